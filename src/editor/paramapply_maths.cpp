// The apply of the records of the mathematics, word and late kinds: the
// mathematic instruction and multiplexer, average value, max/min and the
// one-parameter word kinds, masks, error detection, memory, array statistics
// and pulse outputs, quadratic equation, const, MOV and AB-phase output.
#include "blocks/blockobj.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/latekinds.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"

namespace {

// These kinds have one whole parameter, one reference and an option flag in common, so
// ApplyFunction serves them in a single branch.
bool IsMaxMinKind(int type)
{
    return type == kMaxMinType || InRange(type, kShiftTypeFirst, kShiftTypeLast) || type == kRandType ||
           type == kWordToBitType || type == kModuloType || type == kRemainderType;
}

bool IsMaskKind(int type) { return InRange(type, kMaskTypeFirst, kMaskTypeLast); }

// Groups the kinds that take two references and three parameters.
bool IsArrayKind(int type)
{
    return type == kArrayMaxMinAvgType || type == kDataMaxMinAvgType || type == kCrc16Type ||
           InRange(type, kPulseTypeFirst, kPulseTypeLast);
}

// The strings and the flag are passed singly because the function, analog, misc and comm records
// are unrelated types that merely have fields of the same names.
void ApplyCommon(CBlockObj* block, const CString& comment, const CString& name, BOOL protect)
{
    block->m_strComment = comment;
    block->m_strName = name;
    block->m_bProtect = protect;
}

// The flag and the pointer are always written as a pair, so an apply that clears a reference also
// replaces the pointer left from the previous one. Index k counts from 0, while the record's
// fields count from 1.
void ApplyReference(CBlockObj* block, int k, BOOL flag, CBlockObj* ref)
{
    block->RefInUse(k) = flag;
    block->m_pRefBlock[k] = ref;
}

// The target fields all belong to CBlockObj, so no cast is needed and the type code alone picks
// the branch. Each branch writes only the fields its kind uses; a type that matches none returns
// FALSE with the block untouched.
BOOL ApplyFunction(CBlockObj* block, int type, const FunctionParamRecord& r)
{
    if (IsMaxMinKind(type) || IsMaskKind(type)) {
        ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
        ApplyReference(block, 0, r.m_bReference1, r.m_pRefBlock1);
        block->m_bRetentive = r.m_bRetentive;
        block->Par1Major() = r.m_nTime1Whole;
        // A mask has no reset flag: the word stays as the file holds it.
        if (!IsMaskKind(type))
            block->ParOption() = r.m_bStandardWarning;
        return TRUE;
    }
    // The average value takes a base along with its whole and fraction, but no reference.
    if (type == kAverageValueType) {
        ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
        block->m_bRetentive = r.m_bRetentive;
        block->Par1Minor() = r.m_nTime1Fraction;
        block->Par1Major() = r.m_nTime1Whole;
        block->Par1Base() = r.m_nTime1Base;
        return TRUE;
    }
    if (type == kMathErrorType) {
        ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
        ApplyReference(block, 0, r.m_bReference1, r.m_pRefBlock1);
        block->m_bRetentive = r.m_bRetentive;
        block->Par1Major() = r.m_nTime1Whole;
        block->Par1Minor() = r.m_nTime1Fraction;
        // The option word travels in the record's m_bStandardWarning field for this kind as well.
        block->ParOption() = r.m_bStandardWarning;
        return TRUE;
    }
    // Comment and name are set directly instead of through ApplyCommon, so the block's protection
    // flag keeps its value.
    if (type == kMemType) {
        block->m_strComment = r.m_strComment;
        block->m_strName = r.m_strBlockName;
        ApplyReference(block, 0, r.m_bReference1, r.m_pRefBlock1);
        block->m_bRetentive = r.m_bRetentive;
        block->Par1Major() = r.m_nTime1Whole;
        block->Par1Minor() = r.m_nTime1Fraction;
        return TRUE;
    }
    if (IsArrayKind(type)) {
        // The retentive flag is not taken for this group, unlike in the other branches of this
        // function.
        ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
        ApplyReference(block, 0, r.m_bReference1, r.m_pRefBlock1);
        ApplyReference(block, 1, r.m_bReference2, r.m_pRefBlock2);
        block->Par1Major() = r.m_nTime1Whole;
        block->Par1Minor() = r.m_nTime1Fraction;
        block->Par2Minor() = r.m_nTime2Fraction;
        block->Par2Major() = r.m_nTime2Whole;
        block->Par3Major() = r.m_nTime3Whole;
        return TRUE;
    }
    if (type == kQuadraticType) {
        ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
        block->m_bRetentive = r.m_bRetentive;
        block->Par1Major() = r.m_nTime1Whole;
        block->Par2Major() = r.m_nTime2Whole;
        block->Par3Major() = r.m_nTime3Whole;
        block->Par1Base() = r.m_nTime1Base;
        // The only value here that is not an integer: it travels in m_dAmplification and lands in
        // m_dPar without rounding.
        block->m_dPar = r.m_dAmplification;
        return TRUE;
    }
    return FALSE;
}

// The cast comes before the first write, so a block of the wrong class is refused unchanged. Both
// kinds take four references, the decimals and four Major values; the mathematic instruction takes
// seven more words.
BOOL ApplyMathMux(CBlockObj* block, int type, const AnalogParamRecord& r)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return FALSE;
    ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
    ApplyReference(block, 0, r.m_bReference1, r.m_pRefBlock1);
    ApplyReference(block, 1, r.m_bReference2, r.m_pRefBlock2);
    ApplyReference(block, 2, r.m_bReference3, r.m_pRefBlock3);
    ApplyReference(block, 3, r.m_bReference4, r.m_pRefBlock4);
    a->m_nDecimals = r.m_nDecimals;
    // The analog record serves only as a carrier here, and its field names do not describe the
    // targets: unit, resolution, value 1 and value 2 become the Major values 1 to 4 in that order.
    block->Par1Major() = r.m_nUnit;
    block->Par2Major() = r.m_nResolution;
    block->Par3Major() = r.m_nValue1;
    block->Par4Major() = r.m_nValue2;
    // For the multiplexer these words are left as they are on the block.
    if (type == kMathInstructionType) {
        block->Par1Minor() = r.m_nSensor;
        block->Par2Minor() = r.m_nMinimum;
        block->Par3Minor() = r.m_nMaximum;
        block->Par1Base() = r.m_nExtra1;
        block->Par2Base() = r.m_nExtra2;
        block->Par4Minor() = r.m_nExtra3;
        block->ParSwitch() = r.m_nOffset;
    }
    return TRUE;
}

} // namespace

// RecordKindOf decides which record type the pointer is cast to. Each case then checks the type
// code itself, since kinds served by other apply functions use the same records; the Modbus
// masters, for example, also send a CommParamRecord.
BOOL ApplyMathKindRecord(CBlockObj* block, int type, const void* record)
{
    if (!block || !record)
        return FALSE;
    switch (RecordKindOf(type)) {
    case ParamRecordKind::Function: return ApplyFunction(block, type, *static_cast<const FunctionParamRecord*>(record));
    case ParamRecordKind::Analog:
        // The type test stands first, so ApplyMathMux never runs, and writes nothing, for another
        // analog kind.
        return (type == kMathInstructionType || type == kAnalogMuxType) &&
               ApplyMathMux(block, type, *static_cast<const AnalogParamRecord*>(record));
    case ParamRecordKind::Misc: {
        auto* c = dynamic_cast<CBlockConst*>(block);
        // Both the code and the class must fit before the first write.
        if (type != kConstType || !c)
            return FALSE;
        const auto& r = *static_cast<const MiscParamRecord*>(record);
        ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
        c->m_nConstant = r.m_nValue1;
        return TRUE;
    }
    case ParamRecordKind::Comm: {
        const auto& r = *static_cast<const CommParamRecord*>(record);
        if (auto* mov = dynamic_cast<CBlockMOV*>(block); mov && type == kMovType) {
            ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
            // The destination uses the same two record fields that give a power meter its data
            // area and offset.
            mov->m_nDestArea = r.m_nDataArea;
            mov->m_nDestOffset = r.m_wDataAddress;
            return TRUE;
        }
        if (auto* ab = dynamic_cast<CBlockABPO*>(block); ab && type == kAbPhaseOutputType) {
            ApplyCommon(block, r.m_strComment, r.m_strBlockName, r.m_bProtected);
            block->m_bRetentive = r.m_bRetentive;
            ab->m_nOutputPin = r.m_nABPO1;
            // Fields are reused under other names: the port carries the mode, the data area the
            // pulse width. Width and cycle become unsigned, so -1 would turn into 4294967295.
            ab->m_nMode = r.m_nPort;
            ab->m_nPulseWidth = static_cast<uint32_t>(r.m_nDataArea);
            ab->m_nCycle = static_cast<uint32_t>(r.m_nCycle);
            return TRUE;
        }
        return FALSE;
    }
    // Kinds whose record is Io, WeeklyTimer or MessageText end here and are not applied by this
    // function.
    default: return FALSE;
    }
}
