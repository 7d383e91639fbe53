/*
 * Edits an on and an off threshold and a gate time, which is either typed as seconds and
 * hundredths or taken from another block. m_bReference and m_pRefBlock carry that choice: they
 * start from the block's first reference slot and decide which controls show and which fields the
 * exchange reads. The button changes both, the block list only the pointer. OnOK clears the side
 * that is not in use before the base class goes on.
 */
#include "properties/pages/thresholdpage.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CThresholdTrigger, CParamPage)

BEGIN_MESSAGE_MAP(CThresholdTrigger, CParamPage)
    ON_BN_CLICKED(IDC_THTRG_REFERENCE, &CThresholdTrigger::OnReference)
    ON_CBN_SELCHANGE(IDC_THTRG_REF_BLOCK, &CThresholdTrigger::OnRefBlockChange)
    ON_EN_CHANGE(IDC_THTRG_ON, &CThresholdTrigger::OnValueChanged)
    ON_EN_CHANGE(IDC_THTRG_OFF, &CThresholdTrigger::OnValueChanged)
    ON_EN_CHANGE(IDC_THTRG_SECONDS, &CThresholdTrigger::OnValueChanged)
    ON_EN_CHANGE(IDC_THTRG_HUNDREDTHS, &CThresholdTrigger::OnValueChanged)
END_MESSAGE_MAP()

namespace {

// These controls are hidden together when the block list takes their place; one left out would
// stay visible beneath it.
const UINT kTypedTime[] = {IDC_THTRG_SECONDS, IDC_THTRG_SECONDS_SPIN, IDC_THTRG_COLON, IDC_THTRG_HUNDREDTHS,
                           IDC_THTRG_HUNDREDTHS_SPIN};

CString TypedUnitText() { return ChineseTextOr(172, u"Seconds (s:1/100s)"); }
CString ReferenceUnitText() { return ChineseTextOr(1212, u"Milliseconds"); }

} // namespace

CThresholdTrigger::CThresholdTrigger() : CParamPage(IDD_PAGE_THRESHOLD_TRIGGER) {}

// Series byte 0x50 is refused and 0x51 accepted. Without a document the button is shown, but
// FillFromBlock leaves it disabled.
BOOL CThresholdTrigger::ReferenceOffered() const { return !m_pDoc || m_pDoc->GetSeriesByte() > 0x50; }

void CThresholdTrigger::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_nOnThreshold = block->Par1Major();
    m_nOffThreshold = block->Par1Minor();
    m_nGateSeconds = block->Par2Major();
    m_nGateHundredths = block->Par2Minor();
    m_pRefBlock = block->m_pRefBlock[0];
    // A series without references shows the typed time, and keeps what it shows.
    if (!ReferenceOffered())
        m_pRefBlock = nullptr;
    // Taken after the pointer may have been dropped, so that flag and pointer agree when the page
    // opens.
    m_bReference = m_pRefBlock != nullptr;
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CThresholdTrigger::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nOnThreshold;
    block->Par1Minor() = m_nOffThreshold;
    block->Par2Major() = m_nGateSeconds;
    block->Par2Minor() = m_nGateHundredths;
    // If FillFromBlock dropped a reference, FALSE and null go back here and the block is left with
    // its typed time.
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

void CThresholdTrigger::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    // The record has no threshold fields of its own for this page: on and off travel as the first
    // time's two parts, the gate time as the second's.
    r.m_nTime1Whole = m_nOnThreshold;
    r.m_nTime1Fraction = m_nOffThreshold;
    r.m_nTime2Whole = m_nGateSeconds;
    r.m_nTime2Fraction = m_nGateHundredths;
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CThresholdTrigger::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_THTRG_OFF, m_nOffThreshold);
    // Each check has to follow its own field directly, because a failed check returns the focus to
    // the control exchanged last.
    DDV_MinMaxInt(pDX, m_nOffThreshold, 0, 9999);
    DDX_Text(pDX, IDC_THTRG_ON, m_nOnThreshold);
    DDV_MinMaxInt(pDX, m_nOnThreshold, 0, 9999);
    // The hidden fields of a referenced gate time are neither read nor checked.
    if (!pDX->m_bSaveAndValidate || !m_bReference) {
        DDX_Text(pDX, IDC_THTRG_HUNDREDTHS, m_nGateHundredths);
        DDV_MinMaxInt(pDX, m_nGateHundredths, 0, 99);
        DDX_Text(pDX, IDC_THTRG_SECONDS, m_nGateSeconds);
        DDV_MinMaxInt(pDX, m_nGateSeconds, 0, 99);
    }
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
}

BOOL CThresholdTrigger::OnInitDialog()
{
    CParamPage::OnInitDialog();

    CRect seconds, spin;
    GetDlgItem(IDC_THTRG_SECONDS)->GetWindowRect(&seconds);
    ScreenToClient(&seconds);
    GetDlgItem(IDC_THTRG_HUNDREDTHS_SPIN)->GetWindowRect(&spin);
    ScreenToClient(&spin);
    // The list spans the whole typed time, from the left edge of the seconds to the right edge of
    // the hundredths spin. Its 200 pixels are the dropped-down height.
    m_cboReference.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                          CRect(seconds.left, seconds.top, spin.right, seconds.top + 200), this, IDC_THTRG_REF_BLOCK);
    m_cboReference.SetFont(GetFont());

    // The character count follows the upper bound, 4 for 9999 and 2 for 99. The same bounds stand
    // in DoDataExchange and in the tips, so a change has to be made in all three.
    SetFieldRange(this, IDC_THTRG_ON, IDC_THTRG_ON_SPIN, 0, 9999, 4);
    SetFieldRange(this, IDC_THTRG_OFF, IDC_THTRG_OFF_SPIN, 0, 9999, 4);
    SetFieldRange(this, IDC_THTRG_SECONDS, IDC_THTRG_SECONDS_SPIN, 0, 99, 2);
    SetFieldRange(this, IDC_THTRG_HUNDREDTHS, IDC_THTRG_HUNDREDTHS_SPIN, 0, 99, 2);

    CWnd* button = GetDlgItem(IDC_THTRG_REFERENCE);
    button->ShowWindow(ReferenceOffered() ? SW_SHOW : SW_HIDE);
    button->EnableWindow(m_bReferenceAllowed);
    // Needs the list window created above, since it shows or hides it.
    ShowMode();

    FillRefBlockList(m_cboReference, m_pDoc, m_nBlockNumber);
    const int entry = FindRefBlockEntry(m_cboReference, m_pRefBlock);
    // A null block, or one that is not listed, gives -1; the first entry is then preselected so
    // that OnReference has a block to take. Only an empty list stays without a selection.
    m_cboReference.SetCurSel(entry >= 0 ? entry : (m_cboReference.GetCount() > 0 ? 0 : -1));
    // Must come after ShowMode, because ChainTabOrder passes over hidden controls.
    ChainTabs();

    if (m_wndTip.Create(this)) {
        CString hint;
        hint = NumberHint(0, 9999);
        m_wndTip.AddTool(GetDlgItem(IDC_THTRG_ON), hint);
        m_wndTip.AddTool(GetDlgItem(IDC_THTRG_OFF), hint);
        hint = NumberHint(0, 99);
        m_wndTip.AddTool(GetDlgItem(IDC_THTRG_SECONDS), hint);
        m_wndTip.AddTool(GetDlgItem(IDC_THTRG_HUNDREDTHS), hint);
    }
    return TRUE;
}

void CThresholdTrigger::ShowMode()
{
    // Both conditions have to hold, so a series without references keeps the typed fields on
    // screen.
    const BOOL referenced = m_bReference && ReferenceOffered();
    for (UINT id : kTypedTime)
        GetDlgItem(id)->ShowWindow(referenced ? SW_HIDE : SW_SHOW);
    m_cboReference.ShowWindow(referenced ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDC_THTRG_UNIT, referenced ? ReferenceUnitText() : TypedUnitText());
}

void CThresholdTrigger::ChainTabs()
{
    ChainTabOrder(this, {GetDlgItem(IDC_PAGE_BLOCK_NAME), GetDlgItem(IDC_THTRG_ON), GetDlgItem(IDC_THTRG_OFF),
                         &m_cboReference, GetDlgItem(IDC_THTRG_SECONDS), GetDlgItem(IDC_THTRG_HUNDREDTHS),
                         GetDlgItem(IDC_THTRG_REFERENCE), GetDlgItem(IDC_PAGE_PROTECTION)});
}

void CThresholdTrigger::OnReference()
{
    m_bReference = !m_bReference;
    // Switching off drops the pointer, but the hidden list keeps its selection, so switching on
    // again brings back the block of that row.
    m_pRefBlock = m_bReference ? SelectedRefBlock(m_cboReference, m_pDoc) : nullptr;
    ShowMode();
    ChainTabs();
    SetModified(TRUE);
}

void CThresholdTrigger::OnRefBlockChange()
{
    m_pRefBlock = SelectedRefBlock(m_cboReference, m_pDoc);
    SetModified(TRUE);
}

BOOL CThresholdTrigger::PreTranslateMessage(MSG* pMsg)
{
    // The handle is missing if the tip window could not be created; the page then works without
    // tips.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

void CThresholdTrigger::OnOK()
{
    // A referenced gate time is saved with zeros, so a typed 12:50 becomes 0:00. The exchange
    // skips these fields in this mode and cannot bring the old numbers back.
    if (m_bReference) {
        m_nGateSeconds = 0;
        m_nGateHundredths = 0;
    } else {
        m_pRefBlock = nullptr;
    }
    CParamPage::OnOK();
}
