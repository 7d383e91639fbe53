// The Simulation page of an input's block properties: how the input behaves
// in simulation (switch, momentary push button making or breaking, or a value
// source), the value it starts with and the range the value entry offers.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "platform/ui/propsheet.h"

class CSimulation : public CPropertyPage {
    DECLARE_DYNCREATE(CSimulation)
public:
    CSimulation();

    // 1 after the user changed the current value; the sheet clears it when it took the values.
    int m_bValueChanged = 0;
    // Set by the view before the sheet opens.
    int m_nType = 0;
    int m_nNumber = 0;
    int m_bAutoRange = 1;
    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 9999;
    int m_nBehaviour = 3; // 0 switch, 1 make, 2 break, 3 Frequency
    CIntegerEdit m_editValue{5};
    CIntegerEdit m_editMin{5};
    CIntegerEdit m_editMax{5};
    CCtrlTipWnd m_tip;

    static bool IsDigitalType(int type);
    static bool IsAnalogType(int type);
    // The hint of a value edit: its range "Number between %d and %d".
    CString HintOf(UINT id);

    void OnBehaviour(UINT id);
    void OnAutoRange();
    void OnValueChange();
    void OnRangeChange();
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // The enabling of the value and range controls by behaviour and automatic range.
    void ApplyEnabling();
    // An analog input's edits hold no number beyond 32767 either way.
    void ClampAnalogEdit(CIntegerEdit& edit);
    CString m_strHint;
    BOOL m_bInitialised = FALSE;

    DECLARE_MESSAGE_MAP()
};
