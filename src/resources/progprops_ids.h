// Ids of the program's Properties sheet: the General, Parameter, Protect and
// Hardware pages and the two analog output dialogs the Parameter page opens.
#pragma once

#include "platform/types.h"

// Plain compile-time numbers by which a dialog's layout and the code behind it name the same
// control. Control ids have to be unique within one dialog, not across the header: 1040 is the
// creator field on General and the resources control on Hardware, and 1190 is a group on both
// Protect and Parameter. A control must therefore be looked up through the window of its own page.
// Where a trailing comment gives a span, the constant is the first id and item n is reached by
// adding n.
constexpr UINT IDD_PROG_GENERAL = 4573;
constexpr UINT IDD_PROG_PARAMETER = 4572;
constexpr UINT IDD_PROG_PROTECT = 4575;
constexpr UINT IDD_PROG_HARDWARE = 230;
constexpr UINT IDD_FIXED_VALUE = 241;
constexpr UINT IDD_VALUE_RANGE = 239;

// Sheet caption, in the Chinese map.
constexpr UINT IDS_PROG_PROPERTIES = 32779;

// ---- General
constexpr UINT IDC_GEN_CREATOR = 1040;
constexpr UINT IDC_GEN_PROJECT = 1174;
constexpr UINT IDC_GEN_INSTALLATION = 1175;
constexpr UINT IDC_GEN_CUSTOMER = 1043;
constexpr UINT IDC_GEN_DIAGRAM = 1044;
constexpr UINT IDC_GEN_CHECKED = 1045;
constexpr UINT IDC_GEN_VERSION1 = 1047; // 1047-1049
constexpr UINT IDC_GEN_SHOW_AT_NEW = 1215;
constexpr UINT IDC_GEN_CREATOR_LABEL = 1362; // 1362-1367 the six labels
constexpr UINT IDC_GEN_VERSION_LABEL = 1177;

// ---- shared by the Parameter and Protect pages
constexpr UINT IDC_PROG_TRANSFER_NOTE = 1368;

// ---- Protect
constexpr UINT IDC_PROT_HIGH = 1278;
constexpr UINT IDC_PROT_LOW = 1279;
constexpr UINT IDC_PROT_HIGH_LABEL = 1194;
constexpr UINT IDC_PROT_LOW_LABEL = 1195;
constexpr UINT IDC_PROT_TEMP_GROUP = 1190;
constexpr UINT IDC_PROT_COPY_GROUP = 1188;
constexpr UINT IDC_PROT_COPY = 1375;

// ---- Parameter
constexpr UINT IDC_PAR_REDUNDANCY = 1208;
constexpr UINT IDC_PAR_SYNC_TIME = 1041;
constexpr UINT IDC_PAR_PASSWORD = 1023;
constexpr UINT IDC_PAR_PROGRAM_NAME = 1024;
constexpr UINT IDC_PAR_NEW_PASSWORD = 1025;
constexpr UINT IDC_PAR_REPEAT_PASSWORD = 1026;
constexpr UINT IDC_PAR_AI_RANGE0 = 1457; // 1457-1460
constexpr UINT IDC_PAR_AI_LABEL0 = 1701; // 1701-1704
constexpr UINT IDC_PAR_KEEP_LAST = 1232;
constexpr UINT IDC_PAR_FIXED_VALUES = 1235;
constexpr UINT IDC_PAR_RANGE_TYPES = 1234;
constexpr UINT IDC_PAR_STOP_GROUP = 1190;
constexpr UINT IDC_PAR_OUT_RANGE_GROUP = 1196;
constexpr UINT IDC_PAR_IN_RANGE_GROUP = 1197;
constexpr UINT IDC_PAR_IN_RANGE_LABEL = 1700;
constexpr UINT IDC_PAR_REDUNDANCY_GROUP = 1189;
constexpr UINT IDC_PAR_PASSWORD_GROUP = 1370;
constexpr UINT IDC_PAR_NAME_LABEL = 1369;
constexpr UINT IDC_PAR_PASSWORD_LABEL = 1128;
constexpr UINT IDC_PAR_NEW_LABEL = 1021;
constexpr UINT IDC_PAR_REPEAT_LABEL = 1022;
constexpr UINT IDC_PAR_SYNC_LABEL = 1191;
constexpr UINT IDC_PAR_MS_LABEL = 1192;
constexpr UINT IDC_PAR_SPEED_GROUP = 1200;
constexpr UINT IDC_PAR_SPEED_GROUP2 = 1201;
// I0 stands apart from the run of I1 to I7, since 1234 and 1235 belong to other Parameter
// controls. Input n is 1235 + n for n from 1 to 7, but 1233 for n = 0.
constexpr UINT IDC_PAR_I0 = 1233;
constexpr UINT IDC_PAR_I1 = 1236; // 1236-1242 I1-I7

// ---- Hardware
constexpr UINT IDC_HW_TREE = 1225;
constexpr UINT IDC_HW_RESOURCES = 1040;
constexpr UINT IDC_HW_SELECT_GROUP = 1372;
constexpr UINT IDC_HW_RESOURCES_GROUP = 1373;

// ---- Fixed value and Value range type
constexpr UINT IDC_AQ_FIXED0 = 1235; // 1235-1266
// Item 31 is 1200 + 31 = 1231. The span crosses Parameter ids such as 1201 and 1208, which is
// harmless while they sit in different dialogs.
constexpr UINT IDC_AQ_RANGE0 = 1200; // 1200-1231
