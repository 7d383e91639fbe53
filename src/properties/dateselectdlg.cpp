/*
 * Lets the user pick a month and a day from rows of buttons and allows OK only for a day that
 * exists in the month. A click goes to OnDateButton, which stores the value and stars its button;
 * UpdateButtons then applies what DateSelectEnabling works out.
 */
#include "properties/dateselectdlg.h"

#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CDateSelectDlg, CDialog)

BEGIN_MESSAGE_MAP(CDateSelectDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DATE_FIRST_MONTH, IDC_DATE_FIRST_DAY + 30, &CDateSelectDlg::OnDateButton)
END_MESSAGE_MAP()

namespace {

constexpr UINT kLastMonthButton = IDC_DATE_FIRST_MONTH + 11;

} // namespace

// Returns 0 for a month outside 1 to 12, which callers use as the sign of an invalid month.
int DaysInMonth(int month, BOOL allowFeb29)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && allowFeb29 ? 29 : kDays[month - 1];
}

DateSelectButtons DateSelectEnabling(int month, int day, BOOL allowFeb29)
{
    const int days = DaysInMonth(month, allowFeb29);
    // Without a valid month the length of February is used, so the days offered exist in every
    // month.
    const int shown = days ? days : DaysInMonth(2, allowFeb29);
    DateSelectButtons b{};
    for (int d = 1; d <= 31; ++d)
        b.day[d - 1] = d <= shown || d == day;
    b.ok = day >= 1 && day <= days;
    return b;
}

CDateSelectDlg::CDateSelectDlg(CWnd* pParent) : CDialog(IDD_DATE_SELECT, pParent) {}

BOOL CDateSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect r;
    GetWindowRect(&r);
    MoveWindow(r.left, r.top + 150, r.Width(), r.Height());
    UpdateButtons();
    return TRUE;
}

void CDateSelectDlg::OnDateButton(UINT id)
{
    // A preset outside the buttons' range marks no button.
    auto mark = [this](UINT first, UINT last, int value, const char16_t* format) {
        // Relies on consecutive control ids within each group, and on the month ids lying below
        // the day ids.
        const UINT button = first + static_cast<UINT>(value) - 1;
        if (value >= 1 && button <= last)
            SetDlgItemText(static_cast<int>(button), CString::Formatted(format, value));
    };
    if (id <= kLastMonthButton) {
        // The old star has to go before the new value overwrites the old one; clicking the same
        // button again ends with the star set.
        mark(IDC_DATE_FIRST_MONTH, kLastMonthButton, EditedMonth(), u"%d");
        EditedMonth() = static_cast<int>(id - IDC_DATE_FIRST_MONTH) + 1;
        mark(IDC_DATE_FIRST_MONTH, kLastMonthButton, EditedMonth(), u"%d*");
    } else {
        mark(IDC_DATE_FIRST_DAY, IDC_DATE_FIRST_DAY + 30, EditedDay(), u"%d");
        EditedDay() = static_cast<int>(id - IDC_DATE_FIRST_DAY) + 1;
        mark(IDC_DATE_FIRST_DAY, IDC_DATE_FIRST_DAY + 30, EditedDay(), u"%d*");
    }
    UpdateButtons();
}

void CDateSelectDlg::UpdateButtons()
{
    const DateSelectButtons b = DateSelectEnabling(EditedMonth(), EditedDay(), m_bAllowFeb29);
    for (int d = 0; d < 31; ++d) {
        if (CWnd* w = GetDlgItem(static_cast<int>(IDC_DATE_FIRST_DAY) + d))
            w->EnableWindow(b.day[d]);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(b.ok);
}
