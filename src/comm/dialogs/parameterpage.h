// The "Parameter" page of the program's Properties: program name and
// password, redundancy, high-speed inputs, and for the newer series the
// analog outputs' STOP behaviour and the analog value range types. The two
// analog output tables are edited in their own dialogs and, like everything
// on the page, reach the document only with the sheet's OK.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "comm/dialogs/progproppage.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"

constexpr int kAnalogOutputs = 32;

class CParameter : public CPropertyPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CParameter)
public:
    static constexpr int kMaxPassword = 8;
    static constexpr int kMaxName = 13;
    static constexpr int kMinSync = 1000;
    static constexpr int kMaxSync = 3600000;

    CParameter();

    int m_nRedundancy = 0;
    int m_nSyncTime = 5000;
    // The current-password text; after the page's OK the password to keep.
    CString m_strPassword;
    CString m_strProgramName;
    CString m_strNewPassword;
    CString m_strRepeatPassword;
    int m_nAiRange[4] = {};
    CCtrlTipWnd m_TipWnd;

    // The program's series and what the page keeps for the document until the sheet's OK.
    WORD m_wMachineType = 0x5388;
    CString m_strDocPassword;
    int m_bKeepLastValues = 1;
    int m_nRangeType[kAnalogOutputs] = {};
    double m_dFixedValue[kAnalogOutputs] = {};
    int m_bHighSpeed[8] = {};

    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BYTE Series() const { return static_cast<BYTE>(m_wMachineType >> 8); }
    void OnPasswordChanged(UINT id);
    void OnCurrentPasswordChanged() { OnPasswordChanged(1023); }
    void OnNewPasswordChanged() { OnPasswordChanged(1025); }
    void OnRepeatPasswordChanged() { OnPasswordChanged(1026); }
    void OnNameChanged();
    void OnKeepLastValues();
    void OnFixedValues();
    void OnRangeTypes();
    DECLARE_MESSAGE_MAP()
};

// "Fixed value": the 32 analog outputs' values in STOP mode, 0 to 10 V.
class CFixedValueDlg : public CDialog {
    DECLARE_DYNAMIC(CFixedValueDlg)
public:
    explicit CFixedValueDlg(CWnd* pParent = nullptr);

    double m_dValue[kAnalogOutputs] = {};
    CNumericEdit m_edits[kAnalogOutputs];
    CCtrlTipWnd m_TipWnd;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

// "Value range type": the 32 analog outputs' range types.
class CValueRangeDlg : public CDialog {
    DECLARE_DYNAMIC(CValueRangeDlg)
public:
    explicit CValueRangeDlg(CWnd* pParent = nullptr);

    int m_nType[kAnalogOutputs] = {};

    BOOL OnInitDialog() override;
    void OnOK() override;
};
