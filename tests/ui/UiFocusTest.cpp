// The keyboard and gamepad focus over small panels built in code: direction by geometry,
// accept as a tap, what is skipped, where it starts, sliders, the stick and hiding on touch.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/ClassBuilder.h"
#include "engine/input/Input.h"
#include "engine/input/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

/// The far end of a button's bindings: records what ran, in order.
class FocusLog : public GameComponent {
public:
    static inline std::vector<std::string> calls;
    void Down() { calls.push_back("down"); }
    void Up() { calls.push_back("up"); }
    void Click() { calls.push_back("click"); }
    static void describe(ClassBuilder<FocusLog>& c) {
        c.op("Down", &FocusLog::Down).op("Up", &FocusLog::Up).op("Click", &FocusLog::Click);
    }
};

class UiFocusTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
        registerComponent<FocusLog>("FocusLog");
        FocusLog::calls.clear();
        Input::reset();
        EngineOptions o;
        o.headless = true;
        installInput(*world, o);
        world->addSystem(std::make_unique<UiSystem>(o));
        ui = world->system<UiSystem>();
        log = &world->createObject("Log");
        log->addComponent<FocusLog>();
        canvas = &makeCanvas("Canvas", 0, true);
        panel = &world->createObject("Panel", canvas);
    }
    void TearDown() override {
        Input::reset();
        WorldFixture::TearDown();
    }
    SceneObject& makeCanvas(const char* name, int order, bool navigation) {
        SceneObject& c = world->createObject(name);
        auto& cv = c.addComponent<Canvas>();
        cv.sortOrder = order;
        cv.navigation = navigation;
        return c;
    }
    // A 100 x 60 button centred at `center` (canvas units = pixels at 1280 x 720).
    UiButton& button(SceneObject& parent, const std::string& name, Vec2 center, Vec2 size = {100, 60}) {
        SceneObject& o = world->createObject(name, &parent);
        auto& r = o.addComponent<UiRect>();
        r.anchorMin = r.anchorMax = Vec2(0, 0);
        r.anchoredPosition = center;
        r.sizeDelta = size;
        o.addComponent<UiImage>();
        auto& b = o.addComponent<UiButton>();
        b.onPress.push_back(UiBinding{Ref<SceneObject>(log), "FocusLog", "Down", ""});
        b.onRelease.push_back(UiBinding{Ref<SceneObject>(log), "FocusLog", "Up", ""});
        b.onClick.push_back(UiBinding{Ref<SceneObject>(log), "FocusLog", "Click", ""});
        return b;
    }
    void key(const char* name) {
        Input::setKeyOverride(name, true);
        step();
        Input::setKeyOverride(name, false);
        step();
    }
    std::string focusedName() {
        GameComponent* f = ui->focus().focused();
        return f ? f->object().name() : "";
    }
    void startOn(const std::string& name) {
        ui->focus().refresh(*world);
        ui->focus().focusOn(*world->findPath("/Canvas/Panel/" + name)->getComponent<UiButton>());
        ui->focus().refresh(*world);
        ASSERT_EQ(focusedName(), name);
    }

    UiSystem* ui = nullptr;
    SceneObject* log = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
};

using Dir = UiFocus::Direction;

// The nearest button that way wins: distance along the direction plus twice the distance
// across it; nothing that way leaves the focus where it is.
TEST_F(UiFocusTest, ADirectionMovesToTheNearestButtonThatWay) {
    struct Case {
        const char* what;
        std::map<std::string, Vec2> buttons;
        const char* from;
        Dir dir;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a column, down takes the next", {{"A", {300, 600}}, {"B", {300, 400}}, {"C", {300, 200}}}, "A", Dir::Down, "B"},
        {"a column, up takes the next", {{"A", {300, 600}}, {"B", {300, 400}}, {"C", {300, 200}}}, "C", Dir::Up, "B"},
        {"a row, left", {{"A", {200, 300}}, {"B", {400, 300}}, {"C", {600, 300}}}, "C", Dir::Left, "B"},
        {"a row, right", {{"A", {200, 300}}, {"B", {400, 300}}, {"C", {600, 300}}}, "A", Dir::Right, "B"},
        {"in line beats close but far off the line", {{"A", {300, 400}}, {"B", {700, 400}}, {"C", {450, 600}}}, "A", Dir::Right, "B"},
        {"slightly off the line beats far in line", {{"A", {300, 400}}, {"B", {700, 400}}, {"C", {450, 450}}}, "A", Dir::Right, "C"},
        {"a grid, down keeps the column", {{"A", {300, 500}}, {"B", {500, 500}}, {"C", {300, 300}}, {"D", {500, 300}}}, "B", Dir::Down, "D"},
        {"nothing that way: stays", {{"A", {200, 300}}, {"B", {400, 300}}}, "B", Dir::Right, "B"},
        {"the same row is not up", {{"A", {200, 300}}, {"B", {400, 300}}}, "A", Dir::Up, "A"},
        {"a wide card below two buttons", {{"A", {300, 500}}, {"B", {500, 500}}, {"Card", {400, 250}}}, "B", Dir::Down, "Card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, at] : c.buttons) button(*panel, name, at, name == "Card" ? Vec2(400, 100) : Vec2(100, 60));
        step();
        startOn(c.from);
        EXPECT_EQ(ui->focus().move(*world, c.dir), std::string(c.expected) != c.from);
        EXPECT_EQ(focusedName(), c.expected);
        for (const auto& [name, at] : c.buttons) world->destroyNow(*world->findPath("/Canvas/Panel/" + name));
        step();
    }
}

// Return, keypad Enter, Space and the pad's A run exactly what a tap runs, in the same order;
// the first key after a touch only shows the focus, and a touch hides it again.
TEST_F(UiFocusTest, AcceptClicksTheFocusedButtonAsATapDoes) {
    button(*panel, "Play", {300, 400});
    step();
    Input::injectTouch(1, {300, 400}, TouchPhase::Began);
    Input::injectTouch(1, {300, 400}, TouchPhase::Ended);
    step();
    const auto tapped = FocusLog::calls;
    ASSERT_EQ(tapped, (std::vector<std::string>{"down", "up", "click"}));

    for (const char* k : {"Return", "Keypad Enter", "Space", "Joystick a"}) {
        SCOPED_TRACE(k);
        FocusLog::calls.clear();
        ASSERT_FALSE(ui->focus().visible());
        key(k); // shows the focus, clicks nothing
        EXPECT_TRUE(ui->focus().visible());
        EXPECT_TRUE(FocusLog::calls.empty());
        key(k);
        EXPECT_EQ(FocusLog::calls, tapped);
        Input::injectTouch(2, {900, 100}, TouchPhase::Began); // a touch anywhere hides it
        Input::injectTouch(2, {900, 100}, TouchPhase::Ended);
        step();
    }
    // Escape is the scenes' back, not the focus's.
    key("Return");
    FocusLog::calls.clear();
    key("Escape");
    EXPECT_TRUE(FocusLog::calls.empty());
}

// Inactive, non-interactable (itself or through a group), disabled and faded-out buttons are
// no targets: the focus goes past them to the next one.
TEST_F(UiFocusTest, TheFocusSkipsWhatCannotBePressed) {
    struct Case {
        const char* what;
        std::function<void(UiButton&)> spoil;
    };
    const std::vector<Case> cases = {
        {"inactive", [](UiButton& b) { b.object().setActive(false); }},
        {"not interactable", [](UiButton& b) { b.interactable = false; }},
        {"a group not interactable", [](UiButton& b) { b.object().addComponent<CanvasGroup>().interactable = false; }},
        {"a group faded out", [](UiButton& b) { b.object().addComponent<CanvasGroup>().alpha = 0; }},
        {"a group kept out of the focus (a HUD's keyed button)",
         [](UiButton& b) { b.object().addComponent<CanvasGroup>().focusable = false; }},
        {"the button disabled", [](UiButton& b) { b.setEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button(*panel, "Top", {300, 600});
        UiButton& middle = button(*panel, "Middle", {300, 400});
        button(*panel, "Bottom", {300, 200});
        c.spoil(middle);
        step();
        startOn("Top");
        ui->focus().move(*world, Dir::Down);
        EXPECT_EQ(focusedName(), "Bottom");
        ui->focus().move(*world, Dir::Up);
        EXPECT_EQ(focusedName(), "Top");
        for (const char* n : {"Top", "Middle", "Bottom"}) world->destroyNow(*world->findPath(std::string("/Canvas/Panel/") + n));
        step();
    }
}

// The focus starts on the panel's main button, else the first in reading order; it lives in
// the topmost panel of the topmost navigable canvas and starts again when that changes.
TEST_F(UiFocusTest, TheFocusStartsOnThePanelsMainButtonAndFollowsTheTopmostPanel) {
    button(*panel, "Right", {600, 500});
    button(*panel, "Left", {300, 500});
    button(*panel, "Low", {100, 200});
    step();
    ui->focus().refresh(*world);
    EXPECT_EQ(focusedName(), "Left"); // top row, leftmost
    ui->focus().move(*world, Dir::Down);
    EXPECT_EQ(focusedName(), "Low");

    SceneObject& dialog = world->createObject("Dialog", canvas); // later sibling: on top
    button(dialog, "No", {300, 300});
    button(dialog, "Yes", {500, 300}).defaultFocus = true;
    SceneObject& hud = makeCanvas("Hud", 10, false); // a canvas without navigation is ignored
    button(hud, "Fire", {1000, 100});
    step();
    ui->focus().refresh(*world);
    EXPECT_EQ(focusedName(), "Yes");
    ui->focus().move(*world, Dir::Right);
    EXPECT_EQ(focusedName(), "Yes"); // nothing of the panel below is reachable
    ui->focus().move(*world, Dir::Left);
    EXPECT_EQ(focusedName(), "No");

    dialog.setActive(false);
    step();
    ui->focus().refresh(*world);
    EXPECT_EQ(focusedName(), "Left");
}

// A focused slider takes Left and Right as steps of its value; Up and Down still move on.
TEST_F(UiFocusTest, LeftAndRightMoveAFocusedSlider) {
    button(*panel, "Above", {300, 500});
    SceneObject& s = world->createObject("Volume", panel);
    auto& r = s.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = Vec2(0, 0);
    r.anchoredPosition = {300, 300};
    r.sizeDelta = {300, 40};
    s.addComponent<UiImage>();
    auto& slider = s.addComponent<UiSlider>();
    slider.value = 0.5f;
    step();
    ui->focus().refresh(*world);
    key("Down"); // shows
    key("Down");
    ASSERT_EQ(focusedName(), "Volume");
    key("Right");
    EXPECT_FLOAT_EQ(slider.value, 0.6f);
    key("Left");
    key("Left");
    EXPECT_FLOAT_EQ(slider.value, 0.4f);
    slider.wholeNumbers = true;
    slider.maxValue = 10;
    slider.setValueWithoutNotify(3);
    key("Joystick dpright");
    EXPECT_FLOAT_EQ(slider.value, 4);
    key("Up");
    EXPECT_EQ(focusedName(), "Above");
}

// The stick moves the focus once per push past half way, not once per frame it is held.
TEST_F(UiFocusTest, TheStickMovesOncePerPush) {
    button(*panel, "A", {300, 600});
    button(*panel, "B", {300, 400});
    button(*panel, "C", {300, 200});
    step();
    key("Joystick dpdown"); // shows on A
    ASSERT_EQ(focusedName(), "A");
    Input::setAxisOverride("Vertical", -0.3f); // under half way: nothing
    step(3);
    EXPECT_EQ(focusedName(), "A");
    Input::setAxisOverride("Vertical", -0.9f);
    step(10);
    EXPECT_EQ(focusedName(), "B");
    Input::setAxisOverride("Vertical", 0);
    step();
    Input::setAxisOverride("Vertical", -0.9f);
    step();
    EXPECT_EQ(focusedName(), "C");
    Input::clearAxisOverride("Vertical");
}

} // namespace
