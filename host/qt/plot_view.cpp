#include "host/qt/plot_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/qt/plot_frame.h"

namespace gzhost {

using namespace plot;

namespace {

// As often as the 10 s window's steps: a repaint pass and its flush to the
// X server cost a steady window more than the line's end is worth.
constexpr uint32_t kStillRepaintMs = 2000;

}  // namespace

PlotView::PlotView(const PlotData& data, QWidget* parent) : QWidget(parent), data_(data) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(tr("T, C: the tension and compression peaks; OL: overload; marks: Z zeroed, M stored, D "
                  "transmitted.\nWheel: zoom; drag: move; double-click: follow the data again"));
}

void PlotView::SetKind(Kind kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    Follow();
    update();
}

void PlotView::SetSpan(uint32_t ms) {
    spanMs_ = ms;
    Follow();
    update();
}

void PlotView::Follow() {
    const bool was = follow_;
    follow_ = true;
    update();
    if (!was) emit FollowChanged(true);
}

void PlotView::SetManualRange(double x0, double x1) {
    if (!(x1 > x0)) return;
    x0_ = x0;
    x1_ = x1;
    const bool was = follow_;
    follow_ = false;
    update();
    if (was) emit FollowChanged(false);
}

std::pair<double, double> PlotView::XRange() const {
    if (!follow_) return {x0_, x1_};
    if (kind_ == Kind::Travel) {
        Range r;
        bool first = true;
        const auto take = [&](double v) {
            if (first) r = {v, v};
            first = false;
            r.Take(v);
        };
        if (const StandTestTrace* t = data_.LastTest()) {
            for (const TravelPoint& p : t->points) take(p.travel);
            if (t->result) take(t->result->travel);
            if (t->mode == PlotData::kTestModeDist) take(t->target);
        }
        take(0);
        const Range padded = Padded(r);
        return {padded.lo, padded.hi};
    }
    // The window moves on in steps (a fifth of it; all of the run grows by
    // round lengths): between steps only the new end of the curve is drawn.
    const double now = data_.NowMs();
    if (spanMs_ == 0) {
        const double first = data_.Empty() ? now : data_.Points().front().timeMs;
        return {first, first + 1000.0 * NiceStep(std::max(now - first, 1000.0) / 1000.0 * 1.25, 1)};
    }
    const double step = spanMs_ / 5.0;
    const double right = std::max(std::ceil(now / step), 1.0) * step;
    return {right - spanMs_, right};
}

PlotView::Frame PlotView::Layout(QSize size) const {
    // The labels' room, measured once a font: laying the text out costs
    // more than the rest of a tick's layout.
    if (!measured_ || !(measuredFont_ == font())) {
        const QFontMetrics fm(font());
        measured_ = true;
        measuredFont_ = font();
        lineHeight_ = fm.height();
        labelWidth_ = fm.horizontalAdvance(QStringLiteral("-00000.0"));
    }
    const int line = lineHeight_;
    Frame f{};
    f.area = QRect(QPoint(labelWidth_ + 6, line * 2 + 6), QPoint(size.width() - 12, size.height() - line - 4));
    const auto [x0, x1] = XRange();
    f.x0 = x0;
    f.x1 = x1;
    const int unit = data_.Unit();
    Range y;
    if (kind_ == Kind::Time) {
        f.xScale = 0.001;
        f.xOrigin = 0;
        f.clockColumns = true;
        f.columnZero = static_cast<int>(std::lround(x0 / (x1 - x0) * f.area.width()));
        const auto& pts = data_.Points();
        auto it = std::lower_bound(pts.begin(), pts.end(), static_cast<uint32_t>(std::max(0.0, x0)),
                                   [](const PlotPoint& p, uint32_t t) { return p.timeMs < t; });
        if (it != pts.begin()) --it;
        // The lowest and highest force in newtons, converted once: a unit is
        // a factor, so what it makes of them are the extremes in the unit.
        float lo = INFINITY;
        float hi = -INFINITY;
        for (; it != pts.end(); ++it) {
            if (std::isfinite(it->net)) {
                lo = std::min(lo, it->net);
                hi = std::max(hi, it->net);
            }
            if (it->timeMs > x1) break;
        }
        if (lo <= hi) {
            y.Take(InUnit(lo, unit));
            y.Take(InUnit(hi, unit));
        }
        y.Take(InUnit(data_.PeakTens(), unit));
        y.Take(InUnit(data_.PeakComp(), unit));
    } else {
        f.xScale = 1;
        f.xOrigin = 0;
        if (const StandTestTrace* t = data_.LastTest()) {
            for (const TravelPoint& p : t->points) y.Take(InUnit(p.net, unit));
            if (t->result) y.Take(InUnit(t->result->net, unit));
            if (t->mode != PlotData::kTestModeDist) y.Take(InUnit(t->target, unit));
        }
    }
    // Out to whole grid steps: a force that reaches a little further keeps
    // the scale (and the picture) until it passes a step.
    const Range padded = Padded(y);
    const double step = NiceStep(padded.hi - padded.lo, 8);
    f.y0 = std::floor(padded.lo / step) * step;
    f.y1 = std::ceil(padded.hi / step) * step;
    return f;
}

void PlotView::Paint(QPainter& p, QSize size) const {
    const Frame f = Layout(size);
    PaintBackground(p, f, size);
    PaintData(p, f, QRect(QPoint(0, 0), size));
}

QRegion PlotView::Changed() const { return Changed(Layout(size())); }

QRegion PlotView::Changed(const Frame& f) const {
    const QRect whole = rect();
    if (data_.ShapeVersion() != paintedShape_ || f.x0 != painted_.x0 || f.x1 != painted_.x1 ||
        f.y0 != painted_.y0 || f.y1 != painted_.y1 || size() != painted_.size) {
        return whole;
    }
    if (kind_ == Kind::Travel) return {};
    QRegion changed;
    // A new peak: its line where it was and where it is, and the legend.
    const int unit = data_.Unit();
    const auto row = [&](float newtons) {
        const int py = static_cast<int>(std::lround(f.Y(InUnit(newtons, unit))));
        changed += QRect(f.area.left(), py - 2, f.area.width(), 5) & f.area;
    };
    if (data_.PeakTens() != painted_.peakTens || data_.PeakComp() != painted_.peakComp) {
        row(painted_.peakTens);
        row(painted_.peakComp);
        row(data_.PeakTens());
        row(data_.PeakComp());
        changed += LegendRect();
    }
    const uint32_t now = data_.NowMs();
    if (now == paintedNowMs_) return changed;
    // A force that held still since the last painting only lengthens its
    // line: that waits for two seconds of it.
    if (data_.LastChangeMs() <= paintedNowMs_ && now - paintedNowMs_ < kStillRepaintMs) return changed;
    // The curve's new end, when any of it is in sight.
    const double from = std::max<double>(paintedNowMs_, f.x0);
    const double to = std::min<double>(now, f.x1);
    if (to < f.x0 || from > f.x1) return changed;
    changed += NewEndRect(f) & f.area;
    return changed;
}

QRect PlotView::NewEndRect(const Frame& f) const {
    // Points after the last painting change the column it ended in, the
    // line into that column from the one before (however far back: a force
    // that held still, whose line a step's strips may have left half
    // drawn) and the columns after it; a line's pixels stay inside the box
    // of its ends. So only the rows those points span change, not the
    // area's height: a dragged force moves a few rows a tick, and a band of
    // the plot's height each tick cost the window far more than its
    // instructions (a row is a cache line and a page, here and on the way
    // to the X server).
    const auto& pts = data_.Points();
    if (pts.empty()) return {};
    const int paintedColumn = f.Column(paintedNowMs_);
    auto it = std::partition_point(pts.begin(), pts.end(),
                                   [&](const PlotPoint& p) { return f.Column(p.timeMs) < paintedColumn; });
    if (it != pts.begin()) --it;
    const int unit = data_.Unit();
    const int left = f.Column(it->timeMs);
    const int right = std::max(f.Column(pts.back().timeMs), f.Column(data_.NowMs()));
    double top = INFINITY;
    double bottom = -INFINITY;
    for (; it != pts.end(); ++it) {
        const double py = std::round(f.Y(InUnit(it->net, unit)));
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    // The margins: a pixel's worth of the pen either way, and one more.
    constexpr int kMargin = 2;
    const auto rowOf = [&f](double y) {
        return static_cast<int>(std::clamp<double>(y, f.area.top() - 8, f.area.bottom() + 8));
    };
    return QRect(QPoint(left - kMargin, rowOf(top) - kMargin), QPoint(right + kMargin, rowOf(bottom) + kMargin));
}

void PlotView::NewTick() {
    if (!isVisible()) return;
    const Frame f = Layout(size());
    if (const int columns = ColumnsMoved(f); columns > 0) ScrollBy(f, columns);
    if (const QRegion r = Changed(f); !r.isEmpty()) {
        update(r);
        updatePending_ = true;
    }
}

QRect PlotView::MovingRect(const Frame& f) const {
    return QRect(f.area.left(), f.area.top(), f.area.width(), height() - f.area.top());
}

int PlotView::ColumnsMoved(const Frame& f) const {
    if (!f.clockColumns || paintedShape_ != data_.ShapeVersion() || painted_.size != size() ||
        f.y0 != painted_.y0 || f.y1 != painted_.y1 || f.x1 - f.x0 != painted_.x1 - painted_.x0 ||
        devicePixelRatioF() != 1 || background_.devicePixelRatio() != 1 || updatePending_) {
        // (A part asked for and not painted yet: what is shown is not all
        // of the painted window to move.)
        return 0;
    }
    // The background as drawn for the painted window, apart from where.
    BackgroundKey moved = KeyOf(f);
    moved.x0 = backgroundKey_.x0;
    moved.x1 = backgroundKey_.x1;
    if (!(moved == backgroundKey_) || backgroundKey_.x0 != painted_.x0 || backgroundKey_.x1 != painted_.x1) return 0;
    const int columns = f.columnZero - painted_.columnZero;
    // Forward by less than half the width; anything else is drawn afresh.
    return columns > 0 && columns < f.area.width() / 2 ? columns : 0;
}

namespace {

// Moves the pixels inside r left by columns (those of r's left edge drop
// out; the right edge's keep what was there, to be drawn over).
void ScrollImageLeft(QImage& image, QRect r, int columns) {
    r &= image.rect();
    if (r.width() <= columns) return;
    const size_t bytes = static_cast<size_t>(r.width() - columns) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memmove(line + r.left(), line + r.left() + columns, bytes);
    }
}

// Columns beside the moved area's edges drawn afresh after a step: a curve
// segment, a mark's letter or a label that crosses an edge is drawn there
// from its clipped part, which may fall on other pixels than the whole.
constexpr int kEdgeColumns = 8;

}  // namespace

void PlotView::ScrollBy(const Frame& f, int columns) {
    const QRect moving = MovingRect(f);
    const int top = moving.top();
    const int rows = height() - top;
    // The left edge with the clock's labels that reach past it (the force's
    // labels stay as they are), and the strip that comes in on the right
    // with the margin beyond.
    const int rightFrom = moving.right() + 1 - columns - kEdgeColumns;
    QRegion fresh(QRect(moving.left(), top, kEdgeColumns, f.area.height()));
    fresh += QRect(0, f.area.bottom() + 1, moving.left() + kEdgeColumns, height() - f.area.bottom() - 1);
    fresh += QRect(rightFrom, top, width() - rightFrom, rows);
    ScrollImageLeft(background_, moving, columns);
    {
        // A rectangle at a time: a clip of one rectangle is the raster
        // engine's fast way, and the labels outside it are passed over.
        QPainter b(&background_);
        for (const QRect& r : fresh) {
            b.setClipRect(r);
            PaintBackground(b, f, size());
        }
    }
    backgroundKey_ = KeyOf(f);
    scroll(-columns, 0, moving);
    // The dashed and dotted level lines: their dashes start at the left.
    const int unit = data_.Unit();
    QRegion levels;
    const float overload = data_.Overload();
    for (const float newtons : {data_.PeakTens(), data_.PeakComp(), overload, -overload}) {
        if ((newtons == overload || newtons == -overload) && !(overload > 0)) continue;
        const double v = InUnit(newtons, unit);
        if (v < f.y0 || v > f.y1) continue;
        const int py = static_cast<int>(std::lround(f.Y(v)));
        levels += QRect(f.area.left(), py - 2, f.area.width(), 5) & f.area;
    }
    update(fresh + levels);
    updatePending_ = true;
    painted_.x0 = f.x0;
    painted_.x1 = f.x1;
    painted_.columnZero = f.columnZero;
}

PlotView::BackgroundKey PlotView::KeyOf(const Frame& f) const {
    BackgroundKey k;
    k.size = size();
    k.kind = static_cast<int>(kind_);
    k.x0 = f.x0 - f.xOrigin;
    k.x1 = f.x1 - f.xOrigin;
    k.y0 = f.y0;
    k.y1 = f.y1;
    k.unit = data_.Unit();
    k.overload = data_.Overload();
    // The test's legend changes with the test.
    k.shape = kind_ == Kind::Travel ? data_.ShapeVersion() : 0;
    return k;
}

void PlotView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    PaintCached(p, event->region());
    updatePending_ = false;
    ++repaints_;
}

void PlotView::PaintCached(QPainter& p, const QRegion& region) {
    // The grid, labels, captions and level lines change seldom: drawn once
    // into an image of their own, which each repaint copies before the
    // curve and the marks.
    const Frame f = Layout(size());
    const BackgroundKey key = KeyOf(f);
    const qreal ratio = devicePixelRatioF();
    if (!(key == backgroundKey_) || background_.devicePixelRatio() != ratio) {
        // Drawn over in place while the size holds: a stand test changes
        // the legend at every step, and a new image each time (a third of a
        // megabyte beside the old one) left the heap fragmented and growing.
        const QSize pixels = size() * ratio;
        if (background_.size() != pixels) background_ = QImage(pixels, QImage::Format_RGB32);
        background_.setDevicePixelRatio(ratio);
        QPainter b(&background_);
        PaintBackground(b, f, size());
        backgroundKey_ = key;
    }
    p.setFont(font());
    const QRegion parts = (region.isEmpty() ? QRegion(rect()) : region) & rect();
    for (const QRect& part : parts) {
        paintedPixels_ += static_cast<int64_t>(part.width()) * part.height();
        p.drawImage(QRectF(part), background_, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }
    // The data once for all the parts, clipped to them: a new peak's rows,
    // the legend and the curve's end, or a step's strips, would each draw
    // the curve through them again.
    p.save();
    if (parts.rectCount() > 1) p.setClipRegion(parts, Qt::IntersectClip);
    PaintData(p, f, parts.boundingRect());
    p.restore();
    paintedShape_ = data_.ShapeVersion();
    paintedNowMs_ = data_.NowMs();
    painted_ = {f.x0, f.x1, f.y0, f.y1, data_.PeakTens(), data_.PeakComp(), size(), f.columnZero};
}

void PlotView::wheelEvent(QWheelEvent* event) {
    const Frame f = Layout(size());
    const double at = f.x0 + (event->position().x() - f.area.left()) / std::max(1, f.area.width()) * (f.x1 - f.x0);
    const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
    SetManualRange(at - (at - f.x0) * factor, at + (f.x1 - at) * factor);
    event->accept();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Frame f = Layout(size());
    dragging_ = true;
    dragX_ = static_cast<int>(event->position().x());
    dragX0_ = f.x0;
    dragX1_ = f.x1;
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const Frame f = Layout(size());
    const double perPixel = (dragX1_ - dragX0_) / std::max(1, f.area.width());
    const double shift = (static_cast<int>(event->position().x()) - dragX_) * perPixel;
    if (shift != 0) SetManualRange(dragX0_ - shift, dragX1_ - shift);
}

void PlotView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void PlotView::mouseDoubleClickEvent(QMouseEvent*) {
    dragging_ = false;
    Follow();
}

}  // namespace gzhost
