/*
 * Reads and writes a module's clock, calibration, summer time, Wi-Fi and remote-module settings,
 * over the serial link or over Modbus TCP. Each transport has one entry method that takes flags,
 * first makes sure the records they need are present, and then carries out the first matching
 * operation in a fixed order, writes before reads. Outgoing data is built from the records by
 * devset functions, and replies are checked before being parsed back into them. Wi-Fi and
 * remote-module operations go ahead only after the module's series byte has matched. When *error
 * is kReported, a line saying why has already been logged.
 */
#include "comm/settingsops.h"

#include <cstring>

namespace {

constexpr BYTE kClockCode = 220, kSummerTimeCode = 233, kCalibrationCode = 234;
constexpr DWORD kSummerTimeAddress = 0x200004B8;
constexpr BYTE kWifiSeries = 0x52;
// Payload sizes in bytes. Clock and calibration are also read as registers, two bytes each, so 14
// bytes are 7 registers and 4 bytes are 2.
constexpr int kClockBytes = 14, kCalibrationBytes = 4, kSummerTimeBytes = 12;
constexpr int kWifiReadBytes = 2 * WifiSettings::kReadRegisters;
constexpr int kRemoteBytes = RemoteWifiSettings::kImageBytes;
constexpr WORD kResetRegister = 666;
// Serial time-outs only; TcpTransact uses its own. The 30000 ms one is long enough for
// SerialReadReply to report progress while it waits.
constexpr int kBlockTimeoutMs = 1000, kFrameTimeoutMs = 3000, kRemoteTimeoutMs = 30000;

// These step names appear only in the TCP error lines; the serial calls here pass no step.
const char16_t kBlockStep[] = u"Read RTC/DST Data";
const char16_t kFrameStep[] = u"Write RTC/DST Data to Device";
const char16_t kWifiStep[] = u"Write WIFI Data to Device";
const char16_t kRemoteStep[] = u"MINAWIFI Writing";

CString ResultLine(int code) { return CModBus::GetResultText(code) + u"\n"; }

BYTE FrameCode(UINT kind)
{
    // 0 means the kind has no settings frame; the senders turn that into a length of -1 and fail
    // before anything is sent.
    switch (kind) {
    case DS_CLOCK_WRITE: return kClockCode;
    case DS_CALIBRATION_WRITE: return kCalibrationCode;
    case DS_SUMMER_TIME_WRITE:
    case DS_WIFI_WRITE: return kSummerTimeCode;
    default: return 0;
    }
}

const char16_t* StartText(UINT kind, UINT flags)
{
    if (kind == DS_CLOCK_WRITE)
        return u"Clock Setting Starts...\n";
    if (kind == DS_CALIBRATION_WRITE)
        return u"Clock Calibration Setting Starts...\n";
    // A Wi-Fi write ends with the summer time frame, so kind is the same for both and only the
    // flags tell which operation the user started.
    return flags & DS_WIFI_WRITE ? u"WIFI Setup Setting Starts...\n" : u"Summer/Winter Time Writing Starts...\n";
}

const char16_t* RefusedText(BYTE code, UINT flags)
{
    if (code == kClockCode)
        return u"Clock Setting(RTU Function Code 220) Error!\n";
    if (code == kCalibrationCode)
        return u"Clock Calibration(RTU Function Code 234) Error!\n";
    // Code 233 is shared as well, so the flags choose the text again.
    return flags & DS_WIFI_WRITE ? u"WIFI Config Setting(RTU Function Code 233) Error!\n"
                                 : u"Summer/Winter Time Setting(RTU Function Code 233) Error!\n";
}

// The first register of a block kind read by code 3.
WORD BlockRegister(UINT kind)
{
    // DS_REMOTE_READ takes the default: the remote module's image starts at register 0, where the
    // remote write puts it too.
    switch (kind) {
    case DS_CLOCK_READ: return 300;
    case DS_CALIBRATION_READ: return 262;
    case DS_WIFI_READ: return WifiSettings::kFirstRegister;
    default: return 0;
    }
}

} // namespace

CDeviceSettingsLink::CDeviceSettingsLink(CModuleLink& link, IModuleLinkSink* sink,
                                         const DeviceSettingsRecords& records, BYTE deviceId)
    : m_link(link), m_pSink(sink), m_records(records), m_nDeviceId(deviceId)
{
}

BOOL CDeviceSettingsLink::OutOfRange(int* error)
{
    // Returning FALSE lets callers write "parse or OutOfRange" as one expression: a failed parse
    // is logged, sets *error and yields the failure result.
    Log(u"Data Out Of Range Error!\n");
    *error = kReported;
    return FALSE;
}

int CDeviceSettingsLink::CheckRemoteWriteReply(const BYTE* reply, int length, bool tcp) const
{
    // The module echoes the count sent; the count 64 is admitted as well.
    CModBus modbus;
    // The remote block is sent with station 0, so the reply is checked against 0 and not against
    // m_nDeviceId.
    modbus.m_nStation = 0;
    auto check = [&](BYTE count) {
        return tcp ? modbus.CheckTcpWriteMultipleReply(reply, length, 0, 16, count)
                   : modbus.CheckWriteMultipleReply(reply, length, 0, 16, count);
    };
    const int result = check(RemoteWifiSettings::kRegisters);
    // Only result 5 leads to the second try with 64. Any other code is returned as it is, and 5
    // stands when 64 does not fit either.
    return result == 5 && check(64) == 0 ? 0 : result;
}

// ---- serial

BOOL CDeviceSettingsLink::ReadDeviceSettingsBlock(BYTE* buf, int bufSize, int byteCount, int* error, UINT kind,
                                                  BOOL alternativeStation)
{
    *error = 0;
    // Summer time is read from a memory address, not from registers, so it has its own request,
    // reply layout and limits.
    if (kind == DS_SUMMER_TIME_READ) {
        // The reply is the data plus 9 bytes: 7 before it and 2 of CRC. Checking bufSize here
        // keeps the read inside buf, and at most 246 bytes make a frame of 255.
        if (byteCount < 1 || byteCount > 246 || bufSize < byteCount + 9) {
            *error = 1;
            return FALSE;
        }
        BYTE frame[CModBus::kRtuFrameMax];
        const int length = CModBus::BuildMemoryReadRequest(kSummerTimeAddress, BYTE(byteCount), frame, m_nDeviceId);
        // Clears what an earlier exchange left, since callers use one buffer for several replies.
        std::memset(buf, 0, size_t(bufSize));
        int expected = byteCount + 9;
        if (!m_link.Transact(frame, length, buf, &expected, error, kBlockTimeoutMs))
            return FALSE;
        *error = CModBus::CheckMemoryReadReply(buf, expected, TRUE, m_nDeviceId);
        // Byte 6 holds the length the module says it sent. A reply with another count is refused,
        // because the parser expects exactly the bytes asked for.
        if (*error == 0 && buf[6] != byteCount)
            *error = 1;
        if (*error != 0) {
            Log(ResultLine(*error));
            return FALSE;
        }
        return TRUE;
    }
    // An odd byteCount is rounded down: 5 bytes ask for 2 registers, and 1 byte for none, which is
    // refused.
    const int count = byteCount / 2;
    // 125 registers is the Modbus limit for one read; the reply is then 5 + 250 = 255 bytes.
    if (count < 1 || count > 125 || bufSize < 5 + 2 * count) {
        *error = 1;
        return FALSE;
    }
    std::memset(buf, 0, size_t(bufSize));
    const BYTE station = alternativeStation ? 0 : m_nDeviceId;
    // ReadRegisters checks the reply and logs a refused check itself, so nothing is logged here.
    return m_link.ReadRegisters(BlockRegister(kind), WORD(count), station, buf, error, kBlockTimeoutMs);
}

BOOL CDeviceSettingsLink::SendSettingsFrame(const BYTE* payload, int payloadLength, int* error, UINT kind,
                                            UINT flags, WORD address)
{
    *error = 0;
    const BYTE code = FrameCode(kind);
    BYTE frame[CModBus::kRtuFrameMax];
    // A kind without a code and a payload the builder refuses both end as -1, so one test covers
    // them and nothing is written.
    const int length =
        code ? CModBus::BuildSettingsFrame(payload, payloadLength, frame, code, address, m_nDeviceId) : -1;
    if (length < 0) {
        *error = 1;
        return FALSE;
    }
    // Write and read are separate calls, not one Transact, so that the start line is logged once
    // the frame is out and before the wait begins.
    if (!m_link.SerialWrite(frame, length, error))
        return FALSE;
    Log(StartText(kind, flags));
    BYTE reply[16];
    // Code 233 is answered with 16 bytes, which fills reply exactly; codes 220 and 234 are
    // answered with 8.
    int expected = code == kSummerTimeCode ? 16 : 8;
    // With no function code given, an exception frame for whatever code ends the wait if its CRC
    // matches.
    if (!m_link.SerialReadReply(reply, &expected, error, kFrameTimeoutMs))
        return FALSE;
    if (!CModBus::CheckSettingsReply(reply, expected, code, m_nDeviceId)) {
        Log(RefusedText(code, flags));
        *error = kReported;
        return FALSE;
    }
    return TRUE;
}

BOOL CDeviceSettingsLink::ReadSummerTimeInto(int* error)
{
    // 12 data bytes and 9 of framing make 21; the data starts at byte 7.
    BYTE buf[kSummerTimeBytes + 9];
    if (!ReadDeviceSettingsBlock(buf, sizeof buf, kSummerTimeBytes, error, DS_SUMMER_TIME_READ, FALSE))
        return FALSE;
    return devset::ParseSummerTimeBlock(buf + 7, m_records.summerTime) ? TRUE : OutOfRange(error);
}

BOOL CDeviceSettingsLink::WriteWifiRegisters(int* error)
{
    WORD regs[WifiSettings::kWriteRegisters];
    devset::BuildWifiRegisters(*m_records.wifi, regs);
    // One code 6 request per register, each confirmed before the next. A failure stops the loop,
    // and the registers already written keep their new values.
    for (int i = 0; i < WifiSettings::kWriteRegisters; ++i) {
        const WORD address = WORD(WifiSettings::kFirstRegister + i);
        BYTE frame[16], reply[16];
        // The register value goes out high byte first: 0x1234 is passed as 0x12, 0x34.
        const int length = CModBus::BuildWriteSingle(address, BYTE(regs[i] >> 8), BYTE(regs[i]), frame, 6, 0);
        // The answer to a single write is 8 bytes, checked below for the same address and
        // function.
        int expected = 8;
        if (!m_link.Transact(frame, length, reply, &expected, error, kFrameTimeoutMs))
            return FALSE;
        *error = CModBus::CheckWriteSingleReply(reply, expected, address, 6);
        if (*error != 0) {
            Log(ResultLine(*error));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CDeviceSettingsLink::CheckRemoteIdentity(const BYTE* reply, int* error)
{
    // Byte 3 is the first data byte of a serial reply, the high byte of register 210. TCP replies
    // carry it at byte 9, so the TCP paths do their own comparison.
    if (reply[3] == RemoteWifiSettings::kModuleType)
        return TRUE;
    Log(ResultLine(7));
    *error = kReported;
    return FALSE;
}

BOOL CDeviceSettingsLink::WriteRemoteBlock(int* error)
{
    BYTE identity[200];
    // The identity comes first so that a module of another type never receives the remote image.
    if (!m_link.ReadMachineType(m_nDeviceId, identity, error) || !CheckRemoteIdentity(identity, error))
        return FALSE;
    BYTE image[kRemoteBytes], wire[kRemoteBytes];
    devset::BuildRemoteImage(*m_records.remote, image);
    // The image is kept with the two bytes of each register in the other order than on the line.
    // The read path applies the same swap to get the image back.
    devset::SwapBytePairs(image, kRemoteBytes, wire);
    // Once 0 has been reported, every way out must report -1 last, on failure as on success.
    m_pSink->ReportProgress(0);
    BYTE frame[CModBus::kRtuFrameMax], reply[16];
    const int length = CModBus::BuildWriteMultiple(0, RemoteWifiSettings::kRegisters, wire, frame, 16, 0);
    int expected = 8;
    // While this waits, the link reports progress by time: 15000 of 30000 ms shows as 50.
    if (!m_link.Transact(frame, length, reply, &expected, error, kRemoteTimeoutMs)) {
        m_pSink->ReportProgress(-1);
        return FALSE;
    }
    *error = CheckRemoteWriteReply(reply, expected, false);
    if (*error != 0) {
        Log(ResultLine(*error));
        m_pSink->ReportProgress(-1);
        return FALSE;
    }
    m_pSink->ReportProgress(100);
    m_pSink->ReportProgress(-1);
    return TRUE;
}

bool CDeviceSettingsLink::HasRecords(UINT flags) const
{
    // Calibration is a field of the clock record, so its flags need that record too.
    if ((flags & (DS_CLOCK_WRITE | DS_CLOCK_READ | DS_CALIBRATION_WRITE | DS_CALIBRATION_READ)) && !m_records.clock)
        return false;
    // Both Wi-Fi directions need the summer time record as well: the write ends with its frame,
    // and the read fills it before the Wi-Fi block.
    if ((flags & (DS_SUMMER_TIME_WRITE | DS_SUMMER_TIME_READ | DS_WIFI_WRITE | DS_WIFI_READ)) &&
        !m_records.summerTime)
        return false;
    if ((flags & (DS_WIFI_WRITE | DS_WIFI_READ)) && !m_records.wifi)
        return false;
    // True without a remote flag; with one, the remote record must be there.
    return !(flags & (DS_REMOTE_WRITE | DS_REMOTE_READ)) || m_records.remote;
}

int CDeviceSettingsLink::ReadWriteDeviceSettings(UINT flags, int* error)
{
    *error = 0;
    // Fails before any traffic, with *error still 0.
    if (!HasRecords(flags))
        return kFailed;
    // Sized for the Wi-Fi block; the block reads below are given this size and check it against
    // their reply length.
    BYTE buf[5 + kWifiReadBytes];
    if (flags & DS_CLOCK_WRITE) {
        // The identity is needed before building: its series byte decides the payload, and its
        // first register is sent along as the frame's address.
        if (!m_link.ReadMachineType(m_nDeviceId, buf, error))
            return kFailed;
        BYTE payload[kClockBytes];
        const int n = devset::BuildClockPayload(*m_records.clock, buf[3], payload);
        // The first register is put together high byte first: 0x52 and 0x01 give 0x5201.
        return SendSettingsFrame(payload, n, error, DS_CLOCK_WRITE, flags, WORD(buf[3] << 8 | buf[4])) ? kDone
                                                                                                      : kFailed;
    }
    if (flags & DS_CALIBRATION_WRITE) {
        BYTE payload[kCalibrationBytes];
        devset::BuildCalibrationPayload(m_records.clock->m_nCalibration, payload);
        return SendSettingsFrame(payload, kCalibrationBytes, error, DS_CALIBRATION_WRITE, flags) ? kDone : kFailed;
    }
    // Wi-Fi and summer time share this branch: a Wi-Fi write sends its registers first and then
    // falls through to the summer time frame. If the registers fail, that frame is not sent.
    if (flags & (DS_SUMMER_TIME_WRITE | DS_WIFI_WRITE)) {
        if (flags & DS_WIFI_WRITE) {
            if (!m_link.ReadMachineType(m_nDeviceId, buf, error))
                return kFailed;
            // Refused before the first register write, so a module of another series is left
            // unchanged.
            if (buf[3] != kWifiSeries) {
                Log(ResultLine(7));
                *error = kReported;
                return kFailed;
            }
            if (!WriteWifiRegisters(error))
                return kFailed;
        }
        BYTE payload[kSummerTimeBytes];
        devset::BuildSummerTimePayload(*m_records.summerTime, payload);
        // The kind is summer time even for a Wi-Fi write; flags goes along so that the log lines
        // name the right operation.
        return SendSettingsFrame(payload, kSummerTimeBytes, error, DS_SUMMER_TIME_WRITE, flags) ? kDone : kFailed;
    }
    if (flags & DS_REMOTE_WRITE)
        return WriteRemoteBlock(error) ? kDone : kFailed;
    if (flags & DS_CLOCK_READ) {
        if (!ReadDeviceSettingsBlock(buf, sizeof buf, kClockBytes, error, DS_CLOCK_READ, FALSE))
            return kFailed;
        // The data follows station, function and byte count, hence buf + 3. The || is evaluated
        // before the ?:, so a failed parse goes through OutOfRange to kFailed.
        return devset::ParseClockBlock(buf + 3, m_records.clock) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_CALIBRATION_READ) {
        if (!ReadDeviceSettingsBlock(buf, sizeof buf, kCalibrationBytes, error, DS_CALIBRATION_READ, FALSE))
            return kFailed;
        return devset::ParseCalibrationBlock(buf + 3, m_records.clock) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_SUMMER_TIME_READ)
        return ReadSummerTimeInto(error) ? kDone : kFailed;
    if (flags & DS_WIFI_READ) {
        // Older modules refuse the initial-mode register: they go on.
        if (m_link.ReadInitialMode(buf, error)) {
            // Byte 4 is the low byte of register 223; a value other than 0 there stops the read
            // with result text 13.
            if (buf[4] != 0) {
                Log(ResultLine(13));
                *error = kReported;
                return kFailed;
            }
        } else if (*error != CModuleLink::kException)
            return kFailed;
        // This exchange sets *error afresh, so the kException tolerated above does not reach the
        // caller.
        if (!m_link.ReadMachineType(m_nDeviceId, buf, error))
            return kFailed;
        if (buf[3] != kWifiSeries) {
            Log(ResultLine(7));
            *error = kReported;
            return kFailed;
        }
        // Summer time is fetched before the Wi-Fi block, so its record may already hold new values
        // when the Wi-Fi read fails.
        if (!ReadSummerTimeInto(error))
            return kFailed;
        if (!ReadDeviceSettingsBlock(buf, sizeof buf, kWifiReadBytes, error, DS_WIFI_READ, FALSE))
            return kFailed;
        return devset::ParseWifiBlock(buf + 3, m_records.wifi) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_REMOTE_READ) {
        if (!m_link.ReadMachineType(m_nDeviceId, buf, error) || !CheckRemoteIdentity(buf, error))
            return kFailed;
        if (!ReadDeviceSettingsBlock(buf, sizeof buf, kRemoteBytes, error, DS_REMOTE_READ, FALSE))
            return kFailed;
        BYTE image[kRemoteBytes];
        // Undoes the pair order of the line, so the parser sees the layout BuildRemoteImage
        // produces.
        devset::SwapBytePairs(buf + 3, kRemoteBytes, image);
        return devset::ParseRemoteImage(image, m_records.remote) || OutOfRange(error) ? kDone : kFailed;
    }
    // Reached when none of the handled flags is set: nothing was asked, so nothing was sent and
    // the result is success.
    return kDone;
}

// ---- Modbus TCP

BOOL CDeviceSettingsLink::ReadDeviceSettingsBlockTcp(CTcpClientSocket& socket, BYTE* buf, int bufSize,
                                                     int byteCount, int* error, UINT kind)
{
    *error = 0;
    // ReadRegistersTcp is not told bufSize and receives up to kTcpFrameMax bytes, so a smaller
    // buffer must be refused here.
    if (bufSize < CModBus::kTcpFrameMax) {
        *error = 1;
        return FALSE;
    }
    if (kind == DS_SUMMER_TIME_READ) {
        if (byteCount < 1 || byteCount > 240) {
            *error = 1;
            return FALSE;
        }
        BYTE frame[CModBus::kTcpFrameMax];
        const int length = CModBus::BuildTcpMemoryReadRequest(kSummerTimeAddress, BYTE(byteCount), frame, 1,
                                                              m_nDeviceId);
        int received = 0;
        if (!m_link.TcpTransact(socket, kBlockStep, frame, length, buf, bufSize, &received, error))
            return FALSE;
        int result = CModBus::CheckTcpMemoryReadReply(buf, received, TRUE, m_nDeviceId);
        // 13 bytes come before the data and no CRC follows, so 12 data bytes make a reply of 25.
        // Both the received length and the count in byte 12 must agree.
        if (result == 0 && (received != 13 + byteCount || buf[12] != byteCount))
            result = 1;
        if (result != 0) {
            // A refused check is logged here, and its code returned above 9000: result 1 becomes
            // 9001. The register path below returns the bare result code instead.
            Log(ResultLine(result));
            *error = CModuleLink::kTimeOut + result;
            return FALSE;
        }
        return TRUE;
    }
    const int count = byteCount / 2;
    if (count < 1 || count > 125) {
        *error = 1;
        return FALSE;
    }
    // Logs its own failures, under the step name given here.
    return m_link.ReadRegistersTcp(socket, kBlockStep, BlockRegister(kind), WORD(count), m_nDeviceId, buf, error);
}

BOOL CDeviceSettingsLink::WriteDeviceSettingsBlockTcp(CTcpClientSocket& socket, const BYTE* payload,
                                                      int payloadLength, int* error, UINT kind, UINT flags,
                                                      WORD address)
{
    *error = 0;
    const BYTE code = FrameCode(kind);
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax];
    // As on the serial side, an unknown kind or a refused payload gives -1 and ends the call
    // before anything is logged or sent.
    const int length =
        code ? CModBus::BuildTcpSettingsFrame(payload, payloadLength, frame, 1, code, address, m_nDeviceId) : -1;
    if (length < 0) {
        *error = 1;
        return FALSE;
    }
    // Logged before the exchange, since TcpTransact sends and receives in one call; on a failed
    // send the start line is therefore already out.
    Log(StartText(kind, flags));
    int received = 0;
    if (!m_link.TcpTransact(socket, kFrameStep, frame, length, reply, sizeof reply, &received, error))
        return FALSE;
    if (!CModBus::CheckTcpSettingsReply(reply, received, code, m_nDeviceId)) {
        Log(RefusedText(code, flags));
        *error = kReported;
        return FALSE;
    }
    return TRUE;
}

int CDeviceSettingsLink::ReadWriteDeviceSettingsTcp(CTcpClientSocket& socket, UINT flags, int* error)
{
    *error = 0;
    if (!HasRecords(flags))
        return kFailed;
    BYTE buf[CModBus::kTcpFrameMax];
    // Reads the identity with unit 0 and hands out the series byte. The whole reply stays in buf,
    // which the clock write uses. Byte 9 is the first data byte, after the 7-byte MBAP header, the
    // function and the byte count.
    auto identity = [&](BYTE* series) {
        if (!m_link.ReadMachineTypeTcp(socket, 0, buf, error))
            return false;
        *series = buf[9];
        return true;
    };
    BYTE series = 0;
    if (flags & DS_CLOCK_WRITE) {
        if (!identity(&series))
            return kFailed;
        // Taken from the identity reply, so this must come before buf is used for another
        // exchange.
        const WORD type = WORD(buf[9] << 8 | buf[10]);
        BYTE payload[kClockBytes];
        const int n = devset::BuildClockPayload(*m_records.clock, series, payload);
        return WriteDeviceSettingsBlockTcp(socket, payload, n, error, DS_CLOCK_WRITE, flags, type) ? kDone : kFailed;
    }
    if (flags & DS_CALIBRATION_WRITE) {
        BYTE payload[kCalibrationBytes];
        devset::BuildCalibrationPayload(m_records.clock->m_nCalibration, payload);
        return WriteDeviceSettingsBlockTcp(socket, payload, kCalibrationBytes, error, DS_CALIBRATION_WRITE, flags)
                   ? kDone
                   : kFailed;
    }
    if (flags & (DS_SUMMER_TIME_WRITE | DS_WIFI_WRITE)) {
        if (flags & DS_WIFI_WRITE) {
            // The series test must pass before the first register goes out, as in the serial
            // write.
            if (!identity(&series))
                return kFailed;
            if (series != kWifiSeries) {
                Log(ResultLine(7));
                *error = kReported;
                return kFailed;
            }
            WORD regs[WifiSettings::kWriteRegisters];
            devset::BuildWifiRegisters(*m_records.wifi, regs);
            // The registers go out one at a time; those already taken stay written if a later one
            // fails. The frame's number runs from 1 with i, so successive requests differ in it.
            for (int i = 0; i < WifiSettings::kWriteRegisters; ++i) {
                const WORD address = WORD(WifiSettings::kFirstRegister + i);
                BYTE frame[CModBus::kTcpFrameMax];
                const int length = CModBus::BuildTcpWriteSingle(address, BYTE(regs[i] >> 8), BYTE(regs[i]), frame,
                                                                WORD(i + 1), 6, 0);
                int received = 0;
                // buf now receives the echoes and loses the identity reply, which is no longer
                // needed here.
                if (!m_link.TcpTransact(socket, kWifiStep, frame, length, buf, sizeof buf, &received, error))
                    return kFailed;
                // Each echo is checked: a register the module did not take stops the write.
                const int result = CModBus::CheckTcpWriteSingleReply(buf, received, address, 6);
                if (result != 0) {
                    Log(ResultLine(result));
                    *error = CModuleLink::kTimeOut + result;
                    return kFailed;
                }
            }
        }
        BYTE payload[kSummerTimeBytes];
        devset::BuildSummerTimePayload(*m_records.summerTime, payload);
        // Sent for a plain summer time write and as the last step of a Wi-Fi write; flags picks
        // the wording.
        return WriteDeviceSettingsBlockTcp(socket, payload, kSummerTimeBytes, error, DS_SUMMER_TIME_WRITE, flags)
                   ? kDone
                   : kFailed;
    }
    if (flags & DS_REMOTE_WRITE) {
        if (!identity(&series))
            return kFailed;
        // Compared here and not through CheckRemoteIdentity, which looks at the serial position of
        // the series byte.
        if (series != RemoteWifiSettings::kModuleType) {
            Log(ResultLine(7));
            *error = kReported;
            return kFailed;
        }
        BYTE image[kRemoteBytes], wire[kRemoteBytes];
        devset::BuildRemoteImage(*m_records.remote, image);
        devset::SwapBytePairs(image, kRemoteBytes, wire);
        // From here on each return is preceded by a report of -1. TcpTransact reports no progress
        // itself, so the sink sees only 0, 100 and -1.
        m_pSink->ReportProgress(0);
        BYTE frame[CModBus::kTcpFrameMax];
        const int length = CModBus::BuildTcpWriteMultiple(0, RemoteWifiSettings::kRegisters, wire, frame, 1, 16, 0);
        int received = 0;
        if (!m_link.TcpTransact(socket, kRemoteStep, frame, length, buf, sizeof buf, &received, error)) {
            m_pSink->ReportProgress(-1);
            return kFailed;
        }
        // The true selects the TCP form of the check; the rule for the count 64 is the same on
        // both transports.
        const int result = CheckRemoteWriteReply(buf, received, true);
        if (result != 0) {
            Log(ResultLine(result));
            *error = CModuleLink::kTimeOut + result;
            m_pSink->ReportProgress(-1);
            return kFailed;
        }
        m_pSink->ReportProgress(100);
        m_pSink->ReportProgress(-1);
        return kDone;
    }
    if (flags & DS_CLOCK_READ) {
        if (!ReadDeviceSettingsBlockTcp(socket, buf, sizeof buf, kClockBytes, error, DS_CLOCK_READ))
            return kFailed;
        // Register data starts at byte 9 in a TCP reply, where the serial one has it at byte 3.
        return devset::ParseClockBlock(buf + 9, m_records.clock) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_CALIBRATION_READ) {
        if (!ReadDeviceSettingsBlockTcp(socket, buf, sizeof buf, kCalibrationBytes, error, DS_CALIBRATION_READ))
            return kFailed;
        return devset::ParseCalibrationBlock(buf + 9, m_records.clock) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_SUMMER_TIME_READ) {
        if (!ReadDeviceSettingsBlockTcp(socket, buf, sizeof buf, kSummerTimeBytes, error, DS_SUMMER_TIME_READ))
            return kFailed;
        // The memory read has a longer header than a register read, so its data starts at byte 13.
        return devset::ParseSummerTimeBlock(buf + 13, m_records.summerTime) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_WIFI_READ) {
        // A refusal by exception is let through, as on the serial side; a time-out or a lost
        // connection ends the read.
        if (m_link.ReadInitialModeTcp(socket, buf, error)) {
            // The low byte of register 223, at byte 10 because the data starts at byte 9.
            if (buf[10] != 0) {
                Log(ResultLine(13));
                *error = kReported;
                return kFailed;
            }
        } else if (*error != CModuleLink::kException)
            return kFailed;
        if (!identity(&series))
            return kFailed;
        if (series != kWifiSeries) {
            Log(ResultLine(7));
            *error = kReported;
            return kFailed;
        }
        if (!ReadDeviceSettingsBlockTcp(socket, buf, sizeof buf, kSummerTimeBytes, error, DS_SUMMER_TIME_READ))
            return kFailed;
        // Written out as a test because the Wi-Fi block still has to be read after a good parse.
        if (!devset::ParseSummerTimeBlock(buf + 13, m_records.summerTime)) {
            OutOfRange(error);
            return kFailed;
        }
        if (!ReadDeviceSettingsBlockTcp(socket, buf, sizeof buf, kWifiReadBytes, error, DS_WIFI_READ))
            return kFailed;
        return devset::ParseWifiBlock(buf + 9, m_records.wifi) || OutOfRange(error) ? kDone : kFailed;
    }
    if (flags & DS_REMOTE_READ) {
        if (!identity(&series))
            return kFailed;
        if (series != RemoteWifiSettings::kModuleType) {
            Log(ResultLine(7));
            *error = kReported;
            return kFailed;
        }
        if (!ReadDeviceSettingsBlockTcp(socket, buf, sizeof buf, kRemoteBytes, error, DS_REMOTE_READ))
            return kFailed;
        BYTE image[kRemoteBytes];
        // Swapped from buf into a separate image, leaving the received frame as it was.
        devset::SwapBytePairs(buf + 9, kRemoteBytes, image);
        return devset::ParseRemoteImage(image, m_records.remote) || OutOfRange(error) ? kDone : kFailed;
    }
    return kDone;
}

// ---- the remote module's factory reset

CDeviceSettingsLink::ResetOutcome CDeviceSettingsLink::FactoryResetRemoteModule()
{
    BYTE buf[256];
    int error = 0;
    // Stopped means the reset request was never sent; Failed is returned from the point where
    // sending it is tried. The error code stays local, so the caller learns only the outcome.
    if (!m_link.ReadMachineType(m_nDeviceId, buf, &error))
        return ResetOutcome::Stopped;
    if (buf[3] != RemoteWifiSettings::kModuleType) {
        Log(ResultLine(7));
        return ResetOutcome::Stopped;
    }
    m_pSink->ReportProgress(0);
    BYTE frame[16];
    // The request is an ordinary code 3 read of one register, 666, sent with station 0.
    const int length = CModBus::BuildRequest(kResetRegister, 1, frame, 3, 0);
    // Write and read are called separately so that each failure gets its own log line.
    if (!m_link.SerialWrite(frame, length, &error)) {
        Log(u"PC sends to Recontrol Control WIFI(Pellan) Fail!\n");
        m_pSink->ReportProgress(-1);
        return ResetOutcome::Failed;
    }
    // One register makes a reply of 5 + 2 = 7 bytes.
    int expected = 7;
    if (!m_link.SerialReadReply(buf, &expected, &error, kRemoteTimeoutMs)) {
        Log(u"PC receives from Recontrol Control WIFI(Pellan) Fail!\n");
        m_pSink->ReportProgress(-1);
        return ResetOutcome::Failed;
    }
    // Success rests on a well-formed reply with 2 data bytes; the value in them is not looked at.
    const int result = CModBus::CheckReadReply(buf, expected, 3, 2);
    if (result != 0) {
        Log(ResultLine(result));
        Log(u"Recontrol Control WIFI(Pellan) received data Error!\n");
        m_pSink->ReportProgress(-1);
        return ResetOutcome::Failed;
    }
    // Completion is shown and the progress closed before the success line is logged.
    m_pSink->ReportProgress(100);
    m_pSink->ReportProgress(-1);
    Log(u"Remote Control WIFI(Pellan) Factory Reset Setting Succeeds\n");
    return ResetOutcome::Done;
}
