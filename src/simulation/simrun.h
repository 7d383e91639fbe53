// One simulation of a diagram view: its start, the scan and the redraw that
// the simulated clock drives, and its stop. The view owns the object from its
// first simulation on and frees what a run started through it when it goes.
// No widgets: the view's window, the frame's bars and clock and the Modbus
// links are reached through interfaces.
#pragma once

#include "blocks/masterlink.h"
#include "editor/viewruntime.h"
#include "simulation/simticker.h"

#include <atomic>
#include <memory>
#include <vector>

class CBlockObj;
class CDiagramViewBase;
class CZorelDoc;

// What a run needs of the view's window.
class ISimRunWindow {
public:
    enum Message { Scan, Redraw };
    virtual ~ISimRunWindow() = default;
    // Any thread: posts UWM_WORKTHREAD (Scan) or UWM_SIMULATION_REDRAW
    // (Redraw) to the view's window.
    virtual void PostSimMessage(Message message) = 0;
    // ---- user-interface thread
    virtual void FocusView() {}
    // The view is in online test: end it as its command does.
    virtual void EndOnlineTest() {}
    // Destroys the modeless sheets a run opened (parameter sheets of both
    // lists, message texts, PI trend) and forgets them.
    virtual void DestroyRunSheets() {}
    // The run has started its links: opens the PI trend sheet when the
    // program holds a PI controller.
    virtual void OpenRunSheets() {}
};

// The Modbus links of a run: serial masters and slaves on the COM slots, TCP
// masters to the remote peers, the TCP server. Built for each start.
class ISimRunLinks {
public:
    virtual ~ISimRunLinks() = default;
    // Start: opens the ports, sockets and server and starts the workers the
    // document's settings ask for (the blocks are already reset).
    virtual void StartLinks(CDiagramViewBase* view, CZorelDoc* doc) = 0;
    // Scan, before the steps: puts what the workers delivered into the blocks.
    virtual void ApplyDelivered(CDiagramViewBase* view) = 0;
    // Stop and view teardown: each worker is stopped and joined before its
    // port or socket is closed.
    virtual void StopSerialWorkers() = 0;
    virtual void StopTcpWorkers() = 0;
    virtual void StopTcpServer(CZorelDoc* doc) = 0;
    virtual IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index) = 0;
};
using SimRunLinksFactory = std::unique_ptr<ISimRunLinks> (*)();
// Installed by the Modbus links at static initialisation; without one a run has no links.
void SetSimRunLinksFactory(SimRunLinksFactory factory);

class CSimulationRun : public IViewRunTime, public ISimTickSink {
public:
    CSimulationRun(CDiagramViewBase* view, ISimRunWindow* window);
    ~CSimulationRun() override;
    CSimulationRun(const CSimulationRun&) = delete;
    CSimulationRun& operator=(const CSimulationRun&) = delete;

    // ---- the Simulation command (user-interface thread)
    // Starts a simulation of the view. FALSE, nothing changed, when another
    // view simulates.
    BOOL Start();
    // Ends it and gives the view back to editing.
    void Stop();
    // The clock's scan message: for every tick since the last one, the
    // frame's tick work and a scan of its own, however late the message came.
    void ScanPendingTicks();
    // One scan: what the masters wrote and the threads delivered, every
    // block's step in run order, the values served to outside masters.
    void Scan();
    // The redraw: the live values shown again unless drawing has had its
    // share of the time since the last time, the pending message about
    // once a second, the information window kept short.
    void Redraw();
    // User-interface thread time spent drawing the view (its refresh and
    // paints), told by the window; the next refresh waits until drawing is
    // a small share of the time.
    void AddDrawCost(LONGLONG microseconds);
    IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index);

    // ---- ISimTickSink (tick thread): at most one scan and one redraw pending
    void OnSimTick() override;

    // ---- IViewRunTime (the view's teardown)
    void StopSerialWorkers() override;
    void StopTcpWorkers() override;
    void StopTcpServer(CZorelDoc* doc) override;
    void StopSyncThread() override {}
    void ClearPendingText() override;
    void RestoreThreadPriority() override;
    void OnViewClosed(CZorelView* view) override;

private:
    void ResetForStart(CZorelDoc* doc);
    void RebuildRunList(CZorelDoc* doc);

    CDiagramViewBase* m_pView;
    ISimRunWindow* m_pWindow;
    std::unique_ptr<ISimRunLinks> m_pLinks;
    std::vector<CBlockObj*> m_runList;
    // The MOV blocks of the run list, which the analog flags read during a scan.
    std::vector<CBlockObj*> m_movBlocks;
    LONGLONG m_nRedrawCount = 0;
    // Ticks scanned since the start, the tick of the last refresh, and what
    // drawing has cost since then.
    LONGLONG m_llTicksScanned = 0;
    LONGLONG m_llRefreshTick = 0;
    LONGLONG m_llDrawCostUs = 0;

    std::atomic<bool> m_bScanPending{false};
    std::atomic<bool> m_bRedrawPending{false};
    std::atomic<int> m_nPendingTicks{0};
};

// Times the user-interface thread from construction to destruction and tells
// the run, when there is one, as drawing.
class CSimDrawCostScope {
public:
    explicit CSimDrawCostScope(CSimulationRun* run);
    ~CSimDrawCostScope();
    CSimDrawCostScope(const CSimDrawCostScope&) = delete;
    CSimDrawCostScope& operator=(const CSimDrawCostScope&) = delete;

private:
    CSimulationRun* m_pRun;
    ULONGLONG m_nStartUs = 0;
};

// Registered messages of the clock to the simulating view: one scan, one redraw.
extern const UINT UWM_WORKTHREAD;
extern const UINT UWM_SIMULATION_REDRAW;

// The view that simulates, null when none: one at a time.
extern CDiagramViewBase* g_pSimulatingView;
