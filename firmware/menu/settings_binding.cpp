/*
 * Binds menu rows to the settings record. Choice lists store into and read back from
 * g_runtime.settings fields through ApplyChoice and CurrentChoice. Value rows map to float or text
 * fields through NumericField and TextSettingOf, and ValueText formats a row's current value for
 * its menu line. Editing runs in two halves: StartValueEdit draws the title, sets up field 1,
 * stores the row index in g_menu.nav.cursorRow and hands control to the number or text editor.
 * That editor later calls OnNumberEdited or OnTextEdited, which read cursorRow back to find the
 * row, store the value and redraw the list that holds the value menu.
 */
#include "firmware/menu/settings_binding.h"

#include <cmath>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/measure/units.h"
#include "firmware/menu/editor.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/measure/memory_store.h"

namespace {

// Baud index the serial port is opened at whenever a stand test mode is chosen, whatever the
// stored baud rate.
constexpr int32_t kTestModeBaudIndex = 3;

// Value-editor layout: every number field sits here.
constexpr int32_t kFieldX = 60;
constexpr int16_t kFieldY = 85;
constexpr uint8_t kFieldFont = 1;
constexpr uint8_t kFieldPalette = 1;

// The value types edited with the number editor.
bool IsNumberType(ValueType t) {
    // Must list the same types as the number cases of StartValueEdit: ApplyRow stores editedValue
    // only for these, so a type edited there but missing here would be edited and then never
    // stored.
    switch (t) {
        case ValueType::Hertz:
        case ValueType::Force:
        case ValueType::Speed:
        case ValueType::Distance:
        case ValueType::Seconds:
        case ValueType::Percent:
        case ValueType::Mass:
        case ValueType::StaticCof:
        case ValueType::KineticCof: return true;
        default: return false;
    }
}

// The choice id that shows a 1/0 option field.
uint32_t OnOff(uint8_t flag, uint32_t on, uint32_t off) { return flag != 0 ? on : off; }

// Opens the serial port at the stored rate; a baud_rate that is not one of the baud ids gives
// index -1 and leaves the port as it is.
void ApplyStoredBaudRate() {
    const int32_t index = BaudIndex(g_runtime.settings.baud_rate);
    if (index >= 0) SerialPortHook(index);
}

// Set Defaults acts like choosing each default: the unit, the language and
// the backlight take effect at once, as they would from their own lists.
void ApplyDefaults() {
    // SetDefaults rewrites the settings record first, so the three calls after it read the new
    // unit, language and backlight level; InitMenuText reloads the row texts for the default
    // language.
    SetDefaults(ResolutionNewtons());
    SelectUnit(g_runtime.settings.unit);
    InitMenuText();
    SetBacklightInt(static_cast<uint16_t>(g_runtime.settings.backlight_level));
}

// Maps a value row id to the float it edits. Pairs of ids share one field: the load limits and the
// static COF limits both use tolerance_limit_1 and _2, and the distance limits and kinetic COF
// limits both use dist_limit_1 and _2, so editing one row of a pair also changes what the other
// shows. Other ids give null, which GetNumericSetting reads as 0 and SetNumericSetting ignores.
float* NumericField(uint32_t id) {
    SettingsRecord& s = g_runtime.settings;
    switch (id) {
        case kAverageDuration: return &s.average_duration;
        case kAverageStartForce: return &s.average_start_force;
        case kCofInitialDelay: return &s.cof_initial_delay;
        case kSledMass: return &s.sled_mass;
        case kTargetLoad: return &s.target_load;
        case kLoadTestSpeed: return &s.load_test_speed;
        case kTargetDistance: return &s.target_distance;
        case kDistTestSpeed: return &s.dist_test_speed;
        case kMinBreak: return &s.min_break;
        case kBreakDropPercent: return &s.break_drop_percent;
        case kBreakTestSpeed: return &s.break_test_speed;
        case kLoadLimit1:
        case kCofStaticLimit1: return &s.tolerance_limit_1;
        case kLoadLimit2:
        case kCofStaticLimit2: return &s.tolerance_limit_2;
        case kFilterValue: return &s.filter_value;
        case kDistLimit1:
        case kCofKineticLimit1: return &s.dist_limit_1;
        case kDistLimit2:
        case kCofKineticLimit2: return &s.dist_limit_2;
        default: return nullptr;
    }
}

// v truncated toward zero, saturating at the 32-bit range (NaN gives 0).
int32_t TruncToInt(float v) {
    // Example: 99.9 gives 99, -0.7 gives 0, 3e9 gives 2147483647. The range checks come before the
    // cast because converting an out-of-range float to int is undefined behaviour.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

// Copies at most kValueTextChars - 1 characters of text into the buffer.
const char16_t* PutValueText(const char16_t* text, int maxChars = kValueTextChars - 1) {
    // A larger maxChars is clamped: with kValueTextChars 10, a request for 20 copies at most 9
    // characters, and the end mark lands at index 9 at most.
    if (maxChars > kValueTextChars - 1) maxChars = kValueTextChars - 1;
    int i = 0;
    for (; i < maxChars && text[i] != 0; ++i) g_menu.binding.valueTextBuffer[i] = text[i];
    g_menu.binding.valueTextBuffer[i] = 0;
    return g_menu.binding.valueTextBuffer;
}

// Copies a text setting, at most `maxChars` characters, into a 0-ended
// buffer of kEditTextMax + 1.
void CopyTextSetting(const char16_t* from, int maxChars, char16_t* to) {
    // Stops at the first of maxChars, kEditTextMax or the source's end, then zero-fills through
    // index kEditTextMax, so the editor sees nothing left over in the uninitialised buffer
    // StartValueEdit passes.
    int i = 0;
    for (; i < maxChars && i < kEditTextMax && from[i] != 0; ++i) to[i] = from[i];
    for (; i <= kEditTextMax; ++i) to[i] = 0;
}

// Limits of a force or distance editor whose sign the test type fixes:
// compression runs to 0 from below, tension from 0 upwards.
void LimitBySign(uint32_t type, float& min, float& max) {
    // Example: a compression target starts at -capN..capN and ends at -capN..0; a tension one ends
    // at 0..capN; any other type keeps both limits.
    if (type == kTestTypeComp) max = 0.0f;
    if (type == kTestTypeTens) min = 0.0f;
}

// The callback finds the value row through cursorRow.
void StartNumber(int32_t rowIndex, float start, float min, float max, float step) {
    // cursorRow must be set before the editor starts, since OnNumberEdited reads it to find the
    // row to store into and the list to return to.
    g_menu.nav.cursorRow = rowIndex;
    EditNumber(1, start, min, max, step, OnNumberEdited);
}

void SetupValueField(int32_t width, uint8_t kind, float resolution) {
    // Every editor uses field 1 at one fixed place, right aligned; only the width, kind and
    // resolution differ per value type.
    SetupField(1, kFieldX, kFieldY, width, kind, kAlignRight, resolution, kFieldFont, kFieldPalette);
}

// Back to the list that holds the value menu, with the value menu
// highlighted.
void ReturnToList() {
    // A value row's parent is its value menu; the list drawn is that menu's parent, with the value
    // menu as the highlighted line. Relies on cursorRow still holding the row set when the editor
    // started.
    const MenuEntry& r = MenuTable[g_menu.nav.cursorRow];
    g_menu.nav.currentMenu = ParentOf(r.parent);
    g_menu.nav.highlightId = r.parent;
    LcdClear(kWhite);
    DrawMenu(true);
}

void DrawCentred(const char16_t* text, int16_t y) {
    // Example: a text 60 wide starts at x 130, so its middle sits at x 160.
    const int32_t width = TextWidth(text, 0);
    DrawText(text, static_cast<int16_t>(160 - width / 2), y, 0, 1);
}

}  // namespace

// Choice ids to sound lengths in milliseconds; kSoundNone and any other id give 0.
int32_t SoundMs(uint32_t choice) {
    switch (choice) {
        case kSoundBeep: return 250;
        case kSoundChirp: return 25;
        case kSoundTone: return 20000;
        default: return 0;
    }
}

// Inverse of SoundMs; a stored length matching none of the three, such as 100, reads back as
// kSoundNone.
uint32_t SoundChoice(int32_t ms) {
    switch (ms) {
        case 25: return kSoundChirp;
        case 250: return kSoundBeep;
        case 20000: return kSoundTone;
        default: return kSoundNone;
    }
}

// kAutoOffNever and any unknown id give 0 seconds, which AutoOffChoice reads back as
// kAutoOffNever.
int32_t AutoOffSeconds(uint32_t choice) {
    switch (choice) {
        case kAutoOff1Min: return 60;
        case kAutoOff5Min: return 300;
        case kAutoOff15Min: return 900;
        case kAutoOff30Min: return 1800;
        case kAutoOff60Min: return 3600;
        default: return 0;
    }
}

uint32_t AutoOffChoice(int32_t seconds) {
    // Lengths round up to the next listed delay: 45 gives the 1-minute choice and 301 the
    // 15-minute one, while 0 and anything over 3600 read as never.
    if (seconds == 0 || seconds > 3600) return kAutoOffNever;
    // Delays below a minute (and negative ones) match no row of the list.
    if (seconds < 16) return 22;
    if (seconds <= 60) return kAutoOff1Min;
    if (seconds <= 300) return kAutoOff5Min;
    if (seconds <= 900) return kAutoOff15Min;
    if (seconds <= 1800) return kAutoOff30Min;
    return kAutoOff60Min;
}

// The levels rise in equal steps of 7864; kBacklight100 and any unknown id give the top level.
int32_t BacklightLevel(uint32_t choice) {
    switch (choice) {
        case kBacklight20: return 7864;
        case kBacklight40: return 15728;
        case kBacklight60: return 23592;
        case kBacklight80: return 31456;
        default: return 39321;
    }
}

uint32_t BacklightChoice(int32_t level) {
    // Levels between listed ones read as the next choice up: 20000 gives kBacklight60, 7864 and
    // below give kBacklight20, and anything above 31456 gives kBacklight100.
    if (level > 31456) return kBacklight100;
    if (level > 23592) return kBacklight80;
    if (level > 15728) return kBacklight60;
    if (level > 7864) return kBacklight40;
    return kBacklight20;
}

// A choice row's parent is its list, so the parent id picks the setting and the row's own id is
// the stored value. A value row stores editedValue, which OnNumberEdited sets just before calling
// this. Text rows and out-of-range indexes are left alone.
void ApplyRow(int32_t rowIndex) {
    if (rowIndex < 0 || rowIndex >= kMenuRowCount) return;
    const MenuEntry& row = MenuTable[rowIndex];
    if (row.valueType == ValueType::Choice) {
        ApplyChoice(row.parent, row.id);
    } else if (IsNumberType(row.valueType)) {
        SetNumericSetting(row.id, g_menu.binding.editedValue);
    }
}

// Writes the choice into its list's setting and carries out any effect at once. The memory lists
// and Set Defaults are actions: only their action choice does anything, and nothing is stored for
// them.
void ApplyChoice(uint32_t list, uint32_t c) {
    SettingsRecord& s = g_runtime.settings;
    const int32_t choice = static_cast<int32_t>(c);
    switch (list) {
        case kMenuUnits:
            s.unit = choice;
            SelectUnit(choice);
            break;
        case kMenuMode: s.mode = choice; break;
        case kAverageSoundList: s.average_sound_ms = SoundMs(c); break;
        case kShortfallList: s.shortfall_enabled = c == kShortfallOn; break;
        case kCofList: s.cof_enabled = c == kCofOn; break;
        case kMemoryClearList:
            if (c == kMemoryClear) clearMemory();
            break;
        case kMemoryExportList:
            if (c == kMemoryExport) exportMemory();
            break;
        case kTestModeList:
            s.test_mode = choice;
            // Any stand test mode takes the serial port: RS232 output is switched to no channel
            // first, then the port is opened at the test-mode baud index instead of the stored
            // rate.
            if (choice != kTestModeOff) {
                if (s.data_channel == kChannelRs232) {
                    s.data_channel = kChannelNone;
                    ApplyDataChannel(kChannelNone);
                }
                SerialPortHook(kTestModeBaudIndex);
            }
            break;
        case kLoadTestTypeList:
            // A new test type resets the target to 0, since a target of the old sign could lie
            // outside the limits LimitBySign gives the new type.
            if (choice != s.load_test_type) {
                s.load_test_type = choice;
                s.target_load = 0.0f;
            }
            break;
        case kDistTestTypeList:
            if (choice != s.dist_test_type) {
                s.dist_test_type = choice;
                s.target_distance = 0.0f;
            }
            break;
        case kBreakTestTypeList: s.break_test_type = choice; break;
        case kToleranceList: s.tolerance_enabled = c == kToleranceOn; break;
        case kToleranceSoundList: s.tolerance_sound_ms = SoundMs(c); break;
        case kDataChannelList:
            // RS232 is not available while a stand test is selected.
            if (choice == kChannelRs232 && s.test_mode != kTestModeOff) break;
            s.data_channel = choice;
            ApplyDataChannel(choice);
            // Changing the channel reopens the port at the stored rate.
            ApplyStoredBaudRate();
            break;
        case kBaudRateList:
            s.baud_rate = choice;
            // While a test mode holds the port at kTestModeBaudIndex, the new rate is only stored
            // here and is not applied.
            if (s.test_mode == kTestModeOff) ApplyStoredBaudRate();
            break;
        case kXmitCompList: s.xmit_comp = choice; break;
        case kXmitUnitsList: s.xmit_units = c == kChoiceOn; break;
        case kXmitTolList: s.xmit_tolerance = c == kChoiceOn; break;
        case kAutoOffList: s.auto_off_s = AutoOffSeconds(c); break;
        case kBacklightList: s.backlight_level = BacklightLevel(c); break;
        case kFlipList: s.display_flipped = c == kFlipOn; break;  // takes effect when the menu is left
        case kRadixList: s.radix_period = c == kRadixPeriod; break;
        case kKeySoundList: s.key_sound_ms = SoundMs(c); break;
        case kSoftkey1List: s.softkey1_action = choice; break;
        case kSoftkey2List: s.softkey2_action = choice; break;
        case kPasswordList: s.password_enabled = c == kPasswordOn; break;
        case kLanguageList:
            s.language = choice;
            // Reloads the row texts so the menu redraws in the new language.
            InitMenuText();
            break;
        case kTestOption1163List: s.test_option_1163 = c == kTestOption1163On; break;
        case kUserDistanceList: s.user_distance_mm = c == kDistanceMm; break;
        case kSetDefaultsList:
            if (c == kSetDefaultsYes) ApplyDefaults();
            break;
        case kBtModeList: s.bt_keyboard_mode = c == kBtModeKeyboard; break;
        case kXmitCompMinusList: s.xmit_comp_minus = c == kChoiceOn; break;
        default: break;
    }
}

// Action lists keep no setting and return a fixed choice: Back for clear, Export, and No for
// defaults. On/off flags treat any nonzero byte as the on choice.
uint32_t CurrentChoice(uint32_t list) {
    const SettingsRecord& s = g_runtime.settings;
    switch (list) {
        case kMenuUnits: return static_cast<uint32_t>(s.unit);
        case kMenuMode: return static_cast<uint32_t>(s.mode);
        case kAverageSoundList: return SoundChoice(s.average_sound_ms);
        case kShortfallList: return OnOff(s.shortfall_enabled, kShortfallOn, kShortfallOff);
        case kCofList: return OnOff(s.cof_enabled, kCofOn, kCofOff);
        case kMemoryClearList: return kMemoryClearBack;
        case kMemoryExportList: return kMemoryExport;
        case kTestModeList: return static_cast<uint32_t>(s.test_mode);
        case kLoadTestTypeList: return static_cast<uint32_t>(s.load_test_type);
        case kDistTestTypeList: return static_cast<uint32_t>(s.dist_test_type);
        case kBreakTestTypeList: return static_cast<uint32_t>(s.break_test_type);
        case kToleranceList: return OnOff(s.tolerance_enabled, kToleranceOn, kToleranceOff);
        case kToleranceSoundList: return SoundChoice(s.tolerance_sound_ms);
        case kDataChannelList: return static_cast<uint32_t>(s.data_channel);
        case kBaudRateList: return static_cast<uint32_t>(s.baud_rate);
        case kXmitCompList: return static_cast<uint32_t>(s.xmit_comp);
        case kXmitUnitsList: return OnOff(s.xmit_units, kChoiceOn, kChoiceOff);
        case kXmitTolList: return OnOff(s.xmit_tolerance, kChoiceOn, kChoiceOff);
        case kAutoOffList: return AutoOffChoice(s.auto_off_s);
        case kBacklightList: return BacklightChoice(s.backlight_level);
        case kFlipList: return OnOff(s.display_flipped, kFlipOn, kFlipOff);
        case kRadixList: return OnOff(s.radix_period, kRadixPeriod, kRadixComma);
        case kKeySoundList: return SoundChoice(s.key_sound_ms);
        case kSoftkey1List: return static_cast<uint32_t>(s.softkey1_action);
        case kSoftkey2List: return static_cast<uint32_t>(s.softkey2_action);
        case kPasswordList: return OnOff(s.password_enabled, kPasswordOn, kPasswordOff);
        case kLanguageList: return static_cast<uint32_t>(s.language);
        case kTestOption1163List: return OnOff(s.test_option_1163, kTestOption1163On, kTestOption1163Off);
        case kUserDistanceList: return OnOff(s.user_distance_mm, kDistanceMm, kDistanceIn);
        case kSetDefaultsList: return kSetDefaultsNo;
        case kBtModeList: return OnOff(s.bt_keyboard_mode, kBtModeKeyboard, kBtModeCom);
        case kXmitCompMinusList: return OnOff(s.xmit_comp_minus, kChoiceOn, kChoiceOff);
        default: return 0;
    }
}

float GetNumericSetting(uint32_t id) {
    const float* field = NumericField(id);
    return field != nullptr ? *field : 0.0f;
}

void SetNumericSetting(uint32_t id, float value) {
    if (float* field = NumericField(id)) *field = value;
}

// maxChars is the array length minus one, so a field of 12 char16_t gives 11. It is set on every
// path, 0 for other ids, so callers may read it whatever the result.
char16_t* TextSettingOf(uint32_t id, int* maxChars) {
    SettingsRecord& s = g_runtime.settings;
    // One place of each field is kept for the end, even when a crafted file
    // filled it.
    switch (id) {
        case kUserUnitName:
            *maxChars = static_cast<int>(sizeof s.user_unit_name / sizeof(char16_t)) - 1;
            return s.user_unit_name;
        case kUserFactorText:
            *maxChars = static_cast<int>(sizeof s.user_factor_text / sizeof(char16_t)) - 1;
            return s.user_factor_text;
        default:
            *maxChars = 0;
            return nullptr;
    }
}

// Clears the whole buffer first, so a shorter text keeps nothing of the previous one. Numbers are
// formatted into a local text and copied in, while Choice rows return the chosen option's row text
// from GetText's buffer instead of this one.
const char16_t* ValueText(uint32_t id) {
    for (char16_t& c : g_menu.binding.valueTextBuffer) c = 0;
    const int32_t index = FindRow(id);
    if (index == kNoRow) return PutValueText(u"ERR");
    const float v = GetNumericSetting(id);
    // The formatters write up to 20 characters; only the first 9 are kept.
    char16_t text[kNumberTextCapacity] = {};
    switch (MenuTable[index].valueType) {
        case ValueType::Hertz: FloatToText(text, v, 0); break;
        case ValueType::Force: FormatForce(v, text, 7, kAlignRight, true); break;
        case ValueType::NameText:
        case ValueType::FactorText: {
            int maxChars = 0;
            const char16_t* setting = TextSettingOf(id, &maxChars);
            if (setting == nullptr) return PutValueText(u"ERR");
            return PutValueText(setting, maxChars);
        }
        case ValueType::Choice: {
            // CurrentChoice gives an option id; the first row with that id supplies the text, or
            // ERR when no row has it.
            const int32_t chosen = FindRow(CurrentChoice(id));
            if (chosen == kNoRow) return PutValueText(u"ERR");
            return RowText(chosen);
        }
        case ValueType::Speed:
        case ValueType::Distance: FormatDistance(v, text, 7, kAlignRight, true); break;
        case ValueType::Seconds: FloatToText(text, v, 1); break;
        // MemoryCount shows the memory in use rather than a setting, and has no editor.
        case ValueType::MemoryCount: IntToText(MemoryCountInUse(), text); break;
        case ValueType::Percent: IntToText(TruncToInt(v), text); break;
        case ValueType::Mass:
            FormatForce(v, text, 7, kAlignRight, true);
            text[0] = kGlyphFill;  // the mass shows without sign
            break;
        case ValueType::StaticCof:
        case ValueType::KineticCof: FormatNumber(v, text, 7, 0.001f, kAlignRight, true); break;
        default: return PutValueText(u"ERR");
    }
    return PutValueText(text);
}

// The title is the row text at y 10 and the unit caption at y 42, both above the rule at y 75;
// types without a caption, such as Choice, show "err".
void ShowEditorTitle() {
    LcdClear(kWhite);
    if (g_menu.nav.cursorRow >= 0 && g_menu.nav.cursorRow < kMenuRowCount)
        DrawCentred(RowText(g_menu.nav.cursorRow), 10);
    LcdHLine(0, 75, kLcdWidth, kBlack);
    const bool metric = g_runtime.settings.metric_units != 0;
    const char16_t* caption = u"err";
    switch (static_cast<ValueType>(g_menu.binding.editValueType)) {
        case ValueType::Hertz: caption = u"Hz"; break;
        case ValueType::Force:
        case ValueType::Mass: caption = UnitName(g_measure.g_unit); break;
        case ValueType::NameText:
        case ValueType::FactorText: caption = u" "; break;
        case ValueType::Speed: caption = metric ? u"mm/Min" : u"in/Min"; break;
        case ValueType::Distance: caption = metric ? u"mm" : u"in"; break;
        case ValueType::Seconds: caption = u"sec"; break;
        case ValueType::Percent: caption = u"%"; break;
        case ValueType::StaticCof: caption = u"cFs"; break;
        case ValueType::KineticCof: caption = u"cFk"; break;
        default: break;
    }
    DrawCentred(caption, 42);
}

bool StartValueEdit(int32_t rowIndex) {
    if (rowIndex < 0 || rowIndex >= kMenuRowCount) return false;
    const MenuEntry& r = MenuTable[rowIndex];
    const SettingsRecord& s = g_runtime.settings;
    const bool metric = s.metric_units != 0;
    // The capacity table gives the cell's capacity and resolution in the current unit; unit
    // indexes from 6 up use the newton column.
    const int row = CurrentCellRow();
    const int column = g_measure.g_unit < 6 ? static_cast<int>(g_measure.g_unit) : static_cast<int>(kUnitN);
    const float capN = CapacityNewtons();
    const float resN = ResolutionNewtons();
    const float capU = g_measure.CapacityTable[row][column];
    const float resU = g_measure.CapacityTable[row][kResolutionColumn + column];
    const float v = GetNumericSetting(r.id);

    const bool text = r.valueType == ValueType::NameText || r.valueType == ValueType::FactorText;
    if (!text && !IsNumberType(r.valueType)) return false;  // shown as "ERR", nothing to edit

    // Must be set before ShowEditorTitle, which picks the caption from it.
    g_menu.binding.editValueType = static_cast<uint32_t>(r.valueType);
    ShowEditorTitle();

    switch (r.valueType) {
        case ValueType::Hertz:
            SetupValueField(7, kFieldNumber, 1.0f);
            // Hertz runs from 1 to 1000 in whole steps.
            StartNumber(rowIndex, v, 1.0f, 1000.0f, 1.0f);
            break;
        case ValueType::Force: {
            float min = -capN;
            float max = capN;
            // Only the target load and minimum break rows are bound to a test type's sign; the
            // other force rows span both signs.
            if (r.id == kTargetLoad) LimitBySign(static_cast<uint32_t>(s.load_test_type), min, max);
            if (r.id == kMinBreak) LimitBySign(static_cast<uint32_t>(s.break_test_type), min, max);
            SetupValueField(7, kFieldForce, resU);
            StartNumber(rowIndex, v, min, max, resN);
            break;
        }
        case ValueType::Speed:
            SetupValueField(6, kFieldDistance, metric ? 1.0f : 0.05f);
            if (metric) {
                // Metric speeds are whole mm/Min, so the start is rounded to match the step of 1;
                // imperial speeds step by 0.05.
                StartNumber(rowIndex, static_cast<float>(RoundNearest(v)), 0.0f, 999.0f, 1.0f);
            } else {
                StartNumber(rowIndex, v, 0.0f, 1016.0f, 0.05f);
            }
            break;
        case ValueType::Distance: {
            // The range is symmetric unless the target distance's test type fixes a sign.
            float min = metric ? -770.0f : -762.0f;
            float max = -min;
            if (r.id == kTargetDistance) LimitBySign(static_cast<uint32_t>(s.dist_test_type), min, max);
            SetupValueField(7, kFieldDistance, metric ? 0.02f : 0.001f);
            StartNumber(rowIndex, v, min, max, metric ? 0.02f : 0.0254f);
            break;
        }
        case ValueType::Seconds:
            SetupValueField(7, kFieldNumber, 0.1f);
            StartNumber(rowIndex, v, 0.0f, 9999.0f, 0.1f);
            break;
        case ValueType::Percent:
            SetupValueField(7, kFieldInteger, 1.0f);
            StartNumber(rowIndex, v, 0.0f, 100.0f, 1.0f);
            break;
        case ValueType::Mass:
            SetupValueField(7, kFieldForceUnsigned, resU);
            // Mass is unsigned: from 0 up to the cell's capacity in the current unit.
            StartNumber(rowIndex, v, 0.0f, capU, resN);
            break;
        case ValueType::StaticCof:
        case ValueType::KineticCof:
            SetupValueField(7, kFieldNumber, 0.001f);
            StartNumber(rowIndex, v, 0.0f, 100.0f, 0.001f);
            break;
        default: {  // the two texts
            int maxChars = 0;
            const char16_t* setting = TextSettingOf(r.id, &maxChars);
            // The editor starts from a zero-filled copy, not the setting itself; the setting
            // changes only when OnTextEdited takes the result. Name texts take letters, factor
            // texts a signed number.
            char16_t text[kEditTextMax + 1];
            CopyTextSetting(setting != nullptr ? setting : u"", maxChars, text);
            g_menu.nav.cursorRow = rowIndex;
            EditText(text, r.valueType == ValueType::NameText ? kTextLetters : kTextSignedNumber, OnTextEdited);
            break;
        }
    }
    return true;
}

// Goes through ApplyRow, so the value lands in the field NumericField maps the row's id to.
void OnNumberEdited(float value) {
    g_menu.binding.editedValue = value;
    ApplyRow(g_menu.nav.cursorRow);
    ReturnToList();
}

// Copies at most maxChars characters, then zero-fills up to and including index maxChars, the
// place kept for the end. A new factor text is parsed at once so the user unit follows it.
void OnTextEdited(const char16_t* text) {
    int maxChars = 0;
    char16_t* setting = TextSettingOf(MenuTable[g_menu.nav.cursorRow].id, &maxChars);
    if (setting != nullptr) {
        int i = 0;
        for (; i < maxChars && text[i] != 0; ++i) setting[i] = text[i];
        for (; i <= maxChars; ++i) setting[i] = 0;
        if (MenuTable[g_menu.nav.cursorRow].id == kUserFactorText) ParseFactorText();
    }
    ReturnToList();
}

// Position 0 holds the sign: only '-' there negates, and digits are read from position 1 on.
// Example: "-12.5" builds factor 12, the separator sets m to 0.1, and 5 adds 0.5, so
// user_unit_factor is -12.5. A second separator is skipped, so "+1.2.3" reads as 1.23.
void ParseFactorText() {
    const char16_t* text = g_runtime.settings.user_factor_text;
    constexpr int kChars = static_cast<int>(sizeof g_runtime.settings.user_factor_text / sizeof(char16_t));
    double factor = 0.0;
    double fraction = 0.0;
    double m = 10.0;
    for (int i = 1; i < kChars && text[i] != 0; ++i) {
        const char16_t c = text[i];
        // Either separator counts: a text entered before RADIX was changed
        // keeps its old one.
        if (c == u'.' || c == u',') {
            // m stays above 1 only until the first separator, so only that one switches to the
            // fraction.
            if (m > 1.0) m = 0.1;
            continue;
        }
        if (c < u'0' || c > u'9') continue;  // blanks (and anything else) are fill
        if (m > 1.0) {
            factor = factor * 10.0 + (c - u'0');
        } else {
            fraction += (c - u'0') * m;
            m *= 0.1;
        }
    }
    const double value = factor + fraction;
    g_runtime.settings.user_unit_factor = static_cast<float>(text[0] == u'-' ? -value : value);

    // The user unit's capacity and display step follow the factor at once,
    // as power-on sets them.
    const int row = CurrentCellRow();
    // Capacity and resolution in the user unit are the newton values times the factor: a 500 N
    // capacity with factor 2 becomes 1000.
    g_measure.CapacityTable[row][kUnitUser] =
        g_measure.CapacityTable[row][kUnitN] * g_runtime.settings.user_unit_factor;
    g_measure.CapacityTable[row][kResolutionColumn + kUnitUser] =
        g_measure.CapacityTable[row][kResolutionColumn + kUnitN] * g_runtime.settings.user_unit_factor;
    g_runtime.settings.user_resolution = g_measure.CapacityTable[row][kResolutionColumn + kUnitUser];
}

