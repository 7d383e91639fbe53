// The module settings dialogs: Clock Setting/Calibration, SummerTime/
// WinterTime, WiFi Setup and Remote Control WiFi. Each is a modeless window
// of the main frame over its settings record; its buttons ask the frame for
// a settings operation (WM_DEVICE_OPERATION 23 with one flag), which reads
// into or writes from the record and refreshes the window.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "comm/devicesettings.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// The date selection the summer/winter time dialog's "..." buttons open (the
// application's month-and-day dialog, set by the application at start):
// TRUE with the chosen month and day when confirmed. Without one the
// buttons do nothing.
using PickMonthDayFn = BOOL (*)(CWnd* parent, int* month, int* day);
void SetMonthDayPicker(PickMonthDayFn fn);

// What the module dialogs share: where their requests go, the Enter key
// that moves on, and the check of typed letters and digits.
class CModuleSettingsDlg : public CDialog {
    DECLARE_DYNAMIC(CModuleSettingsDlg)
public:
    CModuleSettingsDlg(UINT nIDTemplate, CWnd* pFrame);
    // The record's values into the controls (after a read).
    virtual void Refresh();
    // Enter moves to the next control instead of closing the window.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // Posts WM_DEVICE_OPERATION 23 with a flag to the frame.
    virtual void PostSettingsRequest(UINT flags);
    void OnCancel() override;
    // Cuts an edit's text before its first character outside `allowed`,
    // says so and gives the edit the focus; TRUE when it was cut.
    BOOL CheckCharacters(UINT id, BOOL (*allowed)(char16_t), const char16_t* message);
    // Writes a typed number outside low-high back as the nearest end; an
    // empty edit stays empty, or with fillEmpty reads as 0 and is written.
    void ClampText(UINT id, int low, int high, BOOL fillEmpty = FALSE);
    void AddHint(UINT id, const CString& text);
    static CString NumberHint(int low, int high);

    CWnd* m_pFrame;
    CCtrlTipWnd m_wndTip;
    BOOL m_bSettingText = FALSE; // a correction of a text in progress
};

class CSetClockDlg : public CModuleSettingsDlg, public ClockSettings {
    DECLARE_DYNAMIC(CSetClockDlg)
public:
    explicit CSetClockDlg(CWnd* pFrame = nullptr);
    void Refresh() override;
    CDateTimeCtrl m_dtPicker;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRead();
    void OnWrite();
    void OnCurrentTime();
    void OnGet();
    void OnSet();
    void OnPickerChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTimeChange(UINT id);
    void SetPickerFromMembers();
    DECLARE_MESSAGE_MAP()
};

class CSummerTimeDlg : public CModuleSettingsDlg, public SummerTimeSettings {
    DECLARE_DYNAMIC(CSummerTimeDlg)
public:
    explicit CSummerTimeDlg(CWnd* pFrame = nullptr);
    void Refresh() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChoice();
    void OnMonthChange(UINT id);
    void OnDayChange(UINT id);
    void OnDiffChange();
    void OnPickDate(UINT id);
    void UpdateUsable();
    DECLARE_MESSAGE_MAP()
};

class CWifiSetupDlg : public CModuleSettingsDlg, public WifiSettings {
    DECLARE_DYNAMIC(CWifiSetupDlg)
public:
    explicit CWifiSetupDlg(CWnd* pFrame = nullptr);
    void Refresh() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnModeChange();
    void OnAddressMode(UINT id);
    void OnTextChange(UINT id);
    void ApplyModeRules();
    DECLARE_MESSAGE_MAP()
};

class CRemoteWifiDlg : public CModuleSettingsDlg, public RemoteWifiSettings {
    DECLARE_DYNAMIC(CRemoteWifiDlg)
public:
    explicit CRemoteWifiDlg(CWnd* pFrame = nullptr);
    void Refresh() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFactoryReset();
    void OnTextChange(UINT id);
    // Sends WM_DEVICE_OPERATION 27 to the frame.
    virtual void SendFactoryReset();
    DECLARE_MESSAGE_MAP()
};
