/*
 * Links a list of block labels to the diagram: a typed search, a list selection, a double click
 * and OK each lead to SelectEntry, which turns the row into a block number and has the active view
 * select that block and scroll to it. The row-to-number map is filled when the dialog opens. Its
 * position is kept in file-level variables, so it reopens where it was closed. The spacing dialog
 * only exchanges its two values with its controls.
 */
#include "editor/editdialogs.h"

#include "editor/blocklist.h"
#include "editor/editorshell.h"
#include "editor/zorelview.h"
#include "platform/ui/app.h"
#include "platform/ui/ddx.h"
#include "platform/ui/frame.h"

namespace {

// The dialog's last place in this run; unset until it was first closed.
CRect g_rectSelectBlock;
bool g_bSelectBlockPlaced = false;

} // namespace

IMPLEMENT_DYNAMIC(CSelectBlockDlg, CDialog)

BEGIN_MESSAGE_MAP(CSelectBlockDlg, CDialog)
    ON_EN_CHANGE(IDC_SELECT_BLOCK_SEARCH, &CSelectBlockDlg::OnSearchChange)
    ON_LBN_SELCHANGE(IDC_SELECT_BLOCK_LIST, &CSelectBlockDlg::OnSelectionChange)
    ON_LBN_DBLCLK(IDC_SELECT_BLOCK_LIST, &CSelectBlockDlg::OnListDoubleClick)
END_MESSAGE_MAP()

CSelectBlockDlg::CSelectBlockDlg(CWnd* pParent) : CDialog(IDD_SELECT_BLOCK, pParent) {}

CZorelView* CSelectBlockDlg::GetActiveDiagramView()
{
    CWnd* main = AfxGetMainWnd();
    auto* frame = main ? DYNAMIC_DOWNCAST(CFrameWnd, main) : nullptr;
    CFrameWnd* child = frame ? frame->GetActiveFrame() : nullptr;
    CView* view = child ? child->GetActiveView() : nullptr;
    return view ? DYNAMIC_DOWNCAST(CZorelView, view) : nullptr;
}

BOOL CSelectBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // SWP_NOSIZE makes the zero width and height ignored, so only the position is restored.
    if (g_bSelectBlockPlaced)
        SetWindowPos(nullptr, g_rectSelectBlock.left, g_rectSelectBlock.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    auto* list = DYNAMIC_DOWNCAST(CListBox, GetDlgItem(IDC_SELECT_BLOCK_LIST));
    if (list) {
        list->ResetContent();
        m_indexToNumber.clear();
        if (CZorelView* view = GetActiveDiagramView())
            for (const SelectBlockEntry& e : BuildSelectBlockEntries(view->GetDocument()))
                m_indexToNumber[list->AddString(e.text)] = e.number;
    }
    CEditorShell& shell = GetEditorShell();
    CString caption;
    GetWindowText(caption);
    // The resource text goes along as the fallback; the built-in shell returns it unchanged.
    SetWindowText(shell.LocalText(IDD_SELECT_BLOCK, caption));
    for (UINT id : {IDC_SELECT_BLOCK_LABEL, IDC_SELECT_BLOCK_LIST_LABEL, UINT(IDOK), UINT(IDCANCEL), UINT(IDHELP)}) {
        CString text;
        GetDlgItemText(static_cast<int>(id), text);
        SetDlgItemText(static_cast<int>(id), shell.LocalText(static_cast<WORD>(id), text));
    }
    return TRUE;
}

void CSelectBlockDlg::SelectEntry(int index)
{
    // Also catches the negative index GetCurSel gives when no row is selected.
    auto it = m_indexToNumber.find(index);
    if (it == m_indexToNumber.end())
        return;
    if (CZorelView* view = GetActiveDiagramView())
        view->SelectBlockAndScroll(it->second);
}

void CSelectBlockDlg::OnSearchChange()
{
    auto* list = DYNAMIC_DOWNCAST(CListBox, GetDlgItem(IDC_SELECT_BLOCK_LIST));
    CString text;
    GetDlgItemText(IDC_SELECT_BLOCK_SEARCH, text);
    if (!list || text.IsEmpty())
        return;
    // Starting at -1 searches from the first row for an entry that begins with the text.
    const int index = list->FindString(-1, text);
    if (index < 0)
        return;
    // Setting the selection from code sends no LBN_SELCHANGE, so the entry is selected explicitly.
    list->SetCurSel(index);
    SelectEntry(index);
}

void CSelectBlockDlg::OnSelectionChange()
{
    if (auto* list = DYNAMIC_DOWNCAST(CListBox, GetDlgItem(IDC_SELECT_BLOCK_LIST)))
        SelectEntry(list->GetCurSel());
}

void CSelectBlockDlg::OnListDoubleClick()
{
    OnSelectionChange();
    OnOK();
}

void CSelectBlockDlg::OnOK()
{
    OnSelectionChange();
    CDialog::OnOK();
}

void CSelectBlockDlg::OnDestroy()
{
    // Read before the base class call, while the window still exists.
    GetWindowRect(&g_rectSelectBlock);
    g_bSelectBlockPlaced = true;
    CDialog::OnDestroy();
}

IMPLEMENT_DYNAMIC(CSpacingDlg, CDialog)

CSpacingDlg::CSpacingDlg(CWnd* pParent) : CDialog(IDD_SPACING, pParent) {}

void CSpacingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SPACING_DISTANCE, m_nDistance);
    // The range check must directly follow the exchange of its own field, so that a failure
    // returns the focus to that control.
    DDV_MinMaxInt(pDX, m_nDistance, 10, 3000);
    DDX_Check(pDX, IDC_SPACING_DEFAULT, m_bUseAsDefault);
}
