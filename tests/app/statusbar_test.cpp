// The status bar's pane controls in the running frame: the module button and
// the series label come with the first program and go with the last.
#include "document/zoreldoc.h"
#include "resources/app_ids.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

class StatusBarTest : public AppTest {
protected:
    std::vector<UINT> PaneIds()
    {
        std::vector<UINT> ids;
        for (int i = 0; i < Bar().GetCount(); ++i)
            ids.push_back(Bar().GetItemID(i));
        return ids;
    }
    CCtrlStatusBar& Bar() { return Frame()->m_wndStatusBar; }
    // The control lies inside its pane.
    void ExpectOnPane(CWnd* control, UINT pane)
    {
        ASSERT_NE(control, nullptr);
        CRect paneRect, wnd;
        Bar().GetItemRect(Bar().CommandToIndex(pane), &paneRect);
        control->GetWindowRect(&wnd);
        Bar().ScreenToClient(&wnd);
        EXPECT_FALSE(wnd.IsRectEmpty()) << pane;
        EXPECT_GE(wnd.left, paneRect.left) << pane;
        EXPECT_LE(wnd.right, paneRect.right) << pane;
    }
};

const std::vector<UINT> kFive = {ID_SEPARATOR, ID_INDICATOR_ZOOM, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                 ID_INDICATOR_SCRL};
const std::vector<UINT> kSeven = {ID_SEPARATOR,       59581,           115, ID_INDICATOR_ZOOM, ID_INDICATOR_CAPS,
                                  ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

TEST_F(StatusBarTest, FirstProgramBringsTheButtonAndLabelAndTheLastTakesThem)
{
    if (!DiagramViewClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    ASSERT_TRUE(Start());
    m_app->OnIdle(0);
    EXPECT_EQ(PaneIds(), kFive);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    EXPECT_EQ(PaneIds(), kSeven);
    // The old panes keep their texts.
    EXPECT_EQ(Bar().GetPaneText(Bar().CommandToIndex(ID_INDICATOR_ZOOM)), CString(u"Zoom:100%"));
    ASSERT_NE(Frame()->m_pSeriesLabel, nullptr);
    ASSERT_NE(Frame()->m_pStatusPaneButton, nullptr);
    CString label;
    Frame()->m_pSeriesLabel->GetWindowText(label);
    EXPECT_EQ(label, CString(u"Vaneo Series C1.XX"));
    QCoreApplication::processEvents();
    Bar().RepositionControls();
    ExpectOnPane(Frame()->m_pSeriesLabel, 115);
    ExpectOnPane(Frame()->m_pStatusPaneButton, 59581);

    // A narrower frame moves the controls with their panes.
    CRect before;
    Frame()->m_pSeriesLabel->GetWindowRect(&before);
    Frame()->GetWidget()->showNormal();
    Frame()->GetWidget()->resize(600, 400);
    QCoreApplication::processEvents();
    CRect after;
    Frame()->m_pSeriesLabel->GetWindowRect(&after);
    EXPECT_NE(after.left, before.left);
    ExpectOnPane(Frame()->m_pSeriesLabel, 115);

    // A second program adds nothing.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_LAD);
    EXPECT_EQ(PaneIds(), kSeven);
    EXPECT_EQ(Bar().GetPaneControlCount(), 2);

    // Closing every program with the information window shown takes both away.
    m_app->CloseAllDocuments(FALSE);
    EXPECT_EQ(PaneIds(), kFive);
    EXPECT_EQ(Frame()->m_pSeriesLabel, nullptr);
    EXPECT_EQ(Frame()->m_pStatusPaneButton, nullptr);
    EXPECT_EQ(Bar().GetPaneControlCount(), 0);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    EXPECT_EQ(PaneIds(), kSeven);
    EXPECT_TRUE(m_sink.Boxes().empty());
    // Closing the frame with the controls there frees them once (the sanitizers watch).
}

TEST_F(StatusBarTest, PanesAreAddedWithinTheBarOnlyAndControlsFollowTheDisabledStyle)
{
    ASSERT_TRUE(Start());
    CCtrlStatusBar& bar = Bar();
    EXPECT_FALSE(bar.AddPane(200, 6));  // past the end
    EXPECT_FALSE(bar.AddPane(200, -1));
    EXPECT_TRUE(bar.AddPane(200, 5));   // appended
    EXPECT_FALSE(bar.AddPane(200, 1));  // the id is there
    EXPECT_EQ(bar.GetCount(), 6);

    CStatic text;
    ASSERT_TRUE(text.Create(u"x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &bar, 300));
    EXPECT_FALSE(bar.AddPaneControl(text.GetSafeHwnd(), 999, FALSE));
    EXPECT_TRUE(bar.AddPaneControl(text.GetSafeHwnd(), 200, FALSE));
    CtrlStatusPane pane;
    ASSERT_TRUE(bar.GetPaneInfoEx(5, &pane));
    pane.nStyle |= SBPS_DISABLED;
    bar.SetPaneInfoEx(5, &pane);
    EXPECT_FALSE(text.IsWindowEnabled());
    pane.nStyle &= ~SBPS_DISABLED;
    bar.SetPaneInfoEx(5, &pane);
    EXPECT_TRUE(text.IsWindowEnabled());

    EXPECT_TRUE(bar.RemovePane(200));
    EXPECT_FALSE(bar.RemovePane(200));
    EXPECT_TRUE(IsWindow(text.GetSafeHwnd())); // not the bar's to destroy
    EXPECT_EQ(PaneIds(), kFive);
    // Removing a pane that is not there tells the user which one.
    Frame()->RemoveStatusPane(9);
    EXPECT_EQ(PaneIds(), kFive);
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes().back().text,
              CString(u"Pane 9 was not found in the status bar \nor must be at least one of them."));
}

} // namespace

#include "platform/ui/menu.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTimer>

#include <functional>

namespace {

// Sends a command that opens one of Qt's modal dialogs; the dialog is grabbed
// and closed once ready says it has what the test reads (a minute at most, so
// a test cannot hang), however slowly it comes up.
void RunDialogCommand(CWnd* frame, UINT command, const QString& shot, const std::function<bool(QWidget*)>& ready)
{
    QTimer poll;
    const QDeadlineTimer deadline(60000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || (!ready(w) && !deadline.hasExpired()))
            return;
        poll.stop();
        if (const char* dir = std::getenv("QF_SCREENSHOT_DIR"))
            w->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + shot);
        w->close();
    });
    poll.start(10);
    frame->SendMessage(WM_COMMAND, command);
}

TEST_F(StatusBarTest, ChineseRunSpeaksChineseInQtsOwnDialogsToo)
{
    PutSettings(Utf16(u"language=zh_CN\n"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(AfxFirstLineOfString(AFX_IDS_IDLEMESSAGE), CString(u"就绪"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // The file dialog's caption and its date column are Chinese too.
    QString title, date, chineseDate;
    RunDialogCommand(Frame(), ID_FILE_OPEN, QStringLiteral("filedialog-zh.png"), [&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        if (!dlg)
            return false;
        title = dlg->windowTitle();
        if (QAbstractProxyModel* proxy = dlg->proxyModel())
            if (auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel())) {
                const QModelIndex folder = files->index(dlg->directory().absolutePath(), 3);
                date = proxy->mapFromSource(folder).data().toString();
                chineseDate = QLocale(QStringLiteral("zh_CN")).toString(files->lastModified(folder), QLocale::ShortFormat);
            }
        return !date.isEmpty(); // the model reads the folder on a thread of its own
    });
    EXPECT_EQ(title, QStringLiteral("打开"));
    EXPECT_FALSE(date.isEmpty());
    EXPECT_EQ(date, chineseDate);
    RunDialogCommand(Frame(), ID_OPTIONS_FRAME_BGCOLOR, QStringLiteral("colordialog-zh.png"),
                     [](QWidget*) { return true; });
    Stop();
    // English again after a Chinese run.
    PutSettings(Utf16(u"language=en_US\n"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_EQ(AfxFirstLineOfString(AFX_IDS_IDLEMESSAGE), CString(u"Ready"));
}

} // namespace
