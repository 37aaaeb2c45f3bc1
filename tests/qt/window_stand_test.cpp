// The window serves the stand link from its creation: a stand's stream
// message reaches the firmware at the next timer tick, on the window's
// thread; closing the window ends the link and removes its socket.
#include <QTest>

#include <chrono>
#include <filesystem>
#include <thread>

#include "firmware/stand/stand_state.h"
#include "host/stand/seqpacket.h"
#include "host/stand/stand_link_host.h"
#include "window_fixture.h"

namespace gztest {
namespace {

TEST_F(WindowTest, ServesTheStandsStreamFromItsCreation) {
    ASSERT_NE(host->StandLink(), nullptr);
    window->RunTimerTick();  // power-on, with its splash
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!host->StandLink()->Listening()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::string path = gzlink::LinkSocketPath(dir, gzlink::kStreamSocketName);
    StreamMessage m;
    m.kind = kStandMessageKind;
    m.force = 7.5f;
    m.status = kStatusReadyBits;
    ASSERT_TRUE(gzlink::SendOneMessage(path, &m, sizeof m, 1000));
    while (host->StandLink()->ConnectionsServed() == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host->now = 9000;
    window->RunTimerTick();
    EXPECT_EQ(g_stand.lastStreamTick, 9000u) << "taken by the window's tick";
    EXPECT_EQ(g_stand.streamSnapshot.force, 7.5f);

    window.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "the link ends with the window";
}

}  // namespace
}  // namespace gztest
