// Texts that change with the ticks (the clock, the force) without laying out
// the window again or repainting what is behind them each time.
#pragma once

#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QWidget>

class QString;

namespace gzhost {

// A line of text drawn on its own background. A new text is measured once,
// repaints this widget alone and asks the window for a new layout only when
// it needs more room than it has, keeping `slack` pixels to spare (or leaves
// much more than that over). A QLabel lays its text out again for its size,
// for its paint and for the window, and repaints its parent behind it: for
// the clock once a second, and for the force twenty times a second while it
// moves, that was most of what the window cost.
class TickingText : public QWidget {
public:
    explicit TickingText(int slack, QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    // The text's glyphs came straight from the font (no layout).
    bool PlainGlyphs() const { return !run_.isEmpty(); }
    // Qt::AlignLeft (the default) or Qt::AlignRight.
    void SetAlignment(Qt::Alignment alignment);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Measure();
    bool LayOutPlainGlyphs();

    QString text_;
    // Digits, signs and Latin unit names need no shaping: their glyphs and
    // advances come straight from the font, which costs a tenth of laying
    // the text out (twice: to measure it and to draw it). Other texts are
    // laid out as usual (run_ empty).
    QRawFont font_;
    QGlyphRun run_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int slack_;
    int textWidth_ = 0;
    int width_ = 0;
};

}  // namespace gzhost
