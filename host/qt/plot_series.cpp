// The Plot tab's data: the force against the clock with its marks, or a
// stand test's force against travel with its target and result.
#include <QPainter>

#include "host/qt/plot_frame.h"

namespace gzhost {

using namespace plot;

namespace plot {

const char* MarkLetter(PlotMarkKind k) {
    switch (k) {
        case PlotMarkKind::Zeroed: return "Z";
        case PlotMarkKind::Stored: return "M";
        case PlotMarkKind::Transmitted: return "D";
    }
    return "?";
}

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
}  // namespace plot

void PlotView::PaintData(QPainter& p, const Frame& f, QRect part) const {
    if (f.area.width() < 20 || f.area.height() < 20) return;
    if (kind_ == Kind::Time && part.intersects(LegendRect())) {
        p.save();
        p.setClipRect(part, Qt::IntersectClip);
        PaintLegend(p);
        p.restore();
    }
    p.save();
    p.setClipRect(f.area & part, Qt::IntersectClip);
    if (kind_ == Kind::Time) {
        PaintTime(p, f, part);
    } else {
        PaintTravel(p, f);
    }
    p.restore();
}

void PlotView::PaintTime(QPainter& p, const Frame& f, QRect part) const {
    const int unit = data_.Unit();
    const auto& pts = data_.Points();
    PaintLevels(p, f, part);
    // The clock times the part covers (a repaint of the curve's new end
    // goes through only its own points).
    const auto timeAt = [&f](int x) { return f.At(x); };
    const double t0 = std::max(f.x0, timeAt(part.left() - 1));
    const double t1 = std::min(f.x1, timeAt(part.right() + 2));
    const double msPerPixel = (f.x1 - f.x0) / std::max(1, f.area.width());
    // The marks, a line with its letter at the top.
    const QFontMetrics fm(font());
    // Its letter reaches 10 pixels to either side. (The marks come in the
    // clock's order: a run may have thousands, a part shows a few.)
    const auto& marks = data_.Marks();
    const double firstMs = std::max(f.x0, t0 - 12 * msPerPixel);
    for (auto m = std::lower_bound(marks.begin(), marks.end(), firstMs,
                                   [](const PlotMark& q, double t) { return q.timeMs < t; });
         m != marks.end() && m->timeMs <= f.x1 && m->timeMs <= t1 + 12 * msPerPixel; ++m) {
        const int px = f.Column(m->timeMs);
        p.setPen(QPen(kAxis, 1, Qt::DotLine));
        p.drawLine(px, f.area.top() + fm.height(), px, f.area.bottom());
        p.setPen(kAxis);
        p.drawText(QRect(px - 10, f.area.top() + 1, 20, fm.height()), Qt::AlignCenter, MarkLetter(m->kind));
    }
    // The curve: at most the first, lowest, highest and last point of each
    // pixel column, however many points fall in it. The line comes into a
    // column at its first point: from a force that held still over many
    // columns, into its lowest it would draw a ramp where the force jumped.
    auto it = std::lower_bound(pts.begin(), pts.end(), static_cast<uint32_t>(std::max(0.0, t0)),
                               [](const PlotPoint& q, uint32_t t) { return q.timeMs < t; });
    if (it != pts.begin()) --it;
    QPolygonF line;
    int column = INT32_MIN;
    double first = 0;
    double lo = 0;
    double hi = 0;
    double last = 0;
    const auto flush = [&] {
        if (column == INT32_MIN) return;
        if (lo != hi) {
            if (first != lo) line << QPointF(column, first);
            line << QPointF(column, lo) << QPointF(column, hi);
        }
        line << QPointF(column, last);
    };
    for (; it != pts.end(); ++it) {
        const int px = f.Column(it->timeMs);
        const double py = std::round(f.Y(InUnit(it->net, unit)));
        if (px != column) {
            flush();
            column = px;
            first = lo = hi = py;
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

}  // namespace gzhost
