// The Plot tab's axes: the grid with its labels, the titles, the level
// lines of the peaks and the overload threshold, and the legend.
#include <QPainter>

#include "host/qt/plot_frame.h"

namespace gzhost {

using namespace plot;

namespace plot {

double NiceStep(double span, int count) {
    if (!(span > 0)) return 1;
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) return m * power;
    }
    return 10 * power;
}

Range Padded(Range r) {
    double span = r.hi - r.lo;
    if (span <= 0) span = std::max(std::fabs(r.hi), 1.0);
    return {r.lo - span * 0.08, r.hi + span * 0.08};
}
}  // namespace plot

void PlotView::PaintBackground(QPainter& p, const Frame& f, QSize size) const {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    p.setFont(font());
    if (f.area.width() < 20 || f.area.height() < 20) return;
    const QFontMetrics fm(font());
    const int unit = data_.Unit();
    // Labels outside a clip are not laid out (a step draws two strips).
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : QRect(QPoint(0, 0), size);

    // The grid and its labels.
    const double xStep = NiceStep((f.x1 - f.x0) * f.xScale, std::max(2, f.area.width() / 70)) / f.xScale;
    const double yStep = NiceStep(f.y1 - f.y0, std::max(2, f.area.height() / 40));
    p.setPen(kGrid);
    for (double x = std::ceil((f.x0 - f.xOrigin) / xStep) * xStep + f.xOrigin; x <= f.x1 + 1e-9; x += xStep) {
        const int px = f.Column(x);
        const QRect at(px - 40, f.area.bottom() + 2, 80, fm.height());
        if (!at.intersects(clip) && !QRect(px, f.area.top(), 1, f.area.height()).intersects(clip)) continue;
        p.setPen(kGrid);
        p.drawLine(px, f.area.top(), px, f.area.bottom());
        p.setPen(kAxis);
        const QString label = Number(std::round((x - f.xOrigin) * f.xScale / (xStep * f.xScale) * 1e6) / 1e6 *
                                     (xStep * f.xScale));
        if (at.intersects(clip)) p.drawText(at, Qt::AlignHCenter | Qt::AlignTop, label);
    }
    for (double y = std::ceil(f.y0 / yStep) * yStep; y <= f.y1 + 1e-9; y += yStep) {
        const int py = static_cast<int>(std::lround(f.Y(y)));
        p.setPen(kGrid);
        p.drawLine(f.area.left(), py, f.area.right(), py);
        p.setPen(kAxis);
        const QString label = Number(std::fabs(y) < yStep * 1e-6 ? 0.0 : y);
        const QRect at(0, py - fm.height() / 2, f.area.left() - 4, fm.height());
        if (at.intersects(clip)) p.drawText(at, Qt::AlignRight | Qt::AlignVCenter, label);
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
    if (QRect(4, 2, size.width() - 8, fm.height()).intersects(clip)) {
        p.drawText(QRect(4, 2, size.width() - 8, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.drawText(QRect(4, 2, size.width() - 12, fm.height()), Qt::AlignRight | Qt::AlignVCenter, xCaption);
    }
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

void PlotView::PaintLevels(QPainter& p, const Frame& f, QRect part) const {
    const int unit = data_.Unit();
    // Peaks and overload as lines across; a repaint of a narrow part draws
    // only the stretch of each line that reaches it (a dashed line through
    // the whole width costs far more than the few pixels a new point
    // needs), started on a whole number of its dash periods from the left
    // so that its dashes fall where the whole line puts them.
    constexpr int kDashPeriods = 6;  // dashes 4 + 2 pixels, dots 1 + 2
    const int from = f.area.left() + std::max(0, part.left() - f.area.left()) / kDashPeriods * kDashPeriods;
    const int to = std::min(f.area.right(), part.right() + 1);
    const auto across = [&](float newtons, const QColor& colour, Qt::PenStyle style) {
        const double v = InUnit(newtons, unit);
        if (v < f.y0 || v > f.y1) return;
        const int py = static_cast<int>(std::lround(f.Y(v)));
        if (py < part.top() || py > part.bottom() || from > to) return;
        p.setPen(QPen(colour, 1, style));
        p.drawLine(from, py, to, py);
    };
    across(data_.PeakTens(), kTension, Qt::DashLine);
    across(data_.PeakComp(), kCompression, Qt::DashLine);
    if (data_.Overload() > 0) {
        across(data_.Overload(), kOverload, Qt::DotLine);
        across(-data_.Overload(), kOverload, Qt::DotLine);
    }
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

}  // namespace gzhost
