// Resource and command ids of the application shell: menus, toolbar,
// accelerators, strings and the shell's dialogs.
#pragma once

#include "platform/afxres.h"

// Menus, toolbar, accelerators and icon of the main frame; the two document types.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_FBDTYPE = 129;
constexpr UINT IDR_LADTYPE = 130;
constexpr UINT IDC_NOPIN = 864; // the hand over palette items, and the view's cursor while connecting

// Bitmaps: the WorkBox tab pictures (16 wide each, green transparent), the
// pictures of the owner-drawn Cut, Copy, Paste and Delete items, the module
// picture of the status bar.
constexpr UINT IDB_WORKBOX_TABS = 114;
constexpr UINT IDB_MENU_CUT = 156;
constexpr UINT IDB_MENU_COPY = 159;
constexpr UINT IDB_MENU_PASTE = 162;
constexpr UINT IDB_MENU_DELETE = 163;
constexpr UINT IDB_STATUS_MODULE = 231;

// Strings.
constexpr UINT IDS_PRODUCT_NAME = 128;
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDP_OLE_INIT_FAILED = 100;
constexpr UINT IDS_FRAME_BGCOLOR = 306;
constexpr UINT IDS_CANT_LOAD_TYPE = 377;
constexpr UINT IDS_ZOOM = 565;
constexpr UINT IDS_OPEN_FILTER = 912;
constexpr UINT IDS_TWO_SIMULATIONS = 935;
constexpr UINT IDS_NO_PRINTER = 950;
constexpr UINT IDS_LAD_EXT = 952;

// Dialogs.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_LANGUAGE = 380;
constexpr UINT IDD_SAVEALL = 4537;
constexpr UINT IDC_ABOUT_VERSION = 1172;
constexpr UINT IDC_ABOUT_LINE1 = 1228;
constexpr UINT IDC_ABOUT_LINE2 = 1173;
constexpr UINT IDC_ABOUT_ICON = 1174;
constexpr UINT IDC_LANGUAGE_COMBO = 1395;
constexpr UINT IDC_LANGUAGE_LABEL = 1424;
constexpr UINT IDC_SAVEALL_LIST = 1000;
constexpr UINT IDC_SAVEALL_SELECT_ALL = 1129;

// Commands.
constexpr UINT ID_FILE_NEW_FBD = 57600;
constexpr UINT ID_FILE_NEW_LAD = 32824;
constexpr UINT ID_FILE_PROPERTIES = 32779;
constexpr UINT ID_FILE_MESSAGE_TEXT_SETTINGS = 32835;
constexpr UINT ID_FILE_CONVERT_TO_FBD = 3015;
constexpr UINT ID_EDIT_ALIGN_VERT = 32854;
constexpr UINT ID_EDIT_ALIGN_HORZ = 32855;
constexpr UINT ID_EDIT_DISTRIBUTE_HORZ = 32872;
constexpr UINT ID_EDIT_DISTRIBUTE_VERT = 32873;
constexpr UINT ID_EDIT_BLOCK_PROPERTIES = 32829;
constexpr UINT ID_EDIT_GOTO_BLOCK = 32709;
constexpr UINT ID_EDIT_BLOCK_NUMBER_EXCHANGE = 32862;
constexpr UINT ID_VIEW_INPUTS_BAR = 32813;
constexpr UINT ID_VIEW_OUTPUTS_BAR = 32812;
constexpr UINT ID_VIEW_SIMULATION_BAR = 59580;
constexpr UINT ID_VIEW_MONITOR_BAR = 32858;
constexpr UINT ID_VIEW_INFO_WINDOW = 32817;
constexpr UINT ID_TOOLS_DOWNLOAD = 32807;
constexpr UINT ID_TOOLS_UPLOAD = 32806;
constexpr UINT ID_TOOLS_RUN_STOP = 32794;
constexpr UINT ID_TOOLS_CLOCK = 32798;
constexpr UINT ID_TOOLS_SUMMER_TIME = 32815;
constexpr UINT ID_TOOLS_CLEAR_PROGRAM = 32820;
constexpr UINT ID_TOOLS_IO_STATUS = 32830;
constexpr UINT ID_TOOLS_WIFI = 32853;
constexpr UINT ID_TOOLS_REMOTE_WIFI = 32856;
constexpr UINT ID_TOOLS_SIMULATION = 32802;
constexpr UINT ID_TOOLS_ONLINE_TEST = 32857;
constexpr UINT ID_OPTIONS_COMM_CONFIG = 32773;
constexpr UINT ID_OPTIONS_LANGUAGE = 32852;
constexpr UINT ID_OPTIONS_FRAME_BGCOLOR = 32834;
constexpr UINT ID_OPTIONS_WIRE_COLOR = 32795;
constexpr UINT ID_OPTIONS_BACKGROUND_COLOR = 32818;
constexpr UINT ID_OPTIONS_SELECT_HARDWARE = 32819;
constexpr UINT ID_STATUS_PANE_BUTTON = 110;
constexpr UINT ID_STATUS_PANE_LABEL = 131;
constexpr UINT ID_INDICATOR_ZOOM = 59135;

// Window ids of the frame's bars (the information window's edit control has its bar's id).
constexpr UINT IDW_INFO_WINDOW = 59427;
constexpr UINT IDW_WORKBOX = 101;
