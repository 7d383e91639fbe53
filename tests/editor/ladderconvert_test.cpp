// Convert to FBD against the programs themselves: generated ladder programs
// and their conversions, stepped with the blocks' own simulation steps until
// they settle, agree on every output and flag for every combination of the
// inputs; the result sits on the layout grid with nothing of the ladder left.
#include "blocks/kinds/analog.h"
#include "editor_fixture.h"
#include "diagramreads.h"
#include "invariants.h"
#include "support/seed_range.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace {

constexpr int kInputs = 4;

class LadderConvertTest : public EditorTest {
protected:
    struct Ladder {
        std::unique_ptr<CZorelDoc> doc;
        CPowerBusObj* rail = nullptr;
        std::vector<CBlockObj*> coils;
        int nextMake = 12000, nextBreak = 15000, nextCoil = 21000;
        int row = 0;
    };

    Ladder NewLadder()
    {
        Ladder l;
        l.doc = NewDoc(DOC_MODE_LAD);
        l.doc->m_rectDiagram = CRect(0, 0, 4000, 4000);
        l.rail = new CPowerBusObj(951);
        l.rail->m_ptPos = CPoint(20, 4);
        l.rail->m_size = CSize(4, 3990);
        l.doc->m_ladderList.AddTail(l.rail);
        return l;
    }

    static CPoint PinAt(CZorelDoc* doc, CBlockObj* b, int pin)
    {
        CRect r;
        doc->GetPinPoint(&r, b, pin);
        return r.CenterPoint();
    }

    // Wires the sink's input 0 to every block of the left node (or the rail).
    void Hang(Ladder& l, CBlockObj* sink, const std::vector<CBlockObj*>& left)
    {
        TestView wiring(l.doc.get());
        const CPoint in = PinAt(l.doc.get(), sink, 0);
        for (CBlockObj* src : left) {
            const CPoint out = src == l.rail ? CPoint(l.rail->m_ptPos.x, in.y) : PinAt(l.doc.get(), src, BLOCK_FIRST_OUTPUT);
            wiring.CreateConnection(in.x, in.y, sink, 0, out.x, out.y, src, BLOCK_FIRST_OUTPUT);
        }
    }

    CBlockObj* Contact(Ladder& l, bool isBreak, int ref)
    {
        CBlockObj* c = isBreak ? new CBlockBreak(701) : new CBlockMake(700);
        Place(l.doc.get(), c, isBreak ? l.nextBreak++ : l.nextMake++, 60 + 40 * (l.row % 50), 60 + 50 * (l.row / 50));
        ++l.row;
        c->m_nRefNumber = ref;
        return c;
    }

    // A random series-parallel network of contacts after the left node;
    // returns the blocks of its right node.
    std::vector<CBlockObj*> Network(Ladder& l, std::mt19937& rng, const std::vector<CBlockObj*>& left, int depth)
    {
        const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int what = depth > 2 ? 0 : pick(4);
        if (what == 0 || what == 1) {
            // A contact on an input, or on the coil of an earlier rung.
            const bool onCoil = !l.coils.empty() && pick(3) == 0;
            const int ref = onCoil ? l.coils[static_cast<size_t>(pick(static_cast<int>(l.coils.size())))]->m_nNumber
                                   : 100 + pick(kInputs);
            CBlockObj* c = Contact(l, pick(3) == 0, ref);
            Hang(l, c, left);
            return {c};
        }
        if (what == 2) { // series
            std::vector<CBlockObj*> mid = Network(l, rng, left, depth + 1);
            return Network(l, rng, mid, depth + 1);
        }
        std::vector<CBlockObj*> right; // parallel branches
        for (int i = 0, n = 2 + pick(4); i < n; ++i) {
            std::vector<CBlockObj*> branch = Network(l, rng, left, depth + 1);
            right.insert(right.end(), branch.begin(), branch.end());
        }
        return right;
    }

    // A coil (perhaps inverted) on Q or M fed by the right node.
    void Coil(Ladder& l, std::mt19937& rng, const std::vector<CBlockObj*>& right)
    {
        const bool inverted = rng() % 3 == 0;
        CBlockObj* coil = inverted ? new CBlockInvOut(704) : new CBlockRelayCoil(703);
        Place(l.doc.get(), coil, l.nextCoil++, 3000, 60 + 60 * static_cast<int>(l.coils.size()));
        const int k = static_cast<int>(l.coils.size());
        coil->m_nRefNumber = rng() % 2 ? 600 + k : 1316 + k;
        Hang(l, coil, right);
        l.coils.push_back(coil);
    }

    Ladder Generate(unsigned seed)
    {
        Ladder l = NewLadder();
        std::mt19937 rng(seed);
        for (int rung = 0, n = 1 + static_cast<int>(rng() % 5); rung < n; ++rung) {
            std::vector<CBlockObj*> right = rng() % 6 == 0 ? std::vector<CBlockObj*>{l.rail}
                                                            : Network(l, rng, {l.rail}, 0);
            Coil(l, rng, right);
        }
        return l;
    }

    // Steps every block until no value changes; false when it never settles.
    static bool Settle(CZorelDoc* doc, TestView& view)
    {
        for (int pass = 0; pass < 200; ++pass) {
            std::vector<int> before;
            for (CObject* o : doc->m_blockList)
                before.push_back(static_cast<CBlockObj*>(o)->Q());
            for (CObject* o : doc->m_blockList)
                static_cast<CBlockObj*>(o)->Simulate(&view);
            std::vector<int> after;
            for (CObject* o : doc->m_blockList)
                after.push_back(static_cast<CBlockObj*>(o)->Q());
            if (before == after && pass > 0)
                return true;
        }
        return false;
    }

    static void StartSimulation(CZorelDoc* doc, TestView& view)
    {
        for (CObject* o : doc->m_blockList)
            static_cast<CBlockObj*>(o)->ResetAtSimStart(&view);
    }

    // The ladder's outputs and flags: the coils' values by the number they drive.
    static std::map<int, int> LadderOutputs(const Ladder& l)
    {
        std::map<int, int> out;
        for (CBlockObj* coil : l.coils)
            out[coil->m_nRefNumber] = coil->Q();
        return out;
    }

    std::unique_ptr<CZorelDoc> Convert(CZorelDoc* ladder)
    {
        auto fbd = NewDoc(DOC_MODE_FBD);
        fbd->m_rectDiagram = CRect(0, 0, 800, 600);
        TestView view(fbd.get());
        view.m_sizeScroll = CSize(800, 600);
        view.ConvertLadderProgram(ladder);
        // Every conversion reads as its wiring, by every check.
        for (const std::string& bad : DiagramMisreads(fbd.get(), &view))
            ADD_FAILURE() << "the converted diagram: " << bad;
        return fbd;
    }

    // Nothing of the ladder is left, the blocks sit on the grid, apart, and
    // the document is sound.
    void ExpectFbdShape(CZorelDoc* fbd)
    {
        EXPECT_EQ(fbd->m_nMode, DOC_MODE_FBD);
        EXPECT_TRUE(fbd->m_ladderList.IsEmpty());
        std::set<std::pair<LONG, LONG>> places;
        for (CObject* o : fbd->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            EXPECT_FALSE((b->m_nType >= 700 && b->m_nType <= 705) || b->m_nType == 951)
                << "type " << b->m_nType << " left";
            // Jump connectors are only the pairs a misreading line is cut into.
            if (b->m_nType == 900 || b->m_nType == 901) {
                EXPECT_NE(fbd->GetBlockByNumber(b->m_nNumber + (b->m_nType == 900 ? 2000 : -2000)), nullptr);
                continue;
            }
            EXPECT_EQ(b->m_ptPos.x % 75, 0) << b->m_nNumber;
            EXPECT_EQ(b->m_ptPos.y % 55, 0) << b->m_nNumber;
            EXPECT_GT(b->m_ptPos.x, 0);
            EXPECT_GT(b->m_ptPos.y, 0);
            EXPECT_EQ(b->m_ptSaved, b->m_ptPos);
            EXPECT_TRUE(places.insert({b->m_ptPos.x, b->m_ptPos.y}).second) << "two blocks at one place";
            CRect rc;
            b->GetRect(&rc);
            EXPECT_LE(rc.right, fbd->m_rectDiagram.right);
            EXPECT_LE(rc.bottom, fbd->m_rectDiagram.bottom);
        }
        // Every block but an output feeds some input: nothing stray is left.
        std::set<int> feeding;
        for (CObject* o : fbd->m_blockList)
            for (int i = 0; i < static_cast<CBlockObj*>(o)->m_nInputs; ++i)
                if (static_cast<CBlockObj*>(o)->IsWiredSource(i))
                    feeding.insert(static_cast<CBlockObj*>(o)->m_nSource[i]);
        for (CObject* o : fbd->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            const bool output = b->m_nType == 605 || b->m_nType == 607 || b->m_nType == 609 || b->m_nType == 610;
            const bool connector = b->m_nType == 900 || b->m_nType == 901;
            EXPECT_TRUE(output || connector || feeding.count(b->m_nNumber))
                << "block " << b->m_nNumber << " of type " << b->m_nType << " feeds nothing";
        }
        TestView check(fbd);
        for (const std::string& v : CheckDocumentInvariants(fbd, &check))
            ADD_FAILURE() << v;
        EXPECT_TRUE(fbd->IsModified());
    }

    // Every output and flag of both programs agrees for every combination of the inputs.
    void ExpectEquivalent(Ladder& l, CZorelDoc* fbd)
    {
        TestView ladView(l.doc.get()), fbdView(fbd);
        StartSimulation(l.doc.get(), ladView);
        StartSimulation(fbd, fbdView);
        for (int bits = 0; bits < (1 << kInputs); ++bits) {
            SCOPED_TRACE("inputs " + std::to_string(bits));
            for (CObject* o : l.doc->m_blockList) {
                auto* c = static_cast<CBlockObj*>(o);
                if ((c->m_nType == 700 || c->m_nType == 701) && c->m_nRefNumber >= 100 && c->m_nRefNumber < 100 + kInputs) {
                    const int on = (bits >> (c->m_nRefNumber - 100)) & 1;
                    c->m_nContactState = c->m_nType == 701 ? !on : on;
                    c->m_nDisplayState = 4; // as the Inputs bar asks for a new step
                }
            }
            for (int i = 0; i < kInputs; ++i)
                if (CBlockObj* in = fbd->GetBlockByNumber(100 + i)) {
                    ASSERT_EQ(in->m_nType, 600);
                    in->Q() = (bits >> i) & 1;
                }
            ASSERT_TRUE(Settle(l.doc.get(), ladView));
            ASSERT_TRUE(Settle(fbd, fbdView));
            for (const auto& [number, value] : LadderOutputs(l)) {
                CBlockObj* out = fbd->GetBlockByNumber(number);
                ASSERT_NE(out, nullptr) << "no block for " << number;
                EXPECT_EQ(out->m_nType, number < 1316 ? 605 : 607);
                EXPECT_EQ(out->Q(), value) << "output " << number;
            }
        }
    }
};

TEST_F(LadderConvertTest, GeneratedProgramsKeepTheirOutputsForEveryInputCombination)
{
    // Seeds from a fixed list, so that a failure always means a fault (the
    // fuzz stage is where new inputs are searched): a run of them, and those
    // whose conversions once found no free place for a connector.
    // QF_SEED=<seed> or QF_SEED=<first>,<count> runs those instead.
    std::vector<unsigned> seeds = {1000625u, 1253683341u};
    for (unsigned seed = 9000000; seed < 9000120; ++seed)
        seeds.push_back(seed);
    for (const unsigned seed : SeedsOr("QF_SEED", seeds)) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Ladder l = Generate(seed);
        auto fbd = Convert(l.doc.get());
        ExpectFbdShape(fbd.get());
        ExpectEquivalent(l, fbd.get());
        if (HasFailure()) {
            std::printf("failing seed %u\n", seed);
            return;
        }
    }
}

// The lines into male connectors that turn back left: a sender's lines run
// right and down one trunk beside its pin to their connectors.
std::vector<std::string> LinesTurningBack(CZorelDoc* fbd)
{
    std::vector<std::string> out;
    for (CObject* o : fbd->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        if (l->m_pBlock2 && l->m_pBlock2->m_nType == 900) {
            const auto& r = l->m_route.Vector();
            for (size_t i = 0; i + 1 < r.size(); ++i)
                if (r[i + 1].x < r[i].x) {
                    out.push_back("line " + diagram_reads::LineName(l) + " turns back at " +
                                  std::to_string(r[i].x) + "," + std::to_string(r[i].y));
                    break;
                }
        }
    }
    return out;
}

// Generated programs, converted: the diagram shows no wiring the program
// does not hold and no line through a label, however the lanes and the cuts
// drew it. Seeds that once
// gave a pair's line through its own female (130, 247, 333, 493), a pair's
// labels over each other (1018, 1108), a line across another block's pin
// (1127), and lines through blocks where the last step found no place for
// a connector beside a pin: its sender's lines turned back beside the pin
// (56, 313, 569, 911, 1307, 1728) or another sender's ran along the pin's
// row (90, 635), and a line into a block that its source's receiver's line
// joined, read as that receiver's, crossed the line into the next input
// (6327). QF_LADDER=<seed> or QF_LADDER=<first>,<count> runs those
// instead.
TEST_F(LadderConvertTest, GeneratedConversionsReadAsTheirWiring)
{
    for (const unsigned seed : SeedsOr("QF_LADDER", {1u, 2u, 3u, 4u, 5u, 56u, 90u, 130u, 247u, 313u, 333u, 493u, 569u,
                                                     635u, 911u, 1018u, 1108u, 1127u, 1307u, 1728u, 6327u})) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Ladder l = Generate(seed);
        auto fbd = Convert(l.doc.get());
        ExpectEquivalent(l, fbd.get());
        for (const std::string& bad : LinesTurningBack(fbd.get()))
            ADD_FAILURE() << bad;
    }
}

} // namespace

namespace {

// The diagram keeps the pages its picture reaches, texts and all: a
// document that held more pages before the conversion shrinks to those of
// its picture, and a label that runs past a page's edge takes the next.
TEST_F(LadderConvertTest, TheDiagramKeepsThePagesItsPictureReaches)
{
    Ladder l = Generate(1);
    auto fbd = NewDoc(DOC_MODE_FBD);
    const CSize page = fbd->m_sizeScreen;
    fbd->m_rectDiagram = CRect(0, 0, 3 * page.cx, 3 * page.cy);
    fbd->m_nPageLayout[0] = fbd->m_nPageLayout[1] = 3;
    TestView view(fbd.get());
    view.m_sizeScroll = fbd->m_rectDiagram.Size();
    view.ConvertLadderProgram(l.doc.get());
    const CRect converted = fbd->m_rectDiagram;
    const int across = fbd->m_nPageLayout[0], down = fbd->m_nPageLayout[1];
    EXPECT_LT(across * down, 9);
    view.FitDiagramToPicture();
    EXPECT_EQ(fbd->m_rectDiagram, converted);
    EXPECT_EQ(fbd->m_nPageLayout[0], across);
    EXPECT_EQ(fbd->m_nPageLayout[1], down);

    auto doc = NewDoc(DOC_MODE_FBD);
    TestView named(doc.get());
    CBlockObj* gate = CDiagramViewBase::CreateBlockByType(300);
    gate->m_size = CSize(25, 40);
    ASSERT_TRUE(doc->AddBlock(gate));
    gate->m_strName = u"Conveyor belt";
    gate->m_ptPos = gate->m_ptSaved = CPoint(page.cx - 60, 100);
    int right = 0;
    for (const CRect& t : diagram_reads::TextsOf(gate, &named))
        right = std::max(right, static_cast<int>(t.right));
    ASSERT_GT(right, page.cx) << "the label runs past the page";
    named.FitDiagramToPicture();
    EXPECT_EQ(doc->m_nPageLayout[0], 2);
    EXPECT_GE(doc->m_rectDiagram.right, right);
}

// The shapes a rung turns into, from hand-built rungs: each a list of
// contacts (input number, break?) in series or parallel to a coil.
TEST_F(LadderConvertTest, RungsBecomeTheirGates)
{
    struct Case {
        const char* what;
        bool parallel;
        std::vector<std::pair<int, bool>> contacts; // input number, break contact
        bool invertedCoil;
        std::vector<int> gates;                     // gate types expected, in any order
        int invertedPins;                           // inverted gate inputs expected
    };
    const Case cases[] = {
        {"two contacts in series", false, {{100, false}, {101, false}}, false, {300}, 0},
        {"two parallel branches", true, {{100, false}, {101, false}}, false, {304}, 0},
        {"a break contact in series", false, {{100, false}, {101, true}}, false, {300}, 1},
        {"an inverted output after a series chain", false, {{100, false}, {101, false}}, true, {302}, 0},
        {"an inverted output after parallel branches", true, {{100, false}, {101, false}}, true, {305}, 0},
        {"five parallel branches", true, {{100, false}, {101, false}, {102, false}, {103, false}, {104, false}}, false,
         {304, 304}, 0},
        {"a contact on the rail", false, {{100, false}}, false, {}, 0},
        {"an inverted output after one contact", false, {{100, false}}, true, {307}, 0},
        {"a coil on the rail", false, {}, false, {}, 0},
        {"one input read twice", true, {{100, false}, {100, true}}, false, {304}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ladder l = NewLadder();
        std::vector<CBlockObj*> right{l.rail};
        std::vector<CBlockObj*> branches;
        for (auto [input, isBreak] : c.contacts) {
            CBlockObj* contact = Contact(l, isBreak, input);
            Hang(l, contact, c.parallel ? std::vector<CBlockObj*>{l.rail} : right);
            if (c.parallel)
                branches.push_back(contact);
            else
                right = {contact};
        }
        if (c.parallel)
            right = branches;
        CBlockObj* coil = c.invertedCoil ? new CBlockInvOut(704) : new CBlockRelayCoil(703);
        Place(l.doc.get(), coil, 21000, 600, 60);
        coil->m_nRefNumber = 600;
        Hang(l, coil, right);
        l.coils.push_back(coil);

        auto fbd = Convert(l.doc.get());
        ExpectFbdShape(fbd.get());
        std::vector<int> gates;
        int inverted = 0, inputs = 0, highs = 0;
        for (CObject* o : fbd->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b->m_nType >= 300 && b->m_nType <= 307) {
                gates.push_back(b->m_nType);
                for (int i = 0; i < b->m_nInputs; ++i)
                    inverted += b->IsWiredSource(i) && b->m_bInvert[i];
            }
            inputs += b->m_nType == 600;
            highs += b->m_nType == 604;
        }
        std::vector<int> want = c.gates;
        std::sort(gates.begin(), gates.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(gates, want);
        EXPECT_EQ(inverted, c.invertedPins);
        std::set<int> distinct;
        for (auto [input, isBreak] : c.contacts)
            distinct.insert(input);
        EXPECT_EQ(inputs, static_cast<int>(distinct.size())) << "one Input block per input read";
        EXPECT_EQ(highs, c.contacts.empty() ? 1 : 0);
        CBlockObj* out = fbd->GetBlockByNumber(600);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->m_nType, 605);
        EXPECT_EQ(out->m_ptPos.x, fbd->m_blockList.GetCount() == 1 ? 75 : out->m_ptPos.x);
        for (CObject* o : fbd->m_blockList) // the output stands in the right-most column
            EXPECT_LE(static_cast<CBlockObj*>(o)->m_ptPos.x, out->m_ptPos.x);
        ExpectEquivalent(l, fbd.get());
    }
}

// Rungs reading the same inputs: the converted lines of different inputs
// share no stretch, and no junction dot lies within a dot's width of
// another input's line, nor does a line run through a block or a label;
// each line is drawn whole, in a gap grown to hold its lane: twelve rungs of
// four contacts each that take the inputs in turn too.
TEST_F(LadderConvertTest, LinesOfDifferentSourcesKeepApart)
{
    // Rungs of four contacts each, on the inputs in turn (negative: parallel).
    const auto twelveRungs = [](int inputs, int sign) {
        std::vector<std::vector<int>> rungs;
        for (int r = 0, k = 0; r < 12; ++r) {
            rungs.emplace_back();
            for (int c = 0; c < 4; ++c, ++k)
                rungs.back().push_back(sign * (100 + k % inputs));
        }
        return rungs;
    };
    const struct {
        const char* what;
        std::vector<std::vector<int>> rungs; // per rung, the inputs of its contacts in series; negative: parallel
    } cases[] = {
        {"the inputs in both orders", {{100, 101}, {101, 100}}},
        {"a series and a parallel rung", {{100, 101}, {-101, -100}}},
        {"three rungs of three inputs", {{100, 101, 102}, {102, 100}, {-101, -102, -100}}},
        // Each input feeds a gate in every rung: the gaps need a few lanes
        // more than they have, and grow by a whole column.
        {"four rungs reading four inputs in turn",
         {{100, 103, 102}, {101, 100, 103}, {102, 101, 100}, {103, 102, 101}}},
        {"twelve rungs of four contacts on seven inputs", twelveRungs(7, 1)},
        {"twelve rungs of four contacts on eight inputs", twelveRungs(8, 1)},
        {"twelve rungs of four parallel contacts on eight inputs", twelveRungs(8, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ladder l = NewLadder();
        for (const std::vector<int>& rung : c.rungs) {
            std::vector<CBlockObj*> right{l.rail}, branches;
            for (int input : rung) {
                CBlockObj* contact = Contact(l, false, std::abs(input));
                Hang(l, contact, input < 0 ? std::vector<CBlockObj*>{l.rail} : right);
                if (input < 0)
                    branches.push_back(contact);
                else
                    right = {contact};
            }
            auto* coil = new CBlockRelayCoil(703);
            Place(l.doc.get(), coil, l.nextCoil++, 600, 60 + 60 * static_cast<int>(l.coils.size()));
            coil->m_nRefNumber = 600 + static_cast<int>(l.coils.size());
            Hang(l, coil, branches.empty() ? right : branches);
            l.coils.push_back(coil);
        }
        auto fbd = Convert(l.doc.get());
        ExpectFbdShape(fbd.get());
        ExpectEquivalent(l, fbd.get());
        // Every line finds its lane: none is cut into a connector pair.
        int connectors = 0;
        for (CObject* o : fbd->m_blockList)
            connectors += CDiagramViewBase::IsJumpConnector(static_cast<CBlockObj*>(o));
        EXPECT_EQ(connectors, 0);
    }
}

// A rung cut into a jump-connector pair converts like the drawn line.
TEST_F(LadderConvertTest, JumpConnectorPairsAreFollowed)
{
    Ladder l = NewLadder();
    CBlockObj* a = Contact(l, false, 100);
    Hang(l, a, {l.rail});
    auto* male = Place(l.doc.get(), new CBlockMale(900), 5000, 300, 60, 10);
    auto* female = Place(l.doc.get(), new CBlockFemale(901), 7000, 400, 60, 10);
    { // a line into a connector holds the connector at its second end
        TestView wiring(l.doc.get());
        const CPoint out = PinAt(l.doc.get(), a, BLOCK_FIRST_OUTPUT), in = PinAt(l.doc.get(), male, 0);
        wiring.CreateConnection(out.x, out.y, a, BLOCK_FIRST_OUTPUT, in.x, in.y, male, 0);
    }
    CBlockObj* b = Contact(l, true, 101);
    Hang(l, b, {female});
    CBlockObj* coil = Place(l.doc.get(), new CBlockRelayCoil(703), 21000, 600, 60);
    coil->m_nRefNumber = 1316;
    Hang(l, coil, {b});
    l.coils.push_back(coil);
    auto fbd = Convert(l.doc.get());
    ExpectFbdShape(fbd.get());
    ExpectEquivalent(l, fbd.get());
    int ands = 0;
    for (CObject* o : fbd->m_blockList)
        ands += static_cast<CBlockObj*>(o)->m_nType == 300;
    EXPECT_EQ(ands, 1);
}

// Analog contacts and ladder analog outputs become the analog connectors they
// read and write, on the same pins, and carry the same values.
TEST_F(LadderConvertTest, AnalogElementsBecomeTheirConnectors)
{
    Ladder l = NewLadder();
    CZorelDoc* doc = l.doc.get();
    const auto wire = [&](CBlockObj* sink, int pin, CBlockObj* src) {
        TestView wiring(doc);
        const CPoint in = PinAt(doc, sink, pin), out = PinAt(doc, src, BLOCK_FIRST_OUTPUT);
        wiring.CreateConnection(in.x, in.y, sink, pin, out.x, out.y, src, BLOCK_FIRST_OUTPUT);
    };
    const auto contact = [&](int number, int ref) {
        CBlockObj* c = Place(doc, new CBlockAContact(702), number, 60, 60 + 60 * l.row++);
        c->m_nRefNumber = ref;
        Hang(l, c, {l.rail});
        return c;
    };
    const auto output = [&](int number, int ref, CBlockObj* src) {
        CBlockObj* o = Place(doc, new CBlockAOutLAD(705), number, 600, 60 + 60 * l.row++);
        o->m_nRefNumber = ref;
        wire(o, 0, src);
        return o;
    };
    // AI0 through an amplifier into AQ0
    CBlockObj* ai0 = contact(18000, 4000);
    auto* amp = Place(doc, new CBlockAAMP(805), 9000, 300, 60);
    amp->m_dGain = 2;
    amp->m_nOffset = 5;
    wire(amp, 0, ai0);
    CBlockObj* aq = output(22000, 4230, amp);
    // AI0 against AI1 into Q0
    CBlockObj* ai0Again = contact(18001, 4000);
    CBlockObj* ai1 = contact(18002, 4001);
    auto* cmp = Place(doc, new CBlockACOMP(803), 9001, 300, 300);
    wire(cmp, 0, ai0Again);
    wire(cmp, 1, ai1);
    CBlockObj* coil = Place(doc, new CBlockRelayCoil(703), 21000, 600, 600);
    coil->m_nRefNumber = 600;
    Hang(l, coil, {cmp});
    l.coils.push_back(coil);
    // what AQ0 writes, read back into AM0
    CBlockObj* am = output(22001, 4288, contact(18003, 22000));

    auto fbd = Convert(doc);
    ExpectFbdShape(fbd.get());
    std::map<int, int> kinds;
    for (CObject* o : fbd->m_blockList)
        ++kinds[static_cast<CBlockObj*>(o)->m_nType];
    EXPECT_EQ(kinds[608], 2) << "one Analog input block per input read";
    EXPECT_EQ(kinds[609], 1);
    EXPECT_EQ(kinds[610], 1);
    // {block, type, index within its range, {input pin, source}...}
    struct Expect {
        int number, type, index;
        std::vector<std::pair<int, int>> sources;
    };
    const Expect expects[] = {
        {4000, 608, 0, {}},
        {4001, 608, 1, {}},
        {9000, 805, -1, {{0, 4000}}},
        {9001, 803, -1, {{0, 4000}, {1, 4001}}},
        {4230, 609, 0, {{0, 9000}}},
        {4288, 610, 0, {{0, 4230}}},
        {600, 605, 0, {{0, 9001}}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE("block " + std::to_string(e.number));
        CBlockObj* b = fbd->GetBlockByNumber(e.number);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_nType, e.type);
        if (e.index >= 0) {
            EXPECT_EQ(b->m_nRefNumber, e.index);
        }
        for (auto [pin, source] : e.sources) {
            // A line that would strike a label is drawn as a pair: the
            // female's male reads the source.
            int read = b->m_nSource[pin];
            if (const CBlockObj* female = fbd->GetBlockByNumber(read); female && female->m_nType == 901)
                if (const CBlockObj* male = fbd->GetBlockByNumber(read - 2000))
                    read = male->m_nSource[0];
            EXPECT_EQ(read, source) << "pin " << pin;
            EXPECT_EQ(b->m_bInvert[pin], 0);
        }
    }

    TestView ladView(doc), fbdView(fbd.get());
    StartSimulation(doc, ladView);
    StartSimulation(fbd.get(), fbdView);
    CBlockObj* fAi0 = fbd->GetBlockByNumber(4000);
    CBlockObj* fAi1 = fbd->GetBlockByNumber(4001);
    const std::pair<int, int> values[] = {{0, 0}, {100, 40}, {40, 100}, {-30, 7}};
    for (auto [v0, v1] : values) {
        SCOPED_TRACE("AI0 " + std::to_string(v0) + ", AI1 " + std::to_string(v1));
        ai0->m_nAnalogValue = ai0Again->m_nAnalogValue = fAi0->m_nAnalogValue = v0;
        ai1->m_nAnalogValue = fAi1->m_nAnalogValue = v1;
        for (int pass = 0; pass < 6; ++pass) {
            for (CObject* o : doc->m_blockList)
                static_cast<CBlockObj*>(o)->Simulate(&ladView);
            for (CObject* o : fbd->m_blockList)
                static_cast<CBlockObj*>(o)->Simulate(&fbdView);
        }
        EXPECT_EQ(aq->m_nAnalogValue, 2 * v0 + 5);
        EXPECT_EQ(am->m_nAnalogValue, 2 * v0 + 5);
        EXPECT_EQ(coil->Q(), v0 > v1 ? 1 : 0);
        EXPECT_EQ(fbd->GetBlockByNumber(4230)->m_nAnalogValue, aq->m_nAnalogValue);
        EXPECT_EQ(fbd->GetBlockByNumber(4288)->m_nAnalogValue, am->m_nAnalogValue);
        EXPECT_EQ(fbd->GetBlockByNumber(600)->Q(), coil->Q());
    }
}

} // namespace
