// The register slots the simulated slave shows for the communication, word
// and maths kinds.
#include "kindrig.h"

#include "blocks/kinds/comm.h"
#include "blocks/kinds/maths.h"
#include "blocks/kinds/words.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks the 16-bit words that block kinds report for numbered simulation slots. Each case builds
// one block, sets the field behind the slot directly, and asks for the slot through
// ISimSlotValues. No scan runs, so a reported value comes from the stored field or the constructor
// alone.
TEST(SimSlots, CarryTheKindsRunTimeWords)
{
    struct Case {
        const char* name;
        std::function<CBlockObj*()> make;
        std::function<void(CBlockObj*)> set;
        int slot;
        // Slot values arrive as unsigned words (-4 reads as 0xFFFC), so -1 cannot clash with a
        // real one.
        int expected; // -1: the kind has no value for the slot
    };
    // A 32-bit result is split over two slots: 0x12345678 gives 0x5678 in slot 2 and 0x1234 in
    // slot 3. A wider parameter loses its upper bits, as 0x18001 does, and the error codes -1 and
    // -2 are reported as 1 and 2.
    const std::vector<Case> cases = {
        {"result low", [] { return new CBlockLOG(864); }, [](CBlockObj* b) { b->m_llRun = 0x12345678; }, 2, 0x5678},
        {"result high", [] { return new CBlockLOG(864); }, [](CBlockObj* b) { b->m_llRun = 0x12345678; }, 3, 0x1234},
        {"negative result", [] { return new CBlockQUAD(879); }, [](CBlockObj* b) { b->m_llRun = -4; }, 0, 0xFFFC},
        {"no operand slot", [] { return new CBlockBCD(832); }, nullptr, 1, -1},
        {"mask used", [] { return new CBlockXORM(843); }, [](CBlockObj* b) { b->m_nWorkA = -1; }, 1, 0xFFFF},
        {"truth table", [] { return new CBlockBoolean(830); }, [](CBlockObj* b) { b->ParWord() = 0x18001; }, 2,
         0x8001},
        {"overflow word", [] { return new CBlockMATHERR(823); }, [](CBlockObj* b) { b->MathError() = -1; }, 2, 1},
        {"zero division word", [] { return new CBlockMATHERR(823); }, [](CBlockObj* b) { b->MathError() = -2; }, 2,
         2},
        {"CRC", [] { return new CBlockCRC16(856); }, [](CBlockObj* b) { b->m_llRun = 0x9D12; }, 0, 0x9D12},
        {"CRC has one slot", [] { return new CBlockCRC16(856); }, nullptr, 1, -1},
        {"requests made", [] { return new CBlockMR(813); },
         [](CBlockObj* b) { static_cast<CBlockMR*>(b)->SetRequestCount(3); }, 1, 3},
        {"cycle", [] { return new CBlockMR(813); }, [](CBlockObj* b) { b->Par1Base() = 9; }, 2, 9},
        {"read has no third word", [] { return new CBlockMR(813); }, nullptr, 3, -1},
        {"write function", [] { return new CBlockMW(814); }, nullptr, 3, 5},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBlockObj> b(c.make());
        // A case without a setter reads the block as its constructor left it.
        if (c.set)
            c.set(b.get());
        // The assertion ends the test here, since the pointer is used just below.
        auto* slots = dynamic_cast<ISimSlotValues*>(b.get());
        ASSERT_NE(slots, nullptr) << c.name;
        int32_t v = 0;
        const BOOL has = slots->GetSimSlotValue(c.slot, &v);
        EXPECT_EQ(has, c.expected >= 0) << c.name;
        if (has) {
            EXPECT_EQ(v, c.expected) << c.name;
        }
    }
}

} // namespace
