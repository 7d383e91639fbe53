/*
 * Carries the common part of the property pages for analog measuring blocks: values move between a
 * CBlockAnalog, the members, the controls and an AnalogParamRecord, while range, gain and offset
 * are kept consistent as the user edits them. EN_UPDATE handlers first cut a text to its limits;
 * EN_CHANGE handlers then compute the dependent fields, and m_nOwnChange keeps the page's own
 * writes from starting that again. Uncut results wait in the pending members until
 * ApplyRangeScaling settles them, on a sensor change or from SettleGroupAndRows. SetUpGroup has to
 * run before LayoutForSensor, which needs the places it records.
 */
#include "properties/pages/measuringpage.h"

#include "blocks/kinds/analog.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Windows sends EN_UPDATE before EN_CHANGE, so the OnHold handlers have already limited a text
// when the Edited handlers read it. The range entries rely on the resource ids between their two
// ends being consecutive.
IMPLEMENT_DYNAMIC(CMeasuringPage, CParamPage)

BEGIN_MESSAGE_MAP(CMeasuringPage, CParamPage)
    ON_CBN_SELCHANGE(IDC_ANALOG_SENSOR, &CMeasuringPage::OnSensorSelect)
    ON_EN_CHANGE(IDC_ANALOG_GAIN, &CMeasuringPage::OnGainEdited)
    ON_EN_CHANGE(IDC_ANALOG_OFFSET, &CMeasuringPage::OnOffsetEdited)
    ON_EN_CHANGE(IDC_ANALOG_MIN, &CMeasuringPage::OnMinimumEdited)
    ON_EN_CHANGE(IDC_ANALOG_MAX, &CMeasuringPage::OnMaximumEdited)
    ON_EN_CHANGE(IDC_ANALOG_DECIMALS, &CMeasuringPage::OnDecimalsEdited)
    ON_EN_CHANGE(IDC_ANALOG_ON, &CMeasuringPage::OnValueChanged)
    ON_EN_CHANGE(IDC_ANALOG_OFF, &CMeasuringPage::OnValueChanged)
    ON_EN_UPDATE(IDC_ANALOG_GAIN, &CMeasuringPage::OnHoldGain)
    ON_EN_UPDATE(IDC_ANALOG_DECIMALS, &CMeasuringPage::OnHoldDecimals)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_ANALOG_MIN, IDC_ANALOG_MAX, &CMeasuringPage::OnHoldRange)
    ON_CONTROL(EN_UPDATE, IDC_ANALOG_OFFSET, &CMeasuringPage::OnHoldOffset)
    ON_CONTROL(EN_UPDATE, IDC_ANALOG_ON, &CMeasuringPage::OnHoldRow0)
    ON_CONTROL(EN_UPDATE, IDC_ANALOG_OFF, &CMeasuringPage::OnHoldRow1)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_ANALOG_CELSIUS, IDC_ANALOG_FAHRENHEIT, &CMeasuringPage::OnUnit)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_ANALOG_RES_1, IDC_ANALOG_RES_01, &CMeasuringPage::OnResolution)
    ON_BN_CLICKED(IDC_ANALOG_ON_REFERENCE, &CMeasuringPage::OnReferenceRow0)
    ON_BN_CLICKED(IDC_ANALOG_OFF_REFERENCE, &CMeasuringPage::OnReferenceRow1)
    ON_CBN_SELCHANGE(IDC_ANALOG_ON_REF_BLOCK, &CMeasuringPage::OnListRow0)
    ON_CBN_SELCHANGE(IDC_ANALOG_OFF_REF_BLOCK, &CMeasuringPage::OnListRow1)
END_MESSAGE_MAP()

namespace measuring {

// Integer division cuts toward zero, so the remainder takes the sign of t: 1237 gives 7 and -1237
// gives -7.
int TensRemainder(int t) { return t - 10 * (t / 10); }

int TensRound(int t)
{
    // Positive numbers round half up (1235 becomes 1240), while a negative remainder is simply
    // dropped (-1237 becomes -1230). OnGainChange has its own symmetric rounding for the
    // hundredths.
    const int r = TensRemainder(t);
    return r >= 5 ? t + 10 - r : t - r;
}

double GainToHundredths(double q, int* remainder)
{
    // Works in thousandths: 1.2375 becomes t = 1237, reports remainder 7 and returns 1.24. A
    // remainder other than 0 tells the caller that the shown gain no longer reproduces the range
    // exactly.
    const int t = static_cast<int>(q * 1000);
    if (remainder)
        *remainder = TensRemainder(t);
    return TensRound(t) * 0.001;
}

// Rounds by way of tenths: 12.5 becomes 125, then 130, then 13. Negative values lose their
// fraction, so -12.7 gives -12.
int IntegerRound(double v) { return TensRound(static_cast<int>(v * 10)) / 10; }

// Cuts instead of rounding: 1239 thousandths give 123.
int HundredthsOf(double g) { return static_cast<int>(g * 1000) / 10; }

Pt100Preset Pt100PresetOf(int unit, int resolution)
{
    // Indexed by unit * 2 + resolution. Each row satisfies maximum = offset + 1000 * gain with the
    // minimum equal to the offset, for example -50 + 250 = 200, so the same numbers also fit the
    // linear sensors.
    static const Pt100Preset kPresets[4] = {
        {-50, 200, 0.25, 25, -50},
        {-500, 2000, 2.5, 250, -500},
        {-58, 392, 0.45, 45, -58},
        {-580, 3920, 4.5, 450, -580},
    };
    // Block data may hold other numbers; those take the first row rather than index past the
    // table.
    const bool known = (unit == 0 || unit == 1) && (resolution == 0 || resolution == 1);
    return kPresets[known ? unit * 2 + resolution : 0];
}

CString DecimalsExample(int decimals)
{
    static const char16_t* const kExamples[] = {u"+12345", u"+1234.5", u"+123.45", u"+12.345"};
    // UpdateDecimalsExample passes -1 for a text that is not one digit, which clears the example.
    return decimals >= 0 && decimals <= 3 ? CString(kExamples[decimals]) : CString();
}

} // namespace measuring

using namespace measuring;

namespace {

constexpr int kRangeLo = -10000, kRangeHi = 20000;
constexpr int kOffsetLimit = 10000;
constexpr int kGainMax = 10;

CRect ChildRect(CWnd* page, UINT id)
{
    CRect r;
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) {
        w->GetWindowRect(&r);
        page->ScreenToClient(&r);
    }
    return r;
}

void ShowItem(CWnd* page, UINT id, BOOL show)
{
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableItem(CWnd* page, UINT id, BOOL enable)
{
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable);
}

// A number of the C locale's form ("-12.5") from a numeric edit's text.
bool ParseStandard(const CString& standard, double& out)
{
    // from_chars ignores the locale, so the text must already have '.' and '-' as its signs.
    std::string s;
    for (int i = 0; i < standard.GetLength(); ++i)
        s += static_cast<char>(standard[i]);
    // These are the states an edit passes through while a number is being typed; they count as no
    // number, and out keeps its value.
    if (s.empty() || s == "-" || s == "." || s == "-.")
        return false;
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be consumed; a number followed by anything else is refused.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    out = v;
    return true;
}

// kRangeIds and kParameterIds run in the same order (group, then label, edit and spin twice),
// because LayoutForSensor moves entry i of the second into the place of entry i of the first. Both
// need exactly seven entries.
const UINT kRangeIds[] = {IDC_ANALOG_RANGE_GROUP, IDC_ANALOG_MIN_LABEL, IDC_ANALOG_MIN, IDC_ANALOG_MIN_SPIN,
                          IDC_ANALOG_MAX_LABEL,   IDC_ANALOG_MAX,       IDC_ANALOG_MAX_SPIN};
const UINT kParameterIds[] = {IDC_ANALOG_PARAM_GROUP, IDC_ANALOG_GAIN_LABEL,  IDC_ANALOG_GAIN,  IDC_ANALOG_GAIN_SPIN,
                              IDC_ANALOG_OFFSET_LABEL, IDC_ANALOG_OFFSET,     IDC_ANALOG_OFFSET_SPIN};
const UINT kScaleIds[] = {IDC_ANALOG_MIN_LABEL,  IDC_ANALOG_MIN,    IDC_ANALOG_MIN_SPIN,    IDC_ANALOG_MAX_LABEL,
                          IDC_ANALOG_MAX,        IDC_ANALOG_MAX_SPIN, IDC_ANALOG_GAIN_LABEL, IDC_ANALOG_GAIN,
                          IDC_ANALOG_GAIN_SPIN,  IDC_ANALOG_OFFSET_LABEL, IDC_ANALOG_OFFSET, IDC_ANALOG_OFFSET_SPIN};
const UINT kPt100Ids[] = {IDC_ANALOG_UNIT_GROUP, IDC_ANALOG_CELSIUS, IDC_ANALOG_FAHRENHEIT,
                          IDC_ANALOG_RESOLUTION_GROUP, IDC_ANALOG_RES_1, IDC_ANALOG_RES_01};
const UINT kRowEdit[2] = {IDC_ANALOG_ON, IDC_ANALOG_OFF};
const UINT kRowSpin[2] = {IDC_ANALOG_ON_SPIN, IDC_ANALOG_OFF_SPIN};
const UINT kRowList[2] = {IDC_ANALOG_ON_REF_BLOCK, IDC_ANALOG_OFF_REF_BLOCK};

// Texts the page writes itself run no coupling handler.
struct OwnChange {
    // A counter instead of a flag lets guarded calls nest: an inner guard that ends does not
    // reopen the handlers for the outer one. The destructor also restores the count when a failed
    // exchange leaves by exception.
    explicit OwnChange(int& n) : m_n(n) { ++m_n; }
    ~OwnChange() { --m_n; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;
    int& m_n;
};

} // namespace

// gainMin is the lowest gain the page accepts. It decides the digits setting in SetUpGroup and is
// the bound applied by SetGainText and OnHoldGain.
CMeasuringPage::CMeasuringPage(UINT nIDTemplate, double gainMin) : CParamPage(nIDTemplate), m_dGainMin(gainMin) {}

// ------------------------------------------------------------------ block, record

void CMeasuringPage::FillMeasuring(const CBlockAnalog* a, int refRows)
{
    m_strBlockName = a->m_strName;
    m_bProtection = a->m_bProtect;
    m_bRetentivity = a->m_bRetentive;
    m_nSensor = a->m_nSensor;
    m_nMinimum = a->m_nRangeMin;
    m_nMaximum = a->m_nRangeMax;
    m_dGain = a->m_dGain;
    m_nOffset = a->m_nOffset;
    m_nUnit = a->m_nScaleSetting1;
    m_nResolution = a->m_nScaleSetting2;
    m_nDecimals = a->m_nDecimals;
    m_nValue[0] = a->m_nThreshold1;
    m_nValue[1] = a->m_nThreshold2;
    // refRows tells how many of the two rows can refer to another block; rows beyond it keep their
    // reference members. The flag is derived from the pointer, so a row without a block starts as
    // a plain number.
    for (int r = 0; r < refRows && r < 2; ++r) {
        m_pRefBlockRow[r] = a->m_pRefBlock[r];
        m_bReferenceRow[r] = m_pRefBlockRow[r] != nullptr;
    }
    // Needs m_pDoc to be set beforehand; without a document no reference is offered.
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(a->m_nNumber) >= 1;
}

void CMeasuringPage::CopyMeasuring(CBlockAnalog* a, int refRows) const
{
    a->m_strName = m_strBlockName;
    a->m_bProtect = m_bProtection;
    a->m_nSensor = m_nSensor;
    a->m_nRangeMin = m_nMinimum;
    a->m_nRangeMax = m_nMaximum;
    a->m_dGain = m_dGain;
    a->m_nOffset = m_nOffset;
    a->m_nScaleSetting1 = m_nUnit;
    a->m_nScaleSetting2 = m_nResolution;
    a->m_nDecimals = m_nDecimals;
    a->m_nThreshold1 = m_nValue[0];
    a->m_nThreshold2 = m_nValue[1];
    for (int r = 0; r < refRows && r < 2; ++r) {
        // Flag and pointer are written together so that the block does not keep a pointer from an
        // earlier choice next to a new flag. SettleGroupAndRows clears the pointers of
        // unreferenced rows.
        a->RefInUse(r) = m_bReferenceRow[r];
        a->m_pRefBlock[r] = m_pRefBlockRow[r];
    }
}

void CMeasuringPage::PackMeasuring(AnalogParamRecord& r) const
{
    r.m_strBlockName = m_strBlockName;
    r.m_nSensor = m_nSensor;
    r.m_nMinimum = m_nMinimum;
    r.m_nMaximum = m_nMaximum;
    r.m_dGain = m_dGain;
    r.m_nOffset = m_nOffset;
    r.m_nUnit = m_nUnit;
    r.m_nResolution = m_nResolution;
    r.m_nDecimals = m_nDecimals;
    r.m_bProtected = m_bProtection;
}

// ------------------------------------------------------------------ exchange

void CMeasuringPage::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // The edits must be attached before ExchangeFields runs, since helpers such as DDX_Gain work
    // on the edit objects and not on the control ids alone.
    DDX_Control(pDX, IDC_ANALOG_GAIN, m_editGain);
    DDX_Control(pDX, IDC_ANALOG_MIN, m_editMinimum);
    DDX_Control(pDX, IDC_ANALOG_MAX, m_editMaximum);
    DDX_Control(pDX, IDC_ANALOG_OFFSET, m_editOffset);
    for (int r = 0; r < 2; ++r)
        DDX_Control(pDX, static_cast<int>(kRowEdit[r]), m_editRow[r]);
    // Loading the fields one after the other raises EN_CHANGE; without the guard the first text
    // would recompute others from edits that are not filled yet.
    OwnChange own(m_nOwnChange);
    ExchangeFields(pDX);
}

void CMeasuringPage::DDX_Sensor(CDataExchange* pDX)
{
    // A sensor outside the list stays unless the user picks one.
    int sensor = m_nSensor;
    // The exchange goes through a copy, so a list without a selection (-1) does not overwrite the
    // stored sensor.
    DDX_CBIndex(pDX, IDC_ANALOG_SENSOR, sensor);
    if (pDX->m_bSaveAndValidate && sensor >= 0)
        m_nSensor = sensor;
}

void CMeasuringPage::DDX_Range(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ANALOG_MIN, m_nMinimum);
    // Each DDV call has to follow its own DDX call directly, because a failed check puts the focus
    // on the control exchanged last.
    DDV_MinMaxInt(pDX, m_nMinimum, kRangeLo, kRangeHi);
    DDX_Text(pDX, IDC_ANALOG_MAX, m_nMaximum);
    DDV_MinMaxInt(pDX, m_nMaximum, kRangeLo, kRangeHi);
}

void CMeasuringPage::DDX_Hundredths(CDataExchange* pDX)
{
    // This field holds the gain times 100 for the gain's spin control, so -1000 to 1000 stands for
    // -10.00 to 10.00.
    DDX_Text(pDX, IDC_ANALOG_GAIN_HUNDREDTHS, m_nGainHundredths);
    DDV_MinMaxInt(pDX, m_nGainHundredths, -1000, 1000);
}

void CMeasuringPage::DDX_Real(CDataExchange* pDX, int id, CNumericEdit& edit, double& value)
{
    // Registers the edit for the exchange, so that Fail can return the focus to it.
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        edit.SetDouble(value, true);
        return;
    }
    double v = 0;
    if (!ParseStandard(edit.GetNumericText(edit.GetText(), true), v)) {
        CString text;
        if (!text.LoadString(AFX_IDP_PARSE_REAL))
            text = u"Please enter a number.";
        AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL);
        // Fail leaves by exception, as in MFC, so value keeps its old number when the text cannot
        // be read.
        pDX->Fail();
    }
    value = v;
}

void CMeasuringPage::DDX_Gain(CDataExchange* pDX)
{
    DDX_Real(pDX, IDC_ANALOG_GAIN, m_editGain, m_dGain);
}

void CMeasuringPage::DDX_Offset(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ANALOG_OFFSET, m_nOffset);
    DDV_MinMaxInt(pDX, m_nOffset, -kOffsetLimit, kOffsetLimit);
}

void CMeasuringPage::DDX_Row(CDataExchange* pDX, int row)
{
    // The hidden edit of a referenced row is neither read nor checked where
    // the reference replaces the number (the PI controller keeps it).
    if (pDX->m_bSaveAndValidate && m_bRowsHaveReference && m_bReferenceRow[row] && ReferenceClearsValue())
        return;
    // When loading, the number is written even for a referenced row, so its hidden edit has a text
    // to show once the reference is switched off.
    DDX_Text(pDX, static_cast<int>(kRowEdit[row]), m_nValue[row]);
    int lo = 0, hi = 0;
    RowLimits(row, &lo, &hi);
    DDV_MinMaxInt(pDX, m_nValue[row], lo, hi);
}

void CMeasuringPage::DDX_Decimals(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ANALOG_DECIMALS, m_nDecimals);
    DDV_MinMaxInt(pDX, m_nDecimals, 0, 3);
}

void CMeasuringPage::DDX_UnitAndResolution(CDataExchange* pDX)
{
    // A choice outside the two radios stays unless the user picks one.
    for (auto [id, member] : {std::pair{IDC_ANALOG_CELSIUS, &m_nUnit}, std::pair{IDC_ANALOG_RES_1, &m_nResolution}}) {
        // DDX_Radio is given the first button of a group and counts from 0, with -1 for no button
        // set.
        int chosen = *member;
        DDX_Radio(pDX, static_cast<int>(id), chosen);
        if (pDX->m_bSaveAndValidate && chosen >= 0)
            *member = chosen;
    }
}

// ------------------------------------------------------------------ set-up

void CMeasuringPage::SetUpGroup()
{
    OwnChange own(m_nOwnChange);
    // Zero lies inside every limit that ApplyRangeScaling checks, so it serves as "nothing to
    // settle".
    m_nPendingMaximum = m_nPendingMinimum = m_nPendingRemainder = m_nPendingOffset = 0;
    m_dPendingGain = 0;

    // A page that allows negative gains needs an edit that takes a sign; the sign of the argument
    // carries that choice.
    m_editGain.SetWholeDigits(m_dGainMin < 0 ? 2 : -2);
    m_editGain.SetDecimalPlaces(2);
    for (CIntegerEdit* e : {&m_editMinimum, &m_editMaximum, &m_editOffset, &m_editRow[0], &m_editRow[1]})
        e->SetWholeDigits(5);
    for (CNumericEdit* e : {static_cast<CNumericEdit*>(&m_editGain), static_cast<CNumericEdit*>(&m_editMinimum),
                            static_cast<CNumericEdit*>(&m_editMaximum), static_cast<CNumericEdit*>(&m_editOffset),
                            static_cast<CNumericEdit*>(&m_editRow[0]), static_cast<CNumericEdit*>(&m_editRow[1])})
        e->ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);

    auto spin = [this](UINT id, int lo, int hi) {
        if (auto* s = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(id))))
            s->SetRange32(lo, hi);
    };
    spin(IDC_ANALOG_MIN_SPIN, kRangeLo, kRangeHi);
    spin(IDC_ANALOG_MAX_SPIN, kRangeLo, kRangeHi);
    // Counts hundredths of gain, unlike the other spins, whose steps are the numbers in their
    // edits. OnVScroll converts the step.
    spin(IDC_ANALOG_GAIN_SPIN, -1000, 1000);
    spin(IDC_ANALOG_OFFSET_SPIN, -kOffsetLimit, kOffsetLimit);
    spin(IDC_ANALOG_ON_SPIN, -20000, 20000);
    spin(IDC_ANALOG_OFF_SPIN, -20000, 20000);
    spin(IDC_ANALOG_DECIMALS_SPIN, 0, 3);
    // One character is enough for 0 to 3; OnHoldDecimals handles a larger digit.
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_ANALOG_DECIMALS)))
        e->SetLimitText(1);
    UpdateDecimalsExample();

    // Records the original places, range row at 0 to 6 and parameter row at 7 to 13. This must
    // happen before LayoutForSensor moves anything, or the moved places would be taken for the
    // original ones.
    m_places.clear();
    for (const UINT* ids : {kRangeIds, kParameterIds}) {
        for (int i = 0; i < 7; ++i)
            m_places.push_back({ids[i], ChildRect(this, ids[i])});
    }
}

void CMeasuringPage::ShowForSensor(BOOL initial)
{
    OwnChange own(m_nOwnChange);
    const BOOL pt100 = SelectedSensor() == kPt100;
    // With the Pt100 sensor the scale follows from unit and resolution alone, so the edits only
    // display it and the two radio groups appear.
    for (UINT id : kScaleIds)
        EnableItem(this, id, !pt100);
    for (UINT id : kPt100Ids)
        ShowItem(this, id, pt100);
    if (pt100)
        SetPt100Range();
    else if (initial)
        SetGainText(m_dGain, TRUE);
}

void CMeasuringPage::CreateRowLists(BOOL fill, UINT firstOfRow0, UINT firstOfRow1)
{
    const UINT first[2] = {firstOfRow0, firstOfRow1};
    for (int r = 0; r < 2; ++r) {
        CRect left = ChildRect(this, first[r]);
        CRect spinRect = ChildRect(this, kRowSpin[r]);
        CRect edit = ChildRect(this, kRowEdit[r]);
        // The list covers the row's label, edit and spin, from the left edge of the given control
        // to the right end of the row. The 200 is the height including the dropped-down part.
        // ShowRow later shows either the list or the controls beneath it.
        const CRect rect(left.left, edit.top, std::max(spinRect.right, edit.right), edit.top + 200);
        CComboBox& list = m_cboReferenceRow[r];
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, rect, this, kRowList[r]);
        list.SetFont(GetFont());
        list.ResetContent();
        if (fill && m_pDoc) {
            ComboFiller filler(list);
            m_pDoc->FillReferenceBlockCombo(m_nBlockNumber, &filler);
        }
        int select = -1;
        if (m_pRefBlockRow[r]) {
            CString prefix;
            // The entries start with the block name, so block number 9012 is looked up as "B0012".
            prefix.Format(u"B%04d", m_pRefBlockRow[r]->m_nNumber - 9000);
            for (int i = 0; i < list.GetCount() && select < 0; ++i) {
                CString text;
                list.GetLBText(i, text);
                if (text.Left(prefix.GetLength()) == prefix)
                    select = i;
            }
            // The second row falls back to the first entry, the first to none.
            if (select < 0 && r == 1 && list.GetCount() > 0)
                select = 0;
        } else {
            // A row without a block preselects the first entry, so that switching the reference on
            // finds a block at once through SelectedBlock.
            select = list.GetCount() > 0 ? 0 : -1;
            m_bReferenceRow[r] = FALSE;
        }
        list.SetCurSel(select);
    }
}

void CMeasuringPage::ShowRow(int row)
{
    const BOOL referenced = m_bRowsHaveReference && m_bReferenceRow[row];
    // A label id of 0 means that the row has no label to switch.
    if (const UINT label = RowLabel(row))
        ShowItem(this, label, !referenced);
    ShowItem(this, kRowEdit[row], !referenced);
    ShowItem(this, kRowSpin[row], !referenced);
    // The list exists only after CreateRowLists.
    if (m_cboReferenceRow[row].GetSafeHwnd())
        m_cboReferenceRow[row].ShowWindow(referenced ? SW_SHOW : SW_HIDE);
}

void CMeasuringPage::ChainTabOrder(const std::vector<CWnd*>& chain)
{
    CWnd* prev = nullptr;
    for (CWnd* w : chain) {
        if (!w || !w->GetSafeHwnd())
            continue;
        // Dialogs tab through their children in z-order, so placing w behind prev makes it the
        // next stop. The first window stays where it is, and null or uncreated windows are skipped
        // without breaking the chain.
        if (prev)
            w->SetWindowPos(prev, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        prev = w;
    }
}

void CMeasuringPage::ShowRows()
{
    ShowRow(0);
    ShowRow(1);
}

UINT CMeasuringPage::RowLabel(int row) const { return row == 0 ? IDC_ANALOG_ON_LABEL : IDC_ANALOG_OFF_LABEL; }

void CMeasuringPage::RowLimits(int row, int* lo, int* hi) const
{
    (void)row;
    *lo = -20000;
    *hi = 20000;
}

void CMeasuringPage::AddGroupHints()
{
    // The tip window is created once. LayoutForSensor adds no hints before this has run, and it is
    // also the place where the gain gets its hint.
    if (!m_wndTip.GetSafeHwnd() && !m_wndTip.Create(this))
        return;
    auto add = [this](UINT id, int lo, int hi) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            m_wndTip.AddTool(w, NumberHint(lo, hi));
    };
    add(IDC_ANALOG_MIN, kRangeLo, kRangeHi);
    add(IDC_ANALOG_MAX, kRangeLo, kRangeHi);
    add(IDC_ANALOG_OFFSET, -kOffsetLimit, kOffsetLimit);
    add(IDC_ANALOG_DECIMALS, 0, 3);
    for (int r = 0; r < 2; ++r) {
        int lo = 0, hi = 0;
        RowLimits(r, &lo, &hi);
        add(kRowEdit[r], lo, hi);
    }
}

BOOL CMeasuringPage::PreTranslateMessage(MSG* pMsg)
{
    // The tip sees the mouse only through relayed messages, and they are relayed before the base
    // class can consume them.
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------------ the controls

int CMeasuringPage::SelectedSensor() const
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_ANALOG_SENSOR));
    // The list counts before the member, because during a selection change m_nSensor still holds
    // the old sensor.
    return list ? list->GetCurSel() : m_nSensor;
}

double CMeasuringPage::EditDouble(UINT id)
{
    if (id == IDC_ANALOG_GAIN && m_editGain.GetSafeHwnd()) {
        double v = 0;
        // An unreadable gain counts as 0; OnHoldGain parses for itself because it has to tell the
        // two apart.
        return ParseStandard(m_editGain.GetNumericText(m_editGain.GetText(), true), v) ? v : 0;
    }
    return EditInt(id);
}

int CMeasuringPage::EditInt(UINT id)
{
    CIntegerEdit* edit = nullptr;
    switch (id) {
    case IDC_ANALOG_MIN: edit = &m_editMinimum; break;
    case IDC_ANALOG_MAX: edit = &m_editMaximum; break;
    case IDC_ANALOG_OFFSET: edit = &m_editOffset; break;
    case IDC_ANALOG_ON: edit = &m_editRow[0]; break;
    case IDC_ANALOG_OFF: edit = &m_editRow[1]; break;
    default: break;
    }
    if (edit && edit->GetSafeHwnd()) {
        double v = 0;
        // The fraction is cut, and a text that is no number gives 0.
        return ParseStandard(edit->GetNumericText(edit->GetText(), true), v) ? static_cast<int>(v) : 0;
    }
    // Plain edits (the decimals, the hundredths): the leading sign and digits.
    CString text;
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->GetWindowText(text);
    // Reading stops at the first character that is not a digit, so an empty text gives 0. The
    // index limit ends the loop on long texts before n can overflow.
    long long n = 0;
    int i = 0;
    const bool negative = text.GetLength() > 0 && text[0] == u'-';
    if (negative)
        ++i;
    for (; i < text.GetLength() && i < 10 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return static_cast<int>(negative ? -n : n);
}

void CMeasuringPage::SetEditText(UINT id, const CString& text)
{
    OwnChange own(m_nOwnChange);
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
        CString old;
        w->GetWindowText(old);
        // An equal text is not written again: that would move the caret and send another
        // EN_UPDATE, whose OnHold handlers run in spite of the guard.
        if (old != text)
            w->SetWindowText(text);
    }
}

void CMeasuringPage::SetEditInt(UINT id, int value)
{
    CString text;
    text.Format(u"%d", value);
    SetEditText(id, text);
}

void CMeasuringPage::SetGainText(double gain, BOOL twoDecimals)
{
    OwnChange own(m_nOwnChange);
    if (!m_editGain.GetSafeHwnd())
        return;
    // An edit without a sign would show a negative gain as positive: it is held at the bound.
    if (gain < m_dGainMin)
        gain = m_dGainMin;
    // This form leaves the number of decimals to the edit, while the other one writes both, so 1.5
    // becomes "1.50".
    if (!twoDecimals) {
        m_editGain.SetDouble(gain, true);
        return;
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, gain, std::chars_format::fixed, 2);
    CString text(std::string(buf, res.ptr).c_str());
    // to_chars produces '.' and '-', which are replaced by the edit's own signs so that
    // GetNumericText can read the text back.
    text.Replace(u'.', m_editGain.GetDecimalSign());
    text.Replace(u'-', m_editGain.GetNegativeSign());
    SetEditText(IDC_ANALOG_GAIN, text);
}

void CMeasuringPage::SetHundredths(int value) { SetEditInt(IDC_ANALOG_GAIN_HUNDREDTHS, value); }

int CMeasuringPage::RowOf(UINT id)
{
    // Ids that do not belong to the second row count as row 0.
    return id == IDC_ANALOG_OFF || id == IDC_ANALOG_OFF_REFERENCE || id == IDC_ANALOG_OFF_REF_BLOCK ? 1 : 0;
}

CBlockObj* CMeasuringPage::SelectedBlock(int row)
{
    CComboBox& list = m_cboReferenceRow[row];
    const int i = list.GetSafeHwnd() ? list.GetCurSel() : -1;
    // Without a list, a selection or a document there is no block, and callers store the null
    // pointer as "none".
    if (i < 0 || !m_pDoc)
        return nullptr;
    CString text;
    list.GetLBText(i, text);
    return m_pDoc->GetBlockByNumber(BlockNumberOfEntry(text));
}

// ------------------------------------------------------------------ the scaling

void CMeasuringPage::OnGainChange()
{
    const int sensor = SelectedSensor();
    const int off = EditInt(IDC_ANALOG_OFFSET);
    const double g = EditDouble(IDC_ANALOG_GAIN);
    if (sensor == kVolt10 || sensor == kMilliAmp20 || sensor == kNoSensor || sensor == kMilliAmp4To20) {
        // The gain is the rise over 1000 steps from the offset. For 4 to 20 mA the range covers
        // only the upper 800 of them: gain 1.25 and offset -250 give maximum 1000 and minimum 0.
        const int max = IntegerRound(off + g * 1000);
        int min = off;
        if (sensor == kMilliAmp4To20)
            min = static_cast<int>(max - 800 * g);
        SetEditInt(IDC_ANALOG_MIN, min);
        SetEditInt(IDC_ANALOG_MAX, max);
        // SetEditInt lets OnHoldRange cut the shown text at once, so the uncut results are kept
        // here. With offset -5000 and gain -10 the maximum is -15000 but the edit shows -10000;
        // ApplyRangeScaling later notices this and lowers the gain to -5. The gain side is cleared
        // because the latest edit decides.
        m_nPendingMaximum = max;
        m_nPendingMinimum = min;
        m_dPendingGain = 0;
        m_nPendingRemainder = m_nPendingOffset = 0;
        // Hundredths rounded half away from zero.
        const int t = static_cast<int>(g * 1000);
        // TensRound would drop a negative remainder, so both signs are handled here: 1237 gives
        // 124 and -1237 gives -124.
        const int r = TensRemainder(t);
        SetHundredths((r >= 5 ? t + 10 - r : r <= -5 ? t - 10 - r : t - r) / 10);
    }
    SetModified(TRUE);
}

void CMeasuringPage::OnOffsetChange()
{
    const int sensor = SelectedSensor();
    const int off = EditInt(IDC_ANALOG_OFFSET);
    const double g = EditDouble(IDC_ANALOG_GAIN);
    if (sensor == kVolt10 || sensor == kMilliAmp20 || sensor == kNoSensor || sensor == kMilliAmp4To20) {
        // Same coupling as in OnGainChange; the hundredths stay, since the gain itself has not
        // changed.
        const int max = IntegerRound(off + g * 1000);
        int min = off;
        if (sensor == kMilliAmp4To20)
            min = static_cast<int>(max - 800 * g);
        SetEditInt(IDC_ANALOG_MIN, min);
        SetEditInt(IDC_ANALOG_MAX, max);
        m_nPendingMaximum = max;
        m_nPendingMinimum = min;
        m_dPendingGain = 0;
        m_nPendingRemainder = m_nPendingOffset = 0;
    }
    SetModified(TRUE);
}

void CMeasuringPage::OnMinimumChange() { OnRangeChange(TRUE); }

void CMeasuringPage::OnMaximumChange() { OnRangeChange(FALSE); }

void CMeasuringPage::OnRangeChange(BOOL minimum)
{
    const int sensor = SelectedSensor();
    // Without a sensor the range row is hidden, and for Pt100 it is disabled, so neither has a
    // range edit to follow.
    if (sensor != kVolt10 && sensor != kMilliAmp20 && sensor != kMilliAmp4To20)
        return;
    const int min = EditInt(IDC_ANALOG_MIN), max = EditInt(IDC_ANALOG_MAX);
    int off = EditInt(IDC_ANALOG_OFFSET);
    int remainder = 0;
    double gain = 0;
    if (sensor == kMilliAmp4To20) {
        // The reverse of OnGainChange: 0.00125 is 1/800, so a range of 0 to 1000 gives gain 1.25
        // and offset 1000 - 1250 = -250.
        gain = GainToHundredths((max - min) * 0.00125, &remainder);
        SetGainText(gain, FALSE);
        off = static_cast<int>(max - 1000 * gain);
        SetEditInt(IDC_ANALOG_OFFSET, off);
        m_nPendingOffset = off;
    } else if (minimum) {
        // For the linear sensors the minimum is the offset. The uncut value is stored, since the
        // offset edit stops at 10000 while the range goes up to 20000.
        m_nPendingOffset = min;
        SetEditInt(IDC_ANALOG_OFFSET, min);
        gain = GainToHundredths((max - min) * 0.001, &remainder);
        SetGainText(gain, FALSE);
    } else {
        // A new maximum leaves the offset alone and changes only the slope.
        gain = GainToHundredths((max - off) * 0.001, &remainder);
        m_nPendingOffset = off;
        SetGainText(gain, FALSE);
    }
    // Gain and remainder are kept for ApplyRangeScaling, because the gain edit shows the value
    // held at its limit. The range side is cleared, as the range is now what the user entered.
    m_dPendingGain = gain;
    m_nPendingRemainder = remainder;
    m_nPendingMaximum = m_nPendingMinimum = 0;
    // The spin value is limited separately, since gain itself may lie beyond 10 here.
    SetHundredths(gain > kGainMax ? 1000 : gain < -kGainMax ? -1000 : TensRound(static_cast<int>(gain * 1000)) / 10);
    SetModified(TRUE);
}

void CMeasuringPage::ApplyRangeScaling()
{
    const int sensor = SelectedSensor();
    // The sensor now selected in the list decides the formulas, even when the pending values were
    // left by another one.
    const bool linear = sensor == kVolt10 || sensor == kMilliAmp20 || sensor == kNoSensor;
    const bool live = sensor == kMilliAmp4To20;
    auto outside = [](int v, int lo, int hi) { return !InRange(v, lo, hi); };
    auto setGain = [this](double g) {
        SetGainText(g, FALSE);
        m_dGain = g;
        SetHundredths(HundredthsOf(g));
        m_nGainHundredths = static_cast<int>(g * 100);
    };
    // Range values computed from gain and offset did not fit. The edits hold the cut range, so the
    // gain is derived from it anew, and for 4 to 20 mA the offset as well.
    if (outside(m_nPendingMaximum, kRangeLo, kRangeHi) || outside(m_nPendingMinimum, kRangeLo, kRangeHi)) {
        const int min = EditInt(IDC_ANALOG_MIN), max = EditInt(IDC_ANALOG_MAX), off = EditInt(IDC_ANALOG_OFFSET);
        if (linear) {
            setGain((max - off) * 0.001);
        } else if (live) {
            const double g = (max - min) * 0.00125;
            setGain(g);
            m_nOffset = static_cast<int>(max - 1000 * g);
            SetEditInt(IDC_ANALOG_OFFSET, m_nOffset);
        }
        m_nPendingMaximum = m_nPendingMinimum = 0;
    }
    // The opposite case: the entered range needs a gain or offset that cannot be shown. Offset 0
    // and maximum 1237 give gain 1.24 with a remainder, so the maximum becomes 1240 and matches
    // the gain on display.
    if (m_dPendingGain > kGainMax || m_dPendingGain < -kGainMax || m_nPendingRemainder != 0 ||
        outside(m_nPendingOffset, -kOffsetLimit, kOffsetLimit)) {
        const double g = EditDouble(IDC_ANALOG_GAIN);
        const int off = EditInt(IDC_ANALOG_OFFSET);
        if (linear || live) {
            SetHundredths(HundredthsOf(g));
            m_nGainHundredths = static_cast<int>(g * 100);
            // Here the offset edit was cut, so the minimum has to follow it; otherwise the two
            // would differ for a linear sensor.
            if (linear && outside(m_nPendingOffset, -kOffsetLimit, kOffsetLimit)) {
                m_nMinimum = off;
                SetEditInt(IDC_ANALOG_MIN, off);
            }
            m_nMaximum = IntegerRound(off + g * 1000);
            SetEditInt(IDC_ANALOG_MAX, m_nMaximum);
            if (live) {
                // Must come after the maximum, from which it is computed.
                m_nMinimum = static_cast<int>(m_nMaximum - 800 * g);
                SetEditInt(IDC_ANALOG_MIN, m_nMinimum);
            }
        }
        m_dPendingGain = 0;
        m_nPendingRemainder = m_nPendingOffset = 0;
    }
}

void CMeasuringPage::SetPt100Range()
{
    const Pt100Preset p = Pt100PresetOf(m_nUnit, m_nResolution);
    // Only the controls change here; the members take these numbers with the next exchange.
    SetEditInt(IDC_ANALOG_MIN, p.minimum);
    SetEditInt(IDC_ANALOG_MAX, p.maximum);
    SetGainText(p.gain, FALSE);
    SetHundredths(p.hundredths);
    SetEditInt(IDC_ANALOG_OFFSET, p.offset);
}

void CMeasuringPage::LayoutForSensor()
{
    // Any other size means that SetUpGroup has not recorded the places yet.
    if (m_places.size() != 14)
        return;
    const BOOL none = SelectedSensor() == kNoSensor;
    for (int i = 0; i < 7; ++i) {
        ShowItem(this, m_places[static_cast<size_t>(i)].id, !none);
        // The parameter row moves up into the range row's place while that is hidden.
        const Place& target = m_places[static_cast<size_t>(none ? i : i + 7)];
        if (CWnd* w = GetDlgItem(static_cast<int>(m_places[static_cast<size_t>(i + 7)].id)))
            w->MoveWindow(&target.rect);
    }
    if (!m_wndTip.GetSafeHwnd())
        return;
    for (UINT id : {IDC_ANALOG_MIN, IDC_ANALOG_MAX, IDC_ANALOG_GAIN, IDC_ANALOG_OFFSET}) {
        // The old hints go first, so that no control ends up with two after repeated sensor
        // changes.
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            m_wndTip.RemoveTool(w);
    }
    CString hint;
    if (!none) {
        hint = NumberHint(kRangeLo, kRangeHi);
        m_wndTip.AddTool(GetDlgItem(IDC_ANALOG_MIN), hint);
        m_wndTip.AddTool(GetDlgItem(IDC_ANALOG_MAX), hint);
    }
    hint = NumberHint(-kOffsetLimit, kOffsetLimit);
    m_wndTip.AddTool(GetDlgItem(IDC_ANALOG_OFFSET), hint);
    hint.Format(u"Number between %.2f and %.2f", m_dGainMin, static_cast<double>(kGainMax));
    m_wndTip.AddTool(GetDlgItem(IDC_ANALOG_GAIN), hint);
}

void CMeasuringPage::OnSensorChange()
{
    // The old sensor is needed below to choose the conversion, so it is saved before the member
    // changes.
    const int old = m_nSensor;
    const int now = SelectedSensor();
    m_nSensor = now;
    if (old == now)
        return;
    ShowForSensor(FALSE);
    LayoutForSensor();
    // Pending corrections are settled first, so that the conversion starts from numbers that fit
    // together. Without a sensor the range was hidden, and this step is skipped.
    if (old != kNoSensor)
        ApplyRangeScaling();

    // Read only now, because the steps above may have rewritten the edits. Changes not listed
    // below need no conversion: 0 to 10 V and 0 to 20 mA share one formula, and the Pt100 numbers
    // already satisfy it.
    const int min = EditInt(IDC_ANALOG_MIN), max = EditInt(IDC_ANALOG_MAX), off = EditInt(IDC_ANALOG_OFFSET);
    const double g = EditDouble(IDC_ANALOG_GAIN);
    const bool toLinear = now == kVolt10 || now == kMilliAmp20;
    const bool fromLinear = old == kVolt10 || old == kMilliAmp20;
    if (old == kMilliAmp4To20 && toLinear) {
        // The maximum is kept and the slope is spread over 1000 steps instead of 800: range 0 to
        // 1000 with gain 1.25 becomes gain 1.00 and offset 0.
        const int t = static_cast<int>(g * 0.8 * 1000);
        const double g2 = TensRound(t) * 0.001;
        SetGainText(g2, FALSE);
        const int min2 = static_cast<int>(max - 1000 * g2);
        SetEditInt(IDC_ANALOG_MIN, min2);
        SetEditInt(IDC_ANALOG_OFFSET, min2);
        SetHundredths(TensRound(t) / 10);
        // If rounding changed the gain or the offset is out of bounds, the call below recomputes
        // the range from what the edits hold.
        m_nPendingRemainder = TensRemainder(t);
        m_nPendingOffset = min2;
        ApplyRangeScaling();
    } else if (old == kNoSensor && toLinear) {
        // While hidden, the maximum followed gain and offset; the minimum is set here to the
        // offset, as the linear formula requires.
        SetEditInt(IDC_ANALOG_MIN, off);
    } else if (fromLinear && now == kMilliAmp4To20) {
        // The reverse conversion: gain 1.00 with maximum 1000 becomes 1.25, with minimum 0 and
        // offset -250.
        const int t = static_cast<int>(g * 1.25 * 1000);
        const double g2 = TensRound(t) * 0.001;
        SetEditInt(IDC_ANALOG_MIN, static_cast<int>(max - 800 * g2));
        SetEditInt(IDC_ANALOG_OFFSET, static_cast<int>(max - 1000 * g2));
        // The unlimited gain has to be stored before the call below. A gain of 10 turns into 12.5,
        // the text is held at 10, and only the pending value tells ApplyRangeScaling to recompute
        // the range.
        m_dPendingGain = g2;
        m_nPendingMaximum = 0;
        const double held = std::clamp(g2, -static_cast<double>(kGainMax), static_cast<double>(kGainMax));
        SetGainText(held, FALSE);
        SetHundredths(HundredthsOf(held));
        ApplyRangeScaling();
    } else if (old == kPt100 && now == kMilliAmp4To20) {
        // Here the minimum is kept instead: for -50 with gain 0.25 the new gain is 0.31, the
        // offset -50 - 62 = -112 and the maximum -50 + 248 = 198.
        const double m = std::clamp(g * 1.25, -static_cast<double>(kGainMax), static_cast<double>(kGainMax));
        const int t = static_cast<int>(m * 1000);
        const double g2 = TensRound(t) * 0.001;
        SetGainText(g2, FALSE);
        SetEditInt(IDC_ANALOG_OFFSET, static_cast<int>(min - 200 * g2));
        SetEditInt(IDC_ANALOG_MAX, static_cast<int>(min + 800 * g2));
        SetHundredths(TensRound(t) / 10);
    } else if (old == kNoSensor && now == kMilliAmp4To20) {
        SetEditInt(IDC_ANALOG_MIN, static_cast<int>(max - 800 * g));
    } else if (now == kPt100) {
        SetPt100Range();
    }
    SetModified(TRUE);
}

void CMeasuringPage::UpdateDecimalsExample()
{
    CString text;
    if (CWnd* w = GetDlgItem(IDC_ANALOG_DECIMALS))
        w->GetWindowText(text);
    const int n = text.GetLength() == 1 && text[0] >= u'0' && text[0] <= u'9' ? text[0] - u'0' : -1;
    SetEditText(IDC_ANALOG_DECIMALS_EXAMPLE, DecimalsExample(n));
}

void CMeasuringPage::SettleGroupAndRows()
{
    // Brings edits and members together before the values are used further; a sensor number
    // outside the known measuring ones is left as it is.
    if (m_nSensor >= 0 && m_nSensor < kNoSensor)
        ApplyRangeScaling();
    if (!m_bRowsHaveReference)
        return;
    for (int r = 0; r < 2; ++r) {
        if (m_bReferenceRow[r]) {
            // Where the reference replaces the number, a leftover number is not stored beside it.
            if (ReferenceClearsValue())
                m_nValue[r] = 0;
        } else {
            // The reverse rule: a plain number carries no block, so one chosen before the
            // reference was switched off is dropped.
            m_pRefBlockRow[r] = nullptr;
            if (m_cboReferenceRow[r].GetSafeHwnd() && m_cboReferenceRow[r].GetCount() > 0)
                m_cboReferenceRow[r].SetCurSel(0);
        }
    }
}

// ------------------------------------------------------------------ handlers

void CMeasuringPage::OnSensorSelect()
{
    // Needs no check of the counter, since CB_SETCURSEL sends no selection message and only the
    // user gets here.
    OwnChange own(m_nOwnChange);
    OnSensorChange();
}

void CMeasuringPage::OnGainEdited()
{
    // Only typing reaches the coupling. Without the check, the new maximum would call
    // OnMaximumEdited, which would rewrite the gain under the user's cursor.
    if (m_nOwnChange == 0) {
        OwnChange own(m_nOwnChange);
        OnGainChange();
    }
}

void CMeasuringPage::OnOffsetEdited()
{
    if (m_nOwnChange == 0) {
        OwnChange own(m_nOwnChange);
        OnOffsetChange();
    }
}

void CMeasuringPage::OnMinimumEdited()
{
    if (m_nOwnChange == 0) {
        OwnChange own(m_nOwnChange);
        OnMinimumChange();
    }
}

void CMeasuringPage::OnMaximumEdited()
{
    if (m_nOwnChange == 0) {
        OwnChange own(m_nOwnChange);
        OnMaximumChange();
    }
}

void CMeasuringPage::OnDecimalsEdited()
{
    // The example follows every change, including the page's own, while only the user's change
    // marks the page as modified.
    UpdateDecimalsExample();
    if (m_nOwnChange == 0)
        SetModified(TRUE);
}

void CMeasuringPage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The layer hands the sending control as the scroll bar.
    if (pScrollBar && reinterpret_cast<CWnd*>(pScrollBar) == GetDlgItem(IDC_ANALOG_GAIN_SPIN)) {
        // A spin step is the user's change of the gain.
        OwnChange own(m_nOwnChange);
        // The hundredths field holds the position of the spin: 124 becomes "1.24". The spin goes
        // down to -1000 on every page, so SetGainText may raise the gain to its lower bound, and
        // OnGainChange then writes the matching hundredths back.
        SetGainText(EditInt(IDC_ANALOG_GAIN_HUNDREDTHS) * 0.01, TRUE);
        OnGainChange();
    }
    CParamPage::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CMeasuringPage::OnUnit(UINT id)
{
    m_nUnit = id == IDC_ANALOG_CELSIUS ? 0 : 1;
    SetPt100Range();
    SetModified(TRUE);
}

void CMeasuringPage::OnResolution(UINT id)
{
    m_nResolution = id == IDC_ANALOG_RES_1 ? 0 : 1;
    SetPt100Range();
    SetModified(TRUE);
}

// The button that was clicked, whichever way (mouse, Space, mnemonic).
void CMeasuringPage::OnRowReference(UINT id)
{
    const int r = RowOf(id);
    m_bReferenceRow[r] = !m_bReferenceRow[r];
    // Switching on takes the list's current entry at once, so the user need not select it again;
    // switching off forgets the block. The flag must be flipped first, as ShowRows reads it.
    m_pRefBlockRow[r] = m_bReferenceRow[r] ? SelectedBlock(r) : nullptr;
    ShowRows();
    // Different controls of the row are visible now, so the tab order is built again.
    RebuildTabOrder();
    SetModified(TRUE);
}

void CMeasuringPage::OnRowList(UINT id)
{
    const int r = RowOf(id);
    m_pRefBlockRow[r] = SelectedBlock(r);
    SetModified(TRUE);
}

void CMeasuringPage::OnHoldRange(UINT id) { HoldInt(id, kRangeLo, kRangeHi); }

void CMeasuringPage::OnHoldOffset() { HoldInt(IDC_ANALOG_OFFSET, -kOffsetLimit, kOffsetLimit); }

void CMeasuringPage::OnHoldRow0() { OnHoldRow(IDC_ANALOG_ON); }
void CMeasuringPage::OnHoldRow1() { OnHoldRow(IDC_ANALOG_OFF); }
void CMeasuringPage::OnReferenceRow0() { OnRowReference(IDC_ANALOG_ON_REFERENCE); }
void CMeasuringPage::OnReferenceRow1() { OnRowReference(IDC_ANALOG_OFF_REFERENCE); }
void CMeasuringPage::OnListRow0() { OnRowList(IDC_ANALOG_ON_REF_BLOCK); }
void CMeasuringPage::OnListRow1() { OnRowList(IDC_ANALOG_OFF_REF_BLOCK); }

void CMeasuringPage::OnHoldRow(UINT id)
{
    int lo = 0, hi = 0;
    RowLimits(RowOf(id), &lo, &hi);
    HoldInt(id, lo, hi);
}

void CMeasuringPage::HoldInt(UINT id, int lo, int hi)
{
    CString text;
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->GetWindowText(text);
    // An empty text or a lone "-" would read as 0 and could be replaced while the user is still
    // typing.
    bool digit = false;
    for (int i = 0; i < text.GetLength(); ++i)
        digit = digit || (text[i] >= u'0' && text[i] <= u'9');
    // Text that is no number is left alone.
    if (!digit)
        return;
    const int v = EditInt(id);
    // The write sends EN_UPDATE once more, but by then the value is inside the limits and the
    // nested call changes nothing.
    if (v > hi)
        SetEditInt(id, hi);
    else if (v < lo)
        SetEditInt(id, lo);
}

void CMeasuringPage::OnHoldGain()
{
    if (!m_editGain.GetSafeHwnd())
        return;
    double g = 0;
    // A half-typed number is left alone, so the gain can be cleared and entered anew.
    if (!ParseStandard(m_editGain.GetNumericText(m_editGain.GetText(), true), g))
        return;
    if (g > kGainMax) {
        SetEditText(IDC_ANALOG_GAIN, u"10");
        // The hundredths are set along with the text, so that the next spin step starts from the
        // limit and not from an older position.
        SetHundredths(1000);
    } else if (g < m_dGainMin) {
        SetGainText(m_dGainMin, FALSE);
        SetHundredths(static_cast<int>(m_dGainMin * 100));
    }
}

void CMeasuringPage::OnHoldDecimals()
{
    if (EditInt(IDC_ANALOG_DECIMALS) > 3)
        SetEditText(IDC_ANALOG_DECIMALS, u"3");
}
