// Resource ids of the module link's windows: the Communication Configuration
// dialog, the run-mode address dialog, the transfer progress window and the
// program password prompt, and the texts they share.
#pragma once

#include "platform/afxres.h"

constexpr UINT WM_TRANSFER_PROGRESS = WM_USER + 200;

// Communication Configuration.
constexpr UINT IDD_LINK_COMM_CONFIG = 126;
constexpr UINT IDC_LINK_COM_RADIO = 1510;
constexpr UINT IDC_LINK_ETHERNET_RADIO = 1511;
constexpr UINT IDC_LINK_PORT_GROUP = 1151;
constexpr UINT IDC_LINK_PORT_LIST = 1231;
constexpr UINT IDC_LINK_DEVID_LABEL = 1152;
constexpr UINT IDC_LINK_DEVID = 1170;
constexpr UINT IDC_LINK_IO_BAUD = 1211;
constexpr UINT IDC_LINK_TIMEOUT_LABEL = 1153;
constexpr UINT IDC_LINK_TIMEOUT = 1171;
constexpr UINT IDC_LINK_MS_LABEL = 1154;
constexpr UINT IDC_LINK_BAUD = 1212;
constexpr UINT IDC_LINK_FRAMING = 1210;
constexpr UINT IDC_LINK_DETECT = 1225;
constexpr UINT IDC_LINK_IP_GROUP = 1155;
constexpr UINT IDC_LINK_IP = 1488;
constexpr UINT IDC_LINK_MASK = 1489;
constexpr UINT IDC_LINK_GATEWAY = 1490;
constexpr UINT IDC_LINK_CONNECT = 1224;
constexpr UINT IDC_LINK_CANCEL = 1014;

// Config IP Address (the module's run-mode network settings).
constexpr UINT IDD_LINK_CONFIG_IP = 906;
constexpr UINT IDC_RUNIP_DEVICE_ID = 1163;
constexpr UINT IDC_RUNIP_MODEL = 1216;
constexpr UINT IDC_RUNIP_DHCP = 1451;
constexpr UINT IDC_RUNIP_FIXED = 1457;
constexpr UINT IDC_RUNIP_PORT = 1164;
constexpr UINT IDC_RUNIP_PROTOCOL = 1209;

// The transfer progress window.
constexpr UINT IDD_LINK_PROGRESS = 131;
constexpr UINT IDC_LINK_PROGRESS_BAR = 1001;
constexpr UINT IDC_LINK_PROGRESS_STATUS = 1204;
constexpr UINT IDC_LINK_PROGRESS_TEXT = 1127;

// The program password prompt.
constexpr UINT IDD_LINK_PASSWORD = 170;
constexpr UINT IDC_LINK_PASSWORD_LABEL = 1274;
constexpr UINT IDC_LINK_PASSWORD = 1276;

// Texts.
constexpr UINT IDS_PASSWORD_LETTERS = 602;
constexpr UINT IDS_LINK_CHECK_CABLE = 631;
constexpr UINT IDS_DEVICE_TO_PC = 638;
constexpr UINT IDS_PC_TO_DEVICE = 639;

// Tools > Get Run Mode IP.
constexpr UINT ID_TOOLS_RUN_MODE_IP = 32871;
