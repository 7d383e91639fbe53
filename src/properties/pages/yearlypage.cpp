/*
 * Edits an on date and an off date with the options that decide which parts of them can be set.
 * FillFromBlock loads the members, DoDataExchange shows them unchecked and validates them on the
 * way back, and CopyToBlock and PackRecord hand them on. The document's series decides whether
 * years, "Yearly" and "Pulse Output" appear and whether the order of the dates is checked.
 * ApplyRules derives the enabled controls from the option flags, so it has to run after each
 * change of "Monthly" or "Pulse Output".
 */
#include "properties/pages/yearlypage.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/msgsink.h"
#include "platform/stringtable.h"
#include "platform/ui/ddx.h"
#include "properties/dateselectdlg.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CYearlyTimer, CParamPage)

BEGIN_MESSAGE_MAP(CYearlyTimer, CParamPage)
    ON_BN_CLICKED(IDC_YEARLY_MONTHLY, &CYearlyTimer::OnMonthly)
    ON_BN_CLICKED(IDC_YEARLY_PULSE, &CYearlyTimer::OnPulseOutput)
    ON_BN_CLICKED(IDC_YEARLY_YEARLY, &CYearlyTimer::OnValueChanged)
    ON_BN_CLICKED(IDC_YEARLY_ON_CALENDAR, &CYearlyTimer::OnOnCalendar)
    ON_BN_CLICKED(IDC_YEARLY_OFF_CALENDAR, &CYearlyTimer::OnOffCalendar)
    ON_EN_CHANGE(IDC_YEARLY_ON_MONTH, &CYearlyTimer::OnValueChanged)
    ON_EN_CHANGE(IDC_YEARLY_ON_DAY, &CYearlyTimer::OnValueChanged)
    ON_EN_CHANGE(IDC_YEARLY_OFF_MONTH, &CYearlyTimer::OnValueChanged)
    ON_EN_CHANGE(IDC_YEARLY_OFF_DAY, &CYearlyTimer::OnValueChanged)
    ON_EN_CHANGE(IDC_YEARLY_ON_YEAR, &CYearlyTimer::OnValueChanged)
    ON_EN_CHANGE(IDC_YEARLY_OFF_YEAR, &CYearlyTimer::OnValueChanged)
END_MESSAGE_MAP()

namespace {

// Shown or hidden as one group by OnInitDialog; a further control for the newer series only
// belongs in this list.
const UINT kYearControls[] = {IDC_YEARLY_ON_YEAR_GROUP, IDC_YEARLY_ON_YEAR_LABEL,  IDC_YEARLY_ON_YEAR,
                              IDC_YEARLY_ON_YEAR_SPIN,  IDC_YEARLY_OFF_YEAR_GROUP, IDC_YEARLY_OFF_YEAR_LABEL,
                              IDC_YEARLY_OFF_YEAR,      IDC_YEARLY_OFF_YEAR_SPIN,  IDC_YEARLY_YEARLY,
                              IDC_YEARLY_PULSE};

// The day just read must exist in the month just read; February has its 29th.
void CheckDay(CDataExchange* pDX, int month, int day)
{
    // The month must have passed its 1 to 12 check before this call. For month 4 the limit is 30,
    // so day 31 is refused with a message naming 1 and 30.
    const int days = DaysInMonth(month, TRUE);
    if (day >= 1 && day <= days)
        return;
    // The built-in English text stands in when the string table has no entry.
    const char16_t* format = AfxLookupString(IDS_ENTER_INTEGER_BETWEEN);
    const CString text = CString::Formatted(format ? format : u"Enter an Integer between %d and %d.", 1, days);
    AfxMessageBox(text.GetString(), MB_ICONEXCLAMATION);
    pDX->Fail();
}

// A year as a positive number in 2000..2099; shown as stored.
void ExchangeYear(CDataExchange* pDX, UINT id, int& year)
{
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, static_cast<int>(id), year);
        return;
    }
    // Read into a local first, so a year outside the range fails the exchange before the member is
    // overwritten.
    UINT value = 0;
    DDX_Text(pDX, static_cast<int>(id), value);
    DDV_MinMaxUInt(pDX, value, 2000, 2099);
    year = static_cast<int>(value);
}

// Reads leading digits only: "12a" gives 12, while an empty text or "-5" gives 0. Stopping after
// four characters keeps the result at 9999 or less, so it cannot overflow.
int DigitsOf(const CString& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength() && i < 4 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

} // namespace

CYearlyTimer::CYearlyTimer() : CParamPage(IDD_PAGE_YEARLY_TIMER) {}

// A page without a document counts as the older series.
BOOL CYearlyTimer::NewerSeries() const { return m_pDoc && m_pDoc->GetSeriesByte() >= 0x51; }

// Each date sits in one parameter, with the month in the major part and the day in the minor part;
// CopyToBlock must keep the same layout.
void CYearlyTimer::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_nOnMonth = block->Par1Major();
    m_nOnDay = block->Par1Minor();
    m_nOffMonth = block->Par2Major();
    m_nOffDay = block->Par2Minor();
    m_bMonthly = block->ParMonthly();
    m_bPulseOutput = block->ParPulse();
    m_bYearly = block->ParYearly();
    m_nOffYear = block->ParOffYear();
    m_nOnYear = block->ParOnYear();
}

void CYearlyTimer::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nOnMonth;
    block->Par1Minor() = m_nOnDay;
    block->Par2Major() = m_nOffMonth;
    block->Par2Minor() = m_nOffDay;
    block->ParMonthly() = m_bMonthly;
    block->ParPulse() = m_bPulseOutput;
    block->ParYearly() = m_bYearly;
    block->ParOffYear() = m_nOffYear;
    block->ParOnYear() = m_nOnYear;
}

// The record has no date fields of its own in use here: the month travels as the whole part of a
// time and the day as its fraction.
void CYearlyTimer::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_nTime1Whole = m_nOnMonth;
    r.m_nTime1Fraction = m_nOnDay;
    r.m_nTime2Whole = m_nOffMonth;
    r.m_nTime2Fraction = m_nOffDay;
    r.m_bMonthly = m_bMonthly;
    r.m_bPulseOutput = m_bPulseOutput;
    r.m_bYearly = m_bYearly;
    r.m_nOffYear = m_nOffYear;
    r.m_nOnYear = m_nOnYear;
}

void CYearlyTimer::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // Everything is shown as stored; the checks run when the values are read.
    const BOOL save = pDX->m_bSaveAndValidate;
    DDX_BlockName(pDX);
    // The month is read and checked before its day, because CheckDay takes the day limit from it.
    // Each check directly follows its own field, so a failure points the user to the right
    // control. Disabled fields are read and checked as well.
    DDX_Text(pDX, IDC_YEARLY_ON_MONTH, m_nOnMonth);
    DDV_MinMaxInt(pDX, m_nOnMonth, 1, 12);
    DDX_Text(pDX, IDC_YEARLY_ON_DAY, m_nOnDay);
    if (save)
        CheckDay(pDX, m_nOnMonth, m_nOnDay);
    DDX_Text(pDX, IDC_YEARLY_OFF_MONTH, m_nOffMonth);
    DDV_MinMaxInt(pDX, m_nOffMonth, 1, 12);
    DDX_Text(pDX, IDC_YEARLY_OFF_DAY, m_nOffDay);
    if (save)
        CheckDay(pDX, m_nOffMonth, m_nOffDay);
    DDX_Check(pDX, IDC_YEARLY_MONTHLY, m_bMonthly);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    // The older series hides years, "Yearly" and "Pulse Output": they keep what is stored.
    if (!save || NewerSeries()) {
        DDX_Check(pDX, IDC_YEARLY_PULSE, m_bPulseOutput);
        DDX_Check(pDX, IDC_YEARLY_YEARLY, m_bYearly);
        ExchangeYear(pDX, IDC_YEARLY_ON_YEAR, m_nOnYear);
        ExchangeYear(pDX, IDC_YEARLY_OFF_YEAR, m_nOffYear);
    }
    if (!save || !NewerSeries())
        return;
    // The off date may not lie before the on date; "Monthly" compares no months.
    bool before = m_nOffYear < m_nOnYear;
    if (m_nOffYear == m_nOnYear) {
        if (!m_bMonthly && m_nOffMonth != m_nOnMonth)
            before = m_nOffMonth < m_nOnMonth;
        else
            before = m_nOffDay < m_nOnDay;
    }
    if (before) {
        AfxMessageBox(u"Set the Off-date no earlier than the On-date.", MB_ICONSTOP);
        pDX->Fail();
    }
}

BOOL CYearlyTimer::OnInitDialog()
{
    CParamPage::OnInitDialog();
    SetFieldRange(this, IDC_YEARLY_ON_MONTH, IDC_YEARLY_ON_MONTH_SPIN, 1, 12, 2);
    SetFieldRange(this, IDC_YEARLY_OFF_MONTH, IDC_YEARLY_OFF_MONTH_SPIN, 1, 12, 2);
    // The day fields allow 31 whatever the month; the real length of the month is checked only
    // when the values are read.
    SetFieldRange(this, IDC_YEARLY_ON_DAY, IDC_YEARLY_ON_DAY_SPIN, 1, 31, 2);
    SetFieldRange(this, IDC_YEARLY_OFF_DAY, IDC_YEARLY_OFF_DAY_SPIN, 1, 31, 2);
    const BOOL newer = NewerSeries();
    for (UINT id : kYearControls)
        GetDlgItem(static_cast<int>(id))->ShowWindow(newer ? SW_SHOW : SW_HIDE);
    if (newer) {
        SetFieldRange(this, IDC_YEARLY_ON_YEAR, IDC_YEARLY_ON_YEAR_SPIN, 2000, 2099, 4);
        SetFieldRange(this, IDC_YEARLY_OFF_YEAR, IDC_YEARLY_OFF_YEAR_SPIN, 2000, 2099, 4);
    }
    // Needs the loaded flags, and sets the initial enabled state that the click handlers later
    // keep up to date.
    ApplyRules();

    if (m_wndTip.Create(this)) {
        const struct {
            UINT id;
            int lo, hi;
        } hints[] = {{IDC_YEARLY_ON_MONTH, 1, 12}, {IDC_YEARLY_OFF_MONTH, 1, 12}, {IDC_YEARLY_ON_DAY, 1, 31},
                     {IDC_YEARLY_OFF_DAY, 1, 31},  {IDC_YEARLY_ON_YEAR, 2000, 2099}, {IDC_YEARLY_OFF_YEAR, 2000, 2099}};
        for (const auto& h : hints)
            m_wndTip.AddTool(GetDlgItem(static_cast<int>(h.id)),
                             NumberHint(h.lo, h.hi));
        m_wndTip.AddTool(GetDlgItem(IDC_YEARLY_ON_CALENDAR), u"Calendar");
        m_wndTip.AddTool(GetDlgItem(IDC_YEARLY_OFF_CALENDAR), u"Calendar");
    }
    return TRUE;
}

// "Monthly" locks both months and "Yearly"; an effective "Pulse Output" locks the off month and
// day. With both on, the on day is the only month or day field left open. The year fields are not
// affected.
void CYearlyTimer::ApplyRules()
{
    // "Pulse Output" exists from series 0x51 on; only there does it hold the off date.
    const BOOL pulse = m_bPulseOutput && NewerSeries();
    auto enable = [this](std::initializer_list<UINT> ids, BOOL on) {
        for (UINT id : ids)
            GetDlgItem(static_cast<int>(id))->EnableWindow(on);
    };
    enable({IDC_YEARLY_ON_MONTH, IDC_YEARLY_ON_MONTH_SPIN}, !m_bMonthly);
    enable({IDC_YEARLY_OFF_MONTH, IDC_YEARLY_OFF_MONTH_SPIN}, !m_bMonthly && !pulse);
    enable({IDC_YEARLY_OFF_DAY, IDC_YEARLY_OFF_DAY_SPIN}, !pulse);
    if (NewerSeries())
        enable({IDC_YEARLY_YEARLY}, !m_bMonthly);
}

// Ticking "Monthly" also ticks "Yearly", which ApplyRules then locks. Clearing it unlocks "Yearly"
// but leaves it ticked. CheckDlgButton sends no click notification, so m_bYearly is set by hand.
void CYearlyTimer::OnMonthly()
{
    m_bMonthly = IsDlgButtonChecked(IDC_YEARLY_MONTHLY) != 0;
    if (m_bMonthly) {
        CheckDlgButton(IDC_YEARLY_YEARLY, 1);
        m_bYearly = TRUE;
    }
    ApplyRules();
    SetModified(TRUE);
}

void CYearlyTimer::OnPulseOutput()
{
    m_bPulseOutput = IsDlgButtonChecked(IDC_YEARLY_PULSE) != 0;
    ApplyRules();
    SetModified(TRUE);
}

// Works on the texts in the edits, so a date typed but not yet exchanged is the starting point,
// and an empty field goes in as 0. Only month and day are passed; the year stays as it is. Cancel
// changes nothing.
void CYearlyTimer::PickDate(BOOL on)
{
    const UINT monthEdit = on ? IDC_YEARLY_ON_MONTH : IDC_YEARLY_OFF_MONTH;
    const UINT dayEdit = on ? IDC_YEARLY_ON_DAY : IDC_YEARLY_OFF_DAY;
    CString month, day;
    GetDlgItemText(static_cast<int>(monthEdit), month);
    GetDlgItemText(static_cast<int>(dayEdit), day);
    CDateSelectDlg dlg(this);
    dlg.m_bEditOn = on;
    // Matches CheckDay, which also accepts 29 February whatever the year.
    dlg.m_bAllowFeb29 = TRUE;
    dlg.EditedMonth() = DigitsOf(month);
    dlg.EditedDay() = DigitsOf(day);
    if (dlg.DoModal() != IDOK)
        return;
    // Only the edits are written; the members follow at the next exchange, where the checks run.
    SetDlgItemText(static_cast<int>(monthEdit), CString::Formatted(u"%d", dlg.EditedMonth()));
    SetDlgItemText(static_cast<int>(dayEdit), CString::Formatted(u"%d", dlg.EditedDay()));
}

BOOL CYearlyTimer::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip exists only if its creation in OnInitDialog succeeded, and messages can arrive
    // before that.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
