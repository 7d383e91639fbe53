// Simulation primitives: time, inputs, combinations, feedback walks, values
// offered to other blocks, formulas and number conversions.
#include "fakes.h"

#include <gtest/gtest.h>

namespace {

// A fixture document with constant sources: block 2900 is 1, block 1870 is 0.
class SimDoc : public ::testing::Test {
protected:
    // The two sources have outputs that do not depend on a scan, so a gate can be simulated alone
    // without running the sources first.
    void SetUp() override
    {
        hi = doc.Add(new CBlockHigh(604), 2900);
        lo = doc.Add(new CBlockLow(603), 1870);
    }
    // Pins from a text: "1", "0" wired to a constant, "u" unwired; a leading
    // "i" inverts the pin.
    void Wire(CBlockObj* b, const std::vector<std::string>& pins)
    {
        // Only the pins named in the list are touched. The inversion is assigned for each of them,
        // so a pin without the "i" is cleared. Source 52 belongs to no block of the fixture and
        // therefore counts as unwired: "i0" gives source 1870 with the inversion set.
        for (size_t i = 0; i < pins.size(); ++i) {
            std::string p = pins[i];
            b->m_bInvert[i] = p[0] == 'i';
            if (p[0] == 'i')
                p = p.substr(1);
            b->m_nSource[i] = p == "1" ? 2900 : p == "0" ? 1870 : 52;
        }
    }
    // The document stands before the view because members are constructed in this order and the
    // view is given the document's address.
    FakeDoc doc;
    FakeView view{&doc};
    CBlockObj* hi = nullptr;
    CBlockObj* lo = nullptr;
};

TEST_F(SimDoc, GateTruthTablesWithUnwiredAndInvertedInputs)
{
    struct Case {
        int type;
        std::vector<std::string> pins;
        int q;
    };
    // What an unwired pin counts as depends on the gate. Types 300, 302 and 307 take it as 1, so
    // four open pins give 1 at 300 and 0 at 302. Types 304, 305 and 306 take it as 0. The
    // inversion is applied after that: "iu" is 0 at a 300 and 1 at a 304.
    const Case cases[] = {
        {300, {"u", "u", "u", "u"}, 1}, {300, {"1", "1", "1", "0"}, 0}, {300, {"i0", "u", "u", "1"}, 1},
        {300, {"iu", "u", "u", "u"}, 0}, {302, {"u", "u", "u", "u"}, 0}, {302, {"1", "0", "u", "u"}, 1},
        {304, {"u", "u", "u", "u"}, 0}, {304, {"0", "0", "1", "u"}, 1}, {304, {"iu", "u", "u", "u"}, 1},
        {305, {"u", "u", "u", "u"}, 1}, {305, {"0", "1", "u", "u"}, 0}, {306, {"1", "1"}, 0},
        {306, {"1", "u"}, 1},           {306, {"i1", "0"}, 0},          {307, {"u"}, 0},
        {307, {"0"}, 1},                {307, {"iu"}, 1},
    };
    for (const Case& c : cases) {
        CBlockLogic* gate = doc.Add(new CBlockLogic(c.type), 9000);
        Wire(gate, c.pins);
        gate->Simulate(&view);
        EXPECT_EQ(gate->Q(), c.q) << "type " << c.type << " pins " << ::testing::PrintToString(c.pins);
        // The gate is removed so that the next case can use number 9000 again. Two gates under one
        // number would make lookups ambiguous.
        doc.Delete(gate);
    }
}

TEST_F(SimDoc, EdgeGatesPulseForOneScan)
{
    std::vector<CBlockObj*> src;
    // These sources are plain blocks whose outputs the test writes by hand. They are not simulated
    // themselves, so the gate sees exactly the values of the current scan.
    for (int i = 0; i < 4; ++i)
        src.push_back(doc.Add(new CBlockObj(603, 0), 100 + i));
    // Each call is one scan. The gate compares with what it saw in the call before, so the order
    // of the calls below is part of the test and none can be moved or left out.
    auto scan = [&](CBlockLogic* gate, std::vector<int> in) {
        for (int i = 0; i < 4; ++i)
            src[i]->Q() = in[i];
        gate->Simulate(&view);
        return gate->Q();
    };
    CBlockLogic* andEdge = doc.Add(new CBlockLogic(301), 9001);
    for (int i = 0; i < 4; ++i)
        andEdge->m_nSource[i] = 100 + i;
    // With one input at 0 the AND is 0. It becomes 1 in the second scan, which gives the pulse,
    // and unchanged inputs end the pulse in the third.
    EXPECT_EQ(scan(andEdge, {1, 1, 1, 0}), 0);
    EXPECT_EQ(scan(andEdge, {1, 1, 1, 1}), 1) << "the last input rises";
    EXPECT_EQ(scan(andEdge, {1, 1, 1, 1}), 0) << "all 1, nothing changing";

    CBlockLogic* nandEdge = doc.Add(new CBlockLogic(303), 9002);
    for (int i = 0; i < 4; ++i)
        nandEdge->m_nSource[i] = 100 + i;
    // This gate pulses when the AND of its inputs goes from 1 to 0. The first scan with all inputs
    // at 1 only arms it. Going from 1101 to 0101 gives nothing, since the AND was 0 already, and
    // all inputs must be 1 again before the next pulse.
    EXPECT_EQ(scan(nandEdge, {1, 1, 1, 1}), 0);
    EXPECT_EQ(scan(nandEdge, {1, 1, 1, 1}), 0);
    EXPECT_EQ(scan(nandEdge, {1, 1, 0, 1}), 1) << "the AND falls";
    EXPECT_EQ(scan(nandEdge, {1, 1, 0, 1}), 0);
    EXPECT_EQ(scan(nandEdge, {0, 1, 0, 1}), 0) << "already 0";
    EXPECT_EQ(scan(nandEdge, {1, 1, 1, 1}), 0);
    EXPECT_EQ(scan(nandEdge, {0, 0, 0, 0}), 1);
}

TEST_F(SimDoc, ReadInputsStopsAtTheFirstInputThatIsNotDigital)
{
    CBlockObj b(401, 3);
    // Pin 1 ends the reading, so pin 2 stays 0 although it is digital and wired to a source that
    // is 1.
    b.m_nPinKind[1] = PIN_PARAMETER;
    b.m_nPinKind[2] = PIN_DIGITAL;
    b.m_nSource[0] = 2900;
    b.m_nSource[2] = 2900;
    b.ReadInputs(&view);
    EXPECT_EQ(b.m_nPinValue[0], 1);
    EXPECT_EQ(b.m_bPinChanged[0], 1);
    EXPECT_EQ(b.m_nPinValue[2], 0);
    // The change flag compares with the previous reading. The same 1 read twice clears it, and the
    // drop to 0 further down sets it again.
    b.ReadInputs(&view);
    EXPECT_EQ(b.m_bPinChanged[0], 0);
    b.m_nSource[0] = 4711; // a block that is gone reads as unwired
    b.ReadInputs(&view);
    EXPECT_EQ(b.m_nPinValue[0], 0);
    EXPECT_EQ(b.m_bPinChanged[0], 1);
}

// In a ladder document an input takes its value from the lines that end at it, not from its source
// number. Several lines at one pin act as parallel branches, so one branch at 1 is enough.
TEST(ReadInputs, LadderInputsReadTheOrOfTheirLinesAndKeepTheirValueWithoutOne)
{
    FakeDoc doc(DOC_MODE_LAD);
    FakeView view(&doc);
    auto* off = doc.Add(new CBlockMake(700), 12000);
    auto* on = doc.Add(new CBlockMake(700), 12001);
    auto* coil = doc.Add(new CBlockRelayCoil(703), 21000);
    // This contact is connected last and stays 0. If each line simply overwrote the pin, the
    // result would be 0 although the contact before it is on.
    auto* offAfter = doc.Add(new CBlockMake(700), 12002);
    on->Q() = 1;
    doc.Connect(off, 10, coil, 0);
    doc.Connect(on, 10, coil, 0);
    doc.Connect(offAfter, 10, coil, 0);
    coil->ReadInputs(&view);
    EXPECT_EQ(coil->m_nPinValue[0], 1) << "a line that is 1 ends the walk; a later 0 does not undo it";
    on->Q() = 0;
    coil->ReadInputs(&view);
    EXPECT_EQ(coil->m_nPinValue[0], 0);

    auto* lone = doc.Add(new CBlockRelayCoil(703), 21001);
    // The source entry alone must not count in ladder mode. Contact 12001 is 0 by now, so
    // following the entry would turn the pin from 1 to 0 and report a change.
    lone->m_nSource[0] = 12001; // a source entry, but no line
    lone->m_nPinValue[0] = 1;
    lone->ReadInputs(&view);
    EXPECT_EQ(lone->m_nPinValue[0], 1);
    EXPECT_EQ(lone->m_bPinChanged[0], 0);
}

TEST(CombineInputs, FirstModeBitWinsAndTheParameterPinEndsTheInputs)
{
    CBlockObj b(800, 4);
    b.m_nPinValue[0] = 1;
    b.m_nPinValue[1] = 0;
    b.m_nPinValue[2] = 1;
    // Pin 2 holds 1 but must not take part. The XOR case shows it: 0^1^0 is 1, while including pin
    // 2 would give 0.
    b.m_nSource[2] = 55;
    int acc = 1;
    // The accumulator is both the starting value and the place of the result, so it is set again
    // before each call. AND starts from 1 and OR from 0, the values that leave the inputs
    // undisturbed. Mode 3 has the bits 1 and 2 set, and the lower one decides.
    EXPECT_EQ(b.CombineInputs(&acc, 3), 0) << "mode 3 is AND";
    acc = 0;
    EXPECT_EQ(b.CombineInputs(&acc, 6), 1) << "mode 6 is OR";
    acc = 0;
    EXPECT_EQ(b.CombineInputs(&acc, 4), 1) << "XOR stops before the parameter pin";
    acc = 7;
    // Without a mode bit nothing is combined, and the accumulator comes back unchanged, even when
    // it is not 0 or 1.
    EXPECT_EQ(b.CombineInputs(&acc, 0), 7);
    // Index 10 is the inversion of the output. It changes only the returned value: the AND gives
    // 0, which stays in the accumulator, and the caller gets 1.
    b.m_bInvert[10] = 1;
    acc = 1;
    EXPECT_EQ(b.CombineInputs(&acc, 1), 1);
    EXPECT_EQ(acc, 0) << "the accumulator keeps the uninverted result";
}

TEST(TraceFeedback, FindsALoopThroughAJumpPairCountingTwoStepsForTheHop)
{
    FakeDoc doc;
    FakeView view(&doc);
    auto* origin = doc.Add(new FakeKind("CBlockAnalog", 805, 2), 9000);
    doc.Add(new CBlockFemale(901), 7000);
    auto* male = doc.Add(new CBlockMale(900), 5000);
    auto* other = doc.Add(new CBlockLogic(300), 9001);
    // The loop runs from block 9000 back to connector 7000, across to its partner 5000, and from
    // there to 9000 again. No wire joins the two connectors; the walk has to find the partner by
    // its number.
    origin->m_nSource[0] = 7000;
    male->m_nSource[0] = 9000;
    // The walk moves on through each block's stored first wired input, so this must be worked out
    // for all blocks after the wiring and before the trace.
    for (CObject* o : doc.m_blocks)
        static_cast<CBlockObj*>(o)->m_nFirstWiredInput = static_cast<CBlockObj*>(o)->FindFirstWiredInput();
    // The walk reports through the origin. The flag and the counter are not reset by the call, so
    // each trace has to start with both at 0.
    origin->m_pTraceOrigin = origin;
    origin->m_bFound = 0;
    int count = 0;
    origin->TraceFeedback(&view, origin, origin->m_nFirstWiredInput, &count);
    EXPECT_EQ(origin->m_bFound, 1);
    EXPECT_EQ(count, 2);

    // A loop that does not come back to the origin ends by the step count.
    male->m_nSource[0] = 9001;
    // Block 9001 now feeds itself, so the walk circles there and does not meet 9000 again. Its
    // first wired input is set by hand because the loop above ran before this wire existed.
    other->m_nSource[0] = 9001;
    other->m_nFirstWiredInput = 0;
    origin->m_bFound = 0;
    count = 0;
    origin->TraceFeedback(&view, origin, 0, &count);
    EXPECT_EQ(origin->m_bFound, 0);
    EXPECT_EQ(count, 4);
}

TEST(SimClockPrimitives, PausedTimersKeepTheirValue)
{
    // The timer calls get a null view, so their time can come only from the clock that this object
    // puts in place.
    ScopedClock sc;
    CBlockObj b(400, 2);
    b.m_llStart = 100;
    sc.clock.SetRunning(TRUE);
    sc.clock.SetClockMs(1100);
    // From the start at 100 to 1100 the run value is 1000. The limit itself counts as reached, and
    // 1000.5 does not, so the limit must not be cut to a whole number.
    EXPECT_TRUE(b.IsTimeReached(nullptr, 1000));
    EXPECT_EQ(b.m_llRun, 1000);
    EXPECT_FALSE(b.IsTimeReached(nullptr, 1000.5));
    // A pause stamp other than 0 freezes the run value. Calculated from the clock at 5000, it
    // would be 4900 and the limit of 1001 would be reached.
    sc.clock.SetPauseStamp(1100);
    sc.clock.SetClockMs(5000);
    EXPECT_FALSE(b.IsTimeReached(nullptr, 1001));
    EXPECT_EQ(b.m_llRun, 1000);
    b.m_llStamp = 4000;
    EXPECT_TRUE(b.IsWithinTime(nullptr, 0)) << "paused";
    sc.clock.SetPauseStamp(0);
    // With the pause lifted, the distance is 5000 - 4000 = 1000, and the limit itself is still
    // within time.
    EXPECT_TRUE(b.IsWithinTime(nullptr, 1000));
    EXPECT_FALSE(b.IsWithinTime(nullptr, 999));
    // Only the low 32 bits take part: the high words differ by more than the
    // limit, which a 64-bit difference would see.
    b.m_llStamp = 0x2FFFFFF00LL;
    sc.clock.SetClockMs(0x500000010LL);
    // The low words are 0xFFFFFF00 and 0x10. Their difference wraps around to 0x110, so a limit of
    // 0x110 holds and 0x10F does not.
    EXPECT_TRUE(b.IsWithinTime(nullptr, 0x110));
    EXPECT_FALSE(b.IsWithinTime(nullptr, 0x10F));
    // At 9000 the run value would become 8900 if a stopped clock were still read.
    sc.clock.SetRunning(FALSE);
    sc.clock.SetClockMs(9000);
    b.IsTimeReached(nullptr, 0);
    EXPECT_EQ(b.m_llRun, 1000) << "a stopped clock leaves the run value";
}

TEST(SimClockPrimitives, ReadersSeeWholeStepsInOrderWhileAnotherThreadTicks)
{
    CSimClock clock;
    // The clock is declared before the thread and joined before it goes away, because the thread
    // holds a reference to it.
    std::thread ticker([&] {
        for (int i = 0; i < 10000; ++i)
            clock.Advance(50);
    });
    LONGLONG last = 0;
    for (int i = 0; i < 10000; ++i) {
        const LONGLONG now = clock.GetClockMs();
        // The clock moves only in steps of 50, so any other remainder would mean that a reader saw
        // half a step. These checks must not leave the function: returning while the thread is
        // still joinable would end the whole program.
        EXPECT_EQ(now % 50, 0);
        EXPECT_GE(now, last);
        last = now;
    }
    ticker.join();
    EXPECT_EQ(clock.GetClockMs(), 500000);
}

// ------------------------------------------------------------------ values for others

TEST(GetValue, AnswersByTypeCodeOnlyWithCapabilityBit0x10)
{
    struct Case {
        int type;
        int sel;
        double expected; // NAN: nothing written
    };
    const Case cases[] = {
        {413, 0, 10}, {413, 1, 2.5}, {413, 2, 30},  {800, 0, 10},  {801, 0, 3},   {801, 1, 1},   {802, 0, 77},
        {803, 0, 12}, {803, 1, 13},  {803, 2, 10},  {805, 5, 12},  {806, 0, 11},  {806, 1, 12},  {807, 1, 9},
        {816, 0, 10}, {817, 0, 11},  {818, 1, 12},  {820, 0, 12},  {822, 1, 10},  {821, 1, 40},  {821, 2, 41},
        {823, 0, 1},  {823, 1, 0},   {836, 0, 10},  {853, 0, 10},  {870, 0, 10},  {888, 0, 10},  {889, 0, 6},
        {889, 1, 5.5}, {850, 0, NAN}, {824, 0, NAN}, {300, 0, NAN},
    };
    for (const Case& c : cases) {
        FakeKind b("CBlockKind", c.type);
        // 0x1F contains bit 0x10, and 0x0F further down is the same without it. The second call
        // must therefore leave the output alone for each type in the table.
        b.m_byFlags = 0x1F;
        b.m_llRun = 10;
        b.m_llRun3 = 30;
        b.m_nPar[27] = -1;
        b.m_values = {{KindValue::R0, 10}, {KindValue::R1, 11}, {KindValue::R2, 12}, {KindValue::R3, 13},
                      {KindValue::H1, 121},  {KindValue::H2, 119}, {KindValue::T, 77}, {KindValue::D1, 4},
                      {KindValue::D2, 5},    {KindValue::L, 2.5},  {KindValue::M1, 40}, {KindValue::M2, 41},
                      {KindValue::P, 5.5},   {KindValue::P0, 6}};
        // The start value occurs nowhere in the block, so finding it afterwards means that nothing
        // was written. NAN only marks such rows in the table and is tested with isnan, because it
        // is not equal even to itself.
        double out = -12345;
        b.GetValue(c.sel, &out);
        if (std::isnan(c.expected))
            EXPECT_EQ(out, -12345) << c.type;
        else
            EXPECT_EQ(out, c.expected) << "type " << c.type << " sel " << c.sel;
        b.m_byFlags = 0x0F;
        out = -12345;
        b.GetValue(c.sel, &out);
        EXPECT_EQ(out, -12345) << "without 0x10";
    }
}

// The answer depends on both sides: the class and type of the source, and whether the reader is a
// CBlockMEM, whose selector then counts. For CBlockSW a CBlockMEM with selector 1 gets 2.5, while
// the other reader gets 30.
TEST(GetReferencedValue, ReadsTheSourceByClassAndTheReadersSelector)
{
    struct Case {
        const char* source;
        int type;
        // True makes the reader a CBlockMEM, false a CBlockCOUNTER. The selector goes into the
        // reader's setting 6, not into the source.
        bool mem;
        int sel;
        double expected; // NAN: nothing written
    };
    const Case cases[] = {
        {"CBlockAC", 412, false, 1, 20},       {"CBlockSW", 413, true, 1, 2.5},      {"CBlockSW", 413, false, 0, 30},
        {"CBlockSW", 413, true, 2, 30},        {"CBlockHCOUNTER", 801, false, 0, 2}, {"CBlockHCOUNTER", 801, true, 2, 125},
        {"CBlockACOMP", 803, true, 1, 13},     {"CBlockACOMP", 803, false, 1, 10},   {"CBlockAAMP", 805, true, 0, 12},       {"CBlockAFILTER", 820, false, 0, 10},
        {"CBlockAWDOG", 806, false, 0, 11},    {"CBlockADTRG", 807, false, 1, 9},    {"CBlockARAMP", 817, true, 0, 11},
        {"CBlockPI", 818, true, 1, 12},        {"CBlockPI", 818, false, 1, 10},      {"CBlockAVGVAL", 822, true, 0, 12},
        {"CBlockMAXMIN", 821, true, 1, 40},    {"CBlockMAXMIN", 821, false, 1, 10},  {"CBlockMATHERR", 823, false, 0, 1},
        {"CBlockMATHERR", 823, false, 2, NAN}, {"CBlockAnalog", 816, true, 3, 10},   {"CBlockKind", 800, false, 0, 10},
        {"CBlockTHTRG", 802, false, 0, 77},    {"CBlockKind", 838, true, 0, 21},     {"CBlockKind", 838, false, 0, 10},
        {"CBlockKind", 844, true, 1, 22},      {"CBlockKind", 848, true, 0, 1005},   {"CBlockKind", 851, false, 3, 21},
        {"CBlockKind", 852, false, 1, 22},     {"CBlockKind", 855, false, 0, 1008},  {"CBlockKind", 866, true, 0, 10},
        {"CBlockKind", 864, true, 1, 0.25},    {"CBlockKind", 865, true, 0, 1.5},    {"CBlockKind", 865, false, 0, 10},
        {"CBlockKind", 872, true, 0, 23},      {"CBlockPowerMeter", 889, false, 1, 5.5},
        {"CBlockKind", 899, true, 0, NAN},
    };
    for (const Case& c : cases) {
        FakeKind src(c.source, c.type);
        src.m_llRun = 10;
        src.m_llRun2 = 20;
        src.m_llRun3 = 30;
        src.m_nWorkA = 21;
        src.m_nWorkB = 22;
        src.m_nWorkC = 23;
        src.m_dWork = 0.25;
        src.m_dPar = 1.5;
        // The values name their own index, so an expected 1005 means setting 5 and 1008 means
        // setting 8.
        for (int i = 0; i < 30; ++i)
            src.m_nPar[i] = 1000 + i;
        src.m_nPar[27] = -1;
        src.m_values = {{KindValue::R0, 10}, {KindValue::R1, 11}, {KindValue::R2, 12}, {KindValue::R3, 13},
                        {KindValue::H1, 125}, {KindValue::H2, 119}, {KindValue::T, 77}, {KindValue::D1, 4},
                        {KindValue::D2, 5},   {KindValue::L, 2.5},  {KindValue::M1, 40}, {KindValue::M2, 41},
                        {KindValue::P, 5.5}};
        FakeKind reader(c.mem ? "CBlockMEM" : "CBlockCOUNTER", c.mem ? 847 : 800);
        reader.m_nPar[6] = c.sel;
        double out = -12345;
        reader.GetReferencedValue(&src, &out);
        if (std::isnan(c.expected))
            EXPECT_EQ(out, -12345) << c.source << " " << c.type;
        else
            EXPECT_EQ(out, c.expected) << c.source << " " << c.type << " mem " << c.mem << " sel " << c.sel;
    }
    FakeKind reader("CBlockCOUNTER", 800);
    double out = 1;
    // A null source leaves the output as it was.
    reader.GetReferencedValue(nullptr, &out);
    EXPECT_EQ(out, 1);
}

TEST(GetReferencedValue, TimeKindsGiveTheirRunValueInTheBaseTheyAreTiming)
{
    struct Case {
        const char* cls;
        std::function<void(FakeKind&)> setup;
        double expected;
    };
    // The reference has to outlive the table, since the setups store its address in the timers.
    // Setting the pointer makes the timer use the base that belongs to the reference instead of
    // its own.
    CBlockObj ref(800, 1);
    // Bases: own 0 (minutes), reference 1 1 (seconds), second own 2 (hundredths), reference 2 0.
    const Case cases[] = {
        {"CBlockPLR", [](FakeKind&) {}, 1.5},
        {"CBlockPLR", [&](FakeKind& k) { k.m_pRefBlock[0] = &ref; }, 90},
        {"CBlockMPLR", [](FakeKind& k) { k.m_nPinValue[0] = 1; }, 1.5},
        {"CBlockMPLR", [](FakeKind&) {}, 9000},
        {"CBlockMPLR", [&](FakeKind& k) { k.m_pRefBlock[1] = &ref; }, 1.5},
        {"CBlockAPG", [](FakeKind& k) { k.Q() = k.m_nPinValue[1] = 1; }, 9000},
        {"CBlockAPG", [](FakeKind& k) { k.Q() = 1; }, 1.5},
        {"CBlockRPR", [](FakeKind& k) { k.m_values[KindValue::Phase] = 1; }, 9000},
        {"CBlockRPR", [](FakeKind& k) { k.Q() = 1, k.m_values[KindValue::Phase] = 1; }, 1.5},
        {"CBlockSLS", [](FakeKind&) {}, 9000},
        {"CBlockTime", [](FakeKind&) {}, 1.5},
    };
    for (const Case& c : cases) {
        FakeKind timer(c.cls, 401, 2, "CBlockTime");
        // 90000 ms are 1.5 minutes, 90 seconds or 9000 hundredths, so the result shows which base
        // was used. CBlockMPLR takes its first base while pin 0 is 1 and its second while it is 0.
        // With the second reference set, setting 10 replaces setting 17, and 9000 becomes 1.5.
        timer.m_llRun = 90000;
        timer.m_nPar[8] = 0;
        timer.m_nPar[9] = 1;
        timer.m_nPar[17] = 2;
        timer.m_nPar[10] = 0;
        c.setup(timer);
        FakeKind reader("CBlockCOUNTER", 800);
        double out = 0;
        reader.GetReferencedValue(&timer, &out);
        EXPECT_DOUBLE_EQ(out, c.expected) << c.cls;
        // This call skips the conversion and gives the run value as it stands, whatever the base.
        reader.GetSourceValue(&timer, &out);
        EXPECT_EQ(out, 90000) << "in milliseconds";
    }
    FakeDoc doc;
    FakeView online(&doc, EDIT_MODE_ONLINE_TEST);
    // The reader is given no view, so the mode can reach it only through the active view. In the
    // online test the value must not be converted, and 90000 stays 90000 where simulation would
    // give 1.5.
    ScopedActiveView active(&online);
    FakeKind timer("CBlockPLR", 400, 2, "CBlockTime");
    timer.m_llRun = 90000;
    FakeKind reader("CBlockCOUNTER", 800);
    double out = 0;
    reader.GetReferencedValue(&timer, &out);
    EXPECT_EQ(out, 90000) << "online test: unconverted";
}

TEST(ReadAnalogInput, FollowsTheSourceKindAndJumpConnectors)
{
    FakeDoc doc;
    auto* reader = doc.Add(new FakeKind("CBlockAnalog", 805, 2), 9000);
    auto* analogKind = doc.Add(new FakeKind("CBlockAnalog", 816), 9001);
    analogKind->m_values[KindValue::R0] = -3;
    auto* ai = doc.Add(new CBlockAnalogIn(608), 4000);
    ai->m_nAnalogValue = 321;
    auto* word = doc.Add(new FakeKind("CBlockKind", 838), 9002);
    word->m_llRun = 0x1FFFF; // low 16 bits as a signed word: -1
    auto* sw = doc.Add(new FakeKind("CBlockSW", 413), 9003);
    // Only the low 16 bits are taken, so 0x10007 reads as 7.
    sw->m_llRun3 = 0x10007;
    auto* aoutLad = doc.Add(new CBlockAOutLAD(705), 22000);
    aoutLad->m_nAnalogValue = 55;
    auto* contactOwn = doc.Add(new CBlockAContact(702), 18000);
    // No block 4001 exists, yet this contact answers with its own value 66. The contacts below
    // refer to existing blocks and pass on their values, and the one with 9999 gives 0.
    contactOwn->m_nRefNumber = 4001;
    contactOwn->m_nAnalogValue = 66;
    auto* contactOut = doc.Add(new CBlockAContact(702), 18001);
    contactOut->m_nRefNumber = 22000;
    auto* contactKind = doc.Add(new CBlockAContact(702), 18002);
    contactKind->m_nRefNumber = 9001;
    auto* contactWord = doc.Add(new CBlockAContact(702), 18003);
    contactWord->m_nRefNumber = 9002;
    auto* contactNone = doc.Add(new CBlockAContact(702), 18004);
    contactNone->m_nRefNumber = 9999;
    auto* male = doc.Add(new CBlockMale(900), 5000);
    doc.Add(new CBlockFemale(901), 7000);
    // Connector 7000 gets its value through partner 5000, whose line comes from the analog input,
    // which gives 321. Connector 7001 has no partner and reads as 0.
    doc.Connect(ai, 10, male, 0);
    doc.Add(new CBlockFemale(901), 7001);

    const std::pair<int, int> cases[] = {
        {9001, -3}, {4000, 321}, {9002, -1}, {9003, 7}, {18000, 66}, {18001, 55},
        {18002, -3}, {18003, -1}, {18004, 0}, {7000, 321}, {7001, 0}, {52, 0}, {4711, 0},
    };
    for (auto [source, expected] : cases) {
        reader->m_nSource[0] = source;
        // The start value 99 is none of the expected results, so a row that expects 0 still proves
        // that the output was written and not just returned.
        short out = 99;
        EXPECT_EQ(reader->ReadAnalogInput(&out, 0), expected) << source;
        EXPECT_EQ(out, expected);
    }
    CBlockObj orphan(805, 2);
    orphan.m_nSource[0] = 4000;
    short out = 9;
    EXPECT_EQ(orphan.ReadAnalogInput(&out, 0), 0) << "no document";
}

// ------------------------------------------------------------------ formula and numbers

TEST(FormulaTokens, ParenthesesFollowThePriorities)
{
    struct Case {
        int p1, p2, p3;
        const char16_t* text;
    };
    // A higher number binds first. With 2, 1, 0 the sum is formed first, then the product, which
    // gives ((12+3)*4)-5. No parentheses go around the whole formula, and equal priorities of 0 or
    // 1 give none at all.
    const Case cases[] = {
        {2, 1, 0, u"((12+3)*4)-5"}, {2, 0, 1, u"(12+3)*(4-5)"}, {2, 2, 2, u"(12+3)*4-5"},
        {0, 2, 1, u"12+((3*4)-5)"}, {1, 2, 0, u"(12+(3*4))-5"}, {0, 2, 0, u"12+(3*4)-5"},
        {1, 0, 2, u"(12+3)*(4-5)"}, {0, 1, 2, u"12+(3*(4-5))"}, {0, 0, 2, u"12+3*(4-5)"},
        {0, 0, 0, u"12+3*4-5"},     {1, 1, 1, u"12+3*4-5"},
    };
    for (const Case& c : cases) {
        FakeKind math("CBlockAMATH", 815, 2);
        // Settings 7, 16, 21 and 23 are the operands. The operator codes below are 0 for plus, 1
        // for minus, 2 for times and 3 for division, and the last three settings are the
        // priorities.
        math.m_nPar[7] = 12, math.m_nPar[16] = 3, math.m_nPar[21] = 4, math.m_nPar[23] = 5;
        math.m_nPar[6] = 0, math.m_nPar[15] = 2, math.m_nPar[20] = 1;
        math.m_nPar[8] = c.p1, math.m_nPar[17] = c.p2, math.m_nPar[22] = c.p3;
        CString text;
        CStringArray tokens;
        // The caller's size does not matter: the call leaves 20 entries whether the array starts
        // with 16 or empty.
        tokens.SetSize(16);
        math.GetFormulaTokens(&text, tokens);
        EXPECT_EQ(text, CString(c.text)) << c.p1 << c.p2 << c.p3;
        EXPECT_EQ(tokens.GetSize(), 20);
    }
    // Running, the current operand values stand in for the settings.
    FakeDoc doc;
    FakeView view(&doc, EDIT_MODE_SIMULATION);
    // The formula call takes no view, so it learns from the active one that a simulation is
    // running.
    ScopedActiveView active(&view);
    FakeKind math("CBlockAMATH", 815, 2);
    math.m_values = {{KindValue::Operand0, 7}, {KindValue::Operand1, 8}, {KindValue::Operand2, 9},
                     {KindValue::Operand3, -1}};
    math.m_nPar[6] = 3, math.m_nPar[15] = 3, math.m_nPar[20] = 3;
    math.m_nPar[8] = math.m_nPar[17] = math.m_nPar[22] = 0;
    CString text;
    CStringArray tokens;
    math.GetFormulaTokens(&text, tokens);
    EXPECT_EQ(text, CString(u"7/8/9/-1"));
    EXPECT_EQ(tokens[1], CString(u"/"));

    // The type code is 815 as well, but the class is not CBlockAMATH. The class decides, so text
    // and array stay untouched.
    CBlockObj other(815, 2);
    CString untouched(u"x");
    CStringArray none;
    other.GetFormulaTokens(&untouched, none);
    EXPECT_EQ(untouched, CString(u"x"));
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(Numbers, BcdGcdLcm)
{
    EXPECT_EQ(CBlockObj::BinToBcd(1234), 0x1234);
    EXPECT_EQ(CBlockObj::BinToBcd(9999), 0x9999);
    EXPECT_EQ(CBlockObj::BinToBcd(7), 0x7);
    EXPECT_EQ(CBlockObj::BcdToBin(0x1234), 1234);
    // A digit above 9 makes the whole number invalid and gives 0, while a value that is too large
    // is limited first. 0x10000 becomes 0x9999 and so 9999.
    EXPECT_EQ(CBlockObj::BcdToBin(0x12A4), 0);
    EXPECT_EQ(CBlockObj::BcdToBin(0x10000), 9999) << "clamped to 0x9999";
    EXPECT_EQ(CBlockObj::BcdToBin(-5), 0);
    EXPECT_EQ(Gcd(12, 18), 6);
    EXPECT_EQ(Gcd(7, 13), 1);
    EXPECT_EQ(Gcd(18, 12), 6);
    EXPECT_EQ(Lcm(4, 6), 12);
    EXPECT_EQ(Lcm(7, 7), 7);
    EXPECT_EQ(Gcd(5, 0), 5) << "no division by zero";
}

TEST(Numbers, SplitTimeRoundsUpOnlyPartialUnits)
{
    struct Case {
        double ms;
        int base;
        bool upward;
        int major, minor;
    };
    // Base 0 splits into hours and minutes, 1 into minutes and seconds, 2 into seconds and
    // hundredths. Rounding up comes before the split so that it can carry: 119500 ms are 119.5 s,
    // become 120 s and give 2:00, not 1:60. An exact 65000 stays 1:05, while 65001 gives 1:06.
    const Case cases[] = {
        {65000, 1, false, 1, 5},    {65000, 1, true, 1, 5},       {65001, 1, true, 1, 6},
        {65999, 1, false, 1, 5},    {119500, 1, true, 2, 0},      {3600000, 0, true, 1, 0},
        {3599999, 0, true, 1, 0},   {3540001, 0, true, 1, 0},     {1234, 2, false, 1, 23},
        {1235, 2, true, 1, 24},     {1230, 2, true, 1, 23},       {0, 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        int major = -1, minor = -1;
        SplitTimeByBase(c.ms, c.base, &major, &minor, c.upward);
        EXPECT_EQ(major, c.major) << c.ms << " base " << c.base;
        EXPECT_EQ(minor, c.minor) << c.ms << " base " << c.base;
    }
    int major = 0, minor = 0;
    // The value is in the smaller unit of the base here, not in milliseconds, and its fraction is
    // dropped. 125.9 seconds give 2 and 5, and 250 hundredths give 2 and 50.
    SplitTimeUnits(125.9, 1, &major, &minor);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 5);
    SplitTimeUnits(250, 2, &major, &minor);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 50);
}

} // namespace
