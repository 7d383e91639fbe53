// Jump-connector pairs: whether a selection covers a pair, the cut of a line
// into a pair and the join of a pair back into a line.
#include "blocks/connectline.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/cellgrid.h"
#include "editor/viewbase.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

BOOL CDiagramViewBase::IsConnectorPairCovered(CBlockObj* connector)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !IsJumpConnector(connector))
        return FALSE;
    bool anySelected = false;
    for (CObject* o : doc->m_blockList)
        anySelected = anySelected || static_cast<CBlockObj*>(o)->m_bSelected;
    if (!anySelected)
        return FALSE;
    CBlockObj* partner = doc->GetBlockByNumber(IsMaleConnector(connector) ? connector->m_nNumber + 2000
                                                                          : connector->m_nNumber - 2000);
    CConnectLineObj* mine = doc->FindLineForConnector(connector);
    CConnectLineObj* theirs = partner ? doc->FindLineForConnector(partner) : nullptr;
    return mine && theirs && mine->m_pBlock1 && theirs->m_pBlock1 && mine->m_pBlock1->m_bSelected &&
           theirs->m_pBlock1->m_bSelected;
}

namespace {

constexpr int kSearchSteps = 136;
constexpr int kSearchReach = 8; // grid steps of the search, either way
constexpr int kGrid = 20;


// A route segment as the placement and the crossing test see it: a vertical
// one grown by 2 sideways, a horizontal one by 2 up and down; others none.
bool SegmentArea(CPoint a, CPoint b, CRect* out)
{
    if (a.x == b.x)
        *out = CRect(a.x - 2, std::min(a.y, b.y), a.x + 2, std::max(a.y, b.y));
    else if (a.y == b.y)
        *out = CRect(std::min(a.x, b.x), a.y - 2, std::max(a.x, b.x), a.y + 2);
    else
        return false;
    return true;
}


// A block's area as the tests below see it: grown by side to the left and
// right and by 5 upwards; a line whose segment meets it grown by 2 crosses
// the block.
CRect Grown(CRect r, int side)
{
    r.left -= side, r.right += side, r.top -= 5;
    return r;
}

// How far the connector placement keeps clear of a block sideways.
int PlacementSide(const CBlockObj* b) { return CDiagramViewBase::IsJumpConnector(b) ? 2 : 5; }

} // namespace

// The blocks are filed again whenever the list changed other than by the
// connectors the cuts add. The lines follow AddLine and RemoveLine; a new
// line's route is filed when first asked after it came (final by then: a
// cut changes no route of an older line).
struct CDiagramViewBase::CutPassAreas {
    explicit CutPassAreas(CZorelDoc* d) : doc(d) {}

    void SyncBlocks()
    {
        if (!blocksChanged && doc->m_blockList.GetCount() == filedBlocks)
            return;
        blocksChanged = false;
        filedBlocks = 0;
        blockGrid.Clear();
        filedAreas.clear();
        ++refilings;
        for (CObject* o : doc->m_blockList)
            File(static_cast<CBlockObj*>(o));
    }
    // Right after the block joined the list.
    void BlockAdded(CBlockObj* b)
    {
        if (!blocksChanged && doc->m_blockList.GetCount() == filedBlocks + 1)
            File(b);
        else
            blocksChanged = true; // others went meanwhile
    }
    // Replays the line list's changes since the last call, then files the
    // routes of the lines that came.
    void SyncLines()
    {
        const auto& changes = *doc->LineChangesUnderIndex();
        if (!filedAny) {
            for (CObject* o : doc->m_lineList)
                File(static_cast<CConnectLineObj*>(o));
            filedAny = true;
            changesSeen = changes.size();
        }
        std::vector<int> came;
        for (; changesSeen < changes.size(); ++changesSeen) {
            const auto [line, added] = changes[changesSeen];
            if (added) {
                itemOf[line] = static_cast<int>(lines.size());
                came.push_back(static_cast<int>(lines.size()));
                lines.push_back(line);
                alive.push_back(true);
            } else if (const auto it = itemOf.find(line); it != itemOf.end()) {
                const size_t item = static_cast<size_t>(it->second);
                if (item < segmentsOf.size()) // else it went before its route was filed
                    for (int k : segmentsOf[item])
                        --segments[static_cast<size_t>(k)].lines;
                alive[item] = false;
                itemOf.erase(it);
            }
        }
        for (int item : came)
            if (alive[static_cast<size_t>(item)])
                FileRoute(item);
    }
    // The blocks filed near the area, with their rectangles and how far the
    // connector placement grows them sideways.
    template <class F> void VisitBlocks(const CRect& area, F&& visit)
    {
        blockGrid.Visit(area, [&](const FiledBlock& b) { visit(b.block, b.area, b.side); });
    }
    // Whether test holds for a block filed near the area, by its rectangle; stops at the first.
    template <class F> bool AnyBlock(const CRect& area, F&& test) const
    {
        return blockGrid.Any(area, [&](const FiledBlock& b) { return test(b.area); });
    }
    // Whether a segment's area (a line's stretch grown by 2 across it, as
    // SegmentArea makes it) meets a block's area grown by 2. A sender's
    // lines run down one trunk, each a little further: the stretch of each
    // column (or row) found clear since the blocks were last filed is not
    // read again, only what a segment adds to it, and the blocks filed
    // since, against it.
    bool SegmentCrossesBlocks(const CRect& seg)
    {
        const auto meets = [&](const CRect& part) {
            return AnyBlock(part, [&](const CRect& area) { return Meets(part, Grown(area, 2)); });
        };
        const bool vertical = seg.right - seg.left == 4;
        const long long key = vertical ? 2LL * seg.left : 2LL * seg.top + 1;
        const int from = vertical ? seg.top : seg.left, to = vertical ? seg.bottom : seg.right;
        const auto part = [&](int a, int b) {
            return vertical ? CRect(seg.left, a, seg.right, b) : CRect(a, seg.top, b, seg.bottom);
        };
        ClearStretch& known = clearStretches[key];
        bool kept = known.refilings == refilings;
        for (; kept && known.seen < filedAreas.size(); ++known.seen)
            kept = !Meets(part(known.from, known.to), filedAreas[known.seen]);
        // The stretch found clear must overlap this one; else it starts afresh.
        if (!kept || known.to < from || known.from > to) {
            known.refilings = SIZE_MAX; // what it held goes, found clear or not
            if (meets(seg))
                return true;
            known = {from, to, refilings, filedAreas.size()};
            return false;
        }
        if ((from < known.from && meets(part(from, known.from))) || (to > known.to && meets(part(known.to, to))))
            return true;
        known.from = std::min(known.from, from), known.to = std::max(known.to, to);
        return false;
    }
    // The areas of the segments of listed lines filed near the area, each
    // area once however many lines share it.
    template <class F> void VisitSegments(const CRect& area, F&& visit)
    {
        for (const Shelf& shelf : shelves)
            shelf.grid.VisitOnce(
                shelf.Stretched(area), [&](int k) { return shelf.Stretched(segments[static_cast<size_t>(k)].area); },
                [&](int k) {
                    if (segments[static_cast<size_t>(k)].lines > 0)
                        visit(segments[static_cast<size_t>(k)].area);
                });
    }

    CZorelDoc* doc;

private:
    void File(CBlockObj* b)
    {
        // Its class is read once here, not at every search that meets it.
        blockGrid.File(Grown(BlockArea(b), 5), {b, BlockArea(b), PlacementSide(b)}); // the most any test grows it
        ++filedBlocks;
        filedAreas.push_back(Grown(BlockArea(b), 2));
    }
    void File(CConnectLineObj* l)
    {
        itemOf[l] = static_cast<int>(lines.size());
        lines.push_back(l);
        alive.push_back(true);
        FileRoute(static_cast<int>(lines.size()) - 1);
    }
    // Lines share many segment areas (a source's lines run together): each
    // area is filed once and counts the listed lines that hold it.
    void FileRoute(int item)
    {
        const auto& route = lines[static_cast<size_t>(item)]->m_route.Vector();
        segmentsOf.resize(lines.size());
        std::vector<int>& mine = segmentsOf[static_cast<size_t>(item)];
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            CRect seg;
            if (!SegmentArea(route[i], route[i + 1], &seg))
                continue;
            const auto [at, added] = segmentOf.try_emplace(seg, static_cast<int>(segments.size()));
            if (added) {
                segments.push_back({seg, 0});
                Shelf& shelf = shelves[seg.bottom - seg.top >= kLong ? 1 : seg.right - seg.left >= kLong ? 2 : 0];
                shelf.grid.File(shelf.Stretched(seg), at->second);
            }
            ++segments[static_cast<size_t>(at->second)].lines;
            mine.push_back(at->second);
        }
    }

    struct FiledBlock {
        CBlockObj* block;
        CRect area;
        int side;
    };
    INT_PTR filedBlocks = 0;
    bool blocksChanged = false;
    CellGrid<FiledBlock> blockGrid{128};
    // The areas the segment tests meet, of the blocks filed since the grid was last cleared.
    std::vector<CRect> filedAreas;
    size_t refilings = 0;
    // Of a column (or row) of segments, the stretch along it that meets no
    // block, as the grid stood after that many refilings and filings since.
    struct ClearStretch {
        int from = 0, to = 0;
        size_t refilings = SIZE_MAX, seen = 0;
    };
    std::unordered_map<long long, ClearStretch> clearStretches; // by column 2x, row 2y + 1
    std::vector<CConnectLineObj*> lines;
    std::vector<bool> alive;
    std::unordered_map<const CConnectLineObj*, int> itemOf; // of the lines listed
    struct Segment {
        CRect area;
        int lines; // listed lines holding it
    };
    struct AreaHash {
        size_t operator()(const CRect& r) const
        {
            size_t h = 0;
            for (int v : {r.left, r.top, r.right, r.bottom})
                h = h * 1000003u ^ static_cast<unsigned>(v);
            return h;
        }
    };
    std::vector<Segment> segments;
    std::unordered_map<CRect, int, AreaHash> segmentOf;
    std::vector<std::vector<int>> segmentsOf; // of each line, as filed
    // Routes run long, down a tall diagram too: a long segment is filed in
    // cells stretched along it, 256 px across and 4096 along (the grid's
    // square cells over coordinates scaled across), in a few cells where
    // square ones would take hundreds.
    static constexpr int kLong = 1024;
    struct Shelf {
        int sx, sy;
        CellGrid<int> grid;
        CRect Stretched(const CRect& r) const { return CRect(r.left * sx, r.top * sy, r.right * sx, r.bottom * sy); }
    };
    Shelf shelves[3] = {{1, 1, CellGrid<int>{256}}, {16, 1, CellGrid<int>{4096}}, {1, 16, CellGrid<int>{4096}}};
    bool filedAny = false;
    size_t changesSeen = 0;
};

namespace {

// The male's search steps; the female's mirror them left to right. Past
// the 136 of the grid's first 8 shells, the next shells in the same order:
// where all of those are taken, a connector set down on the first place
// would cover another's and its label.
constexpr int kWideReach = 32;
std::vector<CPoint> SearchShells(int reach)
{
    std::vector<CPoint> o{{0, 0}};
    for (int n = 1; n <= reach; ++n) {
        for (int c = 0; c <= n - 2; ++c)
            o.insert(o.end(), {CPoint(c, -n), CPoint(c, n)});
        for (int k = 1; k <= n; ++k)
            o.insert(o.end(), {CPoint(n - 1, -k), CPoint(n - 1, k)});
        if (n < kSearchReach)
            o.emplace_back(n, 0);
        else if (n > kSearchReach)
            o.emplace_back(n - 1, 0);
    }
    return o;
}
const std::vector<CPoint>& MaleSearchOffsets()
{
    static const std::vector<CPoint> offsets = SearchShells(kSearchReach);
    return offsets;
}
const std::vector<CPoint>& WideSearchOffsets()
{
    static const std::vector<CPoint> offsets = [] {
        std::vector<CPoint> o = SearchShells(kWideReach);
        o.erase(o.begin(), o.begin() + kSearchSteps);
        return o;
    }();
    return offsets;
}

} // namespace

CPoint CDiagramViewBase::GetSearchOffset(const CBlockObj* connector, int step)
{
    CPoint p = MaleSearchOffsets()[static_cast<size_t>(std::clamp(step, 0, kSearchSteps - 1))];
    if (IsFemaleConnector(connector))
        p.x = -p.x;
    return p;
}

BOOL CDiagramViewBase::IsPlaceOccupied(const CBlockObj* connector, CPoint offset)
{
    CZorelDoc* doc = GetZorelDoc();
    const int x = connector->m_ptPos.x + kGrid * offset.x, y = connector->m_ptPos.y + kGrid * offset.y;
    const int ew = m_sizeScroll.cx, eh = m_sizeScroll.cy;
    if (x <= 0 || x >= ew || y <= 0 || y >= eh || x + kJumpConnectorWidth >= ew || y + kJumpConnectorHeight >= eh)
        return TRUE;
    const CRect r(x, y, x + kJumpConnectorWidth, y + kJumpConnectorHeight);
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b == connector)
            continue;
        if (Meets(r, Grown(BlockArea(b), PlacementSide(b))))
            return TRUE;
    }
    for (CObject* o : doc->m_lineList) {
        const auto& route = static_cast<CConnectLineObj*>(o)->m_route.Vector();
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            CRect seg;
            if (SegmentArea(route[i], route[i + 1], &seg) && Meets(r, seg))
                return TRUE;
        }
    }
    return FALSE;
}

void CDiagramViewBase::PlaceConnectorFree(CBlockObj* connector)
{
    // IsPlaceOccupied for every step, over only the blocks and route
    // segments that can meet one of the places searched: the search stays
    // within 8 grid steps of where the connector stands, and only where
    // all of those are taken goes on to the wider shells. Where the first
    // shells were full for a connector before, they are full now.
    const std::tuple<int, int, bool> from(connector->m_ptPos.x, connector->m_ptPos.y, IsFemaleConnector(connector));
    const auto known = m_pWideSearchFrom ? m_pWideSearchFrom->find(from) : decltype(m_pWideSearchFrom->end()){};
    const bool full = m_pWideSearchFrom && known != m_pWideSearchFrom->end();
    if (full || PlaceConnectorWithin(connector, MaleSearchOffsets(), kSearchReach) < 0) {
        const size_t first = full ? known->second : 0;
        const long found = PlaceConnectorWithin(connector, WideSearchOffsets(), kWideReach, first);
        if (m_pWideSearchFrom)
            (*m_pWideSearchFrom)[from] = found < 0 ? WideSearchOffsets().size() : static_cast<size_t>(found);
    }
    connector->m_ptSaved = connector->m_ptPos;
}

long CDiagramViewBase::PlaceConnectorWithin(CBlockObj* connector, const std::vector<CPoint>& steps, int reachSteps,
                                            size_t first)
{
    CZorelDoc* doc = GetZorelDoc();
    // The steps in order, read once: the connector's class decides their side.
    const int side = IsFemaleConnector(connector) ? -1 : 1;
    const auto offsetAt = [&](size_t step) {
        const CPoint p = steps[step];
        return CPoint(side * p.x, p.y);
    };
    CRect reach;
    for (size_t step = first; step < steps.size(); ++step) {
        const CPoint offset = offsetAt(step);
        const int x = connector->m_ptPos.x + kGrid * offset.x, y = connector->m_ptPos.y + kGrid * offset.y;
        const CRect r(x, y, x + kJumpConnectorWidth, y + kJumpConnectorHeight);
        reach = step == first ? r : CRect(std::min(reach.left, r.left), std::min(reach.top, r.top),
                                      std::max(reach.right, r.right), std::max(reach.bottom, r.bottom));
    }
    const auto nearBlock = [connector](CBlockObj* b, const CRect& area, int side, auto&& use) {
        if (b != connector)
            use(Grown(area, side));
    };
    const int ew = m_sizeScroll.cx, eh = m_sizeScroll.cy;
    const auto place = [&](auto&& free) -> long {
        for (size_t step = first; step < steps.size(); ++step) {
            const CPoint offset = offsetAt(step);
            const int x = connector->m_ptPos.x + kGrid * offset.x, y = connector->m_ptPos.y + kGrid * offset.y;
            if (x <= 0 || x >= ew || y <= 0 || y >= eh || x + kJumpConnectorWidth >= ew || y + kJumpConnectorHeight >= eh)
                continue;
            if (free(offset, CRect(x, y, x + kJumpConnectorWidth, y + kJumpConnectorHeight))) {
                connector->m_ptPos += CSize(kGrid * offset.x, kGrid * offset.y);
                return static_cast<long>(step);
            }
        }
        return -1;
    };
    if (m_pCutAreas && reachSteps > kSearchReach) {
        // The wider shells: few connectors come this far, and those find a
        // place soon; each place is looked at on its own.
        m_pCutAreas->SyncBlocks();
        m_pCutAreas->SyncLines();
        return place([&](CPoint, const CRect& r) {
            bool taken = false;
            m_pCutAreas->VisitBlocks(r, [&](CBlockObj* b, const CRect& area, int side) {
                nearBlock(b, area, side, [&](const CRect& a) { taken = taken || Meets(r, a); });
            });
            if (!taken)
                m_pCutAreas->VisitSegments(r, [&](const CRect& a) { taken = taken || Meets(r, a); });
            return !taken;
        });
    }
    if (m_pCutAreas) {
        // Each area near marks at once the places it rules out.
        const int sideSteps = 2 * reachSteps + 1;
        std::vector<bool> taken(static_cast<size_t>(sideSteps * sideSteps), false);
        const auto cell = [&](int ox, int oy) {
            return static_cast<size_t>((ox + reachSteps) * sideSteps + oy + reachSteps);
        };
        const CPoint at = connector->m_ptPos;
        const auto ruleOut = [&](const CRect& a) {
            if (!Meets(reach, a))
                return;
            const int x0 = std::max(-reachSteps, DivDown(a.left - at.x - kJumpConnectorWidth, kGrid) + 1);
            const int x1 = std::min(reachSteps, DivDown(a.right - at.x - 1, kGrid));
            const int y0 = std::max(-reachSteps, DivDown(a.top - at.y - kJumpConnectorHeight, kGrid) + 1);
            const int y1 = std::min(reachSteps, DivDown(a.bottom - at.y - 1, kGrid));
            for (int ox = x0; ox <= x1; ++ox)
                for (int oy = y0; oy <= y1; ++oy)
                    taken[cell(ox, oy)] = true;
        };
        m_pCutAreas->SyncBlocks();
        m_pCutAreas->VisitBlocks(reach,
                                 [&](CBlockObj* b, const CRect& area, int side) { nearBlock(b, area, side, ruleOut); });
        m_pCutAreas->SyncLines();
        m_pCutAreas->VisitSegments(reach, ruleOut);
        return place([&](CPoint offset, const CRect&) { return !taken[cell(offset.x, offset.y)]; });
    }
    std::vector<CRect> near;
    const auto keepNear = [&](const CRect& a) {
        if (Meets(reach, a))
            near.push_back(a);
    };
    for (CObject* o : doc->m_blockList)
        nearBlock(static_cast<CBlockObj*>(o), BlockArea(static_cast<CBlockObj*>(o)),
                  PlacementSide(static_cast<CBlockObj*>(o)), keepNear);
    for (CObject* o : doc->m_lineList) {
        const auto& route = static_cast<CConnectLineObj*>(o)->m_route.Vector();
        for (size_t i = 0; i + 1 < route.size(); ++i)
            if (CRect seg; SegmentArea(route[i], route[i + 1], &seg))
                keepNear(seg);
    }
    return place([&](CPoint, const CRect& r) {
        return std::none_of(near.begin(), near.end(), [&r](const CRect& a) { return Meets(r, a); });
    });
}

CBlockObj* CDiagramViewBase::CreateJumpConnector(int type, CPoint* pinPoint, CBlockObj** pinBlock, int* pin)
{
    CConnectLineObj* line = m_pCurLine;
    if (!line)
        return nullptr;
    const bool female = type == kFemaleJumpType;
    CBlockObj* connector =
        female ? static_cast<CBlockObj*>(new CBlockFemale(kFemaleJumpType)) : new CBlockMale(kMaleJumpType);
    connector->m_size = BlockOwnSize(connector);
    // The female stands left of the input end, the male right of the output end.
    const auto fits = [female](int p) { return female ? p < BLOCK_FIRST_OUTPUT : p >= BLOCK_FIRST_OUTPUT; };
    const struct {
        CPoint at;
        CBlockObj* block;
        int pin;
    } ends[2] = {{line->m_ptStart, line->m_pBlock1, line->m_nPin1}, {line->m_ptEnd, line->m_pBlock2, line->m_nPin2}};
    for (const auto& e : ends)
        if (fits(e.pin)) {
            connector->m_ptPos = CPoint(female ? e.at.x - 35 : e.at.x + 20, e.at.y - 5);
            *pinPoint = e.at;
            *pinBlock = e.block;
            *pin = e.pin;
            break;
        }
    connector->m_ptSaved = connector->m_ptPos;
    return connector;
}

BOOL CDiagramViewBase::CutConnection()
{
    CZorelDoc* doc = GetZorelDoc();
    CConnectLineObj* line = m_pCurLine;
    if (!doc || !line || !line->m_bSelected || !line->m_pBlock1 || !line->m_pBlock2)
        return FALSE;
    // Both connectors must be possible before the line goes: a refused cut changes nothing.
    if (!doc->CanAddBlockOfType(kMaleJumpType) || !doc->CanAddBlockOfType(kFemaleJumpType)) {
        AfxMessageBox(u"All available jump connectors are in use!", MB_ICONERROR | MB_OK);
        return FALSE;
    }
    CPoint inAt, outAt;
    CBlockObj* inBlock = nullptr;
    CBlockObj* outBlock = nullptr;
    int inPin = -1, outPin = -1;
    std::unique_ptr<CBlockObj> female(CreateJumpConnector(901, &inAt, &inBlock, &inPin));
    std::unique_ptr<CBlockObj> male(CreateJumpConnector(900, &outAt, &outBlock, &outPin));
    // A line between two inputs or two outputs has no side for one of them.
    if (!inBlock || !outBlock || IsPowerRail(inBlock) || IsPowerRail(outBlock))
        return FALSE;

    DeleteSelection();
    // The female first; the male's place then keeps clear of it.
    PlaceConnectorFree(female.get());
    if (!doc->AddBlock(female.get()))
        return FALSE; // cannot be: the limits were checked
    CBlockObj* f = female.release();
    if (m_pCutAreas)
        m_pCutAreas->BlockAdded(f);
    PlaceConnectorFree(male.get());
    // The pair keeps the distance of 2000.
    if (!doc->GetBlockByNumber(f->m_nNumber - 2000)) {
        male->m_nNumber = f->m_nNumber - 2000;
        doc->AppendBlock(male.get());
    } else if (!doc->AddBlock(male.get())) {
        return FALSE;
    }
    CBlockObj* m = male.release();
    if (m_pCutAreas)
        m_pCutAreas->BlockAdded(m);

    const int undo = m_bUndoOnConnect;
    m_bUndoOnConnect = 0;
    const CPoint fOut = PinPoint(f, BLOCK_FIRST_OUTPUT, 0);
    const CPoint mIn = PinPoint(m, 0, 0);
    DragConnection(inAt.x, inAt.y, inBlock, inPin, TRUE);
    DragConnection(fOut.x, fOut.y, f, BLOCK_FIRST_OUTPUT, TRUE);
    DragConnection(outAt.x, outAt.y, outBlock, outPin, TRUE);
    DragConnection(mIn.x, mIn.y, m, 0, TRUE);
    m_bUndoOnConnect = undo;
    if (undo)
        SaveUndoSnapshot();
    InvalidateDiagram();
    return TRUE;
}

bool CDiagramViewBase::SegmentCrossesBlock(CPoint a, CPoint b, const CBlockObj* block)
{
    CRect seg;
    return SegmentArea(a, b, &seg) && Meets(seg, Grown(BlockArea(block), 2));
}

int CDiagramViewBase::CutLinesCrossingBlocks()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    std::vector<CConnectLineObj*> lines;
    for (CObject* o : doc->m_lineList)
        lines.push_back(static_cast<CConnectLineObj*>(o));
    DeferredJunctions junctionLines;
    m_pDeferredJunctionLines = &junctionLines;
    std::map<std::tuple<int, int, bool>, size_t> wideFrom;
    m_pWideSearchFrom = &wideFrom;
    // With the document's line index the blocks and lines are looked up by place.
    std::unique_ptr<CutPassAreas> byPlace;
    if (doc->LineChangesUnderIndex())
        byPlace = std::make_unique<CutPassAreas>(doc);
    m_pCutAreas = byPlace.get();
    // The blocks' areas, read again only when a cut has added its connectors
    // (a cut moves no block and deletes only the line it cuts).
    std::vector<CRect> areas;
    INT_PTR areasOf = -1;
    for (CConnectLineObj* line : lines) {
        if (!doc->FindLine(line))
            continue;
        if (!byPlace && doc->m_blockList.GetCount() != areasOf) {
            areas.clear();
            for (CObject* o : doc->m_blockList)
                areas.push_back(Grown(BlockArea(static_cast<CBlockObj*>(o)), 2));
            areasOf = doc->m_blockList.GetCount();
        }
        if (byPlace)
            byPlace->SyncBlocks();
        bool crosses = false;
        const auto& route = line->m_route.Vector();
        for (size_t i = 0; i + 1 < route.size() && !crosses; ++i) {
            CRect seg;
            if (!SegmentArea(route[i], route[i + 1], &seg))
                continue;
            // A line across the diagram meets many blocks' cells: the first block it crosses will do.
            if (byPlace)
                crosses = byPlace->SegmentCrossesBlocks(seg);
            else
                crosses = std::any_of(areas.begin(), areas.end(), [&seg](const CRect& a) { return Meets(seg, a); });
        }
        if (!crosses)
            continue;
        m_pCurLine = line;
        line->m_bSelected = 1;
        if (!m_selLines.Find(line))
            m_selLines.AddTail(line);
        CutConnection();
    }
    m_pCutAreas = nullptr;
    m_pDeferredJunctionLines = nullptr;
    m_pWideSearchFrom = nullptr;
    // The dots of the lines the cuts left at shared pins, once.
    std::unordered_set<const CObject*> kept;
    for (CObject* o : doc->m_lineList)
        kept.insert(o);
    CLineList refresh;
    for (CConnectLineObj* l : junctionLines.lines)
        if (kept.count(l))
            refresh.AddTail(l);
    RefreshJunctionMarks(refresh);
    return 0;
}

BOOL CDiagramViewBase::JoinConnection()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    CBlockObj* connector = m_pCurLine ? m_pCurLine->m_pBlock2 : m_pCurBlock;
    if (!IsJumpConnector(connector))
        return FALSE;
    CBlockObj* partner = doc->GetBlockByNumber(IsMaleConnector(connector) ? connector->m_nNumber + 2000
                                                                           : connector->m_nNumber - 2000);
    CConnectLineObj* mine = m_pCurLine ? m_pCurLine : doc->FindLineForConnector(connector);
    CConnectLineObj* theirs = IsJumpConnector(partner) ? doc->FindLineForConnector(partner) : nullptr;
    // Nothing is deleted before the new line is known to be possible.
    if (!mine || !theirs || !mine->m_pBlock1 || !theirs->m_pBlock1)
        return FALSE;
    CBlockObj* b1 = mine->m_pBlock1;
    CBlockObj* b2 = theirs->m_pBlock1;
    const int pin1 = mine->m_nPin1, pin2 = theirs->m_nPin1;
    const CPoint p1 = mine->m_ptStart, p2 = theirs->m_ptStart;
    if (b1 == b2 && pin1 == pin2)
        return FALSE;
    if (doc->m_nMode != DOC_MODE_LAD && (pin1 < BLOCK_FIRST_OUTPUT) == (pin2 < BLOCK_FIRST_OUTPUT))
        return FALSE;
    m_pCurLine = nullptr;
    m_pCurBlock = nullptr;
    // The pair goes with its lines, whichever of them was selected.
    if (!connector->m_bSelected && !mine->m_bSelected)
        SelectBlock(connector);
    DeleteSelection();
    DragConnection(p1.x, p1.y, b1, pin1, TRUE);
    DragConnection(p2.x, p2.y, b2, pin2, TRUE);
    return TRUE;
}

void CDiagramViewBase::CutOrJoinAt(CPoint pt)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    if (CConnectLineObj* line = doc->LineFromPoint(pt.x, pt.y)) {
        if (doc->m_nMode == DOC_MODE_LAD && (IsPowerRail(line->m_pBlock1) || IsPowerRail(line->m_pBlock2))) {
            line->m_bSelected = 0;
            if (POSITION pos = m_selLines.Find(line))
                m_selLines.RemoveAt(pos);
        } else {
            ClearSelection(0);
            m_pCurBlock = nullptr;
            m_pCurLine = line;
            SelectLine(line);
            if (IsJumpConnector(line->m_pBlock2))
                JoinConnection();
            else
                CutConnection();
        }
    } else if (CBlockObj* block = doc->BlockFromPoint(pt.x, pt.y)) {
        ClearSelection(0);
        m_pCurLine = nullptr;
        m_pCurBlock = block;
        SelectBlock(block);
        if (IsJumpConnector(block))
            JoinConnection();
    }
    InvalidateDiagram();
}
