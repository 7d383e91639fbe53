/*
 * Finds the blocks whose pictures meet a rectangle of the diagram. Measure runs the caller's draw
 * function on a CExtentDC, which paints nothing but gathers the covered rectangle and a hash of
 * the calls. Sync matches the entries to the document's block list, measures or boxes them, and
 * files their rectangles in a grid of cells, or in a separate list when they meet too many. Query
 * then answers from these, so Sync must run first after blocks change. Extents are stored relative
 * to the block's position, so a move needs new cells but no new measurement.
 */
#include "editor/paintindex.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Room for what a measurement cannot know exactly: antialiased edges, wide
// pens, and text widths that round differently at other zooms.
constexpr int kSlack = 3;

// The column fills the upper half and the row the lower. The unsigned cast stops a negative row
// from spreading its sign bits into the column.
std::int64_t CellKey(int cx, int cy) { return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy); }

// Rounds down for negative values too: with d = 64, -1 and -64 give -1 and -65 gives -2. Plain
// division would put -1 into cell 0 together with 1.
int FloorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// The cells of size `cell` that a rectangle meets, as columns and rows, both ends included.
CRect CellsOf(const CRect& rc, int cell)
{
    return CRect(FloorDiv(rc.left, cell), FloorDiv(rc.top, cell), FloorDiv(rc.right, cell), FloorDiv(rc.bottom, cell));
}

std::int64_t CellCount(const CRect& cells)
{
    // Both ends count, so columns 2 to 4 and rows 0 to 1 make 3 * 2 = 6 cells. The 64-bit
    // arithmetic keeps huge rectangles from overflowing.
    return (static_cast<std::int64_t>(cells.right) - cells.left + 1) * (static_cast<std::int64_t>(cells.bottom) - cells.top + 1);
}

} // namespace

// ------------------------------------------------------------------ CExtentDC

CExtentDC::CExtentDC(CDC* metrics) : m_pMetrics(metrics) {}

CExtentDC::~CExtentDC() = default;

void CExtentDC::Reset()
{
    m_covered.SetRectEmpty();
    // A fixed start value, so that equal drawing calls give equal hashes.
    m_hash = 1469598103934665603ull;
}

void CExtentDC::Mix(std::uint64_t v)
{
    // The multiplication after each value makes the order of the calls count, not just their
    // contents.
    m_hash ^= v;
    m_hash *= 1099511628211ull;
}

// Puts the kind of call and the drawing state into the hash, so a new colour or pen style shows up
// even when the covered rectangle stays the same.
void CExtentDC::MixState(int op)
{
    Mix(static_cast<std::uint64_t>(op));
    Mix(m_state.pen.lopnColor);
    Mix(static_cast<std::uint64_t>(m_state.pen.lopnStyle) << 32 | static_cast<std::uint32_t>(m_state.pen.lopnWidth.x));
    Mix(m_state.brush.lbColor);
    Mix(m_state.brush.lbStyle);
    Mix(m_state.textColor);
    Mix(m_state.bkColor);
    Mix(static_cast<std::uint64_t>(m_state.bkMode) << 16 | static_cast<std::uint64_t>(m_state.rop2));
}

// Half the pen lies on either side of the line: width 1 gives 0 + 3, width 5 gives 2 + 3.
int CExtentDC::PenGrow() const { return std::max<int>(1, m_state.pen.lopnWidth.x) / 2 + kSlack; }

void CExtentDC::Cover(int l, int t, int r, int b, int grow)
{
    // Corners may come in either order. Growing them gives even a single point or a flat line an
    // area; an empty rectangle would be lost in the union.
    CRect rc(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    rc.InflateRect(grow, grow);
    if (m_covered.IsRectEmpty())
        m_covered = rc;
    else
        m_covered.UnionRect(m_covered, rc);
    // The hash takes the corners as passed, before sorting and growing.
    Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(l)) << 32 | static_cast<std::uint32_t>(t));
    Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r)) << 32 | static_cast<std::uint32_t>(b));
}

BOOL CExtentDC::Polyline(const POINT* pts, int count)
{
    MixState(1);
    // Covering the corners is enough: the union is a rectangle, so it also holds the straight
    // lines between them.
    for (int i = 0; i < count; ++i)
        Cover(pts[i].x, pts[i].y, pts[i].x, pts[i].y, PenGrow());
    if (count > 0)
        m_curPos = pts[count - 1];
    return TRUE;
}

BOOL CExtentDC::Polygon(const POINT* pts, int count)
{
    MixState(2);
    for (int i = 0; i < count; ++i)
        Cover(pts[i].x, pts[i].y, pts[i].x, pts[i].y, PenGrow());
    return TRUE;
}

BOOL CExtentDC::Rectangle(int l, int t, int r, int b)
{
    MixState(3);
    Cover(l, t, r, b, PenGrow());
    return TRUE;
}

BOOL CExtentDC::RoundRect(int l, int t, int r, int b, int ew, int eh)
{
    MixState(4);
    // The corner rounding does not change the covered rectangle, so only the hash can show it.
    Mix(static_cast<std::uint64_t>(ew) << 32 | static_cast<std::uint32_t>(eh));
    Cover(l, t, r, b, PenGrow());
    return TRUE;
}

BOOL CExtentDC::Ellipse(int l, int t, int r, int b)
{
    MixState(5);
    Cover(l, t, r, b, PenGrow());
    return TRUE;
}

BOOL CExtentDC::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    MixState(6);
    // The end points go into the hash alone; the rectangle of the whole ellipse is covered,
    // however short the arc.
    Mix(static_cast<std::uint64_t>(x3) << 48 ^ static_cast<std::uint64_t>(y3) << 32 ^ static_cast<std::uint64_t>(x4) << 16 ^
        static_cast<std::uint64_t>(y4));
    Cover(l, t, r, b, PenGrow());
    return TRUE;
}

BOOL CExtentDC::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    // Arc covers and hashes the shape, and the extra value tells a pie from a plain arc or a
    // chord.
    Arc(l, t, r, b, x3, y3, x4, y4);
    Mix(7);
    return TRUE;
}

BOOL CExtentDC::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    Arc(l, t, r, b, x3, y3, x4, y4);
    Mix(8);
    return TRUE;
}

void CExtentDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    MixState(9);
    Mix(c);
    // No pen is involved in a fill, so the slack alone is added.
    Cover(x, y, x + cx, y + cy, kSlack);
}

void CExtentDC::FillRect(const RECT* r, CBrush* brush)
{
    MixState(10);
    if (brush)
        Mix(brush->Log().lbColor);
    if (r)
        Cover(r->left, r->top, r->right, r->bottom, kSlack);
}

void CExtentDC::FrameRect(const RECT* r, CBrush* brush)
{
    MixState(11);
    if (brush)
        Mix(brush->Log().lbColor);
    // A null rectangle covers nothing, though the call still counts in the hash.
    if (r)
        Cover(r->left, r->top, r->right, r->bottom, kSlack);
}

COLORREF CExtentDC::SetPixel(int x, int y, COLORREF c)
{
    MixState(12);
    Mix(c);
    Cover(x, y, x + 1, y + 1, kSlack);
    return c;
}

// Nothing is painted here, so there is no pixel to read back.
COLORREF CExtentDC::GetPixel(int, int) const { return 0; }

CSize CExtentDC::GetTextExtent(const CString& text) const
{
    if (m_pMetrics) {
        // The metrics context is only borrowed: it gets this context's font for the measurement
        // and its old font back afterwards.
        CFont* old = m_pMetrics->SelectObject(GetCurrentFont());
        const CSize size = m_pMetrics->GetTextExtent(text);
        m_pMetrics->SelectObject(old);
        return size;
    }
    // No metrics: no glyph is wider than the font is high, bar a few.
    const int h = std::max<int>({std::abs(static_cast<int>(m_state.font.lfHeight)), 2 * std::abs(static_cast<int>(m_state.font.lfWidth)), 16});
    // A font height of -20 and three characters give 60 by 30. The floor of 16 above serves fonts
    // that state no height.
    return CSize(h * text.GetLength(), h * 3 / 2);
}

BOOL CExtentDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (m_pMetrics) {
        CFont* old = m_pMetrics->SelectObject(GetCurrentFont());
        const BOOL ok = m_pMetrics->GetTextMetrics(tm);
        m_pMetrics->SelectObject(old);
        return ok;
    }
    // With the smallest estimate the cell is 16 by 24, which gives height 24, ascent 19, descent 4
    // and average width 8.
    const CSize cell = GetTextExtent(u"W");
    *tm = TEXTMETRIC{cell.cy, cell.cy * 4 / 5, cell.cy / 5, 0, 0, cell.cx / 2, cell.cx, FW_NORMAL};
    return TRUE;
}

BOOL CExtentDC::TextOut(int x, int y, const CString& text)
{
    MixState(13);
    // The characters are hashed as well, since another text may measure exactly the same.
    for (int i = 0; i < text.GetLength(); ++i)
        Mix(static_cast<std::uint64_t>(text[i]));
    CSize size = GetTextExtent(text);
    // Other zooms round glyph widths their own way.
    size.cx += size.cx / 4 + kSlack;
    // A quarter more plus the slack: a height of 20 becomes 20 + 5 + 3 = 28.
    size.cy += size.cy / 4 + kSlack;
    const UINT align = m_state.textAlign;
    if (align == (TA_LEFT | TA_TOP) && m_state.font.lfEscapement == 0)
        Cover(x, y, x + size.cx, y + size.cy, kSlack);
    else {
        // Text that is aligned otherwise or turned may run left or up from its point, so a square
        // reaching the longer side in each direction is covered.
        const int reach = std::max(size.cx, size.cy);
        Cover(x - reach, y - reach, x + reach, y + reach, kSlack);
    }
    return TRUE;
}

int CExtentDC::DrawText(const CString& text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    const CSize size = GetTextExtent(text);
    // A pure measurement draws nothing, so it leaves the hash and the covered rectangle alone.
    if (format & DT_CALCRECT) {
        if (m_pMetrics) {
            CFont* old = m_pMetrics->SelectObject(GetCurrentFont());
            const int h = m_pMetrics->DrawText(text, rect, format);
            m_pMetrics->SelectObject(old);
            return h;
        }
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return size.cy;
    }
    MixState(14);
    Mix(format);
    for (int i = 0; i < text.GetLength(); ++i)
        Mix(static_cast<std::uint64_t>(text[i]));
    Cover(rect->left, rect->top, rect->right, rect->bottom, kSlack);
    // Unclipped text may leave its rectangle on any side, so one text width is added left and
    // right, one height above and four below.
    if (format & DT_NOCLIP)
        Cover(rect->left - size.cx, rect->top - size.cy, rect->right + size.cx, rect->bottom + size.cy * 4, kSlack);
    return size.cy;
}

int CExtentDC::GetClipBox(RECT* r) const
{
    // Draws everywhere: what a block draws is never cut here.
    *r = CRect(-(1 << 28), -(1 << 28), 1 << 28, 1 << 28);
    return SIMPLEREGION;
}

// Clipping is ignored here and in SelectClipRect, so it never makes the covered rectangle smaller.
int CExtentDC::IntersectClipRect(int, int, int, int) { return SIMPLEREGION; }

int CExtentDC::SelectClipRect(const RECT*) { return SIMPLEREGION; }

BOOL CExtentDC::BitBlt(int x, int y, int w, int h, CDC*, int xSrc, int ySrc, DWORD rop)
{
    MixState(15);
    Mix(static_cast<std::uint64_t>(xSrc) << 40 ^ static_cast<std::uint64_t>(ySrc) << 20 ^ rop);
    Cover(x, y, x + w, y + h, kSlack);
    return TRUE;
}

BOOL CExtentDC::StretchBlt(int x, int y, int w, int h, CDC*, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    MixState(16);
    Mix(static_cast<std::uint64_t>(xSrc) << 40 ^ static_cast<std::uint64_t>(ySrc) << 20 ^ rop);
    Mix(static_cast<std::uint64_t>(wSrc) << 32 | static_cast<std::uint32_t>(hSrc));
    Cover(x, y, x + w, y + h, kSlack);
    return TRUE;
}

BOOL CExtentDC::DrawBitmap(int x, int y, const CBitmap& bitmap)
{
    MixState(17);
    const CSize size = bitmap.GetSize();
    // The bitmap counts by its address, so a different bitmap object of the same size changes the
    // hash.
    Mix(reinterpret_cast<std::uintptr_t>(&bitmap));
    Cover(x, y, x + size.cx, y + size.cy, kSlack);
    return TRUE;
}

int CExtentDC::GetDeviceCaps(int index) const
{
    if (m_pMetrics)
        return m_pMetrics->GetDeviceCaps(index);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    default: return 0;
    }
}

// ------------------------------------------------------------------ DiagramPaintIndex

void DiagramPaintIndex::Measure(Entry& e, CDC* metrics, DrawFn draw, void* context)
{
    CExtentDC dc(metrics);
    // Each measurement starts from an empty rectangle and the fixed hash value, so hashes of the
    // same block can be compared later.
    dc.Reset();
    draw(context, e.block, &dc);
    e.pos = e.block->m_ptPos;
    e.size = e.block->m_size;
    CRect covered = dc.Covered();
    // A block that drew nothing takes its own rectangle, so that it can still be found.
    if (covered.IsRectEmpty())
        covered = CRect(e.pos, e.size);
    // A block at (100, 50) that covers (97, 47) to (143, 83) stores (-3, -3) to (43, 33).
    covered.OffsetRect(-e.pos.x, -e.pos.y);
    e.extent = covered;
    e.hash = dc.Hash();
    e.live = m_liveFn ? m_liveFn(context, e.block) : 0;
    e.measured = true;
    e.boxed = false;
}

bool DiagramPaintIndex::Sync(CZorelDoc* doc, CDC* metrics, DrawFn draw, void* context, const CRect* area,
                             std::vector<CRect>* outgrown)
{
    if (!doc) {
        m_entries.clear();
        m_grid.clear();
        m_large.clear();
        // The map from blocks to entries is not cleared here; the flag makes PictureOf rebuild it
        // before its next lookup.
        m_bWhereStale = true;
        m_nBoxed = 0;
        m_listWalk = {};
        return true;
    }
    bool regrid = false;
    const CObList& list = doc->m_blockList;
    const size_t count = static_cast<size_t>(list.GetCount());
    // Taken before the resize, because entries added by it hold no block yet.
    const size_t kept = m_entries.size();
    if (m_entries.size() != count) {
        m_entries.resize(count);
        m_bWhereStale = true;
        regrid = true;
    }
    // Blocks that only moved keep their pictures and change their cells.
    m_moved.clear();
    if (m_bStale) {
        for (Entry& e : m_entries)
            e.measured = false; // their pictures stay until they are measured again
        regrid = true;
    }
    m_bStale = false;
    m_nBoxed = 0;
    const auto visit = [&](size_t i, CObject* o) {
        auto* b = static_cast<CBlockObj*>(o);
        const int index = static_cast<int>(i);
        Entry& e = m_entries[i];
        // Entries go by list position. When the first of A, B, C is removed, B and C move up one
        // place and both start again from blank entries.
        if (e.block != b) {
            e = Entry{};
            e.block = b;
            m_bWhereStale = true;
        }
        if (e.measured && b->m_size == e.size) {
            if (b->m_ptPos != e.pos) {
                // The old rectangle has to be noted before the position changes, as Refile needs
                // it to find the cells to leave. Changed content of the same size is not noticed
                // here; Remeasure draws such a block again.
                m_moved.push_back({index, CoveredRect(index)});
                e.pos = b->m_ptPos;
            }
            return;
        }
        if (area) {
            // With an area given, a block that cannot reach it is not drawn. Its reach is its own
            // rectangle grown by kReach, joined with the extent known so far.
            CRect reach(b->m_ptPos, b->m_size), meet;
            reach.InflateRect(kReach, kReach);
            if (!e.extent.IsRectEmpty())
                reach.UnionRect(reach, e.extent + b->m_ptPos);
            if (!meet.IntersectRect(reach, *area)) {
                // A box is made once and kept while the size stays the same; after that a move
                // only changes cells.
                if (!e.boxed || b->m_size != e.size) {
                    Box(e);
                    regrid = true;
                } else if (b->m_ptPos != e.pos) {
                    m_moved.push_back({index, CoveredRect(index)});
                    e.pos = b->m_ptPos;
                }
                ++m_nBoxed;
                return;
            }
        }
        regrid = true;
        // Read before Measure replaces the extent and clears the boxed flag.
        const CRect filed = e.boxed ? e.extent + b->m_ptPos : CRect();
        Measure(e, metrics, draw, context);
        if (outgrown && !filed.IsRectEmpty()) {
            const CRect now = CoveredRect(index);
            CRect both;
            both.UnionRect(filed, now);
            // The union differs from the box only if the picture sticks out of it: a box (0, 0) to
            // (100, 100) and a picture (10, 10) to (120, 50) give (0, 0) to (120, 100), so the
            // picture is reported.
            if (both != filed)
                outgrown->push_back(now);
        }
    };
    // An unchanged list holds the entries' blocks in their order.
    ForEachListItem(list, &m_listWalk, kept, [this](size_t i) -> CObject* { return m_entries[i].block; }, visit);
    // A rebuild files every entry from its current position, so the noted moves matter only
    // without one.
    if (regrid || m_bRegrid)
        RebuildGrid();
    else
        for (const Moved& m : m_moved)
            Refile(m.index, m.before);
    return regrid || !m_moved.empty();
}

bool DiagramPaintIndex::PictureOf(const CBlockObj* block, CRect* out)
{
    if (m_bStale)
        return false;
    // The map is built on demand, so several changes to the list cost one rebuild. Entries without
    // a block are left out, and a null block is therefore never found.
    if (m_bWhereStale) {
        m_bWhereStale = false;
        m_where.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].block)
                m_where[m_entries[i].block] = static_cast<int>(i);
    }
    const auto it = m_where.find(block);
    if (it == m_where.end())
        return false;
    const Entry& e = m_entries[static_cast<size_t>(it->second)];
    // The block may have changed since the last Sync: another size makes the stored extent
    // useless, while a move is covered by adding the current position.
    if (e.block != block || !(e.measured || e.boxed) || e.size != block->m_size)
        return false;
    *out = e.extent + block->m_ptPos;
    return true;
}

void DiagramPaintIndex::Box(Entry& e)
{
    // Stands in for a measurement without drawing. An earlier extent is joined in, so the box
    // never shrinks below what was known.
    CRect box(CPoint(0, 0), e.block->m_size);
    box.InflateRect(kReach, kReach);
    if (!e.extent.IsRectEmpty())
        box.UnionRect(box, e.extent);
    e.pos = e.block->m_ptPos;
    e.size = e.block->m_size;
    e.extent = box;
    e.boxed = true;
}

bool DiagramPaintIndex::Remeasure(int index, CDC* metrics, DrawFn draw, void* context, CRect* before, CRect* after)
{
    Entry& e = m_entries[static_cast<size_t>(index)];
    // Measure overwrites position and extent, so the old rectangle is saved first. The index must
    // be that of an existing entry.
    const CRect old = CoveredRect(index);
    const std::uint64_t oldHash = e.hash;
    Measure(e, metrics, draw, context);
    const CRect now = CoveredRect(index);
    // While a rebuild is pending the grid is out of date anyway, and the rebuild will file the new
    // rectangle.
    if (old != now && !m_bRegrid)
        Refile(index, old);
    *before = old;
    *after = now;
    return oldHash != e.hash;
}

CRect DiagramPaintIndex::CoveredRect(int index) const
{
    const Entry& e = m_entries[static_cast<size_t>(index)];
    CRect rc = e.extent;
    rc.OffsetRect(e.pos.x, e.pos.y);
    return rc;
}

void DiagramPaintIndex::RebuildGrid()
{
    m_bRegrid = false;
    m_grid.clear();
    m_large.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CRect cells = CellsOf(CoveredRect(static_cast<int>(i)), kCell);
        // A very large picture goes into one list instead of being repeated in a great many cells.
        if (CellCount(cells) > kMaxFiledCells) {
            m_large.push_back(static_cast<int>(i));
            continue;
        }
        for (int cy = cells.top; cy <= cells.bottom; ++cy)
            for (int cx = cells.left; cx <= cells.right; ++cx)
                m_grid[CellKey(cx, cy)].push_back(static_cast<int>(i));
    }
}

void DiagramPaintIndex::Refile(int index, const CRect& before)
{
    // The entry must already hold its new position, and `before` must be the rectangle it is filed
    // under, or old cells would keep it.
    const CRect was = CellsOf(before, kCell), is = CellsOf(CoveredRect(index), kCell);
    if (was == is)
        return;
    const bool wasLarge = CellCount(was) > kMaxFiledCells, isLarge = CellCount(is) > kMaxFiledCells;
    if (wasLarge && isLarge)
        return;
    const auto drop = [](std::vector<int>& list, int i) {
        const auto at = std::find(list.begin(), list.end(), i);
        if (at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
    };
    // Cells both rectangles meet keep the entry.
    const auto inside = [](const CRect& c, bool large, int cx, int cy) {
        // A large entry sits in no cell, so nothing counts as inside it. Going from columns 2 to 4
        // to columns 3 to 5 leaves column 2 and joins column 5.
        return !large && cx >= c.left && cx <= c.right && cy >= c.top && cy <= c.bottom;
    };
    if (wasLarge)
        drop(m_large, index);
    else
        for (int cy = was.top; cy <= was.bottom; ++cy)
            for (int cx = was.left; cx <= was.right; ++cx) {
                if (inside(is, isLarge, cx, cy))
                    continue;
                auto it = m_grid.find(CellKey(cx, cy));
                if (it != m_grid.end())
                    drop(it->second, index);
            }
    if (isLarge)
        m_large.push_back(index);
    else
        for (int cy = is.top; cy <= is.bottom; ++cy)
            for (int cx = is.left; cx <= is.right; ++cx)
                if (!inside(was, wasLarge, cx, cy))
                    m_grid[CellKey(cx, cy)].push_back(index);
}

size_t DiagramPaintIndex::FiledCells() const
{
    size_t n = 0;
    // An entry filed in six cells counts six times; entries in the large list do not count.
    for (const auto& cell : m_grid)
        n += cell.second.size();
    return n;
}

void DiagramPaintIndex::Query(const CRect& area, std::vector<int>* out)
{
    out->clear();
    if (m_bRegrid)
        RebuildGrid();
    if (m_seen.size() != m_entries.size()) {
        m_seen.assign(m_entries.size(), 0);
        m_seenStamp = 0;
    }
    // A new stamp makes all old marks invalid without clearing them. When it wraps to 0 the marks
    // are wiped, since old ones could match again.
    if (++m_seenStamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_seenStamp = 1;
    }
    const auto consider = [&](int i) {
        // An entry may be filed in several of the cells read but must be reported once.
        if (m_seen[static_cast<size_t>(i)] == m_seenStamp)
            return;
        m_seen[static_cast<size_t>(i)] = m_seenStamp;
        CRect meet;
        // Sharing a cell does not mean touching the area, so the rectangles themselves are
        // compared.
        if (meet.IntersectRect(CoveredRect(i), area))
            out->push_back(i);
    };
    const CRect cells = CellsOf(area, kCell);
    // An area of more cells than there are blocks reads the blocks instead.
    if (CellCount(cells) > static_cast<std::int64_t>(m_entries.size())) {
        // With 20 blocks, an area of 5 by 5 cells takes this way. The result comes out in index
        // order and needs no sorting.
        for (size_t i = 0; i < m_entries.size(); ++i)
            consider(static_cast<int>(i));
        return;
    }
    // Large entries are in no cell, so they are checked for every area.
    for (int i : m_large)
        consider(i);
    for (int cy = cells.top; cy <= cells.bottom; ++cy)
        for (int cx = cells.left; cx <= cells.right; ++cx) {
            // A lookup with find does not create empty cells, as the index operator would.
            auto it = m_grid.find(CellKey(cx, cy));
            if (it == m_grid.end())
                continue;
            for (int i : it->second)
                consider(i);
        }
    // Cells yield entries in no useful order; sorting by index brings back the order of the block
    // list.
    std::sort(out->begin(), out->end());
}
