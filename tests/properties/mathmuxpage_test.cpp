// The page of the mathematic instruction and the analog multiplexer on a
// real view: rows and labels by kind, the priorities kept a permutation under
// random swaps, the decimals preview, referenced values sent as 0, and both
// ways back giving the same bytes.
#include "blocks/kinds/analog.h"
#include "commpage_fixture.h"
#include "properties/pages/mathmuxpage.h"
#include "resources/property_ids.h"

#include <random>

namespace {

class MathMuxPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        // There are two 815 blocks, and FirstOfType(815) means the one at 100, 100. The tests edit
        // that one.
        return {{815, 100, 100}, {816, 100, 200}, {800, 250, 100}, {815, 250, 200}};
    }
    static const UINT kPriorities[3];
};
// The order matters: entry j is the list whose value the page keeps in m_nPriority[j], and the
// random swaps compare the two by this index.
const UINT MathMuxPageTest::kPriorities[3] = {IDC_MUX_PRIORITY1, IDC_MUX_PRIORITY2, IDC_MUX_PRIORITY3};

TEST_F(MathMuxPageTest, EachKindShowsItsRows)
{
    // S1 is the high bit of the row index: V3 has S1=1 and S2=0, which gives 2 * 1 + 0 = 2, the
    // third row.
    const char16_t* const muxLabels[4] = {u"V1(S1=0;S2=0)", u"V2(S1=0;S2=1)", u"V3(S1=1;S2=0)", u"V4(S1=1;S2=1)"};
    const UINT rows[4] = {IDC_MUX_ROW_LABEL1, IDC_MUX_ROW_LABEL2, IDC_MUX_ROW_LABEL3, IDC_MUX_ROW_LABEL4};
    for (int type : {815, 816}) {
        OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            for (int i = 0; i < 4; ++i) {
                CString v;
                v.Format(u"V%d", i + 1);
                EXPECT_EQ(Text(page, rows[i]), type == 815 ? v : CString(muxLabels[i]));
            }
            // Compared with the kind rather than just expected to be shown, so the same loop also
            // proves these controls hidden on 816.
            for (UINT id : {IDC_MUX_OPERATOR1, IDC_MUX_PRIORITY3, IDC_MUX_DISABLED_ZERO, IDC_MUX_DISABLED_LAST,
                            IDC_MUX_DISABLED_LABEL})
                EXPECT_EQ(Shown(page, id), type == 815) << type << " " << id;
            EXPECT_TRUE(Enabled(page, IDC_MUX_REFERENCE1));
            EXPECT_TRUE(ClippedTexts(&sheet).empty());
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // The multiplexer keeps the operators, priorities and output choice it does not show.
    CBlockObj* mux = FirstOfType(816);
    mux->Par1Minor() = 3;
    mux->Par1Base() = 2;
    mux->ParSwitch() = 1;
    // The edit touches V3 alone, so a change in the three values set above could come just from
    // the page writing fields it hides.
    ExpectBothWaysAgree(816, [](CWnd* page) { SetText(page, IDC_MUX_V3, u"-300"); });
    mux = FirstOfType(816); // undo reloads the program
    EXPECT_EQ(mux->Par3Major(), -300);
    EXPECT_EQ(mux->Par1Minor(), 3);
    EXPECT_EQ(mux->Par1Base(), 2);
    EXPECT_EQ(mux->ParSwitch(), 1);
}

TEST_F(MathMuxPageTest, PrioritiesStayAPermutation)
{
    OpenModal(FirstOfType(815), [&](CPropertySheet& sheet) {
        auto* page = dynamic_cast<CAMathMux*>(Page(sheet));
        ASSERT_NE(page, nullptr);
        // H in list 3 while list 1 shows H: list 1 takes list 3's old priority.
        Choose(page, IDC_MUX_PRIORITY1, 2);
        // The entries are L, M and H at 0, 1 and 2. With H in list 1 and M in list 2, list 3 is
        // left with L, whatever the start was.
        Choose(page, IDC_MUX_PRIORITY2, 1);
        Choose(page, IDC_MUX_PRIORITY3, 0);
        // Before this the lists show H, M, L. List 3 takes H, and list 1, which held it, gets the
        // L that list 3 gives up.
        Choose(page, IDC_MUX_PRIORITY3, 2);
        EXPECT_EQ(Selected(page, IDC_MUX_PRIORITY1), CString(u"L"));
        EXPECT_EQ(Selected(page, IDC_MUX_PRIORITY3), CString(u"H"));
        EXPECT_EQ(page->m_nPriority[0], 0);
        // An invalid value above the lists stops the exchange before it reaches them,
        // yet the swapped list's member still follows it.
        SetText(page, IDC_MUX_V1, u"40000");
        m_boxes.Clear();
        // From L, M, H list 2 takes L, so list 1 must get M. The box is the complaint about 40000,
        // and both members are right although the exchange stopped early.
        Choose(page, IDC_MUX_PRIORITY2, 0);
        EXPECT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(Selected(page, IDC_MUX_PRIORITY1), CString(u"M"));
        EXPECT_EQ(page->m_nPriority[0], 1);
        EXPECT_EQ(page->m_nPriority[1], 0);
        // V1 must be valid again, or each random step would stop at the same complaint.
        SetText(page, IDC_MUX_V1, u"0");
        // A constant seed makes a failing step come back at the same number in the next run.
        std::mt19937 random(24);
        for (int step = 0; step < 300; ++step) {
            const int k = static_cast<int>(random() % 3);
            Choose(page, kPriorities[k], static_cast<int>(random() % 3));
            int seen = 0;
            for (int j = 0; j < 3; ++j) {
                const int shown = List(page, kPriorities[j])->GetCurSel();
                EXPECT_EQ(page->m_nPriority[j], shown) << "step " << step;
                // Each shown entry sets its own bit, so three different ones give 1 + 2 + 4 = 7. A
                // duplicate such as 0, 0, 2 gives 5.
                seen |= 1 << shown;
            }
            ASSERT_EQ(seen, 7) << "step " << step;
        }
        sheet.PressButton(PSBTN_OK);
    });
    CBlockObj* math = FirstOfType(815);
    // The block keeps the three priorities in fields of different names, and the same mask shows
    // that OK stored a permutation too.
    EXPECT_EQ((1 << math->Par1Base()) | (1 << math->Par2Base()) | (1 << math->Par4Minor()), 7);
}

TEST_F(MathMuxPageTest, DecimalsPreviewAndLimit)
{
    struct Case {
        const char16_t* typed;
        const char16_t* shown;
        const char16_t* example;
    };
    // Too large a number is cut to 3 as it is typed. An empty edit stays empty and previews like
    // 0, so the user can clear it before typing.
    const Case cases[] = {{u"0", u"0", u"+12345"},  {u"1", u"1", u"+1234.5"}, {u"2", u"2", u"+123.45"},
                          {u"3", u"3", u"+12.345"}, {u"7", u"3", u"+12.345"}, {u"", u"", u"+12345"}};
    OpenModal(FirstOfType(815), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (const Case& c : cases) {
            SetText(page, IDC_MUX_DECIMALS, c.typed);
            EXPECT_EQ(Text(page, IDC_MUX_DECIMALS), CString(c.shown));
            EXPECT_EQ(Text(page, IDC_MUX_DECIMALS_EXAMPLE), CString(c.example));
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(CAMathMux::DecimalsExample(4), CString());
}

TEST_F(MathMuxPageTest, ReferencedValuesAreSentAsZero)
{
    ExpectBothWaysAgree(815, [](CWnd* page) {
        SetText(page, IDC_MUX_V1, u"11");
        SetText(page, IDC_MUX_V2, u"22");
        SetText(page, IDC_MUX_V4, u"44");
        // V2 already holds 22 when its reference is switched on. The block must still get 0, as
        // the typed number no longer counts.
        Notify(page, IDC_MUX_REFERENCE2, BN_CLICKED);
        Choose(page, IDC_MUX_OPERATOR2, 2);
        Click(page, IDC_MUX_DISABLED_ZERO);
    });
    CBlockObj* math = FirstOfType(815);
    EXPECT_EQ(math->Par1Major(), 11);
    EXPECT_EQ(math->Par2Major(), 0);
    EXPECT_EQ(math->Par4Major(), 44);
    EXPECT_NE(math->m_pRefBlock[1], nullptr);
    EXPECT_EQ(math->Par2Minor(), 2);
    EXPECT_EQ(math->ParSwitch(), 0);
    // Switched off again: no referenced block.
    OpenModal(math, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_TRUE(Shown(page, IDC_MUX_REF_BLOCK2));
        EXPECT_FALSE(Shown(page, IDC_MUX_V2));
        Notify(page, IDC_MUX_REFERENCE2, BN_CLICKED);
        // The edit is hidden while the reference is on, so the 5 is typed after switching it off.
        SetText(page, IDC_MUX_V2, u"5");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(math->m_pRefBlock[1], nullptr);
    EXPECT_EQ(math->Par2Major(), 5);
    // A value out of range is refused at the exchange.
    OpenModal(math, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        SetText(page, IDC_MUX_V3, u"40000");
        // Forgets boxes raised while typing, so the count below belongs to OK alone.
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between -32768 and 32767."));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

} // namespace
