/*
 * Converts between UTF-16 text and code pages with iconv, except UTF-8, which has its own
 * routines. Resolve first swaps CP_ACP for the process-wide ANSI page, then IconvName gives the
 * name iconv expects. Decoding opens a descriptor per call, while CCodePageEncoder and
 * CanCodePageEncode keep theirs by page number. In the iconv paths undecodable input becomes
 * U+FFFD and unencodable text a question mark, so a conversion goes on past bad characters.
 */
#include "codepage.h"
#include "codepageencoder.h"

#include "utf.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>

namespace {
std::atomic<UINT> g_ansiCodePage{1252};

// glibc knows the Windows tables under their "CPnnn" names; 950 falls back
// to plain Big5 where the Windows variant is missing.
std::string IconvName(UINT cp)
{
    switch (cp) {
    case CP_UTF8:
        return "UTF-8";
    case 950: {
        // The probe runs once, on the first use of page 950; later calls reuse its answer.
        static const bool haveCp950 = [] {
            const iconv_t cd = iconv_open("UTF-16LE", "CP950");
            if (cd == reinterpret_cast<iconv_t>(-1))
                return false;
            iconv_close(cd);
            return true;
        }();
        return haveCp950 ? "CP950" : "BIG5";
    }
    default:
        return "CP" + std::to_string(cp);
    }
}

// Windows decodes the five holes of page 1252 as the C1 controls of the same
// value; keeping that lets old texts with them round-trip.
bool IsCp1252Hole(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

UINT Resolve(UINT cp) { return cp == CP_ACP ? g_ansiCodePage.load() : cp; }

} // namespace

// RAII wrapper of one conversion descriptor.
struct CCodePageEncoder::Converter {
    // The destructor closes this descriptor, so a Converter must not be copied: both copies would
    // close it.
    iconv_t cd;
    Converter(const std::string& to, const std::string& from) : cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};
using Converter = CCodePageEncoder::Converter;

UINT GetAnsiCodePage() { return g_ansiCodePage; }
void SetAnsiCodePage(UINT codePage)
{
    // CP_ACP stands for the page held here, so storing it would leave Resolve with no real page to
    // return.
    if (codePage != CP_ACP)
        g_ansiCodePage = codePage;
}

BOOL IsCodePageSupported(UINT codePage)
{
    Converter c("UTF-16LE", IconvName(Resolve(codePage)));
    return c.ok();
}

CString MultiByteToUnicode(UINT codePage, const char* bytes, size_t count)
{
    const UINT cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return CString(Utf8ToUtf16(std::string_view(bytes, count)));
    Converter c("UTF-16LE", IconvName(cp));
    std::u16string out;
    if (!c.ok()) {
        // No converter: ASCII passes, the rest is undecodable.
        for (size_t i = 0; i < count; ++i) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            out += b < 0x80 ? static_cast<char16_t>(b) : u'\uFFFD';
        }
        return CString(std::move(out));
    }
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    std::string buf(count * 4 + 16, '\0');
    while (inLeft > 0) {
        char* outp = buf.data();
        size_t outLeft = buf.size();
        const size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
        const size_t produced = buf.size() - outLeft;
        // Units are joined from bytes, low byte first, also after a failed call, since iconv has
        // by then converted what came before the bad byte. In page 1252 the bytes 41 81 42 give A,
        // then U+0081 by the hole rule below, then B.
        for (size_t i = 0; i + 1 < produced; i += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>(buf[i]) | (static_cast<unsigned char>(buf[i + 1]) << 8));
        if (r != static_cast<size_t>(-1))
            break;
        // A full buffer is no error: iconv has moved in and inLeft past what it converted, so the
        // next round goes on from there.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (truncated sequence): one replacement per bad byte.
        const unsigned char bad = static_cast<unsigned char>(*in);
        out += (cp == 1252 && IsCp1252Hole(bad)) ? static_cast<char16_t>(bad) : u'\uFFFD';
        ++in;
        --inLeft;
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return CString(std::move(out));
}

// Both are defined here, where Converter is a complete type, because the unique_ptr values in
// m_converters need that to delete it.
CCodePageEncoder::CCodePageEncoder() = default;
CCodePageEncoder::~CCodePageEncoder() = default;

std::string UnicodeToMultiByte(UINT codePage, const CString& text, BOOL* usedDefault)
{
    // This encoder lives for one call, so its descriptor is not reused; keeping a CCodePageEncoder
    // saves reopening it for further texts.
    CCodePageEncoder encoder;
    return encoder.Encode(codePage, text, usedDefault);
}

std::string CCodePageEncoder::Encode(UINT codePage, const CString& text, BOOL* usedDefault)
{
    if (usedDefault)
        *usedDefault = FALSE;
    const UINT cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return text.ToUtf8();
    std::unique_ptr<Converter>& slot = m_converters[cp];
    // A converter that failed to open stays in its slot too, so later calls do not try the page
    // again.
    if (!slot)
        slot = std::make_unique<Converter>(IconvName(cp), "UTF-16LE");
    Converter& c = *slot;
    std::string out;
    const std::u16string& s = text.str();
    if (!c.ok()) {
        for (char16_t ch : s) {
            if (ch < 0x80)
                out += static_cast<char>(ch);
            else {
                out += '?';
                if (usedDefault)
                    *usedDefault = TRUE;
            }
        }
        return out;
    }
    // Convert one character (or surrogate pair) at a time so that an
    // unmappable one is replaced without losing the rest.
    std::string buf(16, '\0');
    for (size_t i = 0; i < s.size();) {
        size_t units = 1;
        // A high surrogate is taken with the low one after it: U+1F600 is D83D DE00 and goes in as
        // 3D D8 00 DE. A lone surrogate goes in alone, is refused by iconv and becomes a question
        // mark.
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            units = 2;
        char in16[4];
        for (size_t k = 0; k < units; ++k) {
            in16[2 * k] = static_cast<char>(s[i + k] & 0xFF);
            in16[2 * k + 1] = static_cast<char>(s[i + k] >> 8);
        }
        char* inp = in16;
        size_t inLeft = units * 2;
        char* outp = buf.data();
        size_t outLeft = buf.size();
        if (cp == 1252 && units == 1 && s[i] < 0x100 && IsCp1252Hole(static_cast<unsigned char>(s[i]))) {
            out += static_cast<char>(s[i]);
            ++i;
            continue;
        }
        if (iconv(c.cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            out += '?';
            if (usedDefault)
                *usedDefault = TRUE;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        } else
            out.append(buf.data(), buf.size() - outLeft);
        i += units;
    }
    return out;
}

BOOL CanCodePageEncode(UINT codePage, UINT codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return FALSE;
    const UINT cp = Resolve(codePage);
    // ASCII is accepted without opening a converter, so it passes even for a page iconv does not
    // know.
    if (codePoint < 0x80 || cp == CP_UTF8)
        return TRUE;
    // One descriptor per page and thread: typing and pasting ask once per character.
    thread_local std::map<UINT, std::unique_ptr<Converter>> converters;
    std::unique_ptr<Converter>& slot = converters[cp];
    if (!slot)
        slot = std::make_unique<Converter>(IconvName(cp), "UTF-32LE");
    if (!slot->ok())
        return FALSE;
    if (cp == 1252 && codePoint < 0x100 && IsCp1252Hole(static_cast<unsigned char>(codePoint)))
        return TRUE;
    // The code point as UTF-32, low byte first: U+20AC gives AC 20 00 00. The top byte is zero
    // because larger values were refused above.
    char in32[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>((codePoint >> 8) & 0xFF),
                    static_cast<char>((codePoint >> 16) & 0xFF), 0};
    char buf[16];
    char* inp = in32;
    size_t inLeft = sizeof(in32);
    char* outp = buf;
    size_t outLeft = sizeof(buf);
    const bool ok = iconv(slot->cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    // The descriptor stays in the map, so it is reset for the next question, also after a failure.
    iconv(slot->cd, nullptr, nullptr, nullptr, nullptr);
    return ok;
}
