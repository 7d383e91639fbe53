// The "Graph" dialog: one of 30 pictures for a graph element of a message
// text, chosen by its button, with a preview of the present choice.
#pragma once

#include "app/controls/imagebutton.h"
#include "platform/ui/dialog.h"

class CGraphDlg : public CDialog {
    DECLARE_DYNAMIC(CGraphDlg)
public:
    explicit CGraphDlg(CWnd* pParentWnd = nullptr);

    // In: the preselected symbol 0..29 (with m_bHasSymbol); out after OK: the chosen one.
    int m_nSymbol = 0;
    // The control id of the chosen symbol's button.
    int m_nSymbolId = 0;
    BOOL m_bHasSymbol = FALSE;
    CImageButton m_btnSymbol[30];
    CImageButton m_btnPreview;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnSymbolClicked(UINT nID);
    // The preview shows the symbol's picture (its icon id kept as the button's).
    void ShowPreview(int symbol);
    DECLARE_MESSAGE_MAP()
};
