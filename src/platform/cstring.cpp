/*
 * Implements the UTF-16 string class, the printf-style formatter behind it, and the number parsing
 * and scaling that go with them. FormatV walks a format once, takes typed arguments from left to
 * right and appends each result to one output string, with the thread switched to the C locale for
 * the duration. The string methods count in UTF-16 units, clamp out-of-range positions or report
 * -1, and mostly treat null text as empty. Case changes and comparisons without case touch ASCII
 * letters only. Parsing first copies an ASCII prefix to narrow characters and then uses the C
 * library.
 */
#include "cstring.h"

#include "stringtable.h"
#include "utf.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <locale.h>

namespace fmtdetail {

Arg MakeArg(const CString& s)
{
    Arg a(Arg::Str16);
    a.s16 = s.str();
    return a;
}

namespace {

// Going through unsigned char keeps a byte above 127 from being sign-extended into a unit such as
// 0xFFE9.
void AppendAscii(std::u16string& out, const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
}

// Width is a minimum in UTF-16 units: a longer body is never cut, and the -1 that stands for "no
// width" gives a negative fill, which adds nothing. Width 5 with "ab" adds three spaces.
void Pad(std::u16string& out, std::u16string_view body, int width, bool left)
{
    const int fill = width - static_cast<int>(body.size());
    if (!left && fill > 0)
        out.append(static_cast<size_t>(fill), u' ');
    out += body;
    if (left && fill > 0)
        out.append(static_cast<size_t>(fill), u' ');
}

} // namespace

// Numbers are formatted and parsed in the C locale whatever the process
// locale is (the window layer's toolkit sets the user's, which could turn the
// decimal point into a comma).
locale_t CLocale()
{
    // Created on first use and kept for the life of the process, so the handle can be installed or
    // passed on at any later time.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

namespace {
// snprintf takes no locale argument, so the C locale is installed around it. uselocale affects the
// calling thread alone, and the destructor puts the previous locale back on every way out,
// exceptions included.
struct CLocaleScope {
    locale_t previous;
    CLocaleScope() : previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous); }
};
} // namespace

// Formats with arguments whose kind is known, so a conversion letter that doesn't match its
// argument leads to a conversion here instead of a misread argument list. Arguments are used
// strictly in order, with '*' taking its own before the value; once they run out, numbers read as
// 0 and texts as empty.
std::u16string FormatV(std::u16string_view fmt, const Arg* args, size_t n)
{
    const CLocaleScope cLocale;
    std::u16string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    auto take = [&]() -> const Arg* { return next < n ? &args[next++] : nullptr; };
    auto takeInt = [&]() -> int {
        const Arg* a = take();
        if (!a)
            return 0;
        if (a->kind == Arg::Double)
            return static_cast<int>(a->d);
        return static_cast<int>(a->i);
    };

    for (size_t i = 0; i < fmt.size(); ++i) {
        char16_t c = fmt[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        // Only a directly adjacent pair is the escape; it takes no argument.
        if (i + 1 < fmt.size() && fmt[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        const size_t pct = i;
        // The same conversion as a narrow format for snprintf.
        std::string narrowFmt = "%";
        bool left = false, zeroFlag = false;
        size_t j = i + 1;
        while (j < fmt.size() && (fmt[j] == u'-' || fmt[j] == u'+' || fmt[j] == u' ' || fmt[j] == u'#' || fmt[j] == u'0')) {
            if (fmt[j] == u'-')
                left = true;
            if (fmt[j] == u'0')
                zeroFlag = true;
            narrowFmt += static_cast<char>(fmt[j]);
            ++j;
        }
        // -1 means no width was written, which is different from an explicit 0 later on.
        int width = -1;
        if (j < fmt.size() && fmt[j] == u'*') {
            width = takeInt();
            // As in printf, a negative '*' width means left alignment with the absolute value. The
            // '-' must be added here, before the width digits, because it is a flag.
            if (width < 0) {
                left = true;
                narrowFmt += '-';
                // INT_MIN has no positive counterpart in int, so it goes straight to the cap.
                width = width == INT_MIN ? 4096 : -width;
            }
            width = std::min(width, 4096);
            ++j;
        } else {
            int w = 0;
            bool any = false;
            while (j < fmt.size() && fmt[j] >= u'0' && fmt[j] <= u'9') {
                // Capping at each digit keeps w * 10 from overflowing: "99999" runs 9, 99, 999,
                // 4096, 4096.
                w = std::min(w * 10 + (fmt[j] - u'0'), 4096);
                any = true;
                ++j;
            }
            if (any)
                width = w;
        }
        int prec = -1;
        if (j < fmt.size() && fmt[j] == u'.') {
            ++j;
            // A '.' without digits means precision 0, not "none".
            prec = 0;
            if (j < fmt.size() && fmt[j] == u'*') {
                // A negative '*' precision stays negative and so counts as not given, as in
                // printf: it is left out of the narrow format and doesn't cut a text.
                prec = std::min(takeInt(), 4096);
                ++j;
            } else {
                while (j < fmt.size() && fmt[j] >= u'0' && fmt[j] <= u'9') {
                    prec = std::min(prec * 10 + (fmt[j] - u'0'), 4096);
                    ++j;
                }
            }
        }
        if (width >= 0)
            narrowFmt += std::to_string(width);
        if (prec >= 0)
            narrowFmt += "." + std::to_string(prec);
        // Length: h, hh, l, ll, L, I64, z. On the original platform long is 32 bits.
        bool is64 = false, isShort = false, isChar = false;
        // The length letters are consumed but not copied to narrowFmt. They only set how far the
        // value is narrowed below; a single 'l' sets nothing and so leaves 32 bits, and a second
        // 'h' turns short into char.
        while (j < fmt.size()) {
            if (fmt[j] == u'h') {
                if (isShort)
                    isChar = true;
                isShort = true;
                ++j;
            } else if (fmt[j] == u'l') {
                if (j + 1 < fmt.size() && fmt[j + 1] == u'l') {
                    is64 = true;
                    ++j;
                }
                ++j;
            } else if (fmt[j] == u'L' || fmt[j] == u'z' || fmt[j] == u'j' || fmt[j] == u't') {
                if (fmt[j] != u'L')
                    is64 = true;
                ++j;
            } else if (fmt[j] == u'I' && j + 2 < fmt.size() && fmt[j + 1] == u'6' && fmt[j + 2] == u'4') {
                is64 = true;
                j += 3;
            } else
                break;
        }
        if (j >= fmt.size()) {
            // A lone trailing '%': keep it as written.
            out.append(fmt.substr(i));
            // Leaves the whole loop: the format ended before a conversion letter, and i still
            // points at the '%'.
            break;
        }
        const char16_t conv = fmt[j];
        // Moves past the whole specification; the loop's own ++i then steps over the conversion
        // letter. pct keeps the start for the default case.
        i = j;
        char buf[8192];
        switch (conv) {
        case u'd':
        case u'i': {
            const Arg* a = take();
            long long v = 0;
            if (a)
                v = a->kind == Arg::Double ? static_cast<long long>(a->d) : a->i;
            // Without a 64-bit length mark only the low 32 bits count: 5000000000 under %d prints
            // as 705032704.
            if (!is64)
                v = static_cast<int32_t>(v);
            // The narrowing wraps as a C cast does: %hhd of 200 prints -56 and %hd of 40000 prints
            // -25536.
            if (isChar)
                v = static_cast<signed char>(v);
            else if (isShort)
                v = static_cast<short>(v);
            // The short path handles width, '-' and '0' itself. An explicit precision or one of
            // the flags '+', ' ' and '#' still needs snprintf.
            if (prec < 0 && narrowFmt.find_first_of("+ #") == std::string::npos) {
                // Digits and padding as printf gives them, without its cost: a
                // diagram formats its names and numbers on every paint.
                char digits[24];
                // The longest 64-bit value takes 20 characters with its sign, so 24 are enough;
                // to_chars writes no terminator, hence the count from the end pointer.
                const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
                const size_t count = static_cast<size_t>(end - digits);
                const size_t pad = width > 0 && static_cast<size_t>(width) > count ? static_cast<size_t>(width) - count : 0;
                // '-' overrides '0', as in printf.
                const bool zeros = !left && zeroFlag;
                if (!left && !zeros)
                    out.append(pad, u' ');
                // The sign has to go out before the zeros: %05d of -42 has count 3 and pad 2, and
                // gives "-", "00", "42", so "-0042".
                const size_t sign = v < 0 ? 1 : 0;
                AppendAscii(out, digits, sign);
                if (zeros)
                    out.append(pad, u'0');
                AppendAscii(out, digits + sign, count - sign);
                if (left)
                    out.append(pad, u' ');
                break;
            }
            // v is a long long whatever length was written, so the narrow format must say "ll" for
            // snprintf to read it properly.
            narrowFmt += "lld";
            int len = std::snprintf(buf, sizeof buf, narrowFmt.c_str(), v);
            // snprintf returns a negative value on error and the untruncated length otherwise; the
            // clamp keeps the copy inside what buf really holds.
            AppendAscii(out, buf, static_cast<size_t>(std::clamp(len, 0, static_cast<int>(sizeof buf) - 1)));
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            const Arg* a = take();
            unsigned long long v = 0;
            // A double goes through long long first because converting a negative double directly
            // to an unsigned type is undefined. With -1.0, %u then prints 4294967295 after the cut
            // to 32 bits.
            if (a)
                v = a->kind == Arg::Double ? static_cast<unsigned long long>(static_cast<long long>(a->d)) : a->u;
            if (!is64)
                v = static_cast<uint32_t>(v);
            if (isChar)
                v = static_cast<unsigned char>(v);
            else if (isShort)
                v = static_cast<unsigned short>(v);
            narrowFmt += "ll";
            narrowFmt += static_cast<char>(conv);
            int len = std::snprintf(buf, sizeof buf, narrowFmt.c_str(), v);
            AppendAscii(out, buf, static_cast<size_t>(std::clamp(len, 0, static_cast<int>(sizeof buf) - 1)));
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G': {
            const Arg* a = take();
            double v = 0;
            // Unsigned arguments are read through u so that values above the signed range don't
            // turn negative.
            if (a)
                v = a->kind == Arg::Double ? a->d : (a->kind == Arg::UInt ? static_cast<double>(a->u) : static_cast<double>(a->i));
            narrowFmt += static_cast<char>(conv);
            int len = std::snprintf(buf, sizeof buf, narrowFmt.c_str(), v);
            // The returned length is the one needed, so a result too long for buf is formatted
            // again into a buffer of exactly that size plus the terminator.
            if (len >= static_cast<int>(sizeof buf)) {
                std::vector<char> big(static_cast<size_t>(len) + 1);
                std::snprintf(big.data(), big.size(), narrowFmt.c_str(), v);
                AppendAscii(out, big.data(), static_cast<size_t>(len));
            } else
                AppendAscii(out, buf, static_cast<size_t>(std::max(len, 0)));
            break;
        }
        case u'c':
        case u'C': {
            const Arg* a = take();
            // Yields one UTF-16 unit; a missing argument still writes a NUL unit, padded like any
            // other.
            char16_t ch = a ? static_cast<char16_t>(a->kind == Arg::Double ? static_cast<int>(a->d) : a->i) : u'\0';
            Pad(out, std::u16string_view(&ch, 1), width, left);
            break;
        }
        case u's':
        case u'S': {
            const Arg* a = take();
            // The argument's kind, not the case of the letter, decides whether the text is UTF-16
            // or UTF-8. An argument that isn't text leaves the body empty.
            std::u16string body;
            if (a && a->kind == Arg::Str16)
                body = a->s16;
            else if (a && a->kind == Arg::Str8)
                body = Utf8ToUtf16(a->s8);
            else if (a)
                body = u"";
            // Precision is the maximum length in UTF-16 units, applied after conversion and before
            // padding: "%5.3s" of "abcdef" gives two spaces and "abc".
            if (prec >= 0 && static_cast<size_t>(prec) < body.size())
                body.resize(static_cast<size_t>(prec));
            Pad(out, body, width, left);
            break;
        }
        case u'p': {
            const Arg* a = take();
            int len = std::snprintf(buf, sizeof buf, "%p", a ? a->p : nullptr);
            AppendAscii(out, buf, static_cast<size_t>(std::max(len, 0)));
            break;
        }
        default:
            // Unknown conversion: written as it stands.
            out.append(fmt.substr(pct, j - pct + 1));
            break;
        }
    }
    return out;
}

} // namespace fmtdetail

// Counts UTF-16 units up to the terminator, so a character outside the basic plane counts as two;
// null counts as 0.
size_t wcslen16(const char16_t* s)
{
    if (!s)
        return 0;
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Narrow text is taken as UTF-8, not as the ANSI page; null makes an empty string.
CString::CString(const char* utf8) : m_s(utf8 ? Utf8ToUtf16(utf8) : std::u16string()) {}

std::string CString::ToUtf8() const { return Utf16ToUtf8(m_s); }
CString CString::FromUtf8(std::string_view utf8) { return CString(Utf8ToUtf16(utf8)); }

// Orders by UTF-16 unit value, with null equal to empty, and reduces the result to -1, 0 or 1.
// Surrogates start at 0xD800, so U+1F600 sorts before U+FF01 although its code point is larger.
int CString::Compare(const char16_t* s) const
{
    const std::u16string_view b = s ? s : u"";
    const int r = std::u16string_view(m_s).compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Upper and lower ASCII letters lie 32 apart; every other unit, accented letters included, passes
// through unchanged.
static char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }
static char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Both sides are lowered before comparing, which affects order as well as equality: "A" sorts
// after "_" here (97 against 95), but before it in Compare. When one text is a prefix of the
// other, the shorter comes first.
int CString::CompareNoCase(const char16_t* s) const
{
    const std::u16string_view b = s ? s : u"";
    const size_t n = std::min(m_s.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = LowerAscii(m_s[i]), y = LowerAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (m_s.size() == b.size())
        return 0;
    return m_s.size() < b.size() ? -1 : 1;
}

CString CString::Left(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// first is clamped before count because the room left depends on it: Mid(4, 10) of "abcdef"
// becomes 4 and 2, giving "ef". The one-argument form relies on this to cut its oversized count.
CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// Space and the units 9 to 13 count as blank; U+00A0 and the ideographic space U+3000 do not, so
// trimming leaves them.
static bool IsSpace16(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// How many units at the start of s satisfy pred.
template <class Pred>
static size_t LeadingWhile(const std::u16string& s, Pred pred)
{
    size_t i = 0;
    while (i < s.size() && pred(s[i]))
        ++i;
    return i;
}

template <class Pred>
static void TrimLeftWhile(std::u16string& s, Pred drop)
{
    s.erase(0, LeadingWhile(s, drop));
}

template <class Pred>
static void TrimRightWhile(std::u16string& s, Pred drop)
{
    size_t n = s.size();
    while (n > 0 && drop(s[n - 1]))
        --n;
    s.resize(n);
}

// The predicate keeps a view of the set, not a copy, so the set must outlive it; the callers here
// use it up before they return. A null set matches nothing.
static auto InSet(const char16_t* set)
{
    return [cs = std::u16string_view(set ? set : u"")](char16_t c) { return cs.find(c) != std::u16string_view::npos; };
}

CString CString::SpanIncluding(const char16_t* set) const
{
    return Left(static_cast<int>(LeadingWhile(m_s, InSet(set))));
}

CString CString::SpanExcluding(const char16_t* set) const
{
    const auto in = InSet(set);
    return Left(static_cast<int>(LeadingWhile(m_s, [&](char16_t c) { return !in(c); })));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

// start may equal the length: an empty sub is then found at the end, so Find(u"", 3) on "abc"
// returns 3.
int CString::Find(const char16_t* sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const size_t p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const
{
    const size_t p = m_s.rfind(ch);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char16_t* set) const
{
    if (!set)
        return -1;
    const size_t p = m_s.find_first_of(set);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// Builds the result apart and resumes after each match, so inserted text is never searched again
// and matches don't overlap: "aaa" with "aa" to "b" gives "ba" and returns 1.
int CString::Replace(const char16_t* oldText, const char16_t* newText)
{
    const std::u16string_view from = oldText ? oldText : u"";
    const std::u16string_view to = newText ? newText : u"";
    // An empty search text would match at every position without advancing pos, and the loop would
    // not end.
    if (from.empty())
        return 0;
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = m_s.find(from, pos);
        if (hit == std::u16string::npos)
            break;
        out.append(m_s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        ++n;
    }
    // m_s stays untouched until this swap, so arguments that point into it remain readable during
    // the scan; with no match nothing changes.
    if (n) {
        out.append(m_s, pos, std::u16string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char16_t ch)
{
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char16_t ch)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char16_t* s)
{
    index = std::clamp(index, 0, GetLength());
    if (s)
        m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

// A negative index becomes 0 without shortening count, so Delete(-2, 3) removes the first three
// units. Returns the resulting length, changed or not.
int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
    return GetLength();
}

CString& CString::TrimLeft()
{
    TrimLeftWhile(m_s, IsSpace16);
    return *this;
}

CString& CString::TrimRight()
{
    TrimRightWhile(m_s, IsSpace16);
    return *this;
}

// Trimming the right end first leaves fewer units to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(char16_t ch)
{
    TrimLeftWhile(m_s, [ch](char16_t c) { return c == ch; });
    return *this;
}

CString& CString::TrimRight(char16_t ch)
{
    TrimRightWhile(m_s, [ch](char16_t c) { return c == ch; });
    return *this;
}

CString& CString::TrimLeft(const char16_t* set)
{
    TrimLeftWhile(m_s, InSet(set));
    return *this;
}

CString& CString::TrimRight(const char16_t* set)
{
    TrimRightWhile(m_s, InSet(set));
    return *this;
}

CString& CString::Trim(const char16_t* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper()
{
    for (auto& c : m_s)
        c = UpperAscii(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_s)
        c = LowerAscii(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

// Growing really lengthens the string with NUL units, so GetLength reports the larger size until
// ReleaseBuffer cuts it. The pointer holds only until an operation that resizes or replaces the
// text.
char16_t* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

char16_t* CString::GetBufferSetLength(int length)
{
    m_s.resize(static_cast<size_t>(std::max(length, 0)));
    return m_s.data();
}

// A negative length cuts at the first NUL: after GetBuffer(260) on an empty string and writing
// "abc", the NUL at 3 leaves length 3. A length beyond the current one is ignored, as this call
// never grows the text.
void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) {
        const size_t nul = m_s.find(u'\0');
        if (nul != std::u16string::npos)
            m_s.resize(nul);
    } else if (static_cast<size_t>(newLength) <= m_s.size())
        m_s.resize(static_cast<size_t>(newLength));
}

// An unknown id empties the string as well as returning FALSE, so no earlier text survives.
BOOL CString::LoadString(UINT id)
{
    const char16_t* s = AfxLookupString(id);
    if (!s) {
        m_s.clear();
        return FALSE;
    }
    m_s = s;
    return TRUE;
}

// Placeholders have a single digit, so "%12" is argument 1 followed by "2". Inserted text is not
// scanned again, and a number past count stays as written: with one argument "%1 %2" keeps its
// "%2".
CString AfxFormatStrings(const CString& text, const CString* args, int count)
{
    std::u16string out;
    const std::u16string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] >= u'1' && s[i + 1] <= u'9') {
            const int k = s[i + 1] - u'1';
            if (k < count)
                out += args[k].str();
            else {
                out += s[i];
                out += s[i + 1];
            }
            ++i;
        } else
            out += s[i];
    }
    return CString(std::move(out));
}

// The string-table text of id with %1, %2 replaced.
static CString FormatStringId(UINT id, std::initializer_list<CString> args)
{
    CString t;
    // The result can be ignored: an unknown id leaves t empty, and the formatted text is then
    // empty too.
    t.LoadString(id);
    return AfxFormatStrings(t, args.begin(), static_cast<int>(args.size()));
}

void AfxFormatString1(CString& out, UINT id, const char16_t* arg1) { out = FormatStringId(id, {CString(arg1)}); }

void AfxFormatString2(CString& out, UINT id, const char16_t* arg1, const char16_t* arg2)
{
    out = FormatStringId(id, {CString(arg1), CString(arg2)});
}

// The ASCII prefix of a text as narrow characters, for the C library's
// parsers; anything beyond 64 characters is past any number.
static std::string AsciiPrefix(const char16_t* s)
{
    // One narrow character is written per unit, which lets an offset in this copy serve as an
    // offset in the original. Null gives an empty string.
    std::string narrow;
    for (size_t n = 0; s && s[n] && s[n] < 128 && n < 64; ++n)
        narrow += static_cast<char>(s[n]);
    return narrow;
}

long Utf16ToLong(const char16_t* s, char16_t** end, int base)
{
    const std::string narrow = AsciiPrefix(s);
    char* e = nullptr;
    const long v = std::strtol(narrow.c_str(), &e, base);
    // The count of characters strtol used carries over to the UTF-16 text: "12ab" in base 10
    // leaves *end at s + 2. When no number is found, *end is s itself.
    if (end)
        *end = const_cast<char16_t*>(s) + (e - narrow.c_str());
    // long was 32 bits where these texts come from: saturate as it did.
    return std::clamp<long>(v, INT32_MIN, INT32_MAX);
}

int Utf16ToInt(const char16_t* s)
{
    return static_cast<int>(Utf16ToLong(s, nullptr, 10));
}

double Utf16ToDouble(const char16_t* s)
{
    // The locale is passed explicitly, so no scope object is needed and '.' is the decimal point:
    // "1,5" parses as 1.
    return strtod_l(AsciiPrefix(s).c_str(), nullptr, fmtdetail::CLocale());
}

// Computes a * b / c with a 64-bit product, which two ints cannot overflow. Returns -1 for a zero
// divisor.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    long long q = p / c;
    // The remainder decides the rounding: 5 * 1 / 2 gives q 2 and r 1, and 2 >= 2 raises it to 3.
    // The direction comes from the signs of p and c because q may be 0: -1 * 1 / 2 must become -1.
    const long long r = p % c;
    // Round half away from zero.
    if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c)))
        q += ((p < 0) != (c < 0)) ? -1 : 1;
    // A result outside int is an error, as in the Windows call.
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return static_cast<int>(q);
}
