/*
 * Keeps up to three curves of timed values in fixed-size rings and draws them in a plot with a
 * value scale on either side and clock times below. AddSample fills a ring, GetSamples unrolls it
 * oldest first, and CurvePoints turns the result into pixels for DrawCurve. RecalcLayout derives
 * the plot rectangle and the units per pixel that CurvePoints and the value axis divide by, so it
 * has to run after a change of value range, border or margins. The setters do not repaint; the
 * caller has to invalidate the window.
 */
#include "app/controls/trendchart.h"

#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Shared by all charts and used as the modulus of each curve's next and oldest, so it must not
// change while a curve holds samples.
int g_nTrendCapacity = 102;

namespace {
// Coordinates far outside any window still fit an int and draw nothing visible.
int ToPixel(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The clamp comes before the cast, because converting a double that does not fit an int is
    // undefined.
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

// A scale is used as a divisor, so zero and non-finite values are refused; a negative one, from a
// range given high to low, passes.
bool UsableScale(double s) { return std::isfinite(s) && s != 0.0; }
} // namespace

CTrendChart::CTrendChart()
{
    g_nTrendCapacity = 102;
    m_lfChart.lfHeight = -8;
    m_lfChart.lfWeight = 700;
    m_lfChart.lfQuality = 2; // PROOF_QUALITY
    m_lfChart.lfPitchAndFamily = FF_SWISS;
    std::u16string face = u"Ariel";
    std::copy(face.begin(), face.end(), m_lfChart.lfFaceName);
    m_font.CreateFontIndirect(&m_lfChart);
    const TrendTime now = static_cast<TrendTime>(std::time(nullptr));
    const TrendTime start = now - 100;
    // The first window covers the last 100 seconds. The plot has no width yet, so the time scale
    // is left to RecalcLayout.
    SetTimeRange(&start, &now, TRUE);
}

CTrendChart::~CTrendChart()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTrendChart::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The border style is kept from the window and drawn by DrawBackground inside the client area
    // instead.
    m_bBorder = (dwStyle & WS_BORDER) != 0;
    if (!CWnd::Create(nullptr, u"", dwStyle & ~WS_BORDER, rect, pParentWnd, nID))
        return FALSE;
    // The rectangle goes from parent to screen to own client coordinates, so a child at
    // (10,20)-(310,220) gets (0,0)-(300,200).
    CRect r(rect);
    if (pParentWnd)
        pParentWnd->ClientToScreen(&r);
    ScreenToClient(&r);
    m_rcClient = r;
    RecalcLayout(TRUE);
    return TRUE;
}

void CTrendChart::SetCurve(int curve, int penStyle, COLORREF colour, int penWidth, double, double, LPCTSTR, int scale,
                           BOOL show)
{
    if (curve < 0 || curve > 2)
        return;
    TrendCurve& c = m_curves[curve];
    c.penStyle = penStyle;
    c.colour = colour;
    c.penWidth = penWidth;
    c.scale = scale;
    c.show = show;
}

void CTrendChart::SetLeftRange(const double* min, const double* max)
{
    // Only the limits change here; m_dLeftScale stays at the old range until RecalcLayout runs.
    m_dLeftMin = *min;
    m_dLeftMax = *max;
}

void CTrendChart::SetRightRange(const double* min, const double* max)
{
    m_dRightMin = *min;
    m_dRightMax = *max;
}

void CTrendChart::SetTimeRange(const TrendTime* start, const TrendTime* end, BOOL keepScale)
{
    m_tStart = *start;
    m_tEnd = *end;
    // Both end seconds count: 0 to 99 on 200 pixels gives 100 / 200 = 0.5 seconds per pixel. With
    // keepScale the window just slides.
    if (!keepScale && m_rcPlot.Width() > 0)
        m_dSecPerPixel = static_cast<double>(m_tEnd - m_tStart + 1) / m_rcPlot.Width();
}

int CTrendChart::AddSample(int curve, const TrendTime* time, const double* value)
{
    if (curve < 0 || curve > 2)
        return 0;
    TrendCurve& c = m_curves[curve];
    // The vector grows by one slot until the ring is full, so next always points at an existing
    // element when the sample is written.
    if (c.stored < g_nTrendCapacity) {
        c.samples.push_back({});
        ++c.stored;
    }
    c.samples[static_cast<size_t>(c.next)] = TrendSample{*value, *time};
    c.next = (c.next + 1) % g_nTrendCapacity;
    // Meeting oldest means the ring is full, and the oldest sample is given up to keep one slot
    // free. The 102nd sample lands in slot 101, next wraps to 0 and oldest moves to 1.
    if (c.next == c.oldest)
        c.oldest = (c.oldest + 1) % g_nTrendCapacity;
    // Start and end move by the same amount, so the span is kept: 0..100 becomes 3..103 for a
    // sample at 103. Older samples move nothing.
    if (m_bAutoScroll && *time > m_tEnd) {
        const TrendTime start = m_tStart + (*time - m_tEnd);
        SetTimeRange(&start, time, TRUE);
    }
    return 1;
}

std::vector<TrendSample> CTrendChart::GetSamples(int curve) const
{
    std::vector<TrendSample> out;
    if (curve < 0 || curve > 2)
        return out;
    const TrendCurve& c = m_curves[curve];
    if (c.stored == 0)
        return out;
    // Adding the capacity keeps the difference positive after a wrap: next 4 and oldest 5 give (4
    // - 5 + 102) % 102 = 101.
    const int count = (c.next - c.oldest + g_nTrendCapacity) % g_nTrendCapacity;
    for (int n = 0, i = c.oldest; n < count; ++n, i = (i + 1) % c.stored)
        out.push_back(c.samples[static_cast<size_t>(i)]);
    return out;
}

BOOL CTrendChart::GetCurveMinMax(double* min, double* max, int curve) const
{
    // Only the curve's samples: the free slot may hold one that was dropped.
    const std::vector<TrendSample> s = GetSamples(curve);
    // Without samples the caller's two values are left untouched.
    if (s.empty())
        return FALSE;
    *min = *max = s[0].value;
    for (const TrendSample& x : s) {
        *min = std::min(*min, x.value);
        *max = std::max(*max, x.value);
    }
    return TRUE;
}

void CTrendChart::RecalcLayout(BOOL resetMargins)
{
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        // The font is rebuilt from m_lfChart each time, so a changed LOGFONT takes effect here;
        // the old one has to be released first.
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&m_lfChart);
        CFont* old = dc.SelectObject(&m_font);
        m_nTextHeight = dc.GetTextExtent(u"A").cy;
        dc.SelectObject(old);
    }
    m_rcInner = m_rcClient;
    if (m_bBorder)
        m_rcInner.DeflateRect(2, 2);
    if (resetMargins) {
        // The bottom unit is applied twice below, leaving room for the slanted time labels. An
        // inner area of 300 x 200 gives margins of 20 at the top, 40 at the bottom and 50 at each
        // side.
        m_nTopMargin = m_nBottomUnit = m_rcInner.Height() / 10;
        m_nLeftMargin = m_nRightMargin = m_rcInner.Width() / 6;
    }
    m_rcPlot.left = m_rcInner.left + m_nLeftMargin;
    m_rcPlot.right = m_rcInner.right - m_nRightMargin;
    const int w = m_rcPlot.Width();
    // The plot is widened into the side margins to about a multiple of 100, for even ticks of the
    // time axis. 250 grows by 25 on each side to 300; an odd gap ends one pixel over, as 267
    // becomes 301.
    if (w > 0 && w % 100 != 0) {
        const int d = 100 - w % 100;
        m_rcPlot.left -= (d + 1) / 2;
        m_rcPlot.right += (d + 1) / 2;
    }
    m_rcPlot.top = m_rcInner.top + m_nTopMargin;
    m_rcPlot.bottom = m_rcInner.bottom - 2 * m_nBottomUnit;
    const int pw = m_rcPlot.Width(), ph = m_rcPlot.Height();
    // A plot without width or height gets scale 0, which UsableScale later refuses.
    m_dSecPerPixel = pw > 0 ? static_cast<double>(m_tEnd - m_tStart) / pw : 0.0;
    m_dLeftScale = ph > 0 ? (m_dLeftMax - m_dLeftMin) / ph : 0.0;
    m_dRightScale = ph > 0 ? (m_dRightMax - m_dRightMin) / ph : 0.0;
}

void CTrendChart::OnPaint()
{
    CPaintDC dc(this);
    if (dc.IsPrinting()) {
        DrawChart(&dc);
        return;
    }
    AfxPaintBuffered(dc, [this](CDC* mem) { DrawChart(mem); });
}

void CTrendChart::DrawChart(CDC* pDC)
{
    CFont* old = pDC->SelectObject(&m_font);
    // The order matters: the curves are drawn last so that they lie over the grid lines.
    DrawBackground(pDC);
    DrawAxes(pDC);
    DrawCurves(pDC);
    pDC->SelectObject(old);
}

void CTrendChart::DrawBackground(CDC* pDC)
{
    pDC->FillSolidRect(&m_rcClient, m_crBack);
    if (m_bBorder) {
        CRect r = m_rcClient;
        DrawEdge(pDC, &r, EDGE_SUNKEN, BF_RECT);
    }
    // Filled with the brush selected in the DC, not with m_crBack.
    pDC->Rectangle(&m_rcPlot);
}

void CTrendChart::DrawAxes(CDC* pDC)
{
    DrawTimeAxis(pDC);
    DrawValueAxis(pDC);
}

void CTrendChart::DrawCurves(CDC* pDC)
{
    for (int k = 0; k < 3; ++k) {
        if (m_curves[k].show)
            DrawCurve(pDC, k);
    }
}

std::vector<POINT> CTrendChart::CurvePoints(int curve) const
{
    std::vector<POINT> pts;
    // The index is not checked here, so it must be 0 to 2.
    const TrendCurve& c = m_curves[curve];
    const double min = c.scale == 0 ? m_dLeftMin : m_dRightMin;
    const double scale = c.scale == 0 ? m_dLeftScale : m_dRightScale;
    // An empty range or a plot without height gives no usable scale: no curve.
    if (!UsableScale(scale) || !UsableScale(m_dSecPerPixel))
        return pts;
    for (const TrendSample& s : GetSamples(curve)) {
        // With 0.5 seconds per pixel and the plot starting at 50, a sample 40 seconds after
        // m_tStart gets x = 130.
        const int x = ToPixel(static_cast<double>(s.time - m_tStart) / m_dSecPerPixel + m_rcPlot.left);
        const int y = ToPixel(m_rcPlot.bottom - (s.value - min) / scale);
        // Filtered by time alone; a value outside the range still gives a point above or below the
        // plot.
        if (x < m_rcPlot.left || x > m_rcPlot.right)
            continue;
        // Samples that fall on the same pixel as the one before add nothing to the line.
        if (!pts.empty() && pts.back().x == x && pts.back().y == y)
            continue;
        pts.push_back(POINT{x, y});
    }
    return pts;
}

void CTrendChart::DrawCurve(CDC* pDC, int curve)
{
    const TrendCurve& c = m_curves[curve];
    CPen pen(c.penStyle, c.penWidth, c.colour);
    CPen* old = pDC->SelectObject(&pen);
    const std::vector<POINT> pts = CurvePoints(curve);
    if (!pts.empty())
        pDC->Polyline(pts.data(), static_cast<int>(pts.size()));
    // The pen must be out of the DC before it is destroyed at the end of the scope.
    pDC->SelectObject(old);
}

void CTrendChart::DrawValueAxis(CDC* pDC)
{
    const CRect& p = m_rcPlot;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 0, 0));
    pDC->TextOut(p.left + 5, p.top - 15, u"AQ");
    pDC->SetTextColor(RGB(0, 255, 0));
    pDC->TextOut(p.right - 25, p.top - 15, u"SP");
    pDC->SetTextColor(RGB(0, 0, 255));
    pDC->TextOut(p.right - 10, p.top - 15, u"PV");
    if (!UsableScale(m_dLeftScale))
        return;
    const double step = (m_dLeftMax - m_dLeftMin) * (1.0 / 6.0);
    // A dotted pen needs a width of at most 1, otherwise it is drawn solid.
    CPen dotted(PS_DOT, 0, RGB(0xC0, 0xC0, 0xC0));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    const int h = m_nTextHeight;
    // Seven lines by index, so rounding cannot drop the top one.
    for (int k = 0; k <= 6; ++k) {
        const double v = m_dLeftMin + k * step;
        const double yd = p.bottom - (v - m_dLeftMin) / m_dLeftScale;
        const int y = ToPixel(yd);
        CPen* old = pDC->SelectObject(&dotted);
        pDC->MoveTo(p.left + 1, y);
        pDC->LineTo(p.right - 1, y);
        pDC->SelectObject(&black);
        pDC->MoveTo(p.left - 3, y);
        pDC->LineTo(p.left + 3, y);
        pDC->MoveTo(p.right - 3, y);
        pDC->LineTo(p.right + 3, y);
        pDC->SelectObject(old);
        CString label;
        label.Format(u"%.0f", v);
        pDC->SetTextColor(RGB(255, 0, 0));
        CRect left(m_rcInner.left, y - h / 2, p.left - 5, y + h / 2);
        pDC->DrawText(label, &left, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
        // The right label is the right-hand value at the same height, taken from the unrounded yd.
        // With 120 pixels, left 0..60 and right 0..120, the middle line reads 30 and 60.
        label.Format(u"%.0f", (p.bottom - yd) * m_dRightScale + m_dRightMin);
        pDC->SetTextColor(RGB(0, 255, 0));
        CRect right(p.right + 5, y - h / 2, m_rcInner.right, y + h / 2);
        pDC->DrawText(label, &right, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    }
}

std::tm CTrendChart::CurrentLocalTime() const
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

CString CTrendChart::TimeLabel(int k, const std::tm& now) const
{
    CString label;
    if (k == 0) {
        label.Format(u"%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
        return label;
    }
    // Each label lies 10 * m_nTimeStep seconds before the last, counted from the clock and not
    // from m_tEnd. The step has to suit the time range for the labels to match the curves.
    int s = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec - 10 * m_nTimeStep * k;
    // Times before midnight wrap to the previous day: 00:00:05 less 10 seconds is -5, then 86395,
    // shown as 23:59:55. A large step may need several days.
    while (s < 0)
        s += 86400;
    label.Format(u"%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return label;
}

void CTrendChart::DrawTimeAxis(CDC* pDC)
{
    const CRect& p = m_rcPlot;
    const int width = p.Width();
    const int minor = width / 100, major = width / 10;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&black);
    // Below 100 pixels the step is 0 and the loop would not end.
    if (minor > 0) {
        for (int x = 0; x < width; x += minor) {
            pDC->MoveTo(p.left + x, p.bottom);
            pDC->LineTo(p.left + x, p.bottom + ((major > 0 && x % major == 0) ? 5 : 3));
        }
    }
    // The loop stops short of the right edge, so its tick is drawn separately.
    pDC->MoveTo(p.right - 1, p.bottom);
    pDC->LineTo(p.right - 1, p.bottom + 5);
    pDC->SelectObject(oldPen);

    LOGFONT lf{};
    lf.lfHeight = 10;
    lf.lfWidth = 5;
    // Angles are in tenths of a degree: the text rises at 45 degrees.
    lf.lfEscapement = 450;
    lf.lfOrientation = 450;
    lf.lfWeight = 100;
    std::u16string face = u"Ariel";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    CFont slanted;
    slanted.CreateFontIndirect(&lf);
    CFont* oldFont = pDC->SelectObject(&slanted);
    const std::tm now = CurrentLocalTime();
    const CString first = TimeLabel(0, now);
    // Rising text has to start lower the longer it is; eight characters give 32 pixels.
    const int yOff = 4 * first.GetLength();
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    // Labels run from right to left, each starting half a division left of its tick.
    for (int k = 0; k <= 10; ++k)
        pDC->TextOut(p.right - major / 2 - k * major, p.bottom + yOff, TimeLabel(k, now));
    pDC->SelectObject(oldFont);
}
