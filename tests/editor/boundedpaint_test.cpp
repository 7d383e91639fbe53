// The view paints only what meets its update region: a paint made of
// parts must give the pixels of one whole paint, whatever the mode and zoom,
// after moves, edits and undo; a simulation tick repaints only the visible
// blocks whose pictures changed; the lines, drawn as one batch, leave the
// pixels of each line drawn alone.
#include "editor_fixture.h"
#include "simulation/simcore_fixture.h"
#include "simulation/simtime.h"

#include "blocks/connectors.h"
#include "document/zoreldoc.h"
#include "editor/zoom.h"
#include "platform/ui/qtdc.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <set>

#include <gtest/gtest.h>


namespace {

// Every function-block kind of the palette and some connectors, packed in a grid.
const int kKinds[] = {300, 301, 302, 303, 304, 305, 306, 307, 400, 401, 402, 403, 404, 405, 406, 407,
                      408, 409, 410, 411, 412, 413, 800, 801, 802, 803, 804, 805, 806, 807, 808, 809,
                      812, 815, 816, 820, 822, 830, 840, 850, 860, 870, 887, 890, 100, 200, 600, 609};

class PaintView : public TestView {
public:
    using TestView::TestView;
    void InvalidateDiagramRect(const CRect& rect) override { m_dirty.push_back(rect); }
    void InvalidateWindow() override { m_bWhole = true; }
    std::vector<CRect> m_dirty;
    bool m_bWhole = false;
};

class BoundedPaintTest : public EditorTest {
protected:
    void SetUp() override
    {
        m_doc = NewDoc();
        m_view = std::make_unique<PaintView>(m_doc.get());
        int cell = 0;
        CBlockObj* previous = nullptr;
        for (int type : kKinds) {
            CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
            if (!b)
                continue;
            if (!m_doc->AddBlock(b)) {
                delete b;
                continue;
            }
            b->m_ptPos = CPoint(40 + (cell % 8) * 70, 60 + (cell / 8) * 80);
            // Names above some blocks reach into their neighbours' cells.
            if (cell % 3 == 0) {
                b->m_bShowComment = 1;
                b->m_strComment = u"A long name of this block";
            }
            if (previous && cell % 2 == 0) {
                const CPoint from(previous->m_ptPos.x + previous->m_size.cx + 5, previous->m_ptPos.y + 10);
                Wire(m_doc.get(), b, previous, CPoint(b->m_ptPos.x - 5, b->m_ptPos.y + 10), from);
            }
            previous = b;
            ++cell;
        }
        m_doc->m_rectDiagram = CRect(0, 0, 640, 60 + (cell / 8 + 1) * 80);
    }

    // The diagram painted in one go at the zoom, or in tiles of the given size one after another.
    QImage Paint(float zoom, int tileW = 0, int tileH = 0)
    {
        const CRect d = m_doc->m_rectDiagram;
        QImage image(static_cast<int>(d.Width() * zoom) + 1, static_cast<int>(d.Height() * zoom) + 1, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        if (tileW == 0) {
            CQtDC dc(&image);
            PrepareZoomDC(&dc, zoom);
            m_view->PaintDiagram(&dc);
            return image;
        }
        for (int y = 0; y < image.height(); y += tileH)
            for (int x = 0; x < image.width(); x += tileW) {
                CQtDC dc(&image);
                PrepareZoomDC(&dc, zoom);
                std::vector<CRect> parts{CRect(x, y, x + tileW, y + tileH)};
                dc.DPtoLP(&parts[0]);
                dc.SelectClipRect(&parts[0]);
                m_view->m_paintAreas = parts;
                m_view->PaintDiagram(&dc);
                m_view->m_paintAreas.clear();
            }
        return image;
    }

    // An empty diagram of the size given in place of the grid, the window showing all of it.
    void StartEmpty(CSize size)
    {
        m_view.reset();
        m_doc = NewDoc();
        m_view = std::make_unique<PaintView>(m_doc.get());
        m_doc->m_rectDiagram = CRect(CPoint(0, 0), size);
        m_view->m_rectVisible = CRect(0, 0, size.cx + 1, size.cy + 1);
    }
    CBlockObj* AddGate(CPoint at)
    {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(300);
        EXPECT_TRUE(m_doc->AddBlock(b));
        b->m_ptPos = at;
        return b;
    }

    // One drag step to `at`, repainted as the window would: the rectangles
    // it asks for become device pixels, the paint draws them into a buffer a
    // unit wider and only the asked-for pixels reach `shown`. Returns the
    // area asked for, in device pixels; -1 when the step asks for the whole
    // window or for nothing.
    qint64 DragStepOnto(CPoint at, float zoom, QImage* shown)
    {
        m_view->m_dirty.clear();
        m_view->m_bWhole = false;
        m_view->MouseMoveTo(MK_LBUTTON, at, CPoint(static_cast<int>(at.x * zoom), static_cast<int>(at.y * zoom)));
        if (m_view->m_bWhole || m_view->m_dirty.empty())
            return -1;
        QRegion region;
        for (const CRect& r : m_view->m_dirty)
            region += QRect(QPoint(static_cast<int>(std::floor(r.left * zoom)) - 1, static_cast<int>(std::floor(r.top * zoom)) - 1),
                            QPoint(static_cast<int>(std::ceil(r.right * zoom)) + 1, static_cast<int>(std::ceil(r.bottom * zoom)) + 1));
        region &= QRect(0, 0, m_view->m_rectVisible.Width(), m_view->m_rectVisible.Height());
        qint64 area = 0;
        for (const QRect& r : region)
            area += static_cast<qint64>(r.width()) * r.height();
        QImage buffer(shown->size(), QImage::Format_RGB32);
        buffer.fill(Qt::cyan);
        {
            CQtDC dc(&buffer);
            PrepareZoomDC(&dc, zoom);
            std::vector<CRect> parts;
            for (const QRect& r : region) {
                CRect part(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                dc.DPtoLP(&part);
                part.InflateRect(1, 1);
                parts.push_back(part);
            }
            dc.SelectClipRects(parts);
            m_view->m_paintAreas = parts;
            m_view->PaintDiagram(&dc);
            m_view->m_paintAreas.clear();
        }
        QPainter onto(shown);
        onto.setClipRegion(region);
        onto.drawImage(0, 0, buffer);
        return area;
    }

    void ExpectTilesMatchWhole(float zoom, const char* what)
    {
        const QImage whole = Paint(zoom);
        // Odd tile sizes cut through blocks, names and lines.
        const QImage tiled = Paint(zoom, 37, 29);
        EXPECT_TRUE(whole == tiled) << what << " at zoom " << zoom;
    }

    std::unique_ptr<CZorelDoc> m_doc;
    std::unique_ptr<PaintView> m_view;
};

TEST_F(BoundedPaintTest, APaintInPartsGivesThePixelsOfOneWholePaint)
{
    ASSERT_GT(m_doc->m_blockList.GetCount(), 30);
    struct Case {
        int mode;
        float zoom;
    };
    const Case cases[] = {{EDIT_MODE_SELECT, 1.0f}, {EDIT_MODE_SELECT, 1.5f}, {EDIT_MODE_SELECT, 0.5f},
                          {EDIT_MODE_SIMULATION, 1.0f}, {EDIT_MODE_SIMULATION, 2.0f}};
    m_view->SelectBlock(static_cast<CBlockObj*>(m_doc->m_blockList.GetHead()));
    for (const Case& c : cases) {
        m_view->m_nEditMode = c.mode;
        ExpectTilesMatchWhole(c.zoom, c.mode == EDIT_MODE_SIMULATION ? "simulation" : "editing");
    }
}

TEST_F(BoundedPaintTest, TheIndexFollowsMovesEditsDeletionAndUndo)
{
    ExpectTilesMatchWhole(1.0f, "first paint");
    auto* first = static_cast<CBlockObj*>(m_doc->m_blockList.GetHead());
    auto* last = static_cast<CBlockObj*>(m_doc->m_blockList.GetTail());

    // A drag moves the block across the diagram, step by step.
    ASSERT_TRUE(m_view->SaveUndoSnapshot());
    m_view->SelectBlock(first);
    m_view->m_nEditMode = EDIT_MODE_DRAG_BLOCKS;
    for (int step = 0; step < 3; ++step) {
        first->m_ptPos.Offset(90, 70);
        m_view->InvalidateDiagram();
        ExpectTilesMatchWhole(1.0f, "dragged");
    }
    m_view->m_nEditMode = EDIT_MODE_SELECT;

    ASSERT_TRUE(m_view->SaveUndoSnapshot());

    // An edit that changes only a text.
    last->m_bShowComment = 1;
    last->m_strComment = u"A name far wider than the block it belongs to";
    m_view->InvalidateDiagram();
    ExpectTilesMatchWhole(1.0f, "renamed");

    // Undo brings back other block objects at the old places.
    m_view->UndoEdit();
    ExpectTilesMatchWhole(1.0f, "undone");

    ASSERT_GT(m_doc->m_blockList.GetCount(), 30);
    m_view->ClearSelection(0);
    int k = 0;
    for (CObject* o : m_doc->m_blockList)
        if (k++ == 5)
            m_view->SelectBlock(static_cast<CBlockObj*>(o));
    m_view->DeleteSelection();
    ExpectTilesMatchWhole(1.0f, "deleted");
}

// A block dragged in short steps, its picture across the edges of the
// index's cells: after each step a paint of any part of the window its
// picture meets finds it there, in the cells it kept covering too.
TEST_F(BoundedPaintTest, ADraggedBlockIsFoundInEveryPartOfItsPicture)
{
    StartEmpty(CSize(800, 400));
    CBlockObj* b = AddGate(CPoint(20, 100));
    b->m_bShowComment = 1;
    b->m_strComment = u"A name wider than its block";
    m_view->SelectBlock(b);
    m_view->m_nEditMode = EDIT_MODE_DRAG_BLOCKS;
    Paint(1.0f);
    CPoint at = CRect(b->m_ptPos, b->m_size).CenterPoint();
    m_view->m_ptLastMouse = at;
    DiagramPaintIndex& index = m_view->PaintIndex();
    for (int step = 0; step < 100; ++step) {
        at.Offset(5, step % 3 == 0 ? 3 : 0);
        m_view->MouseMoveTo(MK_LBUTTON, at, at);
        Paint(1.0f); // the paint brings the index in step
        ASSERT_EQ(index.BlockAt(0), b);
        const CRect picture = index.CoveredRect(0);
        ASSERT_GT(picture.Width(), b->m_size.cx);
        std::vector<int> found;
        for (int y = picture.top; y < picture.bottom; y += 8)
            for (int x = picture.left; x < picture.right; x += 8) {
                index.Query(CRect(x, y, x + 1, y + 1), &found);
                ASSERT_EQ(found, std::vector<int>{0}) << "step " << step << ": not found at " << x << "," << y;
            }
    }
}

// A block record may claim a size far beyond any picture the editor draws:
// the index files it apart from its cells, so that it costs what a small
// block costs, and still finds it wherever it reaches.
TEST_F(BoundedPaintTest, AHugeBlockCostsTheIndexWhatASmallOneCosts)
{
    StartEmpty(CSize(800, 400));
    CBlockObj* small = AddGate(CPoint(20, 20));
    CBlockObj* huge = AddGate(CPoint(300, 100));
    huge->m_size = CSize(1 << 14, 1 << 14); // 64 by 64 of the index's cells
    Paint(1.0f);
    DiagramPaintIndex& index = m_view->PaintIndex();
    ASSERT_EQ(index.BlockAt(0), small);
    ASSERT_EQ(index.BlockAt(1), huge);
    EXPECT_LE(index.FiledCells(), 8u) << "one small block's cells, not the huge one's";

    std::vector<int> found;
    const CPoint farCorner = huge->m_ptPos + huge->m_size - CSize(10, 10);
    for (const CPoint& at : {farCorner, CPoint(farCorner.x, 150), CPoint(400, farCorner.y), CPoint(8000, 8000)}) {
        index.Query(CRect(at, CSize(1, 1)), &found);
        EXPECT_EQ(found, std::vector<int>{1}) << at.x << "," << at.y;
    }
    index.Query(CRect(small->m_ptPos + CSize(5, 5), CSize(1, 1)), &found);
    EXPECT_EQ(found, std::vector<int>{0});
    index.Query(CRect(-(1 << 22), -(1 << 22), 1 << 22, 1 << 22), &found);
    EXPECT_EQ(found, (std::vector<int>{0, 1})) << "an area of more cells than blocks";
    index.Query(CRect(farCorner.x + 100, 0, farCorner.x + 300, 200), &found);
    EXPECT_TRUE(found.empty());

    // Moved, it is found at its new place only.
    huge->m_ptPos.Offset(-250, -50);
    Paint(1.0f);
    index.Query(CRect(farCorner, CSize(1, 1)), &found);
    EXPECT_TRUE(found.empty());
    index.Query(CRect(farCorner - CSize(250, 50), CSize(1, 1)), &found);
    EXPECT_EQ(found, std::vector<int>{1});
}

// A block whose picture spans about as many cells as the index keeps apart,
// moved in short steps: each step files it in the cells or apart as a fresh
// index would, and finds it at every part of its picture.
TEST_F(BoundedPaintTest, ABlockMovedAcrossTheSizeKeptApartIsFiledAsAFreshIndexFilesIt)
{
    StartEmpty(CSize(2000, 2000)); // the block stays in the window
    AddGate(CPoint(1800, 1800));
    CBlockObj* b = AddGate(CPoint(0, 0));
    b->m_size = CSize(1900, 1900); // 8 cells each way where it starts at a cell's edge, else 9
    Paint(1.0f);
    DiagramPaintIndex& index = m_view->PaintIndex();
    std::set<size_t> filed;
    for (int step = 0; step < 24; ++step) {
        b->m_ptPos.Offset(step % 2 ? 90 : 40, step % 3 ? 50 : 70);
        Paint(1.0f);
        PaintView fresh(m_doc.get());
        fresh.m_rectVisible = m_view->m_rectVisible;
        QImage image(2000, 2000, QImage::Format_RGB32);
        {
            CQtDC dc(&image);
            fresh.PaintDiagram(&dc);
        }
        ASSERT_EQ(index.FiledCells(), fresh.PaintIndex().FiledCells()) << "step " << step;
        filed.insert(index.FiledCells());
        const CRect picture = index.CoveredRect(1);
        std::vector<int> found;
        for (int y = picture.top; y < picture.bottom; y += 97)
            for (int x = picture.left; x < picture.right; x += 97) {
                index.Query(CRect(x, y, x + 1, y + 1), &found);
                ASSERT_NE(std::find(found.begin(), found.end(), 1), found.end()) << "step " << step << " at " << x << "," << y;
            }
    }
    EXPECT_GT(filed.size(), 1u) << "in the cells at some steps, apart at others";
}

// The paint reads the blocks and lines of unchanged lists from what it kept
// of them: lists whose counts, heads and tails stay while blocks or lines in
// between are swapped or replaced must still paint what a view seeing them
// first paints.
TEST_F(BoundedPaintTest, TheIndexFollowsTheListsChangesThatKeepItsCountAndEnds)
{
    const auto freshPaint = [this] {
        PaintView fresh(m_doc.get());
        const CRect d = m_doc->m_rectDiagram;
        QImage image(d.Width() + 1, d.Height() + 1, QImage::Format_RGB32);
        CQtDC dc(&image);
        PrepareZoomDC(&dc, 1.0f);
        fresh.PaintDiagram(&dc);
        return image;
    };
    const auto at = [this](int k) { return m_doc->m_blockList.FindIndex(k); };
    const auto blockAt = [&](int k) { return static_cast<CBlockObj*>(m_doc->m_blockList.GetAt(at(k))); };
    ASSERT_GT(m_doc->m_blockList.GetCount(), 12);
    EXPECT_TRUE(Paint(1.0f) == freshPaint()) << "first paint";

    // Two blocks change places in the list and on the diagram.
    CBlockObj* a = blockAt(3);
    CBlockObj* b = blockAt(9);
    std::swap(a->m_ptPos, b->m_ptPos);
    m_doc->m_blockList.SetAt(at(3), b);
    m_doc->m_blockList.SetAt(at(9), a);
    EXPECT_TRUE(Paint(1.0f) == freshPaint()) << "swapped";

    // A block gives its place in the list to another kind at another place, and takes it back.
    CBlockObj* kept = blockAt(5);
    std::unique_ptr<CBlockObj> other(CDiagramViewBase::CreateBlockByType(870));
    ASSERT_NE(other, nullptr);
    other->SetOwnerDocument(m_doc.get());
    other->m_ptPos = kept->m_ptPos + CSize(7, 9);
    m_doc->m_blockList.SetAt(at(5), other.get());
    EXPECT_TRUE(Paint(1.0f) == freshPaint()) << "replaced";
    m_doc->m_blockList.SetAt(at(5), kept);
    EXPECT_TRUE(Paint(1.0f) == freshPaint()) << "put back";

    // So does a line, to one along another route.
    CObList& lines = m_doc->m_lineList;
    ASSERT_GT(lines.GetCount(), 4);
    const POSITION third = lines.FindIndex(2);
    auto* keptLine = static_cast<CConnectLineObj*>(lines.GetAt(third));
    CConnectLineObj otherLine;
    otherLine.m_pBlock1 = keptLine->m_pBlock1;
    otherLine.m_pBlock2 = keptLine->m_pBlock2;
    otherLine.m_nPin1 = keptLine->m_nPin1;
    otherLine.m_nPin2 = keptLine->m_nPin2;
    otherLine.m_route.Add(CPoint(300, 20));
    otherLine.m_route.Add(CPoint(300, 300));
    lines.SetAt(third, &otherLine);
    EXPECT_TRUE(Paint(1.0f) == freshPaint()) << "line replaced";
    lines.SetAt(third, keptLine);
    EXPECT_TRUE(Paint(1.0f) == freshPaint()) << "line put back";
}

// A drag step repaints only what it changed, as the window would: the
// rectangles it asks for become device pixels, the paint draws them into a
// buffer a unit wider and only the asked-for pixels reach the window. Over a
// drag across neighbours, names and lines, the window ends with the pixels
// of one whole paint, and no step asks for most of it.
TEST_F(BoundedPaintTest, ADragsPartialRepaintsGiveThePixelsOfAWholePaint)
{
    struct Case {
        float zoom;
        bool many; // two blocks, a line and the comment, else one block
    } cases[] = {{1.0f, false}, {1.5f, true}, {0.75f, true}};
    for (const Case& c : cases) {
        m_view.reset();
        SetUp(); // a diagram as it was before the last drag
        auto* note = new CBlockComment;
        note->m_strText = u"A comment\r\nof two lines";
        note->m_nLines = 2;
        note->m_ptPos = CPoint(300, 30);
        note->m_size = CSize(90, 30);
        m_doc->AddComment(note);
        std::vector<CBlockObj*> blocks;
        CConnectLineObj* held = nullptr;
        for (CObject* o : m_doc->m_lineList) {
            auto* line = static_cast<CConnectLineObj*>(o);
            if (blocks.size() < 2)
                blocks.push_back(line->m_pBlock1);
            else if (!held)
                held = line;
        }
        ASSERT_TRUE(held);
        // A long line to the far corner, whose segments the drag moves far from the block.
        CBlockObj* far = nullptr;
        for (CObject* o : m_doc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nOutputs > 0)
                far = static_cast<CBlockObj*>(o);
        CRect in, out;
        ASSERT_TRUE(m_doc->GetPinPoint(&in, blocks[0], 0));
        ASSERT_TRUE(m_doc->GetPinPoint(&out, far, BLOCK_FIRST_OUTPUT));
        CConnectLineObj* bent = Wire(m_doc.get(), blocks[0], far, in.CenterPoint(), out.CenterPoint());
        const CPoint a = in.CenterPoint(), b = out.CenterPoint();
        bent->m_route.RemoveAll();
        for (const CPoint p : {a, CPoint((a.x + b.x) / 2, a.y), CPoint((a.x + b.x) / 2, b.y), b})
            bent->m_route.Add(p);
        const CRect d = m_doc->m_rectDiagram;
        m_doc->m_fZoom = c.zoom;
        m_view->m_rectVisible = CRect(0, 0, static_cast<int>(d.right * c.zoom) + 1, static_cast<int>(d.bottom * c.zoom) + 1);
        m_view->ClearSelection(0);
        m_view->SelectBlock(blocks[0]);
        if (c.many) {
            m_view->SelectBlock(blocks[1]);
            m_view->SelectLine(held);
            m_view->SelectComment(note);
        }
        m_view->m_nEditMode = EDIT_MODE_DRAG_BLOCKS;
        QImage shown = Paint(c.zoom);
        CPoint at = CRect(blocks[0]->m_ptPos, blocks[0]->m_size).CenterPoint();
        m_view->m_ptLastMouse = at;
        const CSize steps[] = {{3, 2}, {7, 0}, {0, -5}, {45, 31}, {-12, 9}, {1, 1}, {60, 0}, {-2, -30}};
        const QRect window(0, 0, m_view->m_rectVisible.Width(), m_view->m_rectVisible.Height());
        for (const CSize step : steps) {
            at += step;
            const qint64 area = DragStepOnto(at, c.zoom, &shown);
            ASSERT_GE(area, 0) << "zoom " << c.zoom << " step " << step.cx << "," << step.cy;
            EXPECT_LT(area, static_cast<qint64>(window.width()) * window.height() / 2) << "zoom " << c.zoom;
        }
        m_view->m_nEditMode = EDIT_MODE_SELECT;
        const QImage fresh = Paint(c.zoom);
        EXPECT_TRUE(shown == fresh) << "zoom " << c.zoom << (c.many ? ", many" : ", one block");
    }
}

// A step that takes a moving line's junction dot away repaints where the
// dot stood, though no segment beside it changed: a gate feeds two gates
// below it, its lines parting where the upper one turns in, and is dragged
// along its row, so that only the stretch at its pin moves.
TEST_F(BoundedPaintTest, ADragStepRepaintsWhereAMovingLinesDotsStood)
{
    StartEmpty(CSize(400, 400));
    CBlockObj* source = AddGate(CPoint(60, 60));
    std::vector<CConnectLineObj*> lines;
    for (CBlockObj* sink : {AddGate(CPoint(260, 160)), AddGate(CPoint(260, 300))}) {
        CRect in, out;
        ASSERT_TRUE(m_doc->GetPinPoint(&in, sink, 0));
        ASSERT_TRUE(m_doc->GetPinPoint(&out, source, BLOCK_FIRST_OUTPUT));
        lines.push_back(m_view->CreateConnection(in.CenterPoint().x, in.CenterPoint().y, sink, 0, out.CenterPoint().x,
                                                 out.CenterPoint().y, source, BLOCK_FIRST_OUTPUT));
    }
    CPoint dot(JUNCTION_UNSET, JUNCTION_UNSET);
    for (const CConnectLineObj* l : lines)
        for (const CPoint& p : l->m_junctions)
            if (p.x != JUNCTION_UNSET)
                dot = p;
    ASSERT_NE(dot.x, JUNCTION_UNSET);
    ASSERT_GT(dot.y, source->m_ptPos.y + source->m_size.cy + 20) << "the lines part below the source";
    m_view->SelectBlock(source);
    m_view->m_nEditMode = EDIT_MODE_DRAG_BLOCKS;
    QImage shown = Paint(1.0f);
    CPoint at = CRect(source->m_ptPos, source->m_size).CenterPoint();
    m_view->m_ptLastMouse = at;
    at.x += 6;
    ASSERT_GE(DragStepOnto(at, 1.0f, &shown), 0);
    m_view->m_nEditMode = EDIT_MODE_SELECT;
    EXPECT_TRUE(shown == Paint(1.0f)) << "the dot at " << dot.x << "," << dot.y << " stays on the window";
}

// The paint's lines go to the surface as one batch, which leaves out what
// the window's clip cuts away and what later lines cover: over lines that
// cross the window, share their routes, run past the diagram and carry
// junction dots, one of them selected and some analog, a window shows what
// the whole diagram shows there with every line, shape and text drawn
// alone by the painter, editing and simulating, at the zooms.
TEST_F(BoundedPaintTest, BatchedLinesCrossingTheWindowLeaveThePixelsOfEachLineDrawnAlone)
{
    std::vector<CBlockObj*> sources, sinks;
    for (CObject* o : m_doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nOutputs > 0 && b->GetPinKind(BLOCK_FIRST_OUTPUT) != PIN_NONE)
            sources.push_back(b);
        if (b->m_nInputs > 0 && b->GetPinKind(0) != PIN_NONE)
            sinks.push_back(b);
    }
    ASSERT_GT(sources.size(), 10u);
    int k = 0;
    for (CBlockObj* sink : sinks)
        for (int fan = 0; fan < 3; ++fan, ++k) {
            CBlockObj* source = sources[static_cast<size_t>(k * 7) % sources.size()];
            CRect out, in;
            ASSERT_TRUE(m_doc->GetPinPoint(&out, source, BLOCK_FIRST_OUTPUT));
            ASSERT_TRUE(m_doc->GetPinPoint(&in, sink, 0));
            auto* line = new CConnectLineObj;
            line->m_pBlock1 = source, line->m_nPin1 = BLOCK_FIRST_OUTPUT;
            line->m_pBlock2 = sink, line->m_nPin2 = 0;
            line->m_ptStart = out.CenterPoint();
            line->m_ptEnd = in.CenterPoint();
            // Trunks shared by many lines, and detours past the diagram's edges.
            const int trunk = 15 + 9 * (k % 3), below = m_doc->m_rectDiagram.bottom + 40 * (k % 2);
            for (const CPoint p : {line->m_ptStart, CPoint(trunk, line->m_ptStart.y), CPoint(trunk, below),
                                   CPoint(700 + 5 * (k % 4), below), CPoint(700 + 5 * (k % 4), line->m_ptEnd.y),
                                   line->m_ptEnd})
                line->m_route.Add(p);
            if (k % 5 == 0)
                line->m_junctions[1] = line->m_route[1];
            m_doc->AddLine(line);
        }
    static_cast<CConnectLineObj*>(m_doc->m_lineList.GetTail())->m_bSelected = 1;
    m_view->SelectLine(static_cast<CConnectLineObj*>(m_doc->m_lineList.GetTail()));
    int value = 0;
    for (CBlockObj* b : sources)
        b->Q() = value++ % 2;

    struct Case {
        int mode;
        float zoom;
        CRect window; // diagram units
    } cases[] = {{EDIT_MODE_SELECT, 1.0f, {120, 80, 520, 400}}, {EDIT_MODE_SIMULATION, 1.0f, {0, 0, 800, 700}},
                 {EDIT_MODE_SIMULATION, 1.5f, {200, 160, 700, 600}}, {EDIT_MODE_SELECT, 0.5f, {25, 13, 581, 479}}};
    const CSize size(static_cast<int>(m_doc->m_rectDiagram.right * 1.5) + 100,
                     static_cast<int>((m_doc->m_rectDiagram.bottom + 60) * 1.5) + 100);
    for (const Case& c : cases) {
        m_view->m_nEditMode = c.mode;
        // The window's paint as the window makes it: its parts a unit wider for the rounding.
        QImage window(size.cx, size.cy, QImage::Format_RGB32), whole(size.cx, size.cy, QImage::Format_RGB32);
        window.fill(Qt::magenta);
        whole.fill(Qt::magenta);
        CRect shown = c.window;
        {
            CQtDC dc(&window);
            PrepareZoomDC(&dc, c.zoom);
            CRect part = c.window;
            part.InflateRect(1, 1);
            dc.SelectClipRects({part});
            m_view->m_paintAreas = {part};
            m_view->PaintDiagram(&dc);
            m_view->m_paintAreas.clear();
            dc.LPtoDP(&shown);
        }
        {
            // Every segment, shape and text to the painter as it comes.
            CQtDC::SetKeptDrawing(false);
            CQtDC dc(&whole);
            PrepareZoomDC(&dc, c.zoom);
            m_view->PaintDiagram(&dc);
            CQtDC::SetKeptDrawing(true);
        }
        const QRect inside(shown.left, shown.top, shown.Width(), shown.Height());
        EXPECT_TRUE(window.copy(inside) == whole.copy(inside)) << "mode " << c.mode << " zoom " << c.zoom;
    }
}

// A paint of a window measures the blocks that may show in it; the rest are
// measured after it, and one whose picture reached into the window further
// than its box let on is painted again there.
TEST_F(BoundedPaintTest, AWindowsPaintMeasuresWhatItShowsAndTheRestAfter)
{
    const CRect window(1200, 0, 1700, 300);
    m_doc->m_rectDiagram = CRect(0, 0, window.right, m_doc->m_rectDiagram.bottom);
    CBlockObj* far = CDiagramViewBase::CreateBlockByType(300);
    ASSERT_TRUE(m_doc->AddBlock(far));
    far->m_ptPos = CPoint(window.left - far->m_size.cx - DiagramPaintIndex::kReach - 60, 150);
    far->m_bShowComment = 1;
    far->m_strComment = CString(u'W', 60); // its name runs far to the right, into the window
    const CRect d = m_doc->m_rectDiagram;
    const auto paintWindow = [&](PaintView& view, QImage* image) {
        CQtDC dc(image);
        CRect part = window;
        dc.SelectClipRect(&part);
        view.m_paintAreas = {part};
        view.PaintDiagram(&dc);
        view.m_paintAreas.clear();
    };
    PaintView fresh(m_doc.get());
    QImage whole(d.Width(), d.Height(), QImage::Format_RGB32);
    whole.fill(Qt::magenta);
    {
        CQtDC dc(&whole);
        fresh.PaintDiagram(&dc);
    }
    const QRect w(window.left, window.top, window.Width(), window.Height());

    QImage shown(d.Width(), d.Height(), QImage::Format_RGB32);
    shown.fill(Qt::magenta);
    paintWindow(*m_view, &shown);
    ASSERT_TRUE(m_view->PaintIndex().HasUnmeasured());
    EXPECT_FALSE(shown.copy(w) == whole.copy(w)) << "the far block was not measured, so not drawn";

    m_view->MeasureRestOfDiagram();
    EXPECT_FALSE(m_view->PaintIndex().HasUnmeasured());
    CRect named;
    for (const CRect& r : m_view->m_dirty)
        if (named.IntersectRect(r, window))
            break;
    ASSERT_FALSE(named.IsRectEmpty()) << "the name that reaches into the window is painted again";
    paintWindow(*m_view, &shown);
    EXPECT_TRUE(shown.copy(w) == whole.copy(w));
}

TEST_F(BoundedPaintTest, ATickRepaintsOnlyTheVisibleBlocksThatChanged)
{
    m_view->m_nEditMode = EDIT_MODE_SIMULATION;
    // The window shows the upper half of the diagram.
    const CRect d = m_doc->m_rectDiagram;
    m_view->m_rectVisible = CRect(0, 0, d.Width(), d.Height() / 2);
    QImage shown = Paint(1.0f);
    m_view->RefreshLiveValues();
    EXPECT_TRUE(m_view->m_dirty.empty()) << "nothing changed";

    CBlockObj* seen = nullptr;
    CBlockObj* unseen = nullptr;
    for (CObject* o : m_doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nOutputs < 1)
            continue;
        if (!seen && b->m_ptPos.y + 80 < d.Height() / 2)
            seen = b;
        if (b->m_ptPos.y > d.Height() / 2 + 80)
            unseen = b;
    }
    ASSERT_TRUE(seen && unseen);
    seen->Q() = 1 - seen->Q();
    unseen->Q() = 1 - unseen->Q();
    m_view->RefreshLiveValues();
    EXPECT_FALSE(m_view->m_bWhole);
    ASSERT_FALSE(m_view->m_dirty.empty());
    CRect seenRect(seen->m_ptPos, seen->m_size), meet;
    bool covered = false;
    for (const CRect& r : m_view->m_dirty) {
        covered |= meet.IntersectRect(r, seenRect) && meet == seenRect;
        EXPECT_FALSE(meet.IntersectRect(r, CRect(unseen->m_ptPos, unseen->m_size)));
    }
    EXPECT_TRUE(covered);

    // Repainting only those rectangles over the last picture gives the new picture in the window.
    {
        CQtDC dc(&shown);
        dc.SelectClipRects(m_view->m_dirty);
        m_view->m_paintAreas = m_view->m_dirty;
        m_view->PaintDiagram(&dc);
        m_view->m_paintAreas.clear();
    }
    const QImage fresh = Paint(1.0f);
    EXPECT_TRUE(shown.copy(0, 0, d.Width(), d.Height() / 2) == fresh.copy(0, 0, d.Width(), d.Height() / 2));
}

// Over a run of the program, a tick finds the blocks whose pictures may have
// changed from their values and measures only those: repainting what it
// asks for over the last picture gives, tick after tick, the pixels of a
// whole paint, while most ticks ask for little.
TEST_F(BoundedPaintTest, ATicksRepaintFromTheBlocksValuesKeepsThePixelsOfAWholePaint)
{
    ProcessSimClock().Reset();
    // The yearly timer shows the simulated date, as the frame gives it.
    struct DatingFrame : ClockFrame {
        BOOL FormatSimDateTime(CString* out, int style, BOOL shortForm) override
        {
            SYSTEMTIME st;
            ticker.GetSimTime(&st);
            FormatSimDateTimeText(st, out, shortForm, style);
            return TRUE;
        }
    } frame;
    RecordingRunWindow window;
    m_view->m_pFrame = &frame;
    // Every input of every kind fed: digital ones from a switch and from the
    // block before, analog ones from a moving analog input.
    auto* in = Place(m_doc.get(), new CBlockIn(600), 101, 600, 20);
    auto* analog = Place(m_doc.get(), new CBlockAnalogIn(608), 1001, 600, 60);
    int previous = in->m_nNumber;
    for (CObject* o : m_doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b == in || b == analog || b->m_nNumber < 9000)
            continue;
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
            if (b->m_nSource[pin] != SRC_UNWIRED)
                continue;
            if (b->GetPinKind(pin) == PIN_DIGITAL)
                b->m_nSource[pin] = pin == 0 ? in->m_nNumber : previous;
            else if (b->GetPinKind(pin) == PIN_ANALOG)
                b->m_nSource[pin] = analog->m_nNumber;
        }
        if (b->m_nOutputs > 0)
            previous = b->m_nNumber;
    }
    CSimulationRun run(m_view.get(), &window);
    ASSERT_TRUE(run.Start());
    // The test ticks the clock itself, and the yearly timer's date turns during the run.
    frame.ticker.Stop();
    frame.ticker.SetAdvancing(TRUE);
    SYSTEMTIME late{};
    late.wYear = 2024, late.wMonth = 5, late.wDay = 17, late.wDayOfWeek = 5;
    late.wHour = 23, late.wMinute = 59, late.wSecond = 58;
    frame.ticker.SetSimTime(late);
    QImage shown = Paint(1.0f);
    int quiet = 0;
    for (int tick = 0; tick < 80; ++tick) {
        in->Q() = (tick / 7) % 2;
        analog->m_nSimValue = analog->m_nAnalogValue = (tick * 37) % 1000;
        frame.ticker.Tick();
        run.Scan();
        m_view->m_dirty.clear();
        m_view->m_bWhole = false;
        m_view->RefreshLiveValues();
        ASSERT_FALSE(m_view->m_bWhole) << "tick " << tick;
        quiet += m_view->m_dirty.size() * 4 < static_cast<size_t>(m_doc->m_blockList.GetCount());
        if (!m_view->m_dirty.empty()) {
            CQtDC dc(&shown);
            dc.SelectClipRects(m_view->m_dirty);
            m_view->m_paintAreas = m_view->m_dirty;
            m_view->PaintDiagram(&dc);
            m_view->m_paintAreas.clear();
        }
        ASSERT_TRUE(shown == Paint(1.0f)) << "tick " << tick;
    }
    EXPECT_GT(quiet, 45) << "most ticks repaint a few blocks";
    run.Stop();
    m_view->m_pFrame = nullptr;
}

} // namespace
