/*
 * Edits two times of one block, of which the first can be typed or supplied by another block.
 * FillFromBlock loads the members, DoDataExchange moves them to and from the controls, and
 * CopyToBlock and PackRecord hand them on. The button and the combo box change m_bReference and
 * m_pRefBlock, and ShowMode and SetTabOrder arrange the controls to suit. FillFromBlock has to run
 * before OnInitDialog, which picks the mode and the combo row from m_pRefBlock. OnOK finally drops
 * either the typed interval or the reference, so that only one of them leaves the page.
 */
#include "properties/pages/hourscounterpage.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CHoursCounter, CParamPage)

BEGIN_MESSAGE_MAP(CHoursCounter, CParamPage)
    ON_BN_CLICKED(IDC_HOURS_REFERENCE, &CHoursCounter::OnReference)
    ON_CBN_SELCHANGE(IDC_HOURS_REF_BLOCK, &CHoursCounter::OnRefBlockChange)
    ON_BN_CLICKED(IDC_HOURS_OUTPUT_KEPT, &CHoursCounter::OnValueChanged)
    ON_EN_CHANGE(IDC_HOURS_MI_HOURS, &CHoursCounter::OnValueChanged)
    ON_EN_CHANGE(IDC_HOURS_OT_HOURS, &CHoursCounter::OnValueChanged)
    // A new number of minutes is a change like any other.
    ON_EN_CHANGE(IDC_HOURS_MI_MINUTES, &CHoursCounter::OnValueChanged)
    ON_EN_CHANGE(IDC_HOURS_OT_MINUTES, &CHoursCounter::OnValueChanged)
END_MESSAGE_MAP()

namespace {

constexpr int kMaxMiHours = 9999;
constexpr int kMaxOtHours = 99999;

} // namespace

// Retentivity starts switched on for a page that has not been filled; FillFromBlock replaces it
// with the block's own flag.
CHoursCounter::CHoursCounter() : CParamPage(IDD_PAGE_HOURS_COUNTER) { m_bRetentivity = TRUE; }

void CHoursCounter::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    m_nMiHours = block->Par1Major();
    m_nMiMinutes = block->Par1Minor();
    m_nOtStartHours = block->Par2Major();
    m_nOtStartMinutes = block->Par2Minor();
    m_bOutputKeptIfEnOff = block->ParOption() != 0;
    m_pRefBlock = block->m_pRefBlock[0];
    // The mode is derived from the pointer, not from the block's RefInUse flag, so a block without
    // a referenced block opens with the typed interval.
    m_bReference = m_pRefBlock != nullptr;
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

// The reference is stored twice, as a flag and as a pointer, and both must be written together.
// After OnOK a cleared flag goes with a null pointer.
void CHoursCounter::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nMiHours;
    block->Par1Minor() = m_nMiMinutes;
    block->Par2Major() = m_nOtStartHours;
    block->Par2Minor() = m_nOtStartMinutes;
    block->ParOption() = m_bOutputKeptIfEnOff;
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

void CHoursCounter::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_nBlockNumber = m_nBlockNumber;
    // A referenced block supplies the interval, so the record carries 0:00 for it instead of the
    // typed numbers. The start value is sent in either mode.
    r.m_nTime1Whole = m_pRefBlock ? 0 : m_nMiHours;
    r.m_nTime1Fraction = m_pRefBlock ? 0 : m_nMiMinutes;
    r.m_nTime2Whole = m_nOtStartHours;
    r.m_nTime2Fraction = m_nOtStartMinutes;
    r.m_bStandardWarning = m_bOutputKeptIfEnOff;
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

// FALSE without a document, so such a page shows the minutes and the reference button.
BOOL CHoursCounter::WholeHoursOnly() const { return m_pDoc && m_pDoc->GetSeriesByte() <= 0x50; }

void CHoursCounter::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_BlockName(pDX);
    // Every field is filled; a field the page hides is neither read nor
    // checked when the values go back, so it keeps its stored value.
    const BOOL reading = pDX->m_bSaveAndValidate;
    // Two cases skip fields on the way back. With a reference on series 0x51 or later, both
    // interval fields are skipped; on series 0x50 both minutes fields are skipped but the hours
    // are read. While the controls are being filled, reading is FALSE and neither case applies.
    const BOOL intervalHidden = reading && m_bReference && !WholeHoursOnly();
    const BOOL minutesHidden = reading && WholeHoursOnly();
    if (!intervalHidden) {
        DDX_Text(pDX, IDC_HOURS_MI_HOURS, m_nMiHours);
        DDV_MinMaxInt(pDX, m_nMiHours, 0, kMaxMiHours);
    }
    DDX_Text(pDX, IDC_HOURS_OT_HOURS, m_nOtStartHours);
    DDV_MinMaxInt(pDX, m_nOtStartHours, 0, kMaxOtHours);
    DDX_Check(pDX, IDC_HOURS_OUTPUT_KEPT, m_bOutputKeptIfEnOff);
    if (!intervalHidden && !minutesHidden) {
        DDX_Text(pDX, IDC_HOURS_MI_MINUTES, m_nMiMinutes);
        DDV_MinMaxInt(pDX, m_nMiMinutes, 0, 59);
    }
    if (!minutesHidden) {
        DDX_Text(pDX, IDC_HOURS_OT_MINUTES, m_nOtStartMinutes);
        DDV_MinMaxInt(pDX, m_nOtStartMinutes, 0, 59);
    }
}

BOOL CHoursCounter::OnInitDialog()
{
    CParamPage::OnInitDialog();

    // The combo box is created here, over the space from the left edge of the hours field to the
    // right edge of the minutes spin button. The rectangles come in screen coordinates and must be
    // converted, because a child window is placed in client coordinates. The height of 200
    // includes the dropped list. Without WS_VISIBLE it stays hidden until ShowMode shows it.
    CRect hoursRect, spinRect;
    GetDlgItem(IDC_HOURS_MI_HOURS)->GetWindowRect(&hoursRect);
    ScreenToClient(&hoursRect);
    GetDlgItem(IDC_HOURS_MI_MINUTES_SPIN)->GetWindowRect(&spinRect);
    ScreenToClient(&spinRect);
    const DWORD style = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
    m_cboReference.Create(style, CRect(hoursRect.left, hoursRect.top, spinRect.right, hoursRect.top + 200), this,
                          IDC_HOURS_REF_BLOCK);
    m_cboReference.SetFont(GetFont());

    // Each text limit matches the digits of its maximum: four for 9999, five for 99999, two for
    // 59. The range needs SetRange32 because 99999 does not fit a 16-bit spin range. Two digits
    // still allow 75 minutes, which DoDataExchange rejects.
    const struct {
        UINT spin, edit;
        int max, chars;
    } numbers[] = {
        {IDC_HOURS_MI_HOURS_SPIN, IDC_HOURS_MI_HOURS, kMaxMiHours, 4},
        {IDC_HOURS_OT_HOURS_SPIN, IDC_HOURS_OT_HOURS, kMaxOtHours, 5},
        {IDC_HOURS_MI_MINUTES_SPIN, IDC_HOURS_MI_MINUTES, 59, 2},
        {IDC_HOURS_OT_MINUTES_SPIN, IDC_HOURS_OT_MINUTES, 59, 2},
    };
    for (const auto& n : numbers) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(n.spin)))
            spin->SetRange32(0, n.max);
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(n.edit)))
            edit->SetLimitText(n.chars);
    }

    CWnd* refButton = GetDlgItem(IDC_HOURS_REFERENCE);
    if (WholeHoursOnly()) {
        refButton->ShowWindow(SW_HIDE);
        m_cboReference.ShowWindow(SW_HIDE);
        for (UINT id : {IDC_HOURS_MI_HOURS, IDC_HOURS_MI_HOURS_SPIN})
            GetDlgItem(id)->ShowWindow(SW_SHOW);
        for (UINT id : {IDC_HOURS_MI_COLON, IDC_HOURS_MI_MINUTES, IDC_HOURS_MI_MINUTES_SPIN, IDC_HOURS_MI_UNIT,
                        IDC_HOURS_OT_COLON, IDC_HOURS_OT_MINUTES, IDC_HOURS_OT_MINUTES_SPIN, IDC_HOURS_OT_UNIT})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    } else {
        refButton->ShowWindow(SW_SHOW);
        // Must come after the combo box is created, since ShowMode shows or hides that window too.
        ShowMode(m_pRefBlock != nullptr);
        for (UINT id : {IDC_HOURS_OT_COLON, IDC_HOURS_OT_MINUTES, IDC_HOURS_OT_MINUTES_SPIN, IDC_HOURS_OT_UNIT})
            GetDlgItem(id)->ShowWindow(SW_SHOW);
    }
    refButton->EnableWindow(m_bReferenceAllowed);

    m_cboReference.ResetContent();
    if (m_pDoc && !WholeHoursOnly()) {
        ComboFiller filler(m_cboReference);
        m_pDoc->FillReferenceBlockCombo(m_nBlockNumber, &filler);
    }
    // The first entry is the default, or -1 for an empty list; the loop then moves to the entry
    // whose number is that of the referenced block. Selecting from code sends no CBN_SELCHANGE, so
    // m_pRefBlock is left as it was.
    int select = m_cboReference.GetCount() > 0 ? 0 : -1;
    for (int i = 0; m_pRefBlock && i < m_cboReference.GetCount(); ++i) {
        CString text;
        m_cboReference.GetLBText(i, text);
        if (BlockNumberOfEntry(text) == m_pRefBlock->m_nNumber)
            select = i;
    }
    m_cboReference.SetCurSel(select);
    SetTabOrder();

    if (m_wndTip.Create(this)) {
        m_wndTip.AddTool(GetDlgItem(IDC_HOURS_MI_HOURS), NumberHint(0, kMaxMiHours));
        m_wndTip.AddTool(GetDlgItem(IDC_HOURS_OT_HOURS), NumberHint(0, kMaxOtHours));
        m_wndTip.AddTool(GetDlgItem(IDC_HOURS_MI_MINUTES), NumberHint(0, 59));
        m_wndTip.AddTool(GetDlgItem(IDC_HOURS_OT_MINUTES), NumberHint(0, 59));
    }
    return TRUE;
}

BOOL CHoursCounter::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

void CHoursCounter::ShowMode(BOOL reference)
{
    const int typed = reference ? SW_HIDE : SW_SHOW;
    for (UINT id : {IDC_HOURS_MI_HOURS, IDC_HOURS_MI_HOURS_SPIN, IDC_HOURS_MI_COLON, IDC_HOURS_MI_MINUTES,
                    IDC_HOURS_MI_MINUTES_SPIN})
        GetDlgItem(id)->ShowWindow(typed);
    m_cboReference.ShowWindow(reference ? SW_SHOW : SW_HIDE);
    // The unit text stays visible in both modes and only changes its wording, since a referenced
    // value has no hours:minutes fields beside it.
    CWnd* unit = GetDlgItem(IDC_HOURS_MI_UNIT);
    unit->ShowWindow(SW_SHOW);
    unit->SetWindowText(reference ? ChineseTextOr(169, u"Hours") : ChineseTextOr(1245, u"Hours(h:m)"));
}

// Tab order follows the stacking order of the child windows, so the chain is built in the wanted
// order and each control is placed behind its predecessor. It depends on m_pRefBlock and has to be
// rebuilt after a change of mode.
void CHoursCounter::SetTabOrder()
{
    std::vector<CWnd*> chain{GetDlgItem(IDC_PAGE_BLOCK_NAME)};
    if (m_pRefBlock && !WholeHoursOnly()) {
        chain.push_back(&m_cboReference);
    } else {
        chain.push_back(GetDlgItem(IDC_HOURS_MI_HOURS));
        chain.push_back(GetDlgItem(IDC_HOURS_MI_MINUTES));
    }
    for (UINT id : {IDC_HOURS_REFERENCE, IDC_HOURS_OT_HOURS, IDC_HOURS_OT_MINUTES, IDC_HOURS_OUTPUT_KEPT,
                    IDC_PAGE_PROTECTION, IDC_PAGE_RETENTIVITY})
        chain.push_back(GetDlgItem(id));
    for (size_t i = 1; i < chain.size(); ++i) {
        // A missing control breaks the chain only at its own two links; the remaining pairs are
        // still ordered.
        if (chain[i] && chain[i - 1])
            chain[i]->SetWindowPos(chain[i - 1], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Turns the selected row back into a block through the number in its text. Null when nothing is
// selected or there is no document.
CBlockObj* CHoursCounter::SelectedRefBlock()
{
    const int i = m_cboReference.GetCurSel();
    if (i < 0 || !m_pDoc)
        return nullptr;
    CString text;
    m_cboReference.GetLBText(i, text);
    return m_pDoc->GetBlockByNumber(BlockNumberOfEntry(text));
}

// Switching on takes the row already selected in the combo box, so the user need not choose again;
// switching off forgets the block. The pointer must be set before SetTabOrder, which reads it.
void CHoursCounter::OnReference()
{
    m_bReference = !m_bReference;
    m_pRefBlock = m_bReference ? SelectedRefBlock() : nullptr;
    ShowMode(m_bReference);
    SetTabOrder();
    SetModified(TRUE);
}

void CHoursCounter::OnRefBlockChange()
{
    m_pRefBlock = SelectedRefBlock();
    SetModified(TRUE);
}

// Settles the two sources before the base class continues: a reference clears the typed interval,
// and a typed interval clears the pointer. For 12:30 with the reference on, the members become 0
// and 0.
void CHoursCounter::OnOK()
{
    if (m_bReference) {
        m_nMiHours = 0;
        m_nMiMinutes = 0;
    } else {
        m_pRefBlock = nullptr;
    }
    CParamPage::OnOK();
}
