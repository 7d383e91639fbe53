// What the diagram view reads of the child frame that holds it: the
// Simulation Control bar's states and the frame's redraw flags. The child
// frame implements it; a view without such a frame uses the defaults.
#pragma once

#include "blocks/blockiface.h"
#include "platform/afx.h"
#include "platform/timeutil.h"

class CSimTicker;

// Run states of the Simulation Control bar.
constexpr int SIM_STATE_STOPPED = 0;
constexpr int SIM_STATE_PAUSED = 1;
constexpr int SIM_STATE_RUNNING = 2;

struct SimBarState {
    int nState = SIM_STATE_RUNNING;
    BOOL bStarted = TRUE;
    int nRunMarker = 0;
    BOOL bPowerChecked = FALSE;
};

class CWnd;

class IDiagramFrame {
public:
    virtual ~IDiagramFrame() = default;
    // Shows the simulated time on the Simulation Control bar and reads its
    // states; FALSE (state untouched) when the frame has no such bar.
    virtual BOOL ReadSimBar(SimBarState* state)
    {
        (void)state;
        return FALSE;
    }
    // The time-set flag, cleared after the blocks are drawn.
    virtual void ClearSimTimeSet() {}
    // The bar-redraw flag, cleared when the view is resized in simulation.
    virtual void ClearBarsPainted() {}
    // The frame's simulated date and time.
    virtual BOOL FormatSimDateTime(CString* out, int style, BOOL shortForm)
    {
        (void)out, (void)style, (void)shortForm;
        return FALSE;
    }
    virtual BOOL GetSimTime(SYSTEMTIME* st)
    {
        (void)st;
        return FALSE;
    }
    // The frame's 50 ms clock with the simulated date and time; null: none.
    virtual CSimTicker* GetSimTicker() { return nullptr; }
    // The simulated date and time becomes st (the time-set flag is raised).
    virtual void SetSimTime(const SYSTEMTIME& st) { (void)st; }
    // Keeps a copy of the simulated date and time.
    virtual void SaveSimTime() {}

    // ---- the run-time bars of a simulation
    // Makes, docks and shows the Inputs, Outputs and Simulation Control bars;
    // FALSE when a bar cannot be made (none is left then).
    virtual BOOL OpenSimulationBars() { return TRUE; }
    // Makes, docks and shows the Inputs, Outputs and Monitor bars of an
    // online test; FALSE when a bar cannot be made (none is left then).
    virtual BOOL OpenOnlineTestBars() { return TRUE; }
    // Monitoring ends as the Monitor bar's button ends it (a frame without
    // the bar does nothing).
    virtual void StopMonitoring() {}
    // Hides and deletes the bars of a simulation or online test.
    virtual void CloseRunBars() {}
    // Once per clock tick, on the user-interface thread: the stepping count
    // and the first repaint of the bars.
    virtual void OnTickOnUiThread() {}
    // The Simulation Control bar's states as the kinds read them; FALSE without the bar.
    virtual BOOL GetSimControlState(SimControlState* out)
    {
        (void)out;
        return FALSE;
    }
    // The Power button is held down, and its power return.
    virtual BOOL IsPowerButtonDown() { return FALSE; }
    virtual void ResetSimValues() {}
    // The control of a block in the Inputs or Outputs bar follows its value.
    virtual void RefreshInputBar(CBlockObj* block) { (void)block; }
    virtual void RefreshOutputBar(CBlockObj* block) { (void)block; }
    // Makes a value popup beside the view's popup block: 0 the slider, 1 the
    // value entry. Null when the frame has none.
    virtual CWnd* CreateValuePopup(int kind)
    {
        (void)kind;
        return nullptr;
    }
};
