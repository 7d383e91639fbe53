// The apply of the records of the counting kinds and of the weekly and
// yearly timers: the record's fields into the running block.
#include "blocks/kinds/timebase.h"
#include "document/zoreldoc.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"

namespace {

// Both blocks of an input pair exist and are on.
int PairState(CZorelDoc* doc, int first)
{
    // Without a document, or when either number finds no block, the pair counts as off. For first
    // = 100 the result is 1 only if blocks 100 and 101 both have Q at 1.
    CBlockObj* a = doc ? doc->GetBlockByNumber(first) : nullptr;
    CBlockObj* b = doc ? doc->GetBlockByNumber(first + 1) : nullptr;
    return a && b && a->Q() == 1 && b->Q() == 1 ? 1 : 0;
}

// Adds what the threshold trigger does not take: the second reference, the retentive flag, the
// start value and a third parameter. ApplyCounterRecord has already stored the common fields and
// the first reference.
void ApplyUpDownCounter(CBlockObj* block, int type, const FunctionParamRecord& rec, CZorelDoc* doc)
{
    block->RefInUse(1) = rec.m_bReference2;
    block->m_pRefBlock[1] = rec.m_pRefBlock2;
    block->m_bRetentive = rec.m_bRetentive;
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par2Major() = rec.m_nTime2Whole;
    block->StartValue() = rec.m_nStartValue;
    // The comparison needs the old Par3Major, so it must come before the assignment at the end. A
    // change from 0 to 1 reads inputs 102 and 103 into pin 3; a change back to 0 reads 100 and 101
    // into pin 2. An unchanged source leaves the pins alone.
    if (type == kEncoderType && rec.m_nTime3Whole != block->Par3Major()) {
        if (rec.m_nTime3Whole == 0)
            block->m_nPinValue[2] = PairState(doc, 100);
        else
            block->m_nPinValue[3] = PairState(doc, 102);
    }
    block->Par3Major() = rec.m_nTime3Whole;
}

void ApplyWeeklyTimer(CBlockObj* block, const WeeklyTimerParamRecord& rec)
{
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->m_bProtect = rec.m_bProtected;
    block->ParPulse() = rec.m_bPulseOutput;
    // The general fields above belong to the base block; the cams exist only in CBlockTime, so
    // they need the cast.
    auto* timer = dynamic_cast<CBlockTime*>(block);
    if (!timer)
        return;
    // The bounds match the record's arrays: three cams, seven days, and two parts for each on and
    // off time. The record's "disabled" flags become the timer's "unset" flags without inversion.
    for (int cam = 0; cam < 3; ++cam) {
        for (int d = 0; d < 7; ++d)
            timer->m_bWeekDay[cam][d] = rec.m_bDay[cam][d];
        for (int i = 0; i < 2; ++i) {
            timer->m_nOnTime[cam][i] = rec.m_nOnTime[cam][i];
            timer->m_nOffTime[cam][i] = rec.m_nOffTime[cam][i];
        }
        timer->m_bOnUnset[cam] = rec.m_bOnDisabled[cam];
        timer->m_bOffUnset[cam] = rec.m_bOffDisabled[cam];
    }
}

} // namespace

BOOL ApplyCounterRecord(CBlockObj* block, int type, const void* record, CZorelDoc* doc)
{
    // The type is checked before the cast, since a void pointer cannot show which record it points
    // to.
    if (!block || !record || (type != kUpDownCounterType && type != kThresholdTriggerType && type != kEncoderType))
        return FALSE;
    const auto& rec = *static_cast<const FunctionParamRecord*>(record);
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->RefInUse(0) = rec.m_bReference1;
    block->m_pRefBlock[0] = rec.m_pRefBlock1;
    block->m_bProtect = rec.m_bProtected;
    if (type != kThresholdTriggerType) {
        ApplyUpDownCounter(block, type, rec, doc);
        return TRUE;
    }
    // The threshold trigger takes a fraction for both parameters, which the counters do not.
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par1Minor() = rec.m_nTime1Fraction;
    block->Par2Major() = rec.m_nTime2Whole;
    block->Par2Minor() = rec.m_nTime2Fraction;
    return TRUE;
}

BOOL ApplyCalendarRecord(CBlockObj* block, int type, const void* record)
{
    if (!block || !record || (type != kWeeklyTimerType && type != kYearlyTimerType))
        return FALSE;
    // The two timers arrive in different record types, so the type has to decide before any field
    // is read.
    if (type == kWeeklyTimerType) {
        ApplyWeeklyTimer(block, *static_cast<const WeeklyTimerParamRecord*>(record));
        return TRUE;
    }
    const auto& rec = *static_cast<const FunctionParamRecord*>(record);
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    block->m_bProtect = rec.m_bProtected;
    // The yearly timer keeps its yearly and monthly flags beside the on and off years; the first
    // and second parameters carry a whole and a fraction each.
    block->ParMonthly() = rec.m_bMonthly;
    block->ParPulse() = rec.m_bPulseOutput;
    block->ParYearly() = rec.m_bYearly;
    block->ParOffYear() = rec.m_nOffYear;
    block->ParOnYear() = rec.m_nOnYear;
    block->Par1Major() = rec.m_nTime1Whole;
    block->Par1Minor() = rec.m_nTime1Fraction;
    block->Par2Major() = rec.m_nTime2Whole;
    block->Par2Minor() = rec.m_nTime2Fraction;
    return TRUE;
}
