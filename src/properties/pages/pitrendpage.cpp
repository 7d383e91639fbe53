/*
 * Plots each PI block's live values on its own tab, with the axis arithmetic kept in free
 * functions that need no window. The sheet's constructor walks the document's block list, makes a
 * page for each PI block and owns it until its destructor. OnInitDialog sets up the curves, the
 * starting axes and a timer; from then on OnTimer calls Sample, which reads the block, feeds the
 * chart and moves both axes. The chart holds the axis ranges between samples, so Sample reads the
 * previous axis back from it. AQ runs on the left axis, SP and PV share the right one.
 */
#include "properties/pages/pitrendpage.h"

#include "blocks/kinds/analog.h"
#include "document/zoreldoc.h"
#include "platform/msgsink.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

#include <algorithm>
#include <cmath>
#include <ctime>

IMPLEMENT_DYNAMIC(CPropPagePITrendView, CPropertyPage)
IMPLEMENT_DYNAMIC(CPropSheetPITrendView, CParamSheetFrame)

BEGIN_MESSAGE_MAP(CPropPagePITrendView, CPropertyPage)
    ON_BN_CLICKED(IDC_PI_TREND_SET_PERIOD, &CPropPagePITrendView::OnSetPeriod)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PI_TREND_SHOW_PV, IDC_PI_TREND_SHOW_AQ, &CPropPagePITrendView::OnShowLine)
END_MESSAGE_MAP()

std::vector<CString> g_strTrendTitles;
CRect g_rcTrendSheet;

namespace {

// These indices pick both the entry of kCurves and the chart's curve, so the table below must keep
// the same order.
constexpr int kAQ = 0, kSP = 1, kPV = 2;
// Seconds. The message in OnSetPeriod spells the same limits out as text and must change with
// them.
constexpr int kMinPeriod = 1, kMaxPeriod = 300;

struct CurveLook {
    const char16_t* name;
    int style;
    COLORREF colour;
    int width;
    // Sample follows one axis from AQ and the other from SP and PV together, so a curve moved to
    // the other scale here must move there too.
    int scale; // 0 left, 1 right
};
constexpr CurveLook kCurves[3] = {
    {u"AQ", 0, RGB(255, 0, 0), 2, 0},
    {u"SP", 1, RGB(0, 255, 0), 1, 1},
    {u"PV", 4, RGB(0, 0, 255), 1, 1},
};

} // namespace

// ---------------------------------------------------------------- axis rules

int TrendAxisStep(double value)
{
    if (value > -1000 && value < 1000)
        return 5;
    if (value > -10000 && value < 10000)
        return 50;
    return 500;
}

int TrendStartStep(double value, bool limited)
{
    if (limited)
        return 50;
    // There is no step of 500 here: an SP of 20000 opens with 50, so it asks for 19850..20150, and
    // FollowTrendAxis uses the coarser step only once a value leaves that range.
    return value > -1000 && value < 1000 ? 5 : 50;
}

// While the extreme stays inside the axis, the limit can only move inwards, so small changes do
// not shift it. With an upper limit of 115, a maximum of 110 would ask for 125 and keeps 115; a
// maximum of 116 passes the limit and sets 131. The lower limit mirrors this.
TrendAxis FollowTrendAxis(const TrendAxis& current, double min, double max, bool spanOfSix)
{
    TrendAxis next;
    const double up = max + 3 * TrendAxisStep(max);
    next.upper = max > current.upper ? up : std::min(up, current.upper);
    const double down = min - 3 * TrendAxisStep(min);
    next.lower = min < current.lower ? down : std::max(down, current.lower);
    if (spanOfSix) {
        // The span is cut to a whole number before the test. Values 100..102 on a fresh axis give
        // 85..117, a span of 32; 32 % 6 is 2, so the upper limit grows by 4 to 121 and the span
        // becomes 36. Only the upper limit takes the correction.
        const long long span = static_cast<long long>(next.upper - next.lower);
        if (span % 6 != 0)
            next.upper += static_cast<double>(6 - span % 6);
    }
    return next;
}

double TrendProcessValue(int raw, double gain, int offset, bool* limited)
{
    double pv = raw * gain + offset;
    // An infinite gain times a raw value of 0 is not a number, and std::clamp would let that
    // through because its comparisons are all false. The gain's sign picks the limit instead.
    if (std::isnan(pv))
        pv = std::signbit(gain) ? -32768.0 : 32767.0;
    const double clamped = std::clamp(pv, -32768.0, 32767.0);
    if (limited)
        *limited = clamped != pv;
    // Cuts towards zero, so 12.7 gives 12 and -12.7 gives -12. It comes after the limit test, so a
    // dropped fraction does not count as limiting.
    return std::trunc(clamped);
}

// ---------------------------------------------------------------- the page

CPropPagePITrendView::CPropPagePITrendView() : CPropertyPage(IDD_PAGE_PI_TREND) {}

CPropPagePITrendView::~CPropPagePITrendView() = default;

// A page without a block reads 0 here and in the two getters below, so sampling still works.
double CPropPagePITrendView::OutputValue() const { return m_pBlock ? m_pBlock->m_nOutput : 0; }

double CPropPagePITrendView::SetPointValue() const { return m_pBlock ? m_pBlock->m_nIn2 : 0; }

double CPropPagePITrendView::ProcessValue(bool* limited) const
{
    if (!m_pBlock) {
        // The flag is written on this path too, so a caller may read it without setting it first.
        if (limited)
            *limited = false;
        return 0;
    }
    return TrendProcessValue(m_pBlock->m_nIn1, m_pBlock->m_dGain, m_pBlock->m_nOffset, limited);
}

void CPropPagePITrendView::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PI_TREND_PERIOD, m_nPeriod);
    DDV_MinMaxInt(pDX, m_nPeriod, kMinPeriod, kMaxPeriod);
    DDX_Check(pDX, IDC_PI_TREND_SHOW_PV, m_bShowPV);
    DDX_Check(pDX, IDC_PI_TREND_SHOW_SP, m_bShowSP);
    DDX_Check(pDX, IDC_PI_TREND_SHOW_AQ, m_bShowAQ);
}

// Passes the whole look again along with the show flag, so OnShowLine can use it to switch a curve
// on or off.
void CPropPagePITrendView::DefineCurve(int curve, BOOL show)
{
    const CurveLook& look = kCurves[curve];
    m_chart.SetCurve(curve, look.style, look.colour, look.width, -32768.0, 32767.0, look.name, look.scale, show);
}

void CPropPagePITrendView::SetScale(double& scale, const TrendAxis& axis) const
{
    const int height = m_chart.m_rcPlot.Height();
    // A plot without height leaves the old scale alone instead of dividing by zero. A span of 36
    // over 180 pixels gives 0.2 per pixel.
    if (height > 0)
        scale = static_cast<double>(static_cast<long long>(axis.upper - axis.lower)) / height;
}

void CPropPagePITrendView::ShowLastPeriods(TrendTime now)
{
    m_chart.m_nTimeStep = m_nPeriod;
    // Times are in seconds, as Now() returns them: a period of 5 shows the last 500 seconds, the
    // largest period of 300 the last 30000.
    const TrendTime start = now - 100LL * m_nPeriod;
    m_chart.SetTimeRange(&start, &now, FALSE);
}

TrendTime CPropPagePITrendView::Now() const { return static_cast<TrendTime>(std::time(nullptr)); }

BOOL CPropPagePITrendView::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Set before UpdateData(FALSE), which carries them into the three check boxes.
    m_bShowPV = m_bShowSP = m_bShowAQ = TRUE;
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PI_TREND_PERIOD_SPIN)))
        spin->SetRange32(kMinPeriod, kMaxPeriod);
    UpdateData(FALSE);

    CRect r;
    GetClientRect(&r);
    // The chart gets the upper four fifths of the page: of 300 pixels it takes 240 and leaves 60
    // for the controls.
    r.bottom -= r.Height() / 5;

    const double aq = OutputValue();
    const int aqStep = TrendAxisStep(aq);
    // Three steps either side of the present output: an output of 0 starts with -15..15.
    TrendAxis left{aq - 3 * aqStep, aq + 3 * aqStep};
    DefineCurve(kAQ, TRUE);
    m_chart.SetLeftRange(&left.lower, &left.upper);

    const double sp = SetPointValue();
    bool limited = false;
    const double pv = ProcessValue(&limited);
    const int spStep = TrendStartStep(sp, false), pvStep = TrendStartStep(pv, limited);
    // The shared axis must hold both values with their margins. SP 500 asks for 485..515 and PV
    // 2000 for 1850..2150, so the axis starts as 485..2150.
    TrendAxis right{std::min(sp - 3 * spStep, pv - 3 * pvStep), std::max(sp + 3 * spStep, pv + 3 * pvStep)};
    DefineCurve(kSP, TRUE);
    DefineCurve(kPV, TRUE);
    m_chart.SetRightRange(&right.lower, &right.upper);

    m_chart.Create(WS_CHILD | WS_VISIBLE, r, this, IDC_PI_TREND_CHART);
    m_chart.m_bAutoScroll = TRUE;
    ShowLastPeriods(Now());
    // One second, in step with the default of m_nPeriod; OnSetPeriod replaces the timer when the
    // period changes.
    SetTimer(kTimer, 1000);
    return TRUE;
}

void CPropPagePITrendView::Sample(TrendTime now)
{
    // Samples are added whatever the show boxes say, so a hidden line goes on being recorded.
    const double aq = OutputValue();
    m_chart.AddSample(kAQ, &now, &aq);
    // Both start at the new value, so they hold a usable number before the chart is asked for the
    // curve's extremes.
    double min = aq, max = aq;
    m_chart.GetCurveMinMax(&min, &max, kAQ);
    const TrendAxis left = FollowTrendAxis({m_chart.m_dLeftMin, m_chart.m_dLeftMax}, min, max, true);
    m_chart.SetLeftRange(&left.lower, &left.upper);
    // The scale follows from the new range, so it is worked out after each range change.
    SetScale(m_chart.m_dLeftScale, left);

    const double sp = SetPointValue(), pv = ProcessValue();
    m_chart.AddSample(kSP, &now, &sp);
    m_chart.AddSample(kPV, &now, &pv);
    double spMin = sp, spMax = sp, pvMin = pv, pvMax = pv;
    m_chart.GetCurveMinMax(&spMin, &spMax, kSP);
    m_chart.GetCurveMinMax(&pvMin, &pvMax, kPV);
    const TrendAxis right = FollowTrendAxis({m_chart.m_dRightMin, m_chart.m_dRightMax}, std::min(spMin, pvMin),
                                            std::max(spMax, pvMax), false);
    m_chart.SetRightRange(&right.lower, &right.upper);
    SetScale(m_chart.m_dRightScale, right);
}

void CPropPagePITrendView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimer) {
        CPropertyPage::OnTimer(nIDEvent);
        return;
    }
    Sample(Now());
    Invalidate(FALSE);
}

void CPropPagePITrendView::OnSetPeriod()
{
    CString text;
    if (CWnd* edit = GetDlgItem(IDC_PI_TREND_PERIOD))
        edit->GetWindowText(text);
    text.Trim();
    // Digits only, so a sign, a fraction or a number too long for an int is refused alike.
    bool digits = !text.IsEmpty() && text.GetLength() <= 3;
    for (int i = 0; digits && i < text.GetLength(); ++i)
        digits = text[i] >= u'0' && text[i] <= u'9';
    // A refused text becomes 0 and fails the range test below. The limit of three characters keeps
    // std::stoi within int: "999" is parsed and then refused as too large.
    const int period = digits ? std::stoi(text.ToUtf8()) : 0;
    if (period < kMinPeriod || period > kMaxPeriod) {
        AfxMessageBox(u"Enter an integer between 1 and 300.", MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_PI_TREND_PERIOD))
            GotoDlgCtrl(edit);
        return;
    }
    // An unchanged period returns before the timer is touched, so pressing the button again does
    // not delay the next sample.
    if (period == m_nPeriod)
        return;
    m_nPeriod = period;
    ShowLastPeriods(Now());
    // The timer is restarted with the new period in milliseconds, so the next sample comes one
    // full new period from now.
    KillTimer(kTimer);
    SetTimer(kTimer, static_cast<UINT>(m_nPeriod) * 1000);
}

// The message map sends the whole id range from SHOW_PV to SHOW_AQ here, so the three ids must
// stay together. An id that is neither PV nor SP counts as AQ.
void CPropPagePITrendView::OnShowLine(UINT nID)
{
    const int curve = nID == IDC_PI_TREND_SHOW_PV ? kPV : nID == IDC_PI_TREND_SHOW_SP ? kSP : kAQ;
    // A reference, so the assignment below stores the box's state in the page's own member.
    int& show = curve == kPV ? m_bShowPV : curve == kSP ? m_bShowSP : m_bShowAQ;
    auto* check = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(nID)));
    show = check && check->GetCheck() == BST_CHECKED;
    DefineCurve(curve, show);
    m_chart.Invalidate(FALSE);
}

void CPropPagePITrendView::OnDestroy()
{
    CPropertyPage::OnDestroy();
    KillTimer(kTimer);
}

BOOL CPropPagePITrendView::OnEraseBkgnd(CDC*)
{
    return TRUE; // the chart paints all of it
}

// ---------------------------------------------------------------- the sheet

CPropSheetPITrendView::CPropSheetPITrendView(LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage)
    : CParamSheetFrame(pszCaption, pView, iSelectPage, g_rcTrendSheet)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The titles are one global list, so only one trend sheet may exist at a time: building or
    // destroying a second one empties the list the first one's pages point into.
    g_strTrendTitles.clear();
    CZorelDoc* doc = pView ? pView->GetSheetDocument() : nullptr;
    // Without a view or document the sheet stays empty, which OnInitDialog allows for by checking
    // the page count.
    if (!doc)
        return;
    for (CObject* o : doc->m_blockList) {
        auto* pi = dynamic_cast<CBlockPI*>(o);
        if (!pi)
            continue;
        auto* page = new CPropPagePITrendView;
        page->m_pBlock = pi;
        CString title;
        // Block number 9001 becomes "B0001".
        title.Format(u"B%04d", pi->m_nNumber - 9000);
        g_strTrendTitles.push_back(title);
        m_trendPages.push_back(page);
    }
    // Titles are set once the list stops growing: the pages point into it.
    for (size_t i = 0; i < m_trendPages.size(); ++i) {
        m_trendPages[i]->m_psp.pszTitle = g_strTrendTitles[i].GetString();
        m_trendPages[i]->m_psp.dwFlags |= PSP_USETITLE;
        AddPage(m_trendPages[i]);
    }
}

CPropSheetPITrendView::~CPropSheetPITrendView()
{
    // The sheet made the pages with new and frees them here, before the titles they point to are
    // cleared.
    for (CPropPagePITrendView* page : m_trendPages)
        delete page;
    g_strTrendTitles.clear();
}

BOOL CPropSheetPITrendView::OnInitDialog()
{
    const BOOL result = CParamSheetFrame::OnInitDialog();
    if (GetPageCount() > 0)
        SetActivePage(0);
    return result;
}
