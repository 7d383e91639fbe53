// One mouse-move step of editing the largest program: a rubber band over
// everything, dragging everything, and dragging one block where the lines are
// with the repaint it causes, reported as a share of a 16 ms frame or against
// their goals; a page scroll of the window and the back buffer's blit.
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

// A drag step as the window takes it, at the window the editor opens on,
// dragging the block there with the most lines: the largest program (an
// input whose lines run to 256 function-block inputs) and the largest image
// program as uploaded (its window opens where the upload shows its blocks).
// The step, the repaint of what it changed into the back buffer and the blit
// to the window. Goal: 8 ms of the UI thread (goal_ratio under 1).
void BM_DragStepWithWindowRepaint(benchmark::State& state)
{
    EnsureGuiApplication();
    const int which = static_cast<int>(state.range(0));
    CZorelDoc& doc = LimitProgram(which);
    WindowView view = OpeningWindow(which);
    QImage buffer(kWindowWidth, kWindowHeight, QImage::Format_RGB32), window(buffer.size(), QImage::Format_RGB32);
    CBlockObj* block = MostWiredBlockInView(doc, view.GetVisibleDiagramRect());
    if (!block) {
        state.SkipWithError("no block in the opening view");
        return;
    }
    const CPoint grip = CRect(block->m_ptPos, block->m_size).CenterPoint();
    view.LeftPress(MK_LBUTTON, grip);
    view.m_bWhole = true;
    view.RepaintAsked(&buffer, &window);
    view.MeasureRestOfDiagram(); // as the window does after its first paint
    const CPoint points[2] = {grip + CSize(1, 1), grip};
    int k = 1;
    double share = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const CPoint p = points[k ^= 1];
        view.MouseMoveTo(MK_LBUTTON, p, p);
        share += view.RepaintAsked(&buffer, &window);
    }
    const double perStep =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(state.iterations());
    view.LeftRelease(0, grip);
    state.SetLabel(LimitProgramName(which));
    state.counters["goal_ratio"] = perStep / 0.008;
    state.counters["window_share_repainted"] = share / static_cast<double>(state.iterations());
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

// Page Down and Page Up at the window the editor opens on (an upload's
// opens where it shows the blocks): the window scrolled by its height (the
// scroll bar's page), down and back, each repainted whole and blitted, after
// the first paint measured the rest. Goal: 5 ms, a tenth of the 50 ms tick
// (goal_ratio under 1).
void BM_PageScroll(benchmark::State& state)
{
    EnsureGuiApplication();
    const int which = static_cast<int>(state.range(0));
    WindowView view = OpeningWindow(which);
    QImage buffer(kWindowWidth, kWindowHeight, QImage::Format_RGB32), window(buffer.size(), QImage::Format_RGB32);
    view.m_bWhole = true;
    view.RepaintAsked(&buffer, &window);
    view.MeasureRestOfDiagram();
    const CRect top = view.m_window;
    int k = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view.m_window = top;
        if ((k ^= 1) != 0)
            view.m_window.OffsetRect(0, kWindowHeight);
        view.m_bWhole = true;
        view.RepaintAsked(&buffer, &window);
    }
    const double perPage =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(state.iterations());
    state.SetLabel(LimitProgramName(which));
    state.counters["goal_ratio"] = perPage / 0.005;
}
BENCHMARK(BM_PageScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The blit of a window-sized back buffer to the window, as every repaint of
// the whole window ends. Goal: a fifth of the page scroll's 5 ms
// (goal_ratio under 1).
void BM_BackBufferBlit(benchmark::State& state)
{
    EnsureGuiApplication();
    QImage buffer(kWindowWidth, kWindowHeight, QImage::Format_RGB32), window(buffer.size(), QImage::Format_RGB32);
    buffer.fill(Qt::gray);
    CQtDC back(&buffer), shown(&window);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        shown.BitBlt(-1, -1, kWindowWidth + 2, kWindowHeight + 2, &back, -1, -1, SRCCOPY);
    const double perBlit =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(state.iterations());
    state.counters["goal_ratio"] = perBlit / 0.001;
}
BENCHMARK(BM_BackBufferBlit)->Unit(benchmark::kMillisecond);

} // namespace
