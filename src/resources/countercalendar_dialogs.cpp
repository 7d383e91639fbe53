// Templates of the threshold trigger and up/down counter pages, the weekly
// timer's general and cam pages, the yearly timer page and the date
// selection dialog, and the day prompt of the yearly timer.
// Pages with a live value keep their lowest 16 units free: the running
// sheet's "Current Parameter Value" box reaches 20 pixels up into the page.
#include "resources/property_ids.h"

#include "platform/stringtable.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

// Supplies the range message and the layouts for the threshold, counter, weekly and yearly timer
// pages and the date dialog. The message is registered by a static object, while each layout table
// is paired with its id, size and caption directly below it. Ids that are computed from a base,
// for weekdays, months and days, need unbroken ranges, because the position in the range carries
// the value. The message takes two integers, the lower limit first and then the upper one.
const StringTableEntry kStrings[] = {
    {IDS_ENTER_INTEGER_BETWEEN, u"Enter an Integer between %d and %d."},
};
// Runs during static initialization, before any dialog can ask for the text. The table is defined
// above it in the same source, so it is ready by then, and its static storage keeps it valid for
// the whole run.
const AfxResourceRegistrar g_strings([] { AfxRegisterStringTable(LANG_ENGLISH_US, kStrings, std::size(kStrings)); });

// The time is entered in two fields, seconds and hundredths, so 5 and 25 stand for 5.25 seconds.
// ES_NUMBER on both thresholds keeps a minus sign from being typed. Each spin button begins where
// its edit ends, for example 46 + 40 = 86, so a change of width must move the spin as well.
const DlgItemTemplate kThresholdTrigger[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"Threshold", IDC_THTRG_THRESHOLD_GROUP, 7, 28, 100, 58),
    LText(u"On", IDC_THTRG_ON_LABEL, 14, 44, 30, 9),
    EditText(IDC_THTRG_ON, 46, 42, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_THTRG_ON_SPIN, 86, 42, 10, 13),
    LText(u"Off", IDC_THTRG_OFF_LABEL, 14, 64, 30, 9),
    EditText(IDC_THTRG_OFF, 46, 62, 40, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_THTRG_OFF_SPIN, 86, 62, 10, 13),
    GroupBox(u"Time Parameter", IDC_THTRG_TIME_GROUP, 112, 28, 101, 58),
    EditText(IDC_THTRG_SECONDS, 118, 40, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_THTRG_SECONDS_SPIN, 148, 40, 10, 13),
    CText(u":", IDC_THTRG_COLON, 158, 42, 6, 9),
    EditText(IDC_THTRG_HUNDREDTHS, 164, 40, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_THTRG_HUNDREDTHS_SPIN, 194, 40, 10, 13),
    LText(u"Seconds (s:1/100s)", IDC_THTRG_UNIT, 118, 57, 92, 9),
    PushButton(u"Reference", IDC_THTRG_REFERENCE, 118, 68, 48, 14),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 92, 100, 10),
};
// The last control ends at 92 + 10 = 102, and the height of 118 leaves exactly the 16 units
// reserved for the live value box. A new row needs the page to grow by the same amount.
QF_DIALOG_TEMPLATE(kThresholdTriggerPage, {IDD_PAGE_THRESHOLD_TRIGGER, kPageStyle, 0, 0, 220, 118, u"Parameter",
                                           kThresholdTrigger, std::size(kThresholdTrigger)});

// Unlike the threshold trigger, these edits have no ES_NUMBER, so a sign or any other character
// can be typed and the text must be checked when it is read. Each threshold has its own Reference
// button, while the start value has none. The source combo lists the input pairs in fixed order:
// index 0 is I0 & I1 and index 1 is I2 & I3.
const DlgItemTemplate kUpDownCounter[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"On Threshold", IDC_COUNTER_ON_GROUP, 7, 28, 206, 28),
    EditText(IDC_COUNTER_ON, 13, 39, 60, 13, ES_RIGHT),
    Spin(IDC_COUNTER_ON_SPIN, 73, 39, 10, 13),
    PushButton(u"Reference", IDC_COUNTER_ON_REFERENCE, 110, 38, 48, 15),
    GroupBox(u"Off Threshold", IDC_COUNTER_OFF_GROUP, 7, 58, 206, 28),
    EditText(IDC_COUNTER_OFF, 13, 69, 60, 13, ES_RIGHT),
    Spin(IDC_COUNTER_OFF_SPIN, 73, 69, 10, 13),
    PushButton(u"Reference", IDC_COUNTER_OFF_REFERENCE, 110, 68, 48, 15),
    LText(u"Start Value:", IDC_COUNTER_START_LABEL, 10, 93, 48, 9),
    EditText(IDC_COUNTER_START, 58, 91, 50, 13, ES_RIGHT),
    Spin(IDC_COUNTER_START_SPIN, 108, 91, 10, 13),
    LText(u"Source:", IDC_COUNTER_SOURCE_LABEL, 122, 93, 32, 9),
    ComboBox(IDC_COUNTER_SOURCE, 154, 91, 59, 40).Items(u"I0 & I1\nI2 & I3"),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 10, 110, 80, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 100, 110, 100, 10),
};
// Both check boxes share the bottom row and end at 120, which is 136 less the reserved 16.
QF_DIALOG_TEMPLATE(kUpDownCounterPage, {IDD_PAGE_UPDOWN_COUNTER, kPageStyle, 0, 0, 220, 136, u"Parameter",
                                        kUpDownCounter, std::size(kUpDownCounter)});

const DlgItemTemplate kWeeklyGeneral[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    CheckBox(u"Pulse Output", IDC_WEEKLY_PULSE, 10, 32, 100, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 48, 100, 10),
};
// On a property sheet the template caption becomes the tab text, so the weekly timer needs
// different captions for its two pages, General here and Cams on the other.
QF_DIALOG_TEMPLATE(kWeeklyGeneralPage, {IDD_PAGE_WEEKLY_GENERAL, kPageStyle, 0, 0, 220, 110, u"General",
                                        kWeeklyGeneral, std::size(kWeeklyGeneral)});

// The day boxes use seven consecutive ids starting with Monday as 0 and ending with Sunday as 6.
// Windows counts Sunday as 0 in SYSTEMTIME, so a conversion is (day + 6) % 7, which turns Sunday 0
// into 6 and Monday 1 into 0. The Off Time group repeats the On Time group 54 units lower, for
// instance hours at 17 and 71, so both should be changed alike.
const DlgItemTemplate kWeeklyCams[] = {
    GroupBox(u"Weekday", IDC_WEEKLY_DAY_GROUP, 7, 4, 80, 102),
    CheckBox(u"Monday", IDC_WEEKLY_MONDAY + 0, 13, 18, 70, 10),
    CheckBox(u"Tuesday", IDC_WEEKLY_MONDAY + 1, 13, 30, 70, 10),
    CheckBox(u"Wednesday", IDC_WEEKLY_MONDAY + 2, 13, 42, 70, 10),
    CheckBox(u"Thursday", IDC_WEEKLY_MONDAY + 3, 13, 54, 70, 10),
    CheckBox(u"Friday", IDC_WEEKLY_MONDAY + 4, 13, 66, 70, 10),
    CheckBox(u"Saturday", IDC_WEEKLY_MONDAY + 5, 13, 78, 70, 10),
    CheckBox(u"Sunday", IDC_WEEKLY_MONDAY + 6, 13, 90, 70, 10),
    GroupBox(u"On Time", IDC_WEEKLY_ON_GROUP, 93, 4, 120, 48),
    EditText(IDC_WEEKLY_ON_HOUR, 99, 17, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_WEEKLY_ON_HOUR_SPIN, 129, 17, 10, 13),
    CText(u":", IDC_WEEKLY_ON_COLON, 139, 19, 6, 9),
    EditText(IDC_WEEKLY_ON_MINUTE, 145, 17, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_WEEKLY_ON_MINUTE_SPIN, 175, 17, 10, 13),
    CheckBox(u"Disable", IDC_WEEKLY_ON_DISABLE, 99, 36, 100, 10),
    GroupBox(u"Off Time", IDC_WEEKLY_OFF_GROUP, 93, 58, 120, 48),
    EditText(IDC_WEEKLY_OFF_HOUR, 99, 71, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_WEEKLY_OFF_HOUR_SPIN, 129, 71, 10, 13),
    CText(u":", IDC_WEEKLY_OFF_COLON, 139, 73, 6, 9),
    EditText(IDC_WEEKLY_OFF_MINUTE, 145, 71, 30, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_WEEKLY_OFF_MINUTE_SPIN, 175, 71, 10, 13),
    CheckBox(u"Disable", IDC_WEEKLY_OFF_DISABLE, 99, 90, 100, 10),
};
// Both columns of groups end at 106, which leaves the reserved 16 units under them in a height of
// 122.
QF_DIALOG_TEMPLATE(kWeeklyCamsPage, {IDD_PAGE_WEEKLY_CAMS, kPageStyle, 0, 0, 220, 122, u"Cams", kWeeklyCams,
                                     std::size(kWeeklyCams)});

// The Off half is the On half moved right by 106 units: the month fields are at 12 and 118, the
// year fields at 45 and 151. Month comes before day in both halves. Monthly and Yearly are
// independent check boxes, so the template itself allows both or neither to be set, and any rule
// between them has to be applied by code.
const DlgItemTemplate kYearlyTimer[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 75, 10, 70, 13, ES_AUTOHSCROLL),
    GroupBox(u"On Time", IDC_YEARLY_ON_GROUP, 7, 28, 100, 42),
    LText(u"Month.Day", IDC_YEARLY_ON_LABEL, 13, 39, 80, 9),
    EditText(IDC_YEARLY_ON_MONTH, 12, 50, 27, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_YEARLY_ON_MONTH_SPIN, 39, 50, 10, 13),
    CText(u":", IDC_YEARLY_ON_COLON, 49, 52, 5, 9),
    EditText(IDC_YEARLY_ON_DAY, 54, 50, 27, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_YEARLY_ON_DAY_SPIN, 81, 50, 10, 13),
    PushButton(u"...", IDC_YEARLY_ON_CALENDAR, 92, 50, 13, 13),
    GroupBox(u"Off Time", IDC_YEARLY_OFF_GROUP, 113, 28, 100, 42),
    LText(u"Month.Day", IDC_YEARLY_OFF_LABEL, 119, 39, 80, 9),
    EditText(IDC_YEARLY_OFF_MONTH, 118, 50, 27, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_YEARLY_OFF_MONTH_SPIN, 145, 50, 10, 13),
    CText(u":", IDC_YEARLY_OFF_COLON, 155, 52, 5, 9),
    EditText(IDC_YEARLY_OFF_DAY, 160, 50, 27, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_YEARLY_OFF_DAY_SPIN, 187, 50, 10, 13),
    PushButton(u"...", IDC_YEARLY_OFF_CALENDAR, 198, 50, 13, 13),
    GroupBox(u"On Year", IDC_YEARLY_ON_YEAR_GROUP, 7, 74, 100, 30),
    LText(u"Year", IDC_YEARLY_ON_YEAR_LABEL, 13, 88, 30, 9),
    EditText(IDC_YEARLY_ON_YEAR, 45, 86, 36, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_YEARLY_ON_YEAR_SPIN, 81, 86, 10, 13),
    GroupBox(u"Off Year", IDC_YEARLY_OFF_YEAR_GROUP, 113, 74, 100, 30),
    LText(u"Year", IDC_YEARLY_OFF_YEAR_LABEL, 119, 88, 30, 9),
    EditText(IDC_YEARLY_OFF_YEAR, 151, 86, 36, 13, ES_RIGHT | ES_NUMBER),
    Spin(IDC_YEARLY_OFF_YEAR_SPIN, 187, 86, 10, 13),
    CheckBox(u"Monthly", IDC_YEARLY_MONTHLY, 10, 110, 60, 10),
    CheckBox(u"Yearly", IDC_YEARLY_YEARLY, 75, 110, 60, 10),
    CheckBox(u"Pulse Output", IDC_YEARLY_PULSE, 140, 110, 75, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 10, 124, 100, 10),
};
// The protection box ends at 134, so the height of 150 again keeps 16 units free.
QF_DIALOG_TEMPLATE(kYearlyTimerPage, {IDD_PAGE_YEARLY_TIMER, kPageStyle, 0, 0, 220, 150, u"Parameter", kYearlyTimer,
                                      std::size(kYearlyTimer)});

// Twelve month buttons in two rows of six, thirty-one day buttons in rows of seven.
#define QF_MONTH(n) PushButton(u"" #n, IDC_DATE_FIRST_MONTH + (n) - 1, 13 + 30 * (((n) - 1) % 6), 16 + 16 * (((n) - 1) / 6), 26, 14)
// Counting from n - 1 makes the first button land at column 0, row 0 and on the base id. Day 31
// gives 30 % 7 = 2 and 30 / 7 = 4, so it is placed at x 65, y 130 with the id IDC_DATE_FIRST_DAY +
// 30. The rows of seven are only a grid and say nothing about weekdays.
#define QF_DAY(n) PushButton(u"" #n, IDC_DATE_FIRST_DAY + (n) - 1, 13 + 26 * (((n) - 1) % 7), 62 + 17 * (((n) - 1) / 7), 22, 14)
// Month 8 shows the month grid: 7 % 6 = 1 and 7 / 6 = 1 give x 43 and y 32. These are push
// buttons, which keep no checked state, so the chosen month and day must be remembered outside the
// controls. A clicked id less its base, plus 1, gives the number back. All 31 days are present
// whatever the month, so shorter months have to be handled by code. The id ranges of 12 and 31
// must not overlap.
const DlgItemTemplate kDateSelect[] = {
    GroupBox(u"Month", IDC_DATE_MONTH_GROUP, 7, 4, 190, 44),
    QF_MONTH(1), QF_MONTH(2), QF_MONTH(3), QF_MONTH(4), QF_MONTH(5), QF_MONTH(6),
    QF_MONTH(7), QF_MONTH(8), QF_MONTH(9), QF_MONTH(10), QF_MONTH(11), QF_MONTH(12),
    GroupBox(u"Day", IDC_DATE_DAY_GROUP, 7, 50, 190, 104),
    QF_DAY(1), QF_DAY(2), QF_DAY(3), QF_DAY(4), QF_DAY(5), QF_DAY(6), QF_DAY(7), QF_DAY(8),
    QF_DAY(9), QF_DAY(10), QF_DAY(11), QF_DAY(12), QF_DAY(13), QF_DAY(14), QF_DAY(15), QF_DAY(16),
    QF_DAY(17), QF_DAY(18), QF_DAY(19), QF_DAY(20), QF_DAY(21), QF_DAY(22), QF_DAY(23), QF_DAY(24),
    QF_DAY(25), QF_DAY(26), QF_DAY(27), QF_DAY(28), QF_DAY(29), QF_DAY(30), QF_DAY(31),
    DefPushButton(u"OK", IDOK, 92, 160, 50, 14),
    PushButton(u"Cancel", IDCANCEL, 147, 160, 50, 14),
};
#undef QF_MONTH
#undef QF_DAY
// The day box ends at 154 and the buttons occupy 160 to 174, which leaves 6 units at the bottom.
QF_DIALOG_TEMPLATE(kDateSelectDlg, {IDD_DATE_SELECT, kDialogStyle, 0, 0, 204, 180, u"Date Selection", kDateSelect,
                                    std::size(kDateSelect)});

} // namespace
