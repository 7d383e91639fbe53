/*
 * Checks string formatting, editing, comparison, UTF-8 conversion, number parsing and string
 * tables against known results. Plain numbers are judged against the C library at run time: the
 * narrow format is widened, formatted, turned back to UTF-8 and compared with what snprintf gives.
 * Other cases compare with literals. The string tables and the resource language outlast a single
 * test, so the table test uses high ids and puts the language back. The locale test likewise
 * restores the thread's locale before it checks anything.
 */
#include "platform/afx.h"
#include "platform/test_print.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <cstdio>
#include <limits>

namespace {

CString Widen(const char* s) { return CString::FromUtf8(s); }

// Gives the reference text by handing the same format and value to snprintf. The type of v must be
// the one the format expects, since snprintf reads its arguments by the format alone.
template <class T>
std::string CFormat(const char* fmt, T v)
{
    // The longest result here is "%.1f" of 1e300: 301 digits, a point and one decimal, 303
    // characters, so nothing is cut off.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

TEST(CStringFormat, NumbersMatchPrintf)
{
    struct IntCase {
        const char* fmt;
        int v;
    };
    // The rows cover flags, width, precision and length prefixes together with extreme values. Two
    // that surprise: "%hd" keeps the low 16 bits, so 70000 becomes 70000 - 65536 = 4464, and in
    // "%08.3d" the precision switches zero padding off, so 5 becomes five spaces and "005".
    const IntCase ints[] = {
        {"%d", 0},        {"%d", -123},       {"%d", INT_MIN},   {"%02d", 7},     {"%02d", 123},     {"%-6d|", 42},
        {"%-6d|", -42},   {"%6d|", -42},      {"%+d", 5},        {"% d", 5},      {"%u", 42},        {"%u", -1},
        {"%04X", 0xBEEF}, {"%04X", 0x1},      {"%02X", 0xAB},    {"%02X", 0x5},   {"%x", 255},       {"%#x", 255},
        {"%o", 8},        {"%X", -1},         {"%5d", 12345678}, {"%.3d", 7},     {"%c", 'A'},       {"[%3c]", 'z'},
        {"%i", 99},       {"%-03d|", 1},      {"%08.3d", 5},     {"%hd", 70000},  {"%hu", 70000},    {"%hhX", 0x1FF},
        {"%04d", -7},     {"%04d", 0},        {"%04d", INT_MIN}, {"%-5d|", -3},   {"%3d", -45678},   {"%012d", INT_MIN},
        {"%-012d|", 9},   {"%10d", 5},        {"%-10d|", -5},
    };
    for (const IntCase& c : ints) {
        CString s;
        s.Format(Widen(c.fmt), c.v);
        EXPECT_EQ(s.ToUtf8(), CFormat(c.fmt, c.v)) << c.fmt << " " << c.v;
    }
    // Longs are 32 bits in the texts' formats; 64-bit with ll and I64.
    struct LongCase {
        const char* fmt;
        const char* cfmt;
        long long v;
    };
    // Format gets a 64-bit argument in every row, so the 32-bit formats must take its low half.
    // 4000000000 is above INT_MAX and would come out negative if "%lu" were read as signed.
    const LongCase longs[] = {
        {"%ld", "%d", 123456},
        {"%lu", "%u", 4000000000LL},
        {"%lld", "%lld", -9000000000LL},
        {"%I64d", "%lld", 9000000000LL},
        {"%llX", "%llX", 0x123456789ABLL},
    };
    for (const LongCase& c : longs) {
        CString s;
        s.Format(Widen(c.fmt), c.v);
        // The C formats "%d" and "%u" need an int and an unsigned, so the value is narrowed first;
        // passing a long long there would be undefined.
        EXPECT_EQ(s.ToUtf8(), c.cfmt == std::string("%d") ? CFormat("%d", int(c.v)) : c.cfmt == std::string("%u") ? CFormat("%u", unsigned(c.v)) : CFormat(c.cfmt, c.v))
            << c.fmt;
    }
    struct DoubleCase {
        const char* fmt;
        double v;
    };
    // Ties and signs matter here: "%.0f" of 2.5 gives "2", since an exact tie goes to the even
    // digit, and -0.0 keeps its minus sign as "-0.00".
    const DoubleCase doubles[] = {
        {"%5.2f", 3.14159}, {"%5.2f", -0.005}, {"%.3f", 2.0 / 3}, {"%f", 1e10},   {"%.0f", 2.5},     {"%-8.1f|", 9.96},
        {"%08.2f", -1.5},   {"%e", 12345.678}, {"%g", 0.0001},    {"%G", 1e-10},  {"%.1f", 1e300},   {"%+.2f", 0.0},
        {"%.2f", -0.0},     {"%10.4f", 1.0},   {"%.15g", 0.1},    {"%f", std::numeric_limits<double>::infinity()}, {"%5.1f", 0.05},
    };
    for (const DoubleCase& c : doubles) {
        CString s;
        s.Format(Widen(c.fmt), c.v);
        EXPECT_EQ(s.ToUtf8(), CFormat(c.fmt, c.v)) << c.fmt << " " << c.v;
    }
    CString f;
    f.Format(u"%5.1f", 2.25f); // a float argument is promoted as printf does
    // 2.25 is exact in binary, so it is a true tie and goes to the even digit, 2.2; width 5 then
    // adds two spaces.
    EXPECT_EQ(f, CString(u"  2.2"));
}

TEST(CStringFormat, TextsWidthsAndEscapes)
{
    const CString name(u"\u4E2D\u6587ab");
    const char16_t* raw = u"xyz";
    struct Case {
        CString got;
        const char16_t* expected;
    };
    // Width and precision count UTF-16 units: the name has four, so "%-6s" adds two spaces and
    // "%.2s" keeps the two Chinese characters. A star takes its number from the arguments, so 4,
    // 1, 3, 2 are read as width, value, width, value. 1.005 is stored slightly below its written
    // value and therefore rounds down to 1.00.
    const Case cases[] = {
        {CString::Formatted(u"[%s]", name), u"[\u4E2D\u6587ab]"},
        {CString::Formatted(u"[%ls]", raw), u"[xyz]"},
        {CString::Formatted(u"[%6s]", raw), u"[   xyz]"},
        {CString::Formatted(u"[%-6s]", name), u"[\u4E2D\u6587ab  ]"},
        {CString::Formatted(u"[%.2s]", name), u"[\u4E2D\u6587]"},
        {CString::Formatted(u"[%hs]", "narrow"), u"[narrow]"},
        {CString::Formatted(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[(null)]"},
        {CString::Formatted(u"100%% %d%%", 5), u"100% 5%"},
        {CString::Formatted(u"%*d|%-*d|", 4, 1, 3, 2), u"   1|2  |"},
        {CString::Formatted(u"%.*f", 2, 1.005), u"1.00"},
        {CString::Formatted(u"%d %d", 1), u"1 0"},            // a missing argument counts as 0
        {CString::Formatted(u"%n%q", 1), u"%n%q"},            // unknown or unsafe conversions stay as written
        {CString::Formatted(u"end %"), u"end %"},
        {CString::Formatted(u"Zoom:%d", 150) + u"%", u"Zoom:150%"},
        {CString::Formatted(u"I%d%02d", 1, 3), u"I103"},
        {CString::Formatted(u"B%04d%s", 12, CString(u"[AND]")), u"B0012[AND]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, CString(c.expected));
    CString s(u"a");
    s.AppendFormat(u"-%d", 2);
    EXPECT_EQ(s, CString(u"a-2"));
}

// The window toolkit switches the process to the user's locale; numbers in
// texts keep the decimal point all the same.
TEST(CStringFormat, NumbersIgnoreTheProcessLocale)
{
    CPrivateTempFolder tmp("qfLocale");
    const std::string dir = tmp.Path().ToUtf8();
    {
        // The inner block closes the stream, so the definition is fully on disk before localedef
        // reads it.
        std::ofstream def(tmp.FilePath(u"comma.def").ToUtf8());
        def << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_NUMERIC\ndecimal_point \"<U002C>\"\n"
               "thousands_sep \"<U002E>\"\ngrouping 3\nEND LC_NUMERIC\n";
    }
    const std::string cmd = "localedef -c -i " + dir + "/comma.def -f UTF-8 " + dir + "/xx_XX.UTF-8 >/dev/null 2>&1";
    // The exit code is not used; whether newlocale can load the result decides if the test runs.
    [[maybe_unused]] const int rc = std::system(cmd.c_str());
    ::setenv("LOCPATH", dir.c_str(), 1);
    // LOCPATH has to be set while newlocale searches, and is cleared right after so that later
    // lookups do not see it.
    const locale_t comma = newlocale(LC_NUMERIC_MASK, "xx_XX.UTF-8", static_cast<locale_t>(nullptr));
    ::unsetenv("LOCPATH");
    // The compiled locale was not registered with the temporary folder, which would otherwise stay
    // behind. It goes before the possible skip, so both ways out clean up.
    std::filesystem::remove_all(dir + "/xx_XX.UTF-8");
    if (!comma)
        GTEST_SKIP() << "no locale compiler here";
    // uselocale changes the calling thread only. The results are collected while it is in effect
    // and checked after it is undone, so the test library's own output is not affected.
    const locale_t previous = uselocale(comma);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 3.5);
    const std::string viaC = buf;
    const CString formatted = CString::Formatted(u"%.2f|%g", 3.5, 0.25);
    const double parsed = Utf16ToDouble(u"2.5");
    // The locale must be out of use before it is freed.
    uselocale(previous);
    freelocale(comma);
    EXPECT_EQ(viaC, "3,50"); // the locale is in effect
    EXPECT_EQ(formatted, CString(u"3.50|0.25"));
    EXPECT_EQ(parsed, 2.5);
}

TEST(CString, SlicesSearchesAndEdits)
{
    const CString s(u"Hello, World");
    EXPECT_EQ(s.Left(5), CString(u"Hello"));
    // Counts and positions out of range are clamped, not refused: a negative count gives an empty
    // text, one too large gives the whole text.
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Right(5), CString(u"World"));
    EXPECT_EQ(s.Right(99), s);
    EXPECT_EQ(s.Mid(7), CString(u"World"));
    EXPECT_EQ(s.Mid(7, 2), CString(u"Wo"));
    EXPECT_EQ(s.Mid(20, 2), CString());
    // A negative start becomes 0 while the count stays 2, hence "He".
    EXPECT_EQ(s.Mid(-3, 2), CString(u"He"));
    EXPECT_EQ(s.Find(u'o'), 4);
    EXPECT_EQ(s.Find(u'o', 5), 8);
    EXPECT_EQ(s.Find(u"World"), 7);
    EXPECT_EQ(s.Find(u"world"), -1);
    EXPECT_EQ(s.Find(u'o', 99), -1);
    EXPECT_EQ(s.ReverseFind(u'o'), 8);
    // The result is the lowest position of any listed character: the comma at 5 comes before the W
    // at 7, whatever their order in the list.
    EXPECT_EQ(s.FindOneOf(u",W"), 5);
    EXPECT_EQ(s.SpanIncluding(u"leH"), CString(u"Hell"));
    EXPECT_EQ(s.SpanExcluding(u","), CString(u"Hello"));

    CString r(u"a.b.c..");
    // Replace returns the number of replacements. The four dots become four pairs, and the next
    // call finds four pairs again because matches do not overlap.
    EXPECT_EQ(r.Replace(u".", u"::"), 4);
    EXPECT_EQ(r, CString(u"a::b::c::::"));
    EXPECT_EQ(r.Replace(u"::", u""), 4);
    EXPECT_EQ(r, CString(u"abc"));
    EXPECT_EQ(r.Replace(u'b', u'x'), 1);
    // An empty search text matches nothing, so the text stays as it is.
    EXPECT_EQ(r.Replace(u"", u"y"), 0);
    EXPECT_EQ(r, CString(u"axc"));
    // From "axc" the insert makes "a--xc", and deleting two units at 0 leaves "-xc".
    r.Insert(1, u"--");
    r.Delete(0, 2);
    EXPECT_EQ(r, CString(u"-xc"));
    EXPECT_EQ(r.Remove(u'-'), 1);

    CString t(u" \t\r\n text \n");
    // Trimming a copy leaves t with the blanks at both ends for the next lines.
    EXPECT_EQ(CString(t).TrimLeft(), CString(u"text \n"));
    EXPECT_EQ(CString(t).TrimRight(), CString(u" \t\r\n text"));
    EXPECT_EQ(t.Trim(), CString(u"text"));
    EXPECT_EQ(CString(u"xxaxx").TrimLeft(u'x'), CString(u"axx"));
    EXPECT_EQ(CString(u"xxaxx").TrimRight(u'x'), CString(u"xxa"));
    EXPECT_EQ(CString(u"0012300").Trim(u"0"), CString(u"123"));

    CString u(u"abc\u00E9\u4E2Dz");
    u.MakeUpper();
    EXPECT_EQ(u, CString(u"ABC\u00E9\u4E2DZ")); // ASCII letters only
    u.MakeLower();
    EXPECT_EQ(u, CString(u"abc\u00E9\u4E2Dz"));

    CString b;
    char16_t* p = b.GetBuffer(10);
    p[0] = u'o';
    p[1] = u'k';
    // ReleaseBuffer gets no length here, so this zero is what tells it where the text ends.
    p[2] = 0;
    b.ReleaseBuffer();
    EXPECT_EQ(b, CString(u"ok"));
    EXPECT_EQ(b.GetLength(), 2);
}

TEST(CString, ComparesByCodeUnit)
{
    // U+FF21 (fullwidth A) sorts after U+4E2D by code unit, and a surrogate
    // (U+D83D) before U+FF21 although its code point is higher.
    EXPECT_LT(CString(u"\u4E2D"), CString(u"\uFF21"));
    EXPECT_LT(CString(u"\U0001F600"), CString(u"\uFF21"));
    EXPECT_LT(CString(u"Z"), CString(u"a"));
    EXPECT_LT(CString(u"ab"), CString(u"abc"));
    // The results are exactly -1, 0 and 1, not merely a sign.
    EXPECT_EQ(CString(u"abc").Compare(u"abd"), -1);
    EXPECT_EQ(CString(u"abd").Compare(u"abc"), 1);
    EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
    EXPECT_EQ(CString(u"abc").CompareNoCase(u"ABD"), -1);
    EXPECT_TRUE(CString(u"x") == u"x");
    EXPECT_TRUE(CString(u"x") != CString(u"X"));
}

TEST(CString, Utf8AndNumberParsing)
{
    // The literal is split before "a" because a is a hex digit and would be taken into the escape.
    // The byte FF cannot occur in UTF-8 and becomes U+FFFD.
    const CString s = CString::FromUtf8("\xE4\xB8\xAD\xF0\x9F\x98\x80" "a\xFF");
    EXPECT_EQ(s, CString(u"\u4E2D\U0001F600a\uFFFD"));
    EXPECT_EQ(CString(u"\u4E2D\U0001F600").ToUtf8(), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Half a surrogate pair has no UTF-8 form, so the bytes of U+FFFD are written instead.
    EXPECT_EQ(CString(std::u16string(1, char16_t(0xD800))).ToUtf8(), "\xEF\xBF\xBD");

    // Leading blanks are skipped and parsing stops at the first character that does not fit;
    // numbers out of range stop at the int limits.
    EXPECT_EQ(Utf16ToInt(u"  -42xyz"), -42);
    EXPECT_EQ(Utf16ToInt(u"99999999999"), INT_MAX);
    EXPECT_EQ(Utf16ToInt(u"-99999999999"), INT_MIN);
    EXPECT_EQ(Utf16ToInt(u"abc"), 0);
    char16_t* end = nullptr;
    const char16_t* hex = u"1Fg";
    EXPECT_EQ(Utf16ToLong(hex, &end, 16), 31);
    EXPECT_EQ(end, hex + 2);
    // The result is limited to 32 bits signed even where long has 64, so FFFFFFFF gives the
    // largest positive value.
    EXPECT_EQ(Utf16ToLong(u"FFFFFFFF", nullptr, 16), 0x7FFFFFFF);
    EXPECT_DOUBLE_EQ(Utf16ToDouble(u"2.5e3"), 2500.0);

    EXPECT_EQ(MulDiv(10, 3, 4), 8);   // 7.5 rounds away from zero
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(7, 1, 3), 2);
    // A zero divisor and a result too big for an int both give -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT_MAX, 4, 2), -1);
}

TEST(StringTable, LoadsTheLanguageTableWithEnglishFallback)
{
    static const StringTableEntry english[] = {{64001, u"Save changes to %1?"}, {64002, u"Only English"}, {64003, u"%d blocks"}};
    static const StringTableEntry chinese[] = {{64001, u"\u4FDD\u5B58\u5BF9 %1 \u7684\u66F4\u6539\u5417?"}};
    AfxRegisterStringTable(LANG_ENGLISH_US, english, 3);
    AfxRegisterStringTable(LANG_CHINESE_SIMPLIFIED, chinese, 1);
    // Kept so that the language in force before is set again below.
    const int saved = AfxGetResourceLanguage();

    CString s;
    AfxSetResourceLanguage(LANG_ENGLISH_US);
    EXPECT_TRUE(s.LoadString(64001));
    EXPECT_EQ(s, CString(u"Save changes to %1?"));
    AfxFormatString1(s, 64001, u"a.qfb");
    EXPECT_EQ(s, CString(u"Save changes to a.qfb?"));
    s.Format(64003, 7);
    EXPECT_EQ(s, CString(u"7 blocks"));

    AfxSetResourceLanguage(LANG_CHINESE_SIMPLIFIED);
    EXPECT_TRUE(s.LoadString(64001));
    EXPECT_EQ(s, CString(u"\u4FDD\u5B58\u5BF9 %1 \u7684\u66F4\u6539\u5417?"));
    EXPECT_TRUE(s.LoadString(64002));
    EXPECT_EQ(s, CString(u"Only English"));
    // A failed load also empties the string, which still held "Only English".
    EXPECT_FALSE(s.LoadString(64999));
    EXPECT_TRUE(s.IsEmpty());
    AfxSetResourceLanguage(saved);

    const CString args[] = {CString(u"x"), CString(u"y")};
    // With two arguments, %3 has nothing to insert and stays. In "%%1" the first percent sign
    // stays and %1 is still replaced, giving "%x".
    EXPECT_EQ(AfxFormatStrings(u"%2-%1-%3-%%1", args, 2), CString(u"y-x-%3-%x"));
    static const StringTableEntry range[] = {{64004, u"Enter a number between %1 and %2."}};
    // A second table for the same language adds to the first. The lookup works under the restored
    // language too, through the English fallback.
    AfxRegisterStringTable(LANG_ENGLISH_US, range, 1);
    AfxFormatString2(s, 64004, u"-5", u"10");
    EXPECT_EQ(s, CString(u"Enter a number between -5 and 10."));
}

} // namespace
