// The diagram view's side of a simulation: the Simulation command, the
// clock's two messages and what a run asks of the window.
#include "editor/zorelview.h"

#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "resources/app_ids.h"
#include "simulation/onlinetest.h"

void CZorelView::OnSimulation()
{
    // The run object is made on first use and kept afterwards. The command is a toggle: in
    // simulation mode it stops the run, otherwise it starts one, and a refused start is reported
    // to the user.
    CSimulationRun* run = SimRun();
    if (!run) {
        m_pRunTime = std::make_unique<CSimulationRun>(this, this);
        run = SimRun();
    }
    if (m_nEditMode == EDIT_MODE_SIMULATION) {
        run->Stop();
        return;
    }
    if (!run->Start())
        AfxMessageBox(IDS_TWO_SIMULATIONS, MB_ICONINFORMATION);
}

void CZorelView::OnUpdateSimulation(CCmdUI* pCmdUI)
{
    const CZorelDoc* doc = GetDocument();
    // A simulation in another view disables the command here, while the view that is simulating
    // keeps it enabled so that it can stop.
    const bool other = g_pSimulatingView && g_pSimulatingView != static_cast<CDiagramViewBase*>(this);
    pCmdUI->Enable(doc && (!doc->m_blockList.IsEmpty() || !doc->m_commentList.IsEmpty()) && !other);
    pCmdUI->SetCheck(m_nEditMode == EDIT_MODE_SIMULATION);
}

// ------------------------------------------------------------------ online test

void CZorelView::OnOnlineTest()
{
    // The command is a toggle, so a second call leaves the test and does nothing else.
    if (m_nEditMode == EDIT_MODE_ONLINE_TEST) {
        EndOnlineTestMode();
        return;
    }
    // Whatever the view was doing is ended first. OnSimulation stops the run here because the mode
    // is still simulation at this point.
    if (m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert)
        CancelDrag();
    else if (m_nEditMode == EDIT_MODE_SIMULATION)
        OnSimulation();
    else
        ClearSelection(0);
    // Select mode is set before the module is checked, so a missing session or a failed check
    // leaves the view in an ordinary editing state.
    m_nEditMode = EDIT_MODE_SELECT;
    CDeviceSession* session = GetEditorShell().GetDeviceSession();
    if (!session || !CheckModuleForOnlineTest(*session)) {
        InvalidateDiagram();
        return;
    }
    m_nEditMode = EDIT_MODE_ONLINE_TEST;
    g_pOnlineTestView = this;
    session->Host().MessageBox(
        u"The circuit programs on the device and in the PC software must be identical.\nTo perform an online test, "
        u"you must transfer the circuit program:PC->Device / Device->PC, and must be master mode(address=0)",
        MB_ICONINFORMATION);
    if (IDiagramFrame* frame = GetDiagramFrame())
        frame->OpenOnlineTestBars();
    InvalidateDiagram();
}

void CZorelView::OnUpdateOnlineTest(CCmdUI* pCmdUI)
{
    const bool other = g_pOnlineTestView && g_pOnlineTestView != static_cast<CDiagramViewBase*>(this);
    pCmdUI->Enable(!other);
    pCmdUI->SetCheck(m_nEditMode == EDIT_MODE_ONLINE_TEST);
}

void CZorelView::EndOnlineTestMode()
{
    // Outside the online test this returns at once, so a caller need not test the mode first.
    if (m_nEditMode != EDIT_MODE_ONLINE_TEST)
        return;
    m_nEditMode = EDIT_MODE_SELECT;
    // The global is cleared only if it names this view; another view's test must not lose its
    // owner.
    if (g_pOnlineTestView == this)
        g_pOnlineTestView = nullptr;
    if (IDiagramFrame* frame = GetDiagramFrame()) {
        // Monitoring is stopped before the bars are closed, and only if the document says it is
        // running.
        if (CZorelDoc* doc = GetDocument(); doc && doc->m_bMonitoring)
            frame->StopMonitoring();
        frame->CloseRunBars();
    }
    CloseParamSheets();
    InvalidateDiagram();
}

LRESULT CZorelView::OnWorkThreadMsg(WPARAM, LPARAM)
{
    if (CSimulationRun* run = SimRun())
        run->ScanPendingTicks();
    return 0;
}

LRESULT CZorelView::OnSimulationRedraw(WPARAM, LPARAM)
{
    if (CSimulationRun* run = SimRun()) {
        // The scope object is declared before Redraw so that it lives through the whole call and
        // ends with the inner block.
        const CSimDrawCostScope cost(run);
        run->Redraw();
    }
    return 0;
}

IModbusMasterLink* CZorelView::GetMasterLink(MasterLinkKind kind, int index)
{
    CSimulationRun* run = SimRun();
    return run ? run->GetMasterLink(kind, index) : nullptr;
}

void CZorelView::EndSimulation()
{
    // OnSimulation would start a run in any other mode, so this test is what makes the method only
    // ever stop one.
    if (m_nEditMode == EDIT_MODE_SIMULATION)
        OnSimulation();
}

// ------------------------------------------------------------------ ISimRunWindow

void CZorelView::PostSimMessage(Message message)
{
    // Called on the clock's thread: only the handle is read, and posting is
    // safe from any thread (a gone window drops the message).
    ::PostMessage(m_hWnd, message == Scan ? UWM_WORKTHREAD : UWM_SIMULATION_REDRAW, 0, 0);
}

void CZorelView::FocusView()
{
    if (GetSafeHwnd())
        SetFocus();
}

void CZorelView::EndOnlineTest()
{
    // SendMessage returns only after the command has been handled, unlike the posting in
    // PostSimMessage. The handle test skips a view whose window is already gone.
    if (GetSafeHwnd())
        SendMessage(WM_COMMAND, ID_TOOLS_ONLINE_TEST);
}

void CZorelView::DestroyRunSheets() { CloseParamSheets(); }
