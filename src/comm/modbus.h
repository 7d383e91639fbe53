// The Modbus frame builder: requests of the standard function codes (RTU with
// CRC, TCP with the MBAP header), the checks of their replies, the texts of
// the results, and the simulated module's slave answers. It keeps no state;
// every thread may use it.
#pragma once

#include "platform/afx.h"

class IModbusSlaveData;

class CModBus {
public:
    // Longest RTU frame: station, PDU of at most 253 bytes, CRC.
    static constexpr int kRtuFrameMax = 256;
    // Longest Modbus TCP frame: 7 header bytes and a PDU of at most 253 bytes.
    static constexpr int kTcpFrameMax = 260;

    // ---- the serial line's CRC
    // CRC-16 of the Modbus serial line (initial value 0xFFFF, reflected
    // polynomial 0xA001) over length bytes: the byte sent first on the line
    // in bits 8-15, the second in bits 0-7. 0xFFFF for no bytes.
    static WORD CalcCrc16(const BYTE* data, int length);
    // Writes the CRC behind length bytes; the new length, or -1 (nothing
    // written) when the frame would exceed kRtuFrameMax.
    static int AppendCrc16(BYTE* frame, int length);
    // The last two bytes are the CRC of those before them.
    static BOOL CrcMatches(const BYTE* frame, int length);

    // ---- RTU requests (lengths include the CRC)
    // Codes 1 to 4: station, code, address, count: 8 bytes.
    static int BuildRequest(WORD address, WORD count, BYTE* frame, BYTE function, BYTE station);
    // Codes 5 and 6: the two data bytes as given: 8 bytes.
    static int BuildWriteSingle(WORD address, BYTE data0, BYTE data1, BYTE* frame, BYTE function, BYTE station);
    // Codes 15 and 16: byte count (count + 7) / 8 for 15, 2 x count for 16,
    // then the data: 9 + byte count bytes; -1 when that exceeds a frame.
    static int BuildWriteMultiple(WORD address, WORD count, const BYTE* data, BYTE* frame, BYTE function,
                                  BYTE station);

    // ---- Modbus TCP requests (transaction id chosen by the caller)
    static int BuildTcpReadRequest(WORD address, WORD count, BYTE* frame, WORD transaction, BYTE function, BYTE unit);
    static int BuildTcpWriteSingle(WORD address, BYTE data0, BYTE data1, BYTE* frame, WORD transaction, BYTE function,
                                   BYTE unit);
    static int BuildTcpWriteMultiple(WORD address, WORD count, const BYTE* data, BYTE* frame, WORD transaction,
                                     BYTE function, BYTE unit);

    // The reply answers this request: the same transaction id and unit,
    // and the request's function (bit 7 set in an exception answer).
    static BOOL TcpReplyMatches(const BYTE* request, const BYTE* reply);

    // The data bytes of a request of codes 1 to 4, 15 and 16 for a count:
    // -1 when the count is 0 or above the Modbus limit (2000 bits read,
    // 125 registers read, 1968 coils or 123 registers written).
    static int DataBytesForCount(BYTE function, UINT count);

    // ---- reply checks: 0 accepted, else a result code (GetResultText)
    // A read reply of the expected byte count: length = byte count + 5
    // (TCP: + 9) and byte count = expectedBytes, else 1; function, else 3;
    // RTU: CRC, else 6. The station is not compared.
    static int CheckReadReply(const BYTE* frame, int length, BYTE function, int expectedBytes);
    static int CheckTcpReadReply(const BYTE* frame, int length, BYTE function, int expectedBytes);
    // A write reply (all four write codes echo address and value or count):
    // length 8 (TCP 12), else 1; function, else 3; address, else 4; RTU: CRC, else 6.
    static int CheckWriteSingleReply(const BYTE* frame, int length, WORD address, BYTE function);
    static int CheckTcpWriteSingleReply(const BYTE* frame, int length, WORD address, BYTE function);

    // An exception reply (frame from the station or unit byte on: bit 7 of
    // the function byte set): its code, with *text = "No=<code>->" and the
    // code's name; 0 for any other reply, the text left as it was.
    static int GetExceptionText(const BYTE* frame, CString* text);
    // The fixed text of a result code 0 to 14 ("OK!" ...); empty for others.
    static CString GetResultText(int code);

    // ---- the module's own codes: start and end of a transfer (100-103),
    // the program password (110), the message-text area (120, 121), the
    // clock (220), summer/winter time (233), calibration (234) and memory
    // reads (249). A module frame stays within kModuleFrameMax before the CRC.
    static constexpr int kModuleFrameMax = 159;

    // The station the transfer and password frames carry and their checks
    // compare.
    BYTE m_nStation = 0;

    // RTU builders; each returns the frame length with the CRC, -1 when the
    // frame would be too long.
    int BuildStartDownload(BYTE* frame) const;
    int BuildEndDownload(BYTE flag, BYTE* frame) const;
    int BuildStartUpload(BYTE* frame) const;
    int BuildEndUpload(BYTE flag, BYTE* frame) const;
    int BuildPasswordFrame(const BYTE* password8, BYTE* frame) const;
    // 220: address (the module's machine type word), 00, payload / 2,
    // payload length, payload. 233, 234: the payload as it stands.
    static int BuildSettingsFrame(const BYTE* payload, int payloadLength, BYTE* frame, BYTE function, WORD address,
                                  BYTE station);
    static int BuildMemoryReadRequest(DWORD address, BYTE byteCount, BYTE* frame, BYTE station);
    // The message-text area is written with BuildWriteMultiple (120, as 16)
    // and read with BuildRequest (121, as 3).

    // Modbus TCP builders.
    int BuildTcpStartTransfer(BYTE function, BYTE* frame, WORD transaction) const;
    int BuildTcpEndTransfer(BYTE function, BYTE flag, BYTE* frame, WORD transaction) const;
    static int BuildTcpSettingsFrame(const BYTE* payload, int payloadLength, BYTE* frame, WORD transaction,
                                     BYTE function, WORD address, BYTE unit);
    static int BuildTcpMemoryReadRequest(DWORD address, BYTE byteCount, BYTE* frame, WORD transaction, BYTE unit);

    // What a start reply must match: the program's machine type and version
    // words and the transfer mode (kClearMode for a clear).
    struct ModuleIdentity {
        WORD machineType = 0;
        WORD version = 0;
        int mode = 0;
    };
    static constexpr int kClearMode = 4;

    // Checks: 0 accepted, else a result code.
    int CheckWriteMultipleReply(const BYTE* frame, int length, WORD address, BYTE function, BYTE expectedCount) const;
    int CheckTcpWriteMultipleReply(const BYTE* frame, int length, WORD address, BYTE function,
                                   BYTE expectedCount) const;
    int CheckStartDownloadReply(const BYTE* frame, int length, const ModuleIdentity& expected) const;
    int CheckTcpStartDownloadReply(const BYTE* frame, int length, const ModuleIdentity& expected) const;
    // On acceptance *passwordSet tells whether the program carries a password.
    int CheckStartUploadReply(const BYTE* frame, int length, BOOL* passwordSet) const;
    int CheckTcpStartUploadReply(const BYTE* frame, int length, BOOL* passwordSet) const;
    // Checks that say accepted (TRUE) or not.
    BOOL CheckEndDownloadReply(const BYTE* frame, int length, BYTE flag) const;
    BOOL CheckEndUploadReply(const BYTE* frame, int length, BYTE flag) const;
    BOOL CheckTcpEndTransferReply(const BYTE* frame, int length, BYTE function, BYTE flag) const;
    BOOL CheckPasswordReply(const BYTE* frame, int length) const;
    BOOL CheckTcpPasswordReply(const BYTE* frame, int length) const;
    static BOOL CheckSettingsReply(const BYTE* frame, int length, BYTE function, BYTE station);
    static BOOL CheckTcpSettingsReply(const BYTE* frame, int length, BYTE function, BYTE unit);
    // testAddress: the echoed address must be one the module link reads.
    static int CheckMemoryReadReply(const BYTE* frame, int length, BOOL testAddress, BYTE station);
    static int CheckTcpMemoryReadReply(const BYTE* frame, int length, BOOL testAddress, BYTE unit);

    // The reply a module request awaits: its RTU length with the CRC, its
    // Modbus TCP length with the header, and the RTU time-out (Modbus TCP
    // always waits kTcpReplyTimeoutMs). count is registers (1-6, 15, 16,
    // 120, 121) or bytes (249); newerSeries picks the 19-byte start reply.
    // Lengths -1 for a code the module link does not send.
    struct ModuleReply {
        int rtuLength = -1;
        int tcpLength = -1;
        int timeoutMs = 0;
    };
    static constexpr int kTcpReplyTimeoutMs = 3000;
    static ModuleReply ExpectedModuleReply(BYTE function, WORD address, UINT count, BOOL newerSeries = TRUE,
                                           BOOL firstProgramFrame = FALSE);

    // ---- the simulated module's slave answers
    // RTU, in place in a buffer of kRtuFrameMax bytes. Validate returns 0
    // for a request this station answers, the length (5) of the exception
    // answer it built in place, or -1 when the frame is not for this
    // station or is damaged (another station, a broadcast, a bad CRC): a
    // slave on a shared line stays silent then. Build answers a valid
    // request from data and returns the answer's length with its CRC.
    static int ValidateSlaveRequest(BYTE* frame, int length, BYTE station);
    static int BuildSlaveResponse(BYTE* frame, IModbusSlaveData* data);
    // Modbus TCP, in place in a buffer of kTcpFrameMax bytes. Validate
    // returns 0 for a request that can be answered, else the length (9) of
    // the exception answer it built; Build answers a valid request from data
    // and returns its length.
    static int ValidateTcpSlaveRequest(BYTE* frame, int length);
    static int BuildTcpSlaveResponse(BYTE* frame, IModbusSlaveData* data);
};
