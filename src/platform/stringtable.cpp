/*
 * Keeps the texts in one hash map per language under a shared mutex, while the current language is
 * a separate atomic, so lookup by id alone reads it once, tries that map and then falls back to
 * map 0.
 */
#include "stringtable.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {
struct Tables {
    std::mutex lock;
    std::unordered_map<UINT, const char16_t*> byLang[2];
};
Tables& tables()
{
    // Built on first use, so static initialisers in other source files can register texts whatever
    // order they run in.
    static Tables t;
    return t;
}
std::atomic<int> g_resourceLanguage{LANG_ENGLISH_US};
} // namespace

void AfxRegisterStringTable(int language, const StringTableEntry* entries, size_t count)
{
    if (language < 0 || language > 1)
        return;
    Tables& t = tables();
    std::lock_guard<std::mutex> g(t.lock);
    for (size_t i = 0; i < count; ++i)
        t.byLang[language][entries[i].id] = entries[i].text;
}

void AfxSetResourceLanguage(int language) { g_resourceLanguage = (language == 1) ? 1 : 0; }
int AfxGetResourceLanguage() { return g_resourceLanguage; }

const char16_t* AfxLookupString(UINT id, int language)
{
    if (language < 0 || language > 1)
        return nullptr;
    Tables& t = tables();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byLang[language].find(id);
    return it == t.byLang[language].end() ? nullptr : it->second;
}

const char16_t* AfxLookupString(UINT id)
{
    const int lang = g_resourceLanguage;
    if (const char16_t* s = AfxLookupString(id, lang))
        return s;
    return lang != 0 ? AfxLookupString(id, 0) : nullptr;
}
