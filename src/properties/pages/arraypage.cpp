/*
 * Edits one parameter set whose meaning depends on the block kind: one dialog template serves
 * statistics, CRC16, motor and pulse blocks, and the page hides, relabels and refills its controls
 * to suit m_nKind. Values come in from the block, pass through the controls in the data exchange,
 * and leave either to the block or to a parameter record. Up to two parameters can be taken from
 * another block; a drop-down list then covers the control that held the number, and a substitute
 * value is stored in its place. The edit handlers limit numbers while typing, and the exchange
 * checks the visible ones again.
 */
#include "properties/pages/arraypage.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CARRMXIV, CParamPage)

namespace {

// Upper bound for steps and for the counts that have no tighter limit; as an eight-digit number it
// still fits an int.
constexpr int kBig = 99999999;

CRect ClientRectOf(CWnd* page, UINT id)
{
    // The rectangle comes back in screen coordinates; MoveWindow and Create on the page need it
    // relative to the page's client area. The control must exist, since the result of GetDlgItem
    // is used at once.
    CRect r;
    page->GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
    page->ScreenToClient(&r);
    return r;
}

void Fill(CComboBox* list, std::initializer_list<const char16_t*> entries)
{
    list->ResetContent();
    for (const char16_t* e : entries)
        list->AddString(e);
}

// A negative stored value becomes 0; a plain cast would turn -1 into 4294967295.
UINT ToUnsigned(int v) { return static_cast<UINT>(std::max(v, 0)); }

} // namespace

BEGIN_MESSAGE_MAP(CARRMXIV, CParamPage)
    ON_BN_CLICKED(IDC_WORD_REFERENCE, &CARRMXIV::OnReference1)
    ON_BN_CLICKED(IDC_WORD_REFERENCE2, &CARRMXIV::OnReference2)
    ON_CBN_SELCHANGE(IDC_WORD_REF_BLOCK, &CARRMXIV::OnRefBlock1)
    ON_CBN_SELCHANGE(IDC_WORD_REF_BLOCK2, &CARRMXIV::OnRefBlock2)
    ON_CBN_SELCHANGE(IDC_ARR_MODE, &CARRMXIV::OnModeChange)
    ON_CBN_SELCHANGE(IDC_ARR_ADDRESS_TYPE, &CARRMXIV::OnAddressTypeChange)
    ON_EN_UPDATE(IDC_ARR_ADDRESS, &CARRMXIV::OnAddressUpdate)
    ON_EN_UPDATE(IDC_ARR_COUNT, &CARRMXIV::OnCountUpdate)
    ON_EN_CHANGE(IDC_ARR_COUNT, &CARRMXIV::OnCountChange)
    ON_EN_UPDATE(IDC_ARR_STEPS, &CARRMXIV::OnStepsUpdate)
    ON_EN_CHANGE(IDC_ARR_STEPS, &CARRMXIV::OnValueChanged)
    ON_EN_CHANGE(IDC_ARR_ADDRESS, &CARRMXIV::OnValueChanged)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CARRMXIV::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_PROTECTION, &CARRMXIV::OnValueChanged)
END_MESSAGE_MAP()

CARRMXIV::CARRMXIV() : CParamPage(IDD_PAGE_ARRAY_STATS) {}

UINT CARRMXIV::FirstTarget() const
{
    return (m_nKind == kSteppingMotorEdgeType || m_nKind == kPulseTrainEdgeType) ? IDC_ARR_STEPS : IDC_ARR_MODE;
}

int CARRMXIV::LargestAddress(int kind, int addressType)
{
    // The same position means different memory here: CRC16 lists AM and RAM, so position 1 is RAM
    // with 255, while in the statistics list position 1 is AQ with 31.
    if (kind == kCrc16Type)
        return addressType == 1 ? 255 : 511;
    switch (addressType) {
    case 1: return 31;
    case 2: return 63;
    case 3: return 255;
    default: return 511;
    }
}

void CARRMXIV::CountRange(int kind, int& lo, int& hi)
{
    lo = 1;
    hi = kind == kArrayMaxMinAvgType ? 32 : kind == kCrc16Type ? 128 : kBig;
    // Kinds in the pulse range accept 0 as well, which is why RateText has a branch for it.
    if (InRange(kind, kPulseTypeFirst, kPulseTypeLast))
        lo = 0;
}

int CARRMXIV::CountSubstitute(int kind)
{
    // For a motor, 250 corresponds to 30000 / 250 = 120 rpm in RateText.
    if (kind == kSteppingMotorType || kind == kSteppingMotorEdgeType)
        return 250;
    if (kind == kPulseTrainType || kind == kPulseTrainEdgeType)
        return 0;
    return 1;
}

CString CARRMXIV::RateText(int kind, int value)
{
    // Zero is handled apart because both formulas divide by the value. A motor value of 250 gives
    // "(120.000000 rpm)". A pulse width of 1000 gives "(100.000 Hz) [0.005ms/pulse]": 1000 units
    // of 0.005 ms are 5 ms, half of the 10 ms period.
    CString text;
    if (kind == kSteppingMotorType || kind == kSteppingMotorEdgeType) {
        if (value == 0)
            text = u"(0 rpm)";
        else
            text.Format(u"(%.6f rpm)", 30000.0 / value);
    } else if (value == 0) {
        text = u"(0 Hz) [0.005ms/pulse]";
    } else {
        text.Format(u"(%.3f Hz) [0.005ms/pulse]", 100000.0 / value);
    }
    return text;
}

void CARRMXIV::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_nMode = block->Par1Major();
    m_nAddressType = block->Par1Minor();
    // Par2 is stored crosswise: the minor part is the address and the major part the count.
    // CopyToBlock and PackRecord use the same slots, so a change here has to be made in all three.
    m_nAddress = ToUnsigned(block->Par2Minor());
    m_nCount = ToUnsigned(block->Par2Major());
    m_nSteps = ToUnsigned(block->Par3Major());
    m_pRefBlock1 = block->m_pRefBlock[0];
    m_pRefBlock2 = block->m_pRefBlock[1];
    // Whether a parameter is referenced is derived from the pointer alone; the block's in-use
    // flags are written by CopyToBlock but not read here.
    m_bReference1 = m_pRefBlock1 != nullptr;
    m_bReference2 = m_pRefBlock2 != nullptr;
    // Both buttons share one condition: the document must hold at least one block that can be
    // referenced from this one. Without a document neither is allowed.
    m_bReferenceAllowed = m_bReferenceAllowed2 = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CARRMXIV::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nMode;
    block->Par1Minor() = m_nAddressType;
    block->Par2Minor() = static_cast<int>(m_nAddress);
    block->Par2Major() = static_cast<int>(m_nCount);
    block->Par3Major() = static_cast<int>(m_nSteps);
    // Flag and pointer are written together, so that switching a reference off also clears the
    // block's in-use mark.
    block->RefInUse(0) = m_bReference1;
    block->m_pRefBlock[0] = m_pRefBlock1;
    block->RefInUse(1) = m_bReference2;
    block->m_pRefBlock[1] = m_pRefBlock2;
}

void CARRMXIV::SettleReferences()
{
    // An unreferenced parameter drops its pointer, and a referenced one gives up the number the
    // user typed before. The flags stay as they are, so a second call, as from OnOK after
    // PackRecord, gives the same result.
    if (!m_bReference1)
        m_pRefBlock1 = nullptr;
    else if (m_nKind == kArrayMaxMinAvgType || m_nKind == kDataMaxMinAvgType)
        m_nMode = 0;
    else if (InRange(m_nKind, kPulseTypeFirst, kPulseTypeLast))
        m_nSteps = 0;
    if (!m_bReference2)
        m_pRefBlock2 = nullptr;
    else
        m_nCount = static_cast<UINT>(CountSubstitute(m_nKind));
}

void CARRMXIV::PackRecord(ParamRecordSet& records)
{
    // Must come before the copying below, or the record would carry the typed number beside the
    // reference.
    SettleReferences();
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_nTime1Whole = m_nMode;
    r.m_nTime1Fraction = m_nAddressType;
    r.m_nTime2Fraction = static_cast<int>(m_nAddress);
    r.m_nTime2Whole = static_cast<int>(m_nCount);
    r.m_nTime3Whole = static_cast<int>(m_nSteps);
    r.m_bReference1 = m_bReference1;
    r.m_pRefBlock1 = m_pRefBlock1;
    r.m_bReference2 = m_bReference2;
    r.m_pRefBlock2 = m_pRefBlock2;
}

int CARRMXIV::ShownAddressType()
{
    // The member changes only in the data exchange, so the limits are taken from the list's
    // current selection; the member stands in while nothing is selected.
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ARR_ADDRESS_TYPE));
    const int sel = list ? list->GetCurSel() : -1;
    return sel >= 0 ? sel : m_nAddressType;
}

void CARRMXIV::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    const BOOL read = pDX->m_bSaveAndValidate;
    DDX_BlockName(pDX);
    DDX_KeptIndex(pDX, IDC_ARR_MODE, m_nMode);
    // Hidden numbers keep what the block holds; shown ones are checked, also
    // when Enter or a paste leaves a value the edit has not clamped yet.
    const BOOL addressShown = m_nKind == kArrayMaxMinAvgType || m_nKind == kCrc16Type;
    if (!read || addressShown) {
        DDX_Text(pDX, IDC_ARR_ADDRESS, m_nAddress);
        // The address type is exchanged further down, so m_nAddressType may still hold the old
        // choice here. After a change from AM to AQ, address 100 has to be tested against 31, not
        // against 511.
        if (read)
            DDV_MinMaxUInt(pDX, m_nAddress, 0, static_cast<UINT>(LargestAddress(m_nKind, ShownAddressType())));
    }
    // A referenced count is hidden and is not read back; SettleReferences supplies its value. When
    // the controls are being filled, the number is written for all kinds.
    if (!read || (m_nKind != kDataMaxMinAvgType && !m_bReference2)) {
        DDX_Text(pDX, IDC_ARR_COUNT, m_nCount);
        if (read) {
            int lo = 0, hi = 0;
            CountRange(m_nKind, lo, hi);
            DDV_MinMaxUInt(pDX, m_nCount, static_cast<UINT>(lo), static_cast<UINT>(hi));
        }
    }
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_KeptIndex(pDX, IDC_ARR_ADDRESS_TYPE, m_nAddressType);
    // Steps belong to the two edge-triggered kinds, and the first reference replaces them there.
    // In other cases the hidden edit is left unread.
    if (!read || ((m_nKind == kSteppingMotorEdgeType || m_nKind == kPulseTrainEdgeType) && !m_bReference1)) {
        DDX_Text(pDX, IDC_ARR_STEPS, m_nSteps);
        DDV_MinMaxUInt(pDX, m_nSteps, 0, kBig);
    }
}

void CARRMXIV::SetUpKind()
{
    auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_ARR_MODE));
    auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_ARR_ADDRESS_TYPE));
    auto hide = [&](UINT id) { GetDlgItem(id)->ShowWindow(SW_HIDE); };
    // RAM is offered from series byte 0x53 on, and also when no document is known. It stands last
    // in both lists, so leaving it out does not shift the positions that are stored and that
    // LargestAddress switches on.
    const BOOL ram = !m_pDoc || m_pDoc->GetSeriesByte() >= 0x53;
    switch (m_nKind) {
    case kArrayMaxMinAvgType:
    case kDataMaxMinAvgType:
        Fill(mode, {u"Maximum", u"Minimum", u"Average"});
        if (ram)
            Fill(type, {u"AM", u"AQ", u"AI", u"RAM"});
        else
            Fill(type, {u"AM", u"AQ", u"AI"});
        break;
    case kCrc16Type:
        SetDlgItemText(IDC_ARR_MODE_LABEL, u"Type");
        Fill(mode, {u"CRC16"});
        if (ram)
            Fill(type, {u"AM", u"RAM"});
        else
            Fill(type, {u"AM"});
        break;
    default: break;
    }
    // This kind works without an address and a count, so both groups disappear along with the
    // rate.
    if (m_nKind == kDataMaxMinAvgType) {
        for (UINT id : {IDC_ARR_ADDRESS_LABEL, IDC_ARR_ADDRESS_TYPE, IDC_ARR_ADDRESS, IDC_ARR_COUNT_LABEL,
                        IDC_ARR_COUNT, IDC_ARR_RATE})
            hide(id);
    }
    if (m_nKind == kArrayMaxMinAvgType || m_nKind == kDataMaxMinAvgType || m_nKind == kCrc16Type)
        hide(IDC_ARR_RATE);
    // Here the address type list chooses the output pins: a motor takes a group of four, a pulse
    // train a single one. The address edit has no use and is hidden.
    if (IsMotor() || IsPulse()) {
        SetDlgItemText(IDC_ARR_ADDRESS_LABEL, u"Pin");
        hide(IDC_ARR_ADDRESS);
        SetDlgItemText(IDC_ARR_COUNT_LABEL, IsMotor() ? u"Speed" : u"Pulse Width");
        if (IsMotor()) {
            Fill(mode, {u"Half Step(0.9 degree/Step)", u"Full Step(1.8 degree/Step)"});
            CRect r = ClientRectOf(this, IDC_ARR_MODE);
            // The step descriptions need more room, so the list grows by a third: a width of 90
            // becomes 120. Multiplying first keeps the integer division from losing the fraction
            // 4/3.
            mode->MoveWindow(r.left, r.top, r.Width() * 4 / 3, r.Height());
            Fill(type, {u"Q0~Q3", u"Q4~Q7"});
        } else {
            for (UINT id : {IDC_ARR_MODE_LABEL, IDC_ARR_MODE})
                hide(id);
            Fill(type, {u"Q0", u"Q1", u"Q2", u"Q3"});
        }
        if (m_nKind == kPulseTrainEdgeType)
            SetDlgItemText(IDC_ARR_STEPS_LABEL, u"Number");
    }
    if (m_nKind != kSteppingMotorEdgeType && m_nKind != kPulseTrainEdgeType) {
        hide(IDC_ARR_STEPS_LABEL);
        hide(IDC_ARR_STEPS);
    } else {
        // The first "Reference" moves beside the steps.
        CWnd* button = GetDlgItem(IDC_WORD_REFERENCE);
        // Only the vertical position changes. This has to happen before OnInitDialog places the
        // reference list between the steps edit and this button.
        const CRect b = ClientRectOf(this, IDC_WORD_REFERENCE);
        const CRect s = ClientRectOf(this, IDC_ARR_STEPS);
        button->MoveWindow(b.left, s.top - 1, b.Width(), b.Height());
    }
    if (!HasFirstReference())
        hide(IDC_WORD_REFERENCE);
    if (!HasSecondReference())
        hide(IDC_WORD_REFERENCE2);
    GetDlgItem(IDC_WORD_REFERENCE)->EnableWindow(m_bReferenceAllowed);
    GetDlgItem(IDC_WORD_REFERENCE2)->EnableWindow(m_bReferenceAllowed2);
}

BOOL CARRMXIV::OnInitDialog()
{
    CParamPage::OnInitDialog();
    SetUpKind();
    // The lists were filled after the exchange: show the members' positions
    // again.
    static_cast<CComboBox*>(GetDlgItem(IDC_ARR_MODE))->SetCurSel(m_nMode);
    static_cast<CComboBox*>(GetDlgItem(IDC_ARR_ADDRESS_TYPE))->SetCurSel(m_nAddressType);
    // CRC16 has no references, so its lists are not created; ShowMode and ChainTabs return early
    // for that kind for the same reason.
    if (m_nKind != kCrc16Type) {
        const CRect first = ClientRectOf(this, FirstTarget());
        const CRect button1 = ClientRectOf(this, IDC_WORD_REFERENCE);
        // Placed exactly over the control it replaces, ending 4 pixels before the button. The 200
        // is the height of the opened list. Without WS_VISIBLE it stays hidden until ShowMode
        // decides.
        m_cboReference1.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                               CRect(first.left, first.top, button1.left - 4, first.top + 200), this,
                               IDC_WORD_REF_BLOCK);
        m_cboReference1.SetFont(GetFont());
        const CRect count = ClientRectOf(this, IDC_ARR_COUNT);
        const CRect button2 = ClientRectOf(this, IDC_WORD_REFERENCE2);
        m_cboReference2.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                               CRect(count.left, count.top, button2.left - 4, count.top + 200), this,
                               IDC_WORD_REF_BLOCK2);
        m_cboReference2.SetFont(GetFont());
        if (HasFirstReference()) {
            FillRefBlockList(m_cboReference1, m_pDoc, m_nBlockNumber);
            const int e = FindRefBlockEntry(m_cboReference1, m_pRefBlock1);
            // If the referenced block is not in the list, the first entry is preselected, so that
            // pressing "Reference" later finds a selection to take over; an empty list gets none.
            m_cboReference1.SetCurSel(e >= 0 ? e : (m_cboReference1.GetCount() > 0 ? 0 : -1));
        }
        if (HasSecondReference()) {
            FillRefBlockList(m_cboReference2, m_pDoc, m_nBlockNumber);
            const int e = FindRefBlockEntry(m_cboReference2, m_pRefBlock2);
            m_cboReference2.SetCurSel(e >= 0 ? e : (m_cboReference2.GetCount() > 0 ? 0 : -1));
        }
    }
    // These need the filled lists and the created reference boxes, so they run after both.
    UpdateRate();
    UpdateStepTime();
    ShowMode();
    ChainTabs();
    if (m_wndTip.Create(this)) {
        int lo = 0, hi = 0;
        CountRange(m_nKind, lo, hi);
        m_wndTip.AddTool(GetDlgItem(IDC_ARR_COUNT), NumberHint(lo, hi));
        if (m_nKind == kSteppingMotorEdgeType || m_nKind == kPulseTrainEdgeType)
            m_wndTip.AddTool(GetDlgItem(IDC_ARR_STEPS), NumberHint(0, kBig));
    }
    // Filling the edits can raise their change notifications, so the page is marked unmodified
    // last.
    SetModified(FALSE);
    return TRUE;
}

void CARRMXIV::ShowMode()
{
    if (m_nKind == kCrc16Type)
        return;
    // A parameter's number control and its reference list share one place, so exactly one of the
    // two is shown.
    auto show = [&](UINT id, BOOL on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
    if (HasFirstReference()) {
        show(FirstTarget(), !m_bReference1);
        m_cboReference1.ShowWindow(m_bReference1 ? SW_SHOW : SW_HIDE);
    }
    if (HasSecondReference()) {
        show(IDC_ARR_COUNT, !m_bReference2);
        // Rate and step time explain a typed number; with a reference there is no number to
        // explain.
        if (IsMotor() || IsPulse())
            show(IDC_ARR_RATE, !m_bReference2);
        if (IsMotor())
            show(IDC_ARR_STEP_TIME, !m_bReference2);
        m_cboReference2.ShowWindow(m_bReference2 ? SW_SHOW : SW_HIDE);
    }
}

void CARRMXIV::ChainTabs()
{
    if (m_nKind == kCrc16Type)
        return;
    // The tab order takes whichever control of each pair is visible, so it has to be rebuilt after
    // every switch of a reference.
    CWnd* first = m_bReference1 ? static_cast<CWnd*>(&m_cboReference1) : GetDlgItem(FirstTarget());
    CWnd* second = m_bReference2 ? static_cast<CWnd*>(&m_cboReference2) : GetDlgItem(IDC_ARR_COUNT);
    // On the edge kinds the first reference sits beside the steps, below the count, so the second
    // pair comes first.
    if (m_nKind == kSteppingMotorEdgeType || m_nKind == kPulseTrainEdgeType)
        ChainTabOrder(this, {GetDlgItem(IDC_PAGE_BLOCK_NAME), GetDlgItem(IDC_ARR_MODE),
                             GetDlgItem(IDC_ARR_ADDRESS_TYPE), second, GetDlgItem(IDC_WORD_REFERENCE2), first,
                             GetDlgItem(IDC_WORD_REFERENCE), GetDlgItem(IDC_PAGE_PROTECTION)});
    else
        ChainTabOrder(this, {GetDlgItem(IDC_PAGE_BLOCK_NAME), first, GetDlgItem(IDC_WORD_REFERENCE),
                             GetDlgItem(IDC_ARR_ADDRESS_TYPE), GetDlgItem(IDC_ARR_ADDRESS), second,
                             GetDlgItem(IDC_WORD_REFERENCE2), GetDlgItem(IDC_PAGE_PROTECTION)});
}

void CARRMXIV::UpdateRate()
{
    if (!IsMotor() && !IsPulse())
        return;
    CString text;
    // Read from the edit, because m_nCount is not updated while the user types. The value starts
    // at 0, which RateText shows without dividing.
    GetDlgItemText(IDC_ARR_COUNT, text);
    int value = 0;
    ReadLeadingInt(text, value);
    SetDlgItemText(IDC_ARR_RATE, RateText(m_nKind, value));
}

void CARRMXIV::UpdateStepTime()
{
    if (!IsMotor())
        return;
    const int sel = static_cast<CComboBox*>(GetDlgItem(IDC_ARR_MODE))->GetCurSel();
    // Full steps, position 1, take 0.01 ms; half steps and an empty selection show 0.005 ms.
    SetDlgItemText(IDC_ARR_STEP_TIME, sel == 1 ? u"(0.01ms/step)" : u"(0.005ms/step)");
    GetDlgItem(IDC_ARR_STEP_TIME)->ShowWindow(m_bReference2 ? SW_HIDE : SW_SHOW);
}

void CARRMXIV::OnReference1()
{
    // The button works as a toggle. Switching on takes the entry already selected in the hidden
    // list, so the reference is set even if the user does not open the list.
    m_bReference1 = !m_bReference1;
    m_pRefBlock1 = m_bReference1 ? SelectedRefBlock(m_cboReference1, m_pDoc) : nullptr;
    ShowMode();
    ChainTabs();
    SetModified(TRUE);
}

void CARRMXIV::OnReference2()
{
    m_bReference2 = !m_bReference2;
    m_pRefBlock2 = m_bReference2 ? SelectedRefBlock(m_cboReference2, m_pDoc) : nullptr;
    ShowMode();
    ChainTabs();
    SetModified(TRUE);
}

void CARRMXIV::OnRefBlock1()
{
    m_pRefBlock1 = SelectedRefBlock(m_cboReference1, m_pDoc);
    SetModified(TRUE);
}

void CARRMXIV::OnRefBlock2()
{
    m_pRefBlock2 = SelectedRefBlock(m_cboReference2, m_pDoc);
    SetModified(TRUE);
}

void CARRMXIV::OnModeChange()
{
    UpdateStepTime();
    SetModified(TRUE);
}

void CARRMXIV::OnAddressTypeChange()
{
    // The limit follows the new type at once: address 300 is valid for AM, whose limit is 511, but
    // not for AQ with 31.
    if (m_nKind == kArrayMaxMinAvgType || m_nKind == kCrc16Type)
        ClampEditText(this, IDC_ARR_ADDRESS, 0, LargestAddress(m_nKind, ShownAddressType()));
    SetModified(TRUE);
}

void CARRMXIV::OnAddressUpdate()
{
    // INT_MIN leaves the lower side open while typing; here only the upper limit matters.
    if (m_nKind == kArrayMaxMinAvgType || m_nKind == kCrc16Type)
        ClampEditText(this, IDC_ARR_ADDRESS, INT_MIN, LargestAddress(m_nKind, ShownAddressType()));
}

void CARRMXIV::OnCountUpdate()
{
    // The count is hidden for this kind and keeps what the block holds.
    if (m_nKind == kDataMaxMinAvgType)
        return;
    int lo = 0, hi = 0;
    CountRange(m_nKind, lo, hi);
    ClampEditText(this, IDC_ARR_COUNT, lo, hi);
}

void CARRMXIV::OnCountChange()
{
    // The rate is hidden while the count is referenced, so it is not recalculated.
    if (!m_bReference2)
        UpdateRate();
    OnValueChanged();
}

void CARRMXIV::OnStepsUpdate()
{
    if (m_nKind == kSteppingMotorEdgeType || m_nKind == kPulseTrainEdgeType)
        ClampEditText(this, IDC_ARR_STEPS, 0, kBig);
}

BOOL CARRMXIV::PreTranslateMessage(MSG* pMsg)
{
    // The tip window is created late in OnInitDialog, and messages can arrive before that or after
    // its creation failed.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

void CARRMXIV::OnOK()
{
    // The members must hold the substitutes before the base class handles OK.
    SettleReferences();
    CParamPage::OnOK();
}
