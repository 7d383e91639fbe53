// The page of the power meter (889): primary current, voltage and amplifier
// factor, the interval in minutes, and the analog data area and address
// where the block keeps its values.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "properties/parampage.h"

class CPropPagePowerMeter : public CParamPage {
    DECLARE_DYNAMIC(CPropPagePowerMeter)
public:
    CPropPagePowerMeter();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The largest data address of an area position (0 "AM", 1 "RAM").
    static int LargestAddress(int area);

    UINT m_nPrimaryCurrent = 30;
    UINT m_nVoltage = 220;
    float m_fAmplifier = 1.0f;
    UINT m_nInterval = 5;
    int m_nDataArea = 1;
    UINT m_nDataAddress = 0;
    CNumericEdit m_editAmplifier{9, 4};
    CCtrlTipWnd m_wndTip;

protected:
    void OnCurrentUpdate();
    void OnVoltageUpdate();
    void OnIntervalUpdate();
    void ClampDataAddress();

    CString m_strHint;

    DECLARE_MESSAGE_MAP()
};
