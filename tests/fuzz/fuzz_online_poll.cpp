// Feeds arbitrary module memory to the online test's poll on both links:
// areas of any length, operands with any numbers and every decoded kind;
// and the same replies to the I/O Status Overview's three views and their
// grid cells. Whatever the bytes, nothing is read outside what was given.
//
// fuzz-link: qf_simcore qf_kinds qf_blocks qf_comm

#include "blocks/blockfactory.h"
#include "simulation/iostatus.h"
#include "simulation/onlinepoll.h"

#include <algorithm>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 8192)
        return 0;
    const PollLink link = data[0] & 1 ? PollLink::Tcp : PollLink::Serial;
    // Bytes 1 and 2 move every operand's number; the rest is the memory,
    // handed out to the reads in turn, each as long as the next byte says.
    const int shift = (data[1] << 8 | data[2]) - 32768;
    size_t at = 3;
    struct Kind {
        const char* cls;
        int type, number;
    } static const kKinds[] = {
        {"CBlockIn", 600, 100},        {"CBlockOut", 605, 600},        {"CBlockFlag", 607, 1316},
        {"CBlockShift", 602, 1000},    {"CBlockFKey", 611, 1300},      {"CBlockRM", 612, 23000},
        {"CBlockAnalogIn", 608, 4000}, {"CBlockAnalogOut", 609, 4230}, {"CBlockAnalogFlag", 610, 4288},
        {"CBlockRAM", 613, 24000},     {"CBlockDPR", 400, 0},          {"CBlockRG", 407, 0},
        {"CBlockAC", 412, 0},          {"CBlockSW", 413, 0},           {"CBlockCOUNTER", 800, 0},
        {"CBlockHCOUNTER", 801, 0},    {"CBlockTHTRG", 802, 0},        {"CBlockAMATH", 815, 0},
        {"CBlockPI", 818, 0},          {"CBlockPWM", 819, 0},          {"CBlockAFILTER", 820, 0},
        {"CBlockMATHERR", 823, 0},     {"CBlockBoolean", 830, 0},      {"CBlockTDT", 831, 0},
        {"CBlockBCD", 832, 0},         {"CBlockENCODER", 848, 0},      {"CBlockPowerMeter", 889, 0},
    };
    std::vector<std::unique_ptr<CBlockObj>> owned;
    std::vector<CBlockObj*> blocks;
    for (const Kind& k : kKinds) {
        CBlockObj* b = CreateBlockOfClass(k.cls, k.type);
        if (!b)
            b = new CBlockObj(k.type, 1);
        b->m_nNumber = k.number + (k.number ? shift : 0);
        owned.emplace_back(b);
        blocks.push_back(b);
    }
    const PollReader reader = [&](const PollRead&, std::vector<BYTE>* out) {
        if (at >= size)
            return 1;
        const size_t asked = data[at++];
        const size_t n = std::min(asked, size - at);
        out->assign(data + at, data + at + n);
        at += n;
        return 0;
    };
    RunPoll(blocks, link, reader, nullptr, nullptr);

    struct Quiet : IModuleLinkSink {
        void Log(const CString&) override {}
    } quiet;
    for (int view = kIoViewIq; view <= kIoViewAnalogFlags; ++view) {
        at = 3;
        const IoReader ioReader = [&](const IoRequest&, std::vector<BYTE>* out) {
            PollRead ignored;
            std::vector<BYTE> chunk;
            const int rc = reader(ignored, &chunk);
            *out = std::move(chunk);
            return rc;
        };
        IoStatusData io;
        ReadIoStatus(view, link == PollLink::Tcp, ioReader, nullptr, quiet, &io);
        IoStatusCells(view, io);
    }
    return 0;
}
