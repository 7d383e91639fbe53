// The online test's start check and the Monitor bar's link, against the
// module emulator on a pseudo-terminal and on loopback TCP.
#include "../comm/moduleemulator.h"
#include "blocks/blockfactory.h"
#include "simulation/onlinetest.h"
#include "support/loopback_port.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Runs the online test's start check and the monitoring loop against an emulated module and judges
// them by what the user would see. A fake device host supplies the link settings and records log
// text, message boxes and requests to configure the link. A test that needs a module starts an
// emulator, lets Point write its path or port into the host, and then builds the CDeviceSession on
// that host. The check is one call that leaves no link open, while COnlineMonitor holds its link
// from Start until Release or its destructor, with Poll called in between.
constexpr int kCom = 7;

struct Host : IDeviceHost {
    DeviceLinkSettings settings;
    CString log;
    std::vector<CString> boxes;
    // Every box gets this answer, so a test that wants a refusal sets IDNO before the call that
    // may ask.
    int answer = IDYES;
    std::function<void()> inBox; // runs while a box is open, as a window timer would
    int configured = 0;

    // Texts are joined with nothing between them, so tests look for a part with Find rather than
    // compare the whole log.
    void Log(const CString& text) override { log += text; }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return 0x5388; }
    // The text is stored before inBox runs, and inBox runs before the answer is returned, so code
    // called from it meets a caller that is still waiting inside its own box.
    int MessageBox(const CString& text, UINT) override
    {
        boxes.push_back(text);
        if (inBox)
            inBox();
        return answer;
    }
    void ConfigureLink(BOOL) override { ++configured; }
    int ShowDeviceDialog(int, BYTE*) override { return -1; }
    BOOL SendTransferProgress(int, int) override { return FALSE; }
    void CloseProgressWindow() override {}
    void SetPendingCommText(const CString&) override {}
};

enum class Link { Serial, Tcp };

// Writes the link into the host's settings. Serial binds COM slot 7 to the emulator's
// pseudo-terminal path; TCP takes tcpPort, where 0 means the port the emulator listens on.
void Point(Host& host, Link link, const ModuleEmulator& emulator, int tcpPort = 0)
{
    if (link == Link::Serial) {
        host.settings.comPort = kCom;
        host.settings.bindings[kCom] = CString(emulator.Path().c_str());
    } else {
        host.settings.linkMode = 1;
        host.settings.moduleIp = 0x7F000001;
        host.settings.tcpPort = tcpPort ? tcpPort : emulator.TcpPort();
    }
}

CString Cable() { return CDeviceSession::Text(IDS_CHECK_CABLE); }

// The line going away under the read is told like a module that does not
// answer: its system error, the cable text and the cable box.
TEST(OnlineTestStart, ALineLostDuringTheReadIsToldWithTheCableBox)
{
    ModuleEmulator emulator(R"({"faults": {"drop_every": 1}})");
    ASSERT_TRUE(emulator.Running());
    Host host;
    Point(host, Link::Serial, emulator, 0);
    CDeviceSession session(&host);
    // The check blocks the test's own thread until its read fails, so the line has to be cut from
    // a second one.
    std::thread gone([&emulator] {
        // Once the request is on the line (the emulator drops it), however long that takes.
        emulator.WaitForLog([](const std::string& log) { return log.find("\"drop\"") != std::string::npos; },
                            60000);
        emulator.Stop();
    });
    EXPECT_FALSE(CheckModuleForOnlineTest(session));
    // Joined before the emulator leaves scope, because the thread refers to it and a std::thread
    // destroyed while still joinable ends the program.
    gone.join();
    EXPECT_NE(host.log.Find(Cable()), -1) << host.log.ToUtf8();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], Cable());
}

TEST(OnlineTestStart, ChecksThatTheModuleAnswersAndRuns)
{
    struct Case {
        const char* name;
        Link link;
        const char* state;
        // stopped ends the emulator after its path has been bound; deadPort aims the TCP link at a
        // free loopback port instead of the emulator's.
        bool stopped, deadPort;
        BOOL ok;
        CString log; // contained in the log
        CString box; // the one box, empty for none
    } const cases[] = {
        {"running serial", Link::Serial, R"({"initial_mode": 1})", false, false, TRUE, u"", u""},
        {"running tcp", Link::Tcp, R"({"initial_mode": 1})", false, false, TRUE, u"", u""},
        {"initial mode serial", Link::Serial, R"({"initial_mode": 0})", false, false, FALSE,
         u"Normal Mode Setting Error!\n", u"Device must be at Normal mode, please check."},
        {"initial mode tcp", Link::Tcp, R"({"initial_mode": 0})", false, false, FALSE, u"Normal Mode Setting Error!\n",
         u"Device must be at Normal mode, please check."},
        {"older module", Link::Serial, R"({"faults": {"older_module": 1}})", false, false, FALSE,
         CString(u"Exception Error!\n") + Cable() + u"\n", u"631"},
        {"silent module", Link::Serial, R"({"faults": {"drop_every": 1}})", false, false, FALSE, Cable() + u"\n",
         u"631"},
        {"port gone", Link::Serial, "{}", true, false, FALSE, u"COM7 fail to open, Please check!\n", u""},
        {"older module tcp", Link::Tcp, R"({"faults": {"older_module": 1}})", false, false, FALSE,
         u"Please check if the device(Vaneo) is at Normal mode ,device ID = 0 and correct IP address.\n",
         u"Please check if the device(Vaneo) is at Normal mode ,device ID = 0 and correct IP address."},
        {"nothing listening", Link::Tcp, "{}", false, true, FALSE, u"refused",
         u"Connection fail, please confirm the PC and Device IP address is identical, device ID = 0, and in Normal "
         u"mode."},
    };
    // Emulator, host and session are made anew for each row, so log text and boxes do not carry
    // over. A failed ASSERT leaves the whole test, and the later rows then do not run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleEmulator emulator(c.state);
        ASSERT_TRUE(emulator.Running());
        Host host;
        Point(host, c.link, emulator, c.deadPort ? FreeLoopbackPort() : 0);
        if (c.stopped)
            emulator.Stop();
        CDeviceSession session(&host);
        EXPECT_EQ(CheckModuleForOnlineTest(session), c.ok);
        EXPECT_NE(host.log.Find(c.log), -1) << host.log.ToUtf8();
        if (c.box.IsEmpty()) {
            EXPECT_TRUE(host.boxes.empty());
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            // The table writes 631 where the cable text is expected, and it is swapped here for
            // the text Cable() gives.
            EXPECT_EQ(host.boxes[0], c.box == u"631" ? Cable() : c.box);
        }
        // No link stays open after the check.
        EXPECT_EQ(session.m_bPortOpen, 0);
        EXPECT_EQ(session.m_pTcpSocket, nullptr);
        EXPECT_EQ(host.configured, 0);
    }
}

TEST(OnlineTestStart, AskForTheLinkFirstWhenNoneIsChosen)
{
    // Point is not called, so the settings name no link. The fake's ConfigureLink changes nothing,
    // and the check gives up after asking once, without a box.
    Host host;
    CDeviceSession session(&host);
    EXPECT_FALSE(CheckModuleForOnlineTest(session));
    EXPECT_EQ(host.configured, 1);
    EXPECT_TRUE(host.boxes.empty());
}

// A running module: I5, AI0 = 1234 and an up/down counter's record.
constexpr const char* kRunning = R"({"initial_mode": 1, "online": {
    "operands": {"I5": 1, "Q0": 1, "AI0": 1234}, "records": [[1, 0, 7, 1, 0]]}%s})";

// Fills the %s in kRunning, which stands after the online object and before the last brace. A
// faults text must therefore begin with a comma. The result has to fit 511 characters, or it is
// cut short and is no longer valid JSON.
std::string Running(const char* faults = "")
{
    char text[512];
    std::snprintf(text, sizeof text, kRunning, faults);
    return text;
}

// owned frees the blocks at the end of the test, while blocks holds the same pointers in the form
// Poll takes. Add fills both, so they stay in step.
class MonitorTest : public ::testing::TestWithParam<Link> {
protected:
    CBlockObj* Add(const char* cls, int type, int number)
    {
        CBlockObj* b = CreateBlockOfClass(cls, type);
        b->m_nNumber = number;
        owned.emplace_back(b);
        blocks.push_back(b);
        return b;
    }
    std::vector<std::unique_ptr<CBlockObj>> owned;
    std::vector<CBlockObj*> blocks;
    Host host;
};

TEST_P(MonitorTest, HoldsTheLinkAndPollsThePresets)
{
    ModuleEmulator emulator(Running());
    ASSERT_TRUE(emulator.Running());
    Point(host, GetParam(), emulator);
    CDeviceSession session(&host);
    // Inputs are numbered from 100, so 105 is I5, and 4000 is AI0: the operands the emulator was
    // given above.
    CBlockObj* i5 = Add("CBlockIn", 600, 105);
    CBlockObj* ai0 = Add("CBlockAnalogIn", 608, 4000);
    CBlockObj* counter = Add("CBlockCOUNTER", 800, 1);
    {
        // The inner scope destroys the monitor while the session still lives, so the checks after
        // it see what the destructor released.
        COnlineMonitor monitor(session);
        ASSERT_TRUE(monitor.Start()) << host.log.ToUtf8();
        EXPECT_EQ(GetParam() == Link::Serial ? session.m_bPortOpen != 0 : session.m_pTcpSocket != nullptr, true);
        // The second round shows that a poll leaves the link usable and reads the same values
        // again.
        for (int tick = 0; tick < 2; ++tick) {
            ASSERT_EQ(monitor.Poll(blocks, nullptr, nullptr), 0) << host.log.ToUtf8();
            EXPECT_EQ(i5->Q(), 1);
            EXPECT_EQ(ai0->m_nAnalogValue, 1234);
            // The record's 7 is the low word and the 1 next to it the high word: 7 + 1 * 65536 =
            // 65543.
            EXPECT_EQ(counter->m_llRun, 7 + 65536);
        }
    }
    // Gone with the monitor.
    EXPECT_EQ(session.m_bPortOpen, 0);
    EXPECT_EQ(session.m_pTcpSocket, nullptr);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_P(MonitorTest, DoesNotStartOnAStoppedModule)
{
    ModuleEmulator emulator(R"({"initial_mode": 0})");
    Point(host, GetParam(), emulator);
    CDeviceSession session(&host);
    // Set before Start, because on a serial link the question comes up inside that call.
    host.answer = IDNO;
    COnlineMonitor monitor(session);
    EXPECT_FALSE(monitor.Start());
    EXPECT_FALSE(monitor.IsHolding());
    EXPECT_EQ(session.m_bPortOpen, 0);
    EXPECT_EQ(session.m_pTcpSocket, nullptr);
    if (GetParam() == Link::Serial) {
        // Serial asks once to switch the module to run.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], CString(u"Please turn to run mode and press 'Y' button to continue."));
    } else {
        EXPECT_NE(host.log.Find(u"Normal Mode Setting Error!\n"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, MonitorTest, ::testing::Values(Link::Serial, Link::Tcp),
                         [](const auto& info) { return info.param == Link::Serial ? "Serial" : "Tcp"; });

TEST(MonitorPoll, TicksDuringTheCableBoxAreSkipped)
{
    // The module goes once monitoring runs: the failed poll shows the cable
    // box, and a tick arriving while it is open starts no second poll.
    ModuleEmulator emulator(Running());
    Host host;
    Point(host, Link::Serial, emulator);
    CDeviceSession session(&host);
    COnlineMonitor monitor(session);
    ASSERT_TRUE(monitor.Start());
    std::vector<CBlockObj*> none;
    int nested = 0;
    // Hooked in after Start, so the only box it can meet is the one from the failing poll.
    host.inBox = [&] { nested = monitor.Poll(none, nullptr, nullptr); };
    emulator.Stop();
    // The outer Poll fails to send and opens the box; inBox then calls Poll again on the same
    // monitor, which returns kSkipped at once, and only afterwards does the outer call return its
    // own error.
    EXPECT_EQ(monitor.Poll(none, nullptr, nullptr), kPollSendFailed);
    EXPECT_EQ(nested, COnlineMonitor::kSkipped);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], Cable());
    EXPECT_NE(host.log.Find(u"PC sends to Controller Fail!\n"), -1) << host.log.ToUtf8();
    // Monitoring keeps its link; the next tick tries again.
    EXPECT_TRUE(monitor.IsHolding());
}

TEST(MonitorPoll, ALateTcpReplyIsLeftBehindOnANewConnection)
{
    // The second request is answered after 4000 ms. If the connection were kept, that late reply
    // would be waiting there and be taken for the answer to request 3.
    ModuleEmulator emulator(Running(R"(, "faults": {"delay_nth": {"n": 2, "ms": 4000}})"));
    Host host;
    Point(host, Link::Tcp, emulator);
    CDeviceSession session(&host);
    COnlineMonitor monitor(session);
    ASSERT_TRUE(monitor.Start()); // request 1: the mode register
    std::unique_ptr<CBlockObj> i5(CreateBlockOfClass("CBlockIn", 600));
    i5->m_nNumber = 105;
    const std::vector<CBlockObj*> blocks{i5.get()};
    EXPECT_NE(monitor.Poll(blocks, nullptr, nullptr), 0); // request 2 answered too late
    // A failed poll leaves the block as it was.
    EXPECT_EQ(i5->Q(), 0);
    ASSERT_EQ(monitor.Poll(blocks, nullptr, nullptr), 0) << host.log.ToUtf8();
    EXPECT_EQ(i5->Q(), 1);
}

TEST(MonitorPoll, AnOperationFirstEndsMonitoring)
{
    // Another window's device operation while monitoring holds the port:
    // monitoring lets go before the operation opens the port itself.
    ModuleEmulator emulator(Running());
    Host host;
    Point(host, Link::Serial, emulator);
    CDeviceSession session(&host);
    COnlineMonitor monitor(session);
    ASSERT_TRUE(monitor.Start());
    int released = 0;
    session.SetLinkHolder([&] {
        ++released;
        monitor.Release();
    });
    // -1 is neither open nor closed, so a 0 at the end also proves that the operation ran.
    int portOpenInOperation = -1;
    BOOL answered = FALSE;
    RegisterDeviceOperation(91, [&](CDeviceSession& s, LPARAM) {
        portOpenInOperation = s.m_bPortOpen;
        s.RunSerial([&] {
            BYTE reply[16];
            int error = 0;
            answered = s.Link().ReadInitialMode(reply, &error);
        });
    });
    session.OnDeviceOperation(91, 0);
    // The second run must not ask the holder to let go again, so released stays at 1.
    session.OnDeviceOperation(91, 0);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(portOpenInOperation, 0);
    EXPECT_TRUE(answered) << host.log.ToUtf8();
    EXPECT_FALSE(monitor.IsHolding());
    // The registered lambda refers to this test's locals, so it is taken out before they go.
    RegisterDeviceOperation(91, nullptr);
}

} // namespace
