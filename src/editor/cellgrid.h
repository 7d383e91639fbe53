// What the upload's passes (lanes, cuts, settling) test and file by place:
// areas that meet, a block's area, and items filed by the square cells their
// rectangles reach.
#pragma once

#include "blocks/blockobj.h"
#include "platform/geometry.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// a / b rounded down.
inline int DivDown(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Do the areas overlap by more than an edge?
inline bool Meets(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

inline CRect BlockArea(const CBlockObj* b)
{
    return CRect(b->m_ptPos.x, b->m_ptPos.y, b->m_ptPos.x + b->m_size.cx, b->m_ptPos.y + b->m_size.cy);
}

// Items filed under the square cells their rectangles reach, each cell's
// items side by side; a visit of an area meets every item filed in its
// cells, an item that spans cells once for each (the callers' tests do not
// mind repeats).
template <class T> class CellGrid {
public:
    explicit CellGrid(int cell) : m_nCell(cell) {}
    void Clear() { m_cells.clear(); }
    void File(const CRect& r, const T& item)
    {
        for (int cx = Cell(r.left); cx <= Cell(r.right); ++cx)
            for (int cy = Cell(r.top); cy <= Cell(r.bottom); ++cy)
                m_cells[Key(cx, cy)].push_back(item);
    }
    template <class F> void Visit(const CRect& area, F&& visit) const
    {
        for (int cx = Cell(area.left); cx <= Cell(area.right); ++cx)
            for (int cy = Cell(area.top); cy <= Cell(area.bottom); ++cy)
                if (const auto it = m_cells.find(Key(cx, cy)); it != m_cells.end())
                    for (const T& item : it->second)
                        visit(item);
    }
    // Whether test holds for an item filed in the area's cells; stops at the first.
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        for (int cx = Cell(area.left); cx <= Cell(area.right); ++cx)
            for (int cy = Cell(area.top); cy <= Cell(area.bottom); ++cy)
                if (const auto it = m_cells.find(Key(cx, cy)); it != m_cells.end())
                    for (const T& item : it->second)
                        if (test(item))
                            return true;
        return false;
    }
    // As Visit, but each item once: in the first of the area's cells that
    // its rectangle reaches (rect gives an item's rectangle as filed).
    template <class R, class F> void VisitOnce(const CRect& area, R&& rect, F&& visit) const
    {
        const int left = Cell(area.left), top = Cell(area.top);
        for (int cx = left; cx <= Cell(area.right); ++cx)
            for (int cy = top; cy <= Cell(area.bottom); ++cy)
                if (const auto it = m_cells.find(Key(cx, cy)); it != m_cells.end())
                    for (const T& item : it->second) {
                        const CRect& r = rect(item);
                        if (std::max(Cell(r.left), left) == cx && std::max(Cell(r.top), top) == cy)
                            visit(item);
                    }
    }

private:
    int Cell(int v) const { return DivDown(v, m_nCell); }
    static long long Key(int cx, int cy) { return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cy); }
    int m_nCell;
    std::unordered_map<long long, std::vector<T>> m_cells;
};
