// The module's own frames byte by byte, their reply checks case by case, and
// the replies the module link awaits.
#include "comm/modbus.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes Frame(const BYTE* p, int n) { return Bytes(p, p + (n > 0 ? n : 0)); }

Bytes WithCrc(Bytes f)
{
    f.resize(f.size() + 2);
    CModBus::AppendCrc16(f.data(), int(f.size()) - 2);
    return f;
}

Bytes Mbap(WORD tid, Bytes unitAndPdu)
{
    unitAndPdu.insert(unitAndPdu.begin(), {BYTE(tid >> 8), BYTE(tid), 0, 0, 0, BYTE(unitAndPdu.size())});
    return unitAndPdu;
}

// A start reply's fields from the station on, without CRC: 12 or 14 data bytes.
Bytes StartFields(BYTE function, BYTE series, WORD version, WORD password, WORD program, int count = 14,
                  BYTE typeLow = 0x88, BYTE station = 0)
{
    Bytes f{station, function, BYTE(count), series, typeLow, 0, 0, BYTE(version >> 8), BYTE(version), 0, 0,
            BYTE(password >> 8), BYTE(password), BYTE(program >> 8), BYTE(program), 0, 0x40};
    f.resize(size_t(3 + count), 0);
    return f;
}

TEST(ModuleCodesTest, RtuAndTcpBuilders)
{
    CModBus mb;
    BYTE f[CModBus::kTcpFrameMax];
    EXPECT_EQ(Frame(f, mb.BuildStartDownload(f)), WithCrc({0, 100, 0, 0, 0, 1}));
    EXPECT_EQ(Frame(f, mb.BuildEndDownload(1, f)), WithCrc({0, 101, 0, 0, 0, 1}));
    EXPECT_EQ(Frame(f, mb.BuildStartUpload(f)), WithCrc({0, 102, 0, 0, 0, 1}));
    EXPECT_EQ(Frame(f, mb.BuildEndUpload(0, f)), WithCrc({0, 103, 0, 0, 0, 0}));
    const BYTE pw[8] = {'1', '2', '3', '4', 0, 0, 0xFF, 9};
    EXPECT_EQ(Frame(f, mb.BuildPasswordFrame(pw, f)),
              WithCrc({0, 110, 0, 0, 0, 4, 8, '1', '2', '3', '4', 0, 0, 0xFF, 9}));
    EXPECT_EQ(mb.BuildPasswordFrame(pw, f), 17);

    const BYTE clock[14] = {0, 3, 0x07, 0xEA, 0, 12, 0, 15, 0, 1, 0, 55, 0, 9};
    EXPECT_EQ(Frame(f, CModBus::BuildSettingsFrame(clock, 14, f, 220, 0x5288, 1)),
              WithCrc({1, 220, 0x52, 0x88, 0, 7, 14, 0, 3, 0x07, 0xEA, 0, 12, 0, 15, 0, 1, 0, 55, 0, 9}));
    const BYTE cal[4] = {0, 1, 0, 30};
    EXPECT_EQ(Frame(f, CModBus::BuildSettingsFrame(cal, 4, f, 234, 0, 2)), WithCrc({2, 234, 0, 1, 0, 30}));
    const BYTE dst[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(CModBus::BuildSettingsFrame(dst, 12, f, 233, 0, 0), 16);
    EXPECT_EQ(CModBus::BuildSettingsFrame(dst, 12, f, 6, 0, 0), -1);
    EXPECT_EQ(Frame(f, CModBus::BuildMemoryReadRequest(0x200004B8, 12, f, 3)),
              WithCrc({3, 249, 0x20, 0x00, 0x04, 0xB8, 12}));
    // The message-text area rides on the standard builders; the module's
    // frame limit holds for its own frames.
    Bytes regs(128, 0x41);
    EXPECT_EQ(CModBus::BuildWriteMultiple(64, 64, regs.data(), f, 120, 0), 137);
    EXPECT_EQ(f[1], 120);
    EXPECT_EQ(f[6], 128);
    Bytes big(160, 0);
    EXPECT_EQ(CModBus::BuildSettingsFrame(big.data(), 157, f, 234, 0, 0), 161);
    EXPECT_EQ(CModBus::BuildSettingsFrame(big.data(), 158, f, 234, 0, 0), -1);

    mb.m_nStation = 5;
    EXPECT_EQ(Frame(f, mb.BuildTcpStartTransfer(102, f, 0x0102)), Mbap(0x0102, {5, 102, 0, 0, 0, 1}));
    EXPECT_EQ(Frame(f, mb.BuildTcpEndTransfer(101, 1, f, 7)), Mbap(7, {5, 101, 0, 0, 0, 1}));
    EXPECT_EQ(mb.BuildTcpStartTransfer(101, f, 1), -1);
    EXPECT_EQ(mb.BuildTcpEndTransfer(100, 1, f, 1), -1);
    EXPECT_EQ(Frame(f, CModBus::BuildTcpSettingsFrame(clock, 14, f, 1, 220, 0x2188, 0)),
              Mbap(1, {0, 220, 0x21, 0x88, 0, 7, 14, 0, 3, 0x07, 0xEA, 0, 12, 0, 15, 0, 1, 0, 55, 0, 9}));
    EXPECT_EQ(Frame(f, CModBus::BuildTcpSettingsFrame(cal, 4, f, 1, 234, 0, 0)), Mbap(1, {0, 234, 0, 1, 0, 30}));
    EXPECT_EQ(Frame(f, CModBus::BuildTcpMemoryReadRequest(0x100013E0, 8, f, 9, 0)),
              Mbap(9, {0, 249, 0x10, 0x00, 0x13, 0xE0, 8}));
    EXPECT_EQ(Frame(f, CModBus::BuildTcpWriteMultiple(0, 4, pw, f, 1, 110, 0)),
              Mbap(1, {0, 110, 0, 0, 0, 4, 8, '1', '2', '3', '4', 0, 0, 0xFF, 9}));
}

TEST(ModuleCodesTest, StartReplies)
{
    const CModBus mb;
    const CModBus::ModuleIdentity program{0x5288, 0xC200, 0};
    const CModBus::ModuleIdentity clear{0x5288, 0xC200, CModBus::kClearMode};
    const CModBus::ModuleIdentity oldProgram{0x5288, 0xB000, 0};
    struct Case {
        const char* name;
        Bytes fields;
        CModBus::ModuleIdentity expected;
        bool breakCrc;
        int result;
    };
    const Case downloads[] = {
        {"module 19 bytes", StartFields(100, 0x52, 0xC200, 0, 0), program, false, 0},
        {"module 17 bytes", StartFields(100, 0x52, 0xC300, 0, 0, 12), program, false, 0},
        {"other station", StartFields(100, 0x52, 0xC200, 0, 0, 14, 0x88, 1), program, false, 2},
        {"other code", StartFields(102, 0x52, 0xC200, 0, 0), program, false, 3},
        {"other series", StartFields(100, 0x53, 0xC200, 0, 0), program, false, 7},
        {"older version", StartFields(100, 0x52, 0xC1FF, 0, 0), program, false, 8},
        {"bad CRC", StartFields(100, 0x52, 0xC200, 0, 0), program, true, 6},
        {"card, clear, bad CRC", StartFields(100, 0x88, 0, 0, 0, 12, 0x99), clear, true, 0},
        {"old card, new program", StartFields(100, 0x88, 0, 0, 0, 12, 0x99), program, false, 12},
        {"old card, old program", StartFields(100, 0x88, 0, 0, 0, 12, 0x99), oldProgram, false, 0},
        {"card, bad CRC", StartFields(100, 0x88, 0, 0, 0, 14, 0x99), program, true, 6},
    };
    for (const Case& c : downloads) {
        Bytes rtu = WithCrc(c.fields);
        if (c.breakCrc)
            rtu.back() ^= 1;
        EXPECT_EQ(mb.CheckStartDownloadReply(rtu.data(), int(rtu.size()), c.expected), c.result) << c.name;
        if (c.breakCrc)
            continue;
        const Bytes tcp = Mbap(1, c.fields);
        EXPECT_EQ(mb.CheckTcpStartDownloadReply(tcp.data(), int(tcp.size()), c.expected), c.result) << c.name;
    }

    const Case uploads[] = {
        {"no password", StartFields(102, 0x52, 0xC100, 0xFFFF, 128), {}, false, 0},
        {"password set", StartFields(102, 0x21, 0xB100, 0x1234, 64, 12), {}, false, 0},
        {"bad CRC", StartFields(102, 0x52, 0xC100, 0, 128), {}, true, 6},
        {"other station", StartFields(102, 0x52, 0xC100, 0x1234, 128, 14, 0x88, 3), {}, false, 2},
        {"other code", StartFields(100, 0x52, 0xC100, 0, 128), {}, false, 3},
        {"new series, old version", StartFields(102, 0x51, 0xC0FF, 0, 128), {}, false, 8},
        {"mid series, old version", StartFields(102, 0x11, 0xB0FF, 0, 128), {}, false, 8},
        {"series below 0x11", StartFields(102, 0x10, 0xFFFF, 0, 128), {}, false, 7},
        {"no program", StartFields(102, 0x52, 0xC100, 0, 0), {}, false, 9},
        {"program 0xFFFF", StartFields(102, 0x52, 0xC100, 0, 0xFFFF), {}, false, 9},
        {"100 registers", StartFields(102, 0x52, 0xC100, 0, 100), {}, false, 10},
        {"card, any version", StartFields(102, 0x88, 0, 0x0101, 192, 12, 0x99), {}, false, 0},
    };
    for (const Case& c : uploads) {
        Bytes rtu = WithCrc(c.fields);
        if (c.breakCrc)
            rtu.back() ^= 1;
        const bool passwordExpected = c.result == 0 && c.fields[11] * 256 + c.fields[12] != 0 &&
                                      c.fields[11] * 256 + c.fields[12] != 0xFFFF;
        BOOL passwordSet = TRUE;
        EXPECT_EQ(mb.CheckStartUploadReply(rtu.data(), int(rtu.size()), &passwordSet), c.result) << c.name;
        EXPECT_EQ(bool(passwordSet), passwordExpected) << c.name;
        if (c.breakCrc)
            continue;
        const Bytes tcp = Mbap(1, c.fields);
        passwordSet = TRUE;
        EXPECT_EQ(mb.CheckTcpStartUploadReply(tcp.data(), int(tcp.size()), &passwordSet), c.result) << c.name;
        EXPECT_EQ(bool(passwordSet), passwordExpected) << c.name;
    }

    // Lengths that do not fit the byte count are refused before any field is read.
    Bytes shortReply = WithCrc(StartFields(100, 0x52, 0xC200, 0, 0));
    shortReply.pop_back();
    EXPECT_EQ(mb.CheckStartDownloadReply(shortReply.data(), int(shortReply.size()), program), 1);
    Bytes tcp = Mbap(1, StartFields(102, 0x52, 0xC100, 0, 128));
    tcp[5] += 1;
    EXPECT_EQ(mb.CheckTcpStartUploadReply(tcp.data(), int(tcp.size()), nullptr), 1);
    const BYTE tiny[3] = {0, 100, 14};
    EXPECT_EQ(mb.CheckStartDownloadReply(tiny, 3, program), 1);
    EXPECT_EQ(mb.CheckStartUploadReply(tiny, 3, nullptr), 1);
}

TEST(ModuleCodesTest, WriteEndPasswordSettingsAndMemoryReplies)
{
    CModBus mb;
    const Bytes write16 = WithCrc({0, 16, 0x10, 0x00, 0x00, 0x40});
    EXPECT_EQ(mb.CheckWriteMultipleReply(write16.data(), 8, 0x1000, 16, 0x40), 0);
    const Bytes echo140 = WithCrc({0, 16, 0x10, 0x00, 0x01, 0x40});
    EXPECT_EQ(mb.CheckWriteMultipleReply(echo140.data(), 8, 0x1000, 16, 0x40), 5);
    const Bytes write120 = WithCrc({0, 120, 0, 64, 0, 64});
    EXPECT_EQ(mb.CheckWriteMultipleReply(write120.data(), 8, 64, 120, 64), 0);
    EXPECT_EQ(mb.CheckWriteMultipleReply(write120.data(), 8, 64, 120, 63), 5);
    const Bytes write15 = WithCrc({0, 15, 0, 0, 0, 99});
    EXPECT_EQ(mb.CheckWriteMultipleReply(write15.data(), 8, 0, 15, 8), 0); // count not compared for 15
    EXPECT_EQ(mb.CheckWriteMultipleReply(write16.data(), 7, 0x1000, 16, 0x40), 1);
    EXPECT_EQ(mb.CheckWriteMultipleReply(write16.data(), 8, 0x1000, 120, 0x40), 3);
    EXPECT_EQ(mb.CheckWriteMultipleReply(write16.data(), 8, 0x1040, 16, 0x40), 4);
    Bytes badCrc = write16;
    badCrc[7] ^= 0x10;
    EXPECT_EQ(mb.CheckWriteMultipleReply(badCrc.data(), 8, 0x1000, 16, 0x40), 6);
    const Bytes tcpWrite = Mbap(4, {0, 16, 0, 0, 0, 74});
    EXPECT_EQ(mb.CheckTcpWriteMultipleReply(tcpWrite.data(), 12, 0, 16, 74), 0);
    EXPECT_EQ(mb.CheckTcpWriteMultipleReply(tcpWrite.data(), 12, 0, 16, 64), 5);
    mb.m_nStation = 1;
    EXPECT_EQ(mb.CheckWriteMultipleReply(write16.data(), 8, 0x1000, 16, 0x40), 2);
    EXPECT_EQ(mb.CheckTcpWriteMultipleReply(tcpWrite.data(), 12, 0, 16, 74), 2);
    mb.m_nStation = 0;

    const Bytes end101 = WithCrc({0, 101, 0, 0, 0, 1});
    EXPECT_TRUE(mb.CheckEndDownloadReply(end101.data(), 8, 1));
    EXPECT_FALSE(mb.CheckEndDownloadReply(end101.data(), 8, 0));
    EXPECT_FALSE(mb.CheckEndUploadReply(end101.data(), 8, 1));
    const Bytes end103 = WithCrc({0, 103, 0, 1, 0, 1});
    EXPECT_FALSE(mb.CheckEndUploadReply(end103.data(), 8, 1));
    Bytes end103Bad = WithCrc({0, 103, 0, 0, 0, 0});
    EXPECT_TRUE(mb.CheckEndUploadReply(end103Bad.data(), 8, 0));
    end103Bad[6] ^= 1;
    EXPECT_FALSE(mb.CheckEndUploadReply(end103Bad.data(), 8, 0));
    const Bytes tcpEnd = Mbap(1, {0, 103, 0, 0, 0, 1});
    EXPECT_TRUE(mb.CheckTcpEndTransferReply(tcpEnd.data(), 12, 103, 1));
    EXPECT_FALSE(mb.CheckTcpEndTransferReply(tcpEnd.data(), 12, 101, 1));

    // The password reply's CRC is not tested.
    const BYTE password[7] = {0, 110, 2, 0, 0, 0x12, 0x34};
    EXPECT_TRUE(mb.CheckPasswordReply(password, 7));
    const BYTE refused[7] = {0, 110, 3, 0, 0, 0, 0};
    EXPECT_FALSE(mb.CheckPasswordReply(refused, 7));
    EXPECT_FALSE(mb.CheckPasswordReply(password, 6));
    const Bytes tcpPassword = Mbap(1, {0, 110, 2, 0, 0});
    EXPECT_TRUE(mb.CheckTcpPasswordReply(tcpPassword.data(), 11));

    struct SettingsCase {
        const char* name;
        BYTE function;
        Bytes fields;
        bool accepted;
    };
    const SettingsCase settings[] = {
        {"clock, new series", 220, {0, 220, 0x52, 0x88, 0, 7}, true},
        {"clock, new series, 6", 220, {0, 220, 0x52, 0x88, 0, 6}, false},
        {"clock, mid series", 220, {0, 220, 0x21, 0x88, 0, 6}, true},
        {"clock, mid series, 7", 220, {0, 220, 0x50, 0x88, 0, 7}, false},
        {"clock, old series, any count", 220, {0, 220, 0x0F, 0x88, 0, 99}, true},
        {"clock, byte 4", 220, {0, 220, 0x52, 0x88, 1, 7}, false},
        {"clock, other station", 220, {1, 220, 0x52, 0x88, 0, 7}, false},
        {"calibration", 234, {0, 234, 0, 0, 0, 0}, true},
        {"calibration, other code", 234, {0, 233, 0, 0, 0, 0}, false},
        {"summer time", 233, {0, 233, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
        {"summer time, short", 233, {0, 233, 1, 2, 3, 4}, false},
    };
    for (const SettingsCase& c : settings) {
        Bytes rtu = WithCrc(c.fields);
        EXPECT_EQ(bool(CModBus::CheckSettingsReply(rtu.data(), int(rtu.size()), c.function, 0)), c.accepted)
            << c.name;
        const Bytes tcp = Mbap(1, c.fields);
        EXPECT_EQ(bool(CModBus::CheckTcpSettingsReply(tcp.data(), int(tcp.size()), c.function, 0)), c.accepted)
            << c.name;
        if (c.accepted) {
            rtu[rtu.size() - 2] ^= 0x80;
            EXPECT_FALSE(CModBus::CheckSettingsReply(rtu.data(), int(rtu.size()), c.function, 0)) << c.name;
        }
    }

    Bytes memory{0, 249, 0x20, 0x00, 0x04, 0xB8, 4, 1, 2, 3, 4};
    Bytes rtu = WithCrc(memory);
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 13, TRUE, 0), 0);
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 13, TRUE, 2), 2);
    memory[5] = 0xB9;
    rtu = WithCrc(memory);
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 13, TRUE, 0), 4);
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 13, FALSE, 0), 0);
    rtu[12] ^= 1;
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 13, FALSE, 0), 6);
    rtu[1] = 3;
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 13, FALSE, 0), 3);
    EXPECT_EQ(CModBus::CheckMemoryReadReply(rtu.data(), 4, FALSE, 0), 1);
    const Bytes tcpMemory = Mbap(1, {0, 249, 0x10, 0x00, 0x13, 0xE0, 2, 7, 7});
    EXPECT_EQ(CModBus::CheckTcpMemoryReadReply(tcpMemory.data(), int(tcpMemory.size()), TRUE, 0), 0);
    EXPECT_EQ(CModBus::CheckTcpMemoryReadReply(tcpMemory.data(), int(tcpMemory.size()) - 1, TRUE, 0), 1);
}

TEST(ModuleCodesTest, RepliesAwaited)
{
    struct Case {
        BYTE function;
        WORD address;
        UINT count;
        BOOL newer, first;
        int rtu, timeout;
    } cases[] = {
        {3, 210, 3, TRUE, FALSE, 11, 3000},   {3, 223, 1, TRUE, FALSE, 7, 3000},
        {3, 7256, 11, TRUE, FALSE, 27, 3000}, {3, 300, 7, TRUE, FALSE, 19, 1000},
        {3, 262, 2, TRUE, FALSE, 9, 1000},    {3, 9160, 119, TRUE, FALSE, 243, 1000},
        {3, 0, 74, TRUE, FALSE, 153, 3000},   {3, 666, 1, TRUE, FALSE, 7, 30000},
        {121, 0, 64, TRUE, FALSE, 133, 3000}, {6, 9160, 1, TRUE, FALSE, 8, 3000},
        {16, 0x1000, 64, TRUE, TRUE, 8, 6000}, {16, 0x1040, 64, TRUE, FALSE, 8, 3000},
        {16, 0, 74, TRUE, FALSE, 8, 30000},   {120, 0, 64, TRUE, TRUE, 8, 3000},
        {100, 0, 0, TRUE, FALSE, 19, 3000},   {102, 0, 0, FALSE, FALSE, 17, 3000},
        {101, 0, 0, TRUE, FALSE, 8, 3000},    {103, 0, 0, TRUE, FALSE, 8, 3000},
        {110, 0, 0, TRUE, FALSE, 7, 3000},    {220, 0x5288, 7, TRUE, FALSE, 8, 3000},
        {233, 0, 12, TRUE, FALSE, 16, 3000},  {234, 0, 4, TRUE, FALSE, 8, 3000},
        {249, 0, 12, TRUE, FALSE, 21, 1000},  {7, 0, 0, TRUE, FALSE, -1, 0},
    };
    for (const Case& c : cases) {
        const CModBus::ModuleReply r =
            CModBus::ExpectedModuleReply(c.function, c.address, c.count, c.newer, c.first);
        EXPECT_EQ(r.rtuLength, c.rtu) << int(c.function) << " @" << c.address;
        EXPECT_EQ(r.tcpLength, c.rtu < 0 ? -1 : c.rtu + 4) << int(c.function);
        EXPECT_EQ(r.timeoutMs, c.timeout) << int(c.function) << " @" << c.address;
    }
    // The TCP start reply of the newer series is 23 bytes.
    EXPECT_EQ(CModBus::ExpectedModuleReply(100, 0, 0).tcpLength, 23);
}

} // namespace
