// The LCD grid window: creation, the font, cell geometry, scroll bars,
// automatic sizing and the notifications to its owner.
#include "lcd/gridctrl.h"

#include "lcd/widget.h"
#include "platform/ui/app.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"
#include "platform/ui/wndscroll.h"

#include <algorithm>

// Runs the window side of the LCD grid: it measures cells, maps between cells and client pixels,
// keeps the scroll ranges and positions, and notifies the owner. Positions are pixels within the
// area past the fixed cells; GetTopleftNonFixedCell turns them into the first shown row and column
// and caches that cell, from which the other geometry is counted. A change of layout drops the
// cache and goes through ResetScrollBars, which sets the ranges first and then brings the
// positions inside them. The flags m_bAllowDraw, m_bInSizing and m_bInAttach hold back drawing or
// re-entry while a larger step is under way.
IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CGridCtrl::OnEditSelectAll)
    ON_COMMAND(ID_EDIT_COPY, &CGridCtrl::OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, &CGridCtrl::OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, &CGridCtrl::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CGridCtrl::OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CGridCtrl::OnUpdateEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CGridCtrl::OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CGridCtrl::OnUpdateEditSelectAll)
    ON_MESSAGE(WM_IME_CHAR, &CGridCtrl::OnImeChar)
    ON_MESSAGE(WM_GETDLGCODE, &CGridCtrl::OnGetDlgCode)
END_MESSAGE_MAP()
// clang-format on

namespace {

// WM_CAPTURECHANGED and WM_SYSCOLORCHANGE.
constexpr UINT kCaptureChanged = 0x0215;
constexpr UINT kSysColorChange = 0x0015;

// The size measure of the default cells.
const char16_t* const kMeasureText = u" XXXXXXXXXXXX ";

} // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
{
    m_nRowsPerWheelNotch = AfxGetWheelScrollLines();
    ApplySystemColours();
    // Must follow ApplySystemColours, which sets m_crShadow. OnSysColorChange later compares the
    // two to see whether the background still follows the system.
    m_crGridBkColour = m_crShadow;
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
    ResetSelectedRange();
    // Without a window the cells measure as the system would give them no DC.
    for (int i = 0; i < 4; ++i) {
        GetDefaultCell(i)->m_nCellMargin = 3;
        GetDefaultCell(i)->m_sizeDefault = CSize(40, 16);
    }
}

CGridCtrl::~CGridCtrl()
{
    DeleteAllWidgets();
    // From here SendMessageToParent returns 0, so the owner hears nothing from a grid that is
    // going down.
    m_bDestroying = TRUE;
    // The window goes while this is still a CGridCtrl; in a base destructor the virtual calls
    // would no longer reach this class.
    if (GetSafeHwnd())
        DestroyWindow();
}

// Overwrites the colours of all four default cells, also ones set by a caller. OnSysColorChange is
// the gentler way that keeps those.
void CGridCtrl::ApplySystemColours()
{
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = GetSysColor(COLOR_WINDOW);
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);
    for (int i = 0; i < 4; ++i) {
        CGridDefaultCell* d = GetDefaultCell(i);
        d->m_pOwnerGrid = this;
        d->m_crText = m_crWindowText;
        d->m_crBack = i == DEFAULT_NORMAL ? m_crWindowColour : m_cr3DFace;
    }
}

// ---------------------------------------------------------------- creation

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    // Both scroll bar styles are always asked for; EnableScrollBars decides later which bars show.
    if (!CWnd::Create(GRIDCTRL_CLASSNAME, u"", dwStyle | WS_HSCROLL | WS_VSCROLL, rect, pParentWnd, nID))
        return FALSE;
    return TRUE;
}

// Two widgets stand for one window: the outer one carries the scroll bars, the client inside it is
// the area the cells are drawn in.
QWidget* CGridCtrl::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    QWidget* client = nullptr;
    QWidget* outer = AfxCreateScrollBarWidget(parent, &client);
    BindWidget(outer, client, TRUE);
    return outer;
}

void CGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // A call that arrives while the attaching below is still running does only the base class's
    // part, so the widget is not replaced twice.
    if (m_bInAttach)
        return;
    m_bInAttach = TRUE;
    // A dialog's placeholder control has no scroll bars: the grid takes its place with a widget that has them.
    if (m_pWidget && !AfxHasScrollBars(this)) {
        QWidget* client = nullptr;
        // The order matters: the new area is made while the placeholder is still bound, since it
        // takes its place; then the old widget is unbound and the new pair bound.
        QWidget* area = AfxCreateScrollBarWidgetInPlaceOf(m_pWidget, &client);
        UnbindWidget(m_bOwnWidget);
        BindWidget(area, client, TRUE);
    }
    // The grid's font goes through the font message, which forces Arial 24 x 8.
    LOGFONT lf = GetDefaultCell(DEFAULT_NORMAL)->GetFont() ? *GetDefaultCell(DEFAULT_NORMAL)->GetFont() : LOGFONT{};
    lf.lfHeight = -8;
    m_fontGrid.CreateFontIndirect(&lf);
    SetFont(&m_fontGrid, FALSE);
    ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    EnableImeInput();
    m_bInAttach = FALSE;
}

// Null when there is no owner or the owner does not implement the interface. GetOwnerKind turns
// that into -1.
IGridOwner* CGridCtrl::GetGridOwner() const
{
    return dynamic_cast<IGridOwner*>(GetOwner());
}

int CGridCtrl::GetOwnerKind() const
{
    const IGridOwner* o = GetGridOwner();
    return o ? o->GetGridOwnerKind() : -1;
}

// ---------------------------------------------------------------- fonts

LRESULT CGridCtrl::OnSetFont(CFont* pFont, BOOL bRedraw)
{
    // The base is called by name because this class's WindowProc would send the message straight
    // back here. Its result is returned on every path.
    const LRESULT r = CWnd::WindowProc(WM_SETFONT, reinterpret_cast<WPARAM>(pFont), bRedraw);
    // A null font leaves the default cells and their fonts as they are.
    if (!pFont)
        return r;
    LOGFONT lf{};
    if (!pFont->GetLogFont(&lf))
        return r;
    // Size and face are fixed whatever font comes in; other attributes, such as weight and italic,
    // are taken over from it.
    lf.lfHeight = 24;
    lf.lfWidth = 8;
    lf.SetFaceName(u"Arial");
    SetDefaultFonts(lf);
    if (bRedraw)
        Invalidate();
    return r;
}

// Gives all four default cells the same font and derives their margin and size from it. Without a
// window there is no DC, and the constructor's fixed values are used again.
void CGridCtrl::SetDefaultFonts(const LOGFONT& lf)
{
    for (int i = 0; i < 4; ++i) {
        CGridDefaultCell* d = GetDefaultCell(i);
        d->SetFont(&lf);
        m_fontDefault[i].CreateFontIndirect(&lf);
        if (GetSafeHwnd()) {
            CClientDC dc(this);
            CFont* old = dc.SelectObject(&m_fontDefault[i]);
            const CSize sz = dc.GetTextExtent(CString(kMeasureText));
            // The font is taken out of the DC again before the DC goes, as GDI requires of its
            // callers.
            dc.SelectObject(old);
            d->m_nCellMargin = 2;
            // The row height is one and a half times the text height, in whole pixels: 25 gives
            // 37.
            d->m_sizeDefault = CSize(sz.cx, sz.cy * 3 / 2);
        } else {
            d->m_nCellMargin = 3;
            d->m_sizeDefault = CSize(40, 16);
        }
    }
}

// These four messages are answered here and do not go on to the base class from this method;
// OnSetFont calls the base itself.
LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT: return OnSetFont(reinterpret_cast<CFont*>(wParam), static_cast<BOOL>(lParam));
    // Returns the normal default cell's font, not the one passed to SetFont. The grid keeps
    // ownership of it.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&m_fontDefault[DEFAULT_NORMAL]);
    case kCaptureChanged: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case kSysColorChange: OnSysColorChange(); return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Moves only the colours that still equal the old system colour. A default cell given red text
// keeps it, unless red was the system's text colour.
void CGridCtrl::OnSysColorChange()
{
    // The old values are needed for the comparisons below, so they are saved before the members
    // are overwritten.
    const COLORREF oldText = m_crWindowText, oldWindow = m_crWindowColour, oldFace = m_cr3DFace,
                   oldShadow = m_crShadow;
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW),
                   face = GetSysColor(COLOR_3DFACE), shadow = GetSysColor(COLOR_3DSHADOW);
    for (int i = 0; i < 4; ++i) {
        CGridDefaultCell* d = GetDefaultCell(i);
        if (d->m_crText == oldText)
            d->m_crText = text;
        // The normal cell follows the window colour, the three fixed kinds the face colour, as in
        // ApplySystemColours.
        const COLORREF oldBack = i == DEFAULT_NORMAL ? oldWindow : oldFace;
        if (d->m_crBack == oldBack)
            d->m_crBack = i == DEFAULT_NORMAL ? window : face;
    }
    if (m_crGridBkColour == oldShadow)
        m_crGridBkColour = shadow;
    m_crWindowText = text;
    m_crWindowColour = window;
    m_cr3DFace = face;
    m_crShadow = shadow;
    Refresh();
}

// ---------------------------------------------------------------- geometry

int CGridCtrl::GetFixedRowHeight() const
{
    int h = 0;
    for (int i = 0; i < GetFixedRowCount(); ++i)
        h += GetRowHeight(i);
    return h;
}

// Hidden columns have width 0 and so add nothing to this or the other sums.
int CGridCtrl::GetFixedColumnWidth() const
{
    int w = 0;
    for (int i = 0; i < GetFixedColumnCount(); ++i)
        w += GetColumnWidth(i);
    return w;
}

// Includes the fixed columns; ResetScrollBars takes them off again to get the scrolling part.
int CGridCtrl::GetVirtualWidth() const
{
    int w = 0;
    for (int i = 0; i < GetColumnCount(); ++i)
        w += GetColumnWidth(i);
    return w;
}

int CGridCtrl::GetVirtualHeight() const
{
    int h = 0;
    for (int i = 0; i < GetRowCount(); ++i)
        h += GetRowHeight(i);
    return h;
}

// Walks from the first scrolling cell until the sizes passed reach the scroll position. With
// columns of 40, position 80 passes two columns, and so does position 50, because a position
// inside a column moves on to the next one. The result is cached until the scroll position or the
// layout changes.
CCellID CGridCtrl::GetTopleftNonFixedCell(BOOL bForceRecalc)
{
    if (!bForceRecalc && m_idTopLeftCell.row >= 0 && m_idTopLeftCell.col >= 0 && IsValid(m_idTopLeftCell))
        return m_idTopLeftCell;
    const int hpos = GetScrollPos32(SB_HORZ), vpos = GetScrollPos32(SB_VERT);
    int col = GetFixedColumnCount(), right = 0;
    // Stops at the last column at the latest. If every column is fixed, the result lies one past
    // the last, so callers must check it.
    while (right < hpos && col < GetColumnCount() - 1)
        right += GetColumnWidth(col++);
    int row = GetFixedRowCount(), bottom = 0;
    while (bottom < vpos && row < GetRowCount() - 1)
        bottom += GetRowHeight(row++);
    m_idTopLeftCell = CCellID(row, col);
    return m_idTopLeftCell;
}

// The last row (or column) from `first` that shows in the client, and where
// the shown ones end, cut at the client's edge.
int CGridCtrl::LastShown(bool rows, int first, int* end) const
{
    CRect client;
    GetClientRect(&client);
    const int count = rows ? GetRowCount() : GetColumnCount();
    const int limit = rows ? client.bottom : client.right;
    // Counting starts behind the fixed cells, which take their room at the edge whatever the
    // scroll position.
    int edge = rows ? GetFixedRowHeight() : GetFixedColumnWidth(), i = first;
    for (; i < count; ++i) {
        edge += rows ? GetRowHeight(i) : GetColumnWidth(i);
        // A cell cut by the edge, or ending exactly on it, is still the last shown. In a client
        // 100 high with a fixed row of 20 and rows of 30, the edges are 50, 80 and 110, so the
        // third row is the last and the end is 100.
        if (edge >= limit) {
            edge = limit;
            break;
        }
    }
    *end = edge;
    // When all cells fit, the loop runs out with i equal to count, and the last index is returned.
    return std::min(i, count - 1);
}

// The rectangle starts at the client's corner and so covers the fixed cells too, while the range
// names scrolling cells only.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(LPRECT pRect, BOOL bForceRecalc)
{
    const CCellID tl = GetTopleftNonFixedCell(bForceRecalc);
    int bottom = 0, right = 0;
    const int maxRow = LastShown(true, tl.row, &bottom);
    const int maxCol = LastShown(false, tl.col, &right);
    if (pRect)
        *pRect = CRect(0, 0, right, bottom);
    return CCellRange(tl.row, tl.col, maxRow, maxCol);
}

// Gives the fixed columns beside the rows now shown. Without fixed columns the last column is -1,
// which makes the range empty.
CCellRange CGridCtrl::GetVisibleFixedCellRange(LPRECT pRect, BOOL bForceRecalc)
{
    const CCellID tl = GetTopleftNonFixedCell(bForceRecalc);
    int bottom = 0;
    const int maxRow = LastShown(true, tl.row, &bottom);
    if (pRect)
        *pRect = CRect(0, 0, GetFixedColumnWidth(), bottom);
    return CCellRange(tl.row, 0, maxRow, GetFixedColumnCount() - 1);
}

// Fails for a scrolling cell that lies before the first shown one, and leaves the point untouched
// then. A cell past the right or bottom edge still gets an origin, outside the client;
// IsCellVisible tests for that.
BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT p)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    const CCellID tl = GetTopleftNonFixedCell();
    if (nCol >= GetFixedColumnCount() && nCol < tl.col)
        return FALSE;
    if (nRow >= GetFixedRowCount() && nRow < tl.row)
        return FALSE;
    p->x = 0;
    if (nCol < GetFixedColumnCount()) {
        for (int i = 0; i < nCol; ++i)
            p->x += GetColumnWidth(i);
    } else {
        p->x = GetFixedColumnWidth();
        // Summing from the first shown column takes the scrolling into account. With 30 of fixed
        // width, columns of 40 and column 3 first, column 5 starts at 30 + 80 = 110.
        for (int i = tl.col; i < nCol; ++i)
            p->x += GetColumnWidth(i);
    }
    p->y = 0;
    if (nRow < GetFixedRowCount()) {
        for (int i = 0; i < nRow; ++i)
            p->y += GetRowHeight(i);
    } else {
        p->y = GetFixedRowHeight();
        for (int i = tl.row; i < nRow; ++i)
            p->y += GetRowHeight(i);
    }
    return TRUE;
}

// Right and bottom are the last pixels inside the cell, not one past: a cell at 30 with width 40
// ends at 69.
BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect)
{
    CPoint origin;
    if (!GetCellOrigin(nRow, nCol, &origin))
        return FALSE;
    pRect->left = origin.x;
    pRect->top = origin.y;
    pRect->right = origin.x + GetColumnWidth(nCol) - 1;
    pRect->bottom = origin.y + GetRowHeight(nRow) - 1;
    return TRUE;
}

BOOL CGridCtrl::GetCellRangeRect(const CCellRange* pRange, LPRECT pRect)
{
    if (!pRange || !pRect)
        return FALSE;
    CPoint minOrigin, maxOrigin;
    // Both corners must have an origin, so a range that begins before the first shown cell yields
    // no rectangle. The output is written only after both succeeded.
    if (!GetCellOrigin(pRange->minRow, pRange->minCol, &minOrigin) ||
        !GetCellOrigin(pRange->maxRow, pRange->maxCol, &maxOrigin))
        return FALSE;
    pRect->left = minOrigin.x;
    pRect->top = minOrigin.y;
    pRect->right = maxOrigin.x + GetColumnWidth(pRange->maxCol) - 1;
    pRect->bottom = maxOrigin.y + GetRowHeight(pRange->maxRow) - 1;
    return TRUE;
}

// Finds column and row independently, so one can be -1 while the other is valid; callers need to
// check both. Without the fixed cell check, a point over the fixed cells gives -1 as well.
CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck)
{
    CCellID cell;
    const CCellID tl = GetTopleftNonFixedCell();
    if (!bAllowFixedCellCheck && !IsValid(tl))
        return cell;
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();

    if (point.x < 0 || (!bAllowFixedCellCheck && point.x < fixedW)) {
        cell.col = -1;
    } else if (point.x < fixedW) {
        int x = 0, col = 0;
        for (; col < GetFixedColumnCount(); ++col) {
            x += GetColumnWidth(col);
            // The edge must lie past the point, so a hidden column of width 0 can never be hit.
            if (x > point.x)
                break;
        }
        cell.col = col < GetFixedColumnCount() ? col : -1;
    } else {
        int x = fixedW, col = tl.col;
        if (col >= GetColumnCount() || col < 0) {
            cell.col = -1;
        } else {
            // With 30 of fixed width, columns of 40 and column 2 first, x = 75 passes the edge at
            // 70 and stops at 110, which is column 3.
            for (; col < GetColumnCount(); ++col) {
                x += GetColumnWidth(col);
                if (x > point.x)
                    break;
            }
            // The loop runs out when the point lies to the right of the last column, and that is
            // no cell.
            cell.col = col < GetColumnCount() ? col : -1;
        }
    }

    if (point.y < 0 || (!bAllowFixedCellCheck && point.y < fixedH)) {
        cell.row = -1;
    } else if (point.y < fixedH) {
        int y = 0, row = 0;
        for (; row < GetFixedRowCount(); ++row) {
            y += GetRowHeight(row);
            if (y > point.y)
                break;
        }
        cell.row = row < GetFixedRowCount() ? row : -1;
    } else {
        int y = fixedH, row = tl.row;
        if (row >= GetRowCount() || row < 0) {
            cell.row = -1;
        } else {
            for (; row < GetRowCount(); ++row) {
                y += GetRowHeight(row);
                if (y > point.y)
                    break;
            }
            cell.row = row < GetRowCount() ? row : -1;
        }
    }
    return cell;
}

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol)
{
    if (!GetSafeHwnd() || !IsValid(nRow, nCol))
        return FALSE;
    CPoint origin;
    if (!GetCellOrigin(nRow, nCol, &origin))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // Cells scrolled off to the left or above were refused by GetCellOrigin, so only the far edges
    // are left to test. A partly shown cell counts as visible.
    return origin.x < client.right && origin.y < client.bottom;
}

// Both must allow it: the grid as a whole and the cell, which must not be read-only.
BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    return m_bEditable && (GetItemState(nRow, nCol) & CELL_READONLY) == 0;
}

BOOL CGridCtrl::IsItemEditing(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell && cell->m_bInEdit;
}

// With a valid row and column this marks one cell; if either is negative it marks the grid as a
// whole. An index past the end is ignored.
void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol)
{
    if (nRow >= 0 && nCol >= 0) {
        if (!IsValid(nRow, nCol))
            return;
        // The column may no longer be in order once one of its cells is touched, so it stops being
        // the sort column; -1 stands for none.
        if (nCol == m_nSortColumn)
            m_nSortColumn = -1;
        const UINT state = GetItemState(nRow, nCol);
        if (bModified) {
            SetItemState(nRow, nCol, state | CELL_MODIFIED);
            // A modified cell makes the grid modified too. Clearing one cell's mark does not clear
            // the grid's in the same way.
            CGridModel::SetModified(TRUE);
        } else {
            SetItemState(nRow, nCol, state & ~CELL_MODIFIED);
        }
    } else {
        m_nSortColumn = -1;
        CGridModel::SetModified(bModified);
    }
    if (!GetModified())
        CGridModel::SetModified(FALSE);
}

BOOL CGridCtrl::DeleteAllItems()
{
    // The selection names cells that are about to go, so it is dropped first. The fixed counts
    // then fall before the totals, so that at no step are there more fixed rows or columns than
    // the grid has.
    ResetSelectedRange();
    SetFixedRowCount(0);
    SetFixedColumnCount(0);
    SetRowCount(0);
    SetColumnCount(0);
    m_idTopLeftCell = CCellID();
    CGridModel::SetModified(TRUE);
    ResetScrollBars();
    Refresh();
    return TRUE;
}

// TRUE means an area was really marked for repainting. While m_bAllowDraw is off nothing is
// marked, and the code that switched it off must refresh afterwards.
BOOL CGridCtrl::InvalidateCellRect(int row, int col)
{
    if (!GetSafeHwnd() || !m_bAllowDraw || !IsValid(row, col) || !IsCellVisible(row, col))
        return FALSE;
    CRect rect;
    if (!GetCellRect(row, col, &rect))
        return FALSE;
    // GetCellRect ends on the last pixel inside the cell, while InvalidateRect leaves out the
    // right and bottom edge, so both move out by one.
    rect.right++;
    rect.bottom++;
    // A first half's character lies over its partner too.
    if ((GetItemState(row, col) & CELL_WIDE_FIRST) && col + 1 < GetColumnCount())
        rect.right += GetColumnWidth(col + 1);
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

void CGridCtrl::OnCellChanged(int row, int col)
{
    InvalidateCellRect(row, col);
    // A second half changed: its first half draws over it.
    if (col > 0 && (GetItemState(row, col) & CELL_WIDE_SECOND))
        InvalidateCellRect(row, col - 1);
}

void CGridCtrl::OnLayoutChanged()
{
    // Done before the window test, because the cached cell may no longer exist in a grid without a
    // window either.
    m_idTopLeftCell = CCellID();
    if (!GetSafeHwnd())
        return;
    ResetScrollBars();
    Refresh();
}

// ---------------------------------------------------------------- scrolling

int CGridCtrl::GetScrollPos32(int nBar, BOOL bGetTrackPos) const
{
    // The track position comes from the scroll bar itself and follows the thumb during a drag.
    // Otherwise the member is the position that counts.
    if (bGetTrackPos) {
        SCROLLINFO si;
        if (AfxGetScrollInfo(this, nBar, &si))
            return si.nTrackPos;
        return 0;
    }
    return nBar == SB_HORZ ? m_nHScrollPos : m_nVScrollPos;
}

// Stores the position after clamping it and passes it on to the bar, so callers may overshoot:
// SB_BOTTOM simply asks for the maximum. With 400 pixels of content the maximum is 399, and a page
// of 100 puts the last position at 300.
BOOL CGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw)
{
    m_idTopLeftCell = CCellID();
    CRect client;
    // Without a window the rectangle stays empty and the page would be negative; it is raised to 0
    // below.
    if (GetSafeHwnd())
        GetClientRect(&client);
    // The last position shows the last page: max - page + 1.
    const int page = nBar == SB_HORZ ? client.Width() - GetFixedColumnWidth() : client.Height() - GetFixedRowHeight();
    const int mx = nBar == SB_HORZ ? m_nHScrollMax : m_nVScrollMax;
    const int last = std::max(0, mx - std::max(page, 0) + 1);
    // The test on mx is needed because an empty range with a page of 0 would give a last position
    // of 1.
    nPos = std::clamp(nPos, 0, mx > 0 ? last : 0);
    (nBar == SB_HORZ ? m_nHScrollPos : m_nVScrollPos) = nPos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    AfxSetScrollInfo(this, nBar, &si, bRedraw);
    return TRUE;
}

// Bit 1 of m_nBarState stands for the horizontal bar, bit 2 for the vertical one. The bit is
// compared with bEnable directly, so callers must pass exactly TRUE or FALSE.
void CGridCtrl::EnableScrollBars(int nBar, BOOL bEnable)
{
    auto apply = [&](int bit, int bar) {
        const BOOL shown = (m_nBarState & bit) != 0;
        // A bar already in the wanted state is left alone, which saves a needless relayout of the
        // window.
        if (shown == bEnable || !AfxHasScrollBars(this))
            return;
        if (bEnable)
            m_nBarState |= bit;
        else
            m_nBarState &= ~bit;
        AfxShowScrollBar(this, bar, bEnable);
    };
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        apply(1, SB_HORZ);
    if (nBar == SB_VERT || nBar == SB_BOTH)
        apply(2, SB_VERT);
}

void CGridCtrl::ResetScrollBars()
{
    m_idTopLeftCell = CCellID();
    // Showing or hiding a bar changes the client size and can bring OnSize back; m_bInSizing stops
    // that loop both here and there.
    if (!m_bAllowDraw || !GetSafeHwnd() || m_bInSizing)
        return;
    AfxLayoutScrollBars(this);
    CRect rect;
    GetClientRect(&rect);
    // Without a client area there is nothing to decide, and ranges and positions stay as they
    // were.
    if (rect.left == rect.right || rect.top == rect.bottom)
        return;
    m_bInSizing = TRUE;
    const int extent = AfxGetScrollBarExtent();
    // The room of the bars now shown is added back, so the decision below starts from the full
    // area and not from the bars' present state.
    if (m_nBarState & 2)
        rect.right += extent;
    if (m_nBarState & 1)
        rect.bottom += extent;
    rect.left += GetFixedColumnWidth();
    rect.top += GetFixedRowHeight();
    // The fixed cells fill the whole client and leave no room to scroll in, so both bars go and
    // the positions return to 0.
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        EnableScrollBars(SB_BOTH, FALSE);
        m_nHScrollMax = m_nVScrollMax = 0;
        m_nHScrollPos = m_nVScrollPos = 0;
        m_bInSizing = FALSE;
        return;
    }
    CRect visible(rect.left, rect.top, rect.right, rect.bottom);
    // Starts where the fixed cells end, so its size is that of the scrolling cells alone: a total
    // width of 430 with 30 fixed gives 400.
    const CRect virt(rect.left, rect.top, GetVirtualWidth(), GetVirtualHeight());
    // The vertical bar takes width, so the width is tested after that room is gone. The horizontal
    // bar in turn takes height, which is why the height is tested again below.
    if (visible.Height() < virt.Height())
        visible.right -= extent;
    if (visible.Width() < virt.Width())
        visible.bottom -= extent;
    if (visible.Height() < virt.Height()) {
        EnableScrollBars(SB_VERT, TRUE);
        // The range runs from 0 to the maximum inclusive, so 400 pixels give 399.
        m_nVScrollMax = virt.Height() - 1;
    } else {
        EnableScrollBars(SB_VERT, FALSE);
        m_nVScrollMax = 0;
    }
    if (visible.Width() < virt.Width()) {
        EnableScrollBars(SB_HORZ, TRUE);
        m_nHScrollMax = virt.Width() - 1;
    } else {
        EnableScrollBars(SB_HORZ, FALSE);
        m_nHScrollMax = 0;
    }
    SCROLLINFO si;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nPage = m_nHScrollMax > 0 ? static_cast<UINT>(visible.Width()) : 0;
    si.nMin = 0;
    si.nMax = m_nHScrollMax;
    AfxSetScrollInfo(this, SB_HORZ, &si, TRUE);
    // Added for the vertical bar only, after the horizontal call: with this flag a bar that is not
    // needed is disabled instead of removed.
    si.fMask |= SIF_DISABLENOSCROLL;
    si.nPage = m_nVScrollMax > 0 ? static_cast<UINT>(visible.Height()) : 0;
    si.nMax = m_nVScrollMax;
    AfxSetScrollInfo(this, SB_VERT, &si, TRUE);
    m_bInSizing = FALSE;
    // Keep the positions inside the new ranges.
    SetScrollPos32(SB_HORZ, m_nHScrollPos);
    SetScrollPos32(SB_VERT, m_nVScrollPos);
}

void CGridCtrl::OnHScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar*) { ScrollBy(SB_HORZ, nSBCode); }

void CGridCtrl::OnVScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar*) { ScrollBy(SB_VERT, nSBCode); }

// One scroll bar's step: a line is the next visible column or row, a page the
// client less the fixed cells. Left and up share their codes with right and down.
void CGridCtrl::ScrollBy(int nBar, UINT nSBCode)
{
    EndEditing();
    const bool horz = nBar == SB_HORZ;
    const int scrollPos = GetScrollPos32(nBar);
    const CCellID tl = GetTopleftNonFixedCell();
    CRect client;
    GetClientRect(&client);
    const int count = horz ? GetColumnCount() : GetRowCount();
    const int fixed = horz ? GetFixedColumnCount() : GetFixedRowCount();
    const int fixedSize = horz ? GetFixedColumnWidth() : GetFixedRowHeight();
    const int maxPos = horz ? m_nHScrollMax : m_nVScrollMax;
    const int page = (horz ? client.Width() : client.Height()) - fixedSize;
    const auto size = [&](int i) { return horz ? GetColumnWidth(i) : GetRowHeight(i); };
    const int first = horz ? tl.col : tl.row;
    switch (nSBCode) {
    case SB_LINEDOWN:
        if (scrollPos < maxPos) {
            // The step is the size of the first shown column or row. Hidden ones are passed over,
            // as a step of 0 would leave the view where it is.
            int i = first;
            while (i < count && size(i) <= 0)
                ++i;
            if (i >= count)
                return;
            SetScrollPos32(nBar, scrollPos + size(i));
        }
        break;
    case SB_LINEUP:
        // The first scrolling cell has only fixed cells before it, and these must not serve as a
        // step back.
        if (scrollPos > 0 && first > fixed) {
            int i = first - 1;
            while (i > fixed && size(i) <= 0)
                --i;
            SetScrollPos32(nBar, std::max(0, scrollPos - size(i)));
        }
        break;
    case SB_PAGEDOWN:
        if (scrollPos < maxPos)
            SetScrollPos32(nBar, std::min(maxPos, scrollPos + page));
        break;
    case SB_PAGEUP:
        if (scrollPos > 0)
            SetScrollPos32(nBar, std::max(0, scrollPos - page));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The position is read from the scroll bar and not from the message, which carries only 16
        // bits of it.
        SetScrollPos32(nBar, GetScrollPos32(nBar, TRUE));
        GetTopleftNonFixedCell(TRUE);
        break;
    case SB_TOP: SetScrollPos32(nBar, 0); break;
    case SB_BOTTOM: SetScrollPos32(nBar, maxPos); break;
    default: return;
    }
    // The position is compared after clamping, so a step against either end repaints nothing. The
    // strip of fixed cells that does not move along this axis is left out.
    if (GetScrollPos32(nBar) != scrollPos) {
        CRect rect(client);
        (horz ? rect.left : rect.top) = fixedSize;
        InvalidateRect(&rect);
    }
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    if (!m_bAllowDraw || !GetSafeHwnd() || !IsValid(nRow, nCol))
        return;
    // Remembered because the scroll messages may move the focus; it is put back at the end.
    CWnd* focus = GetFocus();
    CCellRange visible = GetVisibleNonFixedCellRange();
    // Distances past each edge, measured once before anything scrolls; a value of 0 or less means
    // no move that way. With columns 2 to 5 shown, column 7 gives right = 2 and two steps.
    int right = nCol - visible.maxCol, left = visible.minCol - nCol;
    int down = nRow - visible.maxRow, up = visible.minRow - nRow;
    // One scroll message per column or row of distance, hidden ones skipped.
    for (int col = visible.minCol - 1; left > 0 && col >= GetFixedColumnCount(); --col, --left)
        if (GetColumnWidth(col) > 0)
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    // A hidden column uses up distance without a message, because a line step passes over hidden
    // columns by itself.
    for (int col = visible.maxCol + 1; right > 0 && col < GetColumnCount(); ++col, --right)
        if (GetColumnWidth(col) > 0)
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int row = visible.minRow - 1; up > 0 && row >= GetFixedRowCount(); --row, --up)
        if (GetRowHeight(row) > 0)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    for (int row = visible.maxRow + 1; down > 0 && row < GetRowCount(); ++row, --down)
        if (GetRowHeight(row) > 0)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // A cell that still sticks out past the client area.
    CRect client, rect;
    GetClientRect(&client);
    if (GetCellRect(nRow, nCol, &rect)) {
        // One more step, but only if the cell does not already stand first behind the fixed
        // columns; a further step would then push its start out of view.
        if (rect.right > client.right && rect.left > GetFixedColumnWidth() && (m_nBarState & 1))
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        if (rect.bottom > client.bottom && rect.top > GetFixedRowHeight() && (m_nBarState & 2))
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    if (focus && focus != GetFocus())
        focus->SetFocus();
}

void CGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    // A size change caused by ResetScrollBars itself is ignored; that method finishes its own
    // layout.
    if (m_bInSizing)
        return;
    RegisterDropTarget();
    EndEditing();
    CWnd::OnSize(nType, cx, cy);
    ResetScrollBars();
}

// ---------------------------------------------------------------- sizing

CSize CGridCtrl::GetTextExtent(int nRow, int nCol, const CString& str)
{
    const CGridCell* cell = GetCell(nRow, nCol);
    CGridDefaultCell* def = GetDefaultCellFor(nRow, nCol);
    if (!GetSafeHwnd() && str.IsEmpty())
        return def->m_sizeDefault;
    // Without a window there is no DC to measure with, so the default size stands in for the
    // text's.
    if (!GetSafeHwnd())
        return def->m_sizeDefault;
    CClientDC dc(this);
    CFont font;
    CFont* pFont = &m_fontDefault[DEFAULT_NORMAL];
    // A cell's own font goes before the default of its area. The local font has to outlive its use
    // in the DC, so it is declared outside this branch.
    if (cell && cell->GetFont()) {
        font.CreateFontIndirect(cell->GetFont());
        pFont = &font;
    } else {
        const int which = nRow < GetFixedRowCount()
                              ? (nCol < GetFixedColumnCount() ? DEFAULT_FIXED_BOTH : DEFAULT_FIXED_ROW)
                              : (nCol < GetFixedColumnCount() ? DEFAULT_FIXED_COL : DEFAULT_NORMAL);
        pFont = &m_fontDefault[which];
    }
    CFont* old = dc.SelectObject(pFont);
    // UINT(-1) in a cell means not set, and the default cell's value applies. The margin follows
    // the same rule.
    const UINT format = cell && cell->m_uDrawFormat != UINT(-1) ? cell->m_uDrawFormat : def->m_uDrawFormat;
    const UINT margin = cell && cell->m_nCellMargin != UINT(-1) ? cell->m_nCellMargin : def->m_nCellMargin;
    CSize size;
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
        size = dc.GetTextExtent(str);
    } else {
        int widest = 0;
        int start = 0;
        // The comparison includes the length so that an empty last line after a line break is
        // measured too; start then passes the length and the loop ends.
        while (start <= str.GetLength()) {
            int end = str.Find(u'\n', start);
            if (end < 0)
                end = str.GetLength();
            widest = std::max(widest, static_cast<int>(dc.GetTextExtent(str.Mid(start, end - start)).cx));
            start = end + 1;
        }
        // The width of the longest line is given to DrawText, so the text breaks only where it has
        // line breaks, and the call works out the height.
        CRect rect(0, 0, widest + 1, 0);
        dc.DrawText(str, &rect, format | DT_CALCRECT);
        size = CSize(widest + 1, rect.Height());
    }
    dc.SelectObject(old);
    // The margin lies on both sides: text of 100 x 20 with margin 2 becomes 104 x 24.
    size.cx += 2 * static_cast<int>(margin);
    size.cy += 2 * static_cast<int>(margin);
    const LOGFONT* lf = &pFont->Log();
    // The escapement counts tenths of a degree, so these are quarter turns, and width and height
    // change places. With margin 2, 104 x 24 becomes 24 x 112, as the turned length gets four more
    // margins.
    if (lf->lfEscapement == 900 || lf->lfEscapement == -900) {
        const int w = size.cx;
        size.cx = size.cy;
        size.cy = w + 4 * static_cast<int>(margin);
    }
    return size;
}

// Adds one pixel each way, and a second one for fixed cells: text of 104 x 24 asks for 105 x 25,
// or 106 x 26 in a fixed cell.
CSize CGridCtrl::GetCellExtent(int nRow, int nCol)
{
    CSize size = GetTextExtent(nRow, nCol, GetItemText(nRow, nCol));
    size.cx += 1;
    size.cy += 1;
    if (IsCellFixed(nRow, nCol)) {
        size.cx += 1;
        size.cy += 1;
    }
    return size;
}

BOOL CGridCtrl::AutoSizeColumn(int nCol, int nAutoSizeStyle, BOOL bResetScroll)
{
    // A hidden column is refused, so that sizing does not bring it back into view.
    if (nCol < 0 || nCol >= GetColumnCount() || GetColumnWidth(nCol) <= 0)
        return FALSE;
    if (nAutoSizeStyle == 0)
        nAutoSizeStyle = m_nAutoSizeColumnStyle;
    // The header bit starts at row 0, the data bit goes on to the last row. With 2 fixed rows of
    // 10, header alone covers rows 0 to 1, data alone 2 to 9, both 0 to 9.
    const int first = (nAutoSizeStyle & GVS_HEADER) ? 0 : GetFixedRowCount();
    const int last = (nAutoSizeStyle & GVS_DATA) ? GetRowCount() - 1 : GetFixedRowCount() - 1;
    int width = 0;
    for (int row = first; row <= last; ++row)
        width = std::max(width, static_cast<int>(GetCellExtent(row, nCol).cx));
    SetColumnWidth(nCol, width);
    if (bResetScroll)
        ResetScrollBars();
    return TRUE;
}

void CGridCtrl::AutoSizeColumns(int nAutoSizeStyle)
{
    for (int col = 0; col < GetColumnCount(); ++col)
        if (GetColumnWidth(col) > 0)
            AutoSizeColumn(col, nAutoSizeStyle, FALSE);
    ResetScrollBars();
}

void CGridCtrl::AutoSize(int nAutoSizeStyle)
{
    if (nAutoSizeStyle == 0)
        nAutoSizeStyle = m_nAutoSizeColumnStyle;
    const int first = (nAutoSizeStyle & GVS_HEADER) ? 0 : GetFixedRowCount();
    const int last = (nAutoSizeStyle & GVS_DATA) ? GetRowCount() - 1 : GetFixedRowCount() - 1;
    const BOOL draw = m_bAllowDraw;
    m_bAllowDraw = FALSE; // one layout pass at the end
    // Shown rows shrink to 1 and not to 0, because 0 means hidden and the loop below would skip
    // them.
    for (int row = first; row <= last; ++row)
        if (GetRowHeight(row) > 0)
            SetRowHeight(row, 1);
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (GetColumnWidth(col) <= 0)
            continue;
        SetColumnWidth(col, 0);
        int width = 0;
        for (int row = first; row <= last; ++row) {
            if (GetRowHeight(row) <= 0)
                continue;
            const CSize size = GetCellExtent(row, col);
            width = std::max(width, static_cast<int>(size.cx));
            // A row only grows while the columns are gone through, so it ends with the height of
            // its tallest cell.
            if (size.cy > GetRowHeight(row))
                SetRowHeight(row, size.cy);
        }
        SetColumnWidth(col, width);
    }
    // Has to be restored before the next call: ResetScrollBars returns at once while drawing is
    // off.
    m_bAllowDraw = draw;
    ResetScrollBars();
    Refresh();
}

void CGridCtrl::ExpandColumnsToFit(BOOL bExpandFixed) { ExpandToFitAlong(SB_HORZ, bExpandFixed); }

void CGridCtrl::ExpandRowsToFit(BOOL bExpandFixed) { ExpandToFitAlong(SB_VERT, bExpandFixed); }

// Shares the client's free (or missing) pixels out over the shown columns or
// rows, the remainder one pixel each from the first.
void CGridCtrl::ExpandToFitAlong(int nBar, BOOL bExpandFixed)
{
    const bool horz = nBar == SB_HORZ;
    const int total = horz ? GetColumnCount() : GetRowCount();
    const int first = bExpandFixed ? 0 : (horz ? GetFixedColumnCount() : GetFixedRowCount());
    if (total <= first)
        return;
    const auto size = [&](int i) { return horz ? GetColumnWidth(i) : GetRowHeight(i); };
    const auto resize = [&](int i, int by) {
        if (horz)
            SetColumnWidth(i, GetColumnWidth(i) + by);
        else
            SetRowHeight(i, GetRowHeight(i) + by);
    };
    // The bar along this axis goes first, so that the client measured below already has its room.
    EnableScrollBars(nBar, FALSE);
    AfxLayoutScrollBars(this);
    CRect client;
    GetClientRect(&client);
    int count = 0;
    for (int i = first; i < total; ++i)
        if (size(i) > 0)
            ++count;
    // Nothing shown, nothing to share out.
    if (count == 0)
        return;
    // Negative when the cells are larger than the client; they then shrink to fit.
    const int difference = horz ? client.Width() - GetVirtualWidth() : client.Height() - GetVirtualHeight();
    // Division rounds towards zero: 107 pixels over 10 columns give 10 each and leave 7, so the
    // first 7 columns get one more. For -23 over 5 each loses 4, and the first 3 lose one more.
    const int each = difference / count;
    for (int i = first; i < total; ++i)
        if (size(i) > 0)
            resize(i, each);
    int remainder = std::abs(difference % count);
    const int step = difference > 0 ? 1 : -1;
    for (int i = first; remainder > 0 && i < total; ++i)
        if (size(i) > 0) {
            resize(i, step);
            --remainder;
        }
    Refresh();
    ResetScrollBars();
}

void CGridCtrl::ExpandToFit(BOOL bExpandFixed)
{
    ExpandColumnsToFit(bExpandFixed);
    ExpandRowsToFit(bExpandFixed);
    // The row pass removes the vertical scroll bar, which can free width; the second column pass
    // shares that out.
    ExpandColumnsToFit(bExpandFixed);
    Refresh();
}

// ---------------------------------------------------------------- notifications

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage)
{
    // No notification goes out without a window or during destruction; 0 is returned, as it is
    // when there is no owner window.
    if (!GetSafeHwnd() || m_bDestroying)
        return 0;
    NM_GRIDVIEW nm{};
    nm.iRow = nRow;
    nm.iColumn = nCol;
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nMessage);
    CWnd* owner = GetOwner();
    if (!owner || !owner->GetSafeHwnd())
        return 0;
    // The structure lives on this stack frame. The message is sent and not posted, so it stays
    // valid while the owner handles it, but the owner must not keep the pointer.
    return owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CGridCtrl::EndEditing()
{
    // Cells of this grid have no in-place edit window: nothing is open to end.
}
