// The console's input commands and the UI button commands, through the console as a script
// would use them.
#include <gtest/gtest.h>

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
        AutomationConsole::resetCommands();
        registerEngineConsoleCommands();
        Input::reset();
        console = std::make_unique<AutomationConsole>(*world, nullptr);
    }
    void TearDown() override {
        console.reset();
        AutomationConsole::resetCommands();
        Input::reset();
        WorldFixture::TearDown();
    }
    bool run(const std::string& line) {
        output.clear();
        return console->execute(line, output);
    }
    std::unique_ptr<AutomationConsole> console;
    std::string output;
};

TEST_F(EngineCommandsTest, AxisAndKeyGoThroughInput) {
    EXPECT_TRUE(run("axis Horizontal 0.5")) << output;
    EXPECT_EQ(Input::axis("Horizontal"), 0.5f);
    EXPECT_TRUE(run("axis \"Mouse X\" -2")) << output;
    EXPECT_EQ(Input::axis("Mouse X"), -2.0f);
    EXPECT_TRUE(run("axis Horizontal clear")) << output;
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
    EXPECT_TRUE(run("key Space down")) << output;
    EXPECT_TRUE(Input::keyHeld("Space"));
    EXPECT_TRUE(run("key Space up")) << output;
    EXPECT_FALSE(Input::keyHeld("Space"));

    EXPECT_FALSE(run("axis Horizontal fast"));
    EXPECT_NE(output.find("not a number"), std::string::npos);
    EXPECT_FALSE(run("axis Horizontal nan"));
    EXPECT_FALSE(run("key Space sideways"));
    EXPECT_FALSE(run("axis Horizontal"));
    EXPECT_NE(output.find("usage"), std::string::npos);
}

TEST_F(EngineCommandsTest, PressHoldAndReleaseReachTheButtonsBindings) {
    SceneObject& target = world->createObject("Target");
    auto& counter = target.addComponent<Counter>();
    SceneObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& fire = world->createObject("Fire", &canvas).addComponent<UiButton>();
    fire.onClick.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Fire", ""});
    fire.onPress.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Hold", ""});
    fire.onRelease.push_back(UiBinding{Ref<SceneObject>(&target), "Counter", "Release", ""});
    step();

    EXPECT_TRUE(run("press /Canvas/Fire")) << output;
    EXPECT_TRUE(run("hold /Canvas/Fire")) << output;
    EXPECT_TRUE(run("release /Canvas/Fire")) << output;
    EXPECT_EQ(counter.fired, 1);
    EXPECT_EQ(counter.held, 1);
    EXPECT_EQ(counter.released, 1);

    fire.interactable = false;
    run("press /Canvas/Fire");
    EXPECT_EQ(counter.fired, 1);
}

TEST_F(EngineCommandsTest, TapReachesWhatLiesOnTopAsADeviceTouchWould) {
    EngineOptions options;
    options.headless = true;
    installInput(*world, options);
    world->addSystem(std::make_unique<UiSystem>(options));
    Canvas::setScreenSize({1280, 720});
    Input::setScreenSize(1280, 720);
    SceneObject& target = world->createObject("Target");
    auto& counter = target.addComponent<Counter>();
    SceneObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    // A button at the top-left quarter of the screen, its pixels x 0..640, y 0..360 from the top.
    SceneObject& button = world->createObject("Fire", &canvas);
    auto& r = button.addComponent<UiRect>();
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

    for (const char* bad : {"tap 100", "tap x 100", "tap 100 nan", "tap -1 10", "tap 1280 10", "tap 10 720"}) {
        EXPECT_FALSE(run(bad)) << bad;
        EXPECT_FALSE(output.empty()) << bad;
    }
}

} // namespace
