// Templates of the connector pages, the ladder operand page and the block
// number exchange dialog.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Lays out the connector pages, the operand page of the ladder and the dialog for exchanging block
// numbers. Control ids are shared between pages where the same setting recurs, such as the
// connector number, the high speed option and the current value, so one handler can serve several
// pages but must allow for controls that a page lacks. The high speed box is created disabled and
// stays so until code enables it. In the picture control, "#329" is the Windows notation for a
// resource with the integer id 329, not a name.
const DlgItemTemplate kConnectorIo[] = {
    LText(u"Main/Ext. Module", IDC_CONNECTOR_MODULE_LABEL, 10, 12, 90, 9),
    ComboBox(IDC_CONNECTOR_MODULE, 105, 10, 70, 120),
    LText(u"Input Number:", IDC_CONNECTOR_NUMBER_LABEL, 10, 32, 90, 9),
    ComboBox(IDC_CONNECTOR_NUMBER, 105, 30, 70, 160),
    CheckBox(u"High Speed", IDC_CONNECTOR_HIGH_SPEED, 10, 50, 64, 10, WS_DISABLED),
    LText(u"Set Value in [File->Properties->Parameter]", IDC_CONNECTOR_HIGH_SPEED_NOTE, 76, 51, 142, 9),
    PushButton(u"Behavior of analog outputs in STOP mode", IDC_IO_AQ_STOP_MODE, 10, 66, 200, 14),
    PushButton(u"Set analog outputs value range type", IDC_IO_AQ_RANGE_TYPE, 10, 84, 200, 14),
    Control(u"#329", IDC_IO_MODULE_PICTURE, DlgClass::Static, SS_BITMAP, 178, 6, 40, 26),
};
QF_DIALOG_TEMPLATE(kConnectorIoPage, {IDD_PAGE_CONNECTOR_IO, kPageStyle, 0, 0, 220, 110, u"Parameter", kConnectorIo,
                                      std::size(kConnectorIo)});

// The spin button starts at x 165, exactly where its edit ends (115 + 50), so the two look like
// one field and must be moved together. Keep them adjacent in the table as well: an up-down
// control set to find its buddy automatically takes the control just before it.
const DlgItemTemplate kConnector[] = {
    LText(u"Input Number:", IDC_CONNECTOR_NUMBER_LABEL, 10, 12, 100, 9),
    ComboBox(IDC_CONNECTOR_NUMBER, 115, 10, 70, 160),
    LText(u"Current Value", IDC_CONNECTOR_VALUE_LABEL, 10, 36, 100, 9),
    EditText(IDC_CONNECTOR_VALUE, 115, 34, 50, 13, ES_AUTOHSCROLL),
    Spin(IDC_CONNECTOR_VALUE_SPIN, 165, 34, 10, 13),
};
QF_DIALOG_TEMPLATE(kConnectorPage, {IDD_PAGE_CONNECTOR, kPageStyle, 0, 0, 220, 110, u"Parameter", kConnector,
                                    std::size(kConnector)});

// The high speed row and the current value row occupy the same space from y 95 on, so page code
// must show one set and hide the other. The field labelled Block Name has the id
// IDC_LADDER_SEARCH, so code addressing IDC_PAGE_BLOCK_NAME does not reach it.
// LBS_NOINTEGRALHEIGHT keeps the list at its full 58 units instead of shrinking it to whole lines.
const DlgItemTemplate kLadderOperand[] = {
    LText(u"Block Name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 8, 70, 9),
    EditText(IDC_LADDER_SEARCH, 85, 6, 80, 13, ES_AUTOHSCROLL),
    LText(u"Available Blocks", IDC_LADDER_OPERANDS_LABEL, 10, 24, 120, 9),
    ListBox(IDC_LADDER_OPERANDS, 10, 34, 200, 58, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT),
    CheckBox(u"High Speed", IDC_CONNECTOR_HIGH_SPEED, 10, 96, 64, 10, WS_DISABLED),
    LText(u"Set Value in [File->Properties->Parameter]", IDC_CONNECTOR_HIGH_SPEED_NOTE, 76, 97, 142, 9),
    LText(u"Current Value", IDC_CONNECTOR_VALUE_LABEL, 10, 97, 70, 9),
    EditText(IDC_CONNECTOR_VALUE, 85, 95, 50, 13, ES_AUTOHSCROLL),
    Spin(IDC_CONNECTOR_VALUE_SPIN, 135, 95, 10, 13),
};
QF_DIALOG_TEMPLATE(kLadderOperandPage, {IDD_PAGE_LADDER_OPERAND, kPageStyle, 0, 0, 220, 112, u"Parameter",
                                        kLadderOperand, std::size(kLadderOperand)});

// CBS_SORT orders both lists by text, so the position of an entry need not match the order in
// which it was added. Attach data to the entry, or look it up by text, rather than using the
// selected index as a block index.
const DlgItemTemplate kNumberExchange[] = {
    LText(u"Source Block:", IDC_EXCHANGE_SOURCE_LABEL, 10, 12, 60, 9),
    ComboBox(IDC_EXCHANGE_SOURCE, 75, 10, 80, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
    LText(u"Target Block:", IDC_EXCHANGE_TARGET_LABEL, 10, 32, 60, 9),
    ComboBox(IDC_EXCHANGE_TARGET, 75, 30, 80, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
    DefPushButton(u"OK", IDOK, 30, 56, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 90, 56, 50, 14),
};
QF_DIALOG_TEMPLATE(kNumberExchangeDlg, {IDD_BLOCK_NUMBER_EXCHANGE, kDialogStyle, 0, 0, 170, 78,
                                        u"Block Number Exchange", kNumberExchange, std::size(kNumberExchange)});

} // namespace
