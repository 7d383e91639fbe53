// The Modbus frames byte by byte: requests, reply checks, exception texts and
// the RTU slave's judgement of what it received.
#include "comm/modbus.h"
#include "comm/modbusslave.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Frames are built and judged purely in memory, by calling CModBus on byte buffers and comparing
// whole frames, with no port or socket involved. The tests go from requests through reply checks
// and exception texts to the slave side. There ValidateSlaveRequest has to come first: on 0
// BuildSlaveResponse turns the request into its reply in the same buffer, otherwise the slave
// stays silent or the buffer already holds the exception reply. Memory supplies register values
// that reveal which number was asked for, and records what was written.
std::vector<BYTE> Frame(const BYTE* p, int n) { return std::vector<BYTE>(p, p + (n > 0 ? n : 0)); }

std::vector<BYTE> WithCrc(std::vector<BYTE> f)
{
    // Room for the two CRC bytes must exist before the call, since AppendCrc16 writes them behind
    // the length it is given.
    f.resize(f.size() + 2);
    CModBus::AppendCrc16(f.data(), int(f.size()) - 2);
    return f;
}

TEST(ModbusFramesTest, RtuAndTcpRequests)
{
    BYTE f[CModBus::kTcpFrameMax];
    ASSERT_EQ(CModBus::BuildRequest(0, 1, f, 3, 1), 8);
    // The CRC is spelled out here because WithCrc uses the code under test; a wrong checksum
    // routine would agree with itself in the other comparisons.
    EXPECT_EQ(Frame(f, 8), (std::vector<BYTE>{1, 3, 0, 0, 0, 1, 0x84, 0x0A}));
    ASSERT_EQ(CModBus::BuildWriteSingle(0x0102, 0xFF, 0x00, f, 5, 17), 8);
    EXPECT_EQ(Frame(f, 8), WithCrc({17, 5, 1, 2, 0xFF, 0}));
    const BYTE bits[] = {0xCD, 0x01};
    // Ten bits take two data bytes, so the frame is 7 bytes of head, 2 of data and 2 of CRC.
    ASSERT_EQ(CModBus::BuildWriteMultiple(19, 10, bits, f, 15, 1), 11);
    EXPECT_EQ(Frame(f, 11), WithCrc({1, 15, 0, 19, 0, 10, 2, 0xCD, 0x01}));
    const BYTE regs[] = {0, 10, 1, 2};
    ASSERT_EQ(CModBus::BuildWriteMultiple(1, 2, regs, f, 16, 1), 13);
    EXPECT_EQ(Frame(f, 13), WithCrc({1, 16, 0, 1, 0, 2, 4, 0, 10, 1, 2}));
    // 123 registers fit a frame, 124 do not.
    std::vector<BYTE> many(256, 0);
    // 7 + 246 + 2 makes 255 bytes; one more register would need 257, beyond the 256 of an RTU
    // frame.
    EXPECT_EQ(CModBus::BuildWriteMultiple(0, 123, many.data(), f, 16, 1), 255);
    EXPECT_EQ(CModBus::BuildWriteMultiple(0, 124, many.data(), f, 16, 1), -1);

    ASSERT_EQ(CModBus::BuildTcpReadRequest(596, 2, f, 0x1234, 4, 9), 12);
    // 596 is 0x0254. The length field counts what follows it, here 6 bytes, and there is no CRC
    // over TCP.
    EXPECT_EQ(Frame(f, 12), (std::vector<BYTE>{0x12, 0x34, 0, 0, 0, 6, 9, 4, 2, 0x54, 0, 2}));
    ASSERT_EQ(CModBus::BuildTcpWriteSingle(7, 0x12, 0x34, f, 1, 6, 1), 12);
    EXPECT_EQ(Frame(f, 12), (std::vector<BYTE>{0, 1, 0, 0, 0, 6, 1, 6, 0, 7, 0x12, 0x34}));
    ASSERT_EQ(CModBus::BuildTcpWriteMultiple(1, 2, regs, f, 2, 16, 1), 17);
    EXPECT_EQ(Frame(f, 17), (std::vector<BYTE>{0, 2, 0, 0, 0, 11, 1, 16, 0, 1, 0, 2, 4, 0, 10, 1, 2}));

    const struct {
        BYTE function;
        UINT count;
        int bytes;
    } counts[] = {{1, 0, -1},  {1, 2000, 250}, {2, 2001, -1}, {3, 125, 250}, {4, 126, -1},
                  {15, 1968, 246}, {15, 1969, -1}, {16, 123, 246}, {16, 124, -1}, {7, 1, -1}};
    // Bits are packed eight to a byte, so 2000 give 250; registers take two bytes each, so 125
    // give 250 too. A count of 0, one above the limit or an unlisted function gives -1.
    for (const auto& c : counts)
        EXPECT_EQ(CModBus::DataBytesForCount(c.function, c.count), c.bytes) << int(c.function) << " " << c.count;
}

TEST(ModbusFramesTest, ReplyChecksAndExceptionTexts)
{
    const std::vector<BYTE> read = WithCrc({1, 3, 4, 0, 1, 0, 2});
    EXPECT_EQ(CModBus::CheckReadReply(read.data(), 9, 3, 4), 0);
    // The results tell the causes apart: 1 for length, 3 for function, 4 for address and 6 for
    // checksum.
    EXPECT_EQ(CModBus::CheckReadReply(read.data(), 9, 3, 2), 1); // asked for one register
    EXPECT_EQ(CModBus::CheckReadReply(read.data(), 8, 3, 4), 1);
    EXPECT_EQ(CModBus::CheckReadReply(read.data(), 9, 4, 4), 3);
    std::vector<BYTE> damaged = read;
    // Flips a bit in a register value, which leaves length and function right, so only the
    // checksum can catch it.
    damaged[4] ^= 1;
    EXPECT_EQ(CModBus::CheckReadReply(damaged.data(), 9, 3, 4), 6);
    std::vector<BYTE> other = read; // another station's reply passes
    other[0] = 7;
    // Drops the old CRC so that WithCrc computes a new one over the changed station number.
    other.resize(7);
    other = WithCrc(other);
    EXPECT_EQ(CModBus::CheckReadReply(other.data(), 9, 3, 4), 0);

    const std::vector<BYTE> write = WithCrc({1, 6, 0, 9, 0x12, 0x34});
    EXPECT_EQ(CModBus::CheckWriteSingleReply(write.data(), 8, 9, 6), 0);
    EXPECT_EQ(CModBus::CheckWriteSingleReply(write.data(), 8, 10, 6), 4);
    EXPECT_EQ(CModBus::CheckWriteSingleReply(write.data(), 8, 9, 16), 3);
    EXPECT_EQ(CModBus::CheckWriteSingleReply(write.data(), 7, 9, 6), 1);

    const BYTE tcpRead[] = {0, 1, 0, 0, 0, 5, 1, 3, 2, 0x12, 0x34};
    EXPECT_EQ(CModBus::CheckTcpReadReply(tcpRead, 11, 3, 2), 0);
    EXPECT_EQ(CModBus::CheckTcpReadReply(tcpRead, 11, 3, 4), 1);
    EXPECT_EQ(CModBus::CheckTcpReadReply(tcpRead, 11, 4, 2), 3);
    const BYTE tcpWrite[] = {0, 1, 0, 0, 0, 6, 1, 16, 0, 5, 0, 2};
    EXPECT_EQ(CModBus::CheckTcpWriteSingleReply(tcpWrite, 12, 5, 16), 0);
    EXPECT_EQ(CModBus::CheckTcpWriteSingleReply(tcpWrite, 12, 6, 16), 4);

    CString text = u"kept";
    const BYTE normal[] = {1, 3, 2};
    // Without the high bit in the function byte the reply is no exception: the result is 0 and the
    // caller's text stays as it was.
    EXPECT_EQ(CModBus::GetExceptionText(normal, &text), 0);
    EXPECT_EQ(text, CString(u"kept"));
    const BYTE address[] = {1, 0x83, 2};
    EXPECT_EQ(CModBus::GetExceptionText(address, &text), 2);
    EXPECT_EQ(text, CString(u"No=2->ILLIGAL DATA ADDRESS"));
    const BYTE twelve[] = {1, 0x90, 12};
    EXPECT_EQ(CModBus::GetExceptionText(twelve, &text), 12);
    // A code without a text of its own still gives its number, with nothing behind the arrow.
    EXPECT_EQ(text, CString(u"No=12->"));
    EXPECT_EQ(CModBus::GetResultText(6), CString(u"Check Sum Error!"));
    EXPECT_TRUE(CModBus::GetResultText(15).IsEmpty());
}

// Registers hold their number, bits are set at odd numbers.
class Memory : public IModbusSlaveData {
public:
    // The comma operator stores the value first and then makes TRUE the result; the methods below
    // work the same way.
    BOOL ReadBit(UINT n, BOOL* bit) const override { return *bit = n & 1, TRUE; }
    BOOL ReadRegister(UINT n, WORD* value) const override { return *value = WORD(n), TRUE; }
    BOOL WriteCoil(UINT n, BOOL bit) override { return coils[n] = bit, TRUE; }
    BOOL WriteRegister(UINT n, WORD value) override { return registers[n] = value, TRUE; }
    std::map<UINT, BOOL> coils;
    std::map<UINT, WORD> registers;
};

TEST(ModbusFramesTest, RtuSlaveAnswersItsOwnStationAndIsSilentOtherwise)
{
    struct Case {
        const char* what;
        std::vector<BYTE> request;
        int result; // -1 silent, 0 answered, else the exception code
    };
    std::vector<BYTE> badCrc = WithCrc({1, 3, 2, 0x53, 0, 1});
    // Spoils only the last CRC byte, so the request differs from the answered one in nothing else.
    badCrc.back() ^= 0xFF;
    // Damage and foreign stations meet silence; a request with a good CRC for station 1 gets an
    // exception instead. Modbus allows only 0xFF00 and 0x0000 as coil values, hence 3 for 0x00FF,
    // while coil 0x017F is refused by its address with 2.
    const Case cases[] = {
        {"own station", WithCrc({1, 3, 2, 0x53, 0, 1}), 0},
        {"another station", WithCrc({2, 3, 2, 0x53, 0, 1}), -1},
        {"broadcast", WithCrc({0, 6, 2, 0x54, 0, 1}), -1},
        {"bad CRC", badCrc, -1},
        {"noise", {1, 3}, -1},
        {"unknown function", WithCrc({1, 7}), 1},
        {"coil value 0x00FF", WithCrc({1, 5, 1, 0x80, 0, 0xFF}), 3},
        {"coil outside the writable window", WithCrc({1, 5, 1, 0x7F, 0xFF, 0}), 2},
        {"126 registers", WithCrc({1, 3, 2, 0x53, 0, 126}), 3},
        {"wrong length", WithCrc({1, 3, 2, 0x53, 0, 1, 0}), 9},
    };
    for (const Case& c : cases) {
        // Full frame size, because an exception reply is written over the request and can be
        // longer: the unknown function comes in with 4 bytes and goes out with 5.
        BYTE f[CModBus::kRtuFrameMax] = {};
        std::copy(c.request.begin(), c.request.end(), f);
        const int n = CModBus::ValidateSlaveRequest(f, int(c.request.size()), 1);
        if (c.result <= 0) {
            EXPECT_EQ(n, c.result) << c.what;
            continue;
        }
        ASSERT_EQ(n, 5) << c.what;
        // The reply keeps the station, sets the high bit of the function and adds the code:
        // function 7 comes back as 1, 0x87, 1 and the CRC.
        EXPECT_EQ(Frame(f, 5), WithCrc({1, BYTE(c.request[1] | 0x80), BYTE(c.result)})) << c.what;
    }

    Memory memory;
    BYTE f[CModBus::kRtuFrameMax] = {};
    const std::vector<BYTE> read = WithCrc({1, 3, 2, 0x53, 0, 2}); // 40596 and 40597
    std::copy(read.begin(), read.end(), f);
    ASSERT_EQ(CModBus::ValidateSlaveRequest(f, 8, 1), 0);
    ASSERT_EQ(CModBus::BuildSlaveResponse(f, &memory), 9);
    // Address 0x0253 is 595, and 595 + 40001 is 40596, or 0x9E94. As Memory returns each
    // register's own number, the data bytes prove the mapping.
    EXPECT_EQ(Frame(f, 9), WithCrc({1, 3, 4, 0x9E, 0x94, 0x9E, 0x95}));
    const std::vector<BYTE> write = WithCrc({1, 16, 2, 0x54, 0, 2, 4, 0xFF, 0xFF, 0, 7});
    std::copy(write.begin(), write.end(), f);
    ASSERT_EQ(CModBus::ValidateSlaveRequest(f, int(write.size()), 1), 0);
    ASSERT_EQ(CModBus::BuildSlaveResponse(f, &memory), 8);
    // A multiple write is answered with address and count only, so the written values are checked
    // in Memory: 0x0254 is 596 and lands in 40597, the next value in 40598.
    EXPECT_EQ(Frame(f, 8), WithCrc({1, 16, 2, 0x54, 0, 2}));
    EXPECT_EQ(memory.registers[40597], 0xFFFF);
    EXPECT_EQ(memory.registers[40598], 7);
}

} // namespace
