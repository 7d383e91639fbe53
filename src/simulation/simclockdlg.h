// The Set Clock dialog: sets the simulated date and time of a diagram's
// child frame while it simulates. The Simulation Control bar opens it
// modeless; it deletes itself when its window goes.
#pragma once

#include "editor/diagramframe.h"
#include "platform/ui/dialog.h"

class CSimCtrlDlg;

class CSimClockDlg : public CDialog {
public:
    explicit CSimClockDlg(IDiagramFrame* frame);

    // Opens the dialog modeless for the bar, whose Set date/time button comes
    // up and whose apply-immediately flag the check box keeps.
    BOOL Create(CSimCtrlDlg* bar, CWnd* parent);

    // The date of the date picker with the time of day of the time picker.
    SYSTEMTIME PickedTime() const;
    void OnPickerChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnApply();
    void OnImmediate();
    void OnOK() override;
    void OnCancel() override;

    IDiagramFrame* m_pFrame;
    CSimCtrlDlg* m_pBar = nullptr;
    SYSTEMTIME m_stTime{};
    CDateTimeCtrl m_pickTime;
    CDateTimeCtrl m_pickDate;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    // The frame takes the picked time; the text shows it.
    void TakePickedTime();
    void ShowFrameTime();

    DECLARE_MESSAGE_MAP()
};
