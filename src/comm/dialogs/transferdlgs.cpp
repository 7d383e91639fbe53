/*
 * Shows the progress of a transfer and asks for a program password. The progress window is
 * modeless and passive: each WM_TRANSFER_PROGRESS message brings a percent and a kind, from which
 * the caption, bar and text are set, and closing it posts an operation to the main window. The
 * password prompt is modal and reached through RunProgramPasswordPrompt, which copies the typed
 * characters into the caller's buffer.
 */
#include "comm/dialogs/transferdlgs.h"

#include "comm/deviceopcodes.h"
#include "editor/zorelview_ids.h"
#include "platform/stringtable.h"
#include "platform/ui/app.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"
#include "resources/link_ids.h"

#include <algorithm>
#include <cstring>

namespace {

// An unknown id gives an empty string, so callers need no null test.
CString LinkString(UINT id)
{
    const char16_t* text = AfxLookupString(id);
    return text ? CString(text) : CString();
}

} // namespace

// ---------------------------------------------------------------- progress

IMPLEMENT_DYNAMIC(CTransferProgressDlg, CDialog)

BEGIN_MESSAGE_MAP(CTransferProgressDlg, CDialog)
    ON_MESSAGE(WM_TRANSFER_PROGRESS, &CTransferProgressDlg::OnTransferProgress)
END_MESSAGE_MAP()

CTransferProgressDlg::CTransferProgressDlg(CWnd* pParentWnd) : CDialog(IDD_LINK_PROGRESS, pParentWnd) {}

BOOL CTransferProgressDlg::Create() { return CDialog::Create(IDD_LINK_PROGRESS, m_pParentWnd); }

void CTransferProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINK_PROGRESS_BAR, m_progress);
}

BOOL CTransferProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text;
    text.Format(u"Writing Program - %d%s", m_progress.GetPos(), u"%");
    SetDlgItemText(IDC_LINK_PROGRESS_TEXT, text);
    const CSize screen = AfxGetScreenSize();
    // Centres a window of about 300 by 120: a 1920 by 1080 screen gives 810, 480. With no screen
    // size known, the window stays where it is.
    if (screen.cx > 0 || screen.cy > 0)
        SetWindowPos(nullptr, screen.cx / 2 - 150, screen.cy / 2 - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow();
    return TRUE;
}

LRESULT CTransferProgressDlg::OnTransferProgress(WPARAM wParam, LPARAM lParam)
{
    m_nKind = static_cast<int>(lParam);
    const int value = static_cast<int>(wParam);
    const char16_t* format = nullptr;
    UINT caption = IDS_PC_TO_DEVICE;
    switch (m_nKind) {
    case kProgressSettings: format = u"It's writing or Factory Resetting - %d%%"; break;
    case kProgressUpload: format = u"UpLoading Program - %d%%"; caption = IDS_DEVICE_TO_PC; break;
    case kProgressDownload: format = u"DownLoading Program - %d%%"; break;
    // An unknown kind leaves caption, bar and text alone, although m_nKind has already taken it.
    default: return 0;
    }
    SetWindowText(LinkString(caption));
    m_progress.SetPos(value);
    CString text;
    text.Format(format, value);
    SetDlgItemText(IDC_LINK_PROGRESS_TEXT, text);
    return 0;
}

void CTransferProgressDlg::OnCancel()
{
    // Posted instead of sent, so the main window handles it only after this handler has finished.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_DEVICE_OPERATION, kOpProgressClosed, 0);
    EndDialog(IDCANCEL);
    // A modeless dialog is only hidden by EndDialog; the window itself has to be destroyed here.
    DestroyWindow();
}

// ---------------------------------------------------------------- password

IMPLEMENT_DYNAMIC(CProgramPasswordDlg, CDialog)

BEGIN_MESSAGE_MAP(CProgramPasswordDlg, CDialog)
END_MESSAGE_MAP()

CProgramPasswordDlg::CProgramPasswordDlg(CWnd* pParentWnd) : CDialog(IDD_LINK_PASSWORD, pParentWnd) {}

void CProgramPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LINK_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 8); // also keeps a ninth character from being typed
}

BOOL CProgramPasswordDlg::PreTranslateMessage(MSG* pMsg)
{
    // Return is taken as OK before the edit control can receive it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnOK();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

int RunProgramPasswordPrompt(CWnd* pParentWnd, BYTE* password)
{
    CProgramPasswordDlg dlg(pParentWnd);
    const int result = static_cast<int>(dlg.DoModal());
    if (result == IDOK) {
        // The limit is applied again here because the caller's buffer holds just 8 bytes. On
        // cancel the buffer is not touched, and no terminator is ever added.
        const int n = std::min(dlg.m_strPassword.GetLength(), 8);
        for (int i = 0; i < n; ++i)
            password[i] = static_cast<BYTE>(dlg.m_strPassword[i] & 0xFF);
    }
    return result;
}
