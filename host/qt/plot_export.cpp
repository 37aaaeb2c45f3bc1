// The Plot tab's picture as a PNG or an SVG, and its points as CSV.
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgGenerator>

#include "host/qt/plot_frame.h"

namespace gzhost {

using namespace plot;

namespace plot {

// The event column's word for each mark kind; the empty string is returned only for a value
// outside the three kinds.
const char* MarkName(PlotMarkKind k) {
    switch (k) {
        case PlotMarkKind::Zeroed: return "zeroed";
        case PlotMarkKind::Stored: return "stored";
        case PlotMarkKind::Transmitted: return "transmitted";
    }
    return "";
}
}  // namespace plot

// Renders the same Paint the widget uses into an RGB32 image of the widget's present size, so a
// copy or PNG matches the picture on screen.
QImage PlotView::Picture() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    Paint(p, size());
    return image;
}

// Writes what is shown. Against time, it writes the points inside the frame's window with the
// marks between them in clock order. Against travel, it writes the last test's points, then its
// result and target rows.
QString PlotView::Csv() const {
    const int unit = data_.Unit();
    const QString unitName = UnitText(unit);
    const auto field = [](const QString& s) { return QString::fromStdString(CsvField(s.toStdString())); };
    const auto number = [unit](float newtons) { return QString::fromStdString(ShortestFloat(InUnit(newtons, unit))); };
    QString out;
    const Frame f = Layout(size());
    if (kind_ == Kind::Time) {
        out = QStringLiteral("time_ms,net_force,unit,event\n");
        // One iterator runs through the marks once, which relies on the marks being stored in
        // clock order.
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
        // Marks after the last point, up to the window's end; x1 is a double, so it is capped at
        // UINT32_MAX before the cast.
        writeMarksUpTo(static_cast<uint32_t>(std::min<double>(f.x1, UINT32_MAX)));
        return out;
    }
    out = QStringLiteral("travel_mm,force,unit,what\n");
    if (const StandTestTrace* t = data_.LastTest()) {
        const auto mm = [](float v) { return QString::fromStdString(ShortestFloat(v)); };
        for (const TravelPoint& q : t->points) out += QStringLiteral("%1,%2,%3,\n").arg(mm(q.travel), number(q.net), field(unitName));
        if (t->result) out += QStringLiteral("%1,%2,%3,result\n").arg(mm(t->result->travel), number(t->result->net), field(unitName));
        // A DIST target is a travel in mm, so it goes in the first column; the other modes'
        // targets are forces in the unit.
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
    // The name's ending chooses the format; any ending but png or svg writes CSV.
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
        // Success needs both the painter's end and a file that holds at least one byte.
        return p.end() && QFileInfo(path).size() > 0;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Csv().toUtf8()) >= 0 && file.flush();
}

}  // namespace gzhost
