#include <cstdint>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/display/display_surface.h"
#include "firmware/display/lcd.h"
#include "platform/platform.h"
#include "support/test_host.h"

namespace gztest {
namespace {

using platform::FaceRect;
using platform::kDisplayLeft;
using platform::kDisplayTop;

bool Inside(const FaceRect& r, int32_t x, int32_t y) {
    return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
}

class DisplaySurfaceTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        LcdClear(kWhite);
        FlushDisplay();
        host->faceChanges.clear();
    }

    // Flushes and checks that the one report covers every face pixel that
    // changed since `before` and lies within the display; returns it.
    std::vector<FaceRect> FlushAndCheck(const std::vector<uint32_t>& before) {
        FlushDisplay();
        EXPECT_EQ(host->faceChanges.size(), 1u);
        if (host->faceChanges.size() != 1) return {};
        const std::vector<FaceRect> rects = host->faceChanges.back();
        EXPECT_LE(rects.size(), static_cast<size_t>(kMaxChangedRects));
        for (const FaceRect& r : rects) {
            EXPECT_GE(r.x, kDisplayLeft);
            EXPECT_GE(r.y, kDisplayTop);
            EXPECT_LE(r.x + r.width, kDisplayLeft + kLcdWidth);
            EXPECT_LE(r.y + r.height, kDisplayTop + kLcdHeight);
        }
        const std::vector<uint32_t>& face = host->Face();
        for (int32_t y = 0; y < platform::kFaceHeight; ++y) {
            for (int32_t x = 0; x < platform::kFaceWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * platform::kFaceWidth + x;
                if (face[i] == before[i]) continue;
                bool covered = false;
                for (const FaceRect& r : rects) covered = covered || Inside(r, x, y);
                EXPECT_TRUE(covered) << "changed pixel " << x << "," << y << " not reported";
                if (!covered) return rects;
            }
        }
        FlushDisplay();
        EXPECT_EQ(host->faceChanges.size(), 1u) << "a second flush has nothing to report";
        host->faceChanges.clear();
        return rects;
    }
};

TEST_F(DisplaySurfaceTest, NothingDrawnNothingReported) {
    FlushDisplay();
    EXPECT_TRUE(host->faceChanges.empty());
}

TEST_F(DisplaySurfaceTest, DrawingIsReportedOnceInFaceCoordinates) {
    for (uint8_t flip = 0; flip <= 1; ++flip) {
        SCOPED_TRACE(flip ? "flipped" : "upright");
        g_display.g_lcd_flip = flip;
        const std::vector<uint32_t> before = host->Face();
        LcdFillRect(10, 20, 30, 40, kRed);
        const auto rects = FlushAndCheck(before);
        ASSERT_EQ(rects.size(), 1u);
        const int32_t x = flip ? kLcdWidth - 40 : 10;
        const int32_t y = flip ? kLcdHeight - 60 : 20;
        EXPECT_EQ(rects[0].x, kDisplayLeft + x);
        EXPECT_EQ(rects[0].y, kDisplayTop + y);
        EXPECT_EQ(rects[0].width, 30);
        EXPECT_EQ(rects[0].height, 40);
    }
}

TEST_F(DisplaySurfaceTest, NeighboursMergeAndDistantAreasStayApart) {
    std::vector<uint32_t> before = host->Face();
    // A row of cells side by side, as the characters of a text lie.
    for (int32_t i = 0; i < 12; ++i) LcdFillRect(20 + 9 * i, 50, 9, 16, kBlack);
    auto rects = FlushAndCheck(before);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].width, 12 * 9);
    EXPECT_EQ(rects[0].height, 16);

    // Opposite corners are not one display-sized area.
    before = host->Face();
    LcdFillRect(0, 0, 10, 10, kRed);
    LcdFillRect(310, 230, 10, 10, kRed);
    rects = FlushAndCheck(before);
    EXPECT_EQ(rects.size(), 2u);
}

TEST_F(DisplaySurfaceTest, ManyScatteredDrawingsFitTheRectanglesKept) {
    const std::vector<uint32_t> before = host->Face();
    for (int32_t i = 0; i < 40; ++i) {
        LcdPutPixel((i * 73) % kLcdWidth, (i * 151) % kLcdHeight, 0x123456);
        LcdHLine((i * 37) % 300, (i * 11) % kLcdHeight, 20, kBlue);
        LcdVLine((i * 53) % kLcdWidth, (i * 29) % 200, 40, kGreen);
    }
    LcdTriangle(150, 100, 31, 90);
    FlushAndCheck(before);
}

// A fill over pixels that already show it (a periodic refill) changes
// nothing and is not reported; of a drawing that changes some rows, only
// the rows that changed are, upright and flipped.
TEST_F(DisplaySurfaceTest, DrawingWhatIsThereAlreadyIsNotReported) {
    for (uint8_t flip = 0; flip <= 1; ++flip) {
        SCOPED_TRACE(flip ? "flipped" : "upright");
        g_display.g_lcd_flip = flip;
        LcdFillRect(10, 20, 30, 40, kGreen);
        FlushDisplay();
        host->faceChanges.clear();

        const uint64_t writes = host->PixelWrites();
        LcdFillRect(10, 20, 30, 40, kGreen);
        LcdFillRect(15, 25, 5, 5, kGreen);
        LcdHLine(10, 20, 30, kGreen);
        EXPECT_GT(host->PixelWrites(), writes) << "the primitives still drew";
        FlushDisplay();
        EXPECT_TRUE(host->faceChanges.empty());

        // Rows 30 and 31 of the block change colour; the rows around them do not.
        const std::vector<uint32_t> before = host->Face();
        LcdFillRect(10, 30, 30, 2, kRed);
        LcdFillRect(10, 20, 30, 40, kGreen);
        LcdFillRect(10, 30, 30, 2, kRed);
        const auto rects = FlushAndCheck(before);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].x, kDisplayLeft + (flip ? kLcdWidth - 40 : 10));
        EXPECT_EQ(rects[0].y, kDisplayTop + (flip ? kLcdHeight - 32 : 30));
        EXPECT_EQ(rects[0].width, 30);
        EXPECT_EQ(rects[0].height, 2);
    }
}

TEST_F(DisplaySurfaceTest, PixelWritesCountWhatReachesTheDisplay) {
    const uint64_t before = host->PixelWrites();
    LcdFillRect(300, 0, 40, 10, kBlack);  // 20 columns are off the display
    LcdHLine(-5, 5, 10, kBlack);          // 5 pixels are
    LcdPutPixel(-1, 0, 0);                // off the display
    EXPECT_EQ(host->PixelWrites() - before, 20u * 10 + 5);
}

TEST_F(DisplaySurfaceTest, WithoutAPictureNothingIsDrawnAndTheDisplayReadsBlack) {
    gzhost::HostOptions options;
    options.dataDir = dataDir;
    {
        // The newest host's picture is the one drawn on.
        TestHost other(options);
        platform::SetHost(&other);
        LcdFillRect(0, 0, 10, 10, kRed);
        EXPECT_EQ(other.GetFacePixel(kDisplayLeft + 5, kDisplayTop + 5), 0xFF0000u);
        EXPECT_EQ(host->GetFacePixel(kDisplayLeft + 5, kDisplayTop + 5), 0xFFFFFFu);
        // Forgetting a picture that is not the one drawn on changes nothing.
        DetachDisplaySurface(host->Face().data());
        EXPECT_EQ(LcdGetPixel(5, 5), 0xFF0000u);
    }
    platform::SetHost(host.get());
    // That host went away with its picture: drawing must not reach it.
    const uint64_t writes = host->PixelWrites();
    LcdClear(kBlack);
    LcdPutPixel(5, 5, 0x123456);
    EXPECT_EQ(host->PixelWrites(), writes);
    EXPECT_EQ(LcdGetPixel(5, 5), 0u);
    FlushDisplay();
    EXPECT_TRUE(host->faceChanges.empty());
}

}  // namespace
}  // namespace gztest
