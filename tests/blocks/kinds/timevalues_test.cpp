// What the timers, counters and the clock offer other blocks (GetValue,
// GetReferencedValue of the block model's tables, with the real classes) and
// their run-value texts for simulation and the online test.
#include "blocks/kinds/counters.h"
#include "blocks/kinds/timers.h"
#include "kindrig.h"

namespace {

// Checks the values and texts that time, counter and clock blocks derive from their run-time
// fields. Blocks are put into a state by writing fields such as m_llRun directly, without
// scanning. One path is GetReferencedValue, where a reader block picks a value of the source by
// its own Par1Minor; the other is GetValue on the source itself. The later tests cover the texts
// for simulation and online use, and the painters that draw them.
TEST(TimeKindValues, ReferencedValuesFollowTheSourcesClassAndBase)
{
    TimerRig rig;
    // One reader serves all rows; its number 9050 stays clear of the sources, which count up from
    // 9101.
    auto* reader = rig.Make<CBlockCOUNTER>(800, 50);
    struct Row {
        const char* name;
        std::function<CBlockObj*()> source;
        int selector; // the reader's Par1Minor
        double expected;
    };
    // It returns the caller's own pointer type, so a row can go on to set fields of the derived
    // class.
    auto time = [](auto* b, LONGLONG run, int base1, int base2) {
        b->m_llRun = run;
        b->Par1Base() = base1;
        b->Par2Base() = base2;
        return b;
    };
    // The run value is in milliseconds and is converted by the time base in force: base 2 divides
    // by 10 for hundredths, base 1 by 1000 for seconds, base 0 by 60000 for minutes. The fraction
    // is kept, as 1234.5 shows.
    const Row rows[] = {
        {"on-delay in hundredths", [&] { return time(new CBlockDPR(400), 12345, 2, 0); }, 0, 1234.5},
        {"on-delay in seconds", [&] { return time(new CBlockDPR(400), 12345, 1, 0); }, 0, 12.345},
        {"on/off-delay, Trg 0: time 2's base",
         [&] {
             // With the trigger at 0 base 0 applies: 120000 ms are 2 minutes.
             auto* b = time(new CBlockMPLR(402), 120000, 2, 0);
             b->m_nPinValue[0] = 0;
             return b;
         },
         0, 2},
        {"on/off-delay, Trg 1: time 1's base",
         [&] {
             // The same run value with the trigger at 1 uses base 2: 120000 / 10 = 12000.
             auto* b = time(new CBlockMPLR(402), 120000, 2, 0);
             b->m_nPinValue[0] = 1;
             return b;
         },
         0, 12000},
        {"edge wiping relay in its interval: time 2's base",
         [&] {
             // Phase 1 selects time 2, whose base 1 gives 60 seconds; phase 0 below selects time 1
             // and gives 6000 hundredths.
             auto* b = time(new CBlockRPR(405), 60000, 2, 1);
             b->m_nPhase = 1;
             return b;
         },
         0, 60},
        {"edge wiping relay in its pulse",
         [&] {
             auto* b = time(new CBlockRPR(405), 60000, 2, 1);
             b->m_nPhase = 0;
             return b;
         },
         0, 6000},
        {"stairway switch: time 2's base", [&] { return time(new CBlockSLS(408), 60000, 2, 1); }, 0, 60},
        {"astronomical clock: sunrise",
         [&] {
             // Both clock values are set in both rows, so only the selector decides which one
             // comes back.
             auto* b = new CBlockAC(412);
             b->m_llRun = 364, b->m_llRun2 = 1090;
             return b;
         },
         0, 364},
        {"astronomical clock: sunset",
         [&] {
             auto* b = new CBlockAC(412);
             b->m_llRun = 364, b->m_llRun2 = 1090;
             return b;
         },
         1, 1090},
        {"stopwatch: output time",
         [&] {
             // The two fields differ so that reading the running time instead of the output time
             // would show.
             auto* b = new CBlockSW(413);
             b->m_llRun = 9, b->m_llRun3 = 7;
             return b;
         },
         0, 7},
        {"counter: the count",
         [&] {
             auto* b = new CBlockCOUNTER(800);
             b->m_llRun = 42;
             return b;
         },
         0, 42},
        {"hours counter: MN in hours",
         [&] {
             // 150 minutes are 2.5 hours and come back as 2: this path cuts the fraction off.
             auto* b = new CBlockHCOUNTER(801);
             b->m_nRemainingMinutes = 150, b->m_nOperatingMinutes = 610;
             return b;
         },
         0, 2},
        {"hours counter: OT in hours",
         [&] {
             auto* b = new CBlockHCOUNTER(801);
             b->m_nRemainingMinutes = 150, b->m_nOperatingMinutes = 610;
             return b;
         },
         1, 10},
        {"hours counter: OT in minutes",
         [&] {
             // Selector 3 skips the conversion to hours that selector 1 makes.
             auto* b = new CBlockHCOUNTER(801);
             b->m_nRemainingMinutes = 150, b->m_nOperatingMinutes = 610;
             return b;
         },
         3, 610},
        {"threshold trigger: fa",
         [&] {
             auto* b = new CBlockTHTRG(802);
             b->m_nFrequency = 33;
             return b;
         },
         0, 33},
    };
    int n = 100;
    for (const Row& r : rows) {
        CBlockObj* src = rig.doc.Add(r.source(), 9000 + ++n);
        reader->Par1Minor() = r.selector;
        // A start value that no row expects exposes a source that writes nothing.
        double v = -999;
        reader->GetReferencedValue(src, &v);
        EXPECT_DOUBLE_EQ(v, r.expected) << r.name;
    }
}

TEST(TimeKindValues, OnlyKindsWithTheValueBitAnswerGetValue)
{
    CBlockDPR delay(400);
    delay.m_llRun = 5;
    double v = -1;
    // Without the value bit the call must leave v untouched, hence the -1 set beforehand.
    delay.GetValue(0, &v);
    EXPECT_EQ(v, -1) << "no value bit";
    CBlockHCOUNTER h(801);
    h.m_nRemainingMinutes = 61;
    h.m_nOperatingMinutes = 119;
    // 61 minutes give 2 here, as GetValue rounds the remaining time up, while 119 operating
    // minutes are cut to 1.
    h.GetValue(0, &v);
    EXPECT_EQ(v, 2) << "MN in whole hours, rounded up";
    h.GetValue(1, &v);
    EXPECT_EQ(v, 1) << "OT in whole hours";
}

TEST(TimeKindTexts, ValueTextsByKindAndBase)
{
    TimerRig rig;
    // The replacement formatter prints its arguments, so the expected text shows which style and
    // form the block asked for.
    rig.view.m_formatSimDateTime = [](int style, BOOL shortForm) {
        return CString::Formatted(u"date %d %d", style, shortForm);
    };
    auto* ref = rig.doc.Add(new CBlockCOUNTER(800), 9200);
    struct Row {
        const char* name;
        std::function<CBlockObj*()> make;
        const char16_t* text;
        const char16_t* period; // online test, period base 1
    };
    // Returning the base class is why the rows that set a derived field cast the result back.
    auto time = [](CBlockObj* b, LONGLONG run, int base1, int base2) {
        b->m_llRun = run;
        b->Par1Base() = base1;
        b->Par2Base() = base2;
        b->m_nPeriodBase = 1;
        return b;
    };
    // In simulation m_llRun is milliseconds: 125000 with base 1 reads 02:05m, and 3723000 with
    // base 0 reads 01:02h, the seconds dropped. Online the same field counts units of the reported
    // period base, so 10500 with base 1 is 10500 seconds, or 175:00m. The random generator ignores
    // both bases and reads 1234 as hundredths online.
    const Row rows[] = {
        {"on-delay 10.5 s", [&] { return time(new CBlockDPR(400), 10500, 2, 0); }, u"10:50s", u"175:00m"},
        {"zero", [&] { return time(new CBlockDDR(401), 0, 2, 0); }, u"00:00s", u"00:00m"},
        {"minutes", [&] { return time(new CBlockPLR(403), 125000, 1, 0); }, u"02:05m", nullptr},
        {"hours", [&] { return time(new CBlockCPG(404), 3723000, 0, 2); }, u"01:02h", nullptr},
        {"referenced time 1: its base",
         [&] {
             // With a referenced time the base comes from Ref1Base; Par1Base 2 would give 61:00s
             // instead.
             auto* b = time(new CBlockDPR(400), 61000, 2, 2);
             b->m_pRefBlock[0] = ref;
             b->Ref1Base() = 1;
             return b;
         },
         u"01:01m", nullptr},
        {"on/off-delay in its off time",
         [&] {
             // Phase 1 means time 2 is running, so its base 1 applies and not base 2 of time 1.
             auto* b = static_cast<CBlockTime*>(time(new CBlockMPLR(402), 61000, 2, 1));
             b->m_nPhase = 1;
             return b;
         },
         u"01:01m", nullptr},
        {"random generator: always seconds", [&] { return time(new CBlockRG(407), 1234, 0, 0); }, u"01:23s", u"12:34s"},
        {"stairway switch: time 2", [&] { return time(new CBlockSLS(408), 61000, 2, 1); }, u"01:01m", nullptr},
        {"multiple function switch, mode 1: time 1",
         [&] {
             auto* b = static_cast<CBlockMFS*>(time(new CBlockMFS(409), 61000, 1, 2));
             b->m_nMfsState = 1;
             return b;
         },
         u"01:01m", nullptr},
        {"multiple function switch, mode 2: time 2",
         [&] {
             // The same times as in the row above, but mode 2 takes base 2 from time 2 and shows
             // 61 seconds instead of minutes.
             auto* b = static_cast<CBlockMFS*>(time(new CBlockMFS(409), 61000, 1, 2));
             b->m_nMfsState = 2;
             return b;
         },
         u"61:00s", nullptr},
        {"a base from a damaged file reads as seconds", [&] { return time(new CBlockDPR(400), 10500, 9, 0); },
         u"10:50s", nullptr},
        {"yearly timer: the short date", [&] { return time(new CBlockYT(411), 0, 0, 0); }, u"date 1 1", u"date 1 1"},
        {"weekly timer: date and time", [&] { return time(new CBlockWT(410), 0, 0, 0); }, u"date 0 0", u"00:00m"},
        {"hours counter", [&] { return time(new CBlockHCOUNTER(801), 3723000, 0, 0); }, u"01:02h", nullptr},
        {"counter: left alone", [&] { return time(new CBlockCOUNTER(800), 5, 0, 0); }, u"keep", u"keep"},
        {"PWM period", [&] { return time(new CBlockObj(819, 3), 125, 0, 0); }, u"keep", u"Period_T=02:05m"},
    };
    int n = 0;
    for (const Row& r : rows) {
        CBlockObj* b = rig.doc.Add(r.make(), 9300 + ++n);
        // The preset text survives in kinds that offer none, which is what the rows expecting
        // "keep" check.
        CString s = u"keep";
        b->GetTimeValueText(&rig.view, &s);
        EXPECT_EQ(s, CString(r.text)) << r.name;
        if (r.period) {
            s = u"keep";
            b->GetPeriodText(&rig.view, &s);
            EXPECT_EQ(s, CString(r.period)) << r.name << " (online)";
        }
    }
}

TEST(TimeKindPainters, OutlineByQValueBoxAndSheetRefresh)
{
    TimerRig rig;
    auto* b = rig.Make<CBlockDPR>(400);
    b->m_ptPos = CPoint(10, 10);
    b->m_size = CSize(40, 30);
    b->m_llRun = 10500;
    b->Par1Base() = 2;
    CRecordingDC dc;
    b->Q() = 1;
    b->DrawSimState(&rig.view, &dc, FALSE);
    EXPECT_EQ(b->m_strValueText, CString(u"10:50s"));
    // The value box is taken as the last filled rectangle. Its top is 2 below the block's lower
    // edge: 10 + 30 + 2 = 42.
    const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back().pts[0], CPoint(10, 42));
    EXPECT_EQ(fills.back().pts[1], CPoint(10 + 36 + 4, 42 + 12 + 4));
    EXPECT_EQ(fills.back().brush.lbColor, RGB(255, 255, 204));
    // Any record may carry the red pen, so the check does not depend on the drawing order.
    bool red = false;
    for (const auto& rec : dc.Records())
        red = red || rec.pen.lopnColor == RGB(255, 0, 0);
    EXPECT_TRUE(red) << "outline red while Q is 1";
    EXPECT_EQ(rig.view.m_sheetRefreshes.back(), b);

    // Online: the module's value in the reported base; the weekly timer draws no box.
    dc.Clear();
    // Online 125 counts whole minutes in base 0, hence 02:05h; read as milliseconds it would be
    // next to nothing.
    b->m_nPeriodBase = 0;
    b->m_llRun = 125;
    b->DrawOnlineState(&rig.view, &dc);
    EXPECT_EQ(dc.Texts().back(), CString(u"02:05h"));
    auto* w = rig.Make<CBlockWT>(410, 2);
    dc.Clear();
    w->DrawSimState(&rig.view, &dc, FALSE);
    // Other fills are allowed for the weekly timer; only a last fill in the value box's colour
    // counts as a box.
    EXPECT_TRUE(dc.RecordsOf(CRecordingDC::OpFillRect).empty() ||
                dc.RecordsOf(CRecordingDC::OpFillRect).back().brush.lbColor != RGB(255, 255, 204));
}

} // namespace
