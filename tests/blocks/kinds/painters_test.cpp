// The value boxes and painters of the communication, word and maths kinds,
// rendered to a recording surface.
#include "kindrig.h"

#include "blocks/kinds/comm.h"
#include "blocks/kinds/maths.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/words.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each kind is drawn with its own run value at position (100, 50) and size 40 by 30, and must
// leave exactly one text and one filled band on the recording surface.
TEST(ValueBoxes, ShowTheResultInTheKindsFormatAndWidth)
{
    struct Case {
        std::function<CBlockObj*()> make;
        long long value;
        const char16_t* text;
        // Doubling keeps the ratio whole: with a block 40 wide, 3 stands for a band of 60 and 5
        // for a band of 100.
        int widthTimes2; // band width in half block widths
    };
    // The values probe the narrowing and padding of each format. -26215 is 0x9999 when read as 16
    // bits, 0x100000005 keeps only its low 32 bits and shows 5, and the trailing blanks in "12  "
    // or "4     " are part of the expected text.
    const std::vector<Case> cases = {
        {[] { return new CBlockBCD(832); }, 0x2345, u"0x2345", 3},
        {[] { return new CBlockBCD(832); }, -26215, u"0x9999", 3},
        {[] { return new CBlockBIN(833); }, 12, u"12  ", 3},
        {[] { return new CBlockROL(834); }, -5, u"-5    ", 3},
        {[] { return new CBlockACMXIV(845); }, 77, u"77", 3},
        {[] { return new CBlockRAND(846); }, 123, u"123", 5},
        {[] { return new CBlockMOD(862); }, 4, u"4     ", 3},
        {[] { return new CBlockLOG(864); }, 0x100000005LL, u"5", 5},
        {[] { return new CBlockFIX(871); }, -1200, u"-1200", 3},
        {[] { return new CBlockQUAD(879); }, -4, u"-4", 5},
        {[] { return new CBlockCRC16(856); }, 0x9D12, u"0x9D12", 3},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBlockObj> b(c.make());
        b->m_ptPos = CPoint(100, 50);
        b->m_size = CSize(40, 30);
        b->m_llRun = c.value;
        CRecordingDC dc;
        b->DrawValueBox(&dc, nullptr);
        const auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
        ASSERT_EQ(texts.size(), 1u) << b->m_nType;
        EXPECT_EQ(texts[0].text, CString(c.text)) << b->m_nType;
        // The text starts two units below the block's lower edge: 50 + 30 + 2 = 82.
        EXPECT_EQ(texts[0].pts[0], CPoint(100, 82)) << b->m_nType;
        const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
        ASSERT_EQ(fills.size(), 1u) << b->m_nType;
        EXPECT_EQ(fills[0].pts[1].x - fills[0].pts[0].x, 40 * c.widthTimes2 / 2) << b->m_nType;
        EXPECT_EQ(fills[0].brush.lbColor, RGB(255, 255, 204)) << b->m_nType;
    }
}

TEST(Painters, WordKindsDrawBlackAndRefreshTheirSheets)
{
    KindRig rig;
    auto* b = rig.Add(new CBlockROL(834), 9001);
    b->m_size = CSize(40, 30);
    // The output is switched on so that the check for red covers an active block as well.
    b->Q() = 1;
    CRecordingDC dc;
    b->DrawOnlineState(&rig.view, &dc);
    ASSERT_EQ(rig.view.m_sheetRefreshes.size(), 1u);
    EXPECT_EQ(rig.view.m_sheetRefreshes[0], b);
    bool red = false;
    // Every record is scanned, whatever its operation, so one red pen anywhere in the drawing
    // fails the test.
    for (const auto& r : dc.Records())
        red = red || r.pen.lopnColor == RGB(255, 0, 0);
    EXPECT_FALSE(red) << "the outline of a value-only kind is black";
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpTextOut).empty(), false);
}

TEST(Painters, MathErrorShowsTheRememberedErrorOnASecondLine)
{
    KindRig rig;
    auto* b = rig.Add(new CBlockMATHERR(823), 9001);
    b->m_size = CSize(40, 30);
    // The current error -1 is named Overflow and the remembered error -2 Zero_div; the remembered
    // one is drawn last.
    b->MathError() = -1;
    b->Par2Major() = -2;
    CRecordingDC dc;
    b->DrawSimState(&rig.view, &dc, FALSE);
    const auto texts = dc.Texts();
    // This guard must stop the test, because size() - 2 is unsigned and would wrap with fewer than
    // two texts.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], CString(u"Overflow"));
    EXPECT_EQ(texts.back(), CString(u"Zero_div"));
    const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_FALSE(fills.empty());
    // The last fill belongs to the error box: 24 high, and 80 wide, which is twice the block width
    // of 40.
    EXPECT_EQ(fills.back().pts[1].y - fills.back().pts[0].y, 24);
    EXPECT_EQ(fills.back().pts[1].x - fills.back().pts[0].x, 80);
    double v = 0;
    // Both values read as 1.0 while an error is set, not as the stored codes -1 and -2.
    b->GetValue(0, &v);
    EXPECT_EQ(v, 1.0);
    b->GetValue(1, &v);
    EXPECT_EQ(v, 1.0);

    // The stop clears both errors and the second line.
    b->ResetAtSimStop(&rig.view);
    EXPECT_EQ(b->MathError(), 0);
    EXPECT_EQ(b->Par2Major(), 0);
    EXPECT_TRUE(b->m_strValue2.IsEmpty());
}

TEST(Painters, MessageTextRefreshesItsSheetOnlyInSimulationAndOnlineTest)
{
    for (int mode : {EDIT_MODE_SIMULATION, EDIT_MODE_ONLINE_TEST, EDIT_MODE_SELECT}) {
        // A fresh rig for each mode starts the refresh counter at zero. The draw call is the same
        // each time, so the mode alone decides the count.
        KindRig rig;
        rig.view.m_nMode = mode;
        auto* m = rig.Add(new CBlockMSGTEXT(810), 9001);
        m->m_size = CSize(40, 30);
        CRecordingDC dc;
        m->DrawSimState(&rig.view, &dc, FALSE);
        EXPECT_EQ(rig.view.m_nMsgSheetRefreshes, mode == EDIT_MODE_SELECT ? 0 : 1) << mode;
    }
}

} // namespace
