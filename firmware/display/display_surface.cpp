/*
 * Keeps the record of what was drawn into the host's face picture since the last flush. Each
 * drawing stamps the row bands it covers with a new change count and joins the changed rectangles,
 * which are merged so there are never more than kMaxChangedRects of them. FlushDisplay hands the
 * rectangles to the host, shifted into face coordinates. Attaching, detaching or a host paint-over
 * stamps every band, so repeated drawings redraw.
 */
#include "firmware/display/display_surface.h"

#include <algorithm>

DisplaySurface g_display_surface;

namespace {

using platform::FaceRect;

int32_t Area(const FaceRect& r) { return r.width * r.height; }

FaceRect Union(const FaceRect& a, const FaceRect& b) {
    const int32_t x0 = std::min(a.x, b.x);
    const int32_t y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.width, b.x + b.width);
    const int32_t y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Merging two rectangles whose union wastes no more than this (a glyph
// beside the next, a line along a box) costs a repaint less than keeping
// them apart costs a slot.
constexpr int32_t kMergeWaste = 256;

}  // namespace

void AttachDisplaySurface(uint32_t* face, int32_t stride) {
    DisplaySurface& s = g_display_surface;
    // LcdFramebuffer points at the display's top left pixel: kDisplayTop rows and kDisplayLeft
    // pixels into the face.
    s.LcdFramebuffer = face == nullptr
                           ? nullptr
                           : face + static_cast<std::ptrdiff_t>(platform::kDisplayTop) * stride + platform::kDisplayLeft;
    s.stride = stride;
    // Rectangles pending from an earlier picture are dropped.
    s.changedCount = 0;
    MarkWholeDisplayChanged();
}

void MarkWholeDisplayChanged() {
    DisplaySurface& s = g_display_surface;
    ++s.changeCount;
    // Every band gets the new count, so DisplayRowsChangedSince reports true for any earlier
    // count.
    for (uint64_t& band : s.bandChanged) band = s.changeCount;
}

void DisplayPaintedOver() { MarkWholeDisplayChanged(); }

void DetachDisplaySurface(const uint32_t* face) {
    DisplaySurface& s = g_display_surface;
    if (s.LcdFramebuffer == nullptr || face == nullptr) return;
    const std::ptrdiff_t origin = static_cast<std::ptrdiff_t>(platform::kDisplayTop) * s.stride + platform::kDisplayLeft;
    // The face pointer is recovered by taking the origin offset off again. Only the attached
    // picture detaches; any other pointer leaves the surface attached.
    if (s.LcdFramebuffer - origin == face) AttachDisplaySurface(nullptr, 0);
}

void MarkDisplayChanged(int32_t x, int32_t y, int32_t width, int32_t height) {
    DisplaySurface& s = g_display_surface;
    const FaceRect drawn{x, y, width, height};
    ++s.changeCount;
    // Stamps the bands from row y to row y + height - 1. For example, y 5 and height 10 stamp
    // bands 0 and 1.
    for (int32_t band = y / kChangeBandRows; band <= (y + height - 1) / kChangeBandRows; ++band) {
        s.bandChanged[band] = s.changeCount;
    }
    // Into the rectangle that grows least; a new slot only when every
    // merge would waste much.
    int32_t best = -1;
    int32_t bestWaste = 0;
    for (int32_t i = 0; i < s.changedCount; ++i) {
        // Waste is the union's area beyond both rectangles. Two 10x10 boxes side by side at x 0
        // and x 10 waste 0, so they merge; overlapping boxes give a negative waste and are
        // preferred.
        const int32_t waste = Area(Union(s.changed[i], drawn)) - Area(s.changed[i]) - Area(drawn);
        if (best < 0 || waste < bestWaste) {
            best = i;
            bestWaste = waste;
        }
    }
    // With every slot taken, the drawing merges into the least-growing rectangle whatever the
    // waste, so changedCount never exceeds kMaxChangedRects.
    if (best >= 0 && (bestWaste <= kMergeWaste || s.changedCount == kMaxChangedRects)) {
        s.changed[best] = Union(s.changed[best], drawn);
    } else {
        s.changed[s.changedCount++] = drawn;
    }
}

void DisplayRowWriter::Finish() {
    g_display_surface.pixelWrites += static_cast<uint64_t>(rows_) * static_cast<uint64_t>(width_);
    // The changed rows become one rectangle of the full width, from the first changed row to the
    // last. pixelWrites counts every row put, whether it changed or not.
    if (lastChanged_ >= 0) MarkDisplayChanged(x_, firstChanged_, width_, lastChanged_ - firstChanged_ + 1);
    rows_ = 0;
    lastChanged_ = -1;
}

void FlushDisplay() {
    DisplaySurface& s = g_display_surface;
    if (s.changedCount == 0) return;
    FaceRect rects[kMaxChangedRects];
    // The rectangles are shifted on a copy, so the stored ones stay in display coordinates.
    for (int32_t i = 0; i < s.changedCount; ++i) {
        rects[i] = s.changed[i];
        rects[i].x += platform::kDisplayLeft;
        rects[i].y += platform::kDisplayTop;
    }
    const int32_t count = s.changedCount;
    s.changedCount = 0;
    platform::host().FaceChanged(rects, count);
}

uint64_t DisplayPixelWrites() { return g_display_surface.pixelWrites; }
