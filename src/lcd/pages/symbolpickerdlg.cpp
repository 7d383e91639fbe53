#include "lcd/pages/symbolpickerdlg.h"

#include "resources/msgtext_ids.h"

IMPLEMENT_DYNAMIC(CSpecialCharDlg, CDialog)

BEGIN_MESSAGE_MAP(CSpecialCharDlg, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SPECIAL_CHAR_FIRST, IDC_SPECIAL_CHAR_FIRST + kSpecialCharCount - 1,
                     &CSpecialCharDlg::OnCharClicked)
END_MESSAGE_MAP()

// Euro, degrees Fahrenheit, degrees Celsius, right, left, down and up
// triangles, plus-minus, double vertical line, filled square.
const char16_t CSpecialCharDlg::kChars[] = {u'\u20AC', u'\u2109', u'\u2103', u'\u25BA', u'\u25C4',
                                            u'\u25BC', u'\u25B2', u'\u00B1', u'\u2551', u'\u25A0'};

CSpecialCharDlg::CSpecialCharDlg(ISpecialCharTarget* page, CWnd* pParent)
    : CDialog(IDD_SPECIAL_CHARS, pParent), m_pPage(page)
{
}

BOOL CSpecialCharDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* grid = m_pPage ? m_pPage->GetCharGridWnd() : nullptr) {
        CRect r;
        grid->GetWindowRect(&r);
        SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    for (int i = 0; i < kSpecialCharCount; ++i)
        SetDlgItemText(static_cast<int>(IDC_SPECIAL_CHAR_FIRST) + i, CString(kChars[i]));
    return TRUE;
}

void CSpecialCharDlg::OnCharClicked(UINT nID)
{
    const int index = static_cast<int>(nID) - static_cast<int>(IDC_SPECIAL_CHAR_FIRST);
    if (index >= 0 && index < kSpecialCharCount && m_pPage)
        m_pPage->CloseSpecialChars(kChars[index]);
}

void CSpecialCharDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    if (m_pPage)
        m_pPage->CloseSpecialChars(0);
}
