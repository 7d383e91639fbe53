// Test doubles for the communication, word and maths kinds: a Modbus master
// link, a view with links and a simulated time, and the block record's bytes.
#pragma once

#include "blocks/fakes.h"
#include "blocks/masterlink.h"

#include <array>

// One COM slot or remote peer: its ring, worker and link state.
class FakeMasterLink : public IModbusMasterLink {
public:
    BOOL HasWorker() const override { return m_bWorker; }
    BOOL IsLinkOpen() const override { return m_bOpen; }
    CBlockObj* GetCurrentEntry() const override { return m_ring.empty() ? nullptr : m_ring[m_nCurrent]; }
    void PassTurn() override
    {
        ++m_nPasses;
        Advance();
    }
    void Trigger() override { ++m_nTriggers; }
    void Advance()
    {
        if (!m_ring.empty())
            m_nCurrent = (m_nCurrent + 1) % m_ring.size();
    }

    BOOL m_bWorker = TRUE;
    BOOL m_bOpen = TRUE;
    std::vector<CBlockObj*> m_ring;
    size_t m_nCurrent = 0;
    int m_nTriggers = 0;
    int m_nPasses = 0;
};

class KindView : public FakeView {
public:
    using FakeView::FakeView;
    IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index) override
    {
        if (kind == MasterLinkKind::Serial)
            return index >= 0 && index < 3 && m_bSerial[index] ? &m_serial[index] : nullptr;
        return index >= 0 && index < 7 && m_bTcp[index] ? &m_tcp[index] : nullptr;
    }
    void RefreshMessageTextsSheet() override { ++m_nMsgSheetRefreshes; }

    std::array<FakeMasterLink, 3> m_serial;
    std::array<BOOL, 3> m_bSerial{TRUE, TRUE, TRUE};
    std::array<FakeMasterLink, 7> m_tcp;
    std::array<BOOL, 7> m_bTcp{TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
    int m_nMsgSheetRefreshes = 0;
};

// The block record alone, as CBlockObj::Serialize writes it for this block.
inline std::vector<BYTE> RecordBytes(CBlockObj& b)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    b.CBlockObj::Serialize(ar);
    ar.Close();
    return f.Data();
}

// A document with a simulating view made active, and sources to wire.
struct KindRig {
    explicit KindRig(int mode = DOC_MODE_FBD, BYTE series = 0x53) : doc(mode, series), view(&doc), active(&view) {}

    template <class T>
    T* Add(T* b, int number)
    {
        return doc.Add(b, number);
    }
    // A digital source wired to the block's input pin.
    CBlockIn* Digital(CBlockObj* b, int pin, int value = 0)
    {
        auto* in = doc.Add(new CBlockIn(600), m_nNextIn++);
        in->Q() = value;
        if (doc.m_nMode == DOC_MODE_LAD)
            doc.Connect(in, BLOCK_FIRST_OUTPUT, b, pin); // ladder inputs read their lines
        else
            b->m_nSource[pin] = in->m_nNumber;
        return in;
    }
    // An analog flag wired to the block's input pin.
    CBlockAnalogFlag* Analog(CBlockObj* b, int pin, int value = 0)
    {
        auto* af = doc.Add(new CBlockAnalogFlag(610), m_nNextAf++);
        af->m_nAnalogValue = value;
        b->m_nSource[pin] = af->m_nNumber;
        return af;
    }

    FakeDoc doc;
    KindView view;
    ScopedActiveView active;
    int m_nNextIn = 100;
    int m_nNextAf = 4700;
};
