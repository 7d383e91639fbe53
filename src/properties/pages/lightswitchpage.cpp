/*
 * Runs the pages of two lighting switches, in which the pre-warning times take their base or unit
 * from the main time T. Block values go into CTimeParam members, through the dialog and back to
 * the block or a parameter record. Changes of T's index or of a reference flow through
 * SwitchReference and OnIndexOfTChange, which renew labels and fraction limits; ApplyStandardRule
 * then writes and locks the standard pre-warning where it is in force. The second page inherits
 * this and adds one independent time. The shared list m_times decides which times the common loops
 * reach.
 */
#include "properties/pages/lightswitchpage.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CSpecialPar3, CTimePage)
IMPLEMENT_DYNAMIC(CSpecialPar4, CSpecialPar3)

namespace {

// The entries are positional, so their order has to match TimeParamIds. T, the block's second
// time, uses the TIME2 controls; TL, its first, uses the TIME ones.
const TimeParamIds kTimeT = {IDC_TIME2_WHOLE,     IDC_TIME2_WHOLE_SPIN, IDC_COLON_1186,
                             IDC_TIME2_FRACTION,  IDC_TIME2_FRACTION_SPIN, IDC_TIME2_BASE,
                             IDC_TIME2_REFERENCE, IDC_TIME2_REF_UNIT,   IDC_TIME2_REF_BLOCK};
const TimeParamIds kTimeTL = {IDC_TIME_WHOLE,     IDC_TIME_WHOLE_SPIN, IDC_COLON_1184,
                              IDC_TIME_FRACTION,  IDC_TIME_FRACTION_SPIN, IDC_TIME_BASE,
                              IDC_TIME_REFERENCE, IDC_TIME_REF_UNIT,   IDC_TIME_REF_BLOCK};
// The zeros stand for a missing base list and unit list, as a pre-warning time follows T's.
// OnInitDialog tests the unit entry to decide how the lists are created.
const TimeParamIds kWarn = {IDC_WARN_WHOLE,     IDC_WARN_WHOLE_SPIN, IDC_COLON_1185, IDC_WARN_FRACTION,
                            IDC_WARN_FRACTION_SPIN, 0,               IDC_WARN_REFERENCE, 0,
                            IDC_WARN_REF_BLOCK};
const TimeParamIds kWarnPeriod = {IDC_WARNP_WHOLE,     IDC_WARNP_WHOLE_SPIN, IDC_COLON_1187, IDC_WARNP_FRACTION,
                                  IDC_WARNP_FRACTION_SPIN, 0,                IDC_WARNP_REFERENCE, 0,
                                  IDC_WARNP_REF_BLOCK};

} // namespace

CSpecialPar3::CSpecialPar3() : CSpecialPar3(IDD_PAGE_STAIRWAY_SWITCH, kTimeT) {}

CSpecialPar3::CSpecialPar3(UINT nIDTemplate, const TimeParamIds& t)
    : CTimePage(nIDTemplate), m_timeT(t), m_warn(kWarn), m_warnPeriod(kWarnPeriod)
{
    // Holds addresses of this object's own members, so the list is valid only for this instance.
    // Its order is the order of exchange and set-up.
    m_times = {&m_timeT, &m_warn, &m_warnPeriod};
}

// Index 2 yields 0, 75, 0, 5; any other index, -1 included, yields 0, 15, 0, 1.
void CSpecialPar3::StandardValues(int index, int values[4]) const
{
    const bool seconds = index == 2;
    values[0] = 0;
    values[1] = seconds ? 75 : 15;
    values[2] = 0;
    values[3] = seconds ? 5 : 1;
}

void CSpecialPar3::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    m_bStandardWarning = block->ParOption();
    m_timeT.FillFromBlock(block, 2);
    m_warn.FillFromBlock(block, 3);
    m_warnPeriod.FillFromBlock(block, 4);
    // A reference is offered only if the document counts at least one block that can serve this
    // one; with no document it stays off. ApplyStandardRule reads the flag again when it unlocks
    // the pre-warning.
    const BOOL allowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
    for (CTimeParam* t : m_times)
        t->m_bReferenceAllowed = allowed;
}

void CSpecialPar3::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    block->ParOption() = m_bStandardWarning;
    m_timeT.CopyToBlock(block, 2);
    m_warn.CopyToBlock(block, 3);
    m_warnPeriod.CopyToBlock(block, 4);
}

void CSpecialPar3::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bRetentive = m_bRetentivity;
    r.m_bProtected = m_bProtection;
    r.m_bStandardWarning = m_bStandardWarning;
    m_timeT.PackRecord(r, 2);
    m_warn.PackRecord(r, 3);
    m_warnPeriod.PackRecord(r, 4);
}

// When loading, the fractions get the limit of index 2, so no list needs a selection yet. When
// saving, the limit comes from FractionIndexOf.
void CSpecialPar3::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_STANDARD_WARNING, m_bStandardWarning);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_BlockName(pDX);
    // The ranges hold for what is read; a fraction's follows its time's index.
    for (CTimeParam* t : m_times)
        t->DoDataExchange(pDX, MaxTimeFraction(pDX->m_bSaveAndValidate ? FractionIndexOf(*t) : 2));
}

BOOL CSpecialPar3::OnInitDialog()
{
    // The base lists are filled ahead of the base class's OnInitDialog, whose data exchange can
    // only select entries that already exist.
    for (CTimeParam* t : m_times)
        t->FillBaseList(this);
    CParamPage::OnInitDialog();
    PlaceValueBox();

    for (CTimeParam* t : m_times) {
        if (t->m_ids.unitList)
            t->CreateLists(this);
    }
    // The pre-warning lists end where T's unit list begins.
    CRect unit;
    // T's lists must have been created by the loop above, as this window's position sets the right
    // edge of the pre-warning lists.
    m_timeT.m_cboRefUnit.GetWindowRect(&unit);
    ScreenToClient(&unit);
    m_warn.CreateLists(this, unit.left - 2);
    m_warnPeriod.CreateLists(this, unit.left - 2);
    for (CTimeParam* t : m_times)
        t->SetUpControls(this);
    // Reads the check box, so it has to follow the first exchange, and it may flip references, so
    // the lists must exist and the modes are shown only afterwards.
    ApplyStandardRule();

    // Up to series 0x50 no time takes a reference.
    const BOOL refused = m_pDoc && m_pDoc->GetSeriesByte() <= 0x50;
    for (CTimeParam* t : m_times) {
        if (refused)
            t->RefuseReference(this);
        t->ShowMode(this);
        t->FillBaseList(this);
    }
    for (CTimeParam* t : m_times)
        t->FillBlockList(m_pDoc, m_nBlockNumber, refused);
    EnableNameEdit();
    SetUnitLabels();
    ChainTabs();
    CreateHints();
    return TRUE;
}

void CSpecialPar3::PlaceValueBox()
{
    if (!m_pValueBox)
        return;
    // These sheets grow by 50: the box fills the band below the page.
    const int margin = 30;
    CRect page;
    GetWindowRect(&page);
    ScreenToClient(&page);
    const int L = page.left, R = page.right, H = page.bottom;
    // The margin cancels out: the box starts at H and is 2 * 30 - 10 = 50 high. With the page
    // bottom at 200 it covers 200 to 250, and the text below lies between 225 and 243.
    m_pValueBox->MoveWindow(L, H - margin + 30, R - L, 2 * margin - 10);
    m_rcValueText = CRect(L + margin / 2, H + 25, R - 2 * margin, H + 43);
}

// Times are told apart by address. These three are limited by T's index, while a time added by a
// derived page uses its own base.
int CSpecialPar3::FractionIndexOf(CTimeParam& t)
{
    return &t == &m_timeT || &t == &m_warn || &t == &m_warnPeriod ? IndexOfT() : t.SelectedBase(this);
}

// The flip comes first because the labels depend on m_bReference and T's index on whether T is
// referenced; the tab order is rebuilt last, for the controls now in use.
void CSpecialPar3::SwitchReference(CTimeParam& t)
{
    t.OnReference(this, m_pDoc);
    SetUnitLabels();
    LimitFractionsToT();
    ChainTabs();
}

// The rule flips references through SwitchReference and not through this handler, so it cannot
// call itself again.
void CSpecialPar3::OnTimeReference(CTimeParam& t)
{
    SwitchReference(t);
    if (m_bRuleOnChanges)
        ApplyStandardRule();
    SetModified(TRUE);
}

void CSpecialPar3::OnTimeBaseChange(CTimeParam& t)
{
    if (&t == &m_timeT) {
        OnIndexOfTChange();
        return;
    }
    t.OnBaseChange(this);
    SetModified(TRUE);
}

void CSpecialPar3::OnTimeUnitChange(CTimeParam& t)
{
    if (&t == &m_timeT) {
        OnIndexOfTChange();
        return;
    }
    SetModified(TRUE);
}

void CSpecialPar3::OnIndexOfTChange()
{
    SetUnitLabels();
    const int index = IndexOfT();
    // Fractions are limited only on a real change of index. An index of -1 leaves m_nBase at its
    // last valid value.
    if (index != m_timeT.m_nBase) {
        LimitFractionsToT();
        // Also a unit: the base list shows it when the reference goes.
        if (index >= 0)
            m_timeT.m_nBase = index;
    }
    if (m_bRuleOnChanges)
        ApplyStandardRule();
    SetModified(TRUE);
}

void CSpecialPar3::LimitFractionsToT()
{
    // Only indexes 0 and 1 cut the fractions; with index 2 or no selection they stay as typed.
    const int index = IndexOfT();
    if (index != 0 && index != 1)
        return;
    for (CTimeParam* t : {&m_timeT, &m_warn, &m_warnPeriod})
        t->LimitFraction(this);
}

// Both labels follow T's index, but a referenced time shows the unit wording and a typed one the
// base wording.
void CSpecialPar3::SetUnitLabels()
{
    const int index = IndexOfT();
    for (CTimeParam* t : {&m_warn, &m_warnPeriod}) {
        const UINT label = t == &m_warn ? IDC_WARN_UNIT : IDC_WARNP_UNIT;
        if (CWnd* w = GetDlgItem(static_cast<int>(label)))
            w->SetWindowText(t->m_bReference ? TimeUnitText(index) : TimeBaseText(index));
    }
}

// Reads the check box afresh; a missing box counts as unchecked. Unchecking leaves the present
// values in place and only unlocks them.
void CSpecialPar3::ApplyStandardRule()
{
    auto* check = dynamic_cast<CButton*>(GetDlgItem(IDC_STANDARD_WARNING));
    m_bStandardWarning = check && check->GetCheck() == BST_CHECKED;
    if (m_bStandardWarning) {
        BOOL switched = FALSE;
        for (CTimeParam* t : {&m_warn, &m_warnPeriod}) {
            // Standard values are typed numbers, so a referenced pre-warning time is switched back
            // first.
            if (t->m_bReference) {
                SwitchReference(*t);
                switched = TRUE;
            }
        }
        // Flipping a reference exchanges the controls, so the focus is returned to the box just
        // used. The box exists here, since m_bStandardWarning is set only when it was found.
        if (switched)
            check->SetFocus();
        int values[4];
        StandardValues(IndexOfT(), values);
        // Members and controls are both written, so they agree without a further data exchange.
        m_warn.m_nWhole = values[0];
        m_warn.m_nFraction = values[1];
        m_warnPeriod.m_nWhole = values[2];
        m_warnPeriod.m_nFraction = values[3];
        m_warn.ShowTyped(this, values[0], values[1]);
        m_warnPeriod.ShowTyped(this, values[2], values[3]);
    }
    for (CTimeParam* t : {&m_warn, &m_warnPeriod})
        t->EnableTyped(this, !m_bStandardWarning, !m_bStandardWarning && t->m_bReferenceAllowed);
    SetModified(TRUE);
}

void CSpecialPar3::AppendTimesTabOrder(std::vector<CWnd*>& chain)
{
    m_timeT.AppendTabOrder(this, chain);
    chain.push_back(GetDlgItem(IDC_STANDARD_WARNING));
    m_warn.AppendTabOrder(this, chain);
    m_warnPeriod.AppendTabOrder(this, chain);
}

void CSpecialPar3::ChainTabs()
{
    std::vector<CWnd*> chain = {GetDlgItem(IDC_PAGE_BLOCK_NAME)};
    AppendTimesTabOrder(chain);
    chain.push_back(GetDlgItem(IDC_PAGE_RETENTIVITY));
    chain.push_back(GetDlgItem(IDC_PAGE_PROTECTION));
    ChainTabOrder(chain);
}

// Handled here and reported as done, so the click does not reach CTimePage.
BOOL CSpecialPar3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_STANDARD_WARNING && HIWORD(wParam) == BN_CLICKED) {
        ApplyStandardRule();
        return TRUE;
    }
    return CTimePage::OnCommand(wParam, lParam);
}

void CSpecialPar3::OnOK()
{
    const int index = IndexOfT();
    for (CTimeParam* t : m_times)
        t->Settle();
    int values[4];
    StandardValues(index, values);
    // Values typed by hand that equal the standard turn the option on. With T's index 0 that means
    // 0 and 15 for T!, 0 and 1 for T!L, neither of them referenced. On the derived page four zeros
    // have this effect.
    if (!m_warn.m_pRefBlock && !m_warnPeriod.m_pRefBlock && m_warn.m_nWhole == values[0] &&
        m_warn.m_nFraction == values[1] && m_warnPeriod.m_nWhole == values[2] &&
        m_warnPeriod.m_nFraction == values[3]) {
        m_bStandardWarning = TRUE;
        if (auto* check = dynamic_cast<CButton*>(GetDlgItem(IDC_STANDARD_WARNING)))
            check->SetCheck(BST_CHECKED);
    }
    CParamPage::OnOK();
}

// ---------------------------------------------------------------- 409

CSpecialPar4::CSpecialPar4() : CSpecialPar3(IDD_PAGE_MULTI_SWITCH, kTimeT), m_timeTL(kTimeTL)
{
    // Replaces the base constructor's list so that the common loops also reach TL, in second
    // place.
    m_times = {&m_timeT, &m_timeTL, &m_warn, &m_warnPeriod};
    // Here the standard values are written only when the page opens or the box is clicked, not
    // when T's index or a reference changes.
    m_bRuleOnChanges = FALSE;
}

void CSpecialPar4::StandardValues(int, int values[4]) const
{
    for (int i = 0; i < 4; ++i)
        values[i] = 0;
}

void CSpecialPar4::FillFromBlock(CBlockObj* block)
{
    CSpecialPar3::FillFromBlock(block);
    m_timeTL.FillFromBlock(block, 1);
    m_timeTL.m_bReferenceAllowed = m_timeT.m_bReferenceAllowed;
}

void CSpecialPar4::CopyToBlock(CBlockObj* block)
{
    CSpecialPar3::CopyToBlock(block);
    m_timeTL.CopyToBlock(block, 1);
}

void CSpecialPar4::PackRecord(ParamRecordSet& records)
{
    CSpecialPar3::PackRecord(records);
    m_timeTL.PackRecord(records.function, 1);
}

// TL does not follow T, so its fraction is limited by its own selected base.
int CSpecialPar4::FractionIndexOf(CTimeParam& t)
{
    return &t == &m_timeTL ? t.SelectedBase(this) : CSpecialPar3::FractionIndexOf(t);
}

// The sequence is rebuilt in full because TL belongs between T and the check box; calling the base
// version first would place it last.
void CSpecialPar4::AppendTimesTabOrder(std::vector<CWnd*>& chain)
{
    m_timeT.AppendTabOrder(this, chain);
    m_timeTL.AppendTabOrder(this, chain);
    chain.push_back(GetDlgItem(IDC_STANDARD_WARNING));
    m_warn.AppendTabOrder(this, chain);
    m_warnPeriod.AppendTabOrder(this, chain);
}
