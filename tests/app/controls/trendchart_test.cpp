// The trend chart: its sample rings, auto-scroll, plot layout, polyline points,
// time labels with an injected clock, and empty ranges that draw no grid.
#include "app/controls/trendchart.h"

#include "platform/ui/qtdc.h"

#include "controls_test_env.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
// Tests declare this before the chart, so the chart is destroyed first and its parent window is
// still there.
struct Parent {
    Parent()
    {
        wnd.CreateEx(0, nullptr, u"Trend", WS_OVERLAPPEDWINDOW, 0, 0, 800, 400, nullptr, nullptr);
    }
    ~Parent() { wnd.DestroyWindow(); }
    CWnd wnd;
};

class FixedClockChart : public CTrendChart {
public:
    std::tm now{};

protected:
    // Replaces the clock reading with the time set in now, so a label does not depend on when the
    // test runs.
    std::tm CurrentLocalTime() const override { return now; }
};
} // namespace

TEST(TrendChart, RingKeepsTheNewest101SamplesIn102Slots)
{
    CTrendChart chart;
    // Value i is stored at time 1000 + i. Of the values 0 to 149 the newest 101 are 49 to 149.
    for (int i = 0; i < 150; ++i) {
        const TrendTime t = 1000 + i;
        const double v = i;
        chart.AddSample(0, &t, &v);
    }
    const auto samples = chart.GetSamples(0);
    ASSERT_EQ(samples.size(), 101u);
    EXPECT_EQ(samples.front().value, 49.0);
    EXPECT_EQ(samples.back().value, 149.0);
    // All 102 slots are filled, yet one is kept out of the samples handed back. It holds 48, which
    // would be the minimum if it counted.
    EXPECT_EQ(chart.m_curves[0].stored, 102);
    EXPECT_EQ(chart.m_curves[0].samples.size(), 102u); // never grows past the ring
    double lo = 0, hi = 0;
    ASSERT_TRUE(chart.GetCurveMinMax(&lo, &hi, 0));
    EXPECT_EQ(lo, 49.0); // the free slot's dropped sample does not count
    EXPECT_EQ(hi, 149.0);
    // Curve 1 has received no sample, so there is no minimum or maximum to give.
    EXPECT_FALSE(chart.GetCurveMinMax(&lo, &hi, 1));
}

TEST(TrendChart, AutoScrollMovesBothEnds)
{
    CTrendChart chart;
    const TrendTime start = 5000, end = 5100;
    chart.SetTimeRange(&start, &end, TRUE);
    const double v = 1;
    TrendTime t = 5050;
    chart.AddSample(0, &t, &v);
    EXPECT_EQ(chart.m_tEnd, 5100); // auto-scroll is off
    chart.m_bAutoScroll = TRUE;
    // The sample lies 3 seconds past the end, so both ends move by 3 and the range stays 100
    // seconds long.
    t = 5103;
    chart.AddSample(0, &t, &v);
    EXPECT_EQ(chart.m_tStart, 5003);
    EXPECT_EQ(chart.m_tEnd, 5103);
}

TEST(TrendChart, PlotWidthGrowsToWholeHundreds)
{
    Parent parent;
    struct Row {
        int clientWidth, plotWidth;
    };
    // Inner width less a sixth on each side: 655 gives 437, 656 gives 438, 600 gives 400.
    for (const Row& r : {Row{655, 501}, Row{656, 500}, Row{600, 400}}) {
        CTrendChart chart;
        ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, r.clientWidth, 300), &parent.wnd, 12000));
        EXPECT_EQ(chart.m_rcPlot.Width(), r.plotWidth) << r.clientWidth;
        EXPECT_EQ(chart.m_rcPlot.top, 30);
        EXPECT_EQ(chart.m_rcPlot.bottom, 300 - 60);
    }
}

TEST(TrendChart, SamplesOnOnePixelGiveOnePointAndOutsideTheRangeNone)
{
    Parent parent;
    CTrendChart chart;
    ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), &parent.wnd, 12000));
    chart.SetCurve(0, PS_SOLID, RGB(255, 0, 0), 1, 0, 100, u"AQ", 0, TRUE);
    // Pixel offsets are cut, not rounded: times 100 and 101 give 50 and 50.5, both 50, and 104
    // gives 52.
    const TrendTime start = 0, end = 800; // 2 seconds a pixel on a plot 400 wide
    chart.SetTimeRange(&start, &end, TRUE);
    chart.RecalcLayout(FALSE);
    const double v = 0;
    for (TrendTime t : {TrendTime(100), TrendTime(101), TrendTime(104), TrendTime(900)})
        chart.AddSample(0, &t, &v);
    const auto pts = chart.CurvePoints(0);
    ASSERT_EQ(pts.size(), 2u); // 100 and 101 share a pixel; 900 lies past the range
    EXPECT_EQ(pts[0].x, chart.m_rcPlot.left + 50);
    EXPECT_EQ(pts[1].x, chart.m_rcPlot.left + 52);
    // The height follows the left axis, whose low end is -32768 here, and not the 0 to 100 given
    // to SetCurve.
    EXPECT_EQ(pts[0].y, static_cast<int>(chart.m_rcPlot.bottom - (0 + 32768.0) / chart.m_dLeftScale));
}

TEST(TrendChart, TimeLabelsWrapPastMidnight)
{
    FixedClockChart chart;
    chart.now.tm_hour = 0;
    chart.now.tm_min = 0;
    chart.now.tm_sec = 5;
    // Label 0 is the current time and each further label lies 10 seconds earlier, so label 10 is
    // 100 seconds before 00:00:05.
    EXPECT_EQ(chart.TimeLabel(0, chart.now), CString(u"00:00:05"));
    EXPECT_EQ(chart.TimeLabel(1, chart.now), CString(u"23:59:55"));
    EXPECT_EQ(chart.TimeLabel(2, chart.now), CString(u"23:59:45"));
    EXPECT_EQ(chart.TimeLabel(10, chart.now), CString(u"23:58:25"));
}

TEST(TrendChart, EmptyRangeOrFlatPlotDrawsNoGridAndNoCurve)
{
    Parent parent;
    // At 300 only the value range is empty. At 12 the margins of 30 above and 60 below leave the
    // plot no height either.
    for (int height : {300, 12}) {
        CTrendChart chart;
        ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, height), &parent.wnd, 12000));
        const double five = 5;
        chart.SetLeftRange(&five, &five);
        chart.SetCurve(0, PS_SOLID, RGB(255, 0, 0), 1, 0, 0, u"AQ", 0, TRUE);
        chart.RecalcLayout(FALSE);
        // Dated at the end of the time range and not past it, so the missing points are not owed
        // to the time.
        const TrendTime t = chart.m_tEnd;
        chart.AddSample(0, &t, &five);
        EXPECT_TRUE(chart.CurvePoints(0).empty()) << height;
        QImage img(600, std::max(height, 1), QImage::Format_RGB32);
        CQtDC dc(&img);
        chart.DrawChart(&dc); // ends: the value axis no longer loops on a zero step
        SUCCEED();
    }
}
