// Field texts of message-text displays for the kinds that show settings.
#include "kindrig.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/latekinds.h"
#include "blocks/kinds/maths.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timers.h"
#include "blocks/kinds/words.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Asks blocks for the text of a numbered item in two variants, GetFieldText for proportional
// display and GetFieldCellText for character cells, and compares both with fixed strings. Most
// tests are tables: a factory makes and presets a block, and RunFieldRows gives each variant its
// own rig and block. The templates Timer, AnalogKind and Word fill in known settings, and a row's
// callback changes what that row is about. The edit mode in the rig's view matters, since it
// decides between settings and running values and between local and simulated time.
CString Prop(CBlockObj& b, int item, int selector = 0)
{
    CString s;
    b.GetFieldText(nullptr, &s, item, selector);
    return s;
}

// Passes no view, so this short form suits items whose text does not depend on the edit mode or on
// a clock. The later overload that takes a rig is for the others.
CString Cell(CBlockObj& b, int item, int selector = 0)
{
    CString s;
    b.GetFieldCellText(nullptr, &s, item, selector);
    return s;
}

// A negative selector makes the proportional variant name a widget whatever the item. The cell
// variant ignores it and gives item 99's own text, here the dashes of a detector that refers to no
// block.
TEST(FieldTexts, NegativeSelectorsNameTheWidgetInTheProportionalVariantOnly)
{
    CBlockObj b(823, 2);
    const struct {
        int selector;
        const char16_t* text;
    } rows[] = {{-104, u"Graph 12 X 4"}, {-103, u"Pointer 12 X 3"}, {-102, u"Scope 12 X 3"}, {-99, u"Bar"},
                {-101, u""}, {-100, u""}};
    for (const auto& r : rows)
        EXPECT_EQ(Prop(b, 99, r.selector), CString(r.text)) << r.selector;
    EXPECT_EQ(Cell(b, 99, -104), CString(u"---- "));
}

TEST(FieldTexts, WeeklyTimerCamBySelector)
{
    CBlockWT wt(410);
    // Index 0 is Sunday, so days 1 to 5 give "-MTWTF-" for cam 1, and day 0 alone gives "S------"
    // for cam 0.
    for (int d = 1; d <= 5; ++d)
        wt.m_bWeekDay[1][d] = 1;
    // The on time is hour, then minute, and shows only because its unset mark is cleared. The
    // times whose mark is left alone come out as "--:--".
    wt.m_nOnTime[1][0] = 6, wt.m_nOnTime[1][1] = 5, wt.m_bOnUnset[1] = 0;
    wt.m_bWeekDay[0][0] = 1;
    const struct {
        int item, selector;
        const char16_t *prop, *cell;
    } rows[] = {
        {44, 3, u"-MTWTF-", u"-MTWTF-"}, {15, 5, u"-MTWTF-", u"-MTWTF-"}, {47, 4, u"-MTWTF-", u"-MTWTF-"},
        {15, 2, u"S------", u"S------"}, {44, 9, u"S------", u"S------"}, {15, 6, u"-------", u"-------"},
        {42, 3, u"06:05 Hours", u"06:05"}, {46, 4, u"--:--", u"--:--"},  {48, 0, u"--:--", u"--:--"},
        {0, 0, u"", u""},
    };
    // The rows fit selector / 3 as the cam: 3, 4 and 5 give cam 1, 2 gives cam 0, and 6 gives cam
    // 2. Selector 9 would be a fourth cam and falls back to cam 0.
    for (const auto& r : rows) {
        EXPECT_EQ(Prop(wt, r.item, r.selector), CString(r.prop)) << r.item << " " << r.selector;
        EXPECT_EQ(Cell(wt, r.item, r.selector), CString(r.cell)) << r.item << " " << r.selector;
    }
}

TEST(FieldTexts, AstronomicalClockStopwatchAndErrorDetector)
{
    CBlockObj ac(412, 2);
    // The stored number is not shown as it stands: 15 appears as -3, while 8 stays 8. The cell
    // variant pads to two characters, which -3 already fills.
    ac.m_nPar[17] = 15;
    // The longitude is spread over four parameters: direction, degrees, minutes and seconds, so 1,
    // 116, 23 and 4 give W116 23'4". The latitude's direction is left unset and comes out as N.
    // Only the cell variant has a text for these items.
    ac.m_nPar[7] = 1, ac.m_nPar[16] = 116, ac.m_nPar[21] = 23, ac.m_nPar[23] = 4;
    ac.m_nPar[15] = 39, ac.m_nPar[20] = 54, ac.m_nPar[22] = 27;
    EXPECT_EQ(Prop(ac, 77), CString(u"-3"));
    EXPECT_EQ(Cell(ac, 77), CString(u"-3"));
    ac.m_nPar[17] = 8;
    EXPECT_EQ(Prop(ac, 77), CString(u"8"));
    EXPECT_EQ(Cell(ac, 77), CString(u" 8"));
    EXPECT_EQ(Prop(ac, 75), CString());
    EXPECT_EQ(Cell(ac, 75), CString(u"W116\u00B023'4\""));
    EXPECT_EQ(Cell(ac, 76), CString(u"N39\u00B054'27\""));

    CBlockObj sw(413, 2);
    // Base 3 and the invalid -1 give the same text, so a base outside 0..2 ends in "10ms" and is
    // not used as an index.
    for (const auto& [base, text] : {std::pair{0, u"h"}, {1, u"m"}, {2, u"s"}, {3, u"10ms"}, {-1, u"10ms"}}) {
        sw.m_nPar[8] = base;
        EXPECT_EQ(Prop(sw, 80), CString(text));
        EXPECT_EQ(Cell(sw, 80), CString(text));
    }

    CBlockObj det(823, 2), math(815, 4);
    // Block numbers from 9000 up appear as B and four digits: 9012 is B0012. Without a reference
    // the detector shows dashes.
    math.m_nNumber = 9012;
    EXPECT_EQ(Prop(det, 99), CString(u"----"));
    det.m_pRefBlock[0] = &math;
    EXPECT_EQ(Prop(det, 99), CString(u"B0012"));
    EXPECT_EQ(Cell(det, 99), CString(u"B0012"));
    const struct {
        int p27, p16;
        const char16_t *overflow, *zero;
    } rows[] = {{0, 0, u"0", u"0"}, {-1, 0, u"1", u"0"}, {0, -1, u"1", u"0"}, {-2, 0, u"0", u"1"}, {3, -2, u"0", u"1"}};
    // Item 100 is 1 when either parameter is -1, and item 101 is 1 when either is -2. Other
    // values, such as the 3 in the last row, set neither.
    for (const auto& r : rows) {
        det.m_nPar[27] = r.p27, det.m_nPar[16] = r.p16;
        EXPECT_EQ(Prop(det, 100), CString(r.overflow)) << r.p27 << " " << r.p16;
        EXPECT_EQ(Cell(det, 101), CString(r.zero)) << r.p27 << " " << r.p16;
    }
}

// ------------------------------------------------------------------ tables of kinds, items and both variants

// One field: a block made by make, asked for item in the view's edit mode;
// the proportional and the cell text. A null text means no text.
struct FieldRow {
    const char* name;
    // A factory and not a finished block, because each row is run twice and each run needs a block
    // of its own in its own rig.
    std::function<CBlockObj*(KindRig&)> make;
    int item;
    const char16_t* prop;
    const char16_t* cell;
    // Rows that test running values set another mode here; the default shows a block that is being
    // edited.
    int mode = EDIT_MODE_SELECT;
};

// Block 9007 is a counter whose count other blocks refer to.
CBlockObj* Source(KindRig& rig, long long value)
{
    // Uses block 9007 again if the rig already has it and only changes its count, so a callback
    // can look the block up by number after it was placed earlier.
    CBlockObj* src = rig.doc.GetBlockByNumber(9007);
    if (!src)
        src = rig.Add(new CBlockCOUNTER(800), 9007);
    src->m_llRun = value;
    return src;
}

template <class T>
T* Kind(KindRig& rig, T* b, const std::function<void(T&)>& setup = nullptr)
{
    rig.Add(b, 9001);
    if (setup)
        setup(*b);
    return b;
}

void RunFieldRows(const std::vector<FieldRow>& rows)
{
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh block per variant: the proportional variant may refresh what it shows.
        for (bool cell : {false, true}) {
            KindRig rig;
            // The mode is set before the factory runs, so both the factory and the text calls see
            // the mode of the row.
            rig.view.m_nMode = row.mode;
            CBlockObj* b = row.make(rig);
            CString text;
            if (cell)
                b->GetFieldCellText(&rig.view, &text, row.item, 0);
            else
                b->GetFieldText(&rig.view, &text, row.item, 0);
            const char16_t* want = cell ? row.cell : row.prop;
            // A null in the table stands for an empty text, because a CString cannot be compared
            // with a null pointer here.
            EXPECT_EQ(text, CString(want ? want : u"")) << (cell ? "cell" : "proportional");
        }
    }
}

// T = 1 minute 30 seconds in time base 1.
template <class T>
std::function<CBlockObj*(KindRig&)> Timer(int type, const std::function<void(CBlockObj&)>& more = nullptr)
{
    // The callback is captured by value, since the factory is kept in the table and called after
    // this function has returned.
    return [type, more](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new T(type), 9001);
        // Time 1 is 1 and 30 in base 1, shown as "01:30" minutes. Time 2 below is 2 and 5 in base
        // 0, shown as "02:05" hours. The two differ in value and base, so a row shows which one
        // was read.
        b->m_nPar[7] = 1, b->m_nPar[6] = 30, b->m_nPar[8] = 1;
        b->m_nPar[16] = 2, b->m_nPar[15] = 5, b->m_nPar[17] = 0;
        // Starts as not running, so the set times are shown unless a row changes the state. The
        // callback comes after the presets and can therefore override them.
        b->m_nDisplayState = -1;
        if (more)
            more(*b);
        return b;
    };
}

TEST(FieldTexts, DelayRelaysShowTimesRunningAndRemainingValues)
{
    // The callback looks block 9007 up in the document, so the source must be there first. That is
    // why rows using it are wrapped in withSource, which adds the source before the timer is made.
    const auto refer = [](int base, long long value) {
        return [base, value](CBlockObj& b) {
            b.m_nPar[9] = base;
            b.m_pRefBlock[0] = b.GetDocument()->GetBlockByNumber(9007);
            b.m_pRefBlock[0]->m_llRun = value;
        };
    };
    const auto withSource = [](std::function<CBlockObj*(KindRig&)> make) {
        return [make](KindRig& rig) {
            Source(rig, 0);
            return make(rig);
        };
    };
    // Referenced values are converted by the base: 95 in base 1 is 95 s, or 01:35; 125 in base 0
    // is 125 minutes, or 02:05; 1234 in base 2 gives 01:23, the last digit being cut off. The cell
    // variant names the block instead. The remaining time is in ms and rounds up: 61500 ms is 61.5
    // s and shows as 01:02.
    RunFieldRows({
        {"on-delay T, not running", Timer<CBlockDPR>(400), 4, u"01:30 Minutes(..", u"01:30m "},
        {"off-delay item 5 is T too", Timer<CBlockDDR>(401), 5, u"01:30 Minutes(..", u"01:30m "},
        {"T from block 9007 in base 1", withSource(Timer<CBlockDPR>(400, refer(1, 95))), 4, u"01:35 Minutes(..",
         u"B0007s "},
        {"T from a block in base 2 is hundredths, ms without a blank", withSource(Timer<CBlockPLR>(403, refer(2, 1234))),
         4, u"01:23 Seconds..", u"B0007ms"},
        {"T from a block in base 0 is minutes", withSource(Timer<CBlockCPG>(404, refer(0, 125))), 7,
         u"02:05 Hours(h:m)", u"B0007m "},
        {"a negative referenced time is 0", withSource(Timer<CBlockDPR>(400, refer(1, -5))), 4, u"00:00 Minutes(..",
         u"B0007s "},
        {"while timing, the running value in the proportional variant only",
         Timer<CBlockDPR>(400, [](CBlockObj& b) { b.m_nDisplayState = 1, b.m_strValueText = u"00:12m"; }), 4,
         u"00:12 Minutes(..", u"01:30m ", EDIT_MODE_SIMULATION},
        {"current time in simulation",
         Timer<CBlockDPR>(400, [](CBlockObj& b) { b.m_strValueText = u"00:45m"; }), 0, u"00:45 Minutes(..",
         u"00:45m", EDIT_MODE_SIMULATION},
        {"current time outside simulation is refreshed, the cell's is not",
         Timer<CBlockDPR>(400, [](CBlockObj& b) { b.m_strValueText = u"00:45m"; }), 0, u"00:00 Minutes(..",
         u"00:45m"},
        {"remaining time while display state 2",
         Timer<CBlockDPR>(400, [](CBlockObj& b) { b.m_nDisplayState = 2, b.m_llRun3 = 5000; }), 50,
         u"00:00 Minutes(..", u"00:00m"},
        {"remaining time rounds a part of a unit up",
         Timer<CBlockDPR>(400, [](CBlockObj& b) { b.m_nDisplayState = 4, b.m_llRun3 = 61500; }), 50,
         u"01:02 Minutes(..", u"01:02m"},
        {"unknown item", Timer<CBlockDPR>(400), 6, nullptr, nullptr},
    });
}

TEST(FieldTexts, TwoTimeKindsFollowTheirPhaseAndSwitches)
{
    // Each row shows one of the two preset times or a running value. For running values the label
    // must follow the time in progress, so minutes or hours in the expected text tells which
    // time's base was used.
    RunFieldRows({
        {"on/off-delay TH", Timer<CBlockMPLR>(402), 6, u"01:30 Minutes(..", u"01:30m "},
        {"on/off-delay TL", Timer<CBlockMPLR>(402), 7, u"02:05 Hours(h:m)", u"02:05h "},
        {"on/off-delay TL runs while display state 1",
         Timer<CBlockMPLR>(402, [](CBlockObj& b) { b.m_nDisplayState = 1, b.m_strValueText = u"00:07h"; }), 7,
         u"00:07 Hours(h:m)", u"02:05h ", EDIT_MODE_SIMULATION},
        {"on/off-delay current time in TL's base while its phase is set",
         Timer<CBlockMPLR>(402,
                           [](CBlockObj& b) {
                               // The callback gets the base class, but the phase belongs to
                               // CBlockTime. The cast holds because this factory makes a timer
                               // kind.
                               static_cast<CBlockTime&>(b).m_nPhase = 1;
                               b.m_strValueText = u"00:07h";
                           }),
         0, u"00:07 Hours(h:m)", u"00:07h", EDIT_MODE_SIMULATION},
        {"outside simulation the phase is reset and the text refreshed in TH's base",
         Timer<CBlockMPLR>(402,
                           [](CBlockObj& b) {
                               static_cast<CBlockTime&>(b).m_nPhase = 1;
                               b.m_strValueText = u"00:07h";
                           }),
         0, u"00:00 Minutes(..", u"00:07h"},
        {"pulse generator TH and TL", Timer<CBlockAPG>(406), 40, u"01:30 Minutes(..", u"01:30m "},
        {"pulse generator TL", Timer<CBlockAPG>(406), 39, u"02:05 Hours(h:m)", u"02:05h "},
        {"edge-triggered wiping relay keeps its phase outside simulation",
         Timer<CBlockRPR>(405,
                          [](CBlockObj& b) {
                              static_cast<CBlockTime&>(b).m_nPhase = 1;
                              // 5400000 ms are 90 minutes, shown as 01:30 in the hours base of the
                              // second time. A phase that had been reset would give the minutes
                              // label instead.
                              b.m_nDisplayState = 5, b.m_llRun3 = 5400000;
                          }),
         50, u"01:30 Hours(h:m)", u"01:30h"},
        {"random generator TH", Timer<CBlockRG>(407), 10, u"01:30 Minutes(..", u"01:30m "},
        {"random generator TL", Timer<CBlockRG>(407), 11, u"02:05 Hours(h:m)", u"02:05h "},
        {"random generator, any other item", Timer<CBlockRG>(407), 0, u"00:00 Hours(h:m)", nullptr},
        {"random generator remaining in TL's base while the trigger is off",
         Timer<CBlockRG>(407, [](CBlockObj& b) { b.m_nDisplayState = 5, b.m_llRun3 = 120000; }), 50,
         u"00:02 Hours(h:m)", u"00:02h"},
        {"stairway switch T is time 2", Timer<CBlockSLS>(408), 5, u"02:05 Hours(h:m)", u"02:05h "},
        {"stairway switch pre-warning time in T's base",
         Timer<CBlockSLS>(408, [](CBlockObj& b) { b.m_nPar[21] = 0, b.m_nPar[20] = 20; }), 12, u"00:20 Hours(h:m)",
         u"00:20h "},
        {"stairway switch pre-warning period",
         Timer<CBlockSLS>(408, [](CBlockObj& b) { b.m_nPar[23] = 1, b.m_nPar[22] = 2; }), 13, u"01:02 Hours(h:m)",
         u"01:02h "},
        {"multiple function switch TL", Timer<CBlockMFS>(409), 14, u"01:30 Minutes(..", u"01:30m "},
        {"multiple function switch T", Timer<CBlockMFS>(409), 41, u"02:05 Hours(h:m)", u"02:05h "},
        {"multiple function switch runs TL in an odd mode",
         Timer<CBlockMFS>(409,
                          [](CBlockObj& b) {
                              // State 1 is odd, so the text gets the label of time 1, minutes. The
                              // next row uses state 2 and expects the hours of time 2.
                              static_cast<CBlockMFS&>(b).m_nMfsState = 1;
                              b.m_strValueText = u"00:09m";
                          }),
         0, u"00:09 Minutes(..", u"00:09m", EDIT_MODE_SIMULATION},
        {"multiple function switch runs T in an even mode",
         Timer<CBlockMFS>(409,
                          [](CBlockObj& b) {
                              static_cast<CBlockMFS&>(b).m_nMfsState = 2;
                              b.m_strValueText = u"00:09h";
                          }),
         0, u"00:09 Hours(h:m)", u"00:09h", EDIT_MODE_SIMULATION},
    });
}

TEST(FieldTexts, YearlyTimerAstronomicalClockAndStopwatch)
{
    const auto yearly = [](int monthly) {
        return [monthly](KindRig& rig) -> CBlockObj* {
            auto* b = rig.Add(new CBlockYT(411), 9001);
            // Parameters 6 and 7 make the on date, 05-03, and 15 and 16 the off date, 28-11. With
            // parameter 0 set the first number becomes "**" and the second stays.
            b->m_nPar[6] = 5, b->m_nPar[7] = 3, b->m_nPar[15] = 28, b->m_nPar[16] = 11, b->m_nPar[0] = monthly;
            return b;
        };
    };
    const auto astro = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockAC(412), 9001);
        // Sunrise and sunset are kept as minutes of the day: 365 is 6 * 60 + 5, or 06:05, and 1175
        // is 19 * 60 + 35, or 19:35.
        b->m_llRun = 365, b->m_llRun2 = 1175;
        return b;
    };
    const auto stopwatch = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockSW(413), 9001);
        // The lap time is a double and is cut, not rounded: 7.9 shows as 7. The numbers are set
        // right-aligned in six places, a minus sign included.
        b->m_llRun = 12, b->m_dLapTime = 7.9, b->m_llRun3 = -4;
        return b;
    };
    RunFieldRows({
        {"on date", yearly(0), 35, u"05-03 Day-Month", u"05-03 "},
        {"off date", yearly(0), 36, u"28-11 Day-Month", u"28-11 "},
        {"monthly on date", yearly(1), 35, u"**-03 Day-Month", u"**-03 "},
        {"any other item", yearly(0), 0, u"Day-Month", nullptr},
        {"sunrise", astro, 78, u"06:05 Hours(h:m)", u"06:05h"},
        {"sunset", astro, 79, u"19:35 Hours(h:m)", u"19:35h"},
        {"current time", stopwatch, 81, u"CurT=    12", u"    12"},
        {"lap time truncated", stopwatch, 82, u"LapT=     7", u"     7"},
        {"output time", stopwatch, 83, u"OutT=    -4", u"    -4"},
    });
}

TEST(FieldTexts, CountersAndThresholdTrigger)
{
    const auto counter = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockCOUNTER(800), 9001);
        // The count and the value text differ on purpose, so a row shows which was used: 42 comes
        // from m_llRun in online test, 41 from the stored text.
        b->m_llRun = 42, b->m_strValueText = u"41";
        b->m_nPar[7] = 100, b->m_nPar[16] = 5, b->m_nPar[5] = 3;
        return b;
    };
    const auto referred = [counter](KindRig& rig) {
        CBlockObj* b = counter(rig);
        b->m_pRefBlock[1] = Source(rig, 77);
        return b;
    };
    const auto hours = [](bool ref) {
        return [ref](KindRig& rig) -> CBlockObj* {
            auto* b = rig.Add(new CBlockHCOUNTER(801), 9001);
            // The settings are 100:30 and 7:8, while the counted minutes below give other values,
            // so a setting cannot pass for a measured time.
            b->m_nPar[7] = 100, b->m_nPar[6] = 30, b->m_nPar[16] = 7, b->m_nPar[15] = 8;
            // 61 minutes show as 2 when only hours are given, because the time to go rounds up,
            // and as 1:1 with minutes. The 125 operating minutes are 2:5, and 2 in whole hours,
            // rounded down.
            b->m_nRemainingMinutes = 61, b->m_nOperatingMinutes = 125;
            if (ref)
                b->m_pRefBlock[0] = Source(rig, 12000);
            return b;
        };
    };
    const auto trigger = [](bool ref) {
        return [ref](KindRig& rig) -> CBlockObj* {
            auto* b = rig.Add(new CBlockTHTRG(802), 9001);
            // Without a reference the gate time is 1 and 5, or 01:05 seconds. The referenced 12345
            // is taken as ms and gives 12:34, its last digit cut off.
            b->m_nPar[7] = 50, b->m_nPar[6] = 40, b->m_nPar[16] = 1, b->m_nPar[15] = 5;
            b->m_nFrequency = 123;
            if (ref)
                b->m_pRefBlock[0] = Source(rig, 12345);
            return b;
        };
    };
    RunFieldRows({
        {"count outside online test is the value text", counter, 16, u"41", u"41"},
        {"count in online test", counter, 16, u"42", u"41", EDIT_MODE_ONLINE_TEST},
        {"on threshold", counter, 17, u"100", u"100"},
        {"off threshold from block 9007", referred, 18, u"77", u"B0007"},
        {"start value", counter, 64, u"3", u"3"},
        {"maintenance interval", hours(false), 19, u"100", u"100"},
        {"referenced maintenance interval limited to 9999", hours(true), 19, u"9999", u"B0007"},
        {"time-to-go in hours rounded up", hours(false), 20, u"2", u"2"},
        {"total time outside simulation is the setting", hours(false), 21, u"7", u"2"},
        {"total time in simulation", hours(false), 21, u"2", u"2", EDIT_MODE_SIMULATION},
        {"MI hours and minutes", hours(false), 65, u"100:30 Hours(h:m)", u"100h:30m"},
        {"referenced MI above 9999", hours(true), 65, u"9999:59 Hours(h:m)", u"B0007"},
        {"MN hours and minutes", hours(false), 66, u"1:1 Hours(h:m)", u"1h:1m"},
        {"OT outside simulation is the setting", hours(false), 67, u"7:8 Hours(h:m)", u"2h:5m"},
        {"OT in online test", hours(false), 67, u"2:5 Hours(h:m)", u"2h:5m", EDIT_MODE_ONLINE_TEST},
        {"frequency", trigger(false), 22, u"123", u"123"},
        {"on threshold", trigger(false), 37, u"50", u"50"},
        {"off threshold", trigger(false), 38, u"40", u"40"},
        {"gate time", trigger(false), 23, u"01:05 Seconds..", u"01:05s "},
        {"referenced gate time in ms", trigger(true), 23, u"12:34 Seconds..", u"B0007ms"},
    });
}

template <class T>
std::function<CBlockObj*(KindRig&)> AnalogKind(int type, int decimals, const std::function<void(T&)>& more = nullptr)
{
    return [=](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new T(type), 9001);
        // These presets lie behind the expected texts of the next two tests, so changing one here
        // changes many rows.
        b->m_dGain = 1.5, b->m_nOffset = -3, b->m_nDecimals = decimals;
        // The differential trigger's off value is the sum of the two, 1000 + 250 = 1250; other
        // kinds show 250 by itself.
        b->m_nThreshold1 = 1000, b->m_nThreshold2 = 250;
        // The output matches the difference of the inputs, 1234 - (-50) = 1284.
        b->m_nIn1 = 1234, b->m_nIn2 = -50, b->m_nOutput = 1284, b->m_nAux = 7;
        if (more)
            more(*b);
        return b;
    };
}

TEST(FieldTexts, AnalogKindsShowScaledValuesWithTheirDecimals)
{
    const auto refOn = [](KindRig& rig) -> CBlockObj* {
        // Runs the ready-made factory at once and then adds the reference, so the on value comes
        // from 4321 and not from the preset 1000. With one decimal it shows as 432.1.
        CBlockObj* b = AnalogKind<CBlockACOMP>(803, 1)(rig);
        b->m_pRefBlock[0] = Source(rig, 4321);
        return b;
    };
    // Decimals only move the point: 1234 with two is 12.34, 1284 with three is 1.284, and 7 with
    // one is 0.7. Without decimals the number keeps a blank behind it, so the text stays seven
    // characters wide. Four decimals give no text.
    RunFieldRows({
        {"Ax with two decimals", AnalogKind<CBlockACOMP>(803, 2), 28, u"  12.34", u"  12.34"},
        {"Ay", AnalogKind<CBlockACOMP>(803, 0), 29, u"   -50 ", u"   -50 "},
        {"difference", AnalogKind<CBlockACOMP>(803, 3), 30, u"  1.284", u"  1.284"},
        {"Aen", AnalogKind<CBlockAWDOG>(806, 1), 32, u"    0.7", u"    0.7"},
        {"decimals outside 0..3 give no text", AnalogKind<CBlockACOMP>(803, 4), 28, nullptr, nullptr},
        {"on", AnalogKind<CBlockACOMP>(803, 1), 24, u"  100.0", u"  100.0"},
        {"on from block 9007", refOn, 68, u"  432.1", u"B0007"},
        {"off", AnalogKind<CBlockATHTRG>(804, 0), 25, u"   250 ", u"   250 "},
        {"differential trigger's off is on + delta", AnalogKind<CBlockADTRG>(807, 0), 25, u"  1250 ", u"  1250 "},
        {"threshold 2 of the differential trigger", AnalogKind<CBlockADTRG>(807, 0), 69, u"  1250 ", u"   250 "},
        {"differential as set", AnalogKind<CBlockADTRG>(807, 0), 31, u"   250 ", u"   250 "},
        {"gain", AnalogKind<CBlockAAMP>(805, 0), 26, u" 1.50", u" 1.50"},
        {"offset", AnalogKind<CBlockAAMP>(805, 0), 27, u"    -3", u"    -3"},
    });
}

TEST(FieldTexts, InstructionRampPiPwmFilterMaxMinAndAverage)
{
    const auto amath = [](KindRig& rig) -> CBlockObj* {
        CBlockObj* b = AnalogKind<CBlockAMATH>(815, 0)(rig);
        b->m_nPar[7] = 11, b->m_nPar[16] = 22, b->m_nPar[21] = 33, b->m_nPar[23] = 44;
        // -40000 is below the 16-bit range, so the fourth operand is limited to -32768 in the
        // proportional text; the cell text names the block.
        b->m_pRefBlock[3] = Source(rig, -40000);
        return b;
    };
    const auto ramp = AnalogKind<CBlockARAMP>(817, 1, [](CBlockARAMP& b) {
        // Shown with one decimal: 10 becomes 1.0, 1000 becomes 100.0 and 5 becomes 0.5.
        b.m_nPar[7] = 10, b.m_nPar[16] = 1000, b.m_nPar[21] = 5;
    });
    const auto pi = AnalogKind<CBlockPI>(818, 0, [](CBlockPI& b) {
        b.m_dKc = 0.5, b.m_nTiMinutes = 2, b.m_nTiSeconds = 5, b.m_nRangeMin = -100, b.m_nRangeMax = 900;
        // Replaces the preset 1234 to reach the limit: 30000 * 1.5 - 3 = 44997, which is cut to
        // 32767.
        b.m_nIn1 = 30000;
    });
    // The period is 0 and 50 in base 2, shown as 00:50 seconds. The row for Ax expects 12.84,
    // which is m_nOutput with two decimals and not the input 1234.
    const auto pwm = AnalogKind<CBlockPWM>(819, 2, [](CBlockPWM& b) { b.m_nPar[7] = 0, b.m_nPar[6] = 50, b.m_nPar[8] = 2; });
    // The stored 1 is a choice and not the number of samples; it shows as 16.
    const auto filter = AnalogKind<CBlockAFILTER>(820, 0, [](CBlockAFILTER& b) { b.m_nPar[8] = 1; });
    const auto maxmin = AnalogKind<CBlockMAXMIN>(821, 0, [](CBlockMAXMIN& b) {
        // Minimum and maximum are given apart from the input, so the rows for them cannot pass by
        // showing the current Ax.
        b.m_nRunMin = -5, b.m_nRunMax = 99, b.m_nPar[7] = 2;
    });
    const auto average = AnalogKind<CBlockAVGVAL>(822, 0, [](CBlockAVGVAL& b) {
        // Base 2 prints as "m" for this kind, whereas in the timer rows base 2 stands for seconds.
        // The sample count is stored directly, unlike the filter's.
        b.m_nPar[7] = 30, b.m_nPar[8] = 2, b.m_nPar[6] = 16;
    });
    RunFieldRows({
        {"Aq", amath, 70, u"  1284 ", u"  1284 "},
        {"V1", amath, 71, u"    11 ", u"    11 "},
        {"V3 by its multiplexer name", amath, 86, u"    33 ", u"    33 "},
        {"V4 from a block, limited to -32768", amath, 74, u"-32768 ", u"B0007"},
        {"any other item is rule D of 0", amath, 26, u"     0 ", nullptr},
        {"ramp level", ramp, 102, u"    0.7", u"    0.7"},
        {"L1", ramp, 103, u"  100.0", u"  100.0"},
        {"largest output", ramp, 105, u"  100.0", u"  100.0"},
        {"start/stop offset, narrow", ramp, 106, u"   0.5", u"   0.5"},
        {"speed of change, narrow", ramp, 107, u"   1.0", u"   1.0"},
        {"smallest process value", pi, 108, u"  -100 ", u"  -100 "},
        {"largest process value", pi, 109, u"   900 ", u"   900 "},
        {"set value", pi, 110, u"  1000 ", u"  1000 "},
        {"KC", pi, 111, u" 0.50", u" 0.50"},
        {"TI", pi, 112, u"02:05m", u"02:05m"},
        {"manual output", pi, 113, u"250", u"   250 "},
        {"Aq", pi, 114, u"  1284", u"  1284 "},
        {"PV scaled and limited", pi, 115, u" 32767 ", u" 32767 "},
        {"PWM period", pwm, 116, u"00:50 Seconds..", u"00:50s "},
        {"PWM Ax of the current period", pwm, 117, u"  12.84", u"  12.84"},
        {"filter samples", filter, 88, u"16", u" 16    "},
        {"filter Aq", filter, 98, u"1284", u"1284 "},
        {"max/min minimum", maxmin, 96, u"-5", u"-5 "},
        {"max/min maximum", maxmin, 97, u"99", u"99 "},
        {"max/min Ax", maxmin, 89, u"1234", u"1234 "},
        {"max/min mode", maxmin, 95, u"2", u"2"},
        {"average sampling time", average, 91, u"30m", u"30m"},
        {"average samples", average, 92, u"16", u"16"},
        {"average Ax", average, 93, u"1234", u"1234"},
        {"average Aq", average, 94, u"1284", u"1284"},
    });
}

template <class T>
std::function<CBlockObj*(KindRig&)> Word(int type, int state, const std::function<void(CBlockObj&, KindRig&)>& more = nullptr)
{
    return [=](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new T(type), 9001);
        // State 0 makes the texts come from the kept work values below; with state 1 they come
        // from the block's parameters, pins and references.
        b->m_nDisplayState = state;
        b->m_nWorkA = 3, b->m_nWorkB = -2, b->m_nWorkC = 1;
        // Larger than 16 bits on purpose: the decimal result shows all of it, 74565, the BCD
        // result just the low word, 0x2345, and the segment display the low byte, 0x45.
        b->m_llRun = 0x12345;
        if (more)
            more(*b, rig);
        return b;
    };
}

TEST(FieldTexts, WordAndMathsKindsShowKeptOrLiveOperands)
{
    // Puts -7 on the input pin, so a live row cannot pass by showing the kept -2.
    const auto wired = [](CBlockObj& b, KindRig& rig) { rig.Analog(&b, 0, -7); };
    const auto nbFromBlock = [](long long v) {
        return [v](CBlockObj& b, KindRig& rig) {
            // The block's own 4 must not appear, because the reference wins over it.
            b.m_nPar[7] = 4;
            b.m_pRefBlock[0] = Source(rig, v);
        };
    };
    // Limits differ by kind. A shift or rotation count is held to 1..15, so 40 gives 15 and -3
    // gives 1, while a bit position may be 0. The modulo base stops at -32767, the array count at
    // 32 and the pulse width at 99999999. In hexadecimal a kept -2 shows as its 16-bit form,
    // 0xFFFE.
    RunFieldRows({
        {"kept Ax while nothing changed", Word<CBlockROL>(834, 0), 89, u"-2", u"-2 "},
        {"live Ax otherwise", Word<CBlockROL>(834, 1, wired), 89, u"-7", u"-7 "},
        {"binary shows its input in hexadecimal", Word<CBlockBIN>(833, 0), 89, u"0xFFFE", u"0xFFFE "},
        {"result", Word<CBlockROL>(834, 1), 114, u"74565", u"74565 "},
        {"BCD result in hexadecimal", Word<CBlockBCD>(832, 1), 114, u"0x2345", u"0x2345 "},
        {"kept rotation count", Word<CBlockROL>(834, 0), 118, u"3", u"3 "},
        {"own rotation count", Word<CBlockSHL>(836, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[7] = 9; }), 119, u"9",
         u"9 "},
        {"referenced count limited to 15", Word<CBlockROR>(835, 1, nbFromBlock(40)), 118, u"15", u"B0007"},
        {"referenced count at least 1", Word<CBlockSHR>(837, 1, nbFromBlock(-3)), 118, u"1", u"B0007"},
        {"referenced bit position from 0", Word<CBlockWORD2BIT>(854, 1, nbFromBlock(-3)), 124, u"0", u"B0007"},
        {"mask", Word<CBlockANDM>(838, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[7] = -1; }), 120, u"0xFFFF",
         u"0xFFFF "},
        {"kept mask", Word<CBlockXORM>(843, 0), 120, u"0x0003", u"0x0003 "},
        {"modulo base", Word<CBlockMOD>(862, 1, nbFromBlock(-40000)), 122, u"-32767", u"B0007"},
        {"GCD keeps its second input", Word<CBlockGCD>(867, 0), 90, u"3", u"3 "},
        {"logarithm base 2", Word<CBlockLOG>(864, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[8] = 1; }), 122, u"2",
         u"2 "},
        {"kept logarithm base e", Word<CBlockLOG>(864, 0, [](CBlockObj& b, KindRig&) { b.m_nWorkC = 0; }), 122, u"e",
         u"e "},
        {"other bases are 10", Word<CBlockLOG>(864, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[8] = 7; }), 122, u"10",
         u"10 "},
        {"fixed-point base", Word<CBlockFIX>(871, 0), 122, u"1", u"1 "},
        {"amplification", Word<CBlockSQRT>(865, 1, [](CBlockObj& b, KindRig&) { b.m_dPar = 2.345; }), 123, u"2.35",
         u"2.35"},
        {"maths result", Word<CBlockSQRT>(865, 1), 114, u"74565", u"74565 "},
        {"array mode", Word<CBlockARRMXIV>(844, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[7] = 1; }), 95, u"Minimum",
         u"Minimum"},
        {"kept mode", Word<CBlockACMXIV>(845, 0), 95, u"Average", u"Average"},
        {"array count limited to 32",
         Word<CBlockARRMXIV>(844, 1, [](CBlockObj& b, KindRig& rig) { b.m_pRefBlock[1] = Source(rig, 99); }), 121,
         u"32", u"B0007"},
        {"segment display's low byte", Word<CBlockSEG>(853, 1), 114, u"0x45", u"0x45 "},
        {"stepping motor speed kept", Word<CBlockSMC>(849, 0), 126, u"3", u"3"},
        {"pulse train width from block 9007",
         Word<CBlockPTO>(851, 1, [](CBlockObj& b, KindRig& rig) { b.m_pRefBlock[1] = Source(rig, 123456789); }), 138,
         u"99999999", u"B0007"},
        {"pulse train count", Word<CBlockPTOE>(852, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[21] = 12; }), 143,
         u"12", u"12"},
        {"pulse train number as set",
         Word<CBlockPTOE>(852, 1, [](CBlockObj& b, KindRig& rig) { b.m_nPar[21] = 8, b.m_pRefBlock[0] = Source(rig, 3); }),
         121, u"8", u"B0007"},
        {"encoder source", Word<CBlockENCODER>(848, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[21] = 1; }), 130,
         u"I2&I3", u"I2&I3"},
        {"encoder on threshold", Word<CBlockENCODER>(848, 1, [](CBlockObj& b, KindRig&) { b.m_nPar[7] = -5; }), 141,
         u"-5", u"-5"},
        {"encoder counter", Word<CBlockENCODER>(848, 1), 144, u"74565", u"74565"},
    });
}

TEST(FieldTexts, CommunicationPulseMovPowerMeterConstantAndConnectors)
{
    const auto crc = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockCRC16(856), 9001);
        // The value has a bit above the low word, so the expected 0xABCD shows that the text takes
        // 16 bits only.
        b->m_llRun = 0x1ABCD;
        return b;
    };
    const auto udc = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockUDC(855), 9001);
        b->m_nPar[8] = 9;
        return b;
    };
    const auto abpo = [](int pin, int mode) {
        return [pin, mode](KindRig& rig) -> CBlockObj* {
            auto* b = rig.Add(new CBlockABPO(887), 9001);
            b->m_nOutputPin = pin, b->m_nMode = mode, b->m_nCycle = 3;
            return b;
        };
    };
    const auto mov = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockMOV(888), 9001);
        // Area 1 with offset 4 is named RAM4 here, while the power meter below has area 0 with
        // offset 6 and is named AM6.
        b->m_nDestArea = 1, b->m_nDestOffset = 4, b->m_llRun = -12;
        // The value goes to pin 1 because pin 0 is the enable input. It differs from the run
        // value, so Ax and Aq cannot be mixed up.
        rig.Analog(b, 1, 321);
        return b;
    };
    const auto meter = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockPowerMeter(889), 9001);
        // The energy of 1.1 is expected as "1". Primary current, voltage, interval and amplifier
        // are not set, so their rows check the constructor's defaults.
        b->m_nInput = 10, b->m_dEnergy = 1.1, b->m_nDataArea = 0, b->m_nDataOffset = 6;
        return b;
    };
    const auto constant = [](KindRig& rig) -> CBlockObj* {
        auto* b = rig.Add(new CBlockConst(890), 9001);
        // Setting and output differ, so item 154 must read the constant and item 94 the run value.
        b->m_nConstant = 32767, b->m_llRun = 0;
        return b;
    };
    const auto connector = [](int type, int value) {
        return [type, value](KindRig& rig) -> CBlockObj* {
            // The plain base class is enough, as the text of these connectors is chosen by the
            // type number. The proportional text adds one decimal and fills up on the right, while
            // the cell text is aligned to the right.
            auto* b = rig.Add(new CBlockObj(type, 1), 4300);
            b->m_nAnalogValue = value;
            return b;
        };
    };
    RunFieldRows({
        {"CRC", crc, 129, u"0xABCD", u"0xABCD "},
        {"UDC cycle", udc, 128, u"9", u"9"},
        {"pulse width", abpo(0, 0), 138, u"50000", u"50000"},
        {"cycle", abpo(0, 0), 147, u"3", u"3"},
        {"output pin", abpo(1, 0), 145, u"Q2+Q3", u"Q2+Q3"},
        {"A/B phase", abpo(0, 0), 146, u"A/B Phase", u"A/B"},
        {"CW/CCW", abpo(0, 1), 146, u"CW/CCW", u"CW/CCW"},
        {"pulse/direction", abpo(0, 2), 146, u"Pulse/Direction", u"P/D"},
        {"MOV Ax", mov, 93, u"321", u"321"},
        {"MOV Aq", mov, 94, u"-12", u"-12"},
        {"MOV data", mov, 148, u"RAM4", u"RAM4"},
        {"meter Ax", meter, 93, u"10", u"10"},
        {"primary current", meter, 149, u"30", u"30"},
        {"voltage", meter, 150, u"220", u"220"},
        {"interval", meter, 152, u"5", u"5"},
        {"data", meter, 148, u"AM6", u"AM6"},
        {"amplifier", meter, 151, u"1.000", u"1.000"},
        {"energy", meter, 153, u"1", u"1"},
        {"constant", constant, 154, u"32767", u"32767"},
        {"constant's output", constant, 94, u"0", u"0"},
        {"analog output", connector(608, -5), 0, u"-5.0  ", u"  -5"},
        {"analog flag", connector(610, 123), 1, u"123.0 ", u"   123"},
        {"retentive analog flag", connector(613, 7), 2, u"7.0   ", u"     7"},
        {"ladder analog contact", connector(702, 1000), 3, u"1000.0", u"1000"},
        {"ladder analog output", connector(705, -32768), 4, u"-32768.0", u"-32768"},
        {"Modbus blocks have no fields", [](KindRig& rig) -> CBlockObj* { return rig.Add(new CBlockMR(813), 9001); },
         0, nullptr, nullptr},
    });
}

// ------------------------------------------------------------------ message-text block

// The C library's own text of a time, in the C locale.
CString Strftime(const char* fmt, const SYSTEMTIME& st)
{
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The weekday
    // needs no change, since both structures count from Sunday as 0.
    tm.tm_year = st.wYear - 1900, tm.tm_mon = st.wMonth - 1, tm.tm_mday = st.wDay, tm.tm_wday = st.wDayOfWeek;
    tm.tm_hour = st.wHour, tm.tm_min = st.wMinute, tm.tm_sec = st.wSecond;
    char buf[64];
    std::strftime(buf, sizeof buf, fmt, &tm);
    // Each char becomes one UTF-16 unit, which is right for the ASCII text that the C locale
    // gives.
    return CString(std::u16string(buf, buf + std::strlen(buf)).c_str());
}

SYSTEMTIME LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's own tm, so no later time call can change it. The lines below
    // turn the year and month offsets of Strftime round again.
    localtime_r(&now, &tm);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900), st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday), st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wHour = static_cast<WORD>(tm.tm_hour), st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    return st;
}

// The weekday is taken as given and not worked out from the date, so a caller must pass the
// matching one, 0 for Sunday. The milliseconds stay 0.
SYSTEMTIME At(int y, int mo, int d, int wd, int h, int mi, int s)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y), st.wMonth = static_cast<WORD>(mo), st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(wd), st.wHour = static_cast<WORD>(h), st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

// The same item read with the rig's view, so that the block can see the edit mode and the
// simulated time. It is told apart from the earlier Prop by its first argument.
CString Prop(KindRig& rig, CBlockObj& b, int item)
{
    CString s;
    b.GetFieldText(&rig.view, &s, item, 0);
    return s;
}

CString Cell(KindRig& rig, CBlockObj& b, int item)
{
    CString s;
    b.GetFieldCellText(&rig.view, &s, item, 0);
    return s;
}

TEST(FieldTexts, MessageTextClockFollowsTheSimulatedClockAsStrftimeWritesIt)
{
    // Chosen for the edges of the 12-hour clock: hour 0 is 12 AM, hour 12 is 12 PM, and 23 is 11
    // PM. The weekdays must agree with the list below, entry by entry.
    const SYSTEMTIME times[] = {At(2024, 3, 4, 1, 14, 5, 9), At(1999, 12, 31, 5, 0, 0, 0), At(2000, 1, 2, 0, 12, 59, 59),
                                At(2099, 7, 8, 3, 23, 1, 2)};
    const char16_t* days[] = {u"Mo", u"Fr", u"Su", u"We"};
    for (size_t i = 0; i < std::size(times); ++i) {
        KindRig rig;
        // The simulated time counts only when it is marked as present. The mode is left as the rig
        // sets it, because in EDIT_MODE_SELECT the block takes the local clock, as the next test
        // shows.
        rig.view.m_bHasSimTime = TRUE;
        rig.view.m_simTime = times[i];
        CBlockMSGTEXT* b = rig.Add(new CBlockMSGTEXT(810), 9001);
        // The two variants differ in form: the proportional one gives AM or PM with seconds, the
        // cell one a two-letter day and 24-hour time without seconds. The date of item 1 is the
        // same in both.
        EXPECT_EQ(Prop(rig, *b, 34), Strftime("%p %I:%M:%S", times[i]));
        EXPECT_EQ(Cell(rig, *b, 34), CString(days[i]) + u" " + Strftime("%H:%M", times[i]));
        EXPECT_EQ(Prop(rig, *b, 1), Strftime("%Y-%m-%d", times[i]));
        EXPECT_EQ(Cell(rig, *b, 1), Strftime("%Y-%m-%d", times[i]));
    }
}

TEST(FieldTexts, MessageTextClockIsLocalOutsideItsSimulation)
{
    KindRig rig;
    rig.view.m_bHasSimTime = TRUE;
    // A fixed time in the past, so that a text wrongly taken from the simulated clock would
    // normally not match the local one.
    rig.view.m_simTime = At(2024, 3, 4, 1, 14, 5, 9);
    CBlockMSGTEXT* b = rig.Add(new CBlockMSGTEXT(810), 9001);
    // The local clock may move on between the two reads: either second counts.
    const auto local = [&](int mode, bool cell) {
        rig.view.m_nMode = mode;
        const auto expected = [cell](const SYSTEMTIME& st) {
            static const char16_t* const kDays[] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
            return cell ? CString(kDays[st.wDayOfWeek]) + u" " + Strftime("%H:%M", st) : Strftime("%p %I:%M:%S", st);
        };
        // The text is compared with the clock read before and after the call, so a second that
        // ends in between does no harm. Further attempts cover a longer delay, such as a busy
        // machine.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const SYSTEMTIME before = LocalNow();
            const CString text = cell ? Cell(rig, *b, 34) : Prop(rig, *b, 34);
            if (text == expected(before) || text == expected(LocalNow()))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(local(EDIT_MODE_SELECT, false));
    EXPECT_TRUE(local(EDIT_MODE_SELECT, true));
    // In online test the proportional variant keeps the simulated clock, the cell variant does not.
    EXPECT_TRUE(local(EDIT_MODE_ONLINE_TEST, true));
    // Relies on the online-test mode that the last call of local left in the view. 14:05:09 of the
    // simulated clock is PM 02:05:09.
    EXPECT_EQ(Prop(rig, *b, 34), CString(u"PM 02:05:09"));
}

TEST(FieldTexts, MessageEnableTimeAndDateAreTakenOnceWhenTheMarksAreSet)
{
    KindRig rig;
    rig.view.m_bHasSimTime = TRUE;
    rig.view.m_simTime = At(2024, 3, 4, 1, 9, 15, 30);
    CBlockMSGTEXT* b = rig.Add(new CBlockMSGTEXT(810), 9001);
    // Without a mark nothing has been taken yet, so both items are empty even though a simulated
    // time is there.
    EXPECT_EQ(Prop(rig, *b, 2), CString());
    EXPECT_EQ(Cell(rig, *b, 3), CString());

    b->m_bEnableTimeMark = 1, b->m_bEnableDateMark = 1;
    // Reading the item is what takes the time: the call stores the text and clears the mark. The
    // check of the mark must therefore come after it.
    EXPECT_EQ(Prop(rig, *b, 2), CString(u"AM 09:15:30"));
    EXPECT_EQ(b->m_bEnableTimeMark, 0);
    EXPECT_EQ(Prop(rig, *b, 3), CString(u"2024-03-04"));
    EXPECT_EQ(b->m_bEnableDateMark, 0);
    // Moves the clock on to the next day. The marks are cleared by now, so a text that changed
    // would mean that the time was taken again.
    rig.view.m_simTime = At(2024, 3, 5, 2, 10, 0, 0);
    EXPECT_EQ(Prop(rig, *b, 2), CString(u"AM 09:15:30"));
    EXPECT_EQ(Cell(rig, *b, 2), CString(u"AM 09:15:30")) << "the proportional variant stored both texts";
    EXPECT_EQ(Cell(rig, *b, 3), CString(u"2024-03-04"));

    // The cell variant stores its day form as the cell text and the clock as the proportional one.
    b->m_bEnableTimeMark = 1;
    EXPECT_EQ(Cell(rig, *b, 2), CString(u"Tu 10:00"));
    EXPECT_EQ(b->m_bEnableTimeMark, 0);
    EXPECT_EQ(Prop(rig, *b, 2), CString(u"AM 10:00:00"));
    // The clock moves once more to show that a time taken through the cell variant is kept just
    // the same.
    rig.view.m_simTime = At(2024, 3, 6, 3, 11, 0, 0);
    EXPECT_EQ(Cell(rig, *b, 2), CString(u"Tu 10:00"));
    EXPECT_EQ(Prop(rig, *b, 4), CString());
}

// ------------------------------------------------------------------ damaged values

TEST(FieldTexts, ExtremeSettingsAndRunValuesGiveTextsWithoutOverflow)
{
    // Factories again, because the loops below need a new block for each extreme and each mode;
    // values left from one round must not reach the next.
    const std::vector<std::function<CBlockObj*()>> kinds = {
        [] { return new CBlockDPR(400); },   [] { return new CBlockMPLR(402); }, [] { return new CBlockRG(407); },
        [] { return new CBlockSLS(408); },   [] { return new CBlockMFS(409); },  [] { return new CBlockYT(411); },
        [] { return new CBlockAC(412); },    [] { return new CBlockSW(413); },   [] { return new CBlockCOUNTER(800); },
        [] { return new CBlockHCOUNTER(801); }, [] { return new CBlockTHTRG(802); }, [] { return new CBlockADTRG(807); },
        [] { return new CBlockAMATH(815); }, [] { return new CBlockARAMP(817); }, [] { return new CBlockPI(818); },
        [] { return new CBlockPWM(819); },   [] { return new CBlockAFILTER(820); }, [] { return new CBlockAVGVAL(822); },
        [] { return new CBlockBCD(832); },   [] { return new CBlockROL(834); },  [] { return new CBlockLOG(864); },
        [] { return new CBlockARRMXIV(844); }, [] { return new CBlockPTO(851); }, [] { return new CBlockCRC16(856); },
        [] { return new CBlockMR(813); },    [] { return new CBlockWIFIIn(824); }, [] { return new CBlockABPO(887); },
        [] { return new CBlockMOV(888); },   [] { return new CBlockPowerMeter(889); }, [] { return new CBlockConst(890); },
    };
    // These are the values at which plain arithmetic breaks: INT_MIN cannot be negated, INT_MAX
    // cannot be rounded up, and -1 is a wrong index for a table of units or names.
    for (const int extreme : {INT_MIN, INT_MAX, -1}) {
        for (const auto& make : kinds) {
            for (const int mode : {EDIT_MODE_SELECT, EDIT_MODE_SIMULATION, EDIT_MODE_ONLINE_TEST}) {
                KindRig rig;
                rig.view.m_nMode = mode;
                CBlockObj* b = rig.Add(make(), 9001);
                SCOPED_TRACE(b->m_nType);
                // Overwrites bases, modes and choices along with the times, so a kind that used
                // one as an index without a range check would read outside its table.
                for (int& p : b->m_nPar)
                    p = extreme;
                // The 64-bit ends are tried too: adding to LLONG_MAX or negating LLONG_MIN
                // overflows, so values have to be limited before they are converted.
                b->m_pRefBlock[0] = b->m_pRefBlock[1] = b->m_pRefBlock[3] = Source(rig, extreme < 0 ? LLONG_MIN : LLONG_MAX);
                b->m_llRun = b->m_llRun2 = b->m_llRun3 = extreme < 0 ? LLONG_MIN : LLONG_MAX;
                b->m_nDisplayState = extreme;
                b->m_nWorkA = b->m_nWorkB = b->m_nWorkC = extreme;
                if (auto* a = dynamic_cast<CBlockAnalog*>(b)) {
                    // With this gain a scaled input reaches about 2e18, far outside an int, so it
                    // must be limited before it is narrowed.
                    a->m_nDecimals = 3, a->m_dGain = -1e9, a->m_nIn1 = extreme;
                }
                if (auto* m = dynamic_cast<CBlockPowerMeter*>(b))
                    m->m_dEnergy = -1e300, m->m_nDataOffset = INT_MAX;
                if (auto* w = dynamic_cast<CBlockWIFI*>(b))
                    w->m_nWifiId = w->m_nBlockType = INT_MAX;
                // Runs through the item numbers used in the tables above, up to 154, and so also
                // asks kinds for items they do not have.
                for (int item = 0; item <= 154; ++item) {
                    CString text;
                    b->GetFieldText(&rig.view, &text, item, 4);
                    b->GetFieldCellText(&rig.view, &text, item, 4);
                    EXPECT_LE(text.GetLength(), 80) << item;
                }
                CRecordingDC dc;
                // Sends the same values through the drawing of the parameter texts. Nothing is
                // compared afterwards; the call just has to get through them.
                b->DrawParamTexts(&rig.doc, &dc, 3, 10, 6, 12);
            }
        }
    }
}

} // namespace
