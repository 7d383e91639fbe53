// The analog function base and the kinds whose step is a short branch of the
// shared step: comparator, threshold trigger, amplifier, watchdog,
// differential trigger, Mathematic instruction, multiplexer, average value.
#include "blocks/kinds/analog.h"

#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/kinds/kindlayout.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/ladder.h"
#include "blocks/simclock.h"

#include <algorithm>
#include <cmath>

// Simulates the analog kinds on top of one shared base. Simulate checks that the simulation is
// running and hands over to the kind's Step, which reads its inputs, works out m_nOutput and, for
// the kinds with a digital result, sets Q through SwitchQ. Operands and thresholds that may come
// from another block pass through RefOr, and Track marks the display when a shown value changes.
// The working fields m_nAux, m_nIn1 and m_nIn2 mean something different in each kind, so
// GetKindValue and GetSimSlotValue select them by type or class. ResetAtSimStart prepares these
// fields before a run.
IMPLEMENT_SERIAL(CBlockAnalog, CBlockObj, 0)
IMPLEMENT_SERIAL(CBlockACOMP, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockATHTRG, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAAMP, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAWDOG, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockADTRG, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAMATH, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAMUX, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAVGVAL, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockACOMP);
REGISTER_BLOCK_CREATOR(CBlockATHTRG);
REGISTER_BLOCK_CREATOR(CBlockAAMP);
REGISTER_BLOCK_CREATOR(CBlockAWDOG);
REGISTER_BLOCK_CREATOR(CBlockADTRG);
REGISTER_BLOCK_CREATOR(CBlockAMATH);
REGISTER_BLOCK_CREATOR(CBlockAMUX);
REGISTER_BLOCK_CREATOR(CBlockAVGVAL);

namespace {

// Typed-constructor data of the analog kinds: inputs, pin-source words from
// input 0 on (SKIP leaves the output's slot alone), code size, operand count, flags.
const KindLayout kAnalogLayouts[] = {
    {803, 3, {52, 52, 55, 71, 72, 73, 74, 53}, 24, 8, 0x1F},
    {804, 2, {52, 55, 71, 72, 73, 74, 53}, 16, 7, 0x1F},
    {805, 2, {52, 72, 73, 74, 53}, 12, 5, 0x3F},
    {806, 3, {52, 52, 55, 72, 73, 74, 53}, 20, 7, 0x1E},
    {807, 2, {52, 55, 75, 72, 73, 74, 53}, 16, 7, 0x1E},
    {815, 2, {52, 55, 70, 71, 73, 61, 62, 63, 64, 74, KIND_SKIP, 53}, 20, 11, 0x3F},
    {816, 4, {52, 52, 52, 55, 70, 71, 73, 74, 53}, 20, 9, 0x3F},
    {817, 4, {52, 52, 52, 55, 71, 76, 77, 78, 72, 73, KIND_SKIP, 74, 53}, 28, 12, 0x3F},
    {818, 4, {52, 52, 52, 55, 71, 76, 77, 89, 79, 72, KIND_SKIP, 73, 78, 74, 53}, 28, 14, 0x3F},
    {819, 3, {52, 52, 55, 72, 73, 89, 79, 95, 96, 74, KIND_SKIP, 53}, 24, 11, 0x1E},
    {820, 2, {52, 55, 94, 53}, 8, 4, 0x3F},
    {821, 4, {52, 52, 52, 55, 72, 53}, 16, 6, 0x3F},
    {822, 4, {52, 52, 52, 55, 72, 53}, 16, 6, 0x3F},
};
} // namespace

// The constructors below dereference the result without a test, so each type number they pass must
// keep its row in the table.
const KindLayout* FindAnalogLayout(int type) { return FindKindLayout(kAnalogLayouts, type); }

// ------------------------------------------------------------------ CBlockAnalog

CBlockAnalog::CBlockAnalog() = default;

CBlockAnalog::CBlockAnalog(int type, int inputs) : CBlockObj(type, inputs)
{
    // Default simulation range. Kind constructors run after this one, so the wider limits that
    // some of them set replace these values.
    m_nSimMin = -20000;
    m_nSimMax = 20000;
}

// The order of the fields is the file format, so the storing and loading halves must change
// together. The base record comes first because m_nLoadedSchema, tested below, belongs to it.
void CBlockAnalog::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << int32_t(m_nSensor) << int32_t(m_nRangeMin) << int32_t(m_nRangeMax) << m_dGain << int32_t(m_nOffset)
           << int32_t(m_nThreshold1) << int32_t(m_nThreshold2) << int32_t(m_nDecimals) << int32_t(m_nScaleSetting1)
           << int32_t(m_nScaleSetting2);
        // These six values are written for every analog kind, not only for the controller kinds,
        // so the record has the same length whatever the class.
        ar << int32_t(m_nPiSetting) << m_dKc << int32_t(m_bActive) << int32_t(m_nTiMinutes) << int32_t(m_nTiSeconds)
           << int32_t(m_nDirection);
        return;
    }
    // Goes through an int32_t so that the size in the archive stays at four bytes, matching the
    // casts on the storing side.
    auto readInt = [&ar](int& v) {
        int32_t x;
        ar >> x;
        v = x;
    };
    readInt(m_nSensor);
    readInt(m_nRangeMin);
    readInt(m_nRangeMax);
    ar >> m_dGain;
    readInt(m_nOffset);
    readInt(m_nThreshold1);
    readInt(m_nThreshold2);
    readInt(m_nDecimals);
    readInt(m_nScaleSetting1);
    readInt(m_nScaleSetting2);
    // The block record already refused schemas above 2.
    if (m_nLoadedSchema == 0)
        return;
    // Schema 0 records end before this point. For them the remaining members keep the values they
    // had before loading, and reading on would consume bytes of the next record.
    readInt(m_nPiSetting);
    ar >> m_dKc;
    readInt(m_bActive);
    readInt(m_nTiMinutes);
    readInt(m_nTiSeconds);
    readInt(m_nDirection);
}

// Copies settings, not the running values such as m_nOutput or m_nAux. A target that is not analog
// still receives the base part; a null target is ignored.
void CBlockAnalog::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    auto* a = dynamic_cast<CBlockAnalog*>(dst);
    if (!a)
        return;
    a->m_nSensor = m_nSensor;
    a->m_nRangeMin = m_nRangeMin;
    a->m_nRangeMax = m_nRangeMax;
    a->m_dGain = m_dGain;
    a->m_nOffset = m_nOffset;
    a->m_nThreshold1 = m_nThreshold1;
    a->m_nThreshold2 = m_nThreshold2;
    a->m_nDecimals = m_nDecimals;
    a->m_nScaleSetting1 = m_nScaleSetting1;
    a->m_nScaleSetting2 = m_nScaleSetting2;
    // The class of the source decides which extra settings are copied. For other kinds the target
    // keeps its own controller settings.
    const BOOL pi = IsKindOf(RUNTIME_CLASS(CBlockPI));
    if (pi) {
        a->m_nPiSetting = m_nPiSetting;
        a->m_dKc = m_dKc;
        a->m_bActive = m_bActive;
        a->m_nTiMinutes = m_nTiMinutes;
        a->m_nTiSeconds = m_nTiSeconds;
    }
    if (pi || IsKindOf(RUNTIME_CLASS(CBlockPWM)))
        a->m_nDirection = m_nDirection;
}

// On FALSE *out is left untouched, so a caller must test the result before using the value.
// Several selectors share one field: D1 and SetA both read m_nThreshold1, but D1 answers only for
// the differential trigger.
BOOL CBlockAnalog::GetKindValue(KindValue which, double* out) const
{
    switch (which) {
    case KindValue::R0: *out = m_nOutput; return TRUE;
    case KindValue::R1: *out = m_nAux; return TRUE;
    case KindValue::R2: *out = m_nIn1; return TRUE;
    case KindValue::R3: *out = m_nIn2; return TRUE;
    case KindValue::D1:
        if (m_nType != kAnalogDifferentialTriggerType)
            return FALSE;
        *out = m_nThreshold1;
        return TRUE;
    case KindValue::D2:
        if (m_nType != kAnalogDifferentialTriggerType)
            return FALSE;
        *out = m_nThreshold2;
        return TRUE;
    // The distance from Operand0 is the index into m_nRunValue, so Operand2 reads element 2. The
    // four enumerators must stay consecutive and in this order.
    case KindValue::Operand0:
    case KindValue::Operand1:
    case KindValue::Operand2:
    case KindValue::Operand3:
        if (m_nType != kMathInstructionType)
            return FALSE;
        *out = m_nRunValue[static_cast<int>(which) - static_cast<int>(KindValue::Operand0)];
        return TRUE;
    case KindValue::Gain: *out = m_dGain; return TRUE;
    case KindValue::Sensor: *out = m_nSensor; return TRUE;
    case KindValue::RangeMin: *out = m_nRangeMin; return TRUE;
    case KindValue::RangeMax: *out = m_nRangeMax; return TRUE;
    case KindValue::Offset: *out = m_nOffset; return TRUE;
    case KindValue::Decimals: *out = m_nDecimals; return TRUE;
    case KindValue::SetA: *out = m_nThreshold1; return TRUE;
    case KindValue::SetB: *out = m_nThreshold2; return TRUE;
    case KindValue::PwmOutput:
        // The PWM keeps its output selection where the PI controller keeps its direction.
        if (!IsKindOf(RUNTIME_CLASS(CBlockPWM)))
            return FALSE;
        *out = m_nDirection;
        return TRUE;
    case KindValue::Kc:
    case KindValue::TiMinutes:
    case KindValue::TiSeconds:
    case KindValue::Direction:
        if (m_nType != kPiControllerType)
            return FALSE;
        *out = which == KindValue::Kc          ? m_dKc
               : which == KindValue::TiMinutes ? m_nTiMinutes
               : which == KindValue::TiSeconds ? m_nTiSeconds
                                               : m_nDirection;
        return TRUE;
    default: return FALSE;
    }
}

// Only the two thresholds can be written here, and every other selector returns FALSE with nothing
// changed. The cast drops the fraction: 12.9 is stored as 12.
BOOL CBlockAnalog::SetKindValue(KindValue which, double value)
{
    switch (which) {
    case KindValue::SetA: m_nThreshold1 = static_cast<int>(value); return TRUE;
    case KindValue::SetB: m_nThreshold2 = static_cast<int>(value); return TRUE;
    default: return FALSE;
    }
}

// Translates a numbered slot into the field that holds it for this type. FALSE means the slot has
// no analog value here, and *value is then not written.
BOOL CBlockAnalog::GetSimSlotValue(int slot, int32_t* value) const
{
    // Slots 2 and 3 carry a 32-bit value as two 16-bit halves, low first.
    auto halves = [&](int v) {
        *value = slot == 2 ? (v & 0xFFFF) : ((v >> 16) & 0xFFFF);
        return TRUE;
    };
    const int t = m_nType;
    switch (slot) {
    case 0:
        // The result of these types is the digital Q, so slot 0 offers no number for them. Their
        // m_nOutput is still reachable through other slots for the comparator and the PWM.
        if (t == kAnalogComparatorType || t == kAnalogThresholdTriggerType || t == kAnalogWatchdogType ||
            t == kAnalogDifferentialTriggerType || t == kPwmType)
            return FALSE; // Q
        *value = m_nOutput;
        return TRUE;
    case 1:
        if (t == kAnalogWatchdogType || t == kAnalogRampType) {
            *value = m_nAux;
            return TRUE;
        }
        if (t == kPiControllerType) {
            *value = m_nPvScaled;
            return TRUE;
        }
        if (t == kAnalogFilterType || t == kMaxMinType) {
            *value = m_nIn1;
            return TRUE;
        }
        if (t == kPwmType) {
            *value = m_nOutput;
            return TRUE;
        }
        return FALSE;
    case 2:
    case 3:
        // The type code comes from the file: only a real PWM has on and off parts.
        if (const auto* pwm = dynamic_cast<const CBlockPWM*>(this)) {
            *value = slot == 2 ? pwm->m_nOffMs : pwm->m_nOnMs;
            return TRUE;
        }
        // For these types the 32-bit value is the output, for the rest it is the first input. An
        // output of 70000 gives 4464 in slot 2 and 1 in slot 3; the masks keep the sign bits of a
        // negative value out of each half.
        if (t == kAnalogComparatorType || InRange(t, kAnalogDerivedTypeFirst, kAnalogDerivedTypeLast))
            return halves(m_nOutput);
        return halves(m_nIn1);
    default: return FALSE;
    }
}

// TRUE says that a step was made, not that the output changed. While the control is not running,
// no field is touched.
BOOL CBlockAnalog::Simulate(IBlockView* view)
{
    if (!IsSimControlRunning(view))
        return FALSE;
    Step(view);
    return TRUE;
}

// Besides answering, this refreshes m_llRun, and the average value kind calls it for that effect
// alone. The time compared is the current stretch since m_llStart plus m_llRun2, the part carried
// over from before an interruption.
BOOL CBlockAnalog::IsPeriodElapsed(IBlockView*)
{
    const ISimClock& clock = GetSimClock();
    // During a pause the call returns before m_llRun is refreshed, so the time measured so far
    // stays as it was.
    if (clock.GetPauseStamp() != 0)
        return FALSE;
    if (clock.IsRunning())
        m_llRun = clock.GetClockMs() - m_llStart;
    // St / N in 64 bits: St may be many days; N below 1 never elapses.
    static const long long kUnitMs[] = {86400000LL, 3600000LL, 60000LL, 1000LL};
    const int base = Par1Base();
    long long period = 0;
    // Bases 0 to 3 pick a unit from the table, while base 4 is a fixed 100 ms that ignores major
    // and minor. With any other base the period stays 0.
    if (base >= 0 && base <= 3) {
        if (Par1Minor() < 1)
            return FALSE;
        // Multiplying before dividing keeps the fraction of a unit: major 1, base 3 and minor 3
        // give 1000 / 3 = 333 ms, whereas 1 / 3 taken first would give 0.
        period = static_cast<long long>(Par1Major()) * kUnitMs[base] / Par1Minor();
    } else if (base == 4) {
        period = 100;
    }
    return m_llRun + m_llRun2 >= period;
}

// Applies gain and offset, rounds half away from zero and limits the result to -32767..32767, so
// -32768 cannot come out.
int CBlockAnalog::ScaleInput(int v) const
{
    double x = v * m_dGain + m_nOffset;
    // A NaN would pass through the clamp unchanged, and converting it to int is undefined, so it
    // becomes 0 first.
    if (std::isnan(x))
        x = 0;
    // Rounds by the first decimal digit. For 2.5 the digit is 5, x becomes 3.5 and the final
    // truncation gives 3; for 2.4 the digit is 4 and the result is 2. Negative values mirror this:
    // -2.5 gives -3.
    if (x != 0 && std::fabs(std::fmod(std::trunc(x * 10), 10.0)) >= 5)
        x += x > 0 ? 1 : -1;
    x = std::clamp(x, -32767.0, 32767.0);
    return static_cast<int>(std::trunc(x));
}

// Both limits are tested before the cast, so the conversion only sees values that lie between lo
// and hi. Fractions are cut towards zero: -3.9 becomes -3. NaN gives 0 without regard to the
// limits.
int CBlockAnalog::LimitReferenced(double v, int lo, int hi)
{
    if (std::isnan(v))
        return 0;
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return static_cast<int>(std::trunc(v));
}

// Chooses between a fixed parameter and the value of the block referenced in slot k. The limits
// apply to the referenced value only; a constant is returned as it is, also when k lies outside
// 0..3.
int CBlockAnalog::RefOr(int k, int constant, int lo, int hi)
{
    if (k < 0 || k > 3 || !m_pRefBlock[k])
        return constant;
    // The result of the call is not tested, so this 0 is what gets limited and returned if the
    // call leaves v alone.
    double v = 0;
    GetReferencedValue(m_pRefBlock[k], &v);
    return LimitReferenced(v, lo, hi);
}

void CBlockAnalog::SwitchQ(int value) { SwitchBlockQ(*this, value); }

// Each shown value needs a cache field of its own; two values sharing one would mark the display
// on every step. An unchanged value leaves m_nDisplayState alone.
void CBlockAnalog::Track(int& cache, int value)
{
    if (cache != value) {
        cache = value;
        m_nDisplayState = 4;
    }
}

// The analog kinds have resets of their own; the general one does not apply.
void CBlockAnalog::ResetAtSimStart(IBlockView*) {}

// ------------------------------------------------------------------ the common threshold rule

namespace {
// On >= Off: hysteresis, on above On and off at or below Off; On < Off: a
// window, Q is 1 exactly while On <= v < Off.
int ThresholdQ(int q, long long v, long long on, long long off)
{
    // With on 100 and off 50, 101 switches on, 50 switches off, and 51 to 100 keep the previous q.
    // With on and off equal there is no such band. With on 50 and off 100 the window rule gives 1
    // for 50 to 99 and 0 from 100 up, whatever q was.
    if (on >= off) {
        if (v > on)
            return 1;
        if (v <= off)
            return 0;
        return q;
    }
    return on <= v && v < off ? 1 : 0;
}

BOOL InputWired(CBlockObj* b, int pin, IBlockView* view)
{
    return b->GetSourceBlock(pin, b->GetDocument(view)) != nullptr;
}
} // namespace

// ------------------------------------------------------------------ 803 comparator

CBlockACOMP::CBlockACOMP() { m_byFlags = 0x1F; }
// The layout row is fixed to 803 whatever type is passed. The flag byte in the default constructor
// equals the last column of that row, so change both together; the other kinds follow the same
// pattern.
CBlockACOMP::CBlockACOMP(int type) : CBlockAnalog(type, FindAnalogLayout(803)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(803));
}

// The thresholds are compared with the difference of the inputs, not with either input. With
// inputs 120 and 105, on 10 and off 5, the output is 15 and Q goes to 1.
void CBlockACOMP::Step(IBlockView*)
{
    m_nIn1 = ReadScaled(0);
    m_nIn2 = ReadScaled(1);
    // The subtraction is done in 64 bits, so it cannot overflow before it is narrowed.
    m_nOutput = SaturateToWord(static_cast<long long>(m_nIn1) - m_nIn2);
    const int on = RefOr(0, m_nThreshold1), off = RefOr(1, m_nThreshold2);
    Track(m_nCacheC, m_nIn1);
    Track(m_nCacheD, m_nIn2);
    Track(m_nWorkA, on);
    Track(m_nWorkB, off);
    SwitchQ(ThresholdQ(Q(), m_nOutput, on, off));
}

void CBlockACOMP::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    // Values are preset only when both inputs are open. Each then shows the offset, which is what
    // a scaled zero amounts to, and the difference is 0. With one input wired the fields wait for
    // the first step.
    if (!InputWired(this, 0, view) && !InputWired(this, 1, view)) {
        m_nIn1 = m_nIn2 = m_nOffset;
        m_nOutput = 0;
        RefreshSheets(view);
    }
}

// ------------------------------------------------------------------ 804 threshold trigger

CBlockATHTRG::CBlockATHTRG() { m_byFlags = 0x1F; }
CBlockATHTRG::CBlockATHTRG(int type) : CBlockAnalog(type, FindAnalogLayout(804)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(804));
}

// The output is simply the scaled input, and the same number feeds the threshold rule. A block
// referenced in slot 0 or 1 replaces the on or off constant.
void CBlockATHTRG::Step(IBlockView*)
{
    m_nOutput = m_nIn1 = ReadScaled(0);
    const int on = RefOr(0, m_nThreshold1), off = RefOr(1, m_nThreshold2);
    Track(m_nCacheC, m_nIn1);
    Track(m_nWorkA, on);
    Track(m_nWorkB, off);
    SwitchQ(ThresholdQ(Q(), m_nOutput, on, off));
}

void CBlockATHTRG::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    if (!InputWired(this, 0, view)) {
        m_nOutput = m_nIn1 = m_nOffset;
        RefreshSheets(view);
    }
}

// ------------------------------------------------------------------ 805 amplifier

CBlockAAMP::CBlockAAMP() { m_byFlags = 0x3F; }
CBlockAAMP::CBlockAAMP(int type) : CBlockAnalog(type, FindAnalogLayout(805)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(805));
}

void CBlockAAMP::Step(IBlockView* view)
{
    m_nOutput = m_nIn1 = ReadScaled(0);
    // Cleared before the trace because the flag is tested after it; a hit left from an earlier
    // step would otherwise force the recomputation.
    m_bFound = 0;
    m_pTraceOrigin = this;
    int count = 0;
    TraceFeedback(view, this, m_nFirstWiredInput, &count);
    if (m_bFound)
        RecomputeFromUpstream(view);
    Track(m_nCacheC, m_nIn1);
}

// Follows input 0 upwards to the nearest analog block and applies this block's gain and offset to
// its output. With 100 upstream, gain 2 and offset 5 the output is 205. If there is no document or
// the chain ends first, the value is 0 and the output is the scaled zero.
void CBlockAAMP::RecomputeFromUpstream(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    int value = 0;
    CBlockObj* b = this;
    // Every block is visited at most once on a walk that does not loop.
    const long long limit = doc ? doc->GetBlockList().GetCount() + 1 : 0;
    for (long long steps = 0; doc && steps < limit; ++steps) {
        CBlockObj* s = b->GetSourceBlock(0, doc);
        // A connector of this class has to be replaced by the block feeding it for the walk to go
        // on; if nothing feeds it, the walk ends.
        if (s && s->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
            s = static_cast<CBlockFemale*>(s)->GetFeedingBlock(doc);
        if (!s)
            break;
        // The first analog block ends the walk, and on a looped wire that can be this block
        // itself, whose output Step has just set.
        if (auto* a = dynamic_cast<CBlockAnalog*>(s)) {
            value = a->m_nOutput;
            break;
        }
        b = s;
    }
    m_nOutput = ScaleInput(value);
}

void CBlockAAMP::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    if (!InputWired(this, 0, view)) {
        m_nOutput = m_nIn1 = m_nOffset;
        RefreshSheets(view);
    }
}

// ------------------------------------------------------------------ 806 watchdog

CBlockAWDOG::CBlockAWDOG() { m_byFlags = 0x1E; }
CBlockAWDOG::CBlockAWDOG(int type) : CBlockAnalog(type, FindAnalogLayout(806)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(806));
    m_bProtect = 0;
}

// Input 0 enables the watch and input 1 carries the analog value. A rising enable stores the
// current value in m_nAux as the reference, and Q is 1 while the value lies outside the band
// around it.
void CBlockAWDOG::Step(IBlockView* view)
{
    m_nOutput = m_nIn1 = ReadScaled(1);
    ReadInputs(view);
    if (IsRisingInput(*this, 0))
        m_nAux = m_nIn1;
    else if (IsFallingInput(*this, 0))
        m_nAux = 0;
    const int d1 = RefOr(0, m_nThreshold1), d2 = RefOr(1, m_nThreshold2);
    // The reference is dropped while disabled, so each new enable starts from a fresh value.
    if (m_nPinValue[0] == 0) {
        m_nAux = 0;
        SwitchQ(0);
    } else {
        const long long x = m_nIn1, ref = m_nAux;
        // With reference 100, d1 10 and d2 5, Q is 1 below 95 or above 110; 95 and 110 themselves
        // still give 0. The 64-bit operands keep the sums from overflowing.
        SwitchQ(x < ref - d2 || x > ref + d1 ? 1 : 0);
    }
    Track(m_nCacheC, m_nIn1);
    Track(m_nCacheD, m_nAux);
    Track(m_nWorkA, d1);
    Track(m_nWorkB, d2);
}

void CBlockAWDOG::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_nAux = 0;
    // The analog value sits on input 1 here, not on input 0 as in the neighbouring kinds.
    if (!InputWired(this, 1, view)) {
        m_nOutput = m_nIn1 = m_nOffset;
        RefreshSheets(view);
    }
}

// ------------------------------------------------------------------ 807 differential trigger

CBlockADTRG::CBlockADTRG() { m_byFlags = 0x1E; }
CBlockADTRG::CBlockADTRG(int type) : CBlockAnalog(type, FindAnalogLayout(807)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(807));
}

// The off point is not stored but follows from on plus delta, and both numbers are taken straight
// from the block without looking at references.
void CBlockADTRG::Step(IBlockView*)
{
    m_nOutput = m_nIn1 = ReadScaled(0);
    const long long on = m_nThreshold1, delta = m_nThreshold2, v = m_nIn1;
    Track(m_nCacheC, m_nIn1);
    Track(m_nWorkA, m_nThreshold1);
    Track(m_nWorkB, m_nThreshold2);
    // With on 100 and delta -20, Q goes on above 100 and off at 80 or less; from 81 to 100 SwitchQ
    // is not called and Q holds. With delta 20, Q is 1 exactly for 100 to 119.
    if (delta <= 0) {
        if (v > on)
            SwitchQ(1);
        else if (v <= on + delta)
            SwitchQ(0);
    } else {
        SwitchQ(on <= v && v < on + delta ? 1 : 0);
    }
}

void CBlockADTRG::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    if (!InputWired(this, 0, view)) {
        m_nOutput = m_nIn1 = m_nOffset;
        RefreshSheets(view);
    }
}

// ------------------------------------------------------------------ 815 Mathematic instruction

CBlockAMATH::CBlockAMATH() { m_byFlags = 0x3F; }
CBlockAMATH::CBlockAMATH(int type) : CBlockAnalog(type, FindAnalogLayout(815)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(815));
    Par2Base() = 1;
    m_nSimMin = -32768;
    m_nSimMax = 32767;
}

// The operands are loaded with the constants on every step, so a disabled block reports its
// parameters. Only while input 0 is 1 are references resolved, and that must happen before
// EvaluateFormula is called.
void CBlockAMATH::Step(IBlockView* view)
{
    const int constants[4] = {Par1Major(), Par2Major(), Par3Major(), Par4Major()};
    for (int k = 0; k < 4; ++k)
        m_nRunValue[k] = constants[k];
    ReadInputs(view);
    if (m_nPinValue[0] == 1) {
        for (int k = 0; k < 4; ++k)
            m_nRunValue[k] = RefOr(k, constants[k], -32768, 32767);
        EvaluateFormula();
    } else {
        if (IsFallingInput(*this, 0))
            MathError() = 0;
        // With the switch at 0 a disabled block outputs 0; with any other setting it holds its
        // last result.
        if (ParSwitch() == 0)
            m_nOutput = 0;
    }
    Track(m_nCacheD, m_nOutput);
}

void CBlockAMATH::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_nOutput = 0;
    MathError() = 0;
    m_nIn2 = 0;
}

// Unlike the reset at start, this leaves m_nOutput as it is and clears only the error and m_nIn2.
void CBlockAMATH::ResetAtSimStop(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStop(view);
    MathError() = 0;
    m_nIn2 = 0;
}

// ------------------------------------------------------------------ 816 multiplexer

CBlockAMUX::CBlockAMUX() { m_byFlags = 0x3F; }
CBlockAMUX::CBlockAMUX(int type) : CBlockAnalog(type, FindAnalogLayout(816)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(816));
    m_nSimMin = -32768;
    m_nSimMax = 32767;
}

void CBlockAMUX::Step(IBlockView* view)
{
    ReadInputs(view);
    if (m_nPinValue[0] == 0) {
        m_nOutput = 0;
    } else {
        // Input 1 weighs 2 and input 2 weighs 1, so k stays within 0..3. With input 1 on and input
        // 2 off, k is 2 and the third parameter, or the block referenced in slot 2, is passed on.
        const int k = (m_nPinValue[1] ? 2 : 0) + (m_nPinValue[2] ? 1 : 0);
        const int constants[4] = {Par1Major(), Par2Major(), Par3Major(), Par4Major()};
        m_nOutput = RefOr(k, constants[k]);
    }
    Track(m_nCacheD, m_nOutput);
}

void CBlockAMUX::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_nOutput = 0;
}

// ------------------------------------------------------------------ 822 average value

CBlockAVGVAL::CBlockAVGVAL() { m_byFlags = 0x3F; }
CBlockAVGVAL::CBlockAVGVAL(int type) : CBlockAnalog(type, FindAnalogLayout(822)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(822));
    // These defaults make the sampling period one full day: 1 * 86400000 / 1 ms.
    Par1Major() = 1;
    Par1Minor() = 1;
    Par1Base() = 0;
    m_nSimMax = 32767;
}

// Input 0 enables sampling, input 1 resets and input 2 is the value. A period is split into n
// equal intervals, and one sample is taken as each of them elapses.
void CBlockAVGVAL::Step(IBlockView* view)
{
    ReadInputs(view);
    const LONGLONG now = SimNow();
    // Reset wins over everything else in the step. It also restarts the timing and drops the
    // carried time, and returns before any sample can be taken.
    if (m_nPinValue[1] == 1 || m_nDisplayState == -2) {
        m_nDisplayState = 4;
        m_nAux = 0;
        m_nOutput = 0;
        m_nIn2 = 0;
        m_llStart = now;
        m_llRun2 = 0;
        return;
    }
    const int n = Par1Minor();
    if (n < 1) {
        // No number of samples: nothing is sampled.
        m_nOutput = 0;
        return;
    }
    // When the enable falls, the call is made only to refresh m_llRun, which is then kept as
    // carried time. It must come before m_llStart is moved below. With an interval of 1000 ms,
    // interrupted after 300 ms, the sample is due 700 ms after the enable returns.
    if (IsFallingInput(*this, 0)) {
        IsPeriodElapsed(view);
        m_llRun2 = m_llRun;
    }
    if (m_bPinChanged[0])
        m_llStart = now;
    // The enable is tested first, so the elapsed time is not refreshed while input 0 is low.
    if (m_nPinValue[0] == 1 && IsPeriodElapsed(view)) {
        m_nIn1 = ReadAnalogInput(nullptr, 2);
        // Each sample adds its share at once. With n at 4, the samples 100, 104, 96 and 100 add
        // 25, 26, 24 and 25, and the fourth sets the output to 100. Until then the output keeps
        // the previous average.
        m_nIn2 += m_nIn1 / n;
        m_nAux += 1;
        if (m_nAux == n) {
            m_nOutput = m_nIn2;
            m_nIn2 = 0;
        }
        // The count stays at n after a full set so that it can be shown. With n at 4, the next
        // sample makes it 5 and it is set back to 1, as the first of the new set.
        if (m_nAux > n)
            m_nAux = 1;
        // The next interval is measured from this sample, and the carried time has been used up.
        m_llStart = now;
        m_llRun2 = 0;
    }
    Track(m_nCacheC, m_nAux);
    Track(m_nCacheD, m_nOutput);
}

void CBlockAVGVAL::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_nOutput = 0;
    m_nAux = 0;
}
