/*
 * Checks that the first 50 ms run powers the gauge on into the main screen.
 */
#include "firmware/runtime/main_loop.h"
#include "support/test_host.h"

namespace gztest {
namespace {
class Smoke : public FirmwareTest {};
TEST_F(Smoke, FirstTickPowersOn) {
    Run(50);
    EXPECT_EQ(ScreenState, kScreenMain);
}
}  // namespace
}  // namespace gztest
