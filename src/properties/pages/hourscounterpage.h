// The page of the hours counter (801): the maintenance interval, typed in
// hours and minutes or taken from another block, the start value of the
// operating time, and what the output does while En is 0.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/parampage.h"

class CHoursCounter : public CParamPage {
    DECLARE_DYNAMIC(CHoursCounter)
public:
    CHoursCounter();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nMiHours = 0;
    int m_nMiMinutes = 0;
    int m_nOtStartHours = 0;
    int m_nOtStartMinutes = 0;
    BOOL m_bOutputKeptIfEnOff = FALSE;
    BOOL m_bReference = FALSE;
    BOOL m_bReferenceAllowed = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    CComboBox m_cboReference;
    CCtrlTipWnd m_wndTip;

protected:
    void OnReference();
    void OnRefBlockChange();
    // Below series 0x51 both values are whole hours and nothing is referenced.
    BOOL WholeHoursOnly() const;
    void ShowMode(BOOL reference);
    void SetTabOrder();
    CBlockObj* SelectedRefBlock();

    DECLARE_MESSAGE_MAP()
};
