/*
 * Reads a running module's memory area by area and writes the values into the diagram's blocks.
 * RunPoll leads: PreparePollBlocks clears old values and finds which areas are needed,
 * PollAreaReads turns an area into requests, a PollReader carries them out, and the matching Apply
 * function spreads the joined bytes over the blocks. The two reader factories at the end supply
 * the serial and the TCP transport and hand back bare data bytes. Function records are matched to
 * blocks by position, so the block list must be in run order.
 */
#include "simulation/onlinepoll.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/latekinds.h"
#include "blocks/kinds/timers.h"
#include "blocks/kinds/words.h"
#include "comm/modulelink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRecordBytesSerial = 32;
constexpr int kRecordBytesTcp = 8;
// 128 bytes hold 4 serial records or 16 TCP records, so no record straddles two chunks.
constexpr int kChunkBytes = 128;

// Serial data come low byte first, TCP data high byte first: the bytes 0x34, 0x12 give 0x1234 on
// serial and 0x3412 on TCP. The caller has to make sure that offset + 1 lies inside the data.
int WordAt(const std::vector<BYTE>& data, size_t offset, PollLink link)
{
    const int a = data[offset], b = data[offset + 1];
    return link == PollLink::Serial ? a | (b << 8) : (a << 8) | b;
}

// The word of index k of a word area, or -1 when the data do not hold it.
int WordOf(const std::vector<BYTE>& data, long k, PollLink link)
{
    // Both bytes have to be present: 192 bytes hold words 0 to 95, and index 96 gives -1. A real
    // word is 0 to 65535, so -1 can't be mistaken for one.
    if (k < 0 || static_cast<size_t>(k) * 2 + 1 >= data.size())
        return -1;
    return WordAt(data, static_cast<size_t>(k) * 2, link);
}

// Bit k of the bit image that starts at byte offset, or -1 when outside it.
int BitOf(const std::vector<BYTE>& data, size_t offset, long k)
{
    if (k < 0)
        return -1;
    // Bits count from the lowest of a byte: with offset 48 and k 13 the answer is bit 5 of byte
    // 49.
    const size_t byte = offset + static_cast<size_t>(k) / 8;
    if (byte >= data.size())
        return -1;
    return IsByteBitSet(data[byte], static_cast<int>(k % 8)) ? 1 : 0;
}

// 11 gives 0, 10 gives 1, 01 gives 2, 00 gives -1 (not told).
int TimeBaseFromBits(int word)
{
    switch ((word >> 14) & 3) {
    case 3: return 0;
    case 2: return 1;
    case 1: return 2;
    default: return -1;
    }
}

enum class Decode {
    OutputOnly,
    Time,
    RandomGenerator,
    Astro,
    Stopwatch,
    Counter,
    HoursCounter,
    Threshold,
    PiController,
    Analog,
    Pwm,
    MathError,
    PowerMeter,
    Boolean,
    DateTime,
    Word
};

BOOL NameIn(const char* name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return std::strcmp(name, n) == 0; });
}

// The kinds are tested in this order; the first match decides.
Decode DecodeOf(const CBlockObj* block, PollLink link)
{
    const char* name = block->GetRuntimeClass()->m_lpszClassName;
    if (std::strcmp(name, "CBlockLogic") == 0)
        return Decode::OutputOnly;
    if (NameIn(name, {"CBlockDPR", "CBlockDDR", "CBlockPLR", "CBlockCPG", "CBlockMPLR", "CBlockRPR", "CBlockAPG",
                      "CBlockSLS", "CBlockMFS"}))
        return Decode::Time;
    // On serial this kind is decoded as a plain time; on TCP DecodeRecord goes on to look at the
    // reference blocks.
    if (std::strcmp(name, "CBlockRG") == 0)
        return link == PollLink::Serial ? Decode::Time : Decode::RandomGenerator;
    if (std::strcmp(name, "CBlockAC") == 0)
        return Decode::Astro;
    if (std::strcmp(name, "CBlockSW") == 0)
        return Decode::Stopwatch;
    // CBlockENCODER is in the word list below too. On TCP this earlier test takes it, on serial it
    // falls through to Word.
    if (std::strcmp(name, "CBlockCOUNTER") == 0 || (link == PollLink::Tcp && std::strcmp(name, "CBlockENCODER") == 0))
        return Decode::Counter;
    if (std::strcmp(name, "CBlockHCOUNTER") == 0)
        return Decode::HoursCounter;
    if (std::strcmp(name, "CBlockTHTRG") == 0)
        return Decode::Threshold;
    if (std::strcmp(name, "CBlockPI") == 0)
        return Decode::PiController;
    if (NameIn(name, {"CBlockAMATH", "CBlockACOMP", "CBlockATHTRG", "CBlockAAMP", "CBlockAWDOG", "CBlockADTRG",
                      "CBlockAMUX", "CBlockARAMP", "CBlockAFILTER", "CBlockMAXMIN", "CBlockAVGVAL"}))
        return Decode::Analog;
    if (std::strcmp(name, "CBlockPWM") == 0)
        return Decode::Pwm;
    if (std::strcmp(name, "CBlockMATHERR") == 0)
        return Decode::MathError;
    if (std::strcmp(name, "CBlockPowerMeter") == 0)
        return Decode::PowerMeter;
    if (std::strcmp(name, "CBlockBoolean") == 0)
        return Decode::Boolean;
    if (std::strcmp(name, "CBlockTDT") == 0)
        return Decode::DateTime;
    if (NameIn(name, {"CBlockBCD", "CBlockBIN", "CBlockROL", "CBlockROR", "CBlockSHL", "CBlockSHR", "CBlockANDM",
                      "CBlockORM", "CBlockNOTM", "CBlockNANDM", "CBlockNORM", "CBlockXORM", "CBlockARRMXIV",
                      "CBlockACMXIV", "CBlockRAND", "CBlockMEM", "CBlockENCODER", "CBlockSEG", "CBlockMOD",
                      "CBlockREM", "CBlockLOG", "CBlockSQRT", "CBlockABS", "CBlockGCD", "CBlockLCM", "CBlockPOW2",
                      "CBlockEXP", "CBlockFIX", "CBlockROUND", "CBlockSIN", "CBlockCOS", "CBlockTAN", "CBlockCOT",
                      "CBlockSEC", "CBlockCSC", "CBlockQUAD"}))
        return Decode::Word;
    // A class not named above still gets its Q, because DecodeRecord sets that before its switch.
    return Decode::OutputOnly;
}

CBlockAnalog* AsAnalog(CBlockObj* block)
{
    return block->IsKindOf(RUNTIME_CLASS(CBlockAnalog)) ? static_cast<CBlockAnalog*>(block) : nullptr;
}

// Q, W1, W2, W3, W4 of one record (W4 only on the serial link).
struct Record {
    int w[5] = {};
};

void DecodeRecord(CBlockObj* block, const Record& r, PollLink link, IBlockView* view)
{
    const BOOL serial = link == PollLink::Serial;
    // TCP takes just the low byte of the first word for Q, serial the whole word.
    block->Q() = serial ? r.w[0] : r.w[0] & 0xFF;
    const int w1 = r.w[1], w2 = r.w[2], w3 = r.w[3];
    // W2 is the low half and W3 the high half: 34464 and 1 make 100000. dSigned reads the same 32
    // bits as signed, so 0xFFFF in both halves is -1.
    const uint32_t d = static_cast<uint32_t>(w2) + 65536u * static_cast<uint32_t>(w3);
    const LONGLONG dSigned = static_cast<int32_t>(d);
    const char* name = block->GetRuntimeClass()->m_lpszClassName;

    switch (DecodeOf(block, link)) {
    case Decode::OutputOnly: break;
    case Decode::Time:
    case Decode::RandomGenerator: {
        // The base sits in the top two bits of W2: 0x8000 has bits 10 and gives base 1. When the
        // bits don't tell, serial leaves the block's base as it is, while TCP takes it from the
        // first reference block or, without one, from the block's own parameter.
        const int base = TimeBaseFromBits(w2);
        if (base >= 0)
            block->m_nPeriodBase = base;
        else if (!serial)
            block->m_nPeriodBase = block->m_pRefBlock[0] ? block->Ref1Base() : block->Par1Base();
        block->m_llRun = w3;
        if (DecodeOf(block, link) != Decode::RandomGenerator)
            break;
        // The inputs are refreshed first because the level of pin 0 picks the reference below: 1
        // takes the first, 0 the second.
        if (view)
            block->ReadInputs(view);
        int refBase = -1;
        if (block->m_nPinValue[0] == 1 && block->m_pRefBlock[0])
            refBase = block->Ref1Base();
        else if (block->m_nPinValue[0] == 0 && block->m_pRefBlock[1])
            refBase = block->Ref2Base();
        // The run value is scaled by the base of the chosen reference, by 6000 for base 0 and by
        // 100 for base 1, so a W3 of 3 becomes 18000 or 300. Without a reference the raw value
        // stands.
        if (refBase >= 0) {
            block->m_nPeriodBase = refBase;
            if (refBase == 0)
                block->m_llRun *= 6000;
            else if (refBase == 1)
                block->m_llRun *= 100;
        }
        break;
    }
    case Decode::Astro:
        // High byte times 60 plus low byte: 0x0612 gives 6 * 60 + 18 = 378.
        block->m_llRun = (w2 & 0xFF) + 60 * (w2 >> 8);
        block->m_llRun2 = (w3 & 0xFF) + 60 * (w3 >> 8);
        break;
    case Decode::Stopwatch:
        block->m_llRun = w1;
        block->m_llRun2 = serial ? static_cast<LONGLONG>(d) : dSigned;
        // W4 is filled from serial records only; on TCP it is still 0 and would wipe the lap time.
        if (serial)
            static_cast<CBlockSW*>(block)->m_dLapTime = r.w[4];
        break;
    case Decode::Counter: block->m_llRun = serial ? static_cast<LONGLONG>(d) : dSigned; break;
    case Decode::HoursCounter: static_cast<CBlockHCOUNTER*>(block)->m_nOperatingMinutes = d; break;
    case Decode::Threshold: static_cast<CBlockTHTRG*>(block)->m_nFrequency = d; break;
    case Decode::PiController:
    case Decode::Analog:
        // The output is kept as a signed int, so 0xFFFFFFFF becomes -1. W1 goes to m_nWorkA or
        // m_nAux for the kinds named here and is ignored for the others.
        if (CBlockAnalog* analog = AsAnalog(block)) {
            analog->m_nOutput = static_cast<int>(d);
            if (NameIn(name, {"CBlockAFILTER", "CBlockMAXMIN"}))
                analog->m_nWorkA = w1;
            else if (NameIn(name, {"CBlockAWDOG", "CBlockARAMP", "CBlockAVGVAL"}))
                analog->m_nAux = w1;
        }
        break;
    case Decode::Pwm:
        // For this kind the base comes from W1, not W2, and just when a reference block is set;
        // bits 00 leave it as it was.
        if (block->m_pRefBlock[0]) {
            const int base = TimeBaseFromBits(w1);
            if (base >= 0)
                block->m_nPeriodBase = base;
        }
        break;
    case Decode::MathError: {
        const int kind = block->Par1Minor();
        int code = 0;
        // The module's code counts if the block's setting covers it: 1 becomes -1 for kind 1 or 2,
        // and 2 becomes -2 for kind 0 or 2. Kind 0 with W2 = 1 therefore stores 0, which also
        // clears an earlier error.
        if (w2 == 1)
            code = kind == 1 || kind == 2 ? -1 : 0;
        else if (w2 == 2)
            code = kind == 0 || kind == 2 ? -2 : 0;
        block->MathError() = code;
        break;
    }
    case Decode::PowerMeter: static_cast<CBlockPowerMeter*>(block)->m_dEnergy = static_cast<double>(dSigned); break;
    case Decode::Boolean: block->ParWord() = w1; break;
    case Decode::DateTime: {
        auto* tdt = static_cast<CBlockTDT*>(block);
        tdt->m_wStamp[0] = static_cast<WORD>(w1);
        tdt->m_wStamp[1] = static_cast<WORD>(w2);
        tdt->m_wStamp[2] = static_cast<WORD>(w3);
        auto hi = [](int w) { return static_cast<unsigned>((w >> 8) & 0xFF); };
        auto lo = [](int w) { return static_cast<unsigned>(w & 0xFF); };
        char text[32];
        // The text runs from W3 down to W1, high byte first: 0x1805, 0x1E0D and 0x2D00 give
        // 240530134500. Even six bytes of 255 make 18 characters, which fit the buffer.
        std::snprintf(text, sizeof text, "%02u%02u%02u%02u%02u%02u", hi(w3), lo(w3), hi(w2), lo(w2), hi(w1), lo(w1));
        block->m_strValueText = CString(text);
        break;
    }
    case Decode::Word: block->m_llRun = dSigned; break;
    }
}

} // namespace

BOOL IsFunctionBlockType(int type)
{
    return InRange(type, kLogicTypeFirst, kTimeTypeLast) || InRange(type, kSpecialTypeFirst, kSpecialTypeLast);
}

BOOL IsByteBitSet(BYTE byte, int bit)
{
    // A bit number outside 0 to 7 gives false before the shift is made.
    return bit >= 0 && bit < 8 && (byte >> bit) & 1;
}

// Clears the run and analog values before anything is read, so after a failed poll the blocks not
// reached hold 0 there, not old numbers; Q is left alone. Analog flags are tracked by highest
// index, not by count, because their read starts at the first flag: 4288 and 4290 give index 2.
PollCounts PreparePollBlocks(const std::vector<CBlockObj*>& blocks)
{
    PollCounts c;
    for (CBlockObj* b : blocks) {
        b->m_llRun = b->m_llRun2 = b->m_llRun3 = 0;
        b->m_nAnalogValue = 0;
        if (CBlockAnalog* analog = AsAnalog(b))
            analog->m_nOutput = 0;
        if (IsFunctionBlockType(b->m_nType))
            ++c.functionBlocks;
        else if (b->m_nType == kRetentiveFlagType)
            ++c.retentiveFlags;
        else if (b->m_nType == kAnalogInputType || b->m_nType == kAnalogOutputType)
            ++c.analogIo;
        else if (b->m_nType == kAnalogFlagType)
            c.lastAnalogFlag = std::max(c.lastAnalogFlag, b->m_nNumber - 4288);
        else if (b->m_nType == kRetentiveAnalogFlagType)
            c.lastRetentiveAnalogFlag = std::max(c.lastRetentiveAnalogFlag, b->m_nNumber - 24000);
    }
    return c;
}

int FunctionRecordChunks(int functionBlocks, PollLink link)
{
    // The result is the chunk holding the last record: on serial 4 blocks need 32 * 3 / 128 + 1 =
    // 1 chunk and 5 need 2, on TCP the second chunk starts with block 17. The clamp caps the reads
    // at kModuleFunctionRecords.
    const int n = std::clamp(functionBlocks, 0, kModuleFunctionRecords);
    const int bytes = link == PollLink::Serial ? kRecordBytesSerial : kRecordBytesTcp;
    return bytes * (n - 1) / kChunkBytes + 1; // truncated toward zero: no block still reads one chunk
}

int AnalogFlagChunks(int lastIndex, int areaWords)
{
    // Index 63 ends at byte 127 and needs 1 chunk; index 64 needs 2. The clamp keeps a flag number
    // beyond the area from asking for more chunks.
    const int m = std::clamp(lastIndex, 0, areaWords - 1);
    return 2 * m / kChunkBytes + 1;
}

std::vector<PollRead> PollAreaReads(PollArea area, PollLink link, int chunks)
{
    std::vector<PollRead> out;
    auto serial = [&](DWORD address, int count) { out.push_back({address, count, 0, 0, 0}); };
    auto tcp = [&](BYTE function, int start, int quantity) { out.push_back({0, 0, function, start, quantity}); };
    const BOOL s = link == PollLink::Serial;
    switch (area) {
    case PollArea::DigitalImage:
        if (s) {
            serial(0x20000000, 226);
        } else {
            // RunPoll joins the replies in this order without gaps. 256 bits make 32 bytes and 120
            // make 15, so the third read starts at byte 47 and the last at 47 + 64 = 111.
            // ApplyDigitalImage uses these offsets, so a quantity changed here must be followed
            // there.
            tcp(1, 0, 256);
            tcp(1, 256, 120);
            tcp(1, 384, 256);
            tcp(1, 640, 256);
            tcp(1, 896, 64);
        }
        break;
    case PollArea::RetentiveFlags: s ? serial(0x40024800, 32) : tcp(1, 7000, 256); break;
    case PollArea::AnalogIo: s ? serial(0x20000AE8, 192) : tcp(3, 500, 96); break;
    case PollArea::AnalogFlags:
    case PollArea::RetentiveAnalogFlags:
    case PollArea::FunctionRecords: {
        const DWORD address = area == PollArea::AnalogFlags ? 0x20000BA8 : area == PollArea::RetentiveAnalogFlags
                                                                               ? 0x40024880
                                                                               : 0x20001000;
        const int reg = area == PollArea::AnalogFlags ? 596 : area == PollArea::RetentiveAnalogFlags ? 7000 : 2000;
        // The step is the same on both links: 128 bytes on serial are 64 two-byte registers on
        // TCP.
        for (int k = 0; k < chunks; ++k)
            s ? serial(address + kChunkBytes * k, kChunkBytes) : tcp(3, reg + 64 * k, 64);
        break;
    }
    }
    return out;
}

// Function blocks are passed over, as their Q comes from the records. For the rest, the number
// minus the first of its type is the bit index, so output 609 is bit 9 and lies in byte 33. A
// block whose bit is outside the data keeps its Q.
void ApplyDigitalImage(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link,
                       IPollBars* bars)
{
    const BOOL serial = link == PollLink::Serial;
    for (CBlockObj* b : blocks) {
        if (IsFunctionBlockType(b->m_nType))
            continue;
        int bit = -1;
        switch (b->m_nType) {
        case kInputType: bit = BitOf(data, 0, b->m_nNumber - 100); break;
        case kOutputType: bit = BitOf(data, 32, b->m_nNumber - 600); break;
        case kFlagType: bit = BitOf(data, serial ? 48 : 47, b->m_nNumber - 1316); break;
        case kShiftBitType: bit = BitOf(data, serial ? 112 : 111, b->m_nNumber - 1000); break;
        // The TCP reads do not cover this type, so there the bit stays -1 and Q is unchanged.
        case kFunctionKeyType: bit = serial ? BitOf(data, 224, b->m_nNumber - 1300) : -1; break;
        case kStatusLowType: bit = 0; break;
        case kStatusHighType: bit = 1; break;
        default: break;
        }
        if (bit < 0)
            continue;
        b->Q() = bit;
        if (b->m_nType == kOutputType && b->m_nNumber <= kBarOutputLast && bars)
            bars->RefreshOutput(b);
        // The Inputs bar's lamps follow the module's inputs and keys too.
        else if ((b->m_nType == kInputType || b->m_nType == kFunctionKeyType) && bars)
            bars->RefreshInput(b);
    }
}

void ApplyRetentiveFlags(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data)
{
    for (CBlockObj* b : blocks) {
        if (b->m_nType != kRetentiveFlagType)
            continue;
        // Number 23000 is bit 0, so 23010 is bit 2 of byte 1.
        const int bit = BitOf(data, 0, b->m_nNumber - 23000);
        if (bit >= 0)
            b->Q() = bit;
    }
}

void ApplyAnalogIo(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link,
                   IPollBars* bars)
{
    for (CBlockObj* b : blocks) {
        if (b->m_nType == kAnalogInputType) {
            const int index = b->m_nNumber - 4000;
            const int w = WordOf(data, index, link);
            if (w < 0)
                continue;
            // Inputs stay unsigned, 0 to 65535, unlike the outputs below.
            b->m_nAnalogValue = w;
            if (index < 8 && bars)
                bars->RefreshInput(b);
        } else if (b->m_nType == kAnalogOutputType) {
            const int index = b->m_nNumber - 4230;
            // Without this test a number below 4230 would land in the input words: 4229 would read
            // word 63.
            if (index < 0)
                continue;
            const int w = WordOf(data, 64 + index, link);
            if (w < 0)
                continue;
            // The sign is applied after the test for -1, since 0xFFFF is a valid word and becomes
            // -1 here.
            b->m_nAnalogValue = static_cast<int16_t>(w);
            if (index < 4 && bars)
                bars->RefreshOutput(b);
        }
    }
}

void ApplyAnalogFlags(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link, int type)
{
    // The type picks both the blocks and the number of the first flag, so the data must come from
    // the matching area.
    const int first = type == kAnalogFlagType ? 4288 : 24000;
    for (CBlockObj* b : blocks) {
        if (b->m_nType != type)
            continue;
        const int w = WordOf(data, b->m_nNumber - first, link);
        if (w >= 0)
            b->m_nAnalogValue = static_cast<int16_t>(w);
    }
}

void ApplyFunctionRecords(const std::vector<CBlockObj*>& blocks, const std::vector<BYTE>& data, PollLink link,
                          IBlockView* view)
{
    const BOOL serial = link == PollLink::Serial;
    const size_t size = serial ? kRecordBytesSerial : kRecordBytesTcp;
    // The position moves on for function blocks alone, so the third of them reads the third
    // record, on serial at byte 64, whatever else is in the list. If the data end early, the
    // remaining blocks keep what they had.
    size_t at = 0;
    for (CBlockObj* b : blocks) {
        if (!IsFunctionBlockType(b->m_nType))
            continue;
        if (at + size > data.size())
            break;
        Record r;
        if (serial) {
            // The first 6 bytes of a serial record are skipped: Q is at bytes 6 and 7, W4 at 14
            // and 15.
            for (int i = 0; i < 5; ++i)
                r.w[i] = WordAt(data, at + 6 + 2 * i, link);
        } else {
            for (int i = 0; i < 4; ++i)
                r.w[i] = WordAt(data, at + 2 * i, link);
        }
        DecodeRecord(b, r, link, view);
        at += size;
    }
}

// Returns 0 or the first non-zero code from the reader. A failure ends the poll at once, while
// areas applied before it stay in the blocks. The digital image and the function records are read
// whatever the counts say, the other areas just when a block needs them.
int RunPoll(const std::vector<CBlockObj*>& blocks, PollLink link, const PollReader& reader, IPollBars* bars,
            IBlockView* view)
{
    const PollCounts counts = PreparePollBlocks(blocks);
    auto readArea = [&](PollArea area, int chunks, std::vector<BYTE>* joined) {
        joined->clear();
        std::vector<BYTE> part;
        for (const PollRead& r : PollAreaReads(area, link, chunks)) {
            part.clear();
            const int rc = reader(r, &part);
            if (rc != 0)
                return rc;
            // Forces the part to its nominal length, filling with zeros or cutting, so that the
            // parts after it keep their offsets in the joined data.
            part.resize(static_cast<size_t>(r.DataBytes(link)));
            joined->insert(joined->end(), part.begin(), part.end());
        }
        return 0;
    };
    std::vector<BYTE> data;
    int rc = readArea(PollArea::DigitalImage, 1, &data);
    if (rc != 0)
        return rc;
    ApplyDigitalImage(blocks, data, link, bars);
    if (counts.retentiveFlags > 0) {
        if ((rc = readArea(PollArea::RetentiveFlags, 1, &data)) != 0)
            return rc;
        ApplyRetentiveFlags(blocks, data);
    }
    if (counts.analogIo > 0) {
        if ((rc = readArea(PollArea::AnalogIo, 1, &data)) != 0)
            return rc;
        ApplyAnalogIo(blocks, data, link, bars);
    }
    if (counts.lastAnalogFlag >= 0) {
        if ((rc = readArea(PollArea::AnalogFlags, AnalogFlagChunks(counts.lastAnalogFlag, kModuleAnalogFlagWords),
                           &data)) != 0)
            return rc;
        // The number has to equal kAnalogFlagType, because ApplyAnalogFlags compares it with the
        // block types and chooses the first flag number by it.
        ApplyAnalogFlags(blocks, data, link, 610);
    }
    if (counts.lastRetentiveAnalogFlag >= 0) {
        if ((rc = readArea(PollArea::RetentiveAnalogFlags,
                           AnalogFlagChunks(counts.lastRetentiveAnalogFlag, kModuleRetentiveAnalogFlagWords),
                           &data)) != 0)
            return rc;
        ApplyAnalogFlags(blocks, data, link, 613);
    }
    if ((rc = readArea(PollArea::FunctionRecords, FunctionRecordChunks(counts.functionBlocks, link), &data)) != 0)
        return rc;
    ApplyFunctionRecords(blocks, data, link, view);
    // The inputs are read last, when the outputs from this poll are in place, so the result does
    // not depend on the order of the blocks.
    if (view)
        for (CBlockObj* b : blocks)
            b->ReadInputs(view);
    return 0;
}

// The reader holds references to link and log, so both must outlive it.
PollReader SerialPollReader(CModuleLink& link, IModuleLinkSink& log)
{
    return [&link, &log](const PollRead& r, std::vector<BYTE>* out) {
        BYTE frame[16];
        // The count goes out as one byte, which limits a read to 255 bytes; the largest in
        // PollAreaReads is 226.
        const int length = CModBus::BuildMemoryReadRequest(r.address, static_cast<BYTE>(r.count), frame, 0);
        int error = 0;
        if (!link.SerialWrite(frame, length, &error)) {
            log.Log(u"PC sends to Controller Fail!\n");
            return kPollSendFailed;
        }
        std::vector<BYTE> reply(static_cast<size_t>(r.count) + 9);
        // The reply has 7 bytes before the data and 2 after, so a read of 226 bytes expects 235.
        int expected = r.count + 9;
        if (!link.SerialReadReply(reply.data(), &expected, &error, 3000)) {
            log.Log(u"PC receives from Controller Fail!\n");
            return kPollReceiveFailed;
        }
        const int code = CModBus::CheckMemoryReadReply(reply.data(), expected, FALSE, 0);
        if (code != 0) {
            log.Log(CModBus::GetResultText(code) + u"\n");
            return code;
        }
        out->assign(reply.begin() + 7, reply.begin() + 7 + r.count);
        return 0;
    };
}

PollReader TcpPollReader(CModuleLink& link, CTcpClientSocket& socket, IModuleLinkSink& log, WORD* transaction)
{
    return [&link, &socket, &log, transaction](const PollRead& r, std::vector<BYTE>* out) {
        // The counter belongs to the caller and runs on between requests. After 65535 it wraps to
        // 0, which is skipped, so the next number is 1.
        if (++*transaction == 0)
            *transaction = 1;
        BYTE frame[CModBus::kTcpFrameMax];
        const int length = CModBus::BuildTcpReadRequest(static_cast<WORD>(r.start), static_cast<WORD>(r.quantity),
                                                        frame, *transaction, r.function, 0);
        BYTE reply[CModBus::kTcpFrameMax];
        int received = 0, error = 0;
        if (!link.TcpTransact(socket, u"OnlineTest", frame, length, reply, CModBus::kTcpFrameMax, &received, &error))
            return error;
        const int bytes = r.DataBytes(PollLink::Tcp);
        const int code = CModBus::CheckTcpReadReply(reply, received, r.function, bytes);
        if (code != 0) {
            log.Log(CModBus::GetResultText(code) + u"\n");
            return code;
        }
        // In Modbus TCP the data follow a 7-byte header, the function code and the byte count. The
        // reply is checked against the expected byte count before this copy.
        out->assign(reply + 9, reply + 9 + bytes);
        return 0;
    };
}
