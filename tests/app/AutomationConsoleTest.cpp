/*
 * Plays short scripts through an AutomationConsole against a tiny world, then checks the exit
 * status, the console's state, its error text and what happened to the components. The fixture
 * builds the objects and a new console for each test, and run() gives the script the name that its
 * errors begin with. Scripts act on the world by calling operations on components found by path or
 * by `*`, and check it through fields, the settings store and the log. One table of failing
 * scripts covers the error messages; the tests after it cover argument handling, frozen time,
 * quitting, added commands and single-line execution.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/AutomationConsole.h"
#include "engine/core/SettingsStore.h"
#include "tests/app/TestComponents.h"
#include "tests/support/WorldFixture.h"

using apptest::FakeButton;
using apptest::Fuse;
using engine::SettingsStore;

namespace {

/// A small range: /Bomb (a Fuse), /Shed/Spare (a second Fuse, inactive at first),
/// "/Big Panel/Go" (a button).
class ConsoleTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        apptest::registerTestComponents();
        // Commands are registered statically, not per console, so they are reset here and in
        // TearDown; otherwise a command added by one test would still be there in the next.
        AutomationConsole::resetCommands();
        bomb = &world->createObject("Bomb").addComponent<Fuse>();
        auto& shed = world->createObject("Shed");
        spare = &world->createObject("Spare", &shed).addComponent<Fuse>();
        // Switching off the parent is enough to make Spare count as inactive, and `set-active
        // /Shed true` later brings it back without touching Spare itself.
        shed.setActive(false);
        auto& panel = world->createObject("Big Panel");
        button = &world->createObject("Go", &panel).addComponent<FakeButton>();
        console = std::make_unique<AutomationConsole>(*world, nullptr);
        // Collects what store-get prints. The lambda captures `this`, so the console must not
        // outlive the fixture.
        console->setPrinter([this](const std::string& s) { printed.push_back(s); });
    }
    void TearDown() override {
        AutomationConsole::resetCommands();
        // The console was built on a reference to the world, so it goes before the base class
        // tears that down.
        console.reset();
        WorldFixture::TearDown();
    }
    int run(std::string_view script) { return console->runScript(script, "range.script"); }

    // These point into objects of the world and must not be used after TearDown.
    Fuse* bomb = nullptr;
    Fuse* spare = nullptr;
    FakeButton* button = nullptr;
    std::unique_ptr<AutomationConsole> console;
    std::vector<std::string> printed;
};

TEST_F(ConsoleTest, aDelayedOperationScheduledByCallIsCheckedInGameTime) {
    // The fuse's delay is 0.5 s, so after 0.4 s the burn is still pending and another 0.1 s brings
    // it due. The raw string begins with a line break and indents its lines, so blank lines,
    // leading spaces and # lines have to be accepted.
    const int status = run(R"(
        # light the fuse and watch it burn half a second later
        call /Bomb Fuse Light
        wait 0.4
        expect-field /Bomb Fuse burns 0
        wait 0.1
        expect-field /Bomb Fuse burns 1
        expect-store burns 1
        expect-log fuse burnt 1
        expect-field * Fuse offset [1, 2.00001, 3]
    )");
    EXPECT_EQ(status, 0) << console->error();
    EXPECT_EQ(console->state(), AutomationConsole::State::Finished);
    EXPECT_EQ(bomb->burns, 1);
    EXPECT_NEAR(engine::GameTime::time(), 0.5, 0.021);
}

struct FailCase {
    const char* name;
    const char* script;
    int line;
    const char* message; ///< must appear in the error after "range.script:LINE: "
    int status = 1;      ///< 2: refused before it plays
};

class ConsoleFailure : public ConsoleTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ConsoleFailure, stopsAtTheLineAndSaysWhatItFound) {
    const FailCase& c = GetParam();
    EXPECT_EQ(run(c.script), c.status);
    EXPECT_EQ(console->state(), AutomationConsole::State::Failed);
    const std::string prefix = "range.script:" + std::to_string(c.line) + ": ";
    // With a start position of 0, rfind can match only at the very beginning, so this demands that
    // the error starts with the prefix.
    EXPECT_EQ(console->error().rfind(prefix, 0), 0u) << console->error();
    EXPECT_NE(console->error().find(c.message), std::string::npos) << console->error();
    EXPECT_EQ(bomb->burns, 0) << "nothing after the failing line runs";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleFailure,
    ::testing::Values(
        FailCase{"wrong_field", "frames 1\nexpect-field /Bomb Fuse delay 0.7\ncall /Bomb Fuse Add 1", 2,
                 "expected Fuse.delay of /Bomb = 0.7, found 0.5"},
        FailCase{"wrong_store", "store-set Cash int 10\n\nexpect-store Cash 11\ncall /Bomb Fuse Add 1", 3,
                 "expected Cash = 11, found int 10"},
        FailCase{"missing_key", "expect-store Cash 0", 1, "found missing"},
        FailCase{"wrong_active", "expect-active /Shed/Spare true", 1, "found false"},
        FailCase{"wrong_scene", "expect-scene gameplay", 1, "expected scene gameplay, found none"},
        FailCase{"no_log", "expect-log nobody wrote this", 1, "found none"},
        FailCase{"unknown_command", "# fine\nexplode /Bomb", 2, "unknown command 'explode'"},
        FailCase{"missing_argument", "call /Bomb Fuse", 1, "missing argument; usage: call PATH"},
        FailCase{"no_object", "call /Bomb/Wire Fuse Light", 1, "no object at /Bomb/Wire"},
        FailCase{"no_class", "call /Bomb Fuze Light", 1, "no component class Fuze"},
        FailCase{"not_on_object", "call /Shed Fuse Light", 1, "no Fuse on /Shed"},
        FailCase{"no_operation", "call /Bomb Fuse Detonate", 1, "no operation Detonate on Fuse"},
        FailCase{"bad_int_argument", "call /Bomb Fuse Add lots", 1, "Add: argument 'lots' is not an int"},
        FailCase{"argument_missing", "call /Bomb Fuse Add", 1, "Add takes a int argument"},
        FailCase{"no_active_instance", "call * FakeButton press\nset-active \"/Big Panel\" false\ncall * FakeButton press", 3,
                 "no active FakeButton"},
        FailCase{"nothing_to_press", "press /Bomb", 1, "nothing at /Bomb has a press operation"},
        FailCase{"bad_store_type", "store-set Cash long 1", 1, "type 'long' is not int, float or string"},
        FailCase{"bad_store_int", "store-set Cash int 2147483648", 1, "is not a 32-bit int"},
        FailCase{"bad_wait", "wait soon", 1, "'soon' is not a number of seconds"},
        FailCase{"bad_quote", "press \"/Big Panel/Go", 1, "unterminated quote"},
        FailCase{"no_input_yet", "axis Horizontal 1", 1, "axis: no input backend"},
        FailCase{"no_renderer", "screenshot shot.png", 1, "screenshot shot.png failed: no renderer"},
        // An exit status is one byte: 256 would end the run as 0, a pass.
        FailCase{"quit_above_a_byte", "call /Bomb Fuse Light\nquit 256", 2, "quit: status 256 is outside 0..255", 2},
        FailCase{"quit_negative", "# ends badly\nquit -1", 2, "quit: status -1 is outside 0..255", 2},
        FailCase{"quit_not_a_number", "quit soon", 1, "quit: 'soon' is not a status", 2},
        // Words past what a command takes are not dropped unseen: `quit 3` would never run.
        FailCase{"arguments_left_over", "frames 1 quit 3", 1, "frames takes 1 argument; left over: quit 3 (usage: frames N)"},
        FailCase{"arguments_left_over_a_quoted_path", "set-active /Bomb false \"later\"", 1,
                 "set-active takes 2 arguments; left over: \"later\""},
        FailCase{"float_beyond_range", "store-set music float 1e39", 1, "store-set: '1e39' is not a float"},
        // An old editor's lone CR ends a line like LF does.
        FailCase{"cr_line_ends", "frames 1\r# note\rexplode /Bomb", 3, "unknown command 'explode'"},
        FailCase{"crlf_line_ends", "frames 1\r\n\r\nexplode /Bomb", 3, "unknown command 'explode'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line's error quotes its arguments: megabytes of one are shortened, keeping what was
// found at the end.
TEST_F(ConsoleTest, anErrorQuotesAHugeArgumentShortly) {
    // 3 << 20 is 3,145,728 characters, so an error under 600 can quote only a sliver of them.
    const std::string huge(3 << 20, 'x');
    EXPECT_EQ(run("expect-scene " + huge), 1);
    EXPECT_LT(console->error().size(), 600u);
    EXPECT_NE(console->error().find("bytes left out"), std::string::npos) << console->error();
    EXPECT_NE(console->error().find(", found none"), std::string::npos) << console->error();
    // There is no space after explode, so here the huge text is part of the command's name and not
    // an argument.
    EXPECT_EQ(run("explode" + huge), 1);
    EXPECT_LT(console->error().size(), 600u);
}

TEST_F(ConsoleTest, starPicksTheFirstActiveInstance) {
    EXPECT_EQ(run("call * Fuse Add 2"), 0) << console->error();
    EXPECT_EQ(bomb->burns, 2);
    EXPECT_EQ(spare->burns, 0);

    // The world carries over from the first run. With Bomb off and Shed on, `*` now resolves to
    // Spare's Fuse, for expect-field as well as for call.
    EXPECT_EQ(run("set-active /Bomb false\nset-active /Shed true\ncall * Fuse Add 5\nexpect-field * Fuse burns 5"), 0)
        << console->error();
    EXPECT_EQ(spare->burns, 5);
}

TEST_F(ConsoleTest, argumentsOfEveryKindReachTheOperation) {
    // A string argument at the end of a line takes the rest of it: the spaces before it go, its
    // inner quotes stay. Paths need quotes here because Big Panel contains a space. Hold and
    // release are operations of their own, so presses stays at 1. As a float, 0.25000001 rounds to
    // 0.25, since neighbouring values there are about 3e-8 apart.
    const int status = run(R"(
        call /Bomb Fuse SetLabel   cut the "blue" wire
        expect-field /Bomb Fuse label cut the "blue" wire
        call /Bomb Fuse Pair "/Big Panel/Go"
        expect-field /Bomb Fuse partner "/Big Panel/Go"
        press "/Big Panel/Go"
        hold "/Big Panel/Go"
        release "/Big Panel/Go"
        expect-field "/Big Panel/Go" FakeButton presses 1
        store-set greeting string  hello there
        expect-store greeting hello there
        store-set music float 0.25
        expect-store music 0.25000001
        store-get music
    )");
    EXPECT_EQ(status, 0) << console->error();
    EXPECT_EQ(bomb->label, "cut the \"blue\" wire");
    EXPECT_EQ(button->holds, 1);
    EXPECT_EQ(button->releases, 1);
    EXPECT_EQ(SettingsStore::getString("greeting"), "hello there");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "music = float 0.25");
}

TEST_F(ConsoleTest, aWaitWhileGameTimeIsFrozenCountsRealTime) {
    // 1 s of frozen game at 0.02 s per frame is 50 frames; a wait that hung would hit the cap.
    const int status = console->runScript("call /Bomb Fuse Light\ncall /Bomb Fuse Freeze\nwait 1\nexpect-field /Bomb Fuse burns 0",
                                          "frozen.script", 0.02f, 200);
    EXPECT_EQ(status, 0) << console->error();
    EXPECT_EQ(engine::GameTime::time(), 0.0) << "the delayed call is held by the frozen clock";
    // Leaves room for one frame of 0.02 s more or less, plus a little rounding.
    EXPECT_NEAR(engine::GameTime::realTime(), 1.0, 0.021);
}

TEST_F(ConsoleTest, framesAdvanceExactlyAndQuitEndsWithItsStatus) {
    EXPECT_EQ(run("frames 10\nexpect-field /Bomb Fuse frames 10\nquit 3\ncall /Bomb Fuse Add 1"), 3) << console->error();
    // Quitting with a nonzero status is still a finish, not a failure.
    EXPECT_EQ(console->state(), AutomationConsole::State::Finished);
    // Only `frames 10` moved the world on; the check and the quit took no frame of their own.
    EXPECT_EQ(world->frame(), 10u);
    EXPECT_EQ(bomb->burns, 0);
}

TEST_F(ConsoleTest, aMissingReferenceInsideTheOperationIsTheGamesBusiness) {
    // The guard logs it and the script goes on, as a button press would.
    EXPECT_EQ(run("call /Bomb Fuse Broken\nexpect-log MissingReference\ncall /Bomb Fuse Add 1"), 0) << console->error();
    EXPECT_EQ(bomb->burns, 1);
}

TEST_F(ConsoleTest, addedCommandsReplaceTheInputPlaceholders) {
    std::vector<std::string> seen;
    // The handler gets its arguments without the command's name. need() supplies the usage error
    // when there are too few, so returning false is all that is left to do. `seen` is a local
    // captured by reference, so the handler must not be called once this test has ended.
    AutomationConsole::addCommand("axis", [&](AutomationConsole::Context& c) {
        if (!c.need(2, "axis NAME VALUE")) return false;
        seen = c.args;
        return true;
    });
    EXPECT_EQ(run("axis Horizontal -0.5"), 0) << console->error();
    EXPECT_EQ(seen, (std::vector<std::string>{"Horizontal", "-0.5"}));
    EXPECT_EQ(run("axis Horizontal"), 1);
    EXPECT_NE(console->error().find("usage: axis NAME VALUE"), std::string::npos);
}

TEST_F(ConsoleTest, aCommandThatThrowsFailsItsLine) {
    AutomationConsole::addCommand("flaky", [](AutomationConsole::Context&) -> bool {
        throw std::runtime_error("the backend is gone");
    });
    EXPECT_EQ(run("frames 1\nflaky\ncall /Bomb Fuse Add 1"), 1);
    // The exception's text becomes the line's error, after the command's name. Comparing the whole
    // string fixes that format.
    EXPECT_EQ(console->error(), "range.script:2: flaky: the backend is gone");
    EXPECT_EQ(bomb->burns, 0);
}

// execute() reports through `out` and a bool instead of a status, and works on the same world as
// scripts do.
TEST_F(ConsoleTest, executeRunsOneLineNowAndRefusesWaits) {
    std::string out;
    EXPECT_TRUE(console->execute("call /Bomb Fuse Add 4", out));
    EXPECT_EQ(bomb->burns, 4);
    EXPECT_TRUE(console->execute("  # a comment", out));
    EXPECT_TRUE(console->execute("store-get nothing", out));
    EXPECT_EQ(out, "nothing = missing");
    // A wait needs frames to pass, which a line that must finish at once cannot provide.
    EXPECT_FALSE(console->execute("wait 1", out));
    EXPECT_EQ(out, "wait only runs in scripts");
    EXPECT_FALSE(console->execute("expect-field /Bomb Fuse burns 5", out));
    EXPECT_NE(out.find("found 4"), std::string::npos);
    // None of the lines above ticked the world.
    EXPECT_EQ(world->frame(), 0u);
}

} // namespace
