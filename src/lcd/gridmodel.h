// The LCD character grid without its window: cells with their text and state
// bits (double-width halves included), the fixed header rows and columns, row
// and column sizes, focus cell, selection and the widget lists of the LCD
// lines. The grid window derives from it and redraws through the two hooks;
// typing, pasting and dropping work on these operations, so the cell rules
// run and are tested without a display.
#pragma once

#include "platform/afx.h"

#include <map>
#include <memory>
#include <vector>

class CWidget;

// Cell state bits.
constexpr UINT CELL_FOCUSED = 0x0001;
constexpr UINT CELL_SELECTED = 0x0002;
constexpr UINT CELL_DROPHILITED = 0x0004;
constexpr UINT CELL_READONLY = 0x0008;
constexpr UINT CELL_FIXED = 0x0010;
constexpr UINT CELL_FIXEDROW = 0x0020;
constexpr UINT CELL_FIXEDCOL = 0x0040;
constexpr UINT CELL_MODIFIED = 0x0080;
constexpr UINT CELL_WIDE_FIRST = 0x0100;
constexpr UINT CELL_WIDE_SECOND = 0x0200;

constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// GridItem mask bits.
constexpr UINT GVIF_TEXT = 0x001;
constexpr UINT GVIF_IMAGE = 0x002;
constexpr UINT GVIF_PARAM = 0x004;
constexpr UINT GVIF_STATE = 0x008;
constexpr UINT GVIF_BKCLR = 0x010;
constexpr UINT GVIF_FGCLR = 0x020;
constexpr UINT GVIF_FORMAT = 0x040;
constexpr UINT GVIF_FONT = 0x080;
constexpr UINT GVIF_MARGIN = 0x100;

// Number of LCD lines, and of character sets a newer-series page keeps.
constexpr int GRID_LCD_LINES = 4;
constexpr int GRID_CHAR_SETS = 2;

struct CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool operator==(const CCellID&) const = default;
    bool operator<(const CCellID& o) const { return row != o.row ? row < o.row : col < o.col; }
};

struct CCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    CCellRange() = default;
    CCellRange(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
    bool operator==(const CCellRange&) const = default;
    // All four at least 0 and max not below min; the grid also checks its bounds.
    BOOL IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
};

struct GridItem {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT nState = 0;
    UINT nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    int lParam = 0;
    LOGFONT lfFont{};
    UINT nMargin = 0;
    CString strText;
};

// Cell classes are runtime classes, so an owner can give one cell another class.
class CGridCellBase : public CObject {
    DECLARE_DYNCREATE(CGridCellBase)
public:
    CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = default;
    CGridCellBase& operator=(const CGridCellBase&) = default;

    UINT m_nCellState = 0;
};

class CGridCell : public CGridCellBase {
    DECLARE_DYNCREATE(CGridCell)
public:
    CGridCell() = default;
    CGridCell(const CGridCell& o) : CGridCellBase() { *this = o; }
    // Copies contents and state; the font description is copied, never shared.
    CGridCell& operator=(const CGridCell& o);
    // Empty text, image -1, data 0, no grid, not editing, default format,
    // colours, margin and font. The state word stays.
    void Reset();
    void SetFont(const LOGFONT* lf);
    const LOGFONT* GetFont() const { return m_pFontDesc.get(); }

    CString m_strContent;
    int m_nUserData = 0;
    int m_nImageIndex = -1;
    UINT m_uDrawFormat = UINT(-1);
    COLORREF m_crText = CLR_DEFAULT;
    COLORREF m_crBack = CLR_DEFAULT;
    UINT m_nCellMargin = UINT(-1);
    int m_bInEdit = 0;
    void* m_pOwnerGrid = nullptr;
    void* m_pInPlaceWnd = nullptr;

private:
    std::unique_ptr<LOGFONT> m_pFontDesc;
};

class CGridDefaultCell : public CGridCell {
    DECLARE_DYNCREATE(CGridDefaultCell)
public:
    // Left, vertically centred, single line, no prefix, end ellipsis.
    static constexpr UINT kDefaultFormat = 0x8824;
    CGridDefaultCell();
    CSize m_sizeDefault{30, 10};
    DWORD m_dwCellStyle = 0;
};

// Sorting compares two cells (passed as CGridCellBase pointers) with the
// caller's data: below 0, 0 or above 0.
using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class CGridModel {
public:
    // Which of the four default cells a cell takes its defaults from.
    enum { DEFAULT_NORMAL, DEFAULT_FIXED_COL, DEFAULT_FIXED_ROW, DEFAULT_FIXED_BOTH };

    CGridModel(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    // Deletes every widget of the line and character-set lists.
    virtual ~CGridModel();
    CGridModel(const CGridModel&) = delete;
    CGridModel& operator=(const CGridModel&) = delete;

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);

    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int col, int width);
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;

    BOOL IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }
    BOOL IsValid(const CCellID& c) const { return IsValid(c.row, c.col); }
    BOOL IsValid(const CCellRange& r) const;

    // Null for an invalid cell.
    CGridCell* GetCell(int row, int col);
    const CGridCell* GetCell(int row, int col) const;
    CGridDefaultCell* GetDefaultCell(int which) { return &m_DefaultCells[which]; }
    // The default cell a cell at (row, col) would take, by the fixed counts.
    CGridDefaultCell* GetDefaultCellFor(int row, int col);

    BOOL SetItem(const GridItem* item);
    BOOL SetItemText(int row, int col, const CString& text);
    CString GetItemText(int row, int col) const;
    // Stores the whole state word and keeps the selection map in step.
    BOOL SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    BOOL SetItemFgColour(int row, int col, COLORREF cr);
    BOOL SetItemBkColour(int row, int col, COLORREF cr);
    BOOL SetItemFont(int row, int col, const LOGFONT* lf);

    CCellID GetFocusCell() const { return m_idCurrentCell; }
    // Raises an index inside the fixed area to the first non-fixed one and
    // returns the previous focus cell.
    CCellID SetFocusCell(CCellID cell);
    CCellID SetFocusCell(int row, int col) { return SetFocusCell(CCellID(row, col)); }

    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL bForceRepaint = FALSE,
                          BOOL bSelectCells = TRUE);
    void SetSelectedRange(const CCellRange& r, BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE)
    {
        SetSelectedRange(r.minRow, r.minCol, r.maxRow, r.maxCol, bForceRepaint, bSelectCells);
    }
    // Clears the selection and the focus cell.
    void ResetSelectedRange();
    CCellRange GetSelectedCellRange() const;
    int GetSelectedCount() const { return int(m_SelectedCellMap.size()); }
    BOOL IsCellSelected(int row, int col) const { return m_SelectedCellMap.count(CCellID(row, col)) != 0; }
    // The cells selected when a selection with Ctrl began: they stay selected while it grows.
    void KeepSelectionAsPrevious() { m_PrevSelectedCellMap = m_SelectedCellMap; }
    void ClearPreviousSelection() { m_PrevSelectedCellMap.clear(); }
    const std::map<CCellID, DWORD>& GetPreviousSelection() const { return m_PrevSelectedCellMap; }

    // Replaces the cell by a new one of the class (derived from CGridCell),
    // keeping its contents; FALSE in virtual mode, for an invalid cell or another class.
    BOOL SetCellType(int row, int col, const CRuntimeClass* pRuntimeClass);
    // The class new cells are made of.
    void SetDefaultCellType(const CRuntimeClass* pRuntimeClass);

    // Sorting: the callback (null: the cells' texts compared), the column
    // marked as sorted, and the non-fixed rows sorted as whole rows by the
    // column's cells. The selection and the focus cell are cleared first.
    void SetCompareFunction(PFNLVCOMPARE pfnCompare) { m_pfnCompare = pfnCompare; }
    void SetSortColumn(int col);
    BOOL SortItems(int col, BOOL bAscending, LPARAM data = 0);
    BOOL SortItems(PFNLVCOMPARE pfnCompare, int col, BOOL bAscending, LPARAM data = 0);
    static int pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    // The texts read as integers.
    static int pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    // The row order of virtual mode: identity unless reordered.
    const std::vector<int>& GetRowOrder() const { return m_arRowOrder; }
    void ResetVirtualOrder();
    // Moves order entry nFrom behind entry nTo.
    void Reorder(int nFrom, int nTo);
    // Virtual mode sorts the row order with this less-than of two row indices.
    bool (*m_pfnVirtualCompare)(int, int) = nullptr;

    // Only turning it off is used: it empties the grid.
    void SetVirtualMode(BOOL bVirtual);
    void SetGridLines(int nWhich);
    int GetGridLines() const { return m_nGridLines; }

    BOOL GetModified() const { return m_bModified; }
    // Clears the grid's mark and every cell's CELL_MODIFIED.
    void SetModified(BOOL bModified);

    // Deletes the widgets of all twelve lists and empties them.
    void DeleteAllWidgets();

    // Flags the owners set.
    BOOL m_bEditable = TRUE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bSingleColSelection = FALSE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bFixedRowSelection = TRUE;
    BOOL m_bFixedColumnSelection = TRUE;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    BOOL m_bSortOnClick = FALSE;
    int m_nSortColumn = -1;
    BOOL m_bAscending = TRUE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bTrackFocusCell = TRUE;
    BOOL m_bFrameFocus = TRUE;
    int m_nAutoSizeColumnStyle = 3;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bHeaderDragDrop = FALSE;
    BOOL m_bWantTabLeave = FALSE;
    BOOL m_bDragRowMode = TRUE;
    COLORREF m_crGridBkColour = CLR_DEFAULT;
    COLORREF m_crGridLineColour = 0xC0C0C0;

    // The LCD editor's part.
    using CWidgetList = CTypedPtrList<CObList, CWidget*>;
    CWidget* m_pCurWidget = nullptr;
    CWidgetList m_CharSetWidgets[GRID_CHAR_SETS][GRID_LCD_LINES];
    // List r - 1 holds the widgets of grid row r.
    CWidgetList m_LineWidgets[GRID_LCD_LINES];
    CWidget* m_pDragFeedback = nullptr;
    CWidget* m_pDroppedWidget = nullptr;
    CPoint m_ptGrabOffset;
    CPoint m_ptFeedbackPos;
    CPoint m_ptLastDragPoint;
    BOOL m_bWidgetDrag = FALSE;
    BOOL m_bTyped = FALSE;
    BOOL m_bDisplayMode = FALSE;

protected:
    // A cell's look changed; the window redraws it.
    virtual void OnCellChanged(int /*row*/, int /*col*/) {}
    // Counts or sizes changed; the window resets its scroll bars and redraws.
    virtual void OnLayoutChanged() {}

private:
    std::unique_ptr<CGridCell> NewCell();
    void FixCellState(int row, int col);
    void DeleteAllCells();

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<std::vector<std::unique_ptr<CGridCell>>> m_RowData;
    std::vector<int> m_arRowHeights;
    std::vector<int> m_arColWidths;
    std::vector<int> m_arColOrder;
    std::vector<int> m_arRowOrder;
    const CRuntimeClass* m_pRtcDefault = RUNTIME_CLASS(CGridCell);
    PFNLVCOMPARE m_pfnCompare = nullptr;
    CGridDefaultCell m_DefaultCells[4];
    CCellID m_idCurrentCell;
    std::map<CCellID, DWORD> m_SelectedCellMap;
    std::map<CCellID, DWORD> m_PrevSelectedCellMap;
    BOOL m_bVirtualMode = FALSE;
    int m_nGridLines = 3;
    BOOL m_bModified = FALSE;
};
