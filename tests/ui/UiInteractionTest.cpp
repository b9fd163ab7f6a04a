/*
 * Plays touches, keys and console operations into a headless world and checks what the UI does
 * with them: hit testing, clicks, holds, drags, sliders, bindings, fades and shortcuts. Input is
 * injected into the global Input state, a step lets the UI system handle it, and bindings end in
 * Recorder components that append to one shared list of calls. Most checks compare that list, so
 * the order of calls matters as much as their presence. Since the list and the input state are
 * static, the fixture clears both before each test.
 */
#include <gtest/gtest.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/DecodeContext.h"
#include "engine/input/Input.h"
#include "engine/input/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiShortcut.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiDragMover.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

/// The far end of a binding: records what was called.
class Recorder : public GameComponent {
public:
    // Static, so recorders on different objects write into one list in call order; the object name
    // in each entry tells them apart.
    static inline std::vector<std::string> calls;
    void Hit() { calls.push_back(object().name() + ":Hit"); }
    void Value(std::string v) { calls.push_back(object().name() + ":Value=" + v); }
    // Bindings find an operation by its name, so a method that is not listed here cannot be their
    // target.
    static void describe(ClassBuilder<Recorder>& c) { c.op("Hit", &Recorder::Hit).op("Value", &Recorder::Value); }
};

/// A drag surface.
class DragSurface : public GameComponent, public UiPointerReceiver {
public:
    // Keeps each event's delta, so a test can check both the number of events and the distance
    // each one carried.
    std::vector<Vec2> drags, moves;
    int begins = 0, ends = 0;
    void onPointerMove(const UiPointerEvent& e) override { moves.push_back(e.delta); }
    void onBeginDrag(const UiPointerEvent&) override { ++begins; }
    void onDrag(const UiPointerEvent& e) override { drags.push_back(e.delta); }
    void onEndDrag(const UiPointerEvent&) override { ++ends; }
};

class UiInteraction : public testsupport::WorldFixture {
protected:
    // The base fixture makes the world, so it goes first, and the component classes are registered
    // before any object uses them.
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
        registerComponent<Recorder>("Recorder");
        Recorder::calls.clear();
        Input::reset();
        EngineOptions o;
        o.headless = true;
        installInput(*world, o);
        world->addSystem(std::make_unique<UiSystem>(o));
        // Fetched back from the world because the unique pointer has been moved into it.
        ui = world->system<UiSystem>();
        sink = &world->createObject("Sink");
        sink->addComponent<Recorder>();
        canvas = &makeCanvas("Canvas", 0);
    }
    void TearDown() override {
        Input::reset();
        WorldFixture::TearDown();
    }
    SceneObject& makeCanvas(const char* name, int order) {
        SceneObject& c = world->createObject(name);
        c.addComponent<Canvas>().sortOrder = order;
        return c;
    }
    // A 200 x 100 element centred at `center` (canvas units = pixels at 1280 x 720).
    SceneObject& element(SceneObject& parent, const char* name, Vec2 center, Vec2 size = {200, 100}) {
        SceneObject& o = world->createObject(name, &parent);
        auto& r = o.addComponent<UiRect>();
        // With both anchors at zero, the position counts from the parent's lower-left corner. In a
        // 200 x 100 parent centred at (300, 300), that corner is (200, 250), so a child at (20,
        // 50) ends up at (220, 300).
        r.anchorMin = r.anchorMax = Vec2(0, 0);
        r.anchoredPosition = center;
        r.sizeDelta = size;
        o.addComponent<UiImage>();
        return o;
    }
    UiButton& button(SceneObject& parent, const char* name, Vec2 center) {
        SceneObject& o = element(parent, name, center);
        auto& b = o.addComponent<UiButton>();
        // clicks land on "<name>Log"
        SceneObject& log = world->createObject(std::string(name) + "Log");
        log.addComponent<Recorder>();
        b.onClick.push_back(UiBinding{Ref<SceneObject>(&log), "Recorder", "Hit", ""});
        return b;
    }
    // Both phases are injected before the single step, so the whole tap is handled within one
    // frame.
    void tap(Vec2 p, Vec2 releaseAt) {
        Input::injectTouch(1, p, TouchPhase::Began);
        Input::injectTouch(1, releaseAt, TouchPhase::Ended);
        step();
    }
    void tap(Vec2 p) { tap(p, p); }
    // Returns null where no element takes the point.
    SceneObject* topAt(Vec2 p) {
        auto hit = UiSystem::hitTest(*world, p);
        return hit ? &hit->graphic->object() : nullptr;
    }

    UiSystem* ui = nullptr;
    SceneObject* sink = nullptr;
    SceneObject* canvas = nullptr;
};

TEST_F(UiInteraction, TopmostElementWinsInDrawOrder) {
    SceneObject& back = element(*canvas, "Back", {300, 300});
    SceneObject& front = element(*canvas, "Front", {350, 300});        // later sibling: on top
    SceneObject& child = element(back, "BackChild", {20, 50}, {40, 40}); // child of the lower one, at (220, 300)
    SceneObject& high = makeCanvas("High", 5);
    SceneObject& overlay = element(high, "Overlay", {420, 300}, {40, 40});
    // a lower sort order draws first even though it was made last
    SceneObject& low = makeCanvas("Low", -1);
    element(low, "Under", {300, 300}, {600, 600});
    step();

    // Back spans x 200 to 400 and Front 250 to 450, so x = 205 lies on Back alone, while x = 300
    // lies on both.
    EXPECT_EQ(topAt({205, 260}), &back);
    EXPECT_EQ(topAt({300, 300}), &front);
    EXPECT_EQ(topAt({220, 300}), &child);
    // Front covers this point too, but a canvas of sort order 5 lies above all of a canvas of
    // order 0.
    EXPECT_EQ(topAt({420, 300}), &overlay);
    EXPECT_EQ(topAt({50, 50})->name(), "Under");
    EXPECT_EQ(topAt({1000, 700}), nullptr);

    // No step follows these changes, so the hit test has to read the current state and not one
    // kept from the last frame.
    front.setActive(false);
    EXPECT_EQ(topAt({300, 300}), &back);
    front.setActive(true);
    front.component<UiImage>()->raycastTarget = false;
    EXPECT_EQ(topAt({300, 300}), &back);
}

TEST_F(UiInteraction, CanvasGroupThatDoesNotBlockLetsTouchesThrough) {
    SceneObject& back = element(*canvas, "Back", {300, 300});
    SceneObject& panel = element(*canvas, "Panel", {300, 300}, {400, 400});
    // The panel's lower-left corner is at (100, 100), so (200, 200) inside it is (300, 300) on the
    // canvas.
    element(panel, "PanelButton", {200, 200}); // the panel's middle
    auto& group = panel.addComponent<CanvasGroup>();
    EXPECT_EQ(topAt({300, 300})->name(), "PanelButton");
    // The flag covers the panel and its child alike, so the hit falls through both to Back.
    group.blocksRaycasts = false;
    EXPECT_EQ(topAt({300, 300}), &back);
    // The flag is still false here; a disabled group simply no longer counts.
    group.setEnabled(false);
    EXPECT_EQ(topAt({300, 300})->name(), "PanelButton");
}

TEST_F(UiInteraction, TapClicksOnlyWhenReleasedOverAnInteractableButton) {
    UiButton& b = button(*canvas, "Play", {300, 300});
    step();
    tap({300, 300});
    // Only the click is bound by the helper, so a full press and release leaves exactly one entry.
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"PlayLog:Hit"}));

    Recorder::calls.clear();
    tap({300, 300}, {900, 600}); // slid off before lifting
    EXPECT_TRUE(Recorder::calls.empty());

    b.interactable = false;
    tap({300, 300});
    EXPECT_TRUE(Recorder::calls.empty());

    b.interactable = true;
    // The group sits on the button's own object, which shows that it governs that object as well
    // as those below it.
    b.object().addComponent<CanvasGroup>().interactable = false;
    tap({300, 300});
    EXPECT_TRUE(Recorder::calls.empty());
}

TEST_F(UiInteraction, TouchOnTheUiIsConsumedEvenByADisabledButtonButNotElsewhere) {
    UiButton& b = button(*canvas, "Fire", {300, 300});
    b.interactable = false;
    step();
    Input::injectTouch(7, {300, 300}, TouchPhase::Began);
    Input::injectTouch(8, {900, 600}, TouchPhase::Began);
    ASSERT_EQ(Input::touchCount(), 2);
    // Read before the step: a touch is marked as soon as it is injected, so code that looks at
    // touches earlier in the frame can already tell them apart.
    EXPECT_TRUE(Input::touch(0).overUi);
    EXPECT_FALSE(Input::touch(1).overUi);
    step();
    EXPECT_TRUE(Recorder::calls.empty());
}

TEST_F(UiInteraction, HoldAndReleaseBindingsFollowTheFinger) {
    UiButton& b = button(*canvas, "Fire", {300, 300});
    SceneObject& pressLog = world->createObject("PressLog");
    pressLog.addComponent<Recorder>();
    b.onPress.push_back(UiBinding{Ref<SceneObject>(&pressLog), "Recorder", "Hit", ""});
    SceneObject& releaseLog = world->createObject("ReleaseLog");
    releaseLog.addComponent<Recorder>();
    b.onRelease.push_back(UiBinding{Ref<SceneObject>(&releaseLog), "Recorder", "Hit", ""});
    step();

    Input::injectTouch(1, {300, 300}, TouchPhase::Began);
    step();
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"PressLog:Hit"}));
    EXPECT_TRUE(b.held());
    // becoming non-interactable mid-hold must still let go, or hold-to-fire would stick
    b.interactable = false;
    // The button is not interactable at this point, so the release runs but the click does not; a
    // click would add "FireLog:Hit".
    Input::injectTouch(1, {300, 300}, TouchPhase::Ended);
    step();
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"PressLog:Hit", "ReleaseLog:Hit"}));
    EXPECT_FALSE(b.held());

    // a cancelled touch (the window lost focus) lets go without clicking
    b.interactable = true;
    Recorder::calls.clear();
    Input::injectTouch(2, {300, 300}, TouchPhase::Began);
    // Press and cancel fall into the same frame, and both bindings must still run, in that order.
    Input::injectTouch(2, {300, 300}, TouchPhase::Canceled);
    step();
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"PressLog:Hit", "ReleaseLog:Hit"}));

    // a button hidden under the finger (its panel switched off) lets go too
    Recorder::calls.clear();
    Input::injectTouch(3, {300, 300}, TouchPhase::Began);
    step();
    // The release has to happen inside this call, as no step comes before the check.
    b.object().setActive(false);
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"PressLog:Hit", "ReleaseLog:Hit"}));
    EXPECT_FALSE(b.held());
    // The finger lifts after the button has already let go, and that must not run the release
    // binding a second time.
    Input::injectTouch(3, {300, 300}, TouchPhase::Ended);
    step();
    EXPECT_EQ(Recorder::calls.size(), 2u) << "and lets go once";
}

TEST_F(UiInteraction, ConsoleOperationsRespectInteractable) {
    UiButton& b = button(*canvas, "Play", {300, 300});
    step();
    // Both calls return true because the operation exists and ran. Whether the button was
    // interactable shows only in the list, which gets a single entry.
    EXPECT_TRUE(callOperation(b, "press"));
    b.interactable = false;
    EXPECT_TRUE(callOperation(b, "press"));
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"PlayLog:Hit"}));
}

TEST_F(UiInteraction, DragDeltasReachTheReceiverInPixels) {
    SceneObject& surface = element(*canvas, "Surface", {640, 360}, {1280, 720});
    auto& d = surface.addComponent<DragSurface>();
    step();
    Input::injectTouch(3, {600, 300}, TouchPhase::Began);
    Input::injectTouch(3, {603, 300}, TouchPhase::Moved); // under the threshold: not a drag yet
    step();
    EXPECT_EQ(d.begins, 0);
    // Measured from the previous position, (603, 300), this is (97, -20). It starts the drag, and
    // the 3 pixels before it are not added to the first drag delta.
    Input::injectTouch(3, {700, 280}, TouchPhase::Moved);
    step();
    // Move and end share a frame, so the last drag delta must be delivered before the drag is
    // closed.
    Input::injectTouch(3, {750, 280}, TouchPhase::Moved);
    Input::injectTouch(3, {750, 280}, TouchPhase::Ended);
    step();
    EXPECT_EQ(d.begins, 1);
    EXPECT_EQ(d.ends, 1);
    ASSERT_EQ(d.drags.size(), 2u);
    EXPECT_EQ(d.drags[0], Vec2(97, -20));
    EXPECT_EQ(d.drags[1], Vec2(50, 0));
    // plain moves arrive from the first pixel on, the small one before the drag included
    EXPECT_EQ(d.moves, (std::vector<Vec2>{{3, 0}, {97, -20}, {50, 0}}));
}

TEST_F(UiInteraction, SliderFollowsThePointerAndReportsItsValue) {
    SceneObject& o = element(*canvas, "Volume", {300, 300}); // x from 200 to 400
    auto& s = o.addComponent<UiSlider>();
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    SceneObject& fill = element(o, "Fill", {0, 0});
    s.fillRect = Ref<SceneObject>(&fill);
    s.onValueChanged.push_back(UiBinding{Ref<SceneObject>(sink), "Recorder", "Value", ""});
    step();
    // A quarter of the way from 200 to 400 gives 2.5 on the range 0 to 10, which whole numbers
    // turn into 3.
    Input::injectTouch(1, {250, 300}, TouchPhase::Began);
    step();
    Input::injectTouch(1, {500, 300}, TouchPhase::Moved); // past the end: clamps
    Input::injectTouch(1, {500, 300}, TouchPhase::Ended);
    step();
    EXPECT_EQ(s.value, 10);
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"Sink:Value=3", "Sink:Value=10"}));
    // The fill is sized by its anchor, which holds the value as a share of the range, so 10 of 10
    // gives 1.
    EXPECT_FLOAT_EQ(fill.component<UiRect>()->anchorMax.x, 1.0f);
    Recorder::calls.clear();
    s.setValue(10); // unchanged: no call
    // NaN compares unequal to everything, so a check for an unchanged value would not stop it; it
    // has to be refused separately.
    s.setValue(std::nanf(""));
    EXPECT_TRUE(Recorder::calls.empty());
    EXPECT_EQ(s.value, 10);
}

TEST_F(UiInteraction, BindingsDecodeFromSceneDataAndReportBrokenTargets) {
    DecodeContext ctx;
    // The resolver gets the id without its leading "#", so "#sink" in the data arrives as "sink".
    ctx.resolveId = [&](std::string_view id) { return id == "sink" ? sink : nullptr; };
    UiBinding b;
    ASSERT_TRUE(FieldTraits<UiBinding>::decode(
        Json::parse(R"({"target": "#sink", "component": "Recorder", "operation": "Value", "argument": "7"})"), b, ctx));
    EXPECT_TRUE(b.invoke());
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"Sink:Value=7"}));

    UiBinding bad;
    // A target alone is not a binding.
    EXPECT_FALSE(FieldTraits<UiBinding>::decode(Json::parse(R"({"target": "#sink"})"), bad, ctx));
    EXPECT_FALSE(FieldTraits<UiBinding>::decode(Json::parse("3"), bad, ctx));

    // The binding is built while the sink is alive and invoked after its destruction, so the
    // reference must notice that the object is gone. The call then reports failure and logs it.
    UiBinding gone{Ref<SceneObject>(sink), "Recorder", "Hit", ""};
    UiBinding wrongClass{Ref<SceneObject>(sink), "NoSuchClass", "Hit", ""};
    world->destroyNow(*sink);
    EXPECT_FALSE(gone.invoke());
    EXPECT_TRUE(Log::contains("target missing"));
    EXPECT_FALSE(wrongClass.invoke());
}

TEST_F(UiInteraction, FadeRunsOnGameTimeAndGroupsMultiplyAlpha) {
    SceneObject& panel = element(*canvas, "Panel", {300, 300});
    auto& img = *panel.component<UiImage>();
    step();
    // Fading from 1 to 0 over one second leaves about 0.5 after half a second, with the tolerance
    // allowing for frame steps.
    img.fadeTo(0, 1.0f);
    simulate(0.5f);
    EXPECT_NEAR(img.alpha(), 0.5f, 0.03f);
    // At scale 0 frames still run but game time stands still, so the fade must not move. The scale
    // is global, hence the return to 1 below.
    GameTimeScale::set(0);
    simulate(0.5f);
    EXPECT_NEAR(img.alpha(), 0.5f, 0.03f);
    GameTimeScale::set(1);
    // Another 0.6 seconds passes the end of the fade, which must land on exactly 0 and not
    // overshoot.
    simulate(0.6f);
    EXPECT_EQ(img.alpha(), 0.0f);
    // A duration of zero sets the alpha at once, with no frame needed.
    img.fadeTo(0.8f, 0);
    EXPECT_EQ(img.alpha(), 0.8f);

    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    SceneObject& inner = element(panel, "Inner", {300, 300});
    inner.addComponent<CanvasGroup>().alpha = 0.5f;
    const auto items = UiSystem::drawList(*world);
    ASSERT_EQ(items.size(), 2u);
    // The panel's own fade is 0.8, yet the item carries 0.5: this number is the product of the
    // groups alone. The inner element multiplies both groups, 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(items[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(items[1].alpha, 0.25f);
}

TEST_F(UiInteraction, AShortcutRunsOncePerPressOfAnyOfItsKeysWhileActive) {
    SceneObject& o = world->createObject("Skip", canvas);
    auto& shortcut = o.addComponent<UiShortcut>();
    shortcut.keys = {"Escape", "Joystick Start"};
    UiBinding b;
    b.target = Ref<SceneObject>(*sink);
    b.component = "Recorder";
    b.operation = "Hit";
    shortcut.onPressed = {b};
    step();

    Input::setKeyOverride("escape", true); // names match without regard to case
    Input::setKeyOverride("joystick start", true);
    step();
    EXPECT_EQ(Recorder::calls.size(), 1u) << "two keys in one frame are one press";
    step(3);
    EXPECT_EQ(Recorder::calls.size(), 1u) << "holding is not pressing again";
    Input::setKeyOverride("escape", false);
    Input::setKeyOverride("joystick start", false);
    // Lets the shortcut see its keys released, so the later checks do not start from a held key.
    step();

    Input::setKeyOverride("Space", true);
    step();
    Input::setKeyOverride("Space", false);
    EXPECT_EQ(Recorder::calls.size(), 1u) << "other keys do nothing";

    // Escape is one of the shortcut's keys, so only the inactive object can explain why the count
    // stays at 1.
    o.setActive(false);
    Input::setKeyOverride("Escape", true);
    step();
    Input::setKeyOverride("Escape", false);
    EXPECT_EQ(Recorder::calls.size(), 1u) << "an inactive shortcut does nothing";
}

} // namespace

TEST_F(UiInteraction, DragMoverFollowsTheDragInCanvasUnits) {
    SceneObject& handle = element(*canvas, "Handle", {300, 300});
    auto& mover = handle.addComponent<UiDragMover>();
    step();
    Input::injectTouch(4, {300, 300}, TouchPhase::Began);
    step();
    // This one move of 40 pixels passes the threshold by itself, so nothing is lost before the
    // drag starts and the handle ends at 300 + 40 + 20 = 360.
    Input::injectTouch(4, {340, 290}, TouchPhase::Moved);
    step();
    Input::injectTouch(4, {360, 290}, TouchPhase::Moved);
    Input::injectTouch(4, {360, 290}, TouchPhase::Ended);
    step();
    EXPECT_EQ(mover.drags, 2);
    const Vec2 p = handle.component<UiRect>()->anchoredPosition;
    EXPECT_NEAR(p.x, 360, 0.01); // the whole drag after the threshold: 40 + 20 pixels at scale 1
    EXPECT_NEAR(p.y, 290, 0.01);
    EXPECT_EQ(topAt({360, 290}), &handle) << "it is hit where it now stands";
}
