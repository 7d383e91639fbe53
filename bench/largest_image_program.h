// The largest program the image holds, shared by the image benchmarks and
// the upload's round-trip test: 1024 function blocks of every kind with their
// inputs wired, every connector range full and wired, 256 names, a 32-item
// data log, 16 message texts with GBK and Big5 cells and widgets of every kind.
#pragma once

#include "largest_program.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/msgtextitems.h"
#include "editor/blocktypes.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagelayout.h"
#include "image/msgtextcodec.h"
#include "lcd/widget.h"

#include <memory>
#include <vector>

namespace {

inline CWidget* Place(CBlockMSGTEXT* t, int set, int line, int col, int kind, CBlockObj* b, int width, int lines)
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
inline void FillMessageText(CBlockMSGTEXT* t, const std::vector<CBlockObj*>& functions, int n)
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

// With sixteenths below 16, the same program at that share of its size: each
// connector range, the function blocks and the message texts cut to it.
inline std::unique_ptr<CZorelDoc> LargestImageProgram(int sixteenths = 16)
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    doc->m_Machine.MachineType = 0x5388;
    FillConnectors(doc.get(), sixteenths);
    const size_t texts = static_cast<size_t>(image::MAX_NEWER_TEXTS * sixteenths / 16);
    const size_t functionBlocks = static_cast<size_t>(1024 * sixteenths / 16) - texts;
    std::vector<int> kinds;
    for (const BlockClassEntry& e : BlockClassTable())
        // The WiFi read is not on this series, which reads its code byte
        // as the constant's; the texts come after.
        if (image::HasCodeWord(e.type) && e.type != 824 && e.type != 810)
            kinds.push_back(e.type);
    std::vector<int> functions;
    int total = 0;
    for (size_t i = 0; functions.size() < functionBlocks && i < 20000; ++i) {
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
    for (int n = 0; n < static_cast<int>(texts); ++n) {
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

} // namespace
