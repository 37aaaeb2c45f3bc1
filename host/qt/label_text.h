// Label texts that change with the ticks (the clock, the force) without
// laying out the window again each time.
#pragma once

#include <QStaticText>
#include <QWidget>

class QLabel;
class QString;

namespace gzhost {

// Sets a label's text. QLabel::setText asks the window for a new layout
// unless the label's size is fixed, which for a text that changes twenty
// times a second costs more than all the rest of the window; so the size is
// fixed to fit the text with `slack` pixels to spare, and changes (one new
// layout) only when a text does not fit or leaves much more than that over.
void SetChangingLabelText(QLabel* label, const QString& text, int slack);

// A line of text that changes once a second or more (the clock), drawn on
// its own background: a new text is laid out once, repaints this widget
// alone and lays out the window only when it needs `slack` pixels more than
// it has (or leaves much more than that over). A QLabel lays its text out
// again for its size, its paint and the window, and repaints what is behind
// it: most of what the window costs while the reading is steady.
class TickingText : public QWidget {
public:
    TickingText(int slack, QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_.text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Prepare();

    QStaticText text_;
    int slack_;
    int width_ = 0;
};

}  // namespace gzhost
