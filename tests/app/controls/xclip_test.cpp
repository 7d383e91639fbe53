// Paste from another process: under a private Xvfb, xclip owns the clipboard
// and the primary selection; Ctrl+V, Shift+Insert and a middle click into a
// numeric edit leave its valid form. Skipped when no X server can be started.
#include "app/controls/validatingedit.h"

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

#include "controls_test_env.h"
#include "support/private_x.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {
constexpr UINT IDD_PASTE = 61304;
constexpr UINT IDC_FIELD = 1001;
const DlgItemTemplate kItems[] = {dlg::EditText(IDC_FIELD, 5, 5, 80, 14)};
QF_DIALOG_TEMPLATE(kPasteDlg, {IDD_PASTE, dlg::kDialogStyle, 0, 0, 100, 30, u"Paste", kItems, std::size(kItems)});

class CPasteDlg : public CDialog {
public:
    CPasteDlg() : CDialog(IDD_PASTE) {}
    // The second argument shows in the results below: 12.345 comes out as 12.34, with two digits
    // after the point and the third cut off.
    CNumericEdit m_field{5, 2};

protected:
    // Create brings this call about, and it ties m_field to the control made from the template;
    // until then e.GetWidget() in the test has no window to type into.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_FIELD, m_field); }
};

// Runs a program with arguments and text on its standard input; its exit status.
int RunWithInput(const std::vector<std::string>& args, const std::string& input)
{
    // The child reads fds[0] as its standard input. Both processes close the ends they don't use,
    // since the reader meets end of file only once no write end is left open.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the argument list by this null pointer. If the program can't be
        // started, the child leaves with 127, so a missing xclip fails the comparison with 0.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    (void)!::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, as a failed pipe does. xclip goes
    // on serving the selection from a background process, so the wait here ends while the text can
    // still be pasted.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    // Clipboard changes reach Qt as X events, so the wait has to process events instead of
    // sleeping.
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the last round of events still counts after the
    // time is up.
    return done();
}
} // namespace

// The child: runs on the X server the parent started.
TEST(XclipPaste, DISABLED_ChildOnX)
{
    CPasteDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_PASTE));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.GetWidget()));
    CNumericEdit& e = dlg.m_field;
    QWidget* w = e.GetWidget();
    QClipboard* cb = QApplication::clipboard();

    ASSERT_EQ(RunWithInput({"xclip", "-selection", "clipboard"}, "Flow: 12.345 l/s"), 0);
    // Without this wait the paste could come before Qt sees the new owner and read the old
    // contents.
    ASSERT_TRUE(WaitFor([&] { return cb->text(QClipboard::Clipboard) == QStringLiteral("Flow: 12.345 l/s"); }));
    e.SetText(u"");
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.GetText(), CString(u"12.34"));
    // Emptied again, so the second 12.34 can only come from Shift+Insert.
    e.SetText(u"");
    QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(e.GetText(), CString(u"12.34"));

    ASSERT_EQ(RunWithInput({"xclip", "-selection", "primary"}, "abc -7x"), 0);
    ASSERT_TRUE(WaitFor([&] { return cb->text(QClipboard::Selection) == QStringLiteral("abc -7x"); }));
    e.SetText(u"");
    QTest::mouseClick(w, Qt::MiddleButton, Qt::NoModifier, w->rect().center());
    // The letters and the blank before the sign go, and so does the x after the digit; the minus
    // stays because it leads the number.
    EXPECT_EQ(e.GetText(), CString(u"-7"));
    dlg.DestroyWindow();
}

TEST(XclipPaste, CtrlVAndMiddleClickFromAnotherProcessLeaveTheValidForm)
{
    // The DISABLED_ prefix keeps an ordinary run of the tests from running the child; it is named
    // here to run with the xcb platform plugin.
    const PrivateXRun run = RunTestsOnPrivateX("controls_tests", "XclipPaste.DISABLED_ChildOnX",
                                               {{"QT_QPA_PLATFORM", "xcb"}, {"QF_CONTROLS_ON_X", "1"}});
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << "the paste checks on the X server failed (see their output above)";
}
