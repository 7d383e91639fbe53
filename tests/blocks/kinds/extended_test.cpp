// Memory, encoder, pulse kinds, segment display, word to bit, A/B-phase
// output, MOV, power meter and constant over 50 ms scans.
#include "kindrig.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/latekinds.h"

#include <gtest/gtest.h>

#include <vector>

// Builds a small circuit per test, runs it scan by scan and checks the block's Q or m_llRun after
// chosen scans. Inputs are blocks whose Q or analog value the test sets by hand; Wire links them
// to a numbered pin, Start prepares the run and Scan moves the clock and steps the blocks.
// Durations are therefore checked by counting scans, 20 of them making 1000 ms. Values that do not
// come over a pin are given through m_pRefBlock, which replaces the stored parameter while it is
// set.
TEST(ExtendedSteps, MemoryCapturesTheReferencedValueUntilReset)
{
    AnalogRig rig;
    auto* reset = rig.Digital(110);
    auto* mem = rig.Kind<CBlockMEM>(847);
    AnalogRig::Wire(reset, mem, 0);
    rig.Start();
    rig.Scan();
    EXPECT_EQ(mem->m_llRun, 0) << "no reference: 0";
    CBlockAMUX source(816);
    source.m_nOutput = 20000;
    mem->m_pRefBlock[0] = &source;
    rig.Scan();
    EXPECT_EQ(mem->m_llRun, 20000);
    CBlockConst big(890);
    big.m_llRun = 40000;
    // The reference can be changed during the run and is used from the next scan. 40000 does not
    // fit a signed 16-bit word and is limited to 32767.
    mem->m_pRefBlock[0] = &big;
    rig.Scan();
    EXPECT_EQ(mem->m_llRun, 32767);
    reset->Q() = 1;
    rig.Scan();
    EXPECT_EQ(mem->m_llRun, 0);
    rig.Scan(3);
    EXPECT_EQ(mem->m_llRun, 0) << "held while reset is 1";
    // Leaving reset takes two scans: the one that sees the falling edge still gives 0, and the
    // next captures the limited value again.
    reset->Q() = 0;
    rig.Scan();
    EXPECT_EQ(mem->m_llRun, 0) << "the falling edge ends the step";
    rig.Scan();
    EXPECT_EQ(mem->m_llRun, 32767);
}

namespace {

// Only the reset pin is wired. The encoder counts inputs 100 and 101 without a wire; its source
// parameter chooses the pair.
struct EncoderRig : AnalogRig {
    explicit EncoderRig(BYTE series = 0x53) : AnalogRig(DOC_MODE_FBD, series)
    {
        reset = Digital(110);
        i0 = Digital(100);
        i1 = Digital(101);
        enc = Kind<CBlockENCODER>(848);
        Wire(reset, enc, 0);
    }
    // One pulse of the pair: both inputs 1, then both 0.
    void Pulse()
    {
        // The second scan, with both inputs at 0, is needed so that the next pulse is a new one;
        // inputs that stay at 1 count just once.
        i0->Q() = i1->Q() = 1;
        Scan();
        i0->Q() = i1->Q() = 0;
        Scan();
    }
    CBlockIn* reset;
    CBlockIn* i0;
    CBlockIn* i1;
    CBlockENCODER* enc;
};

} // namespace

TEST(ExtendedSteps, EncoderCountsPulsesOfItsPairAndSwitchesAtTheThresholds)
{
    EncoderRig rig;
    // With the on threshold above the off threshold, Q comes on when the count reaches 5: pulses 1
    // to 4 give 0, and pulses 5, 6 and 7 give 1.
    rig.enc->Par1Major() = 5;
    rig.enc->Par2Major() = 2;
    rig.Start();
    std::vector<int> q;
    for (int i = 0; i < 7; ++i) {
        rig.Pulse();
        q.push_back(rig.enc->Q());
    }
    EXPECT_EQ(q, (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(rig.enc->m_llRun, 7);
    rig.reset->Q() = 1;
    rig.Scan();
    EXPECT_EQ(rig.enc->Q(), 0);
    EXPECT_EQ(rig.enc->m_llRun, 0);

    // Both inputs held: one count until one drops.
    rig.reset->Q() = 0;
    rig.i0->Q() = rig.i1->Q() = 1;
    rig.Scan(5);
    EXPECT_EQ(rig.enc->m_llRun, 1);
    rig.i1->Q() = 0;
    rig.Scan();
    rig.i1->Q() = 1;
    rig.Scan();
    EXPECT_EQ(rig.enc->m_llRun, 2);

    // The other pair is not counted by this source.
    rig.i0->Q() = rig.i1->Q() = 0;
    // Selects the other input pair, so the pulse on inputs 100 and 101 leaves the count at 2.
    rig.enc->Par3Major() = 1;
    rig.Pulse();
    EXPECT_EQ(rig.enc->m_llRun, 2);
}

TEST(ExtendedSteps, EncoderWindowFromReferencedThresholdsAndTheMaximum)
{
    EncoderRig rig;
    CBlockConst on(890), off(890);
    on.m_llRun = 2;
    off.m_llRun = 4;
    rig.enc->m_pRefBlock[0] = &on;
    rig.enc->m_pRefBlock[1] = &off;
    rig.enc->Par1Major() = 100; // the stored thresholds are not used
    rig.enc->Par2Major() = 0;
    // With on = 2 below off = 4, Q is 1 only while the count is at least 2 and below 4, that is
    // for counts 2 and 3. The count then stops at this maximum of 5 although seven pulses arrive.
    rig.enc->m_nSimMax = 5;
    rig.Start();
    std::vector<int> q;
    for (int i = 0; i < 7; ++i) {
        rig.Pulse();
        q.push_back(rig.enc->Q());
    }
    EXPECT_EQ(q, (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(rig.enc->m_llRun, 5) << "never above the maximum";
}

TEST(ExtendedSteps, EncoderStartsAtItsStartValueExceptOnTheOldestSeries)
{
    for (BYTE series : {BYTE(0x53), BYTE(0x11)}) {
        EncoderRig rig(series);
        rig.enc->StartValue() = 40;
        rig.Start();
        // A reset returns the count to the start value, not to 0, so the same 40 is expected
        // before and after it. Series 0x11 takes no start value and stays at 0.
        EXPECT_EQ(rig.enc->m_llRun, series == 0x11 ? 0 : 40);
        rig.reset->Q() = 1;
        rig.Scan();
        EXPECT_EQ(rig.enc->m_llRun, series == 0x11 ? 0 : 40);
        EXPECT_EQ(rig.enc->StartValue(), 40) << "the stored start value stays";
    }
}

TEST(ExtendedSteps, StepperAndPulseTrainFollowTheirEnableInput)
{
    for (int type : {849, 851}) {
        AnalogRig rig;
        auto* en = rig.Digital(100);
        // One arm is cast to the base class because the two kinds' pointer types have no common
        // type that the conditional could pick by itself.
        CBlockObj* b = type == 849 ? static_cast<CBlockObj*>(rig.Kind<CBlockSMC>(849)) : rig.Kind<CBlockPTO>(851);
        AnalogRig::Wire(en, b, 0);
        rig.Start();
        for (int v : {1, 1, 0, 1, 0}) {
            en->Q() = v;
            rig.Scan();
            EXPECT_EQ(b->Q(), v) << type;
        }
    }
}

TEST(ExtendedSteps, EdgeStartedTrainsLastTheirDuration)
{
    const struct {
        int type;
        int width, count, mode;
        int onScans;
    } rows[] = {
        {852, 100, 10, 0, 1},   // 20 ms: off again in the next scan
        {850, 250, 400, 0, 10}, // 500 ms
        {850, 250, 400, 1, 20}, // 1000 ms
        {852, 500, 100, 0, 20}, // 1000 ms
    };
    // A scan is 50 ms, so 500 ms are 10 scans and 1000 ms are 20. The 20 ms train is shorter than
    // a scan but still shows in the one that saw the start edge. For type 850, mode 1 doubles the
    // time of the same width and count.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        AnalogRig rig;
        auto* start = rig.Digital(100);
        CBlockObj* b = r.type == 850 ? static_cast<CBlockObj*>(rig.Kind<CBlockSMCE>(850)) : rig.Kind<CBlockPTOE>(852);
        AnalogRig::Wire(start, b, 0);
        b->Par2Major() = r.width;
        b->Par3Major() = r.count;
        b->Par1Major() = r.mode;
        rig.Start();
        start->Q() = 1;
        int on = 0;
        // Start stays at 1 throughout, and 40 scans outlast the longest train, so one that
        // restarted on the level and not on the edge would give too large a sum.
        for (int i = 0; i < 40; ++i) {
            rig.Scan();
            on += b->Q();
        }
        EXPECT_EQ(on, r.onScans);
    }
}

TEST(ExtendedSteps, StopEdgeEndsTheTrainAndAStartWhileStoppedIsForgotten)
{
    AnalogRig rig;
    auto* start = rig.Digital(100);
    auto* stop = rig.Digital(101);
    auto* b = rig.Kind<CBlockPTOE>(852);
    AnalogRig::Wire(start, b, 0);
    AnalogRig::Wire(stop, b, 1);
    // In the table above 500 x 100 lasted 1000 ms, so 1000 x 1000 lasts twenty times as long, and
    // only the stop input can end the train here.
    b->Par2Major() = 1000;
    b->Par3Major() = 1000;
    rig.Start();
    start->Q() = 1;
    rig.Scan(3);
    EXPECT_EQ(b->Q(), 1);
    stop->Q() = 1;
    rig.Scan();
    EXPECT_EQ(b->Q(), 0);
    // Start falls and rises again while stop is 1. That edge is used up, so start still being 1
    // when stop is released does not begin a train.
    start->Q() = 0;
    rig.Scan();
    start->Q() = 1;
    rig.Scan();
    stop->Q() = 0;
    rig.Scan(3);
    EXPECT_EQ(b->Q(), 0) << "the start edge came while stop was 1";

    // Suspended, the train does not finish.
    start->Q() = 0;
    rig.Scan();
    b->Par3Major() = 1;
    start->Q() = 1;
    rig.Scan();
    EXPECT_EQ(b->Q(), 1);
    // With a count of 1 the train would be over by the next scan. While the pause stamp is set,
    // five scans leave Q at 1, and the first scan after it is cleared ends the train.
    rig.clock.clock.SetPauseStamp(rig.Now());
    rig.Scan(5);
    EXPECT_EQ(b->Q(), 1);
    rig.clock.clock.SetPauseStamp(0);
    rig.Scan();
    EXPECT_EQ(b->Q(), 0);
}

TEST(ExtendedSteps, SegmentDisplayShowsTheLowDigitOfItsWord)
{
    AnalogRig rig;
    auto* en = rig.Digital(100, 1);
    auto* word = rig.Analog(4000, 0x1234);
    auto* seg = rig.Kind<CBlockSEG>(853);
    AnalogRig::Wire(en, seg, 0);
    AnalogRig::Wire(word, seg, 1);
    rig.Start();
    rig.Scan();
    EXPECT_EQ(seg->m_llRun, 0x66);
    const BYTE codes[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                            0x7F, 0x67, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};
    for (int d = 0; d < 16; ++d) {
        // The upper digit stays 7 while the low one runs from 0 to 15, so only the low digit may
        // choose the code.
        word->m_nAnalogValue = 0x70 + d;
        rig.Scan();
        EXPECT_EQ(seg->m_llRun, codes[d]) << d;
    }
    en->Q() = 0;
    rig.Scan();
    EXPECT_EQ(seg->m_llRun, 0);
}

TEST(ExtendedSteps, WordToBitTakesTheChosenBit)
{
    const struct {
        int word;
        int stored;  // bit number parameter
        int refBit;  // -1: no reference
        int q;
        int used;
    } rows[] = {{-1, 15, -1, 1, 15}, {0x0004, 2, -1, 1, 2}, {0x0004, 3, -1, 0, 3}, {0x7FFF, 0, 20, 0, 15},
                {0x8000, 0, 20, 1, 15},  {0x0001, 40, -1, 0, 15}, {0x0001, -3, -1, 1, 0}};
    // A reference wins over the stored bit number, and the number used is limited to 0..15: 20 and
    // 40 become 15, and -3 becomes 0. Bit 15 is 0 in 0x7FFF and 1 in 0x8000, which proves that the
    // limited number is the one used.
    for (const auto& r : rows) {
        AnalogRig rig;
        auto* word = rig.Analog(4000, r.word);
        auto* w = rig.Kind<CBlockWORD2BIT>(854);
        AnalogRig::Wire(word, w, 0);
        w->Par1Major() = r.stored;
        CBlockConst ref(890);
        ref.m_llRun = r.refBit;
        if (r.refBit >= 0)
            w->m_pRefBlock[0] = &ref;
        rig.Start();
        rig.Scan();
        EXPECT_EQ(w->Q(), r.q) << r.word << " bit " << r.used;
        EXPECT_EQ(w->m_nRunBit, r.used);
        EXPECT_EQ(w->Par2Major(), 0) << "the stored word stays";
        // The limit applies to m_nRunBit only; a stored 40 stays 40.
        EXPECT_EQ(w->Par1Major(), r.stored);
    }
}

TEST(LateKindSteps, AbPhaseOutputRunsForItsPulsesOrUntilStop)
{
    const struct {
        uint32_t width, cycle;
        int onScans; // of 40
    } rows[] = {{50000, 2, 20}, {50000, 0, 40}, {1000, 5, 1}};
    // 50000 x 2 gives 20 scans, or 1000 ms, so 1000 x 5 is a twentieth of that, 50 ms or one scan.
    // A cycle of 0 has no end and keeps Q at 1 for the whole loop.
    for (const auto& r : rows) {
        AnalogRig rig;
        auto* start = rig.Digital(100);
        auto* ab = rig.Kind<CBlockABPO>(887);
        AnalogRig::Wire(start, ab, 0);
        ab->m_nPulseWidth = r.width;
        ab->m_nCycle = r.cycle;
        rig.Start();
        start->Q() = 1;
        int on = 0;
        for (int i = 0; i < 40; ++i) {
            rig.Scan();
            on += ab->Q();
        }
        EXPECT_EQ(on, r.onScans) << r.width << " x " << r.cycle;
    }
}

TEST(LateKindSteps, AbPhaseSecondStartRestartsAndStopEnds)
{
    AnalogRig rig;
    auto* start = rig.Digital(100);
    auto* stop = rig.Digital(101);
    auto* ab = rig.Kind<CBlockABPO>(887);
    AnalogRig::Wire(start, ab, 0);
    AnalogRig::Wire(stop, ab, 1);
    ab->m_nCycle = 2; // 1000 ms
    rig.Start();
    start->Q() = 1;
    rig.Scan(10);
    start->Q() = 0;
    rig.Scan();
    start->Q() = 1;
    rig.Scan(); // restarts at 600 ms
    // Without the restart Q would have gone off after 20 scans. The restarting scan is the first
    // of 20 new ones; these 18 bring it to 19, the next is the last with Q at 1, and the one after
    // switches off.
    rig.Scan(18);
    EXPECT_EQ(ab->Q(), 1) << "1500 ms after the first start";
    rig.Scan(2);
    EXPECT_EQ(ab->Q(), 0);
    start->Q() = 0;
    rig.Scan();
    start->Q() = 1;
    rig.Scan();
    EXPECT_EQ(ab->Q(), 1);
    stop->Q() = 1;
    rig.Scan();
    EXPECT_EQ(ab->Q(), 0);
    EXPECT_EQ(ab->m_llRun, 0);
    EXPECT_EQ(ab->Par2Base(), 2) << "the stored word stays";

    // Timed stepping: 10 ms per test while the clock stands.
    stop->Q() = 0;
    start->Q() = 0;
    rig.Scan();
    start->Q() = 1;
    rig.Scan();
    rig.clock.clock.SetRunning(FALSE);
    rig.view.m_bHasSimBar = TRUE;
    rig.view.m_simBar.nStepState = 2;
    // The clock stands and each scan now counts as 10 ms, so the 1000 ms train needs 100 of them:
    // after 99 it has run 990 ms and Q is still 1.
    rig.Scan(99);
    EXPECT_EQ(ab->Q(), 1);
    rig.Scan();
    EXPECT_EQ(ab->Q(), 0);
}

TEST(LateKindSteps, MovKeepsTheLastValueWhileDisabled)
{
    AnalogRig rig;
    auto* en = rig.Digital(100, 1);
    auto* word = rig.Analog(4000, -5);
    auto* mov = rig.Kind<CBlockMOV>(888);
    AnalogRig::Wire(en, mov, 0);
    AnalogRig::Wire(word, mov, 1);
    rig.Start();
    rig.Scan();
    EXPECT_EQ(mov->m_llRun, -5);
    en->Q() = 0;
    // The input changes while the block is disabled, so a block that went on copying would show
    // 99. GetValue must report the held value as well.
    word->m_nAnalogValue = 99;
    rig.Scan();
    EXPECT_EQ(mov->m_llRun, -5);
    double v = 0;
    mov->GetValue(0, &v);
    EXPECT_EQ(v, -5);
}

namespace {

// The meter writes its total into two 16-bit blocks, 24000 for the low and 24001 for the high
// word. They are not wired; the meter finds them through its data area and offset.
struct MeterRig : AnalogRig {
    MeterRig()
    {
        en = Digital(100, 1);
        reset = Digital(101);
        current = Analog(4000, 10);
        low = Kind<CBlockRAM>(613, 24000);
        high = Kind<CBlockRAM>(613, 24001);
        meter = Kind<CBlockPowerMeter>(889);
        Wire(en, meter, 0);
        Wire(reset, meter, 1);
        Wire(current, meter, 2);
        // An interval of 1 is one minute: 1200 scans of 50 ms make 60 s.
        meter->m_nInterval = 1;
    }
    uint32_t Total() const
    {
        // Cast to unsigned before the shift, because a high word of 0xFFFF shifted by 16 would not
        // fit a signed int. Both words at 0xFFFF give 4294967295.
        return (static_cast<uint32_t>(high->m_nAnalogValue) << 16) | static_cast<uint32_t>(low->m_nAnalogValue);
    }
    CBlockIn *en, *reset;
    CBlockAnalogIn* current;
    CBlockRAM *low, *high;
    CBlockPowerMeter* meter;
};

} // namespace

TEST(LateKindSteps, PowerMeterAddsEachIntervalsEnergy)
{
    MeterRig rig;
    rig.Start();
    // 1199 scans are 59.95 s, one scan short of the interval, so nothing may have been added yet.
    rig.Scan(1199);
    EXPECT_EQ(rig.Total(), 0u);
    rig.Scan();
    EXPECT_EQ(rig.Total(), 1u) << "1.1 stored as 1";
    EXPECT_DOUBLE_EQ(rig.meter->m_dEnergy, 1.1);
    rig.Scan(1200);
    EXPECT_EQ(rig.Total(), 2u);
    EXPECT_EQ(rig.meter->Q(), 0);
    CRecordingDC dc;
    rig.meter->m_size = CSize(40, 40);
    rig.meter->DrawValueBox(&dc, &rig.view);
    // Must stop the test when nothing was drawn, since back() on an empty list is undefined. The
    // box shows the energy of one interval, 1, and not the total of 2.
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records().back().text, CString(u"1"));

    rig.reset->Q() = 1;
    rig.Scan();
    EXPECT_EQ(rig.Total(), 0u);
    EXPECT_EQ(rig.meter->Q(), 0);
    EXPECT_EQ(rig.meter->m_dEnergy, 0);
}

TEST(LateKindSteps, PowerMeterHoldsAtTheLargestTotal)
{
    MeterRig rig;
    rig.low->m_nAnalogValue = 0xFFFF;
    rig.high->m_nAnalogValue = 0xFFFF;
    rig.Start();
    // Written again after Start, so that the interval begins at the largest total whatever Start
    // does to the result blocks.
    rig.low->m_nAnalogValue = 0xFFFF;
    rig.high->m_nAnalogValue = 0xFFFF;
    rig.Scan(1200);
    EXPECT_EQ(rig.low->m_nAnalogValue, 0xFFFF);
    EXPECT_EQ(rig.high->m_nAnalogValue, 0xFFFF);
    EXPECT_EQ(rig.meter->Q(), 1);

    // A negative energy (negative voltage) below 0 holds at 0.
    rig.meter->m_nVoltage = -220;
    rig.low->m_nAnalogValue = rig.high->m_nAnalogValue = 0;
    rig.Scan(1200);
    EXPECT_EQ(rig.Total(), 0u);
    EXPECT_EQ(rig.meter->Q(), 1);
    rig.meter->m_nVoltage = 220;
    rig.meter->m_nDataArea = 7; // no result blocks: nothing to write
    rig.low->m_nAnalogValue = 5;
    rig.Scan(1200);
    EXPECT_EQ(rig.Total(), 5u);
    EXPECT_EQ(rig.meter->Q(), 0);
}

TEST(LateKindSteps, ConstantOutputsItsValueWhileEnabled)
{
    AnalogRig rig;
    auto* en = rig.Digital(100, 1);
    auto* c = rig.Kind<CBlockConst>(890);
    AnalogRig::Wire(en, c, 0);
    c->m_nConstant = 32767;
    rig.Start();
    rig.Scan();
    EXPECT_EQ(c->m_llRun, 32767);
    // Unlike MOV, which keeps its last value, a disabled constant goes to 0.
    en->Q() = 0;
    rig.Scan();
    EXPECT_EQ(c->m_llRun, 0);
}
