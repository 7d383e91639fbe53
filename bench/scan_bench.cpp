// One scan of the two largest programs, as the simulation runs it on every
// 50 ms tick with the Modbus tables it serves (a program's Device ID is 1 by
// default), reported as a share of the tick and of the 1 ms goal; and how the
// scan grows with the program: the image program, as an upload lays it out
// with its lines, at 1x, 4x and 16x its sixteenth.
#include "bench_gui.h"
#include "blocks/simclock.h"
#include "image/uploadconvert.h"
#include "largest_image_program.h"
#include "simulation/simrun.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct NoWindow : ISimRunWindow {
    void PostSimMessage(Message) override {}
};

// A simulation of the document on a view without a window, its inputs set
// alternately, serving its operand tables as the simulated module does.
class ScanRun {
public:
    explicit ScanRun(CZorelDoc* doc) : m_pDoc(doc), m_view(doc), m_run(&m_view, &m_window)
    {
        m_view.m_nEditMode = EDIT_MODE_SELECT;
        m_bStarted = m_run.Start() != FALSE;
        if (m_bStarted)
            doc->BuildSimTables();
        int k = 0;
        for (CObject* o : doc->m_blockList)
            if (auto* in = dynamic_cast<CBlockIn*>(o))
                in->Q() = (k++ & 1);
    }
    ~ScanRun()
    {
        if (!m_bStarted)
            return;
        m_run.Stop();
        m_pDoc->ClearSimTables();
    }
    bool Started() const { return m_bStarted; }
    // Seconds for one scan, over n scans.
    double Scans(int n)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            ProcessSimClock().Advance(50);
            m_run.Scan();
        }
        return std::chrono::duration<double>(Clock::now() - t0).count() / n;
    }

private:
    CZorelDoc* m_pDoc;
    SimulatingView m_view;
    NoWindow m_window;
    CSimulationRun m_run;
    bool m_bStarted = false;
};

void ScanAsShareOfTick(benchmark::State& state, CZorelDoc* doc)
{
    ScanRun run(doc);
    if (!run.Started()) {
        state.SkipWithError("another view simulates");
        return;
    }
    double seconds = 0;
    for (auto _ : state)
        seconds += run.Scans(1);
    const double perScan = seconds / static_cast<double>(state.iterations());
    state.counters["x_50ms_tick"] = perScan / 0.050;
    state.counters["x_1ms_goal"] = perScan / 0.001;
    state.counters["blocks"] = static_cast<double>(doc->m_blockList.GetCount());
    state.counters["function_blocks"] = static_cast<double>(doc->CountFunctionBlocks());
}

// The image program at sixteenths / 16 of its size compiled and uploaded
// into a new document: decoded, laid out, its jump connectors fed by lines.
std::unique_ptr<CZorelDoc> UploadedImageProgram(int sixteenths = 16)
{
    auto source = LargestImageProgram(sixteenths);
    CZorelCoreRule image;
    image.m_pDoc = source.get();
    int texts = 0;
    for (CObject* o : source->m_blockList)
        texts += static_cast<CBlockObj*>(o)->m_nType == 810;
    image.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
    const BYTE id[16] = {};
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    WindowlessView view(doc.get());
    if (!image.Compile(id))
        std::abort();
    image::PlaceMessageTextSum(image.m_Settings.data(), image.m_MsgText.data(), image.m_nMsgTexts);
    image::PlaceChecksum(image.m_Settings.data(), image.m_Code.data(), image.m_nCodeSize);
    if (!image::RebuildFromImage(view, image, nullptr))
        std::abort();
    return doc;
}

// The largest program with its lines feeding its gates; the image program,
// function blocks of every kind fed by function blocks, every connector
// range full and fed; the same uploaded. Each is made once in a run.
using ProgramMaker = std::unique_ptr<CZorelDoc> (*)();

void BM_SimulationScan(benchmark::State& state, ProgramMaker make)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    static std::map<ProgramMaker, std::unique_ptr<CZorelDoc>> programs;
    std::unique_ptr<CZorelDoc>& doc = programs[make];
    if (!doc)
        doc = make();
    ScanAsShareOfTick(state, doc.get());
}
BENCHMARK_CAPTURE(BM_SimulationScan, OfLargestProgram, &WiredLargestProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulationScan, OfLargestImageProgram, +[] { return LargestImageProgram(); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulationScan, OfUploadedLargestImageProgram, +[] { return UploadedImageProgram(); })
    ->Unit(benchmark::kMicrosecond);

// The uploaded image program at the argument's sixteenths of its size
// against the same at one sixteenth, scanned in turns so that both meet the same load:
// x_1x_time is how many times longer its scan takes (goal: at most 20 at
// 16x the blocks, x_1x_time_per_block at most 1.25).
void BM_SimulationScanGrowth(benchmark::State& state)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    const int sixteenths = static_cast<int>(state.range(0));
    auto small = UploadedImageProgram(1);
    auto large = UploadedImageProgram(sixteenths);
    constexpr int kScans = 20;
    double smallSeconds = 0, largeSeconds = 0;
    bool smallFirst = true;
    for (auto _ : state) {
        // In turns, each first every other time.
        for (CZorelDoc* doc : smallFirst ? std::array{small.get(), large.get()} : std::array{large.get(), small.get()}) {
            ScanRun run(doc);
            if (!run.Started()) {
                state.SkipWithError("another view simulates");
                return;
            }
            run.Scans(kScans); // the first scans after the start settle the kinds
            (doc == small.get() ? smallSeconds : largeSeconds) += run.Scans(kScans);
        }
        smallFirst = !smallFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["scan_ms"] = largeSeconds / n * 1000;
    state.counters["scan_1x_ms"] = smallSeconds / n * 1000;
    state.counters["x_1x_time"] = largeSeconds / smallSeconds;
    const double blocks = static_cast<double>(large->m_blockList.GetCount()) /
                          static_cast<double>(small->m_blockList.GetCount());
    state.counters["x_1x_blocks"] = blocks;
    // The upload leaves out unused connectors, so the blocks grow by a little
    // more than the share: per block, the goal is at most 20 / 16 = 1.25.
    state.counters["x_1x_time_per_block"] = largeSeconds / smallSeconds / blocks;
    state.counters["blocks"] = static_cast<double>(large->m_blockList.GetCount());
}
BENCHMARK(BM_SimulationScanGrowth)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
