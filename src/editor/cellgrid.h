// What the upload's passes (lanes, cuts, settling) test and file by place:
// areas that meet, a block's area, and items filed by the square cells their
// rectangles reach.
#pragma once

#include "blocks/blockobj.h"
#include "platform/geometry.h"

#include <algorithm>
#include <cstdint>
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

// The pixels of an area whose outline is drawn: the outline runs on its
// right and bottom edges too, one pixel beyond a text's box of that width.
inline CRect Drawn(const CRect& r) { return CRect(r.left, r.top, r.right + 1, r.bottom + 1); }

// Items filed under the square cells their rectangles reach, each cell's
// items in the order filed; a visit of an area meets every item filed in its
// cells, an item that spans cells once for each (the callers' tests do not
// mind repeats). The passes file tens of thousands of items and build their
// grids again after each move: the items lie in one array, chained per cell,
// and the cells in a table of open slots.
template <class T> class CellGrid {
public:
    explicit CellGrid(int cell) : m_nCell(cell) {}
    // The table keeps its size: a grid cleared is mostly filled as full again.
    void Clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_nUsed = 0;
        m_items.clear();
    }
    void File(const CRect& r, const T& item)
    {
        for (int cx = Cell(r.left); cx <= Cell(r.right); ++cx)
            for (int cy = Cell(r.top); cy <= Cell(r.bottom); ++cy)
                Append(Key(cx, cy), item);
    }
    template <class F> void Visit(const CRect& area, F&& visit) const
    {
        for (int cx = Cell(area.left); cx <= Cell(area.right); ++cx)
            for (int cy = Cell(area.top); cy <= Cell(area.bottom); ++cy)
                for (uint32_t i = First(Key(cx, cy)); i != kNone; i = m_items[i].next)
                    visit(m_items[i].item);
    }
    // Whether test holds for an item filed in the area's cells; stops at the first.
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        for (int cx = Cell(area.left); cx <= Cell(area.right); ++cx)
            for (int cy = Cell(area.top); cy <= Cell(area.bottom); ++cy)
                for (uint32_t i = First(Key(cx, cy)); i != kNone; i = m_items[i].next)
                    if (test(m_items[i].item))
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
                for (uint32_t i = First(Key(cx, cy)); i != kNone; i = m_items[i].next) {
                    const T& item = m_items[i].item;
                    const CRect& r = rect(item);
                    if (std::max(Cell(r.left), left) == cx && std::max(Cell(r.top), top) == cy)
                        visit(item);
                }
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Slot {
        long long key;
        uint32_t first = kNone, last = kNone; // kNone: a free slot
    };
    struct Node {
        T item;
        uint32_t next;
    };
    int Cell(int v) const { return DivDown(v, m_nCell); }
    static long long Key(int cx, int cy) { return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cy); }
    size_t SlotOf(long long key) const
    {
        return static_cast<size_t>((static_cast<unsigned long long>(key) * 0x9E3779B97F4A7C15ull) >> 32) &
               (m_slots.size() - 1);
    }
    uint32_t First(long long key) const
    {
        if (m_slots.empty())
            return kNone;
        for (size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& s = m_slots[i];
            if (s.first == kNone)
                return kNone;
            if (s.key == key)
                return s.first;
        }
    }
    void Append(long long key, const T& item)
    {
        if (2 * (m_nUsed + 1) > m_slots.size())
            Grow();
        const auto n = static_cast<uint32_t>(m_items.size());
        m_items.push_back({item, kNone});
        for (size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& s = m_slots[i];
            if (s.first == kNone) {
                s = {key, n, n};
                ++m_nUsed;
                return;
            }
            if (s.key == key) {
                m_items[s.last].next = n;
                s.last = n;
                return;
            }
        }
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, 2 * old.size()), Slot{});
        for (const Slot& s : old)
            if (s.first != kNone)
                for (size_t i = SlotOf(s.key);; i = (i + 1) & (m_slots.size() - 1))
                    if (m_slots[i].first == kNone) {
                        m_slots[i] = s;
                        break;
                    }
    }
    int m_nCell;
    std::vector<Slot> m_slots; // a power of two in size, at most half used
    size_t m_nUsed = 0;
    std::vector<Node> m_items;
};
