#include "editor/zoom.h"

#include <algorithm>
#include <climits>

int RoundToInt(float x)
{
    // Beyond the range of an int (or not a number) the conversion would be undefined.
    if (!(x > static_cast<float>(INT_MIN) && x < static_cast<float>(INT_MAX)))
        return x > 0 ? INT_MAX : (x < 0 ? INT_MIN : 0);
    return x >= 0 ? static_cast<int>(x + 0.5f) : static_cast<int>(x - 0.5f);
}

float ClampZoomValue(float zoom)
{
    if (!(zoom > kZoomMin)) // also what is not a number
        return kZoomMin;
    if (zoom >= kZoomMax)
        return kZoomMax;
    return zoom;
}

float ZoomInStep(float zoom) { return zoom >= 1.0f ? zoom + 0.5f : zoom + 0.25f; }

float ZoomOutStep(float zoom) { return zoom > 1.0f ? zoom - 0.5f : zoom - 0.25f; }

int PrepareZoomDC(CDC* dc, float zoom)
{
    const int old = dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(100, 100);
    const int ext = RoundToInt(zoom * 100);
    dc->SetViewportExt(ext, ext);
    return old;
}

CSize ZoomedDiagramSize(const CRect& diagram, float zoom)
{
    return CSize(RoundToInt(static_cast<float>(diagram.right - diagram.left) * zoom),
                 RoundToInt(static_cast<float>(diagram.bottom - diagram.top) * zoom));
}

CPoint ScrollPositionAfterZoom(CPoint oldPos, CPoint posAfterResize, float oldZoom, float newZoom)
{
    if (posAfterResize.x == 0 || posAfterResize.y == 0 || oldZoom <= 0)
        return CPoint(0, 0);
    return CPoint(RoundToInt(static_cast<float>(oldPos.x) / oldZoom * newZoom),
                  RoundToInt(static_cast<float>(oldPos.y) / oldZoom * newZoom));
}

int PagesToReach(long long extent, int pageSize)
{
    if (pageSize <= 0)
        return 1;
    return static_cast<int>(std::clamp<long long>(extent / pageSize + 1, 1, std::max(1, kMaxDiagramCoord / pageSize)));
}

void FitDiagramToPages(CRect* diagram, CSize page, int* across, int* down)
{
    // A page of no size would divide by zero; such a layout keeps one page.
    // Whole pages never reach past the largest diagram a file may hold, so
    // what the layout writes back can be read again.
    auto pages = [](int extent, int pageSize) {
        if (pageSize <= 0 || extent <= 0)
            return 1;
        const long long wanted = (static_cast<long long>(extent) + pageSize - 1) / pageSize;
        return static_cast<int>(std::clamp<long long>(wanted, 1, std::max(1, kMaxDiagramCoord / pageSize)));
    };
    const int a = pages(diagram->right, page.cx);
    const int d = pages(diagram->bottom, page.cy);
    if (*across != a)
        *across = a;
    if (*down != d)
        *down = d;
    if (page.cx > 0)
        diagram->right = page.cx * a;
    if (page.cy > 0)
        diagram->bottom = page.cy * d;
}
