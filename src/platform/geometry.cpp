/*
 * Puts rectangle edges in order and computes the overlap and bounding box of two rectangles. Both
 * of these treat a rectangle with swapped edges as empty, so such input needs NormalizeRect first.
 */
#include "geometry.h"

#include <algorithm>
#include <utility>

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

BOOL CRect::IntersectRect(const RECT& a, const RECT& b)
{
    // Computed before this object is written, so a or b may be the object itself.
    const CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    const CRect ca(a), cb(b);
    if (ca.IsRectEmpty() || cb.IsRectEmpty() || r.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

BOOL CRect::UnionRect(const RECT& a, const RECT& b)
{
    const CRect ca(a), cb(b);
    if (ca.IsRectEmpty()) {
        if (cb.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = cb;
        return TRUE;
    }
    if (cb.IsRectEmpty()) {
        *this = ca;
        return TRUE;
    }
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
    return TRUE;
}
