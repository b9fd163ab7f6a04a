/*
 * Checks on disk what FileReader agrees to read and what AtomicFile agrees to replace. A table
 * puts a different thing at one path, such as a file, a link, a FIFO or nothing, and asks both
 * readAll and regularOrMissing about it. Further tests cover the size cap and a loop of links.
 * Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/FileReader.h"

using engine::AtomicFile;
using engine::FileReader;
namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the XXXXXX in place, so it needs a string that may be
        // changed.
        std::string tmpl = (fs::temp_directory_path() / "formshift-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

struct ReadCase {
    const char* name;
    void (*make)(const fs::path& at); ///< makes the thing at `at` (nothing: it is missing)
    bool reads;
    const char* message;              ///< part of the error
};

class FileKinds : public Files, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FileKinds, onlyRegularFilesAreReadAndNothingBlocks) {
    const auto& c = GetParam();
    const fs::path at = dir / "thing";
    if (c.make) c.make(at);
    std::string text, error;
    EXPECT_EQ(FileReader::readAll(at, text, error), c.reads) << error;
    if (c.reads) {
        EXPECT_EQ(text, "{\"scene\": 1}");
    } else {
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(at.generic_string()), std::string::npos) << "names the file: " << error;
    }
    // The check for loaders that open files themselves lets a missing file through.
    std::string checkError;
    // The two calls differ in one row: with nothing at the path, readAll fails and
    // regularOrMissing passes. For a FIFO both terms are false, so both refuse.
    EXPECT_EQ(FileReader::regularOrMissing(at, checkError), c.reads || !c.make) << checkError;
}

// Opening a FIFO without a writer can wait for ever, and /dev/zero has no end, so these rows would
// hang a reader that did not check the kind first.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileKinds,
    ::testing::Values(ReadCase{"regular", [](const fs::path& p) { std::ofstream(p) << "{\"scene\": 1}"; }, true, ""},
                      ReadCase{"link_to_regular",
                               [](const fs::path& p) {
                                   // The link holds just thing.real, which is looked up from the
                                   // link's own folder.
                                   std::ofstream(p.string() + ".real") << "{\"scene\": 1}";
                                   fs::create_symlink(p.filename().string() + ".real", p);
                               },
                               true, ""},
                      ReadCase{"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false,
                               "is a FIFO, not a regular file"},
                      ReadCase{"folder", [](const fs::path& p) { fs::create_directory(p); }, false,
                               "is a folder, not a regular file"},
                      ReadCase{"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false,
                               "is a device, not a regular file"},
                      ReadCase{"missing", nullptr, false, "cannot be opened"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, aFileLargerThanTheCapIsRefusedWhole) {
    std::ofstream(dir / "big") << std::string(1000, 'x');
    std::string text, error;
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999.
    EXPECT_TRUE(FileReader::readAll(dir / "big", text, error, 1000)) << error;
    EXPECT_FALSE(FileReader::readAll(dir / "big", text, error, 999));
    EXPECT_NE(error.find("big: is larger than 999 bytes"), std::string::npos) << error;
}

TEST_F(Files, aLoopOfLinksIsRefusedWithoutWritingAnything) {
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    std::string error;
    EXPECT_FALSE(AtomicFile::replace(dir / "a", "text", error));
    EXPECT_NE(error.find("is a loop of symbolic links"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "a")));
    // symlink_status looks at the path itself and does not follow a link, so even a dangling a.tmp
    // would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "a.tmp")));
}

} // namespace
