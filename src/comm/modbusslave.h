// What a simulated Modbus slave answers from: the operands an outside master
// may address, numbered as the slave answers see them (bits from 1, registers
// from 40001). Called from worker threads.
#pragma once

#include "platform/types.h"

class IModbusSlaveData {
public:
    virtual ~IModbusSlaveData() = default;
    // FALSE for a number outside every window; a window's empty entry reads 0.
    virtual BOOL ReadBit(UINT n, BOOL* bit) const = 0;
    virtual BOOL ReadRegister(UINT n, WORD* value) const = 0;
    virtual BOOL WriteCoil(UINT n, BOOL bit) = 0;
    virtual BOOL WriteRegister(UINT n, WORD value) = 0;
};

namespace modbus_slave {

// Longest Modbus TCP frame: 7 header bytes and a PDU of at most 253 bytes.
constexpr int kTcpFrameMax = 260;
constexpr int kPduMax = 253;

// Judges a request PDU (function code first): 0 when it can be answered, else
// the exception code (1 function, 2 address, 3 value or count, 9 length).
int CheckRequest(const BYTE* pdu, int length);
// Answers a request CheckRequest accepted: the answer PDU replaces it in
// place (buffer of kPduMax bytes); returns the answer's length.
int BuildAnswer(BYTE* pdu, IModbusSlaveData* data);

// Answers the complete requests at the head of a Modbus TCP byte stream, in
// order, appending each answer to out. Stops at an incomplete request, after
// maxAnswers answers, or when out has no room left for a longest frame.
// *used: the bytes of in taken; *written: the bytes added to out;
// *answered: the answers. FALSE when the stream cannot be framed any further
// (protocol id not 0, a length field below 2 or above 254): what was
// answered before still stands.
BOOL AnswerTcpStream(const BYTE* in, int inLength, int* used, BYTE* out, int outRoom, int* written, int maxAnswers,
                     int* answered, IModbusSlaveData* data);

} // namespace modbus_slave
