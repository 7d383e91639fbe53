// Command ids the diagram view handles (no widgets: resources include it).
#pragma once

#include "platform/types.h"

constexpr UINT ID_VIEW_ZOOM_IN = 6020;
constexpr UINT ID_VIEW_ZOOM_OUT = 6021;
constexpr UINT ID_VIEW_PAGE_LAYOUT = 6022;
constexpr UINT ID_PALETTE_INSERT_BLOCK = 1079;

// Editing commands of the view (the shell's menus hold the others).
constexpr UINT ID_EDIT_SELECTION = 32816;
constexpr UINT ID_EDIT_SELECTION_MENU = 32790;
constexpr UINT ID_EDIT_CONNECT = 32801;
constexpr UINT ID_EDIT_CUT_JOIN = 32780;
constexpr UINT ID_EDIT_INSERT_COMMENT = 32822;
constexpr UINT ID_EDIT_GO_TO_PARTNER = 32850;
constexpr UINT ID_EDIT_SEPARATE = 32809;
constexpr UINT ID_EDIT_JOIN = 32787;
constexpr UINT ID_FILE_SAVE_ALL = 32777;
// Commands that do nothing; only their menu entries follow an update rule.
constexpr UINT ID_TOOLS_MONIT = 1350;
constexpr UINT ID_VIEW_ADD_SYSTEM_TIME_PAGE = 32786;
constexpr UINT ID_VIEW_UNNAMED = 32784;

// The view's context menu and its dialogs.
constexpr UINT IDR_VIEW_CONTEXT_MENU = 141;
constexpr UINT IDD_SELECT_BLOCK = 235;
constexpr UINT IDC_SELECT_BLOCK_LABEL = 1371;
constexpr UINT IDC_SELECT_BLOCK_SEARCH = 1040;
constexpr UINT IDC_SELECT_BLOCK_LIST_LABEL = 1475;
constexpr UINT IDC_SELECT_BLOCK_LIST = 1230;
constexpr UINT IDD_SPACING = 910;
constexpr UINT IDC_SPACING_DISTANCE = 1515;
constexpr UINT IDC_SPACING_DEFAULT = 1232;

// Texts of the editing.
constexpr UINT IDS_PLACED_OUTSIDE = 339;
constexpr UINT IDS_BLOCK_LIMIT = 23000;
constexpr UINT IDS_INSUFFICIENT_RESOURCES = 23001;
constexpr UINT IDS_LIMIT_INPUTS = 23002;
constexpr UINT IDS_LIMIT_CURSORS = 23003;
constexpr UINT IDS_LIMIT_SHIFTS = 23004;
constexpr UINT IDS_LIMIT_STATUS_LOWS = 23005;
constexpr UINT IDS_LIMIT_STATUS_HIGHS = 23006;
constexpr UINT IDS_LIMIT_OUTPUTS = 23007;
constexpr UINT IDS_LIMIT_OPEN_CONNECTORS = 23008;
constexpr UINT IDS_LIMIT_FLAGS = 23009;
constexpr UINT IDS_LIMIT_ANALOG_INPUTS = 23010;
constexpr UINT IDS_LIMIT_ANALOG_OUTPUTS = 23011;
constexpr UINT IDS_LIMIT_ANALOG_FLAGS = 23012;
constexpr UINT IDS_LIMIT_FUNCTION_KEYS = 23013;
constexpr UINT IDS_LIMIT_RETENTIVE_FLAGS = 23014;
constexpr UINT IDS_LIMIT_RETENTIVE_ANALOG_FLAGS = 23015;
constexpr UINT IDS_LIMIT_MAKE_CONTACTS = 23016;
constexpr UINT IDS_LIMIT_BREAK_CONTACTS = 23017;
constexpr UINT IDS_LIMIT_ANALOG_CONTACTS = 23018;
constexpr UINT IDS_LIMIT_RELAY_COILS = 23019;
constexpr UINT IDS_LIMIT_MESSAGE_TEXTS = 23020;
constexpr UINT IDS_LIMIT_SHIFT_REGISTERS = 23021;
constexpr UINT IDS_LIMIT_ANALOG_FILTERS = 23022;
constexpr UINT IDS_LIMIT_MQTT_PUBLISH = 23023;
constexpr UINT IDS_LIMIT_MQTT_SUBSCRIBE = 23024;
constexpr UINT IDS_LIMIT_DATA_LOG = 23025;
// A running sheet's number or operand that another block took meanwhile.
constexpr UINT IDS_NUMBER_TAKEN = 23026;
constexpr UINT IDS_NUMBER_INVALID = 23027;
constexpr UINT IDS_OPERAND_TAKEN = 23028;

// Posted to the main window with a module operation code in wParam.
constexpr UINT WM_DEVICE_OPERATION = WM_USER + 0x35;
// Posted to the view by itself: the sheet work its paint put off.
constexpr UINT WM_RUNSHEETS_AFTER_PAINT = WM_USER + 0x36;
// Posted to the view by itself: what its paint put off (the program's first
// undo level at start-up, the blocks it did not measure).
constexpr UINT WM_AFTER_PAINT = WM_USER + 0x37;
