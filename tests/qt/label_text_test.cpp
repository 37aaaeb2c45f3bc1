// Labels whose text changes with the ticks keep a fixed size, so that a new
// text does not lay out the window again, and still show every text whole.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>

#include "host/qt/label_text.h"

namespace {

bool Fixed(const QLabel& label) { return label.minimumSize() == label.maximumSize(); }

TEST(ChangingLabelText, KeepsItsSizeWhileTheTextFitsAndFollowsItOtherwise) {
    QLabel label;
    const int slack = 20;
    gzhost::SetChangingLabelText(&label, QStringLiteral("12 s"), slack);
    EXPECT_EQ(label.text(), QStringLiteral("12 s"));
    ASSERT_TRUE(Fixed(label));
    const QSize first = label.maximumSize();
    EXPECT_GE(first.width(), label.fontMetrics().horizontalAdvance(label.text()) + slack);

    gzhost::SetChangingLabelText(&label, QStringLiteral("13 s"), slack);
    EXPECT_EQ(label.text(), QStringLiteral("13 s"));
    EXPECT_EQ(label.maximumSize(), first) << "a text of about the same width keeps the size";

    const QString longer = QStringLiteral("13 s \u2013 paused \u2013 gauge busy \u2013 \u25cf recording");
    gzhost::SetChangingLabelText(&label, longer, slack);
    EXPECT_TRUE(Fixed(label));
    EXPECT_GE(label.maximumWidth(), label.fontMetrics().horizontalAdvance(longer)) << "a longer text shows whole";

    gzhost::SetChangingLabelText(&label, QStringLiteral("14 s"), slack);
    EXPECT_LT(label.maximumWidth(), label.fontMetrics().horizontalAdvance(longer)) << "and the space goes back";
    EXPECT_GE(label.maximumWidth(), label.fontMetrics().horizontalAdvance(QStringLiteral("14 s")));
}

}  // namespace
