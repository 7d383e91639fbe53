// The child frame of a diagram window: holds one diagram view in the main
// window's MDI area, always shown maximised, and the run-time bars of a
// simulation (Inputs, Outputs, Simulation Control) docked along its bottom,
// and the simulated clock with its simulated date and time.
#pragma once

#include "app/diagramhooks.h"
#include "editor/diagramframe.h"
#include "platform/ui/frame.h"
#include "simulation/simticker.h"

class CSimCtrlBar;
class CSimCtrlDlg;
class CInputBarDlg;
class COutputBarDlg;
class CMonitorBarDlg;
template <class Dlg>
class CIoBar;

class CChildFrame : public CMDIChildWnd, public IDiagramFrame, public IDiagramFrameBars {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;

    // ---- IDiagramFrame
    void ClearSimTimeSet() override { m_bSimTimeSet = 0; }
    void ClearBarsPainted() override { m_bBarsPainted = 0; }

    // ---- IDiagramFrameBars
    CControlBar* GetRunTimeBar(Bar bar) override;
    void SetBarsPainted(BOOL painted) override { m_bBarsPainted = painted ? 1 : 0; }

    // Raised when the simulated time is set; the diagram drawing clears it.
    int m_bSimTimeSet = 0;
    // 0 until the first clock tick has repainted the run-time bars.
    int m_bBarsPainted = 0;

    // ---- simulated clock
    // Stops the clock and waits for its thread.
    void StopSimClock() { m_SimClock.Stop(); }
    CSimTicker* GetSimTicker() override { return &m_SimClock; }
    BOOL GetSimTime(SYSTEMTIME* st) override;
    void SetSimTime(const SYSTEMTIME& st) override;
    void SaveSimTime() override { m_SimClock.SaveSimTime(); }
    BOOL FormatSimDateTime(CString* out, int style, BOOL shortForm) override;
    CSimTicker m_SimClock;

    // ---- run-time bars
    BOOL OpenSimulationBars() override;
    BOOL OpenOnlineTestBars() override;
    void StopMonitoring() override;
    void CloseRunBars() override;
    void OnTickOnUiThread() override;
    BOOL ReadSimBar(SimBarState* state) override;
    BOOL GetSimControlState(SimControlState* out) override;
    BOOL IsPowerButtonDown() override;
    void ResetSimValues() override;
    void RefreshInputBar(CBlockObj* block) override;
    void RefreshOutputBar(CBlockObj* block) override;
    CWnd* CreateValuePopup(int kind) override;
    // Creates and docks the bars whose holders are stored: kind 0 simulation,
    // 1 online test. 1, or -1 when a bar's window cannot be made.
    int CreateRunBars(int kind);
    // Docks the bar directly after its neighbour in the neighbour's row.
    void DockBarBeside(CControlBar* bar, CControlBar* neighbour);
    CSimCtrlDlg* GetSimCtrlDlg() const;
    CInputBarDlg* GetInputBarDlg() const;
    COutputBarDlg* GetOutputBarDlg() const;
    CMonitorBarDlg* GetMonitorBarDlg() const;

    CSimCtrlBar* m_pSimCtrlBar = nullptr;
    CIoBar<COutputBarDlg>* m_pOutputBar = nullptr;
    CIoBar<CInputBarDlg>* m_pInputBar = nullptr;
    // The Monitor bar of an online test.
    CIoBar<CMonitorBarDlg>* m_pMonitorBar = nullptr;

protected:
    void OnDestroy() override;

private:
    // The diagram view's parts the bars work with.
    BOOL BarTargets(class CDiagramViewBase** view, CWnd** viewWnd);

    DECLARE_MESSAGE_MAP()
};
