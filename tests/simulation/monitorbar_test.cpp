// Tools > Online Test and its Monitor bar in a diagram window, headless,
// against the module emulator on a pseudo-terminal and on loopback TCP: the
// start, the poll ticks (driven by calling the timer's handler), the
// Inputs and Outputs bars, the stop, and the one-link rule.
#include "../comm/moduleemulator.h"
#include "editor/editorshell.h"
#include "resources/app_ids.h"
#include "simui_fixture.h"
#include "simulation/monitorbar.h"
#include "blocks/blockfactory.h"

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// Takes the Online Test command and the Monitor bar through start, poll, stop and refusal in a
// real diagram window, with an emulated module at the other end of the link. The host stands in
// for the user and the settings: it answers boxes at once and keeps their text and the log for the
// checks. A test first starts an emulator and points the settings at it, then opens the document,
// sends the command and clicks Monitor; the session reads the settings when it connects, so they
// must be in place by then. The shell hands the window the same session that the tests inspect.
struct LinkHost : IDeviceHost {
    DeviceLinkSettings settings;
    CString log;
    std::vector<CString> boxes;
    std::function<void()> inBox; // runs while a box is open, as the user's next command would
    void Log(const CString& text) override { log += text; }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return 0x5388; }
    int MessageBox(const CString& text, UINT) override
    {
        // Recorded before the callback runs, so the boxes stand in the order they opened even when
        // one leads to another.
        boxes.push_back(text);
        // The exchange empties inBox before calling it, so a further box opened by the callback
        // does not start it again.
        if (inBox)
            std::exchange(inBox, nullptr)();
        return IDYES;
    }
    void ConfigureLink(BOOL) override {}
    int ShowDeviceDialog(int, BYTE*) override { return -1; }
    BOOL SendTransferProgress(int, int) override { return FALSE; }
    void CloseProgressWindow() override {}
    void SetPendingCommText(const CString&) override {}
};

struct LinkShell : CEditorShell {
    CDeviceSession* session = nullptr;
    CDeviceSession* GetDeviceSession() override { return session; }
};

// I0 and Q0 on, the AND's record with its output on.
constexpr const char* kRunning =
    R"({"initial_mode": 1, "online": {"operands": {"I0": 1, "Q0": 1}, "records": [[1, 0, 0, 0, 0]]}})";

class MonitorBarTest : public SimWindowTest {
protected:
    void SetUp() override
    {
        // Set before the window opens, so the shell has a session to give from the first request
        // on.
        linkShell.session = &session;
        OpenHost(&linkShell);
    }
    void PointAt(const ModuleEmulator& emulator, bool tcp)
    {
        if (tcp) {
            host.settings.linkMode = 1;
            host.settings.moduleIp = 0x7F000001;
            host.settings.tcpPort = emulator.TcpPort();
        } else {
            // The port number is only a key here: the binding under the same number leads to the
            // emulator's pseudo-terminal, so both sevens must change together.
            host.settings.comPort = 7;
            host.settings.bindings[7] = CString(emulator.Path().c_str());
        }
    }
    // Must run before the other helpers, which use view and frame. It returns void because the
    // ASSERT macros leave by a plain return.
    void Open()
    {
        doc = m_pTemplate->OpenDocumentFile(SaveAndProgram(), TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = DYNAMIC_DOWNCAST(CZorelView, doc->GetNextView(pos));
        ASSERT_NE(view, nullptr);
        frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
    }
    void OnlineTestCommand()
    {
        // SendMessage returns after the command is handled; processEvents then delivers what it
        // left in the queue, so the checks see the finished state.
        view->SendMessage(WM_COMMAND, ID_TOOLS_ONLINE_TEST);
        QApplication::processEvents();
    }
    // Searches the output bar, then the input bar, and gives -1 if the bar, the item or its
    // control is missing, so an absent lamp fails a comparison instead of crashing. The caption
    // must belong to an image button, as the cast is unchecked.
    int LampIcon(const char16_t* caption)
    {
        const IoBarItem* item = frame->GetOutputBarDlg() ? frame->GetOutputBarDlg()->FindItem(caption) : nullptr;
        if (!item)
            item = frame->GetInputBarDlg() ? frame->GetInputBarDlg()->FindItem(caption) : nullptr;
        return item && item->control ? static_cast<CImageButton*>(item->control)->GetIconId() : -1;
    }
    // The whole round over one link.
    void MonitorRound(bool tcp)
    {
        ModuleEmulator emulator(kRunning);
        ASSERT_TRUE(emulator.Running());
        PointAt(emulator, tcp);
        Open();
        OnlineTestCommand();
        ASSERT_EQ(view->m_nEditMode, EDIT_MODE_ONLINE_TEST) << host.log.ToUtf8();
        // Exactly one box: the reminder about identical programs, and no error box after it.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_NE(host.boxes[0].Find(u"The circuit programs on the device and in the PC software must be identical."),
                  -1);
        CMonitorBarDlg* bar = frame->GetMonitorBarDlg();
        ASSERT_TRUE(bar && bar->GetSafeHwnd());
        ASSERT_TRUE(frame->GetInputBarDlg() && frame->GetOutputBarDlg());
        // Message text can be used only while monitoring runs; the interval field is the reverse,
        // as the checks after the click show.
        EXPECT_FALSE(bar->GetDlgItem(IDC_MONITOR_MESSAGE_TEXT)->IsWindowEnabled());

        Click(bar, IDC_MONITOR);
        ASSERT_TRUE(bar->IsMonitoring()) << host.log.ToUtf8();
        EXPECT_EQ(bar->GetTimerPeriod(), 50u);
        EXPECT_EQ(Zdoc()->m_bMonitoring, 1);
        EXPECT_FALSE(bar->GetDlgItem(IDC_MONITOR_INTERVAL)->IsWindowEnabled());
        EXPECT_TRUE(bar->GetDlgItem(IDC_MONITOR_MESSAGE_TEXT)->IsWindowEnabled());
        EXPECT_NE(host.log.Find(u"Monitoring Start...\n"), -1);

        bar->OnPollTick();
        // Numbers 100 and 600 are I0 and Q0, the two operands that kRunning switches on.
        EXPECT_EQ(Block(100)->Q(), 1);
        EXPECT_EQ(Block(600)->Q(), 1);
        EXPECT_EQ(LampIcon(u"Q0"), static_cast<int>(IDI_LAMP_ON));
        EXPECT_EQ(LampIcon(u"I0"), static_cast<int>(IDI_LAMP_ON));
        // I1 is not among the emulator's operands, so its dark lamp shows that the poll does not
        // simply light every lamp.
        EXPECT_EQ(LampIcon(u"I1"), static_cast<int>(IDI_LAMP_OFF));
        // The module drives the inputs; the output lamps stay lit, not greyed.
        EXPECT_TRUE(frame->GetOutputBarDlg()->FindItem(u"Q0")->control->IsWindowEnabled());
        EXPECT_FALSE(frame->GetInputBarDlg()->FindItem(u"I0")->control->IsWindowEnabled());

        // Online Test again: monitoring ends, its values go, the bars go.
        OnlineTestCommand();
        EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);
        EXPECT_NE(host.log.Find(u"Monitoring End.\n"), -1);
        EXPECT_EQ(frame->GetMonitorBarDlg(), nullptr);
        EXPECT_EQ(frame->GetOutputBarDlg(), nullptr);
        EXPECT_EQ(Zdoc()->m_bMonitoring, 0);
        // The value read from the module must not stay behind in the diagram.
        EXPECT_EQ(Block(600)->Q(), 0);
        // Both link kinds are checked after either round: no open port and no socket may remain.
        EXPECT_EQ(session.m_bPortOpen, 0);
        EXPECT_EQ(session.m_pTcpSocket, nullptr);
    }

    // Declared before session, which is built with its address and is destroyed first.
    LinkHost host;
    CDeviceSession session{&host};
    LinkShell linkShell;
};

TEST_F(MonitorBarTest, MonitorsARunningModuleOverTheSerialLink) { MonitorRound(false); }

TEST_F(MonitorBarTest, MonitorsARunningModuleOverModbusTcp) { MonitorRound(true); }

TEST_F(MonitorBarTest, AModuleInItsInitialModeGetsNoBars)
{
    ModuleEmulator emulator(R"({"initial_mode": 0})");
    PointAt(emulator, false);
    Open();
    OnlineTestCommand();
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_SELECT);
    // The refusal is the only box, so the mode is checked before the reminder about identical
    // programs would appear.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], CString(u"Device must be at Normal mode, please check."));
    EXPECT_EQ(frame->GetMonitorBarDlg(), nullptr);
}

TEST_F(MonitorBarTest, EmptyIntervalPollsEvery50msAndMessageTextWithoutMessages)
{
    ModuleEmulator emulator(kRunning);
    PointAt(emulator, false);
    Open();
    OnlineTestCommand();
    CMonitorBarDlg* bar = frame->GetMonitorBarDlg();
    ASSERT_NE(bar, nullptr);
    // A zero interval is not kept: the timer runs at 50 ms and the field is rewritten to 5.
    bar->GetDlgItem(IDC_MONITOR_INTERVAL)->SetWindowText(u"0");
    Click(bar, IDC_MONITOR);
    ASSERT_TRUE(bar->IsMonitoring());
    EXPECT_EQ(bar->GetTimerPeriod(), 50u);
    CString text;
    bar->GetDlgItem(IDC_MONITOR_INTERVAL)->GetWindowText(text);
    EXPECT_EQ(text, CString(u"5"));
    Click(bar, IDC_MONITOR_MESSAGE_TEXT);
    EXPECT_NE(host.log.Find(u"No message displayed on the program.\n"), -1);
    EXPECT_EQ(bar->m_bMessageTextsShown, 1);
    // Monitor off keeps the online test and its bars.
    Click(bar, IDC_MONITOR);
    // The second click ends monitoring and closes the port, but unlike a second Online Test
    // command it leaves the edit mode as it was.
    EXPECT_FALSE(bar->IsMonitoring());
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_ONLINE_TEST);
    EXPECT_EQ(session.m_bPortOpen, 0);
}

TEST_F(MonitorBarTest, ADeviceOperationFirstEndsMonitoring)
{
    ModuleEmulator emulator(kRunning);
    PointAt(emulator, false);
    Open();
    OnlineTestCommand();
    CMonitorBarDlg* bar = frame->GetMonitorBarDlg();
    ASSERT_NE(bar, nullptr);
    Click(bar, IDC_MONITOR);
    ASSERT_TRUE(bar->IsMonitoring());
    // Starts at -1 so that an operation that never ran differs from one that found the port
    // closed, which gives 0.
    int portOpenInOperation = -1;
    RegisterDeviceOperation(92, [&](CDeviceSession& s, LPARAM) { portOpenInOperation = s.m_bPortOpen; });
    session.OnDeviceOperation(92, 0);
    // The handler refers to a local variable, so it is unregistered before the test returns.
    RegisterDeviceOperation(92, nullptr);
    EXPECT_EQ(portOpenInOperation, 0);
    EXPECT_FALSE(bar->IsMonitoring());
    EXPECT_NE(host.log.Find(u"Monitoring End.\n"), -1);
}

TEST_F(MonitorBarTest, AnOperationFromThePollsCableBoxEndsMonitoringUnderThePoll)
{
    // The module goes: the poll's cable box is open when the user starts an
    // operation, which ends monitoring while that poll is still running.
    ModuleEmulator emulator(kRunning);
    PointAt(emulator, false);
    Open();
    OnlineTestCommand();
    CMonitorBarDlg* bar = frame->GetMonitorBarDlg();
    ASSERT_NE(bar, nullptr);
    Click(bar, IDC_MONITOR);
    ASSERT_TRUE(bar->IsMonitoring());
    int portOpenInOperation = -1;
    RegisterDeviceOperation(92, [&](CDeviceSession& s, LPARAM) { portOpenInOperation = s.m_bPortOpen; });
    // Set only now, because the online test's own box would have used it up earlier.
    host.inBox = [&] { session.OnDeviceOperation(92, 0); };
    emulator.Stop();
    // Three calls nest here: the tick opens the cable box, the box runs the operation, and the
    // operation ends monitoring. The tick must then return through a link that is already closed.
    bar->OnPollTick();
    RegisterDeviceOperation(92, nullptr);
    ASSERT_EQ(host.boxes.size(), 2u); // the online test's, the cable box
    EXPECT_EQ(host.boxes[1], CDeviceSession::Text(IDS_CHECK_CABLE));
    EXPECT_EQ(portOpenInOperation, 0);
    EXPECT_FALSE(bar->IsMonitoring());
    EXPECT_NE(host.log.Find(u"Monitoring End.\n"), -1);
    // Monitoring starts again once the module is back.
    ModuleEmulator back(kRunning);
    // The new emulator has its own terminal path, so the settings are pointed again before the
    // click.
    PointAt(back, false);
    Click(bar, IDC_MONITOR);
    ASSERT_TRUE(bar->IsMonitoring()) << host.log.ToUtf8();
    bar->OnPollTick();
    EXPECT_EQ(Block(600)->Q(), 1);
    // Leaves the online test while the emulator still exists, since locals go before the fixture's
    // members.
    OnlineTestCommand();
}

} // namespace

namespace {

// mbpoll, an independent Modbus master, writes flag M3 through the module's
// TCP port while the Monitor bar polls over the pty: the next tick shows it.
TEST_F(MonitorBarTest, AFlagWrittenByAnotherMasterShowsAtTheNextTick)
{
    ModuleEmulator emulator(kRunning);
    PointAt(emulator, false);
    Open();
    CBlockObj* m3 = CreateBlockOfClass("CBlockFlag", 607);
    ASSERT_NE(m3, nullptr);
    Zdoc()->AddBlock(m3);
    m3->m_nNumber = 1319;
    OnlineTestCommand();
    CMonitorBarDlg* bar = frame->GetMonitorBarDlg();
    ASSERT_NE(bar, nullptr);
    Click(bar, IDC_MONITOR);
    ASSERT_TRUE(bar->IsMonitoring());
    bar->OnPollTick();
    // Zero before the write, so the 1 seen later can only come from the other master.
    EXPECT_EQ(m3->Q(), 0);
    // With -0 the reference counts from zero, so 387 is coil 384 + 3, the place of M3. Type 0 is a
    // coil, -1 asks for a single run, and the last 1 is the value written.
    const std::string cmd = "mbpoll -m tcp -p " + std::to_string(emulator.TcpPort()) +
                            " -a 1 -t 0 -0 -r 387 -1 -o 10 127.0.0.1 1 >/dev/null 2>&1";
    // A missing mbpoll also gives a nonzero status and stops the test here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    bar->OnPollTick();
    EXPECT_EQ(m3->Q(), 1) << host.log.ToUtf8();
    OnlineTestCommand();
}

} // namespace
