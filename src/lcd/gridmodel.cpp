/*
 * Keeps the LCD grid's cells as rows of owned cell objects, together with row and column sizes,
 * the row and column order, the focus cell and the map of selected positions. Growing makes cells
 * through NewCell, and FixCellState then gives them the fixed bits for their place. A cell's
 * CELL_SELECTED bit and the map must agree, so state changes inside the grid go through
 * SetItemState. Focus, selection, cell class and sort-mark changes call OnCellChanged for each
 * cell affected, and count or size changes call OnLayoutChanged. The SetItem family calls neither
 * hook, so redrawing after those is up to the caller.
 */
#include "lcd/gridmodel.h"

#include "lcd/widget.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// These give the classes the run-time creation that NewCell and SetCellType use, and the base
// chain that IsDerivedFrom walks.
IMPLEMENT_DYNCREATE(CGridCellBase, CObject)
IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
IMPLEMENT_DYNCREATE(CGridDefaultCell, CGridCell)

CGridCell& CGridCell::operator=(const CGridCell& o)
{
    // Without this return, assigning a cell to itself would lose its in-place window pointer
    // below.
    if (this == &o)
        return *this;
    // The state word is copied raw, past the grid's selection map. SetCellType may do this because
    // the new cell takes the same position, so the map stays right; a copy between positions with
    // different CELL_SELECTED bits would put the two out of step.
    m_nCellState = o.m_nCellState;
    m_strContent = o.m_strContent;
    m_nUserData = o.m_nUserData;
    m_nImageIndex = o.m_nImageIndex;
    m_uDrawFormat = o.m_uDrawFormat;
    m_crText = o.m_crText;
    m_crBack = o.m_crBack;
    m_nCellMargin = o.m_nCellMargin;
    m_bInEdit = o.m_bInEdit;
    m_pOwnerGrid = o.m_pOwnerGrid;
    // An in-place window stays with the cell it was opened for, so the copy starts without one.
    m_pInPlaceWnd = nullptr;
    SetFont(o.GetFont());
    return *this;
}

void CGridCell::Reset()
{
    m_strContent.Empty();
    m_nImageIndex = -1;
    m_nUserData = 0;
    m_pOwnerGrid = nullptr;
    m_bInEdit = 0;
    m_pInPlaceWnd = nullptr;
    m_uDrawFormat = UINT(-1);
    m_crText = CLR_DEFAULT;
    m_crBack = CLR_DEFAULT;
    m_nCellMargin = UINT(-1);
    m_pFontDesc.reset();
}

void CGridCell::SetFont(const LOGFONT* lf)
{
    // The new description is built before the old one is released, so passing a cell's own
    // GetFont() works. Null brings back the default font.
    if (lf)
        m_pFontDesc = std::make_unique<LOGFONT>(*lf);
    else
        m_pFontDesc.reset();
}

CGridDefaultCell::CGridDefaultCell()
{
    // Default cells hold a real format where plain cells hold UINT(-1). The inherited Reset would
    // put UINT(-1) back.
    m_uDrawFormat = kDefaultFormat;
}

// ------------------------------------------------------------------ grid

CGridModel::CGridModel(int nRows, int nCols, int nFixedRows, int nFixedCols)
{
    // The default cells are members and not made by the grow loops, so their owner is set here.
    for (auto& d : m_DefaultCells)
        d.m_pOwnerGrid = this;
    // Rows come first and are still empty; SetColumnCount then fills them. The fixed counts come
    // last because they grow the grid if they exceed it. Hooks called from here reach only this
    // class's empty versions, since a derived window is not constructed yet.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
    // Building the grid set the mark; a fresh grid counts as unmodified.
    m_bModified = FALSE;
}

CGridModel::~CGridModel()
{
    // The lists hold raw pointers, so their widgets must be deleted by hand; the cells go with
    // their unique_ptrs.
    DeleteAllWidgets();
}

void CGridModel::DeleteAllWidgets()
{
    auto clear = [](CWidgetList& list) {
        for (CWidget* w : list)
            delete w;
        list.RemoveAll();
    };
    for (auto& set : m_CharSetWidgets)
        for (auto& list : set)
            clear(list);
    for (auto& list : m_LineWidgets)
        clear(list);
    // The current widget may have been one of those just deleted, so the pointer must not outlive
    // the lists.
    m_pCurWidget = nullptr;
}

BOOL CGridModel::IsValid(const CCellRange& r) const
{
    // The range's own check already gives minimums of at least 0 and not above the maximums, so
    // only the maximums need comparing with the counts.
    return r.IsValid() && r.maxRow < m_nRows && r.maxCol < m_nCols;
}

CGridCell* CGridModel::GetCell(int row, int col)
{
    if (!IsValid(row, col))
        return nullptr;
    // The grid keeps ownership. The pointer lasts until the cell is removed or SetCellType
    // replaces it; sorting moves only the owning pointers, so it survives that.
    return m_RowData[row][col].get();
}

const CGridCell* CGridModel::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    return m_RowData[row][col].get();
}

CGridDefaultCell* CGridModel::GetDefaultCellFor(int row, int col)
{
    // Only the fixed counts are compared, so a position beyond the grid still gets an answer, and
    // a negative index counts as not fixed.
    const bool fixedRow = row >= 0 && row < m_nFixedRows;
    const bool fixedCol = col >= 0 && col < m_nFixedCols;
    if (fixedRow && fixedCol)
        return &m_DefaultCells[DEFAULT_FIXED_BOTH];
    if (fixedRow)
        return &m_DefaultCells[DEFAULT_FIXED_ROW];
    if (fixedCol)
        return &m_DefaultCells[DEFAULT_FIXED_COL];
    return &m_DefaultCells[DEFAULT_NORMAL];
}

// Gives a cell the fixed bits its place calls for.
void CGridModel::FixCellState(int row, int col)
{
    // Callers pass only valid positions, as the pointer is used unchecked. With one fixed row and
    // one fixed column, cell (0,0) gets 0x70, (0,3) gets 0x30, (3,0) gets 0x50 and (3,3) none of
    // these bits.
    CGridCell* cell = GetCell(row, col);
    UINT state = cell->m_nCellState & ~(CELL_FIXED | CELL_FIXEDROW | CELL_FIXEDCOL);
    if (row < m_nFixedRows)
        state |= CELL_FIXED | CELL_FIXEDROW;
    if (col < m_nFixedCols)
        state |= CELL_FIXED | CELL_FIXEDCOL;
    // A cell that moves into, out of or between the fixed areas drops its own colours and takes
    // the defaults of its new place.
    if (state != cell->m_nCellState) {
        cell->m_crText = CLR_DEFAULT;
        cell->m_crBack = CLR_DEFAULT;
    }
    SetItemState(row, col, state);
}

BOOL CGridModel::SetRowCount(int nRows)
{
    // An unchanged count succeeds without setting the modified mark or calling the layout hook.
    if (nRows < 0 || nRows == m_nRows)
        return nRows >= 0;
    BOOL ok = TRUE;
    if (nRows < m_nRows) {
        // The map is trimmed directly, since the cells and their state words go away just below.
        for (auto it = m_SelectedCellMap.begin(); it != m_SelectedCellMap.end();)
            it = it->first.row >= nRows ? m_SelectedCellMap.erase(it) : std::next(it);
        m_RowData.resize(nRows);
        m_arRowHeights.resize(nRows);
        // The order may have been rearranged, so entries are removed by value and not from the
        // end: {2,0,1} cut to two rows leaves {0,1}.
        std::erase_if(m_arRowOrder, [nRows](int r) { return r >= nRows; });
        m_nRows = nRows;
    } else {
        try {
            const int height = m_DefaultCells[DEFAULT_NORMAL].m_sizeDefault.cy;
            while (m_nRows < nRows) {
                std::vector<std::unique_ptr<CGridCell>> row;
                row.reserve(m_nCols);
                for (int c = 0; c < m_nCols; ++c) {
                    row.push_back(NewCell());
                    row.back()->m_pOwnerGrid = this;
                }
                m_arRowHeights.push_back(height);
                m_RowData.push_back(std::move(row));
                m_arRowOrder.push_back(m_nRows);
                // The count rises only once height, cells and order entry are all in place. The
                // handler below relies on this: whatever lies beyond m_nRows is the unfinished
                // row. FixCellState also needs the new count, or the row would not be valid yet.
                ++m_nRows;
                for (int c = 0; c < m_nCols; ++c)
                    FixCellState(m_nRows - 1, c);
            }
        } catch (const std::bad_alloc&) {
            // Rows completed before memory ran out stay, so after FALSE the grid can be larger
            // than before but is consistent.
            m_arRowHeights.resize(m_nRows);
            m_RowData.resize(m_nRows);
            std::erase_if(m_arRowOrder, [this](int r) { return r >= m_nRows; });
            ok = FALSE;
        }
    }
    m_nFixedRows = std::min(m_nFixedRows, m_nRows);
    // The count is already lower here, so SetFocusCell finds the old focus cell invalid and does
    // not touch the removed cell.
    if (m_idCurrentCell.row >= m_nRows)
        SetFocusCell(-1, -1);
    m_bModified = TRUE;
    OnLayoutChanged();
    return ok;
}

BOOL CGridModel::SetColumnCount(int nCols)
{
    if (nCols < 0 || nCols == m_nCols)
        return nCols >= 0;
    BOOL ok = TRUE;
    if (nCols < m_nCols) {
        for (auto it = m_SelectedCellMap.begin(); it != m_SelectedCellMap.end();)
            it = it->first.col >= nCols ? m_SelectedCellMap.erase(it) : std::next(it);
        for (auto& row : m_RowData)
            row.resize(nCols);
        m_arColWidths.resize(nCols);
        std::erase_if(m_arColOrder, [nCols](int c) { return c >= nCols; });
        m_nCols = nCols;
    } else {
        try {
            const int width = m_DefaultCells[DEFAULT_NORMAL].m_sizeDefault.cx;
            while (m_nCols < nCols) {
                // Space for one more column is reserved everywhere first, so the pushes below do
                // not reallocate and only making a cell can still fail for lack of memory.
                m_arColWidths.reserve(m_nCols + 1);
                m_arColOrder.reserve(m_nCols + 1);
                for (auto& row : m_RowData)
                    row.reserve(m_nCols + 1);
                for (auto& row : m_RowData) {
                    row.push_back(NewCell());
                    row.back()->m_pOwnerGrid = this;
                }
                m_arColWidths.push_back(width);
                m_arColOrder.push_back(m_nCols);
                ++m_nCols;
                for (int r = 0; r < m_nRows; ++r)
                    FixCellState(r, m_nCols - 1);
            }
        } catch (const std::bad_alloc&) {
            // Some rows may already have the new cell and others not; cutting all of them to
            // m_nCols makes the rows equally long again.
            for (auto& row : m_RowData)
                row.resize(m_nCols);
            m_arColWidths.resize(m_nCols);
            m_arColOrder.resize(m_nCols);
            ok = FALSE;
        }
    }
    m_nFixedCols = std::min(m_nFixedCols, m_nCols);
    if (m_idCurrentCell.col >= m_nCols)
        SetFocusCell(-1, -1);
    m_bModified = TRUE;
    OnLayoutChanged();
    return ok;
}

BOOL CGridModel::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    // An invalid range unselects everything, and this must happen while the old cells and counts
    // still stand. Otherwise cells that become fixed could stay selected, which SetSelectedRange
    // does not allow for fixed cells.
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1);
    if (nFixedRows > m_nRows && !SetRowCount(nFixedRows))
        return FALSE;
    // A focus cell about to become fixed is given up, not shifted to the first free row.
    if (m_idCurrentCell.row != -1 && m_idCurrentCell.row < nFixedRows)
        SetFocusCell(-1, -1);
    m_nFixedRows = nFixedRows;
    // All cells are visited, since lowering the count must also clear the bits of rows that were
    // fixed before.
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            FixCellState(r, c);
    OnLayoutChanged();
    return TRUE;
}

BOOL CGridModel::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1);
    if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols))
        return FALSE;
    if (m_idCurrentCell.col != -1 && m_idCurrentCell.col < nFixedCols)
        SetFocusCell(-1, -1);
    m_nFixedCols = nFixedCols;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            FixCellState(r, c);
    OnLayoutChanged();
    return TRUE;
}

BOOL CGridModel::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_nRows || height < 0)
        return FALSE;
    m_arRowHeights[row] = height;
    OnLayoutChanged();
    return TRUE;
}

BOOL CGridModel::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_nCols || width < 0)
        return FALSE;
    m_arColWidths[col] = width;
    OnLayoutChanged();
    return TRUE;
}

int CGridModel::GetRowHeight(int row) const
{
    // -1 marks a row that does not exist; 0 is a height SetRowHeight accepts.
    return row >= 0 && row < m_nRows ? m_arRowHeights[row] : -1;
}

int CGridModel::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_nCols ? m_arColWidths[col] : -1;
}

BOOL CGridModel::SetItem(const GridItem* item)
{
    // In virtual mode the per-cell setters refuse, here and below.
    if (!item || m_bVirtualMode || !IsValid(item->row, item->col))
        return FALSE;
    CGridCell* cell = GetCell(item->row, item->col);
    cell->m_nCellState |= CELL_MODIFIED;
    if (item->mask & GVIF_TEXT)
        cell->m_strContent = item->strText;
    if (item->mask & GVIF_PARAM)
        cell->m_nUserData = item->lParam;
    if (item->mask & GVIF_IMAGE)
        cell->m_nImageIndex = item->iImage;
    // nState replaces the whole word, so the caller passes every bit the cell is to keep.
    // SetItemState is used so that the selection map follows.
    if (item->mask & GVIF_STATE)
        SetItemState(item->row, item->col, item->nState);
    if (item->mask & GVIF_FORMAT)
        cell->m_uDrawFormat = item->nFormat;
    if (item->mask & GVIF_BKCLR)
        cell->m_crBack = item->crBkClr;
    if (item->mask & GVIF_FGCLR)
        cell->m_crText = item->crFgClr;
    if (item->mask & GVIF_FONT)
        cell->SetFont(&item->lfFont);
    if (item->mask & GVIF_MARGIN)
        cell->m_nCellMargin = item->nMargin;
    m_bModified = TRUE;
    return TRUE;
}

BOOL CGridModel::SetItemText(int row, int col, const CString& text)
{
    if (m_bVirtualMode || !IsValid(row, col))
        return FALSE;
    CGridCell* cell = GetCell(row, col);
    cell->m_strContent = text;
    cell->m_nCellState |= CELL_MODIFIED;
    m_bModified = TRUE;
    return TRUE;
}

CString CGridModel::GetItemText(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_strContent : CString();
}

BOOL CGridModel::SetItemState(int row, int col, UINT state)
{
    if (m_bVirtualMode || !IsValid(row, col))
        return FALSE;
    const CCellID id(row, col);
    // Only the presence of the key counts; the stored 0 is never read.
    if (state & CELL_SELECTED)
        m_SelectedCellMap[id] = 0;
    else
        m_SelectedCellMap.erase(id);
    GetCell(row, col)->m_nCellState = state;
    return TRUE;
}

UINT CGridModel::GetItemState(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_nCellState : 0;
}

BOOL CGridModel::SetItemFgColour(int row, int col, COLORREF cr)
{
    // Unlike SetItem, the colour and font setters leave the modified marks alone.
    CGridCell* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_crText = cr;
    return TRUE;
}

BOOL CGridModel::SetItemBkColour(int row, int col, COLORREF cr)
{
    CGridCell* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_crBack = cr;
    return TRUE;
}

BOOL CGridModel::SetItemFont(int row, int col, const LOGFONT* lf)
{
    CGridCell* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetFont(lf);
    return TRUE;
}

CCellID CGridModel::SetFocusCell(CCellID cell)
{
    const CCellID prev = m_idCurrentCell;
    // With one fixed row and one fixed column, a request for (0,5) lands on (1,5). The -1 of "no
    // focus" must pass unraised.
    if (cell.row != -1 && cell.row < m_nFixedRows)
        cell.row = m_nFixedRows;
    if (cell.col != -1 && cell.col < m_nFixedCols)
        cell.col = m_nFixedCols;
    // If every row is fixed, the raised index lies past the end, and the result is no focus. A
    // half-set position such as (-1,3) also becomes (-1,-1).
    if (!IsValid(cell))
        cell = CCellID();
    if (cell == prev)
        return prev;
    if (IsValid(prev)) {
        // The other bits are read back and kept, because SetItemState stores the whole word.
        SetItemState(prev.row, prev.col, GetItemState(prev.row, prev.col) & ~CELL_FOCUSED);
        OnCellChanged(prev.row, prev.col);
        // The fixed cells of the focus row and column are redrawn too, since their look may follow
        // the focus; the same is done for the new cell below.
        if (m_bTrackFocusCell) {
            for (int c = 0; c < m_nFixedCols; ++c)
                OnCellChanged(prev.row, c);
            for (int r = 0; r < m_nFixedRows; ++r)
                OnCellChanged(r, prev.col);
        }
    }
    m_idCurrentCell = cell;
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CELL_FOCUSED);
        OnCellChanged(cell.row, cell.col);
        if (m_bTrackFocusCell) {
            for (int c = 0; c < m_nFixedCols; ++c)
                OnCellChanged(cell.row, c);
            for (int r = 0; r < m_nFixedRows; ++r)
                OnCellChanged(r, cell.col);
        }
    }
    return prev;
}

void CGridModel::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL /*bForceRepaint*/,
                                  BOOL bSelectCells)
{
    const CCellRange range(minRow, minCol, maxRow, maxCol);
    const bool valid = IsValid(range);
    auto inside = [&](const CCellID& id) {
        return valid && id.row >= minRow && id.row <= maxRow && id.col >= minCol && id.col <= maxCol;
    };
    // Unselect what lies outside (or everything, when not selecting).
    std::vector<CCellID> drop;
    // Positions are collected first because SetItemState erases from this very map, which would
    // break the loop over it. Going from (1,1)-(2,2) to (2,2)-(3,3) drops three cells, adds three
    // and leaves (2,2) untouched.
    for (const auto& [id, unused] : m_SelectedCellMap)
        if (!bSelectCells || !inside(id))
            drop.push_back(id);
    for (const CCellID& id : drop) {
        SetItemState(id.row, id.col, GetItemState(id.row, id.col) & ~CELL_SELECTED);
        OnCellChanged(id.row, id.col);
    }
    // An invalid range, or bSelectCells FALSE, therefore just clears the selection.
    if (!valid || !bSelectCells)
        return;
    // Fixed cells are skipped even when the range covers them.
    for (int r = std::max(minRow, m_nFixedRows); r <= maxRow; ++r)
        for (int c = std::max(minCol, m_nFixedCols); c <= maxCol; ++c) {
            const UINT state = GetItemState(r, c);
            if (!(state & CELL_SELECTED)) {
                SetItemState(r, c, state | CELL_SELECTED);
                OnCellChanged(r, c);
            }
        }
}

void CGridModel::ResetSelectedRange()
{
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

CCellRange CGridModel::GetSelectedCellRange() const
{
    // Starts inside out, so an empty selection returns a range whose IsValid fails. Otherwise this
    // is the bounding box, which can include unselected cells: (1,1) and (3,4) give (1,1)-(3,4).
    CCellRange r(m_nRows, m_nCols, -1, -1);
    for (const auto& [id, unused] : m_SelectedCellMap) {
        r.minRow = std::min(r.minRow, id.row);
        r.minCol = std::min(r.minCol, id.col);
        r.maxRow = std::max(r.maxRow, id.row);
        r.maxCol = std::max(r.maxCol, id.col);
    }
    return r;
}

void CGridModel::DeleteAllCells()
{
    // Everything is dropped directly and no hook is called; SetVirtualMode calls the layout hook
    // once it is done.
    m_SelectedCellMap.clear();
    m_PrevSelectedCellMap.clear();
    m_idCurrentCell = CCellID();
    m_RowData.clear();
    m_arRowHeights.clear();
    m_arColWidths.clear();
    m_arColOrder.clear();
    m_arRowOrder.clear();
    m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
}

void CGridModel::SetVirtualMode(BOOL bVirtual)
{
    // Both directions empty the grid, fixed counts included, so rows and columns have to be set
    // again afterwards.
    DeleteAllCells();
    m_bVirtualMode = bVirtual;
    if (bVirtual) {
        m_bEditable = FALSE;
        m_bFixedRowSelection = FALSE;
        m_bFixedColumnSelection = FALSE;
        m_nAutoSizeColumnStyle = 1;
    }
    OnLayoutChanged();
}

void CGridModel::SetGridLines(int nWhich)
{
    m_nGridLines = nWhich;
    OnLayoutChanged();
}

void CGridModel::SetModified(BOOL bModified)
{
    m_bModified = bModified;
    // Setting the mark does not touch the cells; only clearing reaches into them.
    if (bModified)
        return;
    for (auto& row : m_RowData)
        for (auto& cell : row)
            cell->m_nCellState &= ~CELL_MODIFIED;
}

std::unique_ptr<CGridCell> CGridModel::NewCell()
{
    CObject* made = m_pRtcDefault ? m_pRtcDefault->CreateObject() : nullptr;
    // The result is checked again as a CGridCell. No class, or an object that is not one, gives a
    // plain cell, so the caller never gets null.
    if (auto* cell = dynamic_cast<CGridCell*>(made))
        return std::unique_ptr<CGridCell>(cell);
    delete made;
    return std::make_unique<CGridCell>();
}

void CGridModel::SetDefaultCellType(const CRuntimeClass* pRuntimeClass)
{
    if (pRuntimeClass && pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCell)))
        m_pRtcDefault = pRuntimeClass;
}

BOOL CGridModel::SetCellType(int row, int col, const CRuntimeClass* pRuntimeClass)
{
    if (m_bVirtualMode || !IsValid(row, col) || !pRuntimeClass ||
        !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    // The store holds cells with contents: a bare base cell could not keep them.
    CObject* made = pRuntimeClass->CreateObject();
    // The class test above also lets CGridCellBase through; this cast turns it away.
    auto* cell = dynamic_cast<CGridCell*>(made);
    if (!cell) {
        delete made;
        return FALSE;
    }
    std::unique_ptr<CGridCell> fresh(cell);
    *fresh = *m_RowData[row][col];
    // The old cell is destroyed here, so pointers to it end. Its state word was copied, so
    // selection and focus at this position still hold.
    m_RowData[row][col] = std::move(fresh);
    OnCellChanged(row, col);
    return TRUE;
}

// ------------------------------------------------------------------ sorting

int CGridModel::pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    // The value must be read back as CGridCellBase, the type SortItems converted from; a callback
    // given by an owner has to do the same.
    auto* a = dynamic_cast<const CGridCell*>(reinterpret_cast<const CGridCellBase*>(lParam1));
    auto* b = dynamic_cast<const CGridCell*>(reinterpret_cast<const CGridCellBase*>(lParam2));
    if (!a || !b)
        return 0;
    return a->m_strContent.Compare(b->m_strContent);
}

int CGridModel::pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    auto* a = dynamic_cast<const CGridCell*>(reinterpret_cast<const CGridCellBase*>(lParam1));
    auto* b = dynamic_cast<const CGridCell*>(reinterpret_cast<const CGridCellBase*>(lParam2));
    if (!a || !b)
        return 0;
    // Reading stops at the first character that is no digit: "12abc" counts as 12, and text
    // without a leading number as 0. Values too large are held at the limits of long long.
    const auto number = [](const CString& text) { return std::strtoll(text.ToUtf8().c_str(), nullptr, 10); };
    const long long x = number(a->m_strContent), y = number(b->m_strContent);
    // Compared and not subtracted, since a difference might not fit the int result.
    return x < y ? -1 : x > y ? 1 : 0;
}

void CGridModel::SetSortColumn(int col)
{
    const int old = m_nSortColumn;
    m_nSortColumn = col;
    // The header cells show the sort mark.
    if (old >= 0 && old < m_nCols && m_nRows > 0)
        OnCellChanged(0, old);
    if (col >= 0 && col < m_nCols && m_nRows > 0)
        OnCellChanged(0, col);
}

BOOL CGridModel::SortItems(int col, BOOL bAscending, LPARAM data)
{
    return SortItems(m_pfnCompare ? m_pfnCompare : &pfnCellTextCompare, col, bAscending, data);
}

BOOL CGridModel::SortItems(PFNLVCOMPARE pfnCompare, int col, BOOL bAscending, LPARAM data)
{
    if (col < 0 || col >= m_nCols)
        return FALSE;
    SetSortColumn(col);
    m_bAscending = bAscending;
    // Selection and focus are kept by position while their state bits move with the cells, so both
    // must be cleared before any row moves.
    ResetSelectedRange();
    if (m_bVirtualMode) {
        if (m_pfnVirtualCompare && m_nFixedRows < static_cast<int>(m_arRowOrder.size())) {
            auto less = m_pfnVirtualCompare;
            // Virtual mode reorders only the row indices. Descending swaps the arguments instead
            // of negating the result, so equal rows are still "not less" and keep their order.
            std::stable_sort(m_arRowOrder.begin() + m_nFixedRows, m_arRowOrder.end(),
                             [&](int a, int b) { return bAscending ? less(a, b) : less(b, a); });
        }
    } else if (pfnCompare && m_nFixedRows < m_nRows) {
        // Whole rows move; rows that compare equal keep their order.
        std::stable_sort(m_RowData.begin() + m_nFixedRows, m_RowData.end(), [&](const auto& a, const auto& b) {
            const auto p = reinterpret_cast<LPARAM>(static_cast<CGridCellBase*>(a[col].get()));
            // Only rows after the fixed ones are sorted, so the fixed bits stay right for each
            // place. Row heights belong to positions and do not move along.
            const auto q = reinterpret_cast<LPARAM>(static_cast<CGridCellBase*>(b[col].get()));
            const int order = pfnCompare(p, q, data);
            return bAscending ? order < 0 : order > 0;
        });
    }
    OnLayoutChanged();
    return TRUE;
}

void CGridModel::ResetVirtualOrder()
{
    m_arRowOrder.resize(m_nRows);
    for (int r = 0; r < m_nRows; ++r)
        m_arRowOrder[r] = r;
}

void CGridModel::Reorder(int nFrom, int nTo)
{
    const int n = static_cast<int>(m_arRowOrder.size());
    if (nFrom < 0 || nFrom >= n || nTo < 0 || nTo >= n || nFrom == nTo)
        return;
    // Reorder(0,2) on {0,1,2,3} removes 0, leaving {1,2,3}, and inserts it at 2, giving {1,2,0,3}.
    // Reorder(3,0) inserts 3 at 1, giving {0,3,1,2}. No hook is called.
    const int moved = m_arRowOrder[nFrom];
    m_arRowOrder.erase(m_arRowOrder.begin() + nFrom);
    // Behind entry nTo, which moved one place up when nFrom lay before it.
    const int at = nFrom < nTo ? nTo : nTo + 1;
    m_arRowOrder.insert(m_arRowOrder.begin() + at, moved);
}
