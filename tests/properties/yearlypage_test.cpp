// The yearly timer's page on a real view: every value from the block and
// back, the day check against the standard library's calendar, the date
// order and the year range, the series rule that hides the years, the
// Monthly and Pulse Output rules, the date dialog and Apply in simulation.
#include "properties/dateselectdlg.h"
#include "properties/pages/yearlypage.h"
#include "resources/property_ids.h"
#include "sheet_harness.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Fixture for the page of the type 411 timer. Each test stores values in the block, opens its
// sheet and hands OpenModal a callback that plays the user: it fills edits and clicks through the
// helpers below, then presses a sheet button. What the block holds afterwards is checked once the
// sheet is closed. SetDates only writes text; the page judges it when Read calls UpdateData or
// when OK or Apply is pressed.
class YearlyPageTest : public SheetHarness {
protected:
    // Timer() looks up type 411, so that entry has to stay in the program.
    std::vector<HarnessBlock> Program() const override { return {{411, 300, 100}, {300, 100, 100}}; }
    // The cast is to a reference, so a sheet of another class throws std::bad_cast instead of
    // giving a null page.
    static CParamPage* Page(CPropertySheet& sheet) { return dynamic_cast<CAllPropertySheet&>(sheet).m_pMainPage; }
    // A click toggles a check box, so the outcome depends on its state before; tests that need a
    // given state start from a known one or ask Checked first.
    static void Click(CWnd* page, UINT id) { dynamic_cast<CButton*>(Item(page, id))->Click(); }
    // Looks at the control's own style bit, so a parent that is not on screen does not make it
    // count as hidden.
    static BOOL Shown(CWnd* page, UINT id) { return (Item(page, id)->GetStyle() & WS_VISIBLE) != 0; }
    static BOOL Enabled(CWnd* page, UINT id) { return Item(page, id)->IsWindowEnabled(); }
    static BOOL Checked(CWnd* page, UINT id) { return dynamic_cast<CButton*>(Item(page, id))->GetCheck(); }
    CBlockObj* Timer() { return FirstOfType(411); }
    // Leaves the years alone and passes numbers on unchecked: day 0 or 32 goes into the edit as it
    // is, which the day check test relies on.
    void SetDates(CWnd* page, int onMonth, int onDay, int offMonth, int offDay)
    {
        SetText(page, IDC_YEARLY_ON_MONTH, CString::Formatted(u"%d", onMonth));
        SetText(page, IDC_YEARLY_ON_DAY, CString::Formatted(u"%d", onDay));
        SetText(page, IDC_YEARLY_OFF_MONTH, CString::Formatted(u"%d", offMonth));
        SetText(page, IDC_YEARLY_OFF_DAY, CString::Formatted(u"%d", offDay));
    }
    // The page reads its values: the prompt it showed, empty when it took them.
    CString Read(CWnd* page)
    {
        // Without this, Boxes()[0] would be the prompt of an earlier read when a test reads in a
        // loop.
        m_boxes.Clear();
        const BOOL ok = page->UpdateData(TRUE);
        CString prompt = m_boxes.Boxes().empty() ? CString() : m_boxes.Boxes()[0].text;
        // Ties the result to the prompt: a refusal without a message fails here, and so does a
        // message on values that were taken.
        EXPECT_EQ(ok, prompt.IsEmpty()) << prompt.ToUtf8();
        return prompt;
    }
};

TEST_F(YearlyPageTest, ShowsTheBlocksDatesAndOkWritesThemBack)
{
    CBlockObj* timer = Timer();
    // The six date numbers all differ, so two fields mixed up on the page would show.
    timer->Par1Major() = 3;
    timer->Par1Minor() = 15;
    timer->Par2Major() = 11;
    timer->Par2Minor() = 2;
    timer->ParOnYear() = 2024;
    timer->ParOffYear() = 2030;
    timer->ParYearly() = 0;
    const int level = Level();
    // The expected result 1 is the value of IDOK.
    ASSERT_EQ(OpenModal(timer,
                        [&](CPropertySheet& sheet) {
                            CParamPage* page = Page(sheet);
                            // A failed ASSERT in a callback returns from the lambda only; the rest
                            // of the test still runs.
                            ASSERT_NE(dynamic_cast<CYearlyTimer*>(page), nullptr);
                            EXPECT_EQ(Text(page, IDC_YEARLY_ON_MONTH), CString(u"3"));
                            EXPECT_EQ(Text(page, IDC_YEARLY_ON_DAY), CString(u"15"));
                            EXPECT_EQ(Text(page, IDC_YEARLY_OFF_MONTH), CString(u"11"));
                            EXPECT_EQ(Text(page, IDC_YEARLY_OFF_DAY), CString(u"2"));
                            EXPECT_EQ(Text(page, IDC_YEARLY_ON_YEAR), CString(u"2024"));
                            EXPECT_EQ(Text(page, IDC_YEARLY_OFF_YEAR), CString(u"2030"));
                            EXPECT_FALSE(Checked(page, IDC_YEARLY_YEARLY));
                            // The on year stays 2024 and the off year becomes 2099, so the dates
                            // are in order and OK is accepted.
                            SetDates(page, 2, 29, 12, 31);
                            SetText(page, IDC_YEARLY_OFF_YEAR, u"2099");
                            Click(page, IDC_YEARLY_YEARLY);
                            Click(page, IDC_YEARLY_PULSE);
                            Click(page, IDC_PAGE_PROTECTION);
                            sheet.PressButton(PSBTN_OK);
                        }),
              1);
    // Five edits and three check boxes changed, yet one OK raises the level by just one.
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(timer->Par1Major(), 2);
    EXPECT_EQ(timer->Par1Minor(), 29);
    EXPECT_EQ(timer->Par2Major(), 12);
    EXPECT_EQ(timer->Par2Minor(), 31);
    // This year was not typed, so it has to come back as it was stored.
    EXPECT_EQ(timer->ParOnYear(), 2024);
    EXPECT_EQ(timer->ParOffYear(), 2099);
    EXPECT_EQ(timer->ParYearly(), 1);
    EXPECT_EQ(timer->ParPulse(), 1);
    EXPECT_EQ(timer->ParMonthly(), 0);
    EXPECT_EQ(timer->m_bProtect, 1);

    // Taken after the OK above, so the comparison below covers the cancelled sheet alone.
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(timer, [&](CPropertySheet& sheet) {
        // Valid dates that differ from the stored 2.29 and 12.31: if Cancel wrote them, the saved
        // bytes would change.
        SetDates(Page(sheet), 1, 1, 1, 1);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
}

// A day is taken exactly when the calendar has it in a leap year; days
// count from 1. The prompt names the month's last day.
TEST_F(YearlyPageTest, DayCheckFollowsTheCalendar)
{
    using namespace std::chrono;
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (int month = 1; month <= 12; ++month) {
            const auto m = std::chrono::month{static_cast<unsigned>(month)};
            // 2000 is a leap year, so month 2 gives 29 here; month 4 gives 30.
            const unsigned lastDay = static_cast<unsigned>(year_month_day_last{2000y / m / last}.day());
            // Runs from one below the first day to one past the longest month, so both ends of
            // each month are crossed.
            for (int day = 0; day <= 32; ++day) {
                // The loop variable hides the calendar's day type, hence the full name. 2.29 gives
                // true, 2.30 and 4.31 give false.
                const bool exists = day >= 1 && year_month_day{2000y / m / std::chrono::day{static_cast<unsigned>(day)}}.ok();
                // The on date's day, then the off date's.
                for (bool on : {true, false}) {
                    // The date not under test sits at 1.1 or 12.31. With the years 2000 and 2001
                    // set below, the on date is then earlier in every round, so the order rule
                    // cannot refuse a day that exists.
                    SetDates(page, on ? month : 1, on ? day : 1, on ? 12 : month, on ? 31 : day);
                    SetText(page, IDC_YEARLY_ON_YEAR, u"2000");
                    // 2001 has no February 29, and still 2.29 is expected to be taken as the off
                    // date: the day check does not look at the year typed.
                    SetText(page, IDC_YEARLY_OFF_YEAR, u"2001");
                    const CString prompt = Read(page);
                    if (exists)
                        EXPECT_TRUE(prompt.IsEmpty()) << month << "." << day;
                    else
                        EXPECT_EQ(prompt, CString::Formatted(u"Enter an Integer between %d and %d.", 1, static_cast<int>(lastDay)))
                            << month << "." << day << (on ? " on" : " off");
                }
            }
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// A stored 4.31 does not stop the filling: every field shows what is stored,
// OK is refused and the block keeps all of it.
TEST_F(YearlyPageTest, AStoredDayOfNoCalendarIsShownAndRefused)
{
    CBlockObj* timer = Timer();
    timer->m_strName = u"Spring";
    timer->Par1Major() = 4;
    // April ends at 30. The name before this field and the dates and year after it are valid and
    // must appear too, which shows that the bad day did not cut the filling short.
    timer->Par1Minor() = 31;
    timer->Par2Major() = 9;
    timer->Par2Minor() = 20;
    timer->ParOnYear() = 2030;
    const std::vector<BYTE> before = SavedBytes();
    OpenModal(timer, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_PAGE_BLOCK_NAME), CString(u"Spring"));
        EXPECT_EQ(Text(page, IDC_YEARLY_ON_DAY), CString(u"31"));
        EXPECT_EQ(Text(page, IDC_YEARLY_OFF_MONTH), CString(u"9"));
        EXPECT_EQ(Text(page, IDC_YEARLY_OFF_DAY), CString(u"20"));
        EXPECT_EQ(Text(page, IDC_YEARLY_ON_YEAR), CString(u"2030"));
        // From here on only the boxes raised by OK are counted.
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        // The upper limit belongs to the month in the edit: 30 for month 4.
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Enter an Integer between 1 and 30."));
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(SavedBytes(), before);
}

TEST_F(YearlyPageTest, DateOrderAndYearRange)
{
    const struct {
        BOOL monthly;
        int onMonth, onDay, onYear, offMonth, offDay, offYear;
        const char16_t* prompt; // nullptr: taken
    } cases[] = {
        {FALSE, 5, 10, 2024, 5, 9, 2024, u"Set the Off-date no earlier than the On-date."},
        {FALSE, 5, 10, 2024, 5, 10, 2024, nullptr},
        {FALSE, 5, 10, 2024, 4, 30, 2024, u"Set the Off-date no earlier than the On-date."},
        {FALSE, 5, 10, 2024, 1, 1, 2025, nullptr},
        {FALSE, 1, 1, 2025, 12, 31, 2024, u"Set the Off-date no earlier than the On-date."},
        {TRUE, 5, 10, 2024, 3, 20, 2024, nullptr},
        {TRUE, 5, 10, 2024, 5, 5, 2024, u"Set the Off-date no earlier than the On-date."},
        {FALSE, 1, 1, 1999, 1, 1, 2024, u"Please enter an integer between 2000 and 2099."},
        {FALSE, 1, 1, 2000, 1, 1, 2100, u"Please enter an integer between 2000 and 2099."},
        {FALSE, 1, 1, -1, 1, 1, 2024, u"Please enter a positive integer."},
    };
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (const auto& c : cases) {
            // The rows share one open page, so the box keeps its state from the row before. It is
            // clicked only when it differs from the row's value, which is why the TRUE rows can
            // stand side by side.
            if (Checked(page, IDC_YEARLY_MONTHLY) != c.monthly)
                Click(page, IDC_YEARLY_MONTHLY);
            SetDates(page, c.onMonth, c.onDay, c.offMonth, c.offDay);
            SetText(page, IDC_YEARLY_ON_YEAR, CString::Formatted(u"%d", c.onYear));
            SetText(page, IDC_YEARLY_OFF_YEAR, CString::Formatted(u"%d", c.offYear));
            // A row without a prompt is compared with the empty string, which is what Read returns
            // for values that were taken.
            EXPECT_EQ(Read(page), CString(c.prompt ? c.prompt : u""))
                << c.onMonth << "." << c.onDay << " " << c.onYear << " " << c.offMonth << "." << c.offDay;
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// The older series hides years, "Yearly" and "Pulse Output", keeps what they
// hold and does not order the dates.
TEST_F(YearlyPageTest, OlderSeriesKeepsTheHiddenValues)
{
    CBlockObj* timer = Timer();
    // 0 and 5000 are both outside 2000 to 2099. OK can only succeed if the hidden years are not
    // checked.
    timer->ParOnYear() = 0;
    timer->ParOffYear() = 5000;
    timer->ParPulse() = 1;
    // Has to be set before the sheet opens, as the page is expected to come up with the fields
    // already hidden.
    m_pDoc->m_Machine.MachineType = 0x2188;
    OpenModal(timer, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        for (UINT id : {IDC_YEARLY_ON_YEAR_GROUP, IDC_YEARLY_ON_YEAR, IDC_YEARLY_OFF_YEAR, IDC_YEARLY_OFF_YEAR_LABEL,
                        IDC_YEARLY_YEARLY, IDC_YEARLY_PULSE})
            EXPECT_FALSE(Shown(page, id)) << id;
        // "Pulse Output" is not offered: the off date stays editable.
        EXPECT_TRUE(Enabled(page, IDC_YEARLY_OFF_DAY));
        // June 1 to May 1 runs backwards; no message may appear and both months must reach the
        // block.
        SetDates(page, 6, 1, 5, 1);
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(m_boxes.Boxes().empty());
    });
    EXPECT_EQ(timer->Par1Major(), 6);
    EXPECT_EQ(timer->Par2Major(), 5);
    EXPECT_EQ(timer->ParOnYear(), 0);
    EXPECT_EQ(timer->ParOffYear(), 5000);
    EXPECT_EQ(timer->ParPulse(), 1);
}

TEST_F(YearlyPageTest, MonthlyAndPulseOutputRules)
{
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        // "Yearly" is on in a new block. It is cleared first so that the tick "Monthly" sets can
        // be seen.
        Click(page, IDC_YEARLY_YEARLY); // off
        EXPECT_FALSE(Checked(page, IDC_YEARLY_YEARLY));
        Click(page, IDC_YEARLY_MONTHLY);
        EXPECT_TRUE(Checked(page, IDC_YEARLY_YEARLY));
        for (UINT id : {IDC_YEARLY_YEARLY, IDC_YEARLY_ON_MONTH, IDC_YEARLY_ON_MONTH_SPIN, IDC_YEARLY_OFF_MONTH,
                        IDC_YEARLY_OFF_MONTH_SPIN})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, IDC_YEARLY_OFF_DAY));
        // Switching "Monthly" off frees the box and the months, but the tick it forced stays.
        Click(page, IDC_YEARLY_MONTHLY);
        EXPECT_TRUE(Checked(page, IDC_YEARLY_YEARLY));
        for (UINT id : {IDC_YEARLY_YEARLY, IDC_YEARLY_ON_MONTH, IDC_YEARLY_OFF_MONTH})
            EXPECT_TRUE(Enabled(page, id)) << id;

        // Only the off date is locked by pulses; the on date stays open.
        Click(page, IDC_YEARLY_PULSE);
        for (UINT id : {IDC_YEARLY_OFF_DAY, IDC_YEARLY_OFF_DAY_SPIN, IDC_YEARLY_OFF_MONTH, IDC_YEARLY_OFF_MONTH_SPIN})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, IDC_YEARLY_ON_DAY));
        // Leaving "Monthly" does not bring the off month back while pulses are on.
        Click(page, IDC_YEARLY_MONTHLY);
        // On and off again, so "Monthly" ends where it was and "Pulse Output" alone holds the off
        // month. The field opens only when neither box locks it.
        Click(page, IDC_YEARLY_MONTHLY);
        EXPECT_FALSE(Enabled(page, IDC_YEARLY_OFF_MONTH));
        Click(page, IDC_YEARLY_PULSE);
        EXPECT_TRUE(Enabled(page, IDC_YEARLY_OFF_MONTH));
        EXPECT_TRUE(Enabled(page, IDC_YEARLY_OFF_DAY));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// "..." opens the date dialog on the date in the edits, February 29 allowed;
// OK writes the choice into the edits, Cancel leaves them.
TEST_F(YearlyPageTest, CalendarButtonsPickADate)
{
    OpenModal(Timer(), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        SetDates(page, 2, 10, 3, 1);
        // Counts the dialogs, because the checks inside the hooks would go unnoticed if no dialog
        // came up.
        int opened = 0;
        {
            // The hook acts as the user of the nested dialog, so it must be in place before the
            // click that opens it. The scope ends it before the next one is set.
            CScopedModalHook hook([&](CWnd* wnd) {
                auto* dlg = dynamic_cast<CDateSelectDlg*>(wnd);
                ASSERT_NE(dlg, nullptr);
                ++opened;
                EXPECT_TRUE(dlg->m_bEditOn);
                EXPECT_EQ(dlg->EditedMonth(), 2);
                EXPECT_EQ(dlg->EditedDay(), 10);
                // The day buttons count from day 1, so offset 28 is day 29.
                EXPECT_TRUE(dlg->GetDlgItem(IDC_DATE_FIRST_DAY + 28)->IsWindowEnabled());
                dynamic_cast<CButton*>(dlg->GetDlgItem(IDC_DATE_FIRST_DAY + 28))->Click();
                dynamic_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
            });
            Click(page, IDC_YEARLY_ON_CALENDAR);
        }
        EXPECT_EQ(Text(page, IDC_YEARLY_ON_MONTH), CString(u"2"));
        EXPECT_EQ(Text(page, IDC_YEARLY_ON_DAY), CString(u"29"));
        {
            CScopedModalHook hook([&](CWnd* wnd) {
                auto* dlg = dynamic_cast<CDateSelectDlg*>(wnd);
                ASSERT_NE(dlg, nullptr);
                ++opened;
                EXPECT_FALSE(dlg->m_bEditOn);
                // Picks a month other than the 3 in the edit, so that Cancel has a choice to drop.
                dynamic_cast<CButton*>(dlg->GetDlgItem(IDC_DATE_FIRST_MONTH + 6))->Click();
                dynamic_cast<CButton*>(dlg->GetDlgItem(IDCANCEL))->Click();
            });
            Click(page, IDC_YEARLY_OFF_CALENDAR);
        }
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(Text(page, IDC_YEARLY_OFF_MONTH), CString(u"3"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Timer()->Par1Major(), 2);
    EXPECT_EQ(Timer()->Par1Minor(), 29);
}

TEST_F(YearlyPageTest, ApplyChangesTheRunningTimerAndChineseTextsFit)
{
    CBlockObj* timer = Timer();
    const int level = Level();
    CAllPropertySheet* sheet = OpenModeless(timer);
    ASSERT_NE(sheet, nullptr);
    SetDates(sheet->m_pMainPage, 6, 1, 8, 31);
    // "Yearly" is not clicked here; the block's value of 1 below comes from the rule that
    // "Monthly" ticks it.
    Click(sheet->m_pMainPage, IDC_YEARLY_MONTHLY);
    SetText(sheet->m_pMainPage, IDC_YEARLY_ON_YEAR, u"2026");
    SetText(sheet->m_pMainPage, IDC_YEARLY_OFF_YEAR, u"2027");
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(timer->Par1Major(), 6);
    EXPECT_EQ(timer->Par2Minor(), 31);
    EXPECT_EQ(timer->ParMonthly(), 1);
    EXPECT_EQ(timer->ParYearly(), 1);
    EXPECT_EQ(timer->ParOnYear(), 2026);
    EXPECT_EQ(timer->ParOffYear(), 2027);
    // A refused date sends nothing.
    SetText(sheet->m_pMainPage, IDC_YEARLY_OFF_DAY, u"32");
    // The level and the off day both stay put, so the refused Apply left the running timer's
    // earlier values in force.
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(timer->Par2Minor(), 31);
    sheet->PressButton(PSBTN_CANCEL);
    Simulate(FALSE);

    // Set before the sheet is opened, since its texts are read from a sheet created in the new
    // language.
    SetLanguage(1);
    OpenModal(timer, [&](CPropertySheet& s) {
        CParamPage* page = Page(s);
        EXPECT_EQ(Text(page, IDC_YEARLY_ON_GROUP), ChineseTextOr(150, u"?"));
        EXPECT_EQ(Text(page, IDC_YEARLY_OFF_YEAR_GROUP), ChineseTextOr(187, u"?"));
        EXPECT_EQ(Text(page, IDC_YEARLY_MONTHLY), ChineseTextOr(153, u"?"));
        EXPECT_TRUE(ClippedTexts(&s).empty());
        s.PressButton(PSBTN_CANCEL);
    });
}

} // namespace
