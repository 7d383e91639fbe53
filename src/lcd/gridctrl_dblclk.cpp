// A double click on a widget of an editing grid opens the setting dialog of
// its kind; the widget takes the dialog's values only when it still fits on
// its line. In display mode the owner decides (the parameter editor).
#include "lcd/gridctrl.h"

#include "blocks/blockobj.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "lcd/iosndlg.h"
#include "lcd/widget.h"
#include "properties/graphdlg.h"
#include "properties/widgetdlgs.h"

namespace {

// The name table is built on first use. An index outside it, such as -1, gives an empty name.
CString ParameterName(int item)
{
    if (g_ParameterNames.GetSize() == 0)
        BuildParameterNames();
    return item >= 0 && item < g_ParameterNames.GetSize() ? g_ParameterNames[item] : CString();
}

} // namespace

// Tests the widget's row from its own column to nLastCol. The end is passed separately so that a
// new length can be tried before it is stored in the widget. A refusal is reported to the user
// here, so callers only have to back out.
BOOL CGridCtrl::CheckWidgetPlacement(const CWidget* w, int nLastCol)
{
    const int row = w->m_nRow;
    BOOL fits = nLastCol <= GetColumnCount() - 1;
    if (fits && row >= 1 && row <= GRID_LCD_LINES) {
        const CWidgetList& list = m_LineWidgets[row - 1];
        for (POSITION pos = list.GetHeadPosition(); pos && fits;) {
            const CWidget* other = list.GetNext(pos);
            // The widget is normally in this list itself and would otherwise collide with its own
            // old place.
            if (!other || other == w)
                continue;
            // With w at column 2 and nLastCol 5, a neighbour at column 5 of width 3 (5 to 7) is
            // refused, because its first column lies inside the tested range.
            const int first = other->m_nCol, last = other->m_nCol + other->m_nWidth - 1;
            if ((first >= w->m_nCol && first <= nLastCol) || (last >= w->m_nCol && last <= nLastCol))
                fits = FALSE;
        }
    }
    // Ending on a CELL_WIDE_FIRST cell would cover one half of a pair and leave the other outside.
    // The fits test comes first, so the state is not asked for a column past the grid.
    if (fits && (GetItemState(row, nLastCol) & CELL_WIDE_FIRST))
        fits = FALSE;
    if (!fits) {
        const IGridOwner* owner = GetGridOwner();
        CString text;
        // The owner's number is shown less 9000 in four digits: 9012 appears as B0012.
        text.Format(u"Can't insert the selected Object at this position B%04d [Message Texts]",
                    (owner ? owner->GetMessageTextNumber() : 0) - 9000);
        AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
    }
    return fits;
}

// Empties the cells the widget covers, going by its current m_nCol and m_nWidth; a new width must
// therefore be stored before the call.
void CGridCtrl::ClearWidgetCells(const CWidget* w)
{
    for (int col = w->m_nCol; col < w->m_nCol + w->m_nWidth; ++col) {
        if (!IsValid(w->m_nRow, col))
            continue;
        SetItemText(w->m_nRow, col, CString());
        const UINT state = GetItemState(w->m_nRow, col);
        // One flag goes per cell: CELL_WIDE_FIRST if it is set, else CELL_WIDE_SECOND. The other
        // state bits stay.
        SetItemState(w->m_nRow, col, (state & CELL_WIDE_FIRST) ? state & ~CELL_WIDE_FIRST : state & ~CELL_WIDE_SECOND);
    }
}

// The cases share one order: load the dialog from the widget, run it, then store on OK, with a
// placement check first where cells are to be cleared or the length may change. Cancel leaves the
// switch and still reaches the base class; a refused placement returns at once.
void CGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    IGridOwner* owner = GetGridOwner();
    CZorelDoc* doc = owner ? owner->GetGridDocument() : nullptr;
    // The online-test monitor owns the values while it runs.
    if (doc && doc->m_bMonitoring)
        return;
    if (m_bDisplayMode) {
        if (owner)
            owner->OnDisplayModeDblClk(this);
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    CWidget* w = m_pCurWidget;
    if (!w) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    switch (w->m_nKind) {
    case WK_GRAPH: {
        CGraphDlg dlg(this);
        dlg.m_nSymbol = w->m_nFormat;
        dlg.m_bHasSymbol = TRUE;
        if (dlg.DoModal() == IDOK) {
            w->m_nFormat = dlg.m_nSymbol;
            Invalidate();
        }
        break;
    }
    case WK_POINTER:
    case WK_SCOPE:
    case WK_BARGRAPH: {
        CBarGraphDlg dlg(this, doc);
        dlg.m_pWidget = w;
        dlg.m_nKind = w->m_nKind;
        dlg.m_nValueIndex = w->m_nValueIndex;
        dlg.m_nMin = w->m_nMin;
        dlg.m_nMax = w->m_nMax;
        // Only the bar graph has a length to set here; the pointer and the scope keep theirs and
        // so skip the placement check.
        if (w->m_nKind == WK_BARGRAPH)
            dlg.m_nWidth = w->m_nWidth;
        if (dlg.DoModal() != IDOK)
            break;
        // A refused length changes nothing of the widget.
        const int length = w->m_nKind == WK_BARGRAPH ? dlg.m_nWidth : w->m_nWidth;
        // A bar at column 4 with a new length of 6 is tested up to column 9.
        if (w->m_nKind == WK_BARGRAPH && !CheckWidgetPlacement(w, w->m_nCol + length - 1))
            return;
        dlg.StoreInto(w);
        // Looked up after StoreInto, so the face follows the item the widget holds once the
        // dialog's values are in.
        w->m_strFace = ParameterName(w->m_nItem);
        w->m_nMin = dlg.m_nMin;
        w->m_nMax = dlg.m_nMax;
        if (w->m_nKind == WK_BARGRAPH) {
            if (length != w->m_nWidth) {
                w->m_nWidth = length;
                const CCellRange cells(w->m_nRow, w->m_nCol, w->m_nRow, w->m_nCol + length - 1);
                CRect rect;
                // If the new range has no rectangle, the widget keeps its former one.
                if (GetCellRangeRect(&cells, &rect))
                    w->m_rect = CRect(rect.left, rect.top, rect.right, rect.bottom);
            }
            ClearWidgetCells(w);
        }
        Invalidate();
        break;
    }
    case WK_IOSTATUS: {
        CIOSN dlg(this, doc);
        dlg.m_pWidget = w;
        for (int i = 0; i < WIDGET_CELL_ROWS * WIDGET_CELL_COLUMNS; ++i)
            dlg.m_strNames[i] = w->m_strCellText[i];
        // The dialog files the chosen block into the widget; a refused placement takes it back.
        const int oldNumber = w->m_nBlockNumber, oldItem = w->m_nItem;
        // These values must be saved before DoModal, since the dialog works on the widget
        // directly.
        CBlockObj* oldBlock = w->m_pBlock;
        if (dlg.DoModal() != IDOK)
            break;
        if (!CheckWidgetPlacement(w, w->m_nCol + w->m_nWidth - 1)) {
            w->m_nBlockNumber = oldNumber;
            w->m_nItem = oldItem;
            w->m_pBlock = oldBlock;
            return;
        }
        w->m_strFace = w->m_pBlock ? GetBlockKindName(w->m_pBlock->m_nType) : CString();
        ClearWidgetCells(w);
        // Row 0 and column 0 are not copied back. The names lie row by row, so cell (1, 2) is at
        // WIDGET_CELL_COLUMNS + 2.
        for (int r = 1; r < WIDGET_CELL_ROWS; ++r)
            for (int c = 1; c < WIDGET_CELL_COLUMNS; ++c)
                w->CellText(r, c) = dlg.m_strNames[r * WIDGET_CELL_COLUMNS + c];
        Invalidate();
        break;
    }
    case WK_SCALETIME: {
        CScaleTimeDlg dlg(this, doc);
        dlg.m_pWidget = w;
        dlg.m_nValueIndex = w->m_nValueIndex;
        // For this kind m_nFormat holds the time base; WK_GRAPH keeps its symbol in the same
        // field.
        dlg.m_nTimeBase = w->m_nFormat;
        if (dlg.DoModal() != IDOK)
            break;
        if (!CheckWidgetPlacement(w, w->m_nCol))
            return;
        dlg.StoreInto(w);
        w->m_strFace = ParameterName(w->m_nItem);
        w->m_nFormat = dlg.m_nTimeBase;
        ClearWidgetCells(w);
        Invalidate();
        break;
    }
    default: break;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}
