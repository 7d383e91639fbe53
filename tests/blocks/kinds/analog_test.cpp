// The analog kinds: construction, the value rules, each kind's step over
// 50 ms scans, the values other blocks read, and standing still while the
// Simulation Control bar does not run.
#include "kindrig.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/latekinds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What one kind's typed constructor must leave behind. The last three fields are compared with
// m_wDeviceSize, m_nKindWord and m_byFlags.
struct CtorRow {
    int type;
    const char* cls;
    int inputs;
    std::vector<int> sources; // from pin 0 on; -1 = not checked
    int deviceSize;
    int operands;
    int flags;
};

// The typed constructors' tables of the kinds.
const CtorRow kCtorRows[] = {
    {803, "CBlockACOMP", 3, {52, 52, 55, 71, 72, 73, 74, 53}, 24, 8, 0x1F},
    {804, "CBlockATHTRG", 2, {52, 55, 71, 72, 73, 74, 53}, 16, 7, 0x1F},
    {805, "CBlockAAMP", 2, {52, 72, 73, 74, 53}, 12, 5, 0x3F},
    {806, "CBlockAWDOG", 3, {52, 52, 55, 72, 73, 74, 53}, 20, 7, 0x1E},
    {807, "CBlockADTRG", 2, {52, 55, 75, 72, 73, 74, 53}, 16, 7, 0x1E},
    {815, "CBlockAMATH", 2, {52, 55, 70, 71, 73, 61, 62, 63, 64, 74, 0, 53}, 20, 11, 0x3F},
    {816, "CBlockAMUX", 4, {52, 52, 52, 55, 70, 71, 73, 74, 53}, 20, 9, 0x3F},
    {817, "CBlockARAMP", 4, {52, 52, 52, 55, 71, 76, 77, 78, 72, 73, 0, 74, 53}, 28, 12, 0x3F},
    {818, "CBlockPI", 4, {52, 52, 52, 55, 71, 76, 77, 89, 79, 72, 0, 73, 78, 74, 53}, 28, 14, 0x3F},
    {819, "CBlockPWM", 3, {52, 52, 55, 72, 73, 89, 79, 95, 96, 74, 0, 53}, 24, 11, 0x1E},
    {820, "CBlockAFILTER", 2, {52, 55, 94, 53}, 8, 4, 0x3F},
    {821, "CBlockMAXMIN", 4, {52, 52, 52, 55, 72, 53}, 16, 6, 0x3F},
    {822, "CBlockAVGVAL", 4, {52, 52, 52, 55, 72, 53}, 16, 6, 0x3F},
    {847, "CBlockMEM", 2, {52, 55, 84, 83, 53, 53}, 12, 6, 0x21},
    {848, "CBlockENCODER", 2, {52, 55, 70, 71, 58, 53, 53, 53}, 24, 8, 0x0F},
    {849, "CBlockSMC", 3, {52, 52, 55, 95, 78, 53}, 16, 6, 0x0E},
    {850, "CBlockSMCE", 4, {52, 52, 52, 55, 95, 78, 77, 53}, 22, 8, 0x0E},
    {851, "CBlockPTO", 2, {52, 55, 78, 53}, 12, 4, 0x0E},
    {852, "CBlockPTOE", 3, {52, 52, 55, 78, 77, 53}, 18, 6, 0x0E},
    {853, "CBlockSEG", 2, {52, 52, 53, 53}, 10, 4, 0x3C},
    {854, "CBlockWORD2BIT", 2, {52, 55, 53, 53}, 10, 4, 0x0E},
    {887, "CBlockABPO", 4, {52, 52, 52, 55, 94, 78, 83, 56}, 22, 8, 0x06},
    {888, "CBlockMOV", 3, {52, 52, 55, 94, 56, 56}, 22, 6, 0x3E},
    {889, "CBlockPowerMeter", 4, {52, 52, 52, 55, 72, 90, 85, 89, 84, 94}, 22, 10, 0x1E},
    {890, "CBlockConst", 2, {52, 55, 53, 53}, 10, 4, 0x3E},
};

// Gives null when the block is of another class. The checks below use the result at once, so a row
// must create the class it casts to.
template <class T>
T* As(CBlockObj* b)
{
    return dynamic_cast<T*>(b);
}

} // namespace

// Goes through the table twice per kind: once through the creator that takes a type code, once
// through the runtime class, which is how an archive makes an object. Flags that only one of the
// two constructors sets would make loaded blocks differ from new ones.
TEST(AnalogKinds, TypedConstructorsLayOutPinsSizesAndFlags)
{
    for (const CtorRow& r : kCtorRows) {
        SCOPED_TRACE(r.cls);
        std::unique_ptr<CBlockObj> b(CreateBlockOfClass(r.cls, r.type));
        // ASSERT leaves the whole test, so the rows after a failing one are not checked.
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->GetRuntimeClass()->m_lpszClassName, r.cls);
        EXPECT_EQ(b->m_nType, r.type);
        EXPECT_EQ(b->m_nInputs, r.inputs);
        for (size_t i = 0; i < r.sources.size(); ++i)
            EXPECT_EQ(b->m_nSource[i], r.sources[i]) << "pin " << i;
        EXPECT_EQ(b->m_wDeviceSize, r.deviceSize);
        EXPECT_EQ(b->m_nKindWord, r.operands);
        EXPECT_EQ(b->m_byFlags, r.flags);
        // The schema is part of what an archive stores with a class, so changing it for one kind
        // affects the files of that kind.
        EXPECT_EQ(b->GetRuntimeClass()->m_wSchema, VERSIONABLE_SCHEMA | 2);
        // The archive's default constructor sets the same flags.
        std::unique_ptr<CObject> loaded(CRuntimeClass::FromName(r.cls)->CreateObject());
        EXPECT_EQ(static_cast<CBlockObj*>(loaded.get())->m_byFlags, r.flags);
    }
    EXPECT_EQ(RUNTIME_CLASS(CBlockAnalog)->m_wSchema, 0u);
}

TEST(AnalogKinds, TypedConstructorDefaults)
{
    CBlockACOMP c(803);
    EXPECT_EQ(c.m_nRangeMax, 1000);
    EXPECT_EQ(c.m_dGain, 1.0);
    EXPECT_EQ(c.m_nScaleSetting2, 1);
    EXPECT_EQ(c.m_dKc, 0.5);
    EXPECT_EQ(c.m_bActive, 1);
    EXPECT_EQ(c.m_nTiSeconds, 30);
    EXPECT_EQ(c.m_nSimMin, -20000);
    EXPECT_EQ(c.m_nSimMax, 20000);
    // Each row carries a function that makes the block rather than the block itself, so a block
    // exists only while its row is checked and is deleted right after.
    const struct {
        std::function<CBlockObj*()> make;
        std::function<bool(CBlockObj*)> check;
        const char* what;
    } rows[] = {
        {[] { return new CBlockAWDOG(806); }, [](CBlockObj* b) { return b->m_bProtect == 0; }, "806 unprotected"},
        {[] { return new CBlockAMATH(815); },
         [](CBlockObj* b) { return b->Par2Base() == 1 && b->m_nSimMin == -32768 && b->m_nSimMax == 32767; },
         "815 priority 2 = 1, word limits"},
        {[] { return new CBlockAMUX(816); }, [](CBlockObj* b) { return b->m_nSimMin == -32768; }, "816 limits"},
        {[] { return new CBlockARAMP(817); },
         [](CBlockObj* b) { return b->Par1Major() == 10 && b->Par2Major() == 1000; }, "817 rate, MaxL"},
        {[] { return new CBlockPI(818); }, [](CBlockObj* b) { return b->m_bProtect == 1; }, "818 protected"},
        {[] { return new CBlockPWM(819); }, [](CBlockObj* b) { return As<CBlockPWM>(b)->m_nDirection == 4; },
         "819 output disabled"},
        {[] { return new CBlockAFILTER(820); },
         [](CBlockObj* b) { return b->Par1Base() == 3 && b->m_nDisplayState == -1; }, "820 Sq 3"},
        {[] { return new CBlockMAXMIN(821); },
         [](CBlockObj* b) { return b->ParOption() == 0 && b->m_nSimMin == 1 && b->m_nSimMax == 3; }, "821"},
        {[] { return new CBlockAVGVAL(822); },
         [](CBlockObj* b) {
             return b->Par1Major() == 1 && b->Par1Minor() == 1 && b->Par1Base() == 0 && b->m_nSimMax == 32767;
         },
         "822"},
        {[] { return new CBlockENCODER(848); },
         [](CBlockObj* b) { return b->m_nSimMin == -999999 && b->m_nSimMax == 999999; }, "848 range"},
        {[] { return new CBlockSMCE(850); },
         [](CBlockObj* b) { return b->Par2Major() == 250 && b->m_nSimMax == 99999999; }, "850 speed"},
        {[] { return new CBlockWORD2BIT(854); }, [](CBlockObj* b) { return b->m_nSimMax == 15; }, "854 range"},
        {[] { return new CBlockABPO(887); }, [](CBlockObj* b) { return As<CBlockABPO>(b)->m_nPulseWidth == 50000; },
         "887 pulse width"},
        {[] { return new CBlockPowerMeter(889); },
         [](CBlockObj* b) {
             auto* p = As<CBlockPowerMeter>(b);
             return p->m_nPrimaryCurrent == 30 && p->m_nVoltage == 220 && p->m_fAmplifier == 1.0f &&
                    p->m_nInterval == 5 && p->m_nDataArea == 1;
         },
         "889"},
    };
    for (const auto& r : rows) {
        std::unique_ptr<CBlockObj> b(r.make());
        EXPECT_TRUE(r.check(b.get())) << r.what;
    }
}

// Pins value x gain + offset. 25 x 0.1 = 2.5 becomes 3 and -2.5 becomes -3, so halves move away
// from zero on both sides. 1000 x 40 = 40000 is limited to 32767, and the lower limit is -32767,
// not -32768. A gain of 0 leaves the bare offset.
TEST(AnalogKinds, ScalingRoundsHalfAwayFromZeroAndLimits)
{
    const struct {
        int v;
        double a;
        int b;
        int expected;
    } rows[] = {{25, 0.1, 0, 3},       {-25, 0.1, 0, -3},      {24, 0.1, 0, 2},   {1000, 40, 0, 32767},
                {-1000, 40, 0, -32767}, {14, 0.1, 1, 2},        {0, 0.1, 0, 0},    {100, 1, -100, 0},
                {3, 0.5, 0, 2},         {-3, 0.5, 0, -2},       {7, 0, 5, 5}};
    CBlockATHTRG b(804);
    for (const auto& r : rows) {
        b.m_dGain = r.a;
        b.m_nOffset = r.b;
        EXPECT_EQ(b.ScaleInput(r.v), r.expected) << r.v << " x " << r.a << " + " << r.b;
    }
    // NaN fails every comparison, so a plain limit check lets it through, and converting it to an
    // integer is undefined. It has to be caught separately and gives 0.
    b.m_dGain = std::nan("");
    EXPECT_EQ(b.ScaleInput(5), 0);
}

// ------------------------------------------------------------------ steps

namespace {

// One row of a sequence: inputs before a scan and what the block shows after it.
struct Tick {
    std::vector<int> in; // per source, in the rig's order
    int q;
    int out;
};

} // namespace

// With on above off the rule is a hysteresis: for 100/50, Q sets above 100, holds at 51 and resets
// at 50. With on below off it is a window: for 50/100, Q is 1 from 50 up to 99.
TEST(AnalogSteps, ComparatorAndThresholdTriggerFollowTheThresholdRule)
{
    const struct {
        int type;
        int on, off;
        // The order of the values matters, as Q carries over from scan to scan: 100 gives 0 on the
        // way up but 1 after 101, and 75 stays 0 after the reset at 50.
        std::vector<std::pair<int, int>> valueToQ;
    } rows[] = {
        {803, 100, 50, {{100, 0}, {101, 1}, {100, 1}, {51, 1}, {50, 0}, {75, 0}}},
        {803, 50, 100, {{49, 0}, {50, 1}, {99, 1}, {100, 0}, {-5, 0}}},
        {804, 100, 50, {{100, 0}, {101, 1}, {51, 1}, {50, 0}}},
        {804, 50, 100, {{49, 0}, {50, 1}, {99, 1}, {100, 0}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        AnalogRig rig;
        auto* ax = rig.Analog(4000);
        // Only the comparator is wired to this input. The 7 is added to Ax again below, so a
        // comparator that ignored Ay would be 7 too high.
        auto* ay = rig.Analog(4001, 7);
        CBlockAnalog* b = r.type == 803 ? static_cast<CBlockAnalog*>(rig.Kind<CBlockACOMP>(803))
                                        : rig.Kind<CBlockATHTRG>(804);
        AnalogRig::Wire(ax, b, 0);
        if (r.type == 803)
            AnalogRig::Wire(ay, b, 1);
        b->m_nThreshold1 = r.on;
        b->m_nThreshold2 = r.off;
        rig.Start();
        for (auto [value, q] : r.valueToQ) {
            // The comparator compares Ax - Ay.
            ax->m_nAnalogValue = r.type == 803 ? value + 7 : value;
            rig.Scan();
            EXPECT_EQ(b->Q(), q) << value;
            // Holds because gain and offset are still at their defaults, so the scaled value
            // equals the raw one.
            EXPECT_EQ(b->m_nOutput, value);
        }
    }
}

// Thresholds can come from other blocks instead of the block's own fields. The work fields then
// show the values in use, limited to 32767 and -32767.
TEST(AnalogSteps, ReferencedThresholdsAreLimitedAndTruncated)
{
    AnalogRig rig;
    auto* ax = rig.Analog(4000, 30000);
    auto* b = rig.Kind<CBlockATHTRG>(804);
    CBlockAMUX on(816), off(816);
    on.m_nOutput = 40000; // limited to 32767
    off.m_nOutput = -40000;
    b->m_pRefBlock[0] = &on;
    b->m_pRefBlock[1] = &off;
    AnalogRig::Wire(ax, b, 0);
    rig.Start();
    rig.Scan();
    EXPECT_EQ(b->m_nWorkA, 32767);
    EXPECT_EQ(b->m_nWorkB, -32767);
    // The input of 30000 lies below the limited on threshold of 32767, so Q never sets.
    EXPECT_EQ(b->Q(), 0);
}

TEST(AnalogSteps, WatchdogTakesItsReferenceAtTheRisingEdge)
{
    AnalogRig rig;
    auto* en = rig.Digital(100);
    auto* ax = rig.Analog(4000, 200);
    auto* w = rig.Kind<CBlockAWDOG>(806);
    AnalogRig::Wire(en, w, 0);
    AnalogRig::Wire(ax, w, 1);
    // Threshold 1 is the distance allowed above the reference and threshold 2 the one below. With
    // the reference at 200, Q is 0 from 195 to 210 and 1 outside, so 211 and 194 are the first
    // values that trip it.
    w->m_nThreshold1 = 10;
    w->m_nThreshold2 = 5;
    rig.Start();
    rig.Scan();
    EXPECT_EQ(w->m_nAux, 0);
    // The reference is taken on this 0 to 1 change only. Later scans with the enable still at 1
    // must not move it, or the watchdog would follow the very drift it watches for.
    en->Q() = 1;
    rig.Scan();
    EXPECT_EQ(w->m_nAux, 200);
    for (auto [x, q] : std::vector<std::pair<int, int>>{{210, 0}, {211, 1}, {195, 0}, {194, 1}, {200, 0}}) {
        ax->m_nAnalogValue = x;
        rig.Scan();
        EXPECT_EQ(w->Q(), q) << x;
        EXPECT_EQ(w->m_nAux, 200) << "the reference holds";
    }
    ax->m_nAnalogValue = 500;
    rig.Scan();
    EXPECT_EQ(w->Q(), 1);
    // Ax still stands at 500, so Q falls only because of the enable. The reference is dropped too,
    // and the next rising edge takes a new one.
    en->Q() = 0;
    rig.Scan();
    EXPECT_EQ(w->Q(), 0);
    EXPECT_EQ(w->m_nAux, 0);
}

// The second threshold is a distance from the first. A delta of -20 gives a hysteresis that sets
// above 100 and resets at 100 - 20 = 80; a delta of 20 gives a window from 100 up to, but not
// including, 120.
TEST(AnalogSteps, DifferentialTriggerHysteresisAndWindow)
{
    const struct {
        int delta;
        std::vector<std::pair<int, int>> valueToQ;
    } rows[] = {
        {-20, {{100, 0}, {101, 1}, {81, 1}, {80, 0}}},
        {20, {{99, 0}, {100, 1}, {119, 1}, {120, 0}}},
    };
    for (const auto& r : rows) {
        AnalogRig rig;
        auto* ax = rig.Analog(4000);
        auto* d = rig.Kind<CBlockADTRG>(807);
        AnalogRig::Wire(ax, d, 0);
        d->m_nThreshold1 = 100;
        d->m_nThreshold2 = r.delta;
        rig.Start();
        for (auto [x, q] : r.valueToQ) {
            ax->m_nAnalogValue = x;
            rig.Scan();
            EXPECT_EQ(d->Q(), q) << "delta " << r.delta << " value " << x;
        }
        // Value 1 is the derived off point, 80 or 120 here, and not the delta that was entered.
        double v = 0;
        d->GetValue(1, &v);
        EXPECT_EQ(v, 100 + r.delta);
    }
}

TEST(AnalogSteps, MultiplexerSelectsByS1S2AndOutputsZeroWhileDisabled)
{
    AnalogRig rig;
    auto* en = rig.Digital(100);
    auto* s1 = rig.Digital(101);
    auto* s2 = rig.Digital(102);
    auto* m = rig.Kind<CBlockAMUX>(816);
    AnalogRig::Wire(en, m, 0);
    AnalogRig::Wire(s1, m, 1);
    AnalogRig::Wire(s2, m, 2);
    m->Par1Major() = 11;
    m->Par2Major() = 22;
    m->Par3Major() = 33;
    m->Par4Major() = 44;
    rig.Start();
    // S1 is the high bit and S2 the low one, so 0/1 picks the second value, 22, and 1/0 the third,
    // 33. The rows with the enable at 0 prove that selecting alone gives no output.
    const struct {
        int en, s1, s2, out;
    } rows[] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 11}, {1, 0, 1, 22}, {1, 1, 0, 33}, {1, 1, 1, 44}, {0, 1, 0, 0}};
    for (const auto& r : rows) {
        en->Q() = r.en;
        s1->Q() = r.s1;
        s2->Q() = r.s2;
        rig.Scan();
        EXPECT_EQ(m->m_nOutput, r.out) << r.en << r.s1 << r.s2;
    }
}

TEST(AnalogSteps, AverageOfFourSamplesIs24AndHoldsForTheNextThree)
{
    AnalogRig rig;
    auto* en = rig.Digital(100, 1);
    auto* r = rig.Digital(101);
    auto* ax = rig.Analog(4000);
    auto* avg = rig.Kind<CBlockAVGVAL>(822);
    AnalogRig::Wire(en, avg, 0);
    AnalogRig::Wire(r, avg, 1);
    AnalogRig::Wire(ax, avg, 2);
    avg->Par1Major() = 1; // St = 1 s
    avg->Par1Base() = 3;
    avg->Par1Minor() = 4; // N = 4: a sample every 250 ms
    rig.Start();
    // Holds one input value until the block has taken exactly one sample, seen by its counter
    // moving. A sample is due every five scans, so ten are enough, and the limit keeps the loop
    // from hanging when no sample comes.
    auto sample = [&](int x) {
        ax->m_nAnalogValue = x;
        const int count = avg->m_nAux;
        for (int i = 0; i < 10 && avg->m_nAux == count; ++i)
            rig.Scan();
        return avg->m_nOutput;
    };
    EXPECT_EQ(sample(10), 0);
    EXPECT_EQ(sample(20), 0);
    EXPECT_EQ(sample(30), 0);
    EXPECT_EQ(sample(40), 24);
    // The output changes only when a group of four samples is complete. Three samples of 80 leave
    // 24 in place, and the fourth replaces it with 80.
    EXPECT_EQ(sample(80), 24);
    EXPECT_EQ(sample(80), 24);
    EXPECT_EQ(sample(80), 24);
    EXPECT_EQ(sample(80), 80);
    // Reset must clear the output and the sample counter, so that the next average starts with an
    // empty group.
    r->Q() = 1;
    rig.Scan();
    EXPECT_EQ(avg->m_nOutput, 0);
    EXPECT_EQ(avg->m_nAux, 0);
}

// With a sample count of 0 there is no period to divide by. Whatever the time base, including -1,
// the block has to stay at zero samples and output 0 although the input is 100.
TEST(AnalogSteps, AverageWithoutSamplesOutputsZero)
{
    for (int base : {0, 3, 4, 7, -1}) {
        AnalogRig rig;
        auto* en = rig.Digital(100, 1);
        auto* ax = rig.Analog(4000, 100);
        auto* avg = rig.Kind<CBlockAVGVAL>(822);
        AnalogRig::Wire(en, avg, 0);
        AnalogRig::Wire(ax, avg, 2);
        avg->Par1Minor() = 0;
        avg->Par1Base() = base;
        rig.Start();
        rig.Scan(20);
        EXPECT_EQ(avg->m_nOutput, 0) << base;
        EXPECT_EQ(avg->m_nAux, 0) << base;
    }
}

// 30 days are 2,592,000,000 ms, more than the 2,147,483,647 a signed 32-bit integer holds.
// Wrapped, the period would turn negative and count as elapsed at 29 days already, which is what
// the first check would catch.
TEST(AnalogSteps, SamplingPeriodOfManyDaysDoesNotOverflow)
{
    CBlockAVGVAL avg(822);
    ScopedClock sc;
    sc.clock.SetRunning(TRUE);
    avg.Par1Base() = 0;
    avg.Par1Major() = 30; // 30 days in one sample: beyond 32 bits of milliseconds
    avg.Par1Minor() = 1;
    // The LL suffix makes the product 64 bits wide; with plain int operands it would overflow here
    // in the test.
    sc.clock.SetClockMs(29LL * 86400000);
    EXPECT_FALSE(avg.IsPeriodElapsed(nullptr));
    sc.clock.SetClockMs(30LL * 86400000);
    EXPECT_TRUE(avg.IsPeriodElapsed(nullptr));
}

// In mode 2 the output is the maximum while S1 is 1 and the minimum while it is 0. Both extremes
// keep being updated whichever one is shown.
TEST(AnalogSteps, MaxMinInMode2FollowsTheMaximumWhileS1Is1)
{
    AnalogRig rig;
    auto* en = rig.Digital(100);
    auto* s1 = rig.Digital(101);
    auto* ax = rig.Analog(4000, 50);
    auto* mm = rig.Kind<CBlockMAXMIN>(821);
    AnalogRig::Wire(en, mm, 0);
    AnalogRig::Wire(s1, mm, 1);
    AnalogRig::Wire(ax, mm, 2);
    mm->Par1Major() = 2;
    rig.Start();
    en->Q() = 1;
    // The first scan after the enable takes the current input, 50, as both minimum and maximum, so
    // the 0 from before does not count as a minimum.
    rig.Scan();
    EXPECT_EQ(mm->m_nOutput, 50);
    // Each row builds on the one before. In the third, the input 20 lowers the minimum while the
    // output stays at the maximum 80; in the fourth, S1 drops and the output turns to 20.
    const struct {
        int s1, x, out, min, max;
    } rows[] = {{0, 80, 50, 50, 80}, {1, 80, 80, 50, 80}, {1, 20, 80, 20, 80}, {0, 20, 20, 20, 80}, {0, 90, 20, 20, 90},
                {1, 90, 90, 20, 90}};
    for (const auto& r : rows) {
        s1->Q() = r.s1;
        ax->m_nAnalogValue = r.x;
        rig.Scan();
        EXPECT_EQ(mm->m_nOutput, r.out) << r.s1 << " " << r.x;
        double m1 = 0, m2 = 0;
        mm->GetValue(1, &m1);
        mm->GetValue(2, &m2);
        EXPECT_EQ(m1, r.min);
        EXPECT_EQ(m2, r.max);
    }
    // The running extremes are kept apart from the mode and the range, which are saved with the
    // program; a simulation must not alter them.
    EXPECT_EQ(mm->Par1Major(), 2);
    EXPECT_EQ(mm->m_nRangeMin, 0) << "the stored range is the user's";
    EXPECT_EQ(mm->m_nRangeMax, 1000);
}

TEST(AnalogSteps, RampClimbsAtItsRateHoldsAndStopsBackToZero)
{
    AnalogRig rig;
    auto* en = rig.Digital(100);
    auto* st = rig.Digital(102);
    auto* ramp = rig.Kind<CBlockARAMP>(817);
    AnalogRig::Wire(en, ramp, 0);
    AnalogRig::Wire(st, ramp, 2);
    ramp->m_nOffset = 0;
    ramp->m_dGain = 1;
    ramp->Par3Major() = 0;    // StSp
    ramp->Par2Major() = 1000; // MaxL
    ramp->Par1Major() = 100;  // steps per second
    ramp->m_nThreshold1 = 500;
    rig.Start();
    en->Q() = 1;
    rig.Scan(); // the start edge at 50 ms holds 100 ms
    rig.Scan(2);
    EXPECT_EQ(ramp->m_nAux, 0);
    rig.Scan(18); // 1050 ms: one second of climbing
    EXPECT_EQ(ramp->m_nAux, 100);
    EXPECT_EQ(ramp->m_nOutput, 100);
    rig.Scan(20);
    EXPECT_EQ(ramp->m_nAux, 200);
    // Five more seconds at 100 per second would lead from 200 to 700, so the level has to be cut
    // off at 500.
    rig.Scan(100);
    EXPECT_EQ(ramp->m_nAux, 500) << "stops at L1";
    EXPECT_EQ(ramp->m_nOutput, 500);
    st->Q() = 1;
    // This scan only brings the stop edge. The 20 scans after it are one second, and 500 - 100
    // leaves 400.
    rig.Scan();
    rig.Scan(20);
    EXPECT_EQ(ramp->m_nAux, 400) << "down at the same rate";
    // 80 scans are four seconds, just enough to take the remaining 400 down to 0.
    rig.Scan(80);
    EXPECT_EQ(ramp->m_nAux, 0);
    rig.Scan(3);
    EXPECT_EQ(ramp->m_nOutput, 0);
    // Running uses direction and state of its own. Were these stored fields used instead, a
    // simulation would change the user's program.
    EXPECT_EQ(ramp->m_nDirection, 0) << "the stored word keeps the user's setting";
    EXPECT_EQ(ramp->Par1Base(), 2);
    EXPECT_EQ(ramp->m_bActive, 1);
}

// A rate of 0 gives no time per step, so the level must stay where it is. The 40 scans are two
// seconds, long past the hold after the start edge.
TEST(AnalogSteps, RampWithoutRateHoldsItsLevel)
{
    AnalogRig rig;
    auto* en = rig.Digital(100);
    auto* ramp = rig.Kind<CBlockARAMP>(817);
    AnalogRig::Wire(en, ramp, 0);
    ramp->Par1Major() = 0;
    ramp->m_nThreshold1 = 500;
    rig.Start();
    en->Q() = 1;
    rig.Scan(40);
    EXPECT_EQ(ramp->m_nAux, 0);
    // A gain of 0 must also give a defined output, here 0.
    ramp->m_dGain = 0;
    rig.Scan();
    EXPECT_EQ(ramp->m_nOutput, 0);
}

TEST(AnalogSteps, PiControllerSamplesEvery500Ms)
{
    const struct {
        const char* name;
        double kc;
        int tiMin, tiSec;
        int direction;
        int output;
    } rows[] = {
        {"P only", 1.0, 99, 59, 0, 500},
        {"TI 0:00 switches the integral off", 1.0, 0, 0, 0, 500},
        {"P and I", 1.0, 0, 1, 0, 750},
        {"downward", 1.0, 99, 59, 1, 0},
        {"KC 0 uses 1 in I", 0.0, 0, 10, 0, 25},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        AnalogRig rig;
        auto* am = rig.Digital(100, 1);
        auto* reset = rig.Digital(101);
        auto* pv = rig.Analog(4000, 0);
        auto* pi = rig.Kind<CBlockPI>(818);
        AnalogRig::Wire(am, pi, 0);
        AnalogRig::Wire(reset, pi, 1);
        AnalogRig::Wire(pv, pi, 2);
        pi->m_dKc = r.kc;
        pi->m_nTiMinutes = r.tiMin;
        pi->m_nTiSeconds = r.tiSec;
        pi->m_nDirection = r.direction;
        pi->m_nThreshold1 = 500; // SP
        rig.Start();
        // Ten scans end at 500 ms, one scan before the first sample, so the output must still be
        // 0.
        rig.Scan(10); // the A/M edge at 50 ms, the first sample at 550 ms
        EXPECT_EQ(pi->m_nOutput, 0);
        rig.Scan();
        EXPECT_EQ(pi->m_nOutput, r.output);
        // The reset acts in the very next scan and does not wait for the next sample 500 ms later.
        reset->Q() = 1;
        rig.Scan();
        EXPECT_EQ(pi->m_nOutput, 0);
    }
}

// With A/M at 0 the second threshold serves as the manual output. It is there right after the
// start, before any scan.
TEST(AnalogSteps, PiControllerManualModeOutputsMq)
{
    AnalogRig rig;
    auto* am = rig.Digital(100, 0);
    auto* pi = rig.Kind<CBlockPI>(818);
    AnalogRig::Wire(am, pi, 0);
    pi->m_nThreshold2 = 321;
    rig.Start();
    EXPECT_EQ(pi->m_nOutput, 321);
    // Twelve scans are 600 ms, more than one sampling period, so a sample that wrongly replaced
    // the manual value would show.
    rig.Scan(12);
    EXPECT_EQ(pi->m_nOutput, 321);
}

// The share of the period with Q at 1 is (Ax - min) / (max - min). 250 of 1000 gives 5 of 20
// scans; with the limits swapped, (250 - 1000) / (0 - 1000) = 0.75 gives 15. Ax outside the
// limits, as 1200 is, and limits without a span both give 0.
TEST(AnalogSteps, PwmDutyCycleFollowsAx)
{
    const struct {
        int ax, mn, mx;
        int onScans; // of 20 scans (one period)
    } rows[] = {{250, 0, 1000, 5}, {1200, 0, 1000, 0}, {750, 0, 1000, 15}, {250, 1000, 0, 15}, {500, 500, 500, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ax);
        AnalogRig rig;
        auto* en = rig.Digital(100);
        auto* ax = rig.Analog(4000, r.ax);
        auto* pwm = rig.Kind<CBlockPWM>(819);
        AnalogRig::Wire(en, pwm, 0);
        AnalogRig::Wire(ax, pwm, 1);
        pwm->m_nThreshold1 = r.mn;
        pwm->m_nThreshold2 = r.mx;
        pwm->Par1Base() = 1; // T = 00:01 m:s
        pwm->Par1Major() = 0;
        pwm->Par1Minor() = 1;
        rig.Start();
        en->Q() = 1;
        // The second period must repeat the first, so time lost or gained at the change of period
        // would show.
        for (int period = 0; period < 2; ++period) {
            int on = 0;
            for (int i = 0; i < 20; ++i) {
                rig.Scan();
                on += pwm->Q();
            }
            EXPECT_EQ(on, r.onScans) << "period " << period;
        }
        en->Q() = 0;
        rig.Scan();
        EXPECT_EQ(pwm->Q(), 0);
        EXPECT_EQ(pwm->m_nSimMax, 20000) << "the stored limit stays";
    }
}

TEST(AnalogSteps, FilterMovesLinearlyToANewInputWithinItsWindow)
{
    AnalogRig rig;
    auto* ax = rig.Analog(4000, 0);
    auto* f = rig.Kind<CBlockAFILTER>(820);
    AnalogRig::Wire(ax, f, 0);
    f->Par1Base() = 0; // window 200 ms
    EXPECT_EQ(f->WindowMs(), 200);
    rig.Start();
    // Six scans at 0 are 300 ms, longer than the 200 ms window, so the filter has settled before
    // the input jumps.
    rig.Scan(6);
    ax->m_nAnalogValue = 100;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        rig.Scan();
        seen.push_back(f->m_nOutput);
    }
    // The window spans 200 / 50 = 4 scans, so a jump of 100 arrives in steps of 25 and is complete
    // with the fourth scan.
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 100}));
}

// The window is 200 shifted left by Sq and cut to 16 bits: 200 << 9 = 102400, less 65536, is
// 36864, and 200 << 13 has no low bits left. In C++ a shift by 32 or by a negative count is
// undefined for a 32-bit value, so such counts must be caught first and give 0.
TEST(AnalogSteps, FilterWindowFromAnyShiftCountIsDefined)
{
    const struct {
        int sq, window;
    } rows[] = {{0, 200}, {1, 400}, {3, 1600}, {8, 51200}, {9, 36864}, {13, 0}, {31, 0}, {32, 0}, {-1, 0}};
    for (const auto& r : rows) {
        CBlockAFILTER f(820);
        f.Par1Base() = r.sq;
        EXPECT_EQ(f.WindowMs(), r.window) << r.sq;
    }
    // Without a window the output follows the input.
    AnalogRig rig;
    auto* ax = rig.Analog(4000, 77);
    auto* f = rig.Kind<CBlockAFILTER>(820);
    AnalogRig::Wire(ax, f, 0);
    f->Par1Base() = 40;
    rig.Start();
    rig.Scan(2);
    EXPECT_EQ(f->m_nOutput, 77);
}

// The two blocks feed each other. Every scan the amplifier adds its offset of 1 to what comes back
// round the loop, so it shows 1 after one scan and 3 after three.
TEST(AnalogSteps, AmplifierInAFeedbackLoopTakesTheUpstreamOutput)
{
    AnalogRig rig;
    auto* amp = rig.Kind<CBlockAAMP>(805, 9001);
    auto* trg = rig.Kind<CBlockATHTRG>(804, 9002);
    AnalogRig::Wire(trg, amp, 0);
    AnalogRig::Wire(amp, trg, 0);
    amp->m_nOffset = 1;
    rig.Start();
    rig.Scan();
    EXPECT_TRUE(amp->m_bFound);
    EXPECT_EQ(amp->m_nOutput, 1);
    rig.Scan(2);
    EXPECT_EQ(amp->m_nOutput, 3);

    // The counterpart without a loop: m_bFound stays false and the input is used directly, 10 x 2
    // = 20.
    AnalogRig open;
    auto* ax = open.Analog(4000, 10);
    auto* amp2 = open.Kind<CBlockAAMP>(805);
    AnalogRig::Wire(ax, amp2, 0);
    amp2->m_dGain = 2;
    open.Start();
    open.Scan();
    EXPECT_FALSE(amp2->m_bFound);
    EXPECT_EQ(amp2->m_nOutput, 20);
}

TEST(AnalogSteps, AnalogKindsStandStillWhileTheBarDoesNotRun)
{
    // Only suspend state 2 together with step state 0 lets the blocks move. The last two rows keep
    // suspend at 2 and show that a step state other than 0 is enough to stop them.
    const struct {
        int suspend, step;
        bool moves;
    } rows[] = {{2, 0, true}, {1, 0, false}, {0, 0, false}, {2, 2, false}, {2, 1, false}};
    for (const auto& r : rows) {
        AnalogRig rig;
        auto* ax = rig.Analog(4000, 40);
        auto* trg = rig.Kind<CBlockATHTRG>(804);
        auto* f = rig.Kind<CBlockAFILTER>(820, 9002);
        auto* mm = rig.Kind<CBlockMAXMIN>(821, 9003);
        AnalogRig::Wire(ax, trg, 0);
        AnalogRig::Wire(ax, f, 0);
        // Without this flag the fake view reports no bar at all; the other step tests rely on that
        // and run freely.
        rig.view.m_bHasSimBar = TRUE;
        rig.view.m_simBar.nSuspendState = r.suspend;
        rig.view.m_simBar.nStepState = r.step;
        rig.Start();
        rig.Scan();
        EXPECT_EQ(trg->m_nOutput, r.moves ? 40 : 0) << r.suspend << r.step;
        EXPECT_EQ(trg->Simulate(&rig.view), r.moves ? TRUE : FALSE);
        // Filter and Max/Min step on their own.
        EXPECT_EQ(f->m_nIn1, 40);
        EXPECT_EQ(mm->Simulate(&rig.view), TRUE);
    }
}

// ------------------------------------------------------------------ values for others

TEST(AnalogValues, GetValueReferencedValueAndAnalogInputReadTheRunValues)
{
    // out 11, aux 22, in1 33, in2 44; thresholds 5 and 6; Max/Min 7..8.
    const struct {
        // Each run field gets a number of its own, so an expected value tells which field it was
        // read from: 11 the output, 22 the auxiliary value, 33 and 44 the inputs.
        int type;
        const char* cls;
        double v0, v1, v2;
        double referenced;
    } rows[] = {
        {803, "CBlockACOMP", 33, 44, 11, 11}, {804, "CBlockATHTRG", 33, 33, 33, 11}, {805, "CBlockAAMP", 33, 33, 33, 11},
        {806, "CBlockAWDOG", 22, 33, 33, 22}, {807, "CBlockADTRG", 33, 11, 11, 33},  {815, "CBlockAMATH", 11, 11, 11, 11},
        {816, "CBlockAMUX", 11, 11, 11, 11},  {817, "CBlockARAMP", 22, 22, 22, 11},  {818, "CBlockPI", 11, 33, 33, 11},
        {819, "CBlockPWM", 11, 11, 11, 11},   {820, "CBlockAFILTER", 33, 11, 11, 11}, {821, "CBlockMAXMIN", 33, 7, 8, 11},
        {822, "CBlockAVGVAL", 33, 11, 11, 11},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cls);
        std::unique_ptr<CBlockObj> b(CreateBlockOfClass(r.cls, r.type));
        auto* a = dynamic_cast<CBlockAnalog*>(b.get());
        ASSERT_NE(a, nullptr);
        a->m_nOutput = 11;
        a->m_nAux = 22;
        a->m_nIn1 = 33;
        a->m_nIn2 = 44;
        a->m_nThreshold1 = 5;
        a->m_nThreshold2 = 6;
        // Only Max/Min has running extremes; its values 1 and 2 come from there, while the same
        // indexes give inputs or outputs on other kinds.
        if (auto* mm = dynamic_cast<CBlockMAXMIN*>(a)) {
            mm->m_nRunMin = 7;
            mm->m_nRunMax = 8;
        }
        // Starting from -1, which no row expects, shows up a GetValue that leaves its result
        // unwritten.
        double v[3] = {-1, -1, -1};
        for (int i = 0; i < 3; ++i)
            a->GetValue(i, &v[i]);
        EXPECT_EQ(v[0], r.v0);
        EXPECT_EQ(v[1], r.v1);
        EXPECT_EQ(v[2], r.v2);
        CBlockATHTRG reader(804);
        double ref = -1;
        reader.GetReferencedValue(a, &ref);
        EXPECT_EQ(ref, r.referenced);
        // The analog word other blocks read is the output.
        FakeDoc doc;
        // The document owns the block from here on. The pointer a stays usable until doc goes at
        // the end of the pass.
        doc.Add(b.release(), 9001);
        auto* user = doc.Add(new CBlockATHTRG(804), 9002);
        user->m_nSource[0] = 9001;
        // Readers get a 16-bit word: 70000 - 65536 = 4464 is what arrives.
        a->m_nOutput = 70000;
        EXPECT_EQ(user->ReadAnalogInput(nullptr, 0), static_cast<short>(70000));
    }
}

// Selector 0 reads the first input, 1 the second and 2 the output, each through the same
// comparator, so a mixed-up order shows at once.
TEST(AnalogValues, MemorySelectorsReadTheAnalogKinds)
{
    CBlockACOMP comp(803);
    comp.m_nIn1 = 1;
    comp.m_nIn2 = 2;
    comp.m_nOutput = 3;
    CBlockMEM mem(847);
    const double expected[] = {1, 2, 3};
    for (int sel = 0; sel < 3; ++sel) {
        mem.Par1Minor() = sel;
        double v = -1;
        mem.GetReferencedValue(&comp, &v);
        EXPECT_EQ(v, expected[sel]) << sel;
    }
}

// Slots 2 and 3 hold the low and high word of one 32-bit value: 0x11234 gives 0x1234 and 1. Which
// value is split depends on the kind, as the amplifier and the watchdog split their input 0x5678,
// which leaves 0 in the high word. Slot 0 holds a whole value.
TEST(AnalogValues, SimulatedSlaveSlots)
{
    const struct {
        int type;
        const char* cls;
        std::array<int, 4> slots; // -1: not the kind's
    } rows[] = {
        {803, "CBlockACOMP", {-1, -1, 0x1234, 0x0001}},     {805, "CBlockAAMP", {0x11234, -1, 0x5678, 0}},
        {806, "CBlockAWDOG", {-1, 22, 0x5678, 0}},          {815, "CBlockAMATH", {0x11234, -1, 0x1234, 1}},
        {817, "CBlockARAMP", {0x11234, 22, 0x1234, 1}},     {818, "CBlockPI", {0x11234, 9, 0x1234, 1}},
        {820, "CBlockAFILTER", {0x11234, 0x5678, 0x1234, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cls);
        std::unique_ptr<CBlockObj> b(CreateBlockOfClass(r.cls, r.type));
        auto* a = dynamic_cast<CBlockAnalog*>(b.get());
        a->m_nOutput = 0x11234;
        a->m_nAux = 22;
        a->m_nIn1 = 0x5678;
        a->m_nPvScaled = 9;
        // The slots are a separate interface beside the block class, so a cast is needed to reach
        // them, and it gives null for a kind that does not implement them.
        auto* slots = dynamic_cast<ISimSlotValues*>(b.get());
        ASSERT_NE(slots, nullptr);
        for (int s = 0; s < 4; ++s) {
            int32_t v = -7;
            const BOOL has = slots->GetSimSlotValue(s, &v);
            EXPECT_EQ(has, r.slots[s] != -1) << "slot " << s;
            // The value is compared only when the slot was answered; for a refused slot the return
            // value alone counts.
            if (has) {
                EXPECT_EQ(v, r.slots[s]) << "slot " << s;
            }
        }
    }
}

TEST(AnalogSteps, InALadderProgramContactsFollowTheKindsQ)
{
    AnalogRig rig(DOC_MODE_LAD);
    auto* ax = rig.Analog(4000, 0);
    auto* trg = rig.Kind<CBlockATHTRG>(804);
    auto* contact = rig.doc.Add(new CBlockMake(700), 20000);
    // The contact is not wired to the trigger. It names it by number and has to pick up its Q
    // within the same scan.
    contact->m_nRefNumber = trg->m_nNumber;
    AnalogRig::Wire(ax, trg, 0);
    trg->m_nThreshold1 = 10;
    trg->m_nThreshold2 = 5;
    rig.Start();
    rig.Scan();
    EXPECT_EQ(contact->m_nContactState, 0);
    ax->m_nAnalogValue = 11;
    rig.Scan();
    EXPECT_EQ(trg->Q(), 1);
    EXPECT_EQ(contact->m_nContactState, 1);
    // The trigger resets at its off threshold of 5 and not just below the on threshold of 10, and
    // the contact must open along with it.
    ax->m_nAnalogValue = 5;
    rig.Scan();
    EXPECT_EQ(contact->m_nContactState, 0);
}

TEST(AnalogValues, ATypeCodeFromAFileThatDoesNotMatchTheClassIsAnsweredByTheClass)
{
    // A damaged file can pair any type code with any class.
    CBlockACOMP comp(803);
    // 819 is the code of CBlockPWM, but the object is a comparator. Choosing the cast by the type
    // code would treat it as a class it is not, so the answer has to come from the class: 0x20003
    // splits into 3 and 2.
    comp.m_nType = 819;
    comp.m_nOutput = 0x20003;
    int32_t v = -1;
    EXPECT_TRUE(comp.GetSimSlotValue(2, &v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(comp.GetSimSlotValue(3, &v));
    EXPECT_EQ(v, 2);
}
