/*
 * Edit controls that hold their text to a mask or to a number format. Keys are checked one at a
 * time in the filters' OnChar and OnKeyDown, while whole texts, whether pasted, set or entered by
 * other means, are rebuilt by ValidTextOf. CValidatingEdit joins the two: it corrects the text
 * after a paste or WM_SETTEXT, and m_nOwnChange tells OnFilterUserText to leave changes alone that
 * are already being handled. Setters of the filters end in Revalidate, so the text follows a new
 * format at once. The numeric filter's range is checked separately, when the focus leaves.
 */
#include "app/controls/validatingedit.h"

#include "platform/localeinfo.h"
#include "platform/msgsink.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <string>

IMPLEMENT_DYNAMIC(CValidatingEdit, CEdit)
IMPLEMENT_DYNAMIC(CMaskedEdit, CValidatingEdit)
IMPLEMENT_DYNAMIC(CNumericEdit, CValidatingEdit)
IMPLEMENT_DYNAMIC(CIntegerEdit, CNumericEdit)

namespace {
bool IsDigit(UINT c) { return c >= u'0' && c <= u'9'; }
int DigitTest(UINT c) { return IsDigit(c) ? 1 : 0; }
// Backspace and the other control characters fail this test, which lets the filters treat them
// apart from typed text.
bool IsPrintable(UINT c) { return c >= 0x20 && c != 0x7F; }

// Full-width digits and minus, as Chinese input methods commit them.
CString FoldFullWidth(const CString& text)
{
    CString out = text;
    for (int i = 0; i < out.GetLength(); ++i) {
        // One character is swapped for one, such as U+FF15 for 5, so a caret index into the text
        // stays right.
        const char16_t c = out[i];
        if (c >= 0xFF10 && c <= 0xFF19)
            out.SetAt(i, static_cast<char16_t>(u'0' + (c - 0xFF10)));
        else if (c == 0xFF0D)
            out.SetAt(i, u'-');
    }
    return out;
}

// Counts a user's change in scope: the control's own text changes are not re-laid out twice.
struct OwnChange {
    // A counter and not a flag, because handling one message can send another that opens a scope
    // of its own.
    explicit OwnChange(int& n) : m_n(n) { ++m_n; }
    ~OwnChange() { --m_n; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;
    int& m_n;
};
} // namespace

// ---------------------------------------------------------------- CValidatingEdit

CValidatingEdit::CValidatingEdit() { m_bKeysAtOnce = TRUE; }

CString CValidatingEdit::GetText() const
{
    CString s;
    GetWindowText(s);
    return s;
}

void CValidatingEdit::SetText(const CString& text) { SetWindowText(text); }

void CValidatingEdit::Revalidate()
{
    // Formats may be set before the window exists; a text set later is checked in WM_SETTEXT.
    if (!GetSafeHwnd())
        return;
    const CString valid = GetValidText();
    // An unchanged text is not written again, which would lose the selection.
    if (valid != GetText())
        SetWindowText(valid);
}

bool CValidatingEdit::ShouldEnter(TCHAR) { return true; }

BOOL CValidatingEdit::IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }

bool CValidatingEdit::IsSignificant(TCHAR c) const { return IsDigit(c); }

LRESULT CValidatingEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CUT: {
        int s = 0, e = 0;
        GetSel(s, e);
        // With nothing selected the clipboard keeps its content.
        if (s != e) {
            SendMessage(WM_COPY);
            ReplaceSel(u"", FALSE); // a user's change: what is left is laid out again
        }
        return 0;
    }
    case WM_CLEAR: {
        int s = 0, e = 0;
        GetSel(s, e);
        // Sent as the Delete key so that the filter's rules for deleting apply. Without a
        // selection that key would remove the character after the caret, hence the test.
        if (s != e)
            SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        return 0;
    }
    case WM_PASTE: {
        int s = 0, e = 0;
        GetSel(s, e);
        {
            // The paste goes in whole and is judged as one text afterwards, not while the control
            // is still changing it.
            OwnChange own(m_nOwnChange);
            CEdit::WindowProc(message, wParam, lParam);
        }
        const CString valid = GetValidText();
        if (valid != GetText()) {
            SetWindowText(valid);
            // Writing the corrected text loses the selection, so the one from before the paste is
            // put back.
            SetSel(s, e);
        }
        return 0;
    }
    case WM_SETTEXT: {
        LRESULT r = 0;
        {
            OwnChange own(m_nOwnChange);
            r = CEdit::WindowProc(message, wParam, lParam);
        }
        const CString valid = GetValidText();
        // This sends WM_SETTEXT again; it ends as soon as validating gives back the same text.
        if (valid != GetText())
            SetWindowText(valid);
        return r;
    }
    case WM_CHAR:
    case WM_KEYDOWN: {
        // The scope covers all that the filter does for the key, including the messages and
        // replacements it sends itself.
        OwnChange own(m_nOwnChange);
        return CEdit::WindowProc(message, wParam, lParam);
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

void CValidatingEdit::OnFilterUserText(CString& text, int& caret)
{
    if (m_nOwnChange > 0)
        return;
    // Folding keeps the length, so caret can index raw as well as text.
    const CString raw = FoldUserInput(text);
    const CString valid = ValidTextOf(raw);
    if (valid == text)
        return;
    // The caret keeps its place among the digits.
    int n = 0;
    // Counts the significant characters left of the caret, then finds the place behind as many in
    // the new text. With groups of three, 1234 and caret 4 become 1,234 and caret 5.
    for (int i = 0; i < std::min(caret, raw.GetLength()); ++i)
        n += IsSignificant(raw[i]) ? 1 : 0;
    int pos = 0;
    // With none to its left the caret goes just before the first one, behind a prefix or sign.
    if (n == 0) {
        while (pos < valid.GetLength() && !IsSignificant(valid[pos]))
            ++pos;
    } else {
        for (; pos < valid.GetLength() && n > 0; ++pos)
            n -= IsSignificant(valid[pos]) ? 1 : 0;
    }
    text = valid;
    caret = pos;
}

// ---------------------------------------------------------------- CEditFilter

bool CEditFilter::ChangeFlags(UINT add, UINT remove)
{
    // The removal is done first, so a bit named in both arguments ends up set.
    const UINT flags = (m_uFlags & ~remove) | add;
    if (flags == m_uFlags)
        return false;
    m_uFlags = flags;
    m_pEdit->Revalidate();
    return true;
}

void CEditFilter::OnKeyDown(UINT, UINT, UINT) { DefaultHandling(); }
void CEditFilter::OnKillFocus(CWnd*) { DefaultHandling(); }
void CEditFilter::OnPaste() { m_pEdit->SendMessage(WM_PASTE); }
// Takes no arguments: the control processes the message now being handled, so a changed key code
// cannot be passed on this way.
LRESULT CEditFilter::DefaultHandling() { return m_pEdit->Default(); }
void CEditFilter::Revalidate() { m_pEdit->Revalidate(); }
bool CEditFilter::ShouldEnter(TCHAR c) { return m_pEdit->ShouldEnter(c); }

void CEditFilter::Overwrite(int s, int e, const CString& x)
{
    const int len = m_pEdit->GetWindowTextLength();
    // A selection that reaches the end is replaced whole, and a caret at the end appends.
    // Elsewhere just the character at s is replaced, even under a longer selection, so that what
    // follows keeps its position.
    if (e == len)
        m_pEdit->SetSel(s, e);
    else
        m_pEdit->SetSel(s, s + 1);
    m_pEdit->ReplaceSel(x, TRUE);
}

// ---------------------------------------------------------------- CMaskFilter

CMaskFilter::CMaskFilter(CValidatingEdit* pEdit, const CString& mask) : CEditFilter(pEdit), m_strMask(mask)
{
    // A mask character without an entry in this list is a literal.
    m_symbols.emplace_back(u'#', &DigitTest);
}

void CMaskFilter::SetMask(const CString& mask)
{
    if (mask == m_strMask)
        return;
    m_strMask = mask;
    // The text is cut at the first character that does not fit the new mask.
    m_pEdit->Revalidate();
}

CString CMaskFilter::GetDigits()
{
    const CString text = m_pEdit->GetText();
    CString digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Digits that are literals of the mask are included too.
        if (IsDigit(text[i]))
            digits += text[i];
    }
    return digits;
}

const CMaskSymbol* CMaskFilter::FindSymbol(TCHAR c) const
{
    // The pointer returned leads into m_symbols, so it must not be kept across a change of that
    // list; null marks a literal.
    for (const CMaskSymbol& sym : m_symbols) {
        if (sym.GetSymbol() == c)
            return &sym;
    }
    return nullptr;
}

CString CMaskFilter::GetValidText() { return ValidTextOf(m_pEdit->GetText()); }

CString CMaskFilter::ValidTextOf(const CString& text) const
{
    if (m_strMask.IsEmpty())
        return text;
    CString valid;
    // Keeps the longest beginning that fits and adds no literals. For the mask ##:## the text
    // 12:3x gives 12:3, and 1234 gives 12 because 3 stands where the colon belongs.
    for (int i = 0; i < text.GetLength() && i < m_strMask.GetLength(); ++i) {
        const TCHAR m = m_strMask[i];
        const TCHAR c = text[i];
        const CMaskSymbol* sym = FindSymbol(m);
        if (sym && sym->Validate(c))
            valid += sym->Convert(c);
        else if (!sym && c == m)
            valid += c;
        else
            break;
    }
    return valid;
}

void CMaskFilter::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pEdit->IsReadOnly())
        return;
    if (m_strMask.IsEmpty()) {
        DefaultHandling();
        return;
    }
    const TCHAR c = static_cast<TCHAR>(nChar);
    int s = 0, e = 0;
    m_pEdit->GetSel(s, e);
    const CString text = m_pEdit->GetText();
    const int maskLen = m_strMask.GetLength();
    // The mask has no place left here; Backspace still works at its end.
    if (s >= maskLen && nChar != 8)
        return;
    // Backspace does not shorten the text, which would shift the mask. The digit before the caret
    // becomes 0 and the caret steps back over it: 12:34 with the caret at the end gives 12:30 with
    // the caret before the 0. With the caret just behind a colon it only moves left.
    if (nChar == 8) {
        if (s == maskLen)
            --s;
        if (s > 0 && s - 1 < text.GetLength() && text[s - 1] != u':') {
            m_pEdit->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
            m_pEdit->SendMessage(WM_CHAR, u'0', 0);
        }
        m_pEdit->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        return;
    }
    if (!IsPrintable(nChar)) {
        DefaultHandling();
        return;
    }
    if (!ShouldEnter(c))
        return;
    // The test against maskLen above keeps this index inside the mask.
    const TCHAR m = m_strMask[s];
    if (const CMaskSymbol* sym = FindSymbol(m)) {
        // A character the symbol refuses is dropped without a sound.
        if (sym->Validate(c))
            Overwrite(s, e, CString(sym->Convert(c)));
        return;
    }
    if (m == c) {
        Overwrite(s, e, CString(c));
        return;
    }
    // The character does not match the literal at the caret, so look for the next symbol that
    // would take it. With ##:## and the text 12, typing 3 puts in the colon first and gives 12:3.
    for (const CMaskSymbol& sym : m_symbols) {
        if (!sym.Validate(c))
            continue;
        int d = 0;
        while (s + d < maskLen && !FindSymbol(m_strMask[s + d]))
            ++d;
        if (s + d < maskLen && m_strMask[s + d] == sym.GetSymbol()) {
            // Literals already in the text are replaced and not doubled; the limit covers a text
            // that ends before them.
            m_pEdit->SetSel(s, std::min(s + d, text.GetLength()));
            m_pEdit->ReplaceSel(m_strMask.Mid(s, d), TRUE);
            // The caret now stands at a symbol that accepts the character, so the second call goes
            // no deeper.
            OnChar(nChar, nRepCnt, nFlags);
            return;
        }
    }
}

void CMaskFilter::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_DELETE && !m_strMask.IsEmpty()) {
        int s = 0, e = 0;
        m_pEdit->GetSel(s, e);
        const int len = m_pEdit->GetWindowTextLength();
        // Delete is let through where no later character would move: for 12:34, a selection of the
        // last two digits or a caret before the 4, but not a caret before the 2.
        const bool atEnd = e == len;
        const bool beforeLast = s == e && s == len - 1;
        if (!atEnd && !beforeLast)
            return; // the positions of the mask never shift
    }
    DefaultHandling();
}

// ---------------------------------------------------------------- CNumericFilter

CNumericFilter::CNumericFilter(CValidatingEdit* pEdit, int nMaxWholeDigits, int nMaxDecimalPlaces)
    : CEditFilter(pEdit),
      m_nMaxWholeDigits(nMaxWholeDigits < 0 ? -nMaxWholeDigits : nMaxWholeDigits),
      m_nMaxDecimalPlaces(nMaxDecimalPlaces),
      m_dMin(-DBL_MAX),
      m_dMax(DBL_MAX)
{
    // A negative digit count means no negative numbers: -5 allows five digits and no sign.
    if (nMaxWholeDigits < 0)
        m_uFlags |= NF_NO_NEGATIVE;
    TCHAR buf[8];
    // The result counts the terminating null, so more than 1 means there is a character. Of a
    // longer sign the first one is used.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNEGATIVESIGN, buf, 8) > 1)
        m_chNegative = buf[0];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 1)
        m_chDecimal = buf[0];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, 8) > 1)
        m_chGroup = buf[0];
    // The two signs must differ, or a separator could not be told from the decimal sign; a comma
    // for both makes the group sign a dot.
    if (m_chDecimal == m_chGroup)
        m_chGroup = m_chDecimal == u',' ? u'.' : u',';
}

void CNumericFilter::SetWholeDigits(int nWholeDigits)
{
    const int digits = nWholeDigits < 0 ? -nWholeDigits : nWholeDigits;
    const bool allowNegative = nWholeDigits >= 0;
    if (digits == m_nMaxWholeDigits && allowNegative == IsNegativeAllowed())
        return;
    m_nMaxWholeDigits = digits;
    // The flag is set directly and not through ChangeFlags, so the text is validated once, with
    // digits and sign both up to date.
    m_uFlags = allowNegative ? (m_uFlags & ~NF_NO_NEGATIVE) : (m_uFlags | NF_NO_NEGATIVE);
    m_pEdit->Revalidate();
}

void CNumericFilter::SetDecimalPlaces(int nDecimalPlaces)
{
    if (nDecimalPlaces == m_nMaxDecimalPlaces)
        return;
    m_nMaxDecimalPlaces = nDecimalPlaces;
    // Surplus places are cut off, not rounded.
    m_pEdit->Revalidate();
}

void CNumericFilter::SetNegativeAllowed(bool bAllowed)
{
    ChangeFlags(bAllowed ? 0 : NF_NO_NEGATIVE, bAllowed ? NF_NO_NEGATIVE : 0);
}

void CNumericFilter::SetFormatMask(const CString& mask)
{
    m_nMaxWholeDigits = 0;
    m_nMaxDecimalPlaces = 0;
    m_nDigitsInGroup = 0;
    // Negative numbers are allowed again, whatever was set before.
    m_uFlags &= ~NF_NO_NEGATIVE;
    m_strPrefix.Empty();
    int decimalPos = -1;
    bool grouped = false;
    int places = 0;
    int whole = 0;
    const int len = mask.GetLength();
    // Read from the right, so that decimals come before whole digits. $#,###,###.## gives two
    // places, seven whole digits, groups of three and the prefix $.
    for (int i = len - 1; i >= 0; --i) {
        const TCHAR c = mask[i];
        // "." and "," mark where the user's decimal sign and group separator go,
        // whatever they are; the locale's own signs count as well.
        const bool isDecimal = c == u'.' || (c == m_chDecimal && c != u',');
        const bool isGroup = c == u',' || (c == m_chGroup && c != u'.');
        if (c == u'#') {
            (decimalPos < 0 ? places : whole) += 1;
        } else if (isDecimal && decimalPos < 0) {
            decimalPos = i;
        } else if (isGroup) {
            if (!grouped) {
                // The separator furthest right sets the group size, the distance to the decimal
                // sign or to the end: 10 - 6 - 1 = 3 in the example above.
                m_nDigitsInGroup = (decimalPos >= 0 ? decimalPos : len) - i - 1;
                grouped = true;
            }
        } else {
            // The first other character ends the scan; all up to and including it is prefix, even
            // a # sign in it.
            m_strPrefix = mask.Left(i + 1);
            break;
        }
    }
    // Without a decimal sign the digits were counted as places, so they are moved: #,### has four
    // whole digits.
    if (decimalPos < 0) {
        whole = places;
        places = 0;
    }
    m_nMaxWholeDigits = whole;
    m_nMaxDecimalPlaces = places;
    m_pEdit->Revalidate();
}

void CNumericFilter::SetRange(double dMin, double dMax)
{
    m_dMin = dMin;
    m_dMax = dMax;
    // Validating does not clip to the range; IsValid and AdjustWithinRange do the work with the
    // limits.
    m_pEdit->Revalidate();
}

CString CNumericFilter::GetNumericText(const CString& text, bool bStandardChars) const
{
    CString out;
    bool negative = false;
    bool decimal = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Separators and other characters fall away, and a minus found anywhere goes to the front.
        // With a comma as decimal sign, 1.234,5- becomes -1234.5 in standard characters, the form
        // from_chars reads.
        const TCHAR c = text[i];
        if (IsDigit(c)) {
            out += c;
        } else if (c == m_chDecimal && !decimal) {
            out += bStandardChars ? u'.' : m_chDecimal;
            decimal = true;
        } else if (c == m_chNegative) {
            negative = true;
        }
    }
    if (negative)
        out = (bStandardChars ? u'-' : m_chNegative) + out;
    return out;
}

int CNumericFilter::CountGroupSeparators(const CString& text) const
{
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        n += text[i] == m_chGroup ? 1 : 0;
    return n;
}

CString CNumericFilter::FormatDouble(double dValue, bool bTrimZeros) const
{
    // Large enough for DBL_MAX, which takes 309 digits before the point.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, dValue, std::chars_format::fixed, 6);
    std::string s = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
    CString text(s.c_str());
    // to_chars ignores the locale and writes a dot.
    text.Replace(u'.', m_chDecimal);
    // 12.500000 becomes 12.5 and 12.000000 becomes 12. Zeros are trimmed only behind a decimal
    // sign, so that 100 keeps its own.
    if (bTrimZeros && text.Find(m_chDecimal) >= 0) {
        text.TrimRight(u'0');
        text.TrimRight(m_chDecimal);
    }
    return text;
}

CString CNumericFilter::GetValidText() { return ValidTextOf(m_pEdit->GetText()); }

CString CNumericFilter::ValidTextOf(const CString& text) const
{
    CString r;
    bool negative = false;
    bool decimal = false;
    int whole = 0;
    int places = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const TCHAR c = text[i];
        if (c == m_chNegative && IsNegativeAllowed()) {
            negative = true;
        } else if (IsDigit(c)) {
            if (!decimal) {
                // Whole digits beyond the limit are skipped and reading goes on. With three digits
                // and two places, 12345.678 gives 123.67.
                if (whole < m_nMaxWholeDigits) {
                    r += c;
                    ++whole;
                }
            } else {
                if (places >= m_nMaxDecimalPlaces)
                    break; // no rounding
                r += c;
                ++places;
            }
        } else if (c == m_chDecimal && !decimal) {
            // The number ends here, otherwise 12.7 without places would turn into 127.
            if (m_nMaxDecimalPlaces == 0)
                break;
            r += c;
            decimal = true;
        }
    }
    // Padding on set is held back during AdjustSeparators; zeros would otherwise appear behind the
    // caret while the user types.
    const bool pad = (m_uFlags & NF_PAD_DECIMALS_ALWAYS) || ((m_uFlags & NF_PAD_DECIMALS_ON_SET) && !m_bAdjusting);
    if (m_nMaxDecimalPlaces > 0 && !r.IsEmpty() && pad) {
        if (!decimal)
            r += m_chDecimal;
        while (places < m_nMaxDecimalPlaces) {
            r += u'0';
            ++places;
        }
    }
    if (negative)
        r = m_chNegative + r;
    return InsertSeparators(r);
}

CString CNumericFilter::InsertSeparators(const CString& number) const
{
    const int dec = number.Find(m_chDecimal);
    CString whole = dec >= 0 ? number.Left(dec) : number;
    const CString decimals = dec >= 0 ? number.Mid(dec) : CString();
    if (m_nDigitsInGroup > 0) {
        const int first = (!whole.IsEmpty() && whole[0] == m_chNegative) ? 1 : 0;
        // Works from the right and stops before the sign: -1234567 becomes -1,234,567, while -123
        // gets no separator after the minus.
        for (int i = whole.GetLength() - m_nDigitsInGroup; i > first; i -= m_nDigitsInGroup)
            whole.Insert(i, m_chGroup);
    }
    // An empty number yields an empty text without the prefix, so a cleared field is really empty.
    if (whole.IsEmpty() && dec < 0)
        return CString();
    return m_strPrefix + whole + decimals;
}

void CNumericFilter::AdjustSeparators(int nGroupsBefore)
{
    int s = 0, e = 0;
    // Read before the text is written, which would reset the selection.
    m_pEdit->GetSel(s, e);
    // Must stay set across SetWindowText, whose WM_SETTEXT validates the text again.
    m_bAdjusting = true;
    const CString text = m_pEdit->GetText();
    const CString valid = ValidTextOf(text);
    if (valid != text)
        m_pEdit->SetWindowText(valid);
    const int groups = CountGroupSeparators(valid);
    // The caret moves with the separators gained or lost before it: 123 followed by a typed 4 has
    // caret 4, and as 1,234 caret 5. At the start of the number it stays.
    if (groups != nGroupsBefore && s > m_strPrefix.GetLength()) {
        s += groups - nGroupsBefore;
        e += groups - nGroupsBefore;
    }
    m_bAdjusting = false;
    m_pEdit->SetSel(std::max(s, 0), std::max(e, 0));
}

void CNumericFilter::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pEdit->IsReadOnly())
        return;
    const TCHAR c = static_cast<TCHAR>(nChar);
    const bool printable = IsPrintable(nChar);
    if (printable && !ShouldEnter(c))
        return;
    int s = 0, e = 0;
    m_pEdit->GetSel(s, e);
    const CString text = m_pEdit->GetText();
    const int len = text.GetLength();
    const int prefixLen = m_strPrefix.GetLength();
    const CString numeric = GetNumericText(text);
    // tDec is a position in the shown text and nDec one in the bare number. The search starts
    // behind the prefix, which may contain the same character.
    const int tDec = text.Find(m_chDecimal, prefixLen);
    const int nDec = numeric.Find(m_chDecimal);
    const int groups = CountGroupSeparators(text);
    const bool negative = !numeric.IsEmpty() && numeric[0] == m_chNegative;
    const int W = m_nMaxWholeDigits;
    const int D = m_nMaxDecimalPlaces;

    // In the prefix its own next character is accepted. A digit or sign first completes the prefix
    // and is then handled again behind it, so 5 typed into an empty field gives $5.
    if (s < prefixLen && printable) {
        if (c == m_strPrefix[s]) {
            if (len > s)
                Overwrite(s, e, CString(c));
            else
                DefaultHandling();
        } else if (IsDigit(c) || c == m_chNegative || c == m_chDecimal) {
            m_pEdit->SetSel(s, e == len ? e : prefixLen);
            m_pEdit->ReplaceSel(m_strPrefix.Mid(s), TRUE);
            OnChar(nChar, nRepCnt, nFlags);
        }
        return;
    }
    if (c == m_chNegative && IsNegativeAllowed()) {
        // At the start of the number the minus is typed normally, or replaces the one that is
        // there and so steps over it. Further in it switches the sign, and the caret keeps its
        // place among the digits.
        if (s == prefixLen) {
            if (negative)
                Overwrite(s, e, CString(c));
            else
                DefaultHandling();
            return;
        }
        if (negative) {
            m_pEdit->SetSel(prefixLen, prefixLen + 1);
            m_pEdit->ReplaceSel(u"", TRUE);
            --s;
            --e;
        } else {
            m_pEdit->SetSel(prefixLen, prefixLen);
            m_pEdit->ReplaceSel(CString(m_chNegative), TRUE);
            ++s;
            ++e;
        }
        m_pEdit->SetSel(s, e);
        return;
    }
    if (c == m_chDecimal && D > 0) {
        // A second decimal sign is never entered: unless the selection covers the existing one,
        // the caret jumps behind it.
        if (tDec < 0 || (s <= tDec && tDec < e)) {
            DefaultHandling();
            // Splitting a number can leave too many places, which are cut here: a point after the
            // 1 of 1234 gives 1.23 with two places.
            AdjustSeparators(groups);
        } else {
            m_pEdit->SetSel(tDec + 1, tDec + 1);
        }
        return;
    }
    if (IsDigit(c) && tDec >= 0 && tDec < s) {
        // With all places filled, a digit replaces the next one: 7 typed behind the point of 1.25
        // gives 1.75. Behind the last place it is dropped.
        if (numeric.GetLength() - nDec - 1 != D)
            DefaultHandling();
        else if (s <= tDec + D)
            Overwrite(s, e, CString(c));
        return;
    }
    if (IsDigit(c)) {
        const int wholeChars = nDec >= 0 ? nDec : numeric.GetLength();
        // The caret is right behind a full whole part. With NF_AUTO_DECIMAL_POINT the digit
        // becomes the first decimal, so 4 after 123 gives 123.4; otherwise it is dropped.
        if (s == prefixLen + (negative ? 1 : 0) + W + groups) {
            if ((m_uFlags & NF_AUTO_DECIMAL_POINT) && D > 0) {
                // Takes in an existing decimal sign and first place, so 6 typed into 123.45 gives
                // 123.65.
                m_pEdit->SetSel(s, e == len ? e : s + 2);
                m_pEdit->ReplaceSel(CString(m_chDecimal) + c, TRUE);
            }
        } else if (wholeChars == (negative ? 1 : 0) + W) {
            // The digit behind a separator is the one to replace: with four whole digits, 9 typed
            // after the 1 of 1,234 gives 1,934.
            if (s < len && text[s] == m_chGroup)
                ++s;
            Overwrite(s, e, CString(c));
        } else {
            DefaultHandling();
            AdjustSeparators(groups);
        }
        return;
    }
    if (printable)
        return;
    // Backspace comes here: 1,234 shortened at its end is 1,23 at first and then laid out as 123.
    DefaultHandling();
    AdjustSeparators(groups);
}

void CNumericFilter::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_DELETE) {
        DefaultHandling();
        return;
    }
    int s = 0, e = 0;
    m_pEdit->GetSel(s, e);
    const CString text = m_pEdit->GetText();
    const int len = text.GetLength();
    const int prefixLen = m_strPrefix.GetLength();
    // The prefix is protected: a deletion that starts in it must reach the end of the text.
    if (s < prefixLen && len > prefixLen) {
        if (e == len)
            DefaultHandling();
        return;
    }
    // A deleted separator would be put straight back, so Delete skips it and takes the digit
    // behind: 1,234 with the caret after the 1 becomes 134.
    if (s == e && s < len && text[s] == m_chGroup) {
        ++s;
        ++e;
        m_pEdit->SetSel(s, e);
    }
    const int groups = CountGroupSeparators(text);
    DefaultHandling();
    AdjustSeparators(groups);
    // AdjustSeparators may have moved the caret for separators that lay inside the deleted part,
    // so it goes back to where the deletion began.
    if (e == len)
        m_pEdit->SetSel(s, s);
}

void CNumericFilter::OnKillFocus(CWnd*)
{
    DefaultHandling();
    const CString numeric = GetNumericText(m_pEdit->GetText());
    CString s = numeric;
    if ((m_uFlags & NF_TRIM_ZEROS_ON_EXIT) && !s.IsEmpty()) {
        const bool negative = s[0] == m_chNegative;
        if (negative)
            s = s.Mid(1);
        // 007.50 becomes 7.50; the test below restores one zero, so 000 gives 0 and .5 gives 0.5.
        s.TrimLeft(u'0');
        if (s.IsEmpty() || s[0] == m_chDecimal)
            s = u'0' + s;
        if (negative)
            s = m_chNegative + s;
    } else if ((m_uFlags & 0x0FFF) == 0 || (s.IsEmpty() && (m_uFlags & NF_KEEP_EMPTY_ON_EXIT))) {
        // Leaves before any padding or check, so a field allowed to stay empty causes no beep,
        // message or refocus.
        return;
    }
    const int D = m_nMaxDecimalPlaces;
    const int W = m_nMaxWholeDigits;
    if ((m_uFlags & NF_PAD_DECIMALS_ON_EXIT) && D > 0) {
        int dec = s.Find(m_chDecimal);
        if (dec < 0) {
            // An empty field or a lone minus counts as zero; with two places it becomes 0.00.
            if (s.IsEmpty() || s == CString(m_chNegative))
                s = u"0";
            s += m_chDecimal;
            dec = s.GetLength() - 1;
        }
        while (s.GetLength() - dec - 1 < D)
            s += u'0';
    }
    if ((m_uFlags & NF_PAD_WHOLE_ON_EXIT) && W > 0) {
        const int first = (!s.IsEmpty() && s[0] == m_chNegative) ? 1 : 0;
        int dec = s.Find(m_chDecimal);
        if (dec < 0)
            dec = s.GetLength();
        // Zeros go between sign and digits: -12.5 with four whole digits becomes -0012.5.
        for (int digits = dec - first; digits < W; ++digits)
            s.Insert(first, u'0');
    }
    if (s != numeric) {
        int a = 0, b = 0;
        m_pEdit->GetSel(a, b);
        // s holds neither prefix nor separators; WM_SETTEXT puts them in again.
        m_pEdit->SetWindowText(s);
        m_pEdit->SetSel(a, b);
    }
    UINT beep = 0, adjust = 0, message = 0, refocus = 0;
    if (s.IsEmpty()) {
        beep = NF_BEEP_IF_EMPTY;
        adjust = NF_ADJUST_IF_EMPTY;
        message = NF_REFOCUS_IF_EMPTY | NF_MESSAGE_IF_EMPTY;
        refocus = NF_REFOCUS_IF_EMPTY;
    } else if (!IsValid()) {
        beep = NF_BEEP_IF_INVALID;
        adjust = NF_ADJUST_IF_INVALID;
        message = NF_REFOCUS_IF_INVALID | NF_MESSAGE_IF_INVALID;
        refocus = NF_REFOCUS_IF_INVALID;
    } else {
        return;
    }
    if (m_uFlags & beep)
        MessageBeep(MB_ICONEXCLAMATION);
    if (m_uFlags & adjust)
        AdjustWithinRange();
    // All bits of the mask are needed, so the refocus flag without the message flag works
    // silently.
    if ((m_uFlags & message) == message)
        ShowErrorMessage();
    if (m_uFlags & refocus)
        m_pEdit->SetFocus();
}

double CNumericFilter::GetDouble()
{
    const CString text = GetNumericText(m_pEdit->GetText(), true);
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i)
        s += static_cast<char>(text[i]);
    double value = 0;
    // Empty text, a lone minus and a number too large for a double all read as 0.
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc())
        return 0;
    return value;
}

int CNumericFilter::GetInt()
{
    const CString text = GetNumericText(m_pEdit->GetText(), true);
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i)
        s += static_cast<char>(text[i]);
    long long value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    // Values beyond the int range stop at its limits by sign: 3000000000 gives INT_MAX. Decimals
    // are not read, so -12.9 gives -12.
    if (res.ec == std::errc::result_out_of_range)
        return s[0] == '-' ? INT_MIN : INT_MAX;
    if (res.ec != std::errc())
        return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Passes through WM_SETTEXT, where the six decimals of FormatDouble are cut to the places allowed.
void CNumericFilter::SetDouble(double dValue, bool bTrimZeros) { m_pEdit->SetText(FormatDouble(dValue, bTrimZeros)); }

bool CNumericFilter::IsValid()
{
    const double x = GetDouble();
    // Both limits belong to the range. An empty field reads as 0 and is judged as such.
    return m_dMin <= x && x <= m_dMax;
}

void CNumericFilter::AdjustWithinRange()
{
    if (IsValid())
        return;
    if (m_pEdit->GetWindowTextLength() == 0)
        m_pEdit->SetText(u" ");
    else
        m_pEdit->Revalidate();
    // Read again, because validating may have changed the text.
    const double x = GetDouble();
    if (x < m_dMin)
        SetDouble(m_dMin, true);
    else if (x > m_dMax)
        SetDouble(m_dMax, true);
}

void CNumericFilter::ShowErrorMessage()
{
    // A limit still at DBL_MAX or its negative counts as not set and is left out of the message.
    const bool hasMin = m_dMin > -DBL_MAX;
    const bool hasMax = m_dMax < DBL_MAX;
    CString text;
    if (hasMin && hasMax)
        text = u"Please specify a numeric value between " + FormatDouble(m_dMin, true) + u" and " +
               FormatDouble(m_dMax, true) + u".";
    else if (hasMin)
        text = u"Please specify a numeric value greater than or equal to " + FormatDouble(m_dMin, true) + u".";
    else if (hasMax)
        text = u"Please specify a numeric value less than or equal to " + FormatDouble(m_dMax, true) + u".";
    else
        text = u"Please specify a valid numeric value.";
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- the edit kinds

CMaskedEdit::CMaskedEdit(const CString& mask) : CMaskFilter(this, mask) {}

// Without a mask any text is allowed, so full-width characters stay as entered.
CString CMaskedEdit::FoldUserInput(const CString& text) { return GetMask().IsEmpty() ? text : FoldFullWidth(text); }

CNumericEdit::CNumericEdit(int nMaxWholeDigits, int nMaxDecimalPlaces)
    : CNumericFilter(this, nMaxWholeDigits, nMaxDecimalPlaces)
{
}

CString CNumericEdit::FoldUserInput(const CString& text) { return FoldFullWidth(text); }

// The decimal sign counts as well, so a caret just behind it does not slip in front when the text
// is laid out anew.
bool CNumericEdit::IsSignificant(TCHAR c) const { return IsDigit(c) || c == GetDecimalSign(); }
