// Editing connection lines: straightening routes after a drag, putting a
// dragged line end on another pin, and the junction dots where lines that
// leave the same pin part.
#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "document/zoreldoc.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const CPoint kUnset(JUNCTION_UNSET, JUNCTION_UNSET);

bool IsInput(int pin) { return pin >= 0 && pin < BLOCK_FIRST_OUTPUT; }
bool IsOutput(int pin) { return pin >= BLOCK_FIRST_OUTPUT && pin < BLOCK_PIN_COUNT; }
int SideOf(int pin) { return IsInput(pin) ? 2 : 1; }
bool Within(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// CountLinesAt for many points of one unchanging set of lines, counted up
// to two: each segment's hit band (HitTestTolerance's with tolerance 1: a
// vertical one takes the columns x - 1 and x from its upper end to short of
// its lower end, a horizontal one the rows y - 1 and y likewise) finds the
// asked points along it in their column or row. A point that two lines pass
// is skipped from then on: a trunk that hundreds of lines run down passes
// hundreds of asked points, each counted twice at most.
class LinesAtPoints {
public:
    LinesAtPoints(CZorelDoc* doc, std::vector<CPoint> points)
    {
        std::sort(points.begin(), points.end(), ByXThenY);
        points.erase(std::unique(points.begin(), points.end()), points.end());
        m_points = points;
        m_counts.assign(points.size(), 0);
        std::vector<int> lastLine(points.size(), -1);
        std::vector<Place> places(points.size());
        // Columns by x in the sorted order; rows by y, each along x.
        for (size_t k = 0; k < points.size(); ++k) {
            auto [it, added] = m_columnOf.try_emplace(points[k].x, static_cast<int>(m_runs.size()));
            if (added)
                m_runs.emplace_back();
            places[k] = {it->second, Add(it->second, points[k].y, k), 0, 0};
        }
        std::vector<size_t> byRow(points.size());
        for (size_t k = 0; k < byRow.size(); ++k)
            byRow[k] = k;
        std::sort(byRow.begin(), byRow.end(), [&](size_t a, size_t b) {
            return points[a].y != points[b].y ? points[a].y < points[b].y : points[a].x < points[b].x;
        });
        for (size_t k : byRow) {
            auto [it, added] = m_rowOf.try_emplace(points[k].y, static_cast<int>(m_runs.size()));
            if (added)
                m_runs.emplace_back();
            places[k].rowRun = it->second;
            places[k].row = Add(it->second, points[k].x, k);
        }
        for (Run& r : m_runs) {
            r.next.resize(r.at.size() + 1);
            for (size_t i = 0; i < r.next.size(); ++i)
                r.next[i] = static_cast<int>(i);
        }
        if (points.empty())
            return;
        // Their bounds, inclusive: a segment that passes none looks up no run.
        const int left = points.front().x, right = points.back().x;
        const auto [lowest, highest] = std::minmax_element(
            points.begin(), points.end(), [](const CPoint& a, const CPoint& b) { return a.y < b.y; });
        const int top = lowest->y, bottom = highest->y;
        int lineIndex = 0;
        for (CObject* o : doc->m_lineList) {
            const auto* line = static_cast<const CConnectLineObj*>(o);
            const INT_PTR n = line->m_route.GetSize();
            // A run's points within [from, to) along it, each counted once for the line.
            const auto count = [&](const std::unordered_map<int, int>& runs, int at, int from, int to) {
                const auto it = runs.find(at);
                if (it == runs.end())
                    return;
                Run& r = m_runs[static_cast<size_t>(it->second)];
                const int size = static_cast<int>(r.at.size());
                int i = Next(r, static_cast<int>(std::lower_bound(r.at.begin(), r.at.end(), from) - r.at.begin()));
                for (; i < size && r.at[static_cast<size_t>(i)] < to; i = Next(r, i + 1)) {
                    const size_t k = r.point[static_cast<size_t>(i)];
                    if (lastLine[k] == lineIndex)
                        continue;
                    lastLine[k] = lineIndex;
                    if (++m_counts[k] == 2) {
                        Skip(m_runs[static_cast<size_t>(places[k].columnRun)], places[k].column);
                        Skip(m_runs[static_cast<size_t>(places[k].rowRun)], places[k].row);
                    }
                }
            };
            for (INT_PTR i = 1; i < n; ++i) {
                const CPoint a = i == 1 ? line->m_ptStart : line->m_route[i - 1];
                const CPoint b = line->m_route[i];
                if (a.x == b.x) {
                    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
                    if (a.x < left || a.x - 1 > right || y1 <= top || y0 > bottom)
                        continue;
                    count(m_columnOf, a.x - 1, y0, y1);
                    count(m_columnOf, a.x, y0, y1);
                } else if (a.y == b.y) {
                    const int ext = (n == 2 || i == 1 || i == 3 || i == n - 1) ? 1 : 0;
                    const int x0 = std::min(a.x, b.x) - ext, x1 = std::max(a.x, b.x) + ext;
                    if (a.y < top || a.y - 1 > bottom || x1 <= left || x0 > right)
                        continue;
                    count(m_rowOf, a.y - 1, x0, x1);
                    count(m_rowOf, a.y, x0, x1);
                }
            }
            ++lineIndex;
        }
    }
    // How many lines pass the point, up to two; an asked point.
    int CountAt(int x, int y) const
    {
        const CPoint p(x, y);
        const auto it = std::lower_bound(m_points.begin(), m_points.end(), p, ByXThenY);
        return it != m_points.end() && *it == p ? m_counts[static_cast<size_t>(it - m_points.begin())] : 0;
    }

private:
    // The asked points of one column or row by their place along it; next
    // leads past the points already passed twice.
    struct Run {
        std::vector<int> at;
        std::vector<size_t> point;
        std::vector<int> next;
    };
    // A point's column and row, and its place in each.
    struct Place {
        int columnRun = 0, column = 0, rowRun = 0, row = 0;
    };
    static bool ByXThenY(const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    int Add(int run, int at, size_t point)
    {
        Run& r = m_runs[static_cast<size_t>(run)];
        r.at.push_back(at);
        r.point.push_back(point);
        return static_cast<int>(r.at.size()) - 1;
    }
    static int Next(Run& r, int i)
    {
        int root = i;
        while (r.next[static_cast<size_t>(root)] != root)
            root = r.next[static_cast<size_t>(root)];
        while (i != root) {
            const int after = r.next[static_cast<size_t>(i)];
            r.next[static_cast<size_t>(i)] = root;
            i = after;
        }
        return root;
    }
    static void Skip(Run& r, int i) { r.next[static_cast<size_t>(i)] = i + 1; }

    std::vector<CPoint> m_points; // by x, then y
    std::vector<int> m_counts;
    std::vector<Run> m_runs;
    std::unordered_map<int, int> m_columnOf, m_rowOf; // the run of each x and of each y
};

} // namespace

void CDiagramViewBase::TidyRoute(CConnectLineObj* line)
{
    if (!line)
        return;
    auto& r = line->m_route.Vector();
    const CPoint a = line->m_ptStart, b = line->m_ptEnd;
    if (r.size() == 3) {
        const int mx = (r[0].x + r[2].x) / 2;
        r = {a, CPoint(mx, a.y), CPoint(mx, b.y), b};
    } else if (r.size() == 4) {
        int x = r[1].x;
        if ((x - a.x) * (x - b.x) > 0) {
            if (a.x <= b.x)
                x = x < a.x ? a.x + 5 : b.x - 5;
            else
                x = x > a.x ? a.x - 5 : b.x + 5;
        }
        r[1] = CPoint(x, a.y);
        r[2] = CPoint(x, b.y);
    } else if (r.size() == 6) {
        CPoint p1 = r[1], p2 = r[2], p3 = r[3], p4 = r[4];
        const auto viaP2 = [&] {
            p1.y = a.y;
            p2 = CPoint(p1.x, p2.y);
            p3 = CPoint(p4.x, p2.y);
            p4.y = b.y;
        };
        const auto viaP3 = [&] {
            p1.y = a.y;
            p2 = CPoint(p1.x, p3.y);
            p3 = CPoint(p4.x, p3.y);
            p4.y = b.y;
        };
        if (a.x >= b.x) {
            if (p1.x <= a.x + 5) {
                if (IsOutput(line->m_nPin1))
                    p1.x = a.x + 5;
                viaP2();
            } else if (p4.x < b.x - 5) {
                p1.y = a.y;
                p4.y = b.y;
            } else {
                if (IsInput(line->m_nPin2))
                    p4.x = b.x - 5;
                viaP3();
            }
        } else {
            if (p4.x <= b.x + 5) {
                if (IsOutput(line->m_nPin2))
                    p4.x = b.x + 5;
                viaP3();
            } else if (p1.x < a.x - 5) {
                p1.y = a.y;
                p4.y = b.y;
            } else {
                if (IsInput(line->m_nPin1))
                    p1.x = a.x - 5;
                viaP2();
            }
        }
        r[1] = p1, r[2] = p2, r[3] = p3, r[4] = p4;
        if (a.x != b.x && Within(p2.x, a.x, b.x) && Within(p3.x, a.x, b.x))
            r = {a, p1, CPoint(p1.x, b.y), b};
    }
    if (line->m_junctions.GetSize() != line->m_route.GetSize())
        ResetJunctionMarks(line);
    InvalidateDiagram();
}

int CDiagramViewBase::DropLineEnd(int x, int y, CBlockObj* block, int pin)
{
    (void)x, (void)y;
    CZorelDoc* doc = GetZorelDoc();
    CConnectLineObj* line = m_pCurLine;
    if (!doc || !line || !block || pin < 0 || (line->m_nDragEnd != 1 && line->m_nDragEnd != -1))
        return m_nConnectState;
    const bool lad = doc->m_nMode == DOC_MODE_LAD;
    const bool movingB = line->m_nDragEnd == 1;
    CBlockObj* fixed = movingB ? line->m_pBlock1 : line->m_pBlock2;
    const int fixedPin = movingB ? line->m_nPin1 : line->m_nPin2;
    if (IsPowerRail(block))
        pin = BLOCK_FIRST_OUTPUT;

    const auto refuse = [&](int state) {
        m_nConnectState = state;
        return state;
    };
    if (IsInputTaken(block, pin))
        return refuse(1);
    if ((IsInput(fixedPin) && IsInput(pin)) || (IsOutput(fixedPin) && IsOutput(pin)))
        return refuse(1);
    if (!movingB && IsMaleConnector(fixed) && IsFemaleConnector(block))
        return refuse(1);
    if (doc->LineExists(line, block, pin))
        return refuse(1);
    if (IsInput(pin) ? !CanConnectPins(fixed, block, pin) : !CanConnectPins(block, fixed, fixedPin))
        return refuse(1);
    if (lad ? LadderLoopWith(line, block, pin) : CheckFbdRecursion(line, block, pin) != 0)
        return refuse(2);
    m_nConnectState = 0;

    CPoint& fixedPt = movingB ? line->m_ptStart : line->m_ptEnd;
    CPoint& movingPt = movingB ? line->m_ptEnd : line->m_ptStart;
    const CPoint now = PinPoint(block, pin, fixedPt.y);
    movingPt = now;
    if (IsPowerRail(fixed))
        fixedPt.y = now.y;
    CBlockObj*& movingBlock = movingB ? line->m_pBlock2 : line->m_pBlock1;
    int& movingPin = movingB ? line->m_nPin2 : line->m_nPin1;
    int& movingNumber = movingB ? line->m_nBlock2 : line->m_nBlock1;
    // The old pin is freed when no other line still uses it.
    if (movingBlock && !IsPowerRail(movingBlock) && movingPin >= 0 && movingPin < BLOCK_PIN_COUNT &&
        CountLinesAtPin(movingBlock, movingPin) == 1)
        movingBlock->m_nSource[movingPin] = IsInput(movingPin) ? SRC_UNWIRED : SRC_NONE;
    movingBlock = block;
    movingPin = pin;
    movingNumber = block->m_nNumber;
    line->m_bEndDrag = 0;
    line->m_nDragEnd = 0;

    const bool railRoute = lad && (IsPowerRail(block) || IsPowerRail(fixed));
    if (railRoute) {
        line->m_route.SetSize(2);
        line->m_route[0] = line->m_ptStart;
        line->m_route[1] = line->m_ptEnd;
    } else {
        SetElbowRoute(line);
        const bool fixedIsA = movingB;
        doc->MoveLineEnd(line, fixedPt.x, fixedPt.y, fixedIsA, SideOf(fixedPin));
        doc->MoveLineEnd(line, movingPt.x, movingPt.y, !fixedIsA, SideOf(pin));
    }
    StoreLinkNumbers(line);
    ResetJunctionMarks(line);
    if (!IsPowerRail(block) && CountLinesAtPin(block, pin) > 1)
        UpdateJunctionsAtPin(line, block, FALSE, pin);
    if (fixed && !IsPowerRail(fixed) && CountLinesAtPin(fixed, fixedPin) > 1)
        UpdateJunctionsAtPin(line, fixed, TRUE, fixedPin);
    doc->SetModifiedFlag();
    SaveUndoSnapshot();
    InvalidateDiagram();
    return 0;
}

void CDiagramViewBase::UpdateJunctionsAtPin(CConnectLineObj* line, CBlockObj* block, BOOL refresh, int pin)
{
    if (!line)
        return;
    const INT_PTR old = line->m_junctions.GetSize();
    line->m_junctions.SetSize(line->m_route.GetSize());
    for (INT_PTR i = old; i < line->m_junctions.GetSize(); ++i)
        line->m_junctions[i] = CPoint(0, 0);
    // A pin may hold hundreds of lines: read the index's list, not a copy.
    CZorelDoc* doc = GetZorelDoc();
    if (const auto* indexed = refresh || !doc ? nullptr : doc->IndexedLinesAtPin(block, pin)) {
        FindJunctions(*indexed, {line}, block, pin);
        return;
    }
    CLineList lines;
    GetLinesAtPin(lines, block, pin);
    for (CConnectLineObj* other : lines)
        if (other != line)
            FindJunction(other, line, block, pin);
    if (refresh)
        RefreshJunctionMarks(lines);
}

void CDiagramViewBase::RefreshJunctionMarks(CLineList& lines) { RefreshJunctionMarks(std::vector<CLineList*>{&lines}); }

void CDiagramViewBase::RefreshJunctionMarks(const std::vector<CLineList*>& lists)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    ForgetKeptJunctions();
    if (m_pDeferredJunctionLines) {
        for (CLineList* lines : lists)
            for (CConnectLineObj* line : *lines)
                m_pDeferredJunctionLines->List(line);
        return;
    }
    // Many lines ask many points: index the document's lines once for them all.
    std::unique_ptr<LinesAtPoints> index;
    INT_PTR count = 0;
    for (const CLineList* lines : lists)
        count += lines->GetCount();
    if (count > 4) {
        std::vector<CPoint> asked;
        for (CLineList* lines : lists)
            for (CConnectLineObj* line : *lines)
                for (INT_PTR i = 0; i < std::min(line->m_junctions.GetSize(), line->m_route.GetSize()); ++i)
                    if (line->m_junctions[i] != kUnset)
                        asked.push_back(line->m_route[i]);
        index = std::make_unique<LinesAtPoints>(doc, std::move(asked));
    }
    for (CLineList* lines : lists)
        for (CConnectLineObj* line : *lines) {
            const INT_PTR n = std::min(line->m_junctions.GetSize(), line->m_route.GetSize());
            for (INT_PTR i = 0; i < line->m_junctions.GetSize(); ++i) {
                if (line->m_junctions[i] == kUnset)
                    continue;
                if (i >= n) {
                    line->m_junctions[i] = kUnset;
                    continue;
                }
                const CPoint p = line->m_route[i];
                const int at = index ? index->CountAt(p.x, p.y) : CountLinesAt(doc, p.x, p.y);
                line->m_junctions[i] = at <= 1 ? kUnset : p;
            }
        }
}

namespace {

// A line's route read from the shared pin outwards by the stored index of
// its points: nothing is copied, and a step reads the next point alone.
struct FromPin {
    CConnectLineObj* line;
    const CPoint* points;
    INT_PTR first, step, size;
};

FromPin ReadFromPin(CConnectLineObj* l, const CBlockObj* block, int pin)
{
    const INT_PTR n = l->m_route.GetSize();
    const bool fromA = l->m_pBlock1 == block && l->m_nPin1 == pin;
    return {l, l->m_route.GetData(), fromA ? 0 : n - 1, fromA ? 1 : -1, n};
}

// Sets the mark at the route point unless it stands already (a full set
// of marks with that one): at a pin of many lines nearly every pair finds a
// mark that stands, and one that changes nothing is neither set nor listed.
void Mark(const FromPin& r, INT_PTR at, std::vector<CDiagramViewBase::JunctionChange>* journal)
{
    CConnectLineObj* l = r.line;
    const INT_PTR size = l->m_junctions.GetSize();
    if (at < size && size >= r.size && l->m_junctions[at] == r.points[at])
        return;
    if (journal)
        journal->push_back({l, at, at < size ? l->m_junctions[at] : kUnset, size});
    if (size < r.size) {
        l->m_junctions.SetSize(r.size);
        for (INT_PTR i = size; i < r.size; ++i)
            l->m_junctions[i] = kUnset;
    }
    l->m_junctions[at] = r.points[at];
}

// Where two segments from one point along one axis part, d1 and d2 their
// lengths that way: at the first one's next point or the second one's, or
// at the point on the first one.
enum class Parting { None, FirstNext, SecondNext, First };

Parting PartingOf(int d1, int d2)
{
    // The same direction: a product of two coordinates of a large diagram would overflow.
    if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0)) {
        if (std::abs(d1) == std::abs(d2))
            return Parting::None;
        return std::abs(d1) < std::abs(d2) ? Parting::FirstNext : Parting::SecondNext;
    }
    return Parting::First;
}

size_t HashOf(INT_PTR step, CPoint at, CPoint next = {})
{
    size_t h = static_cast<size_t>(step);
    for (const int v : {at.x, at.y, next.x, next.y})
        h = (h ^ static_cast<unsigned>(v)) * 0x9E3779B97F4A7C15u;
    return h ^ (h >> 29);
}

// The slot of an open table that holds the part same() takes, or the free
// one where it goes.
template <class Same>
unsigned& SlotOf(std::vector<unsigned>& table, size_t hash, Same&& same)
{
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
        if (table[i] == CDiagramViewBase::JunctionReads::kNone || same(table[i]))
            return table[i];
}

// Files a kept line's segment from the point at the step.
void FilePart(CDiagramViewBase::JunctionReads::Pin& kept, unsigned line, INT_PTR step, CPoint at, CPoint next)
{
    using Reads = CDiagramViewBase::JunctionReads;
    const auto member = static_cast<unsigned>(kept.members.size());
    kept.members.push_back({line, Reads::kNone, false, false});
    const auto sameSegment = [&](unsigned p) {
        const Reads::Part& part = kept.parts[p];
        return part.step == step && part.at == at && part.next == next;
    };
    const auto samePoint = [&](unsigned p) { return kept.parts[p].step == step && kept.parts[p].at == at; };
    if (kept.partOf.empty() || 2 * (kept.parts.size() + 1) > kept.partOf.size()) {
        // Room for as many parts again; the later part from a point heads its chain.
        kept.partOf.assign(std::max<size_t>(64, 2 * kept.partOf.size()), Reads::kNone);
        kept.partsAt.assign(kept.partOf.size(), Reads::kNone);
        for (unsigned p = 0; p < kept.parts.size(); ++p) {
            const Reads::Part& part = kept.parts[p];
            SlotOf(kept.partOf, HashOf(part.step, part.at, part.next), [](unsigned) { return false; }) = p;
            SlotOf(kept.partsAt, HashOf(part.step, part.at), [&](unsigned q) {
                return kept.parts[q].step == part.step && kept.parts[q].at == part.at;
            }) = p;
        }
    }
    unsigned& part = SlotOf(kept.partOf, HashOf(step, at, next), sameSegment);
    if (part != Reads::kNone) {
        kept.members[kept.parts[part].last].next = member;
        kept.parts[part].last = member;
        return;
    }
    part = static_cast<unsigned>(kept.parts.size());
    unsigned& first = SlotOf(kept.partsAt, HashOf(step, at), samePoint);
    kept.parts.push_back({step, at, next, member, member, first});
    first = part;
}

// Does the kept line's mark at the route point stand (see Mark)?
bool Stands(const CDiagramViewBase::JunctionReads::Pin& kept, const CDiagramViewBase::JunctionReads::Line& k,
            INT_PTR at)
{
    return at < k.marks && k.marks >= k.size && kept.marks[k.marksAt + at] == kept.points[k.pointsAt + at];
}

// The kept line's parts as its marks now stand.
void Restand(CDiagramViewBase::JunctionReads::Pin& kept, size_t line)
{
    const CDiagramViewBase::JunctionReads::Line& k = kept.lines[line];
    for (int j = 0; j + 1 < k.size; ++j) {
        auto& member = kept.members[k.membersAt + static_cast<unsigned>(j)];
        member.here = Stands(kept, k, k.first + k.step * j);
        member.onward = Stands(kept, k, k.first + k.step * (j + 1));
    }
}

// Marks where the two routes part (see FindJunction); returns the marks
// found, those that already stood too.
int MarkParting(const FromPin& r1, const FromPin& r2, std::vector<CDiagramViewBase::JunctionChange>* journal)
{
    int marks = 0;
    // i1 and i2 the indexes of the point the segments start from.
    const auto decide = [&](INT_PTR i1, INT_PTR i2, int d1, int d2) {
        const Parting parting = PartingOf(d1, d2);
        if (parting == Parting::None)
            return;
        if (parting == Parting::SecondNext)
            Mark(r2, i2 + r2.step, journal);
        else
            Mark(r1, parting == Parting::FirstNext ? i1 + r1.step : i1, journal);
        ++marks;
    };
    // The walk stays within both routes: their points are read unchecked.
    const CPoint *p1 = r1.points, *p2 = r2.points;
    INT_PTR i1 = r1.first, i2 = r2.first;
    for (INT_PTR left = std::min(r1.size, r2.size) - 1; left > 0; --left, i1 += r1.step, i2 += r2.step) {
        const CPoint a0 = p1[i1];
        if (a0 != p2[i2])
            continue;
        const CPoint a1 = p1[i1 + r1.step], b1 = p2[i2 + r2.step];
        if (a1.x == a0.x && b1.x == a0.x)
            decide(i1, i2, a1.y - a0.y, b1.y - a0.y);
        if (a1.y == a0.y && b1.y == a0.y)
            decide(i1, i2, a1.x - a0.x, b1.x - a0.x);
    }
    return marks;
}

} // namespace

int CDiagramViewBase::FindJunction(CConnectLineObj* line1, CConnectLineObj* line2, CBlockObj* block, int pin)
{
    if (!line1 || !line2)
        return 0;
    ForgetKeptJunctions();
    return MarkParting(ReadFromPin(line1, block, pin), ReadFromPin(line2, block, pin), m_pJunctionJournal);
}

void CDiagramViewBase::FindJunctions(const std::vector<CConnectLineObj*>& others,
                                     const std::vector<CConnectLineObj*>& lines, CBlockObj* block, int pin)
{
    if (m_pJunctionReads) {
        if (lines.size() == 1 && FindJunctionsKept(others, lines.front(), block, pin))
            return;
        ForgetKeptJunctions();
    }
    // A pin may hold hundreds of lines, each read against every line given:
    // the given ones are read from the pin once.
    std::vector<FromPin> given;
    given.reserve(lines.size());
    for (CConnectLineObj* l : lines)
        given.push_back(ReadFromPin(l, block, pin));
    // Each other line's marks stand once it is read: only it and the given
    // ones are marked at its turn.
    JunctionDots* dots =
        m_pJunctionDots && m_pJunctionDots->block == block && m_pJunctionDots->pin == pin && lines.size() == 1
            ? m_pJunctionDots
            : nullptr;
    if (dots) {
        dots->dots.clear();
        dots->read = true;
    }
    ForEachLineAhead(others, [&](CConnectLineObj* other) {
        const FromPin r1 = ReadFromPin(other, block, pin);
        for (const FromPin& r2 : given)
            if (r2.line != other)
                MarkParting(r1, r2, m_pJunctionJournal);
        if (dots && other != lines.front()) {
            const CPoint* marks = other->m_junctions.GetData();
            for (INT_PTR j = 0, n = std::min(other->m_junctions.GetSize(), r1.size); j < n; ++j)
                if (IsJunctionSet(marks[j]))
                    dots->dots.push_back(r1.points[j]);
        }
    });
}

bool CDiagramViewBase::FindJunctionsKept(const std::vector<CConnectLineObj*>& others, CConnectLineObj* line,
                                         CBlockObj* block, int pin)
{
    // The new line comes last; the kept ones still stand first, in their
    // order, and the lines added since without a reading here follow them.
    JunctionReads& reads = *m_pJunctionReads;
    const JunctionReads::Key at(block, pin);
    JunctionReads::Pin& kept = reads.pins[at];
    bool same = !others.empty() && others.back() == line && kept.lines.size() < others.size();
    for (size_t i = 0; same && i < kept.lines.size(); ++i)
        same = kept.lines[i].line == others[i];
    if (!same)
        return false;
    // The lines marked here are kept here alone.
    const auto keepHereAlone = [&](const CConnectLineObj* l) {
        const bool fromA = l->m_pBlock1 == block && l->m_nPin1 == pin;
        const JunctionReads::Key far(fromA ? l->m_pBlock2 : l->m_pBlock1, fromA ? l->m_nPin2 : l->m_nPin1);
        if (far != at)
            reads.pins.erase(far);
    };
    keepHereAlone(line);
    for (size_t i = kept.lines.size(); i + 1 < others.size(); ++i) {
        CConnectLineObj* l = others[i];
        keepHereAlone(l);
        const FromPin r = ReadFromPin(l, block, pin);
        const INT_PTR marks = l->m_junctions.GetSize();
        kept.lines.push_back({l, static_cast<int>(r.first), static_cast<int>(r.step), static_cast<int>(r.size),
                              static_cast<int>(marks), static_cast<unsigned>(kept.points.size()),
                              static_cast<unsigned>(kept.marks.size()), 0,
                              static_cast<unsigned>(kept.members.size())});
        for (INT_PTR j = 0; j + 1 < r.size; ++j)
            FilePart(kept, static_cast<unsigned>(i), j, r.points[r.first + r.step * j],
                     r.points[r.first + r.step * (j + 1)]);
        kept.points.insert(kept.points.end(), r.points, r.points + r.size);
        kept.marks.insert(kept.marks.end(), l->m_junctions.GetData(), l->m_junctions.GetData() + marks);
        kept.marks.resize(kept.marks.size() + static_cast<size_t>(std::max<INT_PTR>(r.size - marks, 0)), kUnset);
        Restand(kept, i);
    }
    // The copies stand as the lines do: Mark reads a line only to set a mark.
    JunctionDots* dots = m_pJunctionDots && m_pJunctionDots->block == block && m_pJunctionDots->pin == pin
                             ? m_pJunctionDots
                             : nullptr;
    if (dots) {
        dots->dots.clear();
        dots->read = true;
    }
    // A kept line and the new one part only where both stand on one point
    // at one step (MarkParting): the new line's points find the kept lines
    // there, by the segment they run on. The marks are set in the order
    // reading each kept line in turn would set them, by step and axis.
    struct Change {
        unsigned line; // the kept line whose turn sets it
        INT_PTR step;
        bool level;
        INT_PTR at; // on the new line, or on the kept one
        bool onNew;
        bool operator<(const Change& o) const
        {
            return std::tie(line, step, level) < std::tie(o.line, o.step, o.level);
        }
    };
    std::vector<Change> changes;
    const FromPin r2 = ReadFromPin(line, block, pin);
    for (INT_PTR j = 0, i2 = r2.first; j + 1 < r2.size; ++j, i2 += r2.step) {
        const CPoint a0 = r2.points[i2], b1 = r2.points[i2 + r2.step];
        if (kept.partsAt.empty())
            break;
        // Of the kept lines that mark the new line at its next point, the
        // first one's turn does; the others would again.
        Change onNew{JunctionReads::kNone, j, false, i2 + r2.step, true};
        const unsigned first = SlotOf(kept.partsAt, HashOf(j, a0),
                                      [&](unsigned p) { return kept.parts[p].step == j && kept.parts[p].at == a0; });
        for (unsigned p = first; p != JunctionReads::kNone; p = kept.parts[p].sibling) {
            const JunctionReads::Part& part = kept.parts[p];
            const CPoint a1 = part.next;
            const auto parting = [&](bool level, Parting how) {
                if (how == Parting::SecondNext) {
                    const Change c{kept.members[part.first].line, j, level, i2 + r2.step, true};
                    if (onNew.line == JunctionReads::kNone || c < onNew)
                        onNew = c;
                } else if (how != Parting::None) {
                    for (unsigned m = part.first; m != JunctionReads::kNone; m = kept.members[m].next) {
                        const JunctionReads::Member& member = kept.members[m];
                        if (how == Parting::FirstNext ? member.onward : member.here)
                            continue;
                        const JunctionReads::Line& k = kept.lines[member.line];
                        const INT_PTR at = k.first + k.step * (how == Parting::FirstNext ? j + 1 : j);
                        changes.push_back({member.line, j, level, at, false});
                    }
                }
            };
            if (a1.x == a0.x && b1.x == a0.x)
                parting(false, PartingOf(a1.y - a0.y, b1.y - a0.y));
            if (a1.y == a0.y && b1.y == a0.y)
                parting(true, PartingOf(a1.x - a0.x, b1.x - a0.x));
        }
        if (onNew.line != JunctionReads::kNone)
            changes.push_back(onNew);
    }
    std::sort(changes.begin(), changes.end());
    for (const Change& c : changes) {
        if (c.onNew) {
            Mark(r2, c.at, m_pJunctionJournal);
            continue;
        }
        JunctionReads::Line& k = kept.lines[c.line];
        if (Stands(kept, k, c.at))
            continue;
        Mark({k.line, kept.points.data() + k.pointsAt, k.first, k.step, k.size}, c.at, m_pJunctionJournal);
        k.marks = static_cast<int>(k.line->m_junctions.GetSize());
        std::copy_n(k.line->m_junctions.GetData(), k.marks, kept.marks.data() + k.marksAt);
        kept.Unlist(c.line);
        Restand(kept, c.line);
    }
    if (dots) {
        for (; kept.dotLines < kept.lines.size(); ++kept.dotLines) {
            JunctionReads::Line& k = kept.lines[kept.dotLines];
            k.dotsAt = static_cast<unsigned>(kept.dots.size());
            const CPoint* marks = kept.marks.data() + k.marksAt;
            for (INT_PTR j = 0, n = std::min(k.marks, k.size); j < n; ++j)
                if (IsJunctionSet(marks[j]))
                    kept.dots.push_back(kept.points[k.pointsAt + j]);
        }
        dots->dots = kept.dots;
    }
    return true;
}

void CDiagramViewBase::PutBackKeptJunctions(const std::vector<JunctionChange>& changed)
{
    if (!m_pJunctionReads)
        return;
    // Marks go back to a length they had, within the room of their copies.
    for (const JunctionChange& c : changed)
        for (const JunctionReads::Key& at : {JunctionReads::Key(c.line->m_pBlock1, c.line->m_nPin1),
                                             JunctionReads::Key(c.line->m_pBlock2, c.line->m_nPin2)})
            if (const auto it = m_pJunctionReads->pins.find(at); it != m_pJunctionReads->pins.end())
                for (size_t i = 0; i < it->second.lines.size(); ++i)
                    if (JunctionReads::Line& k = it->second.lines[i]; k.line == c.line) {
                        k.marks = static_cast<int>(k.line->m_junctions.GetSize());
                        std::copy_n(k.line->m_junctions.GetData(), k.marks, it->second.marks.data() + k.marksAt);
                        it->second.Unlist(i);
                        Restand(it->second, i);
                    }
}

void CDiagramViewBase::ForgetKeptJunctions()
{
    if (m_pJunctionReads)
        m_pJunctionReads->pins.clear();
}

void CDiagramViewBase::FindJunctionsOfMoved(const std::vector<CConnectLineObj*>& lines,
                                            const std::vector<CConnectLineObj*>& moved,
                                            const std::vector<CConnectLineObj*>& stayed, CBlockObj* block, int pin)
{
    ForgetKeptJunctions();
    const auto byPairs = [&] {
        for (CConnectLineObj* l : lines) {
            ResetJunctionMarks(l);
            FindJunctions(moved, {l}, block, pin);
        }
        FindJunctions(stayed, lines, block, pin);
    };
    // The marks by step and place want the moved lines once each, listed
    // alike, and no journal (its order would differ).
    std::unordered_map<const CConnectLineObj*, int> turn; // of each moved line, its place in lines
    for (CConnectLineObj* l : lines)
        turn.emplace(l, static_cast<int>(turn.size()));
    const std::unordered_set<const CConnectLineObj*> movedOnce(moved.begin(), moved.end());
    if (m_pJunctionJournal || turn.size() != lines.size() || movedOnce.size() != lines.size() ||
        moved.size() != lines.size() ||
        !std::all_of(moved.begin(), moved.end(), [&](const CConnectLineObj* l) { return turn.count(l) != 0; })) {
        byPairs();
        return;
    }
    for (CConnectLineObj* l : lines)
        ResetJunctionMarks(l);
    // A pair marks only where both routes, read from the pin, stand on the
    // same point at the same step and go on along one axis (FindJunction):
    // the segments are grouped by step, point and axis, and each is marked
    // as its pairs in the group would mark it. A moved line keeps, of the
    // pairs read before its turn came, none of the marks they gave it.
    struct Entry {
        FromPin route;
        INT_PTR step;
        int d;    // along the axis
        int turn; // -1: a line that stayed
    };
    struct Stats {
        int longestUp = 0, longestDown = 0; // by length, the way d counts
        int notUp = 0, notDown = 0, all = 0; // d <= 0, d >= 0
        void Add(int d)
        {
            if (d > 0)
                longestUp = std::max(longestUp, d);
            if (d < 0)
                longestDown = std::max(longestDown, -d);
            notUp += d <= 0;
            notDown += d >= 0;
            ++all;
        }
        // Is one longer the same way (the shorter one is marked at its next
        // point)? Is one the other way, or either of no length (the first
        // line of the pair is marked at its own point)?
        bool Longer(int d) const { return d > 0 ? longestUp > d : d < 0 && longestDown > -d; }
        bool Parts(int d) const { return d > 0 ? notUp > 0 : d < 0 ? notDown > 0 : all > 0; }
    };
    struct Key {
        INT_PTR step;
        CPoint at;
        bool vertical;
        bool operator==(const Key& o) const { return step == o.step && at == o.at && vertical == o.vertical; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return ((static_cast<size_t>(k.step) * 1000003u ^ static_cast<unsigned>(k.at.x)) * 1000003u ^
                    static_cast<unsigned>(k.at.y)) * 2 + k.vertical;
        }
    };
    std::unordered_map<Key, size_t, KeyHash> groupOf;
    std::vector<Entry> entries;
    std::vector<size_t> groups; // of the entries
    const auto file = [&](CConnectLineObj* l, int at) {
        const FromPin r = ReadFromPin(l, block, pin);
        for (INT_PTR j = 0; j + 1 < r.size; ++j) {
            const CPoint p = r.points[r.first + r.step * j], q = r.points[r.first + r.step * (j + 1)];
            for (const bool vertical : {true, false})
                if (vertical ? q.x == p.x : q.y == p.y) {
                    const auto [it, added] = groupOf.try_emplace(Key{j, p, vertical}, groupOf.size());
                    entries.push_back({r, j, vertical ? q.y - p.y : q.x - p.x, at});
                    groups.push_back(it->second);
                }
        }
    };
    for (CConnectLineObj* l : moved)
        file(l, turn[l]);
    for (CConnectLineObj* l : stayed)
        file(l, -1);
    std::vector<Stats> every(groupOf.size()), ofMoved(groupOf.size()), later(groupOf.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        every[groups[e]].Add(entries[e].d);
        if (entries[e].turn >= 0)
            ofMoved[groups[e]].Add(entries[e].d);
    }
    const auto mark = [&](const Entry& e, INT_PTR j) { Mark(e.route, e.route.first + e.route.step * j, nullptr); };
    // A line that stayed is the first line of a pair with each moved one.
    for (size_t e = 0; e < entries.size(); ++e)
        if (const Entry& x = entries[e]; x.turn < 0) {
            if (ofMoved[groups[e]].Longer(x.d))
                mark(x, x.step + 1);
            if (ofMoved[groups[e]].Parts(x.d))
                mark(x, x.step);
        }
    // A moved line is the second line of a pair with every other line, and
    // the first line of a pair with each moved one whose turn came after:
    // either way a longer one marks it at its next point.
    std::vector<size_t> byTurn;
    for (size_t e = 0; e < entries.size(); ++e)
        if (entries[e].turn >= 0)
            byTurn.push_back(e);
    std::stable_sort(byTurn.begin(), byTurn.end(),
                     [&](size_t a, size_t b) { return entries[a].turn > entries[b].turn; });
    for (size_t k = 0; k < byTurn.size();) {
        const int at = entries[byTurn[k]].turn;
        size_t end = k;
        for (; end < byTurn.size() && entries[byTurn[end]].turn == at; ++end) {
            const Entry& x = entries[byTurn[end]];
            const size_t g = groups[byTurn[end]];
            if (every[g].Longer(x.d))
                mark(x, x.step + 1);
            if (later[g].Parts(x.d))
                mark(x, x.step);
        }
        for (; k < end; ++k)
            later[groups[byTurn[k]]].Add(entries[byTurn[k]].d);
    }
}

void CDiagramViewBase::PutBackJunctionMarks(const std::vector<JunctionChange>& changed)
{
    // Latest first: a mark set twice goes back to what stood before the first.
    for (auto c = changed.rbegin(); c != changed.rend(); ++c) {
        c->line->m_junctions[c->index] = c->was;
        c->line->m_junctions.SetSize(c->size);
    }
}

int CDiagramViewBase::MarkJunctionsWith(CConnectLineObj* line, CLineList& lines, CBlockObj* block, int pin)
{
    int marks = 0;
    for (CConnectLineObj* other : lines)
        if (other != line)
            marks += FindJunction(line, other, block, pin);
    return marks;
}
