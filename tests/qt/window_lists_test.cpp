// The capacity and model lists, the slider's marks and the gauge agree:
// power-on reads the device the lists chose, and until it does the status
// line says what waits for it.
#include <QComboBox>
#include <QLabel>

#include "firmware/measure/measure_state.h"
#include "firmware/runtime/runtime_state.h"
#include "host/qt/force_control.h"
#include "window_fixture.h"

namespace gztest {
namespace {

QStringList MarkLabels(gzhost::GaugeWindow& w) {
    QStringList labels;
    for (const gzhost::ForceMark& m : w.Force()->Slider()->Marks()) labels << m.label;
    return labels;
}

TEST_F(WindowTest, RememberedListsAreTheDeviceOfTheFirstPowerOn) {
    const QString path = QString::fromStdString(dir + "/window.ini");
    window.reset();
    {
        gzhost::GaugeWindow first(*host, nullptr, path);
        first.SetTicking(false);
        first.ChooseCapacity(6);
        first.ChooseModel(1);
        first.close();
    }
    // A new program: firmware and device as at its start.
    ResetFirmware();
    host->ChooseCapacity(5);
    host->ChooseModel(0);
    window = std::make_unique<gzhost::GaugeWindow>(*host, nullptr, path);
    window->SetTicking(false);
    ShowUnscaled();
    window->RunTimerTick();  // power-on, splash included
    EXPECT_EQ(g_measure.g_cell_id, 6);
    EXPECT_EQ(g_runtime.model, 1);
    EXPECT_EQ(g_runtime.bt_present, 0);
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 1100.0f);
    EXPECT_EQ(window->CapacityList()->currentIndex(), 6);
    EXPECT_EQ(window->ModelList()->currentIndex(), 1);
    EXPECT_EQ(MarkLabels(*window), QStringList({"OL 1100", "+1000", "0", "-1000", "OL -1100"}));
    EXPECT_FALSE(window->PowerOnNotice()->isVisible());
    // The only power-on found no Bluetooth module.
    EXPECT_NE(host->log.find("btExists 0\n"), std::string::npos);
    EXPECT_EQ(host->log.find("btExists 1\n"), std::string::npos);
}

TEST_F(WindowTest, AChoiceThatWaitsForPowerOnIsSaidUntilAPowerCycle) {
    ShowUnscaled();
    window->RunTimerTick();
    EXPECT_FALSE(window->PowerOnNotice()->isVisible());
    window->ChooseCapacity(6);
    window->RunTimerTick();
    // The force follows the new cell at once, the threshold does not: the
    // marks show the threshold the gauge has, and the status line says why.
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 550.0f);
    EXPECT_EQ(MarkLabels(*window), QStringList({"OL 550", "+1000", "0", "-1000", "OL -550"}));
    ASSERT_TRUE(window->PowerOnNotice()->isVisible());
    EXPECT_TRUE(window->PowerOnNotice()->text().contains("550 N until the next power-on, then 1100 N"))
        << window->PowerOnNotice()->text().toStdString();
    window->ChooseModel(1);
    EXPECT_TRUE(window->PowerOnNotice()->text().contains("GZB")) << window->PowerOnNotice()->text().toStdString();

    // The notice's link power-cycles.
    emit window->PowerOnNotice()->linkActivated(QStringLiteral("power-cycle"));
    window->RunTimerTick();
    window->RunTimerTick();
    EXPECT_EQ(g_measure.g_cell_id, 6);
    EXPECT_EQ(g_runtime.model, 1);
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 1100.0f);
    EXPECT_FALSE(window->PowerOnNotice()->isVisible());
    EXPECT_EQ(MarkLabels(*window), QStringList({"OL 1100", "+1000", "0", "-1000", "OL -1100"}));

    // Back to the row it powered on with: nothing waits.
    window->ChooseCapacity(5);
    EXPECT_TRUE(window->PowerOnNotice()->isVisible());
    window->ChooseCapacity(6);
    EXPECT_FALSE(window->PowerOnNotice()->isVisible());
}

}  // namespace
}  // namespace gztest
