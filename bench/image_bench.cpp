// Compiling the largest program the image holds (1024 function blocks of
// every kind with their inputs wired, every connector range full and wired,
// 256 names, a 32-item data log, 16 message texts with GBK and Big5 cells
// and widgets of every kind) into the module's image, as a multiple of
// the time loading the same program from its bytes takes (ceiling 1); and
// that image converted back into a laid-out diagram (ceiling 10), its
// jump-connector cuts reported on their own.
#include "largest_program.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/msgtextitems.h"
#include "editor/blocktypes.h"
#include "editor/viewbase.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagedecode.h"
#include "image/msgtextcodec.h"
#include "lcd/widget.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

CWidget* Place(CBlockMSGTEXT* t, int set, int line, int col, int kind, CBlockObj* b, int width, int lines)
{
    auto* w = new CWidget((col - 1) * 20, (line - 1) * 37, width * 20, lines * 37, 0xFF8080);
    w->m_nRow = line, w->m_nCol = col, w->m_nKind = kind, w->m_nWidth = width;
    w->m_pBlock = b;
    w->m_nBlockNumber = b ? b->m_nNumber : 0;
    for (int c = col; c < col + width; ++c)
        for (int l = line; l < line + lines; ++l)
            t->Cell(set, l, c).Empty();
    t->GetWidgetVector(set * 4 + line - 1).Add(w);
    return w;
}

// A screen in both sets: set 1 (GBK) a value, a bar graph, an I/O status
// name and a scale time; set 2 (Big5) a graph, a scope or pointer and an
// item of the text itself. The n-th text takes the n-th blocks that fit.
void FillMessageText(CBlockMSGTEXT* t, const std::vector<CBlockObj*>& functions, int n)
{
    t->Par2Count() = n % 16; // its number
    for (int set = 0; set < 2; ++set)
        for (int line = 1; line <= 4; ++line)
            for (int c = 1; c <= 24; c += 3) {
                t->Cell(set, line, c) = set ? u"\u570B" : u"\u4E2D";
                t->Cell(set, line, c + 1).Empty();
                t->Cell(set, line, c + 2) = CString(static_cast<char16_t>(u'A' + (line + c) % 26));
            }
    t->m_nSettings[MSGSET_SET2_ENABLED] = 1;
    std::vector<std::pair<CBlockObj*, int>> values, graphs;
    for (CBlockObj* b : functions) {
        if (const int* row = FindMsgTextItemRow(b->m_nType); row && b->m_nType != 810)
            for (int k = 0; k < row[MTI_COUNT_NEWER] && k < 11; ++k)
                if (const int item = row[MTI_ITEMS + k]; item >= 0 && item < MSG_TEXT_ITEM_IDS &&
                                                         MsgTextItemWidths[item] >= 4 && MsgTextItemWidths[item] <= 9)
                    values.emplace_back(b, k);
        if (const int* row = image::FindGraphValueRow(b->m_nType); row && row[1] >= 0)
            graphs.emplace_back(b, 0);
    }
    const auto nth = [n](const auto& list) { return list[static_cast<size_t>(n * 7) % list.size()]; };
    const auto [vb, vk] = nth(values);
    const int item = FindMsgTextItemRow(vb->m_nType)[MTI_ITEMS + vk];
    Place(t, 0, 1, 1, vk, vb, MsgTextItemWidths[item], 1)->m_nItem = item;
    CWidget* bar = Place(t, 0, 2, 5, WK_BARGRAPH, nth(graphs).first, 8, 1);
    bar->m_nMax = 1000, bar->m_nMin = -1000;
    CWidget* io = Place(t, 0, 3, 3, WK_IOSTATUS, t->GetDocument()->GetBlockByNumber(100 + n % 8), 8, 1);
    for (int k = 1; k <= 8; ++k)
        io->CellText(1, k) = CString(static_cast<char16_t>(u'a' + k)), io->CellText(2, k) = u"X";
    Place(t, 0, 4, 2, WK_SCALETIME, graphs[static_cast<size_t>(n * 3) % graphs.size()].first, 11, 1)->m_nFormat = n % 6;
    Place(t, 1, 1, 1, WK_GRAPH, nullptr, 12, 4)->m_nFormat = n;
    CWidget* scope = Place(t, 1, 1, 13, n % 2 ? WK_SCOPE : WK_POINTER, nth(graphs).first, 12, 3);
    scope->m_nMax = 3000, scope->m_nMin = -100;
    const int own = FindMsgTextItemRow(810)[MTI_ITEMS];
    Place(t, 1, 4, 13, 0, t, MsgTextItemWidths[own], 1)->m_nItem = own;
}

std::unique_ptr<CZorelDoc> LargestImageProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    doc->m_Machine.MachineType = 0x5388;
    FillConnectors(doc.get());
    std::vector<int> kinds;
    for (const BlockClassEntry& e : BlockClassTable())
        // The WiFi read is not on this series, which reads its code byte
        // as the constant's; the texts come after.
        if (image::HasCodeWord(e.type) && e.type != 824 && e.type != 810)
            kinds.push_back(e.type);
    std::vector<int> functions;
    int total = 0;
    for (size_t i = 0; functions.size() < 1024 - image::MAX_NEWER_TEXTS && i < 20000; ++i) {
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
    doc->m_MsgTextSettings[MTS_CHARSET_1] = 0;
    doc->m_MsgTextSettings[MTS_CHARSET_2] = 1;
    std::vector<CBlockObj*> shown;
    for (int number : functions)
        shown.push_back(doc->GetBlockByNumber(number));
    for (int n = 0; n < image::MAX_NEWER_TEXTS; ++n) {
        auto* text = static_cast<CBlockMSGTEXT*>(CreateBlockOfClass(BlockClassNameOf(810), 810));
        text->m_size = CSize(40, 40);
        if (!doc->AddBlock(text)) {
            delete text;
            break;
        }
        for (int pin = 0; pin < text->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
            if (text->m_nSource[pin] == SRC_UNWIRED)
                text->m_nSource[pin] = functions[static_cast<size_t>(n + pin) % functions.size()];
        FillMessageText(text, shown, n);
        functions.push_back(text->m_nNumber);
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

class CBenchView : public CDiagramViewBase {
public:
    explicit CBenchView(CZorelDoc* doc) : m_pDoc(doc) {}
    CZorelDoc* GetZorelDoc() const override { return m_pDoc; }
    BOOL GetCursorClientPos(CPoint*) const override { return FALSE; }
    CZorelDoc* m_pDoc;
};

// The upload's conversion of the same program's image: decoding, layout
// with its lines, and the cuts, each reported, as a multiple of loading the
// program from its bytes (ceiling 10; cuts_to_load is the cut pass alone).
void BM_ConvertLargestImage(benchmark::State& state)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    auto doc = LargestImageProgram();
    const std::vector<BYTE> bytes = doc->StoreProgram();
    const BYTE id[16] = {};
    CZorelCoreRule image;
    image.m_pDoc = doc.get();
    int texts = 0;
    for (CObject* o : doc->m_blockList)
        texts += static_cast<CBlockObj*>(o)->m_nType == 810;
    image.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
    if (!image.Compile(id)) {
        state.SkipWithError(image.m_strError.ToUtf8().c_str());
        return;
    }
    image::PlaceMessageTextSum(image.m_Settings.data(), image.m_MsgText.data(), image.m_nMsgTexts);
    image::PlaceChecksum(image.m_Settings.data(), image.m_Code.data(), image.m_nCodeSize);

    using clock = std::chrono::steady_clock;
    clock::duration decode{}, layout{}, cuts{}, load{};
    int64_t n = 0;
    size_t blocks = 0, lines = 0, pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<CZorelDoc>();
        target->OnNewDocument();
        CBenchView view(target.get());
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
    state.counters["load_ms"] = loadMs;
    state.counters["decode_to_load"] = ms(decode) / loadMs;
    state.counters["layout_lines_to_load"] = ms(layout) / loadMs;
    state.counters["cuts_to_load"] = ms(cuts) / loadMs;
    state.counters["convert_to_load"] = (ms(decode) + ms(layout) + ms(cuts)) / loadMs;
}
BENCHMARK(BM_ConvertLargestImage)->Unit(benchmark::kMillisecond);

} // namespace
