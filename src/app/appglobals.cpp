#include "app/appglobals.h"

#include "platform/docbase.h"

int g_nLanguage = 0;
CMenuCaptionMap g_MenuCaptionMap;
CTextIdMap g_ChineseTextMap(10);
int g_bShowPropertiesAtNewFile = 1;
WORD g_wCurrentMachineType = 0x5388;
UINT g_cfDiagram = RegisterClipboardFormat(u"OvrinFABLogic");

void CTextIdMap::InitHashTable(UINT buckets)
{
    m_buckets.assign(buckets ? buckets : 1, {});
    m_count = 0;
}

const CString* CTextIdMap::Find(WORD id) const
{
    for (const auto& e : m_buckets[Bucket(id)])
        if (e.first == id)
            return &e.second;
    return nullptr;
}

BOOL CTextIdMap::Lookup(WORD id, CString& text) const
{
    if (const CString* s = Find(id)) {
        text = *s;
        return TRUE;
    }
    return FALSE;
}

void CTextIdMap::SetAt(WORD id, const CString& text)
{
    auto& b = m_buckets[Bucket(id)];
    for (auto& e : b)
        if (e.first == id) {
            e.second = text;
            return;
        }
    b.emplace_back(id, text);
    ++m_count;
}

void CTextIdMap::RemoveAll()
{
    for (auto& b : m_buckets)
        b.clear();
    m_count = 0;
}

BOOL CMenuCaptionMap::Lookup(const CString& key, CString& value) const
{
    auto it = m_map.find(key);
    if (it == m_map.end())
        return FALSE;
    value = it->second;
    return TRUE;
}

CString ChineseTextOr(WORD id, const CString& english)
{
    if (g_nLanguage == 1)
        if (const CString* s = g_ChineseTextMap.Find(id))
            return *s;
    return english;
}
