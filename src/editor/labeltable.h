// Block names and input pin labels, shown as tips while connecting pins.
// 125 rows of 21 strings: columns 0..19 pin labels, column 20 the name.
#pragma once

#include "platform/afx.h"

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

// The row of a block by its type code, or -1. Only the power rail has the
// last row: a kind whose code would land there (885) has none.
constexpr int BlockLabelRow(int type, bool isPowerRail)
{
    int row = -1;
    if (type >= 300 && type <= 399)
        row = type - 300;
    else if (type >= 400 && type <= 599)
        row = type - 392;
    else if (type >= 600 && type <= 699)
        row = type - 578;
    else if (type >= 700 && type <= 799)
        row = type - 664;
    else if (type >= 800 && type <= 859)
        row = type - 758;
    else if (type >= 860 && type <= 886)
        row = type - 761;
    else if (type >= 887 && type <= 899)
        row = type - 768;
    else if (type >= 911 && type <= 950)
        row = type - 788;
    else if (isPowerRail)
        return BLOCK_LABEL_RAIL_ROW;
    if (row < 0 || row >= BLOCK_LABEL_RAIL_ROW)
        return -1;
    return row;
}

// Empties every cell, then loads the texts from the string table.
void LoadBlockLabelTable(BlockLabelTable& table);
