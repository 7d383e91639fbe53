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

// Row n shows the input combination of the bits of n, Input1 the highest.
const DlgItemTemplate kBoolean[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    CText(u"Input1", IDC_STATIC, 40, 28, 28, 9),
    CText(u"Input2", IDC_STATIC, 70, 28, 28, 9),
    CText(u"Input3", IDC_STATIC, 100, 28, 28, 9),
    CText(u"Input4", IDC_STATIC, 130, 28, 28, 9),
    CText(u"Output Set", IDC_STATIC, 160, 28, 52, 9),
    LText(u"BIT-0", IDC_STATIC, 10, 42, 28, 9),
    CText(u"0", IDC_STATIC, 42, 42, 24, 9),
    CText(u"0", IDC_STATIC, 72, 42, 24, 9),
    CText(u"0", IDC_STATIC, 102, 42, 24, 9),
    CText(u"0", IDC_STATIC, 132, 42, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 0, 166, 40, 40, 40).Items(kZeroOne),
    LText(u"BIT-1", IDC_STATIC, 10, 56, 28, 9),
    CText(u"0", IDC_STATIC, 42, 56, 24, 9),
    CText(u"0", IDC_STATIC, 72, 56, 24, 9),
    CText(u"0", IDC_STATIC, 102, 56, 24, 9),
    CText(u"1", IDC_STATIC, 132, 56, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 1, 166, 54, 40, 40).Items(kZeroOne),
    LText(u"BIT-2", IDC_STATIC, 10, 70, 28, 9),
    CText(u"0", IDC_STATIC, 42, 70, 24, 9),
    CText(u"0", IDC_STATIC, 72, 70, 24, 9),
    CText(u"1", IDC_STATIC, 102, 70, 24, 9),
    CText(u"0", IDC_STATIC, 132, 70, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 2, 166, 68, 40, 40).Items(kZeroOne),
    LText(u"BIT-3", IDC_STATIC, 10, 84, 28, 9),
    CText(u"0", IDC_STATIC, 42, 84, 24, 9),
    CText(u"0", IDC_STATIC, 72, 84, 24, 9),
    CText(u"1", IDC_STATIC, 102, 84, 24, 9),
    CText(u"1", IDC_STATIC, 132, 84, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 3, 166, 82, 40, 40).Items(kZeroOne),
    LText(u"BIT-4", IDC_STATIC, 10, 98, 28, 9),
    CText(u"0", IDC_STATIC, 42, 98, 24, 9),
    CText(u"1", IDC_STATIC, 72, 98, 24, 9),
    CText(u"0", IDC_STATIC, 102, 98, 24, 9),
    CText(u"0", IDC_STATIC, 132, 98, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 4, 166, 96, 40, 40).Items(kZeroOne),
    LText(u"BIT-5", IDC_STATIC, 10, 112, 28, 9),
    CText(u"0", IDC_STATIC, 42, 112, 24, 9),
    CText(u"1", IDC_STATIC, 72, 112, 24, 9),
    CText(u"0", IDC_STATIC, 102, 112, 24, 9),
    CText(u"1", IDC_STATIC, 132, 112, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 5, 166, 110, 40, 40).Items(kZeroOne),
    LText(u"BIT-6", IDC_STATIC, 10, 126, 28, 9),
    CText(u"0", IDC_STATIC, 42, 126, 24, 9),
    CText(u"1", IDC_STATIC, 72, 126, 24, 9),
    CText(u"1", IDC_STATIC, 102, 126, 24, 9),
    CText(u"0", IDC_STATIC, 132, 126, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 6, 166, 124, 40, 40).Items(kZeroOne),
    LText(u"BIT-7", IDC_STATIC, 10, 140, 28, 9),
    CText(u"0", IDC_STATIC, 42, 140, 24, 9),
    CText(u"1", IDC_STATIC, 72, 140, 24, 9),
    CText(u"1", IDC_STATIC, 102, 140, 24, 9),
    CText(u"1", IDC_STATIC, 132, 140, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 7, 166, 138, 40, 40).Items(kZeroOne),
    LText(u"BIT-8", IDC_STATIC, 10, 154, 28, 9),
    CText(u"1", IDC_STATIC, 42, 154, 24, 9),
    CText(u"0", IDC_STATIC, 72, 154, 24, 9),
    CText(u"0", IDC_STATIC, 102, 154, 24, 9),
    CText(u"0", IDC_STATIC, 132, 154, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 8, 166, 152, 40, 40).Items(kZeroOne),
    LText(u"BIT-9", IDC_STATIC, 10, 168, 28, 9),
    CText(u"1", IDC_STATIC, 42, 168, 24, 9),
    CText(u"0", IDC_STATIC, 72, 168, 24, 9),
    CText(u"0", IDC_STATIC, 102, 168, 24, 9),
    CText(u"1", IDC_STATIC, 132, 168, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 9, 166, 166, 40, 40).Items(kZeroOne),
    LText(u"BIT-10", IDC_STATIC, 10, 182, 28, 9),
    CText(u"1", IDC_STATIC, 42, 182, 24, 9),
    CText(u"0", IDC_STATIC, 72, 182, 24, 9),
    CText(u"1", IDC_STATIC, 102, 182, 24, 9),
    CText(u"0", IDC_STATIC, 132, 182, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 10, 166, 180, 40, 40).Items(kZeroOne),
    LText(u"BIT-11", IDC_STATIC, 10, 196, 28, 9),
    CText(u"1", IDC_STATIC, 42, 196, 24, 9),
    CText(u"0", IDC_STATIC, 72, 196, 24, 9),
    CText(u"1", IDC_STATIC, 102, 196, 24, 9),
    CText(u"1", IDC_STATIC, 132, 196, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 11, 166, 194, 40, 40).Items(kZeroOne),
    LText(u"BIT-12", IDC_STATIC, 10, 210, 28, 9),
    CText(u"1", IDC_STATIC, 42, 210, 24, 9),
    CText(u"1", IDC_STATIC, 72, 210, 24, 9),
    CText(u"0", IDC_STATIC, 102, 210, 24, 9),
    CText(u"0", IDC_STATIC, 132, 210, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 12, 166, 208, 40, 40).Items(kZeroOne),
    LText(u"BIT-13", IDC_STATIC, 10, 224, 28, 9),
    CText(u"1", IDC_STATIC, 42, 224, 24, 9),
    CText(u"1", IDC_STATIC, 72, 224, 24, 9),
    CText(u"0", IDC_STATIC, 102, 224, 24, 9),
    CText(u"1", IDC_STATIC, 132, 224, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 13, 166, 222, 40, 40).Items(kZeroOne),
    LText(u"BIT-14", IDC_STATIC, 10, 238, 28, 9),
    CText(u"1", IDC_STATIC, 42, 238, 24, 9),
    CText(u"1", IDC_STATIC, 72, 238, 24, 9),
    CText(u"1", IDC_STATIC, 102, 238, 24, 9),
    CText(u"0", IDC_STATIC, 132, 238, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 14, 166, 236, 40, 40).Items(kZeroOne),
    LText(u"BIT-15", IDC_STATIC, 10, 252, 28, 9),
    CText(u"1", IDC_STATIC, 42, 252, 24, 9),
    CText(u"1", IDC_STATIC, 72, 252, 24, 9),
    CText(u"1", IDC_STATIC, 102, 252, 24, 9),
    CText(u"1", IDC_STATIC, 132, 252, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 15, 166, 250, 40, 40).Items(kZeroOne),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 268, 100, 10),
};
QF_DIALOG_TEMPLATE(kBooleanPage, {IDD_PAGE_BOOLEAN, kPageStyle, 0, 0, 220, 284, u"Parameter", kBoolean,
                                   std::size(kBoolean)});

} // namespace
