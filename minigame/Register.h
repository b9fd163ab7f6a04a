#pragma once

/// Registers every component class of minigame/ with the engine's registry.
void registerMinigameComponents();
