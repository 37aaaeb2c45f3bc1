#include "host/qt/label_text.h"

#include <QLabel>
#include <QString>

namespace gzhost {

void SetChangingLabelText(QLabel* label, const QString& text, int slack) {
    if (label->text() == text) return;
    const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() + slack;
    const bool fixed = label->minimumSize() == label->maximumSize();
    const int width = label->maximumWidth();
    if (!fixed || needed > width || needed + 2 * slack < width) {
        label->setFixedSize(needed + slack, label->sizeHint().height());
    }
    label->setText(text);
}

}  // namespace gzhost
