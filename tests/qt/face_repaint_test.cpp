// The face view repaints, around a change of the picture, every widget pixel
// the change reaches once smoothly scaled, and a pixel beyond at most.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include <cmath>

#include "host/qt/face_view.h"
#include "window_fixture.h"

namespace gztest {
namespace {

// The rectangle of the view's last paint.
class LastPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rect = static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
    QRect rect;
};

TEST_F(WindowTest, ARepaintReachesWhatTheSmoothScalingOfAChangeReaches) {
    struct Case {
        double scale;
        QRect change;  // picture pixels, inside the display
    };
    const int x = platform::kDisplayLeft + 40;
    const int y = platform::kDisplayTop + 30;
    const Case cases[] = {
        {0.61, QRect(x, y, 1, 1)},      {0.61, QRect(x + 1, y + 2, 1, 1)}, {0.61, QRect(x + 2, y + 1, 3, 2)},
        {0.67, QRect(x + 5, y, 10, 1)}, {0.67, QRect(x, y + 7, 1, 9)},     {0.5, QRect(x + 3, y + 3, 2, 2)},
        {1.5, QRect(x + 1, y + 1, 1, 1)},
    };
    window->RunTimerTick();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " at " << c.change.x() << "," << c.change.y() << " "
                                        << c.change.width() << "x" << c.change.height());
        window->View()->SetPreferredScale(c.scale);
        window->resize(window->sizeHint());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        gzhost::FaceView* view = window->View();
        LastPaint paint;
        view->installEventFilter(&paint);
        for (const uint32_t colour : {0xFF0000u, 0x000000u, 0xFFFFFFu}) {
            host->FillFaceRect(c.change.x(), c.change.y(), c.change.width(), c.change.height(), colour);
            view->FlushChanges();
            const QImage shown = OnScreen(view);
            const QRect painted = paint.rect;
            const QImage whole = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Qt's smooth scaling rounds a pixel by one level differently
            // depending on where the area painted starts.
            EXPECT_LE(LargestChannelDifference(shown, whole), 1);
            // The reach: half a picture and half a widget pixel, and one more.
            const QRectF mapped(view->PictureRect().x() + c.change.x() * view->Scale(),
                                view->PictureRect().y() + c.change.y() * view->Scale(),
                                c.change.width() * view->Scale(), c.change.height() * view->Scale());
            const int reach = static_cast<int>(std::ceil(0.5 * view->Scale() + 0.5));
            EXPECT_TRUE(mapped.toAlignedRect().adjusted(-reach, -reach, reach, reach).contains(painted))
                << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
        }
        view->removeEventFilter(&paint);
    }
}

}  // namespace
}  // namespace gztest
