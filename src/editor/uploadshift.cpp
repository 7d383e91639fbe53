// After the cuts, a line of the upload that still runs along or beside a
// line of another source, or meets one with a corner or a junction dot, or
// has a dot within a dot's width of one (or passes so near another's dot),
// has its turns moved to the nearest place where it meets none and crosses
// no block it did not cross (where neither of two can move alone, one steps
// aside for the other); the dots at its source's output are then found
// again as the gesture finds them.
#include "blocks/connectors.h"
#include "document/zoreldoc.h"
#include "editor/cellgrid.h"
#include "editor/uploadlanes_util.h"
#include "editor/uploadwires.h"
#include "editor/viewbase.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using namespace upload_lanes;

namespace {

constexpr int kLaneReach = 8;      // steps either way
constexpr int kMaxTries = 400;     // candidate places of a line with several turns
constexpr int kTight = 1;          // where there is no more room, this close
constexpr size_t kNone = SIZE_MAX; // no group
constexpr size_t kAsideTries = 24; // places, nearest first, a line tries when stepping aside
constexpr size_t kDotTries = 24;   // places, nearest first, a line tries for its dots' room

// Junction dots filed by the cells of 64 they lie in, each with its group.
// A sender's trunk runs down many rows: a bit per cell over the diagram
// tells the few cells along it that hold dots, not a look-up of each.
class DotIndex {
public:
    struct Dot {
        CPoint at;
        size_t group;
        int version;
    };
    explicit DotIndex(const CRect& diagram) { m_cells.Cover(diagram); }
    void Add(const Dot& d) { m_cells.File(CRect(d.at, d.at), d); }
    // Whether a dot within reach of the wire passes the test.
    template <class F> bool Any(const Wire& w, int reach, F&& test) const
    {
        return m_cells.Any(CRect(w.a.x - reach, w.a.y - reach, w.b.x + reach, w.b.y + reach),
                           [&](const Dot& d) { return Apart(d.at, w) <= reach && test(d); });
    }
    // How far a point lies from a wire, the larger of the two axes.
    static int Apart(CPoint p, const Wire& w)
    {
        const int dx = p.x < w.a.x ? w.a.x - p.x : p.x > w.b.x ? p.x - w.b.x : 0;
        const int dy = p.y < w.a.y ? w.a.y - p.y : p.y > w.b.y ? p.y - w.b.y : 0;
        return std::max(dx, dy);
    }

private:
    CellGrid<Dot> m_cells{64};
};

// A line with the block its signal comes from: the block at its output end,
// or for the line out of a female connector, the block whose line the cut
// replaced (at the output end of the line into the male).
struct Item {
    CConnectLineObj* line;
    const CBlockObj* source;
    CBlockObj* outBlock;
    int outPin;
};

// Lines that move together: those of one source that turn on one x from
// one output (they share that stretch), or a line alone.
struct Group {
    std::vector<size_t> items;
    const CBlockObj* source;
    int version = 0; // dots filed under an older version are gone
    std::vector<size_t> wires; // filed now
};

// The route's stretches between two turns that can move, with the axis
// each moves along (x for a vertical one).
struct Turn {
    size_t first; // route points first and first + 1
    bool vertical;
};

class LaneShifter {
public:
    LaneShifter(CDiagramViewBase& view, CZorelDoc& doc) : m_view(view), m_blocks(doc), m_dots(doc.m_rectDiagram)
    {
        std::unordered_map<int, const CBlockObj*> males;
        for (CObject* o : doc.m_blockList)
            if (auto* b = static_cast<CBlockObj*>(o); CDiagramViewBase::IsMaleConnector(b))
                males.emplace(b->m_nNumber, b);
        std::unordered_map<const CBlockObj*, const CConnectLineObj*> intoMale;
        for (CObject* o : doc.m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            const bool aOut = l->m_nPin1 >= BLOCK_FIRST_OUTPUT;
            m_items.push_back({l, nullptr, aOut ? l->m_pBlock1 : l->m_pBlock2, aOut ? l->m_nPin1 : l->m_nPin2});
            if (CBlockObj* in = aOut ? l->m_pBlock2 : l->m_pBlock1; in && CDiagramViewBase::IsMaleConnector(in))
                intoMale.emplace(in, l);
        }
        std::map<std::tuple<const CBlockObj*, int, int, int>, size_t> groupOf;
        for (size_t i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            item.source = item.outBlock;
            if (item.outBlock && CDiagramViewBase::IsFemaleConnector(item.outBlock))
                if (auto m = males.find(item.outBlock->m_nNumber - 2000); m != males.end())
                    if (auto l = intoMale.find(m->second); l != intoMale.end())
                        item.source = l->second->m_nPin1 >= BLOCK_FIRST_OUTPUT ? l->second->m_pBlock1
                                                                               : l->second->m_pBlock2;
            const std::vector<CPoint>& r = Route(i);
            size_t g = m_groups.size();
            if (TurnsOnce(r)) {
                const CPoint out = item.line->m_nPin1 >= BLOCK_FIRST_OUTPUT ? r.front() : r.back();
                g = groupOf.emplace(std::make_tuple(item.source, out.x, out.y, r[1].x), g).first->second;
            }
            if (g == m_groups.size())
                m_groups.push_back({{}, item.source, 0, {}});
            m_groups[g].items.push_back(i);
        }
        std::vector<std::vector<CPoint>> routes;
        for (size_t g = 0; g < m_groups.size(); ++g)
            File(g, Routes(m_groups[g], routes));
        m_metAt.resize(m_groups.size(), 0);
        m_wires.Sort();
    }

    // Moves what runs together; returns the lines moved.
    int Separate()
    {
        // The latest first: the cuts' short lines give way to the lanes.
        // Lone lines before groups: a group of lines that share a turn moves
        // only where no lone line moved off it, since each of its lines has
        // its dots found again among the many at its source's output.
        std::vector<bool> moved(m_groups.size(), false);
        std::vector<std::vector<CPoint>> routes;
        for (const bool lone : {true, false})
            for (size_t g = m_groups.size(); g-- > 0;)
                if ((m_groups[g].items.size() == 1) == lone &&
                    (Blocked(g, Routes(m_groups[g], routes), kNear, kNone, true) || Through(g, routes)) && Move(g))
                    moved[g] = true;
        // Two lone lines that cannot part alone (a cut's connector whose
        // line leaves at the height where another source's line enters
        // beside it): the other steps aside first.
        for (size_t g = m_groups.size(); g-- > 0;)
            if (m_groups[g].items.size() == 1 && Blocked(g, Routes(m_groups[g], routes), kNear))
                if (const size_t h = MoveWithOther(g); h != kNone)
                    moved[g] = moved[h] = true;
        std::vector<size_t> lines;
        for (size_t g = 0; g < m_groups.size(); ++g)
            if (moved[g])
                lines.insert(lines.end(), m_groups[g].items.begin(), m_groups[g].items.end());
        RedoJunctions(lines);
        return static_cast<int>(lines.size());
    }

private:
    const std::vector<CPoint>& Route(size_t i) const { return m_items[i].line->m_route.Vector(); }
    const std::vector<std::vector<CPoint>>& Routes(const Group& group, std::vector<std::vector<CPoint>>& out) const
    {
        out.resize(group.items.size());
        for (size_t k = 0; k < group.items.size(); ++k)
            out[k] = Route(group.items[k]);
        return out;
    }

    static bool TurnsOnce(const std::vector<CPoint>& r)
    {
        return r.size() == 4 && r[0].y == r[1].y && r[1].x == r[2].x && r[2].y == r[3].y && r[1].y != r[2].y &&
               std::min(r[0].x, r[3].x) < r[1].x && r[1].x < std::max(r[0].x, r[3].x);
    }
    // The stretches between turns, when the route is a chain of horizontal
    // and vertical stretches that leaves and enters its pins sideways.
    static std::vector<Turn> Turns(const std::vector<CPoint>& r)
    {
        std::vector<Turn> turns;
        const size_t n = r.size();
        if (n < 4 || r[0].y != r[1].y || r[n - 2].y != r[n - 1].y)
            return {};
        for (size_t i = 0; i + 1 < n; ++i) {
            const bool v = r[i].x == r[i + 1].x, h = r[i].y == r[i + 1].y;
            if (v == h || v != (i % 2 == 1))
                return {};
            if (i > 0 && i + 2 < n)
                turns.push_back({i, v});
        }
        return turns;
    }
    // The route with its turns moved by the steps given; false when a turn
    // would come nearer than kEndStub to its pin, or cross it, or a stretch
    // would fold onto a neighbour.
    static bool Shifted(const std::vector<CPoint>& r, const std::vector<Turn>& turns, const std::vector<int>& steps,
                        int unit, std::vector<CPoint>& out)
    {
        out = r;
        for (size_t t = 0; t < turns.size(); ++t) {
            const int d = steps[t] * unit;
            for (size_t k = turns[t].first; k <= turns[t].first + 1; ++k)
                (turns[t].vertical ? out[k].x : out[k].y) += d;
        }
        const size_t n = out.size();
        const auto side = [](int from, int to) { return (to > from) - (to < from); };
        if (side(r[0].x, r[1].x) != side(out[0].x, out[1].x) || std::abs(out[1].x - out[0].x) < kEndStub ||
            side(r[n - 1].x, r[n - 2].x) != side(out[n - 1].x, out[n - 2].x) ||
            std::abs(out[n - 2].x - out[n - 1].x) < kEndStub)
            return false;
        for (size_t i = 1; i + 2 < n; ++i)
            if (side(r[i].x, r[i + 1].x) != side(out[i].x, out[i + 1].x) ||
                side(r[i].y, r[i + 1].y) != side(out[i].y, out[i + 1].y))
                return false;
        return true;
    }

    // Steps for the turns, nearest first: each way at most reach, at most
    // kMaxTries in all.
    static std::vector<std::vector<int>> Steps(size_t turns, int reach)
    {
        std::vector<std::vector<int>> all;
        std::vector<int> s(turns, 0);
        const auto walk = [&](auto& self, size_t t, int left) -> void {
            if (all.size() >= kMaxTries)
                return;
            if (t == turns) {
                if (left == 0)
                    all.push_back(s);
                return;
            }
            for (int k = 0; k <= std::min(left, reach); ++k)
                for (int sign : {1, -1}) {
                    if (k == 0 && sign < 0)
                        continue;
                    s[t] = sign * k;
                    self(self, t + 1, left - k);
                }
        };
        for (int total = 1; total <= reach * static_cast<int>(turns) && all.size() < kMaxTries; ++total)
            walk(walk, 0, total);
        return all;
    }

    // The group moved to the nearest place where it meets no other source's
    // line and no dot lies within a dot's width of another source's line
    // (among the few nearest places); failing that, where it meets none;
    // failing that, where it only comes near one, when it now meets one on
    // the spot. A line through a block it does not end at looks first for
    // such places where it runs through none. At most the nearest `most`
    // places of each way of moving.
    bool Move(size_t g, size_t most = SIZE_MAX)
    {
        std::vector<std::vector<CPoint>> old;
        Routes(m_groups[g], old);
        std::vector<Turn> turns;
        const std::vector<Tries> tries = TriesFor(old, turns);
        std::vector<std::vector<CPoint>> routes(old.size());
        const bool through = Through(g, old);
        const std::optional<SharedTurn> shared = SharedTurnOf(g, old, turns);
        for (const bool around : {true, false}) {
            if (around && !through)
                continue;
            for (const auto& [near, dots] : {std::pair{kNear, true}, {kNear, false}, {kTight, false}}) {
                if (!around && (through || near != kNear || !dots) && !Blocked(g, old, near, kNone, dots))
                    break; // nothing more to mend
                for (const Tries& t : tries)
                    for (size_t k = 0; k < std::min({t.steps->size(), dots ? kDotTries : SIZE_MAX, most}); ++k) {
                        const std::vector<int>& steps = (*t.steps)[k];
                        // A place where a shared turn's wires meet a line is
                        // passed before its lines' routes are made.
                        if (shared && shared->Fails(steps[0] * t.unit, [&, within = near](size_t n, auto&& wireAt) {
                                return WiresMeet(g, n, wireAt, within, kNone);
                            }))
                            continue;
                        if (Shift(old, turns, steps, t.unit, routes) && !Blocked(g, routes, near, kNone, dots) &&
                            !Crosses(old, routes) && !(around && Through(g, routes))) {
                            Put(g, old, routes);
                            return true;
                        }
                    }
            }
        }
        return false;
    }
    // Does a line of the group run through a block it does not end at?
    bool Through(size_t g, const std::vector<std::vector<CPoint>>& routes) const
    {
        for (size_t k = 0; k < routes.size(); ++k) {
            const CConnectLineObj* l = m_items[m_groups[g].items[k]].line;
            const std::vector<CPoint>& r = routes[k];
            for (size_t i = 0; i + 1 < r.size(); ++i) {
                const CPoint a(std::min(r[i].x, r[i + 1].x), std::min(r[i].y, r[i + 1].y));
                const CPoint b(std::max(r[i].x, r[i + 1].x), std::max(r[i].y, r[i + 1].y));
                if (a != b && m_blocks.Any(a, b, [&](const CBlockObj* block) {
                        if (block == l->m_pBlock1 || block == l->m_pBlock2)
                            return false;
                        const int left = block->m_ptPos.x, top = block->m_ptPos.y;
                        const int right = left + block->m_size.cx, bottom = top + block->m_size.cy;
                        return a.y == b.y ? a.y > top && a.y < bottom && a.x < right && b.x > left
                                          : a.x > left && a.x < right && a.y < bottom && b.y > top;
                    }))
                    return true;
            }
        }
        return false;
    }
    // How a line's turns may move, nearest first. One turn moves by single
    // units (the cuts' short lines have little room); several by lanes, then
    // by single units where no lane fits (a line's level in the narrow band
    // between two rows). A group of lines that share a turn moves its turn
    // as one. None where the route does not turn as the lanes expect.
    struct Tries {
        int unit;
        const std::vector<std::vector<int>>* steps;
    };
    std::vector<Tries> TriesFor(const std::vector<std::vector<CPoint>>& old, std::vector<Turn>& turns)
    {
        turns = Turns(old[0]);
        if (turns.empty())
            return {};
        std::vector<Tries> tries;
        if (turns.size() > 1)
            tries.push_back({kLaneStep, &StepsFor(turns.size(), kLaneReach)});
        tries.push_back({1, &StepsFor(turns.size(), kLaneReach * kLaneStep)});
        return tries;
    }
    const std::vector<std::vector<int>>& StepsFor(size_t turns, int reach)
    {
        auto [it, made] = m_steps.try_emplace({turns, reach});
        if (made)
            it->second = Steps(turns, reach);
        return it->second;
    }
    static bool Shift(const std::vector<std::vector<CPoint>>& old, const std::vector<Turn>& turns,
                      const std::vector<int>& steps, int unit, std::vector<std::vector<CPoint>>& routes)
    {
        for (size_t k = 0; k < old.size(); ++k)
            if (!Shifted(old[k], turns, steps, unit, routes[k]))
                return false;
        return true;
    }
    // The group's lines on their new routes; each line's first route is
    // kept for its dots.
    void Put(size_t g, const std::vector<std::vector<CPoint>>& old, const std::vector<std::vector<CPoint>>& routes)
    {
        Group& group = m_groups[g];
        for (size_t k = 0; k < old.size(); ++k) {
            m_old.emplace(group.items[k], old[k]);
            m_items[group.items[k]].line->m_route.Vector() = routes[k];
        }
        m_wires.Remove(group.wires, group.source);
        group.wires.clear();
        ++group.version;
        File(g, routes);
    }
    // One of the groups that g meets steps aside, to where it meets no other
    // source's line but g's, so that g can then move; returns that group, or
    // kNone when none can.
    size_t MoveWithOther(size_t g)
    {
        std::vector<std::vector<CPoint>> mine;
        std::vector<Wire> wires;
        Wires(g, Routes(m_groups[g], mine), wires);
        std::set<size_t> met;
        for (const Wire& w : wires)
            m_wires.Any(
                w, kLaneStep - 1, m_groups[g].source,
                [&](size_t f) {
                    if (const Wire& o = m_wires[f]; Touch(w, o, kNear))
                        met.insert(o.item);
                    return false;
                },
                kNear);
        for (const size_t h : met) {
            std::vector<std::vector<CPoint>> old;
            Routes(m_groups[h], old);
            std::vector<Turn> turns;
            std::vector<std::vector<CPoint>> routes(old.size());
            for (const Tries& t : TriesFor(old, turns))
                for (size_t k = 0; k < std::min(t.steps->size(), kAsideTries); ++k) {
                    const std::vector<int>& steps = (*t.steps)[k];
                    if (!Shift(old, turns, steps, t.unit, routes) || Blocked(h, routes, kNear, g) ||
                        Crosses(old, routes))
                        continue;
                    Put(h, old, routes);
                    if (Move(g, kAsideTries))
                        return h;
                    Put(h, routes, old); // back
                }
        }
        return kNone;
    }

    // Does a new route cross a block (as the cuts see it) that its old one
    // did not?
    bool Crosses(const std::vector<std::vector<CPoint>>& old, const std::vector<std::vector<CPoint>>& routes) const
    {
        for (size_t k = 0; k < routes.size(); ++k) {
            const std::vector<CPoint>& r = routes[k];
            const auto crossed = [&](const CBlockObj* b) {
                for (size_t i = 0; i + 1 < old[k].size(); ++i)
                    if (CDiagramViewBase::SegmentCrossesBlock(old[k][i], old[k][i + 1], b))
                        return true;
                return false;
            };
            for (size_t i = 0; i + 1 < r.size(); ++i) {
                if (r[i] == old[k][i] && r[i + 1] == old[k][i + 1])
                    continue; // it crosses what it crossed
                if (m_blocks.Any(r[i], r[i + 1], [&](const CBlockObj* b) {
                        return CDiagramViewBase::SegmentCrossesBlock(r[i], r[i + 1], b) && !crossed(b);
                    }))
                    return true;
            }
        }
        return false;
    }

    // The group's lines as wires, each stretch once: the stretch its lines
    // share and the ends that leave it.
    void Wires(size_t g, const std::vector<std::vector<CPoint>>& routes, std::vector<Wire>& wires) const
    {
        wires.clear();
        if (m_groups[g].items.size() > 1) {
            const bool outFirst = m_items[m_groups[g].items[0]].line->m_nPin1 >= BLOCK_FIRST_OUTPUT;
            const std::vector<CPoint>& r0 = routes[0];
            const CPoint out = outFirst ? r0.front() : r0.back();
            const CPoint turn = outFirst ? r0[1] : r0[2];
            int top = out.y, bottom = out.y;
            wires.push_back(MakeWire(out, turn, g));
            for (const std::vector<CPoint>& r : routes) {
                const CPoint in = outFirst ? r.back() : r.front();
                top = std::min(top, static_cast<int>(in.y)), bottom = std::max(bottom, static_cast<int>(in.y));
                wires.push_back(MakeWire(CPoint(turn.x, in.y), in, g));
            }
            wires.push_back(MakeWire(CPoint(turn.x, top), CPoint(turn.x, bottom), g));
            return;
        }
        const std::vector<CPoint>& r = routes[0];
        for (size_t i = 0; i + 1 < r.size(); ++i)
            if (r[i] != r[i + 1])
                wires.push_back(MakeWire(r[i], r[i + 1], g));
    }
    // Does a wire of the group's n (wireAt(k) the k-th) meet a line of
    // another source (but the group except's)? From the wire that met a
    // line the last time: the next place tried is near, and a group has
    // hundreds.
    template <class W> bool WiresMeet(size_t g, size_t n, W&& wireAt, int near, size_t except) const
    {
        const CBlockObj* source = m_groups[g].source;
        size_t& first = m_metAt[g];
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (first + i) % n;
            const Wire w = wireAt(k);
            if (m_wires.Any(
                    w, near == kNear ? kLaneStep - 1 : near, source,
                    [&](size_t f) { return m_wires[f].item != except && Touch(w, m_wires[f], near); }, near)) {
                first = k;
                return true;
            }
        }
        return false;
    }
    // A group's lines that turn on one x, as Wires files them: moved by d,
    // where its turn may stand and its wires follow from the turn alone, so
    // that a place tried costs what its first wire that meets a line costs,
    // not a walk of every line.
    struct SharedTurn {
        size_t group;
        CPoint out, turn; // the shared stretch
        int top, bottom;  // the shared vertical's
        int lowest, highest; // the moves that keep every turn off its ends (Shifted)
        std::vector<CPoint> ins;
        // Does the move fail Shift, or do the wires moved meet a line (by meets)?
        template <class M> bool Fails(int d, M&& meets) const
        {
            if (d < lowest || d > highest)
                return true;
            const int x = turn.x + d;
            const auto wireAt = [&](size_t k) {
                if (k == 0)
                    return MakeWire(out, CPoint(x, turn.y), group);
                if (k <= ins.size())
                    return MakeWire(CPoint(x, ins[k - 1].y), ins[k - 1], group);
                return MakeWire(CPoint(x, top), CPoint(x, bottom), group);
            };
            return meets(ins.size() + 2, wireAt);
        }
    };
    // Where the group's lines share one turn as TurnsOnce makes it, and the
    // routes' turns move as one (turns of the first route).
    std::optional<SharedTurn> SharedTurnOf(size_t g, const std::vector<std::vector<CPoint>>& old,
                                           const std::vector<Turn>& turns) const
    {
        if (old.size() < 2 || turns.size() != 1 || turns[0].first != 1 || !turns[0].vertical)
            return std::nullopt;
        const bool outFirst = m_items[m_groups[g].items[0]].line->m_nPin1 >= BLOCK_FIRST_OUTPUT;
        const std::vector<CPoint>& r0 = old[0];
        SharedTurn s{g, outFirst ? r0.front() : r0.back(), outFirst ? r0[1] : r0[2], 0, 0, INT_MIN, INT_MAX, {}};
        s.top = s.bottom = s.out.y;
        // Shifted keeps each end's side of its turn and kEndStub from it.
        const auto keep = [&s](int end, int turn) {
            if (turn > end)
                s.lowest = std::max(s.lowest, end + kEndStub - turn);
            else if (turn < end)
                s.highest = std::min(s.highest, end - kEndStub - turn);
            else
                s.lowest = INT_MAX;
        };
        for (const std::vector<CPoint>& r : old) {
            if (r.size() != 4)
                return std::nullopt;
            const CPoint in = outFirst ? r.back() : r.front();
            s.top = std::min(s.top, static_cast<int>(in.y)), s.bottom = std::max(s.bottom, static_cast<int>(in.y));
            s.ins.push_back(in);
            keep(r[0].x, r[1].x);
            keep(r[3].x, r[2].x);
        }
        return s;
    }
    // Does the group, on these routes, meet a line of another source (but
    // the group except's)? With dots, also where a dot of either lies within
    // a dot's width of the other's line.
    bool Blocked(size_t g, const std::vector<std::vector<CPoint>>& routes, int near, size_t except = kNone,
                 bool dots = false) const
    {
        std::vector<Wire>& wires = m_wiresOf;
        const CBlockObj* source = m_groups[g].source;
        const auto other = [&](size_t f) { return m_wires[f].item != except; }; // the look skips the source's own
        const std::vector<CPoint>& r = routes[0];
        if (m_groups[g].items.size() == 1 && r.size() >= 2 && std::adjacent_find(r.begin(), r.end()) == r.end()) {
            // A lone line's stretches are its wires, in order: each is made
            // when it is looked at, most places tried meet a line at the first.
            if (WiresMeet(g, r.size() - 1, [&](size_t k) { return MakeWire(r[k], r[k + 1], g); }, near, except))
                return true;
            if (!dots)
                return false;
            Wires(g, routes, wires);
        } else {
            Wires(g, routes, wires);
            if (WiresMeet(g, wires.size(), [&](size_t k) { return wires[k]; }, near, except))
                return true;
            if (!dots)
                return false;
        }
        for (const Wire& w : wires)
            if (m_dots.Any(w, JUNCTION_DOT_REACH, [&](const DotIndex::Dot& d) {
                    const Group& group = m_groups[d.group];
                    return group.source != source && d.group != except && d.version == group.version;
                }))
                return true;
        for (const CPoint& dot : Dots(g, routes, m_dotsOf)) {
            const int reach = JUNCTION_DOT_REACH;
            const Wire probe{CPoint(dot.x - reach, dot.y), CPoint(dot.x + reach, dot.y), g};
            if (m_wires.Any(probe, reach, source, [&](size_t f) {
                    return other(f) && DotIndex::Apart(dot, m_wires[f]) <= reach;
                }))
                return true;
        }
        return false;
    }
    // The group's junction dots on these routes: where its lines' dots stand
    // now, moved with the turns.
    const std::vector<CPoint>& Dots(size_t g, const std::vector<std::vector<CPoint>>& routes,
                                    std::vector<CPoint>& out) const
    {
        out.clear();
        for (size_t k = 0; k < routes.size(); ++k) {
            const CConnectLineObj* l = m_items[m_groups[g].items[k]].line;
            for (INT_PTR j = 0; j < l->m_junctions.GetSize() && static_cast<size_t>(j) < routes[k].size(); ++j)
                if (IsJunctionSet(l->m_junctions[j]))
                    out.push_back(routes[k][static_cast<size_t>(j)]);
        }
        return out;
    }
    void File(size_t g, const std::vector<std::vector<CPoint>>& routes)
    {
        std::vector<Wire> wires;
        Wires(g, routes, wires);
        for (const Wire& w : wires)
            m_groups[g].wires.push_back(m_wires.Add(w, m_groups[g].source));
        std::vector<CPoint> dots;
        for (const CPoint& dot : Dots(g, routes, dots))
            m_dots.Add({dot, g, m_groups[g].version});
    }

    // The dots at each output whose lines moved, as after a line is moved
    // by hand: each moved line's found again against the others at its
    // output, and the dots it left behind on others kept only where lines
    // still meet.
    void RedoJunctions(const std::vector<size_t>& moved)
    {
        // By block number, not address: the dots come out the same each run.
        std::map<std::pair<int, int>, std::pair<CBlockObj*, std::vector<size_t>>> byPin;
        for (size_t i : moved)
            if (CBlockObj* b = m_items[i].outBlock) {
                auto& at = byPin[{b->m_nNumber, m_items[i].outPin}];
                at.first = b;
                at.second.push_back(i);
            }
        CLineList refresh;
        std::unordered_set<const CConnectLineObj*> listed;
        for (auto& [pin, at] : byPin) {
            auto& [block, items] = at;
            CLineList all;
            m_view.GetLinesAtPin(all, block, pin.second);
            // A dot that a moved line left behind stands where it turned.
            std::set<std::pair<int, int>> turned;
            for (size_t i : items)
                for (size_t k = 1; k + 1 < m_old[i].size(); ++k)
                    turned.emplace(m_old[i][k].x, m_old[i][k].y);
            for (CConnectLineObj* other : all)
                for (const CPoint& dot : other->m_junctions)
                    if (dot.x != JUNCTION_UNSET && turned.count({dot.x, dot.y}) && listed.insert(other).second) {
                        refresh.AddTail(other);
                        break;
                    }
            // A moved line's dots are cleared before it is read against the
            // other moved ones (those read before it set some on it); a line
            // that stays is then read against all the moved ones while it is
            // at hand: a reading only sets dots, the order of pairs tells not.
            std::vector<CConnectLineObj*> lines;
            for (size_t i : items)
                lines.push_back(m_items[i].line);
            const std::unordered_set<const CConnectLineObj*> moves(lines.begin(), lines.end());
            std::vector<CConnectLineObj*> moved, stayed;
            for (CConnectLineObj* other : all)
                (moves.count(other) ? moved : stayed).push_back(other);
            m_view.FindJunctionsOfMoved(lines, moved, stayed, block, pin.second);
        }
        if (!refresh.IsEmpty())
            m_view.RefreshJunctionMarks(refresh);
    }

    CDiagramViewBase& m_view;
    std::vector<Item> m_items;
    std::vector<Group> m_groups;
    BlockIndex m_blocks;
    WireIndex m_wires;
    DotIndex m_dots;
    mutable std::vector<Wire> m_wiresOf;  // Blocked's own, kept for their room
    mutable std::vector<CPoint> m_dotsOf; // likewise
    mutable std::vector<size_t> m_metAt;  // by group, the wire of it that met a line last
    std::unordered_map<size_t, std::vector<CPoint>> m_old; // the routes of the lines moved
    std::map<std::pair<size_t, int>, std::vector<std::vector<int>>> m_steps; // by turns and reach
};

} // namespace

int CDiagramViewBase::SeparateUploadedLines()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    // The dots are found again among the lines at each moved line's pin.
    const CLinePinIndex pins(doc);
    const int moved = LaneShifter(*this, *doc).Separate();
    if (moved)
        doc->SetModifiedFlag();
    return moved;
}
