// The word and bit kinds: results as tables of (input, parameter or
// reference) -> result, the change status and kept values, the Boolean
// truth table, the trigger date time and the connector-range block.
#include "kindrig.h"

#include "blocks/kinds/extended.h"
#include "blocks/kinds/maths.h"
#include "blocks/kinds/words.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A referenced block offering any real value (an analog kind's output).
FakeKind* RefOf(KindRig& rig, CBlockObj* reader, int slot, double value)
{
    // The number depends on the slot, so references in different slots of one reader do not
    // collide.
    auto* ref = rig.Add(new FakeKind("CBlockRefStub", 816, 1, "CBlockAnalog"), 9500 + slot);
    ref->m_values[KindValue::R0] = value;
    // The reader is linked by pointer, so the reference works without a lookup by block number.
    reader->m_pRefBlock[slot] = ref;
    return ref;
}

// One row of a result table. An empty inputs list leaves the analog pins unwired, and a null setup
// keeps the parameters the constructor set.
struct WordCase {
    const char* name;
    std::function<CBlockObj*()> make;
    std::vector<int> inputs;                          // analog input words
    std::function<void(KindRig&, CBlockObj*)> setup;  // parameters and references
    long long expected;                               // m_llRun after one step
};

// Gives each case a fresh rig, so no kept value carries over. Inputs, parameters and references
// are in place before the start reset, because that presets the block's caches from them; a single
// simulation step then yields the result to compare.
void RunCases(const std::vector<WordCase>& cases)
{
    for (const WordCase& c : cases) {
        KindRig rig;
        CBlockObj* b = rig.Add(c.make(), 9001);
        for (size_t i = 0; i < c.inputs.size(); ++i)
            rig.Analog(b, static_cast<int>(i), c.inputs[i]);
        if (c.setup)
            c.setup(rig, b);
        b->ResetAtSimStart(&rig.view);
        // The marker goes in after the reset, so nothing the reset does to m_llRun can remove it.
        b->m_llRun = 0x7777; // a step that computes nothing would leave this
        b->Simulate(&rig.view);
        EXPECT_EQ(b->m_llRun, c.expected) << c.name;
    }
}

// Builds a setup step for a WordCase. The value is captured by copy because the step runs long
// after this call has returned.
auto Par1Major(int v)
{
    return [v](KindRig&, CBlockObj* b) { b->Par1Major() = v; };
}
// The same for a count, mask or mode that comes from a referenced block in slot 0 instead of the
// parameter.
auto Ref0(double v)
{
    return [v](KindRig& rig, CBlockObj* b) { RefOf(rig, b, 0, v); };
}

TEST(WordKinds, ConvertShiftAndMask)
{
    // Inputs are signed words: -32767 is 0x8001, which rotated left by 1 gives 3. Rotation counts
    // are cut to whole numbers and limited to 15: 0.5 rotates by 0, 40 turns 1 right by 15 into 2,
    // and 99 turns 1 left into bit 15. BCD keeps the last four digits, so 12345 gives 0x2345, and
    // 9999 stays the positive 0x9999. Shifting right copies the sign bit. A referenced mask loses
    // its fraction and then its upper bits.
    RunCases({
        {"BCD of 12345", [] { return new CBlockBCD(832); }, {12345}, nullptr, 0x2345},
        {"BCD of -5", [] { return new CBlockBCD(832); }, {-5}, nullptr, 0},
        {"BCD of 9999 is not sign-extended", [] { return new CBlockBCD(832); }, {9999}, nullptr, 39321},
        {"binary of 0x1234", [] { return new CBlockBIN(833); }, {0x1234}, nullptr, 1234},
        {"binary of 0x12A4", [] { return new CBlockBIN(833); }, {0x12A4}, nullptr, 0},
        {"binary of a negative word", [] { return new CBlockBIN(833); }, {-4660}, nullptr, 0},
        {"rotate left 0x8001 by 1", [] { return new CBlockROL(834); }, {-32767}, Par1Major(1), 3},
        {"rotate right 1 by 1", [] { return new CBlockROR(835); }, {1}, Par1Major(1), -32768},
        {"rotate by a referenced 0.5", [] { return new CBlockROL(834); }, {0x1234}, Ref0(0.5), 0x1234},
        {"rotate by a referenced 40", [] { return new CBlockROR(835); }, {1}, Ref0(40), 2},
        {"rotate by a damaged count", [] { return new CBlockROL(834); }, {1}, Par1Major(99), -32768},
        {"shift right -32768 by 15", [] { return new CBlockSHR(837); }, {-32768}, Par1Major(15), -1},
        {"shift left 0x4000 by 1", [] { return new CBlockSHL(836); }, {0x4000}, Par1Major(1), -32768},
        {"AND with a referenced 70000.9", [] { return new CBlockANDM(838); }, {-1}, Ref0(70000.9), 70000 & 0xFFFF},
        {"OR", [] { return new CBlockORM(839); }, {0x0F00}, Par1Major(0x00F0), 0x0FF0},
        {"NOT", [] { return new CBlockNOTM(840); }, {0x00FF}, nullptr, -256},
        {"NAND", [] { return new CBlockNANDM(841); }, {0x0FF0}, Par1Major(0x00FF), ~0x00F0},
        {"NOR", [] { return new CBlockNORM(842); }, {0x0F00}, Par1Major(0x00F0), ~0x0FF0},
        {"XOR", [] { return new CBlockXORM(843); }, {0x0FF0}, Par1Major(-1), ~0x0FF0},
    });
}

TEST(WordKinds, MaxMinAverageAndRandom)
{
    // Mode 0 is the maximum, 1 the minimum and 2 the average.
    auto mode = [](int m) { return Par1Major(m); };
    // The average of -3 and 0 is -1.5 and is cut towards zero; two inputs of 32767 must not
    // overflow while being summed. A referenced mode is cut to a whole number and limited, so 1.9
    // is the minimum and 9 the average. A stored mode of 5 is not limited but gives 0. A random
    // range of 1 leaves only 0 to draw, and negative ranges give 0 too.
    RunCases({
        {"average of -3 and 0", [] { return new CBlockACMXIV(845); }, {-3, 0}, mode(2), -1},
        {"average of 32767 and 32767", [] { return new CBlockACMXIV(845); }, {32767, 32767}, mode(2), 32767},
        {"maximum", [] { return new CBlockACMXIV(845); }, {-3, 7}, mode(0), 7},
        {"minimum by a referenced 1.9", [] { return new CBlockACMXIV(845); }, {-3, 7}, Ref0(1.9), -3},
        {"a referenced mode above 2 averages", [] { return new CBlockACMXIV(845); }, {4, 8}, Ref0(9), 6},
        {"a damaged mode gives 0", [] { return new CBlockACMXIV(845); }, {4, 8}, mode(5), 0},
        {"random in range 1", [] { return new CBlockRAND(846); }, {}, mode(1), 0},
        {"random with a referenced -4", [] { return new CBlockRAND(846); }, {}, Ref0(-4), 0},
        {"random with a damaged range", [] { return new CBlockRAND(846); }, {}, mode(-7), 0},
    });
    // Draws stay below the range.
    KindRig rig;
    auto* r = rig.Add(new CBlockRAND(846), 9001);
    // A range of 6 allows the results 0 to 5.
    r->Par1Major() = 6;
    for (int i = 0; i < 50; ++i) {
        r->Simulate(&rig.view);
        EXPECT_GE(r->m_llRun, 0);
        EXPECT_LT(r->m_llRun, 6);
    }
}

TEST(WordKinds, ConnectorRangeTakesAtMostItsCountInListOrder)
{
    struct Case {
        const char* name;
        int area, index, count, mode;
        std::vector<std::pair<int, int>> connectors; // number, value
        long long expected;
    };
    // The areas are 0 flags from 4288, 1 outputs from 4230, 2 inputs from 4000 and 3 retentive
    // flags from 24000, and the index counts from there. Output index 30 with count 5 starts at
    // 4260 and stops at 4261, as index 32 is already outside: (4 + 8) / 2 = 6. A missing connector
    // still counts in the average: (0 + 10) / 2 = 5. Input 4004 lies just behind its range, so 99
    // must not win.
    const Case cases[] = {
        {"average of 20000 and 20000", 0, 0, 2, 2, {{4288, 20000}, {4289, 20000}}, 20000},
        {"a missing flag counts 0", 0, 0, 2, 2, {{4289, 10}}, 5},
        {"outputs cut at the area end", 1, 30, 5, 2, {{4260, 4}, {4261, 8}}, 6},
        {"maximum of inputs", 2, 1, 3, 0, {{4001, -5}, {4002, 9}, {4003, 3}, {4004, 99}}, 9},
        {"minimum of retentive flags", 3, 0, 2, 1, {{24000, 5}, {24001, -2}}, -2},
        {"another mode gives the first", 0, 0, 2, 7, {{4288, 3}, {4289, 4}}, 3},
        {"a count below 1 gives 0", 0, 0, 0, 0, {{4288, 3}}, 0},
        {"an index beyond the area gives 0", 1, 32, 1, 0, {{4262, 3}}, 0},
        {"an area outside 0-3 gives 0", 4, 0, 1, 0, {{4288, 3}}, 0},
    };
    for (const Case& c : cases) {
        KindRig rig;
        auto* b = rig.Add(new CBlockARRMXIV(844), 9001);
        b->Par1Minor() = c.area;
        b->Par2Minor() = c.index;
        b->Par2Major() = c.count;
        b->Par1Major() = c.mode;
        for (auto [number, value] : c.connectors) {
            // The highest range is tested first, since each test has only a lower limit. The casts
            // give the branches the common type the conditional operator needs.
            CBlockObj* conn = number >= 24000  ? static_cast<CBlockObj*>(new CBlockRAM(613))
                              : number >= 4288 ? static_cast<CBlockObj*>(new CBlockAnalogFlag(610))
                              : number >= 4230 ? static_cast<CBlockObj*>(new CBlockAnalogOut(609))
                                               : static_cast<CBlockObj*>(new CBlockAnalogIn(608));
            rig.Add(conn, number)->m_nAnalogValue = value;
        }
        b->Simulate(&rig.view);
        EXPECT_EQ(b->m_llRun, c.expected) << c.name;
    }
}

TEST(WordKinds, ReportWhetherInputOrParameterChanged)
{
    KindRig rig;
    auto* rol = rig.Add(new CBlockROL(834), 9001);
    CBlockAnalogFlag* in = rig.Analog(rol, 0, 5);
    rol->Par1Major() = 2;
    rol->ResetAtSimStart(&rig.view); // caches preset from the parameters
    // The return value is the change status. The count already matches its cache here, so the
    // input word 5 is what has changed.
    EXPECT_EQ(rol->Simulate(&rig.view), 1);
    EXPECT_EQ(rol->m_nWorkA, 2) << "count used";
    EXPECT_EQ(rol->m_nWorkB, 5) << "input word";
    EXPECT_EQ(rol->Simulate(&rig.view), 0);
    EXPECT_EQ(rol->m_nDisplayState, 0);
    // Only the connector's value changes; the next step must notice it through the wired pin.
    in->m_nAnalogValue = 6;
    EXPECT_EQ(rol->Simulate(&rig.view), 1);
    // A simulation never changes what Save writes: the count used is not stored.
    EXPECT_EQ(rol->Par2Major(), 0);
    int32_t slot = 0;
    EXPECT_TRUE(rol->GetSimSlotValue(1, &slot));
    EXPECT_EQ(slot, 2);
    // Slot 0 holds the result: 6 rotated left by the 2 places is 24.
    EXPECT_TRUE(rol->GetSimSlotValue(0, &slot));
    EXPECT_EQ(slot, 24);

    // BCD ends at once when its input word is the kept one.
    auto* bcd = rig.Add(new CBlockBCD(832), 9002);
    rig.Analog(bcd, 0, 0);
    bcd->ResetAtSimStart(&rig.view);
    // After the reset the kept input word is 0, equal to the wired input, so the step leaves this
    // marker and reports no change.
    bcd->m_llRun = 0x1111;
    EXPECT_EQ(bcd->Simulate(&rig.view), 0);
    EXPECT_EQ(bcd->m_llRun, 0x1111);
}

TEST(BooleanFunction, TruthTableWithInvertedPins)
{
    struct Case {
        int table;
        int inputs[4];
        int inverted; // pin with an inversion mark, or -1
        int q;
    };
    // The inputs form the index of a table bit, with pin 0 as the highest digit: {1, 0, 0, 0}
    // reads bit 8 (0x0100) and {0, 0, 0, 1} bit 1 (0x0002). An inversion mark flips its pin before
    // the lookup, so {0, 0, 0, 1} with pin 3 inverted reads bit 0. Table 0x10000 has its only 1
    // beyond the 16 entries, so Q is 0.
    const Case cases[] = {
        {0x8000, {1, 1, 1, 1}, -1, 1}, {0x8000, {1, 1, 1, 0}, -1, 0}, {0x0001, {0, 0, 0, 0}, -1, 1},
        {0x0001, {0, 0, 0, 1}, -1, 0}, {0x0001, {0, 0, 0, 1}, 3, 1},   {0x0100, {1, 0, 0, 0}, -1, 1},
        {0x0100, {0, 0, 0, 0}, 0, 1},  {0x0002, {0, 0, 0, 1}, -1, 1},  {0x10000, {0, 0, 0, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        KindRig rig;
        auto* b = rig.Add(new CBlockBoolean(830), 9001);
        b->ParWord() = c.table;
        for (int i = 0; i < 4; ++i)
            rig.Digital(b, i, c.inputs[i]);
        if (c.inverted >= 0)
            b->m_bInvert[c.inverted] = 1;
        b->Simulate(&rig.view);
        EXPECT_EQ(b->Q(), c.q) << std::hex << c.table << " inverted " << c.inverted;
    }
}

TEST(TriggerDateTime, RecordsTheFramesTimeOnARisingEdgeWhileNotReset)
{
    KindRig rig;
    rig.view.m_bHasSimTime = TRUE;
    // The third member of SYSTEMTIME is the day of the week, so the day of the month is the 14
    // after it.
    rig.view.m_simTime = SYSTEMTIME{2026, 12, 1, 14, 18, 30, 45, 0};
    auto* b = rig.Add(new CBlockTDT(831), 9001);
    CBlockIn* trg = rig.Digital(b, 0);
    CBlockIn* r = rig.Digital(b, 1);

    // R is scanned as 1 before the trigger rises, so that the edge falls entirely within the
    // reset.
    r->Q() = 1;
    b->Simulate(&rig.view);
    trg->Q() = 1;
    b->Simulate(&rig.view);
    EXPECT_EQ(b->Q(), 0) << "an edge while reset is lost";
    // The trigger is still 1, so releasing R brings no new edge.
    r->Q() = 0;
    b->Simulate(&rig.view);
    EXPECT_EQ(b->Q(), 0) << "releasing R does not set Q";

    // The trigger has to be scanned at 0 before it can rise again.
    trg->Q() = 0;
    b->Simulate(&rig.view);
    trg->Q() = 1;
    b->Simulate(&rig.view);
    EXPECT_EQ(b->Q(), 1);
    // Two digits each for year, month, day, hour, minute and second.
    EXPECT_EQ(b->m_strValueText, CString(u"261214183045"));
    int32_t w = 0;
    EXPECT_TRUE(b->GetSimSlotValue(3, &w));
    // Slot 3 packs the year into the high byte and the month into the low one: 26 * 256 + 12 =
    // 6668.
    EXPECT_EQ(w, (26 << 8) | 12);

    // A second edge overwrites the time while Q stays 1.
    rig.view.m_simTime.wSecond = 50;
    trg->Q() = 0;
    b->Simulate(&rig.view);
    trg->Q() = 1;
    b->Simulate(&rig.view);
    EXPECT_EQ(b->Q(), 1);
    EXPECT_EQ(b->m_strValueText, CString(u"261214183050"));

    // Reset clears the recorded text together with Q.
    r->Q() = 1;
    b->Simulate(&rig.view);
    EXPECT_EQ(b->Q(), 0);
    EXPECT_TRUE(b->m_strValueText.IsEmpty());
}

TEST(WordKindConstruction, SetOperandLayoutFlagsAndDefaults)
{
    struct Case {
        std::function<CBlockObj*()> make;
        int inputs, size, operands, flags;
        std::vector<std::pair<int, int>> markers;
    };
    // The markers are codes the constructor puts into m_nSource where an operand is not a wired
    // input. The sizes agree with two bytes for each operand and two more, rounded up to a
    // multiple of four: 6 operands need 14 and take 16, 3 take 8.
    const std::vector<Case> cases = {
        {[] { return new CBlockMATHERR(823); }, 3, 16, 6, 0x1E, {{2, 55}, {3, 58}, {4, 59}, {5, 53}}},
        {[] { return new CBlockBoolean(830); }, 4, 16, 7, 0x06, {{4, 55}, {5, 53}, {6, 53}}},
        {[] { return new CBlockTDT(831); }, 2, 8, 3, 0x00, {{2, 53}}},
        {[] { return new CBlockBIN(833); }, 1, 8, 3, 0x39, {{1, 53}, {2, 53}}},
        {[] { return new CBlockSHL(836); }, 2, 8, 3, 0x3F, {{1, 55}, {2, 53}}},
        {[] { return new CBlockNOTM(840); }, 2, 8, 3, 0x3D, {{1, 53}, {2, 53}}},
        {[] { return new CBlockARRMXIV(844); }, 1, 12, 5, 0x3F, {{0, 55}, {1, 85}, {2, 83}, {3, 53}, {4, 53}}},
        {[] { return new CBlockACMXIV(845); }, 3, 12, 5, 0x3F, {{2, 55}, {3, 53}, {4, 53}}},
        {[] { return new CBlockRAND(846); }, 1, 8, 3, 0x3F, {{0, 55}, {1, 53}, {2, 53}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBlockObj> b(c.make());
        EXPECT_EQ(b->m_nInputs, c.inputs) << b->m_nType;
        EXPECT_EQ(b->m_wDeviceSize, c.size) << b->m_nType;
        EXPECT_EQ(b->m_nKindWord, c.operands) << b->m_nType;
        EXPECT_EQ(b->m_byFlags, c.flags) << b->m_nType;
        // Only the indexes listed in the case are compared; a layout can hold others that go
        // unchecked here.
        for (auto [index, marker] : c.markers)
            EXPECT_EQ(b->m_nSource[index], marker) << b->m_nType << " index " << index;
    }
    // The mask kinds accept a full signed word, while a rotation starts with a count of 1 and
    // stops at 15.
    CBlockANDM andm(838);
    EXPECT_EQ(andm.m_strPar, CString(u"0000"));
    EXPECT_EQ(andm.m_nSimMin, -32768);
    CBlockROL rol(834);
    EXPECT_EQ(rol.Par1Major(), 1);
    EXPECT_EQ(rol.m_nSimMax, 15);
    EXPECT_EQ(CBlockMATHERR(823).ParOption(), 0);
}

TEST(WordAndMathValues, AMemoryBlockReadsTheOutputOrAKeptValueBySelector)
{
    struct Case {
        const char* name;
        std::function<CBlockObj*()> make;
        std::function<void(CBlockObj*)> set;
        int input, selector;
        int expected;
    };
    // The selector picks between a kept operand and the output. Rotating 1 left by 3 offers the
    // count 3 under selector 0 and the result 8 under 1. For the modulo the default divisor is 10,
    // so 17 leaves 7, found under selector 2. The NOT mask has no operand to offer and gives its
    // output, -1, even under selector 0.
    const std::vector<Case> cases = {
        {"rotation: count used", [] { return new CBlockROL(834); }, [](CBlockObj* b) { b->Par1Major() = 3; }, 1, 0, 3},
        {"rotation: output", [] { return new CBlockROL(834); }, [](CBlockObj* b) { b->Par1Major() = 3; }, 1, 1, 8},
        {"connector range: count used", [] { return new CBlockARRMXIV(844); },
         [](CBlockObj* b) { b->Par2Major() = 7; }, 0, 1, 7},
        {"NOT mask: always the output", [] { return new CBlockNOTM(840); }, nullptr, 0, 0, -1},
        {"logarithm: base used", [] { return new CBlockLOG(864); }, [](CBlockObj* b) { b->Par1Base() = 1; }, 8, 0,
         1},
        {"logarithm: factor", [] { return new CBlockLOG(864); }, [](CBlockObj* b) { b->m_dPar = 4.0; }, 8, 1, 4},
        {"sine: factor", [] { return new CBlockSIN(873); }, [](CBlockObj* b) { b->m_dPar = -9.0; }, 8, 0, -9},
        {"round-off: places used", [] { return new CBlockROUND(872); }, [](CBlockObj* b) { b->Par1Base() = 2; }, 8,
         0, 2},
        {"modulo: divisor used", [] { return new CBlockMOD(862); }, nullptr, 17, 0, 10},
        {"modulo: output", [] { return new CBlockMOD(862); }, nullptr, 17, 2, 7},
    };
    for (const Case& c : cases) {
        KindRig rig;
        CBlockObj* src = rig.Add(c.make(), 9001);
        // Kinds whose first pin is not analog, or that have no inputs, are left unwired and their
        // input value is ignored.
        if (src->m_nInputs > 0 && src->m_nPinKind[0] == PIN_ANALOG)
            rig.Analog(src, 0, c.input);
        if (c.set)
            c.set(src);
        // The set step must precede this reset, which takes the kept operands from the parameters.
        src->ResetAtSimStart(&rig.view);
        // The source is stepped before the memory block, which reads whatever the source holds at
        // that moment.
        src->Simulate(&rig.view);
        auto* mem = rig.Add(new CBlockMEM(847), 9002);
        mem->Par1Minor() = c.selector;
        mem->m_pRefBlock[0] = src;
        mem->Simulate(&rig.view);
        EXPECT_EQ(mem->m_llRun, c.expected) << c.name;
    }
    // Message texts and logs read the output.
    KindRig rig;
    auto* rol = rig.Add(new CBlockROL(834), 9001);
    // No step runs here, so GetValue must read the stored output itself, sign included.
    rol->m_llRun = -12;
    double v = 0;
    rol->GetValue(0, &v);
    EXPECT_EQ(v, -12.0);
}

} // namespace
