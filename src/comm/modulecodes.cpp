// The module's own function codes: builders and reply checks on both links,
// and the table of the replies the module link awaits.
#include "comm/modbus.h"

#include <cstring>

namespace {

constexpr BYTE kStartDownload = 100, kEndDownload = 101, kStartUpload = 102, kEndUpload = 103;
constexpr BYTE kPassword = 110, kClock = 220, kSummerTime = 233, kCalibration = 234, kMemoryRead = 249;
constexpr int kMbap = 6; // header bytes before the unit identifier

// High byte first, as Modbus sends its words: 0x1234 is stored as 12 34.
void PutWord(BYTE* p, UINT value)
{
    p[0] = static_cast<BYTE>(value >> 8);
    p[1] = static_cast<BYTE>(value);
}

UINT GetWord(const BYTE* p) { return (UINT(p[0]) << 8) | p[1]; }

// Closes an RTU module frame of length bytes: the CRC, or -1 when the frame
// exceeds the module's frame limit.
int FinishRtu(BYTE* frame, int length)
{
    // The limit applies before the CRC, so the longest frame that leaves here has 161 bytes.
    if (length < 0 || length > CModBus::kModuleFrameMax)
        return -1;
    return CModBus::AppendCrc16(frame, length);
}

// Writes the MBAP header for a frame whose unit and PDU already stand from
// byte 6 on; returns the whole length.
int FinishTcp(BYTE* frame, WORD transaction, int unitAndPdu)
{
    // The length field's high byte is fixed at 0 below, so the count has to fit in one byte. It
    // includes the unit byte: a transfer frame has 1 + 5 = 6 there and 12 bytes in all.
    if (unitAndPdu < 0 || unitAndPdu > 255)
        return -1;
    PutWord(frame, transaction);
    frame[2] = frame[3] = 0;
    frame[4] = 0;
    frame[5] = static_cast<BYTE>(unitAndPdu);
    return kMbap + unitAndPdu;
}

// The PDU of a transfer's start or end: code, 00 00 00, last byte.
int TransferPdu(BYTE* pdu, BYTE function, BYTE last)
{
    pdu[0] = function;
    pdu[1] = pdu[2] = pdu[3] = 0;
    pdu[4] = last;
    return 5;
}

// The PDU of a settings frame, or -1 for a code that has none.
int SettingsPdu(BYTE* pdu, const BYTE* payload, int payloadLength, BYTE function, WORD address, bool tcp)
{
    // A null payload is accepted only with length 0, in which case nothing is copied.
    if (payloadLength < 0 || (payloadLength > 0 && !payload))
        return -1;
    if (function == kClock) {
        if (payloadLength > 255)
            return -1;
        // The layout is that of a register write: address, register count, byte count, data. A
        // 14-byte payload gives a count of 7 and a byte count of 14, and ClockTests later looks
        // for such a count in the reply.
        pdu[0] = function;
        PutWord(pdu + 1, address);
        pdu[3] = 0;
        pdu[4] = static_cast<BYTE>(tcp ? (payloadLength / 2) & 0x7F : payloadLength / 2);
        pdu[5] = static_cast<BYTE>(payloadLength);
        if (payloadLength > 0)
            std::memcpy(pdu + 6, payload, size_t(payloadLength));
        return 6 + payloadLength;
    }
    if (function == kSummerTime || function == kCalibration) {
        // With the function code in front, 252 payload bytes fill the 253 bytes a Modbus PDU may
        // have.
        if (payloadLength > 252)
            return -1;
        pdu[0] = function;
        if (payloadLength > 0)
            std::memcpy(pdu + 1, payload, size_t(payloadLength));
        return 1 + payloadLength;
    }
    return -1;
}

int MemoryReadPdu(BYTE* pdu, DWORD address, BYTE byteCount)
{
    pdu[0] = kMemoryRead;
    // The 32-bit address goes out high word first: 0x200004B8 becomes 20 00 04 B8. MemoryReadTests
    // puts the echoed address together in the same order.
    PutWord(pdu + 1, address >> 16);
    PutWord(pdu + 3, address & 0xFFFF);
    pdu[5] = byteCount;
    return 6;
}

// A Modbus TCP reply whose header announces exactly the bytes received.
bool TcpLengthMatches(const BYTE* frame, int length)
{
    // The minimum of 8 bytes is tested first, so the header, unit and function code can be read
    // afterwards. A 12-byte reply must carry 6 in its length field.
    return length >= kMbap + 2 && frame[4] == 0 && frame[5] + kMbap == length;
}

// A reply's fields from the station on, whatever the link: RTU frames as they
// stand, TCP frames behind their header. A start reply's byte count must
// place the CRC (RTU) or end the frame.
struct View {
    const BYTE* at; // at[0] station or unit, at[1] function code
    int length;     // from the station on, with the CRC on RTU
};

// These two bytes are where a module's reply has its machine type word. The mark 88 99 makes the
// start tests skip the comparisons of machine type and version.
bool IsMemoryCard(const BYTE* reply) { return reply[3] == 0x88 && reply[4] == 0x99; }

// A start reply's length: byte count 12 or 14, and the frame exactly that.
bool StartLengthOk(const View& v, bool rtu)
{
    if (v.length < 5)
        return false;
    // Around the data stand station, function and byte count, plus the CRC on RTU. A count of 14
    // therefore needs 19 bytes on RTU and 17 from the unit byte on over TCP. Acceptance also
    // guarantees that at[0] to at[14] exist, which the start tests rely on.
    const int count = v.at[2];
    return (count == 12 || count == 14) && v.length == count + (rtu ? 5 : 3);
}

int StartDownloadTests(const View& v, BYTE station, const CModBus::ModuleIdentity& expected, bool rtu,
                       const BYTE* frame, int length)
{
    if (!StartLengthOk(v, rtu))
        return 1;
    if (v.at[0] != station)
        return 2;
    if (v.at[1] != kStartDownload)
        return 3;
    if (IsMemoryCard(v.at)) {
        if (expected.mode == CModBus::kClearMode)
            return 0;
        // The short reply with 12 data bytes rules out programs of version 0xC100 and above on a
        // memory card; with 14 data bytes they pass.
        if (v.at[2] == 12 && expected.version >= 0xC100)
            return 12;
    } else {
        // Only the high byte of the machine type counts: a program for 0x5104 accepts any reply
        // with 0x51 here, whatever the low byte.
        if (v.at[3] != (expected.machineType >> 8))
            return 7;
        // The module's version may be higher than the program's but not lower: 0xC200 takes a
        // program of 0xC100, while 0xB100 gives 8.
        if (GetWord(v.at + 7) < expected.version)
            return 8;
    }
    return !rtu || CModBus::CrcMatches(frame, length) ? 0 : 6;
}

int StartUploadTests(const View& v, BYTE station, BOOL* passwordSet, bool rtu, const BYTE* frame, int length)
{
    // Cleared before the first test, so each rejection leaves FALSE behind. The pointer may be
    // null when the caller does not need the answer.
    if (passwordSet)
        *passwordSet = FALSE;
    if (!StartLengthOk(v, rtu))
        return 1;
    // Tested ahead of the fields here, so a damaged frame gives 6 and not a misleading station or
    // function error.
    if (rtu && !CModBus::CrcMatches(frame, length))
        return 6;
    if (v.at[0] != station)
        return 2;
    if (v.at[1] != kStartUpload)
        return 3;
    if (!IsMemoryCard(v.at)) {
        const BYTE series = v.at[3];
        const UINT version = GetWord(v.at + 7);
        // The least version depends on the series byte: 0xC100 from 0x51 up, 0xB100 for 0x11 to
        // 0x50. Series 0x51 with version 0xB200 gives 8, while series 0x50 with the same version
        // passes.
        if ((series >= 0x51 && version < 0xC100) || (series >= 0x11 && series <= 0x50 && version < 0xB100))
            return 8;
        if (series < 0x11)
            return 7;
    }
    // This is the last word of a 12-byte reply, so it is present in both reply lengths. 0 and
    // 0xFFFF give 9, and any other value must be a multiple of 64: 128 passes, 100 gives 10.
    const UINT program = GetWord(v.at + 13);
    if (program == 0 || program == 0xFFFF)
        return 9;
    if (program % 64 != 0)
        return 10;
    const UINT password = GetWord(v.at + 11);
    // 0 and 0xFFFF both stand for no password.
    if (passwordSet)
        *passwordSet = password != 0 && password != 0xFFFF;
    return 0;
}

// Reads up to at[5] without testing the length, so both callers insist on the exact reply length
// first.
int WriteMultipleTests(const View& v, BYTE station, WORD address, BYTE function, BYTE expectedCount)
{
    if (v.at[0] != station)
        return 2;
    if (v.at[1] != function)
        return 3;
    if (GetWord(v.at + 2) != address)
        return 4;
    // The count is compared for codes 16 and 120 only. The echoed word is tested whole, so a reply
    // with a nonzero high byte cannot match the one-byte expectedCount.
    if ((function == 16 || function == 120) && GetWord(v.at + 4) != expectedCount)
        return 5;
    return 0;
}

// The reply has to repeat the request that TransferPdu built: three zero bytes, then the same
// flag. The callers test the length before at[5] is read.
bool EndTests(const View& v, BYTE station, BYTE function, BYTE flag)
{
    return v.at[0] == station && v.at[1] == function && v.at[2] == 0 && v.at[3] == 0 && v.at[4] == 0 &&
           v.at[5] == flag;
}

// An accepted password is answered with a byte count of 2 and a zero word; any other word there is
// a refusal.
bool PasswordTests(const View& v, BYTE station)
{
    return v.at[0] == station && v.at[1] == kPassword && v.at[2] == 2 && v.at[3] == 0 && v.at[4] == 0;
}

// The register count a clock reply echoes for the module's series byte; -1
// when it is not tested.
int ClockCountFor(BYTE series)
{
    if (series >= 0x51)
        return 7;
    if (series >= 0x11)
        return 6;
    return -1;
}

bool ClockTests(const View& v, BYTE station)
{
    if (v.at[0] != station || v.at[1] != kClock || v.at[4] != 0)
        return false;
    // at[2] is the high byte of the echoed address, which for the clock is the machine type word.
    // Series 0x51 must echo 7 registers and series 0x20 must echo 6, while below 0x11 any count in
    // at[5] passes.
    const int count = ClockCountFor(v.at[2]);
    return count < 0 || v.at[5] == count;
}

int MemoryReadTests(const View& v, BOOL testAddress, BYTE station)
{
    if (v.at[0] != station)
        return 2;
    if (v.at[1] != kMemoryRead)
        return 3;
    if (testAddress) {
        // The address is echoed in bytes 2 to 5. With testAddress FALSE it is not looked at, and
        // station and function alone decide.
        const DWORD address = (DWORD(GetWord(v.at + 2)) << 16) | GetWord(v.at + 4);
        if (address != 0x200004B8 && address != 0x100013E0)
            return 4;
    }
    return 0;
}

View Rtu(const BYTE* frame, int length) { return View{frame, length}; }
// The view starts at the unit byte, so the same tests and offsets serve both links. Callers check
// the frame with TcpLengthMatches before the fields are read.
View Tcp(const BYTE* frame, int length) { return View{frame + kMbap, length - kMbap}; }

} // namespace

// ---- RTU builders

int CModBus::BuildStartDownload(BYTE* frame) const
{
    frame[0] = m_nStation;
    // TransferPdu runs while the arguments are evaluated, so the frame is complete when FinishRtu
    // computes the CRC over its six bytes. The result is 8.
    return FinishRtu(frame, 1 + TransferPdu(frame + 1, kStartDownload, 1));
}

int CModBus::BuildEndDownload(BYTE flag, BYTE* frame) const
{
    frame[0] = m_nStation;
    return FinishRtu(frame, 1 + TransferPdu(frame + 1, kEndDownload, flag));
}

int CModBus::BuildStartUpload(BYTE* frame) const
{
    frame[0] = m_nStation;
    return FinishRtu(frame, 1 + TransferPdu(frame + 1, kStartUpload, 1));
}

int CModBus::BuildEndUpload(BYTE flag, BYTE* frame) const
{
    frame[0] = m_nStation;
    return FinishRtu(frame, 1 + TransferPdu(frame + 1, kEndUpload, flag));
}

int CModBus::BuildPasswordFrame(const BYTE* password8, BYTE* frame) const
{
    frame[0] = m_nStation;
    frame[1] = kPassword;
    // Laid out like a register write: address 0, 4 registers, 8 bytes. Exactly 8 bytes are then
    // copied from password8, so a shorter password must be padded by the caller.
    frame[2] = frame[3] = 0;
    frame[4] = 0;
    frame[5] = 4;
    frame[6] = 8;
    std::memcpy(frame + 7, password8, 8);
    return FinishRtu(frame, 15);
}

int CModBus::BuildSettingsFrame(const BYTE* payload, int payloadLength, BYTE* frame, BYTE function, WORD address,
                                BYTE station)
{
    // This bounds the copy; the exact limit follows in FinishRtu, after the payload has been
    // written. A clock payload may have 152 bytes, since 7 bytes stand before it. Even a refused
    // frame can write up to 166 bytes, so the buffer must hold that many.
    if (payloadLength < 0 || payloadLength > kModuleFrameMax)
        return -1;
    frame[0] = station;
    const int pdu = SettingsPdu(frame + 1, payload, payloadLength, function, address, false);
    return pdu < 0 ? -1 : FinishRtu(frame, 1 + pdu);
}

int CModBus::BuildMemoryReadRequest(DWORD address, BYTE byteCount, BYTE* frame, BYTE station)
{
    frame[0] = station;
    return FinishRtu(frame, 1 + MemoryReadPdu(frame + 1, address, byteCount));
}

// ---- Modbus TCP builders

int CModBus::BuildTcpStartTransfer(BYTE function, BYTE* frame, WORD transaction) const
{
    // Other codes are refused before anything is written to the frame.
    if (function != kStartDownload && function != kStartUpload)
        return -1;
    frame[kMbap] = m_nStation;
    return FinishTcp(frame, transaction, 1 + TransferPdu(frame + kMbap + 1, function, 1));
}

int CModBus::BuildTcpEndTransfer(BYTE function, BYTE flag, BYTE* frame, WORD transaction) const
{
    if (function != kEndDownload && function != kEndUpload)
        return -1;
    frame[kMbap] = m_nStation;
    return FinishTcp(frame, transaction, 1 + TransferPdu(frame + kMbap + 1, function, flag));
}

int CModBus::BuildTcpSettingsFrame(const BYTE* payload, int payloadLength, BYTE* frame, WORD transaction,
                                   BYTE function, WORD address, BYTE unit)
{
    // The largest clock frame sets this limit: unit, 6 bytes and 247 of payload make 254, and with
    // the header 260, which is kTcpFrameMax.
    if (payloadLength < 0 || payloadLength > 247)
        return -1;
    frame[kMbap] = unit;
    const int pdu = SettingsPdu(frame + kMbap + 1, payload, payloadLength, function, address, true);
    return pdu < 0 ? -1 : FinishTcp(frame, transaction, 1 + pdu);
}

int CModBus::BuildTcpMemoryReadRequest(DWORD address, BYTE byteCount, BYTE* frame, WORD transaction, BYTE unit)
{
    frame[kMbap] = unit;
    return FinishTcp(frame, transaction, 1 + MemoryReadPdu(frame + kMbap + 1, address, byteCount));
}

// ---- checks

int CModBus::CheckWriteMultipleReply(const BYTE* frame, int length, WORD address, BYTE function,
                                     BYTE expectedCount) const
{
    if (length != 8)
        return 1;
    // The fields are judged before the CRC, so a damaged frame may be reported as 2 to 5; 6 means
    // the fields matched and only the CRC did not.
    const int result = WriteMultipleTests(Rtu(frame, length), m_nStation, address, function, expectedCount);
    if (result != 0)
        return result;
    return CrcMatches(frame, length) ? 0 : 6;
}

int CModBus::CheckTcpWriteMultipleReply(const BYTE* frame, int length, WORD address, BYTE function,
                                        BYTE expectedCount) const
{
    if (length != 12 || !TcpLengthMatches(frame, length))
        return 1;
    return WriteMultipleTests(Tcp(frame, length), m_nStation, address, function, expectedCount);
}

int CModBus::CheckStartDownloadReply(const BYTE* frame, int length, const ModuleIdentity& expected) const
{
    return StartDownloadTests(Rtu(frame, length), m_nStation, expected, true, frame, length);
}

int CModBus::CheckTcpStartDownloadReply(const BYTE* frame, int length, const ModuleIdentity& expected) const
{
    // Must come before the view is used: a reply shorter than the header would otherwise give a
    // negative view length.
    if (!TcpLengthMatches(frame, length))
        return 1;
    return StartDownloadTests(Tcp(frame, length), m_nStation, expected, false, frame, length);
}

int CModBus::CheckStartUploadReply(const BYTE* frame, int length, BOOL* passwordSet) const
{
    return StartUploadTests(Rtu(frame, length), m_nStation, passwordSet, true, frame, length);
}

int CModBus::CheckTcpStartUploadReply(const BYTE* frame, int length, BOOL* passwordSet) const
{
    // Cleared here as well, because a length error returns before StartUploadTests could do it.
    if (passwordSet)
        *passwordSet = FALSE;
    if (!TcpLengthMatches(frame, length))
        return 1;
    return StartUploadTests(Tcp(frame, length), m_nStation, passwordSet, false, frame, length);
}

BOOL CModBus::CheckEndDownloadReply(const BYTE* frame, int length, BYTE flag) const
{
    return length == 8 && EndTests(Rtu(frame, length), m_nStation, kEndDownload, flag) && CrcMatches(frame, length);
}

BOOL CModBus::CheckEndUploadReply(const BYTE* frame, int length, BYTE flag) const
{
    return length == 8 && EndTests(Rtu(frame, length), m_nStation, kEndUpload, flag) && CrcMatches(frame, length);
}

BOOL CModBus::CheckTcpEndTransferReply(const BYTE* frame, int length, BYTE function, BYTE flag) const
{
    return length == 12 && TcpLengthMatches(frame, length) && EndTests(Tcp(frame, length), m_nStation, function, flag);
}

BOOL CModBus::CheckPasswordReply(const BYTE* frame, int length) const
{
    return length == 7 && PasswordTests(Rtu(frame, length), m_nStation);
}

BOOL CModBus::CheckTcpPasswordReply(const BYTE* frame, int length) const
{
    return length == 11 && TcpLengthMatches(frame, length) && PasswordTests(Tcp(frame, length), m_nStation);
}

BOOL CModBus::CheckSettingsReply(const BYTE* frame, int length, BYTE function, BYTE station)
{
    // Making the view reads no bytes; each case below tests the length before it touches the
    // frame.
    const View v = Rtu(frame, length);
    bool ok;
    switch (function) {
    case kClock: ok = length == 8 && ClockTests(v, station); break;
    case kCalibration: ok = length == 8 && v.at[0] == station && v.at[1] == function; break;
    case kSummerTime: ok = length == 16 && v.at[0] == station && v.at[1] == function; break;
    default: ok = length >= 2; break;
    }
    return ok && CrcMatches(frame, length);
}

BOOL CModBus::CheckTcpSettingsReply(const BYTE* frame, int length, BYTE function, BYTE unit)
{
    // These are the RTU lengths plus 4: 8 becomes 12 and 16 becomes 20.
    const int expected = function == kClock || function == kCalibration ? 12 : function == kSummerTime ? 20 : 0;
    if (expected == 0)
        return TRUE;
    if (length != expected || !TcpLengthMatches(frame, length))
        return FALSE;
    const View v = Tcp(frame, length);
    if (function == kClock)
        return ClockTests(v, unit);
    return v.at[0] == unit && v.at[1] == function;
}

int CModBus::CheckMemoryReadReply(const BYTE* frame, int length, BOOL testAddress, BYTE station)
{
    // Nine bytes are the reply's fixed part on RTU; ExpectedModuleReply adds the data bytes to the
    // same nine.
    if (length < 9)
        return 1;
    const int result = MemoryReadTests(Rtu(frame, length), testAddress, station);
    if (result != 0)
        return result;
    return CrcMatches(frame, length) ? 0 : 6;
}

int CModBus::CheckTcpMemoryReadReply(const BYTE* frame, int length, BOOL testAddress, BYTE unit)
{
    if (length < 13 || !TcpLengthMatches(frame, length))
        return 1;
    return MemoryReadTests(Tcp(frame, length), testAddress, unit);
}

// ---- the replies awaited

CModBus::ModuleReply CModBus::ExpectedModuleReply(BYTE function, WORD address, UINT count, BOOL newerSeries,
                                                  BOOL firstProgramFrame)
{
    ModuleReply r;
    int rtu = -1;
    int timeout = 3000;
    switch (function) {
    // Bits are rounded up to whole bytes: 10 bits need 2, so the reply has 7 bytes on RTU and 11
    // over TCP.
    case 1: case 2: rtu = 5 + int((count + 7) / 8); break;
    case 3: case 4: case 121:
        rtu = 5 + 2 * int(count);
        // The special times hold for code 3 only; codes 4 and 121 keep 3000 ms at the same
        // addresses.
        if (function == 3) {
            switch (address) {
            case 300: case 262: case 9160: timeout = 1000; break; // settings blocks
            case 666: timeout = 30000; break;                     // the remote-control module's reset
            default: break;
            }
        }
        break;
    case 5: case 6: case 15: rtu = 8; break;
    case 16:
        rtu = 8;
        // This test wins over firstProgramFrame, so a 74-register write to address 0 waits 30
        // seconds either way.
        if (address == 0 && count == 74)
            timeout = 30000; // the remote-control module block
        else if (firstProgramFrame)
            timeout = 6000;
        break;
    case 120: case 101: case 103: case 220: case 234: rtu = 8; break;
    case 100: case 102: rtu = newerSeries ? 19 : 17; break;
    case 110: rtu = 7; break;
    case 233: rtu = 16; break;
    case 249: rtu = int(count) + 9; timeout = 1000; break;
    default: break;
    }
    // An unlisted code returns the defaults, both lengths -1 and a time-out of 0, so callers must
    // test the length before waiting.
    if (rtu < 0)
        return r;
    r.rtuLength = rtu;
    r.tcpLength = rtu + 4; // the MBAP header's six bytes where the CRC's two stood
    r.timeoutMs = timeout;
    return r;
}
