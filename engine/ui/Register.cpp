/*
 * Registers each UI component class under the name given here, and lets installUi register them
 * all, hand a new UiSystem to the world and, unless the run is headless, attach that system to the
 * renderer.
 */
#include "engine/ui/Register.h"

#include "engine/ui/ActionLabel.h"
#include "engine/ui/ActiveToggle.h"
#include "engine/ui/GuiLabel.h"
#include "engine/ui/UiDragMover.h"
#include "engine/ui/UiShortcut.h"

#include "engine/core/GameComponent.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace engine {

void registerUiComponents() {
    registerComponent<Canvas>("Canvas");
    registerComponent<UiRect>("UiRect");
    registerComponent<UiGraphic>("UiGraphic");
    // The second type is the graphic base: UiButton looks its graphic up as a UiGraphic, whichever
    // concrete kind the object carries.
    registerComponent<UiImage, UiGraphic>("UiImage");
    registerComponent<UiText, UiGraphic>("UiText");
    registerComponent<UiButton>("UiButton");
    registerComponent<UiSlider>("UiSlider");
    registerComponent<CanvasGroup>("CanvasGroup");
    registerComponent<GuiLabel>("GuiLabel");
    registerComponent<UiDragMover>("UiDragMover");
    registerComponent<ActiveToggle>("ActiveToggle");
    registerComponent<UiShortcut>("UiShortcut");
    registerComponent<ActionLabel>("ActionLabel");
}

void installUi(World& world, const EngineOptions& options) {
    registerUiComponents();
    auto system = std::make_unique<UiSystem>(options);
    // Taken before the move, because the pointer gives up the system on the next line while
    // attachToRenderer still needs it.
    UiSystem& ui = *system;
    world.addSystem(std::move(system));
    if (!options.headless) ui.attachToRenderer(world);
}

} // namespace engine
