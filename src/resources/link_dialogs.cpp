// Templates and texts of the module link's windows: Communication
// Configuration, the run-mode address dialog, the transfer progress window
// and the program password prompt.
#include "resources/link_ids.h"

#include "platform/stringtable.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Group() on the port box ends the ComPort/Ethernet radio group, so the arrow keys move within
// that pair. The combo boxes have no Items here and start empty. ES_NUMBER keeps typed input to
// digits but sets no range, so DevID and TimeOut still need a check of their values.
const DlgItemTemplate kCommConfig[] = {
    RadioButton(u"ComPort", IDC_LINK_COM_RADIO, 12, 8, 60, 10).Group().TabStop(),
    RadioButton(u"Ethernet", IDC_LINK_ETHERNET_RADIO, 90, 8, 60, 10),
    GroupBox(u"Select Communication Port", IDC_LINK_PORT_GROUP, 7, 22, 236, 90).Group(),
    ComboBox(IDC_LINK_PORT_LIST, 14, 36, 70, 120).TabStop(),
    LText(u"DevID", IDC_LINK_DEVID_LABEL, 92, 38, 24, 9),
    EditText(IDC_LINK_DEVID, 118, 36, 30, 13, ES_NUMBER),
    ComboBox(IDC_LINK_IO_BAUD, 156, 36, 80, 150).TabStop(),
    LText(u"Baudrate", 0xFFFF, 14, 56, 40, 9),
    ComboBox(IDC_LINK_BAUD, 56, 54, 56, 150).TabStop(),
    LText(u"bps", 0xFFFF, 116, 56, 16, 9),
    LText(u"TimeOut", IDC_LINK_TIMEOUT_LABEL, 140, 56, 32, 9),
    EditText(IDC_LINK_TIMEOUT, 174, 54, 40, 13, ES_NUMBER),
    LText(u"ms", IDC_LINK_MS_LABEL, 218, 56, 14, 9),
    LText(u"Parity/Databit/Stopbit", 0xFFFF, 14, 76, 80, 9),
    ComboBox(IDC_LINK_FRAMING, 96, 74, 70, 100).TabStop(),
    PushButton(u"Automatic Detection", IDC_LINK_DETECT, 14, 93, 92, 14),
    GroupBox(u"Config IP Address", IDC_LINK_IP_GROUP, 7, 116, 236, 62),
    LText(u"IP Address", 0xFFFF, 14, 130, 60, 9),
    IPAddress(IDC_LINK_IP, 80, 128, 100, 13),
    LText(u"Subnet Mask", 0xFFFF, 14, 146, 60, 9),
    IPAddress(IDC_LINK_MASK, 80, 144, 100, 13),
    LText(u"Gateway", 0xFFFF, 14, 162, 60, 9),
    IPAddress(IDC_LINK_GATEWAY, 80, 160, 100, 13),
    DefPushButton(u"Connect to Devices", IDC_LINK_CONNECT, 7, 184, 80, 14),
    PushButton(u"Cancel", IDC_LINK_CANCEL, 95, 184, 50, 14),
    PushButton(u"Help", IDHELP, 153, 184, 50, 14).Disabled(),
};
// Connect and Cancel have ids of their own instead of IDOK and IDCANCEL, so the dialog has to
// handle IDC_LINK_CONNECT and IDC_LINK_CANCEL itself. Escape still arrives as IDCANCEL, which no
// button here carries.
QF_DIALOG_TEMPLATE(kCommConfigDlg, {IDD_LINK_COMM_CONFIG, kDialogStyle, 0, 0, 250, 204,
                                    u"Communication Configuration", kCommConfig, std::size(kCommConfig)});

// The three address fields reuse the ids from kCommConfig, which works because a control id has to
// be unique just within its own dialog. In Items a line feed separates the choices, so Slave has
// index 0 and Master index 1. Swapping them would change the meaning of a stored index. The first
// "IP Address" label carries Group() to close the DHCP radio pair.
const DlgItemTemplate kConfigIp[] = {
    LText(u"Device ID", 0xFFFF, 10, 10, 56, 9),
    EditText(IDC_RUNIP_DEVICE_ID, 70, 8, 40, 13, ES_NUMBER),
    LText(u"(Maste ID 0 / Slave ID 1~255)", 0xFFFF, 114, 10, 110, 9),
    LText(u"Model", 0xFFFF, 10, 28, 56, 9),
    ComboBox(IDC_RUNIP_MODEL, 70, 26, 60, 40).Items(u"Slave\nMaster"),
    RadioButton(u"DHCP", IDC_RUNIP_DHCP, 10, 46, 56, 10).Group().TabStop(),
    RadioButton(u"IP Address", IDC_RUNIP_FIXED, 70, 46, 60, 10),
    LText(u"IP Address", 0xFFFF, 10, 64, 56, 9).Group(),
    IPAddress(IDC_LINK_IP, 70, 62, 100, 13),
    LText(u"Subnet Mask", 0xFFFF, 10, 80, 56, 9),
    IPAddress(IDC_LINK_MASK, 70, 78, 100, 13),
    LText(u"Gateway", 0xFFFF, 10, 96, 56, 9),
    IPAddress(IDC_LINK_GATEWAY, 70, 94, 100, 13),
    LText(u"Port", 0xFFFF, 10, 114, 56, 9),
    EditText(IDC_RUNIP_PORT, 70, 112, 40, 13, ES_NUMBER),
    LText(u"Protocol", 0xFFFF, 10, 132, 56, 9),
    ComboBox(IDC_RUNIP_PROTOCOL, 70, 130, 80, 40).Items(u"Modbus TCP"),
    DefPushButton(u"OK", IDOK, 50, 152, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 120, 152, 50, 14),
};
QF_DIALOG_TEMPLATE(kConfigIpDlg, {IDD_LINK_CONFIG_IP, kDialogStyle, 0, 0, 230, 172, u"Config IP Address", kConfigIp,
                                  std::size(kConfigIp)});

// The button reads "Ok" but carries IDCANCEL, so a click on it and the Escape key reach the window
// as the same command. It starts hidden, and code has to show it.
const DlgItemTemplate kProgress[] = {
    CText(u"Data is transferring...", IDC_LINK_PROGRESS_STATUS, 9, 10, 202, 11),
    Progress(IDC_LINK_PROGRESS_BAR, 5, 24, 210, 11),
    LText(u"", IDC_LINK_PROGRESS_TEXT, 68, 37, 130, 12),
    PushButton(u"Ok", IDCANCEL, 223, 23, 40, 12).Hidden(),
};
// WS_VISIBLE makes the window appear as soon as it is created, with no separate call to show it.
// The caption names one direction, so for a transfer the other way it has to be set at run time.
QF_DIALOG_TEMPLATE(kProgressDlg, {IDD_LINK_PROGRESS, kDialogStyle | WS_VISIBLE, 0, 0, 273, 53, u"PC-->PLC", kProgress,
                                  std::size(kProgress)});

// ES_UPPERCASE turns a typed "a" into "A", which suits the A - Z rule in IDS_PASSWORD_LETTERS.
// Digits and signs still get through, so the rule needs its own check.
const DlgItemTemplate kPassword[] = {
    LText(u"Passowrd", IDC_LINK_PASSWORD_LABEL, 13, 15, 37, 10),
    EditText(IDC_LINK_PASSWORD, 49, 13, 74, 14, ES_PASSWORD | ES_UPPERCASE | ES_AUTOHSCROLL),
    DefPushButton(u"OK", IDOK, 34, 37, 25, 14),
    PushButton(u"Cancel", IDCANCEL, 76, 37, 25, 14),
};
// The caption promises that ENTER accepts, which holds because OK is the default button. Keep it
// that way if the buttons change.
QF_DIALOG_TEMPLATE(kPasswordDlg, {IDD_LINK_PASSWORD, kDialogStyle, 0, 0, 136, 58,
                                  u"Type your password, and then press ENTER", kPassword, std::size(kPassword)});

// The two literals of IDS_LINK_CHECK_CABLE are joined by the compiler, so the space at the end of
// the first one is part of the message. The line feed in ID_TOOLS_RUN_MODE_IP parts the prompt
// from the tool tip.
const StringTableEntry kEnglish[] = {
    {IDS_PASSWORD_LETTERS, u"Every character of the password must be A - Z"},
    {IDS_LINK_CHECK_CABLE, u"Please check if cable connects Device and PC, Initial/Run Mode Setting, ComPort is "
                           u"selected correctly, and Machine type(Device/PC) matches!"},
    {IDS_DEVICE_TO_PC, u"Device->PC"},
    {IDS_PC_TO_DEVICE, u"PC->Device"},
    {ID_TOOLS_RUN_MODE_IP, u"Read the module's run-mode network settings\nGet Run Mode IP"},
};

// Covers the same five ids as kEnglish. A text added there needs its row here as well to appear in
// Chinese, and the command text must keep its line feed.
const StringTableEntry kChinese[] = {
    {IDS_PASSWORD_LETTERS, u"密码的每个字符必须是 A - Z"},
    {IDS_LINK_CHECK_CABLE, u"请检查设备与电脑之间的电缆连接、初始/运行模式设置、所选的通讯端口，以及机型（设备/电脑）是否一致！"},
    {IDS_DEVICE_TO_PC, u"设备->电脑"},
    {IDS_PC_TO_DEVICE, u"电脑->设备"},
    {ID_TOOLS_RUN_MODE_IP, u"读取模块运行模式的网络设置\n读取运行模式IP"},
};

// Registers both languages from its constructor during static initialization, before any of the
// windows above can be opened from main code. The tables are constant arrays of this file, so they
// are ready at that point.
struct Registrar {
    Registrar()
    {
        AfxRegisterStringTable(LANG_ENGLISH_US, kEnglish, std::size(kEnglish));
        AfxRegisterStringTable(LANG_CHINESE_SIMPLIFIED, kChinese, std::size(kChinese));
    }
} g_registrar;

} // namespace
