/*
 * Dialogs in which the user picks a function block and one of its values for a display widget. The
 * base class fills both lists and refills the values when the block changes; the derived dialogs
 * add the range and width or the time base. On OK the block is taken first, then the controls are
 * read, and the two together give the item id. StoreInto copies the block and value choice into a
 * widget.
 */
#include "properties/widgetdlgs.h"

#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "blocks/msgtextitems.h"
#include "document/docshell.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "lcd/widget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/msgtext_ids.h"

#include <algorithm>

namespace {

constexpr int kRangeMin = -32768;
constexpr int kRangeMax = 32767;

// Null when the control does not exist or is not a combo box.
CComboBox* ListOf(const CWnd* dlg, UINT id) { return dynamic_cast<CComboBox*>(dlg->GetDlgItem(static_cast<int>(id))); }

// The block number an entry "B0012..." names, or -1.
int NumberOfEntry(CComboBox* list)
{
    if (!list || list->GetCurSel() < 0)
        return -1;
    CString text;
    list->GetLBText(list->GetCurSel(), text);
    return BlockNumberOfEntry(text);
}

// The item id at a position of the kind's graph-value list, -1 for none.
int GraphItem(const CBlockObj* block, int position)
{
    const int* row = block ? FindMsgTextItemRow(block->m_nType) : nullptr;
    // The limit of 5 must match the one in FillValues, because a position in the value list is
    // used here as a position in the row. A position of -1, meaning no selection, gives -1 back.
    if (!row || position < 0 || position >= std::min(row[MTI_GRAPH_COUNT], 5))
        return -1;
    return row[MTI_GRAPH_ITEMS + position];
}

} // namespace

// ------------------------------------------------------------------ shared

CWidgetValueDlg::CWidgetValueDlg(UINT templateId, CZorelDoc* doc, CWnd* pParent)
    : CDialog(templateId, pParent), m_pDoc(doc)
{
}

CZorelDoc* CWidgetValueDlg::Doc() const
{
    // A document passed to the constructor wins over the active one. The result is null if the
    // active document is of another class, so callers test it.
    return m_pDoc ? m_pDoc : dynamic_cast<CZorelDoc*>(GetActiveBlockDocument());
}

BOOL CWidgetValueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CComboBox* blocks = ListOf(this, IDC_WIDGET_BLOCK);
    CComboBox* values = ListOf(this, IDC_WIDGET_VALUE);
    if (!blocks || !values)
        return TRUE;
    blocks->ResetContent();
    values->ResetContent();
    const CBlockObj* shown = m_pWidget ? m_pWidget->m_pBlock : nullptr;
    if (CZorelDoc* doc = Doc()) {
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            // Only blocks flagged as having a value are offered.
            if (!(b->m_byFlags & BLOCKCAP_VALUE))
                continue;
            // The shown number is the block number less 9000: 9012 is listed as "B0012" followed
            // by the title. NumberOfEntry later reads the number back from this text, so the two
            // must keep to one format.
            const int i = blocks->AddString(CString::Formatted(
                u"B%04d%s", b->m_nNumber - 9000, GetDocumentShell().GetBlockTitle(b->m_nType).GetString()));
            if (b == shown)
                blocks->SetCurSel(i);
        }
    }
    if (m_pWidget) {
        FillValues(shown);
        // A stored index past the end of the list, as after a change of the block's kind, selects
        // nothing.
        values->SetCurSel(m_nValueIndex < values->GetCount() ? m_nValueIndex : -1);
    }
    return TRUE;
}

void CWidgetValueDlg::FillValues(const CBlockObj* block)
{
    CComboBox* values = ListOf(this, IDC_WIDGET_VALUE);
    values->ResetContent();
    const int* row = block ? FindMsgTextItemRow(block->m_nType) : nullptr;
    if (!row)
        return;
    for (int i = 0; i < std::min(row[MTI_GRAPH_COUNT], 5); ++i) {
        const int item = row[MTI_GRAPH_ITEMS + i];
        // An item without a known name is added as an empty entry rather than left out, since the
        // entries after it would otherwise no longer match their positions in the row.
        values->AddString(item >= 0 && item < g_ParameterNames.GetSize() ? g_ParameterNames[item] : CString());
    }
}

BOOL CWidgetValueDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_WIDGET_BLOCK && HIWORD(wParam) == CBN_SELCHANGE) {
        CZorelDoc* doc = Doc();
        const int number = NumberOfEntry(ListOf(this, IDC_WIDGET_BLOCK));
        FillValues(doc && number >= 0 ? doc->GetBlockByNumber(number) : nullptr);
        CComboBox* values = ListOf(this, IDC_WIDGET_VALUE);
        // FillValues has just emptied the list and with it the selection, so the new block starts
        // at its first value.
        if (values->GetCurSel() < 0 && values->GetCount() > 0)
            values->SetCurSel(0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CWidgetValueDlg::TakeChosenBlock()
{
    const int number = NumberOfEntry(ListOf(this, IDC_WIDGET_BLOCK));
    if (number < 0) {
        AfxMessageBox(u"Select the function block.", MB_ICONINFORMATION);
        return FALSE;
    }
    m_nBlockNumber = number;
    CZorelDoc* doc = Doc();
    // The block can still be null when TRUE is returned. GraphItem then yields -1 and the widget
    // has no value.
    m_pBlock = doc ? doc->GetBlockByNumber(number) : nullptr;
    return TRUE;
}

void CWidgetValueDlg::StoreInto(CWidget* widget) const
{
    if (!widget)
        return;
    widget->m_nBlockNumber = m_nBlockNumber;
    widget->m_pBlock = m_pBlock;
    widget->m_nItem = m_nItem;
    widget->m_nValueIndex = m_nValueIndex;
}

// ------------------------------------------------------------------ Bar Graph Setting

CBarGraphDlg::CBarGraphDlg(CWnd* pParent, CZorelDoc* doc) : CWidgetValueDlg(IDD_BARGRAPH_SETTING, doc, pParent) {}

BOOL CBarGraphDlg::OnInitDialog()
{
    CWidgetValueDlg::OnInitDialog();
    for (UINT id : {IDC_BAR_MIN_SPIN, IDC_BAR_MAX_SPIN})
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(id))))
            spin->SetRange32(kRangeMin, kRangeMax);
    if (m_wndTip.Create(this))
        for (UINT id : {IDC_BAR_MIN, IDC_BAR_MAX})
            m_wndTip.AddTool(GetDlgItem(static_cast<int>(id)), NumberHint(kRangeMin, kRangeMax));
    auto* spinWidth = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_BAR_WIDTH_SPIN));
    // One template serves three kinds. The scope shows the document's scope time in the width
    // field and locks it, the pointer hides the width controls, and the others edit a width from 2
    // to 12.
    if (m_nKind == WK_SCOPE) {
        SetWindowText(u"Scope setting");
        SetDlgItemText(IDC_BAR_GROUP, u"");
        SetDlgItemText(IDC_BAR_WIDTH_LABEL, u"Time:");
        CZorelDoc* doc = Doc();
        SetDlgItemInt(IDC_BAR_WIDTH, static_cast<UINT>(doc ? doc->m_MsgTextSettings[MTS_SCOPE_TIME] : m_nWidth), TRUE);
        if (CWnd* w = GetDlgItem(IDC_BAR_WIDTH))
            w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(IDC_BAR_UNIT))
            w->ShowWindow(SW_SHOW);
        if (spinWidth)
            spinWidth->ShowWindow(SW_HIDE);
    } else if (m_nKind == WK_POINTER) {
        SetWindowText(u"Pointer setting");
        for (UINT id : {IDC_BAR_GROUP, IDC_BAR_WIDTH_LABEL, IDC_BAR_WIDTH, IDC_BAR_WIDTH_SPIN})
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                w->ShowWindow(SW_HIDE);
    } else {
        if (spinWidth)
            spinWidth->SetRange32(2, 12);
        if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_BAR_WIDTH)))
            e->SetLimitText(2);
        if (m_wndTip.GetSafeHwnd())
            m_wndTip.AddTool(GetDlgItem(IDC_BAR_WIDTH), NumberHint(2, 12));
    }
    return TRUE;
}

void CBarGraphDlg::DoDataExchange(CDataExchange* pDX)
{
    CWidgetValueDlg::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        m_editMin.SubclassDlgItem(IDC_BAR_MIN, this);
        m_editMax.SubclassDlgItem(IDC_BAR_MAX, this);
    }
    DDX_Text(pDX, IDC_BAR_MAX, m_nMax);
    DDX_Text(pDX, IDC_BAR_MIN, m_nMin);
    // On load the scope leaves this field alone, because OnInitDialog writes the scope time into
    // it afterwards. On save the field is read for all kinds.
    if (m_nKind != WK_SCOPE || pDX->m_bSaveAndValidate)
        DDX_Text(pDX, IDC_BAR_WIDTH, m_nWidth);
    if (m_nKind == WK_SCOPE)
        DDV_MinMaxInt(pDX, m_nWidth, 5, 50000);
    else if (m_nKind != WK_POINTER)
        DDV_MinMaxInt(pDX, m_nWidth, 2, 12);
    if (auto* values = ListOf(this, IDC_WIDGET_VALUE))
        m_nValueIndex = pDX->m_bSaveAndValidate ? values->GetCurSel() : m_nValueIndex;
    // The stored range is shown as it is and checked only when the user confirms.
    if (pDX->m_bSaveAndValidate && m_nMin >= m_nMax) {
        AfxMessageBox(u"The MaxValue must be larger than the MinValue.", MB_ICONINFORMATION);
        pDX->PrepareEditCtrl(IDC_BAR_MIN);
        pDX->Fail();
    }
}

BOOL CBarGraphDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if ((id == IDC_BAR_MIN || id == IDC_BAR_MAX) && HIWORD(wParam) == EN_KILLFOCUS) {
        BOOL ok = FALSE;
        const int v = static_cast<int>(GetDlgItemInt(static_cast<int>(id), &ok, TRUE));
        // Corrects a number when the user leaves the field: 40000 becomes 32767. Text that is not
        // a number is left alone here.
        if (ok && (v < kRangeMin || v > kRangeMax))
            SetDlgItemInt(static_cast<int>(id), static_cast<UINT>(std::clamp(v, kRangeMin, kRangeMax)), TRUE);
        return TRUE;
    }
    return CWidgetValueDlg::OnCommand(wParam, lParam);
}

BOOL CBarGraphDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse only through the messages relayed to it.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CWidgetValueDlg::PreTranslateMessage(pMsg);
}

void CBarGraphDlg::OnOK()
{
    // The order matters: TakeChosenBlock sets m_pBlock and UpdateData sets m_nValueIndex, and
    // GraphItem needs both. If either fails, the dialog stays open.
    if (!TakeChosenBlock())
        return;
    if (!UpdateData(TRUE))
        return;
    m_nItem = GraphItem(m_pBlock, m_nValueIndex);
    // Without an item the index is cleared too, so both say "no value"; the dialog still closes
    // with OK.
    if (m_nItem < 0)
        m_nValueIndex = -1;
    EndDialog(IDOK);
}

// ------------------------------------------------------------------ Scale time setting

CScaleTimeDlg::CScaleTimeDlg(CWnd* pParent, CZorelDoc* doc) : CWidgetValueDlg(IDD_SCALETIME_SETTING, doc, pParent) {}

BOOL CScaleTimeDlg::OnInitDialog()
{
    CWidgetValueDlg::OnInitDialog();
    if (CComboBox* bases = ListOf(this, IDC_SCALETIME_BASE)) {
        bases->ResetContent();
        for (const char16_t* base : {u"Hours", u"Minutes", u"Seconds", u"10 Milliseconds"})
            bases->AddString(base);
        // The position in the list is the stored time base, 0 for hours up to 3 for 10
        // milliseconds, so the order of the entries must not change.
        bases->SetCurSel(m_nTimeBase);
    }
    return TRUE;
}

void CScaleTimeDlg::DoDataExchange(CDataExchange* pDX)
{
    CWidgetValueDlg::DoDataExchange(pDX);
    // Nothing is loaded here, because OnInitDialog selects the entries once the lists are filled.
    if (!pDX->m_bSaveAndValidate)
        return;
    if (CComboBox* values = ListOf(this, IDC_WIDGET_VALUE))
        m_nValueIndex = values->GetCurSel();
    if (CComboBox* bases = ListOf(this, IDC_SCALETIME_BASE))
        m_nTimeBase = bases->GetCurSel();
}

void CScaleTimeDlg::OnOK()
{
    if (!TakeChosenBlock())
        return;
    if (!UpdateData(TRUE))
        return;
    m_nItem = GraphItem(m_pBlock, m_nValueIndex);
    if (m_nItem < 0)
        m_nValueIndex = -1;
    EndDialog(IDOK);
}
