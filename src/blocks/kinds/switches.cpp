// Pulse generator, random generator and the lighting switches, 406 to 409.
#include "blocks/blockfactory.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/kinds/timers.h"
#include "blocks/simclock.h"

#include <algorithm>
#include <cmath>
#include <random>

IMPLEMENT_SERIAL(CBlockAPG, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockAPG);
IMPLEMENT_SERIAL(CBlockRG, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockRG);
IMPLEMENT_SERIAL(CBlockSLS, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSLS);
IMPLEMENT_SERIAL(CBlockMFS, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMFS);

namespace {
// Times 3 and 4 of the lighting switches, in the base of time 2; a
// referenced value is only limited from above.
double WarningTimeMs(CBlockObj* b, int which)
{
    // Time 2 sets the unit for times 3 and 4 too: the base of its reference if it has one, else
    // its own. An unknown base gives a time of 0.
    const int base = b->m_pRefBlock[1] ? b->Ref2Base() : b->Par2Base();
    const TimeBaseInfo* row = TimeBaseRow(base);
    if (!row)
        return 0;
    if (CBlockObj* ref = b->m_pRefBlock[which - 1]) {
        double v = 0;
        b->GetReferencedValue(ref, &v);
        return std::min(v, static_cast<double>(row->maxReferenced)) * row->msPerReferenced;
    }
    // Major counts in steps of modulus minor units. With minor 15, major 2, a modulus of 60 and a
    // divisor of 1000 ms the time is (15 + 2 x 60) x 1000 = 135000 ms.
    const long long minor = which == 3 ? b->Par3Minor() : b->Par4Minor();
    const long long major = which == 3 ? b->Par3Major() : b->Par4Major();
    return static_cast<double>((minor + major * row->modulus) * row->divisorMs);
}

RandomSource& Source()
{
    // One object for the whole process: SetRandomSource replaces it and DrawUniform reads it
    // through the same reference.
    static RandomSource source;
    return source;
}

// Returns a value from 0 to n - 1. For n = 0 it returns 0, since n - 1 would wrap around and the
// remainder would divide by zero. An installed source is reduced by % n, so it cannot leave the
// range either.
uint64_t DrawUniform(uint64_t n)
{
    if (n == 0)
        return 0;
    if (Source())
        return Source()(n) % n;
    // Seeded once, on the first draw of the process.
    static std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_int_distribution<uint64_t>(0, n - 1)(generator);
}
} // namespace

void GetWarningTimes(CBlockObj* block, double* t, double* warn, double* warnPeriod)
{
    *t = block->GetTimeLimitMs(2);
    *warn = WarningTimeMs(block, 3);
    *warnPeriod = WarningTimeMs(block, 4);
}

// ------------------------------------------------------------------ 406 asynchronous pulse generator

CBlockAPG::CBlockAPG() = default;
CBlockAPG::CBlockAPG(int type) : CBlockTime(type, 3)
{
    m_wDeviceSize = 12;
    SetSourceMarkers(0, {52, 52, 55, 55, 53});
}

void CBlockAPG::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    m_bShowLimit = 0;
}

// An enable edge starts phase 0 with Q at 1, or at 0 when inverted. Phase 0 ends after time 1,
// phase 1 after time 2, and each end toggles Q and restarts the clock. As these are toggles, the
// inversion chosen at the start carries through. Disabling sets Q to 0 whatever the inversion pin
// says.
BOOL CBlockAPG::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int en = m_nPinValue[0], inv = m_nPinValue[1];
    if (m_bPinChanged[0]) {
        m_llRun2 = m_llRun = 0;
        m_nPhase = 0;
        if (en) {
            m_llStart = SimNow();
            SwitchQ(inv ? 0 : 1, view);
        } else {
            SwitchQ(0, view);
        }
        // The starting level already includes the inversion pin, so an edge on that pin in the
        // same step must not toggle Q again.
        return TRUE;
    }
    if (en == 0)
        return TRUE;
    if (m_nPhase == 0) {
        if (IsTimeElapsed(view, 1)) {
            m_llStart = SimNow();
            m_llRun2 = m_llRun = 0;
            SwitchQ(Q() ? 0 : 1, view);
            m_nPhase = 1;
        }
    } else if (IsTimeElapsed(view, 2)) {
        SwitchQ(Q() ? 0 : 1, view);
        m_llStart = SimNow();
        m_llRun2 = m_llRun = 0;
        m_nPhase = 0;
    }
    // If a phase ends in the same step, Q toggles twice and keeps its level, which is right: both
    // the phase and the inversion have changed.
    if (m_bPinChanged[1])
        SwitchQ(Q() ? 0 : 1, view);
    return TRUE;
}

// ------------------------------------------------------------------ 407 random generator

CBlockRG::CBlockRG() { m_byFlags = 0x06; }
CBlockRG::CBlockRG(int type) : CBlockTime(type, 2)
{
    m_wDeviceSize = 12;
    m_byFlags = 0x06;
    SetSourceMarkers(0, {52, 55, 55, 53, 53});
}

// A source that tests false hands the draws back to the built-in generator.
void CBlockRG::SetRandomSource(RandomSource source) { Source() = std::move(source); }

void CBlockRG::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    if (m_dRandomDelay < 0)
        m_dRandomDelay = 0;
}

// Draws the delay from time 1 for switching on (first) or time 2 for switching off. u is the upper
// limit in units and m the milliseconds per unit. With m = 1000, u = 25 gives 0 to 24 whole
// seconds, u = 2.5 gives 0 to 2400 ms in steps of 100, and u = 0.05 gives 0 to 49 ms. The limit
// itself is not drawn.
void CBlockRG::DrawRandomTime(BOOL first)
{
    double u = 0, m = 0;
    if (CBlockObj* ref = m_pRefBlock[first ? 0 : 1]) {
        const TimeBaseInfo* row = TimeBaseRow(first ? Ref1Base() : Ref2Base());
        if (row) {
            GetReferencedValue(ref, &u);
            u = std::min(u, static_cast<double>(row->maxReferenced));
            m = row->msPerReferenced;
        }
    } else if (const TimeBaseInfo* row = TimeBaseRow(first ? Par1Base() : Par2Base())) {
        const long long minor = first ? Par1Minor() : Par2Minor();
        const long long major = first ? Par1Major() : Par2Major();
        u = static_cast<double>(minor + major * row->modulus);
        m = row->divisorMs;
    }
    // A limit below 1 ms counts as no delay. Written with a negation, the test also catches a NaN.
    if (!(u * m >= 1))
        u = 0;
    // Uniform over the whole time in unit steps (tenths below 10 units, ms below one).
    if (u >= 10)
        m_dRandomDelay = static_cast<double>(DrawUniform(static_cast<uint64_t>(u))) * m;
    else if (u * 10 >= 1)
        m_dRandomDelay = static_cast<double>(DrawUniform(static_cast<uint64_t>(u * 10))) * m * 0.1;
    else if (u != 0)
        m_dRandomDelay = static_cast<double>(DrawUniform(static_cast<uint64_t>(u * m)));
    else
        m_dRandomDelay = 0;
}

// Measures against the delay drawn last and ignores both arguments, so DrawRandomTime must have
// run before. While the clock stands, m_llRun keeps its value and is still compared.
BOOL CBlockRG::IsTimeElapsed(IBlockView*, int)
{
    if (SimSuspended())
        return FALSE;
    if (SimTimeRunning())
        m_llRun = SimNow() - m_llStart;
    BOOL passed = FALSE;
    if (static_cast<double>(m_llRun) >= m_dRandomDelay) {
        m_llRun = static_cast<LONGLONG>(m_dRandomDelay);
        passed = TRUE;
    }
    // What is left of the delay: 2400 ms drawn and 900 ms run leave 1500.
    m_llRun3 = static_cast<LONGLONG>(m_dRandomDelay - static_cast<double>(m_llRun));
    return passed;
}

// A rising enable draws the on-delay and holds Q at 0. A falling one draws the off-delay if Q was
// on; if Q had not come on yet, the pending start is dropped.
BOOL CBlockRG::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int en = m_nPinValue[0];
    if (m_bPinChanged[0]) {
        if (en) {
            DrawRandomTime(TRUE);
            m_llStart = SimNow();
            m_llRun = 0;
            m_nPhase = 0;
            SwitchQ(0, view);
        } else {
            if (Q() == 1) {
                DrawRandomTime(FALSE);
                m_llRun = 0;
            } else {
                m_dRandomDelay = 0;
                m_llRun = m_llRun2 = 0;
            }
            m_llStart = SimNow();
            m_nPhase = 1;
        }
        m_bPinChanged[0] = 0;
    }
    // Runs in the same step as the edge too, so a drawn delay of 0 can switch Q at once.
    if (en == 1) {
        if (IsTimeElapsed(view, 1) && Q() == 0)
            SwitchQ(1, view);
    } else if (Q() == 1 && IsTimeElapsed(view, 2)) {
        SwitchQ(0, view);
        m_llRun = m_llRun2 = 0;
    }
    return TRUE;
}

// ------------------------------------------------------------------ 408 stairway lighting switch

CBlockSLS::CBlockSLS() = default;
CBlockSLS::CBlockSLS(int type) : CBlockTime(type, 2)
{
    m_wDeviceSize = 12;
    SetSourceMarkers(0, {52, 55, 55, 55, 53});
    Par1Base() = 1;
    // Defaults of the warning lead and the warning length, counted in the base of time 2.
    Par3Minor() = 15;
    Par4Minor() = 1;
}

void CBlockSLS::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    m_nWarnStep = 0;
}

// TRUE means that the caller must toggle Q: once when the warning begins and once when it ends.
// m_nWarnStep counts these, so neither happens twice. With t = 60000, a lead of 15000 and a length
// of 1000 ms, Q toggles at 45000 and again at 46000. The time used is m_llRun as the previous step
// left it.
BOOL CBlockSLS::CheckPreWarning(IBlockView*, int trg)
{
    if (m_nPhase != 1 || trg == 1)
        return FALSE;
    double t, warn, period;
    GetWarningTimes(this, &t, &warn, &period);
    const double d = t - warn;
    const double run = static_cast<double>(m_llRun);
    if (d < 0) {
        if (m_nWarnStep == 0)
            m_nWarnStep = 1; // no time for a pre-warning
        return FALSE;
    }
    if (run < d)
        return FALSE;
    if (m_nWarnStep == 0) {
        m_nWarnStep = 1;
        return TRUE;
    }
    if (m_nWarnStep == 1 && run >= d + period) {
        m_nWarnStep = 2;
        return TRUE;
    }
    return FALSE;
}

// Pressing the trigger only switches Q on; the release starts time 2. A further press while the
// time runs does not stop it, but its release starts it again from 0.
BOOL CBlockSLS::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int trg = m_nPinValue[0];
    if (m_bPinChanged[0]) {
        if (trg == 0) {
            m_llStart = SimNow();
            m_llRun2 = m_llRun = 0;
            m_nWarnStep = 0;
            m_nPhase = 1;
        } else {
            SwitchQ(1, view);
        }
        m_bPinChanged[0] = 0;
    }
    if (m_nPhase == 0)
        return TRUE;
    if (CheckPreWarning(view, trg)) {
        SwitchQ(Q() ? 0 : 1, view);
        return TRUE;
    }
    if (IsTimeElapsed(view, 2)) {
        // The warning has not been completed, so the end waits for it. With t = 60000, a lead of
        // 500 and a length of 1000 ms, the warning runs from 59500 to 60500 and Q stays as it is
        // until then.
        if (m_nWarnStep == 1) {
            double t, warn, period;
            GetWarningTimes(this, &t, &warn, &period);
            const double since = static_cast<double>(SimNow() - m_llStart);
            if (since < t - warn + period || since < period)
                return TRUE;
        }
        // Takes the trigger's level: if it is still pressed, Q stays on and the next release
        // starts a new run.
        SwitchQ(trg, view);
        m_nPhase = 0;
        m_nWarnStep = 0;
    }
    return TRUE;
}

// ------------------------------------------------------------------ 409 multiple function switch

CBlockMFS::CBlockMFS() = default;
CBlockMFS::CBlockMFS(int type) : CBlockTime(type, 3)
{
    m_wDeviceSize = 16;
    SetSourceMarkers(0, {52, 52, 55, 55, 55, 55, 53});
}

void CBlockMFS::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    m_nWarnStep = 0;
    m_nMfsState = 0;
    Q() = 0;
    // No measured time is -1, so the first look at a referenced block cannot pass for an unchanged
    // one.
    m_nLastRefElapsed1 = m_nLastRefElapsed2 = -1;
}

BOOL CBlockMFS::GetKindValue(KindValue which, double* out) const
{
    if (which == KindValue::MfsMode) {
        *out = m_nMfsState;
        return TRUE;
    }
    return CBlockTime::GetKindValue(which, out);
}

// Works like the stairway switch's warning, but when the lead is longer than time 2 the warning
// begins at once. With t = 5000, a lead of 15000 and a length of 1000 ms, Q toggles on the first
// call and again at 1000. There is no state test here, as Simulate calls it in state 2 only.
BOOL CBlockMFS::CheckPreWarning(int trg)
{
    if (trg == 1)
        return FALSE;
    double t, warn, period;
    GetWarningTimes(this, &t, &warn, &period);
    const double d = t - warn;
    const double run = static_cast<double>(m_llRun);
    if (d >= 0) {
        if (run < d)
            return FALSE;
        if (m_nWarnStep == 0) {
            m_nWarnStep = 1;
            return TRUE;
        }
        if (m_nWarnStep == 1 && run > d + period) {
            m_nWarnStep = 2;
            return TRUE;
        }
        return FALSE;
    }
    if (m_nWarnStep == 0) {
        m_nWarnStep = 1;
        return TRUE;
    }
    if (m_nWarnStep == 1 && run >= period) {
        m_nWarnStep = 2;
        return TRUE;
    }
    return FALSE;
}

// State 1 is on with time 1 running while the trigger is held, and state 2 is on with time 2
// running after the release. State 3 means that time 1 ran out, so Q stays on until the next
// press; state 4 means that time 2 ran out and Q went off. State 0 is the rest state. One branch
// runs per step: reset first, then edges, and the timing only in a step without them.
BOOL CBlockMFS::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int trg = m_nPinValue[0], r = m_nPinValue[1];
    auto restart = [this] {
        m_llStart = SimNow();
        m_llRun2 = m_llRun = 0;
    };
    auto toggle = [this, view] { SwitchQ(Q() ? 0 : 1, view); };
    const BOOL idle = m_nMfsState == 0 || m_nMfsState == 3 || m_nMfsState == 4;

    if (r == 1) {
        restart();
        m_nMfsState = 0;
        SwitchQ(0, view);
        m_nWarnStep = 0;
    } else if (m_bPinChanged[1] && trg == 1) {
        // With the reset branch already passed, this is the reset pin falling while the trigger is
        // still held; it counts as a new press.
        m_nMfsState = 1;
        m_llStart = SimNow();
        SwitchQ(1, view);
    } else if (m_bPinChanged[0] && trg == 1) {
        // Must come before the test of Q below: from rest, only a press that turned Q on starts
        // time 1. In state 3 with Q on, the press just switches off.
        toggle();
        if (idle) {
            if (Q() == 1) {
                m_nMfsState = 1;
                restart();
            }
        } else if (m_nMfsState == 2) {
            // A press during the warning has two outcomes. If the trigger is still held after 50
            // ms, the last branch below switches Q off and returns to state 0. If it is released
            // earlier with Q at 1, time 2 starts again.
            if (m_nWarnStep == 1) { // pressed during the warning
                m_llStamp = SimNow();
                m_llStart = SimNow();
            } else {
                m_nMfsState = 0;
                m_nWarnStep = 0;
                SwitchQ(0, view);
                restart();
            }
        }
    } else if (m_bPinChanged[0]) {
        if (idle && Q() == 0) {
            restart();
        } else if (m_nMfsState == 1) {
            m_nMfsState = 2;
            restart();
        } else if (m_nMfsState == 2 && Q() == 1) {
            restart();
        }
    } else if (m_nMfsState == 1) {
        if (IsTimeElapsed(view, 1)) {
            // With a referenced time, the state moves on only when the other block's m_llRun is
            // the same as at the last look, meaning that it has stopped. If it reads 1200 twice,
            // the first look stores it and the second moves on. Without a reference the state
            // changes at once. State 2 does the same with its own memory.
            CBlockObj* ref = m_pRefBlock[0];
            if (!ref || ref->m_llRun == m_nLastRefElapsed1) {
                m_nWarnStep = 0;
                m_nMfsState = 3;
            } else {
                m_nLastRefElapsed1 = ref->m_llRun;
            }
        }
    } else if (m_nMfsState == 2) {
        if (IsTimeElapsed(view, 2)) {
            CBlockObj* ref = m_pRefBlock[1];
            if (!ref || ref->m_llRun == m_nLastRefElapsed2) {
                SwitchQ(0, view);
                m_nWarnStep = 0;
                m_nMfsState = 4;
            } else {
                m_nLastRefElapsed2 = ref->m_llRun;
            }
        } else if (CheckPreWarning(trg)) {
            toggle();
        } else if (m_nWarnStep == 1 && trg == 1 && Q() == 1 && !IsWithinTime(view, 50)) {
            // Trg held more than 50 ms since it was pressed during the warning.
            m_bTiming = 0;
            m_nMfsState = 0;
            toggle();
            m_llRun = 0;
            m_nWarnStep = 0;
            m_llStart = SimNow();
        }
    }
    // The edges are used up here for the pins before the first parameter input; from that pin on
    // the marks stay.
    for (int i = 0; i < m_nInputs && m_nSource[i] != SRC_PARAMETER; ++i)
        m_bPinChanged[i] = 0;
    // Derived anew in each step, so m_bTiming is 1 exactly while time 1 or time 2 runs.
    m_bTiming = (m_nMfsState == 1 || m_nMfsState == 2) ? 1 : 0;
    return TRUE;
}
