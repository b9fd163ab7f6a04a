#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/MissingReference.h"

namespace engine {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// Key names, found by a string_view too (std::less<>), so that a query builds no string.
using KeySet = std::set<std::string, std::less<>>;

/// Whether `keys` holds `name` in lower case. Names up to 64 characters (every key name) are
/// lowered on the stack: a frame that asks for keys allocates nothing.
bool holds(const KeySet& keys, std::string_view name) {
    char buf[64];
    if (name.size() > sizeof buf) return keys.count(lower(name)) > 0;
    for (size_t i = 0; i < name.size(); ++i) buf[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    return keys.find(std::string_view(buf, name.size())) != keys.end();
}

struct State {
    KeySet held, pressed, released;  // lower-case key names
    KeySet overrideHeld;             // keys held by the console
    std::map<std::string, float> axisOverrides;      // lower-case axis names
    std::vector<Touch> touches;
    std::vector<TouchEvent> events;
    Vec2 pointerDelta{0, 0};
    Vec2 stick{0, 0};
    Vec2 lookStick{0, 0};   // the right stick, which looks around like the pointer
    Vec2 touchStick{0, 0};  // the on-screen stick, which walks like the left stick
    int screenW = 1280, screenH = 720;
    float pixelScale = 1;
    std::function<bool(Vec2)> uiHitTest;
    std::function<bool(const SDL_Event&)> filter;
    std::function<void(const SDL_Event&)> observer; ///< the replay recorder
    bool liveBlocked = false;                       ///< a replay feeds input, not the devices
    bool replaying = false;
    bool focusLost = false;                         ///< this frame
    Input::Source lastSource = Input::Source::None;
};

// Keys are named by their place on the keyboard (the scancode), so WASD is WASD on every
// layout; an event without a scancode (a synthetic one) falls back to its key code.
std::string keyName(const SDL_Keysym& k) {
    if (k.scancode != SDL_SCANCODE_UNKNOWN) return lower(SDL_GetScancodeName(k.scancode));
    return lower(SDL_GetKeyName(k.sym));
}

State& st() {
    static State s;
    return s;
}

constexpr int kMouseTouchId = -1;

// Only a key that was not yet held counts as pressed, so a second source holding the same key,
// such as the console, adds no new press.
void keyDown(const std::string& name) {
    auto& s = st();
    if (s.held.insert(name).second) s.pressed.insert(name);
}
// A release without a matching press leaves no trace, so callers may send one freely, as the mouse
// button does after a click the UI took.
void keyUp(const std::string& name) {
    auto& s = st();
    if (s.held.erase(name)) s.released.insert(name);
}

/// "joystick a", "joystick start"...; a button SDL has no name for (a newer pad, a damaged
/// event) is "joystick button N".
std::string padButtonName(uint8_t button) {
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    return name ? lower(std::string("joystick ") + name) : "joystick button " + std::to_string(button);
}

Touch* findTouch(int id) {
    for (auto& t : st().touches)
        if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void touchEvent(int id, Vec2 pos, TouchPhase phase) {
    auto& s = st();
    Touch* t = findTouch(id);
    if (phase != TouchPhase::Began && !t) return;
    // A screen takes ten fingers; touches beyond kMaxTouches in one frame (ended ones stay
    // until the frame ends) are dropped, so a flood of them cannot make every lookup slow.
    if (phase == TouchPhase::Began && s.touches.size() >= Input::kMaxTouches) return;
    s.events.push_back(TouchEvent{id, pos, phase});
    if (phase == TouchPhase::Began) {
        if (t) { // a stale touch with the same id: end it first
            t->phase = TouchPhase::Ended;
        }
        Touch n;
        n.id = id;
        n.position = pos;
        n.phase = TouchPhase::Began;
        n.overUi = s.uiHitTest ? s.uiHitTest(pos) : false;
        s.touches.push_back(n);
        return;
    }
    if (!t) return;
    const Vec2 d = pos - t->position;
    t->delta += d;
    t->position = pos;
    if (!t->overUi) s.pointerDelta += d;
    if (phase == TouchPhase::Moved) {
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    } else {
        t->phase = phase;
    }
}

float keyAxis(const char* neg1, const char* neg2, const char* pos1, const char* pos2) {
    auto& h = st().held;
    float v = 0;
    if (holds(h, neg1) || holds(h, neg2)) v -= 1;
    if (holds(h, pos1) || holds(h, pos2)) v += 1;
    return v;
}

// Stretches the range outside the dead zone back to 0..1, so the value does not jump at its edge:
// 0.19 gives 0, 0.595 gives 0.405 / 0.81 = 0.5, and 1 gives 1. The sign is kept.
float deadZone(float v) {
    const float a = std::fabs(v);
    if (a < Input::kStickDeadZone) return 0;
    return std::copysign(std::min(1.0f, (a - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone)), v);
}

// The larger magnitude wins instead of a sum, so keys and stick used together stay within -1..1;
// on a tie the first argument is kept.
float combine(float keys, float stick) { return std::fabs(stick) > std::fabs(keys) ? stick : keys; }

} // namespace

float Input::axis(std::string_view name) {
    auto& s = st();
    const std::string n = lower(name);
    if (auto it = s.axisOverrides.find(n); it != s.axisOverrides.end()) return it->second;
    if (n == "horizontal") return combine(combine(keyAxis("left", "a", "right", "d"), deadZone(s.stick.x)), s.touchStick.x);
    if (n == "vertical") return combine(combine(keyAxis("down", "s", "up", "w"), deadZone(s.stick.y)), s.touchStick.y);
    // Pixels moved times 0.1 plus the stick: a 30-pixel drag alone gives 3. Unlike the walking
    // axes, the two sources are added and the result is not limited to -1..1.
    if (n == "mouse x") return s.pointerDelta.x * kPointerAxisScale + deadZone(s.lookStick.x);
    if (n == "mouse y") return s.pointerDelta.y * kPointerAxisScale + deadZone(s.lookStick.y);
    return 0;
}

bool Input::keyHeld(std::string_view name) { return holds(st().held, name); }
bool Input::keyPressed(std::string_view name) { return holds(st().pressed, name); }
bool Input::focusLost() { return st().focusLost; }
void Input::pressedNames(std::vector<std::string>& out) {
    out.assign(st().pressed.begin(), st().pressed.end()); // a set: already in order
}
bool Input::keyReleased(std::string_view name) { return holds(st().released, name); }

int Input::touchCount() { return int(st().touches.size()); }

// The reference points into the live list, so it must not be kept past endFrame or the next touch
// that begins.
const Touch& Input::touch(int index) {
    auto& t = st().touches;
    if (index < 0 || index >= int(t.size()))
        throw MissingReference("touch index " + std::to_string(index) + " out of range (" + std::to_string(t.size()) +
                               " touches)");
    return t[size_t(index)];
}

const std::vector<TouchEvent>& Input::touchEvents() { return st().events; }

void Input::setAxisOverride(std::string_view name, float value) {
    if (!std::isfinite(value)) return;
    st().axisOverrides[lower(name)] = std::clamp(value, -1000.0f, 1000.0f);
}
void Input::clearAxisOverride(std::string_view name) { st().axisOverrides.erase(lower(name)); }
bool Input::axisOverridden(std::string_view name) { return st().axisOverrides.count(lower(name)) > 0; }

void Input::setKeyOverride(std::string_view name, bool down) {
    const std::string n = lower(name);
    if (down) {
        st().overrideHeld.insert(n);
        keyDown(n);
        st().lastSource = n.rfind("joystick", 0) == 0 ? Source::Pad : Source::Keys;
    } else {
        st().overrideHeld.erase(n);
        keyUp(n);
    }
}

void Input::injectTouch(int id, Vec2 position, TouchPhase phase) {
    if (phase == TouchPhase::Began) st().lastSource = Source::Touch;
    touchEvent(id, position, phase);
}

Input::Source Input::lastSource() { return st().lastSource; }

void Input::setScreenSize(int w, int h) {
    if (w > 0 && h > 0) {
        st().screenW = w;
        st().screenH = h;
    }
}
void Input::setTouchStick(Vec2 v) {
    auto ok = [](float x) { return std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f; };
    st().touchStick = Vec2(ok(v.x), ok(v.y));
}

Vec2 Input::screenSize() { return Vec2(float(st().screenW), float(st().screenH)); }

namespace {
bool cursorShown = true; // kept apart from State: reset() must put the real pointer back too
} // namespace

void Input::setCursorVisible(bool visible) {
    cursorShown = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool Input::cursorVisible() { return cursorShown; }

// Window points times this give drawable pixels: a 1280-point window with a 2560-pixel drawable
// uses 2. Zero, negative and non-finite values are ignored.
void Input::setPixelScale(float scale) {
    if (scale > 0 && std::isfinite(scale)) st().pixelScale = scale;
}

void Input::setUiHitTest(std::function<bool(Vec2)> hitTest) { st().uiHitTest = std::move(hitTest); }

void Input::setEventFilter(std::function<bool(const SDL_Event&)> filter) { st().filter = std::move(filter); }

void Input::setEventObserver(std::function<void(const SDL_Event&)> observer) { st().observer = std::move(observer); }
void Input::setLiveEventsBlocked(bool blocked) { st().liveBlocked = blocked; }

// The flag takes the event past both the live block and the filter; the observer still sees it.
void Input::replayEvent(const SDL_Event& e) {
    auto& s = st();
    s.replaying = true;
    handleEvent(e);
    s.replaying = false;
}

void Input::handleEvent(const SDL_Event& e) {
    auto& s = st();
    if (s.liveBlocked && !s.replaying) return;
    if (!s.replaying && s.filter && e.type != SDL_KEYUP && e.type != SDL_MOUSEBUTTONUP && e.type != SDL_FINGERUP &&
        s.filter(e))
        return; // releases always pass, so nothing stays held behind the overlay
    if (s.observer) s.observer(e);
    // Mouse coordinates are window points, top-left origin; touches are normalised 0..1.
    auto mousePos = [&](int x, int y) {
        return Vec2(float(x) * s.pixelScale, float(s.screenH) - float(y) * s.pixelScale);
    };
    auto fingerPos = [&](float x, float y) { return Vec2(x * float(s.screenW), (1.0f - y) * float(s.screenH)); };
    switch (e.type) {
    case SDL_KEYDOWN:
        if (!e.key.repeat) {
            keyDown(keyName(e.key.keysym));
            s.lastSource = Source::Keys;
        }
        break;
    case SDL_KEYUP: {
        const std::string n = keyName(e.key.keysym);
        if (!s.overrideHeld.count(n)) keyUp(n);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        s.lastSource = Source::Keys; // the desktop's pointer goes with its keyboard
        if (e.button.button == SDL_BUTTON_LEFT) {
            touchEvent(kMouseTouchId, mousePos(e.button.x, e.button.y), TouchPhase::Began);
            // a click the UI took is not also the game's "Mouse 0"
            if (const Touch* t = findTouch(kMouseTouchId); t && t->overUi) break;
        }
        keyDown(e.button.button == SDL_BUTTON_LEFT ? "mouse 0" : e.button.button == SDL_BUTTON_RIGHT ? "mouse 1" : "mouse 2");
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT) touchEvent(kMouseTouchId, mousePos(e.button.x, e.button.y), TouchPhase::Ended);
        keyUp(e.button.button == SDL_BUTTON_LEFT ? "mouse 0" : e.button.button == SDL_BUTTON_RIGHT ? "mouse 1" : "mouse 2");
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (findTouch(kMouseTouchId)) {
            touchEvent(kMouseTouchId, mousePos(e.motion.x, e.motion.y), TouchPhase::Moved);
        } else {
            // Free pointer movement still drives "Mouse X"/"Mouse Y" on the desktop.
            s.pointerDelta += Vec2(float(e.motion.xrel), -float(e.motion.yrel)) * s.pixelScale;
        }
        break;
    case SDL_FINGERDOWN:
        s.lastSource = Source::Touch;
        touchEvent(int(e.tfinger.fingerId & 0x7fffffff), fingerPos(e.tfinger.x, e.tfinger.y), TouchPhase::Began);
        break;
    case SDL_FINGERMOTION:
        touchEvent(int(e.tfinger.fingerId & 0x7fffffff), fingerPos(e.tfinger.x, e.tfinger.y), TouchPhase::Moved);
        break;
    case SDL_FINGERUP:
        touchEvent(int(e.tfinger.fingerId & 0x7fffffff), fingerPos(e.tfinger.x, e.tfinger.y), TouchPhase::Ended);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = float(e.caxis.value) / 32767.0f;
        if (std::fabs(v) > 0.5f) s.lastSource = Source::Pad; // a push, not a stick's drift
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.stick.x = std::clamp(v, -1.0f, 1.0f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.stick.y = std::clamp(-v, -1.0f, 1.0f); // SDL's y points down
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) s.lookStick.x = std::clamp(v, -1.0f, 1.0f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) s.lookStick.y = std::clamp(-v, -1.0f, 1.0f);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        keyDown(padButtonName(e.cbutton.button));
        s.lastSource = Source::Pad;
        break;
    case SDL_CONTROLLERBUTTONUP:
        keyUp(padButtonName(e.cbutton.button));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        SDL_GameControllerOpen(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        s.stick = s.lookStick = Vec2(0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            s.focusLost = true;
            // Keys and fingers let go while the window is away would otherwise stay held
            // (a hold-to-fire button would keep firing).
            for (const auto& k : KeySet(s.held))
                if (!s.overrideHeld.count(k)) keyUp(k);
            std::vector<std::pair<int, Vec2>> live;
            for (const auto& t : s.touches)
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) live.emplace_back(t.id, t.position);
            for (const auto& [id, pos] : live) touchEvent(id, pos, TouchPhase::Canceled);
        }
        break;
    default:
        break;
    }
}

void Input::endFrame() {
    auto& s = st();
    s.pressed.clear();
    s.released.clear();
    s.focusLost = false;
    s.pointerDelta = Vec2(0, 0);
    s.events.clear();
    auto& t = s.touches;
    t.erase(std::remove_if(t.begin(), t.end(),
                           [](const Touch& x) { return x.phase == TouchPhase::Ended || x.phase == TouchPhase::Canceled; }),
            t.end());
    for (auto& x : t) {
        x.delta = Vec2(0, 0);
        x.phase = TouchPhase::Stationary;
    }
}

void Input::reset() {
    // The hooks and the replay block are set from outside and must outlive a reset, so they are
    // carried over into the fresh State. Screen size and pixel scale are not: they return to 1280
    // x 720 and 1 until set again.
    auto hit = std::move(st().uiHitTest);
    auto filter = std::move(st().filter);
    auto observer = std::move(st().observer);
    const bool blocked = st().liveBlocked;
    st() = State{};
    st().uiHitTest = std::move(hit);
    st().filter = std::move(filter);
    st().observer = std::move(observer);
    st().liveBlocked = blocked;
    if (!cursorShown) setCursorVisible(true);
}

void Input::configureSdlHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

} // namespace engine
