// The extended function kinds of the newer module series: memory, encoder,
// stepping motor control, pulse train output, segment display and word to
// bit. In the module they drive counters and pulse outputs; the simulation
// steps give the values a user can watch.
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

// Seven-segment codes of the digits 0 to F (bit 0 = segment a).
extern const BYTE g_SegmentCodes[16];

class CBlockMEM : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockMEM)
public:
    CBlockMEM();
    explicit CBlockMEM(int type);
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
};

class CBlockENCODER : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockENCODER)
public:
    CBlockENCODER();
    explicit CBlockENCODER(int type);
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    void ResetAtSimStart(IBlockView* view) override;
};

// 849 and 851: Q follows the enable input.
class CBlockSMC : public CBlockObj {
    DECLARE_SERIAL(CBlockSMC)
public:
    CBlockSMC();
    explicit CBlockSMC(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockPTO : public CBlockObj {
    DECLARE_SERIAL(CBlockPTO)
public:
    CBlockPTO();
    explicit CBlockPTO(int type);
    BOOL Simulate(IBlockView* view) override;
};

// 850 and 852: Q is 1 from the start edge for the length of the train.
class CBlockSMCE : public CBlockObj {
    DECLARE_SERIAL(CBlockSMCE)
public:
    CBlockSMCE();
    explicit CBlockSMCE(int type);
    BOOL Simulate(IBlockView* view) override;
    virtual BOOL IsTrainFinished(IBlockView* view);
};

class CBlockPTOE : public CBlockObj {
    DECLARE_SERIAL(CBlockPTOE)
public:
    CBlockPTOE();
    explicit CBlockPTOE(int type);
    BOOL Simulate(IBlockView* view) override;
    virtual BOOL IsTrainFinished(IBlockView* view);
    void ResetAtSimStart(IBlockView* view) override;
};

class CBlockSEG : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockSEG)
public:
    CBlockSEG();
    explicit CBlockSEG(int type);
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawOnlineState(IBlockView* view, CDC* dc) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
};

class CBlockWORD2BIT : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockWORD2BIT)
public:
    CBlockWORD2BIT();
    explicit CBlockWORD2BIT(int type);
    BOOL Simulate(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;

    // The bit number in effect; the stored bit number keeps the user's setting.
    int m_nRunBit = 0;
};
