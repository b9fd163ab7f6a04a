#pragma once

/// Registers every component class of menus/ with the engine's registry.
void registerMenusComponents();
