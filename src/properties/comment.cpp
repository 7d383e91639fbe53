/*
 * Implements two comment pages and the sheet that holds the second one. CComment exchanges a plain
 * text and fits its edit to the neighbouring parameter page. CInsComments also lets the user
 * choose font and colour: the choice stays in working copies until OnOK commits them and measures
 * the text with MeasureCommentExtent. CInsCommentsPropSh shows that page with OK, Cancel and Help.
 */
#include "properties/comment.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CComment, CPropertyPage)
IMPLEMENT_DYNAMIC(CInsComments, CPropertyPage)
IMPLEMENT_DYNAMIC(CInsCommentsPropSh, CPropertySheet)

BEGIN_MESSAGE_MAP(CComment, CPropertyPage)
    ON_EN_CHANGE(IDC_PAGE_COMMENT_TEXT, &CComment::OnTextChanged)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CInsComments, CPropertyPage)
    ON_BN_CLICKED(IDC_COMMENT_FONT, &CInsComments::OnFont)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CInsCommentsPropSh, CPropertySheet)
    ON_COMMAND(IDHELP, &CInsCommentsPropSh::OnHelp)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- CComment

CComment::CComment() : CPropertyPage(IDD_PAGE_COMMENT) { m_psp.dwFlags |= PSP_HASHELP; }

// The one path between m_strComment and the edit, in both directions; a text set from outside
// shows only after an exchange.
void CComment::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAGE_COMMENT_TEXT, m_strComment);
}

BOOL CComment::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_PAGE_COMMENT_TEXT)) {
        CRect r;
        edit->GetWindowRect(&r);
        ScreenToClient(&r);
        // The comment fills the tab like the parameter page beside it.
        CSize size(r.Width() + 120, r.Height());
        // A parameter page of 400 x 300 gives an edit of 375 x 280. Without one the edit keeps its
        // height and becomes 120 wider.
        if (!m_rcParamPage.IsRectEmpty())
            size = CSize(m_rcParamPage.Width() - 25, m_rcParamPage.Height() - 20);
        edit->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        edit->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

// Redirects the key to the page before the base class looks at it, so the edit does not get to
// handle it. Other keys pass unchanged.
BOOL CComment::PreTranslateMessage(MSG* pMsg)
{
    // Esc closes the sheet even while the multi-line edit has the focus.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        pMsg->hwnd = m_hWnd;
    return CPropertyPage::PreTranslateMessage(pMsg);
}

void CComment::OnTextChanged() { SetModified(TRUE); }

// ---------------------------------------------------------------- CInsComments

CInsComments::CInsComments() : CPropertyPage(IDD_PAGE_INS_COMMENTS) {}

void CInsComments::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAGE_COMMENT_TEXT, m_strComment);
}

BOOL CInsComments::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_PAGE_COMMENT_TEXT)) {
        CRect r;
        edit->GetWindowRect(&r);
        edit->SetWindowPos(nullptr, 0, 0, r.Width() + 40, r.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    // The working copies start from the committed values, so m_lfFont and m_crColor must be set
    // before the page opens. OK without a visit to the font dialog then writes the same values
    // back.
    m_lfEdit = m_lfFont;
    m_crEdit = m_crColor;
    return TRUE;
}

// Changes the working copies only; cancelling the font dialog leaves them as they were, and
// cancelling the sheet leaves the committed font and colour.
void CInsComments::OnFont()
{
    LOGFONT lf = m_lfEdit;
    CFontDialog dlg(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
    // CF_EFFECTS offers a colour in the dialog; it starts from this value, so it has to be set
    // before DoModal.
    dlg.m_cf.rgbColors = m_crEdit;
    if (dlg.DoModal() != IDOK)
        return;
    dlg.GetCurrentFont(&m_lfEdit);
    m_crEdit = dlg.GetColor();
}

// Example: a line height of 16 and three lines of 30, 80 and 20 pixels, with "Comment" 50 wide,
// give 80 x 48. The height follows lineCount alone, even if the text has fewer "\r\n" parts; parts
// beyond lineCount are not measured.
CommentExtent MeasureCommentExtent(CDC* dc, const CString& text, int lineCount)
{
    CommentExtent e;
    const int lineHeight = dc->GetTextExtent(text).cy;
    int width = dc->GetTextExtent(u"Comment").cx;
    e.height = lineCount * lineHeight;
    CString rest = text;
    for (int i = 0; i < lineCount; ++i) {
        const int cut = rest.Find(u"\r\n");
        // The last part has no separator behind it; after it nothing is left to measure.
        if (cut < 0) {
            width = std::max<int>(width, dc->GetTextExtent(rest).cx);
            break;
        }
        width = std::max<int>(width, dc->GetTextExtent(rest.Left(cut)).cx);
        rest = rest.Mid(cut + 2);
    }
    e.width = width;
    return e;
}

// Commits font and colour first, because the measuring font is made from m_lfFont. Without the
// edit control the text counts as one line.
void CInsComments::OnOK()
{
    m_crColor = m_crEdit;
    m_lfFont = m_lfEdit;
    CClientDC dc(this);
    CFont font;
    font.CreateFontIndirect(&m_lfFont);
    CFont* old = dc.SelectObject(&font);
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_PAGE_COMMENT_TEXT));
    m_nLineCount = edit ? edit->GetLineCount() : 1;
    const CommentExtent e = MeasureCommentExtent(&dc, m_strComment, m_nLineCount);
    m_nTextWidth = e.width;
    m_nTextHeight = e.height;
    // A font must not be deleted while a device context has it selected, so the old one goes back
    // first.
    dc.SelectObject(old);
    font.DeleteObject();
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------- CInsCommentsPropSh

CInsCommentsPropSh::CInsCommentsPropSh(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    // The page is a member and lives as long as the sheet, so nothing has to delete it.
    AddPage(&m_page);
    m_psh.dwFlags |= PSH_HASHELP;
}

BOOL CInsCommentsPropSh::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    const struct {
        UINT id;
        const char16_t* text;
    } buttons[] = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}, {IDHELP, u"Help"}};
    for (const auto& b : buttons) {
        if (CWnd* w = GetDlgItem(static_cast<int>(b.id)))
            w->SetWindowText(b.text);
    }
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->ShowWindow(SW_HIDE);
    if (CWnd* help = GetDlgItem(IDHELP))
        help->EnableWindow(TRUE);
    // OK and Cancel move right into the gap the hidden Apply button leaves.
    for (UINT id : {IDOK, IDCANCEL}) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            // Each button moves by its own width plus 6: one at 200 with a width of 75 goes to
            // 281.
            w->MoveWindow(r.left + r.Width() + 6, r.top, r.Width(), r.Height());
        }
    }
    return TRUE;
}
