// Odd and damaged data folders: each session runs in a child process (so that it can run
// under a file-size limit or as an unprivileged user, and so that a crash or a fatal signal
// shows as the child's status), and the folder is compared before and after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/StoreFile.h"
#include "tests/support/ChildProcess.h"

using engine::Log;
using engine::SettingsStore;
using engine::StoreFile;
namespace fs = std::filesystem;

namespace {

/// The bytes of a file, also of one whose mode denies reading (its mode is lifted for the
/// read and put back).
std::string bytesOf(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "<missing>";
    const bool locked = (st.st_mode & S_IRUSR) == 0;
    if (locked) ::chmod(p.c_str(), st.st_mode | S_IRUSR);
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (locked) ::chmod(p.c_str(), st.st_mode);
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

/// What the folder holds: per name its kind, a link's target, a regular file's bytes and mode.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) { // what the store may touch: no deeper
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " uid " + std::to_string(st.st_uid);
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(e.path()).string();
        if (S_ISREG(st.st_mode)) what += " " + bytesOf(e.path());
        out[e.path().filename().string()] = what;
    }
    return out;
}

bool isGoodSave(const std::string& bytes) {
    StoreFile::Values v;
    std::string why;
    return StoreFile::decode(bytes, v, why);
}

/// What one session told, from the child that ran it.
struct Session {
    bool exitedNormally = false;
    std::string status; ///< how the child ended, for a failure message
    std::string log;    ///< every log line, then "cash=N"
    int cashRead = -1;
    bool skipped = false;
};

struct SessionPlan {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool unprivileged = false; ///< as root, the session runs as nobody (root reads any file)
    bool otherCopyHoldsTheLock = false;
};

/// In a child: open the store, read "Cash", change it to 1300 (with a note long enough to
/// pass a small file-size limit) and close.
Session runSession(const fs::path& file, const SessionPlan& plan) {
    int lockFd = -1;
    if (plan.otherCopyHoldsTheLock) { // the other copy: its own open file, so its own lock
        lockFd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
    }
    const ChildRun run = runInChild(plan.unprivileged, [&]() -> std::string {
        if (plan.fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_DFL); // as a fresh process has it: the store must see to it
            const rlimit limit{plan.fileSizeLimit, plan.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        Log::clear();
        SettingsStore::open(file);
        const int cash = SettingsStore::getInt("Cash", -1);
        SettingsStore::setInt("Cash", 1300);
        SettingsStore::setString("note", std::string(200, 'n'));
        SettingsStore::close();
        std::string report;
        for (const auto& l : Log::lines()) report += l + "\n";
        return report + "cash=" + std::to_string(cash);
    });
    if (lockFd >= 0) ::close(lockFd);
    Session s;
    s.log = run.report;
    s.exitedNormally = run.exitedNormally;
    s.status = run.status;
    s.skipped = s.log.starts_with("SKIP");
    if (const size_t at = s.log.rfind("cash="); at != std::string::npos) s.cashRead = std::stoi(s.log.substr(at + 5));
    return s;
}

/// A fresh folder holding a good save (Cash 1200) and its backup.
class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        engine::StaticState::resetAll();
        Log::setEcho(false);
        Log::clear();
        std::string tmpl = (fs::temp_directory_path() / "formshift-folder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "settings.json";
        backup = dir / "settings.json.backup";
        ASSERT_TRUE(SettingsStore::open(file));
        SettingsStore::setInt("Cash", 1200);
        ASSERT_TRUE(SettingsStore::close());
        ASSERT_EQ(bytesOf(backup), bytesOf(file));
        Log::clear();
    }
    void TearDown() override {
        SettingsStore::reset();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        Log::setEcho(true);
    }
    /// The progress as the next start reads it.
    int cashOnNextStart() {
        SettingsStore::reset();
        SettingsStore::open(file);
        const int cash = SettingsStore::getInt("Cash", -1);
        SettingsStore::reset();
        return cash;
    }
    fs::path dir, file, backup;
};

/// A second name for `file`'s place: remove what is there and plant `what` instead.
void replaceWithLink(const fs::path& at, const fs::path& to) {
    fs::remove(at);
    fs::create_symlink(to, at);
}

/// A device the test may lose without harm: a null device of its own as root (mknod), the
/// system's /dev/null otherwise (which a user cannot replace anyway).
fs::path makeDevice(const fs::path& dir) {
    const fs::path dev = dir / "device";
    if (::geteuid() == 0 && ::mknod(dev.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) return dev;
    return "/dev/null";
}

/// A regular file that is not the user's: one given to nobody as root, /etc/passwd otherwise.
fs::path strangersFile(const fs::path& dir) {
    if (::geteuid() != 0) return "/etc/passwd";
    const fs::path f = dir / "strangers.json";
    writeFile(f, StoreFile::encode({{"Cash", int32_t(5)}}));
    EXPECT_EQ(::chown(f.c_str(), kNobody, kNobody), 0);
    return f;
}

std::string deeplyNested(int depth) { return R"({"checksum": "crc32:00000000", "values": {"Cash": )" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + "}}"; }

struct OddCase {
    const char* name;
    void (*plant)(const fs::path& dir, const fs::path& file, const fs::path& backup);
    SessionPlan plan;
    const char* reported; ///< in the session's log
    int cashRead;         ///< 1200: the progress was read; -1: the game started from defaults
    bool saves;           ///< the session's change reached the disk (else the folder is untouched)
};

class StoreOddFolder : public StoreFolder, public ::testing::WithParamInterface<OddCase> {};

TEST_P(StoreOddFolder, isRefusedOrSurvivedWithAClearLineAndNothingLost) {
    const OddCase& c = GetParam();
    c.plant(dir, file, backup);
    if (c.plan.unprivileged && ::geteuid() == 0) {
        for (const auto& p : {dir, file, backup}) ASSERT_EQ(::lchown(p.c_str(), kNobody, kNobody), 0);
    }
    const auto before = snapshot(dir);
    // What must survive the session: files that are not a good save, and, when the session
    // could not read the progress (it starts from defaults), every file.
    std::map<std::string, std::string> mustKeep;
    for (const auto& e : fs::directory_iterator(dir))
        if (fs::is_regular_file(fs::symlink_status(e.path())) && (c.cashRead < 0 || !isGoodSave(bytesOf(e.path()))))
            mustKeep[e.path().filename().string()] = bytesOf(e.path());

    const Session s = runSession(file, c.plan);
    if (s.skipped) GTEST_SKIP() << s.log;
    ASSERT_TRUE(s.exitedNormally) << "the session was " << s.status << "\n" << s.log;
    EXPECT_NE(s.log.find(c.reported), std::string::npos) << s.log;
    EXPECT_EQ(s.cashRead, c.cashRead) << s.log;

    if (!c.saves) {
        EXPECT_EQ(snapshot(dir), before) << "everything is left exactly as it was\n" << s.log;
        return;
    }
    // Nothing lost: every file that was not a good save is still here, byte for byte.
    std::multiset<std::string> after;
    for (const auto& e : fs::directory_iterator(dir))
        if (fs::is_regular_file(fs::symlink_status(e.path()))) after.insert(bytesOf(e.path()));
    for (const auto& [name, bytes] : mustKeep) EXPECT_TRUE(after.count(bytes)) << name << " was lost\n" << s.log;
    EXPECT_EQ(cashOnNextStart(), 1300) << s.log;
}

using P = const fs::path&;

INSTANTIATE_TEST_SUITE_P(
    Folders, StoreOddFolder,
    ::testing::Values(
        OddCase{"nested_80000_deep", [](P, P f, P) { writeFile(f, deeplyNested(80000)); }, {},
                "nested deeper than 16 levels", 1200, true},
        OddCase{"damaged_store_and_a_backup_it_cannot_read",
                [](P, P f, P b) {
                    writeFile(f, "{\"values\": ");
                    ASSERT_EQ(::chmod(b.c_str(), 0), 0);
                },
                {.unprivileged = true}, "the backup cannot be read", -1, true},
        OddCase{"damaged_copies_that_cannot_be_set_aside",
                [](P d, P f, P b) {
                    writeFile(f, "{\"values\": ");
                    ASSERT_EQ(::chmod(b.c_str(), 0), 0);
                    ASSERT_EQ(::chmod(d.c_str(), 0500), 0); // a read-only folder
                },
                {.unprivileged = true}, "could not be set aside", -1, false},
        OddCase{"store_is_a_link_to_a_fifo",
                [](P d, P f, P) {
                    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
                    replaceWithLink(f, d / "fifo");
                },
                {}, "is a link to a FIFO", 1200, false},
        OddCase{"backup_is_a_link_to_a_device", [](P d, P, P b) { replaceWithLink(b, makeDevice(d)); }, {},
                "is a link to a device", 1200, false},
        OddCase{"store_is_a_link_to_another_users_file", [](P d, P f, P) { replaceWithLink(f, strangersFile(d)); }, {},
                "is a link to a file of another user", 1200, false},
        OddCase{"store_is_a_loop_of_links",
                [](P d, P f, P) {
                    replaceWithLink(f, "loop");
                    fs::create_symlink("settings.json", d / "loop");
                },
                {}, "is a loop of symbolic links", 1200, false},
        OddCase{"folder_at_the_temp_path", [](P, P f, P) { fs::create_directory(f.string() + ".tmp"); }, {},
                "a folder is in its place", 1200, false},
        OddCase{"another_copy_holds_the_lock", [](P, P, P) {}, {.otherCopyHoldsTheLock = true},
                "another copy of the game is running", 1200, false},
        OddCase{"file_size_limit", [](P, P, P) {}, {.fileSizeLimit = 64}, "File too large", 1200, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
