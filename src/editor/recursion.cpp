// Feedback-loop detection: a program must hold no signal path from a block's
// output back into its own inputs that no storing block (output or flag)
// breaks. Function block diagrams walk the wiring upstream; ladder diagrams
// count returns to the wired pin and follow contacts to the function blocks
// whose outputs they read.
#include "editor/viewbase.h"

#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Blocks that store their value and so break every loop.
bool IsLoopBreaker(const CBlockObj* b)
{
    // A null block breaks nothing, so a line with an open end can be tested too.
    return b && (b->IsKindOf(RUNTIME_CLASS(CBlockOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockFlag)) ||
                 b->IsKindOf(RUNTIME_CLASS(CBlockAnalogOut)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) ||
                 b->IsKindOf(RUNTIME_CLASS(CBlockRM)) || b->IsKindOf(RUNTIME_CLASS(CBlockRAM)));
}

int FixedClass(int t)
{
    // Gives the row of kLoopDecision for the end that stays in place. The tests run in order and
    // the first match decides; types named nowhere get row 0.
    if (t == kOutputType || t == kFlagType || t == kRetentiveFlagType)
        return 1;
    if (t == kAnalogOutputType || t == kAnalogFlagType || t == kRetentiveAnalogFlagType)
        return 2;
    if (t == kAnalogAmplifierType || t == kAnalogFilterType || InRange(t, kWordTypeFirst, kWordTypeLast) ||
        t == kCrc16Type || InRange(t, kMathWordTypeFirst, kMathTypeLast))
        return 3;
    if (t == kAnalogComparatorType || t == kAnalogThresholdTriggerType || t == kAnalogWatchdogType ||
        t == kAnalogDifferentialTriggerType || t == kPwmType || t == kOddType || t == kEvenType)
        return 4;
    if (t == kStopwatchType || InRange(t, kMathInstructionType, kPiControllerType) || t == kMaxMinType ||
        t == kAverageValueType || t == kMemType || t == kMovType || t == kConstType)
        return 5;
    return 0;
}

int TargetClass(int t)
{
    // Gives the column for the block under the free end. The classes are not those of FixedClass:
    // an analog comparator is 4 there but 3 here, so the two functions cannot be swapped.
    if (t == kOutputType || t == kFlagType || t == kRetentiveFlagType)
        return 1;
    if (t == kAnalogOutputType || t == kAnalogFlagType || t == kRetentiveAnalogFlagType)
        return 2;
    if (t == kAnalogComparatorType || t == kAnalogThresholdTriggerType || t == kAnalogAmplifierType ||
        t == kAnalogDifferentialTriggerType || t == kAnalogFilterType || InRange(t, kWordTypeFirst, kMaskTypeLast) ||
        t == kDataMaxMinAvgType || t == kRandType || t == kCrc16Type || InRange(t, kMathTypeFirst, kLcmType))
        return 3;
    if (t == kAnalogWatchdogType || t == kPiControllerType || t == kPwmType || t == kMaxMinType ||
        t == kAverageValueType || t == kQuadraticType || t == kMovType || t == kPowerMeterType || t == kConstType)
        return 4;
    return 0;
}

// Rows are the fixed class, columns the target class. Two blocks of class 0 give 1, while an
// output wired to an output gives 0, the same answer as for no loop. A new class needs a new row
// or column here.
constexpr int kLoopDecision[6][5] = {
    {1, 0, 2, 2, 1}, {0, 0, 2, 2, 0}, {2, 2, 0, 0, 0}, {2, 2, 0, 1, 1}, {1, 0, 2, 2, 1}, {2, 2, 0, 1, 1},
};

bool IsFunctionBlock(const CBlockObj* b) { return b && CZorelDoc::ClassifyTypeCode(b->m_nType) == 2; }

// The lines of the document by the blocks at their ends, each list in
// line-list order. A search runs on every mouse move of a gesture: it builds
// this once instead of scanning the whole line list at every block it takes.
class LinesByBlock {
public:
    // The index holds pointers into the document's line list, so it is good only as long as no
    // line is added or removed.
    explicit LinesByBlock(CZorelDoc* doc)
    {
        for (CObject* o : doc->m_lineList) {
            auto* l = static_cast<CConnectLineObj*>(o);
            m_lines[l->m_pBlock1].push_back(l);
            // A line with both ends on one block is filed once; filed twice, it would be counted
            // twice by the walks.
            if (l->m_pBlock2 != l->m_pBlock1)
                m_lines[l->m_pBlock2].push_back(l);
        }
    }
    const std::vector<CConnectLineObj*>& Of(const CBlockObj* b) const
    {
        // A block without lines gets this shared empty list, so that the returned reference stays
        // valid.
        static const std::vector<CConnectLineObj*> none;
        const auto it = m_lines.find(b);
        return it == m_lines.end() ? none : it->second;
    }

private:
    std::unordered_map<const CBlockObj*, std::vector<CConnectLineObj*>> m_lines;
};

// An input the ladder walks follow: a wired one, or an unwired one, which the
// candidate line of a test may be about to wire. Operand and pseudo-input
// markers are never followed.
bool IsWalkedInput(const CBlockObj* b, int i)
{
    return b->IsWiredSource(i) ||
           (b->IsPinInUse(i) && b->m_nPinKind[i] != PIN_PARAMETER && b->m_nSource[i] == SRC_UNWIRED);
}

} // namespace

int CDiagramViewBase::FbdLoopDecision(int fixedType, int targetType)
{
    return kLoopDecision[FixedClass(fixedType)][TargetClass(targetType)];
}

namespace {

// The lines at the block's inputs, one per source block (connectors resolved),
// taken from the lines in the order given.
template <class Lines>
void CollectInputLines(CDiagramViewBase* view, const Lines& lines, CBlockObj* block, std::vector<CConnectLineObj*>& out)
{
    out.clear();
    // The sources already taken. A source wired to two inputs of the block yields one line, the
    // first in list order.
    std::vector<const CBlockObj*> seen;
    for (CObject* o : lines) {
        auto* l = static_cast<CConnectLineObj*>(o);
        const CBlockObj* source = nullptr;
        // Pins below BLOCK_FIRST_OUTPUT are inputs. Either end of a line may be the receiving one,
        // so both are tried.
        if (l->m_pBlock1 == block && l->m_nPin1 >= 0 && l->m_nPin1 < BLOCK_FIRST_OUTPUT)
            source = l->m_pBlock2;
        else if (l->m_pBlock2 == block && l->m_nPin2 >= 0 && l->m_nPin2 < BLOCK_FIRST_OUTPUT)
            source = l->m_pBlock1;
        else
            continue;
        // The connector is replaced by the block that feeds its partner line, so two connectors
        // fed by the same block count as one source. Without a partner the connector itself stays
        // the source.
        if (CDiagramViewBase::IsJumpConnector(source))
            if (CConnectLineObj* p = view->PartnerLine(source); p && p->m_pBlock1)
                source = p->m_pBlock1;
        if (std::find(seen.begin(), seen.end(), source) != seen.end())
            continue;
        seen.push_back(source);
        out.push_back(l);
    }
}

} // namespace

int CDiagramViewBase::GetInputLines(CLineList& out, CBlockObj* block)
{
    // The list is emptied before the checks, so a missing document or block gives an empty list
    // and 0.
    out.RemoveAll();
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !block)
        return 0;
    std::vector<CConnectLineObj*> lines;
    CollectInputLines(this, doc->m_lineList, block, lines);
    for (CConnectLineObj* l : lines)
        out.AddTail(l);
    return static_cast<int>(out.GetCount());
}

// Walks upstream from source and answers whether dest already feeds it. If so, the planned line
// from source to dest would close a loop. The walk keeps its own stack and visited set and leaves
// the marks in the blocks alone.
BOOL CDiagramViewBase::TraceFbdPath(CBlockObj* source, int sourcePin, CBlockObj* dest, int destPin)
{
    // Each block is walked once: a program that already holds a loop ends the
    // walk instead of running it round for ever.
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    const LinesByBlock index(doc);
    std::unordered_set<const CBlockObj*> visited;
    std::vector<std::pair<CBlockObj*, int>> stack{{source, sourcePin}};
    std::vector<CConnectLineObj*> lines;
    while (!stack.empty()) {
        auto [block, pin] = stack.back();
        stack.pop_back();
        // A block reached by several ways is expanded the first time only; an open line end gives
        // null and is dropped.
        if (!block || !visited.insert(block).second)
            continue;
        CollectInputLines(this, index.Of(block), block, lines);
        for (CConnectLineObj* l : lines) {
            if ((l->m_pBlock1 == block && l->m_nPin1 == pin) || (l->m_pBlock2 == block && l->m_nPin2 == pin))
                continue;
            // Leaves out lines at the source that lie on the same side of pin 9 as sourcePin. With
            // sourcePin 10, pin 11 gives 2 * 1 > 0 and is skipped, while pin 3 gives -6 * 1 and is
            // followed.
            if ((l->m_pBlock1 == source && (l->m_nPin1 - 9) * (sourcePin - 9) > 0) ||
                (l->m_pBlock2 == source && (l->m_nPin2 - 9) * (sourcePin - 9) > 0))
                continue;
            // A storing block at either end cuts the path here, and that includes source and dest
            // themselves.
            if (IsLoopBreaker(l->m_pBlock1) || IsLoopBreaker(l->m_pBlock2))
                continue;
            // When the line comes through a connector whose partner starts at dest, the partner
            // line takes its place, so that the test below sees dest directly.
            if (IsJumpConnector(l->m_pBlock2))
                if (CConnectLineObj* p = PartnerLine(l->m_pBlock2); p && p->m_pBlock1 == dest)
                    l = p;
            if (l->m_pBlock1 == dest || l->m_pBlock2 == dest) {
                const bool atA = l->m_pBlock1 == dest;
                const int d = atA ? l->m_nPin1 : l->m_nPin2;
                const int o = atA ? l->m_nPin2 : l->m_nPin1;
                // The line found must run against the planned one. With destPin 2 and sourcePin
                // 10, a line leaving dest at pin 10 into pin 1 gives 9 * -8 < 0, a loop. The other
                // direction gives a positive product, and the walk does not go on past dest.
                if ((d - o) * (destPin - sourcePin) < 0)
                    return TRUE;
                continue;
            }
            // Steps to the far end of the line, whichever end that is. A connector is jumped over
            // to the block that feeds its partner line; without a partner the path ends there.
            if (l->m_pBlock2 == block) {
                stack.emplace_back(l->m_pBlock1, l->m_nPin1);
            } else if (l->m_pBlock1 == block && IsJumpConnector(l->m_pBlock2)) {
                if (CConnectLineObj* p = PartnerLine(l->m_pBlock2))
                    stack.emplace_back(p->m_pBlock1, p->m_nPin1);
            } else {
                stack.emplace_back(l->m_pBlock2, l->m_nPin2);
            }
        }
    }
    return FALSE;
}

// Tells what wiring the line's fixed end to the target pin would mean: 0 when there is nothing to
// object to, else the code from the decision table.
int CDiagramViewBase::CheckFbdRecursion(CConnectLineObj* line, CBlockObj* target, int targetPin)
{
    if (!line || !target)
        return 0;
    // The first end is the fixed one, except while the user drags an end of an existing line and
    // m_nDragEnd is -1: then the first end is moving and the second one stays.
    CBlockObj* fixed = line->m_pBlock1;
    int f = line->m_nPin1;
    if (line->m_bEndDrag) {
        if (line->m_nDragEnd == -1) {
            fixed = line->m_pBlock2;
            f = line->m_nPin2;
        }
        if (IsJumpConnector(fixed))
            if (CConnectLineObj* p = PartnerLine(fixed); p && p->m_pBlock1) {
                fixed = p->m_pBlock1;
                f = p->m_nPin1;
            }
    }
    if (!fixed)
        return 0;
    // A block wired to itself needs no search and goes straight to the table.
    if (fixed != target) {
        // The user may draw from an input or from an output. The ends are sorted here so that the
        // trace starts at the block that sends the signal.
        const bool fixedReceives = f < BLOCK_FIRST_OUTPUT;
        CBlockObj* source = fixedReceives ? target : fixed;
        const int sourcePin = fixedReceives ? targetPin : f;
        CBlockObj* dest = fixedReceives ? fixed : target;
        const int destPin = fixedReceives ? f : targetPin;
        if (!TraceFbdPath(source, sourcePin, dest, destPin))
            return 0;
    }
    // The table goes by which end is held and which is aimed at, not by the direction of the
    // signal.
    return FbdLoopDecision(fixed->m_nType, target->m_nType);
}

// ------------------------------------------------------------------ ladder

namespace {

// The ladder walks: marks, the queue and the connector resolution.
class LadderWalk {
public:
    // The visit and pin marks of a walk live in the blocks themselves, not in this object, so two
    // walks over one document must not overlap.
    LadderWalk(CDiagramViewBase* view, CZorelDoc* doc)
        : m_view(view), m_doc(doc), m_rail(doc->GetPowerRail()), m_index(doc)
    {
    }

    // Leads from a connector to the block that feeds its partner line. A connector without a
    // partner is returned as it is.
    CBlockObj* ResolveFemale(CBlockObj* b)
    {
        if (CDiagramViewBase::IsFemaleConnector(b))
            if (CConnectLineObj* p = m_view->PartnerLine(b); p && p->m_pBlock1)
                return p->m_pBlock1;
        return b;
    }
    // Block and pin change together, because the callers go on to look up the lines at exactly
    // that pin.
    void ResolveMale(CBlockObj** b, int* pin)
    {
        if (CDiagramViewBase::IsMaleConnector(*b))
            if (CConnectLineObj* p = m_view->PartnerLine(*b); p && p->m_pBlock1) {
                *b = p->m_pBlock1;
                *pin = p->m_nPin1;
            }
    }
    // The other end of a line as seen from (block, pin), with its pin.
    static CBlockObj* Other(CConnectLineObj* l, CBlockObj* block, int pin, int* otherPin)
    {
        // The line must touch the given pin: if its first end does not match, the second is
        // assumed to. Lines taken from At meet this.
        const bool atA = l->m_pBlock1 == block && l->m_nPin1 == pin;
        *otherPin = atA ? l->m_nPin2 : l->m_nPin1;
        return atA ? l->m_pBlock2 : l->m_pBlock1;
    }
    // The lines at a pin, in line-list order.
    std::vector<CConnectLineObj*> At(const CBlockObj* b, int pin) const
    {
        std::vector<CConnectLineObj*> out;
        for (CConnectLineObj* l : m_index.Of(b))
            if ((l->m_pBlock1 == b && l->m_nPin1 == pin) || (l->m_pBlock2 == b && l->m_nPin2 == pin))
                out.push_back(l);
        return out;
    }
    void ClearVisits()
    {
        // The rail is cleared separately below, so the result does not depend on its being in the
        // block list.
        for (CObject* o : m_doc->m_blockList)
            static_cast<CBlockObj*>(o)->m_bVisited = 0;
        if (m_rail)
            m_rail->m_bVisited = 0;
    }
    bool Queued(const CBlockObj* b) const { return std::find(m_queue.begin(), m_queue.end(), b) != m_queue.end(); }
    // Null and blocks already waiting are ignored. A block taken out earlier can be appended
    // again; Take then drops it by its visit mark.
    void Append(CBlockObj* b)
    {
        if (b && !Queued(b))
            m_queue.push_back(b);
    }
    // Returns the next unvisited block, or null when the queue is used up. The mark is not set
    // here: the caller must set m_bVisited after handling the block, or a loop in the wiring would
    // keep the walk running.
    CBlockObj* Take()
    {
        while (!m_queue.empty()) {
            CBlockObj* b = m_queue.front();
            m_queue.pop_front();
            if (!b->m_bVisited)
                return b;
        }
        return nullptr;
    }
    bool Reached(const CBlockObj* b, int i) const
    {
        // A function block passes the walk on only through inputs marked as changed, other blocks
        // through all their walked inputs.
        return IsWalkedInput(b, i) && (!IsFunctionBlock(b) || b->m_bPinChanged[i]);
    }

    CDiagramViewBase* m_view;
    CZorelDoc* m_doc;
    CBlockObj* m_rail;
    LinesByBlock m_index;
    std::deque<CBlockObj*> m_queue;
};

} // namespace

namespace {

// Looks for a loop made of wires alone. From each line at the pin it floods back through the
// sources and counts how often the flood returns to the pin.
BOOL FindWiringLoop(LadderWalk& w, CBlockObj* d, int p)
{
    const auto lines = w.At(d, p);
    const size_t n = lines.size();
    if (n == 0)
        return FALSE;
    size_t counter = 0;
    w.m_queue.clear();
    for (CConnectLineObj* l : lines) {
        int pin = 0;
        CBlockObj* start = w.ResolveFemale(LadderWalk::Other(l, d, p, &pin));
        // Each line floods with fresh visit marks, as the starts may share blocks upstream.
        w.ClearVisits();
        if (start && start != w.m_rail && !w.Queued(start)) {
            w.m_queue.push_back(start);
            if (start == d)
                ++counter;
        }
        // The counting flood.
        while (CBlockObj* b = w.Take()) {
            // Upstream: the sources of all inputs join the flood. The rail is left out, since it
            // feeds many circuits and would tie unrelated ones together.
            for (int i = 0; i < b->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i)
                for (CConnectLineObj* li : w.At(b, i)) {
                    int op = 0;
                    CBlockObj* s = w.ResolveFemale(LadderWalk::Other(li, b, i, &op));
                    if (s != w.m_rail)
                        w.Append(s);
                }
            // Sideways: the other sources that share a pin with this block's output join the flood
            // as well.
            for (CConnectLineObj* lo : w.At(b, BLOCK_FIRST_OUTPUT)) {
                int c = 0;
                CBlockObj* cb = LadderWalk::Other(lo, b, BLOCK_FIRST_OUTPUT, &c);
                w.ResolveMale(&cb, &c);
                if (cb == d && c == p) {
                    ++counter;
                    // The return is counted and the lines at that pin are not followed, because
                    // the outer loop takes them one by one.
                    continue;
                }
                for (CConnectLineObj* lc : w.At(cb, c)) {
                    int op = 0;
                    CBlockObj* s = w.ResolveFemale(LadderWalk::Other(lc, cb, c, &op));
                    if (s == d)
                        ++counter;
                    else if (s != w.m_rail)
                        w.Append(s);
                }
            }
            b->m_bVisited = 1;
        }
        if (counter > n)
            return TRUE;
    }
    return FALSE;
}

// Walks forward from the wired pin, marks the function block inputs that the signal can reach, and
// collects in ends the function blocks without a line at their output, where the wiring stops.
void MarkDownstream(LadderWalk& w, CBlockObj* d, int p, std::vector<CBlockObj*>& ends)
{
    w.ClearVisits();
    // The pin must be marked before the walk starts, since Reached lets a function block pass only
    // through marked inputs.
    if (IsFunctionBlock(d) && p >= 0 && p < BLOCK_FIRST_OUTPUT)
        d->m_bPinChanged[p] = 1;
    w.m_queue.clear();
    w.m_queue.push_back(d);
    const auto reach = [&](CBlockObj* c, int pin) {
        if (!c || c == w.m_rail)
            return;
        // The pin is marked even if the block is already waiting, so a second way into the same
        // block is recorded too.
        if (IsFunctionBlock(c) && pin >= 0 && pin < BLOCK_FIRST_OUTPUT)
            c->m_bPinChanged[pin] = 1;
        w.Append(c);
    };
    while (CBlockObj* b = w.Take()) {
        for (int i = 0; i < b->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i) {
            if (!w.Reached(b, i))
                continue;
            for (CConnectLineObj* li : w.At(b, i)) {
                int sp = 0;
                CBlockObj* s = LadderWalk::Other(li, b, i, &sp);
                if (s == w.m_rail)
                    continue;
                s = w.ResolveFemale(s);
                // Whatever else the source of this input feeds is reached as well, which takes in
                // the parallel branches of the circuit.
                for (CConnectLineObj* lo : w.At(s, BLOCK_FIRST_OUTPUT)) {
                    int c = 0;
                    CBlockObj* cb = LadderWalk::Other(lo, s, BLOCK_FIRST_OUTPUT, &c);
                    w.ResolveMale(&cb, &c);
                    reach(cb, c);
                }
            }
        }
        const auto outs = w.At(b, BLOCK_FIRST_OUTPUT);
        for (CConnectLineObj* lo : outs) {
            int c = 0;
            CBlockObj* cb = LadderWalk::Other(lo, b, BLOCK_FIRST_OUTPUT, &c);
            w.ResolveMale(&cb, &c);
            reach(cb, c);
        }
        b->m_bVisited = 1;
        // The wiring ends at such a block, but contacts can still read its result; FindLadderLoop
        // follows these.
        if (outs.empty() && IsFunctionBlock(b) && std::find(ends.begin(), ends.end(), b) == ends.end())
            ends.push_back(b);
    }
}

// Walks upstream from the blocks in the queue and answers whether one of them reads e. The caller
// must have filled the queue, cleared the visit marks and marked e as visited.
BOOL TraceBackToReference(LadderWalk& w, CBlockObj* e)
{
    while (!w.m_queue.empty()) {
        CBlockObj* b = w.m_queue.front();
        w.m_queue.pop_front();
        // The queue may hold a block twice, as push does not look for duplicates; this test drops
        // the repeats.
        if (b->m_bVisited)
            continue;
        // A match is a block that refers to e by number. No wire shows this link, yet it closes
        // the loop.
        if (b->m_nRefNumber == e->m_nNumber)
            return TRUE;
        const auto push = [&](CBlockObj* s) {
            if (s && s != w.m_rail)
                w.m_queue.push_back(w.ResolveFemale(s));
        };
        if (b != w.m_rail)
            for (int i = 0; i < b->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i) {
                if (!w.Reached(b, i))
                    continue;
                for (CConnectLineObj* li : w.At(b, i)) {
                    int op = 0;
                    push(LadderWalk::Other(li, b, i, &op));
                }
            }
        // The other sources at the pins this block feeds belong to the same circuit and are
        // searched too.
        for (CConnectLineObj* lo : w.At(b, BLOCK_FIRST_OUTPUT)) {
            int c = 0;
            CBlockObj* cb = LadderWalk::Other(lo, b, BLOCK_FIRST_OUTPUT, &c);
            w.ResolveMale(&cb, &c);
            if (!cb || cb == w.m_rail)
                continue;
            for (CConnectLineObj* lc : w.At(cb, c)) {
                int op = 0;
                push(LadderWalk::Other(lc, cb, c, &op));
            }
        }
        b->m_bVisited = 1;
        // A reference to another function block carries the search on to that block without a
        // wire. Its inputs must be marked here, or Reached would stop the walk at it.
        if (InRange(b->m_nRefNumber, kFunctionBlockFirst, kFunctionBlockLast))
            if (CBlockObj* f = w.m_doc->GetBlockByNumber(b->m_nRefNumber)) {
                w.m_queue.push_back(f);
                for (int i = 0; i < f->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i)
                    if (IsWalkedInput(f, i))
                        f->m_bPinChanged[i] = 1;
            }
    }
    return FALSE;
}

BOOL FindLadderLoop(CConnectLineObj* line, LadderWalk& w)
{
    // Finds the receiving end of the line. If the second end is not at an input, the first is
    // taken; an open end or the rail gives no loop.
    const bool bIsInput = line->m_nPin2 >= 0 && line->m_nPin2 < BLOCK_FIRST_OUTPUT;
    CBlockObj* d = bIsInput ? line->m_pBlock2 : line->m_pBlock1;
    const int p = bIsInput ? line->m_nPin2 : line->m_nPin1;
    if (!d || d == w.m_rail)
        return FALSE;
    // The wiring test comes first; the search by references runs only when it finds nothing.
    if (FindWiringLoop(w, d, p))
        return TRUE;
    std::vector<CBlockObj*> ends;
    MarkDownstream(w, d, p, ends);
    for (CBlockObj* e : ends)
        for (int i = 0; i < e->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i) {
            // Only inputs that the signal of the tested line reaches can be part of its loop.
            if (!IsWalkedInput(e, i) || !e->m_bPinChanged[i])
                continue;
            w.ClearVisits();
            w.m_queue.clear();
            // Marking the end block itself keeps the search from walking through it, so that it is
            // found by a reference and not by its own wiring.
            e->m_bVisited = 1;
            for (CConnectLineObj* l : w.At(e, i)) {
                int op = 0;
                CBlockObj* s = LadderWalk::Other(l, e, i, &op);
                if (s == w.m_rail)
                    continue;
                w.Append(w.ResolveFemale(s));
            }
            if (TraceBackToReference(w, e))
                return TRUE;
        }
    return FALSE;
}

} // namespace

// Tests a ladder line and answers TRUE when it closes a loop. Without a document, a line or a
// power rail the answer is FALSE.
BOOL CDiagramViewBase::CheckRecursion(CConnectLineObj* line)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !line || !doc->GetPowerRail())
        return FALSE;
    // The test starts from cleared marks and leaves the marks as it found them.
    std::vector<std::pair<CBlockObj*, std::array<int, BLOCK_FIRST_OUTPUT>>> saved;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // The walks set pin marks on function blocks, so these are the ones saved and cleared.
        if (!IsFunctionBlock(b))
            continue;
        std::array<int, BLOCK_FIRST_OUTPUT> marks{};
        std::copy(b->m_bPinChanged, b->m_bPinChanged + BLOCK_FIRST_OUTPUT, marks.begin());
        saved.emplace_back(b, marks);
        std::fill(b->m_bPinChanged, b->m_bPinChanged + BLOCK_FIRST_OUTPUT, 0);
    }
    // The line index is built here, so the line to be tested must already be in the document's
    // list if its own ends are to be seen by the walk.
    LadderWalk walk(this, doc);
    const BOOL loop = FindLadderLoop(line, walk);
    for (auto& [b, marks] : saved)
        std::copy(marks.begin(), marks.end(), b->m_bPinChanged);
    // The visit marks are not saved like the pin marks; they are left at 0.
    walk.ClearVisits();
    return loop;
}

