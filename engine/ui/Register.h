#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Registers Canvas, UiRect, UiGraphic, UiImage, UiText, UiButton, UiSlider, CanvasGroup.
void registerUiComponents();
/// Adds the UI system: layout, touch routing, drawing in the render overlay pass, the
/// immediate-mode GUI pass and the F1 debug overlay.
void installUi(World& world, const EngineOptions& options);
} // namespace engine
