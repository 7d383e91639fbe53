/*
 * Judges and answers Modbus requests for the simulated module at the level of the PDU, with the
 * Modbus TCP framing around it. AnswerTcpStream cuts a byte stream into requests, copies each one
 * to the output and has it turned into its answer there. CheckRequest must accept a request before
 * BuildAnswer runs, because BuildAnswer tests neither lengths nor ranges. Values are read from and
 * written to the IModbusSlaveData passed in, and nothing is kept between calls.
 */
#include "comm/modbus.h"
#include "comm/modbusslave.h"

#include <cstring>

namespace modbus_slave {
namespace {

// Both ends belong to the window: {385, 896} holds 512 coils.
struct Window {
    UINT first;
    UINT last;
};

// Bits a = PDU address + 1, registers r = PDU address + 40001 (16-bit).
constexpr Window kBitWindows[] = {{1, 960}, {1793, 1808}, {7001, 7256}};
constexpr Window kCoilWindows[] = {{385, 896}, {7001, 7256}};
constexpr Window kRegWindows[] = {{40501, 41108}, {42001, 46096}, {47001, 47256}};
constexpr Window kHoldingWindows[] = {{40597, 41108}, {47001, 47256}};

// The range must lie within a single window. Bits 955 to 960 pass, while 955 with a count of 7
// ends at 961 and fails. The callers rule out a count of 0 first.
template <size_t N>
bool InOneWindow(const Window (&windows)[N], UINT first, UINT count)
{
    for (const Window& w : windows) {
        if (first >= w.first && first <= w.last && first + count - 1 <= w.last)
            return true;
    }
    return false;
}

UINT Word(const BYTE* p) { return (UINT(p[0]) << 8) | p[1]; }

UINT BitNumber(const BYTE* pdu) { return Word(pdu + 1) + 1; }
// PDU address 500 gives 40501. From address 25535 on the sum wraps to 0 to 40000, below every
// register window, so those addresses get code 2.
UINT RegisterNumber(const BYTE* pdu) { return (Word(pdu + 1) + 40001) & 0xFFFF; }

} // namespace

int CheckRequest(const BYTE* pdu, int length)
{
    if (length < 1)
        return 9;
    const BYTE fc = pdu[0];
    switch (fc) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        if (length != 5)
            return 9;
        break;
    case 15: case 16:
        // The first test guards the read of pdu[5], the byte count.
        if (length < 6 || length != 6 + pdu[5])
            return 9;
        break;
    default:
        return 1;
    }
    // Codes 5 and 6 carry a value in these two bytes instead of a count.
    const UINT count = (fc == 5 || fc == 6) ? 1 : Word(pdu + 3);
    switch (fc) {
    case 1: case 2:
        if (count < 1 || count > 2000)
            return 3;
        return InOneWindow(kBitWindows, BitNumber(pdu), count) ? 0 : 2;
    case 3: case 4:
        if (count < 1 || count > 125)
            return 3;
        return InOneWindow(kRegWindows, RegisterNumber(pdu), count) ? 0 : 2;
    case 5:
        if ((pdu[3] != 0xFF && pdu[3] != 0) || pdu[4] != 0)
            return 3;
        return InOneWindow(kCoilWindows, BitNumber(pdu), 1) ? 0 : 2;
    case 6:
        return InOneWindow(kHoldingWindows, RegisterNumber(pdu), 1) ? 0 : 2;
    case 15:
        // The byte count must fit the coil count, 2 bytes for 10 coils, because BuildAnswer walks
        // the data by the coil count alone.
        if (count < 1 || count > 1968 || pdu[5] != (count + 7) / 8)
            return 3;
        return InOneWindow(kCoilWindows, BitNumber(pdu), count) ? 0 : 2;
    default: // 16
        if (count < 1 || count > 123 || pdu[5] != count * 2)
            return 3;
        return InOneWindow(kHoldingWindows, RegisterNumber(pdu), count) ? 0 : 2;
    }
}

int BuildAnswer(BYTE* pdu, IModbusSlaveData* data)
{
    const BYTE fc = pdu[0];
    switch (fc) {
    case 1: case 2: {
        // Number and count are taken before the memset, which overwrites the bytes they stand in.
        const UINT a = BitNumber(pdu);
        const UINT n = Word(pdu + 3);
        const int bytes = int((n + 7) / 8);
        std::memset(pdu + 2, 0, size_t(bytes));
        for (UINT k = 0; k < n; ++k) {
            BOOL bit = FALSE;
            data->ReadBit(a + k, &bit);
            // The first bit goes to the lowest place: k = 9 sets bit 1 of the second data byte.
            if (bit)
                pdu[2 + k / 8] |= BYTE(1u << (k % 8));
        }
        pdu[1] = BYTE(bytes);
        return 2 + bytes;
    }
    case 3: case 4: {
        // Read before the loop, whose first pass overwrites the address bytes.
        const UINT r = RegisterNumber(pdu);
        const UINT n = Word(pdu + 3);
        for (UINT k = 0; k < n; ++k) {
            WORD value = 0;
            data->ReadRegister(r + k, &value);
            pdu[2 + 2 * k] = BYTE(value >> 8);
            pdu[3 + 2 * k] = BYTE(value);
        }
        pdu[1] = BYTE(2 * n);
        return 2 + int(2 * n);
    }
    case 5:
        data->WriteCoil(BitNumber(pdu), pdu[3] == 0xFF);
        return 5;
    case 6:
        data->WriteRegister(RegisterNumber(pdu), WORD(Word(pdu + 3)));
        return 5;
    case 15: {
        const UINT a = BitNumber(pdu);
        const UINT n = Word(pdu + 3);
        for (UINT k = 0; k < n; ++k)
            data->WriteCoil(a + k, (pdu[6 + k / 8] >> (k % 8)) & 1);
        // The answer is the request's own first five bytes, with function, address and count
        // unchanged.
        return 5;
    }
    default: { // 16
        const UINT r = RegisterNumber(pdu);
        const UINT n = Word(pdu + 3);
        for (UINT k = 0; k < n; ++k)
            data->WriteRegister(r + k, WORD(Word(pdu + 6 + 2 * k)));
        return 5;
    }
    }
}

BOOL AnswerTcpStream(const BYTE* in, int inLength, int* used, BYTE* out, int outRoom, int* written, int maxAnswers,
                     int* answered, IModbusSlaveData* data)
{
    *used = *written = *answered = 0;
    // Room for a longest frame is required up front, as a 12-byte read of 2000 bits grows to a
    // 259-byte answer.
    while (*answered < maxAnswers && inLength - *used >= 7 && outRoom - *written >= kTcpFrameMax) {
        const BYTE* h = in + *used;
        const int length = (h[4] << 8) | h[5];
        // Not Modbus TCP, or a length no request can have: the stream
        // cannot be framed any further.
        if (h[2] != 0 || h[3] != 0 || length < 2 || length > kTcpFrameMax - 6)
            return FALSE;
        // *used stays at the start of the incomplete request, so the caller must offer these bytes
        // again together with the rest.
        if (inLength - *used < length + 6)
            break;
        BYTE* frame = out + *written;
        std::memcpy(frame, h, size_t(length + 6));
        int n = CModBus::ValidateTcpSlaveRequest(frame, length + 6);
        if (n == 0)
            n = CModBus::BuildTcpSlaveResponse(frame, data);
        *written += n;
        *used += length + 6;
        ++*answered;
    }
    return TRUE;
}

} // namespace modbus_slave

int CModBus::ValidateTcpSlaveRequest(BYTE* frame, int length)
{
    int code = 9;
    if (length >= 8 && length <= modbus_slave::kTcpFrameMax && (UINT(frame[4]) << 8 | frame[5]) + 6 == UINT(length))
        code = modbus_slave::CheckRequest(frame + 7, length - 7);
    if (code == 0)
        return 0;
    // The length 3 covers unit, function and code; transaction id and unit remain from the
    // request.
    frame[4] = 0;
    frame[5] = 3;
    frame[7] |= 0x80;
    frame[8] = BYTE(code);
    return 9;
}

int CModBus::BuildTcpSlaveResponse(BYTE* frame, IModbusSlaveData* data)
{
    const int pdu = modbus_slave::BuildAnswer(frame + 7, data);
    // The length field counts the unit byte as well, hence the + 1.
    frame[4] = BYTE((pdu + 1) >> 8);
    frame[5] = BYTE(pdu + 1);
    return 7 + pdu;
}
