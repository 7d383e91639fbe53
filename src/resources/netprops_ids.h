// Ids of the program Properties sheet's port pages: COM0-COM2, Ethernet,
// WiFi, and LCD Setting with its start-up logo.
#pragma once

#include "platform/types.h"

// Numbers the port pages and their controls for the templates and the code behind them. Values
// repeat between pages: 1040 is the COM timeout and also the network connection timeout, and 1170
// is the COM device address and also the third remote port. An id is therefore meaningful only
// together with the page it is looked up on.
constexpr UINT IDD_PROG_COM = 107;
constexpr UINT IDD_PROG_ETHERNET = 4612;
constexpr UINT IDD_PROG_WIFI = 4613;
constexpr UINT IDD_PROG_LCD = 4577;

// The note every one of these pages shows.
constexpr UINT IDC_NET_TRANSFER_NOTE = 1368;

// ---- COM pages
constexpr UINT IDC_COM_MODEL = 1216;
constexpr UINT IDC_COM_PROTOCOL = 1209;
constexpr UINT IDC_COM_ADDRESS = 1170;
constexpr UINT IDC_COM_ADDRESS_NOTE = 1202;
constexpr UINT IDC_COM_BAUD = 1211;
constexpr UINT IDC_COM_BPS = 1206;
constexpr UINT IDC_COM_FRAMING = 1210;
constexpr UINT IDC_COM_TIMEOUT = 1040;
constexpr UINT IDC_COM_TIMEOUT_MS = 1212;
constexpr UINT IDC_COM_DELAY = 1171;
constexpr UINT IDC_COM_DELAY_MS = 1215;
constexpr UINT IDC_COM_ORDER = 1214;
constexpr UINT IDC_COM_PC_PORT = 1231;
constexpr UINT IDC_COM_PC_PORT_NOTE = 1218;
constexpr UINT IDC_COM_MODEL_LABEL = 1203;
constexpr UINT IDC_COM_PROTOCOL_LABEL = 1204;
constexpr UINT IDC_COM_BAUD_LABEL = 1205;
constexpr UINT IDC_COM_FRAMING_LABEL = 1207;
constexpr UINT IDC_COM_TIMEOUT_LABEL = 1208;
constexpr UINT IDC_COM_ADDRESS_LABEL = 1201;
constexpr UINT IDC_COM_DELAY_LABEL = 1213;
constexpr UINT IDC_COM_ORDER_LABEL = 1217;
constexpr UINT IDC_COM_PC_PORT_LABEL = 1219;

// ---- Ethernet and WiFi pages
constexpr UINT IDC_NET_IP = 1488;
constexpr UINT IDC_NET_MASK = 1489;
constexpr UINT IDC_NET_GATEWAY = 1490;
// Remote row i adds i to this id, so the run has to stay unbroken and unused by other controls of
// the network pages.
constexpr UINT IDC_NET_REMOTE_IP0 = 1491; // 1491-1497
constexpr UINT IDC_NET_PROTOCOL = 1209;
constexpr UINT IDC_NET_MODEL = 1216;
constexpr UINT IDC_NET_DEVICE_ID = 1163;
constexpr UINT IDC_NET_LOCAL_PORT = 1164;
constexpr UINT IDC_NET_RESPONSE_TIMEOUT = 1041;
constexpr UINT IDC_NET_CONNECT_TIMEOUT = 1040;
// Not the COM page's delay id: that is 1171, which on the network pages is the fourth row's alias.
constexpr UINT IDC_NET_DELAY = 1042;
constexpr UINT IDC_NET_USE_ADDRESS = 1457;
constexpr UINT IDC_NET_DHCP = 1451;
constexpr UINT IDC_NET_DEVICE_MODE = 1317;
constexpr UINT IDC_NET_SSID = 1448;
constexpr UINT IDC_NET_PASSWORD = 1162;
// The seven remote rows.
constexpr UINT kNetAliasIds[7] = {1166, 1167, 1169, 1171, 1173, 1175, 1177};
// In rows 1 to 6 the port id is the alias id plus one, but row 0 is reversed: alias 1166, port
// 1165. To get from a control id back to its row, search these tables instead of calculating.
constexpr UINT kNetPortIds[7] = {1165, 1168, 1170, 1172, 1174, 1176, 1178};

// ---- LCD Setting
constexpr UINT IDC_LCD_LOGO_FILE = 1046;
constexpr UINT IDC_LCD_INVERSE = 1401;
constexpr UINT IDC_LCD_BACKLIGHT = 1378;
constexpr UINT IDC_LCD_LANGUAGE = 1375;
constexpr UINT IDC_LCD_CONTRAST = 1377;
constexpr UINT IDC_LCD_LOGO_TIME = 1376;
constexpr UINT IDC_LCD_PREVIEW = 1226;
constexpr UINT IDC_LCD_PREVIEW_GROUP = 1374;
constexpr UINT IDC_LCD_OPEN = 1322;
constexpr UINT IDC_LCD_UPLOADED = 1222;
constexpr UINT IDC_LCD_LOGO_LABEL = 1176;
constexpr UINT IDC_LCD_SETTINGS_GROUP = 1379;
// 1176 to 1178 are remote row fields on the network pages and labels here.
constexpr UINT IDC_LCD_LOGO_TIME_LABEL = 1177;
constexpr UINT IDC_LCD_LANGUAGE_LABEL = 1178;
constexpr UINT IDC_LCD_CONTRAST_LABEL = 1179;
constexpr UINT IDC_LCD_BACKLIGHT_LABEL = 1180;
constexpr UINT IDC_LCD_BITMAP_GROUP = 1381;
