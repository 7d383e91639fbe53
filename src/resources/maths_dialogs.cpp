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

// Lays out property pages, and one small dialog, as constant arrays of control descriptions, each
// handed with its size, style and title to QF_DIALOG_TEMPLATE under its dialog id. Nothing here
// reads or checks a value: code working on these pages reaches the controls by id, so ids and list
// contents are the contract with it. The order within an array matters too, since Windows takes
// the tab order and the extent of radio groups from it. Many ids recur from page to page, which
// works because an id needs to be unique only within its own dialog.
constexpr UINT IDC_STATIC = 0xFFFF;
// ES_NUMBER is left out because it accepts digits only and would block a minus sign or decimal
// point. Fields meant for plain digits add it themselves, and neither form limits the range.
constexpr DWORD kNumberEdit = ES_RIGHT | ES_AUTOHSCROLL;

// Expands to two array elements without a trailing comma, so it is used like a single entry. Its
// ids and position are the same on each page that uses it here.
#define QF_NAME_ROW                                                                                          \
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),                                         \
        EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL)

// ES_UPPERCASE only turns typed letters into capitals; it doesn't keep out characters that aren't
// hex digits, so the text still has to be parsed as hex with failure in mind.
const DlgItemTemplate kMask[] = {
    QF_NAME_ROW,
    GroupBox(u"Mask", IDC_WORD_GROUP, 7, 30, 212, 34),
    EditText(IDC_WORD_VALUE, 16, 44, 50, 13, ES_AUTOHSCROLL | ES_UPPERCASE),
    LText(u"(Hex)", IDC_WORD_HEX_LABEL, 70, 46, 30, 9),
    PushButton(u"Setting", IDC_WORD_SETTING, 104, 43, 50, 14),
    PushButton(u"Reference", IDC_WORD_REFERENCE, 160, 43, 52, 14),
    CheckBox(u"Protection Active", IDC_WORD_PROTECTION, 10, 72, 120, 10),
};
// std::size supplies the control count, so a control added to the array is counted by itself. The
// page size is a plain number and has to be enlarged by hand.
QF_DIALOG_TEMPLATE(kMaskPage, {IDD_PAGE_MASK, kPageStyle, 0, 0, 226, 100, u"Parameter", kMask, std::size(kMask)});

// The number serves as both caption and id offset, so it must be a literal, and the sixteen ids
// from IDC_MASK_BIT_FIRST must stay consecutive and free for these boxes.
#define QF_BIT(n, x, y) CheckBox(u"Bit " #n, IDC_MASK_BIT_FIRST + (n), x, y, 44, 10)
// Bit n stands in column n % 4 and row n / 4, at x = 10 + 48 * column and y = 10 + 16 * row. Bit 6
// is thus in column 2, row 1, at (106, 26).
const DlgItemTemplate kMaskBits[] = {
    QF_BIT(0, 10, 10),  QF_BIT(1, 58, 10),  QF_BIT(2, 106, 10),  QF_BIT(3, 154, 10),
    QF_BIT(4, 10, 26),  QF_BIT(5, 58, 26),  QF_BIT(6, 106, 26),  QF_BIT(7, 154, 26),
    QF_BIT(8, 10, 42),  QF_BIT(9, 58, 42),  QF_BIT(10, 106, 42), QF_BIT(11, 154, 42),
    QF_BIT(12, 10, 58), QF_BIT(13, 58, 58), QF_BIT(14, 106, 58), QF_BIT(15, 154, 58),
    DefPushButton(u"OK", IDOK, 58, 80, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 114, 80, 50, 14),
};
#undef QF_BIT
// Unlike the pages, this is a dialog with its own buttons. IDOK and IDCANCEL are the ids Windows
// sends for Enter and Esc, so the keyboard works as the buttons do.
QF_DIALOG_TEMPLATE(kMaskBitsDlg, {IDD_MASK_BITS, kDialogStyle, 0, 0, 206, 102, u"Dialog", kMaskBits,
                                  std::size(kMaskBits)});

// The four explanation lines take consecutive ids from IDC_WORD_MODE_TEXT1, so the three ids after
// it must not be given to another control on this page.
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
QF_DIALOG_TEMPLATE(kMaxMinPage, {IDD_PAGE_MAX_MIN, kPageStyle, 0, 0, 226, 176, u"Parameter", kMaxMin,
                                 std::size(kMaxMin)});

const DlgItemTemplate kConst[] = {
    QF_NAME_ROW,
    LText(u"Const", IDC_CONST_LABEL, 10, 34, 60, 9),
    EditText(IDC_CONST_VALUE, 75, 32, 70, 13, kNumberEdit),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 56, 120, 10),
};
QF_DIALOG_TEMPLATE(kConstPage, {IDD_PAGE_CONST, kPageStyle, 0, 0, 226, 80, u"Parameter", kConst, std::size(kConst)});

// The list entries are separated by line breaks and their order sets the index, AM being 0 and RAM
// 1. Code that selects by index depends on this order.
const DlgItemTemplate kMov[] = {
    QF_NAME_ROW,
    LText(u"Data", IDC_MOV_LABEL, 10, 34, 60, 9),
    ComboBox(IDC_MOV_AREA, 75, 32, 40, 60).Items(u"AM\nRAM"),
    EditText(IDC_MOV_DATA, 120, 32, 50, 13, ES_NUMBER | kNumberEdit),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 56, 120, 10),
};
QF_DIALOG_TEMPLATE(kMovPage, {IDD_PAGE_MOV, kPageStyle, 0, 0, 226, 80, u"Parameter", kMov, std::size(kMov)});

// Labels that stay fixed share IDC_STATIC and can't be told apart by id. The frequency text has an
// id of its own so that it can be replaced; the text given here is just its starting content.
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

// The second Reference button is created hidden, so code can show it without building a control.
// Each spin covers the last 10 units of its edit: 84 + 40 - 10 = 114.
const DlgItemTemplate kAverage[] = {
    QF_NAME_ROW,
    LText(u"Sampling time", IDC_STATIC, 10, 34, 70, 9),
    EditText(IDC_AVG_TIME, 84, 32, 40, 13, ES_NUMBER | kNumberEdit),
    Spin(IDC_AVG_TIME_SPIN, 114, 32, 10, 13),
    ComboBox(IDC_AVG_UNIT, 130, 32, 60, 80).Items(u"Days\nHours\nMinutes\nSeconds"),
    LText(u"Number of samples", IDC_STATIC, 10, 52, 70, 9),
    EditText(IDC_AVG_SAMPLES, 84, 50, 40, 13, ES_NUMBER | kNumberEdit),
    Spin(IDC_AVG_SAMPLES_SPIN, 114, 50, 10, 13),
    PushButton(u"Reference", IDC_AVG_REFERENCE, 196, 49, 50, 14).Hidden(),
    LText(u"When Enable=0,the calculation stops and the outputs hold the current value.", IDC_STATIC, 10, 70, 280, 9),
    LText(u"When Reset=1,all actual  values are reset to 0.", IDC_STATIC, 10, 82, 280, 9),
    CheckBox(u"Retentivity", IDC_WORD_RETENTIVITY, 10, 98, 100, 10),
    CheckBox(u"Protection Active", IDC_WORD_PROTECTION, 10, 112, 120, 10),
};
QF_DIALOG_TEMPLATE(kAveragePage, {IDD_PAGE_AVERAGE, kPageStyle, 0, 0, 300, 142, u"Parameter", kAverage,
                                  std::size(kAverage)});

// Group on the first radio button opens the group and Group on the check box after the last one
// closes it. Without the second, arrow keys would run on from the three choices into the check
// boxes. The block list starts empty and needs filling at run time.
const DlgItemTemplate kMathError[] = {
    QF_NAME_ROW,
    LText(u"Referenced mathematical instruction block", IDC_STATIC, 10, 32, 200, 9),
    ComboBox(IDC_MATHERR_BLOCK, 10, 44, 200, 120),
    GroupBox(u"Error to be detected", IDC_STATIC, 7, 64, 212, 50),
    RadioButton(u"Zero division", IDC_MATHERR_ZERO, 14, 76, 180, 10).Group().TabStop(),
    RadioButton(u"Overflow", IDC_MATHERR_OVERFLOW, 14, 88, 180, 10),
    RadioButton(u"Zero division or Overflow", IDC_MATHERR_EITHER, 14, 100, 180, 10),
    CheckBox(u"Automatically reset", IDC_MATHERR_AUTO_RESET, 10, 120, 120, 10).Group(),
    CheckBox(u"Retentivity", IDC_WORD_RETENTIVITY, 10, 134, 100, 10),
    CheckBox(u"Protection Active", IDC_WORD_PROTECTION, 10, 148, 120, 10),
};
QF_DIALOG_TEMPLATE(kMathErrorPage, {IDD_PAGE_MATH_ERROR, kPageStyle, 0, 0, 226, 178, u"Parameter", kMathError,
                                    std::size(kMathError)});

// The hidden Type row lies on the same place as the Block row, so showing it also means moving one
// of the two.
const DlgItemTemplate kMemory[] = {
    QF_NAME_ROW,
    LText(u"Type", IDC_STATIC, 10, 34, 40, 9).Hidden(),
    ComboBox(IDC_MEM_TYPE, 75, 32, 100, 40).Items(u"Function Block").Hidden(),
    LText(u"Block", IDC_STATIC, 10, 34, 40, 9),
    ComboBox(IDC_MEM_BLOCK, 50, 32, 210, 120),
    LText(u"Index", IDC_STATIC, 10, 52, 40, 9),
    ComboBox(IDC_MEM_INDEX, 50, 50, 210, 120),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 72, 100, 10),
};
QF_DIALOG_TEMPLATE(kMemoryPage, {IDD_PAGE_MEMORY, kPageStyle, 0, 0, 270, 90, u"Parameter", kMemory,
                                 std::size(kMemory)});

// The squares are separate small texts set over the double spaces in the formulas, so a change of
// wording or font means moving them as well. The formulas solve for x: with A = 1, B = 0, C = 0
// and y = 4 the root is sqrt(16) = 4, giving x = 2 for dir 0 and -2 for dir 1. The amplification
// spin passes only UDS_ARROWKEYS, without the styles that find a buddy and write into it.
const DlgItemTemplate kQuadratic[] = {
    QF_NAME_ROW,
    LText(u"y=Ax  + Bx + C", IDC_QUAD_FORMULA_Y, 10, 30, 120, 9),
    LText(u"2", IDC_QUAD_SQUARE_Y, 27, 27, 6, 8),
    LText(u"x = ( -B + sqrt(B  -4A(C-y)) ) / 2A  ( while dir = 0 )", IDC_QUAD_FORMULA_DIR0, 10, 42, 280, 9),
    LText(u"2", IDC_QUAD_SQUARE_DIR0, 64, 39, 6, 8),
    LText(u"x = ( -B - sqrt(B  -4A(C-y)) ) / 2A  ( while dir = 1 )", IDC_QUAD_FORMULA_DIR1, 10, 54, 280, 9),
    LText(u"2", IDC_QUAD_SQUARE_DIR1, 64, 51, 6, 8),
    LText(u"A", IDC_STATIC, 10, 72, 10, 9),
    EditText(IDC_QUAD_A, 22, 70, 50, 13, kNumberEdit),
    Spin(IDC_QUAD_A_SPIN, 62, 70, 10, 13),
    LText(u"B", IDC_STATIC, 80, 72, 10, 9),
    EditText(IDC_QUAD_B, 92, 70, 50, 13, kNumberEdit),
    Spin(IDC_QUAD_B_SPIN, 132, 70, 10, 13),
    LText(u"C", IDC_STATIC, 150, 72, 10, 9),
    EditText(IDC_QUAD_C, 162, 70, 50, 13, kNumberEdit),
    Spin(IDC_QUAD_C_SPIN, 202, 70, 10, 13),
    LText(u"Dir", IDC_STATIC, 10, 90, 20, 9),
    ComboBox(IDC_QUAD_DIR, 34, 88, 38, 40).Items(u"0\n1"),
    LText(u"Amplification", IDC_STATIC, 80, 90, 56, 9),
    EditText(IDC_WORD_VALUE, 138, 88, 60, 13, kNumberEdit),
    Spin(IDC_WORD_VALUE_SPIN, 198, 88, 10, 13, UDS_ARROWKEYS),
    LText(u"R = 1  -->  Output = 0", IDC_STATIC, 10, 108, 200, 9),
    LText(u"R = 0  -->  Output = x * Amp     ( -32767 ~ 32767 )", IDC_STATIC, 10, 120, 280, 9),
    CheckBox(u"Protection Active", IDC_WORD_PROTECTION, 10, 136, 120, 10),
};
QF_DIALOG_TEMPLATE(kQuadraticPage, {IDD_PAGE_QUADRATIC, kPageStyle, 0, 0, 300, 166, u"Parameter", kQuadratic,
                                    std::size(kQuadratic)});

// The rows of the array statistics, stepping motor, pulse train and CRC16
// page; each kind relabels, hides and moves what it needs.
const DlgItemTemplate kArrayStats[] = {
    QF_NAME_ROW,
    LText(u"Mode", IDC_ARR_MODE_LABEL, 10, 32, 60, 9),
    ComboBox(IDC_ARR_MODE, 75, 30, 100, 80),
    LText(u"(0.005ms/step)", IDC_ARR_STEP_TIME, 212, 32, 66, 9).Hidden(),
    PushButton(u"Reference", IDC_WORD_REFERENCE, 282, 29, 50, 14),
    LText(u"Data Address", IDC_ARR_ADDRESS_LABEL, 10, 50, 60, 9),
    ComboBox(IDC_ARR_ADDRESS_TYPE, 75, 48, 50, 80),
    EditText(IDC_ARR_ADDRESS, 130, 48, 50, 13, ES_NUMBER | kNumberEdit),
    LText(u"Count", IDC_ARR_COUNT_LABEL, 10, 68, 60, 9),
    EditText(IDC_ARR_COUNT, 75, 66, 60, 13, ES_NUMBER | kNumberEdit),
    LText(u"", IDC_ARR_RATE, 140, 68, 138, 9),
    PushButton(u"Reference", IDC_WORD_REFERENCE2, 282, 65, 50, 14),
    LText(u"Steps", IDC_ARR_STEPS_LABEL, 10, 86, 60, 9),
    EditText(IDC_ARR_STEPS, 75, 84, 60, 13, ES_NUMBER | kNumberEdit),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 106, 120, 10),
};
// The two Reference buttons have different ids because both stand on the page at once, one in the
// mode row and one in the count row.
QF_DIALOG_TEMPLATE(kArrayStatsPage, {IDD_PAGE_ARRAY_STATS, kPageStyle, 0, 0, 340, 136, u"Parameter", kArrayStats,
                                     std::size(kArrayStats)});

// The number is pasted into the id names, so it must be a literal digit: QF_MUX_ROW(2, 64) yields
// IDC_MUX_V2 and IDC_MUX_V2_SPIN at y 64, with the label at 66 and the button at 63.
#define QF_MUX_ROW(n, y)                                                                                     \
    LText(u"V" #n, IDC_MUX_ROW_LABEL##n, 10, (y) + 2, 72, 9),                                              \
        EditText(IDC_MUX_V##n, 84, (y), 60, 13, kNumberEdit), Spin(IDC_MUX_V##n##_SPIN, 134, (y), 10, 13), \
        PushButton(u"Reference", IDC_MUX_REFERENCE##n, 150, (y) - 1, 50, 14)
// The same four operators and three priorities are listed for each n, so an index means the same
// in each row.
#define QF_MUX_OPERATOR(n, y)                                                                                \
    LText(u"Operator " #n, IDC_MUX_OPERATOR_LABEL##n, 20, (y) + 2, 44, 9),                                 \
        ComboBox(IDC_MUX_OPERATOR##n, 66, (y), 36, 80).Items(u"+\n-\nx\n/"),                                \
        LText(u"Priority " #n, IDC_MUX_PRIORITY_LABEL##n, 110, (y) + 2, 40, 9),                            \
        ComboBox(IDC_MUX_PRIORITY##n, 152, (y), 36, 80).Items(u"L\nM\nH")

// Four values need three operators, each 17 units below the value it follows. The decimals example
// is a read-only edit stripped of border and tab stop, so it looks like a label and the Tab key
// skips it.
const DlgItemTemplate kMathMux[] = {
    QF_NAME_ROW,
    QF_MUX_ROW(1, 30),
    QF_MUX_OPERATOR(1, 47),
    QF_MUX_ROW(2, 64),
    QF_MUX_OPERATOR(2, 81),
    QF_MUX_ROW(3, 98),
    QF_MUX_OPERATOR(3, 115),
    QF_MUX_ROW(4, 132),
    LText(u"Decimals in the Message text", IDC_STATIC, 10, 155, 112, 9),
    EditText(IDC_MUX_DECIMALS, 124, 153, 20, 13, ES_NUMBER | ES_RIGHT),
    Spin(IDC_MUX_DECIMALS_SPIN, 134, 153, 10, 13),
    EditText(IDC_MUX_DECIMALS_EXAMPLE, 152, 155, 60, 9, ES_READONLY).WithoutStyle(WS_BORDER | WS_TABSTOP),
    LText(u"When En=\"0\", output is", IDC_MUX_DISABLED_LABEL, 10, 173, 92, 9),
    RadioButton(u"0", IDC_MUX_DISABLED_ZERO, 104, 172, 24, 10).Group().TabStop(),
    RadioButton(u"Last Value", IDC_MUX_DISABLED_LAST, 132, 172, 64, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 190, 120, 10).Group(),
};
#undef QF_MUX_ROW
#undef QF_MUX_OPERATOR
QF_DIALOG_TEMPLATE(kMathMuxPage, {IDD_PAGE_MATH_MUX, kPageStyle, 0, 0, 260, 220, u"Parameter", kMathMux,
                                  std::size(kMathMux)});

} // namespace
