// Up/down counter, hours counter and threshold trigger.
#include "blocks/kinds/counters.h"

#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/drawhelpers.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/kinds/timebase.h"
#include "blocks/simclock.h"

#include <algorithm>
#include <cmath>

// Runs three counting blocks in simulation. Each Simulate refreshes the pins with ReadInputs,
// updates its count or time from pin levels and the m_bPinChanged edge flags, then sets the output
// through SwitchQ. The edge flags that drive counting are cleared at the end of a step, so one
// edge acts once. Each kind takes at least one parameter from a referenced block when one is set,
// otherwise the typed value, and reads it again while running. ResetAtSimStart has to precede the
// first step because it sets the counts or time stamps that later steps build on.
IMPLEMENT_SERIAL(CBlockCOUNTER, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockCOUNTER);
IMPLEMENT_SERIAL(CBlockHCOUNTER, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockHCOUNTER);
IMPLEMENT_SERIAL(CBlockTHTRG, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockTHTRG);

namespace {
// A 32-bit value as two registers, low half first.
BOOL SplitSlot(int slot, LONGLONG v, int32_t* value)
{
    // For 70000 (0x11170), slot 2 gives 4464 and slot 3 gives 1. Any other slot returns FALSE and
    // leaves *value untouched.
    if (slot == 2)
        *value = static_cast<int32_t>(v & 0xFFFF);
    else if (slot == 3)
        *value = static_cast<int32_t>((v >> 16) & 0xFFFF);
    else
        return FALSE;
    return TRUE;
}

// Q from a value and On/Off thresholds: a hysteresis when On >= Off (above
// sets, below clears, between holds), a window [On, Off) otherwise.
int ThresholdQ(int q, double v, double on, double off, BOOL strictOn)
{
    // With On 5 and Off 3, a non-strict test sets at 5, holds at 3 and 4 and clears at 2. With On
    // 3 and Off 5, the result is 1 for 3 and 4 only. strictOn has no effect on the window. If On
    // equals Off, no value is left that holds.
    if (on >= off) {
        if (strictOn ? v > on : v >= on)
            return 1;
        if (strictOn ? v <= off : v < off)
            return 0;
        return q;
    }
    return on <= v && v < off;
}
} // namespace

// ------------------------------------------------------------------ 800 up/down counter

CBlockCOUNTER::CBlockCOUNTER() { m_byFlags = 0x1F; }
CBlockCOUNTER::CBlockCOUNTER(int type) : CBlockObj(type, 4)
{
    m_wDeviceSize = 24;
    m_nKindWord = 6;
    m_byFlags = 0x1F;
    SetSourceMarkers(0, {52, 52, 52, 55, 59, 53});
    // Gives the block a count to show before any simulation has called ResetAtSimStart.
    m_llRun = StartValue();
    // Simulate uses this as the upper limit for counting up.
    m_nSimMax = 999999;
}

LONGLONG CBlockCOUNTER::StartCount(IBlockView* view) const
{
    IBlockDocument* doc = GetDocument(view);
    // Without a document the series is unknown and the start value applies.
    return doc && doc->GetSeriesByte() == 0x11 ? 0 : StartValue();
}

void CBlockCOUNTER::ResetAtSimStart(IBlockView* view) { m_llRun = StartCount(view); }

// R has priority over Cnt: while it is 1 the count is put back to StartCount at every step and Q
// stays 0.
BOOL CBlockCOUNTER::Simulate(IBlockView* view)
{
    ReadInputs(view);
    // A referenced threshold is limited to the counter's own range and loses its fraction, so 12.9
    // acts as 12 and -4 as 0. A typed constant is used as it is.
    auto threshold = [this](int k, int constant) -> double {
        if (!m_pRefBlock[k])
            return constant;
        double v = 0;
        GetReferencedValue(m_pRefBlock[k], &v);
        return std::trunc(std::clamp(v, 0.0, 999999.0));
    };
    const double on = threshold(0, Par1Major()), off = threshold(1, Par2Major());
    const int r = m_nPinValue[0], cnt = m_nPinValue[1], dir = m_nPinValue[2];
    if (r == 1) {
        if (m_bPinChanged[0])
            m_nDisplayState = -2;
        SwitchQ(0, view);
        m_llRun = StartCount(view);
    } else {
        if (m_bPinChanged[0])
            m_nDisplayState = -2;
        if (m_bPinChanged[1]) {
            // Only the rising edge of Cnt counts; the falling edge just requests a redraw.
            if (cnt == 0) {
                m_nDisplayState = -2;
            } else if (dir == 0) {
                // The count stops at m_nSimMax and, downwards, at 0; it does not wrap around.
                if (m_llRun < m_nSimMax)
                    ++m_llRun;
                m_nDisplayState = -3;
            } else {
                if (m_llRun > 0)
                    --m_llRun;
                m_nDisplayState = -3;
            }
        }
        SwitchQ(ThresholdQ(Q(), static_cast<double>(m_llRun), on, off, FALSE), view);
    }
    // Cleared on the reset path too, so an edge that arrives while R is 1 is not counted once R
    // drops.
    m_bPinChanged[1] = 0;
    return TRUE;
}

BOOL CBlockCOUNTER::GetSimSlotValue(int slot, int32_t* value) const { return SplitSlot(slot, m_llRun, value); }

void CBlockCOUNTER::DrawSimState(IBlockView* view, CDC* dc, BOOL paused)
{
    CBlockObj::DrawSimState(view, dc, paused);
    if (m_strValueText.IsEmpty() || m_nDisplayState < -1 || m_nDisplayState > 3) {
        m_strValueText = CString::Formatted(u"%6ld", static_cast<long>(m_llRun));
        // -1 marks the text as current, which avoids formatting it again until a step requests it.
        m_nDisplayState = -1;
    }
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockCOUNTER::DrawOnlineState(IBlockView* view, CDC* dc)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    m_strValueText = CString::Formatted(u"%6ld", static_cast<long>(m_llRun));
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockCOUNTER::DrawValueBox(CDC* dc, IBlockView*) { DrawValueBand(this, dc, m_strValueText, m_size.cx * 3 / 2); }

// ------------------------------------------------------------------ 801 hours counter

CBlockHCOUNTER::CBlockHCOUNTER() { m_byFlags = 0x1E; }
CBlockHCOUNTER::CBlockHCOUNTER(int type) : CBlockObj(type, 4)
{
    m_wDeviceSize = 24;
    m_nKindWord = 7;
    m_byFlags = 0x1E;
    SetSourceMarkers(0, {52, 52, 52, 55, 59, 58, 53});
    m_bProtect = 1;
    ParOption() = 0;
    Par1Base() = 0;
    m_nSimMax = 9999;
}

LONGLONG CBlockHCOUNTER::DerivedInterval()
{
    if (m_pRefBlock[0]) {
        double v = 0;
        GetReferencedValue(m_pRefBlock[0], &v);
        // A reference counts in hours. Above 9999 the interval is held at 599999 minutes, which is
        // 9999 h 59 m.
        if (v > 9999)
            return 599999;
        // Written as a negation so that NaN gives 0 as well as negative values.
        if (!(v >= 0))
            return 0;
        return static_cast<LONGLONG>(v * 60);
    }
    const LONGLONG mi = static_cast<LONGLONG>(Par1Major()) * 60 + Par1Minor();
    // Also keeps the remainder below from dividing by zero. An interval of 0 makes Q 1 as soon as
    // the block measures.
    if (mi == 0)
        return 0;
    // With MI 100 h (6000 min) and an OT start of 130 h (7800 min), 1800 min of the current
    // interval are used, so 4200 remain.
    return mi - m_nOperatingStart % mi;
}

void CBlockHCOUNTER::ResetAtSimStart(IBlockView*)
{
    m_nOperatingStart = static_cast<LONGLONG>(Par2Major()) * 60 + Par2Minor();
    m_nOperatingMinutes = m_nOperatingBase = m_nOperatingStart;
    m_nIntervalSeen = static_cast<LONGLONG>(Par1Major()) * 60 + Par1Minor();
    m_llStart = m_llStamp = 0;
    // Makes the first step load MN from DerivedInterval, whatever m_nIntervalSeen holds.
    m_bFirstStep = TRUE;
}

BOOL CBlockHCOUNTER::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int r = m_nPinValue[0], en = m_nPinValue[1], ral = m_nPinValue[2];
    const LONGLONG d = DerivedInterval();
    // A change of the derived interval during the run, for example through the referenced block,
    // restarts MN from the new interval.
    if (m_bFirstStep || d != m_nIntervalSeen) {
        m_nRemainingMinutes = d;
        m_nIntervalSeen = d;
        m_bFirstStep = FALSE;
    }
    // The order of the branches is the priority: Ral, then R, then En. Nothing is measured while
    // Ral or R is 1.
    if (ral == 1) {
        if (m_bPinChanged[2]) {
            SwitchQ(0, view);
            m_nOperatingMinutes = m_nOperatingBase = 0;
            // With a typed MI, DerivedInterval now returns the whole MI. If that differs from the
            // interval last seen, the next step reloads MN with it.
            m_nOperatingStart = 0; // the stored start value stays as the user set it
        }
    } else if (m_bPinChanged[2]) {
        // Measuring starts again from now; otherwise the time spent in reset would count as
        // operating time.
        if (en == 1 && r == 0)
            m_llStart = SimNow();
    } else if (r == 1) {
        if (m_bPinChanged[0]) {
            SwitchQ(0, view);
            // R gives the whole typed MI, not DerivedInterval, which would take off the part used
            // by the OT start value.
            m_nRemainingMinutes =
                m_pRefBlock[0] ? DerivedInterval() : static_cast<LONGLONG>(Par1Major()) * 60 + Par1Minor();
            // Moves the base up to OT, to match the new time stamp set when R or En lets measuring
            // resume.
            m_nOperatingBase = m_nOperatingMinutes;
        }
    } else if (m_bPinChanged[0]) {
        if (en == 1)
            m_llStart = SimNow();
    } else if (en == 0) {
        // With option 0, Q falls together with En; with another option it keeps its state.
        if (ParOption() == 0)
            SwitchQ(0, view);
    } else {
        if (m_bPinChanged[1]) {
            m_llStart = SimNow();
            // Time stamp and base move together, because the elapsed time below is counted from
            // this pair. A part of a minute from before En fell is dropped.
            m_nOperatingBase = m_nOperatingMinutes;
        }
        if (!SimSuspended() && SimTimeRunning()) {
            // Milliseconds not yet booked as minutes. After 130000 ms with nothing booked, q is 2;
            // the next step subtracts 120000 and carries on from the remaining 10000.
            m_llRun = SimNow() - m_llStart - (m_nOperatingMinutes - m_nOperatingBase) * 60000;
            if (m_llRun >= 60000) {
                const LONGLONG q = m_llRun / 60000;
                m_nOperatingMinutes += q;
                m_nRemainingMinutes = std::max<LONGLONG>(m_nRemainingMinutes - q, 0);
                if (m_nOperatingMinutes >= 6000000)
                    m_nOperatingMinutes = m_nOperatingBase = 5999940; // 99999 h
            }
        }
        // MN stays at 0 once it has run out, so Q remains 1 until MN is loaded again or a reset
        // clears Q.
        SwitchQ(m_nRemainingMinutes == 0 ? 1 : 0, view);
    }
    for (int i = 0; i < m_nInputs && m_nSource[i] != SRC_PARAMETER; ++i)
        m_bPinChanged[i] = 0;
    return TRUE;
}

BOOL CBlockHCOUNTER::GetKindValue(KindValue which, double* out) const
{
    if (which == KindValue::H1)
        *out = static_cast<double>(m_nRemainingMinutes);
    else if (which == KindValue::H2)
        *out = static_cast<double>(m_nOperatingMinutes);
    else
        return FALSE;
    return TRUE;
}

BOOL CBlockHCOUNTER::SetKindValue(KindValue which, double value)
{
    if (which == KindValue::H1) {
        const LONGLONG typed = static_cast<LONGLONG>(Par1Major()) * 60 + Par1Minor();
        // A negative value restores the same interval that R gives.
        m_nRemainingMinutes = value >= 0 ? static_cast<LONGLONG>(value) : m_pRefBlock[0] ? DerivedInterval() : typed;
        // The next step keeps it: the interval it would derive is already seen.
        m_nIntervalSeen = DerivedInterval();
        m_bFirstStep = FALSE;
        return TRUE;
    }
    if (which == KindValue::H2) {
        // The start value is part of DerivedInterval, so with a typed MI the next step may reload
        // MN. To set both values, apply H2 before H1.
        m_nOperatingMinutes = m_nOperatingBase = m_nOperatingStart = static_cast<LONGLONG>(value);
        // The base now equals OT, so time that has already elapsed must not be added a second
        // time.
        m_llStart = SimNow();
        return TRUE;
    }
    return FALSE;
}

BOOL CBlockHCOUNTER::GetSimSlotValue(int slot, int32_t* value) const
{
    return SplitSlot(slot, m_nRemainingMinutes, value);
}

void CBlockHCOUNTER::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }
void CBlockHCOUNTER::DrawOnlineState(IBlockView* view, CDC* dc) { DrawByQWithValueBox(this, view, dc); }

void CBlockHCOUNTER::DrawValueBox(CDC* dc, IBlockView*)
{
    CString lines[3];
    if (m_pRefBlock[0]) {
        const int n = m_pRefBlock[0]->m_nNumber - 9000;
        const int digits = CString::Formatted(u"%d", n).GetLength();
        // "B", the number and "h" take 9 characters.
        const CString fmt = CString::Formatted(u"MI=%%%ds%dh", 8 - digits, n);
        lines[0] = CString::Formatted(fmt.GetString(), u"B");
    } else {
        lines[0] = CString::Formatted(u"MI=%5ldh%2ldm", static_cast<long>(Par1Major()), static_cast<long>(Par1Minor()));
    }
    lines[1] = CString::Formatted(u"MN=%5ldh%2ldm", static_cast<long>(m_nRemainingMinutes / 60),
                                  static_cast<long>(m_nRemainingMinutes % 60));
    lines[2] = CString::Formatted(u"OT=%5ldh%2ldm", static_cast<long>(m_nOperatingMinutes / 60),
                                  static_cast<long>(m_nOperatingMinutes % 60));
    DrawValueBand(this, dc, lines, 3, m_size.cx * 3, 36);
}

// ------------------------------------------------------------------ 802 threshold trigger

CBlockTHTRG::CBlockTHTRG() { m_byFlags = 0x1F; }
CBlockTHTRG::CBlockTHTRG(int type) : CBlockObj(type, 2)
{
    m_wDeviceSize = 16;
    m_nKindWord = 5;
    m_byFlags = 0x1F;
    SetSourceMarkers(0, {52, 55, 59, 58, 53});
    // The default gate time is one second.
    Par2Major() = 1;
    m_nSimMax = 9999;
}

void CBlockTHTRG::ResetAtSimStart(IBlockView*)
{
    m_nFrequency = m_nEdgeCount = 0;
    m_bGateRunning = 0;
    m_llStart = m_llStamp = 0;
}

// A referenced value is taken as milliseconds, with negative values and NaN giving 0. Typed values
// are seconds and hundredths: 1 and 50 give 1500 ms.
double CBlockTHTRG::GateTimeMs()
{
    if (m_pRefBlock[0]) {
        double v = 0;
        GetReferencedValue(m_pRefBlock[0], &v);
        return v >= 0 ? v : 0;
    }
    return static_cast<double>((static_cast<LONGLONG>(Par2Major()) * 100 + Par2Minor()) * 10);
}

BOOL CBlockTHTRG::IsGateElapsed(IBlockView*, int)
{
    // While suspended, the gate never ends, not even one with a length of 0.
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning())
        m_llRun = SimNow() - m_llStart;
    const double gate = GateTimeMs();
    if (static_cast<double>(m_llRun) >= gate) {
        // Limits the time shown to the gate time when a step overshoots it.
        m_llRun = static_cast<LONGLONG>(gate);
        return TRUE;
    }
    return FALSE;
}

BOOL CBlockTHTRG::Simulate(IBlockView* view)
{
    ReadInputs(view);
    // Counted before the gate is checked, so an edge in the closing step belongs to the gate that
    // is ending.
    if (m_bPinChanged[0] && m_nPinValue[0] == 1)
        ++m_nEdgeCount;
    // The first step after a reset finds no running gate; it evaluates at once and opens one.
    // Later, the frequency and Q change only when a gate ends.
    if (!m_bGateRunning || IsGateElapsed(view, 1)) {
        if (m_bGateRunning) {
            // An input simulating a frequency gives its pulses of one gate time.
            CBlockObj* src = GetSourceBlock(0, GetDocument(view));
            if (src && src->IsKindOf(RUNTIME_CLASS(CBlockIn)) && src->MathError() == 3)
                m_nEdgeCount = static_cast<LONGLONG>(std::clamp(src->m_nSimValue * GateTimeMs() * 0.001, 0.0, 1e15));
        }
        m_nFrequency = m_nEdgeCount;
        // Strict comparison: with On 9 and Off 5, 10 switches on, 5 switches off and 6 to 9 hold.
        SwitchQ(ThresholdQ(Q(), static_cast<double>(m_nFrequency), Par1Major(), Par1Minor(), TRUE), view);
        m_nEdgeCount = 0;
        m_llStart = SimNow();
        if (m_bGateRunning)
            m_llRun = 0;
        m_bGateRunning = 1;
    }
    m_bPinChanged[0] = 0;
    return TRUE;
}

BOOL CBlockTHTRG::GetKindValue(KindValue which, double* out) const
{
    if (which != KindValue::T)
        return FALSE;
    *out = static_cast<double>(m_nFrequency);
    return TRUE;
}

BOOL CBlockTHTRG::GetSimSlotValue(int slot, int32_t* value) const { return SplitSlot(slot, m_nFrequency, value); }

void CBlockTHTRG::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }
void CBlockTHTRG::DrawOnlineState(IBlockView* view, CDC* dc) { DrawByQWithValueBox(this, view, dc); }

void CBlockTHTRG::DrawValueBox(CDC* dc, IBlockView*)
{
    // Hundredths of a second: 1500 ms becomes 150 and is shown as 01:50s.
    const LONGLONG g = static_cast<LONGLONG>(static_cast<double>(m_llRun) * 0.1);
    const CString lines[2] = {CString::Formatted(u"%6ld", static_cast<long>(m_nFrequency)),
                              CString::Formatted(u"%02d:%02d%s", static_cast<int>(g / 100), static_cast<int>(g % 100), u"s")};
    DrawValueBand(this, dc, lines, 2, m_size.cx * 3 / 2, 24);
}
