/*
 * Shows a single line of text that repaints only itself. SetText measures a new text once, from a
 * precomputed glyph run when the text is printable Latin-1 and fully covered by the font, or
 * otherwise from the font metrics. It asks for a new layout only when the width falls outside a
 * slack band. paintEvent fills its own background and then draws the glyph run, or plain text when
 * there is no run. A font change rebuilds the raw font and measures again.
 */
#include "host/qt/label_text.h"

#include <QEvent>
#include <QPainter>
#include <QString>

#include <cmath>

namespace gzhost {

TickingText::TickingText(int slack, QWidget* parent) : QWidget(parent), slack_(slack) {
    font_ = QRawFont::fromFont(font());
    // Tells Qt that paintEvent covers every pixel, so nothing behind the widget is repainted; the
    // window fill in paintEvent is therefore required.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TickingText::SetText(const QString& text) {
    // An unchanged text skips the measuring, the accessibility update and the repaint.
    if (text == text_) return;
    text_ = text;
    Measure();
    setAccessibleName(text);
    update();
}

void TickingText::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

bool TickingText::LayOutPlainGlyphs() {
    run_ = QGlyphRun();
    if (!font_.isValid()) return false;
    for (const QChar c : text_) {
        // Printable Latin-1: no joining, no marks, no right-to-left.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.unicode() > 0xff) return false;
    }
    const QList<quint32> glyphs = font_.glyphIndexesForString(text_);
    // Glyph index 0 is a font's missing glyph, and a count mismatch means the characters did not
    // map one to one, so the text falls back to normal layout.
    if (glyphs.size() != text_.size() || glyphs.contains(0u)) return false;  // a glyph from another font
    const QList<QPointF> advances = font_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    run_.setRawFont(font_);
    run_.setGlyphIndexes(glyphs);
    run_.setPositions(positions);
    textWidth_ = static_cast<int>(std::ceil(x));
    return true;
}

void TickingText::Measure() {
    if (!LayOutPlainGlyphs()) textWidth_ = fontMetrics().horizontalAdvance(text_);
    const int needed = textWidth_ + slack_;
    // This is the hysteresis. With slack 8 and a 50 px text, needed is 58 and width_ becomes 66. A
    // 55 px text (needed 63) keeps 66. A 30 px text (needed 38, and 38 + 16 < 66) shrinks width_
    // to 46.
    if (needed > width_ || needed + 2 * slack_ < width_) {
        width_ = needed + slack_;
        updateGeometry();
    }
}

QSize TickingText::sizeHint() const { return QSize(width_, fontMetrics().height()); }

void TickingText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    // Right alignment uses the measured text width, not the reserved width_, so the text's right
    // edge sits at the widget's right edge.
    const int x = (alignment_ & Qt::AlignRight) ? width() - textWidth_ : 0;
    const int y = (height() - metrics.height()) / 2 + metrics.ascent();
    if (run_.isEmpty()) {
        painter.drawText(QPoint(x, y), text_);
    } else {
        painter.drawGlyphRun(QPointF(x, y), run_);
    }
}

void TickingText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        font_ = QRawFont::fromFont(font());
        Measure();
    }
    QWidget::changeEvent(event);
}

}  // namespace gzhost
