// Latching relay, pulse relay and shift register.
#include "blocks/kinds/relays.h"
#include "kindrig.h"

namespace {

// Runs the latching relay, the pulse relay and the shift register through simulated scans and
// checks what each leaves behind. The two relays go through RunScanTable, whose rows set inputs at
// a clock time and compare Q after one scan. The shift register keeps its bits in the global
// g_ShiftRegisterWords, so its fixture zeroes them before each test, and its checks read those
// words as well as Q.
TEST(LatchingRelay, ResetTakesPriority)
{
    TimerRig rig;
    auto* b = rig.Make<CBlockLR>(808);
    // A row shorter than the input list leaves the remaining inputs as they were: {50, {0}, 1}
    // drops only S, and Q latches.
    RunScanTable(rig, b, {{0, {1, 0}, 1}, {50, {0}, 1}, {100, {1, 1}, 0}, {150, {0, 0}, 0}, {200, {1}, 1},
                          {250, {-1, 1}, 0}},
                 "latching relay");
}

TEST(PulseRelay, TogglesOnRisingTriggerAndObeysPriority)
{
    // Only the row at 350 ms depends on the priority: with S and R both 1, Q equals it, so 1 lets
    // S win and 0 lets R win.
    for (int priority : {0, 1}) {
        TimerRig rig;
        auto* b = rig.Make<CBlockPR>(809);
        b->ParSwitch() = priority;
        // Trg, S, R.
        RunScanTable(rig, b,
                     {{0, {1, 0, 0}, 1},
                      {50, {}, 1},
                      {100, {0}, 1},
                      {150, {1}, 0},
                      {200, {0, 1}, 1},
                      {250, {1}, 1}, // rising while S is 1: no toggle
                      {300, {-1, 0}, 1}, // nor later
                      {350, {0, 1, 1}, priority},
                      {400, {-1, 0, 1}, 0},
                      {450, {1, 0, 0}, 1}},
                     priority ? "S first" : "R first");
    }
}

class ShiftRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The words outlive a test, so bits left by an earlier one would shift into this one's
        // results.
        for (WORD& w : g_ShiftRegisterWords)
            w = 0;
    }
    void Edge(TimerRig& rig, CBlockObj* b, int data, int dir)
    {
        // The inputs are data, trigger, direction. The second scan takes the trigger back to 0, so
        // that the next call makes a rising edge again.
        rig.SetAll(b, {data, 1, dir});
        rig.Scan(b);
        rig.SetAll(b, {data, 0, dir});
        rig.Scan(b);
    }
};

TEST_F(ShiftRegister, ShiftsOnRisingEdgesInBothDirections)
{
    TimerRig rig;
    auto* b = rig.Make<CBlockSREG>(812);
    b->ParWord() = 1;
    b->ParBit() = 3;
    b->ResetAtSimStart(&rig.view);
    std::vector<int> qs;
    // Direction 0 shifts towards the high bits with data entering at bit 0: 0x1, 0x3, 0x7, 0xF.
    // Bit 3 is first set by the fourth edge.
    for (int i = 0; i < 4; ++i) {
        Edge(rig, b, 1, 0);
        qs.push_back(b->Q());
    }
    EXPECT_EQ(qs, (std::vector<int>{0, 0, 0, 1})) << "output bit 3 on the fourth edge";
    EXPECT_EQ(g_ShiftRegisterWords[1], 0x000F);
    EXPECT_EQ(g_ShiftRegisterWords[0], 0);
    rig.SetAll(b, {1, 1, 0});
    for (int i = 0; i < 3; ++i)
        rig.Scan(b); // a held trigger shifts once
    EXPECT_EQ(g_ShiftRegisterWords[1], 0x001F);

    b->ResetAtSimStart(&rig.view);
    EXPECT_EQ(g_ShiftRegisterWords[1], 0);
    // One scan with the trigger at 0 comes first, because the held trigger above left it at 1.
    rig.SetAll(b, {1, 0, 1});
    rig.Scan(b);
    // Direction 1 enters data at bit 15 and shifts down: 0x8000, then 0x4000 once a 0 follows.
    Edge(rig, b, 1, 1);
    EXPECT_EQ(g_ShiftRegisterWords[1], 0x8000);
    Edge(rig, b, 0, 1);
    EXPECT_EQ(g_ShiftRegisterWords[1], 0x4000);
    int32_t v = 0;
    ASSERT_TRUE(b->GetSimSlotValue(2, &v));
    EXPECT_EQ(v, 0x4000);
    EXPECT_FALSE(b->GetSimSlotValue(1, &v));
}

TEST_F(ShiftRegister, DamagedIndexesShiftNothingAndReadNothing)
{
    TimerRig rig;
    auto* b = rig.Make<CBlockSREG>(812);
    for (int index : {-1, 4, 1000000}) {
        b->ParWord() = index;
        Edge(rig, b, 1, 0);
        int32_t v;
        EXPECT_FALSE(b->GetSimSlotValue(2, &v));
    }
    for (WORD w : g_ShiftRegisterWords)
        EXPECT_EQ(w, 0);
    // A bad output bit blocks only Q; the word itself still takes the shift.
    b->ParWord() = 0;
    b->ParBit() = 16;
    Edge(rig, b, 1, 0);
    EXPECT_EQ(g_ShiftRegisterWords[0], 1);
    EXPECT_EQ(b->Q(), 0) << "no bit 16";
}

TEST_F(ShiftRegister, LadderContactsOfItsBitsFollow)
{
    TimerRig rig(DOC_MODE_LAD);
    auto* b = rig.Make<CBlockSREG>(812);
    b->ParWord() = 2;
    auto* make = rig.doc.Add(new CBlockMake(700), 300);
    // A contact's reference number is 1000 + 16 * register + bit.
    make->m_nRefNumber = 1000 + 32 + 1; // bit 1 of register 2
    auto* brk = rig.doc.Add(new CBlockBreak(701), 301);
    brk->m_nRefNumber = 1000 + 32 + 0;
    brk->Q() = 1;
    auto* other = rig.doc.Add(new CBlockMake(700), 302);
    other->m_nRefNumber = 1000 + 16; // register 1
    // Ladder inputs come through lines: drive the pins directly.
    for (int i = 0; i < 3; ++i)
        b->m_nPinKind[i] = PIN_NONE;
    // The changed flag stands for the trigger's edge, so the calls need no scan with the trigger
    // at 0 between them.
    auto edge = [&](int data) {
        b->m_nPinValue[0] = data;
        b->m_nPinValue[1] = 1;
        b->m_bPinChanged[1] = 1;
        b->m_nPinValue[2] = 0;
        b->Simulate(&rig.view);
    };
    edge(1);
    EXPECT_EQ(brk->Q(), 0) << "bit 0 set: the break contact opens";
    EXPECT_EQ(make->Q(), 0);
    // Shifting in a 0 moves the 1 from bit 0 to bit 1, so both contacts of register 2 swap.
    edge(0);
    EXPECT_EQ(make->Q(), 1) << "bit 1 set";
    EXPECT_EQ(brk->Q(), 1);
    EXPECT_EQ(other->Q(), 0);
}

} // namespace
