// What a kind's typed constructor writes after the block object's: the
// number of inputs, the pin-source words from input 0 on, the code size in
// the program image, the operand count and the capability flags. The kinds
// keep these as tables, one row per type code.
#pragma once

#include "blocks/blockobj.h"

#include <initializer_list>

// In a row's pin-source words: leave this slot (the output's) as it is.
constexpr int KIND_SKIP = -1;

struct KindLayout {
    int type;
    int inputs;
    std::initializer_list<int> sources;
    int deviceSize;
    int operandCount;
    BYTE flags;
};

inline void ApplyKindLayout(CBlockObj* b, const KindLayout& l)
{
    int pin = 0;
    for (int s : l.sources) {
        if (s != KIND_SKIP && pin < BLOCK_PIN_COUNT)
            b->m_nSource[pin] = s;
        ++pin;
    }
    b->m_wDeviceSize = static_cast<WORD>(l.deviceSize);
    b->m_nKindWord = l.operandCount;
    b->m_byFlags = l.flags;
}
