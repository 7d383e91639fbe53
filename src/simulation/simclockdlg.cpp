/*
 * Lets the user set the simulation's date and time in a modeless dialog with two pickers. Changes
 * reach the frame through TakePickedTime, either at once when the immediate box is checked or on
 * Apply and OK. The box's state is kept in the control bar, so it outlasts the dialog. The object
 * deletes itself once its window is gone, so it must be created with new.
 */
#include "simulation/simclockdlg.h"

#include "simulation/simctrldlg.h"
#include "simulation/simulation_ids.h"

#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CSimClockDlg, CDialog)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_CLOCK_TIME, &CSimClockDlg::OnPickerChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_CLOCK_DATE, &CSimClockDlg::OnPickerChange)
    ON_BN_CLICKED(IDC_CLOCK_APPLY, &CSimClockDlg::OnApply)
    ON_BN_CLICKED(IDC_CLOCK_IMMEDIATE, &CSimClockDlg::OnImmediate)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSimClockDlg::CSimClockDlg(IDiagramFrame* frame) : CDialog(IDD_SIM_CLOCK), m_pFrame(frame) {}

BOOL CSimClockDlg::Create(CSimCtrlDlg* bar, CWnd* parent)
{
    // Set before the window is created, because OnInitDialog reads the bar's setting during that
    // call.
    m_pBar = bar;
    if (!CDialog::Create(IDD_SIM_CLOCK, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CSimClockDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_CLOCK_TIME, m_pickTime);
    DDX_Control(pDX, IDC_CLOCK_DATE, m_pickDate);
}

BOOL CSimClockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pFrame || !m_pFrame->GetSimTime(&m_stTime))
        GetLocalTime(&m_stTime);
    // The third field of SYSTEMTIME is the weekday and the fourth the day, so this is Saturday 1
    // January 2000 and the upper limit is Thursday 31 December 2099.
    const SYSTEMTIME lo{2000, 1, 6, 1, 0, 0, 0, 0};
    const SYSTEMTIME hi{2099, 12, 4, 31, 23, 59, 59, 0};
    m_pickDate.SetRange(&lo, &hi);
    m_pickTime.SetTime(&m_stTime);
    m_pickDate.SetTime(&m_stTime);
    ShowFrameTime();
    CheckDlgButton(IDC_CLOCK_IMMEDIATE, m_pBar && m_pBar->m_bApplyImmediately ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

SYSTEMTIME CSimClockDlg::PickedTime() const
{
    SYSTEMTIME date{}, time{};
    m_pickDate.GetTime(&date);
    m_pickTime.GetTime(&time);
    // The date comes from one picker and the time from the other; the weekday is worked out again
    // from the joined date.
    SYSTEMTIME st = date;
    st.wHour = time.wHour;
    st.wMinute = time.wMinute;
    st.wSecond = time.wSecond;
    st.wMilliseconds = 0;
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay));
    return st;
}

void CSimClockDlg::TakePickedTime()
{
    m_stTime = PickedTime();
    if (m_pFrame)
        m_pFrame->SetSimTime(m_stTime);
    // Shows the time as the frame formats it after the change, not the pickers' own values.
    ShowFrameTime();
}

void CSimClockDlg::ShowFrameTime()
{
    CString text;
    if (m_pFrame)
        m_pFrame->FormatSimDateTime(&text, 0, FALSE);
    SetDlgItemText(IDC_CLOCK_TEXT, text);
}

void CSimClockDlg::OnPickerChange(NMHDR*, LRESULT* pResult)
{
    if (IsDlgButtonChecked(IDC_CLOCK_IMMEDIATE))
        TakePickedTime();
    if (pResult)
        *pResult = 0;
}

void CSimClockDlg::OnApply()
{
    TakePickedTime();
    if (m_pBar)
        m_pBar->m_bApplyImmediately = IsDlgButtonChecked(IDC_CLOCK_IMMEDIATE) ? 1 : 0;
}

void CSimClockDlg::OnImmediate()
{
    if (m_pBar)
        m_pBar->m_bApplyImmediately = IsDlgButtonChecked(IDC_CLOCK_IMMEDIATE) ? 1 : 0;
}

void CSimClockDlg::OnOK()
{
    TakePickedTime();
    DestroyWindow();
}

// Closes without taking the pickers' values, but does not undo a time applied earlier.
void CSimClockDlg::OnCancel() { DestroyWindow(); }

void CSimClockDlg::OnDestroy()
{
    // The bar is told before PostNcDestroy deletes this object, so it can drop its pointer in
    // time.
    CSimCtrlDlg* bar = m_pBar;
    m_pBar = nullptr;
    if (bar)
        bar->OnClockDialogClosed();
    CDialog::OnDestroy();
}

void CSimClockDlg::PostNcDestroy() { delete this; }
