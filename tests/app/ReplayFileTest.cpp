// A recorded run's file: what it keeps survives a write and a read exactly, and a file that
// cannot be played is refused with a line that says why.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <fstream>

#include "app/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

// Writes the event's whole memory, two lower-case digits per byte, so the text is always twice
// sizeof(SDL_Event) long. It is tied to this platform's layout of the union.
std::string hexOf(const SDL_Event& e) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(&e);
    for (size_t i = 0; i < sizeof e; ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", p[i]);
        out += b;
    }
    return out;
}

SDL_Event keyDown() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    return e;
}

/// The sample with its event line replaced by `e`.
std::string withEvent(std::string s, const SDL_Event& e) {
    // Skips the four characters of "e 7 " and replaces the rest of that line, so the frame stays 7
    // and nothing but the event's bytes changes.
    const size_t at = s.find("e 7 ") + 4;
    return s.replace(at, s.find('\n', at) - at, hexOf(e));
}

ReplayFile sample() {
    ReplayFile f;
    f.content = "0123456789abcdef";
    f.seed = 3;
    f.fixedDt = 0.02f;
    f.scene = "LifeGame";
    // The file is made of lines, so the quotes, the backslash and above all the newline in this
    // value have to be escaped on writing and restored on reading. 0x1p-1 is 0.5 as a hexadecimal
    // float.
    f.store = {{"Cash", "int", "1234"}, {"music", "float", "0x1p-1"}, {"name", "string", "a \"quoted\" \\ name\n"}};
    f.console = {{0, "press /Canvas/Hud/StartPanel/StartButton"}, {120, "axis Vertical 1"}};
    f.events = {{7, hexOf(keyDown())}};
    // The unsigned product wraps at 32 bits, which is well defined, and spreads the hashes over
    // the whole range: 1 gives 2654435761 and 2 gives 1013904226.
    for (uint32_t i = 0; i < 120; ++i) f.hashes.push_back(i * 2654435761u);
    // 0xffffffff is the largest 32-bit value; reading it through a signed int would lose it.
    f.checkpoints = {{100, {1, 2, 0xffffffffu}}, {120, {3, 4, 5}}};
    f.frames = 120;
    return f;
}

class ReplayFileTest : public ::testing::Test {
protected:
    fs::path write(const std::string& text) {
        // One file per case: the cases run in parallel processes.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash before the case's label, which in a path would
        // mean a folder that does not exist.
        for (char& ch : name)
            if (ch == '/') ch = '-';
        const fs::path p = fs::path(::testing::TempDir()) / ("replay-" + name + ".txt");
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

TEST_F(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const ReplayFile f = sample();
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(back.read(write(f.text()), error)) << error;
    // Comparing the two texts covers whatever text() writes; the checks after it look at the
    // fields themselves, where a fault shared by writing and reading could hide.
    EXPECT_EQ(back.text(), f.text());
    EXPECT_EQ(back.store[2].value, "a \"quoted\" \\ name\n");
    // 0.02 has no exact binary form, so equality holds only if enough digits were written to get
    // the same float back.
    EXPECT_EQ(back.fixedDt, 0.02f) << "the step is kept to the bit";
    EXPECT_EQ(back.hashes, f.hashes);
    EXPECT_EQ(back.checkpoints[0].roots[2], 0xffffffffu);
}

// The label becomes part of the test's name, so it is kept to letters, digits and underscores. The
// damage is a plain function pointer, so the lambdas given for it cannot capture anything.
struct BadCase {
    const char* label;
    std::string (*damage)(std::string);
    const char* says;
};

// If the marker is missing, find gives npos and the whole text comes back undamaged; the read then
// succeeds and the case fails, so a changed format does not go unnoticed.
std::string cutAt(std::string s, const char* marker) { return s.substr(0, s.find(marker)); }

class ReplayFileRefuses : public ReplayFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ReplayFileRefuses, ADamagedOrForeignFileWithALineSayingWhy) {
    const BadCase& c = GetParam();
    ReplayFile f;
    std::string error;
    // Each case starts from a fresh good text, so the refusal can come only from its own damage.
    EXPECT_FALSE(f.read(write(c.damage(sample().text())), error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFileRefuses,
    ::testing::Values(
        BadCase{"empty", [](std::string) { return std::string(); }, "empty"},
        BadCase{"not_a_replay", [](std::string) { return std::string("{\"version\": 1}\n"); }, "not a replay file"},
        BadCase{"cut_before_the_end", [](std::string s) { return cutAt(s, "end "); }, "truncated"},
        BadCase{"cut_in_the_hashes", [](std::string s) { return cutAt(s, "h 50"); }, "truncated"},
        BadCase{"another_format",
                [](std::string s) { return "formshift-replay 9" + s.substr(s.find('\n')); }, "format 9"},
        BadCase{"another_version",
                [](std::string s) {
                    const size_t at = s.find("game ");
                    return s.replace(at, s.find('\n', at) - at, "game 0.0");
                },
                "version 0.0"},
        BadCase{"a_bad_hash",
                [](std::string s) {
                    // Eight characters make way for eight others, so the line keeps its length and
                    // only the digits are wrong.
                    const size_t at = s.find("h 0 ") + 4;
                    return s.replace(at, 8, "zzzzzzzz");
                },
                "bad hash"},
        BadCase{"an_unknown_entry", [](std::string s) { return s.insert(s.find("end "), "x 1 2\n"); }, "unknown entry"},
        BadCase{"a_step_that_rounds_to_nothing",
                [](std::string s) {
                    // 1e-50 is positive as a double but lies below the smallest float, about
                    // 1.4e-45, so it turns into 0 once stored as the step.
                    const size_t at = s.find("fixed-dt ");
                    return s.replace(at, s.find('\n', at) - at, "fixed-dt 1e-50");
                },
                "line 5: bad fixed step"},
        BadCase{"console_lines_out_of_order",
                [](std::string s) { return s.insert(s.find("e 7 "), "c 5 frames 1\n"); },
                "line 10: console line at frame 5 comes after one at frame 120 (out of order)"},
        BadCase{"events_out_of_order",
                [](std::string s) { return s.insert(s.find("h 0 "), "e 3 " + hexOf(keyDown()) + "\n"); },
                "line 11: event at frame 3 comes after one at frame 7"},
        BadCase{"a_line_after_the_end_of_the_run",
                [](std::string s) { return s.insert(s.find("e 7 "), "c 500 frames 1\n"); },
                "line 10: frame 500 is after the end of the run (120 frames)"},
        BadCase{"a_pad_button_sdl_has_no_name_for",
                [](std::string s) {
                    SDL_Event e{};
                    e.type = SDL_CONTROLLERBUTTONDOWN;
                    e.cbutton.button = 21;
                    return withEvent(s, e);
                },
                "line 10: bad event: pad button 21 is not a button"},
        BadCase{"a_pad_axis_out_of_range",
                [](std::string s) {
                    SDL_Event e{};
                    e.type = SDL_CONTROLLERAXISMOTION;
                    e.caxis.axis = 9;
                    return withEvent(s, e);
                },
                "pad axis 9 is not an axis"},
        BadCase{"a_key_that_is_not_a_key",
                [](std::string s) {
                    SDL_Event e = keyDown();
                    // SDL's key table has 512 entries, so a scancode of 4000 would index far
                    // beyond it.
                    e.key.keysym.scancode = SDL_Scancode(4000);
                    return withEvent(s, e);
                },
                "is not a key"},
        BadCase{"a_touch_off_the_screen",
                [](std::string s) {
                    SDL_Event e{};
                    e.type = SDL_FINGERDOWN;
                    e.tfinger.x = 0.5f;
                    // Touch positions run from 0 to 1. X is valid here, so the refusal has to come
                    // from y, where a NaN fails no plain "less than" or "greater than" test.
                    e.tfinger.y = std::numeric_limits<float>::quiet_NaN();
                    return withEvent(s, e);
                },
                "a touch lies outside the screen"},
        BadCase{"an_event_the_game_does_not_record",
                [](std::string s) {
                    // A genuine SDL event of the right length: it is refused for its kind, not its
                    // bytes.
                    SDL_Event e{};
                    e.type = SDL_CONTROLLERDEVICEADDED;
                    return withEvent(s, e);
                },
                "is not one the game records"},
        BadCase{"event_bytes_cut_short", [](std::string s) { return s.replace(s.find("e 7 ") + 4, 2, ""); }, "this one 55"}),
    [](const auto& info) { return std::string(info.param.label); });

// Only a regular file is read: a FIFO would wait for a writer and a device never ends.
TEST_F(ReplayFileTest, OnlyARegularFileIsRead) {
    const fs::path fifo = fs::path(::testing::TempDir()) / "replay-fifo";
    // mkfifo fails when the name exists, so one left by an earlier run is removed first.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [file, says] : {std::pair<fs::path, const char*>{fifo, "is a FIFO, not a regular file"},
                                     {"/dev/zero", "is a device, not a regular file"}}) {
        ReplayFile f;
        std::string error;
        EXPECT_FALSE(f.read(file, error));
        // The whole message is compared here, not just a piece of it as in the cases above.
        EXPECT_EQ(error, says);
    }
    fs::remove(fifo);
}

} // namespace
