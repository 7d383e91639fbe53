// Compiling the largest program the image holds (1024 function blocks of
// every kind with their inputs wired, every connector range full and wired,
// 256 names, a 32-item data log, 16 message texts with GBK and Big5 cells
// and widgets of every kind) into the module's image, as a multiple of
// the time loading the same program from its bytes takes (ceiling 1); and
// that image converted back into a laid-out diagram (ceiling 10), its
// jump-connector cuts reported on their own.
#include "opening_view.h"

#include "editor/viewbase.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagedecode.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_CompileLargestImage(benchmark::State& state)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    auto doc = LargestImageProgram();
    const std::vector<BYTE> bytes = doc->StoreProgram();
    const BYTE id[16] = {};

    using clock = std::chrono::steady_clock;
    clock::duration compile{}, load{};
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        CZorelCoreRule rule;
        rule.m_pDoc = doc.get();
        rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, 16);
        if (!rule.Compile(id)) {
            state.SkipWithError(rule.m_strError.ToUtf8().c_str());
            return;
        }
        benchmark::DoNotOptimize(rule.m_Code.data());
        const auto t1 = clock::now();
        state.PauseTiming();
        auto loaded = std::make_unique<CZorelDoc>();
        const auto t2 = clock::now();
        loaded->LoadProgram(bytes.data(), bytes.size(), u"largest");
        const auto t3 = clock::now();
        loaded.reset();
        state.ResumeTiming();
        compile += t1 - t0;
        load += t3 - t2;
        ++n;
    }
    int functions = 0;
    for (CObject* o : doc->m_blockList)
        functions += CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(static_cast<CBlockObj*>(o)->m_nType)) == 2;
    state.counters["function_blocks"] = functions;
    state.counters["compile_ms"] = std::chrono::duration<double, std::milli>(compile).count() / static_cast<double>(n);
    state.counters["load_ms"] = std::chrono::duration<double, std::milli>(load).count() / static_cast<double>(n);
    state.counters["compile_to_load"] =
        std::chrono::duration<double>(compile).count() / std::chrono::duration<double>(load).count();
}
BENCHMARK(BM_CompileLargestImage)->Unit(benchmark::kMillisecond);

// The upload's conversion of the same program's image: decoding, layout
// with its lines, the cuts and the lanes moved after them, each reported, as
// a multiple of loading the program from its bytes (ceiling 10; cuts_to_load
// is the cut pass alone).
void BM_ConvertLargestImage(benchmark::State& state)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    auto doc = LargestImageProgram();
    const std::vector<BYTE> bytes = doc->StoreProgram();
    CZorelCoreRule image;
    if (!CompileLargestImage(doc.get(), &image)) {
        state.SkipWithError(image.m_strError.ToUtf8().c_str());
        return;
    }

    using clock = std::chrono::steady_clock;
    clock::duration decode{}, layout{}, cuts{}, lanes{}, load{};
    int64_t n = 0;
    size_t blocks = 0, lines = 0, pairs = 0, moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<CZorelDoc>();
        target->OnNewDocument();
        WindowlessView view(target.get());
        CZorelCoreRule up;
        up.m_pDoc = target.get();
        up.m_Settings = image.m_Settings;
        up.m_Code = image.m_Code;
        up.m_nCodeSize = image.m_nCodeSize;
        up.m_MsgText = image.m_MsgText;
        up.m_nMsgTexts = image.m_nMsgTexts;
        image::CImageDecoder decoder(up, [](int type) {
            return CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        });
        state.ResumeTiming();
        const auto t0 = clock::now();
        if (!decoder.Decode()) {
            state.SkipWithError(decoder.m_strError.ToUtf8().c_str());
            return;
        }
        const auto t1 = clock::now();
        std::vector<CBlockObj*> roots = decoder.m_Sinks;
        view.AutoLayoutBlocks(roots);
        {
            const CLinePinIndex pins(target.get()); // as the conversion draws them
            const CBlockNumberIndex numbers(target.get());
            view.DrawConnectionLines(roots);
        }
        const auto t2 = clock::now();
        view.CutUploadedCrossings();
        const auto t3 = clock::now();
        moved = static_cast<size_t>(view.SeparateUploadedLines());
        const auto t6 = clock::now();
        state.PauseTiming();
        blocks = static_cast<size_t>(target->m_blockList.GetCount());
        lines = static_cast<size_t>(target->m_lineList.GetCount());
        pairs = 0;
        for (CObject* o : target->m_blockList)
            pairs += static_cast<CBlockObj*>(o)->m_nType == 901;
        target.reset();
        auto loaded = std::make_unique<CZorelDoc>();
        const auto t4 = clock::now();
        loaded->LoadProgram(bytes.data(), bytes.size(), u"largest");
        const auto t5 = clock::now();
        loaded.reset();
        state.ResumeTiming();
        decode += t1 - t0;
        layout += t2 - t1;
        cuts += t3 - t2;
        lanes += t6 - t3;
        load += t5 - t4;
        ++n;
    }
    const auto ms = [n](clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(n);
    };
    const double loadMs = ms(load);
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["cut_pairs"] = static_cast<double>(pairs);
    state.counters["decode_ms"] = ms(decode);
    state.counters["layout_lines_ms"] = ms(layout);
    state.counters["cuts_ms"] = ms(cuts);
    state.counters["lanes_ms"] = ms(lanes);
    state.counters["lanes_moved"] = static_cast<double>(moved);
    state.counters["load_ms"] = loadMs;
    state.counters["decode_to_load"] = ms(decode) / loadMs;
    state.counters["layout_lines_to_load"] = ms(layout) / loadMs;
    state.counters["cuts_to_load"] = ms(cuts) / loadMs;
    state.counters["convert_to_load"] = (ms(decode) + ms(layout) + ms(cuts) + ms(lanes)) / loadMs;
}
BENCHMARK(BM_ConvertLargestImage)->Unit(benchmark::kMillisecond);

} // namespace
