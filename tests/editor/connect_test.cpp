// Connecting pins: the pin compatibility table, the feedback-loop tests
// (against an independent reachability search on random programs), the
// connect gesture in both languages, line-end drops, route tidying and
// junction marks.
#include "editor_fixture.h"
#include "invariants.h"

#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

class ConnectTest : public EditorTest {
protected:
    // A block of a type code at (x, y), numbered by the document.
    CBlockObj* Add(CZorelDoc* doc, int type, int x, int y)
    {
        CBlockObj* b = type == 900   ? new CBlockMale(900)
                       : type == 901 ? new CBlockFemale(901)
                                     : CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        EXPECT_NE(b, nullptr) << type;
        if (!b)
            return nullptr;
        b->m_ptPos = CPoint(x, y);
        b->m_size = CSize(25, 40);
        EXPECT_TRUE(doc->AddBlock(b)) << type;
        b->ResetPinKinds(doc);
        return b;
    }
    CPoint Pin(CZorelDoc* doc, CBlockObj* b, int pin)
    {
        CRect r;
        EXPECT_TRUE(doc->GetPinPoint(&r, b, pin));
        return r.CenterPoint();
    }
    // A connection made through the view as the mouse makes it; the line or null.
    CConnectLineObj* Connect(TestView& view, CBlockObj* a, int pinA, CBlockObj* b, int pinB)
    {
        CZorelDoc* doc = view.m_pDoc;
        const INT_PTR before = doc->m_lineList.GetCount();
        view.m_nEditMode = EDIT_MODE_CONNECT;
        const CPoint from = Pin(doc, a, pinA), to = Pin(doc, b, pinB);
        view.LeftPress(MK_LBUTTON, from);
        view.MouseMoveTo(MK_LBUTTON, to, to);
        view.LeftRelease(0, to);
        return doc->m_lineList.GetCount() > before ? static_cast<CConnectLineObj*>(doc->m_lineList.GetTail()) : nullptr;
    }
    // A line made directly between two pins, as the view's connect step makes it.
    CConnectLineObj* Wire(TestView& view, CBlockObj* a, int pinA, CBlockObj* b, int pinB)
    {
        const CPoint p = Pin(view.m_pDoc, a, pinA), q = Pin(view.m_pDoc, b, pinB);
        return view.CreateConnection(p.x, p.y, a, pinA, q.x, q.y, b, pinB);
    }
    CPowerBusObj* AddRail(CZorelDoc* doc)
    {
        auto* rail = new CPowerBusObj(951);
        rail->m_ptPos = CPoint(20, 4);
        rail->m_size = CSize(4, 692);
        doc->m_ladderList.AddTail(rail);
        return rail;
    }
};

TEST_F(ConnectTest, PinCompatibilityFollowsTheKindsOfBothSides)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    struct Case {
        int out, in, pin;
        BOOL ok;
    } cases[] = {
        {608, 300, 0, FALSE}, // analog input into an AND
        {608, 803, 0, TRUE},  // analog input into the analog comparator
        {300, 803, 0, FALSE}, // digital output into the analog comparator
        {300, 806, 0, TRUE},  // analog watchdog: digital enable
        {608, 806, 1, TRUE},  //   analog value
        {300, 806, 1, FALSE},
        {608, 806, 2, TRUE}, //   parameter pin: analog only
        {300, 806, 2, FALSE},
        {300, 900, 0, TRUE}, // a jump connector takes anything
        {608, 900, 0, TRUE},
        {803, 300, 0, TRUE},  // the comparator's output is digital
        {608, 609, 0, TRUE},  // analog into an analog output
        {300, 605, 0, TRUE},  // digital into an output
        {608, 605, 0, FALSE},
    };
    for (const Case& c : cases) {
        CBlockObj* out = Add(doc.get(), c.out, 100, 100);
        CBlockObj* in = Add(doc.get(), c.in, 200, 100);
        ASSERT_TRUE(out && in);
        EXPECT_EQ(view.CanConnectPins(out, in, c.pin), c.ok) << c.out << " -> " << c.in << " pin " << c.pin;
    }
}

TEST_F(ConnectTest, FbdLoopDecisionTableByKinds)
{
    struct Case {
        int fixed, target, value;
    } cases[] = {
        {300, 300, 1}, {607, 607, 0}, {610, 610, 0}, {605, 300, 0}, {609, 300, 2},
        {805, 803, 1}, {803, 806, 1}, {413, 300, 2}, {300, 609, 2}, {610, 805, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiagramViewBase::FbdLoopDecision(c.fixed, c.target), c.value) << c.fixed << " / " << c.target;
}

TEST_F(ConnectTest, FbdLoopsThroughFunctionBlocksAreRefusedAndOutputsAndFlagsBreakThem)
{
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 900, 700);
    TestView view(doc.get());
    CBlockObj* a = Add(doc.get(), 300, 100, 100);
    CBlockObj* b = Add(doc.get(), 300, 200, 100);
    CBlockObj* c = Add(doc.get(), 300, 300, 100);
    CBlockObj* flag = Add(doc.get(), 607, 400, 200);
    // An AND into itself is refused; a flag into itself is not.
    EXPECT_EQ(Connect(view, a, BLOCK_FIRST_OUTPUT, a, 1), nullptr);
    EXPECT_NE(Connect(view, flag, BLOCK_FIRST_OUTPUT, flag, 0), nullptr);
    ASSERT_NE(Connect(view, a, BLOCK_FIRST_OUTPUT, b, 0), nullptr);
    ASSERT_NE(Connect(view, b, BLOCK_FIRST_OUTPUT, c, 0), nullptr);
    // C back into A closes a loop: the tip says so and the release makes nothing.
    view.m_nEditMode = EDIT_MODE_CONNECT;
    view.LeftPress(MK_LBUTTON, Pin(doc.get(), c, BLOCK_FIRST_OUTPUT));
    const CPoint target = Pin(doc.get(), a, 1);
    EXPECT_EQ(view.CheckConnectTarget(target.x, target.y, 0, 0), CString(u"Recursions only allowed via outputs and flags!"));
    EXPECT_EQ(view.m_nConnectState, 2);
    view.LeftRelease(0, target);
    EXPECT_EQ(doc->m_lineList.GetCount(), 3);
    EXPECT_EQ(view.m_nConnectPoints, 0);
    // Started from the input end the same loop is refused too.
    EXPECT_EQ(Connect(view, a, 1, c, BLOCK_FIRST_OUTPUT), nullptr);
}

TEST_F(ConnectTest, FbdLoopThroughAJumpConnectorPairIsRefused)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    CBlockObj* a = Add(doc.get(), 300, 100, 100);
    CBlockObj* b = Add(doc.get(), 300, 300, 100);
    CBlockObj* male = Add(doc.get(), 900, 200, 100);
    ASSERT_TRUE(a && b && male);
    CBlockObj* female = Add(doc.get(), 901, 240, 100);
    ASSERT_TRUE(female);
    female->m_nNumber = male->m_nNumber + 2000;
    // Lines at connectors hold the connector at end B.
    Wire(view, a, 10, male, 0);
    Wire(view, b, 0, female, 10);
    CConnectLineObj probe;
    probe.m_pBlock1 = b;
    probe.m_nPin1 = BLOCK_FIRST_OUTPUT;
    EXPECT_NE(view.CheckFbdRecursion(&probe, a, 1), 0);
    // A fresh AND beside them is free to take B's output.
    CBlockObj* d = Add(doc.get(), 300, 400, 300);
    EXPECT_EQ(view.CheckFbdRecursion(&probe, d, 0), 0);
}

// Independent answer: does the candidate X.out -> Y.in close a loop through
// function blocks, that is, does Y reach X downstream along lines whose two
// ends are both non-storing blocks?
bool Reaches(const std::map<CBlockObj*, std::vector<CBlockObj*>>& down, const std::set<CBlockObj*>& breakers,
             CBlockObj* from, CBlockObj* to)
{
    std::set<CBlockObj*> seen{from};
    std::vector<CBlockObj*> stack{from};
    while (!stack.empty()) {
        CBlockObj* b = stack.back();
        stack.pop_back();
        auto it = down.find(b);
        if (it == down.end())
            continue;
        for (CBlockObj* n : it->second) {
            if (breakers.count(n) || breakers.count(b))
                continue;
            if (n == to)
                return true;
            if (seen.insert(n).second)
                stack.push_back(n);
        }
    }
    return false;
}

TEST_F(ConnectTest, FbdLoopTestAgreesWithAReachabilitySearchOnRandomPrograms)
{
    int looped = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto doc = NewDoc();
        TestView view(doc.get());
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::vector<CBlockObj*> blocks;
        std::set<CBlockObj*> breakers;
        const int n = 6 + pick(14);
        for (int i = 0; i < n; ++i) {
            const bool flag = pick(5) == 0;
            CBlockObj* b = Add(doc.get(), flag ? 607 : 300 + pick(4), 60 * i, 50 * (i % 7));
            ASSERT_TRUE(b);
            blocks.push_back(b);
            if (flag)
                breakers.insert(b);
        }
        std::map<CBlockObj*, std::vector<CBlockObj*>> down;
        // Lines only from lower to higher index: no loop in the program.
        for (int e = 0; e < 2 * n; ++e) {
            const int i = pick(n - 1), j = i + 1 + pick(n - i - 1);
            CBlockObj* sink = blocks[j];
            int pin = -1;
            for (int p = 0; p < sink->m_nInputs && p < BLOCK_FIRST_OUTPUT; ++p)
                if (!sink->IsWiredSource(p) && sink->m_nPinKind[p] != PIN_NONE) {
                    pin = p;
                    break;
                }
            if (pin < 0)
                continue;
            const CPoint s = Pin(doc.get(), sink, pin), o = Pin(doc.get(), blocks[i], BLOCK_FIRST_OUTPUT);
            // Half the lines hold the input at end A, half at end B.
            if (pick(2))
                view.CreateConnection(s.x, s.y, sink, pin, o.x, o.y, blocks[i], BLOCK_FIRST_OUTPUT);
            else
                view.CreateConnection(o.x, o.y, blocks[i], BLOCK_FIRST_OUTPUT, s.x, s.y, sink, pin);
            down[blocks[i]].push_back(sink);
        }
        for (int k = 0; k < 30; ++k) {
            CBlockObj* x = blocks[pick(n)];
            CBlockObj* y = blocks[pick(n)];
            if (breakers.count(x) || breakers.count(y))
                continue;
            CConnectLineObj probe;
            probe.m_pBlock1 = x;
            probe.m_nPin1 = BLOCK_FIRST_OUTPUT;
            const bool expected = x == y || Reaches(down, breakers, y, x);
            EXPECT_EQ(view.CheckFbdRecursion(&probe, y, 0) != 0, expected);
            // From the input side the answer is the same.
            CConnectLineObj fromInput;
            fromInput.m_pBlock1 = y;
            fromInput.m_nPin1 = 0;
            EXPECT_EQ(view.CheckFbdRecursion(&fromInput, x, BLOCK_FIRST_OUTPUT) != 0, expected);
        }
        // An older file may already hold a loop: close one over a line between
        // two function blocks. The test ends and still answers by reachability.
        CBlockObj* from = nullptr;
        CBlockObj* to = nullptr;
        for (CBlockObj* b : blocks)
            for (CBlockObj* s : down[b])
                if (!from && !breakers.count(b) && !breakers.count(s))
                    from = b, to = s;
        if (!from)
            continue;
        auto* loop = new CConnectLineObj;
        loop->m_pBlock1 = from;
        loop->m_nPin1 = 0;
        loop->m_pBlock2 = to;
        loop->m_nPin2 = BLOCK_FIRST_OUTPUT;
        loop->m_route.Add(CPoint(0, 0));
        loop->m_route.Add(CPoint(0, 0));
        doc->m_lineList.AddTail(loop);
        down[to].push_back(from);
        CBlockObj* fresh = Add(doc.get(), 300, 60 * n, 400);
        ASSERT_TRUE(fresh);
        blocks.push_back(fresh);
        for (int k = 0; k < 30; ++k) {
            CBlockObj* x = blocks[pick(n + 1)];
            CBlockObj* y = blocks[pick(n + 1)];
            if (breakers.count(x) || breakers.count(y))
                continue;
            CConnectLineObj probe;
            probe.m_pBlock1 = x;
            probe.m_nPin1 = BLOCK_FIRST_OUTPUT;
            EXPECT_EQ(view.CheckFbdRecursion(&probe, y, 0) != 0, x == y || Reaches(down, breakers, y, x));
        }
        // Wiring the loop's output back into it again is refused; into the fresh block it is not.
        CConnectLineObj probe;
        probe.m_pBlock1 = to;
        probe.m_nPin1 = BLOCK_FIRST_OUTPUT;
        EXPECT_NE(view.CheckFbdRecursion(&probe, from, 1), 0);
        EXPECT_EQ(view.CheckFbdRecursion(&probe, fresh, 0), 0);
        ++looped;
    }
    EXPECT_GT(looped, 20);
}

TEST_F(ConnectTest, FbdGestureMakesOneLineWithAnElbowRouteAndBothPinSources)
{
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 900, 700);
    TestView view(doc.get());
    CBlockObj* in = Add(doc.get(), 600, 60, 40);
    CBlockObj* gate = Add(doc.get(), 300, 200, 100);
    CBlockObj* other = Add(doc.get(), 600, 60, 200);
    ASSERT_TRUE(in && gate && other);
    doc->SetModifiedFlag(FALSE);
    const int levels = doc->m_UndoManager.GetLevel();
    CConnectLineObj* line = Connect(view, in, BLOCK_FIRST_OUTPUT, gate, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), levels + 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(gate->m_nSource[0], in->m_nNumber);
    EXPECT_EQ(in->m_nSource[BLOCK_FIRST_OUTPUT], gate->m_nNumber);
    EXPECT_EQ(line->m_pBlock1, in);
    EXPECT_EQ(line->m_route.Vector().front(), Pin(doc.get(), in, BLOCK_FIRST_OUTPUT));
    EXPECT_EQ(line->m_route.Vector().back(), Pin(doc.get(), gate, 0));
    EXPECT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty());
    // A second source for the wired input is refused with its reason.
    view.LeftPress(MK_LBUTTON, Pin(doc.get(), other, BLOCK_FIRST_OUTPUT));
    const CPoint wired = Pin(doc.get(), gate, 0);
    EXPECT_EQ(view.CheckConnectTarget(wired.x, wired.y, 0, 0), CString(u"Incompatible connectors!"));
    view.LeftRelease(0, wired);
    EXPECT_EQ(doc->m_lineList.GetCount(), 1);
    // Pressing on a wired input starts nothing; from a free input the line's end A is that input.
    view.LeftPress(MK_LBUTTON, wired);
    EXPECT_EQ(view.m_nConnectPoints, 0);
    CConnectLineObj* fromInput = Connect(view, gate, 1, other, BLOCK_FIRST_OUTPUT);
    ASSERT_NE(fromInput, nullptr);
    EXPECT_EQ(fromInput->m_pBlock1, gate);
    EXPECT_EQ(fromInput->m_nPin1, 1);
}

TEST_F(ConnectTest, ElbowRouteRunsThroughTheMiddle)
{
    CConnectLineObj line;
    line.m_ptStart = CPoint(100, 40);
    line.m_ptEnd = CPoint(151, 90);
    CDiagramViewBase::SetElbowRoute(&line);
    const std::vector<CPoint> want{{100, 40}, {125, 40}, {125, 90}, {151, 90}};
    EXPECT_EQ(line.m_route.Vector(), want);
    EXPECT_EQ(CDiagramViewBase::ElbowPoint(0, 0, 10, 3), CPoint(10, 0));
    EXPECT_EQ(CDiagramViewBase::ElbowPoint(0, 0, 3, 10), CPoint(0, 10));
}

TEST_F(ConnectTest, LadderRungsLeaveTheRailLevelAndDuplicatesAreRefused)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    doc->m_rectDiagram = CRect(0, 0, 900, 700);
    TestView view(doc.get());
    CPowerBusObj* rail = AddRail(doc.get());
    CBlockObj* make = Add(doc.get(), 700, 100, 100);
    CBlockObj* coil = Add(doc.get(), 703, 200, 100);
    ASSERT_TRUE(make && coil);
    view.m_nEditMode = EDIT_MODE_CONNECT;
    const CPoint railPoint(21, 300);
    view.LeftPress(MK_LBUTTON, railPoint);
    ASSERT_EQ(view.m_nConnectPoints, 1);
    const CPoint in = Pin(doc.get(), make, 0);
    view.MouseMoveTo(MK_LBUTTON, in, in);
    view.LeftRelease(0, in);
    ASSERT_EQ(doc->m_lineList.GetCount(), 1);
    auto* rung = static_cast<CConnectLineObj*>(doc->m_lineList.GetHead());
    const std::vector<CPoint> want{{rail->m_ptPos.x, in.y}, in};
    EXPECT_EQ(rung->m_route.Vector(), want);
    EXPECT_EQ(rung->m_pBlock1, rail);
    // Rail to rail, an output to the rail and the same two pins twice are refused.
    view.LeftPress(MK_LBUTTON, railPoint);
    view.MouseMoveTo(MK_LBUTTON, CPoint(22, 400), CPoint(22, 400));
    view.LeftRelease(0, CPoint(22, 400));
    EXPECT_EQ(Connect(view, make, BLOCK_FIRST_OUTPUT, make, 0), nullptr);
    view.LeftPress(MK_LBUTTON, Pin(doc.get(), make, BLOCK_FIRST_OUTPUT));
    view.MouseMoveTo(MK_LBUTTON, railPoint, railPoint);
    view.LeftRelease(0, railPoint);
    EXPECT_EQ(doc->m_lineList.GetCount(), 1);
    ASSERT_NE(Connect(view, make, BLOCK_FIRST_OUTPUT, coil, 0), nullptr);
    EXPECT_EQ(Connect(view, coil, 0, make, BLOCK_FIRST_OUTPUT), nullptr);
    EXPECT_EQ(doc->m_lineList.GetCount(), 2);
    EXPECT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty());
}

TEST_F(ConnectTest, LadderHoverLeavesTheProgramUnmodifiedAndTheMarksAsTheyWere)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    TestView view(doc.get());
    AddRail(doc.get());
    CBlockObj* make = Add(doc.get(), 700, 100, 100);
    CBlockObj* fb = Add(doc.get(), 300, 200, 100);
    ASSERT_TRUE(make && fb);
    fb->m_bPinChanged[1] = 1; // left by a simulation
    doc->SetModifiedFlag(FALSE);
    view.m_nEditMode = EDIT_MODE_CONNECT;
    view.LeftPress(MK_LBUTTON, Pin(doc.get(), make, BLOCK_FIRST_OUTPUT));
    const CPoint to = Pin(doc.get(), fb, 0);
    view.MouseMoveTo(MK_LBUTTON, to, to);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_lineList.GetCount(), 0);
    EXPECT_EQ(fb->m_bPinChanged[0], 0);
    EXPECT_EQ(fb->m_bPinChanged[1], 1);
    view.EditKey(VK_ESCAPE);
    EXPECT_EQ(view.m_nConnectPoints, 0);
}

TEST_F(ConnectTest, LadderContactReadingTheBlockItFeedsClosesALoop)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    TestView view(doc.get());
    CPowerBusObj* rail = AddRail(doc.get());
    CBlockObj* make = Add(doc.get(), 700, 100, 100);
    CBlockObj* fb = Add(doc.get(), 300, 200, 100);
    CBlockObj* coil = Add(doc.get(), 703, 200, 250);
    CBlockObj* make2 = Add(doc.get(), 700, 100, 250);
    ASSERT_TRUE(make && fb && coil && make2);
    make->m_nRefNumber = fb->m_nNumber;
    ASSERT_GE(fb->m_nNumber, 9000);
    view.CreateConnection(21, Pin(doc.get(), make, 0).y, rail, BLOCK_FIRST_OUTPUT, Pin(doc.get(), make, 0).x,
                          Pin(doc.get(), make, 0).y, make, 0);
    view.CreateConnection(21, Pin(doc.get(), make2, 0).y, rail, BLOCK_FIRST_OUTPUT, Pin(doc.get(), make2, 0).x,
                          Pin(doc.get(), make2, 0).y, make2, 0);
    // The contact reads the block its output would drive: a loop.
    EXPECT_EQ(Connect(view, make, BLOCK_FIRST_OUTPUT, fb, 0), nullptr);
    // Another contact into the coil makes no loop.
    EXPECT_NE(Connect(view, make2, BLOCK_FIRST_OUTPUT, coil, 0), nullptr);
    // A program opened with the loop is reported.
    view.CreateConnection(0, 0, make, BLOCK_FIRST_OUTPUT, 0, 0, fb, 0);
    view.ReportLadderRecursion();
    EXPECT_NE(editorShell.m_strInfo.Find(u"illigal recursion happen"), -1) << editorShell.m_strInfo.ToUtf8();
}

TEST_F(ConnectTest, LadderLoopTestCountsReturnsThroughTheWiringAndStartsFromClearedMarks)
{
    // Blocks by index, -1 the rail; lines (block, pin, block, pin); the
    // candidate is drawn with the mouse.
    struct Case {
        const char* what;
        std::vector<int> types;
        std::vector<std::array<int, 4>> lines;
        std::array<int, 4> candidate;
        std::vector<std::pair<int, int>> reads; // contact, block whose output it reads
        std::vector<std::pair<int, int>> stale; // block, input marked by an earlier test or a simulation
        bool refused;
    } cases[] = {
        {"two contacts in a ring, the pin fed by nothing else",
         {700, 700},
         {{0, 10, 1, 0}},
         {1, 10, 0, 0},
         {},
         {},
         true},
        {"two rungs into one coil return to its pin once each",
         {700, 700, 703},
         {{-1, 10, 0, 0}, {-1, 10, 1, 0}, {0, 10, 2, 0}},
         {1, 10, 2, 0},
         {},
         {},
         false},
        // The block's input 1 is fed by a contact that shares a coil with a
        // contact reading the block: no loop, seen only through that input.
        {"a stale mark on an input the new line does not reach",
         {700, 300, 700, 703, 700},
         {{-1, 10, 0, 0}, {-1, 10, 2, 0}, {-1, 10, 4, 0}, {2, 10, 1, 1}, {2, 10, 3, 0}, {4, 10, 3, 0}},
         {0, 10, 1, 0},
         {{4, 1}},
         {{1, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc(DOC_MODE_LAD);
        doc->m_rectDiagram = CRect(0, 0, 900, 700);
        TestView view(doc.get());
        CPowerBusObj* rail = AddRail(doc.get());
        std::vector<CBlockObj*> b;
        for (size_t i = 0; i < c.types.size(); ++i) {
            const int n = static_cast<int>(i);
            b.push_back(Add(doc.get(), c.types[i], 100 + 80 * n, 100 + 150 * (n % 3)));
            ASSERT_TRUE(b.back());
        }
        // A rail end lies level with the pin at the other end.
        const auto at = [&](int block, int pin, int other, int otherPin) {
            return block < 0 ? CPoint(21, Pin(doc.get(), b[other], otherPin).y) : Pin(doc.get(), b[block], pin);
        };
        const auto blockAt = [&](int i) { return i < 0 ? static_cast<CBlockObj*>(rail) : b[i]; };
        for (const auto& l : c.lines) {
            const CPoint p1 = at(l[0], l[1], l[2], l[3]), p2 = at(l[2], l[3], l[0], l[1]);
            view.CreateConnection(p1.x, p1.y, blockAt(l[0]), l[1], p2.x, p2.y, blockAt(l[2]), l[3]);
        }
        for (const auto& [contact, read] : c.reads)
            b[contact]->m_nRefNumber = b[read]->m_nNumber;
        for (const auto& [block, pin] : c.stale)
            b[block]->m_bPinChanged[pin] = 1;
        const INT_PTR before = doc->m_lineList.GetCount();
        const auto& k = c.candidate;
        const CPoint from = at(k[0], k[1], k[2], k[3]), to = at(k[2], k[3], k[0], k[1]);
        view.m_nEditMode = EDIT_MODE_CONNECT;
        view.LeftPress(MK_LBUTTON, from);
        ASSERT_EQ(view.m_nConnectPoints, 1);
        view.MouseMoveTo(MK_LBUTTON, to, to);
        view.LeftRelease(0, to);
        EXPECT_EQ(doc->m_lineList.GetCount(), before + (c.refused ? 0 : 1));
        for (const auto& [block, pin] : c.stale)
            EXPECT_EQ(b[block]->m_bPinChanged[pin], 1);
    }
}

TEST_F(ConnectTest, InsertModeStartsAConnectionOnEveryInputThatIsNotWired)
{
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 900, 700);
    TestView view(doc.get());
    CBlockObj* in = Add(doc.get(), 600, 60, 40);
    CBlockObj* gate = Add(doc.get(), 300, 200, 100);
    ASSERT_TRUE(in && gate);
    // A pseudo-input marker names no source block.
    gate->m_nSource[1] = 56;
    ASSERT_FALSE(gate->IsWiredSource(1));
    view.m_nEditMode = EDIT_MODE_INSERT;
    view.m_nInsertType = 300;
    const CPoint pin = Pin(doc.get(), gate, 1), out = Pin(doc.get(), in, BLOCK_FIRST_OUTPUT);
    view.LeftPress(MK_LBUTTON, pin);
    EXPECT_EQ(view.m_nConnectPoints, 1);
    view.MouseMoveTo(MK_LBUTTON, out, out);
    view.LeftRelease(0, out);
    EXPECT_EQ(doc->m_blockList.GetCount(), 2);
    ASSERT_EQ(doc->m_lineList.GetCount(), 1);
    EXPECT_EQ(gate->m_nSource[1], in->m_nNumber);
    // Wired now: a press there starts nothing and inserts nothing.
    view.m_nEditMode = EDIT_MODE_INSERT;
    view.LeftPress(MK_LBUTTON, pin);
    EXPECT_EQ(view.m_nConnectPoints, 0);
    EXPECT_EQ(view.m_bConnectFromInsert, 0);
    EXPECT_EQ(doc->m_blockList.GetCount(), 2);
    EXPECT_EQ(doc->m_lineList.GetCount(), 1);
}

TEST_F(ConnectTest, TidyRouteStraightensThreeFourAndSixPointRoutes)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    struct Case {
        std::vector<CPoint> route;
        int pinA, pinB;
        std::vector<CPoint> want;
    } cases[] = {
        {{{10, 20}, {77, 3}, {50, 60}}, 10, 0, {{10, 20}, {30, 20}, {30, 60}, {50, 60}}},
        {{{100, 40}, {250, 40}, {250, 80}, {200, 80}}, 10, 0, {{100, 40}, {195, 40}, {195, 80}, {200, 80}}},
        {{{100, 40}, {20, 40}, {20, 80}, {200, 80}}, 10, 0, {{100, 40}, {105, 40}, {105, 80}, {200, 80}}},
        {{{100, 40}, {150, 33}, {150, 80}, {200, 80}}, 10, 0, {{100, 40}, {150, 40}, {150, 80}, {200, 80}}},
        // Around: A right of B, vertical near A moved out to A + 5 on an output.
        {{{200, 40}, {203, 40}, {203, 120}, {95, 120}, {95, 80}, {100, 80}},
         10,
         0,
         {{200, 40}, {205, 40}, {205, 120}, {95, 120}, {95, 80}, {100, 80}}},
        // A left of B with both verticals inside the span: back to four points.
        {{{100, 40}, {120, 40}, {120, 60}, {180, 60}, {180, 80}, {200, 80}},
         10,
         0,
         {{100, 40}, {120, 40}, {120, 80}, {200, 80}}},
    };
    for (const Case& c : cases) {
        CConnectLineObj line;
        line.m_route.Vector() = c.route;
        line.m_ptStart = c.route.front();
        line.m_ptEnd = c.route.back();
        line.m_nPin1 = c.pinA;
        line.m_nPin2 = c.pinB;
        view.TidyRoute(&line);
        EXPECT_EQ(line.m_route.Vector(), c.want) << "case with " << c.route.size() << " points";
    }
}

TEST_F(ConnectTest, JunctionGoesWhereTwoLinesFromOnePinPart)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    CBlockObj* src = Add(doc.get(), 300, 100, 100);
    ASSERT_TRUE(src);
    const CPoint o = Pin(doc.get(), src, BLOCK_FIRST_OUTPUT);
    CConnectLineObj l1, l2;
    l1.m_pBlock1 = l2.m_pBlock1 = src;
    l1.m_nPin1 = l2.m_nPin1 = BLOCK_FIRST_OUTPUT;
    l1.m_route.Vector() = {o, {o.x + 10, o.y}, {o.x + 10, o.y + 50}, {o.x + 60, o.y + 50}};
    l2.m_route.Vector() = {o, {o.x + 30, o.y}, {o.x + 30, o.y + 90}, {o.x + 60, o.y + 90}};
    CDiagramViewBase::ResetJunctionMarks(&l1);
    CDiagramViewBase::ResetJunctionMarks(&l2);
    EXPECT_EQ(view.FindJunction(&l1, &l2, src, BLOCK_FIRST_OUTPUT), 1);
    EXPECT_EQ(l1.m_junctions[1], CPoint(o.x + 10, o.y));
    EXPECT_EQ(l2.m_junctions[1], CPoint(JUNCTION_UNSET, JUNCTION_UNSET));
    // Read from end B the same routes give the same mark.
    std::reverse(l1.m_route.Vector().begin(), l1.m_route.Vector().end());
    std::swap(l1.m_pBlock1, l1.m_pBlock2);
    std::swap(l1.m_nPin1, l1.m_nPin2);
    CDiagramViewBase::ResetJunctionMarks(&l1);
    EXPECT_EQ(view.FindJunction(&l1, &l2, src, BLOCK_FIRST_OUTPUT), 1);
    EXPECT_EQ(l1.m_junctions[2], CPoint(o.x + 10, o.y));
    // Against a list the line counts its marks with every other line.
    CConnectLineObj l3;
    l3.m_pBlock1 = src;
    l3.m_nPin1 = BLOCK_FIRST_OUTPUT;
    l3.m_route.Vector() = {o, {o.x + 20, o.y}, {o.x + 20, o.y + 70}, {o.x + 60, o.y + 70}};
    CDiagramViewBase::ResetJunctionMarks(&l3);
    CLineList all;
    for (CConnectLineObj* l : {&l1, &l2, &l3})
        all.AddTail(l);
    CDiagramViewBase::ResetJunctionMarks(&l1);
    EXPECT_EQ(view.MarkJunctionsWith(&l1, all, src, BLOCK_FIRST_OUTPUT), 2);
    EXPECT_EQ(l1.m_junctions[2], CPoint(o.x + 10, o.y));
}

// A line tried and taken back at a pin of many lines puts back only the
// marks its making listed: those must be every mark it changed, and put
// back they read as before, the marks of a line that had none for some of
// its points too.
TEST_F(ConnectTest, AJournalOfTheMarksALineMadePutsTheOthersBackAsTheyWere)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    CBlockObj* src = Add(doc.get(), 300, 100, 100);
    ASSERT_TRUE(src);
    const CPoint o = Pin(doc.get(), src, BLOCK_FIRST_OUTPUT);
    // One trunk down and up from the pin, to inputs of blocks at its side.
    const auto wire = [&](int dy) {
        CBlockObj* sink = Add(doc.get(), 300, o.x + 60, o.y + dy - 10);
        const CPoint q = Pin(doc.get(), sink, 0);
        view.m_laneRoute = {o, {o.x + 10, o.y}, {o.x + 10, q.y}, q};
        CConnectLineObj* l = view.CreateConnection(o.x, o.y, src, BLOCK_FIRST_OUTPUT, q.x, q.y, sink, 0);
        view.m_laneRoute.clear();
        return l;
    };
    std::vector<CConnectLineObj*> before;
    for (int dy : {60, 120, -60})
        before.push_back(wire(dy));
    before[1]->m_junctions.SetSize(1); // marks short of its route
    // Marks short of the route that hold the mark the new line finds: the
    // mark stands, the marks grow all the same.
    ASSERT_EQ(before[0]->m_junctions[2], CPoint(o.x + 10, before[0]->m_route[2].y));
    before[0]->m_junctions.SetSize(3);
    std::vector<std::vector<CPoint>> marks;
    for (CConnectLineObj* l : before)
        marks.push_back(l->m_junctions.Vector());

    std::vector<CDiagramViewBase::JunctionChange> changed;
    view.m_pJunctionJournal = &changed;
    CConnectLineObj* tried = wire(180);
    view.m_pJunctionJournal = nullptr;
    ASSERT_TRUE(tried);
    size_t differ = 0;
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k]->m_junctions.Vector() != marks[k]) {
            ++differ;
            EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [&](const auto& c) { return c.line == before[k]; }))
                << "line " << k;
        }
    EXPECT_GE(differ, 3u); // the shorter ones down, grown, and the one up
    EXPECT_EQ(before[0]->m_junctions.GetSize(), before[0]->m_route.GetSize());

    CDiagramViewBase::PutBackJunctionMarks(changed);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(before[k]->m_junctions.Vector(), marks[k]) << "line " << k;
}

// Lines made directly at one output pin of a block, outside the document.
class PinLinesTest : public ConnectTest {
protected:
    void SetUp() override
    {
        src = Add(doc.get(), 300, 100, 100);
        ASSERT_TRUE(src);
        o = Pin(doc.get(), src, pin);
    }
    // From the pin along the route, or stored from its far end, with those marks.
    std::unique_ptr<CConnectLineObj> AtPin(std::vector<CPoint> route, bool fromEnd, std::vector<CPoint> marks)
    {
        auto line = std::make_unique<CConnectLineObj>();
        line->m_route.Vector() = std::move(route);
        (fromEnd ? line->m_pBlock2 : line->m_pBlock1) = src;
        (fromEnd ? line->m_nPin2 : line->m_nPin1) = pin;
        line->m_junctions.Vector() = std::move(marks);
        return line;
    }
    std::unique_ptr<CZorelDoc> doc = NewDoc();
    TestView view{doc.get()};
    const int pin = BLOCK_FIRST_OUTPUT;
    CBlockObj* src = nullptr;
    CPoint o;
};

// Lines moved at a pin of many, their marks reset in turn and read again:
// found by step and place along the routes, the marks of every line come
// out as the pairs read in those turns leave them. Trunks run both ways
// from shared points, some steps have no length, some routes are stored
// from their far end, and some lines that stayed have marks short of their
// route.
TEST_F(PinLinesTest, TheMarksOfLinesMovedAtAPinAreThoseTheirPairsLeaveReadInTurn)
{
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    struct Made {
        std::vector<CPoint> route;
        bool fromEnd;
        std::vector<CPoint> marks;
    };
    std::vector<Made> made;
    for (int i = 0; i < 60; ++i) {
        const int x = o.x + 10 * (1 + pick(2)), y = o.y + 16 * (pick(7) - 3);
        Made one{{o, {x, o.y}, {x, y}, {x + 20 * pick(3), y}}, pick(3) == 0, {}};
        if (pick(2))
            one.route.push_back({one.route.back().x, y + 16 * (pick(5) - 2)});
        const CPoint unset(JUNCTION_UNSET, JUNCTION_UNSET);
        for (size_t k = 0; k < one.route.size() && pick(5) != 0; ++k)
            one.marks.push_back(pick(3) == 0 ? one.route[k] : unset);
        if (one.fromEnd)
            std::reverse(one.route.begin(), one.route.end());
        made.push_back(one);
    }
    std::vector<size_t> turns;
    for (size_t i = 0; i < made.size(); i += 2)
        turns.push_back(i);
    std::shuffle(turns.begin(), turns.end(), rng);
    const auto marksAfter = [&](bool byPairs) {
        std::vector<std::unique_ptr<CConnectLineObj>> owned;
        std::vector<CConnectLineObj*> all, moved, stayed, lines;
        for (size_t i = 0; i < made.size(); ++i) {
            auto line = AtPin(made[i].route, made[i].fromEnd, made[i].marks);
            all.push_back(line.get());
            (i % 2 == 0 ? moved : stayed).push_back(line.get());
            owned.push_back(std::move(line));
        }
        for (size_t i : turns)
            lines.push_back(all[i]);
        if (byPairs) {
            for (CConnectLineObj* l : lines) {
                CDiagramViewBase::ResetJunctionMarks(l);
                for (CConnectLineObj* other : moved)
                    if (other != l)
                        view.FindJunction(other, l, src, pin);
            }
            for (CConnectLineObj* other : stayed)
                for (CConnectLineObj* l : lines)
                    view.FindJunction(other, l, src, pin);
        } else {
            view.FindJunctionsOfMoved(lines, moved, stayed, src, pin);
        }
        std::vector<std::vector<CPoint>> marks;
        for (CConnectLineObj* l : all)
            marks.push_back(l->m_junctions.Vector());
        return marks;
    };
    const auto want = marksAfter(true), got = marksAfter(false);
    ASSERT_EQ(got.size(), want.size());
    size_t dots = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "line " << i;
        dots += std::count_if(want[i].begin(), want[i].end(), [](const CPoint& p) { return IsJunctionSet(p); });
    }
    EXPECT_GT(dots, 30u);
}

// A line read against the others at its pin, with a caller's list asked
// for that pin: the list holds the others' dots as the reading leaves them
// (the marks it gave them too, none of the line's own), in their order; a
// list asked for another pin stays unread.
TEST_F(PinLinesTest, ALineReadAtAPinListsTheOthersDotsAsTheReadingLeavesThem)
{
    std::vector<std::unique_ptr<CConnectLineObj>> owned;
    std::vector<CConnectLineObj*> all;
    for (int dy : {60, 120, -60, 90}) {
        auto line = AtPin({o, {o.x + 10, o.y}, {o.x + 10, o.y + dy}, {o.x + 60, o.y + dy}}, false, {});
        CDiagramViewBase::ResetJunctionMarks(line.get());
        all.push_back(line.get());
        owned.push_back(std::move(line));
    }
    for (size_t k = 0; k + 1 < all.size(); ++k)
        for (size_t j = k + 1; j + 1 < all.size(); ++j)
            view.FindJunction(all[k], all[j], src, pin);
    CConnectLineObj* added = all.back();
    const auto walk = [&] {
        std::vector<CPoint> dots;
        for (CConnectLineObj* l : all)
            for (INT_PTR j = 0; l != added && j < l->m_junctions.GetSize(); ++j)
                if (IsJunctionSet(l->m_junctions[j]))
                    dots.push_back(l->m_route[j]);
        return dots;
    };
    const std::vector<CPoint> before = walk();

    CDiagramViewBase::JunctionDots here{src, pin, false, {}}, elsewhere{src, pin + 1, false, {}};
    view.m_pJunctionDots = &here;
    view.FindJunctions(all, {added}, src, pin);
    EXPECT_TRUE(here.read);
    EXPECT_EQ(here.dots, walk());
    EXPECT_NE(walk(), before); // the reading gave the others dots
    EXPECT_TRUE(std::any_of(added->m_junctions.Vector().begin(), added->m_junctions.Vector().end(),
                            [](const CPoint& p) { return IsJunctionSet(p); }));
    view.m_pJunctionDots = &elsewhere;
    view.FindJunctions(all, {added}, src, pin);
    view.m_pJunctionDots = nullptr;
    EXPECT_FALSE(elsewhere.read);
}

// Lines added one by one at two pins, some running between them, each read
// against those before it at its pins (some not at the first), some tried
// at the first and taken back: with the pins' lines kept as copies the
// marks of every line, the journal of changes and the dots listed at each
// reading come out as reading the lines themselves leaves them, with marks
// cleared between the readings too, and lines with marks short of their route.
TEST_F(PinLinesTest, LinesReadAgainstKeptCopiesAtTheirPinsAreMarkedAsReadDirectly)
{
    const int pinB = 0;
    const CPoint b(o.x, o.y + 400);
    std::mt19937 rng(11);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    struct Made {
        std::vector<CPoint> route;
        int at; // 1: pin A, 2: pin B, 3: from A to B
        bool fromEnd;
        bool unread; // not read at pin A
        bool clear;  // then the marks of an earlier line at pin A read again, and cleared
        bool shortMarks; // fewer than its route's points
        bool tried;      // its marks put back and it taken off pin A after its reading there
    };
    const auto fromPin = [&](CPoint p) {
        const int x = p.x + 10 * (1 + pick(2)), y = p.y + 16 * (pick(7) - 3);
        std::vector<CPoint> route{p, {x, p.y}, {x, y}, {x + 20 * pick(3), y}};
        if (pick(2))
            route.push_back({route.back().x, y + 16 * (pick(5) - 2)});
        return route;
    };
    std::vector<Made> made;
    for (int i = 0; i < 90; ++i) {
        Made one{{}, 1 + pick(3), pick(3) == 0, pick(6) == 0, pick(12) == 0, pick(4) == 0, pick(4) == 0};
        one.route = fromPin(one.at == 2 ? b : o);
        if (one.at == 3) {
            one.fromEnd = false;
            std::vector<CPoint> back = fromPin(b);
            one.route.insert(one.route.end(), back.rbegin(), back.rend());
        }
        if (one.fromEnd)
            std::reverse(one.route.begin(), one.route.end());
        made.push_back(std::move(one));
    }
    using Change = std::tuple<size_t, INT_PTR, CPoint, INT_PTR>;
    const auto readAll = [&](bool keep) {
        std::vector<std::unique_ptr<CConnectLineObj>> owned;
        std::map<const CConnectLineObj*, size_t> index;
        std::vector<CConnectLineObj*> atA, atB;
        std::vector<CDiagramViewBase::JunctionChange> changed;
        std::vector<std::vector<CPoint>> listed;
        CDiagramViewBase::JunctionReads reads;
        view.m_pJunctionReads = keep ? &reads : nullptr;
        view.m_pJunctionJournal = &changed;
        for (const Made& m : made) {
            auto line = std::make_unique<CConnectLineObj>();
            line->m_route.Vector() = m.route;
            const bool aFirst = m.at != 2 && !m.fromEnd;
            (aFirst ? line->m_pBlock1 : line->m_pBlock2) = src;
            (aFirst ? line->m_nPin1 : line->m_nPin2) = m.at == 2 ? pinB : pin;
            if (m.at == 3)
                line->m_pBlock2 = src, line->m_nPin2 = pinB;
            CDiagramViewBase::ResetJunctionMarks(line.get());
            if (m.shortMarks)
                line->m_junctions.SetSize(2);
            CConnectLineObj* l = line.get();
            index[l] = owned.size();
            owned.push_back(std::move(line));
            if (m.at != 2) {
                atA.push_back(l);
                if (!m.unread) {
                    CDiagramViewBase::JunctionDots dots{src, pin, false, {}};
                    view.m_pJunctionDots = &dots;
                    const size_t from = changed.size();
                    view.FindJunctions(atA, {l}, src, pin);
                    view.m_pJunctionDots = nullptr;
                    listed.push_back(dots.dots);
                    if (m.tried && m.at == 1) {
                        const std::vector<CDiagramViewBase::JunctionChange> made(changed.begin() + from, changed.end());
                        CDiagramViewBase::PutBackJunctionMarks(made);
                        view.PutBackKeptJunctions(made);
                        atA.pop_back();
                        continue;
                    }
                }
            }
            if (m.at != 1) {
                atB.push_back(l);
                view.FindJunctions(atB, {l}, src, pinB);
            }
            if (m.clear && atA.size() > 2) {
                CLineList again; // no line of the document passes its dots
                again.AddTail(atA[atA.size() / 2]);
                view.RefreshJunctionMarks(again);
            }
        }
        view.m_pJunctionReads = nullptr;
        view.m_pJunctionJournal = nullptr;
        std::vector<std::vector<CPoint>> marks;
        for (const auto& l : owned)
            marks.push_back(l->m_junctions.Vector());
        std::vector<Change> journal;
        for (const auto& c : changed)
            journal.emplace_back(index.at(c.line), c.index, c.was, c.size);
        return std::make_tuple(marks, journal, listed);
    };
    const auto [wantMarks, wantJournal, wantDots] = readAll(false);
    const auto [gotMarks, gotJournal, gotDots] = readAll(true);
    ASSERT_EQ(gotMarks.size(), wantMarks.size());
    for (size_t i = 0; i < wantMarks.size(); ++i)
        EXPECT_EQ(gotMarks[i], wantMarks[i]) << "line " << i;
    EXPECT_EQ(gotJournal, wantJournal);
    EXPECT_EQ(gotDots, wantDots);
    EXPECT_GT(wantJournal.size(), 60u);
}

// The lines into a block, one per source; and the lines a selected block
// takes into the selection with it.
TEST_F(ConnectTest, InputLinesPerSourceAndTheLinesOfASelectedBlock)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    CBlockObj* a = Add(doc.get(), 300, 100, 100);
    CBlockObj* b = Add(doc.get(), 300, 100, 250);
    CBlockObj* g = Add(doc.get(), 300, 300, 150);
    ASSERT_TRUE(a && b && g);
    CConnectLineObj* a0 = Wire(view, a, BLOCK_FIRST_OUTPUT, g, 0);
    CConnectLineObj* a1 = Wire(view, a, BLOCK_FIRST_OUTPUT, g, 1);
    CConnectLineObj* b2 = Wire(view, b, BLOCK_FIRST_OUTPUT, g, 2);
    ASSERT_TRUE(a0 && a1 && b2);
    CLineList in;
    EXPECT_EQ(view.GetInputLines(in, g), 2);
    EXPECT_EQ(in.GetHead(), a0);
    EXPECT_EQ(in.GetTail(), b2);
    EXPECT_EQ(view.GetInputLines(in, a), 0);

    // A and G selected: their lines join them (once), B's line leaves.
    a->m_bSelected = g->m_bSelected = 1;
    b2->m_bSelected = 1;
    view.SelectLinesOfSelectedBlock(g);
    view.SelectLinesOfSelectedBlock(g);
    EXPECT_TRUE(a0->m_bSelected && a1->m_bSelected);
    EXPECT_FALSE(b2->m_bSelected);
    EXPECT_EQ(view.m_selLines.GetCount(), 2);
    EXPECT_FALSE(view.IsLineSelected(b2));
    // An unselected block changes nothing.
    view.SelectLinesOfSelectedBlock(b);
    EXPECT_EQ(view.m_selLines.GetCount(), 2);
}

TEST_F(ConnectTest, JunctionDotsOfManyLinesStandWhereMoreThanOneLineMeetsThePoint)
{
    // Many lines on a coarse grid, so that routes meet, run along each other
    // and cross; some a pixel off it, within the hit band of others; a few
    // reach below zero. Some leave their first point upwards (a horizontal
    // segment inside the route, whose band does not reach past its ends),
    // and some start off their route's first point.
    auto doc = NewDoc();
    TestView view(doc.get());
    std::mt19937 rng(11);
    const auto at = [&rng] {
        const int nudge = rng() % 4 == 0 ? static_cast<int>(rng() % 3) - 1 : 0;
        return CPoint(static_cast<int>(rng() % 40) * 16 - 64 + nudge, static_cast<int>(rng() % 30) * 16 - 32 - nudge);
    };
    CLineList all;
    for (int i = 0; i < 120; ++i) {
        auto* line = new CConnectLineObj;
        const CPoint a = at(), b = at();
        const CPoint m = at();
        if (i % 3 == 1)
            line->m_route.Vector() = {a, CPoint(a.x, m.y), CPoint(m.x, m.y), CPoint(m.x, b.y), b};
        else
            line->m_route.Vector() = {a, CPoint(m.x, a.y), CPoint(m.x, b.y), b};
        line->m_ptStart = i % 7 == 2 ? CPoint(a.x, a.y - 16) : a;
        line->m_ptEnd = b;
        line->m_junctions.Vector() = line->m_route.Vector(); // every point asked
        doc->m_lineList.AddTail(line);
        all.AddTail(line);
    }
    view.RefreshJunctionMarks(all);
    int dots = 0;
    for (CConnectLineObj* line : all)
        for (INT_PTR i = 0; i < line->m_route.GetSize(); ++i) {
            const CPoint p = line->m_route[i];
            const bool shared = CountLinesAt(doc.get(), p.x, p.y) > 1;
            EXPECT_EQ(line->m_junctions[i], shared ? p : CPoint(JUNCTION_UNSET, JUNCTION_UNSET)) << p.x << "," << p.y;
            dots += shared;
        }
    EXPECT_GT(dots, 50);
}

TEST_F(ConnectTest, LineEndDropsOnFreeCompatiblePinsOnly)
{
    auto doc = NewDoc();
    doc->m_rectDiagram = CRect(0, 0, 900, 700);
    TestView view(doc.get());
    CBlockObj* in = Add(doc.get(), 600, 60, 40);
    CBlockObj* g1 = Add(doc.get(), 300, 200, 100);
    CBlockObj* g2 = Add(doc.get(), 300, 200, 250);
    CBlockObj* other = Add(doc.get(), 600, 60, 300);
    ASSERT_TRUE(in && g1 && g2 && other);
    CConnectLineObj* line = Connect(view, in, BLOCK_FIRST_OUTPUT, g1, 0);
    ASSERT_NE(Connect(view, other, BLOCK_FIRST_OUTPUT, g2, 0), nullptr);
    ASSERT_NE(Connect(view, g1, BLOCK_FIRST_OUTPUT, g2, 1), nullptr);
    ASSERT_NE(line, nullptr);
    view.m_nEditMode = EDIT_MODE_SELECT;
    view.m_pCurLine = line;
    line->m_bEndDrag = 1;
    // Refused drops leave the line, its route and the pins as they were.
    struct Refused {
        const char* what;
        int dragEnd;
        CBlockObj* block;
        int pin, state;
    } refused[] = {
        {"onto a wired input", 1, g2, 0, 1},
        {"the source end onto the output of the block g1 feeds: a loop", -1, g2, BLOCK_FIRST_OUTPUT, 2},
    };
    const std::vector<CPoint> route = line->m_route.Vector();
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        line->m_nDragEnd = r.dragEnd;
        EXPECT_EQ(view.DropLineEnd(0, 0, r.block, r.pin), r.state);
        EXPECT_EQ(line->m_pBlock1, in);
        EXPECT_EQ(line->m_nPin1, BLOCK_FIRST_OUTPUT);
        EXPECT_EQ(line->m_pBlock2, g1);
        EXPECT_EQ(line->m_nPin2, 0);
        EXPECT_EQ(line->m_route.Vector(), route);
        EXPECT_EQ(g1->m_nSource[0], in->m_nNumber);
        EXPECT_EQ(g2->m_nSource[0], other->m_nNumber);
        EXPECT_EQ(g2->m_nSource[BLOCK_FIRST_OUTPUT], SRC_NONE);
    }
    line->m_nDragEnd = 1;
    EXPECT_EQ(view.DropLineEnd(0, 0, g2, 2), 0);
    EXPECT_EQ(line->m_pBlock2, g2);
    EXPECT_EQ(line->m_nPin2, 2);
    EXPECT_EQ(g1->m_nSource[0], SRC_UNWIRED);
    EXPECT_EQ(g2->m_nSource[2], in->m_nNumber);
    EXPECT_EQ(line->m_route.Vector().back(), Pin(doc.get(), g2, 2));
    EXPECT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty());

    // Through the mouse: hold the end on its pin, drag, release on a free input.
    view.ClearSelection(0);
    view.SelectLine(line);
    view.m_pCurLine = line;
    const CPoint held = Pin(doc.get(), g2, 2), drop = Pin(doc.get(), g1, 1);
    view.LeftPress(MK_LBUTTON, held);
    ASSERT_EQ(view.m_nEditMode, EDIT_MODE_LINE_HELD);
    view.MouseMoveTo(MK_LBUTTON, drop, drop);
    view.LeftRelease(0, drop);
    EXPECT_EQ(line->m_pBlock2, g1);
    EXPECT_EQ(line->m_nPin2, 1);
    EXPECT_EQ(g2->m_nSource[2], SRC_UNWIRED);
    EXPECT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty());

    // A click is no drag: a selected line pressed and let go where it runs
    // over another pin of its end's block keeps its end on its own pin.
    auto doc2 = NewDoc();
    doc2->m_rectDiagram = CRect(0, 0, 900, 700);
    TestView view2(doc2.get());
    CBlockObj* gate = Add(doc2.get(), 300, 200, 100);
    CBlockObj* src = Add(doc2.get(), 600, 60, 40);
    ASSERT_TRUE(gate && src);
    CConnectLineObj* held2 = Connect(view2, gate, 1, src, BLOCK_FIRST_OUTPUT);
    ASSERT_NE(held2, nullptr);
    const CPoint a = Pin(doc2.get(), gate, 1), b = Pin(doc2.get(), src, BLOCK_FIRST_OUTPUT);
    const CPoint at = Pin(doc2.get(), gate, 0);
    const int mid = (a.x + b.x) / 2;
    held2->m_route.Vector() = {a, CPoint(a.x, at.y), CPoint(mid, at.y), CPoint(mid, b.y), b};
    view2.m_nEditMode = EDIT_MODE_SELECT;
    view2.SelectLine(held2);
    view2.m_pCurLine = held2;
    const int level = doc2->m_UndoManager.GetLevel();
    view2.LeftPress(MK_LBUTTON, at);
    ASSERT_EQ(view2.m_nEditMode, EDIT_MODE_LINE_HELD);
    view2.LeftRelease(0, at);
    EXPECT_EQ(held2->m_pBlock1, gate);
    EXPECT_EQ(held2->m_nPin1, 1);
    EXPECT_EQ(gate->m_nSource[1], src->m_nNumber);
    EXPECT_EQ(gate->m_nSource[0], SRC_UNWIRED);
    EXPECT_EQ(doc2->m_UndoManager.GetLevel(), level);
}

} // namespace

#include "blocks/kinds/datalog.h"

namespace {

class CleanupTest : public ConnectTest {};

TEST_F(CleanupTest, DeletedBlocksAreReferencedByNoSlotAndNoDataLogItem)
{
    struct Case {
        WORD machine;
        int type, slot;
        int word, want; // parameter word reset, or -1; -2 and -3 the kind's own first and second value
        int modified;
    } cases[] = {
        {0x5388, 800, 1, 16, 0, 1}, // counter, second slot
        {0x5388, 862, 0, 7, 10, 1}, // modulo
        {0x5388, 849, 1, 16, 250, 1},
        {0x5388, 400, 1, 17, 2, 1},
        {0x5388, 300, 0, -1, 0, 1}, // outside the table: only pointer and flag
        {0x5388, 803, 0, -2, 0, 1}, // analog comparator: its own first value (On)
        {0x5388, 806, 1, -3, 0, 1}, // analog watchdog: its own second value
        {0x5388, 821, 1, -3, 0, 1}, // max/min: its own second value
        {0x5388, 821, 0, 7, 0, 1},
        {0x5088, 800, 1, 16, 0, 0}, // older series: no modified mark
        {0x5088, 401, 0, 8, 2, 0},
        {0x5088, 401, 1, 17, 99, 0}, // older series clears the timers' first slot only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " slot " + std::to_string(c.slot));
        auto doc = NewDoc(DOC_MODE_FBD, c.machine);
        TestView view(doc.get());
        CBlockObj* gone = Add(doc.get(), 608, 100, 100);
        CBlockObj* keep = Add(doc.get(), 608, 100, 200);
        CBlockObj* user = Add(doc.get(), c.type, 200, 100);
        ASSERT_TRUE(gone && keep && user);
        const int other = 1 - c.slot;
        user->m_pRefBlock[c.slot] = gone;
        user->RefInUse(c.slot) = 1;
        user->m_pRefBlock[other] = keep;
        user->RefInUse(other) = 1;
        const KindValue own = c.word == -2 ? KindValue::SetA : KindValue::SetB;
        const KindValue otherOwn = c.word == -2 ? KindValue::SetB : KindValue::SetA;
        if (c.word >= 0) {
            user->m_nPar[c.word] = 99;
        } else if (c.word < -1) {
            ASSERT_TRUE(user->SetKindValue(own, 99));
            ASSERT_TRUE(user->SetKindValue(otherOwn, 55));
        }
        user->m_bModified = 0;
        view.ClearReferencesTo(gone);
        EXPECT_EQ(user->m_pRefBlock[c.slot], nullptr);
        EXPECT_EQ(user->RefInUse(c.slot), 0);
        EXPECT_EQ(user->m_pRefBlock[other], keep);
        EXPECT_EQ(user->RefInUse(other), 1);
        if (c.word >= 0) {
            EXPECT_EQ(user->m_nPar[c.word], c.want);
        } else if (c.word < -1) {
            double v = -1;
            ASSERT_TRUE(user->GetKindValue(own, &v));
            EXPECT_EQ(v, c.want);
            // The other slot's own value stays.
            double other = -1;
            ASSERT_TRUE(user->GetKindValue(otherOwn, &other));
            EXPECT_EQ(other, 55);
        }
        EXPECT_EQ(user->m_bModified, c.modified);
    }
}

TEST_F(CleanupTest, ADataLogLosesEveryItemOfTheDeletedBlockInEverySeries)
{
    for (WORD machine : {WORD(0x5388), WORD(0x5088)}) {
        auto doc = NewDoc(DOC_MODE_FBD, machine);
        TestView view(doc.get());
        CBlockObj* gone = Add(doc.get(), 300, 100, 100);
        CBlockObj* keep = Add(doc.get(), 300, 100, 200);
        auto* log = dynamic_cast<CBlockDataLog*>(Add(doc.get(), 911, 200, 100));
        ASSERT_TRUE(gone && keep && log);
        std::vector<CDataLogItem> items(3);
        items[0].pBlock = gone, items[0].nNumber = gone->m_nNumber;
        items[1].pBlock = keep, items[1].nNumber = keep->m_nNumber;
        items[2].pBlock = gone, items[2].nNumber = gone->m_nNumber;
        log->SetItems(items);
        view.ClearReferencesTo(gone);
        ASSERT_EQ(log->GetItemCount(), 1);
        EXPECT_EQ(log->GetItemBlock(0), keep);
        EXPECT_EQ(log->m_nPar[7], 1);
    }
}

} // namespace
