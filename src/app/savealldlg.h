// "Close All": the modified documents with a Save check box each, shown when
// the program closes.
#pragma once

#include "app/appcommands.h"

#include "platform/ui/dialog.h"

class CSaveAllDlg : public CDialog {
public:
    explicit CSaveAllDlg(CWnd* pParent = nullptr);

    // FALSE when the list is full.
    BOOL AddDocument(const CString& title);

    std::vector<SaveAllEntry> m_entries;
    // Every entry starts ticked, so the all-flag starts set.
    BOOL m_bAll = TRUE;

protected:
    BOOL OnInitDialog() override;
    void OnSelectAll();
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

    CListCtrl* List();

    DECLARE_MESSAGE_MAP()
};
