/*
 * Moves the counter's and the encoder's settings between a block, the page members and the
 * controls. FillFromBlock loads the members, DoDataExchange carries them to and from the controls,
 * and CopyToBlock or PackRecord writes them out. Each threshold has a flag, a typed number and a
 * block pointer; the flag decides which of the two sources counts and which of two overlapping
 * controls is visible. SourceShown and StartShown govern both whether a field is visible and
 * whether it is read back, so a hidden field keeps its stored value.
 */
#include "properties/pages/counterpage.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUpDownCounter, CParamPage)

BEGIN_MESSAGE_MAP(CUpDownCounter, CParamPage)
    ON_BN_CLICKED(IDC_COUNTER_ON_REFERENCE, &CUpDownCounter::OnRefOn)
    ON_BN_CLICKED(IDC_COUNTER_OFF_REFERENCE, &CUpDownCounter::OnRefOff)
    ON_CBN_SELCHANGE(IDC_COUNTER_ON_REF_BLOCK, &CUpDownCounter::OnRefOnChange)
    ON_CBN_SELCHANGE(IDC_COUNTER_OFF_REF_BLOCK, &CUpDownCounter::OnRefOffChange)
    ON_CBN_SELCHANGE(IDC_COUNTER_SOURCE, &CUpDownCounter::OnValueChanged)
    ON_EN_UPDATE(IDC_COUNTER_ON, &CUpDownCounter::OnOnUpdate)
    ON_EN_UPDATE(IDC_COUNTER_OFF, &CUpDownCounter::OnOffUpdate)
    ON_EN_UPDATE(IDC_COUNTER_START, &CUpDownCounter::OnStartUpdate)
    ON_EN_CHANGE(IDC_COUNTER_ON, &CUpDownCounter::OnValueChanged)
    ON_EN_CHANGE(IDC_COUNTER_OFF, &CUpDownCounter::OnValueChanged)
    ON_EN_CHANGE(IDC_COUNTER_START, &CUpDownCounter::OnValueChanged)
END_MESSAGE_MAP()

namespace {

// A sign and digits from the start of the text; what follows is ignored.
long long SignedValue(const CString& text)
{
    int i = 0;
    const bool negative = text.GetLength() > 0 && text[0] == u'-';
    if (negative || (text.GetLength() > 0 && text[0] == u'+'))
        i = 1;
    long long n = 0;
    // The cap keeps a long digit run from overflowing n and still lies far outside the page's
    // bounds, so ClampTyped sees such text as out of range. "-12x" gives -12; an empty text or a
    // lone sign gives 0.
    for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min<long long>(n * 10 + (text[i] - u'0'), 10000000000LL);
    return negative ? -n : n;
}

} // namespace

CUpDownCounter::CUpDownCounter() : CParamPage(IDD_PAGE_UPDOWN_COUNTER) {}

// Without a document the answer is no, so the input pair is neither shown nor read back.
BOOL CUpDownCounter::SourceShown() const
{
    return m_nKind != kUpDownCounterType && m_pDoc && m_pDoc->GetSeriesByte() > 0x50;
}

// Depends on the series alone: the counter and the encoder both have a start value from 0x51 on.
BOOL CUpDownCounter::StartShown() const { return m_pDoc && m_pDoc->GetSeriesByte() >= 0x51; }

// The three Par majors hold the on threshold, the off threshold and the source. CopyToBlock writes
// the same slots, so the two methods must change together.
void CUpDownCounter::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    m_nOnThreshold = block->Par1Major();
    m_nOffThreshold = block->Par2Major();
    m_nStartValue = block->StartValue();
    m_nSource = block->Par3Major();
    // Slot 0 belongs to the on threshold and slot 1 to the off threshold. A set flag with a null
    // pointer counts as not referenced, and the page then shows the edit field.
    m_pRefOn = block->m_pRefBlock[0];
    m_pRefOff = block->m_pRefBlock[1];
    // The flag says a block is referenced: without one the typed threshold holds.
    m_bRefOn = block->RefInUse(0) && m_pRefOn;
    m_bRefOff = block->RefInUse(1) && m_pRefOff;
    // With a count of 0, OnInitDialog disables both reference buttons.
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

// Stores the members as they stand. A typed number left beside a referenced block is written too,
// unless OnOK has already set it to 0.
void CUpDownCounter::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nOnThreshold;
    block->Par2Major() = m_nOffThreshold;
    block->StartValue() = m_nStartValue;
    block->Par3Major() = m_nSource;
    block->RefInUse(0) = m_bRefOn;
    block->m_pRefBlock[0] = m_pRefOn;
    block->RefInUse(1) = m_bRefOff;
    block->m_pRefBlock[1] = m_pRefOff;
}

// Changes the page as well as the record: the pointer of a threshold that is not referenced is
// cleared in the member before it is packed.
void CUpDownCounter::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_nStartValue = m_nStartValue;
    r.m_nTime3Whole = m_nSource;
    if (!m_bRefOn)
        m_pRefOn = nullptr;
    if (!m_bRefOff)
        m_pRefOff = nullptr;
    r.m_bReference1 = m_bRefOn;
    r.m_pRefBlock1 = m_pRefOn;
    r.m_bReference2 = m_bRefOff;
    r.m_pRefBlock2 = m_pRefOff;
    // A threshold taken from a block is packed as 0, so the record holds no typed number beside a
    // block: with 50 typed and a block referenced, m_nTime1Whole is 0.
    r.m_nTime1Whole = m_pRefOn ? 0 : m_nOnThreshold;
    r.m_nTime2Whole = m_pRefOff ? 0 : m_nOffThreshold;
}

void CUpDownCounter::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    const BOOL save = pDX->m_bSaveAndValidate;
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_BlockName(pDX);
    // A hidden list keeps the stored pair; so does a stored index outside the list.
    if (!save || SourceShown()) {
        // The exchange works on a copy, because reading a list without a selection gives -1, which
        // must not replace the stored index.
        int source = m_nSource;
        DDX_CBIndex(pDX, IDC_COUNTER_SOURCE, source);
        if (save && source >= 0)
            m_nSource = source;
    }
    // Stored numbers are shown as they are and checked when read; fields
    // that are hidden (a referenced threshold, the start value of the
    // older series) are not read.
    m_bFilling = !save;
    const int lo = MinValue(), hi = m_nMaxValue;
    if (!save || !m_bRefOn) {
        DDX_Text(pDX, IDC_COUNTER_ON, m_nOnThreshold);
        DDV_MinMaxInt(pDX, m_nOnThreshold, lo, hi);
    }
    if (!save || !m_bRefOff) {
        DDX_Text(pDX, IDC_COUNTER_OFF, m_nOffThreshold);
        DDV_MinMaxInt(pDX, m_nOffThreshold, lo, hi);
    }
    if (!save || StartShown()) {
        DDX_Text(pDX, IDC_COUNTER_START, m_nStartValue);
        DDV_MinMaxInt(pDX, m_nStartValue, lo, hi);
    }
    // Filling an edit raises the same update notification as typing. While the flag is set
    // ClampTyped ignores it, so a stored number outside the range is displayed unchanged.
    m_bFilling = FALSE;
}

BOOL CUpDownCounter::OnInitDialog()
{
    CParamPage::OnInitDialog();

    // The two block lists are created here over the threshold edits, and must exist before
    // ShowThreshold, the filling and ChainTabs use them.
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
    auto createList = [&](CComboBox& list, UINT edit, UINT spin, UINT id) {
        CRect e, s;
        GetDlgItem(edit)->GetWindowRect(&e);
        ScreenToClient(&e);
        GetDlgItem(spin)->GetWindowRect(&s);
        // The list is wider than the edit by one and a half spin widths. The 100 covers the
        // dropped list as well, not just the closed box.
        list.Create(listStyle, CRect(e.left, e.top, e.right + s.Width() * 3 / 2, e.top + 100), this, id);
        list.SetFont(GetFont());
    };
    createList(m_cboRefOn, IDC_COUNTER_ON, IDC_COUNTER_ON_SPIN, IDC_COUNTER_ON_REF_BLOCK);
    createList(m_cboRefOff, IDC_COUNTER_OFF, IDC_COUNTER_OFF_SPIN, IDC_COUNTER_OFF_REF_BLOCK);
    GetDlgItem(IDC_COUNTER_ON_REFERENCE)->EnableWindow(m_bReferenceAllowed);
    GetDlgItem(IDC_COUNTER_OFF_REFERENCE)->EnableWindow(m_bReferenceAllowed);

    const int lo = MinValue(), hi = m_nMaxValue;
    // 999999 needs six characters; the encoder gets a seventh for the minus sign of -999999.
    const int chars = CString::Formatted(u"%d", m_nMaxValue).GetLength() + (m_nKind == kUpDownCounterType ? 0 : 1);
    SetFieldRange(this, IDC_COUNTER_ON, IDC_COUNTER_ON_SPIN, lo, hi, chars);
    SetFieldRange(this, IDC_COUNTER_OFF, IDC_COUNTER_OFF_SPIN, lo, hi, chars);
    // These widths are literals and do not follow m_nMaxValue as chars does.
    SetFieldRange(this, IDC_COUNTER_START, IDC_COUNTER_START_SPIN, lo, hi, m_nKind == kUpDownCounterType ? 6 : 7);
    ShowThreshold(m_bRefOn, IDC_COUNTER_ON, IDC_COUNTER_ON_SPIN, m_cboRefOn);
    ShowThreshold(m_bRefOff, IDC_COUNTER_OFF, IDC_COUNTER_OFF_SPIN, m_cboRefOff);

    const int source = SourceShown() ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_COUNTER_SOURCE_LABEL)->ShowWindow(source);
    GetDlgItem(IDC_COUNTER_SOURCE)->ShowWindow(source);
    const int start = StartShown() ? SW_SHOW : SW_HIDE;
    for (UINT id : {IDC_COUNTER_START_LABEL, IDC_COUNTER_START, IDC_COUNTER_START_SPIN})
        GetDlgItem(id)->ShowWindow(start);

    // A referenced block outside the list shows no entry rather than another block.
    auto select = [&](CComboBox& list, BOOL referenced, CBlockObj* block) {
        FillRefBlockList(list, m_pDoc, m_nBlockNumber);
        // Without a reference the first entry is preselected but not stored in the member; OnRefOn
        // or OnRefOff reads it when the reference is switched on.
        list.SetCurSel(referenced ? FindRefBlockEntry(list, block) : (list.GetCount() > 0 ? 0 : -1));
    };
    select(m_cboRefOn, m_bRefOn, m_pRefOn);
    select(m_cboRefOff, m_bRefOff, m_pRefOff);
    ChainTabs();

    // If the tip window cannot be created the page works without hints; PreTranslateMessage tests
    // its handle for that reason.
    if (m_wndTip.Create(this)) {
        CString hint;
        hint = NumberHint(lo, hi);
        for (UINT id : {IDC_COUNTER_ON, IDC_COUNTER_OFF, IDC_COUNTER_START})
            m_wndTip.AddTool(GetDlgItem(id), hint);
    }
    return TRUE;
}

void CUpDownCounter::ShowThreshold(BOOL referenced, UINT edit, UINT spin, CComboBox& list)
{
    GetDlgItem(edit)->ShowWindow(referenced ? SW_HIDE : SW_SHOW);
    GetDlgItem(spin)->ShowWindow(referenced ? SW_HIDE : SW_SHOW);
    list.ShowWindow(referenced ? SW_SHOW : SW_HIDE);
}

// Both controls of each threshold are in the chain. Tab passes over the hidden one, so the order
// reads the same in either mode.
void CUpDownCounter::ChainTabs()
{
    ChainTabOrder(this, {GetDlgItem(IDC_PAGE_BLOCK_NAME), &m_cboRefOn, GetDlgItem(IDC_COUNTER_ON),
                         GetDlgItem(IDC_COUNTER_ON_REFERENCE), &m_cboRefOff, GetDlgItem(IDC_COUNTER_OFF),
                         GetDlgItem(IDC_COUNTER_OFF_REFERENCE), GetDlgItem(IDC_COUNTER_START)});
}

// Flips the flag itself instead of reading the button. Switching on takes the list's current
// entry; switching off drops the block, and the typed number reappears because the hidden edit was
// not touched.
void CUpDownCounter::OnRefOn()
{
    m_bRefOn = !m_bRefOn;
    m_pRefOn = m_bRefOn ? SelectedRefBlock(m_cboRefOn, m_pDoc) : nullptr;
    ShowThreshold(m_bRefOn, IDC_COUNTER_ON, IDC_COUNTER_ON_SPIN, m_cboRefOn);
    ChainTabs();
    SetModified(TRUE);
}

void CUpDownCounter::OnRefOff()
{
    m_bRefOff = !m_bRefOff;
    m_pRefOff = m_bRefOff ? SelectedRefBlock(m_cboRefOff, m_pDoc) : nullptr;
    ShowThreshold(m_bRefOff, IDC_COUNTER_OFF, IDC_COUNTER_OFF_SPIN, m_cboRefOff);
    ChainTabs();
    SetModified(TRUE);
}

void CUpDownCounter::OnRefOnChange()
{
    m_pRefOn = SelectedRefBlock(m_cboRefOn, m_pDoc);
    SetModified(TRUE);
}

void CUpDownCounter::OnRefOffChange()
{
    m_pRefOff = SelectedRefBlock(m_cboRefOff, m_pDoc);
    SetModified(TRUE);
}

// Runs on EN_UPDATE, which comes before the edit redraws, so a number out of range is replaced
// before it is seen.
void CUpDownCounter::ClampTyped(UINT edit)
{
    if (m_bFilling)
        return;
    CWnd* w = GetDlgItem(static_cast<int>(edit));
    if (!w)
        return;
    CString text;
    w->GetWindowText(text);
    const long long v = SignedValue(text);
    const long long clamped = std::clamp<long long>(v, MinValue(), m_nMaxValue);
    // SetWindowText raises the update again; the second pass finds the value in range and stops.
    // Writing only on a difference also leaves a lone "-" alone, since it reads as 0. For the
    // encoder 1000000 becomes 999999, for the counter -5 becomes 0.
    if (clamped != v)
        w->SetWindowText(CString::Formatted(u"%d", static_cast<int>(clamped)));
}

BOOL CUpDownCounter::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// Leaves each threshold with one source before the base class goes on: a reference sets the typed
// number to 0, a typed number drops the block.
void CUpDownCounter::OnOK()
{
    if (m_bRefOn)
        m_nOnThreshold = 0;
    else
        m_pRefOn = nullptr;
    if (m_bRefOff)
        m_nOffThreshold = 0;
    else
        m_pRefOff = nullptr;
    CParamPage::OnOK();
}
