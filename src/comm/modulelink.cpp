/*
 * Carries one request and its reply at a time to the module, over a serial port or a connected TCP
 * socket. A serial exchange writes the frame, then gathers bytes until the expected length, an
 * exception frame or the time-out ends the wait. A request that times out leaves its code and
 * reply length behind, so that the next serial read can recognise a late answer and drop it. On
 * TCP, frames that do not match the request are passed over instead. The register reads sit on top
 * of both and check the reply before returning TRUE.
 */
#include "comm/modulelink.h"

#include "platform/timeutil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace {

// A start reply arrives 17 bytes long where 19 were due from a memory card
// (download or upload) and from an older module's upload.
bool ShortStartReplyAdmitted(const BYTE* buf)
{
    // Bytes 3 and 4 are read without a length check: the caller asks only once 17 bytes are in.
    const bool card = buf[3] == 0x88 && buf[4] == 0x99;
    if (buf[1] == 100)
        return card;
    // Without the card mark, byte 3 decides: 0x21 or 0xFF is admitted at 17 bytes, while 0x22
    // keeps the read waiting for all 19.
    if (buf[1] == 102)
        return card || buf[3] <= 0x21 || buf[3] == 0xFF;
    // Other codes must wait on: a code 3 read of 7 registers also expects 19 bytes (5 + 14), and
    // 17 of them are just an unfinished reply.
    return false;
}

} // namespace

CModuleLink::CModuleLink(IModuleLinkSink* sink) : m_pSink(sink) {}

CModuleLink::~CModuleLink() { CloseSerialPort(); }

std::map<int, int> CModuleLink::BuildBaudTable()
{
    // The position is the baud index, so the order matters: index 3 is 9600, index 4 is 14400.
    static const int kRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 28800,
                                 38400, 57600, 115200, 230400, 460800, 921600};
    std::map<int, int> table;
    for (int i = 0; i < 13; ++i)
        table[i] = kRates[i];
    return table;
}

BOOL CModuleLink::OpenSerialPort(const CString& device, int comNumber, int baud, int dataBits, int parity,
                                 int stopBits)
{
    // The old port is closed first, so a failed open leaves the link closed and not on the former
    // device.
    CloseSerialPort();
    auto port = std::make_unique<CComPort>(device);
    if (!port->Open(baud, dataBits, parity, stopBits)) {
        CString text;
        if (port->SettingsRefused())
            text = u"Communication Port Connection Error, Pease Check!\n";
        else
            text.Format(u"COM%d is not ready!\n", comNumber);
        m_pSink->Log(text);
        return FALSE;
    }
    // The member takes the port only after a successful open; on the failure paths above the local
    // object is destroyed.
    m_pPort = std::move(port);
    // A reply still owed on the former connection must not be looked for on this one.
    m_nLateFunction = 0;
    return TRUE;
}

void CModuleLink::CloseSerialPort()
{
    // May be called repeatedly or with nothing open; the destructor and OpenSerialPort rely on
    // that.
    if (m_pPort)
        m_pPort->Close();
    m_pPort.reset();
}

BOOL CModuleLink::IsOpen() const { return m_pPort && m_pPort->IsOpen(); }

BOOL CModuleLink::SerialWrite(const BYTE* frame, int length, int* error)
{
    *error = 0;
    // A closed port is reported like a system error: EBADF is 9 on Linux, which gives 1009.
    if (!IsOpen()) {
        *error = EBADF + kSerialErrorBase;
        return FALSE;
    }
    int e = 0;
    if (!m_pPort->Write(frame, length, &e, 3000)) {
        *error = e + kSerialErrorBase;
        return FALSE;
    }
    return TRUE;
}

BOOL CModuleLink::SerialReadReply(BYTE* buf, int* expected, int* error, int timeoutMs, BYTE function,
                                  const CString& step)
{
    *error = 0;
    if (!IsOpen()) {
        *error = EBADF + kSerialErrorBase;
        return FALSE;
    }
    // The time-out covers the whole reply, not the gap between bytes: start is not moved when data
    // arrives.
    const ULONGLONG start = m_clock();
    int total = 0;
    int discard = 0; // bytes of a late reply still to come
    for (;;) {
        const ULONGLONG elapsed = m_clock() - start;
        // A late reply to the request that timed out comes before this one's:
        // it is passed over whole.
        if (m_nLateFunction != 0 && function != 0 && total >= 3 && buf[1] != function &&
            buf[1] != (function | 0x80) && (buf[1] & 0x7F) == m_nLateFunction) {
            // An exception is 5 bytes long whatever was asked; otherwise the late reply has the
            // length its own request expected.
            const int late = (buf[1] & 0x80) ? 5 : m_nLateLength;
            const int drop = std::min(late, total);
            // Bytes behind the late reply already belong to the current one and move to the front.
            // With 11 late bytes due and 8 in, all 8 are dropped and discard becomes 3; total is
            // then 0, so discarding never mixes with gathered bytes.
            std::memmove(buf, buf + drop, size_t(total - drop));
            total -= drop;
            discard = late - drop;
            m_nLateFunction = 0;
            continue;
        }
        // Every reply awaited is longer than an exception's 5 bytes: one is
        // told by its flag and CRC as soon as it is in, not at the time-out.
        if (discard == 0 && total >= 5 && (buf[1] & 0x80) && (function == 0 || buf[1] == (function | 0x80)) &&
            CModBus::CrcMatches(buf, 5)) {
            m_nLateFunction = 0;
            *error = kException;
            if (!step.IsEmpty())
                LogException(step, buf);
            return FALSE;
        }
        // Reads are capped at what is missing, so total cannot pass *expected, except when a late
        // reply was taken in under another length.
        if (discard == 0 && total >= *expected) {
            m_nLateFunction = 0;
            return TRUE;
        }
        if (*expected == 19 && total == 17 && ShortStartReplyAdmitted(buf)) {
            *expected = 17;
            return TRUE;
        }
        // Only waits of 10 seconds or more report progress: 6000 ms into a 30000 ms time-out gives
        // 20.
        if (timeoutMs >= 10000)
            m_pSink->ReportProgress(int(elapsed * 100 / ULONGLONG(timeoutMs)));
        if (elapsed >= ULONGLONG(timeoutMs)) {
            // Its reply may still come, ahead of the next request's.
            m_nLateFunction = function & 0x7F;
            m_nLateLength = *expected;
            CString ignored;
            if (total == 5 && CModBus::GetExceptionText(buf, &ignored) != 0) {
                *error = kException;
                return FALSE;
            }
            CString text;
            text.Format(u"Time Out! Can't Read Data in %d Seconds, Please check!\n", timeoutMs / 1000);
            m_pSink->Log(text);
            *error = kTimeOut;
            return FALSE;
        }
        // Runs on each pass that has to wait, so the sink gets its turn about every 100 ms even on
        // a silent line.
        m_pSink->Idle();
        // Wait at most 100 ms for more, as the line's driver would.
        const int wait = int(std::min<ULONGLONG>(100, ULONGLONG(timeoutMs) - elapsed));
        struct pollfd pfd = {m_pPort->GetFd(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0) {
            // A signal cut the wait short; the next pass computes the elapsed time anew, so the
            // time-out still holds.
            if (errno == EINTR)
                continue;
            *error = errno + kSerialErrorBase;
            return FALSE;
        }
        if (ready == 0)
            continue;
        // A hang-up with data still readable is not an error yet: the remaining bytes are read
        // first.
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL) && !(pfd.revents & POLLIN)) {
            *error = EIO + kSerialErrorBase;
            return FALSE;
        }
        BYTE scratch[256];
        // Leftover late bytes go to scratch so that buf keeps only the current reply; the other
        // read is limited to the missing bytes and cannot run past *expected.
        const ssize_t n = discard > 0 ? ::read(m_pPort->GetFd(), scratch, size_t(std::min<int>(discard, sizeof scratch)))
                                      : ::read(m_pPort->GetFd(), buf + total, size_t(*expected - total));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            *error = errno + kSerialErrorBase;
            return FALSE;
        }
        // poll announced data but read gave none, which means end of file: the device is gone.
        if (n == 0) {
            *error = EIO + kSerialErrorBase;
            return FALSE;
        }
        if (discard > 0)
            discard -= int(n);
        else
            total += int(n);
    }
}

int CModuleLink::SerialReadUntilIdle(BYTE* buf, int capacity, int* error)
{
    *error = 0;
    if (!IsOpen()) {
        *error = EBADF + kSerialErrorBase;
        return 0;
    }
    int e = 0;
    const int n = m_pPort->Read(buf, capacity, &e, m_nIoReplyTimeout);
    // Zero bytes with no error code is plain silence, and *error stays 0 for it.
    if (n == 0 && e != 0)
        *error = e + kSerialErrorBase;
    return n;
}

UINT CModuleLink::GetT35() const { return m_pPort ? m_pPort->GetGap() : CComPort::GapForBaud(0); }

BOOL CModuleLink::Transact(const BYTE* frame, int length, BYTE* reply, int* expected, int* error, int timeoutMs,
                           const CString& step)
{
    // No reply is awaited when the write fails. frame[1] is the function code by which the read
    // tells late replies; a one-byte frame has none and passes 0.
    return SerialWrite(frame, length, error) &&
           SerialReadReply(reply, expected, error, timeoutMs, length > 1 ? frame[1] : 0, step);
}

void CModuleLink::LogException(const CString& step, const BYTE* frame)
{
    CString text;
    if (CModBus::GetExceptionText(frame, &text) != 0)
        m_pSink->Log(step + u"->Exception Error : " + text + u"\n");
}

BOOL CModuleLink::ReadRegisters(WORD address, WORD count, BYTE station, BYTE* reply, int* error, int timeoutMs)
{
    BYTE frame[CModBus::kRtuFrameMax];
    const int length = CModBus::BuildRequest(address, count, frame, 3, station);
    // Station, function, byte count and two CRC bytes make 5, plus two per register: 3 registers
    // give 11.
    int expected = 5 + 2 * count;
    // No step is named, so an exception returns as kException without a logged line.
    if (!Transact(frame, length, reply, &expected, error, timeoutMs))
        return FALSE;
    *error = CModBus::CheckReadReply(reply, expected, 3, 2 * count);
    if (*error != 0) {
        m_pSink->Log(CModBus::GetResultText(*error) + u"\n");
        return FALSE;
    }
    return TRUE;
}

BOOL CModuleLink::ReadMachineType(BYTE station, BYTE* reply, int* error)
{
    return ReadRegisters(210, 3, station, reply, error);
}

BOOL CModuleLink::ReadInitialMode(BYTE* reply, int* error) { return ReadRegisters(223, 1, 0, reply, error); }

BOOL CModuleLink::ReadRunModeIp(BYTE* reply, int* error) { return ReadRegisters(7256, 11, 0, reply, error); }

RunModeNetwork RunModeNetwork::FromRegisters(const BYTE* data)
{
    // Registers arrive high byte first: 0x1F 0x90 becomes 0x1F90, which is 8080.
    auto reg = [data](int i) { return WORD((data[2 * i] << 8) | data[1 + 2 * i]); };
    // Two registers hold four octets, low byte first: a register of 0xA8C0 yields 192, then 168.
    auto octets = [&](int first, BYTE* out) {
        for (int k = 0; k < 2; ++k) {
            out[2 * k] = BYTE(reg(first + k) & 0xFF);
            out[2 * k + 1] = BYTE(reg(first + k) >> 8);
        }
    };
    RunModeNetwork n;
    n.model = reg(0);
    n.deviceId = reg(1);
    n.protocol = reg(2);
    n.addressMode = reg(3);
    octets(4, n.ip);
    octets(6, n.mask);
    octets(8, n.gateway);
    n.port = reg(10);
    return n;
}

namespace {

CString SystemText(int error) { return CString(std::strerror(error)); }

} // namespace

BOOL CModuleLink::TcpTransact(CTcpClientSocket& socket, const CString& step, const BYTE* frame, int length,
                              BYTE* reply, int capacity, int* received, int* error, int wanted)
{
    *error = 0;
    *received = 0;
    int sent = 0;
    if (socket.Send(frame, length, &sent, CModBus::kTcpReplyTimeoutMs) != 0) {
        const int e = socket.GetLastErrorCode();
        *error = e + kSocketErrorBase;
        CString text;
        text.Format(u"->Connection Error(Send) : %s, ErrorCode = %d, wanna send %d bytes, but send %d bytes\n",
                    static_cast<const char16_t*>(SystemText(e)), *error, length, sent);
        m_pSink->Log(step + text);
        return FALSE;
    }
    // Frames passed over share the one time-out: a peer that keeps sending
    // other answers cannot hold the exchange open.
    const ULONGLONG deadline = GetTickCount64() + CModBus::kTcpReplyTimeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // Clamped to 0, because the unsigned difference would wrap once the deadline has passed.
        const int left = now < deadline ? static_cast<int>(deadline - now) : 0;
        if (socket.ReceiveMbapFrame(reply, capacity, received, left) != 0) {
            const int e = socket.GetLastErrorCode();
            *error = e + kSocketErrorBase;
            CString text;
            text.Format(
                u"->Connection Error(Receive) : %s, ErrorCode = %d, wanna receive %d bytes, but receive %d bytes\n",
                static_cast<const char16_t*>(SystemText(e)), *error, wanted > 0 ? wanted : capacity, *received);
            m_pSink->Log(step + text);
            return FALSE;
        }
        // A late answer to an earlier request is passed over.
        if (CModBus::TcpReplyMatches(frame, reply))
            break;
    }
    // A 7-byte MBAP header, the function and the exception code make 9. From offset 6 the bytes
    // run unit, function, code, the order LogException expects.
    if (*received == 9) {
        *error = kException;
        LogException(step, reply + 6);
        return FALSE;
    }
    return TRUE;
}

BOOL CModuleLink::ReadRegistersTcp(CTcpClientSocket& socket, const CString& step, WORD address, WORD count,
                                   BYTE unit, BYTE* reply, int* error)
{
    BYTE frame[CModBus::kTcpFrameMax];
    const int length = CModBus::BuildTcpReadRequest(address, count, frame, 1, 3, unit);
    int received = 0;
    // The last argument, 15 for three registers, only feeds the receive-error text; the length
    // itself is checked below.
    if (!TcpTransact(socket, step, frame, length, reply, CModBus::kTcpFrameMax, &received, error, 9 + 2 * count))
        return FALSE;
    *error = CModBus::CheckTcpReadReply(reply, received, 3, 2 * count);
    if (*error != 0) {
        m_pSink->Log(CModBus::GetResultText(*error) + u"\n");
        return FALSE;
    }
    return TRUE;
}

BOOL CModuleLink::ReadMachineTypeTcp(CTcpClientSocket& socket, BYTE unit, BYTE* reply, int* error)
{
    return ReadRegistersTcp(socket, u"Get Machine type1/version1", 210, 3, unit, reply, error);
}

BOOL CModuleLink::ReadInitialModeTcp(CTcpClientSocket& socket, BYTE* reply, int* error)
{
    return ReadRegistersTcp(socket, u"Get Initial Mode", 223, 1, 0, reply, error);
}
