// What every kind builds on: the named parameter words, the time-base table
// and time limits, the start and stop resets, the Simulation Control bar
// states and the value-box painter.
#include "blocks/drawhelpers.h"
#include "blocks/fakes.h"

#include <gtest/gtest.h>

namespace {

// Checks the base behaviour that block kinds share, from how parameter words are stored to how
// values are painted. The named words come first because later tests set times through them, and
// the time-base table supplies the factors and limits behind the expected time limits. The
// simulation tests set run values by hand, call the start or stop reset and look at what was
// cleared, kept or preset. The value band is checked through the fills and texts recorded by a
// drawing surface.
TEST(ParameterWords, NamesIndexTheStoredWords)
{
    CBlockObj b(400, 2);
    struct Row {
        const char* name;
        // The accessors also have const forms; this pointer type selects the ones that return a
        // writable reference.
        int& (CBlockObj::*word)();
        int index;
    };
    const Row rows[] = {
        {"ParMonthly", &CBlockObj::ParMonthly, 0}, {"ParPulse", &CBlockObj::ParPulse, 1},
        {"ParYearly", &CBlockObj::ParYearly, 2},   {"ParOffYear", &CBlockObj::ParOffYear, 3},
        {"ParOnYear", &CBlockObj::ParOnYear, 4},   {"StartValue", &CBlockObj::StartValue, 5},
        {"Par1Minor", &CBlockObj::Par1Minor, 6},   {"Par1Major", &CBlockObj::Par1Major, 7},
        {"Par1Base", &CBlockObj::Par1Base, 8},     {"Ref1Base", &CBlockObj::Ref1Base, 9},
        {"Ref2Base", &CBlockObj::Ref2Base, 10},    {"Par2Minor", &CBlockObj::Par2Minor, 15},
        {"Par2Major", &CBlockObj::Par2Major, 16},  {"Par2Base", &CBlockObj::Par2Base, 17},
        {"Par2Count", &CBlockObj::Par2Count, 18},  {"ParOption", &CBlockObj::ParOption, 19},
        {"Par3Minor", &CBlockObj::Par3Minor, 20},  {"Par3Major", &CBlockObj::Par3Major, 21},
        {"Par4Minor", &CBlockObj::Par4Minor, 22},  {"Par4Major", &CBlockObj::Par4Major, 23},
        {"ParBit", &CBlockObj::ParBit, 24},        {"ParWord", &CBlockObj::ParWord, 25},
        {"ParSwitch", &CBlockObj::ParSwitch, 26},  {"MathError", &CBlockObj::MathError, 27},
    };
    // Each accessor writes 1000 plus its index, so an accessor tied to the wrong word shows up in
    // the comparison. The values stay in b for the const checks at the end.
    for (const Row& r : rows) {
        (b.*r.word)() = 1000 + r.index;
        EXPECT_EQ(b.m_nPar[r.index], 1000 + r.index) << r.name;
    }
    // The four in-use flags occupy words 11 to 14, between the reference bases and the second
    // time.
    for (int k = 0; k < 4; ++k) {
        b.RefInUse(k) = 77 + k;
        EXPECT_EQ(b.m_nPar[11 + k], 77 + k);
    }
    // Reading through a const reference selects the const accessors, which must see the words
    // written above, such as 1000 + 18 for Par2Count.
    const CBlockObj& c = b;
    EXPECT_EQ(c.Par2Count(), 1018);
    EXPECT_EQ(c.RefInUse(9), 80); // clamps to the last reference
}

TEST(TimeBases, TableRowsAndUnits)
{
    struct Row {
        // For a constant, ms is the length of one minor unit and modulus the number of them in a
        // major unit. The last two numbers limit and scale a referenced value.
        int ms, modulus, divisor, maxRef, msPerRef;
        const char16_t* unit;
    };
    const Row rows[] = {{60000, 60, 1, 5999, 60000, u"h"}, {1000, 60, 1, 5999, 1000, u"m"},
                        {10, 100, 10, 99990, 1, u"s"}};
    for (int i = 0; i < 3; ++i) {
        const TimeBaseInfo* t = TimeBaseRow(i);
        // Stops the test before a missing row would be dereferenced.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->divisorMs, rows[i].ms);
        EXPECT_EQ(t->modulus, rows[i].modulus);
        EXPECT_EQ(t->displayDivisor, rows[i].divisor);
        EXPECT_EQ(t->maxReferenced, rows[i].maxRef);
        EXPECT_EQ(t->msPerReferenced, rows[i].msPerRef);
        EXPECT_EQ(CString(t->unit), CString(rows[i].unit));
    }
    EXPECT_EQ(TimeBaseRow(-1), nullptr);
    EXPECT_EQ(TimeBaseRow(3), nullptr);
}

TEST(TimeLimit, ConstantAndReferencedTimes)
{
    FakeDoc doc;
    // Stands in for an analog block whose output supplies the time in the referenced rows.
    auto* ref = doc.Add(new FakeKind("CBlockAnalog", 804), 9001);
    auto* b = doc.Add(new CBlockObj(400, 2), 9002);
    struct Row {
        const char* name;
        int which, base, major, minor;
        bool referenced;
        int refBase;
        double refValue, expected;
    };
    // A constant is (major * modulus + minor) * ms, so 01:30 in base 1 is (60 + 30) * 1000 =
    // 90000. A referenced value is first limited to the range from 0 to the row's maximum and then
    // scaled: 200000 in base 2 becomes 99990, and 3 in base 0 becomes 180000. Two billion hours
    // would overflow 32-bit arithmetic, so that row demands a wider calculation.
    const Row rows[] = {
        {"1.00 s", 1, 2, 1, 0, false, 0, 0, 1000},
        {"01:30 m", 1, 1, 1, 30, false, 0, 0, 90000},
        {"02:05 h", 2, 0, 2, 5, false, 0, 0, 125.0 * 60000},
        {"time 3 is not a time of this rule", 3, 2, 1, 0, false, 0, 0, 0},
        {"base outside the table", 1, 7, 1, 0, false, 0, 0, 0},
        {"huge parts do not wrap", 1, 0, 2000000000, 0, false, 0, 0, 2000000000.0 * 60 * 60000},
        {"referenced ms", 1, 2, 9, 9, true, 2, 1500, 1500},
        {"referenced ms are limited", 1, 2, 0, 0, true, 2, 200000, 99990},
        {"referenced minutes", 2, 2, 0, 0, true, 0, 3, 180000},
        {"negative referenced value", 1, 2, 0, 0, true, 1, -5, 0},
        {"referenced base outside the table", 1, 2, 0, 0, true, -1, 5, 0},
    };
    for (const Row& r : rows) {
        // The block is shared by all rows, and a reference left from an earlier one would override
        // the constants.
        b->m_pRefBlock[0] = b->m_pRefBlock[1] = nullptr;
        // Time 2 uses reference 1 and the second set of words. The row for time 3 fills in time 1,
        // which shows that a valid time 1 is not returned in its place.
        const int k = r.which == 2 ? 1 : 0;
        (r.which == 2 ? b->Par2Base() : b->Par1Base()) = r.base;
        (r.which == 2 ? b->Par2Major() : b->Par1Major()) = r.major;
        (r.which == 2 ? b->Par2Minor() : b->Par1Minor()) = r.minor;
        if (r.referenced) {
            b->m_pRefBlock[k] = ref;
            (r.which == 2 ? b->Ref2Base() : b->Ref1Base()) = r.refBase;
            // The value is stored under both keys, so the test does not depend on which one the
            // time limit reads.
            ref->m_values[KindValue::R0] = r.refValue;
            ref->m_values[KindValue::R2] = r.refValue;
        }
        EXPECT_DOUBLE_EQ(b->GetTimeLimitMs(r.which), r.expected) << r.name;
    }
}

TEST(SimReset, DefaultsZeroRunValuesAndPresetCaches)
{
    FakeDoc doc;
    FakeView view(&doc);
    auto* b = doc.Add(new CBlockObj(300, 2), 9001);
    b->m_llRun = b->m_llStamp = b->m_llStart = 5;
    b->Par1Major() = 12;
    b->Par1Minor() = 34;
    b->Par1Base() = 1;
    b->m_dWork = 3.5;
    b->ResetAtSimStart(&view);
    EXPECT_EQ(b->m_llRun, 0);
    EXPECT_EQ(b->m_llStamp, 0);
    EXPECT_EQ(b->m_llStart, 0);
    // The start reset copies the major part, minor part and base of time 1 into the work words, so
    // 12, 34 and 1 appear there.
    EXPECT_EQ(b->m_nWorkA, 12);
    EXPECT_EQ(b->m_nWorkB, 34);
    EXPECT_EQ(b->m_nWorkC, 1);
    EXPECT_EQ(b->m_dWork, 0.0);

    // Stop: inputs up to the parameter marker, Q and the value text.
    b->m_nSource[1] = SRC_PARAMETER;
    b->m_nPinValue[0] = b->m_nPinValue[1] = 1;
    b->m_bPinChanged[0] = b->m_bPinChanged[1] = 1;
    b->Q() = 1;
    b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
    b->m_strValueText = u"12";
    b->m_nFirstWiredInput = 0;
    b->m_nContactState = 1;
    b->ResetAtSimStop(&view);
    EXPECT_EQ(b->m_nPinValue[0], 0);
    EXPECT_EQ(b->m_bPinChanged[0], 0);
    EXPECT_EQ(b->m_nPinValue[1], 1) << "the parameter pseudo-input ends the walk";
    EXPECT_EQ(b->Q(), 0);
    EXPECT_EQ(b->m_bPinChanged[BLOCK_FIRST_OUTPUT], 0);
    EXPECT_TRUE(b->m_strValueText.IsEmpty());
    EXPECT_EQ(b->m_nFirstWiredInput, -1);
    EXPECT_EQ(b->m_nContactState, 1) << "only a ladder document clears the ladder state";
    // The same block is reset again after switching only the document mode, so the mode alone
    // accounts for the different result.
    doc.m_nMode = DOC_MODE_LAD;
    b->ResetAtSimStop(&view);
    EXPECT_EQ(b->m_nContactState, 0);
}

TEST(SimControlBar, StatesAsTheKindsReadThem)
{
    FakeDoc doc;
    FakeView view(&doc);
    EXPECT_FALSE(IsSimTimedStepping(&view));
    EXPECT_TRUE(IsSimControlRunning(&view)) << "no bar: running";
    EXPECT_TRUE(IsSimControlRunning(nullptr));
    view.m_bHasSimBar = TRUE;
    struct Row {
        int suspend, step;
        bool stepping, running;
    };
    // Stepping and running are not opposites: 2/2 is stepping, 2/0 is running, and the other three
    // combinations are neither.
    for (const Row& r : {Row{2, 0, false, true}, Row{2, 2, true, false}, Row{1, 1, false, false},
                         Row{0, 1, false, false}, Row{2, 1, false, false}}) {
        view.m_simBar.nSuspendState = r.suspend;
        view.m_simBar.nStepState = r.step;
        EXPECT_EQ(IsSimTimedStepping(&view), r.stepping) << r.suspend << "/" << r.step;
        EXPECT_EQ(IsSimControlRunning(&view), r.running) << r.suspend << "/" << r.step;
    }
}

TEST(ValueBand, FixedAndFittedBands)
{
    CBlockObj b(400, 2);
    b.m_ptPos = CPoint(100, 50);
    b.m_size = CSize(40, 30);
    CRecordingDC dc;
    const CString lines[2] = {u"12", u"345"};
    // The band starts 2 below the block, at 50 + 30 + 2 = 82. A width of 60 gives the right edge
    // 160, and two lines of 12 give the bottom 106, with the second line at 94.
    DrawValueBand(&b, &dc, lines, 2, 60);
    auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].pts[0], CPoint(100, 82));
    EXPECT_EQ(fills[0].pts[1], CPoint(160, 106));
    EXPECT_EQ(fills[0].brush.lbColor, RGB(255, 255, 204));
    auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].pts[0], CPoint(100, 82));
    EXPECT_EQ(texts[1].pts[0], CPoint(100, 94));
    EXPECT_EQ(texts[1].text, CString(u"345"));
    EXPECT_EQ(texts[0].font.lfHeight, 12);
    EXPECT_EQ(texts[0].font.lfWidth, 6);
    // The low two bits hold the pitch; the mask removes the font family stored in the same byte.
    EXPECT_EQ(texts[0].font.lfPitchAndFamily & 3, FIXED_PITCH);

    // Fitted to the text: 6 units a character, 12 high, plus 4; inset 2.
    dc.Clear();
    // A width of 0 asks for a fitted band. Six characters make 36, plus 4 for the margins.
    DrawValueBand(&b, &dc, CString(u"10:50s"), 0);
    fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].pts[0], CPoint(100, 82));
    EXPECT_EQ(fills[0].pts[1], CPoint(100 + 36 + 4, 82 + 12 + 4));
    texts = dc.RecordsOf(CRecordingDC::OpTextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pts[0], CPoint(102, 84));
}

TEST(ValueBand, RestoresFontAndBrush)
{
    CBlockObj b(400, 2);
    CRecordingDC dc;
    CFont* font = dc.GetCurrentFont();
    CBrush* brush = dc.GetCurrentBrush();
    DrawValueBand(&b, &dc, CString(u"1"), 10);
    // Comparing pointers shows that the very same objects are selected again, not merely equal
    // ones. A temporary font or brush left selected would dangle once destroyed.
    EXPECT_EQ(dc.GetCurrentFont(), font);
    EXPECT_EQ(dc.GetCurrentBrush(), brush);
}

} // namespace
