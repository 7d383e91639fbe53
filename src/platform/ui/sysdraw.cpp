/*
 * Gives self-painting code its system services through Qt: palette colours, pixel regions, 3-D
 * edges, icons, and the window or screen at a point. Regions are QRegion values tied to no device;
 * FillRgn and FrameRgn go through PainterFor, which finds the Qt painter behind a CDC and shifts
 * the region to device pixels. DrawIcon and DrawIconEx both end in DrawState, which asks
 * GetIconSize when the caller gives no size. Edges are drawn as one-pixel bars with the CDC's own
 * FillSolidRect, so they need no Qt painter here.
 */
#include "platform/ui/sysdraw.h"

#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/qtglue_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWidget>

// ---------------------------------------------------------------- colours

DWORD GetSysColor(int nIndex)
{
    // The palette is read at each call, so a change of theme shows as soon as a caller asks again.
    // Names that share a number, such as COLOR_3DFACE and COLOR_BTNFACE (both 15), must share one
    // case; a second would not compile.
    const QPalette pal = QApplication::palette();
    QColor c;
    switch (nIndex) {
    case COLOR_SCROLLBAR: c = pal.color(QPalette::Midlight); break;
    case COLOR_BACKGROUND: c = pal.color(QPalette::Dark); break;
    case COLOR_MENU: c = pal.color(QPalette::Base); break; // the menus' own background
    case COLOR_WINDOW: c = pal.color(QPalette::Base); break;
    case COLOR_MENUTEXT: c = pal.color(QPalette::WindowText); break;
    case COLOR_WINDOWFRAME: c = pal.color(QPalette::Shadow); break;
    case COLOR_WINDOWTEXT: c = pal.color(QPalette::Text); break;
    case COLOR_HIGHLIGHT: c = pal.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: c = pal.color(QPalette::HighlightedText); break;
    case COLOR_BTNFACE: c = pal.color(QPalette::Button); break;
    case COLOR_BTNSHADOW: c = pal.color(QPalette::Mid); break;
    // Grey text is the text role in the palette's disabled group, not a colour role of its own.
    case COLOR_GRAYTEXT: c = pal.color(QPalette::Disabled, QPalette::Text); break;
    case COLOR_BTNTEXT: c = pal.color(QPalette::ButtonText); break;
    case COLOR_BTNHIGHLIGHT: c = pal.color(QPalette::Light); break;
    case COLOR_3DDKSHADOW: c = pal.color(QPalette::Shadow); break;
    case COLOR_3DLIGHT: c = pal.color(QPalette::Midlight); break;
    case COLOR_INFOTEXT: c = pal.color(QPalette::ToolTipText); break;
    case COLOR_INFOBK: c = pal.color(QPalette::ToolTipBase); break;
    default: return 0;
    }
    return FromQColor(c);
}

// ---------------------------------------------------------------- regions

CRgn::CRgn() : m_region(std::make_unique<QRegion>()) {}
// Defined here because the header only forward-declares QRegion, and unique_ptr needs the full
// type to delete it.
CRgn::~CRgn() = default;

// The right and bottom edges are left out, while QRect counts its second corner in; hence the
// minus one. CreateRectRgn(0, 0, 10, 5) holds x 0 to 9 and y 0 to 4.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    *m_region = QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized());
    return TRUE;
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    // w and h are the full axes of the corner ellipse and Qt wants radii, so both are halved: w 10
    // rounds with a radius of 5. QRegion takes no path, so the curve is flattened to a polygon
    // first.
    QPainterPath path;
    path.addRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), w / 2.0, h / 2.0);
    *m_region = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int mode)
{
    // The polygon closes from the last point back to the first. The mode matters where edges
    // cross: WINDING fills the middle of a five-pointed star drawn in one stroke, the odd-even
    // rule leaves it open.
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(pts[i].x, pts[i].y);
    *m_region = QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // A null a or an unknown mode gives ERROR_REGION and leaves this region unchanged. A null b
    // counts as empty: RGN_AND then empties the result, while RGN_OR and RGN_DIFF give a.
    if (!a)
        return ERROR_REGION;
    const QRegion& ra = *a->m_region;
    const QRegion rb = b ? *b->m_region : QRegion();
    switch (mode) {
    case RGN_AND: *m_region = ra.intersected(rb); break;
    case RGN_OR: *m_region = ra.united(rb); break;
    case RGN_XOR: *m_region = ra.xored(rb); break;
    case RGN_DIFF: *m_region = ra.subtracted(rb); break;
    case RGN_COPY: *m_region = ra; break;
    default: return ERROR_REGION;
    }
    return m_region->isEmpty() ? NULLREGION : (m_region->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CRgn::OffsetRgn(int x, int y)
{
    m_region->translate(x, y);
    // Tells empty from not empty and no more; rectangles are counted in CombineRgn alone.
    return m_region->isEmpty() ? NULLREGION : COMPLEXREGION;
}

BOOL CRgn::PtInRegion(int x, int y) const { return m_region->contains(QPoint(x, y)); }

int CRgn::GetRgnBox(RECT* r) const
{
    *r = FromQRect(m_region->boundingRect());
    return m_region->isEmpty() ? NULLREGION : COMPLEXREGION;
}

BOOL CRgn::IsEmpty() const { return m_region->isEmpty(); }

namespace {
// The painter of a Qt DC with the region moved to device pixels.
QPainter* PainterFor(CDC* pDC, const QRegion& logical, QRegion* device)
{
    auto* q = dynamic_cast<CQtDC*>(pDC);
    if (!q || !q->GetPainter())
        return nullptr;
    // Only the place of logical 0,0 is mapped. In a view scrolled down by 300 pixels it lands at y
    // -300, and the region moves up by as much; its size is not scaled.
    POINT o{0, 0};
    pDC->LPtoDP(&o);
    *device = logical.translated(o.x, o.y);
    return q->GetPainter();
}

void FillDeviceRegion(QPainter* p, const QRegion& r, COLORREF c)
{
    // A QRegion iterates as rectangles that do not overlap, so each pixel is filled once.
    for (const QRect& rect : r)
        p->fillRect(rect, ToQColor(c));
}
} // namespace

BOOL FillRgn(CDC* pDC, const CRgn* pRgn, CBrush* pBrush)
{
    if (!pDC || !pRgn || !pBrush)
        return FALSE;
    QRegion dev;
    QPainter* p = PainterFor(pDC, pRgn->Region(), &dev);
    if (!p)
        return FALSE;
    LOGBRUSH lb{};
    pBrush->GetLogBrush(&lb);
    FillDeviceRegion(p, dev, lb.lbColor);
    return TRUE;
}

BOOL FrameRgn(CDC* pDC, const CRgn* pRgn, CBrush* pBrush, int w, int h)
{
    if (!pDC || !pRgn || !pBrush)
        return FALSE;
    QRegion dev;
    QPainter* p = PainterFor(pDC, pRgn->Region(), &dev);
    if (!p)
        return FALSE;
    // The inside is what stays inside when moved by the border in every direction.
    QRegion inner = dev.translated(w, 0) & dev.translated(-w, 0) & dev.translated(0, h) & dev.translated(0, -h);
    LOGBRUSH lb{};
    pBrush->GetLogBrush(&lb);
    // For a region 10 by 10 at 0,0 with a border of 2, inner holds 2 to 7 on both axes and a ring
    // 2 wide is filled. With a border of 5 the shifted copies no longer meet, inner is empty and
    // the whole region is filled.
    FillDeviceRegion(p, dev.subtracted(inner), lb.lbColor);
    return TRUE;
}

// ---------------------------------------------------------------- edges

void Draw3dRect(CDC* pDC, const RECT* r, COLORREF tl, COLORREF br)
{
    // The top and left lines stop one pixel short, which gives the top-right and bottom-left
    // corners to br. At 10 by 10 from 0,0 the top line covers x 0 to 8, and the right line takes x
    // 9 over the full height.
    const int x = r->left, y = r->top, cx = r->right - r->left, cy = r->bottom - r->top;
    pDC->FillSolidRect(x, y, cx - 1, 1, tl);
    pDC->FillSolidRect(x, y, 1, cy - 1, tl);
    pDC->FillSolidRect(x + cx - 1, y, 1, cy, br);
    pDC->FillSolidRect(x, y + cy - 1, cx, 1, br);
}

BOOL DrawEdge(CDC* pDC, RECT* pRect, UINT edge, UINT flags)
{
    if (!pDC || !pRect)
        return FALSE;
    RECT r = *pRect;
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    // Draws one ring, then shrinks r by the sides drawn, so that the next ring lies inside it.
    // Bottom and right are drawn after top and left and so win the corners they share.
    auto side = [&](COLORREF tl, COLORREF br) {
        const int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
        if (flags & BF_TOP)
            pDC->FillSolidRect(x, y, cx, 1, tl);
        if (flags & BF_LEFT)
            pDC->FillSolidRect(x, y, 1, cy, tl);
        if (flags & BF_BOTTOM)
            pDC->FillSolidRect(x, y + cy - 1, cx, 1, br);
        if (flags & BF_RIGHT)
            pDC->FillSolidRect(x + cx - 1, y, 1, cy, br);
        r.left += (flags & BF_LEFT) ? 1 : 0;
        r.top += (flags & BF_TOP) ? 1 : 0;
        r.right -= (flags & BF_RIGHT) ? 1 : 0;
        r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
    };
    // The outer ring has to come before the inner one, as both start from r. Where raised and
    // sunken bits are set for the same ring, raised wins.
    if (edge & BDR_RAISEDOUTER)
        side(light, dark);
    else if (edge & BDR_SUNKENOUTER)
        side(shadow, hilight);
    if (edge & BDR_RAISEDINNER)
        side(hilight, shadow);
    else if (edge & BDR_SUNKENINNER)
        side(dark, light);
    // EDGE_RAISED with BF_RECT and BF_ADJUST takes two pixels off each side: 20 by 20 becomes 16
    // by 16.
    if (flags & BF_ADJUST)
        *pRect = r;
    return TRUE;
}

// ---------------------------------------------------------------- icons

BOOL GetIconSize(HICON hIcon, SIZE* pSize)
{
    if (!hIcon || !pSize)
        return FALSE;
    const QIcon icon = AfxIconOf(hIcon);
    const QList<QSize> sizes = icon.availableSizes();
    // A default QSize is invalid, so the first size is taken as it is; after that only a wider one
    // replaces it. Sizes 16, 32 and 24 give 32.
    QSize s;
    for (const QSize& one : sizes)
        s = s.isValid() && s.width() >= one.width() ? s : one;
    pSize->cx = s.isValid() ? s.width() : 0;
    pSize->cy = s.isValid() ? s.height() : 0;
    return TRUE;
}

BOOL DrawState(CDC* pDC, int x, int y, int cx, int cy, HICON hIcon, UINT flags)
{
    auto* q = dynamic_cast<CQtDC*>(pDC);
    if (!q || !q->GetPainter() || !hIcon || (flags & 0xF) != DST_ICON)
        return FALSE;
    SIZE s{0, 0};
    GetIconSize(hIcon, &s);
    // One missing measure replaces both, so the icon keeps its proportions.
    if (cx <= 0 || cy <= 0) {
        cx = s.cx;
        cy = s.cy;
    }
    // An icon without art has nothing to draw, which counts as success.
    if (cx <= 0 || cy <= 0)
        return TRUE;
    POINT p{x, y};
    pDC->LPtoDP(&p);
    const QIcon icon = AfxIconOf(hIcon);
    // The pixmap may come smaller than asked, since QIcon does not enlarge its art; drawPixmap
    // stretches it to the target rectangle.
    const QPixmap pm = icon.pixmap(QSize(cx, cy), 1.0, (flags & DSS_DISABLED) ? QIcon::Disabled : QIcon::Normal);
    q->GetPainter()->drawPixmap(QRect(p.x, p.y, cx, cy), pm);
    return TRUE;
}

BOOL DrawIconEx(CDC* pDC, int x, int y, HICON hIcon, int cx, int cy)
{
    return DrawState(pDC, x, y, cx, cy, hIcon, DST_ICON | DSS_NORMAL);
}

BOOL DrawIcon(CDC* pDC, int x, int y, HICON hIcon) { return DrawState(pDC, x, y, 0, 0, hIcon, DST_ICON | DSS_NORMAL); }

// ---------------------------------------------------------------- windows at a point

CWnd* WindowFromPoint(POINT pt)
{
    QWidget* w = QApplication::widgetAt(pt.x, pt.y);
    return w ? CWnd::FromWidgetOrAncestor(w) : nullptr;
}

CWnd* ChildWindowFromPointEx(CWnd* pParent, POINT pt, UINT flags)
{
    if (!pParent || !pParent->GetSafeHwnd())
        return nullptr;
    CRect client;
    pParent->GetClientRect(&client);
    if (!client.PtInRect(pt))
        return nullptr;
    const std::vector<CWnd*> children = pParent->GetChildWindows();
    // The topmost child first: later children lie above earlier ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CWnd* c = *it;
        // Windows without WS_CHILD may be listed as children too, but do not lie in the client
        // area.
        if (!(c->GetStyle() & WS_CHILD))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !c->IsWindowVisible())
            continue;
        if ((flags & CWP_SKIPDISABLED) && !c->IsWindowEnabled())
            continue;
        CRect r;
        c->GetWindowRect(&r);
        pParent->ScreenToClient(&r);
        // The test is on the bounding rectangle, so a shape set by SetWindowRgn does not count.
        if (r.PtInRect(pt))
            return c;
    }
    return pParent;
}

void AfxGetScreenRect(POINT pt, RECT* pRect)
{
    QScreen* s = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
    // A point on no screen takes the primary one; without any screen the rectangle is empty.
    if (!s)
        s = QGuiApplication::primaryScreen();
    *pRect = s ? FromQRect(s->geometry()) : CRect(0, 0, 0, 0);
}

void SetWindowToolTip(CWnd* pWnd, const CString& text)
{
    if (QWidget* w = pWnd ? pWnd->GetWidget() : nullptr)
        w->setToolTip(ToQString(text));
}

CSize GetControlTextExtent(const CWnd* pWnd, const CString& text)
{
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w)
        return CSize(0, 0);
    const QFontMetrics fm(w->font());
    // The height is the font's line height, the same for any text, even an empty one.
    return CSize(fm.horizontalAdvance(ToQString(text)), fm.height());
}

int SetWindowRgn(CWnd* pWnd, const CRgn* pRgn, BOOL bRedraw)
{
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w)
        return 0;
    if (pRgn)
        w->setMask(pRgn->Region());
    else
        w->clearMask();
    if (bRedraw)
        w->update();
    return 1;
}
