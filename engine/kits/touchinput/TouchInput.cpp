#include "engine/kits/touchinput/TouchInput.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameTime.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

/// Where a live finger began: on the looking half or not.
struct Start {
    int id;
    bool looks;
};

struct State {
    std::vector<Start> starts;
    uint64_t syncedFrame = ~uint64_t(0);
    size_t syncedEvents = 0; ///< touch events of that frame already read
};

State& st() {
    static State s;
    return s;
}

constexpr int kMouseId = -1; // the mouse, which looks wherever it drags

Start* find(int id) {
    for (auto& s : st().starts)
        if (s.id == id) return &s;
    return nullptr;
}

bool isLookAxis(std::string_view name, bool& x) {
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (n == "mouse x") return x = true;
    if (n == "mouse y") return !(x = false);
    return false;
}

class TouchInputSystem : public EngineSystem {
public:
    int order() const override { return 900; } // before the input system ends the frame
    void lateFrame(World&) override { TouchInput::sync(); }
    void sceneChanged(World&) override { TouchInput::reset(); }
};

} // namespace

bool TouchInput::looksFrom(Vec2 p, float screenWidth) { return p.x >= screenWidth * 0.5f; }

void TouchInput::sync() {
    auto& s = st();
    const uint64_t frame = GameTime::frameCount();
    if (frame != s.syncedFrame) {
        s.syncedFrame = frame;
        s.syncedEvents = 0;
    }
    const float width = Input::screenSize().x;
    // A finger's exact start is in this frame's events, even when it moved in the same frame.
    const auto& events = Input::touchEvents();
    for (size_t i = s.syncedEvents; i < events.size(); ++i) {
        const TouchEvent& e = events[i];
        if (e.phase != TouchPhase::Began || e.id == kMouseId) continue;
        const bool looks = looksFrom(e.position, width);
        if (Start* old = find(e.id)) old->looks = looks;
        else s.starts.push_back(Start{e.id, looks});
    }
    s.syncedEvents = events.size();
    // Fingers that have gone are forgotten; one seen without its start (it went down before
    // the kit was listening) is placed where it is now.
    std::erase_if(s.starts, [](const Start& x) {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::touch(i).id == x.id) return false;
        return true;
    });
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& t = Input::touch(i);
        if (t.id != kMouseId && !find(t.id)) s.starts.push_back(Start{t.id, looksFrom(t.position, width)});
    }
}

float TouchInput::axis(std::string_view name) {
    bool x = false;
    if (!isLookAxis(name, x) || Input::axisOverridden(name)) return Input::axis(name);
    sync();
    // The plain axis counts every drag that is not on the UI; take back the fingers that
    // began on the stick's half.
    float excluded = 0;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& t = Input::touch(i);
        if (t.id == kMouseId || t.overUi) continue;
        const Start* s = find(t.id);
        if (s && !s->looks) excluded += x ? t.delta.x : t.delta.y;
    }
    return Input::axis(name) - excluded * Input::kPointerAxisScale;
}

void TouchInput::setCursorVisible(bool visible) { Input::setCursorVisible(visible); }
bool TouchInput::cursorVisible() { return Input::cursorVisible(); }

void TouchInput::reset() {
    st() = State{};
    if (!Input::cursorVisible()) Input::setCursorVisible(true);
}

void TouchInput::install(World& world) {
    static bool once = false;
    if (!once) {
        once = true;
        StaticState::onReset([] { TouchInput::reset(); });
    }
    if (!world.system<TouchInputSystem>()) world.addSystem(std::make_unique<TouchInputSystem>());
}

} // namespace engine
