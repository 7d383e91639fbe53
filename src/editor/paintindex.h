// Bounded painting of the diagram: a surface that only notes where drawing
// would go and what it would look like, and an index of the blocks by the
// area their pictures cover, so that a paint draws only what meets its clip
// and a simulation tick repaints only the blocks whose pictures changed.
#pragma once

#include "platform/collections.h"
#include "platform/dc.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CBlockObj;
class CZorelDoc;

// Draws nothing: every operation widens the covered rectangle (logical
// units) and folds its arguments and the colours in effect into a hash.
// Text sizes come from the metrics surface when given (the window's, at its
// zoom), else from a generous estimate.
class CExtentDC : public CDC {
public:
    explicit CExtentDC(CDC* metrics = nullptr);
    ~CExtentDC() override;

    void Reset();
    // The covered rectangle, empty when nothing was drawn.
    const CRect& Covered() const { return m_covered; }
    std::uint64_t Hash() const { return m_hash; }

    BOOL Polyline(const POINT* pts, int count) override;
    BOOL Polygon(const POINT* pts, int count) override;
    BOOL Rectangle(int l, int t, int r, int b) override;
    using CDC::Rectangle;
    BOOL RoundRect(int l, int t, int r, int b, int ew, int eh) override;
    BOOL Ellipse(int l, int t, int r, int b) override;
    using CDC::Ellipse;
    BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) override;
    using CDC::FillSolidRect;
    void FillRect(const RECT* r, CBrush* brush) override;
    void FrameRect(const RECT* r, CBrush* brush) override;
    COLORREF SetPixel(int x, int y, COLORREF c) override;
    COLORREF GetPixel(int x, int y) const override;
    BOOL TextOut(int x, int y, const CString& text) override;
    int DrawText(const CString& text, RECT* rect, UINT format) override;
    CSize GetTextExtent(const CString& text) const override;
    BOOL GetTextMetrics(TEXTMETRIC* tm) const override;
    int GetClipBox(RECT* r) const override;
    int IntersectClipRect(int l, int t, int r, int b) override;
    using CDC::IntersectClipRect;
    int SelectClipRect(const RECT* r) override;
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) override;
    BOOL DrawBitmap(int x, int y, const CBitmap& bitmap) override;
    int GetDeviceCaps(int index) const override;

private:
    void Cover(int l, int t, int r, int b, int grow);
    void Mix(std::uint64_t v);
    void MixState(int op);
    int PenGrow() const;

    CDC* m_pMetrics;
    CRect m_covered;
    std::uint64_t m_hash = 0;
};

// The blocks of a document by the rectangles their pictures cover, kept in a
// grid of square cells. A rectangle of more than a few cells is kept apart in
// a short list that every query reads: a stored size costs no more than the
// block that claims it. Each paint first brings it in step with the
// document: a new or reordered block list is indexed again, a moved block
// takes its rectangle along, a resized or re-measured one is measured again.
class DiagramPaintIndex {
public:
    // Draws one block as the diagram's paint would (into a measuring surface).
    using DrawFn = void (*)(void* context, CBlockObj* block, CDC* dc);
    // A digest of the values a block's picture shows, taken when it is measured.
    using LiveFn = std::uint64_t (*)(void* context, const CBlockObj* block);
    void SetLiveFn(LiveFn fn) { m_liveFn = fn; }
    // The digest of the block's values at its last measurement.
    std::uint64_t LiveAt(int index) const { return m_entries[static_cast<size_t>(index)].live; }

    // Every block is measured again at the next Sync (texts, modes, values may
    // have changed while positions did not).
    void MarkStale() { m_bStale = true; }
    // Brings the index in step with the document's blocks; TRUE when any
    // block was measured again or moved. With an area, a block to be
    // measured whose picture cannot reach it (as far as its box tells) is
    // filed by its box widened by kReach instead and measured at a later
    // Sync without one: a paint of a window measures what the window shows,
    // not the whole diagram. Such a later Sync lists in outgrown the
    // rectangles of the blocks that reached beyond their boxes.
    bool Sync(CZorelDoc* doc, CDC* metrics, DrawFn draw, void* context, const CRect* area = nullptr,
              std::vector<CRect>* outgrown = nullptr);
    // Are blocks filed by their boxes, waiting to be measured?
    bool HasUnmeasured() const { return m_nBoxed > 0; }
    // How far a block's picture is taken to reach beyond its box until it is measured.
    static constexpr int kReach = 256;
    // Positions in the block list of the blocks whose rectangles meet the area, ascending.
    void Query(const CRect& area, std::vector<int>* out);
    // The rectangle a block covers (empty when not indexed).
    CRect CoveredRect(int index) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    CBlockObj* BlockAt(int index) const { return m_entries[static_cast<size_t>(index)].block; }
    // Where the block's picture lies at its present position, as last
    // measured; FALSE when the index does not know it (yet).
    bool PictureOf(const CBlockObj* block, CRect* out);
    // Measures one block again; TRUE when its picture changed (what it draws,
    // where and in which colours), with the rectangles before and after.
    bool Remeasure(int index, CDC* metrics, DrawFn draw, void* context, CRect* before, CRect* after);
    // How many places the grid files blocks in, over all its cells.
    size_t FiledCells() const;

private:
    struct Entry {
        CBlockObj* block = nullptr;
        CPoint pos;
        CSize size;
        CRect extent; // relative to pos
        std::uint64_t hash = 0;
        std::uint64_t live = 0;
        bool measured = false;
        bool boxed = false; // filed by its box (and its last picture), not measured
    };
    void Measure(Entry& e, CDC* metrics, DrawFn draw, void* context);
    void RebuildGrid();
    // Moves an entry from the cells of its former rectangle to those of its present one.
    void Refile(int index, const CRect& before);
    static constexpr int kCell = 256;
    // A rectangle over more cells than this is kept in m_large.
    static constexpr std::int64_t kMaxFiledCells = 64;

    // Files the entry by its box widened by kReach, and by its last picture when it had one.
    void Box(Entry& e);

    std::vector<Entry> m_entries;
    // The block list the entries were last read from.
    CListWalkStamp m_listWalk;
    LiveFn m_liveFn = nullptr;
    int m_nBoxed = 0;
    bool m_bStale = true;
    bool m_bRegrid = false;
    // Grid cells by (column, row) key: positions in m_entries.
    std::unordered_map<std::int64_t, std::vector<int>> m_grid;
    // Positions in m_entries of the blocks whose rectangles are too large for the grid.
    std::vector<int> m_large;
    struct Moved {
        int index;
        CRect before;
    };
    std::vector<Moved> m_moved;
    // Positions in m_entries by block, built when asked after the list changed.
    std::unordered_map<const CBlockObj*, int> m_where;
    bool m_bWhereStale = true;
    std::vector<unsigned> m_seen;
    unsigned m_seenStamp = 0;
};
