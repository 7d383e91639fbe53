/*
 * Steers how a parameter sheet closes and cleans up. In simulation OnCommand turns OK and Cancel
 * into DestroyWindow, which stores the window's place; PostNcDestroy then informs the host and
 * deletes the object. A modeless sheet must therefore be created with new and not be touched after
 * it closes.
 */
#include "properties/sheetframe.h"

#include "editor/viewbase.h"

IMPLEMENT_DYNAMIC(CParamSheetFrame, CPropertySheet)

CParamSheetFrame::CParamSheetFrame(LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage, CRect& rcRemembered)
    : CPropertySheet(pszCaption, pView ? pView->GetSheetOwnerWnd() : nullptr, iSelectPage), m_pView(pView),
      m_rcRemembered(rcRemembered)
{
}

BOOL CParamSheetFrame::IsSimulating() const
{
    return m_pView && m_pView->GetSheetEditMode() == EDIT_MODE_SIMULATION;
}

BOOL CParamSheetFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!IsSimulating())
        return CPropertySheet::OnCommand(wParam, lParam);
    // The base class goes first; a command it handles does not reach the switch below.
    if (CPropertySheet::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The sheet stays open while a value is refused, so no edit is lost.
        if (OnApplyNow())
            DestroyWindow();
        return TRUE;
    case IDCANCEL: DestroyWindow(); return TRUE;
    default: return FALSE;
    }
}

BOOL CParamSheetFrame::PreTranslateMessage(MSG* pMsg)
{
    if (IsModeless() && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        DestroyWindow();
        return TRUE;
    }
    return CPropertySheet::PreTranslateMessage(pMsg);
}

BOOL CParamSheetFrame::DestroyWindow()
{
    // The rectangle can be read only while the window exists. Without one, the remembered place
    // stays as it was.
    if (GetSafeHwnd())
        GetWindowRect(&m_rcRemembered);
    return CPropertySheet::DestroyWindow();
}

void CParamSheetFrame::PostNcDestroy()
{
    CPropertySheet::PostNcDestroy();
    if (IsModeless()) {
        // The host gets the pointer before the object is deleted.
        if (m_pView)
            m_pView->OnParamSheetDestroyed(this);
        delete this;
    }
}

void CParamSheetFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CPropertySheet::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && IsSimulating() && m_pView && m_pView->IsSheetPopup(pWndOther))
        m_pView->CloseSheetPopups();
}
