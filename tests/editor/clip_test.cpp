// Copy, Cut and Paste through the clipboard: numbering and rewiring in the
// target, the clip reader's refusals of damaged clips, the paste gate's
// texts and limits, and the references a pasted block gives up.
#include "blocks/kinds/analog.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timers.h"
#include "blocks/parwords.h"
#include "blocks/storedranges.h"
#include "editor/blocktypes.h"
#include "editor/clipdata.h"
#include "editor/zorelview_ids.h"
#include "editor_fixture.h"
#include "invariants.h"
#include "platform/clipboard.h"
#include "platform/file.h"

#include <functional>
#include <string>

namespace {

// Puts a clipboard of the test's own behind the program's clipboard calls and records the message
// boxes, so a refusal can be compared as text and icon and a question can be answered from a
// queue. Tests build a program, copy through one view, paste through the same view or another,
// then mostly compare stored bytes or call ExpectSound.
class ClipTest : public EditorTest {
protected:
    // The members exist before SetUp runs and are destroyed after TearDown, so the pointer handed
    // over here stays valid for as long as it is set.
    void SetUp() override { AfxSetClipboard(&clipboard); }
    void TearDown() override { AfxSetClipboard(nullptr); }

    // Wires two blocks by hand: the line's first end sits on the sink's input, its second on the
    // source's output. An output holds one sink number, so a second Link from the same output
    // overwrites the first one's.
    CConnectLineObj* Link(CZorelDoc* doc, CBlockObj* sink, int inPin, CBlockObj* source, int outPin = BLOCK_FIRST_OUTPUT)
    {
        auto* line = new CConnectLineObj;
        line->m_pBlock1 = sink, line->m_nPin1 = inPin;
        line->m_pBlock2 = source, line->m_nPin2 = outPin;
        line->m_nBlock1 = sink->m_nNumber, line->m_nBlock2 = source->m_nNumber;
        // GetPinPoint fills a rectangle for the pin; the line has to end at its centre.
        CRect a, b;
        doc->GetPinPoint(&a, sink, inPin);
        doc->GetPinPoint(&b, source, outPin);
        line->m_ptStart = a.CenterPoint(), line->m_ptEnd = b.CenterPoint();
        // The route is set after both end points, which are already on the line by then.
        CDiagramViewBase::SetElbowRoute(line);
        doc->m_lineList.AddTail(line);
        // The wiring is kept on both blocks as well as on the line. For Chain's first link the
        // gate's pin 0 gets 100 and the input's first output pin gets 9000; the three places have
        // to agree.
        sink->m_nSource[inPin] = source->m_nNumber;
        source->m_nSource[outPin] = sink->m_nNumber;
        return line;
    }
    void SelectEverything(CDiagramViewBase& view)
    {
        // Clearing first makes the result independent of what an earlier step left selected.
        view.ClearSelection(0);
        view.SelectAll();
    }
    // Input 100 -> AND 9000 -> Output 600, wired.
    std::unique_ptr<CZorelDoc> Chain(int mode = DOC_MODE_FBD)
    {
        auto doc = NewDoc(mode);
        // Place comes before Link, because Link copies the blocks' numbers and asks the document
        // for their pin positions.
        doc->m_rectDiagram = CRect(0, 0, 800, 600);
        auto* in = Place(doc.get(), new CBlockIn(600), 100, 40, 100);
        auto* gate = Place(doc.get(), new CBlockLogic(300), 9000, 120, 100, 40);
        auto* out = Place(doc.get(), new CBlockOut(605), 600, 200, 100);
        Link(doc.get(), gate, 0, in);
        Link(doc.get(), out, 0, gate);
        return doc;
    }
    void ExpectSound(CZorelDoc* doc, CDiagramViewBase& view)
    {
        // Each broken invariant becomes a failure of its own. ADD_FAILURE does not stop the test,
        // so one run shows the whole list.
        for (const std::string& v : CheckDocumentInvariants(doc, &view))
            ADD_FAILURE() << v;
    }
    std::vector<BYTE> ClipOf(UINT format)
    {
        // Returns the raw bytes held under one clipboard format; the vector stays empty unless
        // GetItem fills it.
        std::vector<BYTE> bytes;
        clipboard.GetItem(format, kMaxClipBytes, &bytes);
        return bytes;
    }

    CProcessClipboard clipboard;
    CRecordingMessageSink boxes;
    // Declared after the sink it points to, so it is destroyed first and the sink outlives its
    // use.
    CScopedMessageSink boxScope{&boxes};
};

// Source and target are equal programs, so the clip's numbers are already taken in the target:
// 100, 9000 and 600 must arrive as 101, 9001 and 601, and the pasted gate's input must name 101
// instead of 100.
TEST_F(ClipTest, PasteIntoAnotherProgramNumbersAnewRewiresAndLandsAtTheClick)
{
    auto source = Chain();
    TestView from(source.get());
    SelectEverything(from);
    // Stored after the selection is made, so the comparison below covers Copy alone.
    const std::vector<BYTE> before = source->StoreProgram();
    ASSERT_TRUE(from.CopySelection());
    EXPECT_EQ(source->StoreProgram(), before) << "Copy changes nothing";

    auto target = Chain();
    TestView into(target.get());
    into.m_ptLastClick = CPoint(300, 300);
    ASSERT_TRUE(into.PasteFromClipboard());
    ExpectSound(target.get(), into);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Three blocks were there and three arrive.
    ASSERT_EQ(target->m_blockList.GetCount(), 6);
    // Connectors take the lowest free number of their range, function blocks the next.
    EXPECT_TRUE(target->GetBlockByNumber(101));
    EXPECT_TRUE(target->GetBlockByNumber(601));
    CBlockObj* gate = target->GetBlockByNumber(9001);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->m_nSource[0], 101);
    EXPECT_EQ(into.m_selBlocks.GetCount(), 3);
    EXPECT_EQ(into.m_selLines.GetCount(), 2);
    // The pasted objects' top-left corner is the click.
    CPoint corner(100000, 100000);
    // The corner starts far beyond the diagram and shrinks to the smallest x and y found, first
    // over the pasted blocks. This relies on the paste leaving its own objects selected, as the
    // counts above check.
    for (CObject* o : into.m_selBlocks)
        corner.x = std::min(corner.x, static_cast<CBlockObj*>(o)->m_ptPos.x),
        corner.y = std::min(corner.y, static_cast<CBlockObj*>(o)->m_ptPos.y);
    // Route points count towards the corner too, since an input pin, and with it the line's end,
    // can lie left of its block.
    for (CObject* o : into.m_selLines)
        for (const CPoint& p : static_cast<CConnectLineObj*>(o)->m_route.Vector())
            corner.x = std::min(corner.x, p.x), corner.y = std::min(corner.y, p.y);
    EXPECT_EQ(corner, CPoint(300, 300));
    // Three blocks and two lines make one undo step, so a single Undo has to take back the whole
    // paste.
    EXPECT_EQ(target->m_UndoManager.GetLevel(), 1) << "one snapshot";

    // Again, into the same program: the next numbers again.
    into.m_ptLastClick = CPoint(300, 400);
    // The clip is still on the clipboard and a paste does not use it up. With 100, 101, 9000 and
    // 9001 taken, the next numbers are 102 and 9002.
    ASSERT_TRUE(into.PasteFromClipboard());
    ExpectSound(target.get(), into);
    EXPECT_TRUE(target->GetBlockByNumber(9002) && target->GetBlockByNumber(102));
}

// A pasted block keeps no wiring to what stayed behind: an input that named a
// block or the ladder rail comes unwired, an output names nothing.
TEST_F(ClipTest, APastedBlockComesUnwiredFromWhatStayedBehind)
{
    // Rail -> make contact on I1 -> coil on Q1.
    const auto ladder = [this] {
        auto d = NewDoc(DOC_MODE_LAD);
        d->m_rectDiagram = CRect(0, 0, 800, 600);
        // The rail goes into the ladder list, not the block list, yet a contact's input can name
        // it as its source.
        auto* rail = new CPowerBusObj(951);
        rail->m_ptPos = CPoint(20, 4);
        rail->m_size = CSize(4, 592);
        d->m_ladderList.AddTail(rail);
        auto* make = Place(d.get(), new CBlockMake(700), 12000, 60, 100);
        // A ladder block has a number of its own and, apart from it, the number of the operand it
        // works on: contact 12000 reads input 100, and coil 21000 below drives output 600.
        make->m_nRefNumber = 100;
        auto* coil = Place(d.get(), new CBlockRelayCoil(703), 21000, 200, 100);
        coil->m_nRefNumber = 600;
        const auto pinAt = [&](CBlockObj* b, int pin) {
            CRect r;
            d->GetPinPoint(&r, b, pin);
            return r.CenterPoint();
        };
        // CreateConnection belongs to the view, so a short-lived one is made just for wiring; it
        // goes away before the document is returned.
        TestView wiring(d.get());
        const CPoint in = pinAt(make, 0), out = pinAt(make, BLOCK_FIRST_OUTPUT), coilIn = pinAt(coil, 0);
        // The rail's end takes the contact pin's y, which keeps the line horizontal; the rail
        // spans the diagram's height, so it can be met at that height.
        wiring.CreateConnection(in.x, in.y, make, 0, rail->m_ptPos.x, in.y, rail, BLOCK_FIRST_OUTPUT);
        wiring.CreateConnection(coilIn.x, coilIn.y, coil, 0, out.x, out.y, make, BLOCK_FIRST_OUTPUT);
        return d;
    };
    const struct {
        const char* name;
        int mode;
        std::function<std::unique_ptr<CZorelDoc>()> build;
        int copied; // the block copied alone
    } cases[] = {
        {"a gate between an input and an output", DOC_MODE_FBD, [this] { return Chain(); }, 9000},
        {"a contact between the rail and a coil", DOC_MODE_LAD, ladder, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = c.build();
        CBlockObj* copied = source->GetBlockByNumber(c.copied);
        // The copied block must be wired on both sides beforehand, otherwise finding it unwired
        // after the paste would prove nothing.
        ASSERT_TRUE(copied->IsWiredSource(0) && copied->m_nSource[BLOCK_FIRST_OUTPUT] != 0);
        TestView from(source.get());
        from.SelectBlock(copied);
        ASSERT_TRUE(from.CopySelection());
        auto target = NewDoc(c.mode);
        TestView into(target.get());
        ASSERT_TRUE(into.PasteFromClipboard());
        // Exactly one selected block means the head of the list is the pasted one, whatever number
        // it was given.
        ASSERT_EQ(into.m_selBlocks.GetCount(), 1);
        auto* pasted = static_cast<CBlockObj*>(into.m_selBlocks.GetHead());
        // The two sides mark "no wiring" differently: an input holds SRC_UNWIRED, an output holds
        // 0. Mixing them up would leave a pin naming a block that is not there.
        EXPECT_EQ(pasted->m_nSource[0], SRC_UNWIRED);
        EXPECT_EQ(pasted->m_nSource[BLOCK_FIRST_OUTPUT], 0);
        ExpectSound(target.get(), into);
    }
}

TEST_F(ClipTest, ThePasteSurvivesTheSourceBeingClosed)
{
    auto source = Chain();
    {
        // The inner scope ends the view before the document it shows is freed below.
        TestView from(source.get());
        SelectEverything(from);
        ASSERT_TRUE(from.CopySelection());
    }
    // From here on the source's blocks and lines are gone, so the paste can work from the
    // clipboard's bytes alone.
    source.reset();
    auto target = NewDoc();
    TestView into(target.get());
    ASSERT_TRUE(into.PasteFromClipboard());
    EXPECT_EQ(target->m_blockList.GetCount(), 3);
    EXPECT_EQ(target->m_lineList.GetCount(), 2);
    ExpectSound(target.get(), into);
}

TEST_F(ClipTest, ACutRemovesTheSelectionAndPastesBack)
{
    auto doc = Chain();
    TestView view(doc.get());
    SelectEverything(view);
    ASSERT_TRUE(view.CopySelection());
    // Copy has to come first, since deleting empties the selection it reads. Deleting also frees
    // the numbers, which is why the paste gets 100, 9000 and 600 back rather than 101, 9001 and
    // 601.
    view.DeleteSelection();
    EXPECT_TRUE(doc->m_blockList.IsEmpty());
    ASSERT_TRUE(view.PasteFromClipboard());
    EXPECT_EQ(doc->m_blockList.GetCount(), 3);
    EXPECT_TRUE(doc->GetBlockByNumber(100) && doc->GetBlockByNumber(9000) && doc->GetBlockByNumber(600));
    ExpectSound(doc.get(), view);
}

// A program the file reader opens without a message pastes back whole after
// Select All, Copy and Delete: earlier versions stored blocks in sizes other
// than their kinds' own, and other writers placed objects left of or above
// the diagram's origin.
TEST_F(ClipTest, ProgramsTheFileReaderOpensPasteBackWhole)
{
    CPrivateTempFolder folder("clipopen");
    const struct {
        const char* name;
        std::function<void(CZorelDoc*)> change;
    } rows[] = {
        {"blocks in other sizes than their kinds'",
         [](CZorelDoc* d) {
             // Three ways to differ from a kind's own size: larger, smaller and a single unit. The
             // paste must keep the stored size and not put the kind's own in its place.
             d->GetBlockByNumber(100)->m_size = CSize(40, 40);
             d->GetBlockByNumber(9000)->m_size = CSize(15, 10);
             d->GetBlockByNumber(600)->m_size = CSize(1, 1);
         }},
        {"an input left of and above the origin",
         [](CZorelDoc* d) { d->GetBlockByNumber(100)->m_ptPos = CPoint(-40, -30); }},
        {"an input saved left of the origin",
         [](CZorelDoc* d) { d->GetBlockByNumber(100)->m_ptSaved = CPoint(-7, 100); }},
        {"a comment left of the origin",
         [](CZorelDoc* d) { static_cast<CBlockComment*>(d->m_commentList.GetHead())->m_ptPos = CPoint(-5, 10); }},
    };
    // What the user sees of a program: every block and comment where it is, in its size.
    const auto shapes = [](CZorelDoc* d) {
        // Each object becomes a line of text, so a mismatch prints readably. The strings follow
        // list order, so a paste that reordered the blocks or comments would fail as well.
        std::vector<std::string> out;
        for (CObject* o : d->m_blockList) {
            const auto* b = static_cast<CBlockObj*>(o);
            out.push_back("block " + std::to_string(b->m_nNumber) + " at " + std::to_string(b->m_ptPos.x) + "," +
                          std::to_string(b->m_ptPos.y) + " size " + std::to_string(b->m_size.cx) + "x" +
                          std::to_string(b->m_size.cy));
        }
        for (CObject* o : d->m_commentList) {
            const auto* c = static_cast<CBlockComment*>(o);
            out.push_back("comment at " + std::to_string(c->m_ptPos.x) + "," + std::to_string(c->m_ptPos.y) +
                          " size " + std::to_string(c->m_size.cx) + "x" + std::to_string(c->m_size.cy));
        }
        return out;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto program = Chain();
        auto* comment = new CBlockComment;
        comment->m_ptPos = CPoint(40, 200), comment->m_size = CSize(56, 16);
        // Added before the row's change runs, because the last row moves the head of the comment
        // list.
        program->AddComment(comment);
        row.change(program.get());
        const std::vector<BYTE> bytes = program->StoreProgram();
        const CString path = folder.FilePath(u"program.qfb");
        // The program goes through a real file and OnOpenDocument, so the rows cover what the file
        // reader accepts and not just what can be built in memory.
        WriteFileAtomically(path, bytes.data(), bytes.size());
        boxes.Clear();
        auto doc = std::make_unique<CZorelDoc>();
        ASSERT_TRUE(doc->OnOpenDocument(path));
        ASSERT_TRUE(boxes.Boxes().empty());
        // Taken from the opened document rather than from the one built above: the paste is held
        // to what the user saw after opening.
        const std::vector<std::string> opened = shapes(doc.get());

        TestView view(doc.get());
        SelectEverything(view);
        ASSERT_TRUE(view.CopySelection());
        view.DeleteSelection();
        // No click is set in this test, and the shapes compared below include positions, so the
        // objects must return to where they stood, negative coordinates included.
        EXPECT_TRUE(view.PasteFromClipboard());
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(shapes(doc.get()), opened);
        EXPECT_EQ(doc->m_lineList.GetCount(), 2);
        ExpectSound(doc.get(), view);
    }
}

// A jump connector pair stands in for a direct line. Copy itself adjusts the selection: it drops a
// connector whose far block is not selected and adds the missing partner when both real blocks
// are.
TEST_F(ClipTest, JumpPairsTravelOnlyWithBothTheirBlocks)
{
    auto doc = Chain();
    auto* in = doc->GetBlockByNumber(100);
    auto* gate = doc->GetBlockByNumber(9000);
    auto* male = Place(doc.get(), new CBlockMale(900), 5000, 70, 200);
    auto* female = Place(doc.get(), new CBlockFemale(901), 7000, 90, 200);
    // in -> male ... female -> gate input 1; the connector is at the second end.
    auto* l1 = Link(doc.get(), in, BLOCK_FIRST_OUTPUT, male, 0);
    // The input block was passed to Link as the first end, so here pin 1 is an output and pin 2 an
    // input, the reverse of Chain's lines. The link also makes the input's output pin name 5000
    // instead of the gate.
    l1->m_nPin1 = BLOCK_FIRST_OUTPUT, l1->m_nPin2 = 0;
    auto* l2 = Link(doc.get(), gate, 1, female, BLOCK_FIRST_OUTPUT);
    (void)l2;
    TestView view(doc.get());

    // Only the gate and one connector: the connector is dropped.
    view.SelectBlock(gate);
    view.SelectBlock(female);
    ASSERT_TRUE(view.CopySelection());
    // A selection is recorded twice, in the view's list and in the block's own flag; dropping the
    // connector has to clear both.
    EXPECT_FALSE(view.m_selBlocks.Find(female));
    EXPECT_FALSE(female->m_bSelected);

    // Both real blocks: the pair and both its lines come along.
    view.ClearSelection(0);
    view.SelectBlock(gate);
    view.SelectBlock(in);
    // The female connector is left out on purpose of this step: three blocks are selected, and the
    // count of four after Copy shows that it was added.
    view.SelectBlock(male);
    ASSERT_TRUE(view.CopySelection());
    EXPECT_EQ(view.m_selBlocks.GetCount(), 4);
    ASSERT_TRUE(view.PasteFromClipboard());
    ExpectSound(doc.get(), view);
    CBlockObj* newMale = doc->GetBlockByNumber(5001);
    CBlockObj* newFemale = doc->GetBlockByNumber(7001);
    ASSERT_TRUE(newMale && newFemale);
    // Four lines stood before the paste, two from Chain and two at the connectors; the paste adds
    // two more.
    EXPECT_EQ(doc->m_lineList.GetCount(), 4 + 2) << "the pasted pair reconnects";
}

// Each case puts its own bytes on the clipboard and pastes into a fresh program. A refusal must
// show one error box and leave the stored program, the undo level and the selection as they were.
TEST_F(ClipTest, DamagedClipsAreRefusedWholeAndChangeNothing)
{
    auto source = Chain();
    TestView from(source.get());
    SelectEverything(from);
    ASSERT_TRUE(from.CopySelection());
    // A copied diagram lies on the clipboard as two items: the objects themselves, and a record of
    // the source program. Both are kept so that a case can damage one and leave the other whole.
    const std::vector<BYTE> good = ClipOf(DiagramClipFormat());
    const std::vector<BYTE> record = ClipOf(ClipSourceFormat());
    // Makes sure there is enough content for the half-length case to cut through real data.
    ASSERT_GT(good.size(), 40u);

    // A clip of the power rail, of a line in the block list and of two blocks with one number.
    const auto clipOf = [](std::function<void(CObList&, CObList&, CObList&)> fill) {
        // Writes a clip of objects that belong to no document. CObList does not delete what its
        // pointers lead to, so the objects are freed here once WriteClip has turned them into
        // bytes.
        CObList b, l, c;
        fill(b, l, c);
        std::vector<BYTE> bytes = WriteClip(b, l, c);
        for (CObList* list : {&b, &l, &c}) {
            for (CObject* o : *list)
                delete o;
            list->RemoveAll();
        }
        return bytes;
    };
    // Gives the block its kind's own size, so that a case about a number or a class is not refused
    // over its size instead.
    const auto block = [](CBlockObj* b, int number) {
        b->m_nNumber = number;
        b->m_size = BlockOwnSize(b);
        return b;
    };
    // An input at (40, 100) of the given size.
    const auto sized = [&](CSize size) {
        // The size is overwritten after block() has set it, so everything else about the input
        // stays valid.
        return clipOf([&](CObList& b, CObList&, CObList&) {
            b.AddTail(block(new CBlockIn(600), 100));
            static_cast<CBlockObj*>(b.GetTail())->m_size = size;
            static_cast<CBlockObj*>(b.GetTail())->m_ptPos = CPoint(40, 100);
        });
    };
    std::vector<BYTE> withTail = good;
    // One extra zero byte after otherwise good data: the reader has to insist that the clip ends
    // where its lists end.
    withTail.push_back(0);
    // Type 900 and number 5000 are what the jump pair test gives a CBlockMale, so type and number
    // suit each other and the class is what disagrees.
    std::vector<BYTE> forgedClass = clipOf([&](CObList& b, CObList&, CObList&) {
        b.AddTail(block(new CBlockLogic(900), 5000)); // a gate posing as a jump connector
    });

    const struct {
        const char* name;
        std::vector<BYTE> clip;
        std::vector<BYTE> record;
    } cases[] = {
        {"empty", {}, record},
        {"garbage", std::vector<BYTE>(300, 0xA5), record},
        {"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), record},
        {"bytes after the lists", withTail, record},
        {"power rail", clipOf([&](CObList& b, CObList&, CObList&) { b.AddTail(block(new CPowerBusObj(951), -1)); }),
         record},
        {"line among the blocks", clipOf([](CObList& b, CObList&, CObList&) { b.AddTail(new CConnectLineObj); }),
         record},
        {"number twice", clipOf([&](CObList& b, CObList&, CObList&) {
             b.AddTail(block(new CBlockLogic(300), 9000));
             b.AddTail(block(new CBlockLogic(304), 9000));
         }),
         record},
        {"class and type code disagree", forgedClass, record},
        {"input numbered as an unwired pin's code",
         clipOf([&](CObList& b, CObList&, CObList&) { b.AddTail(block(new CBlockIn(600), SRC_UNWIRED)); }), record},
        {"block of negative size", sized(CSize(-100, -100)), record},
        {"block of no size", sized(CSize(0, 0)), record},
        {"block reaching 1,900,000 units up", sized(CSize(25, -1900000)), record},
        {"comment of no size", clipOf([&](CObList& b, CObList&, CObList& c) {
             // A valid block goes along so that the comment, whose size is left as constructed, is
             // the reason for the refusal.
             b.AddTail(block(new CBlockIn(600), 100));
             static_cast<CBlockObj*>(b.GetTail())->m_ptPos = CPoint(40, 100);
             auto* comment = new CBlockComment;
             comment->m_ptPos = CPoint(40, 200);
             c.AddTail(comment);
         }),
         record},
        {"no source record", good, {}},
        {"damaged source record", good, std::vector<BYTE>(record.begin(), record.end() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Chain();
        TestView into(target.get());
        // A selection is made beforehand because the refused paste must hand it back; the last
        // checks look for this same block.
        into.SelectBlock(target->GetBlockByNumber(9000));
        const std::vector<BYTE> program = target->StoreProgram();
        // An empty record is left off the clipboard altogether instead of being added as an item
        // of no bytes, so the "no source record" case tests a missing format.
        std::vector<IClipboard::Item> items{{DiagramClipFormat(), c.clip}};
        if (!c.record.empty())
            items.emplace_back(ClipSourceFormat(), c.record);
        clipboard.SetItems(items);
        boxes.Clear();
        EXPECT_FALSE(into.PasteFromClipboard());
        // ASSERT, since the next lines index the first box.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
        // Without a source record the wording is not checked, just the error icon and the
        // unchanged program.
        if (!c.record.empty())
            EXPECT_EQ(boxes.Boxes()[0].text.Find(u"The diagram on the clipboard is damaged"), 0);
        EXPECT_EQ(target->StoreProgram(), program);
        // A refused paste must not leave a snapshot behind, or Undo would offer a step that
        // changes nothing.
        EXPECT_EQ(target->m_UndoManager.GetLevel(), 0);
        ASSERT_EQ(into.m_selBlocks.GetCount(), 1);
        EXPECT_EQ(into.m_selBlocks.GetHead(), target->GetBlockByNumber(9000));
    }
}

// Runs a table of pastes that must be refused, each against a target filled up to just below a
// limit or set to the other language, and compares the last message word for word.
TEST_F(ClipTest, TheGateAndTheLimitsRefuseWithTheirTextsAndRestoreTheSelection)
{
    auto fbd = Chain();
    TestView fromFbd(fbd.get());
    SelectEverything(fromFbd);

    auto ladSource = NewDoc(DOC_MODE_LAD);
    auto* contact = Place(ladSource.get(), new CBlockMake(700), 12000, 60, 100);
    contact->m_nRefNumber = 100;
    TestView fromLad(ladSource.get());

    // Sources of one block each, kept for the whole table.
    std::vector<std::unique_ptr<CZorelDoc>> sources;
    // Held by pointer so that the views already handed to the table stay put when the vector
    // grows. Declared after the sources, so the views are destroyed before their documents.
    std::vector<std::unique_ptr<TestView>> views;
    const auto sourceOf = [&](int mode, CBlockObj* b, int number, int ref) {
        sources.push_back(NewDoc(mode));
        Place(sources.back().get(), b, number, 60, 100)->m_nRefNumber = ref;
        views.push_back(std::make_unique<TestView>(sources.back().get()));
        return views.back().get();
    };
    auto* named = new CBlockLogic(300);
    // The name is what makes this gate count towards the limit on named blocks; Chain's gate has
    // none.
    named->m_strName = u"Pump";
    TestView* fromNamed = sourceOf(DOC_MODE_FBD, named, 9000, 0);
    // Existing blocks of a type, numbered from `number` and referring from `ref` on.
    const auto fill = [this](int type, int number, int ref, int count) {
        // Captures its numbers by value, because the returned function runs later, from the table.
        // Block number and operand rise together: fill(703, 21000, 600, 128) places coils 21000 to
        // 21127 on operands 600 to 727.
        return [=, this](CZorelDoc* d) {
            for (int i = 0; i < count; ++i) {
                CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
                Place(d, b, number + i, 10, 10)->m_nRefNumber = ref + i;
            }
        };
    };
    // The source's coil has number 21000, as does the first one fill places. That clash is
    // harmless, since a paste numbers anew; what counts is the band its operand lies in.
    const auto coilOn = [&](int ref) { return sourceOf(DOC_MODE_LAD, new CBlockRelayCoil(703), 21000, ref); };
    const auto analogOutOn = [&](int ref) { return sourceOf(DOC_MODE_LAD, new CBlockAOutLAD(705), 22000, ref); };
    const CString resources = u"Insufficient Resources to create/paste the blocks.";
    const CString coils = u"All Available Relay Coils/Inverted outputs are in use!";
    const CString analogOutputs = u"All available Analog Outputs are in use!";

    const CString fbdToLad = u"Cannot transfer connections from FBD to LAD.\nPaste the clipboard content without connections?";
    struct Case {
        const char* name;
        TestView* from;
        int targetMode;
        int answer; // to the question, 0 none
        std::function<void(CZorelDoc*)> prepare;
        CString text;
        UINT icon;
    };
    const Case cases[] = {
        {"FBD lines into LAD, No", &fromFbd, DOC_MODE_LAD, IDNO, nullptr, fbdToLad, MB_ICONINFORMATION},
        {"FBD gates into LAD, Yes", &fromFbd, DOC_MODE_LAD, IDYES, nullptr,
         u"Insertion is not allowed.\nThe following Blocks are not available in the current programming language:\n"
         u"\n-I000[Input]\n-B0000[AND]\n-Q000[Output]",
         MB_ICONINFORMATION},
        {"contacts into FBD", &fromLad, DOC_MODE_FBD, 0, nullptr,
         u"Insertion is not allowed.\nThe following Blocks are not available in the current programming language:\n"
         u"\n-I000[Make contact]",
         MB_ICONINFORMATION},
        {"1025th function block", &fromFbd, DOC_MODE_FBD, 0,
         [this](CZorelDoc* d) {
             // Numbers 9000 to 10023 are taken, so the one gate in the clip would be the 1025th
             // function block.
             for (int i = 0; i < 1024; ++i)
                 Place(d, new CBlockLogic(300), 9000 + i, 10, 10, 40);
         },
         u"your program has taken 1024 blocks,can't  add new block", MB_ICONERROR},
        {"all outputs in use", &fromFbd, DOC_MODE_FBD, 0,
         [this](CZorelDoc* d) {
             for (int i = 0; i < 64; ++i)
                 Place(d, new CBlockOut(605), 600 + i, 10, 10);
         },
         u"All available Outputs are in use!", MB_ICONERROR},
        {"257th named function block", fromNamed, DOC_MODE_FBD, 0,
         [this](CZorelDoc* d) {
             for (int i = 0; i < 256; ++i)
                 Place(d, new CBlockLogic(300), 9000 + i, 10, 10, 40)->m_strName = u"N";
         },
         resources, MB_ICONERROR},
        {"code reaching 24576 bytes", &fromFbd, DOC_MODE_FBD, 0,
         [&](CZorelDoc* d) {
             // The placed gate gets 24576 less the copied gate's size, so the two together come to
             // exactly 24576. Reaching that total is already refused, not just passing it.
             const int pasted = fbd->GetBlockByNumber(9000)->m_wDeviceSize;
             Place(d, new CBlockLogic(300), 9000, 10, 10, 40)->m_wDeviceSize = static_cast<WORD>(24576 - pasted);
         },
         resources, MB_ICONERROR},
        // Coils and ladder analog outputs are also counted per band of operands.
        {"129th coil on an output", coilOn(600), DOC_MODE_LAD, 0, fill(703, 21000, 600, 128), coils, MB_ICONERROR},
        {"513th coil on a flag", coilOn(1316), DOC_MODE_LAD, 0, fill(703, 21000, 1316, 512), coils, MB_ICONERROR},
        {"129th coil on an open connector", coilOn(4800), DOC_MODE_LAD, 0, fill(704, 21000, 4800, 128), coils,
         MB_ICONERROR},
        {"33rd ladder analog output on an output", analogOutOn(4230), DOC_MODE_LAD, 0, fill(705, 22000, 4230, 32),
         analogOutputs, MB_ICONERROR},
        {"513th ladder analog output on a flag", analogOutOn(4288), DOC_MODE_LAD, 0, fill(705, 22000, 4288, 512),
         analogOutputs, MB_ICONERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one clipboard, so each one selects and copies its own source again.
        c.from->ClearSelection(0);
        c.from->SelectAll();
        ASSERT_TRUE(c.from->CopySelection());
        auto target = NewDoc(c.targetMode);
        if (c.prepare)
            c.prepare(target.get());
        TestView into(target.get());
        // Stored after prepare has run, so the comparison is with the filled target.
        const std::vector<BYTE> program = target->StoreProgram();
        boxes.Clear();
        if (c.answer)
            boxes.QueueAnswer(c.answer);
        EXPECT_FALSE(into.PasteFromClipboard());
        const auto shown = boxes.Boxes();
        ASSERT_FALSE(shown.empty());
        // The last box is the one compared, because a question may come before it: after Yes the
        // refusal follows as a second box, while after No the question itself is the last.
        EXPECT_EQ(shown.back().text, c.text);
        EXPECT_EQ(shown.back().type & MB_ICONMASK, c.icon);
        EXPECT_EQ(target->StoreProgram(), program);
        EXPECT_TRUE(into.m_selBlocks.IsEmpty());
    }
}

// The table above shows that Yes does not help when a kind is missing in ladder. Here both gates,
// types 301 and 303, exist there, so after Yes the paste goes through and just the line is left
// behind.
TEST_F(ClipTest, FbdIntoLadderWithYesPastesTheBlocksWithoutLines)
{
    auto source = NewDoc();
    auto* a = Place(source.get(), new CBlockLogic(301), 9000, 100, 100, 40);
    auto* b = Place(source.get(), new CBlockLogic(303), 9001, 200, 100, 40);
    // This line is what makes the paste ask.
    Link(source.get(), b, 0, a);
    TestView from(source.get());
    from.SelectAll();
    ASSERT_TRUE(from.CopySelection());

    auto target = NewDoc(DOC_MODE_LAD);
    TestView into(target.get());
    boxes.QueueAnswer(IDYES);
    ASSERT_TRUE(into.PasteFromClipboard());
    EXPECT_EQ(target->m_blockList.GetCount(), 2);
    EXPECT_TRUE(target->m_lineList.IsEmpty());
    // One box, the question itself: an accepted paste adds no further message.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    for (CObject* o : target->m_blockList)
        EXPECT_EQ(static_cast<CBlockObj*>(o)->m_nPinKind[BLOCK_FIRST_OUTPUT], PIN_NONE) << "ladder outputs have no kind";
}

// The number of a reference a paste gave up is stored as none: read back
// (reopened, or undone and redone) the slot finds no block, though the
// program still has the block it named, so no page offers it again.
TEST_F(ClipTest, AReferenceAPasteGaveUpStaysGoneWhenTheProgramIsReadBack)
{
    auto doc = NewDoc();
    auto* counter = Place(doc.get(), new CBlockCOUNTER(800), 9000, 100, 100);
    auto* timer = Place(doc.get(), new CBlockDPR(400), 9001, 100, 200);
    // A reference lives in three places, the block's number, a pointer to it and the in-use flag,
    // and all three are set here as a program in use would have them.
    timer->m_nRefBlock[0] = counter->m_nNumber, timer->m_pRefBlock[0] = counter, timer->RefInUse(0) = 1;
    doc->m_UndoManager.SaveSnapshot(doc.get());
    TestView view(doc.get());
    view.SelectBlock(timer);
    ASSERT_TRUE(view.CopySelection());
    view.m_ptLastClick = CPoint(300, 300);
    ASSERT_TRUE(view.PasteFromClipboard());
    // 9000 and 9001 are taken by the counter and the timer, so the pasted timer is 9002.
    ASSERT_TRUE(doc->GetBlockByNumber(9002));

    const std::vector<BYTE> saved = doc->StoreProgram();
    CZorelDoc reopened;
    reopened.LoadProgram(saved.data(), saved.size(), u"reopened");
    // Undo and Redo bring the program back from its stored form, so the loop below looks the
    // blocks up by number again and does not use the pointers taken earlier.
    ASSERT_TRUE(doc->m_UndoManager.Undo() && doc->m_UndoManager.Redo());
    for (CZorelDoc* read : {&reopened, doc.get()}) {
        const CBlockObj* pasted = read->GetBlockByNumber(9002);
        ASSERT_TRUE(pasted);
        // Both must be empty after reading: if the old number had been stored, the reader could
        // have found counter 9000 again and restored the link.
        EXPECT_EQ(pasted->m_pRefBlock[0], nullptr);
        EXPECT_EQ(pasted->RefInUse(0), 0);
        EXPECT_EQ(read->GetBlockByNumber(9001)->m_pRefBlock[0], read->GetBlockByNumber(9000)) << "the copy's own stays";
    }
}

TEST_F(ClipTest, PastedBlocksGiveUpTheirReferencesAndTakeFreeSlots)
{
    auto source = NewDoc();
    auto* smc = Place(source.get(), new CBlockSMC(849), 9000, 100, 100);
    auto* counter = Place(source.get(), new CBlockCOUNTER(800), 9001, 200, 100);
    auto* comparator = Place(source.get(), new CBlockACOMP(803), 9002, 300, 100);
    // Slot k of the block comes to refer to another block: number, pointer and in-use flag are set
    // together.
    const auto refer = [](CBlockObj* from, int k, CBlockObj* to) {
        from->m_nRefBlock[k] = to->m_nNumber, from->m_pRefBlock[k] = to, from->RefInUse(k) = 1;
    };
    // Next to each reference the word or threshold that goes with its slot gets a recognisable
    // value, so the checks can tell a reset from a value copied along.
    refer(smc, 1, counter), smc->m_nPar[16] = 7;
    refer(counter, 0, smc), counter->m_nPar[7] = 5;
    refer(counter, 1, smc), counter->m_nPar[16] = 5;
    refer(comparator, 0, counter), comparator->m_nThreshold1 = 44;
    refer(comparator, 2, counter), comparator->m_nPar[21] = 9;
    auto* texts = Place(source.get(), new CBlockMSGTEXT(810), 9003, 400, 100);
    // The block's index among the Message texts blocks. The target marks slot 3 as used, so the
    // pasted block must move to slot 0.
    texts->m_nPar[18] = 3;
    texts->GetTextCell(0, 0, 0) = u"\u00e9t\u00e9";
    texts->GetTextCell(0, 1, 0) = u"plain";
    // Makes the source's setting for the first text set differ from the target's, which decides
    // what happens to the letters beyond ASCII.
    source->m_MsgTextSettings[0] = 1;
    TestView from(source.get());
    from.SelectAll();
    ASSERT_TRUE(from.CopySelection());

    auto target = NewDoc();
    TestView into(target.get());
    into.m_bMsgTextSlotUsed[3] = 1; // another Message texts block has index 3
    ASSERT_TRUE(into.PasteFromClipboard());
    auto* pSmc = static_cast<CBlockObj*>(target->GetBlockByNumber(9000));
    auto* pCounter = target->GetBlockByNumber(9001);
    auto* pComp = static_cast<CBlockACOMP*>(target->GetBlockByNumber(9002));
    auto* pTexts = static_cast<CBlockMSGTEXT*>(target->GetBlockByNumber(9003));
    ASSERT_TRUE(pSmc && pCounter && pComp && pTexts);
    // The counter was copied along and is in the target too, yet the reference is given up: a
    // paste does not rewire references the way it rewires lines.
    EXPECT_EQ(pSmc->RefInUse(1), 0);
    // This word goes back to 20, not to 0, unlike the counter's and comparator's words below. The
    // 7 set in the source must be gone.
    EXPECT_EQ(pSmc->m_nPar[16], 20);
    EXPECT_EQ(pCounter->m_nPar[7], 0);
    EXPECT_EQ(pCounter->m_nPar[16], 0);
    EXPECT_EQ(pComp->m_nThreshold1, 0);
    EXPECT_EQ(pComp->m_nPar[21], 0);
    EXPECT_EQ(pTexts->m_nPar[18], 0) << "the first free slot";
    // Taking the slot also marks it as used, so the next block pasted cannot get the same one.
    EXPECT_TRUE(into.m_bMsgTextSlotUsed[0]);
    // Set 1 differs between the programs: texts beyond ASCII go, the others stay.
    EXPECT_TRUE(pTexts->GetTextCell(0, 0, 0).IsEmpty());
    EXPECT_EQ(pTexts->GetTextCell(0, 1, 0), CString(u"plain"));
}

// The analog kinds give up a reference from the word or value that holds it
// and leave every other word as copied.
TEST_F(ClipTest, AnalogKindsGiveUpAReferenceFromItsOwnWord)
{
    // A negative value cannot match a word index in the loop below, so for the comparator none of
    // its words is excused as the reference's own.
    constexpr int kOwnSecond = -1; // the kind's own second value, not a word
    const struct {
        const char* name;
        CBlockAnalog* block;
        int slot; // 0-based
        int word;
    } rows[] = {
        {"multiplexer, reference 2", new CBlockAMUX(kAnalogMuxType), 1, 16},
        {"math instruction, reference 2", new CBlockAMATH(kMathInstructionType), 1, 16},
        {"max/min, reference 1", new CBlockMAXMIN(kMaxMinType), 0, 7},
        {"comparator, reference 2", new CBlockACOMP(803), 1, kOwnSecond},
    };
    auto source = NewDoc();
    auto* counter = Place(source.get(), new CBlockCOUNTER(800), 9000, 100, 100);
    int number = 9001;
    for (const auto& r : rows) {
        // Blocks are numbered in table order from 9001, which the second loop relies on to pair
        // each row with its pasted block.
        Place(source.get(), r.block, number, 100, 60 * (number - 9000 + 1));
        ++number;
        // Each word gets a value of its own, such as 56 in word 16, so a reset that hits a
        // neighbouring word shows up with its index.
        for (int w : {6, 7, 15, 16, 20, 21, 22, 23})
            r.block->m_nPar[w] = 40 + w;
        r.block->m_nThreshold1 = 31, r.block->m_nThreshold2 = 32;
        r.block->m_nRefBlock[r.slot] = counter->m_nNumber, r.block->m_pRefBlock[r.slot] = counter;
        r.block->RefInUse(r.slot) = 1;
    }
    TestView from(source.get());
    from.SelectAll();
    ASSERT_TRUE(from.CopySelection());
    auto target = NewDoc();
    TestView into(target.get());
    ASSERT_TRUE(into.PasteFromClipboard());
    number = 9001;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* pasted = static_cast<CBlockAnalog*>(target->GetBlockByNumber(number++));
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->RefInUse(r.slot), 0);
        // Two words may differ from the source: the one holding the reference's value and the
        // in-use flag of its slot, which is 1 in the source and 0 after the paste. The source is
        // still open, so r.block can be read for comparison.
        for (int w = 0; w < 30; ++w)
            if (w != r.word && w != kParRefInUse + r.slot)
                EXPECT_EQ(pasted->m_nPar[w], r.block->m_nPar[w]) << "word " << w;
        if (r.word != kOwnSecond)
            EXPECT_EQ(pasted->m_nPar[r.word], 0);
        EXPECT_EQ(pasted->m_nThreshold1, 31);
        // Just the comparator keeps its second reference in this value, so it drops to 0 there and
        // stays 32 for the others. The first value stays 31 throughout.
        EXPECT_EQ(pasted->m_nThreshold2, r.word == kOwnSecond ? 0 : 32);
    }
}

TEST_F(ClipTest, CopyNeedsABlockOrACommentAndPasteNeedsAClip)
{
    auto doc = Chain();
    TestView view(doc.get());
    EXPECT_FALSE(view.CanPaste());
    // A line selected by itself is still copied, and CanPaste then turns true: it tells whether a
    // clip is there, not whether pasting it would place something.
    view.SelectLine(static_cast<CConnectLineObj*>(doc->m_lineList.GetHead()));
    ASSERT_TRUE(view.CopySelection());
    EXPECT_TRUE(view.CanPaste());
    // A clip of a line alone pastes nothing of it.
    const std::vector<BYTE> program = doc->StoreProgram();
    // The return value is left open; what matters is that the program still has its two lines and
    // is sound.
    view.PasteFromClipboard();
    EXPECT_EQ(doc->m_lineList.GetCount(), 2);
    ExpectSound(doc.get(), view);
}

} // namespace

namespace {

TEST_F(ClipTest, LinesStayOnTheirPinsWhenTheClipMovesFromNegativeCoordinates)
{
    // A gate at the diagram's left edge has its input pin left of the edge.
    auto source = NewDoc();
    auto* in = Place(source.get(), new CBlockIn(600), 100, 63, 7);
    // At x = 0 the gate itself is not negative, but its line's end is. Blocks and route points
    // must therefore move by one common offset, or the line would leave its pins.
    auto* gate = Place(source.get(), new CBlockLogic(300), 9000, 0, 0, 40);
    Link(source.get(), gate, 0, in);
    TestView from(source.get());
    from.SelectAll();
    ASSERT_TRUE(from.CopySelection());
    auto target = NewDoc();
    TestView into(target.get());
    into.m_ptLastClick = CPoint(301, 299);
    ASSERT_TRUE(into.PasteFromClipboard());
    ExpectSound(target.get(), into);
}

// The largest page counts for this page size must still work and give a file that can be read
// back. Positions or sizes past the limit must be refused with one message and an unchanged
// program.
TEST_F(ClipTest, APasteGrowsThePagesOnlyAsFarAsAFileCanHold)
{
    // 800 x 600 pages: 2621 across and 3495 down are the most a file holds.
    const struct {
        int x, y;
        bool pasted;
        // Applies to the first block alone; the second keeps its own width.
        int width = 25;
        // With the click left at (0, 0) the objects land at the coordinates they were copied from,
        // which the page counts expected below depend on.
        CPoint click = CPoint(0, 0);
        bool comment = false; // a comment stands at (x, y) instead of the blocks
    } cases[] = {
        {2621 * 800 - 200, 3495 * 600 - 200, true},
        {kMaxDiagramCoord - 100, 100, false},
        {100, kMaxDiagramCoord - 100, false},
        // A damaged clip's negative width reaches left of the block.
        {300, 100, false, -kMaxDiagramCoord, CPoint(0, 150)},
        {100, kMaxDiagramCoord - 8, false, 25, CPoint(0, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto source = NewDoc();
        if (c.comment) {
            // The comment case still needs a block in the clip; it stands well inside the diagram,
            // so the comment is what reaches too far.
            Place(source.get(), new CBlockIn(600), 100, 100, 100);
            auto* note = new CBlockComment;
            // With a height of 16 and its top at kMaxDiagramCoord - 8, the comment ends 8 units
            // past the limit although its corner is inside.
            note->m_ptPos = CPoint(c.x, c.y), note->m_size = CSize(40, 16);
            source->AddComment(note);
        } else {
            Place(source.get(), new CBlockIn(600), 100, c.x, c.y)->m_size.cx = c.width;
            // The second block stands 100 further right. In the first case that is x = 2096700,
            // still inside page 2621, which ends at 2096800; in the second case it is
            // kMaxDiagramCoord itself.
            Place(source.get(), new CBlockIn(600), 101, c.x + 100, c.y);
        }
        TestView from(source.get());
        from.SelectAll();
        ASSERT_TRUE(from.CopySelection());
        auto target = NewDoc();
        // Sets the page size the expected counts are worked out from.
        target->m_sizeScreen = CSize(800, 600);
        TestView into(target.get());
        into.m_ptLastClick = c.click;
        const std::vector<BYTE> before = target->StoreProgram();
        boxes.Clear();
        ASSERT_EQ(into.PasteFromClipboard(), c.pasted);
        if (!c.pasted) {
            EXPECT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(target->StoreProgram(), before);
            continue;
        }
        ExpectSound(target.get(), into);
        EXPECT_EQ(target->m_nPageLayout[0], 2621);
        EXPECT_EQ(target->m_nPageLayout[1], 3495);
        const std::vector<BYTE> saved = target->StoreProgram();
        CZorelDoc again;
        // Growing the pages is not enough: the stored program must also pass the reader's own
        // limits.
        EXPECT_NO_THROW(again.LoadProgram(saved.data(), saved.size(), u"again"));
    }
}

} // namespace

#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "document/names.h"

namespace {

// The paste gate's findings by language, module series and program version.
TEST_F(ClipTest, PasteConvertFindsWhatTheTargetCannotTake)
{
    // Calls PasteConvert directly, without a clipboard: one block is put in the view's selection,
    // a source record is filled in by hand, and the verdict and its text are compared.
    const CString languageHead =
        u"Insertion is not allowed.\nThe following Blocks are not available in the current programming language:\n";
    const CString featureHead = u"Insufficient Resources to paste the blocks.\n";
    struct Case {
        const char* name;
        int targetMode;
        WORD sourceType, sourceVersion, targetType;
        int type, number;
        std::function<void(CBlockObj*)> set;
        std::function<CString(CZorelDoc*, CBlockObj*)> text; // empty: accepted
        std::vector<int> presentRefs;
    };
    // The expected line is built with the target's own naming functions, so it follows the block's
    // number and type without being spelled out in each row.
    const auto language = [&](CZorelDoc* d, CBlockObj* b) {
        return languageHead + u"\n-" + d->GetOperandName(b) + GetBlockKindName(b->m_nType);
    };
    // The arguments are copied into the returned function, because the text is formatted later,
    // when the row runs.
    const auto feature = [&](const char16_t* format, auto... args) {
        return [=](CZorelDoc*, CBlockObj*) { return featureHead + CString::Formatted(format, args...); };
    };
    const Case cases[] = {
        {"edge AND into a ladder", DOC_MODE_LAD, 0x5388, 0xC100, 0x5388, 301, 9000, nullptr, nullptr, {}},
        {"XOR into a ladder", DOC_MODE_LAD, 0x5388, 0xC100, 0x5388, 306, 9000, nullptr, language, {}},
        {"message texts from a newer program", DOC_MODE_FBD, 0x5388, 0xC200, 0x5388, 810, 9000, nullptr, language, {}},
        {"input 116 from a newer program", DOC_MODE_FBD, 0x5388, 0xC200, 0x5388, 600, 116,
         [](CBlockObj* b) { b->m_nRefNumber = 16; },
         [&](CZorelDoc*, CBlockObj*) {
             // The prefix, 0 and 16 run together, so the block is called I016 in the message.
             return featureHead + CString::Formatted(u"%s%d%d %s : Block number too high!", u"I", 0, 16,
                                                     GetBlockKindName(600).GetString());
         },
         {}},
        {"yearly timer years from a newer program", DOC_MODE_FBD, 0x5388, 0xC200, 0x5388, 411, 9000,
         [](CBlockObj* b) { b->m_nPar[4] = 2001, b->m_nPar[3] = 2099; },
         feature(u"B%04d:Year range function is not available. On year must be  %d and Off year must be %d.", 0, 2000,
                 2099),
         {}},
        {"retentive Modbus read on a series step-down", DOC_MODE_FBD, 0x5388, 0xC100, 0x5188, 813, 9000,
         [](CBlockObj* b) { static_cast<CBlockMR*>(b)->m_nLocalArea = 2; },
         [&](CZorelDoc*, CBlockObj*) {
             // The 0 is the block's place in its range, so number 9000 is shown as B0000.
             return featureHead +
                    CString::Formatted(u"B%04d%s : The RM/RAM function is not available!", 0, GetBlockKindName(813).GetString());
         },
         {}},
        {"data log of a retentive analog flag on a step-down", DOC_MODE_FBD, 0x5388, 0xC100, 0x5188, 911, 8950,
         [](CBlockObj* b) {
             // The log block itself would be accepted by its kind; it is the retentive analog flag
             // among its items that the smaller series lacks, so the message names the item's
             // area.
             CDataLogItem item;
             item.strName = u"RAM0001", item.nNumber = 24000;
             static_cast<CBlockDataLog*>(b)->SetItems({item});
         },
         [&](CZorelDoc*, CBlockObj*) {
             return featureHead + CString::Formatted(u"L%d%s : The %s function is not available!", 0,
                                                     GetBlockKindName(911).GetString(), u"RAM(Analog Retentive Flag)");
         },
         {}},
        {"WiFi input away from the WiFi module", DOC_MODE_FBD, 0x5288, 0xC100, 0x5388, 824, 9000, nullptr, language,
         {}},
        {"contact reading a block of the source", DOC_MODE_LAD, 0x5388, 0xC100, 0x5388, 700, 12000,
         [](CBlockObj* b) { b->m_nRefNumber = 9005; }, language, {9005}},
        {"contact reading an input", DOC_MODE_LAD, 0x5388, 0xC100, 0x5388, 700, 12000,
         [](CBlockObj* b) { b->m_nRefNumber = 100; }, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = NewDoc(c.targetMode, c.targetType);
        // The target is fixed at 0xC100, so a row whose source says 0xC200 comes from a newer
        // program, and rows with 0xC100 differ at most in module type.
        target->m_Machine.MachineVersion = 0xC100;
        TestView view(target.get());
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(c.type));
        ASSERT_TRUE(b);
        b->m_nNumber = c.number;
        if (c.set)
            c.set(b);
        // The block goes into the selection but not into the document's block list, so nothing but
        // this test owns it.
        view.m_selBlocks.AddTail(b);
        ClipSource source;
        // The source's language follows the target's, so no row crosses from one to the other; the
        // block's kind, the module type, the program version and the references decide.
        source.nMode = c.targetMode == DOC_MODE_LAD ? DOC_MODE_LAD : DOC_MODE_FBD;
        source.machine.MachineType = c.sourceType;
        source.machine.MachineVersion = c.sourceVersion;
        // Numbers of blocks the source had. A contact on 9005 is refused when 9005 is listed here,
        // while one reading input 100 is accepted.
        source.presentRefs = c.presentRefs;
        CString text;
        BOOL takeLines = TRUE;
        const BOOL accepted = view.PasteConvert(source, &text, &takeLines);
        if (c.text) {
            // EXPECT rather than ASSERT, so that a failed row still reaches the cleanup below.
            EXPECT_FALSE(accepted);
            EXPECT_EQ(text, c.text(target.get(), b));
        } else {
            EXPECT_TRUE(accepted) << text.ToUtf8();
        }
        // Taken out of the selection before it is deleted, so the view is not left with a pointer
        // to a freed block.
        view.m_selBlocks.RemoveAll();
        delete b;
    }
}

} // namespace
