// The page of the WiFi data blocks: its lists by kind and source, the
// source switches, stored positions outside the lists, and both ways back.
#include "blocks/kinds/comm.h"
#include "commpage_fixture.h"
#include "properties/pages/wifipage.h"
#include "resources/property_ids.h"

namespace {

class WifiPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{824, 100, 100}, {825, 200, 100}, {826, 300, 100}, {827, 400, 100}};
    }
    CBlockWIFI* Wifi(int type) { return dynamic_cast<CBlockWIFI*>(FirstOfType(type)); }
    static void Set(CBlockWIFI* b, int source, int id, int type, int number)
    {
        b->m_nWifiSource = source;
        b->m_nWifiId = id;
        b->m_nBlockType = type;
        b->m_nBlockNumber = number;
    }
    static std::vector<CString> Entries(CWnd* page, UINT id)
    {
        std::vector<CString> out;
        for (int i = 0; i < List(page, id)->GetCount(); ++i)
            out.push_back(Entry(page, id, i));
        return out;
    }
};

// What each kind shows for each source: captions, visible lists and their entries.
TEST_F(WifiPageTest, ListsFollowKindAndSource)
{
    struct Case {
        int kind, source;
        const char16_t* group;
        const char16_t* vm;
        BOOL diagnostic, idShown, typeShown, numberShown;
        std::vector<CString> types;
        const char16_t* firstNumber;
        const char16_t* lastNumber;
    };
    const Case cases[] = {
        {824, 0, u"Read value from", u"VM", TRUE, TRUE, TRUE, TRUE, {u"Input", u"Output"}, u"I0", u"I31"},
        {825, 0, u"Write value to", u"VM", FALSE, TRUE, TRUE, TRUE, {u"Output"}, u"Q0", u"Q15"},
        {826, 0, u"Read value from", u"VAM", FALSE, TRUE, TRUE, TRUE, {u"Analon Input", u"Analog Output"}, u"AI0",
         u"AI7"},
        {827, 0, u"Write value to", u"VAM", FALSE, TRUE, TRUE, TRUE, {u"Analog Output"}, u"AQ0", u"AQ3"},
        {824, 1, u"Read value from", u"VM", TRUE, TRUE, FALSE, TRUE, {}, u"VM0", u"VM31"},
        {825, 1, u"Write value to", u"VM", FALSE, FALSE, FALSE, TRUE, {}, u"VM0", u"VM31"},
        {826, 1, u"Read value from", u"VAM", FALSE, TRUE, FALSE, TRUE, {}, u"VAM0", u"VAM31"},
        {827, 1, u"Write value to", u"VAM", FALSE, FALSE, FALSE, TRUE, {}, u"VAM0", u"VAM31"},
        {824, 2, u"Read value from", u"VM", TRUE, FALSE, TRUE, FALSE,
         {u"WiFi ID1 communication status", u"WiFi ID2 communication status", u"WiFi ID3 communication status",
          u"WiFi ID4 communication status", u"WiFi ID5 communication status", u"WiFi ID6 communication status",
          u"WiFi ID7 communication status"},
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Set(Wifi(c.kind), c.source, 0, 0, 0);
        OpenModal(FirstOfType(c.kind), [&](CPropertySheet& sheet) {
            CWnd* page = Page(sheet);
            ASSERT_NE(dynamic_cast<CWIFI*>(page), nullptr);
            const std::string at = std::to_string(c.kind) + "/" + std::to_string(c.source);
            EXPECT_EQ(Text(page, IDC_WIFI_GROUP), CString(c.group)) << at;
            EXPECT_EQ(Text(page, IDC_WIFI_VM), CString(c.vm)) << at;
            EXPECT_EQ(Shown(page, IDC_WIFI_DIAGNOSTIC), c.diagnostic) << at;
            EXPECT_EQ(Shown(page, IDC_WIFI_ID), c.idShown) << at;
            EXPECT_EQ(Shown(page, IDC_WIFI_ID_LABEL), c.idShown) << at;
            EXPECT_EQ(Shown(page, IDC_WIFI_TYPE), c.typeShown) << at;
            EXPECT_EQ(Shown(page, IDC_WIFI_NUMBER), c.numberShown) << at;
            EXPECT_EQ(Text(page, IDC_WIFI_TYPE_LABEL), CString(c.source == 2 ? u"Diagnostic Type" : u"Block Type"));
            EXPECT_EQ(Check(page, IDC_WIFI_STATION + 0)->GetCheck(), c.source == 0) << at;
            if (c.idShown) {
                // Station IDs are 1 to 7, the shared values' 0 to 7.
                EXPECT_EQ(Entry(page, IDC_WIFI_ID, 0), CString(c.source == 0 ? u"1" : u"0")) << at;
                EXPECT_EQ(List(page, IDC_WIFI_ID)->GetCount(), c.source == 0 ? 7 : 8) << at;
            }
            if (c.typeShown) {
                EXPECT_EQ(Entries(page, IDC_WIFI_TYPE), c.types) << at;
            }
            if (c.numberShown) {
                const int n = List(page, IDC_WIFI_NUMBER)->GetCount();
                EXPECT_EQ(Entry(page, IDC_WIFI_NUMBER, 0), CString(c.firstNumber)) << at;
                EXPECT_EQ(Entry(page, IDC_WIFI_NUMBER, n - 1), CString(c.lastNumber)) << at;
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

// The stored positions are selected; a new block type lists its numbers and
// picks the first; another source clears the three positions, the same one keeps them.
TEST_F(WifiPageTest, SwitchesOfTypeAndSource)
{
    CBlockWIFI* read = Wifi(824);
    Set(read, 0, 2, 1, 5);
    OpenModal(read, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_WIFI_ID), CString(u"3"));
        EXPECT_EQ(Selected(page, IDC_WIFI_TYPE), CString(u"Output"));
        EXPECT_EQ(Selected(page, IDC_WIFI_NUMBER), CString(u"Q5"));
        EXPECT_EQ(List(page, IDC_WIFI_NUMBER)->GetCount(), 16);
        Choose(page, IDC_WIFI_TYPE, 0);
        EXPECT_EQ(List(page, IDC_WIFI_NUMBER)->GetCount(), 32);
        EXPECT_EQ(Selected(page, IDC_WIFI_NUMBER), CString(u"I0"));
        Choose(page, IDC_WIFI_NUMBER, 9);
        // The same source again keeps the choice.
        Click(page, IDC_WIFI_STATION);
        EXPECT_EQ(Selected(page, IDC_WIFI_NUMBER), CString(u"I9"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(read->m_nWifiSource, 0);
    EXPECT_EQ(read->m_nWifiId, 2);
    EXPECT_EQ(read->m_nBlockType, 0);
    EXPECT_EQ(read->m_nBlockNumber, 9);

    OpenModal(read, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        Click(page, IDC_WIFI_VM);
        Choose(page, IDC_WIFI_NUMBER, 20);
        Click(page, IDC_WIFI_STATION);
        EXPECT_EQ(Selected(page, IDC_WIFI_ID), CString(u"1"));
        EXPECT_EQ(Selected(page, IDC_WIFI_TYPE), CString(u"Input"));
        EXPECT_EQ(Selected(page, IDC_WIFI_NUMBER), CString(u"I0"));
        Click(page, IDC_WIFI_DIAGNOSTIC);
        Choose(page, IDC_WIFI_TYPE, 4);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(read->m_nWifiSource, 2);
    EXPECT_EQ(read->m_nBlockType, 4);
    EXPECT_EQ(read->m_nWifiId, 0);
}

// The source follows the button that was clicked, wherever the focus is
// (a mnemonic or Space reaches the handler without a focus change).
TEST_F(WifiPageTest, TheClickedButtonDecidesNotTheFocus)
{
    Set(Wifi(826), 0, 0, 0, 0);
    OpenModal(FirstOfType(826), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        Item(page, IDC_WIFI_NUMBER)->SetFocus();
        Click(page, IDC_WIFI_VM);
        EXPECT_EQ(Entry(page, IDC_WIFI_NUMBER, 0), CString(u"VAM0"));
        EXPECT_FALSE(Shown(page, IDC_WIFI_TYPE));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Wifi(826)->m_nWifiSource, 1);
}

// Positions a file holds outside the lists stay unless the user picks
// another; the number list then takes the first block type's numbers.
TEST_F(WifiPageTest, StoredPositionsOutsideTheListsStay)
{
    CBlockWIFI* write = Wifi(825);
    Set(write, 0, 12, 3, 40);
    OpenModal(write, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_WIFI_ID), CString(u"<none>"));
        EXPECT_EQ(Entry(page, IDC_WIFI_NUMBER, 0), CString(u"Q0"));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(write->m_nWifiId, 12);
    EXPECT_EQ(write->m_nBlockType, 3);
    EXPECT_EQ(write->m_nBlockNumber, 40);

    Set(write, 7, 1, 0, 2);
    OpenModal(write, [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        EXPECT_EQ(Selected(page, IDC_WIFI_NUMBER), CString(u"Q2"));
        Choose(page, IDC_WIFI_NUMBER, 3);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(write->m_nWifiSource, 7);
    EXPECT_EQ(write->m_nBlockNumber, 3);
}

TEST_F(WifiPageTest, ModalAndModelessAgree)
{
    Set(Wifi(826), 0, 1, 1, 2);
    ExpectBothWaysAgree(826, [](CWnd* page) {
        Choose(page, IDC_WIFI_ID, 4);
        Choose(page, IDC_WIFI_TYPE, 0);
        Choose(page, IDC_WIFI_NUMBER, 6);
    });
    CBlockWIFI* b = Wifi(826);
    EXPECT_EQ(b->m_nWifiId, 4);
    EXPECT_EQ(b->m_nBlockType, 0);
    EXPECT_EQ(b->m_nBlockNumber, 6);
    ExpectBothWaysAgree(824, [](CWnd* page) { Click(page, IDC_WIFI_DIAGNOSTIC); });
}

TEST_F(WifiPageTest, NoTextIsClipped)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (int type : {824, 826}) {
            OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                EXPECT_TRUE(ClippedTexts(&sheet).empty()) << type;
                Click(Page(sheet), IDC_WIFI_DIAGNOSTIC);
                EXPECT_TRUE(ClippedTexts(&sheet).empty()) << type;
                sheet.PressButton(PSBTN_CANCEL);
            });
        }
    }
}

} // namespace
