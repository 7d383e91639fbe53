// The device operations: one dispatcher for every exchange with the module
// that the user starts (download, upload, clear, settings, I/O status), the
// choice and opening of the link for it, the port probe of Automatic
// Detection and the rule that drives the progress window. Each operation
// code's handler lives in its own file and registers itself with one line:
//
//     QF_DEVICE_OPERATION(kDownload, kOpDownload, RunDownload);
//
// Codes without a handler (Run/Stop, the progress window closed) are
// ignored; deviceopcodes.h names them all. Everything runs on the user-interface thread and blocks it until
// the operation ends; the windows the operations need come through the host.
#pragma once

#include "comm/deviceopcodes.h"
#include "comm/modulelink.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

class CZorelDoc;
class CZorelCoreRule;

// The module link settings of the program as an operation sees them.
struct DeviceLinkSettings {
    int comPort = 0; // 0: none chosen
    int baudRate = 115200;
    int parity = 0;        // 0 none, 1 odd, 2 even
    int eightDataBits = 1; // 0: seven
    int twoStopBits = 0;
    int linkMode = 0;   // 0 COM port, 1 Modbus TCP
    DWORD moduleIp = 0; // first octet in the high byte; 0: none
    DWORD moduleMask = 0, moduleGateway = 0;
    int tcpPort = 502;
    int deviceId = 0; // the module's Modbus slave address
    // COM numbers bound to device paths by the per-user settings.
    std::map<int, CString> bindings;
};

// What the operations need of the program: texts for the information
// window, boxes, the module dialogs and the progress window.
class IDeviceHost : public IModuleLinkSink {
public:
    // The settings as they stand now (the configuration dialog may change them).
    virtual DeviceLinkSettings GetLinkSettings() = 0;
    // The machine type of the active program (its high byte is the series byte).
    virtual WORD GetMachineType() = 0;
    virtual int MessageBox(const CString& text, UINT type) = 0;
    // The Communication Configuration dialog; comOnly keeps Modbus TCP from
    // being chosen. The settings may have changed afterwards.
    virtual void ConfigureLink(BOOL comOnly) = 0;
    // Makes id the slave address of the link settings (the I/O Status
    // Overview keeps the one it connected with).
    virtual void SetDeviceId(int id) { (void)id; }
    // A DeviceDialog: the program password prompt (on OK the low byte of
    // each typed character goes into password, which holds 8 bytes), 1 OK or
    // 2 Cancel; the modeless Set Clock, summer/winter time, WiFi Setup and
    // Remote Control WiFi dialogs, -1; the progress window, -1; others 1.
    virtual int ShowDeviceDialog(int kind, BYTE* password) = 0;
    // Sends a value and a display kind to the progress window; FALSE when it
    // has no window.
    virtual BOOL SendTransferProgress(int value, int displayKind) = 0;
    virtual void CloseProgressWindow() = 0;
    // Replaces the simulation's pending communication text.
    virtual void SetPendingCommText(const CString& text) = 0;
    // The module port was opened (TRUE) or closed for an operation.
    virtual void PortStateChanged(BOOL open) { (void)open; }
    // The program of the active diagram view, or null.
    virtual CZorelDoc* GetActiveDocument() { return nullptr; }
    // Device->PC: a new program window made from the uploaded image. FALSE
    // with the reason when the image cannot be read; no window stays then.
    virtual BOOL OpenUploadedProgram(CZorelCoreRule& rule, CString* error)
    {
        (void)rule;
        (void)error;
        return FALSE;
    }
    // PC->Device of a ladder program: the function block diagram converted
    // from the active ladder program, made active; null when none was made.
    virtual CZorelDoc* ConvertLadderToFbd() { return nullptr; }
    // Closes a program made for a download, without asking to save it.
    virtual void CloseTemporaryProgram(CZorelDoc* doc) { (void)doc; }
};

class CDeviceSession;
using DeviceOperationFn = std::function<void(CDeviceSession& session, LPARAM flags)>;

// Makes fn the handler of an operation code; a later registration replaces
// an earlier one. Returns TRUE, for the registration line.
BOOL RegisterDeviceOperation(int code, DeviceOperationFn fn);
// The handler of a code, or null.
const DeviceOperationFn* FindDeviceOperation(int code);

#define QF_DEVICE_OPERATION(name, code, fn) \
    [[maybe_unused]] static const BOOL name##_registered = RegisterDeviceOperation((code), (fn))

// The texts of the module link that several operations share.
constexpr UINT IDS_CHECK_CABLE = 631;

// The dispatcher and what the operations share: the link to the module, the
// state between operations and the port handling.
class CDeviceSession : private IModuleLinkSink {
public:
    explicit CDeviceSession(IDeviceHost* host);
    ~CDeviceSession() override;

    IDeviceHost& Host() { return *m_pHost; }
    CModuleLink& Link() { return m_link; }
    CModBus& ModBus() { return m_link.GetModBus(); }

    // Runs operation code with its flag bits to its end; codes without a
    // handler do nothing. m_nDeviceOperation takes the code first.
    void OnDeviceOperation(int code, LPARAM flags);

    // Opens the chosen COM port with the settings' framing: TRUE when open.
    // Without a port it does nothing and tells whether one is open. On
    // failure "COM%d fail to open, Please check!\n" goes to the information
    // window and becomes the pending communication text.
    BOOL OpenDevicePort();
    void CloseDevicePort();
    // Does a module answer on COM port `port`? An end-of-download frame with
    // the flag byte is written and an 8-byte reply awaited for 3000 ms (its
    // content is not checked). A port that does not open answers nothing:
    // FALSE with *error its system error. Monitoring lets go of the port first.
    BOOL ProbeComPort(int* error, BYTE flag, int port);
    // Kind 2: value 0..100 percent (the window is made when missing and
    // closed at 100); kind -1: the operation failed, the window closes.
    void ReportProgress(int kind, int value);

    // ---- the link of an operation
    enum class LinkPath { None, Serial, Tcp };
    // Download and clear: below series 0x53 Modbus TCP is not offered (the
    // configuration dialog, then a box if it is still chosen); from 0x53 as
    // ChooseLink.
    LinkPath ChooseLinkSeriesGated();
    // The configuration dialog when the chosen link lacks its port or
    // address; then the serial path with a port, the TCP path with an
    // address, else none.
    LinkPath ChooseLink();
    // Operations of the COM port alone: the dialog (COM only) when no port
    // is chosen. TRUE when a port is chosen afterwards.
    BOOL ChooseComPort();
    // The serial path: open, run op, close, then wait waitAfterMs. FALSE
    // when the port did not open (op did not run).
    BOOL RunSerial(const std::function<void()>& op, DWORD waitAfterMs = 0);
    // The TCP path: connect to the module's address within 1000 ms and run
    // op on the socket (also in m_pTcpSocket while it runs). A failed
    // connection logs the system's text; boxOnFailure adds "Connection
    // fail, please check the IP address.". FALSE when it did not connect.
    BOOL RunTcp(const std::function<void(CTcpClientSocket&)>& op, BOOL boxOnFailure = FALSE);

    // Monitoring holds the port or socket between its polls: before an
    // operation runs, release is called once (monitoring ends), so that no
    // operation closes the link under a poll. Null: nothing holds it.
    void SetLinkHolder(std::function<void()> release) { m_releaseHolder = std::move(release); }
    // Ends the holder's hold now; the paths that open the port outside the
    // dispatcher call it first.
    void ReleaseLinkHolder();

    // Series byte of the active program's machine type.
    int SeriesByte() { return m_pHost->GetMachineType() >> 8; }
    // The string table's text of an id (empty when missing).
    static CString Text(UINT id);
    // A box with string 631, question icon.
    void CheckCableBox();

    int m_nDeviceOperation = 0;
    int m_bPortOpen = 0;
    int m_bDeviceOpen = 0;
    // The password prompt of the running upload: 1 entered or none, 2 cancelled, 0 refused.
    int m_nPasswordPrompt = 1;
    // The Modbus TCP connection of the running operation; null otherwise.
    CTcpClientSocket* m_pTcpSocket = nullptr;

private:
    void Log(const CString& text) override { m_pHost->Log(text); }
    void ReportProgress(int percent) override { ReportProgress(kProgressSettings, percent); }
    void Idle() override { m_pHost->Idle(); }
    BOOL OpenPort(int com, const DeviceLinkSettings& s);

    IDeviceHost* m_pHost;
    CModuleLink m_link;
    BOOL m_bRunning = FALSE;
    std::deque<std::pair<int, LPARAM>> m_queued;
    std::function<void()> m_releaseHolder;
};
