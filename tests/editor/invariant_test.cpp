// Seeded random edit sequences through the view's mouse and key handlers on
// function block and ladder programs: after every step the document
// invariants hold, and undoing step by step gives back, byte for byte, the
// program as each earlier edit left it; redoing gives back the later ones.
#include "blocks/kinds/msgtext.h"
#include "editor_fixture.h"
#include "invariants.h"
#include "lcd/widget.h"
#include "platform/clipboard.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <random>

namespace {

// Builds a small program, edits it at random through the view's handlers and checks it after each
// step. RunSequence keeps the stored bytes of the program in a list indexed by undo level, so an
// undo or redo can be compared with what the edit at that level left. New edits cut that list back
// in the same way as they replace the redo levels. The second test turns to the checker itself: it
// breaks the start program in one way at a time, expects a report, repairs it and expects none.
// Its repairs rely on the order and numbers in which BuildStart adds blocks.
class InvariantTest : public EditorTest {
protected:
    // Gates wired into a chain from an input, or ladder contacts; with a
    // message text whose fields show each of them.
    void BuildStart(CZorelDoc* doc, bool withText = false)
    {
        BuildBlocks(doc);
        if (!withText)
            return;
        // Collected before the message text is added, so the text gets no field that shows itself.
        std::vector<CBlockObj*> shown;
        for (CObject* o : doc->m_blockList)
            shown.push_back(static_cast<CBlockObj*>(o));
        auto* text = dynamic_cast<CBlockMSGTEXT*>(CDiagramViewBase::CreateBlockByType(810));
        ASSERT_NE(text, nullptr);
        text->m_ptPos = CPoint(400, 400);
        text->m_size = CSize(25, 40);
        // AddBlock gives the block its number. The checker test counts on this one coming last,
        // after the input and the four gates, with number 9004.
        ASSERT_TRUE(doc->AddBlock(text));
        for (size_t i = 0; i < shown.size(); ++i) {
            const int line = static_cast<int>(i % 8);
            auto* w = new CWidget(0, 0, 50, 36, 0x808080);
            w->m_nRow = line % 4 + 1;
            w->m_nCol = 1 + 3 * static_cast<int>(i / 8);
            w->m_nWidth = 2;
            w->m_nKind = 0;
            w->m_nItem = 0;
            w->m_nValueIndex = -1;
            // Ties the field to its block by pointer and by number. The checker reports a field in
            // which either one is wrong.
            w->ShowBlock(shown[i]);
            text->GetWidgetVector(line).Add(w);
        }
    }
    void BuildBlocks(CZorelDoc* doc)
    {
        doc->m_rectDiagram = CRect(0, 0, 900, 700);
        if (doc->m_nMode == DOC_MODE_LAD) {
            // The rail goes into the ladder list, not the block list, so the random block choice
            // never picks it; pinPoint gets it through GetPowerRail. It spans y = 4 to 696 of a
            // diagram 700 high.
            auto* rail = new CPowerBusObj(951);
            rail->m_ptPos = CPoint(20, 4);
            rail->m_size = CSize(4, 692);
            doc->m_ladderList.AddTail(rail);
            // The three contacts stand at x = 80, 140 and 200 and are left unwired, so lines in a
            // ladder program come only from the random steps.
            for (int i = 0; i < 3; ++i) {
                auto* make = new CBlockMake(700);
                make->m_ptPos = CPoint(80 + 60 * i, 100);
                make->m_size = CSize(25, 36);
                ASSERT_TRUE(doc->AddBlock(make));
            }
            return;
        }
        auto* in = new CBlockIn(600);
        in->m_ptPos = CPoint(60, 100);
        in->m_size = CSize(25, 36);
        ASSERT_TRUE(doc->AddBlock(in));
        CBlockObj* prev = in;
        for (int i = 0; i < 4; ++i) {
            auto* gate = new CBlockLogic(300 + i);
            // Each gate sits 100 further right and 30 lower than the one before, from (160, 100)
            // to (460, 190), so the wires between gates need a bend.
            gate->m_ptPos = CPoint(160 + 100 * i, 100 + 30 * i);
            gate->m_size = CSize(25, 40);
            ASSERT_TRUE(doc->AddBlock(gate));
            CRect in0, out;
            doc->GetPinPoint(&in0, gate, 0);
            doc->GetPinPoint(&out, prev, BLOCK_FIRST_OUTPUT);
            // Wire stores a straight route of two points with the source end first. SetElbowRoute
            // then replaces it with a route of level and upright segments, four points long, which
            // the checker requires and the fault table edits by index.
            CConnectLineObj* line = Wire(doc, gate, prev, in0.CenterPoint(), out.CenterPoint());
            // The route runs from the first end to the second.
            CDiagramViewBase::SetElbowRoute(line);
            // A connection is held twice, as block pointers on the line and as numbers on the line
            // and in the sink's source entry. The numbers exist only after AddBlock, and the
            // checker reports a source that disagrees with the line.
            line->m_nBlock1 = gate->m_nNumber;
            line->m_nBlock2 = prev->m_nNumber;
            gate->m_nSource[0] = prev->m_nNumber;
            prev = gate;
        }
    }

    void RunSequence(int mode, unsigned seed)
    {
        // Printed before the first step, so the log names the sequence even if it ends without a
        // test failure being reported, as in a crash. The trace below adds the same data to each
        // failure.
        std::printf("edit sequence: mode %d seed %u\n", mode, seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + " mode " + std::to_string(mode));
        auto doc = NewDoc(mode);
        BuildStart(doc.get(), true);
        TestView view(doc.get());
        view.m_sizeScroll = CSize(900, 700);
        SetActiveBlockView(&view);
        CRecordingMessageSink boxes;
        CScopedMessageSink scope(&boxes);
        // Copies go to the clipboard of the process and are pasted into this
        // program and into a second one of the same language.
        CProcessClipboard clipboard;
        AfxSetClipboard(&clipboard);
        auto otherDoc = NewDoc(mode);
        otherDoc->m_rectDiagram = CRect(0, 0, 900, 700);
        TestView other(otherDoc.get());
        // As after opening a file: the program as built is the first level.
        doc->m_UndoManager.ResetToNothing();
        ASSERT_TRUE(view.SaveUndoSnapshot());
        // The index into this list is the undo level, so it is sized to reach the current level,
        // and its last entry is the program as built.
        std::vector<std::vector<BYTE>> states(static_cast<size_t>(doc->m_UndoManager.GetLevel()) + 1);
        states.back() = doc->StoreProgram();

        std::mt19937 rng(seed);
        // The numbers of mt19937 are fixed by the C++ standard, unlike those of the library's
        // distributions, so the remainder is taken directly. n must be above zero, which is why
        // the callers test for empty lists first.
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // x runs from -30 to 929 and y from -30 to 729 on a diagram of 900 by 700, so some presses
        // land outside it on every side.
        const auto point = [&] { return CPoint(pick(960) - 30, pick(760) - 30); };
        // Moves a point by at most 40 units each way along both axes.
        const auto near = [&](CPoint p) { return CPoint(p.x + pick(81) - 40, p.y + pick(81) - 40); };
        // Picks a point inside a random block, or any point at all once the edits have removed
        // every block.
        const auto blockPoint = [&] {
            if (doc->m_blockList.IsEmpty())
                return point();
            auto* b = static_cast<CBlockObj*>(doc->m_blockList.GetAt(doc->m_blockList.FindIndex(pick(
                static_cast<int>(doc->m_blockList.GetCount())))));
            return CPoint(b->m_ptPos.x + pick(b->m_size.cx), b->m_ptPos.y + pick(b->m_size.cy));
        };
        // A pin in use of a random block (or a point on the ladder rail), at its line point.
        const auto pinPoint = [&] {
            // Undo and redo read the program anew: the rail of a step ago is gone.
            CBlockObj* rail = doc->GetPowerRail();
            // With a rail present, one choice in five falls on it, at any height.
            if (rail && pick(5) == 0) {
                CRect r;
                rail->GetRect(&r);
                return CPoint(r.left + pick(3), r.top + pick(r.Height()));
            }
            if (doc->m_blockList.IsEmpty())
                return point();
            auto* b = static_cast<CBlockObj*>(doc->m_blockList.GetAt(doc->m_blockList.FindIndex(pick(
                static_cast<int>(doc->m_blockList.GetCount())))));
            // Gathers the usable pins first, so that the choice among them is even. A block
            // without one, or a pin whose place cannot be found, falls back to a point on some
            // block.
            std::vector<int> pins;
            for (int pin = 0; pin < BLOCK_PIN_COUNT; ++pin)
                if (b->IsPinInUse(pin) && b->m_nPinKind[pin] != 0)
                    pins.push_back(pin);
            CRect r;
            if (pins.empty() || !doc->GetPinPoint(&r, b, pins[static_cast<size_t>(pick(static_cast<int>(pins.size())))]))
                return blockPoint();
            return r.CenterPoint();
        };
        const auto randomLine = [&]() -> CConnectLineObj* {
            if (doc->m_lineList.IsEmpty())
                return nullptr;
            return static_cast<CConnectLineObj*>(
                doc->m_lineList.GetAt(doc->m_lineList.FindIndex(pick(static_cast<int>(doc->m_lineList.GetCount())))));
        };
        // The middle of a route segment that does not touch a pin when the route has one.
        const auto segmentMiddle = [&](CConnectLineObj* line) {
            const auto& r = line->m_route.Vector();
            const size_t n = r.size();
            size_t i = 0;
            // The first and last segments touch pins and are left out. With four points only
            // segment 1 remains; with six, the choice is among segments 1 to 3. Three points offer
            // two segments that both touch a pin, and two points offer just segment 0. The route
            // must have at least two points.
            if (n >= 4)
                i = 1 + static_cast<size_t>(pick(static_cast<int>(n - 3)));
            else if (n == 3)
                i = static_cast<size_t>(pick(2));
            return CPoint((r[i].x + r[i + 1].x) / 2, (r[i].y + r[i + 1].y) / 2);
        };
        const int fbdTypes[] = {300, 301, 304, 306, 307, 600, 605, 607, 608, 610};
        const int ladTypes[] = {700, 701, 702, 703, 704};

        // A step may add one undo level at most, as checked after the switch, so stopping short of
        // the limit keeps the levels, and with them the list of states, below kMaxLevel.
        for (int step = 0; step < 60 && doc->m_UndoManager.GetLevel() < CUndoManager::kMaxLevel - 2; ++step) {
            const int level = doc->m_UndoManager.GetLevel();
            const UINT ctrl = pick(4) == 0 ? MK_CONTROL : 0;
            std::string what;
            // Cases 0 to 19 are named, so 20 to 22 fall to the default: deleting has three chances
            // in 23, dragging two and the other steps one.
            switch (pick(23)) {
            case 0: {
                what = "insert";
                view.m_nEditMode = EDIT_MODE_INSERT;
                view.m_nInsertType = mode == DOC_MODE_LAD ? ladTypes[pick(5)] : fbdTypes[pick(10)];
                const CPoint p = point();
                view.LeftPress(MK_LBUTTON, p);
                view.LeftRelease(0, p);
                // The view is put back into select mode by hand, since the check after the switch
                // expects that mode at the end of every step.
                view.m_nEditMode = EDIT_MODE_SELECT;
                break;
            }
            case 1:
            case 2: {
                what = "drag";
                // Two drags in three start on a block; the others start anywhere, including empty
                // space and points outside the diagram.
                CPoint p = pick(3) ? blockPoint() : point();
                view.LeftPress(MK_LBUTTON | ctrl, p);
                // Counts down to zero inclusive, so there are one to six moves, each starting from
                // the last position.
                for (int k = pick(6); k >= 0; --k) {
                    p = near(p);
                    view.MouseMoveTo(MK_LBUTTON | ctrl, p, p);
                }
                view.LeftRelease(ctrl, p);
                break;
            }
            case 3: {
                what = "click";
                const CPoint p = blockPoint();
                view.LeftPress(MK_LBUTTON | ctrl, p);
                view.LeftRelease(ctrl, p);
                break;
            }
            case 4: {
                what = "arrow";
                const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
                view.EditKey(keys[pick(4)]);
                break;
            }
            case 5:
                what = "align";
                // The same guard as for distributing: with fewer than two blocks selected the step
                // does nothing, and the undo level stays as it was.
                if (view.m_selBlocks.GetCount() >= 2)
                    view.AlignSelection(pick(2));
                break;
            case 6:
                what = "distribute";
                if (view.m_selBlocks.GetCount() >= 2) {
                    view.m_nSpacing = 10 + pick(40);
                    view.DistributeSelection(pick(2));
                }
                break;
            case 7: {
                what = "comment";
                view.m_nEditMode = EDIT_MODE_INSERT_COMMENT;
                const CPoint p = point();
                view.LeftPress(MK_LBUTTON, p);
                view.LeftRelease(0, p);
                view.m_nEditMode = EDIT_MODE_SELECT;
                break;
            }
            case 8:
                what = "double click";
                // The point may miss the block by up to 40 units. TestView only records a request
                // for block properties, so no dialog opens here.
                view.LeftDoubleClick(0, near(blockPoint()));
                break;
            case 9: {
                what = "right click";
                const CPoint p = blockPoint();
                view.RightPress(0, p);
                view.RightRelease(0, p);
                break;
            }
            case 10:
                what = "undo";
                if (doc->m_UndoManager.CanUndo()) {
                    view.UndoEdit();
                    // The level must move by exactly one before it can serve as an index, hence
                    // the assertion ahead of the comparison of the stored bytes.
                    ASSERT_EQ(doc->m_UndoManager.GetLevel(), level - 1);
                    EXPECT_EQ(doc->StoreProgram(), states[static_cast<size_t>(level - 1)]) << "step " << step;
                }
                break;
            case 11:
                what = "redo";
                // Undo leaves the later entries of the list in place, so the state above the
                // current level is still there to compare with.
                if (doc->m_UndoManager.CanRedo()) {
                    view.RedoEdit();
                    ASSERT_EQ(doc->m_UndoManager.GetLevel(), level + 1);
                    EXPECT_EQ(doc->StoreProgram(), states[static_cast<size_t>(level + 1)]) << "step " << step;
                }
                break;
            case 12: {
                what = "connect";
                view.m_nEditMode = EDIT_MODE_CONNECT;
                CPoint p = pinPoint();
                view.LeftPress(MK_LBUTTON, p);
                // Up to two detours on the way, then a move onto the target pin, so that the
                // release happens at the place the view saw last.
                for (int k = pick(3); k > 0; --k) {
                    p = near(p);
                    view.MouseMoveTo(MK_LBUTTON, p, p);
                }
                p = pinPoint();
                view.MouseMoveTo(MK_LBUTTON, p, p);
                view.LeftRelease(0, p);
                // Unlike the insert step, this one does not set the mode back itself. After Escape
                // the view must have returned to select mode on its own, or the check after the
                // switch fails.
                view.EditKey(VK_ESCAPE);
                break;
            }
            case 13: {
                what = "line end drop";
                CConnectLineObj* line = randomLine();
                if (!line)
                    break;
                // Select the line, then hold one of its ends and drop it on a pin.
                const CPoint mid = segmentMiddle(line);
                view.LeftPress(MK_LBUTTON, mid);
                view.LeftRelease(0, mid);
                // Read after the selecting click, so that the press below lands on the end as it
                // is now.
                const CPoint end = pick(2) ? line->m_ptStart : line->m_ptEnd;
                view.LeftPress(MK_LBUTTON, end);
                // Leaves the old end first, so the view sees a real drag even when the pin chosen
                // next is the one the line came from.
                CPoint p = near(end);
                view.MouseMoveTo(MK_LBUTTON, p, p);
                p = pinPoint();
                view.MouseMoveTo(MK_LBUTTON, p, p);
                view.LeftRelease(0, p);
                break;
            }
            case 14: {
                what = "segment drag";
                CConnectLineObj* line = randomLine();
                if (!line)
                    break;
                CPoint p = segmentMiddle(line);
                view.LeftPress(MK_LBUTTON, p);
                view.LeftRelease(0, p);
                // The click before this selects the line; this second press at the same point
                // takes hold of the segment, which then follows one to four moves.
                view.LeftPress(MK_LBUTTON, p);
                for (int k = 1 + pick(4); k > 0; --k) {
                    p = near(p);
                    view.MouseMoveTo(MK_LBUTTON, p, p);
                }
                view.LeftRelease(0, p);
                break;
            }
            case 15:
                what = "copy, paste into another program";
                if (!view.m_selBlocks.IsEmpty() || !view.m_selComments.IsEmpty()) {
                    ASSERT_TRUE(view.CopySelection());
                    // No mouse press ever reaches the second view, so its last click is set here.
                    // The second program keeps its pasted blocks from step to step, and its own
                    // invariants are checked after each paste.
                    other.m_ptLastClick = point();
                    other.PasteFromClipboard();
                    for (const std::string& v : CheckDocumentInvariants(otherDoc.get(), &other))
                        ADD_FAILURE() << what << " at step " << step << ": " << v;
                }
                break;
            case 16:
                what = "cut";
                if (!view.m_selBlocks.IsEmpty() || !view.m_selComments.IsEmpty()) {
                    ASSERT_TRUE(view.CopySelection());
                    view.DeleteSelection();
                    // DeleteSelection is followed by an explicit snapshot, here and in the delete
                    // step, whereas the paste step takes none. Without it the program would change
                    // while the undo level, and so the list of states, stayed the same.
                    ASSERT_TRUE(view.SaveUndoSnapshot());
                }
                break;
            case 17:
                what = "paste";
                // Pastes whatever the last copy or cut left on the clipboard, perhaps many steps
                // ago, or nothing if there has been none.
                view.PasteFromClipboard();
                break;
            case 18: {
                what = "cut or join";
                CConnectLineObj* line = randomLine();
                // With a line to hit, two tries in three go to one of its segments; the rest go to
                // a block.
                const CPoint p = line && pick(3) ? segmentMiddle(line) : blockPoint();
                view.m_nEditMode = EDIT_MODE_CUT_JOIN;
                view.LeftPress(MK_LBUTTON, p);
                view.LeftRelease(0, p);
                view.m_nEditMode = EDIT_MODE_SELECT;
                break;
            }
            case 19:
                what = "convert to FBD";
                // In a function block sequence this step does nothing.
                if (mode == DOC_MODE_LAD) {
                    // The ladder program is only read; the new diagram is sound
                    // and its one undo step gives back the empty program.
                    const std::vector<BYTE> before = doc->StoreProgram();
                    auto fbd = NewDoc(DOC_MODE_FBD);
                    fbd->m_rectDiagram = CRect(0, 0, 900, 700);
                    TestView target(fbd.get());
                    target.m_sizeScroll = CSize(900, 700);
                    // Makes the empty diagram the first undo level, as for the main program, so
                    // that one undo after the conversion has something to go back to.
                    fbd->m_UndoManager.ResetToNothing();
                    ASSERT_TRUE(target.SaveUndoSnapshot());
                    const std::vector<BYTE> empty = fbd->StoreProgram();
                    target.ConvertLadderProgram(doc.get());
                    ASSERT_EQ(doc->StoreProgram(), before);
                    for (const std::string& v : CheckDocumentInvariants(fbd.get(), &target))
                        ADD_FAILURE() << "converted at step " << step << ": " << v;
                    // A single undo must suffice, so the conversion has to record itself as one
                    // level however many blocks and lines it creates.
                    target.UndoEdit();
                    ASSERT_EQ(fbd->StoreProgram(), empty);
                }
                break;
            default:
                what = "delete";
                if (!view.m_selBlocks.IsEmpty() || !view.m_selLines.IsEmpty() || !view.m_selComments.IsEmpty()) {
                    view.DeleteSelection();
                    ASSERT_TRUE(view.SaveUndoSnapshot());
                }
                break;
            }
            const int now = doc->m_UndoManager.GetLevel();
            // A step that changed nothing records no level and is skipped here; undo and redo move
            // between known states and must not alter the list.
            if (what != "undo" && what != "redo" && now != level) {
                ASSERT_EQ(now, level + 1) << what << " at step " << step;
                // An edit after an undo replaces the later levels. After going back from level 5
                // to 3, a new edit gives level 4: the list is cut to entries 0 to 3, and the new
                // program becomes entry 4.
                states.resize(static_cast<size_t>(now));
                states.push_back(doc->StoreProgram());
            }
            EXPECT_EQ(view.m_nEditMode, EDIT_MODE_SELECT) << what << " at step " << step;
            // Runs after every kind of step, also after those that had no effect, and takes the
            // view as well because its selection and current line must point into the document.
            for (const std::string& v : CheckDocumentInvariants(doc.get(), &view))
                ADD_FAILURE() << what << " at step " << step << ": " << v;
            // Later steps would build on a program already known to be broken and bury the first
            // failure, so the sequence ends here.
            if (HasFailure())
                return;
        }

        // Back to the start one level at a time, then forward again.
        for (int l = doc->m_UndoManager.GetLevel(); doc->m_UndoManager.CanUndo(); --l) {
            // l follows the manager's level by hand, so entry l - 1 is the program this undo must
            // restore. The loop ends when CanUndo says that the first level is reached.
            view.UndoEdit();
            ASSERT_EQ(doc->StoreProgram(), states[static_cast<size_t>(l - 1)]) << "undo to level " << l - 1;
            ASSERT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty());
        }
        // Starts from the lowest level and climbs through all states again, including any that
        // were still open to redo when the random steps ended.
        for (int l = doc->m_UndoManager.GetLevel(); doc->m_UndoManager.CanRedo(); ++l) {
            view.RedoEdit();
            ASSERT_EQ(doc->StoreProgram(), states[static_cast<size_t>(l + 1)]) << "redo to level " << l + 1;
        }
        SetActiveBlockView(nullptr);
        AfxSetClipboard(nullptr);
    }
};

TEST_F(InvariantTest, RandomEditSequencesKeepTheDocumentSoundAndUndoable)
{
    // The sequences from a fixed list of seeds, so that a failure always
    // means a fault (the fuzz stage searches new inputs); QF_EDIT_SEED=<seed>
    // replays a printed sequence instead.
    const char* replay = std::getenv("QF_EDIT_SEED");
    // With base 1 the function block programs get seeds 1 to 12 and the ladder programs 101 to
    // 112. The variable must hold a number, as std::stoul throws on other text.
    const unsigned base = replay ? static_cast<unsigned>(std::stoul(replay)) : 1;
    for (unsigned i = 0; i < 12; ++i) {
        RunSequence(DOC_MODE_FBD, base + i);
        // A fatal assertion returns only from RunSequence, so the loop has to ask for failures
        // itself before it starts the next sequence.
        if (HasFailure())
            return;
        RunSequence(DOC_MODE_LAD, base + 100 + i);
        if (HasFailure())
            return;
    }
}

TEST_F(InvariantTest, TheCheckerFindsEachKindOfFault)
{
    auto doc = NewDoc();
    BuildStart(doc.get(), true);
    TestView view(doc.get());
    // The start program must pass first; otherwise a report further down could not be put down to
    // the fault just made.
    ASSERT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty());
    // Index 1 is the first gate, numbered 9000, behind the input block, numbered 100. The first
    // line in the list is the wire between these two.
    auto* gate = static_cast<CBlockObj*>(doc->m_blockList.GetAt(doc->m_blockList.FindIndex(1)));
    auto* line = static_cast<CConnectLineObj*>(doc->m_lineList.GetHead());
    // The stray block and line are complete objects that are in no list of the document, so
    // pointers to them can be followed but lead outside it.
    CBlockObj stray(300, 4);
    CConnectLineObj strayLine;
    // Looks the text up at each use, as the last block in the list. The lone connector, which is
    // appended behind it, therefore stands at the end of the table and is removed again by its own
    // repair.
    const auto Text = [&] { return dynamic_cast<CBlockMSGTEXT*>(static_cast<CBlockObj*>(doc->m_blockList.GetTail())); };
    // The message text's field on the gate.
    const auto Field = [&] { return static_cast<CWidget*>(Text()->GetWidgetVector(1).GetAt(0)); };
    // Each repair must restore the exact start state, since the next fault is made on the same
    // document. The numbers 100, 9000 and 9004 are those AddBlock gave in BuildStart, so a change
    // to the blocks or their order there has to be followed here.
    const struct {
        const char* name;
        std::function<void()> breakIt, mendIt;
    } faults[] = {
        {"duplicate number", [&] { gate->m_nNumber = 100; }, [&] { gate->m_nNumber = 9000; }},
        {"number the lookup does not follow", [&] { Text()->m_nNumber = 9050; }, [&] { Text()->m_nNumber = 9004; }},
        {"source disagrees", [&] { gate->m_nSource[0] = 52; }, [&] { gate->m_nSource[0] = 100; }},
        {"pin not in use", [&] { line->m_nPin1 = 7; }, [&] { line->m_nPin1 = 0; }},
        {"line end outside", [&] { line->m_pBlock2 = &stray; },
         [&] { line->m_pBlock2 = static_cast<CBlockObj*>(doc->m_blockList.GetHead()); }},
        {"reference outside", [&] { gate->m_pRefBlock[2] = &stray; }, [&] { gate->m_pRefBlock[2] = nullptr; }},
        {"selection outside", [&] { view.m_selBlocks.AddTail(&stray); }, [&] { view.m_selBlocks.RemoveAll(); }},
        {"current line outside", [&] { view.m_pCurLine = &strayLine; }, [&] { view.m_pCurLine = nullptr; }},
        {"slanting segment", [&] { line->m_route[1].y += 3; }, [&] { line->m_route[1].y -= 3; }},
        {"seven route points",
         [&] {
             // The elbow route has four points, so three more make seven. The repair cuts the
             // route back to four.
             for (int k = 0; k < 3; ++k)
                 line->m_route.Add(line->m_ptEnd);
         },
         [&] { line->m_route.SetSize(4); }},
        {"end off its pin",
         [&] {
             // The end and the first route point move together, so they still agree with each
             // other and only the distance to the pin is wrong. The next entry moves a route point
             // alone to test the opposite case.
             line->m_ptStart.x += 2;
             line->m_route[0].x += 2;
         },
         [&] {
             line->m_ptStart.x -= 2;
             line->m_route[0].x -= 2;
         }},
        {"end apart from its route", [&] { line->m_route[3].x += 1; }, [&] { line->m_route[3].x -= 1; }},
        {"field outside", [&] { Field()->m_pBlock = &stray; }, [&] { Field()->m_pBlock = gate; }},
        {"field under another number", [&] { Field()->m_nBlockNumber = 9003; },
         [&] { Field()->m_nBlockNumber = 9000; }},
        {"lone male connector",
         [&] { Place(doc.get(), new CBlockMale(900), 5000); },
         [&] { delete static_cast<CBlockObj*>(doc->m_blockList.RemoveTail()); }},
    };
    for (const auto& f : faults) {
        f.breakIt();
        EXPECT_FALSE(CheckDocumentInvariants(doc.get(), &view).empty()) << f.name;
        f.mendIt();
        // Checked after every repair, so an incomplete one is reported under its own name and not
        // as a fault of the entry after it.
        EXPECT_TRUE(CheckDocumentInvariants(doc.get(), &view).empty()) << f.name;
    }
}

} // namespace
