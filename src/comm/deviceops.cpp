/*
 * Runs device operations one at a time and gives them the link, the progress reports and the
 * access to the host that they share. OnDeviceOperation finds the handler registered for a code,
 * makes a link holder let go and calls the handler with the session. The ChooseLink methods settle
 * which path can be used, and RunSerial and RunTcp open the link, run the exchange passed to them
 * and close it again. The settings come from the host as a copy, so they are fetched anew after
 * each configuration dialog.
 */
#include "comm/deviceops.h"

#include "comm/comports.h"
#include "comm/timehelpers.h"
#include "platform/msgsink.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <cstring>

namespace {

std::map<int, DeviceOperationFn>& Operations()
{
    // Handlers register from static initializers in other files, whose order is not fixed. A map
    // inside the function is built on first use and so exists for each of them.
    static std::map<int, DeviceOperationFn> map;
    return map;
}

} // namespace

BOOL RegisterDeviceOperation(int code, DeviceOperationFn fn)
{
    Operations()[code] = std::move(fn);
    return TRUE;
}

const DeviceOperationFn* FindDeviceOperation(int code)
{
    auto it = Operations().find(code);
    // The pointer stays valid while further codes are registered, because a std::map does not move
    // its elements.
    return it == Operations().end() ? nullptr : &it->second;
}

CDeviceSession::CDeviceSession(IDeviceHost* host) : m_pHost(host), m_link(this) {}

CDeviceSession::~CDeviceSession() { m_link.CloseSerialPort(); }

CString CDeviceSession::Text(UINT id)
{
    const char16_t* text = AfxLookupString(id);
    return text ? CString(text) : CString();
}

void CDeviceSession::CheckCableBox() { m_pHost->MessageBox(Text(IDS_CHECK_CABLE), MB_ICONQUESTION); }

void CDeviceSession::OnDeviceOperation(int code, LPARAM flags)
{
    // An operation that arrives while one runs (the windows repaint during
    // the waits) waits for it to end, as a posted message would.
    auto& queued = m_queued;
    if (m_bRunning) {
        queued.emplace_back(code, flags);
        return;
    }
    m_bRunning = TRUE;
    // Works off the running operation and then the queued ones in the order they came. m_bRunning
    // stays set throughout, so a call made from inside a handler only adds to the queue and
    // returns before its operation has run.
    for (;;) {
        const DeviceOperationFn* fn = FindDeviceOperation(code);
        if (fn && *fn) {
            ReleaseLinkHolder();
            m_nDeviceOperation = code;
            (*fn)(*this, flags);
        }
        if (queued.empty())
            break;
        code = queued.front().first;
        flags = queued.front().second;
        queued.pop_front();
    }
    m_bRunning = FALSE;
}

void CDeviceSession::ReleaseLinkHolder()
{
    if (!m_releaseHolder)
        return;
    // The holder is cleared before the call, so a release that leads back here finds nothing to do
    // and runs once.
    const auto release = std::move(m_releaseHolder);
    m_releaseHolder = nullptr;
    release();
}

BOOL CDeviceSession::OpenPort(int com, const DeviceLinkSettings& s)
{
    const BOOL open = m_link.OpenSerialPort(ComPortDevice(com, s.bindings), com, s.baudRate, s.eightDataBits ? 8 : 7,
                                            s.parity, s.twoStopBits ? 2 : 0);
    m_bPortOpen = m_bDeviceOpen = open;
    m_pHost->PortStateChanged(open);
    return open;
}

BOOL CDeviceSession::OpenDevicePort()
{
    const DeviceLinkSettings s = m_pHost->GetLinkSettings();
    // Without a chosen port this neither opens nor closes anything; it succeeds only if a port is
    // open already.
    if (s.comPort <= 0)
        return m_bPortOpen;
    if (OpenPort(s.comPort, s))
        return TRUE;
    CString text;
    text.Format(u"COM%d fail to open, Please check!\n", s.comPort);
    m_pHost->Log(text);
    m_pHost->SetPendingCommText(text);
    return FALSE;
}

void CDeviceSession::CloseDevicePort()
{
    m_link.CloseSerialPort();
    // The state is remembered before it is cleared, so the host hears of a closing only when a
    // port was open.
    const BOOL wasOpen = m_bPortOpen;
    m_bPortOpen = m_bDeviceOpen = 0;
    if (wasOpen)
        m_pHost->PortStateChanged(FALSE);
}

BOOL CDeviceSession::ProbeComPort(int* error, BYTE flag, int port)
{
    *error = 0;
    ReleaseLinkHolder();
    if (port <= 0 || !OpenPort(port, m_pHost->GetLinkSettings())) {
        // A port that does not open has no module answering behind it.
        *error = ENODEV + CModuleLink::kSerialErrorBase;
        return FALSE;
    }
    BYTE frame[16];
    const int length = ModBus().BuildEndDownload(flag, frame);
    BYTE reply[16];
    int expected = 8;
    const BOOL answered = m_link.Transact(frame, length, reply, &expected, error, 3000);
    // The port is closed whether or not an answer came, which leaves it free for the next port to
    // be probed.
    CloseDevicePort();
    return answered;
}

void CDeviceSession::ReportProgress(int kind, int value)
{
    if (kind == -1) {
        m_pHost->CloseProgressWindow();
        return;
    }
    if (kind != 2)
        return;
    value = std::clamp(value, 0, 100);
    int display = kProgressSettings;
    if (m_nDeviceOperation == kOpUpload)
        display = kProgressUpload;
    else if (m_nDeviceOperation == kOpDownload || m_nDeviceOperation == kOpClearProgram)
        display = kProgressDownload;
    // A failed send means that there is no progress window yet: it is made and the value sent once
    // more. If that fails too, the report is dropped and the operation goes on.
    if (!m_pHost->SendTransferProgress(value, display)) {
        m_pHost->ShowDeviceDialog(kDialogProgress, nullptr);
        if (!m_pHost->SendTransferProgress(value, display))
            return;
    }
    if (value >= 100)
        m_pHost->CloseProgressWindow();
}

CDeviceSession::LinkPath CDeviceSession::ChooseLinkSeriesGated()
{
    // The series is the high byte of the machine type: 0x5100 gives 0x51 and stays with the COM
    // port, 0x5300 may use either link.
    if (SeriesByte() >= 0x53)
        return ChooseLink();
    DeviceLinkSettings s = m_pHost->GetLinkSettings();
    if (s.linkMode != 0 || s.comPort <= 0) {
        m_pHost->ConfigureLink(FALSE);
        s = m_pHost->GetLinkSettings();
    }
    if (s.linkMode != 0) {
        // The dialog opened above still offers Modbus TCP, so the choice is checked again here and
        // ends the operation.
        m_pHost->MessageBox(u"Modbus TCP support Vaneo or higher version only, please select Comport Interface.",
                            MB_ICONINFORMATION);
        return LinkPath::None;
    }
    return s.comPort > 0 ? LinkPath::Serial : LinkPath::None;
}

CDeviceSession::LinkPath CDeviceSession::ChooseLink()
{
    DeviceLinkSettings s = m_pHost->GetLinkSettings();
    if ((s.linkMode == 0 && s.comPort <= 0) || (s.linkMode != 0 && s.moduleIp == 0)) {
        m_pHost->ConfigureLink(FALSE);
        s = m_pHost->GetLinkSettings();
    }
    if (s.linkMode == 0 && s.comPort > 0)
        return LinkPath::Serial;
    if (s.linkMode != 0 && s.moduleIp != 0)
        return LinkPath::Tcp;
    return LinkPath::None;
}

BOOL CDeviceSession::ChooseComPort()
{
    if (m_pHost->GetLinkSettings().comPort <= 0)
        m_pHost->ConfigureLink(TRUE);
    return m_pHost->GetLinkSettings().comPort > 0;
}

BOOL CDeviceSession::RunSerial(const std::function<void()>& op, DWORD waitAfterMs)
{
    // op runs only with the port open; a failure has already been logged by OpenDevicePort.
    if (!OpenDevicePort())
        return FALSE;
    op();
    CloseDevicePort();
    if (waitAfterMs)
        DelayMs(waitAfterMs, [this] { m_pHost->Idle(); });
    return TRUE;
}

BOOL CDeviceSession::RunTcp(const std::function<void(CTcpClientSocket&)>& op, BOOL boxOnFailure)
{
    const DeviceLinkSettings s = m_pHost->GetLinkSettings();
    auto socket = std::make_unique<CTcpClientSocket>();
    // The session only borrows the socket, which ends with this function. The pointer is therefore
    // reset before returning, and op must not keep the reference.
    m_pTcpSocket = socket.get();
    const BOOL connected = socket->Connect(s.moduleIp, static_cast<WORD>(s.tcpPort), 1000);
    if (connected) {
        op(*socket);
    } else {
        m_pHost->Log(CString(std::strerror(socket->GetLastErrorCode())) + u"\n");
        if (boxOnFailure)
            m_pHost->MessageBox(u"Connection fail, please check the IP address.", MB_ICONEXCLAMATION);
    }
    socket->Close();
    m_pTcpSocket = nullptr;
    return connected;
}
