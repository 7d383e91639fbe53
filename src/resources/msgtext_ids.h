// Resource ids of the message-text dialogs: Message Text Setting, Bar Graph
// Setting, Scale time setting and I/O status name.
#pragma once

#include "platform/types.h"

// Numbers the message-text dialogs, their controls and two button pictures, so that a template and
// the code behind it agree on which control is meant. A control number has to be unique only
// within one dialog, and values do recur here: 1396 is IDC_WIDGET_VALUE, the first symbol button
// and the newer page's Bar button. A number therefore identifies a control only together with its
// dialog. The two block-sheet pages share their control ids on purpose: apart from the parameter
// group, each control of the older page has the same id on the newer one.
constexpr UINT IDD_MSGTXT_SETTING = 347;
constexpr UINT IDD_BARGRAPH_SETTING = 382;
constexpr UINT IDD_SCALETIME_SETTING = 383;

// Message Text Setting.
constexpr UINT IDC_MTS_TICKER_GROUP = 1177;
constexpr UINT IDC_MTS_SCOPE_UNIT = 1279;
constexpr UINT IDC_MTS_SCOPE_TIME = 1283;
// Two above its edit field, not one: 1283 and 1285 here, 1551 and 1553 for the line time, but 1336
// and 1337 for the character time. Use the named ids rather than adding one to the field's id.
constexpr UINT IDC_MTS_SCOPE_TIME_SPIN = 1285;
constexpr UINT IDC_MTS_CHAR_TIME = 1336;
constexpr UINT IDC_MTS_CHAR_TIME_SPIN = 1337;
constexpr UINT IDC_MTS_FILTER = 1338;
constexpr UINT IDC_MTS_CHARSET1 = 1339;
constexpr UINT IDC_MTS_CHARSET2 = 1340;
constexpr UINT IDC_MTS_DEFAULT1 = 1380;
constexpr UINT IDC_MTS_DEFAULT2 = 1381;
constexpr UINT IDC_MTS_CS1_TEXT = 1382;
constexpr UINT IDC_MTS_CS2_TEXT = 1383;
constexpr UINT IDC_MTS_CHARSET1_LABEL = 1465;
constexpr UINT IDC_MTS_CHARSET2_LABEL = 1466;
constexpr UINT IDC_MTS_CHAR_LABEL = 1467;
constexpr UINT IDC_MTS_LINE_LABEL = 1468;
constexpr UINT IDC_MTS_FILTER_LABEL = 1469;
constexpr UINT IDC_MTS_SCOPE_LABEL = 1470;
constexpr UINT IDC_MTS_COLOR_LABEL = 1471;
constexpr UINT IDC_MTS_COLOR = 1504;
constexpr UINT IDC_MTS_LINE_TIME = 1551;
constexpr UINT IDC_MTS_LINE_TIME_SPIN = 1553;
constexpr UINT IDC_MTS_LANGUAGE_GROUP = 1472;
constexpr UINT IDC_MTS_SUPPORT_GROUP = 1473;
constexpr UINT IDC_MTS_CS1_LABEL = 1474;
constexpr UINT IDC_MTS_CS2_LABEL = 1475;
constexpr UINT IDC_MTS_FILTER_UNIT = 1476;
constexpr UINT IDI_MTS_COLOR = 449;

// Bar Graph Setting and Scale time setting.
constexpr UINT IDC_WIDGET_BLOCK = 1331;
constexpr UINT IDC_WIDGET_BLOCK_LABEL = 1330;
constexpr UINT IDC_WIDGET_VALUE = 1396;
constexpr UINT IDC_WIDGET_VALUE_LABEL = 1395;
constexpr UINT IDC_BAR_MIN = 1133;
// In the four bar pairs, 1133 to 1140, the spin is its field's id plus one.
constexpr UINT IDC_BAR_MIN_SPIN = 1134;
constexpr UINT IDC_BAR_MAX = 1135;
constexpr UINT IDC_BAR_MAX_SPIN = 1136;
constexpr UINT IDC_BAR_WIDTH = 1137;
constexpr UINT IDC_BAR_WIDTH_SPIN = 1138;
constexpr UINT IDC_BAR_HEIGHT = 1139;
constexpr UINT IDC_BAR_HEIGHT_SPIN = 1140;
constexpr UINT IDC_BAR_MIN_LABEL = 1141;
constexpr UINT IDC_BAR_MAX_LABEL = 1142;
constexpr UINT IDC_BAR_UNIT = 1278;
constexpr UINT IDC_BAR_HORIZONTAL = 1397;
constexpr UINT IDC_BAR_VERTICAL = 1398;
constexpr UINT IDC_BAR_DIRECTION_LABEL = 1399;
constexpr UINT IDC_BAR_HEIGHT_LABEL = 1400;
constexpr UINT IDC_BAR_WIDTH_LABEL = 1416;
constexpr UINT IDC_BAR_GROUP = 1417;
constexpr UINT IDC_SCALETIME_BASE = 1277;
constexpr UINT IDC_SCALETIME_BASE_LABEL = 1276;

// The special-character picker: ten buttons, one symbol each.
constexpr UINT IDD_SPECIAL_CHARS = 381;
// Symbol button i is this id plus i, for i from 0 to kSpecialCharCount - 1, which gives 1396 to
// 1405. Another symbol would also claim 1406 in the picker.
constexpr UINT IDC_SPECIAL_CHAR_FIRST = 1396;
constexpr int kSpecialCharCount = 10;

// I/O status name.
constexpr UINT IDD_IOSN = 384;
constexpr UINT IDC_IOSN_GRID = 1123;
constexpr UINT IDC_IOSN_TYPE = 1400;
constexpr UINT IDC_IOSN_NUMBER = 1401;

// The message-text pages of the block sheet: newer series (two character
// sets, elements) and older series.
// (4596 is the math error page's.)
constexpr UINT IDD_MSGTEXT_PAGE_NEW = 4606;
constexpr UINT IDD_MSGTEXT_PAGE = 4564;
constexpr UINT IDC_MT_PROTECTION = 1025;
constexpr UINT IDC_MT_DETAILS = 1026;
constexpr UINT IDC_MT_ACKNOWLEDGE = 1068;
// Used by the older page only; the newer page's parameter group is IDC_MT_PARAM_GROUP. Code that
// serves both pages has to pick the id by page.
constexpr UINT IDC_MT_PARAM_GROUP_OLD = 1084;
constexpr UINT IDC_MT_PRIORITY = 1118;
constexpr UINT IDC_MT_BLOCKS = 1120;
constexpr UINT IDC_MT_INSERT = 1121;
constexpr UINT IDC_MT_ITEMS = 1122;
constexpr UINT IDC_MT_GRID = 1123;
constexpr UINT IDC_MT_OWN_ITEMS = 1124;
constexpr UINT IDC_MT_SIZE_GRIP = 1126;
constexpr UINT IDC_MT_SET1_ENABLE = 1232;
constexpr UINT IDC_MT_SET2_ENABLE = 1233;
constexpr UINT IDC_MT_LINE1 = 1234;
constexpr UINT IDC_MT_LINE2 = 1236;
constexpr UINT IDC_MT_LINE3 = 1237;
constexpr UINT IDC_MT_LINE4 = 1238;
constexpr UINT IDC_MT_NAME = 1266;
constexpr UINT IDC_MT_TEXT_GROUP = 1352;
constexpr UINT IDC_MT_PRIORITY_LABEL = 1353;
constexpr UINT IDC_MT_BLOCK_GROUP = 1354;
constexpr UINT IDC_MT_SETTING_GROUP = 1355;
constexpr UINT IDC_MT_SET_GROUP = 1356;
constexpr UINT IDC_MT_TICKER_GROUP = 1357;
constexpr UINT IDC_MT_NAME_LABEL = 1371;
constexpr UINT IDC_MT_SET1 = 1380;
// 1382 and 1383, directly after this pair, are the ticker radio buttons, so a range meant for the
// character sets has to end here.
constexpr UINT IDC_MT_SET2 = 1381;
constexpr UINT IDC_MT_BY_CHAR = 1382;
constexpr UINT IDC_MT_BY_LINE = 1383;
// The ten element buttons run from 1394 to 1403, but not in screen order: the newer page starts
// with SCS (1395), Bar (1396) and AI (1394).
constexpr UINT IDC_MT_AI = 1394;
constexpr UINT IDC_MT_SPECIAL = 1395;
constexpr UINT IDC_MT_BAR = 1396;
constexpr UINT IDC_MT_AM = 1397;
constexpr UINT IDC_MT_IOSTATUS = 1398;
constexpr UINT IDC_MT_SCALETIME = 1399;
constexpr UINT IDC_MT_SCOPE = 1400;
constexpr UINT IDC_MT_POINTER = 1401;
constexpr UINT IDC_MT_GRAPH = 1402;
constexpr UINT IDC_MT_RAM = 1403;
constexpr UINT IDC_MT_PARAM_GROUP = 1423;
// The scope button and the scope colour button show the same scope picture.
constexpr UINT IDI_MT_SCOPE = IDI_MTS_COLOR;
constexpr UINT IDI_MT_POINTER = 448;
