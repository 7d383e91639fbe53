// The Ethernet and WiFi pages: the device-ID rule and the protocol kept
// through OK, the run mode, range checks, the WiFi character filter, and
// where each field lands in the document's two network records.

#include "netprops_fixture.h"

#include "blocks/blockiface.h"
#include "comm/dialogs/networkpages.h"
#include "resources/netprops_ids.h"

namespace {

using NetworkPageTest = NetPropsFixture;

// Null when the control is missing or is not an address field.
CIPAddressCtrl* Ip(CWnd* page, UINT id) { return dynamic_cast<CIPAddressCtrl*>(page->GetDlgItem(static_cast<int>(id))); }

} // namespace

// Walks one open page through four device IDs. 0 offers MQTT and model 1, other IDs offer Modbus
// TCP alone and model 0, and an emptied field counts as 0.
TEST_F(NetworkPageTest, DeviceIdPicksModelAndProtocols)
{
    // The rows alternate between the two outcomes, so the list has to be rebuilt at each step and
    // no row can pass on what the previous one left.
    const struct {
        const char16_t* typed;
        std::vector<std::string> protocols;
        int model;
    } cases[] = {
        {u"5", {"Modbus TCP"}, 0},
        {u"0", {"Modbus TCP", "MQTT"}, 1},
        {u"255", {"Modbus TCP"}, 0},
        {u"", {"Modbus TCP", "MQTT"}, 1},
    };
    // Slot 1 of nLead is the Ethernet device ID. It has to be 0 before Run loads the page for the
    // first check to find both protocols.
    m_doc->m_Settings.Ethernet.nLead[1] = 0;
    CEthernet page;
    Run(
        [&](CPropertySheet&) {
            // A stored device ID 0 offers MQTT from the start.
            EXPECT_EQ(Entries(&page, IDC_NET_PROTOCOL), (std::vector<std::string>{"Modbus TCP", "MQTT"}));
            for (const auto& c : cases) {
                SCOPED_TRACE(U8(c.typed));
                // Selects the last entry, which is MQTT where it is offered, before the ID is
                // typed. The row with 255, for example, starts from MQTT and must end on Modbus
                // TCP, so the selection is shown to fall back.
                List(&page, IDC_NET_PROTOCOL)->SetCurSel(List(&page, IDC_NET_PROTOCOL)->GetCount() - 1);
                SetText(&page, IDC_NET_DEVICE_ID, c.typed);
                EXPECT_EQ(Entries(&page, IDC_NET_PROTOCOL), c.protocols);
                EXPECT_EQ(Chosen(&page, IDC_NET_PROTOCOL), "Modbus TCP");
                // The model is checked twice, as the page's member and as the entry selected in
                // the list, since the two could drift apart.
                EXPECT_EQ(page.m_nModel, c.model);
                EXPECT_EQ(List(&page, IDC_NET_MODEL)->GetCurSel(), c.model);
            }
        },
        page);
}

TEST_F(NetworkPageTest, MqttSurvivesOkWhileTheDeviceIdOffersIt)
{
    // Both pages keep the protocol in slot 2 of their own array, nLead for Ethernet and nTrail for
    // WiFi: 0 is Modbus TCP and 1 is MQTT.
    const auto protocolOf = [&](bool wifi) {
        return wifi ? m_doc->m_Settings.Ethernet.nTrail[2] : m_doc->m_Settings.Ethernet.nLead[2];
    };
    // With any other ID the list would lack MQTT and ChooseText would fail to find it.
    m_doc->m_Settings.Ethernet.nLead[1] = 0;
    m_doc->m_Settings.Ethernet.nTrail[1] = 0;
    for (const bool wifi : {false, true}) {
        SCOPED_TRACE(wifi ? "WiFi" : "Ethernet");
        std::unique_ptr<CNetworkPage> page;
        // Builds a new page each time, so what the second run shows can only have come from the
        // document.
        const auto open = [&] {
            if (wifi)
                page = std::make_unique<CEthernet1>();
            else
                page = std::make_unique<CEthernet>();
        };
        // Run calls the load and store functions on the type it is given, so the base pointer is
        // cast back to the class that open() created.
        const auto run = [&](std::function<void(CPropertySheet&)> script) {
            if (wifi)
                return Run(script, static_cast<CEthernet1&>(*page));
            return Run(script, static_cast<CEthernet&>(*page));
        };
        open();
        EXPECT_EQ(run([&](CPropertySheet& sheet) {
                      ChooseText(page.get(), IDC_NET_PROTOCOL, u"MQTT");
                      Ok(sheet);
                  }),
                  IDOK);
        EXPECT_EQ(protocolOf(wifi), 1);
        // Opened again it shows MQTT; a slave ID takes it away.
        open();
        EXPECT_EQ(run([&](CPropertySheet& sheet) {
                      EXPECT_EQ(Chosen(page.get(), IDC_NET_PROTOCOL), "MQTT");
                      // ID 5 takes MQTT off the list while it is selected, so OK has to store 0 in
                      // place of the 1 from the first run.
                      SetText(page.get(), IDC_NET_DEVICE_ID, u"5");
                      Ok(sheet);
                  }),
                  IDOK);
        EXPECT_EQ(protocolOf(wifi), 0);
    }
}

TEST_F(NetworkPageTest, RunModeLocksDeviceIdAndRemotesOnly)
{
    // The 0 is the ordinary editing state and serves as the counter-check: there the same fields
    // must be enabled.
    for (const int mode : {EDIT_MODE_SIMULATION, EDIT_MODE_ONLINE_TEST, 0}) {
        SCOPED_TRACE(mode);
        CEthernet1 page;
        // Set before Run, so that the page already knows its mode when its controls are created.
        page.m_nEditMode = mode;
        const BOOL running = mode != 0;
        Run(
            [&](CPropertySheet&) {
                EXPECT_EQ(Enabled(&page, IDC_NET_DEVICE_ID), !running);
                for (int i = 0; i < 7; ++i) {
                    EXPECT_EQ(Enabled(&page, kNetAliasIds[i]), !running);
                    // The seven address controls have consecutive ids and can be counted up from
                    // the first; aliases and ports are looked up in tables.
                    EXPECT_EQ(Enabled(&page, IDC_NET_REMOTE_IP0 + i), !running);
                    EXPECT_EQ(Enabled(&page, kNetPortIds[i]), !running);
                }
                // These stay editable in all three modes, so the lock must not spread from the
                // device ID and the remotes to the rest of the page.
                for (UINT id : {IDC_NET_IP, IDC_NET_MASK, IDC_NET_GATEWAY, IDC_NET_LOCAL_PORT, IDC_NET_PROTOCOL,
                                IDC_NET_CONNECT_TIMEOUT, IDC_NET_RESPONSE_TIMEOUT, IDC_NET_DELAY, IDC_NET_SSID})
                    EXPECT_TRUE(Enabled(&page, id)) << id;
            },
            page);
    }
}

TEST_F(NetworkPageTest, NumbersOutsideTheirRangesKeepThePage)
{
    // The lower limit depends on the field: a remote port and the delay may be 0, while the local
    // port and both timeouts start at 1. The upper limit is tried from both sides, with 65535
    // accepted and 65536 refused.
    const struct {
        UINT id;
        const char16_t* typed;
        const char* message; // empty: accepted
    } cases[] = {
        {kNetPortIds[3], u"65536", "Please enter an integer between 0 and 65535."},
        {kNetPortIds[3], u"0", ""},
        {kNetPortIds[6], u"65535", ""},
        {IDC_NET_LOCAL_PORT, u"0", "Please enter an integer between 1 and 65535."},
        {IDC_NET_RESPONSE_TIMEOUT, u"0", "Please enter an integer between 1 and 65535."},
        {IDC_NET_CONNECT_TIMEOUT, u"65536", "Please enter an integer between 1 and 65535."},
        {IDC_NET_DELAY, u"0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.typed) + " in " + std::to_string(c.id));
        // The recorder lives as long as the test, so a message from an earlier row would otherwise
        // count against this one.
        m_boxes.Clear();
        CEthernet page;
        const INT_PTR result = Run(
            [&](CPropertySheet& sheet) {
                SetText(&page, c.id, c.typed);
                Ok(sheet);
            },
            page);
        // A refused number keeps the sheet open, Ok returns without effect and Run cancels, hence
        // IDCANCEL with exactly one message. An accepted one ends in IDOK with none.
        EXPECT_EQ(result, *c.message ? IDCANCEL : IDOK);
        EXPECT_EQ(Boxes(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // All rows share one document, so the value accepted in the third row must have outlived the
    // later ones, refused or not. It also shows that the top of the range is not read back as a
    // negative number.
    EXPECT_EQ(m_doc->m_Settings.Ethernet.wRemotePort[6], 65535);
}

TEST_F(NetworkPageTest, EthernetFieldsLandInTheEthernetRecord)
{
    // The reference stays valid through Run, which writes into the same document and does not
    // replace it.
    EthernetRecord& e = m_doc->m_Settings.Ethernet;
    e.nLead[3] = 7; // the fourth word: carried through
    e.strAlias[2] = u"pump";
    CEthernet page;
    ASSERT_EQ(Run(
                  [&](CPropertySheet& sheet) {
                      EXPECT_EQ(Text(&page, kNetAliasIds[2]), "pump");
                      EXPECT_TRUE(page.IsDlgButtonChecked(IDC_NET_USE_ADDRESS));
                      Ip(&page, IDC_NET_IP)->SetAddress(10, 1, 2, 3);
                      Ip(&page, IDC_NET_MASK)->SetAddress(255, 255, 255, 0);
                      Ip(&page, IDC_NET_GATEWAY)->SetAddress(10, 1, 2, 254);
                      Ip(&page, IDC_NET_REMOTE_IP0 + 6)->SetAddress(192, 0, 2, 9);
                      SetText(&page, IDC_NET_LOCAL_PORT, u"5020");
                      SetText(&page, kNetPortIds[6], u"1502");
                      SetText(&page, kNetAliasIds[6], u"meter");
                      SetText(&page, IDC_NET_CONNECT_TIMEOUT, u"3000");
                      SetText(&page, IDC_NET_RESPONSE_TIMEOUT, u"400");
                      SetText(&page, IDC_NET_DELAY, u"50");
                      SetText(&page, IDC_NET_DEVICE_ID, u"9");
                      Ok(sheet);
                  },
                  page),
              IDOK);
    EXPECT_EQ((std::vector<int>(e.nLead, e.nLead + 8)),
              (std::vector<int>{0, 9, 0, 7, 0x0A010203, static_cast<int>(0xFFFFFF00u), 0x0A0102FE, 5020}));
    EXPECT_EQ(e.nRemoteIp[6], static_cast<int>(0xC0000209u));
    EXPECT_EQ(e.wRemotePort[6], 1502);
    EXPECT_EQ(U8(e.strAlias[6]), "meter");
    EXPECT_EQ(U8(e.strAlias[2]), "pump");
    // Connect timeout, response timeout and delay in that order. The fourth entry is not this
    // page's; the WiFi page keeps its device mode there.
    EXPECT_EQ((std::vector<int>(e.nTimes, e.nTimes + 4)), (std::vector<int>{3000, 400, 50, 0}));
    // The WiFi page's part of the record is untouched.
    EXPECT_EQ((std::vector<int>(e.nTrail, e.nTrail + 7)), (std::vector<int>{0, 1, 0, 0, 0, 0, 502}));
}

TEST_F(NetworkPageTest, WifiFieldsSpanBothRecords)
{
    EthernetRecord& e = m_doc->m_Settings.Ethernet;
    WifiRecord& w = m_doc->m_Settings.Wifi;
    w.nTimes[3] = 4; // the extension: not on the page
    w.strA[0] = u"kept";
    // A copy, not a reference, taken after the setup so that the comparisons at the end have the
    // state before the page was opened.
    const EthernetRecord before = e;
    CEthernet1 page;
    ASSERT_EQ(Run(
                  [&](CPropertySheet& sheet) {
                      EXPECT_TRUE(Item(&page, IDC_NET_PASSWORD)->GetStyle() & ES_PASSWORD);
                      Choose(&page, IDC_NET_DEVICE_MODE, 1);
                      SetText(&page, IDC_NET_SSID, u"Plant7");
                      SetText(&page, IDC_NET_PASSWORD, u"s3cret");
                      SetText(&page, IDC_NET_DEVICE_ID, u"3");
                      Ip(&page, IDC_NET_IP)->SetAddress(192, 168, 4, 1);
                      SetText(&page, IDC_NET_LOCAL_PORT, u"503");
                      SetText(&page, kNetPortIds[0], u"600");
                      SetText(&page, IDC_NET_CONNECT_TIMEOUT, u"1500");
                      Ok(sheet);
                  },
                  page),
              IDOK);
    // The entry chosen as device mode lands in the fourth time slot of the Ethernet record, next
    // to the three times of the other page.
    EXPECT_EQ(e.nTimes[3], 1);
    EXPECT_EQ(U8(e.strExtra[0]), "Plant7");
    EXPECT_EQ(U8(e.strExtra[1]), "s3cret");
    EXPECT_EQ((std::vector<int>(e.nTrail, e.nTrail + 7)),
              (std::vector<int>{0, 3, 0, static_cast<int>(0xC0A80401u), 0, 0, 503}));
    // Remotes and timeouts go to the WiFi record, while name, password, address and port stay in
    // the Ethernet record.
    EXPECT_EQ(w.wRemotePort[0], 600);
    EXPECT_EQ(w.nTimes[0], 1500);
    EXPECT_EQ(w.nTimes[3], 4);
    EXPECT_EQ(U8(w.strA[0]), "kept");
    // The Ethernet page's part of the record is untouched.
    EXPECT_EQ((std::vector<int>(e.nLead, e.nLead + 8)), (std::vector<int>(before.nLead, before.nLead + 8)));
    // Three entries are compared and not four, because the last one is the device mode this page
    // has just changed.
    EXPECT_EQ((std::vector<int>(e.nTimes, e.nTimes + 3)), (std::vector<int>(before.nTimes, before.nTimes + 3)));
}

TEST_F(NetworkPageTest, SsidAndPasswordTakeLettersAndDigitsOnly)
{
    // The text is cut at the first character that is not allowed, not merely cleared of it: "ab
    // cd" leaves "ab" and not "abcd". The accented letter shows that only plain ASCII letters
    // count, and the accepted password has 26 letters and 6 digits, exactly the limit of 32.
    const struct {
        UINT id;
        const char16_t* typed;
        const char* kept;
        bool message;
    } cases[] = {
        {IDC_NET_SSID, u"abcd_", "abcd", true},
        {IDC_NET_SSID, u"ab cd", "ab", true},
        {IDC_NET_SSID, u"caf\u00e9", "caf", true},
        {IDC_NET_PASSWORD, u"Abcdefghijklmnopqrstuvwxyz012345", "Abcdefghijklmnopqrstuvwxyz012345", false},
        {IDC_NET_PASSWORD, u"pass-word", "pass", true},
    };
    CEthernet1 page;
    Run(
        [&](CPropertySheet&) {
            EXPECT_EQ(static_cast<CEdit*>(Item(&page, IDC_NET_SSID))->GetLimitText(), 30u);
            EXPECT_EQ(static_cast<CEdit*>(Item(&page, IDC_NET_PASSWORD))->GetLimitText(), 32u);
            for (const auto& c : cases) {
                SCOPED_TRACE(U8(c.typed));
                // The rows share one open page, so the messages have to be cleared for each of
                // them.
                m_boxes.Clear();
                SetText(&page, c.id, c.typed);
                EXPECT_EQ(Text(&page, c.id), c.kept);
                // One message per entry, however many characters were dropped: "pass-word" loses
                // five and still gives a single box.
                EXPECT_EQ(Boxes(), c.message ? std::vector<std::string>{"Every character must be A - Z, a - z, and 0 - 9"}
                                             : std::vector<std::string>{});
            }
        },
        page);
}
