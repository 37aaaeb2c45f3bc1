// The writer's buffer rules, with the in-process viewer present or absent.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <future>
#include <thread>

#include "host/headless/headless_host.h"
#include "host/log/log_text.h"
#include "log/log_fixture.h"

namespace gztest {
namespace {

// --- no viewer -------------------------------------------------------------

enum class PresencePoint { Nothing, RegularFile, Directory };

// Gives each parameter its test-name suffix; the final "Unknown" is reached only for a value
// outside the three enumerators.
std::string PresenceName(const ::testing::TestParamInfo<PresencePoint>& info) {
    switch (info.param) {
        case PresencePoint::Nothing: return "Nothing";
        case PresencePoint::RegularFile: return "RegularFile";
        case PresencePoint::Directory: return "Directory";
    }
    return "Unknown";
}

class LogWithoutViewer : public LogTest, public ::testing::WithParamInterface<PresencePoint> {};

// The socket path holds nothing, a regular file or a directory; none of them is a bound socket, so
// the channel must act as if no viewer were there.
TEST_P(LogWithoutViewer, WritesAreDroppedAndCreateNoSharedObject) {
    const std::string path = gzlog::ViewerSocketPath(runtimeDir);
    if (GetParam() == PresencePoint::RegularFile) std::ofstream(path) << "not a socket";
    if (GetParam() == PresencePoint::Directory) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }

    // Every kind of write (8-bit, UTF-16, number, Printf) goes through the same presence check.
    channel.Write("line\n").Write(u"wide line\n").WriteNumber(7).Printf("%s %d\n", "printf", 1);

    // The buffer, the lock and the event are created only once a viewer is found, so all three
    // must still be absent.
    EXPECT_FALSE(SharedMemoryExists(names.memory));
    EXPECT_FALSE(SharedMemoryExists(names.lock));
    EXPECT_FALSE(EventExists());
}

INSTANTIATE_TEST_SUITE_P(AnyNonSocket, LogWithoutViewer,
                         ::testing::Values(PresencePoint::Nothing, PresencePoint::RegularFile,
                                           PresencePoint::Directory),
                         PresenceName);

// Writes made before any viewer exists are dropped, not queued: the buffer holds only "after\n"
// and the event was raised once.
TEST_F(LogTest, WritesBeforeTheViewerStartsAreLostAndLaterOnesArrive) {
    channel.Write("before\n");
    StartViewer();
    channel.Write("after\n");
    EXPECT_EQ(Buffer(), u"after\n");
    EXPECT_EQ(EventCount(), 1);
}

// --- pieces, event, encodings ----------------------------------------------

TEST_F(LogTest, PiecesJoinAndTheEventIsSignalledOnceWithTheLastPiece) {
    StartViewer();
    // A viewer that has taken an earlier line: the event exists, lowered.
    channel.Write("earlier\n");
    ASSERT_EQ(EventCount(), 1);
    // Resetting the event and emptying the buffer stands in for a viewer that has taken the
    // earlier line.
    ResetEvent();
    SetBuffer(u"");

    channel.Write("force ");
    EXPECT_EQ(Buffer(), u"force ");
    EXPECT_EQ(EventCount(), 0) << "a piece without a line feed must not wake the viewer";

    channel.Write("12.5 N\n");
    EXPECT_EQ(Buffer(), u"force 12.5 N\n");
    EXPECT_EQ(EventCount(), 1);

    // Auto-reset: a second line before the viewer wakes is the same wake-up.
    channel.Write("next\n");
    EXPECT_EQ(Buffer(), u"force 12.5 N\nnext\n");
    EXPECT_EQ(EventCount(), 1);
}

TEST_F(LogTest, ChainOfTextNumberTextMakesOneLine) {
    StartViewer();
    channel.Write("count ").WriteNumber(3).Write(u" items\n");
    EXPECT_EQ(Buffer(), u"count 3 items\n");
    EXPECT_EQ(EventCount(), 1);
}

// WriteNumber adds no line feed, so the event count stays 0 over all cases; INT32_MIN is the value
// whose magnitude does not fit in int32_t.
TEST_F(LogTest, WriteNumberFormatsDecimal) {
    StartViewer();
    const struct {
        int32_t value;
        std::u16string text;
    } cases[] = {{-42, u"-42"}, {0, u"0"}, {7, u"7"}, {INT32_MAX, u"2147483647"}, {INT32_MIN, u"-2147483648"}};
    for (const auto& c : cases) {
        SetBuffer(u"");
        channel.WriteNumber(c.value);
        EXPECT_EQ(Buffer(), c.text) << c.value;
    }
    EXPECT_EQ(EventCount(), 0);
}

// Each byte becomes the UTF-16 unit of the same value (0xE9 becomes U+00E9); the bytes are not
// read as UTF-8.
TEST_F(LogTest, EightBitTextIsWidenedAsLatin1) {
    StartViewer();
    channel.Write("A\x7F\x80\xE9\xFF\n");
    EXPECT_EQ(Buffer(), std::u16string(u"A\u007F\u0080\u00E9\u00FF\n"));
}

// U+1F600 is a surrogate pair, and both units must land in the buffer unchanged.
TEST_F(LogTest, Utf16TextIsAppendedAsIs) {
    StartViewer();
    const std::u16string text = u"\u00DCberlast \u2192 \U0001F600\n";
    channel.Write(text.c_str());
    EXPECT_EQ(Buffer(), text);
}

TEST_F(LogTest, PrintfFormatsWithPositionalArguments) {
    StartViewer();
    channel.Printf("%2$s=%1$d\n", 5, "unit");
    channel.Printf("%.3f|%5s|%x\n", 1.5, "ab", 255);
    EXPECT_EQ(Buffer(), u"unit=5\n1.500|   ab|ff\n");
}

// 4999 formatted characters are accepted; 4999 plus "q" makes 5000, which must be dropped, so
// Printf has to measure the whole formatted result.
TEST_F(LogTest, PrintfResultIsMeasuredExactly) {
    StartViewer();
    channel.Printf("%s", Repeat('p', 4999).c_str());
    EXPECT_EQ(Buffer(), Widen(Repeat('p', 4999)));
    SetBuffer(u"");
    channel.Printf("%s%s", Repeat('p', 4999).c_str(), "q");
    EXPECT_EQ(Buffer(), u"") << "5000 characters formatted must be dropped like any 5000-character text";
}

// A null pointer of either width adds nothing and does not break the chain, so "ok\n" still
// arrives.
TEST_F(LogTest, NullTextIsIgnored) {
    StartViewer();
    channel.Write(static_cast<const char*>(nullptr)).Write(static_cast<const char16_t*>(nullptr)).Write("ok\n");
    EXPECT_EQ(Buffer(), u"ok\n");
}

// --- the size limit --------------------------------------------------------

struct LimitCase {
    // Counts the closing line feed.
    size_t length;
    // True when the text is written as UTF-16 instead of 8-bit.
    bool wide;
    // Whether the text is expected to reach the buffer.
    bool accepted;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.length << (c.wide ? " UTF-16" : " 8-bit") << " characters";
}

class LogLimit : public LogTest, public ::testing::WithParamInterface<LimitCase> {};

// With "kept\n" taking 5 units, an accepted 4999-unit text gives 5 + 4999 + 1 = 5005 > 5000, so
// the accepted cases also force a hand-over.
TEST_P(LogLimit, TextsOf5000CharactersOrMoreAreDroppedWhole) {
    StartViewer();
    SetBuffer(u"kept\n");
    std::string text = Repeat('x', GetParam().length - 1) + "\n";
    if (GetParam().wide) {
        channel.Write(Widen(text).c_str());
    } else {
        channel.Write(text.c_str());
    }
    if (GetParam().accepted) {
        // Together with what is buffered it does not fit: the buffered line
        // goes to the viewer first, then the text fills the buffer.
        EXPECT_EQ(Buffer(), Widen(text));
        EXPECT_EQ(HandedOver(), std::vector<std::string>{"kept"});
        EXPECT_EQ(EventCount(), 1);
    } else {
        EXPECT_EQ(Buffer(), u"kept\n");
        EXPECT_TRUE(HandedOver().empty());
        EXPECT_FALSE(EventExists()) << "a dropped text must not signal (nor create) the event";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LogLimit,
                         ::testing::Values(LimitCase{4999, false, true}, LimitCase{5000, false, false},
                                           LimitCase{4999, true, true}, LimitCase{5000, true, false},
                                           LimitCase{20000, false, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.length) + (info.param.wide ? "_utf16" : "_8bit");
                         });

// --- overflow hand-over ----------------------------------------------------

struct OverflowCase {
    size_t buffered;    // units already in the buffer, in lines of 998
    size_t lineLength;  // the new line, line feed included
    // Whether the buffered lines must go to the viewer before the new line is stored.
    bool handedOver;
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
    *os << c.buffered << " buffered + " << c.lineLength;
}

class LogOverflow : public LogTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(LogOverflow, ABufferThatWouldOverflowIsHandedOverFirst) {
    StartViewer();
    // Lines of 997 characters and a line feed, the last one shorter.
    std::u16string buffered;
    std::vector<std::string> lines;
    for (size_t i = 0; buffered.size() < GetParam().buffered; ++i) {
        const size_t room = GetParam().buffered - buffered.size();
        // With a one-digit index the line is 1 + 1 + (n − 3) characters, so with its line feed it
        // takes min(998, room) units; 4980 buffered gives four lines of 998 and one of 988.
        const std::string line = std::to_string(i) + ":" + Repeat('b', std::min<size_t>(998, room) - 3);
        lines.push_back(line);
        buffered += Widen(line) + u"\n";
    }
    ASSERT_EQ(buffered.size(), GetParam().buffered);
    SetBuffer(buffered);

    // lineLength includes the line feed, so 20 means 19 'n' characters and "\n".
    const std::string line = Repeat('n', GetParam().lineLength - 1) + "\n";
    channel.Write(line.c_str());

    // For 20 units: 4979 + 20 + 1 = 5000 fits and is appended; 4980 + 20 + 1 = 5001 does not, so
    // the buffered lines are handed over first.
    if (GetParam().handedOver) {
        EXPECT_EQ(HandedOver(), lines);
        EXPECT_EQ(Buffer(), Widen(line));
    } else {
        EXPECT_TRUE(HandedOver().empty());
        EXPECT_EQ(Buffer(), buffered + Widen(line));
    }
}

// The text and its terminator must fit: used + length + 1 <= 5000.
INSTANTIATE_TEST_SUITE_P(Boundary, LogOverflow,
                         ::testing::Values(OverflowCase{4990, 20, true}, OverflowCase{4980, 20, true},
                                           OverflowCase{4979, 20, false}, OverflowCase{2000, 20, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.buffered) + "_plus_" +
                                    std::to_string(info.param.lineLength);
                         });

// The buffer opens with an empty line and holds a run of empty ones; it is 16 + 4911 units, so
// 4927 + 100 + 1 > 5000 forces a hand-over in which empty pieces are not sent.
TEST_F(LogTest, HandOverSplitsAtLineFeedsAndSkipsEmptyPieces) {
    StartViewer();
    const std::string unfinished = "unfinished " + Repeat('u', 4900);
    SetBuffer(u"\nfirst\n\n\nsecond\n" + Widen(unfinished));
    const std::string line = Repeat('n', 99) + "\n";
    channel.Write(line.c_str());
    const std::vector<std::string> got = HandedOver();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "first");
    EXPECT_EQ(got[1], "second");
    EXPECT_TRUE(got[2] == unfinished) << "the unfinished line is handed over too";
    EXPECT_TRUE(Buffer() == Widen(line));
}

// U+00E9 becomes two bytes, U+20AC three and the surrogate pair U+1F600 four; 7 + 4950 + 100 + 1 >
// 5000 forces the hand-over.
TEST_F(LogTest, HandOverSendsUtf8) {
    StartViewer();
    SetBuffer(u"\u00E9 \u20AC \U0001F600\n" + Widen(Repeat('f', 4950)));
    channel.Write((Repeat('x', 99) + "\n").c_str());
    const std::vector<std::string> got = HandedOver();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_TRUE(got[1] == Repeat('f', 4950));
}

// A viewer that died leaves its socket file behind: nobody receives.
void MakeStaleSocket(const std::string& path) {
    // Binding creates the socket file and closing the descriptor leaves the file with nobody
    // receiving on it.
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    // copy writes no terminator; the zeroed address and the length check above keep sun_path
    // terminated.
    path.copy(addr.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
}

// Builds the note that a later line is prefixed with, "line" for one and "lines" otherwise.
std::u16string DroppedNote(int lines) {
    return Widen("(" + std::to_string(lines) + " log line" + (lines == 1 ? "" : "s") +
                 " dropped while the viewer did not respond)\n");
}

// A viewer that died left its socket and a buffer nobody takes lines from.
struct StaleCase {
    const char* name;
    std::u16string buffer;  // kBufferUnits long: no terminator
    std::vector<std::string> writes;
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class LogWithStaleSocket : public LogTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(LogWithStaleSocket, TheBufferedLinesStayForTheNextViewer) {
    const StaleCase& c = GetParam();
    MakeStaleSocket(gzlog::ViewerSocketPath(runtimeDir));
    std::string error;
    ASSERT_TRUE(viewerBuffer.Open(names.memory, gzlog::kBufferBytes, error)) << error;
    // A buffer shorter than kBufferUnits gets a terminator after it; one that fills all
    // kBufferUnits is stored without one.
    const std::u16string stored = c.buffer.size() < gzlog::kBufferUnits ? c.buffer + u'\0' : c.buffer;
    ASSERT_TRUE(viewerBuffer.Write(0, stored.data(), stored.size() * sizeof(char16_t)));
    // No line fits beside the stored text and the stale socket takes none, so each write is
    // dropped and counted, leaving the buffer as it was.
    for (const std::string& text : c.writes) {
        channel.Write(text.c_str());
        EXPECT_EQ(Buffer(), c.buffer) << "nothing may be lost, nor written beyond the buffer";
    }

    // A new viewer takes the buffer: the next line follows a note of the loss.
    SetBuffer(u"");
    channel.Write("back\n");
    // The note counts one dropped line for each write of the case.
    EXPECT_EQ(Buffer(), DroppedNote(static_cast<int>(c.writes.size())) + u"back\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogWithStaleSocket,
    ::testing::Values(StaleCase{"Lines", u"old line\n" + Widen(Repeat('o', 4985)), {"fresh line\n", "and another\n"}},
                      StaleCase{"FullWithoutTerminator", std::u16string(gzlog::kBufferUnits, u'j'), {"line\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogTest, AViewerThatStopsReadingCannotHangTheWriter) {
    StartViewer();
    // Far more lines than the socket queues; the viewer takes none.
    std::u16string buffered;
    std::vector<std::string> lines;
    // "line N" lines are added until they pass 4900 units, so the 201-unit long line cannot fit
    // beside them and a hand-over starts.
    for (int i = 0; buffered.size() < 4900; ++i) {
        lines.push_back("line " + std::to_string(i));
        buffered += Widen(lines.back()) + u"\n";
    }
    SetBuffer(buffered);
    const std::string longLine = Repeat('z', 200) + "\n";
    channel.Write(longLine.c_str());

    const std::vector<std::string> got = HandedOver();
    ASSERT_FALSE(got.empty());
    ASSERT_LT(got.size(), lines.size());
    // What arrived is the head of the buffer, in order (how much of it
    // depends on the kernel's socket queue); the rest stays in the buffer,
    // and the new line follows it if there is room.
    EXPECT_EQ(got, std::vector<std::string>(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(got.size())));
    std::u16string rest;
    for (size_t i = got.size(); i < lines.size(); ++i) rest += Widen(lines[i]) + u"\n";
    // The 1 is the terminator that must fit after the text.
    const bool longLineFits = rest.size() + longLine.size() + 1 <= gzlog::kBufferUnits;
    EXPECT_EQ(Buffer(), longLineFits ? rest + Widen(longLine) : rest);

    // The viewer takes its lines at last: a note tells what it missed.
    SetBuffer(u"");
    channel.Write("after\n");
    // When the long line had no room it was dropped, and the note reports that one line.
    EXPECT_EQ(Buffer(), longLineFits ? u"after\n" : DroppedNote(1) + u"after\n");
}

// --- a crashed or stopped lock holder ---------------------------------------

TEST_F(LogTest, ALockHolderThatDiedDoesNotBlockTheWriter) {
    StartViewer();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child takes the lock and exits without unlocking it, leaving a lock whose holder is
    // gone.
    if (child == 0) {
        gzlog::NamedMutex lock;
        std::string error;
        // Exit status 3: the child could not take the lock.
        _exit(lock.Open(names.lock, error) && lock.Lock(1000) ? 0 : 3);  // dies holding it
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 means the child held the lock when it died.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    channel.Write("after the crash\n");
    EXPECT_EQ(Buffer(), u"after the crash\n");
    channel.Write("and again\n");
    EXPECT_EQ(Buffer(), u"after the crash\nand again\n");
}

// Kills a child process that a failed assertion left behind.
struct ChildGuard {
    pid_t pid;
    // Kills and reaps the child if pid is still positive; setting pid to -1 disarms it once the
    // child has been reaped.
    ~ChildGuard() {
        if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
    }
};

TEST_F(LogTest, AStoppedViewerHoldingTheLockCostsOneShortTimeOut) {
    StartViewer();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gzlog::NamedMutex lock;
        std::string error;
        if (!lock.Open(names.lock, error) || !lock.Lock(1000)) _exit(3);
        raise(SIGSTOP);  // a viewer stopped (Ctrl+Z) while it holds the lock
        lock.Unlock();
        _exit(0);
    }
    ChildGuard guard{child};
    int status = 0;
    // WUNTRACED makes waitpid report the stop, which happens only after the child holds the lock.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child could not take the lock";

    // Not a speed target: the bound only tells the short time-out from a
    // stall of seconds a line.
    const auto start = std::chrono::steady_clock::now();
    // Two lines in three pieces: the note later counts 2, so lines are counted, not pieces.
    channel.Write("one\n").Write("two ").Write("pieces\n");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(1));
    // Lines dropped at the lock are neither buffered nor signalled, and the event is not created.
    EXPECT_EQ(Buffer(), u"");
    EXPECT_FALSE(EventExists());

    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child is reaped, so the guard must not signal its pid again.
    guard.pid = -1;
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The lock is free again: one note, then the lines as before.
    channel.Write("back\n");
    EXPECT_EQ(Buffer(), DroppedNote(2) + u"back\n");
    EXPECT_EQ(EventCount(), 1);
    channel.Write("as usual\n");
    EXPECT_EQ(Buffer(), DroppedNote(2) + u"back\nas usual\n");
}

TEST_F(LogTest, TheDroppedNoteStartsALineOfItsOwn) {
    StartViewer();
    // "unfinished " stays in the buffer without a line feed.
    channel.Write("unfinished ");
    // A thread of this process holding the lock keeps it as busy as a
    // stopped viewer does.
    gzlog::NamedMutex holder;
    std::string error;
    ASSERT_TRUE(holder.Open(names.lock, error)) << error;
    std::promise<bool> locked;
    std::promise<void> release;
    std::thread thread([&] {
        locked.set_value(holder.Lock(1000));
        release.get_future().wait();
        holder.Unlock();
    });
    // Waits until the thread holds the lock, so "lost\n" is written while it is busy.
    const bool heldByThread = locked.get_future().get();
    channel.Write("lost\n");
    release.set_value();
    thread.join();
    // Checked only after join: an ASSERT leaving a joinable std::thread would end the process in
    // its destructor.
    ASSERT_TRUE(heldByThread);

    channel.Write("next\n");
    // A line feed goes before the note so that it does not join "unfinished ".
    EXPECT_EQ(Buffer(), u"unfinished \n" + DroppedNote(1) + u"next\n");
}

// --- threads and runtime directories ---------------------------------------

TEST_F(LogTest, WritesFromTwoThreadsKeepEveryLineWhole) {
    StartViewer();
    // 400 lines of 6 units make 2400 units, which fit in the buffer without any hand-over.
    constexpr int kLines = 200;
    const auto writer = [&](char tag) {
        for (int i = 0; i < kLines; ++i) channel.Printf("%c%04d\n", tag, i);
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    const std::u16string buffer = Buffer();
    std::vector<std::string> got;
    for (std::u16string_view piece : gzlog::SplitLines(buffer)) got.push_back(gzlog::ToUtf8(piece));
    ASSERT_EQ(got.size(), 2u * kLines);
    int nextA = 0;
    int nextB = 0;
    for (const std::string& line : got) {
        char expected[16];
        // Each line is checked against the next expected number for its own tag, so the threads
        // may interleave but neither may lose, split or reorder a line.
        std::snprintf(expected, sizeof expected, "%c%04d", line[0], line[0] == 'a' ? nextA : nextB);
        ASSERT_EQ(line, expected);
        (line[0] == 'a' ? nextA : nextB) += 1;
    }
}

TEST_F(LogTest, ChangingTheRuntimeDirectoryMovesTheChannel) {
    StartViewer();
    channel.Write("first dir\n");

    char other[] = "/tmp/gzlog-test-XXXXXX";
    ASSERT_NE(mkdtemp(other), nullptr);
    gzlog::ViewerSocket otherSocket;
    std::string error;
    // A second viewer socket and buffer in another directory; the test keeps the buffer mapping to
    // read what arrives there.
    ASSERT_EQ(otherSocket.Bind(other, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    gzlog::SharedMemory otherBuffer;
    ASSERT_TRUE(otherBuffer.Open(gzlog::MakeLogObjectNames(other).memory, gzlog::kBufferBytes, error)) << error;

    channel.SetRuntimeDir(other);
    EXPECT_EQ(channel.RuntimeDir(), other);
    channel.Write("second dir\n");

    std::vector<char16_t> units(gzlog::kBufferUnits);
    ASSERT_TRUE(otherBuffer.Read(units.data()));
    // After SetRuntimeDir the new line reaches only the second directory's buffer, and the first
    // one keeps what it had.
    EXPECT_EQ(std::u16string(units.data(), gzlog::BufferLength(units.data())), u"second dir\n");
    EXPECT_EQ(Buffer(), u"first dir\n");

    otherSocket.Close();
    otherBuffer.Close();
    // The channel is pointed back before the other directory's objects and the directory itself
    // are removed.
    channel.SetRuntimeDir(runtimeDir);
    gzlog::RemoveLogObjects(other);
    rmdir(other);
}

TEST_F(LogTest, ObjectNamesFollowTheDirectoryNotItsSpelling) {
    const std::string sub = runtimeDir + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const gzlog::LogObjectNames base = gzlog::MakeLogObjectNames(runtimeDir);
    // A trailing slash, "sub/.." and "//." all name the same directory, so they must give the same
    // three names, while "sub" gives different ones.
    for (const std::string& spelling : {runtimeDir + "/", runtimeDir + "/sub/..", runtimeDir + "//."}) {
        const gzlog::LogObjectNames same = gzlog::MakeLogObjectNames(spelling);
        EXPECT_EQ(same.memory, base.memory) << spelling;
        EXPECT_EQ(same.lock, base.lock) << spelling;
        EXPECT_EQ(same.event, base.event) << spelling;
    }
    const gzlog::LogObjectNames other = gzlog::MakeLogObjectNames(sub);
    EXPECT_NE(other.memory, base.memory);
    EXPECT_NE(other.lock, base.lock);
    EXPECT_NE(other.event, base.event);
    // Each name is a valid POSIX object name: one leading slash, no other.
    for (const std::string& name : {base.memory, base.lock, base.event}) {
        // rfind returning 0 means the only slash is the leading one.
        EXPECT_EQ(name.rfind('/'), 0u) << name;
        EXPECT_LT(name.size(), 250u);
    }
}

TEST_F(LogTest, TheHostsLogGoesToTheProcessChannelInItsRuntimeDirectory) {
    StartViewer();
    gzhost::HostOptions options;
    options.dataDir = runtimeDir;
    options.runtimeDir = runtimeDir;
    // The host is given runtimeDir, and its LogWrite calls reach the same buffer as this test's
    // channel.
    gzhost::HeadlessHost host(options);
    host.LogWrite("from the host\n");
    host.LogWrite(u"wide from the host\n");
    EXPECT_EQ(Buffer(), u"from the host\nwide from the host\n");
    // The process-wide channel is cleared so later tests do not write into this test's directory.
    gzlog::TheLogChannel().SetRuntimeDir("");
}

}  // namespace
}  // namespace gztest
