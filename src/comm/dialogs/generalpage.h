// The "General" page of the program's Properties: the program's descriptive
// texts and whether File New opens the Properties for a new program.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "comm/dialogs/progproppage.h"
#include "platform/ui/propsheet.h"

class CGeneral : public CPropertyPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CGeneral)
public:
    static constexpr int kMaxChars = 60;

    CGeneral();

    CString m_strCreator;
    CString m_strProjectName;
    CString m_strInstallationName;
    CString m_strCustomer;
    CString m_strDiagramNo;
    CString m_strChecked;
    CString m_strVersion[3];
    int m_bShowAtNew = 1;
    CCtrlTipWnd m_tip;

    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
