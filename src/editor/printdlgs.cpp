/*
 * Runs the print setup and page layout dialogs and draws the page preview. In the setup dialog the
 * button handlers change the orientation, paper and scale members and then mark the radio buttons
 * from them, while the editor shell holds the printer state. In the layout dialog the edits are
 * clamped while the user types, and OK checks the page total and whether the diagram still fits
 * before it accepts. The preview window paints from that dialog's page counts. Both dialogs
 * subclass their controls in OnInitDialog, after the base class has run.
 */
#include "editor/printdlgs.h"

#include "blocks/connectline.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/print_ids.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNoEnterButton, CButton)
IMPLEMENT_DYNAMIC(CNoEnterEdit, CEdit)
IMPLEMENT_DYNAMIC(CEllipsisStatic, CStatic)
IMPLEMENT_DYNAMIC(CPrintSetupDlg, CDialog)
IMPLEMENT_DYNAMIC(CPageLayoutDlg, CDialog)

namespace {

// Only the key-down message counts; the matching key-up passes on to the control.
BOOL IsEnterKey(const MSG* pMsg) { return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN; }

// The controls' own pre-translation; a failure there counts as handled.
template <class Base>
BOOL PreTranslateWithoutEnter(Base* control, MSG* pMsg)
{
    // TRUE reports the message as handled, so the dialog does not see the key and cannot press its
    // default button.
    if (IsEnterKey(pMsg))
        return TRUE;
    try {
        // The call is qualified with Base to bypass virtual dispatch; a plain call would come back
        // to the override and recurse without end.
        return control->Base::PreTranslateMessage(pMsg);
    } catch (const CException&) {
        return TRUE;
    }
}

// Texts of a dialog from the Chinese text map, where it has them.
void TranslateDialog(CDialog* dlg, UINT dialogId, std::initializer_list<UINT> controls)
{
    CEditorShell& shell = GetEditorShell();
    CString text;
    // An id of 0 leaves the window title as it is, which the setup dialog uses.
    if (dialogId) {
        dlg->GetWindowText(text);
        dlg->SetWindowText(shell.LocalText(static_cast<WORD>(dialogId), text));
    }
    // The current text goes along with the id as the fallback, so it has to be read before it is
    // set.
    for (UINT id : controls) {
        dlg->GetDlgItemText(static_cast<int>(id), text);
        dlg->SetDlgItemText(static_cast<int>(id), shell.LocalText(static_cast<WORD>(id), text));
    }
}

constexpr UINT kPaperButtons[3] = {IDC_PAPER_A4, IDC_PAPER_A3, IDC_PAPER_A2};
// The order decides which entry of m_buttons takes which control. The length must equal that of
// m_buttons and the bound of the loop in OnInitDialog.
constexpr UINT kSetupButtons[8] = {IDC_HORIZONTAL, IDC_VERTICAL, IDC_SCALE_TO_PAPER, IDC_SCALE_TO_PAGE,
                                   IDC_SCALING,    IDC_PAPER_A2, IDC_PAPER_A3,       IDC_PAPER_A4};

// The text map's entry 1004 is the "Main/Ext. Module" label of the I/O pages,
// which shares the check box's id; the check box has its own text.
constexpr const char16_t* kUseAsDefaultChinese = u"设为默认值";

constexpr const char16_t* kTooManyPages =
    u"For the total number of pages(horizontal x vertical) only values between 1 and 100  are valid.";
// Used for blocks beyond either edge and for lines beyond the right edge; kLinesBelow is for lines
// beyond the bottom.
constexpr const char16_t* kBlocksOutside = u"There are not enough pages to contain all Block(s),so size update fail!!!";
constexpr const char16_t* kLinesBelow = u"There are not enough pages to contain all Block(s),so size update fail!";

// Draws the preview into the placeholder window of the dialog, through an off-screen copy.
class CLayoutPreviewWnd : public CWnd {
public:
    // The window keeps a bare pointer to the dialog and reads it at each paint, so the dialog must
    // outlive it.
    explicit CLayoutPreviewWnd(const CPageLayoutDlg* dlg) : m_pDlg(dlg) {}
    void OnPaint() override
    {
        CPaintDC dc(this);
        CQtDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap picture;
        picture.CreateCompatibleBitmap(&dc, kLayoutPreviewWidth, kLayoutPreviewHeight);
        CBitmap* old = mem.SelectObject(&picture);
        DrawPageLayoutPreview(&mem, m_pDlg->m_nHorizontal, m_pDlg->m_nVertical);
        dc.BitBlt(0, 0, kLayoutPreviewWidth, kLayoutPreviewHeight, &mem, 0, 0, SRCCOPY);
        // The bitmap has to leave the DC before both are destroyed: picture is declared last and
        // so goes first, while mem still exists.
        mem.SelectObject(old);
    }
    // The window owns itself once it is attached, so it must be created with new and not be
    // deleted by the dialog.
    void PostNcDestroy() override { delete this; }

private:
    const CPageLayoutDlg* m_pDlg;
};

} // namespace

// ---------------------------------------------------------------- small controls

BOOL CNoEnterButton::PreTranslateMessage(MSG* pMsg) { return PreTranslateWithoutEnter<CButton>(this, pMsg); }

BOOL CNoEnterEdit::PreTranslateMessage(MSG* pMsg) { return PreTranslateWithoutEnter<CEdit>(this, pMsg); }

CEllipsisStatic::CEllipsisStatic(UINT nFormat, BOOL bPathEllipsis) : m_nFormat(nFormat), m_bPathEllipsis(bPathEllipsis) {}

void CEllipsisStatic::SetPathEllipsis(BOOL bPath)
{
    // The mode may be set before or after the control has a window: without one ApplyStyle does
    // nothing, and PreSubclassWindow applies the stored mode later.
    m_bPathEllipsis = bPath;
    ApplyStyle();
}

void CEllipsisStatic::PreSubclassWindow() { ApplyStyle(); }

void CEllipsisStatic::ApplyStyle()
{
    if (!GetSafeHwnd())
        return;
    DWORD add = m_bPathEllipsis ? SS_PATHELLIPSIS : SS_ENDELLIPSIS;
    if (m_nFormat & DT_NOPREFIX)
        add |= SS_NOPREFIX;
    if (m_nFormat & DT_VCENTER)
        add |= SS_CENTERIMAGE;
    // The old ellipsis bits must be removed first, because they form one field: the end style
    // 0x4000 combined with the path style 0x8000 would give 0xC000, the word ellipsis.
    ModifyStyle(SS_ELLIPSISMASK | SS_NOPREFIX, add);
    // The text is shown again in the new style.
    CString text;
    GetWindowText(text);
    SetWindowText(text);
}

// ---------------------------------------------------------------- Print Setup

BEGIN_MESSAGE_MAP(CPrintSetupDlg, CDialog)
    ON_BN_CLICKED(IDC_HORIZONTAL, &CPrintSetupDlg::OnHorizontal)
    ON_BN_CLICKED(IDC_VERTICAL, &CPrintSetupDlg::OnVertical)
    ON_BN_CLICKED(IDC_SCALE_TO_PAPER, &CPrintSetupDlg::OnScaleToPaper)
    ON_BN_CLICKED(IDC_SCALE_TO_PAGE, &CPrintSetupDlg::OnScaleToPage)
    ON_BN_CLICKED(IDC_SCALING, &CPrintSetupDlg::OnScaling)
    ON_BN_CLICKED(IDC_PAPER_A4, &CPrintSetupDlg::OnPaperA4)
    ON_BN_CLICKED(IDC_PAPER_A3, &CPrintSetupDlg::OnPaperA3)
    ON_BN_CLICKED(IDC_PAPER_A2, &CPrintSetupDlg::OnPaperA2)
    ON_BN_CLICKED(IDC_PRINT_SETUP_BUTTON, &CPrintSetupDlg::OnSetup)
END_MESSAGE_MAP()

CPrintSetupDlg::CPrintSetupDlg(CWnd* pParent) : CDialog(IDD_PRINT_SETUP, pParent), m_printerName(DT_NOPREFIX | DT_VCENTER) {}

void CPrintSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PRINT_SCALE, m_dScale);
    // The range check belongs directly after the exchange of its control, since a failure puts the
    // focus back on the control exchanged last. Both bounds are accepted.
    DDV_MinMaxDouble(pDX, m_dScale, 0.0, 2.0);
    DDX_Check(pDX, IDC_PRINT_PARAMETERS, m_bPrintParameters);
}

BOOL CPrintSetupDlg::OnInitDialog()
{
    // The base call comes first: it fills the controls from the members.
    CDialog::OnInitDialog();
    m_editScale.SubclassDlgItem(IDC_PRINT_SCALE, this);
    for (int i = 0; i < 8; ++i)
        m_buttons[i].SubclassDlgItem(kSetupButtons[i], this);
    m_printerName.SubclassDlgItem(IDC_PRINTER_NAME, this);
    m_printerName.SetPathEllipsis(TRUE);
    TranslateDialog(this, 0, {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)});

    // The printer's own orientation replaces whatever the member held before.
    m_nOrientation = GetEditorShell().IsPrinterLandscape() ? 1 : 0;
    MarkOrientationButton();
    ShowPrinter();
    // Paper and scaling start from A4 and scale to page at each opening, so values a caller set
    // earlier do not survive.
    m_nPaperCode = 4;
    m_nScaleMode = 2;
    MarkScaleButton();
    // At first A4 and scale to page are the choices left enabled. A click on scale to page enables
    // all three paper buttons through ChooseScaleMode.
    GetDlgItem(IDC_SCALE_TO_PAPER)->EnableWindow(FALSE);
    GetDlgItem(IDC_SCALING)->EnableWindow(FALSE);
    MarkPaperButton();
    GetDlgItem(IDC_PAPER_A4)->EnableWindow(TRUE);
    GetDlgItem(IDC_PAPER_A3)->EnableWindow(FALSE);
    GetDlgItem(IDC_PAPER_A2)->EnableWindow(FALSE);
    GetDlgItem(IDC_PRINT_SCALE)->EnableWindow(FALSE);
    return TRUE;
}

void CPrintSetupDlg::MarkScaleButton()
{
    // Any mode other than 1 or 2 marks the scaling button; MarkPaperButton falls back to A4 in the
    // same way.
    const UINT id = m_nScaleMode == 1 ? IDC_SCALE_TO_PAPER : m_nScaleMode == 2 ? IDC_SCALE_TO_PAGE : IDC_SCALING;
    CheckRadioButton(IDC_SCALE_TO_PAPER, IDC_SCALING, static_cast<int>(id));
}

void CPrintSetupDlg::MarkPaperButton()
{
    const UINT id = m_nPaperCode == 2 ? IDC_PAPER_A2 : m_nPaperCode == 3 ? IDC_PAPER_A3 : IDC_PAPER_A4;
    CheckRadioButton(IDC_PAPER_A4, IDC_PAPER_A2, static_cast<int>(id));
}

void CPrintSetupDlg::MarkOrientationButton()
{
    CheckRadioButton(IDC_HORIZONTAL, IDC_VERTICAL, m_nOrientation == 1 ? IDC_HORIZONTAL : IDC_VERTICAL);
}

void CPrintSetupDlg::ShowPrinter()
{
    // The names are read anew at each call, because the page setup may have switched the printer
    // or the form.
    CEditorShell& shell = GetEditorShell();
    m_strPrinterName = shell.GetDefaultPrinterName();
    m_strFormName = shell.GetDefaultFormName();
    m_printerName.SetWindowText(m_strPrinterName);
    SetDlgItemText(IDC_PAPER_NAME, m_strFormName);
}

void CPrintSetupDlg::ChoosePaper(int code)
{
    // The code is stored before the marks are set, as the marks are derived from the members. All
    // three groups are marked again, so the orientation handlers use this as their refresh too.
    m_nPaperCode = code;
    MarkPaperButton();
    MarkScaleButton();
    MarkOrientationButton();
}

void CPrintSetupDlg::OnPaperA4() { ChoosePaper(4); }
void CPrintSetupDlg::OnPaperA3() { ChoosePaper(3); }
void CPrintSetupDlg::OnPaperA2() { ChoosePaper(2); }

void CPrintSetupDlg::OnHorizontal()
{
    // The shell gets the new orientation at the click, not at OK, and nothing in this dialog takes
    // it back on Cancel.
    GetEditorShell().SetPrinterOrientation(TRUE);
    m_nOrientation = 1;
    ChoosePaper(m_nPaperCode);
}

void CPrintSetupDlg::OnVertical()
{
    GetEditorShell().SetPrinterOrientation(FALSE);
    m_nOrientation = 0;
    ChoosePaper(m_nPaperCode);
}

void CPrintSetupDlg::ChooseScaleMode(int mode, BOOL paperEnabled, BOOL editEnabled)
{
    m_nScaleMode = mode;
    // Each scaling mode starts from A4, so the marks and the paper code agree.
    ChoosePaper(4);
    for (UINT id : kPaperButtons)
        GetDlgItem(static_cast<int>(id))->EnableWindow(paperEnabled);
    GetDlgItem(IDC_PRINT_SCALE)->EnableWindow(editEnabled);
}

// Mode 3 alone opens the scale edit, and mode 2 alone the paper buttons.
void CPrintSetupDlg::OnScaleToPaper() { ChooseScaleMode(1, FALSE, FALSE); }
void CPrintSetupDlg::OnScaleToPage() { ChooseScaleMode(2, TRUE, FALSE); }
void CPrintSetupDlg::OnScaling() { ChooseScaleMode(3, FALSE, TRUE); }

void CPrintSetupDlg::OnSetup()
{
    UpdateData(TRUE);
    CEditorShell& shell = GetEditorShell();
    // The shell must know the chosen orientation before its page setup opens. Afterwards printer,
    // form and orientation are read back, since the user may have changed them there.
    shell.SetPrinterOrientation(m_nOrientation == 1);
    shell.PageSetup();
    ShowPrinter();
    m_nOrientation = shell.IsPrinterLandscape() ? 1 : 0;
    MarkOrientationButton();
    MarkPaperButton();
}

// ---------------------------------------------------------------- Page Layout

BEGIN_MESSAGE_MAP(CPageLayoutDlg, CDialog)
    ON_EN_UPDATE(IDC_PAGES_HORIZONTAL, &CPageLayoutDlg::OnUpdateHorizontal)
    ON_EN_UPDATE(IDC_PAGES_VERTICAL, &CPageLayoutDlg::OnUpdateVertical)
END_MESSAGE_MAP()

CPageLayoutDlg::CPageLayoutDlg(CWnd* pParent) : CDialog(IDD_PAGE_LAYOUT, pParent) {}

void CPageLayoutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_USE_AS_DEFAULT, m_bUseAsDefault);
    DDX_Text(pDX, IDC_PAGES_HORIZONTAL, m_nHorizontal);
    DDX_Text(pDX, IDC_PAGES_VERTICAL, m_nVertical);
}

BOOL CPageLayoutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this, IDD_PAGE_LAYOUT,
                    {IDC_LABEL_HORIZONTAL, IDC_LABEL_VERTICAL, IDC_PREVIEW_GROUP, static_cast<UINT>(IDOK),
                     static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDHELP)});
    // Asking with an empty fallback tells whether the text map has an entry for this dialog; the
    // Chinese label is set only then.
    if (GetEditorShell().LocalText(IDD_PAGE_LAYOUT, CString()) != CString())
        SetDlgItemText(IDC_USE_AS_DEFAULT, kUseAsDefaultChinese);
    auto* preview = new CLayoutPreviewWnd(this);
    // A window that was not attached gets no PostNcDestroy and would leak, so it is deleted here.
    // An attached one deletes itself.
    if (!preview->SubclassDlgItem(IDC_LAYOUT_PREVIEW, this))
        delete preview;
    FitPreview();
    return TRUE;
}

void CPageLayoutDlg::FitPreview()
{
    CWnd* frame = GetDlgItem(IDC_LAYOUT_PREVIEW);
    if (!frame)
        return;
    // GetWindowRect answers in screen coordinates, but a child is moved in those of its parent's
    // client area.
    const auto rectOf = [this](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    const CRect r = rectOf(frame);
    // The frame grows and is never shrunk: a width of 200 gives dx = 53, a width of 300 gives 0.
    const int dx = std::max(0, kLayoutPreviewWidth - r.Width());
    const int dy = std::max(0, kLayoutPreviewHeight - r.Height());
    if (dx == 0 && dy == 0)
        return;
    frame->MoveWindow(r.left, r.top, r.Width() + dx, r.Height() + dy);
    if (CWnd* group = GetDlgItem(IDC_PREVIEW_GROUP)) {
        const CRect g = rectOf(group);
        group->MoveWindow(g.left, g.top, g.Width() + dx, g.Height() + dy);
    }
    // The buttons move right by the added width and keep their height in the dialog.
    for (int id : {IDOK, IDCANCEL, IDHELP})
        if (CWnd* button = GetDlgItem(id)) {
            const CRect b = rectOf(button);
            button->MoveWindow(b.left + dx, b.top, b.Width(), b.Height());
        }
    CRect w;
    GetWindowRect(&w);
    SetWindowPos(nullptr, 0, 0, w.Width() + dx, w.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
}

void CPageLayoutDlg::ClampEdit(UINT id)
{
    // An empty field reads as 0 and becomes 1. Setting the number sends the update message again,
    // but the nested call finds a value from 1 to 100 and stops there: 250 becomes 100 and stays.
    const int value = static_cast<int>(GetDlgItemInt(static_cast<int>(id), nullptr, TRUE));
    if (value <= 0)
        SetDlgItemInt(static_cast<int>(id), 1);
    else if (value > 100)
        SetDlgItemInt(static_cast<int>(id), 100);
}

void CPageLayoutDlg::OnUpdateHorizontal() { ClampEdit(IDC_PAGES_HORIZONTAL); }
void CPageLayoutDlg::OnUpdateVertical() { ClampEdit(IDC_PAGES_VERTICAL); }

CString CPageLayoutDlg::FindObjectOutside(int across, int down) const
{
    // The caller must have checked that m_pDocument is set.
    const CZorelDoc* doc = m_pDocument;
    const CSize page = doc->m_sizeScreen;
    const int width = page.cx * across;
    const int height = page.cy * down;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // Touching the edge already counts as outside: with pages 800 wide and 2 across, a block
        // at x 1500 with width 100 ends at 1600 and is reported.
        if (b->m_ptPos.y + b->m_size.cy >= height || b->m_ptPos.x + b->m_size.cx >= width)
            return kBlocksOutside;
    }
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        // The whole route is tested against the bottom before the right edge, so a line beyond
        // both gets the message for the bottom.
        for (int i = 0; i < line->m_route.GetSize(); ++i)
            if (line->m_route[i].y >= height)
                return kLinesBelow;
        for (int i = 0; i < line->m_route.GetSize(); ++i)
            if (line->m_route[i].x >= width)
                return kBlocksOutside;
    }
    return CString();
}

void CPageLayoutDlg::OnOK()
{
    // The numbers are read straight from the edits, so a refused total leaves the members
    // unchanged. 10 x 10 passes, 10 x 11 keeps the dialog open.
    const int across = static_cast<int>(GetDlgItemInt(IDC_PAGES_HORIZONTAL, nullptr, TRUE));
    const int down = static_cast<int>(GetDlgItemInt(IDC_PAGES_VERTICAL, nullptr, TRUE));
    if (static_cast<long long>(across) * down > 100) {
        AfxMessageBox(kTooManyPages, MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // Only a layout that shrinks in some direction is checked against the diagram; one that grows
    // or stays the same cannot push objects out.
    if (m_pDocument && (m_nHorizontal < m_pDocument->m_nPageLayout[0] || m_nVertical < m_pDocument->m_nPageLayout[1])) {
        const CString message = FindObjectOutside(m_nHorizontal, m_nVertical);
        if (!message.IsEmpty()) {
            AfxMessageBoxCaption(message, u"Page Size", MB_ICONERROR);
            // The members already hold the refused numbers here, so the caller has to go by the
            // dialog result.
            EndDialog(IDCANCEL);
            return;
        }
    }
    EndDialog(IDOK);
}

void DrawPageLayoutPreview(CDC* pDC, int across, int down)
{
    constexpr int kCellW = 24, kCellH = 16;
    pDC->FillSolidRect(0, 0, kLayoutPreviewWidth, kLayoutPreviewHeight, RGB(132, 130, 132));
    {
        // The braces end the pen's life early; it is taken out of the DC before that.
        CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = pDC->SelectObject(&frame);
        pDC->MoveTo(2, 2);
        pDC->LineTo(251, 2);
        pDC->LineTo(251, 163);
        pDC->LineTo(2, 163);
        pDC->LineTo(2, 2);
        pDC->SelectObject(old);
    }
    // Three pages across take 72 pixels: (253 - 72) / 2 + 2 puts the left edge at 92 and the right
    // one at 164. A grid larger than the preview gets a negative start and shows its middle part.
    const int left = (kLayoutPreviewWidth - kCellW * across) / 2 + 2;
    const int top = (kLayoutPreviewHeight - kCellH * down) / 2 + 2;
    const int right = left + kCellW * across;
    const int bottom = top + kCellH * down;
    CPen green(PS_SOLID, 2, RGB(0, 196, 98));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = pDC->SelectObject(&green);
    CBrush* oldBrush = pDC->SelectObject(&white);
    // The rectangle fills the cells white, so it must come before the grid lines.
    pDC->Rectangle(left, top, right, bottom);
    for (int c = 0; c < across; ++c) {
        pDC->MoveTo(left + c * kCellW, top);
        pDC->LineTo(left + c * kCellW, bottom);
    }
    for (int r = 0; r < down; ++r) {
        pDC->MoveTo(left, top + r * kCellH);
        pDC->LineTo(right, top + r * kCellH);
    }
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);

    CFont font;
    font.CreateFont(10, 6, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 4, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"");
    CFont* oldFont = pDC->SelectObject(&font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            CString number;
            // Pages count row by row from 1: with 3 across, the first page of the second row is 4.
            number.Format(u"%d", r * across + c + 1);
            // The 6 is the character width asked for in CreateFont, and the 10 below is its
            // height; they must change together. "12" starts 6 pixels into its cell, "100" starts
            // 3.
            const int x = left + c * kCellW + (kCellW - 6 * number.GetLength()) / 2;
            const int y = top + r * kCellH + (kCellH - 10) / 2;
            pDC->TextOut(x, y, number);
        }
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}
