// What the upload's passes (lanes, cuts, settling) test and file by place:
// areas that meet, a block's area, and items filed by the square cells their
// rectangles reach.
#pragma once

#include "blocks/blockobj.h"
#include "platform/geometry.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// a / b rounded down.
inline int DivDown(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The element for key k of a vector that holds the keys from *first on,
// grown either way to hold k.
template <class T>
T& GrownTo(std::vector<T>& v, int* first, int k)
{
    if (v.empty())
        *first = k;
    if (k < *first) {
        v.insert(v.begin(), static_cast<size_t>(*first - k), T{});
        *first = k;
    }
    if (static_cast<size_t>(k - *first) >= v.size())
        v.resize(static_cast<size_t>(k - *first) + 1);
    return v[static_cast<size_t>(k - *first)];
}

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
// and the cells in a table of open slots. A bit per cell over the picture
// tells the filled ones: a long line's visit reads the slots of those alone.
template <class T> class CellGrid {
public:
    explicit CellGrid(int cell) : m_nCell(cell) {}
    // The table keeps its size: a grid cleared is mostly filled as full
    // again; the bits grow to the cells it held. Only the filled slots and
    // their bits are reset: a grid cleared after a few filings touches
    // those alone, not a table and bits the size of the picture.
    void Clear()
    {
        const bool covered = m_reach.left >= m_nX0 && m_reach.top >= m_nY0 && m_reach.right < m_nX0 + m_nW &&
                             m_reach.bottom < m_nY0 + m_nH;
        for (const uint32_t i : m_filled) {
            if (covered) {
                const auto x = static_cast<unsigned>((m_slots[i].key >> 32) - m_nX0);
                const auto y = static_cast<unsigned>(static_cast<int>(m_slots[i].key) - m_nY0);
                if (x < static_cast<unsigned>(m_nW) && y < static_cast<unsigned>(m_nH))
                    m_bits[x * m_nColumnWords + (y >> 6)] = 0;
            }
            m_slots[i] = Slot{};
        }
        m_filled.clear();
        m_nUsed = 0;
        m_items.clear();
        if (!covered)
            CoverCells(m_reach);
    }
    // Bits for the cells over the area (the picture), with room to grow; only while empty.
    void Cover(const CRect& area)
    {
        if (m_items.empty())
            CoverCells(CRect(Cell(area.left), Cell(area.top), Cell(area.right), Cell(area.bottom)));
    }
    void File(const CRect& r, const T& item)
    {
        for (int cx = Cell(r.left); cx <= Cell(r.right); ++cx)
            for (int cy = Cell(r.top); cy <= Cell(r.bottom); ++cy)
                Append(cx, cy, item);
    }
    template <class F> void Visit(const CRect& area, F&& visit) const
    {
        EachFilled(area, [&](uint32_t first) {
            for (uint32_t i = first; i != kNone; i = m_items[i].next)
                visit(m_items[i].item);
            return false;
        });
    }
    // Whether test holds for an item filed in the area's cells; stops at the first.
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        return EachFilled(area, [&](uint32_t first) {
            for (uint32_t i = first; i != kNone; i = m_items[i].next)
                if (test(m_items[i].item))
                    return true;
            return false;
        });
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
    static constexpr long long kMostBits = 1LL << 26; // 8 MB
    int Cell(int v) const { return DivDown(v, m_nCell); }
    // The cells (x, then y) of the area that hold items, each by the first
    // of its items, until visit returns true.
    template <class F> bool EachFilled(const CRect& area, F&& visit) const
    {
        if (m_items.empty())
            return false;
        const int top = Cell(area.top), bottom = Cell(area.bottom);
        for (int cx = Cell(area.left); cx <= Cell(area.right); ++cx) {
            const auto x = static_cast<unsigned>(cx - m_nX0);
            if (x >= static_cast<unsigned>(m_nW)) {
                for (int cy = top; cy <= bottom; ++cy)
                    if (const uint32_t first = First(Key(cx, cy)); first != kNone && visit(first))
                        return true;
                continue;
            }
            // Above and below the bits, by the slots; between, the set bits.
            const int from = std::max(top, m_nY0), to = std::min(bottom, m_nY0 + m_nH - 1);
            for (int cy = top; cy <= bottom && cy < from; ++cy)
                if (const uint32_t first = First(Key(cx, cy)); first != kNone && visit(first))
                    return true;
            if (from <= to) {
                const uint64_t* column = m_bits.data() + static_cast<size_t>(x) * m_nColumnWords;
                const int lo = from - m_nY0, hi = to - m_nY0;
                for (int w = lo >> 6; w <= hi >> 6; ++w) {
                    uint64_t bits = column[w];
                    if (w == lo >> 6)
                        bits &= ~0ull << (lo & 63);
                    if (w == hi >> 6 && (hi & 63) != 63)
                        bits &= (2ull << (hi & 63)) - 1;
                    for (; bits; bits &= bits - 1) {
                        const int cy = m_nY0 + (w << 6) + __builtin_ctzll(bits);
                        if (visit(First(Key(cx, cy))))
                            return true;
                    }
                }
            }
            for (int cy = std::max(top, to + 1); cy <= bottom; ++cy)
                if (const uint32_t first = First(Key(cx, cy)); first != kNone && visit(first))
                    return true;
        }
        return false;
    }
    void CoverCells(const CRect& cells)
    {
        constexpr int kSpare = 16;
        m_nX0 = cells.left - kSpare;
        m_nY0 = cells.top - kSpare;
        m_nW = std::max(0, static_cast<int>(cells.right) + kSpare - m_nX0 + 1);
        m_nH = std::max(0, static_cast<int>(cells.bottom) + kSpare - m_nY0 + 1);
        m_nColumnWords = (static_cast<size_t>(m_nH) + 63) / 64;
        if (static_cast<long long>(m_nW) * static_cast<long long>(m_nColumnWords) * 64 > kMostBits)
            m_nW = m_nH = 0, m_nColumnWords = 0; // far-flung items: the slots alone
        m_bits.assign(static_cast<size_t>(m_nW) * m_nColumnWords, 0);
    }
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
    void Append(int cx, int cy, const T& item)
    {
        m_reach = CRect(std::min<int>(m_reach.left, cx), std::min<int>(m_reach.top, cy),
                        std::max<int>(m_reach.right, cx), std::max<int>(m_reach.bottom, cy));
        const auto x = static_cast<unsigned>(cx - m_nX0), y = static_cast<unsigned>(cy - m_nY0);
        if (x < static_cast<unsigned>(m_nW) && y < static_cast<unsigned>(m_nH))
            m_bits[x * m_nColumnWords + (y >> 6)] |= 1ull << (y & 63);
        const long long key = Key(cx, cy);
        if (2 * (m_nUsed + 1) > m_slots.size())
            Grow();
        const auto n = static_cast<uint32_t>(m_items.size());
        m_items.push_back({item, kNone});
        for (size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& s = m_slots[i];
            if (s.first == kNone) {
                s = {key, n, n};
                ++m_nUsed;
                m_filled.push_back(static_cast<uint32_t>(i));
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
        m_filled.clear();
        for (const Slot& s : old)
            if (s.first != kNone)
                for (size_t i = SlotOf(s.key);; i = (i + 1) & (m_slots.size() - 1))
                    if (m_slots[i].first == kNone) {
                        m_slots[i] = s;
                        m_filled.push_back(static_cast<uint32_t>(i));
                        break;
                    }
    }
    int m_nCell;
    // A bit per cell from (m_nX0, m_nY0): m_nW columns of m_nH, each in whole words.
    std::vector<uint64_t> m_bits;
    int m_nX0 = 0, m_nY0 = 0, m_nW = 0, m_nH = 0;
    size_t m_nColumnWords = 0;
    CRect m_reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}; // the cells filed since the bits were made
    std::vector<Slot> m_slots; // a power of two in size, at most half used
    std::vector<uint32_t> m_filled; // the slots in use
    size_t m_nUsed = 0;
    std::vector<Node> m_items;
};

// Items filed once and then read, met as a CellGrid meets them: the filings
// lie together by column of cells, by cell and then as filed, and again by
// row, made when first read after a filing. A long line's visit reads one
// stretch of filings a column (or a row) along it, not a table's slot for
// every filled cell it passes.
template <class T> class PackedGrid {
public:
    explicit PackedGrid(int cell) : m_nCell(cell)
    {
        if (const auto c = static_cast<unsigned>(cell); std::has_single_bit(c))
            m_nShift = std::countr_zero(c);
    }
    void Clear()
    {
        m_filed.clear();
        m_bPacked = false;
    }
    void File(const CRect& r, const T& item)
    {
        m_filed.push_back({CRect(Cell(r.left), Cell(r.top), Cell(r.right), Cell(r.bottom)), item});
        m_bPacked = false;
    }
    // In a CellGrid's order: column by column, each cell's items as filed.
    template <class F> void Visit(const CRect& area, F&& visit) const
    {
        Each(area, false, [&](const T& item) {
            visit(item);
            return false;
        });
    }
    // Whether test holds for an item filed in the area's cells; stops at the
    // first. The cells are read row by row where the area has fewer rows
    // than columns: each item still once for each of its cells there.
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        return Each(area, Cell(area.bottom) - Cell(area.top) < Cell(area.right) - Cell(area.left), test);
    }

private:
    struct Filing {
        CRect cells;
        T item;
    };
    // The filings by column (or row): each filled one by where its filings
    // start. Where along each lies (the cell's row in a column, its column
    // in a row) stands apart from the items: a search reads those alone.
    struct Lines {
        std::vector<int> along;
        std::vector<T> items;
        std::vector<std::pair<int, size_t>> starts;
        // Per line from line0 on, the first of starts at or past it: a
        // search finds its first line without a search of starts (none for
        // far-flung items).
        std::vector<uint32_t> next;
        int line0 = 0;
    };
    struct Spot {
        int cx, cy;
        uint32_t filing;
    };
    // Every search reads four: a shift where it can, not a division.
    int Cell(int v) const { return m_nShift >= 0 ? v >> m_nShift : DivDown(v, m_nCell); }
    template <class F> bool Each(const CRect& area, bool byRows, F&& test) const
    {
        if (!m_bPacked)
            Pack();
        const Lines& lines = byRows ? m_rows : m_columns;
        const int lo = Cell(byRows ? area.top : area.left), hi = Cell(byRows ? area.bottom : area.right);
        const int from = Cell(byRows ? area.left : area.top), to = Cell(byRows ? area.right : area.bottom);
        auto l = lines.starts.begin();
        if (lines.next.empty())
            l = std::lower_bound(lines.starts.begin(), lines.starts.end(), std::make_pair(lo, size_t{0}));
        else if (lo > lines.line0)
            l += lo - lines.line0 < static_cast<int>(lines.next.size()) ? lines.next[static_cast<size_t>(lo - lines.line0)]
                                                                         : static_cast<std::ptrdiff_t>(lines.starts.size());
        for (; l != lines.starts.end() && l->first <= hi; ++l) {
            const auto begin = lines.along.begin() + static_cast<std::ptrdiff_t>(l->second);
            const auto end = l + 1 == lines.starts.end() ? lines.along.end()
                                                         : lines.along.begin() + static_cast<std::ptrdiff_t>((l + 1)->second);
            for (auto e = std::lower_bound(begin, end, from); e != end && *e <= to; ++e)
                if (test(lines.items[static_cast<size_t>(e - lines.along.begin())]))
                    return true;
        }
        return false;
    }
    void Pack() const
    {
        m_bPacked = true;
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        size_t cells = 0;
        for (const Filing& f : m_filed) {
            const CRect& c = f.cells;
            x0 = std::min<int>(x0, c.left), y0 = std::min<int>(y0, c.top);
            x1 = std::max<int>(x1, c.right), y1 = std::max<int>(y1, c.bottom);
            cells += static_cast<size_t>(c.right - c.left + 1) * static_cast<size_t>(c.bottom - c.top + 1);
        }
        std::vector<Spot> spots;
        spots.reserve(cells);
        for (uint32_t i = 0; i < m_filed.size(); ++i) {
            const CRect& c = m_filed[i].cells;
            for (int cx = c.left; cx <= c.right; ++cx)
                for (int cy = c.top; cy <= c.bottom; ++cy)
                    spots.push_back({cx, cy, i});
        }
        if (spots.empty()) {
            m_columns = m_rows = Lines{};
            return;
        }
        // Far-flung items: counting would count through the empty rows and columns.
        const bool count = static_cast<long long>(x1) - x0 + static_cast<long long>(y1) - y0 <
                           4 * static_cast<long long>(spots.size()) + 4096;
        // By column, then row, then as filed; put in order by row again,
        // those of one row keep that order: by column, then as filed.
        std::vector<Spot> spare;
        Order(spots, &spare, &Spot::cy, y0, y1, count);
        Order(spots, &spare, &Spot::cx, x0, x1, count);
        Fill(m_columns, spots, &Spot::cx, &Spot::cy, count);
        Order(spots, &spare, &Spot::cy, y0, y1, count);
        Fill(m_rows, spots, &Spot::cy, &Spot::cx, count);
    }
    // In order of key from lo to hi, those of one key as they were; spare
    // is the room an order by counting fills, kept for the next.
    static void Order(std::vector<Spot>& spots, std::vector<Spot>* spare, int Spot::*key, int lo, int hi, bool count)
    {
        if (!count) {
            std::stable_sort(spots.begin(), spots.end(), [key](const Spot& a, const Spot& b) { return a.*key < b.*key; });
            return;
        }
        std::vector<size_t> at(static_cast<size_t>(hi - lo) + 2, 0);
        for (const Spot& s : spots)
            ++at[static_cast<size_t>(s.*key - lo) + 1];
        for (size_t k = 1; k < at.size(); ++k)
            at[k] += at[k - 1];
        std::vector<Spot>& out = *spare;
        out.resize(spots.size());
        for (const Spot& s : spots)
            out[at[static_cast<size_t>(s.*key - lo)]++] = s;
        spots.swap(out);
    }
    // dense: the lines span few more than the spots, an entry each in next.
    void Fill(Lines& lines, const std::vector<Spot>& spots, int Spot::*line, int Spot::*along, bool dense) const
    {
        lines.along.clear();
        lines.items.clear();
        lines.starts.clear();
        lines.next.clear();
        lines.along.reserve(spots.size());
        lines.items.reserve(spots.size());
        for (const Spot& s : spots) {
            if (lines.starts.empty() || lines.starts.back().first != s.*line)
                lines.starts.emplace_back(s.*line, lines.along.size());
            lines.along.push_back(s.*along);
            lines.items.push_back(m_filed[s.filing].item);
        }
        if (!dense)
            return;
        lines.line0 = lines.starts.front().first;
        lines.next.reserve(static_cast<size_t>(lines.starts.back().first - lines.line0) + 1);
        for (uint32_t i = 0; i < lines.starts.size(); ++i)
            lines.next.resize(static_cast<size_t>(lines.starts[i].first - lines.line0) + 1, i);
    }
    int m_nCell;
    int m_nShift = -1; // log2 of the cell where it is a power of two
    std::vector<Filing> m_filed;
    mutable bool m_bPacked = false;
    mutable Lines m_columns, m_rows;
};

// The items of a packed grid that stand across a column x (filed in its
// column of cells), by their tops: a sender's trunk runs down one column
// for line after line, and each would read every filing in the cells it
// passes.
template <class T> class CrossingX {
public:
    // rows(item) gives the rows it spans where it stands across x, or none;
    // the items are looked for as far as reach either side of x.
    template <class R> CrossingX(const PackedGrid<T>& grid, int x, R&& rows, int reach = 0)
    {
        constexpr int kFar = 1 << 30;
        grid.Visit(CRect(x - reach, -kFar, x + reach, kFar), [&](const T& item) {
            if (const std::optional<std::pair<int, int>> r = rows(item))
                m_items.push_back({r->first, r->second, item});
        });
        // An item spans many cells of the column: most of its repeats go
        // (the checks do not mind those left).
        std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            return a.top != b.top ? a.top < b.top : a.bottom < b.bottom;
        });
        m_items.erase(std::unique(m_items.begin(), m_items.end(),
                                  [](const Item& a, const Item& b) {
                                      return a.top == b.top && a.bottom == b.bottom && a.item == b.item;
                                  }),
                      m_items.end());
        for (const Item& i : m_items)
            m_nTallest = std::max(m_nTallest, i.bottom - i.top);
    }
    // Each item whose rows meet from to to, in no set order.
    template <class F> void Visit(int from, int to, F&& visit) const
    {
        auto it = std::lower_bound(m_items.begin(), m_items.end(), from - m_nTallest,
                                   [](const Item& i, int v) { return i.top < v; });
        for (; it != m_items.end() && it->top <= to; ++it)
            if (it->bottom >= from)
                visit(it->item);
    }

private:
    struct Item {
        int top, bottom;
        T item;
    };
    std::vector<Item> m_items;
    int m_nTallest = 0;
};
