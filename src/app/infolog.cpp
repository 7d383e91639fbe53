/*
 * Copies the text unit by unit, putting a carriage return before each newline.
 */
#include "app/infolog.h"

CString InfoLogLineBreaks(const CString& text)
{
    std::u16string out;
    out.reserve(text.str().size() + 16);
    for (char16_t c : text.str()) {
        if (c == u'\n')
            out += u'\r';
        out += c;
    }
    return CString(std::move(out));
}
