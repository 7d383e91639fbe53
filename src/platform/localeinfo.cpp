/*
 * Reads a number sign from the C library's current locale, converts it from UTF-8 to UTF-16 and
 * hands it out by the count-or-copy convention of Windows. A sign that fails to convert comes back
 * empty and is reported as 0, just like one the locale lacks.
 */
#include "localeinfo.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace {
// UTF-8 to UTF-16; an ill-formed sequence gives an empty text.
std::u16string FromUtf8(const char* s)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        int more = 0;
        if (c >= 0xF0 && c < 0xF8) {
            c &= 0x07;
            more = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            more = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            more = 1;
        } else if (c >= 0x80) {
            return {};
        }
        ++p;
        for (int i = 0; i < more; ++i, ++p) {
            // The terminating zero fails this test too, so a sequence cut short by the end of the
            // text is never read past.
            if ((*p & 0xC0) != 0x80)
                return {};
            c = (c << 6) | (*p & 0x3F);
        }
        if (c >= 0x10000) {
            // Above U+FFFF two units are needed: U+1F600 leaves 0xF600, which splits into 0xD83D
            // and 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}
} // namespace

int GetLocaleInfoW(LCID, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    std::u16string value;
    switch (LCType) {
    case LOCALE_SDECIMAL: value = FromUtf8(nl_langinfo(RADIXCHAR)); break;
    case LOCALE_STHOUSAND: value = FromUtf8(nl_langinfo(THOUSEP)); break;
    case LOCALE_SNEGATIVESIGN: {
        const std::lconv* lc = std::localeconv();
        // The C locale has an empty negative sign, hence the fallback to a plain minus.
        value = lc && lc->negative_sign && *lc->negative_sign ? FromUtf8(lc->negative_sign) : u"-";
        break;
    }
    default: return 0;
    }
    if (value.empty())
        return 0;
    const int need = static_cast<int>(value.size()) + 1;
    if (cchData == 0)
        return need;
    if (!lpLCData || cchData < need)
        return 0;
    std::memcpy(lpLCData, value.c_str(), sizeof(char16_t) * static_cast<size_t>(need));
    return need;
}
