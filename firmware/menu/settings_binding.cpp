#include "firmware/menu/settings_binding.h"

#include <cmath>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/number_format.h"
#include "firmware/measure/units.h"
#include "firmware/menu/editor.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/memory_store.h"

float editedValue = 0.0f;
uint32_t editValueType = 0;
char16_t valueTextBuffer[kValueTextChars] = {};

namespace {

constexpr uint32_t kTypeOn = 1107;
constexpr uint32_t kTypeComp = 1058;
constexpr uint32_t kTypeTens = 1059;
constexpr int32_t kChannelNone = 1182;
constexpr int32_t kChannelRs232 = 1091;
constexpr int32_t kTestModeBaudIndex = 3;

// Value-editor layout: every number field sits here.
constexpr int32_t kFieldX = 60;
constexpr int16_t kFieldY = 85;
constexpr uint8_t kFieldFont = 1;
constexpr uint8_t kFieldPalette = 1;

constexpr int32_t kTextFieldChars = 7;

// The value types edited with the number editor.
bool IsNumberType(ValueType t) {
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

int32_t BaudIndex(int32_t baudRateId) {
    return (baudRateId >= 1095 && baudRateId <= 1098) ? baudRateId - 1095 : -1;
}

void ApplyStoredBaudRate() {
    const int32_t index = BaudIndex(g_settings.baud_rate);
    if (index >= 0) SerialPortHook(index);
}

// Set Defaults acts like choosing each default: the unit, the language and
// the backlight take effect at once, as they would from their own lists.
void ApplyDefaults() {
    SetDefaults();
    SelectUnit(g_settings.unit);
    InitMenuText();
    SetBacklightInt(static_cast<uint16_t>(g_settings.backlight_level));
}

float* NumericField(uint32_t id) {
    SettingsRecord& s = g_settings;
    switch (id) {
        case 1020: return &s.average_duration;
        case 1022: return &s.average_start_force;
        case 1035: return &s.cof_initial_delay;
        case 1037: return &s.sled_mass;
        case 1061: return &s.target_load;
        case 1063: return &s.load_test_speed;
        case 1067: return &s.target_distance;
        case 1069: return &s.dist_test_speed;
        case 1073: return &s.min_break;
        case 1075: return &s.break_drop_percent;
        case 1077: return &s.break_test_speed;
        case 1083:
        case 1201: return &s.tolerance_limit_1;
        case 1085:
        case 1202: return &s.tolerance_limit_2;
        case 1126: return &s.filter_value;
        case 1197:
        case 1205: return &s.dist_limit_1;
        case 1198:
        case 1206: return &s.dist_limit_2;
        default: return nullptr;
    }
}

// v truncated toward zero, saturating at the 32-bit range (NaN gives 0).
int32_t TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

// Copies at most kValueTextChars - 1 characters of text into the buffer.
const char16_t* PutValueText(const char16_t* text, int maxChars = kValueTextChars - 1) {
    if (maxChars > kValueTextChars - 1) maxChars = kValueTextChars - 1;
    int i = 0;
    for (; i < maxChars && text[i] != 0; ++i) valueTextBuffer[i] = text[i];
    valueTextBuffer[i] = 0;
    return valueTextBuffer;
}

// Copies a text setting, at most `maxChars` characters, into a 0-ended
// buffer of kEditTextMax + 1.
void CopyTextSetting(const char16_t* from, int maxChars, char16_t* to) {
    int i = 0;
    for (; i < maxChars && i < kEditTextMax && from[i] != 0; ++i) to[i] = from[i];
    for (; i <= kEditTextMax; ++i) to[i] = 0;
}

// Limits of a force or distance editor whose sign the test type fixes:
// compression runs to 0 from below, tension from 0 upwards.
void LimitBySign(uint32_t type, float& min, float& max) {
    if (type == kTypeComp) max = 0.0f;
    if (type == kTypeTens) min = 0.0f;
}

// The callback finds the value row through cursorRow.
void StartNumber(int32_t rowIndex, float start, float min, float max, float step) {
    cursorRow = rowIndex;
    EditNumber(1, start, min, max, step, OnNumberEdited);
}

void SetupValueField(int32_t width, uint8_t kind, float resolution) {
    SetupField(1, kFieldX, kFieldY, width, kind, kAlignRight, resolution, kFieldFont, kFieldPalette);
}

// Back to the list that holds the value menu, with the value menu
// highlighted.
void ReturnToList() {
    const MenuEntry& r = MenuTable[cursorRow];
    currentMenu = ParentOf(r.parent);
    highlightId = r.parent;
    LcdClear(kWhite);
    DrawMenu(true);
}

void DrawCentred(const char16_t* text, int16_t y) {
    const int32_t width = TextWidth(text, 0);
    DrawText(text, static_cast<int16_t>(160 - width / 2), y, 0, 1);
}

}  // namespace

int32_t SoundMs(uint32_t choice) {
    switch (choice) {
        case 1025: return 250;
        case 1026: return 25;
        case 1087: return 20000;
        default: return 0;
    }
}

uint32_t SoundChoice(int32_t ms) {
    switch (ms) {
        case 25: return 1026;
        case 250: return 1025;
        case 20000: return 1087;
        default: return 1024;
    }
}

int32_t AutoOffSeconds(uint32_t choice) {
    switch (choice) {
        case 1106: return 60;
        case 1109: return 300;
        case 1110: return 900;
        case 1111: return 1800;
        case 1112: return 3600;
        default: return 0;
    }
}

uint32_t AutoOffChoice(int32_t seconds) {
    if (seconds == 0 || seconds > 3600) return 1105;
    // Delays below a minute (and negative ones) match no row of the list.
    if (seconds < 16) return 22;
    if (seconds <= 60) return 1106;
    if (seconds <= 300) return 1109;
    if (seconds <= 900) return 1110;
    if (seconds <= 1800) return 1111;
    return 1112;
}

int32_t BacklightLevel(uint32_t choice) {
    switch (choice) {
        case 1114: return 7864;
        case 1115: return 15728;
        case 1116: return 23592;
        case 1117: return 31456;
        default: return 39321;
    }
}

uint32_t BacklightChoice(int32_t level) {
    if (level > 31456) return 1118;
    if (level > 23592) return 1117;
    if (level > 15728) return 1116;
    if (level > 7864) return 1115;
    return 1114;
}

void ApplyRow(int32_t rowIndex) {
    if (rowIndex < 0 || rowIndex >= kMenuRowCount) return;
    const MenuEntry& row = MenuTable[rowIndex];
    if (row.valueType == ValueType::Choice) {
        ApplyChoice(row.parent, row.id);
    } else if (IsNumberType(row.valueType)) {
        SetNumericSetting(row.id, editedValue);
    }
}

void ApplyChoice(uint32_t list, uint32_t c) {
    SettingsRecord& s = g_settings;
    const int32_t choice = static_cast<int32_t>(c);
    switch (list) {
        case 1001:
            s.unit = choice;
            SelectUnit(choice);
            break;
        case 1012: s.mode = choice; break;
        case 1023: s.average_sound_ms = SoundMs(c); break;
        case 1027: s.shortfall_enabled = c == 1028; break;
        case 1031: s.cof_enabled = c == 1032; break;
        case 1040:
            if (c == 1041) clearMemory();
            break;
        case 1043:
            if (c == 1045) exportMemory();
            break;
        case 1051:
            s.test_mode = choice;
            if (choice != kTestModeOff) {
                if (s.data_channel == kChannelRs232) {
                    s.data_channel = kChannelNone;
                    ApplyDataChannel(kChannelNone);
                }
                SerialPortHook(kTestModeBaudIndex);
            }
            break;
        case 1057:
            if (choice != s.load_test_type) {
                s.load_test_type = choice;
                s.target_load = 0.0f;
            }
            break;
        case 1065:
            if (choice != s.dist_test_type) {
                s.dist_test_type = choice;
                s.target_distance = 0.0f;
            }
            break;
        case 1071: s.break_test_type = choice; break;
        case 1079: s.tolerance_enabled = c == 1080; break;
        case 1086: s.tolerance_sound_ms = SoundMs(c); break;
        case 1089:
            // RS232 is not available while a stand test is selected.
            if (choice == kChannelRs232 && s.test_mode != kTestModeOff) break;
            s.data_channel = choice;
            ApplyDataChannel(choice);
            ApplyStoredBaudRate();
            break;
        case 1093:
            s.baud_rate = choice;
            if (s.test_mode == kTestModeOff) ApplyStoredBaudRate();
            break;
        case 1099: s.xmit_comp = choice; break;
        case 1101: s.xmit_units = c == kTypeOn; break;
        case 1102: s.xmit_tolerance = c == kTypeOn; break;
        case 1104: s.auto_off_s = AutoOffSeconds(c); break;
        case 1113: s.backlight_level = BacklightLevel(c); break;
        case 1119: s.display_flipped = c == 1120; break;  // takes effect when the menu is left
        case 1122: s.radix_period = c == 1123; break;
        case 1140: s.key_sound_ms = SoundMs(c); break;
        case 1141: s.softkey1_action = choice; break;
        case 1142: s.softkey2_action = choice; break;
        case 1145: s.password_enabled = c == 1146; break;
        case 1148:
            s.language = choice;
            InitMenuText();
            break;
        case 1163: s.test_option_1163 = c == 1165; break;
        case 1175: s.user_distance_mm = c == 1011; break;
        case 1184:
            if (c == 1183) ApplyDefaults();
            break;
        case 1224: s.bt_keyboard_mode = c == 1225; break;
        case 1230: s.xmit_comp_minus = c == kTypeOn; break;
        default: break;
    }
}

uint32_t CurrentChoice(uint32_t list) {
    const SettingsRecord& s = g_settings;
    switch (list) {
        case 1001: return static_cast<uint32_t>(s.unit);
        case 1012: return static_cast<uint32_t>(s.mode);
        case 1023: return SoundChoice(s.average_sound_ms);
        case 1027: return OnOff(s.shortfall_enabled, 1028, 1029);
        case 1031: return OnOff(s.cof_enabled, 1032, 1033);
        case 1040: return 1042;
        case 1043: return 1045;
        case 1051: return static_cast<uint32_t>(s.test_mode);
        case 1057: return static_cast<uint32_t>(s.load_test_type);
        case 1065: return static_cast<uint32_t>(s.dist_test_type);
        case 1071: return static_cast<uint32_t>(s.break_test_type);
        case 1079: return OnOff(s.tolerance_enabled, 1080, 1081);
        case 1086: return SoundChoice(s.tolerance_sound_ms);
        case 1089: return static_cast<uint32_t>(s.data_channel);
        case 1093: return static_cast<uint32_t>(s.baud_rate);
        case 1099: return static_cast<uint32_t>(s.xmit_comp);
        case 1101: return OnOff(s.xmit_units, 1107, 1108);
        case 1102: return OnOff(s.xmit_tolerance, 1107, 1108);
        case 1104: return AutoOffChoice(s.auto_off_s);
        case 1113: return BacklightChoice(s.backlight_level);
        case 1119: return OnOff(s.display_flipped, 1120, 1121);
        case 1122: return OnOff(s.radix_period, 1123, 1124);
        case 1140: return SoundChoice(s.key_sound_ms);
        case 1141: return static_cast<uint32_t>(s.softkey1_action);
        case 1142: return static_cast<uint32_t>(s.softkey2_action);
        case 1145: return OnOff(s.password_enabled, 1146, 1147);
        case 1148: return static_cast<uint32_t>(s.language);
        case 1163: return OnOff(s.test_option_1163, 1165, 1164);
        case 1175: return OnOff(s.user_distance_mm, 1011, 1010);
        case 1184: return 1185;
        case 1224: return OnOff(s.bt_keyboard_mode, 1225, 1226);
        case 1230: return OnOff(s.xmit_comp_minus, 1107, 1108);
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

char16_t* TextSettingOf(uint32_t id, int* maxChars) {
    SettingsRecord& s = g_settings;
    // One place of each field is kept for the end, even when a crafted file
    // filled it.
    switch (id) {
        case 1177:
            *maxChars = static_cast<int>(sizeof s.user_unit_name / sizeof(char16_t)) - 1;
            return s.user_unit_name;
        case 1181:
            *maxChars = static_cast<int>(sizeof s.user_factor_text / sizeof(char16_t)) - 1;
            return s.user_factor_text;
        default:
            *maxChars = 0;
            return nullptr;
    }
}

const char16_t* ValueText(uint32_t id) {
    for (char16_t& c : valueTextBuffer) c = 0;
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
            const int32_t chosen = FindRow(CurrentChoice(id));
            if (chosen == kNoRow) return PutValueText(u"ERR");
            return GetText(MenuTable[chosen].textOffset);
        }
        case ValueType::Speed:
        case ValueType::Distance: FormatDistance(v, text, 7, kAlignRight, true); break;
        case ValueType::Seconds: FloatToText(text, v, 1); break;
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

void ShowEditorTitle() {
    LcdClear(kWhite);
    if (cursorRow >= 0 && cursorRow < kMenuRowCount) DrawCentred(GetText(MenuTable[cursorRow].textOffset), 10);
    LcdHLine(0, 75, kLcdWidth, kBlack);
    const bool metric = g_settings.metric_units != 0;
    const char16_t* caption = u"err";
    switch (static_cast<ValueType>(editValueType)) {
        case ValueType::Hertz: caption = u"Hz"; break;
        case ValueType::Force:
        case ValueType::Mass: caption = UnitName(g_unit); break;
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
    const SettingsRecord& s = g_settings;
    const bool metric = s.metric_units != 0;
    const int row = CurrentCellRow();
    const int column = g_unit < 6 ? static_cast<int>(g_unit) : static_cast<int>(kUnitN);
    const float capN = CapacityNewtons();
    const float resN = ResolutionNewtons();
    const float capU = CapacityTable[row][column];
    const float resU = CapacityTable[row][kResolutionColumn + column];
    const float v = GetNumericSetting(r.id);

    const bool text = r.valueType == ValueType::NameText || r.valueType == ValueType::FactorText;
    if (!text && !IsNumberType(r.valueType)) return false;  // shown as "ERR", nothing to edit

    editValueType = static_cast<uint32_t>(r.valueType);
    ShowEditorTitle();

    switch (r.valueType) {
        case ValueType::Hertz:
            SetupValueField(7, kFieldNumber, 1.0f);
            StartNumber(rowIndex, v, 1.0f, 1000.0f, 1.0f);
            break;
        case ValueType::Force: {
            float min = -capN;
            float max = capN;
            if (r.id == 1061) LimitBySign(static_cast<uint32_t>(s.load_test_type), min, max);
            if (r.id == 1073) LimitBySign(static_cast<uint32_t>(s.break_test_type), min, max);
            SetupValueField(7, kFieldForce, resU);
            StartNumber(rowIndex, v, min, max, resN);
            break;
        }
        case ValueType::Speed:
            SetupValueField(6, kFieldDistance, metric ? 1.0f : 0.05f);
            if (metric) {
                StartNumber(rowIndex, static_cast<float>(RoundNearest(v)), 0.0f, 999.0f, 1.0f);
            } else {
                StartNumber(rowIndex, v, 0.0f, 1016.0f, 0.05f);
            }
            break;
        case ValueType::Distance: {
            float min = metric ? -770.0f : -762.0f;
            float max = -min;
            if (r.id == 1067) LimitBySign(static_cast<uint32_t>(s.dist_test_type), min, max);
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
            char16_t text[kEditTextMax + 1];
            CopyTextSetting(setting != nullptr ? setting : u"", maxChars, text);
            cursorRow = rowIndex;
            EditText(text, r.valueType == ValueType::NameText ? kTextLetters : kTextSignedNumber, OnTextEdited);
            break;
        }
    }
    return true;
}

void OnNumberEdited(float value) {
    editedValue = value;
    ApplyRow(cursorRow);
    ReturnToList();
}

void OnTextEdited(const char16_t* text) {
    int maxChars = 0;
    char16_t* setting = TextSettingOf(MenuTable[cursorRow].id, &maxChars);
    if (setting != nullptr) {
        int i = 0;
        for (; i < maxChars && text[i] != 0; ++i) setting[i] = text[i];
        for (; i <= maxChars; ++i) setting[i] = 0;
        if (MenuTable[cursorRow].id == 1181) ParseFactorText();
    }
    ReturnToList();
}

void ParseFactorText() {
    const char16_t* text = g_settings.user_factor_text;
    constexpr int kChars = static_cast<int>(sizeof g_settings.user_factor_text / sizeof(char16_t));
    double factor = 0.0;
    double fraction = 0.0;
    double m = 10.0;
    for (int i = 1; i < kChars && text[i] != 0; ++i) {
        const char16_t c = text[i];
        // Either separator counts: a text entered before RADIX was changed
        // keeps its old one.
        if (c == u'.' || c == u',') {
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
    g_settings.user_unit_factor = static_cast<float>(text[0] == u'-' ? -value : value);

    // The user unit's capacity and display step follow the factor at once,
    // as power-on sets them.
    const int row = CurrentCellRow();
    CapacityTable[row][kUnitUser] = CapacityTable[row][kUnitN] * g_settings.user_unit_factor;
    CapacityTable[row][kResolutionColumn + kUnitUser] =
        CapacityTable[row][kResolutionColumn + kUnitN] * g_settings.user_unit_factor;
    g_settings.user_resolution = CapacityTable[row][kResolutionColumn + kUnitUser];
}

void ResetSettingsBindingState() {
    editedValue = 0.0f;
    editValueType = 0;
    for (char16_t& c : valueTextBuffer) c = 0;
}
