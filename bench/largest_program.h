// The largest program the limits allow, shared by the benchmarks: every
// connector range full, 1024 function blocks and a line into every
// function-block input; built once per run.
#pragma once

#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"

#include <cstdint>
#include <memory>

namespace {

class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

// Blocks of a connector kind added until its range is full or count of them
// are in; how many were added.
template <class T>
inline size_t Fill(CZorelDoc& doc, int type, int x, size_t count = SIZE_MAX)
{
    size_t added = 0;
    int y = 0;
    for (; added < count; ++added) {
        auto* b = new T(type);
        b->m_ptPos = CPoint(x, y += 50);
        b->m_size = BlockOwnSize(b);
        if (!doc.AddBlock(b)) {
            delete b;
            break;
        }
    }
    return added;
}

// A range filled to sixteenths / 16 of its size (rounded up), the size found
// in a document of its own first.
template <class T>
inline void FillShare(CZorelDoc& doc, int type, int x, int sixteenths)
{
    size_t count = SIZE_MAX;
    if (sixteenths < 16) {
        CZorelDoc sized;
        sized.OnNewDocument();
        sized.m_Machine.MachineType = doc.m_Machine.MachineType;
        count = (Fill<T>(sized, type, x) * static_cast<size_t>(sixteenths) + 15) / 16;
    }
    Fill<T>(doc, type, x, count);
}

// Every connector range of a new document filled, or the given share of each.
inline void FillConnectors(CZorelDoc* doc, int sixteenths = 16)
{
    FillShare<CBlockIn>(*doc, 600, 0, sixteenths);
    FillShare<CBlockShift>(*doc, 602, 60, sixteenths);
    FillShare<CBlockLow>(*doc, 603, 120, sixteenths);
    FillShare<CBlockHigh>(*doc, 604, 180, sixteenths);
    FillShare<CBlockOut>(*doc, 605, 240, sixteenths);
    FillShare<CBlockOpenX>(*doc, 606, 300, sixteenths);
    FillShare<CBlockFlag>(*doc, 607, 360, sixteenths);
    FillShare<CBlockAnalogIn>(*doc, 608, 420, sixteenths);
    FillShare<CBlockAnalogOut>(*doc, 609, 480, sixteenths);
    FillShare<CBlockAnalogFlag>(*doc, 610, 540, sixteenths);
    FillShare<CBlockFKey>(*doc, 611, 600, sixteenths);
    FillShare<CBlockRM>(*doc, 612, 660, sixteenths);
    FillShare<CBlockRAM>(*doc, 613, 720, sixteenths);
    FillShare<CBlockMale>(*doc, 900, 780, sixteenths);
    FillShare<CBlockFemale>(*doc, 901, 840, sixteenths);
}

inline std::unique_ptr<CZorelDoc> LargestProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    FillConnectors(doc.get());
    for (int i = 0; i < 1024; ++i) {
        auto* gate = new CBlockLogic(300 + i % 6);
        gate->m_ptPos = CPoint(1000 + (i % 32) * 80, (i / 32) * 80);
        gate->m_size = BlockOwnSize(gate);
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

// The same with its lines as the editor wires them: each line feeds the
// input it ends at.
inline std::unique_ptr<CZorelDoc> WiredLargestProgram()
{
    auto doc = LargestProgram();
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if (CBlockObj* b = doc->GetBlockByNumber(line->m_nBlock2))
            b->m_nSource[line->m_nPin2] = line->m_nBlock1;
    }
    return doc;
}

inline CZorelDoc& Program()
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    static std::unique_ptr<CZorelDoc> doc = LargestProgram();
    return *doc;
}

} // namespace
