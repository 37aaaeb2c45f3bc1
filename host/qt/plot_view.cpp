#include "host/qt/plot_view.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "host/common/host_base.h"
#include "host/common/trace_writer.h"

namespace gzhost {

namespace {

constexpr uint32_t kStillRepaintMs = 500;
const QColor kCurve(0x1f, 0x5f, 0xa8);
const QColor kTension(0x2e, 0x8b, 0x57);
const QColor kCompression(0xc0, 0x6a, 0x00);
const QColor kOverload(0xd0, 0x20, 0x20);
const QColor kGrid(0xe4, 0xe4, 0xe4);
const QColor kAxis(0x60, 0x60, 0x60);

QString UnitText(int unit) { return QString::fromStdString(Utf16ToUtf8(UnitName(unit))); }

float InUnit(float newtons, int unit) { return ConvertFromNewtons(newtons, unit); }

QString Number(double v) { return QString::number(v, 'g', 5); }

// Grid steps of 1, 2 or 5 times a power of ten, about `count` of them.
double NiceStep(double span, int count) {
    if (!(span > 0)) return 1;
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) return m * power;
    }
    return 10 * power;
}

struct Range {
    double lo = 0;
    double hi = 0;
    void Take(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// Room around the data, and never an empty range.
Range Padded(Range r) {
    double span = r.hi - r.lo;
    if (span <= 0) span = std::max(std::fabs(r.hi), 1.0);
    return {r.lo - span * 0.08, r.hi + span * 0.08};
}

const char* MarkLetter(PlotMarkKind k) {
    switch (k) {
        case PlotMarkKind::Zeroed: return "Z";
        case PlotMarkKind::Stored: return "M";
        case PlotMarkKind::Transmitted: return "D";
    }
    return "?";
}

const char* MarkName(PlotMarkKind k) {
    switch (k) {
        case PlotMarkKind::Zeroed: return "zeroed";
        case PlotMarkKind::Stored: return "stored";
        case PlotMarkKind::Transmitted: return "transmitted";
    }
    return "";
}

// Draws the polyline's parts inside r (Liang-Barsky, segment by segment):
// the SVG generator ignores a painter's clip.
void DrawClipped(QPainter& p, const QPolygonF& line, const QRectF& r) {
    QPolygonF part;
    const auto finish = [&] {
        if (part.size() >= 2) p.drawPolyline(part);
        part.clear();
    };
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        double t0 = 0;
        double t1 = 1;
        const double ps[] = {-dx, dx, -dy, dy};
        const double qs[] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k) {
            if (ps[k] == 0) {
                inside = qs[k] >= 0;
            } else {
                const double t = qs[k] / ps[k];
                if (ps[k] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
                inside = t0 <= t1;
            }
        }
        if (!inside) {
            finish();
            continue;
        }
        const QPointF from(a.x() + t0 * dx, a.y() + t0 * dy);
        const QPointF to(a.x() + t1 * dx, a.y() + t1 * dy);
        if (part.isEmpty() || part.back() != from) {
            finish();
            part << from;
        }
        part << to;
        if (t1 < 1) finish();
    }
    finish();
}

}  // namespace

struct PlotView::Frame {
    QRect area;        // where the data goes
    double x0, x1;     // ms of the clock or mm
    double y0, y1;     // force in the unit
    double xOrigin;    // subtracted from x for the labels (the clock, when following)
    double xScale;     // ms or mm to seconds or mm for the labels
    double X(double x) const { return area.left() + (x - x0) / (x1 - x0) * area.width(); }
    double Y(double y) const { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); }
};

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
    const QFontMetrics fm(font());
    const int line = fm.height();
    Frame f{};
    f.area = QRect(QPoint(fm.horizontalAdvance(QStringLiteral("-00000.0")) + 6, line * 2 + 6),
                   QPoint(size.width() - 12, size.height() - line - 4));
    const auto [x0, x1] = XRange();
    f.x0 = x0;
    f.x1 = x1;
    const int unit = data_.Unit();
    Range y;
    if (kind_ == Kind::Time) {
        f.xScale = 0.001;
        f.xOrigin = 0;
        const auto& pts = data_.Points();
        auto it = std::lower_bound(pts.begin(), pts.end(), static_cast<uint32_t>(std::max(0.0, x0)),
                                   [](const PlotPoint& p, uint32_t t) { return p.timeMs < t; });
        if (it != pts.begin()) --it;
        for (; it != pts.end(); ++it) {
            y.Take(InUnit(it->net, unit));
            if (it->timeMs > x1) break;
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

QRect PlotView::LegendRect() const {
    const QFontMetrics fm(font());
    return QRect(0, 2 + fm.height(), width(), fm.height());
}

void PlotView::PaintLegend(QPainter& p) const {
    // The peaks change with the force: drawn over the background, so that
    // a new peak repaints its line and this line only.
    const QFontMetrics fm(font());
    const int unit = data_.Unit();
    int x = 4;
    const int y2 = LegendRect().top();
    const auto legend = [&](const QColor& colour, const QString& text) {
        p.setPen(QPen(colour, 2));
        p.drawLine(x, y2 + fm.height() / 2, x + 12, y2 + fm.height() / 2);
        p.setPen(kAxis);
        p.drawText(QPoint(x + 15, y2 + fm.ascent()), text);
        x += 15 + fm.horizontalAdvance(text) + 10;
    };
    legend(kTension, tr("T %1").arg(Number(InUnit(data_.PeakTens(), unit))));
    legend(kCompression, tr("C %1").arg(Number(InUnit(data_.PeakComp(), unit))));
    if (data_.Overload() > 0) legend(kOverload, tr("OL \u00b1%1").arg(Number(InUnit(data_.Overload(), unit))));
}

void PlotView::PaintData(QPainter& p, const Frame& f, QRect part) const {
    if (f.area.width() < 20 || f.area.height() < 20) return;
    if (kind_ == Kind::Time && part.intersects(LegendRect())) {
        p.save();
        p.setClipRect(part);
        PaintLegend(p);
        p.restore();
    }
    p.save();
    p.setClipRect(f.area & part);
    if (kind_ == Kind::Time) {
        PaintTime(p, f, part);
    } else {
        PaintTravel(p, f);
    }
    p.restore();
}

void PlotView::PaintBackground(QPainter& p, const Frame& f, QSize size) const {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    p.setFont(font());
    if (f.area.width() < 20 || f.area.height() < 20) return;
    const QFontMetrics fm(font());
    const int unit = data_.Unit();

    // The grid and its labels.
    const double xStep = NiceStep((f.x1 - f.x0) * f.xScale, std::max(2, f.area.width() / 70)) / f.xScale;
    const double yStep = NiceStep(f.y1 - f.y0, std::max(2, f.area.height() / 40));
    p.setPen(kGrid);
    for (double x = std::ceil((f.x0 - f.xOrigin) / xStep) * xStep + f.xOrigin; x <= f.x1 + 1e-9; x += xStep) {
        const int px = static_cast<int>(std::lround(f.X(x)));
        p.setPen(kGrid);
        p.drawLine(px, f.area.top(), px, f.area.bottom());
        p.setPen(kAxis);
        const QString label = Number(std::round((x - f.xOrigin) * f.xScale / (xStep * f.xScale) * 1e6) / 1e6 *
                                     (xStep * f.xScale));
        p.drawText(QRect(px - 40, f.area.bottom() + 2, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    for (double y = std::ceil(f.y0 / yStep) * yStep; y <= f.y1 + 1e-9; y += yStep) {
        const int py = static_cast<int>(std::lround(f.Y(y)));
        p.setPen(kGrid);
        p.drawLine(f.area.left(), py, f.area.right(), py);
        p.setPen(kAxis);
        const QString label = Number(std::fabs(y) < yStep * 1e-6 ? 0.0 : y);
        p.drawText(QRect(0, py - fm.height() / 2, f.area.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   label);
    }
    p.setPen(kAxis);
    p.drawRect(f.area.adjusted(0, 0, -1, -1));
    // Zero.
    if (f.y0 < 0 && f.y1 > 0) {
        p.setPen(QPen(Qt::black, 1));
        const int py = static_cast<int>(std::lround(f.Y(0)));
        p.drawLine(f.area.left(), py, f.area.right(), py);
    }

    // The captions: what is drawn, in which unit, against what.
    p.setPen(kAxis);
    QString xCaption;
    if (kind_ == Kind::Travel) {
        xCaption = tr("x: travel (mm)");
    } else {
        xCaption = tr("x: clock (s)");
    }
    const QString title = kind_ == Kind::Time ? tr("net force (%1)").arg(UnitText(unit))
                                              : tr("force (%1)").arg(UnitText(unit));
    p.drawText(QRect(4, 2, size.width() - 8, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawText(QRect(4, 2, size.width() - 12, fm.height()), Qt::AlignRight | Qt::AlignVCenter, xCaption);
    // The legend's second line.
    int x = 4;
    const int y2 = 2 + fm.height();
    if (kind_ == Kind::Time) {
        // With the peaks, drawn over the background (PaintData).
    } else if (const StandTestTrace* t = data_.LastTest()) {
        const QString what = t->mode == PlotData::kTestModeLoad   ? tr("LOAD test")
                             : t->mode == PlotData::kTestModeDist ? tr("DIST test")
                                                                  : tr("BREAK test");
        p.drawText(QPoint(x, y2 + fm.ascent()), t->running ? tr("%1 running").arg(what)
                                                           : t->result ? tr("%1: result %2 at %3 mm")
                                                                             .arg(what, Number(InUnit(t->result->net, unit)),
                                                                                  Number(t->result->travel))
                                                                       : tr("%1 stopped").arg(what));
    } else {
        p.drawText(QPoint(x, y2 + fm.ascent()), tr("no stand test yet"));
    }
}

void PlotView::PaintLevels(QPainter& p, const Frame& f) const {
    const int unit = data_.Unit();
    // Peaks and overload as lines across.
    const auto across = [&](float newtons, const QColor& colour, Qt::PenStyle style) {
        const double v = InUnit(newtons, unit);
        if (v < f.y0 || v > f.y1) return;
        p.setPen(QPen(colour, 1, style));
        const int py = static_cast<int>(std::lround(f.Y(v)));
        p.drawLine(f.area.left(), py, f.area.right(), py);
    };
    across(data_.PeakTens(), kTension, Qt::DashLine);
    across(data_.PeakComp(), kCompression, Qt::DashLine);
    if (data_.Overload() > 0) {
        across(data_.Overload(), kOverload, Qt::DotLine);
        across(-data_.Overload(), kOverload, Qt::DotLine);
    }
}

void PlotView::PaintTime(QPainter& p, const Frame& f, QRect part) const {
    const int unit = data_.Unit();
    const auto& pts = data_.Points();
    PaintLevels(p, f);
    // The clock times the part covers (a repaint of the curve's new end
    // goes through only its own points).
    const auto timeAt = [&f](int x) { return f.x0 + (x - f.area.left()) * (f.x1 - f.x0) / std::max(1, f.area.width()); };
    const double t0 = std::max(f.x0, timeAt(part.left() - 1));
    const double t1 = std::min(f.x1, timeAt(part.right() + 2));
    const double msPerPixel = (f.x1 - f.x0) / std::max(1, f.area.width());
    // The marks, a line with its letter at the top.
    const QFontMetrics fm(font());
    for (const PlotMark& m : data_.Marks()) {
        // Its letter reaches 10 pixels to either side.
        if (m.timeMs < f.x0 || m.timeMs > f.x1 || m.timeMs < t0 - 12 * msPerPixel || m.timeMs > t1 + 12 * msPerPixel) {
            continue;
        }
        const int px = static_cast<int>(std::lround(f.X(m.timeMs)));
        p.setPen(QPen(kAxis, 1, Qt::DotLine));
        p.drawLine(px, f.area.top() + fm.height(), px, f.area.bottom());
        p.setPen(kAxis);
        p.drawText(QRect(px - 10, f.area.top() + 1, 20, fm.height()), Qt::AlignCenter, MarkLetter(m.kind));
    }
    // The curve: at most the lowest and highest point of each pixel column,
    // however many points fall in it.
    auto it = std::lower_bound(pts.begin(), pts.end(), static_cast<uint32_t>(std::max(0.0, t0)),
                               [](const PlotPoint& q, uint32_t t) { return q.timeMs < t; });
    if (it != pts.begin()) --it;
    QPolygonF line;
    int column = INT32_MIN;
    double lo = 0;
    double hi = 0;
    double last = 0;
    const auto flush = [&] {
        if (column == INT32_MIN) return;
        if (lo != hi) {
            line << QPointF(column, lo) << QPointF(column, hi);
        }
        line << QPointF(column, last);
    };
    for (; it != pts.end(); ++it) {
        const int px = static_cast<int>(std::lround(f.X(it->timeMs)));
        const double py = std::round(f.Y(InUnit(it->net, unit)));
        if (px != column) {
            flush();
            column = px;
            lo = hi = py;
        }
        lo = std::min(lo, py);
        hi = std::max(hi, py);
        last = py;
        if (it->timeMs > t1) break;
    }
    flush();
    p.setPen(QPen(kCurve, 1));
    DrawClipped(p, line, f.area);
}

void PlotView::PaintTravel(QPainter& p, const Frame& f) const {
    const StandTestTrace* t = data_.LastTest();
    if (t == nullptr) return;
    const int unit = data_.Unit();
    p.setPen(QPen(kOverload, 1, Qt::DashLine));
    if (t->mode == PlotData::kTestModeDist) {
        const int px = static_cast<int>(std::lround(f.X(t->target)));
        p.drawLine(px, f.area.top(), px, f.area.bottom());
    } else {
        const int py = static_cast<int>(std::lround(f.Y(InUnit(t->target, unit))));
        p.drawLine(f.area.left(), py, f.area.right(), py);
    }
    QPolygonF line;
    for (const TravelPoint& q : t->points) line << QPointF(f.X(q.travel), f.Y(InUnit(q.net, unit)));
    p.setPen(QPen(kCurve, 1));
    DrawClipped(p, line, f.area);
    if (t->result && f.area.contains(QPointF(f.X(t->result->travel), f.Y(InUnit(t->result->net, unit))).toPoint())) {
        const QPointF at(f.X(t->result->travel), f.Y(InUnit(t->result->net, unit)));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(kOverload);
        p.drawEllipse(at, 5, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
    }
}

QRegion PlotView::Changed() const {
    const QRect whole = rect();
    const Frame f = Layout(size());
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
    // line: that waits for half a second of it.
    if (data_.LastChangeMs() <= paintedNowMs_ && now - paintedNowMs_ < kStillRepaintMs) return changed;
    // The curve's new end: from the column of the last point drawn to the
    // clock's, when any of it is in sight.
    const double from = std::max<double>(paintedNowMs_, f.x0);
    const double to = std::min<double>(now, f.x1);
    if (to < f.x0 || from > f.x1) return changed;
    const int left = static_cast<int>(std::floor(f.X(from))) - 2;
    const int right = static_cast<int>(std::ceil(f.X(to))) + 2;
    changed += QRect(left, f.area.top(), right - left + 1, f.area.height()) & f.area;
    return changed;
}

void PlotView::NewTick() {
    if (!isVisible()) return;
    if (const QRegion r = Changed(); !r.isEmpty()) update(r);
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
        background_ = QImage(size() * ratio, QImage::Format_RGB32);
        background_.setDevicePixelRatio(ratio);
        QPainter b(&background_);
        PaintBackground(b, f, size());
        backgroundKey_ = key;
    }
    p.setFont(font());
    for (QRect part : region.isEmpty() ? QRegion(rect()) : region) {
        part &= rect();
        p.drawImage(QRectF(part), background_, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        PaintData(p, f, part);
    }
    paintedShape_ = data_.ShapeVersion();
    paintedNowMs_ = data_.NowMs();
    painted_ = {f.x0, f.x1, f.y0, f.y1, data_.PeakTens(), data_.PeakComp(), size()};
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

QImage PlotView::Picture() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    Paint(p, size());
    return image;
}

QString PlotView::Csv() const {
    const int unit = data_.Unit();
    const QString unitName = UnitText(unit);
    const auto field = [](const QString& s) { return QString::fromStdString(CsvField(s.toStdString())); };
    const auto number = [unit](float newtons) { return QString::fromStdString(ShortestFloat(InUnit(newtons, unit))); };
    QString out;
    const Frame f = Layout(size());
    if (kind_ == Kind::Time) {
        out = QStringLiteral("time_ms,net_force,unit,event\n");
        auto marks = data_.Marks().begin();
        const auto writeMarksUpTo = [&](uint32_t t) {
            for (; marks != data_.Marks().end() && marks->timeMs <= t; ++marks) {
                if (marks->timeMs >= f.x0) out += QStringLiteral("%1,,,%2\n").arg(marks->timeMs).arg(MarkName(marks->kind));
            }
        };
        const auto& pts = data_.Points();
        for (size_t i = 0; i < pts.size(); ++i) {
            const PlotPoint& q = pts[i];
            // The point before the window too: the line drawn from it.
            const bool before = q.timeMs < f.x0 && !(i + 1 < pts.size() && pts[i + 1].timeMs < f.x0);
            if ((q.timeMs < f.x0 && !before) || q.timeMs > f.x1) continue;
            writeMarksUpTo(q.timeMs);
            out += QStringLiteral("%1,%2,%3,\n").arg(q.timeMs).arg(number(q.net), field(unitName));
        }
        writeMarksUpTo(static_cast<uint32_t>(std::min<double>(f.x1, UINT32_MAX)));
        return out;
    }
    out = QStringLiteral("travel_mm,force,unit,what\n");
    if (const StandTestTrace* t = data_.LastTest()) {
        const auto mm = [](float v) { return QString::fromStdString(ShortestFloat(v)); };
        for (const TravelPoint& q : t->points) out += QStringLiteral("%1,%2,%3,\n").arg(mm(q.travel), number(q.net), field(unitName));
        if (t->result) out += QStringLiteral("%1,%2,%3,result\n").arg(mm(t->result->travel), number(t->result->net), field(unitName));
        if (t->mode == PlotData::kTestModeDist) {
            out += QStringLiteral("%1,,,target\n").arg(mm(t->target));
        } else {
            out += QStringLiteral(",%1,%2,target\n").arg(number(t->target), field(unitName));
        }
    }
    return out;
}

bool PlotView::SaveTo(const QString& path) const {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return Picture().save(path, "PNG");
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size());
        svg.setViewBox(QRect(QPoint(0, 0), size()));
        svg.setTitle(tr("gzsim plot"));
        QPainter p;
        if (!p.begin(&svg)) return false;
        Paint(p, size());
        return p.end() && QFileInfo(path).size() > 0;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Csv().toUtf8()) >= 0 && file.flush();
}

}  // namespace gzhost
