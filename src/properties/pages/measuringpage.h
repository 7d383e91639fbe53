// The measuring-range group the analog pages share (comparator family, ramp,
// PI controller, PWM): the sensor of the analog input, its range "Minimum"
// and "Maximum", the same scaling seen as "Gain" and "Offset", the PT100
// presets by unit and resolution, and the decimals of the message texts.
// Both faces stay consistent while either is edited; the rounding that is
// left is settled before the values are applied. Also the two value rows
// (edits 1023 and 1026) that the comparator, ramp and PI controller can take
// from another block ("Reference").
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "properties/parampage.h"

class CBlockAnalog;

// ---- the arithmetic of the scaling, in the page's roundings
namespace measuring {
// Sensors of the "Sensor" list.
enum Sensor { kVolt10 = 0, kMilliAmp20 = 1, kMilliAmp4To20 = 2, kPt100 = 3, kNoSensor = 4 };
// Rounds to a multiple of ten: non-negative values half up, negative ones toward zero.
int TensRound(int t);
// The remainder TensRound dropped (with the sign of t).
int TensRemainder(int t);
// The gain taken to hundredths from a quotient: (tens rounding of trunc(q x 1000)) x 0.001.
double GainToHundredths(double q, int* remainder);
// trunc(v x 10) rounded to tens, divided by 10.
int IntegerRound(double v);
// trunc(g x 1000) / 10.
int HundredthsOf(double g);
// The PT100 preset; a unit or resolution outside its two choices takes the first row.
struct Pt100Preset {
    int minimum, maximum;
    double gain;
    int hundredths, offset;
};
Pt100Preset Pt100PresetOf(int unit, int resolution);
// The example text of the decimals: "+12345" .. "+12.345"; empty for any other count.
CString DecimalsExample(int decimals);
} // namespace measuring

class CMeasuringPage : public CParamPage {
    DECLARE_DYNAMIC(CMeasuringPage)
public:
    // gainMin: -10 on most pages, 0 where the gain may not be negative.
    CMeasuringPage(UINT nIDTemplate, double gainMin);

    BOOL HasValueBox() const override { return TRUE; }
    // Texts the exchange writes run no coupling; the pages exchange in ExchangeFields.
    void DoDataExchange(CDataExchange* pDX) final;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // ---- the group's operations
    void OnSensorChange();
    void LayoutForSensor();
    void OnGainChange();
    void OnOffsetChange();
    void OnMinimumChange();
    void OnMaximumChange();
    // Settles the pending rounding into the controls and members.
    void ApplyRangeScaling();
    void SetPt100Range();
    void UpdateDecimalsExample();

    // ---- measuring range
    int m_nSensor = 0;
    int m_nMinimum = 0;
    int m_nMaximum = 1000;
    double m_dGain = 1.0;
    int m_nGainHundredths = 0;
    int m_nOffset = 0;
    int m_nUnit = 0;
    int m_nResolution = 1;
    int m_nDecimals = 0;
    // The last coupling step not yet settled.
    int m_nPendingMaximum = 0;
    int m_nPendingMinimum = 0;
    double m_dPendingGain = 0;
    int m_nPendingRemainder = 0;
    int m_nPendingOffset = 0;

    // ---- the two value rows: On/Off, L1/L2, SP/Mq, Range Min/Max
    int m_nValue[2] = {0, 0};
    BOOL m_bReferenceRow[2] = {FALSE, FALSE};
    CBlockObj* m_pRefBlockRow[2] = {nullptr, nullptr};
    CComboBox m_cboReferenceRow[2];
    BOOL m_bReferenceAllowed = FALSE;

    CCtrlTipWnd m_wndTip;

protected:
    virtual void ExchangeFields(CDataExchange* pDX) = 0;
    // Block to members and back for the group and the rows (references
    // slots 1 and 2 when rows is 2, slot 1 when 1, none when 0).
    void FillMeasuring(const CBlockAnalog* block, int refRows);
    void CopyMeasuring(CBlockAnalog* block, int refRows) const;
    // The record's measuring fields, the protection and the name.
    void PackMeasuring(AnalogParamRecord& r) const;

    // ---- exchange pieces, in the order each page asks for them
    void DDX_Sensor(CDataExchange* pDX);
    void DDX_Range(CDataExchange* pDX);
    void DDX_Hundredths(CDataExchange* pDX);
    void DDX_Gain(CDataExchange* pDX);
    void DDX_Offset(CDataExchange* pDX);
    void DDX_Row(CDataExchange* pDX, int row);
    void DDX_Decimals(CDataExchange* pDX);
    void DDX_UnitAndResolution(CDataExchange* pDX);
    // A real number of a numeric edit, in the locale's signs; "Please enter a number." when it is none.
    static void DDX_Real(CDataExchange* pDX, int id, CNumericEdit& edit, double& value);

    // ---- OnInitDialog steps
    // The edits' kinds and the spin ranges of the group and the rows.
    void SetUpGroup();
    // The sensor's controls enabled or disabled, the PT100 groups shown or hidden.
    void ShowForSensor(BOOL initial);
    // The two reference lists over their rows, filled (or left empty).
    void CreateRowLists(BOOL fill, UINT firstOfRow0, UINT firstOfRow1);
    // A row's edit and spin (and label, when it has one) or its list.
    void ShowRow(int row);
    void AddGroupHints();
    // The rows' value limits while typing.
    virtual void RowLimits(int row, int* lo, int* hi) const;
    // A referenced row's typed value becomes 0 at OnOK (the PI controller keeps it).
    virtual BOOL ReferenceClearsValue() const { return TRUE; }
    // The label of a row that hides with its edit, or 0.
    virtual UINT RowLabel(int row) const;
    // The rows as the references say (the comparator also labels them by kind).
    virtual void ShowRows();
    // The page's tab order after a row changed between typed and referenced.
    virtual void RebuildTabOrder() {}
    // Re-chains the tab order of the controls in the order given (missing ones are passed over).
    static void ChainTabOrder(const std::vector<CWnd*>& chain);
    // OnOK of the group and the rows: the range settled, the references as the rows show them.
    void SettleGroupAndRows();

    // ---- handlers
    void OnSensorSelect();
    void OnGainEdited();
    void OnOffsetEdited();
    void OnMinimumEdited();
    void OnMaximumEdited();
    void OnDecimalsEdited();
    void OnUnit(UINT id);
    void OnResolution(UINT id);
    void OnRowReference(UINT id);
    void OnRowList(UINT id);
    void OnReferenceRow0();
    void OnReferenceRow1();
    void OnListRow0();
    void OnListRow1();
    void OnHoldRange(UINT id);
    void OnHoldOffset();
    void OnHoldGain();
    void OnHoldDecimals();
    void OnHoldRow(UINT id);
    void OnHoldRow0();
    void OnHoldRow1();
    // A field's text held in lo..hi; text that is no number is left alone.
    void HoldInt(UINT id, int lo, int hi);
    // Gain follows the range: after a change of the minimum (TRUE) or the maximum.
    void OnRangeChange(BOOL minimum);

    // ---- the controls
    double EditDouble(UINT id);
    int EditInt(UINT id);
    // Texts the page writes itself run no coupling.
    void SetEditText(UINT id, const CString& text);
    void SetEditInt(UINT id, int value);
    void SetGainText(double gain, BOOL twoDecimals);
    void SetHundredths(int value);
    CBlockObj* SelectedBlock(int row);
    int SelectedSensor() const;
    static int RowOf(UINT id);

    const double m_dGainMin;
    CNumericEdit m_editGain{2, 2};
    CIntegerEdit m_editMinimum{5};
    CIntegerEdit m_editMaximum{5};
    CIntegerEdit m_editOffset{5};
    CIntegerEdit m_editRow[2];
    int m_nOwnChange = 0;
    // Template places of the range and parameter rows, for LayoutForSensor.
    struct Place {
        UINT id;
        CRect rect;
    };
    std::vector<Place> m_places;
    BOOL m_bRowsHaveReference = FALSE;

    DECLARE_MESSAGE_MAP()
};
