// The simulation core without windows: a view over a document, a frame with
// the simulated clock, and a window that records what the run posts.
#pragma once

#include "blocks/simclock.h"
#include "editor/diagramframe.h"
#include "editor/editor_fixture.h"
#include "simulation/simrun.h"
#include "simulation/simticker.h"

#include <atomic>

class RecordingRunWindow : public ISimRunWindow {
public:
    void PostSimMessage(Message m) override { (m == Scan ? scans : redraws).fetch_add(1); }
    void FocusView() override { ++focused; }
    void DestroyRunSheets() override { ++sheetsClosed; }
    std::atomic<int> scans{0}, redraws{0};
    int focused = 0, sheetsClosed = 0;
};

class ClockFrame : public IDiagramFrame {
public:
    CSimTicker* GetSimTicker() override { return &ticker; }
    BOOL GetSimTime(SYSTEMTIME* st) override
    {
        ticker.GetSimTime(st);
        return TRUE;
    }
    BOOL OpenSimulationBars() override
    {
        ++opened;
        return TRUE;
    }
    void CloseRunBars() override { ++closed; }
    void OnTickOnUiThread() override { ++tickWork; }
    CSimTicker ticker;
    int opened = 0, closed = 0, tickWork = 0;
};

class SimCoreTest : public EditorTest {
protected:
    void SetUp() override { ProcessSimClock().Reset(); }
    void TearDown() override { frame.ticker.Stop(); }

    ClockFrame frame;
    RecordingRunWindow window;
};
