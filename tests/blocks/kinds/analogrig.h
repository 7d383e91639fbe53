// A small program of real blocks for the analog and extended kinds' steps:
// digital inputs and analog inputs as sources wired by number, the kinds under
// test, and 50 ms scans on a test clock.
#pragma once

#include "blocks/fakes.h"

class AnalogRig {
public:
    explicit AnalogRig(int mode = DOC_MODE_FBD, BYTE series = 0x53) : doc(mode, series)
    {
        sc.clock.SetRunning(TRUE);
    }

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
    void Start()
    {
        sc.clock.Reset();
        for (CObject* o : doc.m_blocks) {
            auto* b = static_cast<CBlockObj*>(o);
            b->m_nFirstWiredInput = b->FindFirstWiredInput();
            b->ResetAtSimStart(&view);
        }
    }
    // n scans: the clock advances 50 ms, then every block steps in list order.
    void Scan(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            sc.clock.Advance(50);
            for (CObject* o : doc.m_blocks)
                static_cast<CBlockObj*>(o)->Simulate(&view);
        }
    }
    void Stop()
    {
        for (CObject* o : doc.m_blocks)
            static_cast<CBlockObj*>(o)->ResetAtSimStop(&view);
    }
    LONGLONG Now() const { return sc.clock.GetClockMs(); }

    ScopedClock sc;
    FakeDoc doc;
    FakeView view{&doc};
    ScopedActiveView active{&view};
};
