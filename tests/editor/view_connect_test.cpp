// Connecting pins through the real view in its child frame, driven by QTest
// mouse and key events on the offscreen platform: F5 and the connect drag in
// both languages, the refusals with their tips, a line end dragged to
// another pin, and Esc ending a gesture.
#include "editor/zorelview.h"
#include "diagram_window.h"
#include "editor_fixture.h"
#include "invariants.h"
#include "platform/ui/app.h"
#include "simulation/childfrm.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

class ViewConnectTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override { OpenHost(&m_editorShell); }
    void TearDown() override { CloseHost(); }

    // Saves a program of the blocks (type code at x, y) and opens it in its window;
    // wire() may add lines before it is saved.
    void Open(int mode, std::initializer_list<std::tuple<int, int, int>> blocks,
              const std::function<void(CZorelDoc&)>& wire = {})
    {
        m_shell.m_nNextKind = mode;
        m_shell.SetCurrentMachineType(0x5388);
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_Machine.MachineType = 0x5388;
        for (const auto& [type, x, y] : blocks) {
            CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
            block->m_ptPos = CPoint(x, y);
            ASSERT_TRUE(doc.AddBlock(block));
        }
        if (wire)
            wire(doc);
        const CString path = m_folder.FilePath(mode == DOC_MODE_LAD ? u"program.qld" : u"program.qfb");
        m_pView = SaveAndOpen(doc, path);
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
        m_pDoc->m_fZoom = 1.0f;
        m_pView->UpdateScrollSizes();
        // The first paint puts the power rail into a ladder program.
        Client()->grab();
        QApplication::processEvents();
    }

    QWidget* Client() const { return m_pView->GetClientWidget(); }
    QPoint At(CPoint diagram) const
    {
        const float zoom = m_pDoc->m_fZoom;
        const CPoint scroll = m_pView->GetScrollPosition();
        return QPoint(int(diagram.x * zoom) - scroll.x, int(diagram.y * zoom) - scroll.y);
    }
    void Press(CPoint p) { QTest::mousePress(Client(), Qt::LeftButton, {}, At(p)); }
    void Release(CPoint p) { QTest::mouseRelease(Client(), Qt::LeftButton, {}, At(p)); }
    void Move(CPoint p) { QTest::mouseMove(Client(), At(p)); }
    // Press on one point, move over a point beside it and onto the other, and
    // report the tip the last move gave before the release.
    CString Drag(CPoint from, CPoint to)
    {
        m_pView->m_tip.ShowText(CString());
        Press(from);
        Move(from + CPoint(3, 3));
        Move(to);
        const CString tip = m_pView->m_tip.GetText();
        Release(to);
        return tip;
    }
    void Key(Qt::Key key)
    {
        QTest::keyClick(Client(), key);
        QApplication::processEvents();
    }
    CBlockObj* Block(int number) { return m_pDoc->GetBlockByNumber(number); }
    CPoint Pin(CBlockObj* b, int pin)
    {
        CRect r;
        EXPECT_TRUE(m_pDoc->GetPinPoint(&r, b, pin)) << b->m_nNumber << "/" << pin;
        return r.CenterPoint();
    }
    int Level() { return m_pDoc->m_UndoManager.GetLevel(); }
    INT_PTR Lines() { return m_pDoc->m_lineList.GetCount(); }
    void ExpectSound()
    {
        for (const std::string& v : CheckDocumentInvariants(m_pDoc, m_pView))
            ADD_FAILURE() << v;
    }

    TestDocShell m_shell;
    CScopedDocumentShell m_shellScope{&m_shell};
    TestEditorShell m_editorShell;
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
    CPrivateTempFolder m_folder{"viewconnect"};
    CZorelView* m_pView = nullptr;
    CZorelDoc* m_pDoc = nullptr;
};

TEST_F(ViewConnectTest, F5ThenDragsJoinCompatiblePinsAndRefuseTheRestWithTheirTips)
{
    // An input and two AND gates.
    Open(DOC_MODE_FBD, {{600, 100, 100}, {300, 300, 100}, {300, 300, 250}});
    CBlockObj* in = Block(100);
    CBlockObj* a = Block(9000);
    CBlockObj* b = Block(9001);
    ASSERT_TRUE(in && a && b);
    Key(Qt::Key_F5);
    ASSERT_EQ(m_pView->m_nEditMode, EDIT_MODE_CONNECT);

    // Output to a free input: one line, both pin sources, one snapshot; connect mode stays.
    int level = Level();
    Drag(Pin(in, BLOCK_FIRST_OUTPUT), Pin(a, 0));
    ASSERT_EQ(Lines(), 1);
    auto* line = static_cast<CConnectLineObj*>(m_pDoc->m_lineList.GetTail());
    EXPECT_EQ(line->m_pBlock1, in);
    EXPECT_EQ(line->m_pBlock2, a);
    EXPECT_EQ(a->m_nSource[0], in->m_nNumber);
    EXPECT_EQ(in->m_nSource[BLOCK_FIRST_OUTPUT], a->m_nNumber);
    EXPECT_EQ(Level(), level + 1);
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_CONNECT);
    EXPECT_EQ(m_pView->m_nConnectPoints, 0);
    ExpectSound();

    // Onto the input that now has a source: the tip says why and the release makes nothing.
    level = Level();
    EXPECT_EQ(Drag(Pin(b, BLOCK_FIRST_OUTPUT), Pin(a, 0)), CString(u"Incompatible connectors!"));
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(a->m_nSource[0], in->m_nNumber);
    EXPECT_EQ(Level(), level);
    EXPECT_EQ(m_pView->m_nConnectPoints, 0);

    // a feeds b; b's output back into a closes a loop.
    Drag(Pin(a, BLOCK_FIRST_OUTPUT), Pin(b, 0));
    ASSERT_EQ(Lines(), 2);
    level = Level();
    EXPECT_EQ(Drag(Pin(b, BLOCK_FIRST_OUTPUT), Pin(a, 1)), CString(u"Recursions only allowed via outputs and flags!"));
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(a->m_nSource[1], SRC_UNWIRED);
    EXPECT_EQ(Level(), level);
    EXPECT_FALSE(m_boxes.Boxes().size());
    ExpectSound();
}

TEST_F(ViewConnectTest, EscEndsAGestureAndConnectMode)
{
    Open(DOC_MODE_FBD, {{600, 100, 100}, {300, 300, 100}});
    CBlockObj* in = Block(100);
    CBlockObj* a = Block(9000);
    Key(Qt::Key_F5);
    Press(Pin(in, BLOCK_FIRST_OUTPUT));
    Move(Pin(a, 0));
    ASSERT_EQ(m_pView->m_nConnectPoints, 1);
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_pView->m_nConnectPoints, 0);
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_EQ(m_pView->m_rubberLine.m_pBlock1, nullptr);
    Release(Pin(a, 0));
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(a->m_nSource[0], SRC_UNWIRED);
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(ViewConnectTest, ALineEndDraggedToAnotherFreeInputMovesThere)
{
    Open(DOC_MODE_FBD, {{600, 100, 100}, {300, 300, 100}, {300, 300, 250}});
    CBlockObj* in = Block(100);
    CBlockObj* a = Block(9000);
    CBlockObj* b = Block(9001);
    Key(Qt::Key_F5);
    Drag(Pin(in, BLOCK_FIRST_OUTPUT), Pin(a, 0));
    ASSERT_EQ(Lines(), 1);
    auto* line = static_cast<CConnectLineObj*>(m_pDoc->m_lineList.GetHead());
    Key(Qt::Key_Escape);
    ASSERT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);

    // Select the line on its vertical, then take its end off a's input onto b's second input.
    const CPoint middle((line->m_route[1].x + line->m_route[2].x) / 2, (line->m_route[1].y + line->m_route[2].y) / 2);
    Press(middle);
    Release(middle);
    ASSERT_TRUE(line->m_bSelected);
    const int level = Level();
    Drag(Pin(a, 0), Pin(b, 1));
    EXPECT_EQ(line->m_pBlock2, b);
    EXPECT_EQ(line->m_nPin2, 1);
    EXPECT_EQ(a->m_nSource[0], SRC_UNWIRED);
    EXPECT_EQ(b->m_nSource[1], in->m_nNumber);
    EXPECT_EQ(line->m_route.Vector().back(), Pin(b, 1));
    EXPECT_EQ(Level(), level + 1);
    ExpectSound();

    // Dropped on an output, the end goes back to its pin and nothing is saved.
    Drag(Pin(b, 1), Pin(a, BLOCK_FIRST_OUTPUT));
    EXPECT_EQ(line->m_pBlock2, b);
    EXPECT_EQ(line->m_route.Vector().back(), Pin(b, 1));
    EXPECT_EQ(Level(), level + 1);
    ExpectSound();
}

TEST_F(ViewConnectTest, ALadderRungLeavesTheRailAtItsContactsHeight)
{
    // Two make contacts.
    Open(DOC_MODE_LAD, {{700, 150, 100}, {700, 300, 100}});
    ASSERT_EQ(m_pDoc->m_nMode, DOC_MODE_LAD);
    CBlockObj* rail = m_pDoc->GetPowerRail();
    ASSERT_NE(rail, nullptr);
    auto* first = static_cast<CBlockObj*>(m_pDoc->m_blockList.GetHead());
    auto* second = static_cast<CBlockObj*>(m_pDoc->m_blockList.GetTail());
    Key(Qt::Key_F5);
    CRect railRect;
    rail->GetRect(&railRect);
    const int level = Level();
    Drag(CPoint(railRect.left + 1, 300), Pin(first, 0));
    ASSERT_EQ(Lines(), 1);
    auto* rung = static_cast<CConnectLineObj*>(m_pDoc->m_lineList.GetTail());
    EXPECT_EQ(rung->m_pBlock1, rail);
    ASSERT_EQ(rung->m_route.GetSize(), 2);
    EXPECT_EQ(rung->m_route[0], CPoint(railRect.left, Pin(first, 0).y));
    EXPECT_EQ(rung->m_route[1], Pin(first, 0));
    EXPECT_EQ(Level(), level + 1);

    // The rung goes on to the second contact; an output onto the rail is refused.
    Drag(Pin(first, BLOCK_FIRST_OUTPUT), Pin(second, 0));
    ASSERT_EQ(Lines(), 2);
    EXPECT_EQ(Drag(Pin(second, BLOCK_FIRST_OUTPUT), CPoint(railRect.left + 1, 400)), CString(u"Incompatible connectors!"));
    EXPECT_EQ(Lines(), 2);
    ExpectSound();
}

TEST_F(ViewConnectTest, ALadderProgramWithALoopThroughAContactIsReportedWhenOpened)
{
    // A make contact reads the AND gate that its own output drives; the file holds its rail.
    Open(DOC_MODE_LAD, {{700, 150, 100}, {300, 300, 100}}, [](CZorelDoc& doc) {
        doc.m_ladderList.AddTail(new CPowerBusObj(951));
        auto* make = static_cast<CBlockObj*>(doc.m_blockList.GetHead());
        auto* gate = static_cast<CBlockObj*>(doc.m_blockList.GetTail());
        make->m_nRefNumber = gate->m_nNumber;
        auto* line = new CConnectLineObj;
        line->m_pBlock1 = make, line->m_nBlock1 = make->m_nNumber, line->m_nPin1 = BLOCK_FIRST_OUTPUT;
        line->m_pBlock2 = gate, line->m_nBlock2 = gate->m_nNumber, line->m_nPin2 = 0;
        CRect r;
        doc.GetPinPoint(&r, make, BLOCK_FIRST_OUTPUT);
        line->m_ptStart = r.CenterPoint();
        doc.GetPinPoint(&r, gate, 0);
        line->m_ptEnd = r.CenterPoint();
        CDiagramViewBase::SetElbowRoute(line);
        doc.AddLine(line);
        make->m_nSource[BLOCK_FIRST_OUTPUT] = gate->m_nNumber;
        gate->m_nSource[0] = make->m_nNumber;
    });
    EXPECT_EQ(m_editorShell.m_strInfo, CString(u"B0000[Make contact], illigal recursion happen, please check!\n"));
}

} // namespace
