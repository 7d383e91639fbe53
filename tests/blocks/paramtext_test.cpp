// The parameter texts beside blocks, drawn on the recording surface: which
// lines, where, and in which colour, per type code and series.
#include "fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Runs blocks of many type codes through the parameter text painter and compares the recorded
// output with tables of expected lines. A table row goes through RunRows, which builds a cleared
// block, lets the row fill in parameter words and references, draws through DrawTexts and compares
// the map of line number to text. DrawTexts also checks the colour, the line grid and the restored
// text colour, so these hold for the rows without being listed in them. The last three tests work
// outside the tables, for an alignment that depends on text width, for the choice of pin and for
// the full Draw path.
constexpr int kLeft = 200, kTop = 100, kPitch = 10, kCharWidth = 6, kFontHeight = 12;

struct Drawn {
    // The left edge of the text recorded last, since each record overwrites it. It stays 0 when
    // nothing was drawn.
    int x = 0;
    std::map<int, CString> lines; // line number -> text
    std::string dump;
};

// Draws the texts of b with its last input at pin and reads them back by line.
Drawn DrawTexts(CBlockObj& b, BYTE series, int pin = 3)
{
    // The series is a property of the document, so the same block can be drawn under an older and
    // a newer series just by building another document.
    FakeDoc doc(DOC_MODE_FBD, series);
    CRecordingDC dc;
    b.m_ptPos = CPoint(kLeft, kTop);
    // An unlikely colour set beforehand makes it visible, in the last check, whether the painter
    // puts the caller's text colour back.
    dc.SetTextColor(RGB(1, 2, 3));
    b.DrawParamTexts(&doc, &dc, pin, kPitch, kCharWidth, kFontHeight);
    Drawn d;
    d.dump = dc.Dump();
    const int pinY = kTop + (pin + 1) * kPitch;
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
        EXPECT_EQ(r.textColor, RGB(64, 128, 64));
        // The division below would round a misplaced text onto a neighbouring line, so the offset
        // must first be an exact multiple of the font height.
        EXPECT_EQ((r.pts[0].y - (pinY - 3)) % kFontHeight, 0) << d.dump;
        d.x = r.pts[0].x;
        // Two texts on the same line would leave just the later one in the map.
        d.lines[(r.pts[0].y - (pinY - 3)) / kFontHeight] = r.text;
    }
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    return d;
}

// One table entry: the block to build, how to fill it and what must be drawn. An empty setup
// leaves the parameter words at zero, and an empty line map means that the block must draw no
// text.
struct Row {
    const char* name;
    int type;
    BYTE series;
    std::function<void(CBlockObj&, CBlockObj* refs)> setup;
    // The expected indent in characters, so 8 means x = 200 - 8 * 6 = 152.
    int k; // x = left - k * character width
    std::map<int, const char16_t*> lines;
};

// Makes refs[k] the block that supplies value k of b. The number is printed as B and its distance
// from 9000, so 9004 reads B4. Only a pointer is stored here, so refs must outlive the drawing,
// and k must stay within the four blocks that RunRows provides.
void Refer(CBlockObj& b, CBlockObj* refs, int k, int number)
{
    refs[k].m_nNumber = number;
    b.m_pRefBlock[k] = &refs[k];
}

void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new block and new reference blocks for each row keep the settings of one row out of
        // the next.
        CBlockObj b(row.type, 4);
        // Rows set just the words that matter to them and count on the rest being zero. The wiping
        // relay row, for example, expects 00:00h because its base words are 0.
        for (int& p : b.m_nPar)
            p = 0;
        b.m_bRetentive = 0;
        b.m_bProtect = 0;
        b.m_dPar = 0;
        CBlockObj refs[4];
        if (row.setup)
            row.setup(b, refs);
        const Drawn d = DrawTexts(b, row.series);
        std::map<int, CString> want;
        for (const auto& [n, text] : row.lines)
            want[n] = CString(text);
        // Comparing whole maps catches a surplus line as well as a missing or wrong one.
        EXPECT_EQ(d.lines, want) << d.dump;
        // With no text drawn there is no position to compare, and d.x would still be 0.
        if (!want.empty()) {
            EXPECT_EQ(d.x, kLeft - row.k * kCharWidth);
        }
    }
}

// An on-delay of 30 hundredths in time base 2.
void HalfMinute(CBlockObj& b)
{
    // Word 7 is the part before the colon, word 6 the part after it and word 8 the base, where 0
    // prints h, 1 prints m and 2 prints s. The result is 00:30s.
    b.m_nPar[7] = 0;
    b.m_nPar[6] = 30;
    b.m_nPar[8] = 2;
}

TEST(ParamTexts, TimersInBothSeries)
{
    const auto onDelay = [](CBlockObj& b, CBlockObj*) { HalfMinute(b); };
    // A referenced time prints the block and a unit one step finer than a constant in the same
    // base: base 0 gives m, base 1 gives s and base 2 gives ms. Word 9 holds that base for the
    // first reference and word 10 for the second, hence B4s for 1 in word 9 and B12m for 0 in word
    // 10. In series 0x11 the first reference shows only once word 11 is set; otherwise the
    // constant 00:30s appears.
    RunRows({
        {"on-delay 0x53", 400, 0x53, onDelay, 8, {{1, u"Rem=off"}, {2, u"00:30s+"}}},
        {"on-delay 0x11", 400, 0x11, onDelay, 8, {{1, u"Rem=off"}, {2, u"00:30s+"}}},
        {"protected, retentive", 403, 0x53,
         [](CBlockObj& b, CBlockObj*) { HalfMinute(b); b.m_bProtect = 1; b.m_bRetentive = 1; }, 8,
         {{1, u"Rem=on"}, {2, u"00:30s-"}}},
        {"referenced in base 1", 401, 0x53,
         [](CBlockObj& b, CBlockObj* r) { HalfMinute(b); Refer(b, r, 0, 9004); b.m_nPar[9] = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"B4s+"}}},
        {"referenced in base 2 is ms, older series with the in-use flag", 404, 0x11,
         [](CBlockObj& b, CBlockObj* r) { HalfMinute(b); Refer(b, r, 0, 9004); b.m_nPar[9] = 2; b.m_nPar[11] = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"B4ms+"}}},
        {"older series ignores a reference without its in-use flag", 400, 0x11,
         [](CBlockObj& b, CBlockObj* r) { HalfMinute(b); Refer(b, r, 0, 9004); }, 8,
         {{1, u"Rem=off"}, {2, u"00:30s+"}}},
        {"on/off-delay, TL in hours", 402, 0x53,
         [](CBlockObj& b, CBlockObj*) { HalfMinute(b); b.m_nPar[16] = 2; b.m_nPar[15] = 5; b.m_nPar[17] = 0; }, 8,
         {{1, u"Rem=off"}, {2, u"00:30s+"}, {3, u"02:05h"}}},
        {"second reference takes its own base", 406, 0x53,
         [](CBlockObj& b, CBlockObj* r) { HalfMinute(b); Refer(b, r, 1, 9012); b.m_nPar[10] = 0; }, 8,
         {{1, u"Rem=off"}, {2, u"00:30s+"}, {3, u"B12m"}}},
        {"older series: second value empty with the in-use flag", 406, 0x11,
         [](CBlockObj& b, CBlockObj* r) { HalfMinute(b); Refer(b, r, 1, 9012); b.m_nPar[11] = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"00:30s+"}}},
        {"wiping relay count", 405, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[18] = 2; }, 8,
         {{1, u"Rem=off"}, {2, u"00:00h+"}, {3, u"00:00h"}, {4, u"3"}}},
        {"random generator", 407, 0x53,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 1; b.m_nPar[6] = 2; b.m_nPar[8] = 1; b.m_nPar[17] = 1; }, 8,
         {{1, u"01:02m+"}, {2, u"00:00m"}}},
        // Time 1 of a stairway switch is not used: T is time 2, and T! and T!L
        // run in T's base, as its page shows them.
        {"stairway: T and the pre-warning in T's base", 408, 0x53,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 9; b.m_nPar[6] = 8; b.m_nPar[8] = 1;
                                        // Words 16, 15 and 17 hold time 2, so 1, 2 and base 2
                                        // print 01:02s. The 9, 8 and base 1 set just before belong
                                        // to time 1 and must not show up in any line.
                                        b.m_nPar[16] = 1; b.m_nPar[15] = 2; b.m_nPar[17] = 2;
                                        // Words 21 and 20 make the third line and words 23 and 22
                                        // the fourth. They have no base of their own here: the s
                                        // in 00:75s and 00:05s comes from word 17.
                                        b.m_nPar[21] = 0; b.m_nPar[20] = 75; b.m_nPar[23] = 0; b.m_nPar[22] = 5; }, 8,
         {{1, u"Rem=off"}, {2, u"01:02s+"}, {3, u"00:75s"}, {4, u"00:05s"}}},
        {"stairway: older series alike", 408, 0x21,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[8] = 1; b.m_nPar[17] = 0; b.m_nPar[16] = 3; b.m_nPar[21] = 4;
                                        // Word 8 is 1, which would print m, while word 17 is 0.
                                        // The h on all three time lines shows that time 1's base
                                        // is ignored in this series too.
                                        b.m_nPar[22] = 6; }, 8,
         {{1, u"Rem=off"}, {2, u"03:00h+"}, {3, u"04:00h"}, {4, u"00:06h"}}},
        {"stairway references follow T's referenced base", 408, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 1, 9001); b.m_nPar[10] = 1; Refer(b, r, 3, 9003);
                                          // The three base words set here are decoys, because T is
                                          // referenced and word 10 decides. Its 1 prints s after
                                          // the references B1 and B3, but m after the constant
                                          // 00:00, since constants and references name their units
                                          // differently for the same base.
                                          b.m_nPar[8] = 0; b.m_nPar[9] = 2; b.m_nPar[17] = 2; }, 8,
         {{1, u"Rem=off"}, {2, u"B1s+"}, {3, u"00:00m"}, {4, u"B3s"}}},
        {"multiple function switch: values 3 and 4 in the second base", 409, 0x53,
         [](CBlockObj& b, CBlockObj* r) { b.m_nPar[17] = 2; Refer(b, r, 2, 9020); b.m_nPar[23] = 7; }, 8,
         {{1, u"Rem=off"}, {2, u"00:00h+"}, {3, u"00:00s"}, {4, u"B20ms"}, {5, u"07:00s"}}},
        {"stopwatch base", 413, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[8] = 3; b.m_bProtect = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"TB = ms-"}}},
    });
}

TEST(ParamTexts, YearlyTimerAndAstronomicalClock)
{
    // Shared by the yearly rows; the monthly rows call it first and then change single words, so
    // they must capture it.
    const auto dates = [](CBlockObj& b, CBlockObj*) {
        // The On date is year, month and day in words 4, 7 and 6. Only the last two digits of the
        // year are printed, giving 24:03-09.
        b.m_nPar[4] = 2024; b.m_nPar[7] = 3; b.m_nPar[6] = 9;
        // The Off date is built the same way from words 3, 16 and 15, giving 25:11-30.
        b.m_nPar[3] = 2025; b.m_nPar[16] = 11; b.m_nPar[15] = 30;
        // Word 2 at 1 prints Yearly=Y, and word 1 at 2 prints Pulse=N.
        b.m_nPar[2] = 1; b.m_nPar[1] = 2;
    };
    RunRows({
        {"yearly 0x53", 411, 0x53, dates, 9,
         {{1, u"YY:MM-DD"}, {2, u"24:03-09+"}, {3, u"25:11-30"}, {4, u"Yearly=Y"}, {5, u"Pulse=N"}}},
        {"yearly 0x11", 411, 0x11, dates, 9, {{1, u"MM-DD"}, {2, u"03-09+"}, {3, u"11-30"}}},
        {"yearly monthly, retentive", 411, 0x53,
         [&](CBlockObj& b, CBlockObj* r) { dates(b, r); b.m_nPar[0] = 1; b.m_bRetentive = 1; }, 9,
         {{1, u"Rem=on"}, {2, u"24:**-09+"}, {3, u"25:**-30"}, {4, u"Yearly=Y"}, {5, u"Pulse=N"}}},
        {"yearly monthly 0x11", 411, 0x11, [&](CBlockObj& b, CBlockObj* r) { dates(b, r); b.m_nPar[0] = 1; }, 9,
         {{1, u"MM-DD"}, {2, u"**-09+"}, {3, u"**-30"}}},
        {"astronomical clock zone 15", 412, 0x53,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 1; b.m_nPar[16] = 116; b.m_nPar[21] = 23; b.m_nPar[23] = 4;
                                        // Longitude reads words 16, 21 and 23 and latitude words
                                        // 15, 20 and 22, as degrees, minutes and seconds. Words 7
                                        // and 6 choose the hemisphere: 1 in word 7 gives W and 0
                                        // gives E, while 0 in word 6 gives N and 1 gives S. Zone
                                        // 15 prints -3, but zone 8 in the next row prints 8.
                                        b.m_nPar[15] = 39; b.m_nPar[20] = 54; b.m_nPar[22] = 27; b.m_nPar[17] = 15; }, 11,
         {{1, u"Lot:W116.23'4\"+"}, {2, u"Lat:N39.54'27\""}, {3, u"TZ:-3"}}},
        {"astronomical clock zone 8, protected", 412, 0x11,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[6] = 1; b.m_nPar[17] = 8; b.m_bProtect = 1; }, 11,
         {{1, u"Lot:E0.0'0\""}, {2, u"Lat:S0.0'0\""}, {3, u"TZ:8"}}},
    });
}

// In series 0x11 an in-use flag without a block leaves the value empty: On shrinks to its bare
// plus sign and Off vanishes. Ramp samples are 8 shifted left by word 8, so 3 gives 64. A negative
// shift is undefined in C++, which is why -5 must give the unshifted 8.
TEST(ParamTexts, CountersAndTriggers)
{
    RunRows({
        {"up/down counter with On from 9007", 800, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9007); b.m_nPar[16] = 5; b.m_nPar[5] = 2; }, 10,
         {{1, u"Rem=off"}, {2, u"On=B7+"}, {3, u"Off=5"}, {4, u"Start=2"}}},
        {"up/down counter 0x11 with Off referenced", 800, 0x11,
         [](CBlockObj& b, CBlockObj* r) { b.m_nPar[7] = 4; Refer(b, r, 1, 9008); b.m_nPar[12] = 1; }, 10,
         {{1, u"Rem=off"}, {2, u"On=4+"}, {3, u"Off=B8"}}},
        {"0x11 counter with the in-use flag but no block", 800, 0x11,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[11] = 1; b.m_nPar[12] = 1; }, 10,
         {{1, u"Rem=off"}, {2, u"+"}}},
        {"high-speed counter source", 848, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[21] = 1; }, 10,
         {{1, u"Rem=off"}, {2, u"On=0+"}, {3, u"Off=0"}, {4, u"Start=0"}, {5, u"Source=I2 & I3"}}},
        {"hours counter", 801, 0x53,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 100; b.m_nPar[6] = 5; b.m_nPar[16] = 7; b.m_nPar[15] = 30;
                                        // The hours counter has no Rem line; retentivity and word
                                        // 19 show in the reset rule instead, R+En for word 19 at 0
                                        // and R for 1. Minutes are padded to two places with a
                                        // space, hence "100h 5m" but "7h30m".
                                        b.m_bRetentive = 1; }, 12,
         {{1, u"MI=100h 5m+"}, {2, u"OT=7h30m"}, {3, u"Q->0=R+En"}}},
        {"hours counter referenced", 801, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9010); b.m_bRetentive = 1; b.m_nPar[19] = 1; }, 12,
         {{1, u"MI=B10h+"}, {2, u"OT=0h 0m"}, {3, u"Q->0=R"}}},
        {"maximum/minimum mode from 9005", 821, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9005); b.m_nPar[19] = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"Mode = B5"}, {3, u"ResetMaxMin = true"}}},
        {"average", 822, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 3; b.m_nPar[8] = 9; b.m_nPar[6] = 16; }, 8,
         {{1, u"Rem=off"}, {2, u"ST = 3s"}, {3, u"SN = 16"}}},
        {"mathematical error detector", 823, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9030); b.m_nPar[6] = 1; b.m_bProtect = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"Source = B30-"}, {3, u"Zero div = N"}, {4, u"Overflow = Y"}, {5, u"Auto Rst = N"}}},
        {"mathematical error detector without source", 823, 0x53,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[19] = 1; }, 8,
         {{1, u"Rem=off"}, {2, u"Source = null+"}, {3, u"Zero div = Y"}, {4, u"Overflow = N"}, {5, u"Auto Rst = Y"}}},
        {"ramp samples", 820, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[8] = 3; }, 8, {{1, u"SN = 64"}}},
        {"damaged shift stays defined", 820, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[8] = -5; }, 8,
         {{1, u"SN = 8"}}},
    });
}

TEST(ParamTexts, RelaysAndWords)
{
    RunRows({
        {"latching relay", 808, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_bRetentive = 1; }, 8, {{1, u"Rem=on"}}},
        {"SR", 809, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[26] = 1; }, 8, {{1, u"SR"}, {2, u"Rem=off"}}},
        {"RS", 809, 0x11, nullptr, 8, {{1, u"RS"}, {2, u"Rem=off"}}},
        {"message text", 810, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[18] = 4; b.m_nPar[19] = 1; }, 8,
         {{1, u"Prio=4"}, {2, u"Quit=On"}}},
        {"shift register", 812, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[25] = 2; b.m_nPar[24] = 7; }, 8,
         {{1, u"Q=S2.7"}, {2, u"Rem=off"}}},
        {"shift", 835, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 3; }, 8, {{2, u"NbR = 3"}}},
        {"shift referenced", 837, 0x53, [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9002); }, 8, {{2, u"NbR = B2"}}},
        {"mask", 840, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 0xBEEF; }, 8, {{3, u"Mask = 0xBEEF"}}},
        {"mask referenced", 843, 0x53, [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9003); }, 8, {{3, u"Mask = B3"}}},
        {"bit", 854, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 15; }, 8, {{2, u"BitNo = 15"}}},
        {"CRC", 856, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[15] = 10; b.m_nPar[16] = 4; }, 10,
         {{3, u"Start Address=AM10"}, {4, u"Count=4"}}},
    });
}

// Word 8 is read differently by kind: 2 means base 10 for the logarithm but base 2 for the power.
// Pulse outputs take the number from reference 0 and the width from reference 1. The logic gate
// and the data log expect nothing to be drawn.
TEST(ParamTexts, ExtendedFunctions)
{
    RunRows({
        {"max/min/avg", 844, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 2; b.m_nPar[6] = 1; b.m_nPar[15] = 3;
                                                                 // Word 7 at 2 selects AVG, word 6 at 1 selects AQ
                                                                 // and word 15 adds the channel, giving AQ3. In the
                                                                 // referenced row a 5 in word 6 reads as AI.
                                                                 b.m_nPar[16] = 8; }, 10,
         {{1, u"Mode=AVG"}, {2, u"Data=AQ3"}, {3, u"Count=8"}}},
        {"max/min/avg referenced", 844, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9001); Refer(b, r, 1, 9002); b.m_nPar[6] = 5; }, 10,
         {{1, u"Mode=B1"}, {2, u"Data=AI0"}, {3, u"Count=B2"}}},
        {"two inputs", 845, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 1; }, 10, {{3, u"Mode=MIN(Ax,Ay)"}}},
        {"base", 846, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 16; }, 10, {{1, u"Base=16"}}},
        {"stepper", 850, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[6] = 1; b.m_nPar[16] = 100; b.m_nPar[21] = 400; }, 10,
         {{1, u"Mode=0.5 step"}, {2, u"Pin=Q4~Q7"}, {3, u"Speed=100"}, {4, u"Steps=400"}}},
        {"stepper referenced", 849, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 1, 9009); b.m_nPar[7] = 7; }, 10,
         {{1, u"Mode=2 steps"}, {2, u"Pin=Q0~Q3"}, {3, u"Speed=B9"}}},
        {"pulse output", 852, 0x53,
         [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9011); b.m_nPar[6] = 2; b.m_nPar[16] = 50; }, 10,
         {{2, u"Pin=Q2"}, {3, u"Pulse Width=50"}, {4, u"Number=B11"}}},
        {"pulse output single", 851, 0x53, [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 1, 9012); }, 10,
         {{2, u"Pin=Q0"}, {3, u"Pulse Width=B12"}}},
        {"number base", 862, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = -3; }, 8, {{3, u"Base = -3"}}},
        {"logarithm", 864, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[8] = 2; b.m_dPar = 1.5; }, 10,
         {{2, u"Base=10"}, {3, u"Amp= 1.50"}}},
        {"logarithm referenced", 864, 0x53, [](CBlockObj& b, CBlockObj* r) { Refer(b, r, 0, 9004); b.m_dPar = -12.345; }, 10,
         {{2, u"Base=B4"}, {3, u"Amp=-12.35"}}},
        {"amplified", 873, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_dPar = 100; }, 10, {{3, u"Amp=100.00"}}},
        {"power", 871, 0x53, [](CBlockObj& b, CBlockObj*) { b.m_nPar[8] = 2; }, 8, {{2, u"Base = 2"}}},
        {"quadratic equation", 879, 0x53,
         [](CBlockObj& b, CBlockObj*) { b.m_nPar[7] = 1; b.m_nPar[16] = -2; b.m_nPar[21] = 3; b.m_nPar[8] = 1;
                                        // The amplification is padded to six places here, so 0.5
                                        // prints with two leading spaces. The logarithm rows pad
                                        // to five, where 1.50 gets one.
                                        b.m_dPar = 0.5; }, 9,
         {{1, u"A=1"}, {2, u"B=-2"}, {3, u"C=3"}, {4, u"Dir= 1"}, {5, u"Amp=  0.50"}}},
        {"logic gate", 500, 0x53, nullptr, 0, {}},
        {"data log", 853, 0x53, nullptr, 0, {}},
    });
}

// This kind is indented by the measured width of its gate time line instead of a fixed number of
// characters, so it doesn't fit the k column of the tables.
TEST(ParamTexts, ThresholdTriggerAlignsOnItsGateTime)
{
    for (const bool referenced : {false, true}) {
        CBlockObj b(802, 3);
        CBlockObj ref;
        // The base words are left as the constructor set them. The expected s for the constant and
        // ms for the reference depend on those defaults.
        b.m_nPar[7] = 50, b.m_nPar[6] = 40, b.m_nPar[16] = 1, b.m_nPar[15] = 5;
        if (referenced) {
            ref.m_nNumber = 9006;
            b.m_pRefBlock[0] = &ref;
        }
        const CString gate = referenced ? u"G_T=B6ms" : u"G_T=01:05s";
        const Drawn d = DrawTexts(b, 0x53);
        const std::map<int, CString> want{{1, u"On=50+"}, {2, u"Off=40"}, {3, gate}};
        EXPECT_EQ(d.lines, want) << d.dump;
        CRecordingDC dc;
        // The shorter G_T=B6ms must move the texts to the right compared with G_T=01:05s. The
        // width comes from a separate recording surface, so both must measure text alike.
        EXPECT_EQ(d.x, kLeft - dc.GetTextExtent(gate).cx - 5);
    }
}

TEST(ParamTexts, MessageTextShowsItsSettingsOnlyWithAParameterPin)
{
    CBlockObj b(810, 4);
    b.m_nPar[18] = 1;
    // The same block is silent when its last input is pin 1 and shows Prio and Quit when it is pin
    // 2.
    EXPECT_TRUE(DrawTexts(b, 0x53, 1).lines.empty());
    EXPECT_EQ(DrawTexts(b, 0x53, 2).lines.size(), 2u);
}

TEST(ParamTexts, DrawPutsThemBesideTheParameterPin)
{
    FakeDoc doc(DOC_MODE_FBD, 0x53);
    FakeView view(&doc, EDIT_MODE_SELECT);
    auto* b = doc.Add(new CBlockObj(400, 3), 101);
    b->m_ptPos = CPoint(300, 200);
    // Type 400 normally has its parameter on pin 1. Three inputs with the parameter kind on pin 2
    // make the last input the parameter pin, which is where the texts belong.
    b->m_nInputs = 3;
    b->m_nPinKind[2] = PIN_PARAMETER;
    HalfMinute(*b);
    CRecordingDC dc;
    b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
    bool found = false;
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
        // Draw may put out other texts as well, so the time is picked out by its content.
        if (r.text == CString(u"00:30s+")) {
            found = true;
            const int pitch = b->m_size.cy / (b->m_nInputs + 1);
            EXPECT_EQ(r.pts[0].x, 300 - 8 * 6);
            EXPECT_EQ(r.pts[0].y, 200 + b->m_nInputs * pitch - 3 + 2 * 12);
            EXPECT_EQ(r.textColor, RGB(64, 128, 64));
        }
    }
    // Without this the test would pass when the text was not drawn at all, since the checks in the
    // loop would not run.
    EXPECT_TRUE(found) << dc.Dump();
}

} // namespace
