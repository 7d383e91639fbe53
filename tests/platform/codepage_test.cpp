#include "platform/afx.h"
#include "platform/codepageencoder.h"
#include "platform/test_print.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// The reference: iconv itself, from UTF-8, outside our wrapper.
std::string IconvFromUtf8(const char* to, const std::string& utf8)
{
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    EXPECT_NE(r, static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(CodePage, ChinesePagesRoundTripAgainstIconv)
{
    for (UINT page : {936u, 950u})
        EXPECT_TRUE(IsCodePageSupported(page)) << page;
    struct Case {
        UINT page;
        const char* iconvName;
        const char* utf8;
        std::string knownBytes; // empty: only compared with iconv
    };
    const Case cases[] = {
        {936, "CP936", "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},                       // 中文
        {936, "CP936", "I0.1 \xE5\xBC\x80\xE5\x85\xB3 ON", ""},                                 // 开关
        {936, "CP936", "\xE2\x82\xAC", "\x80"},                                                 // euro sign
        {950, "CP950", "\xE4\xB8\xAD\xE6\x96\x87", "\xA4\xA4\xA4\xE5"},                       // 中文
        {950, "CP950", "\xE9\x96\x8B\xE9\x97\x9C Q1", ""},                                      // 開關
        {950, "BIG5", "\xE8\xA8\x88\xE6\x99\x82\xE5\x99\xA8", ""},                             // 計時器
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const CString text = CString::FromUtf8(c.utf8);
        const std::string expected = IconvFromUtf8(c.iconvName, c.utf8);
        if (!c.knownBytes.empty()) {
            EXPECT_EQ(expected, c.knownBytes);
        }
        BOOL usedDefault = TRUE;
        const std::string bytes = UnicodeToMultiByte(c.page, text, &usedDefault);
        EXPECT_EQ(bytes, expected);
        EXPECT_FALSE(usedDefault);
        EXPECT_EQ(MultiByteToUnicode(c.page, bytes), text);
    }
}

TEST(CodePage, UnmappableAndUndecodableHaveADefinedOutcome)
{
    struct Enc {
        UINT page;
        CString text;
        std::string bytes;
        BOOL usedDefault;
    };
    const Enc enc[] = {
        {936, CString(u"a\u0E01b"), "a?b", TRUE},             // Thai is not in GBK
        {950, CString(u"\u4E2D\U0001F600"), "\xA4\xA4?", TRUE}, // a surrogate pair becomes one '?'
        {1252, CString(u"\u00E9\u4E2D"), "\xE9?", TRUE},
        {1252, CString(u"\u20AC\u0081"), "\x80\x81", FALSE},
        {936, CString(std::u16string(1, char16_t(0xDC00))), "?", TRUE}, // a lone surrogate
    };
    for (const Enc& e : enc) {
        BOOL used = !e.usedDefault;
        EXPECT_EQ(UnicodeToMultiByte(e.page, e.text, &used), e.bytes) << e.page;
        EXPECT_EQ(used, e.usedDefault) << e.page;
    }
    // Kept-open converters, one per page, give the same bytes twice over:
    // a refused character leaves nothing behind for the next text.
    CCodePageEncoder encoder;
    for (int round = 0; round < 2; ++round)
        for (const Enc& e : enc) {
            BOOL used = !e.usedDefault;
            EXPECT_EQ(encoder.Encode(e.page, e.text, &used), e.bytes) << e.page;
            EXPECT_EQ(used, e.usedDefault) << e.page;
        }
    EXPECT_EQ(encoder.OpenConverters(), 3u);
    struct Dec {
        UINT page;
        std::string bytes;
        CString text;
    };
    const Dec dec[] = {
        {936, "A\xFF" "B", CString(u"A\uFFFDB")},             // a byte no character starts with
        {936, "\xD6\xD0\xD6", CString(u"\u4E2D\uFFFD")},      // a lead byte cut off at the end
        {950, "\xA4\x20x", CString(u"\uFFFD x")},             // a lead byte with a bad trail byte
        {1252, "\x81\x8D\x8F\x90\x9D\xE9", CString(u"\u0081\u008D\u008F\u0090\u009D\u00E9")},
        {CP_UTF8, "ok\xC3", CString(u"ok\uFFFD")},
    };
    for (const Dec& d : dec)
        EXPECT_EQ(MultiByteToUnicode(d.page, d.bytes), d.text) << d.page;
}

TEST(CodePage, CanEncodeAgreesWithWhatTheConversionKeeps)
{
    // Expected values as Python's cp936/cp950/cp1252 codecs give them (the euro sign:
    // Windows page 936 has it as 0x80, which Python's gbk lacks).
    struct Row {
        UINT codePoint;
        BOOL in936, in950, in1252;
    };
    const Row rows[] = {
        {0x41, TRUE, TRUE, TRUE},     {0x8FD9, TRUE, FALSE, FALSE}, // simplified only
        {0x9019, TRUE, TRUE, FALSE},  {0x3220, TRUE, FALSE, FALSE}, // parenthesised ideographs
        {0x3229, TRUE, FALSE, FALSE}, {0x9FA5, TRUE, FALSE, FALSE}, {0x3105, TRUE, TRUE, FALSE},
        {0x00E9, TRUE, FALSE, TRUE},  {0x20AC, TRUE, TRUE, TRUE},   {0x0E01, FALSE, FALSE, FALSE},
        {0x0081, FALSE, FALSE, TRUE}, {0x1F600, FALSE, FALSE, FALSE}, {0xDC00, FALSE, FALSE, FALSE},
        {0x110000, FALSE, FALSE, FALSE},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CanCodePageEncode(936, r.codePoint), r.in936) << std::hex << r.codePoint;
        EXPECT_EQ(CanCodePageEncode(950, r.codePoint), r.in950) << std::hex << r.codePoint;
        EXPECT_EQ(CanCodePageEncode(1252, r.codePoint), r.in1252) << std::hex << r.codePoint;
        // The same answer as a conversion that had to put '?' in.
        if (r.codePoint <= 0xFFFF && (r.codePoint < 0xD800 || r.codePoint > 0xDFFF)) {
            BOOL lost = FALSE;
            UnicodeToMultiByte(950, CString(std::u16string(1, char16_t(r.codePoint))), &lost);
            EXPECT_EQ(!lost, r.in950) << std::hex << r.codePoint;
        }
    }
    EXPECT_TRUE(CanCodePageEncode(CP_UTF8, 0x1F600));
}

TEST(CodePage, AnsiPageIsASettingDefaulting1252)
{
    const UINT saved = GetAnsiCodePage();
    EXPECT_EQ(saved, 1252u);
    EXPECT_EQ(AnsiToUnicode("caf\xE9", 4), CString(u"caf\u00E9"));
    SetAnsiCodePage(936);
    EXPECT_EQ(AnsiToUnicode("\xD6\xD0", 2), CString(u"\u4E2D"));
    EXPECT_EQ(UnicodeToAnsi(CString(u"\u6587")), "\xCE\xC4");
    SetAnsiCodePage(CP_ACP); // not a page: ignored
    EXPECT_EQ(GetAnsiCodePage(), 936u);
    SetAnsiCodePage(saved);
    // A page iconv does not know: ASCII passes, the rest is replaced.
    EXPECT_FALSE(IsCodePageSupported(4));
    EXPECT_EQ(MultiByteToUnicode(4, std::string("a\xE9")), CString(u"a\uFFFD"));
    EXPECT_EQ(UnicodeToMultiByte(4, CString(u"a\u00E9")), "a?");
}

} // namespace
