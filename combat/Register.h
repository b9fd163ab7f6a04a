#pragma once

/// Registers every component class of combat/ with the engine's registry.
void registerCombatComponents();
