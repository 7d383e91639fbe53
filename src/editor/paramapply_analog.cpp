// The apply of the analog comparator family, the analog ramp, the PI
// controller and the PWM: the measuring range, the two set values with their
// references and each kind's own values.
#include "blocks/kinds/analog.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"
#include "editor/viewbase.h"

namespace {

// Writes the flag and the block together, so switching a reference off also replaces the block
// stored with it.
void ApplyReference(CBlockObj* block, int k, BOOL on, CBlockObj* ref)
{
    block->RefInUse(k) = on;
    block->m_pRefBlock[k] = ref;
}

} // namespace

// Returns FALSE, with the block untouched, for a foreign type, a null argument or a block that is
// not a CBlockAnalog. The type test comes before the cast of the record, which is valid for these
// types only.
BOOL ApplyMeasuringRecord(CDiagramViewBase* view, CBlockObj* block, int type, const void* record)
{
    const bool comparator = InRange(type, kAnalogTypeFirst, kAnalogTypeLast);
    if (!block || !record || (!comparator && type != kAnalogRampType && type != kPiControllerType && type != kPwmType))
        return FALSE;
    auto* analog = dynamic_cast<CBlockAnalog*>(block);
    if (!analog)
        return FALSE;
    const auto& rec = *static_cast<const AnalogParamRecord*>(record);
    analog->m_strComment = rec.m_strComment;
    analog->m_strName = rec.m_strBlockName;
    analog->m_bProtect = rec.m_bProtected;
    analog->m_nSensor = rec.m_nSensor;
    analog->m_nRangeMin = rec.m_nMinimum;
    analog->m_nRangeMax = rec.m_nMaximum;
    analog->m_dGain = rec.m_dGain;
    analog->m_nOffset = rec.m_nOffset;
    analog->m_nScaleSetting1 = rec.m_nUnit;
    analog->m_nScaleSetting2 = rec.m_nResolution;
    analog->m_nThreshold1 = rec.m_nValue1;
    analog->m_nThreshold2 = rec.m_nValue2;
    analog->m_nDecimals = rec.m_nDecimals;
    ApplyReference(analog, 0, rec.m_bReference1, rec.m_pRefBlock1);
    // A PWM takes one reference from the record; its second keeps what it had.
    if (type != kPwmType)
        ApplyReference(analog, 1, rec.m_bReference2, rec.m_pRefBlock2);
    // The ramp and the PWM keep their retentive flag as it was.
    if (comparator || type == kPiControllerType)
        analog->m_bRetentive = rec.m_bRetentive;
    // The parameter slots are shared between kinds: Par1Major takes the first extra value of a
    // ramp but the whole part of a PWM's time. Comparators have nothing more to store and fall to
    // the default.
    switch (type) {
    case kAnalogRampType:
        analog->Par1Major() = rec.m_nExtra1;
        analog->Par2Major() = rec.m_nExtra2;
        analog->Par3Major() = rec.m_nExtra3;
        break;
    case kPiControllerType:
        analog->m_nPiSetting = rec.m_nParameterSet;
        analog->m_dKc = rec.m_dKC;
        analog->m_bActive = rec.m_bIntegration;
        analog->m_nTiMinutes = rec.m_nTIMinutes;
        analog->m_nTiSeconds = rec.m_nTISeconds;
        analog->m_nDirection = rec.m_nDirection;
        break;
    case kPwmType:
        analog->Par1Minor() = rec.m_nPwmTimeFraction;
        analog->Par1Major() = rec.m_nPwmTimeWhole;
        analog->Par1Base() = rec.m_nPwmTimeBase;
        analog->Ref1Base() = rec.m_nPwmRefUnit;
        // The PWM keeps its high-speed output where the PI controller keeps its direction.
        analog->m_nDirection = rec.m_nDirection;
        break;
    default: break;
    }
    // Comes last so that the view passes on the range, gain and offset just stored. Without a view
    // the values are stored but not propagated.
    if (view)
        view->PropagateAnalogRange(analog);
    return TRUE;
}
