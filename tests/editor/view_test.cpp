// The diagram view on a window: opening programs into their own maximised
// frames, painting through the back buffer, zoom and save through the command
// routing, activation and teardown.
#include "editor/zoom.h"
#include "editor/zorelview.h"
#include "diagram_window.h"
#include "editor_fixture.h"
#include "platform/ui/app.h"
#include "platform/ui/qtdc.h"
#include "simulation/childfrm.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QCursor>
#include <QWidget>

#include <string>

namespace {

using Log = std::vector<std::string>;

// Writes the calls it receives into a log owned by the test. FakeRunTime writes to the same log,
// so the order of calls across both objects can be compared as one list.
class LoggingEditorShell : public CEditorShell {
public:
    explicit LoggingEditorShell(Log* log) : m_log(log) {}
    void InfoWindowClear() override { m_log->push_back("InfoWindowClear"); }
    void CloseDevicePort() override { m_log->push_back("CloseDevicePort"); }
    // The kind is part of the entry, so a test can tell "ShowPaletteChoice 0" from
    // "ShowPaletteChoice 400".
    void ShowPaletteChoice(int kind) override { m_log->push_back("ShowPaletteChoice " + std::to_string(kind)); }
    int GetPaletteMode() const override { return 1; }
    int GetPaletteKind() const override { return 400; }
    Log* m_log;
};

// Takes the place of a running simulation. The view owns it through a unique_ptr, and the entry
// written by the destructor shows at which point of the closing it is released.
class FakeRunTime : public IViewRunTime {
public:
    explicit FakeRunTime(Log* log) : m_log(log) {}
    ~FakeRunTime() override { m_log->push_back("~RunTime"); }
    void StopSerialWorkers() override { m_log->push_back("StopSerialWorkers"); }
    void StopTcpWorkers() override { m_log->push_back("StopTcpWorkers"); }
    void StopTcpServer(CZorelDoc*) override { m_log->push_back("StopTcpServer"); }
    void StopSyncThread() override { m_log->push_back("StopSyncThread"); }
    void ClearPendingText() override { m_log->push_back("ClearPendingText"); }
    void RestoreThreadPriority() override { m_log->push_back("RestoreThreadPriority"); }
    void OnViewClosed(CZorelView*) override { m_log->push_back("OnViewClosed"); }
    Log* m_log;
};

class SeriesShell : public TestDocShell {
public:
    void ShowSeriesName(const CString& name) override { m_strShown = name; }
    CString m_strShown;
};

// Opens documents through the template into a real main frame. Tests read results from grabbed
// images, from the shared log and from the saved file.
class ViewWindowTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override
    {
        OpenHost(&editorShell);
    }
    void TearDown() override
    {
        CloseHost();
    }

    // A saved program with an input wired to an output.
    CString SaveProgram(int mode = DOC_MODE_FBD)
    {
        // The kind must be set before OnNewDocument, which takes it from the shell.
        shell.m_nNextKind = mode;
        CZorelDoc doc;
        doc.OnNewDocument();
        auto* in = new CBlockIn(600);
        // The input covers (100, 100) to (125, 136). The tests sample its body colour at (104,
        // 104), so moving or shrinking it breaks them.
        in->m_ptPos = CPoint(100, 100);
        in->m_size = CSize(25, 36);
        auto* out = new CBlockOut(605);
        out->m_ptPos = CPoint(300, 100);
        out->m_size = CSize(25, 36);
        doc.AddBlock(in);
        doc.AddBlock(out);
        const CString path = folder.FilePath(u"program.qfb");
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        // The file name is fixed, so a second call in one test overwrites the first program.
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    static CZorelView* ViewOf(CDocument* doc)
    {
        // A null document gives a null view, so the result of OpenDocumentFile can be passed
        // straight in and one check on the view covers both.
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        return pos ? DYNAMIC_DOWNCAST(CZorelView, doc->GetNextView(pos)) : nullptr;
    }

    static QImage Grab(CZorelView* view)
    {
        // Pending resizes and paints are carried out before the picture is taken. The conversion
        // gives each image the same pixel format, which the comparisons of whole images rely on.
        QApplication::processEvents();
        return view->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static QColor At(const QImage& image, CPoint logical, CZorelView* view)
    {
        const float zoom = view->GetDocument()->m_fZoom;
        const CPoint scroll = view->GetDeviceScrollPosition();
        // Scaled and rounded first, then shifted by the scroll position in device pixels.
        // Unscrolled, 104 lands on pixel 260 at zoom 2.5 and on pixel 26 at zoom 0.25.
        return image.pixelColor(RoundToInt(logical.x * zoom) - scroll.x, RoundToInt(logical.y * zoom) - scroll.y);
    }

    // Routes a command as a menu or accelerator does: main frame, active child, view, document.
    void Command(UINT id) { m_pMain->SendMessage(WM_COMMAND, id, 0); }

    BOOL Enabled(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        CFrameWnd* child = m_pMain->GetActiveFrame();
        ui.DoUpdate(child, TRUE);
        return ui.m_bEnabled;
    }

    // The order matters: shellScope and editorShell keep the addresses of shell and log, so these
    // are built before them and destroyed after them.
    SeriesShell shell;
    CScopedDocumentShell shellScope{&shell};
    Log log;
    LoggingEditorShell editorShell{&log};
    CPrivateTempFolder folder{"editortest"};
};

TEST_F(ViewWindowTest, AnOpenedProgramIsDrawnInItsOwnMaximisedWindow)
{
    // Set before SaveProgram, because the new document takes its diagram size from the screen.
    shell.m_screen = CSize(640, 400);
    const CString path = SaveProgram();
    CDocument* doc = m_pTemplate->OpenDocumentFile(path, TRUE);
    ASSERT_NE(doc, nullptr);
    CZorelView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    auto* frame = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetSubWindow()->isMaximized());
    EXPECT_TRUE(view->m_bReady);

    // The stored diagram is the size of the screen it was made on; pages of this screen cover it.
    CZorelDoc* zdoc = view->GetDocument();
    EXPECT_EQ(zdoc->m_sizeScreen, CSize(640, 400));
    // The page counts, across and down, times the screen size give the diagram's exact extent,
    // with no part of a page left over.
    EXPECT_EQ(zdoc->m_nPageLayout[0] * 640, zdoc->m_rectDiagram.right);
    EXPECT_EQ(zdoc->m_nPageLayout[1] * 400, zdoc->m_rectDiagram.bottom);
    EXPECT_EQ(view->GetTotalSize(), ZoomedDiagramSize(zdoc->m_rectDiagram, zdoc->m_fZoom));
    EXPECT_EQ(view->m_strLabels[BlockLabelRow(605, false)][BLOCK_LABEL_NAME], CString(u"Output"));

    const QImage image = Grab(view);
    EXPECT_EQ(At(image, {104, 104}, view), QColor(255, 222, 140)); // the input's body
    EXPECT_EQ(At(image, {50, 50}, view), QColor(180, 180, 180));   // diagram background
    EXPECT_EQ(GetActiveBlockView(), static_cast<IBlockView*>(view));
}

// A window's new buffer after a resize takes the diagram at the next paint,
// also when another window is the active one and draws nothing else.
TEST_F(ViewWindowTest, AResizedWindowShowsItsDiagramActiveOrNot)
{
    shell.m_screen = CSize(640, 400);
    CZorelView* first = ViewOf(m_pTemplate->OpenDocumentFile(SaveProgram(), TRUE));
    CZorelView* second = ViewOf(m_pTemplate->OpenDocumentFile(nullptr, TRUE));
    ASSERT_TRUE(first && second);
    // Paints the first window once at its maximised size, so that the resize below has an existing
    // buffer to replace.
    Grab(first);
    auto* frame = DYNAMIC_DOWNCAST(CChildFrame, first->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    // The frame opens maximised; it is restored first so that the new size can take effect.
    frame->GetSubWindow()->showNormal();
    frame->GetSubWindow()->resize(500, 350);
    // The second window was opened last and is the active one. Without this check the test could
    // pass without covering the inactive case.
    ASSERT_NE(GetActiveBlockView(), static_cast<IBlockView*>(first));
    const QImage image = Grab(first);
    EXPECT_EQ(At(image, {104, 104}, first), QColor(255, 222, 140)); // the input's body
}

// Page Down and Page Up repaint the window from the back buffer: what shows
// is what a view painting the diagram whole for the first time shows at that
// position, also after blocks out of sight moved and changed places in the list.
TEST_F(ViewWindowTest, APageScrollShowsWhatAWholePaintShowsThere)
{
    shell.m_screen = CSize(640, 400);
    CString path;
    {
        CZorelDoc program;
        program.OnNewDocument();
        const int kinds[] = {600, 400, 401, 402, 410, 605, 800, 801, 830, 840};
        CBlockObj* previous = nullptr;
        // Forty blocks in four columns 140 apart and ten rows 230 apart. The last, k = 39, lies at
        // (480, 2110), inside the 2400 units of height set below.
        for (int k = 0; k < 40; ++k) {
            CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(kinds[k % 10]));
            ASSERT_NE(b, nullptr);
            b->m_ptPos = CPoint(60 + (k % 4) * 140, 40 + (k / 4) * 230);
            // Every third block carries a comment wider than itself, so that text reaches beyond
            // block bounds in the compared pictures.
            if (k % 3 == 0) {
                b->m_bShowComment = 1;
                b->m_strComment = u"A name wider than its block";
            }
            ASSERT_TRUE(program.AddBlock(b));
            if (previous) {
                auto* line = new CConnectLineObj;
                // The line's first end is pin 0 of the new block, its second the output of the
                // block before. The route runs the other way, from the output to the input.
                line->m_pBlock1 = b;
                line->m_nPin1 = 0;
                line->m_pBlock2 = previous;
                line->m_nPin2 = BLOCK_FIRST_OUTPUT;
                line->m_ptEnd = CPoint(previous->m_ptPos.x + previous->m_size.cx + 5, previous->m_ptPos.y + 10);
                line->m_ptStart = CPoint(b->m_ptPos.x - 5, b->m_ptPos.y + 10);
                line->m_route.Add(line->m_ptEnd);
                line->m_route.Add(line->m_ptStart);
                program.m_lineList.AddTail(line);
            }
            previous = b;
        }
        program.m_rectDiagram = CRect(0, 0, 640, 2400);
        path = folder.FilePath(u"pages.qfb");
        ASSERT_TRUE(program.OnSaveDocument(path));
    }
    CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(path, TRUE));
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDocument();
    // Paints the document straight into an image of the same size and at the same scroll position,
    // using a view made for this one call. It shares nothing with the window's back buffer, so
    // stale pixels there show up as a difference.
    const auto wholePaint = [&](const QImage& like) {
        QImage image(like.size(), QImage::Format_RGB32);
        CQtDC dc(&image);
        const CPoint scroll = view->GetDeviceScrollPosition();
        dc.SetViewportOrg(-scroll.x, -scroll.y);
        PrepareZoomDC(&dc, doc->m_fZoom);
        TestView fresh(doc);
        fresh.PaintDiagram(&dc);
        return image;
    };
    const QImage top = Grab(view);
    ASSERT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
    EXPECT_TRUE(top == wholePaint(top));

    // Out of sight, a block moves and two blocks change places in the list.
    const auto at = [doc](int k) { return doc->m_blockList.FindIndex(k); };
    auto* a = static_cast<CBlockObj*>(doc->m_blockList.GetAt(at(13)));
    auto* b = static_cast<CBlockObj*>(doc->m_blockList.GetAt(at(18)));
    // Built at (200, 730) and (340, 960), both blocks lie below the first page. After the offset
    // and the swap, slot 13 holds b at (230, 770) and slot 18 holds a at (340, 960), so slot 18
    // has another block at an unchanged position. The members are written directly and no view is
    // notified.
    a->m_ptPos.Offset(30, 40);
    std::swap(a->m_ptPos, b->m_ptPos);
    doc->m_blockList.SetAt(at(13), b);
    doc->m_blockList.SetAt(at(18), a);

    for (int page = 0; page < 4; ++page) {
        const CPoint before = view->GetDeviceScrollPosition();
        view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
        const QImage shown = Grab(view);
        // Each key press must really scroll; otherwise the comparison would only repeat the page
        // before.
        ASSERT_GT(view->GetDeviceScrollPosition().y, before.y);
        EXPECT_TRUE(shown == wholePaint(shown)) << "page " << page + 1;
    }
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    const QImage up = Grab(view);
    EXPECT_TRUE(up == wholePaint(up)) << "page up";
}

TEST_F(ViewWindowTest, ZoomCommandsStepTheZoomAndScrollSizes)
{
    CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(SaveProgram(), TRUE));
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDocument();
    std::vector<float> seen;
    // The loop ends when the command disables itself, so the list of zooms seen also checks the
    // upper limit of 4.
    while (Enabled(ID_VIEW_ZOOM_IN)) {
        Command(ID_VIEW_ZOOM_IN);
        seen.push_back(doc->m_fZoom);
        EXPECT_EQ(view->GetTotalSize(), ZoomedDiagramSize(doc->m_rectDiagram, doc->m_fZoom));
    }
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f}));
    const QImage big = Grab(view);
    EXPECT_EQ(At(big, {104, 104}, view), QColor(255, 222, 140));

    view->ScrollToPosition(CPoint(400, 300));
    for (int i = 0; i < 3; ++i)
        Command(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(doc->m_fZoom, 2.5f);
    // The scroll position shrinks with the zoom: from 4 to 2.5 is a factor of 0.625, so 400
    // becomes 250 and 300 becomes 187.5.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(250, 188)); // 187.5 rounds up
    while (Enabled(ID_VIEW_ZOOM_OUT))
        Command(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(doc->m_fZoom, 0.25f);
    EXPECT_EQ(view->GetTotalSize(), ZoomedDiagramSize(doc->m_rectDiagram, 0.25f));
    const QImage small = Grab(view);
    EXPECT_EQ(At(small, {104, 104}, view), QColor(255, 222, 140));
}

TEST_F(ViewWindowTest, UndoAndRedoBringBackScrollSizeAndMessageTextSlots)
{
    CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(SaveProgram(), TRUE));
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDocument();
    view->SetZoom(2.0f);
    // A stale mark: no block in the program uses slot 0, so the restore has to clear it.
    view->m_bMsgTextSlotUsed[0] = 1;
    auto* text = new CBlockObj(810, 3);
    // This parameter holds the text's slot, which is why slot 5 must be marked afterwards.
    text->m_nPar[18] = 5;
    doc->m_blockList.AddTail(text);
    doc->m_rectDiagram = CRect(0, 0, 1600, 1200);
    // The document is changed by hand and the hint sent directly, without going through the undo
    // stack. With a null sender no view is skipped. The 1600 x 1200 diagram at zoom 2 then needs a
    // scroll size of 3200 x 2400.
    doc->UpdateAllViews(nullptr, HINT_PROGRAM_RESTORED);
    EXPECT_EQ(view->GetTotalSize(), CSize(3200, 2400));
    EXPECT_EQ(view->m_bMsgTextSlotUsed[0], 0);
    EXPECT_EQ(view->m_bMsgTextSlotUsed[5], 1);
}

TEST_F(ViewWindowTest, SaveGoesThroughTheViewToItsDocument)
{
    const CString path = SaveProgram();
    CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(path, TRUE));
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDocument();
    auto* flag = new CBlockObj(607, 1);
    flag->m_size = CSize(25, 36);
    doc->AddBlock(flag);
    doc->SetModifiedFlag(TRUE);
    // Read after the change in memory but before the save, so it still holds the old program.
    const auto before = ReadFileBytes(path);

    // Saving is refused during simulation even though the document is modified; the mode alone
    // decides between these two checks.
    view->m_nEditMode = EDIT_MODE_SIMULATION;
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    view->m_nEditMode = EDIT_MODE_SELECT;
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    const auto after = ReadFileBytes(path);
    EXPECT_NE(after, before);
    // The file holds exactly the bytes the document produces, not merely something different from
    // before.
    EXPECT_EQ(after, doc->StoreProgram());
}

TEST_F(ViewWindowTest, NewLadderDiagramGetsItsPowerRailWhenFirstPainted)
{
    shell.m_nNextKind = DOC_MODE_LAD;
    CZorelView* lad = ViewOf(m_pTemplate->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(lad, nullptr);
    EXPECT_EQ(lad->GetDocument()->m_nMode, DOC_MODE_LAD);
    // The ladder loop check runs once, after clearing the information window.
    EXPECT_EQ(std::count(log.begin(), log.end(), "InfoWindowClear"), 1);
    // The rail is added by the first paint, so the grab has to come before the list is examined.
    const QImage image = Grab(lad);
    ASSERT_EQ(lad->GetDocument()->m_ladderList.GetCount(), 1);
    auto* rail = static_cast<CBlockObj*>(lad->GetDocument()->m_ladderList.GetHead());
    EXPECT_EQ(At(image, {rail->m_ptPos.x, 100}, lad), QColor(0, 0, 0));

    shell.m_nNextKind = DOC_MODE_FBD;
    CZorelView* fbd = ViewOf(m_pTemplate->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(fbd, nullptr);
    // The function block diagram is painted too, so its empty ladder list shows that painting adds
    // no rail in this mode.
    Grab(fbd);
    EXPECT_TRUE(fbd->GetDocument()->m_ladderList.IsEmpty());
    EXPECT_EQ(GetActiveBlockView(), static_cast<IBlockView*>(fbd));
}

TEST_F(ViewWindowTest, ActivationShowsTheSeriesAndPaletteInsertTakesTheChosenKind)
{
    CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(SaveProgram(), TRUE));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shell.m_strShown, view->GetDocument()->m_Machine.strSeriesName);
    // Nothing has been chosen for insertion yet, so activation on opening reports kind 0.
    EXPECT_NE(std::find(log.begin(), log.end(), "ShowPaletteChoice 0"), log.end());

    // Leftover of a connection begun earlier; switching to insert mode must reset it.
    view->m_nConnectPoints = 1;
    Command(ID_PALETTE_INSERT_BLOCK);
    EXPECT_EQ(view->m_nEditMode, EDIT_MODE_INSERT);
    EXPECT_EQ(view->m_nInsertType, 400);
    EXPECT_EQ(view->m_nConnectPoints, 0);
    // Activated again, the palette frames the kind it inserts.
    log.clear();
    view->OnActivateView(TRUE, view, view);
    EXPECT_NE(std::find(log.begin(), log.end(), "ShowPaletteChoice 400"), log.end());
}

TEST_F(ViewWindowTest, ClosingStopsWhatTheSimulationLeftInOrder)
{
    CDocument* doc = m_pTemplate->OpenDocumentFile(SaveProgram(), TRUE);
    CZorelView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    auto* zdoc = view->GetDocument();
    zdoc->BuildSimTables();
    // The shell now points to this document's tables. Closing has to clear that pointer, or it
    // would outlive the document.
    editorShell.SetServedTablesDocument(zdoc);
    zdoc->m_bEditLock = 1;
    view->m_nEditMode = EDIT_MODE_SIMULATION;
    view->m_pRunTime = std::make_unique<FakeRunTime>(&log);
    // The objects live on the test's stack and only their windows are destroyed by the closing, so
    // their handles can still be asked for afterwards.
    CWnd sheet, trend, gone;
    ASSERT_TRUE(sheet.CreateEx(0, nullptr, u"Sheet", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(trend.CreateEx(0, nullptr, u"Trend", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    view->m_modelessSheets.AddTail(&sheet);
    view->m_modelessLadSheets.AddTail(&gone); // never had a window
    view->m_pTrendSheet = &trend;
    log.clear();

    doc->OnCloseDocument();

    // Workers stop before the server, the sync thread and the port they may be using. The run-time
    // object is released last, after it has been told that the view closed.
    EXPECT_EQ(log, (Log{"StopSerialWorkers", "StopTcpWorkers", "StopTcpServer", "StopSyncThread", "CloseDevicePort",
                        "ClearPendingText", "InfoWindowClear", "RestoreThreadPriority", "OnViewClosed", "~RunTime"}));
    EXPECT_FALSE(IsWindow(sheet.GetSafeHwnd()));
    EXPECT_FALSE(IsWindow(trend.GetSafeHwnd()));
    EXPECT_EQ(editorShell.GetServedTablesDocument(), nullptr);
    EXPECT_EQ(GetActiveBlockView(), nullptr);
}

} // namespace

TEST_F(ViewWindowTest, TheBalloonTipLivesWithTheViewAndHearsItsMessages)
{
    // Created before the view, so the balloon's timer runs on the test clock and no real time has
    // to pass.
    CScopedTestTimerClock clock; // the balloon's delay
    CZorelView* view = ViewOf(m_pTemplate->OpenDocumentFile(SaveProgram(), TRUE));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->m_tip.GetSafeHwnd());
    EXPECT_EQ(view->m_tip.GetOwner(), view);
    // Kept as a plain handle because the view, and the tip inside it, are gone when it is checked
    // at the end.
    const HWND tip = view->m_tip.GetSafeHwnd();

    // Shown at a resting cursor; the view's pre-translation of a click hides it.
    const POINT pt{300, 300};
    QCursor::setPos(pt.x, pt.y);
    view->m_tip.ShowText(u"Incompatible connectors!", &pt);
    clock.Advance(500);
    EXPECT_TRUE(view->m_tip.IsWindowVisible());
    // Handed directly to PreTranslateMessage, so the balloon is hidden by that step alone and not
    // by the click being handled.
    MSG click{view->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, pt};
    view->PreTranslateMessage(&click);
    EXPECT_FALSE(view->m_tip.IsWindowVisible());

    // A pending balloon never outlives the view.
    view->m_tip.ShowText(u"Pin", &pt);
    m_pTemplate->CloseAllDocuments(TRUE);
    EXPECT_FALSE(IsWindow(tip));
    // Runs past the delay of the balloon requested just before closing. A timer left behind would
    // fire here, on a window that no longer exists.
    clock.Advance(500);
}
