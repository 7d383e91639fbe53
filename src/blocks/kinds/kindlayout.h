// What a kind's typed constructor writes after the block object's: the
// number of inputs, the pin-source words from input 0 on, the code size in
// the program image, the operand count and the capability flags. The kinds
// keep these as tables, one row per type code.
#pragma once

#include "blocks/blockobj.h"

#include <cstddef>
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

// The row of a type code in a family's table; nullptr when it has none.
template <std::size_t N>
const KindLayout* FindKindLayout(const KindLayout (&rows)[N], int type)
{
    for (const KindLayout& l : rows)
        if (l.type == type)
            return &l;
    return nullptr;
}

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
