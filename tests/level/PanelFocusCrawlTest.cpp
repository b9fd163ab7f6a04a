// Every button and slider of every shipped scene can be reached without touch: by the focus
// (arrows, D-pad, stick) from where it starts on the button's panel, or, on a HUD kept out of
// the focus, by a keyboard key and a gamepad button of its own (its action's, in the table). The crawl shows each button's
// panel in turn (its ancestors on, the panels beside them off), walks the focus from the
// panel's start in the four directions, and names every button it cannot reach.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/InputActions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiShortcut.h"
#include "engine/ui/UiSlider.h"
#include "forms/ButtonKey.h"
#include "menus/services/PauseOverlay.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

using Dir = UiFocus::Direction;

/// Buttons whose keys the scene reads itself rather than through a component on the button,
/// with where that is tested.
const std::map<std::string, const char*> kSceneKeys = {
    {"/GameCanvas/GameplayControls/PauseButton", "Escape and the pad's start pause the level (LevelPauseTest)"},
};

bool padKey(const std::string& k) {
    std::string l = k;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return l.rfind("joystick", 0) == 0;
}
bool mouseKey(const std::string& k) {
    std::string l = k;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return l.rfind("mouse", 0) == 0 || l == "ac back";
}

/// Whether the object's own keys reach it from the keyboard and from the pad.
bool keyedBothWays(const SceneObject& o) {
    bool keyboard = false, pad = false;
    auto note = [&](const std::string& k) {
        if (k.empty()) return;
        if (padKey(k)) pad = true;
        else if (!mouseKey(k)) keyboard = true;
    };
    for (auto* k : o.components<ButtonKey>()) {
        if (k->action.empty()) {
            note(k->key);
            note(k->padKey);
        } else if (const auto* a = InputActions::find(k->action)) { // the action table's
            for (const auto& key : a->keys) note(key);
            for (const auto& pad : a->padInputs) note(pad);
        }
    }
    for (auto* s : o.components<UiShortcut>()) {
        if (const auto* a = s->action.empty() ? nullptr : InputActions::find(s->action)) {
            for (const auto& key : a->keys) note(key);
            for (const auto& pad : a->padInputs) note(pad);
        } else {
            for (const auto& k : s->keys) note(k);
        }
    }
    return keyboard && pad;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool holdsControls(const SceneObject& o) {
    std::vector<UiButton*> b;
    std::vector<UiSlider*> s;
    o.componentsInChildren(b, true);
    o.componentsInChildren(s, true);
    return !b.empty() || !s.empty();
}

class PanelFocusCrawl : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    /// Every object's own active flag, to put back after each panel.
    void snapshot(SceneObject& o) {
        saved.emplace_back(Ref<SceneObject>(&o), o.activeSelf());
        for (const auto& c : o.children()) snapshot(*c);
    }
    void restore() {
        for (auto& [o, on] : saved)
            if (o && o->activeSelf() != on) o->setActive(on);
    }
    /// Shows the panel of `control`: its ancestors on, from the canvas down (so that a panel
    /// that sets up its buttons as it opens does so first); beside each of them every other
    /// container of controls off (the other panels, the other pages of a book) and every
    /// control it overlaps (BUY and SELECT take turns in one place); every other canvas
    /// holding controls off (the intro's over the level's panels).
    void showPanelOf(SceneObject& control) {
        std::vector<SceneObject*> chain;
        for (SceneObject* a = &control; a; a = a->parent()) {
            chain.push_back(a);
            if (a->component<Canvas>()) break;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->setActive(true);
        for (SceneObject* a : chain) {
            if (a->component<Canvas>() || !a->parent()) break;
            const ScreenRect mine = screenRectOf(*a);
            for (const auto& sibling : a->parent()->children()) {
                if (sibling.get() == a) continue;
                const bool isControl = sibling->component<UiButton>() || sibling->component<UiSlider>();
                if (isControl ? overlap(mine, screenRectOf(*sibling)) : holdsControls(*sibling))
                    sibling->setActive(false);
            }
        }
        for (Canvas* other : Canvas::live(*world))
            if (&other->object() != chain.back() && holdsControls(other->object())) other->object().setActive(false);
    }
    /// What the focus reaches from its start on the topmost panel.
    std::vector<GameComponent*> crawl() {
        const auto targets = UiFocus::targets(*world);
        std::vector<GameComponent*> reached;
        if (GameComponent* start = UiFocus::start(targets)) reached.push_back(start);
        for (size_t i = 0; i < reached.size(); ++i) {
            ScreenRect from;
            for (const auto& t : targets)
                if (t.component == reached[i]) from = t.rect;
            for (Dir d : {Dir::Up, Dir::Down, Dir::Left, Dir::Right})
                if (GameComponent* next = UiFocus::nearest(targets, from, d);
                    next && std::find(reached.begin(), reached.end(), next) == reached.end())
                    reached.push_back(next);
        }
        return reached;
    }

    std::vector<std::pair<Ref<SceneObject>, bool>> saved;
};

TEST_P(PanelFocusCrawl, EveryButtonIsReachedByTheFocusOrByAKeyAndAPadButton) {
    const std::string scene = GetParam();
    progress::selectedlevel.set(1);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene(scene.c_str()));
    step(5);
    // The modes' pause panel is made at the first pause: bring it up to crawl it too.
    if (auto* pause = world->findFirst<PauseOverlay>(true)) {
        pause->Pause();
        pause->Resume();
    }

    std::vector<UiButton*> buttons;
    std::vector<UiSlider*> sliders;
    std::vector<GameComponent*> controls;
    for (SceneObject* root : world->roots()) {
        snapshot(*root);
        root->componentsInChildren(buttons, true);
        root->componentsInChildren(sliders, true);
    }
    for (auto* b : buttons)
        if (b->interactable && b->object().componentInParent<Canvas>()) controls.push_back(b);
    for (auto* s : sliders)
        if (s->interactable && s->object().componentInParent<Canvas>()) controls.push_back(s);
    ASSERT_FALSE(controls.empty());

    int byFocus = 0;
    for (GameComponent* c : controls) {
        SceneObject& o = c->object();
        const std::string path = o.path();
        if (kSceneKeys.count(path)) continue;
        showPanelOf(o);
        const auto reached = crawl();
        const bool focused = std::find(reached.begin(), reached.end(), c) != reached.end();
        byFocus += focused;
        EXPECT_TRUE(focused || keyedBothWays(o))
            << scene << ": " << path
            << (CanvasGroup::stateAt(o).focusable && o.componentInParent<Canvas>()->navigation
                    ? " is not reached by the focus from its panel's start"
                    : " is out of the focus and lacks a keyboard key or a pad button");
        restore();
    }
    EXPECT_GT(byFocus, 0) << scene << ": no panel takes the focus";
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, PanelFocusCrawl,
                         ::testing::Values("consent", "mainmenu", "gameplay", "LifeGame", "axe", "airbattle"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
#endif
