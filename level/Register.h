#pragma once

/// Registers every component class of level/ with the engine's registry.
void registerLevelComponents();
