// Templates of the communication pages: Modbus RTU and Modbus TCP with the
// "Set Coil State" dialog, the data log, UDC communication, the WiFi data
// blocks and the power meter.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Describes the communication pages and the coil dialog as static tables of controls, and pairs
// each table with a dialog id, a style, a size and a caption. Code that runs a dialog reaches its
// controls through the IDC ids, while captions that need no individual access share 0xFFFF. The
// two Modbus pages take their common rows from macros that are given a y position, so an edit
// there changes both pages. Positions and sizes are dialog units, not pixels. The order of entries
// in a table is also the tab order, so moving an entry changes keyboard navigation even when its
// coordinates stay the same.
const DlgItemTemplate kWifi[] = {
    GroupBox(u"Read value from", IDC_WIFI_GROUP, 7, 5, 206, 28),
    RadioButton(u"Station", IDC_WIFI_STATION, 14, 17, 55, 10).Group().TabStop(),
    RadioButton(u"VM", IDC_WIFI_VM, 74, 17, 55, 10),
    RadioButton(u"Diagnostic", IDC_WIFI_DIAGNOSTIC, 134, 17, 70, 10),
    LText(u"WiFi ID", IDC_WIFI_ID_LABEL, 10, 44, 66, 9),
    ComboBox(IDC_WIFI_ID, 80, 42, 60, 120).Group(),
    LText(u"Block Type", IDC_WIFI_TYPE_LABEL, 10, 62, 66, 9),
    ComboBox(IDC_WIFI_TYPE, 80, 60, 130, 120),
    LText(u"Block Number", IDC_WIFI_NUMBER_LABEL, 10, 80, 66, 9),
    ComboBox(IDC_WIFI_NUMBER, 80, 78, 60, 150),
};
// The combo boxes are 120 and 150 high on a page of only 110 because a combo's template height
// includes its dropped list. The closed box takes just one row, so the last row at y 78 still
// fits. Reducing these heights would shorten the lists, not the boxes.
QF_DIALOG_TEMPLATE(kWifiPage, {IDD_PAGE_WIFI, kPageStyle, 0, 0, 220, 110, u"Parameter", kWifi, std::size(kWifi)});

// The amplifier is the one numeric-looking field here without ES_NUMBER, so it accepts characters
// other than digits, such as a decimal point; current, voltage, interval and address accept typed
// digits only. Captions with 0xFFFF cannot be told apart by id, so give a caption its own id
// before trying to change or hide it at run time. The check boxes start at x 145 to stay clear of
// the edits, which end at 120.
const DlgItemTemplate kPowerMeter[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 80, 10, 60, 13, ES_AUTOHSCROLL),
    LText(u"Primary Current(C)", 0xFFFF, 10, 30, 68, 9),
    EditText(IDC_PM_CURRENT, 80, 28, 40, 13, ES_NUMBER),
    LText(u"Voltage(V)", 0xFFFF, 10, 46, 68, 9),
    EditText(IDC_PM_VOLTAGE, 80, 44, 40, 13, ES_NUMBER),
    LText(u"Amplifier(F)", 0xFFFF, 10, 62, 68, 9),
    EditText(IDC_PM_AMPLIFIER, 80, 60, 40, 13),
    LText(u"Interval(T)", 0xFFFF, 10, 78, 68, 9),
    EditText(IDC_PM_INTERVAL, 80, 76, 40, 13, ES_NUMBER),
    LText(u"(minute(s))", 0xFFFF, 124, 78, 50, 9),
    LText(u"Data", 0xFFFF, 10, 94, 68, 9),
    ComboBox(IDC_PM_AREA, 80, 92, 40, 60).Items(u"AM\nRAM"),
    EditText(IDC_PM_ADDRESS, 124, 92, 40, 13, ES_NUMBER),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 145, 28, 72, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 145, 44, 72, 10),
};
// std::size takes the count from the array itself, so controls can be added without touching this
// line. The height must still be checked by hand: the last row starts at 92 and is 13 high, ending
// at 105 of 110.
QF_DIALOG_TEMPLATE(kPowerMeterPage, {IDD_PAGE_POWER_METER, kPageStyle, 0, 0, 220, 110, u"Parameter", kPowerMeter,
                                     std::size(kPowerMeter)});

// The request rows the RTU and TCP pages share, from the command down; top is the first row's y.
#define QF_MODBUS_REQUEST(top)                                                                             \
    LText(u"Command", IDC_MODBUS_COMMAND_LABEL, 10, (top) + 2, 62, 9),                                     \
        ComboBox(IDC_MODBUS_COMMAND, 75, (top), 130, 90),                                                  \
        LText(u"Register Address", IDC_MODBUS_REGISTER_LABEL, 10, (top) + 18, 62, 9),                      \
        EditText(IDC_MODBUS_REGISTER, 75, (top) + 16, 40, 13, ES_NUMBER),                                   \
        LText(u"Count", IDC_MODBUS_COUNT_LABEL, 10, (top) + 34, 62, 9),                                    \
        EditText(IDC_MODBUS_COUNT, 75, (top) + 32, 40, 13, ES_NUMBER)

// The "Writing Mode" group; top is the group's y.
#define QF_MODBUS_MODE(top)                                                                                \
    GroupBox(u"Writing Mode", IDC_MODBUS_MODE_GROUP, 7, (top), 236, 54),                                   \
        RadioButton(u"Auto", IDC_MODBUS_AUTO, 14, (top) + 14, 44, 10).Group().TabStop(),                   \
        RadioButton(u"Manual", IDC_MODBUS_MANUAL, 14, (top) + 34, 44, 10),                                 \
        ComboBox(IDC_MODBUS_AREA, 62, (top) + 12, 40, 80).Group().Items(u"M\nQ\nI\nRM"),                   \
        LText(u"Data Address", IDC_MODBUS_ADDRESS_LABEL, 108, (top) + 14, 56, 9),                          \
        EditText(IDC_MODBUS_DATA_ADDRESS, 166, (top) + 12, 40, 13, ES_NUMBER),                             \
        LText(u"Data", IDC_MODBUS_DATA_LABEL, 62, (top) + 34, 22, 9),                                      \
        EditText(IDC_MODBUS_DATA1, 86, (top) + 32, 30, 13, ES_UPPERCASE),                                  \
        EditText(IDC_MODBUS_DATA2, 120, (top) + 32, 30, 13, ES_UPPERCASE),                                 \
        LText(u"(Hex)", IDC_MODBUS_HEX_LABEL, 154, (top) + 34, 36, 9),                                     \
        PushButton(u"Config", IDC_MODBUS_CONFIG, 192, (top) + 31, 44, 14)

// Rows follow each other every 16 units, with labels 2 units lower than their fields so that the
// text lines up. The request macro at 70 puts its fields at 70, 86 and 102 and ends at 115, which
// leaves room for the mode group at 120. In that group, Auto opens a control group and the area
// combo opens the next one, so the arrow keys and automatic radio selection stay between Auto and
// Manual. Dropping the second Group() would extend the radio group over the following controls.
const DlgItemTemplate kModbus[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 8, 62, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 6, 60, 13, ES_AUTOHSCROLL),
    LText(u"Cycle", IDC_MODBUS_CYCLE_LABEL, 10, 24, 62, 9),
    EditText(IDC_MODBUS_CYCLE, 75, 22, 40, 13, ES_NUMBER),
    LText(u"(0:successive)", IDC_MODBUS_CYCLE_NOTE, 119, 24, 70, 9),
    LText(u"Slave Address", IDC_MODBUS_SLAVE_LABEL, 10, 40, 62, 9),
    EditText(IDC_MODBUS_SLAVE, 75, 38, 40, 13, ES_NUMBER),
    LText(u"Port(Master)", IDC_MODBUS_PORT_LABEL, 10, 56, 62, 9),
    ComboBox(IDC_MODBUS_PORT, 75, 54, 80, 60).Items(u"COM0(RS232)\nCOM1(RS485)\nCOM2(RS485)"),
    QF_MODBUS_REQUEST(70),
    QF_MODBUS_MODE(120),
};
// The mode group starts at 120 and is 54 high, so it ends at 174 and leaves a margin of 6 on a
// page of 180. A further request row in the macro would push into that group unless its top and
// this height grow too.
QF_DIALOG_TEMPLATE(kModbusPage, {IDD_PAGE_MODBUS, kPageStyle, 0, 0, 250, 180, u"Parameter", kModbus,
                                 std::size(kModbus)});

// Reuses the control ids of the RTU page, so code shared by both pages must know which one it
// serves: IDC_MODBUS_PORT selects a serial port there and a network connection here. The port
// number of the remote server is a different control, IDC_MODBUS_SERVER_PORT. Alias, IP address
// and server port start disabled while the server combo is usable, so they accept no input until
// code enables them. The data fields of the mode group convert letters to upper case but do not
// check for hex digits.
const DlgItemTemplate kModbusTcp[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 8, 62, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 6, 60, 13, ES_AUTOHSCROLL),
    LText(u"Cycle", IDC_MODBUS_CYCLE_LABEL, 10, 24, 62, 9),
    EditText(IDC_MODBUS_CYCLE, 75, 22, 40, 13, ES_NUMBER),
    LText(u"(0:successive)", IDC_MODBUS_CYCLE_NOTE, 119, 24, 70, 9),
    LText(u"Slave ID", IDC_MODBUS_SLAVE_LABEL, 10, 40, 62, 9),
    EditText(IDC_MODBUS_SLAVE, 75, 38, 40, 13, ES_NUMBER),
    LText(u"Connection", IDC_MODBUS_PORT_LABEL, 10, 56, 62, 9),
    ComboBox(IDC_MODBUS_PORT, 75, 54, 80, 60).Items(u"Ethernet 0\nWiF1 1"),
    QF_MODBUS_REQUEST(70),
    GroupBox(u"Remote IP", IDC_MODBUS_SERVER_GROUP, 7, 120, 236, 46),
    ComboBox(IDC_MODBUS_SERVER, 14, 132, 222, 90),
    EditText(IDC_MODBUS_SERVER_ALIAS, 14, 148, 80, 13, ES_AUTOHSCROLL).Disabled(),
    IPAddress(IDC_MODBUS_SERVER_IP, 98, 148, 90, 13).Disabled(),
    EditText(IDC_MODBUS_SERVER_PORT, 192, 148, 44, 13).Disabled(),
    QF_MODBUS_MODE(170),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 230, 90, 10),
};
// The height follows from the RTU page: the Remote IP box moves the mode group from 120 to 170,
// which adds 50, and the protection row adds 14, so 180 becomes 244. Both row macros end after
// this template, as no later table uses them.
QF_DIALOG_TEMPLATE(kModbusTcpPage, {IDD_PAGE_MODBUS_TCP, kPageStyle, 0, 0, 250, 244, u"Parameter", kModbusTcp,
                                    std::size(kModbusTcp)});
#undef QF_MODBUS_REQUEST
#undef QF_MODBUS_MODE

// "Coil 0" to "Coil 31" in four columns of eight.
#define QF_COIL(k) CheckBox(u"Coil " #k, IDC_COIL_FIRST + (k), 10 + ((k) / 8) * 52, 8 + ((k) % 8) * 14, 48, 10)
// Ids, captions and positions all derive from the coil number, so IDC_COIL_FIRST must be followed
// by 31 ids reserved for this dialog. Coil 13 is in column 13 / 8 = 1 and row 13 % 8 = 5, giving x
// 62, y 78 and the id IDC_COIL_FIRST + 13. The macro argument has to be a plain number, because #k
// turns it into the caption exactly as written.
const DlgItemTemplate kSetCoilState[] = {
    QF_COIL(0),  QF_COIL(1),  QF_COIL(2),  QF_COIL(3),  QF_COIL(4),  QF_COIL(5),  QF_COIL(6),  QF_COIL(7),
    QF_COIL(8),  QF_COIL(9),  QF_COIL(10), QF_COIL(11), QF_COIL(12), QF_COIL(13), QF_COIL(14), QF_COIL(15),
    QF_COIL(16), QF_COIL(17), QF_COIL(18), QF_COIL(19), QF_COIL(20), QF_COIL(21), QF_COIL(22), QF_COIL(23),
    QF_COIL(24), QF_COIL(25), QF_COIL(26), QF_COIL(27), QF_COIL(28), QF_COIL(29), QF_COIL(30), QF_COIL(31),
    DefPushButton(u"OK", IDOK, 104, 124, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 158, 124, 50, 14),
};
#undef QF_COIL
// Coil 31 sits at x 166 and y 106, so the grid ends at 214 across and 116 down, just inside the
// width of 218 and above the buttons at 124. Longer captions would need wider columns and a wider
// dialog.
QF_DIALOG_TEMPLATE(kSetCoilStateDlg, {IDD_SET_COIL_STATE, kDialogStyle, 0, 0, 218, 145, u"Set Coil State",
                                      kSetCoilState, std::size(kSetCoilState)});

// One direction of the UDC exchange: checks and character edits, area, address and count.
#define QF_UDC_SIDE(x, title, startCheck, startEdit, endCheck, endEdit, area, address, count)             \
    GroupBox(title, 0xFFFF, (x), 40, 118, 92),                                                             \
        CheckBox(u"Start-Char", startCheck, (x) + 5, 53, 56, 10),                                          \
        EditText(startEdit, (x) + 63, 51, 20, 13, ES_UPPERCASE),                                           \
        LText(u"(Hex)", 0xFFFF, (x) + 87, 53, 26, 9),                                                      \
        CheckBox(u"End-Char", endCheck, (x) + 5, 69, 56, 10),                                              \
        EditText(endEdit, (x) + 63, 67, 20, 13, ES_UPPERCASE),                                             \
        LText(u"(Hex)", 0xFFFF, (x) + 87, 69, 26, 9),                                                      \
        LText(u"Data Address", 0xFFFF, (x) + 5, 86, 60, 9),                                                \
        ComboBox(area, (x) + 5, 97, 44, 80),                                                               \
        EditText(address, (x) + 53, 97, 40, 13, ES_NUMBER),                                                \
        LText(u"Count", 0xFFFF, (x) + 5, 116, 44, 9),                                                      \
        EditText(count, (x) + 53, 114, 40, 13, ES_NUMBER)

// Both directions come from one macro, shifted by x: Transmit covers 7 to 125 and Receive 130 to
// 248. The ids are passed in so that each side keeps its own controls; repeating one would make
// lookups by id find only the first. The area combos have no entries in the template, unlike the
// port combo, so they open empty unless code fills them.
const DlgItemTemplate kUdc[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 8, 48, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 60, 6, 60, 13, ES_AUTOHSCROLL),
    LText(u"ComPort", 0xFFFF, 130, 8, 40, 9),
    ComboBox(IDC_UDC_PORT, 172, 6, 76, 60).Items(u"COM0(RS232)\nCOM1(RS485)\nCOM2(RS485)"),
    LText(u"Cycle", 0xFFFF, 10, 24, 48, 9),
    EditText(IDC_UDC_CYCLE, 60, 22, 40, 13, ES_NUMBER),
    LText(u"(0:successive)", 0xFFFF, 104, 24, 64, 9),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 172, 23, 76, 10),
    QF_UDC_SIDE(7, u"Transmit", IDC_UDC_TX_START_CHECK, IDC_UDC_TX_START, IDC_UDC_TX_END_CHECK, IDC_UDC_TX_END,
                IDC_UDC_TX_AREA, IDC_UDC_TX_ADDRESS, IDC_UDC_TX_COUNT),
    QF_UDC_SIDE(130, u"Receive", IDC_UDC_RX_START_CHECK, IDC_UDC_RX_START, IDC_UDC_RX_END_CHECK, IDC_UDC_RX_END,
                IDC_UDC_RX_AREA, IDC_UDC_RX_ADDRESS, IDC_UDC_RX_COUNT),
    GroupBox(u"Tx/Rx Format", 0xFFFF, 7, 136, 241, 28),
    LText(u"Start-Char (byte), Data (word), Data (word), Data... (word...), End-Char (byte)", 0xFFFF, 12, 148,
          232, 9),
};
#undef QF_UDC_SIDE
// The two sides end at 40 + 92 = 132 and the format box runs from 136 to 164, within the height of
// 170. The width of 255 leaves 7 units to the right of the Receive side, matching the left margin.
QF_DIALOG_TEMPLATE(kUdcPage, {IDD_PAGE_UDC, kPageStyle, 0, 0, 255, 170, u"Parameter", kUdc, std::size(kUdc)});

// The upper list holds the logged items, and the two lower lists offer blocks and parameters to
// choose from. The template gives the list view no columns or rows, so they have to be set up at
// run time.
const DlgItemTemplate kDataLog[] = {
    LText(u"Data Log Items", 0xFFFF, 7, 5, 120, 9),
    ListView(IDC_DATALOG_ITEMS, 7, 16, 241, 74),
    PushButton(u"Add", IDC_DATALOG_ADD, 7, 94, 50, 14),
    PushButton(u"Remove", IDC_DATALOG_REMOVE, 61, 94, 50, 14),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 150, 96, 98, 10),
    GroupBox(u"Block", 0xFFFF, 7, 112, 140, 84),
    ListBox(IDC_DATALOG_BLOCKS, 12, 123, 130, 68),
    GroupBox(u"Parameter", 0xFFFF, 151, 112, 97, 84),
    ListBox(IDC_DATALOG_PARAMETERS, 156, 123, 87, 68),
};
// The lower boxes run from 112 to 196, which leaves the same 6 units at the bottom as on the UDC
// page. Making the item list taller means moving the buttons and both boxes down by the same
// amount.
QF_DIALOG_TEMPLATE(kDataLogPage, {IDD_PAGE_DATA_LOG, kPageStyle, 0, 0, 255, 202, u"Parameter", kDataLog,
                                  std::size(kDataLog)});

} // namespace
