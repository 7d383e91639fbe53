// On-, off- and on/off-delays, retentive on-delay and the wiping relays:
// input sequences over 50 ms scans with Q and the value text per scan.
#include "blocks/kinds/timers.h"
#include "kindrig.h"

namespace {

// Time k of a block: base, major, minor.
void SetTime(CBlockObj* b, int k, int base, int major, int minor)
{
    (k == 1 ? b->Par1Base() : b->Par2Base()) = base;
    (k == 1 ? b->Par1Major() : b->Par2Major()) = major;
    (k == 1 ? b->Par1Minor() : b->Par2Minor()) = minor;
}

template <class T>
void RunCase(int type, const char* name, std::initializer_list<std::array<int, 4>> times,
             const std::vector<ScanStep>& steps, int count = 0)
{
    TimerRig rig;
    T* b = rig.Make<T>(type);
    for (const auto& t : times)
        SetTime(b, t[0], t[1], t[2], t[3]);
    b->Par2Count() = count;
    b->ResetAtSimStart(&rig.view);
    RunScanTable(rig, b, steps, name);
}

TEST(DelayRelays, ScanTables)
{
    // On-delay, T = 1.00 s: 1000 ms is not past the limit, 1050 is.
    RunCase<CBlockDPR>(400, "on-delay", {{1, 2, 1, 0}},
                       {{0, {1}, 0, u"00:00s"},
                        {1000, {}, 0, u"01:00s"},
                        {1050, {}, 1, u"01:00s"},
                        {1100, {0}, 0, u"00:00s"},
                        {1200, {1}, 0},
                        {2250, {}, 1}});
    RunCase<CBlockDPR>(400, "on-delay showing a running time", {{1, 2, 20, 0}}, {{0, {1}, 0}, {10500, {}, 0, u"10:50s"}});
    RunCase<CBlockDPR>(400, "on-delay in minutes", {{1, 1, 0, 2}}, {{0, {1}, 0}, {1500, {}, 0, u"00:01m"}, {2050, {}, 1, u"00:02m"}});

    // Off-delay, T = 1 s: R clears on its rise only, its fall takes Trg at once.
    RunCase<CBlockDDR>(401, "off-delay", {{1, 2, 1, 0}},
                       {{0, {1, 0}, 1},
                        {500, {0}, 1},
                        {1500, {}, 1, u"01:00s"},
                        {1550, {}, 0, u"00:00s"},
                        {2000, {1, 1}, 0},
                        {2100, {0, 1}, 0},
                        {2200, {1, 1}, 0},
                        {2300, {1, 0}, 1},
                        {2400, {0, -1}, 1},
                        {2500, {-1, 1}, 0},
                        {4000, {}, 0}});

    // On-/off-delay, on 1 s, off 2 s; the off time shows in its own base.
    RunCase<CBlockMPLR>(402, "on/off-delay", {{1, 2, 1, 0}, {2, 1, 0, 2}},
                        {{0, {1}, 0},
                         {1050, {}, 1, u"01:00s"},
                         {2000, {0}, 1},
                         {4000, {}, 1, u"00:02m"},
                         {4050, {}, 0, u"00:02m"},
                         {5000, {1}, 0},
                         {5500, {0}, 0},
                         {6000, {1}, 0},
                         {7050, {}, 1},
                         {7100, {0}, 1},
                         {7500, {1}, 0}});

    // Retentive on-delay: once started it runs to its end; only R stops it.
    RunCase<CBlockPLR>(403, "retentive on-delay", {{1, 2, 1, 0}},
                       {{0, {1, 0}, 0}, {100, {0}, 0}, {1050, {}, 1, u"01:00s"}, {2000, {-1, 1}, 0, u"00:00s"},
                        {2100, {1, 0}, 0}, {2600, {-1, 1}, 0}, {2700, {-1, 0}, 0}, {3000, {}, 0}});

    // Wiping relay, T = 1 s.
    RunCase<CBlockCPG>(404, "wiping relay", {{1, 2, 1, 0}},
                       {{0, {1}, 1}, {1000, {}, 1}, {1050, {}, 0, u"01:00s"}, {2000, {0}, 0}, {3000, {1}, 1},
                        {3200, {0}, 0}, {5000, {}, 0}});

    // Edge-triggered wiping relay, N = 2, TH = 1 s, TL = 2 s: three pulses,
    // each after its interval.
    RunCase<CBlockRPR>(405, "edge-triggered wiping relay", {{1, 2, 1, 0}, {2, 2, 2, 0}},
                       {{0, {1, 0}, 0},
                        {2000, {0}, 0, u"02:00s"},
                        {2050, {}, 1},
                        {3100, {}, 0},
                        {5150, {}, 1},
                        {6200, {}, 0},
                        {8250, {}, 1},
                        {9300, {}, 0, u"01:00s"},
                        {12000, {}, 0, u"01:00s"},
                        {12050, {-1, 1}, 0, u"00:00s"}},
                       2);
    RunCase<CBlockRPR>(405, "one pulse for N = 0", {{1, 2, 1, 0}, {2, 2, 0, 50}},
                       {{0, {1, 0}, 0}, {550, {}, 1}, {1600, {}, 0}, {5000, {}, 0}});
}

TEST(DelayRelays, ReferencedTimes)
{
    struct Row {
        const char* name;
        double value;
        LONGLONG qAt; // Q is 0 before and 1 from this clock value
    };
    for (const Row& r : {Row{"negative value: limit 0", -5, 50}, Row{"1500 ms", 1500, 1550},
                         Row{"200000 limited to 99990 ms", 200000, 100000}}) {
        TimerRig rig;
        auto* src = rig.doc.Add(new FakeKind("CBlockAnalog", 804), 9100);
        src->m_values[KindValue::R0] = src->m_values[KindValue::R2] = r.value;
        auto* b = rig.Make<CBlockDPR>(400);
        b->m_pRefBlock[0] = src;
        b->Ref1Base() = 2;
        b->ResetAtSimStart(&rig.view);
        std::vector<ScanStep> steps = {{0, {1}, 0}};
        if (r.qAt > 50)
            steps.push_back({r.qAt - 50, {}, 0});
        steps.push_back({r.qAt, {}, 1});
        RunScanTable(rig, b, steps, r.name);
    }
}

TEST(DelayRelays, SuspensionAndTimedStepping)
{
    TimerRig rig;
    auto* b = rig.Make<CBlockDPR>(400);
    SetTime(b, 1, 2, 1, 0);
    b->ResetAtSimStart(&rig.view);
    RunScanTable(rig, b, {{0, {1}, 0}, {500, {}, 0}}, "before the suspension");
    // Suspended for 10 s: no time passes for the block.
    CSimClock& clock = rig.clock.clock;
    clock.SetPauseStamp(clock.GetClockMs());
    clock.SetRunning(FALSE);
    for (int i = 0; i < 200; ++i)
        rig.Scan(b);
    EXPECT_EQ(b->Q(), 0);
    EXPECT_EQ(b->m_llRun, 500);
    // Resuming re-bases the start so that the time goes on from where it stood.
    clock.SetPauseStamp(0);
    clock.SetRunning(TRUE);
    b->m_llStart = clock.GetClockMs() - b->m_llRun;
    const LONGLONG resumed = clock.GetClockMs();
    while (b->Q() == 0 && clock.GetClockMs() < resumed + 5000)
        rig.Scan(b);
    EXPECT_EQ(clock.GetClockMs() - 50 - resumed, 550) << "on after T of running time";

    // Timed stepping: 10 ms per scan, whatever the clock does.
    TimerRig step;
    auto* s = step.Make<CBlockDPR>(400);
    SetTime(s, 1, 2, 0, 10); // 0.10 s
    s->ResetAtSimStart(&step.view);
    step.clock.clock.SetRunning(FALSE);
    step.view.m_bHasSimBar = TRUE;
    step.view.m_simBar.nStepState = 2;
    step.SetAll(s, {1});
    int scans = 0;
    while (s->Q() == 0 && scans < 100) {
        step.Scan(s);
        ++scans;
    }
    EXPECT_EQ(scans, 11);
    // Stepping mode without stepping (ready): the time stands.
    step.view.m_simBar.nStepState = 1;
    step.SetAll(s, {0});
    step.Scan(s);
    step.SetAll(s, {1});
    for (int i = 0; i < 20; ++i)
        step.Scan(s);
    EXPECT_EQ(s->Q(), 0);
}

TEST(DelayRelays, LadderContactsFollowQ)
{
    TimerRig rig(DOC_MODE_LAD);
    auto* b = rig.Make<CBlockCPG>(404);
    SetTime(b, 1, 2, 1, 0);
    auto* make = rig.doc.Add(new CBlockMake(700), 200);
    make->m_nRefNumber = b->m_nNumber;
    make->m_nPinValue[0] = 1;
    // Ladder inputs come through lines: drive the pin directly.
    b->m_nPinKind[0] = PIN_NONE;
    b->m_nPinValue[0] = 1;
    b->m_bPinChanged[0] = 1;
    b->Simulate(&rig.view);
    EXPECT_EQ(b->Q(), 1);
    EXPECT_EQ(make->m_nContactState, 1);
    EXPECT_EQ(make->Q(), 1);
}

} // namespace
