// One mouse-move step of editing the largest program: a rubber band over
// everything, and dragging everything. Reported as a share of a 16 ms frame.
#include "bench_gui.h"
#include "editor/viewbase.h"
#include "largest_program.h"
#include "platform/ui/qtdc.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

class BenchView : public CDiagramViewBase {
public:
    explicit BenchView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};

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
    BenchView view(&doc);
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

// Drags every block one unit there and back, each step followed by `after`
// (which also runs once before the timing, to warm what it draws).
template <class After>
void DragEverything(benchmark::State& state, BenchView& view, After after)
{
    view.SelectAll();
    view.m_nEditMode = EDIT_MODE_DRAG_BLOCKS;
    after();
    view.m_ptLastMouse = CPoint(4000, 4000);
    const CPoint points[2] = {{4001, 4001}, {4000, 4000}};
    int k = 1;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const CPoint p = points[k ^= 1];
        view.MouseMoveTo(MK_LBUTTON, p, p);
        after();
    }
    ReportFrames(state, std::chrono::steady_clock::now() - t0);
    view.m_nEditMode = EDIT_MODE_SELECT;
    view.ClearSelection(0);
}

void BM_DragStepOfEverything(benchmark::State& state)
{
    CZorelDoc& doc = EditedProgram();
    BenchView view(&doc);
    DragEverything(state, view, [] {});
}
BENCHMARK(BM_DragStepOfEverything)->Unit(benchmark::kMillisecond);

// The same drag step with the repaint it causes: a 1600 x 1000 window in the
// middle of the blocks.
void BM_DragStepWithWindowRepaint(benchmark::State& state)
{
    EnsureGuiApplication();
    CZorelDoc& doc = EditedProgram();
    BenchView view(&doc);
    CRect blocks;
    for (CObject* o : doc.m_blockList) {
        const auto* b = static_cast<CBlockObj*>(o);
        const CRect rc(b->m_ptPos, b->m_size);
        if (blocks.IsRectEmpty())
            blocks = rc;
        else
            blocks.UnionRect(blocks, rc);
    }
    const CPoint mid = blocks.CenterPoint();
    QImage image(1600, 1000, QImage::Format_RGB32);
    auto paint = [&] {
        CQtDC dc(&image);
        dc.SetViewportOrg(-(mid.x - 800), -(mid.y - 500));
        view.PaintDiagram(&dc);
    };
    DragEverything(state, view, paint);
}
BENCHMARK(BM_DragStepWithWindowRepaint)->Unit(benchmark::kMillisecond);

} // namespace
