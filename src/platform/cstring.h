// Text on UTF-16 code units, with the operations the program uses.
#pragma once

#include "types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Gives the program a UTF-16 text value: one std::u16string inside, with lengths and positions as
// int and implicit conversions from UTF-8 and to a raw pointer. Formatting runs in two stages: the
// variadic templates turn each argument into a tagged fmtdetail::Arg through the MakeArg
// overloads, and the non-template FormatV builds the text from that array. In the inline members a
// null UTF-16 pointer counts as empty text. The hash at the end lets the class serve as a key in
// unordered containers.
class CString;

namespace fmtdetail {
// One printf argument, captured with its type so that Format is type-safe.
struct Arg {
    // The kind tells which field holds the value; integers fill both i and u, so they can be read
    // with either signedness.
    enum Kind { Int, UInt, Double, Str16, Str8, Ptr };
    explicit Arg(Kind k) : kind(k) {}
    Kind kind;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    // Both views only borrow the caller's text, so an Arg must not outlive the argument it was
    // made from. Format keeps to this by using up its array before it returns.
    std::u16string_view s16;
    std::string_view s8;
    const void* p = nullptr;
};
// Only declared here, because CString is still an incomplete type at this point.
Arg MakeArg(const CString& s);
// Null becomes the text (null), since building a string_view from a null pointer is undefined
// behaviour.
inline Arg MakeArg(const char16_t* s) { Arg a(Arg::Str16); a.s16 = s ? std::u16string_view(s) : std::u16string_view(u"(null)"); return a; }
inline Arg MakeArg(char16_t* s) { return MakeArg(static_cast<const char16_t*>(s)); }
inline Arg MakeArg(const std::u16string& s) { Arg a(Arg::Str16); a.s16 = s; return a; }
inline Arg MakeArg(const char* s) { Arg a(Arg::Str8); a.s8 = s ? std::string_view(s) : std::string_view("(null)"); return a; }
inline Arg MakeArg(char* s) { return MakeArg(static_cast<const char*>(s)); }
inline Arg MakeArg(const std::string& s) { Arg a(Arg::Str8); a.s8 = s; return a; }
inline Arg MakeArg(double v) { Arg a(Arg::Double); a.d = v; return a; }
inline Arg MakeArg(float v) { Arg a(Arg::Double); a.d = v; return a; }
inline Arg MakeArg(const void* v) { Arg a(Arg::Ptr); a.p = v; return a; }
template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
Arg MakeArg(T v)
{
    // is_signed_v is false for every enum, so enums start as UInt here and are retagged below.
    Arg a(std::is_signed_v<T> ? Arg::Int : Arg::UInt);
    if constexpr (std::is_enum_v<T>) {
        a.kind = Arg::Int;
        a.i = static_cast<int64_t>(v);
        a.u = static_cast<uint64_t>(a.i);
    } else if constexpr (std::is_signed_v<T>) {
        a.i = v;
        // The sign is extended to 64 bits: an int of -1 gives u = 0xFFFFFFFFFFFFFFFF.
        a.u = static_cast<uint64_t>(static_cast<int64_t>(v));
    } else {
        a.u = v;
        // An unsigned 32-bit 0xFFFFFFFF stays 4294967295 in i; only 64-bit values above the
        // int64_t maximum turn negative.
        a.i = static_cast<int64_t>(v);
    }
    return a;
}
std::u16string FormatV(std::u16string_view fmt, const Arg* args, size_t n);
} // namespace fmtdetail

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char16_t* s) : m_s(s ? s : u"") {}
    // Takes exactly n code units and does not stop at a NUL, so s must hold at least n of them. A
    // zero or negative n gives empty text.
    CString(const char16_t* s, int n) : m_s(s ? std::u16string(s, n > 0 ? n : 0) : std::u16string()) {}
    // The clamp keeps a negative repeat from turning into a huge size_t count.
    CString(char16_t ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}
    CString(std::u16string s) : m_s(std::move(s)) {}
    CString(std::u16string_view s) : m_s(s) {}
    // Narrow literals and texts are taken as UTF-8.
    CString(const char* utf8);
    // Only a pointer is passed on, so text after an embedded NUL in utf8 is not taken.
    CString(const std::string& utf8) : CString(utf8.c_str()) {}
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char16_t* s) { m_s = s ? s : u""; return *this; }
    CString& operator=(char16_t ch) { m_s.assign(1, ch); return *this; }
    CString& operator=(const char* utf8) { *this = CString(utf8); return *this; }

    // Counts code units, not characters: U+1F600 is a surrogate pair and counts as 2.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // at() checks the range: an index equal to the length throws std::out_of_range, and so does a
    // negative one, which becomes a huge size_t.
    char16_t GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
    void SetAt(int i, char16_t ch) { m_s.at(static_cast<size_t>(i)) = ch; }
    char16_t operator[](int i) const { return GetAt(i); }
    // The pointer belongs to this object and dies with it or with the next change to the text, so
    // don't keep one taken from a temporary.
    operator const char16_t*() const { return m_s.c_str(); }
    const char16_t* GetString() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }

    CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
    CString& operator+=(const char16_t* s) { if (s) m_s += s; return *this; }
    CString& operator+=(char16_t ch) { m_s += ch; return *this; }
    CString& operator+=(const char* utf8) { return *this += CString(utf8); }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    // Built on +=, so a null pointer adds nothing.
    friend CString operator+(const CString& a, const char16_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char16_t b) { CString r(a); r += b; return r; }
    friend CString operator+(char16_t a, const CString& b) { CString r(a); r += b; return r; }

    // Comparison is by code unit.
    int Compare(const char16_t* s) const;
    int CompareNoCase(const char16_t* s) const;
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // The pointer overloads are needed: without them, comparing a CString with a char16_t pointer
    // would be ambiguous between building a second CString and comparing raw addresses.
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == (b ? b : u""); }
    friend bool operator==(const char16_t* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
    friend bool operator!=(const char16_t* a, const CString& b) { return !(b == a); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_s < a.m_s; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b.m_s < a.m_s); }
    friend bool operator>=(const CString& a, const CString& b) { return !(a.m_s < b.m_s); }

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char16_t* set) const;
    CString SpanExcluding(const char16_t* set) const;

    // -1 when not found.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* set) const;

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const char16_t* oldText, const char16_t* newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const char16_t* s);
    int Delete(int index, int count = 1);

    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();
    CString& TrimLeft(char16_t ch);
    CString& TrimRight(char16_t ch);
    CString& TrimLeft(const char16_t* set);
    CString& TrimRight(const char16_t* set);
    CString& Trim(const char16_t* set);
    // ASCII letters only, as the program uses them on identifiers and hex digits.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Raw access for code that fills a buffer; ReleaseBuffer(-1) cuts at the first NUL.
    char16_t* GetBuffer(int minLength);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // printf formatting; %s and %ls take UTF-16 texts (CString or char16_t*), %hs narrow texts.
    template <class... A>
    void Format(const char16_t* fmt, const A&... args)
    {
        // The extra Arg at the end keeps the array from having zero length when there are no
        // arguments; the count passed to FormatV leaves it out.
        const fmtdetail::Arg a[] = {fmtdetail::MakeArg(args)..., fmtdetail::Arg(fmtdetail::Arg::Int)};
        // The new text is complete before m_s is replaced, so an argument may point into this same
        // string, as in s.Format(u"%s!", s.GetString()).
        m_s = fmtdetail::FormatV(fmt ? fmt : u"", a, sizeof...(A));
    }
    template <class... A>
    void Format(UINT formatId, const A&... args)
    {
        CString f;
        f.LoadString(formatId);
        Format(f.GetString(), args...);
    }
    template <class... A>
    void AppendFormat(const char16_t* fmt, const A&... args)
    {
        // Formats into a temporary first, so the existing text is kept and may also be one of the
        // arguments.
        CString t;
        t.Format(fmt, args...);
        m_s += t.m_s;
    }
    template <class... A>
    static CString Formatted(const char16_t* fmt, const A&... args)
    {
        CString t;
        t.Format(fmt, args...);
        return t;
    }

    // From the string table of the current language; FALSE (and empty) when the id has no text.
    BOOL LoadString(UINT id);

    std::string ToUtf8() const;
    static CString FromUtf8(std::string_view utf8);

private:
    // The whole state of the object. It may contain NULs, which GetLength counts but readers of
    // the raw pointer take as the end.
    std::u16string m_s;
};

// Replaces %1..%9 in a message, as the class library's message formatting does.
CString AfxFormatStrings(const CString& text, const CString* args, int count);
void AfxFormatString1(CString& out, UINT id, const char16_t* arg1);
void AfxFormatString2(CString& out, UINT id, const char16_t* arg1, const char16_t* arg2);

// Length of a NUL-terminated UTF-16 text.
size_t wcslen16(const char16_t* s);

// Numbers from text, as the C library's parsers do on ASCII digits.
int Utf16ToInt(const char16_t* s);
double Utf16ToDouble(const char16_t* s);
// Saturates at the 32-bit range.
long Utf16ToLong(const char16_t* s, char16_t** end, int base);

namespace std {
template <>
struct hash<CString> {
    // Hashes the same code units that operator== compares, so equal texts get equal hashes; keys
    // that differ in case are different keys.
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
} // namespace std
