/*
 * Simulates and draws the function blocks that work on 16-bit words, plus an error detector, a
 * truth table and a trigger time stamp. A word kind's Simulate reads its inputs, takes its
 * parameter from a referenced block or else from its own constant, and puts the result into
 * m_llRun, from which CWordKind serves the value box and the simulation slots. The m_nWork fields
 * hold the operands of the previous step, and SetChangeStatus turns the comparison with them into
 * the return value. The other three kinds drive Q through SwitchQ, and two of them act on pin
 * change flags that they must clear themselves.
 */
#include "blocks/kinds/words.h"

#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/kindstep.h"
#include "blocks/drawhelpers.h"
#include "platform/crand.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The runtime class entries name CBlockObj as the base even for kinds that derive from CWordKind,
// so the runtime class chain does not contain CWordKind. Class names and schema number go into the
// archive and belong to the file format.
IMPLEMENT_SERIAL(CBlockMATHERR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMATHERR);
IMPLEMENT_SERIAL(CBlockBoolean, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockBoolean);
IMPLEMENT_SERIAL(CBlockTDT, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockTDT);
IMPLEMENT_SERIAL(CBlockBCD, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockBCD);
IMPLEMENT_SERIAL(CBlockBIN, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockBIN);
IMPLEMENT_SERIAL(CBlockROL, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockROL);
IMPLEMENT_SERIAL(CBlockROR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockROR);
IMPLEMENT_SERIAL(CBlockSHL, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSHL);
IMPLEMENT_SERIAL(CBlockSHR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSHR);
IMPLEMENT_SERIAL(CBlockANDM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockANDM);
IMPLEMENT_SERIAL(CBlockORM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockORM);
IMPLEMENT_SERIAL(CBlockNOTM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockNOTM);
IMPLEMENT_SERIAL(CBlockNANDM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockNANDM);
IMPLEMENT_SERIAL(CBlockNORM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockNORM);
IMPLEMENT_SERIAL(CBlockXORM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockXORM);
IMPLEMENT_SERIAL(CBlockARRMXIV, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockARRMXIV);
IMPLEMENT_SERIAL(CBlockACMXIV, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockACMXIV);
IMPLEMENT_SERIAL(CBlockRAND, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockRAND);

// ------------------------------------------------------------------ shared by the word kinds

int CWordKind::SetChangeStatus(BOOL same)
{
    // The same number serves as display state and as the return value of Simulate: 0 for unchanged
    // operands, 1 for changed ones.
    m_nDisplayState = same ? 0 : 1;
    return m_nDisplayState;
}

// Returns FALSE and leaves *out untouched when parameter k has no reference, so the caller has to
// supply the constant itself. That constant does not pass through this clamp.
BOOL CWordKind::ReferencedParam(int k, double lo, double hi, int* out)
{
    if (!m_pRefBlock[k])
        return FALSE;
    double v = 0;
    GetReferencedValue(m_pRefBlock[k], &v);
    // NaN fails every comparison and would come out of std::clamp unchanged, so it is replaced by
    // the lower limit first.
    if (std::isnan(v))
        v = lo;
    *out = SaturateToInt(std::clamp(v, lo, hi));
    return TRUE;
}

void CWordKind::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, RGB(0, 0, 0), FALSE);
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CWordKind::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CWordKind::DrawValueBox(CDC* dc, IBlockView*)
{
    // The style picks between the low 16 bits read as unsigned, which suits hexadecimal output,
    // and the signed 32-bit value. The format string must fit that choice.
    const ValueBoxStyle style = GetValueBoxStyle();
    const CString text = style.unsigned16
                             ? CString::Formatted(style.format, static_cast<unsigned>(m_llRun & 0xFFFF))
                             : CString::Formatted(style.format, static_cast<int32_t>(m_llRun));
    // Multiplying before dividing keeps the fraction: a width of 40 with 3/2 gives 60, whereas 3/2
    // taken first would be 1.
    DrawValueBand(this, dc, text, m_size.cx * style.widthNum / style.widthDen);
}

BOOL CWordKind::GetSimSlotValue(int slot, int32_t* value) const
{
    // Slots 2 and 3 are the low and high word of the result, and slot 0 repeats the low one. A
    // result of -1 reads as 0xFFFF in each. Slot 1 is the operand last used and exists just for
    // kinds that have one.
    switch (slot) {
    case 0:
    case 2: *value = static_cast<int32_t>(m_llRun & 0xFFFF); return TRUE;
    case 3: *value = static_cast<int32_t>((m_llRun >> 16) & 0xFFFF); return TRUE;
    case 1:
        if (!HasOperandSlot())
            return FALSE;
        *value = m_nWorkA & 0xFFFF;
        return TRUE;
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ 823 mathematical-error detection

namespace {
// The referenced Mathematic instruction block's error code: 0 none, -1
// overflow, -2 division by zero.
int RefError(CBlockObj* ref) { return ref ? ref->MathError() : 0; }

// The referenced block's error-change mark (-1 after its error code changed).
int* ErrorChangeMarkOf(CBlockObj* ref)
{
    // The cast yields null for a null reference and for other block kinds, so callers must test
    // the pointer. The mark lives in the referenced block, and writing through it changes that
    // block.
    auto* math = dynamic_cast<CBlockAMATH*>(ref);
    return math ? &math->m_nIn2 : nullptr;
}

const char16_t* ErrorText(int code)
{
    return code == -2 ? u"Zero_div" : code == -1 ? u"Overflow" : u"No Error";
}
} // namespace

CBlockMATHERR::CBlockMATHERR() { m_byFlags = 0x1E; }

// The default constructor sets the flags alone, as the remaining members of a loaded block come
// from the archive; a new block gets its markers, sizes and options here.
CBlockMATHERR::CBlockMATHERR(int type) : CBlockObj(type, 3)
{
    SetSourceMarkers(2, {55, 58, 59, 53});
    m_wDeviceSize = 16;
    m_nKindWord = 6;
    m_byFlags = 0x1E;
    ParOption() = 0;
}

// Latches the error of the referenced block into Q and err. Each call handles one cause, in the
// order reset edge, enable edge, re-evaluation, event of the referenced block; a change that was
// not reached keeps its flag for a later call. err is the current code, and prev holds an earlier
// differing one for the second display line.
BOOL CBlockMATHERR::Simulate(IBlockView* view)
{
    constexpr int EN = 0, R = 1;
    ReadInputs(view);
    CBlockObj* ref = m_pRefBlock[0];
    const int e = RefError(ref);
    const int mode = Par1Minor();
    const BOOL autoReset = ParOption() != 0;
    // Mode 2 accepts either error. Otherwise the mode is the code plus 2: overflow, -1, needs mode
    // 1, and division by zero, -2, needs mode 0.
    const BOOL matches = e != 0 && (mode == 2 || mode == e + 2);
    // These are references, so assignments below write straight into the block's parameters and
    // display state.
    int& err = MathError();
    int& prev = Par2Major();
    int& mark = m_nDisplayState;
    const int en = m_nPinValue[EN], r = m_nPinValue[R];
    auto clearQ = [&] { SwitchQ(0, view); };
    auto setQ = [&] { SwitchQ(1, view); };

    if (m_bPinChanged[R]) {
        m_bPinChanged[R] = 0;
        // The value -2 makes the next DrawSimState rebuild the text and set the mark back to -1.
        // Until that happens, further calls without a pin edge go through the re-evaluation
        // branch.
        mark = -2;
        // Reset wins over everything else. When it is released while the block is enabled and the
        // error still matches, Q is set again at once without a new event.
        if (r == 1) {
            prev = 0;
            err = 0;
            if (Q() == 1)
                clearQ();
        } else if (ref && en == 1 && matches && Q() == 0) {
            setQ();
            err = e;
        }
    } else if (m_bPinChanged[EN]) {
        m_bPinChanged[EN] = 0;
        mark = -2;
        // The edge is already consumed here, so an enable change during reset has no later effect
        // of its own.
        if (r == 1 || !ref)
            return TRUE;
        if (en == 1 && matches) {
            // With mode 2 a second, different code moves the first into prev: err -1 and e -2 give
            // prev -1 and err -2. If e then equals prev again, prev is cleared and one code
            // remains.
            if (mode != 2) {
                err = e;
            } else if (prev == 0 && e != err) {
                prev = err;
                err = e;
            } else if (prev != 0 && e == prev) {
                prev = 0;
                err = e;
            }
            setQ();
        } else if (en == 0 && Q() == 1) {
            // Without automatic reset Q still drops with the enable input, but the codes stay and
            // remain visible.
            if (autoReset)
                prev = err = 0;
            clearQ();
        }
    } else if (mark < -1 || mark > 3) {
        // Re-evaluation after a reset, an enable change or new parameters.
        if (r == 1)
            return TRUE;
        // A removed reference can no longer report anything, so a set Q and its codes are dropped.
        if (!ref) {
            if (Q() == 1) {
                prev = err = 0;
                clearQ();
            }
        } else if (en == 0) {
            prev = err = 0;
        } else if (matches) {
            err = e;
            prev = 0;
            if (Q() == 0)
                setQ();
        } else if (Q() == 1) {
            // The error is gone or no longer fits the mode, for instance after a parameter change,
            // so Q is taken back here even without automatic reset.
            prev = err = 0;
            clearQ();
        }
    } else {
        // Waiting for an event of the referenced block.
        int* changeMark = ref ? ErrorChangeMarkOf(ref) : nullptr;
        // An event is either a change on the first input of the referenced block or its error mark
        // at -1. Both flags belong to that block and are cleared there, so that the same event is
        // not handled twice.
        const BOOL enableEvent = ref && ref->m_bPinChanged[0];
        const BOOL errorEvent = changeMark && *changeMark == -1;
        if (!enableEvent && !errorEvent)
            return TRUE;
        // Called just when at least one event exists, which also means that ref is not null.
        // Events arriving during reset or while disabled are discarded instead of being caught up
        // later.
        auto consumeBoth = [&] {
            ref->m_bPinChanged[0] = 0;
            if (errorEvent)
                *changeMark = 0;
        };
        if (r == 1 || en == 0) {
            consumeBoth();
            return TRUE;
        }
        mark = -2;
        // The enable event goes first. An error mark raised at the same time is not touched in
        // this branch and stays pending.
        if (enableEvent) {
            ref->m_bPinChanged[0] = 0;
            // Switching off the referenced block counts as the end of its error, but clears Q just
            // with automatic reset. If it is switched on without an error, the empty branch below
            // leaves Q and the codes alone.
            if (ref->m_nPinValue[0] == 0) {
                if (autoReset && Q() == 1) {
                    prev = err = 0;
                    clearQ();
                }
            } else if (e == 0) {
            } else if (mode == 2) {
                if (Q() == 0) {
                    err = e;
                    prev = 0;
                    setQ();
                } else {
                    // prev keeps the older code if it already holds one; otherwise the code shown
                    // so far moves there before err is replaced.
                    if (prev == 0)
                        prev = err;
                    err = e;
                }
            } else if (matches && Q() == 0) {
                err = e;
                setQ();
            }
        } else {
            *changeMark = 0;
            // An error that disappears releases Q with automatic reset; without it Q and the code
            // stay until reset, a falling enable or a re-evaluation.
            if (e == 0) {
                if (autoReset && Q() == 1) {
                    err = 0;
                    clearQ();
                }
            } else if (matches) {
                // With automatic reset err follows the newest matching code and no history is
                // kept. Without it a new code while Q is set is recorded in mode 2 alone, with the
                // former code moving to prev.
                if (autoReset) {
                    err = e;
                    if (Q() == 0)
                        setQ();
                } else if (Q() == 0) {
                    err = e;
                    setQ();
                } else if (mode == 2) {
                    prev = err;
                    err = e;
                }
            } else if (autoReset && Q() == 1) {
                // The error changed to the kind this mode does not watch. In mode 1, a change from
                // overflow to division by zero shows the new code -2 while Q goes to 0.
                err = e;
                clearQ();
            }
        }
    }
    return TRUE;
}

void CBlockMATHERR::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    // The text is cached and rebuilt just when it is empty or the state lies outside -1 to 3.
    // Simulate relies on this range to request new text.
    if (m_strValueText.IsEmpty() || m_nDisplayState < -1 || m_nDisplayState > 3) {
        m_strValueText = ErrorText(MathError());
        m_nDisplayState = -1;
    }
    const int prev = Par2Major();
    m_strValue2 = prev == -2 || prev == -1 ? CString(ErrorText(prev)) : CString();
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockMATHERR::DrawOnlineState(IBlockView* view, CDC* dc)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    m_strValueText = ErrorText(MathError());
    // Online there is no second code to show, and clearing it also makes DrawValueBox choose a
    // single line.
    Par2Major() = 0;
    m_strValue2.Empty();
    DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(this);
}

void CBlockMATHERR::DrawValueBox(CDC* dc, IBlockView*)
{
    const CString lines[2] = {m_strValueText, m_strValue2};
    DrawValueBand(this, dc, lines, Par2Major() != 0 ? 2 : 1, 2 * m_size.cx);
}

void CBlockMATHERR::ResetAtSimStop(IBlockView* view)
{
    // The codes sit in parameter fields, so they are cleared explicitly here to keep them from
    // outliving the simulation run.
    CBlockObj::ResetAtSimStop(view);
    MathError() = 0;
    Par2Major() = 0;
    m_strValue2.Empty();
}

BOOL CBlockMATHERR::GetSimSlotValue(int slot, int32_t* value) const
{
    // The module's error word: 1 overflow, 2 division by zero.
    const int err = m_nPar[27];
    if (slot == 2)
        *value = err == -1 ? 1 : err == -2 ? 2 : 0;
    else if (slot == 3)
        *value = 0;
    else
        return FALSE;
    return TRUE;
}

// ------------------------------------------------------------------ 830 Boolean function

CBlockBoolean::CBlockBoolean() { m_byFlags = 0x06; }

CBlockBoolean::CBlockBoolean(int type) : CBlockObj(type, 4)
{
    SetSourceMarkers(4, {55, 53, 53});
    m_wDeviceSize = 16;
    m_nKindWord = 7;
    m_byFlags = 0x06;
}

BOOL CBlockBoolean::Simulate(IBlockView* view)
{
    ReadInputs(view);
    int index = 0;
    // The first input becomes the highest bit of the table index: inputs 1, 0, 1, 1 give 11, and Q
    // is bit 11 of the parameter word. The loop ends at the first parameter marker, so a block
    // with three inputs uses indexes 0 to 7.
    for (int i = 0; i < m_nInputs && m_nSource[i] != SRC_PARAMETER; ++i)
        index = index * 2 + (m_nPinValue[i] ? 1 : 0);
    // The bound keeps the shift inside the 16-entry table; a larger index gives 0.
    SwitchQ(index < 16 ? (ParWord() >> index) & 1 : 0, view);
    return TRUE;
}

BOOL CBlockBoolean::GetSimSlotValue(int slot, int32_t* value) const
{
    if (slot != 2)
        return FALSE;
    *value = m_nPar[25] & 0xFFFF;
    return TRUE;
}

// ------------------------------------------------------------------ 831 trigger date time

CBlockTDT::CBlockTDT() { m_byFlags = 0x00; }

CBlockTDT::CBlockTDT(int type) : CBlockObj(type, 2)
{
    SetSourceMarkers(2, {53});
    m_wDeviceSize = 8;
    m_nKindWord = 3;
    m_byFlags = 0x00;
}

BOOL CBlockTDT::Simulate(IBlockView* view)
{
    constexpr int TRG = 0, R = 1;
    ReadInputs(view);
    // Reset is handled before the trigger. It empties the text and Q but leaves m_stTrigger, so
    // the slots still report the last stamp.
    if (m_bPinChanged[R]) {
        if (m_nPinValue[R] == 1) {
            m_strValueText.Empty();
            SwitchQ(0, view);
        }
        m_bPinChanged[R] = 0;
    }
    if (m_bPinChanged[TRG]) {
        // A trigger edge during reset is consumed without effect, and releasing the reset later
        // does not make up for it. Q is set even when no simulation time could be read; the old
        // stamp then remains.
        if (m_nPinValue[R] == 0 && m_nPinValue[TRG] == 1) {
            SYSTEMTIME st{};
            if (view && view->GetSimTime(&st)) {
                m_stTrigger = st;
                // Two digits per part without separators: 5 March 2024, 07:08:09 becomes
                // 240305070809.
                m_strValueText = CString::Formatted(u"%02d%02d%02d%02d%02d%02d", st.wYear % 100, st.wMonth, st.wDay,
                                                    st.wHour, st.wMinute, st.wSecond);
            }
            SwitchQ(1, view);
        }
        m_bPinChanged[TRG] = 0;
    }
    return TRUE;
}

void CBlockTDT::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }

void CBlockTDT::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockTDT::DrawValueBox(CDC* dc, IBlockView*)
{
    if (!m_strValueText.IsEmpty())
        DrawValueBand(this, dc, m_strValueText, 3 * m_size.cx);
}

void CBlockTDT::ResetAtSimStart(IBlockView* view)
{
    SYSTEMTIME st{};
    // Gives the slots a real date before the first trigger; without a view or a simulation time
    // the former stamp is kept.
    if (view && view->GetSimTime(&st))
        m_stTrigger = st;
}

BOOL CBlockTDT::GetSimSlotValue(int slot, int32_t* value) const
{
    // Each slot packs two binary numbers, high byte first. 5 minutes 30 seconds is 0x051E, day 5
    // at 7 hours is 0x0507, and March 2024 is 0x1803.
    const SYSTEMTIME& t = m_stTrigger;
    switch (slot) {
    case 1: *value = (t.wMinute << 8) | (t.wSecond & 0xFF); return TRUE;
    case 2: *value = (t.wDay << 8) | (t.wHour & 0xFF); return TRUE;
    case 3: *value = ((t.wYear % 100) << 8) | (t.wMonth & 0xFF); return TRUE;
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ 832, 833 BCD and binary

CBlockBCD::CBlockBCD() { m_byFlags = 0x39; }

CBlockBCD::CBlockBCD(int type) : CWordKind(type, 1)
{
    SetSourceMarkers(1, {53, 53});
    m_wDeviceSize = 8;
    m_nKindWord = 3;
    m_byFlags = 0x39;
    m_nSimMin = 0;
    m_nSimMax = 9999;
}

BOOL CBlockBCD::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    const int w = InputWord(0);
    // The result depends on the input alone, so an unchanged word skips the conversion and leaves
    // m_llRun as it is.
    if (w == m_nWorkB)
        return SetChangeStatus(TRUE);
    m_nWorkB = w;
    // Four digits are all that fit: 12345 is reduced to 2345 and then stored as 0x2345, while a
    // negative input gives 0.
    const int x = w > 9999 ? w % 10000 : w < 0 ? 0 : w;
    m_llRun = BinToBcd(x); // 0 to 0x9999, not sign-extended
    return SetChangeStatus(FALSE);
}

CWordKind::ValueBoxStyle CBlockBCD::GetValueBoxStyle() const { return {u"0x%04X", 3, 2, true}; }

CBlockBIN::CBlockBIN() { m_byFlags = 0x39; }

CBlockBIN::CBlockBIN(int type) : CWordKind(type, 1)
{
    SetSourceMarkers(1, {53, 53});
    m_wDeviceSize = 8;
    m_nKindWord = 3;
    m_byFlags = 0x39;
    m_nSimMin = 0;
    // 39321 is 0x9999, the largest word whose four hexadecimal digits are all decimal digits.
    m_nSimMax = 39321;
}

BOOL CBlockBIN::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    const int w = InputWord(0);
    if (w == m_nWorkB)
        return SetChangeStatus(TRUE);
    m_nWorkB = w;
    // A negative word is converted as 0, although m_nWorkB keeps the original so that the
    // comparison above still works.
    SetWordResult(BcdToBin(w < 0 ? 0 : w));
    return SetChangeStatus(FALSE);
}

CWordKind::ValueBoxStyle CBlockBIN::GetValueBoxStyle() const { return {u"%-4d", 3, 2}; }

// ------------------------------------------------------------------ 834 to 837 rotations and shifts

namespace {
// The typed constructor of the rotation, shift and mask kinds.
void InitOperandKind(CBlockObj* b, int lo, int hi)
{
    // Shared by the shift and mask constructors, which differ in their limits and in the default
    // operand they set afterwards.
    b->SetSourceMarkers(1, {55, 53});
    b->m_wDeviceSize = 8;
    b->m_nKindWord = 3;
    b->m_byFlags = 0x3F;
    b->m_nSimMin = lo;
    b->m_nSimMax = hi;
}
} // namespace

// The count of a rotation or shift: 0 to 15 (a referenced 0.5 is 0, 40 is 15).
#define QF_SHIFT_KIND(cls, expr)                                             \
    cls::cls() { m_byFlags = 0x3F; }                                          \
    cls::cls(int type) : CWordKind(type, 2)                                   \
    {                                                                         \
        InitOperandKind(this, 1, 15);                                         \
        Par1Major() = 1;                                                      \
    }                                                                         \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        m_nDisplayState = -1;                                                 \
        const int w = InputWord(0);                                           \
        int n;                                                                \
        if (!ReferencedParam(0, 0, 15, &n))                                   \
            n = std::clamp(Par1Major(), 0, 15);                               \
        const unsigned u = static_cast<unsigned>(w) & 0xFFFFu;                \
        (void)u;                                                              \
        SetWordResult(static_cast<int>(expr));                                \
        const BOOL same = m_nWorkA == n && m_nWorkB == w;                     \
        m_nWorkA = n;                                                         \
        m_nWorkB = w;                                                         \
        return SetChangeStatus(same);                                         \
    }

// In these expressions u is the word without its sign and n the limited count. 0x8001 rotated left
// by 4 gives 0x0018, because the top digit returns at the bottom. A count of 0 is harmless, as
// shifting the 32-bit u by 16 leaves 0. The right shift uses the signed word instead, so the sign
// is kept: -16 shifted by 2 is -4.
QF_SHIFT_KIND(CBlockROL, ((u << n) | (u >> (16 - n))) & 0xFFFFu)
QF_SHIFT_KIND(CBlockROR, ((u >> n) | (u << (16 - n))) & 0xFFFFu)
QF_SHIFT_KIND(CBlockSHL, (u << n) & 0xFFFFu)
QF_SHIFT_KIND(CBlockSHR, static_cast<int16_t>(w) >> n)

// ------------------------------------------------------------------ 838 to 843 masks

namespace {
// A referenced mask is truncated without a limit; only its low 16 bits act.
int MaskOf(CBlockObj* b)
{
    // ReferencedParam is not used because its clamp would alter the bit pattern: a referenced
    // 65535 has the same low 16 bits as -1 and must act like it.
    if (!b->m_pRefBlock[0])
        return b->Par1Major();
    double v = 0;
    b->GetReferencedValue(b->m_pRefBlock[0], &v);
    return SaturateToInt(v);
}
} // namespace

// The expression may use w, the input word, and m, the mask. The result is computed at each step,
// and the stored operands just decide the returned change status.
#define QF_MASK_KIND(cls, expr)                                              \
    cls::cls() { m_byFlags = 0x3F; }                                          \
    cls::cls(int type) : CWordKind(type, 2)                                   \
    {                                                                         \
        InitOperandKind(this, -32768, 32767);                                 \
        Par1Major() = 0;                                                      \
        if (type == kAndMaskType)                                                      \
            m_strPar = u"0000";                                               \
    }                                                                         \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        m_nDisplayState = -1;                                                 \
        const int w = InputWord(0);                                           \
        const int m = MaskOf(this);                                           \
        SetWordResult(expr);                                                  \
        const BOOL same = m_nWorkA == m && m_nWorkB == w;                     \
        m_nWorkA = m;                                                         \
        m_nWorkB = w;                                                         \
        return SetChangeStatus(same);                                         \
    }

// With w 0x00F0 and m 0x0FF0 the low words are 0x00F0 for AND, 0x0FF0 for OR, 0xFF0F for NAND,
// 0xF00F for NOR and 0x0F00 for XOR.
QF_MASK_KIND(CBlockANDM, w & m)
QF_MASK_KIND(CBlockORM, w | m)
QF_MASK_KIND(CBlockNANDM, ~(w & m))
QF_MASK_KIND(CBlockNORM, ~(w | m))
QF_MASK_KIND(CBlockXORM, w ^ m)

CBlockNOTM::CBlockNOTM() { m_byFlags = 0x3D; }

// Written out instead of using the mask macro, since inversion has no operand.
CBlockNOTM::CBlockNOTM(int type) : CWordKind(type, 2)
{
    SetSourceMarkers(1, {53, 53});
    m_wDeviceSize = 8;
    m_nKindWord = 3;
    m_byFlags = 0x3D;
}

BOOL CBlockNOTM::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    const int w = InputWord(0);
    // Inverting all bits of a signed number gives -w - 1, so 5 becomes -6.
    SetWordResult(~w);
    const BOOL same = m_nWorkB == w;
    m_nWorkB = w;
    return SetChangeStatus(same);
}

// ------------------------------------------------------------------ 844 connector-range max/min/average

namespace {
// Describes a run of block numbers and the class a block in it must have to count as a connector
// of that area.
struct ConnectorArea {
    int first, size;
    const CRuntimeClass* cls;
};

BOOL AreaOf(int area, ConnectorArea* out)
{
    // Area 1, for example, covers the numbers 4230 to 4261. On an unknown area *out stays as it
    // was, so the result must be tested before use.
    switch (area) {
    case 0: *out = {4288, 512, RUNTIME_CLASS(CBlockAnalogFlag)}; return TRUE;
    case 1: *out = {4230, 32, RUNTIME_CLASS(CBlockAnalogOut)}; return TRUE;
    case 2: *out = {4000, 64, RUNTIME_CLASS(CBlockAnalogIn)}; return TRUE;
    case 3: *out = {24000, 256, RUNTIME_CLASS(CBlockRAM)}; return TRUE;
    default: return FALSE;
    }
}

// Max (0), min (1), average (2) of the entries; any other mode the first.
int Aggregate(const std::vector<int>& v, int mode)
{
    if (v.empty())
        return 0;
    if (mode == 0)
        return *std::max_element(v.begin(), v.end());
    if (mode == 1)
        return *std::min_element(v.begin(), v.end());
    if (mode == 2) {
        // At most 32 values of 16 bits are added here, which stays far inside 32 bits.
        int32_t sum = 0;
        for (int x : v)
            sum += x;
        // The size is cast to a signed type because an unsigned divisor would turn a negative sum
        // into a huge number. The division cuts toward zero: -3 and -4 average to -3.
        return sum / static_cast<int32_t>(v.size());
    }
    return v.front();
}
} // namespace

CBlockARRMXIV::CBlockARRMXIV() { m_byFlags = 0x3F; }

CBlockARRMXIV::CBlockARRMXIV(int type) : CWordKind(type, 1)
{
    SetSourceMarkers(0, {55, 85, 83, 53, 53});
    m_wDeviceSize = 12;
    m_nKindWord = 5;
    m_byFlags = 0x3F;
    Par2Major() = 1;
    m_nSimMin = 1;
    m_nSimMax = 32;
}

BOOL CBlockARRMXIV::Simulate(IBlockView* view)
{
    m_nDisplayState = -1;
    int mode, count;
    // Parameter 0 is the mode and parameter 1 the number of connectors. Referenced values are
    // limited here, constants are taken as stored, which is why count and index are checked again
    // below.
    if (!ReferencedParam(0, 0, 2, &mode))
        mode = Par1Major();
    if (!ReferencedParam(1, 1, 32, &count))
        count = Par2Major();
    const int index = Par2Minor();
    ConnectorArea area{};
    int r = 0;
    // An empty run (a count below 1, an index outside the area, an unknown
    // area: only a damaged file has them) gives 0.
    if (count >= 1 && AreaOf(Par1Minor(), &area) && index >= 0 && index < area.size) {
        // A run that reaches past the area is shortened: index 30 with count 8 in the area of 32
        // leaves 2 connectors, 4260 and 4261.
        const int c = std::min(count, area.size - index);
        const int first = area.first + index, last = first + c - 1;
        // Numbers without a matching block stay 0 and still take part. Values 10, 20 and 30 with a
        // count of 4 give an average of 15 and a minimum of 0.
        std::vector<int> entries(static_cast<size_t>(c), 0);
        size_t filled = 0;
        if (IBlockDocument* doc = GetDocument(view)) {
            std::vector<CBlockObj*> range;
            doc->GetBlocksNumbered(first, last, &range);
            for (CBlockObj* b : range) {
                // Guards the vector in case the document returns more blocks than there are
                // numbers in the run.
                if (filled >= entries.size())
                    break;
                if (b->IsKindOf(area.cls))
                    entries[filled++] = static_cast<int16_t>(b->m_nAnalogValue);
            }
        }
        r = Aggregate(entries, mode);
    }
    SetWordResult(r);
    const BOOL same = m_nWorkA == mode && m_nWorkB == count;
    m_nWorkA = mode;
    m_nWorkB = count;
    return SetChangeStatus(same);
}

CWordKind::ValueBoxStyle CBlockARRMXIV::GetValueBoxStyle() const { return {u"%d", 3, 2}; }

// ------------------------------------------------------------------ 845 max/min/average of two inputs

CBlockACMXIV::CBlockACMXIV() { m_byFlags = 0x3F; }

CBlockACMXIV::CBlockACMXIV(int type) : CWordKind(type, 3)
{
    SetSourceMarkers(2, {55, 53, 53});
    m_wDeviceSize = 12;
    m_nKindWord = 5;
    m_byFlags = 0x3F;
    // The limits 0 to 2 are the range of the mode, the same range that a referenced mode is
    // clamped to.
    m_nSimMin = 0;
    m_nSimMax = 2;
}

BOOL CBlockACMXIV::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    const int a = InputWord(0), b = InputWord(1);
    int mode;
    if (!ReferencedParam(0, 0, 2, &mode))
        mode = Par1Major();
    // A constant mode outside 0 to 2 matches no case and leaves the result at 0.
    int r = 0;
    if (mode == 0)
        r = a >= b ? a : b;
    else if (mode == 1)
        r = a <= b ? a : b;
    else if (mode == 2)
        r = (a + b) / 2;
    SetWordResult(r);
    // Both inputs and the mode count as operands, so a change is reported even if the result
    // happens to stay equal.
    const BOOL same = m_nWorkA == mode && m_nWorkB == a && m_nWorkC == b;
    m_nWorkA = mode;
    m_nWorkB = a;
    m_nWorkC = b;
    return SetChangeStatus(same);
}

CWordKind::ValueBoxStyle CBlockACMXIV::GetValueBoxStyle() const { return {u"%d", 3, 2}; }

// ------------------------------------------------------------------ 846 random number

CBlockRAND::CBlockRAND() { m_byFlags = 0x3F; }

CBlockRAND::CBlockRAND(int type) : CWordKind(type, 1)
{
    SetSourceMarkers(0, {55, 53, 53});
    m_wDeviceSize = 8;
    m_nKindWord = 3;
    m_byFlags = 0x3F;
    // The default range of 1 makes the remainder, and so the result, 0 until a larger range is
    // set.
    Par1Major() = 1;
    m_nSimMin = 1;
    m_nSimMax = 32767;
}

BOOL CBlockRAND::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    int n;
    if (!ReferencedParam(0, 1, 32767, &n))
        n = Par1Major();
    // The lower bound also keeps the remainder below from dividing by zero.
    n = std::max(n, 1); // a range below 1 (a damaged file) acts as 1
    // The generator is seeded anew with its own next number before the actual draw, so every step
    // uses up two numbers. The result lies in 0 to n - 1; a range of 6 gives 0 to 5.
    SRand15(static_cast<unsigned>(Rand15()));
    SetWordResult(Rand15() % n);
    const BOOL same = m_nWorkA == n;
    m_nWorkA = n;
    return SetChangeStatus(same);
}

CWordKind::ValueBoxStyle CBlockRAND::GetValueBoxStyle() const { return {u"%d", 5, 2}; }
