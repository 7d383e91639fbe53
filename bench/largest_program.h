// The largest program the limits allow, shared by the benchmarks: every
// connector range full, 1024 function blocks and a line into every
// function-block input; built once per run.
#pragma once

#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"

#include <memory>
#include <vector>

namespace {

class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

// A range filled to sixteenths / 16 of its size (rounded up).
template <class T>
inline void Fill(CZorelDoc& doc, int type, int x, int sixteenths)
{
    std::vector<CBlockObj*> added;
    int y = 0;
    for (;;) {
        auto* b = new T(type);
        b->m_ptPos = CPoint(x, y += 50);
        b->m_size = CSize(40, 40);
        if (!doc.AddBlock(b)) {
            delete b;
            break;
        }
        added.push_back(b);
    }
    for (size_t i = (added.size() * static_cast<size_t>(sixteenths) + 15) / 16; i < added.size(); ++i) {
        doc.RemoveBlockFromList(added[i]);
        delete added[i];
    }
}

// Every connector range of a new document filled, or the given share of each.
inline void FillConnectors(CZorelDoc* doc, int sixteenths = 16)
{
    Fill<CBlockIn>(*doc, 600, 0, sixteenths);
    Fill<CBlockShift>(*doc, 602, 60, sixteenths);
    Fill<CBlockLow>(*doc, 603, 120, sixteenths);
    Fill<CBlockHigh>(*doc, 604, 180, sixteenths);
    Fill<CBlockOut>(*doc, 605, 240, sixteenths);
    Fill<CBlockOpenX>(*doc, 606, 300, sixteenths);
    Fill<CBlockFlag>(*doc, 607, 360, sixteenths);
    Fill<CBlockAnalogIn>(*doc, 608, 420, sixteenths);
    Fill<CBlockAnalogOut>(*doc, 609, 480, sixteenths);
    Fill<CBlockAnalogFlag>(*doc, 610, 540, sixteenths);
    Fill<CBlockFKey>(*doc, 611, 600, sixteenths);
    Fill<CBlockRM>(*doc, 612, 660, sixteenths);
    Fill<CBlockRAM>(*doc, 613, 720, sixteenths);
    Fill<CBlockMale>(*doc, 900, 780, sixteenths);
    Fill<CBlockFemale>(*doc, 901, 840, sixteenths);
}

inline std::unique_ptr<CZorelDoc> LargestProgram()
{
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    FillConnectors(doc.get());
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
