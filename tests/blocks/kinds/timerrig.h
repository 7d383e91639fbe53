// A block kind under test in a small function block diagram: its digital
// inputs wired to input blocks the test sets, a fake view, the simulation
// clock, and scans every 50 ms of simulated time.
#pragma once

#include "blocks/fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TimerRig {
public:
    explicit TimerRig(int mode = DOC_MODE_FBD, BYTE series = 0x53) : doc(mode, series), view(&doc), active(&view)
    {
        clock.clock.SetRunning(TRUE);
    }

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
    LONGLONG Now() const { return clock.clock.GetClockMs(); }

    CString TimeText(CBlockObj* b)
    {
        CString s;
        b->GetTimeValueText(&view, &s);
        return s;
    }

    FakeDoc doc;
    FakeView view;
    ScopedActiveView active;
    ScopedClock clock;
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
