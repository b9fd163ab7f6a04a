#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameComponent;
class SceneObject;
class World;

/// The keyboard and gamepad focus of the UI: which button or slider the arrows, the D-pad
/// and the left stick have reached, and the frame drawn around it.
///
/// Only canvases with `navigation` on take part. The focus lives in the topmost panel of the
/// topmost such canvas (a panel is a direct child of the canvas; the topmost is the last one
/// in draw order that holds a target). Targets are the enabled UiButtons and UiSliders of the
/// panel that are active, interactable (themselves and through their CanvasGroups), focusable
/// (no CanvasGroup above says otherwise), not fully faded out and have a non-empty rectangle.
///
/// - A direction (Up/Down/Left/Right, the D-pad, the left stick or the "Horizontal" and
///   "Vertical" axes past half way, once per push) moves to the nearest target whose centre
///   lies that way: the smallest distance along the direction plus twice the distance across
///   it. Nothing that way: the focus stays. Left and Right on a slider move its value a step
///   (1 for whole numbers, a tenth of the range otherwise) instead.
/// - Accept (Return, Keypad Enter, Space, the pad's A) clicks the focused button through the
///   same path as a tap: press down, release inside, click.
/// - The directions and accept are the actions "up", "down", "left", "right" and "accept" of
///   the action table (InputActions) when it has them, so a rebinding moves them too; the
///   keys above are the table's defaults and the focus's own without a table.
/// - Back (Escape, the pad's B) is not the focus's: the scenes handle it.
/// - The focus starts on the panel's button marked `defaultFocus`, else on its first target
///   in reading order (top row first, left to right), and starts again there when the panel
///   changes or the focused target stops being one.
/// - It is hidden until a navigation key or pad input is used; the first such input only
///   shows it. A touch or a mouse click hides it again.
class UiFocus {
public:
    enum class Direction { None, Up, Down, Left, Right };

    struct Target {
        GameComponent* component = nullptr; ///< a UiButton or a UiSlider
        ScreenRect rect;
    };

    /// The targets of the topmost navigable panel, in draw order.
    static std::vector<Target> targets(const World& world);
    /// Where the focus starts among `targets`: the default-focus button, else the first in
    /// reading order; nullptr when there are none.
    static GameComponent* start(const std::vector<Target>& targets);
    /// The target nearest to `from` in `direction`, or nullptr when none lies that way.
    static GameComponent* nearest(const std::vector<Target>& targets, const ScreenRect& from, Direction direction);

    /// Reads this frame's input and acts on it (the UI system calls it after the touches).
    void frame(World& world);

    /// Brings the focus up to date with the scene: on a new panel or a lost target it starts
    /// again at the panel's start.
    void refresh(World& world);
    /// Moves the focus (or a focused slider's value); shows it. False when nothing moved.
    bool move(World& world, Direction direction);
    /// Clicks the focused button as a tap would; shows the focus. False with no button.
    bool accept(World& world);
    /// Puts the focus on `target` (a scene choosing where it goes); it stays only while that is
    /// a target of the topmost panel.
    void focusOn(GameComponent& target);
    void show() { visible_ = true; }
    void hide() { visible_ = false; }

    bool visible() const { return visible_; }
    /// The focused button or slider, or nullptr.
    GameComponent* focused() const;
    /// The focused target's rectangle while the focus is shown and on a target.
    bool highlight(ScreenRect& rect) const;

private:
    std::vector<Canvas*> canvases_; ///< reused: a warm focus allocates nothing
    std::vector<Target> targets_;
    Ref<GameComponent> focused_;
    Ref<SceneObject> panel_;
    Direction stickDirection_ = Direction::None;
    bool visible_ = false;
};

} // namespace engine
