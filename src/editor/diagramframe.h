// What the diagram view reads of the child frame that holds it: the
// Simulation Control bar's states and the frame's redraw flags. The child
// frame implements it; a view without such a frame uses the defaults.
#pragma once

#include "platform/afx.h"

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
};
