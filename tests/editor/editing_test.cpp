// Editing on the view's core, in diagram units: the block factory table,
// insertion and its limits, selection, dragging and its drop check, the
// arrow keys, alignment, distribution, scrolling while dragging, the double
// click's inversion, the simulation clicks and undo.
#include "blocks/blockfactory.h"
#include "blocks/simclock.h"
#include "document/names.h"
#include "editor/blocklist.h"
#include "editor/blocktypes.h"
#include "editor_fixture.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Drives a test view over a fresh 800 by 600 document with synthetic presses, moves, keys and
// direct calls, then checks positions, selection flags, undo levels and the recorded message
// boxes. The helpers put blocks straight into the document, so a test reaches its starting state
// without going through insertion or its limits. Message boxes go to a recording sink, which lets
// refusals be compared as text. Tests that loop over cases empty the selection before they clear
// the program, because the view's selection lists hold plain pointers to the document's blocks.
class EditingTest : public EditorTest {
protected:
    // The view works on a plain pointer to the document, so the document is made first and must
    // outlive the view.
    void SetUp() override
    {
        m_doc = NewDoc();
        m_doc->m_rectDiagram = CRect(0, 0, 800, 600);
        m_view = std::make_unique<TestView>(m_doc.get());
        SetActiveBlockView(m_view.get());
    }
    // The fixture's members are destroyed only after this returns. Clearing the active view here
    // keeps the registered pointer from outliving the view.
    void TearDown() override { SetActiveBlockView(nullptr); }

    // The block is handed over to the document through Place; the pointer returned is only for
    // looking at it and is not to be used after the program is cleared.
    CBlockObj* Gate(int number, int x, int y, int type = 300)
    {
        auto* b = new CBlockLogic(type);
        return Place(m_doc.get(), b, number, x, y, 40);
    }
    // Tests take the level first and compare differences, so they don't depend on how many
    // snapshots a new document starts with.
    int Level() const { return m_doc->m_UndoManager.GetLevel(); }
    // A click as the window delivers it: press, release.
    void Click(CPoint pt, UINT flags = 0)
    {
        // The press carries MK_LBUTTON and the release doesn't, because Windows reports the
        // buttons still down at the time of the message.
        m_view->LeftPress(flags | MK_LBUTTON, pt);
        m_view->LeftRelease(flags, pt);
    }
    void Drag(CPoint from, CPoint to, UINT flags = 0)
    {
        m_view->LeftPress(flags | MK_LBUTTON, from);
        // The whole distance arrives in one move, so a drag of 10 units is one step of 10 and not
        // ten steps of 1.
        m_view->MouseMoveTo(flags | MK_LBUTTON, to, to);
        m_view->LeftRelease(flags, to);
    }
    std::vector<CString> BoxTexts() const
    {
        // Gives the texts in the order the boxes were raised, since the sink was last cleared.
        // Comparing the whole list also catches an extra box.
        std::vector<CString> out;
        for (const auto& b : m_boxes.Boxes())
            out.push_back(b.text);
        return out;
    }

    // The order of these members matters. The sink must exist before the scope that points to it,
    // and destruction runs backwards: view, document, scope, then sink. The view thus goes before
    // the document it points to.
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
    std::unique_ptr<CZorelDoc> m_doc;
    std::unique_ptr<TestView> m_view;
};

// Compared character for character, so the spelling and spacing must match the string the program
// shows.
const CString kOutside = u"ERROR: Block can not be placed out side of the FBD base";

// ------------------------------------------------------------------ factory

TEST_F(EditingTest, FactoryMakesEveryListedCodeOfItsClass)
{
    // Collects the codes without a maker, so that one failure at the end names them all instead of
    // stopping at the first.
    std::string missing;
    for (const BlockClassEntry& e : BlockClassTable()) {
        std::unique_ptr<CBlockObj> b(CDiagramViewBase::CreateBlockByType(static_cast<UINT>(e.type)));
        if (!HasBlockCreator(e.className)) {
            // A class without a maker gives null, never a stand-in.
            EXPECT_EQ(b, nullptr) << e.type;
            missing += " " + std::to_string(e.type) + ":" + e.className;
            continue;
        }
        ASSERT_NE(b, nullptr) << e.type;
        // Accepts a derived class as well. The codes further down are compared by the exact class
        // name, since a kind-of check against the base class would pass for derived blocks too.
        EXPECT_TRUE(b->IsKindOfName(e.className)) << e.type << " " << e.className;
        EXPECT_EQ(b->m_nType, e.type);
        // The height depends on the number of inputs: 40 units for four inputs, 36 for any other
        // number. The width is 25 either way.
        EXPECT_EQ(b->m_size, CSize(25, b->m_nInputs == 4 ? 40 : 36)) << e.type;
    }
    EXPECT_EQ(missing, "") << "listed codes whose class has no maker";

    // Codes without a class of their own are plain 4-input blocks.
    for (UINT type : {601u, 811u, 885u, 886u, 900u, 901u}) {
        std::unique_ptr<CBlockObj> b(CDiagramViewBase::CreateBlockByType(type));
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->GetRuntimeClass()->m_lpszClassName, "CBlockObj");
        EXPECT_EQ(b->m_nInputs, 4);
        EXPECT_EQ(b->m_size, CSize(25, 40));
    }
}

TEST_F(EditingTest, InsertionKeepsToTheFunctionBlockLimitAndTheCodeBudget)
{
    // Numbers 9000 to 10022, all on one spot; overlapping doesn't matter for the count.
    for (int i = 0; i < 1023; ++i)
        Gate(9000 + i, 100, 100, 307);
    // InsertBlockAt makes and checks the block but doesn't add it to the document, so the test
    // owns the result. The document still holds 1023 blocks afterwards, and the next Gate makes it
    // 1024.
    std::unique_ptr<CBlockObj> last(m_view->InsertBlockAt(307, {200, 200}));
    EXPECT_NE(last, nullptr);
    Gate(10023, 100, 100, 307);
    EXPECT_EQ(m_view->InsertBlockAt(307, {200, 200}), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{u"your program has taken 1024 blocks,can't  add new block"});

    // Budget: 6 bytes short of 24576 takes a NOT (4) but not a XOR (8).
    m_doc->ClearProgram();
    // The box from the block limit is still recorded and would be part of the next comparison.
    m_boxes.Clear();
    // A single block carries nearly the whole budget: 24570 bytes are used. A NOT brings that to
    // 24574, which fits, while a XOR would bring it to 24578.
    Gate(9000, 100, 100)->m_wDeviceSize = kCodeBudgetBytes - 6;
    std::unique_ptr<CBlockObj> notGate(m_view->InsertBlockAt(307, {200, 200}));
    EXPECT_NE(notGate, nullptr);
    EXPECT_EQ(m_view->InsertBlockAt(306, {200, 200}), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{u"Insufficient Resources to create/paste the blocks."});

    // Every kind is charged what it adds to the program's total, also the
    // rotations, the quadratic equation and CRC16.
    for (int type : {834, 879, 856, 300}) {
        // The size is read from a sample block, so the test holds no table of lengths of its own.
        // Kinds without a maker or with no length are skipped.
        std::unique_ptr<CBlockObj> probe(CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type)));
        if (!probe || probe->m_wDeviceSize == 0)
            continue;
        const int size = probe->m_wDeviceSize;
        // An exact fit is refused. With as many bytes left as the block needs, the total would
        // reach 24576 and nothing is inserted; with one byte more it ends at 24575 and the block
        // is made. The total has to stay below the budget, not just within it.
        for (int spare : {size, size + 1}) {
            m_doc->ClearProgram();
            Gate(9000, 100, 100)->m_wDeviceSize = static_cast<WORD>(kCodeBudgetBytes - spare);
            std::unique_ptr<CBlockObj> b(m_view->InsertBlockAt(type, {200, 200}));
            EXPECT_EQ(b != nullptr, spare > size) << type << " with " << spare << " bytes left";
        }
    }

    // Codes without a class of their own are not inserted, and say nothing.
    m_boxes.Clear();
    // The factory does make a plain block for 811, so the refusal comes from the insertion. Unlike
    // the two limits above, it raises no box.
    EXPECT_EQ(m_view->InsertBlockAt(811, {200, 200}), nullptr);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EditingTest, InsertedBlocksSitLeftOfTheClickAndRightOfTheLadderRail)
{
    std::unique_ptr<CBlockObj> fbd(m_view->InsertBlockAt(300, {200, 150}));
    ASSERT_NE(fbd, nullptr);
    // The left edge lies 12 units before the click, half of the width of 25 rounded down: 200 - 12
    // = 188. The y of the click becomes the top unchanged.
    EXPECT_EQ(fbd->m_ptPos, CPoint(188, 150));
    EXPECT_EQ(fbd->m_ptSaved, fbd->m_ptPos);

    auto lad = NewDoc(DOC_MODE_LAD);
    lad->m_rectDiagram = CRect(0, 0, 800, 600);
    TestView view(lad.get());
    auto* rail = new CPowerBusObj(951);
    // The rail covers x 24 to 28. A click at 40 would put the contact at 40 - 12 = 28, right
    // against the rail, so it is moved to 35. A click at 60 gives 48, which is far enough away and
    // stays.
    rail->m_ptPos = CPoint(24, 0);
    rail->m_size = CSize(4, 596);
    lad->m_ladderList.AddTail(rail);
    const struct {
        int x, left;
    } cases[] = {{40, 35}, {60, 48}};
    for (const auto& c : cases) {
        std::unique_ptr<CBlockObj> b(view.InsertBlockAt(700, {c.x, 100}));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_ptPos.x, c.left) << c.x;
    }
}

TEST_F(EditingTest, SelectedYearlyTimersShiftRegistersAndModbusWritesTakeTheSeriesCodeLength)
{
    // The same type code gets a different length depending on the machine type. The last row is a
    // kind whose length doesn't depend on it, and it must keep the 3 bytes set below.
    const struct {
        WORD machine;
        int type;
        WORD size;
    } cases[] = {{0x5388, 411, 14}, {0x1188, 411, 8}, {0x5388, 812, 16}, {0x2188, 812, 12},
                 {0x5188, 814, 22}, {0x1188, 814, 18}, {0x5388, 300, 3}};
    for (const auto& c : cases) {
        m_doc->m_Machine.MachineType = c.machine;
        // A plain CBlockObj is enough here because the length is chosen from the type code, not
        // from the class.
        auto* b = Place(m_doc.get(), new CBlockObj(c.type, 2), 9000);
        // 3 is not the fitted length of any yearly timer, shift register or Modbus row, so a call
        // that did nothing would show.
        b->m_wDeviceSize = 3;
        m_view->SelectBlock(b);
        m_view->FitSelectedCodeLengths();
        EXPECT_EQ(b->m_wDeviceSize, c.size) << c.type << " in " << c.machine;
        // The selection is emptied first; otherwise its lists would keep pointers to blocks that
        // the document is about to drop.
        m_view->ClearSelection(0);
        m_doc->ClearProgram();
    }
    // An inserted Yearly Timer takes the length of the document's series.
    for (const auto& c : {std::pair<WORD, WORD>{0x5388, 14}, {0x1188, 8}}) {
        m_doc->m_Machine.MachineType = c.first;
        std::unique_ptr<CBlockObj> yt(m_view->InsertBlockAt(411, {200, 200}));
        ASSERT_NE(yt, nullptr);
        EXPECT_EQ(yt->m_wDeviceSize, c.second) << c.first;
    }
}

TEST_F(EditingTest, InsertModeAddsOneBlockPerClickWithOneSnapshot)
{
    m_view->m_nEditMode = EDIT_MODE_INSERT;
    // The mode and the type stay set on the view, so the following clicks go on inserting the same
    // kind without setting them again.
    m_view->m_nInsertType = 300;
    const int level = Level();
    Click({200, 200});
    ASSERT_EQ(m_doc->m_blockList.GetCount(), 1);
    auto* b = static_cast<CBlockObj*>(m_doc->m_blockList.GetHead());
    // The first function block of an empty program gets the lowest number of its range.
    EXPECT_EQ(b->m_nNumber, 9000);
    EXPECT_EQ(b->m_ptPos, CPoint(188, 200));
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(m_view->m_nEditMode, EDIT_MODE_INSERT);

    // 10 units inside the left edge: pulled to 25 inside.
    Click({10, 300});
    ASSERT_EQ(m_doc->m_blockList.GetCount(), 2);
    // It is the x of the click that is pulled in, not the block's edge: 10 becomes 25, and the
    // usual 12 units to the left give 13.
    EXPECT_EQ(static_cast<CBlockObj*>(m_doc->m_blockList.GetTail())->m_ptPos, CPoint(25 - 12, 300));
    EXPECT_EQ(Level(), level + 2);

    // On a block nothing is inserted; outside the area string 339 and back to selection.
    Click({195, 210});
    // The first block starts at x 188 and is 25 wide, so the click at 195 lands on it.
    EXPECT_EQ(m_doc->m_blockList.GetCount(), 2);
    Click({900, 300});
    EXPECT_EQ(m_doc->m_blockList.GetCount(), 2);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{kOutside});
    // The mask leaves only the icon bits, so the button style of the box doesn't matter here.
    EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(m_view->m_nBeeps, 1);
    EXPECT_EQ(m_view->m_nEditMode, EDIT_MODE_SELECT);
    // Neither the click on a block nor the refused one saves a snapshot; otherwise undo would have
    // steps that change nothing.
    EXPECT_EQ(Level(), level + 2);
}

TEST_F(EditingTest, ANewLadderContactAsksForItsOperandAtOnce)
{
    struct Case {
        int type;
        bool asks;
    } cases[] = {{700, true}, {701, true}, {702, true}, {703, false}};
    // Each type gets its own document and view, so the counts and the recorded property requests
    // start from nothing.
    for (const Case& c : cases) {
        auto lad = NewDoc(DOC_MODE_LAD);
        lad->m_rectDiagram = CRect(0, 0, 800, 600);
        TestView view(lad.get());
        view.m_nEditMode = EDIT_MODE_INSERT;
        view.m_nInsertType = c.type;
        // Two placed one after the other: each one asks.
        for (CPoint at : {CPoint(200, 200), CPoint(400, 200)}) {
            view.LeftPress(MK_LBUTTON, at);
            view.LeftRelease(0, at);
        }
        ASSERT_EQ(lad->m_blockList.GetCount(), 2) << c.type;
        auto* second = static_cast<CBlockObj*>(lad->m_blockList.GetTail());
        if (!c.asks) {
            // The fourth type is inserted twice like the others but doesn't ask for its
            // properties.
            EXPECT_TRUE(view.m_propertiesOf.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(view.m_propertiesOf.size(), 2u) << c.type;
        // The requests must name the blocks that were just placed, in the order they were placed.
        // Checking the count alone would miss one block being asked for twice.
        EXPECT_EQ(view.m_propertiesOf[0], lad->m_blockList.GetHead()) << c.type;
        EXPECT_EQ(view.m_propertiesOf[1], second) << c.type;
        // Asking for the operand must not end the insert mode, or the second click would place
        // nothing.
        EXPECT_EQ(view.m_nEditMode, EDIT_MODE_INSERT) << c.type;
    }
}

TEST_F(EditingTest, InsertModeOnAFreePinInsertsNothing)
{
    // The body covers x 300 to 325. Both clicks fall outside it, 6 units to the left and 4 to the
    // right, so testing the body alone would take them for free space and insert a block there.
    CBlockObj* gate = Gate(9000, 300, 100);
    m_view->m_nEditMode = EDIT_MODE_INSERT;
    m_view->m_nInsertType = 300;
    Click({294, 108}); // input 0, unwired
    Click({329, 120}); // the output
    EXPECT_EQ(m_doc->m_blockList.GetCount(), 1);
    (void)gate;
}

TEST_F(EditingTest, CommentsAreInsertedInsideTheAreaOnly)
{
    m_view->m_nEditMode = EDIT_MODE_INSERT_COMMENT;
    const int level = Level();
    Click({300, 300});
    ASSERT_EQ(m_doc->m_commentList.GetCount(), 1);
    auto* c = static_cast<CBlockComment*>(m_doc->m_commentList.GetHead());
    // A comment's corner is put exactly at the click, without the 12 units a block is moved to the
    // left.
    EXPECT_EQ(c->m_ptPos, CPoint(300, 300));
    EXPECT_EQ(c->m_ptSaved, c->m_ptPos);
    EXPECT_EQ(Level(), level + 1);
    // A refused point makes no comment.
    Click({850, 300});
    EXPECT_EQ(m_doc->m_commentList.GetCount(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{kOutside});
    EXPECT_EQ(Level(), level + 1);
    // A refused comment leaves the mode as it was, whereas a refused block goes back to selection.
    EXPECT_EQ(m_view->m_nEditMode, EDIT_MODE_INSERT_COMMENT);
}

// ------------------------------------------------------------------ selection

TEST_F(EditingTest, ClickAndCtrlClickSelect)
{
    CBlockObj* a = Gate(9000, 100, 100);
    CBlockObj* b = Gate(9001, 300, 100);
    CBlockObj* c = Gate(9002, 500, 100);
    Click({110, 110});
    EXPECT_EQ(m_view->m_selBlocks.GetCount(), 1);
    EXPECT_EQ(m_view->m_pCurBlock, a);
    // The press may start a drag, so the release has to give up the mouse capture even when
    // nothing moved.
    EXPECT_FALSE(m_view->m_bCaptured);

    // Ctrl+click adds without touching the others and stays in mode 0.
    m_view->LeftPress(MK_CONTROL | MK_LBUTTON, {310, 110});
    // Adding to the selection must not start a drag, so the mode is checked between the press and
    // the release.
    EXPECT_EQ(m_view->m_nEditMode, EDIT_MODE_SELECT);
    m_view->LeftRelease(MK_CONTROL, {310, 110});
    m_view->LeftPress(MK_CONTROL | MK_LBUTTON, {510, 110});
    m_view->LeftRelease(MK_CONTROL, {510, 110});
    EXPECT_TRUE(a->m_bSelected && b->m_bSelected && c->m_bSelected);
    EXPECT_EQ(m_view->m_selBlocks.GetCount(), 3);

    // Ctrl+click on a selected block removes it and drags the rest.
    m_view->LeftPress(MK_CONTROL | MK_LBUTTON, {310, 110});
    EXPECT_EQ(m_view->m_nEditMode, EDIT_MODE_DRAG_BLOCKS);
    EXPECT_FALSE(b->m_bSelected);
    EXPECT_TRUE(m_view->m_bCaptured);
    m_view->MouseMoveTo(MK_CONTROL | MK_LBUTTON, {320, 110}, {320, 110});
    m_view->LeftRelease(MK_CONTROL, {320, 110});
    // The move of 10 units goes to the blocks still selected: 100 becomes 110 and 500 becomes 510,
    // while the block just removed stays at 300, although the press was on it.
    EXPECT_EQ(a->m_ptPos, CPoint(110, 100));
    EXPECT_EQ(b->m_ptPos, CPoint(300, 100));
    EXPECT_EQ(c->m_ptPos, CPoint(510, 100));
    EXPECT_FALSE(m_view->m_bCaptured);

    // A click on empty space clears everything.
    Click({700, 500});
    EXPECT_TRUE(m_view->m_selBlocks.IsEmpty());
    EXPECT_FALSE(a->m_bSelected || c->m_bSelected);
}

TEST_F(EditingTest, RubberBandTakesWhatItOverlapsButNotWhatOnlySharesAnEdge)
{
    CBlockObj* a = Gate(9000, 100, 100);
    CBlockObj* b = Gate(9001, 300, 100);
    CBlockObj* c = Gate(9002, 500, 100);
    // Wire takes the block with the input first and the source second, and the two points in the
    // same order.
    CConnectLineObj* ab = Wire(m_doc.get(), b, a, {294, 108}, {130, 120});
    CConnectLineObj* bc = Wire(m_doc.get(), c, b, {494, 108}, {330, 120});
    const struct {
        const char* name;
        CPoint from, to;
        // The expected values for lines follow their blocks, not the band. The second and third
        // bands both cross the line from a to b, yet it isn't selected; it is taken only where a
        // and b both are.
        bool a, b, c, ab, bc;
    } cases[] = {
        {"overlaps a and b", {90, 90}, {310, 150}, true, true, false, true, false},
        {"shares b's left edge", {200, 90}, {300, 150}, false, false, false, false, false},
        {"drawn backwards over b", {305, 145}, {250, 95}, false, true, false, false, false},
        {"all three", {50, 50}, {600, 200}, true, true, true, true, true},
    };
    for (const auto& k : cases) {
        // Every starting point lies off the blocks, so the press opens a band instead of a drag.
        // The third one starts at y 145, just below b, which ends at y 140, and runs up and to the
        // left.
        Drag(k.from, k.to);
        EXPECT_EQ(m_view->m_nEditMode, EDIT_MODE_SELECT) << k.name;
        EXPECT_EQ(bool(a->m_bSelected), k.a) << k.name;
        EXPECT_EQ(bool(b->m_bSelected), k.b) << k.name;
        EXPECT_EQ(bool(c->m_bSelected), k.c) << k.name;
        EXPECT_EQ(bool(ab->m_bSelected), k.ab) << k.name;
        EXPECT_EQ(bool(bc->m_bSelected), k.bc) << k.name;
        EXPECT_EQ(m_view->m_selLines.GetCount(), int(k.ab) + int(k.bc)) << k.name;
        // A click on empty space clears the flags, so a case can't pass on what the one before it
        // selected.
        Click({700, 500});
    }
}

// ------------------------------------------------------------------ dragging

TEST_F(EditingTest, ADragSavesASnapshotFromTenUnitsOn)
{
    // 10 units in x or in y is enough on its own.
    const struct {
        // The distance is taken for each axis by itself, not along the diagonal. A move of (9, 9)
        // is almost 13 units long but saves nothing, while (10, 0) does.
        int dx, dy;
        bool snapshot;
    } cases[] = {{9, 9, false}, {-9, -9, false}, {10, 0, true}, {-10, 0, true}, {0, 10, true}, {0, -10, true}};
    for (bool comment : {false, true})
        for (const auto& c : cases) {
            CPoint* pos = nullptr;
            if (comment) {
                auto* k = new CBlockComment;
                k->m_ptPos = CPoint(100, 100);
                k->m_size = CSize(40, 16);
                m_doc->m_commentList.AddTail(k);
                pos = &k->m_ptPos;
            } else {
                pos = &Gate(9000, 100, 100)->m_ptPos;
            }
            // Taken after the object is placed, so only what the drag itself saves is counted.
            const int level = Level();
            Drag({110, 110}, {110 + c.dx, 110 + c.dy});
            // The move takes effect in the short cases too; there only the snapshot is left out.
            EXPECT_EQ(*pos, CPoint(100 + c.dx, 100 + c.dy));
            EXPECT_EQ(Level(), level + (c.snapshot ? 1 : 0))
                << (comment ? "comment " : "block ") << c.dx << "," << c.dy;
            EXPECT_TRUE(m_doc->IsModified());
            m_view->ClearSelection(0);
            m_doc->ClearProgram();
        }
}

// A move takes every block and comment whose selected flag is set, listed
// in the selection or not, and the lines at those blocks; what it takes
// follows every change of a flag or of a list made between two moves.
TEST_F(EditingTest, AMoveTakesWhatIsFlaggedSelectedAfterEveryChange)
{
    CBlockObj* a = Gate(9000, 100, 100);
    CBlockObj* b = Gate(9001, 200, 100);
    CBlockObj* c = Gate(9002, 300, 100);
    Wire(m_doc.get(), b, a, {200, 110}, {127, 110});
    Wire(m_doc.get(), c, b, {300, 110}, {227, 110});
    auto* note = new CBlockComment;
    note->m_ptPos = CPoint(100, 300);
    note->m_size = CSize(40, 16);
    m_doc->m_commentList.AddTail(note);
    // Flagged before any move, listed only later.
    auto* late = new CBlockLogic(300);
    late->m_nNumber = 9003;
    late->m_ptPos = CPoint(400, 100);
    late->m_size = CSize(25, 40);
    late->m_bSelected = 1;
    // Owns b once it has left the document. The lines still point to it and the loops below read
    // its flag, so it has to live on through the remaining steps.
    std::unique_ptr<CBlockObj> unlisted;

    const struct {
        const char* change;
        std::function<void()> make;
    } steps[] = {
        {"a clicked", [&] { Click({110, 110}); }},
        {"b flagged, not listed in the selection", [&] { b->m_bSelected = 1; }},
        {"a's flag cleared, still listed", [&] { a->m_bSelected = 0; }},
        {"a flagged block added to the document", [&] { m_doc->m_blockList.AddTail(late); }},
        {"a flagged block taken out of the document",
         [&] {
             m_doc->m_blockList.RemoveAt(m_doc->m_blockList.Find(b));
             unlisted.reset(b);
         }},
        {"the comment flagged", [&] { note->m_bSelected = 1; }},
        {"everything selected", [&] { m_view->SelectAll(); }},
        {"nothing selected", [&] { m_view->ClearSelection(0); }},
    };
    // Different amounts in x and y show up a mix-up of the axes. They are small enough that eight
    // steps stay far from the edges of the area.
    const CSize d(3, 2);
    for (const auto& step : steps) {
        step.make();
        // What a walk of the lists finds flagged, before the move.
        std::vector<std::pair<CPoint*, CPoint>> places;
        for (CObject* o : m_doc->m_blockList) {
            auto* block = static_cast<CBlockObj*>(o);
            places.emplace_back(&block->m_ptPos, block->m_ptPos + (block->m_bSelected ? d : CSize()));
        }
        for (CObject* o : m_doc->m_commentList) {
            auto* k = static_cast<CBlockComment*>(o);
            places.emplace_back(&k->m_ptPos, k->m_ptPos + (k->m_bSelected ? d : CSize()));
        }
        for (CObject* o : m_doc->m_lineList) {
            auto* line = static_cast<CConnectLineObj*>(o);
            // The start belongs to the first block and the end to the second. If only one of them
            // is flagged, just that end moves and the line stretches.
            places.emplace_back(&line->m_ptStart, line->m_ptStart + (line->m_pBlock1->m_bSelected ? d : CSize()));
            places.emplace_back(&line->m_ptEnd, line->m_ptEnd + (line->m_pBlock2->m_bSelected ? d : CSize()));
        }
        m_view->MoveSelection(d.cx, d.cy, nullptr);
        for (const auto& [place, expected] : places)
            EXPECT_EQ(*place, expected) << step.change;
    }
}

TEST_F(EditingTest, ADropOutsideTheAreaPutsTheSelectionBackWhereTheDragStarted)
{
    CBlockObj* a = Gate(9000, 600, 400);
    CBlockObj* b = Gate(9001, 700, 500);
    // Origins from before (a file or a paste) are not where the drag starts.
    a->m_ptSaved = b->m_ptSaved = CPoint(-9999, -9999);
    Drag({50, 50}, {790, 590}); // band over both
    ASSERT_EQ(m_view->m_selBlocks.GetCount(), 2);
    const int level = Level();
    // Large jumps: the move bounds only take back steps that leave the area
    // by their margins; the drop check takes back the rest.
    m_view->LeftPress(MK_LBUTTON, {610, 410});
    m_view->m_ptLastMouse = CPoint(610, 410);
    // Called directly to make one large jump. It would take b to (780, 570), with its right edge
    // at 805 and its bottom at 610, both outside. The other block would still be inside at (680,
    // 470), but the drop is judged for the whole selection, so both go back.
    m_view->MoveSelection(80, 70, nullptr);
    m_view->LeftRelease(0, {690, 480});
    EXPECT_EQ(a->m_ptPos, CPoint(600, 400));
    EXPECT_EQ(b->m_ptPos, CPoint(700, 500));
    EXPECT_TRUE(a->m_bSelected && b->m_bSelected);
    EXPECT_EQ(m_view->m_selBlocks.GetCount(), 2);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{kOutside});
    EXPECT_EQ(m_view->m_nBeeps, 1);
    // A refused drop saves nothing, although the jump was far longer than the 10 units that
    // otherwise call for a snapshot.
    EXPECT_EQ(Level(), level);
}

TEST_F(EditingTest, DraggingTowardsTheEdgeStopsAtTheMoveBounds)
{
    CBlockObj* b = Gate(9000, 740, 100);
    m_view->LeftPress(MK_LBUTTON, {750, 110});
    // Steps of one unit bring the block right up to the limit. A larger step that is refused as a
    // whole could leave it short of there.
    for (int x = 751; x <= 790; ++x)
        m_view->MouseMoveTo(MK_LBUTTON, {x, 110}, {x, 110});
    m_view->LeftRelease(0, {790, 110});
    // Right edge plus its output margin stays below the width.
    EXPECT_LT(b->m_ptPos.x + b->m_size.cx + 5, 800);
    // Together with the check above this leaves one place: x 769. The pointer moved 40 units, but
    // the block only 29.
    EXPECT_GE(b->m_ptPos.x + b->m_size.cx + 6, 800);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EditingTest, AutoScrollStepsAtMostAHundredUnitsNearTheVisibleEdges)
{
    m_view->m_sizeScroll = CSize(2000, 1500);
    m_view->m_rectVisible = CRect(0, 0, 800, 600);
    // The zone at an edge is 10 units deep: x 790 in a view ending at 800 scrolls, 789 doesn't. A
    // step is 100 units or what is left to scroll, whichever is less. With the view ending at 1960
    // of 2000 that is 40; with it starting at 50, going left is 50. A view that already reaches
    // past the end gives 0.
    const struct {
        CRect visible;
        CPoint pt;
        CSize step;
    } cases[] = {
        {{0, 0, 800, 600}, {790, 300}, {100, 0}},
        {{0, 0, 800, 600}, {789, 300}, {0, 0}},
        {{1950, 0, 2750, 600}, {2745, 300}, {0, 0}},
        {{1900, 0, 1960, 600}, {1955, 300}, {40, 0}},
        {{50, 0, 850, 600}, {55, 595}, {-50, 100}},
        {{0, 1000, 800, 1500}, {400, 1005}, {0, -100}},
    };
    for (const auto& c : cases) {
        m_view->m_rectVisible = c.visible;
        EXPECT_EQ(m_view->AutoScrollStep(c.pt.x, c.pt.y), c.step) << c.pt.x << "," << c.pt.y;
    }
    // Only while dragging.
    m_view->m_rectVisible = CRect(0, 0, 800, 600);
    // The first argument tells whether a drag is going on. The point lies within the zone in both
    // calls, so only that argument decides.
    m_view->AutoScroll(FALSE, 795, 300);
    EXPECT_TRUE(m_view->m_scrolls.empty());
    m_view->AutoScroll(TRUE, 795, 300);
    EXPECT_EQ(m_view->m_scrolls, std::vector<CSize>{CSize(100, 0)});
}

TEST_F(EditingTest, ArrowKeysNudgeTheSelectionInsideTheArea)
{
    CBlockObj* b = Gate(9000, 100, 100);
    m_view->SelectBlock(b);
    const int level = Level();
    EXPECT_TRUE(m_view->EditKey(VK_RIGHT));
    EXPECT_TRUE(m_view->EditKey(VK_DOWN));
    EXPECT_EQ(b->m_ptPos, CPoint(101, 101));
    // Each key press moves by one unit and saves a snapshot of its own, unlike a mouse drag, where
    // short moves save none.
    EXPECT_EQ(Level(), level + 2);
    // At the right margin the block stays where it was, without a snapshot.
    b->m_ptPos = CPoint(800 - 25 - 6, 100);
    // The key counts as handled even if the block can't move; only keys that are no editing keys
    // give false.
    EXPECT_TRUE(m_view->EditKey(VK_RIGHT));
    EXPECT_EQ(b->m_ptPos.x, 800 - 25 - 6);
    EXPECT_EQ(Level(), level + 2);
    EXPECT_FALSE(m_view->EditKey('A'));
}

TEST_F(EditingTest, SegmentsKeepSixUnitsOfStubInFrontOfAPin)
{
    CBlockObj* src = Gate(9000, 100, 100);
    CBlockObj* dst = Gate(9001, 300, 100);
    auto* line = Wire(m_doc.get(), dst, src, {294, 108}, {130, 120});
    // A 4-point route: from the input end (294,108) over x 200 to the output end (130,120).
    line->m_route.RemoveAll();
    for (CPoint p : {CPoint(294, 108), CPoint(200, 108), CPoint(200, 120), CPoint(130, 120)})
        line->m_route.Add(p);
    // Picks the vertical part at x 200, the one that can be shifted sideways between the two pins.
    m_view->m_nSegment = 2;
    m_view->m_nSegmentOrientation = 0;
    // The pins' ends are at x 294 and 130. At 288 and 136 exactly 6 units of stub are left, which
    // is allowed; 289 and 135 leave 5 and are too close.
    const struct {
        int x;
        bool tooClose;
    } cases[] = {{288, false}, {289, true}, {136, false}, {135, true}};
    for (const auto& c : cases)
        EXPECT_EQ(bool(m_view->IsSegmentTooClose(c.x, line)), c.tooClose) << c.x;

    // A selected straight line dragged first gains a midpoint and nothing moves.
    auto* straight = Wire(m_doc.get(), dst, src, {294, 124}, {130, 124});
    m_view->m_nSegmentOrientation = -1;
    m_view->MoveLineSegment(5, 5, straight, nullptr);
    EXPECT_EQ(straight->m_route.GetSize(), 3);
    // The new point is halfway between the ends: (294 + 130) / 2 = 212. The shift of (5, 5) passed
    // in isn't applied by this first call.
    EXPECT_EQ(straight->m_route[1], CPoint(212, 124));
}

// ------------------------------------------------------------------ align and distribute

TEST_F(EditingTest, AlignVerticallyTakesTheFirstBlocksLeftForBlocksCommentsAndRoutes)
{
    CBlockObj* first = Gate(9000, 100, 100);
    CBlockObj* second = Gate(9001, 160, 300);
    CBlockObj* far = Gate(9002, 500, 500);
    auto* comment = new CBlockComment;
    comment->m_ptPos = CPoint(90, 50);
    comment->m_size = CSize(40, 16);
    m_doc->m_commentList.AddTail(comment);
    // A 6-point route from second's output round to far's input 0.
    auto* line = new CConnectLineObj;
    line->m_pBlock1 = second;
    line->m_nPin1 = BLOCK_FIRST_OUTPUT;
    line->m_pBlock2 = far;
    line->m_nPin2 = 0;
    line->m_ptStart = CPoint(187, 320);
    line->m_ptEnd = CPoint(494, 508);
    for (CPoint p : {CPoint(187, 320), CPoint(240, 320), CPoint(240, 400), CPoint(480, 400), CPoint(480, 508),
                     CPoint(494, 508)})
        line->m_route.Add(p);
    m_doc->m_lineList.AddTail(line);
    // The order counts, as the block selected first gives the left edge. The comment lies further
    // left, at 90, but moves to 100 like the others.
    for (CBlockObj* b : {first, second})
        m_view->SelectBlock(b);
    m_view->SelectComment(comment);
    const int level = Level();
    m_view->AlignSelection(0);
    EXPECT_EQ(second->m_ptPos, CPoint(100, 300));
    EXPECT_EQ(comment->m_ptPos, CPoint(100, 50));
    // The vertical part is placed anew, not shifted along with the block. Moving it by the block's
    // 60 units would give 180; it ends at 150, which is 50 to the right of the common left edge.
    EXPECT_EQ(line->m_route[1].x, 150);
    EXPECT_EQ(line->m_route[2].x, 150);
    EXPECT_TRUE(first->m_bSelected && second->m_bSelected && comment->m_bSelected);
    EXPECT_FALSE(far->m_bSelected);
    EXPECT_EQ(Level(), level + 1);
    // Already aligned: nothing moves, no snapshot.
    m_view->AlignSelection(0);
    EXPECT_EQ(Level(), level + 1);
}

TEST_F(EditingTest, DistributePlacesBlocksAtAFixedPitchInPositionOrder)
{
    const struct {
        // Axis 1 spreads along x and axis 0 along y. The lowest position stays and the others
        // follow in order of position: 50, 120, 300 become 50, 90, 130. The pitch is more than the
        // spacing: 40 units for a spacing of 10 across, 60 for a spacing of 20 down.
        int axis, spacing;
        std::vector<int> at, expected;
    } cases[] = {
        {1, 10, {50, 300, 120}, {50, 130, 90}},
        {0, 20, {100, 400, 200}, {100, 220, 160}},
    };
    for (const auto& c : cases) {
        std::vector<CBlockObj*> blocks;
        for (size_t i = 0; i < c.at.size(); ++i) {
            const int pos = c.at[i];
            CBlockObj* b = c.axis == 1 ? Gate(9000 + int(i), pos, 100) : Gate(9000 + int(i), 100, pos);
            m_view->SelectBlock(b);
            blocks.push_back(b);
        }
        m_view->m_nSpacing = c.spacing;
        m_view->DistributeSelection(c.axis);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(c.axis == 1 ? blocks[i]->m_ptPos.x : blocks[i]->m_ptPos.y, c.expected[i]) << i;
        auto* head = static_cast<CBlockObj*>(m_view->m_selBlocks.GetHead());
        auto* tail = static_cast<CBlockObj*>(m_view->m_selBlocks.GetTail());
        // The selection list itself is put in order of position. The second block was selected
        // before the third but lies furthest out, so it ends up at the tail.
        EXPECT_EQ(head, blocks[0]);
        EXPECT_EQ(tail, blocks[1]);
        m_view->ClearSelection(0);
        m_doc->ClearProgram();
    }
}

// ------------------------------------------------------------------ double click, undo

TEST_F(EditingTest, DoubleClickOnADigitalInputPinTogglesItsInversionAsAnEdit)
{
    CBlockObj* gate = Gate(9000, 300, 100);
    // Gate saves nothing by itself. Without this snapshot undo would have no state to return to
    // that holds the block.
    m_view->SaveUndoSnapshot();
    const int level = Level();
    m_view->LeftDoubleClick(0, {294, 108});
    EXPECT_EQ(gate->m_bInvert[0], 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Level(), level + 1);
    m_view->UndoEdit();
    ASSERT_EQ(m_doc->m_blockList.GetCount(), 1);
    // Read from the list again and not through the old pointer, because undo restores the program
    // and the objects may be new ones.
    EXPECT_EQ(static_cast<CBlockObj*>(m_doc->m_blockList.GetHead())->m_bInvert[0], 0);

    // Not below 9000, not in a ladder diagram.
    auto* input = Place(m_doc.get(), new CBlockObj(300, 4), 500, 300, 300, 40);
    m_view->LeftDoubleClick(0, {294, 308});
    EXPECT_EQ(input->m_bInvert[0], 0);
}

TEST_F(EditingTest, UndoAndRedoGiveBackEachStepByteForByte)
{
    m_view->m_nEditMode = EDIT_MODE_INSERT;
    m_view->m_nInsertType = 300;
    Click({200, 200});
    const auto afterInsert = m_doc->StoreProgram();
    // Insert mode stays on after a click, so without this the drag below would not be taken as
    // one.
    m_view->m_nEditMode = EDIT_MODE_SELECT;
    Drag({195, 210}, {235, 250});
    const auto afterDrag = m_doc->StoreProgram();
    // Makes sure the drag changed the stored program; if both states were equal, the comparisons
    // below would prove nothing.
    ASSERT_NE(afterInsert, afterDrag);
    m_view->UndoEdit();
    EXPECT_EQ(m_doc->StoreProgram(), afterInsert);
    // The drag left the block selected. Undo has to empty the selection, which would otherwise
    // still refer to the program as it was before.
    EXPECT_TRUE(m_view->m_selBlocks.IsEmpty());
    m_view->RedoEdit();
    EXPECT_EQ(m_doc->StoreProgram(), afterDrag);
}

// ------------------------------------------------------------------ simulation clicks

TEST_F(EditingTest, SimulationClicksOperateInputsByTheirSimulationMode)
{
    // The clock belongs to the process, not to the fixture, so the setting stays when a test ends.
    // This test leaves it paused.
    ProcessSimClock().SetRunning(TRUE);
    const struct {
        // Mode 1 gives 1 only while the button is held and mode 2 gives 0 only while it is held.
        // Mode 0 flips the value at the press and the release leaves it alone, so it is tried from
        // both states.
        int mode, before, afterPress, afterRelease;
    } cases[] = {{1, 0, 1, 0}, {2, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 0}};
    for (const auto& c : cases) {
        auto* in = Place(m_doc.get(), new CBlockIn(600), 100, 100, 100);
        in->m_nPar[27] = c.mode;
        // Q() gives a reference to the output value, so the state before the press can be set
        // through it.
        in->Q() = c.before;
        m_view->m_nEditMode = EDIT_MODE_SIMULATION;
        m_view->LeftPress(MK_LBUTTON, {110, 110});
        EXPECT_EQ(in->Q(), c.afterPress) << c.mode << "/" << c.before;
        m_view->LeftRelease(0, {110, 110});
        EXPECT_EQ(in->Q(), c.afterRelease) << c.mode << "/" << c.before;
        EXPECT_EQ(in->m_bPinChanged[BLOCK_FIRST_OUTPUT], 1);
        m_doc->ClearProgram();
    }
    // Paused: a press changes nothing.
    ProcessSimClock().SetRunning(FALSE);
    // The view is still in simulation mode from the loop, so the stopped clock is what holds the
    // press back.
    auto* in = Place(m_doc.get(), new CBlockIn(600), 100, 100, 100);
    m_view->LeftPress(MK_LBUTTON, {110, 110});
    EXPECT_EQ(in->Q(), 0);
}

TEST_F(EditingTest, ACoilClickedInSimulationSwitchesItsContacts)
{
    auto lad = NewDoc(DOC_MODE_LAD);
    TestView view(lad.get());
    auto* coil = Place(lad.get(), new CBlockRelayCoil(703), 30000, 300, 100);
    coil->m_nRefNumber = 1316;
    // The coil and both contacts get power at their input, so their outputs show the state of the
    // contact and not a missing supply.
    coil->m_nPinValue[0] = 1;
    auto* make = Place(lad.get(), new CBlockMake(700), 30001, 100, 200);
    // The contacts name the coil by its block number; this is how a click on the coil finds the
    // ones to switch.
    make->m_nRefNumber = 30000;
    make->m_nPinValue[0] = 1;
    auto* brk = Place(lad.get(), new CBlockBreak(701), 30002, 100, 300);
    brk->m_nRefNumber = 30000;
    brk->m_nPinValue[0] = 1;
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    EXPECT_EQ(view.ClassifySimulationPress(coil), CDiagramViewBase::SIM_PRESS_COIL);
    view.LeftPress(MK_LBUTTON, {310, 110});
    EXPECT_EQ(coil->m_nContactState, 1);
    EXPECT_EQ(coil->Q(), 1);
    EXPECT_EQ(make->m_nContactState, 1);
    EXPECT_EQ(make->Q(), 1);
    // The break contact works the other way round: the coil going to 1 opens it, and its output
    // drops although its input still has power.
    EXPECT_EQ(brk->m_nContactState, 0);
    EXPECT_EQ(brk->Q(), 0);
}

} // namespace

namespace {

TEST_F(EditingTest, GoToBlockListsBlocksByLabelInKeyOrder)
{
    // The kind names are taken from the program's own table, so the expected texts hold whatever
    // the names are.
    const CString in = GetBlockKindName(600), andName = GetBlockKindName(300), make = GetBlockKindName(700);
    Place(m_doc.get(), new CBlockIn(600), 132);
    Place(m_doc.get(), new CBlockIn(600), 101);
    Place(m_doc.get(), new CBlockIn(600), 100);
    Place(m_doc.get(), new CBlockLogic(300), 9012);
    // Placed before the contact with the lower number, so an order that merely followed the block
    // list would show.
    auto* contactB = Place(m_doc.get(), new CBlockMake(700), 30007);
    contactB->m_nRefNumber = 101;
    auto* contactA = Place(m_doc.get(), new CBlockMake(700), 30003);
    contactA->m_nRefNumber = 101;
    auto* shiftBit = Place(m_doc.get(), new CBlockMake(700), 30010);
    shiftBit->m_nRefNumber = 1017;
    Place(m_doc.get(), new CBlockMale(900), 5000);  // not listed
    Place(m_doc.get(), new CBlockObj(601, 4), 1200); // no row: not listed

    const auto entries = BuildSelectBlockEntries(m_doc.get());
    std::vector<CString> texts;
    std::vector<int> numbers;
    for (const auto& e : entries) {
        texts.push_back(e.text);
        numbers.push_back(e.number);
    }
    EXPECT_EQ(texts, (std::vector<CString>{u"B0012" + andName, u"I000" + in, u"I001" + in, u"I001" + make,
                                           u"I001" + make, u"I100" + in, u"S1.01" + make}));
    // The two contacts on I001 come in the order of their own numbers.
    EXPECT_EQ(numbers, (std::vector<int>{9012, 100, 101, 30003, 30007, 132, 30010}));
    // The key differs from the text shown: it holds the plain offset in four digits, 132 - 100 =
    // 32, while the label reads I100.
    EXPECT_EQ(entries[5].key, u"I0032" + in);
}

TEST_F(EditingTest, SelectBlockAndScrollCentresTheBlockAndSelectsItAlone)
{
    CBlockObj* a = Gate(9000, 100, 100);
    // Odd coordinates on purpose: at a zoom of 1.5 they give halves, which show how the result is
    // rounded.
    CBlockObj* b = Gate(9001, 401, 301);
    m_view->SelectBlock(a);
    m_view->m_pCurBlock = a;
    m_doc->m_fZoom = 1.5f;
    m_view->SelectBlockAndScroll(9001);
    // The block's position times the zoom with the fraction cut off: 401 * 1.5 = 601.5 gives 601,
    // and 301 * 1.5 = 451.5 gives 451.
    EXPECT_EQ(m_view->m_ptCentred, CPoint(601, 451));
    EXPECT_FALSE(a->m_bSelected);
    EXPECT_TRUE(b->m_bSelected);
    EXPECT_EQ(m_view->m_selBlocks.GetCount(), 1);
    // Unlike a click, this selects the block without making it the current one, and it also drops
    // the old current block.
    EXPECT_EQ(m_view->m_pCurBlock, nullptr);
}

} // namespace

namespace {

TEST_F(EditingTest, ARightClickChoosesTheContextMenuByWhatItHit)
{
    CBlockObj* gate = Gate(9000, 100, 100);
    CBlockObj* other = Gate(9001, 300, 100);
    auto* male = Place(m_doc.get(), new CBlockMale(900), 5000, 500, 100);
    Place(m_doc.get(), new CBlockFemale(901), 7000, 500, 300);
    auto* straight = Wire(m_doc.get(), other, gate, {294, 120}, {130, 120});
    // The route runs from the first end to the second.
    straight->m_route.RemoveAll();
    straight->m_route.Add(straight->m_ptStart);
    straight->m_route.Add(straight->m_ptEnd);
    auto* toMale = Wire(m_doc.get(), male, gate, {494, 118}, {130, 120});
    // Ends on the connector at the line's second end, as jump lines are kept.
    std::swap(toMale->m_pBlock1, toMale->m_pBlock2);
    // The pin numbers are swapped along with the blocks, so each one still belongs to its own
    // block.
    std::swap(toMale->m_nPin1, toMale->m_nPin2);
    const struct {
        const char* name;
        CPoint at;
        int popup;
    } cases[] = {
        {"empty space", {700, 500}, 2},
        {"a block", {110, 110}, 0},
        {"a jump connector", {507, 105}, 5},
        {"a line", {200, 120}, 3},
    };
    for (const auto& c : cases) {
        m_view->RightPress(0, c.at);
        m_view->RightRelease(0, c.at);
        // The choice takes no arguments: it goes by what the right press and release before it
        // left in the view.
        EXPECT_EQ(m_view->ChooseContextPopup(), c.popup) << c.name;
    }
    // Two objects selected: the popup for a selection.
    m_view->SelectBlock(gate);
    m_view->SelectBlock(other);
    // The press hits a plain block, which gave popup 0 above. With two objects selected, the
    // selection takes precedence over the block that was hit.
    m_view->RightPress(0, {110, 110});
    EXPECT_EQ(m_view->ChooseContextPopup(), 1);
}

} // namespace
