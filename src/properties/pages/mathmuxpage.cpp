/*
 * Edits four values and, for the mathematic kind, three operators with their priorities.
 * FillFromBlock loads the members, DoDataExchange moves them to and from the controls, and
 * CopyToBlock or PackRecord hands them out. A row is a flag, a block pointer and a number at the
 * same index of three arrays, and the flag decides whether its edit or its list is shown.
 * OnCommand finds the row from the control id and calls a handler that changes the members at
 * once. When a row changes sides, ShowRow must run before ChainTabs, because the tab order is
 * built from visible controls.
 */
#include "properties/pages/mathmuxpage.h"

#include "blocks/kinds/analog.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

#include <algorithm>
#include <climits>
#include <vector>

IMPLEMENT_DYNAMIC(CAMathMux, CParamPage)

namespace {

// The same index means the same row in these tables and in the member arrays, so their order must
// agree. Four values have three operators between them, hence the shorter tables.
const UINT kRowLabel[4] = {IDC_MUX_ROW_LABEL1, IDC_MUX_ROW_LABEL2, IDC_MUX_ROW_LABEL3, IDC_MUX_ROW_LABEL4};
const UINT kValue[4] = {IDC_MUX_V1, IDC_MUX_V2, IDC_MUX_V3, IDC_MUX_V4};
const UINT kSpin[4] = {IDC_MUX_V1_SPIN, IDC_MUX_V2_SPIN, IDC_MUX_V3_SPIN, IDC_MUX_V4_SPIN};
const UINT kReference[4] = {IDC_MUX_REFERENCE1, IDC_MUX_REFERENCE2, IDC_MUX_REFERENCE3, IDC_MUX_REFERENCE4};
const UINT kRefList[4] = {IDC_MUX_REF_BLOCK1, IDC_MUX_REF_BLOCK2, IDC_MUX_REF_BLOCK3, IDC_MUX_REF_BLOCK4};
const UINT kOperatorLabel[3] = {IDC_MUX_OPERATOR_LABEL1, IDC_MUX_OPERATOR_LABEL2, IDC_MUX_OPERATOR_LABEL3};
const UINT kOperator[3] = {IDC_MUX_OPERATOR1, IDC_MUX_OPERATOR2, IDC_MUX_OPERATOR3};
const UINT kPriorityLabel[3] = {IDC_MUX_PRIORITY_LABEL1, IDC_MUX_PRIORITY_LABEL2, IDC_MUX_PRIORITY_LABEL3};
const UINT kPriority[3] = {IDC_MUX_PRIORITY1, IDC_MUX_PRIORITY2, IDC_MUX_PRIORITY3};

// GetWindowRect answers in screen coordinates, while a child window is created in those of the
// page. The control must exist in the dialog template, as its pointer is used unchecked.
CRect ClientRectOf(CWnd* page, UINT id)
{
    CRect r;
    page->GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
    page->ScreenToClient(&r);
    return r;
}

} // namespace

CAMathMux::CAMathMux() : CParamPage(IDD_PAGE_MATH_MUX) {}

CString CAMathMux::DecimalsExample(int decimals)
{
    switch (decimals) {
    case 0: return u"+12345";
    case 1: return u"+1234.5";
    case 2: return u"+123.45";
    case 3: return u"+12.345";
    // UpdateExample passes -1 for text that is not a number, so the preview then goes blank.
    default: return CString();
    }
}

// The parameter slots read here must match those written in CopyToBlock: the third priority, for
// instance, sits in Par4Minor and not beside the first two. A row counts as referenced exactly
// when its block pointer is set. m_pDoc has to be set before the call, or no reference will be
// allowed.
void CAMathMux::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    if (auto* a = dynamic_cast<CBlockAnalog*>(block))
        m_nDecimals = a->m_nDecimals;
    m_nV[0] = block->Par1Major();
    m_nV[1] = block->Par2Major();
    m_nV[2] = block->Par3Major();
    m_nV[3] = block->Par4Major();
    m_nOperator[0] = block->Par1Minor();
    m_nOperator[1] = block->Par2Minor();
    m_nOperator[2] = block->Par3Minor();
    m_nPriority[0] = block->Par1Base();
    m_nPriority[1] = block->Par2Base();
    m_nPriority[2] = block->Par4Minor();
    m_nDisabledOutput = block->ParSwitch();
    for (int i = 0; i < 4; ++i) {
        m_pRefBlock[i] = block->m_pRefBlock[i];
        m_bReference[i] = m_pRefBlock[i] != nullptr;
    }
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

// Writes the members as they stand, without reading the controls, so a data exchange has to come
// first if the user has typed something.
void CAMathMux::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    if (auto* a = dynamic_cast<CBlockAnalog*>(block))
        a->m_nDecimals = m_nDecimals;
    block->Par1Major() = m_nV[0];
    block->Par2Major() = m_nV[1];
    block->Par3Major() = m_nV[2];
    block->Par4Major() = m_nV[3];
    for (int i = 0; i < 4; ++i) {
        block->RefInUse(i) = m_bReference[i];
        block->m_pRefBlock[i] = m_pRefBlock[i];
    }
    // The multiplexer stops here, which leaves the operator, priority and switch slots of its
    // block as they were.
    if (!IsMath())
        return;
    block->Par1Minor() = m_nOperator[0];
    block->Par2Minor() = m_nOperator[1];
    block->Par3Minor() = m_nOperator[2];
    block->Par1Base() = m_nPriority[0];
    block->Par2Base() = m_nPriority[1];
    block->Par4Minor() = m_nPriority[2];
    block->ParSwitch() = m_nDisabledOutput;
}

void CAMathMux::PackRecord(ParamRecordSet& records)
{
    AnalogParamRecord& r = records.analog;
    r.m_strBlockName = m_strBlockName;
    r.m_nDecimals = m_nDecimals;
    r.m_bProtected = m_bProtection;
    // A row with a block sends 0 in place of its number. With values 5, 7, 9, 11 and a block on
    // the second row, the record gets 5, 0, 9, 11.
    auto sent = [&](int i) { return m_pRefBlock[i] ? 0 : m_nV[i]; };
    r.m_nUnit = sent(0);
    r.m_nResolution = sent(1);
    r.m_nValue1 = sent(2);
    r.m_nValue2 = sent(3);
    r.m_bReference1 = m_bReference[0];
    r.m_pRefBlock1 = m_pRefBlock[0];
    r.m_bReference2 = m_bReference[1];
    r.m_pRefBlock2 = m_pRefBlock[1];
    r.m_bReference3 = m_bReference[2];
    r.m_pRefBlock3 = m_pRefBlock[2];
    r.m_bReference4 = m_bReference[3];
    r.m_pRefBlock4 = m_pRefBlock[3];
    // The analog record has no fields of its own for these, so they travel under the names of
    // others: the operators as sensor, minimum and maximum, the disabled output as offset. Whoever
    // reads the record must use the same mapping.
    if (IsMath()) {
        r.m_nSensor = m_nOperator[0];
        r.m_nMinimum = m_nOperator[1];
        r.m_nMaximum = m_nOperator[2];
        r.m_nOffset = m_nDisabledOutput;
        r.m_nExtra1 = m_nPriority[0];
        r.m_nExtra2 = m_nPriority[1];
        r.m_nExtra3 = m_nPriority[2];
    }
}

void CAMathMux::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_BlockName(pDX);
    DDX_Text(pDX, IDC_MUX_DECIMALS, m_nDecimals);
    // Filling writes all four edits, hidden ones too, so a row switched back to typing has a
    // number to show. Saving leaves out referenced rows, so text in a hidden edit cannot fail the
    // range check.
    for (int i = 0; i < 4; ++i) {
        // A referenced value is hidden and sent as 0.
        if (pDX->m_bSaveAndValidate && m_bReference[i])
            continue;
        DDX_Text(pDX, static_cast<int>(kValue[i]), m_nV[i]);
        DDV_MinMaxInt(pDX, m_nV[i], -32768, 32767);
    }
    if (!IsMath())
        return;
    // The radio exchange yields -1 when no button is checked. It works on a copy, so that -1 never
    // replaces the stored choice.
    int disabled = m_nDisabledOutput;
    DDX_Radio(pDX, IDC_MUX_DISABLED_ZERO, disabled);
    if (pDX->m_bSaveAndValidate && disabled >= 0)
        m_nDisabledOutput = disabled;
    for (int k = 0; k < 3; ++k) {
        DDX_KeptIndex(pDX, static_cast<int>(kOperator[k]), m_nOperator[k]);
        DDX_KeptIndex(pDX, static_cast<int>(kPriority[k]), m_nPriority[k]);
    }
}

// The base class goes first, so the edits hold their values before the limits and the preview are
// set up. Visibility is settled next, and the tab order and hints follow.
BOOL CAMathMux::OnInitDialog()
{
    CParamPage::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        const CRect edit = ClientRectOf(this, kValue[i]);
        const CRect button = ClientRectOf(this, kReference[i]);
        // The list covers the edit and its spin, ending 2 units before the reference button; the
        // 200 is the height with the list dropped down. It is created without WS_VISIBLE, so
        // ShowRow decides what appears.
        m_cboReference[i].Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                                 CRect(edit.left, edit.top, button.left - 2, edit.top + 200), this, kRefList[i]);
        m_cboReference[i].SetFont(GetFont());
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kSpin[i])))
            spin->SetRange32(-32768, 32767);
        GetDlgItem(kReference[i])->EnableWindow(m_bReferenceAllowed);
        ShowRow(i);
        // The multiplexer label shows the row index as two select bits, the high one as S1: row
        // index 2 gives "V3(S1=1;S2=0)".
        CString label;
        if (IsMath())
            label.Format(u"V%d", i + 1);
        else
            label.Format(u"V%d(S1=%d;S2=%d)", i + 1, (i >> 1) & 1, i & 1);
        SetDlgItemText(kRowLabel[i], label);
    }
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MUX_DECIMALS_SPIN)))
        spin->SetRange32(0, 3);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_MUX_DECIMALS)))
        edit->SetLimitText(1);
    UpdateExample();
    if (!IsMath()) {
        for (int k = 0; k < 3; ++k) {
            for (UINT id : {kOperatorLabel[k], kOperator[k], kPriorityLabel[k], kPriority[k]})
                GetDlgItem(id)->ShowWindow(SW_HIDE);
        }
        for (UINT id : {IDC_MUX_DISABLED_LABEL, IDC_MUX_DISABLED_ZERO, IDC_MUX_DISABLED_LAST})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    // Rows that hold a typed number get their list filled as well, with the first entry selected,
    // so that OnReference finds a choice ready when the user turns the reference on. An empty list
    // gets -1.
    if (m_bReferenceAllowed) {
        for (int i = 0; i < 4; ++i) {
            FillRefBlockList(m_cboReference[i], m_pDoc, m_nBlockNumber);
            const int e = FindRefBlockEntry(m_cboReference[i], m_pRefBlock[i]);
            m_cboReference[i].SetCurSel(e >= 0 ? e : (m_cboReference[i].GetCount() > 0 ? 0 : -1));
        }
    }
    // Has to follow the hiding above, since hidden controls are left out of the chain.
    ChainTabs();
    if (m_wndTip.Create(this)) {
        for (UINT id : kValue)
            m_wndTip.AddTool(GetDlgItem(id), NumberHint(-32768, 32767));
        m_wndTip.AddTool(GetDlgItem(IDC_MUX_DECIMALS), NumberHint(0, 3));
    }
    // Filling the edits sends EN_CHANGE, which OnCommand passes on as a user's change; clearing
    // the flag last discards those.
    SetModified(FALSE);
    return TRUE;
}

void CAMathMux::ShowRow(int row)
{
    const int edit = m_bReference[row] ? SW_HIDE : SW_SHOW;
    GetDlgItem(kValue[row])->ShowWindow(edit);
    GetDlgItem(kSpin[row])->ShowWindow(edit);
    m_cboReference[row].ShowWindow(m_bReference[row] ? SW_SHOW : SW_HIDE);
}

// Windows takes the tab order from the order of the child windows. The lists made at run time
// start at its end, so the controls are lined up again here, row by row, with whichever of edit
// and list is in use.
void CAMathMux::ChainTabs()
{
    std::vector<CWnd*> chain{GetDlgItem(IDC_PAGE_BLOCK_NAME)};
    for (int i = 0; i < 4; ++i) {
        chain.push_back(m_bReference[i] ? static_cast<CWnd*>(&m_cboReference[i]) : GetDlgItem(kValue[i]));
        chain.push_back(GetDlgItem(kReference[i]));
        if (IsMath() && i < 3) {
            chain.push_back(GetDlgItem(kOperator[i]));
            chain.push_back(GetDlgItem(kPriority[i]));
        }
    }
    chain.push_back(GetDlgItem(IDC_MUX_DECIMALS));
    if (IsMath()) {
        chain.push_back(GetDlgItem(IDC_MUX_DISABLED_ZERO));
        chain.push_back(GetDlgItem(IDC_MUX_DISABLED_LAST));
    }
    chain.push_back(GetDlgItem(IDC_PAGE_PROTECTION));
    const CWnd* previous = nullptr;
    for (CWnd* w : chain) {
        // Tests the control's own style bit, because IsWindowVisible would also ask the parent and
        // fail while the page itself is not yet shown.
        if (!w || !w->GetSafeHwnd() || !(w->GetStyle() & WS_VISIBLE))
            continue;
        if (previous)
            w->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = w;
    }
}

void CAMathMux::UpdateExample()
{
    CString text;
    GetDlgItemText(IDC_MUX_DECIMALS, text);
    // An empty edit previews as 0 decimals, "+12345"; a lone minus sign is no number and gives the
    // blank preview.
    int decimals = 0;
    if (!text.IsEmpty() && !ReadLeadingInt(text, decimals))
        decimals = -1;
    SetDlgItemText(IDC_MUX_DECIMALS_EXAMPLE, DecimalsExample(decimals));
}

// Turning the reference on takes the block already selected in the list, and turning it off drops
// the pointer, so PackRecord sends the typed number again. The edit and the list trade places, so
// the tab chain is rebuilt.
void CAMathMux::OnReference(int row)
{
    m_bReference[row] = !m_bReference[row];
    m_pRefBlock[row] = m_bReference[row] ? SelectedRefBlock(m_cboReference[row], m_pDoc) : nullptr;
    ShowRow(row);
    ChainTabs();
    SetModified(TRUE);
}

void CAMathMux::OnRefBlock(int row)
{
    m_pRefBlock[row] = SelectedRefBlock(m_cboReference[row], m_pDoc);
    SetModified(TRUE);
}

// Keeps the three priorities distinct by a swap. From 2, 1, 0, choosing 0 in the first list hands
// its old 2 to the third list, giving 0, 1, 2. The member still holds the old index on entry,
// which is why it is overwritten last.
void CAMathMux::OnPriority(int k)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kPriority[k]));
    const int chosen = list->GetCurSel();
    const int previous = m_nPriority[k];
    // For each list, the indexes of the other two.
    static const int kOrder[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int j : kOrder[k]) {
        auto* other = static_cast<CComboBox*>(GetDlgItem(kPriority[j]));
        if (other->GetCurSel() == chosen) {
            // Both members follow the swap at once, so a later check cannot see two equal priorities.
            other->SetCurSel(previous);
            m_nPriority[j] = previous;
            break;
        }
    }
    m_nPriority[k] = chosen;
    // Reads the lists back only after both show their new index; earlier, the exchange would pick
    // up a duplicate.
    UpdateData(TRUE);
    SetModified(TRUE);
}

// Dispatches by hand because the ids come from the row tables. TRUE ends the handling here; what
// matches nothing goes to the base class.
BOOL CAMathMux::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int i = 0; i < 4; ++i) {
        if (id == kReference[i] && code == BN_CLICKED) {
            OnReference(i);
            return TRUE;
        }
        if (id == kRefList[i] && code == CBN_SELCHANGE) {
            OnRefBlock(i);
            return TRUE;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (id == kPriority[k] && code == CBN_SELCHANGE) {
            OnPriority(k);
            return TRUE;
        }
    }
    // EN_UPDATE arrives before the edit is redrawn and before EN_CHANGE, so the clamp to 3 is done
    // by the time the preview reads the text.
    if (id == IDC_MUX_DECIMALS && code == EN_UPDATE) {
        ClampEditText(this, IDC_MUX_DECIMALS, INT_MIN, 3);
        return TRUE;
    }
    if (id == IDC_MUX_DECIMALS && code == EN_CHANGE) {
        UpdateExample();
        OnValueChanged();
        return TRUE;
    }
    // The remaining controls need no more than the change notice. The code is tested along with
    // the id, since notification codes have a meaning only for their own kind of control.
    const bool value = std::find(std::begin(kValue), std::end(kValue), id) != std::end(kValue);
    const bool op = std::find(std::begin(kOperator), std::end(kOperator), id) != std::end(kOperator);
    if ((value && code == EN_CHANGE) || (op && code == CBN_SELCHANGE) ||
        ((id == IDC_MUX_DISABLED_ZERO || id == IDC_MUX_DISABLED_LAST || id == IDC_PAGE_PROTECTION) &&
         code == BN_CLICKED) ||
        (id == IDC_PAGE_BLOCK_NAME && code == EN_CHANGE)) {
        OnValueChanged();
        return TRUE;
    }
    return CParamPage::OnCommand(wParam, lParam);
}

// The hints see the mouse only through messages relayed here. Their window does not exist before
// OnInitDialog, nor if its creation failed.
BOOL CAMathMux::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// Leaves each row with one source: a typed row loses its block, a referenced row gets the number
// 0, as in PackRecord.
void CAMathMux::OnOK()
{
    for (int i = 0; i < 4; ++i) {
        if (!m_bReference[i])
            m_pRefBlock[i] = nullptr;
        else
            m_nV[i] = 0;
    }
    CParamPage::OnOK();
}
