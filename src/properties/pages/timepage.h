// The time parameter shared by the timer pages, and the page of the timers
// with one time (400 On-Delay, 401 Off-Delay, 403 Retentive On-Delay, 404
// wiping relay): a duration typed as whole : fraction in a time base, or
// taken from another block's value in a unit.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/parampage.h"

// Largest fraction of a time base: 59 for hours and minutes, else 99.
int MaxTimeFraction(int base);

class CSpecialFunPar : public CParamPage {
    DECLARE_DYNAMIC(CSpecialFunPar)
public:
    CSpecialFunPar();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The hint of the fraction edit for the selected time base.
    CString FractionHint();

    int m_nTimeFraction = 0;
    int m_nTimeWhole = 0;
    int m_nTimeBase = 2;
    int m_nRefUnit = 0;
    BOOL m_bReference = FALSE;
    int m_nRefBlockNumber = -1;
    BOOL m_bReferenceAllowed = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    int m_nMaxValue = 99;
    CComboBox m_cboRefUnit;
    CComboBox m_cboReference;
    CCtrlTipWnd m_wndTip;

protected:
    void OnReference();
    void OnBaseChange();
    void OnFractionUpdate();
    void OnRefBlockChange();
    // A fraction above 59 becomes 59.
    void LimitFraction();

    BOOL m_bFilling = FALSE;
    CString m_strHint; // the answered hint lives until the next question
    void ShowMode(BOOL reference);
    void FillTimeBaseList();
    CBlockObj* SelectedRefBlock();

    DECLARE_MESSAGE_MAP()
};
