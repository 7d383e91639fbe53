// Convert to FBD: a ladder program rebuilt as a function block diagram.
// Contacts become the connectors they read (a break contact as an inverted
// input), series contacts AND blocks, parallel branches OR blocks, coils the
// outputs and flags they drive, an inverted coil a NAND, NOR or NOT, the
// power rail a Status 1 block, an analog contact the analog connector it
// reads and a ladder analog output the analog output or flag it writes; then
// the diagram is laid out on a grid and its lines are drawn from the pin tables.
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/docshell.h"
#include "document/kindseams.h"
#include "document/zoreldoc.h"
#include "editor/uploadlanes.h"
#include "editor/viewbase.h"
#include "editor/zoom.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr int kColumnWidth = 75;
constexpr int kRowHeight = 55;
constexpr int kGateInputs = 4;

bool IsContact(const CBlockObj* b) { return b->m_nType == kMakeContactType || b->m_nType == kBreakContactType; }
// Coils and ladder analog outputs: each becomes the output block it writes.
bool IsCoil(const CBlockObj* b)
{
    return b->m_nType == kRelayCoilType || b->m_nType == kInvertedOutputType || b->m_nType == kLadderAnalogOutputType;
}
bool IsLadderOnly(const CBlockObj* b)
{
    return InRange(b->m_nType, kLadderTypeFirst, kLadderTypeLast) || b->m_nType == kMaleJumpType ||
           b->m_nType == kFemaleJumpType || b->m_nType == kPowerRailType;
}

// Output, flag and analog output kinds: the right-most column of the layout.
bool IsOutputKind(const CBlockObj* b)
{
    switch (b->m_nType) {
    case kOutputType:
    case kOpenConnectorType:
    case kFlagType:
    case kAnalogOutputType:
    case kAnalogFlagType:
    case kRetentiveFlagType:
    case kRetentiveAnalogFlagType: return true;
    default:
        return false;
    }
}

// The connector block a contact's referred number stands for.
int ConnectorTypeFor(int number)
{
    if (InRange(number, kInputFirst, kInputLast))
        return 600;
    if (InRange(number, kShiftBitFirst, kShiftBitLast))
        return 602;
    if (InRange(number, kFunctionKeyFirst, kFunctionKeyLast))
        return 611;
    if (InRange(number, kStatusLowFirst, kStatusLowLast))
        return 603;
    if (InRange(number, kStatusHighFirst, kStatusHighLast))
        return 604;
    if (InRange(number, kOutputFirst, kOutputLast))
        return 605;
    if (InRange(number, kFlagFirst, kFlagLast))
        return 607;
    if (InRange(number, kRetentiveFlagFirst, kRetentiveFlagLast))
        return 612;
    if (InRange(number, kAnalogInputFirst, kAnalogInputLast))
        return 608;
    if (InRange(number, kAnalogOutputFirst, kAnalogOutputLast))
        return 609;
    if (InRange(number, kAnalogFlagFirst, kAnalogFlagLast))
        return 610;
    if (InRange(number, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
        return 613;
    return 0;
}

// Connectors and outputs keep their index within their number range.
int RangeBase(int number)
{
    static const std::pair<int, int> ranges[] = {
        {kInputFirst, kInputLast},
        {kShiftBitFirst, kShiftBitLast},
        {kFunctionKeyFirst, kFunctionKeyLast},
        {kStatusLowFirst, kStatusLowLast},
        {kStatusHighFirst, kStatusHighLast},
        {kOutputFirst, kOutputLast},
        {kFlagFirst, kFlagLast},
        {kAnalogInputFirst, kAnalogInputLast},
        {kAnalogOutputFirst, kAnalogOutputLast},
        {kAnalogFlagFirst, kAnalogFlagLast},
        {kOpenConnectorFirst, kOpenConnectorLast},
        {kRetentiveFlagFirst, kRetentiveFlagLast},
        {kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast},
        {kFunctionBlockFirst, kFunctionBlockLast},
    };
    for (const auto& [first, last] : ranges)
        if (InRange(number, first, last))
            return first;
    return 0;
}

// The output block a coil or analog output on this number becomes.
int OutputTypeFor(int elementType, int number)
{
    if (elementType == kLadderAnalogOutputType) {
        if (InRange(number, kAnalogFlagFirst, kAnalogFlagLast))
            return 610;
        if (InRange(number, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
            return 613;
        return 609;
    }
    if (InRange(number, kRetentiveFlagFirst, kRetentiveFlagLast))
        return 612;
    if (InRange(number, kFlagFirst, kFlagLast))
        return 607;
    if (InRange(number, kOpenConnectorFirst, kOpenConnectorLast))
        return 606;
    return 605;
}

// A signal in the new diagram: a block's output, perhaps read inverted.
struct Signal {
    CBlockObj* block = nullptr;
    bool inverted = false;
};

using PinKey = std::pair<const CBlockObj*, int>;

class LadderConverter {
public:
    LadderConverter(CZorelDoc* target, CZorelDoc* source) : m_target(target), m_source(source)
    {
    }

    void Run()
    {
        BuildNodes();
        CopyFunctionBlocks();
        CreateOutputs();
        // Every input of the new diagram is fed from the node it hung on.
        for (auto& [coil, out] : m_outputs)
            FeedOutput(coil, out);
        for (auto& [src, copy] : m_copies)
            for (int i = 0; i < src->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i)
                if (src->m_nPinKind[i] != PIN_NONE && src->m_nSource[i] != SRC_PARAMETER && HasLines(src, i))
                    Feed(copy, i, NodeSignal(Find({src, i})));
        RepointReferences();
        RebindMessageTextFields();
    }

private:
    // ---- electrical nodes of the ladder: pins joined by lines, jump pairs followed
    PinKey Key(const CBlockObj* b, int pin) const
    {
        if (b == m_rail || (b && b->m_nType == kPowerRailType))
            return {m_rail, BLOCK_FIRST_OUTPUT};
        return {b, pin};
    }
    PinKey Find(PinKey k)
    {
        auto it = m_parent.find(k);
        if (it == m_parent.end()) {
            m_parent[k] = k;
            return k;
        }
        if (it->second == k)
            return k;
        PinKey root = Find(it->second);
        m_parent[k] = root;
        return root;
    }
    void Join(PinKey a, PinKey b)
    {
        a = Find(a), b = Find(b);
        if (a != b)
            m_parent[a] = b;
    }
    bool HasLines(const CBlockObj* b, int pin) const { return m_linked.count(Key(b, pin)) > 0; }

    void BuildNodes()
    {
        m_rail = m_source->GetPowerRail();
        for (CObject* o : m_source->m_lineList) {
            auto* line = static_cast<CConnectLineObj*>(o);
            const CBlockObj* b1 =
                line->m_pBlock1 ? line->m_pBlock1 : (line->m_nBlock1 == BLOCK_NUMBER_RAIL ? m_rail : nullptr);
            const CBlockObj* b2 =
                line->m_pBlock2 ? line->m_pBlock2 : (line->m_nBlock2 == BLOCK_NUMBER_RAIL ? m_rail : nullptr);
            if (!b1 || !b2)
                continue;
            const PinKey k1 = Key(b1, line->m_nPin1), k2 = Key(b2, line->m_nPin2);
            m_linked.insert(k1);
            m_linked.insert(k2);
            Join(k1, k2);
        }
        for (CObject* o : m_source->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b->m_nType == kMaleJumpType)
                if (CBlockObj* partner = m_source->GetBlockByNumber(b->m_nNumber + JUMP_PARTNER_OFFSET))
                    Join(Key(b, 0), Key(partner, BLOCK_FIRST_OUTPUT));
        }
        // The sources of every node: element outputs and the rail.
        for (const auto& entry : m_parent) {
            const PinKey k = entry.first;
            if (k.second < BLOCK_FIRST_OUTPUT)
                continue;
            if (k.first == m_rail || (k.first && k.first->m_nType != kFemaleJumpType))
                m_sources[Find(k)].push_back(k.first);
        }
        for (auto& [node, list] : m_sources)
            std::sort(list.begin(), list.end(), [](const CBlockObj* a, const CBlockObj* b) {
                return (a ? a->m_nNumber : -1) < (b ? b->m_nNumber : -1);
            });
        for (const auto& entry : m_parent)
            if (entry.first.second < BLOCK_FIRST_OUTPUT)
                ++m_consumers[Find(entry.first)];
    }

    // ---- blocks of the new diagram
    CBlockObj* Add(int type, int number = 0)
    {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        if (!b)
            return nullptr;
        b->SetOwnerDocument(m_target);
        if (number) {
            b->m_nNumber = number;
            m_target->AppendBlock(b);
        } else if (!m_target->AddBlock(b)) {
            delete b;
            return nullptr;
        }
        return b;
    }

    void CopyFunctionBlocks()
    {
        for (CObject* o : m_source->m_blockList) {
            auto* src = static_cast<CBlockObj*>(o);
            if (IsLadderOnly(src))
                continue;
            CBlockObj* copy = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(src->m_nType));
            if (!copy)
                continue;
            src->CopyTo(copy, TRUE);
            copy->SetOwnerDocument(m_target);
            for (int i = 0; i < BLOCK_FIRST_OUTPUT; ++i)
                if (src->IsWiredSource(i))
                    copy->m_nSource[i] = SRC_UNWIRED;
            copy->m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
            m_target->AppendBlock(copy);
            m_copies.emplace_back(src, copy);
            m_copyOf[src] = copy;
        }
    }

    void CreateOutputs()
    {
        for (CObject* o : m_source->m_blockList) {
            auto* coil = static_cast<CBlockObj*>(o);
            if (!IsCoil(coil))
                continue;
            const int number = coil->m_nRefNumber;
            CBlockObj* out = m_target->GetBlockByNumber(number);
            if (!out || !IsOutputKind(out))
                out = Add(OutputTypeFor(coil->m_nType, number), number);
            if (!out)
                continue;
            out->m_nRefNumber = number - RangeBase(number);
            m_outputs.emplace_back(coil, out);
            m_outputOf[coil] = out;
        }
    }

    Signal Constant(bool high)
    {
        CBlockObj*& b = high ? m_high : m_low;
        if (!b)
            b = Add(high ? 604 : 603);
        return {b, false};
    }

    // What a contact's referred number reads in the new diagram.
    Signal Operand(const CBlockObj* contact)
    {
        const int ref = contact->m_nRefNumber;
        const bool inverted = contact->m_nType == kBreakContactType;
        // An analog contact on a ladder analog output reads what that output writes;
        // the lookup below finds it among the outputs made for the coils.
        CBlockObj* target = nullptr;
        if (CBlockObj* read = m_source->GetBlockByNumber(ref)) {
            if (auto it = m_outputOf.find(read); it != m_outputOf.end())
                target = it->second;
            else if (auto c = m_copyOf.find(read); c != m_copyOf.end())
                target = c->second;
        }
        if (!target)
            target = m_target->GetBlockByNumber(ref);
        if (!target && (target = Add(ConnectorTypeFor(ref), ref)))
            target->m_nRefNumber = ref - RangeBase(ref);
        return {target, inverted};
    }

    // A gate over the signals, chained when they outnumber its inputs.
    Signal Gate(int type, const std::vector<Signal>& terms)
    {
        Signal acc;
        size_t next = 0;
        while (next < terms.size()) {
            CBlockObj* gate = Add(type);
            if (!gate)
                return acc;
            m_gates.insert(gate);
            int pin = 0;
            if (acc.block)
                Feed(gate, pin++, acc);
            for (; pin < kGateInputs && next < terms.size(); ++pin)
                Feed(gate, pin, terms[next++]);
            acc = {gate, false};
        }
        return acc;
    }

    // The AND terms of a contact's output: the series chain before it is flattened.
    void SeriesTerms(const CBlockObj* contact, std::vector<Signal>& terms, int depth)
    {
        const PinKey node = Find(Key(contact, 0));
        const auto it = m_sources.find(node);
        const std::vector<const CBlockObj*> none;
        const auto& sources = it == m_sources.end() ? none : it->second;
        if (!HasLines(contact, 0) || sources.empty()) {
            terms.push_back(Constant(false));
        } else if (sources.size() == 1 && sources[0] == m_rail) {
        } else if (sources.size() == 1 && IsContact(sources[0]) && depth < 1000) {
            SeriesTerms(sources[0], terms, depth + 1);
        } else {
            terms.push_back(NodeSignal(node));
        }
        terms.push_back(Operand(contact));
    }

    Signal ContactSignal(const CBlockObj* contact)
    {
        if (auto it = m_contactSignals.find(contact); it != m_contactSignals.end())
            return it->second;
        m_contactSignals[contact] = Signal(); // a loop of contacts leaves the input unwired
        std::vector<Signal> terms;
        SeriesTerms(contact, terms, 0);
        const Signal s = terms.size() == 1 ? terms[0] : Gate(300, terms);
        m_contactSignals[contact] = s;
        return s;
    }

    Signal NodeSignal(PinKey node)
    {
        if (auto it = m_nodeSignals.find(node); it != m_nodeSignals.end())
            return it->second;
        m_nodeSignals[node] = Signal();
        std::vector<Signal> terms;
        bool rail = false;
        if (auto it = m_sources.find(node); it != m_sources.end())
            for (const CBlockObj* s : it->second) {
                if (s == m_rail)
                    rail = true;
                else if (IsContact(s))
                    terms.push_back(ContactSignal(s));
                else if (s->m_nType == kAnalogContactType) // its value, whatever powers it
                    terms.push_back(Operand(s));
                else if (auto c = m_copyOf.find(s); c != m_copyOf.end())
                    terms.push_back({c->second, false});
            }
        Signal s;
        if (rail)
            s = Constant(true);
        else if (terms.empty())
            s = Constant(false);
        else
            s = terms.size() == 1 ? terms[0] : Gate(304, terms);
        m_nodeSignals[node] = s;
        return s;
    }

    void Feed(CBlockObj* sink, int pin, Signal s)
    {
        if (!s.block)
            return;
        sink->m_nSource[pin] = s.block->m_nNumber;
        sink->m_bInvert[pin] = s.inverted ? 1 : 0;
        if (s.block->m_nSource[BLOCK_FIRST_OUTPUT] == SRC_NONE)
            s.block->m_nSource[BLOCK_FIRST_OUTPUT] = sink->m_nNumber;
    }

    // An output reads its coil's node; an inverted coil through a NAND, a NOR
    // or a NOT, as output blocks read no inversion of their own.
    void FeedOutput(const CBlockObj* coil, CBlockObj* out)
    {
        if (!HasLines(coil, 0))
            return;
        const PinKey node = Find(Key(coil, 0));
        Signal s = NodeSignal(node);
        if (coil->m_nType == kInvertedOutputType) {
            CBlockObj* gate = s.block;
            if (gate && !s.inverted && m_gates.count(gate) && m_consumers[node] == 1 &&
                (gate->m_nType == kAndType || gate->m_nType == kOrType) && !m_inverted.count(gate)) {
                gate->m_nType = gate->m_nType == kAndType ? kNandType : kNorType;
                gate->m_bInvert[BLOCK_FIRST_OUTPUT] = 1;
                m_inverted.insert(gate);
            } else if (CBlockObj* inv = Add(307)) {
                Feed(inv, 0, s);
                s = {inv, false};
            }
        } else if (s.inverted) {
            if (CBlockObj* inv = Add(307)) {
                inv->m_bInvert[0] = 0;
                Feed(inv, 0, {s.block, false});
                s = {inv, false};
            }
        }
        Feed(out, 0, s);
    }

    void RepointReferences()
    {
        for (auto& [src, copy] : m_copies)
            for (int k = 0; k < 4; ++k)
                if (src->m_pRefBlock[k])
                    copy->m_pRefBlock[k] = m_target->GetBlockByNumber(src->m_pRefBlock[k]->m_nNumber);
    }

    // The copied message texts' fields, which still show blocks of the ladder
    // program, show the block of their number in the new one. A field on a
    // ladder element shows the I/O the element stands for. On the newer series
    // a field that showed a block, or needs one, and finds none is deleted.
    void RebindMessageTextFields()
    {
        const bool newer = m_target->GetSeriesByte() > 0x50;
        std::unordered_set<const CObject*> sourceBlocks;
        for (CObject* o : m_source->m_blockList)
            sourceBlocks.insert(o);
        for (auto& [src, copy] : m_copies) {
            auto* texts = dynamic_cast<IMessageTextWidgets*>(copy);
            if (!texts)
                continue;
            for (int list = 0; list < 8; ++list) {
                CObArray& fields = texts->GetWidgetVector(list);
                for (INT_PTR i = fields.GetSize() - 1; i >= 0; --i) {
                    auto* w = dynamic_cast<IBlockWidget*>(fields.GetAt(i));
                    if (!w)
                        continue;
                    const CBlockObj* was = w->GetShownBlock();
                    if (was && !sourceBlocks.count(was))
                        was = nullptr;
                    int number = w->GetShownBlockNumber();
                    if (was && (IsContact(was) || IsCoil(was) || was->m_nType == kAnalogContactType))
                        number = IoNumberOf(was);
                    if (CBlockObj* now = m_target->GetBlockByNumber(number)) {
                        w->ShowBlock(now);
                        continue;
                    }
                    w->ShowBlock(nullptr);
                    if (newer && (was || w->NeedsBlock())) {
                        delete fields.GetAt(i);
                        fields.RemoveAt(i);
                    }
                }
            }
        }
    }

    // The I/O number a ladder element reads or writes (a contact on a coil
    // reads the coil's); its own number when it stands for no I/O.
    int IoNumberOf(const CBlockObj* element) const
    {
        int number = element->m_nRefNumber;
        if (IsContact(element) || element->m_nType == kAnalogContactType)
            if (const CBlockObj* coil = m_source->GetBlockByNumber(number); coil && IsCoil(coil))
                number = coil->m_nRefNumber;
        return number >= kInputFirst && number < kFunctionBlockFirst ? number : element->m_nNumber;
    }

    CZorelDoc* m_target;
    CZorelDoc* m_source;
    const CBlockObj* m_rail = nullptr;
    std::map<PinKey, PinKey> m_parent;
    std::set<PinKey> m_linked;
    std::map<PinKey, std::vector<const CBlockObj*>> m_sources;
    std::map<PinKey, int> m_consumers;
    std::vector<std::pair<const CBlockObj*, CBlockObj*>> m_copies;
    std::map<const CBlockObj*, CBlockObj*> m_copyOf;
    std::vector<std::pair<const CBlockObj*, CBlockObj*>> m_outputs;
    std::map<const CBlockObj*, CBlockObj*> m_outputOf;
    std::map<const CBlockObj*, Signal> m_contactSignals;
    std::map<PinKey, Signal> m_nodeSignals;
    std::set<CBlockObj*> m_gates, m_inverted;
    CBlockObj* m_high = nullptr;
    CBlockObj* m_low = nullptr;
};

} // namespace

void CDiagramViewBase::ConvertLadderProgram(CZorelDoc* ladder)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !ladder || ladder == doc || ladder->m_nMode != DOC_MODE_LAD)
        return;
    doc->m_Machine = ladder->m_Machine;
    GetDocumentShell().ShowSeriesName(doc->m_Machine.strSeriesName);
    LadderConverter(doc, ladder).Run();
    LayoutConvertedDiagram();
    CreateLinesFromPinSources();
    // The layout's pages are room to draw and settle the lines in; the
    // program keeps those its picture reaches.
    FitDiagramToPicture();
    SaveUndoSnapshot();
    doc->SetModifiedFlag(TRUE);
    InvalidateDiagram();
}

namespace {

// The lines the conversion draws, in the order it draws them: each wired
// input from a block's first wired one, from its source's first output.
std::vector<UploadLine> ConvertedLines(CZorelDoc* doc)
{
    std::vector<UploadLine> lines;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nFirstWiredInput < 0)
            continue;
        for (int i = b->m_nFirstWiredInput; i < b->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i) {
            if (!b->IsWiredSource(i))
                continue;
            CBlockObj* src = doc->GetBlockByNumber(b->m_nSource[i]);
            if (!src)
                continue;
            CRect in, out;
            doc->GetPinPoint(&in, b, i);
            doc->GetPinPoint(&out, src, BLOCK_FIRST_OUTPUT);
            lines.push_back({b, i, src, CPoint((in.left + in.right) / 2, (in.top + in.bottom) / 2),
                             CPoint((out.left + out.right) / 2, (out.top + out.bottom) / 2)});
        }
    }
    return lines;
}

} // namespace

void CDiagramViewBase::LayoutConvertedDiagram()
{
    CZorelDoc* doc = GetZorelDoc();
    std::vector<CBlockObj*> blocks;
    std::set<int> fed;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        blocks.push_back(b);
        for (int i = 0; i < b->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i)
            if (b->IsWiredSource(i))
                fed.insert(b->m_nSource[i]);
    }
    std::vector<CBlockObj*> sinks;
    for (CBlockObj* b : blocks) {
        b->m_nFirstWiredInput = b->FindFirstWiredInput();
        if (!fed.count(b->m_nNumber) || IsOutputKind(b))
            sinks.push_back(b);
    }
    std::sort(sinks.begin(), sinks.end(), [](CBlockObj* a, CBlockObj* b) { return a->m_nNumber < b->m_nNumber; });

    std::map<CBlockObj*, std::pair<int, int>> place; // column, row
    int rows = 0, maxColumn = 1;
    std::vector<std::pair<CBlockObj*, int>> stack;
    const auto assign = [&](CBlockObj* sink) {
        stack.emplace_back(sink, 0);
        while (!stack.empty()) {
            auto [consumer, next] = stack.back();
            stack.pop_back();
            const auto [column, row] = place[consumer];
            for (int i = next; i < consumer->m_nInputs && i < BLOCK_FIRST_OUTPUT; ++i) {
                if (!consumer->IsWiredSource(i))
                    continue;
                CBlockObj* src = doc->GetBlockByNumber(consumer->m_nSource[i]);
                if (!src || IsOutputKind(src) || place.count(src))
                    continue;
                place[src] = {column + 1, i == consumer->m_nFirstWiredInput ? row : ++rows};
                maxColumn = std::max(maxColumn, column + 1);
                stack.emplace_back(consumer, i + 1); // the rest of this block's inputs after the source's
                stack.emplace_back(src, 0);
                break;
            }
        }
    };
    for (CBlockObj* sink : sinks) {
        if (place.count(sink))
            continue;
        place[sink] = {1, ++rows};
        assign(sink);
    }
    for (CBlockObj* b : blocks)
        if (!place.count(b)) { // a loop without a sink
            place[b] = {1, ++rows};
            assign(b);
        }

    for (CBlockObj* b : blocks) {
        const auto [column, row] = place[b];
        b->m_ptPos = CPoint((maxColumn - column + 1) * kColumnWidth, row * kRowHeight);
    }
    // Each source's lines turn on a lane of their own between two columns,
    // as the upload's do: a gap that needs more lanes than it has grows by
    // whole columns, so that the blocks stay on the grid.
    const std::vector<int> grow = PlanUploadLanes(*doc, ConvertedLines(doc), kColumnWidth, false).grow;
    std::vector<int> extra(static_cast<size_t>(maxColumn) + 1, 0); // columns more, by column from the left
    for (int left = 0, more = 0; left <= maxColumn; ++left) {
        if (static_cast<size_t>(left) < grow.size())
            more += (grow[static_cast<size_t>(left)] * kUploadLaneStep + kColumnWidth - 1) / kColumnWidth;
        extra[static_cast<size_t>(left)] = more;
    }
    CPoint extent(0, 0);
    for (CBlockObj* b : blocks) {
        const int left = maxColumn - place[b].first;
        b->m_ptPos.x += extra[static_cast<size_t>(std::clamp(left, 0, maxColumn))] * kColumnWidth;
        b->m_ptSaved = b->m_ptPos;
        extent.x = std::max(extent.x, b->m_ptPos.x + 25);
        extent.y = std::max(extent.y, b->m_ptPos.y + (b->m_nInputs >= 4 ? 40 : 36));
    }
    extent.x = std::max(extent.x, static_cast<LONG>((maxColumn + extra.back()) * kColumnWidth));
    extent.y = std::max(extent.y, static_cast<LONG>(rows * kRowHeight));
    const CSize page = doc->m_sizeScreen;
    if (page.cx > 0 && page.cy > 0 && (extent.x > page.cx || extent.y > page.cy)) {
        doc->m_nPageLayout[0] = PagesToReach(extent.x, page.cx);
        doc->m_nPageLayout[1] = PagesToReach(extent.y, page.cy);
        m_sizeScroll = CSize(page.cx * doc->m_nPageLayout[0], page.cy * doc->m_nPageLayout[1]);
        doc->m_rectDiagram.right = doc->m_rectDiagram.left + m_sizeScroll.cx;
        doc->m_rectDiagram.bottom = doc->m_rectDiagram.top + m_sizeScroll.cy;
        ApplyScrollSize();
    }
}

void CDiagramViewBase::CreateLinesFromPinSources()
{
    CZorelDoc* doc = GetZorelDoc();
    const std::vector<UploadLine> lines = ConvertedLines(doc);
    const UploadLanes lanes = PlanUploadLanes(*doc, lines, kColumnWidth, false);
    for (size_t k = 0; k < lines.size(); ++k) {
        const UploadLine& l = lines[k];
        const int invert = l.consumer->m_bInvert[l.pin];
        m_laneRoute = lanes.routes[k];
        CreateConnection(l.in.x, l.in.y, l.consumer, l.pin, l.out.x, l.out.y, l.source, BLOCK_FIRST_OUTPUT);
        m_laneRoute.clear();
        l.consumer->m_bInvert[l.pin] = invert;
    }
    // What the lanes could not foresee moves apart, and what still misreads
    // is cut, as after an upload.
    SeparateUploadedLines();
    SettleUploadedLines(CSize(kColumnWidth, kRowHeight)); // the blocks stay on the grid
}
