// The MDI application: templates making document, child frame and view;
// command routing and update handlers; menus, accelerators, bars; the save
// question; the recent-file list and the command line.
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/view.h"

#include <QLabel>
#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace {

// The command handlers of the view, child frame, main frame and application each append "level:id"
// here. Tests clear it just before an action and then compare the whole vector, so a second
// handler running fails a test as surely as the wrong one running.
std::vector<std::string> g_log;

void Log(const std::string& s) { g_log.push_back(s); }

// Commands 600..603 are handled from the view up to the application; the
// deepest level that has a handler must win.
constexpr UINT kCmdView = 600, kCmdChild = 601, kCmdMain = 602, kCmdApp = 603, kCmdNone = 604, kCmdDisabled = 605;

class CDvDoc : public CDocument {
    DECLARE_DYNCREATE(CDvDoc)
public:
    // One int32 is the entire file format, so the two branches must stay symmetrical: a field
    // stored but not loaded would shift whatever is read after it.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    int32_t m_value = 0;
};
IMPLEMENT_DYNCREATE(CDvDoc, CDocument)

class CDvView : public CScrollView {
    DECLARE_DYNCREATE(CDvView)
public:
    int m_nInitial = 0;
    // Holds the bActivate values in the order they arrive, so back() is the view's latest state.
    std::vector<int> m_activations;
    int m_nPrinted = 0;
    // Resolution of the device context seen while printing. Comparing it with the QPrinter's own
    // resolution shows that the view drew on the printer's surface and not on a screen one.
    int m_printDpi = 0;
    void OnDraw(CDC* pDC) override
    {
        // Screen repaints come in unpredictable numbers, so only printing passes are counted.
        if (pDC->IsPrinting()) {
            ++m_nPrinted;
            m_printDpi = pDC->GetDeviceCaps(LOGPIXELSX);
        }
        // Grey covers the whole scroll size set in OnInitialUpdate. Any grey or red pixel a test
        // reads therefore comes from this drawing and not from an unpainted background.
        pDC->FillSolidRect(0, 0, 400, 300, RGB(180, 180, 180));
        pDC->FillSolidRect(60, 20, 10, 10, RGB(255, 0, 0));
    }
    void OnDrawOverlay(CDC* pDC) override
    {
        // Off by default, so the blue square appears only in the test that switches it on and
        // calls UpdateOverlay.
        if (m_bRubber)
            pDC->FillSolidRect(100, 20, 5, 5, RGB(0, 0, 255));
    }
    void OnInitialUpdate() override
    {
        ++m_nInitial;
        SetScrollSizes(MM_TEXT, CSize(400, 300));
        CScrollView::OnInitialUpdate();
    }
    void OnActivateView(BOOL bActivate, CView* a, CView* d) override
    {
        // Recorded before the base class runs, so the entry is there whatever the base call sets
        // off.
        m_activations.push_back(bActivate);
        CScrollView::OnActivateView(bActivate, a, d);
    }
    // Falls back to id 0 when no message is being dispatched, which would be logged as "view:0".
    void OnView() { Log("view:" + std::to_string(GetCurrentMessage() ? LOWORD(GetCurrentMessage()->wParam) : 0)); }
    void OnUpdate700(CCmdUI* ui)
    {
        ui->Enable(FALSE);
        ui->SetCheck(1);
    }
    bool m_bRubber = false;
    DECLARE_MESSAGE_MAP()
};
// 600 is mapped here and also in the child frame, main frame and application. A log holding
// nothing but "view:600" thus proves that the deepest handler ran and that routing stopped there.
IMPLEMENT_DYNCREATE(CDvView, CScrollView)
BEGIN_MESSAGE_MAP(CDvView, CScrollView)
    ON_COMMAND(kCmdView, &CDvView::OnView)
    ON_UPDATE_COMMAND_UI(700, &CDvView::OnUpdate700)
END_MESSAGE_MAP()

class CDvChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CDvChild)
public:
    // Serves both 600 and 601, so the id has to come from the message in progress. It must run
    // only while a message is being dispatched, since the pointer is not checked.
    void OnCmd() { Log("child:" + std::to_string(LOWORD(GetCurrentMessage()->wParam))); }
    // Changes the caption only and leaves the enabled state alone, which lets the menu test see
    // what the framework decides for an item without a command handler.
    void OnUpdate701(CCmdUI* ui) { ui->SetText(u"Child text"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDvChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CDvChild, CMDIChildWnd)
    ON_COMMAND(kCmdView, &CDvChild::OnCmd)
    ON_COMMAND(kCmdChild, &CDvChild::OnCmd)
    ON_UPDATE_COMMAND_UI(701, &CDvChild::OnUpdate701)
END_MESSAGE_MAP()

class CDvMain : public CMDIFrameWnd {
public:
    // Only the status bar test creates the two bars; in the other tests the frame runs without
    // them.
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    int m_nDropDown = 0;
    // Source of the zoom pane's text. A test changes this member, and the next idle pass carries
    // it to pane 59135 through OnUpdateZoom.
    CString m_zoomText = u"Zoom:100%";
    void OnCmd() { Log("main:" + std::to_string(LOWORD(GetCurrentMessage()->wParam))); }
    void OnUpdate702(CCmdUI* ui) { ui->SetCheck(1); }
    // Disables 605, for which CDvApp has a working handler. If the command still does not run, the
    // update handler is what stopped it.
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateZoom(CCmdUI* ui) { ui->SetText(m_zoomText); }
    void OnDropDown(NMHDR* hdr, LRESULT* result)
    {
        // iItem is the command id of the button whose arrow was pressed, not its index. The test
        // compares it with kCmdApp, and 0 means no arrow has been pressed yet.
        m_nDropDown = reinterpret_cast<NMTOOLBAR*>(hdr)->iItem;
        *result = TBDDRET_DEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDvMain, CMDIFrameWnd)
    ON_COMMAND(kCmdView, &CDvMain::OnCmd)
    ON_COMMAND(kCmdChild, &CDvMain::OnCmd)
    ON_COMMAND(kCmdMain, &CDvMain::OnCmd)
    ON_UPDATE_COMMAND_UI(702, &CDvMain::OnUpdate702)
    ON_UPDATE_COMMAND_UI(kCmdDisabled, &CDvMain::OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(59135, &CDvMain::OnUpdateZoom)
    ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, &CDvMain::OnDropDown)
END_MESSAGE_MAP()

class CDvApp : public CWinApp {
public:
    CDvApp() : CWinApp(u"QuoltEditor") {}
    void OnCmd() { Log("app:" + std::to_string(LOWORD(CWnd::GetCurrentMessage() ? CWnd::GetCurrentMessage()->wParam : 0))); }
    void OnUpdate703(CCmdUI* ui) { ui->Enable(FALSE); }
    // Answers the file name prompt from m_answer, so no dialog opens during a test. An empty
    // m_answer acts like a cancelled prompt.
    BOOL DoPromptFileName(CString& name, UINT, DWORD, BOOL, CDocTemplate*) override
    {
        if (m_answer.IsEmpty())
            return FALSE;
        name = m_answer;
        return TRUE;
    }
    CString m_answer;
    DECLARE_MESSAGE_MAP()
};
// The last level of the chain maps every test command except 604, which has no handler at any
// level and so shows what happens to an unclaimed command.
BEGIN_MESSAGE_MAP(CDvApp, CWinApp)
    ON_COMMAND(kCmdView, &CDvApp::OnCmd)
    ON_COMMAND(kCmdChild, &CDvApp::OnCmd)
    ON_COMMAND(kCmdMain, &CDvApp::OnCmd)
    ON_COMMAND(kCmdApp, &CDvApp::OnCmd)
    ON_COMMAND(kCmdDisabled, &CDvApp::OnCmd)
    ON_UPDATE_COMMAND_UI(703, &CDvApp::OnUpdate703)
END_MESSAGE_MAP()

const MenuTemplateItem kMainMenu[] = {
    {MF_POPUP, 0, u"&File"},
    {MF_STRING, ID_FILE_NEW, u"&New\tCtrl+N"},
    {MF_STRING, ID_FILE_MRU_FILE1, u"Recent File"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, u"&Help"},
    {MF_STRING, ID_APP_ABOUT, u"&About"},
    {MF_END, 0, nullptr},
};
// Registered under 129, the id also given to the document template, so this bar shows while a
// document window is active. Items 700 to 703 have their update handlers in the view, child frame,
// main frame and application in that order, so opening one popup exercises all four levels.
const MenuTemplateItem kDocMenu[] = {
    {MF_POPUP, 0, u"&File"},
    {MF_STRING, ID_FILE_SAVE, u"&Save"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, u"&Tools"},
    {MF_STRING, 700, u"Seven hundred"},
    {MF_STRING, 701, u"Seven-o-one"},
    {MF_STRING, 702, u"Seven-o-two"},
    {MF_STRING, 703, u"Seven-o-three"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kCmdView, u"Six hundred"},
    {MF_STRING, kCmdNone, u"Nobody"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, u"&Window"},
    {MF_STRING, ID_WINDOW_CASCADE, u"&Cascade"},
    {MF_END, 0, nullptr},
};
// Ctrl+D and F5 test normal routing from a view. The other keys are all bound to kCmdMain, so a
// key wrongly taken from a dialog leaves "main:602" in g_log.
const ACCEL kMainAccel[] = {
    {FVIRTKEY | FCONTROL, 'D', kCmdMain}, {FVIRTKEY, VK_F5, kCmdView},
    // The frame's editing keys, which a dialog's own controls must keep.
    {FVIRTKEY, VK_DELETE, kCmdMain}, {FVIRTKEY | FCONTROL, 'A', kCmdMain}, {FVIRTKEY | FCONTROL, 'C', kCmdMain},
    {FVIRTKEY | FCONTROL, 'V', kCmdMain}, {FVIRTKEY | FCONTROL, 'Z', kCmdMain}, {FVIRTKEY, VK_ESCAPE, kCmdMain},
    {FVIRTKEY, VK_LEFT, kCmdMain}, {FVIRTKEY, VK_RIGHT, kCmdMain}, {FVIRTKEY, VK_UP, kCmdMain},
    {FVIRTKEY, VK_DOWN, kCmdMain}, {FVIRTKEY, VK_F2, kCmdMain}};
// The 0 is a separator, as ID_SEPARATOR is in MFC. The first button has a handler in the
// application and the last has none, so an idle pass must enable one and disable the other.
const UINT kToolbar[] = {kCmdApp, 0, kCmdNone};
// String 129 is split at the newlines as in MFC document templates: the first field is left empty
// and the second, "Diagram", is the base name behind the titles "Diagram1" and "Diagram2".
const StringTableEntry kStrings[] = {
    {128, u"QuoltEditor"},
    {129, u"\nDiagram\nFunction Block\nFunction Block Files (*.qfb)\n.qfb\nFunctionBlock.Document\nFunction Block Document"},
    {59135, u"   Zoom:100%   "},
    {ID_INDICATOR_CAPS, u"CAP"},
};
// Ties the tables to the ids the fixture uses: 128 for LoadFrame and the toolbar, 129 for the
// document template. The arrays stand above this object so that they are defined before it is.
AfxResourceRegistrar g_resources([] {
    AfxRegisterMenu(128, kMainMenu, std::size(kMainMenu));
    AfxRegisterMenu(129, kDocMenu, std::size(kDocMenu));
    AfxRegisterAccelerators(128, kMainAccel, std::size(kMainAccel));
    AfxRegisterToolBar(128, 16, 15, kToolbar, std::size(kToolbar));
    AfxRegisterStringTable(LANG_ENGLISH_US, kStrings, std::size(kStrings));
});

// A dialog, a property page and a dialog docked inside the frame, each with one edit box.
constexpr UINT IDD_KEYS = 61401, IDD_KEYS_PAGE = 61402, IDD_KEYS_CHILD = 61403, IDC_KEYS_EDIT = 1001;
// All three templates share this one item list, so the key test finds the edit box by the same id
// whichever window holds it.
const DlgItemTemplate kKeyItems[] = {dlg::EditText(IDC_KEYS_EDIT, 5, 5, 80, 14, ES_AUTOHSCROLL)};
QF_DIALOG_TEMPLATE(kKeysDlg, {IDD_KEYS, dlg::kDialogStyle, 0, 0, 100, 40, u"Clock", kKeyItems, std::size(kKeyItems)});
QF_DIALOG_TEMPLATE(kKeysPage,
                   {IDD_KEYS_PAGE, dlg::kPageStyle, 0, 0, 100, 40, u"Page", kKeyItems, std::size(kKeyItems)});
QF_DIALOG_TEMPLATE(kKeysChild, {IDD_KEYS_CHILD, dlg::kChild, 0, 0, 100, 40, u"", kKeyItems, std::size(kKeyItems)});

// No event loop runs between the steps of a test, so work that was posted takes effect only when
// this is called. Choosing a menu item, for example, posts its command.
void Pump()
{
    AfxPumpPendingMessages();
}

// Reads the Qt menu bar and not the CMenu, so it checks what is really on screen. The "&" of a
// mnemonic stays in the text.
QStringList MenuTitles(CFrameWnd* f)
{
    QStringList t;
    for (QAction* a : f->GetQMenuBar()->actions())
        t << a->text();
    return t;
}

class DocView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/docview-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        // The same folder becomes XDG_CONFIG_HOME before the application object exists, which
        // keeps the tests away from the user's own settings. TearDown removes the folder with
        // everything in it.
        m_dir = tmpl;
        ::setenv("XDG_CONFIG_HOME", tmpl, 1);
        g_log.clear();
        m_app = std::make_unique<CDvApp>();
        m_tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CDvDoc), RUNTIME_CLASS(CDvChild), RUNTIME_CLASS(CDvView));
        m_app->AddDocTemplate(m_tmpl);
        // The fixture never deletes the frame; its life ends through its window, either in
        // TearDown or when a test closes it.
        m_main = new CDvMain;
        ASSERT_TRUE(m_main->LoadFrame(128));
        // Set by hand because the tests do not go through an application start-up. Closing the
        // main window must set it back to null, which the save test checks.
        m_app->m_pMainWnd = m_main;
        m_main->ShowWindow(SW_SHOW);
        // The handle is kept apart from the pointer because a test may close the main window.
        // TearDown can then ask whether the window still exists without touching m_main.
        m_hMain = m_main->m_hWnd;
    }
    void TearDown() override
    {
        if (IsWindow(m_hMain))
            m_main->DestroyWindow();
        // Whatever the destroyed window left in the queue must be handled while the application
        // object still exists, hence before the reset.
        Pump();
        m_app.reset();
        ::unsetenv("XDG_CONFIG_HOME");
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    // Returns the first view only, which is enough because the template gives each document one.
    // The cast relies on the template creating CDvView, and the document must already have its
    // view.
    CDvView* ViewOf(CDocument* d)
    {
        POSITION pos = d->GetFirstViewPosition();
        return static_cast<CDvView*>(d->GetNextView(pos));
    }

    std::string m_dir;
    std::unique_ptr<CDvApp> m_app;
    CMultiDocTemplate* m_tmpl = nullptr;
    CDvMain* m_main = nullptr;
    HWND m_hMain = nullptr;
    CRecordingMessageSink m_sink;
    // Declared after m_sink because it takes its address, and therefore destroyed before it. Both
    // outlive TearDown, so message boxes raised while the main window goes down are caught too.
    CScopedMessageSink m_scope{&m_sink};
};

TEST_F(DocView, TemplateMakesDocumentChildFrameAndViewAndTheMenuFollowsTheActiveChild)
{
    EXPECT_EQ(MenuTitles(m_main), (QStringList{"&File", "&Help"}));
    auto* doc = static_cast<CDvDoc*>(m_tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    Pump();
    CDvView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->m_nInitial, 1);
    auto* child = DYNAMIC_DOWNCAST(CDvChild, view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(m_main->MDIGetActive(), child);
    EXPECT_EQ(m_main->GetActiveFrame(), child);
    EXPECT_EQ(child->GetMDIFrame(), m_main);
    EXPECT_EQ(doc->GetTitle(), u"Diagram1");
    EXPECT_EQ(child->GetSubWindow()->windowTitle(), QStringLiteral("Diagram1"));
    EXPECT_EQ(MenuTitles(m_main), (QStringList{"&File", "&Tools", "&Window"}));
    // Changing items inside a popup keeps the bar (an open menu survives); a caption of the bar rebuilds it.
    QPointer<QMenu> tools = m_main->GetQMenuBar()->actions()[1]->menu();
    // The return value is the number of items changed; 700 occurs once in the menu.
    EXPECT_EQ(m_main->GetMenu()->SetCaptionsById(700, u"七百"), 1);
    m_main->DrawMenuBar();
    // A QPointer becomes null when its object is deleted, so this fails if DrawMenuBar rebuilt the
    // popup instead of updating it.
    EXPECT_FALSE(tools.isNull());
    // Hands the popup its own submenu handle back, so only the caption on the bar changes. The
    // later check of item 700 confirms that the contents, including the new caption, survived.
    m_main->GetMenu()->ModifyMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_main->GetMenu()->GetSubMenu(1)->m_hMenu), u"工具(&T)");
    m_main->DrawMenuBar();
    EXPECT_EQ(MenuTitles(m_main), (QStringList{"&File", "工具(&T)", "&Window"}));
    EXPECT_EQ(m_main->GetMenu()->GetSubMenu(1)->GetMenuString(700, MF_BYCOMMAND), u"七百");
    ASSERT_FALSE(view->m_activations.empty());
    EXPECT_EQ(view->m_activations.back(), TRUE);

    // A second document takes over; the first view is told.
    auto* doc2 = static_cast<CDvDoc*>(m_tmpl->OpenDocumentFile(nullptr));
    Pump();
    EXPECT_EQ(doc2->GetTitle(), u"Diagram2");
    EXPECT_EQ(m_main->MDIGetActive(), ViewOf(doc2)->GetParentFrame());
    EXPECT_EQ(view->m_activations.back(), FALSE);
    EXPECT_EQ(m_main->GetChildFrames().size(), 2u);

    // Closing the unmodified documents' frames deletes them; the start menu returns.
    ViewOf(doc2)->GetParentFrame()->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_tmpl->GetDocCount(), 1);
    // With the second window gone, activation must fall back to the first child and not to
    // nothing.
    EXPECT_EQ(m_main->MDIGetActive(), child);
    child->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_tmpl->GetDocCount(), 0);
    EXPECT_EQ(m_main->MDIGetActive(), nullptr);
    EXPECT_EQ(MenuTitles(m_main), (QStringList{"&File", "&Help"}));
    // Neither document was modified, so closing them must not have raised the save question.
    EXPECT_TRUE(m_sink.Boxes().empty());
}

// A document window shown restored for the first time takes the system's
// default place: one caption further down and right for each window before
// it, as large as the area less a third of its height in captions; the
// window keeps the size the user gives it after that.
TEST_F(DocView, ADocumentWindowRestoredTheFirstTimeTakesMostOfTheArea)
{
    m_main->GetWidget()->resize(1200, 900);
    Pump();
    auto frameOf = [this](CDocument* doc) { return static_cast<CMDIChildWnd*>(ViewOf(doc)->GetParentFrame()); };
    CMDIChildWnd* first = frameOf(m_tmpl->OpenDocumentFile(nullptr));
    // Maximized before it is ever seen at normal size, so the MDIRestore further down is the first
    // restored showing that the test is about.
    first->MDIMaximize();
    CMDIChildWnd* second = frameOf(m_tmpl->OpenDocumentFile(nullptr));
    Pump();
    QMdiSubWindow* sub = second->GetSubWindow();
    // The viewport is the space the child windows really have, so the expected sizes leave out the
    // main frame's menu and borders.
    const QSize area = sub->mdiArea()->viewport()->size();
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // With an area 800 high and captions of 24, this gives 800 / 72 = 11 steps. Both windows are
    // then 11 * 24 = 264 smaller than the area in each direction, the first at (0, 0) and the
    // second at (24, 24).
    const int steps = area.height() / (3 * step);
    ASSERT_GT(steps, 2);
    for (CMDIChildWnd* child : {first, second}) {
        child->MDIRestore();
        Pump();
    }
    EXPECT_EQ(first->GetSubWindow()->geometry(), QRect(0, 0, area.width() - steps * step, area.height() - steps * step));
    EXPECT_EQ(sub->geometry(), QRect(step, step, area.width() - steps * step, area.height() - steps * step));

    // Plays the user's resize. Maximizing and restoring must bring back exactly this rectangle and
    // not the default place again.
    sub->setGeometry(30, 40, 300, 200);
    second->MDIMaximize();
    Pump();
    second->MDIRestore();
    Pump();
    EXPECT_EQ(sub->geometry(), QRect(30, 40, 300, 200));
}

// The stagger takes as many steps as a third of the area's height holds, the
// last one included, before the next window starts again at the corner.
TEST_F(DocView, TheStaggerStartsAgainAtTheCornerAfterItsLastStep)
{
    // A low window keeps the number of steps small, so that a few documents are enough to go once
    // round the stagger. The two asserts on steps guard this against styles with unusual captions.
    m_main->GetWidget()->resize(700, 360);
    Pump();
    std::vector<CMDIChildWnd*> children;
    children.push_back(static_cast<CMDIChildWnd*>(ViewOf(m_tmpl->OpenDocumentFile(nullptr))->GetParentFrame()));
    children.front()->MDIMaximize();
    Pump();
    QMdiSubWindow* sub = children.front()->GetSubWindow();
    const QSize area = sub->mdiArea()->viewport()->size();
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    const int steps = area.height() / (3 * step);
    ASSERT_GE(steps, 2);
    ASSERT_LE(steps, 6);
    // Steps + 1 windows fill every place once, and the two beyond that must land on the corner and
    // on the first step again.
    while (static_cast<int>(children.size()) < steps + 3)
        children.push_back(static_cast<CMDIChildWnd*>(ViewOf(m_tmpl->OpenDocumentFile(nullptr))->GetParentFrame()));
    Pump();
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->MDIRestore();
        Pump();
        // With 4 steps of 24 the places are 0, 24, 48, 72 and 96. Window 4 is at 96, window 5 is
        // back at 0 and window 6 is at 24.
        const int at = step * (static_cast<int>(i) % (steps + 1));
        EXPECT_EQ(children[i]->GetSubWindow()->geometry().topLeft(), QPoint(at, at)) << "window " << i;
    }
}

TEST_F(DocView, CommandsGoViewChildFrameMainFrameApplicationAndUpdatesBeforeShowing)
{
    m_tmpl->OpenDocumentFile(nullptr);
    Pump();
    struct Case {
        UINT id;
        const char* handler;
    } cases[] = {{kCmdView, "view:600"}, {kCmdChild, "child:601"}, {kCmdMain, "main:602"}, {kCmdApp, "app:603"}, {kCmdNone, nullptr}};
    for (const Case& c : cases) {
        g_log.clear();
        // Sent to the main frame although the view should answer first, so the frame has to pass
        // the command down to its active child before trying its own handlers.
        m_main->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(g_log, c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{}) << c.id;
    }
    // A command whose update handler disables it is not run from a menu or key.
    g_log.clear();
    m_main->SendMessage(WM_COMMAND, kCmdDisabled, 0);
    EXPECT_TRUE(g_log.empty());

    // Opening the Tools popup runs the update handlers of the whole chain.
    QMenu* tools = m_main->GetQMenuBar()->actions()[1]->menu();
    ASSERT_NE(tools, nullptr);
    // Emits the signal Qt sends just before it shows a popup, so the update handlers run without a
    // menu opening on screen.
    Q_EMIT tools->aboutToShow();
    QStringList texts;
    std::vector<std::pair<bool, bool>> states;
    for (QAction* a : tools->actions()) {
        // Separators are left out so that the positions in texts and states match the expected
        // lists.
        if (a->isSeparator())
            continue;
        texts << a->text();
        states.push_back({a->isEnabled(), a->isChecked()});
    }
    EXPECT_EQ(texts, (QStringList{"Seven hundred", "Child text", "Seven-o-two", "Seven-o-three", "Six hundred", "Nobody"}));
    // Each pair is enabled, then checked. 700 is greyed and ticked by the view, 703 is greyed by
    // the application, 600 is enabled because it has a handler, and 604 is disabled because it has
    // none.
    const std::vector<std::pair<bool, bool>> expect = {{false, true}, {false, false}, {false, true},
                                                       {false, false}, {true, false}, {false, false}};
    // 701 and 702 have update handlers that do not enable: without a command handler they stay disabled.
    EXPECT_EQ(states, expect);

    // Choosing an item posts its command, which reaches the view.
    g_log.clear();
    // The action's data carries the command id, so the item is found without relying on its
    // caption or position.
    for (QAction* a : tools->actions())
        if (a->data().toUInt() == kCmdView)
            a->trigger();
    Pump();
    EXPECT_EQ(g_log, std::vector<std::string>{"view:600"});
}

TEST_F(DocView, AcceleratorsAndThePaintOfTheScrolledView)
{
    CDocument* doc = m_tmpl->OpenDocumentFile(nullptr);
    Pump();
    CDvView* view = ViewOf(doc);
    QWidget* vw = view->GetClientWidget();
    g_log.clear();
    QTest::keyClick(vw, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(vw, Qt::Key_F5);
    // Compared without pumping first: an accelerator must run its command while the key is being
    // handled.
    EXPECT_EQ(g_log, (std::vector<std::string>{"main:602", "view:600"}));

    // The view draws through OnPrepareDC: scrolled by 50, logical x 60 shows at 10.
    view->GetParentFrame()->MoveWindow(0, 0, 250, 200);
    view->GetParentFrame()->GetWidget()->resize(250, 200);
    Pump();
    // The frame was made narrower than the 400 units of content, since otherwise there would be
    // nothing to scroll.
    view->ScrollToPosition(CPoint(50, 0));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(50, 0));
    view->m_bRubber = true;
    view->UpdateOverlay();
    const QImage img = vw->grab().toImage();
    // Adding the scroll offset of 50 gives the logical point: 15 becomes 65, inside the red square
    // at 60 to 69; 5 becomes 55, which is grey; 52 becomes 102, inside the overlay at 100 to 104.
    EXPECT_EQ(FromQColor(img.pixelColor(15, 25)), RGB(255, 0, 0));
    EXPECT_EQ(FromQColor(img.pixelColor(5, 25)), RGB(180, 180, 180));
    EXPECT_EQ(FromQColor(img.pixelColor(52, 22)), RGB(0, 0, 255)) << "the overlay is drawn over the view";

    // Printing runs the view's drawing on a printer surface, one page when the length is unknown.
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file lets the test run on a machine without a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(m_dir + "/out.pdf");
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(view->PrintTo(&printer));
    EXPECT_EQ(view->m_nPrinted, 1);
    EXPECT_EQ(view->m_printDpi, printer.resolution());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(DocView, SaveQuestionOnCloseFollowsTheAnswer)
{
    auto* doc = static_cast<CDvDoc*>(m_tmpl->OpenDocumentFile(nullptr));
    Pump();
    doc->m_value = 5;
    // The flag, not the changed value, is what makes closing ask the question.
    doc->SetModifiedFlag();
    CFrameWnd* frame = ViewOf(doc)->GetParentFrame();

    // The answer must be queued before the close, because the box is raised and answered while
    // WM_CLOSE is being handled.
    m_sink.QueueAnswer(IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, u"Save changes to Diagram1?");
    EXPECT_EQ(m_tmpl->GetDocCount(), 1) << "Cancel keeps it open";

    // Yes: saved through the file prompt, then closed.
    const CString path = CString::FromUtf8(m_dir + "/saved.qfb");
    // The document has never been saved and has no path, so answering Yes leads to
    // DoPromptFileName, which returns this one.
    m_app->m_answer = path;
    m_sink.QueueAnswer(IDYES);
    frame->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_tmpl->GetDocCount(), 0);
    EXPECT_TRUE(PathFileExists(path));

    // Closing the main window asks for every modified document, then ends.
    auto* d2 = static_cast<CDvDoc*>(m_tmpl->OpenDocumentFile(nullptr));
    d2->SetModifiedFlag();
    Pump();
    // Forgets the two boxes from above, so the count of one below belongs to closing the main
    // window alone.
    m_sink.Clear();
    m_sink.QueueAnswer(IDNO);
    m_main->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_sink.Boxes().size(), 1u);
    // Checked through the saved handle, because m_main must not be used once its window has been
    // closed.
    EXPECT_FALSE(IsWindow(m_hMain));
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_EQ(m_tmpl->GetDocCount(), 0);
}

TEST_F(DocView, RecentFilesKeepFourNewestFirstInTheSettingsFolderAndFillTheMenu)
{
    m_app->LoadStdProfileSettings(4);
    std::vector<CString> paths;
    for (int i = 1; i <= 5; ++i) {
        const CString p = CString::FromUtf8(m_dir + "/p" + std::to_string(i) + ".qfb");
        // Created without a frame or view, so no window will ever close it and the test has to
        // delete it itself. The files must really exist because one is opened from the menu later.
        auto* d = static_cast<CDvDoc*>(m_tmpl->CreateNewDocument());
        ASSERT_TRUE(d->OnSaveDocument(p));
        delete d;
        paths.push_back(p);
        m_app->AddToRecentFileList(p);
    }
    // After five additions the list holds p5, p4, p3, p2, and p1 has dropped off the end. Adding
    // p3 again moves it to the front without a duplicate, giving p3, p5, p4, p2.
    m_app->AddToRecentFileList(paths[2]);
    const CRecentFileList& mru = *m_app->m_pRecentFileList;
    ASSERT_EQ(mru.GetSize(), 4);
    EXPECT_EQ(mru[0], paths[2]);
    EXPECT_EQ(mru[1], paths[4]);
    EXPECT_EQ(mru[2], paths[3]);
    EXPECT_EQ(mru[3], paths[1]);

    m_app->SaveStdProfileSettings();
    const CString profile = CString::FromUtf8(m_dir + "/QuoltProperty/QuoltEditor.profile");
    EXPECT_TRUE(PathFileExists(profile));
    {
        // A second application object starts with an empty list, so what it shows can only have
        // come from the saved profile.
        CDvApp other;
        other.LoadStdProfileSettings(4);
        EXPECT_EQ((*other.m_pRecentFileList)[0], paths[2]);
        EXPECT_EQ((*other.m_pRecentFileList)[3], paths[1]);
    }

    // The File menu lists them where the placeholder was.
    CMenu* file = m_main->GetMenu()->GetSubMenu(0);
    m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    // "New" plus four files: the placeholder is replaced by the first entry and not kept beside
    // it.
    ASSERT_EQ(file->GetMenuItemCount(), 5);
    EXPECT_EQ(file->GetMenuItemID(1), ID_FILE_MRU_FILE1);
    EXPECT_EQ(file->GetMenuItemID(4), ID_FILE_MRU_FILE4);
    EXPECT_EQ(file->GetMenuString(1, MF_BYPOSITION).Left(3), u"&1 ");
    EXPECT_FALSE(file->GetMenuState(ID_FILE_MRU_FILE2, MF_BYCOMMAND) & MF_GRAYED);

    // Choosing one opens it; a file gone meanwhile leaves the list after the error.
    ::unlink(paths[4].ToUtf8().c_str());
    m_main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    EXPECT_EQ(m_tmpl->GetDocCount(), 1);
    // The second entry is p5, whose file was just deleted. Opening it raises one error box and
    // drops the entry, so p4 moves up to index 1.
    m_main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE2, 0);
    EXPECT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ((*m_app->m_pRecentFileList)[1], paths[3]);
}

TEST_F(DocView, StatusBarPanesToolbarAndDockingBar)
{
    // The order here fixes the pane indexes used below: 0 for messages, 1 for the zoom text, 2 for
    // Caps Lock.
    const UINT indicators[] = {ID_SEPARATOR, 59135, ID_INDICATOR_CAPS};
    ASSERT_TRUE(m_main->m_wndStatusBar.Create(m_main));
    ASSERT_TRUE(m_main->m_wndStatusBar.SetIndicators(indicators, 3));
    CStatusBar& sb = m_main->m_wndStatusBar;
    EXPECT_EQ(sb.GetPaneText(1), u"   Zoom:100%   ");
    EXPECT_EQ(sb.CommandToIndex(59135), 1);
    EXPECT_EQ(m_main->GetStatusBar(), &sb);
    sb.SetPaneInfo(1, 59135, SBPS_NORMAL, 100);
    m_main->SetMessageText(u"Ready");
    EXPECT_EQ(sb.GetPaneText(0), u"Ready");

    ASSERT_TRUE(m_main->m_wndToolBar.CreateEx(m_main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    ASSERT_TRUE(m_main->m_wndToolBar.LoadToolBar(128));
    CToolBar& tb = m_main->m_wndToolBar;
    tb.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    // Adds the drop-down bit to the button's present style, so its other bits are kept. kCmdApp is
    // the first button, which is why index 0 reads the same one.
    tb.SetButtonStyle(tb.CommandToIndex(kCmdApp), tb.GetButtonStyle(0) | TBSTYLE_DROPDOWN);

    // Idle: the zoom pane takes its text, the lock-key pane stays blank, buttons follow their handlers.
    m_main->m_zoomText = u"Zoom:149%";
    m_app->RunIdle();
    Pump();
    EXPECT_EQ(sb.GetPaneText(1), u"Zoom:149%");
    EXPECT_TRUE(sb.GetPaneStyle(2) & SBPS_DISABLED);
    CRect pane;
    sb.GetItemRect(1, &pane);
    // The pane's rectangle is 8 pixels wider than the 100 given to SetPaneInfo.
    EXPECT_EQ(pane.Width(), 108);
    EXPECT_TRUE(tb.GetToolBarCtrl().IsButtonEnabled(kCmdApp));
    EXPECT_FALSE(tb.GetToolBarCtrl().IsButtonEnabled(kCmdNone));

    // An idle that changes nothing repaints no pane.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            // Returning false lets the labels handle the event as usual; the filter only counts.
            return false;
        }
    } counter;
    for (int i = 0; i < 3; ++i)
        sb.GetPaneLabel(i)->installEventFilter(&counter);
    m_app->RunIdle();
    Pump();
    EXPECT_EQ(counter.paints, 0);
    for (int i = 0; i < 3; ++i)
        sb.GetPaneLabel(i)->removeEventFilter(&counter);

    // A button runs its command; its arrow asks the frame for a drop-down menu.
    g_log.clear();
    tb.GetAction(0)->trigger();
    EXPECT_EQ(g_log, std::vector<std::string>{"app:603"});
    auto* btn = qobject_cast<QToolButton*>(tb.GetQToolBar()->widgetForAction(tb.GetAction(0)));
    ASSERT_NE(btn, nullptr);
    // Three pixels from the right edge lies in the arrow part of the button. The notification is
    // expected on the press, before any release.
    QTest::mousePress(btn, Qt::LeftButton, Qt::NoModifier, QPoint(btn->width() - 3, btn->height() / 2));
    EXPECT_EQ(m_main->m_nDropDown, static_cast<int>(kCmdApp));
    // No button stays held for the tests after this one.
    QTest::mouseRelease(btn, Qt::LeftButton, Qt::NoModifier, QPoint(btn->width() - 3, btn->height() / 2));
    tb.GetToolBarCtrl().HideButton(kCmdApp);
    EXPECT_TRUE(tb.GetToolBarCtrl().IsButtonHidden(kCmdApp));

    // A docking bar whose child follows its size.
    class CInfoBar : public CSizingControlBar {
    public:
        CWnd m_edit;
        int OnCreate(LPCREATESTRUCT cs) override
        {
            if (CSizingControlBar::OnCreate(cs) == -1)
                return -1;
            // Returning -1 makes creation fail, as for any WM_CREATE handler, so the bar never
            // exists without its child.
            return m_edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 1) ? 0 : -1;
        }
        void OnSize(UINT t, int cx, int cy) override
        {
            CSizingControlBar::OnSize(t, cx, cy);
            // A size message can arrive before OnCreate has made the child, and there is nothing
            // to move then.
            if (m_edit.m_hWnd)
                m_edit.MoveWindow(0, 0, cx, cy);
        }
    } bar;
    ASSERT_TRUE(bar.Create(u"Infomation Window", m_main, CSize(300, 80), TRUE, 59427, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    m_main->EnableDocking(CBRS_ALIGN_ANY);
    m_main->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    m_main->GetWidget()->resize(800, 600);
    Pump();
    EXPECT_EQ(m_main->GetControlBar(59427), &bar);
    EXPECT_EQ(m_main->GetMainWindow()->dockWidgetArea(bar.GetDockWidget()), Qt::BottomDockWidgetArea);
    CRect client, edit;
    bar.GetClientRect(&client);
    bar.m_edit.GetClientRect(&edit);
    EXPECT_FALSE(client.IsRectEmpty());
    EXPECT_EQ(edit, client);
    // A control in the bar notifies the bar; what the bar does not take goes to the frame.
    g_log.clear();
    // The low word is the command and the high word the notification code, so the frame's OnCmd,
    // which reads the low word, logs 602.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdMain, BN_CLICKED), reinterpret_cast<LPARAM>(bar.m_edit.m_hWnd));
    EXPECT_EQ(g_log, std::vector<std::string>{"main:602"});
    m_main->ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(bar.IsVisible());
    bar.SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(bar.m_hWnd)) << "closing a bar hides it";
    // While the guard holds, the close button does nothing.
    m_main->ShowControlBar(&bar, TRUE, FALSE);
    // The guard is static and applies to every sizing bar in the process, so it has to be cleared
    // again before other tests run.
    CSizingControlBar::SetCloseGuard([] { return TRUE; });
    bar.GetDockWidget()->close();
    EXPECT_TRUE(bar.IsVisible());
    CSizingControlBar::SetCloseGuard(nullptr);
    bar.GetDockWidget()->close();
    EXPECT_FALSE(bar.IsVisible());
    // The bar is a local object, so its window is taken down here, before the object goes out of
    // scope and before TearDown destroys the frame that holds it.
    bar.DestroyWindow();
}

TEST(CommandLine, FilesAndStandardSwitches)
{
    ::setenv("XDG_CONFIG_HOME", "/tmp/nonexistent-cmdline", 1);
    // The arguments exclude the program name. The cases show that "/", "-" and "--" all introduce
    // a switch, that an unknown switch is skipped, and that "/tmp/b.qld" still counts as a file
    // despite its leading slash. After "-pt" only the first argument is a file; the other three
    // name printer, driver and port.
    struct Case {
        std::vector<const char*> args;
        int command;
        std::vector<const char*> files;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, {}},
        {{"a.qfb", "/tmp/b.qld"}, CCommandLineInfo::FileOpen, {"a.qfb", "/tmp/b.qld"}},
        {{"/p", "a.qfb"}, CCommandLineInfo::FilePrint, {"a.qfb"}},
        {{"-pt", "a.qfb", "printer", "driver", "port"}, CCommandLineInfo::FilePrintTo, {"a.qfb"}},
        {{"/dde"}, CCommandLineInfo::FileDDE, {}},
        {{"--Embedding", "-unknown", "c.qfb"}, CCommandLineInfo::FileOpen, {"c.qfb"}},
        {{"/Register"}, CCommandLineInfo::AppRegister, {}},
    };
    for (const Case& c : cases) {
        CDvApp app;
        for (const char* a : c.args)
            app.m_arguments.push_back(CString::FromUtf8(a));
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << (c.args.empty() ? "" : c.args[0]);
        std::vector<CString> files;
        for (const char* f : c.files)
            files.push_back(CString::FromUtf8(f));
        EXPECT_EQ(info.m_fileNames, files);
    }
    CDvApp app;
    app.m_arguments = {CString(u"-pt"), CString(u"x.qfb"), CString(u"Laser"), CString(u"drv"), CString(u"lp0")};
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_strPrinterName, u"Laser");
    EXPECT_EQ(info.m_strPortName, u"lp0");
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace

// A key typed in a dialog's edit box edits the box; only a key no dialog
// uses (F2 here) reaches the frame's accelerators.
TEST_F(DocView, KeysTypedInADialogStayInTheDialog)
{
    // The trace prints these as numbers: 0 for the dialog, 1 for the sheet page, 2 for the dialog
    // docked in the frame.
    enum Where { TopLevel, SheetPage, DockedChild };
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        QString text; // from "1234" with the cursor after "12"
        bool frameGetsIt;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Arrow cases type a 9 afterwards to show where the cursor ended: Left moves it from 2 to 1
    // and gives "19234", while Up and Down leave it and give "12934". In the undo case the 5 makes
    // "12534" and Ctrl+Z restores "1234".
    const Case cases[] = {
        {"Delete", {{Qt::Key_Delete}}, "124", false},
        {"Ctrl+A", {{Qt::Key_A, ctrl}, {Qt::Key_9}}, "9", false},
        {"Ctrl+C, Ctrl+V", {{Qt::Key_A, ctrl}, {Qt::Key_C, ctrl}, {Qt::Key_End}, {Qt::Key_V, ctrl}}, "12341234", false},
        {"Ctrl+Z", {{Qt::Key_5}, {Qt::Key_Z, ctrl}}, "1234", false},
        {"Left", {{Qt::Key_Left}, {Qt::Key_9}}, "19234", false},
        {"Right", {{Qt::Key_Right}, {Qt::Key_9}}, "12394", false},
        {"Up", {{Qt::Key_Up}, {Qt::Key_9}}, "12934", false},
        {"Down", {{Qt::Key_Down}, {Qt::Key_9}}, "12934", false},
        {"Esc", {{Qt::Key_Escape}}, "1234", false},
        {"F2", {{Qt::Key_F2}}, "1234", true},
    };
    for (Where where : {TopLevel, SheetPage, DockedChild}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in window " + std::to_string(where));
            // All the window objects are constructed in every round but only one kind is created,
            // which is why the clean-up tests each handle first.
            CDialog dlg(IDD_KEYS);
            CPropertyPage page(IDD_KEYS_PAGE);
            CPropertySheet sheet(u"Sheet");
            CDialog child(IDD_KEYS_CHILD);
            CWnd* holder = nullptr;
            if (where == TopLevel) {
                ASSERT_TRUE(dlg.Create(IDD_KEYS, m_main));
                holder = &dlg;
            } else if (where == SheetPage) {
                sheet.AddPage(&page);
                ASSERT_TRUE(sheet.Create(m_main));
                holder = &page;
            } else {
                ASSERT_TRUE(child.Create(IDD_KEYS_CHILD, m_main));
                holder = &child;
            }
            holder->ShowWindow(SW_SHOW);
            CWnd* edit = holder->GetDlgItem(IDC_KEYS_EDIT);
            ASSERT_NE(edit, nullptr);
            // The line edit may be a child of the control's widget or the widget itself, so both
            // are tried.
            auto* line = edit->GetWidget()->findChild<QLineEdit*>();
            if (!line)
                line = qobject_cast<QLineEdit*>(edit->GetWidget());
            ASSERT_NE(line, nullptr);
            line->setText("1234");
            line->setCursorPosition(2);
            line->setFocus();
            g_log.clear();
            for (const Key& k : c.keys)
                QTest::keyClick(line, k.key, k.mods);
            Pump();
            EXPECT_EQ(!g_log.empty(), c.frameGetsIt);
            // Escape can close a dialog or sheet and take its edit box along, so the text is read
            // after Escape only in the docked child, which must stay open.
            if (c.keys[0].key != Qt::Key_Escape || where == DockedChild) {
                EXPECT_EQ(line->text(), c.text);
            }
            // The windows are destroyed before their local objects go out of scope, and the next
            // round starts with none left over to take the focus.
            if (sheet.GetSafeHwnd())
                sheet.DestroyWindow();
            if (dlg.GetSafeHwnd())
                dlg.DestroyWindow();
            if (child.GetSafeHwnd())
                child.DestroyWindow();
        }
    }
}
