// The online test's poll over a module memory held in the test: what each
// link reads and how the data land in the blocks.
#include "blocks/blockfactory.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/timers.h"
#include "blocks/kinds/words.h"
#include "simulation/onlinepoll.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// One module behind both links: the serial memory map and the Modbus coils
// and registers hold the same values at their own places.
struct FakeModule {
    // Sparse: an address that was never set reads as zero.
    std::map<DWORD, BYTE> memory;
    std::vector<int> coils = std::vector<int>(8192, 0);
    std::vector<int> registers = std::vector<int>(8192, 0);
    // Requests in the order they came, for tests that check what was asked rather than what was
    // decoded.
    std::vector<PollRead> log;

    // Sets operand k for both links at once. For M3 the call has serialByte 48, tcpCoil 384 and k
    // 3: bit 3 (0x08) of byte 48 in the image, and coil 387.
    void SetBit(DWORD serialBase, int serialByte, int tcpCoil, int k)
    {
        // Eight operands share a byte, so the bit is added to those already set.
        memory[serialBase + serialByte + k / 8] |= static_cast<BYTE>(1 << (k % 8));
        coils[tcpCoil + k] = 1;
    }
    // Serial memory takes the low byte first: 1234 is 0x04D2, so 0xD2 goes to the address and 0x04
    // to the next one. The register holds the whole word.
    void SetWord(DWORD serialAddress, int reg, int value)
    {
        memory[serialAddress] = static_cast<BYTE>(value & 0xFF);
        memory[serialAddress + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
        // The mask turns a negative value into its 16-bit pattern, -1 into 0xFFFF.
        registers[reg] = value & 0xFFFF;
    }
    // Record k: Q, W1, W2, W3 and (serial only) W4.
    void SetRecord(int k, std::array<int, 5> w)
    {
        // A serial record takes 32 bytes with its words from offset 6; over TCP it takes four
        // registers from 2000. Word 2 of record 1 lies at 0x20001000 + 32 + 6 + 4 = 0x2000102A and
        // in register 2000 + 4 + 2 = 2006.
        for (int i = 0; i < 5; ++i)
            SetWord(0x20001000 + 32 * k + 6 + 2 * i, i < 4 ? 2000 + 4 * k + i : 0, w[i]);
        // The fifth word has no register and was written to register 0 to keep the loop simple;
        // this clears it again.
        registers[0] = 0;
    }

    // The returned function refers to this module, so the module must outlive the poll that uses
    // it.
    PollReader Reader(PollLink link)
    {
        return [this, link](const PollRead& r, std::vector<BYTE>* out) {
            log.push_back(r);
            // Sized as the request expects and filled with zeros, so the coil branch has to add
            // only the bits that are on.
            out->assign(static_cast<size_t>(r.DataBytes(link)), 0);
            if (link == PollLink::Serial) {
                // The count test keeps a read from creating entries in the map.
                for (int i = 0; i < r.count; ++i)
                    (*out)[i] = memory.count(r.address + i) ? memory[r.address + i] : 0;
            } else if (r.function == 1) {
                // Bits are packed from the start of the request, lowest first: coil 387 in a
                // request starting at 384 is bit 3 of byte 0.
                for (int i = 0; i < r.quantity; ++i)
                    if (coils[r.start + i])
                        (*out)[i / 8] |= static_cast<BYTE>(1 << (i % 8));
            } else {
                // Registers travel high byte first, the reverse of the serial memory: 1234 goes
                // out as 0x04, 0xD2.
                for (int i = 0; i < r.quantity; ++i) {
                    (*out)[2 * i] = static_cast<BYTE>(registers[r.start + i] >> 8);
                    (*out)[2 * i + 1] = static_cast<BYTE>(registers[r.start + i] & 0xFF);
                }
            }
            return 0;
        };
    }
    int ReadsAt(BYTE function, int start) const
    {
        int n = 0;
        for (const PollRead& r : log)
            n += r.function == function && r.start == start;
        return n;
    }
};

// Keeps the numbers in call order, so a test can check both which blocks were refreshed and in
// what order.
struct RecordingBars : IPollBars {
    void RefreshOutput(CBlockObj* b) override { outputs.push_back(b->m_nNumber); }
    void RefreshInput(CBlockObj* b) override { inputs.push_back(b->m_nNumber); }
    std::vector<int> outputs, inputs;
};

class PollTest : public ::testing::TestWithParam<PollLink> {
protected:
    // The order of the calls matters: the poll walks blocks in this order, and it decides which
    // record a function block gets. A class the factory does not make is replaced by a plain block
    // of the same type.
    CBlockObj* Add(const char* cls, int type, int number)
    {
        CBlockObj* b = CreateBlockOfClass(cls, type);
        if (!b)
            b = new CBlockObj(type, 1);
        b->m_nNumber = number;
        owned.emplace_back(b);
        blocks.push_back(b);
        return b;
    }
    int Poll() { return RunPoll(blocks, GetParam(), module.Reader(GetParam()), &bars, nullptr); }

    std::vector<std::unique_ptr<CBlockObj>> owned;
    std::vector<CBlockObj*> blocks;
    FakeModule module;
    RecordingBars bars;
};

TEST(PollChunks, BoundedByTheModuleAreas)
{
    // A chunk holds 4 records over the serial link and 16 over TCP, and an empty document still
    // reads one. Five serial records need 2 chunks. Both links stop at 1024 records (256 * 4 and
    // 64 * 16), so 5000 gives no more than 1024 does.
    struct Case {
        int n;
        PollLink link;
        int chunks;
    } const records[] = {
        {0, PollLink::Serial, 1},    {1, PollLink::Serial, 1},   {4, PollLink::Serial, 1},
        {5, PollLink::Serial, 2},    {16, PollLink::Tcp, 1},     {17, PollLink::Tcp, 2},
        {1024, PollLink::Serial, 256}, {1024, PollLink::Tcp, 64}, {5000, PollLink::Serial, 256},
        {5000, PollLink::Tcp, 64},
    };
    for (const Case& c : records)
        EXPECT_EQ(FunctionRecordChunks(c.n, c.link), c.chunks) << c.n;
    // The argument is the highest flag number, not a count, and a chunk holds 64 flags: 63 is the
    // last flag of the first chunk and 64 opens the second.
    EXPECT_EQ(AnalogFlagChunks(63, kModuleAnalogFlagWords), 1);
    EXPECT_EQ(AnalogFlagChunks(64, kModuleAnalogFlagWords), 2);
    EXPECT_EQ(AnalogFlagChunks(99, kModuleAnalogFlagWords), 2);
    // The module's area sets the limit: 8 chunks of 64 reach 512 flags, and the 4 retentive chunks
    // below reach 256.
    EXPECT_EQ(AnalogFlagChunks(30000, kModuleAnalogFlagWords), 8);
    EXPECT_EQ(AnalogFlagChunks(30000, kModuleRetentiveAnalogFlagWords), 4);
}

TEST(PollChunks, DigitalImageRequestsJoinTo119BytesOverTcp)
{
    const auto reads = PollAreaReads(PollArea::DigitalImage, PollLink::Tcp);
    ASSERT_EQ(reads.size(), 5u);
    // The second request takes 120 coils, not 128, so coils 376 to 383 are never asked for. In
    // bytes the five replies are 32 + 15 + 32 + 32 + 8 = 119.
    const int starts[] = {0, 256, 384, 640, 896}, quantities[] = {256, 120, 256, 256, 64};
    int bytes = 0;
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].function, 1);
        EXPECT_EQ(reads[i].start, starts[i]);
        EXPECT_EQ(reads[i].quantity, quantities[i]);
        bytes += reads[i].DataBytes(PollLink::Tcp);
    }
    EXPECT_EQ(bytes, 119);
    const auto chunks = PollAreaReads(PollArea::RetentiveAnalogFlags, PollLink::Serial, 2);
    ASSERT_EQ(chunks.size(), 2u);
    // The second chunk starts 64 words, which is 128 bytes, after the first.
    EXPECT_EQ(chunks[1].address, 0x40024880u + 128);
    EXPECT_EQ(chunks[1].count, 128);
}

TEST_P(PollTest, OperandPresetsLandInTheirBlocks)
{
    // I5, Q0, M3, S2, F1 in the digital image; RM4; AI0 = 1234, AI1 = 0xFFFF,
    // AQ1 = 0xFFFF; AM7; RAM2.
    module.SetBit(0x20000000, 0, 0, 5);
    // Image bytes and coils run in step: byte 32 * 8 = coil 256 for Q, 48 * 8 = 384 for M and 112
    // * 8 = 896 for S.
    module.SetBit(0x20000000, 32, 256, 0);
    module.SetBit(0x20000000, 48, 384, 3);
    module.SetBit(0x20000000, 112, 896, 2);
    // Bit 1 of byte 224; no coil is set beside it.
    module.memory[0x20000000 + 224] = 0x02; // F1: the serial image only
    module.SetBit(0x40024800, 0, 7000, 4);
    module.SetWord(0x20000AE8, 500, 1234);
    module.SetWord(0x20000AE8 + 2, 501, 0xFFFF);
    // AQ1 is word 65 of the same area as AI0, because the outputs begin 64 words after the inputs.
    module.SetWord(0x20000AE8 + 2 * 65, 500 + 65, 0xFFFF);
    // The analog flags begin 0xC0 bytes, or 96 words, after AI0, which matches register 500 + 96 =
    // 596.
    module.SetWord(0x20000BA8 + 2 * 7, 596 + 7, 0xFFFF);
    module.SetWord(0x40024880 + 2 * 2, 7002, 0x8000);

    CBlockObj* i5 = Add("CBlockIn", 600, 105);
    // Shares a byte with I5 but is off, so a decoder that takes the whole byte instead of one bit
    // fails here.
    CBlockObj* i4 = Add("CBlockIn", 600, 104);
    CBlockObj* q0 = Add("CBlockOut", 605, 600);
    CBlockObj* m3 = Add("CBlockFlag", 607, 1319);
    CBlockObj* s2 = Add("CBlockShift", 602, 1002);
    CBlockObj* f1 = Add("CBlockFKey", 611, 1301);
    f1->Q() = 7; // over Modbus TCP the function keys keep their value
    CBlockObj* hi = Add("CBlockHigh", 604, 0);
    CBlockObj* rm4 = Add("CBlockRM", 612, 23004);
    CBlockObj* ai0 = Add("CBlockAnalogIn", 608, 4000);
    CBlockObj* ai1 = Add("CBlockAnalogIn", 608, 4001);
    CBlockObj* aq1 = Add("CBlockAnalogOut", 609, 4231);
    CBlockObj* am7 = Add("CBlockAnalogFlag", 610, 4295);
    CBlockObj* ram2 = Add("CBlockRAM", 613, 24002);

    ASSERT_EQ(Poll(), 0);
    const BOOL serial = GetParam() == PollLink::Serial;
    EXPECT_EQ(i5->Q(), 1);
    EXPECT_EQ(i4->Q(), 0);
    EXPECT_EQ(q0->Q(), 1);
    EXPECT_EQ(m3->Q(), 1);
    EXPECT_EQ(s2->Q(), 1);
    EXPECT_EQ(f1->Q(), serial ? 1 : 7);
    // No module bit was set for this block: the poll itself gives it 1.
    EXPECT_EQ(hi->Q(), 1);
    EXPECT_EQ(rm4->Q(), 1);
    EXPECT_EQ(ai0->m_nAnalogValue, 1234);
    // The same bits read differently by kind: 0xFFFF is 65535 in an analog input but -1 in an
    // analog output or flag.
    EXPECT_EQ(ai1->m_nAnalogValue, 65535);
    EXPECT_EQ(aq1->m_nAnalogValue, -1);
    EXPECT_EQ(am7->m_nAnalogValue, -1);
    EXPECT_EQ(ram2->m_nAnalogValue, -32768);
    // Only Q and AQ reach the output bar, in list order; flags and the constant high block refresh
    // neither bar.
    EXPECT_EQ(bars.outputs, (std::vector<int>{600, 4231}));
    // The function key is read over the serial link only.
    EXPECT_EQ(bars.inputs, GetParam() == PollLink::Serial ? (std::vector<int>{105, 104, 1301, 4000, 4001})
                                                          : (std::vector<int>{105, 104, 4000, 4001}));
}

TEST_P(PollTest, FunctionBlockRecordsFollowTheListOrder)
{
    const BOOL serial = GetParam() == PollLink::Serial;
    CBlockObj* on = Add("CBlockDPR", 400, 1);
    // The top two bits of W2 give the time base, here 01 for base 2, and W3 gives the running
    // value, 250.
    module.SetRecord(0, {1, 0, 0x4000, 250, 0}); // bits 01: seconds:hundredths
    CBlockObj* off = Add("CBlockDDR", 401, 2);
    // Starts at 1 so the check can tell the links apart: with bits 00 the serial poll leaves the
    // base alone, while the TCP poll sets it to 0.
    off->m_nPeriodBase = 1;
    off->Par1Base() = 0;
    module.SetRecord(1, {0, 0, 0x0000, 9, 0}); // bits 00
    Add("CBlockIn", 600, 100);                 // no record of its own
    // The input before it takes no record, so the counter is the third function block and reads
    // record 2.
    CBlockObj* counter = Add("CBlockCOUNTER", 800, 3);
    module.SetRecord(2, {0x0101, 0, 0xFFFE, 0xFFFF, 0}); // D = -2 as signed
    CBlockObj* astro = Add("CBlockAC", 412, 4);
    // Hours in the high byte, minutes in the low: 06:30 becomes 390 minutes and 18:05 becomes
    // 1085.
    module.SetRecord(3, {0, 0, (6 << 8) | 30, (18 << 8) | 5, 0});
    CBlockObj* amath = Add("CBlockAMATH", 815, 5);
    module.SetRecord(4, {0, 0, 300, 0, 0});
    CBlockObj* err = Add("CBlockMATHERR", 823, 6);
    err->Par1Minor() = 2;
    module.SetRecord(5, {0, 0, 2, 0, 0});
    CBlockObj* tdt = Add("CBlockTDT", 831, 7);
    // The bytes are joined from W3 back to W1, which gives 01 02, 03 04, 05 06 in the value text.
    module.SetRecord(6, {0, (5 << 8) | 6, (3 << 8) | 4, (1 << 8) | 2, 0});
    CBlockObj* word = Add("CBlockBCD", 832, 8);
    module.SetRecord(7, {0, 0, 0xFFFF, 0xFFFF, 0});

    ASSERT_EQ(Poll(), 0);
    EXPECT_EQ(on->Q(), 1);
    EXPECT_EQ(on->m_nPeriodBase, 2);
    EXPECT_EQ(on->m_llRun, 250);
    EXPECT_EQ(off->m_nPeriodBase, serial ? 1 : 0);
    EXPECT_EQ(off->m_llRun, 9);
    // The serial poll keeps the whole word, 0x0101; the TCP poll reduces it to 1.
    EXPECT_EQ(counter->Q(), serial ? 0x0101 : 1);
    // W3 and W2 join to 0xFFFFFFFE, which stays 4294967294 over the serial link and is taken as
    // signed, -2, over TCP.
    EXPECT_EQ(counter->m_llRun, serial ? 0xFFFFFFFELL : -2);
    EXPECT_EQ(astro->m_llRun, 30 + 60 * 6);
    EXPECT_EQ(astro->m_llRun2, 5 + 60 * 18);
    // The cast needs a block that the factory really made as an analog kind, not the plain one Add
    // falls back to.
    EXPECT_EQ(static_cast<CBlockAnalog*>(amath)->m_nOutput, 300);
    EXPECT_EQ(err->MathError(), -2);
    EXPECT_EQ(static_cast<CBlockTDT*>(tdt)->m_wStamp[2], (1 << 8) | 2);
    EXPECT_EQ(tdt->m_strValueText, CString("010203040506"));
    // Both words are 0xFFFF and give -1 on either link; unlike the counter, this block is signed
    // over the serial link too.
    EXPECT_EQ(word->m_llRun, -1);
}

TEST_P(PollTest, ReadsOnlyTheAreasTheDocumentUses)
{
    // No function block still reads one chunk; analog flags 1 and 99 read two.
    Add("CBlockAnalogFlag", 610, 4288 + 1);
    // Flag 99 lies in the second chunk, since 99 / 64 is 1, so two chunks are read for only two
    // flags.
    Add("CBlockAnalogFlag", 610, 4288 + 99);
    ASSERT_EQ(Poll(), 0);
    const BOOL serial = GetParam() == PollLink::Serial;
    const size_t image = serial ? 1 : 5;
    // One image request over the serial link or five over TCP, then two flag chunks and one record
    // chunk. With no other operands in use, nothing else may be asked.
    ASSERT_EQ(module.log.size(), image + 2 + 1);
    // The second flag chunk starts at word 64: 0x20000BA8 + 128 in serial memory, register 596 +
    // 64 = 660 over TCP.
    EXPECT_EQ(serial ? module.log[image + 1].address : DWORD(module.log[image + 1].start),
              serial ? 0x20000BA8u + 128 : 596u + 64);
    EXPECT_EQ(serial ? module.log.back().address : DWORD(module.log.back().start), serial ? 0x20001000u : 2000u);
}

TEST_P(PollTest, AFailedReadEndsThePollWithLaterAreasUnread)
{
    Add("CBlockAnalogIn", 608, 4000);
    Add("CBlockDPR", 400, 1);
    CBlockObj* q = Add("CBlockOut", 605, 600);
    module.SetBit(0x20000000, 32, 256, 0);
    int calls = 0;
    const PollReader base = module.Reader(GetParam());
    const int imageReads = GetParam() == PollLink::Serial ? 1 : 5;
    // The reader passes the image requests through and fails the next one. The count rises on the
    // failed call too, so it shows whether anything was asked afterwards.
    const int rc = RunPoll(
        blocks, GetParam(),
        [&](const PollRead& r, std::vector<BYTE>* out) { return ++calls > imageReads ? 9011 : base(r, out); },
        &bars, nullptr);
    // The reader's own code comes back unchanged.
    EXPECT_EQ(rc, 9011);
    // One call past the image: the failed read was not repeated and the areas after it were not
    // tried.
    EXPECT_EQ(calls, imageReads + 1);
    EXPECT_EQ(q->Q(), 1); // what was read before stays
}

// The lambda names the two runs Serial and Tcp in the test output instead of numbering them.
INSTANTIATE_TEST_SUITE_P(BothLinks, PollTest, ::testing::Values(PollLink::Serial, PollLink::Tcp),
                         [](const auto& info) { return info.param == PollLink::Serial ? "Serial" : "Tcp"; });

} // namespace

// ---- over the links, against the module emulator
#include "../comm/moduleemulator.h"
#include "comm/modulelink.h"

namespace {

// Keeps the text so a test can look for an error message, or check that a good poll wrote none.
struct LogSink : IModuleLinkSink {
    CString log;
    void Log(const CString& text) override { log += text; }
};

// The emulator's running program: I5, Q0, M3, AI0 = 1234, AQ1 = -1, AM7,
// RAM2 and an up/down counter's record.
constexpr const char* kRunning = R"({"initial_mode": 1, "online": {
    "operands": {"I5": 1, "Q0": 1, "M3": 1, "S2": 1, "F1": 1, "RM4": 1, "AI0": 1234, "AQ1": -1, "AM7": -1,
                 "RAM2": -1},
    "records": [[1, 0, 7, 1, 0]]}%s})";

class PollLinkTest : public ::testing::TestWithParam<PollLink> {
protected:
    CBlockObj* Add(const char* cls, int type, int number)
    {
        CBlockObj* b = CreateBlockOfClass(cls, type);
        if (!b)
            b = new CBlockObj(type, 1);
        b->m_nNumber = number;
        owned.emplace_back(b);
        blocks.push_back(b);
        return b;
    }
    // One poll over the link the test runs on.
    int PollOnce(ModuleEmulator& emulator)
    {
        CModuleLink link(&sink);
        if (GetParam() == PollLink::Serial) {
            if (!link.OpenSerialPort(CString(emulator.Path().c_str()), 7, 115200, 8, 0, 0))
                return -100;
            return RunPoll(blocks, PollLink::Serial, SerialPollReader(link, sink), nullptr, nullptr);
        }
        CTcpClientSocket socket;
        if (!socket.Connect(0x7F000001, static_cast<WORD>(emulator.TcpPort()), 1000))
            return -100;
        WORD transaction = 0;
        return RunPoll(blocks, PollLink::Tcp, TcpPollReader(link, socket, sink, &transaction), nullptr, nullptr);
    }
    // Puts the faults into the state text just before its closing brace. They follow another
    // member, so a nonempty text must start with a comma; an empty one leaves the state without
    // faults.
    static std::string State(const char* faults)
    {
        char text[1024];
        std::snprintf(text, sizeof text, kRunning, faults);
        return text;
    }

    std::vector<std::unique_ptr<CBlockObj>> owned;
    std::vector<CBlockObj*> blocks;
    LogSink sink;
};

TEST_P(PollLinkTest, PresetsOfTheRunningModuleReachTheBlocks)
{
    ModuleEmulator emulator(State(""));
    ASSERT_TRUE(emulator.Running());
    CBlockObj* i5 = Add("CBlockIn", 600, 105);
    CBlockObj* q0 = Add("CBlockOut", 605, 600);
    CBlockObj* m3 = Add("CBlockFlag", 607, 1319);
    CBlockObj* s2 = Add("CBlockShift", 602, 1002);
    CBlockObj* f1 = Add("CBlockFKey", 611, 1301);
    CBlockObj* rm4 = Add("CBlockRM", 612, 23004);
    CBlockObj* ai0 = Add("CBlockAnalogIn", 608, 4000);
    CBlockObj* aq1 = Add("CBlockAnalogOut", 609, 4231);
    CBlockObj* am7 = Add("CBlockAnalogFlag", 610, 4295);
    CBlockObj* ram2 = Add("CBlockRAM", 613, 24002);
    CBlockObj* counter = Add("CBlockCOUNTER", 800, 1);
    ASSERT_EQ(PollOnce(emulator), 0) << sink.log.ToUtf8();
    const BOOL serial = GetParam() == PollLink::Serial;
    // Each value is expected to be 1, so one sum covers five operands from different areas.
    EXPECT_EQ(i5->Q() + q0->Q() + m3->Q() + s2->Q() + rm4->Q(), 5);
    // The TCP poll has no read for the function keys, so F1 keeps the 0 of a new block.
    EXPECT_EQ(f1->Q(), serial ? 1 : 0);
    EXPECT_EQ(ai0->m_nAnalogValue, 1234);
    EXPECT_EQ(aq1->m_nAnalogValue, -1);
    EXPECT_EQ(am7->m_nAnalogValue, -1);
    EXPECT_EQ(ram2->m_nAnalogValue, -1);
    EXPECT_EQ(counter->Q(), 1);
    // Low word 7 and high word 1 join to 7 + 65536 = 65543.
    EXPECT_EQ(counter->m_llRun, 7 + 65536);
    EXPECT_TRUE(sink.log.IsEmpty()) << sink.log.ToUtf8();
}

TEST_P(PollLinkTest, FaultsEndThePollWithTheirText)
{
    // Each fault belongs to one link. The exception is tied to register 2000, where the records
    // start, so the image read before it still succeeds; the serial faults strike from the first
    // reply on.
    struct Case {
        PollLink link;
        const char* faults;
        int rc;
        const char16_t* text;
    } const cases[] = {
        {PollLink::Tcp, R"(, "faults": {"exception": {"code": 3, "address": 2000, "exception": 2}})",
         CModuleLink::kException, u"OnlineTest->Exception Error : "},
        {PollLink::Serial, R"(, "faults": {"drop_every": 1})", kPollReceiveFailed,
         u"PC receives from Controller Fail!\n"},
        {PollLink::Serial, R"(, "faults": {"bad_crc_every": 1})", 6, u"Check Sum Error!\n"},
    };
    for (const Case& c : cases) {
        if (c.link != GetParam())
            continue;
        ModuleEmulator emulator(State(c.faults));
        // Blocks from an earlier case stay in the list, so each case checks the output it has just
        // added.
        CBlockObj* q0 = Add("CBlockOut", 605, 600);
        Add("CBlockDPR", 400, 1);
        const int rc = PollOnce(emulator);
        EXPECT_EQ(rc, c.rc);
        EXPECT_NE(sink.log.Find(c.text), -1) << sink.log.ToUtf8();
        if (c.link == PollLink::Tcp) {
            EXPECT_EQ(q0->Q(), 1); // the image before the refused area was applied
        }
    }
}

TEST(PollLinkTcpTest, ALateReplyIsNeverTakenForTheNextRequest)
{
    // The first coil read is answered 4000 ms late: that poll ends, and the
    // next one on the same socket passes over the stale answer.
    ModuleEmulator emulator(R"({"online": {"operands": {"I0": 1, "Q0": 1}},
                                "faults": {"delay_nth": {"n": 1, "ms": 4000}}})");
    ASSERT_TRUE(emulator.Running());
    std::vector<std::unique_ptr<CBlockObj>> owned;
    // Plain blocks of the input and output types, without the factory: the poll goes by type and
    // number here.
    owned.emplace_back(new CBlockObj(600, 1));
    owned.emplace_back(new CBlockObj(605, 1));
    owned[0]->m_nNumber = 100;
    owned[1]->m_nNumber = 600;
    const std::vector<CBlockObj*> blocks{owned[0].get(), owned[1].get()};
    LogSink sink;
    CModuleLink link(&sink);
    CTcpClientSocket socket;
    ASSERT_TRUE(socket.Connect(0x7F000001, static_cast<WORD>(emulator.TcpPort()), 1000));
    // One counter and one reader serve both polls, so the numbering goes on. If it began again,
    // the late answer could carry the number of a new request and pass for its reply.
    WORD transaction = 0;
    const PollReader reader = TcpPollReader(link, socket, sink, &transaction);
    EXPECT_NE(RunPoll(blocks, PollLink::Tcp, reader, nullptr, nullptr), 0);
    // The failed poll leaves the block untouched, so the 1 checked later comes from the second
    // poll.
    EXPECT_EQ(blocks[0]->Q(), 0);
    // The socket was not reopened, so the late answer to the first request can still arrive ahead
    // of the right one. Only the first request is delayed, and this poll can succeed.
    ASSERT_EQ(RunPoll(blocks, PollLink::Tcp, reader, nullptr, nullptr), 0) << sink.log.ToUtf8();
    EXPECT_EQ(blocks[0]->Q(), 1);
    EXPECT_EQ(blocks[1]->Q(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, PollLinkTest, ::testing::Values(PollLink::Serial, PollLink::Tcp),
                         [](const auto& info) { return info.param == PollLink::Serial ? "Serial" : "Tcp"; });

} // namespace
