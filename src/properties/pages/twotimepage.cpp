/*
 * Edits the timers that have two durations: TH goes to the block's first time slot and TL to its
 * second, both handled by CTimeParam objects that CTimePage serves through m_times. The kind,
 * m_nKind, must be set before filling, as it decides the captions and layout and whether
 * retentivity and the pulse count are transferred. Filling, copying and packing test the kind in
 * the same way, so a value that was not loaded is not written back. OnOK settles both times before
 * the base class takes over.
 */
#include "properties/pages/twotimepage.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CSpecialFunPar2, CTimePage)

namespace {

// Apart from the colon, these are the control ids of the page with one time. The order follows the
// fields of TimeParamIds.
const TimeParamIds kTimeTH = {IDC_TIME_WHOLE,     IDC_TIME_WHOLE_SPIN, IDC_COLON_1184,
                              IDC_TIME_FRACTION,  IDC_TIME_FRACTION_SPIN, IDC_TIME_BASE,
                              IDC_TIME_REFERENCE, IDC_TIME_REF_UNIT,   IDC_TIME_REF_BLOCK};
const TimeParamIds kTimeTL = {IDC_TIME2_WHOLE,     IDC_TIME2_WHOLE_SPIN, IDC_COLON_1185,
                              IDC_TIME2_FRACTION,  IDC_TIME2_FRACTION_SPIN, IDC_TIME2_BASE,
                              IDC_TIME2_REFERENCE, IDC_TIME2_REF_UNIT,   IDC_TIME2_REF_BLOCK};

// The captions of the two groups by kind, English and the Chinese text id.
struct TwoTimeLayout {
    int kind;
    WORD thId;
    const char16_t* th;
    WORD tlId;
    const char16_t* tl;
};
// OnInitDialog looks up the row by kind; a kind without a row keeps the captions of the dialog
// template.
const TwoTimeLayout kLayouts[] = {
    {402, 136, u"On Time(TH)", 137, u"Off Time(TL)"},
    {405, 132, u"Pulse Width(TH)", 133, u"Interpulse Width(TL)"},
    {406, 132, u"Pulse Width(TH)", 133, u"Interpulse Width(TL)"},
    {407, 134, u"Max. On Delay(TH)", 135, u"Max. Off Delay(TL)"},
};

// Moves a control up by dy pixels.
void MoveUp(CWnd* page, UINT id, int dy)
{
    CWnd* w = page->GetDlgItem(static_cast<int>(id));
    if (!w)
        return;
    // MoveWindow places a child in its parent's client coordinates, so the screen rectangle is
    // converted first. A control at top 120 moved by 15 lands at 105.
    CRect r;
    w->GetWindowRect(&r);
    page->ScreenToClient(&r);
    w->MoveWindow(r.left, r.top - dy, r.Width(), r.Height());
}

} // namespace

CSpecialFunPar2::CSpecialFunPar2() : CTimePage(IDD_PAGE_TWO_TIMES), m_timeTH(kTimeTH), m_timeTL(kTimeTL)
{
    // The order counts: OnInitDialog prepares the times and CreateHints adds their hints in this
    // sequence.
    m_times = {&m_timeTH, &m_timeTL};
}

void CSpecialFunPar2::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    // The random generator has no retentivity on its page.
    if (m_nKind != kRandomGeneratorType)
        m_bRetentivity = block->m_bRetentive;
    // Other kinds leave m_nPulseCycles as it was, and CopyToBlock and PackRecord skip it under the
    // same test.
    if (m_nKind == kEdgeWipingRelayType)
        m_nPulseCycles = block->Par2Count();
    m_timeTH.FillFromBlock(block, 1);
    m_timeTL.FillFromBlock(block, 2);
    const BOOL allowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
    // Both times share one answer, since the candidates depend on the block being edited and not
    // on the slot.
    m_timeTH.m_bReferenceAllowed = m_timeTL.m_bReferenceAllowed = allowed;
}

void CSpecialFunPar2::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    if (m_nKind != kRandomGeneratorType)
        block->m_bRetentive = m_bRetentivity;
    if (m_nKind == kEdgeWipingRelayType)
        block->Par2Count() = m_nPulseCycles;
    m_timeTH.CopyToBlock(block, 1);
    m_timeTL.CopyToBlock(block, 2);
}

void CSpecialFunPar2::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    if (m_nKind != kRandomGeneratorType)
        r.m_bRetentive = m_bRetentivity;
    if (m_nKind == kEdgeWipingRelayType)
        r.m_nPulseCycles = m_nPulseCycles;
    m_timeTH.PackRecord(r, 1);
    m_timeTL.PackRecord(r, 2);
}

void CSpecialFunPar2::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_BlockName(pDX);
    const bool read = pDX->m_bSaveAndValidate;
    // Each time is limited by its own base: with TH in minutes and TL in seconds, a fraction of 75
    // fails for TH and passes for TL.
    m_timeTH.DoDataExchange(pDX, MaxTimeFraction(read ? m_timeTH.SelectedBase(this) : m_timeTH.m_nBase));
    m_timeTL.DoDataExchange(pDX, MaxTimeFraction(read ? m_timeTL.SelectedBase(this) : m_timeTL.m_nBase));
    // A stored count outside the list stays unless the user picks one.
    int cycles = m_nPulseCycles;
    // The list is exchanged for every kind, even where it is hidden; the value reaches the block
    // or record for the edge wiping relay alone.
    DDX_CBIndex(pDX, IDC_PULSE_CYCLES, cycles);
    if (read && cycles >= 0)
        m_nPulseCycles = cycles;
}

BOOL CSpecialFunPar2::OnInitDialog()
{
    // Both base lists need their entries before the base class loads the controls and selects an
    // index in them.
    m_timeTH.FillBaseList(this);
    m_timeTL.FillBaseList(this);
    CParamPage::OnInitDialog();

    m_timeTH.CreateLists(this);
    m_timeTL.CreateLists(this);
    m_timeTH.SetUpControls(this);
    m_timeTL.SetUpControls(this);
    for (const TwoTimeLayout& l : kLayouts) {
        if (l.kind != m_nKind)
            continue;
        GetDlgItem(IDC_TIME_GROUP)->SetWindowText(ChineseTextOr(l.thId, l.th));
        GetDlgItem(IDC_TIME2_GROUP)->SetWindowText(ChineseTextOr(l.tlId, l.tl));
    }
    if (m_nKind != kEdgeWipingRelayType) {
        GetDlgItem(IDC_PULSE_CYCLES_LABEL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_PULSE_CYCLES)->ShowWindow(SW_HIDE);
    }
    // These kinds have just had their pulse-cycle controls hidden, and the two check boxes move
    // up.
    if (m_nKind == kOnOffDelayType || m_nKind == kAsyncPulseGeneratorType) {
        MoveUp(this, IDC_PAGE_RETENTIVITY, 15);
        MoveUp(this, IDC_PAGE_PROTECTION, 15);
    } else if (m_nKind == kRandomGeneratorType) {
        CWnd* retentivity = GetDlgItem(IDC_PAGE_RETENTIVITY);
        CRect r;
        // The protection box takes over the position of the hidden retentivity box but keeps its
        // own size.
        retentivity->GetWindowRect(&r);
        ScreenToClient(&r);
        retentivity->ShowWindow(SW_HIDE);
        CWnd* protection = GetDlgItem(IDC_PAGE_PROTECTION);
        CRect p;
        protection->GetWindowRect(&p);
        ScreenToClient(&p);
        protection->MoveWindow(r.left, r.top, p.Width(), p.Height());
    }

    // Below series 0x51 no time takes a reference.
    const BOOL refused = m_pDoc && m_pDoc->GetSeriesByte() < 0x51;
    for (CTimeParam* t : m_times) {
        // Refusing comes first: it clears the block, so FillBlockList resets the unit to 0 and
        // ShowMode brings up the typed controls, even if the block was stored with a reference.
        if (refused)
            t->RefuseReference(this);
        t->FillBlockList(m_pDoc, m_nBlockNumber, refused);
        t->ShowMode(this);
    }
    EnableNameEdit();
    ChainTabs();
    CreateHints();
    return TRUE;
}

void CSpecialFunPar2::ChainTabs()
{
    // Tab runs from the name through TH to TL, with the controls of each time's current mode.
    std::vector<CWnd*> chain = {GetDlgItem(IDC_PAGE_BLOCK_NAME)};
    m_timeTH.AppendTabOrder(this, chain);
    m_timeTL.AppendTabOrder(this, chain);
    ChainTabOrder(chain);
}

BOOL CSpecialFunPar2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The count list belongs to no time, so the routing in CTimePage would not find it; it is
    // reported here as a changed value.
    if (LOWORD(wParam) == IDC_PULSE_CYCLES && HIWORD(wParam) == CBN_SELCHANGE) {
        OnValueChanged();
        return TRUE;
    }
    return CTimePage::OnCommand(wParam, lParam);
}

void CSpecialFunPar2::OnOK()
{
    // Both times are settled before the base call, so neither is left with a reference switched on
    // but no block.
    m_timeTH.Settle();
    m_timeTL.Settle();
    CParamPage::OnOK();
}
