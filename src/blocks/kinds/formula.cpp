// The Mathematic instruction's formula: the token list from the block's
// tokeniser goes to postfix order and is evaluated in single precision, every
// intermediate result truncated toward zero.
#include "blocks/kinds/formula.h"

#include "blocks/kinds/analog.h"

#include <algorithm>

// The size is fixed here once; m_nTop is the index of the last string, so capacity 20 gives
// indexes 0 to 19.
CStack::CStack() { m_items.SetSize(m_nCapacity); }

CStack::~CStack() { m_items.RemoveAll(); }

void CStack::Push(const CString& s)
{
    if (IsFull()) {
        AfxMessageBox(u"Full Stack", MB_OK | MB_ICONERROR);
        return;
    }
    m_items[++m_nTop] = s;
}

void CStack::Drop()
{
    if (IsEmpty()) {
        AfxMessageBox(u"Empty Stack", MB_OK | MB_ICONERROR);
        return;
    }
    --m_nTop;
}

void CStack::Top(CString* out) const
{
    if (IsEmpty()) {
        AfxMessageBox(u"Empty Stack", MB_OK | MB_ICONERROR);
        // An empty result reads as 0 in ReadFormulaNumber, so a missing operand counts as 0.
        out->Empty();
        return;
    }
    *out = m_items[m_nTop];
}

void CStack::Pop(CString* out)
{
    Top(out);
    if (!IsEmpty())
        --m_nTop;
}

int ReadFormulaNumber(const CString& text)
{
    const int n = text.GetLength();
    int i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                     text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    BOOL negative = FALSE;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long v = 0;
    // The cap is applied at each digit, so v * 10 stays far inside 64 bits. It is 2147483648, one
    // above the largest int, so that "-2147483648" keeps its value while the positive number is
    // clamped to 2147483647.
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min(v * 10 + (text[i] - u'0'), 2147483648LL);
    v = negative ? -v : v;
    return static_cast<int>(std::clamp(v, -2147483648LL, 2147483647LL));
}

namespace {

// The order matters: Precedence takes index 2 and up as the stronger pair, and the switch in
// EvaluatePostfix uses the same indexes.
const char16_t kOperators[] = u"+-*/";

// Index of an operator token in "+-*/", or -1.
int OperatorIndex(const CString& t)
{
    // A signed number such as "-5" has two characters and stays an operand.
    if (t.GetLength() != 1)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (t[0] == kOperators[i])
            return i;
    return -1;
}

int Precedence(const CString& t)
{
    if (t == u"(")
        return 10;
    const int op = OperatorIndex(t);
    return op >= 2 ? 2 : op >= 0 ? 1 : 0;
}

} // namespace

void CBlockAnalog::EvaluateFormula()
{
    CStack stack;
    CStringArray tokens, postfix;
    tokens.SetSize(16);
    postfix.SetSize(20);
    GetFormulaTokens(nullptr, tokens);
    // The conversion drains the stack before it returns, so the evaluation can start on the same
    // one.
    InfixToPostfix(tokens, postfix, stack);
    EvaluatePostfix(postfix, stack);
}

void CBlockAnalog::InfixToPostfix(const CStringArray& tokens, CStringArray& postfix, CStack& stack)
{
    int k = 0;
    auto append = [&](const CString& s) {
        // Strings beyond the size of postfix are dropped.
        if (k < postfix.GetSize())
            postfix[k++] = s;
    };
    for (int i = 0; i < tokens.GetSize() && !tokens[i].IsEmpty(); ++i) {
        const CString& t = tokens[i];
        if (t == u"(") {
            stack.Push(t);
        } else if (OperatorIndex(t) >= 0) {
            // Operators of equal or higher precedence leave the stack first, which makes equal
            // ones group from the left: 8 - 3 - 2 becomes 8 3 - 2 -, while 2 + 3 * 4 becomes 2 3 4
            // * +.
            while (TRUE) {
                if (stack.IsEmpty()) {
                    stack.Push(t);
                    break;
                }
                CString top;
                stack.Top(&top);
                if (top == u"(" || Precedence(top) < Precedence(t)) {
                    stack.Push(t);
                    break;
                }
                append(top);
                stack.Drop();
            }
        } else if (t == u")") {
            while (!stack.IsEmpty()) {
                CString top;
                stack.Pop(&top);
                // The opening bracket is taken off and not written to postfix.
                if (top == u"(")
                    break;
                append(top);
            }
        } else {
            append(t);
        }
    }
    while (!stack.IsEmpty()) {
        CString top;
        stack.Pop(&top);
        append(top);
    }
}

void CBlockAnalog::EvaluatePostfix(const CStringArray& postfix, CStack& stack)
{
    auto setError = [this](int code) {
        if (MathError() != code) {
            m_nIn2 = -1;
            MathError() = code;
        }
    };
    for (int i = 0; i < postfix.GetSize() && !postfix[i].IsEmpty(); ++i) {
        const CString& t = postfix[i];
        const int op = OperatorIndex(t);
        if (op < 0) {
            stack.Push(t);
            continue;
        }
        // The right operand was pushed last and comes off first: for 8 3 - sa is 3, sb is 8 and r
        // is 5.
        CString sa, sb;
        stack.Pop(&sa);
        stack.Pop(&sb);
        const int ia = ReadFormulaNumber(sa);
        const float a = static_cast<float>(ia), b = static_cast<float>(ReadFormulaNumber(sb));
        float r = 0;
        switch (op) {
        case 0: r = b + a; break;
        case 1: r = b - a; break;
        case 2: r = b * a; break;
        default:
            // The divisor is tested after truncation, so 0.5 counts as 0 too.
            if (ia == 0) {
                setError(-2);
                m_nOutput = 32767;
                return;
            }
            setError(0);
            r = b / a;
            break;
        }
        // %f writes no exponent, and reading the text back stops at the decimal point. That is the
        // truncation: 7 / 2 * 2 goes through "3.500000", read as 3, and gives 6.
        stack.Push(CString::Formatted(u"%f", static_cast<double>(r)));
    }
    CString last;
    stack.Pop(&last);
    int result = ReadFormulaNumber(last);
    if (result >= -32768 && result <= 32767) {
        setError(0);
    } else {
        // The code is set from the unclamped result; 40000 gives -1 and the output 32767.
        setError(-1);
        result = std::clamp(result, -32768, 32767);
    }
    if (result != m_nOutput) {
        m_nOutput = result;
        m_strValueText.Empty();
    }
}
