// One mouse-move step of editing the largest program: a rubber band over
// everything, dragging everything, and dragging one block where the lines are
// with the repaint of the window. Reported as a share of a 16 ms frame.
#include "bench_gui.h"
#include "editor/viewbase.h"
#include "opening_view.h"
#include "platform/ui/qtdc.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The program with its lines on their blocks and an area that holds all of it.
CZorelDoc& EditedProgram()
{
    CZorelDoc& doc = Program();
    static const bool prepared = [&doc] {
        for (CObject* o : doc.m_lineList)
            static_cast<CConnectLineObj*>(o)->ResolveBlocks(&doc);
        doc.m_rectDiagram = CRect(0, 0, 8000, 200000);
        return true;
    }();
    (void)prepared;
    return doc;
}

void ReportFrames(benchmark::State& state, std::chrono::steady_clock::duration loop)
{
    const double perStep = std::chrono::duration<double>(loop).count() / static_cast<double>(state.iterations());
    state.counters["x_16ms_frame"] = perStep / 0.016;
    state.counters["blocks"] = static_cast<double>(EditedProgram().m_blockList.GetCount());
}

void BM_RubberBandStepOverLargestProgram(benchmark::State& state)
{
    CZorelDoc& doc = EditedProgram();
    WindowlessView view(&doc);
    view.m_nEditMode = EDIT_MODE_RUBBER_BAND;
    view.m_rectRubberBand = CRect(0, 0, 0, 0);
    const CPoint corners[2] = {{7990, 199990}, {7980, 199980}};
    int k = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const CPoint p = corners[k ^= 1];
        view.MouseMoveTo(MK_LBUTTON, p, p);
    }
    ReportFrames(state, std::chrono::steady_clock::now() - t0);
    state.counters["selected"] = static_cast<double>(view.m_selBlocks.GetCount());
    view.ClearSelection(0);
}
BENCHMARK(BM_RubberBandStepOverLargestProgram)->Unit(benchmark::kMillisecond);

// Drags every block one unit there and back.
void BM_DragStepOfEverything(benchmark::State& state)
{
    CZorelDoc& doc = EditedProgram();
    WindowlessView view(&doc);
    view.SelectAll();
    view.m_nEditMode = EDIT_MODE_DRAG_BLOCKS;
    view.m_ptLastMouse = CPoint(4000, 4000);
    const CPoint points[2] = {{4001, 4001}, {4000, 4000}};
    int k = 1;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const CPoint p = points[k ^= 1];
        view.MouseMoveTo(MK_LBUTTON, p, p);
    }
    ReportFrames(state, std::chrono::steady_clock::now() - t0);
    view.m_nEditMode = EDIT_MODE_SELECT;
    view.ClearSelection(0);
}
BENCHMARK(BM_DragStepOfEverything)->Unit(benchmark::kMillisecond);

// A drag step with the repaint of the whole window it causes, at the window
// the editor opens on, dragging the block there with the most lines: the
// largest program (an input whose lines run to 256 function-block inputs)
// and the largest image program as uploaded. Goal: one 16.7 ms frame
// (goal_ratio under 1).
void BM_DragStepWithWindowRepaint(benchmark::State& state)
{
    EnsureGuiApplication();
    CZorelDoc& doc = LimitProgram(static_cast<int>(state.range(0)));
    WindowView view(&doc);
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    CBlockObj* block = MostWiredBlockInView(doc, view.GetVisibleDiagramRect());
    if (!block) {
        state.SkipWithError("no block in the opening view");
        return;
    }
    const CPoint grip = CRect(block->m_ptPos, block->m_size).CenterPoint();
    view.LeftPress(MK_LBUTTON, grip);
    view.PaintWindow(&image, {});
    const CPoint points[2] = {grip + CSize(1, 1), grip};
    int k = 1;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const CPoint p = points[k ^= 1];
        view.MouseMoveTo(MK_LBUTTON, p, p);
        view.PaintWindow(&image, {});
    }
    const double perStep =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(state.iterations());
    view.LeftRelease(0, grip);
    state.SetLabel(LimitProgramName(static_cast<int>(state.range(0))));
    state.counters["x_16ms_frame"] = perStep / 0.016;
    state.counters["goal_ratio"] = perStep / (1.0 / 60);
    state.counters["dragged_block"] = block->m_nNumber;
    int attached = 0;
    for (CObject* o : doc.m_lineList) {
        const auto* line = static_cast<CConnectLineObj*>(o);
        attached += line->m_pBlock1 == block || line->m_pBlock2 == block;
    }
    state.counters["lines_at_block"] = attached;
    state.counters["lines"] = static_cast<double>(doc.m_lineList.GetCount());
}
BENCHMARK(BM_DragStepWithWindowRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
