// The settings operations against the module emulator on a pseudo-terminal
// and on loopback TCP: the frames it logs, what reads give back, and how
// each refusal ends.
#include "comm/settingsops.h"
#include "moduleemulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives CDeviceSettingsLink against an emulated module and compares both ends of the exchange. A
// test builds a Rig from a JSON state, opens the serial port or connects the socket, and then runs
// operations chosen by DS_ flags. Values travel through the records the rig owns: a write takes
// them from there and a read puts them back. What an operation says arrives in the sink, while the
// requests it sent are read out of the emulator's log, which runs on across the operations of one
// rig.
struct RecordingSink : IModuleLinkSink {
    CString log;
    std::vector<int> progress;
    void Log(const CString& text) override { log += text; }
    void ReportProgress(int percent) override { progress.push_back(percent); }
};

// One module, the link and the dialogs' records; device ID 1.
struct Rig {
    explicit Rig(const std::string& state = "{}") : emulator(state) {}
    ModuleEmulator emulator;
    RecordingSink sink;
    CModuleLink link{&sink};
    ClockSettings clock;
    SummerTimeSettings dst;
    WifiSettings wifi;
    RemoteWifiSettings remote;
    // Built after everything it is given: link, sink and the four records come earlier in the
    // declaration order, which is also the order of construction. ops works on the records through
    // pointers, so tests assign to them before a write and look there after a read.
    CDeviceSettingsLink ops{link, &sink, {&clock, &dst, &wifi, &remote}, 1};

    bool Open() { return link.OpenSerialPort(CString(emulator.Path().c_str()), 7, 115200, 8, 0, 0); }
    int Run(UINT flags)
    {
        int error = -1;
        const int result = ops.ReadWriteDeviceSettings(flags, &error);
        lastError = error;
        return result;
    }
    bool Connect() { return socket.Connect(0x7F000001, WORD(emulator.TcpPort()), 1000); }
    int RunTcp(UINT flags)
    {
        int error = -1;
        const int result = ops.ReadWriteDeviceSettingsTcp(socket, flags, &error);
        lastError = error;
        return result;
    }
    // The request PDUs in the frame log, as hex.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        const std::string log = emulator.Log();
        const std::string key = "\"rx\": \"";
        // An entry holding "rx": "0300d20003" yields 0300d20003, the text from the end of the
        // seven-character key to the next quote. A log without requests gives an empty vector, so
        // back() needs an operation known to have sent something.
        for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
            const size_t from = at + key.size();
            out.push_back(log.substr(from, log.find('"', from) - from));
        }
        return out;
    }
    // rfind from position 0 can match at the start alone, so this compares the leading hex digits.
    // Two digits are the function code: "06" counts single register writes, while a 06 further
    // inside a frame is not counted.
    int CountWithPrefix(const std::string& prefix) const
    {
        const auto r = Requests();
        return int(std::count_if(r.begin(), r.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
    CTcpClientSocket socket;
    int lastError = 0;
};

// A fragment without braces, to be joined with other members of the state. The clock stands two
// seconds before midnight; if it ran on, a slow read could return 5 July and break the exact
// comparison.
constexpr const char* kFrozenClock = R"("rtc": {"time": "2031-07-04 23:59:58", "frozen": true})";

TEST(SettingsOpsTest, ClockWritesBySeriesAndReadsBack)
{
    // Both frames carry 2014-02-28 13:14:15 as 07de, 0002, 001c, 000d, 000e, 000f. For series 0x21
    // these are 6 words in 0c = 12 bytes. For 0x53 the day of the week, 0005, goes in front, which
    // makes 7 words in 0e = 14 bytes.
    struct {
        BYTE series;
        const char* frame; // code 220, address, 00, count, bytes, payload
    } cases[] = {
        {0x21, "dc218800060c07de0002001c000d000e000f"},
        {0x53, "dc538800070e000507de0002001c000d000e000f"},
    };
    for (const auto& c : cases) {
        Rig rig("{\"series\": " + std::to_string(c.series) + ", " + kFrozenClock + "}");
        ASSERT_TRUE(rig.emulator.Running());
        ASSERT_TRUE(rig.Open());
        ASSERT_EQ(rig.Run(DS_CLOCK_READ), CDeviceSettingsLink::kDone) << rig.lastError;
        EXPECT_EQ((std::vector<int>{rig.clock.m_nYear, rig.clock.m_nMonth, rig.clock.m_nDay, rig.clock.m_nHour,
                                    rig.clock.m_nMinute, rig.clock.m_nSecond, rig.clock.m_nDayOfWeek}),
                  (std::vector<int>{2031, 7, 4, 23, 59, 58, 5}));
        rig.clock = ClockSettings();
        rig.clock.m_nYear = 2014;
        rig.clock.m_nMonth = 2;
        rig.clock.m_nDay = 28;
        rig.clock.m_nDayOfWeek = 5;
        rig.clock.m_nHour = 13;
        rig.clock.m_nMinute = 14;
        rig.clock.m_nSecond = 15;
        ASSERT_EQ(rig.Run(DS_CLOCK_WRITE), CDeviceSettingsLink::kDone) << rig.lastError;
        EXPECT_EQ(rig.Requests().back(), c.frame);
        EXPECT_EQ(rig.sink.log, CString(u"Clock Setting Starts...\n"));
        // Blanked so that values left from the write cannot pass for values read. The day of the
        // week is not compared below, as the 0x21 frame does not carry it.
        rig.clock = ClockSettings();
        ASSERT_EQ(rig.Run(DS_CLOCK_READ), CDeviceSettingsLink::kDone);
        EXPECT_EQ((std::vector<int>{rig.clock.m_nYear, rig.clock.m_nMonth, rig.clock.m_nDay, rig.clock.m_nHour,
                                    rig.clock.m_nMinute, rig.clock.m_nSecond}),
                  (std::vector<int>{2014, 2, 28, 13, 14, 15}));
    }
}

TEST(SettingsOpsTest, CalibrationAndSummerTimeFrames)
{
    Rig rig(R"({"registers": {"262": 5, "263": 12},
                "summer_time": [4, 0, 10, 0, 28, 0, 3, 0, 25, 0, 60, 0]})");
    ASSERT_TRUE(rig.Open());
    ASSERT_EQ(rig.Run(DS_CALIBRATION_READ), CDeviceSettingsLink::kDone);
    // With register 262 at 5, the 12 in register 263 reads as -12. The write of 7 below sends 0000
    // and then 0007 and reads back positive, so the sign travels apart from the magnitude.
    EXPECT_EQ(rig.clock.m_nCalibration, -12);
    rig.clock.m_nCalibration = 7;
    ASSERT_EQ(rig.Run(DS_CALIBRATION_WRITE), CDeviceSettingsLink::kDone);
    EXPECT_EQ(rig.Requests().back(), "ea00000007");
    ASSERT_EQ(rig.Run(DS_CALIBRATION_READ), CDeviceSettingsLink::kDone);
    EXPECT_EQ(rig.clock.m_nCalibration, 7);

    ASSERT_EQ(rig.Run(DS_SUMMER_TIME_READ), CDeviceSettingsLink::kDone);
    EXPECT_EQ(rig.Requests().back(), "f9200004b80c");
    EXPECT_TRUE(rig.dst.m_bDstActive);
    EXPECT_EQ(CString(SummerTimeSettings::kPresets[rig.dst.m_nDstPreset]), CString(u"US"));
    rig.dst.m_nDstPreset = SummerTimeSettings::kFreelyAdjustable;
    rig.dst.m_nStartMonth = 3;
    rig.dst.m_nStartDay = 25;
    rig.dst.m_nEndMonth = 10;
    rig.dst.m_nEndDay = 28;
    rig.dst.m_nTimeDiff = 60;
    ASSERT_EQ(rig.Run(DS_SUMMER_TIME_WRITE), CDeviceSettingsLink::kDone);
    // After e9 and four more bytes come 0a 1c for the end (10/28), 03 19 for the start (3/25) and
    // 3c for the difference of 60. The end goes before the start, the reverse of the order in
    // which the fields are set above.
    EXPECT_EQ(rig.Requests().back(), "e9010000000a1c03193c000000");
    EXPECT_TRUE(rig.sink.log.Find(u"Summer/Winter Time Writing Starts...\n") >= 0);
}

TEST(SettingsOpsTest, RefusedAndDamagedReplies)
{
    // The exception rows name the function code their operation uses: 249 is f9, the summer time
    // read, and 220 is dc, the clock write. The last three rows get replies that arrive intact but
    // hold refused values: rule 9, calibration 65535, and a clock one second short of 2010.
    struct {
        const char* name;
        const char* state;
        UINT flags;
        const char16_t* logged;
    } cases[] = {
        {"exception 2 to 249", R"({"faults": {"exception": {"code": 249, "exception": 2}}})", DS_SUMMER_TIME_READ,
         u""},
        {"exception 3 to 220", R"({"faults": {"exception": {"code": 220, "exception": 3}}})", DS_CLOCK_WRITE, u""},
        {"every reply dropped", R"({"faults": {"drop_every": 1}})", DS_CLOCK_READ, u"Time Out!"},
        {"every CRC bad", R"({"faults": {"bad_crc_every": 1}})", DS_CALIBRATION_READ, u"Check Sum Error!"},
        {"rule 9 stored", R"({"summer_time": [9, 0, 10, 0, 28, 0, 3, 0, 25, 0, 60, 0]})", DS_SUMMER_TIME_READ,
         u"Data Out Of Range Error!"},
        {"calibration 65535", R"({"registers": {"263": 65535}})", DS_CALIBRATION_READ, u"Data Out Of Range Error!"},
        {"clock before 2010", R"({"rtc": {"time": "2009-12-31 23:59:59", "frozen": true}})", DS_CLOCK_READ,
         u"Data Out Of Range Error!"},
    };
    for (const auto& c : cases) {
        Rig rig(c.state);
        ASSERT_TRUE(rig.Open()) << c.name;
        // Known values to be found again after the failure. All three are checked in each case, so
        // a reply has to be judged before any of it is stored in a record.
        rig.dst.m_nDstPreset = 4;
        rig.clock.m_nCalibration = 3;
        rig.clock.m_nYear = 2020;
        EXPECT_EQ(rig.Run(c.flags), CDeviceSettingsLink::kFailed) << c.name;
        EXPECT_NE(rig.lastError, 0) << c.name;
        EXPECT_TRUE(rig.sink.log.Find(c.logged) >= 0) << c.name << ": " << rig.sink.log.str().size();
        // Nothing read is taken.
        EXPECT_EQ(rig.dst.m_nDstPreset, 4) << c.name;
        EXPECT_EQ(rig.clock.m_nCalibration, 3) << c.name;
        EXPECT_EQ(rig.clock.m_nYear, 2020) << c.name;
    }
}

TEST(SettingsOpsTest, WifiBlockOfTheWifiSeries)
{
    Rig rig(R"({"series": 82})");
    ASSERT_TRUE(rig.Open());
    rig.wifi.m_strSsid = u"Line4";
    rig.wifi.m_strPassword = u"secret99";
    rig.wifi.m_nDeviceMode = 1;
    rig.wifi.m_nWifiDeviceId = 3;
    ASSERT_EQ(rig.Run(DS_WIFI_WRITE), CDeviceSettingsLink::kDone) << rig.lastError;
    const auto requests = rig.Requests();
    // Registers 9160 to 9272 are 113 single writes. One request goes ahead of them and the e9
    // frame comes after, hence 1 + 113 + 1 = 115. In this list index i holds register 9159 + i, so
    // 9272 is at 113.
    ASSERT_GE(requests.size(), 115u);
    EXPECT_EQ(rig.CountWithPrefix("06"), 113);
    EXPECT_EQ(requests[1], "0623c80001");             // 9160: station mode
    EXPECT_EQ(requests[113], "0624380000");           // 9272, the TX power, is the last
    EXPECT_EQ(requests.back().substr(0, 2), "e9");   // the summer/winter time frame closes it
    EXPECT_TRUE(rig.sink.log.Find(u"WIFI Setup Setting Starts...\n") >= 0);

    rig.wifi = WifiSettings();
    ASSERT_EQ(rig.Run(DS_WIFI_READ), CDeviceSettingsLink::kDone) << rig.lastError;
    EXPECT_EQ(rig.wifi.m_strSsid, CString(u"Line4"));
    EXPECT_EQ(rig.wifi.m_strPassword, CString(u"secret99"));
    EXPECT_EQ(rig.wifi.m_strMac, CString(u"02-00-00-00-00-01"));
    EXPECT_EQ(rig.wifi.m_nWifiDeviceId, 3u);
    // The read takes the summer/winter time rule too.
    EXPECT_EQ(rig.CountWithPrefix("f9"), 1);
}

TEST(SettingsOpsTest, WifiRefusals)
{
    struct {
        const char* name;
        const char* state;
        UINT flags;
        int result;
        const char16_t* logged;
    } cases[] = {
        {"write to series 0x53", R"({"series": 83})", DS_WIFI_WRITE, 0, u"Machine type mismatch Error!\n"},
        {"read from series 0x53", R"({"series": 83})", DS_WIFI_READ, 0, u"Machine type mismatch Error!\n"},
        {"normal mode", R"({"series": 82, "initial_mode": 1})", DS_WIFI_READ, 0, u"Initial Mode Setting Error!\n"},
        {"older module goes on", R"({"series": 82, "faults": {"older_module": true}})", DS_WIFI_READ, 2, u""},
    };
    for (const auto& c : cases) {
        Rig rig(c.state);
        ASSERT_TRUE(rig.Open());
        EXPECT_EQ(rig.Run(c.flags), c.result) << c.name;
        EXPECT_TRUE(rig.sink.log.Find(c.logged) >= 0) << c.name;
        // A refusal returns 0 with kReported, its reason being in the log already. The absence of
        // 06 and e9 requests shows that it came before a Wi-Fi register or the summer time rule
        // was written.
        if (c.result == 0) {
            EXPECT_EQ(rig.lastError, CDeviceSettingsLink::kReported) << c.name;
            EXPECT_EQ(rig.CountWithPrefix("06"), 0) << c.name;
            EXPECT_EQ(rig.CountWithPrefix("e9"), 0) << c.name;
        }
    }
}

TEST(SettingsOpsTest, RemoteModuleRoundTripAndFactoryReset)
{
    Rig rig(R"({"series": 50, "reset_ms": 3000})");
    ASSERT_TRUE(rig.Open());
    ASSERT_EQ(rig.Run(DS_REMOTE_READ), CDeviceSettingsLink::kDone) << rig.lastError;
    EXPECT_EQ(rig.remote.m_strSsid, CString(u"PELLAN"));
    EXPECT_EQ(rig.remote.m_strMac, CString(u"02-00-00-00-00-32"));
    rig.remote.m_strSsid = u"Hoist";
    rig.remote.m_strKeyPassword = u"615";
    rig.remote.m_nSleepMode = 3;
    ASSERT_EQ(rig.Run(DS_REMOTE_WRITE), CDeviceSettingsLink::kDone) << rig.lastError;
    const std::string block = rig.Requests().back();
    EXPECT_EQ(block.substr(0, 12), "100000004a94"); // code 16 at 0, 74 registers, 148 bytes
    rig.remote = RemoteWifiSettings();
    ASSERT_EQ(rig.Run(DS_REMOTE_READ), CDeviceSettingsLink::kDone);
    EXPECT_EQ(rig.remote.m_strSsid, CString(u"Hoist"));
    EXPECT_EQ(rig.remote.m_strKeyPassword, CString(u"615"));
    EXPECT_EQ(rig.remote.m_nSleepMode, 3);
    EXPECT_EQ(rig.remote.m_strMac, CString(u"02-00-00-00-00-32")); // written back unchanged

    rig.sink.progress.clear();
    EXPECT_EQ(rig.ops.FactoryResetRemoteModule(), CDeviceSettingsLink::ResetOutcome::Done);
    EXPECT_TRUE(rig.sink.log.Find(u"Remote Control WIFI(Pellan) Factory Reset Setting Succeeds\n") >= 0);
    const auto& p = rig.sink.progress;
    // The shortest run that passes has four reports: 0, one value strictly between 0 and 100, then
    // 100 and the closing -1.
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p.front(), 0);
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](int v) { return v > 0 && v < 100; })) << "the bar moves";
    EXPECT_EQ(p[p.size() - 2], 100);
    EXPECT_EQ(p.back(), -1);
    ASSERT_EQ(rig.Run(DS_REMOTE_READ), CDeviceSettingsLink::kDone);
    EXPECT_EQ(rig.remote.m_strSsid, CString(u"PELLAN"));
}

TEST(SettingsOpsTest, RemoteModuleRefusals)
{
    // The write sends 74 registers, yet an echoed count of 64 is accepted and 73 is refused. The
    // check is therefore not a matter of being close to the number sent.
    struct {
        const char* name;
        const char* state;
        int result;
        const char16_t* logged;
    } cases[] = {
        {"echo 64 admitted", R"({"series": 50, "faults": {"remote_echo_count": 64}})", 2, u""},
        {"echo 73 refused", R"({"series": 50, "faults": {"remote_echo_count": 73}})", 0, u"Register Number Error!\n"},
        {"another module", R"({"series": 83})", 0, u"Machine type mismatch Error!\n"},
    };
    for (const auto& c : cases) {
        Rig rig(c.state);
        ASSERT_TRUE(rig.Open());
        EXPECT_EQ(rig.Run(DS_REMOTE_WRITE), c.result) << c.name;
        EXPECT_TRUE(rig.sink.log.Find(c.logged) >= 0) << c.name;
        // A refusal may come before the progress bar was started, in which case there is nothing
        // to close. Once any percentage was reported, the last report has to be -1.
        if (c.result == 0 && !rig.sink.progress.empty()) {
            EXPECT_EQ(rig.sink.progress.back(), -1) << c.name;
        }
    }
    // A factory reset against another module reads its identity and sends nothing else.
    Rig other(R"({"series": 83})");
    ASSERT_TRUE(other.Open());
    EXPECT_EQ(other.ops.FactoryResetRemoteModule(), CDeviceSettingsLink::ResetOutcome::Stopped);
    EXPECT_EQ(other.sink.log, CString(u"Machine type mismatch Error!\n"));
    // Function 03 asks for 3 registers from 0x00d2. Comparing the whole list, not just its last
    // entry, rules out a reset command sent before the identity was judged.
    EXPECT_EQ(other.Requests(), (std::vector<std::string>{"0300d20003"}));
    EXPECT_TRUE(other.sink.progress.empty());
}

TEST(SettingsOpsTest, OverModbusTcp)
{
    Rig rig(std::string("{\"series\": 82, ") + kFrozenClock + "}");
    ASSERT_TRUE(rig.Connect());
    ASSERT_EQ(rig.RunTcp(DS_CLOCK_READ), CDeviceSettingsLink::kDone) << rig.lastError;
    EXPECT_EQ(rig.clock.m_nYear, 2031);
    rig.wifi.m_strSsid = u"TcpNet";
    ASSERT_EQ(rig.RunTcp(DS_WIFI_WRITE), CDeviceSettingsLink::kDone) << rig.lastError;
    EXPECT_EQ(rig.CountWithPrefix("06"), 113);
    EXPECT_EQ(rig.Requests().back().substr(0, 2), "e9");
    ASSERT_EQ(rig.RunTcp(DS_SUMMER_TIME_READ), CDeviceSettingsLink::kDone) << rig.lastError;

    // A register echo of another address stops the write before its closing frame.
    Rig bad(R"({"series": 82, "faults": {"bad_echo_address": 9170}})");
    ASSERT_TRUE(bad.Connect());
    EXPECT_EQ(bad.RunTcp(DS_WIFI_WRITE), CDeviceSettingsLink::kFailed);
    EXPECT_EQ(bad.CountWithPrefix("06"), 11);
    EXPECT_EQ(bad.CountWithPrefix("e9"), 0);
    EXPECT_TRUE(bad.sink.log.Find(u"Address Error!\n") >= 0);

    Rig remote(R"({"series": 50})");
    ASSERT_TRUE(remote.Connect());
    remote.remote.m_strKeyPassword = u"12";
    ASSERT_EQ(remote.RunTcp(DS_REMOTE_WRITE), CDeviceSettingsLink::kDone) << remote.lastError;
    EXPECT_EQ(remote.sink.progress, (std::vector<int>{0, 100, -1}));
    ASSERT_EQ(remote.RunTcp(DS_REMOTE_READ), CDeviceSettingsLink::kDone);
    EXPECT_EQ(remote.remote.m_strKeyPassword, CString(u"12"));
}

} // namespace
