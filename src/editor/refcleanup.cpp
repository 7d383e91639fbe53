// Clearing the references of other blocks to a block that is deleted: the
// parameter reference slots, which fall back to the constants their kinds
// give, the data-log items that log it and the message-text fields that show
// it.
#include "editor/viewbase.h"

#include "document/kindseams.h"
#include "document/zoreldoc.h"

#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Pairs of parameter word and value; the two negative words stand for the
// values an analog kind keeps itself.
using Resets = std::vector<std::pair<int, int>>;
constexpr int kOwnFirst = -1, kOwnSecond = -2;

// The parameter words a kind's slot k (0..3) falls back to; FALSE when the
// table names no resets for that slot.
BOOL SlotResets(int t, int k, Resets* out)
{
    const auto pick = [&](std::initializer_list<Resets> slots) {
        if (k >= static_cast<int>(slots.size()))
            return FALSE;
        *out = *(slots.begin() + k);
        return out->empty() ? FALSE : TRUE;
    };
    static const Resets p7{{7, 0}}, p16{{16, 0}}, p21{{21, 0}}, p23{{23, 0}};
    static const Resets own1{{kOwnFirst, 0}}, own2{{kOwnSecond, 0}};
    if (t == kUpDownCounterType || t == kArrayMaxMinAvgType || t == kEncoderType)
        return pick({p7, p16});
    if (t == kHoursCounterType)
        return pick({{{7, 0}, {6, 0}}});
    if (t == kThresholdTriggerType)
        return pick({{{16, 0}, {15, 0}}});
    if (t == kPwmType)
        return pick({{{9, 0}, {7, 0}, {6, 0}, {8, 2}}});
    if (t == kAnalogComparatorType || t == kAnalogThresholdTriggerType || t == kAnalogWatchdogType ||
        t == kAnalogRampType || t == kPiControllerType)
        return pick({own1, own2, p21, p23});
    if (t == kMathInstructionType || t == kAnalogMuxType)
        return pick({p7, p16, p21, p23});
    if (t == kMaxMinType)
        return pick({p7, own2, p21, p23});
    if (t == kMathErrorType || InRange(t, kMaskTypeFirst, kMaskTypeLast) || t == kDataMaxMinAvgType ||
        t == kLogarithmType || t == kWordToBitType)
        return pick({p7});
    if (t == kMemType)
        return pick({{{6, 0}, {7, 0}}});
    if (InRange(t, kShiftTypeFirst, kShiftTypeLast) || t == kRandType)
        return pick({{{7, 1}}});
    if (t == kPulseTrainType || t == kPulseTrainEdgeType)
        return pick({p21, p16});
    if (t == kSteppingMotorType || t == kSteppingMotorEdgeType)
        return pick({p21, {{16, 250}}});
    if (t == kModuloType || t == kRemainderType)
        return pick({{{7, 10}}});
    if (t == kFixedPointType || t == kRoundOffType)
        return pick({{{8, 0}}});
    if (InRange(t, kTimeTypeFirst, kTimerTypeLast))
        return pick({{{9, 0}, {7, 0}, {6, 0}, {8, 2}},
                     {{10, 0}, {16, 0}, {15, 0}, {17, 2}},
                     {{21, 0}, {20, 0}},
                     {{23, 0}, {22, 0}}});
    return FALSE;
}

// A field shows a block through its pointer; one without a pointer would
// take the block of its number when the program is read again.
bool Shows(const IBlockWidget* w, const CBlockObj* b)
{
    const CBlockObj* shown = w->GetShownBlock();
    return shown ? shown == b : w->GetShownBlockNumber() == b->m_nNumber;
}

// Calls f(block, texts) for every message-text block of the document but `except`.
template <class F> void ForEachMessageText(CZorelDoc* doc, const CBlockObj* except, F f)
{
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b == except)
            continue;
        if (auto* texts = dynamic_cast<IMessageTextWidgets*>(b))
            f(b, texts);
    }
}

} // namespace

void CDiagramViewBase::RemoveMsgTextRefs(CBlockObj* block)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !block)
        return;
    ForEachMessageText(doc, block, [block](CBlockObj* owner, IMessageTextWidgets* texts) {
        // Each text's line of the first character set, then of the second.
        for (int line = 0; line < 4; ++line)
            for (int list : {line, line + 4}) {
                CObArray& fields = texts->GetWidgetVector(list);
                for (INT_PTR i = fields.GetSize() - 1; i >= 0; --i) {
                    auto* w = dynamic_cast<IBlockWidget*>(fields.GetAt(i));
                    if (!w || !Shows(w, block))
                        continue;
                    delete fields.GetAt(i);
                    fields.RemoveAt(i);
                    owner->m_bModified = 1;
                }
            }
    });
}

void CDiagramViewBase::ReplaceMsgTextRefs(CBlockObj* oldBlock, CBlockObj* newBlock)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !oldBlock || !newBlock)
        return;
    ForEachMessageText(doc, oldBlock, [oldBlock, newBlock](CBlockObj* owner, IMessageTextWidgets* texts) {
        for (int list = 0; list < 8; ++list)
            for (CObject* o : texts->GetWidgetVector(list))
                if (auto* w = dynamic_cast<IBlockWidget*>(o); w && Shows(w, oldBlock)) {
                    w->ShowBlock(newBlock);
                    owner->m_bModified = 1;
                }
    });
}

void CDiagramViewBase::RefreshMsgTextRefNumbers()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    std::unordered_set<const CObject*> present;
    for (CObject* o : doc->m_blockList)
        present.insert(o);
    ForEachMessageText(doc, nullptr, [&present](CBlockObj* owner, IMessageTextWidgets* texts) {
        for (int list = 0; list < 8; ++list)
            for (CObject* o : texts->GetWidgetVector(list)) {
                auto* w = dynamic_cast<IBlockWidget*>(o);
                CBlockObj* shown = w ? w->GetShownBlock() : nullptr;
                if (!shown)
                    continue;
                // A pointer to a block that has left the program is forgotten.
                if (!present.count(shown)) {
                    w->ShowBlock(nullptr);
                    continue;
                }
                if (shown->m_nNumber != w->GetShownBlockNumber()) {
                    w->ShowBlock(shown);
                    owner->m_bModified = 1;
                }
            }
    });
}

BOOL CDiagramViewBase::IsMsgTextConnector(const CBlockObj* block)
{
    for (const char* cls : {"CBlockIn", "CBlockAnalogIn", "CBlockOut", "CBlockFlag", "CBlockFKey", "CBlockShift",
                            "CBlockAnalogFlag", "CBlockRM", "CBlockRAM"})
        if (block->IsKindOfName(cls))
            return TRUE;
    return FALSE;
}

void CDiagramViewBase::DropRenumberedConnectorFields(CBlockObj* block)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !block)
        return;
    if (doc->GetSeriesByte() >= 0x51 && IsMsgTextConnector(block))
        RemoveMsgTextRefs(block);
    else // the fields kept stay on the block under its new number
        RefreshMsgTextRefNumbers();
}

void CDiagramViewBase::RemoveOrMoveOperandFields(CBlockObj* block, int operand)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !block)
        return;
    const auto in = [operand](std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto& [lo, hi] : ranges)
            if (operand >= lo && operand <= hi)
                return true;
        return false;
    };
    if (in({{100, 355}, {1000, 1063}, {1300, 1304}, {4000, 4127}})) {
        for (CObject* o : doc->m_blockList) {
            auto* other = static_cast<CBlockObj*>(o);
            if (other != block && other->m_nRefNumber == operand) {
                ReplaceMsgTextRefs(block, other);
                return;
            }
        }
        RemoveMsgTextRefs(block);
    } else if (in({{4288, 4799}, {600, 727}, {1316, 1827}, {23000, 23255}, {24000, 24255}})) {
        RemoveMsgTextRefs(block);
    }
}

void CDiagramViewBase::ClearReferencesTo(CBlockObj* deleted)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !deleted)
        return;
    const bool newSeries = doc->GetSeriesByte() >= 0x51;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b == deleted)
            continue;
        // Every series: no item logs the deleted block any more.
        if (auto* log = dynamic_cast<IDataLogItems*>(b)) {
            bool removed = false;
            for (int i = log->GetItemCount() - 1; i >= 0; --i)
                if (log->GetItemBlock(i) == deleted || log->GetItemNumber(i) == deleted->m_nNumber) {
                    log->RemoveItem(i);
                    removed = true;
                }
            if (removed && newSeries)
                b->m_bModified = 1;
        }
        const bool oldKinds = b->m_nType == kOnDelayType || b->m_nType == kOffDelayType ||
                              b->m_nType == kRetentiveOnDelayType || b->m_nType == kUpDownCounterType;
        for (int k = 0; k < 4; ++k) {
            if (b->m_pRefBlock[k] != deleted)
                continue;
            // No pointer outlives its block, whatever the kind or the series.
            b->m_pRefBlock[k] = nullptr;
            b->RefInUse(k) = 0;
            Resets resets;
            const bool listed = newSeries ? SlotResets(b->m_nType, k, &resets)
                                          : oldKinds && k <= 1 && (k == 0 || b->m_nType == kUpDownCounterType) &&
                                                SlotResets(b->m_nType, k, &resets);
            if (listed)
                for (const auto& [word, value] : resets) {
                    if (word >= 0)
                        b->m_nPar[word] = value;
                    else
                        b->SetKindValue(word == kOwnFirst ? KindValue::SetA : KindValue::SetB, value);
                }
            if (newSeries)
                b->m_bModified = 1;
        }
    }
}
