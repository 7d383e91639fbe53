// Painting of the grid: background, cells with their focus and selection
// looks, double-width characters over their two cells, grid lines and the
// widgets of the LCD lines on top, chosen by the owner.
#include "lcd/gridctrl.h"

#include "lcd/widget.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

#include <algorithm>

// ---------------------------------------------------------------- drawing

void CGridCtrl::Refresh()
{
    // With painting switched off the request is dropped, not kept for later.
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
}

// Draws each widget off screen and reports the rectangles whose pixels differ from the copy kept
// by the previous call. The call also replaces that copy, so a second call straight after reports
// nothing for an unchanged widget; the caller has to repaint whatever it is given.
void CGridCtrl::TakeChangedWidgetRects(std::vector<CRect>* rects)
{
    rects->clear();
    IBlockView* view = nullptr;
    int look = 1;
    if (const IGridOwner* owner = GetGridOwner(); owner && owner->IsDisplayPage()) {
        view = owner->GetGridView();
        look = owner->GetDisplayLook();
    }
    // Each widget is drawn alone at the scratch's top left, on a ground no
    // widget draws in (so that black text on it shows), and compared.
    CSize most(0, 0);
    // A first pass finds the largest width and height, so that one scratch bitmap can hold any of
    // the widgets in turn.
    for (const auto& list : m_LineWidgets)
        for (POSITION pos = list.GetHeadPosition(); pos;)
            if (const CWidget* w = list.GetNext(pos)) {
                const CRect r = w->GetPaintRect();
                most.cx = std::max<LONG>(most.cx, r.Width());
                most.cy = std::max<LONG>(most.cy, r.Height());
            }
    // With nothing to draw, the kept looks are forgotten, so a widget that appears later counts as
    // changed.
    if (most.cx <= 0 || most.cy <= 0) {
        m_shownLooks.clear();
        return;
    }
    static CBitmap scratch;
    // The bitmap outlives the call and only grows, each side on its own: with 100 x 20 at hand and
    // 60 x 40 needed it becomes 100 x 40.
    if (scratch.Width() < most.cx || scratch.Height() < most.cy)
        scratch.CreateBitmap(std::max<int>(scratch.Width(), most.cx), std::max<int>(scratch.Height(), most.cy));
    // The new map is built from the widgets now in the lists, so entries of removed widgets
    // disappear when it replaces the old one.
    std::unordered_map<const CWidget*, WidgetLook> looks;
    CQtDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* oldBitmap = dc.SelectObject(&scratch);
    for (auto& list : m_LineWidgets) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CWidget* w = list.GetNext(pos);
            if (!w)
                continue;
            const CRect r = w->GetPaintRect();
            // In look 0 a scope is not drawn here, because the test drawing would itself take a
            // sample. No look is kept for it either, so it counts as changed once another look is
            // shown.
            if (look == 0 && w->m_nKind == WK_SCOPE) {
                // It samples as it draws: it changes when a sample is due.
                if (w->IsScopeSampleDue(view))
                    rects->push_back(r);
                continue;
            }
            if (r.IsRectEmpty())
                continue;
            // The widget draws at its own grid position; the shifted origin brings that to the
            // scratch's corner, so a widget at x = 40 lands at 0.
            dc.SetViewportOrg(-r.left, -r.top);
            dc.FillSolidRect(&r, RGB(254, 1, 255));
            w->Draw(view, &dc, look);
            const size_t width = static_cast<size_t>(r.Width());
            // Rows of the scratch lie its full width apart, not the widget's, so each row's start
            // has to be worked out from the bitmap.
            const auto row = [&](int y) {
                return scratch.Bits() + static_cast<size_t>(y) * static_cast<size_t>(scratch.Width());
            };
            WidgetLook kept;
            // Old pixels count only for an unchanged rectangle. This also ensures that the kept
            // buffer has exactly the size the comparison below reads.
            if (auto was = m_shownLooks.find(w); was != m_shownLooks.end() && was->second.rect == r)
                kept = std::move(was->second);
            // No kept pixels means that the widget is new or its rectangle has changed, so it is
            // reported without comparing.
            bool same = !kept.pixels.empty();
            for (int y = 0; same && y < r.Height(); ++y)
                same = std::equal(row(y), row(y) + width, kept.pixels.data() + width * static_cast<size_t>(y));
            if (!same) {
                rects->push_back(r);
                kept.rect = r;
                // The copy is packed without gaps, width pixels a row, which is why row y starts
                // at width * y in it.
                kept.pixels.resize(width * static_cast<size_t>(r.Height()));
                for (int y = 0; y < r.Height(); ++y)
                    std::copy(row(y), row(y) + width, kept.pixels.data() + width * static_cast<size_t>(y));
            }
            looks.emplace(w, std::move(kept));
        }
    }
    // The scratch is static and outlives this DC, so it must be deselected before the DC goes.
    dc.SelectObject(oldBitmap);
    m_shownLooks = std::move(looks);
}

void CGridCtrl::InvalidateWidgets()
{
    // This test must come before the looks are taken: taking them records the changes as shown,
    // and without a repaint they would be lost.
    if (!GetSafeHwnd() || !m_bAllowDraw)
        return;
    std::vector<CRect> rects;
    TakeChangedWidgetRects(&rects);
    // No erase is asked for, since OnDraw fills the background itself.
    for (const CRect& r : rects)
        InvalidateRect(&r, FALSE);
}

namespace {
// The parts of the clip a paint must draw: the rectangles of its region.
std::vector<CRect> ClipParts(CDC* pDC, const CRect& box)
{
    std::vector<CRect> parts;
    // Only a CQtDC can list the rectangles of its region; for another DC, or an empty list, the
    // whole clip box serves as the single part.
    if (auto* q = dynamic_cast<CQtDC*>(pDC))
        q->GetClipRects(&parts);
    if (parts.empty())
        parts.push_back(box);
    return parts;
}

// Right and bottom edges are exclusive: a rectangle ending at x = 10 does not meet a part that
// starts at 10.
bool MeetsAny(const CRect& rect, const std::vector<CRect>& parts)
{
    for (const CRect& p : parts)
        if (rect.left < p.right && p.left < rect.right && rect.top < p.bottom && p.top < rect.bottom)
            return true;
    return false;
}
} // namespace

// Reports the erasing as done without painting. EraseBkgnd fills the background during OnDraw
// instead, so it goes through the same buffer as the cells and does not flicker.
BOOL CGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bDoubleBuffer) {
        OnDraw(&dc);
        DrawResizeLine(&dc);
        return;
    }
    // A refresh repaints scattered widgets: only their parts are drawn.
    std::vector<CRect> parts;
    // The region is read from the paint DC before the buffer is set up, so that it can be handed
    // on to the memory DC below.
    dc.GetClipRects(&parts);
    AfxPaintBuffered(dc, [&](CDC* mem) {
        if (parts.size() > 1)
            static_cast<CQtDC*>(mem)->SelectClipRects(parts);
        // The resize line comes after the grid, in the buffered and the direct path alike, because
        // it works on the pixels already there.
        OnDraw(mem);
        DrawResizeLine(mem);
    });
}

void CGridCtrl::DrawResizeLine(CDC* pDC)
{
    // A negative position means that there is no line to show, even while a sizing mode is on.
    if (m_nResizeLine < 0 || (m_MouseMode != MOUSE_SIZING_COL && m_MouseMode != MOUSE_SIZING_ROW))
        return;
    CRect client;
    GetClientRect(&client);
    // R2_NOT asks for the inverse of what lies beneath, so the line needs no colour of its own and
    // 0 is passed.
    const int old = pDC->SetROP2(R2_NOT);
    // The line is two pixels thick: at position 120 it covers 120 and 121.
    CRect line = m_MouseMode == MOUSE_SIZING_COL ? CRect(m_nResizeLine, 0, m_nResizeLine + 2, client.bottom)
                                                 : CRect(0, m_nResizeLine, client.right, m_nResizeLine + 2);
    pDC->FillSolidRect(&line, 0);
    pDC->SetROP2(old);
}

// Fills the ground of the fixed corner, fixed column, fixed row, normal cells and the space beyond
// them, each cut to the clip. OnDraw draws its cells with no erase and relies on these fills, so
// this must run first.
void CGridCtrl::EraseBkgnd(CDC* pDC)
{
    CRect clip;
    if (pDC->GetClipBox(&clip) == ERROR_REGION)
        return;
    CRect visRect;
    GetVisibleNonFixedCellRange(&visRect);
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    const COLORREF both = GetDefaultCell(DEFAULT_FIXED_BOTH)->m_crBack;
    const COLORREF fixedCol = GetDefaultCell(DEFAULT_FIXED_COL)->m_crBack;
    const COLORREF fixedRow = GetDefaultCell(DEFAULT_FIXED_ROW)->m_crBack;
    const COLORREF normal = GetDefaultCell(DEFAULT_NORMAL)->m_crBack;
    CRect r;
    if (r.IntersectRect(clip, CRect(0, 0, fixedW, fixedH)))
        pDC->FillSolidRect(&r, both);
    if (r.IntersectRect(clip, CRect(0, fixedH, fixedW, visRect.bottom)))
        pDC->FillSolidRect(&r, fixedCol);
    // Starts one pixel inside the corner and so overpaints its last pixel column; swapping the
    // order of the fills would change the colour there.
    if (r.IntersectRect(clip, CRect(fixedW - 1, 0, visRect.right, fixedH)))
        pDC->FillSolidRect(&r, fixedRow);
    if (r.IntersectRect(clip, CRect(fixedW, fixedH, visRect.right, visRect.bottom)))
        pDC->FillSolidRect(&r, normal);
    const COLORREF back = m_crGridBkColour == CLR_DEFAULT ? m_crShadow : m_crGridBkColour;
    // The strip to the right takes the clip's full height, and the one below stops at
    // visRect.right, so the two do not overlap.
    if (r.IntersectRect(clip, CRect(visRect.right, clip.top, clip.right, clip.bottom)))
        pDC->FillSolidRect(&r, back);
    if (r.IntersectRect(clip, CRect(clip.left, visRect.bottom, visRect.right, clip.bottom)))
        pDC->FillSolidRect(&r, back);
}

// Draws one cell with its background, focus or selection look, edges, sort mark and text. The
// rect's right and bottom are the cell's last pixels (x + w - 1), hence the many steps of one
// below. Returns FALSE, with nothing drawn, for a missing cell, a null DC or an empty rect.
BOOL CGridCtrl::DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd)
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell || !pDC || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    const UINT state = cell->m_nCellState;
    const BOOL wide = (state & CELL_WIDE_FIRST) != 0;
    // A pair's first half in the last column has no neighbour to spread over, so the extra width
    // is 0.
    const int nextWidth = wide && nCol + 1 < GetColumnCount() ? GetColumnWidth(nCol + 1) : 0;
    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    CGridDefaultCell* def = GetDefaultCellFor(nRow, nCol);
    COLORREF textClr = cell->m_crText != CLR_DEFAULT ? cell->m_crText : def->m_crText;
    COLORREF backClr = def->m_crBack;
    // A cell with its own colour is filled even if no erase was asked for, because EraseBkgnd
    // knows only the default colours.
    if (cell->m_crBack != CLR_DEFAULT) {
        backClr = cell->m_crBack;
        bEraseBkgnd = TRUE;
    }
    const BOOL lines = GetGridLines() != GVL_NONE;

    if ((state & CELL_FOCUSED) || (state & CELL_DROPHILITED)) {
        if (state & CELL_SELECTED) {
            backClr = GetSysColor(COLOR_HIGHLIGHT);
            textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
            bEraseBkgnd = TRUE;
        }
        // Turns the last pixel into an exclusive edge for the fill. For a cell from 0 to 19 the
        // fill covers 0 to 19; with grid lines the frame then stops at 18 and leaves pixel 19 to
        // the line. Both branches leave rect as it came in.
        rect.right++;
        rect.bottom++;
        if (bEraseBkgnd)
            pDC->FillSolidRect(&rect, backClr);
        if (lines) {
            rect.right--;
            rect.bottom--;
        }
        if (m_bFrameFocus) {
            CRect frame(rect);
            // The focus frame encloses both cells of a double-width character.
            frame.right += nextWidth;
            CBrush red(RGB(255, 0, 0));
            pDC->FrameRect(&frame, &red);
        }
        pDC->SetTextColor(textClr);
        if (!lines) {
            rect.right--;
            rect.bottom--;
        }
    } else if (state & CELL_SELECTED) {
        rect.right++;
        rect.bottom++;
        pDC->FillSolidRect(&rect, GetSysColor(COLOR_HIGHLIGHT));
        rect.right--;
        rect.bottom--;
        pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        if (bEraseBkgnd) {
            // The fill spans the second cell too, so that the whole character stands on one
            // ground.
            CRect fill(rect.left, rect.top, rect.right + 1 + nextWidth, rect.bottom + 1);
            pDC->FillSolidRect(&fill, backClr);
        }
        pDC->SetTextColor(textClr);
    }

    if ((state & CELL_FIXED) && lines) {
        const CCellID focus = GetFocusCell();
        // Fixed cells in the focus cell's row or column look sunken to mark its place; the others
        // get a raised edge.
        if (m_bTrackFocusCell && IsValid(focus) && (focus.row == nRow || focus.col == nCol)) {
            CRect edge(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
            DrawEdge(pDC, &edge, BDR_SUNKENINNER, BF_RECT);
        } else {
            CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
            CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
            CPen* oldPen = pDC->SelectObject(&light);
            pDC->MoveTo(rect.left, rect.bottom);
            pDC->LineTo(rect.left, rect.top);
            pDC->LineTo(rect.right, rect.top);
            pDC->SelectObject(&dark);
            pDC->LineTo(rect.right, rect.bottom);
            // LineTo leaves out its end point, so the target is one pixel past the left edge.
            pDC->LineTo(rect.left - 1, rect.bottom);
            pDC->SelectObject(oldPen);
        }
        rect.DeflateRect(1, 1);
    }

    // Declared out here so that the font lives until it has been deselected at the end.
    CFont ownFont;
    CFont* font = &m_fontDefault[DEFAULT_NORMAL];
    if (cell->GetFont()) {
        ownFont.CreateFontIndirect(cell->GetFont());
        font = &ownFont;
    } else {
        const int which = nRow < GetFixedRowCount()
                              ? (nCol < GetFixedColumnCount() ? DEFAULT_FIXED_BOTH : DEFAULT_FIXED_ROW)
                              : (nCol < GetFixedColumnCount() ? DEFAULT_FIXED_COL : DEFAULT_NORMAL);
        font = &m_fontDefault[which];
    }
    CFont* oldFont = pDC->SelectObject(font);
    CFont pairFont;
    if (wide) {
        // Doubles the cell's own width for the text: left 40 and right 59 become 40 and 78. The
        // pair font then replaces even a font set on the cell.
        rect.right = 2 * rect.right - rect.left;
        pairFont.CreateFont(20, 16, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 3 /*OUT_TT_PRECIS*/,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Arial");
        pDC->SelectObject(&pairFont);
    }
    const int margin = static_cast<int>(cell->m_nCellMargin != UINT(-1) ? cell->m_nCellMargin : def->m_nCellMargin);
    rect.DeflateRect(margin, margin);
    rect.right++;
    rect.bottom++;
    // The mark comes before the text rectangle is made, since it moves the right edge that the
    // text must keep to. It takes the current text colour and so matches a selected header.
    if (nRow == 0 && nCol == m_nSortColumn)
        rect.right = DrawSortMark(pDC, rect, pDC->GetTextColor());
    CRect textRect(rect);
    textRect.right++;
    textRect.bottom++;
    if (!cell->m_strContent.IsEmpty()) {
        const UINT format = cell->m_uDrawFormat != UINT(-1) ? cell->m_uDrawFormat : def->m_uDrawFormat;
        pDC->DrawText(cell->m_strContent, &textRect, format | DT_NOPREFIX);
    }
    // The old font goes back before ownFont and pairFont are destroyed.
    pDC->SelectObject(oldFont);
    pDC->RestoreDC(saved);
    return TRUE;
}

// A small triangle at the right end of the sorted column's header, its point
// up for an ascending order; returns where the text must end to keep clear.
int CGridCtrl::DrawSortMark(CDC* pDC, const CRect& rect, COLORREF colour) const
{
    // An even width from 4 to 10 gives the tip a whole-pixel centre: a rect 15 high gives 7,
    // rounded down to 6.
    const int width = std::clamp(rect.Height() / 2, 4, 10) & ~1;
    const int height = width / 2;
    const int right = rect.right - 3, left = right - width;
    // A column too narrow for the mark gets none and keeps its full text width.
    if (left <= rect.left)
        return rect.right;
    const int middle = (rect.top + rect.bottom) / 2;
    // y grows downwards: with middle 10 and height 4, ascending has its base at 12 and tip at 8,
    // descending the reverse.
    const int base = m_bAscending ? middle + height / 2 : middle - height / 2;
    const int tip = m_bAscending ? base - height : base + height;
    const POINT points[3] = {{left, base}, {right, base}, {left + width / 2, tip}};
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(points, 3);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    return left - 2;
}

// Each step paints over the one before, so the order decides what stays visible: grounds, cells,
// pairs, lines, widgets.
void CGridCtrl::OnDraw(CDC* pDC)
{
    if (!m_bAllowDraw)
        return;
    CRect clip;
    if (pDC->GetClipBox(&clip) == ERROR_REGION)
        return;
    EraseBkgnd(pDC);
    const std::vector<CRect> parts = ClipParts(pDC, clip);
    CRect visRect;
    const CCellRange visible = GetVisibleNonFixedCellRange(&visRect);
    const int fixedRows = GetFixedRowCount(), fixedCols = GetFixedColumnCount();
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();

    // Draws a block of cells from a pixel origin. Hidden rows and columns take no space, and an
    // empty range such as 0 to -1, when there are no fixed rows, draws nothing.
    auto drawBlock = [&](int row0, int row1, int col0, int col1, int y0, int x0) {
        int y = y0;
        for (int row = row0; row <= row1; ++row) {
            const int h = GetRowHeight(row);
            if (h <= 0)
                continue;
            int x = x0;
            for (int col = col0; col <= col1; ++col) {
                const int w = GetColumnWidth(col);
                if (w <= 0)
                    continue;
                const CRect rect(x, y, x + w - 1, y + h - 1);
                // x moves on before the clip test, so a skipped cell still keeps its place.
                x += w;
                // The cell's fill and frame reach a pixel past its rectangle.
                if (!MeetsAny(CRect(rect.left, rect.top, rect.right + 2, rect.bottom + 2), parts))
                    continue;
                DrawCell(pDC, row, col, rect, FALSE);
            }
            y += h;
        }
    };
    drawBlock(0, fixedRows - 1, 0, fixedCols - 1, 0, 0);
    drawBlock(0, fixedRows - 1, visible.minCol, visible.maxCol, 0, fixedW);
    drawBlock(visible.minRow, visible.maxRow, 0, fixedCols - 1, fixedH, 0);
    drawBlock(visible.minRow, visible.maxRow, visible.minCol, visible.maxCol, fixedH, fixedW);

    // Double-width characters again, on top of their second halves.
    {
        // The pass above draws the second cell after the first, so its selection or own colour can
        // cover half of the character. A negative index in the visible range ends these loops at
        // once.
        int y = fixedH;
        for (int row = visible.minRow; row <= visible.maxRow && row >= 0; ++row) {
            const int h = GetRowHeight(row);
            if (h <= 0)
                continue;
            int x = fixedW;
            for (int col = visible.minCol; col <= visible.maxCol && col >= 0; ++col) {
                const int w = GetColumnWidth(col);
                if (w <= 0)
                    continue;
                if (GetItemState(row, col) & CELL_WIDE_FIRST)
                    DrawCell(pDC, row, col, CRect(x, y, x + w - 1, y + h - 1), FALSE);
                x += w;
            }
            y += h;
        }
    }

    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* oldPen = pDC->SelectObject(&pen);
    if (GetGridLines() == GVL_VERT || GetGridLines() == GVL_BOTH) {
        // Without fixed rows y starts at 1, so that the first line begins at 0 and not at -1.
        int y = fixedH == 0 ? 1 : fixedH;
        for (int row = visible.minRow; row <= visible.maxRow && row >= 0; ++row) {
            const int h = GetRowHeight(row);
            if (h <= 0)
                continue;
            int x = fixedW;
            for (int col = visible.minCol; col <= visible.maxCol && col >= 0; ++col) {
                const int w = GetColumnWidth(col);
                if (w <= 0)
                    continue;
                x += w;
                // A pair gets no line between its halves, which would cut through the character.
                if (!(GetItemState(row, col) & CELL_WIDE_FIRST)) {
                    pDC->MoveTo(x - 1, y - 1);
                    pDC->LineTo(x - 1, y + h - 1);
                }
            }
            y += h;
        }
    }
    if (GetGridLines() == GVL_HORZ || GetGridLines() == GVL_BOTH) {
        int y = fixedH;
        for (int row = visible.minRow; row <= visible.maxRow && row >= 0; ++row) {
            const int h = GetRowHeight(row);
            if (h <= 0)
                continue;
            y += h;
            pDC->MoveTo(fixedW, y - 1);
            pDC->LineTo(visRect.right, y - 1);
        }
    }
    pDC->SelectObject(oldPen);
    DrawWidgets(pDC, parts);
}

// Draws the widgets that meet a part of the clip. A display page supplies view and look, an
// editing page only the view; otherwise the view is null and the look 1.
void CGridCtrl::DrawWidgets(CDC* pDC, const std::vector<CRect>& parts)
{
    int count = 0;
    for (auto& list : m_LineWidgets)
        count += static_cast<int>(list.GetCount());
    if (count == 0)
        return;
    IBlockView* view = nullptr;
    int look = 1;
    if (const IGridOwner* owner = GetGridOwner()) {
        if (owner->GetGridOwnerKind() == IGridOwner::kIOStatusOverview)
            return;
        if (owner->IsDisplayPage()) {
            view = owner->GetGridView();
            look = owner->GetDisplayLook();
        } else if (owner->IsEditingPage()) {
            view = owner->GetGridView();
        }
    }
    for (auto& list : m_LineWidgets) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CWidget* w = list.GetNext(pos);
            if (w && MeetsAny(w->GetPaintRect(), parts))
                w->Draw(view, pDC, look);
        }
    }
}

// Without a DC the cell is only invalidated and TRUE is returned; with one, it is drawn at once
// together with its grid lines.
BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC)
{
    if (!m_bAllowDraw || !IsCellVisible(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    if (!pDC) {
        // Drawing reaches the window only through its paint.
        InvalidateCellRect(nRow, nCol);
        return TRUE;
    }
    // A fixed cell draws its own edges in DrawCell and needs no grid lines here.
    if (IsCellFixed(nRow, nCol))
        return DrawCell(pDC, nRow, nCol, rect, TRUE);
    const BOOL wide = (GetItemState(nRow, nCol) & CELL_WIDE_FIRST) != 0;
    BOOL result = DrawCell(pDC, nRow, nCol, rect, TRUE);
    if (wide && nCol + 1 >= GetColumnCount())
        return FALSE;
    // For a pair the right line moves to the end of the second cell: 59 with a next column of 20
    // gives 79.
    const int right = rect.right + (wide ? GetColumnWidth(nCol + 1) : 0);
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* oldPen = pDC->SelectObject(&pen);
    if (GetGridLines() == GVL_HORZ || GetGridLines() == GVL_BOTH) {
        pDC->MoveTo(rect.left, rect.bottom);
        pDC->LineTo(right + 1, rect.bottom);
    }
    if (GetGridLines() == GVL_VERT || GetGridLines() == GVL_BOTH) {
        pDC->MoveTo(right, rect.top);
        pDC->LineTo(right, rect.bottom + 1);
    }
    pDC->SelectObject(oldPen);
    return result;
}
