// The page that the array statistics (844), data max/min/avg (845), the
// stepping motor controls (849, 850), the pulse trains (851, 852) and CRC16
// (856) share: mode, address, count or speed or pulse width, steps, and two
// parameters that may come from other blocks.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "blocks/numberranges.h"
#include "properties/parampage.h"

class CARRMXIV : public CParamPage {
    DECLARE_DYNAMIC(CARRMXIV)
public:
    CARRMXIV();

    // The largest address of an address type position (844: AM, AQ, AI, RAM; 856:
    // AM, RAM); a position outside the list counts as the first.
    static int LargestAddress(int kind, int addressType);
    // The count's bounds of a kind.
    static void CountRange(int kind, int& lo, int& hi);
    // The count sent while the second parameter is referenced.
    static int CountSubstitute(int kind);
    // "(%.6f rpm)" or "(%.3f Hz) [0.005ms/pulse]" of a speed or pulse width.
    static CString RateText(int kind, int value);

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return !InRange(m_nKind, kPulseTypeFirst, kPulseTypeLast); }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nMode = 0;
    int m_nAddressType = 0;
    UINT m_nAddress = 0;
    UINT m_nCount = 1;
    UINT m_nSteps = 0;
    BOOL m_bReferenceAllowed = FALSE;
    BOOL m_bReferenceAllowed2 = FALSE;
    BOOL m_bReference1 = FALSE;
    CBlockObj* m_pRefBlock1 = nullptr;
    BOOL m_bReference2 = FALSE;
    CBlockObj* m_pRefBlock2 = nullptr;
    CComboBox m_cboReference1;
    CComboBox m_cboReference2;
    CCtrlTipWnd m_wndTip;

protected:
    BOOL IsMotor() const { return m_nKind == kSteppingMotorType || m_nKind == kSteppingMotorEdgeType; }
    BOOL IsPulse() const { return m_nKind == kPulseTrainType || m_nKind == kPulseTrainEdgeType; }
    BOOL HasFirstReference() const
    {
        return m_nKind == kArrayMaxMinAvgType || m_nKind == kDataMaxMinAvgType || m_nKind == kSteppingMotorEdgeType ||
               m_nKind == kPulseTrainEdgeType;
    }
    BOOL HasSecondReference() const { return m_nKind == kArrayMaxMinAvgType || IsMotor() || IsPulse(); }
    // The control the first reference replaces: the mode list or the steps edit.
    UINT FirstTarget() const;
    int ShownAddressType();
    void SetUpKind();
    void ShowMode();
    void ChainTabs();
    void UpdateRate();
    void UpdateStepTime();
    // The substitutes of referenced parameters, as the record sends them.
    void SettleReferences();
    void OnReference1();
    void OnReference2();
    void OnRefBlock1();
    void OnRefBlock2();
    void OnModeChange();
    void OnAddressTypeChange();
    void OnAddressUpdate();
    void OnCountUpdate();
    void OnCountChange();
    void OnStepsUpdate();

    DECLARE_MESSAGE_MAP()
};
