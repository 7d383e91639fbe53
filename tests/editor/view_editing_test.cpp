// The diagram view in its child frame driven by mouse and keys as a user
// does (QTest events on the offscreen platform): insertion by type code,
// click, Ctrl+click, rubber band, drags with the snapshot threshold, a
// refused drop, scrolling at the edge, arrows, Esc, Undo, Redo and Go To Block.
#include "editor/zorelview.h"
#include "diagram_window.h"
#include "editor_fixture.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "resources/app_ids.h"
#include "simulation/childfrm.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

// Answers the questions the view asks of the application, so no palette, colour dialog or device
// port has to exist. The answers are plain members that a test may change between two commands.
class PaletteShell : public CEditorShell {
public:
    int GetPaletteMode() const override { return m_nMode; }
    int GetPaletteKind() const override { return m_nKind; }
    // Returns TRUE as if the user had confirmed a choice. The colour is the same at each call, so
    // the recorded caption is what tells one colour command from another.
    BOOL ChooseColor(const CString& caption, COLORREF* color) override
    {
        m_strColorCaption = caption;
        *color = RGB(1, 2, 3);
        return TRUE;
    }
    BOOL IsDevicePortOpen() const override { return m_bPortOpen; }
    CString m_strColorCaption;
    BOOL m_bPortOpen = FALSE;
    int m_nMode = 1;
    int m_nKind = 300;
};

// Each test starts from a program that was saved to a temporary folder and opened again in a
// window. Mouse positions are given in diagram units and go through At. The tests work on m_pDoc,
// the opened document, and not on the one SetUp builds.
class ViewEditingTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override
    {
        OpenHost(&m_editorShell);
        // Screen and kind are set before the document is created, because OnNewDocument takes its
        // kind from the shell.
        m_shell.m_screen = CSize(640, 400);
        m_shell.m_nNextKind = DOC_MODE_FBD;
        m_shell.SetCurrentMachineType(0x5388);
        // A program: an output (600..) and two AND gates.
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_Machine.MachineType = 0x5388;
        const struct {
            int type, x, y;
        } blocks[] = {{605, 100, 100}, {300, 300, 100}, {300, 300, 250}};
        // The blocks are numbered by type and in the order they are added: the output becomes 600,
        // the gates 9000 at (300, 100) and 9001 at (300, 250). Tests look them up by these
        // numbers, so another order or type here changes what they find.
        for (const auto& b : blocks) {
            CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(b.type));
            block->m_ptPos = CPoint(b.x, b.y);
            ASSERT_TRUE(doc.AddBlock(block));
        }
        const CString path = m_folder.FilePath(u"program.qfb");
        m_pView = SaveAndOpen(doc, path);
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
    }
    void TearDown() override
    {
        CloseHost();
    }

    QWidget* Client() const { return m_pView->GetClientWidget(); }
    // Diagram units to the widget's pixels at the current zoom and scroll position.
    QPoint At(CPoint diagram) const
    {
        // Zoom and scroll position are read afresh for each event. At zoom 2, scrolled by (100,
        // 0), the point (310, 110) becomes the pixel (520, 220). If a move scrolls the view, the
        // same diagram point maps to another pixel for the release.
        const float zoom = m_pDoc->m_fZoom;
        const CPoint scroll = m_pView->GetScrollPosition();
        return QPoint(int(diagram.x * zoom) - scroll.x, int(diagram.y * zoom) - scroll.y);
    }
    void Press(CPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(Client(), Qt::LeftButton, mods, At(p)); }
    void Release(CPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(Client(), Qt::LeftButton, mods, At(p));
    }
    void Click(CPoint p, Qt::KeyboardModifiers mods = {})
    {
        Press(p, mods);
        Release(p, mods);
    }
    void Move(CPoint p) { QTest::mouseMove(Client(), At(p)); }
    void Drag(CPoint from, CPoint to)
    {
        // The whole distance is covered by a single move event, so the view sees one step and no
        // positions in between.
        Press(from);
        Move(to);
        Release(to);
    }
    CBlockObj* Block(int number) { return m_pDoc->GetBlockByNumber(number); }
    int Level() { return m_pDoc->m_UndoManager.GetLevel(); }
    void Command(UINT id) { m_pMain->SendMessage(WM_COMMAND, id, 0); }
    BOOL Enabled(UINT id)
    {
        // The command is asked for its state the way a menu does before it opens. TRUE disables a
        // command that no handler answers for.
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(m_pMain->GetActiveFrame(), TRUE);
        return ui.m_bEnabled;
    }

    // Members are built in this order and destroyed in reverse. Each scope object holds the
    // address of the member above it, so it has to come after that member and end before it.
    TestDocShell m_shell;
    CScopedDocumentShell m_shellScope{&m_shell};
    PaletteShell m_editorShell;
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
    CPrivateTempFolder m_folder{"viewedit"};
    CZorelView* m_pView = nullptr;
    CZorelDoc* m_pDoc = nullptr;
};

TEST_F(ViewEditingTest, ThePaletteKindIsInsertedAtEachClick)
{
    const int count = static_cast<int>(m_pDoc->m_blockList.GetCount());
    const int level = Level();
    Command(ID_PALETTE_INSERT_BLOCK);
    // The kind comes from PaletteShell::GetPaletteKind, hence type 300 in the checks below.
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_INSERT);
    Click({200, 320});
    ASSERT_EQ(m_pDoc->m_blockList.GetCount(), count + 1);
    auto* added = static_cast<CBlockObj*>(m_pDoc->m_blockList.GetTail());
    EXPECT_EQ(added->m_nType, 300);
    // The click's y is kept and its x is shifted left by 12: 200 - 12 = 188.
    EXPECT_EQ(added->m_ptPos, CPoint(188, 320));
    EXPECT_EQ(Level(), level + 1);
    // Esc leaves insert mode.
    QTest::keyClick(Client(), Qt::Key_Escape);
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);
}

TEST_F(ViewEditingTest, ClickCtrlClickAndRubberBandSelect)
{
    CBlockObj* out = Block(600);
    CBlockObj* a = Block(9000);
    CBlockObj* b = Block(9001);
    Click({110, 110});
    EXPECT_TRUE(out->m_bSelected);
    EXPECT_EQ(m_pView->m_selBlocks.GetCount(), 1);
    Click({310, 110}, Qt::ControlModifier);
    EXPECT_TRUE(out->m_bSelected && a->m_bSelected);
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);

    // A band that overlaps a gate takes it; one that only shares its top edge does not.
    Press({250, 200});
    Move({330, 260});
    Release({330, 260});
    EXPECT_TRUE(b->m_bSelected);
    // A band drawn without Ctrl replaces the selection, so the two blocks picked by the clicks
    // drop out.
    EXPECT_FALSE(out->m_bSelected || a->m_bSelected);
    Press({250, 200});
    // Ends at y 250, exactly the top of the second gate, where the band before reached 10 units
    // into it. Taking nothing, it also empties the selection.
    Move({330, 250});
    Release({330, 250});
    EXPECT_FALSE(b->m_bSelected);
    EXPECT_TRUE(m_pView->m_selBlocks.IsEmpty());
}

TEST_F(ViewEditingTest, DragsSaveASnapshotFromTenUnitsAndUndoRedoFollowThem)
{
    CBlockObj* a = Block(9000);
    const int level = Level();
    // Nine units on both axes: the block follows the mouse, from 300 to 309 and from 100 to 109,
    // but no undo level is added.
    Drag({310, 110}, {319, 119});
    EXPECT_EQ(a->m_ptPos, CPoint(309, 109));
    EXPECT_EQ(Level(), level);
    // Ten units on one axis are enough for a level. The press is at (315, 115) because the gate
    // now starts at (309, 109).
    Drag({315, 115}, {325, 115});
    EXPECT_EQ(a->m_ptPos, CPoint(319, 109));
    EXPECT_EQ(Level(), level + 1);
    const auto moved = m_pDoc->StoreProgram();

    ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
    Command(ID_EDIT_UNDO);
    // Undo goes back to (300, 100) and not to (309, 109), since the nine-unit drag left no level
    // of its own. The block is looked up again by number, so the check does not depend on the
    // pointer taken before Undo.
    EXPECT_EQ(Block(9000)->m_ptPos, CPoint(300, 100));
    ASSERT_TRUE(Enabled(ID_EDIT_REDO));
    Command(ID_EDIT_REDO);
    EXPECT_EQ(m_pDoc->StoreProgram(), moved);
}

TEST_F(ViewEditingTest, ADropOutsideTheAreaIsRefusedWithString339)
{
    CBlockObj* a = Block(9000);
    // A block that reaches past the area's right edge, as a wider screen left it.
    a->m_ptPos = CPoint(m_pDoc->m_rectDiagram.right - 10, 100);
    const CPoint start = a->m_ptPos;
    const int level = Level();
    // Every step right is taken back at once; the drop then puts the block back.
    Drag({start.x + 2, 110}, {start.x + 8, 110});
    EXPECT_EQ(a->m_ptPos, start);
    EXPECT_TRUE(a->m_bSelected);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"ERROR: Block can not be placed out side of the FBD base"));
    // A refused drop leaves nothing to undo.
    EXPECT_EQ(Level(), level);
}

TEST_F(ViewEditingTest, DraggingAtTheVisibleEdgeScrolls)
{
    m_pDoc->m_rectDiagram = CRect(0, 0, 3 * 640, 3 * 400);
    // The scroll range has to follow the enlarged area before the drag. The assertion below makes
    // sure there is something to scroll to.
    m_pView->UpdateScrollSizes();
    CRect client;
    m_pView->GetClientRect(&client);
    ASSERT_GT(m_pView->GetTotalSize().cx, client.Width());
    Press({310, 110});
    // While the zoom is 1 and the view is unscrolled, this is 5 pixels inside the right edge. One
    // such move scrolls by at most 100.
    Move({client.Width() - 5, 110});
    EXPECT_GT(m_pView->GetScrollPosition().x, 0);
    EXPECT_LE(m_pView->GetScrollPosition().x, 100);
    Release({client.Width() - 5, 110});
}

TEST_F(ViewEditingTest, ArrowKeysNudgeTheSelection)
{
    CBlockObj* a = Block(9000);
    Click({310, 110});
    const int level = Level();
    QTest::keyClick(Client(), Qt::Key_Right);
    QTest::keyClick(Client(), Qt::Key_Down);
    EXPECT_EQ(a->m_ptPos, CPoint(301, 101));
    // Each key press moves the block by one unit and adds a level of its own; the ten-unit
    // threshold of the drags does not apply.
    EXPECT_EQ(Level(), level + 2);
}

TEST_F(ViewEditingTest, GoToBlockFindsABlockByTheStartOfItsLabel)
{
    m_pDoc->m_fZoom = 1.0f;
    CString listed;
    // The hook runs while the dialog is open, and Command returns only once it has closed, so
    // listed is filled by the time it is checked. Leaving through Cancel shows that the block
    // found by typing gets selected without OK.
    CScopedModalHook hook([&](CWnd* dlg) {
        auto* list = DYNAMIC_DOWNCAST(CListBox, dlg->GetDlgItem(IDC_SELECT_BLOCK_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 3);
        CWnd* search = dlg->GetDlgItem(IDC_SELECT_BLOCK_SEARCH);
        ASSERT_NE(search, nullptr);
        QTest::keyClicks(search->GetClientWidget(), "Q0");
        list->GetText(list->GetCurSel(), listed);
        dlg->SendMessage(WM_COMMAND, IDCANCEL);
    });
    Command(ID_EDIT_GOTO_BLOCK);
    EXPECT_TRUE(listed.Left(4) == CString(u"Q000")) << listed.ToUtf8();
    EXPECT_TRUE(Block(600)->m_bSelected);
    EXPECT_EQ(m_pView->m_selBlocks.GetCount(), 1);
}

} // namespace

namespace {

TEST_F(ViewEditingTest, ModeCommandsSwitchModesAndTheirCursors)
{
    CWinApp* app = AfxGetApp();
    for (UINT id : {135u, 141u, 143u, 167u, 186u, 191u, 192u, 232u, 864u})
        EXPECT_NE(app->LoadCursor(id), app->LoadStandardCursor(IDC_ARROW)) << id;

    const struct {
        UINT command;
        int mode;
        UINT cursor;
    } cases[] = {{ID_EDIT_CONNECT, EDIT_MODE_CONNECT, 191}, {ID_EDIT_INSERT_COMMENT, EDIT_MODE_INSERT_COMMENT, 232}};
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(m_pView->m_nEditMode, c.mode) << c.command;
        EXPECT_EQ(m_pView->m_nShownCursor, c.cursor) << c.command;
        // Going back to selection between the cases makes each command start from the same mode
        // and cursor.
        Command(ID_EDIT_SELECTION);
        EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);
        EXPECT_EQ(m_pView->m_nShownCursor, EDIT_CURSOR_ARROW);
    }
    // F9 reaches the view as a key and posts Insert Comments.
    QTest::keyClick(Client(), Qt::Key_F9);
    // The posted command is delivered here; without this the mode would still be the selection
    // mode.
    QApplication::processEvents();
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_INSERT_COMMENT);
}

} // namespace

namespace {

TEST_F(ViewEditingTest, SaveAllFilesSavesEveryModifiedProgram)
{
    const CString path = m_pDoc->GetPathName();
    const auto before = ReadFileBytes(path);
    // Thirty units are enough to change the program, which the modified flag confirms before the
    // save is tried.
    Drag({310, 110}, {340, 140});
    ASSERT_TRUE(m_pDoc->IsModified());
    Command(ID_FILE_SAVE_ALL);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_NE(ReadFileBytes(path), before);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ViewEditingTest, ColourCommandsTakeTheChosenColour)
{
    Command(ID_OPTIONS_WIRE_COLOR);
    EXPECT_EQ(m_editorShell.m_strColorCaption, CString(u"Set the linked line color"));
    // Wire and background receive the same colour from the shell, so the test reads a separate
    // member after each command.
    EXPECT_EQ(m_pView->m_crWire, RGB(1, 2, 3));
    Command(ID_OPTIONS_BACKGROUND_COLOR);
    EXPECT_EQ(m_editorShell.m_strColorCaption, CString(u"Set the logic view background color"));
    EXPECT_EQ(m_pView->m_crBackground, RGB(1, 2, 3));
}

} // namespace

namespace {

TEST_F(ViewEditingTest, SpacingTakesTenToThreeThousandAndDistributes)
{
    CBlockObj* a = Block(9000);
    CBlockObj* b = Block(9001);
    Click({310, 110});
    Click({310, 260}, Qt::ControlModifier);
    std::vector<size_t> boxesAfter;
    // All three values are tried in one opening of the dialog: just below the range, just above
    // it, and its upper end. The number of message boxes is noted after each OK, counted from the
    // Clear below.
    CScopedModalHook hook([&](CWnd* dlg) {
        for (const char16_t* text : {u"9", u"3001", u"3000"}) {
            static_cast<CDialog*>(dlg)->SetDlgItemText(IDC_SPACING_DISTANCE, text);
            dlg->SendMessage(WM_COMMAND, IDOK);
            boxesAfter.push_back(m_boxes.Boxes().size());
        }
    });
    m_boxes.Clear();
    Command(ID_EDIT_DISTRIBUTE_VERT);
    // 9 and 3001 are refused with the range message; 3000 closes the dialog.
    EXPECT_EQ(boxesAfter, (std::vector<size_t>{1, 2, 2}));
    EXPECT_EQ(m_pView->m_nSpacing, 3000);
    EXPECT_EQ(m_pView->m_nSpacingDefault, 10);
    // The distance is not measured from top to top: the second gate lies 3000 units of spacing
    // plus 40 more below the first one's top.
    EXPECT_EQ(b->m_ptPos.y, a->m_ptPos.y + 3040);
}

TEST_F(ViewEditingTest, CommandsWithoutAnActionFollowTheirUpdateRules)
{
    // Monit: only with the module port open and the program editable.
    EXPECT_FALSE(Enabled(ID_TOOLS_MONIT));
    m_editorShell.m_bPortOpen = TRUE;
    EXPECT_TRUE(Enabled(ID_TOOLS_MONIT));
    m_pDoc->m_bEditLock = TRUE;
    EXPECT_FALSE(Enabled(ID_TOOLS_MONIT));
    // Unlocked again, so that Monit is enabled when its command is sent below.
    m_pDoc->m_bEditLock = FALSE;
    // Add system time page: only with blocks; the unnamed one always.
    EXPECT_TRUE(Enabled(ID_VIEW_ADD_SYSTEM_TIME_PAGE));
    EXPECT_TRUE(Enabled(ID_VIEW_UNNAMED));
    const int level = Level();
    for (UINT id : {ID_TOOLS_MONIT, ID_VIEW_ADD_SYSTEM_TIME_PAGE, ID_VIEW_UNNAMED})
        Command(id);
    // The commands are sent while enabled and must leave undo levels, edit mode, modified flag and
    // message boxes as they were.
    EXPECT_EQ(Level(), level);
    EXPECT_EQ(m_pView->m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

} // namespace
