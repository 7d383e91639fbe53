/*
 * Builds the program's Properties sheet, runs it modally and carries the settings between the
 * document and the pages. A static initializer puts RunProgramProperties into a global function
 * pointer, through which the sheet is opened. That function loads the pages, takes a snapshot of
 * the program, shows the sheet, and after OK stores the pages and reports the edit together with
 * the snapshot. Pages registered through AddProgramPage are loaded and stored in tab order.
 */
#include "comm/dialogs/progpropsheet.h"

#include "app/appglobals.h"
#include "document/zoreldoc.h"
#include "resources/progprops_ids.h"

IMPLEMENT_DYNAMIC(CPropertiesPropSh, CPropertySheet)

BEGIN_MESSAGE_MAP(CPropertiesPropSh, CPropertySheet)
    ON_COMMAND(IDHELP, &CPropertiesPropSh::OnHelp)
END_MESSAGE_MAP()

CPropertiesPropSh::CPropertiesPropSh(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, WORD machineType)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), m_wMachineType(machineType)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    m_pageParameter.m_wMachineType = machineType;

    // The tabs in their order; the network pages only from series 0x53 on.
    AddProgramPage(m_pageGeneral, CString(), 175);
    AddProgramPage(m_pageComment, CString(), 170);
    AddProgramPage(m_pageParameter, CString(), 1423);
    AddProgramPage(m_pageProtect, CString(), 176);
    for (int port = 0; port < 3; ++port)
        AddProgramPage(m_pageCom[port], CString::Formatted(u"COM%d", port), static_cast<WORD>(177 + port));
    // The high byte is the series: 0x5388 gives 0x53 and gets the network pages, while 0x52 does
    // not.
    if ((machineType >> 8) > 0x52) {
        AddProgramPage(m_pageEthernet, u"Ethernet 0", 0);
        AddProgramPage(m_pageWifi, u"WiFi 1", 0);
    }
    AddProgramPage(m_pageLcd, u"LCD Setting", 181);
    AddProgramPage(m_pageHardware, CString(), 180);
}

void CPropertiesPropSh::AddProgramPage(CPropertyPage& page, const CString& title, WORD chineseTitle)
{
    CString text = title;
    if (g_nLanguage == 1 && chineseTitle != 0)
        text = ChineseTextOr(chineseTitle, text);
    // With no text, neither the caption nor the title flag is touched here.
    if (!text.IsEmpty()) {
        page.m_strCaption = text;
        page.m_psp.dwFlags |= PSP_USETITLE;
        page.m_psp.pszTitle = nullptr;
    }
    AddPage(&page);
    // Pages left out of this list are neither loaded nor stored, so without the network tabs their
    // records in the document stay as they are.
    m_programPages.push_back(&page);
}

int CPropertiesPropSh::StartPageIndex(int start) const
{
    // The index is looked up because it depends on the series: the hardware page is at 10 with the
    // network pages and at 8 without them.
    if (start == 1)
        return GetPageIndex(const_cast<CSelectHardware*>(&m_pageHardware));
    if (start == 2)
        return GetPageIndex(const_cast<CParameter*>(&m_pageParameter));
    return 0;
}

void CPropertiesPropSh::LoadFromDocument(const CZorelDoc& doc)
{
    m_pageComment.m_strComment = doc.m_Settings.strComment;
    // Pages that do not implement the interface are passed over; the comment is therefore copied
    // by hand above.
    for (CPropertyPage* page : m_programPages)
        if (auto* p = dynamic_cast<IProgramPropertiesPage*>(page))
            p->LoadFromDocument(doc);
}

void CPropertiesPropSh::StoreToDocument(CZorelDoc& doc)
{
    doc.m_Settings.strComment = m_pageComment.m_strComment;
    for (CPropertyPage* page : m_programPages)
        if (auto* p = dynamic_cast<IProgramPropertiesPage*>(page))
            p->StoreToDocument(doc);
}

BOOL CPropertiesPropSh::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    const struct {
        UINT id;
        const char16_t* text;
    } buttons[] = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}, {ID_APPLY_NOW, u"Apply"}, {IDHELP, u"Help"}};
    // The button ids also serve as keys into the Chinese text map, with the English text as
    // fallback.
    for (const auto& b : buttons)
        if (CWnd* w = GetDlgItem(static_cast<int>(b.id)))
            w->SetWindowText(g_nLanguage == 1 ? ChineseTextOr(static_cast<WORD>(b.id), b.text) : CString(b.text));
    if (g_nLanguage == 1)
        SetWindowText(ChineseTextOr(IDS_PROG_PROPERTIES, m_strCaption));
    return TRUE;
}

namespace {
// File > Properties opens this sheet once the library is part of the program.
const bool kInstalled = (g_pfnProgramProperties = &RunProgramProperties, true);
} // namespace

INT_PTR RunProgramProperties(CZorelDoc& doc, CWnd* pParent, int startPage)
{
    CPropertiesPropSh sheet(u"Properties", pParent, 0, doc.m_Machine.MachineType);
    sheet.m_psh.nStartPage = static_cast<UINT>(sheet.StartPageIndex(startPage));
    sheet.LoadFromDocument(doc);
    // Taken before the pages are stored, since NoteSettingsEdit needs the state from before the
    // edit.
    const std::vector<BYTE> before = doc.StoreProgramForEdit();
    const INT_PTR result = sheet.DoModal();
    // Anything but OK returns before the pages are stored.
    if (result != IDOK)
        return result;
    sheet.StoreToDocument(doc);
    doc.NoteSettingsEdit(before);
    return result;
}

void TranslateControlTexts(CWnd* page, std::initializer_list<UINT> ids)
{
    if (g_nLanguage != 1 || !page)
        return;
    for (UINT id : ids)
        if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) {
            // The control's present text is the fallback, so an id without an entry keeps it.
            CString text;
            w->GetWindowText(text);
            w->SetWindowText(ChineseTextOr(static_cast<WORD>(id), text));
        }
}
