// The console's input commands and the UI button commands, through the console as a script
// would use them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/AutomationConsole.h"
#include "app/EngineCommands.h"
#include "engine/core/ClassBuilder.h"
#include "engine/input/Input.h"
#include "engine/input/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Three separate counts let a test tell which of a button's bindings ran. The names given to
// describe are what the UiBindings below look up, so a renamed operation has to be renamed there
// too.
class Counter : public GameComponent {
public:
    int fired = 0, held = 0, released = 0;
    void Fire() { ++fired; }
    void Hold() { ++held; }
    void Release() { ++released; }
    static void describe(ClassBuilder<Counter>& c) {
        c.op("Fire", &Counter::Fire).op("Hold", &Counter::Hold).op("Release", &Counter::Release);
    }
};

class EngineCommandsTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
        registerComponent<Counter>("Counter");
        // Commands and input state are static and outlive a test. They are cleared here before
        // registering and again in TearDown, so a command or held key from one test cannot colour
        // the next.
        AutomationConsole::resetCommands();
        registerEngineConsoleCommands();
        Input::reset();
        console = std::make_unique<AutomationConsole>(*world, nullptr);
    }
    void TearDown() override {
        // The console was built on *world, so it goes before the base fixture tears down.
        console.reset();
        AutomationConsole::resetCommands();
        Input::reset();
        WorldFixture::TearDown();
    }
    // Clearing output first means a check on it reads what the last line said and nothing older.
    // The result is the console's own verdict, true when the line was carried out.
    bool run(const std::string& line) {
        output.clear();
        return console->execute(line, output);
    }
    std::unique_ptr<AutomationConsole> console;
    std::string output;
};

TEST_F(EngineCommandsTest, AxisAndKeyGoThroughInput) {
    EXPECT_TRUE(run("axis Horizontal 0.5")) << output;
    // 0.5 and -2 are exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(Input::axis("Horizontal"), 0.5f);
    EXPECT_TRUE(run("axis \"Mouse X\" -2")) << output;
    // This axis takes a value beyond -1..1, where pad-axis below refuses 2: a mouse movement has
    // no such bounds.
    EXPECT_EQ(Input::axis("Mouse X"), -2.0f);
    EXPECT_TRUE(run("axis Horizontal clear")) << output;
    // With the override cleared and no device moving the axis, it reads 0 again.
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
    EXPECT_TRUE(run("key Space down")) << output;
    EXPECT_TRUE(Input::keyHeld("Space"));
    EXPECT_TRUE(run("key Space up")) << output;
    EXPECT_FALSE(Input::keyHeld("Space"));

    EXPECT_FALSE(run("axis Horizontal fast"));
    EXPECT_NE(output.find("not a number"), std::string::npos);
    // Common number parsers accept "nan" as a float, so it needs its own refusal beside plain
    // words such as "fast".
    EXPECT_FALSE(run("axis Horizontal nan"));
    EXPECT_FALSE(run("key Space sideways"));
    EXPECT_FALSE(run("axis Horizontal"));
    EXPECT_NE(output.find("usage"), std::string::npos);
}

TEST_F(EngineCommandsTest, PadAndKeysGoInAsTheDevicesOwnEvents) {
    std::vector<SDL_Event> seen;
    // The lambda writes into the local vector by reference, so the observer is taken off again at
    // the end of the test, before the vector goes.
    Input::setEventObserver([&](const SDL_Event& e) { seen.push_back(e); });

    // The pad's buttons and axes through the game-controller route.
    EXPECT_TRUE(run("pad start down")) << output;
    // ASSERT rather than EXPECT, because the next lines index seen[0], which is undefined on an
    // empty vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, Uint32(SDL_CONTROLLERBUTTONDOWN));
    EXPECT_EQ(seen[0].cbutton.button, SDL_CONTROLLER_BUTTON_START);
    // No step lies between the command and this check: the press shows as soon as the event has
    // been handled.
    EXPECT_TRUE(Input::keyPressed("Joystick Start"));
    EXPECT_TRUE(run("pad start up")) << output;
    EXPECT_FALSE(Input::keyHeld("Joystick Start"));
    EXPECT_TRUE(run("pad-axis lefty 1")) << output; // down on the stick, as the device says it
    EXPECT_EQ(seen.back().type, Uint32(SDL_CONTROLLERAXISMOTION));
    // SDL counts a stick's y as positive downwards while Vertical is positive upwards, so 1 on the
    // stick becomes -1 on the axis.
    EXPECT_FLOAT_EQ(Input::axis("Vertical"), -1.0f);
    EXPECT_TRUE(run("pad-axis lefty 0")) << output;
    EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0.0f);

    // A keyboard key by its place: the event carries the scancode, and a focus loss lets
    // go of it as of any key of the keyboard.
    seen.clear();
    EXPECT_TRUE(run("key W down")) << output;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, Uint32(SDL_KEYDOWN));
    EXPECT_EQ(seen[0].key.keysym.scancode, SDL_SCANCODE_W);
    EXPECT_TRUE(Input::keyHeld("W"));
    SDL_Event away{};
    away.type = SDL_WINDOWEVENT;
    away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The event goes straight to Input, with no key-up sent, so W can have been let go only by the
    // focus loss.
    Input::handleEvent(away);
    EXPECT_FALSE(Input::keyHeld("W"));
    // Names that are no key of the keyboard stay held overrides.
    seen.clear();
    EXPECT_TRUE(run("key \"Mouse 0\" down")) << output;
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Input::keyHeld("Mouse 0"));

    // Each row is a line to run and a piece of the answer it must give. NaN compares false with
    // both bounds, so a check written as "below -1 or above 1" would let it pass; it has to give
    // the range message just as 2 does.
    const char* refused[][2] = {
        {"pad jump down", "not a pad button"},
        {"pad a sideways", "not down or up"},
        {"pad-axis lefty 2", "-1..1"},
        {"pad-axis lefty nan", "-1..1"},
        {"pad-axis wheel 0.5", "not a pad axis"},
        {"pad a", "usage"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r[0]);
        EXPECT_FALSE(run(r[0]));
        EXPECT_NE(output.find(r[1]), std::string::npos) << output;
    }
    Input::setEventObserver({});
}

TEST_F(EngineCommandsTest, PressHoldAndReleaseReachTheButtonsBindings) {
    SceneObject& target = world->createObject("Target");
    auto& counter = target.addComponent<Counter>();
    SceneObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& fire = world->createObject("Fire", &canvas).addComponent<UiButton>();
    // The console's words and the button's lists are named differently: "press" runs onClick
    // (Fire), "hold" runs onPress (Hold) and "release" runs onRelease (Release).
    fire.onClick.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Fire", ""});
    fire.onPress.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Hold", ""});
    fire.onRelease.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Release", ""});
    step();

    EXPECT_TRUE(run("press /Canvas/Fire")) << output;
    EXPECT_TRUE(run("hold /Canvas/Fire")) << output;
    EXPECT_TRUE(run("release /Canvas/Fire")) << output;
    // Exactly one of each also shows that the commands don't spill over: a hold followed by a
    // release adds no second click.
    EXPECT_EQ(counter.fired, 1);
    EXPECT_EQ(counter.held, 1);
    EXPECT_EQ(counter.released, 1);

    fire.interactable = false;
    // The command's result is left unchecked; what counts is that a button that is not
    // interactable does not run its binding, so fired stays 1.
    run("press /Canvas/Fire");
    EXPECT_EQ(counter.fired, 1);
}

TEST_F(EngineCommandsTest, TapReachesWhatLiesOnTopAsADeviceTouchWould) {
    EngineOptions options;
    options.headless = true;
    installInput(*world, options);
    world->addSystem(std::make_unique<UiSystem>(options));
    // Canvas and Input each keep a screen size, and the two must agree, or a tap's pixels would
    // not match the layout.
    Canvas::setScreenSize({1280, 720});
    Input::setScreenSize(1280, 720);
    SceneObject& target = world->createObject("Target");
    auto& counter = target.addComponent<Counter>();
    SceneObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    // A button at the top-left quarter of the screen, its pixels x 0..640, y 0..360 from the top.
    SceneObject& button = world->createObject("Fire", &canvas);
    auto& r = button.addComponent<UiRect>();
    // Anchors are fractions measured from the bottom left. Y from 0.5 to 1 is the upper half,
    // which is pixels 0..360 counted from the top, and x from 0 to 0.5 is 0..640.
    r.anchorMin = {0, 0.5f};
    r.anchorMax = {0.5f, 1};
    button.addComponent<UiImage>();
    button.addComponent<UiButton>().onClick.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Fire", ""});
    // A veil over the right half: it takes touches and answers nothing.
    SceneObject& veil = world->createObject("Veil", &canvas);
    auto& v = veil.addComponent<UiRect>();
    v.anchorMin = {0.5f, 0};
    v.anchorMax = {1, 1};
    veil.addComponent<UiImage>();
    step();

    // Pixel (100, 100) lies inside the button. The command names what it hit at once, while the
    // count is read after a step, which gives UiSystem a frame to work the touch through.
    EXPECT_TRUE(run("tap 100 100")) << output;
    EXPECT_NE(output.find("/Canvas/Fire"), std::string::npos) << output;
    step();
    EXPECT_EQ(counter.fired, 1);
    // y counts down from the top: the same x near the bottom misses the button.
    EXPECT_TRUE(run("tap 100 700")) << output;
    EXPECT_NE(output.find("no UI element"), std::string::npos) << output;
    step();
    EXPECT_EQ(counter.fired, 1);
    EXPECT_TRUE(run("tap 900 100")) << output;
    EXPECT_NE(output.find("/Canvas/Veil (takes it and answers nothing)"), std::string::npos) << output;
    step();
    EXPECT_EQ(counter.fired, 1);

    // Valid pixels run from 0 to 1279 and 0 to 719, so 1280 and 720 are each the first value past
    // the edge.
    for (const char* bad : {"tap 100", "tap x 100", "tap 100 nan", "tap -1 10", "tap 1280 10", "tap 10 720"}) {
        EXPECT_FALSE(run(bad)) << bad;
        EXPECT_FALSE(output.empty()) << bad;
    }
}

} // namespace
