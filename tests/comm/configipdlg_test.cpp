// Get Run Mode IP: the module's run-mode network block shown in "Config IP
// Address", read from the module emulator over a bound COM number, and what
// the command reports for an older series, a Modbus TCP choice and a module
// that does not answer; monitoring lets go of the port first.
#include "comm/deviceops.h"
#include "comm/dialogs/configipdlg.h"
#include "moduleemulator.h"
#include "resources/link_ids.h"

#include <gtest/gtest.h>

namespace {

// Checks the dialog that shows a module's run-mode network settings, first filled from a hand-made
// register block, then through the whole command against the emulator. The controls can be read
// only while the dialog is up, so a modal hook copies their texts into a plain struct and the
// comparisons follow after the dialog has gone. In the command tests a device session works on a
// recording host, which keeps the boxes, the log and the port state changes. Those records show
// how the command ended when no dialog opened.
CString Text(CDialog& dlg, UINT id)
{
    CString text;
    dlg.GetDlgItem(static_cast<int>(id))->GetWindowText(text);
    return text;
}

// The shown flag stays false unless a capture took place, which tells a dialog that did not open
// from one with empty fields.
struct Shown {
    bool shown = false;
    CString ip, mask, gateway, port, deviceId, model, protocol;
    UINT dhcp = 0;
};

// Must be called from the modal hook, while the dialog's controls exist.
Shown Capture(CDialog& dlg)
{
    Shown s;
    s.shown = true;
    s.ip = Text(dlg, IDC_LINK_IP);
    s.mask = Text(dlg, IDC_LINK_MASK);
    s.gateway = Text(dlg, IDC_LINK_GATEWAY);
    s.port = Text(dlg, IDC_RUNIP_PORT);
    s.deviceId = Text(dlg, IDC_RUNIP_DEVICE_ID);
    s.model = Text(dlg, IDC_RUNIP_MODEL);
    s.protocol = Text(dlg, IDC_RUNIP_PROTOCOL);
    s.dhcp = dlg.IsDlgButtonChecked(IDC_RUNIP_DHCP);
    return s;
}

TEST(ConfigIpDlg, ShowsTheBlockAsTheModuleLaysItOut)
{
    // Model 1, device 7, protocol 0, fixed address, 10.1.2.3 / 255.255.0.0 / 10.1.0.1, port 1502.
    const WORD registers[11] = {1, 7, 0, 1, 0x010A, 0x0302, 0xFFFF, 0x0000, 0x010A, 0x0100, 1502};
    BYTE data[22];
    // Each register becomes two bytes, high byte first: port 1502 is 0x05DE and is stored as 05
    // DE. Address registers hold the earlier octet in their low byte, so 0x010A, 0x0302 reads as
    // 10.1 and 2.3, giving 10.1.2.3.
    for (int i = 0; i < 11; ++i) {
        data[2 * i] = static_cast<BYTE>(registers[i] >> 8);
        data[2 * i + 1] = static_cast<BYTE>(registers[i] & 0xFF);
    }
    CConfigIpDlg dlg;
    dlg.SetFrom(RunModeNetwork::FromRegisters(data));
    Shown shown;
    CScopedModalHook hook([&](CWnd*) {
        shown = Capture(dlg);
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(shown.ip, CString(u"10.1.2.3"));
    EXPECT_EQ(shown.mask, CString(u"255.255.0.0"));
    EXPECT_EQ(shown.gateway, CString(u"10.1.0.1"));
    EXPECT_EQ(shown.port, CString(u"1502"));
    EXPECT_EQ(shown.deviceId, CString(u"7"));
    // Model 1 shows as Master and protocol 0 as Modbus TCP. The fourth register is 1 for a fixed
    // address, so the DHCP box stays unchecked.
    EXPECT_EQ(shown.model, CString(u"Master"));
    EXPECT_EQ(shown.protocol, CString(u"Modbus TCP"));
    EXPECT_EQ(shown.dhcp, 0u);
}

// Records what the session asks of its host. Every message box is answered with IDOK at once, so a
// command runs to its end without a user.
struct Host : IDeviceHost {
    DeviceLinkSettings settings;
    CString log;
    std::vector<CString> boxes;
    int configured = 0;
    std::vector<BOOL> portStates;
    void Log(const CString& text) override { log += text; }
    void PortStateChanged(BOOL open) override { portStates.push_back(open); }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return 0x5388; }
    int MessageBox(const CString& text, UINT) override
    {
        boxes.push_back(text);
        return IDOK;
    }
    void ConfigureLink(BOOL) override { ++configured; }
    int ShowDeviceDialog(int, BYTE*) override { return -1; }
    BOOL SendTransferProgress(int, int) override { return FALSE; }
    void CloseProgressWindow() override {}
    void SetPendingCommText(const CString&) override {}
};

TEST(GetRunModeIp, AgainstTheEmulator)
{
    const CString cableHint = u"Please check if cable connects Device and PC, Initial/Run Mode Setting, ComPort is "
                              u"selected correctly, and Machine type(Device/PC) matches!";
    // A null box means that none is expected, except in the stopped row, where the cable hint is
    // expected instead. A null log leaves the log text unchecked, while an empty one demands that
    // nothing was logged.
    struct Case {
        const char* name;
        const char* state;
        int linkMode;
        bool stop; // the emulator is stopped first
        bool shows;
        const char16_t* box;
        const char16_t* log;
    } cases[] = {
        {"run-mode block", "{}", 0, false, true, nullptr, u""},
        {"older series", R"({"series": 82})", 0, false, false, u"Machine type must be Vaneo or newer.",
         u"Machine type mismatch Error!\n"},
        {"Modbus TCP chosen", "{}", 1, false, false,
         u"Please select a Comport([Communication Configuration]) and get the Run Mode IP address from machine.", u""},
        {"no module", "{}", 0, true, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ModuleEmulator emulator(c.state);
        ASSERT_TRUE(emulator.Running());
        Host host;
        host.settings.comPort = 9;
        host.settings.bindings[9] = CString(emulator.Path().c_str());
        host.settings.linkMode = c.linkMode;
        // This is 127.0.0.1. With link mode 1 the command must still answer with the box asking
        // for a COM port and show no dialog.
        host.settings.moduleIp = 0x7F000001;
        if (c.stop) {
            // The pty's link stays behind a stopped emulator only as a dangling name.
            emulator.Stop();
        }
        CDeviceSession session(&host);
        Shown shown;
        {
            // The command creates its dialog itself, so the hook's window is the only way to reach
            // it. The port is expected to be still open while the dialog is up; the check after
            // the command finds it closed.
            CScopedModalHook hook([&](CWnd* wnd) {
                shown = Capture(*dynamic_cast<CDialog*>(wnd));
                EXPECT_TRUE(session.m_bPortOpen);
            });
            RunGetRunModeIp(session, nullptr);
        }
        // Expected in the refused rows as well, so the operation number has to be set before the
        // command checks the series or the link mode.
        EXPECT_EQ(session.m_nDeviceOperation, 28);
        // Holds for every row: whether the block was shown, refused or not answered, the command
        // leaves the port closed.
        EXPECT_FALSE(session.m_bPortOpen) << c.name;
        EXPECT_EQ(host.configured, 0) << c.name;
        EXPECT_EQ(shown.shown, c.shows) << c.name;
        if (c.shows) {
            EXPECT_EQ(shown.ip, CString(u"192.0.2.10"));
            EXPECT_EQ(shown.mask, CString(u"255.255.255.0"));
            EXPECT_EQ(shown.gateway, CString(u"192.0.2.1"));
            EXPECT_EQ(shown.port, CString(u"502"));
            EXPECT_EQ(shown.model, CString(u"Slave"));
            EXPECT_EQ(shown.dhcp, 1u);
        }
        // The stopped emulator takes precedence over the row's box column. An empty text then
        // becomes an empty list, so the comparison also catches a box nobody expected.
        const CString box = c.stop ? cableHint : CString(c.box ? c.box : u"");
        EXPECT_EQ(host.boxes, box.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{box}) << c.name;
        if (c.log) {
            EXPECT_EQ(host.log, CString(c.log)) << c.name << ": " << host.log.ToUtf8();
        }
    }
}

TEST(GetRunModeIp, EndsMonitoringFirst)
{
    // Monitoring holds the port: it lets go, with its own line, before the
    // command opens the port, and the block is read and shown.
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    Host host;
    host.settings.comPort = 9;
    host.settings.bindings[9] = CString(emulator.Path().c_str());
    CDeviceSession session(&host);
    // Opened here to play the part of monitoring, which already holds the port when the command
    // starts.
    ASSERT_TRUE(session.OpenDevicePort());
    // The holder callback has to close the port itself, since the command opens it again
    // afterwards. It logs after closing, and the log is compared whole, so a second call would
    // fail the test.
    session.SetLinkHolder([&] {
        session.CloseDevicePort();
        host.Log(u"Monitoring End.\n");
    });
    Shown shown;
    {
        CScopedModalHook hook([&](CWnd* wnd) { shown = Capture(*dynamic_cast<CDialog*>(wnd)); });
        RunGetRunModeIp(session, nullptr);
    }
    EXPECT_EQ(host.log, CString(u"Monitoring End.\n"));
    // In order: opened by the test, closed by the holder, opened by the command, closed when the
    // command ends. A command that opened the port before asking the holder to let go would break
    // this sequence.
    EXPECT_EQ(host.portStates, (std::vector<BOOL>{TRUE, FALSE, TRUE, FALSE}));
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.ip, CString(u"192.0.2.10"));
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
