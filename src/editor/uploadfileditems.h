// The blocks' bodies and texts as the settle pass files them by place,
// each relative to its block: a widening moves them with their blocks, not
// filed again. A search finds every item of a filing that still holds,
// where its block now stands, and those added since.
#pragma once

#include "blocks/blockobj.h"
#include "editor/cellgrid.h"
#include "editor/uploadsettle_util.h"
#include "platform/geometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace upload_settle {

// Where a block of the picture stood when it was last filed, and which of
// its filings hold.
struct Owner {
    CPoint at;
    uint32_t version = 0;
};

// A block's item placed at its block: a text's box moves with it.
inline CBlockObj* Placed(CBlockObj* b, CPoint) { return b; }
inline std::pair<const CBlockObj*, Text> Placed(std::pair<const CBlockObj*, Text> t, CPoint at)
{
    t.second.box.OffsetRect(at.x, at.y);
    return t;
}

// The blocks' items by the cells their rectangles reach, as a CellGrid finds
// them, each relative to its block: the items of a row of cells in order of
// their cells, put in order again only when a search reads the row after
// the blocks moved. A widening moves half the picture sideways; the rows
// the next searches read are few.
template <class T> class RowGrid {
public:
    RowGrid(int cell, const std::vector<Owner>& owners) : m_nCell(cell), m_owners(owners) {}
    void File(const CRect& rel, const T& item, uint32_t owner)
    {
        const Owner& o = m_owners[owner];
        const auto e = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back({rel, item, owner, o.version});
        for (int cy = Cell(rel.top + o.at.y); cy <= Cell(rel.bottom + o.at.y); ++cy) {
            Row& row = RowAt(cy);
            row.entries.push_back(e);
            row.read = 0;
        }
    }
    // The owners moved sideways: each row is put in order again when read.
    void Moved() { ++m_nMoves; }
    // Whether test holds for an item filed in the area's cells; stops at the first.
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        const int left = Cell(area.left), right = Cell(area.right);
        const int top = std::max(Cell(area.top), m_nRow0);
        const int bottom = std::min(Cell(area.bottom), m_nRow0 + static_cast<int>(m_rows.size()) - 1);
        for (int cy = top; cy <= bottom; ++cy) {
            Row& row = m_rows[static_cast<size_t>(cy - m_nRow0)];
            if (row.entries.empty())
                continue;
            if (row.read != m_nMoves + 1)
                Order(row);
            auto c = std::lower_bound(row.cells.begin(), row.cells.end(), std::make_pair(left, 0u));
            for (; c != row.cells.end() && c->first <= right; ++c)
                if (test(row.items[c->second]))
                    return true;
        }
        return false;
    }

private:
    struct Entry {
        CRect rel;
        T item;
        uint32_t owner, version;
    };
    struct Row {
        std::vector<uint32_t> entries;
        uint32_t read = 0; // the moves it was put in order after, plus one
        std::vector<std::pair<int, uint32_t>> cells; // by cell: the item
        std::vector<T> items;
    };
    int Cell(int v) const { return DivDown(v, m_nCell); }
    Row& RowAt(int cy) { return GrownTo(m_rows, &m_nRow0, cy); }
    // The row's items where their owners stand, those of filings that no
    // longer hold left out for good.
    void Order(Row& row) const
    {
        row.cells.clear();
        row.items.clear();
        auto kept = row.entries.begin();
        for (const uint32_t e : row.entries) {
            const Entry& entry = m_entries[e];
            const Owner& o = m_owners[entry.owner];
            if (o.version != entry.version)
                continue;
            *kept++ = e;
            const auto k = static_cast<uint32_t>(row.items.size());
            row.items.push_back(Placed(entry.item, o.at));
            for (int cx = Cell(entry.rel.left + o.at.x); cx <= Cell(entry.rel.right + o.at.x); ++cx)
                row.cells.emplace_back(cx, k);
        }
        row.entries.erase(kept, row.entries.end());
        std::sort(row.cells.begin(), row.cells.end());
        row.read = m_nMoves + 1;
    }
    int m_nCell;
    const std::vector<Owner>& m_owners;
    std::vector<Entry> m_entries;
    mutable std::vector<Row> m_rows; // from row m_nRow0 on
    int m_nRow0 = 0;
    uint32_t m_nMoves = 0;
};

// The blocks' items where they stood at the last filing of the picture, and
// those added since, where they were added. Until the first widening, the
// picture's items are read from a grid of their own: the checks of every
// line of the picture read long columns that the rows would take one by one.
template <class T> class FiledItems {
public:
    explicit FiledItems(const std::vector<Owner>& owners) : standing(32, owners) {}
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        return (moved ? standing.Any(area, test) : first.Any(area, test)) || added.Any(area, test);
    }
    void Moved()
    {
        moved = true;
        standing.Moved();
    }
    RowGrid<T> standing;
    PackedGrid<T> first{32};
    CellGrid<T> added{32};
    bool moved = false;
};

} // namespace upload_settle
