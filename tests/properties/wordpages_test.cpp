// The pages of the masks, max/min and the one-parameter word kinds, const,
// MOV and the AB-phase output on a real view: what each kind shows, the
// corrections while typing and at the exchange, the values sent while a
// parameter is referenced, and both ways back giving the same bytes.
#include "blocks/kinds/latekinds.h"
#include "commpage_fixture.h"
#include "properties/pages/latepages.h"
#include "properties/pages/wordpages.h"
#include "resources/property_ids.h"

#include <QLineEdit>
#include <QTest>

namespace {

class WordPagesTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{838, 100, 100}, {840, 100, 200}, {821, 100, 300}, {836, 250, 100}, {846, 250, 200}, {854, 250, 300},
                {862, 400, 100}, {863, 400, 200}, {890, 400, 300}, {888, 550, 100}, {887, 550, 200}, {800, 550, 300}};
    }
};

TEST_F(WordPagesTest, MaskShowsTheLowSixteenBitsAndStoresWhatItReads)
{
    CBlockObj* mask = FirstOfType(838);
    mask->Par1Major() = 0x12345;
    OpenModal(mask, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CMask*>(page), nullptr);
        EXPECT_EQ(Text(page, IDC_WORD_VALUE), CString(u"2345"));
        EXPECT_TRUE(Shown(page, IDC_WORD_SETTING));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(mask->Par1Major(), 0x2345);

    // Typed keys: lower case turns upper, other characters do nothing, four at
    // most.
    OpenModal(mask, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        auto* edit = static_cast<QLineEdit*>(Item(page, IDC_WORD_VALUE)->GetWidget());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("a-g1"));
        EXPECT_EQ(Text(page, IDC_WORD_VALUE), CString(u"A1"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(mask->Par1Major(), 0xA1);

    // NOT MASK has no mask; it keeps the value box in simulation.
    OpenModal(FirstOfType(840), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (UINT id : {IDC_WORD_GROUP, IDC_WORD_VALUE, IDC_WORD_SETTING, IDC_WORD_HEX_LABEL, IDC_WORD_REFERENCE})
            EXPECT_FALSE(Shown(page, id)) << id;
        EXPECT_TRUE(Shown(page, IDC_WORD_PROTECTION));
        sheet.PressButton(PSBTN_CANCEL);
    });
    CAllPropertySheet* sheet = OpenModeless(FirstOfType(840));
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->m_pMainPage->m_pValueBox, nullptr);
    sheet->PressButton(PSBTN_CANCEL);
    Simulate(FALSE);
}

TEST_F(WordPagesTest, MaskBitsFollowTheText)
{
    struct Case {
        const char16_t* text;
        WORD bits;
        const char16_t* back;
    };
    const Case cases[] = {{u"00FF", 0x00FF, u"00FF"},
                          {u"ff", 0x00FF, u"00FF"},
                          {u"8001", 0x8001, u"8001"},
                          {u"", 0, u"0000"},
                          {u"A5A5", 0xA5A5, u"A5A5"}};
    for (const Case& c : cases) {
        CMaskBitsDlg dlg;
        dlg.m_strMask = c.text;
        ASSERT_TRUE(dlg.Create(IDD_MASK_BITS));
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(dlg.IsDlgButtonChecked(static_cast<int>(IDC_MASK_BIT_FIRST) + k), (c.bits >> k) & 1)
                << CString(c.text).ToUtf8() << " bit " << k;
        // "Bit 3" toggled, then OK.
        dlg.CheckDlgButton(static_cast<int>(IDC_MASK_BIT_FIRST) + 3, !((c.bits >> 3) & 1));
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        CString expected;
        expected.Format(u"%04X", static_cast<unsigned>(c.bits ^ 0x0008));
        EXPECT_EQ(dlg.m_strMask, expected);
        dlg.DestroyWindow();
    }
}

// The value sent while referenced, by kind; the reference list replaces the
// edit.
TEST_F(WordPagesTest, ReferencedValuesAreTheKindsSubstitutes)
{
    struct Case {
        int type;
        int sent;
    };
    const Case cases[] = {{838, 0}, {821, 0}, {836, 1}, {846, 1}, {854, 0}, {862, 10}, {863, 10}};
    for (const Case& c : cases) {
        CBlockObj* block = FirstOfType(c.type);
        OpenModal(block, [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            ASSERT_TRUE(Enabled(page, IDC_WORD_REFERENCE)) << c.type;
            SetText(page, IDC_WORD_VALUE, c.type == 838 ? u"00F0" : u"3");
            Notify(page, IDC_WORD_REFERENCE, BN_CLICKED);
            EXPECT_FALSE(Shown(page, IDC_WORD_VALUE)) << c.type;
            EXPECT_TRUE(Shown(page, IDC_WORD_REF_BLOCK)) << c.type;
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(block->Par1Major(), c.sent) << c.type;
        EXPECT_NE(block->m_pRefBlock[0], nullptr) << c.type;
        EXPECT_EQ(block->RefInUse(0), 1) << c.type;
        // Switched off again: the typed value, no referenced block.
        OpenModal(block, [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            Notify(page, IDC_WORD_REFERENCE, BN_CLICKED);
            SetText(page, IDC_WORD_VALUE, c.type == 838 ? u"00F0" : u"3");
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(block->Par1Major(), c.type == 838 ? 0xF0 : 3) << c.type;
        EXPECT_EQ(block->m_pRefBlock[0], nullptr) << c.type;
    }
}

TEST_F(WordPagesTest, MaxMinValuesAreKeptInTheirRange)
{
    struct Case {
        int type;
        const char16_t* group;
        const char16_t* typed;
        const char16_t* shown;
        const char16_t* prompt; // at the exchange, or nullptr
    };
    const Case cases[] = {
        {836, u"Number of bit(s) of Shift", u"20", u"15", nullptr},
        {836, u"Number of bit(s) of Shift", u"0", u"1", nullptr},
        {821, u"Mode", u"7", u"3", nullptr},
        {846, u"Base", u"0", u"1", nullptr},
        {854, u"Bit Position:", u"16", u"15", nullptr},
        {862, u"Base", u"0", u"0", u"Base number cannot be zero!"},
        {862, u"Base", u"-40000", u"-32767", nullptr},
        {863, u"Base", u"0", u"0", nullptr},
        {863, u"Base", u"-5", u"-5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << CString(c.typed).ToUtf8());
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            EXPECT_EQ(Text(page, IDC_WORD_GROUP), CString(c.group));
            EXPECT_EQ(Shown(page, IDC_WORD_RESET), c.type == 821);
            EXPECT_EQ(Shown(page, IDC_WORD_RETENTIVITY), c.type == 821);
            EXPECT_TRUE(ClippedTexts(&sheet).empty());
            SetText(page, IDC_WORD_VALUE, c.typed);
            EXPECT_EQ(Text(page, IDC_WORD_VALUE), CString(c.shown));
            m_boxes.Clear();
            sheet.PressButton(PSBTN_OK);
            if (c.prompt) {
                ASSERT_EQ(m_boxes.Boxes().size(), 1u);
                EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
                sheet.PressButton(PSBTN_CANCEL);
            } else {
                EXPECT_TRUE(m_boxes.Boxes().empty());
            }
        });
    }
}

TEST_F(WordPagesTest, RandKeepsTheFlagsItDoesNotShow)
{
    CBlockObj* rand = FirstOfType(846);
    rand->m_bRetentive = 1;
    rand->ParOption() = 1;
    ExpectBothWaysAgree(846, [](CWnd* page) { SetText(page, IDC_WORD_VALUE, u"99"); });
    rand = FirstOfType(846); // undo reloads the program
    EXPECT_EQ(rand->Par1Major(), 99);
    EXPECT_EQ(rand->m_bRetentive, 1);
    EXPECT_EQ(rand->ParOption(), 1);
}

TEST_F(WordPagesTest, ConstAndMovLimitTheirNumbers)
{
    OpenModal(FirstOfType(890), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CConst*>(page), nullptr);
        EXPECT_TRUE(Enabled(page, IDC_PAGE_BLOCK_NAME));
        SetText(page, IDC_CONST_VALUE, u"40000");
        Notify(page, IDC_CONST_VALUE, EN_KILLFOCUS);
        EXPECT_EQ(Text(page, IDC_CONST_VALUE), CString(u"32767"));
        SetText(page, IDC_CONST_VALUE, u"-40000");
        Notify(page, IDC_CONST_VALUE, EN_KILLFOCUS);
        EXPECT_EQ(Text(page, IDC_CONST_VALUE), CString(u"-32768"));
        // Enter without leaving the edit: refused at the exchange.
        SetText(page, IDC_CONST_VALUE, u"40000");
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between -32768 and 32767."));
        SetText(page, IDC_CONST_VALUE, u"-123");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(dynamic_cast<CBlockConst*>(FirstOfType(890))->m_nConstant, -123);

    OpenModal(FirstOfType(888), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        Choose(page, IDC_MOV_AREA, 0);
        SetText(page, IDC_MOV_DATA, u"600");
        Notify(page, IDC_MOV_DATA, EN_KILLFOCUS);
        EXPECT_EQ(Text(page, IDC_MOV_DATA), CString(u"511"));
        EXPECT_EQ(Hint(page, IDC_MOV_DATA), CString(u"Number between 0 and 511"));
        SetText(page, IDC_MOV_DATA, u"300");
        Choose(page, IDC_MOV_AREA, 1);
        EXPECT_EQ(Text(page, IDC_MOV_DATA), CString(u"255"));
        EXPECT_EQ(Hint(page, IDC_MOV_DATA), CString(u"Number between 0 and 255"));
        SetText(page, IDC_MOV_DATA, u"600");
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between 0 and 255."));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(WordPagesTest, AbPhaseFrequencyFollowsThePulseWidth)
{
    OpenModal(FirstOfType(887), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Text(page, IDC_ABPO_FREQUENCY), CString(u"(1.0000 Hz) [0.01ms/pulse]"));
        EXPECT_EQ(Selected(page, IDC_ABPO_MODE), CString(u"A/B Phase"));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        struct Case {
            const char16_t* typed;
            const char16_t* shown;
            const char16_t* label;
        };
        const Case cases[] = {{u"0", u"0", u"(0 Hz) [0.01ms/pulse]"},
                              {u"1", u"1", u"(50000.0000 Hz) [0.01ms/pulse]"},
                              {u"3", u"3", u"(16666.6667 Hz) [0.01ms/pulse]"},
                              {u"123456789", u"99999999", u"(0.0005 Hz) [0.01ms/pulse]"}};
        for (const Case& c : cases) {
            SetText(page, IDC_ABPO_WIDTH, c.typed);
            EXPECT_EQ(Text(page, IDC_ABPO_WIDTH), CString(c.shown));
            EXPECT_EQ(Text(page, IDC_ABPO_FREQUENCY), CString(c.label));
        }
        // The cycle is refused only at the exchange.
        SetText(page, IDC_ABPO_CYCLE, u"123456789");
        EXPECT_EQ(Text(page, IDC_ABPO_CYCLE), CString(u"123456789"));
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please enter an integer between 0 and 99999999."));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(WordPagesTest, ModalAndModelessAgree)
{
    ExpectBothWaysAgree(838, [](CWnd* page) {
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Mask");
        SetText(page, IDC_WORD_VALUE, u"BEEF");
        Click(page, IDC_WORD_PROTECTION);
    });
    EXPECT_EQ(FirstOfType(838)->Par1Major(), 0xBEEF);
    ExpectBothWaysAgree(838, [](CWnd* page) { Notify(page, IDC_WORD_REFERENCE, BN_CLICKED); });
    ExpectBothWaysAgree(821, [](CWnd* page) {
        SetText(page, IDC_WORD_VALUE, u"2");
        Click(page, IDC_WORD_RESET);
        Click(page, IDC_WORD_RETENTIVITY);
    });
    ExpectBothWaysAgree(862, [](CWnd* page) { Notify(page, IDC_WORD_REFERENCE, BN_CLICKED); });
    ExpectBothWaysAgree(890, [](CWnd* page) { SetText(page, IDC_CONST_VALUE, u"-7"); });
    ExpectBothWaysAgree(888, [](CWnd* page) {
        Choose(page, IDC_MOV_AREA, 1);
        SetText(page, IDC_MOV_DATA, u"17");
    });
    ExpectBothWaysAgree(887, [](CWnd* page) {
        Choose(page, IDC_ABPO_PINS, 1);
        Choose(page, IDC_ABPO_MODE, 2);
        SetText(page, IDC_ABPO_WIDTH, u"1000");
        SetText(page, IDC_ABPO_CYCLE, u"25");
        Click(page, IDC_PAGE_RETENTIVITY);
    });
    auto* ab = dynamic_cast<CBlockABPO*>(FirstOfType(887));
    EXPECT_EQ(ab->m_nMode, 2);
    EXPECT_EQ(ab->m_nPulseWidth, 1000u);
    EXPECT_EQ(ab->m_nCycle, 25u);
}

} // namespace
