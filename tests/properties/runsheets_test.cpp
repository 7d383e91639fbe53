// The two single sheets beside a simulation: the PI trend view that the
// start opens, and the message texts that come on and go off. The display
// pages are doubles here; the sheet fills them and orders them.
#include "sheet_harness.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "properties/msgtextsheet.h"
#include "properties/pages/pitrendpage.h"
#include "resources/property_ids.h"

#include <QApplication>

#include <random>

namespace {

// ---------------------------------------------------------------- axis rules

// The axis after one sample, written from the rule as stated: three grid
// steps beyond the curve's extremes, widening when a value leaves the axis,
// else not beyond the axis; the output's span rounded up to a multiple of six.
TrendAxis ModelAxis(TrendAxis axis, double lo, double hi, bool six)
{
    auto step = [](double v) { return std::abs(v) < 1000 ? 5 : std::abs(v) < 10000 ? 50 : 500; };
    double upper = hi + 3 * step(hi);
    if (hi <= axis.upper && upper > axis.upper)
        upper = axis.upper;
    double lower = lo - 3 * step(lo);
    if (lo >= axis.lower && lower < axis.lower)
        lower = axis.lower;
    if (six)
        while (static_cast<long long>(upper - lower) % 6 != 0)
            upper += 1;
    return {lower, upper};
}

TEST(TrendAxisTest, AnOutputFrom200To260GivesAnAxisOf185To275)
{
    TrendAxis axis{200 - 15, 200 + 15};
    double lo = 200, hi = 200;
    for (double v : {200.0, 230.0, 260.0, 240.0, 210.0}) {
        lo = std::min(lo, v), hi = std::max(hi, v);
        axis = FollowTrendAxis(axis, lo, hi, true);
    }
    EXPECT_EQ(axis.lower, 185);
    EXPECT_EQ(axis.upper, 275);
}

TEST(TrendAxisTest, SampleRunsFollowTheModel)
{
    std::mt19937 rng(20261215);
    for (int run = 0; run < 200; ++run) {
        const int scale = run % 3 == 0 ? 800 : run % 3 == 1 ? 9000 : 30000;
        std::uniform_int_distribution<int> value(-scale, scale);
        const double first = value(rng);
        TrendAxis axis{first - 3 * TrendAxisStep(first), first + 3 * TrendAxisStep(first)}, model = axis;
        double lo = first, hi = first;
        for (int k = 0; k < 30; ++k) {
            const double v = value(rng);
            lo = std::min(lo, v), hi = std::max(hi, v);
            const bool six = run % 2 == 0;
            axis = FollowTrendAxis(axis, lo, hi, six);
            model = ModelAxis(model, lo, hi, six);
            ASSERT_EQ(axis.lower, model.lower) << "run " << run << " sample " << k;
            ASSERT_EQ(axis.upper, model.upper) << "run " << run << " sample " << k;
        }
    }
}

TEST(TrendAxisTest, StepsAndTheProcessValueLimit)
{
    struct Row {
        double value;
        int step;
    };
    for (Row r : {Row{999, 5}, Row{-999, 5}, Row{1000, 50}, Row{-9999, 50}, Row{10000, 500}, Row{-32768, 500}})
        EXPECT_EQ(TrendAxisStep(r.value), r.step) << r.value;
    EXPECT_EQ(TrendStartStep(999, false), 5);
    EXPECT_EQ(TrendStartStep(20000, false), 50);
    EXPECT_EQ(TrendStartStep(3, true), 50);

    bool limited = false;
    EXPECT_EQ(TrendProcessValue(40000, 1.0, 0, &limited), 32767);
    EXPECT_TRUE(limited);
    EXPECT_EQ(TrendProcessValue(-30000, 2.0, 0, &limited), -32768);
    EXPECT_TRUE(limited);
    EXPECT_EQ(TrendProcessValue(100, 2.5, 7, &limited), 257);
    EXPECT_FALSE(limited);
    // A file may hold any eight bytes as the gain.
    EXPECT_EQ(TrendProcessValue(5, std::numeric_limits<double>::infinity(), 0), 32767);
    EXPECT_EQ(TrendProcessValue(0, std::numeric_limits<double>::infinity(), 0), 32767);
    EXPECT_EQ(TrendProcessValue(5, -std::numeric_limits<double>::infinity(), 0), -32768);
    EXPECT_EQ(TrendProcessValue(5, std::numeric_limits<double>::quiet_NaN(), 0), 32767);
}

// ---------------------------------------------------------------- the trend sheet

class TrendSheetTest : public SheetHarness {
protected:
    // Two PI controllers with a gate between them: blocks B0000 and B0002.
    std::vector<HarnessBlock> Program() const override
    {
        return {{818, 300, 100}, {300, 300, 200}, {818, 300, 300}, {604, 100, 100}};
    }
    void TearDown() override
    {
        if (m_pView->m_nEditMode == EDIT_MODE_SIMULATION)
            ToggleSimulation();
        SheetHarness::TearDown();
    }
    void ToggleSimulation()
    {
        m_pMain->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION, 0);
        QApplication::processEvents();
    }
    CPropSheetPITrendView* Sheet() { return dynamic_cast<CPropSheetPITrendView*>(m_pView->m_pTrendSheet); }
    CPropPagePITrendView* FirstPage()
    {
        CPropSheetPITrendView* sheet = Sheet();
        return sheet && !sheet->m_trendPages.empty() ? sheet->m_trendPages[0] : nullptr;
    }
    void Click(CWnd* page, UINT id)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    // The pages sample when the test moves this clock, never in between.
    CScopedTestTimerClock m_clock;
};

TEST_F(TrendSheetTest, StartOpensOneTabPerControllerInListOrderAndStopClosesIt)
{
    ToggleSimulation();
    ASSERT_EQ(m_pView->m_nEditMode, EDIT_MODE_SIMULATION);
    CPropSheetPITrendView* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(IsWindow(sheet->GetSafeHwnd()));
    EXPECT_EQ(sheet->m_strCaption, CString(u"PI Trend View"));
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetPage(0)->GetTitle(), CString(u"B0000"));
    EXPECT_EQ(sheet->GetPage(1)->GetTitle(), CString(u"B0002"));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_TRUE(ClippedTexts(sheet).empty());
    // The tab not shown yet has no window, so it does not sample.
    EXPECT_EQ(sheet->m_trendPages[1]->GetSafeHwnd(), nullptr);

    ToggleSimulation();
    EXPECT_EQ(m_pView->m_pTrendSheet, nullptr);
    ToggleSimulation();
    EXPECT_NE(Sheet(), nullptr);
}

TEST_F(TrendSheetTest, SetPeriodTakesOneTo300AndRefusesTheRest)
{
    ToggleSimulation();
    CPropPagePITrendView* page = FirstPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetSafeHwnd(), nullptr);
    for (const char16_t* bad : {u"0", u"301", u"-5", u"", u"abc", u"2.5", u"99999999999"}) {
        m_boxes.Clear();
        SetText(page, IDC_PI_TREND_PERIOD, bad);
        Click(page, IDC_PI_TREND_SET_PERIOD);
        ASSERT_EQ(m_boxes.Boxes().size(), 1U) << CString(bad).ToUtf8();
        EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Enter an integer between 1 and 300."));
        EXPECT_EQ(page->m_nPeriod, 1);
    }
    m_boxes.Clear();
    SetText(page, IDC_PI_TREND_PERIOD, u"20");
    Click(page, IDC_PI_TREND_SET_PERIOD);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(page->m_nPeriod, 20);
    // Labels ten periods apart over the last hundred periods.
    EXPECT_EQ(page->m_chart.m_nTimeStep, 20);
    EXPECT_EQ(page->m_chart.m_tEnd - page->m_chart.m_tStart, 2000);
    // A sample every twenty seconds from now on.
    const size_t samples = page->m_chart.GetSamples(0).size();
    m_clock.Advance(19999);
    EXPECT_EQ(page->m_chart.GetSamples(0).size(), samples);
    m_clock.Advance(1);
    EXPECT_EQ(page->m_chart.GetSamples(0).size(), samples + 1);
}

TEST_F(TrendSheetTest, TheChecksHideOnlyTheirLine)
{
    ToggleSimulation();
    CPropPagePITrendView* page = FirstPage();
    ASSERT_NE(page, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(page->m_chart.m_curves[c].show);
    auto* sp = dynamic_cast<CButton*>(Item(page, IDC_PI_TREND_SHOW_SP));
    ASSERT_NE(sp, nullptr);
    sp->SetCheck(BST_UNCHECKED);
    Click(page, IDC_PI_TREND_SHOW_SP);
    EXPECT_TRUE(page->m_chart.m_curves[0].show);
    EXPECT_FALSE(page->m_chart.m_curves[1].show);
    EXPECT_TRUE(page->m_chart.m_curves[2].show);
    EXPECT_EQ(page->m_chart.m_curves[1].colour, RGB(0, 255, 0));
    sp->SetCheck(BST_CHECKED);
    Click(page, IDC_PI_TREND_SHOW_SP);
    EXPECT_TRUE(page->m_chart.m_curves[1].show);
}

TEST_F(TrendSheetTest, SamplesPlotTheBlocksValuesAndMoveTheAxes)
{
    ToggleSimulation();
    CPropPagePITrendView* page = FirstPage();
    ASSERT_NE(page, nullptr);
    auto* pi = dynamic_cast<CBlockPI*>(page->m_pBlock);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->m_nNumber, 9000);
    // As if it had opened on an output of 200 and a set point of 50.
    const double left[2] = {185, 215}, right[2] = {0, 100};
    page->m_chart.SetLeftRange(&left[0], &left[1]);
    page->m_chart.SetRightRange(&right[0], &right[1]);

    pi->m_nOutput = 200;
    pi->m_nIn2 = 500;
    pi->m_nIn1 = 40000; // x 1 + 0: above the limit
    page->Sample(1000);
    pi->m_nOutput = 260;
    page->Sample(1001);
    const std::vector<TrendSample> pv = page->m_chart.GetSamples(2);
    ASSERT_EQ(pv.size(), 2U);
    EXPECT_EQ(pv[0].value, 32767);
    EXPECT_EQ(page->m_chart.GetSamples(0).back().value, 260);
    EXPECT_EQ(page->m_chart.GetSamples(1).back().value, 500);
    EXPECT_EQ(page->m_chart.m_dLeftMin, 185);
    EXPECT_EQ(page->m_chart.m_dLeftMax, 275);
    const int height = page->m_chart.m_rcPlot.Height();
    ASSERT_GT(height, 0);
    EXPECT_DOUBLE_EQ(page->m_chart.m_dLeftScale, 90.0 / height);
    // The right axis follows set point and process value together, without the rounding to six.
    EXPECT_EQ(page->m_chart.m_dRightMin, 485);
    EXPECT_EQ(page->m_chart.m_dRightMax, 32767 + 1500);
    EXPECT_DOUBLE_EQ(page->m_chart.m_dRightScale, (34267.0 - 485) / height);
}

// ---------------------------------------------------------------- the message texts

// A display page as the LCD screens will make it: it keeps what it is given.
class FakeDisplayPage : public CMsgTextDisplayPage {
public:
    FakeDisplayPage() : CMsgTextDisplayPage(IDD_PAGE_COMMENT) {}
    void SetCellText(int set, int row, int column, const CString& text) override
    {
        if (set == 0 && row == 1 && column == 1)
            m_firstCell = text;
        ++m_cells;
    }
    CString m_firstCell;
    int m_cells = 0;
};

CMsgTextDisplayPage* MakeFakePage(BOOL) { return new FakeDisplayPage; }

class MsgTextsSheetTest : public SheetHarness {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{810, 300, 100}, {810, 300, 200}, {810, 300, 300}, {604, 100, 100}};
    }
    void SetUp() override
    {
        SheetHarness::SetUp();
        SetMsgTextDisplayPageFactory(&MakeFakePage);
        g_bFirstMsgTextsSheet = TRUE;
        int priority = 3;
        for (CObject* o : m_pDoc->m_blockList)
            if (auto* t = dynamic_cast<CBlockMSGTEXT*>(o)) {
                m_texts.push_back(t);
                t->Par2Count() = priority;
                priority += 4; // 3, 7, 11
            }
        ASSERT_EQ(m_texts.size(), 3U);
        Simulate(TRUE);
    }
    void TearDown() override
    {
        SetMsgTextDisplayPageFactory(nullptr);
        SheetHarness::TearDown();
    }
    // The text's step saw its enable input change.
    void Switch(CBlockMSGTEXT* text, int on)
    {
        text->m_nPinValue[0] = on;
        text->Q() = on;
        text->m_bEnableChanged = 1;
    }
    // A few paints: each takes up one text that changed.
    void Refresh()
    {
        for (int paint = 0; paint < 3; ++paint) {
            m_pView->RefreshMessageTextsSheet();
            QApplication::processEvents();
        }
    }
    CAllDisplayMsgTxts* Sheet() { return dynamic_cast<CAllDisplayMsgTxts*>(m_pView->m_pMsgTextsSheet); }
    CString ActiveTitle()
    {
        CAllDisplayMsgTxts* sheet = Sheet();
        return sheet && sheet->GetActivePage() ? sheet->GetActivePage()->GetTitle() : CString(u"none");
    }

    std::vector<CBlockMSGTEXT*> m_texts;
};

TEST_F(MsgTextsSheetTest, PagesFollowPriorityWithTheHighestTextInFront)
{
    m_texts[0]->Cell(0, 1, 1) = u"A";
    Switch(m_texts[0], 1); // priority 3
    Switch(m_texts[1], 1); // priority 7
    Refresh();
    CAllDisplayMsgTxts* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_strCaption, CString(u"Message texts"));
    ASSERT_EQ(sheet->GetPageCount(), 3);
    EXPECT_EQ(sheet->GetPage(0)->GetTitle(), CString(u"3"));
    EXPECT_EQ(sheet->GetPage(1)->GetTitle(), CString(u"7"));
    EXPECT_EQ(sheet->GetPage(2)->GetTitle(), CString(u"11"));
    EXPECT_EQ(ActiveTitle(), CString(u"7"));
    auto* first = static_cast<FakeDisplayPage*>(sheet->m_displayPages[0]);
    EXPECT_EQ(first->m_nBlockNumber, m_texts[0]->m_nNumber);
    EXPECT_EQ(first->m_firstCell, CString(u"A"));
    EXPECT_EQ(first->m_cells, 2 * MSGTEXT_ROWS * MSGTEXT_COLUMNS); // a newer series: both sets
    // The flags were taken in the call: the restart marks are set.
    EXPECT_EQ(m_texts[0]->m_bEnableChanged, 0);
    for (int restart : m_texts[0]->m_bRefresh)
        EXPECT_EQ(restart, 1);

    // Text 11 comes on: its page goes in front.
    Switch(m_texts[2], 1);
    Refresh();
    EXPECT_EQ(ActiveTitle(), CString(u"11"));
    // Text 3 goes off: the front stays with 11.
    Switch(m_texts[0], 0);
    Refresh();
    EXPECT_EQ(ActiveTitle(), CString(u"11"));
    // Text 11 goes off: 7 comes to the front.
    Switch(m_texts[2], 0);
    Refresh();
    EXPECT_EQ(ActiveTitle(), CString(u"7"));
}

// The refresh looks at the texts of the block list as it stands: a text
// added after a refresh is taken up, one taken out of the list is passed over.
TEST_F(MsgTextsSheetTest, TheTextsLookedAtFollowTheBlockList)
{
    Refresh(); // the texts of the list as it was
    auto* added = static_cast<CBlockMSGTEXT*>(CDiagramViewBase::CreateBlockByType(810));
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(m_pDoc->AddBlock(added));
    added->Par2Count() = 9;
    Switch(added, 1);
    Refresh();
    EXPECT_EQ(added->m_bEnableChanged, 0);
    EXPECT_EQ(ActiveTitle(), CString(u"9"));

    CBlockMSGTEXT* out = m_texts[2];
    m_pDoc->RemoveBlockFromList(out);
    Switch(out, 1);
    Refresh();
    EXPECT_EQ(out->m_bEnableChanged, 1);
    EXPECT_EQ(ActiveTitle(), CString(u"9"));
    m_pDoc->AppendBlock(out); // the document owns it again
}

TEST_F(MsgTextsSheetTest, EqualPrioritiesKeepDocumentOrder)
{
    for (CBlockMSGTEXT* t : m_texts)
        t->Par2Count() = 5;
    m_texts[1]->Par2Count() = 2;
    const std::vector<CBlockMSGTEXT*> sorted = MessageTextsByPriority(m_pDoc);
    ASSERT_EQ(sorted.size(), 3U);
    EXPECT_EQ(sorted[0], m_texts[1]);
    EXPECT_EQ(sorted[1], m_texts[0]);
    EXPECT_EQ(sorted[2], m_texts[2]);
}

TEST_F(MsgTextsSheetTest, NothingIsCreatedOrDestroyedInsideThePaint)
{
    Switch(m_texts[1], 1);
    m_pView->RefreshMessageTextsSheet();
    EXPECT_EQ(m_pView->m_pMsgTextsSheet, nullptr);
    QApplication::processEvents();
    ASSERT_NE(Sheet(), nullptr);
    CWnd* open = m_pView->m_pMsgTextsSheet;

    Switch(m_texts[1], 0);
    m_pView->RefreshMessageTextsSheet();
    EXPECT_EQ(m_pView->m_pMsgTextsSheet, open);
    EXPECT_TRUE(IsWindow(open->GetSafeHwnd()));
    QApplication::processEvents();
    // The last text went off: the sheet is gone.
    EXPECT_EQ(m_pView->m_pMsgTextsSheet, nullptr);
}

TEST_F(MsgTextsSheetTest, TheSheetReopensWhereItWasClosed)
{
    Switch(m_texts[0], 1);
    Refresh();
    ASSERT_NE(Sheet(), nullptr);
    Sheet()->SetWindowPos(nullptr, 240, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect was;
    Sheet()->GetWindowRect(&was);
    Switch(m_texts[0], 0);
    Refresh();
    ASSERT_EQ(Sheet(), nullptr);

    Switch(m_texts[2], 1);
    Refresh();
    ASSERT_NE(Sheet(), nullptr);
    CRect now;
    Sheet()->GetWindowRect(&now);
    EXPECT_EQ(now.TopLeft(), was.TopLeft());
    EXPECT_EQ(ActiveTitle(), CString(u"11"));
}

TEST_F(MsgTextsSheetTest, AnAcknowledgementPendingHoldsItsPage)
{
    m_texts[2]->ParOption() = 1; // "Acknowledge Message"
    Switch(m_texts[0], 1);
    Switch(m_texts[2], 1);
    Refresh();
    EXPECT_EQ(m_texts[2]->m_bHeld, 1);
    EXPECT_EQ(m_texts[0]->m_bHeld, 0);
    ASSERT_EQ(ActiveTitle(), CString(u"11"));
    // It goes off while its acknowledgement is pending: it stays in front.
    m_texts[2]->m_bProtect = 1;
    Switch(m_texts[2], 0);
    Refresh();
    EXPECT_EQ(ActiveTitle(), CString(u"11"));
    // Acknowledged and off: the text of 3 comes to the front.
    m_texts[2]->m_bProtect = 0;
    m_texts[2]->m_bEnableChanged = 1;
    Refresh();
    EXPECT_EQ(ActiveTitle(), CString(u"3"));
}

TEST_F(MsgTextsSheetTest, APriorityFromNoListCountsAsOffAndIsTitledByItsNumber)
{
    m_texts[1]->Par2Count() = 99;
    Switch(m_texts[0], 1);
    Switch(m_texts[1], 1);
    Refresh();
    CAllDisplayMsgTxts* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetPage(2)->GetTitle(), CString(u"99"));
    EXPECT_EQ(ActiveTitle(), CString(u"3"));
}

TEST_F(MsgTextsSheetTest, ReopeningRebuildsInTheNewOrder)
{
    Switch(m_texts[0], 1);
    Refresh();
    ASSERT_NE(Sheet(), nullptr);
    m_texts[0]->Par2Count() = 12;
    m_pView->ReopenMessageTextsSheet();
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(Sheet()->GetPage(2)->GetTitle(), CString(u"12"));
    EXPECT_EQ(ActiveTitle(), CString(u"12"));
    // Stop closes it with every other sheet.
    m_pView->CloseParamSheets();
    EXPECT_EQ(m_pView->m_pMsgTextsSheet, nullptr);
    m_pView->ReopenMessageTextsSheet();
    EXPECT_EQ(m_pView->m_pMsgTextsSheet, nullptr);
}

TEST_F(MsgTextsSheetTest, WithoutDisplayPagesTheFlagsAreStillTaken)
{
    SetMsgTextDisplayPageFactory(nullptr);
    m_texts[1]->ParOption() = 1;
    m_texts[1]->m_bRefresh[2] = 0;
    Switch(m_texts[1], 1);
    Refresh();
    EXPECT_EQ(m_pView->m_pMsgTextsSheet, nullptr);
    EXPECT_EQ(m_texts[1]->m_bEnableChanged, 0);
    EXPECT_EQ(m_texts[1]->m_bHeld, 1);
    EXPECT_EQ(m_texts[1]->m_bRefresh[2], 1);
}

} // namespace
