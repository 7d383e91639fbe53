// Points, sizes and rectangles with the Windows rules: a rectangle holds the
// points left <= x < right and top <= y < bottom.
#pragma once

#include "types.h"

// POINT, SIZE and RECT stay plain aggregates because the classes below initialise them with
// braces, in member order.
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

class CSize;

// Adds functions but no data to POINT, so slicing a CPoint back to a POINT loses nothing.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    // Deliberately usable as an implicit conversion: CRecordingDC builds a vector of CPoint
    // straight from a range of POINT through it.
    CPoint(POINT p) : POINT(p) {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { x += p.x; y += p.y; }
    void SetPoint(int x0, int y0) { x = x0; y = y0; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint& operator+=(const CPoint& o) { x += o.x; y += o.y; return *this; }
    CPoint& operator-=(const CPoint& o) { x -= o.x; y -= o.y; return *this; }
    CPoint& operator+=(const SIZE& s) { x += s.cx; y += s.cy; return *this; }
    CPoint& operator-=(const SIZE& s) { x -= s.cx; y -= s.cy; return *this; }
    CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
    CSize operator+(const CSize& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const CSize& o) const { return CSize(cx - o.cx, cy - o.cy); }
    CSize& operator+=(const CSize& o) { cx += o.cx; cy += o.cy; return *this; }
    CSize& operator-=(const CSize& o) { cx -= o.cx; cy -= o.cy; return *this; }
};

// The edges may be in any order; nothing here normalises them by itself. Until NormalizeRect is
// called, a rectangle with swapped edges has a negative width or height, counts as empty and
// contains no point.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Right and bottom are the first coordinates outside: corner (10, 20) with size (30, 40) gives
    // (10, 20, 40, 60).
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // There is no + 1, because the right edge is exclusive: edges 0 and 10 cover the ten columns 0
    // to 9.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds towards zero, so edges 0 and 5 give 2 while edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty: no positive width or no positive height.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Because right and bottom are excluded, two rectangles that share an edge never both claim a
    // point: (10, 3) is outside (0, 0, 10, 10) and inside (10, 0, 20, 10).
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Compares edges and not areas, so two empty rectangles at different places are unequal.
    BOOL EqualRect(const RECT& r) const { return left == r.left && top == r.top && right == r.right && bottom == r.bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(const RECT& r) { *static_cast<RECT*>(this) = r; }
    void NormalizeRect();
    // Moves each side outwards, so the width grows by twice dx: (10, 10, 20, 20) inflated by (2,
    // 3) becomes (8, 7, 22, 23).
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // Nothing stops at the centre. (0, 0, 10, 10) deflated by (6, 6) becomes (6, 6, 4, 4), which
    // counts as empty, but NormalizeRect would turn it into a real 2 by 2 rectangle.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Shifts by the distance from the current corner, so the size is kept: (5, 5, 15, 25) moved to
    // (0, 0) becomes (0, 0, 10, 20).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    // The overlap; FALSE and an all-zero rectangle when the overlap has no positive area.
    BOOL IntersectRect(const RECT& a, const RECT& b);
    // The smallest rectangle holding both; empty rectangles do not count.
    BOOL UnionRect(const RECT& a, const RECT& b);

    bool operator==(const CRect& o) const { return EqualRect(o); }
    bool operator!=(const CRect& o) const { return !EqualRect(o); }
    CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
    // Negates the parts one by one because a plain POINT has no unary minus; only CPoint does.
    CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    // The BOOL of IntersectRect is lost here; test the result with IsRectEmpty to learn whether
    // there was an overlap.
    CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(*this, o); return r; }
    // An empty operand yields the other one unchanged, and two empty operands yield all zeros.
    CRect operator|(const RECT& o) const { CRect r; r.UnionRect(*this, o); return r; }
};
