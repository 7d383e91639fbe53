// The WorkBox in the running frame, driven with the mouse; its painting by
// recording DC and as images; the bars' places over a restart; Help.
#include "app/helpfile.h"
#include "app/helpmap.h"
#include "app/palettedraw.h"
#include "app/workspaceview.h"

#include "document/zoreldoc.h"
#include "editor/zorelview.h"
#include "platform/recording_dc.h"
#include "platform/ui/qtdc.h"
#include "resources/app_ids.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <QDesktopServices>
#include <QDockWidget>
#include <QMainWindow>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

namespace {

class WorkBoxTest : public AppTest {
protected:
    CCJTabCtrlBar& Bar() { return Frame()->m_wndWorkBox; }
    CZorelView* Diagram() { return DYNAMIC_DOWNCAST(CZorelView, Frame()->GetActiveDiagramView()); }
    void ChooseTab(int tab)
    {
        QTabBar* tabs = Bar().GetTabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }
    // A click in the active page at a window point.
    void ClickPage(int x, int y)
    {
        QTest::mouseClick(Bar().GetActiveView()->GetClientWidget(), Qt::LeftButton, {}, QPoint(x, y));
    }
};

TEST_F(WorkBoxTest, TabsFollowTheSeriesTheFrameStartsWith)
{
    ASSERT_TRUE(Start());
    std::vector<CString> titles;
    for (int i = 0; i < Bar().GetViewCount(); ++i)
        titles.push_back(Bar().GetTabLabel(i));
    EXPECT_EQ(titles, (std::vector<CString>{u"BSC", u"TMR", u"I/O", u"Misc", u"Aux", u"Math", u"Profile"}));
    EXPECT_EQ(Frame()->GetMainWindow()->dockWidgetArea(Bar().GetDockWidget()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Bar().GetDockWidget()->windowTitle(), QStringLiteral("WorkBox"));
    // At its first width every tab's title shows, none behind the scroll arrows.
    QCoreApplication::processEvents();
    for (int i = 0; i < Bar().GetViewCount(); ++i)
        EXPECT_LE(Bar().GetTabRect(i).right, Bar().GetTabBar()->geometry().right() + 1) << i;
    Stop();

    g_wCurrentMachineType = 0x1188;
    ASSERT_TRUE(Start());
    EXPECT_EQ(Bar().GetViewCount(), 4);
    g_wCurrentMachineType = 0x5388;
}

TEST_F(WorkBoxTest, ClicksPutTheActiveDiagramIntoInsertMode)
{
    if (!DiagramViewClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    ASSERT_NE(Diagram(), nullptr);

    ChooseTab(kPaletteTabTMR);
    auto* page = DYNAMIC_DOWNCAST(CWorkspaceView, Bar().GetActiveView());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nTabIndex, kPaletteTabTMR);
    ClickPage(20, 20); // "On-Delay"
    EXPECT_EQ(Diagram()->m_nEditMode, EDIT_MODE_INSERT);
    EXPECT_EQ(Diagram()->m_nInsertType, 400);
    EXPECT_EQ(page->m_nChosenKind, 400);
    ClickPage(60, 20); // its caption: nothing changes
    EXPECT_EQ(page->m_nChosenKind, 400);

    // Another tab: the diagram goes back to selection and the page forgets its choice.
    ChooseTab(kPaletteTabMisc);
    EXPECT_EQ(Diagram()->m_nEditMode, EDIT_MODE_SELECT);
    ChooseTab(kPaletteTabTMR);
    EXPECT_EQ(page->m_nChosenKind, 0);

    // Scrolled down by 100: window point (20, 30) is content point (20, 130), item 2.
    page->ScrollToPosition(CPoint(0, 100));
    ASSERT_EQ(page->GetScrollPosition().y, 100);
    ClickPage(20, 30);
    EXPECT_EQ(Diagram()->m_nInsertType, 402);

    // A ladder program: the second box of "BSC" is NAND with edge.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_LAD);
    ChooseTab(kPaletteTabBSC);
    ClickPage(20, 61);
    EXPECT_EQ(Diagram()->GetDocument()->m_nMode, 2);
    EXPECT_EQ(Diagram()->m_nEditMode, EDIT_MODE_INSERT);
    EXPECT_EQ(Diagram()->m_nInsertType, 303);
    EXPECT_TRUE(m_sink.Boxes().empty());
}

// The palette frames what the active diagram window inserts: a ladder window
// opened from a function block window in insert mode shows no choice, and
// back in the first window its choice shows again.
TEST_F(WorkBoxTest, TheChoiceFollowsTheActivatedDiagramWindow)
{
    if (!DiagramViewClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    CZorelView* fbd = Diagram();
    ASSERT_NE(fbd, nullptr);
    ChooseTab(kPaletteTabMisc);
    auto* page = DYNAMIC_DOWNCAST(CWorkspaceView, Bar().GetActiveView());
    ASSERT_NE(page, nullptr);
    ClickPage(20, 71); // "Hours Counter"
    ASSERT_EQ(fbd->m_nEditMode, EDIT_MODE_INSERT);
    ASSERT_EQ(page->m_nChosenKind, 801);

    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_LAD);
    ASSERT_NE(Diagram(), fbd);
    EXPECT_EQ(Diagram()->m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_EQ(page->m_nChosenKind, 0);
    Frame()->MDIActivate(fbd->GetParentFrame());
    ASSERT_EQ(Diagram(), fbd);
    EXPECT_EQ(page->m_nChosenKind, 801);
}

TEST_F(WorkBoxTest, ChosenKindHasTheRedFrameAndNoOtherBoxHasOne)
{
    BuildToolboxLists();
    CRecordingDC dc;
    DrawPaletteItems(&dc, kPaletteTabBSC, 1, 0x53, 304, 0);
    int boxes = 0;
    std::vector<CPoint> frame; // the red strokes joined end to end
    for (const auto& r : dc.Records()) {
        if (r.op == CRecordingDC::OpFillSolidRect && r.color == kPaletteBoxColor)
            ++boxes;
        if (r.op == CRecordingDC::OpPolyline && r.pen.lopnColor == kPaletteFrameColor)
            for (const CPoint& p : r.pts)
                if (frame.empty() || frame.back() != p)
                    frame.push_back(p);
    }
    EXPECT_EQ(boxes, 8);
    EXPECT_EQ(frame, (std::vector<CPoint>{{6, 195}, {6, 239}, {39, 239}, {39, 195}, {6, 195}}));
}

TEST_F(WorkBoxTest, AWheelScrolledPageLooksLikeAFreshPaintAtItsPlace)
{
    ASSERT_TRUE(Start());
    ChooseTab(kPaletteTabMisc);
    auto* page = DYNAMIC_DOWNCAST(CWorkspaceView, Bar().GetActiveView());
    ASSERT_NE(page, nullptr);
    QWidget* client = page->GetClientWidget();
    QCoreApplication::processEvents();
    // The screen keeps what the page painted before the wheel; each paint
    // after it goes over that, as the backing store of the opaque page does.
    QImage shown(client->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    client->render(&shown, {}, {}, {});
    for (int notch = 0; notch < 10; ++notch) {
        const QPointF at(20, client->height() / 2);
        QWheelEvent wheel(at, client->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(client, &wheel);
        client->render(&shown, {}, {}, {});
    }
    const int scrolled = page->GetScrollPosition().y;
    ASSERT_GT(scrolled, client->height() / 2);

    // A paint over a colour the page never uses shows every pixel it leaves.
    QImage fresh(client->size(), QImage::Format_RGB32);
    fresh.fill(Qt::magenta);
    client->render(&fresh, {}, {}, {});
    int firstRow = -1;
    for (int y = 0; y < fresh.height() && firstRow < 0; ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                firstRow = y;
                break;
            }
    EXPECT_EQ(firstRow, -1) << "scrolled by " << scrolled << " in a page " << fresh.height() << " high";
}

TEST_F(WorkBoxTest, PagesAsImages)
{
    // Every tab in both modes and the four series, English and Chinese, written
    // for a person to compare with the documented look.
    BuildToolboxLists();
    const char* dir = std::getenv("QF_SCREENSHOT_DIR");
    for (int language : {0, 1})
        for (int series : {0x11, 0x51, 0x52, 0x53}) {
            QImage sheet(200 * 9, 1400, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            int column = 0;
            for (int tab = 0; tab < kPaletteTabCount; ++tab)
                for (int mode : {1, 2}) {
                    if (mode == 2 && tab != kPaletteTabBSC && tab != kPaletteTabIO)
                        continue;
                    QImage page(200, 1400, QImage::Format_RGB32);
                    page.fill(Qt::white);
                    {
                        CQtDC dc(&page);
                        DrawPaletteItems(&dc, tab, mode, series, PaletteItemsFor(tab, mode, series).empty()
                                                                     ? 0
                                                                     : PaletteItemsFor(tab, mode, series)[0],
                                         language);
                    }
                    // Boxes sit where the geometry puts them.
                    if (!PaletteItemsFor(tab, mode, series).empty()) {
                        EXPECT_EQ(page.pixelColor(34, 50), QColor(245, 217, 129)) << tab << " " << series;
                    }
                    QPainter(&sheet).drawImage(200 * column++, 0, page);
                }
            if (dir)
                sheet.save(QStringLiteral("%1/workbox-%2-%3.png")
                               .arg(QString::fromUtf8(dir), language ? QStringLiteral("zh") : QStringLiteral("en"))
                               .arg(series, 2, 16));
        }
}

TEST_F(WorkBoxTest, BarsKeepTheirSideAndWidthOverARestart)
{
    ASSERT_TRUE(Start());
    QMainWindow* main = Frame()->GetMainWindow();
    QDockWidget* box = Bar().GetDockWidget();
    main->addDockWidget(Qt::RightDockWidgetArea, box);
    main->resizeDocks({box}, {260}, Qt::Horizontal);
    QCoreApplication::processEvents();
    const int width = box->width();
    EXPECT_NEAR(width, 260, 10);
    Stop();

    ASSERT_TRUE(Start());
    main = Frame()->GetMainWindow();
    box = Bar().GetDockWidget();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->dockWidgetArea(box), Qt::RightDockWidgetArea);
    EXPECT_EQ(box->width(), width);
    EXPECT_TRUE(Frame()->IsZoomed());
    EXPECT_FALSE(Frame()->m_wndInfoBar.IsVisible());
}

// Records the pages the desktop would open.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    QStringList pages;
public Q_SLOTS:
    void open(const QUrl& url) { pages << url.toLocalFile(); }
};

TEST_F(WorkBoxTest, HelpOpensThePageOfTheRunsLanguage)
{
    // Help pages beside the program, as an install puts them.
    ASSERT_TRUE(Start());
    const CString program = m_app->m_strProgramFolder;
    Stop();
    PageRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const CString en = GetHelpFolder(program, 0), zh = GetHelpFolder(program, 1);
    const bool hadHelp = PathIsDirectory(en);
    for (const CString& page : {PathJoin(en, u"IO/Inputs.htm"), PathJoin(zh, u"IO/Inputs.html")}) {
        CreateDirectories(PathFolder(page));
        if (!PathFileExists(page))
            WriteUtf16TextFile(page, u"<html></html>");
    }

    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_HELP_FINDER);
    // The Language command does not change this run's help.
    Frame()->m_nLanguage = 1;
    Frame()->SendMessage(WM_COMMAND, ID_HELP_FINDER);
    Stop();
    PutSettings(Utf16(u"language=zh_CN\n"));
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_HELP_FINDER);
    for (const auto& b : m_sink.Boxes())
        ADD_FAILURE() << b.text.ToUtf8();
    ASSERT_EQ(recorder.pages.size(), 3);
    EXPECT_EQ(recorder.pages[0], QString::fromStdString(PathJoin(en, u"IO/Inputs.htm").ToUtf8()));
    EXPECT_EQ(recorder.pages[1], recorder.pages[0]);
    EXPECT_EQ(recorder.pages[2], QString::fromStdString(PathJoin(zh, u"IO/Inputs.html").ToUtf8()));
    EXPECT_TRUE(m_sink.Boxes().empty());

    // A missing page is reported with its path.
    OpenHelpFile(46);
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text,
              CString(u"Can't Find ") + PathJoin(zh, u"IO/Open connectors.html") + u", Please Check!");

    // A desktop that cannot open the page (its handler has no "open" to call):
    // the box says what to install, in the run's language.
    QObject noOpener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &noOpener, "open");
    const struct {
        int language;
        CString page;
        const char16_t* text;
    } refused[] = {
        {1, PathJoin(zh, u"IO/Inputs.html"), u"没有可以显示帮助页 %s 的程序。\n请安装 xdg-utils 和网页浏览器。"},
        {0, PathJoin(en, u"IO/Inputs.htm"),
         u"No program is set up to show the help page %s.\nInstall xdg-utils and a web browser."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.language);
        g_nLanguage = r.language;
        BuildHelpTopicMap();
        m_sink.Clear();
        OpenHelpFile(r.language ? 45 : 44);
        ASSERT_EQ(m_sink.Boxes().size(), 1u);
        EXPECT_EQ(m_sink.Boxes()[0].text, CString::Formatted(r.text, r.page.GetString()));
        EXPECT_EQ(m_sink.Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    g_nLanguage = 1; // as this run started
    BuildHelpTopicMap();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (!hadHelp)
        std::filesystem::remove_all(PathFolder(en).ToUtf8());
}

} // namespace

#include "workbox_test.moc"
