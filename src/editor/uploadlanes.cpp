// The upload's lines on lanes of their own (uploadlanes.h): each gap between
// two columns is a channel whose lanes, 5 apart, go to the sources that turn
// there, nearest the gesture's own turn first; a source whose line leaves
// at the height where another's enters takes a lane left of it.
#include "blocks/connectors.h"
#include "document/zoreldoc.h"
#include "editor/uploadlanes.h"
#include "editor/uploadlanes_util.h"
#include "editor/viewbase.h"

#include <algorithm>
#include <climits>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using namespace upload_lanes;

namespace {

constexpr int kLaneOffset = 2; // lanes lie this far right of the gesture's turns
constexpr int kRedeals = 3;    // times a gap's lanes are dealt again for a stuck source

// The route the gesture gives a line between the two pins.
std::vector<CPoint> GestureRoute(CZorelDoc& doc, const UploadLine& l, const std::vector<CPoint>* route)
{
    CConnectLineObj line;
    line.m_ptStart = l.in, line.m_pBlock1 = l.consumer, line.m_nPin1 = l.pin;
    line.m_ptEnd = l.out, line.m_pBlock2 = l.source, line.m_nPin2 = BLOCK_FIRST_OUTPUT;
    if (route)
        line.m_route.Vector() = *route;
    else
        CDiagramViewBase::SetElbowRoute(&line);
    doc.MoveLineEnd(&line, l.in.x, l.in.y, TRUE, 2);
    doc.MoveLineEnd(&line, l.out.x, l.out.y, FALSE, 1);
    return line.m_route.Vector();
}

// One source's turns in one gap: the heights where its lines run off to
// the left (from its output, or across the gap's left column) and to the
// right (into an input, or across the right column).
struct Net {
    const CBlockObj* source;
    std::vector<int> left, right;
    int top = INT_MAX, bottom = INT_MIN;
    int end = INT_MAX; // the leftmost input its lines end at in the gap
    int lane = 0;      // steps of 5 from the gap's first lane, rightwards
    bool offRow = false; // lines into inputs just off the source's row
    int row = INT_MIN;   // the source's row, where its lines come in from its output
    void Add(int y, bool toLeft)
    {
        (toLeft ? left : right).push_back(y);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

// A source's lines in a gap turn on one lane; its line into a block that
// stands in the gap (an open connector beside the column) on one of its own,
// near that block; its lines into inputs within a dot's width of where it
// comes in on one right of its others: turning on theirs, they would leave
// a dot beside the dot where those part. By source, and which of the three.
enum NetKind { kOnColumn, kBeside, kOffRow };
using NetKey = std::pair<const CBlockObj*, int>;

class LanePlanner {
public:
    LanePlanner(CZorelDoc& doc, int columnStep) : m_doc(doc), m_step(columnStep), m_blocks(doc)
    {
        std::set<int> xs;
        for (CObject* o : doc.m_blockList)
            xs.insert(static_cast<CBlockObj*>(o)->m_ptPos.x);
        for (auto it = xs.begin(); it != xs.end(); ++it)
            if (std::next(it) == xs.end() || *std::next(it) - *it > columnStep / 2)
                m_columns.push_back(*it);
        for (CObject* o : doc.m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (std::binary_search(m_columns.begin(), m_columns.end(), static_cast<int>(b->m_ptPos.x)))
                m_width = std::max(m_width, static_cast<int>(b->m_size.cx));
            else if (const int g = Column(b); g < static_cast<int>(m_columns.size()))
                m_inGap[g].push_back(b);
        }
    }

    UploadLanes Plan(const std::vector<UploadLine>& lines, bool cutsFollow)
    {
        UploadLanes plan;
        plan.routes.resize(lines.size());
        if (lines.empty() || m_columns.empty())
            return plan;
        // Where lines meet pins, from the blocks' edges.
        for (const UploadLine& l : lines)
            if (OnColumn(l.consumer) && OnColumn(l.source)) {
                m_dIn = l.consumer->m_ptPos.x - l.in.x;
                m_dOut = l.out.x - l.source->m_ptPos.x - l.source->m_size.cx;
                break;
            }
        const int gaps = static_cast<int>(m_columns.size()) + 1; // gap g lies left of column g
        std::vector<std::map<NetKey, Net>> nets(static_cast<size_t>(gaps));
        // Per line: its shape and the gaps of its turns (-1: none).
        struct Shape {
            bool back = false;
            int inGap = -1, outGap = -1, level = 0;
            int kind = kOnColumn; // of the net it turns with in its gap
        };
        std::vector<Shape> shapes(lines.size());
        for (size_t k = 0; k < lines.size(); ++k) {
            const UploadLine& l = lines[k];
            const int ci = Column(l.consumer), si = Column(l.source);
            Shape& sh = shapes[k];
            if (si < ci) {
                if (l.in.y == l.out.y)
                    continue; // straight across
                // Across several columns: the gap nearest the consumer
                // where the line crosses no block.
                sh.inGap = ci;
                for (int g = ci; cutsFollow && g > si + 1 && Crosses(Route(l, false, 0, Lane0(g), 0)); --g)
                    sh.inGap = g - 1;
            } else {
                const std::vector<CPoint> r = GestureRoute(m_doc, l, nullptr);
                if (r.size() != 6 || r[1].x >= r[0].x || r[4].x <= r[5].x)
                    continue;
                sh.back = true;
                sh.inGap = ci, sh.outGap = si + 1, sh.level = r[2].y;
            }
            // A line that crosses a block wherever its lanes are is cut: it
            // keeps the gaps' own turns (where cuts follow).
            plan.routes[k] = Route(l, sh.back, sh.level, Lane0(sh.inGap), sh.back ? Lane0(sh.outGap) : 0);
            if (cutsFollow && Crosses(plan.routes[k])) {
                sh.inGap = sh.outGap = -1;
                continue;
            }
            sh.kind = InKey(l).second;
        }
        // The lines' turns filed by gap and net, in the gaps given (all: none given).
        const auto file = [&](const std::set<int>& only) {
            const auto in = [&](int g) { return g >= 0 && (only.empty() || only.count(g)); };
            for (int g = 0; g < gaps; ++g)
                if (in(g))
                    nets[static_cast<size_t>(g)].clear();
            for (size_t k = 0; k < lines.size(); ++k) {
                const UploadLine& l = lines[k];
                const Shape& sh = shapes[k];
                if (in(sh.inGap)) {
                    Net& n = nets[static_cast<size_t>(sh.inGap)][{l.source, sh.kind}];
                    n.source = l.source;
                    n.offRow = sh.kind == kOffRow;
                    n.Add(l.in.y, false);
                    n.end = std::min(n.end, static_cast<int>(l.in.x));
                    n.Add(sh.back ? sh.level : l.out.y, !sh.back);
                    if (!sh.back)
                        n.row = l.out.y;
                }
                if (sh.back && in(sh.outGap)) {
                    Net& out = nets[static_cast<size_t>(sh.outGap)][{l.source, kOnColumn}];
                    out.source = l.source;
                    out.Add(l.out.y, true);
                    out.Add(sh.level, true);
                }
            }
        };
        file({});
        plan.grow.assign(static_cast<size_t>(gaps), 0);
        for (int g = 0; g < gaps; ++g)
            plan.grow[static_cast<size_t>(g)] = Channel(g, nets[static_cast<size_t>(g)]);
        // Inputs whose dots would stand within a dot's width of a dot where
        // the source's lines come in: their lines turn on a lane of their own
        // where there is room for it right of the others', and the gaps'
        // lanes are dealt again.
        std::set<std::tuple<int, const CBlockObj*, int>> offRow; // gap, source, input's y
        for (int g = 0; g < gaps; ++g)
            for (const auto& [key, n] : nets[static_cast<size_t>(g)]) {
                if (key.second != kOnColumn)
                    continue;
                const std::vector<int> dots = Dots(n);
                if (std::find(dots.begin(), dots.end(), n.row) != dots.end())
                    for (int r : dots)
                        if (r != n.row && std::abs(r - n.row) <= JUNCTION_DOT_REACH &&
                            std::find(n.left.begin(), n.left.end(), r) == n.left.end())
                            offRow.emplace(g, n.source, r);
            }
        std::set<int> dealt;
        for (size_t k = 0; k < lines.size() && !offRow.empty(); ++k) {
            Shape& sh = shapes[k];
            const UploadLine& l = lines[k];
            if (sh.inGap < 0 || sh.back || sh.kind != kOnColumn || !offRow.count({sh.inGap, l.source, l.in.y}))
                continue;
            // Two right of where the others may turn, as far left as the gap lets them.
            const int others = nets[static_cast<size_t>(sh.inGap)][{l.source, kOnColumn}].lane;
            const int x = Lane0(sh.inGap) + kLaneStep * (std::min(others, FirstLane(sh.inGap)) + 2);
            if (x > l.in.x - kEndStub || (cutsFollow && Crosses(Route(l, false, 0, x, 0))))
                continue;
            sh.kind = kOffRow;
            dealt.insert(sh.inGap);
        }
        if (!dealt.empty()) {
            file(dealt);
            for (int g : dealt)
                plan.grow[static_cast<size_t>(g)] = Channel(g, nets[static_cast<size_t>(g)]);
        }
        for (size_t k = 0; k < lines.size(); ++k) {
            const Shape& sh = shapes[k];
            if (sh.inGap < 0)
                continue;
            const auto lane = [&](int g, const NetKey& key) {
                return Lane0(g) + kLaneStep * nets[static_cast<size_t>(g)][key].lane;
            };
            plan.routes[k] = Route(lines[k], sh.back, sh.level, lane(sh.inGap, {lines[k].source, sh.kind}),
                                   sh.back ? lane(sh.outGap, {lines[k].source, kOnColumn}) : 0);
            // The gesture keeps the route as it is, or the line keeps the gesture's.
            if (GestureRoute(m_doc, lines[k], &plan.routes[k]) != plan.routes[k])
                plan.routes[k].clear();
        }
        return plan;
    }

private:
    NetKey InKey(const UploadLine& l) const { return {l.source, OnColumn(l.consumer) ? kOnColumn : kBeside}; }
    // The column a block stands in, or the one right of the gap it stands in.
    int Column(const CBlockObj* b) const
    {
        const auto it = std::lower_bound(m_columns.begin(), m_columns.end(), b->m_ptPos.x);
        return static_cast<int>(it - m_columns.begin());
    }
    bool OnColumn(const CBlockObj* b) const
    {
        return std::binary_search(m_columns.begin(), m_columns.end(), static_cast<int>(b->m_ptPos.x));
    }
    // The x of the column left or right of gap g, beyond the outer ones
    // one column step on.
    int LeftX(int g) const
    {
        return g > 0 ? m_columns[static_cast<size_t>(g - 1)] : m_columns.front() - m_step;
    }
    int RightX(int g) const
    {
        return g < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(g)] : m_columns.back() + m_step;
    }
    // The first lane of gap g: 2 right of the gesture's own turn between
    // two columns one step apart. The cuts put a connector where it meets no
    // line grown by 2 and then cut every line that the connector grown by 2
    // meets; connectors stand 20, 35 and every 20 from there from the pins,
    // so their edges are as far from the turn as the lanes, 5 apart from
    // here, never come: no lane runs 2 or 3 beside a connector's place.
    int Lane0(int g) const
    {
        const int in = RightX(g) - m_dIn;
        return (in + RightX(g) - m_step + m_width + m_dOut) / 2 + kLaneOffset;
    }
    static std::vector<CPoint> Route(const UploadLine& l, bool back, int level, int inX, int outX)
    {
        if (!back)
            return {l.in, CPoint(inX, l.in.y), CPoint(inX, l.out.y), l.out};
        return {l.in, CPoint(inX, l.in.y), CPoint(inX, level), CPoint(outX, level), CPoint(outX, l.out.y), l.out};
    }
    bool Crosses(const std::vector<CPoint>& r) const
    {
        for (size_t i = 0; i + 1 < r.size(); ++i)
            if (m_blocks.Crosses(r[i], r[i + 1]))
                return true;
        return false;
    }

    // The lanes of one gap, top down: each source on the free lane nearest
    // the gesture's turn, right of the sources whose lines leave where its
    // own enter and left of those whose lines enter where its own leave.
    // Returns the lanes of 5 the gap must grow by on its left.
    int Channel(int g, std::map<NetKey, Net>& byNet)
    {
        if (byNet.empty())
            return 0;
        std::vector<Net*> nets;
        for (auto& [key, n] : byNet)
            nets.push_back(&n);
        std::sort(nets.begin(), nets.end(), [](const Net* a, const Net* b) {
            return std::make_tuple(a->top, a->bottom, a->source->m_nNumber) <
                   std::make_tuple(b->top, b->bottom, b->source->m_nNumber);
        });
        // Who must stand left of whom.
        std::unordered_map<int, std::vector<Net*>> entering;
        for (Net* n : nets)
            for (int y : n->right)
                entering[y].push_back(n);
        // By whom, and by how many lanes at least.
        using Apart = std::pair<Net*, int>;
        std::unordered_map<const Net*, std::vector<Apart>> leftOf, rightOf;
        const auto order = [&](Net* l, Net* r, int lanes) {
            leftOf[l].emplace_back(r, lanes);
            rightOf[r].emplace_back(l, lanes);
        };
        // Lines off their source's row two lanes right of its others: where
        // they leave the row no dot stands a lane beside the others'.
        for (Net* n : nets)
            if (n->offRow)
                for (Net* m : nets)
                    if (m->source == n->source && !m->offRow)
                        order(m, n, 2);
        for (Net* n : nets)
            for (int y : n->left)
                for (int dy = -kNear; dy <= kNear; ++dy)
                    if (const auto it = entering.find(y + dy); it != entering.end())
                        for (Net* m : it->second)
                            if (m->source != n->source)
                                order(n, m, 1);
        // A dot within a dot's width of the height where another source's
        // line runs off: the dot's lane keeps off that line's side, and off
        // the lane beside it.
        std::unordered_map<const Net*, std::vector<int>> dots;
        std::map<int, std::vector<Net*>> rightAt, leftAt;
        for (Net* n : nets) {
            dots[n] = Dots(*n);
            for (int y : n->right)
                rightAt[y].push_back(n);
            for (int y : n->left)
                leftAt[y].push_back(n);
        }
        for (Net* n : nets)
            for (int y : dots[n])
                for (const bool right : {true, false}) {
                    const auto& at = right ? rightAt : leftAt;
                    for (auto it = at.lower_bound(y - JUNCTION_DOT_REACH);
                         it != at.end() && it->first <= y + JUNCTION_DOT_REACH; ++it)
                        for (Net* m : it->second)
                            if (m->source != n->source)
                                right ? order(n, m, 2) : order(m, n, 2);
                }
        const int count = static_cast<int>(nets.size());
        const bool open = g == static_cast<int>(m_columns.size()); // nothing right of it
        const int lane0 = Lane0(g);
        const int most = open ? count + 1 : (RightX(g) - m_dIn - kEndStub - lane0) / kLaneStep;
        // Each source clear of its inputs, and left of the blocks standing
        // in the gap where it passes them.
        std::vector<const CBlockObj*> standing;
        if (const auto it = m_inGap.find(g); it != m_inGap.end())
            standing = it->second;
        std::sort(standing.begin(), standing.end(),
                  [](const CBlockObj* a, const CBlockObj* b) { return a->m_ptPos.y < b->m_ptPos.y; });
        int tallest = 0;
        for (const CBlockObj* b : standing)
            tallest = std::max(tallest, static_cast<int>(b->m_size.cy));
        std::unordered_map<const Net*, int> bound;
        int lowest = most;
        for (const Net* n : nets) {
            int hi = std::min(most, DivDown(n->end - kEndStub - lane0, kLaneStep));
            auto b = std::lower_bound(standing.begin(), standing.end(), n->top - tallest - kNear,
                                      [](const CBlockObj* x, int y) { return x->m_ptPos.y < y; });
            for (; b != standing.end() && (*b)->m_ptPos.y - 5 - kNear < n->bottom; ++b)
                if (n->top < (*b)->m_ptPos.y + (*b)->m_size.cy + kNear)
                    hi = std::min(hi, DivDown((*b)->m_ptPos.x - 2 - kNear - 1 - lane0, kLaneStep));
            bound[n] = hi;
        }
        // The rightmost lane each may take with those that must stand right
        // of it (a few rounds: a loop of such demands cannot be kept).
        std::unordered_map<const Net*, int> reach = bound;
        for (int round = 0, changed = 1; changed && round < 8; ++round) {
            changed = 0;
            for (auto it = nets.rbegin(); it != nets.rend(); ++it)
                for (const auto& [m, lanes] : leftOf[*it])
                    if (reach[m] - lanes < reach[*it])
                        reach[*it] = reach[m] - lanes, changed = 1;
        }
        for (const Net* n : nets)
            lowest = std::min(lowest, reach[n]);
        // Lines into blocks standing in the gap first: each turns as near its
        // block as it can, where the block keeps the cuts' connectors off its
        // short end. Then the others around them.
        std::vector<Net*> beside, others;
        for (Net* n : nets)
            (n->end < RightX(g) - m_dIn ? beside : others).push_back(n);
        std::unordered_set<const Net*> placed;
        std::map<int, std::vector<const Net*>> taken; // by lane, the nets placed first
        std::map<int, std::vector<const Net*>> onLane; // by lane, every net placed
        // A lane beside another source's whose span comes within a dot's
        // width of a dot of either: the dot would read as joining both.
        // Nor may a dot lie within a dot's width of another source's line
        // that runs across its lane: those that leave a lane to the right
        // cross every lane right of it, those to the left every lane left.
        using Rows = std::map<int, std::vector<const Net*>>; // by y, of the nets placed
        Rows rightRows, leftRows, dotRows;
        const auto nearRow = [&](const Rows& rows, int y, const Net* n, auto&& crosses) {
            for (auto it = rows.lower_bound(y - JUNCTION_DOT_REACH);
                 it != rows.end() && it->first <= y + JUNCTION_DOT_REACH; ++it)
                for (const Net* m : it->second)
                    if (m->source != n->source && crosses(m))
                        return true;
            return false;
        };
        const auto dotClear = [&](const Net* n, int k) {
            for (const int side : {k - 1, k + 1})
                if (const auto it = onLane.find(side); it != onLane.end())
                    for (const Net* m : it->second)
                        if (m->source != n->source && (NearSpan(dots[n], *m) || NearSpan(dots[m], *n)))
                            return false;
            const auto leftOfK = [k](const Net* m) { return m->lane < k; };
            const auto rightOfK = [k](const Net* m) { return m->lane > k; };
            for (int y : dots[n])
                if (nearRow(rightRows, y, n, leftOfK) || nearRow(leftRows, y, n, rightOfK))
                    return false;
            for (int y : n->right)
                if (nearRow(dotRows, y, n, rightOfK))
                    return false;
            for (int y : n->left)
                if (nearRow(dotRows, y, n, leftOfK))
                    return false;
            return true;
        };
        int least = 0;
        std::vector<Net*> stuck; // those that found no lane with their room
        const auto sweep = [&](const std::vector<Net*>& order, bool nearBlock) {
            std::set<int> free;
            for (int k = lowest - 2 * count - 2; k <= most; ++k)
                free.insert(k);
            using Active = std::pair<int, int>; // bottom, lane
            std::priority_queue<Active, std::vector<Active>, std::greater<Active>> active;
            for (Net* n : order) {
                while (!active.empty() && active.top().first + kGapAlong <= n->top) {
                    free.insert(active.top().second);
                    active.pop();
                }
                int lo = INT_MIN, hi = reach[n];
                for (const auto& [m, lanes] : rightOf[n])
                    if (placed.count(m))
                        lo = std::max(lo, m->lane + lanes);
                for (const auto& [m, lanes] : leftOf[n])
                    hi = std::min(hi, (placed.count(m) ? m->lane : reach[m]) - lanes);
                const auto clearOf = [&](int k) {
                    const auto it = taken.find(k);
                    return it == taken.end() || std::none_of(it->second.begin(), it->second.end(), [&](const Net* m) {
                               return m->top < n->bottom + kGapAlong && n->top < m->bottom + kGapAlong;
                           });
                };
                const auto clear = [&](int k) { return clearOf(k) && dotClear(n, k); };
                const int want = nearBlock ? bound[n] : 0;
                n->lane = Nearest(free, want, lo, hi, clear);
                if (n->lane == INT_MIN) { // the order cannot be kept
                    stuck.push_back(n);
                    n->lane = Nearest(free, want, INT_MIN, bound[n], clear);
                }
                if (n->lane == INT_MIN) // nor the dots' room
                    n->lane = Nearest(free, want, INT_MIN, bound[n], clearOf);
                free.erase(n->lane);
                onLane[n->lane].push_back(n);
                for (int y : n->right)
                    rightRows[y].push_back(n);
                for (int y : n->left)
                    leftRows[y].push_back(n);
                for (int y : dots[n])
                    dotRows[y].push_back(n);
                active.emplace(n->bottom, n->lane);
                placed.insert(n);
                if (nearBlock)
                    taken[n->lane].push_back(n);
                least = std::min(least, n->lane);
            }
        };
        // Where one is stuck, those it must stand right of move at least a
        // lane left of where they stood and the lanes are dealt again (a
        // few times).
        for (int round = 0;; ++round) {
            sweep(beside, true);
            sweep(others, false);
            if (stuck.empty() || round == kRedeals)
                break;
            std::unordered_set<const Net*> moved;
            for (const Net* n : stuck)
                for (const auto& [m, lanes] : rightOf[n])
                    if (placed.count(m) && moved.insert(m).second)
                        lowest = std::min(lowest, reach[m] = std::min(reach[m], m->lane) - 1);
            stuck.clear();
            placed.clear(), taken.clear(), onLane.clear(), rightRows.clear(), leftRows.clear(), dotRows.clear();
            least = 0;
        }
        return std::max(0, FirstLane(g) - least);
    }
    // The leftmost lane of gap g that fits right of the column left of it.
    int FirstLane(int g) const
    {
        const int out = LeftX(g) + m_width + m_dOut;
        return -((Lane0(g) - out - kEndStub) / kLaneStep);
    }
    // Where a net's lines join its lane beside a run of it or end on it
    // with another: its junction dots.
    static std::vector<int> Dots(const Net& n)
    {
        std::vector<int> out;
        const auto on = [](const std::vector<int>& ys, int y) { return std::find(ys.begin(), ys.end(), y) != ys.end(); };
        for (int y : n.left)
            if ((y > n.top && y < n.bottom) || on(n.right, y))
                out.push_back(y);
        for (int y : n.right)
            if (y > n.top && y < n.bottom)
                out.push_back(y);
        return out;
    }
    // Does a dot lie within a dot's width of the net's run?
    static bool NearSpan(const std::vector<int>& dots, const Net& n)
    {
        const int reach = JUNCTION_DOT_REACH;
        return std::any_of(dots.begin(), dots.end(),
                           [&](int y) { return y >= n.top - reach && y <= n.bottom + reach; });
    }
    // The free lane nearest the one wanted within lo..hi that passes the
    // test, the right one of two as near; INT_MIN when none.
    template <class F> static int Nearest(const std::set<int>& free, int wanted, int lo, int hi, F&& clear)
    {
        if (lo > hi)
            return INT_MIN;
        const int want = std::clamp(wanted, lo, hi);
        auto right = free.lower_bound(want);
        auto left = right;
        while (true) {
            const bool r = right != free.end() && *right <= hi;
            const bool l = left != free.begin() && *std::prev(left) >= lo;
            if (!r && !l)
                return INT_MIN;
            if (r && (!l || *right - want <= want - *std::prev(left))) {
                if (clear(*right))
                    return *right;
                ++right;
            } else {
                --left;
                if (clear(*left))
                    return *left;
            }
        }
    }

    CZorelDoc& m_doc;
    const int m_step;
    int m_width = 0, m_dIn = 0, m_dOut = 0;
    std::vector<int> m_columns;
    std::unordered_map<int, std::vector<const CBlockObj*>> m_inGap; // blocks off the columns, by gap
    BlockIndex m_blocks;
};

} // namespace

UploadLanes PlanUploadLanes(CZorelDoc& doc, const std::vector<UploadLine>& lines, int columnStep, bool cutsFollow)
{
    return LanePlanner(doc, columnStep).Plan(lines, cutsFollow);
}
