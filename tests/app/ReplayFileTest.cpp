// A recorded run's file: what it keeps survives a write and a read exactly, and a file that
// cannot be played is refused with a line that says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

ReplayFile sample() {
    ReplayFile f;
    f.content = "0123456789abcdef";
    f.seed = 3;
    f.fixedDt = 0.02f;
    f.scene = "LifeGame";
    f.store = {{"Cash", "int", "1234"}, {"music", "float", "0x1p-1"}, {"name", "string", "a \"quoted\" \\ name\n"}};
    f.console = {{0, "press /Canvas/Hud/StartPanel/StartButton"}, {120, "axis Vertical 1"}};
    f.events = {{7, std::string(112, 'a')}};
    for (uint32_t i = 0; i < 120; ++i) f.hashes.push_back(i * 2654435761u);
    f.checkpoints = {{100, {1, 2, 0xffffffffu}}, {120, {3, 4, 5}}};
    f.frames = 120;
    return f;
}

class ReplayFileTest : public ::testing::Test {
protected:
    fs::path write(const std::string& text) {
        // One file per case: the cases run in parallel processes.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
    EXPECT_EQ(back.text(), f.text());
    EXPECT_EQ(back.store[2].value, "a \"quoted\" \\ name\n");
    EXPECT_EQ(back.fixedDt, 0.02f) << "the step is kept to the bit";
    EXPECT_EQ(back.hashes, f.hashes);
    EXPECT_EQ(back.checkpoints[0].roots[2], 0xffffffffu);
}

struct BadCase {
    const char* label;
    std::string (*damage)(std::string);
    const char* says;
};

std::string cutAt(std::string s, const char* marker) { return s.substr(0, s.find(marker)); }

class ReplayFileRefuses : public ReplayFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ReplayFileRefuses, ADamagedOrForeignFileWithALineSayingWhy) {
    const BadCase& c = GetParam();
    ReplayFile f;
    std::string error;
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
                    const size_t at = s.find("h 0 ") + 4;
                    return s.replace(at, 8, "zzzzzzzz");
                },
                "bad hash"},
        BadCase{"an_unknown_entry", [](std::string s) { return s.insert(s.find("end "), "x 1 2\n"); }, "unknown entry"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
