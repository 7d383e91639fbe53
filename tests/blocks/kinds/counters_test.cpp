// Up/down counter, hours counter and threshold trigger over 50 ms scans.
#include "blocks/kinds/counters.h"
#include "kindrig.h"

namespace {

// Inputs of the counter: R, Cnt, Dir.
void Count(TimerRig& rig, CBlockObj* c, int times, int dir = 0)
{
    // One count takes two scans, Cnt high and then low, so each pass gives exactly one rising
    // edge. The -1 leaves R as the caller set it, which lets a held reset stay in force.
    for (int i = 0; i < times; ++i) {
        rig.SetAll(c, {-1, 1, dir});
        rig.Scan(c);
        rig.SetAll(c, {-1, 0, dir});
        rig.Scan(c);
    }
}

TEST(UpDownCounter, ThresholdsLimitsAndReset)
{
    struct Row {
        // The counts form a path and not a set of separate cases: each target is reached from the
        // previous one, so Q may depend on the direction of travel.
        const char* name;
        int on, off;
        std::vector<std::pair<int, int>> counts; // (count reached, Q)
    };
    // With On not below Off, Q rises at 5 and falls only under 2: it is still 1 at a count of 2 on
    // the way down, but 0 at 2 on the way up again. With On below Off, Q is 1 for counts from 2 up
    // to 4 and drops at 5.
    const Row rows[] = {
        {"hysteresis On 5 Off 2", 5, 2, {{1, 0}, {4, 0}, {5, 1}, {7, 1}, {5, 1}, {2, 1}, {1, 0}, {0, 0}, {2, 0}}},
        {"window On 2 Off 5", 2, 5, {{1, 0}, {2, 1}, {4, 1}, {5, 0}, {6, 0}, {4, 1}, {1, 0}}},
    };
    for (const Row& r : rows) {
        TimerRig rig;
        auto* c = rig.Make<CBlockCOUNTER>(800);
        c->Par1Major() = r.on;
        c->Par2Major() = r.off;
        c->ResetAtSimStart(&rig.view);
        for (auto [target, q] : r.counts) {
            // Walks one count at a time in the direction of the target, so going from 7 to 5 takes
            // two down counts.
            while (c->m_llRun != target) {
                const LONGLONG before = c->m_llRun;
                Count(rig, c, 1, target < c->m_llRun ? 1 : 0);
                // Ends the test when a count has no effect; otherwise the loop would never reach
                // its target.
                ASSERT_NE(c->m_llRun, before);
            }
            EXPECT_EQ(c->Q(), q) << r.name << " at " << target;
        }
    }

    TimerRig rig;
    auto* c = rig.Make<CBlockCOUNTER>(800);
    // The limit of 3 lies one above the start value of 2, so five up counts must stop after the
    // first. Five down counts then pass through 3, 2 and 1 and stop at 0.
    c->m_nSimMax = 3;
    c->StartValue() = 2;
    c->Par1Major() = 1;
    c->ResetAtSimStart(&rig.view);
    EXPECT_EQ(c->m_llRun, 2);
    Count(rig, c, 5);
    EXPECT_EQ(c->m_llRun, 3) << "no count past the upper limit";
    Count(rig, c, 5, 1);
    EXPECT_EQ(c->m_llRun, 0) << "no count below 0";
    EXPECT_EQ(c->Q(), 1) << "On 1, Off 0: no count lies below Off";
    // R stays high through the four scans while Cnt toggles. The count is held at the start value
    // 2 and its edges are ignored, and Q is 0 although 2 has reached the On threshold of 1.
    rig.SetAll(c, {1});
    for (int i = 0; i < 4; ++i) {
        rig.SetAll(c, {-1, i % 2, 0});
        rig.Scan(c);
        EXPECT_EQ(c->m_llRun, 2);
        EXPECT_EQ(c->Q(), 0);
    }
}

TEST(UpDownCounter, ReferencedThresholdsAndTheOldSeries)
{
    TimerRig rig;
    auto* on = rig.doc.Add(new FakeKind("CBlockAnalog", 804), 9101);
    auto* off = rig.doc.Add(new FakeKind("CBlockAnalog", 804), 9102);
    // Both value slots get the same number, so the result does not depend on which of them the
    // counter reads.
    on->m_values[KindValue::R2] = on->m_values[KindValue::R0] = 2.7;
    off->m_values[KindValue::R2] = off->m_values[KindValue::R0] = 4;
    auto* c = rig.Make<CBlockCOUNTER>(800);
    // The stored words would keep Q at 0 for these five counts, so any 1 in the result proves that
    // the referenced values are used instead.
    c->Par1Major() = 100;
    c->Par2Major() = 0;
    // Reference 0 replaces the On threshold and reference 1 the Off threshold. With 2 and 4 this
    // is a window, so Q is 1 at counts 2 and 3 only.
    c->m_pRefBlock[0] = on;
    c->m_pRefBlock[1] = off;
    c->ResetAtSimStart(&rig.view);
    std::vector<int> qs;
    for (int i = 0; i < 5; ++i) {
        Count(rig, c, 1);
        qs.push_back(c->Q());
    }
    EXPECT_EQ(qs, (std::vector<int>{0, 1, 1, 0, 0})) << "On 2 (truncated), Off 4";

    // Series 0x11 starts and resets at 0 but keeps the stored start value.
    TimerRig old(DOC_MODE_FBD, 0x11);
    auto* o = old.Make<CBlockCOUNTER>(800);
    o->StartValue() = 7;
    o->ResetAtSimStart(&old.view);
    EXPECT_EQ(o->m_llRun, 0);
    // Counts away from 0 first, so that the reset has something to clear; a return to 7 would show
    // that the start value was used.
    Count(old, o, 2);
    old.SetAll(o, {1});
    old.Scan(o);
    EXPECT_EQ(o->m_llRun, 0);
    EXPECT_EQ(o->StartValue(), 7);
}

TEST(UpDownCounter, ValueBoxSlotsAndValue)
{
    TimerRig rig;
    auto* c = rig.Make<CBlockCOUNTER>(800);
    c->m_ptPos = CPoint(10, 10);
    c->m_size = CSize(40, 30);
    Count(rig, c, 3);
    CRecordingDC dc;
    c->DrawSimState(&rig.view, &dc, FALSE);
    EXPECT_EQ(c->m_strValueText, CString(u"     3"));
    EXPECT_EQ(dc.Texts().back(), CString(u"     3"));
    const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_FALSE(fills.empty());
    // The box starts at the block's left edge, 2 below its bottom: 10 + 30 + 2 = 42. It is 60 wide
    // and 12 high whatever the block's own width of 40.
    EXPECT_EQ(fills.back().pts[0], CPoint(10, 42));
    EXPECT_EQ(fills.back().pts[1], CPoint(70, 54));
    EXPECT_EQ(rig.view.m_sheetRefreshes.back(), c);
    double v = 0;
    c->GetValue(0, &v);
    EXPECT_EQ(v, 3);
    // A value wider than 16 bits shows the split: slot 2 answers with the low word 0x3456 and slot
    // 3 with the rest, 0x2. Slot 0 has no value to give and returns FALSE.
    c->m_llRun = 0x23456;
    int32_t s;
    ASSERT_TRUE(c->GetSimSlotValue(2, &s));
    EXPECT_EQ(s, 0x3456);
    ASSERT_TRUE(c->GetSimSlotValue(3, &s));
    EXPECT_EQ(s, 0x2);
    EXPECT_FALSE(c->GetSimSlotValue(0, &s));
}

// ------------------------------------------------------------------ hours counter

// Inputs: R, En, Ral.
TEST(HoursCounter, CountsMinutesWhileEnabled)
{
    TimerRig rig;
    auto* h = rig.Make<CBlockHCOUNTER>(801);
    h->Par1Major() = 0;
    h->Par1Minor() = 2;
    h->ResetAtSimStart(&rig.view);
    rig.SetAll(h, {0, 1, 0});
    // Runs just past 120000 ms, so that both minutes of the 0 h 2 min interval have elapsed when
    // the loop ends.
    while (rig.Now() <= 120000)
        rig.Scan(h);
    EXPECT_EQ(h->m_nRemainingMinutes, 0);
    EXPECT_EQ(h->m_nOperatingMinutes, 2);
    EXPECT_EQ(h->Q(), 1);
    // A reset pulse reloads the remaining time and clears Q but leaves the operating time, which
    // is why OT still reads 2 minutes in the box below.
    rig.SetAll(h, {1});
    rig.Scan(h);
    rig.SetAll(h, {0});
    rig.Scan(h);
    EXPECT_EQ(h->m_nRemainingMinutes, 2);
    EXPECT_EQ(h->Q(), 0);
    CRecordingDC dc;
    h->m_size = CSize(40, 30);
    h->DrawSimState(&rig.view, &dc, FALSE);
    const auto texts = dc.Texts();
    // The three box lines are the last texts drawn, so they are counted from the end; other
    // drawing may come before them. Three lines also make the box 36 high, against 12 for the
    // single line of the up/down counter.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 3], CString(u"MI=    0h 2m"));
    EXPECT_EQ(texts[texts.size() - 2], CString(u"MN=    0h 2m"));
    EXPECT_EQ(texts[texts.size() - 1], CString(u"OT=    0h 2m"));
    const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    EXPECT_EQ(fills.back().pts[1].x - fills.back().pts[0].x, 120);
    EXPECT_EQ(fills.back().pts[1].y - fills.back().pts[0].y, 36);

    // En off: Q falls unless the option keeps it.
    rig.SetAll(h, {-1, 0});
    rig.Scan(h);
    EXPECT_EQ(h->Q(), 0);
}

TEST(HoursCounter, IntervalFromTheStoredOperatingTime)
{
    struct Row {
        int mi, ot;
        LONGLONG mn;
    };
    // The remaining time follows from the part of the interval already used: 250 h into intervals
    // of 100 h leaves 50 h, or 3000 minutes. At exactly 200 h a full interval lies ahead. An
    // interval of 0 gives 0 and must not be used as a divisor.
    for (const Row& r : {Row{100, 250, 50 * 60}, Row{100, 200, 100 * 60}, Row{0, 30, 0}}) {
        TimerRig rig;
        auto* h = rig.Make<CBlockHCOUNTER>(801);
        h->Par1Major() = r.mi;
        h->Par2Major() = r.ot;
        h->ResetAtSimStart(&rig.view);
        rig.Scan(h);
        EXPECT_EQ(h->m_nRemainingMinutes, r.mn) << r.mi << "/" << r.ot;
        EXPECT_EQ(h->m_nOperatingMinutes, r.ot * 60);
        // The fields hold minutes while GetValue answers in hours, so 3000 minutes read as 50.
        double v = 0;
        h->GetValue(0, &v);
        EXPECT_EQ(v, r.mn / 60);
        h->GetValue(1, &v);
        EXPECT_EQ(v, r.ot);
    }
}

TEST(HoursCounter, SuspensionStepsRalAndReferences)
{
    TimerRig rig;
    auto* h = rig.Make<CBlockHCOUNTER>(801);
    h->Par1Major() = 10;
    // A stored start of 3 h 30 min is 210 minutes, the figure expected below.
    h->Par2Major() = 3;
    h->Par2Minor() = 30;
    h->ResetAtSimStart(&rig.view);
    rig.SetAll(h, {0, 1, 0});
    rig.Scan(h);
    // Suspended or stepping: OT stands.
    rig.clock.clock.SetPauseStamp(rig.Now());
    rig.clock.clock.SetRunning(FALSE);
    // 2000 scans of 50 ms make 100 s, more than a minute, so a counter that kept running would
    // show it.
    for (int i = 0; i < 2000; ++i)
        rig.Scan(h);
    EXPECT_EQ(h->m_nOperatingMinutes, 210);
    // Now the hold comes through the step state of the simulation bar, with the pause stamp
    // cleared. The clock stays marked as not running from the first part.
    rig.clock.clock.SetPauseStamp(0);
    rig.view.m_bHasSimBar = TRUE;
    rig.view.m_simBar.nStepState = 2;
    for (int i = 0; i < 2000; ++i)
        rig.Scan(h);
    EXPECT_EQ(h->m_nOperatingMinutes, 210);
    EXPECT_EQ(h->m_nRemainingMinutes, 600 - 210);

    // Ral clears OT for the run only: the stored start time stays.
    rig.SetAll(h, {-1, -1, 1});
    rig.Scan(h);
    EXPECT_EQ(h->m_nOperatingMinutes, 0);
    EXPECT_EQ(h->Par2Major(), 3);
    EXPECT_EQ(h->Par2Minor(), 30);
    rig.SetAll(h, {-1, -1, 0});
    rig.Scan(h);
    EXPECT_EQ(h->m_nRemainingMinutes, 600) << "the interval starts again from an OT of 0";

    // A referenced interval in hours; its box line names the block.
    TimerRig ref;
    auto* src = ref.doc.Add(new FakeKind("CBlockAnalog", 804), 9005);
    // Unlike the thresholds of the up/down counter, the fraction counts here: 2.5 h become 150
    // minutes.
    src->m_values[KindValue::R2] = src->m_values[KindValue::R0] = 2.5;
    auto* r = ref.Make<CBlockHCOUNTER>(801);
    r->m_pRefBlock[0] = src;
    r->ResetAtSimStart(&ref.view);
    ref.Scan(r);
    EXPECT_EQ(r->m_nRemainingMinutes, 150);
    // Changed without a new start, and the next scan must follow it. 20000 h would be 1200000
    // minutes; the result is limited to 599999, which is 9999 h 59 min.
    src->m_values[KindValue::R2] = src->m_values[KindValue::R0] = 20000;
    ref.Scan(r);
    EXPECT_EQ(r->m_nRemainingMinutes, 599999);
    CRecordingDC dc;
    r->DrawValueBox(&dc, &ref.view);
    // The box shows a reference in place of the number, and block 9005 appears as B5.
    EXPECT_EQ(dc.Texts()[0], CString(u"MI=      B5h"));
}

// ------------------------------------------------------------------ threshold trigger

TEST(ThresholdTrigger, FrequencyInputsAndToggledEdges)
{
    TimerRig rig;
    auto* t = rig.Make<CBlockTHTRG>(802);
    t->Par1Major() = 40;
    t->Par1Minor() = 20;
    // The rig has already wired the pin, so its source block is looked up by number in order to
    // change how it behaves in the simulation.
    auto* in = static_cast<CBlockIn*>(rig.doc.GetBlockByNumber(t->m_nSource[0]));
    in->MathError() = 3; // simulation behaviour Frequency
    in->m_nSimValue = 50;
    t->ResetAtSimStart(&rig.view);
    // Scans for one second of simulated time, which matches the default gate time of 1 s, so each
    // call lets one new measurement finish.
    auto second = [&] {
        const LONGLONG end = rig.Now() + 1000;
        while (rig.Now() < end)
            rig.Scan(t);
    };
    rig.Scan(t); // the first step evaluates at once and starts the gate
    second();
    EXPECT_EQ(t->m_nFrequency, 50);
    EXPECT_EQ(t->Q(), 1);
    in->m_nSimValue = 30;
    second();
    EXPECT_EQ(t->m_nFrequency, 30);
    EXPECT_EQ(t->Q(), 1) << "between the thresholds Q holds";
    // Off is inclusive: a frequency equal to 20 already clears Q.
    in->m_nSimValue = 20;
    second();
    EXPECT_EQ(t->Q(), 0);
    double v = 0;
    t->GetValue(3, &v);
    EXPECT_EQ(v, 20);

    // A toggling input: the rising edges of the last gate time.
    TimerRig tog;
    auto* u = tog.Make<CBlockTHTRG>(802);
    u->ResetAtSimStart(&tog.view);
    tog.Scan(u);
    // The input is high on even passes, so 20 scans of 50 ms hold 10 rising edges in one second.
    // The scan before the loop has started the gate.
    for (int i = 0; i < 20; ++i) {
        tog.SetAll(u, {i % 2 == 0});
        tog.Scan(u);
    }
    EXPECT_EQ(u->m_nFrequency, 10);
    CRecordingDC dc;
    u->m_size = CSize(40, 30);
    u->DrawSimState(&tog.view, &dc, FALSE);
    const auto texts = dc.Texts();
    EXPECT_EQ(texts[texts.size() - 2], CString(u"    10"));
    // The running time is in milliseconds and is shown as seconds and hundredths: 1234 would read
    // 01:23s.
    EXPECT_EQ(texts.back(), CString::Formatted(u"%02d:%02ds", static_cast<int>(u->m_llRun / 1000),
                                               static_cast<int>(u->m_llRun / 10 % 100)));
}

TEST(ThresholdTrigger, GateTimeZeroEvaluatesEveryScan)
{
    TimerRig rig;
    auto* t = rig.Make<CBlockTHTRG>(802);
    t->Par2Major() = 0;
    t->Par1Major() = 0;
    t->Par1Minor() = 0;
    t->ResetAtSimStart(&rig.view);
    rig.Scan(t);
    // One rising edge gives a frequency of 1 for that scan alone. The input then stays high, so
    // the next scan finds no edge. With On and Off both 0, a frequency of 0 turns Q off and does
    // not count as reaching On.
    rig.SetAll(t, {1});
    rig.Scan(t);
    EXPECT_EQ(t->m_nFrequency, 1);
    EXPECT_EQ(t->Q(), 1);
    rig.Scan(t);
    EXPECT_EQ(t->m_nFrequency, 0);
    EXPECT_EQ(t->Q(), 0);
}

} // namespace
