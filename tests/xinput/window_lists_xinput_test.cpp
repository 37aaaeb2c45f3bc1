// The capacity and model lists chosen with real clicks and keys, and a power
// cycle by its shortcut: the gauge powers on with the choice.
#include <QComboBox>
#include <QLabel>

#include <cstdlib>

#include "firmware/measure/measure_state.h"
#include "firmware/runtime/runtime_state.h"
#include "host/qt/face_view.h"
#include "host/qt/force_control.h"
#include "xinput_fixture.h"

namespace gztest {
namespace {

class XInputLists : public XInputTest {
protected:
    // Opens the list with a click and moves to row with the arrow keys.
    void ChooseWithClicks(QComboBox* list, int row) {
        const QPoint centre = list->mapToGlobal(list->rect().center());
        Xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        RunFor(400);
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
        const int steps = row - list->currentIndex();
        for (int i = 0; i < std::abs(steps); ++i) keys << (steps > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
        keys << QStringLiteral("Return");
        Xdotool(keys);
        RunFor(200);
    }
};

TEST_F(XInputLists, APowerCycleKeepsTheListsChoiceAndTakesItsThreshold) {
    WaitForMainScreen();
    ChooseWithClicks(window->CapacityList(), 6);
    ChooseWithClicks(window->ModelList(), 1);
    ASSERT_TRUE(RunUntil([] { return g_measure.g_cell_id == 6 && g_runtime.model == 1; }, 3000));
    EXPECT_EQ(window->CapacityList()->currentIndex(), 6);
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 550.0f);
    ASSERT_TRUE(window->PowerOnNotice()->isVisible());

    // Ctrl+R, with the keyboard back on the gauge's picture.
    window->View()->setFocus();
    const uint32_t before = host->TickCountMs();
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+r")});
    ASSERT_TRUE(RunUntil([&] { return host->TickCountMs() > before + 3300 && !window->Holding(); }, 15000));
    RunFor(200);
    EXPECT_EQ(g_runtime.device_off, 0);
    EXPECT_EQ(g_measure.g_cell_id, 6);
    EXPECT_EQ(g_runtime.model, 1);
    EXPECT_EQ(g_runtime.bt_present, 0);
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 1100.0f);
    EXPECT_FALSE(window->PowerOnNotice()->isVisible());
    QStringList labels;
    for (const gzhost::ForceMark& m : window->Force()->Slider()->Marks()) labels << m.label;
    EXPECT_EQ(labels, QStringList({"OL 1100", "+1000", "0", "-1000", "OL -1100"}));

    // And by the power key: held off, then clicked on, still the chosen cell.
    const auto click = [&](int holdMs) {
        Xdotool(MoveTo(kKeyMiddle) << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                                   << QString::number(holdMs / 1000.0, 'f', 3) << QStringLiteral("mouseup")
                                   << QStringLiteral("1"));
    };
    click(3600);
    ASSERT_TRUE(RunUntil([] { return g_runtime.device_off == 1; }, 3000));
    RunFor(300);
    click(150);
    ASSERT_TRUE(RunUntil([&] { return g_runtime.device_off == 0 && !window->Holding(); }, 10000));
    RunFor(300);
    EXPECT_EQ(g_measure.g_cell_id, 6);
    EXPECT_EQ(g_runtime.model, 1);
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 1100.0f);
}

}  // namespace
}  // namespace gztest
