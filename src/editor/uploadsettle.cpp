// The last step of an upload's (and a conversion's) drawing: whatever the
// lanes and the cuts left that reads as wiring the program does not hold is
// cut into a jump-connector pair set where nothing stands. A line through a
// block, a stretch shared with another source's line, running on in line
// with one or side by side with one, a junction dot within a dot's width of
// another source's line or connector or of another dot of its own source
// (the two merge into a bar), two connectors on one spot, a
// connector's label running into another text, touching a block or struck
// by a line, or a line through another block's label: the connection is
// drawn again as a pair whose connectors and short lines keep clear of all
// of that. Where no place is free near a pin, the gap beside it widens; a
// block's label that touches the block above moves down with its row. Lines
// that read right are left as they are; where the module's connectors or
// the room run out before every connection reads right, the picture stays
// as it came.
#include "blocks/connectline.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/cellgrid.h"
#include "editor/uploadaxisindex.h"
#include "editor/uploadfileditems.h"
#include "editor/uploadjoin.h"
#include "editor/uploadkeptitems.h"
#include "editor/uploadlinereads.h"
#include "editor/uploadpointermap.h"
#include "editor/uploadsegmentchecks.h"
#include "editor/uploadsettle_util.h"
#include "editor/uploadways.h"
#include "editor/viewbase.h"
#include "editor/zoom.h"
#include "platform/recording_dc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

using upload_join::kMargin;
using upload_join::ReadJoined;
using upload_join::Segment;
using namespace upload_settle;

namespace {

constexpr int kDotRoom = JUNCTION_DOT_REACH + 1; // where there is room, a pixel to spare beyond a dot's reach
constexpr int kBarReach = JUNCTION_DOT_REACH * JUNCTION_DOT_REACH; // two dots' squared distance within which they merge
constexpr int kClear = 3;    // a connector keeps this far from other blocks
constexpr int kConnectorStub = 6; // a jump connector's pin stub, 5 long, and a line on its tip
constexpr int kPinStub = 8;  // pins stand this far beside their blocks
constexpr int kTrunk = 6;    // a sender's trunk runs this far right of its pin: the gesture routes a nearer turn round
constexpr int kRoom = 60;    // an upload's gap widens by this where no place is free
constexpr int kRowRoom = 55; // an upload's rows move down by a row where texts meet or a label touches a block
constexpr int kRounds = 8;   // passes over the picture, each over what is left
constexpr int kWidenings = 6; // per connector, before its dots may merge into a bar
constexpr int kMostFans = 8;    // times a block's inputs are all drawn again together in a pass
constexpr int kFanAfter = 4;    // widenings at a receiver before its block's inputs are all drawn again together
constexpr int kSenderTakingRows = 60; // how far above and below its source's row a sender takes a place back
constexpr int kMostTakings = 4; // places a connection's receiver takes back from the picture in a pass
constexpr int kAllWidenings = 120; // in all: each moves half the diagram
constexpr int kMostPairs = 1900;  // jump-connector pairs a program may hold
constexpr int kLabelHeight = 10, kLabelWidth = 5; // the connectors' label font
// Clear pixels a line keeps from a text's box, beside it and above or below
// it: nearer, it reads as touching the text. The characters' ink fills the
// box's first and last columns but keeps a row or more inside its top and
// bottom.
constexpr int kTextMarginX = 3, kTextMarginY = 1;
constexpr int kLongRun = 256; // a vertical run longer reads its column's crossings

CRect Grow(CRect r, int by) { return CRect(r.left - by, r.top - by, r.right + by, r.bottom + by); }

// Where the texts that run into this one stand: within a character of it,
// of any font the diagram draws.
constexpr int kWidestCharacter = 16;
CRect Widened(const CRect& r)
{
    return CRect(r.left - kWidestCharacter, r.top, r.right + kWidestCharacter, r.bottom);
}

// Do two texts read as one: over each other, or on one text line less
// than a character (of the wider font) apart?
bool RunTogether(const Text& a, const Text& b)
{
    const int gap = std::max(a.box.left - b.box.right, b.box.left - a.box.right);
    return std::max(a.box.top, b.box.top) < std::min(a.box.bottom, b.box.bottom) &&
           gap < std::max(a.charWidth, b.charWidth);
}

// The body with its pins' stubs beside it: a line across a stub reads as on the pin.
CRect Stubs(const CBlockObj* b, CRect r)
{
    if (CDiagramViewBase::IsMaleConnector(b))
        r.left -= kConnectorStub;
    else if (CDiagramViewBase::IsFemaleConnector(b))
        r.right += kConnectorStub;
    else
        r.left -= kPinStub, r.right += kPinStub;
    return r;
}
CRect Stubs(const CBlockObj* b) { return Stubs(b, BlockArea(b)); }
// Where the stubs of a block of any kind may reach: a test that Stubs
// fails fails here first, without a look at the block's kind.
CRect StubsReach(const CRect& body)
{
    static_assert(kConnectorStub <= kPinStub, "every kind's stubs within");
    return CRect(body.left - kPinStub, body.top, body.right + kPinStub, body.bottom);
}

int Distance(CPoint p, const CRect& r)
{
    const int dx = p.x < r.left ? r.left - p.x : p.x > r.right ? p.x - r.right : 0;
    const int dy = p.y < r.top ? r.top - p.y : p.y > r.bottom ? p.y - r.bottom : 0;
    return std::max(dx, dy);
}
int Distance(CPoint p, const Segment& s) { return Distance(p, CRect(s.a, s.b)); }

// Does the segment pass through the body (strictly inside it across its run)?
bool Through(const Segment& s, const CRect& body)
{
    return s.Horizontal() ? s.a.y > body.top && s.a.y < body.bottom && s.a.x < body.right && s.b.x > body.left
                          : s.a.x > body.left && s.a.x < body.right && s.a.y < body.bottom && s.b.y > body.top;
}

// Does the segment strike a text: run over a pixel of its box, its first
// column and row too (the stem of a "B")?
bool Strikes(const Segment& s, const CRect& text)
{
    return s.a.x < text.right && s.b.x >= text.left && s.a.y < text.bottom && s.b.y >= text.top;
}

// Does a block's text stand over its own pin's point? Every line at the pin
// runs through it: no drawing of the line keeps clear of it.
bool OverPin(const CRect& text, CPoint pin)
{
    return pin.x >= text.left && pin.x < text.right && pin.y >= text.top && pin.y < text.bottom;
}

// The width of the pen a line between the pins is drawn with, its pins'
// kind: an analog line's covers the row (or column) before its own too.
int PenWidth(const CBlockObj* a, int pinA, const CBlockObj* b, int pinB)
{
    const auto kind = [](const CBlockObj* block, int pin) {
        return block && pin >= 0 && pin < BLOCK_PIN_COUNT ? std::clamp(block->m_nPinKind[pin], 1, 3) : 1;
    };
    return std::max(kind(a, pinA), kind(b, pinB));
}
int PenWidth(const CConnectLineObj* l) { return PenWidth(l->m_pBlock1, l->m_nPin1, l->m_pBlock2, l->m_nPin2); }

// Does the segment, drawn with a pen `width` wide, come within the margins
// of a text's box: touching the text, or striking it?
bool NearText(const Segment& s, const CRect& text, int width)
{
    const int wide = width - 1;
    return Strikes(s, CRect(text.left - kTextMarginX, text.top - kTextMarginY,
                            text.right + kTextMarginX + (s.Horizontal() ? 0 : wide),
                            text.bottom + kTextMarginY + (s.Horizontal() ? wide : 0)));
}

// How far around a segment the texts it may come near stand.
constexpr int kTextReach = kTextMarginX + 2;

// Does a segment that ends at the pin of a block at `pin` come near the
// block's own text where no line at the pin can keep clear of it: a text
// over the pin's point, or within the margin of its stub?
bool BesideOwnPin(const Segment& s, CPoint pin, const CRect& text, int side)
{
    if (OverPin(text, pin))
        return true;
    if (s.a != pin && s.b != pin)
        return false;
    const CPoint tip(pin.x + side * kPinStub, pin.y);
    const Segment stub{CPoint(std::min(pin.x, tip.x), pin.y), CPoint(std::max(pin.x, tip.x), pin.y), nullptr, nullptr};
    return NearText(stub, text, 1);
}

// Do two segments cross: one level, one upright, at a point inside both?
bool Crosses(const Segment& s, const Segment& t)
{
    if (s.Horizontal() == t.Horizontal() || s.a == s.b || t.a == t.b)
        return false;
    const Segment& level = s.Horizontal() ? s : t;
    const Segment& upright = s.Horizontal() ? t : s;
    return level.a.x < upright.a.x && upright.a.x < level.b.x && upright.a.y < level.a.y && level.a.y < upright.b.y;
}

// The gap between two rectangles: 0 where they touch, negative where they meet.
int Gap(const CRect& a, const CRect& b)
{
    return std::max(std::max(a.left - b.right, b.left - a.right), std::max(a.top - b.bottom, b.top - a.bottom));
}

// Into out, in place of what it held: a walk of every line reuses one array.
void SegmentsOf(const std::vector<CPoint>& route, const CConnectLineObj* line, const CBlockObj* source,
                std::vector<Segment>* out)
{
    out->clear();
    out->reserve(route.size());
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const CPoint a(std::min(route[i].x, route[i + 1].x), std::min(route[i].y, route[i + 1].y));
        const CPoint b(std::max(route[i].x, route[i + 1].x), std::max(route[i].y, route[i + 1].y));
        if (a != b)
            out->push_back({a, b, line, source});
    }
}
std::vector<Segment> SegmentsOf(const std::vector<CPoint>& route, const CConnectLineObj* line, const CBlockObj* source)
{
    std::vector<Segment> out;
    SegmentsOf(route, line, source, &out);
    return out;
}

// The input end of a line: the block and pin it feeds.
std::pair<CBlockObj*, int> InputEnd(const CConnectLineObj* l)
{
    return l->m_nPin1 >= BLOCK_FIRST_OUTPUT ? std::make_pair(l->m_pBlock2, l->m_nPin2)
                                            : std::make_pair(l->m_pBlock1, l->m_nPin1);
}
std::pair<CBlockObj*, int> OutputEnd(const CConnectLineObj* l)
{
    return l->m_nPin1 >= BLOCK_FIRST_OUTPUT ? std::make_pair(l->m_pBlock1, l->m_nPin1)
                                            : std::make_pair(l->m_pBlock2, l->m_nPin2);
}

// What keeps a place from being free, as the pass may mend it: the lines
// and jump connectors of other connections, which can be drawn again
// elsewhere, or anything else (it stands), which no drawing moves.
struct Blame {
    std::vector<const CConnectLineObj*> lines;
    std::vector<const CBlockObj*> connectors;
    bool hard = false;
    bool Stands()
    {
        hard = true;
        return true;
    }
    // A block: a jump connector is told, another stands. Whether it stands.
    bool Add(const CBlockObj* b)
    {
        if (!CDiagramViewBase::IsJumpConnector(b))
            return Stands();
        connectors.push_back(b);
        return false;
    }
    void Add(const CConnectLineObj* l) { lines.push_back(l); }
    bool Any() const { return hard || !lines.empty() || !connectors.empty(); }
};

} // namespace

// The picture the pass reads: blocks, texts, line segments and dots by place,
// each line with the block its signal comes from.
// What the pass keeps across its pictures: the blocks' texts relative to
// them, and per sender's pin the x its trunk runs at.
struct CDiagramViewBase::SettleState {
    std::unordered_map<const CBlockObj*, std::vector<Text>> texts;
    std::map<std::pair<const CBlockObj*, int>, int> trunks;
    CSize room;
    bool labels = false; // lines kept off labels, labels off blocks
    // A widening at cut moves the trunks beyond it with their lines.
    void Widened(int cut) { Widened(cut, room.cx); }
    void Widened(int cut, int by)
    {
        for (auto& [pin, x] : trunks)
            if (x >= cut)
                x += by;
    }
    int widenings = 0;
    bool failed = false; // a connector found no free place
    std::unique_ptr<SettlePicture> picture;
    // The inputs whose lines this round is still to draw again, and the
    // ways into them that the connectors placed before keep free.
    std::set<Connection> pending;
    WayIndex ways;
    // By the last widening: the lines' dots, the blocks' places and the
    // lines, the jump connectors by their pins' x.
    LineDots dots;
    KeptItems kept;
    std::vector<std::pair<CBlockObj*, int>> connectors;
    void FileWays(CDiagramViewBase& view)
    {
        pins.clear();
        for (const Connection& c : pending)
            pins.emplace_back(c, view.PinPoint(c.consumer, c.pin, 0));
        ways.File(pins);
    }
    std::vector<std::pair<Connection, CPoint>> pins; // the ways' pins as last filed
    LineReads reads;
    // The round's connections to draw again, each with the source's pin its
    // pair is to serve, in the order they are drawn: those a connector's
    // place took back from the picture come after the rest. What goes is
    // deleted after the round: nothing new takes its address.
    struct Redo {
        Connection c;
        CBlockObj* source;
        int sourcePin;
        // A sender kept where it stands, to pair with a new receiver, and
        // the receiver that holds their number until then: it stands in
        // the document, gone from the picture.
        CBlockObj* sender = nullptr;
        CBlockObj* receiver = nullptr;
    };
    std::vector<Redo> redo;
    std::vector<CConnectLineObj*> goneLines;
    std::vector<CBlockObj*> goneBlocks;
    std::set<Connection> settled; // drawn again by this pass
    int redrawn = 0;
    std::map<Connection, int> draws;
    // How often each connection's receiver took its place back from the
    // picture: two inputs may take theirs from each other again and again.
    std::map<Connection, int> takings;
    // Takes each connection's line, and the pair it runs through, out of the
    // picture, to be drawn again at the round's end; those that cannot be
    // drawn again are left.
    // keepSenders: a connection drawn as a pair keeps its sender and the
    // line into it, and only its receiver is drawn again.
    void RedrawLater(CDiagramViewBase& view, const std::vector<Connection>& connections, bool keepSenders = false);
    // Where the connection being drawn stands in redo, and the blocks whose
    // inputs were all drawn again together, in a gap widened for them.
    size_t drawing = 0;
    std::map<const CBlockObj*, int> fanned; // how often
    std::map<const CBlockObj*, int> fanRoom; // the room their receivers take side by side
    // Their inputs still to be drawn: the ways into them run that far out.
    std::set<Connection> fanPending;
    // After the one being drawn, before the rest: their order kept.
    void RedrawNext(CDiagramViewBase& view, const std::vector<Connection>& connections, size_t& at,
                    bool keepSenders = false);
};

class CDiagramViewBase::SettlePicture {
public:
    // labels: lines are kept off labels, labels off blocks and a source's dots apart too.
    SettlePicture(CDiagramViewBase& view, CZorelDoc& doc,
                  std::unordered_map<const CBlockObj*, std::vector<Text>>& textCache, bool labels)
        : m_view(view), m_doc(doc), m_textCache(textCache), m_bLabels(labels)
    {
        // A bit per cell of the diagram: a long line's checks read the filled cells alone.
        m_blocks.added.Cover(doc.m_rectDiagram);
        m_texts.added.Cover(doc.m_rectDiagram);
        m_dots.Cover(doc.m_rectDiagram);
        size_t next = 0;
        for (CObject* o : doc.m_blockList)
            FileStanding(static_cast<CBlockObj*>(o), next);
        for (CObject* o : doc.m_lineList)
            Connects(static_cast<CConnectLineObj*>(o));
        std::vector<Segment> segments;
        for (CObject* o : doc.m_lineList)
            AddLine(static_cast<CConnectLineObj*>(o), &segments);
        m_segments.FileAll(std::move(segments));
    }
    // After a widening at cut: as a picture made afresh would read the
    // document. The segments move with the lines, the blocks' bodies and
    // texts with their blocks, not filed again; what was added since goes,
    // the dots are filed again (dots: as the widening left them), the
    // lines' sources read again. places: the blocks as the widening left
    // them, so that they are not read from the document again.
    void AfterWidening(int cut, int room, const LineDots& dots, const BlockPlaces& places)
    {
        // A round that never widens never reads them: the blocks are filed
        // to move with them at the first widening, as the picture found them.
        if (!m_bStanding) {
            m_bStanding = true;
            for (uint32_t i = 0; i < m_owners.size(); ++i)
                FileToMove(i);
        }
        // A line from a receiver reads its source from the line into the
        // sender, which may have come since the line was filed: not where
        // no line into a connector came, nothing went and no block came.
        const auto blocks = static_cast<size_t>(m_doc.m_blockList.GetCount());
        // A receiver's lines come in runs: each reads its sender's line once.
        std::pair<const CBlockObj*, const CBlockObj*> last{nullptr, nullptr};
        bool known = false;
        const auto sourceAt = [&](CBlockObj* end) {
            if (!known || last.first != end)
                last = {end, SourceAt(end)}, known = true;
            return last.second;
        };
        const auto sourceOf = [&](const CConnectLineObj* l) { return sourceAt(OutputEnd(l).first); };
        // A line's segments lie side by side in a group: its source is read once a run.
        std::pair<const CConnectLineObj*, const CBlockObj*> lastLine{nullptr, nullptr};
        m_segments.Widen(cut, room, m_nSourcesRead != std::make_pair(m_nSourceChanges, blocks),
                         [](const CBlockObj* source) { return IsFemaleConnector(source); },
                         [&](const CConnectLineObj* l) {
                             if (lastLine.first != l)
                                 lastLine = {l, IsGone(l) ? nullptr : sourceOf(l)};
                             return lastLine.second;
                         });
        m_nSourcesRead = {m_nSourceChanges, blocks};
        m_blocks.added.Clear();
        m_texts.added.Clear();
        m_dots.Clear();
        ++m_nFiling;
        size_t next = 0;
        for (const BlockPlace& place : places) {
            // Most stand on the rows they were filed on, their texts as
            // they were: only where along the row changes.
            if (next < m_ownerBlocks.size() && m_ownerBlocks[next] == place.block && !m_textsForgotten[next] &&
                m_owners[next].at.y == place.at.y && m_sizes[next] == place.size) {
                m_filed[next] = m_nFiling;
                m_owners[next++].at = place.at;
                continue;
            }
            FileStanding(place.block, place.at, place.size, next);
        }
        for (size_t i = 0; i < m_owners.size(); ++i)
            if (m_filed[i] != m_nFiling)
                ++m_owners[i].version; // no longer in the document
        m_blocks.Moved();
        m_texts.Moved();
        // A line's dots come together: its source is read once.
        const CConnectLineObj* dotted = nullptr;
        const CBlockObj* source = nullptr;
        for (const auto& [l, at, end] : dots) {
            if (l != dotted)
                dotted = l, source = sourceAt(end);
            m_dots.File(CRect(at, at), {at, source, l});
        }
        // A pin's places stay taken where all they reach moved with it or
        // none of it did: a sender's lie right of its output, which moved
        // with all right of it; a receiver's left of its input, which
        // stayed with all left of it.
        std::erase_if(m_firstTry, [&](const auto& entry) {
            const auto& [end, pin] = entry.first;
            const bool moved = m_view.PinPoint(const_cast<CBlockObj*>(end), pin, 0).x >= cut + room;
            return pin >= BLOCK_FIRST_OUTPUT ? !moved : moved;
        });
    }
    // Files the line under the jump connectors it ends at.
    void Connects(CConnectLineObj* l)
    {
        // As the document finds it: by the line's second end, the first listed.
        if (IsJumpConnector(l->m_pBlock2))
            m_nSourceChanges += m_lineAt.Add(l->m_pBlock2, l);
    }

    // The line a jump connector's partner and label read.
    CConnectLineObj* LineAt(const CBlockObj* connector) const
    {
        CConnectLineObj* const* l = m_lineAt.Find(connector);
        return !l || IsGone(*l) ? nullptr : *l;
    }
    const CBlockObj* SourceOf(const CConnectLineObj* l) const { return SourceAt(OutputEnd(l).first); }
    // The source of a line out of s.
    const CBlockObj* SourceAt(CBlockObj* s) const
    {
        if (IsFemaleConnector(s))
            if (CBlockObj* male = m_doc.GetBlockByNumber(s->m_nNumber - 2000))
                if (const CConnectLineObj* in = LineAt(male))
                    return OutputEnd(in).first;
        return s;
    }
    // The connection a line draws (the consumer behind a male connector).
    std::optional<Connection> ConnectionOf(const CConnectLineObj* l) const
    {
        auto [b, pin] = InputEnd(l);
        if (IsMaleConnector(b)) {
            CBlockObj* female = m_doc.GetBlockByNumber(b->m_nNumber + 2000);
            const CConnectLineObj* out = female ? LineAt(female) : nullptr;
            if (!out)
                return std::nullopt;
            std::tie(b, pin) = InputEnd(out);
        }
        if (!b || IsJumpConnector(b))
            return std::nullopt;
        return Connection{b, pin};
    }
    std::optional<Connection> ConnectionOf(const CBlockObj* connector) const
    {
        const CBlockObj* female = IsFemaleConnector(connector) ? connector
                                                               : m_doc.GetBlockByNumber(connector->m_nNumber + 2000);
        const CConnectLineObj* out = female ? LineAt(female) : nullptr;
        return out ? ConnectionOf(out) : std::nullopt;
    }

    // A block as it stands, with its texts, filed to move with it; again
    // where it moved across rows or its texts changed. The blocks come in
    // the document's order, which only ever adds at its end: the next
    // block is found past the last one's place in the owners.
    void FileStanding(CBlockObj* b, size_t& next) { FileStanding(b, b->m_ptPos, b->m_size, next); }
    // As it stands at pos with that size.
    void FileStanding(CBlockObj* b, CPoint pos, CSize size, size_t& next)
    {
        while (next < m_ownerBlocks.size() && m_ownerBlocks[next] != b)
            ++next;
        uint32_t i = static_cast<uint32_t>(next);
        bool fresh = false;
        if (next < m_ownerBlocks.size())
            ++next;
        else
            std::tie(i, fresh) = [&] {
                const auto added = static_cast<uint32_t>(m_owners.size());
                return m_ownerOf.Add(b, added) ? std::make_pair(added, true)
                                               : std::make_pair(*m_ownerOf.Find(b), false);
            }();
        if (fresh) {
            m_owners.push_back({pos, 0});
            m_ownerBlocks.push_back(b);
            m_filed.push_back(m_nFiling);
            m_ownTextsAt.push_back(KeepTexts(TextsOf(b)));
            m_textsForgotten.push_back(false);
            m_sizes.push_back(size);
        } else {
            Owner& o = m_owners[i];
            m_filed[i] = m_nFiling;
            // Texts change only where they were forgotten and read again.
            const std::vector<Text>* texts = m_textsForgotten[i] ? &TextsOf(b) : nullptr;
            m_textsForgotten[i] = false;
            const bool same =
                o.at.y == pos.y && m_sizes[i] == size && (!texts || std::ranges::equal(*texts, OwnTexts(i)));
            o.at = pos;
            if (same)
                return;
            ++o.version;
            if (texts)
                m_ownTextsAt[i] = KeepTexts(*texts);
            m_sizes[i] = size;
        }
        const std::span<const Text> texts = OwnTexts(i);
        if (m_bStanding)
            FileToMove(i);
        if (m_blocks.moved)
            return;
        m_blocks.first.File(Grow(BlockArea(b), kBodyReach), b);
        for (Text t : texts) {
            t.box.OffsetRect(b->m_ptPos.x, b->m_ptPos.y);
            m_texts.first.File(t.box, {b, t});
        }
    }
    // The owner's block and its texts as filed, relative to where it stands.
    void FileToMove(uint32_t i)
    {
        CBlockObj* b = m_ownerBlocks[i];
        m_blocks.standing.File(Grow(CRect(CPoint(0, 0), m_sizes[i]), kBodyReach), b, i);
        for (const Text& t : OwnTexts(i))
            m_texts.standing.File(t.box, {b, t}, i);
    }
    // The owner's texts as last kept.
    std::span<const Text> OwnTexts(uint32_t i) const
    {
        const auto [at, count] = m_ownTextsAt[i];
        return {m_ownTexts.data() + at, count};
    }
    // Keeps texts at the end of the owners' texts: where they stand there.
    std::pair<uint32_t, uint32_t> KeepTexts(const std::vector<Text>& texts)
    {
        const auto at = static_cast<uint32_t>(m_ownTexts.size());
        m_ownTexts.insert(m_ownTexts.end(), texts.begin(), texts.end());
        return {at, static_cast<uint32_t>(texts.size())};
    }
    // The block's texts go from the cache, to be drawn again when next read.
    void ForgetTexts(const CBlockObj* b)
    {
        m_textCache.erase(b);
        if (const uint32_t* i = m_ownerOf.Find(b))
            m_textsForgotten[*i] = true;
    }
    // Filed as far out as any test reaches: its clearance, or its pins' stubs.
    void AddBody(CBlockObj* b) { m_blocks.added.File(Grow(BlockArea(b), kBodyReach), b); }
    void AddText(const CBlockObj* b, const Text& text) { m_texts.added.File(text.box, {b, text}); }
    void AddTexts(CBlockObj* b)
    {
        const CPoint at = b->m_ptPos;
        for (Text t : TextsOf(b)) {
            t.box.OffsetRect(at.x, at.y);
            AddText(b, t);
        }
    }
    // The block's texts relative to it, as drawn.
    const std::vector<Text>& TextsOf(CBlockObj* b)
    {
        const CPoint at = b->m_ptPos;
        auto it = m_textCache.find(b);
        if (it == m_textCache.end()) {
            std::vector<Text> rel;
            CRecordingDC dc;
            b->Draw(&m_view, &dc, 0, RGB(0, 0, 0), FALSE);
            for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
                const int h = std::abs(static_cast<int>(r.font.lfHeight));
                const int w = r.font.lfWidth ? static_cast<int>(r.font.lfWidth) : std::max(1, h / 2);
                if (r.text.GetLength() > 0)
                    rel.push_back({CRect(r.pts[0].x - at.x, r.pts[0].y - at.y,
                                         r.pts[0].x - at.x + w * r.text.GetLength(), r.pts[0].y - at.y + h),
                                   w});
            }
            it = m_textCache.emplace(b, std::move(rel)).first;
        }
        return it->second;
    }
    // Its segments go to segments where given, to be filed all at once.
    void AddLine(CConnectLineObj* l, std::vector<Segment>* segments = nullptr)
    {
        Connects(l);
        const CBlockObj* source = SourceOf(l);
        SegmentsOf(l->m_route.Vector(), l, source, &m_lineSegments);
        for (const Segment& s : m_lineSegments)
            if (segments)
                segments->push_back(s);
            else
                m_segments.File(CRect(s.a, s.b), s);
        AddDots(l, source);
    }
    void AddDots(const CConnectLineObj* l, const CBlockObj* source)
    {
        const std::vector<CPoint>& marks = l->m_junctions.Vector(), &route = l->m_route.Vector();
        for (size_t j = 0; j < marks.size() && j < route.size(); ++j)
            if (IsJunctionSet(marks[j]))
                m_dots.File(CRect(route[j], route[j]), {route[j], source, l});
    }
    // Where the search for a connector at the pin starts.
    size_t& FirstTry(const CBlockObj* end, int pin) { return m_firstTry[{end, pin}]; }
    // Does a block other than `except` (a jump connector neither), or its
    // text, stand in the area: nothing drawn again moves it.
    bool AnyStanding(const CRect& area, const CBlockObj* except) const
    {
        return m_blocks.Any(area, [&](const CBlockObj* b) {
                   return b != except && !IsJumpConnector(b) && !IsGone(b) && Meets(area, Stubs(b));
               }) ||
               m_texts.Any(Grow(area, kTextReach), [&](const std::pair<const CBlockObj*, Text>& t) {
                   return t.first != except && !IsJumpConnector(t.first) && !IsGone(t.first) &&
                          Meets(Grow(area, kTextMarginX), t.second.box);
               });
    }
    // The lines and jump connectors (their bodies and labels) that meet
    // the area, to the blame; anything else there is not told.
    void Occupants(const CRect& area, Blame& blame) const
    {
        m_segments.Any(area, [&](const Segment& s) {
            if (s.line && !IsGone(s.line) && Meets(area, Grow(CRect(s.a, s.b), 1)))
                blame.Add(s.line);
            return false;
        });
        m_blocks.Any(area, [&](const CBlockObj* b) {
            if (IsJumpConnector(b) && !IsGone(b) && Meets(area, BlockArea(b)))
                blame.Add(b);
            return false;
        });
        m_texts.Any(area, [&](const std::pair<const CBlockObj*, Text>& t) {
            if (IsJumpConnector(t.first) && !IsGone(t.first) && Meets(area, t.second.box))
                blame.Add(t.first);
            return false;
        });
    }
    // The width of the pen the line about to be drawn is drawn with.
    void SetNewPen(int width) { m_nNewPen = width; }
    // The blocks whose outputs the lines into a block (but `except`) run
    // from: another line from one of those outputs reads as one with the
    // line into the block where the two meet, on its way into the block. A
    // line out of a receiver is a way of its own.
    std::vector<const CBlockObj*> SourcesInto(CBlockObj* b, const CConnectLineObj* except) const
    {
        std::vector<const CBlockObj*> out;
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
            CLineList at;
            m_view.GetLinesAtPin(at, b, pin);
            for (const CConnectLineObj* l : at)
                if (const CBlockObj* from = OutputEnd(l).first; l != except && !IsGone(l) && !IsJumpConnector(from))
                    out.push_back(from);
        }
        return out;
    }
    static bool FromOneOf(const std::vector<const CBlockObj*>& sources, const Segment& t)
    {
        return t.line && std::find(sources.begin(), sources.end(), OutputEnd(t.line).first) != sources.end();
    }
    // Those into the block the line about to be drawn runs into, and
    // whether any line but its own runs into that block.
    void SetNewLineSources(std::vector<const CBlockObj*> sources, bool others)
    {
        m_newLineSources = std::move(sources);
        m_bNewLineHasOthers = others;
    }
    void Gone(const void* item) { m_nSourceChanges += m_gone.Add(item, true); }
    bool IsGone(const void* item) const { return m_gone.Find(item) != nullptr; }

    // Whatever misreads, as the connections to draw again; texts of two
    // blocks that are no connectors over each other go to apart.
    // reads: what the lines found at the last reading, read again only where
    // the picture changed since.
    std::set<Connection> Misreads(const std::set<Connection>& settled,
                                  std::vector<std::pair<const CBlockObj*, const CBlockObj*>>* apart = nullptr,
                                  std::vector<std::pair<const CBlockObj*, const CBlockObj*>>* touching = nullptr,
                                  LineReads* reads = nullptr) const
    {
        // The same connection misreads many times over: gathered at its
        // first finding alone, then put in order once, the first of each
        // kept as a set keeps it.
        std::vector<Connection> found;
        std::unordered_map<const CBlockObj*, uint32_t> pinsFound;
        char* lineClean = nullptr; // the line read now found nothing
        const auto redo = [&](std::optional<Connection> c) {
            if (!c)
                return;
            if (lineClean)
                *lineClean = false;
            if (c->pin >= 0 && c->pin < 32) {
                uint32_t& pins = pinsFound[c->consumer];
                if (pins & 1u << c->pin)
                    return;
                pins |= 1u << c->pin;
            }
            found.push_back(*c);
        };
        // Found already: finding it again adds nothing.
        const auto known = [&](const Connection& c) {
            if (c.pin < 0 || c.pin >= 32)
                return false;
            const auto it = pinsFound.find(c.consumer);
            return it != pinsFound.end() && (it->second >> c.pin & 1u);
        };
        // A line along a shared stretch misreads with each line there: the
        // connection it draws, and whether this pass drew it, read once.
        // Side by side under an index of pointers, not a hash node for each
        // line: the walk of the lines reads every one. Those put stay put.
        std::deque<std::pair<std::optional<Connection>, bool>> drawn;
        PointerMap<uint32_t> drawnAt;
        // The connection a jump connector carries, read once: a sender's
        // trunk runs through the labels of many, again and again.
        PointerMap<std::optional<Connection>> carried;
        const auto carriedBy = [&](const CBlockObj* connector) {
            if (const std::optional<Connection>* c = carried.Find(connector))
                return *c;
            const std::optional<Connection> c = ConnectionOf(connector);
            carried.Add(connector, c);
            return c;
        };
        // Those this pass drew, in their order as one array: a look-up
        // reads it, not the tree and a consumer at each of its nodes.
        std::vector<std::pair<int, int>> drawnHere;
        drawnHere.reserve(settled.size());
        for (const Connection& c : settled)
            drawnHere.emplace_back(c.consumer->m_nNumber, c.pin);
        const auto drawnBy = [&](const CConnectLineObj* l) -> const std::pair<std::optional<Connection>, bool>& {
            if (const uint32_t* i = drawnAt.Find(l))
                return drawn[*i];
            drawnAt.Add(l, static_cast<uint32_t>(drawn.size()));
            auto& [c, isNew] = drawn.emplace_back(ConnectionOf(l), false);
            isNew = c && std::binary_search(drawnHere.begin(), drawnHere.end(),
                                            std::make_pair(c->consumer->m_nNumber, c->pin));
            return drawn.back();
        };
        // Of two lines that misread together, the one not drawn by this
        // pass yet goes; else both.
        const auto either = [&](const CConnectLineObj* first, const CConnectLineObj* second) {
            const auto& [a, aNew] = drawnBy(first);
            const auto& [b, bNew] = drawnBy(second);
            if (!bNew)
                redo(b);
            else if (!aNew)
                redo(a);
            else
                redo(a), redo(b);
        };
        // By column, what a long vertical run there may pass: the blocks
        // by their pins' stubs, and the texts.
        std::unordered_map<int, CrossingX<CBlockObj*>> blockColumns;
        std::unordered_map<int, CrossingX<std::pair<const CBlockObj*, Text>>> textColumns;
        const auto across = [](auto& columns, const auto& grid, int x, auto area, int reach = 0) -> const auto& {
            auto it = columns.find(x);
            if (it == columns.end())
                it = columns
                         .try_emplace(x, grid, x,
                                      [&](const auto& item) -> std::optional<std::pair<int, int>> {
                                          const CRect r = area(item);
                                          if (r.left <= x && x <= r.right)
                                              return std::make_pair(static_cast<int>(r.top), static_cast<int>(r.bottom));
                                          return std::nullopt;
                                      },
                                      reach)
                         .first;
            return it->second;
        };
        std::vector<const CBlockObj*> connectors;
        EachBlockWithTexts([&](CBlockObj* b, std::span<const Text> texts) {
            if (IsJumpConnector(b)) {
                const CRect body = BlockArea(b);
                // Another connector on its spot.
                m_blocks.Any(body, [&](const CBlockObj* other) {
                    if (other != b && IsJumpConnector(other) && Meets(BlockArea(other), body) &&
                        other->m_nNumber < b->m_nNumber)
                        redo(carriedBy(b));
                    return false;
                });
                // Another source's dot that runs into it.
                if (NearDot(body, ConnectorSource(b)))
                    redo(carriedBy(b));
            }
            // Its texts over another block's texts, or running into them; the
            // connector among them moves.
            for (Text text : texts) {
                text.box.OffsetRect(b->m_ptPos.x, b->m_ptPos.y);
                const CRect& t = text.box;
                m_texts.Any(Widened(t), [&](const std::pair<const CBlockObj*, Text>& other) {
                    if (other.first != b && RunTogether(other.second, text)) {
                        if (IsJumpConnector(b))
                            redo(carriedBy(b));
                        else if (IsJumpConnector(other.first))
                            redo(carriedBy(other.first));
                        else if (apart)
                            apart->emplace_back(b, other.first);
                    }
                    return false;
                });
                // A label touching another block reads as the other's.
                const int mine = Gap(t, Drawn(BlockArea(b)));
                if (mine >= 0 && m_bLabels)
                    m_blocks.Any(Grow(t, std::max(mine, 1)), [&](const CBlockObj* other) {
                        const int gap = Gap(t, Drawn(BlockArea(other)));
                        if (other != b && gap <= 0) {
                            if (IsJumpConnector(b))
                                redo(carriedBy(b));
                            else if (IsJumpConnector(other))
                                redo(carriedBy(other));
                            else if (touching)
                                touching->emplace_back(b, other);
                        }
                        return false;
                    });
            }
            return false;
        });
        // Texts to part move the picture before any line is drawn again, and
        // the next round reads it afresh: its lines are read there.
        if ((apart && !apart->empty()) || (touching && !touching->empty()))
            return {found.begin(), found.end()};
        const std::vector<CRect> changed = reads && reads->kept ? Changes(*reads, drawnBy) : std::vector<CRect>{};
        const bool again = reads && reads->kept && changed.size() <= LineReads::kMostChanges;
        // Whether each line, in the document's order, found nothing: room
        // for all, so that the flag of the line being read stays put.
        std::vector<char> clean;
        if (reads)
            clean.reserve(static_cast<size_t>(m_doc.m_lineList.GetCount()));
        std::vector<Segment> segments;
        for (CObject* o : m_doc.m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            const CBlockObj* source = SourceOf(l);
            // A check whose finding can only be this line's own connection,
            // found already (or none), is not made: a line through a block,
            // or one another source's line meets, redoes its own unless this
            // pass drew it.
            const auto& drawnLine = drawnBy(l);
            const std::optional<Connection>& mine = drawnLine.first;
            const bool mineNew = drawnLine.second;
            const auto mineKnown = [&] { return !mine || known(*mine); };
            const auto mineOnly = [&] { return !mineNew && mineKnown(); };
            // A line that found nothing and stands as it did (Changes
            // marked it read now) is read again only where it runs near
            // a change: elsewhere it finds nothing again.
            bool nearOnly = false;
            if (again) {
                const LineReads::Line* last = reads->Find(l);
                nearOnly = last && last->reading == reads->reading && last->clean;
                if (nearOnly && !Near(reads->RouteOf(*last), changed)) {
                    clean.push_back(true);
                    continue;
                }
            }
            const auto unchanged = [&](const CRect& r) { return nearOnly && !MeetsAny(r, changed); };
            if (reads) {
                clean.push_back(true);
                lineClean = &clean.back();
            }
            // A check not made leaves the line's reading unfinished.
            const auto unread = [&] {
                if (lineClean && mine)
                    *lineClean = false;
            };
            SegmentsOf(l->m_route.Vector(), l, source, &segments);
            const int width = PenWidth(l);
            CBlockObj* const consumer = InputEnd(l).first;
            const bool fromReceiver = IsFemaleConnector(OutputEnd(l).first);
            const CBlockObj* into = fromReceiver && consumer && !IsJumpConnector(consumer) ? consumer : nullptr;
            // The lines of its source that a receiver's line joins on the
            // way, each into an input of another block: read from their
            // pins back, they come out of this receiver too.
            std::vector<const CConnectLineObj*> joins;
            // Read at the first crossing, which few lines have.
            std::optional<std::vector<const CBlockObj*>> intoSources;
            for (const Segment& s : segments) {
                if (unchanged(CRect(s.a, s.b)))
                    continue;
                const CRect run(s.a.x, s.a.y, s.b.x + 1, s.b.y + 1);
                // Through another block or across its pins' stubs; through
                // the body of its own block too.
                const auto throughBlock = [&](const CBlockObj* b) {
                    const bool own = b == l->m_pBlock1 || b == l->m_pBlock2;
                    if (!own && !Through(s, StubsReach(BlockArea(b))))
                        return false;
                    if (Through(s, own ? BlockArea(b) : Stubs(b))) {
                        if (IsJumpConnector(b) && mineNew)
                            redo(carriedBy(b));
                        else
                            redo(mine);
                    }
                    return false;
                };
                // A long vertical run reads what stands across its column.
                const bool down = !s.Horizontal() && s.b.y - s.a.y > kLongRun && !m_blocks.moved;
                if (mineOnly()) {
                    unread();
                } else if (down) {
                    across(blockColumns, m_blocks.first, s.a.x, [](const CBlockObj* b) { return Stubs(b); })
                        .Visit(s.a.y, s.b.y, throughBlock);
                    m_blocks.added.Any(run, throughBlock);
                } else {
                    m_blocks.Any(run, throughBlock);
                }
                if (mineKnown())
                    unread();
                else if (PointsAtPin(s, l->m_route[0], l->m_route[l->m_route.GetSize() - 1]))
                    redo(mine);
                // Through a text or nearer it than the margin, its own
                // block's label too, but one its block draws where no line
                // at the line's own pin keeps clear of it.
                const auto strikesText = [&](const std::pair<const CBlockObj*, Text>& t) {
                    const auto over = [&](CBlockObj* b, int pin) {
                        return t.first == b && BesideOwnPin(s, m_view.PinPoint(b, pin, 0), t.second.box,
                                                            pin < BLOCK_FIRST_OUTPUT ? 1 : -1);
                    };
                    // The pins are looked up only for a text the segment comes near.
                    if (NearText(s, t.second.box, width) && !IsGone(t.first) && !over(l->m_pBlock1, l->m_nPin1) &&
                        !over(l->m_pBlock2, l->m_nPin2)) {
                        // The connector moves with its label: the line
                        // may have no other way to its pin.
                        if (IsJumpConnector(t.first))
                            redo(carriedBy(t.first));
                        else
                            redo(mine);
                    }
                    return false;
                };
                if (m_bLabels && down) {
                    across(
                        textColumns, m_texts.first, s.a.x, [](const auto& t) { return Grow(t.second.box, kTextReach); },
                        kTextReach)
                        .Visit(s.a.y, s.b.y, strikesText);
                    m_texts.added.Any(Grow(run, kTextReach), strikesText);
                } else if (m_bLabels) {
                    m_texts.Any(Grow(run, kTextReach), strikesText);
                }
                if (mineOnly())
                    unread();
                else
                    m_segments.AnyJoinedOther(s, source, [&](const Segment& t) {
                        if (t.source != source && t.line != l && !IsGone(t.line) && ReadJoined(s, t))
                            either(t.line, l);
                        return false;
                    });
                // A receiver's line across another line into its block, or
                // across a stroke of that line's source along it; and the
                // lines of its source it joins.
                if (into)
                    m_segments.Any(run, [&](const Segment& t) {
                        if (!t.line || t.line == l || IsGone(t.line))
                            return false;
                        if (Crosses(s, t)) {
                            if (InputEnd(t.line).first == into)
                                either(t.line, l);
                            else if (FromOneOf(intoSources ? *intoSources
                                                           : *(intoSources = SourcesInto(consumer, l)),
                                               t))
                                redo(mine);
                        }
                        if (t.source == source && !IsFemaleConnector(OutputEnd(t.line).first) &&
                            Meets(run, CRect(t.a.x, t.a.y, t.b.x + 1, t.b.y + 1)) &&
                            std::find(joins.begin(), joins.end(), t.line) == joins.end())
                            joins.push_back(t.line);
                        return false;
                    });
            }
            // Such a line and this one keep off the lines into the other
            // inputs of the joined line's block, as a receiver's line does
            // off those into its own.
            for (const CConnectLineObj* join : joins) {
                const CBlockObj* block = InputEnd(join).first;
                const int pin = InputEnd(join).second;
                if (!block || IsJumpConnector(block))
                    continue;
                std::vector<Segment> way = SegmentsOf(join->m_route.Vector(), join, source);
                way.insert(way.end(), segments.begin(), segments.end());
                for (const Segment& w : way)
                    m_segments.Any(CRect(w.a.x, w.a.y, w.b.x + 1, w.b.y + 1), [&](const Segment& t) {
                        if (t.line && t.line != join && t.line != l && !IsGone(t.line) && Crosses(w, t) &&
                            InputEnd(t.line).first == block && InputEnd(t.line).second != pin)
                            either(t.line, join);
                        return false;
                    });
            }
            for (INT_PTR j = 0; j < l->m_junctions.GetSize() && j < l->m_route.GetSize(); ++j) {
                if (!IsJunctionSet(l->m_junctions[j]))
                    continue;
                const CPoint dot = l->m_route[j];
                if (unchanged(CRect(dot, dot)))
                    continue;
                m_segments.AnyOther(Grow(CRect(dot, dot), JUNCTION_DOT_REACH), source, [&](const Segment& t) {
                    if (t.source != source && !IsGone(t.line) && Distance(dot, t) <= JUNCTION_DOT_REACH)
                        either(l, t.line);
                    return false;
                });
            }
            lineClean = nullptr;
        }
        // Two dots of one source within a dot's width merge into a bar. In
        // the last pass alone, once all else reads right (the lines drawn
        // again before part most such dots), every line's dots are read for
        // them; of each pair, found from either dot, one line goes.
        const auto goes = [&](const CConnectLineObj* l) {
            const std::optional<Connection>& c = drawnBy(l).first;
            return c && known(*c);
        };
        if (m_bLabels && found.empty())
            for (CObject* o : m_doc.m_lineList) {
                auto* l = static_cast<CConnectLineObj*>(o);
                const std::vector<CPoint>&route = l->m_route.Vector(), &marks = l->m_junctions.Vector();
                const CBlockObj* source = nullptr; // read at its first dot
                for (size_t j = 0; j < marks.size() && j < route.size(); ++j) {
                    if (!IsJunctionSet(marks[j]))
                        continue;
                    source = source ? source : SourceOf(l);
                    const CPoint dot = route[j];
                    m_dots.Any(Grow(CRect(dot, dot), JUNCTION_DOT_REACH), [&](const Dot& d) {
                        const CPoint v = d.at - dot;
                        if (d.source == source && d.at != dot && v.x * v.x + v.y * v.y <= kBarReach &&
                            !IsGone(d.line) && !goes(l) && !goes(d.line))
                            either(l, d.line);
                        return false;
                    });
                }
            }
        // A reading that found many draws as many again: the next reads
        // most lines afresh. One that found none is the last.
        if (reads && (reads->kept = !found.empty() && found.size() <= LineReads::kMostRedone))
            Keep(*reads, drawnBy, clean);
        std::stable_sort(found.begin(), found.end());
        std::set<Connection> out;
        for (const Connection& c : found)
            out.emplace_hint(out.end(), c);
        return out;
    }

    // Where the picture changed since the lines were last read (each area
    // grown by what a line's checks read around it): the blocks and lines
    // that came, went or changed, as they stood then and stand now.
    template <class D> std::vector<CRect> Changes(LineReads& reads, D&& drawnBy) const
    {
        std::vector<CRect> changed;
        const uint32_t reading = ++reads.reading;
        EachBlockAsItStands([&](const CBlockObj* b, std::span<const Text> texts,
                                const std::optional<Connection>& carries) {
            if (const uint32_t* i = reads.blockAt.Find(b)) {
                LineReads::Block& last = reads.blocks[*i];
                last.reading = reading;
                if (reads.Holds(last, b, texts, carries))
                    return false;
                changed.push_back(last.reach);
            }
            changed.push_back(Reach(b, texts));
            return changed.size() > LineReads::kMostChanges;
        });
        if (changed.size() > LineReads::kMostChanges)
            return changed;
        for (const LineReads::Block& last : reads.blocks)
            if (last.reading != reading)
                changed.push_back(last.reach);
        // The lines: those read last that stand no more as they did, or
        // are gone (those that hold are marked as read now). Past the most
        // changes every line is read again.
        if (changed.size() > LineReads::kMostChanges)
            return changed;
        for (CObject* o : m_doc.m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            LineReads::Line* last = reads.Find(l);
            const auto& [mine, mineNew] = drawnBy(l);
            if (last) {
                last->reading = reading;
                if (reads.Holds(*last, l, SourceOf(l), mine, mineNew))
                    continue;
                last->clean = false;
                AddStretches(reads.RouteOf(*last), changed);
            }
            AddStretches(l->m_route.Vector(), changed);
        }
        for (const LineReads::Line& last : reads.lines)
            if (last.reading != reading)
                AddStretches(reads.RouteOf(last), changed);
        return changed;
    }
    // Each block of the document with its texts as drawn (none where not
    // drawn yet) and, a jump connector, the connection it carries: until f
    // says to stop.
    template <class F> void EachBlockAsItStands(F&& f) const
    {
        EachBlockWithTexts([&](const CBlockObj* b, std::span<const Text> texts) {
            return f(b, texts, IsJumpConnector(b) ? ConnectionOf(b) : std::nullopt);
        });
    }
    // Each block of the document with its texts as drawn (none where not
    // drawn yet), until f says to stop. In a picture made afresh the owners
    // come in the document's order, their texts as the cache holds them,
    // side by side: a look-up in the cache for every block is a wait on
    // memory for every block.
    template <class F> void EachBlockWithTexts(F&& f) const
    {
        size_t owner = 0;
        for (CObject* o : m_doc.m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            std::span<const Text> texts;
            if (owner < m_ownerBlocks.size() && m_ownerBlocks[owner] == b && !m_textsForgotten[owner])
                texts = OwnTexts(owner++);
            else if (const auto it = m_textCache.find(b); it != m_textCache.end())
                texts = it->second;
            if (f(b, texts))
                return;
        }
    }
    // The block's body, pins' stubs and texts, grown by what a line's checks read around them.
    static CRect Reach(const CBlockObj* b, std::span<const Text> texts)
    {
        CRect reach = Stubs(b);
        for (Text text : texts) {
            text.box.OffsetRect(b->m_ptPos.x, b->m_ptPos.y);
            reach = CRect(std::min(reach.left, text.box.left), std::min(reach.top, text.box.top),
                          std::max(reach.right, text.box.right), std::max(reach.bottom, text.box.bottom));
        }
        return Grow(reach, LineReads::kReach);
    }
    // Keeps the blocks and lines as they stand, each line with whether it
    // found nothing (clean, in the document's order): the next reading
    // reads again only where they changed.
    template <class D> void Keep(LineReads& reads, D&& drawnBy, const std::vector<char>& clean) const
    {
        const uint32_t reading = ++reads.reading;
        reads.blocks.clear();
        reads.texts.clear();
        reads.blockAt = {};
        EachBlockAsItStands([&](const CBlockObj* b, std::span<const Text> texts,
                                const std::optional<Connection>& carries) {
            const auto at = static_cast<uint32_t>(reads.texts.size());
            reads.texts.insert(reads.texts.end(), texts.begin(), texts.end());
            reads.blockAt.Add(b, static_cast<uint32_t>(reads.blocks.size()));
            reads.blocks.push_back({b->m_ptPos, b->m_size, b->m_nNumber, b->m_nType, b->m_nInputs, b->m_nOutputs,
                                    b->GetRuntimeClass(), at, static_cast<uint32_t>(reads.texts.size()), carries,
                                    Reach(b, texts), reading});
            return false;
        });
        reads.lines.clear();
        reads.points.clear();
        reads.lineAt = {};
        for (CObject* o : m_doc.m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            const auto& [mine, mineNew] = drawnBy(l);
            const std::vector<CPoint>&route = l->m_route.Vector(), &marks = l->m_junctions.Vector();
            const auto at = static_cast<uint32_t>(reads.points.size());
            reads.points.insert(reads.points.end(), route.begin(), route.end());
            reads.points.insert(reads.points.end(), marks.begin(), marks.end());
            const auto i = static_cast<uint32_t>(reads.lines.size());
            const auto end = static_cast<uint32_t>(reads.points.size());
            reads.lines.push_back({at, at + static_cast<uint32_t>(route.size()), end, l->m_pBlock1, l->m_pBlock2,
                                   l->m_nPin1, l->m_nPin2, SourceOf(l), mine, mineNew, static_cast<bool>(clean[i]),
                                   reading});
            reads.lineAt.Add(l, i);
        }
    }
    static bool Meet(const CRect& a, const CRect& b)
    {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    }
    // The route's stretches (or its one point), each as a rectangle.
    template <class F> static bool AnyStretch(std::span<const CPoint> route, F&& test)
    {
        for (size_t i = 0; i < route.size(); ++i) {
            const CPoint p = route[i], q = route[std::min(i + 1, route.size() - 1)];
            if (test(CRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y))))
                return true;
            if (i + 2 >= route.size())
                break;
        }
        return false;
    }
    static bool MeetsAny(const CRect& r, const std::vector<CRect>& areas)
    {
        return std::any_of(areas.begin(), areas.end(), [&](const CRect& a) { return Meet(a, r); });
    }
    // Does a stretch of the route meet an area? Only where one meets its bounds are they read.
    static bool Near(std::span<const CPoint> route, const std::vector<CRect>& areas)
    {
        return MeetsAny(LineReads::Bounds(route), areas) &&
               AnyStretch(route, [&](const CRect& r) { return MeetsAny(r, areas); });
    }
    // The route's stretches grown by what a line's checks read around them.
    static void AddStretches(std::span<const CPoint> route, std::vector<CRect>& areas)
    {
        AnyStretch(route, [&](const CRect& r) {
            areas.push_back(Grow(r, LineReads::kReach));
            return false;
        });
    }

    // The source whose signal a jump connector carries (none while it has no line).
    const CBlockObj* ConnectorSource(const CBlockObj* connector) const
    {
        const CConnectLineObj* l = LineAt(connector);
        return l ? SourceOf(l) : nullptr;
    }
    // Does an end of the segment point at a pin's stub within a dot's reach,
    // but for the pins its line ends at (at first and last)? The line reads
    // as running into that pin.
    bool PointsAtPin(const Segment& s, CPoint first, CPoint last) const
    {
        for (const int side : {-1, 1}) {
            const CPoint end = side < 0 ? s.a : s.b;
            const CPoint far = s.Horizontal() ? CPoint(end.x + side * JUNCTION_DOT_REACH, end.y)
                                              : CPoint(end.x, end.y + side * JUNCTION_DOT_REACH);
            const CRect ray(std::min(end.x, far.x), std::min(end.y, far.y), std::max(end.x, far.x),
                            std::max(end.y, far.y));
            if (m_blocks.Any(ray, [&](CBlockObj* b) {
                    const CRect body = BlockArea(b);
                    if (!Meets(Grow(ray, 1), StubsReach(body)))
                        return false;
                    const CRect stubs = Stubs(b, body);
                    if (!Meets(Grow(ray, 1), stubs) || IsGone(b))
                        return false;
                    // Does the ray reach the stubs from..to of a side? Its
                    // pins are looked up only then.
                    const auto reaches = [&](int from, int to) {
                        return s.Horizontal() ? from <= ray.right && to >= ray.left : end.x >= from && end.x <= to;
                    };
                    const auto hits = [&](int pin) {
                        const CPoint at = m_view.PinPoint(b, pin, 0);
                        if (at == first || at == last)
                            return false; // the line's own pin
                        return s.Horizontal() ? at.y == end.y : at.y >= ray.top && at.y <= ray.bottom;
                    };
                    if (reaches(stubs.left, body.left))
                        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
                            if (hits(pin))
                                return true;
                    if (reaches(body.right, stubs.right))
                        for (int pin = BLOCK_FIRST_OUTPUT;
                             pin < BLOCK_FIRST_OUTPUT + b->m_nOutputs && pin < BLOCK_PIN_COUNT; ++pin)
                            if (hits(pin))
                                return true;
                    return false;
                }))
                return true;
        }
        return false;
    }
    // Does a dot of another source than the one given stand within a dot's
    // reach of the body? Drawn, it runs into the body's edge.
    bool NearDot(const CRect& body, const CBlockObj* source) const
    {
        return AnyDotNear(body, source, [](const Dot&) { return true; });
    }
    // Whether such a dot passes the test.
    template <class F> bool AnyDotNear(const CRect& body, const CBlockObj* source, F&& test) const
    {
        return m_dots.Any(Grow(body, JUNCTION_DOT_REACH), [&](const Dot& d) {
            return Distance(d.at, body) <= JUNCTION_DOT_REACH && d.source != source && !IsGone(d.line) && test(d);
        });
    }

    // May a connector stand on body, with its label, and its line run
    // along route from the pin of `end` (its own block excluded)?
    // known: what the checks of the route's segments gave before, while
    // the picture and self stand as they did (the places tried at a pin
    // share a sender's trunk). blame, where given, gets every item that
    // keeps the place from being free, not only the first.
    bool Free(const CBlockObj* self, const CBlockObj* end, const CRect& body, const CRect& label,
              const std::vector<CPoint>& route, const CBlockObj* source, SegmentChecks* known = nullptr,
              Blame* blame = nullptr) const
    {
        if (body.top - kLabelHeight <= 0 || body.left <= 0)
            return blame && blame->Stands(), false;
        // Its route's segments go into one array kept for the thousands of
        // places tried. A segment shared with a place tried before that
        // could not run there fails this place at once.
        std::vector<Segment>& own = m_own;
        SegmentsOf(route, nullptr, source, &own);
        if (known && !blame && own.size() > 1 &&
            std::any_of(own.begin(), own.end() - 1, [&](const Segment& s) { return known->KnownBlocked(s); }))
            return false;
        bool failed = false;
        // Whether the scan stops at an item that keeps the place: at the
        // first, unless the blame is to tell them all.
        const auto stop = [&](const auto& item) {
            failed = true;
            if (!blame)
                return true;
            blame->Add(item);
            return blame->hard;
        };
        const auto standing = [&](const CBlockObj* b) {
            failed = true;
            return !blame || blame->Add(b);
        };
        // The checks that fail most come first.
        if (m_blocks.Any(Grow(body, kClear), [&](const CBlockObj* b) {
                return b != self && Meets(Grow(body, kClear), BlockArea(b)) && !IsGone(b) && standing(b);
            }))
            return false;
        // Its pin's stub too: a line across it reads as on the pin.
        const CRect near = Grow(Stubs(self, body), kMargin);
        if (m_segments.Any(near, [&](const Segment& s) {
                return Meets(near, Grow(CRect(s.a, s.b), 1)) && !IsGone(s.line) && stop(s.line);
            }) ||
            (failed && !blame))
            return false;
        if (AnyDotNear(body, source, [&](const Dot& d) { return stop(d.line); }) || (failed && !blame))
            return false;
        // Its label struck by a line, or nearer one than the margin, its
        // own too, or touching another block.
        if (m_bLabels) {
            if (m_segments.Any(Grow(label, kTextReach), [&](const Segment& s) {
                    return !IsGone(s.line) && NearText(s, label, s.line ? PenWidth(s.line) : 1) && stop(s.line);
                }) ||
                (failed && !blame))
                return false;
            if (std::any_of(own.begin(), own.end(), [&](const Segment& s) { return NearText(s, label, m_nNewPen); }))
                return blame && blame->Stands(), false;
            if (m_blocks.Any(Grow(label, 1), [&](const CBlockObj* b) {
                    return b != self && b != end && !IsGone(b) && Gap(label, Drawn(BlockArea(b))) <= 0 && standing(b);
                }))
                return false;
            // Its body touching another block's label reads as that block's.
            if (m_texts.Any(Grow(body, 1), [&](const std::pair<const CBlockObj*, Text>& t) {
                    return t.first != self && !IsGone(t.first) && Gap(t.second.box, Drawn(body)) <= 0 &&
                           standing(t.first);
                }))
                return false;
        }
        if (m_texts.Any(body, [&](const std::pair<const CBlockObj*, Text>& t) {
                return t.first != self && Meets(t.second.box, body) && !IsGone(t.first) && standing(t.first);
            }))
            return false;
        const Text text{label, kLabelWidth};
        if (m_texts.Any(Widened(label), [&](const std::pair<const CBlockObj*, Text>& t) {
                return t.first != self && RunTogether(t.second, text) && !IsGone(t.first) && standing(t.first);
            }))
            return false;
        if (m_blocks.Any(label, [&](const CBlockObj* b) {
                return b != self && Meets(label, BlockArea(b)) && !IsGone(b) && standing(b);
            }))
            return false;
        if (blame) {
            for (const Segment& s : own)
                if (!SegmentFree(self, end, s, route.front(), source, blame) && blame->hard)
                    return false;
            return !failed && !blame->Any();
        }
        // The route, checked last: its segments' checks cost the most.
        return !failed && RouteFree(self, end, own, route.front(), source, known);
    }
    bool RouteFree(const CBlockObj* self, const CBlockObj* end, const std::vector<CPoint>& route,
                   const CBlockObj* source) const
    {
        return route.empty() || RouteFree(self, end, SegmentsOf(route, nullptr, source), route.front(), source);
    }
    // The route's segments, from the pin at `pin`.
    bool RouteFree(const CBlockObj* self, const CBlockObj* end, const std::vector<Segment>& route, CPoint pin,
                   const CBlockObj* source, SegmentChecks* known = nullptr) const
    {
        for (const Segment& s : route) {
            // The last stretch runs to the place tried, which no other try asks about.
            const bool once = !known || &s == &route.back();
            if (once ? !SegmentFree(self, end, s, pin, source)
                     : !known->Free(s, [&] { return SegmentFree(self, end, s, pin, source); }))
                return false;
        }
        return true;
    }
    // May a segment of a new line from the pin at `pin` run there? blame,
    // where given, gets every item that keeps it from running there.
    bool SegmentFree(const CBlockObj* self, const CBlockObj* end, const Segment& s, CPoint pin,
                     const CBlockObj* source, Blame* blame = nullptr) const
    {
        const CRect area = Grow(CRect(s.a.x, s.a.y, s.b.x + 1, s.b.y + 1), kMargin);
        bool failed = false;
        const auto stop = [&](const CConnectLineObj* line) {
            failed = true;
            return !blame || (blame->Add(line), false);
        };
        const auto standing = [&](const CBlockObj* b) {
            failed = true;
            return !blame || blame->Add(b);
        };
        // Off other blocks and their pins' stubs: a stretch along a row
        // there would keep the pin's own lines from leaving it, one
        // across a stub reads as on the pin.
        if (m_blocks.Any(area, [&](const CBlockObj* b) {
                return b != self && b != end && Meets(area, Stubs(b)) && !IsGone(b) && standing(b);
            }))
            return false;
        if (m_segments.AnyJoinedOther(s, source, [&](const Segment& t) {
                return t.source != source && ReadJoined(s, t) && !IsGone(t.line) && stop(t.line);
            }) ||
            (failed && !blame))
            return false;
        if (PointsAtPin(s, pin, pin))
            return blame && blame->Stands(), false;
        // Nearer a text than the margin, but its own block's where no line
        // at the pin keeps clear of it.
        const int side = IsFemaleConnector(self) ? 1 : -1; // the pin's stub runs into its block
        if (m_bLabels && m_texts.Any(Grow(area, kTextReach), [&](const std::pair<const CBlockObj*, Text>& t) {
                return t.first != self && NearText(s, t.second.box, m_nNewPen) &&
                       !(t.first == end && BesideOwnPin(s, pin, t.second.box, side)) && !IsGone(t.first) &&
                       standing(t.first);
            }))
            return false;
        // A receiver's line across another line into its block, or across
        // a stroke of that line's source along it, reads as going to that
        // line's input.
        if (side > 0 && m_bNewLineHasOthers && m_segments.Any(area, [&](const Segment& t) {
                return t.line && !IsGone(t.line) && Crosses(s, t) &&
                       (InputEnd(t.line).first == end || FromOneOf(m_newLineSources, t)) && stop(t.line);
            }))
            return false;
        // A pixel to spare, but at the pin, whose neighbours' lines run
        // a pin's pitch (8) away.
        const bool atPin = s.a.x <= pin.x && pin.x <= s.b.x && s.a.y <= pin.y && pin.y <= s.b.y;
        const int near = atPin ? JUNCTION_DOT_REACH : kDotRoom;
        if (m_dots.Any(Grow(area, JUNCTION_DOT_REACH), [&](const Dot& d) {
                return Distance(d.at, s) <= near && d.source != source && !IsGone(d.line) && stop(d.line);
            }))
            return false;
        return !failed;
    }
    // Does any dot of the lines lie within a dot's width of another
    // source's line, or run into another source's jump connector?
    bool DotsClear(const std::vector<CConnectLineObj*>& lines, const CBlockObj* source) const
    {
        for (const CConnectLineObj* l : lines)
            for (INT_PTR j = 0; j < l->m_junctions.GetSize() && j < l->m_route.GetSize(); ++j)
                if (IsJunctionSet(l->m_junctions[j]) && !DotClear(l->m_route[j], source))
                    return false;
        return true;
    }
    // The dots a new line set on the other lines at its pin, filed: a line
    // drawn after keeps off them as off the new line's own.
    void AddDots(const std::vector<JunctionChange>& changed)
    {
        for (const JunctionChange& c : changed) {
            const CConnectLineObj* l = c.line;
            if (c.index < l->m_junctions.GetSize() && c.index < l->m_route.GetSize() &&
                IsJunctionSet(l->m_junctions[c.index]))
                m_dots.File(CRect(l->m_route[c.index], l->m_route[c.index]), {l->m_route[c.index], SourceOf(l), l});
        }
    }
    bool DotClear(CPoint dot, const CBlockObj* source) const
    {
        return !m_segments.AnyOther(Grow(CRect(dot, dot), kDotRoom), source,
                                    [&](const Segment& t) {
                                        return Distance(dot, t) <= kDotRoom && t.source != source && !IsGone(t.line);
                                    }) &&
               !m_blocks.Any(Grow(CRect(dot, dot), JUNCTION_DOT_REACH), [&](const CBlockObj* b) {
                   return IsJumpConnector(b) && !IsGone(b) && ConnectorSource(b) != source &&
                          Distance(dot, BlockArea(b)) <= JUNCTION_DOT_REACH;
               });
    }

private:
    struct Dot {
        CPoint at;
        const CBlockObj* source;
        const CConnectLineObj* line;
    };
    CDiagramViewBase& m_view;
    CZorelDoc& m_doc;
    std::unordered_map<const CBlockObj*, std::vector<Text>>& m_textCache; // relative to the block
    const bool m_bLabels;
    static constexpr int kBodyReach = std::max(kClear + kMargin, kPinStub);
    // The blocks as last filed: where each stood, when it was found in the
    // document, its texts and its size.
    PointerMap<uint32_t> m_ownerOf;
    std::vector<Owner> m_owners;
    std::vector<CBlockObj*> m_ownerBlocks;
    bool m_bStanding = false; // the owners filed to move with their blocks
    std::vector<uint32_t> m_filed;
    // Each owner's texts, a stretch of one array: a picture takes no array
    // for each of its blocks, to free them all again at the next round.
    std::vector<Text> m_ownTexts;
    std::vector<std::pair<uint32_t, uint32_t>> m_ownTextsAt; // where in it, how many
    std::vector<bool> m_textsForgotten;
    std::vector<CSize> m_sizes;
    uint32_t m_nFiling = 0;
    FiledItems<CBlockObj*> m_blocks{m_owners};
    FiledItems<std::pair<const CBlockObj*, Text>> m_texts{m_owners};
    AxisIndex m_segments;
    std::vector<Segment> m_lineSegments; // a line's, as AddLine last read them: one array for every line
    CellGrid<Dot> m_dots{32};
    PointerMap<bool> m_gone;
    // Lines into connectors filed and items gone, and the count of those and
    // of the blocks when the lines' sources were last read.
    size_t m_nSourceChanges = 0;
    std::pair<size_t, size_t> m_nSourcesRead{SIZE_MAX, 0};
    PointerMap<CConnectLineObj*> m_lineAt;
    std::map<std::pair<const CBlockObj*, int>, size_t> m_firstTry;
    int m_nNewPen = 1;
    std::vector<const CBlockObj*> m_newLineSources;
    bool m_bNewLineHasOthers = false;
    mutable std::vector<Segment> m_own; // a place's route, tried thousands of times
};

void CDiagramViewBase::SettleState::RedrawNext(CDiagramViewBase& view, const std::vector<Connection>& connections,
                                               size_t& at, bool keepSenders)
{
    const size_t was = redo.size();
    RedrawLater(view, connections, keepSenders);
    std::rotate(redo.begin() + static_cast<std::ptrdiff_t>(at), redo.begin() + static_cast<std::ptrdiff_t>(was),
                redo.end());
    at += redo.size() - was;
}

void CDiagramViewBase::SettleState::RedrawLater(CDiagramViewBase& view, const std::vector<Connection>& connections,
                                                bool keepSenders)
{
    CZorelDoc* doc = view.GetZorelDoc();
    std::vector<CBlockObj*> blocks;
    std::set<std::pair<CBlockObj*, int>> refresh;
    for (const Connection& c : connections) {
        CLineList at;
        view.GetLinesAtPin(at, c.consumer, c.pin);
        if (at.GetCount() != 1)
            continue;
        CConnectLineObj* l = at.GetHead();
        auto [from, fromPin] = OutputEnd(l);
        std::vector<CConnectLineObj*> lines{l};
        std::vector<CBlockObj*> pair;
        CBlockObj* kept = nullptr;
        CBlockObj* keptReceiver = nullptr;
        if (IsFemaleConnector(from)) {
            CBlockObj* male = doc->GetBlockByNumber(from->m_nNumber - 2000);
            CLineList into;
            if (!male || view.GetLinesAtPin(into, male, 0) != 1)
                continue;
            CConnectLineObj* in = into.GetHead();
            if (keepSenders) {
                kept = male;
                keptReceiver = from;
            } else {
                lines.push_back(in);
                pair = {from, male};
            }
            std::tie(from, fromPin) = OutputEnd(in);
        }
        if (!from || IsJumpConnector(from))
            continue;
        for (CConnectLineObj* g : lines) {
            doc->RemoveLine(g);
            picture->Gone(g);
            goneLines.push_back(g);
        }
        blocks.insert(blocks.end(), pair.begin(), pair.end());
        if (keptReceiver) {
            picture->Gone(keptReceiver);
            picture->ForgetTexts(keptReceiver);
        }
        redo.push_back({c, from, fromPin, kept, keptReceiver});
        pending.insert(c);
        if (settled.erase(c))
            --redrawn;
        if (!kept) // the source's lines stay as they were
            refresh.emplace(from, fromPin);
    }
    doc->RemoveBlocksFromList(blocks);
    for (CBlockObj* b : blocks) {
        picture->Gone(b);
        picture->ForgetTexts(b);
    }
    goneBlocks.insert(goneBlocks.end(), blocks.begin(), blocks.end());
    // The pins' marks in one refresh: one walk of the lines counts at them all.
    std::vector<CLineList> left(refresh.size());
    std::vector<CLineList*> lists;
    size_t k = 0;
    for (auto [b, pin] : refresh) {
        view.GetLinesAtPin(left[k], b, pin);
        if (left[k].IsEmpty())
            b->m_nSource[pin] = 0;
        lists.push_back(&left[k++]);
    }
    view.RefreshJunctionMarks(lists);
    view.ForgetKeptJunctions(); // their marks changed
    k = 0;
    for (auto [b, pin] : refresh)
        for (CConnectLineObj* l : left[k++])
            picture->AddDots(l, b);
    FileWays(view);
    kept.Forget(); // some went
}

namespace {

// A jump connector's side, or another block, from one look at its class:
// the walks of every block at each widening read it (no class derives
// from either connector's).
enum class Kind { Block, Male, Female };
Kind KindOf(const CBlockObj* b)
{
    const CRuntimeClass* c = b->GetRuntimeClass();
    return c == RUNTIME_CLASS(CBlockMale) ? Kind::Male : c == RUNTIME_CLASS(CBlockFemale) ? Kind::Female : Kind::Block;
}

// Where a connector of the kind has its pin, relative to its top-left corner
// (away from 0, where the pin rectangle's centre rounds the other way).
CPoint PinOffset(CDiagramViewBase& view, CBlockObj* connector, int pin)
{
    connector->m_ptPos = CPoint(10000, 10000);
    return view.PinPoint(connector, pin, 0) - connector->m_ptPos;
}

// How far above and below its pin a connector may stand: a sender serves
// a source that may feed hundreds of cuts, a receiver one input.
constexpr int kSenderRows = 3000, kReceiverRows = 120;

// The places tried, as (reach beside the pin, rows below it): on the pin's
// row first, then nearer rows before farther ones.
constexpr int kFarthestTry = 72;
const std::vector<std::pair<int, int>>& Tries(int rows)
{
    static std::map<int, std::vector<std::pair<int, int>>> made;
    auto& t = made[rows];
    if (t.empty()) {
        for (int reach = 12; reach <= kFarthestTry; reach += 5)
            t.emplace_back(reach, 0);
        for (int dy = 5; dy <= rows; dy += 5)
            for (int reach = 14; reach <= kFarthestTry; reach += 6)
                t.emplace_back(reach, dy), t.emplace_back(reach, -dy);
    }
    return t;
}

// How far beyond its pin a tried receiver, the texts its label runs into
// included, may reach: once the widenings beside the pin have moved all that
// stood beyond the gap's cut this far off, what still stands where the
// tries reach stands across the cut (the texts the pin's own column draws on
// that side) and no widening moves it.
constexpr int kTriedReach = kFarthestTry + kJumpConnectorWidth + kConnectorStub + kWidestCharacter;

// The places beyond the tries, out to `farthest`, in the tries' order.
void FarTries(int rows, int farthest, std::vector<std::pair<int, int>>& out)
{
    out.clear();
    for (int dy = 0; dy <= rows; dy += 5)
        for (int reach = kFarthestTry + 6; reach <= farthest; reach += 6) {
            out.emplace_back(reach, dy);
            if (dy > 0)
                out.emplace_back(reach, -dy);
        }
}

// Does the new line, or a dot it gave another line at its pin (the marks
// its making changed), put a dot within a dot's width of another? Drawn,
// the two merge into one bar. The other lines' dots are read from read
// where the making listed them.
bool MakesBar(const CConnectLineObj* line, const std::vector<CConnectLineObj*>& atPin,
              const std::vector<CDiagramViewBase::JunctionChange>& changed, const CDiagramViewBase::JunctionDots& read)
{
    const auto dotsOf = [](const CConnectLineObj* l, auto&& f) {
        for (INT_PTR j = 0; j < l->m_junctions.GetSize() && j < l->m_route.GetSize(); ++j)
            if (IsJunctionSet(l->m_junctions[j]) && f(l->m_route[j]))
                return true;
        return false;
    };
    std::vector<CPoint> added;
    dotsOf(line, [&](CPoint d) {
        added.push_back(d);
        return false;
    });
    // A mark set where none stood is new; one set twice came new the first time.
    for (const auto& c : changed)
        if (c.line != line && (c.index >= c.size || !IsJunctionSet(c.was)))
            added.push_back(c.line->m_route[c.index]);
    const auto merges = [&](CPoint e) {
        for (const CPoint& d : added) {
            // Far dots first: their squares would not fit an int.
            const int dx = e.x - d.x, dy = e.y - d.y, reach = JUNCTION_DOT_REACH;
            if (std::abs(dx) <= reach && std::abs(dy) <= reach && (dx || dy) && dx * dx + dy * dy <= reach * reach)
                return true;
        }
        return false;
    };
    if (added.empty() || dotsOf(line, merges))
        return !added.empty();
    if (read.read) {
        // Most of the pin's dots lie far from all the added ones.
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (const CPoint& d : added)
            left = std::min(left, d.x), top = std::min(top, d.y), right = std::max(right, d.x),
            bottom = std::max(bottom, d.y);
        const int reach = JUNCTION_DOT_REACH;
        return std::any_of(read.dots.begin(), read.dots.end(), [&](const CPoint& e) {
            return e.x >= left - reach && e.x <= right + reach && e.y >= top - reach && e.y <= bottom + reach &&
                   merges(e);
        });
    }
    bool bar = false;
    ForEachLineAhead(atPin, [&](const CConnectLineObj* other) {
        bar = bar || (other != line && dotsOf(other, merges));
    });
    return bar;
}

// How far right and down the blocks and lines reach, with the room the
// pages keep beyond them.
struct Reach {
    long long right = 0, bottom = 0;
    void Block(const CBlockObj* b) { Block(b->m_ptPos.x + b->m_size.cx, b->m_ptPos.y + b->m_size.cy); }
    // A block whose far corner stands there.
    void Block(long long farX, long long farY)
    {
        right = std::max(right, farX + kRoom);
        bottom = std::max(bottom, farY + kPinStub);
    }
    void Line(const CPoint& p)
    {
        right = std::max<long long>(right, p.x + kPinStub), bottom = std::max<long long>(bottom, p.y + kPinStub);
    }
};

// Moves every point of every line (its ends and dots too) whose x (or y)
// lies at or beyond cut on by room: the lines stay straight and on their pins
// as the blocks beyond the cut move with them. Widens reach to the lines' far
// corners as they then stand, so the pages grow without another walk.
// dots, where given, gets the lines' junction dots as they then stand, in
// the document's order. Several cuts move the lines as one after another would.
template <class Shift>
void ShiftLines(const std::vector<CConnectLineObj*>& lines, const Shift& shift, Reach& reach, LineDots* dots)
{
    ForEachLineAhead(lines, [&](CConnectLineObj* l) {
        std::vector<CPoint>& route = l->m_route.Vector();
        // Each point read once: moved, and its line's far corner found as it goes.
        if (!route.empty()) {
            CPoint far(INT_MIN, INT_MIN);
            for (CPoint& p : route) {
                shift(p);
                far.x = std::max(far.x, p.x), far.y = std::max(far.y, p.y);
            }
            reach.Line(far);
        }
        std::vector<CPoint>& marks = l->m_junctions.Vector();
        CBlockObj* end = nullptr; // read at its first dot
        for (size_t j = 0; j < marks.size(); ++j) {
            shift(marks[j]);
            if (dots && j < route.size() && IsJunctionSet(marks[j])) {
                if (!end)
                    end = OutputEnd(l).first;
                dots->push_back({l, route[j], end});
            }
        }
        shift(l->m_ptStart);
        shift(l->m_ptEnd);
    });
}
// lines: the document's, in its order.
void ShiftLinesFrom(const std::vector<CConnectLineObj*>& lines, decltype(POINT::x) POINT::*axis,
                    const std::vector<int>& cuts, int room, Reach& reach, LineDots* dots)
{
    // A widening's one cut, each point tested once against it: an unset
    // mark lies before any cut beyond it, and needs no test of its own.
    if (cuts.size() == 1 && cuts.front() > JUNCTION_UNSET) {
        const int cut = cuts.front();
        ShiftLines(
            lines,
            [axis, cut, room](CPoint& p) {
                if (p.*axis >= cut)
                    p.*axis += room;
            },
            reach, dots);
        return;
    }
    ShiftLines(
        lines,
        [&](CPoint& p) {
            for (const int cut : cuts)
                if (p.*axis >= cut && p.*axis != JUNCTION_UNSET)
                    p.*axis += room;
        },
        reach, dots);
}

// Do the blocks stand apart across x, their pins' stubs included? Only
// then can a widening part them; else their rows part.
bool Beside(const CBlockObj* a, const CBlockObj* b)
{
    const CRect s = Stubs(a), t = Stubs(b);
    return s.right < t.left || t.right < s.left;
}

// Where a sender's trunk runs in the room a widening at cut made: from x
// on, clear of the labels that stand across the cut (of jump connectors
// left standing), which a trunk through them would strike however often
// the room grows.
// connectors: the jump connectors by their pins' x, as the widening left them.
int TrunkClearOfLabels(const std::vector<std::pair<CBlockObj*, int>>& connectors,
                       const std::unordered_map<const CBlockObj*, std::vector<Text>>& texts, int cut, int x,
                       const CBlockObj* source, std::span<const Text> sourceTexts)
{
    std::vector<std::pair<int, int>> across; // the columns they take
    // The source's own texts that run on past its pin, under or over it:
    // they stand across the cut and no widening moves them off the trunk.
    for (const Text& t : sourceTexts)
        if (source->m_ptPos.x + t.box.right > cut)
            across.emplace_back(source->m_ptPos.x + t.box.left - kTextReach,
                                source->m_ptPos.x + t.box.right + kTextReach);
    for (const auto& [b, pin] : connectors) {
        if (pin >= cut)
            continue;
        const auto it = texts.find(b);
        if (it == texts.end())
            continue;
        for (const Text& t : it->second)
            if (b->m_ptPos.x + t.box.right > cut)
                across.emplace_back(b->m_ptPos.x + t.box.left - kMargin, b->m_ptPos.x + t.box.right + kMargin);
    }
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [from, to] : across)
            if (x >= from && x < to) {
                x = to;
                moved = true;
            }
    }
    return x;
}

// The nearest place from `from` on (side < 0: down, else up) that no span
// (left, right] stands across: each span it meets sends it past the span's
// end, and every place it passes so is one that span stands across.
int CutClear(const std::vector<std::pair<int, int>>& all, int from, int side)
{
    // Most cuts clear in a step or two: a few walks of the spans find them
    // without putting every span in order.
    for (int cut = from, walks = 0; walks < 4; ++walks) {
        bool across = false;
        int next = cut;
        for (const auto& [left, right] : all)
            if (left < cut && right >= cut) {
                across = true;
                next = side < 0 ? std::min(next, left) : std::max(next, right + 1);
            }
        if (!across)
            return cut;
        cut = next;
    }
    // Those a move the side's way may meet, nearest first.
    std::vector<std::pair<int, int>> spans = all;
    if (side < 0) {
        std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        int cut = from;
        // A heap of the lefts of the spans whose right is at or beyond the cut.
        std::priority_queue<int> lefts; // the smallest wins: stored negated
        size_t k = 0;
        for (;;) {
            for (; k < spans.size() && spans[k].second >= cut; ++k)
                lefts.push(-spans[k].first);
            while (!lefts.empty() && -lefts.top() >= cut)
                lefts.pop(); // ends below the cut: clear of it for good
            if (lefts.empty())
                return cut;
            cut = -lefts.top();
        }
    }
    std::sort(spans.begin(), spans.end());
    int cut = from;
    std::priority_queue<int> rights;
    size_t k = 0;
    for (;;) {
        for (; k < spans.size() && spans[k].first < cut; ++k)
            rights.push(spans[k].second);
        while (!rights.empty() && rights.top() < cut)
            rights.pop();
        if (rights.empty())
            return cut;
        cut = rights.top() + 1;
    }
}

// Moves the blocks and lines that lie from a cut on room further along the
// axis, the cut being the nearest place from `from` on (side's way) that no
// block's body, widened by margin, stands across. A jump connector goes
// with its pin's side. cuts: the places from which, on entry, and the cuts,
// on return; one cut after another, each found in the picture the ones
// before it moved, in one walk of the blocks and lines.
// dots: as ShiftLinesFrom's; items, where given, keeps the blocks as they
// then stand and the lines for the round's next widening; connectors, where given, gets
// each jump connector by its pin's place along the axis as it then stands
// (a pin's centre moves with its block by whole pixels where it lies beyond 0).
void ShiftFromClearCuts(CZorelDoc& doc, decltype(POINT::x) POINT::*along, decltype(SIZE::cx) SIZE::*extent,
                        int margin, std::vector<int>& cuts, int side, int room, Reach& reach,
                        LineDots* dots = nullptr, KeptItems* items = nullptr,
                        std::vector<std::pair<CBlockObj*, int>>* connectors = nullptr)
{
    // Each block where it stands, and by the place that takes it across:
    // the blocks before the cut are not read again.
    KeptItems own;
    KeptItems& kept = items ? *items : own;
    BlockPlaces& places = kept.places;
    const auto count = static_cast<size_t>(doc.m_blockList.GetCount());
    // The blocks kept are the document's first ones still: else all are read.
    if (kept.kept + 2 > count)
        kept.kept = 0;
    POSITION pos = AfterKept(doc.m_blockList, kept.kept, kept.kept > 0 ? places[kept.kept - 1].block : nullptr);
    // Grown as it fills, not to each widening's count: two more blocks a
    // widening would take a new array each time.
    places.resize(kept.kept);
    while (pos) {
        auto* b = static_cast<CBlockObj*>(doc.m_blockList.GetNext(pos));
        if (const Kind kind = KindOf(b); kind != Kind::Block) {
            // As the view's PinPoint finds it: a connector is no power rail.
            CRect pin;
            const int p = doc.GetPinPoint(&pin, b, kind == Kind::Male ? 0 : BLOCK_FIRST_OUTPUT) ? pin.CenterPoint().*along
                                                                                                 : 0;
            places.push_back({b, b->m_ptPos, b->m_size, p, true, p > 0});
        } else {
            places.push_back({b, b->m_ptPos, b->m_size, b->m_ptPos.*along, false, false});
        }
    }
    std::vector<std::pair<int, int>>& across = kept.across;
    across.clear();
    for (const BlockPlace& place : places)
        if (!place.connector)
            across.emplace_back(place.across - margin, place.across + place.size.*extent + margin);
    for (size_t i = 0; i < cuts.size(); ++i) {
        cuts[i] = CutClear(across, cuts[i], side);
        if (i + 1 < cuts.size())
            for (auto& [left, right] : across)
                if (left + margin >= cuts[i])
                    left += room, right += room;
    }
    // A block that moves is written to, one far from the cut not touched:
    // those that move are asked for some steps ahead.
    const int nearest = cuts.empty() ? INT_MAX : *std::min_element(cuts.begin(), cuts.end());
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < places.size(); ++i) {
        if (i + kAhead < places.size()) {
            const BlockPlace& ahead = places[i + kAhead];
            if (ahead.across >= nearest || (ahead.connector && !ahead.pinMoves))
                __builtin_prefetch(&ahead.block->m_ptPos, 1);
        }
        BlockPlace& place = places[i];
        CBlockObj* b = place.block;
        if (place.connector && !place.pinMoves) {
            // Its pin's centre rounds the other way at 0: read as it stands.
            CRect pin;
            place.across = doc.GetPinPoint(&pin, b, KindOf(b) == Kind::Male ? 0 : BLOCK_FIRST_OUTPUT)
                               ? pin.CenterPoint().*along
                               : 0;
        }
        int& p = place.across;
        const int was = p;
        for (const int cut : cuts)
            if (p >= cut)
                p += room;
        if (p != was) {
            b->m_ptPos.*along += p - was;
            b->m_ptSaved = b->m_ptPos;
            place.at.*along += p - was;
        }
        reach.Block(place.at.x + place.size.cx, place.at.y + place.size.cy);
        if (place.connector && connectors)
            connectors->emplace_back(b, p);
    }
    kept.kept = places.size() >= 2 ? places.size() - 2 : 0;
    std::vector<CConnectLineObj*>& lines = kept.lines;
    pos = AfterKept(doc.m_lineList, kept.linesKept, kept.linesKept > 0 ? lines[kept.linesKept - 1] : nullptr);
    lines.resize(kept.linesKept);
    while (pos)
        lines.push_back(static_cast<CConnectLineObj*>(doc.m_lineList.GetNext(pos)));
    kept.linesKept = lines.size();
    ShiftLinesFrom(lines, along, cuts, room, reach, dots);
}

// Widens the gaps beside each x in turn (xs: the cuts on return), as
// WidenGapBeside would one after another.
void WidenGaps(CDiagramViewBase& view, std::vector<int>& xs, int side, int room)
{
    if (xs.empty())
        return;
    Reach reach;
    for (int& x : xs)
        x = side < 0 ? x : x + 1;
    ShiftFromClearCuts(*view.GetZorelDoc(), &POINT::x, &SIZE::cx, kPinStub, xs, side, room, reach);
    view.GrowDiagramTo(reach.right, reach.bottom);
}

// Moves the rows from each y down in turn, as LowerRowsFrom would one after another.
void LowerRows(CDiagramViewBase& view, std::vector<int> ys, int room)
{
    if (ys.empty())
        return;
    // The cut runs where no block's body stands across it.
    Reach reach;
    ShiftFromClearCuts(*view.GetZorelDoc(), &POINT::y, &SIZE::cy, 1, ys, -1, room, reach);
    view.GrowDiagramTo(reach.right, reach.bottom);
}

// Widens the gap beside x (WidenGapBeside), the lines' dots to dots, the blocks and lines
// to items and the jump connectors to connectors where given (as ShiftFromClearCut's).
int WidenGap(CDiagramViewBase& view, int x, int side, int room, LineDots* dots, KeptItems* items,
             std::vector<std::pair<CBlockObj*, int>>* connectors)
{
    // The cut runs where no block (with its pins) stands across it. Texts
    // move with their blocks: a cut across another row's texts still opens
    // the room between a gap's lanes and the pins they feed.
    Reach reach;
    std::vector<int> cut{side < 0 ? x : x + 1};
    ShiftFromClearCuts(*view.GetZorelDoc(), &POINT::x, &SIZE::cx, kPinStub, cut, side, room, reach, dots, items,
                       connectors);
    view.GrowDiagramTo(reach.right, reach.bottom);
    return cut.front();
}

int LabelLength(CZorelDoc& doc, CBlockObj* b)
{
    int n = doc.GetOperandName(b).GetLength();
    if (!b->m_strName.IsEmpty())
        n += 1 + b->m_strName.GetLength();
    return n;
}

} // namespace

int CDiagramViewBase::SettleUploadedLines() { return SettleUploadedLines(CSize(kRoom, kRowRoom)); }

int CDiagramViewBase::SettleUploadedLines(CSize room)
{
    // The picture settles, then once more keeping lines off labels,
    // labels off blocks and a source's dots apart.
    const int first = SettlePass(room, false);
    return first + SettlePass(room, true);
}

int CDiagramViewBase::SettlePass(CSize room, bool labels)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    // Where the module's connectors or the room run out before all reads
    // right, the picture as it came is kept.
    const std::vector<BYTE> before = doc->StoreProgram();
    const CSize scroll = m_sizeScroll;
    size_t left = 0;
    std::optional<CLinePinIndex> pins;
    pins.emplace(doc);
    // Pairs are numbered and counted from the connectors it keeps, not by walks of the block list.
    std::optional<CJumpConnectorIndex> connectors;
    connectors.emplace(doc);
    const int wasUndo = m_bUndoOnConnect;
    m_bUndoOnConnect = 0;
    SettleState state;
    state.room = room;
    state.labels = labels;
    auto& texts = state.texts;
    auto& picture = state.picture;
    int& redrawn = state.redrawn;
    for (int round = 0; round < kRounds; ++round) {
        state.kept.Forget(); // the round's widenings keep them from its first on
        // The last round's picture goes first: the new one takes its room,
        // not as much again.
        picture.reset();
        picture = std::make_unique<SettlePicture>(*this, *doc, texts, labels);
        std::vector<std::pair<const CBlockObj*, const CBlockObj*>> apart, touching;
        const std::set<Connection> bad = picture->Misreads(state.settled, &apart, &touching, &state.reads);
        left = bad.size() + apart.size() + touching.size();
        // Texts of blocks that stand apart across x part as their gap
        // widens; of blocks above each other, as the rows from the lower
        // block's texts on move down.
        std::set<int> widenAt, lowerAt;
        for (auto [a, b] : apart)
            if (Beside(a, b)) {
                const CBlockObj* left = a->m_ptPos.x < b->m_ptPos.x ? a : b;
                widenAt.insert(left->m_ptPos.x + left->m_size.cx + kPinStub);
            } else {
                const CBlockObj* lower = a->m_ptPos.y < b->m_ptPos.y ? b : a;
                int top = lower->m_ptPos.y;
                for (const Text& t : texts[lower])
                    top = std::min(top, static_cast<int>(lower->m_ptPos.y + t.box.top));
                lowerAt.insert(top);
            }
        // A label touching a block above or below: the rows from the
        // lower of the two on move down (its label with it).
        for (auto [a, b] : touching)
            if (Beside(a, b)) {
                const CBlockObj* left = a->m_ptPos.x < b->m_ptPos.x ? a : b;
                widenAt.insert(left->m_ptPos.x + left->m_size.cx + kPinStub);
            } else {
                lowerAt.insert(std::max(a->m_ptPos.y, b->m_ptPos.y));
            }
        // Each in one walk of the picture, the farthest first.
        std::vector<int> widenings(widenAt.rbegin(), widenAt.rend());
        WidenGaps(*this, widenings, 1, room.cx);
        for (const int cut : widenings)
            state.Widened(cut);
        LowerRows(*this, std::vector<int>(lowerAt.rbegin(), lowerAt.rend()), room.cy);
        if (!widenAt.empty() || !lowerAt.empty())
            continue; // the next round reads the moved picture afresh
        if (bad.empty())
            break;
        // Each connection drawn again takes a pair, or its own again: where
        // the module's connectors cannot hold them all, the picture stays as
        // it is.
        int pairs = 0;
        for (CObject* o : doc->m_blockList)
            pairs += IsFemaleConnector(static_cast<CBlockObj*>(o));
        for (const Connection& c : bad)
            pairs += !IsFemaleConnector(doc->GetBlockByNumber(c.consumer->m_nSource[c.pin]));
        if (pairs > kMostPairs)
            break;
        state.redo.clear();
        state.pending.clear();
        state.RedrawLater(*this, std::vector<Connection>(bad.begin(), bad.end()));
        // Lines move only where a gap widens, and none is deleted before the round ends.
        JunctionReads reads;
        m_pJunctionReads = &reads;
        // A connector's place may take more connections back: they come at the end.
        for (size_t i = 0; i < state.redo.size(); ++i) {
            if (state.failed)
                break; // the picture as it came is put back
            const auto r = state.redo[i];
            state.drawing = i;
            state.pending.erase(r.c);
            state.fanPending.erase(r.c);
            state.ways.Forget(r.c, PinPoint(r.c.consumer, r.c.pin, 0));
            ++state.draws[r.c];
            if (DrawSettledPair(state, r.c.consumer, r.c.pin, r.source, r.sourcePin, r.sender, r.receiver)) {
                state.settled.insert(r.c);
                ++redrawn;
            }
        }
        m_pJunctionReads = nullptr;
        for (CConnectLineObj* l : state.goneLines)
            delete l;
        for (CBlockObj* b : state.goneBlocks)
            delete b;
        state.goneLines.clear();
        state.goneBlocks.clear();
        if (state.failed)
            break;
    }
    m_bUndoOnConnect = wasUndo;
    pins.reset();
    connectors.reset();
    state.picture.reset();
    if (left > 0) {
        // Through the document, so that an index of their pins a caller keeps forgets them.
        while (!doc->m_lineList.IsEmpty()) {
            auto* l = static_cast<CConnectLineObj*>(doc->m_lineList.GetTail());
            doc->RemoveLine(l);
            delete l;
        }
        doc->DeleteContents();
        doc->LoadProgram(before, u"uploaded");
        m_sizeScroll = scroll;
        ApplyScrollSize();
        ++m_nSettlesPutBack;
        return 0;
    }
    if (redrawn)
        GrowDiagramToHold();
    return redrawn;
}

bool CDiagramViewBase::DrawSettledPair(SettleState& state, CBlockObj* consumer, int pin, CBlockObj* source,
                                       int sourcePin, CBlockObj* sender, CBlockObj* receiver)
{
    auto& picture = state.picture;
    auto& texts = state.texts;
    CZorelDoc* doc = GetZorelDoc();
    const auto direct = [&] {

        // No pair is possible: the line as the gesture draws it keeps the program.
        const CPoint in = PinPoint(consumer, pin, 0), out = PinPoint(source, sourcePin, 0);
        CConnectLineObj* l = CreateConnection(in.x, in.y, consumer, pin, out.x, out.y, source, sourcePin);
        if (l)
            picture->AddLine(l);
        return false;
    };
    if (!doc->CanAddBlockOfType(kMaleJumpType) || !doc->CanAddBlockOfType(kFemaleJumpType))
        return direct();
    auto* female = new CBlockFemale(kFemaleJumpType);
    female->m_size = BlockOwnSize(female);
    CBlockObj* male = sender;
    if (sender) {
        // The sender kept: its partner's number, which the receiver before held.
        doc->RemoveBlocksFromList({receiver});
        state.goneBlocks.push_back(receiver);
        female->m_nNumber = sender->m_nNumber + 2000;
        doc->AppendBlock(female);
    } else if (!doc->AddBlock(female)) {
        delete female;
        return direct();
    } else {
        male = new CBlockMale(kMaleJumpType);
        male->m_size = BlockOwnSize(male);
        if (!doc->GetBlockByNumber(female->m_nNumber - 2000)) {
            male->m_nNumber = female->m_nNumber - 2000;
            doc->AppendBlock(male);
        } else if (!doc->AddBlock(male)) {
            delete male;
            return direct();
        }
    }
    // Drawn later: what the pair added to the document goes, but a receiver
    // of a sender kept, which holds their number.
    const auto later = [&](std::vector<SettleState::Redo>::iterator at) {
        if (!sender) {
            doc->RemoveBlocksFromList({female, male});
            state.goneBlocks.insert(state.goneBlocks.end(), {female, male});
        } else {
            picture->Gone(female);
        }
        state.redo.insert(at, {Connection{consumer, pin}, source, sourcePin, sender, sender ? female : nullptr});
        state.pending.insert(Connection{consumer, pin});
    };
    // The gap beside x widens by room, the lines, dots, jump connectors
    // and trunks beyond it moving with the blocks; returns the cut. Then
    // the picture and the ways into the inputs to come read the moved
    // document (refile).
    const auto widen = [&](int x, int side, int room) {
        ++state.widenings;
        state.dots.clear();
        state.connectors.clear();
        const int cut = WidenGap(*this, x, side, room, &state.dots, &state.kept, &state.connectors);
        ForgetKeptJunctions(); // their lines moved
        state.Widened(cut, room);
        return cut;
    };
    const auto refile = [&](int cut, int room) {
        picture->AfterWidening(cut, room, state.dots, state.kept.places);
        state.ways.Widen(cut, room);
    };
    // Each connector's label as it will read, to keep it off other texts.
    const int femaleLabel = LabelLength(*doc, source) * kLabelWidth;
    const int maleLabel = (LabelLength(*doc, consumer) + 1 + (pin >= 10 ? 2 : 1)) * kLabelWidth;

    // The female left of the consumer's input, the male right of the
    // source's output: on the pin's row first, then rows above and below.
    const struct {
        CBlockObj* connector;
        int ownPin;
        CBlockObj* end;
        int endPin;
        int side; // -1: left of the pin
        int label;
    } ends[2] = {{female, BLOCK_FIRST_OUTPUT, consumer, pin, -1, femaleLabel},
                 {male, 0, source, sourcePin, 1, maleLabel}};
    // A sender kept stands: the receiver alone is placed.
    for (const auto& e : std::span(ends, sender ? 1 : 2)) {
        const CSize size = e.connector->m_size;
        const CPoint own = PinOffset(*this, e.connector, e.ownPin);
        e.connector->m_ptPos = CPoint(0, 0);
        bool placed = false;
        // The connections this receiver took its place from: drawn after
        // it, their ways do not keep it off.
        std::set<Connection> yielding;
        int& takings = state.takings[Connection{consumer, pin}];
        const bool again = state.draws[Connection{consumer, pin}] > 1;
        bool apart = e.side > 0; // a sender's dots keep a bar apart while there is room
        std::vector<std::pair<int, int>> farTries;
        for (int widened = 0; !placed; ++widened) {
            const CPoint p = PinPoint(e.end, e.endPin, 0);
            const auto trunkAt = state.trunks.find({e.end, e.endPin});
            const int trunk = e.side > 0 ? (trunkAt != state.trunks.end() ? trunkAt->second - p.x : kTrunk) : 0;
            const auto at = [&](int reach, int dy) {
                // The connector's own pin reach px beside the end's (or the
                // sender's trunk), dy below.
                const CPoint pin(p.x + e.side * (reach + trunk), p.y + dy);
                return CPoint(pin.x - own.x, pin.y - own.y);
            };
            // Into route, in place of what it held: thousands of places are
            // tried, one array serves them all.
            const auto routeInto = [&](CPoint pos, bool nearPin, std::vector<CPoint>& route) {
                const CPoint q = pos + own;
                if (q.y == p.y) {
                    route.assign({p, q});
                    return;
                }
                // A sender's lines run down one trunk beside the source's
                // pin, its connectors right of it; a receiver's turns halfway,
                // or beside its pin where another line passes nearer.
                const int turn = e.side > 0 ? p.x + trunk
                                 : nearPin  ? p.x - kTrunk
                                            : p.x - std::max(4, std::abs(q.x - p.x) / 2);
                route.assign({p, CPoint(turn, p.y), CPoint(turn, q.y), q});
            };
            const auto routeTo = [&](CPoint pos, bool nearPin) {
                std::vector<CPoint> route;
                routeInto(pos, nearPin, route);
                return route;
            };
            // A connector and its line keep off the ways into the inputs
            // whose lines are yet to be drawn again.
            // Nor does a receiver's line cross the row of another input of
            // its block still to be drawn, nor the connector stand on it:
            // that input's line would cross the one or run into the other.
            std::vector<int> rowsToCome;
            if (e.side < 0)
                for (auto c = state.pending.lower_bound(Connection{consumer, -1});
                     c != state.pending.end() && c->consumer == consumer; ++c)
                    if (c->pin != pin)
                        rowsToCome.push_back(PinPoint(consumer, c->pin, 0).y);
            // The inputs of a block whose inputs are drawn together keep
            // their rows free as far out as their receivers take.
            // Those the places tried here may reach, only: a sender's lie right
            // of its trunk, a receiver's left of its pin and near its row.
            const auto roomOf = [&](const CBlockObj* b) {
                const auto it = state.fanRoom.find(b);
                return it != state.fanRoom.end() ? it->second : 0;
            };
            const int farthest =
                kFarthestTry + std::max({widened * static_cast<int>(state.room.cx), kTriedReach, roomOf(consumer)});
            const CRect reachable = e.side > 0 ? CRect(p.x - kMargin, p.y - kSenderRows - kLabelHeight,
                                                       p.x + trunk + kFarthestTry + size.cx + e.label + kTextReach,
                                                       p.y + kSenderRows + size.cy)
                                               : CRect(p.x - farthest - size.cx - kTextReach,
                                                       p.y - kReceiverRows - kLabelHeight - kTextReach,
                                                       p.x + e.label + kTextReach, p.y + kReceiverRows + size.cy + kTextReach);
            std::vector<CRect> fanWays;
            for (const Connection& c : state.fanPending)
                if (!(c.consumer == consumer && c.pin == pin)) {
                    const CPoint o = PinPoint(c.consumer, c.pin, 0);
                    const CRect way(o.x - roomOf(c.consumer), o.y - 1, o.x + 1, o.y + 2);
                    if (Meets(way, reachable))
                        fanWays.push_back(way);
                }
            const auto offTheWays = [&](const CRect& body, const CRect& label, const std::vector<CPoint>& route) {
                // The route's stretches, each as the pixels it covers.
                const auto anyStretch = [&](auto&& meets) {
                    for (size_t i = 0; i + 1 < route.size(); ++i) {
                        const CPoint a = route[i], b = route[i + 1];
                        if (meets(CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                                        std::max(a.y, b.y) + 1)))
                            return true;
                    }
                    return false;
                };
                for (const int y : rowsToCome)
                    if (body.top - kMargin <= y && y < body.bottom + kMargin)
                        return false;
                if (!rowsToCome.empty() && anyStretch([&](const CRect& r) {
                        return r.Width() == 1 && std::any_of(rowsToCome.begin(), rowsToCome.end(),
                                                             [&](int y) { return r.top < y && y < r.bottom - 1; });
                    }))
                    return false;
                if (!fanWays.empty()) {
                    const CRect labelReach(label.left - kTextMarginX, label.top - kTextMarginY,
                                           label.right + kTextMarginX, label.bottom + kTextMarginY);
                    CRect all = Grow(body, kMargin);
                    all.UnionRect(all, labelReach);
                    for (const CPoint& q : route)
                        all.UnionRect(all, CRect(q.x, q.y, q.x + 1, q.y + 1));
                    for (const CRect& way : fanWays)
                        if (Meets(all, way) && (Meets(Grow(body, kMargin), way) || Meets(labelReach, way) ||
                                                anyStretch([&](const CRect& r) { return Meets(r, way); })))
                            return false;
                }
                if (state.pending.empty())
                    return true;
                const auto blocks = [&](const CRect& r) {
                    return state.ways.Any(r, [&](const Connection& into) {
                        return state.pending.count(into) > 0 && !yielding.count(into);
                    });
                };
                return !blocks(Grow(body, kMargin)) && !anyStretch(blocks);
            };
            const std::vector<std::pair<int, int>>& tries = Tries(e.side > 0 ? kSenderRows : kReceiverRows);
            size_t& from = picture->FirstTry(e.end, e.endPin);
            // A receiver the widenings bring no more room to goes on beyond
            // the texts beside its pin, into the room they made.
            // A receiver of a block whose inputs were drawn together looks
            // as far out as the room their receivers take side by side.
            const auto fan = e.side < 0 ? state.fanRoom.find(e.end) : state.fanRoom.end();
            if (e.side < 0 && (widened * state.room.cx >= kTriedReach || state.widenings >= kAllWidenings || again ||
                               fan != state.fanRoom.end()))
                FarTries(kReceiverRows,
                         kFarthestTry + std::max({widened * static_cast<int>(state.room.cx), kTriedReach,
                                                  fan != state.fanRoom.end() ? fan->second : 0}),
                         farTries);
            else
                farTries.clear();
            picture->SetNewPen(PenWidth(e.end, e.endPin, e.connector, e.ownPin));
            bool linesInto = false; // but this one's
            if (e.side < 0)
                for (int in = 0; in < e.end->m_nInputs && in < BLOCK_MAX_INPUTS && !linesInto; ++in) {
                    CLineList at;
                    linesInto = in != e.endPin && GetLinesAtPin(at, e.end, in) > 0;
                }
            picture->SetNewLineSources(linesInto ? picture->SourcesInto(e.end, nullptr) : std::vector<const CBlockObj*>{},
                                       linesInto);
            // A receiver of a block whose inputs are drawn together looks
            // along its own row first, as far out as their room reaches.
            std::vector<std::pair<int, int>> rowFirst;
            if (fan != state.fanRoom.end())
                for (const bool onRow : {true, false})
                    for (const std::vector<std::pair<int, int>>* list : {&tries, &std::as_const(farTries)})
                        for (const auto& t : *list)
                            if ((t.second == 0) == onRow)
                                rowFirst.push_back(t);
            const size_t count = rowFirst.empty() ? tries.size() + farTries.size() : rowFirst.size();
            const auto tryAt = [&](size_t k) {
                return !rowFirst.empty() ? rowFirst[k] : k < tries.size() ? tries[k] : farTries[k - tries.size()];
            };
            SegmentChecks known; // while the connector stands where it did
            JunctionDots dots{e.end, e.endPin, false, {}};
            std::vector<CPoint> route;
            for (size_t k = rowFirst.empty() ? from : 0; k < count; ++k) {
                const auto [reach, dy] = tryAt(k);
                const CPoint pos = at(reach, dy);
                const CRect body(pos.x, pos.y, pos.x + size.cx, pos.y + size.cy);
                const CRect label(pos.x, pos.y - kLabelHeight, pos.x + e.label, pos.y);
                // Past the diagram's edge nothing is free (as Free finds first).
                bool free = body.top - kLabelHeight > 0 && body.left > 0;
                if (free) {
                    routeInto(pos, false, route);
                    free = picture->Free(e.connector, e.end, body, label, route, source, &known) &&
                           offTheWays(body, label, route);
                }
                if (!free && e.side < 0 && route.size() > 2 && body.top - kLabelHeight > 0 && body.left > 0) {
                    routeInto(pos, true, route);
                    free = picture->Free(e.connector, e.end, body, label, route, source, &known) &&
                           offTheWays(body, label, route);
                }
                if (!free) {
                    // Places only fill up: the next connector at this pin starts past it.
                    if (rowFirst.empty() && k == from)
                        ++from;
                    continue;
                }
                e.connector->m_ptPos = e.connector->m_ptSaved = pos;
                known.clear();
                const CPoint q = pos + own;
                m_laneRoute = route;
                // The marks the line gives the others at a shared pin, to put
                // back if it goes again.
                std::vector<JunctionChange> changed;
                m_pJunctionJournal = &changed;
                dots.read = false;
                m_pJunctionDots = apart ? &dots : nullptr;
                CConnectLineObj* l = CreateConnection(p.x, p.y, e.end, e.endPin, q.x, q.y, e.connector, e.ownPin);
                m_pJunctionJournal = nullptr;
                m_pJunctionDots = nullptr;
                m_laneRoute.clear();
                if (!l)
                    continue;
                // The dots the line made at a shared pin must read too: the
                // other line's dot stands where this one's does, and none
                // merges with another into a bar.
                const auto makesBar = [&] {
                    if (const auto* atPin = doc->IndexedLinesAtPin(e.end, e.endPin))
                        return MakesBar(l, *atPin, changed, dots);
                    CLineList listed; // without the pass's index
                    GetLinesAtPin(listed, e.end, e.endPin);
                    std::vector<CConnectLineObj*> atPin;
                    for (CConnectLineObj* other : listed)
                        atPin.push_back(other);
                    return MakesBar(l, atPin, changed, dots);
                };
                picture->SetNewPen(PenWidth(l));
                if (!picture->RouteFree(e.connector, e.end, l->m_route.Vector(), source) ||
                    !picture->DotsClear({l}, source) || (apart && makesBar())) {
                    PutBackJunctionMarks(changed);
                    PutBackKeptJunctions(changed);
                    doc->RemoveLine(l);
                    delete l;
                    continue;
                }
                picture->AddLine(l);
                picture->AddDots(changed);
                // The partner and its label keep off it and its label.
                picture->AddBody(e.connector);
                picture->AddText(e.connector, {label, kLabelWidth});
                placed = true;
                break;
            }
            // None: the block's inputs, this one among them, are all drawn
            // again next, in their order, once whatever else stood before
            // their rows, as far out as their receivers and labels take side
            // by side, has gone to be drawn after them; where a block or its
            // text stands there, the gap widens by that room first. Each
            // receiver's label stands over the rows of the inputs above it,
            // clear of their lines beyond their receivers: drawn in order,
            // each finds its place further out on its own row. A block with
            // other inputs drawn does so at once: their lines run along the
            // rows a receiver's label needs, and no widening parts them.
            bool others = false;
            const bool mayFan = state.fanned[consumer] < kMostFans;
            if (e.side < 0 && !placed && mayFan)
                for (int in = 0; in < consumer->m_nInputs && in < BLOCK_MAX_INPUTS && !others; ++in) {
                    CLineList at;
                    others = in != pin && (GetLinesAtPin(at, consumer, in) > 0 || state.pending.count({consumer, in}));
                }
            if (!placed && e.side < 0 && (others || takings >= kMostTakings || widened >= kFanAfter) && mayFan) {
                ++state.fanned[consumer];
                // At first only the inputs above: a receiver's label and
                // line keep clear of the rows below. Drawn together before,
                // all of them.
                std::vector<Connection> others;
                for (int in = 0; in < consumer->m_nInputs && in < BLOCK_MAX_INPUTS; ++in)
                    if (in != pin && (in < pin || state.fanned[consumer] > 1))
                        others.push_back(Connection{consumer, in});
                const size_t first = state.drawing + 1;
                size_t at = first;
                state.RedrawNext(*this, others, at, true);
                // This one among them, in its order.
                const auto mine = std::find_if(state.redo.begin() + static_cast<std::ptrdiff_t>(first),
                                               state.redo.begin() + static_cast<std::ptrdiff_t>(at),
                                               [&](const SettleState::Redo& r) { return r.c.pin > pin; });
                later(mine);
                ++at;
                int room = 0;
                for (size_t k = first; k < at; ++k) {
                    const SettleState::Redo& r = state.redo[k];
                    room += LabelLength(*doc, r.source) * kLabelWidth + female->m_size.cx + 4 * kTextMarginX;
                    state.takings[r.c] = 0;
                }
                int top = INT_MAX, bottom = INT_MIN;
                for (int in = 0; in < consumer->m_nInputs && in < BLOCK_MAX_INPUTS; ++in) {
                    const int y = PinPoint(consumer, in, 0).y;
                    top = std::min(top, y - 2 * kLabelHeight), bottom = std::max(bottom, y + kLabelHeight);
                }
                state.fanRoom[consumer] = std::max(state.fanRoom[consumer], room);
                for (size_t k = first; k < at; ++k)
                    state.fanPending.insert(state.redo[k].c);
                CPoint tip = PinPoint(consumer, pin, 0);
                // Drawn together before and still no place: what their
                // senders took there counts as standing.
                if ((state.fanned[consumer] > 1 || picture->AnyStanding(CRect(tip.x - room, top, tip.x, bottom), consumer)) &&
                    state.room.cx > 0 && state.widenings < kAllWidenings) {
                    // Whole widenings: a conversion's blocks stay on its grid.
                    room = (room + state.room.cx - 1) / state.room.cx * state.room.cx;
                    refile(widen(tip.x, -1, room), room);
                    tip = PinPoint(consumer, pin, 0);
                }
                Blame there;
                picture->Occupants(CRect(tip.x - room, top, tip.x, bottom), there);
                std::set<Connection> taken;
                for (const CConnectLineObj* l : there.lines)
                    if (const auto c = picture->ConnectionOf(l); c && c->consumer != consumer)
                        taken.insert(*c);
                for (const CBlockObj* b : there.connectors)
                    if (const auto c = picture->ConnectionOf(b); c && c->consumer != consumer)
                        taken.insert(*c);
                state.RedrawLater(*this, std::vector<Connection>(taken.begin(), taken.end()));
                return false;
            }
            // A receiver that finds no place though the widenings brought
            // room beyond the nearer places takes a place on its pin's row
            // back from the picture: the connections whose lines and
            // connectors stand there, the fewest that any place asks for,
            // are drawn again after it. Only a place where nothing else
            // stands for good will do; failing that, the gap widens on.
            // A sender takes its place back the same way, near its source's
            // row, once the widenings beside the source brought none.
            if (!placed && takings < kMostTakings && (e.side < 0 ? !farTries.empty() : widened >= 2)) {
                std::vector<Connection> fewest;
                bool found = false;
                for (size_t k = 0; k < tries.size() + farTries.size(); ++k) {
                    const auto [reach, dy] = k < tries.size() ? tries[k] : farTries[k - tries.size()];
                    if (e.side < 0 ? dy != 0 : std::abs(dy) > kSenderTakingRows)
                        continue;
                    const CPoint pos = at(reach, dy);
                    const CRect body(pos.x, pos.y, pos.x + size.cx, pos.y + size.cy);
                    const CRect label(pos.x, pos.y - kLabelHeight, pos.x + e.label, pos.y);
                    const std::vector<CPoint> route = routeTo(pos, false);
                    Blame blame;
                    if (!offTheWays(body, label, route) ||
                        picture->Free(e.connector, e.end, body, label, route, source, nullptr, &blame) || blame.hard)
                        continue;
                    // An item that draws no connection cannot be drawn again.
                    std::set<Connection> taken;
                    bool stays = false;
                    const auto take = [&](const std::optional<Connection>& c) {
                        if (c)
                            taken.insert(*c);
                        stays = stays || !c;
                    };
                    // A sender's own source's lines would come back along
                    // its trunk: they stay.
                    for (const CConnectLineObj* l : blame.lines)
                        take(e.side > 0 && picture->SourceOf(l) == source ? std::nullopt : picture->ConnectionOf(l));
                    for (const CBlockObj* b : blame.connectors)
                        take(e.side > 0 && picture->ConnectorSource(b) == source ? std::nullopt
                                                                               : picture->ConnectionOf(b));
                    if (stays || taken.empty())
                        continue;
                    if (!found || taken.size() < fewest.size()) {
                        fewest.assign(taken.begin(), taken.end());
                        found = true;
                    }
                }
                if (found) {
                    ++takings;
                    // An input above its own on the same block is drawn
                    // again first, this one after it, further out: each
                    // receiver's label stands over the row of the input
                    // above, clear of that input's line only beyond it.
                    std::vector<Connection> above, rest;
                    for (const Connection& c : fewest)
                        (c.consumer == consumer && c.pin < pin ? above : rest).push_back(c);
                    if (e.side < 0 && !above.empty()) {
                        state.RedrawLater(*this, above);
                        later(state.redo.end());
                        state.RedrawLater(*this, rest);
                        return false;
                    }
                    yielding.insert(fewest.begin(), fewest.end());
                    state.RedrawLater(*this, fewest);
                    from = 0; // its places came free
                    --widened;
                    continue;
                }
            }
            if (!placed && apart && (widened >= kWidenings || state.widenings >= kAllWidenings)) {
                apart = false; // no room left: a place where dots merge rather than none
                --widened;
                continue;
            }
            // Room is cheap: the gap widens on until the connector has a place.
            if (placed || state.widenings >= kAllWidenings)
                break;
            // No place near: the gap beside the pin widens, and everything
            // beyond it moves with its lines. The block's receivers move
            // with it: left behind, their lines would run on across all
            // the room, over the rows the next receiver's label needs.
            int widenFrom = p.x;
            if (e.side < 0)
                for (int in = 0; in < e.end->m_nInputs && in < BLOCK_MAX_INPUTS; ++in) {
                    CLineList at;
                    GetLinesAtPin(at, e.end, in);
                    for (CConnectLineObj* l : at)
                        if (const CBlockObj* r = OutputEnd(l).first; IsFemaleConnector(r))
                            widenFrom = std::min(widenFrom, static_cast<int>(r->m_ptPos.x) - 1);
                }
            const int cut = widen(widenFrom, e.side, state.room.cx);
            if (e.side > 0) // the trunk runs in the new room, clear of the dots left of it
                state.trunks[{e.end, e.endPin}] =
                    TrunkClearOfLabels(state.connectors, texts, cut, cut + 2 * JUNCTION_DOT_REACH, e.end,
                                       picture->TextsOf(e.end));
            picture->ForgetTexts(female);
            picture->ForgetTexts(male);
            refile(cut, state.room.cx);
        }
        if (!placed) {
            // Where the cut would set it: the program holds the pair.
            state.failed = true;
            const CPoint p = PinPoint(e.end, e.endPin, 0);
            e.connector->m_ptPos = CPoint(e.side < 0 ? p.x - 35 : p.x + 20, p.y - 5);
            PlaceConnectorFree(e.connector);
            const CPoint q = e.connector->m_ptPos + own;
            CConnectLineObj* l = CreateConnection(p.x, p.y, e.end, e.endPin, q.x, q.y, e.connector, e.ownPin);
            if (l)
                picture->AddLine(l);
            picture->AddBody(e.connector);
        }
    }
    // The labels as drawn, now that both lines are there.
    picture->ForgetTexts(female);
    picture->ForgetTexts(male);
    picture->AddTexts(female);
    picture->AddTexts(male);
    return true;
}

int CDiagramViewBase::WidenGapBeside(int x, int side, int room)
{
    return WidenGap(*this, x, side, room, nullptr, nullptr, nullptr);
}

void CDiagramViewBase::LowerRowsFrom(int y, int room) { LowerRows(*this, {y}, room); }

void CDiagramViewBase::GrowDiagramToHold()
{
    CZorelDoc* doc = GetZorelDoc();
    Reach reach;
    for (CObject* o : doc->m_blockList)
        reach.Block(static_cast<CBlockObj*>(o));
    for (CObject* o : doc->m_lineList)
        for (const CPoint& p : static_cast<CConnectLineObj*>(o)->m_route.Vector())
            reach.Line(p);
    GrowDiagramTo(reach.right, reach.bottom);
}

void CDiagramViewBase::GrowDiagramTo(long long right, long long bottom)
{
    CZorelDoc* doc = GetZorelDoc();
    const int w = std::max(1, static_cast<int>(doc->m_sizeScreen.cx));
    const int h = std::max(1, static_cast<int>(doc->m_sizeScreen.cy));
    if (right <= doc->m_rectDiagram.right && bottom <= doc->m_rectDiagram.bottom)
        return;
    doc->m_nPageLayout[0] = std::max(doc->m_nPageLayout[0], PagesToReach(right, w));
    doc->m_nPageLayout[1] = std::max(doc->m_nPageLayout[1], PagesToReach(bottom, h));
    m_sizeScroll = CSize(w * doc->m_nPageLayout[0], h * doc->m_nPageLayout[1]);
    doc->m_rectDiagram.right = doc->m_rectDiagram.left + m_sizeScroll.cx;
    doc->m_rectDiagram.bottom = doc->m_rectDiagram.top + m_sizeScroll.cy;
    doc->SetModifiedFlag();
    ApplyScrollSize();
}
