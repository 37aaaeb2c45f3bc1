/*
 * Runs the menu screen: it lists the visible children of g_menu.nav.currentMenu from MenuTable
 * under a header that shows their ancestors, keeps one row highlighted, and turns the four keys
 * into moves, opens, actions and backs. All of it shares g_menu.nav: highlightId and cursorRow
 * name the highlighted row by id and by table index, and scrollTop, selectionLineNum and
 * fullRedraw let DrawMenu repaint only the lines that changed. The two password flags gate the
 * keys. MenuKey handles every key, changes the navigation state, then calls DrawMenu, which
 * recomputes the highlight line and scroll position before drawing. Choices are applied only when
 * backing out of a list, and settings are tidied and saved only when leaving from the top level.
 */
#include "firmware/menu/menu_nav.h"

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/number_format.h"
#include "firmware/menu/editor.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/menu/settings_binding.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

// Header and list share these seven lines, so a list at depth d shows 7 - d lines.
constexpr int32_t kTextLines = 7;  // text lines of height H on the display
constexpr int32_t kTop = 7;        // y of the first text line
// Text starts at depth * 10 + 5 pixels, so a depth-3 row starts at x 35; header lines use the same
// rule, so each ancestor sits at its own indent.
constexpr int32_t kIndent = 10;    // pixels per depth level
constexpr int32_t kMargin = 5;

// Every y here is a multiple of this height plus kTop, so header lines, the rule and list lines
// stay aligned.
int32_t LineHeight() { return FontHeight(0); }

// DrawMenu's two passes and MoveHighlight all use this one test, so line numbers, the highlight
// and moves agree on which rows are in the list.
bool Listed(const MenuEntry& row) { return row.parent == g_menu.nav.currentMenu && IsVisible(row.visibility); }

// Index of the row with this id at or before `from`, searched backwards:
// a parent always stands before its children.
int32_t FindBackwards(uint32_t id, int32_t from) {
    // Clamps a start past the table to the last index, so the loop never reads outside MenuTable.
    if (from >= kMenuRowCount) from = kMenuRowCount - 1;
    for (int32_t i = from; i >= 0; --i) {
        if (MenuTable[i].id == id) return i;
    }
    // Falls back to the first row with the id anywhere, and so to kNoRow when no row has it.
    return FindRow(id);
}

// The path of the list: the row being listed on display line d - 1, its
// parent above it, up to the top-level ancestor on line 0.
void DrawHeader(int32_t depth, int32_t highlightIndex) {
    const int32_t h = LineHeight();
    // A one-pixel black rule below the header's last line separates the path from the list; the
    // list itself starts one pixel lower (s in DrawMenu).
    LcdFillRect(0, h * depth + kTop, kLcdWidth, 1, kBlack);
    uint32_t id = g_menu.nav.currentMenu;
    int32_t from = highlightIndex;
    for (int32_t line = depth - 1; line >= 0 && id != kTopLevelParent; --line) {
        const int32_t index = FindBackwards(id, from);
        if (index == kNoRow) break;
        const MenuEntry& row = MenuTable[index];
        DrawText(RowText(index), static_cast<int16_t>(row.depth * kIndent + kMargin),
                 static_cast<int16_t>(h * line + kTop), 0, 1);
        id = row.parent;
        // The next search starts at the row just found, since an ancestor stands before its
        // descendants in the table.
        from = index;
    }
}

void ClearListArea(int32_t depth, int32_t s) {
    const int32_t h = LineHeight();
    // The fill starts just below the rule, and its height makes it end at y 240 for any depth:
    // (h*depth + 7 + s) + (233 - h*depth - s) = 240.
    LcdFillRect(0, h * depth + kTop + s, kLcdWidth, 233 - h * depth - s, kWhite);
}

// One list line: the row's text, inverse when highlighted, and its current
// value right-aligned at the end of the line.
void DrawLine(int32_t index, int32_t line, int32_t depth, int32_t s, bool highlighted) {
    const MenuEntry& row = MenuTable[index];
    const int32_t y = LineHeight() * (line - g_menu.nav.scrollTop + depth) + kTop + s;
    DrawText(RowText(index), static_cast<int16_t>(depth * kIndent + kMargin), static_cast<int16_t>(y), 0,
             highlighted ? 0 : 1);
    // Rows whose valueSource is 0 show only their text.
    if (row.valueSource == 0) return;
    const char16_t* value = ValueText(row.valueSource);
    // Right-aligns the value, 5 pixels in from the display's right edge.
    const int32_t x = kLcdWidth - (TextWidth(value, 0) + kMargin);
    DrawText(value, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 1);
}

}  // namespace

void EnterMenu() {
    // The lock is armed only here, from the stored setting. StartMenu, which an accepted code also
    // calls, leaves it alone, so an unlock lasts until the menu is entered again.
    g_menu.nav.passwordLocked = g_runtime.settings.password_enabled != 0;
    g_menu.nav.passwordPrompt = false;
    StartMenu();
}

void StartMenu() {
    LcdClear(kWhite);
    // Every fresh start highlights MODE at the top level; the previous position is not kept.
    g_menu.nav.highlightId = kMenuMode;
    g_menu.nav.currentMenu = kTopLevelParent;
    RequestSound(1);
    DrawMenu(true);
}

void RedrawMenu() {
    LcdClear(kWhite);
    DrawMenu(true);
}

void DrawMenu(bool reset) {
    if (reset) {
        // Reset routes the screen and keys to the menu, scrolls to the top and forces every
        // visible line to be repainted.
        g_runtime.ScreenState = kScreenMenu;
        g_runtime.menu_open = 1;
        g_runtime.modal_screen_open = 0;
        g_menu.nav.scrollTop = 0;
        g_menu.nav.fullRedraw = true;
    }

    // Line numbers, depth and the highlighted line.
    int32_t count = 0;
    // The first pass only counts listed rows and finds the line of the highlight; nothing is drawn
    // until the scroll position is known.
    int32_t depth = 0;
    int32_t hl = -1;
    int32_t firstListed = kNoRow;
    for (int32_t i = 0; i < kMenuRowCount && MenuTable[i].id != kMenuEndId; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (!Listed(row)) continue;
        if (count == 0) {
            // The list's depth comes from its first listed row; in the table, all children of one
            // parent share a depth.
            depth = row.depth;
            firstListed = i;
        }
        // hl < 0 keeps the first match, so a repeated id in one list highlights its first line.
        // cursorRow records the table index that later keys move from.
        if (row.id == g_menu.nav.highlightId && hl < 0) {
            hl = count;
            g_menu.nav.cursorRow = i;
        }
        ++count;
    }
    if (hl < 0) {
        // The stored choice is hidden or not a row of this list: highlight
        // the first row, so that what back takes is what the user sees.
        hl = 0;
        if (firstListed != kNoRow) {
            g_menu.nav.cursorRow = firstListed;
            g_menu.nav.highlightId = MenuTable[firstListed].id;
        }
    }

    // With a header, the list starts one pixel below the rule; at the top level there is neither.
    const int32_t s = depth > 0 ? 1 : 0;
    if (depth > 0) DrawHeader(depth, g_menu.nav.cursorRow);

    const int32_t lastOffset = kTextLines - 1 - depth;  // visible lines are scrollTop .. scrollTop + lastOffset
    // Lists that fit never scroll, so scrollTop stays at the 0 the reset gave it.
    if (count > lastOffset) {
        if (hl > g_menu.nav.scrollTop + lastOffset) {
            g_menu.nav.scrollTop = hl - lastOffset;
            // Scrolling moves every line, so the list area is blanked and fully repainted.
            ClearListArea(depth, s);
            g_menu.nav.fullRedraw = true;
        }
        if (hl < g_menu.nav.scrollTop) {
            g_menu.nav.scrollTop = hl;
            ClearListArea(depth, s);
            g_menu.nav.fullRedraw = true;
        }
    }

    int32_t line = 0;
    for (int32_t i = 0; i < kMenuRowCount && MenuTable[i].id != kMenuEndId; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (!Listed(row)) continue;
        // Rows above scrollTop are only counted; the pass stops at the first row below the last
        // visible line.
        if (line > g_menu.nav.scrollTop + lastOffset) break;
        if (line >= g_menu.nav.scrollTop) {
            const bool highlighted = line == hl;
            // A partial redraw repaints just the new highlight and the line highlighted last time,
            // which is enough after a single move without scrolling.
            if (g_menu.nav.fullRedraw || highlighted || line == g_menu.nav.selectionLineNum) {
                DrawLine(i, line, depth, s, highlighted);
            }
        }
        ++line;
    }

    // Remembered for the next partial redraw, so the old highlight is repainted without inverse.
    g_menu.nav.selectionLineNum = hl;
    g_menu.nav.fullRedraw = false;
    // The notice clears the display after the page is drawn, so while locked only the notice
    // shows.
    if (g_menu.nav.passwordLocked) ShowPasswordNotice();
}

void MoveHighlight(int32_t step) {
    // Steps through table indices, not list lines, skipping rows that are not listed. At either
    // end no row is found and the highlight stays put, with no wrap.
    for (int32_t i = g_menu.nav.cursorRow + step; i >= 0 && i < kMenuRowCount && MenuTable[i].id != kMenuEndId;
         i += step) {
        const MenuEntry& row = MenuTable[i];
        if (!Listed(row)) continue;
        g_menu.nav.cursorRow = i;
        g_menu.nav.highlightId = row.id;
        // Each move onto a BACKLIGHT option applies its level at once, before going back chooses
        // it.
        PreviewBacklight(g_menu.nav.highlightId);
        return;
    }
}

void PreviewBacklight(uint32_t id) {
    // Only ids from kBacklight20 through kBacklight100 change the backlight; any other id is
    // ignored.
    if (id >= kBacklight20 && id <= kBacklight100) SetBacklightInt(static_cast<uint16_t>(BacklightLevel(id)));
}

bool SelectRow(uint32_t id) {
    int32_t child = kNoRow;
    // Takes the first child in table order whether or not it is visible. If that child is hidden,
    // DrawMenu moves the highlight to the first listed row.
    for (int32_t i = 0; i < kMenuRowCount && MenuTable[i].id != kMenuEndId; ++i) {
        if (MenuTable[i].parent == id) {
            child = i;
            break;
        }
    }
    if (child == kNoRow) return false;
    const MenuEntry& row = MenuTable[child];
    // The first child's kind and value type decide what opening means: a list of menus or actions,
    // a choice list, or one value to edit. Example: opening UNITS (1001) finds row 25, an Option
    // of type Choice, so the stored unit is highlighted.
    if (row.kind == MenuKind::Submenu || row.kind == MenuKind::Action) {
        g_menu.nav.highlightId = row.id;
        return true;
    }
    if (row.valueType == ValueType::Choice) {
        g_menu.nav.highlightId = CurrentChoice(id);
        return true;
    }
    // The modal flag is raised before the editor starts and lowered again when the value type has
    // no editor. A false return tells MenuKey not to draw over the editor. Opening DURATION (1019)
    // reaches here with row 6, of type Seconds.
    g_runtime.modal_screen_open = 1;
    if (StartValueEdit(child)) return false;
    // A value type without an editor: stay in the menu.
    g_runtime.modal_screen_open = 0;
    return true;
}

void DoMenuAction(uint32_t id) {
    // Cleared first so that a screen the hook opens gets the keys.
    g_runtime.menu_open = 0;
    switch (id) {
        case kMemoryDisplay: g_runtime.hooks.openMemoryScreen(); break;
        case kAbout: g_runtime.hooks.showInfoScreen(1); break;
        case kBluetoothInfo: g_runtime.hooks.showInfoScreen(5); break;
        default: break;
    }
    // Nothing took over (an empty data memory, an action without a screen):
    // the menu is still on the display and still owns the keys.
    if (g_runtime.ScreenState == kScreenMenu) g_runtime.menu_open = 1;
}

void MenuKey(uint8_t keyCode) {
    // cursorRow is used as a table index below, so an index outside the table ignores the key.
    if (g_menu.nav.cursorRow < 0 || g_menu.nav.cursorRow >= kMenuRowCount) return;
    const MenuEntry& r = MenuTable[g_menu.nav.cursorRow];
    switch (keyCode) {
        case LeftPressed: {
            LcdClear(kWhite);
            // Back from a top-level row saves and leaves through ExitMenu.
            if (r.parent == kTopLevelParent) {
                ExitMenu();
                return;
            }
            if (r.parent == kChannelBluetooth) BluetoothSelectedHook();
            const uint32_t opened = r.parent;
            // Going back commits a choice: the highlighted option is applied. Example: in the
            // UNITS list with N (row 26) highlighted, back applies row 26, then lists the top
            // level with UNITS (1001) highlighted.
            if (r.kind == MenuKind::Option || r.kind == MenuKind::OptionSubmenu) ApplyRow(g_menu.nav.cursorRow);
            g_menu.nav.currentMenu = ParentOf(opened);
            g_menu.nav.highlightId = opened;
            DrawMenu(true);
            return;
        }
        case RightPressed:
            // While the notice shows, right opens the password entry instead of acting on the
            // covered row.
            if (g_menu.nav.passwordPrompt) {
                AskPassword();
                return;
            }
            // Option rows do nothing on right; they are taken only by going back.
            if (r.kind == MenuKind::Action) {
                DoMenuAction(r.id);
            } else if (r.kind == MenuKind::Submenu || r.kind == MenuKind::OptionSubmenu) {
                // currentMenu changes even when SelectRow returns false because the editor took
                // over.
                g_menu.nav.currentMenu = r.id;
                if (SelectRow(r.id)) {
                    LcdClear(kWhite);
                    DrawMenu(true);
                }
            }
            return;
        case MiddlePressed:
        case BottomPressed:
            // Moves are ignored while the notice covers the list.
            if (g_menu.nav.passwordPrompt) return;
            MoveHighlight(keyCode == MiddlePressed ? -1 : +1);
            // Without reset, only changed lines are repainted unless the move scrolled.
            DrawMenu(false);
            return;
        default:
            return;  // held and released keys do not repeat in the menu
    }
}

void LeaveMenu() {
    g_runtime.menu_open = 0;
    // Goes to the test screen instead of the main one when a stand test is selected.
    g_runtime.hooks.startScreen(g_runtime.settings.test_mode == kTestModeOff ? kScreenMain : kScreenTest);
}

void ExitMenu() {
    SettingsRecord& s = g_runtime.settings;
    // The two limits may be entered in either order; low and high always get the smaller and the
    // larger. Example: limit 1 = 50 and limit 2 = 20 give low 20 and high 50.
    const bool loadOrdered = s.tolerance_limit_1 <= s.tolerance_limit_2;
    s.load_tolerance_low = loadOrdered ? s.tolerance_limit_1 : s.tolerance_limit_2;
    s.load_tolerance_high = loadOrdered ? s.tolerance_limit_2 : s.tolerance_limit_1;
    const bool distOrdered = s.dist_limit_1 <= s.dist_limit_2;
    s.dist_tolerance_low = distOrdered ? s.dist_limit_1 : s.dist_limit_2;
    s.dist_tolerance_high = distOrdered ? s.dist_limit_2 : s.dist_limit_1;

    // metric_units is derived from the unit: 0 for lbf and OZF, the user distance setting for
    // User, and 1 for every other unit.
    switch (s.unit) {
        case kUnitsLbf:
        case kUnitsOzf: s.metric_units = 0; break;
        case kUnitsUser: s.metric_units = s.user_distance_mm; break;
        default: s.metric_units = 1; break;
    }
    FilterHook(s.filter_value);
    // RS232 is not available while a stand test is selected.
    if (s.test_mode != kTestModeOff && s.data_channel == kChannelRs232) s.data_channel = kChannelNone;
    // COF and shortfall are kept exclusive by switching shortfall off.
    if (s.cof_enabled) s.shortfall_enabled = 0;
    // Tidying happens before SaveSettings, so the saved record holds the derived values.
    SaveSettings();
    SetDisplayFlip(s.display_flipped);
    g_menu.nav.passwordPrompt = false;
    g_runtime.hooks.restartStandLinkWatch();
    LeaveMenu();
}

void ShowPasswordNotice() {
    LcdClear(kWhite);
    DrawText(GetTagText(kTagPasswordNotice), 60, 60, 0, 1);
    // From here MenuKey sends right to AskPassword and ignores up and down.
    g_menu.nav.passwordPrompt = true;
}

void AskPassword() {
    LcdClear(kWhite);
    DrawText(GetTagText(kTagPasswordPrompt), 60, 60, 0, 1);
    g_menu.nav.passwordPrompt = false;
    SetupField(1, 40, 120, 4, kFieldInteger, kAlignRight, 1.0f, 1, 1);
    // The number editor offers 0 to 9999 in steps of 1, starting at 0, and hands the result to
    // OnPasswordEntered.
    EditNumber(1, 0.0f, 0.0f, 9999.0f, 1.0f, OnPasswordEntered);
}

void OnPasswordEntered(float value) {
    // A match unlocks, and StartMenu redraws from the top without the notice. A wrong code leaves
    // through LeaveMenu, so nothing is saved.
    if (RoundNearest(value) == kAccessCode) {
        g_menu.nav.passwordLocked = false;
        StartMenu();
    } else {
        LeaveMenu();
    }
}

