// The analog kinds that run over time: ramp, PI controller, PWM, filter and
// Max/Min.
#include "blocks/kinds/analog.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/kindlayout.h"
#include "blocks/kinds/kindstep.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CBlockARAMP, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockPI, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockPWM, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAFILTER, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockMAXMIN, CBlockAnalog, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockARAMP);
REGISTER_BLOCK_CREATOR(CBlockPI);
REGISTER_BLOCK_CREATOR(CBlockPWM);
REGISTER_BLOCK_CREATOR(CBlockAFILTER);
REGISTER_BLOCK_CREATOR(CBlockMAXMIN);

namespace {

int RoundHalfAway(double v) { return SaturateToInt(v < 0 ? v - 0.5 : v + 0.5); }

} // namespace

// ------------------------------------------------------------------ 817 ramp

CBlockARAMP::CBlockARAMP() { m_byFlags = 0x3F; }
// The row for 817 must exist, because its pointer is dereferenced without a check, here and in the
// body.
CBlockARAMP::CBlockARAMP(int type) : CBlockAnalog(type, FindAnalogLayout(817)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(817));
    // Set after ApplyKindLayout so that these defaults stand: a rate of 10 level units per second
    // and a maximum level of 1000.
    Par1Major() = 10;
    Par2Major() = 1000;
}

// Handles at most one pin edge per step, in the order pin 0, pin 1, pin 2, and looks at
// m_nDisplayState only when there was no edge. Unless that part returns, the level m_nAux is then
// moved towards the target. The level is not accumulated step by step but recomputed from s,
// m_nLevelOffset and the time since m_llStart, so these must be set together whenever a ramp
// starts from a new level.
void CBlockARAMP::Step(IBlockView* view)
{
    ReadInputs(view);
    const LONGLONG now = SimNow();
    const long long b = m_nOffset, maxL = Par2Major(), stsp = Par3Major();
    const long long bs = b + stsp;
    // The start level never exceeds the maximum: with an offset of 0, a start/stop offset of 50
    // and a maximum of 1000, s is 50; with a maximum of 30 it is 30.
    const long long s = std::min(maxL, bs);
    const int rate = Par1Major();
    // The outer clamp bounds constant and reference alike to -10000..20000.
    const int l1 = std::clamp(RefOr(0, m_nThreshold1, -10000, 20000), -10000, 20000);
    const int l2 = std::clamp(RefOr(1, m_nThreshold2, -10000, 20000), -10000, 20000);
    const int en = m_nPinValue[0], sel = m_nPinValue[1], st = m_nPinValue[2];
    const double gain = m_dGain;
    // Converts the level at the start edge without adding a half, unlike the end of Step. A gain
    // of 0 gives 0 in both places, which avoids the division.
    auto truncOut = [&] { return gain == 0 ? 0 : SaturateToInt((m_nAux - b) / gain); };
    auto idle = [&] {
        m_bRamping = 0;
        m_nAux = SaturateToInt(static_cast<double>(b));
        m_nOutput = 0;
        m_nLevelOffset = 0;
        m_bStopping = 0;
        m_bStartHold = 0;
    };
    // Remembers the six parameters the ramp was computed with, so that a later step can tell
    // whether one of them has changed.
    auto takeCaches = [&] {
        m_nWorkA = l1;
        m_nWorkB = l2;
        m_nWorkC = m_nOffset;
        m_dWork = rate;
        m_nCacheC = Par2Major();
        m_nCacheD = Par3Major();
    };

    if (m_bPinChanged[0]) {
        if (st == 0) {
            if (en == 0 || maxL <= b) {
                idle();
                return;
            }
            const long long target = sel ? l2 : l1;
            const long long top = std::min(maxL, target);
            // The level rests at the start level for 100 ms, but only if there is a way up from
            // there. A target at or below it needs no hold.
            if (maxL > bs && bs < top) {
                m_bStartHold = 1;
                m_llStamp = now;
            }
            m_nAux = SaturateToInt(static_cast<double>(s));
            m_nOutput = truncOut();
            // The start level already is the target, so there is nothing to ramp.
            if (s == top) {
                m_bRamping = 0;
                m_nLevelOffset = 0;
                m_bStopping = 0;
                m_bStartHold = 0;
                return;
            }
            m_bRamping = 1;
            if (maxL < bs && target >= maxL)
                m_bRamping = 0;
            m_llStart = now;
            m_llRun2 = 0;
        }
    } else if (m_bPinChanged[1]) {
        if (en == 0 || (st == 1 && m_nOutput == 0))
            return;
        m_bRamping = 1;
        // Anchors the new ramp at the present level, so that switching targets causes no jump.
        // With s = 50 and a level of 120 the offset is 70, and at run time 0 the formula gives 50
        // + 70 = 120 again.
        m_nLevelOffset = SaturateToInt(static_cast<double>(m_nAux - s));
        m_llStart = now;
        m_llRun2 = 0;
    } else if (m_bPinChanged[2]) {
        if (st == 1)
            m_bStartHold = 0;
        if (st == 1 && m_nOutput != 0) {
            // Below the start/stop level there is no ramp down: the level drops to the offset and
            // the output to 0 at once. From that level upward the block ramps down first.
            if (m_nAux < bs) {
                m_nAux = SaturateToInt(static_cast<double>(b));
                m_nOutput = 0;
                m_nLevelOffset = 0;
                m_bStopping = 0;
                m_bRamping = 0;
                return;
            }
            m_nLevelOffset = SaturateToInt(static_cast<double>(m_nAux - bs));
            m_llStart = now;
            m_llRun2 = 0;
            m_bStopping = 1;
            m_bRamping = 1;
        }
    } else if (m_nDisplayState < -1 || m_nDisplayState > 3) {
        m_nDisplayState = -1;
        const BOOL same = l1 == m_nWorkA && l2 == m_nWorkB && m_nOffset == m_nWorkC && rate == m_dWork &&
                          Par2Major() == m_nCacheC && Par3Major() == m_nCacheD;
        if (en == 1 && st == 0) {
            m_bRamping = 1;
            // With unchanged parameters the running ramp keeps its time base. After a change it is
            // anchored again at the present level, so the new rate applies from now on and not to
            // the time already passed.
            if (!same) {
                m_nLevelOffset = SaturateToInt(static_cast<double>(m_nAux - s));
                m_llRun2 = 0;
                m_llStart = now;
                takeCaches();
            }
        } else {
            if (m_nOutput == 0)
                m_nAux = SaturateToInt(static_cast<double>(b));
            takeCaches();
            return;
        }
    }

    // A resting ramp wakes when the selected level differs from its cached copy. A change to the
    // level that is not selected leaves it at rest.
    if (!m_bRamping) {
        if (sel && l2 != m_nWorkB) {
            m_nWorkB = l2;
            m_bRamping = 1;
        } else if (!sel && l1 != m_nWorkA) {
            m_nWorkA = l1;
            m_bRamping = 1;
        }
        if (!m_bRamping)
            return;
    }
    if (en == 0)
        return;
    // The step that finds the 100 ms over still returns, so movement begins with the step after
    // it.
    if (m_bStartHold) {
        if (now - m_llStamp >= 100)
            m_bStartHold = 0;
        return;
    }
    // Limits the target to the maximum first and to the offset last, so the offset wins if the two
    // contradict each other.
    const long long target = std::max(std::min<long long>(sel ? l2 : l1, maxL), b);
    // The result is ignored on purpose: the ramp has no period to wait for and only reads m_llRun
    // afterwards.
    IsPeriodElapsed(view);
    // A rate of 0 or less holds the level.
    const float k = rate > 0 ? 1000.0f / static_cast<float>(rate) : 0.0f;
    // k is in milliseconds per level unit, so time divided by k is the distance covered. A rate of
    // 10 gives k = 100, and 2000 ms move the level by 20.
    const double run = static_cast<double>(m_llRun), base = static_cast<double>(m_llRun2);
    if (st == 1)
        m_bStopping = 1;
    if (m_bStopping) {
        // Last part of a stop: the level stays at the start/stop level for 100 ms after m_llStamp,
        // then falls to the offset with output 0. The branch below sets that stamp when the ramp
        // down passes the level.
        if (m_nAux == bs) {
            if (now - m_llStamp >= 100) {
                m_nAux = SaturateToInt(static_cast<double>(b));
                m_nOutput = 0;
                m_bRamping = 0;
                m_bStopping = 0;
            }
        } else if (k > 0) {
            m_nAux = SaturateToInt(static_cast<double>(s) + m_nLevelOffset - run / k - base / k);
            if (m_nAux < bs) {
                m_nAux = SaturateToInt(static_cast<double>(bs));
                m_llStamp = now;
            }
        }
    } else {
        if (m_nAux < target && k > 0) {
            m_nAux = SaturateToInt(static_cast<double>(s) + m_nLevelOffset + (base + run) / k);
            // A step may overshoot, so the level is cut back to the target and the ramp ends. With
            // s = 50, no offset, rate 10 and target 100, a step at 5100 ms computes 101 and stores
            // 100.
            if (m_nAux > target) {
                m_nAux = SaturateToInt(static_cast<double>(target));
                m_bRamping = 0;
            }
        }
        if (m_nAux > target && k > 0) {
            m_nAux = SaturateToInt(static_cast<double>(s) + m_nLevelOffset - run / k - base / k);
            if (m_nAux < target) {
                m_nAux = SaturateToInt(static_cast<double>(target));
                m_bRamping = 0;
            }
        }
        if (m_nAux == target)
            m_bRamping = 0;
    }
    // Turns the level back into the unscaled output: level 5 with offset 0 and gain 2 gives 2.5,
    // which becomes 3.
    m_nOutput = gain == 0 ? 0 : RoundHalfAway((m_nAux - b) / gain);
}

// The caches take the stored thresholds, while Step compares resolved levels. A reference that
// yields another value therefore counts as a change.
void CBlockARAMP::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_llRun = m_llRun2 = m_llStamp = m_llStart = 0;
    m_nAux = m_nOffset;
    m_nOutput = 0;
    m_nLevelOffset = 0;
    m_bRamping = m_bStopping = m_bStartHold = 0;
    m_nWorkA = m_nThreshold1;
    m_nWorkB = m_nThreshold2;
    m_nWorkC = m_nOffset;
    m_dWork = Par1Major();
    m_nCacheC = Par2Major();
    m_nCacheD = Par3Major();
    m_nDisplayState = -1;
}

// ------------------------------------------------------------------ 818 PI controller

CBlockPI::CBlockPI() { m_byFlags = 0x3F; }
CBlockPI::CBlockPI(int type) : CBlockAnalog(type, FindAnalogLayout(818)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(818));
    m_bProtect = 1;
}

// While simulation time stands still, m_llRun keeps its last value, so the part of the 500 ms
// already passed is not lost.
BOOL CBlockPI::IsPeriodElapsed(IBlockView*)
{
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning())
        m_llRun = SimNow() - m_llStart;
    return m_llRun + m_llRun2 >= 500;
}

// Pin 1 (reset) outranks pin 0 (automatic/manual), and an edge on it hides one on pin 0 in the
// same step. Only automatic mode without reset gets as far as the sampling at the end.
void CBlockPI::Step(IBlockView* view)
{
    ReadInputs(view);
    const int sp = RefOr(0, m_nThreshold1, -10000, 20000);
    const int mq = RefOr(1, m_nThreshold2, 0, 1000);
    m_nIn1 = ReadAnalogInput(nullptr, 2);
    m_nIn2 = sp;
    const int am = m_nPinValue[0], r = m_nPinValue[1];
    // Loads mq into the integral as well as the output, because PiStep continues from m_dWork and
    // not from m_nOutput.
    auto manual = [&] {
        m_nOutput = mq;
        m_dWork = mq;
    };
    if (m_bPinChanged[1]) {
        if (r == 1) {
            m_dWork = 0;
            m_nOutput = 0;
            return;
        }
        if (am == 0) {
            manual();
            return;
        }
        m_llStart = SimNow();
    } else if (m_bPinChanged[0]) {
        if (r == 1)
            return;
        if (am == 0) {
            manual();
            return;
        }
        // Restarts the sampling clock on the change to automatic, so time spent in manual mode
        // does not trigger a sample.
        m_llStart = SimNow();
    }
    if (r == 1)
        return;
    if (am == 0) {
        m_nOutput = mq;
        return;
    }
    // PiStep divides by the gain, so 0 must not reach it.
    if (m_dGain == 0) {
        m_nOutput = 0;
        m_dWork = 0;
        return;
    }
    if (IsPeriodElapsed(view)) {
        PiStep();
        m_llStart = SimNow();
    }
}

void CBlockPI::PiStep()
{
    double pvs = m_nIn1 * m_dGain + m_nOffset;
    // Tested before the limiting, because std::clamp passes NaN through.
    if (std::isnan(pvs))
        pvs = 0;
    m_nPvScaled = SaturateToInt(std::clamp(pvs, -32768.0, 32767.0));
    const double d = m_nDirection == 0 ? 1.0 : -1.0;
    // With m_nDirection 0 an input below the set point gives a positive error; any other direction
    // reverses the sign. Dividing by the gain brings the error back to unscaled units.
    const double e = d * (m_nIn2 - m_nPvScaled) / m_dGain;
    const long long ti = static_cast<long long>(m_nTiMinutes) * 60 + m_nTiSeconds;
    const double kc = m_dKc;
    const double p = kc == 0 ? 0 : kc * e;
    // 99:59 and 0:00 both switch the integral action off.
    const double i = (ti == 99 * 60 + 59 || ti <= 0) ? 0 : (kc == 0 ? 1.0 : kc) * 0.5 * e / static_cast<double>(ti);
    double y = m_dWork + p + i;
    if (std::isnan(y))
        y = 0;
    y = std::clamp(y, 0.0, 1000.0);
    m_nOutput = SaturateToInt(y);
    // The integral is derived from the limited Y, which keeps it from winding up. With an integral
    // of 980 and P = 50, Y is cut to 1000 and the integral falls back to 950.
    m_dWork = y - p;
    if (std::isnan(m_dWork))
        m_dWork = 0;
}

void CBlockPI::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_nCacheC = m_nCacheD = 0;
    // With a reference for the manual value, the stored constant does not apply, so output and
    // integral start from 0.
    if (m_pRefBlock[1]) {
        m_dWork = 0;
        m_nOutput = 0;
    } else {
        m_dWork = m_nThreshold2;
        m_nOutput = m_nThreshold2;
    }
    m_nIn1 = 0;
    m_nIn2 = m_nThreshold1;
    m_nDisplayState = -1;
}

// ------------------------------------------------------------------ 819 PWM

CBlockPWM::CBlockPWM() { m_byFlags = 0x1E; }
CBlockPWM::CBlockPWM(int type) : CBlockAnalog(type, FindAnalogLayout(819)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(819));
    m_nDirection = 4;
}

double CBlockPWM::PeriodMs() { return GetTimeLimitMs(1); }

// Latches the input for a whole period and splits T in proportion. With limits 0 and 1000, an
// input of 250 and T = 4000 ms, the on part is 1000 ms and the off part 3000 ms. Swapped limits
// give the same split, but m_bPolarity is then 0 and Q is off during the on part.
void CBlockPWM::SetUpPeriod()
{
    m_nOutput = m_nIn1;
    const double t = PeriodMs();
    const long long lo = std::min(m_nThreshold1, m_nThreshold2);
    const long long span = std::llabs(static_cast<long long>(m_nThreshold2) - m_nThreshold1);
    // Max = Min has no on part: Q stays 0.
    const double on = span == 0 ? 0 : std::fabs(static_cast<double>(m_nOutput - lo)) * t / static_cast<double>(span);
    m_nOnMs = SaturateToInt(on);
    m_nOffMs = SaturateToInt(t - m_nOnMs);
}

BOOL CBlockPWM::IsPeriodElapsed(IBlockView*)
{
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning())
        m_llRun = SimNow() - m_llStart + m_llRun2;
    // Both bounds count from the start of the period, since m_llStart does not move when the on
    // part ends. With 1000 ms on and 3000 ms off they are 1000 and 4000.
    const long long bound = m_bOnPhase ? m_nOnMs : static_cast<long long>(m_nOnMs) + m_nOffMs;
    if (m_llRun < bound)
        return FALSE;
    m_llRun = bound;
    return TRUE;
}

void CBlockPWM::Step(IBlockView* view)
{
    m_nIn1 = ReadScaled(1);
    ReadInputs(view);
    const int mn = m_nThreshold1, mx = m_nThreshold2;
    const int lo = std::min(mn, mx), hi = std::max(mn, mx);
    if (IsFallingInput(*this, 0)) {
        m_nOutput = 0;
        m_bOnPhase = 0;
        SwitchQ(0);
    } else if (IsRisingInput(*this, 0)) {
        m_bOnPhase = 1;
        m_llStart = SimNow();
        SetUpPeriod();
        m_bPolarity = mn <= mx;
    }
    if (m_nPinValue[0] == 0)
        return;
    const double t = PeriodMs();
    const BOOL differ = mn != m_nWorkA || mx != m_nWorkB || t != m_dWork;
    // Restarts the period at once with the new limits or T. Without the display state mark, a
    // change is only cached here, and SetUpPeriod picks it up at the next period.
    if (differ && (m_nDisplayState < -1 || m_nDisplayState > 3)) {
        m_nDisplayState = -1;
        m_bPolarity = mn <= mx;
        m_bOnPhase = 1;
        SetUpPeriod();
        if (m_nOnMs > 0)
            SwitchQ(m_bPolarity);
        m_llStart = SimNow();
    }
    if (differ) {
        m_nWorkA = mn;
        m_nWorkB = mx;
        m_dWork = t;
    }
    // Reloads the latched value in every step while it is out of range. No period runs out on this
    // path, so nothing else would bring the block back once the input is within the limits.
    if (m_nOutput < lo || m_nOutput > hi) {
        m_nOutput = m_nIn1;
        SwitchQ(0);
        return;
    }
    if (m_nOnMs > 0 && m_bOnPhase)
        SwitchQ(m_bPolarity);
    if (m_bOnPhase) {
        if (IsPeriodElapsed(view)) {
            m_bOnPhase = 0;
            // With no off part Q keeps its state through the period change, so an input at the
            // maximum gives no gap.
            if (m_nOffMs > 0 && Q() == m_bPolarity)
                SwitchQ(m_bPolarity ? 0 : 1);
        }
    } else if (IsPeriodElapsed(view)) {
        m_bOnPhase = 1;
        if (m_nOnMs > 0)
            SwitchQ(m_bPolarity);
        m_llStart = SimNow();
        SetUpPeriod();
    }
}

void CBlockPWM::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_llRun = m_llRun2 = m_llStamp = m_llStart = 0;
    m_bPolarity = m_nThreshold1 <= m_nThreshold2;
    m_nOutput = 0;
    m_nWorkA = m_nThreshold1;
    m_nWorkB = m_nThreshold2;
    // A T of 0 makes any nonzero period count as changed in the first enabled step, which then
    // caches it.
    m_dWork = 0;
    m_bOnPhase = 1;
    m_nDisplayState = -1;
}

// ------------------------------------------------------------------ 820 filter

CBlockAFILTER::CBlockAFILTER()
{
    m_byFlags = 0x3F;
    m_nDisplayState = -1;
}
CBlockAFILTER::CBlockAFILTER(int type) : CBlockAnalog(type, FindAnalogLayout(820)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(820));
    Par1Base() = 3;
    m_nDisplayState = -1;
}

// Sq = 3 gives 64 x 25 = 1600 ms. Only the low 16 bits are kept, so Sq = 9 gives 102400 - 65536 =
// 36864 ms, and from 13 upward the result is 0.
int CBlockAFILTER::WindowMs() const
{
    const int sq = m_nPar[8];
    // A shift count outside the word gives no window: the output follows the input.
    if (sq < 0 || sq > 31)
        return 0;
    return static_cast<int>(((8ULL << sq) * 25) & 0xFFFF);
}

// Keeps two clocks: m_llRun for the window since m_llStart, and m_dSinceStamp, from which the
// glide measures its progress. The window must be exceeded, not just reached.
BOOL CBlockAFILTER::IsPeriodElapsed(IBlockView*)
{
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning()) {
        const LONGLONG now = SimNow();
        m_llRun = now - m_llStart + m_llRun2;
        m_dSinceStamp = static_cast<double>(now - m_llStamp + m_llRun2);
    }
    const int w = WindowMs();
    if (m_llRun <= w)
        return FALSE;
    m_llRun = w;
    return TRUE;
}

// State -1 means settled, 0 a rise from zero after Par1Base changed, 1 a glide from m_nFromValue
// to the input. Windows follow one another regardless of the glide, and the end of one sets the
// output to the input. A glide that begins 1200 ms into a 1600 ms window is thus cut short after
// about 400 ms.
BOOL CBlockAFILTER::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int x = ReadAnalogInput(nullptr, 0);
    m_nIn1 = x;
    const LONGLONG now = SimNow();
    if (m_nDisplayState < -1 || m_nDisplayState > 3) {
        if (Par1Base() != m_nWorkC) {
            m_nWorkC = Par1Base();
            m_llStart = now;
            m_llRun2 = 0;
            m_llRun = 0;
            m_nOutput = 0;
            m_nDisplayState = 0;
        } else {
            m_nDisplayState = -1;
        }
    }
    if (m_nDisplayState == -1 && m_nOutput != x) {
        m_nDisplayState = 1;
        m_llRun3 = static_cast<LONGLONG>(m_dSinceStamp);
        m_nFromValue = m_nOutput;
    }
    auto settle = [&] {
        m_nDisplayState = -1;
        m_nOutput = x;
    };
    if (IsPeriodElapsed(view)) {
        m_llStart = now;
        m_llRun2 = 0;
        m_llRun = 0;
        settle();
        return TRUE;
    }
    const int w = WindowMs();
    // Protects the divisions by w below, which can be reached with an empty window when no time
    // has passed.
    if (w == 0) {
        settle();
        return TRUE;
    }
    if (m_nDisplayState == 0) {
        // The product is formed in 64 bits so that it cannot overflow an int. An input of 800
        // after 400 of 1600 ms gives 200.
        m_nOutput = static_cast<int>(static_cast<long long>(x) * m_llRun / w);
    } else if (m_nDisplayState == 1) {
        // Progress counts from the clock reading saved in m_llRun3. From 0 to 100 with a 1600 ms
        // window, 400 ms give 25. The end point is the current input, so the glide bends when the
        // input moves.
        const double part = (m_dSinceStamp - static_cast<double>(m_llRun3)) / w;
        m_nOutput = SaturateToInt(m_nFromValue + (static_cast<double>(x) - m_nFromValue) * part);
        if (m_nOutput == x) {
            settle();
            m_llStamp = now;
            m_dSinceStamp = 0;
            m_llRun3 = 0;
        }
    }
    return TRUE;
}

void CBlockAFILTER::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_llRun = m_llStamp = m_llStart = m_llRun2 = 0;
    m_nOutput = 0;
    m_nDisplayState = -1;
    m_nWorkC = Par1Base();
    m_dSinceStamp = 0;
}

// ------------------------------------------------------------------ 821 Max/Min

CBlockMAXMIN::CBlockMAXMIN() { m_byFlags = 0x3F; }
CBlockMAXMIN::CBlockMAXMIN(int type) : CBlockAnalog(type, FindAnalogLayout(821)->inputs)
{
    ApplyKindLayout(this, *FindAnalogLayout(821));
    ParOption() = 0;
    m_nSimMin = 1;
    m_nSimMax = 3;
}

// A referenced mode comes from the run-time copy, so the user's stored word stays untouched.
int CBlockMAXMIN::Mode() const { return m_pRefBlock[0] ? m_nRunMode : m_nPar[7]; }

void CBlockMAXMIN::OutputByMode()
{
    switch (Mode()) {
    case 0: m_nOutput = m_nRunMin; break;
    case 1: m_nOutput = m_nRunMax; break;
    case 2: m_nOutput = m_nPinValue[1] ? m_nRunMax : m_nRunMin; break;
    default: m_nOutput = m_nIn1; break;
    }
}

// The minimum never exceeds the maximum: both are set to the same value at reset and at enable
// edges, and otherwise only move apart. Each edge uses up its step, so an input change in that
// step is seen in the next one.
BOOL CBlockMAXMIN::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int x = ReadAnalogInput(nullptr, 2);
    m_nIn1 = x;
    const int en = m_nPinValue[0];
    if (m_bPinChanged[0]) {
        m_nDisplayState = -2;
        if (en)
            m_nRunMin = m_nRunMax = m_nOutput = x;
        else if (ParOption())
            m_nRunMin = m_nRunMax = m_nOutput = 0;
        return TRUE;
    }
    if (m_bPinChanged[1]) {
        if (en == 1 && Mode() == 2) {
            m_nDisplayState = -2;
            m_nOutput = m_nPinValue[1] ? m_nRunMax : m_nRunMin;
        }
        return TRUE;
    }
    if (x >= m_nRunMin && x <= m_nRunMax) {
        if ((Mode() == m_nWorkA && x == m_nCacheC) || en == 0)
            return TRUE;
        if (m_pRefBlock[0]) {
            double v = 0;
            GetReferencedValue(m_pRefBlock[0], &v);
            // A reference outside 0..2 becomes mode 3, for which OutputByMode passes on the
            // current input; fractions are cut, so 1.7 selects mode 1.
            m_nRunMode = (v >= 0 && v <= 2) ? static_cast<int>(v) : 3;
            m_nDisplayState = -2;
        }
        m_nWorkA = Mode();
        m_nCacheC = x;
        OutputByMode();
        return TRUE;
    }
    // While disabled, the extremes are frozen even if the input leaves their range.
    if (en == 0)
        return TRUE;
    m_nDisplayState = 4;
    if (x > m_nRunMax)
        m_nRunMax = x;
    else if (x < m_nRunMin)
        m_nRunMin = x;
    OutputByMode();
    return TRUE;
}

BOOL CBlockMAXMIN::GetKindValue(KindValue which, double* out) const
{
    if (which == KindValue::M1) {
        *out = m_nRunMin;
        return TRUE;
    }
    if (which == KindValue::M2) {
        *out = m_nRunMax;
        return TRUE;
    }
    return CBlockAnalog::GetKindValue(which, out);
}

void CBlockMAXMIN::ResetAtSimStart(IBlockView* view)
{
    CBlockAnalog::ResetAtSimStart(view);
    m_strMax.Empty();
    m_nRunMin = m_nRunMax = m_nOutput = 0;
    m_nRunMode = m_nPar[7];
    // -1 matches none of the modes 0 to 3, so the first enabled step with the input in range is
    // not skipped as unchanged.
    m_nWorkA = -1;
}
