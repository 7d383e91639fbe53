#include "app/infowindowbar.h"

#include "app/diagramhooks.h"
#include "app/infolog.h"
#include "app/mainfrm.h"

#include "resources/app_ids.h"

int CInfoWindowBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSizingControlBarG::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // Writable, as the user may type notes into the log; the widget keeps the
    // system's user-interface font.
    if (!m_wndEdit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, rc, this,
                          IDW_INFO_WINDOW))
        return -1;
    m_wndEdit.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    return 0;
}

void CInfoWindowBar::OnSize(UINT nType, int cx, int cy)
{
    CSizingControlBarG::OnSize(nType, cx, cy);
    if (m_wndEdit.GetSafeHwnd())
        m_wndEdit.MoveWindow(0, 0, cx, cy);
}

void CInfoWindowBar::Append(const CString& text)
{
    if (!m_wndEdit.GetSafeHwnd())
        return;
    const int end = m_wndEdit.GetWindowTextLength();
    m_wndEdit.SetSel(end, end, TRUE);
    m_wndEdit.ReplaceSel(InfoLogLineBreaks(text));
    // Show the last four lines at the top of the window.
    m_wndEdit.LineScroll(-m_wndEdit.GetLineCount());
    m_wndEdit.LineScroll(InfoLogFirstVisibleLine(m_wndEdit.GetLineCount()));
}

void CInfoWindowBar::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (CMainFrame* frame = AfxGetMainFrame())
        if (IDiagramViewState* view = frame->GetPowerHeldView())
            view->ResetSimValues();
    CSizingControlBarG::OnNcLButtonUp(nHitTest, point);
}
