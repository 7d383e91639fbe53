// The PI trend view beside a simulation: one tab per PI controller of the
// program, each plotting the controller's output (AQ), set point (SP) and
// process value (PV) over time. The pages only read their blocks.
#pragma once

#include "app/controls/trendchart.h"
#include "platform/ui/propsheet.h"
#include "properties/sheetframe.h"

#include <vector>

class CBlockAnalog;

// ---- the axis rules, kept apart so that they are checked without a window

// The grid step around a value: 5 strictly inside +-1000, 50 strictly
// inside +-10000, else 500.
int TrendAxisStep(double value);
// The set point's and process value's step at the start: 5 strictly inside
// +-1000, else 50; a process value that had to be limited always gets 50.
int TrendStartStep(double value, bool limited);

struct TrendAxis {
    double lower = 0;
    double upper = 0;
};
// The axis after a sample whose curves span min..max: it widens past a
// value that left it and narrows to three steps beyond the values, rounded
// up to a span that is a multiple of six when asked.
TrendAxis FollowTrendAxis(const TrendAxis& current, double min, double max, bool spanOfSix);

// The process value: raw x gain + offset, limited to -32768..32767 (a gain
// that is not a finite number gives a limit). limited says whether it was.
double TrendProcessValue(int raw, double gain, int offset, bool* limited = nullptr);

class CPropPagePITrendView : public CPropertyPage {
    DECLARE_DYNAMIC(CPropPagePITrendView)
public:
    CPropPagePITrendView();
    ~CPropPagePITrendView() override;

    // The values the page plots, read from its block.
    double OutputValue() const;
    double SetPointValue() const;
    double ProcessValue(bool* limited = nullptr) const;

    // One sample at the given time (the timer's tick with the clock's time).
    void Sample(TrendTime now);
    // "Set Period": the period in the edit, or the message when it is no number in 1..300.
    void OnSetPeriod();

    int m_nPeriod = 1;
    int m_bShowPV = TRUE;
    int m_bShowSP = TRUE;
    int m_bShowAQ = TRUE;
    CBlockAnalog* m_pBlock = nullptr;
    CTrendChart m_chart;

    static constexpr UINT_PTR kTimer = 4598;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowLine(UINT nID);
    // The PC's time; the tests give their own.
    virtual TrendTime Now() const;

    void DefineCurve(int curve, BOOL show);
    // The chart's time range: the last 100 sampling periods.
    void ShowLastPeriods(TrendTime now);
    // Value per pixel of an axis: the span over the plot's height.
    void SetScale(double& scale, const TrendAxis& axis) const;

    DECLARE_MESSAGE_MAP()
};

class CPropSheetPITrendView : public CParamSheetFrame {
    DECLARE_DYNAMIC(CPropSheetPITrendView)
public:
    // One tab per PI controller of the view's document, in list order.
    CPropSheetPITrendView(LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage = 0);
    ~CPropSheetPITrendView() override;

    BOOL OnApplyNow() override { return TRUE; } // the view edits nothing
    BOOL OnInitDialog() override;

    std::vector<CPropPagePITrendView*> m_trendPages;
};

// The tab titles of the open trend sheet ("B0001"), one per page.
extern std::vector<CString> g_strTrendTitles;
// Where the trend sheet last stood (kept for the program run).
extern CRect g_rcTrendSheet;
