/*
 * Three property pages that move a block's settings through member variables into dialog controls
 * and back. FillFromBlock loads the members, DoDataExchange passes them to and from the controls
 * with range checks, and CopyToBlock or PackRecord hands them on to a block or a parameter record.
 * The members have to be filled before the dialog opens, since its first exchange shows them.
 * Between exchanges, notification handlers hold numbers within their range and keep hints and
 * derived text in step.
 */
#include "properties/pages/latepages.h"

#include "blocks/kinds/latekinds.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CConst, CParamPage)
IMPLEMENT_DYNAMIC(CPropPageMOV, CParamPage)
IMPLEMENT_DYNAMIC(CPropPageABPO, CParamPage)

namespace {
// Below the largest int, so the casts to int for hints, clamping and the record lose nothing.
constexpr UINT kPulseMax = 99999999;
} // namespace

// ---------------------------------------------------------------- CConst

BEGIN_MESSAGE_MAP(CConst, CParamPage)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CConst::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_PROTECTION, &CConst::OnValueChanged)
    ON_EN_KILLFOCUS(IDC_CONST_VALUE, &CConst::OnConstKillFocus)
END_MESSAGE_MAP()

CConst::CConst() : CParamPage(IDD_PAGE_CONST) {}

// Name and protection come from whatever block is passed; the number is read only from a
// CBlockConst, and for another kind m_nValue keeps what it had.
void CConst::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    if (auto* c = dynamic_cast<CBlockConst*>(block))
        m_nValue = c->m_nConstant;
}

void CConst::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    if (auto* c = dynamic_cast<CBlockConst*>(block))
        c->m_nConstant = m_nValue;
}

void CConst::PackRecord(ParamRecordSet& records)
{
    MiscParamRecord& r = records.misc;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_nValue1 = m_nValue;
}

void CConst::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // Has to run before OnInitDialog uses m_editConst: the exchange attaches the member to the
    // dialog's edit control.
    DDX_Control(pDX, IDC_CONST_VALUE, m_editConst);
    DDX_Text(pDX, IDC_CONST_VALUE, m_nValue);
    // Belongs straight after the DDX_Text it checks, because a failing DDV routine returns the
    // focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nValue, -32768, 32767);
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
}

BOOL CConst::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_PAGE_BLOCK_NAME)->EnableWindow(TRUE);
    m_editConst.SetWholeDigits(6);
    m_editConst.SetNegativeAllowed(true);
    if (m_wndTip.Create(this))
        m_wndTip.AddTool(&m_editConst, NumberHint(-32768, 32767));
    return TRUE;
}

// The limit waits for the focus loss so that half-typed text is left alone; 40000 then becomes
// 32767.
void CConst::OnConstKillFocus()
{
    ClampEditText(this, IDC_CONST_VALUE, -32768, 32767);
    SetModified(TRUE);
}

BOOL CConst::PreTranslateMessage(MSG* pMsg)
{
    // The tip control sees mouse messages only through this relay. Its window is missing before
    // OnInitDialog and after a failed Create, hence the test.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- CPropPageMOV

BEGIN_MESSAGE_MAP(CPropPageMOV, CParamPage)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CPropPageMOV::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_PROTECTION, &CPropPageMOV::OnValueChanged)
    ON_EN_KILLFOCUS(IDC_MOV_DATA, &CPropPageMOV::LimitData)
    ON_CBN_SELCHANGE(IDC_MOV_AREA, &CPropPageMOV::LimitData)
END_MESSAGE_MAP()

CPropPageMOV::CPropPageMOV() : CParamPage(IDD_PAGE_MOV) {}

// The two lists differ in range: 400 is valid at position 0 but exceeds the 255 of position 1.
// Callers take -1 as "no limit to apply", not as a bound.
int CPropPageMOV::LargestData(int listIndex) { return listIndex == 0 ? 511 : listIndex == 1 ? 255 : -1; }

void CPropPageMOV::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    if (auto* mov = dynamic_cast<CBlockMOV*>(block)) {
        m_nListIndex = mov->m_nDestArea;
        // m_nData is unsigned, so a negative offset is raised to 0 first; a plain cast would turn
        // -1 into 4294967295.
        m_nData = static_cast<UINT>(std::max(mov->m_nDestOffset, 0));
    }
}

void CPropPageMOV::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    if (auto* mov = dynamic_cast<CBlockMOV*>(block)) {
        mov->m_nDestArea = m_nListIndex;
        // Keeps the low 16 bits, which changes nothing for numbers within the limits of 511 and
        // 255. PackRecord masks in the same way, so block and record agree.
        mov->m_nDestOffset = static_cast<int>(m_nData & 0xFFFF);
    }
}

void CPropPageMOV::PackRecord(ParamRecordSet& records)
{
    CommParamRecord& r = records.comm;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_nDataArea = m_nListIndex;
    r.m_wDataAddress = static_cast<WORD>(m_nData & 0xFFFF);
}

void CPropPageMOV::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    DDX_KeptIndex(pDX, IDC_MOV_AREA, m_nListIndex);
    DDX_Text(pDX, IDC_MOV_DATA, m_nData);
    // Enter or a paste may leave a number the focus loss has not limited yet.
    const int largest = LargestData(ShownListIndex());
    // Without a usable list position there is no bound, and the cast of -1 to UINT would yield a
    // huge one.
    if (largest >= 0)
        DDV_MinMaxUInt(pDX, m_nData, 0, static_cast<UINT>(largest));
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
}

// The box's live selection wins. The member stands in when the box is missing or nothing is
// selected, where GetCurSel returns -1.
int CPropPageMOV::ShownListIndex()
{
    auto* area = static_cast<CComboBox*>(GetDlgItem(IDC_MOV_AREA));
    const int sel = area ? area->GetCurSel() : -1;
    return sel >= 0 ? sel : m_nListIndex;
}

BOOL CPropPageMOV::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_PAGE_BLOCK_NAME)->EnableWindow(TRUE);
    // The range depends on the list position, so the tool stores no text; the tip asks for it
    // through OnNotify when it is about to show.
    if (m_wndTip.Create(this))
        m_wndTip.AddTool(GetDlgItem(IDC_MOV_DATA), LPSTR_TEXTCALLBACK);
    return TRUE;
}

// Runs on the number's focus loss and on a change of list, so going from position 0 to 1 with 400
// entered cuts it to 255 at once. It reads the box rather than m_nListIndex, which is refreshed
// only by a data exchange.
void CPropPageMOV::LimitData()
{
    auto* area = static_cast<CComboBox*>(GetDlgItem(IDC_MOV_AREA));
    const int largest = LargestData(area ? area->GetCurSel() : -1);
    if (largest >= 0)
        ClampEditText(this, IDC_MOV_DATA, 0, largest);
    SetModified(TRUE);
}

BOOL CPropPageMOV::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.code == TTN_NEEDTEXTW && info->hdr.idFrom == IDC_MOV_DATA) {
        auto* area = static_cast<CComboBox*>(GetDlgItem(IDC_MOV_AREA));
        // The text is kept in a member because the tip control uses the pointer after this handler
        // has returned; a local string would be gone by then. With no selection the hint shows the
        // wider range.
        m_strHint = NumberHint(0, area && area->GetCurSel() == 1 ? 255 : 511);
        info->lpszText = m_strHint.GetString();
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

BOOL CPropPageMOV::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// ----------------------------------------------------------------
// CPropPageABPO

BEGIN_MESSAGE_MAP(CPropPageABPO, CParamPage)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CPropPageABPO::OnValueChanged)
    ON_EN_UPDATE(IDC_ABPO_WIDTH, &CPropPageABPO::OnWidthUpdate)
    ON_EN_CHANGE(IDC_ABPO_WIDTH, &CPropPageABPO::OnWidthChange)
    ON_EN_CHANGE(IDC_ABPO_CYCLE, &CPropPageABPO::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_ABPO_PINS, &CPropPageABPO::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_ABPO_MODE, &CPropPageABPO::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_RETENTIVITY, &CPropPageABPO::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_PROTECTION, &CPropPageABPO::OnValueChanged)
END_MESSAGE_MAP()

CPropPageABPO::CPropPageABPO() : CParamPage(IDD_PAGE_AB_PHASE) {}

// With a width in units of 0.01 ms, one second is 100000 units. The constant 50000 therefore
// corresponds to a period of two widths: 50000 gives 1.0000 Hz and 25 gives 2000.0000 Hz. Zero is
// split off because it has no quotient.
CString CPropPageABPO::FrequencyText(int width)
{
    CString text;
    if (width == 0)
        text = u"(0 Hz) [0.01ms/pulse]";
    else
        text.Format(u"(%.4f Hz) [0.01ms/pulse]", 50000.0 / width);
    return text;
}

void CPropPageABPO::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_bRetentivity = block->m_bRetentive;
    if (auto* ab = dynamic_cast<CBlockABPO*>(block)) {
        m_nOutputPins = ab->m_nOutputPin;
        m_nMode = ab->m_nMode;
        m_nPulseWidth = ab->m_nPulseWidth;
        m_nCycle = ab->m_nCycle;
    }
}

void CPropPageABPO::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->m_bRetentive = m_bRetentivity;
    if (auto* ab = dynamic_cast<CBlockABPO*>(block)) {
        ab->m_nOutputPin = m_nOutputPins;
        ab->m_nMode = m_nMode;
        ab->m_nPulseWidth = m_nPulseWidth;
        ab->m_nCycle = m_nCycle;
    }
}

// The record's general fields are reused here: m_nPort carries the mode and m_nDataArea the pulse
// width. A reader of the record has to know the block kind before interpreting them.
void CPropPageABPO::PackRecord(ParamRecordSet& records)
{
    CommParamRecord& r = records.comm;
    r.m_strBlockName = m_strBlockName;
    r.m_nABPO1 = m_nOutputPins;
    r.m_nPort = m_nMode;
    r.m_nDataArea = static_cast<int>(m_nPulseWidth);
    r.m_nCycle = static_cast<int>(m_nCycle);
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
}

void CPropPageABPO::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    DDX_KeptIndex(pDX, IDC_ABPO_PINS, m_nOutputPins);
    DDX_KeptIndex(pDX, IDC_ABPO_MODE, m_nMode);
    DDX_Text(pDX, IDC_ABPO_WIDTH, m_nPulseWidth);
    DDV_MinMaxUInt(pDX, m_nPulseWidth, 0, kPulseMax);
    DDX_Text(pDX, IDC_ABPO_CYCLE, m_nCycle);
    DDV_MinMaxUInt(pDX, m_nCycle, 0, kPulseMax);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
}

BOOL CPropPageABPO::OnInitDialog()
{
    CParamPage::OnInitDialog();
    // The frequency is derived text outside the data exchange, so it is set here once and by
    // OnWidthChange afterwards.
    SetDlgItemText(IDC_ABPO_FREQUENCY, FrequencyText(static_cast<int>(m_nPulseWidth)));
    if (m_wndTip.Create(this)) {
        m_wndTip.AddTool(GetDlgItem(IDC_ABPO_WIDTH), NumberHint(0, static_cast<int>(kPulseMax)));
        m_wndTip.AddTool(GetDlgItem(IDC_ABPO_CYCLE), NumberHint(0, static_cast<int>(kPulseMax)));
    }
    // Filling the edits during the first exchange raises EN_CHANGE, which reaches the change
    // handlers; the flag is cleared last so that opening the page does not count as an edit.
    SetModified(FALSE);
    return TRUE;
}

// EN_UPDATE arrives before EN_CHANGE, so the width is already limited when OnWidthChange computes
// the frequency from it.
void CPropPageABPO::OnWidthUpdate() { ClampEditText(this, IDC_ABPO_WIDTH, 0, static_cast<int>(kPulseMax)); }

void CPropPageABPO::OnWidthChange()
{
    CString text;
    GetDlgItemText(IDC_ABPO_WIDTH, text);
    // Should ReadLeadingInt leave width alone, the 0 set here selects the "(0 Hz)" text.
    int width = 0;
    ReadLeadingInt(text, width);
    SetDlgItemText(IDC_ABPO_FREQUENCY, FrequencyText(width));
    // The width's EN_CHANGE is mapped to this handler instead of OnValueChanged, so the call is
    // passed on by hand.
    OnValueChanged();
}

BOOL CPropPageABPO::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
