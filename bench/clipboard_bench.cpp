// Deleting and pasting on the largest program, each with its one undo
// snapshot: deleting the first function block (the other 1023 renumbered)
// as a share of a 16 ms frame, and pasting a clip of the whole program into
// an empty one as a multiple of loading the program from its bytes.
#include "editor/viewbase.h"
#include "largest_program.h"
#include "platform/clipboard.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Lets the editing code run on a document without a window; GetCursorClientPos returns FALSE
// because there is no cursor to locate. The view keeps a plain pointer, so the benchmark must hold
// the document alive while it edits.
class BenchView : public CDiagramViewBase {
public:
    explicit BenchView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};

const std::vector<BYTE>& ProgramBytes()
{
    // Stored once, on first use. Both benchmarks get here through LoadedProgram before they read
    // their clocks, so the storing is not measured.
    static const std::vector<BYTE> bytes = Program().StoreProgram();
    return bytes;
}

std::unique_ptr<CZorelDoc> LoadedProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    doc->LoadProgram(ProgramBytes(), u"largest");
    doc->m_rectDiagram = CRect(0, 0, 8000, 200000);
    return doc;
}

void BM_DeleteFirstFunctionBlockOfLargestProgram(benchmark::State& state)
{
    Clock::duration spent{};
    for (auto _ : state) {
        // Deleting changes the document, so each iteration starts from a freshly loaded one.
        // Loading and selecting stay outside both the framework's timer and the span added to
        // spent.
        state.PauseTiming();
        auto doc = LoadedProgram();
        BenchView view(doc.get());
        view.SelectBlock(doc->GetBlockByNumber(9000));
        state.ResumeTiming();
        const auto t0 = Clock::now();
        view.DeleteSelection();
        view.SaveUndoSnapshot();
        spent += Clock::now() - t0;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    const double perStep = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    // A step of 8 ms gives 0.5; above 1 the edit takes longer than a frame.
    state.counters["x_16ms_frame"] = perStep / 0.016;
}
BENCHMARK(BM_DeleteFirstFunctionBlockOfLargestProgram)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PasteWholeLargestProgram(benchmark::State& state)
{
    CProcessClipboard clipboard;
    AfxSetClipboard(&clipboard);
    {
        // The source document and its view end with this block, so the pastes below work from the
        // clipboard alone.
        auto source = LoadedProgram();
        BenchView view(source.get());
        view.SelectAll();
        view.CopySelection();
    }
    // Loading the same program from its bytes, for the ratio.
    Clock::duration loading{};
    constexpr int kLoads = 3;
    for (int i = 0; i < kLoads; ++i) {
        // A new document each round, prepared before t0 and destroyed after the clock is read, so
        // only LoadProgram is timed.
        CZorelDoc doc;
        doc.OnNewDocument();
        const auto t0 = Clock::now();
        doc.LoadProgram(ProgramBytes(), u"largest");
        loading += Clock::now() - t0;
    }
    Clock::duration spent{};
    size_t pasted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CZorelDoc>();
        doc->OnNewDocument();
        doc->m_rectDiagram = CRect(0, 0, 8000, 200000);
        BenchView view(doc.get());
        state.ResumeTiming();
        const auto t0 = Clock::now();
        view.PasteFromClipboard();
        spent += Clock::now() - t0;
        state.PauseTiming();
        // Has to be read before the document is released; the last iteration's count is the one
        // reported.
        pasted = static_cast<size_t>(doc->m_blockList.GetCount());
        doc.reset();
        state.ResumeTiming();
    }
    // The clipboard is a local whose address was registered above, so it is unregistered before
    // the function returns and the address goes stale.
    AfxSetClipboard(nullptr);
    const double paste = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    const double load = std::chrono::duration<double>(loading).count() / kLoads;
    // Both values are averages per operation, though over separate counts: 30 ms per paste against
    // 20 ms per load gives 1.5.
    state.counters["x_loading"] = paste / load;
    state.counters["blocks"] = static_cast<double>(pasted);
}
BENCHMARK(BM_PasteWholeLargestProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
