// Four late kinds with stored fields of their own: the A/B-phase pulse
// output, MOV (copies an analog word), the power meter (adds the energy of
// each interval into two analog flags) and the constant.
#pragma once

#include "blocks/blockobj.h"

class CBlockABPO : public CBlockObj {
    DECLARE_SERIAL(CBlockABPO)
public:
    CBlockABPO();
    explicit CBlockABPO(int type);
    void Serialize(CArchive& ar) override;
    BOOL Simulate(IBlockView* view) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    void ResetAtSimStart(IBlockView* view) override;
    // The pulse train of m_nCycle pulses has passed.
    BOOL IsDurationPassed(IBlockView* view);
    BOOL GetKindValue(KindValue which, double* out) const override;

    int m_nOutputPin = 0;          // 0 "Q0+Q1", 1 "Q2+Q3"
    int m_nMode = 0;               // 0 "A/B Phase", 1 "CW/CCW", 2 "Pulse/Direction"
    uint32_t m_nPulseWidth = 50000; // 0.01 ms per pulse
    uint32_t m_nCycle = 0;         // pulses; 0 without end
    // Run-time, not stored.
    int m_bRunning = 0;
    int m_nPulseCount = 0;
};

class CBlockMOV : public CBlockObj {
    DECLARE_SERIAL(CBlockMOV)
public:
    CBlockMOV();
    explicit CBlockMOV(int type);
    void Serialize(CArchive& ar) override;
    BOOL Simulate(IBlockView* view) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;

    int m_nDestArea = 0;   // 0 analog flags, 1 retentive analog flags
    int m_nDestOffset = 0; // the destination's offset in that range
};

class CBlockPowerMeter : public CBlockObj {
    DECLARE_SERIAL(CBlockPowerMeter)
public:
    CBlockPowerMeter();
    explicit CBlockPowerMeter(int type);
    void Serialize(CArchive& ar) override;
    BOOL Simulate(IBlockView* view) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL IsIntervalElapsed(IBlockView* view);

    int m_nPrimaryCurrent = 30;
    int m_nVoltage = 220;
    float m_fAmplifier = 1.0f;
    int m_nInterval = 5; // minutes
    int m_nDataArea = 1; // 0 analog flags (from 4288), 1 retentive analog flags (from 24000)
    int m_nDataOffset = 0;
    // Run-time, not stored.
    int m_nInput = 0;
    double m_dEnergy = 0;
};

class CBlockConst : public CBlockObj {
    DECLARE_SERIAL(CBlockConst)
public:
    CBlockConst();
    explicit CBlockConst(int type);
    void Serialize(CArchive& ar) override;
    BOOL Simulate(IBlockView* view) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    BOOL GetKindValue(KindValue which, double* out) const override;

    int m_nConstant = 0;
};
