// What the Plot tab's drawing parts share (plot_view.cpp, plot_axes.cpp,
// plot_series.cpp, plot_export.cpp): the frame the data is drawn in, the
// colours, and the numbers and names as the picture writes them.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

#include "host/common/host_base.h"
#include "host/common/trace_writer.h"
#include "host/qt/plot_view.h"

class QPainter;

namespace gzhost {

struct PlotView::Frame {
    QRect area;        // where the data goes
    double x0, x1;     // ms of the clock or mm
    double y0, y1;     // force in the unit
    double xOrigin;    // subtracted from x for the labels (the clock, when following)
    double xScale;     // ms or mm to seconds or mm for the labels
    // Against the clock, columns count from the clock's zero (columnZero is
    // x0's column), so that a window moved on by whole columns puts every
    // point, line and label in the same column as before, moved: the
    // picture scrolls and only the strip that comes in is drawn.
    bool clockColumns = false;
    int columnZero = 0;
    double X(double x) const {
        return clockColumns ? area.left() - columnZero + x / (x1 - x0) * area.width()
                            : area.left() + (x - x0) / (x1 - x0) * area.width();
    }
    int Column(double x) const {
        return clockColumns ? area.left() - columnZero + static_cast<int>(std::lround(x / (x1 - x0) * area.width()))
                            : static_cast<int>(std::lround(X(x)));
    }
    // The x at a column, X's inverse.
    double At(double column) const {
        return clockColumns ? (column - area.left() + columnZero) * (x1 - x0) / std::max(1, area.width())
                            : x0 + (column - area.left()) * (x1 - x0) / std::max(1, area.width());
    }
    double Y(double y) const { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); }
};

namespace plot {

inline const QColor kCurve(0x1f, 0x5f, 0xa8);
inline const QColor kTension(0x2e, 0x8b, 0x57);
inline const QColor kCompression(0xc0, 0x6a, 0x00);
inline const QColor kOverload(0xd0, 0x20, 0x20);
inline const QColor kGrid(0xe4, 0xe4, 0xe4);
inline const QColor kAxis(0x60, 0x60, 0x60);

inline QString UnitText(int unit) { return QString::fromStdString(Utf16ToUtf8(UnitName(unit))); }

inline float InUnit(float newtons, int unit) { return ConvertFromNewtons(newtons, unit); }

inline QString Number(double v) { return QString::number(v, 'g', 5); }

// Grid steps of 1, 2 or 5 times a power of ten, about `count` of them.
double NiceStep(double span, int count);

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
Range Padded(Range r);

// The letter a mark is drawn with, and its name in the CSV.
const char* MarkLetter(PlotMarkKind k);
const char* MarkName(PlotMarkKind k);

// Draws the polyline's parts inside r (Liang-Barsky, segment by segment):
// the SVG generator ignores a painter's clip.
void DrawClipped(QPainter& p, const QPolygonF& line, const QRectF& r);

}  // namespace plot
}  // namespace gzhost
