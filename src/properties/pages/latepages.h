// The pages of three late kinds with fields of their own: the constant
// (890), MOV (888) with its destination flag, and the AB-phase pulse output
// (887) with its output pair, mode, pulse width and cycles.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "properties/parampage.h"

class CConst : public CParamPage {
    DECLARE_DYNAMIC(CConst)
public:
    CConst();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nValue = 0;
    CNumericEdit m_editConst{9, 4};
    CCtrlTipWnd m_wndTip;

protected:
    void OnConstKillFocus();

    DECLARE_MESSAGE_MAP()
};

class CPropPageMOV : public CParamPage {
    DECLARE_DYNAMIC(CPropPageMOV)
public:
    CPropPageMOV();

    // The largest flag number of a list position (0 "AM", 1 "RAM"); -1 for none.
    static int LargestData(int listIndex);

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_nListIndex = -1;
    UINT m_nData = 0;
    CCtrlTipWnd m_wndTip;

protected:
    void LimitData();
    int ShownListIndex();
    CString m_strHint;

    DECLARE_MESSAGE_MAP()
};

class CPropPageABPO : public CParamPage {
    DECLARE_DYNAMIC(CPropPageABPO)
public:
    CPropPageABPO();

    // "(%.4f Hz) [0.01ms/pulse]" of 50000 / width, "(0 Hz) [0.01ms/pulse]" for 0.
    static CString FrequencyText(int width);

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nOutputPins = 0;
    int m_nMode = 0;
    UINT m_nPulseWidth = 50000;
    UINT m_nCycle = 0;
    CCtrlTipWnd m_wndTip;

protected:
    void OnWidthUpdate();
    void OnWidthChange();

    DECLARE_MESSAGE_MAP()
};
