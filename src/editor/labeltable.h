// Block names and input pin labels, shown as tips while connecting pins.
// 125 rows of 21 strings: columns 0..19 pin labels, column 20 the name.
#pragma once

#include "platform/afx.h"
#include "platform/inrange.h"

constexpr int BLOCK_LABEL_ROWS = 125;
constexpr int BLOCK_LABEL_COLUMNS = 21;
constexpr int BLOCK_LABEL_NAME = 20;
constexpr int BLOCK_LABEL_RAIL_ROW = 124;

using BlockLabelTable = CString[BLOCK_LABEL_ROWS][BLOCK_LABEL_COLUMNS];

// String ids of the table's texts: one id per cell.
constexpr UINT IDS_BLOCK_LABEL_FIRST = 20000;
constexpr UINT BlockLabelStringId(int row, int column)
{
    return IDS_BLOCK_LABEL_FIRST + static_cast<UINT>(row * BLOCK_LABEL_COLUMNS + column);
}

// The rows by band of type codes: a code in first..last has row code - offset.
struct BlockLabelBand {
    int first, last, offset;
};
constexpr BlockLabelBand kBlockLabelBands[] = {{300, 399, 300}, {400, 599, 392}, {600, 699, 578}, {700, 799, 664},
                                               {800, 859, 758}, {860, 886, 761}, {887, 899, 768}, {911, 950, 788}};

// The row of a block by its type code, or -1. Only the power rail has the
// last row: a kind whose code would land there (885) has none.
constexpr int BlockLabelRow(int type, bool isPowerRail)
{
    int row = -1;
    bool banded = false;
    for (const BlockLabelBand& band : kBlockLabelBands)
        if (InRange(type, band.first, band.last)) {
            row = type - band.offset;
            banded = true;
            break;
        }
    if (!banded && isPowerRail)
        return BLOCK_LABEL_RAIL_ROW;
    if (row < 0 || row >= BLOCK_LABEL_RAIL_ROW)
        return -1;
    return row;
}

// Empties every cell, then loads the texts from the string table.
void LoadBlockLabelTable(BlockLabelTable& table);
