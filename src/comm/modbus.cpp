/*
 * Builds and checks Modbus frames for the serial line (RTU) and for TCP, as master and as slave.
 * Both kinds of request share the same PDU makers; the serial builders put the station before the
 * PDU and a CRC after it, the TCP builders a 7-byte header before it. The function code is
 * therefore at index 1 in a serial frame and at 7 in a TCP one. Builders return the frame length
 * or -1, and the reply checks return 0 or a code that GetResultText turns into words. A slave
 * calls ValidateSlaveRequest first and BuildSlaveResponse on the same buffer if that gives 0.
 */
#include "comm/modbus.h"

#include "comm/modbusslave.h"

#include <array>
#include <cstring>

namespace {
// The two tables of the Modbus serial-line standard: for an index, the byte
// folded into the first-sent byte and the next second-sent byte. Both come
// from the table of the reflected polynomial 0xA001.
struct CrcTables {
    std::array<BYTE, 256> first{};
    std::array<BYTE, 256> second{};
};

// Each index is run through eight shift steps, with the polynomial folded in whenever the bit
// shifted out is 1. Index 1 ends as 0xC0C1, giving first[1] = 0xC1 and second[1] = 0xC0.
constexpr CrcTables MakeCrcTables()
{
    CrcTables t;
    for (int i = 0; i < 256; ++i) {
        unsigned crc = static_cast<unsigned>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        t.first[static_cast<size_t>(i)] = static_cast<BYTE>(crc & 0xFF);
        t.second[static_cast<size_t>(i)] = static_cast<BYTE>(crc >> 8);
    }
    return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();
// Checked while compiling, so a change to the generator that alters these entries stops the build.
static_assert(kCrcTables.first[1] == 0xC1 && kCrcTables.first[2] == 0x81 && kCrcTables.first[3] == 0x40);
static_assert(kCrcTables.second[1] == 0xC0 && kCrcTables.second[2] == 0xC1 && kCrcTables.second[3] == 0x01);
} // namespace

// The result carries the byte sent first in its upper half, the reverse of the usual CRC-16/MODBUS
// number. For the single byte 0x01 the index is 0xFF ^ 0x01 = 0xFE, the table bytes are 0x81 and
// 0x80, and the result is 0x7E80. Null data or a length of 0 gives 0xFFFF.
WORD CModBus::CalcCrc16(const BYTE* data, int length)
{
    BYTE high = 0xFF, low = 0xFF;
    for (int i = 0; data && i < length; ++i) {
        const BYTE index = static_cast<BYTE>(high ^ data[i]);
        high = static_cast<BYTE>(low ^ kCrcTables.first[index]);
        low = kCrcTables.second[index];
    }
    return static_cast<WORD>((high << 8) | low);
}

// The buffer needs room for two bytes beyond length. When the finished frame would pass
// kRtuFrameMax, -1 is returned and nothing is written.
int CModBus::AppendCrc16(BYTE* frame, int length)
{
    if (length < 0 || length + 2 > kRtuFrameMax)
        return -1;
    const WORD crc = CalcCrc16(frame, length);
    frame[length] = static_cast<BYTE>(crc >> 8);
    frame[length + 1] = static_cast<BYTE>(crc);
    return length + 2;
}

BOOL CModBus::CrcMatches(const BYTE* frame, int length)
{
    // Keeps the two CRC positions from falling before the start of the frame.
    if (length < 2)
        return FALSE;
    const WORD crc = CalcCrc16(frame, length - 2);
    return frame[length - 2] == static_cast<BYTE>(crc >> 8) && frame[length - 1] == static_cast<BYTE>(crc);
}

namespace {

// Modbus sends the high byte first: 0x1234 is written as 0x12, 0x34. GetWord reads the same order
// back.
void PutWord(BYTE* p, UINT value)
{
    p[0] = static_cast<BYTE>(value >> 8);
    p[1] = static_cast<BYTE>(value);
}

UINT GetWord(const BYTE* p) { return (UINT(p[0]) << 8) | p[1]; }

// The PDU of a request, from the function code on; its length.
int PduRequest(BYTE* pdu, BYTE function, WORD address, WORD countOrValue)
{
    // A single write has the same five-byte layout as a read, with the value in place of the
    // count, so both kinds of builder use this.
    pdu[0] = function;
    PutWord(pdu + 1, address);
    PutWord(pdu + 3, countOrValue);
    return 5;
}

int PduWriteMultiple(BYTE* pdu, BYTE function, WORD address, WORD count, const BYTE* data)
{
    // Function 15 packs eight coils into a byte, rounded up, so 10 coils take 2 bytes; otherwise
    // each item is a two-byte register, and 10 take 20.
    const int bytes = function == 15 ? (count + 7) / 8 : 2 * count;
    // The byte count has to fit in one byte and the whole PDU within the limit. The test comes
    // before the first write to pdu.
    if (bytes > 255 || 6 + bytes > modbus_slave::kPduMax)
        return -1;
    PduRequest(pdu, function, address, count);
    pdu[5] = static_cast<BYTE>(bytes);
    // With a count of 0, data is not read and may be null.
    if (bytes > 0)
        std::memcpy(pdu + 6, data, size_t(bytes));
    return 6 + bytes;
}

// The PDU must already be in place from frame + 7 on; this fills only the header before it. A
// negative length from PduWriteMultiple is passed on as -1.
int FinishTcp(BYTE* frame, WORD transaction, BYTE unit, int pdu)
{
    if (pdu < 0)
        return -1;
    PutWord(frame, transaction);
    // The protocol identifier, which is 0 for Modbus.
    frame[2] = frame[3] = 0;
    // The length field counts the unit byte and the PDU but not the six bytes before them: a
    // five-byte PDU gives 6 in a frame of 12.
    PutWord(frame + 4, UINT(pdu + 1));
    frame[6] = unit;
    return 7 + pdu;
}

} // namespace

int CModBus::BuildRequest(WORD address, WORD count, BYTE* frame, BYTE function, BYTE station)
{
    frame[0] = station;
    // One station byte, five PDU bytes and two CRC bytes make a frame of 8.
    return AppendCrc16(frame, 1 + PduRequest(frame + 1, function, address, count));
}

int CModBus::BuildWriteSingle(WORD address, BYTE data0, BYTE data1, BYTE* frame, BYTE function, BYTE station)
{
    frame[0] = station;
    // data0 is the high byte of the value and is sent first.
    return AppendCrc16(frame, 1 + PduRequest(frame + 1, function, address, WORD((data0 << 8) | data1)));
}

int CModBus::BuildWriteMultiple(WORD address, WORD count, const BYTE* data, BYTE* frame, BYTE function, BYTE station)
{
    frame[0] = station;
    const int pdu = PduWriteMultiple(frame + 1, function, address, count, data);
    return pdu < 0 ? -1 : AppendCrc16(frame, 1 + pdu);
}

int CModBus::BuildTcpReadRequest(WORD address, WORD count, BYTE* frame, WORD transaction, BYTE function, BYTE unit)
{
    return FinishTcp(frame, transaction, unit, PduRequest(frame + 7, function, address, count));
}

int CModBus::BuildTcpWriteSingle(WORD address, BYTE data0, BYTE data1, BYTE* frame, WORD transaction, BYTE function,
                                 BYTE unit)
{
    return FinishTcp(frame, transaction, unit, PduRequest(frame + 7, function, address, WORD((data0 << 8) | data1)));
}

int CModBus::BuildTcpWriteMultiple(WORD address, WORD count, const BYTE* data, BYTE* frame, WORD transaction,
                                   BYTE function, BYTE unit)
{
    return FinishTcp(frame, transaction, unit, PduWriteMultiple(frame + 7, function, address, count, data));
}

// Compares the transaction, the unit and the function code, and also accepts the function with bit
// 7 set, which marks an exception: a request with 3 may be answered by 0x83. Both buffers must
// hold at least 8 bytes, as no length is passed.
BOOL CModBus::TcpReplyMatches(const BYTE* request, const BYTE* reply)
{
    // The module's own codes from 128 on (220, 233, 234, 249) already have bit 7 set.
    return reply[0] == request[0] && reply[1] == request[1] && reply[6] == request[6] &&
           (reply[7] == request[7] || reply[7] == (request[7] | 0x80));
}

// Gives the number of data bytes for a count, or -1 outside the protocol's limits for that
// function, a count of 0 included. The largest read, 2000 coils or 125 registers, is 250 bytes;
// the largest write, 1968 coils or 123 registers, is 246.
int CModBus::DataBytesForCount(BYTE function, UINT count)
{
    switch (function) {
    case 1: case 2: return count >= 1 && count <= 2000 ? int((count + 7) / 8) : -1;
    case 3: case 4: return count >= 1 && count <= 125 ? int(2 * count) : -1;
    case 15: return count >= 1 && count <= 1968 ? int((count + 7) / 8) : -1;
    case 16: return count >= 1 && count <= 123 ? int(2 * count) : -1;
    default: return -1;
    }
}

int CModBus::CheckReadReply(const BYTE* frame, int length, BYTE function, int expectedBytes)
{
    // Station, function, byte count and CRC make 5 bytes around the data, so two registers need a
    // length of 9. The minimum is tested first so that frame[2] can be read. An exception reply is
    // also 5 bytes, but its code stands where the byte count is expected, so it ends here as 1 and
    // not as 3.
    if (length < 5 || length != frame[2] + 5 || frame[2] != expectedBytes)
        return 1;
    if (frame[1] != function)
        return 3;
    return CrcMatches(frame, length) ? 0 : 6;
}

int CModBus::CheckTcpReadReply(const BYTE* frame, int length, BYTE function, int expectedBytes)
{
    // Seven header bytes, the function code and the byte count precede the data; TCP frames carry
    // no CRC of their own.
    if (length < 9 || length != frame[8] + 9 || frame[8] != expectedBytes)
        return 1;
    return frame[7] == function ? 0 : 3;
}

int CModBus::CheckWriteSingleReply(const BYTE* frame, int length, WORD address, BYTE function)
{
    // The reply to a write has a fixed size: station, function, address, value or count, and CRC.
    // Only the address is compared with the request; the value is not.
    if (length != 8)
        return 1;
    if (frame[1] != function)
        return 3;
    if (GetWord(frame + 2) != address)
        return 4;
    return CrcMatches(frame, length) ? 0 : 6;
}

int CModBus::CheckTcpWriteSingleReply(const BYTE* frame, int length, WORD address, BYTE function)
{
    if (length != 12)
        return 1;
    if (frame[7] != function)
        return 3;
    return GetWord(frame + 8) == address ? 0 : 4;
}

int CModBus::GetExceptionText(const BYTE* frame, CString* text)
{
    // A normal reply returns 0 and leaves text untouched. The indexes are those of a serial frame,
    // so a TCP frame fits only when passed from its unit byte on.
    if (!(frame[1] & 0x80))
        return 0;
    static const char16_t* const kNames[] = {u"ILLEGAL FUNCTION",
                                             u"ILLIGAL DATA ADDRESS",
                                             u"ILLIGAL DATA VALUE",
                                             u"SLAVE DEVICE FAILURE",
                                             u"ACKNOWLEDGE",
                                             u"SLAVE DEVICE BUSY",
                                             u"NEGATIVE ACKNOWLEDGE",
                                             u"MEMORY PARITY ERROR",
                                             u"UNDEFINED",
                                             u"GATEWAY PATH UNAVAILABLE",
                                             u"GATEWAY TARGET DEVICE FAILED TO RESPOND"};
    const int code = frame[2];
    text->Format(u"No=%d->", code);
    // Codes outside the table keep just the number, so 12 gives "No=12->".
    if (code >= 1 && code <= 11)
        *text += kNames[code - 1];
    return code;
}

CString CModBus::GetResultText(int code)
{
    // The position is the result code, so the order must match what the checks return, for example
    // 3 for the function code and 6 for the CRC. Codes outside 0 to 14 give an empty string.
    static const char16_t* const kTexts[] = {u"OK!",
                                             u"Receive Length Error!",
                                             u"Device ID Error!",
                                             u"Function Code Error!",
                                             u"Address Error!",
                                             u"Register Number Error!",
                                             u"Check Sum Error!",
                                             u"Machine type mismatch Error!",
                                             u"Machine version mismatch Error!",
                                             u"No program!",
                                             u"Invalid password Error!",
                                             u"Exception Error!",
                                             u"Memory Card version mismatch Error!",
                                             u"Initial Mode Setting Error!",
                                             u"Normal Mode Setting Error!"};
    return code >= 0 && code <= 14 ? CString(kTexts[code]) : CString();
}

// Returns -1 when the frame is to be ignored without an answer, 0 when it can be carried out, and
// otherwise the length of an exception reply already written over the request. The length tests
// come first, because the CRC test and the station compare read the frame.
int CModBus::ValidateSlaveRequest(BYTE* frame, int length, BYTE station)
{
    // Station, function code and CRC at least; anything shorter is noise.
    if (length < 4 || length > kRtuFrameMax || !CrcMatches(frame, length) || frame[0] != station)
        return -1;
    // The PDU is the frame without its station byte and two CRC bytes.
    const int code = modbus_slave::CheckRequest(frame + 1, length - 3);
    if (code == 0)
        return 0;
    // The exception reply keeps the station, sets bit 7 of the function code and carries the error
    // code: 3 bytes, or 5 with the CRC.
    frame[1] |= 0x80;
    frame[2] = static_cast<BYTE>(code);
    return AppendCrc16(frame, 3);
}

// The answer is built over the request in the same buffer, behind the station byte, which stays as
// received. Call it only after ValidateSlaveRequest has returned 0, since the request is not
// checked again here.
int CModBus::BuildSlaveResponse(BYTE* frame, IModbusSlaveData* data)
{
    return AppendCrc16(frame, 1 + modbus_slave::BuildAnswer(frame + 1, data));
}
