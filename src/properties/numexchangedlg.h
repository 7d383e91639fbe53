// The Block Number Exchange dialog: two function blocks chosen by their
// numbers swap them, and the diagram stays wired as before.
#pragma once

#include "platform/ui/dialog.h"

class CDiagramViewBase;

class CBlockNumExchangeDlg : public CDialog {
public:
    explicit CBlockNumExchangeDlg(CDiagramViewBase* view, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnSourceDropDown();
    void OnTargetDropDown();
    // Refills a list with every function block but the one the other list shows.
    void Refill(UINT list, UINT other);

    CDiagramViewBase* m_pView;

    DECLARE_MESSAGE_MAP()
};
