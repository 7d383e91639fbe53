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

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <unordered_map>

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

// The pairs of lines of different sources that run together (a stretch of
// one along the other) or where a junction dot of one sits on the other:
// each reads as the two sources wired together. The line at a female
// connector carries what the line into its male carries.
size_t OverlappingPairs(CZorelDoc* doc)
{
    std::unordered_map<int, CBlockObj*> byNumber;
    for (CObject* o : doc->m_blockList)
        byNumber.emplace(static_cast<CBlockObj*>(o)->m_nNumber, static_cast<CBlockObj*>(o));
    std::unordered_map<const CBlockObj*, const CConnectLineObj*> intoMale;
    std::vector<const CConnectLineObj*> lines;
    for (CObject* o : doc->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        lines.push_back(l);
        if (CBlockObj* in = l->m_nPin1 >= BLOCK_FIRST_OUTPUT ? l->m_pBlock2 : l->m_pBlock1)
            intoMale.emplace(in, l);
    }
    const auto outBlock = [](const CConnectLineObj* l) {
        return l->m_nPin1 >= BLOCK_FIRST_OUTPUT ? l->m_pBlock1 : l->m_pBlock2;
    };
    std::vector<const CBlockObj*> source(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const CBlockObj* s = outBlock(lines[i]);
        if (s && CDiagramViewBase::IsFemaleConnector(s))
            if (auto m = byNumber.find(s->m_nNumber - 2000); m != byNumber.end())
                if (auto in = intoMale.find(m->second); in != intoMale.end())
                    s = outBlock(in->second);
        source[i] = s;
    }
    // Stretches by the x (vertical) or y (horizontal) they lie on.
    struct Stretch {
        int from, to;
        size_t line;
    };
    std::map<int, std::vector<Stretch>> rows, columns;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& r = lines[i]->m_route.Vector();
        for (size_t k = 1; k < r.size(); ++k) {
            const CPoint a = k == 1 ? lines[i]->m_ptStart : r[k - 1], b = r[k];
            if (a.y == b.y && a.x != b.x)
                rows[a.y].push_back({std::min(a.x, b.x), std::max(a.x, b.x), i});
            else if (a.x == b.x && a.y != b.y)
                columns[a.x].push_back({std::min(a.y, b.y), std::max(a.y, b.y), i});
        }
    }
    std::set<std::pair<size_t, size_t>> pairs;
    const auto meet = [&](size_t a, size_t b) {
        if (source[a] != source[b])
            pairs.emplace(std::min(a, b), std::max(a, b));
    };
    for (auto* lists : {&rows, &columns})
        for (auto& [at, list] : *lists) {
            std::sort(list.begin(), list.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
            for (size_t k = 0; k < list.size(); ++k)
                for (size_t j = k + 1; j < list.size() && list[j].from < list[k].to; ++j)
                    meet(list[k].line, list[j].line);
        }
    for (size_t i = 0; i < lines.size(); ++i)
        for (const CPoint& dot : lines[i]->m_junctions) {
            if (dot.x == JUNCTION_UNSET)
                continue;
            for (const auto& [lists, at, along] :
                 {std::make_tuple(&rows, dot.y, dot.x), std::make_tuple(&columns, dot.x, dot.y)})
                if (const auto it = lists->find(at); it != lists->end())
                    for (const Stretch& s : it->second)
                        if (s.from <= along && along <= s.to)
                            meet(i, s.line);
        }
    return pairs.size();
}

// The upload's conversion of the same program's image: decoding, layout
// with its lines, the cuts and the lanes moved after them, each reported, as
// a multiple of loading the program from its bytes (ceiling 10; cuts_to_load
// is the cut pass alone), and the pairs of lines still run together.
void BM_ConvertLargestImage(benchmark::State& state)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    auto doc = LargestImageProgram(static_cast<int>(state.range(0)));
    const std::vector<BYTE> bytes = doc->StoreProgram();
    CZorelCoreRule image;
    if (!CompileLargestImage(doc.get(), &image)) {
        state.SkipWithError(image.m_strError.ToUtf8().c_str());
        return;
    }

    using clock = std::chrono::steady_clock;
    clock::duration decode{}, layout{}, cuts{}, lanes{}, settle{}, load{};
    int64_t n = 0;
    size_t blocks = 0, lines = 0, pairs = 0, moved = 0, settled = 0, overlapping = 0;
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
            view.DrawConnectionLines(roots);
        }
        const auto t2 = clock::now();
        view.CutUploadedCrossings();
        const auto t3 = clock::now();
        moved = static_cast<size_t>(view.SeparateUploadedLines());
        const auto t6 = clock::now();
        settled = static_cast<size_t>(view.SettleUploadedLines());
        const auto t7 = clock::now();
        state.PauseTiming();
        blocks = static_cast<size_t>(target->m_blockList.GetCount());
        lines = static_cast<size_t>(target->m_lineList.GetCount());
        overlapping = OverlappingPairs(target.get());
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
        settle += t7 - t6;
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
    state.counters["settle_ms"] = ms(settle);
    state.counters["settled_pairs"] = static_cast<double>(settled);
    state.counters["overlapping_pairs"] = static_cast<double>(overlapping);
    state.counters["load_ms"] = loadMs;
    state.counters["decode_to_load"] = ms(decode) / loadMs;
    state.counters["layout_lines_to_load"] = ms(layout) / loadMs;
    state.counters["cuts_to_load"] = ms(cuts) / loadMs;
    state.counters["convert_to_load"] = (ms(decode) + ms(layout) + ms(cuts) + ms(lanes) + ms(settle)) / loadMs;
}
// At the argument's sixteenths of the program: the layout's time grows no
// faster than the blocks.
BENCHMARK(BM_ConvertLargestImage)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
