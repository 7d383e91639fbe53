/*
 * Builds, docks, shows and destroys the run-time bars around a diagram view, and passes the
 * diagram's calls on to the dialogs inside them. Opening a simulation or an online test closes
 * whatever bars exist, allocates the holders and lets CreateRunBars make their windows; a failure
 * at any step frees them all again. Both kinds of run share the Inputs and Outputs pointers, while
 * the third bar is either Simulation Control or Monitor. A null pointer means that the bar is not
 * open, and the calls passed on then do nothing or report failure. On destruction the clock has to
 * stop before the bars go.
 */
#include "simulation/childfrm.h"

#include "blocks/kinds/runstate.h"
#include "editor/zorelview.h"
#include "simulation/iobars.h"
#include "simulation/monitorbar.h"
#include "simulation/simctrldlg.h"
#include "simulation/simlinks.h"
#include "simulation/simtime.h"
#include "simulation/simulation_ids.h"
#include "simulation/valuepopups.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Stop and the power return of the Simulation Control bar reset the blocks' run-time state by kind.
const bool g_bRunStateResetInstalled =
    (CSimCtrlDlg::SetBlockRunStateReset(static_cast<void (*)(CBlockObj*, IBlockDocument*)>(&ResetBlockRunState)),
     true);
// A run talks to real Modbus devices through these links.
const bool g_bSimLinksInstalled = (SetSimRunLinksFactory(&CSimModbusLinks::Create), true);

// The bars take this id and the next three: Simulation Control +0, Outputs +1, Inputs +2 and
// Monitor +3. They must differ among the bars of one frame.
constexpr UINT kFirstBarId = 59424; // AFX_IDW_CONTROLBAR_FIRST + 32

// The size a bar dialog's template gives it.
CSize TemplateSize(const CDialog& dlg)
{
    // Needs the dialog's window, because MapDialogRect converts dialog units to pixels by the font
    // of the created dialog. Without a template the size is 0 by 0.
    const DlgTemplate* t = dlg.GetTemplate();
    CRect rc(0, 0, t ? t->cx : 0, t ? t->cy : 0);
    dlg.MapDialogRect(&rc);
    return rc.Size();
}

// Makes a holder's window and its dialog; docked, the bar asks for the
// dialog's template size (a shown dock stretches the dialog itself).
template <class Holder, class MakeDialog>
BOOL MakeBar(CChildFrame* frame, Holder* bar, const char16_t* title, UINT id, MakeDialog makeDialog)
{
    // The 200 by 40 is only a starting size, replaced below once the dialog exists and can be
    // measured. On failure the holder is left as it is; the caller's CloseRunBars hides and
    // deletes it.
    if (!bar->Create(title, frame, CSize(200, 40), TRUE, id, WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return FALSE;
    if (!makeDialog(bar))
        return FALSE;
    bar->m_szDefault = TemplateSize(bar->m_dlg);
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar->EnableDocking(CBRS_ALIGN_BOTTOM);
    return TRUE;
}
} // namespace

CChildFrame::CChildFrame() = default;

// Covers a frame that goes without OnDestroy having run. After OnDestroy the pointers are null and
// this does nothing.
CChildFrame::~CChildFrame() { CloseRunBars(); }

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // Replaces the requested style altogether, so it has to come before the base class sees the
    // structure.
    cs.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return CMDIChildWnd::PreCreateWindow(cs);
}

// Diagram windows always open maximised, whatever show command is asked for.
void CChildFrame::ActivateFrame(int) { CMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED); }

CControlBar* CChildFrame::GetRunTimeBar(Bar bar)
{
    switch (bar) {
    case SimulationControl: return m_pSimCtrlBar;
    case OnlineTest: return m_pMonitorBar;
    case Inputs: return m_pInputBar;
    case Outputs: return m_pOutputBar;
    }
    return nullptr;
}

// The dialog is a member of its holder and dies with it, so the pointer must not be kept beyond
// CloseRunBars. It can be non-null before the dialog has a window, which is why many callers also
// test GetSafeHwnd.
CSimCtrlDlg* CChildFrame::GetSimCtrlDlg() const { return m_pSimCtrlBar ? &m_pSimCtrlBar->m_dlg : nullptr; }
CInputBarDlg* CChildFrame::GetInputBarDlg() const { return m_pInputBar ? &m_pInputBar->m_dlg : nullptr; }
COutputBarDlg* CChildFrame::GetOutputBarDlg() const { return m_pOutputBar ? &m_pOutputBar->m_dlg : nullptr; }
CMonitorBarDlg* CChildFrame::GetMonitorBarDlg() const { return m_pMonitorBar ? &m_pMonitorBar->m_dlg : nullptr; }

// Both results are the same view under two types, or both null when the frame has none.
BOOL CChildFrame::BarTargets(CDiagramViewBase** view, CWnd** viewWnd)
{
    auto* zv = dynamic_cast<CZorelView*>(GetActiveView());
    if (!zv) {
        // The frame's only view, before it became the active one.
        for (CWnd* child : GetChildWindows())
            if ((zv = dynamic_cast<CZorelView*>(child)) != nullptr)
                break;
    }
    *view = zv;
    *viewWnd = zv;
    return zv != nullptr;
}

void CChildFrame::DockBarBeside(CControlBar* bar, CControlBar* neighbour) { DockControlBarBeside(bar, neighbour); }

// Any kind but 0 builds the online test set. A result of -1 can leave some bars made and others
// not, so the caller has to close them all.
int CChildFrame::CreateRunBars(int kind)
{
    CDiagramViewBase* view = nullptr;
    CWnd* viewWnd = nullptr;
    BarTargets(&view, &viewWnd);
    CSizingControlBar* first =
        kind == 0 ? static_cast<CSizingControlBar*>(m_pSimCtrlBar) : static_cast<CSizingControlBar*>(m_pMonitorBar);
    if (kind == 0) {
        if (!m_pSimCtrlBar ||
            !MakeBar(this, m_pSimCtrlBar, u"Simulation", kFirstBarId,
                     [&](CSimCtrlBar* bar) { return bar->m_dlg.Create(bar, this, view, viewWnd); }))
            return -1;
    } else if (!m_pMonitorBar ||
               !MakeBar(this, m_pMonitorBar, u"Monitor Control", kFirstBarId + 3, [&](CIoBar<CMonitorBarDlg>* bar) {
                   return bar->m_dlg.Create(bar, this, static_cast<CZorelView*>(viewWnd));
               })) {
        return -1;
    }
    if (!m_pOutputBar || !MakeBar(this, m_pOutputBar, u"Outputs", kFirstBarId + 1, [&](CIoBar<COutputBarDlg>* bar) {
            return bar->m_dlg.Create(bar, view);
        }))
        return -1;
    if (!m_pInputBar || !MakeBar(this, m_pInputBar, u"Inputs", kFirstBarId + 2, [&](CIoBar<CInputBarDlg>* bar) {
            return bar->m_dlg.Create(bar, view);
        }))
        return -1;
    // Docking must be enabled on the frame before the first bar docks. The bars then dock from
    // left to right, Inputs, Outputs and the control bar, since each needs its neighbour already
    // in the row.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(m_pInputBar, AFX_IDW_DOCKBAR_BOTTOM);
    DockBarBeside(m_pOutputBar, m_pInputBar);
    DockBarBeside(first, m_pOutputBar);
    // Each bar as wide as its controls, the Inputs bar taking what its row has left.
    FitControlBarRows({m_pInputBar, m_pOutputBar, first}, m_pInputBar);
    return 1;
}

BOOL CChildFrame::OpenSimulationBars()
{
    // Also drops the Monitor bar of an online test, so that at most one of the two control bars
    // exists.
    CloseRunBars();
    m_pInputBar = new CIoBar<CInputBarDlg>;
    m_pOutputBar = new CIoBar<COutputBarDlg>;
    m_pSimCtrlBar = new CSimCtrlBar;
    if (CreateRunBars(0) != 1) {
        CloseRunBars();
        return FALSE;
    }
    ShowControlBar(m_pInputBar, TRUE, FALSE);
    ShowControlBar(m_pOutputBar, TRUE, FALSE);
    ShowControlBar(m_pSimCtrlBar, TRUE, FALSE);
    // Makes the next clock tick repaint the new bars once.
    m_bBarsPainted = 0;
    return TRUE;
}

BOOL CChildFrame::OpenOnlineTestBars()
{
    CloseRunBars();
    m_pInputBar = new CIoBar<CInputBarDlg>;
    m_pOutputBar = new CIoBar<COutputBarDlg>;
    m_pMonitorBar = new CIoBar<CMonitorBarDlg>;
    if (CreateRunBars(1) != 1) {
        CloseRunBars();
        return FALSE;
    }
    ShowControlBar(m_pInputBar, TRUE, FALSE);
    ShowControlBar(m_pOutputBar, TRUE, FALSE);
    ShowControlBar(m_pMonitorBar, TRUE, FALSE);
    m_bBarsPainted = 0;
    return TRUE;
}

void CChildFrame::StopMonitoring()
{
    if (CMonitorBarDlg* dlg = GetMonitorBarDlg(); dlg && dlg->GetSafeHwnd())
        dlg->StopMonitoring();
}

void CChildFrame::CloseRunBars()
{
    // The bars are hidden while the objects still exist, and at once rather than delayed, so the
    // frame no longer works with them when they are deleted. Nulling the pointers afterwards makes
    // a second call harmless.
    for (CControlBar* bar : {static_cast<CControlBar*>(m_pSimCtrlBar), static_cast<CControlBar*>(m_pMonitorBar),
                             static_cast<CControlBar*>(m_pOutputBar), static_cast<CControlBar*>(m_pInputBar)})
        if (bar && bar->GetSafeHwnd())
            ShowControlBar(bar, FALSE, FALSE);
    delete m_pSimCtrlBar;
    delete m_pMonitorBar;
    delete m_pOutputBar;
    delete m_pInputBar;
    m_pSimCtrlBar = nullptr;
    m_pMonitorBar = nullptr;
    m_pOutputBar = nullptr;
    m_pInputBar = nullptr;
}

// Counts a step on every tick while the step state is 2, but repaints the bars only on the first
// tick after m_bBarsPainted was cleared.
void CChildFrame::OnTickOnUiThread()
{
    if (CSimCtrlDlg* dlg = GetSimCtrlDlg(); dlg && dlg->m_nStepState == 2)
        dlg->CountStep();
    if (m_bBarsPainted)
        return;
    m_bBarsPainted = 1;
    CWnd* first = m_pSimCtrlBar ? static_cast<CWnd*>(&m_pSimCtrlBar->m_dlg)
                                : m_pMonitorBar ? static_cast<CWnd*>(&m_pMonitorBar->m_dlg) : nullptr;
    for (CWnd* w : {first, static_cast<CWnd*>(GetOutputBarDlg()), static_cast<CWnd*>(GetInputBarDlg())})
        if (w && w->GetSafeHwnd())
            w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL CChildFrame::ReadSimBar(SimBarState* state)
{
    CSimCtrlDlg* dlg = GetSimCtrlDlg();
    if (!dlg || !dlg->GetSafeHwnd())
        return FALSE;
    // The displayed time is brought up to date before the state is read.
    dlg->ShowSimTime();
    dlg->ReadState(state);
    return TRUE;
}

BOOL CChildFrame::GetSimControlState(SimControlState* out)
{
    CSimCtrlDlg* dlg = GetSimCtrlDlg();
    if (!dlg || !dlg->GetSafeHwnd() || !out)
        return FALSE;
    out->nSuspendState = dlg->m_nSuspendState;
    out->nStepState = dlg->m_nStepState;
    return TRUE;
}

BOOL CChildFrame::IsPowerButtonDown()
{
    CSimCtrlDlg* dlg = GetSimCtrlDlg();
    return dlg && dlg->IsPowerButtonDown();
}

void CChildFrame::ResetSimValues()
{
    if (CSimCtrlDlg* dlg = GetSimCtrlDlg())
        dlg->ResetSimValues();
}

void CChildFrame::RefreshInputBar(CBlockObj* block)
{
    if (CInputBarDlg* dlg = GetInputBarDlg(); dlg && dlg->GetSafeHwnd())
        dlg->Refresh(block);
}

void CChildFrame::RefreshOutputBar(CBlockObj* block)
{
    if (COutputBarDlg* dlg = GetOutputBarDlg(); dlg && dlg->GetSafeHwnd())
        dlg->Refresh(block);
}

// Answers null unless the view has a popup block and the template is registered. Kind 0 makes the
// slider, any other kind the entry field.
CWnd* CChildFrame::CreateValuePopup(int kind)
{
    CDiagramViewBase* base = nullptr;
    CWnd* wnd = nullptr;
    BarTargets(&base, &wnd);
    // The cast is sound because BarTargets stores nothing but a CZorelView or null here.
    auto* view = static_cast<CZorelView*>(wnd);
    const UINT id = kind == 0 ? IDD_SIM_VALUE_SLIDER : IDD_SIM_VALUE_ENTRY;
    if (!view || !view->m_pPopupBlock || !CDialogTemplateRegistry::Find(id))
        return nullptr;
    // A popup whose window fails has deleted itself.
    const CPoint scroll = view->GetDeviceScrollPosition();
    if (kind == 0) {
        auto* slider = new CDialogBar_Input(view, scroll.x, scroll.y);
        return slider->Create(view) ? slider : nullptr;
    }
    auto* entry = new CAMDlg_Input(view, scroll.x, scroll.y);
    // Set before Create, so the value is there when the window is made.
    entry->m_nValue = view->m_pPopupBlock->m_nAnalogValue;
    return entry->Create(view) ? entry : nullptr;
}

void CChildFrame::OnDestroy()
{
    // The clock goes (its thread joined) before the bars and the view it posts to.
    StopSimClock();
    // Done while the frame's own window still exists, as hiding a bar lays the frame out again.
    CloseRunBars();
    CMDIChildWnd::OnDestroy();
}

// ------------------------------------------------------------------ simulated clock

BOOL CChildFrame::GetSimTime(SYSTEMTIME* st)
{
    m_SimClock.GetSimTime(st);
    return TRUE;
}

void CChildFrame::SetSimTime(const SYSTEMTIME& st)
{
    m_SimClock.SetSimTime(st);
    m_bSimTimeSet = 1;
}

BOOL CChildFrame::FormatSimDateTime(CString* out, int style, BOOL shortForm)
{
    SYSTEMTIME st;
    m_SimClock.GetSimTime(&st);
    // The formatter takes shortForm before style, the reverse of this method. Both are plain
    // integers, so the compiler would not notice a swap.
    FormatSimDateTimeText(st, out, shortForm, style);
    return TRUE;
}
