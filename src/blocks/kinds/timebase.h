// The base of the time functions (type codes 400 to 413): time limits from
// constant or referenced parameters, the elapsed time of a running
// measurement on the simulation clock, the time value box, and the weekly
// timer's switching data, which every time kind stores.
#pragma once

#include "blocks/blockobj.h"

class CBlockTime : public CBlockObj {
    DECLARE_SERIAL(CBlockTime)
public:
    CBlockTime();
    CBlockTime(int type, int inputs);

    void Serialize(CArchive& ar) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    BOOL SetKindValue(KindValue which, double value) override;

    // Advances the elapsed time of the running measurement and compares it
    // with time 1 or 2 (which); TRUE when the limit was passed in this call.
    virtual BOOL IsTimeElapsed(IBlockView* view, int which);
    // Shows the limit of time 1 (first) or time 2 as the block's time; 4 when
    // the shown parts changed, else 0 for time 1 and 1 for time 2.
    virtual int LoadTimeLimit(BOOL first);

    int m_bTiming = 0;    // a measurement runs
    int m_nPhase = 0;     // which time of a two-time kind runs
    int m_bShowLimit = 0; // when idle, show the limit as the value
    // Weekly timer: per cam the days (Sunday first), the on and off hour and
    // minute, and whether the on or off time is unset.
    int m_bWeekDay[3][7] = {};
    int m_nOnTime[3][2] = {};
    int m_bOnUnset[3] = {1, 1, 1};
    int m_nOffTime[3][2] = {};
    int m_bOffUnset[3] = {1, 1, 1};

protected:
    // The 39 stored weekly integers in record order.
    void SerializeWeekly(CArchive& ar);
    void CopyWeeklyTo(CBlockTime* dst) const;
};
