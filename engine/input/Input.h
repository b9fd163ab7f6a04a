#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse, which is touch id -1) on the screen.
/// Positions are in drawable pixels with the origin at the bottom-left corner and y up,
/// the same space as the UI's screen rectangles.
struct Touch {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};          ///< movement since the last frame (pixels)
    TouchPhase phase = TouchPhase::Began;
    bool overUi = false;       ///< began on a UI element: the UI took it, the game should not
};

/// A touch change in arrival order (the UI routes these, so a tap that begins and ends
/// within one frame still clicks).
struct TouchEvent {
    int id = 0;
    Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// The input state of this frame: keys, touches, named axes and gamepads.
///
/// SDL events are fed in as they arrive (handleEvent); what they change is visible at once
/// and "pressed"/"released" flags and deltas last until endFrame(), which the input system
/// calls at the end of every frame. So events pumped before a frame are seen by that frame.
///
/// Key names are SDL key names ("Space", "Left", "A", "Left Shift"), matched without regard
/// to case. Axes: "Horizontal" and "Vertical" (arrows, WASD, the left stick of a gamepad;
/// -1..1), "Mouse X" and "Mouse Y" (pointer or drag movement this frame in pixels times
/// kPointerAxisScale, x right and y up, plus a gamepad's right stick, -1..1 each frame). An axis override (the console's `axis`) wins over
/// the devices until cleared.
class Input {
public:
    static constexpr float kPointerAxisScale = 0.1f;
    static constexpr float kStickDeadZone = 0.19f;
    /// Touches kept in one frame, live and ended ones together (see touchEvent).
    static constexpr size_t kMaxTouches = 32;

    static float axis(std::string_view name);
    static bool keyHeld(std::string_view name);
    static bool keyPressed(std::string_view name);
    static bool keyReleased(std::string_view name);
    /// The device the player used last: a key or a mouse button (Keys), a pad button or a
    /// stick pushed past half way (Pad), a finger (Touch); None before any. The on-screen
    /// buttons show their key caps, their pad caps or none by it.
    enum class Source { None, Keys, Pad, Touch };
    static Source lastSource();
    /// The keys and pad buttons ("joystick a") that went down this frame, lower case, in name
    /// order, into `out` (cleared first): what a rebinding screen waits for.
    static void pressedNames(std::vector<std::string>& out);
    /// True in the frame the window lost the keyboard focus (another window took it).
    static bool focusLost();

    static int touchCount();
    /// Touch i of this frame; throws MissingReference when out of range.
    static const Touch& touch(int index);
    /// Touch changes of this frame in arrival order.
    static const std::vector<TouchEvent>& touchEvents();

    // --- overrides (automation console) -------------------------------------------------
    static void setAxisOverride(std::string_view name, float value);
    static void clearAxisOverride(std::string_view name);
    /// True while an override holds this axis (the devices are not read for it).
    static bool axisOverridden(std::string_view name);
    /// Holds (down = true) or lets go of a key as if it were typed.
    static void setKeyOverride(std::string_view name, bool down);
    /// The on-screen stick's value (-1..1 each), read into "Horizontal" and "Vertical" like a
    /// gamepad's left stick (the larger of the devices wins); 0 when it is let go.
    static void setTouchStick(Vec2 value);
    /// A scripted touch at a pixel position (bottom-left origin): began, moved or ended.
    static void injectTouch(int id, Vec2 position, TouchPhase phase);

    // --- feeding ---------------------------------------------------------------------------
    /// Every SDL event of the window. Drawable height is needed to flip y.
    static void handleEvent(const SDL_Event& event);
    static void setScreenSize(int drawableWidth, int drawableHeight);
    /// The drawable size last set (pixels): the space of touch positions.
    static Vec2 screenSize();
    /// Shows or hides the system pointer over the window (no effect without a window).
    static void setCursorVisible(bool visible);
    static bool cursorVisible();
    /// Window size / drawable size ratio for mouse coordinates (high-DPI).
    static void setPixelScale(float scale);
    /// Clears per-frame flags and deltas; ended touches go away.
    static void endFrame();
    /// Forgets everything (tests, scene restarts).
    static void reset();

    /// Asked for every event first: true swallows it (the debug overlay while it has the
    /// keyboard or the pointer).
    static void setEventFilter(std::function<bool(const SDL_Event&)> filter);
    /// Sees every event the game takes in (after the filter): the recorder of a replay keeps
    /// them. Empty: none.
    static void setEventObserver(std::function<void(const SDL_Event&)> observer);
    /// While set, events from the devices are ignored and only replayEvent() feeds input
    /// (a replay plays the recorded events, never the live ones).
    static void setLiveEventsBlocked(bool blocked);
    /// Feeds a recorded event as if it had just arrived.
    static void replayEvent(const SDL_Event& event);

    /// Asked when a touch begins: true if it lands on the UI (the UI system installs it).
    static void setUiHitTest(std::function<bool(Vec2 pixelPosition)> hitTest);

    /// Applies SDL's hints so that a touch is not also reported as a mouse event and the
    /// mouse is not also reported as a touch. Call once before creating the window.
    static void configureSdlHints();
};

} // namespace engine
