/*
 * Drives the whole application through its main window: a test starts it through the fixture,
 * sends commands or input to the frame, then reads the state of documents, menus and bars. The
 * settings file is written before the start, because the language is taken from it then. Modal and
 * common dialogs are answered by scoped hooks, which have to be in place before the command that
 * opens the dialog. Message boxes land in m_sink, which takes its answers from a queue filled
 * beforehand. Tests that need a diagram window skip themselves when the editor classes are absent.
 */
#include "app/appglobals.h"
#include "app/diagramhooks.h"
#include "app/mainfrm.h"
#include "app/savealldlg.h"
#include "app/settingsfile.h"
#include "app/zorelapp.h"

#include "blocks/blockfactory.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/viewbase.h"
#include "editor/zorelview_ids.h"
#include "simulation/childfrm.h"
#include "simulation/simctrldlg.h"
#include "simulation/simulation_ids.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/view.h"
#include "resources/app_ids.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QTest>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include <sys/stat.h>

namespace {

// Every command of a menu and its popups, by id.
void Collect(CMenu* menu, std::map<UINT, CString>& out)
{
    // An item that opens a popup is descended into and gets no entry of its own, and an id of 0,
    // as a separator has, is skipped. A command met twice keeps the caption met last, so the size
    // of the map counts distinct ids, not menu items.
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i))
            Collect(sub, out);
        else if (UINT id = menu->GetMenuItemID(i))
            out[id] = menu->GetMenuString(i, MF_BYPOSITION);
    }
}

TEST_F(AppTest, StartsInEnglishMaximisedWithTheStartMenu)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_nLanguage, 0);
    EXPECT_TRUE(frame->IsZoomed());

    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    // A fatal check, since the loop below reads exactly five captions by position.
    ASSERT_EQ(bar->GetMenuItemCount(), 5);
    const char16_t* captions[] = {u"&File", u"&View", u"&Tools", u"&Options", u"&Help"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuString(i, MF_BYPOSITION), CString(captions[i]));

    // The information window starts hidden; the zoom pane shows 100 without a diagram.
    EXPECT_FALSE(frame->m_wndInfoBar.IsVisible());
    // No message loop runs here, so the test makes the idle pass itself before it reads the pane.
    m_app->OnIdle(0);
    const int zoom = frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ZOOM);
    // CommandToIndex gives -1 for a pane that does not exist, and that must not reach GetPaneText.
    ASSERT_GE(zoom, 0);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(zoom), CString(u"Zoom:100%"));
    EXPECT_TRUE(m_sink.Boxes().empty());
    // The widgets' drag format is the one the LCD grid drops take.
    EXPECT_NE(m_app->GetWidgetClipboardFormat(), 0u);
    // Registering a name again returns the id it already has, so equal ids mean that both sides
    // use the name "Widget".
    EXPECT_EQ(m_app->GetWidgetClipboardFormat(), RegisterClipboardFormat(u"Widget"));

    // Pictures are written only when the environment names a folder for them; no check depends on
    // them.
    if (const char* shot = std::getenv("QF_SCREENSHOT_DIR"))
        frame->GetWidget()->grab().save(QString::fromUtf8(shot) + QStringLiteral("/mainframe-en.png"));
}

TEST_F(AppTest, StartsInChineseFromTheSettingsFile)
{
    // A file with a byte order mark and half a character at its end: 2 bytes of mark, 15
    // characters of 2 bytes and the stray 0x20 make 33 bytes. The language has to be read from it
    // all the same.
    std::vector<BYTE> odd = Utf16(u"language=zh_CN\n", true);
    odd.push_back(0x20);
    // Each form of the file gets a full start and stop of its own, the first having no byte order
    // mark and an even length.
    for (const auto& bytes : {Utf16(u"language=zh_CN\n"), odd}) {
        PutSettings(bytes);
        ASSERT_TRUE(Start());
        EXPECT_EQ(g_nLanguage, 1);
        CMenu* bar = Frame()->GetMenu();
        EXPECT_EQ(bar->GetMenuString(0, MF_BYPOSITION), CString(u"文件(&F)"));
        EXPECT_EQ(bar->GetMenuString(4, MF_BYPOSITION), CString(u"帮助(&H)"));
        std::map<UINT, CString> commands;
        Collect(bar, commands);
        // Pins the number of distinct commands, so that the loop below cannot pass on a menu that
        // came out empty or short.
        EXPECT_EQ(commands.size(), 21u);
        for (const auto& [id, caption] : commands) {
            if (id == ID_FILE_MRU_FILE1 || id == 32871) // Get Run Mode IP has no Chinese text
                continue;
            // The map is keyed by 16-bit ids, hence the cast. The id is printed on a mismatch, as
            // the caption alone may not tell which command it was.
            EXPECT_EQ(caption, *g_ChineseTextMap.Find(static_cast<WORD>(id))) << id;
        }

        m_app->OnIdle(0);
        const int zoom = Frame()->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ZOOM);
        EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(zoom), CString(u"缩放:100%"));
        if (const char* shot = std::getenv("QF_SCREENSHOT_DIR"))
            Frame()->GetWidget()->grab().save(QString::fromUtf8(shot) + QStringLiteral("/mainframe-zh.png"));
        // The next pass writes another settings file, which only a new start reads.
        Stop();
    }
    EXPECT_TRUE(m_sink.Boxes().empty());
}

TEST_F(AppTest, AboutAndLanguageDialogsFollowTheLanguage)
{
    std::vector<std::vector<CString>> seen;
    // One hook serves both dialogs. It stores the title, then the texts of those controls that
    // exist, then the entries of the language list, and this order is the layout of the vectors
    // compared at the end.
    CScopedModalHook hook([&](CWnd* dlg) {
        std::vector<CString> texts;
        CString s;
        dlg->GetWindowText(s);
        texts.push_back(s);
        // The language dialog has no version control, so its record goes straight from the title
        // to the caption of OK.
        for (UINT id : {IDC_ABOUT_VERSION, static_cast<UINT>(IDOK)})
            if (CWnd* c = dlg->GetDlgItem(static_cast<int>(id))) {
                c->GetWindowText(s);
                texts.push_back(s);
            }
        // The About box has no such combo box; the cast then gives null and nothing is added.
        if (auto* combo = DYNAMIC_DOWNCAST(CComboBox, dlg->GetDlgItem(IDC_LANGUAGE_COMBO)))
            for (int i = 0; i < combo->GetCount(); ++i) {
                combo->GetLBText(i, s);
                texts.push_back(s);
            }
        seen.push_back(texts);
        // The record is already stored, so the pictures are numbered from 1 to 4 over the two
        // runs.
        if (const char* shot = std::getenv("QF_SCREENSHOT_DIR"))
            dlg->GetWidget()->grab().save(QStringLiteral("%1/dialog-%2.png").arg(QString::fromUtf8(shot)).arg(seen.size()));
        // Cancel ends the dialog without choosing a language, and the SendMessage that opened it
        // can return.
        dlg->SendMessage(WM_COMMAND, IDCANCEL);
    });
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_LANGUAGE);
    Stop();
    // The second run repeats the same two commands in Chinese, so seen[2] and seen[3] are the
    // counterparts of seen[0] and seen[1].
    PutSettings(Utf16(u"language=zh_CN\n"));
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_LANGUAGE);

    using V = std::vector<CString>;
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (V{u"About QuoltEditor", u"QuoltEditor   V3.10.24", u"OK"}));
    EXPECT_EQ(seen[1], (V{u"Language", u"OK", u"English", u"Simple Chinese"}));
    EXPECT_EQ(seen[2], (V{u"关于 QuoltEditor", u"QuoltEditor   V3.10.24", u"确定"}));
    EXPECT_EQ(seen[3], (V{u"语言", u"确定", u"English", u"简体中文"}));
}

TEST_F(AppTest, UnreadableSettingsFileStartsInEnglishWithAMessage)
{
    CreateDirectories(GetSettingsFilePath()); // a folder where the file should be
    // A settings file that cannot be read does not stop the start: the language falls back to 0
    // and a single message names the file.
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_nLanguage, 0);
    const auto boxes = m_sink.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.Find(u"QuoltEditor.ini"), -1);
}

TEST_F(AppTest, NewDocumentsTakeTheirModeAndTranslateTheDocumentMenuOnce)
{
    PutSettings(Utf16(u"language=zh_CN\n"));
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW_LAD);
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);

    std::vector<int> modes;
    // GetNextDoc moves pos on and makes it null after the last document, which ends the loop. The
    // documents come in the order they were opened: ID_FILE_NEW_LAD gave mode 2, then
    // ID_FILE_NEW_FBD gave mode 1.
    for (POSITION pos = m_app->m_pFbdTemplate->GetFirstDocPosition(); pos;)
        modes.push_back(static_cast<CZorelDoc*>(m_app->m_pFbdTemplate->GetNextDoc(pos))->m_nMode);
    EXPECT_EQ(modes, (std::vector<int>{2, 1}));
    // The frame keeps the mode of the latest New command, here the second one.
    EXPECT_EQ(frame->m_nNewDocMode, 1);
    EXPECT_TRUE(m_app->m_bDocMenuTranslated);

    // The captions are read after two New commands, so a second pass over the menu, had there been
    // one, must not have spoilt the Chinese texts of the first.
    CMenu* doc = m_app->GetAppMenu(TRUE);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetMenuString(1, MF_BYPOSITION), CString(u"编辑(&E)"));
    std::map<UINT, CString> commands;
    Collect(doc, commands);
    EXPECT_EQ(commands.count(ID_OPTIONS_SELECT_HARDWARE), 0u);
    for (const auto& [id, caption] : commands) {
        if (id == ID_FILE_MRU_FILE1 || id == ID_EDIT_DISTRIBUTE_HORZ || id == ID_EDIT_DISTRIBUTE_VERT ||
            id == ID_VIEW_MONITOR_BAR || id == ID_VIEW_PAGE_LAYOUT || id == ID_EDIT_BLOCK_NUMBER_EXCHANGE ||
            id == 32871)
            continue; // the recent files, these five and Get Run Mode IP stay as they are
        const CString* chinese = g_ChineseTextMap.Find(static_cast<WORD>(id));
        // Fatal, because the pointer is dereferenced on the next line.
        ASSERT_NE(chinese, nullptr) << id;
        EXPECT_EQ(caption, *chinese) << id;
    }
    // Indexing the map adds an empty text for a missing id, so this also fails if the command has
    // gone from the menu.
    EXPECT_EQ(commands[ID_VIEW_MONITOR_BAR], CString(u"Monitor Bar"));
}

TEST_F(AppTest, NewOpensADiagramWindowWhenTheEditorIsThere)
{
    // Without both classes no diagram window can be opened, so the test is skipped rather than
    // failed.
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_LAD);
    // A null view here would mean that the document was made without its window.
    CView* view = Frame()->GetActiveDiagramView();
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<CZorelDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nMode, 2);
    // The frame now shows the document menu.
    EXPECT_EQ(Frame()->GetMenu()->GetMenuString(1, MF_BYPOSITION), CString(u"&Edit"));
    // Lets pending layout and paint events run, so that the picture shows the finished window.
    QCoreApplication::processEvents();
    if (const char* shot = std::getenv("QF_SCREENSHOT_DIR"))
        Frame()->GetWidget()->grab().save(QString::fromUtf8(shot) + QStringLiteral("/mainframe-new.png"));
}

// The document window's accelerators reach the commands of the main frame and
// the application too, not only those of the view and the document.
TEST_F(AppTest, CtrlNTypedInADiagramOpensANewDiagram)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    // No diagram is open yet, so the key goes to the main window itself.
    QTest::keyClick(Frame()->GetWidget(), Qt::Key_N, Qt::ControlModifier);
    CView* first = Frame()->GetActiveDiagramView();
    ASSERT_NE(first, nullptr) << "Ctrl+N in the start window";
    // One key press must open exactly one document, or the count of 2 below would prove nothing.
    ASSERT_EQ(m_app->GetOpenDocumentCount(), 1);
    // The same key now goes to the widget of the view, so the command has to find its way from the
    // document window up to the application.
    QTest::keyClick(first->GetWidget(), Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 2);
    EXPECT_NE(Frame()->GetActiveDiagramView(), first);
}

TEST_F(AppTest, PaletteChoiceReachesTheActiveDiagramView)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    IDiagramViewState* view = Frame()->GetActiveViewState();
    ASSERT_NE(view, nullptr);
    // The two parameters go to different places: wParam 1 becomes the edit mode of the active
    // view, and lParam 400 the palette kind kept by the frame.
    Frame()->SendMessage(WM_PALETTE_ITEM, 1, 400); // an item clicked: insert mode
    EXPECT_EQ(view->GetEditMode(), 1);
    EXPECT_EQ(Frame()->m_nPaletteKind, 400);
    Frame()->SendMessage(WM_PALETTE_ITEM, 0, 0); // the tab changed: selection
    EXPECT_EQ(view->GetEditMode(), 0);
}

TEST_F(AppTest, NewDocumentInEnglishSetsTheModuleCommandCaptions)
{
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    std::map<UINT, CString> commands;
    Collect(m_app->GetAppMenu(TRUE), commands);
    // In English too the caption of the document menu is set when a document is made, with the
    // shortcut as part of the text.
    EXPECT_EQ(commands[ID_TOOLS_DOWNLOAD], CString(u"PC->Device   Ctrl+D"));
    EXPECT_EQ(commands[ID_TOOLS_UPLOAD], CString(u"Device->PC   Ctrl+U"));
    EXPECT_EQ(commands.count(ID_OPTIONS_SELECT_HARDWARE), 0u);
    // The flag stands for the Chinese translation only, so it stays FALSE although captions were
    // set.
    EXPECT_FALSE(m_app->m_bDocMenuTranslated);
}

TEST_F(AppTest, LanguageCommandRewritesTheSettingsFileForTheNextStart)
{
    // The file starts as UTF-16 with a byte order mark, and the rewritten one is expected to keep
    // that form.
    PutSettings(Utf16(u"language=en_US\n", true));
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    int choice = 1;
    // The hook captures choice by reference, so changing the variable later changes what the next
    // dialog picks.
    CScopedModalHook hook([&](CWnd* dlg) {
        auto* combo = DYNAMIC_DOWNCAST(CComboBox, dlg->GetDlgItem(IDC_LANGUAGE_COMBO));
        // An ASSERT inside a lambda returns from the lambda only, and that works only where the
        // lambda returns void.
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), 2);
        combo->SetCurSel(choice);
        dlg->SendMessage(WM_COMMAND, IDOK);
    });

    frame->SendMessage(WM_COMMAND, ID_OPTIONS_LANGUAGE);
    EXPECT_EQ(ReadFileBytes(GetSettingsFilePath()), Utf16(u"language=zh_CN\n", true));
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, CString(u"Chages are not applied until restart of the progam."));
    // The two language values part here: the frame holds the choice for the next start, while
    // g_nLanguage stays what this run was started with.
    EXPECT_EQ(frame->m_nLanguage, 1);
    EXPECT_EQ(g_nLanguage, 0); // this run stays English
    EXPECT_EQ(frame->GetMenu()->GetMenuString(0, MF_BYPOSITION), CString(u"&File"));

    // The language already chosen: no message, nothing written.
    CFile::Remove(GetSettingsFilePath());
    m_sink.Clear();
    // The choice is still 1, as is the frame's m_nLanguage, while g_nLanguage is 0. That nothing
    // happens shows that the choice is compared with the frame's value. The file was removed
    // first, so any write would bring it back.
    frame->SendMessage(WM_COMMAND, ID_OPTIONS_LANGUAGE);
    EXPECT_TRUE(m_sink.Boxes().empty());
    EXPECT_FALSE(PathFileExists(GetSettingsFilePath()));

    // A hand-made UTF-8 file without a language line gets one, and its other
    // lines stay as they are.
    PutSettings({'C', 'O', 'M', '2', '=', '/', 'x', '\n'});
    // The frame now holds 1, so 0 counts as a change and the file is written.
    choice = 0;
    m_sink.Clear();
    frame->SendMessage(WM_COMMAND, ID_OPTIONS_LANGUAGE);
    // The new line goes in front of the others, and the file stays at one byte per character
    // without a byte order mark.
    const std::string expected = "language=en_US\nCOM2=/x\n";
    EXPECT_EQ(ReadFileBytes(GetSettingsFilePath()), std::vector<BYTE>(expected.begin(), expected.end()));
    EXPECT_EQ(frame->m_nLanguage, 0);
    EXPECT_EQ(m_sink.Boxes().size(), 1u) << "the restart note only";
}

TEST_F(AppTest, InfoWindowLogBreaksLinesAndShowsTheLastFourLines)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    // The window starts hidden, so the command shows it.
    frame->OnViewInfoWindow();
    ASSERT_TRUE(frame->m_wndInfoBar.IsVisible());
    CEdit& edit = frame->m_wndInfoBar.m_wndEdit;

    frame->InfoWindowPrintf(u"Download %d\n", 1);
    // Text without a line break leaves its line open, and the next call goes on in it.
    frame->InfoWindowPrintf(u"no break");
    frame->InfoWindowPrintf(u"%s\n", u" continues");
    EXPECT_EQ(edit.GetLineText(0), CString(u"Download 1"));
    EXPECT_EQ(edit.GetLineText(1), CString(u"no break continues"));
    // Two finished lines and the empty one after the last break make three.
    EXPECT_EQ(edit.GetLineCount(), 3); // and the empty last line
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);

    for (int i = 0; i < 30; ++i)
        frame->InfoWindowPrintf(u"Line %02d\n", i);
    EXPECT_EQ(edit.GetLineCount(), 33);
    // Scrolled to the end: the last four lines are in view (the window may
    // show more above them, but never stops short of them).
    const int first = edit.GetFirstVisibleLine();
    EXPECT_GT(first, 0);
    // The last four of 33 lines have the indexes 29 to 32, so the first visible line may be 29 at
    // most.
    EXPECT_LE(first, 33 - 4);
    const QWidget* w = edit.GetWidget();
    const int shown = w->height() / w->fontMetrics().lineSpacing();
    EXPECT_GE(first + shown, 33 - 1);

    // A line from another thread is queued to the user-interface thread.
    std::thread worker([frame] { frame->InfoWindowPrintf(u"Server %s\n", u"listening"); });
    // The thread has finished, yet the count stays at 33 until events are processed here: the
    // worker only queued its text and did not touch the edit control.
    worker.join();
    EXPECT_EQ(edit.GetLineCount(), 33);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.GetLineCount(), 34);
    // The queued text fills what was the empty last line, index 32, and its break adds a new empty
    // one, which makes 34.
    EXPECT_EQ(edit.GetLineText(32), CString(u"Server listening"));
    EXPECT_EQ(edit.GetLineText(28), CString(u"Line 26"));
}

TEST_F(AppTest, CloseAllListsModifiedDocumentsAndSavesOnlyTickedOnes)
{
    ASSERT_TRUE(Start());
    // Of the three documents only A and C are modified, so B must not show up in the list.
    CDocument* a = NewWindowlessDoc(u"A.qfb", TRUE);
    NewWindowlessDoc(u"B.qfb", FALSE);
    CDocument* c = NewWindowlessDoc(u"C.qld", TRUE);

    std::vector<CString> listed;
    // The hook plays the user: it notes the titles, which stand in column 1, checks that each row
    // starts ticked, unticks A and presses OK.
    CScopedModalHook hook([&](CWnd* dlg) {
        auto* list = DYNAMIC_DOWNCAST(CListCtrl, dlg->GetDlgItem(IDC_SAVEALL_LIST));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            listed.push_back(list->GetItemText(i, 1));
            EXPECT_TRUE(list->GetCheck(i));
        }
        list->SetCheck(0, FALSE);
        dlg->SendMessage(WM_COMMAND, IDOK);
    });
    m_sink.QueueAnswer(IDNO); // the save question of C
    // A is unticked and loses its changes without a question; C is ticked and gets its question.
    // "No" to that question still lets the close go on, so the result is TRUE.
    EXPECT_TRUE(m_app->SaveAllModified());
    EXPECT_EQ(listed, (std::vector<CString>{u"A.qfb", u"C.qld"}));
    EXPECT_FALSE(a->IsModified());
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, CString(u"Save changes to C.qld?"));
    (void)c;
}

TEST_F(AppTest, CloseAllOkAsItOpensKeepsEveryChangedProgram)
{
    ASSERT_TRUE(Start());
    NewWindowlessDoc(u"A.qfb", TRUE);
    NewWindowlessDoc(u"B.qld", TRUE);
    // OK is pressed before any tick is touched, so the result depends on the ticks the dialog sets
    // itself as it opens.
    CScopedModalHook hook([&](CWnd* wnd) {
        auto* dlg = dynamic_cast<CSaveAllDlg*>(wnd);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_SAVEALL_SELECT_ALL), UINT(BST_CHECKED));
        dlg->SendMessage(WM_COMMAND, IDOK); // Enter: OK is the default button
    });
    // Both go on to their save question instead of being dropped.
    m_sink.QueueAnswer(IDCANCEL);
    // Cancel at the question for A ends the walk, so B is not asked and there is one box. Had the
    // initial ticks not counted, both programs would have been dropped without a box and the
    // result would be TRUE.
    EXPECT_FALSE(m_app->SaveAllModified());
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, CString(u"Save changes to A.qfb?"));
}

TEST_F(AppTest, CloseAllSelectAllTicksEveryRowAndCancelKeepsTheProgram)
{
    ASSERT_TRUE(Start());
    CDocument* a = NewWindowlessDoc(u"A.qfb", TRUE);
    CDocument* b = NewWindowlessDoc(u"B.qfb", TRUE);
    CScopedModalHook hook([&](CWnd* wnd) {
        auto* dlg = dynamic_cast<CSaveAllDlg*>(wnd);
        ASSERT_NE(dlg, nullptr);
        auto* list = DYNAMIC_DOWNCAST(CListCtrl, dlg->GetDlgItem(IDC_SAVEALL_LIST));
        // The box is ticked when the dialog opens, so the first click clears both rows and the
        // second ticks them again. The dialog's m_entries are checked beside the list, because the
        // two must change together.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVEALL_SELECT_ALL, BN_CLICKED));
        EXPECT_FALSE(list->GetCheck(0) || list->GetCheck(1));
        EXPECT_FALSE(dlg->m_entries[0].save || dlg->m_entries[1].save);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVEALL_SELECT_ALL, BN_CLICKED));
        EXPECT_TRUE(list->GetCheck(0) && list->GetCheck(1));
        EXPECT_TRUE(dlg->m_entries[0].save && dlg->m_entries[1].save);
        dlg->SendMessage(WM_COMMAND, IDCANCEL);
    });
    // Cancel in the dialog leaves before anything is dropped or asked: both documents stay
    // modified and no box appears.
    EXPECT_FALSE(m_app->SaveAllModified());
    EXPECT_TRUE(a->IsModified() && b->IsModified());
    EXPECT_TRUE(m_sink.Boxes().empty());
}

TEST_F(AppTest, CommandLineOpensProgramFiles)
{
    const CString path = PathJoin(CString(m_dir.c_str()), u"pump.qfb");
    {
        // The inner scope ends this document before the application starts, so only the file on
        // disk is left of it.
        CZorelDoc doc;
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    // One file that opens is enough for the start to succeed; the missing one costs a message but
    // not the start.
    ASSERT_TRUE(Start({path, PathJoin(CString(m_dir.c_str()), u"missing.qfb")}));
    ASSERT_EQ(m_app->m_pFbdTemplate->GetDocCount(), 1);
    POSITION pos = m_app->m_pFbdTemplate->GetFirstDocPosition();
    EXPECT_EQ(m_app->m_pFbdTemplate->GetNextDoc(pos)->GetPathName(), path);
    EXPECT_EQ(m_sink.Boxes().size(), 1u); // the missing one was reported
    // The title names the program whose diagram is maximised, restored or not.
    {
        CMDIChildWnd* child = Frame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        // The title is compared only after pending events have run, here and after each change of
        // the window state.
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame()->GetWidget()->windowTitle(), QStringLiteral("QuoltEditor - [pump]"));
        child->MDIRestore();
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame()->GetWidget()->windowTitle(), QStringLiteral("QuoltEditor - pump"));
        child->MDIMaximize();
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame()->GetWidget()->windowTitle(), QStringLiteral("QuoltEditor - [pump]"));
    }
    Stop();

    // Nothing could be opened: the program does not start.
    EXPECT_FALSE(Start({PathJoin(CString(m_dir.c_str()), u"missing.qfb")}));
}

// Diagram windows stay maximised, as the system keeps its document windows:
// closing the active one (as a refused upload closes the window it opened)
// leaves the next one maximised, and every other one shows so when activated.
TEST_F(AppTest, ClosingADiagramWindowLeavesTheOthersMaximised)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    for (int i = 0; i < 3; ++i)
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    QCoreApplication::processEvents();
    // Closes the active window, the last of the three, which leaves two.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    QCoreApplication::processEvents();
    const std::vector<CMDIChildWnd*> children = Frame()->GetChildFrames();
    ASSERT_EQ(children.size(), 2u);
    BOOL maximized = FALSE;
    // Of the two that are left, the last in the list becomes the active one and must be maximised.
    EXPECT_EQ(Frame()->MDIGetActive(&maximized), children[1]);
    EXPECT_TRUE(maximized);
    // The window behind was not touched by the close, so it is activated to see its state as well.
    Frame()->MDIActivate(children[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->MDIGetActive(&maximized), children[0]);
    EXPECT_TRUE(maximized);
}

// A program opened at start-up shows before its first undo level is written;
// the level is written after the first paint, or before the first input
// when that comes sooner, and holds the program as it was opened.
TEST_F(AppTest, AProgramOpenedAtStartWritesItsFirstUndoLevelOnceItShows)
{
    // The saved program gets one block, so that the bytes compared later hold more than an empty
    // program.
    const CString path = PathJoin(CString(m_dir.c_str()), u"pump.qfb");
    {
        CZorelDoc doc;
        doc.OnNewDocument();
        CBlockObj* in = CreateBlockOfClass(BlockClassNameOf(600), 600);
        ASSERT_NE(in, nullptr);
        in->m_ptPos = CPoint(100, 100);
        // Position and size are set by hand before the block joins the document.
        in->m_size = BlockOwnSize(in);
        ASSERT_TRUE(doc.AddBlock(in));
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    // The whole start is run twice, because the first undo level can be written only once in each.
    for (const bool byInput : {false, true}) {
        SCOPED_TRACE(byInput ? "input first" : "paint first");
        ASSERT_TRUE(Start({path}));
        CView* view = Frame()->GetActiveDiagramView();
        ASSERT_NE(view, nullptr);
        auto* doc = dynamic_cast<CZorelDoc*>(view->GetDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->m_UndoManager.HasDeferredSnapshot());
        // While the first level is still deferred, the level count is 0.
        EXPECT_EQ(doc->m_UndoManager.GetLevel(), 0);
        // Taken before the paint or the key, so it is the program as it was opened.
        const std::vector<BYTE> opened = doc->StoreProgram();
        if (byInput) {
            // The message is handed straight to PreTranslateMessage with no paint asked for in
            // this pass, so the input alone has to bring the level about.
            MSG key{};
            key.hwnd = view->m_hWnd;
            key.message = WM_KEYDOWN;
            key.wParam = VK_SHIFT;
            m_app->PreTranslateMessage(&key);
        } else {
            // Grabbing the widget paints it, and processing events then runs what was put off
            // until after the paint.
            view->GetClientWidget()->grab();
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(doc->m_UndoManager.HasDeferredSnapshot());
        ASSERT_EQ(doc->m_UndoManager.GetLevel(), 1);
        // The file of level 1 must match the opened program byte for byte.
        EXPECT_EQ(ReadFileBytes(doc->m_UndoManager.GetLevelFile(1)), opened);
        Stop();
    }
}

TEST_F(AppTest, OpenTakesProgramFilesAndReportsOtherEndings)
{
    // The name is in capitals, so the check of the ending must ignore case.
    const CString path = PathJoin(CString(m_dir.c_str()), u"PUMP.QFB");
    {
        CZorelDoc doc;
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CString filter;
    // The return type is spelled out because the value stands for the button that ended the
    // dialog. A lambda that returns a value cannot use ASSERT, so a wrong dialog is noted by
    // EXPECT and then cancelled.
    CScopedCommonDialogHook hook([&](CCommonDialog* dlg) -> INT_PTR {
        auto* file = dynamic_cast<CFileDialog*>(dlg);
        EXPECT_TRUE(file && file->IsOpenDialog());
        if (!file)
            return IDCANCEL;
        for (const auto& [name, patterns] : file->GetFilters())
            filter += name + u"|" + patterns + u"|";
        // Two files are chosen at once: the first opens, and the second is refused for its ending
        // without undoing the first.
        file->SetResult({path, PathJoin(CString(m_dir.c_str()), u"notes.txt")});
        return IDOK;
    });
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    EXPECT_EQ(filter, CString(u"QuoltEditor Files(*.qfb, *.qld)|*.qfb; *.qld|Function Block File(*.qfb)|*.qfb|"
                              u"Ladder File(*.qld)|*.qld|All Files(*.*)|*.*|"));
    ASSERT_EQ(m_app->m_pFbdTemplate->GetDocCount(), 1);
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, CString(u"QuoltEditor Can't load this type of file .txt"));
    // Opened, so the document menu lost "Select hardware".
    std::map<UINT, CString> commands;
    Collect(m_app->GetAppMenu(TRUE), commands);
    EXPECT_EQ(commands.count(ID_OPTIONS_SELECT_HARDWARE), 0u);
}

// Save and Save As start in the program's own folder, so that Enter keeps the
// program where it is; a new program starts in "Projects".
TEST_F(AppTest, SaveDialogsStartInTheProgramsFolder)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    // The folder the dialog shows and the file Enter would save there.
    std::string folder, file;
    // The hook looks for the Qt file dialog among the top-level widgets, notes what it shows and
    // cancels, so none of the commands below saves through it.
    CScopedCommonDialogHook hook([&](CCommonDialog*) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
                folder = dlg->directory().absolutePath().toStdString();
                // value(0) gives an empty name when nothing is selected, instead of reading past
                // the end of the list.
                file = dlg->selectedFiles().value(0).toStdString();
            }
        return static_cast<INT_PTR>(IDCANCEL);
    });
    ASSERT_TRUE(Start());
    // Moves the program folder into the test's own folder, so that "Projects" is looked for there.
    m_app->m_strProgramFolder = CString::FromUtf8(m_dir + "/");
    ASSERT_TRUE(CreateDirectories(CString::FromUtf8(m_dir + "/Projects")));
    ASSERT_TRUE(CreateDirectories(CString::FromUtf8(m_dir + "/work")));
    const std::string program = m_dir + "/work/pump.qfb";
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    CDocument* doc = Frame()->GetActiveDiagramView()->GetDocument();

    // The new document has no path yet, so Save has to ask for one.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ(folder, m_dir + "/Projects") << "a new program";

    // Saving under a path gives the document its own folder, "work", which the dialogs must prefer
    // to "Projects" from here on.
    ASSERT_TRUE(doc->DoSave(CString::FromUtf8(program)));
    // A file that cannot be written makes plain Save open the dialog too; otherwise it would save
    // in place and the hook would see nothing.
    ASSERT_EQ(::chmod(program.c_str(), 0444), 0);
    struct Case {
        const char* name;
        UINT command;
    };
    for (const Case& c : {Case{"Save of a read-only program", ID_FILE_SAVE}, Case{"Save As", ID_FILE_SAVE_AS}}) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a dialog that does not open cannot pass on the values of
        // the case before.
        folder.clear();
        file.clear();
        Frame()->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(folder, m_dir + "/work");
        EXPECT_EQ(file, program);
        // The cancelled dialog must leave the document at its old path.
        EXPECT_EQ(doc->GetPathName(), CString::FromUtf8(program));
    }
    ::chmod(program.c_str(), 0644);
}

TEST_F(AppTest, FrameColourAndPageSetup)
{
    ASSERT_TRUE(Start());
    CScopedCommonDialogHook hook([&](CCommonDialog* dlg) -> INT_PTR {
        auto* colour = dynamic_cast<CColorDialog*>(dlg);
        // Any other common dialog is cancelled, so the hook answers the colour dialog only.
        if (!colour)
            return IDCANCEL;
        // The dialog opens with the present frame colour, which is white at the start.
        EXPECT_EQ(colour->GetColor(), RGB(255, 255, 255));
        colour->SetCurrentColor(RGB(10, 20, 30));
        return IDOK;
    });
    Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_FRAME_BGCOLOR);
    EXPECT_EQ(Frame()->m_crFrameBg, RGB(10, 20, 30));

    // The message appears only on a machine without a default printer, so this part runs only
    // there.
    if (!m_app->HasDefaultPrinter()) {
        Frame()->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP);
        ASSERT_EQ(m_sink.Boxes().size(), 1u);
        EXPECT_EQ(m_sink.Boxes()[0].text,
                  CString(u"No printer installed!\n\nInstall a printer in the system's printer settings first."));
    }
}

TEST_F(AppTest, ToolTipsComeFromTheStringTable)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    // Builds the tooltip request by hand and passes it straight to the handler, returning the text
    // and, through the pointer, whether the handler took it.
    auto tip = [&](UINT id, BOOL* handled) {
        NMTTDISPINFO info{};
        info.hdr.idFrom = id;
        info.hdr.code = TTN_NEEDTEXTW;
        LRESULT result = 1;
        *handled = frame->OnToolTipText(id, &info.hdr, &result);
        return CString(info.szText);
    };
    BOOL handled = FALSE;
    EXPECT_EQ(tip(ID_FILE_OPEN, &handled), CString(u"Open"));
    EXPECT_TRUE(handled);
    EXPECT_EQ(tip(ID_TOOLS_DOWNLOAD, &handled), CString(u"PC->Device   Ctrl+D"));
    // Asking for the tip also puts the text in the first pane of the status bar.
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString(u"PC->Device   Ctrl+D"));
    // An id of 0 is taken as handled with an empty text, whereas the unknown id 9999 below is left
    // unhandled.
    EXPECT_EQ(tip(0, &handled), CString());
    EXPECT_TRUE(handled);
    tip(9999, &handled);
    EXPECT_FALSE(handled);
}

} // namespace

// File New opens the program's Properties while "Show at new file" is set;
// the status bar's series label opens them at the Hardware page, once.
TEST_F(AppTest, PropertiesOpenAtNewFileAndFromTheSeriesLabel)
{
    // The Properties sheet is reached through a function pointer, which is null when the sheet is
    // not linked in.
    if (!DiagramViewClass() || !DiagramFrameClass() || !g_pfnProgramProperties)
        GTEST_SKIP() << "the diagram editor or the Properties sheet is not linked in";
    ASSERT_TRUE(Start());
    std::vector<std::string> opened;
    CScopedModalHook hook([&](CWnd* wnd) {
        auto* sheet = dynamic_cast<CPropertySheet*>(wnd);
        ASSERT_NE(sheet, nullptr);
        // Only the title of the page in front is noted; Cancel then closes the sheet with nothing
        // changed.
        opened.push_back(sheet->GetActivePage()->GetTitle().ToUtf8());
        sheet->PressButton(PSBTN_CANCEL);
    });
    g_bShowPropertiesAtNewFile = 1;
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    // The setting is global, so it is cleared again; the second New must then open no sheet.
    g_bShowPropertiesAtNewFile = 0;
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    // A click on the series label.
    ASSERT_NE(Frame()->m_pSeriesLabel, nullptr);
    QTest::mouseClick(Frame()->m_pSeriesLabel->GetWidget(), Qt::LeftButton);
    // The label's choice of page holds for one opening only, so this command is back at General.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);
    // First New, series label, Properties command: three sheets, as the second New adds none.
    EXPECT_EQ(opened, (std::vector<std::string>{"General", "Hardware", "General"}));
}

// While a simulation's Power button is held, the close buttons of the
// information window and of the run-time bars do nothing.
TEST_F(AppTest, BarsStayOpenWhilePowerIsHeld)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    IDiagramViewState* view = Frame()->GetActiveViewState();
    ASSERT_NE(view, nullptr);
    CBlockObj* in = CreateBlockOfClass(BlockClassNameOf(600), 600);
    in->m_size = CSize(40, 40);
    ASSERT_TRUE(view->GetDiagramDocument()->AddBlock(in));
    Frame()->GetActiveDiagramView()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
    // Fatal, since the Power button is looked up in the simulation's control window.
    ASSERT_EQ(view->GetEditMode(), EDIT_MODE_SIMULATION);
    auto* child = dynamic_cast<CChildFrame*>(Frame()->MDIGetActive());
    ASSERT_TRUE(child && child->GetSimCtrlDlg());
    // The mouse is simulated on the Qt widget under the button, where press and release can be
    // sent apart.
    QWidget* power = child->GetSimCtrlDlg()->GetDlgItem(IDC_SIM_POWER)->GetWidget();
    CInfoWindowBar& info = Frame()->m_wndInfoBar;
    // The information window starts hidden, so it is shown first; otherwise the check after
    // close() would mean nothing.
    Frame()->ShowControlBar(&info, TRUE, FALSE);

    QTest::mousePress(power, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Makes sure that the press has reached the view before the close is tried.
    ASSERT_TRUE(view->IsPowerButtonDown());
    info.GetDockWidget()->close();
    EXPECT_TRUE(info.IsVisible());
    QTest::mouseRelease(power, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The same close succeeds once the button is up, which shows that the held button was what
    // refused it before.
    info.GetDockWidget()->close();
    EXPECT_FALSE(info.IsVisible());
    Frame()->GetActiveDiagramView()->SendMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
}
