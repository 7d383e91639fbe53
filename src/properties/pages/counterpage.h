// The page of the up/down counter (800) and the encoder (848): on and off
// thresholds, each typed or taken from another block, the start value and
// the encoder's pair of inputs.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "blocks/typecodes.h"
#include "properties/parampage.h"

class CUpDownCounter : public CParamPage {
    DECLARE_DYNAMIC(CUpDownCounter)
public:
    CUpDownCounter();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The smallest value of the three numbers: 0, or -999999 for the encoder.
    int MinValue() const { return m_nKind == kUpDownCounterType ? 0 : -m_nMaxValue; }

    int m_nOnThreshold = 0;
    int m_nOffThreshold = 0;
    int m_nStartValue = 0;
    int m_nSource = 0;
    BOOL m_bRefOn = FALSE;
    CBlockObj* m_pRefOn = nullptr;
    BOOL m_bRefOff = FALSE;
    CBlockObj* m_pRefOff = nullptr;
    BOOL m_bReferenceAllowed = FALSE;
    int m_nMaxValue = 999999;
    CComboBox m_cboRefOn;
    CComboBox m_cboRefOff;
    CCtrlTipWnd m_wndTip;

protected:
    void OnRefOn();
    void OnRefOff();
    void OnRefOnChange();
    void OnRefOffChange();
    void OnOnUpdate() { ClampTyped(IDC_EDIT_ON); }
    void OnOffUpdate() { ClampTyped(IDC_EDIT_OFF); }
    void OnStartUpdate() { ClampTyped(IDC_EDIT_START); }
    // The typed text read as a number and kept within the kind's bounds.
    void ClampTyped(UINT edit);
    void ShowThreshold(BOOL referenced, UINT edit, UINT spin, CComboBox& list);
    void ChainTabs();
    BOOL SourceShown() const;
    BOOL StartShown() const;

    static constexpr UINT IDC_EDIT_ON = 1076, IDC_EDIT_OFF = 1131, IDC_EDIT_START = 1133;
    BOOL m_bFilling = FALSE;

    DECLARE_MESSAGE_MAP()
};
