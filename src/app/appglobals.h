// Values shared by the whole program: the language of this run, the Chinese
// text maps, the machine type of the last program and the registered
// clipboard formats. Set at start-up on the user-interface thread, read by
// every dialog, page and bar.
#pragma once

#include "platform/afx.h"

#include <unordered_map>

// A 16-bit id to a text. Nothing walks it, so the order of its entries does not matter.
using CTextIdMap = CUIntHashMap<CString>;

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
// File > Properties on a program, opened at a start page (1 Hardware, 2
// Parameter, else the first); the library that holds the sheet installs it.
// Returns the sheet's result; null while no sheet is part of the program.
class CZorelDoc;
class CWnd;
extern INT_PTR (*g_pfnProgramProperties)(CZorelDoc& doc, CWnd* parent, int startPage);
// The main window's page at which the next program Properties sheet opens
// (1 Hardware, 2 Parameter, else the first), as the pages that send its
// command reach it.
class IPropertiesStartPage {
public:
    virtual ~IPropertiesStartPage() = default;
    virtual void SetPropertiesStartPage(int page) = 0;
};
// Machine type of the program last opened or converted; the high byte is the series.
extern WORD g_wCurrentMachineType;
// Clipboard format of the diagram's cut, copy and paste ("OvrinFABLogic"),
// registered at static initialisation.
extern UINT g_cfDiagram;

// The Chinese text of an id, or the English text when the run is English or
// the map has no entry.
CString ChineseTextOr(WORD id, const CString& english);

