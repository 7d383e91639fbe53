// Display names of block kinds and block parameters, and the control that a
// block-list filler appends to.
#pragma once

#include "platform/afx.h"

#include <map>

// Type code -> display name ("[On-Delay]"); rebuilt by every new document.
extern std::map<int, CString> g_BlockKindNames;
// The 155 parameter names, indexed by parameter item id.
extern CStringArray g_ParameterNames;

// Fills g_BlockKindNames for the shell's language (entries are overwritten, never removed).
void BuildKindNameTable();
void BuildKindNameTable(int language);
// Sets g_ParameterNames to its 155 entries.
void BuildParameterNames();
// The kind name of a type code; empty when there is none.
CString GetBlockKindName(int typeCode);
// A kind's text of the Chinese string table by its resource id (1571 AND (与) ...);
// empty when the id names no kind.
CString GetChineseKindText(UINT id);

// A combo box or list box as the block-list fillers see it; the window
// layer's controls adapt it.
class IListFiller {
public:
    virtual ~IListFiller() = default;
    // Appends a text with its item data; the new item's index.
    virtual int AddString(const CString& text, DWORD_PTR itemData) = 0;
    virtual void SetCurSel(int index) = 0;
};
