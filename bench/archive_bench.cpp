// Writing and reading an archive of many small objects, as a program file of
// a large diagram holds them. Reported as MB/s of archive bytes and as the
// ratio of the time to a plain memory copy of the same bytes.
#include "platform/afx.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

// Two benchmarks push the same synthetic object list through CArchive and an in-memory file: one
// stores it on each iteration, the other stores it once and then loads those bytes on each
// iteration. Diagram builds and owns the objects, and Write turns it into the byte buffer. Each
// benchmark reads its own clock around the loop and passes the elapsed time to Report, which only
// then times plain copies of the same size.
class CBenchBlock : public CObject {
    DECLARE_SERIAL(CBenchBlock)
public:
    int32_t m_type = 0;
    int32_t m_number = 0;
    CRect m_rect;
    WORD m_pins[10] = {};
    CString m_title;
    float m_value = 0;
    void Serialize(CArchive& ar) override
    {
        // Both branches must take the fields in the same order and with the same types: the stream
        // carries no field labels, so a swap on one side would misread the values.
        if (ar.IsStoring()) {
            ar << m_type << m_number << m_rect;
            for (WORD p : m_pins)
                ar << p;
            ar << m_title << m_value;
        } else {
            ar >> m_type >> m_number >> m_rect;
            for (WORD& p : m_pins)
                ar >> p;
            ar >> m_title >> m_value;
        }
    }
};
IMPLEMENT_SERIAL(CBenchBlock, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

constexpr int kBlocks = 20000;

struct Diagram {
    CObList blocks;
    Diagram()
    {
        for (int i = 0; i < kBlocks; ++i) {
            auto* b = new CBenchBlock;
            b->m_type = 300 + i % 8;
            b->m_number = 9000 + i;
            b->m_rect = CRect(i, i, i + 60, i + 40);
            for (int p = 0; p < 10; ++p)
                b->m_pins[p] = static_cast<WORD>(i + p);
            // The width is a minimum: 7 gives B0007, but from 10000 on the titles have five
            // digits, so records differ in length.
            b->m_title.Format(u"B%04d", i);
            b->m_value = static_cast<float>(i) * 0.5f;
            blocks.AddTail(b);
        }
    }
    ~Diagram()
    {
        // The list holds bare pointers and does not delete the objects itself.
        for (CObject* o : blocks)
            delete o;
    }
};

std::vector<BYTE> Write(const Diagram& d)
{
    CMemFile f(1 << 20);
    CArchive ar(&f, CArchive::store);
    const_cast<CObList&>(d.blocks).Serialize(ar);
    // Closing flushes what the archive still buffers, so it has to come before the bytes are
    // detached.
    ar.Close();
    return f.Detach();
}

// Seconds for one plain copy of n bytes.
double MemcpySeconds(size_t n)
{
    std::vector<BYTE> src(n, 0x5A), dst(n);
    const int reps = 200;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
        // Changing a byte each round keeps the copies from being identical work that could be
        // merged. The modulo requires n to be nonzero.
        src[static_cast<size_t>(i) % n] = static_cast<BYTE>(i);
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void Report(benchmark::State& state, size_t bytes, std::chrono::steady_clock::duration loop)
{
    const double perIteration = std::chrono::duration<double>(loop).count() / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    // With 10 ms per iteration and 0.5 ms per copy this reports 20.
    state.counters["x_memcpy"] = perIteration / MemcpySeconds(bytes);
    state.counters["objects"] = kBlocks;
}

void BM_ArchiveWrite(benchmark::State& state)
{
    const Diagram d;
    size_t bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::vector<BYTE> out = Write(d);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes, std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state)
{
    const std::vector<BYTE> bytes = Write(Diagram());
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CMemFile f(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&f, CArchive::load);
        CObList list;
        list.Serialize(ar);
        benchmark::DoNotOptimize(list.GetCount());
        // Loading created these objects and the list will not free them, so each iteration does;
        // that time counts towards the read figure.
        for (CObject* o : list)
            delete o;
    }
    Report(state, bytes.size(), std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

} // namespace
