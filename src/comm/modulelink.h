// The serial link to the module for device operations: one port, opened
// for an operation and closed after it, a request written at a time and
// its reply read to a known length within a time-out; and the identity,
// mode and run-mode network queries over it. It writes its texts through a
// sink, so it needs no window.
#pragma once

#include "comm/comport.h"
#include "comm/modbus.h"
#include "comm/tcpclient.h"
#include "platform/afx.h"
#include "platform/timeutil.h"

#include <functional>
#include <map>
#include <memory>

// Where the link's texts, progress and waiting go.
class IModuleLinkSink {
public:
    virtual ~IModuleLinkSink() = default;
    // A line for the information window.
    virtual void Log(const CString& text) = 0;
    // Progress of a long wait in percent.
    virtual void ReportProgress(int percent) { (void)percent; }
    // Called while a reply is awaited: windows may repaint, input stays blocked.
    virtual void Idle() {}
};

class CModuleLink {
public:
    // Transport results beside the result codes of CModBus.
    static constexpr int kTimeOut = 9000;
    static constexpr int kException = 9011;
    // System errors of the port come out as errno + kSerialErrorBase.
    static constexpr int kSerialErrorBase = 1000;

    explicit CModuleLink(IModuleLinkSink* sink);
    ~CModuleLink();

    // The baud rates of the simulation's baud indices 0-12.
    static std::map<int, int> BuildBaudTable();

    // Opens the device (a path, or "COMn" by CComPort's rule) with the
    // given framing; comNumber names it in the texts. FALSE, with
    // "COM%d is not ready!" logged, when it does not open, or with the
    // connection error text when the device refuses the settings.
    BOOL OpenSerialPort(const CString& device, int comNumber, int baud, int dataBits, int parity, int stopBits);
    void CloseSerialPort();
    BOOL IsOpen() const;
    // Discards what waits on the line, then writes the frame. FALSE with
    // *error = errno + kSerialErrorBase.
    BOOL SerialWrite(const BYTE* frame, int length, int* error);
    // Reads *expected bytes within timeoutMs of m_clock. A 17-byte start
    // reply where 19 were due is admitted (older modules and memory cards)
    // and lowers *expected to 17. FALSE with *error: kTimeOut (the time-out
    // text logged), kException (a 5-byte exception frame came instead: told
    // as it arrives, by its flag and CRC, and logged as
    // "<step>->Exception Error : No=..." when a step is named), or errno +
    // kSerialErrorBase. function: the request's code; when given, a late
    // reply to a request that timed out before is passed over.
    BOOL SerialReadReply(BYTE* buf, int* expected, int* error, int timeoutMs, BYTE function = 0,
                         const CString& step = CString());
    // Reads a frame of unknown length, as the external I/O module sends it:
    // its first byte within m_nIoReplyTimeout ms, its end a silence of t3.5
    // (GetT35). The number of bytes, 0 when none came in time or the read
    // failed (*error = errno + kSerialErrorBase; 0 for silence). A frame
    // longer than capacity is read to its end and dropped.
    int SerialReadUntilIdle(BYTE* buf, int capacity, int* error);
    // The inter-frame gap of the open port: 35000 / baud rounded up, at least 5 ms.
    UINT GetT35() const;
    // First-byte time-out of the external I/O module, 200-65535 ms.
    int m_nIoReplyTimeout = 200;

    // Writes a request and reads its reply of known length (both above).
    BOOL Transact(const BYTE* frame, int length, BYTE* reply, int* expected, int* error, int timeoutMs,
                  const CString& step = CString());

    // Code 3 reads of the module's blocks, checked; on a refused check its
    // result text is logged and *error holds the result code. reply must hold
    // 5 + 2 x count bytes.
    BOOL ReadRegisters(WORD address, WORD count, BYTE station, BYTE* reply, int* error, int timeoutMs = 3000);
    // Identity: registers 210-212 (series byte at reply[3]); initial mode:
    // register 223; run-mode network block: register 7256, 11 registers.
    BOOL ReadMachineType(BYTE station, BYTE* reply, int* error);
    BOOL ReadInitialMode(BYTE* reply, int* error);
    BOOL ReadRunModeIp(BYTE* reply, int* error);

    // ---- Modbus TCP twins over a connected socket (port 502 unless the
    // settings say otherwise); every send and receive may take 3000 ms.
    static constexpr int kSocketErrorBase = 10000;
    // Sends a request and receives the frame that answers it (the same
    // transaction id, unit and function) within one reply time-out, other
    // frames passed over. FALSE with *error: errno +
    // kSocketErrorBase (logged as "<step>->Connection Error(...)"), or
    // kException for a 9-byte reply (its exception text logged). wanted:
    // the reply's length the receive-error line names (0: the capacity).
    BOOL TcpTransact(CTcpClientSocket& socket, const CString& step, const BYTE* frame, int length, BYTE* reply,
                     int capacity, int* received, int* error, int wanted = 0);
    // reply must hold kTcpFrameMax bytes; the registers start at reply[9].
    BOOL ReadRegistersTcp(CTcpClientSocket& socket, const CString& step, WORD address, WORD count, BYTE unit,
                          BYTE* reply, int* error);
    BOOL ReadMachineTypeTcp(CTcpClientSocket& socket, BYTE unit, BYTE* reply, int* error);
    BOOL ReadInitialModeTcp(CTcpClientSocket& socket, BYTE* reply, int* error);

    CModBus& GetModBus() { return m_modbus; }

    // Milliseconds of the monotonic clock the serial time-outs run on.
    std::function<ULONGLONG()> m_clock = [] { return GetTickCount64(); };

private:
    // Logs "<step>->Exception Error : No=<code>-><name>" of an exception
    // frame: unit or station, function | 0x80, code.
    void LogException(const CString& step, const BYTE* frame);

    IModuleLinkSink* m_pSink;
    std::unique_ptr<CComPort> m_pPort;
    CModBus m_modbus;
    // The code and reply length of a request whose reply did not come in time.
    int m_nLateFunction = 0;
    int m_nLateLength = 0;
};

// The run-mode network block (11 registers from 7256): the module's model,
// device ID, protocol, address mode, IP address, mask, gateway (earlier octet
// in each register's low byte) and port.
struct RunModeNetwork {
    WORD model = 0, deviceId = 0, protocol = 0, addressMode = 0;
    BYTE ip[4] = {}, mask[4] = {}, gateway[4] = {};
    WORD port = 0;
    // From a checked RTU code 3 reply of 11 registers.
    static RunModeNetwork FromReply(const BYTE* reply) { return FromRegisters(reply + 3); }
    // From the 22 data bytes.
    static RunModeNetwork FromRegisters(const BYTE* data);
};
