// The settle pass's line segments by the row or column they run on, and
// their ends by the row or column across them. A search finds every segment
// that meets its area, and AnyJoinedOther every one that ReadJoined may read
// as joined with a segment: after a widening too, which moves the segments
// where they are filed and keeps each list in order.
#pragma once

#include "blocks/blockobj.h"
#include "editor/uploadjoin.h"
#include "editor/uploadlanes.h"
#include "editor/uploadsettle_util.h"
#include "platform/geometry.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace upload_settle {

// Where the segments that ReadJoined may find lie.
inline CRect JoinReach(const Segment& s)
{
    const int along = JUNCTION_DOT_REACH, across = kUploadLaneStep - 1;
    return s.Horizontal() ? CRect(s.a.x - along, s.a.y - across, s.b.x + along, s.b.y + across)
                          : CRect(s.a.x - across, s.a.y - along, s.b.x + across, s.b.y + along);
}

// Segments by the row (horizontal) or column (vertical) they run on: lanes
// run long, a grid would file them in thousands of cells. On a row (or
// column) each source's segments lie apart, the short ones in order of
// where they start, so that a search reads only those that may reach its
// stretch, and one for another source's skips a source's hundreds of lines
// down one trunk; the long ones, few, are all read. The ends of each
// segment are filed too, by the row (or column) across it that they lie on.
class AxisIndex {
public:
    // Files many segments at once: in order, not one by one into the middle.
    // Each list is put in order by the line and the source (by the order
    // of its first segment), then where along and the order filed. A line's
    // segments of one source come together and make its group there, with
    // no search of the line's groups.
    void FileAll(const std::vector<Segment>& all);
    void File(const CRect&, const Segment& s)
    {
        if (s.Horizontal()) {
            Put(m_rows, s.a.y, s, &POINT::x, Long(s));
            Put(m_rowEnds, s.a.x, s, &POINT::y, false);
            Put(m_rowEnds, s.b.x, s, &POINT::y, false);
        } else {
            Put(m_columns, s.a.x, s, &POINT::y, Long(s));
            Put(m_columnEnds, s.a.y, s, &POINT::x, false);
            Put(m_columnEnds, s.b.y, s, &POINT::x, false);
        }
    }
    // Every point at or beyond cut along x moves on by room, as the lines'
    // do at a widening: the order along each row and column holds, and a
    // segment across the cut that grows long is read as the long ones are.
    // Where read, in the same walk, the source of each segment filed under
    // a source that may read otherwise now, as its line's source now reads
    // (its group stays).
    template <class S, class F> void Widen(int cut, int room, bool read, S&& mayChange, F&& sourceOf)
    {
        const auto shift = [cut, room](Segment& s) {
            if (s.a.x >= cut)
                s.a.x += room;
            if (s.b.x >= cut)
                s.b.x += room;
        };
        const auto readSources = [&](Group& g) {
            if (!read)
                return;
            if (g.mayChange < 0)
                g.mayChange = mayChange(g.source);
            if (!g.mayChange)
                return;
            // Read once as another block's (or as gone), a source
            // stays: only what still reads as the connector is read.
            for (Segment& t : g.longs)
                if (t.source == g.source)
                    t.source = sourceOf(t.line);
            for (Segment& t : g.runs)
                if (t.source == g.source)
                    t.source = sourceOf(t.line);
        };
        for (Lines* lines : {&m_rows, &m_columns, &m_rowEnds, &m_columnEnds}) {
            const bool byX = lines == &m_columns || lines == &m_rowEnds;
            std::vector<Spot>& spots = lines->spots;
            // A column before the cut stays where it is, all of it.
            auto first = lines != &m_columns ? spots.begin() : std::lower_bound(spots.begin(), spots.end(), cut, Before{});
            if (read)
                for (auto it = spots.begin(); it != first; ++it)
                    for (uint32_t g = it->first; g != kNone; g = lines->groups[g].next)
                        readSources(lines->groups[g]);
            // Along a row a short run that starts this far before the cut
            // ends before it; a column's end before it has nothing to move.
            const int unmoved = lines == &m_rows ? cut - kLong : lines == &m_columnEnds ? cut : INT_MIN;
            constexpr size_t kAhead = 8;
            for (auto it = first; it != spots.end(); ++it) {
                if (byX && it->at >= cut)
                    it->at += room;
                for (uint32_t k = it->first; k != kNone; k = lines->groups[k].next) {
                    // The walk meets the groups mostly in the order they lie,
                    // each group's segments elsewhere: those are asked for
                    // some groups ahead.
                    if (k + kAhead < lines->groups.size()) {
                        const Group& ahead = lines->groups[k + kAhead];
                        __builtin_prefetch(ahead.runs.data(), 1);
                        __builtin_prefetch(ahead.longs.data(), 1);
                    }
                    Group& g = lines->groups[k];
                    // A group that ends before the cut keeps its segments where they are.
                    if (g.right < cut) {
                        readSources(g);
                        continue;
                    }
                    g.right += room;
                    for (Segment& t : g.longs)
                        shift(t);
                    auto from = unmoved == INT_MIN ? g.runs.begin()
                                                   : std::lower_bound(g.runs.begin(), g.runs.end(), unmoved,
                                                                      [](const Segment& t, int v) { return t.a.x < v; });
                    if (lines != &m_rows) {
                        for (; from != g.runs.end(); ++from)
                            shift(*from);
                        readSources(g);
                        continue;
                    }
                    auto kept = from;
                    for (; from != g.runs.end(); ++from) {
                        shift(*from);
                        if (Long(*from))
                            g.longs.push_back(*from);
                        else
                            *kept++ = *from;
                    }
                    g.runs.erase(kept, g.runs.end());
                    readSources(g);
                }
            }
        }
    }
    template <class F> bool Any(const CRect& r, F&& test) const
    {
        return Find(m_rows, r.top, r.bottom, r.left, r.right, &POINT::x, nullptr, test) ||
               Find(m_columns, r.left, r.right, r.top, r.bottom, &POINT::y, nullptr, test);
    }
    // As Any, for a test that holds for no segment of the source.
    template <class F> bool AnyOther(const CRect& r, const CBlockObj* source, F&& test) const
    {
        return Find(m_rows, r.top, r.bottom, r.left, r.right, &POINT::x, &source, test) ||
               Find(m_columns, r.left, r.right, r.top, r.bottom, &POINT::y, &source, test);
    }
    // As AnyOther over JoinReach(s), for a test that holds only where the
    // segment reads as joined with s: of the segments across s it reads
    // those that end on s or on which s ends.
    template <class F> bool AnyJoinedOther(const Segment& s, const CBlockObj* source, F&& test) const
    {
        static_assert(kMargin <= JUNCTION_DOT_REACH && kMargin <= kUploadLaneStep - 1, "within JoinReach");
        const CRect r = JoinReach(s);
        const CBlockObj* const* skip = &source;
        if (s.Horizontal()) {
            const int y = s.a.y;
            return Find(m_rows, r.top, r.bottom, r.left, r.right, &POINT::x, skip, test) ||
                   Find(m_columns, s.a.x - kMargin, s.a.x + kMargin, y - kMargin, y + kMargin, &POINT::y, skip, test) ||
                   Find(m_columns, s.b.x - kMargin, s.b.x + kMargin, y - kMargin, y + kMargin, &POINT::y, skip, test) ||
                   Find(m_columnEnds, y - kMargin, y + kMargin, s.a.x - kMargin, s.b.x + kMargin, &POINT::x, 0, skip,
                        test);
        }
        const int x = s.a.x;
        return Find(m_columns, r.left, r.right, r.top, r.bottom, &POINT::y, skip, test) ||
               Find(m_rows, s.a.y - kMargin, s.a.y + kMargin, x - kMargin, x + kMargin, &POINT::x, skip, test) ||
               Find(m_rows, s.b.y - kMargin, s.b.y + kMargin, x - kMargin, x + kMargin, &POINT::x, skip, test) ||
               Find(m_rowEnds, x - kMargin, x + kMargin, s.a.y - kMargin, s.b.y + kMargin, &POINT::y, 0, skip, test);
    }

private:
    static constexpr int kLong = 256; // longer segments are read at every search of their row
    // A segment (or end) to file: the line it runs on, its source's rank,
    // where along and which segment.
    struct Key {
        int at;
        uint32_t rank;
        int along;
        uint32_t segment;
    };
    // By line, source, where along and which segment: by counting, a few
    // digits at a time of the first three packed in one word above the
    // segment, which comes in order and rides along; not by comparing (the
    // keys of a picture's every segment, at every round).
    static void Order(std::vector<Key>& keys, std::vector<uint64_t>& words, std::vector<uint64_t>& spare,
                      uint32_t ranks);
    static bool Long(const Segment& s) { return s.Horizontal() ? s.b.x - s.a.x > kLong : s.b.y - s.a.y > kLong; }
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // What a walk of a line's groups reads of each lies in its first
    // words: mostly one cache line, not two, per group passed.
    struct Group {
        const CBlockObj* source;
        uint32_t next = kNone; // its line's next group
        int right = INT_MIN; // where the farthest right of its segments ends
        int mayChange = -1; // whether its segments' source may read otherwise: once found, of its source's kind
        std::vector<Segment> runs; // the short ones, by where they start
        std::vector<Segment> longs;
    };
    // The lines by where they run, each by its first group, a line's groups
    // chained in the order they came. The groups lie in one array, those
    // filed at once line by line: a line put between others moves the
    // spots after it, not their groups.
    struct Spot {
        int at;
        uint32_t first;
    };
    struct Before {
        bool operator()(const Spot& s, int v) const { return s.at < v; }
    };
    struct Lines {
        std::vector<Spot> spots;
        std::vector<Group> groups;
        // The line's group of the source, chained on at its end where it has none.
        Group& Of(Spot& line, const CBlockObj* source)
        {
            uint32_t* link = &line.first;
            for (; *link != kNone; link = &groups[*link].next)
                if (groups[*link].source == source)
                    return groups[*link];
            *link = static_cast<uint32_t>(groups.size());
            return groups.emplace_back(Group{source, kNone, INT_MIN, -1, {}, {}});
        }
    };
    // Files s on the line at, in order of where it starts along the line.
    static void Put(Lines& lines, int at, const Segment& s, LONG POINT::*along, bool isLong)
    {
        auto it = std::lower_bound(lines.spots.begin(), lines.spots.end(), at, Before{});
        if (it == lines.spots.end() || it->at != at)
            it = lines.spots.insert(it, Spot{at, kNone});
        Group& g = lines.Of(*it, s.source);
        g.right = std::max(g.right, static_cast<int>(s.b.x));
        if (isLong) {
            g.longs.push_back(s);
            return;
        }
        const auto pos = std::upper_bound(g.runs.begin(), g.runs.end(), s.a.*along,
                                          [along](int v, const Segment& t) { return v < t.a.*along; });
        g.runs.insert(pos, s);
    }
    // The segments of the lines at lo to hi that run within from to to along them.
    template <class F>
    static bool Find(const Lines& lines, int lo, int hi, int from, int to, LONG POINT::*along,
                     const CBlockObj* const* skip, F& test)
    {
        return Find(lines, lo, hi, from, to, along, kLong, skip, test);
    }
    // lookback: the longest a short one filed there runs.
    template <class F>
    static bool Find(const Lines& lines, int lo, int hi, int from, int to, LONG POINT::*along,
                     int lookback, const CBlockObj* const* skip, F& test)
    {
        for (auto it = std::lower_bound(lines.spots.begin(), lines.spots.end(), lo, Before{});
             it != lines.spots.end() && it->at <= hi; ++it)
            for (uint32_t k = it->first; k != kNone; k = lines.groups[k].next) {
                const Group& g = lines.groups[k];
                if (skip && g.source == *skip)
                    continue;
                for (const Segment& s : g.longs)
                    if (s.a.*along <= to && s.b.*along >= from && test(s))
                        return true;
                auto s = std::lower_bound(g.runs.begin(), g.runs.end(), from - lookback,
                                          [along](const Segment& t, int v) { return t.a.*along < v; });
                for (; s != g.runs.end() && s->a.*along <= to; ++s)
                    if (s->b.*along >= from && test(*s))
                        return true;
            }
        return false;
    }
    Lines m_rows, m_columns, m_rowEnds, m_columnEnds;
};

} // namespace upload_settle
