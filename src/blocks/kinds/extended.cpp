// Memory, encoder, stepping motor control, pulse train output, segment display
// and word to bit.
#include "blocks/kinds/extended.h"

#include "blocks/blockfactory.h"
#include "blocks/kinds/kindlayout.h"
#include "blocks/kinds/kindstep.h"

// The kinds here take their inputs, flags and other fixed data from one layout table and compute a
// watchable value or Q in Simulate. The pulse kinds share two step functions: StepFollower lets Q
// follow the enable input, and StepTrain holds Q on until the block's own IsTrainFinished reports
// the end. Elsewhere the result is mostly kept in m_llRun, which RunValueSlot hands out whole or
// as 16-bit words. Where a step compares its effective parameters with those of the step before,
// m_nWorkA and m_nWorkB hold the old ones, and the result is 1 on a change and 0 otherwise.
IMPLEMENT_SERIAL(CBlockMEM, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockENCODER, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockSMC, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockSMCE, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockPTO, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockPTOE, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockSEG, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockWORD2BIT, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMEM);
REGISTER_BLOCK_CREATOR(CBlockENCODER);
REGISTER_BLOCK_CREATOR(CBlockSMC);
REGISTER_BLOCK_CREATOR(CBlockSMCE);
REGISTER_BLOCK_CREATOR(CBlockPTO);
REGISTER_BLOCK_CREATOR(CBlockPTOE);
REGISTER_BLOCK_CREATOR(CBlockSEG);
REGISTER_BLOCK_CREATOR(CBlockWORD2BIT);

const BYTE g_SegmentCodes[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                 0x7F, 0x67, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};

namespace {

// The first row is also the fallback of Layout, so it must stay a usable layout if rows are moved.
const KindLayout kExtendedLayouts[] = {
    {847, 2, {52, 55, 84, 83, 53, 53}, 12, 6, 0x21},
    {848, 2, {52, 55, 70, 71, 58, 53, 53, 53}, 24, 8, 0x0F},
    {849, 3, {52, 52, 55, 95, 78, 53}, 16, 6, 0x0E},
    {850, 4, {52, 52, 52, 55, 95, 78, 77, 53}, 22, 8, 0x0E},
    {851, 2, {52, 55, 78, 53}, 12, 4, 0x0E},
    {852, 3, {52, 52, 55, 78, 77, 53}, 18, 6, 0x0E},
    {853, 2, {52, 52, 53, 53}, 10, 4, 0x3C},
    {854, 2, {52, 55, 53, 53}, 10, 4, 0x0E},
};

const KindLayout& Layout(int type)
{
    const KindLayout* l = FindKindLayout(kExtendedLayouts, type);
    // The result is a reference, so a type without a row gets the first one instead of a null.
    return l ? *l : kExtendedLayouts[0];
}

constexpr double kPulseRange = 99999999;

// Effective parameters of the pulse kinds: a = speed or pulse width
// (reference 2), b = steps or number of pulses (reference 1).
int PulseWidthOf(CBlockObj& b) { return ReferencedOr(b, 1, b.Par2Major(), 0, kPulseRange); }
int PulseCountOf(CBlockObj& b) { return ReferencedOr(b, 0, b.Par3Major(), 0, kPulseRange); }

// 849 and 851: the enable input drives Q.
int StepFollower(CBlockObj& b, IBlockView* view)
{
    b.ReadInputs(view);
    const int width = PulseWidthOf(b);
    b.m_nDisplayState = -1;
    // The width is compared before m_nWorkA takes the new value; in the other order no change
    // would ever be seen.
    b.m_nDisplayState = width != b.m_nWorkA ? 1 : 0;
    b.m_nWorkA = width;
    // Q is switched only on a change of the enable input, not on each step.
    if (b.m_bPinChanged[0]) {
        SwitchBlockQ(b, b.m_nPinValue[0]);
        b.m_bPinChanged[0] = 0;
    }
    return b.m_nDisplayState;
}

// 850 and 852: a start edge sets Q for the train's duration, a stop edge ends it.
template <class Edge>
int StepTrain(Edge& b, IBlockView* view)
{
    b.ReadInputs(view);
    const int width = PulseWidthOf(b), count = PulseCountOf(b);
    b.m_nDisplayState = -1;
    b.m_nDisplayState = (width != b.m_nWorkA || count != b.m_nWorkB) ? 1 : 0;
    b.m_nWorkA = width;
    b.m_nWorkB = count;
    // Stop comes before start, so when both inputs change in one step the stop is handled and the
    // step ends there.
    if (b.m_bPinChanged[1]) {
        if (b.m_nPinValue[1] == 1 && b.Q() == 1)
            SwitchBlockQ(b, 0);
        b.m_bPinChanged[1] = 0;
        return b.m_nDisplayState;
    }
    // A stop input held at 1 keeps start edges from being looked at.
    if (b.m_nPinValue[1] == 1)
        return b.m_nDisplayState;
    // A start edge during a running train is used up without effect: the stamp is not moved, so
    // the train is not prolonged. Holding start at 1 after the end does not begin another train
    // either.
    if (b.m_bPinChanged[0]) {
        if (b.m_nPinValue[0] == 1 && b.Q() == 0) {
            b.m_llStart = SimNow();
            SwitchBlockQ(b, 1);
        }
        b.m_bPinChanged[0] = 0;
        return b.m_nDisplayState;
    }
    if (b.Q() == 1 && b.IsTrainFinished(view))
        SwitchBlockQ(b, 0);
    return b.m_nDisplayState;
}

BOOL TrainFinished(CBlockObj& b, double durationMs)
{
    // A suspended simulation must not end a train, so this returns before the time is touched.
    if (SimSuspended())
        return FALSE;
    // While time stands still, m_llRun keeps its last value and that is what gets compared.
    if (SimTimeRunning())
        b.m_llRun = SimNow() - b.m_llStart;
    if (static_cast<double>(b.m_llRun) < durationMs)
        return FALSE;
    // A step may come later than the exact end; the run time is cut back to the duration so that
    // no overshoot remains.
    b.m_llRun = static_cast<LONGLONG>(durationMs);
    return TRUE;
}

BOOL RunValueSlot(const CBlockObj& b, int slot, int32_t* value)
{
    // Slot 0 is the whole value, slot 2 its low and slot 3 its high 16 bits: 70000 gives 4464 in
    // slot 2 and 1 in slot 3, since 65536 + 4464 = 70000. For other slots *value is left
    // untouched.
    const auto v = static_cast<int32_t>(b.m_llRun);
    switch (slot) {
    case 0: *value = v; return TRUE;
    case 2: *value = v & 0xFFFF; return TRUE;
    case 3: *value = (v >> 16) & 0xFFFF; return TRUE;
    default: return FALSE;
    }
}

} // namespace

// ------------------------------------------------------------------ 847 memory

CBlockMEM::CBlockMEM() { m_byFlags = Layout(847).flags; }
CBlockMEM::CBlockMEM(int type) : CBlockObj(type, Layout(847).inputs) { ApplyKindLayout(this, Layout(847)); }

BOOL CBlockMEM::Simulate(IBlockView* view)
{
    ReadInputs(view);
    // The rise of the reset input clears the value. A fall ends the step too, so the referenced
    // value is taken over one step later.
    if (m_bPinChanged[0]) {
        if (m_nPinValue[0] == 1)
            m_llRun = m_llRun2 = 0;
        m_bPinChanged[0] = 0;
        return TRUE;
    }
    // While reset is held, the value cleared on the edge is left alone.
    if (m_nPinValue[0] == 1)
        return TRUE;
    m_llRun = m_pRefBlock[0] ? ReferencedOr(*this, 0, 0, -32767, 32767) : 0;
    return TRUE;
}

BOOL CBlockMEM::GetSimSlotValue(int slot, int32_t* value) const { return RunValueSlot(*this, slot, value); }

// ------------------------------------------------------------------ 848 encoder

CBlockENCODER::CBlockENCODER() { m_byFlags = Layout(848).flags; }
CBlockENCODER::CBlockENCODER(int type) : CBlockObj(type, Layout(848).inputs)
{
    ApplyKindLayout(this, Layout(848));
    m_nSimMin = -999999;
    m_nSimMax = 999999;
}

BOOL CBlockENCODER::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int on = ReferencedOr(*this, 0, Par1Major(), -999999, 999999);
    const int off = ReferencedOr(*this, 1, Par2Major(), -999999, 999999);
    m_nDisplayState = -1;
    m_nDisplayState = (on != m_nWorkA || off != m_nWorkB) ? 1 : 0;
    m_nWorkA = on;
    m_nWorkB = off;
    IBlockDocument* doc = GetDocument(view);
    // Reset works by level and comes before counting, so no pulse is counted while it is 1.
    if (m_nPinValue[0] == 1) {
        SwitchBlockQ(*this, 0);
        m_llRun = doc && doc->GetSeriesByte() == 0x11 ? 0 : StartValue();
        return m_nDisplayState;
    }
    // The pair of module inputs counted: I0 & I1 or I2 & I3, each with its latch word.
    const int pair = Par3Major() == 0 ? 0 : 1;
    // A missing document or a missing input block reads as 0, so the pair then never counts.
    auto q = [doc](int number) {
        CBlockObj* in = doc ? doc->GetBlockByNumber(number) : nullptr;
        return in ? in->Q() : 0;
    };
    // The latch is kept in an m_nPinValue entry behind the block's two inputs, entry 2 for the
    // first pair and 3 for the second.
    int& latch = m_nPinValue[2 + pair];
    // One count is given when both inputs of the pair are 1, and the latch blocks more until one
    // of them drops. For pair 1 these are blocks 102 and 103. At m_nSimMax the count stops but the
    // latch is still set.
    if (q(100 + 2 * pair) == 1 && q(101 + 2 * pair) == 1) {
        if (latch == 0) {
            if (m_llRun < m_nSimMax)
                ++m_llRun;
            latch = 1;
        }
    } else {
        latch = 0;
    }
    // With on at or above off there is a hold band: for on 10 and off 5, Q sets at 10, keeps its
    // state from 5 to 9 and clears at 4.
    if (on >= off) {
        if (m_llRun >= on)
            SwitchBlockQ(*this, 1);
        else if (m_llRun < off)
            SwitchBlockQ(*this, 0);
    } else {
        // With on below off, Q is 1 only inside the window: for on 5 and off 10, from 5 to 9.
        SwitchBlockQ(*this, on <= m_llRun && m_llRun < off ? 1 : 0);
    }
    return m_nDisplayState;
}

void CBlockENCODER::ResetAtSimStart(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    // The oldest series starts every count at 0.
    m_llRun = doc && doc->GetSeriesByte() == 0x11 ? 0 : StartValue();
    // These two entries are the pair latches, so a pair already at 1 at the start counts once.
    m_nPinValue[2] = m_nPinValue[3] = 0;
}

BOOL CBlockENCODER::GetSimSlotValue(int slot, int32_t* value) const
{
    // The whole value is not offered in slot 0 for this kind; only the two 16-bit halves are.
    return slot == 0 ? FALSE : RunValueSlot(*this, slot, value);
}

// ------------------------------------------------------------------ 849 to 852 pulse kinds

CBlockSMC::CBlockSMC() { m_byFlags = Layout(849).flags; }
CBlockSMC::CBlockSMC(int type) : CBlockObj(type, Layout(849).inputs)
{
    ApplyKindLayout(this, Layout(849));
    // Stored speed of a new block; PulseWidthOf uses it as the value when there is no reference.
    Par2Major() = 250;
    m_nSimMin = 0;
    m_nSimMax = 99999999;
}
BOOL CBlockSMC::Simulate(IBlockView* view) { return StepFollower(*this, view); }

CBlockPTO::CBlockPTO() { m_byFlags = Layout(851).flags; }
CBlockPTO::CBlockPTO(int type) : CBlockObj(type, Layout(851).inputs)
{
    ApplyKindLayout(this, Layout(851));
    m_nSimMin = 0;
    m_nSimMax = 99999999;
}
BOOL CBlockPTO::Simulate(IBlockView* view) { return StepFollower(*this, view); }

CBlockSMCE::CBlockSMCE() { m_byFlags = Layout(850).flags; }
CBlockSMCE::CBlockSMCE(int type) : CBlockObj(type, Layout(850).inputs)
{
    ApplyKindLayout(this, Layout(850));
    Par2Major() = 250;
    m_nSimMin = 0;
    m_nSimMax = 99999999;
}
BOOL CBlockSMCE::Simulate(IBlockView* view) { return StepTrain(*this, view); }

BOOL CBlockSMCE::IsTrainFinished(IBlockView*)
{
    // Milliseconds per unit of width times count, chosen by the first parameter: width 200 and
    // count 50 give 200 * 50 * 0.005 = 50 ms, or 100 ms with the other factor. The product is
    // formed in double because two large values would overflow an int.
    const double perStep = Par1Major() == 0 ? 0.005 : 0.01;
    return TrainFinished(*this, static_cast<double>(PulseWidthOf(*this)) * PulseCountOf(*this) * perStep);
}

CBlockPTOE::CBlockPTOE() { m_byFlags = Layout(852).flags; }
CBlockPTOE::CBlockPTOE(int type) : CBlockObj(type, Layout(852).inputs)
{
    ApplyKindLayout(this, Layout(852));
    m_nSimMin = 0;
    m_nSimMax = 99999999;
}
BOOL CBlockPTOE::Simulate(IBlockView* view) { return StepTrain(*this, view); }

BOOL CBlockPTOE::IsTrainFinished(IBlockView*)
{
    // Fixed factor for this kind: width 200 and count 50 last 200 * 50 * 0.02 = 200 ms.
    return TrainFinished(*this, static_cast<double>(PulseWidthOf(*this)) * PulseCountOf(*this) * 0.02);
}

void CBlockPTOE::ResetAtSimStart(IBlockView*) { m_llRun = m_llStamp = m_llStart = 0; }

// ------------------------------------------------------------------ 853 segment display

CBlockSEG::CBlockSEG() { m_byFlags = Layout(853).flags; }
CBlockSEG::CBlockSEG(int type) : CBlockObj(type, Layout(853).inputs) { ApplyKindLayout(this, Layout(853)); }

BOOL CBlockSEG::Simulate(IBlockView* view)
{
    ReadInputs(view);
    m_bPinChanged[0] = 0;
    // Only the low four bits choose the code, which keeps the index within the 16 entries even for
    // a negative input: 18 selects entry 2 and -1 entry 15.
    m_llRun = m_nPinValue[0] == 1 ? g_SegmentCodes[ReadAnalogInput(nullptr, 1) & 0xF] : 0;
    return TRUE;
}

BOOL CBlockSEG::GetSimSlotValue(int slot, int32_t* value) const { return RunValueSlot(*this, slot, value); }

// ------------------------------------------------------------------ 854 word to bit

CBlockWORD2BIT::CBlockWORD2BIT() { m_byFlags = Layout(854).flags; }
CBlockWORD2BIT::CBlockWORD2BIT(int type) : CBlockObj(type, Layout(854).inputs)
{
    ApplyKindLayout(this, Layout(854));
    m_nSimMin = 0;
    m_nSimMax = 15;
}

BOOL CBlockWORD2BIT::Simulate(IBlockView*)
{
    const int word = ReadAnalogInput(nullptr, 0);
    // A stored bit number outside the word is limited like a referenced one.
    const int bit = ReferencedOr(*this, 0, std::clamp(Par1Major(), 0, 15), 0, 15);
    m_nDisplayState = -1;
    m_nDisplayState = (bit != m_nWorkA || word != m_nWorkB) ? 1 : 0;
    m_nWorkA = bit;
    m_nWorkB = word;
    // The word is cut to 16 unsigned bits before the shift, so a negative value is read by its bit
    // pattern. Word 5 gives 1 for bit 2 and 0 for bit 1.
    SwitchBlockQ(*this, static_cast<int>((static_cast<unsigned>(word) & 0xFFFFu) >> bit) & 1);
    m_nRunBit = bit;
    return m_nDisplayState;
}

BOOL CBlockWORD2BIT::GetSimSlotValue(int slot, int32_t* value) const
{
    if (slot != 1)
        return FALSE;
    *value = m_nRunBit;
    return TRUE;
}
