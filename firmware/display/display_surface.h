// The face picture the display is drawn into, as the host hands it over.
//
// The host owns the picture (kFaceWidth x kFaceHeight pixels, 0xRRGGBB, row
// after row, `stride` pixels from one row to the next); the drawing
// primitives write the display's rows straight into it at (kDisplayLeft,
// kDisplayTop) and gather the rectangles they drew over. FlushDisplay hands
// those to the host in one call (platform::Host::FaceChanged), as a display
// driver's flush does, so a window repaints only what changed.
//
// The surface belongs to the host's picture, not to the gauge: a firmware
// reset leaves it attached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "firmware/firmware.h"
#include "platform/platform.h"

// The host's calls (AttachDisplaySurface, DetachDisplaySurface, FlushDisplay,
// DisplayPixelWrites) are in firmware.h; here is what the drawing primitives
// use.

// Face picture rectangles kept between flushes; more are merged into these.
inline constexpr int32_t kMaxChangedRects = 8;

inline constexpr int32_t kChangeBandRows = 8;
static_assert(platform::kDisplayHeight % kChangeBandRows == 0);

struct DisplaySurface {
    // The display's top left pixel inside the host's picture; null while no
    // picture is attached.
    uint32_t* LcdFramebuffer = nullptr;
    int32_t stride = 0;
    // Changed since the last flush, in display pixels (after the flip).
    platform::FaceRect changed[kMaxChangedRects] = {};
    int32_t changedCount = 0;
    // Pixels the primitives drew on the display, changed or not.
    uint64_t pixelWrites = 0;
    // A count of changes to the display, and for each band of
    // kChangeBandRows rows (as shown) the count when a row of it last
    // changed: a drawing repeated every tick can tell that nothing touched
    // its rows since it was last made.
    uint64_t changeCount = 1;
    uint64_t bandChanged[platform::kDisplayHeight / kChangeBandRows] = {};
};

extern DisplaySurface g_display_surface;

// Row y (0..239) of the display as shown; null without a surface.
inline uint32_t* DisplayRow(int32_t y) {
    DisplaySurface& s = g_display_surface;
    return s.LcdFramebuffer == nullptr ? nullptr : s.LcdFramebuffer + static_cast<std::ptrdiff_t>(y) * s.stride;
}
// Records a rectangle of display pixels (after the flip, inside the display)
// as changed, for the next flush.
void MarkDisplayChanged(int32_t x, int32_t y, int32_t width, int32_t height);

// Every row as changed now: a new picture, or the host painted over it.
void MarkWholeDisplayChanged();
// The change count now, and whether any of the rows y0 .. y1 - 1 (as shown)
// changed after the count was `since`.
inline uint64_t DisplayChangeCount() { return g_display_surface.changeCount; }
inline bool DisplayRowsChangedSince(int32_t y0, int32_t y1, uint64_t since) {
    const uint64_t* band = g_display_surface.bandChanged;
    const int32_t last = (y1 < platform::kDisplayHeight ? y1 : platform::kDisplayHeight) - 1;
    for (int32_t b = (y0 < 0 ? 0 : y0) / kChangeBandRows; b <= last / kChangeBandRows && last >= 0; ++b) {
        if (band[b] > since) return true;
    }
    return false;
}

// Puts one drawing (a fill, a glyph) on the display row by row, `width`
// pixels from column x (after the flip, inside the display). A row that
// already shows those pixels is left alone and not reported: the screens
// repaint some parts every tick (the load bar, the battery) although they
// rarely change, and the flush, the window's repaint and the memory traffic
// should cost nothing then. Finish() reports the rows that changed.
class DisplayRowWriter {
public:
    DisplayRowWriter(int32_t x, int32_t width) : x_(x), width_(width) {}
    // Row y (0..239) of the display gets `pixels` (width of them), through
    // memcmp and memcpy, which the C library does many pixels an instruction.
    void Put(int32_t y, const uint32_t* pixels) {
        uint32_t* out = DisplayRow(y) + x_;
        const size_t bytes = static_cast<size_t>(width_) * sizeof(uint32_t);
        ++rows_;
        if (std::memcmp(out, pixels, bytes) == 0) return;
        std::memcpy(out, pixels, bytes);
        Changed(y);
    }
    // `count` rows from row y on, going down (yStep 1) or up (-1), get the
    // rows of `pixels`, pixelStride apart (0: the same row for all). The
    // same as Put row by row, in one loop without its per-row work.
    void PutRows(int32_t y, int32_t yStep, int32_t count, const uint32_t* pixels, std::ptrdiff_t pixelStride) {
        if (count <= 0) return;
        uint32_t* out = DisplayRow(y) + x_;
        const std::ptrdiff_t outStep = yStep * static_cast<std::ptrdiff_t>(g_display_surface.stride);
        const size_t bytes = static_cast<size_t>(width_) * sizeof(uint32_t);
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t i = 0; i < count; ++i, out += outStep, pixels += pixelStride) {
            if (std::memcmp(out, pixels, bytes) == 0) continue;
            std::memcpy(out, pixels, bytes);
            if (first < 0) first = i;
            last = i;
        }
        rows_ += count;
        if (first >= 0) {
            Changed(y + first * yStep);
            Changed(y + last * yStep);
        }
    }
    // Row y was drawn by the caller, who found it `changed` or not.
    void Drawn(int32_t y, bool changed) {
        ++rows_;
        if (changed) Changed(y);
    }
    void Finish();

private:
    void Changed(int32_t y) {
        if (lastChanged_ < 0) {
            firstChanged_ = lastChanged_ = y;
        } else {
            firstChanged_ = y < firstChanged_ ? y : firstChanged_;
            lastChanged_ = y > lastChanged_ ? y : lastChanged_;
        }
    }

    int32_t x_;
    int32_t width_;
    int32_t rows_ = 0;
    int32_t firstChanged_ = 0;
    int32_t lastChanged_ = -1;
};
