// Resource ids of the module settings dialogs: Set Clock, SummerTime/
// WinterTime, WiFi Setup and Remote Control WiFi.
#pragma once

#include "platform/afxres.h"

// Clock Setting/Calibration.
constexpr UINT IDD_SET_CLOCK = 172;
// The clock's spin ids follow no rule relative to their edits, for example 1321 with 1075 for the
// hour, so each pair has to be named explicitly.
constexpr UINT IDC_CLOCK_PICKER = 1056;
constexpr UINT IDC_CLOCK_HOUR = 1321;
constexpr UINT IDC_CLOCK_HOUR_SPIN = 1075;
constexpr UINT IDC_CLOCK_MINUTE = 1325;
constexpr UINT IDC_CLOCK_MINUTE_SPIN = 1069;
constexpr UINT IDC_CLOCK_SECOND = 1332;
constexpr UINT IDC_CLOCK_SECOND_SPIN = 1070;
constexpr UINT IDC_CLOCK_CALIBRATION = 1322;
constexpr UINT IDC_CLOCK_CALIBRATION_SPIN = 1073;
constexpr UINT IDC_CLOCK_READ = 1071;
constexpr UINT IDC_CLOCK_WRITE = 1067;
constexpr UINT IDC_CLOCK_CURRENT = 1068;
constexpr UINT IDC_CLOCK_GET = 1074;
constexpr UINT IDC_CLOCK_SET = 1072;

// SummerTime/WinterTime.
constexpr UINT IDD_SUMMER_TIME = 211;
constexpr UINT IDC_DST_ACTIVE = 1169;
constexpr UINT IDC_DST_PRESET = 1208;
// In this run each spin is its edit's id plus one: start month 1161 with 1162, end day 1167 with
// 1168.
constexpr UINT IDC_DST_START_MONTH = 1161;
constexpr UINT IDC_DST_START_MONTH_SPIN = 1162;
constexpr UINT IDC_DST_START_DAY = 1163;
constexpr UINT IDC_DST_START_DAY_SPIN = 1164;
constexpr UINT IDC_DST_END_MONTH = 1165;
constexpr UINT IDC_DST_END_MONTH_SPIN = 1166;
constexpr UINT IDC_DST_END_DAY = 1167;
constexpr UINT IDC_DST_END_DAY_SPIN = 1168;
constexpr UINT IDC_DST_DIFF = 1170;
constexpr UINT IDC_DST_DIFF_SPIN = 1171;
// The calibration edit of the clock dialog is also 1322; the two never meet in one template.
constexpr UINT IDC_DST_START_PICK = 1322;
constexpr UINT IDC_DST_END_PICK = 1323;

// WiFi Setup and Remote Control WiFi share their edits' ids.
constexpr UINT IDD_WIFI_SETUP = 543;
constexpr UINT IDD_REMOTE_WIFI = 550;
constexpr UINT IDC_WIFI_MODE = 1317;
constexpr UINT IDC_WIFI_ENCRYPTION = 1232;
constexpr UINT IDC_WIFI_SSID = 1448;
constexpr UINT IDC_WIFI_PASSWORD = 1162;
constexpr UINT IDC_WIFI_TX_POWER = 1209;
constexpr UINT IDC_WIFI_CHANNEL = 1449;
constexpr UINT IDC_WIFI_MAC = 1165;
constexpr UINT IDC_WIFI_DEVICE_ID = 1163;
constexpr UINT IDC_WIFI_DHCP = 1451;
// DHCP is 1451, and no other control of the WiFi dialog lies between the two, so a radio range
// from 1451 to 1457 touches just this pair.
constexpr UINT IDC_WIFI_FIXED_IP = 1457;
constexpr UINT IDC_WIFI_IP = 1444;
constexpr UINT IDC_WIFI_MASK = 1445;
constexpr UINT IDC_WIFI_LOCAL_PORT = 1164;
constexpr UINT IDC_WIFI_REMOTE_PORT = 1166;
// The address and port groups' frames and labels, shown with them.
constexpr UINT IDC_WIFI_ADDRESS_GROUP = 1601;
constexpr UINT IDC_WIFI_IP_LABEL = 1602;
constexpr UINT IDC_WIFI_MASK_LABEL = 1603;
constexpr UINT IDC_WIFI_PORT_GROUP = 1604;
constexpr UINT IDC_WIFI_LOCAL_LABEL = 1605;
constexpr UINT IDC_WIFI_REMOTE_LABEL = 1606;

// On and off time take the numbers of the local and remote port, 1164 and 1166. A handler shared
// by both WiFi dialogs has to know which one is open before it reads these ids.
constexpr UINT IDC_REMOTE_ON_TIME = 1164;
constexpr UINT IDC_REMOTE_OFF_TIME = 1166;
constexpr UINT IDC_REMOTE_LED_MODE = 1210;
constexpr UINT IDC_REMOTE_SLEEP = 1211;
constexpr UINT IDC_REMOTE_KEY_PASSWORD = 1167;
// Windows also uses 10 for IDTRYAGAIN, so this dialog must not gain a standard Try Again button.
constexpr UINT IDC_REMOTE_FACTORY_RESET = 10;

