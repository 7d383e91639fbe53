// Templates of the timer pages with two to four times (the two-time timers,
// the stairway lighting switch, the multiple function switch) and of the
// page the stopwatch shares with the analog filter and the function kinds.
// Pages with a live value keep their lowest 16 units free: the running
// sheet's "Current Parameter Value" box reaches 20 pixels up into the page.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// The part behind each item says what the two numbers of a row count: with "Minutes(m:s)", 5 : 30
// is five minutes and thirty seconds. Every time on these pages that picks its own base shares
// this list, so its order must stay in step with the code that reads the selected index.
const char16_t* const kTimeBaseItems = u"Hours(h:m)\nMinutes(m:s)\nSeconds(s:1/100s)";

// One row of a time: whole : fraction, the base list (or a unit label) and "Reference".
#define QF_TIME_ROW(y, whole, wholeSpin, colon, fraction, fractionSpin, reference)                      \
    EditText(whole, 14, (y), 30, 13, ES_RIGHT | ES_NUMBER), Spin(wholeSpin, 44, (y), 10, 13),             \
        CText(u":", colon, 46, (y) + 2, 8, 9), EditText(fraction, 56, (y), 30, 13, ES_RIGHT | ES_NUMBER), \
        Spin(fractionSpin, 86, (y), 10, 13), PushButton(u"Reference", reference, 189, (y) - 1, 38, 15)

// Both times use the same row layout, the second 40 units below the first. Across a row the
// fraction's spin button ends at 86 + 10 = 96, the base list runs from 100 to 186 and the button
// from 189 to 227, just inside the group box, which ends at 7 + 222 = 229. A wider list or button
// needs the others moved too. The list's height of 60 includes its dropped part, so it may reach
// past the group box.
const DlgItemTemplate kTwoTimes[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"On Time(TH)", IDC_TIME_GROUP, 7, 28, 222, 36),
    QF_TIME_ROW(44, IDC_TIME_WHOLE, IDC_TIME_WHOLE_SPIN, IDC_COLON_1184, IDC_TIME_FRACTION, IDC_TIME_FRACTION_SPIN,
                IDC_TIME_REFERENCE),
    ComboBox(IDC_TIME_BASE, 100, 44, 86, 60).Items(kTimeBaseItems),
    GroupBox(u"Off Time(TL)", IDC_TIME2_GROUP, 7, 68, 222, 36),
    QF_TIME_ROW(84, IDC_TIME2_WHOLE, IDC_TIME2_WHOLE_SPIN, IDC_COLON_1185, IDC_TIME2_FRACTION,
                IDC_TIME2_FRACTION_SPIN, IDC_TIME2_REFERENCE),
    ComboBox(IDC_TIME2_BASE, 100, 84, 86, 60).Items(kTimeBaseItems),
    LText(u"Number of pulse cycle", IDC_PULSE_CYCLES_LABEL, 10, 112, 90, 9),
    ComboBox(IDC_PULSE_CYCLES, 105, 110, 40, 100).Items(u"1\n2\n3\n4\n5\n6\n7\n8\n9"),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 130, 90, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 144, 100, 10),
};
// The last check box ends at 144 + 10 = 154, which leaves exactly the 16 free units of a page with
// a live value in the height of 170. A further row must raise the height by as much as it adds.
// The item count comes from the array itself and needs no care.
QF_DIALOG_TEMPLATE(kTwoTimesPage, {IDD_PAGE_TWO_TIMES, kPageStyle, 0, 0, 236, 170, u"Parameter", kTwoTimes,
                                   std::size(kTwoTimes)});

// The pre-warning time and period of the lighting switches, from the top y.
#define QF_WARNING_ROWS(y)                                                                                     \
    CheckBox(u"Use standard values for the pre-warning", IDC_STANDARD_WARNING, 10, (y), 200, 10),               \
        GroupBox(u"Pre-warning time (T!)", IDC_WARN_GROUP, 7, (y) + 14, 222, 34),                               \
        QF_TIME_ROW((y) + 28, IDC_WARN_WHOLE, IDC_WARN_WHOLE_SPIN, IDC_COLON_1185, IDC_WARN_FRACTION,           \
                    IDC_WARN_FRACTION_SPIN, IDC_WARN_REFERENCE),                                                \
        LText(u"", IDC_WARN_UNIT, 104, (y) + 30, 82, 9),                                                        \
        GroupBox(u"Pre-warning period (T!L)", IDC_WARNP_GROUP, 7, (y) + 52, 222, 34),                           \
        QF_TIME_ROW((y) + 66, IDC_WARNP_WHOLE, IDC_WARNP_WHOLE_SPIN, IDC_COLON_1187, IDC_WARNP_FRACTION,        \
                    IDC_WARNP_FRACTION_SPIN, IDC_WARNP_REFERENCE),                                              \
        LText(u"", IDC_WARNP_UNIT, 104, (y) + 68, 82, 9),                                                       \
        CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, (y) + 92, 90, 10),                                   \
        CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, (y) + 106, 100, 10)

// The only time with a base of its own is the off-delay, held in the TIME2 controls; the two
// warning rows have a unit label where the list would be. The warning rows use the colon ids 1185
// and 1187, so this row takes 1186 to keep ids unique within the page.
const DlgItemTemplate kStairwaySwitch[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"Off-Delay", IDC_TIME2_GROUP, 7, 28, 222, 34),
    QF_TIME_ROW(42, IDC_TIME2_WHOLE, IDC_TIME2_WHOLE_SPIN, IDC_COLON_1186, IDC_TIME2_FRACTION,
                IDC_TIME2_FRACTION_SPIN, IDC_TIME2_REFERENCE),
    ComboBox(IDC_TIME2_BASE, 100, 42, 86, 60).Items(kTimeBaseItems),
    QF_WARNING_ROWS(68),
};
// The warning rows start at 68 and their last check box ends at 68 + 106 + 10 = 184, so 6 units
// remain below it, less than a page with a live value keeps.
QF_DIALOG_TEMPLATE(kStairwaySwitchPage, {IDD_PAGE_STAIRWAY_SWITCH, kPageStyle, 0, 0, 236, 190, u"Parameter",
                                         kStairwaySwitch, std::size(kStairwaySwitch)});

// The off delay uses the TIME2 fields, as on the stairway page, and the permanent light the TIME
// fields, so here the TIME2 row comes first on the screen and in the tab order. The group box ids
// follow the screen order instead. Code that reads or fills the page has to go by the field ids.
const DlgItemTemplate kMultiSwitch[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"Off Delay Time (T)", IDC_TIME_GROUP, 7, 28, 222, 34),
    QF_TIME_ROW(42, IDC_TIME2_WHOLE, IDC_TIME2_WHOLE_SPIN, IDC_COLON_1186, IDC_TIME2_FRACTION,
                IDC_TIME2_FRACTION_SPIN, IDC_TIME2_REFERENCE),
    ComboBox(IDC_TIME2_BASE, 100, 42, 86, 60).Items(kTimeBaseItems),
    GroupBox(u"Permanent Light (TL)", IDC_TIME2_GROUP, 7, 66, 222, 34),
    QF_TIME_ROW(80, IDC_TIME_WHOLE, IDC_TIME_WHOLE_SPIN, IDC_COLON_1184, IDC_TIME_FRACTION, IDC_TIME_FRACTION_SPIN,
                IDC_TIME_REFERENCE),
    ComboBox(IDC_TIME_BASE, 100, 80, 86, 60).Items(kTimeBaseItems),
    QF_WARNING_ROWS(106),
};
// The second time pushes the warning rows down to 106, 38 units lower than on the stairway page,
// and the height grows by the same 38, from 190 to 228.
QF_DIALOG_TEMPLATE(kMultiSwitchPage, {IDD_PAGE_MULTI_SWITCH, kPageStyle, 0, 0, 236, 228, u"Parameter", kMultiSwitch,
                                      std::size(kMultiSwitch)});

#undef QF_WARNING_ROWS
#undef QF_TIME_ROW

// The amplification's spin button steps the edit by hundredths itself.
const DlgItemTemplate kStopWatch[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 88, 10, 70, 13, ES_AUTOHSCROLL),
    LText(u"Time Base", IDC_LIST_LABEL, 10, 34, 76, 9),
    ComboBox(IDC_LIST_1277, 88, 32, 80, 80).Items(u"Hours\nMinutes\nSeconds\n10 milliseconds"),
    PushButton(u"Reference", IDC_TIME_REFERENCE, 172, 31, 46, 15),
    LText(u"Amplification", IDC_AMPLIFICATION_LABEL, 10, 54, 76, 9),
    EditText(IDC_AMPLIFICATION, 88, 52, 70, 13, ES_RIGHT | ES_AUTOHSCROLL),
    Spin(IDC_AMPLIFICATION_SPIN, 158, 52, 10, 13, UDS_ARROWKEYS),
    CheckBox(u"Retentivity", IDC_STOPWATCH_RETENTIVITY, 10, 74, 90, 10),
    CheckBox(u"Protection Active", IDC_STOPWATCH_PROTECTION, 10, 88, 100, 10),
};
// The check boxes end at 98, which keeps 16 units free in the height of 114. The page is narrower
// than the others: its button ends at 172 + 46 = 218 of 220.
QF_DIALOG_TEMPLATE(kStopWatchPage, {IDD_PAGE_STOPWATCH, kPageStyle, 0, 0, 220, 114, u"Parameter", kStopWatch,
                                    std::size(kStopWatch)});

} // namespace
