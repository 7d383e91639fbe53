// The code region's communication, word and maths kinds: each entry back into
// the fields the compiler's writer reads, so that compiling the decoded
// program gives the same entry.
#include "image/decodeentry.h"

#include "blocks/kinds/latekinds.h"

#include <initializer_list>

namespace image {

namespace {

using Entry = CImageDecoder::Entry;

// The referenced block (flag k set) or the value; a reference beyond any
// entry's number is refused here, before it could overflow a block number.
void RefOr(Entry& e, int k, long value, int at, int& field)
{
    // Without the flag the value goes straight into the field, with no range check here.
    if (!e.Ref(k)) {
        field = static_cast<int>(value);
        return;
    }
    // Tested while the value is still a long, so the cast to int below cannot change it.
    if (value < 0 || value >= MAX_FUNCTION_BLOCKS) {
        CString why;
        why.Format(u"a reference to entry %ld, beyond any entry", value);
        e.Fail(why, at);
        return;
    }
    e.SetRef(k, static_cast<int>(value));
}

void RefOrWord(Entry& e, int k, int& field)
{
    // Taken before the read, which moves the offset, so a fault points at the field's first byte.
    const int at = e.offset;
    RefOr(e, k, e.W(), at, field);
}

void RefOrDword(Entry& e, int k, int& field)
{
    const int at = e.offset;
    // Narrowed to 32 signed bits first, so a set top bit means a negative number whatever the
    // width of long; as a reference it is then refused.
    RefOr(e, k, static_cast<int32_t>(e.D()), at, field);
}

// A 32-bit count of hundredths into the real parameter.
void Factor(Entry& e) { e.b->m_dPar = static_cast<int32_t>(e.D()) * 0.01; }

// The parameter word most kinds carry first; Modulo and Remainder are signed.
void Word55(Entry& e, int type)
{
    if (type == kModuloType || type == kRemainderType) {
        const int at = e.offset;
        // As a value 0xFFFB is -5, but a reference is an entry index and stays unsigned.
        const int v = e.Ref(0) ? e.W() : e.S();
        RefOr(e, 0, v, at, e.P(7));
        return;
    }
    // Three kinds keep this word in P(8), the others in P(7); the width and the reference flag are
    // the same.
    RefOrWord(e, 0, (type == kLogarithmType || type == kFixedPointType || type == kRoundOffType) ? e.P(8) : e.P(7));
}

// A register operand, index byte first: the selector of its kind in the
// list and the index (an analog flag's second byte 0xA1 counts from 256).
void Register(Entry& e, std::initializer_list<int> types, int& selector, int& index)
{
    // Both faults below concern the whole operand, so they are reported at its index byte.
    const int at = e.offset;
    const int low = e.Byte();
    const int kind = e.Byte();
    static const struct {
        int code, type, high;
    } kinds[] = {{0xA0, 610, 0}, {0xA1, 610, 256}, {0x90, 609, 0}, {0x80, 608, 0}, {0xD0, 613, 0}};
    for (const auto& k : kinds) {
        if (k.code != kind)
            continue;
        // The selector is the position in the caller's list, not the type: 613 is 3 in {610, 609,
        // 608, 613} but 1 in {610, 613}. The order of that list therefore matters.
        int position = 0;
        for (int type : types) {
            if (type == k.type) {
                const OperandKind* area = OperandKindOfType(type);
                // Checked with the 256 included: code 0xA1 with index byte 5 means 261. On failure
                // selector and index stay untouched.
                if (k.high + low >= area->size) {
                    CString why;
                    why.Format(u"a register index %d beyond its area of %d", k.high + low, area->size);
                    e.Fail(why, at);
                    return;
                }
                selector = position;
                index = k.high + low;
                return;
            }
            ++position;
        }
    }
    // Reached for an unknown code and also for a known one whose type the caller did not list.
    CString why;
    why.Format(u"a register operand of kind 0x%02X, which this block does not take", kind);
    e.Fail(why, at);
}

} // namespace

// Each branch reads its fields in image order, joined by commas or statements that keep that
// order. Trailing skips complete the entry. True means the kind was recognised; faults show in
// e.ok.
bool DecodeWordKinds(Entry& e, int t)
{
    // kNotMaskType lies inside the range but is kept out of this branch.
    if ((InRange(t, kShiftTypeFirst, kMaskTypeLast) && t != kNotMaskType) || t == kModuloType || t == kRemainderType ||
        t == kFixedPointType || t == kRoundOffType) {
        e.In(0), Word55(e, t), e.Skip(2);
    } else if (t == kArrayMaxMinAvgType) {
        // This kind has no inputs, so the parameter word comes first.
        Word55(e, t), Register(e, {610, 609, 608, 613}, e.P(6), e.X(0)), RefOrWord(e, 1, e.X(1)), e.Skip(4);
    } else if (t == kDataMaxMinAvgType) {
        e.Ins(2), Word55(e, t), e.Skip(4);
    } else if (t == kRandType) {
        Word55(e, t), e.Skip(4);
    } else if (t == kMemType) {
        e.In(0), e.Skip(1);
        // Marks the code byte, because the fault is found after the word behind it has been read.
        const int at = e.offset;
        const int code = e.Byte();
        const int w = e.W();
        // Without a reference the code and the word are read and dropped.
        if (e.Ref(0)) {
            // The logged kind's code byte and the selector with the entry.
            if (!TypeOfFunctionNumber(static_cast<BYTE>(code))) {
                CString why;
                why.Format(u"a referenced code byte 0x%02X, which names no kind", code);
                e.Fail(why, at);
            }
            // The top four bits are the selector and the low twelve the entry: 0x3005 gives P(6) =
            // 3 and entry 5.
            e.P(6) = w >> 12;
            e.SetRef(0, w & 0x0FFF);
        }
        e.Skip(4);
    } else if (t == kEncoderType) {
        e.In(0);
        e.P(5) = static_cast<int32_t>(e.D());
        RefOrDword(e, 0, e.P(7));
        RefOrDword(e, 1, e.X(1));
        e.X(6) = e.W();
        e.Skip(6);
    } else if (t == kSteppingMotorType || t == kSteppingMotorEdgeType) {
        e.Ins(t == kSteppingMotorType ? 2 : 3);
        e.P(7) = e.W();
        e.P(6) = e.W();
        // Operand 1 precedes operand 0 in the image, and operand 0 is present in the edge kind
        // alone.
        RefOrDword(e, 1, e.X(1));
        if (t == kSteppingMotorEdgeType)
            RefOrDword(e, 0, e.X(6));
        e.Skip(2);
    } else if (t == kPulseTrainType || t == kPulseTrainEdgeType) {
        e.Ins(t == kPulseTrainType ? 1 : 2);
        e.P(6) = e.W();
        // The same order as for the stepping motor: operand 1 first, then operand 0 for the edge
        // kind.
        RefOrDword(e, 1, e.X(1));
        if (t == kPulseTrainEdgeType)
            RefOrDword(e, 0, e.X(6));
        e.Skip(2);
    } else if (t == kWordToBitType) {
        e.In(0), Word55(e, t), e.Skip(4);
    } else if (t == kUdcType) {
        e.In(0);
        e.X(2) = e.W();
        const int period = e.W();
        // 0xFFFF stands for a period of 0.
        e.P(8) = period == 0xFFFF ? 0 : period;
        // Each register operand is followed by a word of its own, X(8) here and X(7) for the
        // second, which accepts two register types instead of four.
        Register(e, {610, 609, 608, 613}, e.X(6), e.P(3));
        e.X(8) = e.W();
        Register(e, {610, 613}, e.X(5), e.P(4));
        e.X(7) = e.W();
        // Eight single bytes in image order, which is not the order of the parameters.
        for (int* field : {&e.P(2), &e.P(0), &e.X(4), &e.P(1), &e.P(7), &e.X(1), &e.P(6), &e.X(0)})
            *field = e.Byte();
    } else if (t == kCrc16Type) {
        e.In(0), Word55(e, t), Register(e, {610, 613}, e.P(6), e.X(0)), RefOrWord(e, 1, e.X(1)), e.Skip(2);
    } else if (t == kLogarithmType) {
        e.In(0), Word55(e, t), Factor(e), e.Skip(2);
    } else if (t == kSquareRootType || t == kPowerOf2Type || t == kPowerOfEType ||
               InRange(t, kTrigTypeFirst, kTrigTypeLast)) {
        // These kinds have no parameter word; the factor in hundredths follows the input directly,
        // so 250 means 2.50.
        e.In(0), Factor(e), e.Skip(4);
    } else if (t == kQuadraticType) {
        e.Ins(2);
        // The three coefficients are signed, the P(8) word is not.
        e.P(7) = e.S();
        e.X(1) = e.S();
        e.X(6) = e.S();
        e.P(8) = e.W();
        Factor(e);
        e.Skip(2);
    } else if (t == kAbPhaseOutputType) {
        auto* k = dynamic_cast<CBlockABPO*>(e.b);
        // A block of another class is answered as an unknown kind, before a byte is read and
        // without setting a fault.
        if (!k)
            return false;
        e.Ins(3);
        k->m_nOutputPin = e.W();
        k->m_nMode = e.W();
        k->m_nPulseWidth = static_cast<uint32_t>(e.D());
        k->m_nCycle = static_cast<uint32_t>(e.D());
        e.Skip(2);
    } else if (t == kMovType) {
        auto* k = dynamic_cast<CBlockMOV*>(e.b);
        if (!k)
            return false;
        e.Ins(2);
        k->m_nDestArea = e.W();
        k->m_nDestOffset = e.W();
        e.Skip(12);
    } else if (t == kPowerMeterType) {
        auto* k = dynamic_cast<CBlockPowerMeter*>(e.b);
        if (!k)
            return false;
        e.Ins(3), e.Skip(2);
        k->m_nPrimaryCurrent = e.W();
        k->m_nVoltage = e.W();
        // Stored in thousandths: 1500 gives 1.5.
        k->m_fAmplifier = static_cast<float>(e.W() * 0.001);
        k->m_nInterval = e.W();
        k->m_nDataArea = e.W();
        k->m_nDataOffset = e.W();
    } else if (t == kConstType) {
        auto* k = dynamic_cast<CBlockConst*>(e.b);
        if (!k)
            return false;
        e.In(0);
        // Signed, so 0xFFFF is -1.
        k->m_nConstant = e.S();
        e.Skip(4);
    } else {
        // Nothing has been read at this point, so the entry is still at its first field.
        return false;
    }
    return true;
}

} // namespace image
