// Template of the I/O Status Overview dialog.
#include "resources/iostatus_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Shared by the labels that need no lookup. The baud, format, address and refresh labels have ids
// of their own instead.
constexpr UINT kStatic = 0xFFFF;

// Group() on "I/Q/AI/AQ" ends the link group and starts a second one, so the three Show choices
// must stay next to each other too. A combo box height includes its dropped list, hence 80 or 120
// units. The spin button starts at 254, right where the refresh field ends (230 + 24).
const DlgItemTemplate kIoStatusItems[] = {
    // The two links are one radio group: no label may come between them.
    RadioButton(u"ComPort", IDC_IOS_SERIAL, 8, 6, 44, 10).Group().TabStop(),
    RadioButton(u"Ethernet", IDC_IOS_ETHERNET, 8, 22, 44, 10),
    ComboBox(IDC_IOS_PORT, 54, 4, 50, 80),
    LText(u"Baudrate", IDC_IOS_BAUD_LABEL, 110, 6, 34, 9),
    ComboBox(IDC_IOS_BAUD, 146, 4, 50, 120),
    LText(u"Parity/Databit/Stopbit", IDC_IOS_FORMAT_LABEL, 202, 6, 76, 9),
    ComboBox(IDC_IOS_FORMAT, 280, 4, 56, 80),
    LText(u"Delay Between Polls", kStatic, 342, 6, 70, 9),
    EditText(IDC_IOS_DELAY, 414, 4, 36, 12, ES_RIGHT | ES_NUMBER),
    LText(u"Config IP Address", kStatic, 54, 23, 60, 9),
    IPAddress(IDC_IOS_IP, 116, 20, 70, 13),
    IPAddress(IDC_IOS_MASK, 190, 20, 70, 13),
    IPAddress(IDC_IOS_GATEWAY, 264, 20, 70, 13),
    LText(u"Device Address", IDC_IOS_ADDRESS_LABEL, 8, 40, 52, 9),
    EditText(IDC_IOS_ADDRESS, 62, 38, 28, 12, ES_RIGHT),
    LText(u"(for slave func 0~255)", kStatic, 94, 40, 80, 9),
    LText(u"Refresh Time:", IDC_IOS_REFRESH_LABEL, 180, 40, 48, 9),
    EditText(IDC_IOS_REFRESH, 230, 38, 24, 12, ES_RIGHT | ES_NUMBER),
    Spin(IDC_IOS_REFRESH_SPIN, 254, 38, 10, 12),
    LText(u"Show", kStatic, 8, 56, 20, 9),
    RadioButton(u"I/Q/AI/AQ", IDC_IOS_SHOW_IQ, 30, 55, 50, 10).Group().TabStop(),
    RadioButton(u"Flags", IDC_IOS_SHOW_FLAGS, 84, 55, 36, 10),
    RadioButton(u"Analog flags", IDC_IOS_SHOW_ANALOG_FLAGS, 124, 55, 56, 10),
    LText(u"Device Time:", kStatic, 190, 56, 46, 9),
    LText(u"", IDC_IOS_TIME, 238, 56, 60, 9),
    PushButton(u"Connect", IDC_IOS_CONNECT, 340, 36, 50, 14),
    PushButton(u"Close", IDC_IOS_CLOSE, 400, 36, 50, 14),
};
// The lowest control ends at 65 of the 250 units, which leaves the area below free. IDC_IOS_GRID
// is not an item of this template, so a window with that id has to be created in code. No font is
// given here, unlike in the Print Setup template.
QF_DIALOG_TEMPLATE(kIoStatus, {IDD_IO_STATUS, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                               460, 250, u"I/O Status Overview", kIoStatusItems, std::size(kIoStatusItems)});

} // namespace
