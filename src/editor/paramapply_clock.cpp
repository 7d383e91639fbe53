// The records of the astronomical clock and of the hours counter written
// into the running block.
#include "blocks/blockobj.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"
#include "editor/viewbase.h"

namespace {

void ApplyAstroClock(CBlockObj* block, const FunctionParamRecord& rec)
{
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->m_bProtect = rec.m_bProtected;
    block->m_strPar = rec.m_strParamText;
    block->Par1Base() = rec.m_nTime1Base;
    block->Par2Base() = rec.m_nTime2Base;
    block->Par1Minor() = rec.m_nTime1Fraction;
    block->Par2Minor() = rec.m_nTime2Fraction;
    block->Par3Minor() = rec.m_nTime3Fraction;
    block->Par4Minor() = rec.m_nTime4Fraction;
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par2Major() = rec.m_nTime2Whole;
    block->Par3Major() = rec.m_nTime3Whole;
    block->Par4Major() = rec.m_nTime4Whole;
}

void ApplyHoursCounter(CBlockObj* block, const FunctionParamRecord& rec, BOOL simulating)
{
    // The OT start the counter had before, for a restart by its inputs.
    const LONGLONG oldStart = static_cast<LONGLONG>(block->Par2Major()) * 60 + block->Par2Minor();
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->m_bProtect = rec.m_bProtected;
    block->m_bRetentive = rec.m_bRetentive;
    block->ParOption() = rec.m_bStandardWarning;
    block->RefInUse(0) = rec.m_bReference1;
    block->m_pRefBlock[0] = rec.m_pRefBlock1;
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par1Minor() = rec.m_nTime1Fraction;
    // What the user typed is stored in every case; only the run-time values
    // follow the inputs, so a simulation never changes what is saved.
    block->Par2Major() = rec.m_nTime2Whole;
    block->Par2Minor() = rec.m_nTime2Fraction;
    if (!simulating)
        return;
    if (block->m_nPinValue[2] == 1)
        block->SetKindValue(KindValue::H2, 0);
    else if (block->m_nPinValue[0] == 1)
        block->SetKindValue(KindValue::H2, static_cast<double>(oldStart));
    block->SetKindValue(KindValue::H1, -1);
}

} // namespace

BOOL ApplyClockRecord(CDiagramViewBase* view, CBlockObj* block, int type, const void* record)
{
    const auto& rec = *static_cast<const FunctionParamRecord*>(record);
    if (type == kAstronomicalClockType)
        ApplyAstroClock(block, rec);
    else if (type == kHoursCounterType)
        ApplyHoursCounter(block, rec, view->m_nEditMode == EDIT_MODE_SIMULATION);
    else
        return FALSE;
    return TRUE;
}
