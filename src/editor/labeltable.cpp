#include "editor/labeltable.h"

void LoadBlockLabelTable(BlockLabelTable& table)
{
    for (int row = 0; row < BLOCK_LABEL_ROWS; ++row)
        for (int col = 0; col < BLOCK_LABEL_COLUMNS; ++col)
            table[row][col].LoadString(BlockLabelStringId(row, col)); // empties the cell when there is no text
}
