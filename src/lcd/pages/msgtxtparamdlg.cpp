#include "lcd/pages/msgtxtparamdlg.h"

#include "app/controls/validatingedit.h"
#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "lcd/gridctrl_param.h"
#include "lcd/widget.h"
#include "platform/docbase.h"
#include "platform/msgsink.h"
#include "platform/ui/controls.h"
#include "resources/msgtextdisplay_ids.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Control rectangles leave this much of the cell free above and below.
constexpr int kTopGap = 7;
constexpr int kBottomGap = 4;

const bool kInstalled = (SetGridParamEditorFactory(&CreateMsgTxtParamEditor), true);

} // namespace

IGridParamEditor* CreateMsgTxtParamEditor(CGridCtrl* grid)
{
    auto* editor = new CMsgTxtParamDlg(grid);
    if (!editor->Create(IDD_MSGTXT_PARAM_EDITOR, grid)) {
        delete editor;
        return nullptr;
    }
    editor->ShowWindow(SW_SHOW);
    // Showing activates, as a shown dialog does, so typing reaches the edit at once.
    editor->SetActiveWindow();
    return editor;
}

CMsgTxtParamDlg::CMsgTxtParamDlg(CGridCtrl* grid) : CDialog(IDD_MSGTXT_PARAM_EDITOR, grid), m_pGrid(grid)
{
    (void)kInstalled;
}

CMsgTxtParamDlg::~CMsgTxtParamDlg() = default;

void CMsgTxtParamDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    if (m_pGrid && m_pGrid->m_pParamEditor == this)
        m_pGrid->m_pParamEditor = nullptr;
    delete this;
}

void CMsgTxtParamDlg::DestroyParamEditor()
{
    if (GetSafeHwnd())
        DestroyWindow();
    else
        delete this;
}

CWnd* CMsgTxtParamDlg::Control(int id) const
{
    for (const auto& c : m_controls)
        if (c && c->GetDlgCtrlID() == id)
            return c.get();
    return nullptr;
}

BOOL CMsgTxtParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pWidget = m_pGrid ? m_pGrid->m_pCurWidget : nullptr;
    IGridOwner* owner = m_pGrid ? m_pGrid->GetGridOwner() : nullptr;
    m_pView = owner ? owner->GetGridView() : nullptr;
    IBlockDocument* doc = m_pView ? m_pView->GetBlockDocument() : nullptr;
    const BYTE series = doc ? doc->GetSeriesByte() : 0;
    if (m_pWidget && m_pWidget->m_pBlock)
        m_pForm = std::make_unique<CParamEditorForm>(m_pWidget->m_pBlock, m_pWidget->m_nItem,
                                                     m_pWidget->m_nKind, series);
    PlaceOverWidget();
    CreateControls();
    if (!m_controls.empty())
        m_controls.front()->SetFocus();
    return FALSE;
}

void CMsgTxtParamDlg::PlaceOverWidget()
{
    if (!m_pGrid || !m_pWidget || !GetSafeHwnd())
        return;
    CRect rect = m_pWidget->m_rect;
    m_pGrid->ClientToScreen(&rect);
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMsgTxtParamDlg::CreateControls()
{
    if (!m_pForm || !m_pWidget)
        return;
    const int cells = std::max({m_pWidget->m_nWidth, m_pForm->CellCount(), 1});
    const int unit = std::max(1, m_pWidget->m_rect.Width() / cells);
    const int height = m_pWidget->m_rect.Height();
    for (const ParamEditorControl& c : m_pForm->m_controls) {
        int span = c.cells;
        if (c.type == ParamCtl::Combo) {
            // A drop-down list needs room for its text beside its arrow: it takes
            // the free cells up to the next control or the widget's end.
            int next = cells;
            for (const ParamEditorControl& o : m_pForm->m_controls)
                if (o.cell > c.cell)
                    next = std::min(next, o.cell);
            span = std::max(span, next - c.cell);
        }
        CRect r(c.cell * unit, 0, (c.cell + span) * unit, height);
        r.top += std::min(kTopGap, height / 3);
        r.bottom -= std::min(kBottomGap, height / 4);
        const DWORD visible = WS_CHILD | WS_VISIBLE | (c.enabled ? 0 : WS_DISABLED);
        std::unique_ptr<CWnd> wnd;
        switch (c.type) {
        case ParamCtl::Edit: {
            const DWORD style = visible | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL |
                                (c.capitals ? ES_UPPERCASE : 0);
            if (c.editKind == ParamEditKind::Plain) {
                auto edit = std::make_unique<CEdit>();
                edit->Create(style | (c.capitals ? 0 : ES_NUMBER), r, this, static_cast<UINT>(c.id));
                if (c.textLimit > 0)
                    edit->SetLimitText(static_cast<UINT>(c.textLimit));
                edit->SetWindowText(c.text);
                wnd = std::move(edit);
            } else {
                std::unique_ptr<CNumericEdit> edit;
                if (c.editKind == ParamEditKind::Integer)
                    edit = std::make_unique<CIntegerEdit>(9);
                else
                    edit = std::make_unique<CNumericEdit>(9, 4);
                edit->Create(style, r, this, static_cast<UINT>(c.id));
                if (c.editKind == ParamEditKind::Real) {
                    edit->SetWholeDigits(5);
                    edit->SetDecimalPlaces(2);
                    edit->SetNegativeAllowed(c.negative != FALSE);
                } else if (c.textLimit > 0) {
                    edit->SetWholeDigits(c.textLimit);
                }
                edit->SetText(c.text);
                wnd = std::move(edit);
            }
            break;
        }
        case ParamCtl::Spin: {
            auto spin = std::make_unique<CSpinButtonCtrl>();
            DWORD style = visible | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
            if (c.id != PED_REAL_SPIN)
                style |= UDS_SETBUDDYINT;
            spin->Create(style, r, this, static_cast<UINT>(c.id));
            if (CWnd* buddy = Control(c.buddy))
                spin->SetBuddy(buddy);
            if (c.id != PED_REAL_SPIN) {
                spin->SetRange32(c.lower, c.upper);
                if (CWnd* buddy = Control(c.buddy)) {
                    CString text;
                    buddy->GetWindowText(text);
                    spin->SetPos32(static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10)));
                    buddy->SetWindowText(text); // the spin shows the stored value, not a clamped one
                }
            }
            wnd = std::move(spin);
            break;
        }
        case ParamCtl::Combo: {
            auto combo = std::make_unique<CComboBox>();
            CRect drop = r;
            drop.bottom += 200;
            combo->Create(visible | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, drop, this, static_cast<UINT>(c.id));
            for (const CString& e : c.entries)
                combo->AddString(e);
            combo->SetCurSel(c.selection);
            wnd = std::move(combo);
            break;
        }
        case ParamCtl::Check: {
            auto check = std::make_unique<CButton>();
            check->Create(u"", visible | WS_TABSTOP | BS_AUTOCHECKBOX, r, this, static_cast<UINT>(c.id));
            check->SetCheck(c.checked ? BST_CHECKED : BST_UNCHECKED);
            wnd = std::move(check);
            break;
        }
        case ParamCtl::Label: {
            auto label = std::make_unique<CStatic>();
            label->Create(c.text, visible | SS_CENTER, r, this, static_cast<UINT>(c.id));
            wnd = std::move(label);
            break;
        }
        }
        if (wnd)
            m_controls.push_back(std::move(wnd));
    }
}

void CMsgTxtParamDlg::ReadControls()
{
    if (!m_pForm)
        return;
    for (ParamEditorControl& c : m_pForm->m_controls) {
        CWnd* wnd = Control(c.id);
        if (!wnd)
            continue;
        if (c.type == ParamCtl::Edit)
            wnd->GetWindowText(c.text);
        else if (c.type == ParamCtl::Combo)
            c.selection = static_cast<CComboBox*>(wnd)->GetCurSel();
        else if (c.type == ParamCtl::Check)
            c.checked = static_cast<CButton*>(wnd)->GetCheck() == BST_CHECKED;
    }
}

void CMsgTxtParamDlg::ShowEnabled()
{
    if (!m_pForm)
        return;
    for (const ParamEditorControl& c : m_pForm->m_controls) {
        if (CWnd* wnd = Control(c.id)) {
            wnd->EnableWindow(c.enabled);
            if (c.type == ParamCtl::Check)
                static_cast<CButton*>(wnd)->SetCheck(c.checked ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

void CMsgTxtParamDlg::ApplyParamEditor(BOOL bApply)
{
    if (!bApply || !m_pForm || !m_pWidget)
        return;
    ReadControls();
    m_lastMessages.clear();
    const BOOL changed = m_pForm->Apply(m_lastMessages);
    for (const CString& message : m_lastMessages)
        AfxMessageBox(message.GetString(), MB_OK | MB_ICONWARNING);
    CBlockObj* block = m_pWidget->m_pBlock;
    if (!changed || !block)
        return;
    // The value belongs to the program now: closing after the run asks to save it.
    if (auto* doc = dynamic_cast<CDocument*>(m_pView ? m_pView->GetBlockDocument() : nullptr))
        doc->SetModifiedFlag(TRUE);
    if (block->m_nType == kEncoderType && m_pView)
        m_pView->RefreshParamSheets(block);
}

BOOL CMsgTxtParamDlg::PreTranslateMessage(MSG* pMsg)
{
    const UINT message = pMsg->message;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        if (pMsg->wParam == VK_ESCAPE) {
            if (m_pGrid)
                m_pGrid->CloseParamEditor(FALSE);
            return TRUE;
        }
        if (pMsg->wParam == VK_RETURN) {
            CGridCtrl* grid = m_pGrid;
            ApplyParamEditor(TRUE);
            if (grid)
                grid->CloseParamEditor(FALSE);
            return TRUE;
        }
    }
    const bool space = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && pMsg->wParam == VK_SPACE;
    if (space || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        if (m_pGrid && m_pGrid->m_pCurWidget)
            m_pWidget = m_pGrid->m_pCurWidget;
        CWnd* check = Control(PED_CHECK_FIRST);
        CWnd* focus = CWnd::GetFocus();
        if (m_pForm && check && focus == check && m_pForm->Find(PED_EDIT_A)) {
            ReadControls();
            if (m_pForm->ToggleDisable()) {
                ShowEnabled();
                return TRUE;
            }
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CMsgTxtParamDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == PED_REAL_SPIN && hdr->code == UDN_DELTAPOS && m_pForm) {
        auto* updown = reinterpret_cast<NMUPDOWN*>(lParam);
        ReadControls();
        if (m_pForm->StepReal(updown->iDelta))
            if (CWnd* edit = Control(PED_EDIT_A))
                edit->SetWindowText(m_pForm->Find(PED_EDIT_A)->text);
        if (pResult)
            *pResult = 1; // the spin's own position is not used
        return TRUE;
    }
    (void)wParam;
    return CDialog::OnNotify(wParam, lParam, pResult);
}
