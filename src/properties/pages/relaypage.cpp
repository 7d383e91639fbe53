/*
 * Edits the name, the retentivity and the kind-specific parameters of relay-like blocks, with the
 * kind deciding which controls are visible. Values go from the block into members, through the
 * data exchange to the controls and back, and then to the block or a parameter record. Radio
 * clicks also set the priority member at once. The index list is built from the shift registers of
 * the document, so FillFromBlock has to set the block pointer before the dialog initialises.
 */
#include "properties/pages/relaypage.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CMiscRelay, CParamPage)

BEGIN_MESSAGE_MAP(CMiscRelay, CParamPage)
    ON_BN_CLICKED(IDC_RELAY_PRIORITY_R, &CMiscRelay::OnPriorityR)
    ON_BN_CLICKED(IDC_RELAY_PRIORITY_S, &CMiscRelay::OnPriorityS)
    ON_CBN_SELCHANGE(IDC_RELAY_SHIFT_BIT, &CMiscRelay::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_RELAY_REGISTER, &CMiscRelay::OnValueChanged)
END_MESSAGE_MAP()

namespace {

constexpr int kShiftRegisters = 4;

// Converts the child's screen rectangle to the parent's client coordinates, which MoveWindow
// expects for a child window.
CRect ChildRect(CWnd* parent, UINT id)
{
    CRect r;
    if (CWnd* w = parent->GetDlgItem(static_cast<int>(id))) {
        w->GetWindowRect(&r);
        parent->ScreenToClient(&r);
    }
    return r;
}

void Show(CWnd* parent, UINT id, BOOL show)
{
    if (CWnd* w = parent->GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The decimal number a list entry shows; -1 for any other text.
int EntryNumber(const CString& text)
{
    // Longer texts are refused before any digit is read: "12" gives 1 * 10 + 2 = 12, while "100"
    // and "" give -1.
    if (text.IsEmpty() || text.GetLength() > 2)
        return -1;
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        n = n * 10 + (text[i] - u'0');
    }
    return n;
}

} // namespace

CMiscRelay::CMiscRelay() : CParamPage(IDD_PAGE_MISC_RELAY) {}

BOOL CMiscRelay::HasValueBox() const
{
    switch (m_nKind) {
    case kLatchingRelayType:
    case kPulseRelayType:
    case kShiftRegisterType:
    case kOddType:
    case kEvenType: return FALSE;
    default: return TRUE;
    }
}

void CMiscRelay::FillFromBlock(CBlockObj* block)
{
    m_pBlock = block;
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    // All three parameters are read whatever the kind, because CopyToBlock writes all three back.
    m_nShiftBit = block->ParBit();
    m_nPriority = block->ParSwitch();
    m_nShiftRegister = block->ParWord();
}

void CMiscRelay::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->ParBit() = m_nShiftBit;
    block->ParSwitch() = m_nPriority;
    block->ParWord() = m_nShiftRegister;
}

void CMiscRelay::PackRecord(ParamRecordSet& records)
{
    MiscParamRecord& r = records.misc;
    r.m_strBlockName = m_strBlockName;
    r.m_bRetentive = m_bRetentivity;
    r.m_nValue1 = m_nShiftBit;
    r.m_nValue2 = m_nPriority;
    r.m_nValue6 = m_nShiftRegister;
}

void CMiscRelay::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_BlockName(pDX);
    // A stored value that no list entry or radio shows stays as it is unless
    // the user picks one.
    const auto keepUnlessChosen = [pDX](int id, int& member, bool radio) {
        // The exchange works on a copy: with nothing selected it delivers -1, which would
        // otherwise replace the stored value.
        int chosen = member;
        if (radio)
            DDX_Radio(pDX, id, chosen);
        else
            DDX_CBIndex(pDX, id, chosen);
        if (pDX->m_bSaveAndValidate && chosen >= 0)
            member = chosen;
    };
    keepUnlessChosen(IDC_RELAY_SHIFT_BIT, m_nShiftBit, false);
    keepUnlessChosen(IDC_RELAY_PRIORITY_R, m_nPriority, true);
    // The index list holds only the free indexes: the entry's text is the index.
    auto* registers = dynamic_cast<CComboBox*>(GetDlgItem(IDC_RELAY_REGISTER));
    if (registers && registers->GetCurSel() >= 0) {
        CString text;
        registers->GetLBText(registers->GetCurSel(), text);
        // The row position cannot stand for the index: if another block uses 1, the rows show 0, 2
        // and 3, and row 1 means index 2.
        if (const int n = EntryNumber(text); n >= 0)
            m_nShiftRegister = n;
    }
}

BOOL CMiscRelay::OnInitDialog()
{
    CParamPage::OnInitDialog();

    const int kind = m_nKind;
    const BOOL radios = kind == kPulseRelayType;
    const BOOL retentive = kind == kLatchingRelayType || kind == kPulseRelayType || kind == kShiftRegisterType ||
                           kind == kTriggerDateTimeType;
    Show(this, IDC_RELAY_PRIORITY_R, radios);
    Show(this, IDC_RELAY_PRIORITY_S, radios);
    Show(this, IDC_PAGE_RETENTIVITY, retentive);
    // Both rows start hidden and come back only in the shift register branch below.
    Show(this, IDC_RELAY_SHIFT_BIT, FALSE);
    Show(this, IDC_RELAY_SHIFT_BIT_LABEL, FALSE);
    Show(this, IDC_RELAY_REGISTER, FALSE);
    Show(this, IDC_RELAY_REGISTER_LABEL, FALSE);
    if (kind == kShiftRegisterType) {
        // The bit and index rows take the places of the two radios.
        if (CWnd* label = GetDlgItem(IDC_RELAY_SHIFT_BIT_LABEL)) {
            // A hidden window keeps its rectangle, so the place can still be read after the radio
            // was hidden above.
            const CRect place = ChildRect(this, IDC_RELAY_PRIORITY_S);
            label->MoveWindow(&place);
            label->ShowWindow(SW_SHOW);
        }
        Show(this, IDC_RELAY_SHIFT_BIT, TRUE);
        // The index row needs a series byte of 0x51 or more. At 0x50, or without a document, only
        // the bit row appears and the list is not filled.
        if (m_pDoc && m_pDoc->GetSeriesByte() >= 0x51) {
            if (CWnd* label = GetDlgItem(IDC_RELAY_REGISTER_LABEL)) {
                const CRect place = ChildRect(this, IDC_RELAY_PRIORITY_R);
                label->MoveWindow(&place);
                label->SetWindowText(ChineseTextOr(IDC_RELAY_REGISTER_LABEL, u"Shift register index"));
                label->ShowWindow(SW_SHOW);
            }
            Show(this, IDC_RELAY_REGISTER, TRUE);
            FillRegisterList();
        }
    }

    if (m_pValueBox) {
        // This page's box is 5 pixels shorter and its text uses the full character height.
        CRect box = ChildRect(this, IDC_PAGE_VALUE_BOX);
        box.bottom -= 5;
        m_pValueBox->MoveWindow(&box);
        // The text area loses the same 5 pixels as the box, so the two stay in step.
        m_rcValueText.bottom -= 5;
        CClientDC dc(this);
        // GetTextMetrics measures the font currently selected, so the value font goes in first,
        // and the old one goes back before the device context is released.
        CFont* old = dc.SelectObject(ValueFont());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
        m_nValueTextHeight = tm.tmHeight;
    }
    return TRUE;
}

void CMiscRelay::FillRegisterList()
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_RELAY_REGISTER));
    if (!list)
        return;
    list->ResetContent();
    enum Mark { Free, Own, Used };
    Mark marks[kShiftRegisters] = {Free, Free, Free, Free};
    if (m_pDoc) {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            const int index = b->ParWord();
            // The bounds test protects the four-element array: a stored index of 7 would write
            // past its end. If two shift registers hold the same index, the later one in the block
            // list decides the mark.
            if (b->m_nType != kShiftRegisterType || index < 0 || index >= kShiftRegisters)
                continue;
            marks[index] = b == m_pBlock ? Own : Used;
        }
    }
    int select = -1;
    BOOL ownStored = FALSE;
    for (int i = 0; i < kShiftRegisters; ++i) {
        if (marks[i] == Used)
            continue;
        CString text;
        text.Format(u"%d", i);
        // The returned row is kept instead of i, because used indexes are left out: with 0 in use,
        // index 1 sits in row 0.
        const int at = list->AddString(text);
        if (marks[i] == Own) {
            select = at;
            ownStored = TRUE;
        }
    }
    // A stored index outside 0..3 (a damaged file) stays unless the user picks one.
    const BOOL storedOutside = m_nShiftRegister < 0 || m_nShiftRegister >= kShiftRegisters;
    // With no index marked as the block's own and a stored value inside 0..3, the first free index
    // is offered: if 0 and 1 are used, row 0 means index 2. When all four are used the list is
    // empty and nothing is selected.
    if (!ownStored && !storedOutside && list->GetCount() > 0)
        select = 0;
    list->SetCurSel(select);
}

void CMiscRelay::OnPriorityR()
{
    // The same number DDX_Radio uses for the first button of the group, so click and exchange
    // agree.
    m_nPriority = 0;
    SetModified(TRUE);
}

void CMiscRelay::OnPriorityS()
{
    m_nPriority = 1;
    SetModified(TRUE);
}
