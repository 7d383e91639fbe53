// The mathematical function kinds as tables of (inputs, parameters or
// reference) -> result, from the documented edge cases.
#include "kindrig.h"

#include "blocks/kinds/maths.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct MathCase {
    const char* name;
    // A factory rather than a block, because RunCases builds a new one inside each case's own rig.
    std::function<CBlockObj*()> make;
    std::vector<int> inputs; // analog input words from pin 0 (879: from pin 1)
    // May be null; otherwise it runs after the inputs are wired and before the step.
    std::function<void(KindRig&, CBlockObj*)> setup;
    long long expected;
};

void RunCases(const std::vector<MathCase>& cases)
{
    for (const MathCase& c : cases) {
        KindRig rig;
        CBlockObj* b = rig.Add(c.make(), 9001);
        // The quadratic kind, 879, has its digital R on pin 0, so its analog word starts at pin 1.
        // R is wired at 0 below to let it calculate.
        const int first = b->m_nType == 879 ? 1 : 0;
        for (size_t i = 0; i < c.inputs.size(); ++i)
            rig.Analog(b, first + static_cast<int>(i), c.inputs[i]);
        if (b->m_nType == 879)
            rig.Digital(b, 0, 0);
        if (c.setup)
            c.setup(rig, b);
        // No row expects 0x7777 (30583), so a step that leaves the result untouched fails even
        // where 0 is expected.
        b->m_llRun = 0x7777;
        b->Simulate(&rig.view);
        EXPECT_EQ(b->m_llRun, c.expected) << c.name;
    }
}

auto Divisor(int d)
{
    // This and the helpers below return a setup to be run later by RunCases, so they capture their
    // argument by value.
    return [d](KindRig&, CBlockObj* b) { b->Par1Major() = d; };
}
auto RefDivisor(double v)
{
    return [v](KindRig& rig, CBlockObj* b) {
        // The stub delivers a double, so a reference can supply what a constant word cannot, such
        // as 7.5 or 1e9. It also serves as log base and as number of places, since those kinds
        // read m_pRefBlock[0] too.
        auto* ref = rig.Add(new FakeKind("CBlockRefStub", 816, 1, "CBlockAnalog"), 9500);
        ref->m_values[KindValue::R0] = v;
        b->m_pRefBlock[0] = ref;
    };
}
auto Base(int n)
{
    // Par1Base is the number of places for the fix and round kinds.
    return [n](KindRig&, CBlockObj* b) { b->Par1Base() = n; };
}
auto Factor(double a)
{
    // m_dPar multiplies the function's value before the result is limited and made whole.
    return [a](KindRig&, CBlockObj* b) { b->m_dPar = a; };
}

template <class T>
std::function<CBlockObj*()> Make(int type)
{
    // Each call of the returned function creates another block of this type.
    return [type] { return new T(type); };
}

TEST(MathKinds, DivisionAbsGcdLcm)
{
    // MOD takes the sign of the divisor: -7 + 9 = 2 and 7 - 9 = -2. REM keeps the sign of the
    // input: -7 + 6 = -1. A constant divisor 0 returns the input, a referenced 0 gives 0. The
    // absolute value of -32768 stays as it is because 32768 is no word, and the lcm 65534 is
    // limited to 32767.
    RunCases({
        {"7 mod 3", Make<CBlockMOD>(862), {7}, Divisor(3), 1},
        {"-7 mod 3", Make<CBlockMOD>(862), {-7}, Divisor(3), 2},
        {"7 mod -3", Make<CBlockMOD>(862), {7}, Divisor(-3), -2},
        {"-6 mod 3", Make<CBlockMOD>(862), {-6}, Divisor(3), 0},
        {"mod by a constant 0", Make<CBlockMOD>(862), {-6}, Divisor(0), -6},
        {"mod by a referenced 0", Make<CBlockMOD>(862), {-6}, RefDivisor(0), 0},
        {"mod by a referenced 1e9", Make<CBlockMOD>(862), {32766}, RefDivisor(1e9), 32766},
        {"-7 rem 3", Make<CBlockREM>(863), {-7}, Divisor(3), -1},
        {"7 rem -3", Make<CBlockREM>(863), {7}, Divisor(-3), 1},
        {"rem by a referenced 0", Make<CBlockREM>(863), {7}, RefDivisor(0), 0},
        {"abs of -32768", Make<CBlockABS>(866), {-32768}, nullptr, -32768},
        {"abs of -5", Make<CBlockABS>(866), {-5}, nullptr, 5},
        {"gcd of 12 and 18", Make<CBlockGCD>(867), {12, 18}, nullptr, 6},
        {"gcd of 0 and 5", Make<CBlockGCD>(867), {0, 5}, nullptr, 0},
        {"lcm of 300 and 200", Make<CBlockLCM>(868), {300, 200}, nullptr, 600},
        {"lcm of 32767 and 2", Make<CBlockLCM>(868), {32767, 2}, nullptr, 32767},
        {"lcm of -4 and 6", Make<CBlockLCM>(868), {-4, 6}, nullptr, 0},
    });
}

TEST(MathKinds, LogarithmRootAndPowers)
{
    // Par1Base selects the base: 0 is e, 1 is 2 and 2 is 10. The factor is set to 1 so the plain
    // logarithm is checked.
    auto logBase = [](int b) {
        return [b](KindRig&, CBlockObj* blk) {
            blk->Par1Base() = b;
            blk->m_dPar = 1.0;
        };
    };
    // Results are cut, not rounded: ln 20000 = 9.90 gives 9. A constant base of 9 is not used as a
    // number, which would give 3. The root of 30000 times 1000 is about 173205 and is limited to
    // 32767. The limit is symmetric for powers: -1 * 2^15 ends at -32767 although -32768 would fit
    // a word.
    RunCases({
        {"log10 of 5000", Make<CBlockLOG>(864), {5000}, logBase(2), 3},
        {"ln of 20000", Make<CBlockLOG>(864), {20000}, logBase(0), 9},
        {"log2 of 1024", Make<CBlockLOG>(864), {1024}, logBase(1), 10},
        {"log of 0", Make<CBlockLOG>(864), {0}, logBase(1), 0},
        {"log of a negative word", Make<CBlockLOG>(864), {-8}, logBase(0), 0},
        {"log base from a referenced 7.5", Make<CBlockLOG>(864), {1000}, RefDivisor(7.5), 3},
        {"log with another constant base", Make<CBlockLOG>(864), {1000}, logBase(9), 1},
        {"sqrt of -1", Make<CBlockSQRT>(865), {-1}, nullptr, -1},
        {"sqrt of 0", Make<CBlockSQRT>(865), {0}, nullptr, 0},
        {"sqrt of 10", Make<CBlockSQRT>(865), {10}, nullptr, 3},
        {"sqrt limited", Make<CBlockSQRT>(865), {30000}, Factor(1000), 32767},
        {"2^14", Make<CBlockPOW2>(869), {14}, nullptr, 16384},
        {"2^15", Make<CBlockPOW2>(869), {15}, nullptr, 32767},
        {"2^-1", Make<CBlockPOW2>(869), {-1}, nullptr, 0},
        {"-1 * 2^15", Make<CBlockPOW2>(869), {15}, Factor(-1), -32767},
        {"0 * 2^20", Make<CBlockPOW2>(869), {20}, Factor(0), 0},
        {"e^10", Make<CBlockEXP>(870), {10}, nullptr, 22026},
        {"e^11", Make<CBlockEXP>(870), {11}, nullptr, 32767},
        {"e^-11", Make<CBlockEXP>(870), {-11}, nullptr, 0},
    });
}

TEST(MathKinds, FixedPointAndRoundOff)
{
    // FIX drops the last digits toward zero, while ROUND takes halves away from zero: 1250 gives
    // 1300 and -1250 gives -1300. Rounding 32767 to tens would be 32770 and stops at 32767. With 5
    // places the half is 50000, which no word reaches, so those rows give 0.
    RunCases({
        {"fix 1234 to 2 places", Make<CBlockFIX>(871), {1234}, Base(2), 1200},
        {"fix -1234 to 2 places", Make<CBlockFIX>(871), {-1234}, Base(2), -1200},
        {"fix 99 to 2 places", Make<CBlockFIX>(871), {99}, Base(2), 0},
        {"fix with 0 places", Make<CBlockFIX>(871), {-77}, Base(0), -77},
        {"fix -32768 keeps its magnitude", Make<CBlockFIX>(871), {-32768}, Base(2), -32700},
        {"fix with a referenced 9 places", Make<CBlockFIX>(871), {32767}, RefDivisor(9), 0},
        {"round 1250 to 2 places", Make<CBlockROUND>(872), {1250}, Base(2), 1300},
        {"round -1250 to 2 places", Make<CBlockROUND>(872), {-1250}, Base(2), -1300},
        {"round 1249 to 2 places", Make<CBlockROUND>(872), {1249}, Base(2), 1200},
        {"round 50 to 2 places", Make<CBlockROUND>(872), {50}, Base(2), 100},
        {"round 49 to 2 places", Make<CBlockROUND>(872), {49}, Base(2), 0},
        {"round 5 to 1 place", Make<CBlockROUND>(872), {5}, Base(1), 10},
        {"round 32767 to tens saturates", Make<CBlockROUND>(872), {32767}, Base(1), 32767},
        {"round -32768 to 2 places saturates", Make<CBlockROUND>(872), {-32768}, Base(2), -32767},
        {"round 20000 to 5 places saturates", Make<CBlockROUND>(872), {20000}, Base(5), 0},
        {"round -30000 to 5 places", Make<CBlockROUND>(872), {-30000}, Base(5), 0},
    });
}

TEST(MathKinds, TrigonometryRoundsHalvesAwayFromZero)
{
    // The factor 100 brings two decimals into the whole result: 100 sin 45 is 70.71 and rounds to
    // 71, where the logarithm kinds would cut it to 70.
    auto a100 = Factor(100);
    // At a pole the result is 32767 whatever the sign, as the secant with factor -5 shows. 1000
    // csc 1 is about 57299, so it is limited without being a pole.
    RunCases({
        {"100 sin 30", Make<CBlockSIN>(873), {30}, a100, 50},
        {"100 sin 180", Make<CBlockSIN>(873), {180}, a100, 0},
        {"100 sin 45", Make<CBlockSIN>(873), {45}, a100, 71},
        {"100 sin -45", Make<CBlockSIN>(873), {-45}, a100, -71},
        {"100 cos 90", Make<CBlockCOS>(874), {90}, a100, 0},
        {"100 cos 180", Make<CBlockCOS>(874), {180}, a100, -100},
        {"tan 90", Make<CBlockTAN>(875), {90}, a100, 32767},
        {"tan 270", Make<CBlockTAN>(875), {270}, a100, 32767},
        {"100 tan 45", Make<CBlockTAN>(875), {45}, a100, 100},
        {"tan 0", Make<CBlockTAN>(875), {0}, a100, 0},
        {"cot 0", Make<CBlockCOT>(876), {0}, a100, 32767},
        {"100 cot 45", Make<CBlockCOT>(876), {45}, a100, 100},
        {"sec 90 with a negative factor", Make<CBlockSEC>(877), {90}, Factor(-5), 32767},
        {"100 sec 60", Make<CBlockSEC>(877), {60}, a100, 200},
        {"csc 180", Make<CBlockCSC>(878), {180}, a100, 32767},
        {"100 csc 30", Make<CBlockCSC>(878), {30}, a100, 200},
        {"1000 csc 1 is limited", Make<CBlockCSC>(878), {1}, Factor(1000), 32767},
    });
}

TEST(MathKinds, QuadraticEquation)
{
    // The block solves y = Ax^2 + Bx + C for x, with y as the analog word. Direction 0 asks for
    // the root with plus, 1 for the one with minus, and another value gives 0.
    auto coeffs = [](int a, int b, int c, int dir) {
        return [=](KindRig&, CBlockObj* blk) {
            blk->Par1Major() = a;
            blk->Par2Major() = b;
            blk->Par3Major() = c;
            blk->Par1Base() = dir;
        };
    };
    // With y = -1, A = 1 and B = 2 the equation is x^2 + 2x + 1 = 0, whose double root is -1. A =
    // 0 gives 0 even with B = 3, so the linear equation is not solved instead.
    RunCases({
        {"y 16, +root", Make<CBlockQUAD>(879), {16}, coeffs(1, 0, 0, 0), 4},
        {"y 16, -root", Make<CBlockQUAD>(879), {16}, coeffs(1, 0, 0, 1), -4},
        {"no real root", Make<CBlockQUAD>(879), {-1}, coeffs(1, 0, 0, 0), 0},
        {"one root", Make<CBlockQUAD>(879), {-1}, coeffs(1, 2, 0, 0), -1},
        {"other direction", Make<CBlockQUAD>(879), {16}, coeffs(1, 0, 0, 2), 0},
        {"A = 0 from a file", Make<CBlockQUAD>(879), {16}, coeffs(0, 0, 0, 0), 0},
        {"A = 0 with B", Make<CBlockQUAD>(879), {16}, coeffs(0, 3, 0, 0), 0},
    });
    // R = 1 gives 0 and its changed flag is taken.
    KindRig rig;
    auto* q = rig.Add(new CBlockQUAD(879), 9001);
    // Wired by hand because RunCases holds R at 0. The analog word 16 is present as well, so the 0
    // comes from R.
    rig.Digital(q, 0, 1);
    rig.Analog(q, 1, 16);
    q->Simulate(&rig.view);
    EXPECT_EQ(q->m_llRun, 0);
    EXPECT_EQ(q->m_bPinChanged[0], 0);
    EXPECT_EQ(q->Q(), 0);
}

TEST(MathKinds, OddAndEvenDriveQ)
{
    for (int w : {0, 1, -1, 32767, -32768}) {
        KindRig rig;
        auto* odd = rig.Add(new CBlockODD(860), 9001);
        auto* even = rig.Add(new CBlockEVEN(861), 9002);
        rig.Analog(odd, 0, w);
        rig.Analog(even, 0, w);
        odd->Simulate(&rig.view);
        even->Simulate(&rig.view);
        // The mask also works for negative words: -1 & 1 is 1, whereas -1 % 2 would be -1.
        EXPECT_EQ(odd->Q(), w & 1) << w;
        EXPECT_EQ(even->Q(), 1 - (w & 1)) << w;
    }
}

TEST(MathKinds, KeepTheValuesTheirStepUsed)
{
    KindRig rig;
    auto* mod = rig.Add(new CBlockMOD(862), 9001);
    CBlockAnalogFlag* in = rig.Analog(mod, 0, 7);
    mod->ResetAtSimStart(&rig.view);
    // Simulate returns 1 when the values it used differ from those of the step before, and the
    // first step after the reset counts as different.
    EXPECT_EQ(mod->Simulate(&rig.view), 1);
    // No divisor was set, so the constructor's default of 10 is the one used.
    EXPECT_EQ(mod->m_nWorkA, 10) << "divisor used";
    EXPECT_EQ(mod->Simulate(&rig.view), 0);
    // A new input word makes the next step report a change again.
    in->m_nAnalogValue = 8;
    EXPECT_EQ(mod->Simulate(&rig.view), 1);

    // A referenced divisor 0 ends the step before the comparison.
    RefDivisor(0)(rig, mod);
    EXPECT_EQ(mod->Simulate(&rig.view), 0);
    // The early end leaves -1 as the display state.
    EXPECT_EQ(mod->m_nDisplayState, -1);

    auto* sine = rig.Add(new CBlockSIN(873), 9002);
    // 3 is just a recognisable value that the step must not overwrite.
    sine->m_nDisplayState = 3;
    EXPECT_EQ(sine->Simulate(&rig.view), 1);
    EXPECT_EQ(sine->m_nDisplayState, 3) << "the trigonometric kinds leave the status alone";
}

TEST(MathKindConstruction, SetOperandLayoutAndDefaults)
{
    struct Case {
        std::function<CBlockObj*()> make;
        int inputs, size, operands, flags, lo, hi;
        // Pairs of an index in m_nSource and the value a new block holds there before anything is
        // wired.
        std::vector<std::pair<int, int>> markers;
    };
    const std::vector<Case> cases = {
        {Make<CBlockODD>(860), 1, 8, 3, 0x04, 0, 9999, {{1, 53}, {2, 53}}},
        {Make<CBlockMOD>(862), 2, 8, 3, 0x3F, -32767, 32767, {{1, 55}, {2, 53}}},
        {Make<CBlockLOG>(864), 2, 12, 4, 0x3F, -10000, 10000, {{1, 55}, {2, 72}, {3, 53}}},
        {Make<CBlockCSC>(878), 2, 12, 4, 0x3F, -10000, 10000, {{1, 55}, {2, 53}, {3, 53}}},
        {Make<CBlockABS>(866), 1, 8, 3, 0x3D, 0, 9999, {{1, 53}, {2, 53}}},
        {Make<CBlockLCM>(868), 2, 8, 3, 0x3D, 0, 9999, {{2, 53}}},
        {Make<CBlockROUND>(872), 2, 8, 3, 0x3F, 0, 9999, {{1, 55}, {2, 53}}},
        {Make<CBlockQUAD>(879), 3, 20, 8, 0x3F, -10000, 10000,
         {{2, 55}, {3, 61}, {4, 62}, {5, 63}, {6, 72}, {7, 53}}},
    };
    for (const Case& c : cases) {
        // No document takes the block here, so the test owns it.
        std::unique_ptr<CBlockObj> b(c.make());
        EXPECT_EQ(b->m_nInputs, c.inputs) << b->m_nType;
        EXPECT_EQ(b->m_wDeviceSize, c.size) << b->m_nType;
        EXPECT_EQ(b->m_nKindWord, c.operands) << b->m_nType;
        EXPECT_EQ(b->m_byFlags, c.flags) << b->m_nType;
        EXPECT_EQ(b->m_nSimMin, c.lo) << b->m_nType;
        EXPECT_EQ(b->m_nSimMax, c.hi) << b->m_nType;
        for (auto [index, marker] : c.markers)
            EXPECT_EQ(b->m_nSource[index], marker) << b->m_nType << " index " << index;
    }
    // Rows and checks above lean on these defaults: the divisor 10 appears in m_nWorkA, and the
    // factor 1.0 lets e^10 come out unscaled as 22026. A starts at 1 in the quadratic kind, so a
    // new block is not in the A = 0 case.
    EXPECT_EQ(CBlockMOD(862).Par1Major(), 10);
    EXPECT_EQ(CBlockLOG(864).Par1Base(), 2);
    EXPECT_EQ(CBlockFIX(871).Par1Base(), 0);
    EXPECT_EQ(CBlockQUAD(879).Par1Major(), 1);
    EXPECT_EQ(CBlockEXP(870).m_dPar, 1.0);
}

} // namespace
