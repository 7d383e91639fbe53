// Latching relay (808), pulse relay (809) and shift register (812). They keep
// the block object's record and drawing; the shift register's state is its
// word of g_ShiftRegisterWords.
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

class CBlockLR : public CBlockObj {
    DECLARE_SERIAL(CBlockLR)
public:
    CBlockLR();
    explicit CBlockLR(int type);
    BOOL Simulate(IBlockView* view) override;
};

class CBlockPR : public CBlockObj {
    DECLARE_SERIAL(CBlockPR)
public:
    CBlockPR();
    explicit CBlockPR(int type);
    BOOL Simulate(IBlockView* view) override;
};

// Shift registers in use: four words of g_ShiftRegisterWords.
constexpr int SHIFT_REGISTER_COUNT = 4;

class CBlockSREG : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockSREG)
public:
    CBlockSREG();
    explicit CBlockSREG(int type);
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    // The lowest register index no shift register of doc uses (newer series),
    // else 0.
    static int FreeRegisterIndex(IBlockDocument* doc);
};
