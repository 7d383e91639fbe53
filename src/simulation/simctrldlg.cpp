/*
 * Drives a diagram's simulation from a set of buttons, as a small state machine held in
 * m_nRunning, m_nPowered, m_nSuspendState and m_nStepState. The button handlers change these
 * states, enable the controls to match and walk the document's block list to restart, shift or
 * reset block times and values. Power works apart from the clicks: PreTranslateMessage catches
 * press and release, PressPower saves states or pins, and ResetSimValues puts them back. While
 * stepping, CountStep runs m_nRemaining down and suspends once it is used up.
 */
#include "simulation/simctrldlg.h"

#include "blocks/connectors.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/timers.h"
#include "blocks/simclock.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "simulation/simclockdlg.h"
#include "simulation/simkeys.h"
#include "simulation/simulation_ids.h"

#include "platform/ui/app.h"
#include "platform/ui/ddx.h"

#include <algorithm>

// The click of Power arrives after the button is released, too late to cut the supply while it is
// held. OnPower therefore only corrects the button's look.
BEGIN_MESSAGE_MAP(CSimCtrlDlg, CDialog)
    ON_BN_CLICKED(IDC_SIM_POWER, &CSimCtrlDlg::OnPower)
    ON_BN_CLICKED(IDC_SIM_START, &CSimCtrlDlg::OnStart)
    ON_BN_CLICKED(IDC_SIM_STOP, &CSimCtrlDlg::OnStop)
    ON_BN_CLICKED(IDC_SIM_SUSPEND, &CSimCtrlDlg::OnSuspendResume)
    ON_BN_CLICKED(IDC_SIM_STEP, &CSimCtrlDlg::OnStep)
    ON_BN_CLICKED(IDC_SIM_SET_CLOCK, &CSimCtrlDlg::OnSetDateTime)
    ON_CBN_SELCHANGE(IDC_SIM_UNIT, &CSimCtrlDlg::OnUnitChange)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Shared by all instances and null until SetBlockRunStateReset sets it. Without it OnStop leaves
// the blocks alone and ResetSimValues does just its own resets.
BlockRunStateReset g_resetBlock = nullptr;

// The step count icons in the order of count mod 5.
constexpr UINT kStepIcons[5] = {IDI_SIM_STEP, IDI_SIM_STEP_2, IDI_SIM_STEP_1, IDI_SIM_STEP_4, IDI_SIM_STEP_3};

bool IsFunctionBlock(const CBlockObj* b) { return CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2; }

bool IsHoursCounter(const CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockHCOUNTER)); }

// An hours counter that counts: enabled, not reset, not cleared.
bool IsCounting(const CBlockObj* b)
{
    // The class test comes first, because pins 0 to 2 have this meaning for an hours counter
    // alone.
    return IsHoursCounter(b) && b->m_nPinValue[1] == 1 && b->m_nPinValue[0] == 0 && b->m_nPinValue[2] == 0;
}

// Blocks that Stop and the power return leave alone: connectors, gates, the
// message text and the calendar kinds.
bool KeepsRunState(const CBlockObj* b, bool keepOutputsAndFlags)
{
    if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockFKey)) ||
        b->IsKindOf(RUNTIME_CLASS(CBlockShift)) || b->IsKindOf(RUNTIME_CLASS(CBlockLow)) ||
        b->IsKindOf(RUNTIME_CLASS(CBlockOpenX)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)) ||
        b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)))
        return true;
    // OnStop passes true and leaves outputs and flags as they are. The power return passes false,
    // because it sets their Q to 0 itself.
    if (keepOutputsAndFlags && (b->IsKindOf(RUNTIME_CLASS(CBlockOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockFlag))))
        return true;
    const int t = b->m_nType;
    return InRange(t, kLogicTypeFirst, kLogicTypeLast) || t == kWeeklyTimerType || t == kYearlyTimerType ||
           t == kAstronomicalClockType || t == kMessageTextType;
}

LONGLONG ClockNow() { return ProcessSimClock().GetClockMs(); }

// An hours counter's measurement starts again from the simulated clock.
void RestartHoursCounter(CBlockObj* b)
{
    // The cast is unchecked, so callers must test the kind first, as IsCounting does.
    auto* hc = static_cast<CBlockHCOUNTER*>(b);
    hc->m_llStart = ClockNow();
    // The minutes reached so far become the base, so moving the start to now does not lose them.
    hc->m_nOperatingBase = hc->m_nOperatingMinutes;
}

// Milliseconds between two simulated date-times (b later than a: positive).
LONGLONG MsBetween(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // The year is counted from March, which puts the leap day last. 29 February 2024 becomes year
    // 2023, month 11, day (153 * 11 + 2) / 5 + 28 = 365, and 1 March 2024 becomes year 2024, day
    // 0. The two results differ by exactly 1.
    auto days = [](const SYSTEMTIME& t) {
        // Days from a fixed epoch, Gregorian.
        const int y = t.wMonth <= 2 ? t.wYear - 1 : t.wYear;
        const int m = t.wMonth <= 2 ? t.wMonth + 9 : t.wMonth - 3;
        const int era = y / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * m + 2) / 5 + t.wDay - 1;
        // 146097 is the number of days in 400 Gregorian years.
        return static_cast<LONGLONG>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    };
    auto ms = [&](const SYSTEMTIME& t) {
        return ((days(t) * 24 + t.wHour) * 60 + t.wMinute) * 60000LL + t.wSecond * 1000LL + t.wMilliseconds;
    };
    return ms(b) - ms(a);
}

} // namespace

int SimStepCountOfTime(const CString& text, int unit)
{
    // Only digits are taken and the colon is skipped. Missing digits count as 0 on the right, so
    // "1:5" reads as 15:00.
    int digits[4] = {};
    int n = 0;
    for (int i = 0; i < text.GetLength() && n < 4; ++i)
        if (text[i] >= u'0' && text[i] <= u'9')
            digits[n++] = text[i] - u'0';
    const int a = digits[0] * 10 + digits[1];
    const int b = digits[2] * 10 + digits[3];
    // "01:30" gives a = 1 and b = 30: 130 in seconds and hundredths, 9000 in minutes and seconds,
    // 540000 in hours and minutes.
    switch (unit) {
    case SIM_UNIT_SECONDS: return 100 * a + b;
    case SIM_UNIT_MINUTES: return 6000 * a + 100 * b;
    case SIM_UNIT_HOURS: return 360000 * a + 6000 * b;
    default: return 0;
    }
}

CString FormatSimStepCount(int count, int unit)
{
    // Turns the count back into the fields that SimStepCountOfTime read. In minutes 9000 shows as
    // 01:30m; 8999 shows as 01:29m, since the part below a second is cut off.
    switch (unit) {
    case SIM_UNIT_SECONDS: return CString::Formatted(u"%02d:%02ds", count / 100, count % 100);
    case SIM_UNIT_MINUTES: return CString::Formatted(u"%02d:%02dm", count / 6000, (count % 6000) / 100);
    case SIM_UNIT_HOURS: return CString::Formatted(u"%02d:%02dh", count / 360000, (count % 360000) / 6000);
    default: return CString::Formatted(u"%d", count);
    }
}

CSimCtrlDlg::CSimCtrlDlg() : CDialog(IDD_SIM_CONTROL) {}

CSimCtrlDlg::~CSimCtrlDlg()
{
    if (m_pClockDlg && m_pClockDlg->GetSafeHwnd())
        m_pClockDlg->DestroyWindow(); // it deletes itself
}

void CSimCtrlDlg::SetBlockRunStateReset(BlockRunStateReset reset) { g_resetBlock = reset; }

BOOL CSimCtrlDlg::Create(CWnd* parent, IDiagramFrame* frame, CDiagramViewBase* view, CWnd* viewWnd)
{
    // Set before the window is made, because OnInitDialog runs inside CDialog::Create and already
    // asks the frame for the time text.
    m_pFrame = frame;
    m_pView = view;
    m_pViewWnd = viewWnd;
    if (!CDialog::Create(IDD_SIM_CONTROL, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CSimCtrlDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SIM_CYCLES, m_editCycles);
    DDX_Control(pDX, IDC_SIM_TIME, m_editTime);
    DDX_Control(pDX, IDC_SIM_UNIT, m_listUnit);
    DDX_Control(pDX, IDC_SIM_TIME_OF_DAY, m_textTime);
    DDX_Control(pDX, IDC_SIM_COUNT, m_textCount);
    DDX_Control(pDX, IDC_SIM_START, m_btnStart);
    DDX_Control(pDX, IDC_SIM_STOP, m_btnStop);
    DDX_Control(pDX, IDC_SIM_SET_CLOCK, m_btnSetClock);
    DDX_Control(pDX, IDC_SIM_POWER, m_btnPower);
    DDX_Control(pDX, IDC_SIM_SUSPEND, m_btnSuspend);
    DDX_Control(pDX, IDC_SIM_STEP, m_btnStep);
}

BOOL CSimCtrlDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the control members; the lines below need
    // them bound.
    CDialog::OnInitDialog();
    SetWindowText(u"Simulation Control");
    m_btnStart.SetIcons(IDI_SIM_START);
    m_btnStart.SetTipText(u"Start Simulation");
    m_btnStop.SetIcons(IDI_SIM_STOP);
    m_btnStop.SetTipText(u"Stop Simulation");
    m_btnSetClock.SetIcons(IDI_SIM_CLOCK_ON, IDI_SIM_CLOCK_OFF);
    m_btnSetClock.SetTipText(u"Set date/time-of-day for the simulation");
    m_btnPower.SetIcons(IDI_SIM_POWER_ON, IDI_SIM_POWER_OFF);
    m_btnPower.SetTipText(u"Power");
    m_btnSuspend.SetTipText(u"Suspend/Resume simulation");
    m_btnStep.SetTipText(u"Perform Simulation in stepping mode");
    SetSuspendIcon();
    SetStepIcon(IDI_SIM_STEP);
    m_btnStart.EnableWindow(FALSE);

    m_editCycles.SetWholeDigits(-4);
    m_editCycles.ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
    m_editCycles.SetText(u"1");
    m_editTime.SetText(u"01:00");
    // Filled only when empty, so that the entries are not doubled. Their order must match
    // SimStepUnit, because the selected index is used as the unit.
    if (m_listUnit.GetCount() == 0)
        for (const char16_t* unit : {u"Cycles", u"s", u"m", u"h"})
            m_listUnit.AddString(unit);
    m_listUnit.SetCurSel(SIM_UNIT_CYCLES);
    UpdateStepFields();
    m_editCycles.ShowWindow(SW_SHOW);
    m_editTime.ShowWindow(SW_HIDE);
    CString text;
    if (m_pFrame)
        m_pFrame->FormatSimDateTime(&text, 2, FALSE);
    m_textTime.SetWindowText(text);
    m_stStart = m_stIconChange = m_stShown = SYSTEMTIME{};
    m_textCount.ShowWindow(SW_HIDE);
    m_bCountShown = FALSE;
    UpdateButtons();
    return TRUE;
}

void CSimCtrlDlg::OnDestroy()
{
    // The clock dialog goes while this bar's window still exists. Clearing the pointer afterwards
    // keeps the destructor from touching an object that has deleted itself.
    if (m_pClockDlg && m_pClockDlg->GetSafeHwnd())
        m_pClockDlg->DestroyWindow();
    m_pClockDlg = nullptr;
    CDialog::OnDestroy();
}

// Null without a view or a document, so callers test the result before they walk the block list.
CZorelDoc* CSimCtrlDlg::Document() const { return m_pView ? m_pView->GetZorelDoc() : nullptr; }

SYSTEMTIME CSimCtrlDlg::SimTime() const
{
    SYSTEMTIME st{};
    // Without a frame, or when the frame has no simulated time to give, the computer's local time
    // stands in.
    if (!m_pFrame || !m_pFrame->GetSimTime(&st))
        GetLocalTime(&st);
    return st;
}

void CSimCtrlDlg::ReadState(SimBarState* state) const
{
    if (!state)
        return;
    // The names differ: bStarted takes m_nRunning and nRunMarker takes the step state.
    state->nState = m_nSuspendState;
    state->bStarted = m_nRunning;
    state->nRunMarker = m_nStepState;
    state->bPowerChecked = m_bPowerHeld;
}

// ------------------------------------------------------------------ enabling

void CSimCtrlDlg::UpdateStepFields()
{
    // The fields are open only between steps. OnStep reads the count once, but CountStep reads the
    // unit on each call, so a unit changed halfway would show the remaining count wrongly.
    const BOOL editable = m_nStepState == 1;
    m_editCycles.EnableWindow(editable);
    m_editTime.EnableWindow(editable);
    m_listUnit.EnableWindow(editable);
    UpdateButtons();
}

void CSimCtrlDlg::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    // m_nRunning is 0 or 1, so exactly one of Start and Stop is enabled. Suspend and Step are open
    // in both of their nonzero states.
    m_btnStart.EnableWindow(m_nRunning == 0);
    m_btnStop.EnableWindow(m_nRunning == 1);
    m_btnSuspend.EnableWindow(m_nSuspendState > 0);
    m_btnStep.EnableWindow(m_nStepState > 0);
}

// The icon shows what a click will do, not the present state: resume while suspended, suspend
// otherwise.
void CSimCtrlDlg::SetSuspendIcon() { m_btnSuspend.SetIcons(m_nSuspendState == 1 ? IDI_SIM_RESUME : IDI_SIM_SUSPEND); }

void CSimCtrlDlg::SetStepIcon(UINT icon)
{
    // CountStep may ask for the icon already shown; the button is touched only on a real change.
    if (icon != m_nStepIcon) {
        m_nStepIcon = icon;
        m_btnStep.SetIcons(icon);
    }
}

void CSimCtrlDlg::ShowCount(BOOL show)
{
    // The shift below is relative, so a second call with the same value would move the controls
    // again. With a count 60 wide, showing moves them by +60 and hiding by -60, back to where they
    // were.
    if (show == m_bCountShown)
        return;
    m_bCountShown = show;
    CRect count;
    m_textCount.GetWindowRect(&count);
    const int dx = show ? count.Width() : -count.Width();
    for (CWnd* w : {static_cast<CWnd*>(&m_btnSetClock), static_cast<CWnd*>(&m_textTime), static_cast<CWnd*>(&m_listUnit),
                    static_cast<CWnd*>(&m_editCycles), static_cast<CWnd*>(&m_editTime)}) {
        CRect r;
        w->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while MoveWindow takes those of the parent's
        // client area.
        ScreenToClient(&r);
        r.OffsetRect(dx, 0);
        w->MoveWindow(&r);
    }
    m_textCount.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSimCtrlDlg::RepaintNow()
{
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ------------------------------------------------------------------ buttons

// The button shows the held state, whatever its own click made of it.
void CSimCtrlDlg::OnPower() { m_btnPower.SetChecked(m_bPowerHeld); }

void CSimCtrlDlg::OnStart()
{
    // Start leaves stepping altogether: the step state 0 disables Step and its fields, and hiding
    // the count moves the shifted controls back.
    m_nRunning = 1;
    m_nPowered = 1;
    m_nSuspendState = 2;
    SetSuspendIcon();
    m_nStepState = 0;
    UpdateStepFields();
    ShowCount(FALSE);
    m_stStart = SimTime();
    if (CZorelDoc* doc = Document()) {
        // Hours counters that already count measure from this moment, and the frequency of each
        // CBlockTHTRG begins at 0. Other blocks are not changed here.
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (IsCounting(b))
                RestartHoursCounter(b);
            else if (b->IsKindOf(RUNTIME_CLASS(CBlockTHTRG)))
                static_cast<CBlockTHTRG*>(b)->m_nFrequency = 0;
        }
    }
}

void CSimCtrlDlg::OnStop()
{
    m_nRunning = 0;
    m_nPowered = 0;
    m_nSuspendState = 0;
    SetSuspendIcon();
    if (m_nStepState == 2)
        SetStepIcon(IDI_SIM_STEP);
    // Stepping stays possible after Stop. OnStep sees m_nRunning at 0 and starts the blocks
    // itself.
    m_nStepState = 1;
    UpdateStepFields();
    CZorelDoc* doc = Document();
    if (!doc || !g_resetBlock)
        return;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (!KeepsRunState(b, true))
            g_resetBlock(b, doc);
    }
}

void CSimCtrlDlg::OnSuspendResume()
{
    // Suspending also ends a step run in progress and leaves Step ready. Resuming does the
    // opposite and goes back to free running with Step disabled.
    if (m_nSuspendState == 2) {
        m_nSuspendState = 1;
        SetSuspendIcon();
        if (m_nStepState == 2)
            SetStepIcon(IDI_SIM_STEP);
        m_nStepState = 1;
    } else {
        m_nSuspendState = 2;
        SetSuspendIcon();
        SetStepIcon(IDI_SIM_STEP);
        ShowCount(FALSE);
        m_nStepState = 0;
        CSimClock& clock = ProcessSimClock();
        // One reading of the clock serves the whole loop, so all blocks shift alike. A block with
        // a run time of 400 resumed at 10000 gets the start 9600, and now minus start is 400
        // again.
        const LONGLONG now = clock.GetClockMs();
        const LONGLONG stamp = clock.GetPauseStamp();
        if (CZorelDoc* doc = Document()) {
            for (CObject* o : doc->m_blockList) {
                auto* b = static_cast<CBlockObj*>(o);
                if (!IsFunctionBlock(b))
                    continue;
                // The elapsed time goes on from where it stood.
                b->m_llStart = b->m_llStamp = now - b->m_llRun;
                // For hours counters this is the time since the pause stamp: stamp 7000 and now
                // 10000 give 3000. A stamp of 0 means that none was set.
                b->m_llRun2 = IsHoursCounter(b) && stamp != 0 ? now - stamp : 0;
            }
        }
        // Cleared after the loop, which still needs it, so that a later resume does not count this
        // pause again.
        clock.SetPauseStamp(0);
    }
    UpdateStepFields();
    RepaintNow();
}

void CSimCtrlDlg::OnStep()
{
    if (m_nStepState == 1) {
        m_nStepState = 2;
        ShowCount(TRUE);
        // An empty field counts as 0 cycles, which makes the next CountStep end the run.
        if (m_editCycles.GetText().IsEmpty())
            m_editCycles.SetText(u"0");
        m_nSuspendState = 2;
        const int unit = m_listUnit.GetCurSel();
        // A list without a selection gives -1, which is treated as cycles here and in
        // OnUnitChange.
        m_nRemaining = unit <= SIM_UNIT_CYCLES ? m_editCycles.GetInt() : SimStepCountOfTime(m_editTime.GetText(), unit);
        m_stStart = m_stIconChange = SimTime();
        if (m_pFrame)
            m_pFrame->SaveSimTime();
        // Only a step from the stopped state starts the blocks afresh. A step after a suspend
        // leaves their times as they are.
        if (m_nRunning == 0) {
            m_nPowered = m_nRunning = 1;
            const LONGLONG now = ClockNow();
            if (CZorelDoc* doc = Document()) {
                for (CObject* o : doc->m_blockList) {
                    auto* b = static_cast<CBlockObj*>(o);
                    if (!IsFunctionBlock(b))
                        continue;
                    b->m_llStart = b->m_llStamp = now;
                    // A protected block takes up the value kept in m_llRun2; the others start from
                    // zero.
                    if (b->m_bProtect) {
                        b->m_llRun = b->m_llRun2;
                    } else {
                        b->m_llRun = 0;
                        b->m_llRun2 = 0;
                    }
                }
            }
        }
    } else {
        // A second click while stepping breaks the run off and suspends. The rest of the count is
        // dropped, since the next click reads the field again.
        m_nStepState = 1;
        SetStepIcon(IDI_SIM_STEP);
        m_nSuspendState = 1;
    }
    UpdateStepFields();
    SetSuspendIcon();
    RepaintNow();
}

void CSimCtrlDlg::CountStep()
{
    if (m_nStepState != 2 || !m_listUnit.GetSafeHwnd())
        return;
    // Zero is tested before counting down, so the run ends one call after the count reaches it.
    // With 2, the first call leaves 1, the second 0, and the third suspends.
    if (m_nRemaining == 0) {
        m_nStepState = 1;
        UpdateStepFields();
        SetStepIcon(IDI_SIM_STEP);
        m_nSuspendState = 1;
        SetSuspendIcon();
    } else {
        --m_nRemaining;
    }
    m_textCount.SetWindowText(FormatSimStepCount(m_nRemaining, std::max(0, m_listUnit.GetCurSel())));
    const SYSTEMTIME now = SimTime();
    // Limits the icon to one change per 300 ms of simulated time, however many cycles pass.
    if (MsBetween(m_stIconChange, now) >= 300) {
        // The double modulo keeps the index in 0 to 4 even for a negative count: -3 gives 2. At 0
        // it picks the plain step icon, so the icon set at the end of a run stays.
        SetStepIcon(kStepIcons[((m_nRemaining % 5) + 5) % 5]);
        m_stIconChange = now;
    }
}

void CSimCtrlDlg::OnUnitChange()
{
    const bool cycles = m_listUnit.GetCurSel() <= SIM_UNIT_CYCLES;
    m_editCycles.ShowWindow(cycles ? SW_SHOW : SW_HIDE);
    m_editTime.ShowWindow(cycles ? SW_HIDE : SW_SHOW);
}

void CSimCtrlDlg::OnSetDateTime()
{
    if (m_btnSetClock.GetChecked()) {
        if (!m_pClockDlg)
            m_pClockDlg = new CSimClockDlg(m_pFrame);
        if (!m_pClockDlg->GetSafeHwnd() && !m_pClockDlg->Create(this, AfxGetMainWnd())) {
            // The dialog deletes itself when its window goes. No window came up here, so it is
            // deleted by hand and the button comes up again.
            delete m_pClockDlg;
            m_pClockDlg = nullptr;
            m_btnSetClock.SetChecked(FALSE);
        }
    } else if (m_pClockDlg) {
        CSimClockDlg* dlg = m_pClockDlg;
        // Cleared before the window is destroyed, so the member does not point to the dialog while
        // it deletes itself.
        m_pClockDlg = nullptr;
        if (dlg->GetSafeHwnd())
            dlg->DestroyWindow(); // it deletes itself
        else
            delete dlg;
    }
}

void CSimCtrlDlg::OnClockDialogClosed()
{
    // Drops the pointer without a delete, since the dialog frees itself. The handle test covers a
    // call made when the button no longer has a window.
    m_pClockDlg = nullptr;
    if (m_btnSetClock.GetSafeHwnd())
        m_btnSetClock.SetChecked(FALSE);
}

void CSimCtrlDlg::ShowSimTime()
{
    // The displayed time stands still while Power is held.
    if (IsPowerButtonDown() || !m_textTime.GetSafeHwnd())
        return;
    m_stShown = SimTime();
    CString text;
    if (m_pFrame && m_pFrame->FormatSimDateTime(&text, 2, FALSE))
        m_textTime.SetWindowText(text);
}

// ------------------------------------------------------------------ power

void CSimCtrlDlg::PressPower()
{
    // With the supply on, a press only saves the suspend and step states and sets both to 0. Block
    // pins are not touched, so m_savedPins plays no part in this case.
    if (m_nPowered == 1) {
        // The supply is cut while the button is held.
        m_bPowerHeld = TRUE;
        m_btnPower.SetChecked(TRUE);
        m_nSavedSuspendState = m_nSuspendState;
        m_nSavedStepState = m_nStepState;
        m_nSuspendState = 0;
        m_nStepState = 0;
        UpdateStepFields();
        return;
    }
    // With the supply off, the press flips the states for as long as it is held. After Stop,
    // powered 0, running 0 and step 1 become powered 0, running 1 and step 0.
    m_nPowered = m_nRunning;
    m_nRunning = 1 - m_nRunning;
    m_nSavedStepState = m_nStepState;
    m_nStepState = m_nStepState == 0 ? 1 : 0;
    UpdateStepFields();
    m_bPowerHeld = TRUE;
    m_btnPower.SetChecked(TRUE);
    // The entries hold plain block pointers, so the blocks must stay alive until the button is
    // released.
    m_savedPins.clear();
    CZorelDoc* doc = Document();
    if (!doc)
        return;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)) ||
            b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)))
            continue;
        const bool zeroInputs = b->IsKindOf(RUNTIME_CLASS(CBlockOpenX)) || b->IsKindOf(RUNTIME_CLASS(CBlockOut)) ||
                                b->IsKindOf(RUNTIME_CLASS(CBlockFlag));
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
            // The first parameter input ends the loop; the inputs after it are neither saved nor
            // changed.
            if (b->m_nSource[pin] == SRC_PARAMETER)
                break;
            if (b->m_nPinKind[pin] == PIN_NONE)
                continue;
            // Saved before the writes below, because ResetSimValues restores this value.
            m_savedPins.push_back({b, pin, b->m_nPinValue[pin]});
            if (zeroInputs)
                b->m_nPinValue[pin] = 0;
            // A wired input is given 0, while an unwired one is given its own marker instead of a
            // level.
            b->SetInputValue(pin, b->m_nSource[pin] == SRC_UNWIRED ? SRC_UNWIRED : 0);
        }
        for (int k = 0; k < b->m_nOutputs && k < BLOCK_MAX_OUTPUTS; ++k) {
            const int pin = BLOCK_FIRST_OUTPUT + k;
            if (b->m_nPinKind[pin] == PIN_NONE)
                continue;
            m_savedPins.push_back({b, pin, b->m_nPinValue[pin]});
            b->m_nPinValue[pin] = 0;
        }
    }
}

void CSimCtrlDlg::ResetSimValues()
{
    m_bPowerHeld = FALSE;
    m_btnPower.SetChecked(FALSE);
    CZorelDoc* doc = Document();
    // PressPower leaves m_nPowered at 1 in the supply case and at 0 after Stop, so this test picks
    // the matching way back.
    if (m_nPowered == 1) {
        m_stStart = SimTime();
        m_nSuspendState = m_nSavedSuspendState;
        m_nStepState = m_nSavedStepState;
        UpdateStepFields();
        SetSuspendIcon();
        if (!doc)
            return;
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (KeepsRunState(b, false))
                continue;
            if (b->IsKindOf(RUNTIME_CLASS(CBlockOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockFlag))) {
                // Outputs and flags are only set to 0 and skip the installed reset.
                b->Q() = 0;
                continue;
            }
            if (IsCounting(b))
                RestartHoursCounter(b);
            else if (b->IsKindOf(RUNTIME_CLASS(CBlockTHTRG)))
                static_cast<CBlockTHTRG*>(b)->m_nFrequency = 0;
            else if (b->IsKindOf(RUNTIME_CLASS(CBlockRG))) {
                // Done here as well, so these values are 0 even when no reset function is
                // installed.
                b->m_llRun = 0;
                b->m_llRun2 = 0;
                b->Q() = 0;
            }
            // Reached by the special kinds above too: a counting hours counter is restarted first
            // and then handed to the reset.
            if (g_resetBlock)
                g_resetBlock(b, doc);
        }
        return;
    }
    // Undoes the press made after Stop: running goes back to 0, the step state to its saved value
    // and each saved pin to its old value.
    m_nRunning = 0;
    m_nStepState = m_nSavedStepState;
    UpdateStepFields();
    for (const SavedPin& p : m_savedPins)
        p.block->m_nPinValue[p.pin] = p.value;
    m_savedPins.clear();
}

BOOL CSimCtrlDlg::PreTranslateMessage(MSG* pMsg)
{
    const HWND power = m_btnPower.GetSafeHwnd();
    // The press is caught before the button sees it. Both messages still go on to the base class,
    // so the button's own click follows the release and OnPower then finds the held flag cleared.
    if (pMsg->message == WM_LBUTTONDOWN && power && pMsg->hwnd == power) {
        PressPower();
    } else if ((pMsg->message == WM_LBUTTONUP || pMsg->message == WM_NCLBUTTONUP) && IsPowerButtonDown()) {
        // The release counts wherever the mouse is, so sliding off the button before letting go
        // still brings the power back.
        ResetSimValues();
    } else {
        const BOOL simulates = m_pView && m_pView->GetEditMode() == EDIT_MODE_SIMULATION;
        // The result is not used: a key that was posted as a command also goes on to the base
        // class.
        HandleSimulationKey(pMsg, SimKeyTable::ControlBar, m_pViewWnd, simulates);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------------ holder

CSimCtrlBar::~CSimCtrlBar()
{
    // Both windows go while the two objects still exist; m_dlg itself is destroyed after this
    // body.
    if (m_dlg.GetSafeHwnd())
        m_dlg.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSimCtrlBar::OnSize(UINT nType, int cx, int cy)
{
    CSizingControlBar::OnSize(nType, cx, cy);
    // The size message can come before the dialog has a window.
    if (m_dlg.GetSafeHwnd())
        m_dlg.MoveWindow(0, 0, cx, cy);
}
