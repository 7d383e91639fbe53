// Helpers shared by the application's tests.
#pragma once

#include "platform/types.h"

#include <string_view>
#include <vector>

// Text as the bytes of a UTF-16LE file, with its byte order mark when bom.
inline std::vector<BYTE> Utf16(std::u16string_view s, bool bom = false)
{
    std::vector<BYTE> b;
    if (bom)
        b = {0xFF, 0xFE};
    for (char16_t c : s) {
        b.push_back(static_cast<BYTE>(c & 0xFF));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    return b;
}
