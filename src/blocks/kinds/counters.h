// The counting kinds: up/down counter (800), hours counter (801) and
// threshold trigger (802). They keep the block object's record; their counts
// and measurements are run-time values.
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

class CBlockCOUNTER : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockCOUNTER)
public:
    CBlockCOUNTER();
    explicit CBlockCOUNTER(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    // The count a reset returns to: the start value, 0 on the series 0x11.
    LONGLONG StartCount(IBlockView* view) const;
};

class CBlockHCOUNTER : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockHCOUNTER)
public:
    CBlockHCOUNTER();
    explicit CBlockHCOUNTER(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    // Parameters applied to the running counter: H1 sets MN (a negative value:
    // the whole interval, as R gives it) and H2 restarts OT from that value.
    BOOL SetKindValue(KindValue which, double value) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    // The interval in minutes that MN starts from: MI less what the OT start
    // value has begun of it, or the referenced hours.
    LONGLONG DerivedInterval();

    // All in minutes; not stored.
    LONGLONG m_nIntervalSeen = 0;     // the derived interval last applied to MN
    LONGLONG m_nRemainingMinutes = 0; // MN
    LONGLONG m_nOperatingMinutes = 0; // OT
    LONGLONG m_nOperatingBase = 0;    // OT at the start of the measurement
    // The OT start value of this run: the stored one until Ral clears it, so
    // that a simulation never changes what is saved.
    LONGLONG m_nOperatingStart = 0;
    BOOL m_bFirstStep = TRUE;
};

class CBlockTHTRG : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockTHTRG)
public:
    CBlockTHTRG();
    explicit CBlockTHTRG(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    // TRUE when the gate time is over (the value number is not used).
    BOOL IsGateElapsed(IBlockView* view, int which);
    double GateTimeMs();

    LONGLONG m_nFrequency = 0; // fa, the edges of the last finished gate time
    LONGLONG m_nEdgeCount = 0; // rising edges in the running gate time
    BOOL m_bGateRunning = 0;
};
