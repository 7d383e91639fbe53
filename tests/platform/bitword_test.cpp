// Bits of a 16-bit word: every bit read back after OR, and words rebuilt bit
// by bit as the mask and coil dialogs do.
#include "platform/bitword.h"

#include <gtest/gtest.h>

TEST(BitWord, ReadsAndOrsEachBit)
{
    for (int n = 0; n < 16; ++n) {
        const WORD one = OrBit(0, n, 1);
        EXPECT_EQ(one, WORD(1u << n)) << n;
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(IsBitSet(one, k), k == n ? 1 : 0) << n << " " << k;
        EXPECT_EQ(OrBit(0x1234, n, 0), 0x1234) << "bit value 0 leaves the word";
        EXPECT_EQ(OrBit(0xFFFF, n, 1), 0xFFFF);
    }
    // Out of range bit numbers read 0 and change nothing.
    EXPECT_EQ(IsBitSet(0xFFFF, 16), 0);
    EXPECT_EQ(IsBitSet(0xFFFF, -1), 0);
    EXPECT_EQ(OrBit(0x0001, 16, 1), 0x0001);
}

TEST(BitWord, WordsSurviveBeingTakenApartAndRebuilt)
{
    for (WORD w : {WORD(0x0000), WORD(0x00FF), WORD(0x8001), WORD(0xA5A5), WORD(0xFFFF), WORD(0x1234)}) {
        WORD rebuilt = 0;
        for (int k = 0; k < 16; ++k)
            rebuilt = OrBit(rebuilt, k, IsBitSet(w, k));
        EXPECT_EQ(rebuilt, w);
    }
}
