/*
 * Runs the PWM's page as a measuring page with two extra parts: the output list and a periodic
 * time, which m_time handles. The base class moves the range, gain, offset and the two rows;
 * m_time works on the time controls named in kPeriod, and this class passes it the fills, copies,
 * exchanges and notifications. The choice of output also decides how the third time base reads, so
 * LabelThirdBase runs again whenever the output changes or the base list has been rebuilt. OnOK
 * settles both parts before the base class closes the page.
 */
#include "properties/pages/pwmpage.h"

#include "blocks/kinds/analog.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CPWM, CMeasuringPage)

namespace {

// Tells m_time which of this dialog's controls it works on; the entries go by position, so their
// order matters.
const TimeParamIds kPeriod = {IDC_TIME_WHOLE,    IDC_TIME_WHOLE_SPIN, IDC_PWM_TIME_COLON,
                              IDC_TIME_FRACTION, IDC_TIME_FRACTION_SPIN, IDC_TIME_BASE,
                              IDC_TIME_REFERENCE, IDC_TIME_REF_UNIT,  IDC_TIME_REF_BLOCK};
// The list positions below this one are real outputs; LabelThirdBase tests against it.
constexpr int kNoOutput = 4;

} // namespace

CPWM::CPWM() : CMeasuringPage(IDD_PAGE_PWM, -10.0), m_time(kPeriod) {}

// A block that is not an analog one leaves the page as it was. The numbers 0 and 1 passed on here
// must match those in CopyToBlock, or values would return to a different place than they came
// from.
void CPWM::FillFromBlock(CBlockObj* block)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    FillMeasuring(a, 0);
    m_nOutput = a->m_nDirection;
    m_time.FillFromBlock(a, 1);
    // m_time has its own copy of this flag, so it has to be handed over here.
    m_time.m_bReferenceAllowed = m_bReferenceAllowed;
}

void CPWM::CopyToBlock(CBlockObj* block)
{
    auto* a = dynamic_cast<CBlockAnalog*>(block);
    if (!a)
        return;
    CopyMeasuring(a, 0);
    a->m_nDirection = m_nOutput;
    m_time.CopyToBlock(a, 1);
}

void CPWM::PackRecord(ParamRecordSet& records)
{
    AnalogParamRecord& r = records.analog;
    PackMeasuring(r);
    // The rows of this page always send their typed numbers; the record's first reference carries
    // the periodic time's block, not a row's.
    r.m_nValue1 = m_nValue[0];
    r.m_nValue2 = m_nValue[1];
    r.m_bReference1 = m_time.m_bReference;
    // The block is sent only while the reference is switched on, so one picked earlier and then
    // switched off does not get into the record.
    r.m_pRefBlock1 = m_time.m_bReference ? m_time.m_pRefBlock : nullptr;
    r.m_nDirection = m_nOutput;
    r.m_nPwmTimeFraction = m_time.m_nFraction;
    r.m_nPwmTimeWhole = m_time.m_nWhole;
    r.m_nPwmTimeBase = m_time.m_nBase;
    r.m_nPwmRefUnit = m_time.m_nRefUnit;
}

void CPWM::ExchangeFields(CDataExchange* pDX)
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
    DDX_UnitAndResolution(pDX);
    // An output outside the list stays unless the user picks one.
    int output = m_nOutput;
    // Works on a copy: a stored output of 7 matches no list entry, the list then reports -1, and
    // the test below keeps the 7.
    DDX_CBIndex(pDX, IDC_PWM_OUTPUT, output);
    if (pDX->m_bSaveAndValidate && output >= 0)
        m_nOutput = output;
    // The largest fraction depends on the time base, and the one that counts is the base now
    // selected in the list, not the one stored at the last exchange.
    m_time.DoDataExchange(pDX, MaxTimeFraction(m_time.SelectedBase(this)));
}

BOOL CPWM::OnInitDialog()
{
    CMeasuringPage::OnInitDialog();
    m_time.FillBaseList(this);
    // Needs the list that FillBaseList has just filled, since it replaces the third entry. With a
    // referenced period the label waits until OnCommand sees the reference switched off.
    if (!m_time.m_pRefBlock)
        LabelThirdBase(m_nOutput);
    m_time.CreateLists(this);
    m_time.FillBlockList(m_pDoc, m_nBlockNumber, FALSE);
    SetUpGroup();
    SetHundredths(static_cast<int>(m_dGain * 100));
    ShowForSensor(TRUE);
    m_time.SetUpControls(this);
    m_time.ShowMode(this);
    // Follows ShowMode, so the chain is built for the mode now on show.
    RebuildTabOrder();
    AddGroupHints();
    m_time.AddHints(this, m_wndTip);
    LayoutForSensor();
    // The live text joins four values: it may take the value box's width up
    // to the box's inner margin, which it keeps on the left as well.
    if (m_pValueBox) {
        CRect box;
        m_pValueBox->GetWindowRect(&box);
        // GetWindowRect gives screen coordinates, while the text rectangle is in the page's own.
        ScreenToClient(&box);
        // With the box at 10..200 and the text starting at 16, the margin is 6 and the text may
        // run to 194.
        m_rcValueText.right = box.right - (m_rcValueText.left - box.left);
    }
    return TRUE;
}

void CPWM::LabelThirdBase(int output)
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_TIME_BASE));
    // A list with fewer than three entries has no third base to rename.
    if (!list || list->GetCount() < 3)
        return;
    // A combo box cannot rename an entry, so it is deleted and inserted again. Deleting the
    // selected entry drops the selection, which is why it is saved and put back.
    const int selected = list->GetCurSel();
    list->DeleteString(2);
    list->InsertString(2, output >= 0 && output < kNoOutput ? CString(u"100ms:ms") : TimeBaseText(2));
    list->SetCurSel(selected);
}

void CPWM::RebuildTabOrder()
{
    // The output list comes first, then whatever controls m_time adds for its present mode.
    std::vector<CWnd*> chain = {GetDlgItem(IDC_PWM_OUTPUT)};
    m_time.AppendTabOrder(this, chain);
    ChainTabOrder(chain);
}

CString CPWM::FractionHint()
{
    CString hint;
    hint = NumberHint(0, MaxTimeFraction(m_time.SelectedBase(this)));
    return hint;
}

// The periodic time's notifications, by the control that sent them.
BOOL CPWM::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A handled notification returns TRUE and ends here; all others fall through to the base class
    // below.
    switch (code) {
    case BN_CLICKED:
        if (id == IDC_TIME_REFERENCE) {
            m_time.OnReference(this, m_pDoc);
            // The base list came back in the run's language: the third entry follows the output again.
            if (!m_time.m_bReference) {
                auto* outputs = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PWM_OUTPUT));
                // Without the list the label falls back to the plain text; the -1 used for an
                // output change below has the same effect.
                LabelThirdBase(outputs ? outputs->GetCurSel() : kNoOutput);
            }
            // Typed and referenced periods use different controls, so the tab chain is built anew
            // after the switch.
            RebuildTabOrder();
            SetModified(TRUE);
            return TRUE;
        }
        break;
    case CBN_SELCHANGE:
        if (id == IDC_PWM_OUTPUT) {
            auto* outputs = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PWM_OUTPUT));
            LabelThirdBase(outputs ? outputs->GetCurSel() : -1);
            SetModified(TRUE);
            return TRUE;
        }
        if (id == IDC_TIME_BASE) {
            m_time.OnBaseChange(this);
            SetModified(TRUE);
            return TRUE;
        }
        if (id == IDC_TIME_REF_BLOCK) {
            m_time.OnBlockSelect(m_pDoc);
            SetModified(TRUE);
            return TRUE;
        }
        if (id == IDC_TIME_REF_UNIT) {
            SetModified(TRUE);
            return TRUE;
        }
        break;
    case EN_UPDATE:
        if (id == IDC_TIME_FRACTION) {
            const int base = m_time.SelectedBase(this);
            // Only bases 0 and 1 are limited during typing; for the others the limit passed in
            // ExchangeFields applies. The page is not marked as changed here, because EN_CHANGE
            // follows and does so through OnValueChanged.
            if (base == 0 || base == 1)
                m_time.LimitFraction(this);
            return TRUE;
        }
        break;
    case EN_CHANGE:
        if (id == IDC_TIME_FRACTION || id == IDC_TIME_WHOLE) {
            OnValueChanged();
            return TRUE;
        }
        break;
    default: break;
    }
    return CMeasuringPage::OnCommand(wParam, lParam);
}

BOOL CPWM::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.code == TTN_NEEDTEXTW && info->hdr.idFrom == IDC_TIME_FRACTION) {
        // A member holds the text, since the tooltip uses the pointer after this function returns.
        m_strHint = FractionHint();
        info->lpszText = m_strHint.GetString();
    }
    return CMeasuringPage::OnNotify(wParam, lParam, pResult);
}

void CPWM::OnOK()
{
    // A modal sheet has no Apply: the range is settled here as on the other analog pages.
    SettleGroupAndRows();
    // A referenced period travels as 0 : 0 in base 2 with the unit list's unit, on both ways back.
    m_time.Settle();
    CMeasuringPage::OnOK();
}
