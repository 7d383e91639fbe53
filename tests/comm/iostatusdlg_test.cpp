// "I/O Status Overview" offscreen, driven by control id, against the module
// emulator on a pseudo-terminal and on loopback TCP; the poll timer is driven
// by calling its handler.
#include "comm/dialogs/iostatusdlg.h"
#include "app/textmaps.h"
#include "moduleemulator.h"
#include "resources/iostatus_ids.h"
#include "support/clipped_texts.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tests open the real dialog modally and work it from a modal hook, while a module emulator
// answers at the other end of the link. RunDialog puts the emulator's path and port into Host's
// settings, shows the dialog, runs the test's body and ends the dialog; two later tests open it
// through the device operation instead. Host records what the session reports, so boxes, log and
// device id can be checked after the dialog has gone. Polls happen when a test calls OnPollTick,
// and the parameterised tests repeat everything over serial and TCP.
struct Host : IDeviceHost {
    DeviceLinkSettings settings;
    CString log;
    std::vector<CString> boxes;
    int deviceId = -1;
    void SetDeviceId(int id) override { deviceId = id; }
    void Log(const CString& text) override { log += text; }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return 0x5388; }
    int MessageBox(const CString& text, UINT) override
    {
        boxes.push_back(text);
        return IDOK;
    }
    void ConfigureLink(BOOL) override {}
    int ShowDeviceDialog(int, BYTE*) override { return -1; }
    BOOL SendTransferProgress(int, int) override { return FALSE; }
    void CloseProgressWindow() override {}
    void SetPendingCommText(const CString&) override {}
};

CString Text(CDialog& dlg, UINT id)
{
    CString text;
    dlg.GetDlgItem(static_cast<int>(id))->GetWindowText(text);
    return text;
}

// SendMessage returns only after the handler has run, so a test can check the effect on its next
// line. The packed id and code with the control's handle are what a real control notification
// carries.
void Command(CDialog& dlg, UINT id, UINT code = BN_CLICKED)
{
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
}

// The clock is frozen so that the displayed time can be compared exactly. The operands are spread
// over inputs, outputs, flags and both analog kinds, and the negative AQ1 checks the sign.
constexpr const char* kModule = R"({"rtc": {"time": "2026-12-15 08:09:07", "frozen": true},
    "online": {"operands": {"I5": 1, "Q3": 1, "M3": 1, "AI0": 1234, "AQ1": -1}}})";

// Runs the dialog modally over the link; body runs while it is shown.
void RunDialog(Host& host, CDeviceSession& session, bool tcp, const ModuleEmulator& emulator,
               const std::function<void(CIOStatus&)>& body, int series = 0x53)
{
    // The index is the port number: it has to equal m_nComPort below, or the dialog would not find
    // the emulator's pseudo-terminal.
    host.settings.bindings[7] = CString(emulator.Path().c_str());
    host.settings.tcpPort = emulator.TcpPort();
    CIOStatus dlg(nullptr, session);
    dlg.m_nLinkMode = tcp ? 1 : 0;
    dlg.m_nComPort = 7;
    // The loopback address, with its first part in the highest byte.
    dlg.m_dwIp = 0x7F000001;
    dlg.m_nSeries = series;
    // Installed before DoModal, which blocks until EndDialog. A failed ASSERT inside body returns
    // from body only, so EndDialog still runs and the test does not hang.
    CScopedModalHook hook([&](CWnd*) {
        body(dlg);
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

// The parameter picks the link: false for serial, true for TCP.
class IoStatusDlgTest : public ::testing::TestWithParam<bool> {};

TEST_P(IoStatusDlgTest, ConnectsAndShowsTheModulesValuesAndClock)
{
    ModuleEmulator emulator(kModule);
    ASSERT_TRUE(emulator.Running());
    Host host;
    CDeviceSession session(&host);
    RunDialog(host, session, GetParam(), emulator, [&](CIOStatus& dlg) {
        CGridCtrl& grid = dlg.Grid();
        EXPECT_EQ(grid.GetRowCount(), 9);
        // One label column, then 32 inputs from column 1, 16 outputs from 33, 8 analog inputs from
        // 49 and 4 analog outputs from 57. Hence I5 is looked up in column 6, Q3 in 36 and AQ1 in
        // 58.
        EXPECT_EQ(grid.GetColumnCount(), 61);
        EXPECT_EQ(grid.GetItemText(0, 0), CString(u"Index"));
        EXPECT_EQ(grid.GetItemText(0, 49), CString(u" AI0  "));
        EXPECT_EQ(grid.GetItemText(8, 0), CString(u"Ext 7"));
        Command(dlg, IDC_IOS_CONNECT);
        ASSERT_TRUE(dlg.IsConnected()) << host.log.ToUtf8();
        // Connecting starts the poll timer at 3000 ms; the tick below is called directly so that
        // the test need not wait for it.
        EXPECT_EQ(dlg.GetTimerPeriod(), 3000u);
        dlg.OnPollTick();
        EXPECT_EQ(Text(dlg, IDC_IOS_CONNECT), CString(u"Disconnect")) << host.log.ToUtf8();
        // The module reports 08:09:07; the dialog shows the parts without leading zeros.
        EXPECT_EQ(Text(dlg, IDC_IOS_TIME), CString(u"8:9:7"));
        EXPECT_FALSE(dlg.GetDlgItem(IDC_IOS_SERIAL)->IsWindowEnabled());
        EXPECT_EQ(grid.GetItemText(1, 6), CString(u"1"));   // I5
        EXPECT_EQ(grid.GetItemText(1, 5), CString(u"0"));
        EXPECT_EQ(grid.GetItemText(1, 36), CString(u"1"));  // Q3
        EXPECT_EQ(grid.GetItemText(1, 49), CString(u"1234"));
        EXPECT_EQ(grid.GetItemText(1, 58), CString(u"-1")); // AQ1 with its sign
        // Another view while connected: its headers at once, its area next poll.
        dlg.CheckRadioButton(IDC_IOS_SHOW_IQ, IDC_IOS_SHOW_ANALOG_FLAGS, IDC_IOS_SHOW_FLAGS);
        // Sending the command does not move the radio button by itself, so the button is set first
        // and the handler finds the new choice.
        Command(dlg, IDC_IOS_SHOW_FLAGS);
        // A label column and 100 flags to a row. M3 is therefore in row 1, column 4, and the sixth
        // row holds just 500 to 511.
        EXPECT_EQ(grid.GetColumnCount(), 101);
        EXPECT_EQ(grid.GetItemText(0, 1), CString(u"M0"));
        EXPECT_EQ(grid.GetItemText(6, 0), CString(u"500-511"));
        dlg.OnPollTick();
        EXPECT_EQ(grid.GetItemText(1, 4), CString(u"1")); // M3
        Command(dlg, IDC_IOS_CONNECT);
        EXPECT_FALSE(dlg.IsConnected());
        EXPECT_EQ(Text(dlg, IDC_IOS_CONNECT), CString(u"Connect"));
        // A period of 0 means that the timer is stopped.
        EXPECT_EQ(dlg.GetTimerPeriod(), 0u);
    });
    // Both kinds of link are checked on either run, so nothing may stay open whichever one was
    // used.
    EXPECT_EQ(session.m_bPortOpen, 0);
    EXPECT_EQ(session.m_pTcpSocket, nullptr);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_P(IoStatusDlgTest, AFailedPollClosesTheLinkWithTheCableBox)
{
    ModuleEmulator emulator(kModule);
    Host host;
    CDeviceSession session(&host);
    RunDialog(host, session, GetParam(), emulator, [&](CIOStatus& dlg) {
        Command(dlg, IDC_IOS_CONNECT);
        ASSERT_TRUE(dlg.IsConnected());
        // Stopped after the connect has succeeded, so it is the poll's read that fails and not the
        // opening of the link.
        emulator.Stop();
        dlg.OnPollTick();
        EXPECT_FALSE(dlg.IsConnected());
        EXPECT_EQ(Text(dlg, IDC_IOS_CONNECT), CString(u"Connect"));
        EXPECT_TRUE(dlg.GetDlgItem(IDC_IOS_SERIAL)->IsWindowEnabled());
    });
    // Exactly one box: the failed poll tells the user once and then closes the link, which also
    // frees the serial controls again.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], CDeviceSession::Text(IDS_CHECK_CABLE));
    EXPECT_EQ(session.m_bPortOpen, 0);
    EXPECT_EQ(session.m_pTcpSocket, nullptr);
}

TEST_P(IoStatusDlgTest, DisconnectAndShowActDuringThePollsWaits)
{
    ModuleEmulator emulator(kModule);
    Host host;
    CDeviceSession session(&host);
    RunDialog(host, session, GetParam(), emulator, [&](CIOStatus& dlg) {
        // Posted, not sent: the message stays in the queue until something pumps it, here the
        // waits inside OnPollTick. With Command the handler would have finished before the poll
        // began.
        auto post = [&](UINT id) {
            dlg.PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
        };
        Command(dlg, IDC_IOS_CONNECT);
        ASSERT_TRUE(dlg.IsConnected());
        // Another view chosen while the poll waits: its grid at once, read
        // by that poll, and the link stays.
        dlg.CheckRadioButton(IDC_IOS_SHOW_IQ, IDC_IOS_SHOW_ANALOG_FLAGS, IDC_IOS_SHOW_ANALOG_FLAGS);
        post(IDC_IOS_SHOW_ANALOG_FLAGS);
        dlg.OnPollTick();
        EXPECT_TRUE(dlg.IsConnected());
        EXPECT_EQ(dlg.Grid().GetItemText(0, 1), CString(u"AM0  "));
        EXPECT_EQ(dlg.Grid().GetItemText(1, 1), CString(u"0"));
        // 511 falls in the row that starts at 500, row 6, and is the twelfth entry there; column 0
        // holds the label.
        EXPECT_EQ(dlg.Grid().GetItemText(6, 12), CString(u"0")); // AM511
        // Disconnect while it waits: the poll stops, no failure is told.
        post(IDC_IOS_CONNECT);
        dlg.OnPollTick();
        EXPECT_FALSE(dlg.IsConnected());
        EXPECT_EQ(Text(dlg, IDC_IOS_CONNECT), CString(u"Connect"));
    });
    EXPECT_TRUE(host.boxes.empty());
    // A poll broken off by the user must not look like a broken cable, so the log is searched for
    // the read error as well as the boxes.
    EXPECT_EQ(host.log.Find(u"Read Data Error!"), -1) << host.log.ToUtf8();
    EXPECT_EQ(session.m_bPortOpen, 0);
    EXPECT_EQ(session.m_pTcpSocket, nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, IoStatusDlgTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Serial"; });

TEST(IoStatusDlg, EntriesAreKeptInTheirRanges)
{
    ModuleEmulator emulator("{}");
    Host host;
    CDeviceSession session(&host);
    // The two series on either side of the limit: 0x50 offers 9 baud rates, 0x51 offers 12.
    for (int series : {0x50, 0x51}) {
        RunDialog(
            host, session, false, emulator,
            [&](CIOStatus& dlg) {
                auto* baud = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_IOS_BAUD));
                EXPECT_EQ(baud->GetCount(), series > 0x50 ? 12 : 9);
                dlg.SetDlgItemText(IDC_IOS_DELAY, u"5");
                // Setting the text does not make the control lose focus, so the notification that
                // triggers the range check is sent by hand.
                Command(dlg, IDC_IOS_DELAY, EN_KILLFOCUS);
                EXPECT_EQ(Text(dlg, IDC_IOS_DELAY), CString(u"10"));
                // Too large for 16 bits: cut to a WORD it would be 4464, so a result of 65535
                // shows that the limit is applied to the full number. In the same way 300 must
                // give 255 and not 44.
                dlg.SetDlgItemText(IDC_IOS_DELAY, u"70000");
                Command(dlg, IDC_IOS_DELAY, EN_KILLFOCUS);
                EXPECT_EQ(Text(dlg, IDC_IOS_DELAY), CString(u"65535"));
                dlg.SetDlgItemText(IDC_IOS_ADDRESS, u"300");
                Command(dlg, IDC_IOS_ADDRESS, EN_KILLFOCUS);
                EXPECT_EQ(Text(dlg, IDC_IOS_ADDRESS), CString(u"255"));
                // Ethernet: the serial controls give way to the address controls.
                // A click on Ethernet clears ComPort: the two are one group.
                qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_IOS_ETHERNET)->GetWidget())->click();
                EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_IOS_ETHERNET));
                EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_IOS_SERIAL));
                EXPECT_FALSE(dlg.GetDlgItem(IDC_IOS_BAUD)->IsWindowEnabled());
                EXPECT_TRUE(dlg.GetDlgItem(IDC_IOS_IP)->IsWindowEnabled());
                // The line format text sets parity, data and stop bits.
                auto* format = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_IOS_FORMAT));
                format->SetCurSel(5);
                // SetCurSel raises no selection change of its own; without this command the three
                // members would keep their old values.
                Command(dlg, IDC_IOS_FORMAT, CBN_SELCHANGE);
                EXPECT_EQ(dlg.m_nParity, 2);
                EXPECT_EQ(dlg.m_nStopBits, 2);
                EXPECT_EQ(dlg.m_nDataBits, 8);
            },
            series);
    }
}

} // namespace

TEST(IoStatusDlg, StartsFromTheLinksDeviceAddressAndKeepsTheOneConnectedWith)
{
    ModuleEmulator emulator("{}");
    Host host;
    host.settings.bindings[7] = CString(emulator.Path().c_str());
    host.settings.comPort = 7;
    host.settings.deviceId = 17;
    CDeviceSession session(&host);
    // Operation 13 opens the dialog the way the program does, filled from the link settings, where
    // RunDialog sets the members itself.
    const DeviceOperationFn* op = FindDeviceOperation(13);
    ASSERT_NE(op, nullptr);
    for (const char16_t* typed : {u"42", u"9"}) {
        const bool connect = CString(typed) == u"42";
        CScopedModalHook hook([&](CWnd* wnd) {
            auto* dlg = dynamic_cast<CIOStatus*>(wnd);
            ASSERT_NE(dlg, nullptr);
            // The second round starts from 17 again although the first connected with 42: Host
            // notes the new id in deviceId and leaves its settings alone.
            EXPECT_EQ(Text(*dlg, IDC_IOS_ADDRESS), CString(u"17"));
            dlg->SetDlgItemText(IDC_IOS_ADDRESS, typed);
            if (connect) {
                Command(*dlg, IDC_IOS_CONNECT);
                EXPECT_TRUE(dlg->IsConnected()) << host.log.ToUtf8();
            }
            Command(*dlg, IDC_IOS_CLOSE);
        });
        (*op)(session, 0);
        // Only a connect takes the typed address over.
        EXPECT_EQ(host.deviceId, connect ? 42 : -1);
        // Reset so that -1 after the second round means SetDeviceId was not called in it.
        host.deviceId = -1;
    }
    EXPECT_EQ(session.m_bPortOpen, 0);
}

// Mask, gateway and line format start from the link settings; every view's
// columns fit their texts, so the 100 flag columns are no wider than those.
TEST(IoStatusDlg, StartsFromTheLinkSettingsWithColumnsFittingTheirTexts)
{
    ModuleEmulator emulator("{}");
    Host host;
    host.settings.bindings[7] = CString(emulator.Path().c_str());
    host.settings.comPort = 7;
    host.settings.parity = 2;
    // A flag here, while the dialog holds the number of stop bits: 1 stands for two. With parity 2
    // the format list must then start at "Even,8,2".
    host.settings.twoStopBits = 1;
    host.settings.moduleIp = 0xC0A80214;
    host.settings.moduleMask = 0xFFFFFF00;
    host.settings.moduleGateway = 0xC0A80201;
    CDeviceSession session(&host);
    const DeviceOperationFn* op = FindDeviceOperation(13);
    ASSERT_NE(op, nullptr);
    CScopedModalHook hook([&](CWnd* wnd) {
        auto* dlg = dynamic_cast<CIOStatus*>(wnd);
        ASSERT_NE(dlg, nullptr);
        // Packs the four fields into one DWORD with the first in the highest byte, the same order
        // as in the link settings.
        auto address = [&](UINT id) {
            DWORD a = 0;
            static_cast<CIPAddressCtrl*>(dlg->GetDlgItem(static_cast<int>(id)))->GetAddress(a);
            return a;
        };
        EXPECT_EQ(address(IDC_IOS_MASK), 0xFFFFFF00u);
        EXPECT_EQ(address(IDC_IOS_GATEWAY), 0xC0A80201u);
        auto* format = static_cast<CComboBox*>(dlg->GetDlgItem(IDC_IOS_FORMAT));
        CString chosen;
        format->GetLBText(format->GetCurSel(), chosen);
        EXPECT_EQ(chosen, CString(u"Even,8,2"));
        for (UINT view : {IDC_IOS_SHOW_IQ, IDC_IOS_SHOW_FLAGS, IDC_IOS_SHOW_ANALOG_FLAGS}) {
            dlg->CheckRadioButton(IDC_IOS_SHOW_IQ, IDC_IOS_SHOW_ANALOG_FLAGS, view);
            Command(*dlg, view);
            CGridCtrl& grid = dlg->Grid();
            for (int col = 0; col < grid.GetColumnCount(); ++col) {
                // Row 0 is included, so a header wider than every value decides the width. The
                // test asks for equality: a narrower column would cut a text and a wider one would
                // waste room.
                int widest = 0;
                for (int row = 0; row < grid.GetRowCount(); ++row)
                    widest = std::max(widest, static_cast<int>(grid.GetCellExtent(row, col).cx));
                EXPECT_EQ(grid.GetColumnWidth(col), widest) << view << ", column " << col;
            }
        }
        Command(*dlg, IDC_IOS_CLOSE);
    });
    (*op)(session, 0);
}

TEST(IoStatusDlg, ChineseCaptionAndLabelsFitTheirControls)
{
    ModuleEmulator emulator("{}");
    Host host;
    CDeviceSession session(&host);
    g_nLanguage = 1;
    // Language and text maps are both in place before RunDialog constructs the dialog, whose texts
    // are checked in Chinese.
    BuildChineseTextMaps();
    RunDialog(host, session, false, emulator, [&](CIOStatus& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(u"I/O状态"));
        const std::pair<UINT, const char16_t*> texts[] = {
            {IDC_IOS_BAUD_LABEL, u"波特率"},    {IDC_IOS_FORMAT_LABEL, u"数据位/校验/停止位"},
            {IDC_IOS_ADDRESS_LABEL, u"设备地址"}, {IDC_IOS_REFRESH_LABEL, u"刷新"},
            {IDC_IOS_SHOW_FLAGS, u"标志"},      {IDC_IOS_SERIAL, u"串口"},
            {IDC_IOS_CLOSE, u"关闭"},
        };
        for (const auto& [id, text] : texts)
            EXPECT_EQ(Text(dlg, id), CString(text)) << id;
        EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>{});
    });
    // The language is global to the process, so later tests would run in Chinese without this. An
    // ASSERT added above in the test's own body would skip it.
    g_nLanguage = 0;
}
