// The line checker against small pictures made by hand: each rule finds the
// fault it names, and the same picture a step clear of it passes.
#include "diagramreads.h"
#include "editor_fixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace diagram_reads;

class DiagramReadsTest : public EditorTest {
public: // the rows of a table build on it
    // Inputs 100 and 101 stand left, with their outputs at (127, 118) and
    // (127, 318); the gates 9000 (inputs at y 108, 116, 124, 132) and 9001
    // (208, 216, ...) right, their input lines ending at x 296.
    void SetUp() override { Fresh(); }
    void Fresh()
    {
        doc = NewDoc();
        a = Put(600, 100, 100, 100);
        b = Put(600, 101, 100, 300);
        g = Put(300, 9000, 300, 100);
        h = Put(300, 9001, 300, 200);
    }
    CBlockObj* Put(UINT type, int number, int x, int y)
    {
        return Place(doc.get(), CDiagramViewBase::CreateBlockByType(type), number, x, y);
    }
    CBlockObj* Sender(int number, int x, int y) { return Place(doc.get(), new CBlockMale(900), number, x, y); }
    CBlockObj* Receiver(int number, int x, int y) { return Place(doc.get(), new CBlockFemale(901), number, x, y); }
    // A line from the source's output to the sink's input along the points
    // given from the source on, stored as the editor stores it, with
    // junction dots at the points of the indices given; the sink's input
    // reads the source.
    CConnectLineObj* Line(CBlockObj* source, CBlockObj* sink, int pin, std::vector<CPoint> way,
                          std::vector<size_t> dots = {})
    {
        auto* line = new CConnectLineObj;
        // A sender is held at the second end, the source at the first; else the sink first.
        const bool intoSender = sink->IsKindOf(RUNTIME_CLASS(CBlockMale));
        if (!intoSender)
            std::reverse(way.begin(), way.end());
        line->m_pBlock1 = intoSender ? source : sink;
        line->m_nPin1 = intoSender ? BLOCK_FIRST_OUTPUT : pin;
        line->m_pBlock2 = intoSender ? sink : source;
        line->m_nPin2 = intoSender ? pin : BLOCK_FIRST_OUTPUT;
        line->m_nBlock1 = line->m_pBlock1->m_nNumber;
        line->m_nBlock2 = line->m_pBlock2->m_nNumber;
        for (const CPoint& p : way)
            line->m_route.Add(p);
        line->m_ptStart = way.front();
        line->m_ptEnd = way.back();
        for (size_t j : dots) {
            const size_t k = intoSender ? j : way.size() - 1 - j;
            line->m_junctions[static_cast<INT_PTR>(k)] = way[k];
        }
        sink->m_nSource[pin] = source->m_nNumber; // the program's wiring
        doc->m_lineList.AddTail(line);
        return line;
    }
    std::string Reads(unsigned checks, int dotReach = kDotWidth)
    {
        TestView view(doc.get());
        std::string all;
        for (const std::string& bad : DiagramMisreads(doc.get(), &view, 8, checks, dotReach))
            all += bad + "\n";
        return all;
    }

    std::unique_ptr<CZorelDoc> doc;
    CBlockObj *a = nullptr, *b = nullptr, *g = nullptr, *h = nullptr;
};

// What the picture is made of: the texts as the font measures them, pin
// stubs by the side of the body they leave, and jump connectors by their
// shapes; the texts of a block the callers measure are its picture's.
TEST_F(DiagramReadsTest, ThePictureHoldsWhatTheViewDraws)
{
    CBlockObj* s = Sender(5000, 400, 50);
    CBlockObj* r = Receiver(7000, 200, 250);
    Line(g, s, 0, {{327, 120}, {350, 120}, {350, 55}, {396, 55}});
    Line(r, h, 1, {{217, 255}, {260, 255}, {260, 216}, {296, 216}});
    TestView view(doc.get());
    const Picture p(doc.get(), &view);
    ASSERT_EQ(p.blocks.size(), 6u);
    const auto index = [&](const CBlockObj* block) {
        return static_cast<int>(std::find_if(p.blocks.begin(), p.blocks.end(),
                                             [&](const Picture::Block& pb) { return pb.model == block; }) -
                                p.blocks.begin());
    };
    const Picture::Block &gate = p.BlockAt(index(g)), &sender = p.BlockAt(index(s)), &receiver = p.BlockAt(index(r));
    EXPECT_EQ(gate.body, CRect(300, 100, 325, 140));
    ASSERT_EQ(gate.inputs.size(), 4u);
    std::vector<int> ys;
    for (int stub : gate.inputs)
        ys.push_back(p.StubAt(stub).y);
    EXPECT_EQ(ys, (std::vector<int>{108, 116, 124, 132})); // a pin's pitch apart
    ASSERT_EQ(gate.outputs.size(), 1u);
    EXPECT_EQ(p.StubAt(gate.outputs[0]).left, 325);
    EXPECT_EQ(gate.name, u"B0000");
    EXPECT_EQ(gate.kind, Picture::kPlain);
    EXPECT_EQ(sender.kind, Picture::kSender);
    EXPECT_EQ(sender.name, u"B0001/1"); // where its receiver's line goes
    EXPECT_EQ(receiver.kind, Picture::kReceiver);
    EXPECT_EQ(receiver.name, u"B0000"); // where its line comes from
    // The receiver passes on what comes into its sender.
    EXPECT_EQ(p.Carried(index(r)), gate.outputs[0]);
    // A label of 12 px, 6 a character, right above the body.
    std::vector<CRect> texts = TextsOf(g, &view);
    EXPECT_NE(std::find(texts.begin(), texts.end(), CRect(298, 84, 328, 96)), texts.end());
}

// Each rule against a picture that shows its fault, and the same picture a
// step clear of it.
TEST_F(DiagramReadsTest, EachRuleFindsItsFaultAndPassesThePictureAStepClear)
{
    using Build = std::function<void(DiagramReadsTest&, bool fault)>;
    // a's line into g's first input, turning down on x = 200.
    const auto aIntoG = [](DiagramReadsTest& t) {
        t.Line(t.a, t.g, 0, {{127, 118}, {200, 118}, {200, 108}, {296, 108}});
    };
    const struct {
        const char* name;
        unsigned check;
        Build build;
        int reach = kDotWidth;
    } rows[] = {
        {"two receivers one on another", kStacked,
         [](DiagramReadsTest& t, bool fault) {
             t.Receiver(7000, 200, 250);
             t.Receiver(7001, fault ? 214 : 215, 250);
         }},
        {"a line through a block", kThrough,
         [&](DiagramReadsTest& t, bool fault) {
             aIntoG(t);
             t.Put(300, 9002, fault ? 190 : 201, 110);
         }},
        {"lines of two sources along one stretch", kShared,
         [&](DiagramReadsTest& t, bool fault) {
             aIntoG(t);
             const int x = fault ? 200 : 210;
             t.Line(t.b, t.g, 1, {{127, 318}, {x, 318}, {x, 116}, {296, 116}});
         }},
        {"a dot of a 7 from b's line", kDots,
         [&](DiagramReadsTest& t, bool fault) {
             aIntoG(t);
             t.Line(t.a, t.h, 0, {{127, 118}, {200, 118}, {200, 208}, {296, 208}}, {1});
             const int x = fault ? 207 : 208;
             t.Line(t.b, t.g, 1, {{127, 318}, {x, 318}, {x, 116}, {296, 116}});
         }},
        {"a dot of a on b's line", kDots,
         [&](DiagramReadsTest& t, bool fault) {
             aIntoG(t);
             t.Line(t.a, t.h, 0, {{127, 118}, {200, 118}, {200, 208}, {296, 208}}, {1});
             const int y = fault ? 121 : 122; // a dot covers 3 beside its centre
             t.Line(t.b, t.g, 1, {{127, 318}, {180, 318}, {180, y}, {250, y}, {250, 116}, {296, 116}});
         },
         0},
        {"labels of two gates over each other", kTexts,
         [](DiagramReadsTest& t, bool fault) { t.Put(300, 9002, fault ? 326 : 331, 100); }},
        {"a line through a label", kLineText,
         [](DiagramReadsTest& t, bool fault) {
             CBlockObj* k = t.Put(300, 9002, 400, 80);
             const int y = fault ? 90 : 82; // g's label spans y 84 to 96
             t.Line(t.a, k, 0, {{127, 118}, {150, 118}, {150, y}, {380, y}, {380, 88}, {396, 88}});
         }},
        {"a label touching the block above", kLabels,
         // At 43 the label's top row lies next to the outline's bottom row.
         [](DiagramReadsTest& t, bool fault) { t.Put(300, 9002, 300, fault ? 43 : 42); }},
        {"labels of two gates a pixel apart on one line", kTextGaps,
         [](DiagramReadsTest& t, bool fault) { t.Put(300, 9002, fault ? 331 : 336, 100); }},
        {"a receiver 3 from a dot of another source", kConnectorDots,
         [](DiagramReadsTest& t, bool fault) {
             // The receiver passes on h; a's lines part at a dot below it.
             t.Line(t.h, t.Sender(5000, 400, 50), 0, {{327, 220}, {350, 220}, {350, 55}, {396, 55}});
             const int top = fault ? 105 : 100, y = top + 5;
             t.Line(t.Receiver(7000, 153, top), t.g, 0, {{170, y}, {290, y}, {290, 108}, {296, 108}});
             t.Line(t.a, t.g, 1, {{127, 118}, {280, 118}, {280, 116}, {296, 116}});
             t.Line(t.a, t.h, 0, {{127, 118}, {160, 118}, {160, 208}, {296, 208}}, {1});
         }},
        {"a line that stops 4 short of another source's line in line with it", kEndsInLine,
         [](DiagramReadsTest& t, bool fault) {
             t.Line(t.a, t.g, 0, {{127, 118}, {250, 118}, {250, 108}, {296, 108}});
             const int y = fault ? 122 : 126;
             t.Line(t.b, t.g, 1, {{127, 318}, {250, 318}, {250, y}, {290, y}, {290, 116}, {296, 116}});
         }},
        {"a line that turns 4 short of another block's pin in line with it", kEndsInLine,
         [](DiagramReadsTest& t, bool fault) {
             const int x = fault ? 291 : 287; // g's third input leaves at x 295
             t.Line(t.b, t.g, 1, {{127, 318}, {280, 318}, {280, 124}, {x, 124}, {x, 116}, {296, 116}});
         }},
        {"lines of two sources 4 apart along 60", kSideBySide,
         [&](DiagramReadsTest& t, bool fault) {
             aIntoG(t);
             if (fault)
                 t.Line(t.b, t.g, 1, {{127, 318}, {220, 318}, {220, 112}, {280, 112}, {280, 116}, {296, 116}});
             else
                 t.Line(t.b, t.g, 1, {{127, 318}, {220, 318}, {220, 116}, {296, 116}});
         }},
        {"lines of two sources 4 apart along a dot's width", kSideBySide,
         [&](DiagramReadsTest& t, bool fault) {
             aIntoG(t);
             const int x = fault ? 228 : 227;
             t.Line(t.b, t.g, 1, {{127, 318}, {220, 318}, {220, 112}, {x, 112}, {x, 116}, {296, 116}});
         }},
        {"a line across the pins of another gate", kAcrossPins,
         [](DiagramReadsTest& t, bool fault) {
             CBlockObj* k = t.Put(300, 9002, 400, 166);
             const int x = fault ? 297 : 293; // h's inputs leave from x 295
             t.Line(t.b, k, 0, {{127, 318}, {x, 318}, {x, 174}, {396, 174}});
         }},
        {"a line ending on another source's line", kMeet,
         [](DiagramReadsTest& t, bool fault) {
             CBlockObj* k = t.Put(300, 9002, 400, 80);
             const int x = fault ? 296 : 292; // b's line ends at x 296
             t.Line(t.a, k, 0,
                    {{127, 118}, {140, 118}, {140, 60}, {x, 60}, {x, 140}, {380, 140}, {380, 88}, {396, 88}});
             t.Line(t.b, t.g, 1, {{127, 318}, {200, 318}, {200, 116}, {296, 116}});
         }},
        {"two receivers' lines turning at one point", kWiredAs,
         [](DiagramReadsTest& t, bool fault) {
             // g's and a's signals sent on to h's first two inputs; the
             // lower receiver's line turns where the upper one's does.
             t.Line(t.g, t.Sender(5000, 400, 40), 0, {{327, 120}, {350, 120}, {350, 45}, {396, 45}});
             t.Line(t.a, t.Sender(5001, 400, 70), 0, {{127, 118}, {150, 118}, {150, 75}, {396, 75}});
             t.Line(t.Receiver(7000, 150, 211), t.h, 0, {{167, 216}, {250, 216}, {250, 208}, {296, 208}});
             const int x = fault ? 250 : 258;
             t.Line(t.Receiver(7001, 125, 219), t.h, 1, {{142, 224}, {x, 224}, {x, 216}, {296, 216}});
         }},
        {"a receiver's line across the line into another input of its block", kCrossInto,
         [](DiagramReadsTest& t, bool fault) {
             // a's line comes along h's first input's row from x 140; g's
             // signal comes to the second out of a receiver 21 above its
             // row, which turns down across a's, or 19 below, turning up.
             t.Line(t.a, t.h, 0, {{127, 118}, {140, 118}, {140, 208}, {296, 208}});
             t.Line(t.g, t.Sender(5000, 400, 40), 0, {{327, 120}, {350, 120}, {350, 45}, {396, 45}});
             const int y = fault ? 195 : 235;
             t.Line(t.Receiver(7000, 150, y - 5), t.h, 1, {{167, y}, {250, y}, {250, 216}, {296, 216}});
         }},
        {"two receivers' lines into one block crossing", kCrossInto,
         [](DiagramReadsTest& t, bool fault) {
             // g's and a's signals sent on to h's first two inputs, the
             // first's receiver below the second's, or above it.
             t.Line(t.g, t.Sender(5000, 400, 40), 0, {{327, 120}, {350, 120}, {350, 45}, {396, 45}});
             t.Line(t.a, t.Sender(5001, 400, 70), 0, {{127, 118}, {150, 118}, {150, 75}, {396, 75}});
             const int first = fault ? 219 : 190, second = fault ? 190 : 219;
             t.Line(t.Receiver(7000, 150, first), t.h, 0,
                    {{167, first + 5}, {250, first + 5}, {250, 208}, {296, 208}});
             t.Line(t.Receiver(7001, 150, second), t.h, 1,
                    {{167, second + 5}, {260, second + 5}, {260, 216}, {296, 216}});
         }},
        {"a line 2 clear beside a label", kNearText,
         [](DiagramReadsTest& t, bool fault) {
             CBlockObj* k = t.Put(300, 9002, 400, 80);
             const int x = fault ? 330 : 331; // g's label ends at x 328
             t.Line(t.a, k, 0, {{127, 118}, {150, 118}, {150, 60}, {x, 60}, {x, 88}, {396, 88}});
         }},
        {"an analog line 2 clear of a label by its pen's second column", kNearText,
         [](DiagramReadsTest& t, bool fault) {
             t.a->m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_ANALOG;
             CBlockObj* k = t.Put(300, 9002, 400, 80);
             const int x = fault ? 331 : 332;
             t.Line(t.a, k, 0, {{127, 118}, {150, 118}, {150, 60}, {x, 60}, {x, 88}, {396, 88}});
         }},
        {"a line beside the text a block draws by its pin, off the pin", kNearText,
         [](DiagramReadsTest& t, bool fault) {
             // The block draws a text over the right of its body, down to
             // 2 past its output's row; a line that leaves the pin passes
             // it 2 clear, as any line there must.
             CBlockObj* k = t.Put(829, 9002, 400, 250);
             CBlockObj* sink = t.Put(300, 9003, 500, 260);
             const int y = fault ? 266 : 268;
             t.Line(k, sink, 0, {{427, y}, {460, y}, {460, 268}, {496, 268}});
         }},
        {"lines of two sources turning at one point", kWiredAs,
         [](DiagramReadsTest& t, bool fault) {
             CBlockObj* k = t.Put(300, 9002, 400, 142);
             // a's from the left turning down, b's from above turning right:
             // as drawn, two straight lines that cross, a's into k, b's into h.
             const int x = fault ? 250 : 255;
             t.Line(t.a, t.h, 0, {{127, 118}, {200, 118}, {200, 150}, {250, 150}, {250, 208}, {296, 208}});
             t.Line(t.b, k, 0, {{127, 318}, {150, 318}, {150, 60}, {x, 60}, {x, 150}, {396, 150}});
         }},
    };
    for (const auto& row : rows)
        for (const bool fault : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (fault ? "" : ", a step clear"));
            Fresh();
            row.build(*this, fault);
            EXPECT_EQ(Reads(row.check, row.reach) != "", fault) << Reads(row.check, row.reach);
        }
}

// Lines meet where the picture shows them meeting: a line that runs on
// straight across another, a point of its way on the other's line, crosses
// it; a junction dot there joins them. Two receivers whose lines run
// together pass on what their senders take, each sender finding its
// receiver by the label that names what it passes on.
TEST_F(DiagramReadsTest, TheTracingJoinsWhatTouchesAndFollowsTheLabels)
{
    CBlockObj* k = Put(300, 9002, 400, 52);
    Line(b, k, 0, {{127, 318}, {200, 318}, {200, 60}, {396, 60}});
    CConnectLineObj* across = Line(a, g, 0, {{127, 118}, {150, 118}, {150, 108}, {200, 108}, {296, 108}});
    EXPECT_EQ(Reads(kShared | kMeet | kWiredAs), "");
    across->m_junctions[1] = across->m_route[1]; // (200, 108), from the gate's end
    EXPECT_NE(Reads(kDots, 0), "");

    Fresh();
    // The receivers stand in the list before what feeds their senders.
    CBlockObj* fromA = Receiver(7001, 200, 270);
    CBlockObj* fromG = Receiver(7000, 200, 250);
    Line(g, Sender(5000, 400, 40), 0, {{327, 120}, {350, 120}, {350, 45}, {396, 45}});
    Line(a, Sender(5001, 400, 70), 0, {{127, 118}, {150, 118}, {150, 75}, {396, 75}});
    Line(fromG, h, 0, {{217, 255}, {260, 255}, {260, 208}, {296, 208}});
    Line(fromA, h, 1, {{217, 275}, {260, 275}, {260, 216}, {296, 216}});
    EXPECT_NE(Reads(kShared), "");
    EXPECT_EQ(Reads(kWiredAs), "");
}

} // namespace
