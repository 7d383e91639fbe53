// The LCD grid as the grid window tests build it: 4 text lines of 24
// character cells under a header row and column, reading its character sets
// from its own document, and a row written out cell by cell.
#pragma once

#include "document/zoreldoc.h"
#include "lcd/gridctrl.h"

#include <string>

inline constexpr int kGridFixedWidth = 30;
inline constexpr int kGridColWidth = 20;
inline constexpr int kGridRowHeight = 24;

// The grid reads its character sets from this document instead of the active one.
class CTestGrid : public CGridCtrl {
public:
    CZorelDoc doc;
    CGridCharRules GetCharRules() const override
    {
        const IGridOwner* o = GetGridOwner();
        return CharRulesFor(GetOwnerKind(), o ? o->GetShownSet() : 0, &doc);
    }
};

// Creates the grid in owner: 5 rows by 25 columns, the first of each fixed,
// a newer series' document, drag and drop on, the focus on the first cell.
inline bool CreateTestGrid(CTestGrid* grid, CWnd* owner, UINT id)
{
    if (!grid->Create(CRect(10, 10, 570, 10 + 5 * kGridRowHeight + 4), owner, id))
        return false;
    grid->doc.m_Machine.MachineType = 0x5188;
    grid->SetVirtualMode(FALSE);
    grid->SetRowCount(5);
    grid->SetColumnCount(25);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetColumnWidth(0, kGridFixedWidth);
    for (int c = 1; c < 25; ++c)
        grid->SetColumnWidth(c, kGridColWidth);
    for (int r = 0; r < 5; ++r)
        grid->SetRowHeight(r, kGridRowHeight);
    grid->m_bAllowDragAndDrop = TRUE;
    grid->SetFocusCell(1, 1);
    return true;
}

// Cells 1-24 of a row: '.' empty, '>' a second half ('!' one holding text), else the text.
inline std::u16string GridLine(const CGridCtrl& grid, int r)
{
    std::u16string s;
    for (int c = 1; c < 25; ++c) {
        if (grid.GetItemState(r, c) & CELL_WIDE_SECOND)
            s += grid.GetItemText(r, c).IsEmpty() ? u">" : u"!";
        else
            s += grid.GetItemText(r, c).IsEmpty() ? u"." : grid.GetItemText(r, c).str();
    }
    return s;
}

// A row's cells as GridLine writes them, the rest empty.
inline std::u16string PadLine(std::u16string s) { return s.size() >= 24 ? s : s.append(24 - s.size(), u'.'); }
