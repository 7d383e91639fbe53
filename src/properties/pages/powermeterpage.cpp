/*
 * Edits a power meter block's settings by way of the page's own members. FillFromBlock loads them
 * from the block, DoDataExchange moves them to and from the controls with range checks, and
 * CopyToBlock or PackRecord hands the result on to a block or a parameter record. While the user
 * types, the update handlers hold the numbers within the same limits. The limit of the data
 * address depends on the area chosen, so ClampDataAddress and the address hint both ask
 * LargestAddress for it.
 */
#include "properties/pages/powermeterpage.h"

#include "blocks/kinds/latekinds.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

#include <bit>
#include <cstdint>

IMPLEMENT_DYNAMIC(CPropPagePowerMeter, CParamPage)

BEGIN_MESSAGE_MAP(CPropPagePowerMeter, CParamPage)
    ON_EN_UPDATE(IDC_PM_CURRENT, &CPropPagePowerMeter::OnCurrentUpdate)
    ON_EN_UPDATE(IDC_PM_VOLTAGE, &CPropPagePowerMeter::OnVoltageUpdate)
    ON_EN_UPDATE(IDC_PM_INTERVAL, &CPropPagePowerMeter::OnIntervalUpdate)
    ON_EN_UPDATE(IDC_PM_ADDRESS, &CPropPagePowerMeter::ClampDataAddress)
    ON_CBN_SELCHANGE(IDC_PM_AREA, &CPropPagePowerMeter::ClampDataAddress)
    ON_EN_CHANGE(IDC_PM_AMPLIFIER, &CPropPagePowerMeter::OnValueChanged)
END_MESSAGE_MAP()

CPropPagePowerMeter::CPropPagePowerMeter() : CParamPage(IDD_PAGE_POWER_METER) {}

// Anything but 1 gets the larger limit, including the -1 a combo box reports when nothing is
// selected.
int CPropPagePowerMeter::LargestAddress(int area) { return area == 1 ? 254 : 510; }

// The name and the two flags are taken from whatever block comes in; the rest is filled only when
// it really is a power meter and otherwise keeps its earlier values.
void CPropPagePowerMeter::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    if (auto* pm = dynamic_cast<CBlockPowerMeter*>(block)) {
        // Stored values come from files; negative ones show as 0.
        m_nPrimaryCurrent = static_cast<UINT>(std::max(pm->m_nPrimaryCurrent, 0));
        // Without the floor at 0, a stored -1 would turn into 4294967295 as an unsigned number and
        // fail the range check of the exchange.
        m_nVoltage = static_cast<UINT>(std::max(pm->m_nVoltage, 0));
        m_fAmplifier = pm->m_fAmplifier;
        m_nInterval = static_cast<UINT>(std::max(pm->m_nInterval, 0));
        m_nDataArea = pm->m_nDataArea;
        m_nDataAddress = static_cast<UINT>(std::max(pm->m_nDataOffset, 0));
    }
}

void CPropPagePowerMeter::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    if (auto* pm = dynamic_cast<CBlockPowerMeter*>(block)) {
        pm->m_nPrimaryCurrent = static_cast<int>(m_nPrimaryCurrent);
        pm->m_nVoltage = static_cast<int>(m_nVoltage);
        pm->m_fAmplifier = m_fAmplifier;
        pm->m_nInterval = static_cast<int>(m_nInterval);
        pm->m_nDataArea = m_nDataArea;
        pm->m_nDataOffset = static_cast<int>(m_nDataAddress);
    }
}

void CPropPagePowerMeter::PackRecord(ParamRecordSet& records)
{
    CommParamRecord& r = records.comm;
    r.m_strBlockName = m_strBlockName;
    r.m_bRetentive = m_bRetentivity;
    r.m_bProtected = m_bProtection;
    r.m_nDataArea = m_nDataArea;
    // The record holds the address as a 16-bit word; both limits of LargestAddress, 254 and 510,
    // fit in it.
    r.m_wDataAddress = static_cast<WORD>(m_nDataAddress & 0xFFFF);
    r.m_nPM1 = static_cast<int>(m_nPrimaryCurrent);
    r.m_nPM2 = static_cast<int>(m_nVoltage);
    // The record's field is an int, so the float travels as its bit pattern: 1.0 is stored as
    // 0x3F800000. A plain conversion would lose the fraction, and a reader must turn the bits back
    // the same way.
    r.m_nPM3 = static_cast<int>(std::bit_cast<uint32_t>(m_fAmplifier));
    r.m_nPM4 = static_cast<int>(m_nInterval);
}

void CPropPagePowerMeter::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // Attached first, because the amplifier code further down works through this control object
    // and not through the dialog item.
    DDX_Control(pDX, IDC_PM_AMPLIFIER, m_editAmplifier);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_KeptIndex(pDX, IDC_PM_AREA, m_nDataArea);
    DDX_BlockName(pDX);
    DDX_Text(pDX, IDC_PM_INTERVAL, m_nInterval);
    // Each range check directly follows the transfer of its field, so that a refusal puts the
    // focus on the right edit.
    DDV_MinMaxUInt(pDX, m_nInterval, 0, 60);
    DDX_Text(pDX, IDC_PM_CURRENT, m_nPrimaryCurrent);
    DDV_MinMaxUInt(pDX, m_nPrimaryCurrent, 0, 20000);
    // The amplifier is read with the edit's own decimal sign, which follows the user's locale.
    if (pDX->m_bSaveAndValidate) {
        if (m_editAmplifier.GetText().IsEmpty())
            DDX_Text(pDX, IDC_PM_AMPLIFIER, m_fAmplifier); // refuses the empty text
        // Narrowed to float before the check, and the limit is a float as well, so 19.999 is
        // compared with its own rounded value and passes.
        m_fAmplifier = static_cast<float>(m_editAmplifier.GetDouble());
        DDV_MinMaxFloat(pDX, m_fAmplifier, 0.0f, 19.999f);
    } else {
        m_editAmplifier.SetDouble(m_fAmplifier);
    }
    DDX_Text(pDX, IDC_PM_VOLTAGE, m_nVoltage);
    DDV_MinMaxUInt(pDX, m_nVoltage, 0, 20000);
    // The upper limit is not checked here, since it depends on the area; ClampDataAddress applies
    // it as the user types or switches areas.
    DDX_Text(pDX, IDC_PM_ADDRESS, m_nDataAddress);
}

BOOL CPropPagePowerMeter::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_PAGE_BLOCK_NAME)->EnableWindow(TRUE);
    m_editAmplifier.SetWholeDigits(3);
    m_editAmplifier.SetDecimalPlaces(3);
    m_editAmplifier.SetNegativeAllowed(false);
    m_editAmplifier.SetFormatMask(u"##.###");
    // Written once more now that the digits, sign rule and mask are set, so the text shown follows
    // them.
    m_editAmplifier.SetDouble(m_fAmplifier);
    if (m_wndTip.Create(this)) {
        m_wndTip.AddTool(GetDlgItem(IDC_PM_CURRENT), NumberHint(0, 20000));
        m_wndTip.AddTool(GetDlgItem(IDC_PM_VOLTAGE), NumberHint(0, 20000));
        m_wndTip.AddTool(GetDlgItem(IDC_PM_INTERVAL), NumberHint(0, 60));
        m_wndTip.AddTool(GetDlgItem(IDC_PM_AMPLIFIER), u"Number between 0.000 and 19.999");
        // This hint has no fixed text because its upper limit changes with the area; the tooltip
        // asks for it each time and OnNotify answers.
        m_wndTip.AddTool(GetDlgItem(IDC_PM_ADDRESS), LPSTR_TEXTCALLBACK);
    }
    // Comes last, because filling the edits can set off the update handlers, which mark the page
    // as changed.
    SetModified(FALSE);
    return TRUE;
}

// EN_UPDATE arrives before the new text is drawn, so a number out of range is corrected before the
// user sees it. The voltage and interval handlers below work alike.
void CPropPagePowerMeter::OnCurrentUpdate()
{
    ClampEditText(this, IDC_PM_CURRENT, 0, 20000);
    SetModified(TRUE);
}

void CPropPagePowerMeter::OnVoltageUpdate()
{
    ClampEditText(this, IDC_PM_VOLTAGE, 0, 20000);
    SetModified(TRUE);
}

void CPropPagePowerMeter::OnIntervalUpdate()
{
    ClampEditText(this, IDC_PM_INTERVAL, 0, 60);
    SetModified(TRUE);
}

// Serves both the address edit and the area list: with 400 typed, a switch from area 0 to area 1
// brings the limit down from 510 to 254. INT_MIN leaves the lower end open, so only the upper
// limit acts here.
void CPropPagePowerMeter::ClampDataAddress()
{
    auto* area = static_cast<CComboBox*>(GetDlgItem(IDC_PM_AREA));
    ClampEditText(this, IDC_PM_ADDRESS, INT_MIN, LargestAddress(area ? area->GetCurSel() : 0));
    SetModified(TRUE);
}

BOOL CPropPagePowerMeter::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.code == TTN_NEEDTEXTW && info->hdr.idFrom == IDC_PM_ADDRESS) {
        auto* area = static_cast<CComboBox*>(GetDlgItem(IDC_PM_AREA));
        // Kept in a member because the tooltip reads the pointer after this function has returned;
        // a local string would be gone by then.
        m_strHint = NumberHint(0, LargestAddress(area ? area->GetCurSel() : 0));
        info->lpszText = m_strHint.GetString();
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

BOOL CPropPagePowerMeter::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse only through the messages relayed here. Messages can arrive
    // before OnInitDialog has created it, hence the handle test.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
