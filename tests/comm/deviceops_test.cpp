// The device operation dispatcher without windows: which codes run, the
// link it chooses, the port it opens and closes, the probe of Automatic
// Detection and the progress rule, against the module emulator on a
// pseudo-terminal and on loopback TCP.
#include "comm/deviceops.h"
#include "moduleemulator.h"
#include "ptypair.h"
#include "support/loopback_port.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Stands in for the program around a CDeviceSession: each override records what the session asked
// for or answers from a field the test set beforehand. Link settings go out by value, so a test
// changes them through the settings field, and the session's own route to new ones is
// ConfigureLink.
struct FakeHost : IDeviceHost {
    DeviceLinkSettings settings;
    // The high byte is the series. 0x53 passes the gate of ChooseLinkSeriesGated, so a test that
    // leaves this alone may use TCP for either kind of operation.
    WORD machineType = 0x5388;
    CString log, pending;
    std::vector<CString> boxes;
    std::vector<BOOL> configured; // the comOnly flag of each configuration dialog
    // Takes effect only with configureChanges set. Otherwise ConfigureLink leaves the settings
    // alone, as a cancelled dialog would.
    DeviceLinkSettings afterConfigure;
    bool configureChanges = false;
    std::vector<std::pair<int, int>> progress; // value, display kind
    int progressWindows = 0;                   // times the window was made
    bool progressOpen = false;
    int closes = 0;
    std::vector<BOOL> portStates;

    // Texts are joined without a separator, so a comparison with the whole log also catches an
    // extra or repeated message.
    void Log(const CString& text) override { log += text; }
    DeviceLinkSettings GetLinkSettings() override { return settings; }
    WORD GetMachineType() override { return machineType; }
    int MessageBox(const CString& text, UINT) override
    {
        boxes.push_back(text);
        return IDOK;
    }
    void ConfigureLink(BOOL comOnly) override
    {
        configured.push_back(comOnly);
        if (configureChanges)
            settings = afterConfigure;
    }
    // Kind 6 is the progress window. Asking for it again while it is open does not count, so
    // progressWindows counts windows and not calls. Other kinds change nothing, and -1 is returned
    // in each case.
    int ShowDeviceDialog(int kind, BYTE*) override
    {
        if (kind == 6 && !progressOpen) {
            progressOpen = true;
            ++progressWindows;
        }
        return -1;
    }
    // A value sent while no window is open is refused and not recorded. The progress list
    // therefore shows what reached a window, and a session that sent its first value before making
    // the window would leave that value out.
    BOOL SendTransferProgress(int value, int kind) override
    {
        if (!progressOpen)
            return FALSE;
        progress.emplace_back(value, kind);
        return TRUE;
    }
    // Closing with no window open is accepted but not counted, so closes holds real transitions.
    void CloseProgressWindow() override
    {
        if (progressOpen)
            ++closes;
        progressOpen = false;
    }
    void SetPendingCommText(const CString& text) override { pending = text; }
    void PortStateChanged(BOOL open) override { portStates.push_back(open); }
};

// Descriptors this process holds.
size_t OpenDescriptors()
{
    // The iterator itself holds a descriptor on the directory while it counts. That adds the same
    // one to each result, so compare two results with each other and do not read one as an exact
    // number.
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// The number also appears in the expected text of FailedLinks, "COM7 fail to open", so the two
// have to change together.
constexpr int kCom = 7; // the COM number the tests bind to their device

// The session knows a port by its COM number, and bindings maps that number to a device path.
// Setting one without the other would leave the port unconfigured or without its device. linkMode
// keeps its default, which selects the serial link.
DeviceLinkSettings SerialTo(const std::string& path)
{
    DeviceLinkSettings s;
    s.comPort = kCom;
    s.bindings[kCom] = CString(path.c_str());
    return s;
}

DeviceLinkSettings TcpTo(int port)
{
    DeviceLinkSettings s;
    s.linkMode = 1;
    // The IPv4 loopback address as a number, with the first octet in the highest byte.
    s.moduleIp = 0x7F000001;
    s.tcpPort = port;
    return s;
}

// An operation that reads the module's identity over the chosen link.
struct IdentityRun {
    int calls = 0;
    LPARAM flags = 0;
    // Stays -1 unless a reply was read, so it also shows that the callback of RunSerial or RunTcp
    // did not get that far.
    int series = -1;
    CDeviceSession::LinkPath path = CDeviceSession::LinkPath::None;
};
// An operation is a plain function that receives just the session and the flags, so it hands its
// results to the test through this global. Each test resets it to {} before dispatching, or it
// would read the results of the run before.
IdentityRun g_identity;

// Chooses the link first and then runs the matching exchange. With LinkPath::None neither branch
// is taken and series keeps its -1. Opening and closing are left to RunSerial and RunTcp, which
// call the lambda in between.
void ReadIdentity(CDeviceSession& session, LPARAM flags)
{
    ++g_identity.calls;
    g_identity.flags = flags;
    g_identity.path = session.ChooseLink();
    BYTE reply[300];
    int error = 0;
    if (g_identity.path == CDeviceSession::LinkPath::Serial)
        session.RunSerial([&] {
            // The lambda may use the link because RunSerial has opened the port before calling it.
            EXPECT_TRUE(session.m_bPortOpen);
            if (session.Link().ReadMachineType(0, reply, &error))
                g_identity.series = reply[3];
        });
    else if (g_identity.path == CDeviceSession::LinkPath::Tcp)
        session.RunTcp([&](CTcpClientSocket& socket) {
            // While the callback runs, the session points to the very socket it was handed. The
            // dispatcher test checks that the pointer is null again afterwards.
            EXPECT_EQ(session.m_pTcpSocket, &socket);
            // The same series byte lies at offset 9 of a TCP reply and at offset 3 of a serial
            // one, six bytes further on. The test expects 0x53 from both.
            if (session.Link().ReadMachineTypeTcp(socket, 1, reply, &error))
                g_identity.series = reply[9];
        });
}
// Binds the function to code 250, which is what makes OnDeviceOperation(250, flags) reach it.
// Codes 251 and 252 below are bound the same way.
QF_DEVICE_OPERATION(kTestIdentity, 250, ReadIdentity);

// An operation that posts another one while it runs.
std::vector<int> g_order;
// Logs its code at the start and the negative at the end, with the request for 252 in between. If
// 252 ran at once, the order would be 251, 252, -251 instead of 251, -251, 252.
void Nested(CDeviceSession& session, LPARAM)
{
    g_order.push_back(251);
    session.OnDeviceOperation(252, 0);
    g_order.push_back(-251);
}
void Inner(CDeviceSession& session, LPARAM)
{
    g_order.push_back(252);
    // An operation that had to wait must run under its own code, not under the code of the one it
    // waited for.
    EXPECT_EQ(session.m_nDeviceOperation, 252);
}
QF_DEVICE_OPERATION(kTestNested, 251, Nested);
QF_DEVICE_OPERATION(kTestInner, 252, Inner);

TEST(DeviceDispatcher, IgnoredCodesAndOperationsInsideOperations)
{
    FakeHost host;
    CDeviceSession session(&host);
    // A value that is none of the codes tried below, so an ignored code that still overwrote the
    // field would show.
    session.m_nDeviceOperation = 5;
    for (int code : {3, 85, 0, 999}) {
        session.OnDeviceOperation(code, 0);
        EXPECT_EQ(session.m_nDeviceOperation, 5) << code;
    }
    EXPECT_TRUE(host.configured.empty());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(host.log.IsEmpty());

    // One that arrives while another runs waits for its end.
    g_order.clear();
    // The call returns after the waiting operation has run as well, which is why the order can be
    // compared directly afterwards.
    session.OnDeviceOperation(251, 0);
    EXPECT_EQ(g_order, (std::vector<int>{251, -251, 252}));
}

TEST(DeviceDispatcher, RunsAnOperationOnBothLinksOfTheEmulator)
{
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    // Each link gets a fresh host and session, while one emulator serves both and its log keeps
    // growing across the two passes.
    for (bool tcp : {false, true}) {
        FakeHost host;
        host.settings = tcp ? TcpTo(emulator.TcpPort()) : SerialTo(emulator.Path());
        CDeviceSession session(&host);
        g_identity = {};
        // Taken after the session exists and before the operation starts, so what the emulator and
        // the session hold is on both sides of the comparison and a leaked port or socket is the
        // difference.
        const size_t descriptors = OpenDescriptors();
        session.OnDeviceOperation(250, 0x40);
        EXPECT_EQ(OpenDescriptors(), descriptors) << tcp; // port or socket closed
        EXPECT_EQ(g_identity.calls, 1);
        EXPECT_EQ(g_identity.flags, 0x40);
        // The code stays set after the operation has ended, so a value here does not mean that
        // something is running.
        EXPECT_EQ(session.m_nDeviceOperation, 250);
        EXPECT_EQ(g_identity.path, tcp ? CDeviceSession::LinkPath::Tcp : CDeviceSession::LinkPath::Serial);
        EXPECT_EQ(g_identity.series, 0x53) << tcp << " " << host.log.ToUtf8();
        // The link is closed at the end; the port's state went up and down.
        EXPECT_FALSE(session.m_bPortOpen);
        EXPECT_FALSE(session.m_bDeviceOpen);
        EXPECT_EQ(session.m_pTcpSocket, nullptr);
        // A TCP run reports no port state, since PortStateChanged concerns the COM port. A serial
        // run reports exactly one opening and one closing.
        EXPECT_EQ(host.portStates, tcp ? std::vector<BOOL>{} : (std::vector<BOOL>{TRUE, FALSE}));
        EXPECT_TRUE(host.configured.empty());
    }
    // The log is read once after both passes. An entry with the TCP link shows that the second
    // pass did not quietly use the serial device.
    const std::string frames = emulator.Log();
    EXPECT_NE(frames.find("\"link\": \"tcp\""), std::string::npos) << frames;
}

TEST(DeviceDispatcher, FailedLinks)
{
    // A COM port that does not open: logged, made the pending text, no operation on it.
    {
        FakeHost host;
        host.settings = SerialTo("/nonexistent/tty");
        CDeviceSession session(&host);
        g_identity = {};
        session.OnDeviceOperation(250, 0);
        // The series is set inside the callback of RunSerial, so -1 means the callback did not get
        // to read a reply.
        EXPECT_EQ(g_identity.series, -1);
        EXPECT_NE(host.log.Find(u"COM7 fail to open, Please check!\n"), -1) << host.log.ToUtf8();
        EXPECT_EQ(host.pending, CString(u"COM7 fail to open, Please check!\n"));
        EXPECT_FALSE(session.m_bPortOpen);
    }
    // Nothing listens on the module's address: the system's text, a box only when asked.
    for (BOOL box : {FALSE, TRUE}) {
        FakeHost host;
        // The port number was free, so the loopback interface refuses the connection at once and
        // the test need not wait for a timeout.
        host.settings = TcpTo(FreeLoopbackPort());
        CDeviceSession session(&host);
        bool ran = false;
        // RunTcp is called directly here because its second argument, which asks for the message
        // box, is what varies. On failure it returns FALSE without calling the callback.
        EXPECT_FALSE(session.RunTcp([&](CTcpClientSocket&) { ran = true; }, box));
        EXPECT_FALSE(ran);
        EXPECT_NE(host.log.Find(u"Connection refused"), -1) << host.log.ToUtf8();
        EXPECT_EQ(host.boxes.size(), box ? 1u : 0u);
        if (box) {
            EXPECT_EQ(host.boxes[0], CString(u"Connection fail, please check the IP address."));
        }
        EXPECT_EQ(session.m_pTcpSocket, nullptr);
    }
    // Without a port OpenDevicePort does nothing.
    FakeHost host;
    CDeviceSession session(&host);
    EXPECT_FALSE(session.OpenDevicePort());
    EXPECT_TRUE(host.log.IsEmpty());
    EXPECT_TRUE(host.portStates.empty());
}

TEST(DeviceDispatcher, LinkChoice)
{
    using Path = CDeviceSession::LinkPath;
    const DeviceLinkSettings none;
    DeviceLinkSettings serial = none;
    serial.comPort = 3;
    DeviceLinkSettings tcp = none;
    tcp.linkMode = 1;
    // Nothing is contacted at this address. For the choice it matters that it is not zero, as
    // tcpNoAddress shows.
    tcp.moduleIp = 0xC000020A;
    DeviceLinkSettings tcpNoAddress = tcp;
    tcpNoAddress.moduleIp = 0;
    const CString vaneoOnly = u"Modbus TCP support Vaneo or higher version only, please select Comport Interface.";
    // One choice of link: the settings before, what the configuration dialog turns them into if
    // changes is set, and the expected path, number of dialogs and message box. gated selects
    // ChooseLinkSeriesGated, the variant for downloads.
    struct Case {
        const char* name;
        bool gated;
        WORD machine;
        DeviceLinkSettings before;
        bool changes;
        DeviceLinkSettings after;
        Path path;
        size_t dialogs;
        bool box;
    } cases[] = {
        {"serial with a port", false, 0x5288, serial, false, none, Path::Serial, 0, false},
        {"TCP with an address", false, 0x2188, tcp, false, none, Path::Tcp, 0, false},
        {"no port: dialog, still none", false, 0x5388, none, false, none, Path::None, 1, false},
        {"no address: dialog chooses a port", false, 0x5388, tcpNoAddress, true, serial, Path::Serial, 1, false},
        {"download below 0x53 with TCP", true, 0x5288, tcp, false, none, Path::None, 1, true},
        {"download below 0x53, dialog turns to a port", true, 0x5288, tcp, true, serial, Path::Serial, 1, false},
        {"download below 0x53 with a port", true, 0x2188, serial, false, none, Path::Serial, 0, false},
        {"download from 0x53 with TCP", true, 0x5388, tcp, false, none, Path::Tcp, 0, false},
    };
    // For "download below 0x53 with TCP", 0x5288 gives series 0x52, so the dialog is shown once.
    // The settings still say TCP afterwards, so the box appears and the path is None. If the
    // dialog switches to a COM port, the same start ends in Serial without a box.
    for (const Case& c : cases) {
        FakeHost host;
        host.machineType = c.machine;
        host.settings = c.before;
        host.configureChanges = c.changes;
        host.afterConfigure = c.after;
        CDeviceSession session(&host);
        EXPECT_EQ(c.gated ? session.ChooseLinkSeriesGated() : session.ChooseLink(), c.path) << c.name;
        EXPECT_EQ(host.configured.size(), c.dialogs) << c.name;
        EXPECT_EQ(host.boxes.size(), c.box ? 1u : 0u) << c.name;
        // A failed EXPECT does not end the test, so the list is checked for being empty before its
        // first entry is read.
        if (c.box && !host.boxes.empty()) {
            EXPECT_EQ(host.boxes[0], vaneoOnly);
        }
        for (BOOL comOnly : host.configured)
            EXPECT_FALSE(comOnly) << c.name;
    }
    // Operations of the COM port alone ask with Modbus TCP kept out, even when TCP is configured.
    FakeHost host;
    host.settings = tcp;
    CDeviceSession session(&host);
    // The dialog changes nothing here, so there is still no COM port afterwards and the choice
    // fails. The configured TCP link does not count as an answer.
    EXPECT_FALSE(session.ChooseComPort());
    EXPECT_EQ(host.configured, std::vector<BOOL>{TRUE});
}

TEST(DeviceDispatcher, ProbeOfAutomaticDetection)
{
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    PtyPair silent; // nobody answers on its other end
    ASSERT_TRUE(silent.Ready());
    FakeHost host;
    // The probe goes by the COM number it is given and its binding. comPort stays 0 throughout, so
    // no configured port is needed.
    host.settings.bindings[5] = CString(emulator.Path().c_str());
    host.settings.bindings[6] = CString(silent.a.c_str());
    host.settings.bindings[8] = u"/nonexistent/tty";
    CDeviceSession session(&host);
    // Starts at -1 so that the 0 expected below has to be written by the probe.
    int error = -1;
    EXPECT_TRUE(session.ProbeComPort(&error, 0, 5));
    EXPECT_EQ(error, 0);
    // The end-of-download frame (code 101) with flag 0.
    EXPECT_NE(emulator.Log().find("\"rx\": \"6500000000\""), std::string::npos) << emulator.Log();
    // The pseudo-terminal opens normally but sends no reply, so this is the timeout and not a
    // failure to open.
    EXPECT_FALSE(session.ProbeComPort(&error, 0, 6));
    EXPECT_EQ(error, CModuleLink::kTimeOut);
    // A port that does not open has no module behind it.
    EXPECT_FALSE(session.ProbeComPort(&error, 0, 8));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(session.m_bPortOpen);
    EXPECT_EQ(host.settings.comPort, 0);
}

TEST(DeviceDispatcher, ProbeLetsMonitoringGoFirst)
{
    // Automatic Detection while monitoring holds the port: the probe opens
    // it only after monitoring has ended.
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    FakeHost host;
    host.settings.comPort = 5;
    host.settings.bindings[5] = CString(emulator.Path().c_str());
    CDeviceSession session(&host);
    ASSERT_TRUE(session.OpenDevicePort());
    // The holder is called when something else wants the link. It has to close the port before it
    // returns, because the probe opens the same device right after.
    session.SetLinkHolder([&] {
        session.CloseDevicePort();
        host.Log(u"Monitoring End.\n");
    });
    int error = -1;
    EXPECT_TRUE(session.ProbeComPort(&error, 0, 5)) << host.log.ToUtf8();
    EXPECT_EQ(host.log, CString(u"Monitoring End.\n"));
    // The first TRUE comes from OpenDevicePort, the FALSE from the holder, and the last pair from
    // the probe. A probe that opened before the release would put two TRUE entries side by side.
    EXPECT_EQ(host.portStates, (std::vector<BOOL>{TRUE, FALSE, TRUE, FALSE}));
    // Released once: the next probe finds nothing holding the port.
    EXPECT_TRUE(session.ProbeComPort(&error, 0, 5));
    EXPECT_EQ(host.log, CString(u"Monitoring End.\n"));
}

TEST(DeviceDispatcher, ProgressRule)
{
    struct Case {
        int operation;
        int display;
    } cases[] = {{6, kProgressUpload}, {5, kProgressDownload}, {12, kProgressDownload},
                 {23, kProgressSettings}, {27, kProgressSettings}};
    // Operation 6 with reports 0, 37 and 100 must yield those three values, each with the upload
    // display. The first makes the window, the second reuses it, and 100 is still delivered before
    // the window closes.
    for (const Case& c : cases) {
        FakeHost host;
        CDeviceSession session(&host);
        session.m_nDeviceOperation = c.operation;
        session.ReportProgress(2, 0);
        session.ReportProgress(2, 37);
        EXPECT_EQ(host.progressWindows, 1) << c.operation;
        EXPECT_TRUE(host.progressOpen);
        session.ReportProgress(2, 100);
        EXPECT_FALSE(host.progressOpen) << c.operation;
        EXPECT_EQ(host.progress, (std::vector<std::pair<int, int>>{{0, c.display}, {37, c.display}, {100, c.display}}))
            << c.operation;
    }
    // A failure closes the window at once; a later report makes a new one.
    FakeHost host;
    CDeviceSession session(&host);
    session.ReportProgress(2, 10);
    // The first argument is the state: 2 goes with a running transfer and -1 with a failure, which
    // closes the window whatever the value.
    session.ReportProgress(-1, 0);
    EXPECT_FALSE(host.progressOpen);
    EXPECT_EQ(host.closes, 1);
    session.ReportProgress(2, 20);
    EXPECT_EQ(host.progressWindows, 2);
}

} // namespace
