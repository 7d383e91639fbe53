// The page of the mathematic instruction (815) and the analog multiplexer
// (816): four values, each typed or taken from another block, and for 815
// the three operators with their priorities and the output while disabled.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "blocks/typecodes.h"
#include "properties/parampage.h"

class CAMathMux : public CParamPage {
    DECLARE_DYNAMIC(CAMathMux)
public:
    CAMathMux();

    // The preview of the decimals: "+12345" .. "+12.345"; empty for another count.
    static CString DecimalsExample(int decimals);

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_nDecimals = 0;
    int m_nV[4] = {};
    int m_nOperator[3] = {};
    int m_nPriority[3] = {2, 1, 0};
    int m_nDisabledOutput = 1;
    BOOL m_bReferenceAllowed = FALSE;
    BOOL m_bReference[4] = {};
    CBlockObj* m_pRefBlock[4] = {};
    CComboBox m_cboReference[4];
    CCtrlTipWnd m_wndTip;

protected:
    BOOL IsMath() const { return m_nKind == kMathInstructionType; }
    void OnReference(int row);
    void OnRefBlock(int row);
    // List k took a new index: the list that showed it takes k's previous one.
    void OnPriority(int k);
    void UpdateExample();
    void ShowRow(int row);
    void ChainTabs();
};
