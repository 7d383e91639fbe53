// The rigs of the kind tests: a Modbus master link and a view with links,
// the block record's bytes, a document with that view made active and wired
// sources, and on it the timers' and the analog kinds' rigs with scans every
// 50 ms of simulated time.
#pragma once

#include "blocks/fakes.h"
#include "blocks/masterlink.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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

// The document rig with the test clock running from 0.
class ClockedKindRig : public KindRig {
public:
    explicit ClockedKindRig(int mode = DOC_MODE_FBD, BYTE series = 0x53) : KindRig(mode, series)
    {
        clock.clock.SetRunning(TRUE);
    }
    LONGLONG Now() const { return clock.clock.GetClockMs(); }

    ScopedClock clock;
};

// A block kind under test with its digital inputs wired to input blocks the
// test sets; one block scans at a time.
class TimerRig : public ClockedKindRig {
public:
    using ClockedKindRig::ClockedKindRig;

    // A new block of class T, numbered 9000 + n, its digital inputs wired.
    template <class T>
    T* Make(int type, int n = 1)
    {
        auto* b = doc.Add(new T(type), 9000 + n);
        for (int i = 0; i < b->m_nInputs; ++i) {
            if (b->m_nPinKind[i] != PIN_DIGITAL)
                continue;
            const int number = 100 + 10 * n + i;
            if (!doc.GetBlockByNumber(number))
                doc.Add(new CBlockIn(100), number);
            b->m_nSource[i] = number;
        }
        return b;
    }

    // Sets input i of block to v (through the wired input block's Q).
    void Set(CBlockObj* b, int i, int v) { doc.GetBlockByNumber(b->m_nSource[i])->Q() = v; }
    void SetAll(CBlockObj* b, const std::vector<int>& in)
    {
        for (size_t i = 0; i < in.size(); ++i)
            if (in[i] >= 0)
                Set(b, static_cast<int>(i), in[i]);
    }

    // One scan at the present clock, then 50 ms pass.
    void Scan(CBlockObj* b)
    {
        b->Simulate(&view);
        clock.clock.Advance(50);
    }

    CString TimeText(CBlockObj* b)
    {
        CString s;
        b->GetTimeValueText(&view, &s);
        return s;
    }
};

// A row of a scan table: at the clock value at (scans run every 50 ms until
// then with the inputs as they were), the inputs become in (-1 keeps one),
// one scan runs, and Q (and the value text, when given) are checked.
struct ScanStep {
    LONGLONG at;
    std::vector<int> in;
    int q;
    const char16_t* text = nullptr;
};

inline void RunScanTable(TimerRig& rig, CBlockObj* b, const std::vector<ScanStep>& steps, const std::string& name)
{
    for (const ScanStep& s : steps) {
        while (rig.Now() < s.at)
            rig.Scan(b);
        rig.SetAll(b, s.in);
        const LONGLONG at = rig.Now();
        rig.Scan(b);
        EXPECT_EQ(b->Q(), s.q) << name << " at " << at << " ms";
        if (s.text) {
            EXPECT_EQ(rig.TimeText(b), CString(s.text)) << name << " at " << at << " ms";
        }
    }
}

// Digital and analog inputs as sources wired by number, and the kinds under
// test; every block scans in list order.
class AnalogRig : public ClockedKindRig {
public:
    using ClockedKindRig::ClockedKindRig;

    // An input block (I) with the value as Q.
    CBlockIn* Digital(int number, int value = 0)
    {
        auto* b = doc.Add(new CBlockIn(600), number);
        b->Q() = value;
        return b;
    }
    // An analog input block (AI) with the value as its word.
    CBlockAnalogIn* Analog(int number, int value = 0)
    {
        auto* b = doc.Add(new CBlockAnalogIn(608), number);
        b->m_nAnalogValue = value;
        return b;
    }
    template <class T>
    T* Kind(int type, int number = 9001)
    {
        return doc.Add(new T(type), number);
    }
    static void Wire(CBlockObj* source, CBlockObj* target, int pin) { target->m_nSource[pin] = source->m_nNumber; }

    // Simulation start: the first wired inputs, then every block's reset.
    // The start sets analog inputs to 0; the values given to Analog() stand
    // for the slider moved right after the start.
    void Start()
    {
        clock.clock.Reset();
        for (CObject* o : doc.m_blocks) {
            auto* b = static_cast<CBlockObj*>(o);
            const int analog = b->m_nAnalogValue;
            b->m_nFirstWiredInput = b->FindFirstWiredInput();
            b->ResetAtSimStart(&view);
            if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)))
                b->m_nAnalogValue = analog;
        }
    }
    // n scans: the clock advances 50 ms, then every block steps in list order.
    void Scan(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            clock.clock.Advance(50);
            for (CObject* o : doc.m_blocks)
                static_cast<CBlockObj*>(o)->Simulate(&view);
        }
    }
    void Stop()
    {
        for (CObject* o : doc.m_blocks)
            static_cast<CBlockObj*>(o)->ResetAtSimStop(&view);
    }
};
