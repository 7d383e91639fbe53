// Block painting rendered with the Qt surface and compared with stored images,
// one per painter family. Fonts antialias differently from build to build, so
// a few pixels may differ; a wrong stroke, colour or position does not pass.
// QF_REGENERATE_GOLDEN=1 writes the images instead of comparing them.
#include "blocks/comment.h"
#include "editor/zoom.h"
#include "editor_fixture.h"
#include "platform/ui/qtdc.h"
#include "support/golden_image.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>
#include <functional>

namespace {

// Paints block diagrams into a QImage and hands each picture to CompareWithGolden under a fixed
// name. Most tests describe their picture as a list of items, a block type with the factory that
// builds it, and RenderGrid creates, places and draws them cell by cell in list order. A tweak
// callback may change a block between placing and drawing, and the callbacks count their calls to
// know which block they have. The last test builds a small ladder program instead and lets the
// view paint the whole page.
struct Item {
    int type;
    std::function<CBlockObj*(int type)> make;
};

CBlockObj* Plain(int type) { return new CBlockObj(type, 2); }

// Cell sizes are in unscaled diagram units and the zoom is applied to the finished grid. A change
// to any of the three moves the blocks in every grid picture, so those stored images would have to
// be written again.
constexpr int kCellWidth = 70;
constexpr int kCellHeight = 80;
constexpr int kColumns = 8;

class GoldenTest : public EditorTest {
protected:
    // Renders blocks in a grid (labels above, pins beside) at a zoom.
    QImage RenderGrid(CZorelDoc* doc, const std::vector<Item>& items, float zoom,
                      const std::function<void(CBlockObj*)>& tweak = nullptr)
    {
        // Rounds up to whole rows: the 14 connector types give (14 + 7) / 8 = 2 rows, a grid of
        // 560 by 160 units and an image of 840 by 240 pixels at zoom 1.5.
        const int rows = (static_cast<int>(items.size()) + kColumns - 1) / kColumns;
        const int w = kColumns * kCellWidth, h = rows * kCellHeight;
        QImage image(RoundToInt(w * zoom), RoundToInt(h * zoom), QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so without the fill the uncovered parts of the
        // picture would differ from run to run.
        image.fill(QColor(180, 180, 180));
        CQtDC dc(&image);
        PrepareZoomDC(&dc, zoom);
        dc.SetBkMode(TRANSPARENT);
        TestView view(doc);
        for (size_t i = 0; i < items.size(); ++i) {
            CBlockObj* b = items[i].make(items[i].type);
            const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
            // The block is 25 by 36 at (22, 30) in its cell, which leaves 22 units to the left and
            // 23 to the right for pins, 30 above for labels and 14 below.
            Place(doc, b, NumberFor(items[i].type), col * kCellWidth + 22, row * kCellHeight + 30, 36);
            // Runs after Place, so it can override what Place has set, and exactly once per item
            // in list order, which the counting callbacks depend on.
            if (tweak)
                tweak(b);
            b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        }
        return image;
    }

    static int NumberFor(int type)
    {
        switch (type) {
        case 600: return 101;
        case 601: return 1281;
        case 602: return 1017;
        case 603: return 1870;
        case 604: return 2900;
        case 605: return 617;
        case 606: return 4801;
        case 607: return 1320;
        case 608: return 4009;
        case 609: return 4235;
        case 610: return 4290;
        case 611: return 1302;
        case 612: return 23003;
        case 613: return 24001;
        case 911: return 8951;
        // 829 gives 9029, while 300 and 400 both give 9000. Numbers may repeat within a picture
        // because Place appends to the block list without asking for a free number.
        default: return type >= 700 && type <= 705 ? 20000 : 9000 + type % 100;
        }
    }

    void Compare(const QImage& actual, const char* name) { CompareWithGolden(actual, "editor", name); }

    // Both ends are included, so 600 to 613 gives 14 items.
    static std::vector<Item> Range(int first, int last, std::function<CBlockObj*(int)> make = Plain)
    {
        std::vector<Item> items;
        for (int t = first; t <= last; ++t)
            items.push_back({t, make});
        return items;
    }
};

TEST_F(GoldenTest, Connectors)
{
    auto doc = NewDoc();
    auto items = Range(600, 613, [](int t) -> CBlockObj* {
        switch (t) {
        case 600: return new CBlockIn(t);
        case 605: return new CBlockOut(t);
        case 608: return new CBlockAnalogIn(t);
        default: return new CBlockObj(t, t == 606 || t == 607 || t == 609 || t == 610 || t == 612 || t == 613 ? 1 : 0);
        }
    });
    Compare(RenderGrid(doc.get(), items, 1.5f), "connectors");
}

TEST_F(GoldenTest, LogicAndTimeBlocks)
{
    auto doc = NewDoc();
    auto items = Range(300, 307, [](int t) -> CBlockObj* { return new CBlockLogic(t); });
    // The eight logic types fill the first row exactly, so the time types start on the second.
    const auto time = Range(400, 413);
    items.insert(items.end(), time.begin(), time.end());
    Compare(RenderGrid(doc.get(), items, 1.5f), "logic_time");
}

TEST_F(GoldenTest, FunctionBlocks)
{
    auto doc = NewDoc();
    auto items = Range(800, 829);
    const auto more = Range(887, 890);
    items.insert(items.end(), more.begin(), more.end());
    Compare(RenderGrid(doc.get(), items, 1.5f), "function_blocks");
}

TEST_F(GoldenTest, ExtendedAndMathematicsBlocks)
{
    auto doc = NewDoc(DOC_MODE_FBD, 0x5388);
    auto items = Range(830, 856);
    const auto math = Range(860, 879);
    items.insert(items.end(), math.begin(), math.end());
    items.push_back({911, Plain});
    Compare(RenderGrid(doc.get(), items, 1.5f), "extended_math");
}

TEST_F(GoldenTest, LadderElements)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    auto items = Range(700, 705, [](int t) -> CBlockObj* {
        switch (t) {
        case 700: return new CBlockMake(t);
        case 701: return new CBlockBreak(t);
        case 702: return new CBlockAContact(t);
        case 703: return new CBlockRelayCoil(t);
        case 704: return new CBlockInvOut(t);
        default: return new CBlockAOutLAD(t);
        }
    });
    // One reference per type from 700 to 705, taken in drawing order by the counter below. A
    // longer type range needs more entries here, or the callback reads past the end.
    const int refs[6] = {101, 1317, 4009, 600, 617, 4231};
    int i = 0;
    Compare(RenderGrid(doc.get(), items, 2.0f, [&](CBlockObj* b) { b->m_nRefNumber = refs[i++]; }), "ladder");
}

// Pins of every kind, inversion dots, a modified label, names in English and
// Chinese, selection handles; at two zooms.
TEST_F(GoldenTest, PinsNamesAndHandles)
{
    for (float zoom : {1.0f, 2.0f}) {
        // RenderGrid leaves its blocks in the document, so each zoom starts with a new one and a
        // counter back at zero.
        auto doc = NewDoc();
        std::vector<Item> items = {{800, Plain}, {300, Plain}, {600, Plain}, {605, Plain}};
        int i = 0;
        auto tweak = [&](CBlockObj* b) {
            // The cases follow the order of the items: 800, 300, 600, then 605.
            switch (i++) {
            case 0:
                b->m_nInputs = 3;
                b->m_nPinKind[0] = PIN_DIGITAL;
                b->m_nPinKind[1] = PIN_ANALOG;
                b->m_nPinKind[2] = PIN_PARAMETER;
                b->m_nPinKind[10] = PIN_DIGITAL;
                b->m_bInvert[0] = b->m_bInvert[10] = 1;
                b->m_bModified = 1;
                break;
            case 1:
                b->m_strName = u"Pump";
                b->m_bSelected = 1;
                break;
            case 2: b->m_strComment = u"Start"; break;
            default: b->m_strComment = u"\u6c34\u6cf5\u542f\u52a8"; break; // Chinese I/O name
            }
        };
        Compare(RenderGrid(doc.get(), items, zoom, tweak), zoom == 1.0f ? "pins_zoom100" : "pins_zoom200");
    }
}

// A small diagram through the view's page painting: background, frame,
// separators, a line, a comment and the ladder power rail.
TEST_F(GoldenTest, PageWithDiagram)
{
    // Set before NewDoc, so that the size already holds for whatever the document asks of the
    // shell while it is created. The diagram below is then two screens wide and one high.
    docShell.m_screen = CSize(200, 120);
    auto doc = NewDoc(DOC_MODE_LAD);
    doc->m_rectDiagram = CRect(0, 0, 400, 120);
    doc->m_nPageLayout[0] = 2;
    auto* make = Place(doc.get(), new CBlockMake(700), 20000, 40, 30);
    make->m_nRefNumber = 101;
    auto* coil = Place(doc.get(), new CBlockRelayCoil(703), 21000, 140, 30);
    coil->m_nRefNumber = 600;
    // The sink comes first: the line starts at the coil's left edge, x = 140, and ends at x = 70,
    // to the right of the contact. Both ends are at y = 48, so the straight route is level.
    Wire(doc.get(), coil, make, CPoint(140, 48), CPoint(70, 48));
    auto* comment = new CBlockComment;
    comment->m_ptPos = CPoint(230, 40);
    comment->m_strText = u"Comment";
    comment->m_size = CSize(50, 16);
    doc->m_commentList.AddTail(comment);

    // The image covers 420 by 140 units for a diagram of 400 by 120, which keeps the right and
    // bottom frame lines inside the picture.
    QImage image(RoundToInt(420 * 1.5f), RoundToInt(140 * 1.5f), QImage::Format_RGB32);
    image.fill(Qt::white);
    CQtDC dc(&image);
    PrepareZoomDC(&dc, 1.5f);
    TestView view(doc.get());
    view.PaintDiagram(&dc);
    Compare(image, "page_ladder");
}

} // namespace
