#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineOptions.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiRect.h"

union SDL_Event;

namespace engine {

class Canvas;
class GameComponent;
class UiGraphic;
class UiPointerReceiver;
class World;

/// One graphic as the UI draws it this frame.
struct UiDrawItem {
    UiGraphic* graphic = nullptr;
    ScreenRect rect;             ///< pixels, bottom-left origin
    float scale = 1;             ///< the canvas's scale factor (pixels per canvas unit)
    float alpha = 1;             ///< product of the CanvasGroups above it
    bool blocksRaycasts = true;  ///< every CanvasGroup above it blocks
};

/// The UI: lays out the canvases, routes touches to the topmost element under them (and
/// tells Input so the game does not also take them), and draws in the render overlay pass.
///
/// Draw order: canvases by sortOrder, then creation order; inside a canvas, an object before
/// its children, children in order. Hit testing walks the same list from the end, so the
/// element drawn last (on top) wins. An element takes a touch when its graphic is a raycast
/// target and every CanvasGroup above it blocks raycasts; the touch then goes to the nearest
/// receiver (button, slider, drag surface) at or above the element. A receiver that does not
/// accept it (not interactable) still keeps the touch from the game and from what lies below.
/// After the touches, the frame moves the keyboard and gamepad focus (UiFocus), which is
/// drawn as a frame around the focused element, over the canvases.
class UiSystem : public EngineSystem {
public:
    static constexpr float kDragThreshold = 8.0f; ///< pixels before a press becomes a drag

    explicit UiSystem(const EngineOptions& options);
    ~UiSystem() override;

    int order() const override { return 500; }
    void frame(World& world, float dt) override;
    void render(World& world) override;
    bool hostsImmediateGui() const override { return true; }
    void sceneChanged(World& world) override { pointers_.clear(); }

    /// Every graphic of the live canvases in draw order, for the current screen size.
    static std::vector<UiDrawItem> drawList(const World& world);
    /// The topmost item under a pixel that takes touches.
    static std::optional<UiDrawItem> hitTest(const World& world, Vec2 pixel);
    /// The receiver a touch on `object` goes to (nearest at or above it), or nullptr.
    static GameComponent* receiverFor(SceneObject& object);

    /// Routes one touch change (the frame does this for Input's events).
    void dispatch(World& world, const TouchEvent& event);

    /// Draws into the render system's overlay pass from now on (installUi does this when
    /// there is a renderer); without it the immediate-mode pass runs headless in render().
    void attachToRenderer(World& world);
    /// Draws the canvases and the GUI pass into the bound frame buffer (the overlay pass).
    void drawFrame(World& world, int width, int height);
    /// UI draw calls of the last frame.
    int drawCalls() const;
    /// The keyboard and gamepad focus (moved in frame(), drawn as a frame around its target).
    UiFocus& focus() { return focus_; }

private:
    struct Pointer {
        int id = 0;
        Ref<GameComponent> receiver;
        Vec2 start{0, 0}, last{0, 0};
        bool dragging = false;
        bool accepted = false;
    };
    Pointer* pointer(int id);
    void handleWindowEvent(const SDL_Event& e);
    void runGui(World& world, int width, int height);

    EngineOptions options_;
    std::vector<Pointer> pointers_;
    UiFocus focus_;
    bool overlayInstalled_ = false;
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

} // namespace engine
