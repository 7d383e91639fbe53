// Templates of the mathematics and word kinds' pages: masks with their bit
// dialog, max/min and the one-parameter word kinds, const, MOV, AB-phase
// output, average value, error detection, memory, quadratic equation, array
// statistics and pulse outputs, and the mathematic instruction.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

constexpr UINT IDC_STATIC = 0xFFFF;
constexpr DWORD kNumberEdit = ES_RIGHT | ES_AUTOHSCROLL;

#define QF_NAME_ROW                                                                                          \
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),                                         \
        EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL)

const DlgItemTemplate kMask[] = {
    QF_NAME_ROW,
    GroupBox(u"Mask", IDC_WORD_GROUP, 7, 30, 212, 34),
    EditText(IDC_WORD_VALUE, 16, 44, 50, 13, ES_AUTOHSCROLL | ES_UPPERCASE),
    LText(u"(Hex)", IDC_WORD_HEX_LABEL, 70, 46, 30, 9),
    PushButton(u"Setting", IDC_WORD_SETTING, 104, 43, 50, 14),
    PushButton(u"Reference", IDC_WORD_REFERENCE, 160, 43, 52, 14),
    CheckBox(u"Protection Active", IDC_WORD_PROTECTION, 10, 72, 120, 10),
};
QF_DIALOG_TEMPLATE(kMaskPage, {IDD_PAGE_MASK, kPageStyle, 0, 0, 226, 100, u"Parameter", kMask, std::size(kMask)});

#define QF_BIT(n, x, y) CheckBox(u"Bit " #n, IDC_MASK_BIT_FIRST + (n), x, y, 44, 10)
const DlgItemTemplate kMaskBits[] = {
    QF_BIT(0, 10, 10),  QF_BIT(1, 58, 10),  QF_BIT(2, 106, 10),  QF_BIT(3, 154, 10),
    QF_BIT(4, 10, 26),  QF_BIT(5, 58, 26),  QF_BIT(6, 106, 26),  QF_BIT(7, 154, 26),
    QF_BIT(8, 10, 42),  QF_BIT(9, 58, 42),  QF_BIT(10, 106, 42), QF_BIT(11, 154, 42),
    QF_BIT(12, 10, 58), QF_BIT(13, 58, 58), QF_BIT(14, 106, 58), QF_BIT(15, 154, 58),
    DefPushButton(u"OK", IDOK, 58, 80, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 114, 80, 50, 14),
};
#undef QF_BIT
QF_DIALOG_TEMPLATE(kMaskBitsDlg, {IDD_MASK_BITS, kDialogStyle, 0, 0, 206, 102, u"Dialog", kMaskBits,
                                  std::size(kMaskBits)});

const DlgItemTemplate kMaxMin[] = {
    QF_NAME_ROW,
    GroupBox(u"Mode", IDC_WORD_GROUP, 7, 30, 212, 34),
    EditText(IDC_WORD_VALUE, 16, 44, 50, 13, kNumberEdit),
    Spin(IDC_WORD_VALUE_SPIN, 66, 44, 10, 13),
    PushButton(u"Reference", IDC_WORD_REFERENCE, 160, 43, 52, 14),
    LText(u"Mode=0,Output=Min;", IDC_WORD_MODE_TEXT1, 10, 70, 210, 9),
    LText(u"Mode=1,Output=Max;", IDC_WORD_MODE_TEXT1 + 1, 10, 81, 210, 9),
    LText(u"Mode=2,if S1=0,Output=Min;if S1=1,Output=Max;", IDC_WORD_MODE_TEXT1 + 2, 10, 92, 210, 9),
    LText(u"Otherwise,Output=Ax;", IDC_WORD_MODE_TEXT1 + 3, 10, 103, 210, 9),
    CheckBox(u"When Enable=0,reset Max/Min", IDC_WORD_RESET, 10, 118, 160, 10),
    CheckBox(u"Retentivity", IDC_WORD_RETENTIVITY, 10, 132, 100, 10),
    CheckBox(u"Protection Active", IDC_WORD_PROTECTION, 10, 146, 120, 10),
};
QF_DIALOG_TEMPLATE(kMaxMinPage, {IDD_PAGE_MAX_MIN, kPageStyle, 0, 0, 226, 164, u"Parameter", kMaxMin,
                                 std::size(kMaxMin)});

const DlgItemTemplate kConst[] = {
    QF_NAME_ROW,
    LText(u"Const", IDC_CONST_LABEL, 10, 34, 60, 9),
    EditText(IDC_CONST_VALUE, 75, 32, 70, 13, kNumberEdit),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 56, 120, 10),
};
QF_DIALOG_TEMPLATE(kConstPage, {IDD_PAGE_CONST, kPageStyle, 0, 0, 226, 80, u"Parameter", kConst, std::size(kConst)});

const DlgItemTemplate kMov[] = {
    QF_NAME_ROW,
    LText(u"Data", IDC_MOV_LABEL, 10, 34, 60, 9),
    ComboBox(IDC_MOV_AREA, 75, 32, 40, 60).Items(u"AM\nRAM"),
    EditText(IDC_MOV_DATA, 120, 32, 50, 13, ES_NUMBER | kNumberEdit),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 56, 120, 10),
};
QF_DIALOG_TEMPLATE(kMovPage, {IDD_PAGE_MOV, kPageStyle, 0, 0, 226, 80, u"Parameter", kMov, std::size(kMov)});

const DlgItemTemplate kAbPhase[] = {
    QF_NAME_ROW,
    LText(u"Output Pin", IDC_STATIC, 10, 34, 60, 9),
    ComboBox(IDC_ABPO_PINS, 75, 32, 70, 60).Items(u"Q0+Q1\nQ2+Q3"),
    LText(u"Mode", IDC_STATIC, 10, 52, 60, 9),
    ComboBox(IDC_ABPO_MODE, 75, 50, 70, 60).Items(u"A/B Phase\nCW/CCW\nPulse/Direction"),
    LText(u"Pulse Width", IDC_STATIC, 10, 70, 60, 9),
    EditText(IDC_ABPO_WIDTH, 75, 68, 70, 13, ES_NUMBER | kNumberEdit),
    LText(u"(1.0000 Hz) [0.01ms/pulse]", IDC_ABPO_FREQUENCY, 150, 70, 150, 9),
    LText(u"Cycle", IDC_STATIC, 10, 88, 60, 9),
    EditText(IDC_ABPO_CYCLE, 75, 86, 70, 13, ES_NUMBER | kNumberEdit),
    LText(u"(0:successive)", IDC_STATIC, 150, 88, 80, 9),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 108, 100, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 122, 120, 10),
};
QF_DIALOG_TEMPLATE(kAbPhasePage, {IDD_PAGE_AB_PHASE, kPageStyle, 0, 0, 306, 140, u"Parameter", kAbPhase,
                                  std::size(kAbPhase)});

} // namespace
