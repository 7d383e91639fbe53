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
    LText(u"BIT-1", IDC_STATIC, 10, 55, 28, 9),
    CText(u"0", IDC_STATIC, 42, 55, 24, 9),
    CText(u"0", IDC_STATIC, 72, 55, 24, 9),
    CText(u"0", IDC_STATIC, 102, 55, 24, 9),
    CText(u"1", IDC_STATIC, 132, 55, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 1, 166, 53, 40, 40).Items(kZeroOne),
    LText(u"BIT-2", IDC_STATIC, 10, 68, 28, 9),
    CText(u"0", IDC_STATIC, 42, 68, 24, 9),
    CText(u"0", IDC_STATIC, 72, 68, 24, 9),
    CText(u"1", IDC_STATIC, 102, 68, 24, 9),
    CText(u"0", IDC_STATIC, 132, 68, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 2, 166, 66, 40, 40).Items(kZeroOne),
    LText(u"BIT-3", IDC_STATIC, 10, 81, 28, 9),
    CText(u"0", IDC_STATIC, 42, 81, 24, 9),
    CText(u"0", IDC_STATIC, 72, 81, 24, 9),
    CText(u"1", IDC_STATIC, 102, 81, 24, 9),
    CText(u"1", IDC_STATIC, 132, 81, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 3, 166, 79, 40, 40).Items(kZeroOne),
    LText(u"BIT-4", IDC_STATIC, 10, 94, 28, 9),
    CText(u"0", IDC_STATIC, 42, 94, 24, 9),
    CText(u"1", IDC_STATIC, 72, 94, 24, 9),
    CText(u"0", IDC_STATIC, 102, 94, 24, 9),
    CText(u"0", IDC_STATIC, 132, 94, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 4, 166, 92, 40, 40).Items(kZeroOne),
    LText(u"BIT-5", IDC_STATIC, 10, 107, 28, 9),
    CText(u"0", IDC_STATIC, 42, 107, 24, 9),
    CText(u"1", IDC_STATIC, 72, 107, 24, 9),
    CText(u"0", IDC_STATIC, 102, 107, 24, 9),
    CText(u"1", IDC_STATIC, 132, 107, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 5, 166, 105, 40, 40).Items(kZeroOne),
    LText(u"BIT-6", IDC_STATIC, 10, 120, 28, 9),
    CText(u"0", IDC_STATIC, 42, 120, 24, 9),
    CText(u"1", IDC_STATIC, 72, 120, 24, 9),
    CText(u"1", IDC_STATIC, 102, 120, 24, 9),
    CText(u"0", IDC_STATIC, 132, 120, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 6, 166, 118, 40, 40).Items(kZeroOne),
    LText(u"BIT-7", IDC_STATIC, 10, 133, 28, 9),
    CText(u"0", IDC_STATIC, 42, 133, 24, 9),
    CText(u"1", IDC_STATIC, 72, 133, 24, 9),
    CText(u"1", IDC_STATIC, 102, 133, 24, 9),
    CText(u"1", IDC_STATIC, 132, 133, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 7, 166, 131, 40, 40).Items(kZeroOne),
    LText(u"BIT-8", IDC_STATIC, 10, 146, 28, 9),
    CText(u"1", IDC_STATIC, 42, 146, 24, 9),
    CText(u"0", IDC_STATIC, 72, 146, 24, 9),
    CText(u"0", IDC_STATIC, 102, 146, 24, 9),
    CText(u"0", IDC_STATIC, 132, 146, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 8, 166, 144, 40, 40).Items(kZeroOne),
    LText(u"BIT-9", IDC_STATIC, 10, 159, 28, 9),
    CText(u"1", IDC_STATIC, 42, 159, 24, 9),
    CText(u"0", IDC_STATIC, 72, 159, 24, 9),
    CText(u"0", IDC_STATIC, 102, 159, 24, 9),
    CText(u"1", IDC_STATIC, 132, 159, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 9, 166, 157, 40, 40).Items(kZeroOne),
    LText(u"BIT-10", IDC_STATIC, 10, 172, 28, 9),
    CText(u"1", IDC_STATIC, 42, 172, 24, 9),
    CText(u"0", IDC_STATIC, 72, 172, 24, 9),
    CText(u"1", IDC_STATIC, 102, 172, 24, 9),
    CText(u"0", IDC_STATIC, 132, 172, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 10, 166, 170, 40, 40).Items(kZeroOne),
    LText(u"BIT-11", IDC_STATIC, 10, 185, 28, 9),
    CText(u"1", IDC_STATIC, 42, 185, 24, 9),
    CText(u"0", IDC_STATIC, 72, 185, 24, 9),
    CText(u"1", IDC_STATIC, 102, 185, 24, 9),
    CText(u"1", IDC_STATIC, 132, 185, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 11, 166, 183, 40, 40).Items(kZeroOne),
    LText(u"BIT-12", IDC_STATIC, 10, 198, 28, 9),
    CText(u"1", IDC_STATIC, 42, 198, 24, 9),
    CText(u"1", IDC_STATIC, 72, 198, 24, 9),
    CText(u"0", IDC_STATIC, 102, 198, 24, 9),
    CText(u"0", IDC_STATIC, 132, 198, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 12, 166, 196, 40, 40).Items(kZeroOne),
    LText(u"BIT-13", IDC_STATIC, 10, 211, 28, 9),
    CText(u"1", IDC_STATIC, 42, 211, 24, 9),
    CText(u"1", IDC_STATIC, 72, 211, 24, 9),
    CText(u"0", IDC_STATIC, 102, 211, 24, 9),
    CText(u"1", IDC_STATIC, 132, 211, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 13, 166, 209, 40, 40).Items(kZeroOne),
    LText(u"BIT-14", IDC_STATIC, 10, 224, 28, 9),
    CText(u"1", IDC_STATIC, 42, 224, 24, 9),
    CText(u"1", IDC_STATIC, 72, 224, 24, 9),
    CText(u"1", IDC_STATIC, 102, 224, 24, 9),
    CText(u"0", IDC_STATIC, 132, 224, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 14, 166, 222, 40, 40).Items(kZeroOne),
    LText(u"BIT-15", IDC_STATIC, 10, 237, 28, 9),
    CText(u"1", IDC_STATIC, 42, 237, 24, 9),
    CText(u"1", IDC_STATIC, 72, 237, 24, 9),
    CText(u"1", IDC_STATIC, 102, 237, 24, 9),
    CText(u"1", IDC_STATIC, 132, 237, 24, 9),
    ComboBox(IDC_BOOLEAN_FIRST_ROW + 15, 166, 235, 40, 40).Items(kZeroOne),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 252, 100, 10),
};
QF_DIALOG_TEMPLATE(kBooleanPage, {IDD_PAGE_BOOLEAN, kPageStyle, 0, 0, 220, 268, u"Parameter", kBoolean,
                                   std::size(kBoolean)});

} // namespace
