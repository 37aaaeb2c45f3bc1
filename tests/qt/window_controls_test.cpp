// The slider, the two lists, the timer tick, saving the display and closing
// the window.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

#include "firmware/display/display_surface.h"
#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/controls.h"
#include "host/common/png_io.h"
#include "host/config/config_file.h"
#include "host/qt/face_view.h"
#include "host/qt/force_control.h"
#include "host/qt/label_text.h"
#include "window_fixture.h"

namespace gztest {
namespace {

// Chooses a row the way a user does: open the list, pick the row, Enter.
void ChooseInPopup(QComboBox* list, int row) {
    list->showPopup();
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(popup->isVisible());
    popup->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_FALSE(popup->isVisible());
}

TEST_F(WindowTest, StartsWithTheControlsInTheirFirstState) {
    QSlider* slider = window->Slider();
    EXPECT_EQ(slider->minimum(), platform::kSliderMin);
    EXPECT_EQ(slider->maximum(), platform::kSliderMax);
    EXPECT_EQ(slider->value(), -1258);
    EXPECT_EQ(slider->pageStep(), 1000);
    EXPECT_EQ(host->SliderPosition(), -1258);
    ASSERT_EQ(window->CapacityList()->count(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(window->CapacityList()->itemText(row).toStdString(), gzhost::kCapacityRowNames[row]);
    }
    EXPECT_EQ(window->CapacityList()->currentIndex(), 5);
    EXPECT_FALSE(window->CapacityList()->isEditable());
    ASSERT_EQ(window->ModelList()->count(), 2);
    EXPECT_EQ(window->ModelList()->itemText(0), "GZA");
    EXPECT_EQ(window->ModelList()->itemText(1), "GZB");
    EXPECT_EQ(window->ModelList()->currentIndex(), 0);
    EXPECT_FALSE(window->ModelList()->isEditable());
    // The dialog's start-up line comes before the configuration is read, and
    // the configuration file exists at once.
    const size_t init = host->log.find("case WM_INITDIALOG:\n");
    const size_t config = host->log.find("g_force_fs_mvpv,");
    ASSERT_NE(init, std::string::npos) << host->log;
    ASSERT_NE(config, std::string::npos) << host->log;
    EXPECT_LT(init, config);
    EXPECT_EQ(gzhost::config_path, dir + "/Rezidudu.ini");
    EXPECT_FALSE(ReadFile(gzhost::config_path).empty());
}

TEST_F(WindowTest, SliderKeysAndWheelMoveTheForce) {
    ShowUnscaled();
    window->RunTimerTick();  // power-on
    struct Step {
        Qt::Key key;
        int position;
    };
    const Step steps[] = {
        {Qt::Key_Home, 5},        {Qt::Key_PageUp, 1005},  {Qt::Key_Up, 1105},     {Qt::Key_Up, 1205},
        {Qt::Key_Down, 1105},     {Qt::Key_PageDown, 105}, {Qt::Key_PageDown, -895}, {Qt::Key_Home, 5},
    };
    for (const Step& step : steps) {
        QTest::keyClick(window.get(), step.key);
        EXPECT_EQ(host->SliderPosition(), step.position);
        EXPECT_EQ(window->Slider()->value(), step.position);
        const float newtons = SliderPositionNewtons(step.position);
        EXPECT_EQ(window->ForceLabel()->Text(), QStringLiteral("%1 N").arg(static_cast<double>(newtons), 0, 'f', 2));
        window->RunTimerTick();
        EXPECT_EQ(g_measure.force.current, newtons) << step.position;
    }
    EXPECT_EQ(window->ForceLabel()->Text(), "0.00 N");

    // The wheel turned away from the user pushes the force up.
    const int before = host->SliderPosition();
    const QPoint centre = window->Slider()->rect().center();
    QWheelEvent wheel(centre, window->Slider()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->Slider(), &wheel);
    EXPECT_GT(host->SliderPosition(), before);
    EXPECT_EQ(host->SliderPosition(), window->Slider()->value());
    EXPECT_NE(window->ForceLabel()->Text(), "0.00 N");
}

TEST_F(WindowTest, CapacityListAppliesTheChosenRowAlsoWhenUnchanged) {
    ShowUnscaled();
    const int rows[] = {0, 3, 7, 7, 5};
    for (int row : rows) {
        SCOPED_TRACE(row);
        // As a power-on that moved the cell row away from the list's row.
        g_measure.g_cell_id = (row + 3) % 8;
        g_measure.tension_factor = 0.0f;
        g_measure.compression_factor = 0.0f;
        host->log.clear();
        ChooseInPopup(window->CapacityList(), row);
        EXPECT_EQ(g_measure.g_cell_id, row);
        EXPECT_EQ(g_measure.tension_factor, NewtonsPerCountTable[row]);
        EXPECT_EQ(g_measure.compression_factor, NewtonsPerCountTable[row]);
        EXPECT_EQ(host->log.rfind("cur_sel:" + std::to_string(row) + ",range:", 0), 0u) << host->log;
        EXPECT_EQ(window->CapacityList()->currentIndex(), row);
    }
    // The force shown follows the row's factors and resolution (0.001 N).
    ChooseInPopup(window->CapacityList(), 0);
    EXPECT_EQ(window->ForceLabel()->Text(),
              QStringLiteral("%1 N").arg(static_cast<double>(SliderPositionNewtons(host->SliderPosition())), 0, 'f', 3));
}

TEST_F(WindowTest, ModelListSetsTheModel) {
    ShowUnscaled();
    ChooseInPopup(window->ModelList(), 1);
    EXPECT_EQ(g_runtime.model, 1);
    ChooseInPopup(window->ModelList(), 0);
    EXPECT_EQ(g_runtime.model, 0);
    ChooseInPopup(window->ModelList(), 1);
    EXPECT_EQ(g_runtime.model, 1);
}

TEST_F(WindowTest, AListWithTheFocusTakesTheArrowKeys) {
    ShowUnscaled();
    window->CapacityList()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->CapacityList(), Qt::Key_Down);
    EXPECT_EQ(window->CapacityList()->currentIndex(), 6);
    EXPECT_EQ(g_measure.g_cell_id, 6);
    EXPECT_EQ(host->SliderPosition(), -1258);
    // Clicking the picture gives the keyboard back to the gauge.
    QTest::mouseClick(window->View(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(window.get(), Qt::Key_Home);
    EXPECT_EQ(host->SliderPosition(), 5);
}

TEST_F(WindowTest, TimerTickShowsWhatTheFirmwareDrew) {
    ShowUnscaled();
    const int paintsBefore = window->View()->PaintCount();
    window->RunTimerTick();  // power-on clears the display for the splash
    const QRgb shown = window->View()->Image().pixel(platform::kDisplayLeft + 5, platform::kDisplayTop + 5);
    EXPECT_EQ(shown & 0xFFFFFF, host->Face()[(platform::kDisplayTop + 5) * platform::kFaceWidth + platform::kDisplayLeft + 5]);
    EXPECT_NE(shown & 0xFFFFFF, host->PictureOwnPixel(platform::kDisplayLeft + 5, platform::kDisplayTop + 5));
    // The splash was painted while the firmware held its thread.
    EXPECT_GT(window->View()->PaintCount(), paintsBefore);

    // Present paints a change at once.
    host->FillFaceRect(platform::kDisplayLeft, platform::kDisplayTop, 10, 10, 0xFF0000);
    EXPECT_TRUE(window->View()->HasPendingChanges());
    const int paints = window->View()->PaintCount();
    host->Present();
    EXPECT_FALSE(window->View()->HasPendingChanges());
    EXPECT_GT(window->View()->PaintCount(), paints);
    EXPECT_EQ(window->View()->Image().pixel(platform::kDisplayLeft, platform::kDisplayTop), qRgb(255, 0, 0));
}

TEST_F(WindowTest, TheTickRepaintsJustWhatTheFirmwareDrew) {
    ShowUnscaled();
    window->RunTimerTick();  // power-on and its splash
    QApplication::processEvents();
    ASSERT_FALSE(window->View()->HasPendingChanges());

    // Drawn into the picture; shown once the firmware's changes are flushed.
    LcdFillRect(100, 50, 20, 10, kRed);
    LcdHLine(200, 150, 30, kBlack);
    const QPoint red(platform::kDisplayLeft + 105, platform::kDisplayTop + 55);
    EXPECT_NE(window->View()->Image().pixel(red), qRgb(255, 0, 0));
    FlushDisplay();
    const QRegion expected = QRegion(platform::kDisplayLeft + 100, platform::kDisplayTop + 50, 20, 10) +
                             QRegion(platform::kDisplayLeft + 200, platform::kDisplayTop + 150, 30, 1);
    EXPECT_EQ(window->View()->PendingChanges(), expected);
    EXPECT_EQ(window->View()->Image().pixel(red), qRgb(255, 0, 0));

    // A tick flushes what it drew itself.
    window->View()->FlushChanges();
    LcdFillRect(10, 10, 5, 5, kGreen);
    window->RunTimerTick();
    EXPECT_FALSE(window->View()->HasPendingChanges());
    EXPECT_EQ(window->View()->Image().pixel(platform::kDisplayLeft + 12, platform::kDisplayTop + 12),
              qRgb(0, 255, 0));
}

TEST_F(WindowTest, SavesTheDisplayAndThePictureAsPng) {
    window->RunTimerTick();
    host->FillFaceRect(platform::kDisplayLeft + 10, platform::kDisplayTop + 20, 30, 40, 0x123456);
    const std::string displayPath = dir + "/display.png";
    const std::string facePath = dir + "/face.png";
    ASSERT_TRUE(window->SaveDisplayPng(QString::fromStdString(displayPath)));
    ASSERT_TRUE(window->SaveFacePng(QString::fromStdString(facePath)));
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(gzhost::ReadPng(displayPath, pixels, w, h));
    EXPECT_EQ(w, platform::kDisplayWidth);
    EXPECT_EQ(h, platform::kDisplayHeight);
    EXPECT_EQ(pixels, host->DisplayPixels());
    ASSERT_TRUE(gzhost::ReadPng(facePath, pixels, w, h));
    EXPECT_EQ(pixels, host->Face());
    EXPECT_FALSE(window->SaveDisplayPng(QString::fromStdString(dir + "/no/such/dir/x.png")));
}

TEST_F(WindowTest, FitsTheAvailableScreenArea) {
    struct Fit {
        QSize available;
        double minScale;
        double maxScale;
    };
    const Fit fits[] = {
        {{1366, 738}, 0.6, 0.75},  // a laptop with a panel
        {{1024, 560}, 0.45, 0.6},
        {{2560, 1400}, 1.0, 1.0},  // never larger than the picture
    };
    for (const Fit& fit : fits) {
        window->FitTo(fit.available);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        SCOPED_TRACE(fit.available.height());
        // Room is left for the window manager's title bar.
        EXPECT_LE(window->height() + 30, fit.available.height());
        EXPECT_LE(window->width(), fit.available.width());
        EXPECT_GE(window->View()->Scale(), fit.minScale);
        EXPECT_LE(window->View()->Scale(), fit.maxScale);
    }
}

struct CloseCase {
    const char* name;
    void (*close)(gzhost::GaugeWindow&);
};

class WindowClose : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowClose, ClosesAndWritesTheConfigurationInFixedOrder) {
    ShowUnscaled();
    g_measure.g_unit = kUnitLbf;
    gzhost::g_force_fs_nominal = 250.0f;
    GetParam().close(*window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->IsClosed());
    EXPECT_EQ(ReadFile(dir + "/Rezidudu.ini"),
              "[Config]\nUnit=1\n\n[Cell]\nForceFullScaleNominal=250\nNominalUnit=1\nFullScaleMvPerVolt=1.98176\n"
              "ZeroMvPerVolt=0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowClose,
    ::testing::Values(CloseCase{"Escape", [](gzhost::GaugeWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
                      CloseCase{"CloseBox", [](gzhost::GaugeWindow& w) { w.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Scaled to a size with margins, the ticks' repaints of the changed areas
// leave on screen what a paint of the whole view gives.
TEST_F(WindowTest, RepaintsOfChangedAreasMatchAWholePaintWhenScaled) {
    window->View()->SetPreferredScale(0.61);
    window->resize(window->sizeHint());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(window->View()->Scale(), 1.0);
    gzhost::FaceView* view = window->View();
    const auto compare = [&] {
        const QImage shown = OnScreen(view);
        const QImage whole = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        // Qt's smooth scaling rounds a pixel by one level differently
        // depending on where the area painted starts; anything left stale
        // differs by far more.
        EXPECT_LE(LargestChannelDifference(shown, whole), 1);
        // The view draws the picture a band of rows at a time: as one draw.
        QImage once(view->size(), QImage::Format_RGB32);
        once.fill(view->palette().window().color());
        QPainter painter(&once);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(view->PictureRect(), view->Image());
        painter.end();
        EXPECT_LE(LargestChannelDifference(whole, once), 1);
    };
    compare();
    const int positions[] = {2000, -9000, 13000, 0};
    for (const int position : positions) {
        SCOPED_TRACE(position);
        window->Slider()->setValue(position);
        window->RunTimerTick();
        compare();
    }
}

// Counts the rows the slider's paints covered.
class PaintRows : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rows += static_cast<QPaintEvent*>(event)->region().boundingRect().height();
        return false;
    }
    int rows = 0;
};

// A new value repaints only the rows between the handle's old and new place,
// and what is then on screen is what a paint of the whole slider gives.
TEST(ForceSliderTest, AMovedHandleRepaintsOnlyTheRowsItCrossed) {
    gzhost::ForceSlider slider;
    slider.setRange(platform::kSliderMin, platform::kSliderMax);
    slider.SetMarks({{0, QStringLiteral("0")}, {9000, QStringLiteral("+5")}, {-9000, QStringLiteral("-5")}});
    slider.resize(40, 600);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    PaintRows paints;
    slider.installEventFilter(&paints);
    QApplication::processEvents();
    const int values[] = {100, 200, 13500, -13500, -13400, 9000, 8900, 0};
    for (const int value : values) {
        SCOPED_TRACE(value);
        const int before = slider.value();
        paints.rows = 0;
        slider.setValue(value);
        QApplication::processEvents();
        EXPECT_GT(paints.rows, 0);
        // A step of the keyboard's arrow moves the handle a pixel or two.
        if (std::abs(value - before) <= 100) {
            EXPECT_LT(paints.rows, slider.height() / 10);
        }
        // What is on screen now, beside a paint of the whole slider.
        const QImage shown = slider.screen()->grabWindow(slider.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_TRUE(shown == whole);
    }
}

// Painted a band of rows at a time, the slider looks as Qt's own does.
TEST(ForceSliderTest, PaintsAsAPlainQSlider) {
    gzhost::ForceSlider slider;
    QSlider plain(Qt::Vertical);
    for (QSlider* s : {static_cast<QSlider*>(&slider), &plain}) {
        s->setRange(platform::kSliderMin, platform::kSliderMax);
        s->resize(40, 600);
    }
    for (const int value : {-13500, -200, 0, 7000, 13500}) {
        SCOPED_TRACE(value);
        slider.setValue(value);
        plain.setValue(value);
        const QImage ours = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage qts = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(ours == qts);
    }
}

}  // namespace
}  // namespace gztest
