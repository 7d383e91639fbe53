// Mouse side of the grid: selection that never holds half a double-width
// character, widget picking, header clicks, row and column resizing, the
// drag-scroll timer, the wheel and the parameter editor's closing.
#include "lcd/gridctrl.h"

#include "lcd/widget.h"
#include "platform/docbase.h"
#include "platform/ui/app.h"
#include "platform/ui/controls_defs.h"

#include <algorithm>

namespace {

// Returns null while there is no application object, so a caller cannot count on getting a loaded
// cursor.
HCURSOR StdCursor(UINT id)
{
    CWinApp* app = AfxGetApp();
    return app ? app->LoadStandardCursor(id) : nullptr;
}

// The focus never rests on a second half: typing there would write into the
// pair's hidden cell.
CCellID FirstHalfOf(const CGridModel& grid, CCellID cell)
{
    // Column 0 is tested first so that the step to the left can never give -1. With a pair in
    // columns 4 and 5, column 5 becomes 4 and column 4 stays.
    if (cell.col > 0 && (grid.GetItemState(cell.row, cell.col) & CELL_WIDE_SECOND))
        --cell.col;
    return cell;
}

} // namespace

// ---------------------------------------------------------------- selection

void CGridCtrl::OnSelecting(const CCellID& currentCell)
{
    // The rectangle follows from m_MouseMode, so the mode must be set before the call.
    // m_SelectionStartCell is the anchor and currentCell the moving end; an invalid cell, or
    // selection switched off, leaves the present selection alone.
    if (!m_bEnableSelection || !IsValid(currentCell))
        return;
    CCellRange range;
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
        // Starting past the fixed rows and columns keeps the headings out of the range.
        range = CCellRange(GetFixedRowCount(), GetFixedColumnCount(), GetRowCount() - 1, GetColumnCount() - 1);
        break;
    case MOUSE_SELECT_COL: {
        // Single-column selection ignores the anchor and takes just the column under the pointer.
        // Otherwise min and max let the drag run either way: anchor 7 and pointer 4 select columns
        // 4 to 7.
        const int start = m_bSingleColSelection ? currentCell.col : m_SelectionStartCell.col;
        range = CCellRange(GetFixedRowCount(), std::min(start, currentCell.col), GetRowCount() - 1,
                           std::max(start, currentCell.col));
        break;
    }
    case MOUSE_SELECT_ROW: {
        const int start = m_bSingleRowSelection ? currentCell.row : m_SelectionStartCell.row;
        range = CCellRange(std::min(start, currentCell.row), GetFixedColumnCount(), std::max(start, currentCell.row),
                           GetColumnCount() - 1);
        break;
    }
    case MOUSE_SELECT_CELLS: {
        // Without a valid anchor the range is the current cell alone.
        const CCellID s = IsValid(m_SelectionStartCell) ? m_SelectionStartCell : currentCell;
        range = CCellRange(std::min(s.row, currentCell.row), std::min(s.col, currentCell.col),
                           std::max(s.row, currentCell.row), std::max(s.col, currentCell.col));
        break;
    }
    // Sizing, dragging and idle modes must leave the selection as it is.
    default: return;
    }
    SetSelectedRange(range);
    // Cells selected before a Ctrl selection began stay selected.
    for (const auto& [id, unused] : GetPreviousSelection()) {
        const UINT state = GetItemState(id.row, id.col);
        // Cells the new range already holds are passed over, so OnCellChanged is called here only
        // where the state changes. The OR keeps the other bits, such as the pair marks.
        if (IsValid(id) && !(state & CELL_SELECTED)) {
            SetItemState(id.row, id.col, state | CELL_SELECTED);
            OnCellChanged(id.row, id.col);
        }
    }
}

// Moves both ends outwards until neither side of the rectangle cuts a pair in any row between
// them. Each step restarts the scan from the top row, because the new column may cut a pair in a
// row already passed. With the right end at 7 and pairs at 7-8 in row 3 and 8-9 in row 2, the end
// goes to 8 and then to 9. The anchor member itself is changed, so a caller that wants the old one
// must save it.
void CGridCtrl::KeepSelectionOffHalfChars(CCellID& cell)
{
    CCellID& start = m_SelectionStartCell;
    const int lo = std::min(start.row, cell.row), hi = std::max(start.row, cell.row);
    auto state = [this](int r, int c) { return GetItemState(r, c); };

    // The moving end.
    const bool cellIsRight = cell.col >= start.col;
    int e = cell.col;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = lo; r <= hi; ++r) {
            if (cellIsRight) {
                // A right edge on a first half would leave the second half outside, so the edge
                // steps over it.
                if (state(r, e) & CELL_WIDE_FIRST) {
                    ++e;
                    changed = true;
                    break;
                }
            } else {
                // When the drag runs to the left the start is the right edge and must take in its
                // second half. Once it stands there the test fails, so the repeated passes do not
                // push it further.
                if (state(start.row, start.col) & CELL_WIDE_FIRST)
                    ++start.col; // the start keeps its whole character
                if (state(r, e) & CELL_WIDE_SECOND) {
                    --e;
                    changed = true;
                    break;
                }
            }
        }
    }
    cell.col = e;

    // The start end.
    const bool startIsRight = start.col >= cell.col;
    // The side is judged again from the moved end. With both ends at column 7 on a pair at 7-8,
    // the cell has gone to 8, so the start now counts as the left end and stays at 7.
    int t = start.col;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = lo; r <= hi; ++r) {
            if (startIsRight) {
                if (state(r, t) & CELL_WIDE_FIRST) {
                    ++t;
                    changed = true;
                    break;
                }
            } else {
                // Mirror of the step above: here the cell is the right edge and takes in its
                // second half.
                if (state(cell.row, cell.col) & CELL_WIDE_FIRST)
                    ++cell.col;
                if (state(r, t) & CELL_WIDE_SECOND) {
                    --t;
                    changed = true;
                    break;
                }
            }
        }
    }
    start.col = t;
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bEnableSelection)
        return;
    // Goes past OnSelecting, so neither the mouse mode nor the previous selection plays a part.
    SetSelectedRange(GetFixedRowCount(), GetFixedColumnCount(), GetRowCount() - 1, GetColumnCount() - 1);
}

void CGridCtrl::OnEditSelectAll()
{
    // The parent hears of the change before it happens, with the last clicked cell, and again
    // afterwards with the focus cell.
    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, static_cast<int>(LVN_ITEMCHANGING));
    SelectAllCells();
    const CCellID focus = GetFocusCell();
    SendMessageToParent(focus.row, focus.col, static_cast<int>(LVN_ITEMCHANGED));
}

void CGridCtrl::OnUpdateEditSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnableSelection); }

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (m_bSortOnClick) {
        // Sorting comes before selecting, so the selection below is made on the rows in their new
        // order.
        CWaitCursor wait;
        // A second click on the sorted column turns the order round.
        const BOOL ascending = !(cell.col == m_nSortColumn && m_bAscending);
        SortItems(cell.col, ascending);
        Invalidate();
    }
    if (m_bFixedRowSelection) {
        // A click in the corner, above the fixed columns, selects everything. The mode has to be
        // set first because OnSelecting chooses its range by it.
        m_MouseMode = cell.col < GetFixedColumnCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
        OnSelecting(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell) || !m_bFixedColumnSelection)
        return;
    // The counterpart for row headings: the corner again selects everything, other cells their
    // row.
    m_MouseMode = cell.row < GetFixedRowCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
    OnSelecting(cell);
}

// ---------------------------------------------------------------- mouse

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press is worked out in stages: the widget under the pointer, the clicked cell and the
    // anchor, the focus, and last the mode that OnMouseMove and OnLButtonUp carry on with. The
    // later stages rely on the cells the earlier ones have corrected.
    CWnd::OnLButtonDown(nFlags, point);

    // The widget under the pointer becomes the current one; the last hit wins.
    CWidget* oldWidget = m_pCurWidget;
    // Cleared before the search, so a press beside the widgets leaves none current.
    m_pCurWidget = nullptr;
    for (auto& list : m_LineWidgets) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CWidget* w = list.GetNext(pos);
            if (!w)
                continue;
            if (w->HitTest(point)) {
                w->m_bSelected = 1;
                m_pCurWidget = w;
            } else {
                w->m_bSelected = 0;
            }
        }
    }
    // Going to another widget, or to none, applies the pending edit; a press on the same widget
    // leaves the editor open.
    if (m_pParamEditor && m_pCurWidget != oldWidget)
        CloseParamEditor(TRUE);
    // The rest needs a live window, so the handle is tested after the editor has been closed, not
    // before.
    if (!GetSafeHwnd())
        return;
    Invalidate();
    SetFocus();

    m_LeftClickDownPoint = point;
    m_bLMouseButtonDown = TRUE;
    // Stored even when invalid: OnMouseMove and OnLButtonUp test this member to tell whether the
    // press began on a cell.
    m_LeftClickDownCell = GetCellFromPt(point);
    if (!IsValid(m_LeftClickDownCell))
        return;
    m_CurRow = m_LeftClickDownCell.row;

    // Both names refer to members, so the corrections below also hold for the later move and
    // release.
    CCellID& s = m_SelectionStartCell;
    CCellID& c = m_LeftClickDownCell;
    const BOOL shift = (nFlags & MK_SHIFT) != 0;
    if (!shift) {
        // Either half of a pair gives the same result: for a pair at 4-5 the clicked cell becomes
        // 4 and the anchor 5, so the range between them covers the whole character.
        s = c;
        if (GetItemState(c.row, c.col) & CELL_WIDE_SECOND)
            --c.col;
        else if (GetItemState(c.row, c.col) & CELL_WIDE_FIRST)
            ++s.col;
    } else if (!IsValid(s)) {
        // Shift without an earlier anchor extends from the focus cell.
        s = GetFocusCell();
    } else {
        // Each end moves away from the other to take in its whole pair. An anchor on 5 of a pair
        // at 4-5 goes back to 4 for a click at 9, while an anchor on 4 goes on to 5 for a click at
        // 2.
        if ((GetItemState(s.row, s.col) & CELL_WIDE_SECOND) && s.col <= c.col)
            --s.col;
        else if ((GetItemState(s.row, s.col) & CELL_WIDE_FIRST) && s.col >= c.col)
            ++s.col;
        if ((GetItemState(c.row, c.col) & CELL_WIDE_SECOND) && c.col <= s.col)
            --c.col;
        else if ((GetItemState(c.row, c.col) & CELL_WIDE_FIRST) && c.col >= s.col)
            ++c.col;
    }

    // A press on a selected cell may be the start of a drag, so it does not replace the selection
    // at once. With Ctrl it takes the cell out instead, or the whole row in list mode.
    if (IsCellSelected(c.row, c.col)) {
        SetFocusCell(FirstHalfOf(*this, c));
        if (nFlags & MK_CONTROL) {
            if (m_bListMode) {
                for (int col = GetFixedColumnCount(); col < GetColumnCount(); ++col) {
                    SetItemState(c.row, col, GetItemState(c.row, col) & ~CELL_SELECTED);
                    OnCellChanged(c.row, col);
                }
            } else {
                SetItemState(c.row, c.col, GetItemState(c.row, c.col) & ~CELL_SELECTED);
                OnCellChanged(c.row, c.col);
            }
            // Leaves before the capture and the scroll timer are started.
            return;
        }
        // OnMouseMove turns this into a real drag; a release while the mode still stands drops the
        // selection.
        if (m_bAllowDragAndDrop)
            m_MouseMode = MOUSE_PREPARE_DRAG;
    } else if (m_MouseMode != MOUSE_OVER_COL_DIVIDE && m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
        // Headings never hold the focus, so a press on one clears it.
        if (IsCellFixed(c.row, c.col))
            SetFocusCell(-1, -1);
        else if (GetItemState(c.row, c.col) & CELL_WIDE_SECOND)
            SetFocusCell(c.row, c.col - 1);
        else
            SetFocusCell(c);
    }

    // The capture brings the button release here even when the pointer has left the window.
    SetCapture();

    // A press may come with no hover noted before it. With the button flag set and the mode idle,
    // OnMouseMove runs its divider test, so the press can still begin a resize.
    if (m_MouseMode == MOUSE_NOTHING) {
        // The divider test of the hover.
        OnMouseMove(0, point);
        m_bLMouseButtonDown = TRUE;
    }

    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_COL;
        CPoint start;
        // If the capture range were 3 and this column began at x = 200, a press at 201 would size
        // the column before it, while one at 203 would size this one.
        if (GetCellOrigin(0, c.col, &start) && point.x - start.x < m_nResizeCaptureRange && c.col > 0) {
            // The divider on the cell's left edge belongs to the column before.
            int col = c.col - 1;
            // Columns of width 0 cannot be seen, so the divider belongs to the nearest visible
            // column to the left.
            while (col > 0 && GetColumnWidth(col) == 0)
                --col;
            // Written through to m_LeftClickDownCell, from which OnLButtonUp takes the column to
            // size.
            c.col = col;
        }
        m_nResizeLine = point.x;
        // The pointer cannot pass the column's left edge nor leave the grid.
        CPoint origin;
        if (GetCellOrigin(0, c.col, &origin)) {
            CRect client;
            GetClientRect(&client);
            CRect band(origin.x + 1, client.top, origin.x + 1 + client.Width() - GetFixedColumnWidth(), client.bottom);
            // The confinement is kept in screen coordinates, as KeepInConfinement compares screen
            // points.
            ClientToScreen(&band);
            ConfineCursor(&band);
        }
        Invalidate(FALSE);
    } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        // The same steps as for a column, with y in place of x and rows of height 0 passed over.
        m_MouseMode = MOUSE_SIZING_ROW;
        CPoint start;
        if (GetCellOrigin(c.row, 0, &start) && point.y - start.y < m_nResizeCaptureRange && c.row > 0) {
            int row = c.row - 1;
            while (row > 0 && GetRowHeight(row) == 0)
                --row;
            c.row = row;
        }
        m_nResizeLine = point.y;
        CPoint origin;
        if (GetCellOrigin(c.row, 0, &origin)) {
            CRect client;
            GetClientRect(&client);
            CRect band(client.left, origin.y + 1, client.right, origin.y + 1 + client.Height() - GetFixedRowHeight());
            ClientToScreen(&band);
            ConfineCursor(&band);
        }
        Invalidate(FALSE);
    } else if (m_MouseMode != MOUSE_PREPARE_DRAG) {
        SendMessageToParent(c.row, c.col, static_cast<int>(LVN_ITEMCHANGING));
        // With Ctrl the present cells are saved here, before OnSelecting replaces them, and it
        // then adds them back to each new range.
        ClearPreviousSelection();
        if (nFlags & MK_CONTROL)
            KeepSelectionAsPrevious();
        if (c.row < GetFixedRowCount()) {
            OnFixedRowClick(c);
            // With heading dragging on, the column just selected is let go again and noted in
            // m_CurCol, and the next move starts the drag.
            if (m_bHeaderDragDrop && c.col >= GetFixedColumnCount()) {
                ResetSelectedRange();
                m_MouseMode = MOUSE_PREPARE_DRAG;
                m_CurCol = c.col;
            }
        } else if (c.col < GetFixedColumnCount()) {
            OnFixedColumnClick(c);
        } else {
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(c);
            // Only a selection in the body scrolls by timer. OnLButtonUp and OnCaptureChanged stop
            // it.
            m_nTimerID = static_cast<int>(SetTimer(GRID_DRAG_SCROLL_TIMER, GRID_DRAG_SCROLL_INTERVAL));
        }
    }
    m_LastMousePoint = point;
}

void CGridCtrl::ConfineCursor(const CRect* band)
{
    // A null band stores an empty rectangle, which KeepInConfinement reads as no limit.
    m_rcCursorClip = band ? *band : CRect();
}

CPoint CGridCtrl::KeepInConfinement(CPoint point)
{
    // This test also guarantees std::clamp a low bound that is not above the high one.
    if (m_rcCursorClip.IsRectEmpty())
        return point;
    CPoint screen = point;
    ClientToScreen(&screen);
    // Right and bottom lie outside the rectangle, hence the -1. For a band from 100 to 300, a
    // pointer at 320 is put back to 299 and the returned x is 21 less.
    const CPoint kept(std::clamp(static_cast<int>(screen.x), static_cast<int>(m_rcCursorClip.left),
                                 static_cast<int>(m_rcCursorClip.right) - 1),
                      std::clamp(static_cast<int>(screen.y), static_cast<int>(m_rcCursorClip.top),
                                 static_cast<int>(m_rcCursorClip.bottom) - 1));
    if (kept == screen)
        return point;
    SetCursorPos(kept.x, kept.y);
    return point + (kept - screen);
}

void CGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // Must come before the client test, so that a pointer pushed back into the band still counts.
    point = KeepInConfinement(point);
    CRect client;
    GetClientRect(&client);
    // Outside the client area OnTimer takes over the selecting; only a running drag is followed
    // there.
    if (m_MouseMode != MOUSE_DRAGGING && !client.PtInRect(point))
        return;

    // This is the hover branch. The second half of the test lets in the call from OnLButtonDown,
    // where the button is already down but no mode has been chosen.
    if (!m_bLMouseButtonDown || (m_bLMouseButtonDown && m_MouseMode == MOUSE_NOTHING)) {
        const CCellID idCell = GetCellFromPt(point);
        CPoint start;
        BOOL overCol = FALSE, overRow = FALSE;
        if (m_bAllowColumnResize && point.y < GetFixedRowHeight() && IsValid(idCell) &&
            GetCellOrigin(idCell, &start)) {
            const int right = start.x + GetColumnWidth(idCell.col);
            // Both edges count, except the left one of column 0, which has no column before it.
            // With a range of 3, a column from 100 to 150 reacts at 102 and 148 but not at 103 or
            // 147.
            overCol = (point.x - start.x < m_nResizeCaptureRange && idCell.col != 0) ||
                      right - point.x < m_nResizeCaptureRange;
        }
        // Tried only when no column divider was hit, so columns win in the corner.
        if (!overCol && m_bAllowRowResize && point.x < GetFixedColumnWidth() && IsValid(idCell) &&
            GetCellOrigin(idCell, &start)) {
            const int bottom = start.y + GetRowHeight(idCell.row);
            overRow = (point.y - start.y < m_nResizeCaptureRange && idCell.row != 0) ||
                      bottom - point.y < m_nResizeCaptureRange;
        }
        if (overCol) {
            if (m_MouseMode != MOUSE_OVER_COL_DIVIDE) {
                SetCursor(StdCursor(IDC_SIZEWE));
                m_MouseMode = MOUSE_OVER_COL_DIVIDE;
            }
        } else if (overRow) {
            if (m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
                SetCursor(StdCursor(IDC_SIZENS));
                m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
            }
        } else if (m_MouseMode != MOUSE_NOTHING) {
            // With the button up, whatever mode was left over ends here.
            SetCursor(StdCursor(IDC_ARROW));
            m_MouseMode = MOUSE_NOTHING;
        }
        m_LastMousePoint = point;
        return;
    }

    if (!IsValid(m_LeftClickDownCell)) {
        m_LastMousePoint = point;
        return;
    }

    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL: break;
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
        CCellID idCell = GetCellFromPt(point);
        if (!IsValid(idCell))
            return;
        // Nothing is recomputed while the pointer stays in the focus cell.
        if (idCell == GetFocusCell())
            break;
        // KeepSelectionOffHalfChars may move the anchor for this rectangle only. OnSelecting has
        // to see the moved one, and then the old one returns, so a widening caused by one row does
        // not last when the pointer leaves it.
        const CCellID start = m_SelectionStartCell;
        KeepSelectionOffHalfChars(idCell);
        OnSelecting(idCell);
        m_SelectionStartCell = start;
        // The focus follows into the headings only when whole rows or columns are being selected.
        if ((idCell.row >= GetFixedRowCount() && idCell.col >= GetFixedColumnCount()) ||
            m_MouseMode == MOUSE_SELECT_COL || m_MouseMode == MOUSE_SELECT_ROW)
            SetFocusCell(FirstHalfOf(*this, idCell));
        break;
    }
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW:
        // Only the marker line moves now; the size is set on release.
        m_nResizeLine = m_MouseMode == MOUSE_SIZING_COL ? point.x : point.y;
        Invalidate(FALSE);
        break;
    case MOUSE_PREPARE_DRAG:
        m_MouseMode = MOUSE_PREPARE_DRAG;
        OnBeginDrag(point);
        break;
    default: break;
    }
    (void)nFlags;
    m_LastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    m_bLMouseButtonDown = FALSE;
    // The end point is corrected while the band still exists, since the new size is computed from
    // it.
    point = KeepInConfinement(point);
    ConfineCursor(nullptr);
    if (GetCapture() == this) {
        ReleaseCapture();
        KillTimer(GRID_DRAG_SCROLL_TIMER);
        m_nTimerID = 0;
    }
    const CCellID focus = GetFocusCell();
    switch (m_MouseMode) {
    // The press did not become a drag, so it counts as a plain click and the selection is dropped.
    // The focus is read again after the reset.
    case MOUSE_PREPARE_DRAG:
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, static_cast<int>(NM_CLICK));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, static_cast<int>(LVN_ITEMCHANGING));
        ResetSelectedRange();
        SendMessageToParent(GetFocusCell().row, GetFocusCell().col, static_cast<int>(LVN_ITEMCHANGED));
        break;
    case MOUSE_SIZING_COL: {
        m_nResizeLine = -1;
        CPoint start;
        // A release on the spot where the press was leaves the width alone.
        if (point != m_LeftClickDownPoint && point != CPoint(0, 0) &&
            GetCellOrigin(0, m_LeftClickDownCell.col, &start)) {
            // A column starting at x = 120 and released at 170 becomes 50 wide. Width 0 would hide
            // it, so the minimum is 1 unless m_bHiddenColUnhide is set.
            const int minWidth = m_bHiddenColUnhide ? 0 : 1;
            SetColumnWidth(m_LeftClickDownCell.col, std::max(minWidth, static_cast<int>(point.x - start.x)));
        }
        ResetScrollBars();
        Invalidate();
        break;
    }
    case MOUSE_SIZING_ROW: {
        m_nResizeLine = -1;
        CPoint start;
        if (point != m_LeftClickDownPoint && point != CPoint(0, 0) &&
            GetCellOrigin(m_LeftClickDownCell.row, 0, &start)) {
            const int minHeight = m_bHiddenRowUnhide ? 0 : 1;
            SetRowHeight(m_LeftClickDownCell.row, std::max(minHeight, static_cast<int>(point.y - start.y)));
        }
        ResetScrollBars();
        Invalidate();
        break;
    }
    default:
        // The change is reported with the focus cell first, then the click with the cell that was
        // pressed.
        SendMessageToParent(focus.row, focus.col, static_cast<int>(LVN_ITEMCHANGED));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, static_cast<int>(NM_CLICK));
        break;
    }
    m_MouseMode = MOUSE_NOTHING;
    SetCursor(StdCursor(IDC_ARROW));
    if (IsValid(m_LeftClickDownCell)) {
        // The owner is told as if a button had been clicked. Posting lets this handler finish
        // before the owner reacts.
        if (CWnd* owner = GetOwner(); owner && owner->GetSafeHwnd())
            owner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                               reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

void CGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != GRID_DRAG_SCROLL_TIMER) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    CPoint pt;
    // The position is asked for here because OnMouseMove drops points outside the client area.
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect client;
    GetClientRect(&client);
    // The inner max keeps the bounds in order when the window has no size.
    const CPoint clamped(std::clamp(static_cast<int>(pt.x), 0, std::max(0, static_cast<int>(client.right) - 1)),
                         std::clamp(static_cast<int>(pt.y), 0, std::max(0, static_cast<int>(client.bottom) - 1)));
    if (pt.y > client.bottom) {
        // The arrow key handler is left to move on by one row; the selection is then drawn out to
        // the cell at the edge.
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        CCellID cell = GetCellFromPt(CPoint(clamped.x, client.bottom - 1));
        if (IsValid(cell))
            OnSelecting(cell);
    } else if (pt.y < GetFixedRowHeight()) {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        CCellID cell = GetCellFromPt(CPoint(clamped.x, GetFixedRowHeight() + 1));
        if (IsValid(cell))
            OnSelecting(cell);
    }
    // Tested apart from the vertical case, so a pointer beyond a corner goes both ways in one
    // tick.
    if (pt.x > client.right) {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        CCellID cell = GetCellFromPt(CPoint(client.right - 1, clamped.y));
        if (IsValid(cell))
            OnSelecting(cell);
    } else if (pt.x < GetFixedColumnWidth()) {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        CCellID cell = GetCellFromPt(CPoint(GetFixedColumnWidth() + 1, clamped.y));
        if (IsValid(cell))
            OnSelecting(cell);
    }
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd == this)
        return;
    // The capture can be lost without a button release, so the confinement and the timer must end
    // here too.
    ConfineCursor(nullptr);
    if (m_nTimerID) {
        KillTimer(GRID_DRAG_SCROLL_TIMER);
        m_nTimerID = 0;
    }
    if (m_MouseMode == MOUSE_DRAGGING)
        m_MouseMode = MOUSE_NOTHING;
}

BOOL CGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // -1 stands for one page per notch; other values are rows per notch.
    if (m_nRowsPerWheelNotch == -1) {
        const int pages = zDelta / static_cast<int>(WHEEL_DELTA);
        for (int i = 0; i < std::abs(pages); ++i)
            PostMessage(WM_VSCROLL, pages > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    } else {
        // Multiplying first keeps parts of a notch: at 3 rows, a delta of 40 gives 120 / 120 = 1
        // row, where dividing first would give 0. A delta of -120 gives -3, three rows down.
        const int lines = m_nRowsPerWheelNotch * zDelta / static_cast<int>(WHEEL_DELTA);
        for (int i = 0; i < std::abs(lines); ++i)
            PostMessage(WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

BOOL CGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    switch (m_MouseMode) {
    case MOUSE_OVER_ROW_DIVIDE: SetCursor(StdCursor(IDC_SIZENS)); break;
    case MOUSE_OVER_COL_DIVIDE: SetCursor(StdCursor(IDC_SIZEWE)); break;
    // A running drag keeps the cursor it has.
    case MOUSE_DRAGGING: break;
    default: SetCursor(StdCursor(IDC_ARROW)); break;
    }
    return TRUE;
}

// ---------------------------------------------------------------- the parameter editor

void CGridCtrl::CloseParamEditor(BOOL bApply)
{
    IGridParamEditor* editor = m_pParamEditor;
    if (!editor)
        return;
    // Forgotten first: applying may show a message or close the editor itself.
    m_pParamEditor = nullptr;
    // The local pointer is still needed to apply first and destroy afterwards; a nested call finds
    // the member null and returns.
    editor->ApplyParamEditor(bApply);
    editor->DestroyParamEditor();
}
