// The text rules both ends share, the viewer's taking of lines, its line
// format and its socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

#include "host/log/log_names.h"
#include "host/log/log_text.h"
#include "host/log/viewer_socket.h"
#include "log/log_fixture.h"
#include "tools/gzlog/log_viewer.h"

namespace gztest {
namespace {

// Builds a string from the buffer's first BufferLength units, so a test can see what is left in
// the buffer after lines are taken. BufferLength never counts past kBufferUnits, as the next test
// shows.
std::u16string Units(const char16_t* buffer) { return std::u16string(buffer, gzlog::BufferLength(buffer)); }

// One case: the buffer before taking, the lines expected in UTF-8, and the units expected to
// remain at the buffer's start.
struct TakeCase {
    std::u16string buffer;
    std::vector<std::string> lines;
    std::u16string rest;
};

// Empty lines are dropped, so "\n\nx\n\n" gives only "x". An unfinished tail, as "tw" in
// "one\ntw", stays in the buffer, and UTF-16 text comes out as UTF-8.
TEST(LogText, TheViewerTakesCompleteLinesAndKeepsAnUnfinishedOne) {
    const TakeCase cases[] = {
        {u"", {}, u""},
        {u"one\ntwo\n", {"one", "two"}, u""},
        {u"one\ntw", {"one"}, u"tw"},
        {u"unfinished", {}, u"unfinished"},
        {u"\n\nx\n\n", {"x"}, u""},
        {u"caf\u00E9\n", {"caf\xC3\xA9"}, u""},
    };
    for (const TakeCase& c : cases) {
        // Filling with '#' makes any read past the terminator show up as stray '#' in the lines or
        // the rest.
        std::vector<char16_t> buffer(gzlog::kBufferUnits, u'#');
        std::copy(c.buffer.begin(), c.buffer.end(), buffer.begin());
        // The terminator goes right after the copied units. The buffer holds kBufferUnits, so
        // every case fits.
        buffer[c.buffer.size()] = 0;
        EXPECT_EQ(gzlog::TakeCompleteLines(buffer.data()), c.lines) << gzlog::ToUtf8(c.buffer);
        EXPECT_EQ(Units(buffer.data()), c.rest) << gzlog::ToUtf8(c.buffer);
    }
}

TEST(LogText, ABufferWithoutTerminatorIsReadToItsEndOnly) {
    // Left so by a foreign or crashed process: nobody may read past it.
    std::vector<char16_t> buffer(gzlog::kBufferUnits + 8, u'a');
    // The line feed at index 10 makes the first ten 'a' one complete line.
    buffer[10] = u'\n';
    // Eight more 'a' follow in the vector, but the length stops at kBufferUnits.
    EXPECT_EQ(gzlog::BufferLength(buffer.data()), gzlog::kBufferUnits);
    const std::vector<std::string> lines = gzlog::TakeCompleteLines(buffer.data());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(10, 'a'));
    // Ten units and the line feed are taken, so 11 are gone and kBufferUnits - 11 remain.
    EXPECT_EQ(gzlog::BufferLength(buffer.data()), gzlog::kBufferUnits - 11) << "the unfinished rest is kept";

    // Full and without any line feed: nothing could complete it, take it.
    std::vector<char16_t> full(gzlog::kBufferUnits, u'b');
    // A buffer full of units with no line feed comes out as one line of kBufferUnits characters.
    const std::vector<std::string> whole = gzlog::TakeCompleteLines(full.data());
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].size(), gzlog::kBufferUnits);
    // A terminator at index 0 shows the buffer was emptied.
    EXPECT_EQ(full[0], 0);
}

TEST(LogText, Utf8OfUtf16) {
    const struct {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"plain", "plain"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD83D)) + u"x", "\xEF\xBF\xBDx"},  // lone high surrogate
        {std::u16string(1, char16_t(0xDE00)), "\xEF\xBF\xBD"},          // lone low surrogate
    };
    // A surrogate pair becomes one four-byte sequence. A lone surrogate of either kind becomes
    // U+FFFD (EF BF BD).
    for (const auto& c : cases) EXPECT_EQ(gzlog::ToUtf8(c.text), c.utf8);
}

TEST(LogText, Utf16OfUtf8WithinSixteenBits) {
    const struct {
        std::string utf8;
        std::optional<std::u16string> text;
    } cases[] = {
        {"plain", u"plain"},
        {"", u""},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", std::nullopt},      // beyond 16 bits
        {"ab\xE2\x82", std::nullopt},            // cut short
        {"\xC3(", std::nullopt},                  // not a continuation byte
        {"\x80", std::nullopt},                   // stray continuation byte
        {"\xC0\xAF", std::nullopt},               // overlong "/"
        {"\xED\xA0\x80", std::nullopt},           // a surrogate
    };
    // FromUtf8 gives nullopt for any input that is not made of valid characters each fitting one
    // UTF-16 unit. The four-byte emoji is refused rather than split into a pair.
    for (const auto& c : cases) EXPECT_EQ(gzlog::FromUtf8(c.utf8), c.text) << c.utf8;
    // And back: the two conversions agree on every 16-bit character.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // Surrogates are skipped because ToUtf8 turns each one into U+FFFD, which could not come
        // back as the same unit.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::u16string one(1, static_cast<char16_t>(c));
        ASSERT_EQ(gzlog::FromUtf8(gzlog::ToUtf8(one)), one) << static_cast<uint32_t>(c);
    }
}

TEST(LogViewerFormat, LinesGetTheLocalTimeInMilliseconds) {
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 1970-01-02 03:04:05.067 UTC
    const long long ms = ((24LL + 3) * 3600 + 4 * 60 + 5) * 1000 + 67;
    EXPECT_EQ(gzlogview::FormatLine("force 1.0 N", ms), "03:04:05.067 force 1.0 N");
    // A trailing carriage return is dropped.
    EXPECT_EQ(gzlogview::FormatLine("crlf\r", ms), "03:04:05.067 crlf");
    // ESC and BEL each become '?', while the tab is kept.
    EXPECT_EQ(gzlogview::FormatLine("esc\x1b[2Jtab\tbell\x07", ms), "03:04:05.067 esc?[2Jtab\tbell?");
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Calling tzset again makes the restored zone apply to later tests.
    tzset();
}

// --- the viewer's socket ---------------------------------------------------

class ViewerSocketTest : public LogTest {};

TEST_F(ViewerSocketTest, BindReplacesAStaleSocketButNotALiveViewer) {
    const std::string path = gzlog::ViewerSocketPath(runtimeDir);
    {
        // A viewer that died without removing its socket.
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    std::string error;
    // Bind must replace the stale file with its own socket.
    ASSERT_EQ(viewerSocket.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    EXPECT_TRUE(gzlog::ViewerPresent(path));

    gzlog::ViewerSocket second;
    // A second Bind on the same directory meets the live viewer and must return AlreadyRunning,
    // not take its path.
    EXPECT_EQ(second.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::AlreadyRunning);
    EXPECT_NE(error.find("another viewer"), std::string::npos) << error;

    // The live viewer still receives.
    gzlog::ViewerSender sender;
    ASSERT_TRUE(sender.Send(path, "still here", 1000));
    EXPECT_EQ(viewerSocket.ReceiveQueued(), std::vector<std::string>{"still here"});

    // Close removes the socket file, so a later send finds no viewer and fails.
    viewerSocket.Close();
    EXPECT_FALSE(gzlog::ViewerPresent(path)) << "the socket must be removed when the viewer ends";
    EXPECT_FALSE(sender.Send(path, "nobody", 1000));
}

TEST_F(ViewerSocketTest, AFileThatIsNotASocketIsLeftAlone) {
    const std::string path = gzlog::ViewerSocketPath(runtimeDir);
    // A regular file sits on the socket path.
    std::ofstream(path) << "user data";
    std::string error;
    // Bind must fail and leave the file's content as it was.
    EXPECT_EQ(viewerSocket.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Failed);
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "user data");
}

TEST_F(ViewerSocketTest, ClosingDoesNotRemoveASocketThatReplacedOurs) {
    std::string error;
    ASSERT_EQ(viewerSocket.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    const std::string path = viewerSocket.Path();
    // Someone removed ours and a new viewer bound the path.
    unlink(path.c_str());
    gzlog::ViewerSocket newer;
    ASSERT_EQ(newer.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    viewerSocket.Close();
    EXPECT_TRUE(gzlog::ViewerPresent(path));
}

TEST_F(ViewerSocketTest, ATooLongRuntimeDirectoryIsAClearError) {
    std::string dir = runtimeDir;
    // The directory is deepened until its name alone reaches 120 characters. This is more than
    // sun_path holds on Linux, which is 108 bytes.
    while (dir.size() < 120) {
        dir += "/deeper";
        // Each level is created, so the failure can only come from the path's length.
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    }
    std::string error;
    EXPECT_EQ(viewerSocket.Bind(dir, error), gzlog::ViewerSocket::BindResult::Failed);
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

}  // namespace
}  // namespace gztest
