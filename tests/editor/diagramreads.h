// What a laid-out diagram must not show that its wiring does not hold,
// checked on the picture's geometry: no two jump connectors on one spot; no
// line through a block it does not end at; no stretch shared by lines of
// different sources; no junction dot within a dot's width of another
// source's line (or as near as asked); no text of one block over a text of
// another; no line through a text; no label touching another block; no two
// dots of one source so near that they read as one bar. A line's source is
// the block its signal comes from: the line out of a female connector
// carries what the line into its male carries. Returns one text per finding,
// at most `most`.
#pragma once

#include "blocks/connectline.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "platform/recording_dc.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace diagram_reads {

constexpr int kDotWidth = 7; // a junction dot is drawn this wide

inline std::string Name(const CBlockObj* b) { return b ? std::to_string(b->m_nNumber) : std::string("-"); }

inline const CBlockObj* SignalSource(CZorelDoc* doc, const CConnectLineObj* l)
{
    CBlockObj* s = l->m_nPin1 >= BLOCK_FIRST_OUTPUT ? l->m_pBlock1 : l->m_pBlock2;
    if (s && s->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
        if (CBlockObj* male = doc->GetBlockByNumber(s->m_nNumber - 2000))
            if (const CConnectLineObj* in = doc->FindLineForConnector(male))
                return in->m_nPin1 >= BLOCK_FIRST_OUTPUT ? in->m_pBlock1 : in->m_pBlock2;
    return s;
}

inline bool Meets(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Items filed by the cells of 64 their rectangles reach.
template <class T> class Cells {
public:
    void File(const CRect& r, const T& item)
    {
        for (int x = Cell(r.left); x <= Cell(r.right); ++x)
            for (int y = Cell(r.top); y <= Cell(r.bottom); ++y)
                m_cells[Key(x, y)].push_back(item);
    }
    template <class F> void Visit(const CRect& r, F&& visit) const
    {
        for (int x = Cell(r.left); x <= Cell(r.right); ++x)
            for (int y = Cell(r.top); y <= Cell(r.bottom); ++y)
                if (const auto it = m_cells.find(Key(x, y)); it != m_cells.end())
                    for (const T& item : it->second)
                        visit(item);
    }

private:
    static int Cell(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
    static long long Key(int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(y); }
    std::unordered_map<long long, std::vector<T>> m_cells;
};

struct Segment {
    CPoint a, b; // a <= b
    const CConnectLineObj* line;
    const CBlockObj* source;
};

inline int Distance(CPoint p, const Segment& s)
{
    const int dx = p.x < s.a.x ? s.a.x - p.x : p.x > s.b.x ? p.x - s.b.x : 0;
    const int dy = p.y < s.a.y ? s.a.y - p.y : p.y > s.b.y ? p.y - s.b.y : 0;
    return std::max(dx, dy);
}

// The gap between two rectangles: 0 where they touch, negative where they meet.
inline int Gap(const CRect& a, const CRect& b)
{
    const int dx = std::max(a.left - b.right, b.left - a.right);
    const int dy = std::max(a.top - b.bottom, b.top - a.bottom);
    return std::max(dx, dy);
}

inline std::string LineName(const CConnectLineObj* l)
{
    return Name(l->m_pBlock1) + "/" + std::to_string(l->m_nPin1) + "-" + Name(l->m_pBlock2) + "/" +
           std::to_string(l->m_nPin2);
}

// The texts a block draws, as the recording DC measures them.
inline std::vector<CRect> TextsOf(CBlockObj* b, CDiagramViewBase* view)
{
    CRecordingDC dc;
    b->Draw(view, &dc, 0, RGB(0, 0, 0), FALSE);
    std::vector<CRect> out;
    for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
        const int h = std::abs(static_cast<int>(r.font.lfHeight));
        const int w = r.font.lfWidth ? static_cast<int>(r.font.lfWidth) : std::max(1, h / 2);
        const CPoint at = r.pts[0];
        if (r.text.GetLength() > 0)
            out.emplace_back(at.x, at.y, at.x + w * r.text.GetLength(), at.y + h);
    }
    return out;
}

} // namespace diagram_reads

namespace diagram_reads {
enum Check : unsigned {
    kStacked = 1,  // jump connectors on one spot
    kThrough = 2,  // lines through blocks
    kShared = 4,   // stretches shared by lines of different sources
    kDots = 8,     // dots near another source's line
    kTexts = 16,   // texts over texts
    kWiring = 31,  // the five above: wiring the program does not hold
    kLineText = 32, // lines through texts
    kLabels = 64,  // labels touching another block
    kBars = 128,   // dots of one source that merge into a bar
    kAll = 255,
};
} // namespace diagram_reads

inline std::vector<std::string> DiagramMisreads(CZorelDoc* doc, CDiagramViewBase* view, size_t most = 8,
                                                unsigned checks = diagram_reads::kAll,
                                                int dotReach = diagram_reads::kDotWidth)
{
    using namespace diagram_reads;
    std::vector<std::string> bad;
    unsigned current = 0;
    const auto report = [&](std::string s) {
        if ((checks & current) && bad.size() < most)
            bad.push_back(std::move(s));
    };
    std::vector<CBlockObj*> blocks;
    for (CObject* o : doc->m_blockList)
        blocks.push_back(static_cast<CBlockObj*>(o));
    const auto rect = [](const CBlockObj* b) {
        return CRect(b->m_ptPos.x, b->m_ptPos.y, b->m_ptPos.x + b->m_size.cx, b->m_ptPos.y + b->m_size.cy);
    };

    // Jump connectors on one spot.
    current = kStacked;
    Cells<const CBlockObj*> connectors;
    for (const CBlockObj* b : blocks)
        if (CDiagramViewBase::IsJumpConnector(b)) {
            connectors.Visit(rect(b), [&](const CBlockObj* o) {
                if (Meets(rect(o), rect(b)))
                    report("connectors " + Name(o) + " and " + Name(b) + " stand on one spot");
            });
            connectors.File(rect(b), b);
        }

    // Lines through blocks.
    current = kThrough;
    Cells<const CBlockObj*> bodies;
    for (const CBlockObj* b : blocks)
        bodies.File(rect(b), b);
    std::vector<Segment> segments;
    for (CObject* o : doc->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        const CBlockObj* source = SignalSource(doc, l);
        const auto& r = l->m_route.Vector();
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            const CPoint a(std::min(r[i].x, r[i + 1].x), std::min(r[i].y, r[i + 1].y));
            const CPoint b(std::max(r[i].x, r[i + 1].x), std::max(r[i].y, r[i + 1].y));
            if (a == b)
                continue;
            segments.push_back({a, b, l, source});
            // A segment through a body: strictly inside it across its run.
            const CRect run(a.x, a.y, b.x + 1, b.y + 1);
            bodies.Visit(run, [&](const CBlockObj* block) {
                if (block == l->m_pBlock1 || block == l->m_pBlock2)
                    return;
                const CRect body = rect(block);
                const bool through = a.y == b.y ? a.y > body.top && a.y < body.bottom && a.x < body.right && b.x > body.left
                                                : a.x > body.left && a.x < body.right && a.y < body.bottom && b.y > body.top;
                if (through)
                    report("line " + LineName(l) + " runs through block " + Name(block));
            });
        }
    }

    // Stretches shared by lines of different sources: on one row or column,
    // overlapping over more than a point.
    current = kShared;
    std::map<std::pair<bool, int>, std::vector<const Segment*>> onAxis;
    for (const Segment& s : segments)
        onAxis[{s.a.y == s.b.y, s.a.y == s.b.y ? s.a.y : s.a.x}].push_back(&s);
    for (auto& [axis, list] : onAxis) {
        const bool h = axis.first;
        const auto from = [h](const Segment* s) { return h ? s->a.x : s->a.y; };
        const auto to = [h](const Segment* s) { return h ? s->b.x : s->b.y; };
        std::sort(list.begin(), list.end(), [&](const Segment* p, const Segment* q) { return from(p) < from(q); });
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t k = i + 1; k < list.size() && from(list[k]) < to(list[i]); ++k)
                if (list[k]->source != list[i]->source)
                    report("lines " + LineName(list[i]->line) + " and " + LineName(list[k]->line) +
                           " share a stretch");
    }

    // The junction dots, each with its line and source.
    struct Dot {
        CPoint at;
        const CConnectLineObj* line;
        const CBlockObj* source;
    };
    std::vector<Dot> dots;
    for (CObject* o : doc->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        const CBlockObj* source = SignalSource(doc, l);
        for (INT_PTR j = 0; j < l->m_junctions.GetSize() && j < l->m_route.GetSize(); ++j)
            if (l->m_junctions[j].x != JUNCTION_UNSET || l->m_junctions[j].y != JUNCTION_UNSET)
                dots.push_back({l->m_route[j], l, source});
    }

    // Dots near another source's line.
    current = kDots;
    Cells<const Segment*> byPlace;
    for (const Segment& s : segments)
        byPlace.File(CRect(s.a, s.b), &s);
    for (const Dot& d : dots) {
        CRect near(d.at.x - dotReach, d.at.y - dotReach, d.at.x + dotReach, d.at.y + dotReach);
        byPlace.Visit(near, [&](const Segment* s) {
            if (s->source != d.source && Distance(d.at, *s) <= dotReach)
                report("a dot of line " + LineName(d.line) + " at " + std::to_string(d.at.x) + "," +
                       std::to_string(d.at.y) + " lies " + std::to_string(Distance(d.at, *s)) + " from line " +
                       LineName(s->line));
        });
    }

    // Texts over texts of other blocks.
    current = kTexts;
    Cells<std::pair<const CBlockObj*, CRect>> texts;
    for (CBlockObj* b : blocks)
        for (const CRect& t : TextsOf(b, view)) {
            texts.Visit(t, [&](const std::pair<const CBlockObj*, CRect>& o) {
                if (o.first != b && Meets(o.second, t))
                    report("a text of " + Name(b) + " lies over a text of " + Name(o.first));
            });
            texts.File(t, {b, t});
        }

    // Lines through texts, of their own blocks too: strictly inside the
    // text's box across their run.
    current = kLineText;
    for (const Segment& s : segments)
        texts.Visit(CRect(s.a.x, s.a.y, s.b.x + 1, s.b.y + 1), [&](const std::pair<const CBlockObj*, CRect>& t) {
            const CRect& r = t.second;
            const bool through = s.a.y == s.b.y ? s.a.y > r.top && s.a.y < r.bottom && s.a.x < r.right && s.b.x > r.left
                                                : s.a.x > r.left && s.a.x < r.right && s.a.y < r.bottom && s.b.y > r.top;
            if (through)
                report("line " + LineName(s.line) + " runs through a text of " + Name(t.first));
        });

    // Labels (texts outside their block) touching another block: they read
    // as the other block's.
    current = kLabels;
    for (CBlockObj* b : blocks) {
        const CRect own = rect(b);
        for (const CRect& t : TextsOf(b, view)) {
            const int mine = Gap(t, own);
            if (mine < 0)
                continue; // inside its block
            std::set<const CBlockObj*> seen;
            const int reach = std::max(mine, 1);
            bodies.Visit(CRect(t.left - reach, t.top - reach, t.right + reach, t.bottom + reach), [&](const CBlockObj* o) {
                if (o != b && seen.insert(o).second && Gap(t, rect(o)) <= 0)
                    report("a label of " + Name(b) + " lies " + std::to_string(Gap(t, rect(o))) + " from block " +
                           Name(o) + ", " + std::to_string(mine) + " from its own");
            });
        }
    }

    // Dots of one source nearer each other than a dot's width (touching
    // ones too): drawn, they merge into one bar.
    current = kBars;
    Cells<const Dot*> filed;
    std::set<std::pair<const CBlockObj*, std::pair<int, int>>> placed;
    for (const Dot& d : dots) {
        if (!placed.insert({d.source, {d.at.x, d.at.y}}).second)
            continue; // the same dot, marked on another of its lines
        const CRect near(d.at.x - kDotWidth, d.at.y - kDotWidth, d.at.x + kDotWidth, d.at.y + kDotWidth);
        filed.Visit(near, [&](const Dot* e) {
            const CPoint v = e->at - d.at;
            if (e->source == d.source && v.x * v.x + v.y * v.y <= kDotWidth * kDotWidth)
                report("dots of " + Name(d.source) + " at " + std::to_string(d.at.x) + "," + std::to_string(d.at.y) +
                       " and " + std::to_string(e->at.x) + "," + std::to_string(e->at.y) + " merge");
        });
        filed.File(CRect(d.at, d.at), &d);
    }
    return bad;
}
