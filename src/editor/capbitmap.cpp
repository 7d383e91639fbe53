#include "editor/capbitmap.h"

#include "blocks/comment.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "editor/zoom.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNAMIC(CCapBitmap, CObject)

CRect CCapBitmap::TileRect(UINT nPage) const
{
    if (m_nPagesAcross <= 0 || m_nPagesDown <= 0)
        return CRect();
    const int tileW = m_nCapWidth / m_nPagesAcross;
    const int tileH = m_nCapHeight / m_nPagesDown;
    const long long n = static_cast<long long>(nPage) - 1;
    if (tileW <= 0 || tileH <= 0 || n < 0 || n >= static_cast<long long>(m_nPagesAcross) * m_nPagesDown)
        return CRect();
    const int left = tileW * static_cast<int>(n % m_nPagesAcross);
    const int top = tileH * static_cast<int>(n / m_nPagesAcross);
    return CRect(left, top, left + tileW, top + tileH);
}

namespace {

// Draws the part `area` of the picture (pixels of the whole picture) into a bitmap of its size.
BOOL DrawPictureArea(CDiagramViewBase& view, CDC* pCompatible, float zoom, const CRect& area, CBitmap* pOut)
{
    CQtDC mem;
    mem.CreateCompatibleDC(pCompatible);
    try {
        if (!pOut->CreateCompatibleBitmap(&mem, area.Width(), area.Height()))
            return FALSE;
    } catch (const std::bad_alloc&) {
        *pOut = CBitmap();
        return FALSE;
    }
    CBitmap* old = mem.SelectObject(pOut);
    mem.FillSolidRect(0, 0, area.Width(), area.Height(), RGB(255, 255, 255));
    // The picture's origin moved to the area's corner: the bitmap shows that part of it only.
    const int oldMode = ::PrepareZoomDC(&mem, zoom);
    mem.SetViewportOrg(-area.left, -area.top);
    view.DrawPowerRail(&mem);
    view.DrawDiagram(&mem, FALSE);
    mem.SetMapMode(oldMode);
    mem.SelectObject(old);
    return TRUE;
}

// The picture's pixels that the blocks and comments meeting the tile cover,
// with the tile: a shape cut by the edge of the surface it is drawn on loses
// pixels at its corners, so the shapes across a tile's edge are drawn whole.
CRect ReachOfShapes(CDiagramViewBase& view, CZorelDoc* doc, const CRect& tile)
{
    const double z = doc->m_fZoom > 0 ? doc->m_fZoom : 1.0;
    const CRect logical(static_cast<int>(std::floor(tile.left / z)) - 2, static_cast<int>(std::floor(tile.top / z)) - 2,
                        static_cast<int>(std::ceil(tile.right / z)) + 2, static_cast<int>(std::ceil(tile.bottom / z)) + 2);
    CRect reach = logical;
    std::vector<int> blocks;
    DiagramPaintIndex& index = view.PaintIndex();
    index.Query(logical, &blocks);
    for (int i : blocks)
        reach.UnionRect(reach, index.CoveredRect(i));
    for (CObject* o : doc->m_commentList) {
        CRect r = static_cast<CBlockComment*>(o)->GetRect();
        r.InflateRect(4, 4);
        CRect meet;
        if (meet.IntersectRect(r, logical))
            reach.UnionRect(reach, r);
    }
    CRect pixels(static_cast<int>(std::floor(reach.left * z)) - 2, static_cast<int>(std::floor(reach.top * z)) - 2,
                 static_cast<int>(std::ceil(reach.right * z)) + 2, static_cast<int>(std::ceil(reach.bottom * z)) + 2);
    pixels.UnionRect(pixels, tile);
    return pixels;
}

} // namespace

BOOL CCapBitmap::DrawTile(CDiagramViewBase& view, CDC* pCompatible, UINT nPage, CBitmap* pTile) const
{
    CZorelDoc* doc = view.GetZorelDoc();
    const CRect tile = TileRect(nPage);
    if (!doc || tile.IsRectEmpty())
        return FALSE;
    // A drawing of one pixel brings the view's index of block pictures up to
    // date, so that the shapes across the tile's edges are known.
    {
        CBitmap pixel;
        if (!DrawPictureArea(view, pCompatible, doc->m_fZoom, CRect(tile.TopLeft(), CSize(1, 1)), &pixel))
            return FALSE;
    }
    CRect area;
    area.IntersectRect(ReachOfShapes(view, doc, tile), CRect(0, 0, m_nCapWidth, m_nCapHeight));
    if (area == tile)
        return DrawPictureArea(view, pCompatible, doc->m_fZoom, tile, pTile);
    CBitmap wider;
    if (!DrawPictureArea(view, pCompatible, doc->m_fZoom, area, &wider))
        return FALSE;
    try {
        if (!pTile->CreateBitmap(tile.Width(), tile.Height()))
            return FALSE;
    } catch (const std::bad_alloc&) {
        *pTile = CBitmap();
        return FALSE;
    }
    const int dx = tile.left - area.left, dy = tile.top - area.top;
    for (int y = 0; y < tile.Height(); ++y)
        std::copy_n(wider.Bits() + static_cast<size_t>(y + dy) * static_cast<size_t>(area.Width()) + static_cast<size_t>(dx),
                    static_cast<size_t>(tile.Width()), pTile->Bits() + static_cast<size_t>(y) * static_cast<size_t>(tile.Width()));
    return TRUE;
}

void CCapBitmap::PrintPage(CDC* pPrinter, const CBitmap& tile, CPrintInfo* pInfo, const CRect* pMargins) const
{
    const int tileW = tile.Width();
    const int tileH = tile.Height();
    if (!pInfo || tileW <= 0 || tileH <= 0)
        return;
    const int dpiX = pPrinter->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = pPrinter->GetDeviceCaps(LOGPIXELSY);
    const int pageW = pPrinter->GetDeviceCaps(HORZRES);
    const int pageH = pPrinter->GetDeviceCaps(VERTRES);

    // The margin rectangle in printer pixels; the tile fills it as far as its proportions allow.
    const CRect m = pMargins ? *pMargins : CRect();
    const auto toPixels = [](int dpi, int thousandthsMm) {
        return static_cast<int>(static_cast<long long>(dpi) * thousandthsMm / 25400);
    };
    const CRect area(toPixels(dpiX, m.left), toPixels(dpiY, m.top), pageW - toPixels(dpiX, m.right),
                     pageH - toPixels(dpiY, m.bottom));
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    const double scale = std::min(static_cast<double>(area.Width()) / tileW, static_cast<double>(area.Height()) / tileH);
    const int dstW = std::max(1, static_cast<int>(std::lround(tileW * scale)));
    const int dstH = std::max(1, static_cast<int>(std::lround(tileH * scale)));

    CQtDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(const_cast<CBitmap*>(&tile)); // only read from
    auto* printer = dynamic_cast<CQtDC*>(pPrinter);
    const int oldMode = printer ? printer->SetStretchBltMode(HALFTONE) : 0;
    pPrinter->StretchBlt(area.left, area.top, dstW, dstH, &mem, 0, 0, tileW, tileH, SRCCOPY);
    if (printer)
        printer->SetStretchBltMode(oldMode);
    mem.SelectObject(old);
}
