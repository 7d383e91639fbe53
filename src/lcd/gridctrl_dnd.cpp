// Drag and drop on the LCD grid: the current widget is dragged to another
// place of the same grid (an inverted outline of its size follows the
// pointer, and the drop checks that it fits); selected text is dragged out
// as Unicode text, and dropped text is pasted by the typing rules.
#include "lcd/gridctrl.h"

#include "lcd/widget.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/oledrag.h"
#include "platform/ui/qtdc.h"

namespace {
// Registered once and kept. Windows gives the same number for the same name, so source and target
// agree on it.
UINT WidgetFormat()
{
    static const UINT format = RegisterClipboardFormat(u"Widget");
    return format;
}

// Ctrl asks for a copy; without it the drag is a move.
DROPEFFECT EffectOf(DWORD keys) { return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }
} // namespace

// Forwards the drags over the grid to the grid itself.
class CGridDropTarget : public COleDropTarget {
public:
    // The grid owns this target through m_pGridDropTarget, so the pointer back is not owned. The
    // callbacks answer only for the grid's own window.
    explicit CGridDropTarget(CGridCtrl* grid) : m_pGrid(grid) {}
    DROPEFFECT OnDragEnter(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override
    {
        return w == m_pGrid ? m_pGrid->OnDragEnter(d, k, p) : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override
    {
        return w == m_pGrid ? m_pGrid->OnDragOver(d, k, p) : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd* w) override
    {
        if (w == m_pGrid)
            m_pGrid->OnDragLeave();
    }
    BOOL OnDrop(CWnd* w, COleDataObject* d, DROPEFFECT e, CPoint p) override
    {
        return w == m_pGrid && m_pGrid->OnDrop(d, e, p);
    }

private:
    CGridCtrl* m_pGrid;
};

// Needs an existing window; a repeated call does nothing, so the grid is registered once.
void CGridCtrl::RegisterDropTarget()
{
    if (m_pGridDropTarget || !GetSafeHwnd())
        return;
    m_pGridDropTarget = std::make_unique<CGridDropTarget>(this);
    m_pGridDropTarget->Register(this);
}

void CGridCtrl::OnAfterPaint()
{
    // The outline of a widget being dragged, inverted over what the paint drew.
    if (!m_pDragFeedback)
        return;
    CPaintDC dc(this);
    m_pDragFeedback->DrawMarker(&dc, &m_ptFeedbackPos);
}

// A hit on the current widget starts a widget drag, otherwise the selected text is dragged.
// DoDragDrop returns only when the drag is over, so for a drop on this grid OnDrop has already run
// and left its copy in m_pDroppedWidget. The lists are changed here, after that return.
void CGridCtrl::OnBeginDrag(CPoint point)
{
    if (m_pCurWidget && m_pCurWidget->HitTest(point)) {
        CWidget* dragged = m_pCurWidget;
        // Marks the drag as this grid's own; ReadWidgetDrag accepts no widget record without it.
        m_bWidgetDrag = TRUE;
        CRect rect;
        dragged->GetRect(&rect);
        COleDataSource source;
        // The record carries only the grab offset and the colour. OnDrop takes the widget itself
        // from m_pCurWidget.
        source.CacheData(WidgetFormat(), MakeWidgetDragRecord(CPoint(point.x - rect.left, point.y - rect.top),
                                                              dragged->GetColor()));
        m_MouseMode = MOUSE_DRAGGING;
        m_bLMouseButtonDown = FALSE;
        const DROPEFFECT effect = source.DoDragDrop(this, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        m_bWidgetDrag = FALSE;
        // The window may be destroyed while the drag handles messages, and the steps below work on
        // a live grid.
        if (!GetSafeHwnd())
            return;
        // Both are needed: the move effect, and a copy that OnDrop accepted. A move without a copy
        // deletes no widget.
        if ((effect & DROPEFFECT_MOVE) && m_pDroppedWidget) {
            // The dragged widget itself leaves its line.
            for (auto& list : m_LineWidgets)
                if (POSITION pos = list.Find(dragged)) {
                    // Removed before the search below; otherwise a widget dropped on its old place
                    // would be found as its own duplicate.
                    list.RemoveAt(pos);
                    delete dragged;
                    break;
                }
            m_pCurWidget = nullptr;
            CWidget* dropped = m_pDroppedWidget;
            m_pDroppedWidget = nullptr;
            CWidgetList& line = m_LineWidgets[dropped->m_nRow - 1];
            CWidget* same = nullptr;
            for (POSITION pos = line.GetHeadPosition(); pos && !same;) {
                CWidget* w = line.GetNext(pos);
                if (w && w->m_nRow == dropped->m_nRow && w->m_nCol == dropped->m_nCol)
                    same = w;
            }
            // A widget already at that row and column wins and the copy is deleted; otherwise the
            // line takes ownership of the copy.
            if (same) {
                same->m_bSelected = 1;
                m_pCurWidget = same;
                delete dropped;
            } else {
                dropped->m_bSelected = 1;
                line.AddTail(dropped);
                m_pCurWidget = dropped;
            }
        } else {
            // Without a completed move the copy belongs to no line, so it is freed here; deleting
            // null is harmless.
            delete m_pDroppedWidget;
            m_pDroppedWidget = nullptr;
        }
        m_MouseMode = MOUSE_NOTHING;
        Invalidate();
        return;
    }
    if (!m_bAllowDragAndDrop)
        return;
    std::unique_ptr<COleDataSource> source = CopyTextFromGrid();
    if (!source)
        return;
    const CCellRange range = GetSelectedCellRange();
    SendMessageToParent(range.minRow, range.minCol, static_cast<int>(LVN_BEGINDRAG));
    m_MouseMode = MOUSE_DRAGGING;
    m_bLMouseButtonDown = FALSE;
    const DROPEFFECT effect = source->DoDragDrop(this, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (!GetSafeHwnd())
        return;
    // A move empties the cells still selected when the drag ends; a copy leaves them.
    if (effect & DROPEFFECT_MOVE)
        ClearSelectedCells();
    m_MouseMode = MOUSE_NOTHING;
}

// FALSE sends the callers on to their text handling. The format is known to the whole system, so
// the flag and the current widget are tested too: a widget dragged from another grid is not taken.
// The colour may be null, as OnDragOver and OnDrop pass it.
BOOL CGridCtrl::ReadWidgetDrag(COleDataObject* pDataObject, CPoint* grab, COLORREF* colour) const
{
    std::vector<BYTE> bytes;
    return m_bWidgetDrag && m_pCurWidget && pDataObject && pDataObject->IsDataAvailable(WidgetFormat()) &&
           pDataObject->GetData(WidgetFormat(), GRID_WIDGET_RECORD_SIZE, &bytes) &&
           ParseWidgetDragRecord(bytes, grab, colour);
}

// Moves the mark from the last cell to the new one, so one cell at a time carries it; an invalid
// cell just removes it. The early return saves redrawing while the pointer stays within a cell.
void CGridCtrl::SetDropHighlight(CCellID cell)
{
    if (cell == m_LastDragOverCell)
        return;
    if (IsValid(m_LastDragOverCell)) {
        SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                     GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) & ~CELL_DROPHILITED);
        RedrawCell(m_LastDragOverCell);
    }
    m_LastDragOverCell = cell;
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CELL_DROPHILITED);
        RedrawCell(cell);
    }
}

// Serves both entering and moving, as text needs no set-up on entry. The marked cell is where
// OnDrop would start the paste.
DROPEFFECT CGridCtrl::TextDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_bAllowDragAndDrop || !m_bEditable || !pDataObject || !pDataObject->IsDataAvailable(CF_UNICODETEXT))
        return DROPEFFECT_NONE;
    // A text drop pastes at the cell: only an editable character cell takes it.
    const CCellID cell = GetCellFromPt(point, FALSE);
    if (!IsValid(cell) || IsCellFixed(cell.row, cell.col) || !IsCellEditable(cell)) {
        SetDropHighlight(CCellID());
        return DROPEFFECT_NONE;
    }
    SetDropHighlight(cell);
    return EffectOf(dwKeyState);
}

// For a widget drag this creates the outline that OnDragOver moves, OnAfterPaint draws, and
// OnDragLeave or OnDrop deletes.
DROPEFFECT CGridCtrl::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CPoint grab;
    COLORREF colour = 0;
    if (!ReadWidgetDrag(pDataObject, &grab, &colour))
        return TextDragOver(pDataObject, dwKeyState, point);
    m_ptGrabOffset = grab;
    const CCellID cell = GetCellFromPt(point, TRUE);
    // Range ends are inclusive: a widget 3 wide at column 4 covers columns 4 to 6, hence the - 1.
    const CCellRange range(cell.row, cell.col, cell.row + GridWidgetRows(*m_pCurWidget) - 1,
                           cell.col + m_pCurWidget->m_nWidth - 1);
    CRect rect;
    // Where the range has no rectangle, for instance near the edge, the widget's present rectangle
    // still gives the outline its size.
    if (!GetCellRangeRect(&range, &rect))
        m_pCurWidget->GetRect(&rect);
    delete m_pDragFeedback;
    m_pDragFeedback = new CWidget(rect.left, rect.top, rect.Width(), rect.Height(), colour);
    // Far outside the window, so no outline shows until OnDragOver has found a cell.
    m_ptFeedbackPos = CPoint(-32000, -32000);
    m_ptLastDragPoint = point;
    return EffectOf(dwKeyState);
}

// Shifts the outline left when the widget would pass the right edge. With 20 columns, a widget 5
// wide at column 17 has an overflow of 17 + 5 - 20 = 2 and moves back by two widths of column 1.
CPoint CGridCtrl::WidgetDropPoint(CCellID cell, const CRect& cellRect) const
{
    CPoint pos(cellRect.left, cellRect.top);
    const int overflow = cell.col + m_pCurWidget->m_nWidth - GetColumnCount();
    if (overflow > 0)
        pos.x -= GetColumnWidth(1) * overflow;
    return pos;
}

DROPEFFECT CGridCtrl::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CPoint grab;
    if (!ReadWidgetDrag(pDataObject, &grab, nullptr))
        return TextDragOver(pDataObject, dwKeyState, point);
    // Drag-over calls repeat while the pointer rests; the outline is placed and repainted only
    // after a real move.
    if (point != m_ptLastDragPoint) {
        const CCellID cell = GetCellFromPt(point, TRUE);
        CRect rect;
        if (IsValid(cell) && GetCellRect(cell, &rect)) {
            m_ptGrabOffset = CPoint(point.x - rect.left, point.y - rect.top);
            if (m_pDragFeedback) {
                // The outline snaps to the cell. The repaint then wipes the old one and lets
                // OnAfterPaint draw it at the new place.
                m_ptFeedbackPos = WidgetDropPoint(cell, rect);
                Invalidate(FALSE);
            }
        }
        m_ptLastDragPoint = point;
    }
    return EffectOf(dwKeyState);
}

void CGridCtrl::OnDragLeave()
{
    if (m_pDragFeedback) {
        delete m_pDragFeedback;
        m_pDragFeedback = nullptr;
        Invalidate(FALSE);
    }
    // Ends the mark of a text drag, which has no outline; without a marked cell the call does
    // nothing.
    SetDropHighlight(CCellID());
}

// Accepts a widget move by leaving a placed copy for OnBeginDrag, or pastes text at the cell.
BOOL CGridCtrl::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    const bool hadFeedback = m_pDragFeedback != nullptr;
    delete m_pDragFeedback;
    m_pDragFeedback = nullptr;
    if (hadFeedback)
        Invalidate(FALSE);
    CPoint grab;
    if (ReadWidgetDrag(pDataObject, &grab, nullptr)) {
        // A copy would leave the widget where it is and make no second one: nothing to do.
        if (dropEffect != DROPEFFECT_MOVE)
            return FALSE;
        CWidget* w = m_pCurWidget;
        const CCellID cell = GetCellFromPt(point, TRUE);
        CRect cellRect, rect;
        const CCellRange range(cell.row, cell.col, cell.row + GridWidgetRows(*w) - 1, cell.col + w->m_nWidth - 1);
        // The tests come before the copy is made and the cells are cleared, so a refusal changes
        // neither widget nor text. The cell is tested first because the later calls depend on it.
        if (!IsValid(cell) || !CanPlaceWidget(*this, *w, cell.row, cell.col, w) || !GetCellRect(cell, &cellRect) ||
            !GetCellRangeRect(&range, &rect)) {
            AfxMessageBox(u"Can't insert the selected Object at this position", MB_ICONEXCLAMATION);
            return FALSE;
        }
        m_ptGrabOffset = CPoint(point.x - cellRect.left, point.y - cellRect.top);
        auto* placed = new CWidget;
        // The original stays in its line for now: OnBeginDrag still holds a pointer to it and
        // removes it once DoDragDrop reports the move.
        w->CopyTo(placed);
        placed->m_nRow = cell.row;
        placed->m_nCol = cell.col;
        placed->m_rect = rect;
        // Frees a copy that was not collected, so m_pDroppedWidget owns one at most.
        delete m_pDroppedWidget;
        m_pDroppedWidget = placed;
        ClearCellsUnderWidget(*this, cell.row, cell.col, w->m_nWidth);
        Invalidate();
        return TRUE;
    }
    m_MouseMode = MOUSE_NOTHING;
    SetDropHighlight(CCellID());
    if (!m_bAllowDragAndDrop || !m_bEditable)
        return FALSE;
    // PasteTextToGrid tests the cell and the data itself. FALSE means the pasted cells are not
    // selected and the old selection is cleared.
    return PasteTextToGrid(GetCellFromPt(point, FALSE), pDataObject, FALSE);
}
