// Saving, loading and one undo snapshot of the largest program the limits
// allow: every connector range full, 1024 function blocks and a line into
// every function-block input. Reported per operation and as a multiple of the
// time the archive takes to move the same number of bytes as plain ints.
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

template <class T>
void Fill(CZorelDoc& doc, int type, int x)
{
    int y = 0;
    for (;;) {
        auto* b = new T(type);
        b->m_ptPos = CPoint(x, y += 50);
        b->m_size = CSize(40, 40);
        if (!doc.AddBlock(b)) {
            delete b;
            return;
        }
    }
}

std::unique_ptr<CZorelDoc> LargestProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    Fill<CBlockIn>(*doc, 600, 0);
    Fill<CBlockShift>(*doc, 602, 60);
    Fill<CBlockLow>(*doc, 603, 120);
    Fill<CBlockHigh>(*doc, 604, 180);
    Fill<CBlockOut>(*doc, 605, 240);
    Fill<CBlockOpenX>(*doc, 606, 300);
    Fill<CBlockFlag>(*doc, 607, 360);
    Fill<CBlockAnalogIn>(*doc, 608, 420);
    Fill<CBlockAnalogOut>(*doc, 609, 480);
    Fill<CBlockAnalogFlag>(*doc, 610, 540);
    Fill<CBlockFKey>(*doc, 611, 600);
    Fill<CBlockRM>(*doc, 612, 660);
    Fill<CBlockRAM>(*doc, 613, 720);
    Fill<CBlockMale>(*doc, 900, 780);
    Fill<CBlockFemale>(*doc, 901, 840);
    for (int i = 0; i < 1024; ++i) {
        auto* gate = new CBlockLogic(300 + i % 6);
        gate->m_ptPos = CPoint(1000 + (i % 32) * 80, (i / 32) * 80);
        gate->m_size = CSize(40, 40);
        doc->AddBlock(gate);
        for (int pin = 0; pin < gate->m_nInputs; ++pin) {
            auto* line = new CConnectLineObj;
            line->m_nBlock1 = 100 + (i + pin) % 16;
            line->m_nPin1 = 10;
            line->m_nBlock2 = gate->m_nNumber;
            line->m_nPin2 = pin;
            line->m_ptStart = CPoint(40, 60);
            line->m_ptEnd = CPoint(gate->m_ptPos.x, gate->m_ptPos.y + 8 * (pin + 1));
            line->m_route.Add(line->m_ptStart);
            line->m_route.Add(CPoint(500, 60));
            line->m_route.Add(CPoint(500, line->m_ptEnd.y));
            line->m_route.Add(line->m_ptEnd);
            doc->AddLine(line);
        }
    }
    return doc;
}

CZorelDoc& Program()
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    static std::unique_ptr<CZorelDoc> doc = LargestProgram();
    return *doc;
}

// Seconds the archive takes to write and read back n bytes as ints.
double RawArchiveSeconds(size_t n)
{
    const int reps = 20;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        CMemFile f(static_cast<UINT>(n));
        {
            CArchive ar(&f, CArchive::store);
            for (size_t i = 0; i < n / 4; ++i)
                ar << static_cast<int32_t>(i);
            ar.Close();
        }
        f.SeekToBegin();
        CArchive ar(&f, CArchive::load);
        int32_t v = 0, sum = 0;
        for (size_t i = 0; i < n / 4; ++i) {
            ar >> v;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps / 2;
}

void Report(benchmark::State& state, size_t bytes, std::chrono::steady_clock::duration loop)
{
    const double perIteration = std::chrono::duration<double>(loop).count() / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["x_raw_archive"] = perIteration / RawArchiveSeconds(bytes);
    state.counters["blocks"] = static_cast<double>(Program().m_blockList.GetCount());
    state.counters["lines"] = static_cast<double>(Program().m_lineList.GetCount());
}

void BM_SaveLargestProgram(benchmark::State& state)
{
    CZorelDoc& doc = Program();
    CPrivateTempFolder folder("docbench");
    const CString path = folder.FilePath(u"largest.qfb");
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!doc.OnSaveDocument(path))
            state.SkipWithError("save failed");
    Report(state, ReadFileBytes(path).size(), std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_SaveLargestProgram)->Unit(benchmark::kMillisecond);

void BM_LoadLargestProgram(benchmark::State& state)
{
    const std::vector<BYTE> bytes = Program().StoreProgram();
    CZorelDoc doc;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        doc.LoadProgram(bytes.data(), bytes.size(), u"largest");
    Report(state, bytes.size(), std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_LoadLargestProgram)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshotOfLargestProgram(benchmark::State& state)
{
    CZorelDoc& doc = Program();
    const size_t bytes = doc.StoreProgram().size();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!doc.m_UndoManager.SaveSnapshot(&doc))
            state.SkipWithError("snapshot failed");
    Report(state, bytes, std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_UndoSnapshotOfLargestProgram)->Unit(benchmark::kMillisecond);

} // namespace
