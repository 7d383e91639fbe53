// The Chinese texts of the user interface, as data.
#pragma once

#include "platform/types.h"

#include <span>

struct ChineseMenuCaption {
    const char16_t* english;
    const char16_t* chinese;
};

struct ChineseText {
    WORD id;
    const char16_t* text;
};

// The twelve menu captions, English to Chinese.
std::span<const ChineseMenuCaption> ChineseMenuCaptions();
// The texts by id in their fixed order: the menu commands first, then the
// texts of dialogs, pages and bars.
std::span<const ChineseText> ChineseTexts();
