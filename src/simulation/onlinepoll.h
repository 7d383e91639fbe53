// The online test's poll without a window: which module memory it reads over
// the serial link (memory reads at station 0) or Modbus TCP (coils and holding
// registers at unit 0), and how the data go into the blocks of a document,
// taken in run order.
#pragma once

#include "blocks/blockobj.h"

#include <cstdint>
#include <functional>
#include <vector>

enum class PollLink { Serial, Tcp };

enum class PollArea { DigitalImage, RetentiveFlags, AnalogIo, AnalogFlags, RetentiveAnalogFlags, FunctionRecords };

// The module's areas: a loaded file never makes the poll read past them.
constexpr int kModuleFunctionRecords = 1024;
constexpr int kModuleAnalogFlagWords = 512;
constexpr int kModuleRetentiveAnalogFlagWords = 256;

// One request: a serial memory read (address, count bytes) or a Modbus TCP
// read (function 1 coils or 3 registers, start, quantity).
struct PollRead {
    DWORD address = 0;
    int count = 0;
    BYTE function = 0;
    int start = 0;
    int quantity = 0;
    // Bytes of data the reply carries.
    int DataBytes(PollLink link) const { return link == PollLink::Serial ? count : function == 1 ? (quantity + 7) / 8 : quantity * 2; }
};

// What the first walk of a poll finds (and zeroes) in the run list.
struct PollCounts {
    int functionBlocks = 0;
    int retentiveFlags = 0;
    int analogIo = 0;
    int lastAnalogFlag = -1;          // highest index present, -1 none
    int lastRetentiveAnalogFlag = -1; // highest index present, -1 none
};

BOOL IsFunctionBlockType(int type);
BOOL IsByteBitSet(BYTE byte, int bit);

// Step 2 of a poll: zeroes the run values, analog values and analog outputs,
// and counts what the later steps read.
PollCounts PreparePollBlocks(const std::vector<CBlockObj*>& blocks);

// Chunks of 128 bytes (64 registers) read for the function-block records of
// functionBlocks blocks, and for analog flags up to index lastIndex in an area
// of areaWords words; both bounded by the module's areas.
int FunctionRecordChunks(int functionBlocks, PollLink link);
int AnalogFlagChunks(int lastIndex, int areaWords);

// The requests of one area, in the order their data are joined.
std::vector<PollRead> PollAreaReads(PollArea area, PollLink link, int chunks = 1);

// Told after a poll set a value the Inputs or Outputs bar shows.
struct IPollBars {
    virtual ~IPollBars() = default;
    virtual void RefreshOutput(CBlockObj* block) = 0;
    virtual void RefreshInput(CBlockObj* block) = 0;
};

// Steps 3 to 8: each writes the joined data of its area into the blocks.
void ApplyDigitalImage(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link,
                       IPollBars* bars);
void ApplyRetentiveFlags(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data);
void ApplyAnalogIo(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link,
                   IPollBars* bars);
// type 610 (analog flags from 4288) or 613 (retentive analog flags from 24000).
void ApplyAnalogFlags(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link, int type);
void ApplyFunctionRecords(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link,
                          IBlockView* view);

// Reads one request's data (DataBytes of them) into out; 0 on success, else
// the poll ends (the reader has reported why).
using PollReader = std::function<int(const PollRead& read, std::vector<BYTE>* out)>;

// One whole poll over the run list: 0 when every area was read and applied,
// else the reader's code of the read that failed (the blocks keep what was
// applied before it).
int RunPoll(const std::vector<CBlockObj*>& blocks, PollLink link, const PollReader& reader, IPollBars* bars,
            IBlockView* view);

class CModuleLink;
class CTcpClientSocket;
class IModuleLinkSink;

// Reader results that end a poll with the cable box (string 631) beside the
// logged text; other failures are only logged.
constexpr int kPollSendFailed = -1;
constexpr int kPollReceiveFailed = -2;

// Memory reads (code 249) at station 0 on the open serial port, each reply
// awaited 3000 ms and checked for station, function and CRC.
PollReader SerialPollReader(CModuleLink& link, IModuleLinkSink& log);
// Coil and register reads at unit 0 on a connected socket. Every request
// takes the next transaction id and only the reply with that id, unit and
// function is decoded, so a late reply is never taken for the next area;
// its byte count must be what was asked.
PollReader TcpPollReader(CModuleLink& link, CTcpClientSocket& socket, IModuleLinkSink& log, WORD* transaction);
