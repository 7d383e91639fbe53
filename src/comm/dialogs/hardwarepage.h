// The "Hardware" page of the program's Properties: the module series the
// program is written for, with the series' resources, or the first block the
// chosen series cannot take (the sheet's OK is then disabled).
#pragma once

#include "comm/dialogs/progproppage.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

class CSelectHardware : public CPropertyPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CSelectHardware)
public:
    CSelectHardware();

    CTreeCtrl m_tree;
    CString m_strResources;

    // The document's machine type and the selected item's data (-1 none).
    WORD m_wMachineType = 0;
    int m_nSelected = -1;
    // The item handles by item data.
    HTREEITEM m_hItems[12] = {};

    // The program the check reads; set while the sheet runs.
    CZorelDoc* m_pDoc = nullptr;

    void LoadFromDocument(const CZorelDoc& doc) override;
    // Moves the program to the chosen series when it differs from the program's.
    void StoreToDocument(CZorelDoc& doc) override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    void CheckProgramAgainstHardware(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblclkTree(NMHDR* pNMHDR, LRESULT* pResult);
    void EnableSheetOk(BOOL enable);
    DECLARE_MESSAGE_MAP()
};
