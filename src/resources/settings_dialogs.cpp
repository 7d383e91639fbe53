// Templates of the module settings dialogs: Clock Setting/Calibration,
// SummerTime/WinterTime, WiFi Setup and Remote Control WiFi.
#include "resources/settings_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Lays out four module dialogs as static tables, each a control array followed by the template
// that binds it to a dialog id, style, size and caption. The dialog code reaches the controls
// through the ids in settings_ids.h, while captions that are never addressed share the id 0xFFFF.
// This first table has no OK button: Read, Write, Get and Set act on their own, and Cancel closes
// the dialog. The hour, minute and second edits take digits only through ES_NUMBER, but the
// calibration edit omits that style, so a minus sign can be typed there.
const DlgItemTemplate kClock[] = {
    GroupBox(u"Date", 0xFFFF, 7, 5, 120, 34),
    DateTime(IDC_CLOCK_PICKER, 14, 18, 106, 14),
    GroupBox(u"Time", 0xFFFF, 7, 43, 120, 64),
    LText(u"Hour", 0xFFFF, 14, 58, 40, 9),
    EditText(IDC_CLOCK_HOUR, 60, 56, 36, 13, ES_NUMBER),
    Spin(IDC_CLOCK_HOUR_SPIN, 96, 56, 10, 13),
    LText(u"Minute", 0xFFFF, 14, 74, 40, 9),
    EditText(IDC_CLOCK_MINUTE, 60, 72, 36, 13, ES_NUMBER),
    Spin(IDC_CLOCK_MINUTE_SPIN, 96, 72, 10, 13),
    LText(u"Second", 0xFFFF, 14, 90, 40, 9),
    EditText(IDC_CLOCK_SECOND, 60, 88, 36, 13, ES_NUMBER),
    Spin(IDC_CLOCK_SECOND_SPIN, 96, 88, 10, 13),
    PushButton(u"Read", IDC_CLOCK_READ, 135, 10, 60, 14),
    PushButton(u"Write", IDC_CLOCK_WRITE, 135, 28, 60, 14),
    PushButton(u"Current Time", IDC_CLOCK_CURRENT, 135, 46, 60, 14),
    GroupBox(u"Calibration", 0xFFFF, 7, 111, 188, 30),
    EditText(IDC_CLOCK_CALIBRATION, 14, 123, 36, 13),
    Spin(IDC_CLOCK_CALIBRATION_SPIN, 50, 123, 10, 13),
    LText(u"Sec/Week", 0xFFFF, 64, 125, 40, 9),
    PushButton(u"Get", IDC_CLOCK_GET, 106, 122, 40, 14),
    PushButton(u"Set", IDC_CLOCK_SET, 150, 122, 40, 14),
    PushButton(u"Cancel", IDCANCEL, 135, 70, 60, 14),
    PushButton(u"Help", IDHELP, 135, 88, 60, 14),
};
// WS_VISIBLE is added to the common style so that the window shows as soon as it is created,
// without a separate show call. The same holds for the other three templates here.
QF_DIALOG_TEMPLATE(kClockDlg, {IDD_SET_CLOCK, kDialogStyle | WS_VISIBLE, 0, 0, 202, 148, u"Clock Setting/Calibration", kClock,
                               std::size(kClock)});

// A month.day pair of edits with their spins; x, y of the first edit.
#define QF_DST_DATE(month, monthSpin, day, daySpin, pick, x, y)                                             \
    EditText(month, (x), (y), 24, 13, ES_NUMBER), Spin(monthSpin, (x) + 24, (y), 10, 13),                 \
        EditText(day, (x) + 38, (y), 24, 13, ES_NUMBER), Spin(daySpin, (x) + 62, (y), 10, 13),            \
        PushButton(u"...", pick, (x) + 76, (y), 16, 13)

// Each QF_DST_DATE call yields five controls placed from one corner. With x = 14 the month edit
// covers 14 to 38, its spin 38 to 48, the day edit 52 to 76, its spin 76 to 86 and the "..."
// button 90 to 106, inside a frame that ends at 111. The End half repeats this 108 units further
// right. The preset list has no entries in the template, so it stays empty until code fills it.
// The time difference accepts digits only, so no negative value can be typed.
const DlgItemTemplate kSummerTime[] = {
    CheckBox(u"Active summertime/wintertime conversion", IDC_DST_ACTIVE, 10, 8, 200, 10),
    LText(u"Daylight Saving Time", 0xFFFF, 10, 26, 80, 9),
    ComboBox(IDC_DST_PRESET, 94, 24, 110, 100),
    GroupBox(u"Start", 0xFFFF, 7, 42, 104, 40),
    LText(u"Month.Day", 0xFFFF, 14, 54, 60, 9),
    QF_DST_DATE(IDC_DST_START_MONTH, IDC_DST_START_MONTH_SPIN, IDC_DST_START_DAY, IDC_DST_START_DAY_SPIN,
                IDC_DST_START_PICK, 14, 64),
    GroupBox(u"End", 0xFFFF, 115, 42, 104, 40),
    LText(u"Month.Day", 0xFFFF, 122, 54, 60, 9),
    QF_DST_DATE(IDC_DST_END_MONTH, IDC_DST_END_MONTH_SPIN, IDC_DST_END_DAY, IDC_DST_END_DAY_SPIN, IDC_DST_END_PICK,
                122, 64),
    LText(u"Time difference", 0xFFFF, 10, 92, 60, 9),
    EditText(IDC_DST_DIFF, 74, 90, 30, 13, ES_NUMBER),
    Spin(IDC_DST_DIFF_SPIN, 104, 90, 10, 13),
    LText(u"Minutes", 0xFFFF, 118, 92, 40, 9),
    DefPushButton(u"OK", IDOK, 36, 112, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 90, 112, 50, 14),
    PushButton(u"Help", IDHELP, 144, 112, 50, 14),
};
// The End frame reaches 115 + 104 = 219 of 226 units, so a wider date pair would need both frames
// and this width changed.
QF_DIALOG_TEMPLATE(kSummerTimeDlg, {IDD_SUMMER_TIME, kDialogStyle | WS_VISIBLE, 0, 0, 226, 132, u"SummerTime/WinterTime",
                                    kSummerTime, std::size(kSummerTime)});

// The power and channel lists start at 0, the automatic setting, so an entry's position equals its
// value: position 12 of the power list is step 12. DHCP opens a radio group and the fixed address
// radio belongs to it; the Group mark on the IP field ends it, which keeps arrow keys and
// automatic unchecking within the two. The address and port frames and labels have real ids,
// unlike the other captions, so that they can be shown or hidden with their fields. The MAC field
// is read-only rather than disabled, so its text can still be selected.
const DlgItemTemplate kWifi[] = {
    LText(u"Device Mode", 0xFFFF, 10, 10, 60, 9),
    ComboBox(IDC_WIFI_MODE, 74, 8, 80, 80).Items(u"Server\nStation\nGroups\nRemote\nSlave"),
    CheckBox(u"Encryption(WPA2) Enable", IDC_WIFI_ENCRYPTION, 162, 9, 110, 10),
    LText(u"SSID", 0xFFFF, 10, 28, 60, 9),
    EditText(IDC_WIFI_SSID, 74, 26, 120, 13, ES_AUTOHSCROLL),
    LText(u"Password", 0xFFFF, 10, 46, 60, 9),
    EditText(IDC_WIFI_PASSWORD, 74, 44, 120, 13, ES_PASSWORD | ES_AUTOHSCROLL),
    LText(u"TX Power", 0xFFFF, 10, 64, 60, 9),
    ComboBox(IDC_WIFI_TX_POWER, 74, 62, 40, 120).Items(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"),
    LText(u"(auto:0, step:1~12)", 0xFFFF, 118, 64, 90, 9),
    LText(u"Channel", 0xFFFF, 10, 82, 60, 9),
    ComboBox(IDC_WIFI_CHANNEL, 74, 80, 40, 120).Items(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13"),
    LText(u"(auto:0)", 0xFFFF, 118, 82, 60, 9),
    LText(u"MAC Address", 0xFFFF, 10, 100, 60, 9),
    EditText(IDC_WIFI_MAC, 74, 98, 120, 13, ES_READONLY),
    LText(u"Device ID", 0xFFFF, 10, 118, 60, 9),
    EditText(IDC_WIFI_DEVICE_ID, 74, 116, 40, 13, ES_NUMBER),
    RadioButton(u"DHCP", IDC_WIFI_DHCP, 10, 136, 50, 10).Group().TabStop(),
    RadioButton(u"IP Address", IDC_WIFI_FIXED_IP, 64, 136, 60, 10),
    GroupBox(u"IP Address", IDC_WIFI_ADDRESS_GROUP, 7, 148, 140, 44),
    LText(u"IP", IDC_WIFI_IP_LABEL, 14, 161, 24, 9),
    IPAddress(IDC_WIFI_IP, 40, 159, 100, 13).Group(),
    LText(u"Mask", IDC_WIFI_MASK_LABEL, 14, 177, 24, 9),
    IPAddress(IDC_WIFI_MASK, 40, 175, 100, 13),
    GroupBox(u"Port", IDC_WIFI_PORT_GROUP, 151, 148, 120, 44),
    LText(u"Local", IDC_WIFI_LOCAL_LABEL, 158, 161, 30, 9),
    EditText(IDC_WIFI_LOCAL_PORT, 192, 159, 50, 13, ES_NUMBER),
    LText(u"Remote", IDC_WIFI_REMOTE_LABEL, 158, 177, 30, 9),
    EditText(IDC_WIFI_REMOTE_PORT, 192, 175, 50, 13, ES_NUMBER),
    DefPushButton(u"OK", IDOK, 60, 200, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 114, 200, 50, 14),
    PushButton(u"Help", IDHELP, 168, 200, 50, 14),
};
// The port frame ends at 151 + 120 = 271 of 280 units, and the button row at 200 + 14 = 214 of
// 220.
QF_DIALOG_TEMPLATE(kWifiDlg, {IDD_WIFI_SETUP, kDialogStyle | WS_VISIBLE, 0, 0, 280, 220, u"WiFi Setup", kWifi, std::size(kWifi)});

// SSID, password, power, MAC and device id reuse the ids of the WiFi Setup dialog, so code working
// by id can serve both. The power list differs, though: it has no automatic entry and starts at 1,
// so position 0 means step 1 and position 11 means step 12. The sleep entries are not evenly
// spaced, so a position has to be mapped to its duration. The LED mode list starts hidden, and the
// key password accepts digits only.
const DlgItemTemplate kRemote[] = {
    LText(u"SSID", 0xFFFF, 10, 10, 70, 9),
    EditText(IDC_WIFI_SSID, 84, 8, 120, 13, ES_AUTOHSCROLL),
    LText(u"Password", 0xFFFF, 10, 28, 70, 9),
    EditText(IDC_WIFI_PASSWORD, 84, 26, 120, 13, ES_PASSWORD | ES_AUTOHSCROLL),
    LText(u"TX Power", 0xFFFF, 10, 46, 70, 9),
    ComboBox(IDC_WIFI_TX_POWER, 84, 44, 40, 120).Items(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"),
    LText(u"MAC Address", 0xFFFF, 10, 64, 70, 9),
    EditText(IDC_WIFI_MAC, 84, 62, 120, 13, ES_READONLY),
    LText(u"Device ID", 0xFFFF, 10, 82, 70, 9),
    EditText(IDC_WIFI_DEVICE_ID, 84, 80, 40, 13, ES_NUMBER),
    GroupBox(u"LED", 0xFFFF, 7, 98, 200, 40),
    LText(u"On Time(ms)", 0xFFFF, 14, 110, 66, 9),
    EditText(IDC_REMOTE_ON_TIME, 84, 108, 40, 13, ES_NUMBER),
    LText(u"Off Time(ms)", 0xFFFF, 14, 124, 66, 9),
    EditText(IDC_REMOTE_OFF_TIME, 84, 122, 40, 13, ES_NUMBER),
    ComboBox(IDC_REMOTE_LED_MODE, 130, 108, 70, 40).Items(u"Standard\nSimple").Hidden(),
    LText(u"Sleep Mode", 0xFFFF, 10, 146, 70, 9),
    ComboBox(IDC_REMOTE_SLEEP, 84, 144, 60, 80).Items(u"Disable\n30s\n1min\n2min\n5min\n10min"),
    LText(u"WIFI Key Password", 0xFFFF, 10, 164, 70, 9),
    EditText(IDC_REMOTE_KEY_PASSWORD, 84, 162, 60, 13, ES_PASSWORD | ES_NUMBER),
    PushButton(u"Factory Reset", IDC_REMOTE_FACTORY_RESET, 150, 162, 56, 14),
    DefPushButton(u"OK", IDOK, 30, 184, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 84, 184, 50, 14),
    PushButton(u"Help", IDHELP, 138, 184, 50, 14),
};
// The button row ends at 184 + 14 = 198, within the height of 204.
QF_DIALOG_TEMPLATE(kRemoteDlg, {IDD_REMOTE_WIFI, kDialogStyle | WS_VISIBLE, 0, 0, 214, 204, u"Remote Control WIFI(Pellan) Setup",
                                kRemote, std::size(kRemote)});

} // namespace
