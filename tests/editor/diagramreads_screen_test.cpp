// The line checker's measures against the screen: a diagram painted at 100 %
// by the Qt surface shows a junction dot as wide as the checker takes it and
// a gate's inputs a pin's pitch apart.
#include "diagramreads.h"
#include "editor_fixture.h"
#include "platform/ui/qtdc.h"

#include <QImage>

namespace {

class DiagramReadsScreenTest : public EditorTest {};

TEST_F(DiagramReadsScreenTest, TheCheckersMeasuresAreTheScreens)
{
    auto doc = NewDoc();
    CBlockObj* in = Place(doc.get(), CDiagramViewBase::CreateBlockByType(600), 100, 40, 40);
    CBlockObj* g = Place(doc.get(), CDiagramViewBase::CreateBlockByType(300), 9000, 200, 100);
    // A line from the input's output that turns down at (100, 58) to the
    // gate's first input, with a junction dot on the turn.
    CConnectLineObj* line = Wire(doc.get(), g, in, CPoint(196, 108), CPoint(67, 58));
    line->m_route.RemoveAll();
    for (const CPoint& p : {CPoint(196, 108), CPoint(100, 108), CPoint(100, 58), CPoint(67, 58)})
        line->m_route.Add(p);
    line->m_junctions[2] = CPoint(100, 58);

    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CQtDC dc(&image);
        TestView view(doc.get());
        view.PaintDiagram(&dc);
    }
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 96; };
    // The dot above its turn, where no line runs: as wide and as high as a dot.
    int left = 1000, right = -1, top = 1000;
    for (int y = 58 - 6; y < 58; ++y)
        for (int x = 100 - 6; x <= 100 + 6; ++x)
            if (dark(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    EXPECT_EQ(right - left + 1, diagram_reads::kDotWidth);
    EXPECT_EQ(58 - top, diagram_reads::kDotCover);
    // The gate's input stubs, a pin's pitch apart.
    std::vector<int> stubs;
    for (int y = 100; y < 140; ++y)
        if (dark(197, y))
            stubs.push_back(y);
    ASSERT_EQ(stubs.size(), 4u);
    for (size_t k = 1; k < stubs.size(); ++k)
        EXPECT_EQ(stubs[k] - stubs[k - 1], diagram_reads::kPinPitch);
}

} // namespace
