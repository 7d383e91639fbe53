// What a laid-out diagram must not show that its wiring does not hold, each
// rule (the Check flags) read off the picture the view paints at 100 %
// (diagrampicture.h) with the screen's own measures. Of the model it asks
// only the program's wiring, to hold each input's reading against; returns
// one text per finding, at most `most`.
#pragma once

#include "diagrampicture.h"

#include "blocks/ladder.h"

#include <optional>

namespace diagram_reads {

// The clear pixels a line keeps from a text's box, beside it and above or
// below it. At 100 % a text's ink fills its box's first and last columns,
// and a 1-px line 2 px beside a character still reads as touching it; the
// ink keeps a row or more inside the box's top and bottom (descenders and
// a label's '/' reach its last rows), so that a line on the row next to the
// box touches the ink only where it has no clear row.
constexpr int kTextMarginX = 3, kTextMarginY = 1;

// Does the run come nearer a text's box than the margin (striking it too)?
inline bool Near(const Run& run, const CRect& box)
{
    const CPoint clear = run.ClearOf(box);
    return clear.x < kTextMarginX && clear.y < kTextMarginY;
}

enum Check : unsigned {
    kStacked = 1,         // jump connectors on one spot
    kThrough = 2,         // lines through blocks
    kShared = 4,          // lines of different sources along one stretch
    kDots = 8,            // junction dots within a dot's width (or as near as asked) of another source's line
    kTexts = 16,          // texts of one block over texts of another
    kWiring = 31,         // the five above
    kLineText = 32,       // lines through texts
    kLabels = 64,         // labels touching another block
    kBars = 128,          // dots of one source so near that they merge into a bar
    kTextGaps = 256,      // texts of different blocks on one text line less than a character's width apart
    kConnectorDots = 512, // jump connectors within a dot's width of another source's dot
    kEndsInLine = 1024,   // line ends in line with another source's line or pin within a dot's width
    kSideBySide = 2048,   // lines of two sources side by side nearer than a pin's pitch
    kAcrossPins = 4096,   // lines across the pins of other sources
    kMeet = 8192,         // lines of two sources meeting at a point, and lines the picture gives no one source
    kWiredAs = 16384,     // inputs whose line, as drawn, comes from another block than the program's source
    kCrossInto = 32768,   // a receiver's line across another line into the same block
    kNearText = 65536,    // lines along a text nearer than a clear margin
    kAll = 131071,
};

inline std::string LineName(const CConnectLineObj* l)
{
    return Name(l->m_pBlock1) + "/" + std::to_string(l->m_nPin1) + "-" + Name(l->m_pBlock2) + "/" +
           std::to_string(l->m_nPin2);
}

inline bool Meets(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The gap between two rectangles: 0 where they touch, negative where they meet.
inline int Gap(const CRect& a, const CRect& b)
{
    const int dx = std::max(a.left - b.right, b.left - a.right);
    const int dy = std::max(a.top - b.bottom, b.top - a.bottom);
    return std::max(dx, dy);
}

// How far a point lies from a rectangle (0 on or inside it).
inline double Distance(CPoint p, const CRect& r)
{
    const int dx = p.x < r.left ? r.left - p.x : p.x > r.right ? p.x - r.right : 0;
    const int dy = p.y < r.top ? r.top - p.y : p.y > r.bottom ? p.y - r.bottom : 0;
    return std::hypot(dx, dy);
}

// The texts a block draws.
inline std::vector<CRect> TextsOf(CBlockObj* b, CDiagramViewBase* view)
{
    CRecordingDC dc;
    b->Draw(view, &dc, TRUE, RGB(0, 0, 0), FALSE);
    std::vector<CRect> out;
    for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::OpTextOut))
        if (r.text.GetLength() > 0)
            out.push_back(Measured(r).box);
    return out;
}

// The program's source of a block's input: a receiver's is its sender's.
inline const CBlockObj* WiredSource(CZorelDoc* doc, const CBlockObj* b, int pin)
{
    const CBlockObj* s = b->IsWiredSource(pin) ? doc->GetBlockByNumber(b->m_nSource[pin]) : nullptr;
    for (int hops = 0; s && s->IsKindOf(RUNTIME_CLASS(CBlockFemale)) && hops < 64; ++hops) {
        const CBlockObj* sender = doc->GetBlockByNumber(s->m_nNumber - JUMP_PARTNER_OFFSET);
        s = sender && sender->IsWiredSource(0) ? doc->GetBlockByNumber(sender->m_nSource[0]) : nullptr;
    }
    return s;
}

} // namespace diagram_reads

inline std::vector<std::string> DiagramMisreads(CZorelDoc* doc, CDiagramViewBase* view, size_t most = 8,
                                                unsigned checks = diagram_reads::kAll,
                                                int dotReach = diagram_reads::kDotWidth)
{
    using namespace diagram_reads;
    std::vector<std::string> bad;
    std::set<std::string> told; // what items filed in several cells find again
    unsigned current = 0;
    const auto report = [&](std::string s) {
        if ((checks & current) && bad.size() < most && told.insert(s).second)
            bad.push_back(std::move(s));
    };
    const auto asked = [&](unsigned check) {
        current = check;
        return (checks & check) && bad.size() < most;
    };
    const Picture p(doc, view);
    const auto& blocks = p.blocks;
    const auto& strokes = p.strokes;
    const auto& dots = p.dots;
    using Found = std::pair<size_t, const Text*>; // a text and its block

    // Jump connectors on one spot.
    if (asked(kStacked)) {
        Cells<size_t> connectors;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].kind != Picture::kPlain) {
                connectors.Visit(blocks[i].body, [&](size_t o) {
                    if (Meets(blocks[o].body, blocks[i].body))
                        report("connectors " + Name(blocks[o].model) + " and " + Name(blocks[i].model) +
                               " stand on one spot");
                });
                connectors.File(blocks[i].body, i);
            }
    }

    Cells<size_t> bodies;
    for (size_t i = 0; i < blocks.size(); ++i)
        bodies.File(blocks[i].body, i);

    // Lines through blocks.
    if (asked(kThrough))
        for (size_t k = 0; k < strokes.size(); ++k)
            bodies.Visit(strokes[k].Box(), [&](size_t i) {
                if (strokes[k].Through(blocks[i].body))
                    report(p.StrokeName(static_cast<int>(k)) + " runs through block " + Name(blocks[i].model));
            });

    // Lines of different sources along one stretch.
    if (asked(kShared))
        for (const std::string& s : p.joined[Picture::kAlong])
            report(s);

    // Dots on or near another source's line.
    if (asked(kDots)) {
        for (const std::string& s : p.joined[Picture::kByDot])
            report(s);
        for (const Picture::Dot& d : dots) {
            std::set<int> seen;
            p.segmentCells.Visit(CRect(d.at.x - dotReach, d.at.y - dotReach, d.at.x + dotReach, d.at.y + dotReach),
                                 [&](int k) {
                                     const Picture::Segment& s = p.SegmentAt(k);
                                     const double far = s.DistanceTo(d.at);
                                     if (s.source != d.source && far <= dotReach && seen.insert(s.stroke).second)
                                         report("a dot of " + p.SourceName(d.source) + " at " + At(d.at) + " lies " +
                                                std::to_string(static_cast<int>(std::lround(far))) + " from " +
                                                p.RunName(s, s.source));
                                 });
        }
    }

    Cells<Found> texts;
    for (size_t i = 0; i < blocks.size(); ++i)
        for (const Text& t : blocks[i].texts)
            texts.File(t.box, {i, &t});

    // Texts over texts of other blocks.
    if (asked(kTexts)) {
        Cells<Found> seen;
        for (size_t i = 0; i < blocks.size(); ++i)
            for (const Text& t : blocks[i].texts) {
                seen.Visit(t.box, [&](const Found& o) {
                    if (o.first != i && Meets(o.second->box, t.box))
                        report("a text of " + Name(blocks[i].model) + " lies over a text of " +
                               Name(blocks[o.first].model));
                });
                seen.File(t.box, {i, &t});
            }
    }

    // Lines through texts, of their own blocks too; but for a text a block
    // draws over the point where the line meets one of its pins: every line
    // at that pin runs through it, however the diagram is laid out.
    if (asked(kLineText)) {
        const auto overOwnPin = [&](int k, const Found& t) {
            const CRect& box = t.second->box;
            for (const std::vector<int>* pins : {&blocks[t.first].inputs, &blocks[t.first].outputs})
                for (int st : *pins) {
                    const Picture::Stub& pin = p.StubAt(st);
                    for (int j : pin.ends)
                        for (const bool last : {false, true}) {
                            const CPoint end = strokes[static_cast<size_t>(k)].End(last);
                            if (p.SegmentAt(j).stroke == k && end.y == pin.y && end.x >= pin.left &&
                                end.x <= pin.right && end.x >= box.left && end.x < box.right && end.y >= box.top &&
                                end.y < box.bottom)
                                return true;
                        }
                }
            return false;
        };
        for (size_t k = 0; k < strokes.size(); ++k)
            texts.Visit(strokes[k].Box(), [&](const Found& t) {
                if (strokes[k].Strikes(t.second->box) && !overOwnPin(static_cast<int>(k), t))
                    report(p.StrokeName(static_cast<int>(k)) + " runs through a text of " +
                           Name(blocks[t.first].model));
            });
    }

    // Lines within a clear margin of a text, of their own blocks too; but
    // for a line that meets a pin of the text's block where the block kind
    // draws the text within the margin of that pin's stub: every line at
    // that pin comes along its row past the text, however the diagram is
    // laid out.
    if (asked(kNearText)) {
        const auto besideOwnPin = [&](const Picture::Stroke& s, const Found& t) {
            for (const std::vector<int>* pins : {&blocks[t.first].inputs, &blocks[t.first].outputs})
                for (int st : *pins) {
                    const Picture::Stub& pin = p.StubAt(st);
                    const Run stub{true, pin.y, pin.left, pin.right};
                    for (const bool last : {false, true}) {
                        const CPoint end = s.End(last);
                        if (end.y == pin.y && end.x >= pin.left && end.x <= pin.right && Near(stub, t.second->box))
                            return true;
                    }
                }
            return false;
        };
        for (size_t k = 0; k < strokes.size(); ++k) {
            const Picture::Stroke& s = strokes[k];
            const CRect box = s.Box();
            texts.Visit(CRect(box.left - kTextMarginX - 3, box.top - kTextMarginY - 3, box.right + kTextMarginX + 3,
                              box.bottom + kTextMarginY + 3),
                        [&](const Found& t) {
                            const CPoint clear = s.ClearOf(t.second->box);
                            if (!s.Strikes(t.second->box) && Near(s, t.second->box) && !besideOwnPin(s, t))
                                report(p.StrokeName(static_cast<int>(k)) + " runs " +
                                       std::to_string(std::max(clear.x, clear.y)) + " clear of a text of " +
                                       Name(blocks[t.first].model) + " at " + At(t.second->box.TopLeft()));
                        });
        }
    }

    // Labels (texts outside their block) touching another block: they read
    // as the other block's. A body's box runs to its outline's far corners,
    // a text's box one pixel past its last column: the body's pixels, as a
    // text's box would hold them, reach one further.
    const auto pixels = [](const CRect& body) { return CRect(body.left, body.top, body.right + 1, body.bottom + 1); };
    if (asked(kLabels))
        for (size_t i = 0; i < blocks.size(); ++i)
            for (const Text& t : blocks[i].texts) {
                const int mine = Gap(t.box, pixels(blocks[i].body));
                if (mine < 0)
                    continue; // inside its block
                std::set<size_t> seen;
                const int reach = std::max(mine, 1);
                bodies.Visit(CRect(t.box.left - reach, t.box.top - reach, t.box.right + reach, t.box.bottom + reach),
                             [&](size_t o) {
                                 if (o != i && seen.insert(o).second && Gap(t.box, pixels(blocks[o].body)) <= 0)
                                     report("a label of " + Name(blocks[i].model) + " lies " +
                                            std::to_string(Gap(t.box, pixels(blocks[o].body))) + " from block " +
                                            Name(blocks[o].model) + ", " + std::to_string(mine) + " from its own");
                             });
            }

    // Dots of one source no more than a dot's width apart: drawn, they
    // touch and merge into one bar.
    if (asked(kBars)) {
        Cells<const Picture::Dot*> filed;
        std::set<std::pair<int, std::pair<int, int>>> placed;
        for (const Picture::Dot& d : dots) {
            if (!placed.insert({d.source, {d.at.x, d.at.y}}).second)
                continue; // the same dot, drawn for another of its lines
            filed.Visit(CRect(d.at.x - kDotWidth, d.at.y - kDotWidth, d.at.x + kDotWidth, d.at.y + kDotWidth),
                        [&](const Picture::Dot* e) {
                            const CPoint v = e->at - d.at;
                            if (e->source == d.source && v.x * v.x + v.y * v.y <= kDotWidth * kDotWidth)
                                report("dots of " + p.SourceName(d.source) + " at " + At(d.at) + " and " + At(e->at) +
                                       " merge");
                        });
            filed.File(CRect(d.at, d.at), &d);
        }
    }

    // Texts of different blocks on one text line (sharing half the height
    // of the lower at least) less than a character's width (of the wider
    // font) apart read as one word.
    if (asked(kTextGaps)) {
        Cells<Found> seen;
        for (size_t i = 0; i < blocks.size(); ++i)
            for (const Text& t : blocks[i].texts) {
                const CRect& r = t.box;
                seen.Visit(CRect(r.left - 32, r.top, r.right + 32, r.bottom), [&](const Found& o) {
                    const CRect& q = o.second->box;
                    const int gap = std::max(q.left - r.right, r.left - q.right);
                    const int shared = std::min(q.bottom, r.bottom) - std::max(q.top, r.top);
                    if (o.first != i && 2 * shared >= std::min(q.Height(), r.Height()) && gap >= 0 &&
                        gap < std::max(t.charWidth, o.second->charWidth))
                        report("a text of " + Name(blocks[i].model) + " at " + At(r.TopLeft()) + " and one of " +
                               Name(blocks[o.first].model) + " at " + At(q.TopLeft()) + " stand " +
                               std::to_string(gap) + " apart on one line");
                });
                seen.File(r, {i, &t});
            }
    }

    // Jump connectors within a dot's width of another source's dot: the dot
    // runs into the connector and reads as joined to it.
    if (asked(kConnectorDots)) {
        Cells<const Picture::Dot*> filed;
        for (const Picture::Dot& d : dots)
            filed.File(CRect(d.at, d.at), &d);
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].kind == Picture::kPlain)
                continue;
            const CRect& r = blocks[i].body;
            const int carried = p.Carried(static_cast<int>(i));
            filed.Visit(CRect(r.left - kDotWidth, r.top - kDotWidth, r.right + kDotWidth, r.bottom + kDotWidth),
                        [&](const Picture::Dot* d) {
                            const double far = Distance(d->at, r);
                            if (d->source != carried && far <= kDotWidth)
                                report("connector " + Name(blocks[i].model) + " stands " +
                                       std::to_string(static_cast<int>(std::lround(far))) + " from a dot of " +
                                       p.SourceName(d->source) + " at " + At(d->at));
                        });
        }
    }

    // Line ends in line with another source's line or pin within a dot's
    // width: the line reads as running on into it.
    if (asked(kEndsInLine)) {
        std::set<std::pair<int, std::string>> runsOn; // a line and what it runs on into, once either way
        Cells<int> pins;
        for (size_t s = 0; s < p.stubs.size(); ++s)
            pins.File(CRect(p.stubs[s].left, p.stubs[s].y, p.stubs[s].right, p.stubs[s].y), static_cast<int>(s));
        for (size_t k = 0; k < strokes.size(); ++k) {
            const Picture::Stroke& s = strokes[k];
            for (const bool last : {false, true}) {
                // The run of a dot's width on from the end, and the nearest
                // line or pin that goes on along it.
                const CPoint end = s.End(last);
                const int step = last ? 1 : -1;
                const int reach = step * kDotWidth;
                const CPoint far = s.level ? CPoint(end.x + reach, end.y) : CPoint(end.x, end.y + reach);
                const CRect ray(std::min(end.x, far.x), std::min(end.y, far.y), std::max(end.x, far.x),
                                std::max(end.y, far.y));
                const auto along = [&](CPoint q) { return s.level ? (q.x - end.x) * step : (q.y - end.y) * step; };
                int nearest = kDotWidth + 1, source = s.source, target = -1;
                std::string what;
                const auto take = [&](int d, int from, const std::string& name, int stroke) {
                    if (d > 0 && d < nearest) {
                        nearest = d;
                        source = from;
                        what = name;
                        target = stroke;
                    }
                };
                p.strokeCells.Visit(ray, [&](int j) {
                    const Picture::Stroke& o = p.StrokeAt(j);
                    if (o.level == s.level && o.at == s.at)
                        take(along(o.End(!last)), o.source, p.StrokeName(j), j);
                });
                if (s.level)
                    pins.Visit(ray, [&](int j) {
                        const Picture::Stub& o = p.StubAt(j);
                        if (o.y == s.at)
                            take(std::min(along(CPoint(o.left, o.y)), along(CPoint(o.right, o.y))), p.PinSource(j),
                                 p.PinName(j), -1);
                    });
                if (nearest <= kDotWidth && source != s.source && runsOn.insert({static_cast<int>(k), what}).second &&
                    runsOn.insert({target, p.StrokeName(static_cast<int>(k))}).second)
                    report(p.StrokeName(static_cast<int>(k)) + " ends at " + At(end) + ", " + std::to_string(nearest) +
                           " short of " + what);
            }
        }
    }

    // Lines of two sources side by side nearer than a pin's pitch along
    // more than a dot's width: they read as one thick line.
    if (asked(kSideBySide))
        for (size_t k = 0; k < strokes.size(); ++k) {
            const Picture::Stroke& s = strokes[k];
            const CRect near = s.level ? CRect(s.from, s.at - kPinPitch + 1, s.to, s.at + kPinPitch - 1)
                                       : CRect(s.at - kPinPitch + 1, s.from, s.at + kPinPitch - 1, s.to);
            p.strokeCells.Visit(near, [&](int j) {
                const Picture::Stroke& o = p.StrokeAt(j);
                const int apart = o.at - s.at;
                const int common = std::min(o.to, s.to) - std::max(o.from, s.from);
                if (o.level == s.level && apart > 0 && apart < kPinPitch && common > kDotWidth && o.source != s.source)
                    report(p.StrokeName(static_cast<int>(k)) + " and " + p.StrokeName(j) + " run " +
                           std::to_string(apart) + " apart along " + std::to_string(common));
            });
        }

    // Lines across the pins of other sources: the pin reads as theirs.
    if (asked(kAcrossPins))
        for (size_t s = 0; s < p.stubs.size(); ++s)
            for (int k : p.stubs[s].crossings)
                if (p.StrokeAt(k).source != p.PinSource(static_cast<int>(s)))
                    report(p.StrokeName(k) + " crosses " + p.PinName(static_cast<int>(s)));

    // Lines of two sources meeting at a point, and lines the picture gives
    // no one source.
    if (asked(kMeet))
        for (const std::string& s : p.joined[Picture::kAtPoint])
            report(s);

    // Each input as drawn reads as fed by the block the program feeds it
    // from (a receiver's by its sender's), or as open where the program
    // leaves it so. The drawn inputs are the pins the block has, in order.
    if (asked(kWiredAs)) {
        for (const std::string& s : p.mislabelled)
            report(s);
        for (const Picture::Block& b : blocks) {
            if (b.kind == Picture::kReceiver)
                continue;
            const CBlockObj* m = b.model;
            std::vector<int> pins;
            for (int pin = 0; pin < m->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
                if (m->m_nPinKind[pin] != PIN_NONE)
                    pins.push_back(pin);
            if (pins.size() != b.inputs.size()) {
                report("block " + Name(m) + " shows " + std::to_string(b.inputs.size()) + " inputs of its " +
                       std::to_string(pins.size()));
                continue;
            }
            for (size_t k = 0; k < pins.size(); ++k) {
                const CBlockObj* wired = WiredSource(doc, m, pins[k]);
                if (wired && wired->m_nOutputs == 0)
                    continue; // read by its number: no line can show it
                const Picture::Block* from = p.SourceBlock(p.PinSource(b.inputs[k]));
                const CBlockObj* drawn = from ? from->model : nullptr;
                const bool open = p.StubAt(b.inputs[k]).ends.empty();
                if (drawn != wired && !(open && !wired))
                    report(p.PinName(b.inputs[k]) + " reads as " +
                           (open ? std::string("open") : "fed by " + (drawn ? Name(drawn) : std::string("no output"))) +
                           "; the program feeds it from " + (wired ? Name(wired) : std::string("nothing")));
            }
        }
    }

    // A receiver's line that crosses another line into the same block, or
    // another receiver's line into it: beside the block, where the reader
    // looks to see which input the connector feeds, it reads as going to
    // the other input. Two lines cross where a level segment of one and an
    // upright one of the other meet at a point inside both lines as drawn
    // (a point where either ends or turns is a meeting, kMeet's). Lines
    // into one pin are one line from one output: only lines into other
    // inputs count.
    if (asked(kCrossInto))
        for (const Picture::Block& b : blocks) {
            struct Way {
                int pin;
                const Picture::Block* receiver; // the one it comes out of
                std::set<int> segments;
            };
            std::vector<Way> ways;
            for (int pin : b.inputs) {
                int start = -1;
                const std::vector<int> way = p.WayInto(pin, &start);
                const Picture::Block* from = start >= 0 ? &p.BlockAt(p.StubAt(start).block) : nullptr;
                ways.push_back({pin, from && from->kind == Picture::kReceiver ? from : nullptr,
                                std::set<int>(way.begin(), way.end())});
            }
            const auto inside = [&](const Picture::Segment& s, int v) {
                const Picture::Stroke& drawn = p.StrokeAt(s.stroke);
                return v >= s.from && v <= s.to && v > drawn.from && v < drawn.to;
            };
            for (size_t i = 0; i < ways.size(); ++i)
                for (size_t j = i + 1; j < ways.size(); ++j) {
                    if (!ways[i].receiver && !ways[j].receiver)
                        continue;
                    const Way &one = ways[i], &other = ways[j];
                    const auto crossing = [&]() -> std::optional<CPoint> {
                        for (int x : one.segments)
                            for (int y : other.segments) {
                                const Picture::Segment &s = p.SegmentAt(x), &t = p.SegmentAt(y);
                                if (s.level == t.level || other.segments.count(x) || one.segments.count(y))
                                    continue;
                                const Picture::Segment &level = s.level ? s : t, &upright = s.level ? t : s;
                                if (inside(level, upright.at) && inside(upright, level.at))
                                    return CPoint(upright.at, level.at);
                            }
                        return std::nullopt;
                    }();
                    const auto name = [&](const Way& w) {
                        return (w.receiver ? "the line of receiver " + Name(w.receiver->model) + " into "
                                           : std::string("the line into ")) +
                               p.PinName(w.pin);
                    };
                    if (crossing)
                        report(name(one) + " crosses " + name(other) + " at " + At(*crossing));
                }
        }
    return bad;
}
