// The Modbus frame builder. The CRC of the Modbus serial line is shared by the
// link to the module, the simulation's masters and slave, and the CRC16 block.
#pragma once

#include "platform/types.h"

class IModbusSlaveData;

class CModBus {
public:
    // CRC-16 of the Modbus serial line (initial value 0xFFFF, reflected
    // polynomial 0xA001) over length bytes: the byte sent first on the line
    // in bits 8-15, the second in bits 0-7. 0xFFFF for no bytes.
    static WORD CalcCrc16(const BYTE* data, int length);

    // The simulated module's Modbus TCP answers, in place in a frame buffer
    // of modbus_slave::kTcpFrameMax bytes. Validate returns 0 for a request
    // that can be answered, else the length (9) of the exception answer it
    // built; Build answers a valid request from data and returns its length.
    static int ValidateTcpSlaveRequest(BYTE* frame, int length);
    static int BuildTcpSlaveResponse(BYTE* frame, IModbusSlaveData* data);
};
