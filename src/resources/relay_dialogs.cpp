// Templates of the relay page (latching and pulse relay, shift register and
// the small one-input kinds that share it) and of the Boolean function's
// truth table.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

constexpr UINT IDC_STATIC = 0xFFFF;

// The radios, the bit list and "Retentivity"; the bit and index labels take
// the radios' places for the shift register.
const DlgItemTemplate kMiscRelay[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    RadioButton(u"Input R takes priority over S", IDC_RELAY_PRIORITY_R, 10, 32, 170, 10).Group().TabStop(),
    RadioButton(u"Input S takes priority over R", IDC_RELAY_PRIORITY_S, 10, 48, 170, 10),
    ComboBox(IDC_RELAY_REGISTER, 184, 30, 36, 60).Group().Hidden(),
    ComboBox(IDC_RELAY_SHIFT_BIT, 184, 46, 36, 120)
        .Items(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15")
        .Hidden(),
    LText(u"Shift register bit at the output connector", IDC_RELAY_SHIFT_BIT_LABEL, 10, 48, 170, 9).Hidden(),
    LText(u"Shift register index", IDC_RELAY_REGISTER_LABEL, 10, 32, 170, 9).Hidden(),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 66, 100, 10),
};
QF_DIALOG_TEMPLATE(kMiscRelayPage, {IDD_PAGE_MISC_RELAY, kPageStyle, 0, 0, 226, 110, u"Parameter", kMiscRelay,
                                     std::size(kMiscRelay)});

const char16_t* const kZeroOne = u"0\n1";

// Row n shows the input combination of the bits of n, Input1 the highest, and
// its output list; the rows stand 15 units apart so that the lists do not touch.
#define QF_BOOLEAN_ROW(n, in1, in2, in3, in4)                                                                 \
    LText(u"BIT-" #n, IDC_STATIC, 10, 42 + 15 * (n), 28, 9), CText(in1, IDC_STATIC, 42, 42 + 15 * (n), 24, 9),  \
        CText(in2, IDC_STATIC, 72, 42 + 15 * (n), 24, 9), CText(in3, IDC_STATIC, 102, 42 + 15 * (n), 24, 9),  \
        CText(in4, IDC_STATIC, 132, 42 + 15 * (n), 24, 9),                                                     \
        ComboBox(IDC_BOOLEAN_FIRST_ROW + (n), 166, 40 + 15 * (n), 40, 40).Items(kZeroOne)

const DlgItemTemplate kBoolean[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    CText(u"Input1", IDC_STATIC, 40, 28, 28, 9),
    CText(u"Input2", IDC_STATIC, 70, 28, 28, 9),
    CText(u"Input3", IDC_STATIC, 100, 28, 28, 9),
    CText(u"Input4", IDC_STATIC, 130, 28, 28, 9),
    CText(u"Output Set", IDC_STATIC, 160, 28, 52, 9),
    QF_BOOLEAN_ROW(0, u"0", u"0", u"0", u"0"),
    QF_BOOLEAN_ROW(1, u"0", u"0", u"0", u"1"),
    QF_BOOLEAN_ROW(2, u"0", u"0", u"1", u"0"),
    QF_BOOLEAN_ROW(3, u"0", u"0", u"1", u"1"),
    QF_BOOLEAN_ROW(4, u"0", u"1", u"0", u"0"),
    QF_BOOLEAN_ROW(5, u"0", u"1", u"0", u"1"),
    QF_BOOLEAN_ROW(6, u"0", u"1", u"1", u"0"),
    QF_BOOLEAN_ROW(7, u"0", u"1", u"1", u"1"),
    QF_BOOLEAN_ROW(8, u"1", u"0", u"0", u"0"),
    QF_BOOLEAN_ROW(9, u"1", u"0", u"0", u"1"),
    QF_BOOLEAN_ROW(10, u"1", u"0", u"1", u"0"),
    QF_BOOLEAN_ROW(11, u"1", u"0", u"1", u"1"),
    QF_BOOLEAN_ROW(12, u"1", u"1", u"0", u"0"),
    QF_BOOLEAN_ROW(13, u"1", u"1", u"0", u"1"),
    QF_BOOLEAN_ROW(14, u"1", u"1", u"1", u"0"),
    QF_BOOLEAN_ROW(15, u"1", u"1", u"1", u"1"),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 284, 100, 10),
};
QF_DIALOG_TEMPLATE(kBooleanPage, {IDD_PAGE_BOOLEAN, kPageStyle, 0, 0, 220, 300, u"Parameter", kBoolean,
                                   std::size(kBoolean)});

#undef QF_BOOLEAN_ROW

} // namespace
