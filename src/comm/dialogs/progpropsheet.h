// The program's Properties sheet (File > Properties): the settings that travel
// with the program to the module, one page each. The pages' members come from
// the document before the sheet opens and go back only after OK.
#pragma once

#include "comm/dialogs/comsetting.h"
#include "comm/dialogs/generalpage.h"
#include "comm/dialogs/hardwarepage.h"
#include "comm/dialogs/networkpages.h"
#include "comm/dialogs/parameterpage.h"
#include "comm/dialogs/progproppage.h"
#include "comm/dialogs/protectpage.h"
#include "comm/dialogs/startupbmp.h"
#include "properties/comment.h"

#include <vector>

class CZorelDoc;

class CPropertiesPropSh : public CPropertySheet {
    DECLARE_DYNAMIC(CPropertiesPropSh)
public:
    // machineType: the program's; from series 0x53 on the sheet has the network pages.
    CPropertiesPropSh(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, WORD machineType);

    CGeneral m_pageGeneral;
    CComment m_pageComment;
    CParameter m_pageParameter;
    CProtect m_pageProtect;
    CComSetting m_pageCom[3]{0, 1, 2};
    CEthernet m_pageEthernet;
    CEthernet1 m_pageWifi;
    CStartUpBmp m_pageLcd;
    CSelectHardware m_pageHardware;

    // The page a start choice opens at: 1 Hardware, 2 Parameter, anything else the first.
    int StartPageIndex(int start) const;
    // Every page's members from the document, and back (after OK).
    void LoadFromDocument(const CZorelDoc& doc);
    void StoreToDocument(CZorelDoc& doc);

    BOOL OnInitDialog() override;

protected:
    // Adds a page with its tab title (empty: the template's) and its Chinese title's text-map id (0: none).
    void AddProgramPage(CPropertyPage& page, const CString& title, WORD chineseTitle);
    void OnHelp() {}

    WORD m_wMachineType;
    std::vector<CPropertyPage*> m_programPages; // in tab order
    DECLARE_MESSAGE_MAP()
};

// File > Properties on the document, opened at a start page (1 Hardware, 2
// Parameter, else the first). An OK that changed anything marks the document
// modified and takes one undo snapshot; Cancel leaves it untouched. Returns
// the sheet's result (IDOK or IDCANCEL).
INT_PTR RunProgramProperties(CZorelDoc& doc, CWnd* pParent, int startPage);
