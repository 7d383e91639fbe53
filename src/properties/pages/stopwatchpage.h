// The page that the stopwatch (413) shares with the analog filter (820) and
// the function kinds 864 logarithm, 865 square root, 869 2's n power, 870
// e's n power, 871 fixed-point arithmetic, 872 round-off and 873-878 the
// trigonometric functions: one selection list and one amplification,
// shown, labelled and filled by kind.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "properties/parampage.h"

class CStopWatch : public CParamPage {
    DECLARE_DYNAMIC(CStopWatch)
public:
    CStopWatch();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // What the kind shows: the list, the amplification and "Reference".
    BOOL ShowsList() const;
    BOOL ShowsAmplification() const;
    BOOL TakesReference() const;

    int m_nTimeBase = 2;
    double m_dAmplification = 0.0;
    CNumericEdit m_editAmplification{9, 4};
    CComboBox m_cboReference;
    BOOL m_bReference = FALSE;
    int m_nRefBlockNumber = -1;
    BOOL m_bReferenceAllowed = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    CCtrlTipWnd m_wndTip;

protected:
    void LayOut();
    void ShowMode();
    void ChainTabs();
    void OnReference();
    void OnAmplificationUpdate();
    CBlockObj* SelectedRefBlock();

    BOOL m_bFilling = FALSE;
};
