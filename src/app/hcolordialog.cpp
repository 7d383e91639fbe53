/*
 * Puts the caller's caption on the colour dialog once its window exists; an empty caption leaves
 * the dialog's own title.
 */
#include "app/hcolordialog.h"

IMPLEMENT_DYNAMIC(CHColorDialog, CColorDialog)

CHColorDialog::CHColorDialog(LPCTSTR lpszCaption, COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CColorDialog(clrInit, dwFlags | CC_SHOWHELP, pParentWnd), m_strCaption(lpszCaption)
{
}

BOOL CHColorDialog::OnInitDialog()
{
    const BOOL result = CColorDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    return result;
}
