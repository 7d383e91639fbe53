// Jump-connector cuts: the Cut/Join mode's click cuts a line into a pair
// beside its pins and joins a pair back into one line; limits and missing
// lines refuse before anything is deleted, and so does a join whose ends
// cannot be wired to each other; the free-place search order.
#include "editor_fixture.h"
#include "invariants.h"

#include <algorithm>
#include <climits>
#include <random>

namespace {

// Each test builds a small document, drives a TestView over it with mouse clicks or direct calls,
// and then reads the blocks, the lines and the undo level back from the document. Wired gives the
// usual start, SegmentMiddle and PinAt turn objects into points to click or compare, and
// ExpectSound checks the whole document after an edit. Refusals are tested by comparing
// StoreProgram bytes from before and after. Cuts and joins replace blocks and lines, so the tests
// look them up again in the document's lists instead of keeping old pointers. Message boxes are
// recorded by a sink that lives as long as the fixture.
class JumpCutTest : public EditorTest {
protected:
    // The raw pointers refer to objects held by the document, so they are of use only while doc
    // lives. Moving a Program keeps them valid, because the document itself does not move.
    struct Program {
        std::unique_ptr<CZorelDoc> doc;
        CBlockObj* source;
        CBlockObj* sink;
        CConnectLineObj* line;
    };
    // An input far left of an AND gate, wired output to input 0.
    Program Wired()
    {
        Program p;
        p.doc = NewDoc();
        p.doc->m_rectDiagram = CRect(0, 0, 800, 600);
        p.source = Place(p.doc.get(), new CBlockIn(600), 100, 160, 82);
        p.sink = Place(p.doc.get(), new CBlockLogic(300), 9000, 420, 140, 40);
        // This view serves only to make the connection; the line stays in the document after the
        // view is gone.
        TestView wiring(p.doc.get());
        CRect in, out;
        p.doc->GetPinPoint(&in, p.sink, 0);
        p.doc->GetPinPoint(&out, p.source, BLOCK_FIRST_OUTPUT);
        p.line = wiring.CreateConnection(in.CenterPoint().x, in.CenterPoint().y, p.sink, 0, out.CenterPoint().x,
                                         out.CenterPoint().y, p.source, BLOCK_FIRST_OUTPUT);
        return p;
    }
    // The result of GetPinPoint is not tested, so callers must name a pin that the block has.
    static CPoint PinAt(CZorelDoc* doc, CBlockObj* b, int pin)
    {
        CRect r;
        doc->GetPinPoint(&r, b, pin);
        return r.CenterPoint();
    }
    // The middle of the route's longest segment.
    static CPoint SegmentMiddle(const CConnectLineObj* line)
    {
        // The route needs at least two points, or r[best + 1] reads past its end.
        const auto& r = line->m_route.Vector();
        size_t best = 0;
        // One of the two differences is zero on an orthogonal segment, so their sum is its length.
        // For (0,0), (50,0), (50,80) the lengths are 50 and 80, best becomes 1 and the result is
        // (50,40).
        const auto length = [&r](size_t i) { return std::abs(r[i + 1].x - r[i].x) + std::abs(r[i + 1].y - r[i].y); };
        for (size_t i = 0; i + 1 < r.size(); ++i)
            if (length(i) > length(best))
                best = i;
        // The halving cannot leave the line: the coordinate that both points share is doubled and
        // halved exactly, and only the one along the segment may round.
        return CPoint((r[best].x + r[best + 1].x) / 2, (r[best].y + r[best + 1].y) / 2);
    }
    void Click(TestView& view, CPoint p)
    {
        // The mode is set on every click, so no test depends on what an earlier step left. Press
        // and release at the same point make it a click and not a drag.
        view.m_nEditMode = EDIT_MODE_CUT_JOIN;
        view.LeftPress(MK_LBUTTON, p);
        view.LeftRelease(0, p);
    }
    void ExpectSound(CZorelDoc* doc, CDiagramViewBase& view)
    {
        // ADD_FAILURE does not end the test, so one run reports every violation found.
        for (const std::string& v : CheckDocumentInvariants(doc, &view))
            ADD_FAILURE() << v;
    }
    template <class T> static T* Find(CZorelDoc* doc)
    {
        // The first match in list order wins, and IsKindOf accepts derived classes too. With
        // several connectors of a kind in the document this need not be the newest one.
        for (CObject* o : doc->m_blockList)
            if (o->IsKindOf(RUNTIME_CLASS(T)))
                return static_cast<T*>(o);
        return nullptr;
    }
    // The sink must be declared before the scope that uses it: members are destroyed in reverse
    // order, so the scope ends while the sink still exists.
    CRecordingMessageSink boxes;
    CScopedMessageSink boxScope{&boxes};
};

TEST_F(JumpCutTest, AClickCutsALineIntoAPairBesideItsPinsAndAClickOnAConnectorJoinsItBack)
{
    Program p = Wired();
    TestView view(p.doc.get());
    view.m_sizeScroll = CSize(800, 600);
    const CPoint in = PinAt(p.doc.get(), p.sink, 0), out = PinAt(p.doc.get(), p.source, BLOCK_FIRST_OUTPUT);
    const std::vector<BYTE> before = p.doc->StoreProgram();

    Click(view, SegmentMiddle(p.line));
    auto* female = Find<CBlockFemale>(p.doc.get());
    auto* male = Find<CBlockMale>(p.doc.get());
    // Both pointers are dereferenced below, so a missing connector has to end the test here.
    ASSERT_TRUE(female && male);
    // A connector is 15 by 10, so both stand 20 clear of their pin and are centred on its row. For
    // an input pin at (420,150) the female is at (385,145) and spans x 385 to 400.
    EXPECT_EQ(female->m_ptPos, CPoint(in.x - 35, in.y - 5));
    EXPECT_EQ(male->m_ptPos, CPoint(out.x + 20, out.y - 5));
    EXPECT_EQ(female->m_nNumber, male->m_nNumber + 2000);
    ASSERT_EQ(p.doc->m_lineList.GetCount(), 2);
    // The signal now passes through the pair: the gate reads the female, and the male reads the
    // Input block, which Wired numbered 100.
    EXPECT_EQ(p.sink->m_nSource[0], female->m_nNumber);
    EXPECT_EQ(male->m_nSource[0], 100);
    // Each line holds its connector at the second end.
    for (CObject* o : p.doc->m_lineList)
        EXPECT_TRUE(CDiagramViewBase::IsJumpConnector(static_cast<CConnectLineObj*>(o)->m_pBlock2));
    // Removing the old line and adding two blocks and two lines must count as a single undo step.
    EXPECT_EQ(p.doc->m_UndoManager.GetLevel(), 1) << "one snapshot";
    EXPECT_EQ(view.m_nEditMode, EDIT_MODE_CUT_JOIN);
    ExpectSound(p.doc.get(), view);

    // A click on the male connector joins the pair back into one line.
    Click(view, male->m_ptPos + CSize(7, 5));
    // The join removes both connector blocks, so the female and male pointers from above must not
    // be used from here on.
    EXPECT_FALSE(Find<CBlockFemale>(p.doc.get()));
    EXPECT_FALSE(Find<CBlockMale>(p.doc.get()));
    ASSERT_EQ(p.doc->m_lineList.GetCount(), 1);
    EXPECT_EQ(p.sink->m_nSource[0], 100);
    // The join takes a snapshot of its own on top of the one from the cut.
    EXPECT_EQ(p.doc->m_UndoManager.GetLevel(), 2);
    ExpectSound(p.doc.get(), view);

    // Cut again and join through the line this time; undo goes back step by step.
    Click(view, SegmentMiddle(static_cast<CConnectLineObj*>(p.doc->m_lineList.GetHead())));
    ASSERT_TRUE(Find<CBlockFemale>(p.doc.get()));
    // Picks the half on the gate's side by the kind of its second end, to show that a click on a
    // line joins just as a click on a connector does.
    CConnectLineObj* toFemale = nullptr;
    for (CObject* o : p.doc->m_lineList)
        if (CDiagramViewBase::IsFemaleConnector(static_cast<CConnectLineObj*>(o)->m_pBlock2))
            toFemale = static_cast<CConnectLineObj*>(o);
    ASSERT_TRUE(toFemale);
    Click(view, SegmentMiddle(toFemale));
    EXPECT_EQ(p.doc->m_lineList.GetCount(), 1);
    // Only the Input block and the gate remain, so both connectors went with the join.
    EXPECT_EQ(p.doc->m_blockList.GetCount(), 2);
    ExpectSound(p.doc.get(), view);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(JumpCutTest, ATakenPlaceSendsTheConnectorAlongTheSearchOrder)
{
    Program p = Wired();
    TestView view(p.doc.get());
    view.m_sizeScroll = CSize(800, 600);
    const CPoint in = PinAt(p.doc.get(), p.sink, 0);
    // A block where the female would stand.
    Place(p.doc.get(), new CBlockLogic(304), 9001, in.x - 40, in.y - 8, 20);
    Click(view, SegmentMiddle(p.line));
    auto* female = Find<CBlockFemale>(p.doc.get());
    ASSERT_TRUE(female);
    EXPECT_NE(female->m_ptPos, CPoint(in.x - 35, in.y - 5));
    // The first free step of the order (0,-1), (0,1), (1,0), ... leftwards.
    const CPoint first(in.x - 35, in.y - 5);
    // Any step of the order is accepted here;
    // TheFreePlaceIsTheFirstStepNothingOccupiesInACrowdedDiagram checks that the first free one is
    // taken.
    bool found = false;
    for (int step = 0; step < 136 && !found; ++step) {
        const CPoint o = CDiagramViewBase::GetSearchOffset(female, step);
        // Offsets count steps of 20 units: (0,-1) is 20 above the first place, and the female's
        // (-1,0) is 20 to its left.
        const CPoint at = first + CSize(20 * o.x, 20 * o.y);
        if (at == female->m_ptPos)
            found = true;
    }
    EXPECT_TRUE(found);
    ExpectSound(p.doc.get(), view);
}

TEST_F(JumpCutTest, TheSearchOrderRunsShellByShell)
{
    CBlockMale male(900);
    CBlockFemale female(901);
    // The offsets as a male gets them, moving right, away from the output pin. At equal distance
    // the place above comes before the one below.
    const CPoint expected[] = {{0, 0}, {0, -1}, {0, 1}, {1, 0}, {0, -2}, {0, 2}, {1, -1}, {1, 1}, {1, -2}, {1, 2}, {2, 0}};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(CDiagramViewBase::GetSearchOffset(&male, i), expected[i]) << i;
        // The female's order is the male's mirrored in x only: entry 3 is (1,0) for the male and
        // (-1,0) for the female.
        EXPECT_EQ(CDiagramViewBase::GetSearchOffset(&female, i), CPoint(-expected[i].x, expected[i].y)) << i;
    }
    // Step 135 is the last of the 136 that the other tests walk; it lies 140 right and 160 down
    // from the start.
    EXPECT_EQ(CDiagramViewBase::GetSearchOffset(&male, 135), CPoint(7, 8));
}

TEST_F(JumpCutTest, TheFreePlaceIsTheFirstStepNothingOccupiesInACrowdedDiagram)
{
    // Blocks, jump connectors and line segments packed tight: the place taken
    // is the first step of the order whose place IsPlaceOccupied finds free.
    auto doc = NewDoc();
    TestView view(doc.get());
    view.m_sizeScroll = CSize(1200, 900);
    // The fixed seed repeats the same diagram from run to run. Standard libraries may map the
    // generator to ranges differently, so the expected places are computed below and not written
    // as constants.
    std::mt19937 rng(7);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 60; ++i) {
        // Every fourth block is a connector, 15 of the 60. They get no numbers or wiring, since
        // only the space they take matters here.
        CBlockObj* b = i % 4 == 0 ? static_cast<CBlockObj*>(new CBlockMale(900)) : new CBlockLogic(300);
        b->m_ptPos = CPoint(pick(0, 1100), pick(0, 850));
        b->m_size = i % 4 == 0 ? CSize(15, 10) : CSize(pick(20, 60), pick(20, 60));
        doc->m_blockList.AddTail(b);
    }
    for (int i = 0; i < 40; ++i) {
        auto* line = new CConnectLineObj;
        const CPoint a(pick(0, 1100), pick(0, 850)), b(pick(0, 1100), pick(0, 850));
        // An elbow, first across and then down or up: from (10,20) to (100,80) it turns at
        // (100,20).
        line->m_route.Vector() = {a, CPoint(b.x, a.y), b};
        doc->m_lineList.AddTail(line);
    }
    // Counts the connectors that left their start among the 400 placed (200 trials of both kinds).
    // Without it the test could pass with every connector free at step 0.
    int moved = 0;
    for (int trial = 0; trial < 200; ++trial) {
        for (bool female : {false, true}) {
            // The candidate never joins the document's list, so the test owns it and it cannot be
            // found as an obstacle to itself.
            std::unique_ptr<CBlockObj> c(female ? static_cast<CBlockObj*>(new CBlockFemale(901)) : new CBlockMale(900));
            c->m_size = CSize(15, 10);
            // The range reaches 20 beyond the 1200 by 900 scroll area on each side, so starts
            // outside the edge are tried as well.
            const CPoint start(pick(-20, 1220), pick(-20, 920));
            c->m_ptPos = start;
            // This stays the expectation when all 136 steps are occupied: the connector must then
            // not move.
            CPoint expected = start;
            for (int step = 0; step < 136; ++step) {
                const CPoint o = CDiagramViewBase::GetSearchOffset(c.get(), step);
                // IsPlaceOccupied gets the offset in steps and no position, so this walk must run
                // before PlaceConnectorFree moves the connector.
                if (!view.IsPlaceOccupied(c.get(), o)) {
                    expected = start + CSize(20 * o.x, 20 * o.y);
                    break;
                }
            }
            view.PlaceConnectorFree(c.get());
            EXPECT_EQ(c->m_ptPos, expected) << trial;
            EXPECT_EQ(c->m_ptSaved, c->m_ptPos);
            moved += c->m_ptPos != start;
        }
    }
    EXPECT_GT(moved, 100); // the diagram is crowded enough to send most along the order
}

TEST_F(JumpCutTest, RefusedCutsAndJoinsChangeNothing)
{
    // Every number of one connector kind taken: the cut says so and keeps the line.
    for (bool female : {false, true}) {
        SCOPED_TRACE(female ? "female connectors full" : "male connectors full");
        // The sink is shared by both passes, and the check below expects exactly one box for each.
        boxes.Clear();
        Program p = Wired();
        // Fills females 7000 to 8899 or males 5000 to 6899, never both, so a shortage of either
        // kind alone must refuse the cut.
        for (int i = 0; i < 1900; ++i)
            if (female)
                Place(p.doc.get(), new CBlockFemale(901), 7000 + i, 10, 10, 10);
            else
                Place(p.doc.get(), new CBlockMale(900), 5000 + i, 10, 10, 10);
        TestView view(p.doc.get());
        view.m_sizeScroll = CSize(800, 600);
        const std::vector<BYTE> before = p.doc->StoreProgram();
        Click(view, SegmentMiddle(p.line));
        EXPECT_EQ(p.doc->StoreProgram(), before);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, CString(u"All available jump connectors are in use!"));
        // Level 0 shows that the refusal comes before any undo snapshot is taken.
        EXPECT_EQ(p.doc->m_UndoManager.GetLevel(), 0);
    }
    // A pair whose partner has no line: the click joins nothing and deletes nothing.
    {
        Program p = Wired();
        TestView view(p.doc.get());
        view.m_sizeScroll = CSize(800, 600);
        Click(view, SegmentMiddle(p.line));
        auto* female = Find<CBlockFemale>(p.doc.get());
        ASSERT_TRUE(female);
        CConnectLineObj* maleLine = nullptr;
        for (CObject* o : p.doc->m_lineList)
            if (CDiagramViewBase::IsMaleConnector(static_cast<CConnectLineObj*>(o)->m_pBlock2))
                maleLine = static_cast<CConnectLineObj*>(o);
        ASSERT_TRUE(maleLine);
        view.ClearSelection(0);
        view.SelectLine(maleLine);
        view.DeleteSelection();
        // Deleting the line took the pair with it; put a lone pair back by hand.
        auto* m = Place(p.doc.get(), new CBlockMale(900), 5000, 300, 300, 10);
        auto* f = Place(p.doc.get(), new CBlockFemale(901), 7000, 400, 300, 10);
        (void)m;
        const std::vector<BYTE> before = p.doc->StoreProgram();
        // The cut and the deletion above may already have raised the level, so it is compared with
        // this value and not with 0.
        const int level = p.doc->m_UndoManager.GetLevel();
        Click(view, f->m_ptPos + CSize(7, 5));
        EXPECT_EQ(p.doc->StoreProgram(), before);
        EXPECT_EQ(p.doc->m_UndoManager.GetLevel(), level);
    }
    // A pair whose two real ends could not be wired to each other: the join
    // deletes nothing.
    const struct {
        const char* name;
        int mode;
        int pinA, pinB; // the male's real end on block A, the female's on A or B
        bool sameBlock;
    } joins[] = {
        {"both ends on one pin", DOC_MODE_LAD, BLOCK_FIRST_OUTPUT, BLOCK_FIRST_OUTPUT, true},
        {"two inputs", DOC_MODE_FBD, 0, 0, false},
        {"two outputs", DOC_MODE_FBD, BLOCK_FIRST_OUTPUT, BLOCK_FIRST_OUTPUT, false},
    };
    for (const auto& j : joins) {
        SCOPED_TRACE(j.name);
        auto doc = NewDoc(j.mode);
        doc->m_rectDiagram = CRect(0, 0, 800, 600);
        CBlockObj* a = j.mode == DOC_MODE_LAD ? Place<CBlockObj>(doc.get(), new CBlockMake(700), 12000, 100, 100)
                                              : Place<CBlockObj>(doc.get(), new CBlockLogic(300), 9000, 100, 100, 40);
        // With sameBlock, both connectors hang on one output pin of a, so the joined line would
        // run from that pin to itself. In the other two cases it would lack a source or a sink.
        CBlockObj* b = j.sameBlock ? a : Place(doc.get(), new CBlockLogic(300), 9001, 400, 100, 40);
        CBlockObj* male = Place(doc.get(), new CBlockMale(900), 5000, 200, 300, 10);
        CBlockObj* female = Place(doc.get(), new CBlockFemale(901), 7000, 300, 300, 10);
        // Builds a line by hand with the connector at the second end, as a cut leaves it. Block
        // pointers, numbers, end points and the sources on both sides all have to agree.
        const auto hook = [&](CBlockObj* real, int pin, CBlockObj* connector, int connectorPin) {
            auto* line = new CConnectLineObj;
            line->m_pBlock1 = real, line->m_nPin1 = pin, line->m_nBlock1 = real->m_nNumber;
            line->m_pBlock2 = connector, line->m_nPin2 = connectorPin, line->m_nBlock2 = connector->m_nNumber;
            line->m_ptStart = PinAt(doc.get(), real, pin), line->m_ptEnd = PinAt(doc.get(), connector, connectorPin);
            // The end points are set first, because SetElbowRoute is given nothing but the line to
            // work from.
            CDiagramViewBase::SetElbowRoute(line);
            doc->m_lineList.AddTail(line);
            real->m_nSource[pin] = connector->m_nNumber;
            connector->m_nSource[connectorPin] = real->m_nNumber;
        };
        hook(a, j.pinA, male, 0);
        hook(b, j.pinB, female, BLOCK_FIRST_OUTPUT);
        TestView view(doc.get());
        view.m_sizeScroll = CSize(800, 600);
        const std::vector<BYTE> before = doc->StoreProgram();
        // JoinConnection is called directly on the current block, so that its return value can be
        // checked too.
        view.m_pCurBlock = male;
        EXPECT_FALSE(view.JoinConnection());
        EXPECT_EQ(doc->StoreProgram(), before);
        EXPECT_EQ(doc->m_UndoManager.GetLevel(), 0);
    }
}

TEST_F(JumpCutTest, LadderRailLinesAreOnlyDeselected)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    doc->m_rectDiagram = CRect(0, 0, 800, 600);
    auto* rail = new CPowerBusObj(951);
    rail->m_ptPos = CPoint(20, 4);
    rail->m_size = CSize(4, 592);
    doc->m_ladderList.AddTail(rail);
    auto* make = Place(doc.get(), new CBlockMake(700), 12000, 200, 100);
    TestView view(doc.get());
    view.m_sizeScroll = CSize(800, 600);
    CRect in;
    doc->GetPinPoint(&in, make, 0);
    view.m_nEditMode = EDIT_MODE_CONNECT;
    // The rail spans x 20 to 24, so 22 lies on it. Starting on the pin's own row lets the line run
    // straight across.
    view.DragConnection(22, in.CenterPoint().y);
    view.DragConnection(in.CenterPoint().x, in.CenterPoint().y);
    ASSERT_EQ(doc->m_lineList.GetCount(), 1);
    auto* line = static_cast<CConnectLineObj*>(doc->m_lineList.GetHead());
    view.SelectLine(line);
    const std::vector<BYTE> before = doc->StoreProgram();
    // x 100 lies between the rail and the contact at 200, on the line's row, so the click strikes
    // the line alone.
    Click(view, CPoint(100, in.CenterPoint().y));
    EXPECT_EQ(doc->StoreProgram(), before);
    // The flag on the line and the view's selection list are separate records, and both must be
    // cleared.
    EXPECT_FALSE(line->m_bSelected);
    EXPECT_TRUE(view.m_selLines.IsEmpty());
}

TEST_F(JumpCutTest, LinesThatCrossABlockAreCutAndTheOthersStay)
{
    Program p = Wired();
    TestView view(p.doc.get());
    view.m_sizeScroll = CSize(800, 600);
    // A block on the route's vertical segment.
    const CPoint mid = SegmentMiddle(p.line);
    Place(p.doc.get(), new CBlockLogic(304), 9001, mid.x - 12, mid.y - 10, 20);
    // The result is 0 although a line is cut, as the line count of 2 shows, so it does not count
    // the cuts made.
    EXPECT_EQ(view.CutLinesCrossingBlocks(), 0);
    EXPECT_TRUE(Find<CBlockFemale>(p.doc.get()));
    EXPECT_EQ(p.doc->m_lineList.GetCount(), 2);
    ExpectSound(p.doc.get(), view);
    const std::vector<BYTE> after = p.doc->StoreProgram();
    // A second pass must find nothing more to do, or repeated calls would go on splitting the
    // halves.
    view.CutLinesCrossingBlocks();
    EXPECT_EQ(p.doc->StoreProgram(), after) << "short lines beside their pins cross nothing";
}

// With the document's line index, the lines are tested by place: a source's
// lines run down one column, each further, and one that reaches a block is
// cut however far the column was found clear for the others.
TEST_F(JumpCutTest, OfLinesDownOneColumnThoseThatReachABlockAreCut)
{
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 800, 600);
    auto* source = Place(doc.get(), new CBlockIn(600), 100, 160, 82);
    CBlockObj* sinks[3] = {Place(doc.get(), new CBlockLogic(300), 9000, 420, 140, 40),
                           Place(doc.get(), new CBlockLogic(300), 9001, 420, 260, 40),
                           Place(doc.get(), new CBlockLogic(300), 9002, 420, 500, 40)};
    TestView view(doc.get());
    view.m_sizeScroll = CSize(800, 600);
    const CPoint out = PinAt(doc.get(), source, BLOCK_FIRST_OUTPUT);
    std::vector<CConnectLineObj*> lines;
    for (CBlockObj* sink : sinks) {
        const CPoint in = PinAt(doc.get(), sink, 0);
        lines.push_back(view.CreateConnection(in.x, in.y, sink, 0, out.x, out.y, source, BLOCK_FIRST_OUTPUT));
        ASSERT_TRUE(lines.back());
    }
    // The column the lines turn down, between the second sink's row and the third's.
    int column = INT_MIN;
    const auto& route = lines[2]->m_route.Vector();
    // If the route has several vertical segments, the last one gives the column.
    for (size_t i = 0; i + 1 < route.size(); ++i)
        if (route[i].x == route[i + 1].x && route[i].y != route[i + 1].y)
            column = route[i].x;
    ASSERT_NE(column, INT_MIN);
    // The first two lines must touch the same column, or the test would not show that they are
    // judged apart from the third.
    for (CConnectLineObj* l : {lines[0], lines[1]})
        ASSERT_TRUE(std::any_of(l->m_route.Vector().begin(), l->m_route.Vector().end(),
                                [&](const CPoint& p) { return p.x == column; }));
    // The block covers the column at y 380, below the second sink at 260 and above the third at
    // 500, so only the third line reaches it.
    Place(doc.get(), new CBlockLogic(304), 9003, column - 12, 380, 20);
    {
        // The index has to live through the call, and the braces end it before the checks below.
        const CLinePinIndex pins(doc.get());
        view.CutLinesCrossingBlocks();
    }
    EXPECT_TRUE(doc->FindLine(lines[0]));
    EXPECT_TRUE(doc->FindLine(lines[1]));
    EXPECT_EQ(sinks[0]->m_nSource[0], 100);
    EXPECT_EQ(sinks[1]->m_nSource[0], 100);
    // Two untouched lines and the two halves of the third.
    EXPECT_EQ(doc->m_lineList.GetCount(), 4);
    ASSERT_TRUE(Find<CBlockFemale>(doc.get()));
    EXPECT_EQ(sinks[2]->m_nSource[0], Find<CBlockFemale>(doc.get())->m_nNumber);
    ExpectSound(doc.get(), view);
}

} // namespace
