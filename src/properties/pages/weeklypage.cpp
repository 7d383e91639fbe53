/*
 * Runs the property pages of a weekly timer with three cams. The general page handles all traffic
 * with the block: it creates the cam pages, fills them, and reads them back for CopyToBlock or
 * PackRecord, shifting the weekday order on the way. The cam pages exchange, limit and enable
 * their own controls. The pulse setting links them, through a global read when a cam dialog starts
 * and a sibling message for dialogs already open. CreateCamPages must run before FillFromBlock,
 * which skips cams that do not exist.
 */
#include "properties/pages/weeklypage.h"

#include "app/appglobals.h"
#include "blocks/kinds/timebase.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

// Written by FillFromBlock and OnPulseOutput, read by a cam page in OnInitDialog. There is one
// value for the whole program, so it holds the setting of the block filled or clicked last.
BOOL g_bWeeklyPulseOutput = FALSE;

IMPLEMENT_DYNAMIC(CWeeklyCams1, CParamPage)
IMPLEMENT_DYNAMIC(CWeeklyGeneral, CParamPage)

BEGIN_MESSAGE_MAP(CWeeklyCams1, CParamPage)
    ON_BN_CLICKED(IDC_WEEKLY_ON_DISABLE, &CWeeklyCams1::OnOnDisable)
    ON_BN_CLICKED(IDC_WEEKLY_OFF_DISABLE, &CWeeklyCams1::OnOffDisable)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WEEKLY_MONDAY, IDC_WEEKLY_MONDAY + 6, &CWeeklyCams1::OnDayClicked)
    ON_EN_UPDATE(IDC_WEEKLY_ON_HOUR, &CWeeklyCams1::OnOnHourUpdate)
    ON_EN_UPDATE(IDC_WEEKLY_ON_MINUTE, &CWeeklyCams1::OnOnMinuteUpdate)
    ON_EN_UPDATE(IDC_WEEKLY_OFF_HOUR, &CWeeklyCams1::OnOffHourUpdate)
    ON_EN_UPDATE(IDC_WEEKLY_OFF_MINUTE, &CWeeklyCams1::OnOffMinuteUpdate)
    ON_EN_CHANGE(IDC_WEEKLY_ON_HOUR, &CWeeklyCams1::OnValueChanged)
    ON_EN_CHANGE(IDC_WEEKLY_ON_MINUTE, &CWeeklyCams1::OnValueChanged)
    ON_EN_CHANGE(IDC_WEEKLY_OFF_HOUR, &CWeeklyCams1::OnValueChanged)
    ON_EN_CHANGE(IDC_WEEKLY_OFF_MINUTE, &CWeeklyCams1::OnValueChanged)
    ON_MESSAGE(PSM_QUERYSIBLINGS, &CWeeklyCams1::OnQuerySiblings)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CWeeklyGeneral, CParamPage)
    ON_BN_CLICKED(IDC_WEEKLY_PULSE, &CWeeklyGeneral::OnPulseOutput)
END_MESSAGE_MAP()

namespace {

const UINT kOnTime[] = {IDC_WEEKLY_ON_HOUR, IDC_WEEKLY_ON_HOUR_SPIN, IDC_WEEKLY_ON_MINUTE, IDC_WEEKLY_ON_MINUTE_SPIN};
const UINT kOffTime[] = {IDC_WEEKLY_OFF_HOUR, IDC_WEEKLY_OFF_HOUR_SPIN, IDC_WEEKLY_OFF_MINUTE,
                         IDC_WEEKLY_OFF_MINUTE_SPIN};

// The whole text as a number of at most 9 digits; -1 otherwise.
int WholeNumber(const CString& text)
{
    // At most nine digits keep the sum below within a 32-bit int: 999999999 fits, ten nines do
    // not.
    if (text.IsEmpty() || text.GetLength() > 9)
        return -1;
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        n = n * 10 + (text[i] - u'0');
    }
    return n;
}

} // namespace

// ------------------------------------------------------------------ a cam

CWeeklyCams1::CWeeklyCams1() : CParamPage(IDD_PAGE_WEEKLY_CAMS) {}

// On a series below 0x51 the stored pulse flag has no effect on the cam page, so the off time
// stays editable there. PulseShown draws the same line as > 0x50.
BOOL CWeeklyCams1::PulseRuleApplies() const { return m_pDoc && m_pDoc->GetSeriesByte() >= 0x51; }

// When saving, the enabled state of the edit picks the path and not the disable flag, since pulse
// output can grey the off time as well.
void CWeeklyCams1::ExchangeTimePart(CDataExchange* pDX, UINT id, int& value, int largest)
{
    CWnd* edit = GetDlgItem(static_cast<int>(id));
    if (!pDX->m_bSaveAndValidate) {
        // Putting text into the edit raises EN_UPDATE, and LimitTyped would then cut a stored
        // value above the largest before it was shown. The flag holds it off for this one write.
        m_bFilling = TRUE;
        DDX_Text(pDX, static_cast<int>(id), value);
        m_bFilling = FALSE;
        return;
    }
    if (edit && !edit->IsWindowEnabled()) {
        CString text;
        edit->GetWindowText(text);
        const int n = WholeNumber(text);
        // With the hour text 30 the test against 23 fails and the member keeps its value, while 07
        // is read as 7. A range message here would concern a field the user cannot edit.
        if (n >= 0 && n <= largest)
            value = n;
        return;
    }
    DDX_Text(pDX, static_cast<int>(id), value);
    DDV_MinMaxInt(pDX, value, 0, largest);
}

void CWeeklyCams1::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    for (int d = 0; d < 7; ++d)
        DDX_Check(pDX, static_cast<int>(IDC_WEEKLY_MONDAY) + d, m_bDay[d]);
    ExchangeTimePart(pDX, IDC_WEEKLY_ON_HOUR, m_nOnHour, 23);
    ExchangeTimePart(pDX, IDC_WEEKLY_ON_MINUTE, m_nOnMinute, 59);
    DDX_Check(pDX, IDC_WEEKLY_ON_DISABLE, m_bOnDisabled);
    ExchangeTimePart(pDX, IDC_WEEKLY_OFF_HOUR, m_nOffHour, 23);
    ExchangeTimePart(pDX, IDC_WEEKLY_OFF_MINUTE, m_nOffMinute, 59);
    DDX_Check(pDX, IDC_WEEKLY_OFF_DISABLE, m_bOffDisabled);
}

BOOL CWeeklyCams1::OnInitDialog()
{
    CParamPage::OnInitDialog();
    SetDlgItemText(IDC_WEEKLY_ON_COLON, u":");
    SetDlgItemText(IDC_WEEKLY_OFF_COLON, u":");
    SetFieldRange(this, IDC_WEEKLY_ON_HOUR, IDC_WEEKLY_ON_HOUR_SPIN, 0, 23, 2);
    SetFieldRange(this, IDC_WEEKLY_OFF_HOUR, IDC_WEEKLY_OFF_HOUR_SPIN, 0, 23, 2);
    SetFieldRange(this, IDC_WEEKLY_ON_MINUTE, IDC_WEEKLY_ON_MINUTE_SPIN, 0, 59, 2);
    SetFieldRange(this, IDC_WEEKLY_OFF_MINUTE, IDC_WEEKLY_OFF_MINUTE_SPIN, 0, 59, 2);
    // Taken from the global because the general page may have changed it before this dialog
    // existed. EnableOffTime needs it, so it is set first.
    m_bPulse = PulseRuleApplies() && g_bWeeklyPulseOutput;
    EnableOnTime();
    EnableOffTime(m_bPulse);

    if (m_wndTip.Create(this)) {
        const CString hours = NumberHint(0, 23);
        const CString minutes = NumberHint(0, 59);
        m_wndTip.AddTool(GetDlgItem(IDC_WEEKLY_ON_HOUR), hours);
        m_wndTip.AddTool(GetDlgItem(IDC_WEEKLY_OFF_HOUR), hours);
        m_wndTip.AddTool(GetDlgItem(IDC_WEEKLY_ON_MINUTE), minutes);
        m_wndTip.AddTool(GetDlgItem(IDC_WEEKLY_OFF_MINUTE), minutes);
    }

    if (g_nLanguage == 1) {
        const struct {
            UINT control;
            WORD text;
        } texts[] = {{IDC_WEEKLY_DAY_GROUP, 159}, {IDC_WEEKLY_ON_GROUP, 150},   {IDC_WEEKLY_OFF_GROUP, 151},
                     {IDC_WEEKLY_ON_DISABLE, 158}, {IDC_WEEKLY_OFF_DISABLE, 158}};
        for (const auto& t : texts)
            SetDlgItemText(static_cast<int>(t.control), ChineseTextOr(t.text, CString()));
        for (int d = 0; d < 7; ++d)
            SetDlgItemText(static_cast<int>(IDC_WEEKLY_MONDAY) + d, ChineseTextOr(static_cast<WORD>(160 + d), CString()));
    }
    return TRUE;
}

// The disable box itself stays enabled, or the user could not bring the time back.
void CWeeklyCams1::EnableOnTime()
{
    for (UINT id : kOnTime)
        GetDlgItem(static_cast<int>(id))->EnableWindow(!m_bOnDisabled);
}

// Pulse output greys the disable box too but leaves m_bOffDisabled untouched, so switching pulse
// off brings back the former state: a disabled off time stays grey and only its box becomes
// usable.
void CWeeklyCams1::EnableOffTime(BOOL pulse)
{
    for (UINT id : kOffTime)
        GetDlgItem(static_cast<int>(id))->EnableWindow(!pulse && !m_bOffDisabled);
    GetDlgItem(IDC_WEEKLY_OFF_DISABLE)->EnableWindow(!pulse);
}

void CWeeklyCams1::OnOnDisable()
{
    m_bOnDisabled = IsDlgButtonChecked(IDC_WEEKLY_ON_DISABLE) != 0;
    EnableOnTime();
    SetModified(TRUE);
}

void CWeeklyCams1::OnOffDisable()
{
    m_bOffDisabled = IsDlgButtonChecked(IDC_WEEKLY_OFF_DISABLE) != 0;
    EnableOffTime(m_bPulse);
    SetModified(TRUE);
}

void CWeeklyCams1::OnDayClicked(UINT) { SetModified(TRUE); }

// Writing the limit raises EN_UPDATE again, and the second pass ends it: 75 minutes becomes 59,
// and 59 is not above 59. Text that WholeNumber rejects gives -1 and stays as typed, so an edit
// can be emptied for a new number.
void CWeeklyCams1::LimitTyped(UINT edit, int largest)
{
    if (m_bFilling)
        return;
    CWnd* w = GetDlgItem(static_cast<int>(edit));
    CString text;
    w->GetWindowText(text);
    if (WholeNumber(text) > largest)
        w->SetWindowText(CString::Formatted(u"%d", largest));
}

LRESULT CWeeklyCams1::OnQuerySiblings(WPARAM wParam, LPARAM)
{
    // The General page's "Pulse Output" changed; the other pages hear it too.
    m_bPulse = wParam != 0;
    EnableOffTime(m_bPulse);
    return 0;
}

BOOL CWeeklyCams1::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------------ General

CWeeklyGeneral::CWeeklyGeneral() : CParamPage(IDD_PAGE_WEEKLY_GENERAL) {}

BOOL CWeeklyGeneral::PulseShown() const { return m_pDoc && m_pDoc->GetSeriesByte() > 0x50; }

// m_pDoc, m_pView and m_bSimulating are copied once, so they must be set on this page beforehand.
// m_pCams keeps plain pointers without ownership; a later fill, copy or pack needs the pages still
// alive.
void CWeeklyGeneral::CreateCamPages(CPropertyPage* (&pages)[3])
{
    for (int i = 0; i < 3; ++i) {
        auto* cam = new CWeeklyCams1;
        cam->m_pDoc = m_pDoc;
        cam->m_pView = m_pView;
        cam->m_bSimulating = m_bSimulating;
        cam->m_strCaption = CString::Formatted(u"Cam %d", i + 1);
        // Without PSP_USETITLE the sheet would take the tab text from the dialog template, and the
        // three cams, made from one template, would look alike.
        cam->m_psp.dwFlags |= PSP_USETITLE;
        m_pCams[i] = cam;
        pages[i] = cam;
    }
}

// A block that is not a CBlockTime still gives its name, protection and pulse flag, while the cams
// keep what they hold. Each time is a pair, hour at 0 and minute at 1.
void CWeeklyGeneral::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_bPulseOutput = block->ParPulse();
    g_bWeeklyPulseOutput = m_bPulseOutput;
    const auto* timer = dynamic_cast<const CBlockTime*>(block);
    for (int i = 0; i < 3; ++i) {
        CWeeklyCams1* page = m_pCams[i];
        if (!page || !timer)
            continue;
        // The block keeps Sunday first, the page Monday first.
        for (int d = 0; d < 7; ++d)
            page->m_bDay[d] = timer->m_bWeekDay[i][(d + 1) % 7];
        page->m_nOnHour = timer->m_nOnTime[i][0];
        page->m_nOnMinute = timer->m_nOnTime[i][1];
        page->m_bOnDisabled = timer->m_bOnUnset[i];
        page->m_nOffHour = timer->m_nOffTime[i][0];
        page->m_nOffMinute = timer->m_nOffTime[i][1];
        page->m_bOffDisabled = timer->m_bOffUnset[i];
        page->m_nBlockNumber = block->m_nNumber;
    }
}

void CWeeklyGeneral::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->ParPulse() = m_bPulseOutput;
    auto* timer = dynamic_cast<CBlockTime*>(block);
    for (int i = 0; i < 3; ++i) {
        const CWeeklyCams1* page = m_pCams[i];
        if (!page || !timer)
            continue;
        // The inverse of filling: Monday, 0 on the page, goes to slot 1, and Sunday, 6, to (6 + 1)
        // % 7 = 0.
        for (int d = 0; d < 7; ++d)
            timer->m_bWeekDay[i][(d + 1) % 7] = page->m_bDay[d];
        timer->m_nOnTime[i][0] = page->m_nOnHour;
        timer->m_nOnTime[i][1] = page->m_nOnMinute;
        timer->m_bOnUnset[i] = page->m_bOnDisabled;
        timer->m_nOffTime[i][0] = page->m_nOffHour;
        timer->m_nOffTime[i][1] = page->m_nOffMinute;
        timer->m_bOffUnset[i] = page->m_bOffDisabled;
    }
}

// The record takes the days Sunday first, as the block does. A cam page that was not made leaves
// its part of the record as it was.
void CWeeklyGeneral::PackRecord(ParamRecordSet& records)
{
    WeeklyTimerParamRecord& r = records.weekly;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bPulseOutput = m_bPulseOutput;
    for (int i = 0; i < 3; ++i) {
        const CWeeklyCams1* page = m_pCams[i];
        if (!page)
            continue;
        for (int d = 0; d < 7; ++d)
            r.m_bDay[i][(d + 1) % 7] = page->m_bDay[d];
        r.m_nOnTime[i][0] = page->m_nOnHour;
        r.m_nOnTime[i][1] = page->m_nOnMinute;
        r.m_bOnDisabled[i] = page->m_bOnDisabled;
        r.m_nOffTime[i][0] = page->m_nOffHour;
        r.m_nOffTime[i][1] = page->m_nOffMinute;
        r.m_bOffDisabled[i] = page->m_bOffDisabled;
    }
}

void CWeeklyGeneral::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_BlockName(pDX);
    // Hidden on the older series: the stored flag stays.
    if (!pDX->m_bSaveAndValidate || PulseShown())
        DDX_Check(pDX, IDC_WEEKLY_PULSE, m_bPulseOutput);
}

BOOL CWeeklyGeneral::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_WEEKLY_PULSE)->ShowWindow(PulseShown() ? SW_SHOW : SW_HIDE);
    return TRUE;
}

// The global serves cam pages whose dialogs are not created yet, the query those already open;
// without either one, some off times would show the wrong state.
void CWeeklyGeneral::OnPulseOutput()
{
    m_bPulseOutput = IsDlgButtonChecked(IDC_WEEKLY_PULSE) != 0;
    g_bWeeklyPulseOutput = m_bPulseOutput;
    QuerySiblings(static_cast<WPARAM>(m_bPulseOutput), 0);
    SetModified(TRUE);
}
