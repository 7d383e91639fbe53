/*
 * Carries one simulation of a view from start to stop. The ticker's thread only counts ticks and
 * posts messages; the user-interface thread then scans once per counted tick and redraws as often
 * as the drawing cost permits. A scan takes in outside writes and delivered data, steps the blocks
 * in run order and publishes the results. The view's edit mode is the gate: scans and redraws do
 * nothing unless it is EDIT_MODE_SIMULATION. Start and Stop therefore change the mode at fixed
 * points relative to the ticker and the links.
 */
#include "simulation/simrun.h"

#include "blocks/blockobj.h"
#include "blocks/connectors.h"
#include "blocks/simclock.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/viewbase.h"
#include "simulation/commmessages.h"
#include "simulation/runorder.h"

#include <ctime>

CDiagramViewBase* g_pSimulatingView = nullptr;

const UINT UWM_WORKTHREAD = RegisterWindowMessage(u"UWM_WORKTHREAD-{1A8A39DE-E9E1-4ec0-B12C-44F25AC38EC4}");
const UINT UWM_SIMULATION_REDRAW =
    RegisterWindowMessage(u"UWM_SIMULATION_REDRAW-{D21D7D10-8194-468e-A703-451F384C6BF8}");

namespace {

SimRunLinksFactory g_linksFactory = nullptr;

// Every 21st redraw (about once a second) flushes the pending message.
constexpr LONGLONG kRedrawsPerFlush = 20;
// The information window is emptied when it holds more lines than this.
constexpr int kInfoWindowMaxLines = 20;
// Drawing gets at most this share of the user-interface thread: the next
// refresh waits for this many times what drawing cost since the last one,
// which leaves the scans room under a quarter of a core.
constexpr LONGLONG kDrawShareDivisor = 5;

// Processor time of the calling thread: what drawing takes from the
// user-interface thread, whatever else the machine runs.
ULONGLONG ThreadCpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000;
}

// Tells whether the user is in the middle of a drag or connection, which Start must cancel before
// it takes over the edit mode. A set m_bConnectFromInsert counts in the remaining modes as well.
bool IsGesture(const CDiagramViewBase* view)
{
    switch (view->m_nEditMode) {
    case EDIT_MODE_CONNECT:
    case EDIT_MODE_DRAG_BLOCKS:
    case EDIT_MODE_LINE_HELD:
    case EDIT_MODE_RUBBER_BAND:
    case EDIT_MODE_DRAG_COMMENTS: return true;
    default: return view->m_bConnectFromInsert != 0;
    }
}

} // namespace

void SetSimRunLinksFactory(SimRunLinksFactory factory) { g_linksFactory = factory; }

CSimulationRun::CSimulationRun(CDiagramViewBase* view, ISimRunWindow* window) : m_pView(view), m_pWindow(window) {}

// The clock that ticks this run is stopped (joined) by the frame or the
// view as they go, before the view frees the run.
CSimulationRun::~CSimulationRun()
{
    // The global is cleared only when it names this run's view, so destroying an idle run does not
    // end another view's claim.
    if (g_pSimulatingView == m_pView)
        g_pSimulatingView = nullptr;
}

// ------------------------------------------------------------------ start

BOOL CSimulationRun::Start()
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    if (!doc || (g_pSimulatingView && g_pSimulatingView != m_pView))
        return FALSE;
    CEditorShell& shell = GetEditorShell();

    // An online test or a gesture has to end while the edit mode still names it, because the mode
    // is overwritten further down.
    if (m_pView->m_nEditMode == EDIT_MODE_ONLINE_TEST)
        m_pWindow->EndOnlineTest();
    else if (IsGesture(m_pView))
        m_pView->CancelDrag();

    g_pSimulatingView = m_pView;
    ClearCommMessage();
    shell.InfoWindowClear();
    shell.InfoWindowAppend(u"Simulation Start...\n");
    m_nRedrawCount = 0;

    RaiseCurrentThreadPriority();

    doc->m_bEditLock = 1;
    m_pView->ClearSelection(0);
    if (CBlockObj* rail = doc->GetPowerRail())
        rail->Q() = 1;

    RebuildRunList(doc);

    // The clock is zeroed and held before the blocks are reset, so a block that reads it in its
    // reset finds the new run's time, not the last one's.
    CSimClock& clock = ProcessSimClock();
    clock.Reset();
    clock.SetRunning(FALSE);
    m_pLinks = g_linksFactory ? g_linksFactory() : nullptr;

    ResetForStart(doc);

    // The links start only after ResetForStart, so workers do not deliver into blocks that are
    // about to be reset.
    if (m_pLinks)
        m_pLinks->StartLinks(m_pView, doc);
    m_pWindow->OpenRunSheets();

    // Cleared before the ticker starts, since from then on its thread may write the flags and the
    // tick count.
    m_bScanPending = false;
    m_bRedrawPending = false;
    m_nPendingTicks = 0;
    m_llTicksScanned = 0;
    m_llRefreshTick = 0;
    m_llDrawCostUs = 0;
    IDiagramFrame* frame = m_pView->GetDiagramFrame();
    if (frame)
        frame->OpenSimulationBars();
    CSimTicker* ticker = frame ? frame->GetSimTicker() : nullptr;
    if (ticker)
        ticker->Start(this);

    // The ticker's thread is up but its ticks have no effect until SetAdvancing. The mode goes
    // first because ScanPendingTicks drops ticks it collects while the view is not simulating.
    m_pView->m_nEditMode = EDIT_MODE_SIMULATION;
    if (ticker)
        ticker->SetAdvancing(TRUE);
    m_pView->InvalidateDiagram();
    return TRUE;
}

void CSimulationRun::ResetForStart(CZorelDoc* doc)
{
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        b->m_strValueText.Empty();
        b->m_nFirstWiredInput = b->FindFirstWiredInput();
        // An analog input's settings and its per-connector record agree before it starts.
        if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)))
            m_pView->SyncInputSimSettings(b);
        b->ResetAtSimStart(m_pView);
    }
}

// Both lists hold plain pointers to the document's blocks, so they are valid only while those
// blocks exist. The MOV list is a subset of the run list and keeps its order.
void CSimulationRun::RebuildRunList(CZorelDoc* doc)
{
    SortBlocksForRun(doc->m_blockList, &m_runList);
    m_movBlocks.clear();
    for (CBlockObj* b : m_runList)
        if (IsMovBlock(b))
            m_movBlocks.push_back(b);
}

// ------------------------------------------------------------------ stop

void CSimulationRun::Stop()
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    CEditorShell& shell = GetEditorShell();

    m_pWindow->FocusView();
    // Leaving simulation mode first turns any later scan or redraw into a no-op while the rest is
    // taken down.
    m_pView->m_nEditMode = EDIT_MODE_SELECT;
    if (doc)
        doc->m_bEditLock = 0;
    if (g_pSimulatingView == m_pView)
        g_pSimulatingView = nullptr;

    if (IDiagramFrame* frame = m_pView->GetDiagramFrame()) {
        // Stop joins the tick thread, so the flags and the count below can be cleared without a
        // new tick setting them again.
        if (CSimTicker* ticker = frame->GetSimTicker())
            ticker->Stop();
        frame->CloseRunBars();
    }
    // Messages the clock posted before it stopped find the view editing and do nothing.
    m_bScanPending = false;
    m_bRedrawPending = false;
    m_nPendingTicks = 0;

    // Workers and server end before the operand tables are cleared, because they answer from those
    // tables, and before the links that own them are destroyed.
    StopSerialWorkers();
    StopTcpWorkers();
    StopTcpServer(doc);
    if (CZorelDoc* served = shell.GetServedTablesDocument()) {
        if (served->GetSimTables().IsBuilt())
            served->ClearSimTables();
        shell.SetServedTablesDocument(nullptr);
    }
    m_pLinks.reset();

    shell.CloseDevicePort();
    RestoreCurrentThreadPriority();

    if (doc)
        if (CBlockObj* rail = doc->GetPowerRail())
            rail->Q() = 0;
    m_pView->CloseSimulationPopups();
    m_pWindow->DestroyRunSheets();

    if (doc)
        for (CObject* o : doc->m_blockList)
            static_cast<CBlockObj*>(o)->ResetAtSimStop(m_pView);
    // Editing may delete blocks from here on, so no pointers to them are kept.
    m_runList.clear();
    m_movBlocks.clear();

    shell.InfoWindowAppend(u"Simulation End.\n");
    m_pView->InvalidateDiagram();
}

// ------------------------------------------------------------------ scan and redraw

void CSimulationRun::OnSimTick()
{
    // Runs on the tick thread. The tick is counted before the flag is tested, so a message already
    // waiting covers it too. Three ticks during a slow paint post one scan message, which then
    // makes three scans.
    m_nPendingTicks.fetch_add(1, std::memory_order_acq_rel);
    if (!m_bScanPending.exchange(true, std::memory_order_acq_rel))
        m_pWindow->PostSimMessage(ISimRunWindow::Scan);
    if (!m_bRedrawPending.exchange(true, std::memory_order_acq_rel))
        m_pWindow->PostSimMessage(ISimRunWindow::Redraw);
}

void CSimulationRun::ScanPendingTicks()
{
    // The flag is cleared before the count is taken. A tick in between costs at most one extra
    // message that finds zero ticks; the other way round, it could be counted with no message
    // posted for it.
    m_bScanPending.store(false, std::memory_order_release);
    const int ticks = m_nPendingTicks.exchange(0, std::memory_order_acq_rel);
    // Ticks that came while the thread was busy (a slow paint) still get a
    // scan each, so that the program sees every cycle of the clock.
    for (int i = 0; i < ticks && m_pView->m_nEditMode == EDIT_MODE_SIMULATION; ++i) {
        if (IDiagramFrame* frame = m_pView->GetDiagramFrame())
            frame->OnTickOnUiThread();
        Scan();
        ++m_llTicksScanned;
    }
}

void CSimulationRun::Scan()
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    if (!doc || m_pView->m_nEditMode != EDIT_MODE_SIMULATION)
        return;
    CSimOperandTables& tables = doc->GetSimTables();
    // Read once, so that applying writes and publishing values go together within a scan.
    const bool served = tables.IsBuilt() != FALSE;
    if (served)
        tables.ApplyWrites();
    if (m_pLinks)
        m_pLinks->ApplyDelivered(m_pView);
    // Blocks come and go only while editing; an Undo under a run would
    // replace them all.
    if (m_runList.size() != static_cast<size_t>(doc->m_blockList.GetCount()))
        RebuildRunList(doc);
    {
        // Publishes the MOV list for just the block steps; the destructor withdraws the pointer
        // even when a step leaves by an exception.
        struct MovScope {
            explicit MovScope(const std::vector<CBlockObj*>* movs) { g_pScanMovBlocks = movs; }
            ~MovScope() { g_pScanMovBlocks = nullptr; }
        } movScope(&m_movBlocks);
        for (CBlockObj* b : m_runList)
            b->Simulate(m_pView);
    }
    // Published after the last block has stepped, so masters are given the results of a finished
    // scan.
    if (served)
        tables.PublishValues();
}

void CSimulationRun::Redraw()
{
    m_bRedrawPending.store(false, std::memory_order_release);
    if (m_pView->m_nEditMode != EDIT_MODE_SIMULATION)
        return;
    // Time is measured in scanned ticks, not by the wall clock. If drawing has cost 30000
    // microseconds since the last refresh, the next one waits until 150000 have been scanned; with
    // no cost recorded it comes at once.
    const LONGLONG sinceUs = (m_llTicksScanned - m_llRefreshTick) * CSimTicker::kTickMs * 1000;
    if (sinceUs >= kDrawShareDivisor * m_llDrawCostUs) {
        m_llRefreshTick = m_llTicksScanned;
        // Zeroed before the refresh, so that the cost of this refresh counts towards the next
        // wait.
        m_llDrawCostUs = 0;
        m_pView->RefreshLiveValues();
    }
    CEditorShell& shell = GetEditorShell();
    if (m_nRedrawCount++ >= kRedrawsPerFlush) {
        m_nRedrawCount = 0;
        SYSTEMTIME now;
        GetLocalTime(&now);
        const CString text = TakeCommMessageForLog(now);
        if (!text.IsEmpty())
            shell.InfoWindowAppend(text);
    }
    // Checked after the append, so the text just added can be cleared along with the old lines.
    if (shell.InfoWindowLineCount() > kInfoWindowMaxLines)
        shell.InfoWindowClear();
}

void CSimulationRun::AddDrawCost(LONGLONG microseconds)
{
    if (m_pView->m_nEditMode == EDIT_MODE_SIMULATION && microseconds > 0)
        m_llDrawCostUs += microseconds;
}

CSimDrawCostScope::CSimDrawCostScope(CSimulationRun* run) : m_pRun(run)
{
    // The time is the calling thread's own processor time, so the scope must begin and end on the
    // same thread. Time spent blocked is not counted.
    if (m_pRun)
        m_nStartUs = ThreadCpuMicroseconds();
}

CSimDrawCostScope::~CSimDrawCostScope()
{
    if (m_pRun)
        m_pRun->AddDrawCost(static_cast<LONGLONG>(ThreadCpuMicroseconds() - m_nStartUs));
}

IModbusMasterLink* CSimulationRun::GetMasterLink(MasterLinkKind kind, int index)
{
    return m_pLinks ? m_pLinks->GetMasterLink(kind, index) : nullptr;
}

// ------------------------------------------------------------------ teardown

void CSimulationRun::StopSerialWorkers()
{
    if (m_pLinks)
        m_pLinks->StopSerialWorkers();
}

void CSimulationRun::StopTcpWorkers()
{
    if (m_pLinks)
        m_pLinks->StopTcpWorkers();
}

void CSimulationRun::StopTcpServer(CZorelDoc* doc)
{
    if (m_pLinks)
        m_pLinks->StopTcpServer(doc);
}

void CSimulationRun::ClearPendingText() { ClearCommMessage(); }

void CSimulationRun::RestoreThreadPriority() { RestoreCurrentThreadPriority(); }

// Only lets go of the links and block pointers. Unlike Stop, it neither stops the ticker nor
// resets the blocks.
void CSimulationRun::OnViewClosed(CZorelView*)
{
    if (g_pSimulatingView == m_pView)
        g_pSimulatingView = nullptr;
    m_pLinks.reset();
    m_runList.clear();
    m_movBlocks.clear();
}
