// The wires of the upload's lines as the moves after the cuts (uploadshift.cpp)
// file them: each horizontal or vertical stretch by the band it lies in and by
// its source, so that a moved line finds the other sources' lines it may touch
// with a few searches by halves, whatever order the lines were filed in.
#pragma once

#include "editor/cellgrid.h"
#include "editor/uploadlanes_util.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace upload_lanes {

// A horizontal or vertical stretch of a line, a <= b.
struct Wire {
    CPoint a, b;
    size_t item;
};

inline Wire MakeWire(CPoint p, CPoint q, size_t item)
{
    return {CPoint(std::min(p.x, q.x), std::min(p.y, q.y)), CPoint(std::max(p.x, q.x), std::max(p.y, q.y)), item};
}

// Do two wires read as joined: running along each other, or an end of one
// on the other, each within near (and along each other not near more apart
// than kGapAlong), or, where there is room (kNear), side by side nearer than
// lanes along more than a dot's reach? A crossing of their middles does not.
inline bool Touch(const Wire& p, const Wire& q, int near)
{
    const bool ph = p.a.y == p.b.y, qh = q.a.y == q.b.y;
    if (ph == qh) {
        const int apart = ph ? std::abs(p.a.y - q.a.y) : std::abs(p.a.x - q.a.x);
        const int gap = ph ? std::max(p.a.x, q.a.x) - std::min(p.b.x, q.b.x)
                           : std::max(p.a.y, q.a.y) - std::min(p.b.y, q.b.y);
        if (near == kNear && apart < kLaneStep && -gap > JUNCTION_DOT_REACH)
            return true;
        return apart <= near && gap < (near == kNear ? kGapAlong : near + 1);
    }
    const Wire& h = ph ? p : q;
    const Wire& v = ph ? q : p;
    const int x = v.a.x, y = h.a.y;
    if (x < h.a.x - near || x > h.b.x + near || y < v.a.y - near || y > v.b.y + near)
        return false;
    return x <= h.a.x + near || x >= h.b.x - near || y <= v.a.y + near || y >= v.b.y - near;
}

// Stretches along rows or columns, from..to, each with a wire, by their
// source, so that a search for another source's skips the hundreds of lines
// of one output: the short ones sorted by where they start, so that those a
// range meets are found by a binary search, the long ones by their length,
// in classes each twice as long as the one before, each sorted likewise.
class SpanList {
public:
    struct Span {
        int from, to;
        size_t wire;
        int at = 0; // across the band, where its wire runs along it
        const void* source = nullptr;
    };
    // Files a stretch in its place.
    void Add(Span s, const void* source)
    {
        s.source = source;
        const bool isShort = s.to - s.from <= kShort;
        auto of = Find(source);
        if (of == m_bySource.end())
            of = m_bySource.insert(m_bySource.end(), Of{source, s.from, s.to, 0, {}, {}});
        of->from = std::min(of->from, s.from), of->to = std::max(of->to, s.to);
        if (isShort)
            of->longestShort = std::max(of->longestShort, s.to - s.from);
        std::vector<Span>& spans = isShort ? of->shorts : ClassOf(*of, s);
        spans.insert(std::upper_bound(spans.begin(), spans.end(), s, Earlier), s);
    }
    // Before the first search: a short stretch waits with the band's others
    // for Sort, which places them all at once.
    void AddUnsorted(Span s, const void* source)
    {
        if (s.to - s.from > kShort)
            return Add(s, source);
        s.source = source;
        m_unsorted.push_back(s);
    }
    void Sort()
    {
        std::stable_sort(m_unsorted.begin(), m_unsorted.end(), Earlier);
        for (const Span& s : m_unsorted)
            Add(s, s.source);
        m_unsorted.clear();
        m_unsorted.shrink_to_fit();
    }
    // Takes back the stretches filed before of the wires marked gone, all
    // of one source, in one walk of its lists.
    void Remove(const std::vector<char>& gone, const void* source)
    {
        const auto of = Find(source);
        if (of == m_bySource.end())
            return;
        const auto marked = [&gone](const Span& o) { return gone[o.wire] != 0; };
        std::erase_if(of->shorts, marked);
        for (std::vector<Span>& spans : of->classes)
            std::erase_if(spans, marked);
    }
    uint32_t walked = 0; // the last taking back that walked the list
    // Whether a stretch of another source than skip that meets lo..hi
    // passes the test; only the ones that lie across the band within
    // across..acrossTo. Only after Sort.
    template <class F>
    bool Any(int lo, int hi, const void* skip, F&& test, int across = INT_MIN, int acrossTo = INT_MAX) const
    {
        // Those that start at first or later and may reach lo.
        const auto meets = [&](const std::vector<Span>& spans, int first) {
            auto s = std::lower_bound(spans.begin(), spans.end(), Span{first, 0, 0}, Earlier);
            for (; s != spans.end() && s->from <= hi; ++s)
                if (s->to >= lo && s->at >= across && s->at <= acrossTo && test(s->wire))
                    return true;
            return false;
        };
        for (const Of& of : m_bySource) {
            if (of.source == skip || of.to < lo || of.from > hi)
                continue;
            if (meets(of.shorts, lo - of.longestShort))
                return true;
            for (size_t k = 0; k < of.classes.size(); ++k)
                if (meets(of.classes[k], k + 1 == kClasses ? INT_MIN : lo - Reach(k)))
                    return true;
        }
        return false;
    }

private:
    static constexpr int kShort = 256;
    static constexpr size_t kClasses = 22;
    static int Reach(size_t k) { return kShort << (k + 1); } // the longest of class k, but the last
    static bool Earlier(const Span& a, const Span& b) { return a.from < b.from; }
    struct Of {
        const void* source;
        int from, to; // all its stretches lie within, or did
        int longestShort;
        std::vector<Span> shorts;
        std::vector<std::vector<Span>> classes;
    };
    std::vector<Of>::iterator Find(const void* source)
    {
        return std::find_if(m_bySource.begin(), m_bySource.end(), [source](const Of& o) { return o.source == source; });
    }
    static std::vector<Span>& ClassOf(Of& of, const Span& s)
    {
        size_t k = 0;
        while (k + 1 < kClasses && s.to - s.from > Reach(k))
            ++k;
        if (of.classes.size() <= k)
            of.classes.resize(k + 1);
        return of.classes[k];
    }
    std::vector<Of> m_bySource;
    std::vector<Span> m_unsorted; // the short ones filed before Sort
};

// The wires filed by where they lie: horizontal ones by their y, vertical
// ones by their x, and the ends of each by the other coordinate, in bands
// of 8, so that a wire finds those it may touch with a few lookups. Sort
// before the first look; wires added then, in any band, go straight to
// their places.
class WireIndex {
public:
    size_t Add(const Wire& w, const void* source)
    {
        const size_t i = m_all.size();
        m_all.push_back(w);
        Each(i, [&](SpanList& list, const SpanList::Span& s) {
            if (m_sorted)
                list.Add(s, source);
            else
                list.AddUnsorted(s, source);
        });
        return i;
    }
    // Wires of one source give up their places, so that no look reads them
    // again: each list they lie in is walked once, however many of them it
    // holds (a sender's group files hundreds in one).
    void Remove(const std::vector<size_t>& wires, const void* source)
    {
        m_gone.resize(m_all.size(), 0);
        ++m_nRemovals;
        for (const size_t i : wires)
            m_gone[i] = 1;
        for (const size_t i : wires)
            Each(i, [&](SpanList& list, const SpanList::Span&) {
                if (list.walked != m_nRemovals) {
                    list.walked = m_nRemovals;
                    list.Remove(m_gone, source);
                }
            });
        for (const size_t i : wires)
            m_gone[i] = 0;
    }
    void Sort()
    {
        m_sorted = true;
        for (Lists* lists : {&m_rows, &m_columns, &m_rowEnds, &m_columnEnds})
            for (SpanList& list : lists->lists)
                list.Sort();
    }
    const Wire& operator[](size_t i) const { return m_all[i]; }
    // Whether a filed wire of another source than skip that may touch w
    // (within near across it and kGapAlong along it) passes the test.
    //
    // A test true only where the wires touch (Touch, within touch <= near)
    // reads, of the wires across w by either of its ends, only those that
    // end there: one that meets w elsewhere has an end on w, which the look
    // along w's ends finds.
    template <class F>
    bool Any(const Wire& w, int near, const void* skip, F&& test, int touch = INT_MAX) const
    {
        const auto look = [&](const Lists& lists, int at, int lo, int hi, int across = INT_MAX) {
            const bool all = across == INT_MAX;
            const int from = all ? INT_MIN : across - touch, to = all ? INT_MAX : across + touch;
            for (int band = Band(at - near); band <= Band(at + near); ++band)
                if (const SpanList* list = lists.Find(band); list && list->Any(lo, hi, skip, test, from, to))
                    return true;
            return false;
        };
        const bool ends = touch <= near;
        if (w.a.y == w.b.y) {
            const int y = w.a.y;
            return look(m_rows, y, w.a.x - kGapAlong, w.b.x + kGapAlong) ||
                   look(m_columns, w.a.x, y - near, y + near, ends ? w.a.x : INT_MAX) ||
                   look(m_columns, w.b.x, y - near, y + near, ends ? w.b.x : INT_MAX) ||
                   look(m_columnEnds, y, w.a.x - near, w.b.x + near);
        }
        const int x = w.a.x;
        return look(m_columns, x, w.a.y - kGapAlong, w.b.y + kGapAlong) ||
               look(m_rows, w.a.y, x - near, x + near, ends ? w.a.y : INT_MAX) ||
               look(m_rows, w.b.y, x - near, x + near, ends ? w.b.y : INT_MAX) ||
               look(m_rowEnds, x, w.a.y - near, w.b.y + near);
    }

private:
    static int Band(int v) { return DivDown(v, 8); }
    // The lists the wire is filed in, with its stretch in each.
    template <class F> void Each(size_t i, F&& f)
    {
        const Wire& w = m_all[i];
        if (w.a.y == w.b.y) {
            f(m_rows[Band(w.a.y)], {w.a.x, w.b.x, i, w.a.y});
            f(m_rowEnds[Band(w.a.x)], {w.a.y, w.a.y, i});
            f(m_rowEnds[Band(w.b.x)], {w.a.y, w.a.y, i});
        } else {
            f(m_columns[Band(w.a.x)], {w.a.y, w.b.y, i, w.a.x});
            f(m_columnEnds[Band(w.a.y)], {w.a.x, w.a.x, i});
            f(m_columnEnds[Band(w.b.y)], {w.a.x, w.a.x, i});
        }
    }
    // The lists of the bands from the lowest filed on, each found without hashing.
    struct Lists {
        int first = 0;
        std::vector<SpanList> lists;
        SpanList& operator[](int band) { return GrownTo(lists, &first, band); }
        const SpanList* Find(int band) const
        {
            return band >= first && static_cast<size_t>(band - first) < lists.size()
                       ? &lists[static_cast<size_t>(band - first)]
                       : nullptr;
        }
    };
    std::vector<Wire> m_all;
    Lists m_rows, m_columns, m_rowEnds, m_columnEnds;
    std::vector<char> m_gone; // by wire: being taken back
    uint32_t m_nRemovals = 0;
    bool m_sorted = false;
};

} // namespace upload_lanes
