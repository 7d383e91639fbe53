// The apply of the two-time timers, the lighting switches and the kinds that
// share the stopwatch page: the record's names, flags, times and references
// into the running block.
#include "blocks/blockobj.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"

namespace {

// Comment, name and protection: every kind of the family.
void ApplyFrame(CBlockObj* block, const FunctionParamRecord& rec)
{
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->m_bProtect = rec.m_bProtected;
}

// Flag and pointer are set together, so a reference switched off does not leave the earlier
// pointer behind it.
void ApplyReference(CBlockObj* block, int index, BOOL on, CBlockObj* referenced)
{
    block->RefInUse(index) = on;
    block->m_pRefBlock[index] = referenced;
}

// The unit has two places: Par1Base goes with the typed time, Ref1Base with a time taken from a
// referenced block. Both are stored, whichever is in use.
void ApplyFirstTime(CBlockObj* block, const FunctionParamRecord& rec)
{
    block->Par1Minor() = rec.m_nTime1Fraction;
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par1Base() = rec.m_nTime1Base;
    block->Ref1Base() = rec.m_nTime1RefUnit;
    ApplyReference(block, 0, rec.m_bReference1, rec.m_pRefBlock1);
}

void ApplySecondTime(CBlockObj* block, const FunctionParamRecord& rec)
{
    block->Par2Minor() = rec.m_nTime2Fraction;
    block->Par2Major() = rec.m_nTime2Whole;
    block->Par2Base() = rec.m_nTime2Base;
    block->Ref2Base() = rec.m_nTime2RefUnit;
    ApplyReference(block, 1, rec.m_bReference2, rec.m_pRefBlock2);
}

// The lighting switches derive their standard pre-warning flag again, as their page's OK does.
void DeriveStandardWarning(CBlockObj* block)
{
    // A flag already set stays, and a reference in slot 2 or 3 rules the standard out. The
    // function reads the block and not the record, so the third and fourth parameters and their
    // references must be stored first.
    if (block->ParOption() || block->m_pRefBlock[2] || block->m_pRefBlock[3])
        return;
    const int warn[2] = {block->Par3Major(), block->Par3Minor()};
    const int period[2] = {block->Par4Major(), block->Par4Minor()};
    // Compares a whole and fraction pair exactly; {0, 15} matches only 0 and 15.
    auto is = [](const int* v, int whole, int fraction) { return v[0] == whole && v[1] == fraction; };
    bool standard;
    if (block->m_nType == kMultipleFunctionSwitchType) {
        standard = is(warn, 0, 0) && is(period, 0, 0);
    } else {
        // The unit comes from the reference when the second time has one. An index below 2 expects
        // a warning of 0/15 and a period of 0/1, index 2 expects 0/75 and 0/5, and a higher index
        // has no standard.
        const int index = block->m_pRefBlock[1] ? block->Ref2Base() : block->Par2Base();
        standard = index < 2 ? is(warn, 0, 15) && is(period, 0, 1) : index == 2 && is(warn, 0, 75) && is(period, 0, 5);
    }
    // The flag is only raised here; the caller's copy from the record is what clears it.
    if (standard)
        block->ParOption() = 1;
}

} // namespace

BOOL ApplyTimerFamilyRecord(CBlockObj* block, int type, const void* record)
{
    // The family is made of two ranges and several single codes; a type outside them is refused
    // before the record is cast.
    const bool family = type == kOnOffDelayType || InRange(type, kEdgeWipingRelayType, kMultipleFunctionSwitchType) ||
                        type == kStopwatchType || type == kAnalogFilterType || type == kLogarithmType ||
                        type == kSquareRootType || InRange(type, kPowerTypeFirst, kTrigTypeLast);
    if (!block || !record || !family)
        return FALSE;
    const auto& rec = *static_cast<const FunctionParamRecord*>(record);
    if (type == kOnOffDelayType || InRange(type, kEdgeWipingRelayType, kRandomGeneratorType)) {
        ApplyFrame(block, rec);
        // The random generator has no retentive flag to take, so the block's own stays untouched.
        if (type != kRandomGeneratorType)
            block->m_bRetentive = rec.m_bRetentive;
        // The pulse count applies to the edge-triggered wiping relay alone.
        if (type == kEdgeWipingRelayType)
            block->Par2Count() = rec.m_nPulseCycles;
        ApplyFirstTime(block, rec);
        ApplySecondTime(block, rec);
        return TRUE;
    }
    if (type == kStairwayLightingType || type == kMultipleFunctionSwitchType) {
        ApplyFrame(block, rec);
        block->m_bRetentive = rec.m_bRetentive;
        // The stairway switch takes no first time, so its first parameter and reference are left
        // as they are.
        if (type == kMultipleFunctionSwitchType)
            ApplyFirstTime(block, rec);
        ApplySecondTime(block, rec);
        block->ParOption() = rec.m_bStandardWarning;
        block->Par3Minor() = rec.m_nTime3Fraction;
        block->Par3Major() = rec.m_nTime3Whole;
        block->Par4Minor() = rec.m_nTime4Fraction;
        block->Par4Major() = rec.m_nTime4Whole;
        ApplyReference(block, 2, rec.m_bReference3, rec.m_pRefBlock3);
        ApplyReference(block, 3, rec.m_bReference4, rec.m_pRefBlock4);
        // Has to come last, after the option flag, both parameters and references 2 and 3 are on
        // the block.
        DeriveStandardWarning(block);
        return TRUE;
    }
    // The remaining kinds take one reference, a base and the floating-point m_dPar, and leave the
    // whole and fraction fields alone.
    ApplyFrame(block, rec);
    block->m_bRetentive = rec.m_bRetentive;
    ApplyReference(block, 0, rec.m_bReference1, rec.m_pRefBlock1);
    block->Par1Base() = rec.m_nTime1Base;
    block->m_dPar = rec.m_dAmplification;
    return TRUE;
}
