// Moving what is selected: by the mouse, the arrow keys, alignment and
// distribution; keeping it inside the diagram area; scrolling while dragging;
// finding a block; undo and redo.
#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "document/docshell.h"
#include "document/zoreldoc.h"
#include "editor/zorelview_ids.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Marks a route point without a junction dot. MoveSelection fills the slots of moved lines with
// it, and the repaint code compares against it before adding a dot's rectangle.
const CPoint kNoJunction(-9999, -9999);

// The direction code of MoveLineEnd: 1 an output end, 2 an input end.
int SideOf(int pin) { return pin >= BLOCK_FIRST_OUTPUT ? 1 : 2; }

// The pin's centre comes from the document; when the document finds no such pin, the caller's
// fallback is returned, so a line end stays where it was.
CPoint PinCentre(CZorelDoc* doc, CBlockObj* block, int pin, CPoint fallback)
{
    CRect r;
    if (!doc->GetPinPoint(&r, block, pin))
        return fallback;
    return r.CenterPoint();
}

bool IsRail(const CBlockObj* b) { return b && b->IsKindOf(RUNTIME_CLASS(CPowerBusObj)); }

// Half-open test: a point on the left or top edge is inside, a point on the right or bottom edge
// is outside.
bool OutsideArea(const CRect& area, int x, int y)
{
    return x < area.left || x >= area.right || y < area.top || y >= area.bottom;
}

// Axis 0 gives the y position and any other value x. This is the coordinate along which
// DistributeSelection spreads blocks, the opposite of the one AlignSelection evens out for the
// same axis number.
int PosOn(const CBlockObj* b, int axis) { return axis == 0 ? b->m_ptPos.y : b->m_ptPos.x; }

} // namespace

// Returns the blocks and comments whose selected flag is set, walking the lists again when
// something changed since the last call. The result refers to m_flagged itself, so a later call
// may refill it: don't keep it across a change of flags or lists.
const CDiagramViewBase::FlaggedSelection& CDiagramViewBase::FlaggedNow(CZorelDoc* doc)
{
    FlaggedSelection& f = m_flagged;
    const unsigned long long flags = SelectedFlag::Changes();
    const CListWalkStamp blocks{&doc->m_blockList, doc->m_blockList.GetChangeCount()};
    const CListWalkStamp comments{&doc->m_commentList, doc->m_commentList.GetChangeCount()};
    const auto same = [](const CListWalkStamp& a, const CListWalkStamp& b) {
        return a.list == b.list && a.changes == b.changes;
    };
    // The cache holds while both lists are the same objects with the same change counts and the
    // flag counter has not moved. A flag changed without moving that counter would leave stale
    // entries here.
    if (same(f.blocksWalk, blocks) && same(f.commentsWalk, comments) && f.flagChanges == flags)
        return f;
    f.blocksWalk = blocks;
    f.commentsWalk = comments;
    f.flagChanges = flags;
    f.blocks.clear();
    f.comments.clear();
    for (CObject* o : doc->m_blockList)
        if (static_cast<CBlockObj*>(o)->m_bSelected)
            f.blocks.push_back(static_cast<CBlockObj*>(o));
    for (CObject* o : doc->m_commentList)
        if (static_cast<CBlockComment*>(o)->m_bSelected)
            f.comments.push_back(static_cast<CBlockComment*>(o));
    return f;
}

// Moves what carries the selected flag, not what the m_sel lists hold; alignment and distribution
// rely on this to move one object at a time. Blocks go first, then the lines tied to them, then
// lines selected by themselves, then comments. A non-null key means the arrow keys started the
// move.
void CDiagramViewBase::MoveSelection(int dx, int dy, const UINT* key)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || (dx == 0 && dy == 0))
        return;
    // One walk of the lines clears their moved marks and lists those the
    // move touches: selected, or with a selected block at an end.
    m_touchedLines.clear();
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if (line->m_bMoved)
            line->m_bMoved = 0;
        if (line->m_bSelected || (line->m_pBlock1 && line->m_pBlock1->m_bSelected) ||
            (line->m_pBlock2 && line->m_pBlock2->m_bSelected))
            m_touchedLines.push_back(line);
    }
    // This must come after m_touchedLines is filled, because NoteMoving reads it, and before any
    // position changes, because it records the picture as it was.
    if (m_bNoteWanted)
        NoteMoving(doc);
    const FlaggedSelection& flagged = FlaggedNow(doc);
    const CSize d(dx, dy);
    for (CBlockObj* block : flagged.blocks)
        block->m_ptPos += d;
    // A line between two moved blocks moves whole, a line with one moved
    // block has that end moved.
    for (CConnectLineObj* line : m_touchedLines) {
        const bool movedA = line->m_pBlock1 && line->m_pBlock1->m_bSelected;
        const bool movedB = line->m_pBlock2 && line->m_pBlock2->m_bSelected;
        if (!movedA && !movedB)
            continue;
        // The mark keeps the next loop from moving a segment of this line as well, and later
        // selects the line for the reset of its junctions.
        line->m_bMoved = 1;
        if (movedA && movedB) {
            OffsetLine(line, dx, dy, FALSE);
            continue;
        }
        const bool endA = movedA;
        CBlockObj* other = endA ? line->m_pBlock2 : line->m_pBlock1;
        auto& r = line->m_route.Vector();
        // Applies to a straight two-point rung with a rail at its other end. With the moved end at
        // (100, 40) and a move of (5, 10), that end goes to (105, 50), while the rail end keeps
        // its x and takes y 50. The end points and the route must both be written, as they are
        // stored separately.
        if (doc->m_nMode == DOC_MODE_LAD && IsRail(other) && r.size() == 2) {
            // A rung stays horizontal: the rail end follows the moved end's y.
            CPoint& moved = endA ? line->m_ptStart : line->m_ptEnd;
            CPoint& rail = endA ? line->m_ptEnd : line->m_ptStart;
            moved += d;
            r[endA ? 0 : 1] += d;
            rail.y = moved.y;
            r[endA ? 1 : 0].y = moved.y;
        } else {
            // MoveLineEnd is given the target position of the end, not the distance, so the offset
            // is added to the stored end first.
            const CPoint end = (endA ? line->m_ptStart : line->m_ptEnd) + d;
            doc->MoveLineEnd(line, end.x, end.y, endA, SideOf(endA ? line->m_nPin1 : line->m_nPin2));
        }
    }
    // What is left are selected lines with no selected block at either end: one segment shifts
    // while the ends stay attached.
    for (CConnectLineObj* line : m_touchedLines)
        if (line->m_bSelected && !line->m_bMoved) {
            line->m_bMoved = 1;
            MoveLineSegment(dx, dy, line, key);
        }
    for (CConnectLineObj* line : m_touchedLines) {
        if (!line->m_bMoved)
            continue;
        // The route may have gained or lost points, so the slots are matched to its length again.
        // Dots noted for the old corners no longer apply and are cleared.
        line->m_junctions.SetSize(line->m_route.GetSize());
        for (INT_PTR i = 0; i < line->m_junctions.GetSize(); ++i)
            line->m_junctions[i] = kNoJunction;
    }
    for (CBlockComment* c : flagged.comments)
        c->m_ptPos += d;
    m_bDragMoved = TRUE;
}

namespace {

// What one segment of a line paints, its pen and a junction dot included.
CRect SegmentCover(CPoint a, CPoint b)
{
    // The right and bottom edges of a CRect are exclusive, so the extra 1 keeps a level or upright
    // segment from giving an empty rectangle. (10, 20) to (50, 20) becomes (10, 20, 51, 21), and
    // (2, 12, 59, 29) once inflated.
    CRect rc(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    rc.InflateRect(8, 8);
    return rc;
}

// Adds a rectangle for each segment of one route that the other lacks, in whichever direction it
// is drawn. Calling it both ways round gives old and new places; an empty second route yields
// every segment of the first.
void AddRouteChanges(const std::vector<CPoint>& from, const std::vector<CPoint>& to, std::vector<CRect>* out)
{
    const auto has = [](const std::vector<CPoint>& r, CPoint a, CPoint b) {
        for (size_t i = 1; i < r.size(); ++i)
            if ((r[i - 1] == a && r[i] == b) || (r[i - 1] == b && r[i] == a))
                return true;
        return false;
    };
    for (size_t i = 1; i < from.size(); ++i)
        if (!has(to, from[i - 1], from[i]))
            out->push_back(SegmentCover(from[i - 1], from[i]));
    // A route of one point has no segments for the loop above, so its single point is covered
    // here.
    if (from.size() == 1 && to != from)
        out->push_back(SegmentCover(from[0], from[0]));
}

// Rectangles become rows of whole tiles inside the bounds, runs of a row
// one rectangle and equal runs of neighbouring rows one: a drag's many
// small changes become a few areas to paint.
std::vector<CRect> CoverWithTiles(const std::vector<CRect>& rects, const CRect& bounds, int tile)
{
    std::vector<CRect> out;
    if (bounds.IsRectEmpty())
        return out;
    // Rounded up, so a partial tile at the far edge counts: a width of 100 with tiles of 32 gives
    // 4 columns.
    const int cols = (bounds.Width() + tile - 1) / tile, rows = (bounds.Height() + tile - 1) / tile;
    // Each rectangle counts +1 from its first tile and -1 past its last, by
    // its corners; sums over rows and columns then count the rectangles on
    // each tile, whatever their sizes (a drag has thousands, many long).
    const size_t stride = static_cast<size_t>(cols) + 1;
    // One spare column and row take the -1 marks that fall just past the last tile, so the corner
    // writes below need no bounds test.
    std::vector<int> count(stride * (static_cast<size_t>(rows) + 1), 0);
    const auto at = [&](int x, int y) -> int& { return count[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; };
    for (const CRect& r : rects) {
        CRect meet;
        if (!meet.IntersectRect(r, bounds))
            continue;
        // The right edge is exclusive, hence the -1: a rectangle ending at 64 has its last pixel
        // at 63 and so ends in tile 1, not tile 2.
        const int c0 = (meet.left - bounds.left) / tile, c1 = (meet.right - 1 - bounds.left) / tile;
        const int r0 = (meet.top - bounds.top) / tile, r1 = (meet.bottom - 1 - bounds.top) / tile;
        // For columns 1 to 2 of row 0 this writes +1 at (1, 0), -1 at (3, 0), -1 at (1, 1) and +1
        // at (3, 1). Summed up, tiles 1 and 2 of row 0 hold 1 and the others 0.
        ++at(c0, r0);
        --at(c1 + 1, r0);
        --at(c0, r1 + 1);
        ++at(c1 + 1, r1 + 1);
    }
    // Sums in place, which works because the left and upper neighbours are already totals when a
    // tile is reached. The diagonal neighbour is contained in both, so it is taken off once.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            at(x, y) += (x > 0 ? at(x - 1, y) : 0) + (y > 0 ? at(x, y - 1) : 0) - (x > 0 && y > 0 ? at(x - 1, y - 1) : 0);
    std::vector<char> marked(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            marked[static_cast<size_t>(y) * cols + x] = at(x, y) > 0;
    std::vector<size_t> open, next; // runs of the row above, as indexes into out
    for (int y = 0; y < rows; ++y) {
        next.clear();
        for (int x = 0; x < cols;) {
            if (!marked[static_cast<size_t>(y) * cols + x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < cols && marked[static_cast<size_t>(y) * cols + x])
                ++x;
            CRect run(bounds.left + start * tile, bounds.top + y * tile, bounds.left + x * tile, bounds.top + (y + 1) * tile);
            // The last tile of a row or column can reach past the bounds, so the run is cut back
            // to them.
            run.IntersectRect(run, bounds);
            size_t k = 0;
            // A run joins the rectangle above it if left and right edges both match; a run of
            // another width starts a new rectangle, so the output never covers an unmarked tile.
            while (k < open.size() && (out[open[k]].left != run.left || out[open[k]].right != run.right))
                ++k;
            if (k < open.size()) {
                out[open[k]].bottom = run.bottom;
                next.push_back(open[k]);
            } else {
                next.push_back(out.size());
                out.push_back(run);
            }
        }
        // Just the runs seen in this row can grow in the next one. After a row without marks
        // nothing is open, so equal runs on both sides of a gap stay separate.
        open.swap(next);
    }
    return out;
}

} // namespace

// Adds what the noted blocks and comments cover at their present positions, so it serves both
// before and after the move. It returns false if the paint index has no picture of a block; out
// may then be partly filled, and the callers fall back to repainting everything.
bool CDiagramViewBase::AddSelectionPictures(std::vector<CRect>* out)
{
    for (CBlockObj* b : m_movingBlocks) {
        CRect rc;
        if (!m_paintIndex.PictureOf(b, &rc))
            return false;
        out->push_back(rc);
    }
    // A comment's drawing can reach beyond its box, so it is drawn into a measuring context and
    // the covered area is joined with the box.
    CExtentDC extent(GetMetricsDC());
    for (CBlockComment* c : m_movingComments) {
        extent.Reset();
        c->Draw(&extent);
        CRect rc(c->m_ptPos, c->m_size);
        if (!extent.Covered().IsRectEmpty())
            rc.UnionRect(rc, extent.Covered());
        out->push_back(rc);
    }
    return true;
}

// Opens a drag step. The first MoveSelection after it records the old picture through NoteMoving,
// and InvalidateMoveStep closes the step by repainting old and new places.
void CDiagramViewBase::NoteMoveStart()
{
    m_bMoveNoted = true;
    m_bNoteWanted = true;
    m_nMovingLines = 0;
    m_movingRects.clear();
    m_movingBlocks.clear();
    m_movingComments.clear();
    // Unless the move notes what it covers, the step repaints the window.
    m_bMoveWhole = true;
}

void CDiagramViewBase::NoteMoving(CZorelDoc* doc)
{
    // Cleared at once so that a second MoveSelection in the same step, such as the one that takes
    // a move back, does not replace the starting picture with a halfway one.
    m_bNoteWanted = false;
    // What moves is what is marked selected, as MoveSelection takes it.
    const FlaggedSelection& flagged = FlaggedNow(doc);
    m_movingBlocks = flagged.blocks;
    m_movingComments = flagged.comments;
    m_bMoveWhole = !AddSelectionPictures(&m_movingRects);
    if (m_bMoveWhole)
        return;
    // The notes of the last step are written over, keeping their storage.
    for (CConnectLineObj* line : m_touchedLines) {
        if (m_nMovingLines == m_movingLines.size())
            m_movingLines.emplace_back();
        MovingLine& m = m_movingLines[m_nMovingLines++];
        m.line = line;
        m.route.assign(line->m_route.Vector().begin(), line->m_route.Vector().end());
        m.dots.clear();
        // Bounded by both sizes, since the junction array and the route may differ in length.
        for (INT_PTR j = 0; j < line->m_junctions.GetSize() && j < line->m_route.GetSize(); ++j)
            if (line->m_junctions[j] != kNoJunction)
                m.dots.push_back(line->m_route[j]);
    }
}

// Ends the step begun by NoteMoveStart: joins the areas noted before the move with those covered
// now and invalidates them as a few tiled rectangles. If no move noted anything, m_bMoveWhole is
// still true and the whole diagram is invalidated.
void CDiagramViewBase::InvalidateMoveStep()
{
    m_bMoveNoted = false;
    m_bNoteWanted = false;
    std::vector<CRect> rects;
    // The swap takes the noted rectangles and leaves the member empty for the next step.
    rects.swap(m_movingRects);
    if (m_bMoveWhole || !AddSelectionPictures(&rects)) {
        m_nMovingLines = 0;
        InvalidateDiagram();
        return;
    }
    // The count is used rather than the vector's size, because entries beyond it are left over
    // from earlier, larger steps.
    for (size_t k = 0; k < m_nMovingLines; ++k) {
        const MovingLine& m = m_movingLines[k];
        const std::vector<CPoint>& now = m.line->m_route.Vector();
        if (m.line->m_bSelected) {
            // Grips at every corner: all of it, before and after.
            AddRouteChanges(m.route, {}, &rects);
            AddRouteChanges(now, {}, &rects);
        } else {
            // For an unselected line just the segments that vanished or appeared need paint; those
            // present in both routes are skipped.
            AddRouteChanges(m.route, now, &rects);
            AddRouteChanges(now, m.route, &rects);
        }
        // Dots are added apart from the segments, since a dot can go or appear where the segments
        // around it did not change.
        for (const CPoint& p : m.dots)
            rects.push_back(SegmentCover(p, p));
        for (INT_PTR j = 0; j < m.line->m_junctions.GetSize() && j < m.line->m_route.GetSize(); ++j)
            if (m.line->m_junctions[j] != kNoJunction)
                rects.push_back(SegmentCover(m.line->m_route[j], m.line->m_route[j]));
    }
    m_nMovingLines = 0;
    for (const CRect& r : CoverWithTiles(rects, GetVisibleDiagramRect(), 32))
        InvalidateDiagramRect(r);
}

// Shifts part of a line's route while its ends stay. Orientation 1 moves a level segment up or
// down, 0 moves an upright one sideways, and -1 shifts inner points freely. The mouse moves the
// segment in m_nSegment; keys and block drags use fixed segments chosen by the number of points.
void CDiagramViewBase::MoveLineSegment(int dx, int dy, CConnectLineObj* line, const UINT* key)
{
    if (!line || (dx == 0 && dy == 0))
        return;
    const bool blockDrag = m_nEditMode == EDIT_MODE_DRAG_BLOCKS && !key;
    // In a block drag no segment was picked, so the orientation follows the movement: purely
    // vertical gives 1, purely horizontal 0, and a slanted step -1.
    if (blockDrag)
        m_nSegmentOrientation = dx == 0 ? 1 : (dy == 0 ? 0 : -1);
    auto& p = line->m_route.Vector();
    const int n = static_cast<int>(p.size());
    const bool byKeyOrBlockDrag = key || blockDrag;

    if (m_nSegmentOrientation == -1) {
        const CSize d(dx, dy);
        switch (n) {
        // A straight line has no inner point to shift, so this call just adds one halfway: (10,
        // 20) to (50, 40) gains (30, 30). Later calls then find three points and move the middle
        // one.
        case 2: p.insert(p.begin() + 1, CPoint((p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2)); break;
        case 3: p[1] += d; break;
        case 4: p[1] += d, p[2] += d; break;
        case 6:
            for (int i = 1; i <= 4; ++i)
                p[i] += d;
            break;
        default: break;
        }
    } else if (m_nSegmentOrientation == 1) {
        // A level segment can't follow a sideways key, so Left and Right leave the line alone.
        if (key && *key != VK_UP && *key != VK_DOWN)
            return;
        if (!byKeyOrBlockDrag) {
            // Segment i joins points i - 1 and i, so index 0 and anything past the last point are
            // refused. Both points get the same y, which keeps the segment level.
            const int i = m_nSegment;
            if (i >= 1 && i < n)
                p[i].y = p[i - 1].y = p[i - 1].y + dy;
        } else if (n == 6) {
            // With six points the middle segment, from point 2 to point 3, is the one that moves;
            // other lengths stay as they are here.
            m_nSegment = 3;
            p[3].y = p[2].y = p[2].y + dy;
        }
    } else if (m_nSegmentOrientation == 0) {
        if (key && *key != VK_LEFT && *key != VK_RIGHT)
            return;
        std::vector<int> segments;
        if (!byKeyOrBlockDrag)
            segments.push_back(m_nSegment);
        else if (n == 4)
            segments.push_back(2);
        else if (n == 6)
            segments = {4, 2};
        for (int i : segments) {
            if (i < 1 || i >= n)
                continue;
            // IsSegmentTooClose reads the segment from m_nSegment, so it must be set before the
            // call. Each segment is tested separately, so one may move while the other is held
            // back.
            m_nSegment = i;
            const int mid = (p[i - 1].x + p[i].x) / 2;
            if (!IsSegmentTooClose(mid + dx, line))
                p[i].x = p[i - 1].x = p[i - 1].x + dx;
        }
    }
    // A drag step repaints what it moved itself.
    if (!m_bMoveNoted)
        InvalidateDiagram();
}

// Tells whether the segment in m_nSegment, put at x, would come too near a pin of the line or pass
// to its wrong side. Without a valid segment it answers FALSE.
BOOL CDiagramViewBase::IsSegmentTooClose(int x, CConnectLineObj* line)
{
    const auto& p = line->m_route.Vector();
    const int i = m_nSegment;
    if (i < 1 || i >= static_cast<int>(p.size()))
        return FALSE;
    const int y1 = p[i - 1].y, y2 = p[i].y;
    // An end matters just when the segment touches its height; otherwise the segment can pass it
    // freely.
    const auto tooClose = [&](CPoint end, int pin) {
        if (y1 != end.y && y2 != end.y)
            return false;
        // Inputs are approached from the left and outputs left to the right, with more than 5
        // units to spare. For an input at x 100, 95 is too close and 94 is accepted; for an output
        // there, 105 is too close and 106 is accepted.
        return pin < BLOCK_FIRST_OUTPUT ? end.x - x <= 5 : x - end.x <= 5;
    };
    return tooClose(line->m_ptStart, line->m_nPin1) || tooClose(line->m_ptEnd, line->m_nPin2);
}

// Shifts the route by the given distance. With innerOnly the first and last points and the stored
// ends stay, so the line remains attached to its pins.
void CDiagramViewBase::OffsetLine(CConnectLineObj* line, int dx, int dy, BOOL innerOnly)
{
    auto& p = line->m_route.Vector();
    const CSize d(dx, dy);
    for (size_t i = 0; i < p.size(); ++i)
        if (!innerOnly || (i != 0 && i + 1 != p.size()))
            p[i] += d;
    if (!innerOnly) {
        line->m_ptStart += d;
        line->m_ptEnd += d;
    }
}

// The value 1 clears the moved marks of the lines; any other value clears the visited marks of the
// blocks and ladder objects.
void CDiagramViewBase::ClearMarks(int which)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    if (which == 1) {
        for (CObject* o : doc->m_lineList)
            static_cast<CConnectLineObj*>(o)->m_bMoved = 0;
        return;
    }
    for (CObject* o : doc->m_blockList)
        static_cast<CBlockObj*>(o)->m_bVisited = 0;
    for (CObject* o : doc->m_ladderList)
        static_cast<CBlockObj*>(o)->m_bVisited = 0;
}

// A point outside the area is refused with a message. A point inside but near an edge is accepted
// and pulled inwards, so the caller must go on with the changed point.
BOOL CDiagramViewBase::CheckPlacement(CPoint* point, CBlockComment* comment)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    const CRect area = doc->m_rectDiagram;
    if (OutsideArea(area, point->x, point->y)) {
        BeepExclamation();
        AfxMessageBox(IDS_PLACED_OUTSIDE, MB_ICONERROR | MB_OK);
        return FALSE;
    }
    CRect inner;
    if (comment) {
        const int w = comment->m_size.cx, h = comment->m_size.cy;
        inner.SetRect(area.left + w / 2, area.top + h, area.right - w, area.bottom - h - 10);
    } else {
        // An area of (0, 0, 1000, 800) allows positions from (25, 25) to (975, 750).
        inner.SetRect(area.left + 25, area.top + 25, area.right - 25, area.bottom - 50);
    }
    // std::clamp needs a lower bound no greater than the upper one. In an area narrower than its
    // margins the bounds would cross, so the upper one is raised and the point lands on the left
    // or top margin.
    point->x = std::clamp(point->x, inner.left, std::max(inner.left, inner.right));
    point->y = std::clamp(point->y, inner.top, std::max(inner.top, inner.bottom));
    return TRUE;
}

// Returns TRUE when the drop was refused and objects were put back, FALSE when all may stay.
// Blocks are tested first; comments are looked at once the blocks have passed.
BOOL CDiagramViewBase::CheckDropInsideBase()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    const CRect area = doc->m_rectDiagram;
    // Tests the top left corner and the corner at position plus size. As the far edges are
    // exclusive, an object ending exactly on the right edge counts as outside.
    const auto outside = [&](CPoint pos, CSize size) {
        return OutsideArea(area, pos.x, pos.y) || OutsideArea(area, pos.x + size.cx, pos.y + size.cy);
    };
    bool blocksOut = false;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        blocksOut = blocksOut || outside(b->m_ptPos, b->m_size);
    }
    if (blocksOut) {
        // A copy of the list, so that the same blocks can be selected again after ClearSelection.
        CObList back;
        for (CObject* o : m_selBlocks) {
            RestoreDragOrigin(static_cast<CBlockObj*>(o), doc, nullptr);
            back.AddTail(o);
        }
        // RestoreDragOrigin resets the stored line ends but not the routes. Rerouting waits until
        // all blocks are back, because a line may join two of them.
        RerouteAllLines();
        ClearSelection(0);
        for (CObject* o : back)
            SelectBlock(static_cast<CBlockObj*>(o));
        BeepExclamation();
        AfxMessageBox(IDS_PLACED_OUTSIDE, MB_OK);
        return TRUE;
    }
    bool commentsOut = false;
    for (CObject* o : m_selComments) {
        auto* c = static_cast<CBlockComment*>(o);
        commentsOut = commentsOut || outside(c->m_ptPos, c->m_size);
    }
    if (commentsOut) {
        CObList back;
        for (CObject* o : m_selComments) {
            RestoreDragOrigin(nullptr, doc, static_cast<CBlockComment*>(o));
            back.AddTail(o);
        }
        ClearSelection(0);
        for (CObject* o : back)
            SelectComment(static_cast<CBlockComment*>(o));
        BeepExclamation();
        AfxMessageBox(IDS_PLACED_OUTSIDE, MB_OK);
        return TRUE;
    }
    return FALSE;
}

// Puts a block or a comment back to its saved position; either may be null. The block's position
// is restored before its lines are visited, since their ends are taken from where its pins now
// lie.
void CDiagramViewBase::RestoreDragOrigin(CBlockObj* block, CZorelDoc* doc, CBlockComment* comment)
{
    if (block && doc) {
        block->m_ptPos = block->m_ptSaved;
        for (CObject* o : doc->m_lineList) {
            auto* line = static_cast<CConnectLineObj*>(o);
            if (line->m_pBlock1 && line->m_pBlock1->m_nNumber == block->m_nNumber)
                line->m_ptStart = PinCentre(doc, line->m_pBlock1, line->m_nPin1, line->m_ptStart);
            if (line->m_pBlock2 && line->m_pBlock2->m_nNumber == block->m_nNumber)
                line->m_ptEnd = PinCentre(doc, line->m_pBlock2, line->m_nPin2, line->m_ptEnd);
        }
    }
    if (comment)
        comment->m_ptPos = comment->m_ptSaved;
}

// Passes each line's stored ends to MoveLineEnd, so the routes follow ends that were changed
// directly.
void CDiagramViewBase::RerouteAllLines()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        doc->MoveLineEnd(line, line->m_ptStart.x, line->m_ptStart.y, TRUE, SideOf(line->m_nPin1));
        doc->MoveLineEnd(line, line->m_ptEnd.x, line->m_ptEnd.y, FALSE, SideOf(line->m_nPin2));
    }
}

// Meant to run after MoveSelection, while m_ptLastMouse still holds the position before the step.
// Returns TRUE if something came too near the border and the step was taken back.
BOOL CDiagramViewBase::RevertMoveIfOutside(int x, int y, const UINT* key)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    const int W = doc->m_rectDiagram.Width(), H = doc->m_rectDiagram.Height();
    bool outside = false;
    const FlaggedSelection& flagged = FlaggedNow(doc);
    for (CBlockObj* b : flagged.blocks) {
        // The side margin is one unit wider where the block has pins. A block with inputs is
        // refused at x 5, as 5 - 5 is not above 0, and accepted at x 6.
        const int m = b->m_nInputs > 0 ? 5 : 4, m2 = b->m_nOutputs > 0 ? 5 : 4;
        if (b->m_ptPos.x - m <= 0 || b->m_ptPos.y - 12 <= 0 || b->m_ptPos.x + b->m_size.cx + m2 >= W ||
            b->m_ptPos.y + b->m_size.cy + 4 >= H) {
            outside = true;
            break;
        }
    }
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if (outside)
            break;
        if (!line->m_bSelected)
            continue;
        for (const CPoint& p : line->m_route.Vector())
            if (p.x <= 2 || p.y <= 2 || p.x + 2 >= W || p.y + 2 >= H) {
                outside = true;
                break;
            }
    }
    for (CBlockComment* c : flagged.comments) {
        if (outside)
            break;
        outside = c->m_ptPos.x <= 4 || c->m_ptPos.y <= 12 || c->m_ptPos.x + c->m_size.cx + 4 >= W ||
                  c->m_ptPos.y + c->m_size.cy + 4 >= H;
    }
    if (!outside)
        return FALSE;
    // Moves by the step reversed: with the last mouse position at (100, 100) and the current one
    // at (108, 100), the selection goes back by (-8, 0).
    MoveSelection(m_ptLastMouse.x - x, m_ptLastMouse.y - y, key);
    return TRUE;
}

// Within 10 units of an edge, scrolls by what remains on that side, at most 100. With the visible
// right edge at 800 of 850 and x at 795, the step is 50; with the visible left edge at 30 and x at
// 35 it is -30.
CSize CDiagramViewBase::AutoScrollStep(int x, int y) const
{
    const CRect visible = GetVisibleScrollRect();
    CSize step(0, 0);
    if (visible.right <= m_sizeScroll.cx && x >= visible.right - 10)
        step.cx = std::min(m_sizeScroll.cx - visible.right, 100);
    else if (visible.left > 0 && x <= visible.left + 10)
        step.cx = -std::min(visible.left, 100);
    if (visible.bottom < m_sizeScroll.cy && y >= visible.bottom - 10)
        step.cy = std::min(m_sizeScroll.cy - visible.bottom, 100);
    else if (visible.top > 0 && y <= visible.top + 10)
        step.cy = -std::min(visible.top, 100);
    return step;
}

void CDiagramViewBase::AutoScroll(BOOL dragging, int x, int y)
{
    if (!dragging)
        return;
    const CSize step = AutoScrollStep(x, y);
    if (step.cx == 0 && step.cy == 0)
        return;
    ScrollAndFollow(step);
    InvalidateDiagram();
}

// ------------------------------------------------------------------ align and distribute

void CDiagramViewBase::AlignSelection(int axis)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || m_selBlocks.IsEmpty())
        return;
    // Changes the flags but not the selection lists. With all flags off, each object can be
    // flagged alone for its own MoveSelection, and the lists serve to set the flags again at the
    // end.
    const auto setFlags = [&](int value) {
        for (CObject* o : m_selLines)
            static_cast<CConnectLineObj*>(o)->m_bSelected = value;
        for (CObject* o : m_selComments)
            static_cast<CBlockComment*>(o)->m_bSelected = value;
        for (CObject* o : m_selBlocks)
            static_cast<CBlockObj*>(o)->m_bSelected = value;
    };
    setFlags(0);
    const bool vertical = axis == 0;
    auto* first = static_cast<CBlockObj*>(m_selBlocks.GetHead());
    // The first block in the selection list stays put and the others take its x for axis 0, or its
    // y otherwise.
    const int reference = vertical ? first->m_ptPos.x : first->m_ptPos.y;
    bool moved = false;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        b->m_bSelected = 1;
        const int delta = reference - (vertical ? b->m_ptPos.x : b->m_ptPos.y);
        if (delta != 0) {
            MoveSelection(vertical ? delta : 0, vertical ? 0 : delta, nullptr);
            moved = true;
        }
        b->m_bSelected = 0;
    }
    if (vertical) {
        CLineList lines;
        for (CObject* o : m_selBlocks) {
            auto* b = static_cast<CBlockObj*>(o);
            const int L = b->m_ptPos.x;
            GetLinesOfBlock(lines, b);
            for (CConnectLineObj* line : lines) {
                auto& p = line->m_route.Vector();
                if (p.size() != 6)
                    continue;
                // In a six-point route the upright segments are points 1 to 2, next to the first
                // block, and 3 to 4, next to the second. The one on this block's side is chosen.
                const int k = line->m_pBlock1 == b ? 1 : 3;
                const int x = p[k].x;
                // Brings a segment left far from the block near it again. For a block at x 200, a
                // segment at 320 goes to 250 and one at 110 goes to 175; those from 126 to 299
                // stay.
                if (x >= L + 100)
                    p[k].x = p[k + 1].x = L + 50;
                else if (x <= L - 75)
                    p[k].x = p[k + 1].x = L - 25;
            }
        }
    }
    for (CObject* o : m_selComments) {
        auto* c = static_cast<CBlockComment*>(o);
        c->m_bSelected = 1;
        const int delta = reference - (vertical ? c->m_ptPos.x : c->m_ptPos.y);
        if (delta != 0) {
            MoveSelection(vertical ? delta : 0, vertical ? 0 : delta, nullptr);
            moved = true;
        }
        c->m_bSelected = 0;
    }
    setFlags(1);
    // One snapshot covers the whole alignment, so a single undo reverts it, and none is saved if
    // nothing moved.
    if (moved) {
        InvalidateDiagram();
        SaveUndoSnapshot();
    }
}

// Inserts before the first block with a greater position, so blocks at equal positions keep the
// order in which they were added.
void CDiagramViewBase::InsertSortedByPosition(CBlockObj* block, CObList& list, int axis)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext advances pos, so the position of the block being compared is kept for
        // InsertBefore.
        POSITION at = pos;
        auto* b = static_cast<CBlockObj*>(list.GetNext(pos));
        if (PosOn(b, axis) > PosOn(block, axis)) {
            list.InsertBefore(at, block);
            return;
        }
    }
    list.AddTail(block);
}

void CDiagramViewBase::DistributeSelection(int axis)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || m_selBlocks.IsEmpty())
        return;
    for (CObject* o : m_selLines)
        static_cast<CConnectLineObj*>(o)->m_bSelected = 0;
    for (CObject* o : m_selComments)
        static_cast<CBlockComment*>(o)->m_bSelected = 0;
    CObList sorted;
    for (CObject* o : m_selBlocks)
        InsertSortedByPosition(static_cast<CBlockObj*>(o), sorted, axis);
    // The selection list itself takes the sorted order, so its head is now the topmost or leftmost
    // block, which serves as the fixed reference.
    m_selBlocks.RemoveAll();
    for (CObject* o : sorted)
        m_selBlocks.AddTail(o);
    const bool horizontal = axis == 1;
    const int reference = PosOn(static_cast<CBlockObj*>(m_selBlocks.GetHead()), axis);
    for (CObject* o : m_selBlocks)
        static_cast<CBlockObj*>(o)->m_bSelected = 0;
    // The pitch runs from origin to origin, whatever the sizes of the blocks. With a spacing of 20
    // spread horizontally it is 50, so blocks starting at 100 go to 100, 150 and 200.
    const int pitch = m_nSpacing + (horizontal ? 30 : 40);
    bool moved = false;
    int k = 0;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        const int delta = reference + k++ * pitch - PosOn(b, axis);
        if (delta == 0)
            continue;
        // Flagged just for its own move, so MoveSelection leaves the other blocks in place and
        // adjusts the lines tied to this one.
        b->m_bSelected = 1;
        MoveSelection(horizontal ? delta : 0, horizontal ? 0 : delta, nullptr);
        b->m_bSelected = 0;
        moved = true;
    }
    for (CObject* o : m_selLines)
        static_cast<CConnectLineObj*>(o)->m_bSelected = 1;
    for (CObject* o : m_selBlocks)
        static_cast<CBlockObj*>(o)->m_bSelected = 1;
    for (CObject* o : m_selComments)
        static_cast<CBlockComment*>(o)->m_bSelected = 1;
    if (moved) {
        InvalidateDiagram();
        SaveUndoSnapshot();
    }
}

// ------------------------------------------------------------------ finding blocks

void CDiagramViewBase::SelectBlockAndScroll(int number)
{
    CZorelDoc* doc = GetZorelDoc();
    CBlockObj* block = doc ? doc->GetBlockByNumber(number) : nullptr;
    if (!block)
        return;
    // Block positions are in diagram units, so they are multiplied by the zoom to get device
    // coordinates.
    CenterOnDevicePoint(CPoint(static_cast<int>(block->m_ptPos.x * doc->m_fZoom),
                               static_cast<int>(block->m_ptPos.y * doc->m_fZoom)));
    m_pCurBlock = nullptr;
    ClearSelection(0);
    SelectBlock(block);
    InvalidateDiagram();
}

void CDiagramViewBase::OnGoToPartner()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !m_pCurBlock)
        return;
    // Partners are linked by number alone: the female block's number is the male's plus 2000, so
    // 2014 and 14 lead to each other. Other kinds of block have no partner.
    int partnerNumber;
    if (m_pCurBlock->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
        partnerNumber = m_pCurBlock->m_nNumber - 2000;
    else if (m_pCurBlock->IsKindOf(RUNTIME_CLASS(CBlockMale)))
        partnerNumber = m_pCurBlock->m_nNumber + 2000;
    else
        return;
    CBlockObj* partner = doc->GetBlockByNumber(partnerNumber);
    if (!partner)
        return;
    CenterOnDevicePoint(CPoint(static_cast<int>(partner->m_ptPos.x * doc->m_fZoom),
                               static_cast<int>(partner->m_ptPos.y * doc->m_fZoom)));
    ClearSelection(0);
    SelectBlock(partner);
    m_pCurBlock = partner;
    InvalidateDiagram();
}

// ------------------------------------------------------------------ undo

BOOL CDiagramViewBase::SaveUndoSnapshot()
{
    // Without a document nothing is saved and the result is FALSE.
    CZorelDoc* doc = GetZorelDoc();
    return doc ? doc->m_UndoManager.SaveSnapshot(doc) : FALSE;
}

void CDiagramViewBase::UndoEdit()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // The selection points into the program that the snapshot replaces.
    ClearCurrentObjects();
    ClearSelection(0);
    doc->m_UndoManager.Undo();
    InvalidateDiagram();
    // Read from the document after the undo, so the shell shows the series name of the restored
    // state.
    GetDocumentShell().ShowSeriesName(doc->m_Machine.strSeriesName);
}

void CDiagramViewBase::RedoEdit()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // As in UndoEdit, the pointers to current and selected objects must be dropped before the
    // program is replaced.
    ClearCurrentObjects();
    ClearSelection(0);
    doc->m_UndoManager.Redo();
    InvalidateDiagram();
    GetDocumentShell().ShowSeriesName(doc->m_Machine.strSeriesName);
}
