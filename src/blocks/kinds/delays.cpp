// Delay and wiping relays, 400 to 405.
#include "blocks/blockfactory.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/kinds/timers.h"
#include "blocks/simclock.h"

// Each relay here advances by one simulation step per Simulate call: ReadInputs refreshes the pin
// values first, then an input change stamps m_llStart or switches Q, and later steps ask
// IsTimeElapsed whether the delay is over. The relays differ in which edge or level starts the
// time and in what may cut it short. Between steps the state lives in m_bTiming, m_nPhase, Q and
// the run times, so a branch that ends a delay has to leave these consistent for the next step.
// Each step also leaves m_nDisplayState for the display.
IMPLEMENT_SERIAL(CBlockDPR, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockDPR);
IMPLEMENT_SERIAL(CBlockDDR, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockDDR);
IMPLEMENT_SERIAL(CBlockMPLR, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMPLR);
IMPLEMENT_SERIAL(CBlockPLR, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockPLR);
IMPLEMENT_SERIAL(CBlockCPG, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockCPG);
IMPLEMENT_SERIAL(CBlockRPR, CBlockTime, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockRPR);

namespace {
// Display states a step leaves.
constexpr int SHOW_IDLE = -1;
// Left by a step that acted on an input change; 400 and 404 go on after a rise, so a later state
// can replace it within the same step.
constexpr int SHOW_EDGE = -2;
// Left by a step that compared the running time with its limit. The 405 step does not use it.
constexpr int SHOW_LIMIT_CHECKED = -3;
} // namespace

// ------------------------------------------------------------------ 400 On-Delay

CBlockDPR::CBlockDPR() = default;
CBlockDPR::CBlockDPR(int type) : CBlockTime(type, 2)
{
    m_wDeviceSize = 8;
    SetSourceMarkers(0, {52, 55, 53});
}

BOOL CBlockDPR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nDisplayState = SHOW_IDLE;
    const int trg = m_nPinValue[0];
    // With Trg steady at 0 there is no delay to run and Q was already switched off on the falling
    // edge.
    if (!m_bPinChanged[0] && trg == 0)
        return TRUE;
    // A rise only stamps the start; the step then goes on to the time check below. A fall drops Q
    // at once and discards the time run so far, so a Trg pulse shorter than the delay never sets
    // Q.
    if (m_bPinChanged[0]) {
        if (trg) {
            m_bTiming = 1;
            m_llStart = SimNow();
        } else {
            m_llRun = m_llRun2 = 0;
            m_bTiming = 0;
            SwitchQ(0, view);
        }
        m_bPinChanged[0] = 0;
        m_nDisplayState = SHOW_EDGE;
    }
    if (trg == 0)
        return TRUE;
    // Once Q is on, the delay is not checked again; the step just reloads the limit for display
    // until Trg falls.
    if (Q() == 1) {
        m_nDisplayState = LoadTimeLimit(TRUE);
        m_llRun2 = 0;
    } else {
        m_nDisplayState = SHOW_LIMIT_CHECKED;
        if (IsTimeElapsed(view, 1)) {
            m_llRun2 = 0;
            m_bTiming = 0;
            SwitchQ(1, view);
        }
    }
    return TRUE;
}

// ------------------------------------------------------------------ 401 Off-Delay

CBlockDDR::CBlockDDR() = default;
CBlockDDR::CBlockDDR(int type) : CBlockTime(type, 3)
{
    m_wDeviceSize = 12;
    SetSourceMarkers(0, {52, 52, 55, 53, 53});
}

BOOL CBlockDDR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nDisplayState = SHOW_IDLE;
    const int trg = m_nPinValue[0], r = m_nPinValue[1];
    // R has priority: while it is 1 the step returns before Trg is looked at. The clearing is done
    // once, on the change of R.
    if (r == 1) {
        if (m_bPinChanged[1]) {
            m_llRun = m_llRun2 = 0;
            m_bTiming = 0;
            SwitchQ(0, view);
            m_bPinChanged[1] = 0;
            m_nDisplayState = SHOW_EDGE;
        }
        return TRUE;
    }
    if (m_bPinChanged[1]) { // R fell: Q follows Trg at once
        SwitchQ(trg, view);
        m_bPinChanged[1] = 0;
        m_nDisplayState = SHOW_EDGE;
        return TRUE;
    }
    // The fall of Trg starts the off-delay and leaves Q on; a rise cancels a running delay and
    // sets Q. Both return, so the first time check comes one step after the fall.
    if (m_bPinChanged[0]) {
        if (trg == 0) {
            m_bTiming = 1;
            m_llStart = SimNow();
        } else {
            m_llRun = m_llRun2 = 0;
            m_bTiming = 0;
            SwitchQ(1, view);
        }
        m_bPinChanged[0] = 0;
        m_nDisplayState = SHOW_EDGE;
        return TRUE;
    }
    // Testing Q as well keeps the time check from running again once the delay has ended.
    if (trg == 0 && Q() == 1) {
        m_nDisplayState = SHOW_LIMIT_CHECKED;
        if (IsTimeElapsed(view, 1)) {
            m_llRun = m_llRun2 = 0;
            m_bTiming = 0;
            SwitchQ(0, view);
        }
    }
    return TRUE;
}

// ------------------------------------------------------------------ 402 On-/Off-Delay

CBlockMPLR::CBlockMPLR() = default;
CBlockMPLR::CBlockMPLR(int type) : CBlockTime(type, 2)
{
    m_wDeviceSize = 12;
    SetSourceMarkers(0, {52, 55, 53, 53});
}

void CBlockMPLR::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    // Cleared so that the limit is not shown before a first off-delay has ended.
    m_bShowLimit = 0;
}

BOOL CBlockMPLR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nDisplayState = SHOW_IDLE;
    const int trg = m_nPinValue[0];
    if (m_bPinChanged[0]) {
        if (trg) {
            m_llRun = m_llRun2 = 0;
            m_bShowLimit = 0;
            m_nPhase = 0;
            m_llStart = SimNow();
            SwitchQ(0, view); // a rise during the off-delay ends it
        } else {
            // Only a fall with Q on leads to an off-delay. If Trg falls during the on-delay, Q is
            // still 0 and the time checks below are skipped, so Q stays 0.
            if (Q() != 0)
                m_nPhase = 1;
            m_llRun = m_llRun2 = 0;
            m_llStart = SimNow();
        }
        m_bPinChanged[0] = 0;
        m_nDisplayState = SHOW_EDGE;
        return TRUE;
    }
    // The on-delay uses IsTimeElapsed with 1 and the off-delay with 2, both measured from the same
    // m_llStart, which each edge stamps anew.
    if (trg == 1) {
        if (Q() == 0) {
            m_nDisplayState = SHOW_LIMIT_CHECKED;
            if (IsTimeElapsed(view, 1)) {
                SwitchQ(1, view);
                m_llRun2 = 0;
            }
        } else {
            m_nDisplayState = LoadTimeLimit(TRUE);
            m_llRun2 = 0;
        }
        m_nPhase = 0;
        return TRUE;
    }
    if (Q() == 1) {
        m_nDisplayState = SHOW_LIMIT_CHECKED;
        if (IsTimeElapsed(view, 2)) {
            SwitchQ(0, view);
            m_llRun2 = 0;
            // From here until the next rise of Trg the idle block keeps its limit on display.
            m_bShowLimit = 1;
        }
        if (m_nPhase == 0)
            m_nPhase = 1;
    } else if (m_bShowLimit == 1) {
        m_nDisplayState = LoadTimeLimit(FALSE);
        m_llRun2 = 0;
    }
    return TRUE;
}

// ------------------------------------------------------------------ 403 Retentive On-Delay

CBlockPLR::CBlockPLR() = default;
CBlockPLR::CBlockPLR(int type) : CBlockTime(type, 3)
{
    m_wDeviceSize = 12;
    SetSourceMarkers(0, {52, 52, 55, 53, 53});
}

BOOL CBlockPLR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nDisplayState = SHOW_IDLE;
    // While R is 1 the start stamp moves along with the clock and everything stays cleared.
    if (m_nPinValue[1] == 1) {
        m_bTiming = 0;
        m_llStart = SimNow();
        m_llRun2 = 0;
        m_llRun = 0;
        SwitchQ(0, view);
    } else {
        // The level of Trg starts the time, not its edge, so a Trg still at 1 when R falls starts
        // a new delay. Testing m_bTiming keeps the stamp from moving on each step, and testing Q
        // prevents a restart after the delay has ended.
        if (m_nPinValue[0] == 1 && m_bTiming == 0 && Q() == 0) {
            m_bTiming = 1;
            m_llStart = SimNow();
        }
        // Trg is not asked here: once started, the time runs to its end even if Trg falls, and Q
        // then stays on until R.
        if (m_bTiming == 1) {
            m_nDisplayState = SHOW_LIMIT_CHECKED;
            if (IsTimeElapsed(view, 1)) {
                SwitchQ(1, view);
                m_llRun2 = 0;
                m_bTiming = 0;
            }
        } else if (Q() == 1) {
            m_nDisplayState = LoadTimeLimit(TRUE);
            m_llRun2 = 0;
        }
    }
    m_bPinChanged[0] = m_bPinChanged[1] = 0;
    return TRUE;
}

// ------------------------------------------------------------------ 404 wiping relay

CBlockCPG::CBlockCPG() = default;
CBlockCPG::CBlockCPG(int type) : CBlockTime(type, 2)
{
    m_wDeviceSize = 8;
    SetSourceMarkers(0, {52, 55, 53});
}

BOOL CBlockCPG::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nDisplayState = SHOW_IDLE;
    const int trg = m_nPinValue[0];
    // The rise sets Q at once and the fall clears it at once, so the pulse lasts for the set time
    // or for as long as Trg is 1, whichever is shorter.
    if (m_bPinChanged[0]) {
        m_llRun = m_llRun2 = 0;
        if (trg) {
            m_llStart = SimNow();
            SwitchQ(1, view);
        } else {
            SwitchQ(0, view);
        }
        m_bPinChanged[0] = 0;
        m_nDisplayState = SHOW_EDGE;
    }
    if (trg == 0)
        return TRUE;
    // When the time ends with Trg still 1, Q goes off and later steps take the other branch; only
    // a new rise gives another pulse.
    if (Q() == 1) {
        m_nDisplayState = SHOW_LIMIT_CHECKED;
        if (IsTimeElapsed(view, 1))
            SwitchQ(0, view);
        m_llRun2 = 0;
    } else {
        m_nDisplayState = LoadTimeLimit(TRUE);
        m_llRun2 = 0;
    }
    return TRUE;
}

// ------------------------------------------------------------------ 405 edge-triggered wiping relay

CBlockRPR::CBlockRPR() = default;
CBlockRPR::CBlockRPR(int type) : CBlockTime(type, 3)
{
    m_wDeviceSize = 16;
    SetSourceMarkers(0, {52, 52, 55, 55, 53, 53, 53});
}

void CBlockRPR::ResetAtSimStart(IBlockView* view)
{
    CBlockTime::ResetAtSimStart(view);
    m_bShowLimit = 0;
    // The count starts at -1 because it is raised after each pulse, so the end of the first one
    // brings it to 0.
    m_nPulseCount = -1;
}

BOOL CBlockRPR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_nDisplayState = SHOW_IDLE;
    if (m_nPinValue[1] == 1) {
        SwitchQ(0, view);
        m_llRun = m_llRun2 = 0;
        m_nPhase = 0;
        m_bTiming = 0;
        m_bShowLimit = 0;
        m_bPinChanged[1] = 0;
        return TRUE;
    }
    // A rise restarts the whole sequence, even in the middle of a pulse: Q goes off, the count
    // starts over and m_nPhase 1 puts the pause first. A fall of Trg has no effect on a running
    // sequence.
    if (m_bPinChanged[0] && m_nPinValue[0] == 1) {
        m_bTiming = 1;
        m_llStart = SimNow();
        m_llRun2 = m_llRun = 0;
        SwitchQ(0, view);
        m_nPulseCount = -1;
        m_nPhase = 1;
        m_bShowLimit = 1;
        m_nDisplayState = SHOW_EDGE;
    }
    m_bPinChanged[0] = 0;
    if (m_bTiming == 0) {
        m_nPhase = 0;
        m_nPulseCount = -1;
        SwitchQ(0, view);
        // After a sequence has run, the limit stays on display. Before the first rise or after R,
        // the start stamp follows the clock instead.
        if (m_bShowLimit == 1)
            m_nDisplayState = LoadTimeLimit(TRUE);
        else
            m_llStart = SimNow();
        return TRUE;
    }
    // Phase 1 is the pause before a pulse, phase 0 the pulse itself. Each change of phase stamps a
    // new start, so the two times do not add up.
    if (m_nPhase == 1) {
        if (IsTimeElapsed(view, 2)) {
            SwitchQ(1, view);
            m_llStart = SimNow();
            m_llRun2 = m_llRun = 0;
            m_nPhase = 0;
        }
    } else if (IsTimeElapsed(view, 1)) {
        SwitchQ(0, view);
        m_llStart = SimNow();
        m_nPulseCount += 1;
        m_llRun2 = 0;
        // Par2Count() is the number of repeats after the first pulse. With 2, the count is 0, 1
        // and 2 after the three pulses, and the third ends the sequence because 2 < 2 is false.
        if (m_nPulseCount < Par2Count()) {
            m_llRun = 0;
            m_nPhase = 1;
        } else {
            m_nPhase = 0;
            m_bTiming = 0;
        }
    } else if (Q() == 0) {
        double v = 0;
        if (m_pRefBlock[0])
            GetReferencedValue(m_pRefBlock[0], &v);
        // Q is switched on here only for a pulse time above 0, taken from the referenced block if
        // there is one. Widening to long long before adding keeps the sum of the two stored parts
        // from overflowing.
        const BOOL positive = m_pRefBlock[0] ? v > 0 : (static_cast<long long>(Par1Major()) + Par1Minor()) > 0;
        if (positive)
            SwitchQ(1, view);
    }
    m_bPinChanged[1] = 0;
    return TRUE;
}
