// The Mathematic instruction's formula against an independent evaluator, its
// error codes with the error-change mark, and the bounded string stack.
#include "kindrig.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/formula.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

// A recursive-descent reading of the token list: brackets, then * and /,
// then + and -, left to right. Every operation is done in single precision
// and its result truncated toward zero (saturated to 32 bits) before use.
class Evaluator {
public:
    explicit Evaluator(const CStringArray& tokens)
    {
        // Copying stops at the first empty entry, so anything after it in the array is not part of
        // the formula.
        for (int i = 0; i < tokens.GetSize() && !tokens[i].IsEmpty(); ++i)
            m_tokens.push_back(tokens[i].ToUtf8());
    }
    // The result, or nullopt on a division by zero.
    std::optional<long long> Run()
    {
        // The flag is looked at only after the whole list has been read, since Apply returns 0 as
        // a placeholder on a zero divisor and parsing goes on. The cursor is not rewound, so an
        // Evaluator gives one Run.
        const auto v = Sum();
        if (m_divZero)
            return std::nullopt;
        return v;
    }

private:
    static long long Cut(float r)
    {
        // The clamp is done in double because 2147483647 has no exact float, and it comes before
        // the cast because converting an out-of-range value to an integer is undefined. -3.5
        // becomes -3; 32767 cubed becomes 2147483647.
        const double t = std::trunc(static_cast<double>(r));
        return static_cast<long long>(std::clamp(t, -2147483648.0, 2147483647.0));
    }
    long long Apply(long long b, char op, long long a)
    {
        // A float holds integers exactly only up to 2^24, so a large intermediate loses its low
        // bits: 32767 x 32767 = 1073676289 is carried on as 1073676288.
        const float fb = static_cast<float>(b), fa = static_cast<float>(a);
        switch (op) {
        case '+': return Cut(fb + fa);
        case '-': return Cut(fb - fa);
        case '*': return Cut(fb * fa);
        default:
            // The divisor is tested as an integer, after its own truncation, so a bracket such as
            // (1 / 2) counts as 0.
            if (a == 0) {
                m_divZero = true;
                return 0;
            }
            return Cut(fb / fa);
        }
    }
    long long Sum()
    {
        // Reading a whole Product on each side makes * and / bind tighter. The loop folds each
        // result into v at once, which gives left to right: 10 - 4 + 3 is 6, then 9.
        long long v = Product();
        while (m_at < m_tokens.size() && (m_tokens[m_at] == "+" || m_tokens[m_at] == "-")) {
            const char op = m_tokens[m_at++][0];
            v = Apply(v, op, Product());
        }
        return v;
    }
    long long Product()
    {
        // Same folding as in Sum, one level down: 7 / 2 * 2 is cut to 3 before the multiplication
        // and gives 6.
        long long v = Atom();
        while (m_at < m_tokens.size() && (m_tokens[m_at] == "*" || m_tokens[m_at] == "/")) {
            const char op = m_tokens[m_at++][0];
            v = Apply(v, op, Atom());
        }
        return v;
    }
    long long Atom()
    {
        // Needs a token at the cursor; it is called only at the start of an expression and right
        // after an operator. A bracket restarts at Sum, so its content is finished before the
        // operators around it apply.
        if (m_tokens[m_at] == "(") {
            ++m_at;
            const long long v = Sum();
            ++m_at; // ")"
            return v;
        }
        return std::stoll(m_tokens[m_at++]);
    }

    std::vector<std::string> m_tokens;
    // Cursor shared by Sum, Product and Atom; it only moves forward.
    size_t m_at = 0;
    // Set by Apply and never cleared, so one zero divisor anywhere decides the result.
    bool m_divZero = false;
};

struct MathRig : AnalogRig {
    MathRig()
    {
        // The enable input is on from the beginning, and it is wired before Start because Start
        // looks up the first wired input of each block.
        en = Digital(100, 1);
        math = Kind<CBlockAMATH>(815);
        Wire(en, math, 0);
        Start();
    }
    // One step with these values, operator indexes (0..3 of "+-*/") and priorities.
    void Set(std::array<int, 4> v, std::array<int, 3> op, std::array<int, 3> prio = {1, 1, 1})
    {
        math->Par1Major() = v[0];
        math->Par2Major() = v[1];
        math->Par3Major() = v[2];
        math->Par4Major() = v[3];
        math->Par1Minor() = op[0];
        math->Par2Minor() = op[1];
        math->Par3Minor() = op[2];
        math->Par1Base() = prio[0];
        math->Par2Base() = prio[1];
        // The third priority goes into Par4Minor; Par3Minor already holds the third operator.
        math->Par4Minor() = prio[2];
    }
    CBlockIn* en;
    CBlockAMATH* math;
};

} // namespace

TEST(Formula, AgreesWithAnIndependentEvaluatorOverOperandsOperatorsAndPriorities)
{
    MathRig rig;
    // 0 provokes divisions by zero, the signs test truncation, and 300 and the word limits push
    // products out of range.
    const int values[] = {0, 1, -1, 2, 7, -7, 13, 300, -300, 32767, -32768};
    // A fixed seed gives the same 600 formulas on each run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of a generator with a power-of-two modulus
        // repeat after very short cycles.
        return (seed >> 16) % n;
    };
    int checked = 0;
    for (int round = 0; round < 600; ++round) {
        std::array<int, 4> v;
        for (int& x : v)
            x = values[next(std::size(values))];
        // Braces evaluate their elements left to right, so the order of the next() calls does not
        // depend on the compiler.
        const std::array<int, 3> op = {int(next(4)), int(next(4)), int(next(4))};
        const std::array<int, 3> prio = {int(next(2)) + 1, int(next(2)) + 1, int(next(2)) + 1};
        rig.Set(v, op, prio);
        rig.Scan();
        CStringArray tokens;
        // The evaluator gets the block's own token list, in which the priorities already appear as
        // brackets. The second call below is for the readable text in the failure trace.
        rig.math->GetFormulaTokens(nullptr, tokens);
        const auto expected = Evaluator(tokens).Run();
        CString text;
        rig.math->GetFormulaTokens(&text, tokens);
        SCOPED_TRACE(text.ToUtf8());
        if (!expected) {
            EXPECT_EQ(rig.math->m_nOutput, 32767);
            EXPECT_EQ(rig.math->MathError(), -2);
        } else if (*expected < -32768 || *expected > 32767) {
            EXPECT_EQ(rig.math->m_nOutput, *expected < 0 ? -32768 : 32767);
            EXPECT_EQ(rig.math->MathError(), -1);
        } else {
            EXPECT_EQ(rig.math->m_nOutput, *expected);
            EXPECT_EQ(rig.math->MathError(), 0);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 600);
}

TEST(Formula, ThePartsCases)
{
    // The order matches the operator indexes 0 to 3 that MathRig::Set expects.
    enum { ADD, SUB, MUL, DIV };
    struct Case {
        const char* name;
        std::array<int, 4> v;
        std::array<int, 3> op;
        int output;
        int error;
    } cases[] = {
        {"10 - 4 + 3 left to right", {10, 4, 3, 0}, {SUB, ADD, ADD}, 9, 0},
        {"2 + 3 x 4 multiplies first", {2, 3, 4, 0}, {ADD, MUL, ADD}, 14, 0},
        {"7 / 2 x 2 truncates before multiplying", {7, 2, 2, 0}, {DIV, MUL, ADD}, 6, 0},
        {"-7 / 2 truncates toward zero", {-7, 2, 0, 0}, {DIV, ADD, ADD}, -3, 0},
        {"300 x 300 x 1 + 0 overflows", {300, 300, 1, 0}, {MUL, MUL, ADD}, 32767, -1},
        {"5 / 0 divides by zero", {5, 0, 0, 0}, {DIV, ADD, ADD}, 32767, -2},
        {"a product beyond 32 bits saturates", {32767, 32767, 32767, 0}, {MUL, MUL, ADD}, 32767, -1},
        {"and below", {-32768, 32767, 32767, 0}, {MUL, MUL, ADD}, -32768, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps an error code from carrying over into the next one.
        MathRig rig;
        rig.Set(c.v, c.op);
        rig.Scan();
        EXPECT_EQ(rig.math->m_nOutput, c.output);
        EXPECT_EQ(rig.math->MathError(), c.error);
    }
}

TEST(Formula, ErrorCodesSetTheChangeMarkOnEveryChange)
{
    enum { ADD, SUB, MUL, DIV };
    MathRig rig;
    rig.Set({300, 300, 1, 0}, {MUL, MUL, ADD});
    rig.Scan();
    EXPECT_EQ(rig.math->MathError(), -1);
    // The code went from 0 to -1, and the block marks that change with -1 in m_nIn2.
    EXPECT_EQ(rig.math->m_nIn2, -1);
    rig.math->m_nIn2 = 0; // the error detection block has seen it
    rig.Scan();
    EXPECT_EQ(rig.math->m_nIn2, 0) << "the same code is no change";
    rig.Set({3, 3, 1, 0}, {MUL, MUL, ADD});
    rig.Scan();
    // 3 x 3 x 1 + 0 fits, so the code returns from -1 to 0. Going back to no error is a change as
    // well and sets the mark.
    EXPECT_EQ(rig.math->m_nOutput, 9);
    EXPECT_EQ(rig.math->MathError(), 0);
    EXPECT_EQ(rig.math->m_nIn2, -1);

    // The mark must be cleared by hand before each further step, or the old -1 would satisfy the
    // next check.
    rig.math->m_nIn2 = 0;
    rig.Set({5, 0, 0, 0}, {DIV, ADD, ADD});
    rig.Scan();
    EXPECT_EQ(rig.math->MathError(), -2);
    EXPECT_EQ(rig.math->m_nIn2, -1);
    rig.math->m_nIn2 = 0;
    rig.Set({5, 5, 0, 0}, {DIV, ADD, ADD});
    rig.Scan();
    EXPECT_EQ(rig.math->m_nOutput, 1);
    EXPECT_EQ(rig.math->MathError(), 0);
    EXPECT_EQ(rig.math->m_nIn2, -1);

    // En falling clears the code; the output is 0 unless kept.
    rig.Set({5, 0, 0, 0}, {DIV, ADD, ADD});
    // This scan raises the division error first; without it the zeros checked after En falls would
    // prove nothing.
    rig.Scan();
    rig.en->Q() = 0;
    rig.Scan();
    EXPECT_EQ(rig.math->MathError(), 0);
    EXPECT_EQ(rig.math->m_nOutput, 0);
    // With this switch at 1 the 9 from 4 + 5 + 0 + 0 has to survive the scan with En at 0.
    rig.math->ParSwitch() = 1;
    rig.en->Q() = 1;
    rig.Set({4, 5, 0, 0}, {ADD, ADD, ADD});
    rig.Scan();
    rig.en->Q() = 0;
    rig.Scan();
    EXPECT_EQ(rig.math->m_nOutput, 9) << "kept while disabled";

    // Start and stop clear the code and the mark.
    rig.math->MathError() = -1;
    // Code and mark are planted by hand, so the zeros below can only come from Stop.
    rig.math->m_nIn2 = -1;
    rig.Stop();
    EXPECT_EQ(rig.math->MathError(), 0);
    EXPECT_EQ(rig.math->m_nIn2, 0);
}

TEST(Formula, ReferencedOperandsAreLimitedToTheWordRange)
{
    MathRig rig;
    CBlockAMUX source(816); // not in the program: it keeps the output set here
    rig.math->m_pRefBlock[0] = &source;
    rig.Set({0, 1, 0, 0}, {0, 0, 0});
    // -40000 is limited to -32768 before the sum; adding 1 gives -32767, which fits, so the
    // limiting itself is no overflow.
    source.m_nOutput = -40000;
    rig.Scan();
    EXPECT_EQ(rig.math->m_nRunValue[0], -32768);
    EXPECT_EQ(rig.math->m_nOutput, -32767);
    // Limited to 32767, plus 1 is 32768: one above the range, so the output saturates and the code
    // becomes -1.
    source.m_nOutput = 40000;
    rig.Scan();
    EXPECT_EQ(rig.math->m_nRunValue[0], 32767);
    EXPECT_EQ(rig.math->m_nOutput, 32767);
    EXPECT_EQ(rig.math->MathError(), -1);
}

TEST(Formula, StackReportsFullAndEmptyInMessageBoxesAndGoesOn)
{
    CRecordingMessageSink sink;
    // Installed before the stack is used, so that its message boxes land in sink, which is
    // declared first and outlives it.
    CScopedMessageSink scoped(&sink);
    CStack stack;
    for (int i = 0; i < 20; ++i)
        stack.Push(CString::Formatted(u"%d", i));
    EXPECT_TRUE(stack.IsFull());
    // The 20 pushes above filled the stack without a box. This one is refused with the first box,
    // and "19" stays on top.
    stack.Push(u"dropped");
    CString top;
    stack.Top(&top);
    EXPECT_EQ(top, CString(u"19"));
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(sink.Boxes()[0].text, CString(u"Full Stack"));
    EXPECT_EQ(sink.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
    for (int i = 0; i < 20; ++i)
        stack.Drop();
    EXPECT_TRUE(stack.IsEmpty());
    // Popping an empty stack adds the second box and replaces the "19" in top with empty text; the
    // Drop after it adds the third.
    stack.Pop(&top);
    EXPECT_TRUE(top.IsEmpty());
    stack.Drop();
    ASSERT_EQ(sink.Boxes().size(), 3u);
    EXPECT_EQ(sink.Boxes()[2].text, CString(u"Empty Stack"));
    EXPECT_EQ(ReadFormulaNumber(top), 0);
}

TEST(Formula, NumbersReadLikeAtolAndSaturate)
{
    // Reading skips leading blanks and stops at the first character that cannot continue the
    // number, so "7.500000" gives 7 without rounding. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const struct {
        const char16_t* text;
        int value;
    } rows[] = {{u"7.500000", 7},         {u"-3.999", -3},          {u"  42", 42},         {u"", 0},
                {u"+5", 5},               {u"x1", 0},               {u"99999999999", 2147483647},
                {u"-99999999999", -2147483647 - 1}, {u"2147483647", 2147483647}};
    for (const auto& r : rows)
        EXPECT_EQ(ReadFormulaNumber(r.text), r.value) << CString(r.text).ToUtf8();
}
