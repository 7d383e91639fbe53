// Pulse generator, random generator and the lighting switches over 50 ms scans.
#include "blocks/kinds/timers.h"
#include "kindrig.h"

namespace {

// Tests the pulse and random generators and the two lighting switches against the simulation
// clock. SetTime writes one of a block's up to four times, and Ready builds a block, sets its
// times and resets it for the simulation start. Most tests then hand the block to RunScanTable;
// the delay test draws random times directly. The random source is shared by the whole class, so a
// test that replaces it puts the default back afterwards.
void SetTime(CBlockObj* b, int k, int base, int major, int minor)
{
    // Row k - 1 points at the parameters of time k, which must be 1 to 4. Times 3 and 4 have no
    // base of their own, so the base passed for them is dropped.
    int* words[4][3] = {{&b->Par1Base(), &b->Par1Major(), &b->Par1Minor()},
                        {&b->Par2Base(), &b->Par2Major(), &b->Par2Minor()},
                        {nullptr, &b->Par3Major(), &b->Par3Minor()},
                        {nullptr, &b->Par4Major(), &b->Par4Minor()}};
    if (words[k - 1][0])
        *words[k - 1][0] = base;
    *words[k - 1][1] = major;
    *words[k - 1][2] = minor;
}

// Each entry of times is {k, base, major, minor}. The times are written before ResetAtSimStart, so
// the start reset already sees them.
template <class T>
T* Ready(TimerRig& rig, int type, std::initializer_list<std::array<int, 4>> times)
{
    T* b = rig.Make<T>(type);
    for (const auto& t : times)
        SetTime(b, t[0], t[1], t[2], t[3]);
    b->ResetAtSimStart(&rig.view);
    return b;
}

TEST(PulseGenerator, AlternatesAndInverts)
{
    TimerRig rig;
    auto* b = Ready<CBlockAPG>(rig, 406, {{1, 2, 1, 0}, {2, 2, 2, 0}});
    // The 1 s pulse still shows at 1000 ms and ends in the scan at 1050; the pause counts from
    // there, so 2000 ms reads 0.95 s. Inversion flips Q only while the block is enabled: at 4300 Q
    // stays 0. Enabling it at 5000 with inversion on starts with 0 and gives 1 after the pulse.
    RunScanTable(rig, b,
                 {{0, {1, 0}, 1},
                  {1000, {}, 1},
                  {1050, {}, 0, u"00:00s"},
                  {2000, {}, 0, u"00:95s"},
                  {3100, {}, 1},
                  {3500, {-1, 1}, 0},
                  {3600, {-1, 0}, 1},
                  {4200, {0}, 0},
                  {4300, {-1, 1}, 0},
                  {5000, {1}, 0},
                  {6050, {}, 1}},
                 "pulse generator");
}

TEST(RandomGenerator, UniformDelaysInUnitSteps)
{
    // The source answers the largest value it may: the delay is the time less one step.
    std::vector<uint64_t> asked;
    // The lambda holds asked by reference, so it must be removed again before asked goes out of
    // scope.
    CBlockRG::SetRandomSource([&asked](uint64_t n) {
        asked.push_back(n);
        return n - 1;
    });
    struct Row {
        const char* name;
        int base, major, minor;
        uint64_t range;
        double delay;
    };
    // The range is the number of steps the time holds. 5.00 s is 500 steps of 10 ms, so the
    // largest draw is 499 * 10 = 4990 ms; 0.05 s is split into 50 steps of 1 ms. Minutes draw in
    // seconds (30 * 60 = 1800) and hours in minutes (99 * 60 = 5940). A zero time or an unknown
    // base must not ask the source at all.
    const Row rows[] = {
        {"5.00 s", 2, 5, 0, 500, 4990},
        {"99.99 s: no 32767 ceiling", 2, 99, 99, 9999, 99980},
        {"0.05 s: tenths of a unit", 2, 0, 5, 50, 49},
        {"30 min", 1, 30, 0, 1800, 1799000},
        {"99 h", 0, 99, 0, 5940, 5939.0 * 60000},
        {"zero", 2, 0, 0, 0, 0},
        {"base from a damaged file", 9, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        CBlockRG b(407);
        SetTime(&b, 1, r.base, r.major, r.minor);
        asked.clear();
        b.DrawRandomTime(TRUE);
        EXPECT_DOUBLE_EQ(b.m_dRandomDelay, r.delay) << r.name;
        if (r.range)
            EXPECT_EQ(asked, std::vector<uint64_t>{r.range}) << r.name;
        else
            EXPECT_TRUE(asked.empty()) << r.name;
    }
    CBlockRG::SetRandomSource(nullptr);

    // The process generator: every draw below the time, on 10 ms steps, spread out.
    CBlockRG b(407);
    SetTime(&b, 1, 2, 99, 99);
    double lo = 1e9, hi = 0;
    // With uniform draws about a tenth fall below 10 s and a tenth above 90 s, so 2000 draws
    // missing either end is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        b.DrawRandomTime(TRUE);
        ASSERT_GE(b.m_dRandomDelay, 0);
        ASSERT_LT(b.m_dRandomDelay, 99990);
        ASSERT_EQ(std::fmod(b.m_dRandomDelay, 10), 0);
        lo = std::min(lo, b.m_dRandomDelay);
        hi = std::max(hi, b.m_dRandomDelay);
    }
    EXPECT_LT(lo, 10000);
    EXPECT_GT(hi, 90000) << "delays reach beyond 32.767 s";
}

TEST(RandomGenerator, OnAndOffDelays)
{
    // Answering half the range fixes the delays: 200 steps give 100, or 1000 ms on-delay, and 100
    // give 50, or 500 ms off-delay. Q therefore rises at 1000 and falls at 2500, 500 ms after the
    // input dropped.
    CBlockRG::SetRandomSource([](uint64_t n) { return n / 2; });
    TimerRig rig;
    auto* b = Ready<CBlockRG>(rig, 407, {{1, 2, 2, 0}, {2, 2, 1, 0}}); // on < 2 s, off < 1 s
    RunScanTable(rig, b,
                 {{0, {1}, 0}, {950, {}, 0}, {1000, {}, 1, u"01:00s"}, {2000, {0}, 1}, {2450, {}, 1}, {2500, {}, 0}},
                 "random generator");
    CBlockRG::SetRandomSource(nullptr);
}

TEST(StairwaySwitch, PreWarningBeforeTheEnd)
{
    // T = 10 s, T! = 2 s, T!L = 0.5 s: off at 8 s, on again after 0.5 s, off at 10 s.
    TimerRig rig;
    auto* b = Ready<CBlockSLS>(rig, 408, {{2, 2, 10, 0}, {3, 0, 2, 0}, {4, 0, 0, 50}});
    // Time runs from the release at 100 ms, so 8 s and 10 s fall at 8100 and 10100, and Q changes
    // one scan later. The last release is at 15050, which puts the end before 25200.
    RunScanTable(rig, b,
                 {{0, {1}, 1},
                  {100, {0}, 1},
                  {8100, {}, 1},
                  {8150, {}, 0},
                  {8600, {}, 0},
                  {8650, {}, 1},
                  {10100, {}, 1},
                  {10150, {}, 0, u"10:00s"},
                  {12000, {1}, 1},
                  {12100, {0}, 1},
                  {15000, {1}, 1},
                  {15050, {0}, 1},
                  {25200, {}, 0}},
                 "stairway switch");
}

TEST(MultipleFunctionSwitch, ShortPressLongPressAndReset)
{
    // TL = 2 s permanent-light time, T = 5 s off-delay, no pre-warning (T! = 0).
    TimerRig rig;
    auto* b = Ready<CBlockMFS>(rig, 409, {{1, 2, 2, 0}, {2, 2, 5, 0}, {3, 2, 0, 0}, {4, 2, 0, 0}});
    b->Par3Minor() = 0;
    b->Par4Minor() = 0;
    double mode = -1;
    // The press of 500 ms is shorter than TL, so Q drops 5 s after its release, by 5600. The one
    // from 6000 to 8500 lasts 2.5 s and outlives T.
    RunScanTable(rig, b,
                 {{0, {1, 0}, 1},
                  {500, {0}, 1},       // short press: off-delay
                  {5450, {}, 1},
                  {5600, {}, 0},       // off after T
                  {6000, {1}, 1},      // held past TL: permanent light
                  {8500, {0}, 1},
                  {20000, {}, 1},
                  {20100, {1}, 0},     // the next press switches off
                  {20200, {0}, 0},
                  {21000, {1}, 1},
                  {21100, {-1, 1}, 0}, // R switches off and resets
                  {21200, {-1, 0}, 1}},
                 "multiple function switch");
    // The trigger is still held from 21000 when R is released, and Q came on again; mode 1 is the
    // state this leaves.
    ASSERT_TRUE(b->GetKindValue(KindValue::MfsMode, &mode));
    EXPECT_EQ(mode, 1);
}

TEST(MultipleFunctionSwitch, PreWarningToggles)
{
    // T = 10 s, T! = 2 s, T!L = 0.5 s after a short press.
    TimerRig rig;
    auto* b = Ready<CBlockMFS>(rig, 409, {{1, 2, 5, 0}, {2, 2, 10, 0}, {3, 0, 2, 0}, {4, 0, 0, 50}});
    // Unlike the stairway switch, the warning starts in the very scan where 8 s have passed since
    // the release at 100.
    RunScanTable(rig, b,
                 {{0, {1, 0}, 1}, {100, {0}, 1}, {8050, {}, 1}, {8100, {}, 0}, {8600, {}, 0}, {8650, {}, 1},
                  {10200, {}, 0}},
                 "pre-warning");
    double mode = -1;
    b->GetKindValue(KindValue::MfsMode, &mode);
    EXPECT_EQ(mode, 4);
    CString text;
    b->GetTimeValueText(&rig.view, &text);
    EXPECT_EQ(text, CString(u"10:00s")) << "modes 0, 2 and 4 show time 2";
}

} // namespace
