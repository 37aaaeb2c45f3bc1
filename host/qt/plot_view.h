// The Plot tab's picture: the net force against the gauge's clock, or a
// stand test's force against travel, drawn with QPainter (the same drawing
// goes to the screen, a PNG and an SVG). It repaints only when a new point
// changes what it shows: a force that holds still in a window that follows
// the clock draws nothing.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <optional>

#include "host/qt/plot_data.h"

class QPainter;

namespace gzhost {

class PlotView : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Time, Travel };

    PlotView(const PlotData& data, QWidget* parent = nullptr);

    // After each tick: repaints when the new point shows.
    void NewTick();

    void SetKind(Kind kind);
    Kind GetKind() const { return kind_; }
    // The window of time that follows the clock: 10000, 60000 ms, or 0 for
    // all of the run.
    void SetSpan(uint32_t ms);
    uint32_t Span() const { return spanMs_; }
    // Back to following the data (what a double-click does).
    void Follow();
    bool Following() const { return follow_; }

    // Draws the plot as it is shown, at size, on any painter.
    void Paint(QPainter& painter, QSize size) const;
    QImage Picture() const;
    // Draws as the screen shows it: the grid, labels and level lines from
    // an image kept while they stay the same, then the curve and marks.
    void PaintCached(QPainter& painter, const QRegion& region = {});
    // What the next repaint must cover after the ticks since the last one:
    // nothing, the curve's new end, a new peak's lines and the legend, or
    // all.
    QRegion Changed() const;
    // Parts painted and their pixels since the start (tests, benchmarks).
    int64_t PaintedPixels() const { return paintedPixels_; }
    // The points shown, as CSV (header first), values in the gauge's unit.
    QString Csv() const;
    // Writes the CSV, a PNG or an SVG by path's ending; false on an error.
    bool SaveTo(const QString& path) const;

    // Repaints asked for since the start (tests, benchmarks).
    int Repaints() const { return repaints_; }
    // The grid and labels as PaintCached keeps them (tests).
    const QImage& Background() const { return background_; }

signals:
    void FollowChanged(bool following);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Frame;
    Frame Layout(QSize size) const;
    // The x range shown, in ms of the clock or mm of travel.
    std::pair<double, double> XRange() const;
    // What the picture has besides the curve and the marks, as of the
    // last drawing of it.
    struct BackgroundKey {
        QSize size;
        int kind = -1;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        int unit = 0;
        float overload = 0;
        uint64_t shape = 0;
        bool operator==(const BackgroundKey&) const = default;
    };
    BackgroundKey KeyOf(const Frame& f) const;
    QRegion Changed(const Frame& f) const;
    // What the points since the last painting change of the curve.
    QRect NewEndRect(const Frame& f) const;
    // The window of time moved on by whole columns since the last painting
    // and nothing else changed: the columns it moved by, else 0.
    int ColumnsMoved(const Frame& f) const;
    // Moves what is shown (and the background's image) left by the columns
    // and asks for what that leaves to draw: the strip that comes in, the
    // edges and the dashed level lines.
    void ScrollBy(const Frame& f, int columns);
    void PaintBackground(QPainter& p, const Frame& f, QSize size) const;
    // What a step moves: the data's area and the clock's labels below it.
    QRect MovingRect(const Frame& f) const;
    void PaintData(QPainter& p, const Frame& f, QRect part) const;
    void PaintLevels(QPainter& p, const Frame& f, QRect part) const;
    QRect LegendRect() const;
    void PaintLegend(QPainter& p) const;
    void PaintTime(QPainter& p, const Frame& f, QRect part) const;
    void PaintTravel(QPainter& p, const Frame& f) const;
    void SetManualRange(double x0, double x1);

    const PlotData& data_;
    Kind kind_ = Kind::Time;
    uint32_t spanMs_ = 10000;
    bool follow_ = true;
    double x0_ = 0;
    double x1_ = 1;
    // Dragging: where it started, in pixels and in the range then.
    bool dragging_ = false;
    int dragX_ = 0;
    double dragX0_ = 0;
    double dragX1_ = 0;
    // What the last painting showed.
    uint64_t paintedShape_ = ~0ull;
    uint32_t paintedNowMs_ = 0;
    struct Painted {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        float peakTens = 0, peakComp = 0;
        QSize size;
        int columnZero = 0;
    } painted_;
    // The font's line height and the force labels' width (Layout).
    mutable bool measured_ = false;
    mutable QFont measuredFont_;
    mutable int lineHeight_ = 0;
    mutable int labelWidth_ = 0;
    QImage background_;
    BackgroundKey backgroundKey_;
    bool updatePending_ = false;  // a part asked for since the last painting
    int repaints_ = 0;
    int64_t paintedPixels_ = 0;
};

}  // namespace gzhost
