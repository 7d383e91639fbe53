// A/B-phase output, MOV, power meter and constant.
#include "blocks/kinds/latekinds.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/kindlayout.h"
#include "blocks/kinds/kindstep.h"

#include <algorithm>
#include <climits>
#include <vector>

// As in MFC, an archive creates a stored object by its class name through the default constructor
// and then calls Serialize, so the class names and the schema number belong to the file format.
IMPLEMENT_SERIAL(CBlockABPO, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockMOV, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockPowerMeter, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockConst, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockABPO);
REGISTER_BLOCK_CREATOR(CBlockMOV);
REGISTER_BLOCK_CREATOR(CBlockPowerMeter);
REGISTER_BLOCK_CREATOR(CBlockConst);

namespace {

// The source words run from pin 0 past the inputs: row 890 has two inputs but fills four slots.
// ApplyKindLayout ignores words from BLOCK_PIN_COUNT on.
const KindLayout kLateLayouts[] = {
    {887, 4, {52, 52, 52, 55, 94, 78, 83, 56}, 22, 8, 0x06},
    {888, 3, {52, 52, 55, 94, 56, 56}, 22, 6, 0x3E},
    {889, 4, {52, 52, 52, 55, 72, 90, 85, 89, 84, 94}, 22, 10, 0x1E},
    {890, 2, {52, 55, 53, 53}, 10, 4, 0x3E},
};

const KindLayout& Layout(int type)
{
    const KindLayout* l = FindKindLayout(kLateLayouts, type);
    // The constructors pass their own literal code, which has a row; the first row only keeps the
    // reference valid for any other code.
    return l ? *l : kLateLayouts[0];
}

// One function serves both directions, so storing and loading cannot differ in the order of
// fields.
template <class T>
void Field(CArchive& ar, T& v)
{
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

void IntField(CArchive& ar, int& v)
{
    // The int32_t copy fixes the stored width. When storing, v gets its own value back.
    int32_t x = v;
    Field(ar, x);
    v = x;
}

// The first block of an analog flag range: 4288 analog flags, 24000
// retentive analog flags; another area has none.
long long AreaBase(int area) { return area == 0 ? 4288 : area == 1 ? 24000 : -1; }

} // namespace

// ------------------------------------------------------------------ 887 A/B-phase output

CBlockABPO::CBlockABPO() { m_byFlags = Layout(887).flags; }
// The row is chosen by the literal 887, not by the argument; the base constructor has to run first
// because ApplyKindLayout overwrites fields of the finished object.
CBlockABPO::CBlockABPO(int type) : CBlockObj(type, Layout(887).inputs) { ApplyKindLayout(this, Layout(887)); }

void CBlockABPO::Serialize(CArchive& ar)
{
    // The common part comes first, then the fields in this order; a changed order would misread
    // stored files.
    CBlockObj::Serialize(ar);
    IntField(ar, m_nOutputPin);
    IntField(ar, m_nMode);
    Field(ar, m_nPulseWidth);
    Field(ar, m_nCycle);
}

void CBlockABPO::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    // A destination of another class gets only the common part. The running flag and the pulse
    // count are not copied here.
    if (auto* d = dynamic_cast<CBlockABPO*>(dst)) {
        d->m_nOutputPin = m_nOutputPin;
        d->m_nMode = m_nMode;
        d->m_nPulseWidth = m_nPulseWidth;
        d->m_nCycle = m_nCycle;
    }
}

BOOL CBlockABPO::IsDurationPassed(IBlockView* view)
{
    if (SimSuspended())
        return FALSE;
    // With the clock running, the elapsed time is taken anew from m_llStart; in timed stepping
    // each call adds 10 ms. In any other state m_llRun stays as it is.
    if (SimTimeRunning())
        m_llRun = m_llRun2 + SimNow() - m_llStart;
    else if (IsSimTimedStepping(view))
        m_llRun += 10;
    // The width is in 0.01 ms, so 50000 with 4 pulses gives 2000 ms. The first factor is a double,
    // which keeps the product from wrapping in 32 bits.
    const double duration = static_cast<double>(m_nPulseWidth) * m_nCycle * 0.01;
    if (static_cast<double>(m_llRun) < duration)
        return FALSE;
    // The last call usually overshoots, so the elapsed time is set back to the exact duration.
    m_llRun = static_cast<LONGLONG>(duration);
    return TRUE;
}

BOOL CBlockABPO::Simulate(IBlockView* view)
{
    ReadInputs(view);
    // Pin 1 is the reset and wins over a start on pin 0 in the same scan.
    if (m_nPinValue[1] == 1) {
        SwitchBlockQ(*this, 0);
        m_bRunning = 0;
        m_llRun = m_llRun2 = 0;
        m_nPulseCount = 0;
    } else if (m_bPinChanged[0]) {
        m_bPinChanged[0] = 0;
        // A rising edge starts the train, or restarts one already running. A falling edge does not
        // stop it.
        if (m_nPinValue[0] == 1) {
            m_nPulseCount = 0;
            m_bRunning = 1;
            SwitchBlockQ(*this, 1);
            m_llStart = SimNow();
            m_llRun = 0;
        }
        m_llRun2 = 0;
    }
    // The order of the tests matters, because IsDurationPassed advances m_llRun. With a cycle
    // count of 0 it is not called and the output stays on until the reset.
    if (m_bRunning && m_nCycle != 0 && IsDurationPassed(view)) {
        SwitchBlockQ(*this, 0);
        m_bRunning = 0;
        m_llRun2 = 0;
    }
    return TRUE;
}

void CBlockABPO::ResetAtSimStart(IBlockView*)
{
    m_llStart = m_llRun = m_llRun2 = 0;
    m_bRunning = 0;
    m_nPulseCount = 0;
}

// ------------------------------------------------------------------ 888 MOV

CBlockMOV::CBlockMOV() { m_byFlags = Layout(888).flags; }
CBlockMOV::CBlockMOV(int type) : CBlockObj(type, Layout(888).inputs) { ApplyKindLayout(this, Layout(888)); }

void CBlockMOV::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    IntField(ar, m_nDestArea);
    IntField(ar, m_nDestOffset);
}

void CBlockMOV::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    if (auto* d = dynamic_cast<CBlockMOV*>(dst)) {
        d->m_nDestArea = m_nDestArea;
        d->m_nDestOffset = m_nDestOffset;
    }
}

BOOL CBlockMOV::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_bPinChanged[0] = 0;
    // The input is followed while pin 0 is 1; when it drops, m_llRun holds the last value.
    if (m_nPinValue[0] == 1) {
        const LONGLONG v = ReadAnalogInput(nullptr, 1);
        if (v != m_llRun)
            m_llRun = v;
    }
    return TRUE;
}

BOOL CBlockMOV::GetKindValue(KindValue which, double* out) const
{
    if (which == KindValue::MovTargetKind) {
        *out = m_nDestArea;
        return TRUE;
    }
    if (which == KindValue::MovTargetIndex) {
        *out = m_nDestOffset;
        return TRUE;
    }
    return FALSE;
}

// ------------------------------------------------------------------ 889 power meter

CBlockPowerMeter::CBlockPowerMeter() { m_byFlags = Layout(889).flags; }
CBlockPowerMeter::CBlockPowerMeter(int type) : CBlockObj(type, Layout(889).inputs)
{
    ApplyKindLayout(this, Layout(889));
}

void CBlockPowerMeter::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    IntField(ar, m_nPrimaryCurrent);
    IntField(ar, m_nVoltage);
    Field(ar, m_fAmplifier);
    IntField(ar, m_nInterval);
    IntField(ar, m_nDataArea);
    IntField(ar, m_nDataOffset);
}

void CBlockPowerMeter::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    if (auto* d = dynamic_cast<CBlockPowerMeter*>(dst)) {
        d->m_nPrimaryCurrent = m_nPrimaryCurrent;
        d->m_nVoltage = m_nVoltage;
        d->m_fAmplifier = m_fAmplifier;
        d->m_nInterval = m_nInterval;
        d->m_nDataArea = m_nDataArea;
        d->m_nDataOffset = m_nDataOffset;
    }
}

// Time counts from m_llStart, which Simulate sets at the end of each interval, so time with pin 0
// low counts as well. The 64-bit product is needed above 35791 minutes; the default of 5 gives
// 300000 ms.
BOOL CBlockPowerMeter::IsIntervalElapsed(IBlockView*)
{
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning())
        m_llRun = SimNow() - m_llStart;
    return m_llRun >= static_cast<long long>(m_nInterval) * 60000;
}

BOOL CBlockPowerMeter::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nInput = ReadAnalogInput(nullptr, 2);
    IBlockDocument* doc = GetDocument(view);
    CBlockObj* low = nullptr;
    CBlockObj* high = nullptr;
    const long long base = AreaBase(m_nDataArea);
    if (doc && base >= 0) {
        // The total is a 32-bit number in two neighbouring flags, low word first: area 1 with
        // offset 0 uses 24000 and 24001. The sum is 64-bit so that a large offset cannot overflow.
        const long long lowNumber = base + m_nDataOffset;
        std::vector<CBlockObj*> pair;
        if (lowNumber <= INT_MAX)
            doc->GetBlocksNumbered(static_cast<int>(lowNumber),
                                   static_cast<int>(std::min<long long>(lowNumber + 1, INT_MAX)), &pair);
        // The first block found with each number is used. A missing one stays null, reads as 0 and
        // is not written.
        for (CBlockObj* b : pair) {
            if (!low && b->m_nNumber == lowNumber)
                low = b;
            else if (!high && b->m_nNumber == lowNumber + 1)
                high = b;
            if (low && high)
                break;
        }
    }
    // The reset clears the stored total at once, without waiting for the interval.
    if (m_nPinValue[1] == 1) {
        SwitchBlockQ(*this, 0);
        if (low)
            low->m_nAnalogValue = 0;
        if (high)
            high->m_nAnalogValue = 0;
        m_dEnergy = 0;
    } else if (m_nPinValue[0] == 1 && IsIntervalElapsed(view)) {
        // This is the energy of one interval only. With the defaults and an input of 100 it is 5 *
        // 1 * 220 * 30 * 100 / 60000 = 55; a negative input adds nothing.
        m_dEnergy = m_nInput < 0 ? 0
                                 : static_cast<double>(m_nInterval) * m_fAmplifier * m_nVoltage * m_nPrimaryCurrent *
                                       m_nInput / 60000.0;
        // The masks remove the sign extension, so a flag holding -1 counts as 65535. High 1 and
        // low 5 make 65541; adding 55 gives 65596, written back as high 1 and low 60.
        const uint32_t stored = (static_cast<uint32_t>(high ? high->m_nAnalogValue & 0xFFFF : 0) << 16) |
                                static_cast<uint32_t>(low ? low->m_nAnalogValue & 0xFFFF : 0);
        double total = stored + m_dEnergy;
        // The limits come before the conversion to uint32_t, which is undefined for NaN and values
        // out of range. Q shows that the total was limited and falls again at the next interval
        // that fits.
        if (std::isnan(total) || total < 0) {
            total = 0;
            SwitchBlockQ(*this, 1);
        } else if (total > 4294967295.0) {
            total = 4294967295.0;
            SwitchBlockQ(*this, 1);
        } else {
            SwitchBlockQ(*this, 0);
        }
        // The fraction is cut off here and not carried into the next interval.
        const auto t = static_cast<uint32_t>(total);
        if (low)
            low->m_nAnalogValue = static_cast<int>(t & 0xFFFF);
        if (high)
            high->m_nAnalogValue = static_cast<int>(t >> 16);
        m_llStart = SimNow();
        m_llRun = 0;
    }
    return TRUE;
}

// The total in the two flags is left alone; only the reset input clears it.
void CBlockPowerMeter::ResetAtSimStart(IBlockView*)
{
    m_llStart = m_llRun = 0;
    m_nInput = 0;
    m_dEnergy = 0;
}

BOOL CBlockPowerMeter::GetKindValue(KindValue which, double* out) const
{
    // P is the energy of the last interval, not the accumulated total.
    if (which == KindValue::P) {
        *out = m_dEnergy;
        return TRUE;
    }
    if (which == KindValue::P0) {
        *out = m_nInput;
        return TRUE;
    }
    switch (which) {
    case KindValue::PrimaryCurrent: *out = m_nPrimaryCurrent; return TRUE;
    case KindValue::Voltage: *out = m_nVoltage; return TRUE;
    case KindValue::Amplifier: *out = m_fAmplifier; return TRUE;
    case KindValue::Interval: *out = m_nInterval; return TRUE;
    case KindValue::DataArea: *out = m_nDataArea; return TRUE;
    case KindValue::DataOffset: *out = m_nDataOffset; return TRUE;
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ 890 constant

CBlockConst::CBlockConst() { m_byFlags = Layout(890).flags; }
CBlockConst::CBlockConst(int type) : CBlockObj(type, Layout(890).inputs) { ApplyKindLayout(this, Layout(890)); }

void CBlockConst::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    IntField(ar, m_nConstant);
}

void CBlockConst::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    if (auto* d = dynamic_cast<CBlockConst*>(dst))
        d->m_nConstant = m_nConstant;
}

BOOL CBlockConst::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_bPinChanged[0] = 0;
    // The output follows the level of pin 0: the constant at 1, otherwise 0.
    m_llRun = m_nPinValue[0] == 1 ? m_nConstant : 0;
    return TRUE;
}

// ------------------------------------------------------------------ settings shown beside the blocks

BOOL CBlockABPO::GetKindValue(KindValue which, double* out) const
{
    // For a value this kind does not have, the result is FALSE and *out stays untouched.
    switch (which) {
    case KindValue::OutputPin: *out = m_nOutputPin; return TRUE;
    case KindValue::PulseMode: *out = m_nMode; return TRUE;
    case KindValue::PulseWidth: *out = m_nPulseWidth; return TRUE;
    case KindValue::PulseCycle: *out = m_nCycle; return TRUE;
    default: return FALSE;
    }
}

BOOL CBlockConst::GetKindValue(KindValue which, double* out) const
{
    if (which != KindValue::Constant)
        return FALSE;
    *out = m_nConstant;
    return TRUE;
}
