// One full repaint of the largest program while it simulates: every connector
// range full and 1024 function blocks over the registered kinds, each with its
// live outline and value box, drawn at 100 % zoom into an offscreen image the
// size of the whole diagram; the repaint of the window the editor opens each
// limit program on; a tick that repaints what changed. All are reported as a
// share of the 50 ms clock tick, since every tick redraws (the scans are in
// scan_bench.cpp).
#include "bench_gui.h"
#include "editor/viewbase.h"
#include "opening_view.h"
#include "platform/ui/qtdc.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// The function-block type codes of the palette.
std::vector<int> FunctionBlockTypes()
{
    std::vector<int> types;
    auto range = [&](int lo, int hi) {
        for (int t = lo; t <= hi; ++t)
            types.push_back(t);
    };
    range(300, 307);
    range(400, 413);
    range(800, 810);
    range(812, 856);
    range(860, 879);
    range(887, 890);
    return types;
}

// Every connector range full and 1024 function blocks, the kinds taken in
// turn (a kind at its own limit is skipped), packed into a grid so that the
// whole diagram is one picture; the function blocks read the inputs.
CZorelDoc& KindsProgram()
{
    static std::unique_ptr<CZorelDoc> doc = [] {
        static CQuietSink sink;
        AfxSetMessageSink(&sink);
        auto d = std::make_unique<CZorelDoc>();
        d->OnNewDocument();
        FillConnectors(d.get());
        const std::vector<int> types = FunctionBlockTypes();
        int added = 0;
        for (size_t k = 0; added < kMaxFunctionBlocks && k < types.size() * 64; ++k) {
            CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(types[k % types.size()]));
            if (!b)
                continue;
            if (!d->AddBlock(b)) {
                delete b;
                continue;
            }
            for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
                if (b->m_nSource[pin] == SRC_UNWIRED && b->GetPinKind(pin) == PIN_DIGITAL)
                    b->m_nSource[pin] = 100 + (added + pin) % 16;
            ++added;
        }
        // A grid of 64-pixel cells, row after row.
        const int perRow = 64;
        int cell = 0;
        for (CObject* o : d->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            b->m_ptPos = CPoint(20 + (cell % perRow) * 64, 20 + (cell / perRow) * 64);
            ++cell;
        }
        d->m_rectDiagram = CRect(0, 0, 40 + perRow * 64, 40 + (cell / perRow + 1) * 64);
        return d;
    }();
    return *doc;
}

// Live values: inputs alternate, analog inputs carry a value, a few scans run.
void SetLiveValues(CZorelDoc& doc, CDiagramViewBase& view)
{
    int k = 0;
    for (CObject* o : doc.m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)))
            b->Q() = (k++ & 1);
        if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)))
            b->m_nSimValue = b->m_nAnalogValue = 123;
    }
    for (int scan = 0; scan < 3; ++scan)
        for (CObject* o : doc.m_blockList)
            static_cast<CBlockObj*>(o)->Simulate(&view);
}

// The full-diagram render, as the printed and captured picture is made.
void BM_SimulationRepaintOfLargestProgram(benchmark::State& state)
{
    EnsureGuiApplication();
    CZorelDoc& doc = KindsProgram();
    SimulatingView view(&doc);
    SetLiveValues(doc, view);

    QImage image(doc.m_rectDiagram.Width(), doc.m_rectDiagram.Height(), QImage::Format_RGB32);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CQtDC dc(&image);
        view.PaintDiagram(&dc);
    }
    const double perPaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                            static_cast<double>(state.iterations());
    state.counters["x_50ms_tick"] = perPaint / 0.050;
    state.counters["blocks"] = static_cast<double>(doc.m_blockList.GetCount());
    state.counters["function_blocks"] = static_cast<double>(doc.CountFunctionBlocks());
}
BENCHMARK(BM_SimulationRepaintOfLargestProgram)->Unit(benchmark::kMillisecond);

double SecondsPer(std::chrono::steady_clock::time_point t0, benchmark::State& state)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
           static_cast<double>(state.iterations());
}

// A window scrolled into the middle of the diagram.
CPoint MiddleOf(const CZorelDoc& doc)
{
    const CPoint mid = doc.m_rectDiagram.CenterPoint();
    return CPoint(mid.x - kWindowWidth / 2, mid.y - kWindowHeight / 2);
}

// The repaint of the window the editor opens on, with live values, after the
// first paint measured the diagram: the largest program with its lines
// crossing the window, and the largest image program as uploaded, with its
// lines, where the upload's window shows the blocks. Goal: a tenth of the
// tick (goal_ratio under 1).
void BM_SimulationWindowRepaintOfLargestProgram(benchmark::State& state)
{
    EnsureGuiApplication();
    const int which = static_cast<int>(state.range(0));
    CZorelDoc& doc = LimitProgram(which);
    WindowView view = OpeningWindow(which);
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    SetLiveValues(doc, view);
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    const auto first = std::chrono::steady_clock::now();
    view.PaintWindow(&image, {});
    const double firstPaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    view.MeasureRestOfDiagram(); // as the window does after its first paint
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        view.PaintWindow(&image, {});
    const double perPaint = SecondsPer(t0, state);
    state.SetLabel(LimitProgramName(which));
    state.counters["x_50ms_tick"] = perPaint / 0.050;
    state.counters["goal_ratio"] = perPaint / (0.1 * 0.050);
    state.counters["first_paint_x_50ms_tick"] = firstPaint / 0.050;
    state.counters["blocks"] = static_cast<double>(doc.m_blockList.GetCount());
    state.counters["lines"] = static_cast<double>(doc.m_lineList.GetCount());
}
BENCHMARK(BM_SimulationWindowRepaintOfLargestProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A tick at the window the editor opens each limit program on (an upload's
// opens where it shows the blocks): a scan in which one input changes (not
// timed), then what the tick does on the UI thread: the blocks whose values
// changed measured, what they and the lines changed repainted into the back
// buffer and blitted. Goal: a tenth of the 50 ms tick (goal_ratio under 1).
void BM_SimulationTickAtTheOpeningView(benchmark::State& state)
{
    EnsureGuiApplication();
    const int which = static_cast<int>(state.range(0));
    CZorelDoc& doc = LimitProgram(which);
    WindowView view = OpeningWindow(which);
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    SetLiveValues(doc, view);
    QImage buffer(kWindowWidth, kWindowHeight, QImage::Format_RGB32), window(buffer.size(), QImage::Format_RGB32);
    view.m_bWhole = true;
    view.RepaintAsked(&buffer, &window);
    view.MeasureRestOfDiagram();
    std::vector<CBlockObj*> inputs;
    for (CObject* o : doc.m_blockList)
        if (static_cast<CBlockObj*>(o)->IsKindOf(RUNTIME_CLASS(CBlockIn)))
            inputs.push_back(static_cast<CBlockObj*>(o));
    size_t k = 0;
    double busy = 0, share = 0;
    for (auto _ : state) {
        CBlockObj* in = inputs[k++ % inputs.size()];
        in->Q() = 1 - in->Q();
        for (CObject* o : doc.m_blockList)
            static_cast<CBlockObj*>(o)->Simulate(&view);
        const auto t0 = std::chrono::steady_clock::now();
        view.RefreshLiveValues();
        share += view.RepaintAsked(&buffer, &window);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        busy += seconds;
        state.SetIterationTime(seconds);
    }
    const double perTick = busy / static_cast<double>(state.iterations());
    state.SetLabel(LimitProgramName(which));
    state.counters["goal_ratio"] = perTick / (0.1 * 0.050);
    state.counters["window_share_repainted"] = share / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulationTickAtTheOpeningView)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A tick in which 1 % of the blocks change their output: the tick finds the
// changed pictures in the window and repaints their rectangles.
void BM_SimulationTickOfOnePercentChanged(benchmark::State& state)
{
    EnsureGuiApplication();
    CZorelDoc& doc = KindsProgram();
    WindowView view(&doc, MiddleOf(doc));
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    SetLiveValues(doc, view);
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    view.PaintWindow(&image, {});
    view.MeasureRestOfDiagram(); // as the window does after its first paint
    std::vector<CBlockObj*> changing;
    int k = 0;
    for (CObject* o : doc.m_blockList)
        if (k++ % 100 == 0)
            changing.push_back(static_cast<CBlockObj*>(o));
    size_t rects = 0;
    int whole = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (CBlockObj* b : changing)
            b->Q() = b->Q() == 1 ? 0 : 1;
        view.m_dirty.clear();
        view.m_bWhole = false;
        view.RefreshLiveValues();
        rects += view.m_dirty.size();
        if (view.m_bWhole) {
            ++whole;
            view.PaintWindow(&image, {});
        } else if (!view.m_dirty.empty())
            view.PaintWindow(&image, view.m_dirty);
    }
    state.counters["x_50ms_tick"] = SecondsPer(t0, state) / 0.050;
    state.counters["changed_blocks"] = static_cast<double>(changing.size());
    state.counters["rects_per_tick"] = static_cast<double>(rects) / static_cast<double>(state.iterations());
    state.counters["whole_window_ticks"] = whole;
}
BENCHMARK(BM_SimulationTickOfOnePercentChanged)->Unit(benchmark::kMillisecond);

} // namespace
