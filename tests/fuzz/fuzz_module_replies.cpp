// Feeds arbitrary bytes as the reply to every check of the module's own
// codes, on both links. Whatever the bytes, no check reads beyond the reply
// and each answers with a result it can give.
//
// fuzz-link: qf_comm

#include "comm/modbus.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 300)
        return 0;
    // The first byte picks the expectations; the rest is the reply, in a
    // buffer of exactly its size.
    const BYTE pick = data[0];
    std::vector<BYTE> reply(data + 1, data + size);
    const BYTE* r = reply.data();
    const int n = int(reply.size());
    CModBus mb;
    mb.m_nStation = pick & 1;
    const CModBus::ModuleIdentity id{WORD(pick << 8 | 0x88), WORD(pick & 2 ? 0xC100 : 0xB000),
                                     pick & 4 ? CModBus::kClearMode : 0};
    BOOL password = FALSE;
    const int results[] = {
        mb.CheckStartDownloadReply(r, n, id),       mb.CheckTcpStartDownloadReply(r, n, id),
        mb.CheckStartUploadReply(r, n, &password),  mb.CheckTcpStartUploadReply(r, n, &password),
        mb.CheckWriteMultipleReply(r, n, 0, 16, 64), mb.CheckTcpWriteMultipleReply(r, n, 0, 120, 64),
        CModBus::CheckMemoryReadReply(r, n, pick & 8, 0), CModBus::CheckTcpMemoryReadReply(r, n, pick & 8, 0),
    };
    for (int result : results)
        if (result < 0 || result > 12)
            std::abort();
    static const BYTE kCodes[] = {220, 233, 234, 6};
    for (BYTE code : kCodes) {
        CModBus::CheckSettingsReply(r, n, code, 0);
        CModBus::CheckTcpSettingsReply(r, n, code, 0);
    }
    mb.CheckEndDownloadReply(r, n, 1);
    mb.CheckEndUploadReply(r, n, 0);
    mb.CheckTcpEndTransferReply(r, n, 101, 1);
    mb.CheckPasswordReply(r, n);
    mb.CheckTcpPasswordReply(r, n);
    return 0;
}
