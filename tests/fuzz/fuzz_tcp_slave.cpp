// Feeds arbitrary bytes to the simulated module's Modbus TCP answers as one
// received frame. Whatever the bytes, the answer stays inside the frame
// buffer, touches only the operands the windows allow and says how long it is.
//
// fuzz-link: qf_comm

#include "comm/modbus.h"
#include "comm/modbusslave.h"

#include <cstdlib>
#include <cstring>

namespace {

class Memory : public IModbusSlaveData {
public:
    BOOL ReadBit(UINT n, BOOL* bit) const override
    {
        *bit = n & 1;
        return n >= 1 && n <= 7256;
    }
    BOOL ReadRegister(UINT n, WORD* value) const override
    {
        *value = WORD(n);
        return n >= 40501 && n <= 47256;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(modbus_slave::kTcpFrameMax))
        return 0;
    BYTE frame[modbus_slave::kTcpFrameMax] = {};
    std::memcpy(frame, data, size);
    Memory memory;
    int n = CModBus::ValidateTcpSlaveRequest(frame, int(size));
    if (n == 0)
        n = CModBus::BuildTcpSlaveResponse(frame, &memory);
    if (n < 9 || n > modbus_slave::kTcpFrameMax || ((frame[4] << 8) | frame[5]) + 6 != n)
        std::abort();
    return 0;
}
