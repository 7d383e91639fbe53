/*
 * Edits an analog ramp's two levels, speed, largest output and start/stop offset on top of the
 * measuring page. The levels are the base class's rows, and either may come from another block;
 * the other three are plain integers stored in the block's first three parameters. OnInitDialog
 * builds the row lists before it shows the rows and chains the tab order, which depends on them.
 * The three integers are limited while being typed by the OnHold handlers and checked again in
 * ExchangeFields.
 */
#include "properties/pages/ramppage.h"

#include "blocks/kinds/analog.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CARAMP, CMeasuringPage)

BEGIN_MESSAGE_MAP(CARAMP, CMeasuringPage)
    ON_EN_UPDATE(IDC_RAMP_SPEED, &CARAMP::OnHoldSpeed)
    ON_EN_UPDATE(IDC_RAMP_LARGEST, &CARAMP::OnHoldLargest)
    ON_EN_UPDATE(IDC_RAMP_START_STOP, &CARAMP::OnHoldStartStop)
    ON_EN_CHANGE(IDC_RAMP_SPEED, &CARAMP::OnValueChanged)
    ON_EN_CHANGE(IDC_RAMP_LARGEST, &CARAMP::OnValueChanged)
    ON_EN_CHANGE(IDC_RAMP_START_STOP, &CARAMP::OnValueChanged)
END_MESSAGE_MAP()

namespace {
// The exchange, the spin range, the hint and OnHoldSpeed all use this limit.
constexpr int kSpeedMax = 10000;
// Shared by both rows, through RowLimits, and by the largest output.
constexpr int kLevelLo = -10000, kLevelHi = 20000;
} // namespace

// Tells the base class that the rows of this page can take another block's value.
CARAMP::CARAMP() : CMeasuringPage(IDD_PAGE_ANALOG_RAMP, 0.0) { m_bRowsHaveReference = TRUE; }

void CARAMP::FillFromBlock(CBlockObj* block)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    // The 2 must be the same in CopyToBlock, so the measuring values go back to where they were
    // read.
    FillMeasuring(a, 2);
    m_nSpeed = a->Par1Major();
    m_nLargestOutput = a->Par2Major();
    m_nStartStopOffset = a->Par3Major();
}

void CARAMP::CopyToBlock(CBlockObj* block)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    CopyMeasuring(a, 2);
    // These calls return references, so assigning to them writes straight into the block. The
    // order must match FillFromBlock: first speed, second largest output, third offset.
    a->Par1Major() = m_nSpeed;
    a->Par2Major() = m_nLargestOutput;
    a->Par3Major() = m_nStartStopOffset;
}

void CARAMP::PackRecord(ParamRecordSet& records)
{
    AnalogParamRecord& r = records.analog;
    PackMeasuring(r);
    // Drops a block left over from a reference that was switched off. This changes the page's own
    // members too, not just the record.
    for (int row = 0; row < 2; ++row) {
        if (!m_bReferenceRow[row])
            m_pRefBlockRow[row] = nullptr;
    }
    r.m_bReference1 = m_bReferenceRow[0];
    r.m_pRefBlock1 = m_pRefBlockRow[0];
    r.m_bReference2 = m_bReferenceRow[1];
    r.m_pRefBlock2 = m_pRefBlockRow[1];
    // A row with a block sends 0 while m_nValue keeps the typed number: 500 typed in a referenced
    // row goes out as 0. A row without a block sends its number even if its reference flag is set.
    r.m_nValue1 = m_pRefBlockRow[0] ? 0 : m_nValue[0];
    r.m_nValue2 = m_pRefBlockRow[1] ? 0 : m_nValue[1];
    r.m_nExtra1 = m_nSpeed;
    r.m_nExtra2 = m_nLargestOutput;
    r.m_nExtra3 = m_nStartStopOffset;
}

void CARAMP::ExchangeFields(CDataExchange* pDX)
{
    // The three edits are attached before any text is moved, so the controls' own classes are in
    // place when the numbers arrive.
    DDX_Control(pDX, IDC_RAMP_SPEED, m_editSpeed);
    DDX_Control(pDX, IDC_RAMP_LARGEST, m_editLargest);
    DDX_Control(pDX, IDC_RAMP_START_STOP, m_editStartStop);
    DDX_BlockName(pDX);
    DDX_Sensor(pDX);
    DDX_Range(pDX);
    DDX_Hundredths(pDX);
    DDX_Gain(pDX);
    DDX_Offset(pDX);
    DDX_Row(pDX, 0);
    DDX_Row(pDX, 1);
    DDX_Decimals(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_UnitAndResolution(pDX);
    DDX_Text(pDX, IDC_RAMP_SPEED, m_nSpeed);
    DDV_MinMaxInt(pDX, m_nSpeed, 1, kSpeedMax);
    DDX_Text(pDX, IDC_RAMP_LARGEST, m_nLargestOutput);
    DDV_MinMaxInt(pDX, m_nLargestOutput, kLevelLo, kLevelHi);
    DDX_Text(pDX, IDC_RAMP_START_STOP, m_nStartStopOffset);
    // The 20000 stands again in the spin table and in OnHoldStartStop; change all three together.
    DDV_MinMaxInt(pDX, m_nStartStopOffset, 0, 20000);
}

void CARAMP::RowLimits(int row, int* lo, int* hi) const
{
    (void)row;
    *lo = kLevelLo;
    *hi = kLevelHi;
}

BOOL CARAMP::OnInitDialog()
{
    CMeasuringPage::OnInitDialog();
    // Without a document this is false and the reference buttons stay hidden.
    const BOOL newer = m_pDoc && m_pDoc->GetSeriesByte() > 0x50;
    CreateRowLists(TRUE, IDC_ANALOG_ON_LABEL, IDC_ANALOG_OFF_LABEL);
    for (UINT id : {IDC_ANALOG_ON_REFERENCE, IDC_ANALOG_OFF_REFERENCE}) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
            w->ShowWindow(newer ? SW_SHOW : SW_HIDE);
            // Showing depends on the series, enabling on whether references are allowed, so a
            // button can be visible yet disabled.
            w->EnableWindow(m_bReferenceAllowed);
        }
    }
    SetUpGroup();
    m_editSpeed.SetWholeDigits(5);
    m_editLargest.SetWholeDigits(5);
    m_editStartStop.SetWholeDigits(-5);
    for (CIntegerEdit* e : {&m_editSpeed, &m_editLargest, &m_editStartStop})
        e->ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
    // One table feeds both the spin ranges and the hints below, so the two agree.
    const struct {
        UINT id;
        int lo, hi;
    } spins[] = {{IDC_RAMP_SPEED_SPIN, 1, kSpeedMax},
                 {IDC_RAMP_LARGEST_SPIN, kLevelLo, kLevelHi},
                 {IDC_RAMP_START_STOP_SPIN, 0, 20000}};
    for (const auto& s : spins) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(s.id))))
            spin->SetRange32(s.lo, s.hi);
    }
    SetHundredths(static_cast<int>(m_dGain * 100));
    ShowForSensor(TRUE);
    ShowRows();
    RebuildTabOrder();
    AddGroupHints();
    CString hint;
    for (const auto& s : spins) {
        hint = NumberHint(s.lo, s.hi);
        // Finds the edit as the spin's id minus one, so in the resource ids each of these edits
        // must come directly before its spin.
        if (CWnd* edit = GetDlgItem(static_cast<int>(s.id) - 1))
            m_wndTip.AddTool(edit, hint);
    }
    LayoutForSensor();
    return TRUE;
}

void CARAMP::RebuildTabOrder()
{
    std::vector<CWnd*> chain = {GetDlgItem(IDC_RAMP_START_STOP)};
    for (int r = 0; r < 2; ++r) {
        const UINT edit = r == 0 ? IDC_ANALOG_ON : IDC_ANALOG_OFF;
        // A referenced row shows its block list in place of the number edit, and the chain must
        // hold the one in use. With only the first row referenced, the order is offset, block
        // list, first reference button, second number edit, second reference button.
        chain.push_back(m_bReferenceRow[r] ? static_cast<CWnd*>(&m_cboReferenceRow[r]) : GetDlgItem(static_cast<int>(edit)));
        chain.push_back(GetDlgItem(r == 0 ? IDC_ANALOG_ON_REFERENCE : IDC_ANALOG_OFF_REFERENCE));
    }
    ChainTabOrder(chain);
}

void CARAMP::OnHoldSpeed()
{
    // 0 and below become 1.
    HoldInt(IDC_RAMP_SPEED, 1, kSpeedMax);
}

// Runs on EN_UPDATE, before the text is drawn; marking the value as changed is left to the
// separate EN_CHANGE entries in the message map.
void CARAMP::OnHoldLargest() { HoldInt(IDC_RAMP_LARGEST, kLevelLo, kLevelHi); }

void CARAMP::OnHoldStartStop() { HoldInt(IDC_RAMP_START_STOP, 0, 20000); }

void CARAMP::OnOK()
{
    // Has to come before the base class's OnOK, so that the page closes with settled values.
    SettleGroupAndRows();
    CMeasuringPage::OnOK();
}
