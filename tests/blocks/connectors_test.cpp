// Connector steps, the Inputs and Outputs bars, and value boxes.
#include "fakes.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh document and a view bound to it. The view must come after the document
// because it takes its address; on teardown it goes first, and the document then deletes the
// blocks that were added to it.
class Connectors : public ::testing::Test {
protected:
    FakeDoc doc;
    FakeView view{&doc};
};

TEST_F(Connectors, OutputsFollowTheirSourceAndKeepQWhenItIsGone)
{
    auto* src = doc.Add(new CBlockObj(603, 0), 1870);
    auto* out = doc.Add(new CBlockOut(605), 600);
    // The source is set by block number only, with no line object, so the output has to find block
    // 1870 through the document at each step.
    out->m_nSource[0] = 1870;
    out->m_bInvert[0] = 1; // not applied to outputs
    src->Q() = 1;
    out->Simulate(&view);
    EXPECT_EQ(out->Q(), 1);
    EXPECT_EQ(out->m_bPinChanged[0], 0);
    // Nothing changed since the last step, so this one must not add a second entry to
    // m_outputRefreshes.
    out->Simulate(&view);
    EXPECT_EQ(view.m_outputRefreshes, std::vector<CBlockObj*>{out}) << "refreshed on the change only";
    // Afterwards the number 1870 finds no block any more, and the output has to hold its last Q of
    // 1 rather than fall to 0.
    doc.Delete(src);
    out->Simulate(&view);
    EXPECT_EQ(out->Q(), 1);
}

TEST_F(Connectors, FlagsMirrorTheirStateWithoutASource)
{
    for (CBlockObj* flag : {static_cast<CBlockObj*>(doc.Add(new CBlockFlag(607), 1316)),
                            static_cast<CBlockObj*>(doc.Add(new CBlockRM(612), 23000))}) {
        flag->Q() = 1;
        flag->Simulate(&view);
        EXPECT_EQ(flag->Q(), 1);
        EXPECT_EQ(flag->m_nPinValue[0], 1);
        // The new source has Q 0, so a flag that kept its own 1 would be caught.
        auto* src = doc.Add(new CBlockObj(603, 0), 1870);
        flag->m_nSource[0] = 1870;
        flag->Simulate(&view);
        EXPECT_EQ(flag->Q(), 0);
        // The next flag in the loop adds its own block 1870. The lookup returns the first match,
        // so a leftover would be found in its place.
        doc.Delete(src);
    }
    // IsKindOf also answers TRUE for base classes, so these checks pin the inheritance: code that
    // counts flags or analog outputs must not pick up these kinds, while a High block does pass as
    // a Low one.
    EXPECT_FALSE(CBlockRM(612).IsKindOf(RUNTIME_CLASS(CBlockFlag))) << "counted apart";
    EXPECT_FALSE(CBlockRAM(613).IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)));
    EXPECT_FALSE(CBlockAnalogFlag(610).IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)));
    EXPECT_TRUE(CBlockHigh(604).IsKindOf(RUNTIME_CLASS(CBlockLow)));
}

TEST_F(Connectors, OpenConnectorsShiftBitsAndConstants)
{
    auto* src = doc.Add(new CBlockHigh(604), 2900);
    auto* open = doc.Add(new CBlockOpenX(606), 4800);
    EXPECT_EQ(open->m_nOutputs, 0);
    open->m_nSource[0] = 2900;
    open->Simulate(&view);
    EXPECT_EQ(open->m_nPinValue[0], 1);
    EXPECT_EQ(src->Q(), 1);
    EXPECT_EQ(CBlockHigh().Q(), 1) << "also when read from a file";

    auto* bit = doc.Add(new CBlockShift(602), 1017);
    g_ShiftRegisterWords[1] = 0x0002;
    bit->Simulate(&view);
    EXPECT_EQ(bit->Q(), 1) << "bit 1 of the second word";
    // 0xFFFD has every bit set except bit 1, the reverse of 0x0002, so the pair proves that the
    // block reads just this bit.
    g_ShiftRegisterWords[1] = 0xFFFD;
    bit->Simulate(&view);
    EXPECT_EQ(bit->Q(), 0);
    // The words are global and outlive the fixture, so they are put back to 0 for the tests that
    // follow.
    g_ShiftRegisterWords[1] = 0;
}

TEST_F(Connectors, InputsKeepTheInputsBarInStep)
{
    auto* in = doc.Add(new CBlockIn(600), 100);
    auto* key = doc.Add(new CBlockFKey(611), 1300);
    in->m_bPinChanged[10] = 1;
    in->Simulate(&view);
    EXPECT_EQ(in->m_bPinChanged[10], 0);
    key->m_nPar[27] = 3; // frequency
    key->m_nSimValue = 40;
    key->Simulate(&view);
    key->Simulate(&view);
    EXPECT_EQ(key->m_nBarValue, 40);
    auto* ai = doc.Add(new CBlockAnalogIn(608), 4000);
    ai->m_nSimValue = 500;
    ai->Simulate(&view);
    EXPECT_EQ(ai->m_nBarValue, 500);
    EXPECT_EQ(ai->m_bPinChanged[10], 0);
    // The key is listed once although it stepped twice: its second step brought no new value.
    EXPECT_EQ(view.m_inputRefreshes, (std::vector<CBlockObj*>{in, key, ai}));
}

TEST_F(Connectors, AnalogOutputsAndFlagsTakeTheirWordOrAMovValue)
{
    auto* ai = doc.Add(new CBlockAnalogIn(608), 4000);
    ai->m_nAnalogValue = -20;
    auto* aq = doc.Add(new CBlockAnalogOut(609), 4230);
    auto* am = doc.Add(new CBlockAnalogFlag(610), 4300);
    auto* ram = doc.Add(new CBlockRAM(613), 24005);
    aq->m_nSource[0] = am->m_nSource[0] = 4000;
    aq->Simulate(&view);
    am->Simulate(&view);
    EXPECT_EQ(aq->m_nAnalogValue, -20);
    // An output clears its changed mark and refreshes the Outputs bar. The flag below keeps the
    // mark and must not appear in m_outputRefreshes.
    EXPECT_EQ(aq->m_bPinChanged[0], 0);
    EXPECT_EQ(am->m_nAnalogValue, -20);
    EXPECT_EQ(am->m_bPinChanged[0], 1) << "flags keep the changed mark";
    EXPECT_EQ(view.m_outputRefreshes, std::vector<CBlockObj*>{aq});

    // Unwired flags take the value of the MOV block that writes them.
    am->m_nSource[0] = 52;
    ram->m_nAnalogValue = 9;
    auto* movToRam = doc.Add(new FakeKind("CBlockMOV", 888), 9000);
    // Kind 1 with index 5 addresses the RAM block numbered 24005; kind 0 with index 12 addresses
    // the flag numbered 4300.
    movToRam->m_values = {{KindValue::MovTargetKind, 1}, {KindValue::MovTargetIndex, 5}};
    // This value is wider than 32 bits: the part above them is dropped and 0x123 arrives.
    movToRam->m_llRun = 0x700000123LL;
    auto* movToAm = doc.Add(new FakeKind("CBlockMOV", 888), 9001);
    movToAm->m_values = {{KindValue::MovTargetKind, 0}, {KindValue::MovTargetIndex, 12}};
    movToAm->m_llRun = -4;
    am->Simulate(&view);
    ram->Simulate(&view);
    EXPECT_EQ(am->m_nAnalogValue, -4);
    EXPECT_EQ(ram->m_nAnalogValue, 0x123);
    movToAm->m_values[KindValue::MovTargetIndex] = 13;
    am->m_nAnalogValue = 77;
    am->Simulate(&view);
    EXPECT_EQ(am->m_nAnalogValue, 77) << "no MOV writes it: it keeps its value";
}

TEST(ValueBoxes, OneOrTwoLinesBelowTheBlock)
{
    CBlockAnalogIn ai(608);
    // The box starts 2 below the block, at 20 + 36 + 2 = 58, and each line is 12 high, so two
    // lines end at 58 + 24 = 82. Texts are padded to six characters.
    ai.m_ptPos = CPoint(10, 20);
    ai.m_size = CSize(25, 36);
    ai.m_nSimValue = 12;
    ai.m_nAnalogValue = 345;
    CRecordingDC dc;
    CFont* fontBefore = dc.GetCurrentFont();
    CBrush* brushBefore = dc.GetCurrentBrush();
    ai.DrawValueBox(&dc, nullptr);
    auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].pts, (std::vector<CPoint>{{10, 58}, {47, 82}}));
    EXPECT_EQ(fills[0].brush.lbColor, RGB(255, 255, 204));
    auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, CString(u"12    "));
    EXPECT_EQ(texts[0].pts[0], CPoint(10, 58));
    EXPECT_EQ(texts[1].text, CString(u"345   "));
    EXPECT_EQ(texts[1].pts[0], CPoint(10, 70));
    EXPECT_EQ(texts[0].font.lfHeight, 12);
    EXPECT_EQ(texts[0].font.lfWidth, 6);
    EXPECT_EQ(texts[0].font.lfPitchAndFamily, FIXED_PITCH);
    // Drawing selects a font and a brush of its own; a GDI object must not be destroyed while
    // selected, so the former ones have to be back.
    EXPECT_EQ(dc.GetCurrentFont(), fontBefore);
    EXPECT_EQ(dc.GetCurrentBrush(), brushBefore);

    // For this kind -1 means no second line, so the box ends at 58 + 12 = 70. The RAM box further
    // down does show a negative value.
    ai.m_nAnalogValue = -1;
    dc.Clear();
    ai.DrawValueBox(&dc, nullptr);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpFillRect)[0].pts[1], CPoint(47, 70));
    EXPECT_EQ(dc.Texts().size(), 1u);

    CBlockRAM ram(613);
    ram.m_ptPos = CPoint(0, 0);
    ram.m_size = CSize(30, 36);
    ram.m_nAnalogValue = -250;
    dc.Clear();
    ram.DrawSimState(nullptr, &dc, FALSE); // the block, then its value box
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpFillRect)[0].pts[1], CPoint(45, 50));
    EXPECT_EQ(dc.Texts().back(), CString(u"-250  "));
}

} // namespace
