// Copy, Cut, Paste and Delete through the real diagram windows with the
// keys a user presses (QTest on the offscreen platform, the main frame's
// accelerators): Ctrl+C in one program and Ctrl+V in another, the question
// when function block lines go into a ladder diagram, Ctrl+X and Delete,
// the Cut/Join mode (F11) cutting a line into a connector pair and joining
// it back, each undone with Ctrl+Z.
#include "diagram_window.h"
#include "editor/zorelview.h"
#include "editor_fixture.h"
#include "platform/file.h"
#include "platform/ui/app.h"
#include "resources/app_ids.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

// Drives diagram windows as a user would. Open builds a program in a local document, saves it to
// the temp folder and returns the view opened on the file. Activate, Click and Key then send it
// real events, and the tests read the result back from the view's own document. Message boxes go
// to m_boxes, which records them and hands out answers queued beforehand, so a test can also
// require that none was shown.
class ViewClipTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override
    {
        OpenHost(&m_editorShell);
        m_pMain->LoadAccelTable(IDR_MAINFRAME);
        m_shell.m_screen = CSize(640, 400);
        m_shell.SetCurrentMachineType(0x5388);
    }
    void TearDown() override { CloseHost(); }

    // Opens a program of the language with edge-triggered gates (which both
    // languages take) at the points, the first feeding the second.
    CZorelView* Open(const char16_t* name, int mode, std::initializer_list<CPoint> gates)
    {
        // OnNewDocument takes no language, so the shell must hold it before the document is made.
        m_shell.m_nNextKind = mode;
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_Machine.MachineType = 0x5388;
        std::vector<CBlockObj*> placed;
        for (CPoint p : gates) {
            CBlockObj* block = CDiagramViewBase::CreateBlockByType(301);
            block->m_ptPos = p;
            // ASSERT_TRUE compiles only in a function returning void; this helper returns a view,
            // so it notes a failure and goes on.
            EXPECT_TRUE(doc.AddBlock(block));
            placed.push_back(block);
        }
        // Only the first two gates are joined, and only in a function block program: three points
        // give three blocks and one line, and a ladder gets no line at all.
        if (placed.size() >= 2 && mode == DOC_MODE_FBD) {
            TestView wiring(&doc);
            CRect in, out;
            doc.GetPinPoint(&in, placed[1], 0);
            doc.GetPinPoint(&out, placed[0], BLOCK_FIRST_OUTPUT);
            // The input end goes first, then the output end, each with the centre of its pin's
            // box.
            wiring.CreateConnection(in.CenterPoint().x, in.CenterPoint().y, placed[1], 0, out.CenterPoint().x,
                                    out.CenterPoint().y, placed[0], BLOCK_FIRST_OUTPUT);
        }
        const CString path = m_folder.FilePath(name);
        // doc and the blocks in placed end with this call, so tests must fetch blocks from the
        // returned view's document.
        return SaveAndOpen(doc, path);
    }
    void Activate(CZorelView* view)
    {
        m_pMain->MDIActivate(view->GetParentFrame());
        // Handles the events the activation posted before the test sends keys to the window.
        QApplication::processEvents();
    }
    static QPoint At(CZorelView* view, CPoint p)
    {
        // Diagram points are zoomed first and the scroll offset is taken off after, in window
        // pixels. At zoom 0.5 and scroll (10, 0), the point (300, 300) becomes (140, 150).
        const float zoom = view->GetDocument()->m_fZoom;
        const CPoint scroll = view->GetScrollPosition();
        return QPoint(int(p.x * zoom) - scroll.x, int(p.y * zoom) - scroll.y);
    }
    static void Click(CZorelView* view, CPoint p)
    {
        QTest::mouseClick(view->GetClientWidget(), Qt::LeftButton, {}, At(view, p));
    }
    // Ctrl is held unless the caller says otherwise, so plain keys such as Delete and F11 must
    // pass Qt::NoModifier.
    static void Key(CZorelView* view, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(view->GetClientWidget(), key, mods);
        QApplication::processEvents();
    }
    static int Blocks(CZorelView* view) { return static_cast<int>(view->GetDocument()->m_blockList.GetCount()); }
    static int Lines(CZorelView* view) { return static_cast<int>(view->GetDocument()->m_lineList.GetCount()); }

    // Each scope object takes the address of the member declared before it. Members are destroyed
    // in reverse order, so this order ends the scope while its shell or sink still exists.
    TestDocShell m_shell;
    CScopedDocumentShell m_shellScope{&m_shell};
    TestEditorShell m_editorShell;
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
    CPrivateTempFolder m_folder{"viewclip"};
};

TEST_F(ViewClipTest, CtrlCInOneProgramAndCtrlVInAnotherPastesAtTheClickAndUndoes)
{
    CZorelView* a = Open(u"a.qfb", DOC_MODE_FBD, {CPoint(100, 100), CPoint(200, 100)});
    CZorelView* b = Open(u"b.qfb", DOC_MODE_FBD, {CPoint(100, 250)});
    ASSERT_TRUE(a && b);

    Activate(a);
    Key(a, Qt::Key_A);
    ASSERT_EQ(a->m_selBlocks.GetCount(), 2);
    Key(a, Qt::Key_C);
    EXPECT_FALSE(a->GetDocument()->IsModified()) << "Copy changes nothing";

    Activate(b);
    Click(b, CPoint(300, 300));
    Key(b, Qt::Key_V);
    // One gate was there and two are pasted; the line between the copied pair comes along with
    // them.
    ASSERT_EQ(Blocks(b), 3);
    ASSERT_EQ(Lines(b), 1);
    // The gate already in b keeps its number, so the pasted pair gets the next two free ones.
    EXPECT_TRUE(b->GetDocument()->GetBlockByNumber(9001) && b->GetDocument()->GetBlockByNumber(9002));
    const CBlockObj* first = b->GetDocument()->GetBlockByNumber(9001);
    EXPECT_GE(first->m_ptPos.x, 300);
    EXPECT_GE(first->m_ptPos.y, 300);
    EXPECT_EQ(b->m_selBlocks.GetCount(), 2) << "the pasted blocks are the selection";

    // The paste is a single undo step: one Ctrl+Z takes away both blocks and their line.
    Key(b, Qt::Key_Z);
    EXPECT_EQ(Blocks(b), 1);
    EXPECT_EQ(Lines(b), 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ViewClipTest, FunctionBlockLinesIntoALadderAskFirst)
{
    CZorelView* fbd = Open(u"f.qfb", DOC_MODE_FBD, {CPoint(100, 100), CPoint(200, 100)});
    CZorelView* lad = Open(u"l.qld", DOC_MODE_LAD, {});
    ASSERT_TRUE(fbd && lad);
    Activate(fbd);
    Key(fbd, Qt::Key_A);
    Key(fbd, Qt::Key_C);

    Activate(lad);
    // The box is answered while the key is being handled, so the answer must be queued before the
    // key is sent.
    m_boxes.QueueAnswer(IDNO);
    Key(lad, Qt::Key_V);
    EXPECT_EQ(Blocks(lad), 0);
    auto shown = m_boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u) << "the question, then the same text as the refusal";
    EXPECT_EQ(shown[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(shown[1].text, shown[0].text);

    // Drops the two boxes of the refused paste, so that the count below covers the second paste
    // alone.
    m_boxes.Clear();
    m_boxes.QueueAnswer(IDYES);
    Key(lad, Qt::Key_V);
    EXPECT_EQ(Blocks(lad), 2);
    // After Yes the gates arrive, but the line that joined them is left out.
    EXPECT_EQ(Lines(lad), 0);
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

TEST_F(ViewClipTest, CtrlXAndTheDeleteKeyRemoveTheSelectionWithUndo)
{
    CZorelView* v = Open(u"x.qfb", DOC_MODE_FBD, {CPoint(100, 100), CPoint(200, 100), CPoint(300, 100)});
    ASSERT_TRUE(v);
    Activate(v);
    CZorelDoc* doc = v->GetDocument();
    const int level = doc->m_UndoManager.GetLevel();

    // Delete: the clicked block goes with its line, the next block is renumbered.
    Click(v, CPoint(110, 115));
    ASSERT_EQ(v->m_selBlocks.GetCount(), 1);
    Key(v, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Blocks(v), 2);
    EXPECT_EQ(Lines(v), 0);
    // The clicked gate was 9000. The two left answer to 9000 and 9001, so the numbers close up
    // without a gap.
    EXPECT_TRUE(doc->GetBlockByNumber(9000) && doc->GetBlockByNumber(9001));
    // Block, line and renumbering together cost one undo level.
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), level + 1);

    // Ctrl+X: gone, on the clipboard, and back with Ctrl+V.
    Key(v, Qt::Key_A);
    Key(v, Qt::Key_X);
    EXPECT_EQ(Blocks(v), 0);
    Key(v, Qt::Key_V);
    EXPECT_EQ(Blocks(v), 2);

    // Three steps back, newest first: the paste, the cut, then the delete, which also brings the
    // line back.
    Key(v, Qt::Key_Z);
    Key(v, Qt::Key_Z);
    Key(v, Qt::Key_Z);
    EXPECT_EQ(Blocks(v), 3);
    EXPECT_EQ(Lines(v), 1);
}

TEST_F(ViewClipTest, F11CutsALineIntoAConnectorPairAndJoinsItBack)
{
    CZorelView* v = Open(u"cut.qfb", DOC_MODE_FBD, {CPoint(100, 100), CPoint(300, 160)});
    ASSERT_TRUE(v);
    Activate(v);
    CZorelDoc* doc = v->GetDocument();
    ASSERT_EQ(Lines(v), 1);
    // The stored bytes are the yardstick for the last undo, which must restore the whole program
    // and not just the counts.
    const std::vector<BYTE> before = doc->StoreProgram();
    // Gives the midpoint of the route's longest segment, so the click lands away from corners and
    // pins. For (0,0), (10,0), (10,60), (30,60) the lengths are 10, 60 and 20, so it returns (10,
    // 30). The first of equal segments wins, and the route must have at least two points.
    const auto middle = [](const CConnectLineObj* line) {
        const auto& r = line->m_route.Vector();
        size_t best = 0;
        const auto length = [&r](size_t i) { return std::abs(r[i + 1].x - r[i].x) + std::abs(r[i + 1].y - r[i].y); };
        for (size_t i = 0; i + 1 < r.size(); ++i)
            if (length(i) > length(best))
                best = i;
        return CPoint((r[best].x + r[best + 1].x) / 2, (r[best].y + r[best + 1].y) / 2);
    };

    Key(v, Qt::Key_F11, Qt::NoModifier);
    ASSERT_EQ(v->m_nEditMode, EDIT_MODE_CUT_JOIN);
    Click(v, middle(static_cast<CConnectLineObj*>(doc->m_lineList.GetHead())));
    // The cut adds the two connectors to the two gates, and each gate now has its own line to one
    // of them.
    ASSERT_EQ(Blocks(v), 4);
    ASSERT_EQ(Lines(v), 2);
    CBlockObj* male = nullptr;
    for (CObject* o : doc->m_blockList)
        if (CDiagramViewBase::IsMaleConnector(static_cast<CBlockObj*>(o)))
            male = static_cast<CBlockObj*>(o);
    ASSERT_TRUE(male);
    // The other half of the pair is found by number, 2000 above the male one.
    EXPECT_TRUE(doc->GetBlockByNumber(male->m_nNumber + 2000));

    // A click just inside the male connector's corner, still in Cut/Join mode, joins the pair. The
    // connector leaves the document here, so male must not be used afterwards.
    Click(v, male->m_ptPos + CSize(7, 5));
    EXPECT_EQ(Blocks(v), 2);
    EXPECT_EQ(Lines(v), 1);
    EXPECT_EQ(v->m_nEditMode, EDIT_MODE_CUT_JOIN);

    // The first undo takes back the join, the second the cut.
    Key(v, Qt::Key_Z);
    EXPECT_EQ(Blocks(v), 4);
    Key(v, Qt::Key_Z);
    EXPECT_EQ(doc->StoreProgram(), before);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

} // namespace

// File > Convert to FBD calls the new diagram view with the ladder program:
// the view shows the gates and lines, opens where they stand, and one Ctrl+Z
// empties it again.
TEST_F(ViewClipTest, ConvertToFbdFillsTheNewViewAndUndoes)
{
    m_shell.m_nNextKind = DOC_MODE_LAD;
    CZorelDoc ladder;
    ladder.OnNewDocument();
    ladder.m_Machine.MachineType = 0x5388;
    // The wiring below needs a rail to start from, so the test adds one itself. It goes in
    // m_ladderList, which is why m_blockList still counts three.
    auto* rail = new CPowerBusObj(951);
    rail->m_ptPos = CPoint(20, 4);
    rail->m_size = CSize(4, 392);
    ladder.m_ladderList.AddTail(rail);
    const auto add = [&](CBlockObj* b, int ref, int x) {
        b->m_ptPos = CPoint(x, 100);
        EXPECT_TRUE(ladder.AddBlock(b));
        b->m_nRefNumber = ref;
        return b;
    };
    // One rung in series: make contact 100, break contact 101, coil 600. So 600 is on when 100 is
    // on and 101 is off.
    CBlockObj* a = add(CDiagramViewBase::CreateBlockByType(700), 100, 80);
    CBlockObj* b = add(CDiagramViewBase::CreateBlockByType(701), 101, 160);
    CBlockObj* coil = add(CDiagramViewBase::CreateBlockByType(703), 600, 300);
    TestView wiring(&ladder);
    const auto wire = [&](CBlockObj* sink, CBlockObj* src) {
        CRect in, out;
        ladder.GetPinPoint(&in, sink, 0);
        CPoint from = in.CenterPoint(), to;
        if (src == rail) {
            // The rail end takes the height of the contact's pin, which keeps the rung level.
            to = CPoint(rail->m_ptPos.x, from.y);
        } else {
            ladder.GetPinPoint(&out, src, BLOCK_FIRST_OUTPUT);
            to = out.CenterPoint();
        }
        wiring.CreateConnection(from.x, from.y, sink, 0, to.x, to.y, src, BLOCK_FIRST_OUTPUT);
    };
    wire(a, rail);
    wire(b, a);
    wire(coil, b);
    CZorelView* lad = SaveAndOpen(ladder, m_folder.FilePath(u"l.qld"));
    CZorelView* fbd = Open(u"f.qfb", DOC_MODE_FBD, {});
    ASSERT_TRUE(lad && fbd);
    ASSERT_EQ(lad->GetDocument()->m_blockList.GetCount(), 3);

    Activate(fbd);
    // A window too small to show a whole block from the diagram's corner.
    fbd->GetParentFrame()->ShowWindow(SW_RESTORE);
    const CRect small(0, 0, 150, 120);
    fbd->GetParentFrame()->MoveWindow(&small);
    QApplication::processEvents();
    static_cast<IDiagramViewState*>(fbd)->CopyDocumentFrom(lad->GetDocument());
    QApplication::processEvents();
    CZorelDoc* doc = fbd->GetDocument();
    const CRect visible = fbd->GetVisibleDiagramRect();
    int shown = 0;
    for (CObject* o : doc->m_blockList) {
        CRect r;
        static_cast<CBlockObj*>(o)->GetRect(&r);
        // Counts only blocks that lie wholly inside the visible part of the diagram.
        shown += r.left >= visible.left && r.top >= visible.top && r.right <= visible.right &&
                 r.bottom <= visible.bottom;
    }
    EXPECT_GE(shown, 1) << "the window opens where the blocks stand";
    EXPECT_EQ(Blocks(fbd), 4) << "two inputs, an AND and the output";
    // One line from each input to the gate and one from the gate to the output.
    EXPECT_EQ(Lines(fbd), 3);
    CBlockObj* out = doc->GetBlockByNumber(600);
    ASSERT_NE(out, nullptr);
    // An input's m_nSource holds the number of the block feeding it, so this walks back from the
    // output to its gate.
    CBlockObj* gate = doc->GetBlockByNumber(out->m_nSource[0]);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_nType, 300);
    EXPECT_EQ(gate->m_bInvert[1], 1) << "the break contact reads its input inverted";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(lad->GetDocument()->m_blockList.GetCount(), 3) << "the ladder program is only read";
    EXPECT_TRUE(m_boxes.Boxes().empty());

    Key(fbd, Qt::Key_Z);
    EXPECT_EQ(Blocks(fbd), 0);
    EXPECT_EQ(Lines(fbd), 0);
}
