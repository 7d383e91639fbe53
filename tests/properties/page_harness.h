// What the page fixtures share on top of the sheet harness: the main page of
// a sheet, its controls by id, and notifications as the controls send them.
#pragma once

#include "platform/ui/bars.h"
#include "sheet_harness.h"

class PageHarness : public SheetHarness {
protected:
    static CParamPage* Page(CPropertySheet& sheet) { return dynamic_cast<CAllPropertySheet&>(sheet).m_pMainPage; }
    static CComboBox* List(CWnd* page, UINT id) { return dynamic_cast<CComboBox*>(Item(page, id)); }
    static CButton* Check(CWnd* page, UINT id) { return dynamic_cast<CButton*>(Item(page, id)); }
    static void Notify(CWnd* page, UINT id, UINT code)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(page, id)->GetSafeHwnd()));
    }
    // A list entry chosen as the user chooses it.
    static void Choose(CWnd* page, UINT id, int index)
    {
        List(page, id)->SetCurSel(index);
        Notify(page, id, CBN_SELCHANGE);
    }
    static CString Entry(CWnd* page, UINT id, int index)
    {
        CString text;
        List(page, id)->GetLBText(index, text);
        return text;
    }
    // The answer the page gives to the hint window's question about a control.
    static CString Hint(CWnd* page, UINT id)
    {
        NMTTDISPINFO info{};
        info.hdr.idFrom = id;
        info.hdr.code = TTN_NEEDTEXTW;
        page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return CString(info.lpszText ? info.lpszText : u"");
    }
};
