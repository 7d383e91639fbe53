// The time kinds 400 to 413 on the CBlockTime base: delay and wiping relays,
// pulse and random generators, the lighting switches, the weekly and yearly
// timers, the astronomical clock and the stopwatch. Each class has its own
// simulation step; the records are CBlockTime's.
#pragma once

#include "blocks/kinds/timebase.h"
#include "document/kindseams.h"
#include "platform/timeutil.h"

#include <cstdint>
#include <functional>

class CBlockDPR : public CBlockTime { // 400 On-Delay
    DECLARE_SERIAL(CBlockDPR)
public:
    CBlockDPR();
    explicit CBlockDPR(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockDDR : public CBlockTime { // 401 Off-Delay
    DECLARE_SERIAL(CBlockDDR)
public:
    CBlockDDR();
    explicit CBlockDDR(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockMPLR : public CBlockTime { // 402 On-/Off-Delay
    DECLARE_SERIAL(CBlockMPLR)
public:
    CBlockMPLR();
    explicit CBlockMPLR(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
};

class CBlockPLR : public CBlockTime { // 403 Retentive On-Delay
    DECLARE_SERIAL(CBlockPLR)
public:
    CBlockPLR();
    explicit CBlockPLR(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockCPG : public CBlockTime { // 404 wiping relay, pulse output
    DECLARE_SERIAL(CBlockCPG)
public:
    CBlockCPG();
    explicit CBlockCPG(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockRPR : public CBlockTime { // 405 edge-triggered wiping relay
    DECLARE_SERIAL(CBlockRPR)
public:
    CBlockRPR();
    explicit CBlockRPR(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;

    int m_nPulseCount = 0; // pulses finished in the current sequence; not stored
};

class CBlockAPG : public CBlockTime { // 406 asynchronous pulse generator
    DECLARE_SERIAL(CBlockAPG)
public:
    CBlockAPG();
    explicit CBlockAPG(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
};

// Uniform draws for the random generator: a value in 0 .. n - 1.
using RandomSource = std::function<uint64_t(uint64_t n)>;

class CBlockRG : public CBlockTime { // 407 random generator
    DECLARE_SERIAL(CBlockRG)
public:
    CBlockRG();
    explicit CBlockRG(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL IsTimeElapsed(IBlockView* view, int which) override;
    // A new delay from time 1 (first) or time 2: uniform over the time in its
    // unit steps (tenths of a unit below 10 units, milliseconds below one unit).
    void DrawRandomTime(BOOL first);

    // The generator every random generator draws from, seeded once per
    // process; tests install their own (an empty source restores it).
    static void SetRandomSource(RandomSource source);

    double m_dRandomDelay = 0; // ms; not stored
};

class CBlockMFS;

class CBlockSLS : public CBlockTime { // 408 stairway lighting switch
    DECLARE_SERIAL(CBlockSLS)
public:
    CBlockSLS();
    explicit CBlockSLS(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL CheckPreWarning(IBlockView* view, int trg);

    BYTE m_nWarnStep = 0; // not stored
};

class CBlockMFS : public CBlockTime { // 409 multiple function switch
    DECLARE_SERIAL(CBlockMFS)
public:
    CBlockMFS();
    explicit CBlockMFS(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    BOOL CheckPreWarning(int trg);

    int m_nMfsState = 0; // 0 idle, 1 held, 2 off-delay, 3 permanent light, 4 off
    BYTE m_nWarnStep = 0;
    LONGLONG m_nLastRefElapsed1 = -1;
    LONGLONG m_nLastRefElapsed2 = -1;
};

// The off-delay T, the pre-warning time T! and the pre-warning period T!L of
// 408 and 409 in ms; times 3 and 4 use the base of time 2.
void GetWarningTimes(CBlockObj* block, double* t, double* warn, double* warnPeriod);

class CBlockWT : public CBlockTime { // 410 weekly timer
    DECLARE_SERIAL(CBlockWT)
public:
    CBlockWT();
    explicit CBlockWT(int type);
    BOOL Simulate(IBlockView* view) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    // Q for a simulated day of the week (0 Sunday) and minute of the day.
    int Evaluate(int dayOfWeek, int minuteOfDay) const;
    BOOL GetWeeklyCam(int cam, WeeklyCam* out) const override;
};

class CBlockYT : public CBlockTime { // 411 yearly timer
    DECLARE_SERIAL(CBlockYT)
public:
    CBlockYT();
    explicit CBlockYT(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockAC : public CBlockTime, public ISimSlotValues { // 412 astronomical clock
    DECLARE_SERIAL(CBlockAC)
public:
    CBlockAC();
    explicit CBlockAC(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    // Sunrise (m_llRun) and sunset (m_llRun2), minutes after local midnight,
    // for the cached date.
    void ComputeSunTimes();

    CString m_strSunset; // not stored
    SYSTEMTIME m_stDate{}; // the simulated date and time of the last step
};

// Sunrise or sunset in minutes after local midnight for a date and place
// (degrees, north and east positive; zone in hours); FALSE when the sun does
// not rise or set that day.
BOOL SunEventMinutes(int year, int month, int day, double latitude, double longitude, double zoneHours,
                     BOOL rise, int* minutes);

class CBlockSW : public CBlockTime, public ISimSlotValues { // 413 stopwatch
    DECLARE_SERIAL(CBlockSW)
public:
    CBlockSW();
    explicit CBlockSW(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL IsTimeElapsed(IBlockView* view, int which) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;

    BOOL GetLiveText(int which, CString* out) const override
    {
        if (which != 2 && which != 3)
            return FALSE;
        *out = which == 2 ? m_strLapText : m_strOutText;
        return TRUE;
    }

    double m_dLapTime = 0; // not stored
    CString m_strLapText;
    CString m_strOutText;
};
