#include "host/qt/label_text.h"

#include <QEvent>
#include <QPainter>
#include <QString>

namespace gzhost {

TickingText::TickingText(int slack, QWidget* parent) : QWidget(parent), slack_(slack) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TickingText::SetText(const QString& text) {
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

void TickingText::Measure() {
    textWidth_ = fontMetrics().horizontalAdvance(text_);
    const int needed = textWidth_ + slack_;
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
    const int x = (alignment_ & Qt::AlignRight) ? width() - textWidth_ : 0;
    const int y = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPoint(x, y), text_);
}

void TickingText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Measure();
    QWidget::changeEvent(event);
}

}  // namespace gzhost
