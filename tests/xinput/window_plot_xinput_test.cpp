// The Plot tab under real mouse input: the force dragged on the slider is
// in the plot by the next tick, and the picture on the X server shows it.
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>

#include "firmware/measure/measure_state.h"
#include "host/qt/plot_page.h"
#include "host/qt/plot_view.h"
#include "host/qt/side_panel.h"
#include "xinput_fixture.h"

namespace gztest {
namespace {

// Where the slider draws its handle, in its own coordinates.
QRect HandleRect(const QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                 : !slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

using XInputPlot = XInputTest;

TEST_F(XInputPlot, AForceDraggedWithTheMouseIsInThePlotByTheNextTick) {
    WaitForMainScreen();
    gzhost::SidePanel* panel = window->Panel();
    panel->show();
    panel->Tabs()->setCurrentWidget(panel->Plot());
    RunFor(300);
    gzhost::PlotView* view = panel->Plot()->View();
    ASSERT_TRUE(view->isVisible());
    const QRect plotArea(view->mapTo(window.get(), QPoint(0, 0)), view->size());
    const QImage before = Grab(plotArea);

    QSlider* slider = window->Slider();
    const int start = slider->value();
    const QPoint from = slider->mapToGlobal(HandleRect(slider).center());
    const QString x = QString::number(from.x());
    Xdotool({QStringLiteral("mousemove"), x, QString::number(from.y()), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), x, QString::number(from.y() - 40),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousemove"), x,
             QString::number(from.y() - 120), QStringLiteral("mouseup"), QStringLiteral("1")});
    AllInputRead();
    ASSERT_GT(slider->value(), start) << "the drag did not move the slider";

    const gzhost::PlotData& data = panel->Plot()->Data();
    ASSERT_FALSE(data.Empty());
    EXPECT_EQ(data.Points().back().net, g_measure.force.net);
    EXPECT_GT(g_measure.force.net, 0.0f);
    // The point is the latest tick's, or the one before it.
    EXPECT_LE(host->TickCountMs() - data.NowMs(), 50u);
    RunFor(200);
    EXPECT_NE(Grab(plotArea), before) << "the plot on the screen did not change";
}

}  // namespace
}  // namespace gztest
