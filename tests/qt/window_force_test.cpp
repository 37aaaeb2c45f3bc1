// The force control says what force the gauge gets and from where: the
// slider, or the stand in a test mode; a typed force shows what it reached.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "firmware/measure/measure_state.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/stand/stand_link.h"
#include "host/qt/force_control.h"
#include "host/qt/label_text.h"
#include "window_fixture.h"

namespace gztest {
namespace {

QString Shown(float newtons) { return QString::number(static_cast<double>(newtons), 'f', 2); }

// One typed entry: the text, the slider position it must end on, and whether it lies beyond the
// slider's range so the note appears.
struct TypedCase {
    const char* typed;
    int32_t position;  // where the slider ends
    bool beyond;       // the note says why
};

TEST_F(WindowTest, ATypedForceShowsTheForceReachedAndWhyWhenItWasNot) {
    ShowUnscaled();
    window->RunTimerTick();
    // 9999 and -9999 lie outside the slider's range, so the slider stops at kSliderMax or
    // kSliderMin and the note appears; 100 and 0 land on their nearest positions with no note.
    const TypedCase cases[] = {
        {"9999", platform::kSliderMax, true},
        {"100", SliderPositionForForce(100.0f), false},
        {"-9999", platform::kSliderMin, true},
        {"0", SliderPositionForForce(0.0f), false},
    };
    gzhost::ForceControl* force = window->Force();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        force->Field()->setFocus();
        // Selecting all first makes the new text replace the previous case's value instead of
        // adding to it.
        force->Field()->selectAll();
        QTest::keyClicks(force->Field(), c.typed);
        QTest::keyClick(force->Field(), Qt::Key_Return);
        EXPECT_EQ(window->Slider()->value(), c.position);
        // The field is rewritten with the force the slider actually reached, not the text typed.
        EXPECT_EQ(force->Field()->text(), Shown(SliderPositionNewtons(c.position)));
        EXPECT_EQ(force->Note()->isVisible(), c.beyond);
        if (c.beyond) {
            EXPECT_TRUE(force->Note()->text().contains(c.typed)) << force->Note()->text().toStdString();
            // The note names the force at kSliderMax in both directions, including for -9999.
            EXPECT_TRUE(force->Note()->text().contains(Shown(SliderPositionNewtons(platform::kSliderMax))));
        }
    }
}

TEST_F(WindowTest, InATestModeTheForceShownIsTheStandsAsTheGaugeMeasuresIt) {
    ShowUnscaled();
    window->RunTimerTick();
    window->SetSliderPosition(SliderPositionForForce(12.0f));
    window->RunTimerTick();
    // Keeps the slider's text so that leaving the test mode can be checked against it.
    const QString slider = window->ForceLabel()->Text();
    EXPECT_EQ(slider, Shown(SliderPositionNewtons(window->Slider()->value())) + " N");
    EXPECT_TRUE(window->Force()->Source()->text().contains("slider"));

    // In the load test mode, the label and source follow the stand's messages instead of the
    // slider.
    g_runtime.settings.test_mode = kTestModeLoad;
    StreamMessage m{};
    m.kind = kStandMessageKind;
    m.force = 24.5f;
    m.travel = 2.45f;
    m.status = kStatusReadyBits;
    // The stand message goes in through the stream path the link uses, with ready status bits, so
    // the gauge measures 24.5 N from it.
    ASSERT_TRUE(DeliverStreamMessage(&m, sizeof m, true));
    window->RunTimerTick();
    window->RunTimerTick();
    EXPECT_EQ(window->ForceLabel()->Text(), "24.50 N");
    EXPECT_TRUE(window->Force()->Source()->text().contains("stand"));

    // With the test mode off again, the label returns to the same slider text as before, with
    // nothing reset in between.
    g_runtime.settings.test_mode = kTestModeOff;
    window->RunTimerTick();
    EXPECT_EQ(window->ForceLabel()->Text(), slider);
    EXPECT_TRUE(window->Force()->Source()->text().contains("slider"));
}

// The first Save or Record dialog opens in the user's Pictures folder, made
// when the desktop has not made it, never in the gauge's data folder.
TEST_F(WindowTest, TheFirstSaveDialogOpensInThePicturesFolder) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const std::string fresh = dir + "/home";
    // A fresh HOME under the fixture's directory has no Pictures folder yet, so the call must
    // create it.
    qputenv("HOME", QByteArray::fromStdString(fresh));
    qunsetenv("XDG_CONFIG_HOME");
    const QString folder = window->FirstSaveDir();
    qputenv("HOME", home);
    // qgetenv gives a null array for an unset variable, so an unset XDG_CONFIG_HOME is unset again
    // rather than set to an empty value.
    if (config.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", config);
    }
    EXPECT_EQ(folder.toStdString(), fresh + "/Pictures");
    EXPECT_TRUE(QDir(folder).exists());
}

}  // namespace
}  // namespace gztest
