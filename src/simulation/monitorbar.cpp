/*
 * Drives online monitoring from a small dialog. OnMonitor takes the device session, starts a
 * COnlineMonitor on it and sets a window timer; OnTimer passes the ticks to OnPollTick, which
 * polls the module into the blocks. StopMonitoring undoes this and clears the shown values, with
 * LetGo as the part that drops the link, shared with OnDestroy and the destructor. m_bMonitoring
 * is set once the start steps have succeeded, so an early return in OnMonitor leaves the bar
 * switched off.
 */
#include "simulation/monitorbar.h"

#include "blocks/kinds/msgtext.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/zorelview.h"
#include "simulation/runorder.h"
#include "simulation/simulation_ids.h"

#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CMonitorBarDlg, CDialog)
    ON_BN_CLICKED(IDC_MONITOR, &CMonitorBarDlg::OnMonitor)
    ON_BN_CLICKED(IDC_MONITOR_MESSAGE_TEXT, &CMonitorBarDlg::OnMessageText)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr UINT IDS_NO_MESSAGE_SHOWN = 1684;
} // namespace

CMonitorBarDlg::CMonitorBarDlg() : CDialog(IDD_MONITOR_BAR) {}

CMonitorBarDlg::~CMonitorBarDlg() { LetGo(); }

BOOL CMonitorBarDlg::Create(CWnd* parent, IDiagramFrame* frame, CZorelView* view)
{
    // The pointers are stored before the window exists, so handlers that run from its creation
    // onward find them set.
    m_pFrame = frame;
    m_pView = view;
    if (!CDialog::Create(IDD_MONITOR_BAR, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CMonitorBarDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MONITOR_INTERVAL, m_editInterval);
    DDX_Control(pDX, IDC_MONITOR, m_btnMonitor);
    DDX_Control(pDX, IDC_MONITOR_MESSAGE_TEXT, m_btnMessageText);
}

BOOL CMonitorBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(u"Monitor Control");
    m_editInterval.SetWholeDigits(-3);
    m_editInterval.ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
    m_editInterval.SetWindowText(u"5");
    m_btnMonitor.SetIcons(IDI_MONITOR_OFF);
    m_btnMonitor.SetTipText(u"Monitor");
    m_btnMessageText.SetIcons(IDI_MESSAGE_TEXT_HIDDEN);
    m_btnMessageText.SetTipText(u"Message Text");
    m_btnMessageText.EnableWindow(FALSE);
    return TRUE;
}

void CMonitorBarDlg::Log(const CString& text)
{
    // LetGo keeps the session pointer, so the closing message of StopMonitoring still goes to the
    // session's host.
    if (m_pSession)
        m_pSession->Host().Log(text);
    else
        GetEditorShell().InfoWindowAppend(text);
}

void CMonitorBarDlg::OnMonitor()
{
    if (m_bMonitoring) {
        StopMonitoring();
        return;
    }
    CString text;
    m_editInterval.GetWindowText(text);
    int interval = text.IsEmpty() ? 0 : Utf16ToInt(text.GetString());
    // Empty text, zero and negative numbers fall back to 5, and the field is rewritten to show the
    // interval in use.
    if (interval <= 0) {
        interval = 5;
        m_editInterval.SetWindowText(u"5");
    }
    CZorelDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    if (!doc)
        return;
    m_pView->ClearSelection(0);
    m_pSession = GetEditorShell().GetDeviceSession();
    if (!m_pSession)
        return;
    m_pMonitor = std::make_shared<COnlineMonitor>(*m_pSession);
    // Start has to succeed before the link holder, the timer and the flags are set; on failure the
    // monitor is dropped and the bar stays off.
    if (!m_pMonitor->Start()) {
        m_pMonitor.reset();
        return;
    }
    // The n-th function block of the run order reads the n-th record.
    SortBlocksForRun(doc->m_blockList, &m_runList);
    // The session can end monitoring through this callback. It captures this, so LetGo has to
    // clear it before the dialog is gone.
    m_pSession->SetLinkHolder([this] { StopMonitoring(); });
    m_btnMonitor.SetIcons(IDI_MONITOR_ON);
    m_btnMessageText.EnableWindow(TRUE);
    m_btnMessageText.SetIcons(IDI_MESSAGE_TEXT_SHOWN);
    // The field counts in steps of 10 ms: 5 gives a period of 50 ms.
    m_nTimerPeriod = static_cast<UINT>(interval) * 10;
    KillTimer(kMonitorTimer);
    SetTimer(kMonitorTimer, m_nTimerPeriod);
    m_editInterval.EnableWindow(FALSE);
    m_bMonitoring = 1;
    doc->m_bMonitoring = 1;
    Log(u"Monitoring Start...\n");
}

// Release comes before reset because a poll in progress may hold a second shared pointer, in which
// case the reset alone does not destroy the monitor. A repeated call finds the monitor null and
// just clears the holder again.
void CMonitorBarDlg::LetGo()
{
    if (m_pMonitor)
        m_pMonitor->Release();
    m_pMonitor.reset();
    if (m_pSession)
        m_pSession->SetLinkHolder(nullptr);
}

// Returns at once when monitoring is off, so callers need no check of their own. The timer is
// stopped before the monitor is let go.
void CMonitorBarDlg::StopMonitoring()
{
    if (!m_bMonitoring)
        return;
    m_btnMonitor.SetIcons(IDI_MONITOR_OFF);
    m_btnMessageText.EnableWindow(FALSE);
    CZorelDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    if (doc) {
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            b->m_llRun = 0;
            for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_FIRST_OUTPUT; ++pin) {
                // The first pin fed by a parameter or gain ends the clearing, so it and the pins
                // after it keep their values: with a parameter on pin 2, pins 0 and 1 are zeroed.
                if (b->m_nSource[pin] == SRC_PARAMETER || b->m_nSource[pin] == SRC_GAIN)
                    break;
                b->m_nPinValue[pin] = 0;
                b->m_bPinChanged[pin] = 0;
            }
            b->Q() = 0;
            b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
            if (b->m_nType == kOutputType && InRange(b->m_nNumber, kOutputFirst, kBarOutputLast))
                RefreshOutput(b);
        }
    }
    if (m_pView)
        m_pView->CloseParamSheets();
    KillTimer(kMonitorTimer);
    m_nTimerPeriod = 0;
    LetGo();
    m_runList.clear();
    m_editInterval.EnableWindow(TRUE);
    m_bMonitoring = 0;
    if (doc)
        doc->m_bMonitoring = 0;
    if (m_pView)
        m_pView->InvalidateDiagram();
    Log(u"Monitoring End.\n");
}

// Flips the shown state, then lets the first message text block whose pin 0 reads 1 decide: the
// sheet is opened or closed and the search ends. Without such a block just the icon changes, and a
// line is logged when switching on.
void CMonitorBarDlg::OnMessageText()
{
    if (!m_bMonitoring || !m_pView)
        return;
    m_bMessageTextsShown = !m_bMessageTextsShown;
    if (CZorelDoc* doc = m_pView->GetDocument()) {
        for (CObject* o : doc->m_blockList) {
            auto* text = dynamic_cast<CBlockMSGTEXT*>(o);
            if (!text)
                continue;
            text->ReadInputs(m_pView);
            if (text->m_nPinValue[0] != 1)
                continue;
            if (m_bMessageTextsShown) {
                m_btnMessageText.SetIcons(IDI_MESSAGE_TEXT_SHOWN);
                if (m_pView->OpenMessageTextsSheet(u"Message texts"))
                    m_pView->CreateMessageTextsSheetWindow();
            } else {
                m_btnMessageText.SetIcons(IDI_MESSAGE_TEXT_HIDDEN);
                m_pView->CloseParamSheets();
            }
            return;
        }
    }
    if (m_bMessageTextsShown) {
        m_btnMessageText.SetIcons(IDI_MESSAGE_TEXT_SHOWN);
        Log(GetEditorShell().LocalText(IDS_NO_MESSAGE_SHOWN, u"No message displayed on the program.") + u"\n");
    } else {
        m_btnMessageText.SetIcons(IDI_MESSAGE_TEXT_HIDDEN);
    }
}

void CMonitorBarDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kMonitorTimer)
        OnPollTick();
    else
        CDialog::OnTimer(nIDEvent);
}

void CMonitorBarDlg::OnPollTick()
{
    // A tick that arrives while a poll is still in progress is dropped, not nested; a later tick
    // tries again.
    if (!m_bMonitoring || !m_pMonitor || m_pMonitor->IsPolling())
        return;
    // The call has to go through this copy, as StopMonitoring may reset m_pMonitor before Poll
    // returns.
    const std::shared_ptr<COnlineMonitor> monitor = m_pMonitor;
    monitor->Poll(m_runList, this, m_pView);
    // The poll's box may have let a device operation end monitoring.
    if (m_pView)
        m_pView->InvalidateDiagram();
}

void CMonitorBarDlg::RefreshOutput(CBlockObj* block)
{
    if (m_pFrame)
        m_pFrame->RefreshOutputBar(block);
}

void CMonitorBarDlg::RefreshInput(CBlockObj* block)
{
    if (m_pFrame)
        m_pFrame->RefreshInputBar(block);
}

void CMonitorBarDlg::OnDestroy()
{
    // The timer is killed while the window still exists.
    KillTimer(kMonitorTimer);
    LetGo();
    CDialog::OnDestroy();
}
