// The panel's line views: rows over a store of numbered lines, bounded by
// the store and by their own count, following the newest, copied whole;
// and what a transmitted line costs the window while it is kept.
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "host/qt/line_list_model.h"
#include "host/qt/line_view.h"
#include "host/qt/side_panel.h"
#include "window_fixture.h"

namespace gztest {
namespace {

using gzhost::LineListModel;
using gzhost::LineView;
using gzhost::TransmittedLines;

// EditRole gives the line as stored, tabs and returns kept; a row past the end reads as an empty
// string.
QString Row(const LineListModel& model, int row) { return model.data(model.index(row), Qt::EditRole).toString(); }

TEST(LineListModel, RowsAreTheNewestTheStoreKeepsWithinTheirCount) {
    // kept goes to the store, maxRows to the model, added is how many lines are added, and rows
    // and first are the expected row count and first row.
    struct Case {
        size_t kept, maxRows, added;
        int rows;
        const char* first;
    };
    const Case cases[] = {
        {4, 100, 10, 6, "4"},    // the store let lines 0-3 go
        {100, 5, 12, 5, "7"},    // the view's own count
        {3, 4, 20, 4, "16"},     // both: the count within what the store keeps
        {10, 10, 3, 3, "0"},     // fewer than either
    };
    for (const Case& c : cases) {
        // Each case runs twice: synced after every line, which crosses the store's trims, and
        // synced once at the end. Both must give the same rows.
        for (const bool everyLine : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.kept << " kept, " << c.maxRows << " rows, " << c.added
                                            << " added, synced " << (everyLine ? "each line" : "once"));
            TransmittedLines store(c.kept);
            LineListModel model(store, LineListModel::Encoding::Latin1, c.maxRows);
            for (size_t n = 0; n < c.added; ++n) {
                store.Add(std::to_string(n));
                if (everyLine) model.Sync();
            }
            // Needed when syncing once; when syncing every line it repeats with nothing new.
            model.Sync();
            ASSERT_EQ(model.rowCount(), c.rows);
            EXPECT_EQ(Row(model, 0), c.first);
            // Lines are the numbers 0 to added-1, so the last row is always the newest line.
            EXPECT_EQ(Row(model, c.rows - 1), QString::number(c.added - 1));
            EXPECT_TRUE(Row(model, c.rows).isEmpty());
        }
    }
}

// Rows name line numbers, not positions in the store, so until Sync a row whose line was dropped
// reads empty while later rows still find their lines.
TEST(LineListModel, ARowTheStoreLetGoBeforeTheNextSyncReadsEmpty) {
    TransmittedLines store(2);
    LineListModel model(store, LineListModel::Encoding::Latin1, 10);
    for (int n = 0; n < 4; ++n) store.Add(std::to_string(n));
    model.Sync();
    ASSERT_EQ(model.rowCount(), 4);
    store.Add("4");  // lines 0 and 1 go
    EXPECT_TRUE(Row(model, 0).isEmpty());
    // Row 2 still maps to line "2" even though the store now starts there.
    EXPECT_EQ(Row(model, 2), "2");
    model.Sync();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(Row(model, 0), "2");
}

TEST(LineListModel, ClearShowsOnlyLaterLines) {
    TransmittedLines store;
    LineListModel model(store, LineListModel::Encoding::Latin1, 100);
    store.Add("old\tline");
    model.Sync();
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.WidestLine(), 0);
    // A Sync after Clear must not bring back lines the store still holds from before.
    model.Sync();
    EXPECT_EQ(model.rowCount(), 0);
    store.Add("new");
    model.Sync();
    // Text(first, count) ends each row with a newline, and copies the tab-free "new" as it is.
    EXPECT_EQ(model.Text(0, model.rowCount()), "new\n");
}

// A tab moves to the next multiple of four columns: "abcd\t\tx" is abcd, a tab to column 8,
// another to 12, then x, which is 13 characters. A carriage return shows as one space.
TEST(LineListModel, TabsShowAsSpacesToStopsOfFourAndCopyAsTabs) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"  12.34\tN", "  12.34 N"},
        {"a\tb", "a   b"},
        {"abcd\t\tx", "abcd        x"},
        {"\t", "    "},
        {"with\rreturn", "with return"},
        {"plain", "plain"},
    };
    TransmittedLines store;
    LineListModel model(store, LineListModel::Encoding::Latin1, 100);
    for (const auto& c : cases) store.Add(c.line);
    model.Sync();
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(cases[row].line);
        // The default display role shows the expansion; Row reads the raw line.
        EXPECT_EQ(model.data(model.index(row)).toString(), cases[row].shown);
        EXPECT_EQ(Row(model, row), cases[row].line);
    }
    // 13 is the shown length of "abcd        x", the widest row after expansion.
    EXPECT_EQ(model.WidestLine(), 13);
}

TEST(LineListModel, LinesReadInTheirEncoding) {
    TransmittedLines store;
    store.Add("\xb5m");  // Latin-1 micro sign
    store.Add("\xc2\xb5m");  // the same in UTF-8
    // Two models over the one store, each decoding the stored bytes its own way.
    LineListModel latin1(store, LineListModel::Encoding::Latin1, 10);
    LineListModel utf8(store, LineListModel::Encoding::Utf8, 10);
    EXPECT_EQ(latin1.Line(0), QString::fromUtf8("\xc2\xb5m"));
    EXPECT_EQ(utf8.Line(1), QString::fromUtf8("\xc2\xb5m"));
}

// A shown view over a model of up to 1000 rows. Add appends numbered lines, syncs, and processes
// events so that scrolling and layout catch up.
class LineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(160, 120);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void Add(int count) {
        for (int i = 0; i < count; ++i) store.Add("line " + std::to_string(added++));
        model.Sync();
        QApplication::processEvents();
    }

    // Declared in this order so that the store is built before the model that refers to it, and
    // the model before the view, and they are destroyed in reverse.
    TransmittedLines store;
    LineListModel model{store, LineListModel::Encoding::Latin1, 1000};
    LineView view{&model};
    int added = 0;
};

TEST_F(LineViewTest, FollowsTheNewestOnlyWhileScrolledToTheEnd) {
    Add(50);
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // A view filled while at the end stays at the end.
    EXPECT_EQ(bar->value(), bar->maximum());
    Add(5);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(view.visualRect(model.index(54)).intersects(view.viewport()->rect()));
    // Once scrolled away from the end, new lines leave the position alone.
    bar->setValue(3);
    Add(5);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST_F(LineViewTest, ALongLineWidensEveryRowAndScrollsSideways) {
    Add(3);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    store.Add(std::string(200, 'x') + "end");
    model.Sync();
    QApplication::processEvents();
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    // Every row takes the widest line's width, so row 0 is as wide as the 203-character row 3.
    EXPECT_GT(view.visualRect(model.index(0)).width(), view.viewport()->width());
    EXPECT_EQ(view.visualRect(model.index(0)).width(), view.visualRect(model.index(3)).width());
}

TEST_F(LineViewTest, CopiesTheSelectedRowsInOrderOrEverything) {
    Add(4);
    // With nothing selected, every row is copied.
    view.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "line 0\nline 1\nline 2\nline 3\n");
    // Selected out of order, rows 3 then 1, yet copied in row order.
    view.selectionModel()->select(model.index(3), QItemSelectionModel::Select);
    view.selectionModel()->select(model.index(1), QItemSelectionModel::Select);
    view.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "line 1\nline 3\n");
    QApplication::clipboard()->clear();
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "line 1\nline 3\n");
}

// The Data page reads the host's own lines: it shows what the host keeps and
// holds no copy; the Log page keeps its newest 5,000.
TEST_F(WindowTest, PanelPagesHoldTheNewestLinesWithinTheirBounds) {
    WithRealHost([&](gzhost::WindowHost& real) {
        gzhost::GaugeWindow w(real);
        // With the timer stopped, the panel only syncs on the explicit Update calls below.
        w.SetTicking(false);
        // Twice the store's kept count plus 5000, so the store trims at least once and the Log
        // page passes its 5000.
        constexpr size_t kLines = 2 * TransmittedLines::kKept + 5000;
        for (size_t n = 0; n < kLines; ++n) {
            real.DataOutput((std::to_string(n) + "\r\n").c_str());
            // Syncs every 500 lines, so the pages follow the store across its trims.
            if (n % 500 == 499) w.Panel()->Update();
        }
        w.Panel()->Update();
        const LineListModel& data = *w.Panel()->DataView()->Lines();
        const TransmittedLines& kept = real.Transmitted();
        // The Data page's rows match exactly what the store still keeps.
        ASSERT_EQ(static_cast<size_t>(data.rowCount()), kept.Kept().size());
        EXPECT_EQ(data.Line(0).toStdString(), kept.Kept().front());
        EXPECT_EQ(data.Line(data.rowCount() - 1), QString::number(kLines - 1));
        const LineListModel& log = *w.Panel()->LogView()->Lines();
        ASSERT_EQ(log.rowCount(), 5000);
        EXPECT_EQ(log.Line(0), QString::number(kLines - 5000));
        EXPECT_EQ(log.Line(4999), QString::number(kLines - 1));
    });
}

// Under a sanitizer malloc's figures do not describe its allocator.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GZ_MALLOC_FIGURES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define GZ_MALLOC_FIGURES 0
#endif
#endif
#ifndef GZ_MALLOC_FIGURES
// Malloc figures are measured only when no sanitizer is detected.
#define GZ_MALLOC_FIGURES 1
#endif

#if GZ_MALLOC_FIGURES
// What a line exported costs while the window keeps it (the host's list,
// the Data and Log pages, each on show): malloc's bytes in use over 2,000
// lines, a few a tick as an export sends them.
TEST_F(WindowTest, AKeptLineCostsTheWindowAFewHundredBytesAtMost) {
    WithRealHost([&](gzhost::WindowHost& real) {
        gzhost::GaugeWindow w(real);
        w.SetTicking(false);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        int sent = 0;
        const auto send = [&](int count) {
            for (int i = 0; i < count; ++i) {
                // Short lines shaped like force readings, with a tab and CRLF, numbers cycling
                // below 9000.
                real.DataOutput(("  " + std::to_string(sent++ % 9000) + ".00\tN\r\n").c_str());
                if (i % 4 == 3) {
                    w.Panel()->Update();
                    QApplication::processEvents();
                }
            }
        };
        for (int tab = 0; tab < 2; ++tab) {
            SCOPED_TRACE(tab == 0 ? "Data page on show" : "Log page on show");
            w.Panel()->Tabs()->setCurrentIndex(tab);
            // Warm-up lines, so that first-time allocations fall outside the measurement.
            send(200);
            // Returns freed memory first, so that the figures reflect what is in use.
            malloc_trim(0);
            const struct mallinfo2 before = mallinfo2();
            constexpr int kLines = 2000;
            send(kLines);
            malloc_trim(0);
            const struct mallinfo2 after = mallinfo2();
            // Bytes in use from the arenas plus mmapped blocks, after minus before, divided over
            // the 2,000 lines.
            const double perLine = (static_cast<double>(after.uordblks + after.hblkhd) -
                                    static_cast<double>(before.uordblks + before.hblkhd)) / kLines;
            EXPECT_LT(perLine, 400.0);
            // The store still holds more than the measured lines, so no trim has hidden their
            // cost.
            EXPECT_GT(real.Transmitted().size(), static_cast<size_t>(kLines));
        }
    });
}
#endif

}  // namespace
}  // namespace gztest
