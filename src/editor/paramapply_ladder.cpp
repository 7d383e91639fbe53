// The view's side of a ladder sheet's Apply: the element's operand name and
// input settings in the document's tables, the state its contact takes on a
// new operand, the value of an analog output on a flag, and the bars that
// show the operands involved.
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"
#include "editor/viewbase.h"

namespace {

bool IsInputOrKey(int op)
{
    return InRange(op, kInputFirst, kInputLast) || InRange(op, kFunctionKeyFirst, kFunctionKeyLast);
}
bool IsAnalogFlag(int op)
{
    return InRange(op, kAnalogFlagFirst, kAnalogFlagLast) ||
           InRange(op, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast);
}
bool IsMakeOrBreak(const CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockMake)); }
bool IsBreak(const CBlockObj* b) { return b->IsKindOf(RUNTIME_CLASS(CBlockBreak)); }
// Reduces any nonzero value to 1, so that 1 - Bool(v) is a true inversion: for 5 it gives 0, not
// -4.
int Bool(int v) { return v ? 1 : 0; }

// The closed state a break contact takes on the operand; a make contact takes the opposite.
int BreakStateOn(CZorelDoc* doc, const CBlockObj* element, int op)
{
    // Another contact already on the operand decides first, so that all its contacts agree. The
    // whole list is searched for type 701 before type 700; a break contact's state is taken as it
    // is, the other kind's is inverted.
    for (int type : {701, 700}) {
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b != element && b->m_nType == type && b->m_nRefNumber == op)
                return type == kBreakContactType ? Bool(b->m_nContactState) : 1 - Bool(b->m_nContactState);
        }
    }
    if (InRange(op, kShiftBitFirst, kShiftBitLast)) {
        const int bit = op - kShiftBitFirst;
        // Offset 37 means word 2, bit 5. A clear bit gives 1, the closed state of a break contact.
        return ((g_ShiftRegisterWords[bit / 16] >> (bit % 16)) & 1) == 0 ? 1 : 0;
    }
    if (InRange(op, kCoilFirst, kCoilLast) || InRange(op, kFunctionBlockFirst, kFunctionBlockLast)) {
        if (CBlockObj* b = doc->GetBlockByNumber(op)) {
            // An inverting output is the exception: its pin value is taken directly, while for a
            // relay coil or another block a value of 1 opens the break contact.
            if (b->IsKindOf(RUNTIME_CLASS(CBlockInvOut)))
                return Bool(b->m_nPinValue[0]);
            if (b->IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)))
                return 1 - Bool(b->m_nPinValue[0]);
            return 1 - Bool(b->Q());
        }
    }
    // With nothing known about the operand it counts as off: a break contact is closed and a make
    // contact open.
    return 1;
}

void TakeOutput(CBlockObj* contact)
{
    // A closed contact passes its input pin on, an open one gives 0. Call this after
    // m_nContactState is set, or the output follows the old state.
    contact->Q() = contact->m_nContactState ? contact->m_nPinValue[0] : 0;
}

// Another coil or analog output that drives the operand.
bool DrivenByOther(CZorelDoc* doc, const CBlockObj* element, int op)
{
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // Only types from the first coil type upward count as drivers, so contacts that share the
        // operand do not block it.
        if (b != element && InRange(b->m_nType, kCoilTypeFirst, kLadderTypeLast) && b->m_nRefNumber == op)
            return true;
    }
    return false;
}

// An analog output whose input is not wired shows the typed value on a flag.
void TakeAnalogValue(CBlockObj* element, int op, int value)
{
    // A wired analog output is left alone. An unwired one moved to anything but an analog flag
    // falls to 0.
    if (element->m_nType == kLadderAnalogOutputType && element->m_nSource[0] == SRC_UNWIRED)
        element->m_nAnalogValue = IsAnalogFlag(op) ? value : 0;
}

void RefreshBars(CDiagramViewBase* view, CBlockObj* element, int oldOp, int newOp)
{
    auto either = [&](int lo, int hi) { return InRange(oldOp, lo, hi) || InRange(newOp, lo, hi); };
    // Outputs are tested first and at most one bar is refreshed: a move from an input to an output
    // refreshes the output bar only.
    if (either(kOutputFirst, kBarOutputLast) || InRange(oldOp, kAnalogOutputFirst, kBarAnalogOutputLast) ||
        (InRange(newOp, kAnalogOutputFirst, kBarAnalogOutputLast) && newOp != oldOp))
        view->RefreshOutputBar(element);
    else if (either(kInputFirst, kBarInputLast) || either(kAnalogInputFirst, kBarAnalogInputLast) ||
             either(kFunctionKeyFirst, kFunctionKeyLast))
        view->RefreshInputBar(element);
}

} // namespace

// The name and input settings are stored under the operand the element has now, and only then may
// the element move to a new one. A missing view, document or element, or a type that is no ladder
// type, returns APPLY_DONE without a change.
int ApplyLadderRecord(CDiagramViewBase* view, CBlockObj* element, const IoParamRecord& rec)
{
    CZorelDoc* doc = view ? view->GetZorelDoc() : nullptr;
    if (!doc || !element || !InRange(element->m_nType, kLadderTypeFirst, kLadderTypeLast))
        return CDiagramViewBase::APPLY_DONE;
    // Kept because m_nRefNumber may be overwritten below, while moving the fields and refreshing
    // the bars still need the old number.
    const int present = element->m_nRefNumber;
    doc->m_NameMap[static_cast<UINT>(present)] = rec.m_strComment;
    SimInputRecord remembered;
    // The lookup must precede the writes to the record map below, or the old behaviour would be
    // lost and a change could not be noticed.
    const bool hadRecord = doc->m_RecordMap.Lookup(static_cast<UINT>(present), remembered);

    SimInputRecord values;
    values.nAutoRange = rec.m_bAutoRange;
    values.nValue = rec.m_nCurrentValue;
    values.nMin = rec.m_nMinValue;
    values.nMax = rec.m_nMaxValue;
    values.nBehaviour = rec.m_nBehaviour;
    if (InRange(present, kAnalogInputFirst, kAnalogInputLast)) {
        doc->m_RecordMap[static_cast<UINT>(present)] = values;
    } else if (IsInputOrKey(present) && view->LadderSheetHasSimPage(element)) {
        doc->m_RecordMap[static_cast<UINT>(present)] = values;
        if (IsMakeOrBreak(element)) {
            // Behaviour 2 closes a make contact (1) and opens a break contact (0); any other
            // behaviour does the reverse.
            const int pressedBreak = rec.m_nBehaviour == 2 ? 1 : 0;
            element->m_nContactState = IsBreak(element) ? 1 - pressedBreak : pressedBreak;
            TakeOutput(element);
            for (CObject* o : doc->m_blockList) {
                auto* b = static_cast<CBlockObj*>(o);
                if (b == element || !IsMakeOrBreak(b) || b->m_nRefNumber != present)
                    continue;
                // Contacts of the element's own type copy its state and those of the opposite type
                // take the inverse, so make and break contacts on one operand stay complementary.
                b->m_nContactState =
                    b->m_nType == element->m_nType ? element->m_nContactState : 1 - element->m_nContactState;
                TakeOutput(b);
            }
        }
    }

    int result = CDiagramViewBase::APPLY_DONE;
    int operand = rec.m_nOperand;
    // The list was made when the sheet opened: an operand another coil or
    // analog output took since then stays with it.
    if (operand != present && InRange(element->m_nType, kCoilTypeFirst, kLadderTypeLast) &&
        DrivenByOther(doc, element, operand)) {
        result = CDiagramViewBase::APPLY_NUMBER_TAKEN;
        // Falling back to the present operand turns the rest into an apply without a move; the
        // name and settings stored above remain, and the result tells the caller of the refusal.
        operand = present;
    }
    if (operand != present) {
        if (IsMakeOrBreak(element)) {
            const int breakState = BreakStateOn(doc, element, operand);
            element->m_nContactState = IsBreak(element) ? breakState : 1 - breakState;
        }
        element->m_nRefNumber = operand;
        if (IsMakeOrBreak(element))
            TakeOutput(element);
        // The element already carries the new number, so the old one has to be passed along.
        view->RemoveOrMoveOperandFields(element, present);
    }
    // Without an earlier record "remembered" holds only defaults, so a first apply does not count
    // as a change of behaviour.
    const bool behaviourChanged = hadRecord && remembered.nBehaviour != rec.m_nBehaviour;
    if (operand != present || behaviourChanged) {
        TakeAnalogValue(element, operand, rec.m_nCurrentValue);
        RefreshBars(view, element, present, operand);
    } else {
        // The typed value is taken even when neither operand nor behaviour changed; only the
        // refresh of the bars is spared.
        TakeAnalogValue(element, operand, rec.m_nCurrentValue);
    }
    return result;
}
