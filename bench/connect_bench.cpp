// The target test of a connect gesture, which runs on every mouse move: the
// function block diagram's loop search over the largest program with its
// 1024 function blocks in one chain, and the ladder test over a program at
// its coil limit whose rung runs through every contact. Both hover the
// candidate that closes the longest loop, so each search walks the whole
// program. Reported as a share of a 16 ms frame.
#include "editor/viewbase.h"
#include "largest_program.h"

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

// A line from the output of source to an input of sink, as the gesture leaves it.
void Join(CZorelDoc* doc, CBlockObj* source, CBlockObj* sink, int pin)
{
    auto* line = new CConnectLineObj;
    line->m_pBlock1 = source;
    line->m_nBlock1 = source->m_nNumber;
    line->m_nPin1 = BLOCK_FIRST_OUTPUT;
    line->m_pBlock2 = sink;
    line->m_nBlock2 = sink->m_nNumber;
    line->m_nPin2 = pin;
    CRect r;
    if (doc->GetPinPoint(&r, source, BLOCK_FIRST_OUTPUT))
        line->m_ptStart = r.CenterPoint();
    if (doc->GetPinPoint(&r, sink, pin))
        line->m_ptEnd = r.CenterPoint();
    CDiagramViewBase::SetElbowRoute(line);
    doc->AddLine(line);
    source->m_nSource[BLOCK_FIRST_OUTPUT] = sink->m_nNumber;
    sink->m_nSource[pin] = source->m_nNumber;
}

template <class T>
T* Placed(CZorelDoc* doc, T* b, int x, int y)
{
    b->m_ptPos = CPoint(x, y);
    b->m_size = CSize(40, 40);
    if (!doc->AddBlock(b)) {
        delete b;
        return nullptr;
    }
    b->ResetPinKinds(doc);
    return b;
}

// Every connector range full and 1024 gates, each fed by the one before on
// its first input and by inputs on the others.
struct FbdChain {
    std::unique_ptr<CZorelDoc> doc = std::make_unique<CZorelDoc>();
    CBlockObj* first = nullptr;
    CBlockObj* last = nullptr;
    FbdChain()
    {
        doc->OnNewDocument();
        doc->m_Machine.MachineType = 0x5388;
        doc->m_rectDiagram = CRect(0, 0, 8000, 200000);
        FillConnectors(doc.get());
        CBlockObj* prev = doc->GetBlockByNumber(100);
        for (int i = 0; i < kMaxFunctionBlocks; ++i) {
            CBlockObj* gate = Placed(doc.get(), new CBlockLogic(300), 1000 + (i % 32) * 80, (i / 32) * 80);
            if (!gate)
                break;
            Join(doc.get(), prev, gate, 0);
            for (int pin = 1; pin < gate->m_nInputs; ++pin)
                Join(doc.get(), doc->GetBlockByNumber(100 + (i + pin) % 16), gate, pin);
            if (!first)
                first = gate;
            last = gate;
            prev = gate;
        }
    }
};

// The rail, 1024 make contacts in series on one rung, and a coil at every
// contact's output: the coil limit of the newest series.
struct LadderAtCoilLimit {
    std::unique_ptr<CZorelDoc> doc = std::make_unique<CZorelDoc>();
    CBlockObj* first = nullptr;
    CBlockObj* last = nullptr;
    int coils = 0;
    LadderAtCoilLimit()
    {
        doc->OnNewDocument();
        doc->m_nMode = DOC_MODE_LAD;
        doc->m_Machine.MachineType = 0x5388;
        doc->m_rectDiagram = CRect(0, 0, 8000, 200000);
        auto* rail = new CPowerBusObj(951);
        rail->m_ptPos = CPoint(20, 4);
        rail->m_size = CSize(4, 199990);
        rail->SetOwnerDocument(doc.get());
        doc->m_ladderList.AddTail(rail);
        for (int i = 0;; ++i) {
            const int y = 60 + i * 100;
            auto* contact = Placed(doc.get(), new CBlockMake(700), 100 + (i % 40) * 120, y);
            auto* coil = contact ? Placed(doc.get(), new CBlockRelayCoil(703), 160 + (i % 40) * 120, y + 50) : nullptr;
            if (!coil)
                break;
            ++coils;
            if (last) {
                Join(doc.get(), last, contact, 0);
            } else {
                auto* rung = new CConnectLineObj;
                rung->m_pBlock1 = rail;
                rung->m_nBlock1 = rail->m_nNumber;
                rung->m_nPin1 = BLOCK_FIRST_OUTPUT;
                rung->m_pBlock2 = contact;
                rung->m_nBlock2 = contact->m_nNumber;
                rung->m_nPin2 = 0;
                CRect r;
                doc->GetPinPoint(&r, contact, 0);
                rung->m_ptEnd = r.CenterPoint();
                rung->m_ptStart = CPoint(20, rung->m_ptEnd.y);
                rung->m_route.Add(rung->m_ptStart);
                rung->m_route.Add(rung->m_ptEnd);
                doc->AddLine(rung);
                first = contact;
            }
            Join(doc.get(), contact, coil, 0);
            last = contact;
        }
    }
};

// One mouse move of a connect gesture from the last block's output over the
// first block's input.
void HoverStep(benchmark::State& state, CZorelDoc* doc, CBlockObj* from, CBlockObj* over, int pin)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    BenchView view(doc);
    view.m_nEditMode = EDIT_MODE_CONNECT;
    CRect r;
    doc->GetPinPoint(&r, from, BLOCK_FIRST_OUTPUT);
    view.DragConnection(r.CenterPoint().x, r.CenterPoint().y);
    if (view.m_nConnectPoints != 1 || view.m_rubberLine.m_pBlock1 != from) {
        state.SkipWithError("the gesture did not start on the last block");
        return;
    }
    doc->GetPinPoint(&r, over, pin);
    const CPoint at = r.CenterPoint();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(view.CheckConnectTarget(at.x, at.y, at.x, at.y));
    const double perStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
    state.counters["x_16ms_frame"] = perStep / 0.016;
    state.counters["blocks"] = static_cast<double>(doc->m_blockList.GetCount());
    state.counters["lines"] = static_cast<double>(doc->m_lineList.GetCount());
    // 2: the hover found the loop, as it must.
    state.counters["state"] = view.m_nConnectState;
    view.CancelDrag();
}

void BM_FbdConnectTargetOverAChainOf1024FunctionBlocks(benchmark::State& state)
{
    static FbdChain chain;
    HoverStep(state, chain.doc.get(), chain.last, chain.first, 1);
}
BENCHMARK(BM_FbdConnectTargetOverAChainOf1024FunctionBlocks)->Unit(benchmark::kMillisecond);

void BM_LadderConnectTargetAtTheCoilLimit(benchmark::State& state)
{
    static LadderAtCoilLimit ladder;
    state.counters["coils"] = ladder.coils;
    HoverStep(state, ladder.doc.get(), ladder.last, ladder.first, 0);
}
BENCHMARK(BM_LadderConnectTargetAtTheCoilLimit)->Unit(benchmark::kMillisecond);

} // namespace
