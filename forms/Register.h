#pragma once

/// Registers every component class of forms/ with the engine's registry.
void registerFormsComponents();
