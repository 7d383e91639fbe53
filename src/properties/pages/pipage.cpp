/*
 * Edits the settings of a PI block: gain KC, integral time TI in minutes and seconds, direction,
 * and two value rows that may refer to other blocks. FillFromBlock loads the members,
 * ExchangeFields moves them to and from the controls, and CopyToBlock and PackRecord hand them on.
 * The chosen parameter set governs the rest: a fixed set fills and locks KC, TI, integration and
 * direction, while "User defined" opens them. The saved TI fields let the integration check box
 * bring back the time it replaced.
 */
#include "properties/pages/pipage.h"

#include "blocks/kinds/analog.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CPI, CMeasuringPage)

BEGIN_MESSAGE_MAP(CPI, CMeasuringPage)
    ON_CBN_SELCHANGE(IDC_PI_PARAMETER_SET, &CPI::OnParameterSetChange)
    ON_BN_CLICKED(IDC_PI_INTEGRATION, &CPI::OnIntegration)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PI_UPWARDS, IDC_PI_DOWNWARDS, &CPI::OnDirection)
    ON_EN_UPDATE(IDC_PI_KC, &CPI::OnHoldKC)
    ON_EN_CHANGE(IDC_PI_KC, &CPI::OnValueChanged)
    ON_EN_CHANGE(IDC_PI_TI_MINUTES, &CPI::OnValueChanged)
    ON_EN_CHANGE(IDC_PI_TI_SECONDS, &CPI::OnValueChanged)
END_MESSAGE_MAP()

namespace {

// Shared by the tooltip, the check while typing and the spin button, so the three keep the same
// upper bound.
constexpr double kKcMax = 99.99;
const PiParameterSet kSets[] = {{0.5, 0, 30}, {1.0, 2, 0}, {3.0, 0, 5}, {1.2, 0, 12}, {1.0, 99, 59}, {0.7, 0, 20}};

void EnableItem(CWnd* page, UINT id, BOOL enable)
{
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable);
}

CButton* ButtonOf(CWnd* page, UINT id) { return dynamic_cast<CButton*>(page->GetDlgItem(static_cast<int>(id))); }

} // namespace

// Null means "no fixed values": it covers the user-defined entry as well as -1 for no selection.
// kSets needs a row for each index below kPiUserDefined.
const PiParameterSet* PiParameterSetOf(int index)
{
    return index >= 0 && index < kPiUserDefined ? &kSets[index] : nullptr;
}

CPI::CPI() : CMeasuringPage(IDD_PAGE_PI, -10.0)
{
    m_bRowsHaveReference = TRUE;
    m_bRetentivity = TRUE;
}

void CPI::FillFromBlock(CBlockObj* block)
{
    // A block of another class leaves the page's members as they are.
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    FillMeasuring(a, 2);
    m_nParameterSet = a->m_nPiSetting;
    m_dKC = a->m_dKc;
    m_bIntegration = a->m_bActive;
    m_nTIMinutes = a->m_nTiMinutes;
    m_nTISeconds = a->m_nTiSeconds;
    m_nDirection = a->m_nDirection;
}

void CPI::CopyToBlock(CBlockObj* block)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    CopyMeasuring(a, 2);
    a->m_bRetentive = m_bRetentivity;
    a->m_nPiSetting = m_nParameterSet;
    a->m_dKc = m_dKC;
    a->m_bActive = m_bIntegration;
    a->m_nTiMinutes = m_nTIMinutes;
    a->m_nTiSeconds = m_nTISeconds;
    a->m_nDirection = m_nDirection;
}

void CPI::PackRecord(ParamRecordSet& records)
{
    AnalogParamRecord& r = records.analog;
    PackMeasuring(r);
    r.m_bRetentive = m_bRetentivity;
    // A referenced set value or manual output keeps its typed number.
    r.m_nValue1 = m_nValue[0];
    r.m_nValue2 = m_nValue[1];
    r.m_bReference1 = m_bReferenceRow[0];
    // The block goes into the record only while its row is switched to a reference, so a pointer
    // left in m_pRefBlockRow is not passed on.
    r.m_pRefBlock1 = m_bReferenceRow[0] ? m_pRefBlockRow[0] : nullptr;
    r.m_bReference2 = m_bReferenceRow[1];
    r.m_pRefBlock2 = m_bReferenceRow[1] ? m_pRefBlockRow[1] : nullptr;
    r.m_nParameterSet = m_nParameterSet;
    r.m_dKC = m_dKC;
    r.m_bIntegration = m_bIntegration;
    r.m_nTIMinutes = m_nTIMinutes;
    r.m_nTISeconds = m_nTISeconds;
    r.m_nDirection = m_nDirection;
}

void CPI::ExchangeFields(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PI_KC, m_editKC);
    DDX_BlockName(pDX);
    DDX_Sensor(pDX);
    // A parameter set or direction outside its list stays unless the user picks one.
    int set = m_nParameterSet;
    DDX_CBIndex(pDX, IDC_PI_PARAMETER_SET, set);
    if (pDX->m_bSaveAndValidate && set >= 0)
        m_nParameterSet = set;
    DDX_Range(pDX);
    DDX_Hundredths(pDX);
    DDX_Offset(pDX);
    DDX_Row(pDX, 0);
    DDX_Row(pDX, 1);
    DDX_Decimals(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_Check(pDX, IDC_PI_INTEGRATION, m_bIntegration);
    DDX_UnitAndResolution(pDX);
    int direction = m_nDirection;
    DDX_Radio(pDX, IDC_PI_UPWARDS, direction);
    if (pDX->m_bSaveAndValidate && direction >= 0)
        m_nDirection = direction;
    DDX_Text(pDX, IDC_PI_TI_MINUTES, m_nTIMinutes);
    // The range check has to follow the exchange of its own field directly, because a failed check
    // puts the focus on the control exchanged last.
    DDV_MinMaxInt(pDX, m_nTIMinutes, 0, 99);
    DDX_Text(pDX, IDC_PI_TI_SECONDS, m_nTISeconds);
    DDV_MinMaxInt(pDX, m_nTISeconds, 0, 59);
    DDX_Gain(pDX);
    DDX_Real(pDX, IDC_PI_KC, m_editKC, m_dKC);
}

// Row 0 is the set value, from -10000 to 20000; row 1 is the manual output, from 0 to 1000.
void CPI::RowLimits(int row, int* lo, int* hi) const
{
    *lo = row == 0 ? -10000 : 0;
    *hi = row == 0 ? 20000 : 1000;
}

UINT CPI::RowLabel(int row) const
{
    (void)row;
    return 0;
}

BOOL CPI::OnInitDialog()
{
    // Comes first because m_editKC is attached to its control by the exchange in ExchangeFields;
    // the format calls below need that control.
    CMeasuringPage::OnInitDialog();
    m_editKC.SetWholeDigits(-2);
    m_editKC.SetDecimalPlaces(2);
    m_editKC.ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PI_KC_SPIN))) {
        spin->SetRange32(0, 100);
        spin->SetPos32(static_cast<short>(static_cast<int>(m_dKC * 100)));
    }
    for (auto [id, hi] : {std::pair{IDC_PI_TI_MINUTES_SPIN, 99}, std::pair{IDC_PI_TI_SECONDS_SPIN, 59}}) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(id))))
            spin->SetRange32(0, hi);
    }
    // A stored direction outside the two radios checks neither.
    if (CButton* up = ButtonOf(this, IDC_PI_UPWARDS))
        up->SetCheck(m_nDirection == 0);
    if (CButton* down = ButtonOf(this, IDC_PI_DOWNWARDS))
        down->SetCheck(m_nDirection == 1);

    CreateRowLists(TRUE, IDC_ANALOG_ON, IDC_ANALOG_OFF);
    // The reference buttons are shown from series 0x51 on; without a document they stay hidden.
    const BOOL newer = m_pDoc && m_pDoc->GetSeriesByte() >= 0x51;
    for (UINT id : {IDC_ANALOG_ON_REFERENCE, IDC_ANALOG_OFF_REFERENCE}) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
            w->ShowWindow(newer ? SW_SHOW : SW_HIDE);
            w->EnableWindow(m_bReferenceAllowed);
        }
    }
    SetUpGroup();
    SetHundredths(measuring::HundredthsOf(m_dGain));
    ShowForSensor(TRUE);
    ShowRows();
    RebuildTabOrder();
    AddGroupHints();
    const struct {
        UINT id;
        int lo, hi;
    } hints[] = {{IDC_PI_TI_MINUTES, 0, 99}, {IDC_PI_TI_SECONDS, 0, 59}};
    CString hint;
    for (const auto& h : hints) {
        hint = NumberHint(h.lo, h.hi);
        m_wndTip.AddTool(GetDlgItem(static_cast<int>(h.id)), hint);
    }
    hint.Format(u"Number between %.2f and %.2f", 0.0, kKcMax);
    m_wndTip.AddTool(GetDlgItem(IDC_PI_KC), hint);
    LayoutForSensor();
    // Brings the controls in line with the stored set: set 0 shows KC 0.50 and TI 0:30 whatever
    // the block held, while "User defined" keeps the loaded values and records TI for
    // OnIntegration.
    OnParameterSetChange();
    return TRUE;
}

// A row switched to a reference puts its list where its number edit would stand, followed by the
// reference button. The chain therefore depends on m_bReferenceRow and has to be rebuilt when that
// changes.
void CPI::RebuildTabOrder()
{
    std::vector<CWnd*> chain = {GetDlgItem(IDC_ANALOG_RES_01)};
    for (int r = 0; r < 2; ++r) {
        const UINT edit = r == 0 ? IDC_ANALOG_ON : IDC_ANALOG_OFF;
        chain.push_back(m_bReferenceRow[r] ? static_cast<CWnd*>(&m_cboReferenceRow[r]) : GetDlgItem(static_cast<int>(edit)));
        chain.push_back(GetDlgItem(r == 0 ? IDC_ANALOG_ON_REFERENCE : IDC_ANALOG_OFF_REFERENCE));
    }
    ChainTabOrder(chain);
}

// Reads what the edit shows now, not the member, which may lag behind until the next exchange.
// Reading stops at the first non-digit or after four digits; an empty edit or a missing control
// gives 0. The range is not checked here.
int CPI::TiField(UINT id)
{
    CString text;
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->GetWindowText(text);
    int n = 0;
    for (int i = 0; i < text.GetLength() && i < 4 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

void CPI::OnParameterSetChange()
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PI_PARAMETER_SET));
    const PiParameterSet* set = PiParameterSetOf(list ? list->GetCurSel() : -1);
    const UINT tiIds[] = {IDC_PI_TI_MINUTES, IDC_PI_TI_MINUTES_SPIN, IDC_PI_TI_SECONDS, IDC_PI_TI_SECONDS_SPIN,
                          IDC_PI_TI_COLON};
    // A fixed set always integrates and acts upwards, so both are forced on the controls before
    // the user is shut out of them.
    if (set) {
        m_editKC.SetDouble(set->kc, true);
        SetEditInt(IDC_PI_TI_MINUTES, set->minutes);
        SetEditInt(IDC_PI_TI_SECONDS, set->seconds);
        for (UINT id : {IDC_PI_KC_LABEL, IDC_PI_KC, IDC_PI_KC_SPIN, IDC_PI_INTEGRATION, IDC_PI_TI_UNIT,
                        IDC_PI_DIRECTION_LABEL, IDC_PI_UPWARDS, IDC_PI_DOWNWARDS})
            EnableItem(this, id, FALSE);
        for (UINT id : tiIds)
            EnableItem(this, id, FALSE);
        // SetCheck sends no click message, so OnIntegration does not run and TI keeps the set's
        // values; m_bIntegration follows at the next exchange.
        if (CButton* check = ButtonOf(this, IDC_PI_INTEGRATION))
            check->SetCheck(BST_CHECKED);
        if (CButton* up = ButtonOf(this, IDC_PI_UPWARDS))
            up->SetCheck(BST_CHECKED);
        if (CButton* down = ButtonOf(this, IDC_PI_DOWNWARDS))
            down->SetCheck(BST_UNCHECKED);
    } else {
        // Taken from the edits, so after a fixed set its values become the starting point: leaving
        // set 1 saves 2:00.
        m_nSavedTIMinutes = TiField(IDC_PI_TI_MINUTES);
        m_nSavedTISeconds = TiField(IDC_PI_TI_SECONDS);
        for (UINT id : {IDC_PI_KC_LABEL, IDC_PI_KC, IDC_PI_KC_SPIN, IDC_PI_INTEGRATION, IDC_PI_TI_UNIT,
                        IDC_PI_DIRECTION_LABEL, IDC_PI_UPWARDS, IDC_PI_DOWNWARDS})
            EnableItem(this, id, TRUE);
        const CButton* check = ButtonOf(this, IDC_PI_INTEGRATION);
        // TI can be edited only while integration is on, even under "User defined".
        const BOOL integrating = check && check->GetCheck() == BST_CHECKED;
        for (UINT id : tiIds)
            EnableItem(this, id, integrating);
    }
    SetModified(TRUE);
}

void CPI::OnIntegration()
{
    const CButton* check = ButtonOf(this, IDC_PI_INTEGRATION);
    m_bIntegration = check && check->GetCheck() == BST_CHECKED;
    if (m_bIntegration) {
        SetEditInt(IDC_PI_TI_MINUTES, m_nSavedTIMinutes);
        SetEditInt(IDC_PI_TI_SECONDS, m_nSavedTISeconds);
    } else {
        // TI must be saved before 99:59 replaces it. With 2:00 shown, switching off saves 2:00 and
        // shows 99:59; switching on again restores 2:00.
        m_nSavedTIMinutes = TiField(IDC_PI_TI_MINUTES);
        m_nSavedTISeconds = TiField(IDC_PI_TI_SECONDS);
        SetEditInt(IDC_PI_TI_MINUTES, 99);
        SetEditInt(IDC_PI_TI_SECONDS, 59);
    }
    for (UINT id : {IDC_PI_TI_MINUTES, IDC_PI_TI_MINUTES_SPIN, IDC_PI_TI_SECONDS, IDC_PI_TI_SECONDS_SPIN,
                    IDC_PI_TI_COLON})
        EnableItem(this, id, m_bIntegration);
    SetModified(TRUE);
}

// The radio that was clicked, whichever way (mouse, Space, mnemonic).
void CPI::OnDirection(UINT id)
{
    m_nDirection = id == IDC_PI_UPWARDS ? 0 : 1;
    SetModified(TRUE);
}

void CPI::OnHoldKC()
{
    // An update can arrive before the exchange has attached m_editKC.
    if (!m_editKC.GetSafeHwnd())
        return;
    const double kc = m_editKC.GetDouble();
    // Typing 100.5 turns into 99.99. The corrected value is in range, so an update raised by the
    // rewrite changes nothing more.
    if (kc > kKcMax)
        m_editKC.SetDouble(kKcMax, true);
    else if (kc < 0)
        m_editKC.SetDouble(0, true);
}

BOOL CPI::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only the header common to all notifications is read until the code proves that this is an
    // up-down message; iDelta is valid after that.
    auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
    if (nm && nm->hdr.code == UDN_DELTAPOS && nm->hdr.idFrom == IDC_PI_KC_SPIN && m_editKC.GetSafeHwnd()) {
        // Each step changes KC by 0.01 within its range, wherever the spin's own position is.
        const double kc = std::clamp(std::round((m_editKC.GetDouble() + nm->iDelta * 0.01) * 100) / 100, 0.0, kKcMax);
        // Rounding to whole hundredths keeps repeated steps from gathering floating-point error:
        // 0.50 with a delta of 1 gives 0.51, and 99.99 stays at 99.99.
        m_editKC.SetDouble(kc, true);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CMeasuringPage::OnNotify(wParam, lParam, pResult);
}

void CPI::OnOK()
{
    SettleGroupAndRows();
    // The test below must come after this call to judge the members as it leaves them. Fixed set 4
    // also has 99:59 but keeps its integration, since the test asks for "User defined".
    CMeasuringPage::OnOK();
    // 99:59 under "User defined" means no integration.
    if (m_nParameterSet == kPiUserDefined && m_bIntegration && m_nTIMinutes == 99 && m_nTISeconds == 59)
        m_bIntegration = FALSE;
}
