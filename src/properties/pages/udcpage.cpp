/*
 * Edits the settings of a user-defined serial exchange: port, cycle and, per direction, the
 * characters, data area, address and count. FillFromBlock loads the members from a block,
 * DoDataExchange moves them to and from the controls, and CopyToBlock and PackRecord write them
 * out. A character is kept twice, as hexadecimal text for its edit and as a byte for the block,
 * and the byte follows the typing. The limit of an address depends on the chosen area, so a change
 * of either clamps the address again.
 */
#include "properties/pages/udcpage.h"

#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CUDC, CParamPage)

namespace {

// The four start and end characters: check, edit, and the byte each edit fills.
struct CharacterField {
    UINT check, edit;
};
// The row number is a shared key: m_editChar, the texts in DoDataExchange and the bytes in
// OnCharChange use this same order, so a moved row must move in those arrays too.
const CharacterField kCharacters[4] = {
    {IDC_UDC_TX_START_CHECK, IDC_UDC_TX_START},
    {IDC_UDC_TX_END_CHECK, IDC_UDC_TX_END},
    {IDC_UDC_RX_START_CHECK, IDC_UDC_RX_START},
    {IDC_UDC_RX_END_CHECK, IDC_UDC_RX_END},
};
// Two hexadecimal digits make exactly one byte, FF being 255; the edits get this limit and the
// exchange checks it again.
constexpr int kCharacterDigits = 2;

// Masks to the low byte first, so 0x10D gives D. There is no leading zero: 13 is shown as D, not
// 0D.
CString HexText(int value)
{
    CString text;
    text.Format(u"%X", value & 0xFF);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CUDC, CParamPage)
    // The notifying control decides, not the one with the focus: mouse, Space and mnemonics act alike.
    ON_CONTROL_RANGE(BN_CLICKED, IDC_UDC_TX_START_CHECK, IDC_UDC_RX_START_CHECK, &CUDC::OnCharCheck)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_UDC_TX_END, IDC_UDC_RX_END, &CUDC::OnCharChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_UDC_TX_START, IDC_UDC_TX_START, &CUDC::OnCharChange)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_UDC_RX_START, IDC_UDC_RX_START, &CUDC::OnCharChange)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_UDC_TX_AREA, IDC_UDC_TX_AREA, &CUDC::OnAreaChange)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_UDC_RX_AREA, IDC_UDC_RX_AREA, &CUDC::OnAreaChange)
    ON_EN_UPDATE(IDC_UDC_TX_ADDRESS, &CUDC::ClampTxDataAddress)
    ON_EN_UPDATE(IDC_UDC_RX_ADDRESS, &CUDC::ClampRxDataAddress)
    ON_EN_CHANGE(IDC_UDC_CYCLE, &CUDC::OnValueChanged)
    ON_EN_CHANGE(IDC_UDC_TX_COUNT, &CUDC::OnValueChanged)
    ON_EN_CHANGE(IDC_UDC_RX_COUNT, &CUDC::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_UDC_PORT, &CUDC::OnValueChanged)
END_MESSAGE_MAP()

CUDC::CUDC() : CParamPage(IDD_PAGE_UDC)
{
    for (CHexEdit& e : m_editChar)
        e.SetMaxDigits(kCharacterDigits);
}

// Compares the text of the list entry, not its position, because one position can mean different
// areas in the two lists. AM and an empty text both fall through to 511.
int CUDC::LargestAddress(const CString& area)
{
    if (area == u"AQ")
        return 31;
    if (area == u"AI")
        return 63;
    if (area == u"RAM")
        return 255;
    return 511;
}

BYTE CUDC::CharacterValue(const CString& text) { return static_cast<BYTE>(CHexEdit::HexTextValue(text) & 0xFF); }

// General block parameters carry the values here: the yearly and monthly flags hold the two
// transmit character switches, the off year the transmit address. CopyToBlock must use the same
// pairs, or a value comes back in another field.
void CUDC::FillFromBlock(CBlockObj* b)
{
    m_strBlockName = b->m_strName;
    m_bProtection = b->m_bProtect;
    // A negative stored value becomes 0 before the cast; -1 would otherwise turn into 4294967295
    // in a 32-bit unsigned member.
    m_nCycle = static_cast<UINT>(std::max(b->Par1Base(), 0));
    m_nComPort = b->Par2Base();
    m_bTxStartChar = b->ParYearly() != 0;
    m_bTxEndChar = b->ParMonthly() != 0;
    m_bRxStartChar = b->ParOption() != 0;
    m_bRxEndChar = b->ParPulse() != 0;
    // A stored character is a byte: its text never has more than two digits.
    m_strTxStartChar = HexText(b->Par1Major());
    m_strTxEndChar = HexText(b->Par2Major());
    m_strRxStartChar = HexText(b->Par1Minor());
    m_strRxEndChar = HexText(b->Par2Minor());
    m_byTxStartChar = static_cast<BYTE>(b->Par1Major() & 0xFF);
    m_byTxEndChar = static_cast<BYTE>(b->Par2Major() & 0xFF);
    m_byRxStartChar = static_cast<BYTE>(b->Par1Minor() & 0xFF);
    m_byRxEndChar = static_cast<BYTE>(b->Par2Minor() & 0xFF);
    m_nTxDataArea = b->Par3Major();
    m_nTxDataAddress = static_cast<UINT>(std::max(b->ParOffYear(), 0));
    m_nTxCount = static_cast<UINT>(std::max(b->Par4Major(), 0));
    m_nRxDataArea = b->Par3Minor();
    m_nRxDataAddress = static_cast<UINT>(std::max(b->ParOnYear(), 0));
    m_nRxCount = static_cast<UINT>(std::max(b->Par4Minor(), 0));
}

void CUDC::CopyToBlock(CBlockObj* b)
{
    b->m_strName = m_strBlockName;
    b->m_bProtect = m_bProtection;
    b->Par1Base() = static_cast<int>(m_nCycle);
    b->Par2Base() = m_nComPort;
    b->ParYearly() = m_bTxStartChar;
    b->ParMonthly() = m_bTxEndChar;
    b->ParOption() = m_bRxStartChar;
    b->ParPulse() = m_bRxEndChar;
    // The bytes go out even when their check is off, so a character survives being switched off
    // and on again.
    b->Par1Major() = m_byTxStartChar;
    b->Par2Major() = m_byTxEndChar;
    b->Par1Minor() = m_byRxStartChar;
    b->Par2Minor() = m_byRxEndChar;
    b->Par3Major() = m_nTxDataArea;
    b->ParOffYear() = static_cast<int>(m_nTxDataAddress);
    b->Par4Major() = static_cast<int>(m_nTxCount);
    b->Par3Minor() = m_nRxDataArea;
    b->ParOnYear() = static_cast<int>(m_nRxDataAddress);
    b->Par4Minor() = static_cast<int>(m_nRxCount);
}

// The record's fields are reused in the same way: m_bStandardWarning and m_bPulseOutput carry the
// receive start and end switches, and each Fraction field holds the receive counterpart of the
// transmit value in its Whole field.
void CUDC::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_nTime1Base = static_cast<int>(m_nCycle);
    r.m_nTime2Base = m_nComPort;
    r.m_bYearly = m_bTxStartChar;
    r.m_bMonthly = m_bTxEndChar;
    r.m_nTime1Whole = m_byTxStartChar;
    r.m_nTime2Whole = m_byTxEndChar;
    r.m_nTime3Whole = m_nTxDataArea;
    r.m_nOffYear = static_cast<int>(m_nTxDataAddress);
    r.m_nTime4Whole = static_cast<int>(m_nTxCount);
    r.m_bStandardWarning = m_bRxStartChar;
    r.m_bPulseOutput = m_bRxEndChar;
    r.m_nTime1Fraction = m_byRxStartChar;
    r.m_nTime2Fraction = m_byRxEndChar;
    r.m_nTime3Fraction = m_nRxDataArea;
    r.m_nOnYear = static_cast<int>(m_nRxDataAddress);
    r.m_nTime4Fraction = static_cast<int>(m_nRxCount);
}

void CUDC::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, static_cast<int>(kCharacters[i].edit), m_editChar[i]);
    DDX_KeptIndex(pDX, IDC_UDC_PORT, m_nComPort);
    DDX_Text(pDX, IDC_UDC_CYCLE, m_nCycle);
    DDV_MinMaxUInt(pDX, m_nCycle, 0, 9999);
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_UDC_TX_START_CHECK, m_bTxStartChar);
    DDX_Check(pDX, IDC_UDC_TX_END_CHECK, m_bTxEndChar);
    DDX_Check(pDX, IDC_UDC_RX_START_CHECK, m_bRxStartChar);
    DDX_Check(pDX, IDC_UDC_RX_END_CHECK, m_bRxEndChar);
    DDX_KeptIndex(pDX, IDC_UDC_RX_AREA, m_nRxDataArea);
    DDX_KeptIndex(pDX, IDC_UDC_TX_AREA, m_nTxDataArea);
    DDX_Text(pDX, IDC_UDC_TX_COUNT, m_nTxCount);
    DDV_MinMaxUInt(pDX, m_nTxCount, 1, 127);
    DDX_Text(pDX, IDC_UDC_RX_COUNT, m_nRxCount);
    DDV_MinMaxUInt(pDX, m_nRxCount, 1, 127);
    CString* texts[4] = {&m_strTxStartChar, &m_strTxEndChar, &m_strRxStartChar, &m_strRxEndChar};
    for (int i = 0; i < 4; ++i) {
        DDX_Text(pDX, static_cast<int>(kCharacters[i].edit), *texts[i]);
        DDV_MaxChars(pDX, *texts[i], kCharacterDigits);
    }
    // The bound of an address varies with its area, so ClampAddress keeps it during typing instead
    // of a fixed check here.
    DDX_Text(pDX, IDC_UDC_TX_ADDRESS, m_nTxDataAddress);
    DDX_Text(pDX, IDC_UDC_RX_ADDRESS, m_nRxDataAddress);
}

BOOL CUDC::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_PAGE_BLOCK_NAME)->EnableWindow(TRUE);
    for (const CharacterField& f : kCharacters) {
        auto* check = static_cast<CButton*>(GetDlgItem(static_cast<int>(f.check)));
        GetDlgItem(static_cast<int>(f.edit))->EnableWindow(check->GetCheck() == 1);
    }
    auto* tx = static_cast<CComboBox*>(GetDlgItem(IDC_UDC_TX_AREA));
    auto* rx = static_cast<CComboBox*>(GetDlgItem(IDC_UDC_RX_AREA));
    tx->ResetContent();
    for (const char16_t* area : {u"AM", u"AQ", u"AI"})
        tx->AddString(area);
    rx->ResetContent();
    rx->AddString(u"AM");
    // RAM is appended last, so the earlier positions keep their meaning on every series. Position
    // 1 is AQ when sending but RAM when receiving, and a stored position that the list lacks
    // leaves it without a selection.
    if (m_pDoc && m_pDoc->GetSeriesByte() >= 0x53) {
        tx->AddString(u"RAM");
        rx->AddString(u"RAM");
    }
    // SetCurSel sends no CBN_SELCHANGE, so OnAreaChange does not run and the clamps below are
    // called directly. They read the text of the selected area, so the lists must be filled and
    // selected first.
    tx->SetCurSel(m_nTxDataArea);
    rx->SetCurSel(m_nRxDataArea);
    // A stored address beyond its area shows the area's largest.
    ClampTxDataAddress();
    ClampRxDataAddress();
    if (m_wndTip.Create(this)) {
        m_wndTip.AddTool(GetDlgItem(IDC_UDC_CYCLE), NumberHint(0, 9999));
        m_wndTip.AddTool(GetDlgItem(IDC_UDC_TX_COUNT), NumberHint(1, 127));
        m_wndTip.AddTool(GetDlgItem(IDC_UDC_RX_COUNT), NumberHint(1, 127));
        for (const CharacterField& f : kCharacters)
            m_wndTip.AddTool(GetDlgItem(static_cast<int>(f.edit)), u"Number(Hex) between 0x00 and 0xFF");
    }
    // Filling and clamping the edits above can raise change notifications that mark the page as
    // modified; the mark is cleared once the stored state is shown.
    SetModified(FALSE);
    return TRUE;
}

void CUDC::OnCharCheck(UINT id)
{
    for (const CharacterField& f : kCharacters) {
        if (f.check == id) {
            auto* check = static_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
            GetDlgItem(static_cast<int>(f.edit))->EnableWindow(check->GetCheck() == 1);
        }
    }
    SetModified(TRUE);
}

// The byte follows each keystroke, while the matching string waits for the next exchange: typing 4
// and then 1 gives 0x04, then 0x41.
void CUDC::OnCharChange(UINT id)
{
    BYTE* bytes[4] = {&m_byTxStartChar, &m_byTxEndChar, &m_byRxStartChar, &m_byRxEndChar};
    for (int i = 0; i < 4; ++i) {
        if (kCharacters[i].edit == id) {
            CString text;
            GetDlgItem(static_cast<int>(id))->GetWindowText(text);
            *bytes[i] = CharacterValue(text);
        }
    }
    SetModified(TRUE);
}

void CUDC::OnAreaChange(UINT id)
{
    if (id == IDC_UDC_TX_AREA)
        ClampTxDataAddress();
    else
        ClampRxDataAddress();
    SetModified(TRUE);
}

// Both directions share this: it takes the text of the selected area and lowers an address above
// that area's bound. With AQ chosen, 40 exceeds 31 and becomes 31. INT_MIN leaves the lower side
// open.
void CUDC::ClampAddress(UINT listId, UINT editId)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(listId)));
    CString area;
    // No area chosen: the first area's bound.
    if (list && list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), area);
    if (ClampEditText(this, editId, INT_MIN, LargestAddress(area)))
        SetModified(TRUE);
}

void CUDC::ClampTxDataAddress() { ClampAddress(IDC_UDC_TX_AREA, IDC_UDC_TX_ADDRESS); }
void CUDC::ClampRxDataAddress() { ClampAddress(IDC_UDC_RX_AREA, IDC_UDC_RX_ADDRESS); }

void CUDC::ReadCharacters()
{
    m_byTxStartChar = CharacterValue(m_strTxStartChar);
    m_byTxEndChar = CharacterValue(m_strTxEndChar);
    m_byRxStartChar = CharacterValue(m_strRxStartChar);
    m_byRxEndChar = CharacterValue(m_strRxEndChar);
}

// The bytes are rebuilt from the strings before the base class runs, because CopyToBlock and
// PackRecord read only the bytes.
void CUDC::OnOK()
{
    ReadCharacters();
    CParamPage::OnOK();
}

BOOL CUDC::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
