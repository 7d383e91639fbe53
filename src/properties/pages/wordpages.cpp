/*
 * Edits one 16-bit mask or one ranged integer of a block, or a reference to another block in its
 * place. FillFromBlock loads the members, DoDataExchange moves them to and from the controls, and
 * CopyToBlock or PackRecord passes them on. The reference button swaps the value edit for a list
 * lying on the same spot; OnOK then clears whichever of the two is not in use. The kind, document
 * and block number must be set before the dialog starts, because ranges, visible controls and list
 * entries depend on them.
 */
#include "properties/pages/wordpages.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/bitword.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CMask, CParamPage)
IMPLEMENT_DYNAMIC(CMaxMin, CParamPage)

namespace {

// The run-time reference list over the value edit, 140 wide.
void CreateRefList(CWnd* page, CComboBox& list, UINT over, UINT id)
{
    // The list takes its place from the edit, so the edit must already have a window.
    // GetWindowRect gives screen coordinates, while a child window is placed in client
    // coordinates.
    CRect r;
    page->GetDlgItem(static_cast<int>(over))->GetWindowRect(&r);
    page->ScreenToClient(&r);
    // Created without WS_VISIBLE, so the list stays hidden until ShowMode decides. The 200 of
    // height includes the dropped-down part.
    list.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(r.left, r.top, r.left + 140, r.top + 200),
                page, id);
    // A control created at run time does not take over the dialog's font by itself.
    list.SetFont(page->GetFont());
}

void SelectRefEntry(CComboBox& list, const CBlockObj* block)
{
    // A block that is not found selects the first entry, and an empty list gets -1, no selection.
    // Only the list changes here: the page's m_pRefBlock stays as it was until the user switches
    // to the reference or picks an entry.
    const int entry = FindRefBlockEntry(list, block);
    list.SetCurSel(entry >= 0 ? entry : (list.GetCount() > 0 ? 0 : -1));
}

// The first row is also the fallback of MaxMinRowOf, so it must stay first. A null group keeps the
// text of the dialog template. The last column replaces the value while a reference is in use: 862
// then carries 10, 834 carries 1.
const MaxMinKindRow kMaxMinRows[] = {
    {821, nullptr, 0, 3, 1, FALSE, 0},
    {834, u"Number of bit(s) of Rotation", 1, 15, 2, FALSE, 1},
    {835, u"Number of bit(s) of Rotation", 1, 15, 2, FALSE, 1},
    {836, u"Number of bit(s) of Shift", 1, 15, 2, FALSE, 1},
    {837, u"Number of bit(s) of Shift", 1, 15, 2, FALSE, 1},
    {854, u"Bit Position:", 0, 15, 2, FALSE, 0},
    {846, u"Base", 1, 32767, 5, FALSE, 1},
    {862, u"Base", -32767, 32767, 5, TRUE, 10},
    {863, u"Base", -32767, 32767, 5, TRUE, 10},
};

} // namespace

// Never fails: a kind without a row gets the first one, with the range 0 to 3. The rows are
// static, so callers may keep the reference.
const MaxMinKindRow& MaxMinRowOf(int kind)
{
    for (const MaxMinKindRow& row : kMaxMinRows) {
        if (row.kind == kind)
            return row;
    }
    return kMaxMinRows[0];
}

// ---------------------------------------------------------------- CMaskBitsDlg

CMaskBitsDlg::CMaskBitsDlg(CWnd* pParent) : CDialog(IDD_MASK_BITS, pParent) {}

// The sixteen check boxes need consecutive IDs from IDC_MASK_BIT_FIRST, since box k is addressed
// by adding k.
BOOL CMaskBitsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const WORD value = static_cast<WORD>(CHexEdit::HexTextValue(m_strMask) & 0xFFFF);
    for (int k = 0; k < 16; ++k)
        CheckDlgButton(static_cast<int>(IDC_MASK_BIT_FIRST) + k, IsBitSet(value, k));
    return TRUE;
}

// Rebuilds the mask from the boxes alone, starting at 0. The text is padded to four digits, so
// 0x2F comes back as "002F". Since m_strMask is written only here, Cancel leaves the caller's text
// as it was.
void CMaskBitsDlg::OnOK()
{
    WORD value = 0;
    for (int k = 0; k < 16; ++k)
        value = OrBit(value, k, IsDlgButtonChecked(static_cast<int>(IDC_MASK_BIT_FIRST) + k) ? 1 : 0);
    m_strMask.Format(u"%04X", static_cast<unsigned>(value));
    CDialog::OnOK();
}

// ---------------------------------------------------------------- CMask

BEGIN_MESSAGE_MAP(CMask, CParamPage)
    ON_BN_CLICKED(IDC_WORD_SETTING, &CMask::OnSetting)
    ON_BN_CLICKED(IDC_WORD_REFERENCE, &CMask::OnReference)
    ON_CBN_SELCHANGE(IDC_WORD_REF_BLOCK, &CMask::OnRefBlockChange)
    ON_EN_UPDATE(IDC_WORD_VALUE, &CMask::OnMaskUpdate)
    ON_EN_CHANGE(IDC_WORD_VALUE, &CMask::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_PROTECTION, &CMask::OnValueChanged)
END_MESSAGE_MAP()

CMask::CMask() : CParamPage(IDD_PAGE_MASK) {}

// Whether a reference is in use is decided by the block pointer, not by the block's RefInUse flag.
// The mask is cut to 16 bits, so a stored -1 becomes 65535 and shows as "FFFF".
void CMask::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_nMask = block->Par1Major() & 0xFFFF;
    m_strMask.Format(u"%04X", static_cast<unsigned>(m_nMask));
    m_pRefBlock = block->m_pRefBlock[0];
    m_bReference = m_pRefBlock != nullptr;
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CMask::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    // The kind without a mask has only a name and the protection flag; its parameter and reference
    // in the block stay untouched.
    if (!HasMask())
        return;
    block->Par1Major() = m_nMask;
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

void CMask::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    // Sends 0 while a reference is in use, even if OnOK has not yet cleared m_nMask.
    r.m_nTime1Whole = m_bReference ? 0 : m_nMask;
    r.m_bStandardWarning = 0;
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CMask::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    // For the kind without a mask the edit is hidden, so it is neither attached nor read, and
    // m_nMask keeps the value loaded from the block.
    if (HasMask()) {
        DDX_Control(pDX, IDC_WORD_VALUE, m_editMask);
        DDX_Text(pDX, IDC_WORD_VALUE, m_strMask);
        if (pDX->m_bSaveAndValidate)
            m_nMask = static_cast<int>(CHexEdit::HexTextValue(m_strMask) & 0xFFFF);
    }
    DDX_Check(pDX, IDC_WORD_PROTECTION, m_bProtection);
}

BOOL CMask::OnInitDialog()
{
    CParamPage::OnInitDialog();
    // Leaves before the list and the tooltip are created, so neither has a window for this kind.
    // Code that can run for it must allow for that, as PreTranslateMessage does.
    if (!HasMask()) {
        for (UINT id : {IDC_WORD_GROUP, IDC_WORD_VALUE, IDC_WORD_SETTING, IDC_WORD_HEX_LABEL, IDC_WORD_REFERENCE})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        return TRUE;
    }
    CreateRefList(this, m_cboReference, IDC_WORD_VALUE, IDC_WORD_REF_BLOCK);
    GetDlgItem(IDC_WORD_REFERENCE)->EnableWindow(m_bReferenceAllowed);
    // Pads a short text for display, for example "2F" to "002F"; m_strMask itself is not changed.
    if (!m_pRefBlock) {
        CString text = m_strMask;
        while (text.GetLength() < 4)
            text = u"0" + text;
        m_editMask.SetWindowText(text);
    }
    ShowMode();
    FillRefBlockList(m_cboReference, m_pDoc, m_nBlockNumber);
    SelectRefEntry(m_cboReference, m_pRefBlock);
    ChainTabs();
    if (m_wndTip.Create(this))
        m_wndTip.AddTool(&m_editMask, u"Number(Hex) between 0x0000 and 0xFFFF");
    return TRUE;
}

// The edit with its button and label, and the list, share one place, so exactly one side is shown.
void CMask::ShowMode()
{
    const int edit = m_bReference ? SW_HIDE : SW_SHOW;
    for (UINT id : {IDC_WORD_VALUE, IDC_WORD_SETTING, IDC_WORD_HEX_LABEL})
        GetDlgItem(id)->ShowWindow(edit);
    m_cboReference.ShowWindow(m_bReference ? SW_SHOW : SW_HIDE);
}

// The list is not part of the dialog template, so its tab position next to the edit it replaces
// has to be set by hand.
void CMask::ChainTabs()
{
    ChainTabOrder(this,
                  {GetDlgItem(IDC_PAGE_BLOCK_NAME), &m_cboReference, GetDlgItem(IDC_WORD_VALUE),
                   GetDlgItem(IDC_WORD_SETTING), GetDlgItem(IDC_WORD_REFERENCE), GetDlgItem(IDC_WORD_PROTECTION)});
}

// Starts from the text now in the edit rather than m_strMask, so digits typed since the last
// exchange reach the dialog. Writing the result back raises the edit's own notifications, which
// bring m_nMask up to date through OnMaskUpdate.
void CMask::OnSetting()
{
    CMaskBitsDlg dlg(this);
    m_editMask.GetWindowText(dlg.m_strMask);
    if (dlg.DoModal() == IDOK)
        m_editMask.SetWindowText(dlg.m_strMask);
}

// Flips the member instead of reading a button state. Switching on adopts the entry already
// selected in the list, without waiting for a selection change; switching off drops the pointer.
// The hidden edit keeps its text, so the old mask reappears on the way back.
void CMask::OnReference()
{
    m_bReference = !m_bReference;
    m_pRefBlock = m_bReference ? SelectedRefBlock(m_cboReference, m_pDoc) : nullptr;
    ShowMode();
    ChainTabs();
    SetModified(TRUE);
}

void CMask::OnRefBlockChange()
{
    m_pRefBlock = SelectedRefBlock(m_cboReference, m_pDoc);
    SetModified(TRUE);
}

// Keeps m_nMask in step with each edit, so PackRecord sees the typed mask without an exchange.
// EN_UPDATE comes before EN_CHANGE, so the value is current when OnValueChanged runs.
void CMask::OnMaskUpdate()
{
    CString text;
    m_editMask.GetWindowText(text);
    m_nMask = static_cast<int>(CHexEdit::HexTextValue(text) & 0xFFFF);
}

BOOL CMask::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// Leaves either the mask or the reference, not both, and does so before the base class takes over.
void CMask::OnOK()
{
    if (m_bReference)
        m_nMask = 0;
    else
        m_pRefBlock = nullptr;
    CParamPage::OnOK();
}

// ---------------------------------------------------------------- CMaxMin

BEGIN_MESSAGE_MAP(CMaxMin, CParamPage)
    ON_BN_CLICKED(IDC_WORD_REFERENCE, &CMaxMin::OnReference)
    ON_CBN_SELCHANGE(IDC_WORD_REF_BLOCK, &CMaxMin::OnRefBlockChange)
    ON_EN_UPDATE(IDC_WORD_VALUE, &CMaxMin::OnValueUpdate)
    ON_EN_CHANGE(IDC_WORD_VALUE, &CMaxMin::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_RESET, &CMaxMin::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_RETENTIVITY, &CMaxMin::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_PROTECTION, &CMaxMin::OnValueChanged)
END_MESSAGE_MAP()

CMaxMin::CMaxMin() : CParamPage(IDD_PAGE_MAX_MIN) {}

void CMaxMin::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_nValue = block->Par1Major();
    // RAND shows neither flag; they are carried so that no way back changes them.
    m_bResetWhenDisabled = block->ParOption();
    m_bRetentivity = block->m_bRetentive;
    m_pRefBlock = block->m_pRefBlock[0];
    m_bReference = m_pRefBlock != nullptr;
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CMaxMin::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nValue;
    block->ParOption() = m_bResetWhenDisabled;
    block->m_bRetentive = m_bRetentivity;
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

// The flag sent as m_bStandardWarning is the reset option here, whereas CMask sends 0 in that
// field.
void CMaxMin::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_bStandardWarning = m_bResetWhenDisabled;
    r.m_nTime1Whole = ValueSent();
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CMaxMin::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WORD_VALUE, m_editValue);
    DDX_BlockName(pDX);
    const MaxMinKindRow& row = MaxMinRowOf(m_nKind);
    // A referenced value is hidden and replaced by the kind's substitute.
    if (!pDX->m_bSaveAndValidate || !m_bReference) {
        DDX_Text(pDX, IDC_WORD_VALUE, m_nValue);
        // Enter or a paste may leave a value the edit has not clamped yet.
        DDV_MinMaxInt(pDX, m_nValue, row.lo, row.hi);
        // The range check alone lets 0 through where a row spans it, as -32767 to 32767 does, so
        // this kind needs its own test.
        if (pDX->m_bSaveAndValidate && m_nKind == kModuloType && m_nValue == 0) {
            AfxMessageBox(u"Base number cannot be zero!", MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    DDX_Check(pDX, IDC_WORD_RESET, m_bResetWhenDisabled);
    DDX_Check(pDX, IDC_WORD_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_WORD_RETENTIVITY, m_bRetentivity);
}

BOOL CMaxMin::OnInitDialog()
{
    CParamPage::OnInitDialog();
    CreateRefList(this, m_cboReference, IDC_WORD_VALUE, IDC_WORD_REF_BLOCK);
    const MaxMinKindRow& row = MaxMinRowOf(m_nKind);
    // The sign of the argument tells whether a minus may be typed: 862 passes 5, while 834 passes
    // -2.
    m_editValue.SetWholeDigits(row.negative ? row.digits : -row.digits);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_WORD_VALUE_SPIN)))
        spin->SetRange32(row.lo, row.hi);
    if (row.group)
        SetDlgItemText(IDC_WORD_GROUP, row.group);
    // Only the max/min kind has the mode texts, reset and retentivity. The four texts need
    // consecutive IDs.
    if (m_nKind != kMaxMinType) {
        for (UINT id = IDC_WORD_MODE_TEXT1; id < IDC_WORD_MODE_TEXT1 + 4; ++id)
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_WORD_RESET)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_WORD_RETENTIVITY)->ShowWindow(SW_HIDE);
        // "Protection Active" moves up into the place of the mode texts.
        CRect r;
        GetDlgItem(IDC_WORD_MODE_TEXT1)->GetWindowRect(&r);
        ScreenToClient(&r);
        CWnd* protection = GetDlgItem(IDC_WORD_PROTECTION);
        CRect p;
        protection->GetWindowRect(&p);
        ScreenToClient(&p);
        protection->MoveWindow(p.left, r.top, p.Width(), p.Height());
    }
    GetDlgItem(IDC_WORD_REFERENCE)->EnableWindow(m_bReferenceAllowed);
    ShowMode();
    FillRefBlockList(m_cboReference, m_pDoc, m_nBlockNumber);
    SelectRefEntry(m_cboReference, m_pRefBlock);
    ChainTabs();
    if (m_wndTip.Create(this)) {
        CString hint = NumberHint(row.lo, row.hi);
        if (m_nKind == kModuloType)
            hint += u" and <> 0";
        m_wndTip.AddTool(&m_editValue, hint);
    }
    return TRUE;
}

void CMaxMin::ShowMode()
{
    const int edit = m_bReference ? SW_HIDE : SW_SHOW;
    GetDlgItem(IDC_WORD_VALUE)->ShowWindow(edit);
    GetDlgItem(IDC_WORD_VALUE_SPIN)->ShowWindow(edit);
    m_cboReference.ShowWindow(m_bReference ? SW_SHOW : SW_HIDE);
}

void CMaxMin::ChainTabs()
{
    ChainTabOrder(this, {GetDlgItem(IDC_PAGE_BLOCK_NAME), &m_cboReference, GetDlgItem(IDC_WORD_VALUE),
                         GetDlgItem(IDC_WORD_VALUE_SPIN), GetDlgItem(IDC_WORD_REFERENCE), GetDlgItem(IDC_WORD_RESET),
                         GetDlgItem(IDC_WORD_RETENTIVITY), GetDlgItem(IDC_WORD_PROTECTION)});
}

// m_nValue is not touched, so switching to a reference and back before OnOK restores the number.
void CMaxMin::OnReference()
{
    m_bReference = !m_bReference;
    m_pRefBlock = m_bReference ? SelectedRefBlock(m_cboReference, m_pDoc) : nullptr;
    ShowMode();
    ChainTabs();
    SetModified(TRUE);
}

void CMaxMin::OnRefBlockChange()
{
    m_pRefBlock = SelectedRefBlock(m_cboReference, m_pDoc);
    SetModified(TRUE);
}

// Clamps only the text in the edit. Unlike the mask page, m_nValue follows at the next exchange,
// which must therefore come before PackRecord for a typed number to be sent.
void CMaxMin::OnValueUpdate()
{
    const MaxMinKindRow& row = MaxMinRowOf(m_nKind);
    ClampEditText(this, IDC_WORD_VALUE, row.lo, row.hi);
}

BOOL CMaxMin::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// Stores the substitute in place of the number, so CopyToBlock writes the same value that
// ValueSent gives PackRecord: a referenced 846 gets 1.
void CMaxMin::OnOK()
{
    if (m_bReference)
        m_nValue = MaxMinRowOf(m_nKind).referenced;
    else
        m_pRefBlock = nullptr;
    CParamPage::OnOK();
}
