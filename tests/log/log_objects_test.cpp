// What another user, or a careless one, could do to the log channel: objects
// prepared beforehand, runtime directories others may write into, shortened
// or corrupted buffers; and the removal of the objects by their last user.
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/common/app_options.h"
#include "host/log/log_text.h"
#include "host/log/runtime_dir.h"
#include "log/log_fixture.h"
#include "tools/gzlog/log_viewer.h"

namespace gztest {
namespace {

// An unprivileged user that a test running as root can hand objects to.
constexpr uid_t kOtherUser = 65534;

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty string, which
// PlantedObject's SetUp rejects.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sets or unsets environment variables for one test and restores them.
class ScopedEnv {
public:
    // The previous value is recorded before each change, so every Set can be undone, even a
    // repeated one for the same name.
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores in reverse order of the Set calls. When a name was set twice, its oldest saved
    // value is applied last and wins.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    // Name and value before the change; nullopt means the variable was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class ScopedUmask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }

private:
    mode_t old_;
};

// A failed stat is a non-fatal expectation and returns a zeroed struct, so the caller's checks
// fail as well instead of the test stopping here.
struct stat StatOf(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

// --- objects the programs create --------------------------------------------

class LogObjectsUnderUmask : public LogTest, public ::testing::WithParamInterface<mode_t> {};

// Whatever the umask, each object the viewer and channel create must end up exactly 0600 and owned
// by the effective user. With mask 0277 the owner's write bit would be masked off, so passing
// shows the mode does not depend on the mask.
TEST_P(LogObjectsUnderUmask, AreThisUsersAndOpenToNobodyElse) {
    ScopedUmask mask(GetParam());
    gzlogview::LogViewer viewer(stdout);
    std::string error;
    ASSERT_TRUE(viewer.Start(runtimeDir, error)) << error;
    // The event only comes into being with the first signalled line, so one line is written before
    // the paths are checked.
    channel.Write("a line\n");
    for (const std::string& path : {gzlog::SharedMemoryPath(names.memory), gzlog::SharedMemoryPath(names.lock),
                                    gzlog::SemaphorePath(names.event), gzlog::ViewerSocketPath(runtimeDir)}) {
        const struct stat st = StatOf(path);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
        EXPECT_EQ(st.st_uid, geteuid()) << path;
    }
    // The memory object must also have the full buffer size, not just the right mode and owner.
    EXPECT_EQ(StatOf(gzlog::SharedMemoryPath(names.memory)).st_size, static_cast<off_t>(gzlog::kBufferBytes));
}

// std::to_string prints the mask in decimal, so 022 yields umask18 and 0277 yields umask191.
INSTANTIATE_TEST_SUITE_P(Masks, LogObjectsUnderUmask, ::testing::Values(0, 022, 0277),
                         [](const auto& info) { return "umask" + std::to_string(info.param); });

// --- objects found in place -------------------------------------------------

enum class Object { Memory, Lock, Event };
enum class Defect { OpenToAll, OpenToGroup, WrongSize, OtherOwner };

struct PlantedCase {
    Object object;
    Defect defect;
};

// Indexes the tables by enum value, so their order must match the order of Object and Defect.
std::string PlantedName(const ::testing::TestParamInfo<PlantedCase>& info) {
    static const char* const kObjects[] = {"Memory", "Lock", "Event"};
    static const char* const kDefects[] = {"OpenToAll", "OpenToGroup", "WrongSize", "OtherOwner"};
    return std::string(kObjects[static_cast<int>(info.param.object)]) +
           kDefects[static_cast<int>(info.param.defect)];
}

class PlantedObject : public LogTest, public ::testing::WithParamInterface<PlantedCase> {
protected:
    // The skip comes after LogTest::SetUp so TearDown still has a directory to remove. A skipped
    // case plants nothing.
    void SetUp() override {
        LogTest::SetUp();
        if (GetParam().defect == Defect::OtherOwner && geteuid() != 0) {
            GTEST_SKIP() << "handing an object to another user needs root";
        }
        Plant();
        // The planted bytes are kept to prove later that neither side wrote into the object.
        planted_ = FileBytes(path_);
        ASSERT_FALSE(planted_.empty());
    }

    // Created the way another user (or an older, careless program) would.
    void Plant() {
        const PlantedCase c = GetParam();
        // Only OpenToAll and OpenToGroup change the mode. WrongSize and OtherOwner keep 0600, so
        // each case carries a single defect.
        const mode_t mode = c.defect == Defect::OpenToAll ? 0666 : c.defect == Defect::OpenToGroup ? 0640 : 0600;
        if (c.object == Object::Event) {
            // O_EXCL makes the test fail instead of reusing an object already present under this
            // name.
            sem_t* sem = sem_open(names.event.c_str(), O_CREAT | O_EXCL, 0600, 0);
            ASSERT_NE(sem, SEM_FAILED);
            sem_close(sem);
            path_ = gzlog::SemaphorePath(names.event);
            // chmod goes through the path because a named semaphore gives no descriptor to fchmod.
            ASSERT_EQ(chmod(path_.c_str(), mode), 0);
            if (c.defect == Defect::WrongSize) {
                // Cut to 4 bytes, so its size no longer matches what the semaphore should occupy.
                ASSERT_EQ(truncate(path_.c_str(), 4), 0);
            }
        } else {
            const std::string& name = c.object == Object::Memory ? names.memory : names.lock;
            const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0);
            const size_t size = c.object == Object::Memory ? gzlog::kBufferBytes : gzlog::NamedMutex::ObjectSize();
            // WrongSize gives 100 bytes in place of the expected object size.
            ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.defect == Defect::WrongSize ? 100 : size)), 0);
            // A 16-byte marker at the start keeps the contents non-empty, so SetUp can compare
            // them byte for byte afterwards.
            ASSERT_EQ(pwrite(fd, "p\0l\0a\0n\0t\0e\0d\0\n\0", 16, 0), 16);
            // fchmod after creation sets the mode exactly; the mode passed to shm_open would be
            // narrowed by the umask.
            ASSERT_EQ(fchmod(fd, mode), 0);
            close(fd);
            path_ = gzlog::SharedMemoryPath(name);
        }
        if (c.defect == Defect::OtherOwner) {
            // Only root may chown to another user, hence the skip in SetUp.
            ASSERT_EQ(chown(path_.c_str(), kOtherUser, kOtherUser), 0);
        }
    }

    std::string path_;
    std::string planted_;
};

// What the message says is wrong.
const char* Reason(Defect defect) {
    // Each string is what the writer's and the viewer's messages must contain for that defect.
    switch (defect) {
        case Defect::OpenToAll: return "mode 0666";
        case Defect::OpenToGroup: return "mode 0640";
        case Defect::WrongSize: return "bytes";
        case Defect::OtherOwner: return "another user";
    }
    return "?";
}

// Two writes check that the refusal is reported once rather than once per write, and that neither
// line reaches the planted object or the socket.
TEST_P(PlantedObject, IsNeverUsedAndTheWriterSaysSoOnce) {
    std::string error;
    ASSERT_EQ(viewerSocket.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    ::testing::internal::CaptureStderr();
    channel.Write("secret one\n");
    channel.Write("secret two\n");
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(FileBytes(path_), planted_) << "the planted object must be left untouched";
    EXPECT_NE(said.find("log channel off"), std::string::npos) << said;
    EXPECT_NE(said.find(path_), std::string::npos) << said;
    EXPECT_NE(said.find(Reason(GetParam().defect)), std::string::npos) << said;
    // A first newline at the last position means the capture is one line ending there.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line, not one a write: " << said;
    EXPECT_TRUE(HandedOver().empty());
}

TEST_P(PlantedObject, KeepsTheViewerFromStartingWithAClearMessage) {
    {
        // The viewer lives in its own block so its destructor has run before the object's presence
        // is checked below.
        gzlogview::LogViewer viewer(stdout);
        std::string error;
        EXPECT_FALSE(viewer.Start(runtimeDir, error));
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_NE(error.find(Reason(GetParam().defect)), std::string::npos) << error;
        // The socket must not be bound, so no writer finds a viewer to hand lines to.
        EXPECT_FALSE(gzlog::ViewerPresent(gzlog::ViewerSocketPath(runtimeDir))) << "no writer may be invited";
        EXPECT_EQ(FileBytes(path_), planted_);
    }
    // As the last user of the directory, the viewer removed a wrong object
    // of this user's, so the next start works; another user's is not its to
    // remove.
    struct stat st{};
    // The object must be gone exactly when this user owned it; it stays only in the OtherOwner
    // case.
    EXPECT_EQ(stat(path_.c_str(), &st) == 0, GetParam().defect == Defect::OtherOwner);
}

// Every object with every defect: 3 objects times 4 defects gives 12 cases.
std::vector<PlantedCase> AllPlantedCases() {
    std::vector<PlantedCase> cases;
    for (Object o : {Object::Memory, Object::Lock, Object::Event}) {
        for (Defect d : {Defect::OpenToAll, Defect::OpenToGroup, Defect::WrongSize, Defect::OtherOwner}) {
            cases.push_back({o, d});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedObject, ::testing::ValuesIn(AllPlantedCases()), PlantedName);

// --- runtime directories ---------------------------------------------------

enum class DirKind { Directory, RegularFile, Missing, LinkToPrivate, LinkToShared };

struct DirCase {
    const char* name;
    DirKind kind;
    mode_t mode;
    bool otherOwner;
    bool safe;
};

class RuntimeDirCheck : public LogTest, public ::testing::WithParamInterface<DirCase> {};

// For the link kinds, the real directory is made at target and dir becomes a symlink to it. The
// check then sees a link whose target has the case's mode.
TEST_P(RuntimeDirCheck, OnlyADirectoryOfThisUsersThatOthersCannotWriteIsUsed) {
    const DirCase c = GetParam();
    if (c.otherOwner && geteuid() != 0) GTEST_SKIP() << "handing a directory to another user needs root";
    const std::string target = runtimeDir + "/target";
    const std::string dir = runtimeDir + "/dir";
    // The temporary ofstream writes one byte and closes at the end of the statement, leaving a
    // regular file at dir.
    if (c.kind == DirKind::RegularFile) std::ofstream(dir) << "x";
    if (c.kind != DirKind::RegularFile && c.kind != DirKind::Missing) {
        const bool linked = c.kind == DirKind::LinkToPrivate || c.kind == DirKind::LinkToShared;
        const std::string real = linked ? target : dir;
        // Made 0700 and then chmod'ed so the case's mode is exact and does not pass through the
        // umask.
        ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
        ASSERT_EQ(chmod(real.c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(chown(real.c_str(), kOtherUser, kOtherUser), 0);
        }
        if (linked) {
            ASSERT_EQ(symlink(target.c_str(), dir.c_str()), 0);
        }
    }

    std::string error;
    const std::string resolved = gzlog::SafeRuntimeDir(dir, error);
    if (c.safe) {
        // A link to a private directory is accepted and resolved to its target. A plain directory
        // comes back as given.
        const bool linked = c.kind == DirKind::LinkToPrivate;
        EXPECT_EQ(resolved, linked ? target : dir) << error;
    } else {
        EXPECT_EQ(resolved, "");
        // A rejection must name the path as it was passed, not the link's target.
        EXPECT_NE(error.find(dir), std::string::npos) << error;
    }
}

// ReadableByAll passes because only write access for others counts. Sticky 01777 is refused even
// though it is the usual mode of shared temporary directories.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDirCheck,
    ::testing::Values(DirCase{"Private", DirKind::Directory, 0700, false, true},
                      DirCase{"ReadableByAll", DirKind::Directory, 0755, false, true},
                      DirCase{"GroupWritable", DirKind::Directory, 0770, false, false},
                      DirCase{"GroupWritableOnly", DirKind::Directory, 0720, false, false},
                      DirCase{"WorldWritable", DirKind::Directory, 0777, false, false},
                      DirCase{"StickyLikeTmp", DirKind::Directory, 01777, false, false},
                      DirCase{"OtherUsers", DirKind::Directory, 0700, true, false},
                      DirCase{"RegularFile", DirKind::RegularFile, 0, false, false},
                      DirCase{"Missing", DirKind::Missing, 0, false, false},
                      DirCase{"LinkToPrivate", DirKind::LinkToPrivate, 0700, false, true},
                      DirCase{"LinkToShared", DirKind::LinkToShared, 0777, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The environment each case sets; TMPDIR is the test's own directory.
struct DefaultCase {
    const char* name;
    const char* gz;   // GZ_RUNTIME_DIR: nullptr unset, "private" or "shared"
    const char* xdg;  // XDG_RUNTIME_DIR, the same
    const char* own;  // at <TMPDIR>/gzsim-<uid> beforehand: nullptr, "private", "open", "link", "other"
    const char* result;  // "private", "shared", "own" (<TMPDIR>/gzsim-<uid>) or "" (none)
    const char* says;    // in the error when there is no result
};

class DefaultRuntimeDir : public LogTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultRuntimeDir, FollowsTheEnvironmentAndElseUsesADirectoryOfItsOwn) {
    const DefaultCase c = GetParam();
    if (c.own != nullptr && std::string(c.own) == "other" && geteuid() != 0) {
        GTEST_SKIP() << "handing a directory to another user needs root";
    }
    const std::string privateDir = runtimeDir + "/private";
    const std::string sharedDir = runtimeDir + "/shared";
    // The fallback the code under test is expected to build, <TMPDIR>/gzsim-<uid>, with TMPDIR set
    // below to the test's directory.
    const std::string own = runtimeDir + "/gzsim-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(privateDir.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(sharedDir.c_str(), 0700), 0);
    // Made 0700 and then widened with chmod, so the shared directory is 0777 whatever the umask.
    ASSERT_EQ(chmod(sharedDir.c_str(), 0777), 0);
    if (c.own != nullptr) {
        const std::string kind = c.own;
        if (kind == "link") {
            ASSERT_EQ(symlink(privateDir.c_str(), own.c_str()), 0);
        } else {
            ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
            if (kind == "open") {
                ASSERT_EQ(chmod(own.c_str(), 0755), 0);
            } else if (kind == "other") {
                ASSERT_EQ(chown(own.c_str(), kOtherUser, kOtherUser), 0);
            }
        }
    }
    // Maps a case value to a directory under the test's own directory, or to nullopt, which unsets
    // the variable.
    const auto path = [&](const char* which) -> std::optional<std::string> {
        if (which == nullptr) return std::nullopt;
        return runtimeDir + "/" + which;
    };
    ScopedEnv env;
    env.Set("GZ_RUNTIME_DIR", path(c.gz));
    env.Set("XDG_RUNTIME_DIR", path(c.xdg));
    env.Set("TMPDIR", runtimeDir);
    ScopedUmask mask(0);  // the directory made must be 0700 all the same

    std::string error;
    const std::string dir = gzlog::DefaultRuntimeDir(&error);
    const std::string result = c.result;
    // For example, result "shared" expects runtimeDir/shared, "own" expects the gzsim-<uid>
    // directory, and "" expects no directory at all.
    const std::string expected = result == "own" ? own : result.empty() ? "" : runtimeDir + "/" + result;
    EXPECT_EQ(dir, expected) << error;
    if (dir.empty()) {
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // When the fallback is chosen it must be exactly 0700 and this user's. With the umask at 0,
    // these bits do not come from the mask.
    if (dir == own) {
        const struct stat st = StatOf(own);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
    }
}

// An unsafe GZ_RUNTIME_DIR is an error, while an unsafe XDG_RUNTIME_DIR only leads to the own
// directory. A fallback that is open, a link or another user's is refused with its own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultRuntimeDir,
    ::testing::Values(DefaultCase{"OwnVariable", "private", "shared", nullptr, "private", ""},
                      DefaultCase{"OwnVariableUnsafe", "shared", "private", nullptr, "", "GZ_RUNTIME_DIR"},
                      DefaultCase{"SessionDirectory", nullptr, "private", nullptr, "private", ""},
                      DefaultCase{"SessionDirectoryUnsafe", nullptr, "shared", nullptr, "own", ""},
                      DefaultCase{"NoVariable", nullptr, nullptr, nullptr, "own", ""},
                      DefaultCase{"OwnDirectoryReused", nullptr, nullptr, "private", "own", ""},
                      DefaultCase{"OwnDirectoryOpen", nullptr, nullptr, "open", "", "chmod 700"},
                      DefaultCase{"OwnDirectoryIsALink", nullptr, nullptr, "link", "", "not a directory"},
                      DefaultCase{"OwnDirectoryOtherUsers", nullptr, nullptr, "other", "", "another user"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogTest, ARuntimeDirectoryOthersMayWriteIntoTurnsTheChannelOff) {
    // Another user's socket in a directory everybody may write into.
    ASSERT_EQ(chmod(runtimeDir.c_str(), 0777), 0);
    std::string error;
    ASSERT_EQ(viewerSocket.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    channel.SetRuntimeDir(runtimeDir + "/.");  // a fresh start in the same directory
    ::testing::internal::CaptureStderr();
    // Write's result allows chaining. Two writes again check that the refusal is reported once.
    channel.Write("secret\n").Write("more\n");
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(HandedOver().empty());
    // Refusing the directory means no shared memory or event is created at all, not just that no
    // lines are sent.
    EXPECT_FALSE(SharedMemoryExists(names.memory));
    EXPECT_FALSE(EventExists());
    EXPECT_NE(said.find("log channel off"), std::string::npos) << said;
    EXPECT_NE(said.find("others may write"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

// Sticky 01777, as on shared temporary directories, must also make the command line refuse the
// directory.
TEST_F(LogTest, GzsimRefusesARuntimeDirectoryOthersMayWriteInto) {
    ASSERT_EQ(chmod(runtimeDir.c_str(), 01777), 0);
    // The arguments are held in non-const strings so data() gives the char* that argv needs.
    std::string arg0 = "gzsim", arg1 = "--runtime-dir", arg2 = runtimeDir;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    gzhost::AppOptions options;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(gzhost::ParseCommandLine(3, argv, options), 2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("others may write"), std::string::npos) << said;
}

// --- shortened and corrupted buffers ----------------------------------------

TEST_F(LogTest, AShortenedBufferReadsAsZerosAndGetsItsSizeBack) {
    StartViewer();
    channel.Write("before\n");
    const int fd = shm_open(names.memory.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5), 0);  // "be" and the low byte of "f" are left

    // Neither side touches pages that are gone; what is left stays.
    channel.Write("after\n");
    // Cutting to 5 bytes keeps units 0 and 1 and the low byte of unit 2. Unit 2's high byte was
    // zero, so 'f' survives and unit 3 becomes the terminator. "after\n" is appended there, giving
    // "bef" + "after\n".
    EXPECT_EQ(Buffer(), u"befafter\n");
    struct stat st{};
    ASSERT_EQ(fstat(fd, &st), 0);
    // After the second write the object is back at its full size.
    EXPECT_EQ(st.st_size, static_cast<off_t>(gzlog::kBufferBytes));

    // Cut to nothing, the buffer reads as all zeros, so its first unit is already the terminator.
    ASSERT_EQ(ftruncate(fd, 0), 0);
    EXPECT_EQ(Buffer(), u"");
    close(fd);
}

struct CorruptCase {
    const char* name;
    std::u16string units;  // the whole buffer as found, exactly this long
    std::vector<std::string> lines;
    // What must remain before the terminator once the complete lines have been taken.
    std::u16string rest;
};

// Prints only the case name, so gtest shows it instead of dumping the raw units.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptBuffer : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptBuffer, TheViewerReadsNothingBeyondItAndKeepsATerminatedRest) {
    const CorruptCase& c = GetParam();
    // One unit more than the buffer holds, as a guard that must stay.
    std::vector<char16_t> units(c.units.begin(), c.units.end());
    // The guard unit lies just past capacity, so TakeCompleteLines must never touch it.
    units.push_back(u'#');
    const size_t capacity = c.units.size();
    EXPECT_EQ(gzlog::TakeCompleteLines(units.data(), capacity), c.lines);
    EXPECT_EQ(units.back(), u'#') << "written beyond the buffer";
    // An empty buffer has no room for a terminator, so only the guard is checked.
    if (capacity > 0) {
        const size_t rest = gzlog::BufferLength(units.data(), capacity);
        // A length below capacity means a terminator was found inside the buffer.
        ASSERT_LT(rest, capacity) << "the rest must be terminated";
        EXPECT_EQ(std::u16string(units.data(), rest), c.rest);
    }
}

std::u16string Filled(size_t n, char16_t unit) { return std::u16string(n, unit); }

// Concatenates n copies, for expected output of a known length.
std::string Times(const std::string& text, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
}

// A buffer with no terminator still yields its complete lines: "ab\ncd" gives "ab" and keeps "cd"
// as the rest. One unit with no line feed is given as a line. A surrogate cut off by the end stays
// as the rest. A buffer full of 0xFFFF units comes out as one line of kBufferUnits identical
// three-byte sequences. Nothing after a terminator is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptBuffer,
    ::testing::Values(
        CorruptCase{"Empty", u"", {}, u""},
        CorruptCase{"OneUnitNoTerminator", u"x", {"x"}, u""},
        CorruptCase{"OnlyLineFeedsNoTerminator", Filled(7, u'\n'), {}, u""},
        CorruptCase{"LineFeedInTheLastUnit", u"ab\ncd\n", {"ab", "cd"}, u""},
        CorruptCase{"NoTerminatorUnfinishedTail", u"ab\ncd", {"ab"}, u"cd"},
        CorruptCase{"FullOfNonCharacters", Filled(gzlog::kBufferUnits, u'\xFFFF'),
                    {Times("\xEF\xBF\xBF", gzlog::kBufferUnits)}, u""},
        CorruptCase{"LoneSurrogates", std::u16string(u"\xD800\n\xDC00\n") + u'\0', {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}, u""},
        CorruptCase{"SurrogatePairCutByTheEnd", u"x\n\xD83D", {"x"}, u"\xD83D"},
        CorruptCase{"JunkAfterTheTerminator", std::u16string(u"ok\n") + u'\0' + u"junk\nmore", {"ok"}, u""},
        CorruptCase{"TerminatorFirst", std::u16string(1, u'\0') + u"hidden\n", {}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- removal by the last user -----------------------------------------------

bool AllObjectsExist(const gzlog::LogObjectNames& names) {
    struct stat st{};
    return stat(gzlog::SharedMemoryPath(names.memory).c_str(), &st) == 0 &&
           stat(gzlog::SharedMemoryPath(names.lock).c_str(), &st) == 0 &&
           stat(gzlog::SemaphorePath(names.event).c_str(), &st) == 0;
}

// True if even one object is left, so false means removal was complete.
bool AnyObjectExists(const gzlog::LogObjectNames& names) {
    struct stat st{};
    return stat(gzlog::SharedMemoryPath(names.memory).c_str(), &st) == 0 ||
           stat(gzlog::SharedMemoryPath(names.lock).c_str(), &st) == 0 ||
           stat(gzlog::SemaphorePath(names.event).c_str(), &st) == 0;
}

// The viewer's block ends while the channel still holds the objects, so they must survive.
// Clearing the channel's runtime directory then makes it the last user, and it removes them all.
TEST_F(LogTest, TheLastProgramUsingTheObjectsRemovesThem) {
    {
        gzlogview::LogViewer viewer(stdout);
        std::string error;
        ASSERT_TRUE(viewer.Start(runtimeDir, error)) << error;
        channel.Write("a line\n");
        ASSERT_TRUE(AllObjectsExist(names));
    }
    EXPECT_TRUE(AllObjectsExist(names)) << "the simulator still uses them";
    channel.SetRuntimeDir("");
    EXPECT_FALSE(AnyObjectExists(names));
}

TEST_F(LogTest, AKilledProgramDoesNotKeepTheObjectsForGood) {
    // Both programs killed: the objects stay behind...
    for (int i = 0; i < 2; ++i) {
        // Each child starts a viewer and a writer and then kills itself, so no destructor runs and
        // the objects stay behind.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gzlogview::LogViewer viewer(stdout);
            std::string error;
            // Exiting with code 3 instead of a signal makes the WIFSIGNALED check below fail with
            // its message.
            if (!viewer.Start(runtimeDir, error)) _exit(3);
            gzlog::LogChannel writer;
            writer.SetRuntimeDir(runtimeDir);
            writer.Write("from the child\n");
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not start its viewer";
        EXPECT_TRUE(AllObjectsExist(names));
    }
    // ...and are reused by the next programs, the last of which removes them.
    {
        // After the kills, this viewer is the only user left; the fixture's channel has not
        // written. Leaving the block removes the objects.
        gzlogview::LogViewer viewer(stdout);
        std::string error;
        ASSERT_TRUE(viewer.Start(runtimeDir, error)) << error;
    }
    EXPECT_FALSE(AnyObjectExists(names));
}

}  // namespace
}  // namespace gztest
