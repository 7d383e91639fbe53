// Field texts of message-text displays for the kinds that show settings.
#include "kindrig.h"
#include "blocks/kinds/timers.h"

#include <gtest/gtest.h>

namespace {

CString Prop(CBlockObj& b, int item, int selector = 0)
{
    CString s;
    b.GetFieldText(nullptr, &s, item, selector);
    return s;
}

CString Cell(CBlockObj& b, int item, int selector = 0)
{
    CString s;
    b.GetFieldCellText(nullptr, &s, item, selector);
    return s;
}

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
    for (int d = 1; d <= 5; ++d)
        wt.m_bWeekDay[1][d] = 1;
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
    for (const auto& r : rows) {
        EXPECT_EQ(Prop(wt, r.item, r.selector), CString(r.prop)) << r.item << " " << r.selector;
        EXPECT_EQ(Cell(wt, r.item, r.selector), CString(r.cell)) << r.item << " " << r.selector;
    }
}

TEST(FieldTexts, AstronomicalClockStopwatchAndErrorDetector)
{
    CBlockObj ac(412, 2);
    ac.m_nPar[17] = 15;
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
    for (const auto& [base, text] : {std::pair{0, u"h"}, {1, u"m"}, {2, u"s"}, {3, u"10ms"}, {-1, u"10ms"}}) {
        sw.m_nPar[8] = base;
        EXPECT_EQ(Prop(sw, 80), CString(text));
        EXPECT_EQ(Cell(sw, 80), CString(text));
    }

    CBlockObj det(823, 2), math(815, 4);
    math.m_nNumber = 9012;
    EXPECT_EQ(Prop(det, 99), CString(u"----"));
    det.m_pRefBlock[0] = &math;
    EXPECT_EQ(Prop(det, 99), CString(u"B0012"));
    EXPECT_EQ(Cell(det, 99), CString(u"B0012"));
    const struct {
        int p27, p16;
        const char16_t *overflow, *zero;
    } rows[] = {{0, 0, u"0", u"0"}, {-1, 0, u"1", u"0"}, {0, -1, u"1", u"0"}, {-2, 0, u"0", u"1"}, {3, -2, u"0", u"1"}};
    for (const auto& r : rows) {
        det.m_nPar[27] = r.p27, det.m_nPar[16] = r.p16;
        EXPECT_EQ(Prop(det, 100), CString(r.overflow)) << r.p27 << " " << r.p16;
        EXPECT_EQ(Cell(det, 101), CString(r.zero)) << r.p27 << " " << r.p16;
    }
}

} // namespace
