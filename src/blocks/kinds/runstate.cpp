/*
 * Puts blocks with run-time state back to their starting point, or lets protected ones go on from
 * the time they have reached. ResetBlockRunState first filters by type code, then either rebases a
 * protected block on the given clock and stops there, or clears the common times, the state
 * special to the kind, the inputs and finally Q. The shift register's bits lie in the shared
 * g_ShiftRegisterWords, so they are cleared there and not in the block.
 */
#include "blocks/kinds/runstate.h"

#include "blocks/connectors.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/relays.h"
#include "blocks/kinds/timebase.h"
#include "blocks/kinds/timers.h"
#include "blocks/simclock.h"

namespace {

constexpr int kRunStateTypes[] = {400, 401, 402, 403, 404, 405, 406, 408, 409, 413, 800,
                                  801, 806, 808, 809, 812, 818, 821, 822, 823, 848, 887};
// A stopwatch's accumulated time in milliseconds per unit of its time base 0 to 3.
constexpr LONGLONG kStopwatchScale[4] = {3600000, 60000, 1000, 10};

// Clears what the different time functions keep beyond the common run times. A block that is not a
// CBlockTime is left as it is, so the caller need not test the kind first.
void ResetTimeKind(CBlockObj* b)
{
    auto* t = dynamic_cast<CBlockTime*>(b);
    if (!t)
        return;
    switch (b->m_nType) {
    case kOffDelayType:
    case kRetentiveOnDelayType:
    case kWipingRelayType: t->m_bTiming = 0; break;
    case kOnOffDelayType: t->m_nPhase = 0, t->m_llRun3 = 0; break;
    case kEdgeWipingRelayType: t->m_bTiming = 0, t->m_nPhase = 0, t->m_llRun3 = 0; break;
    case kAsyncPulseGeneratorType: t->m_bTiming = 0, t->m_nPhase = 0; break;
    case kStairwayLightingType: t->m_nPhase = 0; break;
    case kMultipleFunctionSwitchType:
        if (auto* mfs = dynamic_cast<CBlockMFS*>(b); mfs && mfs->m_nMfsState == 2)
            mfs->m_nMfsState = 0;
        t->m_bTiming = 0;
        break;
    case kStopwatchType:
        t->m_llRun3 = 0;
        if (auto* sw = dynamic_cast<CBlockSW*>(b))
            sw->m_dLapTime = 0.0;
        break;
    default: break;
    }
}

} // namespace

BOOL HasBlockRunState(int type)
{
    for (int t : kRunStateTypes)
        if (t == type)
            return TRUE;
    return FALSE;
}

void ResetBlockRunState(CBlockObj* b, IBlockDocument* doc, LONGLONG clockMs)
{
    if (!b || !HasBlockRunState(b->m_nType))
        return;
    // The time reached moves to m_llRun2 and the start to now, so later time adds to it. The early
    // return leaves Q and the inputs as they are.
    if (b->m_bProtect) {
        // A protected (retentive) function keeps its time and goes on from it.
        b->m_llRun2 = b->m_llRun;
        b->m_llStart = clockMs;
        if (b->m_nType == kStopwatchType) {
            // A stopwatch's m_llRun counts in units of its time base: 5 units in base 2 become 5 x
            // 1000 = 5000 ms. With a base outside 0 to 3 the value stays unscaled.
            const int base = b->Par1Base();
            if (base >= 0 && base <= 3)
                b->m_llRun2 *= kStopwatchScale[base];
        }
        return;
    }
    b->m_llRun = 0;
    b->m_llRun2 = 0;
    if (b->IsKindOfName("CBlockCOUNTER"))
        b->m_strValueText.Empty();
    if (auto* a = dynamic_cast<CBlockAnalog*>(b)) {
        if (b->IsKindOf(RUNTIME_CLASS(CBlockMAXMIN)) || b->IsKindOf(RUNTIME_CLASS(CBlockAVGVAL)))
            a->m_bActive = 0; // the next step starts the measurement again
        if (b->m_nType == kAnalogWatchdogType)
            a->m_nAux = a->m_nOutput;
    }
    ResetTimeKind(b);
    if (b->m_nType == kShiftRegisterType) {
        // The index is checked because ParWord comes from the block's parameters and may name no
        // register.
        const int k = b->ParWord();
        if (k >= 0 && k < SHIFT_REGISTER_COUNT)
            g_ShiftRegisterWords[k] = 0;
        if (doc)
            for (CObject* o : doc->GetBlockList())
                if (auto* bit = dynamic_cast<CBlockShift*>(o))
                    bit->Q() = 0;
    }
    // Inputs with a source code from SRC_END to SRC_MARKER_LAST keep their value; the others drop
    // to 0.
    for (int i = 0; i < b->m_nInputs; ++i)
        if (!InRange(b->m_nSource[i], SRC_END, SRC_MARKER_LAST))
            b->m_nPinValue[i] = 0;
    // Q is written directly, as there is no view here to pass to SwitchQ.
    b->Q() = 0;
}

void ResetBlockRunState(CBlockObj* b, IBlockDocument* doc)
{
    // Reads the process clock once and leaves the work to the overload above.
    ResetBlockRunState(b, doc, ProcessSimClock().GetClockMs());
}
