// Typing and the keyboard on the LCD grid: a typed character goes straight
// into the focus cell (no edit box), a Chinese character over two cells; the
// cursor keys, Tab, Home, End, Backspace and Delete treat a pair as one
// character; Delete also removes the selected widgets.
#include "lcd/gridctrl.h"

#include "document/zoreldoc.h"
#include "lcd/widget.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/frame.h"

// From platform/ui/app.h, which would bring QApplication along.
CWnd* AfxGetMainWnd();

namespace {

bool IsDisplayPageKind(int kind) { return kind == IGridOwner::kMsgTxtDisplay || kind == IGridOwner::kMsgTxtDisplayNew; }

// The document of the main window's active frame.
const CZorelDoc* ActiveZorelDoc()
{
    // No main window, one that is not a frame, or no active frame all end in null, which the
    // callers must expect.
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    return frame ? dynamic_cast<const CZorelDoc*>(frame->GetActiveDocument()) : nullptr;
}

} // namespace

CGridCharRules CGridCtrl::CharRulesFor(int nOwnerKind, int nShownSet, const CZorelDoc* pDoc)
{
    // Only the newer editing page has a character set; every other owner takes
    // no character from 0x80 but the paste symbols, and the I/O status name
    // dialog, whose names keep one byte a cell, not even those.
    if (nOwnerKind != IGridOwner::kMessageTextsNew || !pDoc) {
        CGridCharRules none;
        // Without a document the newer series is assumed.
        none.bNewerSeries = pDoc ? pDoc->GetSeriesByte() >= 0x51 : TRUE;
        none.bOneByteCells = nOwnerKind == IGridOwner::kIOStatusName;
        return none;
    }
    // Any shown set other than 0 selects the second character set's setting.
    const int kind = pDoc->m_MsgTextSettings[nShownSet ? MTS_CHARSET_2 : MTS_CHARSET_1];
    return CGridCharRules::ForSetKind(pDoc->GetSeriesByte() >= 0x51, kind);
}

CGridCharRules CGridCtrl::GetCharRules() const
{
    const IGridOwner* owner = GetGridOwner();
    return CharRulesFor(GetOwnerKind(), owner ? owner->GetShownSet() : 0, ActiveZorelDoc());
}

// Gives the focus cell's rectangle with exclusive right and bottom edges, or a single pixel at the
// origin when no valid cell has the focus.
CRect CGridCtrl::GetImeCursorRect()
{
    CRect rect(0, 0, 1, 1);
    const CCellID focus = GetFocusCell();
    if (IsValid(focus) && GetCellRect(focus, &rect))
        rect.InflateRect(0, 0, 1, 1); // inclusive edges
    return rect;
}

// ---------------------------------------------------------------- characters

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // GetKeyState is negative while Ctrl is down, so Ctrl combinations type nothing here. Escape,
    // and Tab when the grid handles it, are left out as well.
    if (GetKeyState(VK_CONTROL) >= 0 && m_MouseMode == MOUSE_NOTHING && nChar != 27 &&
        !(nChar == '\t' && m_bHandleTabKey)) {
        // Tells OnKeyDown that the coming cursor step follows typing, so that a Shift held for a
        // capital does not extend the selection.
        m_bTyped = TRUE;
        OnEditCell(GetFocusCell().row, GetFocusCell().col, CPoint(-1, -1), nChar);
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CGridCtrl::OnImeChar(WPARAM wCharCode, LPARAM)
{
    const UINT ch = static_cast<UINT>(wCharCode);
    if (GetKeyState(VK_CONTROL) >= 0 && m_MouseMode == MOUSE_NOTHING && ch != 27) {
        m_bTyped = TRUE;
        OnEditCell(GetFocusCell().row, GetFocusCell().col, CPoint(-1, -1), ch);
    }
    // Returns without calling the base class, whose default handling would send the character
    // again as WM_CHAR.
    return 0;
}

LRESULT CGridCtrl::OnGetDlgCode(WPARAM, LPARAM)
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Tab is claimed only without Ctrl, so Ctrl+Tab stays with the dialog.
    if (m_bHandleTabKey && GetKeyState(VK_CONTROL) >= 0)
        code |= DLGC_WANTTAB;
    return code;
}

// Checks, in turn, whether the cell may take the character: it must be valid, editable, visible
// after scrolling and free of a widget, and the parent must agree. Any failure drops the character
// silently.
void CGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    if (!IsValid(nRow, nCol) || !IsCellEditable(nRow, nCol))
        return;
    EnsureVisible(nRow, nCol);
    if (!IsCellVisible(nRow, nCol))
        return;
    // A character from 0x80 would put its second half in the next column.
    if (GridWidgetAt(*this, nRow, nChar < 0x80 ? nCol : nCol + 1))
        return;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return;
    // A negative answer from the parent refuses the edit before anything has changed.
    if (SendMessageToParent(nRow, nCol, static_cast<int>(LVN_BEGINLABELEDITW)) < 0)
        return;
    if (GetCell(nRow, nCol))
        EditCell(nRow, nCol, rect, point, 8, nChar);
}

BOOL CGridCtrl::EditCell(int nRow, int nCol, const CRect&, CPoint, UINT, UINT nChar)
{
    CGridCell* cell = GetCell(nRow, nCol);
    // The flag keeps a second edit out of a cell while its first one is still running and sending
    // messages.
    if (!cell || cell->m_bInEdit)
        return TRUE;
    cell->m_bInEdit = 1;
    const CGridCharRules rules = GetCharRules();
    // The callback passes each finished text to OnEndEditCell, which stores it and asks the
    // parent.
    const CGridTypeResult res = TypeCharIntoCell(
        *this, rules, nRow, nCol, nChar, [this](int r, int c, const CString& t) { OnEndEditCell(r, c, t); });
    // Every path ends the cell's edit state.
    if (CGridCell* c = GetCell(nRow, nCol)) {
        c->m_bInEdit = 0;
        c->m_pInPlaceWnd = nullptr;
    }
    // The message box comes after the edit flag is cleared, since it handles other messages while
    // it is open.
    if (res.bNotInSet)
        AfxMessageBox(GridNotInSetMessage(nChar, rules), MB_ICONEXCLAMATION);
    if (res.bMoveRight) {
        // The cursor moves through OnKeyDown as if Right had been pressed, so pairs, hidden
        // columns, selection and scrolling follow the same rules.
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        if (nChar >= 0x80)
            SendMessage(WM_KEYUP, VK_RIGHT, 0);
    }
    return TRUE;
}

// The new text is stored before the parent is asked, so its handler already finds it in the cell;
// a refusal puts text and state back. An unchanged text sends no notice and sets no modified mark.
void CGridCtrl::OnEndEditCell(int nRow, int nCol, CString str)
{
    const CString old = GetItemText(nRow, nCol);
    if (old != str) {
        const UINT oldState = GetItemState(nRow, nCol);
        SetItemText(nRow, nCol, str);
        if (ValidateEdit(nRow, nCol, str) &&
            SendMessageToParent(nRow, nCol, static_cast<int>(LVN_ENDLABELEDITW)) >= 0) {
            SetItemState(nRow, nCol, GetItemState(nRow, nCol) | CELL_MODIFIED);
            RedrawCell(nRow, nCol);
        } else {
            // Refused: the text and the modified mark as they were.
            SetItemText(nRow, nCol, old);
            SetItemState(nRow, nCol, oldState);
        }
    }
    if (CGridCell* cell = GetCell(nRow, nCol)) {
        cell->m_bInEdit = 0;
        cell->m_pInPlaceWnd = nullptr;
    }
}

// Accepts every text, which leaves the refusal to the parent's answer.
BOOL CGridCtrl::ValidateEdit(int, int, const CString&) { return TRUE; }

// ---------------------------------------------------------------- keys

void CGridCtrl::DeleteSelectedWidgets()
{
    BOOL deleted = FALSE;
    for (auto& list : m_LineWidgets) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            // GetNext moves pos on, so the entry's own position is kept for RemoveAt and the walk
            // goes on from the next one.
            const POSITION at = pos;
            CWidget* w = list.GetNext(pos);
            if (w && w->m_bSelected) {
                list.RemoveAt(at);
                // A widget that is still the drag feedback or the dropped widget leaves the list
                // but is not freed, because those pointers still refer to it.
                if (m_pDragFeedback != w && m_pDroppedWidget != w)
                    delete w;
                deleted = TRUE;
            }
        }
    }
    // The current widget may be one of those just freed, so the pointer is cleared after any
    // removal.
    if (deleted)
        m_pCurWidget = nullptr;
    Invalidate();
}

void CGridCtrl::ClearSelectedCells()
{
    if (!m_bEditable)
        return;
    // The cells are collected first, so that changes made while clearing cannot alter which ones
    // are cleared.
    std::vector<CCellID> cells;
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (IsCellSelected(r, c))
                cells.emplace_back(r, c);
    for (const CCellID& id : cells) {
        ChangeCellText(id.row, id.col, CString());
        // The state is read after the text change, and each cell drops its own half's mark, so an
        // emptied pair becomes two ordinary cells.
        const UINT state = GetItemState(id.row, id.col);
        if (state & CELL_WIDE_FIRST)
            SetItemState(id.row, id.col, state & ~CELL_WIDE_FIRST);
        else if (state & CELL_WIDE_SECOND)
            SetItemState(id.row, id.col, state & ~CELL_WIDE_SECOND);
    }
}

// Works out the next cell for the key, then moves selection, focus and scroll position there. The
// Delete key and the clipboard keys act on the way.
void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DELETE) {
        // On display pages Delete does nothing at all; elsewhere the selected widgets go even when
        // no cell has the focus.
        if (IsDisplayPageKind(GetOwnerKind()))
            return;
        DeleteSelectedWidgets();
    }
    const CCellID focus = GetFocusCell();
    if (!IsValid(focus)) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // This switch does not return: Ctrl+Home and Ctrl+End are handled further down, while the
    // letters reach the default case and the base class.
    if (ctrl) {
        switch (nChar) {
        case 'C':
        case VK_INSERT: OnEditCopy(); break;
        case 'X': OnEditCut(); break;
        case 'V': OnEditPaste(); break;
        case 'A': OnEditSelectAll(); break;
        case VK_ADD:
            AutoSizeColumns(m_nAutoSizeColumnStyle);
            Invalidate();
            break;
        default: break;
        }
    } else if (shift && nChar == VK_INSERT) {
        OnEditPaste();
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }

    const int fixedRows = GetFixedRowCount(), fixedCols = GetFixedColumnCount();
    const int rows = GetRowCount(), cols = GetColumnCount();
    auto state = [this](int r, int c) { return GetItemState(r, c); };
    // Finds the nearest row with a height in the given direction, never a fixed one, or gives -1
    // at the end of the grid.
    auto nextVisibleRow = [&](int from, int step) {
        for (int r = from + step; r >= fixedRows && r < rows; r += step)
            if (GetRowHeight(r) > 0)
                return r;
        return -1;
    };
    // A key that leads nowhere leaves next at the focus, and the comparison after the switch then
    // ends the call.
    CCellID next = focus;
    bool tabChangedRow = false;
    int hScroll = -1, vScroll = -1; // the line scroll a key asks for
    switch (nChar) {
    case VK_DELETE: ClearSelectedCells(); break;
    case VK_DOWN:
    case VK_UP: {
        const int r = nextVisibleRow(focus.row, nChar == VK_DOWN ? 1 : -1);
        if (r >= 0) {
            next.row = r;
            // Landing on the second half of a pair steps back to the first, so the focus stands on
            // the character's start.
            if (state(next.row, next.col) & CELL_WIDE_SECOND)
                --next.col;
        }
        vScroll = nChar == VK_DOWN ? SB_LINEDOWN : SB_LINEUP;
        break;
    }
    case VK_TAB:
    case VK_RIGHT:
        // Shift+Tab skips this block and falls through to the leftward case.
        if (nChar == VK_RIGHT || !shift) {
            if (nChar == VK_TAB && m_bWantTabLeave) {
                if (CWnd* parent = GetParent())
                    parent->SendMessage(WM_NEXTDLGCTL, 0, 0);
                return;
            }
            int c = focus.col + 1;
            // A pair counts as one step: from its first half in column 3, column 4 is passed over
            // and 5 is next.
            if (c < cols && (state(focus.row, c) & CELL_WIDE_SECOND))
                ++c;
            int r = focus.row;
            // Only Tab wraps, to the first non-fixed column of the next visible row; Right stops
            // at the row's end. After the last row, Tab goes to the base class.
            if (c >= cols && nChar == VK_TAB) {
                const int nr = nextVisibleRow(focus.row, 1);
                if (nr < 0) {
                    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
                    return;
                }
                r = nr;
                c = fixedCols;
                tabChangedRow = true;
            }
            while (c < cols && GetColumnWidth(c) == 0)
                ++c;
            if (c < cols)
                next = CCellID(r, c);
            hScroll = SB_LINERIGHT;
            break;
        }
        [[fallthrough]];
    // Backspace only moves the cursor here, just as Left does.
    case VK_LEFT:
    case VK_BACK: {
        int c = focus.col - 1;
        // From column 5, with a pair in 3 and 4, this gives 3.
        if (c >= 0 && (state(focus.row, c) & CELL_WIDE_SECOND))
            --c;
        int r = focus.row;
        // Shift+Tab wraps to the last column of the previous visible row, or to the first half of
        // a pair that ends there.
        if (c < fixedCols && nChar == VK_TAB) {
            const int pr = nextVisibleRow(focus.row, -1);
            if (pr < 0) {
                CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
                return;
            }
            r = pr;
            c = cols - 1;
            if (state(r, c) & CELL_WIDE_SECOND)
                --c;
            tabChangedRow = true;
        }
        while (c >= fixedCols && GetColumnWidth(c) == 0)
            --c;
        if (c >= fixedCols)
            next = CCellID(r, c);
        hScroll = SB_LINELEFT;
        break;
    }
    case VK_HOME: {
        SendMessage(WM_HSCROLL, SB_LEFT, 0);
        if (ctrl) {
            SendMessage(WM_VSCROLL, SB_TOP, 0);
            next.row = fixedRows;
        }
        next.col = fixedCols;
        // Skips hidden columns but stops at the last one, so the index stays within the grid.
        while (next.col < cols - 1 && GetColumnWidth(next.col) == 0)
            ++next.col;
        while (next.row < rows - 1 && GetRowHeight(next.row) == 0)
            ++next.row;
        break;
    }
    case VK_END: {
        SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        if (ctrl) {
            SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            next.row = rows - 1;
        }
        next.col = cols - 1;
        if (state(next.row, next.col) & CELL_WIDE_SECOND)
            --next.col;
        while (GetColumnWidth(next.col) == 0 && next.col > fixedCols + 1)
            --next.col;
        while (GetRowHeight(next.row) == 0 && next.row > fixedRows + 1)
            --next.row;
        break;
    }
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }

    // The same cell: nothing, unless a pair ends the row (select it again).
    if (next == focus && !((state(focus.row, focus.col) & CELL_WIDE_FIRST) && focus.col == cols - 2))
        return;

    if (m_MouseMode == MOUSE_NOTHING) {
        ClearPreviousSelection();
        // The mouse mode is set as for a drag while OnSelecting runs and reset below; typing is
        // accepted only in MOUSE_NOTHING.
        m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        CCellID end = next;
        // Without Shift, with Tab or after typing, the selection starts afresh at the new cell and
        // takes in both halves of a pair. Otherwise it stretches from the old start cell.
        if (!shift || nChar == VK_TAB || m_bTyped) {
            m_SelectionStartCell = next;
            if (state(next.row, next.col) & CELL_WIDE_FIRST)
                end.col = next.col + 1;
            else
                m_bTyped = FALSE;
        }
        // The start cell is saved here and put back after the selecting, so the next Shift step
        // extends from the same place.
        const CCellID start = m_SelectionStartCell;
        const bool arrow = nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
        if (shift && arrow)
            KeepSelectionOffHalfChars(end);
        SendMessageToParent(next.row, next.col, static_cast<int>(LVN_ITEMCHANGING));
        OnSelecting(end);
        SendMessageToParent(next.row, next.col, static_cast<int>(LVN_ITEMCHANGED));
        m_SelectionStartCell = start;
        m_MouseMode = MOUSE_NOTHING;
    }

    SetFocusCell(next);
    bool usedH = false, usedV = false;
    if (!IsCellVisible(next)) {
        // After a Tab into another row, the view moves one line up or down and to the far end of
        // the row it enters: left for Tab, right for Shift+Tab.
        if (nChar == VK_TAB && tabChangedRow) {
            SendMessage(WM_VSCROLL, shift ? SB_LINEUP : SB_LINEDOWN, 0);
            SendMessage(WM_HSCROLL, shift ? SB_RIGHT : SB_LEFT, 0);
            usedH = usedV = true;
        } else if (hScroll >= 0) {
            SendMessage(WM_HSCROLL, static_cast<WPARAM>(hScroll), 0);
            usedH = true;
        } else if (vScroll >= 0) {
            SendMessage(WM_VSCROLL, static_cast<WPARAM>(vScroll), 0);
            usedV = true;
        }
        EnsureVisible(next);
        Invalidate();
    }
    EnsureVisible(next);
    // Closes the scrolling begun above. Home and End always sent a horizontal scroll, but a
    // vertical one only with Ctrl.
    if (usedH || nChar == VK_HOME || nChar == VK_END)
        SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
    if (usedV || ((nChar == VK_HOME || nChar == VK_END) && ctrl))
        SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
}
