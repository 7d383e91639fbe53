/*
 * Defines the program-wide values with their defaults, and two text lookups. A failed
 * CMenuCaptionMap lookup leaves the caller's value untouched, while ChineseTextOr always has the
 * English text to fall back on.
 */
#include "app/appglobals.h"

#include "platform/docbase.h"

int g_nLanguage = 0;
CMenuCaptionMap g_MenuCaptionMap;
CTextIdMap g_ChineseTextMap;
int g_bShowPropertiesAtNewFile = 1;
INT_PTR (*g_pfnProgramProperties)(CZorelDoc& doc, CWnd* parent, int startPage) = nullptr;
WORD g_wCurrentMachineType = 0x5388;
UINT g_cfDiagram = RegisterClipboardFormat(u"OvrinFABLogic");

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
