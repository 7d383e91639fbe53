// Property sheets: a tab per page above the OK, Cancel, Apply and Help buttons.
// A page leaves (tab change, OK, Apply) only when its data exchange accepts
// its values; OK and Apply then apply every page that has been shown.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CPropertySheet;

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT; // PSP_HASHELP, PSP_USETITLE
    UINT nIDTemplate = 0;
    LPCTSTR pszTitle = nullptr;  // the tab's text with PSP_USETITLE
    LPARAM lParam = 0;
};

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT; // PSH_NOAPPLYNOW, PSH_HASHELP, PSH_PROPTITLE, PSH_MODELESS
    UINT nStartPage = 0;
    LPCTSTR pszCaption = nullptr;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

    // Tells the sheet whether the page holds changes not applied yet (Apply button).
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // Asks the other pages (PSM_QUERYSIBLINGS); the first non-zero answer.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
    void CancelToClose();

    // The page becomes the active one: after its first activation it shows its members again.
    virtual BOOL OnSetActive();
    // The page is left (tab change, OK, Apply): FALSE keeps it, with its values refused.
    virtual BOOL OnKillActive();
    // Apply and OK: the default runs OnOK. FALSE keeps the sheet open on this page.
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void OnOK() override;
    void OnCancel() override;

    CPropertySheet* GetSheet() const;
    // The text of the page's tab.
    CString GetTitle() const;

    PROPSHEETPAGE m_psp;
    CString m_strCaption;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

protected:
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bModified = FALSE;
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;
    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // The pages stay the caller's; the sheet only shows them.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Leaves the active page first; FALSE when it refuses to be left.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    // With PSH_PROPTITLE the caption reads "Properties for " and the text.
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const { return m_pTab; }

    // IDOK or IDCANCEL (or what EndDialog gave).
    virtual INT_PTR DoModal();
    // A modeless sheet: without the standard buttons, as the class library makes it.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    void EndDialog(int nEndID);
    // PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW, PSBTN_HELP: as if the user pressed the button.
    BOOL PressButton(int nButton);
    BOOL IsModeless() const { return m_bModeless; }

    virtual BOOL OnInitDialog();

    PROPSHEETHEADER m_psh;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

    // ---- window layer
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnNcDestroy() override;

protected:
    BOOL CreateSheetWindow(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle, BOOL bModeless);
    // The standard processing of the sheet's buttons (after the message maps).
    BOOL DoButton(UINT nID);
    BOOL ApplyPages();
    BOOL ActivatePage(int nPage);
    BOOL CreatePageWindow(CPropertyPage* pPage);
    void LayoutButtons();
    void UpdateApplyButton();
    void UpdateHelpButton();
    void DeleteOwnControls();

    std::vector<CPropertyPage*> m_pages;
    CTabCtrl* m_pTab = nullptr;
    std::vector<CWnd*> m_ownControls; // the tab control and the buttons
    CRect m_rcPage;                   // where pages sit, in the sheet's client coordinates
    CSize m_baseUnits{6, 13};
    int m_nActive = -1;
    int m_nModalResult = -1;
    BOOL m_bEnded = FALSE;
    BOOL m_bInModalLoop = FALSE;
    BOOL m_bModeless = FALSE;
    friend class CPropertyPage;
};

// The tab control of a sheet.
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
