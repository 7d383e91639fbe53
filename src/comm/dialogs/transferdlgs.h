// The two small windows of the transfers: the modeless progress window the
// device operations drive while they run, and the prompt for the module's
// program password before an upload of a protected program.
#pragma once

#include "platform/ui/dialog.h"

class CTransferProgressDlg : public CDialog {
    DECLARE_DYNAMIC(CTransferProgressDlg)
public:
    // The parent (the main frame) is named here; Create passes none.
    explicit CTransferProgressDlg(CWnd* pParentWnd = nullptr);

    BOOL Create();

    CProgressCtrl m_progress;
    int m_nKind = 0; // display kind of the last progress message

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // wParam the percent, lParam the display kind (2 settings, 6 upload, 7 download and clear).
    LRESULT OnTransferProgress(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
};

class CProgramPasswordDlg : public CDialog {
    DECLARE_DYNAMIC(CProgramPasswordDlg)
public:
    explicit CProgramPasswordDlg(CWnd* pParentWnd = nullptr);

    // At most 8 characters, letters turned to upper case as they are typed
    // (the Parameter page keeps passwords in upper case); any other
    // character a program file may hold is taken as typed, and the module
    // compares their low bytes.
    CString m_strPassword;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()
};

// Runs the password prompt; on OK the low byte of each typed character goes
// into password (8 bytes; the bytes after the typed ones are left as they
// are). Returns IDOK or IDCANCEL.
int RunProgramPasswordPrompt(CWnd* pParentWnd, BYTE* password);
