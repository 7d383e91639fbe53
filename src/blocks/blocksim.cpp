// The simulation primitives every block kind's step is built from.
#include "blocks/blockobj.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "blocks/simclock.h"

#include <algorithm>
#include <climits>
#include <cmath>

// An hours counter's minutes as the module's int holds them; damaged
// parameters can give counts far beyond one.
static int HoursCounterMinutes(double h)
{
    // Converting a double outside int's range is undefined in C++, so the clamp has to come before
    // the cast. A count of 3e9 minutes becomes 2147483647, and a fraction is dropped.
    return static_cast<int>(std::clamp(h, double(INT_MIN), double(INT_MAX)));
}

namespace {

double KindValueOr0(const CBlockObj* b, KindValue which)
{
    // The result of GetKindValue is not checked here, so the preset 0 is what a caller gets when
    // the kind lacks the value.
    double v = 0;
    b->GetKindValue(which, &v);
    return v;
}

// Writes a kind value when the kind has it.
void PutKindValue(const CBlockObj* b, KindValue which, double* out)
{
    // When the kind lacks the value, *out is not written, so whatever default the caller put there
    // survives.
    double v;
    if (b->GetKindValue(which, &v))
        *out = v;
}

BOOL IsAnyOf(int type, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (type == c)
            return TRUE;
    return FALSE;
}

} // namespace

// ------------------------------------------------------------------ time

BOOL CBlockObj::IsTimeReached(void*, double limitMs)
{
    // The elapsed time is refreshed only while the clock runs without a pause stamp. During a
    // pause m_llRun keeps its last value, so the answer is judged on the frozen time. The refresh
    // is a side effect other code depends on: GetValue and ReadAnalogInput report m_llRun to other
    // blocks.
    const ISimClock& clock = GetSimClock();
    if (clock.GetPauseStamp() == 0 && clock.IsRunning())
        m_llRun = clock.GetClockMs() - m_llStart;
    // The limit itself counts as reached: 500 ms run against a limit of 500 gives TRUE.
    return static_cast<double>(m_llRun) >= limitMs;
}

BOOL CBlockObj::IsWithinTime(void*, int ms)
{
    const ISimClock& clock = GetSimClock();
    // While a pause stamp is set the difference stays 0, so any limit of 0 or more still holds.
    int32_t d = 0;
    // Subtracting as unsigned 32-bit values keeps the difference right when the low word of the
    // clock wraps. A stamp of 0xFFFFFFF0 and a clock of 0x00000010 give 32 ms.
    if (clock.GetPauseStamp() == 0)
        d = static_cast<int32_t>(static_cast<uint32_t>(clock.GetClockMs()) - static_cast<uint32_t>(m_llStamp));
    return d <= ms;
}

// Returns the limit of time parameter 1 or 2 in milliseconds. A reference block takes precedence
// over the block's own stored parts, and a parameter number or time base that cannot be used gives
// 0.
double CBlockObj::GetTimeLimitMs(int which)
{
    if (which != 1 && which != 2)
        return 0;
    CBlockObj* ref = m_pRefBlock[which - 1];
    if (ref) {
        const TimeBaseInfo* row = TimeBaseRow(which == 1 ? Ref1Base() : Ref2Base());
        if (!row)
            return 0;
        // Preset because GetReferencedValue leaves its output alone for a source it has no value
        // for; the limit is then 0.
        double v = 0;
        GetReferencedValue(ref, &v);
        if (!(v >= 0)) // negative, or not a number
            return 0;
        // The cap is applied in the referenced unit, before the scaling to milliseconds.
        return std::min(v, static_cast<double>(row->maxReferenced)) * row->msPerReferenced;
    }
    const TimeBaseInfo* row = TimeBaseRow(which == 1 ? Par1Base() : Par2Base());
    if (!row)
        return 0;
    // The parts form one count of minor units, which the divisor turns into milliseconds. With a
    // modulus of 60 and a divisor of 1000, major 2 and minor 5 give 125 units, or 125000 ms.
    const long long minor = which == 1 ? Par1Minor() : Par2Minor();
    const long long major = which == 1 ? Par1Major() : Par2Major();
    // 64 bits: parts from a file are not bounded by the pages' limits.
    return static_cast<double>((minor + major * row->modulus) * row->divisorMs);
}

// ------------------------------------------------------------------ start and stop

void CBlockObj::ResetAtSimStart(IBlockView*)
{
    // Clearing the run time and both stamps together keeps a previous run from leaking into
    // IsTimeReached and IsWithinTime, which subtract those stamps from the clock.
    m_llRun = 0;
    m_llStamp = 0;
    m_llStart = 0;
    // The work words start out as a copy of the first time parameter's parts, so a step can change
    // them without touching the stored parameters.
    m_nWorkA = Par1Major();
    m_nWorkB = Par1Minor();
    m_nWorkC = Par1Base();
    m_dWork = 0.0;
}

void CBlockObj::ResetAtSimStop(IBlockView* view)
{
    // -1 marks the block as having no traced input; TraceFeedback stops at once on such a block.
    m_nFirstWiredInput = -1;
    m_strValueText.Empty();
    // The first parameter or gain source ends the loop, so that pin and the ones after it keep
    // their values.
    for (int i = 0; i < m_nInputs && m_nSource[i] != SRC_PARAMETER && m_nSource[i] != SRC_GAIN; ++i) {
        m_nPinValue[i] = 0;
        m_bPinChanged[i] = 0;
    }
    // Q is written directly and not through SwitchQ, so linked contacts are not updated from here.
    // In ladder mode the block's own contact state is cleared below instead.
    Q() = 0;
    m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
    IBlockDocument* doc = GetDocument(view);
    if (doc && doc->GetMode() == DOC_MODE_LAD)
        m_nContactState = 0;
}

// ------------------------------------------------------------------ digital inputs

void CBlockObj::ReadInputs(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    // The loop ends at the first pin that is not digital, so a digital pin placed after an analog
    // one would not be read.
    for (int i = 0; i < m_nInputs && m_nPinKind[i] == PIN_DIGITAL; ++i) {
        // The old value has to be saved before SetInputValue overwrites it, because the change
        // flag below is the comparison of the two. Both values are taken after inversion, so the
        // flag marks a change in what the block sees.
        const int old = m_nPinValue[i];
        CBlockObj* src = GetSourceBlock(i, doc);
        if (!src) {
            SetInputValue(i, SRC_UNWIRED);
        } else if (doc->GetMode() != DOC_MODE_LAD || !view) {
            // Outside ladder mode, or without a view to supply the lines, the single source
            // block's output is the input.
            SetInputValue(i, src->Q());
        } else {
            // The power flow arriving from the left: the OR of the other ends.
            CLineList lines;
            view->GetLinesAtPin(lines, this, i);
            for (CConnectLineObj* line : lines) {
                CBlockObj* other = line->OtherEnd(this);
                if (!other)
                    continue;
                // Each line overwrites the pin, and the first live one ends the loop, which makes
                // the result an OR. With outputs 0, 1, 0 the pin is written 0, then 1, and the
                // third line is not looked at.
                SetInputValue(i, other->Q());
                if (other->Q())
                    break;
            }
        }
        m_bPinChanged[i] = old != m_nPinValue[i];
    }
}

// Stores a pin's value with the pin's inversion already applied, so CombineInputs and other
// readers of m_nPinValue must not invert it again. A pin number out of range is ignored.
void CBlockObj::SetInputValue(int pin, int value)
{
    if (pin < 0 || pin >= BLOCK_PIN_COUNT)
        return;
    if (value == SRC_UNWIRED) {
        // An unwired pin reads 1 for these types and 0 for the others, before inversion. An
        // inverted unwired pin therefore reads 0 on type 300 and 1 on a type not listed.
        const BOOL readsOne = IsAnyOf(m_nType, {300, 301, 302, 303, 307});
        m_nPinValue[pin] = readsOne ? (m_bInvert[pin] ^ 1) : m_bInvert[pin];
    } else {
        // The XOR negates only when both the value and the inversion flag are 0 or 1.
        m_nPinValue[pin] = value ^ m_bInvert[pin];
    }
}

// Folds the inputs into *acc, which the caller must seed: 1 for AND, 0 for OR and XOR. Only the
// returned value has the output's inversion, while *acc keeps the plain result. With mode 1, a
// seed of 1 and pins 1 and 0, *acc ends at 0, and an inverted output returns 1. If several mode
// bits are set, the lowest wins.
int CBlockObj::CombineInputs(int* acc, int mode)
{
    for (int i = 0; i < m_nInputs && m_nSource[i] != SRC_PARAMETER; ++i) {
        if (mode & 1)
            *acc = *acc & m_nPinValue[i];
        else if (mode & 2)
            *acc = *acc | m_nPinValue[i];
        else if (mode & 4)
            *acc = *acc ^ m_nPinValue[i];
    }
    return m_bInvert[BLOCK_FIRST_OUTPUT] ? (*acc == 0 ? 1 : 0) : *acc;
}

// Walks upstream from one input, depth first, and sets m_bFound when it arrives at m_pTraceOrigin.
// The origin, m_bFound and *count must be set up before the first call, since they are shared by
// the whole recursion.
void CBlockObj::TraceFeedback(IBlockView* view, CBlockObj* block, int pin, int* count)
{
    if (m_bFound || !block || block->m_nFirstWiredInput == -1)
        return;
    IBlockDocument* doc = GetDocument(view);
    CBlockObj* s = block->GetSourceBlock(pin, doc);
    if (!s)
        return;
    if (s->IsKindOf(RUNTIME_CLASS(CBlockFemale))) {
        *count += 1;
        // A jump's receiving end has its partner at a number lower by JUMP_PARTNER_OFFSET. The
        // walk goes on from that partner, and the jump counts as a step of its own.
        s = doc->GetBlockByNumber(s->m_nNumber - JUMP_PARTNER_OFFSET);
        if (!s)
            return;
    }
    // Tested before the step limit, so an origin reached on the last permitted step is still
    // found.
    if (s == m_pTraceOrigin) {
        m_bFound = 1;
        return;
    }
    *count += 1;
    // This limit ends the recursion in a loop that does not pass through the origin. The count is
    // shared by all branches, so it bounds the total walk and not just the depth.
    if (*count >= doc->GetBlockList().GetCount()) {
        m_bFound = 0;
        return;
    }
    // The first wired input is known to be wired and is followed without a test; the later ones
    // have to pass IsWiredSource. If it is -1, the recursive call returns before using the pin
    // number.
    TraceFeedback(view, s, s->m_nFirstWiredInput, count);
    for (int i = s->m_nFirstWiredInput + 1; i < s->m_nInputs; ++i)
        if (s->IsWiredSource(i))
            TraceFeedback(view, s, i, count);
}

void CBlockObj::UpdateLinkedContacts() { UpdateLinkedContactsIn(GetDocument()); }

void CBlockObj::SwitchQ(int value, IBlockView* view)
{
    // An unchanged output needs no contact update, which saves walking the whole block list.
    if (Q() == value)
        return;
    // Q has to be set before the update, because UpdateLinkedContactsIn reads the new state from
    // it.
    Q() = value;
    IBlockDocument* doc = GetDocument(view);
    if (doc && doc->GetMode() == DOC_MODE_LAD)
        UpdateLinkedContactsIn(doc);
}

void CBlockObj::UpdateLinkedContactsIn(IBlockDocument* doc)
{
    if (!doc)
        return;
    const int q = Q();
    for (CObject* o : doc->GetBlockList()) {
        auto* b = static_cast<CBlockObj*>(o);
        // A contact is linked when its reference number is this block's number.
        if (b == this || b->m_nRefNumber != m_nNumber)
            continue;
        if (b->IsKindOf(RUNTIME_CLASS(CBlockBreak))) {
            // A break contact is closed while the referenced output is 0, a make contact while it
            // is not. Their own Q follows only when pin 0 carries power. It is written directly,
            // so the change does not spread on to contacts that refer to b.
            b->m_nContactState = q == 0;
            if (b->m_nPinValue[0])
                b->Q() = q == 0;
        } else if (b->IsKindOf(RUNTIME_CLASS(CBlockMake))) {
            b->m_nContactState = q != 0;
            if (b->m_nPinValue[0])
                b->Q() = q;
        }
    }
}

// ------------------------------------------------------------------ analog inputs

int CBlockObj::ReadAnalogInput(short* out, int pin)
{
    IBlockDocument* doc = GetDocument();
    // Stays 0 when there is no document or no source, so an unconnected analog pin reads 0.
    int v = 0;
    CBlockObj* s = doc ? GetSourceBlock(pin, doc) : nullptr;
    if (s && s->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
        s = static_cast<CBlockFemale*>(s)->GetFeedingBlock(doc);
    if (s) {
        if (s->IsKindOfName("CBlockAnalog")) {
            v = static_cast<int>(KindValueOr0(s, KindValue::R0));
        } else if (dynamic_cast<const CAnalogConnector*>(s)) {
            v = s->m_nAnalogValue;
        } else if (s->IsKindOf(RUNTIME_CLASS(CBlockAContact))) {
            // A contact on an analog input number holds its own value. Otherwise the number names
            // another block, and the value is fetched from there, from a place that depends on
            // that block's kind.
            if (InRange(s->m_nRefNumber, kAnalogInputFirst, kAnalogInputLast)) {
                v = s->m_nAnalogValue;
            } else if (CBlockObj* r = doc->GetBlockByNumber(s->m_nRefNumber)) {
                if (r->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD)))
                    v = r->m_nAnalogValue;
                else if (r->IsKindOfName("CBlockAnalog"))
                    v = static_cast<int>(KindValueOr0(r, KindValue::R0));
                else
                    v = static_cast<int>(r->m_llRun & 0xFFFF);
            }
        } else if (s->IsKindOfName("CBlockSW")) {
            v = static_cast<int>(s->m_llRun3 & 0xFFFF);
        } else {
            v = static_cast<int>(s->m_llRun & 0xFFFF);
        }
    }
    // The low 16 bits are read as a signed word: 65535 becomes -1 and 40000 becomes -25536.
    const short word = static_cast<short>(v);
    if (out)
        *out = word;
    return word;
}

void CBlockObj::TakeMovValue(int flagKind) { TakeMovValue(flagKind, GetDocument()); }

// An optional ready-made list of MOV blocks that spares TakeMovValue its walk over the document.
// The entries are used without a further check, so they must be live MOV blocks of the document
// being worked on. Null means the walk is done.
const std::vector<CBlockObj*>* g_pScanMovBlocks = nullptr;

BOOL IsMovBlock(const CBlockObj* b)
{
    // The type code rules out the other blocks before the class name is compared.
    return b->m_nType == kMovType && b->IsKindOfName("CBlockMOV");
}

void CBlockObj::TakeMovValue(int flagKind, IBlockDocument* doc)
{
    if (!doc)
        return;
    // A MOV names its target by kind and index, and the base turns the index into a block number.
    // For kind 0, index 5 matches block number 4293.
    const int base = flagKind == 0 ? 4288 : 24000;
    // Declared outside the branch because movs may point to it until the end of the function.
    std::vector<CBlockObj*> walked;
    const std::vector<CBlockObj*>* movs = g_pScanMovBlocks;
    if (!movs) {
        for (CObject* o : doc->GetBlockList())
            if (IsMovBlock(static_cast<CBlockObj*>(o)))
                walked.push_back(static_cast<CBlockObj*>(o));
        movs = &walked;
    }
    for (CBlockObj* b : *movs) {
        double kind = -1, index = -1;
        if (!b->GetKindValue(KindValue::MovTargetKind, &kind) || !b->GetKindValue(KindValue::MovTargetIndex, &index))
            continue;
        if (static_cast<int>(kind) == flagKind && static_cast<int>(index) + base == m_nNumber) {
            // The first matching MOV in list order wins, and without a match the old value stays.
            // Only the low 32 bits of the result are taken.
            m_nAnalogValue = static_cast<int32_t>(static_cast<uint32_t>(b->m_llRun));
            return;
        }
    }
}

// ------------------------------------------------------------------ values for others

void CBlockObj::GetValue(int sel, double* out)
{
    // *out is left as it was if the block offers no value, its type is not handled below, or the
    // kind lacks the value asked for. Callers should preset it.
    if (!(m_byFlags & BLOCKCAP_VALUE) || !out)
        return;
    const int t = m_nType;
    auto kv = [&](KindValue k) { PutKindValue(this, k, out); };
    if (t == kStopwatchType) {
        if (sel == 0)
            *out = static_cast<double>(m_llRun);
        else if (sel == 1)
            kv(KindValue::L);
        else
            *out = static_cast<double>(m_llRun3);
    } else if (t == kUpDownCounterType) {
        *out = static_cast<double>(m_llRun);
    } else if (t == kHoursCounterType) {
        double h;
        if (GetKindValue(sel == 0 ? KindValue::H1 : KindValue::H2, &h)) {
            // The first value is rounded up to whole hours and the second down, so 90 minutes show
            // as 2 and 1 respectively.
            const int minutes = HoursCounterMinutes(h);
            *out = sel == 0 ? std::ceil(minutes / 60.0) : static_cast<double>(minutes / 60);
        }
    } else if (t == kThresholdTriggerType) {
        kv(KindValue::T);
    } else if (t == kAnalogComparatorType) {
        kv(sel == 0 ? KindValue::R2 : sel == 1 ? KindValue::R3 : KindValue::R0);
    } else if (t == kAnalogThresholdTriggerType || t == kAnalogAmplifierType) {
        kv(KindValue::R2);
    } else if (t == kAnalogWatchdogType) {
        kv(sel == 0 ? KindValue::R1 : KindValue::R2);
    } else if (t == kAnalogDifferentialTriggerType) {
        if (sel == 0) {
            kv(KindValue::R2);
        } else {
            // The sum is written only when both parts exist; one part alone would be a wrong
            // threshold.
            double d1, d2;
            if (GetKindValue(KindValue::D1, &d1) && GetKindValue(KindValue::D2, &d2))
                *out = d1 + d2;
        }
    } else if (t == kMathInstructionType || t == kAnalogMuxType || t == kPwmType) {
        kv(KindValue::R0);
    } else if (t == kAnalogRampType) {
        kv(KindValue::R1);
    } else if (t == kPiControllerType) {
        kv(sel == 0 ? KindValue::R0 : KindValue::R2);
    } else if (t == kAnalogFilterType || t == kAverageValueType) {
        kv(sel == 0 ? KindValue::R2 : KindValue::R0);
    } else if (t == kMaxMinType) {
        kv(sel == 0 ? KindValue::R2 : sel == 1 ? KindValue::M1 : KindValue::M2);
    } else if (t == kMathErrorType) {
        const int flag = sel == 0 ? -1 : -2;
        *out = (m_nPar[27] == flag || m_nPar[16] == flag) ? 1 : 0;
    } else if (InRange(t, kWordTypeFirst, kWordTypeLast) || t == kSegmentDisplayType ||
               InRange(t, kMathWordTypeFirst, kMathTypeLast) || t == kMovType || t == kConstType) {
        *out = static_cast<double>(m_llRun);
    } else if (t == kPowerMeterType) {
        kv(sel == 0 ? KindValue::P0 : KindValue::P);
    }
}

namespace {

// The value of a time kind in the unit of the time base it is running in.
void TimeKindValue(CBlockObj* src, double* out)
{
    // Each of the two times has its base in one of two places, depending on whether a reference
    // block supplies it. Kinds with two times then pick the one now running from their state:
    // CBlockMPLR, for example, uses the first while pin 0 is on and the second while it is off.
    const int b1 = src->m_pRefBlock[0] ? src->m_nPar[9] : src->m_nPar[8];
    const int b2 = src->m_pRefBlock[1] ? src->m_nPar[10] : src->m_nPar[17];
    int base = b1;
    if (src->IsKindOfName("CBlockMPLR"))
        base = src->m_nPinValue[0] ? b1 : b2;
    else if (src->IsKindOfName("CBlockAPG"))
        base = src->Q() == src->m_nPinValue[1] ? b2 : b1;
    else if (src->IsKindOfName("CBlockRPR"))
        base = (src->Q() == 0 && KindValueOr0(src, KindValue::Phase) != 0) ? b2 : b1;
    else if (src->IsKindOfName("CBlockSLS"))
        base = b2;
    // Without a usable base the time is passed on undivided; the check also guards the table index
    // below.
    if (base < 0 || base > 2) {
        *out = static_cast<double>(src->m_llRun);
        return;
    }
    *out = static_cast<double>(src->m_llRun) / g_TimeBases[base].divisorMs;
}

// The value of a block used as a parameter reference by reader; time kinds
// converted to their unit when convertTime.
void ReferencedValue(CBlockObj* reader, CBlockObj* src, double* out, BOOL convertTime)
{
    if (!src || !out)
        return;
    // The selector belongs to the reader and not to the source, so two readers can take different
    // values from one block. Many kinds honour it only when the reader is a CBlockMEM and give
    // other readers one fixed value.
    const int sel = reader->m_nPar[6];
    const BOOL mem = reader->IsKindOfName("CBlockMEM");
    const int t = src->m_nType;
    auto kv = [&](KindValue k) { PutKindValue(src, k, out); };
    auto run = [&] { *out = static_cast<double>(src->m_llRun); };
    auto is = [src](const char* name) { return src->IsKindOfName(name); };

    if (is("CBlockAC")) {
        *out = static_cast<double>(sel == 0 ? src->m_llRun : src->m_llRun2);
    } else if (is("CBlockSW")) {
        if (mem && sel == 0)
            run();
        else if (mem && sel == 2)
            *out = static_cast<double>(src->m_llRun3);
        else if (mem)
            kv(KindValue::L);
        else
            *out = static_cast<double>(src->m_llRun3);
    } else if (is("CBlockTime")) {
        // Time is converted only on request and not during an online test, where m_llRun is passed
        // on as it stands.
        IBlockView* view = GetActiveBlockView();
        if (!convertTime || (view && view->GetEditMode() == EDIT_MODE_ONLINE_TEST))
            run();
        else
            TimeKindValue(src, out);
    } else if (is("CBlockHCOUNTER")) {
        double h;
        // Selectors 0 and 1 give whole hours, rounded down, and the others give the plain count.
        // 90 minutes in H1 read as 1 with selector 0 and as 90 with selector 2. GetValue differs
        // here, as it rounds H1 up.
        if (src->GetKindValue(sel == 0 || sel == 2 ? KindValue::H1 : KindValue::H2, &h))
            *out = (sel == 0 || sel == 1) ? static_cast<double>(HoursCounterMinutes(h) / 60) : h;
    } else if (is("CBlockACOMP")) {
        kv(mem ? (sel == 0 ? KindValue::R2 : sel == 1 ? KindValue::R3 : KindValue::R0) : KindValue::R0);
    } else if (is("CBlockATHTRG") || is("CBlockAAMP")) {
        kv(mem ? KindValue::R2 : KindValue::R0);
    } else if (is("CBlockAWDOG")) {
        kv(sel == 0 ? KindValue::R1 : KindValue::R2);
    } else if (is("CBlockADTRG")) {
        if (sel == 0) {
            kv(KindValue::R2);
        } else {
            double d1, d2;
            if (src->GetKindValue(KindValue::D1, &d1) && src->GetKindValue(KindValue::D2, &d2))
                *out = d1 + d2;
        }
    } else if (is("CBlockARAMP")) {
        kv(mem ? KindValue::R1 : KindValue::R0);
    } else if (is("CBlockPI")) {
        kv(mem && sel != 0 ? KindValue::R2 : KindValue::R0);
    } else if (is("CBlockAFILTER") || is("CBlockAVGVAL")) {
        kv(mem && sel == 0 ? KindValue::R2 : KindValue::R0);
    } else if (is("CBlockMAXMIN")) {
        if (!mem)
            kv(KindValue::R0);
        else
            kv(sel == 0 ? KindValue::R2 : sel == 1 ? KindValue::M1 : sel == 2 ? KindValue::M2 : KindValue::R0);
    } else if (is("CBlockMATHERR")) {
        // Any other selector leaves *out unchanged.
        if (sel == 0 || sel == 1) {
            const int flag = sel == 0 ? -1 : -2;
            *out = (src->m_nPar[27] == flag || src->m_nPar[16] == flag) ? 1 : 0;
        }
    } else if (is("CBlockAnalog")) {
        kv(KindValue::R0);
    } else if (t == kUpDownCounterType) {
        run();
    } else if (is("CBlockTHTRG")) {
        kv(KindValue::T);
    } else if (IsAnyOf(t, {834, 835, 836, 837, 838, 839, 841, 842, 843, 845, 846, 862, 863})) {
        if (mem && sel == 0)
            *out = src->m_nWorkA;
        else
            run();
    } else if (t == kArrayMaxMinAvgType) {
        if (mem && sel == 0)
            *out = src->m_nWorkA;
        else if (mem && sel == 1)
            *out = src->m_nWorkB;
        else
            run();
    } else if (t == kEncoderType) {
        if (mem && sel == 0)
            *out = src->m_nPar[5];
        else if (mem && sel == 1)
            *out = src->m_nWorkA;
        else if (mem && sel == 2)
            *out = src->m_nWorkB;
        else
            run();
    } else if (IsAnyOf(t, {849, 851, 854})) {
        *out = src->m_nWorkA;
    } else if (t == kSteppingMotorEdgeType || t == kPulseTrainEdgeType) {
        *out = sel == 0 ? src->m_nWorkA : src->m_nWorkB;
    } else if (t == kUdcType) {
        *out = src->m_nPar[8];
    } else if (IsAnyOf(t, {856, 832, 833, 840, 847, 853, 866, 867, 868, 888, 890})) {
        run();
    } else if (t == kLogarithmType) {
        if (mem && sel == 0)
            *out = src->m_nWorkC;
        else if (mem && sel == 1)
            *out = src->m_dWork;
        else
            run();
    } else if (IsAnyOf(t, {865, 869, 870, 873, 874, 875, 876, 877, 878, 879})) {
        if (mem && sel == 0)
            *out = src->m_dPar;
        else
            run();
    } else if (t == kFixedPointType || t == kRoundOffType) {
        if (mem && sel == 0)
            *out = src->m_nWorkC;
        else
            run();
    } else if (is("CBlockPowerMeter")) {
        // Read afresh from the source block's own pin 2, not from a stored result.
        if (sel == 0)
            *out = src->ReadAnalogInput(nullptr, 2);
        else
            kv(KindValue::P);
    }
}

} // namespace

// Gives time kinds in units of their running time base, which is what GetTimeLimitMs scales back
// to milliseconds.
void CBlockObj::GetReferencedValue(CBlockObj* source, double* out) { ReferencedValue(this, source, out, TRUE); }

// Same lookup, but time kinds keep their raw m_llRun.
void CBlockObj::GetSourceValue(CBlockObj* source, double* out) { ReferencedValue(this, source, out, FALSE); }

// ------------------------------------------------------------------ formula

void CBlockObj::GetFormulaTokens(CString* text, CStringArray& tokens)
{
    if (!IsKindOfName("CBlockAMATH"))
        return;
    IBlockView* view = GetActiveBlockView();
    const BOOL running =
        view && (view->GetEditMode() == EDIT_MODE_SIMULATION || view->GetEditMode() == EDIT_MODE_ONLINE_TEST);
    // The stored operands are the fallback. While a simulation or online test runs, each one is
    // replaced by its live value if the kind has it.
    int values[4] = {m_nPar[kParValueWhole[0]], m_nPar[kParValueWhole[1]], m_nPar[kParValueWhole[2]],
                     m_nPar[kParValueWhole[3]]};
    if (running) {
        const KindValue ops[4] = {KindValue::Operand0, KindValue::Operand1, KindValue::Operand2, KindValue::Operand3};
        for (int k = 0; k < 4; ++k) {
            double v;
            if (GetKindValue(ops[k], &v))
                values[k] = static_cast<int>(v);
        }
    }
    auto op = [](int index) {
        // An operator index outside 0 to 3 shows as a question mark, so damaged parameters still
        // give a readable formula.
        static const char16_t kOps[] = u"+-*/";
        return CString(index >= 0 && index < 4 ? kOps[index] : u'?');
    };
    const CString s = op(m_nPar[6]), t = op(m_nPar[15]), u = op(m_nPar[20]);
    const int p1 = m_nPar[8], p2 = m_nPar[17], p3 = m_nPar[22];

    // Priority 2 binds first, then 1, and the leftmost 2 wins a tie. In the shapes A to D stand
    // for operands and s, t, u for operators. With priorities 1, 2, 0, operands 1 to 4 and
    // operators +, *, - the shape is (As(BtC))uD, which reads (1+(2*3))-4.
    const char* shape;
    if (p1 == 2)
        shape = p2 == 1 ? "((AsB)tC)uD" : p3 == 1 ? "(AsB)t(CuD)" : "(AsB)tCuD";
    else if (p2 == 2)
        shape = p3 == 1 ? "As((BtC)uD)" : p1 == 1 ? "(As(BtC))uD" : "As(BtC)uD";
    else if (p3 == 2)
        shape = p1 == 1 ? "(AsB)t(CuD)" : p2 == 1 ? "As(Bt(CuD))" : "AsBt(CuD)";
    else
        shape = "AsBtCuD";

    tokens.SetSize(16);
    // The caller's array may hold an earlier formula. The entries left blank also mark the end for
    // the loop that joins the text.
    for (int i = 0; i < 16; ++i)
        tokens[i].Empty();
    int n = 0;
    for (const char* c = shape; *c && n < 16; ++c) {
        CString tok;
        switch (*c) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
            tok.Format(u"%d", values[*c - 'A']);
            break;
        case 's':
            tok = s;
            break;
        case 't':
            tok = t;
            break;
        case 'u':
            tok = u;
            break;
        default:
            tok = CString(static_cast<char16_t>(*c));
            break;
        }
        tokens[n++] = tok;
    }
    // The formula is appended to what text already holds.
    if (text)
        for (int i = 0; i < tokens.GetSize() && !tokens[i].IsEmpty(); ++i)
            *text += tokens[i];
    tokens.SetSize(20);
}

// ------------------------------------------------------------------ numbers

int CBlockObj::BinToBcd(int value)
{
    // Each decimal digit gets its own four bits, so 1234 becomes 0x1234. The value must lie in 0
    // to 9999, because the thousands are not cut down to one digit.
    const int thousands = value / 1000;
    const int rest = value % 1000;
    return (thousands << 12) | ((rest / 100) << 8) | (((rest / 10) % 10) << 4) | (rest % 10);
}

int CBlockObj::BcdToBin(int bcd)
{
    // A negative input gives 0, and one above 0x9999 gives 9999.
    bcd = std::clamp(bcd, 0, 0x9999);
    int result = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        // Digits are taken from the top: 0x1234 builds 1, 12, 123, 1234. One nibble above 9 voids
        // the whole number, so 0x12A4 returns 0.
        const int digit = (bcd >> shift) & 0xF;
        if (digit > 9)
            return 0;
        result = result * 10 + digit;
    }
    return result;
}

int Gcd(int a, int b)
{
    // In 64 bits the remainder of INT_MIN by -1 cannot overflow. The sign of the result follows
    // the operands, so it can be negative.
    long long x = a, y = b;
    if (y == 0)
        return a;
    // The loop ends when the division is exact, so y does not reach 0. For 12 and 18 the pairs are
    // 12,18, then 18,12, then 12,6, and the result is 6.
    while (x % y != 0) {
        const long long r = x % y;
        x = y;
        y = r;
    }
    return static_cast<int>(y);
}

int Lcm(int a, int b)
{
    const int g = Gcd(a, b);
    // Gcd is 0 only when both numbers are, and dividing by it would fail.
    if (g == 0)
        return 0;
    // Dividing first is exact and keeps the product small: for 4 and 6, 4 / 2 * 6 gives 12.
    return static_cast<int>(static_cast<long long>(a / g) * b);
}

void SplitTimeByBase(double ms, int base, int* major, int* minor, BOOL upward)
{
    if (base < 0 || base > 2) {
        *major = *minor = 0;
        return;
    }
    const TimeBaseInfo& tb = g_TimeBases[base];
    // Whole units only; the cast drops the remainder, which is looked at separately for rounding
    // up.
    const long long t = static_cast<long long>(ms / tb.divisorMs);
    // Round up only when a part of a unit is left over.
    const BOOL partial = std::trunc(ms - static_cast<double>(t) * tb.divisorMs) > 0;
    *major = static_cast<int>(t / tb.modulus);
    *minor = static_cast<int>(t % tb.modulus);
    // The added unit can fill the minor part, so it must carry. With a divisor of 1000 and a
    // modulus of 60, 59500 ms is 59 units with 500 ms left over; rounding up makes minor 60, which
    // becomes major 1, minor 0. A remainder below 1 ms does not round up.
    if (upward && partial) {
        *minor += 1;
        if (*minor >= tb.modulus) {
            *major += 1;
            *minor = 0;
        }
    }
}

void SplitTimeUnits(double units, int base, int* major, int* minor)
{
    if (base < 0 || base > 2) {
        *major = *minor = 0;
        return;
    }
    // The input is already in units of the base, so no divisor is applied and a fraction is
    // dropped. With a modulus of 60, 125.7 units give major 2 and minor 5.
    const long long t = static_cast<long long>(units);
    *major = static_cast<int>(t / g_TimeBases[base].modulus);
    *minor = static_cast<int>(t % g_TimeBases[base].modulus);
}
