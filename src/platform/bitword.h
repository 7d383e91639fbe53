// Single bits of a 16-bit word: the mask and coil dialogs, shift-register
// bits of the simulation and the link code all read and set them this way.
#pragma once

#include "platform/types.h"

// 1 when bit n (0 to 15) of the value is set, otherwise 0 (also for n outside
// 0..15).
constexpr int IsBitSet(WORD value, int n) { return (n >= 0 && n < 16 && ((value >> n) & 1u) != 0) ? 1 : 0; }

// The word with bit n (0 to 15) ORed with the bit value (0 or 1; any non-zero
// value counts as 1); n outside 0..15 leaves the word as it is.
constexpr WORD OrBit(WORD word, int n, int bit)
{
    if (n < 0 || n >= 16 || bit == 0)
        return word;
    return static_cast<WORD>(word | (1u << n));
}
