/*
 * Connects to a module over a serial port or a TCP socket and polls its clock and values into a
 * grid. RunIoStatus fills the settings before DoModal, OnConnect opens the link and starts the
 * timer, each tick runs Poll through OnPollTick, and CloseLink takes the link down again. Waits
 * inside a poll pump messages, so other handlers can run in the middle of it: m_bPolling keeps
 * polls from nesting, and m_bConnected tells a waiting poll that its link was closed. m_pSocket
 * owns the socket, while the session only borrows a raw pointer to it.
 */
#include "comm/dialogs/iostatusdlg.h"

#include "app/appglobals.h"
#include "comm/comports.h"
#include "comm/settingsops.h"
#include "comm/timehelpers.h"
#include "platform/timeutil.h"
#include "platform/ui/app.h"
#include "platform/ui/wnd.h"
#include "resources/iostatus_ids.h"

#include <algorithm>
#include <cstring>
#include <random>

IMPLEMENT_DYNAMIC(CIOStatus, CDialog)

BEGIN_MESSAGE_MAP(CIOStatus, CDialog)
    ON_BN_CLICKED(IDC_IOS_CONNECT, &CIOStatus::OnConnect)
    ON_BN_CLICKED(IDC_IOS_SERIAL, &CIOStatus::OnTransport)
    ON_BN_CLICKED(IDC_IOS_ETHERNET, &CIOStatus::OnTransport)
    ON_CBN_SELCHANGE(IDC_IOS_FORMAT, &CIOStatus::OnLineFormat)
    ON_BN_CLICKED(IDC_IOS_SHOW_IQ, &CIOStatus::OnShow)
    ON_BN_CLICKED(IDC_IOS_SHOW_FLAGS, &CIOStatus::OnShow)
    ON_BN_CLICKED(IDC_IOS_SHOW_ANALOG_FLAGS, &CIOStatus::OnShow)
    ON_EN_KILLFOCUS(IDC_IOS_ADDRESS, &CIOStatus::OnAddressKillFocus)
    ON_EN_KILLFOCUS(IDC_IOS_DELAY, &CIOStatus::OnDelayKillFocus)
    ON_BN_CLICKED(IDC_IOS_CLOSE, &CIOStatus::OnCloseButton)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char16_t* const kBauds[] = {u"2400",  u"4800",  u"9600",   u"14400",  u"19200",  u"28800",
                                  u"38400", u"57600", u"115200", u"230400", u"460800", u"921600"};
const char16_t* const kFormats[] = {u"None,8,1", u"None,8,2", u"Odd,8,1", u"Odd,8,2", u"Even,8,1", u"Even,8,2"};
// kPollStopped is no error: OnPollTick then neither closes the link nor changes the button's text.
enum { kPollFailed, kPollDone, kPollStopped };
// Shown when no module address is set.
constexpr DWORD kDefaultIp = 0xC0A8010A; // 192.168.1.10

} // namespace

CIOStatus::CIOStatus(CWnd* parent, CDeviceSession& session) : CDialog(IDD_IO_STATUS, parent), m_session(session) {}

// The window may be gone by now; CloseLink tests for it before touching the timer or the controls.
CIOStatus::~CIOStatus() { CloseLink(); }

BOOL CIOStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_port.SubclassDlgItem(IDC_IOS_PORT, this);
    m_baud.SubclassDlgItem(IDC_IOS_BAUD, this);
    m_format.SubclassDlgItem(IDC_IOS_FORMAT, this);
    m_ip.SubclassDlgItem(IDC_IOS_IP, this);
    m_mask.SubclassDlgItem(IDC_IOS_MASK, this);
    m_gateway.SubclassDlgItem(IDC_IOS_GATEWAY, this);
    m_spin.SubclassDlgItem(IDC_IOS_REFRESH_SPIN, this);
    if (g_nLanguage == 1)
        SetChineseTexts();

    // Ports by the module link's rule, without opening them.
    for (int com : ListComPorts(m_session.Host().GetLinkSettings().bindings)) {
        CString text;
        text.Format(u"COM%d", com);
        const int at = m_port.AddString(text);
        if (com == m_nComPort)
            m_port.SetCurSel(at);
    }
    // The configured port may be missing from the list; the first one is then selected, and with
    // an empty list none is.
    if (m_port.GetCurSel() < 0 && m_port.GetCount() > 0)
        m_port.SetCurSel(0);
    // Up to 0x50 the list holds the first nine rates and ends at 115200; above that it holds all
    // twelve.
    const int bauds = m_nSeries > 0x50 ? 12 : 9;
    for (int i = 0; i < bauds; ++i)
        m_baud.AddString(kBauds[i]);
    CString baud;
    baud.Format(u"%d", m_nBaudRate);
    // A rate the list lacks, such as 921600 with a series byte of 0x50, is not found, and the
    // selection falls back to index 8, which is 115200.
    if (m_baud.SetCurSel(m_baud.FindStringExact(-1, baud)) < 0)
        m_baud.SetCurSel(8);
    for (const char16_t* f : kFormats)
        m_format.AddString(f);
    if (m_format.SetCurSel(m_format.FindStringExact(-1, m_strLineFormat)) < 0)
        m_format.SetCurSel(0);
    // SetCurSel sends no selection notification, so the handler is called directly to bring
    // parity, data bits and stop bits in line with the format shown.
    OnLineFormat();
    // The first octet of a host address ends at 223, as multicast starts at 224; a mask may go up
    // to 255.
    m_ip.SetFieldRange(0, 1, 223);
    m_gateway.SetFieldRange(0, 1, 223);
    m_mask.SetFieldRange(0, 1, 255);
    m_ip.SetAddress(m_dwIp ? m_dwIp : kDefaultIp);
    m_mask.SetAddress(m_dwMask);
    m_gateway.SetAddress(m_dwGateway);
    SetDlgItemInt(IDC_IOS_ADDRESS, static_cast<UINT>(m_nDeviceAddress));
    SetDlgItemInt(IDC_IOS_DELAY, static_cast<UINT>(m_nPollDelay));
    m_spin.SetRange(1, 30);
    m_spin.SetPos(m_nRefreshTime);
    SetDlgItemInt(IDC_IOS_REFRESH, static_cast<UINT>(m_nRefreshTime));
    CheckRadioButton(IDC_IOS_SERIAL, IDC_IOS_ETHERNET, m_nLinkMode ? IDC_IOS_ETHERNET : IDC_IOS_SERIAL);
    // Adding the view number to the first ID needs the three buttons' IDs to be consecutive and in
    // the order of the view constants.
    CheckRadioButton(IDC_IOS_SHOW_IQ, IDC_IOS_SHOW_ANALOG_FLAGS, IDC_IOS_SHOW_IQ + static_cast<UINT>(m_nView));
    // Reads the radio buttons, so it has to come after they are set.
    OnTransport();

    CRect rc;
    GetClientRect(&rc);
    rc.top = 96;
    rc.DeflateRect(8, 0, 8, 8);
    m_grid.Create(rc, this, IDC_IOS_GRID);
    BuildGrid();
    return TRUE;
}

void CIOStatus::SetChineseTexts()
{
    SetWindowText(ChineseTextOr(static_cast<WORD>(IDD_IO_STATUS), u"I/O Status Overview"));
    for (UINT id : {IDC_IOS_BAUD_LABEL, IDC_IOS_FORMAT_LABEL, IDC_IOS_ADDRESS_LABEL, IDC_IOS_REFRESH_LABEL}) {
        CString english;
        GetDlgItemText(static_cast<int>(id), english);
        SetDlgItemText(static_cast<int>(id), ChineseTextOr(static_cast<WORD>(id), english));
    }
    SetDlgItemText(IDC_IOS_SHOW_FLAGS, ChineseTextOr(static_cast<WORD>(IDS_IOS_FLAGS), u"Flags"));
    // These two have no entry in the text map.
    SetDlgItemText(IDC_IOS_SERIAL, u"串口");
    SetDlgItemText(IDC_IOS_CLOSE, u"关闭");
}

void CIOStatus::BuildGrid()
{
    if (!m_grid.GetSafeHwnd())
        return;
    const IoGridLayout layout = IoStatusLayout(m_nView);
    m_grid.DeleteAllItems();
    m_grid.SetRowCount(layout.rows);
    m_grid.SetColumnCount(layout.cols);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
    std::random_device seed;
    std::mt19937 random(seed());
    auto light = [&] {
        // The remainder is 0 to 127, so each colour part lies between 128 and 255 and the headings
        // stay pale.
        const auto part = [&] { return 128 + static_cast<int>(random() % 128); };
        return RGB(part(), part(), part());
    };
    for (int col = 0; col < layout.cols; ++col) {
        m_grid.SetItemText(0, col, IoStatusColumnHeader(m_nView, col));
        m_grid.SetItemBkColour(0, col, light());
    }
    for (int row = 1; row < layout.rows; ++row) {
        m_grid.SetItemText(row, 0, IoStatusRowHeader(m_nView, row));
        m_grid.SetItemBkColour(row, 0, light());
        for (int col = 1; col < layout.cols; ++col) {
            m_grid.SetItemBkColour(row, col, IoStatusCellBackground(m_nView, col));
            // A COLORREF is 0x00BBGGRR, so this is red; a poll later gives the cells it fills
            // their own colour.
            m_grid.SetItemFgColour(row, col, 0x0000FF);
        }
    }
    // Each column as wide as its heading, so the flag views' 100 columns can be read.
    m_grid.AutoSize(GVS_BOTH);
    m_grid.Invalidate();
}

// Takes the mode from the radio buttons, not from m_nLinkMode, and enables the matching controls.
// CloseLink also uses it, to restore them after a connection.
void CIOStatus::OnTransport()
{
    m_nLinkMode = IsDlgButtonChecked(IDC_IOS_ETHERNET) ? 1 : 0;
    const BOOL serial = m_nLinkMode == 0;
    for (UINT id : {IDC_IOS_PORT, IDC_IOS_BAUD, IDC_IOS_FORMAT, IDC_IOS_DELAY})
        GetDlgItem(id)->EnableWindow(serial);
    for (UINT id : {IDC_IOS_IP, IDC_IOS_MASK, IDC_IOS_GATEWAY})
        GetDlgItem(id)->EnableWindow(!serial);
}

void CIOStatus::EnableTransport(BOOL enable)
{
    for (UINT id : {IDC_IOS_SERIAL, IDC_IOS_ETHERNET, IDC_IOS_ADDRESS})
        GetDlgItem(id)->EnableWindow(enable);
}

void CIOStatus::OnLineFormat()
{
    CString text;
    if (m_format.GetCurSel() >= 0)
        m_format.GetLBText(m_format.GetCurSel(), text);
    // Without a selection the former settings stay.
    if (text.IsEmpty())
        return;
    m_nParity = text.Find(u"Odd") >= 0 ? 1 : text.Find(u"Even") >= 0 ? 2 : 0;
    m_nDataBits = text.Find(u"7") >= 0 ? 7 : 8;
    // "None,8,1": the stop bits follow the last comma.
    const CString stop = text.Mid(text.ReverseFind(u',') + 1);
    // In "Even,8,2" the last comma is at index 6, so stop is "2" and gives two stop bits. Text
    // with neither digit counts as one.
    m_nStopBits = stop.Find(u"1") < 0 && stop.Find(u"2") >= 0 ? 2 : 1;
    m_strLineFormat = text;
}

// This can run while a poll waits. Poll compares the view afterwards and drops what it read for
// the old one.
void CIOStatus::OnShow()
{
    m_nView = IsDlgButtonChecked(IDC_IOS_SHOW_FLAGS)           ? kIoViewFlags
              : IsDlgButtonChecked(IDC_IOS_SHOW_ANALOG_FLAGS) ? kIoViewAnalogFlags
                                                              : kIoViewIq;
    BuildGrid();
}

void CIOStatus::OnAddressKillFocus()
{
    CString text;
    GetDlgItemText(IDC_IOS_ADDRESS, text);
    // The clamped value is written back, so 300 turns into 255 in the edit as well.
    m_nDeviceAddress = std::clamp(Utf16ToInt(text.GetString()), 0, 255);
    SetDlgItemInt(IDC_IOS_ADDRESS, static_cast<UINT>(m_nDeviceAddress));
}

void CIOStatus::OnDelayKillFocus()
{
    CString text;
    GetDlgItemText(IDC_IOS_DELAY, text);
    m_nPollDelay = std::clamp(Utf16ToInt(text.GetString()), 10, 65535);
    SetDlgItemInt(IDC_IOS_DELAY, static_cast<UINT>(m_nPollDelay));
}

void CIOStatus::OnConnect()
{
    if (m_bConnected) {
        CloseLink();
        return;
    }
    CWnd* button = GetDlgItem(IDC_IOS_CONNECT);
    button->EnableWindow(FALSE);
    // The edits are read again here so that the link uses what they show, whether or not they have
    // lost the focus.
    OnAddressKillFocus();
    // The address connected with stays the link settings' own.
    m_session.Host().SetDeviceId(m_nDeviceAddress);
    OnDelayKillFocus();
    // The refresh time has no focus handler, so it is limited here; an empty edit reads as 0 and
    // becomes 1.
    m_nRefreshTime = std::clamp(static_cast<int>(GetDlgItemInt(IDC_IOS_REFRESH)), 1, 30);
    BOOL open = FALSE;
    if (m_nLinkMode == 0) {
        CString port;
        if (m_port.GetCurSel() >= 0)
            m_port.GetLBText(m_port.GetCurSel(), port);
        // Mid(3) drops "COM", so "COM12" gives 12. No selection gives 0, which skips the open and
        // ends in CloseLink below.
        m_nComPort = port.GetLength() > 3 ? Utf16ToInt(port.Mid(3).GetString()) : 0;
        CString baud;
        m_baud.GetLBText(m_baud.GetCurSel(), baud);
        if (m_nComPort > 0) {
            const DeviceLinkSettings s = m_session.Host().GetLinkSettings();
            // Stop bits are passed as 0 for one and 2 for two, the same numbers as Win32's
            // ONESTOPBIT and TWOSTOPBITS, where 1 would mean one and a half.
            open = m_session.Link().OpenSerialPort(ComPortDevice(m_nComPort, s.bindings), m_nComPort,
                                                   Utf16ToInt(baud.GetString()), m_nDataBits, m_nParity,
                                                   m_nStopBits == 2 ? 2 : 0);
            m_session.m_bPortOpen = m_session.m_bDeviceOpen = open;
            if (!open) {
                CString text;
                text.Format(u"COM%d fail to open, Please check!", m_nComPort);
                m_session.Host().MessageBox(text, MB_ICONEXCLAMATION);
            }
        }
    } else {
        m_ip.GetAddress(m_dwIp);
        m_mask.GetAddress(m_dwMask);
        m_gateway.GetAddress(m_dwGateway);
        m_pSocket = std::make_unique<CTcpClientSocket>();
        open = m_pSocket->Connect(m_dwIp, static_cast<WORD>(m_session.Host().GetLinkSettings().tcpPort), 1000);
        if (open) {
            // The session does not own this pointer; CloseLink has to clear it before the socket
            // is destroyed.
            m_session.m_pTcpSocket = m_pSocket.get();
        } else {
            // The error code must be fetched before reset() destroys the socket.
            m_session.Host().Log(CString(std::strerror(m_pSocket->GetLastErrorCode())) + u"\n");
            m_pSocket.reset();
        }
    }
    if (open) {
        // OnPollTick ignores ticks until this is set. With a refresh time of 3 the timer period is
        // 3000 ms.
        m_bConnected = TRUE;
        m_nTimerPeriod = static_cast<UINT>(m_nRefreshTime) * 1000;
        KillTimer(kIoStatusTimer);
        SetTimer(kIoStatusTimer, m_nTimerPeriod);
    } else {
        CloseLink();
    }
    button->EnableWindow(TRUE);
}

// May be called repeatedly, and in any state: a second call finds no socket and m_bConnected
// FALSE, so it only resets the timer and the controls.
void CIOStatus::CloseLink()
{
    if (GetSafeHwnd())
        KillTimer(kIoStatusTimer);
    m_nTimerPeriod = 0;
    if (m_pSocket) {
        m_pSocket->Close();
        // Cleared only while it still points to this dialog's socket, so another one set in the
        // session is left alone.
        if (m_session.m_pTcpSocket == m_pSocket.get())
            m_session.m_pTcpSocket = nullptr;
        m_pSocket.reset();
    }
    // After a failed open m_bConnected is still FALSE, so the device port is not closed from here.
    if (m_bConnected && m_nLinkMode == 0)
        m_session.CloseDevicePort();
    m_bConnected = FALSE;
    if (GetSafeHwnd()) {
        EnableTransport(TRUE);
        OnTransport();
        SetDlgItemText(IDC_IOS_CONNECT, u"Connect");
        GetDlgItem(IDC_IOS_CONNECT)->EnableWindow(TRUE);
    }
}

void CIOStatus::Wait(int ms)
{
    // The dialog stays live while it waits: it paints, and Disconnect and
    // Close act at once (the poll then stops at its next step). Timer ticks
    // meanwhile find the poll running and are skipped.
    DelayMs(static_cast<DWORD>(ms), [this] {
        // Pumping stops once the link is closed; the caller learns of it from m_bConnected after
        // the wait.
        if (m_bConnected)
            AfxPumpPendingMessages();
    });
}

// Tries up to three times. Returns 0 with the text set, otherwise a nonzero code: 1 stands in when
// the failed reads left error at 0.
int CIOStatus::ReadClock(CString* text)
{
    ClockSettings clock;
    DeviceSettingsRecords records;
    records.clock = &clock;
    CDeviceSettingsLink settings(m_session.Link(), &m_session.Host(), records, static_cast<BYTE>(m_nDeviceAddress));
    BYTE buf[CModBus::kTcpFrameMax] = {};
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const BOOL read = m_pSocket ? settings.ReadDeviceSettingsBlockTcp(*m_pSocket, buf, sizeof buf, 14, &error, 2)
                                    : settings.ReadDeviceSettingsBlock(buf, sizeof buf, 14, &error, 2, FALSE);
        // The data follows the reply's header: in Modbus TCP 7 header bytes, the function code and
        // the byte count make 9, while on the serial line address, function code and byte count
        // make 3.
        if (read) {
            *text = FormatIoStatusClock(m_pSocket ? buf + 9 : buf + 3);
            return 0;
        }
    }
    return error ? error : 1;
}

// Reads the clock first and the values after it, so a module that does not answer is found before
// the grid is touched. Each wait can let the user disconnect, which is why m_bConnected is tested
// after it.
int CIOStatus::Poll()
{
    Wait(m_nPollDelay);
    if (!m_bConnected)
        return kPollStopped;
    CString time;
    if (ReadClock(&time) != 0)
        return kPollFailed;
    SetDlgItemText(IDC_IOS_TIME, time);
    Wait(m_nPollDelay);
    if (!m_bConnected)
        return kPollStopped;
    IoStatusData data;
    const BOOL tcp = m_pSocket != nullptr;
    // The transaction counter is a member, so it carries over from one poll to the next.
    const IoReader link =
        tcp ? TcpIoReader(m_session.Link(), *m_pSocket, m_session.Host(), static_cast<BYTE>(m_nDeviceAddress),
                          &m_wTransaction)
            : SerialIoReader(m_session.Link(), m_session.Host(), static_cast<BYTE>(m_nDeviceAddress));
    // A Disconnect during a wait has closed the link: nothing more is read.
    const IoReader reader = [this, &link](const IoRequest& r, std::vector<BYTE>* out) {
        // link was built on the socket that CloseLink destroys, so the flag is tested before each
        // use.
        return m_bConnected ? link(r, out) : kIoReadStopped;
    };
    // Kept as a copy because m_nView can change during the waits; cells of the old view would not
    // match a rebuilt grid.
    const int view = m_nView;
    const int rc = ReadIoStatus(view, tcp, reader, [this] { Wait(m_nPollDelay); }, m_session.Host(), &data);
    // Disconnected, or another view chosen, while it waited: the next poll reads anew.
    if (rc == kIoReadStopped || !m_bConnected || view != m_nView)
        return kPollStopped;
    if (rc != 0)
        return kPollFailed;
    for (const IoCell& cell : IoStatusCells(m_nView, data)) {
        m_grid.SetItemText(cell.row, cell.col, cell.text);
        m_grid.SetItemFgColour(cell.row, cell.col, cell.textColour);
    }
    m_grid.Invalidate();
    return kPollDone;
}

void CIOStatus::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kIoStatusTimer)
        OnPollTick();
    else
        CDialog::OnTimer(nIDEvent);
}

void CIOStatus::OnPollTick()
{
    // A tick that arrives while Poll pumps messages ends here, so two polls do not mix their
    // requests on one link.
    if (m_bPolling || !m_bConnected)
        return;
    m_bPolling = TRUE;
    CWnd* button = GetDlgItem(IDC_IOS_CONNECT);
    const int result = Poll();
    // The button reads Disconnect only after a completed poll, not as soon as the link opens.
    if (result == kPollDone) {
        SetDlgItemText(IDC_IOS_CONNECT, u"Disconnect");
        EnableTransport(FALSE);
    } else if (result == kPollFailed && m_bConnected) {
        // The link is closed first, so the timer is already stopped when CheckCableBox runs. A
        // failure that turns up after the user disconnected skips both calls.
        CloseLink();
        m_session.CheckCableBox();
    }
    button->EnableWindow(TRUE);
    // Every path after the flag was set has to get here; an early return would block all later
    // ticks.
    m_bPolling = FALSE;
}

// OnOK and OnCancel are empty, so Enter and Esc leave the dialog open; ending it goes through
// OnClose.
void CIOStatus::OnCloseButton() { OnClose(); }

void CIOStatus::OnClose()
{
    CloseLink();
    EndDialog(IDCANCEL);
}

void CIOStatus::OnDestroy()
{
    // Done before the base class call, while the window and its controls still exist.
    CloseLink();
    CDialog::OnDestroy();
}

// ------------------------------------------------------------------ device operation 13

namespace {

void RunIoStatus(CDeviceSession& session, LPARAM)
{
    const DeviceLinkSettings s = session.Host().GetLinkSettings();
    CIOStatus dlg(AfxGetMainWnd(), session);
    dlg.m_nLinkMode = s.linkMode;
    dlg.m_nComPort = s.comPort;
    dlg.m_nDeviceAddress = std::clamp(s.deviceId, 0, 255);
    dlg.m_nBaudRate = s.baudRate;
    dlg.m_nParity = s.parity;
    dlg.m_nDataBits = s.eightDataBits ? 8 : 7;
    dlg.m_nStopBits = s.twoStopBits ? 2 : 1;
    dlg.m_dwIp = s.moduleIp;
    dlg.m_dwMask = s.moduleMask;
    dlg.m_dwGateway = s.moduleGateway;
    // Built from the same values as the fields above, so that OnInitDialog can look the format up
    // in its list.
    dlg.m_strLineFormat = IoStatusLineFormat(s.parity, s.eightDataBits ? 8 : 7, s.twoStopBits ? 2 : 1);
    dlg.m_nSeries = session.SeriesByte();
    dlg.DoModal();
}

QF_DEVICE_OPERATION(kIoStatus, kOpIoStatus, RunIoStatus);

} // namespace
