// The session recorder on a clock that reads off the grid, as the window's
// does: inputs land before the tick that read them, on the replay's grid.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "firmware/firmware.h"
#include "host/common/session_recorder.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class SessionRecorderTest : public FirmwareTest {
protected:
    // The recording's lines after its header comment.
    std::string Body() {
        std::ifstream in(dataDir + "/s.gzs");
        std::string line;
        std::string body;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] != '#') body += line + "\n";
        }
        return body;
    }
    gzhost::SessionRecorder recorder;
};

TEST_F(SessionRecorderTest, InputsLandBeforeTheTickThatReadThemOnTheReplaysGrid) {
    std::string error;
    ASSERT_TRUE(recorder.Begin(dataDir + "/s.gzs", dataDir, 4, 1, error)) << error;
    const auto centre = KeyCentre(kKeyLeft);
    // The first tick, at 1037 on this clock, powers on and holds 3010 ms.
    recorder.BeforeTick(1037, {0, 0}, false, -1258);
    recorder.AfterTick(4047);
    recorder.BeforeTick(4088, {0, 0}, false, -1258);
    recorder.AfterTick(4090);
    recorder.BeforeTick(4139, centre, true, -1258);  // the key held
    recorder.AfterTick(4141);
    recorder.CapacityChosen(2);
    recorder.PowerCycled();
    const StreamMessage m{};
    ASSERT_TRUE(recorder.Deliver(&m, sizeof m, true));
    recorder.BeforeTick(4187, centre, true, 700);     // the slider moved
    recorder.AfterTick(4188);
    recorder.BeforeTick(4240, {1, 1}, true, 700);     // off every key
    recorder.AfterTick(4241);
    ASSERT_TRUE(recorder.End(std::vector<uint32_t>(320 * 240, 0xFFFFFF), error)) << error;
    EXPECT_EQ(Body(),
              "cell 4\nmodel GZB\n"          // the host's lists at the start
              "wait 3100\npress left\n"
              "wait 50\ncell 2\npower-cycle\nstream 0 0 0x0 0x0\nslider 700\n"
              "wait 50\nrelease\n"
              "wait 50\n"
              "expect screen " + std::to_string(TakeSnapshot().screen) +
              "\nexpect settings.memory_count 0\nexpect force.current 0\ncompare s-end.png\n");
}

TEST_F(SessionRecorderTest, TheDataFilesAreCopiedBesideAndAStaleCopyRemoved) {
    WriteBytes(DataFile("Settingsdata.bin"), {1, 2, 3});
    WriteBytes(dataDir + "/s.memory", {9});  // from an earlier recording
    std::string error;
    ASSERT_TRUE(recorder.Begin(dataDir + "/s.gzs", dataDir, 5, 0, error)) << error;
    EXPECT_EQ(ReadBytes(dataDir + "/s.settings"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(std::ifstream(dataDir + "/s.memory").good());
    EXPECT_FALSE(recorder.Begin(dataDir + "/t.gzs", dataDir, 5, 0, error));  // one at a time
    ASSERT_TRUE(recorder.End(std::vector<uint32_t>(320 * 240, 0), error)) << error;
    EXPECT_TRUE(std::ifstream(dataDir + "/s-end.png").good());
    EXPECT_FALSE(recorder.Active());
}

}  // namespace
}  // namespace gztest
