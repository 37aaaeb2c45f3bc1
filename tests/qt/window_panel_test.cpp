// The side panel, the force control, remembered settings, scenario files
// and the recording of the display.
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QUrl>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <png.h>
#include <zlib.h>

#include <fstream>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/png_io.h"
#include "host/common/scenario.h"
#include "host/qt/apng_writer.h"
#include "host/qt/force_control.h"
#include "host/qt/label_text.h"
#include "host/qt/line_view.h"
#include "host/qt/side_panel.h"
#include "window_fixture.h"

namespace gztest {
namespace {

TEST_F(WindowTest, PanelShowsTransmittedLinesLogLinesAndState) {
    ShowUnscaled();
    window->RunTimerTick();  // power-on
    // A data line ending in CR LF shows with LF only; the partial "  56.78" stays out of the view
    // until its end arrives.
    host->DataOutput("  12.34\tN\r\n");
    host->DataOutput("  56.78");  // a line whose end comes later
    window->RunTimerTick();
    gzhost::SidePanel* panel = window->Panel();
    EXPECT_EQ(panel->DataView()->AllText(), "  12.34\tN\n");
    host->DataOutput("\tN\r\n");
    window->RunTimerTick();
    EXPECT_EQ(panel->DataView()->AllText(), "  12.34\tN\n  56.78\tN\n");
    // State values pair a number with its name, such as screen 2 (main) or the unit; a key the
    // panel does not know gives an empty string.
    panel->ShowState();
    EXPECT_EQ(panel->StateValue("screen"), "2 (main)");
    EXPECT_EQ(panel->StateValue("g_unit").toStdString(), std::to_string(g_measure.g_unit) + " (N)");
    EXPECT_FALSE(panel->StateValue("settings.unit").isEmpty());
    EXPECT_FALSE(panel->StateValue("force.net").isEmpty());
    EXPECT_TRUE(panel->StateValue("no.such.key").isEmpty());
}

TEST_F(WindowTest, PanelLogShowsWholeLinesOfTheRealHostsLog) {
    // The fixture's host keeps the log to itself; the window's own host
    // passes every line on to the panel.
    WithRealHost([&](gzhost::WindowHost& real) {
        gzhost::GaugeWindow w(real);
        w.SetTicking(false);
        // "second " has no line end yet, so only the first line reaches the log view.
        real.LogWrite("first line\nsecond ");
        w.Panel()->Update();
        EXPECT_TRUE(w.Panel()->LogView()->AllText().endsWith("first line\n"));
        real.LogWrite(u"half\n");
        w.Panel()->Update();
        EXPECT_TRUE(w.Panel()->LogView()->AllText().endsWith("first line\nsecond half\n"));
        // Lines ending in CR LF, the second's CR and LF in two writes: no
        // empty line between them.
        const int rows = w.Panel()->LogView()->model()->rowCount();
        real.LogWrite("precision?: 0.050 \r\nnext line\r");
        w.Panel()->Update();
        real.LogWrite("\n");
        w.Panel()->Update();
        EXPECT_EQ(w.Panel()->LogView()->model()->rowCount(), rows + 2);
        // The space before the CR stays in the line; only the line end is dropped.
        EXPECT_TRUE(w.Panel()->LogView()->AllText().endsWith("second half\nprecision?: 0.050 \nnext line\n"));
    });
}

TEST_F(WindowTest, ForceMarksSitAtZeroCapacityAndOverload) {
    // Capacity row 3 sets the capacity read from CapacityTable in newtons; the five marks are its
    // overload at 1.1 times, the capacity, zero, and both negatives.
    window->ChooseCapacity(3);
    const std::vector<gzhost::ForceMark> marks = gzhost::CurrentForceMarks();
    ASSERT_EQ(marks.size(), 5u);
    const float capacity = g_measure.CapacityTable[3][kUnitN];
    const float wanted[] = {capacity * 1.1f, capacity, 0.0f, -capacity, -capacity * 1.1f};
    // Each mark is the slider position nearest its force.
    const float step = std::abs(SliderPositionNewtons(1000) - SliderPositionNewtons(999));
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(SliderPositionNewtons(marks[i].position), wanted[i], step);
    }
    EXPECT_TRUE(marks[0].label.startsWith("OL"));
    EXPECT_EQ(marks[2].label, "0");
    // The slider widget holds the same five marks as CurrentForceMarks returns.
    EXPECT_EQ(window->Force()->Slider()->Marks().size(), 5u);
}

TEST_F(WindowTest, TypedForceMovesTheSliderToTheNearestPosition) {
    ShowUnscaled();
    QLineEdit* field = window->Force()->Field();
    field->setFocus();
    QTest::keyClicks(field, "123.4");
    // The gauge's keys do not take the field's letters and digits.
    EXPECT_EQ(field->text(), "123.4");
    QTest::keyClick(field, Qt::Key_Return);
    // 123.4 N goes to the nearest slider position, and the host reads that same position.
    EXPECT_EQ(window->Slider()->value(), SliderPositionForForce(123.4f));
    EXPECT_EQ(host->SliderPosition(), window->Slider()->value());
    EXPECT_EQ(window->ForceLabel()->Text(),
              QStringLiteral("%1 N").arg(static_cast<double>(SliderPositionNewtons(window->Slider()->value())), 0, 'f', 2));
    // The same force in the gauge's unit.
    g_measure.g_unit = kUnitLbf;
    window->Force()->Refresh();
    EXPECT_TRUE(window->Force()->UnitLabel()->Text().endsWith(" lbf")) << window->Force()->UnitLabel()->Text().toStdString();
    // Escape gives the keyboard back to the gauge instead of closing.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(window->IsClosed());
    // Escape only takes the focus from the field; the window stays open.
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(WindowTest, SettingsAreRememberedForTheNextWindow) {
    const QString path = QString::fromStdString(dir + "/window.ini");
    window.reset();
    {
        gzhost::GaugeWindow first(*host, nullptr, path);
        first.SetTicking(false);
        first.ChooseCapacity(2);
        first.ChooseModel(1);
        first.SetSliderPosition(4321);
        first.Panel()->hide();
        first.close();
    }
    // Resetting the firmware makes the second window start like a new program, so its values can
    // only come from the settings file.
    ResetFirmware();
    window = std::make_unique<gzhost::GaugeWindow>(*host, nullptr, path);
    window->SetTicking(false);
    EXPECT_TRUE(window->HasRememberedGeometry());
    EXPECT_EQ(window->Slider()->value(), 4321);
    EXPECT_EQ(window->CapacityList()->currentIndex(), 2);
    EXPECT_EQ(window->ModelList()->currentIndex(), 1);
    // isVisibleTo is used because the window is not shown yet; the hidden panel comes back from
    // the file.
    EXPECT_FALSE(window->Panel()->isVisibleTo(window.get()));
    // The lists reach the firmware once it has powered on (power-on sets
    // its own capacity row and model).
    ShowUnscaled();
    window->RunTimerTick();
    EXPECT_EQ(g_measure.g_cell_id, 2);
    EXPECT_EQ(g_runtime.model, 1);
    // The gauge's own configuration file is not where this goes.
    EXPECT_EQ(ReadFile(dir + "/Rezidudu.ini").find("4321"), std::string::npos);
}

TEST_F(WindowTest, AScenarioFileRunsInTheWindow) {
    ShowUnscaled();
    const std::string path = dir + "/run.gzs";
    // Choosing GZB and cell 4 and checking g_cell_id should finish with status 0.
    std::ofstream(path) << "model GZB\ncell 4\nexpect g_cell_id 4\n";
    int status = -1;
    // A status of -1 means not finished; the ScenarioFinished handler stores the real one.
    QObject::connect(window.get(), &gzhost::GaugeWindow::ScenarioFinished, [&](int s, const QString&) { status = s; });
    ASSERT_TRUE(window->RunScenarioFile(QString::fromStdString(path)));
    // One at a time.
    EXPECT_FALSE(window->RunScenarioFile(QString::fromStdString(path)));
    // The scenario runs while events are processed, so the test waits up to five seconds for the
    // signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status >= 0; }, 5000));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(window->CapacityList()->currentIndex(), 4);
    // GZB shows in the firmware as model 1.
    EXPECT_EQ(g_runtime.model, 1);
    EXPECT_FALSE(window->IsClosed());

    // Dropped on the window, a scenario file runs the same way.
    std::ofstream(path) << "cell 6\n";
    status = -1;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    // The window accepts the drag of a scenario file; the drop then starts it as RunScenarioFile
    // does.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status >= 0; }, 5000));
    EXPECT_EQ(window->CapacityList()->currentIndex(), 6);
}

TEST_F(WindowTest, FitsTheScreenWithThePanelFrameIncluded) {
    ASSERT_TRUE(window->Panel()->isVisibleTo(window.get()));
    struct Case {
        QSize available;
        QMargins frame;
    };
    // Each case gives the available screen area and the frame the window manager adds around the
    // window.
    const Case cases[] = {
        {{1366, 768}, {0, 0, 0, 0}},    // no window manager
        {{1366, 738}, {4, 37, 4, 4}},   // a taskbar and a title bar
        {{1366, 704}, {1, 64, 1, 1}},   // a top bar and a tall title bar
        {{1024, 560}, {8, 30, 8, 8}},
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.height());
        window->FitTo(c.available, c.frame);
        // Processing events lets the new size take effect before it is read.
        QApplication::processEvents();
        EXPECT_LE(window->width() + c.frame.left() + c.frame.right(), c.available.width());
        EXPECT_LE(window->height() + c.frame.top() + c.frame.bottom(), c.available.height());
        // The window must also use at least three quarters of the width, with a panel wider than
        // 200 pixels.
        EXPECT_GE(window->width() + c.frame.left() + c.frame.right(), c.available.width() * 3 / 4);
        EXPECT_GT(window->Panel()->width(), 200);
    }
}

// --- the animated PNG

struct Chunk {
    std::string type;
    std::string data;
};

// Walks the PNG's chunks after its 8-byte signature: a 4-byte big-endian length, a 4-byte type,
// the data, then a 4-byte CRC; a 13-byte IHDR moves on by 25 bytes. It stops once fewer than 12
// bytes remain.
std::vector<Chunk> Chunks(const std::string& file) {
    std::vector<Chunk> chunks;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at);
        const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        Chunk c{file.substr(at + 4, 4), file.substr(at + 8, length)};
        // The CRC covers the type and the data, not the length, computed with zlib's crc32 in two
        // steps.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(crc32(0, p + 4, 4), reinterpret_cast<const Bytef*>(c.data.data()), static_cast<uInt>(length)));
        const auto* q = p + 8 + length;
        EXPECT_EQ(crc, (uint32_t{q[0]} << 24) | (uint32_t{q[1]} << 16) | (uint32_t{q[2]} << 8) | q[3]) << c.type;
        chunks.push_back(c);
        at += 12 + length;
    }
    return chunks;
}

// Reads a 4-byte big-endian number, as PNG chunk fields store them.
uint32_t Be32(const std::string& s, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST_F(WindowTest, RecordingWritesAnAnimatedPngOfEachChange) {
    const std::string path = dir + "/rec.png";
    gzhost::ApngWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, 4, 3, error)) << error;
    // Pixels are 0xRRGGBB values, 12 for a 4 by 3 frame.
    const std::vector<uint32_t> red(12, 0xFF0000);
    std::vector<uint32_t> mixed(12, 0x00FF00);
    mixed[5] = 0x123456;
    writer.AddFrame(red, 1000);
    // An unchanged frame adds no frame; it only lengthens the first, so the file holds two frames.
    writer.AddFrame(red, 1050);  // unchanged: the first frame lasts longer
    writer.AddFrame(mixed, 1300);
    // Closing at 2000 gives the last frame its end, 2000 - 1300 = 700 ms.
    ASSERT_TRUE(writer.Close(2000));

    const std::string file = ReadFile(path);
    const std::vector<Chunk> chunks = Chunks(file);
    std::vector<std::string> types;
    for (const Chunk& c : chunks) types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
    // The animation control's first field is the number of frames.
    EXPECT_EQ(Be32(chunks[1].data, 0), 2u);  // frames
    // Sequence numbers 0, 1, 2; delays 300 ms and 700 ms.
    EXPECT_EQ(Be32(chunks[2].data, 0), 0u);
    // Bytes 20 to 23 of a frame control are the delay's 16-bit numerator and denominator: 0x012C
    // over 0x03E8 is 300/1000 s, from 1000 to 1300.
    EXPECT_EQ(chunks[2].data.substr(20, 4), std::string("\x01\x2C\x03\xE8", 4));
    EXPECT_EQ(Be32(chunks[4].data, 0), 1u);
    EXPECT_EQ(chunks[4].data.substr(20, 4), std::string("\x02\xBC\x03\xE8", 4));
    // Frame controls and frame data share one sequence, so the fdAT is number 2; substr(4) below
    // skips that number to reach the compressed rows.
    EXPECT_EQ(Be32(chunks[5].data, 0), 2u);
    // The second frame's rows, unfiltered.
    std::vector<unsigned char> rows(3 * (1 + 4 * 3));
    uLongf size = rows.size();
    const std::string packed = chunks[5].data.substr(4);
    ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
    ASSERT_EQ(size, rows.size());
    // mixed[5] is row 1, pixel 1 at width 4; row 1 starts at byte 13, plus 1 filter byte and 3 for
    // pixel 1, so its red then green come next.
    EXPECT_EQ(rows[13 + 1 + 3], 0x12);  // row 1, pixel 1
    EXPECT_EQ(rows[13 + 1 + 4], 0x34);
    // Viewers without animation show the first frame.
    std::vector<uint32_t> still;
    int w = 0;
    int h = 0;
    // ReadPng reads only the default image, which is the first frame.
    ASSERT_TRUE(gzhost::ReadPng(path, still, w, h));
    EXPECT_EQ(still, red);
}

TEST_F(WindowTest, RecordingTheDisplayFromTheWindow) {
    const QString path = QString::fromStdString(dir + "/display.png");
    ASSERT_TRUE(window->StartRecording(path));
    EXPECT_TRUE(window->Recording());
    // The virtual clock moves 50 ms before each tick, so the changed display gets a later time
    // than the first frame.
    host->now += 50;
    window->RunTimerTick();  // power-on: the display changes
    host->now += 50;
    window->RunTimerTick();
    EXPECT_TRUE(window->StopRecording());
    EXPECT_FALSE(window->Recording());
    const std::vector<Chunk> chunks = Chunks(ReadFile(path.toStdString()));
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_GE(Be32(chunks[1].data, 0), 2u);
    // Recording cannot start on a path whose directory does not exist.
    EXPECT_FALSE(window->StartRecording(QString::fromStdString(dir + "/no/such/dir/x.png")));
}

}  // namespace
}  // namespace gztest

namespace gztest {
namespace {

// Every Ctrl and F-key shortcut in the README's key table is a menu item's.
TEST_F(WindowTest, TheReadmesShortcutsAreInTheMenus) {
    std::ifstream in(GZ_SOURCE_DIR "/README.md");
    ASSERT_TRUE(in);
    QList<QKeySequence> inMenus;
    // Gathers every shortcut of every action in every top-level menu.
    for (QAction* menu : window->menuBar()->actions()) {
        for (QAction* a : menu->menu()->actions()) inMenus += a->shortcuts();
    }
    int checked = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Only table rows starting with "| " count; their first cell ends at the next " |".
        if (line.rfind("| ", 0) != 0) continue;
        const QString keys = QString::fromStdString(line.substr(2, line.find(" |", 2) - 2));
        // A cell can name several keys, split at " / " or " or ", so "Ctrl+S / F2" gives two keys.
        for (QString key : keys.split(QRegularExpression(QStringLiteral(" / | or ")))) {
            key = key.trimmed();
            // Only Ctrl combinations and F-number keys are checked; other keys in the table are
            // skipped.
            if (!key.startsWith(QStringLiteral("Ctrl+")) && !QRegularExpression(QStringLiteral("^F\\d+$")).match(key).hasMatch()) {
                continue;
            }
            EXPECT_TRUE(inMenus.contains(QKeySequence(key))) << key.toStdString();
            ++checked;
        }
    }
    // At least 15 keys must be checked, so a table the parsing no longer reads cannot pass by
    // checking nothing.
    EXPECT_GE(checked, 15);
}

}  // namespace
}  // namespace gztest
