// The page of the threshold trigger (802): on and off thresholds and a gate
// time in seconds and hundredths, which may instead come from another block.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/parampage.h"

class CThresholdTrigger : public CParamPage {
    DECLARE_DYNAMIC(CThresholdTrigger)
public:
    CThresholdTrigger();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nOnThreshold = 0;
    int m_nOffThreshold = 0;
    int m_nGateSeconds = 1;
    int m_nGateHundredths = 0;
    BOOL m_bReference = FALSE;
    BOOL m_bReferenceAllowed = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    CComboBox m_cboReference;
    CCtrlTipWnd m_wndTip;

protected:
    void OnReference();
    void OnRefBlockChange();
    void ShowMode();
    void ChainTabs();
    // Below series 0x51 the gate time is only typed.
    BOOL ReferenceOffered() const;

    DECLARE_MESSAGE_MAP()
};
