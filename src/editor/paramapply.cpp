// The view's side of a modeless Apply: the parameter record written into the
// running block, with what a new connector number or input behaviour does to
// the rest of the simulated diagram.
#include "blocks/connectors.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/parwords.h"
#include "document/zoreldoc.h"
#include "editor/msgtextapply.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"
#include "editor/viewbase.h"

namespace {

// Ties an inclusive span of block types to the record struct an apply's untyped pointer is read
// as. A single type is a row with first equal to last, such as 410.
struct RecordRange {
    int first, last;
    ParamRecordKind kind;
};

// The spans do not overlap, so the order of the rows does not matter. Types in the gaps, such as
// 857 to 859 or 880 to 884, match no row and count as Io. A wrong row makes OnApplyBlockParams
// cast the record to the wrong struct.
const RecordRange kRecordKinds[] = {
    {400, 409, ParamRecordKind::Function},    {410, 410, ParamRecordKind::WeeklyTimer},
    {411, 413, ParamRecordKind::Function},    {800, 802, ParamRecordKind::Function},
    {803, 807, ParamRecordKind::Analog},      {808, 809, ParamRecordKind::Misc},
    {810, 810, ParamRecordKind::MessageText}, {811, 812, ParamRecordKind::Misc},
    {813, 814, ParamRecordKind::Comm},        {815, 819, ParamRecordKind::Analog},
    {820, 823, ParamRecordKind::Function},    {824, 827, ParamRecordKind::Misc},
    {828, 829, ParamRecordKind::Comm},        {830, 833, ParamRecordKind::Misc},
    {834, 852, ParamRecordKind::Function},    {853, 853, ParamRecordKind::Misc},
    {854, 856, ParamRecordKind::Function},    {860, 861, ParamRecordKind::Misc},
    {862, 865, ParamRecordKind::Function},    {866, 868, ParamRecordKind::Misc},
    {869, 879, ParamRecordKind::Function},    {885, 889, ParamRecordKind::Comm},
    {890, 890, ParamRecordKind::Misc},        {911, 911, ParamRecordKind::Function},
};

// A connector kind: its class, number-text prefixes, first block number and
// indexes per module (0: not counted by module).
struct ConnectorKind {
    const CRuntimeClass* cls;
    const char16_t* prefix;
    // The index read from the text is added to this: Q with index 3 gives block number 603.
    int firstNumber;
    int moduleSpan;
};

// Goes by the block's class, not its number, so the answer holds while the number is being
// changed. Returns nullptr for a null block or a class not in the table; otherwise the pointer
// leads into a static table and stays valid.
const ConnectorKind* FindConnectorKind(const CBlockObj* block)
{
    static const ConnectorKind kinds[] = {
        {RUNTIME_CLASS(CBlockIn), u"I", 100, 32},         {RUNTIME_CLASS(CBlockOut), u"Q", 600, 16},
        {RUNTIME_CLASS(CBlockShift), u"S", 1000, 0},      {RUNTIME_CLASS(CBlockOpenX), u"X", 4800, 0},
        {RUNTIME_CLASS(CBlockFlag), u"M", 1316, 0},       {RUNTIME_CLASS(CBlockAnalogIn), u"AI", 4000, 8},
        {RUNTIME_CLASS(CBlockAnalogOut), u"AQ", 4230, 4}, {RUNTIME_CLASS(CBlockAnalogFlag), u"AM", 4288, 0},
        {RUNTIME_CLASS(CBlockFKey), u"F", 1300, 0},       {RUNTIME_CLASS(CBlockRM), u"RM", 23000, 0},
        {RUNTIME_CLASS(CBlockRAM), u"RAM", 24000, 0},
    };
    if (!block)
        return nullptr;
    for (const ConnectorKind& k : kinds) {
        // IsKindOf also accepts derived classes and the first match wins, so a class derived from
        // another in the table would have to stand before it.
        if (block->IsKindOf(k.cls))
            return &k;
    }
    return nullptr;
}

// The timers with one time: name, flags and time 1 with its reference.
void ApplySingleTimeRecord(CBlockObj* block, const FunctionParamRecord& rec)
{
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->m_bRetentive = rec.m_bRetentive;
    block->m_bProtect = rec.m_bProtected;
    block->Par1Minor() = rec.m_nTime1Fraction;
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par1Base() = rec.m_nTime1Base;
    block->Ref1Base() = rec.m_nTime1RefUnit;
    block->RefInUse(0) = rec.m_bReference1;
    block->m_pRefBlock[0] = rec.m_pRefBlock1;
}

// A decimal number of at most 6 digits, the whole text; -1 otherwise.
int ParseIndex(const CString& text)
{
    // Six digits keep the result at 999999 or less, so the sum below cannot overflow an int.
    if (text.IsEmpty() || text.GetLength() > 6)
        return -1;
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        // Signs, blanks and a second dot end here too, so a result of 0 or more means the whole
        // text was digits.
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The position in g_ModuleNames, or -1 for a name not listed. ApplyIoRecord adds an offset for
// positions above 0, so an unknown name counts like the first module.
int ModulePosition(const CString& module)
{
    for (int i = 0; i < g_ModuleNames.GetSize(); ++i) {
        if (g_ModuleNames[i] == module)
            return i;
    }
    return -1;
}

} // namespace

ParamRecordKind RecordKindOf(int type)
{
    for (const RecordRange& r : kRecordKinds) {
        if (InRange(type, r.first, r.last))
            return r.kind;
    }
    // Reached by types outside the table, which makes Io the default for the connectors and other
    // plain blocks.
    return ParamRecordKind::Io;
}

// Reads the number text without any module offset; ApplyIoRecord adds that afterwards. The prefix
// must be the one of the block's own kind: "AI3" gives 3 for an analog input but -1 for a digital
// one. A bare prefix gives -1 as well.
int ConnectorIndexFromText(const CBlockObj* block, const CString& text)
{
    const ConnectorKind* kind = FindConnectorKind(block);
    if (!kind)
        return -1;
    const CString prefix(kind->prefix);
    if (text.Left(prefix.GetLength()) != prefix)
        return -1;
    const CString rest = text.Mid(prefix.GetLength());
    if (kind->firstNumber == kShiftBitFirst) {
        // Shift register bits read "S<register>.<bit>".
        const int dot = rest.Find(u'.');
        if (dot < 0)
            return -1;
        const int reg = ParseIndex(rest.Left(dot));
        const int bit = ParseIndex(rest.Mid(dot + 1));
        // Sixteen bits to a register: "S2.5" gives 2 * 16 + 5 = 37. Bit 16 is refused because
        // S1.16 would otherwise land on the same index as S2.0.
        return (reg < 0 || bit < 0 || bit > 15) ? -1 : reg * 16 + bit;
    }
    return ParseIndex(rest);
}

int ConnectorFirstNumber(const CBlockObj* block)
{
    const ConnectorKind* kind = FindConnectorKind(block);
    return kind ? kind->firstNumber : -1;
}

int ConnectorModuleSpan(const CBlockObj* block)
{
    const ConnectorKind* kind = FindConnectorKind(block);
    return kind ? kind->moduleSpan : 0;
}

// Finds the block by the number in the record, hands the record to the step for its type and
// returns how the apply ended. The type must match the struct behind the pointer, since the casts
// below cannot check it. Only the Io and ladder steps can change the result from APPLY_DONE.
int CDiagramViewBase::OnApplyBlockParams(int type, const void* record)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !record)
        return APPLY_DONE;
    const ParamRecordKind kind = RecordKindOf(type);
    int number = -1;
    switch (kind) {
    case ParamRecordKind::Io: number = static_cast<const IoParamRecord*>(record)->m_nBlockNumber; break;
    case ParamRecordKind::Function: number = static_cast<const FunctionParamRecord*>(record)->m_nBlockNumber; break;
    case ParamRecordKind::WeeklyTimer: number = static_cast<const WeeklyTimerParamRecord*>(record)->m_nBlockNumber; break;
    case ParamRecordKind::Analog: number = static_cast<const AnalogParamRecord*>(record)->m_nBlockNumber; break;
    case ParamRecordKind::Misc: number = static_cast<const MiscParamRecord*>(record)->m_nBlockNumber; break;
    case ParamRecordKind::MessageText: number = static_cast<const MessageTextParamRecord*>(record)->m_nBlockNumber; break;
    case ParamRecordKind::Comm: number = static_cast<const CommParamRecord*>(record)->m_nBlockNumber; break;
    }
    // Outside simulation only Io records are applied; the others are dropped here as if their
    // block were gone.
    if (kind != ParamRecordKind::Io && m_nEditMode != EDIT_MODE_SIMULATION)
        number = -1;
    CBlockObj* block = number == -1 ? nullptr : doc->GetBlockByNumber(number);
    // A record for a block that is gone changes nothing.
    if (!block)
        return APPLY_DONE;

    // The applied block is the current one while the steps below run. After a simulation apply the
    // former one is put back; in other modes the applied block stays current.
    CBlockObj* remembered = m_pCurBlock;
    m_pCurBlock = block;
    block->m_nDisplayState = -2;
    int result = APPLY_DONE;
    // Ladder elements are told from the other Io blocks by their number range, not by their class.
    auto ladder = [block] { return InRange(block->m_nNumber, kMakeContactFirst, kLadderAnalogOutputLast); };
    if (kind == ParamRecordKind::Io && !ladder())
        result = ApplyIoRecord(block, *static_cast<const IoParamRecord*>(record));
    if (kind == ParamRecordKind::Io && ladder())
        result = ApplyLadderRecord(this, block, *static_cast<const IoParamRecord*>(record));
    if (type == kOnDelayType || type == kOffDelayType || type == kRetentiveOnDelayType || type == kWipingRelayType)
        ApplySingleTimeRecord(block, *static_cast<const FunctionParamRecord*>(record));
    // These calls need no switch around them: the measuring and clock steps, for instance, test
    // the type themselves and return FALSE for one that is not theirs.
    ApplyRelayRecord(block, type, record);
    ApplyMeasuringRecord(this, block, type, record);
    ApplyClockRecord(this, block, type, record);
    ApplyCounterRecord(block, type, record, doc);
    ApplyTimerFamilyRecord(block, type, record);
    ApplyCommKindRecord(block, type, record);
    ApplyCalendarRecord(block, type, record);
    ApplyMathKindRecord(block, type, record);
    if (kind == ParamRecordKind::MessageText) {
        if (auto* text = dynamic_cast<CBlockMSGTEXT*>(block)) {
            const auto& rec = *static_cast<const MessageTextParamRecord*>(record);
            // The display sheet shows the texts by priority, with their cells and widgets.
            if (StoreMessageTextRecord(*text, rec, m_bMsgTextSlotUsed, TRUE) || rec.m_pPageNew)
                ReopenMessageTextsSheet();
        }
    }
    // Set even when a connector number was refused, because the rest of the record has been stored
    // by then.
    block->m_bModified = 1;
    if (m_nEditMode == EDIT_MODE_SIMULATION)
        m_pCurBlock = remembered;
    InvalidateDiagram();
    return result;
}

// Stores the plain values first, then tries the new number, and last refreshes what depends on
// either. A refused number therefore does not undo the comment, range or behaviour.
int CDiagramViewBase::ApplyIoRecord(CBlockObj* block, const IoParamRecord& rec)
{
    if (block->IsKindOf(RUNTIME_CLASS(CBlockLow))) {
        block->m_strComment = rec.m_strComment;
        return APPLY_DONE;
    }
    if (block->IsKindOf(RUNTIME_CLASS(CBlockLogic))) {
        block->m_strComment = rec.m_strComment;
        block->m_strName = rec.m_strBlockName;
        return APPLY_DONE;
    }
    const ConnectorKind* connector = FindConnectorKind(block);
    if (!connector) {
        // A cursor key has no number of its own to choose; its comment still counts.
        block->m_strComment = rec.m_strComment;
        return APPLY_DONE;
    }

    CZorelDoc* doc = GetZorelDoc();
    // Must be read before the record overwrites it: the switch and the later test for a change
    // both compare with it.
    const int oldBehaviour = block->m_nPar[kParSimBehaviour];
    block->m_strComment = rec.m_strComment;
    block->m_strModule = rec.m_strNumber;
    const bool isInput = block->IsKindOf(RUNTIME_CLASS(CBlockIn)) || block->IsKindOf(RUNTIME_CLASS(CBlockFKey));
    if (isInput || block->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn))) {
        block->m_bAutoRange = rec.m_bAutoRange;
        block->m_nSimValue = rec.m_nCurrentValue;
        block->m_nSimMin = rec.m_nMinValue;
        block->m_nSimMax = rec.m_nMaxValue;
    }
    if (isInput) {
        int& q = block->Q();
        int& changed = block->m_bPinChanged[BLOCK_FIRST_OUTPUT];
        // Behaviour 2 holds the output at 1, while 1 and 3 start it at 0. The pin is marked
        // changed only when its value really flips.
        switch (rec.m_nBehaviour) {
        case 3:
            if (q == 1)
                changed = 1;
            q = 0;
            RefreshMessageTextsSheet();
            break;
        case 2:
            if (q == 0)
                changed = 1;
            q = 1;
            break;
        case 1:
            if (q == 1)
                changed = 1;
            q = 0;
            break;
        default:
            // Leaving behaviour 2 for one not listed above releases the output to 0; coming from
            // any other, the output keeps its value.
            if (oldBehaviour == 2) {
                q = 0;
                changed = 1;
            }
            break;
        }
        block->m_nPar[kParSimBehaviour] = rec.m_nBehaviour;
    }
    if (block->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) || block->IsKindOf(RUNTIME_CLASS(CBlockRAM)))
        block->m_nAnalogValue = rec.m_nCurrentValue;
    if (block->IsKindOf(RUNTIME_CLASS(CBlockIn)))
        static_cast<CBlockIn*>(block)->m_bHighSpeed = rec.m_bHighSpeed;

    // The number the texts name. Two open sheets may ask for one number, and
    // a text may name none: the block then keeps its number.
    const int oldNumber = block->m_nNumber;
    int index = ConnectorIndexFromText(block, rec.m_strNumber);
    if (index >= 0 && connector->moduleSpan) {
        const int module = ModulePosition(rec.m_strModule);
        // For an input "I5" on the module at position 1 the index becomes 5 + 32 = 37, and the
        // block number 137.
        if (module > 0)
            index += module * connector->moduleSpan;
    }
    int result = APPLY_DONE;
    int newNumber = index >= 0 ? connector->firstNumber + index : -1;
    if (newNumber != oldNumber) {
        // A text without a usable number skips the lookup and is reported as invalid; a number
        // held by another block is reported as taken.
        CBlockObj* holder = newNumber >= 0 ? doc->GetBlockByNumber(newNumber) : nullptr;
        if (newNumber < 0 || (holder && holder != block)) {
            result = newNumber < 0 ? APPLY_NUMBER_INVALID : APPLY_NUMBER_TAKEN;
            // Back to the old number, so that the tests below see no renumbering.
            newNumber = oldNumber;
        } else {
            doc->RenumberBlock(block, newNumber);
            block->m_nRefNumber = index;
        }
    }
    // Can be true only for digital inputs and function keys, as the behaviour is written for no
    // other kind.
    const bool behaviourChanged = block->m_nPar[kParSimBehaviour] != oldBehaviour;
    if (newNumber == oldNumber && !behaviourChanged)
        return result;
    if (newNumber != oldNumber) {
        // The block already carries its new number here, so whatever still refers to it is found
        // by the old one.
        UpdatePartnerNumbers(oldNumber);
        DropRenumberedConnectorFields(block);
        RenumberParamSheet(oldNumber, newNumber);
    }
    if (m_nEditMode != EDIT_MODE_SIMULATION)
        return result;
    const int first = connector->firstNumber;
    // Both numbers count: a connector that moves out of the bar's range must vanish from it, just
    // as one that moves in must appear.
    auto either = [&](int lo, int hi) { return InRange(oldNumber, lo, hi) || InRange(newNumber, lo, hi); };
    if ((first == kOutputFirst && either(kOutputFirst, kBarOutputLast)) ||
        (first == kAnalogOutputFirst && newNumber != oldNumber && either(kAnalogOutputFirst, kBarAnalogOutputLast)))
        RefreshOutputBar(block);
    else if ((first == kInputFirst && either(kInputFirst, kBarInputLast)) ||
             (first == kAnalogInputFirst && either(kAnalogInputFirst, kBarAnalogInputLast)) ||
             first == kFunctionKeyFirst)
        RefreshInputBar(block);
    return result;
}
