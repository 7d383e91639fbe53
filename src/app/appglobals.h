// Values shared by the whole program: the language of this run, the Chinese
// text maps, the machine type of the last program and the registered
// clipboard formats. Set at start-up on the user-interface thread, read by
// every dialog, page and bar.
#pragma once

#include "platform/afx.h"

#include <unordered_map>
#include <vector>

// A 16-bit id to a text, hashed as (id >> 4) % buckets.
class CTextIdMap {
public:
    explicit CTextIdMap(UINT buckets = 17) { InitHashTable(buckets); }

    // Empties the map and gives it a table of the given size.
    void InitHashTable(UINT buckets);
    BOOL Lookup(WORD id, CString& text) const;
    const CString* Find(WORD id) const;
    // A later text for the same id replaces the earlier one.
    void SetAt(WORD id, const CString& text);
    INT_PTR GetCount() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    void RemoveAll();

private:
    size_t Bucket(WORD id) const { return (id >> 4) % m_buckets.size(); }

    std::vector<std::vector<std::pair<WORD, CString>>> m_buckets;
    INT_PTR m_count = 0;
};

// An English menu caption to its Chinese caption.
class CMenuCaptionMap {
public:
    BOOL Lookup(const CString& key, CString& value) const;
    void SetAt(const CString& key, const CString& value) { m_map[key] = value; }
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    void RemoveAll() { m_map.clear(); }

private:
    std::unordered_map<CString, CString> m_map;
};

// 1 Simplified Chinese, 0 English; fixed for the run once the settings file is read.
extern int g_nLanguage;
extern CMenuCaptionMap g_MenuCaptionMap;
extern CTextIdMap g_ChineseTextMap;
// When not 0, File > New opens the program Properties right after the new document is made.
extern int g_bShowPropertiesAtNewFile;
// Machine type of the program last opened or converted; the high byte is the series.
extern WORD g_wCurrentMachineType;
// Clipboard format of the diagram's cut, copy and paste ("OvrinFABLogic"),
// registered at static initialisation.
extern UINT g_cfDiagram;

// The Chinese text of an id, or the English text when the run is English or
// the map has no entry.
CString ChineseTextOr(WORD id, const CString& english);

