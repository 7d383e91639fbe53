// A laid-out diagram as the view paints it at 100 %, for the line checker
// (diagramreads.h): the segments and junction dots of its line batch, and
// each block's body, pin stubs and texts as the block draws them. Which
// source a drawn line carries is traced on this picture alone: segments
// that meet (along a stretch, at a corner, an end on another) or that one
// junction dot covers are one net, a crossing without a dot joins nothing;
// a net that reaches a block's output stub carries that block's signal, and
// the net out of a receiving jump connector carries what the net into its
// sender carries, the sender being the one whose label names the block and
// input the receiver's line reaches.
#pragma once

#include "blocks/connectline.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "platform/recording_dc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace diagram_reads {

// What the screen shows at 100 %. A junction dot, a round pen 8 wide at
// one point, covers 7 pixels across, 3 beside its centre.
constexpr int kDotWidth = 7;
constexpr int kDotCover = 3;
// The inputs of a four-input gate stand 8 pixels apart: lines nearer than
// that run together.
constexpr int kPinPitch = 8;

inline std::string Name(const CBlockObj* b) { return b ? std::to_string(b->m_nNumber) : std::string("-"); }

inline std::string At(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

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

// A text as drawn: the box its characters fill, as wide as the characters
// of its font are (the font's own width, else half its height), and the
// width of one.
struct Text {
    CRect box;
    int charWidth;
};

inline Text Measured(const CRecordingDC::Record& r)
{
    const int h = std::abs(static_cast<int>(r.font.lfHeight));
    const int w = r.font.lfWidth ? std::abs(static_cast<int>(r.font.lfWidth)) : std::max(1, h / 2);
    const CPoint at = r.pts[0];
    return {CRect(at.x, at.y, at.x + w * r.text.GetLength(), at.y + h), w};
}

// A surface that keeps the line batches painted on it: the lines and their
// junction dots.
class LineBatchDC : public CRecordingDC {
public:
    explicit LineBatchDC(CSize size) : CRecordingDC(size.cx, size.cy) {}
    void DrawLineSegments(const LineSegment* segments, size_t count) override
    {
        m_segments.insert(m_segments.end(), segments, segments + count);
    }
    std::vector<LineSegment> m_segments;
};

// A level or upright run: at y = at from x = from to x = to, or at x = at
// from y = from to y = to; a pen 2 wide (an analog line's) covers the row
// or column before `at` too.
struct Run {
    bool level;
    int at, from, to;
    int width = 1;
    CPoint End(bool last) const
    {
        const int along = last ? to : from;
        return level ? CPoint(along, at) : CPoint(at, along);
    }
    CRect Box() const { return level ? CRect(from, at, to, at) : CRect(at, from, at, to); }
    double DistanceTo(CPoint p) const
    {
        const int along = level ? p.x : p.y, across = level ? p.y : p.x;
        const int d = along < from ? from - along : along > to ? along - to : 0;
        return std::hypot(d, across - at);
    }
    // Strictly inside the rectangle across the run.
    bool Through(const CRect& r) const
    {
        return level ? at > r.top && at < r.bottom && from < r.right && to > r.left
                     : at > r.left && at < r.right && from < r.bottom && to > r.top;
    }
    // The clear columns and rows between the run as its pen draws it and
    // a text's box (which holds its left column and top row, not its right
    // and bottom edges): -1 along an axis where the two overlap.
    CPoint ClearOf(const CRect& box) const
    {
        const int first = at - (width - 1);
        const int across = level ? std::max(box.top - at - 1, first - box.bottom)
                                 : std::max(box.left - at - 1, first - box.right);
        const int past = level ? std::max(box.left - to - 1, from - box.right)
                               : std::max(box.top - to - 1, from - box.bottom);
        return level ? CPoint(std::max(past, -1), std::max(across, -1)) : CPoint(std::max(across, -1), std::max(past, -1));
    }
    // Over a pixel of a text's box.
    bool Strikes(const CRect& box) const
    {
        const CPoint clear = ClearOf(box);
        return clear.x < 0 && clear.y < 0;
    }
};

class Picture {
public:
    enum Kind { kPlain, kSender, kReceiver };
    struct Block {
        const CBlockObj* model; // for naming the findings
        CRect body;
        Kind kind = kPlain;
        std::vector<int> inputs, outputs; // its stubs, from the top
        std::vector<Text> texts;
        CString name;    // the text right above the body (a jump connector's label)
        int sender = -1; // a receiver's, found by its label
    };
    // A pin stub: a short level line out of a side of the body.
    struct Stub {
        int block;
        bool output;
        int y, left, right;
        std::vector<int> ends;      // the segments that end on it, or run into it on its row
        std::vector<int> crossings; // the strokes that cross it upright
    };
    // A segment as drawn, with the source the tracing gives it.
    struct Segment : Run {
        int source = -1;
        int stroke = -1;
    };
    // A straight line as it shows: the segments of one row or column that
    // touch or overlap, drawn as one.
    struct Stroke : Run {
        int source = -1;
    };
    struct Dot {
        CPoint at;
        std::vector<int> segments; // those it covers
        int source = -1;
    };
    // How two segments join: along a stretch, at a point (a corner, an end
    // on the other, ends in line) or by a dot over both.
    enum How { kAlong, kAtPoint, kByDot };
    // Sources are output stubs; a line that reaches none, an open input or
    // a receiver without a sender gets one of its own from here on.
    static constexpr int kNoSource = 1 << 24;

    std::vector<Block> blocks;
    std::vector<Stub> stubs;
    std::vector<Segment> segments;
    std::vector<Stroke> strokes;
    std::vector<Dot> dots;
    Cells<int> segmentCells, strokeCells;
    // Where the tracing finds sources joined, by how; along with those at a
    // point, what it cannot give one source.
    std::vector<std::string> joined[3];
    std::vector<std::string> mislabelled; // receivers whose labels name other blocks than they pass on

    Picture(CZorelDoc* doc, CDiagramViewBase* view)
    {
        for (CObject* o : doc->m_blockList)
            ReadBlock(static_cast<CBlockObj*>(o), view);
        // A surface as large as the diagram and all it holds: nothing cut away.
        CSize size(doc->m_rectDiagram.right, doc->m_rectDiagram.bottom);
        const auto reach = [&size](CPoint p) {
            size = CSize(std::max(size.cx, p.x + 64), std::max(size.cy, p.y + 64));
        };
        for (const Block& b : blocks)
            reach(b.body.BottomRight());
        for (CObject* o : doc->m_lineList)
            for (const CPoint& p : static_cast<CConnectLineObj*>(o)->m_route.Vector())
                reach(p);
        LineBatchDC dc(size);
        view->DrawDiagram(&dc, TRUE);
        ReadLines(dc.m_segments);
        Join();
        Trace();
    }

    const Block& BlockAt(int i) const { return blocks[static_cast<size_t>(i)]; }
    const Stub& StubAt(int i) const { return stubs[static_cast<size_t>(i)]; }
    const Segment& SegmentAt(int i) const { return segments[static_cast<size_t>(i)]; }
    const Stroke& StrokeAt(int i) const { return strokes[static_cast<size_t>(i)]; }
    bool IsOutput(int source) const { return source >= 0 && source < static_cast<int>(stubs.size()); }
    // The block a source is the output of; null for none.
    const Block* SourceBlock(int source) const { return IsOutput(source) ? &BlockAt(StubAt(source).block) : nullptr; }

    std::string SourceName(int source) const
    {
        const Block* b = SourceBlock(source);
        if (!b)
            return "no output";
        std::string s = Name(b->model);
        if (b->outputs.size() > 1)
            s += "." + std::to_string(std::find(b->outputs.begin(), b->outputs.end(), source) - b->outputs.begin());
        return s;
    }
    std::string RunName(const Run& r, int source) const
    {
        return "the line of " + SourceName(source) + " at " + At(r.End(false)) + "-" + At(r.End(true));
    }
    std::string StrokeName(int k) const { return RunName(StrokeAt(k), StrokeAt(k).source); }
    std::string PinName(int s) const
    {
        const Block& b = BlockAt(StubAt(s).block);
        const auto& pins = StubAt(s).output ? b.outputs : b.inputs;
        return std::string(StubAt(s).output ? "output " : "input ") +
               std::to_string(std::find(pins.begin(), pins.end(), s) - pins.begin()) + " of " + Name(b.model);
    }
    // What a jump connector passes on: a sender what its line brings, a
    // receiver what its sender passes on.
    int Carried(int block) const
    {
        const Block& b = BlockAt(block);
        if (b.kind == kReceiver)
            return m_carried[static_cast<size_t>(block)];
        return b.kind == kSender ? PinSource(b.inputs[0]) : kNoSource + block;
    }
    // What a pin stands for: an output its block's signal (or what a
    // receiver passes on), an input what the line ending there brings.
    int PinSource(int s) const
    {
        const Stub& stub = StubAt(s);
        if (stub.output)
            return BlockAt(stub.block).kind == kPlain ? s : Carried(stub.block);
        return stub.ends.empty() ? kNoSource - 2 - s : SegmentAt(stub.ends[0]).source;
    }
    // The way a line takes into an input as the tracing followed it: its
    // segments from the pin back to the output stub it starts at (start),
    // a receiver's where it comes out of one; empty, with start -1, for an
    // open input.
    std::vector<int> WayInto(int s, int* start) const
    {
        std::vector<int> way;
        *start = -1;
        const std::vector<int>& ends = StubAt(s).ends;
        if (ends.empty())
            return way;
        int k = *std::min_element(ends.begin(), ends.end(), [this](int x, int y) {
            return m_cost[static_cast<size_t>(x)] < m_cost[static_cast<size_t>(y)];
        });
        *start = m_start[static_cast<size_t>(k)];
        for (; k >= 0 && way.size() < segments.size(); k = m_from[static_cast<size_t>(k)])
            way.push_back(k);
        return way;
    }

private:
    struct Touch {
        int a, b;
        CPoint at;
        How how;
        int cost; // how little it tells that one line runs on: ends that meet 0, a dot 1, else 2
    };

    void ReadBlock(CBlockObj* b, CDiagramViewBase* view)
    {
        CRecordingDC dc;
        b->Draw(view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        Block block{b, CRect(), kPlain, {}, {}, {}, {}, -1};
        // The body: the largest filled shape.
        long long largest = -1;
        size_t corners = 0;
        for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::OpPolygon)) {
            if (r.pts.empty())
                continue;
            CRect box(r.pts[0], r.pts[0]);
            for (const CPoint& p : r.pts)
                box = CRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                            std::max(box.bottom, p.y));
            if (const long long area = static_cast<long long>(box.Width()) * box.Height(); area > largest) {
                largest = area;
                block.body = box;
                corners = r.pts.size();
            }
        }
        const int index = static_cast<int>(blocks.size());
        int nameBottom = INT_MIN;
        for (const CRecordingDC::Record& r : dc.Records()) {
            if (r.op == CRecordingDC::OpTextOut && r.text.GetLength() > 0) {
                block.texts.push_back(Measured(r));
                const CRect& t = block.texts.back().box;
                if (t.bottom <= block.body.top && t.right > block.body.left && t.left < block.body.right &&
                    t.bottom > nameBottom) {
                    nameBottom = t.bottom;
                    block.name = r.text;
                }
            }
            // A stub: a level line from a side of the body outwards.
            if (r.op != CRecordingDC::OpPolyline || r.pts.size() != 2 || r.pts[0].y != r.pts[1].y ||
                r.pts[0].x == r.pts[1].x)
                continue;
            const int l = std::min(r.pts[0].x, r.pts[1].x), rr = std::max(r.pts[0].x, r.pts[1].x), y = r.pts[0].y;
            const bool input = rr == block.body.left, output = l == block.body.right;
            if (y <= block.body.top || y >= block.body.bottom || (!input && !output))
                continue;
            (output ? block.outputs : block.inputs).push_back(static_cast<int>(stubs.size()));
            stubs.push_back({index, output, y, l, rr, {}, {}});
        }
        const auto byY = [this](int a, int c) { return StubAt(a).y < StubAt(c).y; };
        std::sort(block.inputs.begin(), block.inputs.end(), byY);
        std::sort(block.outputs.begin(), block.outputs.end(), byY);
        // A jump connector is a five-cornered shape: the sender takes its
        // line on the left, the receiver sends it on from the right.
        if (corners == 5 && block.inputs.size() + block.outputs.size() == 1)
            block.kind = block.inputs.empty() ? kReceiver : kSender;
        blocks.push_back(std::move(block));
    }

    void ReadLines(const std::vector<LineSegment>& drawn)
    {
        for (const LineSegment& s : drawn) {
            const CPoint a = s.a, b = s.b;
            if (a == b) {
                if (s.width > 1) // a pen of one pixel leaves no dot
                    dots.push_back({a, {}, -1});
            } else if (a.y == b.y) {
                segments.push_back({{true, a.y, std::min(a.x, b.x), std::max(a.x, b.x), s.width}});
            } else if (a.x == b.x) {
                segments.push_back({{false, a.x, std::min(a.y, b.y), std::max(a.y, b.y), s.width}});
            } else {
                joined[kAtPoint].push_back("a slanted line at " + At(a) + "-" + At(b));
            }
        }
        // A segment drawn again (by lines of one source along one way)
        // leaves the same pixels, the wider pen's.
        const auto key = [](const Segment& x) { return std::make_tuple(x.level, x.at, x.from, x.to); };
        std::sort(segments.begin(), segments.end(), [&](const Segment& x, const Segment& y) {
            return key(x) < key(y) || (key(x) == key(y) && x.width > y.width);
        });
        segments.erase(std::unique(segments.begin(), segments.end(),
                                   [&](const Segment& x, const Segment& y) { return key(x) == key(y); }),
                       segments.end());
        for (size_t k = 0; k < segments.size(); ++k)
            segmentCells.File(segments[k].Box(), static_cast<int>(k));
    }

    void Join()
    {
        // The segments of a row or column, sorted as they are, in order:
        // each meets the one that reaches furthest before it along a
        // stretch, or at a point where it starts there. Those that meet so
        // show as one stroke.
        for (size_t k = 0; k < segments.size();) {
            int furthest = static_cast<int>(k);
            Segment& first = segments[k];
            first.stroke = static_cast<int>(strokes.size());
            strokes.push_back({{first.level, first.at, first.from, first.to, first.width}});
            for (++k; k < segments.size() && segments[k].level == first.level && segments[k].at == first.at; ++k) {
                Segment& s = segments[k];
                const Segment& f = SegmentAt(furthest);
                if (s.from > f.to) {
                    s.stroke = static_cast<int>(strokes.size());
                    strokes.push_back({{s.level, s.at, s.from, s.to, s.width}});
                    furthest = static_cast<int>(k);
                    continue;
                }
                const bool along = s.from < f.to;
                m_touches.push_back(
                    {furthest, static_cast<int>(k), s.End(false), along ? kAlong : kAtPoint, along ? 2 : 0});
                s.stroke = f.stroke;
                strokes.back().to = std::max(strokes.back().to, s.to);
                strokes.back().width = std::max(strokes.back().width, s.width);
                if (s.to > f.to)
                    furthest = static_cast<int>(k);
            }
        }
        for (size_t k = 0; k < strokes.size(); ++k)
            strokeCells.File(strokes[k].Box(), static_cast<int>(k));
        // A level segment and an upright one join where they meet at an end
        // of either as drawn: a line that runs on straight past a point of
        // its way crosses there, and so do two lines that turn at one point
        // each on into the other's way.
        std::vector<int> near;
        for (size_t k = 0; k < segments.size(); ++k) {
            const Segment& h = segments[k];
            if (!h.level)
                continue;
            near.clear();
            segmentCells.Visit(h.Box(), [&](int j) { near.push_back(j); });
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            const Stroke& hs = StrokeAt(h.stroke);
            for (int j : near) {
                const Segment& v = SegmentAt(j);
                if (v.level || v.at < h.from || v.at > h.to || h.at < v.from || h.at > v.to)
                    continue;
                const Stroke& vs = StrokeAt(v.stroke);
                if (v.at != hs.from && v.at != hs.to && h.at != vs.from && h.at != vs.to)
                    continue;
                // A turn of a line: where both segments end.
                const bool turn = (v.at == h.from || v.at == h.to) && (h.at == v.from || h.at == v.to);
                m_touches.push_back({static_cast<int>(k), j, CPoint(v.at, h.at), kAtPoint, turn ? 0 : 2});
            }
        }
        // A dot joins the segments it covers.
        for (Dot& d : dots) {
            segmentCells.Visit(CRect(d.at.x - kDotCover, d.at.y - kDotCover, d.at.x + kDotCover, d.at.y + kDotCover),
                               [&](int j) {
                                   if (SegmentAt(j).DistanceTo(d.at) <= kDotCover)
                                       d.segments.push_back(j);
                               });
            std::sort(d.segments.begin(), d.segments.end());
            d.segments.erase(std::unique(d.segments.begin(), d.segments.end()), d.segments.end());
            for (size_t i = 1; i < d.segments.size(); ++i)
                m_touches.push_back({d.segments[0], d.segments[i], d.at, kByDot, 1});
        }
        // The segments that reach a stub end there, or run into it on its
        // row; the upright ones through it cross it.
        for (Stub& s : stubs) {
            segmentCells.Visit(CRect(s.left, s.y, s.right, s.y), [&](int j) {
                const Segment& t = SegmentAt(j);
                if (t.level ? t.at == s.y && t.from <= s.right && t.to >= s.left
                            : t.at >= s.left && t.at <= s.right && t.from <= s.y && t.to >= s.y) {
                    if (!t.level && t.from < s.y && t.to > s.y)
                        s.crossings.push_back(t.stroke);
                    else
                        s.ends.push_back(j);
                }
            });
            for (std::vector<int>* list : {&s.ends, &s.crossings}) {
                std::sort(list->begin(), list->end());
                list->erase(std::unique(list->begin(), list->end()), list->end());
            }
        }
    }

    // A sender's label names the block and input its receiver feeds: the
    // receiver is the one whose net reaches that input, of several the one
    // whose label names what the sender takes (of those that read alike,
    // one not yet taken).
    void Pair(const std::vector<int>& net)
    {
        std::map<CString, int> named;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].kind == kPlain && !blocks[i].name.IsEmpty())
                named[blocks[i].name] = static_cast<int>(i);
        std::map<int, std::vector<int>> receiversOfNet;
        for (size_t i = 0; i < blocks.size(); ++i) {
            blocks[i].sender = -1;
            if (blocks[i].kind == kReceiver)
                for (int k : StubAt(blocks[i].outputs[0]).ends)
                    receiversOfNet[net[static_cast<size_t>(k)]].push_back(static_cast<int>(i));
        }
        m_pairing.clear();
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].kind != kSender)
                continue;
            const CString& label = blocks[i].name;
            const int slash = label.ReverseFind(u'/');
            const auto it = slash < 0 ? named.end() : named.find(label.Left(slash));
            const int pin = slash < 0 ? -1 : std::atoi(label.Mid(slash + 1).ToUtf8().c_str());
            const std::string who = "sender " + Name(blocks[i].model) + "'s label \"" + label.ToUtf8() + "\"";
            if (it == named.end() || pin < 0 || pin >= static_cast<int>(BlockAt(it->second).inputs.size())) {
                m_pairing.push_back(who + " names no input");
                continue;
            }
            std::set<int> found;
            for (int k : StubAt(BlockAt(it->second).inputs[static_cast<size_t>(pin)]).ends)
                for (int r : receiversOfNet[net[static_cast<size_t>(k)]])
                    found.insert(r);
            if (found.size() > 1) {
                const Block* source = SourceBlock(Carried(static_cast<int>(i)));
                for (auto r = found.begin(); r != found.end();)
                    r = source && source->name == BlockAt(*r).name ? std::next(r) : found.erase(r);
                const auto free =
                    std::find_if(found.begin(), found.end(), [this](int r) { return BlockAt(r).sender < 0; });
                if (free != found.end())
                    found = {*free};
            }
            if (found.size() != 1) {
                m_pairing.push_back(who + " names an input " +
                                    (found.empty() ? "no receiver feeds" : "more than one receiver feeds"));
                continue;
            }
            Block& r = blocks[static_cast<size_t>(*found.begin())];
            if (r.sender >= 0)
                m_pairing.push_back("receiver " + Name(r.model) + " is named by senders " +
                                    Name(BlockAt(r.sender).model) + " and " + Name(blocks[i].model));
            else
                r.sender = static_cast<int>(i);
        }
    }

    // Each segment takes the source that reaches it first from the output
    // stubs, along its own line before any other: along corners and ends in
    // line first, across a junction dot next, across an undotted end on a
    // line or along a shared stretch last. Where two sources meet, the
    // picture joins them. A receiver passes on what its sender takes: a
    // chain of pairs resolves a round a pair.
    void Trace()
    {
        std::vector<int> net(segments.size());
        std::iota(net.begin(), net.end(), 0);
        const auto root = [&net](int k) {
            while (net[static_cast<size_t>(k)] != k)
                k = net[static_cast<size_t>(k)] = net[static_cast<size_t>(net[static_cast<size_t>(k)])];
            return k;
        };
        std::vector<std::vector<std::pair<int, const Touch*>>> adjacent(segments.size());
        for (const Touch& t : m_touches) {
            adjacent[static_cast<size_t>(t.a)].push_back({t.b, &t});
            adjacent[static_cast<size_t>(t.b)].push_back({t.a, &t});
            net[static_cast<size_t>(root(t.a))] = root(t.b);
        }
        for (size_t k = 0; k < segments.size(); ++k)
            net[k] = root(static_cast<int>(k));
        m_carried.assign(blocks.size(), -1);
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].kind == kReceiver)
                m_carried[i] = kNoSource + static_cast<int>(i);
        std::vector<int>& cost = m_cost;
        cost.resize(segments.size());
        std::vector<std::pair<int, int>> seedClashes; // a segment, and a second output it ends on
        for (size_t round = 0; round <= blocks.size(); ++round) {
            for (Segment& s : segments)
                s.source = -1;
            std::fill(cost.begin(), cost.end(), INT_MAX);
            m_from.assign(segments.size(), -1);
            m_start.assign(segments.size(), -1);
            seedClashes.clear();
            std::vector<int> queue[3]; // what is reached at the cost in hand, and 1 and 2 on
            for (size_t st = 0; st < stubs.size(); ++st) {
                if (!stubs[st].output)
                    continue;
                const int source = PinSource(static_cast<int>(st));
                for (int k : stubs[st].ends) {
                    Segment& seg = segments[static_cast<size_t>(k)];
                    if (seg.source >= 0 && seg.source != source)
                        seedClashes.push_back({k, source});
                    if (seg.source < 0) {
                        seg.source = source;
                        cost[static_cast<size_t>(k)] = 0;
                        m_start[static_cast<size_t>(k)] = static_cast<int>(st);
                        queue[0].push_back(k);
                    }
                }
            }
            for (int done = 0; !queue[0].empty() || !queue[1].empty() || !queue[2].empty(); ++done) {
                std::vector<int> now;
                now.swap(queue[0]);
                queue[0].swap(queue[1]);
                queue[1].swap(queue[2]);
                for (size_t q = 0; q < now.size(); ++q) {
                    const int k = now[q];
                    if (cost[static_cast<size_t>(k)] != done)
                        continue; // reached cheaper since
                    for (auto [next, touch] : adjacent[static_cast<size_t>(k)])
                        if (const int c = done + touch->cost; c < cost[static_cast<size_t>(next)]) {
                            cost[static_cast<size_t>(next)] = c;
                            segments[static_cast<size_t>(next)].source = SegmentAt(k).source;
                            m_from[static_cast<size_t>(next)] = k;
                            m_start[static_cast<size_t>(next)] = m_start[static_cast<size_t>(k)];
                            (touch->cost == 0 ? now : queue[touch->cost - 1]).push_back(next);
                        }
                }
            }
            for (size_t k = 0; k < segments.size(); ++k)
                if (segments[k].source < 0)
                    segments[k].source = kNoSource + static_cast<int>(blocks.size()) + net[k];
            Pair(net);
            bool changed = false;
            for (size_t i = 0; i < blocks.size(); ++i)
                if (blocks[i].kind == kReceiver) {
                    const int carried =
                        blocks[i].sender >= 0 ? Carried(blocks[i].sender) : kNoSource + static_cast<int>(i);
                    changed = changed || carried != m_carried[i];
                    m_carried[i] = carried;
                }
            if (!changed)
                break;
        }
        for (const Segment& s : segments)
            if (Stroke& stroke = strokes[static_cast<size_t>(s.stroke)]; stroke.source < 0)
                stroke.source = s.source;
        for (Dot& d : dots)
            d.source = d.segments.empty() ? kNoSource - 1 : SegmentAt(d.segments[0]).source;

        // What the picture joins, once for each two sources and way.
        std::set<std::tuple<int, int, How>> told;
        const auto tell = [&](int a, int b, How how, const std::string& what) {
            if (told.insert({std::min(a, b), std::max(a, b), how}).second)
                joined[how].push_back(what);
        };
        for (const Touch& t : m_touches) {
            const int a = SegmentAt(t.a).source, b = SegmentAt(t.b).source;
            if (a == b)
                continue;
            if (t.how == kByDot)
                tell(a, b, t.how,
                     "a dot at " + At(t.at) + " joins the lines of " + SourceName(a) + " and " + SourceName(b));
            else
                tell(a, b, t.how,
                     "the lines of " + SourceName(a) + " and " + SourceName(b) +
                         (t.how == kAlong ? " share a stretch at " : " meet at ") + At(t.at));
        }
        for (auto [k, source] : seedClashes)
            tell(SegmentAt(k).source, source, kAtPoint,
                 "the lines of " + SourceName(SegmentAt(k).source) + " and " + SourceName(source) + " meet at " +
                     At(SegmentAt(k).End(false)));
        std::set<int> unfed;
        for (const Segment& s : segments)
            if (s.source >= kNoSource && unfed.insert(s.source).second)
                joined[kAtPoint].push_back(RunName(s, s.source) + " comes from no output");
        for (const std::string& s : m_pairing)
            joined[kAtPoint].push_back(s);
        // A receiver's label names what its sender takes, not another block
        // (a name no block shows reads as none).
        std::set<CString> shown;
        for (const Block& b : blocks)
            if (b.kind == kPlain)
                shown.insert(b.name);
        for (const Block& b : blocks) {
            if (b.kind != kReceiver || b.sender < 0 || !shown.count(b.name))
                continue;
            const int source = Carried(b.sender);
            if (const Block* from = SourceBlock(source); !from || from->name != b.name)
                mislabelled.push_back("receiver " + Name(b.model) + " reads \"" + b.name.ToUtf8() +
                                      "\" but passes on " + SourceName(source));
        }
    }

    std::vector<Touch> m_touches;
    // Where the tracing reached each segment from: the segment before it
    // (-1 at an output stub), the output stub its way starts at (-1 for
    // none), and at what cost.
    std::vector<int> m_from, m_start, m_cost;
    std::vector<int> m_carried;
    std::vector<std::string> m_pairing;
};

} // namespace diagram_reads
