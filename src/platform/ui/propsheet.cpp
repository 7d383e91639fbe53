// Property sheets and pages.
#include "platform/ui/propsheet.h"

#include "platform/ui/app.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---------------------------------------------------------------- CPropertyPage

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }

// The template id doubles as the help id. The title flag is set only if the caption string loads;
// otherwise GetTitle goes on to the template's caption.
void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    m_nIDTemplate = nIDTemplate;
    m_nIDHelp = nIDTemplate;
    m_psp.nIDTemplate = nIDTemplate;
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = nullptr; // the caption member serves
    }
}

CPropertySheet* CPropertyPage::GetSheet() const { return dynamic_cast<CPropertySheet*>(GetParent()); }

// An explicit title comes first, then the template's caption, then the caption member, which may
// be empty.
CString CPropertyPage::GetTitle() const
{
    if (m_psp.dwFlags & PSP_USETITLE)
        return m_psp.pszTitle ? CString(m_psp.pszTitle) : m_strCaption;
    if (const DlgTemplate* t = FindTemplate(); t && t->caption)
        return CString(t->caption);
    return m_strCaption;
}

// The sheet answers the message by setting the flag of the page with this window and refreshing
// the Apply button. Without a window only the flag changes, and CreatePageWindow clears it again.
void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged;
    if (m_hWnd) {
        if (CWnd* sheet = GetParent())
            sheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
    }
}

// The sheet passes the query to its pages in order, the asking page included, and stops at the
// first nonzero answer. Pages without a window are skipped.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    CWnd* sheet = GetParent();
    return sheet ? sheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

void CPropertyPage::CancelToClose()
{
    if (CWnd* sheet = GetParent())
        sheet->SendMessage(PSM_CANCELTOCLOSE);
}

// CreatePageWindow sets the flag, so the activation that follows creation skips the transfer.
// Later activations copy the members into the controls again.
BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// A failed transfer returns FALSE, which keeps the page active when the user changes tabs and
// stops OK or Apply.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnInitDialog() { return CDialog::OnInitDialog(); }

// The sheet handles the dialog keys.
BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// ---------------------------------------------------------------- CPropertySheet

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() { DeleteOwnControls(); }

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CString caption;
    caption.LoadString(nIDCaption);
    Construct(caption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption ? pszCaption : u"";
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

// The list is emptied before anything is deleted, so a nested call finds nothing to delete twice.
// The tab control is in the list too, hence the pointer reset at the end.
void CPropertySheet::DeleteOwnControls()
{
    std::vector<CWnd*> own;
    own.swap(m_ownControls);
    for (CWnd* c : own)
        delete c;
    m_pTab = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    m_pages.push_back(pPage);
    // On an open sheet the tab appears at once; the page's window is made when it is first
    // activated.
    if (m_hWnd && m_pTab)
        m_pTab->InsertItem(static_cast<int>(m_pages.size()) - 1, pPage->GetTitle());
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    if (m_hWnd) {
        // A neighbour takes over while the indexes are still the old ones. Removing page 0 of 3
        // activates page 1, which the step after the erase turns into index 0; removing page 2
        // activates page 1, which keeps its index. ActivatePage does not ask the old page, so its
        // checks cannot hold up the removal.
        if (nPage == m_nActive && GetPageCount() > 1)
            ActivatePage(nPage > 0 ? nPage - 1 : 1);
        if (page->m_hWnd)
            page->DestroyWindow();
        if (m_pTab)
            m_pTab->DeleteItem(nPage);
    }
    m_pages.erase(m_pages.begin() + nPage);
    // Indexes above the removed page move down by one. The active index still equals the removed
    // one if no other page took over, and then no page is active.
    if (m_nActive > nPage)
        --m_nActive;
    else if (m_nActive == nPage)
        m_nActive = -1;
    if (m_pTab && m_nActive >= 0)
        m_pTab->SetCurSel(m_nActive);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return (nPage >= 0 && nPage < GetPageCount()) ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<size_t>(i)] == pPage)
            return i;
    }
    return -1;
}

// Before the window exists this is the requested start page, not yet checked against the number of
// pages.
int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    return m_nActive;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Without a window the choice is stored for OnInitDialog. With one, the page being left must
// accept first; ActivatePage itself does not ask it.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return FALSE;
    return ActivatePage(nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    CString caption(lpszText ? lpszText : u"");
    if (nStyle & PSH_PROPTITLE)
        caption = CString(u"Properties for ") + caption;
    m_strCaption = caption;
    if (m_hWnd)
        SetWindowText(caption);
}

// ---- windows

namespace {
// Carries the font from CreateSheetWindow into CreateWidget, which runs inside CreateEx and has no
// parameter for it. It points to a local variable, so it is set only around that call.
thread_local const QFont* t_sheetFont = nullptr;
using QfSheetWidget = QfWidgetT<QDialog>;

// The button texts in CreateSheetWindow and the visibility array in LayoutButtons use the same
// order; change all three together.
const UINT kButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
} // namespace

QWidget* CPropertySheet::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    QWidget* w = nullptr;
    // A child sheet is embedded as a plain widget. Otherwise it becomes a dialog owned by the
    // parent's top-level window.
    if (cs.style & WS_CHILD) {
        w = new QfWidget(parent);
    } else {
        auto* d = new QfSheetWidget(parent ? parent->window() : nullptr);
        d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
        d->setSizeGripEnabled(false);
        w = d;
    }
    if (t_sheetFont)
        w->setFont(*t_sheetFont);
    return w;
}

// Builds from the inside out: font and units, largest page, window, tab control, buttons, then the
// final size. WM_INITDIALOG comes last because activating the first page needs the tab control and
// the page rectangle.
BOOL CPropertySheet::CreateSheetWindow(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle, BOOL bModeless)
{
    if (m_hWnd)
        return FALSE;
    m_bModeless = bModeless;
    m_bEnded = FALSE;
    m_nModalResult = -1;
    m_nActive = -1;
    DeleteOwnControls();

    // The sheet's font is the first page's; every page fits the display area.
    const DlgTemplate* first = m_pages.empty() ? nullptr : m_pages.front()->FindTemplate();
    DlgTemplate fallback{0, 0, 0, 0, 212, 114, nullptr, nullptr, 0};
    const QFont font = AfxDialogFont(first ? *first : fallback);
    m_baseUnits = AfxGetDialogBaseUnits(font);
    CSize page(0, 0);
    for (CPropertyPage* p : m_pages) {
        if (const DlgTemplate* t = p->FindTemplate()) {
            const CRect r = AfxMapDialogRect(CRect(0, 0, t->cx, t->cy), m_baseUnits);
            // Width and height are maximised separately, so pages of 200 x 100 and 150 x 140
            // pixels give an area of 200 x 140.
            page.cx = std::max<LONG>(page.cx, r.Width());
            page.cy = std::max<LONG>(page.cy, r.Height());
        }
    }
    // With no page templates the area falls back to 212 x 114 dialog units.
    if (page.cx == 0 || page.cy == 0)
        page = AfxMapDialogRect(CRect(0, 0, 212, 114), m_baseUnits).Size();

    // Created hidden, so the sheet does not appear half built; Create shows it afterwards if the
    // caller's style asked for that.
    DWORD style = dwStyle & ~WS_VISIBLE;
    if (!(style & WS_CHILD))
        style |= WS_POPUP;
    t_sheetFont = &font;
    const BOOL made = CreateEx(dwExStyle, u"#32770", m_strCaption, style, 0, 0, 100, 100,
                               pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
    t_sheetFont = nullptr;
    if (!made)
        return FALSE;
    // Kept to test at the end whether the window survived its own initialisation.
    const HWND h = m_hWnd;

    // Tab control around the display area, margins of 7 dialog units.
    const int mx = MulDiv(7, m_baseUnits.cx, 4);
    // Vertical dialog units are eighths of the base height: with a base of 16, 7 units are 14
    // pixels.
    const int my = MulDiv(7, m_baseUnits.cy, 8);
    m_pTab = new CTabCtrl;
    m_ownControls.push_back(m_pTab);
    m_pTab->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, CRect(0, 0, 200, 200), this, AFX_IDC_TAB_CONTROL);
    for (int i = 0; i < GetPageCount(); ++i)
        m_pTab->InsertItem(i, m_pages[static_cast<size_t>(i)]->GetTitle());
    CRect tab(0, 0, page.cx, page.cy);
    // TRUE grows the page area to the full tab control, which is then moved to the margins. The
    // later call with FALSE goes the other way and gives the page rectangle in the sheet's client
    // coordinates.
    m_pTab->AdjustRect(TRUE, &tab);
    tab.OffsetRect(mx - tab.left, my - tab.top);
    m_pTab->MoveWindow(&tab);
    m_rcPage = tab;
    m_pTab->AdjustRect(FALSE, &m_rcPage);

    // The standard buttons, all made; those the flags leave out are hidden.
    const LPCTSTR texts[] = {u"OK", u"Cancel", u"&Apply", u"Help"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new CButton;
        m_ownControls.push_back(b);
        const DWORD bs = (kButtons[i] == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_CHILD | WS_TABSTOP;
        b->Create(texts[i], bs, CRect(0, 0, 10, 10), this, kButtons[i]);
    }
    LayoutButtons();
    const int bh = MulDiv(14, m_baseUnits.cy, 8);
    // Below the tabs come a margin, the button row and another margin, matching the row position
    // that LayoutButtons computes.
    const CRect client(0, 0, tab.right + mx, tab.bottom + my + bh + my);
    m_pWidget->resize(client.Width(), client.Height());
    if (!(style & WS_CHILD)) {
        QWidget* owner = m_pWidget->parentWidget();
        // Centred over the owner, else on the primary screen's free area, else on an assumed 1024
        // x 768.
        const QRect area = owner ? owner->geometry()
                                 : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                     : QRect(0, 0, 1024, 768));
        m_pWidget->move(area.center() - QPoint(client.Width() / 2, client.Height() / 2));
    }
    SendMessage(WM_INITDIALOG, 0, 0);
    return IsWindow(h);
}

// Places the buttons from right to left, ending at the tab control's right edge, so the tab
// control must be in position first. With a base width of 8 a button is 100 wide and the gap 8:
// for a right edge of 500 and no Help button, Apply starts at 400, Cancel at 292 and OK at 184.
void CPropertySheet::LayoutButtons()
{
    if (!m_pTab)
        return;
    CRect tab;
    m_pTab->GetWindowRect(&tab);
    ScreenToClient(&tab);
    const int bw = MulDiv(50, m_baseUnits.cx, 4);
    const int bh = MulDiv(14, m_baseUnits.cy, 8);
    const int gap = MulDiv(4, m_baseUnits.cx, 4);
    const int y = tab.bottom + MulDiv(7, m_baseUnits.cy, 8);
    BOOL help = (m_psh.dwFlags & PSH_HASHELP) != 0;
    // One page with help is enough to show the button; ActivatePage then enables it to suit the
    // current page.
    for (CPropertyPage* p : m_pages)
        help = help || (p->m_psp.dwFlags & PSP_HASHELP);
    const BOOL shown[] = {TRUE, TRUE, !(m_psh.dwFlags & PSH_NOAPPLYNOW), help};
    int x = tab.right;
    for (int i = 3; i >= 0; --i) {
        CWnd* b = GetDlgItem(static_cast<int>(kButtons[i]));
        if (!b)
            continue;
        if (shown[i]) {
            x -= bw;
            b->MoveWindow(x, y, bw, bh);
            x -= gap;
            b->ShowWindow(SW_SHOW);
        } else {
            // A hidden button does not move x, so it leaves no gap in the row.
            b->MoveWindow(x - bw, y, bw, bh);
            b->ShowWindow(SW_HIDE);
        }
    }
    UpdateApplyButton();
}

BOOL CPropertySheet::OnInitDialog()
{
    int start = static_cast<int>(m_psh.nStartPage);
    // A start page out of range falls back to the first page.
    if (start < 0 || start >= GetPageCount())
        start = 0;
    ActivatePage(start);
    if (m_bModeless) {
        // Modeless sheets come without their buttons: cut at the buttons' top, hide them.
        CWnd* ok = GetDlgItem(IDOK);
        if (ok && m_pWidget) {
            CRect r;
            ok->GetWindowRect(&r);
            ScreenToClient(&r);
            m_pWidget->resize(m_pWidget->width(), r.top);
        }
        for (UINT id : kButtons) {
            if (CWnd* b = GetDlgItem(static_cast<int>(id))) {
                b->ShowWindow(SW_HIDE);
                b->EnableWindow(FALSE);
            }
        }
    }
    return TRUE;
}

// The state is reset before the window is made, so a change flagged while the page is being
// created is not wiped out afterwards. Without a template no window can be made.
BOOL CPropertySheet::CreatePageWindow(CPropertyPage* pPage)
{
    const DlgTemplate* t = pPage->FindTemplate();
    if (!t)
        return FALSE;
    pPage->m_bAsChild = TRUE;
    pPage->m_pParentWnd = this;
    pPage->m_bFirstSetActive = TRUE;
    pPage->m_bModified = FALSE;
    if (!pPage->CreateFromTemplate(t, this, FALSE))
        return FALSE;
    pPage->MoveWindow(&m_rcPage);
    // The page and the tab control are both children of the sheet and overlap, so the page must be
    // on top.
    if (pPage->GetWidget())
        pPage->GetWidget()->raise();
    return TRUE;
}

// Makes the page's window on first use and switches to it without asking the old page; callers
// that need its consent call OnKillActive first. Creation and OnSetActive run page code that may
// close the sheet, so the handles are tested after both.
BOOL CPropertySheet::ActivatePage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (!page || !m_hWnd)
        return FALSE;
    const HWND h = m_hWnd;
    if (!page->m_hWnd && !CreatePageWindow(page))
        return FALSE;
    if (!IsWindow(h))
        return FALSE;
    CPropertyPage* old = GetPage(m_nActive);
    // Set before OnSetActive, so code running there already sees the new page as the active one.
    m_nActive = nPage;
    if (m_pTab)
        m_pTab->SetCurSel(nPage);
    page->OnSetActive();
    if (!IsWindow(h) || !page->m_hWnd)
        return FALSE;
    page->ShowWindow(SW_SHOW);
    // The old page is hidden after the new one is shown, so the display area is not left empty in
    // between.
    if (old && old != page && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    // The Help button serves the pages that have help.
    if (CWnd* help = GetDlgItem(IDHELP); help && !m_bModeless)
        help->EnableWindow((page->m_psp.dwFlags & PSP_HASHELP) || (m_psh.dwFlags & PSH_HASHELP));
    return TRUE;
}

void CPropertySheet::UpdateApplyButton()
{
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    if (!apply)
        return;
    BOOL any = FALSE;
    // Pages never opened have no window and do not count as changed.
    for (CPropertyPage* p : m_pages)
        any = any || (p->m_hWnd && p->m_bModified);
    apply->EnableWindow(any);
}

void CPropertySheet::UpdateHelpButton() {}

// The active page hands over its values first, then the pages with windows apply in order. The
// first refusal stops the run and brings that page to the front; pages before it have already been
// applied. The change flags are cleared only when all have accepted.
BOOL CPropertySheet::ApplyPages()
{
    const HWND h = m_hWnd;
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return FALSE;
    // OnApply may close the sheet, so the window is tested before each page.
    for (int i = 0; i < GetPageCount() && IsWindow(h); ++i) {
        CPropertyPage* p = m_pages[static_cast<size_t>(i)];
        if (!p->m_hWnd)
            continue;
        if (!p->OnApply()) {
            if (IsWindow(h) && i != m_nActive)
                ActivatePage(i);
            return FALSE;
        }
    }
    if (!IsWindow(h))
        return FALSE;
    for (CPropertyPage* p : m_pages)
        p->m_bModified = FALSE;
    UpdateApplyButton();
    return TRUE;
}

// The result says whether the id is one of the sheet's buttons, not whether the action succeeded:
// OK with a refusing page still returns TRUE and leaves the sheet open.
BOOL CPropertySheet::DoButton(UINT nID)
{
    const HWND h = m_hWnd;
    switch (nID) {
    case IDOK:
        if (!ApplyPages())
            return TRUE;
        if (IsWindow(h))
            EndDialog(IDOK);
        return TRUE;
    case IDCANCEL: {
        // Only the active page can veto the cancel; after that the pages with windows are reset.
        if (CPropertyPage* active = GetActivePage(); active && !active->OnQueryCancel())
            return TRUE;
        for (int i = 0; i < GetPageCount() && IsWindow(h); ++i) {
            if (CPropertyPage* p = m_pages[static_cast<size_t>(i)]; p->m_hWnd)
                p->OnReset();
        }
        if (IsWindow(h))
            EndDialog(IDCANCEL);
        return TRUE;
    }
    case ID_APPLY_NOW:
        ApplyPages();
        return TRUE;
    case IDHELP:
        // Help goes to the active page as an ordinary ID_HELP command, so its command handlers
        // answer it.
        if (CPropertyPage* active = GetActivePage())
            active->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
        return TRUE;
    default:
        return FALSE;
    }
}

// Sends the same message as a click, so handlers for the button see it before DoButton does. It
// also works when the button is hidden.
BOOL CPropertySheet::PressButton(int nButton)
{
    UINT id = 0;
    switch (nButton) {
    case PSBTN_OK: id = IDOK; break;
    case PSBTN_CANCEL: id = IDCANCEL; break;
    case PSBTN_APPLYNOW: id = ID_APPLY_NOW; break;
    case PSBTN_HELP: id = IDHELP; break;
    default: return FALSE;
    }
    CWnd* b = GetDlgItem(static_cast<int>(id));
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b ? b->GetSafeHwnd() : nullptr));
    return TRUE;
}

// In a modal loop this only ends the loop, and DoModal destroys the window afterwards. A modeless
// sheet is destroyed here. Before the modal loop starts, only the result and the ended flag are
// recorded.
void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    m_bEnded = TRUE;
    if (m_bInModalLoop)
        AfxEndModalLoop(this);
    else if (m_bModeless && m_hWnd)
        DestroyWindow();
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd)
        return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // If the sheet was ended while it was being set up, its result is returned; otherwise -1
    // reports that it could not be made.
    if (!CreateSheetWindow(parent, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, FALSE))
        return m_bEnded ? m_nModalResult : -1;
    const HWND h = m_hWnd;
    m_bInModalLoop = TRUE;
    AfxRunModalLoop(this, &m_bEnded);
    m_bInModalLoop = FALSE;
    // Taken before the window goes. A loop that stopped without EndDialog, as when the window was
    // destroyed from elsewhere, counts as Cancel.
    const INT_PTR result = m_bEnded ? m_nModalResult : IDCANCEL;
    if (IsWindow(h))
        DestroyWindow();
    return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    // A style of -1 asks for the default one, which includes WS_VISIBLE.
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP | WS_VISIBLE;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    if (!CreateSheetWindow(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd(), dwStyle, dwExStyle, TRUE))
        return FALSE;
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CPropertySheet::OnNcDestroy()
{
    // Destroying the window from elsewhere must also end the modal loop, or DoModal would go on
    // waiting for a sheet that is gone.
    if (m_bInModalLoop)
        AfxEndModalLoop(this);
    m_nActive = -1;
    DeleteOwnControls();
    CWnd::OnNcDestroy();
}

BOOL CPropertySheet::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A message map entry for WM_INITDIALOG takes precedence over the virtual method.
    if (message == WM_INITDIALOG && !FindMessageEntry(message)) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || !m_pTab || hdr->hwndFrom != m_pTab->GetSafeHwnd())
        return FALSE;
    // A TRUE result makes the tab control keep its present tab.
    if (hdr->code == TCN_SELCHANGING) {
        // The page being left checks its values first.
        CPropertyPage* active = GetActivePage();
        *pResult = (active && !active->OnKillActive()) ? TRUE : FALSE;
        return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE) {
        // The tab control has already changed its selection by now, so the sheet only follows it.
        ActivatePage(m_pTab->GetCurSel());
        *pResult = 0;
        return TRUE;
    }
    return FALSE;
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Ids that are not sheet buttons go on to the base class.
        if (HIWORD(wParam) == BN_CLICKED && DoButton(LOWORD(wParam)))
            return 0;
        break;
    case WM_CLOSE:
        // The close box acts as Cancel, so the active page can refuse it through OnQueryCancel.
        PressButton(PSBTN_CANCEL);
        return 0;
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        for (CPropertyPage* p : m_pages) {
            if (p->m_hWnd && reinterpret_cast<WPARAM>(p->m_hWnd) == wParam)
                p->m_bModified = message == PSM_CHANGED;
        }
        UpdateApplyButton();
        return 0;
    case PSM_QUERYSIBLINGS:
        for (size_t i = 0; i < m_pages.size(); ++i) {
            CPropertyPage* p = m_pages[i];
            if (!p->m_hWnd)
                continue;
            if (const LRESULT r = p->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam))
                return r;
        }
        return 0;
    case PSM_SETCURSEL:
        // A page handle in lParam takes precedence over the index in wParam. An unknown handle
        // fails rather than falling back to the index.
        if (lParam) {
            for (int i = 0; i < GetPageCount(); ++i) {
                if (reinterpret_cast<LPARAM>(m_pages[static_cast<size_t>(i)]->m_hWnd) == lParam)
                    return SetActivePage(i);
            }
            return FALSE;
        }
        return SetActivePage(static_cast<int>(wParam));
    case PSM_PRESSBUTTON:
        return PressButton(static_cast<int>(wParam));
    case PSM_APPLY:
        return ApplyPages();
    case PSM_SETTITLE:
        SetTitle(reinterpret_cast<LPCTSTR>(lParam), static_cast<UINT>(wParam));
        return 0;
    // For changes that can no longer be cancelled: OK becomes Close and Cancel is disabled.
    case PSM_CANCELTOCLOSE:
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->SetWindowText(u"Close");
        if (CWnd* cancel = GetDlgItem(IDCANCEL))
            cancel->EnableWindow(FALSE);
        return 0;
    case PSM_GETTABCONTROL:
        return reinterpret_cast<LRESULT>(m_pTab ? m_pTab->GetSafeHwnd() : nullptr);
    case PSM_GETCURRENTPAGEHWND: {
        CPropertyPage* p = GetPage(m_nActive);
        return reinterpret_cast<LRESULT>(p ? p->GetSafeHwnd() : nullptr);
    }
    // Reports OK as the default button, with the id in the low word and the marker that there is
    // one in the high word.
    case DM_GETDEFID:
        return MAKELONG(static_cast<WORD>(IDOK), DC_HASDEFID);
    case WM_KEYDOWN:
        if (AfxDialogKeyDown(this, wParam, lParam))
            return 0;
        break;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // The normal translation comes first; dialog keys are tried only on messages it did not take.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return AfxDialogKeys(this, pMsg);
}
