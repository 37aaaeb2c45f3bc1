// The keyboard table: the README's key table, the menus and the status
// line's keys per screen all follow it.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <fstream>

#include "firmware/firmware.h"
#include "host/qt/key_bindings.h"
#include "host/qt/screen_keys.h"
#include "host/qt/screen_keys_label.h"
#include "window_fixture.h"

namespace gztest {
namespace {

using gzhost::KeyAction;
using gzhost::KeyBindings;
using gzhost::KeyNameStyle;

// The keys the README's key table names, as they are written there.
QSet<QString> ReadmeKeys() {
    // Reads README.md from the source tree; if it cannot be opened the set stays empty and the
    // test's ASSERT catches it.
    std::ifstream in(GZ_SOURCE_DIR "/README.md");
    QSet<QString> keys;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // The table starts at its exact header line; everything before it is skipped.
        if (line == "| key | does |") inTable = true;
        if (!inTable) continue;
        // The header and its separator row are not keys.
        if (line.rfind("| key |", 0) == 0 || line.rfind("|---", 0) == 0) continue;
        // The first line not opening with "| " ends the table, and with it the reading.
        if (line.rfind("| ", 0) != 0) break;
        // The first cell runs from after "| " to the next " |"; a cell like "X / Y or Z" is split
        // into three names, each trimmed.
        const QString cell = QString::fromStdString(line.substr(2, line.find(" |", 2) - 2));
        for (const QString& key : cell.split(QRegularExpression(QStringLiteral(" / | or ")))) keys += key.trimmed();
    }
    return keys;
}

TEST(KeyBindings, TheReadmesKeyTableNamesEveryKeyOfTheWindowAndNoOther) {
    QSet<QString> table;
    for (const gzhost::KeyBinding& b : KeyBindings()) {
        // Only the first b.shown keys of a binding are named, so hidden extra keys need no README
        // entry.
        for (int i = 0; i < b.shown; ++i) table += gzhost::KeyName(b.keys[static_cast<size_t>(i)], KeyNameStyle::Words);
    }
    const QSet<QString> readme = ReadmeKeys();
    ASSERT_FALSE(readme.isEmpty());
    // Both set differences must be empty: a README key that the window lacks fails, and so does a
    // window key the README lacks.
    for (const QString& key : readme - table) ADD_FAILURE() << "README names " << key.toStdString();
    for (const QString& key : table - readme) ADD_FAILURE() << "README misses " << key.toStdString();
}

// Every key, shown or not, belongs to one binding and is handled in one way only.
TEST(KeyBindings, EachKeyHasOneActionAndGoesEitherToTheHandlerOrToAMenu) {
    QSet<int> seen;
    for (const gzhost::KeyBinding& b : KeyBindings()) {
        for (QKeyCombination key : b.keys) {
            // Key_unknown marks an unused key slot.
            if (key.key() == Qt::Key_unknown) continue;
            // A key seen in an earlier binding fails, so no key has two actions.
            EXPECT_FALSE(seen.contains(key.toCombined())) << gzhost::KeyName(key).toStdString();
            seen += key.toCombined();
            const bool toMenu = gzhost::MenuShortcuts(b.action).contains(QKeySequence(key));
            // Keys with modifiers never go to the plain handler.
            const std::optional<KeyAction> plain =
                key.keyboardModifiers() == Qt::NoModifier ? gzhost::PlainKeyAction(key.key()) : std::nullopt;
            // A key must be either a menu shortcut or a plain handler key, never both and never
            // neither.
            EXPECT_NE(toMenu, plain.has_value()) << gzhost::KeyName(key).toStdString();
            if (plain) {
                EXPECT_EQ(*plain, b.action);
            }
        }
    }
    // F1 has no plain action, and Enter reaches the gauge's middle key.
    EXPECT_EQ(gzhost::PlainKeyAction(Qt::Key_F1), std::nullopt);
    EXPECT_EQ(gzhost::PlainKeyAction(Qt::Key_Enter), KeyAction::GaugeMiddle);
}

// Every menu item's shortcut is the table's, and every shortcut of the
// table is on a menu item: the menus take their keys from it.
TEST_F(WindowTest, TheMenusCarryTheTablesShortcutsExactly) {
    // Gathers the shortcuts of every item of every menu on the menu bar.
    QList<QKeySequence> inMenus;
    for (QAction* menu : window->menuBar()->actions()) {
        for (QAction* a : menu->menu()->actions()) inMenus += a->shortcuts();
    }
    QList<QKeySequence> inTable;
    for (const gzhost::KeyBinding& b : KeyBindings()) inTable += gzhost::MenuShortcuts(b.action);
    for (const QKeySequence& key : inMenus) EXPECT_TRUE(inTable.contains(key)) << key.toString().toStdString();
    for (const QKeySequence& key : inTable) EXPECT_TRUE(inMenus.contains(key)) << key.toString().toStdString();
    // Equal sizes catch a shortcut that appears twice on one side, which the contains checks alone
    // would miss.
    EXPECT_EQ(inMenus.size(), inTable.size());
}

// One status-line case: the snapshot fields the line depends on and the exact text expected.
struct ScreenCase {
    const char* name;
    int32_t screen;
    bool flipped;
    bool menuOpen;
    bool deleteShown;
    const char* line;
};

TEST(ScreenKeys, TheLineSaysWhatEachKeyDoesOnTheScreenShown) {
    const ScreenCase cases[] = {
        {"menu", kScreenMenu, false, true, false, "Menu: A back \u00b7 S up \u00b7 D open \u00b7 Space down"},
        // The flipped menu reads the port turned round.
        {"flipped menu", kScreenMenu, true, true, false, "Menu: A open \u00b7 S down \u00b7 D back \u00b7 Space up"},
        {"main", kScreenMain, false, false, false,
         "Main screen: A next unit \u00b7 S menu \u00b7 D next mode \u00b7 Space zero"},
        {"flipped main", kScreenMain, true, false, false,
         "Main screen: A next mode \u00b7 S menu \u00b7 D next unit \u00b7 Space zero"},
        {"memory on a reading", kScreenMemory, false, false, true,
         "Data memory: A leave \u00b7 S up \u00b7 D delete the reading \u00b7 Space down"},
        {"memory at the end", kScreenMemory, false, false, false,
         "Data memory: A leave \u00b7 S up \u00b7 D next view \u00b7 Space down"},
        {"editor", kScreenEditor, false, true, false,
         "Editor: A done / previous character \u00b7 S up \u00b7 D next character \u00b7 Space down"},
        {"info", kScreenInfo, false, false, false, "Info: A back \u00b7 S back \u00b7 D battery details \u00b7 Space back"},
    };
    // Each case builds a snapshot from its fields and compares the whole line, with the soft keys
    // set to the same two actions every time.
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareSnapshot gauge;
        gauge.screen = c.screen;
        gauge.displayFlipped = c.flipped ? 1 : 0;
        gauge.menuOpen = c.menuOpen ? 1 : 0;
        gauge.deleteLabelShown = c.deleteShown;
        gauge.settings.softkey1_action = 1168;  // UNITS
        gauge.settings.softkey2_action = 1170;  // MODE
        EXPECT_EQ(gzhost::ScreenKeysLine(gzhost::KeysOnScreen(gauge)).toStdString(), c.line);
    }
    // A powered-off gauge shows only the key that switches it on, whatever the screen field holds.
    FirmwareSnapshot off;
    off.poweredOff = 1;
    EXPECT_EQ(gzhost::ScreenKeysLine(gzhost::KeysOnScreen(off)).toStdString(), "S switch on");
}

TEST(ScreenKeys, TheDialogNamesLongPressesWhereTheyDoSomething) {
    FirmwareSnapshot gauge;
    gauge.screen = kScreenMain;
    EXPECT_TRUE(gzhost::ScreenKeysHtml(gzhost::KeysOnScreen(gauge)).contains(QStringLiteral("Hold S 3 s")));
    // Flipping the display moves the long press from S to Space, with its own hold time of 3.5 s.
    gauge.displayFlipped = 1;
    EXPECT_TRUE(gzhost::ScreenKeysHtml(gzhost::KeysOnScreen(gauge)).contains(QStringLiteral("Hold Space 3.5 s")));
    gauge.screen = kScreenMemory;  // modal: no power-off
    EXPECT_FALSE(gzhost::ScreenKeysHtml(gzhost::KeysOnScreen(gauge)).contains(QStringLiteral("switch off")));
}

// The status line follows the gauge from the main screen into the menu.
TEST_F(WindowTest, TheStatusLineFollowsTheScreen) {
    ShowUnscaled();
    // Each tick advances the host clock by 50 ms before running the timer, as the keypad reads on
    // the 50 ms tick.
    for (int i = 0; i < 4; ++i) {  // power-on with its splash, then the main screen
        host->now += 50;
        window->RunTimerTick();
    }
    const QLabel* line = window->ScreenKeysLine();
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Main screen: A "))) << line->text().toStdString();
    // S is held over one tick and released on the next, so the keypad sees a press and a release,
    // and the line is read after the second tick.
    QTest::keyPress(window.get(), Qt::Key_S);
    host->now += 50;
    window->RunTimerTick();
    QTest::keyRelease(window.get(), Qt::Key_S);
    host->now += 50;
    window->RunTimerTick();
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Menu: A back \u00b7 S up"))) << line->text().toStdString();
    // The line ends with the hint for the full key dialog.
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("F1: all keys")));
}

}  // namespace
}  // namespace gztest
