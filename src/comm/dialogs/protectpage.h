// The "Protect" page of the program's Properties: the copy protection of the
// program in the module and its high and low temperature protect points.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "comm/dialogs/progproppage.h"
#include "platform/ui/propsheet.h"

class CProtect : public CPropertyPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CProtect)
public:
    static constexpr int kMin = -32768;
    static constexpr int kMax = 32767;

    CProtect();

    CIntegerEdit m_editLow{9};
    CIntegerEdit m_editHigh{9};
    int m_nHighTemp = 90;
    int m_nLowTemp = -20;
    int m_bCopyProtect = 0;
    CCtrlTipWnd m_TipWnd;

    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnHighChanged() { Clamp(m_editHigh); }
    void OnLowChanged() { Clamp(m_editLow); }
    static void Clamp(CIntegerEdit& edit);
    DECLARE_MESSAGE_MAP()
};
