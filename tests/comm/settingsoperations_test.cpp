// The settings operations of the dispatcher with their dialogs against the
// module emulator: the lines and boxes of each outcome, the link each uses,
// and the port closed after every case.
#include "comm/dialogs/devicehost.h"
#include "comm/dialogs/settingsdlgs.h"
#include "comm/dialogs/transferdlgs.h"
#include "moduleemulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Serves both as the chosen port number and as the index of its entry in the bindings.
constexpr int kCom = 7;

// Stands in for the frame: it collects log text, boxes and dialog kinds for the tests, while the
// dialogs themselves are still shown by the base class.
struct Host : CWindowDeviceHost {
    Host() : CWindowDeviceHost(nullptr) {}
    DeviceLinkSettings settings;
    CString log;
    std::vector<CString> boxes;
    std::vector<int> shown;
    // Lines are joined as they come, so the expected texts carry their own line ends and can check
    // the order of several lines.
    void Log(const CString& text) override { log += text; }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return 0x5388; }
    void ConfigureLink(BOOL) override {}
    void SetPendingCommText(const CString&) override {}
    int MessageBox(const CString& text, UINT) override
    {
        // The box is recorded and answered with OK at once, so no operation waits for a user.
        boxes.push_back(text);
        return IDOK;
    }
    int ShowDeviceDialog(int kind, BYTE* password) override
    {
        shown.push_back(kind);
        // The real dialog is still created after the kind is noted, so tests can fetch it and read
        // its members.
        return CWindowDeviceHost::ShowDeviceDialog(kind, password);
    }
};

// One emulated module behind COM 7 and loopback TCP.
struct Rig {
    // The state is JSON that sets up the module. Link mode 0 uses the COM port and 1 selects
    // Modbus TCP.
    explicit Rig(const std::string& state, int linkMode = 0) : emulator(state)
    {
        host.settings.comPort = kCom;
        // Points COM 7 at the emulator's end of the line, so opening that port reaches the
        // emulated module.
        host.settings.bindings[kCom] = CString(emulator.Path().c_str());
        // The loopback address as one number, with its first part, 127, in the top byte.
        host.settings.moduleIp = 0x7F000001;
        host.settings.tcpPort = emulator.TcpPort();
        host.settings.linkMode = linkMode;
    }
    // The order of these members matters: the session keeps a pointer to the host, and members are
    // destroyed in reverse, so the session goes first while the host and the emulator still exist.
    ModuleEmulator emulator;
    Host host;
    CDeviceSession session{&host};
    template <class T>
    T* Dialog(int kind) { return dynamic_cast<T*>(host.GetDeviceDialog(kind)); }
    // Counts the "rx" entries in the emulator's log. Equal counts before and after an operation
    // show that it sent the module nothing.
    int Requests() const
    {
        const std::string log = emulator.Log();
        int n = 0;
        for (size_t at = log.find("\"rx\""); at != std::string::npos; at = log.find("\"rx\"", at + 1))
            ++n;
        return n;
    }
};

const CString kCable = u"Please check if cable connects Device and PC, Initial/Run Mode Setting, ComPort is selected "
                       u"correctly, and Machine type(Device/PC) matches!";

TEST(SettingsOperations, ClockRequestsOnBothLinks)
{
    // The clock is frozen because two running seconds would already move it to the next day.
    Rig rig(R"({"rtc": {"time": "2031-07-04 23:59:58", "frozen": true}})");
    rig.session.OnDeviceOperation(18, 0);
    EXPECT_EQ(rig.host.shown, (std::vector<int>{4}));
    auto* clock = rig.Dialog<CSetClockDlg>(4);
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(clock->GetSafeHwnd(), nullptr);
    // The second argument carries the flags that the dialogs post: 2 is the clock dialog's Read, 1
    // its Write.
    rig.session.OnDeviceOperation(23, 2);
    EXPECT_EQ(clock->m_nYear, 2031);
    EXPECT_EQ(rig.host.log, CString(u"Clock Reading Succeeds\n"));
    EXPECT_FALSE(rig.session.m_bPortOpen);
    // Over Modbus TCP the write is refused before anything is sent; the read runs.
    rig.host.settings.linkMode = 1;
    const int before = rig.Requests();
    rig.session.OnDeviceOperation(23, 1);
    ASSERT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_EQ(rig.host.boxes[0],
              CString(u"Modbus TCP does not support this function yet, please select Comport Interface."));
    EXPECT_EQ(rig.Requests(), before);
    // A deliberately wrong year, so that 2031 below can come only from the second read and not
    // from the first.
    clock->m_nYear = 2020;
    rig.session.OnDeviceOperation(23, 2);
    EXPECT_EQ(clock->m_nYear, 2031);
    clock->DestroyWindow();
}

TEST(SettingsOperations, FailuresGiveTheirLineAndBox)
{
    // A lost reply, a bad checksum, an exception reply and a module of another series each have
    // their own line, chosen by the requested flag, but share one box text.
    struct {
        const char* state;
        LPARAM flags;
        const char16_t* line;
    } cases[] = {
        {R"({"faults": {"drop_every": 1}})", 2, u"Clock Reading Suspend!\n"},
        {R"({"faults": {"bad_crc_every": 1}})", 32, u"Clock Calibration Reading Suspend!\n"},
        {R"({"faults": {"exception": {"code": 220, "exception": 3}}})", 1, u"Clock Setting Suspend!\n"},
        {R"({"series": 83})", 64, u"WIFI Setup Setting Suspend!\n"},
    };
    for (const auto& c : cases) {
        // A new rig per case keeps the log and the boxes free of the previous case's results.
        Rig rig(c.state);
        rig.session.OnDeviceOperation(23, c.flags);
        // Searches instead of comparing the whole log, as other lines may stand around the
        // expected one.
        EXPECT_TRUE(rig.host.log.Find(c.line) >= 0) << c.state << rig.host.log.ToUtf8();
        ASSERT_EQ(rig.host.boxes.size(), 1u) << c.state;
        EXPECT_EQ(rig.host.boxes[0], kCable);
        EXPECT_FALSE(rig.session.m_bPortOpen) << c.state;
    }
}

TEST(SettingsOperations, ReadsShowTheirDialogs)
{
    // Summer/winter time: the rule read selects "US" in the dialog it shows.
    Rig dst(R"({"summer_time": [4, 0, 10, 0, 28, 0, 3, 0, 25, 0, 60, 0]})");
    dst.session.OnDeviceOperation(19, 0);
    EXPECT_EQ(dst.host.shown, (std::vector<int>{5}));
    auto* summer = dst.Dialog<CSummerTimeDlg>(5);
    ASSERT_NE(summer->GetSafeHwnd(), nullptr);
    CString preset;
    summer->GetDlgItem(1208)->GetWindowText(preset);
    EXPECT_EQ(preset, CString(u"US"));
    summer->DestroyWindow();

    // WiFi with Modbus TCP chosen still reads over the COM port.
    Rig wifi(R"({"series": 82})", 1);
    wifi.session.OnDeviceOperation(14, 0);
    // The full log is compared, so an extra line, such as one about the unsupported link, would
    // fail here.
    EXPECT_EQ(wifi.host.log, CString(u"WIFI Setup Reading Starts...\nWIFI Setup Reading Succeeds\n"));
    EXPECT_EQ(wifi.host.shown, (std::vector<int>{7}));
    EXPECT_EQ(wifi.Dialog<CWifiSetupDlg>(7)->m_strMac, CString(u"02-00-00-00-00-01"));
    // The emulator's own log shows which link was used; the rig was set to link mode 1, yet the
    // request came in as "rtu".
    EXPECT_TRUE(wifi.emulator.Log().find("\"link\": \"rtu\"") != std::string::npos);
    wifi.Dialog<CWifiSetupDlg>(7)->DestroyWindow();

    // A failed read shows no dialog.
    Rig other(R"({"series": 83})");
    other.session.OnDeviceOperation(26, 0);
    // The dialog follows only a successful read, so the user never sees settings that were not
    // read.
    EXPECT_TRUE(other.host.shown.empty());
    EXPECT_TRUE(other.host.log.Find(u"Recontrol Control WIFI(Pellan) Setup Reading Error!\n") >= 0);
    EXPECT_EQ(other.host.boxes.size(), 1u);
}

TEST(SettingsOperations, FactoryResetClosesThePortOnEveryPath)
{
    Rig other(R"({"series": 83})");
    other.session.OnDeviceOperation(27, 0);
    EXPECT_EQ(other.host.log,
              CString(u"Remote Control WIFI(Pellan) Factory Reset Starts...\nMachine type mismatch Error!\n"));
    // The single request shows that the operation stops at the mismatch and sends nothing further.
    EXPECT_EQ(other.Requests(), 1);
    EXPECT_FALSE(other.session.m_bPortOpen);
    EXPECT_FALSE(other.session.m_bDeviceOpen);
    // Unlike the failures above, a mismatch here is reported in the log alone, without a box.
    EXPECT_TRUE(other.host.boxes.empty());

    Rig remote(R"({"series": 50, "reset_ms": 300})");
    remote.session.OnDeviceOperation(27, 0);
    EXPECT_TRUE(remote.host.log.Find(u"Factory Reset Setting Succeeds\n") >= 0);
    EXPECT_FALSE(remote.session.m_bPortOpen);
    // The progress window must be gone by the time the operation returns.
    EXPECT_EQ(remote.host.GetProgressDlg()->GetSafeHwnd(), nullptr);
}

} // namespace
