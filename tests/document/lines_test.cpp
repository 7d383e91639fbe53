// Line routing: moved ends, detours, simplification and rebuilt routes.
#include "doc_test_util.h"

namespace {
std::vector<CPoint> Route(const CConnectLineObj& l) { return l.m_route.Vector(); }

CConnectLineObj* NewLine(CZorelDoc& doc, std::vector<CPoint> route, int pin1 = 10, int pin2 = 0)
{
    auto* l = new CConnectLineObj;
    l->m_route.Vector() = route;
    l->m_ptStart = route.front();
    l->m_ptEnd = route.back();
    l->m_nPin1 = pin1;
    l->m_nPin2 = pin2;
    doc.AddLine(l);
    return l;
}
using P = CPoint;
} // namespace

TEST_F(DocTest, MovingAnEndKeepsTheRouteOrthogonal)
{
    auto doc = NewDoc();
    // A straight line bends around the middle.
    auto* l = NewLine(*doc, {P(0, 0), P(100, 0)});
    doc->MoveLineEnd(l, 100, 40, FALSE, 2);
    EXPECT_EQ(Route(*l), (std::vector<P>{P(0, 0), P(50, 0), P(50, 40), P(100, 40)}));
    EXPECT_EQ(l->m_ptEnd, P(100, 40));

    // An output whose neighbour is well to its right moves only its two points.
    auto* out = NewLine(*doc, {P(0, 0), P(50, 0), P(50, 40), P(100, 40)});
    doc->MoveLineEnd(out, 0, 10, TRUE, 1);
    EXPECT_EQ(Route(*out), (std::vector<P>{P(0, 10), P(50, 10), P(50, 40), P(100, 40)}));

    // An output end right of its neighbour leaves its pin by 10 units and turns
    // to the level halfway to the other end from 80 units apart, else 50 below both.
    const struct {
        int otherY, level;
    } detours[] = {{40, 90}, {79, 129}, {80, 40}, {81, 40}, {-79, 50}, {-80, -40}};
    for (const auto& d : detours) {
        auto* back = NewLine(*doc, {P(70, 0), P(50, 0), P(50, d.otherY), P(100, d.otherY)});
        doc->RouteLineEnd(back, TRUE, 1);
        EXPECT_EQ(Route(*back), (std::vector<P>{P(70, 0), P(80, 0), P(80, d.level), P(50, d.level), P(50, d.otherY),
                                                P(100, d.otherY)}))
            << d.otherY;
    }
    // When that detour folds back on itself the route is rebuilt.
    auto* moved = NewLine(*doc, {P(0, 0), P(50, 0), P(50, 40), P(100, 40)});
    doc->MoveLineEnd(moved, 70, 0, TRUE, 1);
    EXPECT_EQ(Route(*moved), (std::vector<P>{P(70, 0), P(85, 0), P(85, 40), P(100, 40)}));
}

TEST_F(DocTest, SimplifyRemovesCollinearPointsAndCutsLongRoutes)
{
    auto doc = NewDoc();
    auto* straight = NewLine(*doc, {P(0, 0), P(0, 10), P(0, 30)});
    doc->SimplifyLine(straight);
    EXPECT_EQ(Route(*straight), (std::vector<P>{P(0, 0), P(0, 30)}));

    // Stairs without loops: six points stay; seven or more are cut back to six,
    // the fourth point joining the third's level to the far end without a slant.
    const struct {
        std::vector<P> route, expected;
    } stairs[] = {
        {{P(0, 0), P(0, 10), P(10, 10), P(10, 20), P(20, 20), P(20, 30)},
         {P(0, 0), P(0, 10), P(10, 10), P(10, 20), P(20, 20), P(20, 30)}},
        {{P(0, 0), P(0, 10), P(10, 10), P(10, 20), P(20, 20), P(20, 30), P(30, 30)},
         {P(0, 0), P(0, 10), P(10, 10), P(20, 10), P(20, 30), P(30, 30)}},
        {{P(0, 0), P(10, 0), P(10, 10), P(20, 10), P(20, 20), P(30, 20), P(30, 30)},
         {P(0, 0), P(10, 0), P(10, 10), P(30, 10), P(30, 20), P(30, 30)}},
        {{P(0, 0), P(10, 0), P(10, 10), P(20, 10), P(20, 20), P(30, 20), P(30, 30), P(40, 30)},
         {P(0, 0), P(10, 0), P(10, 10), P(30, 10), P(30, 30), P(40, 30)}},
    };
    for (const auto& s : stairs) {
        auto* l = NewLine(*doc, s.route);
        doc->SimplifyLine(l);
        EXPECT_EQ(Route(*l), s.expected) << s.route.size() << " points";
    }
}

TEST_F(DocTest, LoopsAreDetectedAndRebuilt)
{
    const P rect[4] = {P(0, 0), P(50, 0), P(50, 30), P(0, 30)};
    EXPECT_TRUE(CZorelDoc::IsRouteDetour(rect, P(200, 200), P(-50, -50)));
    // A U whose shorter side ends at the route's last point is a normal bend.
    const P u[4] = {P(0, 0), P(50, 0), P(50, 30), P(10, 30)};
    EXPECT_FALSE(CZorelDoc::IsRouteDetour(u, P(10, 30), P(-9, -9)));
    EXPECT_TRUE(CZorelDoc::IsRouteDetour(u, P(90, 90), P(-9, -9)));
    const P zigzag[4] = {P(0, 0), P(10, 0), P(10, 10), P(20, 10)};
    EXPECT_FALSE(CZorelDoc::IsRouteDetour(zigzag, P(20, 10), P(0, 0)));

    // A route that folds back into a rectangle is rebuilt from its ends:
    // output at (0, 0), input pin 0 at (100, 40), forward and far apart.
    auto doc = NewDoc();
    auto* l = NewLine(*doc, {P(0, 0), P(60, 0), P(60, 80), P(30, 80), P(30, 0), P(100, 0), P(100, 40)});
    doc->SimplifyLine(l);
    EXPECT_EQ(Route(*l), (std::vector<P>{P(0, 0), P(50, 0), P(50, 40), P(100, 40)}));
}

TEST_F(DocTest, RebuiltRoutesByDirection)
{
    auto doc = NewDoc();
    struct Case {
        P start, end;
        int pin1, pin2;
        std::vector<P> expected;
    };
    const Case cases[] = {
        // forward, near: out of the output by 10, into input pin 1 from 17 units left
        {P(0, 0), P(20, 40), 10, 1, {P(0, 0), P(10, 0), P(10, 20), P(3, 20), P(3, 40), P(20, 40)}},
        // backward, far apart vertically
        {P(100, 0), P(0, 100), 10, 0, {P(100, 0), P(110, 0), P(110, 50), P(-10, 50), P(-10, 100), P(0, 100)}},
        // backward, close: over the top
        {P(100, 20), P(0, 0), 10, 2, {P(100, 20), P(110, 20), P(110, -40), P(-20, -40), P(-20, 0), P(0, 0)}},
        // end A is the input
        {P(100, 40), P(0, 0), 0, 10, {P(100, 40), P(50, 40), P(50, 0), P(0, 0)}},
    };
    for (const Case& c : cases) {
        auto* l = NewLine(*doc, {c.start, c.end}, c.pin1, c.pin2);
        doc->RebuildRoute(l);
        EXPECT_EQ(Route(*l), c.expected) << c.start.x << "," << c.start.y;
    }
}

TEST_F(DocTest, LineExistsInEitherDirection)
{
    auto doc = NewDoc();
    auto* a = new CBlockLogic(300);
    auto* b = new CBlockLogic(300);
    ASSERT_TRUE(doc->AddBlock(a) && doc->AddBlock(b));
    auto* existing = NewLine(*doc, {P(0, 0), P(10, 0)}, 10, 1);
    existing->m_pBlock1 = a, existing->m_pBlock2 = b;
    CConnectLineObj drawn;
    drawn.m_pBlock1 = b, drawn.m_nPin1 = 1;
    drawn.m_nDragEnd = 1; // end A stays
    EXPECT_TRUE(doc->LineExists(&drawn, a, 10));
    EXPECT_FALSE(doc->LineExists(&drawn, a, 11));
    doc->RemoveLine(existing);
    delete existing;
    EXPECT_FALSE(doc->LineExists(&drawn, a, 10));
}

// While the indexes live, the document's answers (lines at a pin, a line's
// place, blocks by number) follow the lines and blocks added and removed,
// exactly as the whole-list walks answer.
TEST_F(DocTest, TheIndexesFollowEditsAndAnswerAsTheWalks)
{
    auto doc = NewDoc();
    auto* a = MakeBlock<CBlockIn>(600);
    auto* b = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc->AddBlock(a));
    ASSERT_TRUE(doc->AddBlock(b));
    const auto line = [&](CBlockObj* from, CBlockObj* to, int pin) {
        auto* l = new CConnectLineObj;
        l->m_pBlock1 = from;
        l->m_nPin1 = 10;
        l->m_pBlock2 = to;
        l->m_nPin2 = pin;
        doc->AddLine(l);
        return l;
    };
    const auto answers = [&] {
        std::vector<std::string> out;
        for (CBlockObj* blk : {a, b})
            for (int pin : {0, 1, 10}) {
                CLineList at;
                std::string s = std::to_string(doc->LinesAtPin(blk, pin, &at)) + ":";
                for (CConnectLineObj* l : at)
                    s += std::to_string(l->m_nPin2) + (doc->FindLine(l) ? "+" : "?");
                s += doc->IsPinTakenByOtherLine(blk, at.IsEmpty() ? nullptr : at.GetHead(), pin) ? "T" : "F";
                out.push_back(s);
            }
        for (int n = 100; n < 104; ++n)
            out.push_back(std::to_string(n) + (doc->GetBlockByNumber(n) ? "y" : "n"));
        for (CBlockObj* blk : {a, b})
            out.push_back(doc->ListsBlock(blk) ? "listed" : "gone");
        return out;
    };
    // Connectors: the lowest number free of the type, whatever went before.
    std::vector<CBlockObj*> males;
    const auto male = [&] {
        males.push_back(MakeBlock<CBlockMale>(900));
        EXPECT_TRUE(doc->AddBlock(males.back()));
        EXPECT_TRUE(doc->CanAddBlockOfType(900));
        return males.back()->m_nNumber;
    };
    // Hand-made lines: pin numbers tell them apart.
    CConnectLineObj* first = line(a, b, 0);
    line(a, b, 1);
    std::vector<std::string> indexed;
    {
        const CLinePinIndex pins(doc.get());
        const CJumpConnectorIndex connectors(doc.get());
        CConnectLineObj* third = line(a, b, 0);
        auto* c = MakeBlock<CBlockIn>(600);
        ASSERT_TRUE(doc->AddBlock(c));
        CConnectLineObj* fourth = line(b, c, 1);
        doc->RemoveLine(first);
        const std::vector<std::pair<CConnectLineObj*, bool>> changes = {{third, true}, {fourth, true}, {first, false}};
        EXPECT_EQ(*doc->LineChangesUnderIndex(), changes);
        delete first;
        doc->RemoveBlockFromList(b);
        indexed = answers();
        male(), male(), male();
        auto* female = MakeBlock<CBlockFemale>(901);
        ASSERT_TRUE(doc->AddBlock(female));
        EXPECT_EQ(female->m_nNumber, 7000);
        doc->RemoveBlockFromList(males[1]);
        EXPECT_EQ(male(), 5001);
        EXPECT_EQ(male(), 5003);
        doc->AppendBlock(males[1]); // a second block of a number: the next is past it
        EXPECT_EQ(male(), 5004);
        EXPECT_EQ(indexed[2], "2:1+0+T"); // a's output: the second line, then the third
        EXPECT_NE(doc->FindLine(third), nullptr);
        EXPECT_EQ(doc->GetBlockByNumber(c->m_nNumber), c);
        EXPECT_EQ(doc->GetBlockByNumber(b->m_nNumber), nullptr);
    }
    EXPECT_EQ(indexed, answers()); // the same questions with the lists walked
    EXPECT_EQ(doc->LineChangesUnderIndex(), nullptr);
    doc->RemoveBlockFromList(males[2]);
    delete males[2];
    EXPECT_EQ(male(), 5002); // as the walk numbers it
    doc->AppendBlock(b); // the document frees it
}

// The document keeps the line into each jump connector current through
// every change of its lines: the answer is always the one the walk over the
// line list finds (the first line whose second end it is, for a sender and a
// receiver, none for another block or a connector without one), after lines
// added and removed, the list changed behind the document's back, a line's
// end moved to another block, and the program loaded again.
TEST_F(DocTest, TheConnectorIndexFindsTheLineTheWalkFindsAfterEveryChange)
{
    auto doc = NewDoc();
    auto* in = MakeBlock<CBlockIn>(600);
    auto* sender = MakeBlock<CBlockMale>(900);
    auto* idle = MakeBlock<CBlockMale>(900);
    auto* receiver = MakeBlock<CBlockFemale>(901);
    auto* gate = MakeBlock<CBlockIn>(600);
    for (CBlockObj* b : std::initializer_list<CBlockObj*>{in, sender, idle, receiver, gate})
        ASSERT_TRUE(doc->AddBlock(b));
    const auto make = [&](CBlockObj* from, CBlockObj* to) {
        auto* l = new CConnectLineObj;
        l->m_pBlock1 = from;
        l->m_nPin1 = 10;
        l->m_pBlock2 = to;
        l->m_nBlock1 = from->m_nNumber;
        l->m_nBlock2 = to->m_nNumber;
        l->m_route.Vector() = {CPoint(10, 10), CPoint(20, 10)};
        return l;
    };
    const auto line = [&](CBlockObj* from, CBlockObj* to) {
        CConnectLineObj* l = make(from, to);
        doc->AddLine(l);
        return l;
    };
    const auto expectWalkAnswers = [&](CZorelDoc* d, const char* what) {
        for (CObject* o : d->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            EXPECT_EQ(d->FindLineForConnector(b), FindLineForConnectorIn(d->m_lineList, b))
                << what << ": block " << b->m_nNumber;
        }
    };
    CConnectLineObj* first = line(in, sender);
    expectWalkAnswers(doc.get(), "made"); // the index is made at the first question, then kept
    line(gate, sender);                   // a second line into the sender
    line(receiver, gate);
    CConnectLineObj* intoReceiver = line(in, receiver);
    line(sender, gate);
    expectWalkAnswers(doc.get(), "added");
    doc->RemoveLine(first); // the second line into the sender answers now
    delete first;
    line(gate, idle);
    expectWalkAnswers(doc.get(), "removed");
    CConnectLineObj* ahead = make(gate, sender);
    doc->m_lineList.AddHead(ahead); // first in the list, not through AddLine
    expectWalkAnswers(doc.get(), "listed ahead");
    intoReceiver->m_pBlock2 = idle; // its end moved to another connector
    intoReceiver->m_nBlock2 = idle->m_nNumber;
    doc->LineEndsChanged();
    expectWalkAnswers(doc.get(), "end moved");
    auto loaded = Load(doc->StoreProgram());
    ASSERT_EQ(loaded->m_lineList.GetCount(), doc->m_lineList.GetCount());
    expectWalkAnswers(loaded.get(), "loaded");
    EXPECT_NE(loaded->FindLineForConnector(loaded->GetBlockByNumber(idle->m_nNumber)), nullptr);
    loaded->LoadProgram(doc->StoreProgram(), u"again"); // the same document reads the program anew
    expectWalkAnswers(loaded.get(), "loaded again");
}
