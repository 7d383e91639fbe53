/*
 * Keeps the state of a drawing surface and converts between logical and device coordinates, while
 * derived surfaces do the actual painting. Selections, attributes and mapping live in m_state, and
 * changes to them reach the surface through OnStateChanged. SaveDC and RestoreDC copy that state
 * as a whole; the selected bitmap and the current position lie outside it and are not saved. Lines
 * end up in the virtual Polyline, in logical units.
 */
#include "dc.h"

#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {
template <class T>
T* MakeStock(int index)
{
    // Nothing here deletes these objects: they are shared by all surfaces and have to last as long
    // as any of them.
    T* o = new T;
    o->CreateStockObject(index);
    return o;
}
} // namespace

CPen* CDC::StockPenObject(int index)
{
    static CPen* const pens[3] = {MakeStock<CPen>(WHITE_PEN), MakeStock<CPen>(BLACK_PEN), MakeStock<CPen>(NULL_PEN)};
    // Any index other than the white or null pen gives the black one.
    return index == WHITE_PEN ? pens[0] : (index == NULL_PEN ? pens[2] : pens[1]);
}

CBrush* CDC::StockBrushObject(int index)
{
    // The index constant is used directly as the array position, so the order must follow the
    // constants' values.
    static CBrush* const brushes[6] = {MakeStock<CBrush>(WHITE_BRUSH), MakeStock<CBrush>(LTGRAY_BRUSH), MakeStock<CBrush>(GRAY_BRUSH),
                                       MakeStock<CBrush>(DKGRAY_BRUSH), MakeStock<CBrush>(BLACK_BRUSH), MakeStock<CBrush>(NULL_BRUSH)};
    return (index >= 0 && index <= NULL_BRUSH) ? brushes[index] : brushes[0];
}

CFont* CDC::StockFontObject(int index)
{
    // Slots are counted from OEM_FIXED_FONT. The second system font fills the position of
    // DEFAULT_PALETTE, which is no font, so that the two entries after it stay in place.
    static CFont* const fonts[8] = {MakeStock<CFont>(OEM_FIXED_FONT), MakeStock<CFont>(ANSI_FIXED_FONT), MakeStock<CFont>(ANSI_VAR_FONT),
                                    MakeStock<CFont>(SYSTEM_FONT), MakeStock<CFont>(DEVICE_DEFAULT_FONT), MakeStock<CFont>(SYSTEM_FONT),
                                    MakeStock<CFont>(SYSTEM_FIXED_FONT), MakeStock<CFont>(DEFAULT_GUI_FONT)};
    return (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT) ? fonts[index - OEM_FIXED_FONT] : fonts[SYSTEM_FONT - OEM_FIXED_FONT];
}

CDC::CDC()
{
    // Set directly rather than through SelectObject, so OnStateChanged is not called; a derived
    // surface has to pick up these initial values itself.
    m_state.pPen = StockPenObject(BLACK_PEN);
    m_state.pBrush = StockBrushObject(WHITE_BRUSH);
    m_state.pFont = StockFontObject(SYSTEM_FONT);
    m_state.pen = m_state.pPen->Log();
    m_state.brush = m_state.pBrush->Log();
    m_state.font = m_state.pFont->Log();
}

CDC::~CDC() = default;

// The state holds the raw pointer and a copy of the record. The object must stay alive while
// selected, and a later change to it shows only after selecting it again. Null changes nothing and
// returns the current object.
CPen* CDC::SelectObject(CPen* pen) { return Select(m_state.pPen, m_state.pen, pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return Select(m_state.pBrush, m_state.brush, brush); }
CFont* CDC::SelectObject(CFont* font) { return Select(m_state.pFont, m_state.font, font); }

// Unlike the other overloads, this one stores null too, which leaves no bitmap selected.
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return Exchange(m_pBitmap, bitmap); }

CGdiObject* CDC::SelectStockObject(int index)
{
    switch (index) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return SelectObject(StockPenObject(index));
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return SelectObject(StockBrushObject(index));
    default:
        // Every other index is treated as a font, and an unknown one ends up as the system font.
        return SelectObject(StockFontObject(index));
    }
}

int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    // Negative values count back from the newest: with 3 saved states, -1 becomes 3 and -3 becomes
    // 1, while -4 becomes 0 and is refused.
    if (saved < 0)
        saved = static_cast<int>(m_saved.size()) + 1 + saved;
    if (saved <= 0 || saved > static_cast<int>(m_saved.size()))
        return FALSE;
    // Copied before the resize, which drops this entry and all newer ones. The pens, brushes and
    // fonts selected at the time of saving must still exist.
    m_state = m_saved[static_cast<size_t>(saved - 1)];
    m_saved.resize(static_cast<size_t>(saved - 1));
    OnStateChanged();
    return TRUE;
}

COLORREF CDC::SetTextColor(COLORREF c) { return Exchange(m_state.textColor, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return Exchange(m_state.bkColor, c); }
int CDC::SetBkMode(int mode) { return Exchange(m_state.bkMode, mode); }
int CDC::SetROP2(int rop) { return Exchange(m_state.rop2, rop); }
int CDC::SetPolyFillMode(int mode) { return Exchange(m_state.polyFill, mode); }
UINT CDC::SetTextAlign(UINT align) { return Exchange(m_state.textAlign, align); }

int CDC::SetMapMode(int mode)
{
    const int o = m_state.mapMode;
    m_state.mapMode = mode;
    // Back to 1:1; the origins stay as they were.
    if (mode == MM_TEXT) {
        m_state.winExt = CSize(1, 1);
        m_state.vpExt = CSize(1, 1);
    }
    OnStateChanged();
    return o;
}

static bool Scalable(int mode) { return mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC; }

CPoint CDC::SetWindowOrg(int x, int y) { return Exchange(m_state.winOrg, CPoint(x, y)); }

CSize CDC::SetWindowExt(int cx, int cy)
{
    // Only the scalable modes have extents; a zero extent is refused.
    if (!Scalable(m_state.mapMode) || cx == 0 || cy == 0)
        return m_state.winExt;
    // The zero check above keeps the divisor in ScaleX and ScaleY from becoming zero.
    return Exchange(m_state.winExt, CSize(cx, cy));
}

CPoint CDC::SetViewportOrg(int x, int y) { return Exchange(m_state.vpOrg, CPoint(x, y)); }

CPoint CDC::OffsetViewportOrg(int dx, int dy) { return Exchange(m_state.vpOrg, m_state.vpOrg + CPoint(dx, dy)); }

CSize CDC::SetViewportExt(int cx, int cy)
{
    // Only the scalable modes have extents; a zero extent is refused.
    if (!Scalable(m_state.mapMode) || cx == 0 || cy == 0)
        return m_state.vpExt;
    return Exchange(m_state.vpExt, CSize(cx, cy));
}

double CDC::ScaleX() const { return static_cast<double>(m_state.vpExt.cx) / m_state.winExt.cx; }
double CDC::ScaleY() const { return static_cast<double>(m_state.vpExt.cy) / m_state.winExt.cy; }

void CDC::LPtoDP(POINT* pts, int count) const
{
    const double sx = ScaleX(), sy = ScaleY();
    // The exact comparison works because equal nonzero extents divide to exactly 1.0.
    if (sx == 1.0 && sy == 1.0) {
        // At 100 % the points only move: nothing to scale or round.
        for (int i = 0; i < count; ++i) {
            pts[i].x = pts[i].x - m_state.winOrg.x + m_state.vpOrg.x;
            pts[i].y = pts[i].y - m_state.winOrg.y + m_state.vpOrg.y;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Rounds before adding the viewport origin, so moving that origin shifts everything by
        // whole pixels. With window origin 100, scale 0.25 and viewport origin 10, x = 150 gives
        // 12.5, rounded to 13, then 23.
        pts[i].x = static_cast<LONG>(std::lround((pts[i].x - m_state.winOrg.x) * sx)) + m_state.vpOrg.x;
        pts[i].y = static_cast<LONG>(std::lround((pts[i].y - m_state.winOrg.y) * sy)) + m_state.vpOrg.y;
    }
}

// Treats the RECT as two points, left/top and right/bottom, and so relies on its member order.
// Extents of opposite sign swap the sides, and they are not put back in order.
void CDC::LPtoDP(RECT* r) const { LPtoDP(reinterpret_cast<POINT*>(r), 2); }

void CDC::LPtoDP(SIZE* s) const
{
    // A size has no position, so only the scale applies and the origins are left out.
    s->cx = static_cast<LONG>(std::lround(s->cx * ScaleX()));
    s->cy = static_cast<LONG>(std::lround(s->cy * ScaleY()));
}

void CDC::DPtoLP(POINT* pts, int count) const
{
    for (int i = 0; i < count; ++i) {
        // Reverses LPtoDP, but rounding is not undone: in the example there, device 23 comes back
        // as 152, not 150.
        pts[i].x = static_cast<LONG>(std::lround((pts[i].x - m_state.vpOrg.x) / ScaleX())) + m_state.winOrg.x;
        pts[i].y = static_cast<LONG>(std::lround((pts[i].y - m_state.vpOrg.y) / ScaleY())) + m_state.winOrg.y;
    }
}

void CDC::DPtoLP(RECT* r) const { DPtoLP(reinterpret_cast<POINT*>(r), 2); }

void CDC::DPtoLP(SIZE* s) const
{
    s->cx = static_cast<LONG>(std::lround(s->cx / ScaleX()));
    s->cy = static_cast<LONG>(std::lround(s->cy / ScaleY()));
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint o = m_curPos;
    m_curPos = CPoint(x, y);
    return o;
}

BOOL CDC::LineTo(int x, int y)
{
    // The start point is taken before m_curPos moves on; the position moves even if Polyline
    // fails.
    const POINT pts[2] = {m_curPos, {x, y}};
    m_curPos = CPoint(x, y);
    return Polyline(pts, 2);
}

void CDC::DrawLineSegments(const LineSegment* segments, size_t count)
{
    CPen* const old = m_state.pPen;
    std::unique_ptr<CPen> pen;
    for (size_t i = 0; i < count; ++i) {
        const LineSegment& s = segments[i];
        // A run of segments with equal width and colour shares one pen: widths 1, 1, 2 in one
        // colour need two pens.
        if (!pen || pen->Log().lopnWidth.x != s.width || pen->Log().lopnColor != s.color) {
            auto next = std::make_unique<CPen>(PS_SOLID, s.width, s.color);
            // The new pen is selected before the assignment below destroys the previous one, so
            // the state never points to a deleted pen.
            SelectObject(next.get());
            pen = std::move(next);
        }
        MoveTo(s.a);
        LineTo(s.b);
    }
    // Puts the caller's pen back before the last temporary pen is destroyed; with no segments
    // nothing was selected.
    if (pen)
        SelectObject(old);
}
