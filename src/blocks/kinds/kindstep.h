// Small pieces every kind's simulation step uses: edges of the inputs read in
// this scan, switching Q with the ladder contacts following, and the
// simulation clock's three states.
#pragma once

#include "blocks/blockobj.h"
#include "blocks/simclock.h"

#include <algorithm>
#include <cmath>

inline BOOL IsRisingInput(const CBlockObj& b, int pin) { return b.m_bPinChanged[pin] && b.m_nPinValue[pin] == 1; }
inline BOOL IsFallingInput(const CBlockObj& b, int pin) { return b.m_bPinChanged[pin] && b.m_nPinValue[pin] == 0; }

// Sets Q when it differs; in a ladder program the contacts that refer to the
// block follow.
inline void SwitchBlockQ(CBlockObj& b, int value)
{
    if (b.Q() == value)
        return;
    b.Q() = value;
    IBlockDocument* doc = b.GetDocument();
    if (doc && doc->GetMode() == DOC_MODE_LAD)
        b.UpdateLinkedContacts();
}

inline LONGLONG SimNow() { return GetSimClock().GetClockMs(); }
// The simulation is suspended (g_SimSuspendMs is not 0).
inline BOOL SimSuspended() { return GetSimClock().GetPauseStamp() != 0; }
// Simulated time runs (g_bSimTimeRunning).
inline BOOL SimTimeRunning() { return GetSimClock().IsRunning(); }

// A computed value into an int: NaN is 0, the rest truncated and saturated.
inline int SaturateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// A whole result into the word range -32767..32767 the analog and maths kinds
// show.
inline int SaturateToWord(long long v) { return static_cast<int>(std::clamp(v, -32767LL, 32767LL)); }

// Parameter k (0-based) of a block: the referenced block's current value,
// limited to lo..hi and truncated toward zero, when reference k is set;
// else the constant.
inline int ReferencedOr(CBlockObj& b, int k, int constant, double lo, double hi)
{
    if (k < 0 || k > 3 || !b.m_pRefBlock[k])
        return constant;
    double v = 0;
    b.GetReferencedValue(b.m_pRefBlock[k], &v);
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(v, lo, hi)));
}
