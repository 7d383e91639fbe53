// A frame's row of docked bars: each bar whole at the width it asks, bars
// that do not fit wrapping onto further rows, the room a row has left going
// to the spare bar; floated and closed bars left where they are.
#include "platform/ui/bars.h"
#include "platform/ui/frame.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QStyle>

#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A bar that asks for a fixed size; given a cell width, its cells go onto
// further lines 40 pixels high where it has less room.
class CFixedBar : public CSizingControlBar {
public:
    explicit CFixedBar(int cx) { m_szDefault = CSize(cx, 40); }
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override
    {
        if (m_nCell == 0)
            return CSizingControlBar::CalcDynamicLayout(nLength, dwMode);
        const int perLine = std::max(1, nLength / m_nCell);
        const int cells = m_szDefault.cx / m_nCell;
        return CSize(std::min(perLine, cells) * m_nCell, 40 * ((cells + perLine - 1) / perLine));
    }
    int m_nCell = 0;
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class DockedBarRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Rows"));
        m_frame->GetMainWindow()->setCentralWidget(m_central = new QWidget);
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        const char16_t* titles[] = {u"A", u"B", u"C"};
        for (size_t i = 0; i < 3; ++i) {
            m_bars.push_back(std::make_unique<CFixedBar>(kWidths[i]));
            CFixedBar* bar = m_bars.back().get();
            ASSERT_TRUE(bar->Create(titles[i], m_frame, bar->m_szDefault, TRUE, 59424 + static_cast<UINT>(i),
                                    WS_CHILD | WS_VISIBLE | CBRS_TOP));
            bar->EnableDocking(CBRS_ALIGN_BOTTOM);
            ASSERT_GE(kWidths[i], bar->GetCaptionWidth());
        }
        m_frame->DockControlBar(Bar(0), AFX_IDW_DOCKBAR_BOTTOM);
        m_frame->DockControlBarBeside(Bar(1), Bar(0));
        m_frame->DockControlBarBeside(Bar(2), Bar(1));
        m_frame->GetWidget()->resize(900, 500);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->FitControlBarRows({Bar(0), Bar(1), Bar(2)}, Bar(0));
        Settle();
        m_gap = m_frame->GetMainWindow()->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
    }
    void TearDown() override
    {
        m_bars.clear();
        m_frame->DestroyWindow();
    }
    CFixedBar* Bar(size_t i) const { return m_bars[i].get(); }
    QDockWidget* Dock(size_t i) const { return Bar(i)->GetDockWidget(); }
    void ResizeFrame(int cx)
    {
        m_frame->GetWidget()->resize(cx, 500);
        Settle();
    }
    // The docked bars as rows of "name width", top to bottom, and what is wrong with them.
    std::string Rows(std::string* faults) const
    {
        std::string rows;
        int top = -1, right = -1;
        for (size_t i = 0; i < m_bars.size(); ++i) {
            const QDockWidget* d = Dock(i);
            if (d->isHidden() || d->isFloating())
                continue;
            if (d->y() != top) {
                if (top >= 0 && d->y() <= top)
                    *faults += std::string(1, char('A' + i)) + " is above the row before it; ";
                rows += top < 0 ? "" : " / ";
                top = d->y();
                right = -1;
            } else {
                rows += ", ";
            }
            if (d->x() <= right)
                *faults += std::string(1, char('A' + i)) + " covers the bar before it; ";
            right = d->geometry().right();
            rows += std::string(1, char('A' + i)) + " " + std::to_string(d->width());
            if (d->widget()->width() < kWidths[i] || d->widget()->height() < 40)
                *faults += std::string(1, char('A' + i)) + " is squeezed; ";
            if (d->geometry().right() >= m_frame->GetMainWindow()->width())
                *faults += std::string(1, char('A' + i)) + " runs past the frame; ";
            if (d->geometry().intersects(m_central->geometry()))
                *faults += std::string(1, char('A' + i)) + " covers the diagram; ";
        }
        return rows;
    }

    static constexpr int kWidths[] = {300, 200, 150};
    CFrameWnd* m_frame = nullptr;
    QWidget* m_central = nullptr;
    std::vector<std::unique_ptr<CFixedBar>> m_bars;
    int m_gap = 0;
};

// The bars of a row take exactly the frame's width: each as wide as it asks,
// the spare bar (A) or else the row's last bar taking what is left.
TEST_F(DockedBarRows, BarsThatDoNotFitWrapAndEachRowFillsTheFrame)
{
    const int g = m_gap;
    const struct {
        int frame;
        std::string rows;
    } cases[] = {
        {900, "A " + std::to_string(900 - 200 - 150 - 2 * g) + ", B 200, C 150"},
        {600, "A " + std::to_string(600 - 200 - g) + ", B 200 / C 600"},
        // The bars' widths fit, the gaps between them do not.
        {650 + g, "A " + std::to_string(650 - 200) + ", B 200 / C " + std::to_string(650 + g)},
        {400, "A 400 / B 200, C " + std::to_string(400 - 200 - g)},
        {320, "A 320 / B 320 / C 320"},
        {900, "A " + std::to_string(900 - 200 - 150 - 2 * g) + ", B 200, C 150"},
    };
    std::map<size_t, int> diagramHeights; // by the number of rows
    for (const auto& c : cases) {
        ResizeFrame(c.frame);
        std::string faults;
        const std::string rows = Rows(&faults);
        EXPECT_EQ(rows, c.rows) << c.frame << " px";
        EXPECT_EQ(faults, "") << c.frame << " px";
        diagramHeights[static_cast<size_t>(std::count(rows.begin(), rows.end(), '/')) + 1] = m_central->height();
    }
    // The diagram gives up the height the rows take.
    EXPECT_GT(diagramHeights[1], diagramHeights[2]);
    EXPECT_GT(diagramHeights[2], diagramHeights[3]);
    // A frame narrower than its widest bar keeps that bar whole.
    ResizeFrame(200);
    EXPECT_GE(m_frame->GetMainWindow()->width(), 300);
    std::string faults;
    Rows(&faults);
    EXPECT_EQ(faults, "");
}

// A floated bar keeps its place and size and a closed one stays closed; the
// docked ones fit the row without them, at once when the bar is closed.
// Shown again, a closed bar takes its place in the rows; a bar that asks for
// another width is fitted again.
TEST_F(DockedBarRows, FloatedAndClosedBarsStayWhereTheUserPutThem)
{
    QDockWidget* b = Dock(1);
    b->setFloating(true);
    b->setGeometry(40, 30, 260, 90);
    Settle();
    const QRect floated = b->geometry();
    ResizeFrame(500);
    std::string faults;
    EXPECT_EQ(Rows(&faults), "A " + std::to_string(500 - 150 - m_gap) + ", C 150");
    EXPECT_EQ(faults, "");
    EXPECT_TRUE(b->isFloating());
    EXPECT_EQ(b->geometry(), floated);

    m_frame->ShowControlBar(Bar(2), FALSE, FALSE);
    Settle();
    ResizeFrame(700);
    EXPECT_EQ(Rows(&faults), "A 700");
    EXPECT_TRUE(Dock(2)->isHidden());
    EXPECT_TRUE(b->isFloating());

    m_frame->ShowControlBar(Bar(2), TRUE, FALSE);
    Settle();
    EXPECT_EQ(Rows(&faults), "A " + std::to_string(700 - 150 - m_gap) + ", C 150");
    Bar(2)->m_szDefault.cx = 450;
    m_frame->RecalcLayout();
    Settle();
    EXPECT_EQ(Rows(&faults), "A 700 / C 700");
    EXPECT_EQ(faults, "");

    // Closing a bar fits the others at once: A and C share the row B had wrapped them apart with.
    Bar(2)->m_szDefault.cx = kWidths[2];
    b->setFloating(false);
    ResizeFrame(500);
    EXPECT_EQ(Rows(&faults), "A 500 / B 200, C " + std::to_string(500 - 200 - m_gap));
    b->close();
    Settle();
    EXPECT_EQ(Rows(&faults), "A " + std::to_string(500 - 150 - m_gap) + ", C 150");
    EXPECT_EQ(faults, "");
}

// A bar wider than the frame lays its cells out in lines no wider than the
// frame and has a row of its own as high as its lines; the frame need be no
// wider than the widest bar's narrowest layout.
TEST_F(DockedBarRows, ABarWiderThanTheFrameTakesFurtherLines)
{
    Bar(0)->m_nCell = 100; // A: three cells
    m_frame->RecalcLayout();
    ResizeFrame(250);
    std::string faults;
    EXPECT_EQ(Rows(&faults), "A 250 / B 250 / C 250");
    EXPECT_EQ(m_frame->GetMainWindow()->width(), 250);
    EXPECT_EQ(Dock(0)->widget()->height(), 80);
    EXPECT_EQ(Dock(1)->widget()->height(), 40);
    ResizeFrame(900);
    EXPECT_EQ(Dock(0)->widget()->height(), 40);
}

} // namespace
