#include "host/qt/label_text.h"

#include <QEvent>
#include <QPainter>
#include <QString>

#include <cmath>

namespace gzhost {

TickingText::TickingText(int slack, QWidget* parent) : QWidget(parent), slack_(slack) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    text_.setTextFormat(Qt::PlainText);
}

void TickingText::SetText(const QString& text) {
    if (text == text_.text()) return;
    text_.setText(text);
    Prepare();
    setAccessibleName(text);
    update();
}

void TickingText::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TickingText::Prepare() {
    text_.prepare(QTransform(), font());
    const int needed = static_cast<int>(std::ceil(text_.size().width())) + slack_;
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
    const double textWidth = std::ceil(text_.size().width());
    const double x = (alignment_ & Qt::AlignRight) ? width() - textWidth : 0.0;
    const double y = std::floor((height() - text_.size().height()) / 2);
    painter.drawStaticText(QPointF(x, y), text_);
}

void TickingText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Prepare();
    QWidget::changeEvent(event);
}

}  // namespace gzhost
