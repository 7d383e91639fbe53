/*
 * Runs one dialog for several function kinds; three tests on the kind decide whether the list, the
 * amplification and the reference choice appear. Initialisation creates the reference list in
 * code, lays out the controls, fills that list and then sets the display mode and tab chain.
 * m_nTimeBase holds the list's row whatever the list means for the kind, and a referenced block
 * takes the list's place on screen. Notifications are sorted by hand in OnCommand and OnNotify.
 * OnOK settles the reference members before the base class goes on.
 */
#include "properties/pages/stopwatchpage.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/timepage.h"
#include "resources/property_ids.h"

#include <charconv>
#include <cmath>
#include <string>

IMPLEMENT_DYNAMIC(CStopWatch, CParamPage)

namespace {

// One limit for the check on saving, the clamp while typing and the tip text; all three have to
// agree.
constexpr double kAmplificationLimit = 10000.0;

// A number in standard characters ("-12.5"), the whole text.
bool ReadNumber(const CString& text, double& value)
{
    const std::string s = text.ToUtf8();
    if (s.empty())
        return false;
    // from_chars ignores the locale and takes only a point as decimal sign, so the caller converts
    // the text first. It also stops quietly at the first foreign character, hence the test of the
    // end: "12.5x" is refused although 12.5 was read.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

CRect ClientRectOf(CWnd* page, UINT id)
{
    CRect r;
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) {
        w->GetWindowRect(&r);
        page->ScreenToClient(&r);
    }
    return r;
}

} // namespace

CStopWatch::CStopWatch() : CParamPage(IDD_PAGE_STOPWATCH) {}

BOOL CStopWatch::ShowsList() const
{
    return m_nKind == kStopwatchType || m_nKind == kAnalogFilterType || m_nKind == kLogarithmType ||
           m_nKind == kFixedPointType || m_nKind == kRoundOffType;
}

BOOL CStopWatch::ShowsAmplification() const
{
    // The logarithm passes this test and ShowsList too, so its page has both rows.
    return m_nKind == kLogarithmType || m_nKind == kSquareRootType ||
           InRange(m_nKind, kPowerTypeFirst, kPowerTypeLast) || InRange(m_nKind, kTrigTypeFirst, kTrigTypeLast);
}

BOOL CStopWatch::TakesReference() const
{
    // Each kind named here is also in ShowsList, and has to be: ShowMode swaps the reference list
    // with that row.
    return m_nKind == kLogarithmType || m_nKind == kFixedPointType || m_nKind == kRoundOffType;
}

void CStopWatch::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    m_nTimeBase = block->Par1Base();
    m_dAmplification = block->m_dPar;
    // The pointer alone decides whether the value is referenced. The block's in-use flag is not
    // read here; CopyToBlock writes it from m_bReference.
    m_pRefBlock = block->m_pRefBlock[0];
    m_bReference = m_pRefBlock != nullptr;
    m_nRefBlockNumber = m_pRefBlock ? m_pRefBlock->m_nNumber : -1;
    // LayOut enables the "Reference" button by this: there must be a document and at least one
    // block to refer to.
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CStopWatch::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    block->Par1Base() = m_nTimeBase;
    block->m_dPar = m_dAmplification;
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

void CStopWatch::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_nTime1Base = m_nTimeBase;
    r.m_dAmplification = m_dAmplification;
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CStopWatch::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_STOPWATCH_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_STOPWATCH_RETENTIVITY, m_bRetentivity);
    DDX_BlockName(pDX);
    const bool read = pDX->m_bSaveAndValidate;
    // A stored index outside the list stays unless the user picks one; a
    // referenced value's list is not read.
    if (!(read && m_bReference)) {
        int index = m_nTimeBase;
        DDX_CBIndex(pDX, IDC_LIST_1277, index);
        if (read && index >= 0)
            m_nTimeBase = index;
    }
    // The first exchange attaches the edit to its member. MFC runs that exchange in the base
    // dialog's initialisation, so OnInitDialog sets digits and flags only after its base call.
    DDX_Control(pDX, IDC_AMPLIFICATION, m_editAmplification);
    // A hidden amplification keeps its stored value; a shown one is checked.
    if (read && !ShowsAmplification())
        return;
    // The numeric edit writes and reads the locale's decimal sign.
    if (!read) {
        // Setting the text sends an update notice, which ends in OnAmplificationUpdate. The flag
        // stops the clamp there from altering a stored value, such as 20000, while it is being
        // shown.
        m_bFilling = TRUE;
        m_editAmplification.SetDouble(m_dAmplification, true);
        m_bFilling = FALSE;
        return;
    }
    // Names the control that gets the focus back if the exchange fails.
    pDX->PrepareEditCtrl(IDC_AMPLIFICATION);
    double value = 0;
    if (!ReadNumber(m_editAmplification.GetNumericText(m_editAmplification.GetText(), true), value)) {
        CString prompt;
        prompt.LoadString(AFX_IDP_PARSE_REAL);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL);
        // Fail leaves by an exception, so the 0 from an unreadable text gets neither to the range
        // check nor to the member.
        pDX->Fail();
    }
    DDV_MinMaxDouble(pDX, value, -kAmplificationLimit, kAmplificationLimit);
    m_dAmplification = value;
}

BOOL CStopWatch::OnInitDialog()
{
    CParamPage::OnInitDialog();
    // This page measures the value text with the font's full height.
    if (m_pValueBox) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(ValueFont());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
        m_nValueTextHeight = tm.tmHeight;
    }

    const CRect list = ClientRectOf(this, IDC_LIST_1277);
    const CRect button = ClientRectOf(this, IDC_TIME_REFERENCE);
    // The reference list starts at the corner of the value list it replaces and ends 3 pixels
    // before the button. The 200 pixels are the height with the list dropped down.
    m_cboReference.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                          CRect(list.left, list.top, button.left - 3, list.top + 200), this, IDC_TIME_REF_BLOCK);
    m_cboReference.SetFont(GetFont());

    if (ShowsAmplification()) {
        // Five whole digits are what 10000 needs, and two decimals match the spin's step of 0.01.
        m_editAmplification.SetWholeDigits(5);
        m_editAmplification.SetDecimalPlaces(2);
        m_editAmplification.SetNegativeAllowed(true);
        m_editAmplification.ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_AMPLIFICATION_SPIN))) {
            spin->SetRange32(-10000, 10000);
            // The position counts hundredths, so 12.5 becomes 1250. It does not feed the edit:
            // OnNotify adds each step to the number the edit holds.
            spin->SetPos32(static_cast<short>(std::lround(m_editAmplification.GetDouble() * 100)));
        }
    }
    LayOut();

    m_cboReference.ResetContent();
    if (m_pDoc && TakesReference()) {
        ComboFiller filler(m_cboReference);
        m_pDoc->FillReferenceBlockCombo(m_nBlockNumber, &filler);
    }
    // The first entry is the fallback, so that switching the reference on finds a block already
    // selected; an empty list gets no selection.
    int select = m_cboReference.GetCount() > 0 ? 0 : -1;
    for (int i = 0; m_pRefBlock && i < m_cboReference.GetCount(); ++i) {
        CString text;
        m_cboReference.GetLBText(i, text);
        if (BlockNumberOfEntry(text) == m_pRefBlock->m_nNumber)
            select = i;
    }
    m_cboReference.SetCurSel(select);
    // Has to follow LayOut, which shows the value list for its kinds regardless of a reference. In
    // the reverse order both lists would be visible in the same place.
    ShowMode();
    ChainTabs();

    if (ShowsAmplification() && m_wndTip.Create(this)) {
        CString hint;
        hint.Format(u"Number between %.2f and %.2f", -kAmplificationLimit, kAmplificationLimit);
        m_wndTip.AddTool(&m_editAmplification, hint);
    }
    return TRUE;
}

void CStopWatch::LayOut()
{
    auto show = [this](UINT id, BOOL on) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LIST_1277));
    CWnd* label = GetDlgItem(IDC_LIST_LABEL);
    auto refill = [&](std::initializer_list<CString> entries) {
        list->ResetContent();
        for (const CString& e : entries)
            list->AddString(e);
        // ResetContent dropped the selection, so it is made again. A stored index beyond the
        // entries selects nothing, and the exchange then keeps it.
        list->SetCurSel(m_nTimeBase);
    };
    // The stopwatch matches none of these branches and keeps the label and entries its dialog
    // already has.
    if (m_nKind == kAnalogFilterType) {
        label->SetWindowText(u"Number of samples");
        list->ResetContent();
        for (int i = 0; i < 6; ++i) {
            CString entry;
            // The rows double from 8 to 256 samples: row 2 is 8 << 2 = 32.
            entry.Format(u"%d", 8 << i);
            list->AddString(entry);
        }
        list->SetCurSel(m_nTimeBase);
    } else if (m_nKind == kLogarithmType) {
        label->SetWindowText(u"Base");
        refill({u"e", u"2", u"10"});
    } else if (m_nKind == kFixedPointType || m_nKind == kRoundOffType) {
        label->SetWindowText(u"Base");
        refill({u"0", u"1", u"2", u"3", u"4", u"5"});
    }
    show(IDC_LIST_LABEL, ShowsList());
    show(IDC_LIST_1277, ShowsList());
    for (UINT id : {IDC_AMPLIFICATION_LABEL, IDC_AMPLIFICATION, IDC_AMPLIFICATION_SPIN})
        show(id, ShowsAmplification());
    show(IDC_TIME_REFERENCE, TakesReference());
    if (CWnd* button = GetDlgItem(IDC_TIME_REFERENCE))
        button->EnableWindow(m_bReferenceAllowed);
    if (m_nKind != kStopwatchType) {
        // Only the stopwatch keeps its retentivity: "Protection Active" takes its place.
        const CRect r = ClientRectOf(this, IDC_STOPWATCH_RETENTIVITY);
        show(IDC_STOPWATCH_RETENTIVITY, FALSE);
        CWnd* protection = GetDlgItem(IDC_STOPWATCH_PROTECTION);
        const CRect p = ClientRectOf(this, IDC_STOPWATCH_PROTECTION);
        // Only the corner comes from the retentivity box; the protection box keeps its own size.
        protection->MoveWindow(r.left, r.top, p.Width(), p.Height());
    }
}

void CStopWatch::ShowMode()
{
    const BOOL referenced = TakesReference() && m_pRefBlock;
    // Without this test a kind that has no list, such as the square root, would get the list back
    // after LayOut hid it.
    if (TakesReference())
        GetDlgItem(IDC_LIST_1277)->ShowWindow(referenced ? SW_HIDE : SW_SHOW);
    m_cboReference.ShowWindow(referenced ? SW_SHOW : SW_HIDE);
}

void CStopWatch::ChainTabs()
{
    // The two lists share one place, so both stand between the block name and the button,
    // whichever is visible.
    ChainTabOrder({GetDlgItem(IDC_PAGE_BLOCK_NAME), &m_cboReference, GetDlgItem(IDC_LIST_1277),
                   GetDlgItem(IDC_TIME_REFERENCE), &m_editAmplification, GetDlgItem(IDC_STOPWATCH_RETENTIVITY),
                   GetDlgItem(IDC_STOPWATCH_PROTECTION)});
}

CBlockObj* CStopWatch::SelectedRefBlock()
{
    // The block number is read from the entry's text, as in OnInitDialog. No selection or no
    // document gives null, which callers store as "no block".
    const int i = m_cboReference.GetCurSel();
    if (i < 0 || !m_pDoc)
        return nullptr;
    CString text;
    m_cboReference.GetLBText(i, text);
    return m_pDoc->GetBlockByNumber(BlockNumberOfEntry(text));
}

void CStopWatch::OnReference()
{
    m_bReference = !m_bReference;
    if (m_bReference) {
        // The block number is not set here; OnOK takes it from the pointer.
        m_pRefBlock = SelectedRefBlock();
        GetDlgItem(IDC_LIST_1277)->ShowWindow(SW_HIDE);
        m_cboReference.ShowWindow(SW_SHOW);
    } else {
        m_nRefBlockNumber = -1;
        m_pRefBlock = nullptr;
        m_cboReference.ShowWindow(SW_HIDE);
        GetDlgItem(IDC_LIST_1277)->ShowWindow(SW_SHOW);
    }
    ChainTabs();
    SetModified(TRUE);
}

void CStopWatch::OnAmplificationUpdate()
{
    if (m_bFilling)
        return;
    // The clamp sets the text again and so causes another update notice. That second call finds
    // exactly 10000 or -10000, passes neither test and ends the chain.
    const double value = m_editAmplification.GetDouble();
    if (value > kAmplificationLimit)
        m_editAmplification.SetDouble(kAmplificationLimit);
    else if (value < -kAmplificationLimit)
        m_editAmplification.SetDouble(-kAmplificationLimit);
}

BOOL CStopWatch::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_TIME_REFERENCE && code == BN_CLICKED) {
        OnReference();
        return TRUE;
    }
    if (id == IDC_TIME_REF_BLOCK && code == CBN_SELCHANGE) {
        m_pRefBlock = SelectedRefBlock();
        SetModified(TRUE);
        return TRUE;
    }
    // An edit sends its update notice before its change notice, so the clamp runs before the page
    // is marked as changed.
    if (id == IDC_AMPLIFICATION && code == EN_UPDATE) {
        OnAmplificationUpdate();
        return TRUE;
    }
    if ((id == IDC_AMPLIFICATION && code == EN_CHANGE) || (id == IDC_LIST_1277 && code == CBN_SELCHANGE) ||
        ((id == IDC_STOPWATCH_RETENTIVITY || id == IDC_STOPWATCH_PROTECTION) && code == BN_CLICKED)) {
        OnValueChanged();
        return TRUE;
    }
    return CParamPage::OnCommand(wParam, lParam);
}

BOOL CStopWatch::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == UDN_DELTAPOS && hdr->idFrom == IDC_AMPLIFICATION_SPIN) {
        // Each step moves the amplification by a hundredth.
        const auto* step = reinterpret_cast<NMUPDOWN*>(lParam);
        // From 12.5, a delta of 1 gives 12.51 and -1 gives 12.49. No limit is needed here: a step
        // beyond 10000 is brought back by the update notice that SetDouble causes.
        m_editAmplification.SetDouble(m_editAmplification.GetDouble() + 0.01 * step->iDelta, true);
        *pResult = 0;
        return TRUE;
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

BOOL CStopWatch::PreTranslateMessage(MSG* pMsg)
{
    // The tip window exists only for kinds with an amplification, and it learns of mouse movement
    // only through the messages relayed here.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

void CStopWatch::OnOK()
{
    // The pointer decides, not m_bReference: a reference switched on with no block selected is
    // saved as a typed value. With a block, the hidden list's row is replaced by a fixed one, row
    // 2 ("10") for the logarithm and row 0 ("0") for fixed-point and round-off.
    if (m_pRefBlock) {
        if (m_nKind == kLogarithmType)
            m_nTimeBase = 2;
        else if (m_nKind == kFixedPointType || m_nKind == kRoundOffType)
            m_nTimeBase = 0;
        m_nRefBlockNumber = m_pRefBlock->m_nNumber;
        m_bReference = TRUE;
    } else {
        m_nRefBlockNumber = -1;
        m_bReference = FALSE;
    }
    // Called last, so that the base class works with the settled members.
    CParamPage::OnOK();
}
