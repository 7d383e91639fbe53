/*
 * Edits durations: a time is read from a block slot, shown as typed whole and fraction or as a
 * referenced block with a unit, and written back to the block or into a record. CTimeParam holds
 * the values and works on the page's controls, CTimePage routes notifications to the right time by
 * control id, and CSpecialFunPar is the page with one time. On opening, the base list is filled
 * before the base class loads the controls, and the run-time lists are created after that. On OK,
 * Settle brings typed and referenced values into one consistent state before the base class
 * continues.
 */
#include "properties/pages/timepage.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CTimePage, CParamPage)
IMPLEMENT_DYNAMIC(CSpecialFunPar, CTimePage)

namespace {

struct ListText {
    WORD id;
    const char16_t* english;
};
// The position in these tables is the stored index: m_nBase and m_nRefUnit hold it, the combo
// boxes are filled in this order, and MaxTimeFraction tests it. Reordering the rows would change
// the meaning of stored values. The two tables differ: index 1 is minutes as a base but seconds as
// a unit.
const ListText kTimeBases[] = {{1245, u"Hours(h:m)"}, {171, u"Minutes(m:s)"}, {172, u"Seconds(s:1/100s)"}};
const ListText kRefUnits[] = {{173, u"Minutes"}, {174, u"Seconds"}, {1212, u"MilliSeconds"}};

CRect ClientRectOf(CWnd* page, UINT id)
{
    CRect r;
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) {
        w->GetWindowRect(&r);
        page->ScreenToClient(&r);
    }
    return r;
}

// A time slot's words in the block: fraction, whole, base and unit (no base
// or unit for the pre-warnings 3 and 4).
struct SlotWords {
    int* fraction;
    int* whole;
    int* base;
    int* unit;
};
// Gives pointers to the block's own words, so writing through them changes the block. Base and
// unit are null together for slots 3 and 4, which is why callers test base alone before using
// both.
SlotWords WordsOf(CBlockObj* b, int slot)
{
    switch (slot) {
    case 1: return {&b->Par1Minor(), &b->Par1Major(), &b->Par1Base(), &b->Ref1Base()};
    case 2: return {&b->Par2Minor(), &b->Par2Major(), &b->Par2Base(), &b->Ref2Base()};
    case 3: return {&b->Par3Minor(), &b->Par3Major(), nullptr, nullptr};
    default: return {&b->Par4Minor(), &b->Par4Major(), nullptr, nullptr};
    }
}

// A time slot's fields in the record.
struct SlotFields {
    int* fraction;
    int* whole;
    int* base;
    int* unit;
    BOOL* reference;
    CBlockObj** block;
};
SlotFields FieldsOf(FunctionParamRecord& r, int slot)
{
    switch (slot) {
    case 1:
        return {&r.m_nTime1Fraction, &r.m_nTime1Whole, &r.m_nTime1Base, &r.m_nTime1RefUnit, &r.m_bReference1,
                &r.m_pRefBlock1};
    case 2:
        return {&r.m_nTime2Fraction, &r.m_nTime2Whole, &r.m_nTime2Base, &r.m_nTime2RefUnit, &r.m_bReference2,
                &r.m_pRefBlock2};
    case 3: return {&r.m_nTime3Fraction, &r.m_nTime3Whole, nullptr, nullptr, &r.m_bReference3, &r.m_pRefBlock3};
    default: return {&r.m_nTime4Fraction, &r.m_nTime4Whole, nullptr, nullptr, &r.m_bReference4, &r.m_pRefBlock4};
    }
}

} // namespace

// Bases 0 and 1 count minutes of an hour or seconds of a minute, so the fraction ends at 59; base
// 2 counts hundredths. Any other index, such as -1 for no selection, also gets 99.
int MaxTimeFraction(int base) { return base == 0 || base == 1 ? 59 : 99; }

CString TimeBaseText(int index)
{
    return index >= 0 && index < 3 ? ChineseTextOr(kTimeBases[index].id, kTimeBases[index].english) : CString();
}

CString TimeUnitText(int index)
{
    return index >= 0 && index < 3 ? ChineseTextOr(kRefUnits[index].id, kRefUnits[index].english) : CString();
}

void ChainTabOrder(const std::vector<CWnd*>& controls)
{
    CWnd* previous = nullptr;
    for (CWnd* w : controls) {
        // Null entries and controls without a window are skipped, so callers may pass optional
        // controls unchecked. For A, hidden B and C, the last is placed directly behind A.
        if (!w || !w->GetSafeHwnd() || !w->IsWindowVisible())
            continue;
        // Dialog tab order follows the z-order, so inserting a control behind its predecessor
        // makes it the next tab stop. The first usable control stays where it is and anchors the
        // rest.
        if (previous)
            w->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = w;
    }
}

// ---------------------------------------------------------------- the time parameter

void CTimeParam::FillFromBlock(const CBlockObj* block, int slot)
{
    // The const_cast is needed because WordsOf hands out writable pointers; here they are just
    // read.
    const SlotWords w = WordsOf(const_cast<CBlockObj*>(block), slot);
    m_nFraction = *w.fraction;
    m_nWhole = *w.whole;
    if (w.base) {
        m_nBase = *w.base;
        m_nRefUnit = *w.unit;
    }
    // Slots count from 1, the block's reference array from 0: slot 2 uses m_pRefBlock[1]. The mode
    // follows from the pointer, so a slot with no block opens as typed.
    m_pRefBlock = block->m_pRefBlock[slot - 1];
    m_bReference = m_pRefBlock != nullptr;
    m_nRefBlockNumber = m_pRefBlock ? m_pRefBlock->m_nNumber : -1;
}

void CTimeParam::CopyToBlock(CBlockObj* block, int slot) const
{
    const SlotWords w = WordsOf(block, slot);
    *w.fraction = m_nFraction;
    *w.whole = m_nWhole;
    if (w.base) {
        *w.base = m_nBase;
        *w.unit = m_nRefUnit;
    }
    block->RefInUse(slot - 1) = m_bReference;
    block->m_pRefBlock[slot - 1] = m_pRefBlock;
}

void CTimeParam::PackRecord(FunctionParamRecord& r, int slot) const
{
    const SlotFields f = FieldsOf(r, slot);
    *f.fraction = m_nFraction;
    *f.whole = m_nWhole;
    if (f.base) {
        *f.base = m_nBase;
        *f.unit = m_nRefUnit;
    }
    *f.reference = m_bReference;
    *f.block = m_pRefBlock;
}

// Needs the page's template controls to exist, since both lists are placed from their rectangles.
// A time without a unit list must be given blockRight, because 0 would then be used as the right
// edge itself.
void CTimeParam::CreateLists(CWnd* page, int blockRight)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
    if (m_ids.unitList) {
        const CRect baseRect = ClientRectOf(page, m_ids.base);
        // With a base list from x = 100, 60 wide, the unit list starts at 106 and the block list
        // ends at 104. The 100 and 200 added to the top include the drop-down part of the combo
        // box.
        const CRect unitRect(baseRect.left + baseRect.Width() / 10, baseRect.top, baseRect.right, baseRect.top + 100);
        m_cboRefUnit.Create(style, unitRect, page, m_ids.unitList);
        m_cboRefUnit.SetFont(page->GetFont());
        for (int i = 0; i < 3; ++i)
            m_cboRefUnit.AddString(TimeUnitText(i));
        // A stored unit outside 0..2 leaves the list without a selection, and Settle then keeps
        // the stored value.
        m_cboRefUnit.SetCurSel(m_nRefUnit);
        if (!blockRight)
            blockRight = unitRect.left - 2;
    }
    const CRect wholeRect = ClientRectOf(page, m_ids.whole);
    m_cboReference.Create(style, CRect(wholeRect.left, wholeRect.top, blockRight, wholeRect.top + 200), page,
                          m_ids.blockList);
    m_cboReference.SetFont(page->GetFont());
}

void CTimeParam::SetUpControls(CWnd* page)
{
    for (UINT id : {m_ids.wholeSpin, m_ids.fractionSpin}) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(page->GetDlgItem(static_cast<int>(id))))
            spin->SetRange(0, 99);
    }
    CString maxChars;
    // The limit is the number of digits in the largest value: 99 prints as "99", so two characters
    // can be typed.
    maxChars.Format(u"%d", m_nMaxValue);
    for (UINT id : {m_ids.whole, m_ids.fraction}) {
        if (auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(static_cast<int>(id))))
            edit->SetLimitText(static_cast<UINT>(maxChars.GetLength()));
    }
    if (CWnd* button = page->GetDlgItem(static_cast<int>(m_ids.reference)))
        button->EnableWindow(m_bReferenceAllowed);
}

void CTimeParam::FillBlockList(CZorelDoc* doc, int ownNumber, BOOL refused)
{
    m_cboReference.ResetContent();
    if (doc && !refused) {
        ComboFiller filler(m_cboReference);
        doc->FillReferenceBlockCombo(ownNumber, &filler);
    }
    int select = -1;
    // Entries are matched by the block number in their text, as the list position says nothing
    // about the number. With no referenced block the loop does not run.
    for (int i = 0; m_pRefBlock && i < m_cboReference.GetCount(); ++i) {
        CString text;
        m_cboReference.GetLBText(i, text);
        if (BlockNumberOfEntry(text) == m_pRefBlock->m_nNumber)
            select = i;
    }
    if (select >= 0) {
        m_cboReference.SetCurSel(select);
        return;
    }
    // Selecting the first entry leaves m_pRefBlock alone, since SetCurSel sends no CBN_SELCHANGE.
    // It gives OnReference a block to take when the user switches the reference on.
    m_cboReference.SetCurSel(m_cboReference.GetCount() > 0 ? 0 : -1);
    if (!m_pRefBlock && m_ids.unitList) {
        m_cboRefUnit.SetCurSel(0);
        m_nRefUnit = 0;
    }
}

// Call this before FillBlockList and ShowMode: with the pointer cleared, no entry is searched for
// and the typed controls are the ones shown.
void CTimeParam::RefuseReference(CWnd* page)
{
    m_bReference = FALSE;
    m_pRefBlock = nullptr;
    m_nRefBlockNumber = -1;
    if (CWnd* button = page->GetDlgItem(static_cast<int>(m_ids.reference)))
        button->ShowWindow(SW_HIDE);
}

void CTimeParam::FillBaseList(CWnd* page)
{
    auto* list = dynamic_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(m_ids.base)));
    if (!list)
        return;
    list->ResetContent();
    for (int i = 0; i < 3; ++i)
        list->AddString(TimeBaseText(i));
    list->SetCurSel(m_nBase);
}

void CTimeParam::ShowMode(CWnd* page)
{
    const int typed = m_bReference ? SW_HIDE : SW_SHOW;
    // An id of 0 marks a control this time does not have, as with the base of a pre-warning. The
    // reference button is in neither group and stays as it is, so the user can switch back.
    for (UINT id : {m_ids.whole, m_ids.wholeSpin, m_ids.colon, m_ids.fraction, m_ids.fractionSpin, m_ids.base}) {
        if (CWnd* w = id ? page->GetDlgItem(static_cast<int>(id)) : nullptr)
            w->ShowWindow(typed);
    }
    if (m_cboRefUnit.GetSafeHwnd())
        m_cboRefUnit.ShowWindow(m_bReference ? SW_SHOW : SW_HIDE);
    if (m_cboReference.GetSafeHwnd())
        m_cboReference.ShowWindow(m_bReference ? SW_SHOW : SW_HIDE);
}

void CTimeParam::AppendTabOrder(CWnd* page, std::vector<CWnd*>& chain)
{
    if (m_bReference) {
        // The unit list may not have been created; ChainTabOrder drops it then.
        chain.push_back(&m_cboReference);
        chain.push_back(&m_cboRefUnit);
    } else {
        for (UINT id : {m_ids.whole, m_ids.fraction, m_ids.base})
            chain.push_back(id ? page->GetDlgItem(static_cast<int>(id)) : nullptr);
    }
    chain.push_back(page->GetDlgItem(static_cast<int>(m_ids.reference)));
}

void CTimeParam::AddHints(CWnd* page, CCtrlTipWnd& tip)
{
    tip.AddTool(page->GetDlgItem(static_cast<int>(m_ids.whole)), NumberHint(0, m_nMaxValue));
    // The whole part has a fixed range, but the fraction's limit changes with the base. The
    // callback makes the tip ask at display time, and CTimePage::OnNotify answers.
    tip.AddTool(page->GetDlgItem(static_cast<int>(m_ids.fraction)), LPSTR_TEXTCALLBACK);
}

void CTimeParam::DoDataExchange(CDataExchange* pDX, int maxFraction)
{
    // While a block is referenced the typed edits are hidden, so their text must neither fail the
    // range check nor overwrite the fields.
    if (pDX->m_bSaveAndValidate && m_bReference)
        return;
    if (m_ids.base) {
        // The index goes through a local copy to protect a stored base the list cannot show. A
        // stored 7 leaves the list unselected, reading gives -1, and m_nBase stays 7.
        int base = m_nBase;
        DDX_CBIndex(pDX, static_cast<int>(m_ids.base), base);
        if (pDX->m_bSaveAndValidate && base >= 0)
            m_nBase = base;
    }
    // Stored values come from files: each is checked against its range.
    DDX_Text(pDX, static_cast<int>(m_ids.whole), m_nWhole);
    DDV_MinMaxInt(pDX, m_nWhole, 0, m_nMaxValue);
    // A stored fraction is shown as it is and checked when read, not cut.
    m_bFilling = !pDX->m_bSaveAndValidate;
    // Setting the edit's text sends EN_UPDATE at once, which reaches LimitFraction; m_bFilling
    // holds it off. The flag is set just for showing, so an exception thrown while reading cannot
    // leave it on.
    DDX_Text(pDX, static_cast<int>(m_ids.fraction), m_nFraction);
    m_bFilling = FALSE;
    DDV_MinMaxInt(pDX, m_nFraction, 0, maxFraction);
}

// Gives null without a selection or a document. Otherwise the number is parsed from the entry's
// text and looked up in the document.
CBlockObj* CTimeParam::SelectedRefBlock(CZorelDoc* doc) const
{
    const int i = m_cboReference.GetCurSel();
    if (i < 0 || !doc)
        return nullptr;
    CString text;
    m_cboReference.GetLBText(i, text);
    return doc->GetBlockByNumber(BlockNumberOfEntry(text));
}

void CTimeParam::OnReference(CWnd* page, CZorelDoc* doc)
{
    // Switching off drops the block but leaves the list's selection, so switching on again picks
    // the same entry. With an empty list the mode is on with a null block, and Settle turns it
    // back to typed.
    m_bReference = !m_bReference;
    if (m_bReference) {
        m_pRefBlock = SelectedRefBlock(doc);
    } else {
        m_nRefBlockNumber = -1;
        m_pRefBlock = nullptr;
        // The base must be a valid index before FillBaseList selects it. A base of 5 becomes 2,
        // seconds.
        if (m_nBase < 0 || m_nBase > 2)
            m_nBase = 2;
        CString maxChars;
        maxChars.Format(u"%d", m_nMaxValue);
        for (UINT id : {m_ids.whole, m_ids.fraction}) {
            if (auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(static_cast<int>(id))))
                edit->SetLimitText(static_cast<UINT>(maxChars.GetLength()));
        }
        FillBaseList(page);
    }
    ShowMode(page);
}

void CTimeParam::OnBlockSelect(CZorelDoc* doc) { m_pRefBlock = SelectedRefBlock(doc); }

int CTimeParam::SelectedBase(CWnd* page) const
{
    auto* list = dynamic_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(m_ids.base)));
    return list ? list->GetCurSel() : -1;
}

// The result is a position in one of two lists, depending on the mode, so 1 can mean minutes or
// seconds. Without a unit list it falls back to the base list.
int CTimeParam::Index(CWnd* page) const
{
    if (m_bReference && m_cboRefUnit.GetSafeHwnd())
        return m_cboRefUnit.GetCurSel();
    return SelectedBase(page);
}

void CTimeParam::OnBaseChange(CWnd* page)
{
    const int base = SelectedBase(page);
    // Compared with the old base, so picking the same base again leaves a stored fraction
    // untouched. Changing from seconds to minutes with 75 in the edit cuts it to 59.
    if (base != m_nBase && (base == 0 || base == 1))
        LimitFraction(page);
    if (base >= 0)
        m_nBase = base;
}

void CTimeParam::LimitFraction(CWnd* page)
{
    CWnd* edit = page->GetDlgItem(static_cast<int>(m_ids.fraction));
    // Without this test, showing a stored 75 with base 1 would turn it into 59 before the user had
    // done anything.
    if (!edit || m_bFilling)
        return;
    CString text;
    edit->GetWindowText(text);
    // Setting "59" sends EN_UPDATE and comes back here once more; 59 is not above the limit, so it
    // ends there.
    if (LeadingDigitsValue(text) > 59)
        edit->SetWindowText(u"59");
}

// Changes the edits alone: m_nWhole and m_nFraction keep their values until the next exchange
// reads them. Both edits must exist, as they are used without a null test.
void CTimeParam::ShowTyped(CWnd* page, int whole, int fraction)
{
    CString text;
    text.Format(u"%d", whole);
    page->GetDlgItem(static_cast<int>(m_ids.whole))->SetWindowText(text);
    text.Format(u"%d", fraction);
    page->GetDlgItem(static_cast<int>(m_ids.fraction))->SetWindowText(text);
}

// The base list is not touched, so its enabled state is left to the caller.
void CTimeParam::EnableTyped(CWnd* page, BOOL enable, BOOL referenceEnabled)
{
    for (UINT id : {m_ids.whole, m_ids.wholeSpin, m_ids.fraction, m_ids.fractionSpin}) {
        if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(enable);
    }
    if (CWnd* button = page->GetDlgItem(static_cast<int>(m_ids.reference)))
        button->EnableWindow(referenceEnabled);
}

void CTimeParam::Settle()
{
    // The pointer decides, not m_bReference, so a reference switched on without a block ends as a
    // typed time. Calling this again changes nothing further.
    if (m_pRefBlock) {
        m_nFraction = 0;
        m_nWhole = 0;
        if (m_ids.base) {
            // A referenced time keeps a base the kinds can index.
            m_nBase = 2;
            const int unit = m_cboRefUnit.GetSafeHwnd() ? m_cboRefUnit.GetCurSel() : -1;
            // Without a selection in the unit list the stored unit is kept.
            if (unit >= 0)
                m_nRefUnit = unit;
        }
        m_nRefBlockNumber = m_pRefBlock->m_nNumber;
        m_bReference = TRUE;
    } else {
        m_nRefUnit = 0;
        m_nRefBlockNumber = -1;
        m_bReference = FALSE;
    }
}

// ---------------------------------------------------------------- the frame of the timer pages

CTimeParam* CTimePage::TimeOf(UINT id, UINT TimeParamIds::*role)
{
    for (CTimeParam* t : m_times) {
        if (t->m_ids.*role && t->m_ids.*role == id)
            return t;
    }
    return nullptr;
}

BOOL CTimePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    CTimeParam* t = nullptr;
    if (code == BN_CLICKED && (t = TimeOf(id, &TimeParamIds::reference))) {
        OnTimeReference(*t);
        return TRUE;
    }
    if (code == CBN_SELCHANGE) {
        if ((t = TimeOf(id, &TimeParamIds::base))) {
            OnTimeBaseChange(*t);
            return TRUE;
        }
        if ((t = TimeOf(id, &TimeParamIds::unitList))) {
            OnTimeUnitChange(*t);
            return TRUE;
        }
        if ((t = TimeOf(id, &TimeParamIds::blockList))) {
            t->OnBlockSelect(m_pDoc);
            SetModified(TRUE);
            return TRUE;
        }
    }
    // EN_UPDATE comes before the edit is redrawn and EN_CHANGE after, so the fraction is cut first
    // and then reported as changed. An index of -1 or 2 sets no limit here.
    if (code == EN_UPDATE && (t = TimeOf(id, &TimeParamIds::fraction))) {
        const int index = FractionIndexOf(*t);
        if (index == 0 || index == 1)
            t->LimitFraction(this);
        return TRUE;
    }
    if (code == EN_CHANGE && (TimeOf(id, &TimeParamIds::fraction) || TimeOf(id, &TimeParamIds::whole))) {
        OnValueChanged();
        return TRUE;
    }
    return CParamPage::OnCommand(wParam, lParam);
}

int CTimePage::FractionIndexOf(CTimeParam& t) { return t.SelectedBase(this); }

void CTimePage::OnTimeReference(CTimeParam& t)
{
    t.OnReference(this, m_pDoc);
    // The switch showed one group of controls and hid the other, so the tab order has to be built
    // again.
    ChainTabs();
    SetModified(TRUE);
}

void CTimePage::OnTimeBaseChange(CTimeParam& t)
{
    t.OnBaseChange(this);
    SetModified(TRUE);
}

void CTimePage::OnTimeUnitChange(CTimeParam&) { SetModified(TRUE); }

CString CTimePage::FractionHint(UINT fractionId)
{
    CTimeParam* t = TimeOf(fractionId, &TimeParamIds::fraction);
    return NumberHint(0, MaxTimeFraction(t ? FractionIndexOf(*t) : 2));
}

BOOL CTimePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    const UINT from = info ? static_cast<UINT>(info->hdr.idFrom) : 0;
    // The fields behind the header are used only after the code has matched, as other
    // notifications carry other structures. The text is kept in m_strHint because the tip reads
    // the pointer after this handler returns.
    if (info && info->hdr.code == TTN_NEEDTEXTW && TimeOf(from, &TimeParamIds::fraction)) {
        m_strHint = FractionHint(from);
        info->lpszText = m_strHint.GetString();
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

BOOL CTimePage::PreTranslateMessage(MSG* pMsg)
{
    // The tip must see mouse messages before they are dispatched. Messages can arrive before
    // CreateHints has made the window, hence the test.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

void CTimePage::CreateHints()
{
    if (!m_wndTip.Create(this))
        return;
    for (CTimeParam* t : m_times)
        t->AddHints(this, m_wndTip);
}

// ---------------------------------------------------------------- the page of the timers with one time

namespace {
// Initialised by position, so the order must follow the fields of TimeParamIds.
const TimeParamIds kSingleTime = {IDC_TIME_WHOLE,      IDC_TIME_WHOLE_SPIN, IDC_TIME_COLON,
                                  IDC_TIME_FRACTION,   IDC_TIME_FRACTION_SPIN, IDC_TIME_BASE,
                                  IDC_TIME_REFERENCE,  IDC_TIME_REF_UNIT,   IDC_TIME_REF_BLOCK};
} // namespace

CSpecialFunPar::CSpecialFunPar() : CTimePage(IDD_PAGE_SPECIAL_FUNCTION), m_time(kSingleTime)
{
    // Registers the member by address; OnCommand, OnNotify and CreateHints reach the time through
    // this list.
    m_times = {&m_time};
}

void CSpecialFunPar::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    m_time.FillFromBlock(block, 1);
    // Needs m_pDoc set beforehand. At least one block must qualify for a reference, or
    // SetUpControls disables the button.
    m_time.m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CSpecialFunPar::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    m_time.CopyToBlock(block, 1);
}

void CSpecialFunPar::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bRetentive = m_bRetentivity;
    r.m_bProtected = m_bProtection;
    m_time.PackRecord(r, 1);
}

void CSpecialFunPar::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    // When reading, the limit comes from the base selected now; when showing, from the stored
    // base.
    m_time.DoDataExchange(pDX, MaxTimeFraction(pDX->m_bSaveAndValidate ? m_time.SelectedBase(this) : m_time.m_nBase));
}

BOOL CSpecialFunPar::OnInitDialog()
{
    // MFC's OnInitDialog loads the controls through DoDataExchange, which selects an index in this
    // list, so the entries must be there first.
    m_time.FillBaseList(this);
    CParamPage::OnInitDialog();

    if (CWnd* group = GetDlgItem(IDC_TIME_GROUP)) {
        const char16_t* caption = m_nKind == kOffDelayType      ? u"Off-Delay"
                                  : m_nKind == kWipingRelayType ? u"Off Time(TL)"
                                                                : u"On-Delay";
        group->SetWindowText(caption);
    }
    m_time.CreateLists(this);
    m_time.SetUpControls(this);
    // Below series 0x51 a wiping relay takes no reference.
    const BOOL seriesRefuses = m_nKind == kWipingRelayType && m_pDoc && m_pDoc->GetSeriesByte() < 0x51;
    if (seriesRefuses)
        GetDlgItem(IDC_TIME_REFERENCE)->ShowWindow(SW_HIDE);
    // A refused reference leaves the block list empty.
    m_time.FillBlockList(m_pDoc, m_nBlockNumber, seriesRefuses);
    m_time.ShowMode(this);
    ChainTabs();
    CreateHints();
    return TRUE;
}

void CSpecialFunPar::ChainTabs()
{
    std::vector<CWnd*> chain = {GetDlgItem(IDC_PAGE_BLOCK_NAME)};
    m_time.AppendTabOrder(this, chain);
    ChainTabOrder(chain);
}

void CSpecialFunPar::OnOK()
{
    // Must precede the base call, so that the fields are final when it runs.
    m_time.Settle();
    CParamPage::OnOK();
}
