// The COM pages: lists by series, the model and protocol rules, framing,
// clamps, the PC port list and its duplicate check, the run mode and the copy.

#include "netprops_fixture.h"

#include "blocks/blockiface.h"
#include "app/settingsfile.h"
#include "comm/dialogs/comsetting.h"
#include "platform/file.h"
#include "platform/ui/app.h"
#include "resources/netprops_ids.h"

namespace {

// Gives the COM pages a fixed list of PC ports, so that entries and positions do not depend on the
// machine running the tests. With the empty entry in front, position 2 is COM3.
class ComPageTest : public NetPropsFixture {
protected:
    void SetUp() override
    {
        NetPropsFixture::SetUp();
        // The lister is a static member shared by all pages, so a replacement outlives the test
        // unless it is put back. One test also uses the saved lister to run the real one.
        m_savedLister = CComSetting::s_listPcPorts;
        CComSetting::s_listPcPorts = [] { return std::vector<CString>{u"COM1", u"COM3", u"COM12"}; };
    }
    void TearDown() override
    {
        CComSetting::s_listPcPorts = m_savedLister;
        NetPropsFixture::TearDown();
    }
    std::function<std::vector<CString>()> m_savedLister;
};

// The order matters, because a record stores the position and not the rate: 3 is 9600 and 9 is
// 115200. The newer series append their rates, which keeps the older positions valid.
const std::vector<std::string> kOlderBauds = {"1200",  "2400",  "4800",  "9600",  "14400",
                                              "19200", "28800", "38400", "57600", "115200"};

} // namespace

TEST_F(ComPageTest, ListsFollowTheSeries)
{
    for (const WORD type : {0x5088, 0x5188}) {
        SCOPED_TRACE(type);
        NewProgram(type);
        CComSetting page(0);
        // The lambda runs while the property sheet is open, when the page's controls exist. The
        // entries therefore have to be read inside it.
        Run(
            [&](CPropertySheet&) {
                std::vector<std::string> bauds = kOlderBauds;
                std::vector<std::string> protocols = {"RTU", "ASC"};
                if (type >= 0x5100) {
                    bauds.insert(bauds.end(), {"230400", "460800", "921600"});
                    // The slave model of a new program drops "UDC" until the model is master.
                    Choose(&page, IDC_COM_MODEL, 1);
                    protocols.push_back("UDC");
                }
                EXPECT_EQ(Entries(&page, IDC_COM_BAUD), bauds);
                EXPECT_EQ(Entries(&page, IDC_COM_PROTOCOL), protocols);
                // The empty first entry lets the user choose no PC port.
                EXPECT_EQ(Entries(&page, IDC_COM_PC_PORT), (std::vector<std::string>{"", "COM1", "COM3", "COM12"}));
            },
            page);
    }
}

TEST_F(ComPageTest, FramingFollowsTheProtocolAndIsStoredAsParityBitsAndStops)
{
    // A record with RTU and odd parity, seven bits: RTU has no such entry.
    CommPortRecord& r = m_doc->m_ComPorts[1];
    // In nValues, 1 is the protocol, 4 the framing position, 5 the parity, 6 the eight-bit flag
    // and 7 the two-stop flag. The values here describe seven data bits with odd parity, which the
    // RTU list does not offer.
    r.nValues[1] = 0;
    r.nValues[4] = 2;
    r.nValues[5] = 1;
    r.nValues[6] = 0;
    r.nValues[7] = 0;
    r.nValues[2] = 7; // an address stored for a master
    CComSetting page(1);
    // Opening the page is enough to replace the framing and the address. OK without any edit then
    // stores the corrected values, which the check after the sheet reads from the record.
    EXPECT_EQ(Run([&](CPropertySheet& sheet) {
                  EXPECT_EQ(Text(&page, IDC_COM_ADDRESS), "0");
                  EXPECT_EQ(Chosen(&page, IDC_COM_FRAMING), "None,8,1");
                  EXPECT_EQ(Entries(&page, IDC_COM_FRAMING).size(), 6u);
                  Ok(sheet);
              },
              page),
              IDOK);
    // "None,8,1" is position 0, parity 0, eight-bit flag 1 and two-stop flag 0. All four have to
    // be rewritten together, or the position and the separate values would disagree.
    EXPECT_EQ((std::vector<int>(r.nValues + 4, r.nValues + 8)), (std::vector<int>{0, 0, 1, 0}));

    // ASC "Even,7,2", then RTU: the entry is gone, "None,8,1" is taken.
    CComSetting again(1);
    Run(
        [&](CPropertySheet& sheet) {
            ChooseText(&again, IDC_COM_PROTOCOL, u"ASC");
            ASSERT_EQ(Entries(&again, IDC_COM_FRAMING).size(), 10u);
            ChooseText(&again, IDC_COM_FRAMING, u"Even,7,2");
            // The framing text is split as soon as it is chosen: Even is parity 2, seven data bits
            // clear the eight-bit flag, and two stop bits set the other.
            EXPECT_EQ(again.m_nParity, 2);
            EXPECT_EQ(again.m_bEightDataBits, 0);
            EXPECT_EQ(again.m_bTwoStopBits, 1);
            ChooseText(&again, IDC_COM_PROTOCOL, u"RTU");
            EXPECT_EQ(Chosen(&again, IDC_COM_FRAMING), "None,8,1");
            Ok(sheet);
        },
        again);
    // The record's model is master: it shows 0 and stores 0.
    EXPECT_EQ((std::vector<int>(r.nValues + 1, r.nValues + 8)), (std::vector<int>{0, 0, 3, 0, 0, 1, 0}));
}

TEST_F(ComPageTest, ModelRuleSwitchesProtocolsAddressAndControls)
{
    CComSetting page(0);
    Run(
        [&](CPropertySheet& sheet) {
            // Master: address 0 and disabled, "UDC" offered; UDC hides the register order.
            Choose(&page, IDC_COM_MODEL, 1);
            // The address box is locked for a master, so the page must set the 0 itself and put a
            // valid slave address back when the model changes.
            EXPECT_EQ(Text(&page, IDC_COM_ADDRESS), "0");
            EXPECT_FALSE(Enabled(&page, IDC_COM_ADDRESS));
            ChooseText(&page, IDC_COM_PROTOCOL, u"UDC");
            EXPECT_FALSE(Shown(&page, IDC_COM_ORDER));
            EXPECT_FALSE(Shown(&page, IDC_COM_ORDER_LABEL));
            // Back to slave: "UDC" goes, "RTU" is chosen, the address becomes 1.
            Choose(&page, IDC_COM_MODEL, 0);
            EXPECT_EQ(Entries(&page, IDC_COM_PROTOCOL), (std::vector<std::string>{"RTU", "ASC"}));
            EXPECT_EQ(Chosen(&page, IDC_COM_PROTOCOL), "RTU");
            EXPECT_EQ(Text(&page, IDC_COM_ADDRESS), "1");
            EXPECT_TRUE(Enabled(&page, IDC_COM_ADDRESS));
            EXPECT_TRUE(Shown(&page, IDC_COM_ORDER));
            // ATP fixes everything and hides all but the model.
            ChooseText(&page, IDC_COM_PROTOCOL, u"ASC");
            ChooseText(&page, IDC_COM_FRAMING, u"Odd,7,2");
            // The edits from here to the PC port all differ from the values expected in the
            // record, so switching to ATP has to reset each of them and not merely hide the
            // control.
            SetText(&page, IDC_COM_TIMEOUT, u"900");
            SetText(&page, IDC_COM_DELAY, u"40");
            Choose(&page, IDC_COM_ORDER, 1);
            Choose(&page, IDC_COM_PC_PORT, 2);
            Choose(&page, IDC_COM_MODEL, 2);
            for (UINT id : {IDC_COM_ADDRESS, IDC_COM_PROTOCOL, IDC_COM_BAUD, IDC_COM_FRAMING, IDC_COM_TIMEOUT,
                            IDC_COM_DELAY, IDC_COM_ORDER, IDC_COM_PC_PORT, IDC_COM_PC_PORT_LABEL})
                EXPECT_FALSE(Shown(&page, id)) << id;
            EXPECT_TRUE(Shown(&page, IDC_COM_MODEL));
            EXPECT_TRUE(Shown(&page, IDC_NET_TRANSFER_NOTE));
            EXPECT_TRUE(Ok(sheet));
        },
        page);
    const CommPortRecord& r = m_doc->m_ComPorts[0];
    // model, protocol, address, baud, framing, parity, 8 bits, 2 stops, timeout, delay, order
    EXPECT_EQ((std::vector<int>(r.nValues, r.nValues + 11)), (std::vector<int>{2, 0, 0, 9, 0, 0, 1, 0, 200, 0, 0}));
    EXPECT_TRUE(r.strPort.IsEmpty());
}

TEST_F(ComPageTest, EditsClampWhileTyped)
{
    // A slave address is held between 1 and 255, and an empty box turns into 1. With model 1 an
    // empty box stays empty, though the upper limit still applies. The delay is capped at 65535,
    // the largest value of 16 bits.
    const struct {
        int model;
        UINT id;
        const char16_t* typed;
        const char* shown;
    } cases[] = {
        {0, IDC_COM_ADDRESS, u"300", "255"}, {0, IDC_COM_ADDRESS, u"", "1"},   {0, IDC_COM_ADDRESS, u"0", "1"},
        {0, IDC_COM_ADDRESS, u"17", "17"},   {1, IDC_COM_ADDRESS, u"", ""},    {1, IDC_COM_ADDRESS, u"256", "255"},
        {0, IDC_COM_DELAY, u"65536", "65535"}, {0, IDC_COM_DELAY, u"65535", "65535"},
    };
    CComSetting page(0);
    Run(
        [&](CPropertySheet&) {
            for (const auto& c : cases) {
                SCOPED_TRACE(U8(c.typed));
                // The model is selected on the list itself and not through Choose, which with
                // model 1 brings address 0 and a disabled box. The cases are about the limits
                // applied to typed text.
                List(&page, IDC_COM_MODEL)->SetCurSel(c.model);
                SetText(&page, c.id, c.typed);
                EXPECT_EQ(Text(&page, c.id), c.shown);
            }
        },
        page);
}

TEST_F(ComPageTest, OutOfRangeTimeoutKeepsTheSheetOpen)
{
    CComSetting page(0);
    EXPECT_EQ(Run([&](CPropertySheet& sheet) {
                  // 199 is one below the smallest accepted timeout. Unlike the address and the
                  // delay, this edit is not corrected while typing, so the value stays until OK is
                  // refused.
                  SetText(&page, IDC_COM_TIMEOUT, u"199");
                  EXPECT_FALSE(Ok(sheet));
                  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Please enter an integer between 200 and 65535."}));
              },
              page),
              IDCANCEL);
    // The record still holds its earlier 200, so a refused sheet has stored nothing for this
    // field.
    EXPECT_EQ(m_doc->m_ComPorts[0].nValues[8], 200);
}

TEST_F(ComPageTest, APcPortServesOneModulePortOnly)
{
    m_doc->m_ComPorts[2].strPort = u"COM9"; // not on this PC now: kept, nothing chosen
    CComSetting com0(0), com1(1), com2(2);
    EXPECT_EQ(Run([&](CPropertySheet& sheet) {
                  ChooseText(&com0, IDC_COM_PC_PORT, u"COM3");
                  // The second page has to be active before its list is used. Its check must
                  // compare with the choice on the first page, which is not yet in the document
                  // because the sheet is still open.
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  ChooseText(&com1, IDC_COM_PC_PORT, u"COM3");
                  EXPECT_EQ(Boxes(),
                            (std::vector<std::string>{"COM3 had been selected, choose other COMPORT."}));
                  // The refused choice falls back to the empty entry, so OK stores no port for
                  // this page and COM3 stays with the first one.
                  EXPECT_EQ(Chosen(&com1, IDC_COM_PC_PORT), "");
                  ASSERT_TRUE(sheet.SetActivePage(2));
                  EXPECT_EQ(Chosen(&com2, IDC_COM_PC_PORT), "<none>");
                  Ok(sheet);
              },
              com0, com1, com2),
              IDOK);
    EXPECT_EQ(U8(m_doc->m_ComPorts[0].strPort), "COM3");
    EXPECT_EQ(U8(m_doc->m_ComPorts[1].strPort), "");
    EXPECT_EQ(U8(m_doc->m_ComPorts[2].strPort), "COM9");
}

TEST_F(ComPageTest, PcPortsComeFromTheBindingsAndTheSerialDevices)
{
    // Puts the real lister back for this test, since the bindings read from the settings file are
    // what is tested.
    CComSetting::s_listPcPorts = m_savedLister;
    // The bindings the Communication Configuration also lists.
    CreateDirectories(GetSettingsFolder());
    const std::u16string lines = u"COM200=/dev/null\nCOM201=/nonexistent/tty\n";
    std::vector<BYTE> bytes;
    // Written as UTF-16 with the low byte first, one pair of bytes per character.
    for (char16_t c : lines)
        bytes.push_back(static_cast<BYTE>(c & 0xFF)), bytes.push_back(static_cast<BYTE>(c >> 8));
    WriteFileAtomically(GetSettingsFilePath(), bytes.data(), bytes.size());
    CComSetting page(0);
    Run(
        [&](CPropertySheet&) {
            const std::vector<std::string> entries = Entries(&page, IDC_COM_PC_PORT);
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries.front(), "");
            // A binding is listed when its device exists: /dev/null does, so COM200 appears, while
            // the path of COM201 does not and the entry is left out.
            EXPECT_NE(std::find(entries.begin(), entries.end(), "COM200"), entries.end());
            EXPECT_EQ(std::find(entries.begin(), entries.end(), "COM201"), entries.end());
        },
        page);
    // The file would otherwise still supply its bindings to tests that run later.
    CFile::Remove(GetSettingsFilePath());
}

TEST_F(ComPageTest, RunModeLocksTheLinkButNotTheTimes)
{
    // In a run mode the settings that define the link are locked, while timeout, delay and
    // register order stay editable. Mode 0 is normal editing, where a master still has its address
    // locked. The row with model 2 checks the model alone, as ATP hides the other controls.
    const struct {
        int mode;
        int model;
        std::vector<UINT> enabled, disabled;
    } cases[] = {
        {EDIT_MODE_SIMULATION, 0, {IDC_COM_TIMEOUT, IDC_COM_DELAY, IDC_COM_ORDER},
         {IDC_COM_MODEL, IDC_COM_ADDRESS, IDC_COM_PC_PORT, IDC_COM_PROTOCOL, IDC_COM_BAUD, IDC_COM_FRAMING}},
        {EDIT_MODE_ONLINE_TEST, 2, {}, {IDC_COM_MODEL}},
        {0, 0, {IDC_COM_MODEL, IDC_COM_ADDRESS, IDC_COM_PC_PORT, IDC_COM_PROTOCOL, IDC_COM_BAUD, IDC_COM_FRAMING}, {}},
        {0, 1, {IDC_COM_MODEL, IDC_COM_PC_PORT}, {IDC_COM_ADDRESS}},
    };
    for (const auto& c : cases) {
        // Makes one number of mode and model, so the trace of a failure tells the two rows with
        // mode 0 apart.
        SCOPED_TRACE(c.mode * 10 + c.model);
        m_doc->m_ComPorts[0].nValues[0] = c.model;
        CComSetting page(0);
        // Set before the sheet opens, so that the page already applies the lock when its controls
        // are first set up.
        page.m_nEditMode = c.mode;
        Run(
            [&](CPropertySheet&) {
                for (UINT id : c.enabled)
                    EXPECT_TRUE(Enabled(&page, id)) << id;
                for (UINT id : c.disabled)
                    EXPECT_FALSE(Enabled(&page, id)) << id;
            },
            page);
    }
}

TEST_F(ComPageTest, OlderSeriesStoreNinetyHundredForTheNewRates)
{
    NewProgram(0x5088);
    // Position 11 is 460800, a rate that series 0x50 does not offer. Loading and storing without a
    // sheet must turn it into 3, which is 9600, so the rule does not depend on the list control.
    m_doc->m_ComPorts[0].nValues[3] = 11;
    CComSetting page(0);
    page.LoadFromDocument(*m_doc);
    page.StoreToDocument(*m_doc);
    EXPECT_EQ(m_doc->m_ComPorts[0].nValues[3], 3);
    NewProgram(0x5188);
    m_doc->m_ComPorts[0].nValues[3] = 11;
    // The same page object is loaded again for series 0x51. The position 11 must now survive, so
    // the limit has to come from the current program and not from the earlier load.
    page.LoadFromDocument(*m_doc);
    page.StoreToDocument(*m_doc);
    EXPECT_EQ(m_doc->m_ComPorts[0].nValues[3], 11);
}
