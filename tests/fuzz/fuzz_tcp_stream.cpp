// Feeds arbitrary bytes as one connection's stream, arriving in pieces, to
// the Modbus TCP server's framer, with the server's buffer sizes. Whatever
// the bytes: answers stay inside the output buffer and are whole Modbus TCP
// frames, one per request taken and echoing its transaction id; a full input
// buffer always holds a request to take; only writable operands are written.
//
// fuzz-link: qf_comm

#include "comm/modbus.h"
#include "comm/modbusslave.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFrame = modbus_slave::kTcpFrameMax;

class Memory : public IModbusSlaveData {
public:
    BOOL ReadBit(UINT n, BOOL* bit) const override
    {
        *bit = n & 1;
        return TRUE;
    }
    BOOL ReadRegister(UINT n, WORD* value) const override
    {
        *value = WORD(n);
        return TRUE;
    }
    BOOL WriteCoil(UINT n, BOOL) override
    {
        if (!((n >= 385 && n <= 896) || (n >= 7001 && n <= 7256)))
            std::abort();
        return TRUE;
    }
    BOOL WriteRegister(UINT n, WORD) override
    {
        if (!((n >= 40597 && n <= 41108) || (n >= 47001 && n <= 47256)))
            std::abort();
        return TRUE;
    }
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets how the stream is cut into arrivals.
    const int piece = 1 + data[0] % 97;
    const BYTE* stream = data + 1;
    const int total = int(size - 1);
    static BYTE in[4 * kFrame];
    static BYTE out[8 * kFrame];
    Memory memory;
    int inLength = 0, fed = 0;
    for (;;) {
        const int room = int(sizeof in) - inLength;
        const int take = fed < total ? (total - fed < piece ? total - fed : piece) : 0;
        const int n = take < room ? take : room;
        std::memcpy(in + inLength, stream + fed, size_t(n));
        inLength += n;
        fed += n;
        BYTE before[sizeof in];
        std::memcpy(before, in, size_t(inLength));
        int used = 0, written = 0, answered = 0;
        const BOOL framed = modbus_slave::AnswerTcpStream(in, inLength, &used, out, int(sizeof out), &written, 16,
                                                          &answered, &memory);
        Check(used >= 0 && used <= inLength && written >= 0 && written <= int(sizeof out));
        // Each answer: a whole frame for the next request taken, same id.
        int at = 0, from = 0;
        for (int k = 0; k < answered; ++k) {
            Check(written - at >= 9);
            const BYTE* a = out + at;
            const int length = ((a[4] << 8) | a[5]) + 6;
            Check(a[2] == 0 && a[3] == 0 && length >= 9 && length <= kFrame && at + length <= written);
            Check(a[0] == before[from] && a[1] == before[from + 1] && a[6] == before[from + 6]);
            from += ((before[from + 4] << 8) | before[from + 5]) + 6;
            at += length;
        }
        Check(at == written && from == used);
        if (!framed)
            break;
        // A full buffer holds at least one whole request: the framer cannot stall.
        Check(!(inLength == int(sizeof in) && answered == 0));
        std::memmove(in, in + used, size_t(inLength - used));
        inLength -= used;
        if (fed == total && answered == 0)
            break;
    }
    return 0;
}
