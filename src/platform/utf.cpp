/*
 * Converts text between UTF-8 and UTF-16, one code point at a time. Each direction decodes a code
 * point from its input, puts U+FFFD in place of what cannot be decoded, and goes on behind it, so
 * malformed input never stops a conversion. The two functions share no state.
 */
#include "utf.h"

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Enough for the whole result: one to three bytes give one unit, four bytes give two, a
    // rejected byte gives one.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 0x6)
            len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 0xE)
            len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E)
            len = 4, cp = c & 0x07;
        else
            len = 0;
        // A continuation byte without a lead, or a byte from 0xF8 up.
        if (len == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (len > 1) {
            if (i + len > s.size()) {
                out += u'\uFFFD';
                ++i;
                continue;
            }
            bool ok = true;
            for (size_t k = 1; k < len; ++k) {
                const unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc >> 6) != 0x2) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
            const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
            // Only the lead byte is skipped, so each continuation byte after it gives a U+FFFD of
            // its own: C0 80 becomes two, ED A0 80 (a surrogate) three.
            if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                out += u'\uFFFD';
                ++i;
                continue;
            }
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else
            out += static_cast<char16_t>(cp);
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Only a high surrogate directly followed by a low one is joined: D83D DE00 gives 0x1F600.
        // A surrogate left alone becomes U+FFFD, and the unit after it is read afresh.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
