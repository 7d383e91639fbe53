// Widgets painted by the Qt surface in both looks: the tile, the symbol box,
// the selection, the bar's fraction, the dial's needle and the LCD cells.
#include "document/doc_test_util.h"

#include "blocks/kinds/counters.h"
#include "lcd/widget.h"
#include "platform/ui/qtdc.h"

#include <QImage>

namespace {

// The tests draw on a white image and read single pixels back, so a pixel that is still white was
// not painted.
class WidgetRenderTest : public DocTest {
protected:
    void SetUp() override
    {
        doc = NewDoc(1, 0x5388);
        counter = MakeBlock<CBlockCOUNTER>(800);
        ASSERT_TRUE(doc->AddBlock(counter));
        view = std::make_unique<SimView>(doc.get());
        image = QImage(320, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    std::unique_ptr<CWidget> Widget(int kind, const CRect& rect, int cells)
    {
        auto w = std::make_unique<CWidget>(rect.left, rect.top, rect.Width(), rect.Height(), RGB(128, 128, 128));
        w->m_nRow = 1;
        w->m_nCol = 1;
        w->m_nKind = kind;
        w->m_nWidth = cells;
        w->m_pBlock = counter;
        w->m_nBlockNumber = counter->m_nNumber;
        w->m_nItem = 16;
        w->m_nValueIndex = 0;
        w->m_strFace = u"Counter";
        return w;
    }
    QColor At(int x, int y) const { return QColor(image.pixel(x, y)); }
    // Counts the pixels with a grey value below 100. Both corners of r belong to the area, and r
    // must lie inside the image. Texts are checked by such counts, since their exact shapes depend
    // on the font.
    int DarkIn(const QRect& r) const
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    }
    std::unique_ptr<CZorelDoc> doc;
    CBlockCOUNTER* counter = nullptr;
    std::unique_ptr<SimView> view;
    QImage image;
};

} // namespace

TEST_F(WidgetRenderTest, EditingLookIsAGreyTileWithItsBoxLabelAndRedSelection)
{
    auto w = Widget(WK_BARGRAPH, CRect(10, 10, 210, 46), 8);
    w->m_bSelected = 1;
    {
        // The surface lives only in this block, so painting has ended before the pixels are read.
        CQtDC dc(&image);
        w->Draw(view.get(), &dc, 1);
    }
    EXPECT_EQ(At(200, 40), QColor(128, 128, 128)) << "the tile";
    EXPECT_EQ(At(12, 42), QColor(0xF5, 0xD9, 0x81)) << "the symbol box (0x81D9F5 is BGR)";
    EXPECT_EQ(At(10, 30), QColor(255, 0, 0)) << "the selection's left edge";
    // The tile runs from 10 up to 210, which is not included, so 209 is its last column.
    EXPECT_EQ(At(209, 30), QColor(255, 0, 0)) << "the right edge";
    EXPECT_GT(DarkIn(QRect(35, 12, 100, 10)), 10) << "the label";
    // The text origins are those of the recording tests, moved by the tile's corner: 10 + 25 = 35
    // across and 10 + 18 = 28 down.
    EXPECT_GT(DarkIn(QRect(35, 28, 60, 14)), 10) << "the value line \"Bar 0\"";
    EXPECT_EQ(At(250, 30), QColor(Qt::white)) << "nothing outside";
}

TEST_F(WidgetRenderTest, DeviceLookFillsTheBarAndTurnsTheNeedle)
{
    counter->m_llRun = 25;
    auto bar = Widget(WK_BARGRAPH, CRect(0, 0, 200, 18), 10);
    bar->m_nMin = 0;
    bar->m_nMax = 100;
    auto pointer = Widget(WK_POINTER, CRect(0, 20, 240, 160), 12);
    pointer->m_nMin = 0;
    pointer->m_nMax = 100;
    counter->m_llRun = 25;
    {
        CQtDC dc(&image);
        bar->Draw(view.get(), &dc, 0);
        // The value is read while drawing, so the counter can change between the two widgets: the
        // bar shows 25 and the dial 100.
        counter->m_llRun = 100;
        pointer->Draw(view.get(), &dc, 0);
    }
    // 25 of 100 fills 50 of the 200 pixels. The probes at 48 and 52 lie close to either side of
    // that edge.
    EXPECT_EQ(At(48, 9), QColor(Qt::black)) << "a quarter of the bar";
    EXPECT_EQ(At(52, 9), QColor(Qt::white));
    // Dial centred: 202 x 108 from (19, 36); at 100 the needle lies to the right.
    EXPECT_LT(qGray(image.pixel(19 + 150, 36 + 98)), 100);
    EXPECT_GT(qGray(image.pixel(19 + 50, 36 + 98)), 100);
    EXPECT_GT(DarkIn(QRect(0, 125, 120, 12)), 5) << "the minimum";
}

TEST_F(WidgetRenderTest, DeviceLookWritesOneCharacterACell)
{
    // The width is one less than the cells cover: 159 + 1 pixels make eight cells of 20.
    auto w = Widget(WK_IOSTATUS, CRect(0, 0, 159, 19), 8);
    for (int c = 1; c <= 8; ++c)
        w->CellText(2, c) = c % 2 ? u"X" : u" ";
    counter->Q() = 1;
    {
        CQtDC dc(&image);
        w->Draw(view.get(), &dc, 0);
    }
    // Cells of 20 pixels: X in the odd ones, the column colour behind every character.
    for (int cell = 0; cell < 8; ++cell) {
        // The probe stays two pixels inside the cell, clear of its neighbours. In a blank cell the
        // count must be 0, so the background colour itself has to be lighter than the limit.
        const int dark = DarkIn(QRect(cell * 20 + 2, 2, 16, 15));
        if (cell % 2 == 0)
            EXPECT_GT(dark, 5) << cell;
        else
            EXPECT_EQ(dark, 0) << cell;
    }
}
