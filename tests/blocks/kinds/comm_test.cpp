// The communication kinds: the Modbus CRC, the CRC16 block, the master
// blocks' records, register base and steps against a fake link, UDC and WiFi.
#include "kindrig.h"

#include "blocks/kinds/comm.h"
#include "comm/modbus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

// ------------------------------------------------------------------ CRC

TEST(ModbusCrc, GivesTheStandardCheckValueInLineOrder)
{
    // The length passed is 9, so the terminating zero stays out of the CRC.
    const char* check = "123456789";
    // Register 0x4B37: 37 goes on the line first.
    EXPECT_EQ(CModBus::CalcCrc16(reinterpret_cast<const BYTE*>(check), 9), 0x374B);
    const BYTE request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    // A request to read one register from slave 1. The returned word has the byte that is sent
    // first in its high half, so 84 goes out before 0A.
    EXPECT_EQ(CModBus::CalcCrc16(request, 6), 0x840A);
    // With no bytes the start value remains. Both its halves are equal, so the byte order doesn't
    // show.
    EXPECT_EQ(CModBus::CalcCrc16(nullptr, 0), 0xFFFF);
}

// crcmod's predefined "modbus" CRC of the bytes, as a register value; -1 without the peer.
int CrcmodModbus(const std::vector<BYTE>& bytes)
{
    // Two hex digits for each byte, with the leading zero kept, because fromhex needs whole pairs;
    // the buffer has room for the two digits and the terminator.
    std::string hex;
    for (BYTE b : bytes) {
        char h[3];
        std::snprintf(h, sizeof h, "%02x", b);
        hex += h;
    }
    // Only hex digits are put into the command, so the nested quotes stay intact. Error output is
    // dropped: if the import fails, nothing is printed and the read below finds no number.
    const std::string cmd = "/usr/bin/python3 -c \"import crcmod.predefined as p; "
                            "print(p.mkCrcFun('modbus')(bytes.fromhex('" +
                            hex + "')))\" 2>/dev/null";
    // The pipe is closed on every way out. If popen fails the pointer is null and pclose is not
    // called.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    int value = -1;
    if (!pipe || std::fscanf(pipe.get(), "%d", &value) != 1)
        return -1;
    return value;
}

// Compares the CRC with an independent implementation over lengths from 1 to 255. The fixed seed
// makes the frames the same in every run, so a mismatch can be repeated.
TEST(ModbusCrc, AgreesWithCrcmodOnRandomFrames)
{
    std::mt19937 rng(11);
    for (int len : {1, 2, 7, 64, 255}) {
        std::vector<BYTE> frame(static_cast<size_t>(len));
        for (BYTE& b : frame)
            b = static_cast<BYTE>(rng());
        const int expected = CrcmodModbus(frame);
        // The skip leaves the whole test, so the remaining lengths are not tried either.
        if (expected < 0)
            GTEST_SKIP() << "python3-crcmod is not installed";
        const WORD line = CModBus::CalcCrc16(frame.data(), len);
        // crcmod returns the register value while CalcCrc16 returns line order, so the halves are
        // swapped first: 0x374B becomes 0x4B37.
        EXPECT_EQ(((line & 0xFF) << 8) | (line >> 8), expected) << "length " << len;
    }
}

// ------------------------------------------------------------------ CRC16 block

struct CrcCase {
    const char* name;
    // Range 0 takes the analog flags from number 4288 and range 1 the retentive ones from 24000;
    // offset and count are in words.
    int range, offset, count, enable;
    std::vector<std::pair<int, int>> blocks; // number, analog value (list order)
    int expected;                            // -1: crcmod over expectedWords
    std::vector<int> expectedWords;
};

// Fills a document with a few blocks, steps the CRC block once and compares m_llRun. The value is
// the plain register value, not the line order of CalcCrc16, so crcmod's result is compared
// without a swap.
TEST(Crc16Block, RunsTheModbusCrcOverTheWordsOfItsRange)
{
    // Offset 510 starts at 4798 and the area ends at 4799, so a count of 5 shrinks to 2 words.
    // Words are gathered in list order, not by number: with 4290 listed before 4288 and 4289
    // absent, the CRC runs over 0xBEEF, 0x0001 and a closing 0. An offset past the range leaves no
    // words, and 0xFFFF is the CRC of nothing, while a disabled block gives 0.
    const std::vector<CrcCase> cases = {
        {"two flags", 0, 0, 2, 1, {{4288, 0x0102}, {4289, 0x0304}}, 0x9D12, {}},
        {"disabled", 0, 0, 2, 0, {{4288, 0x0102}, {4289, 0x0304}}, 0, {}},
        {"cut at the area end", 0, 510, 5, 1, {{4797, 7}, {4798, 0x1111}, {4799, 0x2222}}, -1, {0x1111, 0x2222}},
        {"a missing block leaves no gap", 0, 0, 3, 1, {{4290, 0xBEEF}, {4288, 0x0001}}, -1, {0xBEEF, 0x0001, 0}},
        {"retentive range", 1, 2, 2, 1, {{24002, 0x8000}, {24003, -1}, {4290, 5}}, -1, {0x8000, 0xFFFF}},
        {"offset beyond the range", 1, 300, 2, 1, {{24000, 5}}, 0xFFFF, {}},
    };
    for (const CrcCase& c : cases) {
        KindRig rig;
        auto* crc = rig.Add(new CBlockCRC16(856), 9001);
        crc->Par1Minor() = c.range;
        crc->Par2Minor() = c.offset;
        crc->Par2Major() = c.count;
        rig.Digital(crc, 0, c.enable);
        for (auto [number, value] : c.blocks) {
            // The number alone decides the kind. The cast gives both branches of the conditional a
            // common pointer type.
            CBlockObj* b = number >= 24000 ? static_cast<CBlockObj*>(new CBlockRAM(613)) : new CBlockAnalogFlag(610);
            rig.Add(b, number)->m_nAnalogValue = value;
        }
        crc->Simulate(&rig.view);
        int expected = c.expected;
        // A CRC is never negative, so -1 can stand for a value to be computed.
        if (expected < 0) {
            std::vector<BYTE> bytes;
            for (int w : c.expectedWords) {
                // Low byte first, the order in which the block feeds its words. An analog value of
                // -1 goes in as FF FF.
                bytes.push_back(static_cast<BYTE>(w & 0xFF));
                bytes.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
            }
            expected = CrcmodModbus(bytes);
            // Leaves the test at the first case that needs crcmod; the cases with a fixed value
            // before it have been checked by then.
            if (expected < 0)
                GTEST_SKIP() << "python3-crcmod is not installed";
        }
        EXPECT_EQ(crc->m_llRun, expected) << c.name;
    }
}

// ------------------------------------------------------------------ master records

TEST(ModbusRecords, StoreTheirFieldsAfterTheBlockRecord)
{
    // The fields get mostly different values, so two fields stored in the wrong order or width
    // change the bytes.
    CBlockMW mw(814);
    mw.m_nNumber = 9003;
    mw.m_nSlaveAddress = 0x11;
    mw.m_nArea = 2;
    mw.m_nFunction = 15;
    mw.m_wRegister = 0x1234;
    mw.m_wCount = 9;
    mw.m_wDeviceAddress = 0xABCD;
    mw.m_wConstant2 = 0x0102;
    mw.m_nPort = -1;
    mw.m_nWriteMode = 1;
    mw.m_nLocalArea = 3;
    mw.m_wLocalOffset = 0x0304;
    mw.m_strConstant1 = u"ABCD";
    mw.m_strConstant2 = u"12";
    // The request part shared by the serial and the TCP records, in stored order with the width of
    // each field. It appends to the given bytes and returns them, so the TCP case can add its own
    // field at the end.
    const auto fields = [](Bytes& b) -> Bytes& {
        return b.u8(0x11).u8(2).u8(15).u16(0x1234).u16(9).u16(0xABCD).u16(0x0102).i32(-1).u8(1).i32(3).u16(0x0304)
            .text(u"ABCD")
            .text(u"12");
    };
    Bytes mwBytes;
    // The class tag and the common block record come first; RecordBytes takes the latter from the
    // same block, so only the request fields are spelled out here.
    mwBytes.newClass(2, "CBlockMW").raw(RecordBytes(mw));
    EXPECT_EQ(StoreObject(&mw), fields(mwBytes).v);

    CBlockTCPMR tcp(828);
    tcp.m_nSlaveAddress = 0x11;
    tcp.m_nArea = 2;
    tcp.m_nFunction = 15;
    tcp.m_wRegister = 0x1234;
    tcp.m_wCount = 9;
    tcp.m_wDeviceAddress = 0xABCD;
    tcp.m_wConstant2 = 0x0102;
    tcp.m_nPort = -1;
    tcp.m_nWriteMode = 1;
    tcp.m_nLocalArea = 3;
    tcp.m_wLocalOffset = 0x0304;
    tcp.m_strConstant1 = u"ABCD";
    tcp.m_strConstant2 = u"12";
    tcp.m_nRemote = 6;
    Bytes tcpBytes;
    tcpBytes.newClass(2, "CBlockTCPMR").raw(RecordBytes(tcp));
    // The TCP record is the serial one plus the peer index as a 32-bit value at the very end.
    EXPECT_EQ(StoreObject(&tcp), fields(tcpBytes).i32(6).v);

    // Each stored value comes back.
    std::unique_ptr<CObject> back(LoadObject(StoreObject(&tcp)));
    // The cast checks that the class came back as well, not just the bytes.
    auto* t = dynamic_cast<CBlockTCPMR*>(back.get());
    ASSERT_NE(t, nullptr);
    // Storing the loaded block again compares all stored fields at once; one that was lost in
    // loading would show its default instead.
    EXPECT_EQ(StoreObject(t), StoreObject(&tcp));
}

// A record with function 0 gets its code from m_nArea on the way through the archive. Reads map
// index 0 to 3 onto codes 1 to 4, and writes use 5 for 0, 15 for 2 and 16 for 3. An index past the
// list has no code, so 0 stays.
TEST(ModbusRecords, RepairAFunctionCodeOfZeroFromTheIndex)
{
    struct Case {
        const char* name;
        std::function<CBlockObj*()> make;
        int area, expected;
    };
    const std::vector<Case> cases = {
        {"write, area 2", [] { return new CBlockMW(814); }, 2, 15},
        {"write, area 0", [] { return new CBlockMW(814); }, 0, 5},
        {"read, area 1", [] { return new CBlockMR(813); }, 1, 2},
        {"read, area 3", [] { return new CBlockMR(813); }, 3, 4},
        {"TCP write, area 3", [] { return new CBlockTCPMW(829); }, 3, 16},
        {"TCP read, area 0", [] { return new CBlockTCPMR(828); }, 0, 1},
        {"area beyond the list", [] { return new CBlockMW(814); }, 4, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBlockObj> src(c.make());
        // The serial and TCP kinds share CModbusRequest, so one cast serves every case.
        auto* req = dynamic_cast<CModbusRequest*>(src.get());
        // Has to be set by hand, since the constructors already choose 1 for reads and 5 for
        // writes.
        req->m_nFunction = 0;
        req->m_nArea = static_cast<BYTE>(c.area);
        std::unique_ptr<CObject> back(LoadObject(StoreObject(src.get())));
        auto* loaded = dynamic_cast<CModbusRequest*>(back.get());
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_EQ(loaded->m_nFunction, c.expected) << c.name;
    }
}

// The four values follow the block record as signed 32-bit numbers, so the -2 survives. The copy
// is checked by its stored bytes, which covers the common block fields too.
TEST(WifiRecords, StoreFourWordsAndCopiesCarryThem)
{
    CBlockWIFIAI ai(826);
    ai.m_nWifiSource = 1;
    ai.m_nWifiId = 6;
    ai.m_nBlockType = -2;
    ai.m_nBlockNumber = 31;
    EXPECT_EQ(StoreObject(&ai), Bytes().newClass(2, "CBlockWIFIAI").raw(RecordBytes(ai)).i32(1).i32(6).i32(-2).i32(31).v);

    CBlockWIFIAI copy(826);
    ai.CopyTo(&copy, TRUE);
    EXPECT_EQ(StoreObject(&copy), StoreObject(&ai));
}

// Compares the stored bytes of copy and source, so a field added to the record but left out of
// CopyTo shows up here once it is given a value other than its default.
TEST(ModbusCopies, CarryEveryRequestField)
{
    CBlockMR mr(813);
    mr.m_nSlaveAddress = 7;
    mr.m_nFunction = 3;
    mr.m_nArea = 2;
    mr.m_nPort = 2;
    mr.m_wRegister = 0x40;
    mr.m_wCount = 3;
    mr.m_nLocalArea = 1;
    mr.m_wLocalOffset = 4;
    mr.m_strConstant1 = u"FF";
    mr.Par1Base() = 5;
    CBlockMR mrCopy(813);
    mr.CopyTo(&mrCopy, TRUE);
    EXPECT_EQ(StoreObject(&mrCopy), StoreObject(&mr));

    // The TCP kind has the peer index besides the shared request fields, so its copy is tested
    // separately.
    CBlockTCPMW tcp(829);
    tcp.m_nRemote = 4;
    tcp.m_nPort = 1;
    tcp.m_strConstant2 = u"1234";
    tcp.m_wConstant2 = 0x1234;
    CBlockTCPMW tcpCopy(829);
    tcp.CopyTo(&tcpCopy, TRUE);
    EXPECT_EQ(StoreObject(&tcpCopy), StoreObject(&tcp));
    tcp.CopyTo(nullptr, TRUE); // nothing happens
}

// Checks the values that a newly made block carries before anything is edited: sizes, flags, the
// first function code and the markers in m_nSource. The serial read and write kinds have the same
// layout, the two TCP kinds differ from each other at indices 6 and 8.
TEST(ModbusConstruction, SetTheOperandLayoutOfTheirKind)
{
    struct Case {
        std::function<CBlockObj*()> make;
        int inputs, outputs, size, operands, flags, function;
        std::vector<int> sources; // indices 2..12
    };
    const std::vector<Case> cases = {
        {[] { return new CBlockMR(813); }, 3, 1, 18, 8, 0, 1, {55, 82, 83, 84, 85, 86, 57, 53, 0, 0, 0}},
        {[] { return new CBlockMW(814); }, 3, 1, 18, 8, 0, 5, {55, 82, 83, 84, 85, 86, 57, 53, 0, 0, 0}},
        {[] { return new CBlockTCPMR(828); }, 3, 1, 28, 13, 0, 1, {55, 82, 83, 84, 57, 86, 53, 41, 0, 42, 43}},
        {[] { return new CBlockTCPMW(829); }, 3, 1, 28, 13, 0, 5, {55, 82, 83, 84, 85, 86, 57, 41, 0, 42, 43}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBlockObj> b(c.make());
        EXPECT_EQ(b->m_nInputs, c.inputs);
        EXPECT_EQ(b->m_wDeviceSize, c.size);
        EXPECT_EQ(b->m_nKindWord, c.operands);
        EXPECT_EQ(b->m_byFlags, c.flags);
        EXPECT_EQ(dynamic_cast<CModbusRequest*>(b.get())->m_nFunction, c.function);
        EXPECT_EQ(b->m_nPar[8], 0); // cycle 0
        // The list starts at index 2, so its first entry belongs to m_nSource[2] and its eleventh
        // to m_nSource[12].
        for (size_t i = 0; i < c.sources.size(); ++i)
            EXPECT_EQ(b->m_nSource[2 + i], c.sources[i]) << b->m_nType << " index " << 2 + i;
    }
}

// The same kind of check for the UDC, CRC and WiFi blocks. Only the listed indices are compared,
// as pairs of index and marker. The two WiFi output kinds have three inputs and no output, and
// their first marker stands at index 2 instead of 1.
TEST(CommConstruction, UdcCrcAndWifiRows)
{
    struct Case {
        std::function<CBlockObj*()> make;
        int inputs, outputs, size, operands, flags;
        std::vector<std::pair<int, int>> markers;
    };
    const std::vector<Case> cases = {
        {[] { return new CBlockUDC(855); }, 2, 1, 24, 15, 0x08,
         {{1, 55}, {2, 57}, {3, 82}, {7, 58}, {9, 59}, {11, 64}, {15, 63}}},
        {[] { return new CBlockCRC16(856); }, 2, 1, 12, 5, 0x2E, {{1, 55}, {2, 85}, {3, 83}, {4, 53}}},
        {[] { return new CBlockWIFIIn(824); }, 2, 1, 12, 8, 0x0F, {{1, 55}, {2, 98}, {5, 101}, {6, 58}, {7, 53}}},
        {[] { return new CBlockWIFIOut(825); }, 3, 0, 12, 7, 0x0F, {{2, 55}, {3, 98}, {6, 53}}},
        {[] { return new CBlockWIFIAI(826); }, 2, 1, 12, 7, 0x0F, {{1, 55}, {4, 100}, {5, 53}, {6, 53}}},
        {[] { return new CBlockWIFIAOut(827); }, 3, 0, 12, 7, 0x0F, {{2, 55}, {5, 100}, {6, 53}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBlockObj> b(c.make());
        EXPECT_EQ(b->m_nInputs, c.inputs) << b->m_nType;
        EXPECT_EQ(b->m_nOutputs, c.outputs) << b->m_nType;
        EXPECT_EQ(b->m_wDeviceSize, c.size) << b->m_nType;
        EXPECT_EQ(b->m_nKindWord, c.operands) << b->m_nType;
        EXPECT_EQ(b->m_byFlags, c.flags) << b->m_nType;
        for (auto [index, marker] : c.markers)
            EXPECT_EQ(b->m_nSource[index], marker) << b->m_nType << " index " << index;
    }
    // The defaults that are not 0 come first: cycle, Par4Major and Par4Minor start at 1.
    CBlockUDC udc(855);
    EXPECT_EQ(udc.Par1Base(), 1);
    EXPECT_EQ(udc.Par4Major(), 1);
    EXPECT_EQ(udc.Par4Minor(), 1);
    EXPECT_EQ(udc.Par2Base(), 0);
    EXPECT_EQ(udc.ParOption(), 0);
    // Every other parameter starts at 0: no start character, both data addresses 0.
    EXPECT_EQ(udc.ParYearly(), 0);
    EXPECT_EQ(udc.ParOffYear(), 0);
    EXPECT_EQ(udc.ParOnYear(), 0);
    // The CRC block starts with a count of one word.
    EXPECT_EQ(CBlockCRC16(856).Par2Major(), 1);
    // The archive's default constructors set the flags byte only.
    EXPECT_EQ(CBlockUDC().m_byFlags, 0x08);
    EXPECT_EQ(CBlockCRC16().m_byFlags, 0x2E);
    EXPECT_EQ(CBlockMR().m_byFlags, 0);
}

// ------------------------------------------------------------------ register base

TEST(ModbusRegisterBase, PicksTheModuleAddressOfTheLocalRange)
{
    // type selects a write block (814) or a read block (813). mode 0 lets the block work out the
    // address, and 1 leaves it to the user.
    struct Case {
        int type, function, localArea, offset, mode;
        int address, area; // expected
    };
    // The address is the base of the local range plus the offset: analog inputs start at 500, so
    // offset 3 gives 503, and outputs at 256, so offset 2 gives 258. The area is the place of the
    // function code in its list: 5, 6, 15, 16 for writes and 1 to 4 for reads both give 0 to 3.
    // This is the reverse of the repair done for a function of 0.
    const Case cases[] = {
        {814, 16, 2, 3, 0, 503, 3},    // analog inputs
        {814, 5, 3, 1, 0, 7001, 0},    // retentive flags
        {814, 15, 2, 0, 0, 0, 2},      // inputs from 0
        {814, 6, 0, 10, 0, 606, 1},    // analog flags
        {813, 1, 1, 2, 0, 258, 0},     // outputs
        {813, 3, 2, 0, 0, 7000, 2},    // retentive analog flags
        {813, 4, 3, 5, 0, 5, 3},       // no range: base 0
        {813, 2, -1, 65535, 0, 65535, 1},
        {814, 16, 2, 3, 1, 0x7777, 9}, // manual: untouched
    };
    for (const Case& c : cases) {
        // The write block derives from the read block, so one pointer type holds both.
        std::unique_ptr<CBlockMR> b(c.type == 814 ? new CBlockMW(814) : new CBlockMR(813));
        b->m_nFunction = static_cast<BYTE>(c.function);
        b->m_nLocalArea = c.localArea;
        b->m_wLocalOffset = static_cast<WORD>(c.offset);
        b->m_nWriteMode = static_cast<BYTE>(c.mode);
        // Neither 0x7777 nor area 9 is a result of any computed row, so a field that was not
        // written is noticed, and the manual row can show that both stay.
        b->m_wDeviceAddress = 0x7777;
        b->m_nArea = 9;
        b->GetRegisterBase();
        EXPECT_EQ(b->m_wDeviceAddress, c.address) << c.type << "/" << c.function << "/" << c.localArea;
        EXPECT_EQ(b->m_nArea, c.area) << c.type << "/" << c.function << "/" << c.localArea;
    }
}

// ------------------------------------------------------------------ master steps

struct MasterRig : KindRig {
    explicit MasterRig(int mode = DOC_MODE_FBD) : KindRig(mode) {}
    // Adds a master with its cycle and wires a digital input to pin 0 as enable and to pin 1 as
    // reset. The block is not yet in a ring; the test puts it into the link's m_ring itself.
    template <class T>
    T* Master(T* b, int number, int cycle)
    {
        Add(b, number);
        b->Par1Base() = cycle;
        enable[b] = Digital(b, 0);
        reset[b] = Digital(b, 1);
        return b;
    }
    // Looked up by master. Operator [] would add a null entry for a block that did not come
    // through Master, so use only those.
    std::map<CBlockObj*, CBlockIn*> enable, reset;
};

// Plays the worker by hand: both blocks step, the current one signals, its result is applied and
// the ring moves on. Blocks a and b alternate, so a gets rounds 0, 2 and 4, all successful, and b
// gets the failed rounds 1 and 3.
TEST(ModbusMasterStep, CycleZeroServesTheBlockAtEveryTurn)
{
    MasterRig rig;
    auto* a = rig.Master(new CBlockMR(813), 9001, 0);
    auto* b = rig.Master(new CBlockMW(814), 9002, 0);
    FakeMasterLink& link = rig.view.m_serial[0];
    link.m_ring = {a, b};
    rig.enable[a]->Q() = 1;
    rig.enable[b]->Q() = 1;
    for (int round = 0; round < 5; ++round) {
        // The trigger count is not cleared between rounds, so it is compared with its value before
        // the two steps.
        const int triggers = link.m_nTriggers;
        a->Simulate(&rig.view);
        b->Simulate(&rig.view);
        EXPECT_EQ(link.m_nTriggers, triggers + 1) << "only the current entry signals";
        // The worker's result reaches the block through the scan.
        auto* current = static_cast<CBlockMR*>(link.GetCurrentEntry());
        current->ApplyRequestResult(&rig.view, round % 2 == 0, TRUE);
        EXPECT_EQ(current->Q(), round % 2 == 0 ? 1 : 0);
        link.Advance();
    }
    // With cycle 0 a block never hands on its turn by itself; the ring moved only through Advance.
    EXPECT_EQ(link.m_nPasses, 0);
    // A simulation never changes what Save writes: the counter is not m_nPar[17].
    EXPECT_EQ(a->m_nPar[17], 2);
    // A serial block counts its requests even with cycle 0: three rounds were its own.
    EXPECT_EQ(a->GetRequestCount(), 3);
}

TEST(ModbusMasterStep, CycleThreeGivesUpTheTurnAfterThreeRequestsUntilEnableDrops)
{
    MasterRig rig;
    auto* a = rig.Master(new CBlockMR(813), 9001, 3);
    auto* b = rig.Master(new CBlockMR(813), 9002, 0);
    FakeMasterLink& link = rig.view.m_serial[1];
    // Both blocks must name port 1, as the ring sits on that slot's link.
    a->m_nPort = b->m_nPort = 1;
    link.m_ring = {a, b};
    rig.enable[a]->Q() = 1;
    rig.enable[b]->Q() = 1;
    // One scan with an instant worker: if a step signalled, the current entry gets a good result
    // and the ring moves on. Without a signal the ring stays, so a block that has used up its
    // requests must pass the turn itself.
    auto scan = [&] {
        a->Simulate(&rig.view);
        b->Simulate(&rig.view);
        if (link.m_nTriggers > 0) {
            static_cast<CBlockMR*>(link.GetCurrentEntry())->ApplyRequestResult(&rig.view, TRUE, TRUE);
            link.m_nTriggers = 0;
            link.Advance();
        }
    };
    for (int i = 0; i < 12; ++i)
        scan();
    // After three requests a only passes its turn. b steps later in the same scan and can take it
    // at once, so it goes on collecting requests.
    EXPECT_EQ(a->GetRequestCount(), 3);
    EXPECT_GE(b->GetRequestCount(), 6) << "the other block keeps running";
    EXPECT_GT(link.m_nPasses, 0);

    // Dropping enable for a single scan clears both the count and Q; after that a has three new
    // requests, which the second loop uses up.
    rig.enable[a]->Q() = 0;
    scan();
    EXPECT_EQ(a->GetRequestCount(), 0);
    EXPECT_EQ(a->Q(), 0);
    rig.enable[a]->Q() = 1;
    for (int i = 0; i < 12; ++i)
        scan();
    EXPECT_EQ(a->GetRequestCount(), 3);
}

TEST(ModbusMasterStep, ResetHoldsQAtZeroWithoutARequest)
{
    // Ladder mode, because the contact linked through m_nRefNumber has to follow Q there.
    MasterRig rig(DOC_MODE_LAD);
    auto* a = rig.Master(new CBlockMR(813), 9001, 0);
    auto* contact = rig.Add(new CBlockMake(700), 200);
    contact->m_nRefNumber = 9001;
    FakeMasterLink& link = rig.view.m_serial[0];
    link.m_ring = {a};
    // Q and the contact start at 1, so the zeros below must come from the steps. The block is
    // enabled and has the turn, which leaves the reset as the only reason for no request.
    a->Q() = 1;
    contact->m_nContactState = 1;
    rig.enable[a]->Q() = 1;
    rig.reset[a]->Q() = 1;
    for (int i = 0; i < 3; ++i)
        a->Simulate(&rig.view);
    EXPECT_EQ(a->Q(), 0);
    EXPECT_EQ(contact->m_nContactState, 0) << "the linked contact follows";
    EXPECT_EQ(link.m_nTriggers, 0);
}

// Three steps of an enabled block against different link states, so the result is 0 or 3 triggers.
// While the port is closed the block signals even when it is not its turn, so that the worker gets
// woken; once open, only the current entry signals.
TEST(ModbusMasterStep, SerialLinkStates)
{
    struct Case {
        const char* name;
        int port;
        BOOL hasLink, worker, open, current;
        int triggers;
    };
    const Case cases[] = {
        {"no worker for the slot", 0, TRUE, FALSE, TRUE, TRUE, 0},
        {"port not open: every step signals", 0, TRUE, TRUE, FALSE, FALSE, 3},
        {"not its turn", 2, TRUE, TRUE, TRUE, FALSE, 0},
        {"its turn", 2, TRUE, TRUE, TRUE, TRUE, 3},
        {"slot without link", 1, FALSE, TRUE, TRUE, TRUE, 0},
        {"no slot chosen", -1, TRUE, TRUE, TRUE, TRUE, 0},
        {"slot out of range", 7, TRUE, TRUE, TRUE, TRUE, 0},
    };
    for (const Case& c : cases) {
        MasterRig rig;
        auto* a = rig.Master(new CBlockMR(813), 9001, 0);
        // Never stepped and not enabled; it only takes the front of the ring in the cases where a
        // must not be current.
        auto* other = rig.Add(new CBlockMR(813), 9002);
        a->m_nPort = c.port;
        a->Q() = 1;
        // A port without a slot is mapped to 0 to stay inside the arrays. Link 0 is then fully
        // ready, so zero triggers show that the block did not fall back to it.
        const int slot = c.port >= 0 && c.port < 3 ? c.port : 0;
        rig.view.m_bSerial[slot] = c.hasLink;
        FakeMasterLink& link = rig.view.m_serial[slot];
        link.m_bWorker = c.worker;
        link.m_bOpen = c.open;
        // The front of the ring is the current entry.
        link.m_ring = c.current ? std::vector<CBlockObj*>{a, other} : std::vector<CBlockObj*>{other, a};
        rig.enable[a]->Q() = 1;
        for (int i = 0; i < 3; ++i)
            a->Simulate(&rig.view);
        EXPECT_EQ(link.m_nTriggers, c.triggers) << c.name;
        // Covers ports -1 and 7. Q was set to 1 before the steps, so the block has to clear it.
        if (a->GetSerialSlot() < 0) {
            EXPECT_EQ(a->Q(), 0) << c.name << ": a block without a slot keeps Q 0";
        }
    }
}

TEST(ModbusTcpStep, FollowsTheConnectionOfItsPeer)
{
    // Both blocks use peer 3 and so share one link, but only a is enabled. a has a cycle of 2 and
    // b has none.
    MasterRig rig;
    auto* a = rig.Master(new CBlockTCPMR(828), 9001, 2);
    auto* b = rig.Master(new CBlockTCPMW(829), 9002, 0);
    a->m_nRemote = b->m_nRemote = 3;
    FakeMasterLink& link = rig.view.m_tcp[3];
    link.m_ring = {a, b};
    rig.enable[a]->Q() = 1;

    // Not connected: Q 0 and the current entry's worker connects.
    link.m_bOpen = FALSE;
    a->Q() = 1;
    a->Simulate(&rig.view);
    EXPECT_EQ(a->Q(), 0);
    EXPECT_EQ(link.m_nTriggers, 1);

    // Connected: two counted requests, then the turn goes on with Q 0.
    link.m_bOpen = TRUE;
    // The ring is not advanced here, so a keeps the turn for both requests. The second one fills
    // its cycle of 2.
    for (int i = 0; i < 2; ++i) {
        a->Simulate(&rig.view);
        a->ApplyRequestResult(&rig.view, TRUE, TRUE);
    }
    EXPECT_EQ(a->GetRequestCount(), 2);
    EXPECT_EQ(a->Q(), 1);
    // With the cycle used up this step makes no request: it clears Q, although the last result was
    // good, and passes the turn to b.
    a->Simulate(&rig.view);
    EXPECT_EQ(a->Q(), 0);
    EXPECT_EQ(link.m_nPasses, 1);
    EXPECT_EQ(link.GetCurrentEntry(), b);

    // Without a cycle a request is not counted.
    b->ApplyRequestResult(&rig.view, TRUE, TRUE);
    // Unlike the serial blocks, a TCP block with cycle 0 leaves its count at 0.
    EXPECT_EQ(b->GetRequestCount(), 0);
}

// Valid peers are 0 to 6 on port 0. Any other port or peer gives no peer at all, so GetRemotePeer
// returns -1 and the block never signals.
TEST(ModbusTcpStep, BlocksWithoutAPeerKeepQAtZero)
{
    struct Case {
        const char* name;
        int port, remote;
    };
    const Case cases[] = {
        {"WiFi connection", 1, 0},
        {"unknown connection", 5, 0},
        {"peer beyond the seven", 0, 7},
        {"negative peer", 0, -1},
    };
    for (const Case& c : cases) {
        MasterRig rig;
        auto* a = rig.Master(new CBlockTCPMR(828), 9001, 0);
        a->m_nPort = c.port;
        a->m_nRemote = c.remote;
        // Makes the block current on link 0, so a wrong fallback to the first peer would cause a
        // trigger.
        rig.view.m_tcp[0].m_ring = {a};
        rig.enable[a]->Q() = 1;
        for (int i = 0; i < 3; ++i)
            a->Simulate(&rig.view);
        EXPECT_EQ(a->Q(), 0) << c.name;
        EXPECT_EQ(a->GetRemotePeer(), -1) << c.name;
        // Looks at every link, since a bad index might have reached a different one.
        for (const FakeMasterLink& l : rig.view.m_tcp)
            EXPECT_EQ(l.m_nTriggers, 0) << c.name;
    }
}

TEST(UdcStep, QFollowsTheEnableInputsChanges)
{
    KindRig rig;
    auto* udc = rig.Add(new CBlockUDC(855), 9001);
    CBlockIn* en = rig.Digital(udc, 0);
    en->Q() = 1;
    udc->Simulate(&rig.view);
    EXPECT_EQ(udc->Q(), 1);
    // The step has used up the change mark of the enable pin, so the same edge is not handled
    // twice.
    EXPECT_EQ(udc->m_bPinChanged[0], 0);
    en->Q() = 0;
    udc->Simulate(&rig.view);
    EXPECT_EQ(udc->Q(), 0);
    int32_t cycle = 0;
    udc->Par1Base() = 12;
    // Slot 1 reports the cycle parameter as it stands now, without another step in between.
    EXPECT_TRUE(udc->GetSimSlotValue(1, &cycle));
    EXPECT_EQ(cycle, 12);
}

// Enable is on for all three steps and Q still stays 0: in the simulation this block passes on no
// received value.
TEST(WifiStep, KeepsTheOutputAtZero)
{
    KindRig rig;
    auto* in = rig.Add(new CBlockWIFIIn(824), 9001);
    rig.Digital(in, 0, 1);
    for (int i = 0; i < 3; ++i)
        in->Simulate(&rig.view);
    EXPECT_EQ(in->Q(), 0);
}

} // namespace
