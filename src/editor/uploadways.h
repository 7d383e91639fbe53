// The ways into the inputs whose lines the settle pass is still to draw
// again, which the connectors placed before them keep free. A search finds
// every way not yet drawn that meets its area, where its pin now stands
// after any widening.
#pragma once

#include "editor/cellgrid.h"
#include "editor/uploadsettle_util.h"
#include "platform/geometry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace upload_settle {

constexpr int kWayIn = 16; // a connector keeps this stretch before the inputs still to be drawn free

// The ways into inputs whose lines are still to be drawn: the stretch of
// kWayIn before each pin, by its left edge and then its top. A sender's
// trunk may run a long way down: the ways it passes are found by column.
// Filed once a round, moved at each widening: the ways lie in one array,
// by left edge and then top, and those whose lines are drawn stay marked as
// gone until the next widening.
class WayIndex {
public:
    void File(const std::vector<std::pair<Connection, CPoint>>& pins)
    {
        m_ways.clear();
        for (const auto& [c, o] : pins)
            m_ways.push_back({c, CRect(o.x - kWayIn, o.y - 1, o.x + 1, o.y + 2), false});
        std::sort(m_ways.begin(), m_ways.end(), [](const Way& a, const Way& b) {
            return a.area.left != b.area.left ? a.area.left < b.area.left : a.area.top < b.area.top;
        });
    }
    // A widening at cut moves the ways into the pins at or beyond it with
    // them (a pin there is on a block beyond the cut, one before it on a
    // block before it): they keep their order. Those drawn go.
    void Widen(int cut, int room)
    {
        m_ways.erase(std::remove_if(m_ways.begin(), m_ways.end(), [](const Way& w) { return w.gone; }), m_ways.end());
        for (auto w = std::lower_bound(m_ways.begin(), m_ways.end(), cut - kWayIn, Left{}); w != m_ways.end(); ++w)
            w->area.OffsetRect(room, 0);
    }
    // The way into the pin at o goes: its line is drawn.
    void Forget(const Connection& c, CPoint o)
    {
        const auto [from, to] = std::equal_range(m_ways.begin(), m_ways.end(), o.x - kWayIn, Left{});
        for (auto w = from; w != to; ++w)
            if (w->into.consumer == c.consumer && w->into.pin == c.pin)
                w->gone = true;
    }
    // Whether a way that meets the area passes the test.
    template <class F> bool Any(const CRect& area, F&& test) const
    {
        for (auto it = std::lower_bound(m_ways.begin(), m_ways.end(), area.left - kWayIn - 1, Left{});
             it != m_ways.end() && it->area.left < area.right;) {
            const auto end = std::upper_bound(it, m_ways.end(), it->area.left, Left{});
            auto w = std::lower_bound(it, end, area.top - 3, [](const Way& way, int top) { return way.area.top < top; });
            for (; w != end && w->area.top < area.bottom; ++w)
                if (!w->gone && Meets(area, w->area) && test(w->into))
                    return true;
            it = end;
        }
        return false;
    }

private:
    struct Way {
        Connection into;
        CRect area;
        bool gone;
    };
    struct Left {
        bool operator()(const Way& w, int left) const { return w.area.left < left; }
        bool operator()(int left, const Way& w) const { return left < w.area.left; }
    };
    std::vector<Way> m_ways;
};

} // namespace upload_settle
