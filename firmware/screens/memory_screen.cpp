/*
 * Shows the stored readings of one kind with their statistics and keeps the live load bar, peak
 * markers and battery drawn below. openMemoryScreen saves the screen to return to, picks the view
 * of the newest reading, then calls buildMemoryScreen and refreshMemoryScreen, in that order,
 * because the refresh writes into the display fields that the build sets up. Cursor, view, kind
 * counts and labels live in g_screens.memory, which the list and statistics code read as well.
 * Keys delete a reading, switch the view or move the cursor, and each change redraws the list
 * through SettleCursor.
 */
#include "firmware/screens/memory_screen.h"

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/measure/memory_store.h"
#include "firmware/screens/memory_views.h"
#include "firmware/screens/screen_return.h"
#include "firmware/screens/screens_state.h"


namespace {

constexpr uint8_t kFont = 3;
constexpr int32_t kRowTop = 55;
constexpr int32_t kRowPitch = 24;
constexpr int32_t kStatisticsX = 210;
constexpr int32_t kSymbolX = 177;
constexpr int32_t kListValueX = 40;
constexpr int32_t kListNumberX = 7;
constexpr int32_t kValueWidth = 7;
constexpr int32_t kNumberWidth = 2;
// Statistics symbols beside their fields: max, min, range, mean, deviation.
constexpr char16_t kStatisticGlyphs[5] = {22, 21, 20, 19, 18};
constexpr uint8_t kNumberPalettes[kMemoryListRows] = {kPaletteGrey, kPaletteDarkGrey, kPaletteWhiteOnBlack,
                                                       kPaletteDarkGrey, kPaletteGrey};
constexpr char16_t kLeaveLabel[2] = {4, 0};
constexpr char16_t kMoveLabel[6] = {2, u' ', u'/', u' ', 3, 0};
constexpr char16_t kDeleteLabel[2] = {u'X', 0};

// Row 0 sits at y 55 and each row 24 below it, so row 4 is at 151 before the flip offset is added.
int16_t RowY(int row) { return static_cast<int16_t>(kRowTop + kRowPitch * row + FlipOffset()); }

// Only the first two characters are replaced; the rest of the marker, with its terminator, keeps
// its earlier contents.
void SetViewMarkerName() {
    const MemoryViewInfo& view = CurrentMemoryView();
    g_screens.memory.viewMarker[0] = view.name[0];
    g_screens.memory.viewMarker[1] = view.name[1];
}

void SetupFields() {
    const uint8_t kind = MemoryViewFieldKind();
    const float resolution = MemoryViewResolution();
    // Range and deviation are plain numbers in the view's resolution.
    const uint8_t statisticKinds[5] = {kind, kind, kFieldNumber, kind, kFieldNumber};
    for (int k = 0; k < 5; ++k) {
        SetupField(kFieldStatistics + k, kStatisticsX, RowY(k), kValueWidth, statisticKinds[k], kAlignRight,
                   resolution, kFont, kPaletteBlack);
        DrawGlyph(kStatisticGlyphs[k], kSymbolX, RowY(k), kFont, kPaletteBlack);
    }
    // The list draws its values in the colours of their rows.
    for (int r = 0; r < kMemoryListRows; ++r) {
        SetupField(kFieldListValues + r, kListValueX, RowY(r), kValueWidth, kind, kAlignRight, resolution, kFont,
                   kPaletteBlack);
    }
    for (int r = 0; r < kMemoryListRows; ++r) {
        SetupField(kFieldListNumbers + r, kListNumberX, RowY(r), kNumberWidth, kFieldInteger, kAlignRight, 1.0f,
                   kFont, kNumberPalettes[r]);
    }
}

// The right soft key after the cursor moved: delete on a reading, the view
// marker at the end position.
void ShowRightKeyForCursor() {
    MemoryScreenState& m = g_screens.memory;
    // The end position is the cursor equal to the count; every other position is a reading that
    // the key can delete.
    m.deleteLabelShown = m.memoryCursor != MemoryCountInUse();
    if (m.deleteLabelShown) {
        drawSoftkeyText(kSoftkeyRight, kDeleteLabel, 0, kPaletteRed);
    } else {
        drawSoftkeyText(kSoftkeyRight, m.viewMarker, 0, kPaletteBlack);
    }
}

bool AnyListedReading() {
    const MemoryScreenState& m = g_screens.memory;
    // True when any kind the views can show still has a reading; a false result empties the
    // screen.
    return m.kindCounts[0] + m.kindCounts[1] + m.kindCounts[2] > 0;
}

// After a delete the cursor may stand on a reading the view does not list
// (or past the end with no end position): it moves to the reading that the
// cursor row shows, so that the next delete removes what the user sees.
void SettleCursor() {
    MemoryScreenState& m = g_screens.memory;
    const int32_t count = MemoryCountInUse();
    // A delete can leave the cursor past the new count: it is clamped to the end position.
    if (m.memoryCursor > count) m.memoryCursor = count;
    if (m.memoryCursor == count && OnlyForceReadings()) m.memoryCursor = count - 1;
    // The end position and an empty memory need no search.
    if (m.memoryCursor < 0 || m.memoryCursor >= count) return;
    const uint8_t kind = m.memoryViewKind;
    if (ReadingKindOf(GetMemoryRecord(m.memoryCursor)) == kind) return;
    int32_t c = findReadingOfKind(kind, m.memoryCursor, -1);
    // With no reading of the kind before the cursor, the first one from the start is taken; with
    // none at all this gives the count, the end position.
    if (c < 0) c = findReadingOfKind(kind, 0, +1);
    m.memoryCursor = c;
}

void MoveCursorUp() {
    MemoryScreenState& m = g_screens.memory;
    int32_t c = findReadingOfKind(m.memoryViewKind, m.memoryCursor - 1, -1);
    // The cursor stops at the first reading of the kind.
    if (c < 0) c = findReadingOfKind(m.memoryViewKind, 0, +1);
    m.memoryCursor = c;
}

void MoveCursorDown() {
    MemoryScreenState& m = g_screens.memory;
    const int32_t count = MemoryCountInUse();
    int32_t c = m.memoryCursor + 1;
    // A search that starts at the count returns the count at once, which is the end position: with
    // the cursor on the last reading (count 3, cursor 2) the cursor goes to 3.
    if (c > count) c = count;
    c = findReadingOfKind(m.memoryViewKind, c, +1);
    // With force readings only there is no end position.
    if (c == count && OnlyForceReadings()) --c;
    m.memoryCursor = c;
}

// The empty screen (every listed reading deleted) goes back.
void LeaveEmpty() {
    LcdClear(kWhite);
    leaveMemoryScreen();
}

}  // namespace

void openMemoryScreen() {
    const int32_t count = MemoryCountInUse();
    if (count == 0) return;
    // The opening view follows the newest reading's kind.
    const uint8_t kind = ReadingKindOf(GetMemoryRecord(count - 1));
    if (kind >= kReadingKinds) return;
    MemoryScreenState& m = g_screens.memory;
    m.memoryView = FirstViewOfKind(kind);
    m.memoryViewKind = kind;
    SetViewMarkerName();
    // While the memory is open, holding a key does not power the gauge off.
    g_runtime.modal_screen_open = 1;
    // Saved before the state switches, so that leaveMemoryScreen returns to the caller.
    m.returnScreenState = g_runtime.ScreenState;
    g_runtime.ScreenState = kScreenMemory;
    // The cursor starts on the newest reading, so the right key starts as delete.
    m.memoryCursor = count - 1;
    m.deleteLabelShown = true;
    buildMemoryScreen();
    refreshMemoryScreen();
}

void buildMemoryScreen() {
    const MemoryScreenState& m = g_screens.memory;
    const int32_t f = FlipOffset();
    LcdClear(kWhite);
    SetupFields();
    // Divides the list (numbers at x 7, values at 40) from the statistics (symbols at 177, values
    // at 210).
    LcdVLine(160, kRowTop, 120 + f, kBlack);
    drawLoadBarFrame();
    drawBatteryOutline();
    // The markers were wiped with the screen: draw them where the peaks are.
    const float capacity = CapacityNewtons();
    // Markers take the peak as a fraction of capacity.
    drawTensionMarker(g_measure.force.peakTens / capacity, true);
    drawCompressionMarker(g_measure.force.peakComp / capacity, true);
    DrawUnitBox(MemoryViewUnitIndex(), 160, 5);
    drawSoftkeyBar();
    drawSoftkeyText(kSoftkeyLeft, kLeaveLabel, kFont, kPaletteBlack);
    if (m.deleteLabelShown) {
        drawSoftkeyText(kSoftkeyRight, kDeleteLabel, 0, kPaletteRed);
    } else {
        drawSoftkeyText(kSoftkeyRight, m.viewMarker, kFont, kPaletteBlack);
    }
    drawSoftkeyText(kSoftkeyCentre, kMoveLabel, kFont, kPaletteBlack);
}

void refreshMemoryScreen() {
    MemoryScreenState& m = g_screens.memory;
    countReadingKinds();
    if (!AnyListedReading()) {
        LeaveEmpty();
        return;
    }
    // The view's kind can run out after a delete while others remain.
    if (m.kindCounts[m.memoryViewKind] == 0) {
        // Returning here keeps the screen from being refreshed twice.
        nextMemoryView();  // builds and refreshes the screen anew
        return;
    }
    // Statistics come before SettleCursor, and SettleCursor before the list, so the rows are drawn
    // around a cursor the view lists.
    computeStatistics();
    SettleCursor();
    drawMemoryList(m.memoryCursor);
    showStatistics();
}

void refreshMemoryList() {
    // Moving the cursor changes no reading, so the statistics are left as they are.
    countReadingKinds();
    SettleCursor();
    drawMemoryList(g_screens.memory.memoryCursor);
}

void nextMemoryView() {
    MemoryScreenState& m = g_screens.memory;
    int32_t view = m.memoryView;
    for (int32_t step = 0; step < kMemoryViewCount; ++step) {
        // Views run from 1 to kMemoryViewCount; with 5 views this steps 2 to 3 and 5 back to 1.
        view = view % kMemoryViewCount + 1;
        m.memoryView = view;
        // At most one full round: if no kind has readings, the view ends where it began and the
        // refresh leaves the screen.
        if (m.kindCounts[CurrentMemoryView().kind] > 0) break;
    }
    m.memoryViewKind = CurrentMemoryView().kind;
    SetViewMarkerName();
    buildMemoryScreen();
    refreshMemoryScreen();
}

void deleteReading(int32_t index) {
    if (!RemoveReading(index)) return;
    MemoryScreenState& m = g_screens.memory;
    const int32_t count = MemoryCountInUse();
    // Deleting the last reading (count 3, cursor 2) leaves count 2, so the cursor steps back to 1
    // instead of landing on the end position.
    if (m.memoryCursor >= count) --m.memoryCursor;
    // An empty memory leaves the screen at once.
    if (count == 0) LeaveEmpty();
}

void memoryScreenKey(uint8_t keyCode) {
    MemoryScreenState& m = g_screens.memory;
    switch (SideKeyAsShown(keyCode)) {
        case LeftPressed:
            leaveMemoryScreen();
            break;
        case RightPressed:
            if (m.memoryCursor != MemoryCountInUse()) {
                deleteReading(m.memoryCursor);
            } else {
                nextMemoryView();
            }
            // A delete may already have left the screen; the refresh runs only while the memory
            // screen is still shown and holds readings.
            if (g_runtime.ScreenState == kScreenMemory && MemoryCountInUse() > 0) refreshMemoryScreen();
            break;
        case MiddlePressed:
            MoveCursorUp();
            refreshMemoryList();
            // The right key's label follows the new cursor: delete on a reading, the view marker
            // at the end.
            ShowRightKeyForCursor();
            break;
        case BottomPressed:
            MoveCursorDown();
            refreshMemoryList();
            ShowRightKeyForCursor();
            break;
        default:
            break;
    }
}

void updateMemoryScreen() {
    const float capacity = CapacityNewtons();
    drawTensionMarker(g_measure.force.peakTens / capacity, false);
    drawCompressionMarker(g_measure.force.peakComp / capacity, false);
    // Current force as a percentage of capacity, negated: 50 N on a 500 N gauge gives -10.
    drawLoadBar(-(g_measure.force.current / capacity * 100.0f));
    drawBatteryLevel(static_cast<int32_t>(BatteryPercent()));
}

void leaveMemoryScreen() {
    // Cleared first, so holding a key can power the gauge off again after the screen is left.
    g_runtime.modal_screen_open = 0;
    ReturnToScreen(g_screens.memory.returnScreenState);
}
