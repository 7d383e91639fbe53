// The view's arithmetic and painting without a window: zoom steps, scroll
// sizes, page counts, the label table, page and diagram drawing, first update.
#include "blocks/simclock.h"
#include "editor/zoom.h"
#include "editor_fixture.h"
#include "platform/file.h"

namespace {

// Checks the view's zoom, paging, label and drawing logic by calling it directly and comparing
// exact numbers. The first tests call free functions only; the later ones get a document from the
// fixture, put a TestView on its raw pointer and run PrepareForDocument, DrawPage or DrawDiagram.
// Painting goes to a CRecordingDC, whose recorded fills and polylines are then searched by
// position, pen and colour. The document is declared before its view, so the view is destroyed
// first. Page size comes from docShell.m_screen where a test sets it, and the simulation clock is
// shared by the whole process, so the test that uses it resets it.
TEST(Zoom, StepsRunInHalvesAboveOneAndQuartersBelow)
{
    std::vector<float> up{0.25f};
    // The loop ends only when CanZoomIn refuses, so the list also proves that stepping stops at
    // 4.0. Comparing floats exactly works because halves and quarters have exact binary forms.
    while (CanZoomIn(up.back()))
        up.push_back(ClampZoomValue(ZoomInStep(up.back())));
    EXPECT_EQ(up, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f}));
    std::vector<float> down{4.0f};
    while (CanZoomOut(down.back()))
        down.push_back(ClampZoomValue(ZoomOutStep(down.back())));
    EXPECT_EQ(down, (std::vector<float>{4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(ClampZoomValue(0.2f), 0.25f);
    EXPECT_EQ(ClampZoomValue(5.0f), 4.0f);
}

TEST(Zoom, RoundingScrollSizesAndTheMapping)
{
    // Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where adding 0.5
    // and flooring would give -2.
    const struct {
        float x;
        int rounded;
    } rounding[] = {{2.5f, 3}, {2.49f, 2}, {-2.5f, -3}, {-2.49f, -2}, {0.0f, 0}};
    for (const auto& r : rounding)
        EXPECT_EQ(RoundToInt(r.x), r.rounded) << r.x;

    const CRect diagram(0, 0, 1600, 1200);
    EXPECT_EQ(ZoomedDiagramSize(diagram, 1.5f), CSize(2400, 1800));
    EXPECT_EQ(ZoomedDiagramSize(diagram, 0.75f), CSize(1200, 900));
    EXPECT_EQ(ZoomedDiagramSize(CRect(0, 0, 333, 101), 0.25f), CSize(83, 25)); // 83.25, 25.25

    CRecordingDC dc;
    // The return value is the mapping mode that was set before the call, here the MM_TEXT of a
    // fresh DC, so a caller can restore it.
    EXPECT_EQ(PrepareZoomDC(&dc, 0.75f), MM_TEXT);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
    EXPECT_EQ(dc.GetViewportExt(), CSize(75, 75));
    // With extents of 100 and 75 a logical point is scaled by 75/100: 200 becomes 150 and 40
    // becomes 30.
    POINT p{200, 40};
    dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(p), CPoint(150, 30));
}

TEST(Zoom, ScrollPositionKeepsItsProportion)
{
    EXPECT_EQ(ScrollPositionAfterZoom({300, 150}, {300, 150}, 1.0f, 1.5f), CPoint(450, 225));
    EXPECT_EQ(ScrollPositionAfterZoom({300, 150}, {300, 150}, 1.5f, 1.0f), CPoint(200, 100));
    // Either coordinate at 0 after the resize: back to the origin.
    EXPECT_EQ(ScrollPositionAfterZoom({300, 150}, {0, 150}, 1.0f, 2.0f), CPoint(0, 0));
}

TEST(Pages, CountsFromTheDiagramAndWholePages)
{
    const struct {
        CRect diagram;
        CSize page;
        int across, down;
        CRect widened;
    } cases[] = {
        {{0, 0, 800, 600}, {800, 600}, 1, 1, {0, 0, 800, 600}},
        {{0, 0, 1700, 600}, {800, 600}, 3, 1, {0, 0, 2400, 600}},
        {{0, 0, 1600, 1201}, {800, 600}, 2, 3, {0, 0, 1600, 1800}},
        {{0, 0, 0, 0}, {800, 600}, 1, 1, {0, 0, 800, 600}},
        {{0, 0, 500, 500}, {0, 0}, 1, 1, {0, 0, 500, 500}},
    };
    for (const auto& c : cases) {
        CRect d = c.diagram;
        // Starting from 7, a count that the function fails to write shows up as wrong in every
        // case.
        int across = 7, down = 7;
        // Counts round up and the diagram is widened to match: 1700 over pages of 800 needs 3,
        // hence 2400, and 1201 over 600 needs 3, hence 1800. An empty diagram still gets one page,
        // and a page size of zero gives 1 x 1 and leaves the diagram alone.
        FitDiagramToPages(&d, c.page, &across, &down);
        EXPECT_EQ(across, c.across);
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(d, c.widened);
    }
}

// ------------------------------------------------------------------ label table

TEST(LabelTable, RowsAndTexts)
{
    BlockLabelTable table;
    // Loading must clear cells it has no text for; the last check of this test looks for this
    // leftover.
    table[5][5] = u"stale";
    LoadBlockLabelTable(table);
    auto cell = [&](int type, bool rail, int col) {
        // A negative row means the type has no labels. It is turned into a marker text before the
        // table is indexed, so missing rows go through the same comparison. Type 951 has a row
        // only when the rail flag is set.
        const int row = BlockLabelRow(type, rail);
        return row < 0 ? CString(u"<no row>") : table[row][col];
    };
    const struct {
        int type;
        bool rail;
        int col;
        const char16_t* text;
    } cases[] = {
        {400, false, 1, u"T"},
        {400, false, BLOCK_LABEL_NAME, u"On-Delay(Trg,T)"},
        {600, false, 0, u""},
        {600, false, BLOCK_LABEL_NAME, u"Input"},
        {951, true, BLOCK_LABEL_NAME, u"Left Power Bus"},
        {307, false, 3, u"In4"},
        {413, false, 1, u"Lap"},
        {705, false, 0, u"In"},
        {829, false, BLOCK_LABEL_NAME, u"Modbus TCP Write(En,R,Par)"},
        {856, false, BLOCK_LABEL_NAME, u"CRC16"},
        {879, false, 1, u"y"},
        {890, false, BLOCK_LABEL_NAME, u"Const"},
        {911, false, BLOCK_LABEL_NAME, u"Data Log"},
        {811, false, BLOCK_LABEL_NAME, u"Softkey(En,Par)"},
        {885, false, BLOCK_LABEL_NAME, u"<no row>"},
        {886, false, BLOCK_LABEL_NAME, u"<no row>"},
        {900, false, BLOCK_LABEL_NAME, u"<no row>"},
        {951, false, BLOCK_LABEL_NAME, u"<no row>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell(c.type, c.rail, c.col), CString(c.text)) << c.type << " col " << c.col;
    EXPECT_TRUE(table[5][5].IsEmpty());
}

// Two types on one row would overwrite each other's texts. The ranges hold 8 + 14 + 14 + 6 + 57 +
// 20 + 4 + 1 = 124 types, which must give 124 different rows.
TEST(LabelTable, EveryKindHasItsOwnRow)
{
    const std::pair<int, int> kinds[] = {{300, 307}, {400, 413}, {600, 613}, {700, 705},
                                         {800, 856}, {860, 879}, {887, 890}, {911, 911}};
    std::map<int, int> owner;
    for (auto [first, last] : kinds)
        for (int type = first; type <= last; ++type) {
            const int row = BlockLabelRow(type, false);
            ASSERT_GE(row, 0) << type;
            // Ordinary types must stay below the row kept for the power rail.
            ASSERT_LT(row, BLOCK_LABEL_RAIL_ROW) << type;
            // emplace does not replace an existing entry, so on a clash owner[row] still names the
            // type that took the row first.
            EXPECT_TRUE(owner.emplace(row, type).second) << type << " shares row " << row << " with " << owner[row];
        }
    EXPECT_EQ(owner.size(), 124u);
}

// ------------------------------------------------------------------ page and diagram

class ViewCoreTest : public EditorTest {};

TEST_F(ViewCoreTest, FirstUpdateWidensToWholePagesAndReadsTheSlots)
{
    // The screen size serves as the page size: a width of 1000 needs two pages of 640, so the
    // diagram becomes 1280 wide, and at zoom 1.5 the scroll size is 1920 x 720.
    docShell.m_screen = CSize(640, 480);
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 1000, 480);
    doc->m_fZoom = 1.5f;
    auto* text = Place(doc.get(), new CBlockObj(810, 3), 9000);
    // For this block parameter 18 holds the message text slot it occupies.
    text->m_nPar[18] = 3;
    TestView view(doc.get());
    // No block uses slot 7. The flag must be gone afterwards, which shows that the slots are
    // rebuilt from the blocks and not merely added to.
    view.m_bMsgTextSlotUsed[7] = 1;
    view.PrepareForDocument();
    EXPECT_EQ(doc->m_nPageLayout[0], 2);
    EXPECT_EQ(doc->m_nPageLayout[1], 1);
    EXPECT_EQ(doc->m_rectDiagram, CRect(0, 0, 1280, 480));
    EXPECT_EQ(view.m_sizeScroll, CSize(1920, 720));
    EXPECT_EQ(view.m_bReady, 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(view.m_bMsgTextSlotUsed[k], k == 3 ? 1 : 0) << k;
    EXPECT_EQ(view.m_strLabels[BlockLabelRow(810, false)][BLOCK_LABEL_NAME], CString(u"Message Texts(En,P,Par)"));
}

// A file whose pages were laid out on another screen: Undo back to the
// program as opened keeps the pages the view fitted (2 x 2, not 1 x 1).
TEST_F(ViewCoreTest, UndoToTheOpenedProgramKeepsTheFittedPages)
{
    docShell.m_screen = CSize(640, 480);
    CPrivateTempFolder folder{"viewcore"};
    const CString path = folder.FilePath(u"other.qfb");
    {
        auto made = NewDoc();
        made->m_rectDiagram = CRect(0, 0, 1000, 900);
        // The stored 1 x 1 disagrees with a 1000 x 900 diagram on 640 x 480 pages, which needs 2 x
        // 2, or 1280 x 960.
        made->m_nPageLayout[0] = made->m_nPageLayout[1] = 1;
        Place(made.get(), new CBlockLogic(300), 9000);
        ASSERT_TRUE(made->OnSaveDocument(path));
    }
    auto doc = NewDoc();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    TestView view(doc.get());
    view.PrepareForDocument();
    ASSERT_EQ(doc->m_rectDiagram, CRect(0, 0, 1280, 960));
    // Moving the block makes the next snapshot differ from the opened program, so Undo has a
    // change to take back.
    static_cast<CBlockObj*>(doc->m_blockList.GetHead())->m_ptPos.Offset(20, 0);
    ASSERT_TRUE(view.SaveUndoSnapshot());
    ASSERT_TRUE(doc->m_UndoManager.Undo());
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), 1);
    EXPECT_EQ(doc->m_rectDiagram, CRect(0, 0, 1280, 960));
    EXPECT_EQ(doc->m_nPageLayout[0], 2);
    EXPECT_EQ(doc->m_nPageLayout[1], 2);
}

// A file whose objects lie beyond the diagram it stores (another program
// wrote it): opened, the diagram grows to whole pages that hold every block,
// line and comment; the program is not modified and its file stays as it
// was until it is saved.
TEST_F(ViewCoreTest, OpeningGrowsTheDiagramToHoldEveryObject)
{
    docShell.m_screen = CSize(640, 480);
    CPrivateTempFolder folder{"viewcore"};
    // Expected sizes are whole pages of 640 x 480. A block at y 95040 starts exactly where page
    // 198 ends, so it needs 199 pages, or 95520. The comment at 7000 is 40 wide and ends at 7040,
    // exactly 11 pages, and must not cause a twelfth.
    const struct {
        const char* what;
        CPoint block, route, comment;
        CRect diagram;
    } cases[] = {
        {"all within", CPoint(100, 100), CPoint(300, 118), CPoint(200, 300), CRect(0, 0, 1280, 960)},
        {"a block far below", CPoint(100, 95040), CPoint(300, 118), CPoint(200, 300), CRect(0, 0, 1280, 95520)},
        {"a block just past the bottom", CPoint(100, 940), CPoint(300, 118), CPoint(200, 300), CRect(0, 0, 1280, 1440)},
        {"a line's bend far right", CPoint(100, 100), CPoint(5000, 118), CPoint(200, 300), CRect(0, 0, 5120, 960)},
        {"a comment far right", CPoint(100, 100), CPoint(300, 118), CPoint(7000, 300), CRect(0, 0, 7040, 960)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = folder.FilePath(u"outside.qfb");
        {
            auto made = NewDoc();
            made->m_rectDiagram = CRect(0, 0, 1024, 768);
            made->m_nPageLayout[0] = made->m_nPageLayout[1] = 2;
            Place(made.get(), new CBlockLogic(300), 9000, c.block.x, c.block.y, 40);
            auto* line = new CConnectLineObj;
            line->m_nPin1 = BLOCK_FIRST_OUTPUT;
            line->m_ptStart = CPoint(60, 118);
            // The bend is the only part of the line that varies between cases, so the far right
            // case passes only if route points are measured and not just the line's ends.
            line->m_route.Add(c.route);
            made->AddLine(line);
            auto* comment = new CBlockComment;
            comment->m_ptPos = c.comment;
            comment->m_size = CSize(40, 16);
            made->AddComment(comment);
            ASSERT_TRUE(made->OnSaveDocument(path));
        }
        // Taken before opening, so the later comparison shows that growing the diagram in memory
        // did not touch the file.
        const std::vector<BYTE> file = ReadFileBytes(path);
        auto doc = NewDoc();
        ASSERT_TRUE(doc->OnOpenDocument(path));
        TestView view(doc.get());
        view.PrepareForDocument();
        EXPECT_EQ(doc->m_rectDiagram, c.diagram);
        EXPECT_EQ(doc->m_nPageLayout[0], c.diagram.right / 640);
        EXPECT_EQ(doc->m_nPageLayout[1], c.diagram.bottom / 480);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ReadFileBytes(path), file);
        // Undo back to the program as opened keeps the grown diagram.
        static_cast<CBlockObj*>(doc->m_blockList.GetHead())->m_ptPos.Offset(20, 0);
        ASSERT_TRUE(view.SaveUndoSnapshot());
        ASSERT_TRUE(doc->m_UndoManager.Undo());
        EXPECT_EQ(doc->m_rectDiagram, c.diagram);
    }
}

// Two lines leave the same contact, and the recursion check answers yes for any line. The contact
// must still be reported once, and the check asked once, so the second line is skipped after the
// first report.
TEST_F(ViewCoreTest, LadderFirstUpdateReportsEachLoopingContactOnce)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    auto* make = Place(doc.get(), new CBlockMake(700), 20000);
    // This reference number appears as B0005 in the expected message.
    make->m_nRefNumber = 9005;
    // No line starts at this contact, so it must add nothing to the message.
    auto* quiet = Place(doc.get(), new CBlockMake(700), 20001);
    quiet->m_nRefNumber = 101;
    auto* coil = Place(doc.get(), new CBlockRelayCoil(703), 21000);
    for (int i = 0; i < 2; ++i) {
        auto* line = new CConnectLineObj;
        line->m_pBlock1 = make;
        line->m_nPin1 = BLOCK_FIRST_OUTPUT;
        line->m_pBlock2 = coil;
        line->m_nPin2 = 0;
        doc->m_lineList.AddTail(line);
    }
    // The exact comparison below also shows that the old text is replaced, not appended to.
    editorShell.m_strInfo = u"old text";
    TestView view(doc.get());
    int asked = 0;
    view.m_recursion = [&](CConnectLineObj*) {
        ++asked;
        return TRUE;
    };
    view.PrepareForDocument();
    EXPECT_EQ(editorShell.m_strInfo, CString(u"B0005[Make contact], illigal recursion happen, please check!\n"));
    EXPECT_EQ(asked, 1);
}

TEST_F(ViewCoreTest, PageFrameAndSeparators)
{
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 1600, 600);
    doc->m_nPageLayout[0] = 2;
    doc->m_nPageLayout[1] = 1;
    TestView view(doc.get());
    CRecordingDC dc;
    view.DrawPage(&dc);
    const auto fills = dc.RecordsOf(CRecordingDC::OpFillSolidRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, RGB(180, 180, 180));
    // The frame's pen is 2 wide, and the bottom edge is drawn at 600 - 2 = 598, from right to
    // left, which is why its end points are given in that order.
    const Rec* top = FindSegment(dc, {0, 0}, {1600, 0});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pen.lopnWidth.x, 2);
    EXPECT_NE(FindSegment(dc, {1600, 598}, {0, 598}), nullptr);
    // Separators are picked out by their colour. Pages of 2 x 1 have a single inner border, at x =
    // 800 over the full height.
    int separators = 0;
    for (const Rec& r : dc.RecordsOf(CRecordingDC::OpPolyline))
        if (r.pen.lopnColor == RGB(0, 196, 98)) {
            ++separators;
            EXPECT_TRUE(IsSegment(r, {800, 0}, {800, 600}));
        }
    EXPECT_EQ(separators, 1);
    // Drawing a page outside ladder mode must not create a power rail.
    EXPECT_TRUE(doc->m_ladderList.IsEmpty());
}

TEST_F(ViewCoreTest, LadderPageMakesItsPowerRailOnce)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    doc->m_rectDiagram = CRect(0, 0, 800, 600);
    // Emptying the list forces DrawPage to make the rail itself. RemoveHead only unlinks the
    // object, so it is deleted here.
    while (!doc->m_ladderList.IsEmpty())
        delete doc->m_ladderList.RemoveHead();
    TestView view(doc.get());
    // The second pass finds the rail already there; the count of 1 would become 2 if each drawing
    // made another.
    for (int i = 0; i < 2; ++i) {
        CRecordingDC dc;
        view.DrawPage(&dc);
        ASSERT_EQ(doc->m_ladderList.GetCount(), 1);
        auto* rail = static_cast<CBlockObj*>(doc->m_ladderList.GetHead());
        EXPECT_TRUE(rail->IsKindOf(RUNTIME_CLASS(CPowerBusObj)));
        // The rail is 4 units shorter than the 600 of the page, and the polyline looked for below
        // must end at the same 596.
        EXPECT_EQ(rail->m_size, CSize(4, 596));
        bool drawn = false;
        for (const Rec& r : dc.RecordsOf(CRecordingDC::OpPolyline))
            drawn = drawn || (r.pen.lopnWidth.x == 4 && r.pts[1].y == 596);
        EXPECT_TRUE(drawn) << dc.Dump();
    }
}

// Stands in for the frame window: it hands out the simulation state a test has set and counts the
// requests to clear the time setting, so that simulation drawing can run without a simulation bar.
class FakeFrame : public IDiagramFrame {
public:
    BOOL ReadSimBar(SimBarState* state) override
    {
        *state = m_state;
        return TRUE;
    }
    void ClearSimTimeSet() override { ++m_nTimeSetClears; }
    SimBarState m_state;
    int m_nTimeSetClears = 0;
};

TEST_F(ViewCoreTest, DiagramColoursLinesByModeAndValue)
{
    auto doc = NewDoc();
    auto* in = Place(doc.get(), new CBlockIn(600), 100, 100, 100);
    auto* out = Place(doc.get(), new CBlockOut(605), 600, 200, 100);
    Wire(doc.get(), out, in, CPoint(200, 118), CPoint(130, 118));
    TestView view(doc.get());
    view.m_crWire = RGB(10, 20, 30);
    // Draws into a fresh recorder each time and collects the colours of polylines that start and
    // end at y 118, the height of the wire. Strokes of 5 units or less are left out, so short
    // marks at that height do not add their own colours.
    auto lineColors = [&] {
        CRecordingDC dc;
        view.DrawDiagram(&dc, TRUE);
        std::set<COLORREF> colors;
        for (const Rec& r : dc.RecordsOf(CRecordingDC::OpPolyline))
            if (r.pts.size() >= 2 && r.pts.front().y == 118 && r.pts.back().y == 118 && r.pts.front().x != r.pts.back().x &&
                std::abs(r.pts.front().x - r.pts.back().x) > 5)
                colors.insert(r.pen.lopnColor);
        return colors;
    };
    EXPECT_EQ(lineColors(), std::set<COLORREF>{RGB(10, 20, 30)});
    doc->m_bMonitoring = 1;
    // The line takes its colour from the output of the block it comes from: with monitoring on and
    // the input at 1 it turns red.
    in->Q() = 1;
    EXPECT_EQ(lineColors(), std::set<COLORREF>{RGB(255, 0, 0)});
    // Monitoring is switched off again so that the blue below can come only from the simulation
    // state.
    doc->m_bMonitoring = 0;

    // Simulation, stopped before the start with the Power button checked: blue.
    FakeFrame frame;
    frame.m_state.nState = SIM_STATE_STOPPED;
    frame.m_state.bStarted = FALSE;
    frame.m_state.bPowerChecked = TRUE;
    view.m_pFrame = &frame;
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    EXPECT_EQ(lineColors(), std::set<COLORREF>{RGB(0, 0, 255)});
    // Only one drawing was made with this frame attached, and it cleared the time setting once.
    EXPECT_EQ(frame.m_nTimeSetClears, 1);
}

TEST_F(ViewCoreTest, SimulationDrawingPausesAndResumesTheClock)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    FakeFrame frame;
    view.m_pFrame = &frame;
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    CSimClock& clock = ProcessSimClock();
    // The clock belongs to the process, so an earlier test may have left it running or paused.
    clock.Reset();
    clock.SetClockMs(5000);
    frame.m_state.nState = SIM_STATE_PAUSED;
    CRecordingDC dc;
    view.DrawDiagram(&dc, TRUE);
    EXPECT_FALSE(clock.IsRunning());
    // The first drawing in the paused state stops the clock and stamps it with the current 5000.
    // Further drawings must not move the stamp, or the pause would seem to start later with every
    // repaint.
    EXPECT_EQ(clock.GetPauseStamp(), 5000);
    clock.SetClockMs(6000);
    view.DrawDiagram(&dc, TRUE);
    EXPECT_EQ(clock.GetPauseStamp(), 5000); // kept while paused
    frame.m_state.nState = SIM_STATE_RUNNING;
    view.DrawDiagram(&dc, TRUE);
    EXPECT_TRUE(clock.IsRunning());
    EXPECT_EQ(clock.GetPauseStamp(), 0);
    // A run marker of 1 stops the clock although the state still says running.
    frame.m_state.nRunMarker = 1; // stepping
    view.DrawDiagram(&dc, TRUE);
    EXPECT_FALSE(clock.IsRunning());
    // Leaves the shared clock reset and stopped for the tests that follow.
    clock.Reset();
    clock.SetRunning(FALSE);
}

TEST_F(ViewCoreTest, RubberBandAndRubberConnection)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    view.m_nEditMode = EDIT_MODE_RUBBER_BAND;
    // The corners are given in reverse, as when dragging up and to the left. The recorded frame
    // runs from (100, 50) to (300, 200), so the rectangle is normalized before it is drawn.
    view.m_rectRubberBand = CRect(300, 200, 100, 50);
    CRecordingDC dc;
    view.DrawDiagram(&dc, TRUE);
    const auto frames = dc.RecordsOf(CRecordingDC::OpFrameRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pts[0], CPoint(100, 50));
    EXPECT_EQ(frames[0].pts[1], CPoint(300, 200));
    EXPECT_EQ(frames[0].brush.lbColor, RGB(128, 0, 0));

    view.m_nEditMode = EDIT_MODE_CONNECT;
    view.m_rubberLine.m_ptStart = CPoint(10, 20);
    view.m_rubberLine.m_ptEnd = CPoint(70, 90);
    // A new recorder for each drawing keeps earlier records from being taken for this one's.
    CRecordingDC none;
    view.DrawDiagram(&none, TRUE);
    EXPECT_EQ(FindSegment(none, {10, 20}, {70, 90}), nullptr); // no point placed yet
    view.m_nConnectPoints = 1;
    CRecordingDC drawn;
    view.DrawDiagram(&drawn, TRUE);
    EXPECT_NE(FindSegment(drawn, {10, 20}, {70, 90}), nullptr);
}

// Destroying the active view must clear the global pointer to it, which would otherwise dangle.
TEST_F(ViewCoreTest, ActiveViewGoesWithTheView)
{
    auto doc = NewDoc();
    {
        TestView view(doc.get());
        SetActiveBlockView(&view);
        EXPECT_EQ(GetActiveBlockDocument(), doc.get());
    }
    EXPECT_EQ(GetActiveBlockView(), nullptr);
    TestView a(doc.get());
    // Checked after a second view was constructed: the shared list must still hold 8 names, the
    // last at index 7.
    EXPECT_EQ(g_ModuleNames.GetSize(), 8);
    EXPECT_EQ(g_ModuleNames[7], CString(u"Ext.7"));
}

} // namespace
