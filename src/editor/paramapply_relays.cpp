// The apply of the relay page's kinds and of the Boolean function.
#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "blocks/connectors.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"

namespace {

// Lists the codes singly because they share the relay page without forming one range; the Boolean
// function is tested apart, as it takes other fields.
bool IsRelayPageType(int type)
{
    switch (type) {
    case kLatchingRelayType:
    case kPulseRelayType:
    case kShiftRegisterType:
    case kTriggerDateTimeType:
    case kBcdType:
    case kBinaryType:
    case kSegmentDisplayType:
    case kOddType:
    case kEvenType:
    case kAbsoluteType:
    case kGcdType:
    case kLcmType: return true;
    default: return false;
    }
}

} // namespace

BOOL ApplyRelayRecord(CBlockObj* block, int type, const void* record)
{
    if (!block || !record || (type != kBooleanType && !IsRelayPageType(type)))
        return FALSE;
    const auto& rec = *static_cast<const MiscParamRecord*>(record);
    block->m_strComment = rec.m_strComment;
    block->m_strName = rec.m_strBlockName;
    if (type == kBooleanType) {
        block->m_bProtect = rec.m_bProtected;
        // Only the low 16 bits are replaced. A word of 0x00051234 with a new value of 0x00FF
        // becomes 0x000500FF.
        block->ParWord() = (block->ParWord() & ~0xFFFF) | (rec.m_nValue6 & 0xFFFF);
        return TRUE;
    }
    block->m_bRetentive = rec.m_bRetentive;
    block->ParBit() = rec.m_nValue1;
    block->ParSwitch() = rec.m_nValue2;
    block->ParWord() = rec.m_nValue6;
    if (type != kShiftRegisterType)
        return TRUE;
    // The output shows the chosen bit of the chosen register at once.
    const int k = block->ParWord(), bit = block->ParBit();
    // The range tests keep the index within the four register words. Register 1 holding 0x0008
    // gives 1 for bit 3; a register or bit out of range gives 0.
    const int q = k >= 0 && k < 4 && bit >= 0 && bit < 16 ? (g_ShiftRegisterWords[k] >> bit) & 1 : 0;
    // Linked contacts are updated only when the output really changes, and only in ladder mode.
    if (block->Q() != q) {
        block->Q() = q;
        IBlockDocument* doc = block->GetDocument();
        if (doc && doc->GetMode() == DOC_MODE_LAD)
            block->UpdateLinkedContacts();
    }
    return TRUE;
}
