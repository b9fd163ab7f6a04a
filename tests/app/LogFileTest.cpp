/*
 * Checks how a log session is opened, rotated and closed, with real files in a temporary folder. A
 * LogFile takes lines from the global engine::Log while it is open, so the tests use the object's
 * lifetime as the session and then read the files back. The fixture empties the folder before and
 * after each test and keeps the log's echo off in between.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/LogFile.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

struct LogFolder : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("formshift-logfile-" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        engine::Log::setEcho(false);
    }
    void TearDown() override {
        fs::remove_all(dir);
        engine::Log::setEcho(true);
    }
    static std::string firstLine(const fs::path& p) {
        std::ifstream in(p);
        std::string line;
        std::getline(in, line);
        return line;
    }
    static std::string whole(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(LogFolder, eachSessionStartsAFileAndTheOldestBeyondTheKeptOnesGoes) {
    // The current log and kKeptSessions older ones remain, so two sessions more than that constant
    // push exactly one out. If it were 3, sessions 1 to 5 would run, leaving 5 in formshift.log,
    // 4, 3 and 2 in .1 to .3, and session 1 gone.
    for (int session = 1; session <= LogFile::kKeptSessions + 2; ++session) {
        LogFile log;
        std::string error;
        ASSERT_TRUE(log.open(dir, "Formshift test, session " + std::to_string(session), error)) << error;
        engine::Log::write("a warning of session " + std::to_string(session));
        engine::Log::debug("a trace of session " + std::to_string(session));
    }
    const int last = LogFile::kKeptSessions + 2;
    EXPECT_EQ(firstLine(dir / "formshift.log"), "Formshift test, session " + std::to_string(last));
    for (int n = 1; n <= LogFile::kKeptSessions; ++n)
        EXPECT_EQ(firstLine(dir / ("formshift.log." + std::to_string(n))), "Formshift test, session " + std::to_string(last - n));
    EXPECT_FALSE(fs::exists(dir / ("formshift.log." + std::to_string(LogFile::kKeptSessions + 1))));
    const std::string text = whole(dir / "formshift.log");
    EXPECT_NE(text.find("a warning of session " + std::to_string(last)), std::string::npos);
    EXPECT_NE(text.find("a trace of session " + std::to_string(last)), std::string::npos);
}

TEST_F(LogFolder, linesAfterTheSessionEndsAreNotFiled) {
    {
        // The inner block ends the session: the LogFile is destroyed before the next line is
        // written.
        LogFile log;
        std::string error;
        ASSERT_TRUE(log.open(dir, "first", error)) << error;
    }
    engine::Log::write("written after the file closed");
    EXPECT_EQ(whole(dir / "formshift.log").find("after the file closed"), std::string::npos);
}

TEST_F(LogFolder, aLinkAtTheLogsNameIsNotWrittenThrough) {
    fs::create_directories(dir);
    const fs::path target = dir / "elsewhere.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(target) << "keep me\n";
    // The link is the "previous log": rotation moves only regular files, and the new log
    // refuses to open through a link, so the target stays as it was.
    fs::create_symlink(target, dir / "formshift.log");
    LogFile log;
    std::string error;
    EXPECT_FALSE(log.open(dir, "first", error));
    EXPECT_NE(error.find("formshift.log"), std::string::npos) << error;
    EXPECT_EQ(whole(target), "keep me\n");
}

} // namespace
