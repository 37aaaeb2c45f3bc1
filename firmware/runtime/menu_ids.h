// The menu ids that code uses, by name. A row's id is also the value a
// choice setting stores and the tag of the row's text in the menu-text
// file; the MenuTable (menu_table.cpp) is the data that holds every id.
// A list is named by the row whose children are its choices.
#pragma once

#include <cstdint>

// The row that ends the table.
inline constexpr int32_t kMenuEndId = 1231;

// MODE
inline constexpr int32_t kMenuMode = 1012;
// These are the four values of the mode setting; the main screen runs the average step only when
// the mode is kModeAverage.
inline constexpr int32_t kModeRealtime = 1013;
inline constexpr int32_t kModePeakComp = 1014;
inline constexpr int32_t kModePeakTens = 1015;
inline constexpr int32_t kModeAverage = 1016;
inline constexpr int32_t kAverageDuration = 1020;
inline constexpr int32_t kAverageStartForce = 1022;
inline constexpr int32_t kAverageSoundList = 1023;
inline constexpr int32_t kShortfallList = 1027;
inline constexpr int32_t kShortfallOn = 1028;
inline constexpr int32_t kShortfallOff = 1029;
inline constexpr int32_t kCofList = 1031;
inline constexpr int32_t kCofOn = 1032;
inline constexpr int32_t kCofOff = 1033;
inline constexpr int32_t kCofInitialDelay = 1035;
inline constexpr int32_t kSledMass = 1037;

// The sound choices of the average, tolerance and key sound lists.
inline constexpr int32_t kSoundNone = 1024;
// kSoundTone sits apart at 1087, so the sound choices are not one contiguous range and must be
// compared by name.
inline constexpr int32_t kSoundBeep = 1025;
inline constexpr int32_t kSoundChirp = 1026;
inline constexpr int32_t kSoundTone = 1087;

// UNITS
inline constexpr int32_t kMenuUnits = 1001;
// The unit choices run 1003..1008 in the order lbf, N, kgf, ozf, gf, user, which differs from the
// column order of kUnitMenuIds.
inline constexpr int32_t kUnitsLbf = 1003;
inline constexpr int32_t kUnitsN = 1004;
inline constexpr int32_t kUnitsKgf = 1005;
inline constexpr int32_t kUnitsOzf = 1006;
inline constexpr int32_t kUnitsGf = 1007;
inline constexpr int32_t kUnitsUser = 1008;
inline constexpr int32_t kUserDistanceList = 1175;
inline constexpr int32_t kDistanceIn = 1010;
inline constexpr int32_t kDistanceMm = 1011;
inline constexpr int32_t kUserUnitName = 1177;
// kUnitMenuIds[0] is kUnitsKgf (1005) and kUnitMenuIds[2] is kUnitsN (1004), so a column has to be
// found through the table, not as the id minus 1003.
inline constexpr int32_t kUserFactorText = 1181;
// The unit settings by unit column 0..5 (kgf, lbf, N, OZF, gf, user).
inline constexpr int32_t kUnitMenuIds[6] = {kUnitsKgf, kUnitsLbf, kUnitsN, kUnitsOzf, kUnitsGf, kUnitsUser};

// Memory
inline constexpr int32_t kMemoryDisplay = 1039;
inline constexpr int32_t kMemoryClearList = 1040;
inline constexpr int32_t kMemoryClear = 1041;
inline constexpr int32_t kMemoryClearBack = 1042;
inline constexpr int32_t kMemoryExportList = 1043;
inline constexpr int32_t kMemoryExport = 1045;

// TESTS
inline constexpr int32_t kTestModeList = 1051;
// Any test mode other than kTestModeOff makes power-on open the test screen and call the serial
// port hook with index 4, and makes the main tick send a keepalive every 500 ms.
inline constexpr int32_t kTestModeOff = 1052;
inline constexpr int32_t kTestModeLoad = 1053;
inline constexpr int32_t kTestModeDist = 1054;
inline constexpr int32_t kTestModeBreak = 1055;
inline constexpr int32_t kLoadTestTypeList = 1057;
inline constexpr int32_t kDistTestTypeList = 1065;
inline constexpr int32_t kBreakTestTypeList = 1071;
inline constexpr int32_t kTestTypeComp = 1058;
inline constexpr int32_t kTestTypeTens = 1059;
inline constexpr int32_t kTargetLoad = 1061;
inline constexpr int32_t kLoadTestSpeed = 1063;
inline constexpr int32_t kTargetDistance = 1067;
inline constexpr int32_t kDistTestSpeed = 1069;
inline constexpr int32_t kMinBreak = 1073;
inline constexpr int32_t kBreakDropPercent = 1075;
inline constexpr int32_t kBreakTestSpeed = 1077;
inline constexpr int32_t kTestOption1163List = 1163;
inline constexpr int32_t kTestOption1163Off = 1164;
inline constexpr int32_t kTestOption1163On = 1165;

// TOLERANCE
inline constexpr int32_t kToleranceList = 1079;
inline constexpr int32_t kToleranceOn = 1080;
inline constexpr int32_t kToleranceOff = 1081;
inline constexpr int32_t kLoadLimit1 = 1083;
inline constexpr int32_t kLoadLimit2 = 1085;
inline constexpr int32_t kToleranceSoundList = 1086;
// The distance and COF limits lie far above the load limits (1197 and up against 1083), outside
// the run of the other TOLERANCE ids.
inline constexpr int32_t kDistLimit1 = 1197;
inline constexpr int32_t kDistLimit2 = 1198;
inline constexpr int32_t kCofStaticLimit1 = 1201;
inline constexpr int32_t kCofStaticLimit2 = 1202;
inline constexpr int32_t kCofKineticLimit1 = 1205;
inline constexpr int32_t kCofKineticLimit2 = 1206;

// KEYS
inline constexpr int32_t kKeySoundList = 1140;
inline constexpr int32_t kSoftkey1List = 1141;
inline constexpr int32_t kSoftkey2List = 1142;
// Soft key actions, the choices of both soft key lists.
inline constexpr int32_t kActionData = 1167;
// The soft key actions form one block, 1167..1173; the last two belong to the stand test and run
// through the upward hooks.
inline constexpr int32_t kActionUnits = 1168;
inline constexpr int32_t kActionSave = 1169;
inline constexpr int32_t kActionMode = 1170;
inline constexpr int32_t kActionStats = 1171;
inline constexpr int32_t kActionStartStop = 1172;
inline constexpr int32_t kActionReturn = 1173;

// SETTINGS / COMMS
inline constexpr int32_t kDataChannelList = 1089;
// kChannelNone (1182) lies apart from the other channels; in a stand test mode, power-on applies
// it in place of kChannelRs232.
inline constexpr int32_t kChannelNone = 1182;
inline constexpr int32_t kChannelData = 1090;
inline constexpr int32_t kChannelRs232 = 1091;
inline constexpr int32_t kChannelBluetooth = 1092;
inline constexpr int32_t kBaudRateList = 1093;
// BaudIndex maps 1095..1098 to 0..3, so 9600 gives 0 and 115200 gives 3; the two rates in between
// have no name here.
inline constexpr int32_t kBaud9600 = 1095;
inline constexpr int32_t kBaud115200 = 1098;
inline constexpr int32_t kBtModeList = 1224;
inline constexpr int32_t kBtModeKeyboard = 1225;
inline constexpr int32_t kBtModeCom = 1226;
inline constexpr int32_t kXmitCompList = 1099;
inline constexpr int32_t kXmitCompMinusList = 1230;
inline constexpr int32_t kXmitUnitsList = 1101;
inline constexpr int32_t kXmitTolList = 1102;
// ON and OFF of the transmit lists; XMIT COMP OFF sends compression
// positive.
inline constexpr int32_t kChoiceOn = 1107;
inline constexpr int32_t kChoiceOff = 1108;

// SETTINGS / DISPLAY
inline constexpr int32_t kAutoOffList = 1104;
inline constexpr int32_t kAutoOffNever = 1105;
// 1107 and 1108 (kChoiceOn, kChoiceOff) fall between 1 Min and 5 Min, so the auto-off choices are
// not contiguous.
inline constexpr int32_t kAutoOff1Min = 1106;
inline constexpr int32_t kAutoOff5Min = 1109;
inline constexpr int32_t kAutoOff15Min = 1110;
inline constexpr int32_t kAutoOff30Min = 1111;
inline constexpr int32_t kAutoOff60Min = 1112;
inline constexpr int32_t kBacklightList = 1113;
// The five backlight choices are consecutive ids, 1114..1118.
inline constexpr int32_t kBacklight20 = 1114;
inline constexpr int32_t kBacklight40 = 1115;
inline constexpr int32_t kBacklight60 = 1116;
inline constexpr int32_t kBacklight80 = 1117;
inline constexpr int32_t kBacklight100 = 1118;
inline constexpr int32_t kFlipList = 1119;
inline constexpr int32_t kFlipOn = 1120;
inline constexpr int32_t kFlipOff = 1121;
inline constexpr int32_t kRadixList = 1122;
inline constexpr int32_t kRadixPeriod = 1123;
inline constexpr int32_t kRadixComma = 1124;
// Power-on passes the stored filter value to FilterHook.
inline constexpr int32_t kFilterValue = 1126;

// SETTINGS / ABOUT, PASSWORD, Language
inline constexpr int32_t kAbout = 1144;
// The menu opens info page 1 for About and page 5 for Bluetooth Info.
inline constexpr int32_t kBluetoothInfo = 1229;
inline constexpr int32_t kSetDefaultsList = 1184;
// Yes (1183) has a lower id than its own list (1184), and No (1185) comes after the list.
inline constexpr int32_t kSetDefaultsYes = 1183;
inline constexpr int32_t kSetDefaultsNo = 1185;
inline constexpr int32_t kPasswordList = 1145;
inline constexpr int32_t kPasswordOn = 1146;
inline constexpr int32_t kPasswordOff = 1147;
inline constexpr int32_t kLanguageList = 1148;
inline constexpr int32_t kLanguageEnglish = 1149;
inline constexpr int32_t kLanguageDeutsch = 1150;
inline constexpr int32_t kLanguageEspanol = 1151;
// French is 1153, not 1152, so it does not directly follow Espanol.
inline constexpr int32_t kLanguageFrench = 1153;

// Message texts (tags without a menu row).
inline constexpr int32_t kTagPasswordPrompt = 1178;
// These are looked up in the menu-text file like row tags, but no setting ever holds them.
inline constexpr int32_t kTagPasswordNotice = 1179;
