/*
 * Opens the serial or Modbus TCP link to the module, reads its mode register and refuses to go on
 * when the low byte is zero. CheckModuleForOnlineTest does this once and closes the link again,
 * while COnlineMonitor keeps the link for repeated polls. Start picks the link and sets
 * m_bHolding, Poll does nothing without that flag, and Release gives the port or socket back. The
 * monitor owns its socket, but the session gets a plain pointer to it, which has to be cleared
 * before the socket is destroyed.
 */
#include "simulation/onlinetest.h"

#include <cstring>

CDiagramViewBase* g_pOnlineTestView = nullptr;

namespace {

constexpr int kNormalModeError = 14;

CString ResultLine(int code) { return CModBus::GetResultText(code) + u"\n"; }

void NotNormalBox(CDeviceSession& s)
{
    s.Host().MessageBox(u"Device must be at Normal mode, please check.", MB_ICONEXCLAMATION);
}

// Low byte of register 223 in a checked reply: 0 while the module is in its initial mode.
BYTE ModeLowByte(const BYTE* reply, PollLink link) { return link == PollLink::Serial ? reply[4] : reply[10]; }

} // namespace

BOOL CheckModuleForOnlineTest(CDeviceSession& s)
{
    const CDeviceSession::LinkPath path = s.ChooseLink();
    BYTE reply[CModBus::kTcpFrameMax] = {};
    int error = 0;
    if (path == CDeviceSession::LinkPath::Serial) {
        if (!s.OpenDevicePort())
            return FALSE;
        const BOOL read = s.Link().ReadInitialMode(reply, &error);
        // Closed before the result is judged, so the returns below leave the port free and no box
        // is shown while it is held.
        s.CloseDevicePort();
        if (!read) {
            // A refused reply has been logged by the read. A failure of the
            // line itself (its system error) and an exception answer are
            // told like the time-out.
            const bool lineFailed = error >= CModuleLink::kSerialErrorBase && error < CModuleLink::kTimeOut;
            // The range of the code tells the cause. From kSerialErrorBase up to kTimeOut it is a
            // system error number plus the base, so the base comes off before strerror.
            if (lineFailed)
                s.Host().Log(CString(std::strerror(error - CModuleLink::kSerialErrorBase)) + u"\n");
            else if (error < CModuleLink::kTimeOut)
                return FALSE;
            // Above kTimeOut the excess is the result code to print. A plain time-out equals
            // kTimeOut and gets only the cable text.
            if (error > CModuleLink::kTimeOut)
                s.Host().Log(ResultLine(error - CModuleLink::kTimeOut));
            s.Host().Log(CDeviceSession::Text(IDS_CHECK_CABLE) + u"\n");
            s.CheckCableBox();
            return FALSE;
        }
        // A Modbus RTU register reply is station, function, byte count, then the value with its
        // high byte first, so the low byte is at index 4. Modbus TCP puts a 7-byte header before
        // the function code, which moves it to index 10.
        if (ModeLowByte(reply, PollLink::Serial) == 0) {
            s.Host().Log(ResultLine(kNormalModeError));
            NotNormalBox(s);
            return FALSE;
        }
        return TRUE;
    }
    if (path != CDeviceSession::LinkPath::Tcp)
        return FALSE;
    const DeviceLinkSettings settings = s.Host().GetLinkSettings();
    CTcpClientSocket socket;
    if (!socket.Connect(settings.moduleIp, static_cast<WORD>(settings.tcpPort), 1000)) {
        s.Host().Log(CString(std::strerror(socket.GetLastErrorCode())) + u"\n");
        s.Host().MessageBox(u"Connection fail, please confirm the PC and Device IP address is identical, "
                            u"device ID = 0, and in Normal mode.",
                            MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The session holds the address of this local socket only during the read. It must be null
    // again before the function returns, or it would point into a dead stack frame.
    s.m_pTcpSocket = &socket;
    const BOOL read = s.Link().ReadInitialModeTcp(socket, reply, &error);
    s.m_pTcpSocket = nullptr;
    socket.Close();
    if (!read) {
        const CString text =
            u"Please check if the device(Vaneo) is at Normal mode ,device ID = 0 and correct IP address.";
        s.Host().Log(text + u"\n");
        s.Host().MessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (ModeLowByte(reply, PollLink::Tcp) == 0) {
        s.Host().Log(ResultLine(kNormalModeError));
        NotNormalBox(s);
        return FALSE;
    }
    return TRUE;
}

// ------------------------------------------------------------------ the Monitor bar's link

COnlineMonitor::COnlineMonitor(CDeviceSession& session) : m_session(session) {}

COnlineMonitor::~COnlineMonitor() { Release(); }

BOOL COnlineMonitor::Start()
{
    // Has to come before m_link changes, because Release looks at the old m_link to decide whether
    // a serial port must be closed.
    Release();
    m_bReconnect = FALSE;
    switch (m_session.ChooseLink()) {
    case CDeviceSession::LinkPath::Serial: m_link = PollLink::Serial; return m_bHolding = StartSerial();
    case CDeviceSession::LinkPath::Tcp: m_link = PollLink::Tcp; return m_bHolding = StartTcp();
    default: return FALSE;
    }
}

// m_bHolding is still FALSE while this runs, so Release would not close the port. Each failure
// after the open therefore closes it here.
BOOL COnlineMonitor::StartSerial()
{
    CDeviceSession& s = m_session;
    if (!s.OpenDevicePort())
        return FALSE;
    BYTE reply[CModBus::kRtuFrameMax] = {};
    int error = 0;
    BOOL read = s.Link().ReadInitialMode(reply, &error);
    if (read && ModeLowByte(reply, PollLink::Serial) == 0) {
        if (s.Host().MessageBox(u"Please turn to run mode and press 'Y' button to continue.", MB_YESNO) != IDYES) {
            s.CloseDevicePort();
            return FALSE;
        }
        // The mode is read once more after a Yes. If the low byte is still zero the start fails
        // without a second question.
        read = s.Link().ReadInitialMode(reply, &error);
        if (read && ModeLowByte(reply, PollLink::Serial) == 0) {
            s.CloseDevicePort();
            return FALSE;
        }
    }
    // Reached by a failure of either read, the first one or the one after the question.
    if (!read) {
        s.CloseDevicePort();
        if (error > CModuleLink::kTimeOut)
            s.Host().Log(ResultLine(error - CModuleLink::kTimeOut));
        return FALSE;
    }
    return TRUE;
}

BOOL COnlineMonitor::Connect()
{
    const DeviceLinkSettings settings = m_session.Host().GetLinkSettings();
    m_pSocket = std::make_unique<CTcpClientSocket>();
    if (!m_pSocket->Connect(settings.moduleIp, static_cast<WORD>(settings.tcpPort), 1000)) {
        // The error code lives in the socket, so it is logged before the reset destroys it.
        m_session.Host().Log(CString(std::strerror(m_pSocket->GetLastErrorCode())) + u"\n");
        m_pSocket.reset();
        return FALSE;
    }
    m_session.m_pTcpSocket = m_pSocket.get();
    return TRUE;
}

BOOL COnlineMonitor::StartTcp()
{
    if (!Connect())
        return FALSE;
    BYTE reply[CModBus::kTcpFrameMax] = {};
    int error = 0;
    if (!m_session.Link().ReadInitialModeTcp(*m_pSocket, reply, &error)) {
        // Only drops the socket and the session's pointer, since m_bHolding is not set yet.
        Release();
        return FALSE;
    }
    if (ModeLowByte(reply, PollLink::Tcp) == 0) {
        m_session.Host().Log(ResultLine(kNormalModeError));
        Release();
        return FALSE;
    }
    return TRUE;
}

void COnlineMonitor::Release()
{
    if (m_pSocket) {
        m_pSocket->Close();
        // Clears the pointer only if it is still this socket, so one that was put there in the
        // meantime stays.
        if (m_session.m_pTcpSocket == m_pSocket.get())
            m_session.m_pTcpSocket = nullptr;
        m_pSocket.reset();
    }
    // Needs both conditions: the flag says that a link is held, m_link says which kind. As the
    // flag is cleared below, a second Release, such as the destructor's after an explicit one,
    // closes nothing twice.
    if (m_bHolding && m_link == PollLink::Serial)
        m_session.CloseDevicePort();
    m_bHolding = FALSE;
}

int COnlineMonitor::Poll(const std::vector<CBlockObj*>& runList, IPollBars* bars, IBlockView* view)
{
    if (m_bPolling)
        return kSkipped;
    if (!m_bHolding)
        return kSkipped;
    m_bPolling = TRUE;
    int rc = 0;
    if (m_link == PollLink::Serial) {
        rc = RunPoll(runList, PollLink::Serial, SerialPollReader(m_session.Link(), m_session.Host()), bars, view);
        // The flag m_bPolling is still set while this box is open, so a tick that arrives then is
        // turned away at the top.
        if (rc == kPollSendFailed || rc == kPollReceiveFailed)
            m_session.CheckCableBox();
    } else {
        // After a failed poll a late reply may still be on its way: the next
        // poll starts on a new connection.
        if (m_bReconnect || !m_pSocket) {
            if (m_pSocket) {
                m_pSocket->Close();
                m_session.m_pTcpSocket = nullptr;
                m_pSocket.reset();
            }
            // A failed connect leaves m_bReconnect set and m_pSocket null, so this poll returns
            // kSocketErrorBase and the next one tries again. A successful one goes on to poll in
            // the same call.
            m_bReconnect = !Connect();
        }
        if (m_bReconnect) {
            rc = CModuleLink::kSocketErrorBase;
        } else {
            rc = RunPoll(runList, PollLink::Tcp,
                         TcpPollReader(m_session.Link(), *m_pSocket, m_session.Host(), &m_wTransaction), bars, view);
            // Any failed read marks the connection for replacement. m_wTransaction is not reset
            // with it, so the ids go on counting over the new connection.
            m_bReconnect = rc != 0;
        }
    }
    m_bPolling = FALSE;
    return rc;
}
