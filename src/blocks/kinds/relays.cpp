// Latching relay, pulse relay and shift register.
#include "blocks/kinds/relays.h"

#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"

IMPLEMENT_SERIAL(CBlockLR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockLR);
IMPLEMENT_SERIAL(CBlockPR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockPR);
IMPLEMENT_SERIAL(CBlockSREG, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSREG);

// ------------------------------------------------------------------ 808 latching relay

CBlockLR::CBlockLR() { m_byFlags = 0; }
CBlockLR::CBlockLR(int type) : CBlockObj(type, 3)
{
    m_wDeviceSize = 8;
    m_nKindWord = 3;
    m_byFlags = 0;
    m_bRetentive = 1;
    SetSourceMarkers(2, {55});
}

// Works on levels, not edges: with both pins at 0 no branch runs and Q keeps its state, which is
// the latch.
BOOL CBlockLR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    if (m_nPinValue[1] == 1) // reset takes priority
        SwitchQ(0, view);
    else if (m_nPinValue[0] == 1)
        SwitchQ(1, view);
    return TRUE;
}

// ------------------------------------------------------------------ 809 pulse relay

CBlockPR::CBlockPR() { m_byFlags = 4; }
CBlockPR::CBlockPR(int type) : CBlockObj(type, 4)
{
    m_wDeviceSize = 12;
    m_nKindWord = 5;
    m_byFlags = 4;
    m_bRetentive = 1;
    ParSwitch() = 0;
    SetSourceMarkers(3, {55, 53});
}

// Set and reset are levels and come before the trigger edge, so the trigger cannot toggle Q while
// either is 1. With both at 1, ParSwitch decides the result.
BOOL CBlockPR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int trg = m_nPinValue[0], s = m_nPinValue[1], r = m_nPinValue[2];
    if (s == 1 && r == 1)
        SwitchQ(ParSwitch() != 0 ? 1 : 0, view);
    else if (s == 1)
        SwitchQ(1, view);
    else if (r == 1)
        SwitchQ(0, view);
    else if (m_bPinChanged[0] && trg == 1) {
        SwitchQ(Q() ? 0 : 1, view);
        // The edge is used up once it has toggled Q.
        m_bPinChanged[0] = 0;
    }
    return TRUE;
}

// ------------------------------------------------------------------ 812 shift register

CBlockSREG::CBlockSREG() { m_byFlags = 4; }
CBlockSREG::CBlockSREG(int type) : CBlockObj(type, 4)
{
    m_wDeviceSize = 12;
    m_nKindWord = 5;
    m_byFlags = 4;
    m_bRetentive = 1;
    SetSourceMarkers(3, {55, 53});
    ParWord() = FreeRegisterIndex(GetActiveBlockDocument());
}

// Example: with registers 0 and 2 taken the result is 1. When all four are taken it is 0, so the
// new block shares a word with another one.
int CBlockSREG::FreeRegisterIndex(IBlockDocument* doc)
{
    if (!doc || doc->GetSeriesByte() <= 0x50)
        return 0;
    bool used[SHIFT_REGISTER_COUNT] = {};
    for (CObject* o : doc->GetBlockList()) {
        auto* b = static_cast<CBlockObj*>(o);
        // The range test protects the index into used, as a loaded ParWord can lie outside 0 to 3.
        if (b->IsKindOf(RUNTIME_CLASS(CBlockSREG)) && b->ParWord() >= 0 && b->ParWord() < SHIFT_REGISTER_COUNT)
            used[b->ParWord()] = true;
    }
    for (int k = 0; k < SHIFT_REGISTER_COUNT; ++k)
        if (!used[k])
            return k;
    return 0;
}

void CBlockSREG::ResetAtSimStart(IBlockView*)
{
    // Clears the whole array, not just this block's word, so the order in which several shift
    // registers are reset does not matter.
    for (WORD& w : g_ShiftRegisterWords)
        w = 0;
}

// Shifts once per rising edge of pin 1; pin 2 gives the direction, pin 0 the bit moved in. Example
// with data 1: 0x8001 becomes 0x0003 upwards, where the cast to WORD drops the old top bit, and
// 0xC000 downwards.
BOOL CBlockSREG::Simulate(IBlockView* view)
{
    ReadInputs(view);
    if (!m_bPinChanged[1] || m_nPinValue[1] != 1)
        return TRUE;
    const int k = ParWord();
    if (k < 0 || k >= SHIFT_REGISTER_COUNT)
        return TRUE; // no such register: a damaged file, nothing shifts
    WORD& word = g_ShiftRegisterWords[k];
    const BOOL data = m_nPinValue[0] == 1;
    if (m_nPinValue[2] == 0)
        word = static_cast<WORD>((word << 1) | (data ? 0x0001 : 0));
    else
        word = static_cast<WORD>((word >> 1) | (data ? 0x8000 : 0));
    // A bit number outside 0 to 15 gives Q = 0 instead of an invalid shift.
    const int bit = ParBit();
    SwitchQ(bit >= 0 && bit < 16 ? (word >> bit) & 1 : 0, view);

    IBlockDocument* doc = GetDocument(view);
    if (!doc || doc->GetMode() != DOC_MODE_LAD)
        return TRUE;
    // Each register covers 16 reference numbers: for k = 2 these are 1032 to 1047, and number 1037
    // shows bit (1037 - 1000) % 16 = 5.
    const int first = 1000 + 16 * k;
    for (CObject* o : doc->GetBlockList()) {
        auto* b = static_cast<CBlockObj*>(o);
        const int r = b->m_nRefNumber;
        if (r < first || r > first + 15)
            continue;
        const int v = (word >> ((r - 1000) % 16)) & 1;
        const BOOL isBreak = b->IsKindOf(RUNTIME_CLASS(CBlockBreak));
        // A break contact carries the inverse of its bit. The contact state is flipped, not set,
        // so this must run only when Q really changes; otherwise the two would drift apart.
        if (isBreak ? b->Q() == v : b->Q() != v) {
            b->Q() = isBreak ? !v : v;
            b->m_nContactState ^= 1;
        }
    }
    return TRUE;
}

BOOL CBlockSREG::GetSimSlotValue(int slot, int32_t* value) const
{
    // For another slot or an invalid register index the result is FALSE and *value is not written.
    if (slot != 2 || ParWord() < 0 || ParWord() >= SHIFT_REGISTER_COUNT)
        return FALSE;
    *value = g_ShiftRegisterWords[ParWord()];
    return TRUE;
}
