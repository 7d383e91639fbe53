// Block painting. The full painter (pins, parameter texts, body, symbol,
// label, names, handles) belongs to the diagram drawing layer, which fills
// this file; until then Draw paints nothing.
#include "blocks/blockobj.h"

void CBlockObj::Draw(IBlockView*, CDC*, int, COLORREF, BOOL) {}

void CBlockObj::DrawOnlineState(IBlockView* view, CDC* dc)
{
    Draw(view, dc, TRUE, Q() == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255), FALSE);
}

void CBlockObj::DrawBody(CDC* dc, COLORREF color, BOOL outline)
{
    CPen pen;
    if (outline)
        pen.CreatePen(PS_SOLID, 1, GetPinKind(BLOCK_FIRST_OUTPUT) == PIN_ANALOG ? RGB(0, 0, 0) : color);
    else
        pen.CreatePen(PS_NULL, 1, 0);
    CBrush brush(RGB(255, 222, 140));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldFill = dc->SetPolyFillMode(ALTERNATE);
    const int l = m_ptPos.x, t = m_ptPos.y, r = l + m_size.cx, b = t + m_size.cy;
    const POINT pts[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    dc->Polygon(pts, 4);
    dc->SetPolyFillMode(oldFill);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CBlockObj::DrawSymbol(CDC*) {}

BOOL CBlockObj::IsCursorOverPin(IBlockView* view, int pin, CDC* dc)
{
    CPoint cursor;
    if (!view || !dc || !view->GetCursorClientPos(&cursor))
        return FALSE;
    CRect r;
    if (!GetPinRect(&r, pin, 5))
        return FALSE;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(corners, 2);
    CRect dev(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    dev.NormalizeRect();
    return dev.PtInRect(cursor);
}
