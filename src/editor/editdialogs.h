// The two small dialogs of the diagram editing: Select Block (Go To Block),
// which finds a block by its label while it stays open, and Spacing, which
// asks for the pitch of Distribute Space.
#pragma once

#include "platform/ui/dialog.h"

#include <map>

class CZorelView;

class CSelectBlockDlg : public CDialog {
    DECLARE_DYNAMIC(CSelectBlockDlg)
public:
    explicit CSelectBlockDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    void OnSearchChange();
    void OnSelectionChange();
    void OnListDoubleClick();
    // The active diagram view, found again at every use; null when none.
    static CZorelView* GetActiveDiagramView();

private:
    void SelectEntry(int index);
    std::map<int, int> m_indexToNumber;

    DECLARE_MESSAGE_MAP()
};

class CSpacingDlg : public CDialog {
    DECLARE_DYNAMIC(CSpacingDlg)
public:
    explicit CSpacingDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDistance = 10;
    BOOL m_bUseAsDefault = FALSE;
};
