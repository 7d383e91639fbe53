// The compiler's bytes, checked against the documented entry layouts and
// settings regions (golden rows written by hand), and its refusals.
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/relays.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/maths.h"
#include "blocks/kinds/words.h"
#include "blocks/kinds/timers.h"
#include "document/doc_test_util.h"
#include "image/corerule.h"
#include "image/imagereader.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace image;

namespace {

// Writes n bytes as two-digit uppercase hex with one space between them and none at the ends, so a
// failed comparison prints both rows in the form of the golden strings. The buffer of 4 just holds
// a space, two digits and the terminating zero.
std::string Hex(const BYTE* p, int n)
{
    std::string s;
    char buf[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
        s += buf;
    }
    return s;
}

// Shared setup for the tests below: New makes a document, Add fills it, Compile builds the image
// in rule, and Entry and At read pieces of the code and settings back as hex. The rule object
// lives through a whole test while documents come and go, so a test may compile several times.
class CompileTest : public DocTest {
public:
    std::unique_ptr<CZorelDoc> doc;
    CZorelCoreRule rule;

    void SetUp() override
    {
        // The image carries the compile time, so the clock is pinned to 13 December 2026, 20:05:09
        // (the third field is the day of the week). The ID bytes in SettingsRegions depend on this
        // value.
        CZorelCoreRule::SetClock([](SYSTEMTIME* st) { *st = SYSTEMTIME{2026, 12, 0, 13, 20, 5, 9, 0}; });
    }
    // The clock is set through the class, not through this fixture's rule, so it would outlast the
    // test if it were not reset here.
    void TearDown() override { CZorelCoreRule::SetClock({}); }

    void New(WORD machineType)
    {
        // Replacing the document leaves rule.m_pDoc pointing at the old one until the next Compile
        // sets it again.
        doc = NewDoc(1, machineType);
    }
    template <class T>
    T* Add(int type)
    {
        T* b = MakeBlock<T>(type);
        EXPECT_TRUE(doc->AddBlock(b));
        return b;
    }
    // Inputs I0.. numbered 100 on.
    void AddInputs(int n)
    {
        for (int i = 0; i < n; ++i)
            Add<CBlockIn>(600);
    }
    // Allocates a new image before each run, sized by the number of message texts (type 810) in
    // the document. Below series byte 0x51 the count passed is 0, even if the document holds
    // message texts.
    BOOL Compile()
    {
        int texts = 0;
        if (doc->GetSeriesByte() >= 0x51)
            for (CObject* o : doc->m_blockList)
                texts += static_cast<CBlockObj*>(o)->m_nType == 810;
        // Must come before the compile, since New may have replaced the document since the last
        // run.
        rule.m_pDoc = doc.get();
        rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
        return rule.Compile();
    }
    // The offset counts bytes from the start of the code region, so a test has to add up the
    // lengths of the entries in front of the one it wants.
    std::string Entry(int offset, int length) { return Hex(rule.m_Code.data() + offset, length); }
    std::string At(const char* region, int offset, int length)
    {
        // The offset is relative to the named region but is not checked against the region's size;
        // one too large reads on into whatever follows.
        return Hex(rule.m_Settings.data() + RegionOffset(region) + offset, length);
    }
};

} // namespace

// The documented examples.
TEST_F(CompileTest, AndGateWithWiredInvertedAndOpenInputs)
{
    New(0x5388);
    AddInputs(3);
    // Operands are words, low byte first. Input blocks count from 100, so sources 101 and 102
    // become 1 and 2. An open input is FFFF, and an inverted open one F400, with the same 0x0400
    // bit that marks an inverted wire in the jump connector test.
    auto* gate = Add<CBlockLogic>(300);
    gate->m_nSource[0] = 101;
    gate->m_nSource[1] = 102;
    gate->m_nSource[2] = SRC_UNWIRED;
    gate->m_bInvert[2] = 1;
    gate->m_nSource[3] = SRC_UNWIRED;
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    EXPECT_EQ(Entry(0, 12), "01 00 01 00 02 00 00 F4 FF FF FF FF");
    EXPECT_EQ(Entry(12, 4), "FF FF FF FF"); // the rest of the region stays
    // The single entry takes 12 bytes, yet the code size is 128, the same as for a program without
    // function blocks.
    EXPECT_EQ(rule.m_nCodeSize, 128);
}

TEST_F(CompileTest, OnDelayTimeWordsAndReferences)
{
    New(0x5388);
    CBlockDPR* d[4];
    for (auto& b : d)
        b = Add<CBlockDPR>(400);
    // A time word holds the base in its top two bits, as 3 minus the base number, and the time in
    // the lower 14. Here 5.20 s is 520 hundredths, 0x0208, and base 2 gives 01 on top: 0x4208,
    // stored as 08 42.
    d[0]->Par1Base() = 2, d[0]->Par1Major() = 5, d[0]->Par1Minor() = 20; // 5.20 s
    // A referenced time keeps the base bits but holds the function block's number less 9000 in
    // place of a time: 9003 with base 2 gives 0x4003, stored as 03 40.
    d[1]->RefInUse(0) = 1, d[1]->m_nRefBlock[0] = 9003, d[1]->Ref1Base() = 2;
    d[2]->Par1Base() = 0, d[2]->Par1Major() = 2, d[2]->Par1Minor() = 30; // 2 h 30 min
    // With the hours base the unit is minutes: 2 x 60 + 30 = 150, or 0x96, under top bits 11 gives
    // 0xC096. The retentive and protect flags together turn the code word's high byte from 40 into
    // 80.
    d[2]->m_bRetentive = 1, d[2]->m_bProtect = 1;
    d[3]->Par1Base() = 1, d[3]->Par1Major() = 1, d[3]->Par1Minor() = 5;  // 1 min 5 s
    // The list keeps insertion order; the code region keeps block numbers.
    doc->m_blockList.RemoveAt(doc->m_blockList.Find(d[0]));
    // Moves the first timer to the end of the list. Its entry must still come first in the code,
    // which fails if the compiler follows list order.
    doc->m_blockList.AddTail(d[0]);
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    EXPECT_EQ(Entry(0, 8), "21 40 FF FF 08 42 00 00");
    EXPECT_EQ(Entry(8, 8), "21 60 FF FF 03 40 01 00");  // bit 5: reference 1
    EXPECT_EQ(Entry(16, 8), "21 80 FF FF 96 C0 02 00"); // 150 minutes, hours base
    EXPECT_EQ(Entry(24, 8), "21 40 FF FF 41 80 03 00"); // 65 seconds, minutes base
}

TEST_F(CompileTest, OutputWiredToFlagGoesToRegionE)
{
    New(0x5388);
    for (int i = 0; i < 4; ++i)
        Add<CBlockOut>(605);
    // Eleven flags are needed for block 1326 to exist, as a wire to a missing block is refused.
    for (int i = 0; i < 11; ++i)
        Add<CBlockFlag>(607);
    CBlockObj* q603 = doc->GetBlockByNumber(603);
    q603->m_nSource[0] = 1326;
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    // Region E has one word per output, so output 603, the fourth, is at bytes 6-7. Its source is
    // flag index 10 with 6 in the top four bits: 0x600A. The three unwired outputs stay FFFF.
    EXPECT_EQ(At("E", 0, 8), "FF FF FF FF FF FF 0A 60");
    // The size word counts 16-bit words, not bytes: 5120 for the settings plus 64 for the code.
    EXPECT_EQ(GetWord(&rule.m_Settings[0]), 5184); // no function blocks: 128 bytes of code
}

TEST_F(CompileTest, JumpConnectorsPassTheFeedingBlock)
{
    New(0x5388);
    AddInputs(5);
    auto* male = Add<CBlockMale>(900);
    auto* female = Add<CBlockFemale>(901);
    // The two halves of a jump are matched by number alone, the female standing 2000 above its
    // male.
    ASSERT_EQ(female->m_nNumber, male->m_nNumber + 2000);
    auto* line = new CConnectLineObj;
    // The gate reads the female connector, so the compiler must go to the male partner and then
    // along this line to find block 104. The line therefore needs its block numbers and pointers
    // filled in as if it had been drawn.
    line->m_nBlock1 = 104, line->m_nPin1 = 10, line->m_nBlock2 = male->m_nNumber, line->m_nPin2 = 0;
    line->m_pBlock1 = doc->GetBlockByNumber(104), line->m_pBlock2 = male;
    doc->m_lineList.AddTail(line);
    auto* gate = Add<CBlockLogic>(307);
    gate->m_nSource[0] = female->m_nNumber;
    gate->m_bInvert[0] = 1;
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    EXPECT_EQ(Entry(0, 4), "03 00 04 04"); // I4, inverted
}

// One row per family: the fields after the code word, by hand from the layouts.
TEST_F(CompileTest, EntryRowsByFamily)
{
    // One case: the machine type that picks the series, a function that adds the block, and the
    // expected entry. The length of the bytes string is itself checked, so it must spell out the
    // whole entry.
    struct Row {
        const char* name;
        WORD machine;
        std::function<CBlockObj*(CompileTest&)> make;
        const char* bytes;
    };
    // The eight values 1 to 8 differ, so two swapped fields would show. The entry holds the majors
    // of Par4, Par3, Par2 and Par1, then their minors in the same order, then the zone: zone 20
    // becomes 20 - 12 = 8 hours and a 1 for west.
    const auto astro = [](int zone) {
        return [zone](CompileTest& t) -> CBlockObj* {
            auto* b = t.Add<CBlockAC>(412); b->Par2Base() = zone;
            b->Par3Major() = 1; b->Par3Minor() = 2; b->Par4Major() = 3; b->Par4Minor() = 4;
            b->Par2Major() = 5; b->Par2Minor() = 6; b->Par1Major() = 7; b->Par1Minor() = 8; return b;
        };
    };
    const Row rows[] = {
        {"rotate left by P7", 0x5388, [](CompileTest& t) {
             auto* b = t.Add<CBlockROL>(834); b->Par1Major() = 3; return b; }, "0F 40 FF FF 03 00 00 00"},
        {"square root rounds 0.29 x 100 to 29", 0x5388, [](CompileTest& t) {
             // 0.29 x 100 comes out just below 29 in binary floating point, so cutting it off
             // would store 28 (1C) where 1D is expected.
             auto* b = t.Add<CBlockSQRT>(865); b->m_dPar = 0.29; return b; },
         "4A 40 FF FF 1D 00 00 00 00 00 00 00"},
        {"register range max/min over AM 300", 0x5388, [](CompileTest& t) {
             // AM 300 is 0x012C with A in the top four bits, 0xA12C, stored as 2C A1.
             auto* b = t.Add<CBlockARRMXIV>(844); b->Par1Minor() = 0; b->Par2Minor() = 300; b->Par1Major() = 9;
             b->Par2Major() = 4; return b; }, "19 40 09 00 2C A1 04 00 00 00 00 00"},
        // Zones 0 to 12 are UTC+0 to +12, 13 to 24 UTC-1 to -12: the hours, then 1 for west.
        {"astronomical clock zone 20 is UTC-8", 0x5388, astro(20), "28 40 03 01 05 07 04 02 06 08 08 01 00 00 00 00"},
        {"astronomical clock zone 12 is UTC+12", 0x5388, astro(12), "28 40 03 01 05 07 04 02 06 08 0C 00 00 00 00 00"},
        {"astronomical clock zone 13 is UTC-1", 0x5388, astro(13), "28 40 03 01 05 07 04 02 06 08 01 01 00 00 00 00"},
        {"yearly timer, older series: day then month", 0x2188, [](CompileTest& t) {
             // The block's own code length has to match its kind's for the series or the compile
             // is refused: 8 bytes here, 14 for the newer series in the next row.
             auto* b = t.Add<CBlockYT>(411); b->Par1Minor() = 5; b->Par1Major() = 3; b->Par2Minor() = 9;
             b->Par2Major() = 11; b->m_wDeviceSize = 8; return b; }, "2E 40 05 03 09 0B 00 00"},
        {"yearly timer, newer series, monthly", 0x5388, [](CompileTest& t) {
             // Monthly operation puts FF where the month would be, so months 3 and 11 do not
             // appear. The years are words, low byte first: 2026 is 0x07EA.
             auto* b = t.Add<CBlockYT>(411); b->ParMonthly() = 1; b->ParYearly() = 0; b->Par1Minor() = 5; b->Par1Major() = 3;
             b->ParOnYear() = 2026; b->Par2Minor() = 9; b->Par2Major() = 11; b->ParOffYear() = 2027; return b; },
         "2E 40 05 FF EA 07 09 FF EB 07 80 00 00 00"},
        {"up/down counter, older series", 0x2188, [](CompileTest& t) {
             // The preset takes four bytes: 70000 is 0x00011170, too large for one word, and is
             // stored as 70 11 01 00.
             auto* b = t.Add<CBlockCOUNTER>(800); b->Par1Major() = 70000; b->Par2Major() = 5; return b; },
         "2B 40 FF FF FF FF FF FF 70 11 01 00 05 00 00 00 00 80 00 00 00 00 00 00"},
        {"shift register, newer series", 0x5388, [](CompileTest& t) {
             // The bit number is stored as a mask, 1 << 5 = 0x0020, ahead of the word number 2.
             auto* b = t.Add<CBlockSREG>(812); b->ParBit() = 5; b->ParWord() = 2; b->m_bRetentive = 1; return b; },
         "38 00 FF FF FF FF FF FF 20 00 02 00 00 00 00 00"},
        {"Modbus read, manual, function 5 with a device address", 0x5388, [](CompileTest& t) {
             auto* b = t.Add<CBlockMR>(813); b->m_nSlaveAddress = 2; b->m_nFunction = 5; b->m_nWriteMode = 1;
             b->m_wRegister = 0x1234; b->m_wCount = 3; b->m_wDeviceAddress = 7; b->m_nArea = 1; return b; },
         "3B 00 FF FF FF FF 02 05 34 12 03 00 00 FF FF FF 01 01"},
        {"Modbus TCP read to remote server 2", 0x5388, [](CompileTest& t) {
             // Address and port come from the document's settings, not from the block, whose
             // m_nRemote of 1 counts from zero and picks server 2. The address is stored high byte
             // first (0A 00 00 05), unlike the port, where 503 = 0x01F7 gives F7 01.
             t.doc->m_Settings.Ethernet.nRemoteIp[1] = 0x0A000005; t.doc->m_Settings.Ethernet.wRemotePort[1] = 503;
             auto* b = t.Add<CBlockTCPMR>(828); b->m_nSlaveAddress = 3; b->m_nFunction = 3; b->m_wRegister = 10;
             b->m_wCount = 2; b->m_wDeviceAddress = 0x20; b->m_nPar[8] = 500; b->m_nArea = 2; b->m_nRemote = 1;
             b->m_bRetentive = 0; return b; },
         "09 40 FF FF FF FF 03 03 0A 00 02 00 20 00 F4 01 02 00 FF FF 0A 00 00 05 F7 01 01 00"},
        {"weekly timer, one cam Monday to Friday", 0x5388, [](CompileTest& t) {
             // Cam times are minutes since midnight: 8:30 is 510 (0x01FE) and 17:00 is 1020
             // (0x03FC). Days are a bit mask, so days 1 to 5 give 0x3E. The two unset cams have
             // FFFF for their times and no days.
             auto* b = t.Add<CBlockWT>(410); b->m_bRetentive = 0; b->ParPulse() = 1;
             for (int d = 1; d <= 5; ++d) b->m_bWeekDay[0][d] = 1;
             b->m_nOnTime[0][0] = 8; b->m_nOnTime[0][1] = 30; b->m_bOnUnset[0] = 0;
             b->m_nOffTime[0][0] = 17; b->m_nOffTime[0][1] = 0; b->m_bOffUnset[0] = 0;
             for (int c = 1; c < 3; ++c) b->m_bOnUnset[c] = b->m_bOffUnset[c] = 1;
             for (int c = 1; c < 3; ++c) for (int d = 0; d < 7; ++d) b->m_bWeekDay[c][d] = 0;
             b->m_bWeekDay[0][0] = b->m_bWeekDay[0][6] = 0; return b; },
         "24 40 FE 01 FC 03 FF FF FF FF FF FF FF FF 3E 00 00 01 00 00"},
        {"analog amplifier rounds its gain", 0x5388, [](CompileTest& t) {
             // The offset is a signed word, so -5 is 0xFFFB, stored as FB FF.
             auto* b = t.Add<CBlockAAMP>(805); b->m_dGain = 0.29; b->m_nOffset = -5; b->m_nDecimals = 2;
             return b; }, "42 40 FF FF 1D 00 FB FF 02 00 00 80"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new document for each row makes the block under test the first function block, so its
        // entry starts at offset 0.
        New(r.machine);
        CBlockObj* b = r.make(*this);
        ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
        // Each byte takes three characters except the last, which has no space after it: "0F 40"
        // has 5, and (5 + 1) / 3 = 2 bytes. The next check holds this against the compiler's own
        // length table for the series.
        const int length = static_cast<int>((std::strlen(r.bytes) + 1) / 3);
        EXPECT_EQ(length, CZorelCoreRule::CodeLengthOf(b->m_nType, doc->GetSeriesByte()));
        EXPECT_EQ(Entry(0, length), r.bytes);
    }
}

// What a damaged or hand-edited file can hold, refused with the block named.
TEST_F(CompileTest, Refusals)
{
    // One case: damage changes a document that has just compiled, and says is a piece of text the
    // resulting error must contain.
    struct Row {
        const char* name;
        std::function<void(CompileTest&)> damage;
        const char* says;
    };
    const Row rows[] = {
        {"gap in function numbers", [](CompileTest& t) { t.doc->GetBlockByNumber(9001)->m_nNumber = 9005; },
         "without gaps"},
        {"kind without code", [](CompileTest& t) { t.doc->AddBlock(new CBlockObj(811, 1)); }, "no code"},
        {"wired to a missing block", [](CompileTest& t) { t.doc->GetBlockByNumber(9000)->m_nSource[0] = 180; },
         "180"},
        {"reference to a missing block", [](CompileTest& t) {
             auto* b = t.doc->GetBlockByNumber(9001); b->RefInUse(0) = 1; b->m_nRefBlock[0] = 9050; }, "9050"},
        {"source of no operand kind", [](CompileTest& t) {
             auto* x = t.Add<CBlockOpenX>(606); t.doc->GetBlockByNumber(9000)->m_nSource[0] = x->m_nNumber; },
         "cannot read"},
        {"jump connector without partner", [](CompileTest& t) {
             // Number 7100 calls for a male connector at 5100, and the document has none.
             auto* f = t.Add<CBlockFemale>(901); f->m_nNumber = 7100;
             t.doc->GetBlockByNumber(9000)->m_nSource[0] = 7100; }, "partner"},
        {"jump connector without entering line", [](CompileTest& t) {
             // Both connectors are present and paired here, but nothing in the line list ends at
             // the male one, so there is no feeding block to find.
             t.Add<CBlockMale>(900); auto* f = t.Add<CBlockFemale>(901);
             t.doc->GetBlockByNumber(9000)->m_nSource[0] = f->m_nNumber; }, "line"},
        {"time base outside the list", [](CompileTest& t) { t.doc->GetBlockByNumber(9001)->Par1Base() = 3; },
         "time base"},
        {"time beyond 14 bits", [](CompileTest& t) {
             // 200 s in hundredths is 20000, above the 16383 that 14 bits can hold.
             auto* b = t.doc->GetBlockByNumber(9001); b->Par1Base() = 2; b->Par1Major() = 200; }, "14 bits"},
        {"code length unlike its kind's", [](CompileTest& t) { t.doc->GetBlockByNumber(9000)->m_wDeviceSize = 14; },
         "code length"},
        {"shift-register bit 16", [](CompileTest& t) { t.Add<CBlockSREG>(812)->ParBit() = 16; }, "bit"},
        {"register range selector 4", [](CompileTest& t) { t.Add<CBlockARRMXIV>(844)->Par1Minor() = 4; },
         "selection"},
        {"remote server 8", [](CompileTest& t) { t.Add<CBlockTCPMR>(828)->m_nRemote = 7; }, "remote server"},
        {"message text never numbered", [](CompileTest& t) { t.Add<CBlockMSGTEXT>(810); },
         "B0002: a message text without a number"},
        {"factor not a number", [](CompileTest& t) { t.Add<CBlockSQRT>(865)->m_dPar = NAN; }, "real"},
        {"gain too large", [](CompileTest& t) { t.Add<CBlockAAMP>(805)->m_dGain = 1e9; }, "real"},
        {"time zone 25", [](CompileTest& t) { t.Add<CBlockAC>(412)->Par2Base() = 25; }, "zone"},
        {"code beyond 24576 bytes", [](CompileTest& t) {
             for (int i = 0; i < 900; ++i) t.Add<CBlockARAMP>(817); }, "24576"},
        {"program name of 17", [](CompileTest& t) { t.doc->m_strProgramName = u"ABCDEFGHIJKLMNOPQ"; }, "16"},
        {"257 names", [](CompileTest& t) {
             for (int i = 0; i < 257; ++i) t.Add<CBlockLogic>(307)->m_strName = u"N"; }, "256"},
        {"fixed value beyond a word", [](CompileTest& t) {
             // Fixed values are stored times 100, so 400.0 would be 40000, past the 32767 of a
             // signed word.
             t.doc->m_Settings.SetFixedValue(3, 400.0); }, "AQ3"},
        {"189 logged items", [](CompileTest& t) {
             auto* log = t.Add<CBlockDataLog>(911);
             std::vector<CDataLogItem> items(189); for (auto& i : items) i.nNumber = 100;
             log->SetItems(items); }, "188"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row starts from the same small program: input 100, gate 9000 wired to it, and
        // timer 9001. The rows name these numbers directly, so changing the setup means changing
        // them as well.
        New(0x5388);
        AddInputs(1);
        Add<CBlockLogic>(307)->m_nSource[0] = 100;
        Add<CBlockDPR>(400);
        // The undamaged program has to compile first; otherwise the refusal below could come from
        // the setup and not from the damage.
        ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
        r.damage(*this);
        EXPECT_FALSE(Compile());
        EXPECT_NE(rule.m_strError.ToUtf8().find(r.says), std::string::npos) << rule.m_strError.ToUtf8();
    }
}

// Fills a document with exactly as many message texts as the series allows, 8 below 0x51 and 16
// from there on, and expects one more to be refused.
TEST_F(CompileTest, TextLimitsBySeries)
{
    for (WORD machine : {WORD(0x2188), WORD(0x5388)}) {
        New(machine);
        const int limit = machine < 0x5100 ? 8 : 16;
        for (int i = 0; i < limit; ++i)
        {
            // These texts go straight into the list without AddBlock, so the test sets the block
            // number and the text number itself. Block numbers must run on from 9000, because a
            // gap is refused for a different reason.
            auto* text = MakeBlock<CBlockMSGTEXT>(810);
            text->m_nNumber = 9000 + i;
            text->Par2Count() = i;
            doc->m_blockList.AddTail(text);
        }
        EXPECT_TRUE(Compile()) << rule.m_strError.ToUtf8();
        auto* extra = MakeBlock<CBlockMSGTEXT>(810);
        extra->m_nNumber = 9000 + limit;
        extra->Par2Count() = 0;
        doc->m_blockList.AddTail(extra);
        EXPECT_FALSE(Compile());
        EXPECT_NE(rule.m_strError.ToUtf8().find("message texts"), std::string::npos);
    }
}

TEST_F(CompileTest, SettingsRegions)
{
    New(0x5388);
    doc->m_strProgramName = u"AB1";
    // The two values differ in size to show two widths: region RD holds the first as a word, 01
    // 00, and the second in four bytes, 70 11 01 00.
    doc->m_Settings.nProtect[1] = 1;
    doc->m_Settings.nProtect[2] = 70000;
    doc->m_ComPorts[1].nValues[0] = 2;
    doc->m_Settings.HighSpeedInputs.SetSize(8);
    for (int i = 0; i < 8; ++i)
        doc->m_Settings.HighSpeedInputs[i] = 1;
    auto setFixed = [&](int i, double v) { doc->m_Settings.SetFixedValue(i, v); };
    // The values 2 and 1 tell the two inputs apart in region RV, where they arrive at bytes 17 and
    // 18.
    doc->m_Settings.nParamFlag1[1] = 2; // AI1
    doc->m_Settings.nParamFlag3[0] = 1; // AI2
    // Stored as hundredths, low byte first: 2.5 is 250 (FA 00), 9.999 rounds up to 1000 (E8 03)
    // and 0.29 is 29 (1D 00).
    setFixed(0, 2.5);
    setFixed(1, 9.999);
    setFixed(2, 0.29);
    doc->m_Settings.nParam[2] = 2;
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    EXPECT_EQ(At("K", 0, 16), "41 42 31 FF FF FF FF FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(At("L", 0, 16), "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(At("RD", 0, 6), "01 00 70 11 01 00");
    EXPECT_EQ(At("CM", 22, 2), "00 00");
    // After the letters LD come the digits of the pinned clock, 2026 12 13 20 05 09, with the two
    // characters of each pair swapped: 02 62 21 31 02 50 90.
    EXPECT_EQ(At("ID", 0, 16), "4C 44 30 32 36 32 32 31 33 31 30 32 35 30 39 30");
    EXPECT_EQ(At("FV", 0, 6), "FA 00 E8 03 1D 00"); // 9.999 and 0.29 rounded to nearest
    EXPECT_EQ(At("PW", 0, 9), "01 01 01 01 01 01 01 01 00");
    EXPECT_EQ(At("HT", 0, 4), "5A 00 EC FF");
    // The machine type itself, 0x5388, low byte first.
    EXPECT_EQ(At("M1", 0, 2), "88 53");
    EXPECT_EQ(At("RV", 6, 4), "00 00 26 00");
    EXPECT_EQ(At("RV", 10, 10), "FF FF FF FF FF FF 00 02 01 00");
    EXPECT_EQ(At("C", 0, 10), "64 00 E8 03 00 00 00 00 00 00");

    New(0x5288); // inputs I4-I7 are not high-speed below 0x53
    doc->m_Settings.HighSpeedInputs.SetSize(8);
    for (int i = 0; i < 8; ++i)
        doc->m_Settings.HighSpeedInputs[i] = 1;
    ASSERT_TRUE(Compile());
    EXPECT_EQ(At("PW", 0, 8), "01 01 01 01 00 00 00 00");
}

TEST_F(CompileTest, DataLogRegion)
{
    New(0x5388);
    AddInputs(2);
    Add<CBlockLogic>(307);
    auto* log = Add<CBlockDataLog>(911);
    // Input 101 with the inversion bit gives 0x0401, the same operand form as in the code entries,
    // and opens the region as 01 04.
    log->m_nSource[0] = 101;
    log->m_bInvert[0] = 1;
    log->m_bRetentive = 1;
    std::vector<CDataLogItem> items(2);
    items[0].nNumber = 9000, items[0].nParamIndex = 2;
    items[1].nNumber = 100;
    log->SetItems(items);
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    EXPECT_EQ(At("DL", 0, 24), "01 04 01 00 02 00 FF FF FF FF FF FF FF FF FF FF 07 03 00 20 00 FF 00 00");
    // The two items take four bytes each from offset 16, so the bytes from 24 on are still
    // unwritten.
    EXPECT_EQ(At("DL", 24, 4), "FF FF FF FF");
}

TEST_F(CompileTest, OlderSeriesLeavesTheNewerRegionsFresh)
{
    New(0x2188);
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    std::vector<BYTE> fresh(SETTINGS_BYTES);
    // A freshly initialised settings segment is the reference: for the older series the compiler
    // must leave the listed regions exactly as this call makes them.
    InitSettingsSegment(fresh.data());
    for (const char* r : {"C", "KV", "QT", "FV", "RV", "DL"})
        EXPECT_EQ(0, std::memcmp(fresh.data() + RegionOffset(r), rule.m_Settings.data() + RegionOffset(r),
                                 static_cast<size_t>(RegionSize(r))))
            << r;
}

TEST_F(CompileTest, NetworkRegionBothWays)
{
    New(0x5388);
    EthernetRecord& e = doc->m_Settings.Ethernet;
    // The cast is needed because the address has its top bit set and the field is a signed int. It
    // is stored high byte first at offset 8, while ports and times around it go low byte first.
    e.nLead[4] = static_cast<int>(0xC0A80102u); // 192.168.1.2
    e.nTimes[0] = 70000;
    e.strExtra[0] = u"my-ssid";
    e.nTrail[6] = 503;
    doc->m_Settings.Wifi.strE[1] = u"0123456789012345678901234567890123"; // cut at 30
    doc->m_Settings.Wifi.nF[3] = 9;
    ASSERT_TRUE(Compile());
    EXPECT_EQ(At("NC", 0, 22), "00 00 01 00 00 00 01 00 C0 A8 01 02 00 00 00 00 00 00 00 00 F6 01");
    EXPECT_EQ(At("NC", 22, 2), "FF FF");
    EXPECT_EQ(At("NC", 84, 4), "70 11 01 00");
    EXPECT_EQ(At("NC", 120, 8), "6D 79 2D 73 73 69 64 00");
    EXPECT_EQ(At("NC", 202, 2), "F7 01");
    EXPECT_EQ(At("NC", 304, 6), "00 00 00 00 00 00");
    EXPECT_EQ(At("NC", 370, 8), "1E 00 0A 00 14 00 00 00");
    // The first two bytes are the 29th and 30th characters, 8 and 9, followed by zeros. The
    // 34-character text was cut, and the later field nF[3] still lands at its own offset, 474.
    EXPECT_EQ(At("NC", 466, 12), "38 39 00 00 00 00 00 00 09 00 FF FF");

    // The other direction: with 0 as second argument the region is read from the image just
    // compiled into a second document. Values must return unchanged, except that the long text
    // comes back as its first 30 characters.
    auto back = NewDoc(1, 0x5388);
    rule.TransferNetworkRegion(back.get(), 0);
    EXPECT_EQ(back->m_Settings.Ethernet.nLead[4], e.nLead[4]);
    EXPECT_EQ(back->m_Settings.Ethernet.nTimes[0], 70000);
    EXPECT_EQ(back->m_Settings.Ethernet.strExtra[0], CString(u"my-ssid"));
    EXPECT_EQ(back->m_Settings.Ethernet.nTrail[6], 503);
    EXPECT_EQ(back->m_Settings.Wifi.strE[1], CString(u"012345678901234567890123456789"));
    EXPECT_EQ(back->m_Settings.Wifi.nF[3], 9);
}

TEST_F(CompileTest, NamesByLcdMapOnTheOlderSeries)
{
    for (WORD machine : {WORD(0x2188), WORD(0x5388)}) {
        New(machine);
        // This gate stays unnamed so that the named one has index 1. Region A lists the indexes of
        // named blocks and region B their texts, padded to at least 8 bytes.
        Add<CBlockLogic>(307);
        Add<CBlockLogic>(307)->m_strName = u"A b.1";
        ASSERT_TRUE(Compile());
        EXPECT_EQ(At("A", 0, 4), "01 00 FF FF");
        // The older series maps the space to 5B and the full stop to 5C, while the letters and the
        // digit keep their codes. The padding is mapped too, so it is 5B there and 20 on the newer
        // series.
        EXPECT_EQ(At("B", 0, 8), machine < 0x5100 ? "41 5B 62 5C 31 5B 5B 5B" : "41 20 62 2E 31 20 20 20");
    }
}

TEST_F(CompileTest, ClearImageAndRegisterCopies)
{
    CZorelCoreRule clear;
    clear.AllocateImage(CZorelCoreRule::ALLOCATE_CLEAR, 0);
    EXPECT_EQ(clear.m_nCodeSize, 8576);
    // The clear image gets its register copy from the allocation alone: 8576 bytes make 4288
    // words, still unwritten.
    EXPECT_EQ(clear.m_RegSettings, std::vector<WORD>(4288, 0xFFFF));

    New(0x5388);
    ASSERT_TRUE(Compile());
    // The copies hold the image as 16-bit registers with the first byte of each pair on top, so
    // the image bytes 40 14 read as 0x4014. The 128 bytes of code become 64 registers.
    rule.MakeRegisterCopies();
    ASSERT_EQ(rule.m_RegSettings.size(), 5120u);
    EXPECT_EQ(rule.m_RegSettings[0], 0x4014); // size word 5184 = 0x1440, low byte first in the image
    EXPECT_EQ(rule.m_RegCode.size(), 64u);
}
