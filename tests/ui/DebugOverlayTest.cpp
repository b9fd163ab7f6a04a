/*
 * Runs the debug overlay without a window or renderer: field edits arrive as JSON text, console
 * lines pass to an installable handler, and whole frames are drawn through a bare ImGui context.
 * The fixture builds a label and a button for each test, and the cases act on them through the
 * overlay's static functions. The drawing case creates and destroys its own ImGui context, while
 * the others need none.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/Reflection.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class DebugOverlayTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
        text = &world->createObject("Label").addComponent<UiText>();
        button = &world->createObject("Button").addComponent<UiButton>();
    }
    // Visibility and the handler are static and would outlive the world. A handler left installed
    // would make the "help" check in the console case depend on the order of the tests.
    void TearDown() override {
        DebugOverlay::setVisible(false);
        DebugOverlay::setConsoleHandler({});
        WorldFixture::TearDown();
    }
    const FieldInfo& field(GameComponent& c, const char* name) {
        const FieldInfo* f = c.classInfo()->field(name);
        EXPECT_TRUE(f) << name;
        return *f;
    }
    UiText* text = nullptr;
    UiButton* button = nullptr;
};

TEST_F(DebugOverlayTest, EditsGoThroughTheFieldDecoders) {
    std::string error;
    EXPECT_TRUE(DebugOverlay::applyField(*world, *text, field(*text, "fontSize"), "32", error)) << error;
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_TRUE(DebugOverlay::applyField(*world, *text, field(*text, "color"), "[1, 0, 0, 1]", error)) << error;
    EXPECT_EQ(text->color, Color(1, 0, 0, 1));
    // A reference is written as a quoted scene path, so the JSON string "/Label" resolves in the
    // world to the label's object.
    EXPECT_TRUE(DebugOverlay::applyField(*world, *button, field(*button, "targetGraphic"), "\"/Label\"", error)) << error;
    EXPECT_EQ(button->targetGraphic.get(), &text->object());

    // a wrong type or broken text is refused and leaves the value alone
    EXPECT_FALSE(DebugOverlay::applyField(*world, *text, field(*text, "fontSize"), "\"big\"", error));
    EXPECT_FALSE(error.empty());
    // "big" in quotes was well-formed JSON of the wrong type, whereas this text fails in the JSON
    // parser itself, which the message has to say.
    EXPECT_FALSE(DebugOverlay::applyField(*world, *text, field(*text, "fontSize"), "{oops", error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_FALSE(DebugOverlay::applyField(*world, *button, field(*button, "targetGraphic"), "\"/Nobody\"", error));
}

TEST_F(DebugOverlayTest, ConsoleLinesGoToTheHandler) {
    // Has to come before a handler is installed, since this reply stands for having none.
    EXPECT_EQ(DebugOverlay::runConsole("help"), "no console in this build");
    DebugOverlay::setConsoleHandler([](const std::string& line) { return "ran " + line; });
    EXPECT_EQ(DebugOverlay::runConsole("press /Button"), "ran press /Button");
    DebugOverlay::setConsoleHandler([](const std::string&) -> std::string { throw std::runtime_error("boom"); });
    EXPECT_EQ(DebugOverlay::runConsole("x"), ""); // guarded: one log line, no crash
    EXPECT_TRUE(Log::contains("boom"));
}

// The whole overlay drawn into a GUI frame without a GPU: hierarchy, inspector, every field
// widget of the UI classes, including inactive objects and destroyed selections.
TEST_F(DebugOverlayTest, DrawsEveryComponentWithoutAGpu) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null name keeps ImGui from reading or writing its settings file.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the font atlas, which NewFrame needs and a renderer backend
    // would normally prepare. The pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    world->findPath("/Label")->setActive(false);
    DebugOverlay::setVisible(true);
    for (int frame = 0; frame < 4; ++frame) {
        // Frames 0 and 1 inspect the button, frame 2 the inactive label. In frame 3 the label is
        // selected and then destroyed before the draw.
        DebugOverlay::select(frame < 2 ? &button->object() : world->findPath("/Label"));
        if (frame == 3) world->destroyNow(*world->findPath("/Label")); // selection goes empty
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        DebugOverlay::draw(*world);
        ImGui::Render();
        step();
    }
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
    DebugOverlay::setVisible(false);
    ImGui::NewFrame();
    DebugOverlay::draw(*world);
    ImGui::Render();
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, 0);
    ImGui::DestroyContext();
    EXPECT_EQ(Guard::failures(), 0);
}

} // namespace
