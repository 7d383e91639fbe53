// The Simulation Control bar: the simulated module's front panel while a
// diagram simulates. Power (held down: the supply is cut), Start and Stop of
// the program, Suspend/Resume, stepping by cycles or simulated time, the Set
// Clock dialog and the simulated time of day. The view's drawing, the kinds
// and the frame read its states.
#pragma once

#include "app/controls/imagebutton.h"
#include "app/controls/validatingedit.h"
#include "editor/diagramframe.h"
#include "platform/ui/bars.h"
#include "platform/ui/dialog.h"

#include <vector>

class CBlockObj;
class CDiagramViewBase;
class CSimClockDlg;
class CZorelDoc;
class IBlockDocument;

// Resets a block's run-time state for Stop and the power return.
using BlockRunStateReset = void (*)(CBlockObj* block, IBlockDocument* doc);

// Units of the step count.
enum SimStepUnit { SIM_UNIT_CYCLES = 0, SIM_UNIT_SECONDS = 1, SIM_UNIT_MINUTES = 2, SIM_UNIT_HOURS = 3 };

// The count of a time text "aa:bb" in a unit: hundredths of a second (one per scan).
int SimStepCountOfTime(const CString& text, int unit);
// The count display's text.
CString FormatSimStepCount(int count, int unit);

class CSimCtrlDlg : public CDialog {
public:
    CSimCtrlDlg();
    ~CSimCtrlDlg() override;

    // Makes the bar's dialog as a child of parent. The frame gives the simulated
    // time; the view the document; commands go to the view's window.
    BOOL Create(CWnd* parent, IDiagramFrame* frame, CDiagramViewBase* view, CWnd* viewWnd);

    // ---- the handlers
    void OnPower();
    void OnStart();
    void OnStop();
    void OnSuspendResume();
    void OnStep();
    void OnSetDateTime();
    void OnUnitChange();
    void UpdateStepFields();
    // The power return: what releasing the Power button does.
    void ResetSimValues();
    // One scan cycle of stepping; the frame calls it once per tick while stepping.
    void CountStep();
    void ShowSimTime();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The bar's states as the drawing and the kinds read them.
    void ReadState(SimBarState* state) const;
    BOOL IsPowerButtonDown() const { return m_bPowerHeld; }
    // The Set Clock dialog went: the Set date/time button comes up.
    void OnClockDialogClosed();
    CSimClockDlg* GetClockDialog() const { return m_pClockDlg; }

    // The reset of Stop and the power return (the simulation installs it).
    static void SetBlockRunStateReset(BlockRunStateReset reset);

    // ---- state
    int m_bApplyImmediately = 0;
    int m_nRemaining = 1;
    SYSTEMTIME m_stStart{};
    SYSTEMTIME m_stIconChange{};
    SYSTEMTIME m_stShown{};
    int m_nRunning = 1;
    int m_nPowered = 1;
    int m_nSuspendState = 2; // 0 stopped, 1 suspended, 2 running
    int m_nStepState = 0;    // 0 not stepping, 1 stepping mode ready, 2 stepping
    int m_nSavedSuspendState = 2;
    int m_nSavedStepState = 0;

    CIntegerEdit m_editCycles{4};
    CMaskedEdit m_editTime{u"##:##"};
    CComboBox m_listUnit;
    CStatic m_textTime;
    CStatic m_textCount;
    CImageButton m_btnStart, m_btnStop, m_btnSetClock, m_btnPower, m_btnSuspend, m_btnStep;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy() override;

private:
    // The update handlers of Start, Stop, Suspend/Resume and Step.
    void UpdateButtons();
    void SetSuspendIcon();
    void SetStepIcon(UINT icon);
    void ShowCount(BOOL show);
    void PressPower();
    void RepaintNow();
    SYSTEMTIME SimTime() const;
    CZorelDoc* Document() const;

    struct SavedPin {
        CBlockObj* block;
        int pin;
        int value;
    };
    std::vector<SavedPin> m_savedPins;
    IDiagramFrame* m_pFrame = nullptr;
    CDiagramViewBase* m_pView = nullptr;
    CWnd* m_pViewWnd = nullptr;
    CSimClockDlg* m_pClockDlg = nullptr;
    UINT m_nStepIcon = 0;
    BOOL m_bCountShown = FALSE;
    BOOL m_bPowerHeld = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The docking bar that holds the Simulation Control dialog.
class CSimCtrlBar : public CSizingControlBar {
public:
    ~CSimCtrlBar() override;
    CSimCtrlDlg m_dlg;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
};
