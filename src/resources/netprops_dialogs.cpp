// Templates of the program Properties sheet's port pages: COM0-COM2, Ethernet,
// WiFi and LCD Setting.
#include "resources/netprops_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Lays out the pages for serial ports, Ethernet, WiFi and the LCD start-up settings, each an item
// array passed to QF_DIALOG_TEMPLATE with its size and title. The two network pages are built from
// one macro, QF_NET_ROWS, which takes the height to start at and in turn expands QF_NET_ROW for
// each remote row. A change in either macro therefore shows on both pages, and both carry the same
// control ids. Each page ends with this note, under one shared id.
constexpr const char16_t* kTransferNote = u"This data is transferred with the user program to the device.";

// Rows are 18 units apart, with each label 2 units below the top of its field so that the texts
// line up. Items are split at the line breaks and counted from 0, so Model gives Slave 0, Master
// 1, ATP 2, and the register order gives High Low 0. Code that stores the selected index depends
// on that order. The protocol, baud rate, framing and PC port lists start empty and need filling
// at run time. ES_NUMBER restricts typing to digits but sets no range, so the 1~255 in the note
// has to be checked in code.
const DlgItemTemplate kCom[] = {
    LText(u"Model", IDC_COM_MODEL_LABEL, 10, 10, 80, 9),
    ComboBox(IDC_COM_MODEL, 95, 8, 70, 60).Items(u"Slave\nMaster\nATP"),
    LText(u"Device Address", IDC_COM_ADDRESS_LABEL, 10, 28, 80, 9),
    EditText(IDC_COM_ADDRESS, 95, 26, 40, 13, ES_NUMBER),
    LText(u"(for slave func 1~255)", IDC_COM_ADDRESS_NOTE, 140, 28, 100, 9),
    LText(u"Protocol", IDC_COM_PROTOCOL_LABEL, 10, 46, 80, 9),
    ComboBox(IDC_COM_PROTOCOL, 95, 44, 70, 60),
    LText(u"Baudrate", IDC_COM_BAUD_LABEL, 10, 64, 80, 9),
    ComboBox(IDC_COM_BAUD, 95, 62, 70, 120),
    LText(u"bps", IDC_COM_BPS, 170, 64, 30, 9),
    LText(u"Parity/Databit/Stopbit", IDC_COM_FRAMING_LABEL, 10, 82, 80, 9),
    ComboBox(IDC_COM_FRAMING, 95, 80, 70, 120),
    LText(u"Timeout", IDC_COM_TIMEOUT_LABEL, 10, 100, 80, 9),
    EditText(IDC_COM_TIMEOUT, 95, 98, 40, 13, ES_NUMBER),
    LText(u"ms", IDC_COM_TIMEOUT_MS, 140, 100, 20, 9),
    LText(u"Delay Between Polls", IDC_COM_DELAY_LABEL, 10, 118, 80, 9),
    EditText(IDC_COM_DELAY, 95, 116, 40, 13, ES_NUMBER),
    LText(u"ms", IDC_COM_DELAY_MS, 140, 118, 20, 9),
    LText(u"Data Register Index", IDC_COM_ORDER_LABEL, 10, 136, 80, 9),
    ComboBox(IDC_COM_ORDER, 95, 134, 70, 60).Items(u"High Low\nLow High"),
    LText(u"Communication Port", IDC_COM_PC_PORT_LABEL, 10, 154, 80, 9),
    ComboBox(IDC_COM_PC_PORT, 95, 152, 70, 120),
    LText(u"for simulation's use", IDC_COM_PC_PORT_NOTE, 170, 154, 80, 9),
    LText(kTransferNote, IDC_NET_TRANSFER_NOTE, 10, 176, 240, 9),
};
// One template for the serial ports; its title names no particular port. The height of 190 leaves
// 5 units below the note, which ends at 185.
QF_DIALOG_TEMPLATE(kComPage, {IDD_PROG_COM, kPageStyle, 0, 0, 260, 190, u"COM", kCom, std::size(kCom)});

// The local settings and the seven remote rows both network pages share; top is the local group's y.
#define QF_NET_ROWS(top)                                                                                        \
    GroupBox(u"Local Setting", 0xFFFF, 7, (top), 296, 92),                                                     \
        LText(u"Device ID", 0xFFFF, 14, (top) + 14, 50, 9),                                                    \
        EditText(IDC_NET_DEVICE_ID, 66, (top) + 12, 30, 13, ES_NUMBER),                                        \
        LText(u"(Master ID 0 / Slave ID 1~255)", 0xFFFF, 100, (top) + 14, 110, 9),                            \
        LText(u"Model", 0xFFFF, 214, (top) + 14, 24, 9).Hidden(),                                              \
        ComboBox(IDC_NET_MODEL, 240, (top) + 12, 56, 60).Items(u"Slave\nMaster").Hidden(),                     \
        LText(u"IP Address", 0xFFFF, 14, (top) + 30, 50, 9),                                                   \
        IPAddress(IDC_NET_IP, 66, (top) + 28, 80, 13),                                                         \
        LText(u"Subnet Mask", 0xFFFF, 14, (top) + 46, 50, 9),                                                  \
        IPAddress(IDC_NET_MASK, 66, (top) + 44, 80, 13),                                                       \
        LText(u"Gateway", 0xFFFF, 14, (top) + 62, 50, 9),                                                      \
        IPAddress(IDC_NET_GATEWAY, 66, (top) + 60, 80, 13),                                                    \
        LText(u"Port", 0xFFFF, 14, (top) + 78, 50, 9),                                                         \
        EditText(IDC_NET_LOCAL_PORT, 66, (top) + 76, 40, 13, ES_NUMBER),                                       \
        LText(u"Protocol", 0xFFFF, 156, (top) + 30, 76, 9),                                                    \
        ComboBox(IDC_NET_PROTOCOL, 234, (top) + 28, 62, 60).Items(u"Modbus TCP"),                              \
        LText(u"Connection Timeout", 0xFFFF, 156, (top) + 46, 76, 9),                                             \
        EditText(IDC_NET_CONNECT_TIMEOUT, 234, (top) + 44, 40, 13, ES_NUMBER),                                 \
        LText(u"ms", 0xFFFF, 278, (top) + 46, 14, 9),                                                          \
        LText(u"Response Timeout", 0xFFFF, 156, (top) + 62, 76, 9),                                            \
        EditText(IDC_NET_RESPONSE_TIMEOUT, 234, (top) + 60, 40, 13, ES_NUMBER),                                \
        LText(u"ms", 0xFFFF, 278, (top) + 62, 14, 9),                                                          \
        LText(u"Delay Between Polls", 0xFFFF, 156, (top) + 78, 76, 9),                                         \
        EditText(IDC_NET_DELAY, 234, (top) + 76, 40, 13, ES_NUMBER),                                           \
        LText(u"ms", 0xFFFF, 278, (top) + 78, 14, 9),                                                          \
        GroupBox(u"Remote IPs setting", 0xFFFF, 7, (top) + 96, 296, 136),                                      \
        LText(u"Alias name", 0xFFFF, 40, (top) + 110, 80, 9), LText(u"IP", 0xFFFF, 130, (top) + 110, 80, 9),  \
        LText(u"Port", 0xFFFF, 220, (top) + 110, 40, 9), QF_NET_ROW(0, u"IP 1", (top) + 122),                            \
        QF_NET_ROW(1, u"IP 2", (top) + 138), QF_NET_ROW(2, u"IP 3", (top) + 154), QF_NET_ROW(3, u"IP 4", (top) + 170),                      \
        QF_NET_ROW(4, u"IP 5", (top) + 186), QF_NET_ROW(5, u"IP 6", (top) + 202), QF_NET_ROW(6, u"IP 7", (top) + 218)

// One remote row: label, alias, address and port. The index i counts from 0 while the label counts
// from 1. The address id is computed, but the alias and port ids come from tables because they do
// not form a single run. For example, QF_NET_ROW(2, u"IP 3", 174) uses address id 1493, alias id
// 1169 and port id 1170. There is no trailing comma; the user of the macro adds it. QF_NET_ROWS
// may name this macro before its definition, because expansion happens only where the arrays below
// use it.
#define QF_NET_ROW(i, label, y)                                                                                        \
    LText(label, 0xFFFF, 14, (y) + 2, 22, 9), EditText(kNetAliasIds[i], 40, (y), 84, 13, ES_AUTOHSCROLL),  \
        IPAddress(IDC_NET_REMOTE_IP0 + (i), 130, (y), 80, 13), EditText(kNetPortIds[i], 220, (y), 40, 13, ES_NUMBER)

// With top at 20, the local group covers y 20 to 112 and the remote group 116 to 252, just above
// the note at 260. The seventh row ends at 251, so an eighth would need a taller group, a lower
// note and a taller page, as well as new table entries. DHCP and the Model row are created hidden.
// Labels numbered 0xFFFF share that value and cannot be told apart by id.
const DlgItemTemplate kEthernet[] = {
    RadioButton(u"IP Address", IDC_NET_USE_ADDRESS, 14, 6, 60, 10).Group().TabStop(),
    RadioButton(u"DHCP", IDC_NET_DHCP, 80, 6, 60, 10).Hidden(),
    QF_NET_ROWS(20),
    LText(kTransferNote, IDC_NET_TRANSFER_NOTE, 10, 260, 240, 9),
};
// The note ends at 269, so 272 leaves 3 units below it.
QF_DIALOG_TEMPLATE(kEthernetPage,
                   {IDD_PROG_ETHERNET, kPageStyle, 0, 0, 310, 272, u"Ethernet", kEthernet, std::size(kEthernet)});

// Three WiFi rows come first, so everything after them sits 36 units lower than on the Ethernet
// page: top is 56 instead of 20, the note 296 instead of 260 and the page 308 high instead of 272.
// Adding a row here means moving all three. Device Mode gives Station 0 and AP 1. ES_PASSWORD only
// masks what is displayed; reading the field still returns the typed text.
const DlgItemTemplate kWifi[] = {
    LText(u"Device Mode", 0xFFFF, 14, 8, 50, 9),
    ComboBox(IDC_NET_DEVICE_MODE, 66, 6, 60, 60).Items(u"Station\nAP"),
    LText(u"SSID", 0xFFFF, 14, 24, 50, 9),
    EditText(IDC_NET_SSID, 66, 22, 110, 13, ES_AUTOHSCROLL),
    LText(u"Password", 0xFFFF, 14, 40, 50, 9),
    EditText(IDC_NET_PASSWORD, 66, 38, 110, 13, ES_AUTOHSCROLL | ES_PASSWORD),
    QF_NET_ROWS(56),
    LText(kTransferNote, IDC_NET_TRANSFER_NOTE, 10, 296, 240, 9),
};
// As wide as the Ethernet page, 310, because both hold the same 296-unit groups.
QF_DIALOG_TEMPLATE(kWifiPage, {IDD_PROG_WIFI, kPageStyle, 0, 0, 310, 308, u"Ethernet1(WiFi)", kWifi, std::size(kWifi)});

#undef QF_NET_ROW
#undef QF_NET_ROWS

// The preview area lies 4 units inside its group at the sides and bottom, and 10 below its top to
// clear the caption. It is 224 by 46 dialog units, not pixels, so its pixel size depends on the
// dialog font and code that draws a logo there has to measure it. The four setting lists start
// empty, unlike the fixed lists on the port pages, and need filling at run time. Their rows are 16
// units apart, from y 138 to 186.
const DlgItemTemplate kLcd[] = {
    GroupBox(u"Startup Bitmap", IDC_LCD_BITMAP_GROUP, 7, 4, 246, 110),
    LText(u"Company logo:", IDC_LCD_LOGO_LABEL, 14, 18, 60, 9),
    EditText(IDC_LCD_LOGO_FILE, 76, 16, 120, 13, ES_AUTOHSCROLL),
    PushButton(u"Open", IDC_LCD_OPEN, 200, 15, 46, 14),
    CheckBox(u"Show at Device Inversely", IDC_LCD_INVERSE, 14, 34, 120, 10),
    GroupBox(u"Preview", IDC_LCD_PREVIEW_GROUP, 14, 48, 232, 60),
    Placeholder(IDC_LCD_PREVIEW, 18, 58, 224, 46),
    LText(u"There are Bitmap data in this Document(from UpLoad)", IDC_LCD_UPLOADED, 14, 118, 232, 9),
    GroupBox(u"", IDC_LCD_SETTINGS_GROUP, 7, 128, 246, 76),
    LText(u"Language Setting:", IDC_LCD_LANGUAGE_LABEL, 14, 140, 120, 9),
    ComboBox(IDC_LCD_LANGUAGE, 140, 138, 100, 120),
    LText(u"Logo Display time:", IDC_LCD_LOGO_TIME_LABEL, 14, 156, 120, 9),
    ComboBox(IDC_LCD_LOGO_TIME, 140, 154, 100, 80),
    LText(u"LCD Brightness Contrast Intensity:", IDC_LCD_CONTRAST_LABEL, 14, 172, 120, 9),
    ComboBox(IDC_LCD_CONTRAST, 140, 170, 100, 100),
    LText(u"LCD Backlight:", IDC_LCD_BACKLIGHT_LABEL, 14, 188, 120, 9),
    ComboBox(IDC_LCD_BACKLIGHT, 140, 186, 100, 60),
    LText(kTransferNote, IDC_NET_TRANSFER_NOTE, 10, 210, 240, 9),
};
// The visible title is Startup Bmp, although the page also holds the language, contrast and
// backlight settings.
QF_DIALOG_TEMPLATE(kLcdPage, {IDD_PROG_LCD, kPageStyle, 0, 0, 260, 224, u"Startup Bmp", kLcd, std::size(kLcd)});

} // namespace
