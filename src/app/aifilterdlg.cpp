#include "app/aifilterdlg.h"

#include "app/appglobals.h"
#include "app/mainfrm.h"

#include "resources/app_ids.h"

CAIFilterDlg::CAIFilterDlg(int nMode, CWnd* pParent) : CDialog(IDD_LANGUAGE, pParent), m_nMode(nMode) {}

BOOL CAIFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* combo = DYNAMIC_DOWNCAST(CComboBox, GetDlgItem(IDC_LANGUAGE_COMBO));
    if (!combo)
        return TRUE;
    combo->ResetContent();
    combo->AddString(u"English");
    CString text;
    if (g_nLanguage == 1 && g_ChineseTextMap.Lookup(ID_OPTIONS_LANGUAGE, text)) {
        SetWindowText(text);
        SetDlgItemText(IDC_LANGUAGE_LABEL, text);
        combo->AddString(ChineseTextOr(183, u"Simple Chinese"));
        SetDlgItemText(IDOK, ChineseTextOr(1, u"OK"));
        SetDlgItemText(IDCANCEL, ChineseTextOr(2, u"Cancel"));
    } else {
        SetWindowText(u"Language");
        SetDlgItemText(IDC_LANGUAGE_LABEL, u"Language");
        combo->AddString(u"Simple Chinese");
    }
    combo->SetCurSel(m_nSelection);
    return TRUE;
}

void CAIFilterDlg::OnOK()
{
    if (auto* combo = DYNAMIC_DOWNCAST(CComboBox, GetDlgItem(IDC_LANGUAGE_COMBO))) {
        const int sel = combo->GetCurSel();
        CMainFrame* frame = AfxGetMainFrame();
        const int current = frame ? frame->m_nLanguage : g_nLanguage;
        if (sel >= 0 && sel != current) {
            AfxMessageBox(u"Chages are not applied until restart of the progam.", MB_ICONINFORMATION);
            m_nSelection = sel;
        }
    }
    CDialog::OnOK();
}
