/*
 * Keeps the elapsed time, the shown limit and the weekly switching data of the time function
 * blocks. IsTimeElapsed advances m_llRun, caps it at the limit and leaves the remainder in
 * m_llRun3; LoadTimeLimit puts the bare limit into the same field. Both therefore feed one display
 * value, and the m_nWork fields remember which time parts were last shown. The weekly arrays go
 * into the record whatever the block type, so the record layout does not depend on it.
 */
#include "blocks/kinds/timebase.h"

#include "blocks/drawhelpers.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/simclock.h"

IMPLEMENT_SERIAL(CBlockTime, CBlockObj, 0)

CBlockTime::CBlockTime() = default;

CBlockTime::CBlockTime(int type, int inputs) : CBlockObj(type, inputs)
{
    m_nSimMax = 99;
    m_llRun = 0;
    m_llRun2 = 0;
    m_llRun3 = 0;
    m_nDisplayState = -1;
}

// Collecting pointers first lets one loop both store and load, so the two directions cannot drift
// apart. The count is 21 days, 6 on values, 3 flags, 6 off values and 3 flags, together 39; array
// size and order are part of the stored format.
void CBlockTime::SerializeWeekly(CArchive& ar)
{
    int* fields[39];
    int n = 0;
    for (auto& cam : m_bWeekDay)
        for (int& d : cam)
            fields[n++] = &d;
    for (auto& t : m_nOnTime)
        for (int& v : t)
            fields[n++] = &v;
    for (int& v : m_bOnUnset)
        fields[n++] = &v;
    for (auto& t : m_nOffTime)
        for (int& v : t)
            fields[n++] = &v;
    for (int& v : m_bOffUnset)
        fields[n++] = &v;
    for (int* f : fields) {
        if (ar.IsStoring()) {
            ar << int32_t(*f);
        } else {
            int32_t v;
            ar >> v;
            *f = v;
        }
    }
}

void CBlockTime::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    SerializeWeekly(ar);
}

void CBlockTime::CopyWeeklyTo(CBlockTime* dst) const
{
    for (int c = 0; c < 3; ++c) {
        for (int d = 0; d < 7; ++d)
            dst->m_bWeekDay[c][d] = m_bWeekDay[c][d];
        for (int i = 0; i < 2; ++i) {
            dst->m_nOnTime[c][i] = m_nOnTime[c][i];
            dst->m_nOffTime[c][i] = m_nOffTime[c][i];
        }
        dst->m_bOnUnset[c] = m_bOnUnset[c];
        dst->m_bOffUnset[c] = m_bOffUnset[c];
    }
}

BOOL CBlockTime::GetKindValue(KindValue which, double* out) const
{
    if (which == KindValue::Phase &&
        (m_nType == kOnOffDelayType || m_nType == kEdgeWipingRelayType || m_nType == kAsyncPulseGeneratorType)) {
        *out = m_nPhase;
        return TRUE;
    }
    return FALSE;
}

BOOL CBlockTime::SetKindValue(KindValue which, double value)
{
    if (which != KindValue::Phase ||
        !(m_nType == kOnOffDelayType || m_nType == kEdgeWipingRelayType || m_nType == kAsyncPulseGeneratorType))
        return FALSE;
    m_nPhase = value != 0 ? 1 : 0;
    return TRUE;
}

BOOL CBlockTime::IsTimeElapsed(IBlockView* view, int which)
{
    if (SimSuspended())
        return FALSE;
    // On the running clock the elapsed time is rebuilt from m_llStart and the offset m_llRun2 at
    // each call, so both must be set beforehand. In timed stepping it grows by 10 per call
    // instead.
    if (SimTimeRunning())
        m_llRun = SimNow() - m_llStart + m_llRun2;
    else if (IsSimTimedStepping(view))
        m_llRun += 10;
    const double limit = GetTimeLimitMs(which);
    BOOL passed = FALSE;
    // The limit itself does not count as passed: with 500 ms, 500 returns FALSE, while 510 is cut
    // back to 500 and returns TRUE with a remainder of 0.
    if (static_cast<double>(m_llRun) > limit) {
        m_llRun = static_cast<LONGLONG>(limit);
        passed = TRUE;
    }
    m_llRun3 = static_cast<LONGLONG>(limit - static_cast<double>(m_llRun));
    return passed;
}

int CBlockTime::LoadTimeLimit(BOOL first)
{
    const int which = first ? 1 : 2;
    const double limit = GetTimeLimitMs(which);
    m_llRun = static_cast<LONGLONG>(limit);
    m_llRun3 = 0;
    if (!m_pRefBlock[which - 1]) {
        const int base = first ? Par1Base() : Par2Base();
        const int major = first ? Par1Major() : Par2Major();
        const int minor = first ? Par1Minor() : Par2Minor();
        // A constant limit is compared by its parts, a referenced one by its value and base, since
        // its parts must first be split from the value.
        if (base != m_nWorkC || major != m_nWorkA || minor != m_nWorkB) {
            m_nWorkC = base;
            m_nWorkA = major;
            m_nWorkB = minor;
            m_dWork = limit;
            return 4;
        }
    } else {
        const int base = first ? Ref1Base() : Ref2Base();
        if (limit != m_dWork || base != m_nWorkC) {
            m_nWorkC = base;
            SplitTimeByBase(limit, base, &m_nWorkA, &m_nWorkB, FALSE);
            m_dWork = limit;
            return 4;
        }
    }
    return first ? 0 : 1;
}

void CBlockTime::ResetAtSimStart(IBlockView*)
{
    m_llStamp = 0;
    m_llStart = 0;
    m_llRun = 0;
    m_llRun2 = 0;
    m_bTiming = 0;
    m_nPhase = 0;
}

void CBlockTime::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    if (m_nType != kWeeklyTimerType) {
        GetTimeValueText(view, &m_strValueText);
        DrawValueBox(dc, view);
    }
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockTime::DrawOnlineState(IBlockView* view, CDC* dc)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    if (m_nType != kWeeklyTimerType) {
        GetPeriodText(view, &m_strValueText);
        DrawValueBox(dc, view);
    }
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockTime::DrawValueBox(CDC* dc, IBlockView*) { DrawValueBand(this, dc, m_strValueText, 0); }
