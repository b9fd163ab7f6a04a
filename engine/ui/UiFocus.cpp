/*
 * Turns key, pad and stick input into a focus that walks over buttons and sliders. Once a frame
 * the input is boiled down to one direction or an accept. The target list is then rebuilt from the
 * scene, and the result moves the focus, steps a slider or clicks a button. refresh() is the step
 * the others lean on: it fills targets_, and replaces focused_ when the panel or the target is
 * gone, so it has to run before nearest() searches that list. Visibility is kept apart from the
 * focus itself, so hiding the highlight does not lose its place.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameComponent.h"
#include "engine/core/Guard.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSlider.h"

namespace engine {

namespace {

/// The pointer id of the focus's own clicks (touches are >= 0, the mouse is -1).
constexpr int kFocusPointerId = -100;
/// How far an axis must go before it counts as a push.
constexpr float kStickPush = 0.5f;

// A component that is neither a button nor a slider is no target, even when enabled.
bool isTarget(GameComponent& c) {
    if (!c.enabled()) return false;
    if (auto* b = dynamic_cast<UiButton*>(&c)) return b->isInteractable();
    if (auto* s = dynamic_cast<UiSlider*>(&c)) return s->isInteractable();
    return false;
}

// Depth first, parent before children, which gives the draw order. An inactive object ends the
// walk for its whole subtree, whereas one that is empty, faded or not focusable is left out alone
// and its children are still visited.
void collect(SceneObject& o, std::vector<UiFocus::Target>& out) {
    if (!o.activeInScene()) return;
    for (const auto& c : o.allComponents()) {
        if (!isTarget(*c)) continue;
        const ScreenRect r = screenRectOf(o);
        const CanvasGroup::State group = CanvasGroup::stateAt(o);
        if (r.size().x <= 0 || r.size().y <= 0 || group.alpha <= 0.01f || !group.focusable) continue;
        out.push_back(UiFocus::Target{c.get(), r});
        break; // one target per object
    }
    for (const auto& ch : o.children()) collect(*ch, out);
}

/// The targets of the topmost navigable panel into `out`, and that panel. Reuses the
/// vectors it is given, so a warm focus allocates nothing.
SceneObject* panelTargets(const World& world, std::vector<Canvas*>& canvases, std::vector<UiFocus::Target>& out) {
    out.clear();
    Canvas::live(world, canvases);
    // A canvas nested in another is dropped here because collect() reaches its objects while
    // walking the outer one.
    std::erase_if(canvases, [](Canvas* c) {
        return !(c->navigation && c->enabled() && c->object().activeInScene() &&
                 (!c->object().parent() || !c->object().parent()->componentInParent<Canvas>()));
    });
    // Topmost first, the reverse of the order UiSystem::drawList paints in; with equal sortOrder
    // the higher serial comes first.
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder > b->sortOrder : a->serial() > b->serial();
    });
    for (Canvas* c : canvases) {
        const auto& children = c->object().children();
        // Later children are drawn on top, so the search runs from the back and stops at the first
        // panel with a target. Panels beneath it stay out of reach while it has one.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            collect(**it, out);
            if (!out.empty()) return it->get();
        }
    }
    return nullptr;
}

Vec2 unit(UiFocus::Direction d) {
    switch (d) {
    case UiFocus::Direction::Up: return {0, 1};
    case UiFocus::Direction::Down: return {0, -1};
    case UiFocus::Direction::Left: return {-1, 0};
    case UiFocus::Direction::Right: return {1, 0};
    default: return {0, 0};
    }
}

/// The action's keys and pad buttons (the player's own, or the table's) when the action table
/// has it, else these keys.
bool pressed(const char* action, std::initializer_list<const char*> keys) {
    // An action found in the table decides alone: its fallback keys are not tried, so a key the
    // player has unbound stays dead.
    if (InputActions::find(action)) return InputActions::pressed(action);
    for (const char* k : keys)
        if (Input::keyPressed(k)) return true;
    return false;
}

} // namespace

std::vector<UiFocus::Target> UiFocus::targets(const World& world) {
    std::vector<Canvas*> canvases;
    std::vector<Target> out;
    panelTargets(world, canvases, out);
    return out;
}

GameComponent* UiFocus::start(const std::vector<Target>& targets) {
    // With several marked buttons the first in the list wins. Sliders cannot be marked.
    for (const auto& t : targets)
        if (auto* b = dynamic_cast<UiButton*>(t.component); b && b->defaultFocus) return b;
    if (targets.empty()) return nullptr;
    // Reading order: the highest target, then the leftmost of the row it sits in.
    const Target* top = &targets.front();
    for (const auto& t : targets)
        if (t.rect.max.y > top->rect.max.y) top = &t;
    const Target* first = top;
    // A target belongs to the top row when its centre lies within the top target's height. With a
    // top target from y 500 to 560, a centre at 510 is in the row and one at 490 is not.
    for (const auto& t : targets) {
        const float y = t.rect.center().y;
        if (y >= top->rect.min.y && y <= top->rect.max.y && t.rect.min.x < first->rect.min.x) first = &t;
    }
    return first->component;
}

GameComponent* UiFocus::nearest(const std::vector<Target>& targets, const ScreenRect& from, Direction direction) {
    const Vec2 d = unit(direction);
    if (d == Vec2(0, 0)) return nullptr;
    GameComponent* best = nullptr;
    float bestScore = 0;
    for (const auto& t : targets) {
        const Vec2 v = t.rect.center() - from.center();
        const float along = v.x * d.x + v.y * d.y;
        if (along < 1.0f) continue; // not that way (or the same place)
        // The distance sideways costs double, which favours targets straight ahead. Going Right
        // from (100, 100), a centre at (200, 100) scores 100, while the closer one at (150, 140)
        // scores 50 + 2 * 40 = 130 and loses.
        const float across = std::abs(v.x * d.y - v.y * d.x);
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = t.component;
            bestScore = score;
        }
    }
    return best;
}

void UiFocus::focusOn(GameComponent& target) { focused_ = Ref<GameComponent>(&target); }

GameComponent* UiFocus::focused() const { return focused_.get(); }

// Leaves `rect` untouched when it returns false. The rectangle is worked out at the call, so the
// frame follows an element that moves.
bool UiFocus::highlight(ScreenRect& rect) const {
    GameComponent* c = focused_.get();
    if (!visible_ || !c || !c->object().activeInScene()) return false;
    rect = screenRectOf(c->object());
    return true;
}

void UiFocus::refresh(World& world) {
    SceneObject* panel = panelTargets(world, canvases_, targets_);
    GameComponent* f = focused_.get();
    const bool stillTarget =
        std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.component == f; });
    // With no targets start() gives nullptr, which clears the focus.
    if (panel != panel_.get() || !stillTarget) focused_ = Ref<GameComponent>(start(targets_));
    panel_ = Ref<SceneObject>(panel);
}

bool UiFocus::move(World& world, Direction direction) {
    refresh(world);
    visible_ = true;
    GameComponent* f = focused_.get();
    if (!f) return false;
    if (auto* s = dynamic_cast<UiSlider*>(f); s && (direction == Direction::Left || direction == Direction::Right)) {
        // A range of 0 to 5 moves by 0.5 a push.
        const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10;
        const float before = s->value;
        Guard::run(s, "setValue", [&] { s->setValue(s->value + (direction == Direction::Right ? step : -step)); });
        // setValue clamps, so a push against the end of the range changes nothing and reports
        // false. The focus does not leave the slider sideways even then.
        return s->value != before;
    }
    GameComponent* next = nearest(targets_, screenRectOf(f->object()), direction);
    if (!next) return false;
    focused_ = Ref<GameComponent>(next);
    return true;
}

bool UiFocus::accept(World& world) {
    refresh(world);
    visible_ = true;
    auto* b = dynamic_cast<UiButton*>(focused_.get());
    if (!b) return false;
    // The same path as a tap on it: down, then up inside.
    const UiPointerEvent e{kFocusPointerId, screenRectOf(b->object()).center(), {0, 0}};
    Guard::run(b, "onPointerDown", [&] { b->onPointerDown(e); });
    Guard::run(b, "onPointerUp", [&] { b->onPointerUp(e, true); });
    return true;
}

void UiFocus::frame(World& world) {
    for (const auto& e : Input::touchEvents())
        if (e.phase == TouchPhase::Began) visible_ = false;

    Direction key = Direction::None;
    // One direction a frame: with several down at once, up beats down, then left, then right.
    if (pressed("up", {"up", "joystick dpup"})) key = Direction::Up;
    else if (pressed("down", {"down", "joystick dpdown"})) key = Direction::Down;
    else if (pressed("left", {"left", "joystick dpleft"})) key = Direction::Left;
    else if (pressed("right", {"right", "joystick dpright"})) key = Direction::Right;

    // The stick (and the axes' keys) counts once per push past half way.
    const float h = Input::axis("horizontal"), v = Input::axis("vertical");
    Direction stick = Direction::None;
    // The axis pushed further decides, and a tie goes to the horizontal one: h = 0.6 with v = -0.8
    // gives Down.
    if (std::max(std::abs(h), std::abs(v)) >= kStickPush)
        stick = std::abs(h) >= std::abs(v) ? (h > 0 ? Direction::Right : Direction::Left)
                                           : (v > 0 ? Direction::Up : Direction::Down);
    // A held stick equals the stored direction and yields None. Falling back below the threshold
    // stores None and arms the next push; swinging straight from Left to Right counts as a new
    // one.
    const Direction pushed = stick != stickDirection_ ? stick : Direction::None;
    stickDirection_ = stick;
    if (key == Direction::None) key = pushed;

    const bool acceptPressed = pressed("accept", {"return", "keypad enter", "space", "joystick a"});
    if (key == Direction::None && !acceptPressed) {
        // Without input a shown focus must still follow the scene, for instance when its panel
        // closes. A hidden one can wait for the next key.
        if (visible_) refresh(world);
        return;
    }
    refresh(world);
    if (!focused_) return;
    if (!visible_) { // the first key after a touch only shows where the focus is
        visible_ = true;
        return;
    }
    // A direction and an accept in the same frame: the direction wins and the accept is dropped.
    if (key != Direction::None) move(world, key);
    else accept(world);
}

} // namespace engine
