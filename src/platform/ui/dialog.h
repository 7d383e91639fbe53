// Dialogs built from templates: modal (DoModal) and modeless (Create), with
// their controls found by id, data exchange (UpdateData / DoDataExchange) and
// the dialog keys (Esc cancels, Enter presses the default button).
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/wnd.h"

#include <functional>
#include <vector>

class CDataExchange;
class QFont;
class QWidget;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modal: IDOK, IDCANCEL or what EndDialog gave; -1 when the template is missing.
    virtual INT_PTR DoModal();
    // Modeless; the window shows when the template has WS_VISIBLE.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DlgTemplate* pTemplate, CWnd* pParentWnd = nullptr);
    // A modal dialog from a template not in the registry (kept by the caller).
    BOOL InitModalIndirect(const DlgTemplate* pTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog with the result; hides a modeless one.
    void EndDialog(int nResult);

    // UpdateData(bSave) (CWnd) runs DoDataExchange: FALSE when a value was refused; its
    // control then has the focus and the user was told.

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    // Dialog units of this dialog's font to pixels.
    void MapDialogRect(LPRECT lpRect) const;
    CSize GetBaseUnits() const { return m_baseUnits; }
    // The dialog keys: Esc, Enter and the default button. TRUE when the message was one.
    BOOL IsDialogMessage(LPMSG lpMsg);

    // ---- controls by id
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    // 0 with *lpTrans FALSE when the text is not a whole number of the kind asked.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    UINT m_nIDTemplate = 0;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    // ---- window layer
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnNcDestroy() override;
    BOOL IsModalLoopRunning() const { return m_bInModalLoop; }
    // Has EndDialog been called (a test script's loop may still be running)?
    BOOL IsDialogEnded() const { return m_bEnded; }
    // The template in use, or nullptr.
    const DlgTemplate* GetTemplate() const { return m_pTemplate; }

protected:
    // Builds the window and its controls from a template and runs WM_INITDIALOG.
    BOOL CreateFromTemplate(const DlgTemplate* pTemplate, CWnd* pParentWnd, BOOL bModal);
    const DlgTemplate* FindTemplate() const;
    void DeleteTemplateControls();

    const DlgTemplate* m_pTemplate = nullptr;
    const DlgTemplate* m_pIndirect = nullptr;
    std::vector<CWnd*> m_templateControls; // made for the template's items, owned
    CSize m_baseUnits{6, 13};
    int m_nModalResult = -1;
    BOOL m_bInModalLoop = FALSE;
    BOOL m_bEnded = FALSE;
    UINT m_nDefID = 0;
    BOOL m_bAsChild = FALSE; // made as a child of its parent (property pages)

    DECLARE_MESSAGE_MAP()
};

// ---- templates and dialog units

// The font of a template (its face mapped to one of the system, its size at 96 dots per inch).
QFont AfxDialogFont(const DlgTemplate& t);
// Average character width and height of a dialog font, computed the Windows way.
CSize AfxGetDialogBaseUnits(const QFont& font);
// Dialog units to pixels with base units.
CRect AfxMapDialogRect(const RECT& dlu, CSize baseUnits);
// Makes the template's controls as children of pParent (positions from dlu with the base
// units); the control objects are new'ed and appended to *pMade. FALSE when one failed.
BOOL AfxCreateTemplateControls(CWnd* pParent, const DlgTemplate& t, CSize baseUnits, std::vector<CWnd*>* pMade);
// Class name of a template control class.
LPCTSTR AfxDlgClassName(DlgClass cls);

// The dialog keys of a top-level dialog window for a key message of one of its
// controls: Esc sends IDCANCEL, Enter the focused push button or the default
// button (DM_GETDEFID, else IDOK). TRUE when the key was one of them.
BOOL AfxDialogKeys(CWnd* pDialog, LPMSG lpMsg);
// The same for a WM_KEYDOWN that reached the dialog window itself (no loop pre-translated it).
BOOL AfxDialogKeyDown(CWnd* pDialog, WPARAM wParam, LPARAM lParam);

// ---- modal loops and test scripts

// Called for every modal dialog, property sheet and common dialog when its loop starts
// (tests drive the dialog from it). A dialog still open when the hook returns is ended
// with IDCANCEL, so a script can never hang a test. Returns the previous hook.
using AfxModalHookFn = std::function<void(CWnd* pDialog)>;
AfxModalHookFn AfxSetModalHook(AfxModalHookFn fn);
AfxModalHookFn AfxGetModalHook();

// Installs a modal hook for its lifetime.
class CScopedModalHook {
public:
    explicit CScopedModalHook(AfxModalHookFn fn) : m_prev(AfxSetModalHook(std::move(fn))) {}
    ~CScopedModalHook() { AfxSetModalHook(m_prev); }
    CScopedModalHook(const CScopedModalHook&) = delete;
    CScopedModalHook& operator=(const CScopedModalHook&) = delete;

private:
    AfxModalHookFn m_prev;
};

// Runs the modal loop of a dialog window until *pEnded is set (the window layer's
// EndDialog sets it); calls the modal hook first. Private to dialogs and sheets.
void AfxRunModalLoop(CWnd* pDialog, BOOL* pEnded);
// Leaves a loop started by AfxRunModalLoop.
void AfxEndModalLoop(CWnd* pDialog);
