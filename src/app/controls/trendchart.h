// A child window that plots up to three curves of timed samples against a
// sliding time axis, with a value scale at each side of the plot; the PI
// trend page's chart of output, set point and process value.
#pragma once

#include "platform/ui/wnd.h"

#include <cstdint>
#include <ctime>
#include <vector>

using TrendTime = std::int64_t; // seconds since the epoch

struct TrendSample {
    double value;
    TrendTime time;
};

struct TrendCurve {
    BOOL show = FALSE;
    COLORREF colour = 0;
    int penStyle = 0;
    int penWidth = 0;
    int scale = 0; // 0 left, otherwise right
    std::vector<TrendSample> samples;
    int stored = 0;
    int oldest = 0;
    int next = 0;
};

// Slots of every curve's ring: one always stays free, so a curve shows 101 samples.
extern int g_nTrendCapacity;

class CTrendChart : public CWnd {
public:
    CTrendChart();
    ~CTrendChart() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The two values and the name are the caller's; the chart keeps pen, scale and visibility.
    virtual void SetCurve(int curve, int penStyle, COLORREF colour, int penWidth, double, double, LPCTSTR, int scale,
                          BOOL show);
    virtual void SetLeftRange(const double* min, const double* max);
    virtual void SetRightRange(const double* min, const double* max);
    virtual void SetTimeRange(const TrendTime* start, const TrendTime* end, BOOL keepScale);
    virtual int AddSample(int curve, const TrendTime* time, const double* value);
    // Smallest and largest value of the curve's samples; FALSE when it has none.
    BOOL GetCurveMinMax(double* min, double* max, int curve) const;
    virtual void RecalcLayout(BOOL resetMargins);
    virtual void DrawChart(CDC* pDC);

    // The samples of a curve, oldest first, and the points its polyline gets.
    std::vector<TrendSample> GetSamples(int curve) const;
    std::vector<POINT> CurvePoints(int curve) const;
    // The time label k (0 newest, at the right) for a local time of day.
    CString TimeLabel(int k, const std::tm& now) const;

    CRect m_rcClient;
    CRect m_rcInner;
    CRect m_rcPlot;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nTopMargin = 0;
    int m_nBottomUnit = 0;
    COLORREF m_crBack = 0xFFFFFF;
    BOOL m_bBorder = FALSE;
    BOOL m_bAutoScroll = FALSE;
    TrendCurve m_curves[3];
    double m_dLeftMin = -32768.0, m_dLeftMax = 32767.0, m_dLeftScale = 1.0;
    double m_dRightMin = -32768.0, m_dRightMax = 32767.0, m_dRightScale = 1.0;
    TrendTime m_tStart = 0;
    TrendTime m_tEnd = 0;
    double m_dSecPerPixel = 1.0;
    LOGFONT m_lfChart{};
    CFont m_font;
    int m_nTextHeight = 0;
    int m_nTimeStep = 1;

protected:
    virtual void DrawBackground(CDC* pDC);
    virtual void DrawCurves(CDC* pDC);
    virtual void DrawCurve(CDC* pDC, int curve);
    virtual void DrawAxes(CDC* pDC);
    virtual void DrawValueAxis(CDC* pDC);
    virtual void DrawTimeAxis(CDC* pDC);
    // The PC's local time of day; the time labels read it.
    virtual std::tm CurrentLocalTime() const;
    void OnPaint() override;
};
