/*
 * Edits the thresholds and measuring range of five analog kinds in one dialog, where the kind and
 * the module series decide which controls appear. Values travel from the block through
 * FillMeasuring into the page's fields, and back through CopyMeasuring or into the analog record.
 * OnInitDialog creates the reference lists before it shows and orders the controls. After that,
 * ShowThresholdControls and RebuildTabOrder both read m_bReferenceRow, which tells whether a row
 * shows its number field or its list of blocks, so the two must agree.
 */
#include "properties/pages/comparatorpage.h"

#include "blocks/kinds/analog.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CAnalogComparator, CMeasuringPage)

namespace {

void ShowItem(CWnd* page, UINT id, BOOL show)
{
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void SetItemText(CWnd* page, UINT id, const char16_t* text)
{
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->SetWindowText(text);
}

} // namespace

CAnalogComparator::CAnalogComparator() : CMeasuringPage(IDD_PAGE_ANALOG_COMPARATOR, -10.0)
{
    m_bRowsHaveReference = TRUE;
}

// Without a document the series is 0, which the comparisons with 0x51 below treat as an older
// module.
BYTE CAnalogComparator::Series() const { return m_pDoc ? m_pDoc->GetSeriesByte() : 0; }

void CAnalogComparator::FillFromBlock(CBlockObj* block)
{
    if (auto* a = dynamic_cast<CBlockAnalog*>(block))
        FillMeasuring(a, 2);
}

// A block that is not a CBlockAnalog is left untouched. Retentivity is written here, apart from
// the fields that CopyMeasuring handles for the two rows.
void CAnalogComparator::CopyToBlock(CBlockObj* block)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    CopyMeasuring(a, 2);
    a->m_bRetentive = m_bRetentivity;
}

void CAnalogComparator::PackRecord(ParamRecordSet& records)
{
    AnalogParamRecord& r = records.analog;
    PackMeasuring(r);
    // A row that refers to a block is packed with the value 0, so a number typed earlier does not
    // travel along with the reference.
    r.m_nValue1 = m_pRefBlockRow[0] ? 0 : m_nValue[0];
    r.m_nValue2 = m_pRefBlockRow[1] ? 0 : m_nValue[1];
    r.m_bRetentive = m_bRetentivity;
    r.m_bReference1 = m_bReferenceRow[0];
    r.m_pRefBlock1 = m_pRefBlockRow[0];
    r.m_bReference2 = m_bReferenceRow[1];
    r.m_pRefBlock2 = m_pRefBlockRow[1];
}

void CAnalogComparator::ExchangeFields(CDataExchange* pDX)
{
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
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_UnitAndResolution(pDX);
}

// Both rows get the same limits. A watchdog's thresholds are distances above and below a value,
// hence 0 to 20000; the other kinds accept -20000 to 20000.
void CAnalogComparator::RowLimits(int row, int* lo, int* hi) const
{
    (void)row;
    *lo = m_nKind == kAnalogWatchdogType ? 0 : -20000;
    *hi = 20000;
}

BOOL CAnalogComparator::OnInitDialog()
{
    CMeasuringPage::OnInitDialog();
    const BYTE series = Series();
    const int kind = m_nKind;
    const BOOL newer = series >= 0x51;
    // The lists must be created before ShowThresholdControls runs below, because it skips a list
    // that has no window yet.
    CreateRowLists(
        newer && (kind == kAnalogComparatorType || kind == kAnalogThresholdTriggerType || kind == kAnalogWatchdogType),
        IDC_ANALOG_ON_LABEL, IDC_ANALOG_OFF_LABEL);
    const BOOL buttons = newer && kind != kAnalogAmplifierType && kind != kAnalogDifferentialTriggerType;
    ShowItem(this, IDC_ANALOG_ON_REFERENCE, buttons);
    ShowItem(this, IDC_ANALOG_OFF_REFERENCE, buttons);
    if (!(newer && kind == kAnalogWatchdogType)) {
        // Protection takes the place of the hidden retentivity.
        CWnd* retentivity = GetDlgItem(IDC_PAGE_RETENTIVITY);
        CWnd* protection = GetDlgItem(IDC_PAGE_PROTECTION);
        if (retentivity && protection) {
            CRect place;
            // GetWindowRect gives screen coordinates while MoveWindow expects those of the
            // parent's client area, so the rectangle is converted in between.
            retentivity->GetWindowRect(&place);
            ScreenToClient(&place);
            retentivity->ShowWindow(SW_HIDE);
            protection->MoveWindow(&place);
        }
    }
    SetUpGroup();
    SetHundredths(static_cast<int>(m_dGain * 100));
    ShowForSensor(TRUE);
    for (UINT id : {IDC_ANALOG_ON_REFERENCE, IDC_ANALOG_OFF_REFERENCE}) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(m_bReferenceAllowed);
    }
    ShowThresholdControls(series);
    RebuildTabOrder();
    AddGroupHints();
    LayoutForSensor();
    return TRUE;
}

// Runs the same choice again with the current series, so that a row whose reference flag has
// changed swaps its field and its list.
void CAnalogComparator::ShowRows() { ShowThresholdControls(Series()); }

void CAnalogComparator::ShowThresholdControls(BYTE series)
{
    const int kind = m_nKind;
    const BOOL newer = series >= 0x51;
    // Shows or hides one row: its label, number field and spin button together, and its reference
    // list separately. The list may not exist for this kind or series, hence the handle test.
    auto row = [this](int r, BOOL shown, BOOL list) {
        const UINT ids[2][3] = {{IDC_ANALOG_ON_LABEL, IDC_ANALOG_ON, IDC_ANALOG_ON_SPIN},
                                {IDC_ANALOG_OFF_LABEL, IDC_ANALOG_OFF, IDC_ANALOG_OFF_SPIN}};
        for (UINT id : ids[r])
            ShowItem(this, id, shown);
        if (m_cboReferenceRow[r].GetSafeHwnd())
            m_cboReferenceRow[r].ShowWindow(list ? SW_SHOW : SW_HIDE);
    };
    ShowItem(this, IDC_ANALOG_THRESHOLD_GROUP, kind == kAnalogComparatorType || kind == kAnalogThresholdTriggerType);
    switch (kind) {
    case kAnalogAmplifierType:
        row(0, FALSE, FALSE);
        row(1, FALSE, FALSE);
        ShowItem(this, IDC_ANALOG_ON_REFERENCE, FALSE);
        ShowItem(this, IDC_ANALOG_OFF_REFERENCE, FALSE);
        break;
    case kAnalogWatchdogType:
        // On an older series the watchdog has a single difference, kept in the second row. The
        // first row and both reference buttons are hidden, and the break leaves the switch before
        // the newer labels are set.
        if (!newer) {
            row(0, FALSE, FALSE);
            row(1, TRUE, FALSE);
            SetItemText(this, IDC_ANALOG_OFF_LABEL, u"Threshold(difference)");
            ShowItem(this, IDC_ANALOG_ON_REFERENCE, FALSE);
            ShowItem(this, IDC_ANALOG_OFF_REFERENCE, FALSE);
            break;
        }
        SetItemText(this, IDC_ANALOG_ON_LABEL, u"Threshold 1(upper: +)");
        SetItemText(this, IDC_ANALOG_OFF_LABEL, u"Threshold 2(lower: -)");
        row(0, !m_bReferenceRow[0], m_bReferenceRow[0]);
        row(1, !m_bReferenceRow[1], m_bReferenceRow[1]);
        break;
    case kAnalogDifferentialTriggerType:
        SetItemText(this, IDC_ANALOG_ON_LABEL, u"On");
        SetItemText(this, IDC_ANALOG_OFF_LABEL, u"Differential");
        row(0, TRUE, FALSE);
        row(1, TRUE, FALSE);
        break;
    // Comparator and threshold trigger keep the labels they have; each row shows either its number
    // field or its list, by its reference flag.
    default:
        row(0, !m_bReferenceRow[0], m_bReferenceRow[0]);
        row(1, !m_bReferenceRow[1], m_bReferenceRow[1]);
        break;
    }
}

void CAnalogComparator::RebuildTabOrder()
{
    std::vector<CWnd*> chain;
    for (UINT id : {IDC_ANALOG_RES_01})
        chain.push_back(GetDlgItem(static_cast<int>(id)));
    for (int r = 0; r < 2; ++r) {
        const UINT edit = r == 0 ? IDC_ANALOG_ON : IDC_ANALOG_OFF;
        // The list takes the number field's place in the chain while the row refers to a block, so
        // the Tab key does not stop at a hidden field.
        chain.push_back(m_bReferenceRow[r] ? static_cast<CWnd*>(&m_cboReferenceRow[r]) : GetDlgItem(static_cast<int>(edit)));
        chain.push_back(GetDlgItem(r == 0 ? IDC_ANALOG_ON_REFERENCE : IDC_ANALOG_OFF_REFERENCE));
    }
    ChainTabOrder(chain);
}

void CAnalogComparator::OnOK()
{
    SettleGroupAndRows();
    CMeasuringPage::OnOK();
}
