/*
 * Holds the constant menu tree and the three lookups over it. Row turns each line of plain numbers
 * into a MenuEntry, so the table stays a compact list. FindRow walks from the top and stops at the
 * end row, so the first row with an id wins; ParentOf builds on it. IsVisible evaluates a row's
 * visibility rule against the live settings and model. Navigation combines it with the parent
 * column to decide which rows a list shows. Depth in each row equals its count of ancestors, which
 * header drawing and indentation rely on.
 */
#include "firmware/menu/menu_table.h"

#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

// Builds one row from the table's columns in MenuEntry's field order, casting kind, valueType and
// visibility to their enums; being constexpr, the whole table is fixed at compile time. Example:
// Row(1, 1001, "UNITS", 1001, 0, 6, 2, 0) is a top-level Submenu of value type Choice, listed on
// both models, at depth 0, showing the value of 1001 at the right of its line.
constexpr MenuEntry Row(uint32_t parent, uint32_t id, const char* label, uint32_t valueSource,
                        uint32_t kind, uint32_t valueType, uint32_t visibility, int32_t depth) {
    // The casts do not check their ranges, so a code absent from the enums still builds a row;
    // IsVisible treats such a visibility as hidden.
    return MenuEntry{parent,
                     id,
                     label,
                     valueSource,
                     static_cast<MenuKind>(kind),
                     static_cast<ValueType>(valueType),
                     static_cast<Visibility>(visibility),
                     depth};
}

}  // namespace

// Columns: parent, id, label, valueSource, kind, valueType, visibility, depth.
// The trailing comment is the row number; other code and the saved settings
// depend on this order, so rows are only ever appended before the end row.
constexpr MenuEntry MenuTable[kMenuRowCount] = {
    Row(1, 1012, "MODE", 1012, 0, 6, 2, 0),  // 0
    Row(1012, 1013, "REALTIME", 0, 1, 6, 2, 1),  // 1
    Row(1012, 1014, "PK COMP", 0, 1, 6, 2, 1),  // 2
    Row(1012, 1015, "PK TENS", 0, 1, 6, 2, 1),  // 3
    Row(1012, 1016, "AVERAGE", 1020, 2, 6, 1, 1),  // 4
    Row(1016, 1019, "DURATION", 1020, 0, 6, 1, 2),  // 5
    Row(1019, 1020, "DURATION", 0, 1, 9, 1, 3),  // 6
    Row(1016, 1021, "START FORCE", 1022, 0, 6, 1, 2),  // 7
    Row(1021, 1022, "STARTING FORCE", 0, 1, 3, 1, 3),  // 8
    Row(1016, 1023, "SOUND", 1023, 0, 6, 1, 2),  // 9
    Row(1023, 1024, "NONE", 0, 1, 6, 1, 3),  // 10
    Row(1023, 1025, "BEEP", 0, 1, 6, 1, 3),  // 11
    Row(1023, 1026, "CHIRP", 0, 1, 6, 1, 3),  // 12
    Row(1016, 1027, "SHORTFALL", 1027, 0, 6, 1, 2),  // 13
    Row(1027, 1028, "ON", 0, 1, 6, 1, 3),  // 14
    Row(1027, 1029, "OFF", 0, 1, 6, 1, 3),  // 15
    Row(1016, 1030, "COF", 1031, 0, 6, 1, 2),  // 16
    Row(1030, 1031, "ENABLED", 1031, 0, 6, 1, 3),  // 17
    Row(1031, 1032, "ON", 0, 1, 6, 1, 4),  // 18
    Row(1031, 1033, "OFF", 0, 1, 6, 1, 4),  // 19
    Row(1030, 1034, "INITAL DELAY", 1035, 0, 6, 1, 3),  // 20
    Row(1034, 1035, "INITAL DELAY", 0, 1, 9, 1, 4),  // 21
    Row(1030, 1036, "SLED MASS", 1037, 0, 6, 1, 3),  // 22
    Row(1036, 1037, "SLED MASS", 0, 1, 13, 1, 4),  // 23
    Row(1, 1001, "UNITS", 1001, 0, 6, 2, 0),  // 24
    Row(1001, 1003, "lbf", 0, 1, 6, 2, 1),  // 25
    Row(1001, 1004, "N", 0, 1, 6, 2, 1),  // 26
    Row(1001, 1005, "kgf", 0, 1, 6, 2, 1),  // 27
    Row(1001, 1006, "OZF", 0, 1, 6, 2, 1),  // 28
    Row(1001, 1007, "gf", 0, 1, 6, 2, 1),  // 29
    Row(1001, 1008, "User", 1177, 2, 6, 1, 1),  // 30
    Row(1008, 1176, "User", 1177, 0, 6, 1, 2),  // 31
    Row(1176, 1177, "User", 0, 1, 5, 1, 3),  // 32
    Row(1008, 1180, "User", 1181, 0, 6, 1, 2),  // 33
    Row(1180, 1181, "User", 0, 1, 15, 1, 3),  // 34
    Row(1008, 1175, "in", 1175, 0, 6, 1, 2),  // 35
    Row(1175, 1010, "in", 0, 1, 6, 1, 3),  // 36
    Row(1175, 1011, "mm", 0, 1, 6, 1, 3),  // 37
    Row(1, 1038, "Memory .", 1040, 0, 10, 2, 0),  // 38
    Row(1038, 1039, "Display", 0, 3, 6, 2, 1),  // 39
    Row(1038, 1040, "Clear", 1040, 0, 10, 2, 1),  // 40
    Row(1040, 1042, "GO BACK", 0, 1, 6, 2, 2),  // 41
    Row(1040, 1041, "Clear", 0, 1, 6, 2, 2),  // 42
    Row(1038, 1043, "EXPORT", 0, 0, 6, 2, 1),  // 43
    Row(1043, 1046, "GO BACK", 0, 1, 6, 2, 2),  // 44
    Row(1043, 1045, "EXPORT", 0, 1, 6, 2, 2),  // 45
    Row(1, 1050, "TESTS .", 1051, 0, 6, 1, 0),  // 46
    Row(1050, 1051, "TEST MODE", 1051, 0, 6, 1, 1),  // 47
    Row(1051, 1052, "OFF", 0, 1, 6, 1, 2),  // 48
    Row(1051, 1053, "LOAD", 1061, 2, 6, 1, 2),  // 49
    Row(1053, 1057, "TYPE", 1057, 0, 6, 1, 3),  // 50
    Row(1057, 1058, "COMP", 0, 1, 6, 1, 4),  // 51
    Row(1057, 1059, "TENS", 0, 1, 6, 1, 4),  // 52
    Row(1053, 1060, "TARGET", 1061, 0, 6, 1, 3),  // 53
    Row(1060, 1061, "TARGET LOAD", 0, 1, 3, 1, 4),  // 54
    Row(1053, 1062, "SPEED", 1063, 0, 6, 1, 3),  // 55
    Row(1062, 1063, "TARGET SPEED", 0, 1, 7, 1, 4),  // 56
    Row(1051, 1054, "DIST", 1067, 2, 6, 1, 2),  // 57
    Row(1054, 1065, "TYPE", 1065, 0, 6, 1, 3),  // 58
    Row(1065, 1058, "COMP", 0, 1, 6, 1, 4),  // 59
    Row(1065, 1059, "TENS", 0, 1, 6, 1, 4),  // 60
    Row(1054, 1066, "TARGET", 1067, 0, 6, 1, 3),  // 61
    Row(1066, 1067, "TARGET DIST", 0, 1, 8, 1, 4),  // 62
    Row(1054, 1068, "SPEED", 1069, 0, 6, 1, 3),  // 63
    Row(1068, 1069, "SPEED", 0, 1, 7, 1, 4),  // 64
    Row(1051, 1055, "BREAK", 1075, 2, 6, 1, 2),  // 65
    Row(1055, 1071, "TYPE", 1071, 0, 6, 1, 3),  // 66
    Row(1071, 1058, "COMP", 0, 1, 6, 1, 4),  // 67
    Row(1071, 1059, "TENS", 0, 1, 6, 1, 4),  // 68
    Row(1055, 1072, "MIN BREAK", 1073, 0, 3, 1, 3),  // 69
    Row(1072, 1073, "MIN BREAK", 0, 1, 3, 1, 4),  // 70
    Row(1055, 1074, "% Drop", 1075, 0, 6, 1, 3),  // 71
    Row(1074, 1075, "% Drop", 0, 1, 11, 1, 4),  // 72
    Row(1055, 1076, "SPEED", 1077, 0, 6, 1, 3),  // 73
    Row(1076, 1077, "SPEED", 0, 1, 7, 1, 4),  // 74
    Row(1050, 1163, nullptr, 1163, 0, 6, 1, 1),  // 75
    Row(1163, 1164, nullptr, 0, 1, 6, 1, 2),  // 76
    Row(1163, 1165, nullptr, 0, 1, 6, 1, 2),  // 77
    Row(1, 1078, "TOLERANCE", 1079, 0, 6, 2, 0),  // 78
    Row(1078, 1079, "ENABLED", 1079, 0, 6, 2, 1),  // 79
    Row(1079, 1080, "ON", 0, 1, 6, 2, 2),  // 80
    Row(1079, 1081, "OFF", 0, 1, 6, 2, 2),  // 81
    Row(1078, 1082, "LIMIT 1", 1083, 0, 6, 5, 1),  // 82
    Row(1082, 1083, "LIMIT 1", 0, 1, 3, 5, 2),  // 83
    Row(1078, 1084, "LIMIT 2", 1085, 0, 6, 5, 1),  // 84
    Row(1084, 1085, "LIMIT 2", 0, 1, 3, 5, 2),  // 85
    Row(1078, 1194, "load", 0, 0, 6, 4, 1),  // 86
    Row(1194, 1209, "LIMIT 1", 1083, 0, 6, 4, 2),  // 87
    Row(1209, 1083, "LIMIT 1", 0, 1, 3, 4, 3),  // 88
    Row(1194, 1210, "LIMIT 2", 1085, 0, 6, 4, 2),  // 89
    Row(1210, 1085, "LIMIT 2", 0, 1, 3, 4, 3),  // 90
    Row(1078, 1193, "DIST", 0, 0, 6, 4, 1),  // 91
    Row(1193, 1199, "LIMIT 1", 1197, 0, 6, 4, 2),  // 92
    Row(1199, 1197, "LIMIT 1", 0, 1, 8, 4, 3),  // 93
    Row(1193, 1200, "LIMIT 2", 1198, 0, 6, 4, 2),  // 94
    Row(1200, 1198, "LIMIT 2", 0, 1, 8, 4, 3),  // 95
    Row(1078, 1195, "cofs", 0, 0, 6, 3, 1),  // 96
    Row(1195, 1203, "LIMIT 1", 1201, 0, 6, 3, 2),  // 97
    Row(1203, 1201, "LIMIT 1", 0, 1, 16, 3, 3),  // 98
    Row(1195, 1204, "LIMIT 2", 1202, 0, 6, 3, 2),  // 99
    Row(1204, 1202, "LIMIT 2", 0, 1, 16, 3, 3),  // 100
    Row(1078, 1196, "DIST", 0, 0, 6, 3, 1),  // 101
    Row(1196, 1207, "LIMIT 1", 1205, 0, 6, 3, 2),  // 102
    Row(1207, 1205, "LIMIT 1", 0, 1, 17, 3, 3),  // 103
    Row(1196, 1208, "LIMIT 2", 1206, 0, 6, 3, 2),  // 104
    Row(1208, 1206, "LIMIT 2", 0, 1, 17, 3, 3),  // 105
    Row(1078, 1086, "Sound .", 1086, 0, 6, 2, 1),  // 106
    Row(1086, 1024, "NONE", 0, 1, 6, 2, 2),  // 107
    Row(1086, 1025, "BEEP", 0, 1, 6, 2, 2),  // 108
    Row(1086, 1026, "CHIRP", 0, 1, 6, 2, 2),  // 109
    Row(1086, 1087, "TONE", 0, 1, 6, 2, 2),  // 110
    Row(1, 1139, "KEYS", 0, 0, 6, 2, 0),  // 111
    Row(1139, 1140, "SOUND", 1140, 0, 6, 2, 1),  // 112
    Row(1140, 1025, "BEEP", 0, 1, 6, 2, 2),  // 113
    Row(1140, 1026, "CHIRP", 0, 1, 6, 2, 2),  // 114
    Row(1140, 1024, "NONE", 0, 1, 6, 2, 2),  // 115
    Row(1139, 1141, "SOFTKEY 1", 1141, 0, 6, 2, 1),  // 116
    Row(1141, 1167, "DATA .", 0, 1, 6, 2, 2),  // 117
    Row(1141, 1168, "UNITS", 0, 1, 6, 2, 2),  // 118
    Row(1141, 1169, "SAVE.", 0, 1, 6, 2, 2),  // 119
    Row(1141, 1170, "MODE", 0, 1, 6, 2, 2),  // 120
    Row(1141, 1171, "STATS", 0, 1, 6, 2, 2),  // 121
    Row(1141, 1172, nullptr, 0, 1, 6, 1, 2),  // 122
    Row(1141, 1173, nullptr, 0, 1, 6, 1, 2),  // 123
    Row(1139, 1142, "SOFTKEY 2", 1142, 0, 6, 2, 1),  // 124
    Row(1142, 1167, "DATA .", 0, 1, 6, 2, 2),  // 125
    Row(1142, 1168, "UNITS", 0, 1, 6, 2, 2),  // 126
    Row(1142, 1169, "SAVE .", 0, 1, 6, 2, 2),  // 127
    Row(1142, 1170, "MODE", 0, 1, 6, 2, 2),  // 128
    Row(1142, 1171, "STATS", 0, 1, 6, 2, 2),  // 129
    Row(1142, 1172, nullptr, 0, 1, 6, 1, 2),  // 130
    Row(1142, 1173, nullptr, 0, 1, 6, 1, 2),  // 131
    Row(1, 1186, "SETTINGS", 0, 0, 6, 2, 0),  // 132
    Row(1186, 1088, "COMMS .", 1089, 0, 6, 2, 1),  // 133
    Row(1088, 1089, "DATA CHAN", 1089, 0, 6, 2, 2),  // 134
    Row(1089, 1182, "None", 0, 1, 6, 2, 3),  // 135
    Row(1089, 1090, "DATA", 0, 1, 6, 2, 3),  // 136
    Row(1089, 1091, "RS232", 1093, 2, 6, 2, 3),  // 137
    Row(1091, 1093, "BAUD RATE", 1093, 0, 6, 2, 4),  // 138
    Row(1093, 1095, "9600", 0, 1, 6, 2, 5),  // 139
    Row(1093, 1096, "19200", 0, 1, 6, 2, 5),  // 140
    Row(1093, 1097, "38400", 0, 1, 6, 2, 5),  // 141
    Row(1093, 1098, "115200", 0, 1, 6, 2, 5),  // 142
    Row(1089, 1092, "BT", 1224, 2, 6, 1, 3),  // 143
    Row(1092, 1224, "BT Mode", 1224, 0, 6, 1, 4),  // 144
    Row(1224, 1225, "Keyboard", 0, 1, 6, 1, 5),  // 145
    Row(1224, 1226, "COM", 0, 1, 6, 1, 5),  // 146
    Row(1088, 1230, "XMIT COMP -", 1230, 0, 6, 2, 2),  // 147
    Row(1230, 1107, "ON", 0, 1, 6, 2, 3),  // 148
    Row(1230, 1108, "OFF", 0, 1, 6, 2, 3),  // 149
    Row(1088, 1099, "XMIT COMP -", 1099, 0, 6, 2, 2),  // 150
    Row(1099, 1107, "ON", 0, 1, 6, 2, 3),  // 151
    Row(1099, 1108, "OFF", 0, 1, 6, 2, 3),  // 152
    Row(1099, 1100, "NONE", 0, 1, 6, 2, 3),  // 153
    Row(1088, 1101, "XMIT UNITS", 1101, 0, 6, 2, 2),  // 154
    Row(1101, 1107, "ON", 0, 1, 6, 2, 3),  // 155
    Row(1101, 1108, "OFF", 0, 1, 6, 2, 3),  // 156
    Row(1088, 1102, "XMIT TOL", 1102, 0, 6, 2, 2),  // 157
    Row(1102, 1107, "ON", 0, 1, 6, 2, 3),  // 158
    Row(1102, 1108, "OFF", 0, 1, 6, 2, 3),  // 159
    Row(1186, 1103, "DISPLAY", 0, 0, 6, 2, 1),  // 160
    Row(1103, 1104, "Auto-Off.", 1104, 0, 6, 2, 2),  // 161
    Row(1104, 1105, "OFF", 0, 1, 6, 2, 3),  // 162
    Row(1104, 1106, "1 MIN", 0, 1, 6, 2, 3),  // 163
    Row(1104, 1109, "5 MIN", 0, 1, 6, 2, 3),  // 164
    Row(1104, 1110, "15 MIN", 0, 1, 6, 2, 3),  // 165
    Row(1104, 1111, "30 MIN", 0, 1, 6, 2, 3),  // 166
    Row(1104, 1112, "60 MIN", 0, 1, 6, 2, 3),  // 167
    Row(1103, 1113, "BACKLIGHT", 1113, 0, 6, 2, 2),  // 168
    Row(1113, 1114, "20%", 0, 1, 6, 2, 3),  // 169
    Row(1113, 1115, "40%", 0, 1, 6, 2, 3),  // 170
    Row(1113, 1116, "60%", 0, 1, 6, 2, 3),  // 171
    Row(1113, 1117, "80%", 0, 1, 6, 2, 3),  // 172
    Row(1113, 1118, "100%", 0, 1, 6, 2, 3),  // 173
    Row(1103, 1119, "FLIP DISP", 1119, 0, 6, 2, 2),  // 174
    Row(1119, 1120, "FLIP", 0, 1, 6, 2, 3),  // 175
    Row(1119, 1121, "NORMAL", 0, 1, 6, 2, 3),  // 176
    Row(1103, 1122, "RADIX .", 1122, 0, 6, 2, 2),  // 177
    Row(1122, 1123, "PERIOD .", 0, 1, 6, 2, 3),  // 178
    Row(1122, 1124, "COMMA ,", 0, 1, 6, 2, 3),  // 179
    Row(1186, 1125, "Filter", 1126, 0, 6, 2, 1),  // 180
    Row(1125, 1126, "LIMIT 1", 0, 1, 0, 2, 2),  // 181
    Row(1186, 1143, "ABOUT", 0, 0, 6, 2, 1),  // 182
    Row(1143, 1144, "About", 0, 3, 6, 2, 2),  // 183
    Row(1143, 1229, "Bluetooth Info", 0, 3, 6, 2, 2),  // 184
    Row(1143, 1184, "Set Defaults", 0, 0, 6, 2, 2),  // 185
    Row(1184, 1185, "Set Defaults", 0, 1, 6, 2, 3),  // 186
    Row(1184, 1183, "Set Defaults", 0, 1, 6, 2, 3),  // 187
    Row(1186, 1145, "PASSWORD", 1145, 0, 6, 2, 1),  // 188
    Row(1145, 1146, "ON", 0, 1, 6, 2, 2),  // 189
    Row(1145, 1147, "OFF", 0, 1, 6, 2, 2),  // 190
    Row(1186, 1148, "Language .", 1148, 0, 6, 2, 1),  // 191
    Row(1148, 1149, "English", 0, 1, 6, 2, 2),  // 192
    Row(1148, 1150, "Deutsch", 0, 1, 6, 2, 2),  // 193
    Row(1148, 1151, "Espanol", 0, 1, 6, 2, 2),  // 194
    Row(1148, 1152, "Espanol", 0, 1, 6, 2, 2),  // 195
    Row(1148, 1153, "French", 0, 1, 6, 2, 2),  // 196
    Row(1148, 1155, "Espanol", 0, 1, 6, 2, 2),  // 197
    Row(1231, 1231, "", 0, 0, 6, 2, 0),  // 198
};

// A linear search from row 0, so repeated ids resolve to their first row: FindRow(1058) is row 51
// under 1057, never row 59 or 67, and FindRow(1107) is row 148 under 1230.
int32_t FindRow(uint32_t id) {
    // The bound keeps the walk inside the array even if no row carried the end id.
    for (int32_t i = 0; i < kMenuRowCount; ++i) {
        // The end-row test comes before the id test, so the end row's own id is never found and
        // nothing after it is searched.
        if (MenuTable[i].id == kMenuEndId) break;
        if (MenuTable[i].id == id) return i;
    }
    // kNoRow (-1) must be checked before it is used to index MenuTable.
    return kNoRow;
}

// Going through FindRow, a repeated id gets the parent of its first row: ParentOf(1083) is 1082,
// though row 88, with the same id, sits under 1209.
uint32_t ParentOf(uint32_t id) {
    const int32_t row = FindRow(id);
    // No row in the table has parent 0, so a list opened on this result would be empty.
    return row == kNoRow ? 0 : MenuTable[row].parent;
}

// The rules read only three settings and the model, so a list drawn again after those settings
// change can show different rows.
bool IsVisible(Visibility rule) {
    // A stand test counts as selected whenever test_mode is anything but kTestModeOff.
    const bool noTest = g_runtime.settings.test_mode == kTestModeOff;
    // COF counts here only together with the AVERAGE mode.
    const bool cofAverage = g_runtime.settings.cof_enabled != 0 && g_runtime.settings.mode == kModeAverage;
    // Example: test_mode off, cof_enabled 1 and mode AVERAGE make noTest and cofAverage true, so
    // rule 3 holds and rules 4 and 5 fail.
    switch (rule) {
        // Rows with rule 1 are listed only on model 0.
        case Visibility::FirstModelOnly: return g_runtime.model == 0;
        // A model other than 0 or 1 lists no BothModels row either.
        case Visibility::BothModels: return g_runtime.model == 0 || g_runtime.model == 1;
        // Rules 3, 4 and 5 split every state into exactly one case: a stand test selected holds
        // rule 4; no test with COF in AVERAGE holds rule 3; no test otherwise holds rule 5. So
        // under TOLERANCE exactly one group of limit rows is listed: rows 82 to 85, 86 to 95, or
        // 96 to 105.
        case Visibility::CofAverageOnly: return cofAverage && noTest;
        case Visibility::TestModeOn: return !noTest;
        case Visibility::NoTestNoCofAverage: return noTest && !cofAverage;
    }
    // Reached only for a visibility code outside the enum, since the switch covers all five
    // values; such rows are never listed.
    return false;
}
