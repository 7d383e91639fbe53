// Compiling the largest program the image holds (1024 function blocks of
// every kind with their inputs wired, every connector range full and wired,
// 256 names, a 32-item data log) into the module's image, as a multiple of
// the time loading the same program from its bytes takes (ceiling 1).
#include "largest_program.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/datalog.h"
#include "editor/blocktypes.h"
#include "image/corerule.h"
#include "image/imagecodes.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

std::unique_ptr<CZorelDoc> LargestImageProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    doc->m_Machine.MachineType = 0x5388;
    FillConnectors(doc.get());
    std::vector<int> kinds;
    for (const BlockClassEntry& e : BlockClassTable())
        if (image::HasCodeWord(e.type))
            kinds.push_back(e.type);
    std::vector<int> functions;
    int total = 0;
    for (size_t i = 0; functions.size() < 1024 && i < 20000; ++i) {
        const int type = kinds[i % kinds.size()];
        const int length = CZorelCoreRule::CodeLengthOf(type, 0x53);
        if (total + length > image::CODE_MAX_BYTES - 8 * (1024 - static_cast<int>(functions.size())))
            continue;
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
        b->m_size = CSize(40, 40);
        if (!doc->AddBlock(b)) {
            delete b;
            continue;
        }
        total += length;
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
            if (b->m_nSource[pin] == SRC_UNWIRED)
                b->m_nSource[pin] = functions.empty() ? 100 : functions[(i + pin) % functions.size()];
        if (functions.size() < 256)
            b->m_strName = u"NAME";
        functions.push_back(b->m_nNumber);
    }
    doc->UpdateCodeLengths();
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nType >= 605 && b->m_nType <= 613 && b->m_nType != 606 && b->m_nType != 608 && b->m_nType != 611)
            b->m_nSource[0] = functions[static_cast<size_t>(b->m_nNumber) % functions.size()];
    }
    auto* log = new CBlockDataLog(911);
    log->m_size = CSize(40, 40);
    if (doc->AddBlock(log)) {
        std::vector<int> inputs;
        for (CObject* o : doc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nType == 600)
                inputs.push_back(static_cast<CBlockObj*>(o)->m_nNumber);
        std::vector<CDataLogItem> items(32);
        for (size_t i = 0; i < items.size(); ++i)
            items[i].nNumber = i % 2 ? functions[i] : inputs[i % inputs.size()];
        log->SetItems(items);
    } else {
        delete log;
    }
    return doc;
}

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

} // namespace
