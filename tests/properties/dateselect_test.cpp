// "Date Selection": the day buttons and OK for every month, day and
// February 29 rule against the calendar of the standard library, and the
// dialog driven by its buttons.
#include "properties/dateselectdlg.h"
#include "resources/property_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono;

// A leap year when February 29 is allowed, a common year when it is not.
year_month_day Date(BOOL allowFeb29, int month, int day)
{
    return year_month_day{year{allowFeb29 ? 2000 : 2001}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}};
}

TEST(DateSelect, EnablingFollowsTheCalendar)
{
    for (BOOL allow : {FALSE, TRUE}) {
        for (int month = 0; month <= 13; ++month) {
            const bool valid = month >= 1 && month <= 12;
            for (int day = -1; day <= 32; ++day) {
                const DateSelectButtons b = DateSelectEnabling(month, day, allow);
                const bool exists = valid && day >= 1 && Date(allow, month, day).ok();
                EXPECT_EQ(bool(b.ok), exists) << allow << " " << month << "." << day;
                for (int k = 1; k <= 31; ++k) {
                    // A month of no calendar shows February's days.
                    const bool has = Date(allow, valid ? month : 2, k).ok();
                    EXPECT_EQ(bool(b.day[k - 1]), has || k == day) << allow << " " << month << "." << day << " " << k;
                }
            }
        }
    }
}

struct DateRun {
    INT_PTR result;
    int onMonth, onDay, offMonth, offDay;
};

DateRun RunDialog(BOOL editOn, int month, int day, BOOL allowFeb29, std::function<void(CDateSelectDlg&)> script)
{
    CDateSelectDlg dlg;
    dlg.m_bEditOn = editOn;
    dlg.EditedMonth() = month;
    dlg.EditedDay() = day;
    dlg.m_bAllowFeb29 = allowFeb29;
    CScopedModalHook hook([&](CWnd*) { script(dlg); });
    const INT_PTR result = dlg.DoModal();
    return {result, dlg.m_nOnMonth, dlg.m_nOnDay, dlg.m_nOffMonth, dlg.m_nOffDay};
}

UINT MonthButton(int m) { return IDC_DATE_FIRST_MONTH + static_cast<UINT>(m) - 1; }
UINT DayButton(int d) { return IDC_DATE_FIRST_DAY + static_cast<UINT>(d) - 1; }

void Click(CDialog& dlg, UINT id) { dynamic_cast<CButton*>(dlg.GetDlgItem(static_cast<int>(id)))->Click(); }
BOOL Enabled(CDialog& dlg, UINT id) { return dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
CString Text(CDialog& dlg, UINT id)
{
    CString text;
    dlg.GetDlgItemText(static_cast<int>(id), text);
    return text;
}

TEST(DateSelect, ButtonsChooseTheEditedDate)
{
    // February without its 29th: 29 to 31 disabled, OK enabled.
    DateRun run = RunDialog(TRUE, 2, 10, FALSE, [](CDateSelectDlg& dlg) {
        for (int d : {29, 30, 31})
            EXPECT_FALSE(Enabled(dlg, DayButton(d))) << d;
        EXPECT_TRUE(Enabled(dlg, DayButton(28)));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        // Nothing is marked at first.
        EXPECT_EQ(Text(dlg, MonthButton(2)), CString(u"2"));
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(run.result, IDCANCEL);

    // 3.31 then April: no OK, "31*" stays enabled; 30 brings OK back.
    run = RunDialog(FALSE, 1, 1, TRUE, [](CDateSelectDlg& dlg) {
        Click(dlg, MonthButton(3));
        Click(dlg, DayButton(31));
        Click(dlg, MonthButton(4));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        EXPECT_TRUE(Enabled(dlg, DayButton(31)));
        EXPECT_EQ(Text(dlg, DayButton(31)), CString(u"31*"));
        Click(dlg, DayButton(30));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        EXPECT_FALSE(Enabled(dlg, DayButton(31)));
        EXPECT_EQ(Text(dlg, DayButton(31)), CString(u"31"));
        // Month 5 twice is marked once; 6 then takes the mark.
        Click(dlg, MonthButton(5));
        Click(dlg, MonthButton(5));
        EXPECT_EQ(Text(dlg, MonthButton(5)), CString(u"5*"));
        Click(dlg, MonthButton(6));
        EXPECT_EQ(Text(dlg, MonthButton(5)), CString(u"5"));
        EXPECT_EQ(Text(dlg, MonthButton(6)), CString(u"6*"));
        EXPECT_EQ(Text(dlg, MonthButton(4)), CString(u"4"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.offMonth, 6);
    EXPECT_EQ(run.offDay, 30);
    // The other date is left alone.
    EXPECT_EQ(run.onMonth, 1);
    EXPECT_EQ(run.onDay, 1);

    // 31 then February: 30 and OK disabled; 28 enables OK and disables 30 and 31.
    // Without February 29, a 29 chosen in March gives no OK in February.
    run = RunDialog(TRUE, 1, 1, FALSE, [](CDateSelectDlg& dlg) {
        Click(dlg, DayButton(31));
        Click(dlg, MonthButton(2));
        EXPECT_FALSE(Enabled(dlg, DayButton(30)));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        Click(dlg, DayButton(28));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        EXPECT_FALSE(Enabled(dlg, DayButton(30)));
        EXPECT_FALSE(Enabled(dlg, DayButton(31)));
        Click(dlg, MonthButton(3));
        Click(dlg, DayButton(29));
        Click(dlg, MonthButton(2));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        Click(dlg, MonthButton(4));
        // From a February holding 31, April still offers its 30th.
        Click(dlg, DayButton(31));
        Click(dlg, MonthButton(2));
        Click(dlg, MonthButton(4));
        EXPECT_TRUE(Enabled(dlg, DayButton(30)));
        Click(dlg, DayButton(30));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(run.onMonth, 4);
    EXPECT_EQ(run.onDay, 30);
}

// A preset of no button (an empty edit of the caller gives 0) marks nothing
// when the first click resets the old choice, and gives no OK until a date
// that exists is chosen.
TEST(DateSelect, PresetOutsideTheButtons)
{
    for (auto [month, day] : {std::pair{0, 0}, std::pair{13, 40}, std::pair{-5, 99}}) {
        const DateRun run = RunDialog(TRUE, month, day, TRUE, [&](CDateSelectDlg& dlg) {
            EXPECT_FALSE(Enabled(dlg, IDOK));
            Click(dlg, MonthButton(7));
            Click(dlg, DayButton(4));
            for (int m = 1; m <= 12; ++m)
                EXPECT_EQ(Text(dlg, MonthButton(m)), CString::Formatted(m == 7 ? u"%d*" : u"%d", m));
            EXPECT_TRUE(Enabled(dlg, IDOK));
            Click(dlg, IDOK);
        });
        EXPECT_EQ(run.onMonth, 7);
        EXPECT_EQ(run.onDay, 4);
    }
}

} // namespace
