// Texts that change with the ticks keep their size while the text fits, show
// every text whole, and draw it on their own background at the side asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTest>

#include "host/qt/label_text.h"

namespace {

// Both wide texts below are checked against the font's own advance, so the assertions hold
// whatever font the platform supplies.
TEST(TickingText, KeepsItsSizeWhileTheTextFitsAndFollowsItOtherwise) {
    // The constructor's argument is room beyond the text: with a slack of 20 and a text 30 px
    // wide, the first hint is at least 50 px.
    const int slack = 20;
    gzhost::TickingText text(slack);
    const auto advance = [&](const QString& s) { return text.fontMetrics().horizontalAdvance(s); };
    text.SetText(QStringLiteral("12 s"));
    EXPECT_EQ(text.Text(), QStringLiteral("12 s"));
    // Kept as the reference width that a text of about the same width must match exactly, not just
    // fit within.
    const int first = text.sizeHint().width();
    EXPECT_GE(first, advance(text.Text()) + slack);

    text.SetText(QStringLiteral("13 s"));
    EXPECT_EQ(text.Text(), QStringLiteral("13 s"));
    EXPECT_EQ(text.sizeHint().width(), first) << "a text of about the same width keeps the size";

    // The en dashes and the bullet make this text far wider than the first width plus slack, so
    // the hint has to grow.
    const QString longer = QStringLiteral("13 s \u2013 paused \u2013 gauge busy \u2013 \u25cf recording");
    text.SetText(longer);
    EXPECT_GE(text.sizeHint().width(), advance(longer)) << "a longer text shows whole";

    text.SetText(QStringLiteral("14 s"));
    EXPECT_LT(text.sizeHint().width(), advance(longer)) << "and the space goes back";
    EXPECT_GE(text.sizeHint().width(), advance(QStringLiteral("14 s")));
}

// Columns (first, last) holding any pixel other than the background.
std::pair<int, int> InkColumns(const QImage& image, QRgb background) {
    // An image with no ink returns first past the last column and last as -1, so callers test
    // first <= last before using the pair.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Exact RGB32 comparison: any antialiased edge pixel counts as ink.
            if (image.pixel(x, y) == background) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

TEST(TickingText, DrawsANewTextOverTheOldAtTheSideAsked) {
    for (const Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
        SCOPED_TRACE(side == Qt::AlignLeft ? "left" : "right");
        // Slack 0, so the width comes from setFixedSize alone.
        gzhost::TickingText text(0);
        text.SetAlignment(side);
        text.setFixedSize(200, 30);
        // A wide text first, so that the narrow one drawn after it must paint over all of its
        // pixels.
        text.SetText(QStringLiteral("-3088.88 N"));
        text.show();
        // Waits until the first text has actually been painted on screen before it is replaced.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));
        text.SetText(QStringLiteral("7 N"));
        // Lets the pending repaint for "7 N" run before the screen is grabbed.
        QApplication::processEvents();
        // On screen, after the repaint of the new text, as a fresh paint of it.
        const QImage shown = text.screen()->grabWindow(text.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // grab() paints the widget afresh off screen, so it is the reference for a complete
        // painting of the new text.
        const QImage whole = text.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_TRUE(shown == whole) << "the old text is gone";
        const auto [first, last] = InkColumns(shown, text.palette().window().color().rgb());
        ASSERT_LE(first, last) << "the text is drawn";
        // Ink narrower than the new text's advance plus 2 px means nothing of the wider old text
        // remains.
        EXPECT_LT(last - first, text.fontMetrics().horizontalAdvance(QStringLiteral("7 N")) + 2);
        if (side == Qt::AlignLeft) {
            // With a 200 px width, the right-aligned case needs ink out to column 196 or beyond.
            EXPECT_LE(first, 3);
        } else {
            EXPECT_GE(last, text.width() - 4);
        }
    }
}

// Digits and Latin texts take their glyphs straight from the font, other
// texts are laid out in full: either way the pixels are QPainter's own.
TEST(TickingText, DrawsEveryTextAsQPainterDoes) {
    // The flag is the expected PlainGlyphs() result: true for the digit and Latin texts, µ
    // included; false for the en dash, the Cyrillic and the empty text.
    const std::pair<QString, bool> texts[] = {
        {QStringLiteral("-3088.88 N"), true},          {QStringLiteral("12.500 lbf"), true},
        {QStringLiteral("0.75 \u00b5m"), true},        {QStringLiteral("AVWT ozf"), true},
        {QStringLiteral("13 s \u2013 paused"), false}, {QStringLiteral("4.2 \u043a\u0433\u0441"), false},
        {QStringLiteral(""), false}};
    for (const bool bold : {false, true}) {
        for (const auto& [s, plain] : texts) {
            SCOPED_TRACE(s.toStdString() + (bold ? " bold" : ""));
            gzhost::TickingText text(0);
            QFont font = text.font();
            font.setBold(bold);
            text.setFont(font);
            text.setFixedSize(220, 26);
            text.SetText(s);
            EXPECT_EQ(text.PlainGlyphs(), plain);
            const QImage drawn = text.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The reference is built by hand: window colour fill, then drawText at x 0 with the
            // baseline centred, e.g. height 26, font height 16, ascent 13 gives y 5 + 13 = 18.
            QImage expected(drawn.size(), QImage::Format_RGB32);
            expected.fill(text.palette().window().color());
            QPainter painter(&expected);
            painter.setFont(text.font());
            painter.setPen(text.palette().color(QPalette::WindowText));
            const QFontMetrics metrics(text.font());
            painter.drawText(QPoint(0, (text.height() - metrics.height()) / 2 + metrics.ascent()), s);
            painter.end();
            EXPECT_TRUE(drawn == expected);
            // With no slack, the hint must be within 1 px of the advance.
            EXPECT_LE(std::abs(text.sizeHint().width() - metrics.horizontalAdvance(s)), 1);
        }
    }
}

}  // namespace
