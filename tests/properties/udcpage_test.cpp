// The UDC communication page: the characters as hexadecimal texts and bytes,
// the checks and area lists by the control that notifies, the address and
// count rules, the series rule and both ways back.
#include "commpage_fixture.h"
#include "properties/pages/udcpage.h"
#include "resources/property_ids.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Tests the page of block kind 855, which edits start and end characters, areas, addresses, counts
// and a cycle. Values go from the block to the controls when the sheet opens and return on OK, so
// the tests compare the control texts inside the sheet and the block's slots after it. Two kinds
// of rule are covered: characters and addresses are corrected while they are entered, whereas
// counts, the cycle and an empty address are refused with a prompt on OK. The slots are shared by
// block kinds, so accessor names such as ParYearly say nothing about their use here.
class UdcPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override { return {{855, 100, 100}, {300, 300, 100}}; }
    CBlockObj* Udc() { return FirstOfType(855); }
    // Sends real key presses to the Qt edit, so each character passes the edit's own filter.
    // Selecting the text first makes the first accepted key replace what was there.
    static void Type(CWnd* page, UINT id, const char* keys)
    {
        auto* edit = qobject_cast<QLineEdit*>(Item(page, id)->GetWidget());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }
};

TEST_F(UdcPageTest, CharactersShowAsHexAndComeBackAsBytes)
{
    CBlockObj* b = Udc();
    b->ParYearly() = 1;      // transmit start character on
    b->Par1Major() = 0x1B;   // transmit start character
    // The page shows the low byte, 0xFF, and OK writes that back, so the stored 0x1FF becomes 0xFF
    // although its check box is never touched.
    b->Par2Minor() = 0x1FF;  // a file's receive end character beyond a byte
    OpenModal(b, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CUDC*>(page), nullptr);
        EXPECT_EQ(Text(page, IDC_UDC_TX_START), CString(u"1B"));
        EXPECT_TRUE(Enabled(page, IDC_UDC_TX_START));
        EXPECT_FALSE(Enabled(page, IDC_UDC_TX_END));
        EXPECT_EQ(Text(page, IDC_UDC_RX_END), CString(u"FF"));
        // Keys 1 and b into the transmit end character: "1B", 27.
        Click(page, IDC_UDC_TX_END_CHECK);
        EXPECT_TRUE(Enabled(page, IDC_UDC_TX_END));
        Type(page, IDC_UDC_TX_END, "1b");
        EXPECT_EQ(Text(page, IDC_UDC_TX_END), CString(u"1B"));
        // Only hexadecimal digits, two at most.
        Click(page, IDC_UDC_RX_START_CHECK);
        // The z and the minus are refused, A and 9 are taken, and c would be a third digit, which
        // leaves "A9".
        Type(page, IDC_UDC_RX_START, "zA-9c");
        EXPECT_EQ(Text(page, IDC_UDC_RX_START), CString(u"A9"));
        // Unchecked, the edit goes grey and keeps its text.
        Click(page, IDC_UDC_TX_START_CHECK);
        EXPECT_FALSE(Enabled(page, IDC_UDC_TX_START));
        sheet.PressButton(PSBTN_OK);
    });
    // Only the flag is cleared; the character beside it keeps 0x1B, so checking the box again can
    // bring it back.
    EXPECT_EQ(b->ParYearly(), 0);
    EXPECT_EQ(b->Par1Major(), 0x1B);
    EXPECT_EQ(b->ParMonthly(), 1);
    EXPECT_EQ(b->Par2Major(), 27);
    EXPECT_EQ(b->ParOption(), 1);
    EXPECT_EQ(b->Par1Minor(), 0xA9);
    EXPECT_EQ(b->Par2Minor(), 0xFF);
}

TEST_F(UdcPageTest, AddressesFollowTheirAreaAndCountsTheirRange)
{
    OpenModal(Udc(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(List(page, IDC_UDC_TX_AREA)->GetCount(), 4);
        EXPECT_EQ(List(page, IDC_UDC_RX_AREA)->GetCount(), 2);
        Choose(page, IDC_UDC_TX_AREA, 1);
        // Area 1 ends at address 31, so 40 is cut at once, before OK.
        SetText(page, IDC_UDC_TX_ADDRESS, u"40");
        EXPECT_EQ(Text(page, IDC_UDC_TX_ADDRESS), CString(u"31"));
        Choose(page, IDC_UDC_TX_AREA, 0);
        // Back at area 0, an address beyond the limit of area 1 is entered, so that the list
        // change below has something to cut.
        SetText(page, IDC_UDC_TX_ADDRESS, u"100");
        // The list that notifies is corrected, whichever control has the focus.
        Item(page, IDC_UDC_RX_ADDRESS)->SetFocus();
        Choose(page, IDC_UDC_TX_AREA, 1);
        EXPECT_EQ(Text(page, IDC_UDC_TX_ADDRESS), CString(u"31"));
        SetText(page, IDC_UDC_RX_ADDRESS, u"600");
        EXPECT_EQ(Text(page, IDC_UDC_RX_ADDRESS), CString(u"511"));
        // The receive address was cut to 511 in area 0; moving to area 1 lowers the limit and cuts
        // it again, to 255.
        Choose(page, IDC_UDC_RX_AREA, 1);
        EXPECT_EQ(Text(page, IDC_UDC_RX_ADDRESS), CString(u"255"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Udc()->Par3Major(), 1);
    EXPECT_EQ(Udc()->ParOffYear(), 31);
    EXPECT_EQ(Udc()->Par3Minor(), 1);
    EXPECT_EQ(Udc()->ParOnYear(), 255);

    struct Case {
        UINT id;
        const char16_t* text;
        const char16_t* prompt;
    };
    // The numbers lie just outside their ranges, 0 and 128 around 1 to 127 and 10000 above 9999,
    // so a bound that is off by one would be found.
    const Case cases[] = {
        {IDC_UDC_TX_COUNT, u"0", u"Please enter an integer between 1 and 127."},
        {IDC_UDC_RX_COUNT, u"128", u"Please enter an integer between 1 and 127."},
        {IDC_UDC_CYCLE, u"10000", u"Please enter an integer between 0 and 9999."},
        {IDC_UDC_TX_ADDRESS, u"", u"Please enter a positive integer."},
    };
    // A new sheet for each case, because Cancel throws the refused text away and the next case
    // then starts from valid values.
    for (const Case& c : cases) {
        m_boxes.Clear();
        OpenModal(Udc(), [&](CPropertySheet& sheet) {
            SetText(Page(sheet), c.id, c.text);
            sheet.PressButton(PSBTN_OK);
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << c.id;
            EXPECT_EQ(m_boxes.Boxes()[0].text, CString(c.prompt));
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // The refused transmit count of 0 never reached the block.
    EXPECT_EQ(Udc()->Par4Major(), 1);

    // Below series 0x53 neither list offers "RAM"; a stored RAM stays until another area is picked.
    m_pDoc->m_Machine.MachineType = 0x5188;
    // The block still holds receive area 1 from the first sheet, which the shortened list of one
    // entry cannot show, so nothing is selected.
    OpenModal(Udc(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(List(page, IDC_UDC_TX_AREA)->GetCount(), 3);
        EXPECT_EQ(List(page, IDC_UDC_RX_AREA)->GetCount(), 1);
        EXPECT_EQ(Selected(page, IDC_UDC_RX_AREA), CString(u"<none>"));
        sheet.PressButton(PSBTN_OK);
    });
    // OK must keep the stored 1 and not write the empty selection over it.
    EXPECT_EQ(Udc()->Par3Minor(), 1);
}

TEST_F(UdcPageTest, ModalAndModelessAgree)
{
    // The edit reads nothing from the test, just the page it is given, so it can be repeated for
    // both ways of opening.
    ExpectBothWaysAgree(855, [](CWnd* page) {
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Scale");
        Choose(page, IDC_UDC_PORT, 2);
        SetText(page, IDC_UDC_CYCLE, u"40");
        Click(page, IDC_UDC_TX_START_CHECK);
        SetText(page, IDC_UDC_TX_START, u"2");
        Click(page, IDC_UDC_RX_END_CHECK);
        // A single digit is enough: "D" is stored as 13, just as the "2" above is stored as 2.
        SetText(page, IDC_UDC_RX_END, u"D");
        Choose(page, IDC_UDC_TX_AREA, 2);
        SetText(page, IDC_UDC_TX_ADDRESS, u"12");
        SetText(page, IDC_UDC_TX_COUNT, u"8");
        SetText(page, IDC_UDC_RX_COUNT, u"127");
        Click(page, IDC_PAGE_PROTECTION);
    });
    CBlockObj* b = Udc();
    EXPECT_EQ(b->Par2Base(), 2);
    EXPECT_EQ(b->Par1Base(), 40);
    EXPECT_EQ(b->Par1Major(), 2);
    EXPECT_EQ(b->ParPulse(), 1);
    EXPECT_EQ(b->Par2Minor(), 13);
    EXPECT_EQ(b->Par3Major(), 2);
    EXPECT_EQ(b->ParOffYear(), 12);
    EXPECT_EQ(b->Par4Major(), 8);
    EXPECT_EQ(b->Par4Minor(), 127);
    EXPECT_EQ(b->m_bProtect, 1);
}

TEST_F(UdcPageTest, NoTextIsClipped)
{
    for (int language : {0, 1}) {
        // Set before the sheet opens, so that its texts are measured in this language.
        SetLanguage(language);
        OpenModal(Udc(), [&](CPropertySheet& sheet) {
            EXPECT_TRUE(ClippedTexts(&sheet).empty()) << language;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

} // namespace
