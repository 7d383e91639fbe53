/*
 * Computes the arithmetic blocks that take analog words and give either a switched Q or a whole
 * number. Macros write the constructors and Simulate for families of similar kinds; the body
 * passed in works on the macro's local names, such as w, a and d, and leaves its result in r.
 * Doubles go through the limiting helpers before they become int. Kinds that report changes
 * compare this step's operands with those kept from the last step, and store the new ones only
 * after the comparison. The trigonometric kinds and the quadratic equation keep none and return
 * TRUE.
 */
#include "blocks/kinds/maths.h"

#include "blocks/blockfactory.h"
#include "blocks/drawhelpers.h"
#include "blocks/kinds/kindstep.h"

#include <algorithm>
#include <cmath>

// Each class needs both macros: the first lets an archive create it by name, the second registers
// it with the block factory.
IMPLEMENT_SERIAL(CBlockODD, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockODD);
IMPLEMENT_SERIAL(CBlockEVEN, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockEVEN);
IMPLEMENT_SERIAL(CBlockMOD, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMOD);
IMPLEMENT_SERIAL(CBlockREM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockREM);
IMPLEMENT_SERIAL(CBlockLOG, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockLOG);
IMPLEMENT_SERIAL(CBlockSQRT, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSQRT);
IMPLEMENT_SERIAL(CBlockABS, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockABS);
IMPLEMENT_SERIAL(CBlockGCD, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockGCD);
IMPLEMENT_SERIAL(CBlockLCM, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockLCM);
IMPLEMENT_SERIAL(CBlockPOW2, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockPOW2);
IMPLEMENT_SERIAL(CBlockEXP, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockEXP);
IMPLEMENT_SERIAL(CBlockFIX, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockFIX);
IMPLEMENT_SERIAL(CBlockROUND, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockROUND);
IMPLEMENT_SERIAL(CBlockSIN, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSIN);
IMPLEMENT_SERIAL(CBlockCOS, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockCOS);
IMPLEMENT_SERIAL(CBlockTAN, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockTAN);
IMPLEMENT_SERIAL(CBlockCOT, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockCOT);
IMPLEMENT_SERIAL(CBlockSEC, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockSEC);
IMPLEMENT_SERIAL(CBlockCSC, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockCSC);
IMPLEMENT_SERIAL(CBlockQUAD, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockQUAD);

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kPerDegree = 0.005555555555555556; // 1/180
// This lies slightly above the exact logarithm, 3.32192809488..., and the difference matters
// because the result is truncated. For w = 8 the product is just over 3 and gives 3; a product
// just under 3 would give 2.
constexpr double kLog2Of10 = 3.321928094931296;

// x limited to -32767..32767; a value that is no number gives -32767.
double Limit(double x)
{
    // std::clamp hands NaN through, and converting NaN to int is undefined, so this test has to
    // come first.
    if (std::isnan(x))
        return -32767;
    return std::clamp(x, -32767.0, 32767.0);
}

int TruncLimited(double x) { return static_cast<int>(std::trunc(Limit(x))); }

// Trigonometric results: halves on the first decimal place go away from zero.
int RoundTrig(double x)
{
    x = Limit(x);
    // Only the first decimal digit decides. For 2.57 the scaled value is 25, the digit 5, and x
    // becomes 3.57, cut to 3; 2.49 has the digit 4 and stays 2. For -2.5 the remainder is -5,
    // hence the absolute value, and the result is -3. The limit 32767 has the digit 0, so the step
    // cannot lead past it.
    if (x != 0 && std::llabs(static_cast<long long>(std::trunc(10 * x)) % 10) >= 5)
        x += x >= 0 ? 1 : -1;
    return static_cast<int>(std::trunc(x));
}

// The angles are tested as whole degrees because Radians is inexact: the sine of 180 degrees comes
// out as a tiny number instead of 0, and its reciprocal as a huge one instead of a pole.
BOOL IsMultipleOf180(int w) { return w % 180 == 0; }
// The quotient is compared with 0, not 1, because for -90 the remainder is -1.
BOOL IsOddMultipleOf90(int w) { return w % 90 == 0 && (w / 90) % 2 != 0; }
double Radians(int w) { return w * kPi * kPerDegree; }

// The typed constructor's common part: markers from pin 1, sizes, flags, range.
void InitMathKind(CBlockObj* b, std::initializer_list<int> markers, int firstMarker, WORD size, int operands,
                  BYTE flags)
{
    // firstMarker is 2 for the pair kinds and the quadratic equation, whose first two pins are
    // inputs read by the step, and 1 for the others.
    b->SetSourceMarkers(firstMarker, markers);
    b->m_wDeviceSize = size;
    b->m_nKindWord = operands;
    b->m_byFlags = flags;
}

// This only stores the bounds. The arithmetic below limits to -32767..32767 by itself, also in the
// kinds that store -10000..10000 here.
void SetRange(CBlockObj* b, int lo, int hi)
{
    b->m_nSimMin = lo;
    b->m_nSimMax = hi;
}
} // namespace

// ------------------------------------------------------------------ 860, 861 odd and even

CBlockODD::CBlockODD() { m_byFlags = 0x04; }

CBlockODD::CBlockODD(int type) : CBlockObj(type, 1) { InitMathKind(this, {53, 53}, 1, 8, 3, 0x04); }

// Q is 1 for an odd word. The return value, also kept in m_nDisplayState, says whether the word
// differs from the last step's.
BOOL CBlockODD::Simulate(IBlockView* view)
{
    m_nDisplayState = -1;
    const int w = ReadAnalogInput(nullptr, 0);
    // The lowest bit is right for negative words too: -3 & 1 is 1, whereas -3 % 2 would be -1.
    SwitchQ(w & 1, view);
    // The comparison has to come before m_nWorkB is overwritten, or each step would look
    // unchanged.
    const BOOL same = m_nWorkB == w;
    m_nWorkB = w;
    return m_nDisplayState = same ? 0 : 1;
}

CBlockEVEN::CBlockEVEN() { m_byFlags = 0x04; }

CBlockEVEN::CBlockEVEN(int type) : CBlockObj(type, 1) { InitMathKind(this, {53, 53}, 1, 8, 3, 0x04); }

BOOL CBlockEVEN::Simulate(IBlockView* view)
{
    m_nDisplayState = -1;
    const int w = ReadAnalogInput(nullptr, 0);
    // The inverted lowest bit makes 0 count as even.
    SwitchQ(1 - (w & 1), view);
    const BOOL same = m_nWorkB == w;
    m_nWorkB = w;
    return m_nDisplayState = same ? 0 : 1;
}

// ------------------------------------------------------------------ 862, 863 modulo and remainder

#define QF_DIVISION_KIND(cls, body)                                           \
    cls::cls() { m_byFlags = 0x3F; }                                          \
    cls::cls(int type) : CWordKind(type, 2)                                   \
    {                                                                         \
        InitMathKind(this, {55, 53}, 1, 8, 3, 0x3F);                          \
        SetRange(this, -32767, 32767);                                        \
        Par1Major() = 10;                                                     \
    }                                                                         \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        m_nDisplayState = -1;                                                 \
        const int w = InputWord(0);                                           \
        int d = Par1Major();                                                  \
        if (m_pRefBlock[0]) {                                                 \
            double v = 0;                                                     \
            GetReferencedValue(m_pRefBlock[0], &v);                           \
            if (v == 0) {                                                     \
                m_llRun = 0;                                                  \
                return 0;                                                     \
            }                                                                 \
            d = TruncLimited(v);                                              \
        }                                                                     \
        const long long wd = static_cast<long long>(w) * d;                   \
        int r = w;                                                            \
        body;                                                                 \
        SetWordResult(r);                                                     \
        const BOOL same = m_nWorkA == d && m_nWorkB == w;                     \
        m_nWorkA = d;                                                         \
        m_nWorkB = w;                                                         \
        return SetChangeStatus(same);                                         \
    }

// The product wd serves only for its sign and for zero. With equal signs the C++ remainder is
// taken; with different signs MOD adds the divisor, so its result has the divisor's sign: -7 and 3
// give -1 + 3 = 2, 7 and -3 give 1 - 3 = -2. REM keeps the sign of the dividend, so -7 and 3 give
// -1. A constant divisor of 0 makes wd 0 and returns w undivided. A referenced value of 0 leaves
// earlier, with m_llRun 0, status -1 and the kept values unchanged.
QF_DIVISION_KIND(CBlockMOD, if (wd > 0) r = w % d; else if (wd < 0) r = (w % d == 0) ? 0 : w % d + d)
QF_DIVISION_KIND(CBlockREM, if (wd != 0) r = w % d)

// ------------------------------------------------------------------ 864, 865 logarithm and square root

CBlockLOG::CBlockLOG() { m_byFlags = 0x3F; }

// The factor A starts at 1.0, so a new block shows the plain logarithm.
CBlockLOG::CBlockLOG(int type) : CWordKind(type, 2)
{
    InitMathKind(this, {55, 72, 53}, 1, 12, 4, 0x3F);
    SetRange(this, -10000, 10000);
    m_dPar = 1.0;
}

BOOL CBlockLOG::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    const int w = InputWord(0);
    const double a = m_dPar;
    int base;
    // A reference, limited to 0..2, takes the place of the constant. 0 selects the natural
    // logarithm, 1 base 2 and 2 base 10.
    if (!ReferencedParam(0, 0, 2, &base))
        base = Par1Base();
    int r = 0;
    // Zero and negative words have no logarithm and give 0. The factor is applied before
    // truncation, which keeps decimals: A = 100 and w = 50 in base 10 give 169.897, so 169.
    if (w > 0) {
        double x = a;
        if (base == 0)
            x = a * std::log(w);
        else if (base == 1)
            x = a * std::log10(w) * kLog2Of10;
        else if (base == 2)
            x = a * std::log10(w);
        r = TruncLimited(x);
    }
    SetWordResult(r);
    // The base and the factor count as operands, so changing a setting is reported even when the
    // input stands still. The exact comparison of doubles is right here, since a is kept
    // unrounded.
    const BOOL same = m_nWorkC == base && m_dWork == a && m_nWorkB == w;
    m_nWorkC = base;
    m_dWork = a;
    m_nWorkB = w;
    return SetChangeStatus(same);
}

CWordKind::ValueBoxStyle CBlockLOG::GetValueBoxStyle() const { return {u"%d", 5, 2}; }

namespace {
// The typed constructor of the kinds that take the factor A.
void InitFactorKind(CBlockObj* b)
{
    // Shared by the factor macros so that these kinds get the same markers, size, operand count
    // and flags.
    InitMathKind(b, {55, 53, 53}, 1, 12, 4, 0x3F);
    SetRange(b, -10000, 10000);
    b->m_dPar = 1.0;
}
} // namespace

// The kinds of one input and the factor A: r from w and A; the kept values
// are A and the input.
#define QF_FACTOR_KIND(cls, body)                                             \
    cls::cls() { m_byFlags = 0x3F; }                                          \
    cls::cls(int type) : CWordKind(type, 2) { InitFactorKind(this); }         \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        m_nDisplayState = -1;                                                 \
        const int w = InputWord(0);                                           \
        const double a = m_dPar;                                              \
        int r = 0;                                                            \
        body;                                                                 \
        SetWordResult(r);                                                     \
        const BOOL same = m_dWork == a && m_nWorkB == w;                      \
        m_dWork = a;                                                          \
        m_nWorkB = w;                                                         \
        return SetChangeStatus(same);                                         \
    }                                                                         \
    CWordKind::ValueBoxStyle cls::GetValueBoxStyle() const { return {u"%d", 5, 2}; }

// A negative word gives -1 for the square root, whatever A is; A = 10 and w = 2 give 14.14, so 14.
// In the two powers the exponent is checked first: 2^15 = 32768 and e^11 = 59874 are already
// beyond a word, so from there on only the sign of A decides. At the opposite ends, -15 and -11,
// the result is 0. A body may contain commas only inside parentheses, or the preprocessor would
// split it into more arguments.
QF_FACTOR_KIND(CBlockSQRT, r = w < 0 ? -1 : w == 0 ? 0 : TruncLimited(a * std::sqrt(w)))
QF_FACTOR_KIND(CBlockPOW2, if (w >= 15) r = a > 0 ? 32767 : a < 0 ? -32767 : 0;
               else if (w > -15) r = TruncLimited(a * std::pow(2.0, w)))
QF_FACTOR_KIND(CBlockEXP, if (w >= 11) r = a > 0 ? 32767 : a < 0 ? -32767 : 0;
               else if (w > -11) r = TruncLimited(a * std::exp(static_cast<double>(w))))

// The trigonometric kinds keep no values: the step leaves the status alone.
#define QF_TRIG_KIND(cls, body)                                               \
    cls::cls() { m_byFlags = 0x3F; }                                          \
    cls::cls(int type) : CWordKind(type, 2) { InitFactorKind(this); }         \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        const int w = InputWord(0);                                           \
        const double a = m_dPar;                                              \
        int r = 0;                                                            \
        body;                                                                 \
        SetWordResult(r);                                                     \
        return TRUE;                                                          \
    }                                                                         \
    CWordKind::ValueBoxStyle cls::GetValueBoxStyle() const { return {u"%d", 5, 2}; }

namespace {
// 875 to 878: a limited x of 0 gives 0, else it is rounded.
int RoundLimitedTrig(double x)
{
    // Limiting first also covers NaN, which becomes -32767 before the test for 0.
    x = Limit(x);
    return x == 0 ? 0 : RoundTrig(x);
}
} // namespace

// Sine and cosine keep r = 0 at their exact zeros. Tangent and secant have their poles at odd
// multiples of 90, cotangent and cosecant at multiples of 180; there the result is 32767, also for
// a negative A. Elsewhere the factor is applied before rounding: A = 100 and w = 30 give 50 even
// if the product comes out slightly below it, because the first decimal digit is then 9.
QF_TRIG_KIND(CBlockSIN, if (!IsMultipleOf180(w)) r = RoundTrig(a * std::sin(Radians(w))))
QF_TRIG_KIND(CBlockCOS, if (!IsOddMultipleOf90(w)) r = RoundTrig(a * std::cos(Radians(w))))
QF_TRIG_KIND(CBlockTAN, r = IsOddMultipleOf90(w) ? 32767 : RoundLimitedTrig(a * std::tan(Radians(w))))
QF_TRIG_KIND(CBlockCOT, r = IsMultipleOf180(w) ? 32767 : RoundLimitedTrig(a * (1 / std::tan(Radians(w)))))
QF_TRIG_KIND(CBlockSEC, r = IsOddMultipleOf90(w) ? 32767 : RoundLimitedTrig(a * (1 / std::cos(Radians(w)))))
QF_TRIG_KIND(CBlockCSC, r = IsMultipleOf180(w) ? 32767 : RoundLimitedTrig(a * (1 / std::sin(Radians(w)))))

// ------------------------------------------------------------------ 866 to 868

CBlockABS::CBlockABS() { m_byFlags = 0x3D; }

CBlockABS::CBlockABS(int type) : CWordKind(type, 1) { InitMathKind(this, {53, 53}, 1, 8, 3, 0x3D); }

BOOL CBlockABS::Simulate(IBlockView*)
{
    m_nDisplayState = -1;
    const int w = InputWord(0);
    SetWordResult(w < 0 ? -w : w); // -32768 stays -32768 in 16 bits
    // The input word is compared, not the result, so a change from 5 to -5 is reported although
    // both give 5.
    const BOOL same = m_nWorkB == w;
    m_nWorkB = w;
    return SetChangeStatus(same);
}

// The expression is evaluated only when both words are positive; otherwise the result is 0. The
// kept values are crossed, with b in m_nWorkA and a in m_nWorkB, and the comparison and the two
// assignments must use the same order.
#define QF_PAIR_KIND(cls, expr)                                               \
    cls::cls() { m_byFlags = 0x3D; }                                          \
    cls::cls(int type) : CWordKind(type, 2) { InitMathKind(this, {53}, 2, 8, 3, 0x3D); } \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        m_nDisplayState = -1;                                                 \
        const int a = InputWord(0), b = InputWord(1);                         \
        SetWordResult(a > 0 && b > 0 ? (expr) : 0);                           \
        const BOOL same = m_nWorkA == b && m_nWorkB == a;                     \
        m_nWorkA = b;                                                         \
        m_nWorkB = a;                                                         \
        return SetChangeStatus(same);                                         \
    }

// 12 and 18 give 6 and 36. The least common multiple can leave the word range and is capped: 200
// and 301 would give 60200 and show 32767.
QF_PAIR_KIND(CBlockGCD, Gcd(a, b))
QF_PAIR_KIND(CBlockLCM, std::min(Lcm(a, b), 32767))

// ------------------------------------------------------------------ 871, 872 fixed point and round-off

// The number of decimal places: a reference limited to 0..5, the constant too
// (10 to a larger power does not fit the arithmetic).
#define QF_PLACES_KIND(cls, body)                                             \
    cls::cls() { m_byFlags = 0x3F; }                                          \
    cls::cls(int type) : CWordKind(type, 2)                                   \
    {                                                                         \
        InitMathKind(this, {55, 53}, 1, 8, 3, 0x3F);                          \
        Par1Base() = 0;                                                       \
    }                                                                         \
    BOOL cls::Simulate(IBlockView*)                                           \
    {                                                                         \
        m_nDisplayState = -1;                                                 \
        const int w = InputWord(0);                                           \
        int n;                                                                \
        if (!ReferencedParam(0, 0, 5, &n))                                    \
            n = std::clamp(Par1Base(), 0, 5);                                 \
        int r = w;                                                            \
        if (n != 0) {                                                         \
            long long e = 1;                                                  \
            for (int i = 0; i < n; ++i)                                       \
                e *= 10;                                                      \
            const long long m = std::llabs(w);                                \
            const int sign = w <= 0 ? -1 : 1;                                 \
            body;                                                             \
        }                                                                     \
        m_llRun = r;                                                          \
        const BOOL same = m_nWorkC == n && m_nWorkB == w;                     \
        m_nWorkC = n;                                                         \
        m_nWorkB = w;                                                         \
        return SetChangeStatus(same);                                         \
    }                                                                         \
    CWordKind::ValueBoxStyle cls::GetValueBoxStyle() const { return {u"%-d", 3, 2}; }

// Computed in 32 bits and saturated: -32768 keeps its magnitude and a
// round-off beyond 32767 stays there instead of wrapping.
QF_PLACES_KIND(CBlockFIX, r = m < e ? 0 : SaturateToWord(sign * (m - m % e)))
QF_PLACES_KIND(CBlockROUND, const long long h = e / 2;
               if (m >= e) r = SaturateToWord(sign * (m - m % e + (m % e >= h ? e : 0)));
               else r = m >= h ? SaturateToWord(sign * e) : 0)

// ------------------------------------------------------------------ 879 quadratic equation

CBlockQUAD::CBlockQUAD() { m_byFlags = 0x3F; }

CBlockQUAD::CBlockQUAD(int type) : CWordKind(type, 3)
{
    InitMathKind(this, {55, 61, 62, 63, 72, 53}, 2, 20, 8, 0x3F);
    SetRange(this, -10000, 10000);
    // The starting equation is x * x with the factor 1.0. The coefficient A must not start at 0,
    // since the step divides by it.
    Par1Major() = 1;
    Par2Major() = 0;
    Par3Major() = 0;
    Par1Base() = 0;
    m_dPar = 1.0;
}

BOOL CBlockQUAD::Simulate(IBlockView* view)
{
    constexpr int R = 0;
    ReadInputs(view);
    m_bPinChanged[R] = 0;
    const int a = Par1Major(), b = Par2Major(), c = Par3Major(), dir = Par1Base();
    int r = 0;
    // A = 0 (only a damaged file has it) has no root formula: 0.
    if (m_nPinValue[R] == 0 && a != 0) {
        const int y = InputWord(1);
        // The two products are 32-bit integers.
        const auto bb = static_cast<int32_t>(static_cast<long long>(b) * b);
        // The equation solved is a*x*x + b*x + c = y, so y is moved over to c. The product is
        // formed in 64 bits and then cut to its low 32 bits.
        const auto ca = static_cast<int32_t>((static_cast<long long>(c) - y) * a);
        // The factor 4.0 makes this a double calculation, so it cannot wrap. A negative d means
        // there is no real root, and x stays 0.
        const double d = static_cast<double>(bb) - 4.0 * ca;
        double x = 0;
        // The double root uses integer division and loses its fraction before the factor is
        // applied: b = 6 and a = 1 give -3, but b = 6 and a = 9 give 0. Otherwise dir picks the
        // root with the added or the subtracted square root. With a = 1, b = -3, c = 2 and y = 0,
        // d is 1; dir 0 gives (1 + 3) / 2 = 2 and dir 1 gives (3 - 1) / 2 = 1.
        if (d == 0)
            x = static_cast<double>(static_cast<int32_t>(static_cast<long long>(b) / (-2LL * a)));
        else if (d > 0 && dir == 0)
            x = (std::sqrt(d) - b) / (2.0 * a);
        else if (d > 0 && dir == 1)
            x = (-b - std::sqrt(d)) / (2.0 * a);
        // Truncation follows the factor, so A = 10 shows one decimal place of a root: 1.5 gives
        // 15.
        r = TruncLimited(x * m_dPar);
    }
    SetWordResult(r);
    return TRUE;
}

CWordKind::ValueBoxStyle CBlockQUAD::GetValueBoxStyle() const { return {u"%d", 5, 2}; }

// The paused argument has no effect on the drawing of this kind.
void CBlockQUAD::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }
