// The operand tables of the simulated slave: bindings, default cells,
// the address windows and the hand-over between threads and the scan.
#include "doc_test_util.h"
#include "document/kindseams.h"

#include <iterator>
#include <thread>

namespace {
// A counter kind that shows its count in register slots 2 and 3.
class CCountingBlock : public CBlockObj, public ISimSlotValues {
public:
    CCountingBlock() : CBlockObj(800, 3) {}
    BOOL GetSimSlotValue(int slot, int32_t* value) const override
    {
        if (slot == 2)
            *value = count & 0xFFFF;
        else if (slot == 3)
            *value = count >> 16;
        else
            return FALSE;
        return TRUE;
    }
    int count = 0x12345;
};
} // namespace

TEST_F(DocTest, SimTablesBindBlocksAndDefaultCells)
{
    auto doc = NewDoc();
    auto* counter = new CCountingBlock;
    // The first block of each kind, with the entry its number maps to.
    const struct {
        CBlockObj* block;
        int number, table, index;
        SimBinding binding;
    } rows[] = {
        {new CBlockLogic(300), 9000, SIM_TABLE_FUNCTION, 0, SimBinding::BlockQ},
        {MakeBlock<CBlockIn>(600), 100, SIM_TABLE_BITS, 0, SimBinding::BlockQ},
        {MakeBlock<CBlockOut>(605), 600, SIM_TABLE_BITS, 256, SimBinding::BlockQ},
        {MakeBlock<CBlockFlag>(607), 1316, SIM_TABLE_BITS, 384, SimBinding::BlockQ},
        {MakeBlock<CBlockShift>(602), 1000, SIM_TABLE_BITS, 896, SimBinding::BlockQ},
        {MakeBlock<CBlockFKey>(611), 1300, SIM_TABLE_FKEYS, 0, SimBinding::BlockQ},
        {MakeBlock<CBlockRM>(612), 23000, SIM_TABLE_RM, 0, SimBinding::BlockQ},
        {MakeBlock<CBlockAnalogIn>(608), 4000, SIM_TABLE_ANALOG, 0, SimBinding::BlockAnalog},
        {MakeBlock<CBlockAnalogOut>(609), 4230, SIM_TABLE_ANALOG, 64, SimBinding::BlockAnalog},
        {MakeBlock<CBlockAnalogFlag>(610), 4288, SIM_TABLE_ANALOG, 96, SimBinding::BlockAnalog},
        {MakeBlock<CBlockRAM>(613), 24000, SIM_TABLE_RAM, 0, SimBinding::BlockAnalog},
        {counter, 9001, SIM_TABLE_FUNCTION, 4, SimBinding::BlockQ},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(doc->AddBlock(r.block));
        ASSERT_EQ(r.block->m_nNumber, r.number);
    }
    doc->BuildSimTables();
    CSimOperandTables& t = doc->GetSimTables();
    for (const auto& r : rows) {
        CBlockObj* bound = nullptr;
        EXPECT_EQ(t.GetBinding(r.table, r.index, &bound), r.binding) << r.number;
        EXPECT_EQ(bound, r.block) << r.number;
    }
    // No block is bound anywhere else: its neighbours keep their defaults or stay null.
    int blockEntries = 0;
    for (int table = 0; table < SIM_TABLE_COUNT; ++table)
        for (int i = 0; i < t.GetSize(table); ++i) {
            CBlockObj* bound = nullptr;
            t.GetBinding(table, i, &bound);
            blockEntries += bound != nullptr;
        }
    EXPECT_EQ(blockEntries, static_cast<int>(std::size(rows)) + 2); // the counter's slots 2 and 3
    EXPECT_EQ(t.GetBinding(SIM_TABLE_BITS, 385), SimBinding::Default);
    EXPECT_EQ(t.GetBinding(SIM_TABLE_BITS, 257), SimBinding::None);
    EXPECT_EQ(t.GetBinding(SIM_TABLE_FUNCTION, 5), SimBinding::None);
    EXPECT_EQ(t.GetBinding(SIM_TABLE_FUNCTION, 6), SimBinding::KindSlot);

    // A second start does not rebuild; clearing empties every table.
    t.WriteCoil(7006, TRUE); // retentive flag 5: a default cell
    doc->BuildSimTables();
    BOOL bit = FALSE;
    EXPECT_TRUE(t.ReadBit(7006, &bit));
    EXPECT_TRUE(bit);
    doc->ClearSimTables();
    for (int i = 0; i < SIM_TABLE_COUNT; ++i)
        EXPECT_EQ(t.GetSize(i), 0);
    EXPECT_FALSE(t.ReadBit(7006, &bit));
}

TEST_F(DocTest, SimTablesAnswerTheSlavesAddressWindows)
{
    auto doc = NewDoc();
    auto* in = MakeBlock<CBlockIn>(600);
    auto* ai = MakeBlock<CBlockAnalogIn>(608);
    auto* flag = MakeBlock<CBlockFlag>(607);
    auto* counter = new CCountingBlock;
    for (CBlockObj* b : std::initializer_list<CBlockObj*>{in, ai, flag, counter})
        ASSERT_TRUE(doc->AddBlock(b));
    in->Q() = 1;
    ai->m_nAnalogValue = -5;
    doc->BuildSimTables();
    CSimOperandTables& t = doc->GetSimTables();

    BOOL bit = FALSE;
    WORD reg = 0;
    EXPECT_TRUE(t.ReadBit(1, &bit));
    EXPECT_TRUE(bit);
    EXPECT_TRUE(t.ReadBit(257, &bit)); // output 600: no block, reads 0
    EXPECT_FALSE(bit);
    EXPECT_FALSE(t.ReadBit(961, &bit)); // between the windows' tables
    EXPECT_TRUE(t.ReadRegister(40501, &reg));
    EXPECT_EQ(reg, 0xFFFB);
    EXPECT_TRUE(t.ReadRegister(42001 + 2, &reg)); // counter 9000, slot 2: low half of its count
    EXPECT_EQ(reg, 0x2345);
    EXPECT_TRUE(t.ReadRegister(42001 + 3, &reg));
    EXPECT_EQ(reg, 0x1);
    EXPECT_FALSE(t.ReadRegister(41109, &reg));

    // Inputs and analog inputs are the program's own; flags and analog flags take writes.
    EXPECT_TRUE(t.WriteCoil(1, FALSE));
    EXPECT_TRUE(t.WriteRegister(40501, 7));
    EXPECT_TRUE(t.WriteRegister(40597, 300)); // analog flag 4288: a default cell
    // A master writes flag 1316 on its own thread; the block takes it at the next scan.
    std::thread master([&] { t.WriteCoil(385, TRUE); });
    master.join();
    EXPECT_EQ(flag->Q(), 0);
    t.ApplyWrites();
    EXPECT_EQ(flag->Q(), 1);
    EXPECT_EQ(in->Q(), 1);
    EXPECT_EQ(ai->m_nAnalogValue, -5);
    in->Q() = 0;
    t.PublishValues();
    EXPECT_TRUE(t.ReadBit(1, &bit));
    EXPECT_FALSE(bit);
    EXPECT_TRUE(t.ReadRegister(40597, &reg));
    EXPECT_EQ(reg, 300);

    // A write after a scan took the last one reaches its block too, and a
    // kind's slots follow its value from scan to scan.
    t.WriteCoil(385, FALSE);
    t.ApplyWrites();
    EXPECT_EQ(flag->Q(), 0);
    counter->count = 0x20003;
    t.PublishValues();
    EXPECT_TRUE(t.ReadRegister(42001 + 2, &reg));
    EXPECT_EQ(reg, 3);
    EXPECT_TRUE(t.ReadRegister(42001 + 3, &reg));
    EXPECT_EQ(reg, 2);
}
