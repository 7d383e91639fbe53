// The relay page and the Boolean function's truth table on a real view:
// what each kind shows, the free shift register indexes, values stored
// outside their lists, and OK and Apply giving the same block.
#include "kindpage_harness.h"

#include "properties/pages/booleanpage.h"
#include "properties/pages/relaypage.h"
#include "resources/property_ids.h"

#include <gtest/gtest.h>

namespace {

class RelayPageTest : public KindPageHarness {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{808, 100, 100}, {809, 100, 200}, {812, 100, 300}, {812, 250, 100}, {812, 250, 200},
                {860, 250, 300}, {867, 400, 100}, {830, 400, 200}, {831, 400, 300}};
    }
    std::vector<CBlockObj*> ShiftRegisters()
    {
        std::vector<CBlockObj*> out;
        for (CObject* o : m_pDoc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nType == 812)
                out.push_back(static_cast<CBlockObj*>(o));
        return out;
    }
};

// Which controls each kind shows.
TEST_F(RelayPageTest, EachKindShowsItsControls)
{
    struct Case {
        int type;
        BOOL radios, retentivity, bitList, indexList;
    };
    const Case cases[] = {
        {808, FALSE, TRUE, FALSE, FALSE}, {809, TRUE, TRUE, FALSE, FALSE},  {812, FALSE, TRUE, TRUE, TRUE},
        {831, FALSE, TRUE, FALSE, FALSE}, {860, FALSE, FALSE, FALSE, FALSE}, {867, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            ASSERT_NE(dynamic_cast<CMiscRelay*>(page), nullptr) << c.type;
            EXPECT_EQ(page->m_nKind, c.type);
            EXPECT_TRUE(Shown(page, IDC_PAGE_BLOCK_NAME)) << c.type;
            EXPECT_EQ(Shown(page, IDC_RELAY_PRIORITY_R), c.radios) << c.type;
            EXPECT_EQ(Shown(page, IDC_RELAY_PRIORITY_S), c.radios) << c.type;
            EXPECT_EQ(Shown(page, IDC_PAGE_RETENTIVITY), c.retentivity) << c.type;
            EXPECT_EQ(Shown(page, IDC_RELAY_SHIFT_BIT), c.bitList) << c.type;
            EXPECT_EQ(Shown(page, IDC_RELAY_SHIFT_BIT_LABEL), c.bitList) << c.type;
            EXPECT_EQ(Shown(page, IDC_RELAY_REGISTER), c.indexList) << c.type;
            EXPECT_EQ(Shown(page, IDC_RELAY_REGISTER_LABEL), c.indexList) << c.type;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }

    // An earlier series has no register index; the bit list offers 0 to 15.
    m_pDoc->m_Machine.MachineType = 0x2188;
    OpenModal(FirstOfType(812), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_TRUE(Shown(page, IDC_RELAY_SHIFT_BIT));
        EXPECT_FALSE(Shown(page, IDC_RELAY_REGISTER));
        ASSERT_EQ(List(page, IDC_RELAY_SHIFT_BIT)->GetCount(), 16);
        EXPECT_EQ(Entry(page, IDC_RELAY_SHIFT_BIT, 15), CString(u"15"));
        sheet.PressButton(PSBTN_CANCEL);
    });

    // In simulation odd and even get no value box, GCD gets one.
    for (auto [type, box] : {std::pair{860, FALSE}, std::pair{867, TRUE}, std::pair{809, FALSE}}) {
        CAllPropertySheet* sheet = OpenModeless(FirstOfType(type));
        ASSERT_NE(sheet, nullptr);
        CParamPage* page = sheet->m_pMainPage;
        EXPECT_EQ(page->m_pValueBox != nullptr, box) << type;
        if (box) {
            // The live value's text lies inside the page.
            CRect client;
            page->GetClientRect(&client);
            EXPECT_TRUE(client.PtInRect(page->m_rcValueText.BottomRight() - CSize(1, 1))) << type;
        }
        sheet->PressButton(PSBTN_CANCEL);
        Simulate(FALSE);
    }
}

TEST_F(RelayPageTest, PulseRelayPriorityBothWays)
{
    CBlockObj* relay = FirstOfType(809);
    relay->ParSwitch() = 1;
    OpenModal(relay, [&](CPropertySheet& sheet) {
        EXPECT_EQ(Check(Page(sheet), IDC_RELAY_PRIORITY_S)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(Check(Page(sheet), IDC_RELAY_PRIORITY_R)->GetCheck(), BST_UNCHECKED);
        Click(Page(sheet), IDC_RELAY_PRIORITY_R);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(FirstOfType(809)->ParSwitch(), 0);

    const int number = relay->m_nNumber;
    auto [modal, applied] = BothWays(number, [](CParamPage* page) {
        Click(page, IDC_RELAY_PRIORITY_S);
        Click(page, IDC_PAGE_RETENTIVITY);
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Toggle");
    });
    EXPECT_EQ(applied, modal);
    EXPECT_EQ(Block(number)->ParSwitch(), 1);
    EXPECT_EQ(Block(number)->m_strName, CString(u"Toggle"));
}

// Only the indexes no other shift register holds are offered; the stored
// value is the index the entry shows, not its position.
TEST_F(RelayPageTest, ShiftRegisterOffersTheFreeIndexes)
{
    std::vector<CBlockObj*> regs = ShiftRegisters();
    ASSERT_EQ(regs.size(), 3u);
    regs[0]->ParWord() = 0;
    regs[1]->ParWord() = 1;
    regs[2]->ParWord() = 2;
    m_pView->SaveUndoSnapshot();
    const int number = regs[1]->m_nNumber;
    OpenModal(regs[1], [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_EQ(List(page, IDC_RELAY_REGISTER)->GetCount(), 2);
        EXPECT_EQ(Entry(page, IDC_RELAY_REGISTER, 0), CString(u"1"));
        EXPECT_EQ(Entry(page, IDC_RELAY_REGISTER, 1), CString(u"3"));
        EXPECT_EQ(List(page, IDC_RELAY_REGISTER)->GetCurSel(), 0);
        Choose(page, IDC_RELAY_REGISTER, 1);
        Choose(page, IDC_RELAY_SHIFT_BIT, 9);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Block(number)->ParWord(), 3);
    EXPECT_EQ(Block(number)->ParBit(), 9);
    m_pView->UndoEdit();

    auto [modal, applied] = BothWays(number, [](CParamPage* page) {
        Choose(page, IDC_RELAY_REGISTER, 1);
        Choose(page, IDC_RELAY_SHIFT_BIT, 4);
    });
    EXPECT_EQ(applied, modal);
    EXPECT_EQ(Block(number)->ParWord(), 3);
    EXPECT_EQ(Block(number)->ParBit(), 4);
}

// Values of a damaged file that no list entry shows stay unless the user
// picks another; they are never read back as -1.
TEST_F(RelayPageTest, StoredValuesOutsideTheListsStay)
{
    std::vector<CBlockObj*> regs = ShiftRegisters();
    regs[0]->ParWord() = 9;
    regs[0]->ParBit() = 20;
    FirstOfType(809)->ParSwitch() = 5;
    for (int number : {regs[0]->m_nNumber, FirstOfType(809)->m_nNumber})
        ExpectRoundTrip(number);
    EXPECT_EQ(ShiftRegisters()[0]->ParWord(), 9);
    EXPECT_EQ(ShiftRegisters()[0]->ParBit(), 20);
    EXPECT_EQ(FirstOfType(809)->ParSwitch(), 5);
    // The defaults and a kind with no lists shown come back as they were too.
    for (int type : {808, 860, 867, 830, 831})
        ExpectRoundTrip(FirstOfType(type)->m_nNumber);
}

TEST_F(RelayPageTest, BooleanTruthTableRows)
{
    CBlockObj* block = FirstOfType(830);
    block->ParWord() = 0x8001;
    OpenModal(block, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CBoolean*>(page), nullptr);
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(List(page, IDC_BOOLEAN_FIRST_ROW + n)->GetCurSel(), n == 0 || n == 15 ? 1 : 0) << n;
        // The list that sent the change counts, whatever has the focus.
        page->GetDlgItem(IDC_PAGE_BLOCK_NAME)->SetFocus();
        Choose(page, IDC_BOOLEAN_FIRST_ROW + 3, 1);
        Choose(page, IDC_BOOLEAN_FIRST_ROW + 15, 0);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(FirstOfType(830)->ParWord(), 0x0009);

    // Row 8 is Input1 alone: the block's output for inputs 1 0 0 0.
    const int number = block->m_nNumber;
    auto [modal, applied] = BothWays(number, [](CParamPage* page) {
        Choose(page, IDC_BOOLEAN_FIRST_ROW + 8, 1);
        Click(page, IDC_PAGE_PROTECTION);
    });
    EXPECT_EQ(applied, modal);
    CBlockObj* after = Block(number);
    EXPECT_EQ(after->ParWord(), 0x0109);
    EXPECT_EQ(after->m_bProtect, 1);
    after->m_nPinValue[0] = 1;
    after->m_nPinValue[1] = after->m_nPinValue[2] = after->m_nPinValue[3] = 0;
    after->m_nSource[0] = after->m_nSource[1] = after->m_nSource[2] = after->m_nSource[3] = SRC_UNWIRED;
    after->Simulate(nullptr);
    EXPECT_EQ(after->Q(), 1);
}

// Every kind's page, and the shift register's on both series, in both languages.
TEST_F(RelayPageTest, TextsFitInEnglishAndChinese)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (WORD machine : {0x5388, 0x2188}) {
            m_pDoc->m_Machine.MachineType = machine;
            for (int type : {808, 809, 812, 831, 860, 867, 830}) {
                if (machine != 0x5388 && type != 812)
                    continue;
                OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                    ExpectTextsFit(sheet, "relay_" + std::to_string(type) + "_" + std::to_string(machine >> 8) +
                                              (language ? "_zh" : "_en"));
                    sheet.PressButton(PSBTN_CANCEL);
                });
            }
        }
    }
}

} // namespace
