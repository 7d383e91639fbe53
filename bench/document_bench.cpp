// Saving, loading and one undo snapshot of the largest program the limits
// allow: every connector range full, 1024 function blocks and a line into
// every function-block input. Reported per operation and as a multiple of the
// time the archive takes to move the same number of bytes as plain ints.
#include "largest_program.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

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
