// The Monitor bar of an online test: the poll interval, the Monitor button
// that holds the link to the running module and polls it on a window timer,
// and the Message Text button. Each tick polls the module into the blocks of
// the view's document, refreshes the Inputs and Outputs bars and redraws the
// diagram.
#pragma once

#include "app/controls/imagebutton.h"
#include "app/controls/validatingedit.h"
#include "editor/diagramframe.h"
#include "platform/ui/dialog.h"
#include "simulation/onlinetest.h"

#include <memory>
#include <vector>

class CZorelView;

class CMonitorBarDlg : public CDialog, private IPollBars {
public:
    CMonitorBarDlg();
    ~CMonitorBarDlg() override;

    // Makes the bar's dialog as a child of parent for the view; the frame's
    // Inputs and Outputs bars follow the polled values.
    BOOL Create(CWnd* parent, IDiagramFrame* frame, CZorelView* view);

    // ---- the handlers
    // Switches monitoring on or off.
    void OnMonitor();
    // Switches monitoring off (the Online Test command and device operations).
    void StopMonitoring();
    void OnMessageText();
    void OnTimer(UINT_PTR nIDEvent) override;
    // One tick of the poll timer: a poll unless one still runs, then the redraw.
    void OnPollTick();

    BOOL IsMonitoring() const { return m_bMonitoring; }
    // The poll timer's period in ms while monitoring.
    UINT GetTimerPeriod() const { return m_nTimerPeriod; }

    int m_bMonitoring = 0;
    int m_bMessageTextsShown = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void RefreshOutput(CBlockObj* block) override;
    void RefreshInput(CBlockObj* block) override;
    void Log(const CString& text);
    void LetGo();

    CIntegerEdit m_editInterval{3};
    CImageButton m_btnMonitor;
    CImageButton m_btnMessageText;
    IDiagramFrame* m_pFrame = nullptr;
    CZorelView* m_pView = nullptr;
    CDeviceSession* m_pSession = nullptr;
    // Shared with a running poll: a device operation started from the poll's
    // box ends monitoring, and the monitor goes when that poll returns.
    std::shared_ptr<COnlineMonitor> m_pMonitor;
    std::vector<CBlockObj*> m_runList;
    UINT m_nTimerPeriod = 0;

    DECLARE_MESSAGE_MAP()
};
