// String tables: resources register their texts by id and language; LoadString
// reads the table of the resource language, falling back to English.
#pragma once

#include "types.h"

struct StringTableEntry {
    UINT id;
    const char16_t* text;
};

enum ResourceLanguage { LANG_ENGLISH_US = 0, LANG_CHINESE_SIMPLIFIED = 1 };

// Adds a table of texts for one language; later entries of the same id win.
void AfxRegisterStringTable(int language, const StringTableEntry* entries, size_t count);
// The language whose table LoadString consults first.
void AfxSetResourceLanguage(int language);
int AfxGetResourceLanguage();
// The text of an id, or nullptr; the pointer stays valid for the run.
const char16_t* AfxLookupString(UINT id);
const char16_t* AfxLookupString(UINT id, int language);
