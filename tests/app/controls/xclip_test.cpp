// Paste from another process: under a private Xvfb, xclip owns the clipboard
// and the primary selection; Ctrl+V, Shift+Insert and a middle click into a
// numeric edit leave its valid form. Skipped when no X server can be started.
#include "app/controls/validatingedit.h"

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

#include "controls_test_env.h"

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
    CNumericEdit m_field{5, 2};

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_FIELD, m_field); }
};

// Runs a program with arguments and text on its standard input; its exit status.
int RunWithInput(const std::vector<std::string>& args, const std::string& input)
{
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
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    (void)!::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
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
    ASSERT_TRUE(WaitFor([&] { return cb->text(QClipboard::Clipboard) == QStringLiteral("Flow: 12.345 l/s"); }));
    e.SetText(u"");
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.GetText(), CString(u"12.34"));
    e.SetText(u"");
    QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(e.GetText(), CString(u"12.34"));

    ASSERT_EQ(RunWithInput({"xclip", "-selection", "primary"}, "abc -7x"), 0);
    ASSERT_TRUE(WaitFor([&] { return cb->text(QClipboard::Selection) == QStringLiteral("abc -7x"); }));
    e.SetText(u"");
    QTest::mouseClick(w, Qt::MiddleButton, Qt::NoModifier, w->rect().center());
    EXPECT_EQ(e.GetText(), CString(u"-7"));
    dlg.DestroyWindow();
}

TEST(XclipPaste, CtrlVAndMiddleClickFromAnotherProcessLeaveTheValidForm)
{
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/xclip", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or xclip is not installed";
    // Xvfb picks a free display and writes its number to a pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t xvfb = ::fork();
    if (xvfb == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string display;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(fds[0]);
    if (display.empty()) {
        ::kill(xvfb, SIGTERM);
        ::waitpid(xvfb, nullptr, 0);
        GTEST_SKIP() << "no X server could be started";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("DISPLAY", (":" + display).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QF_CONTROLS_ON_X", "1", 1);
        // The X keyboard library reads strings past their end in a way strict
        // string checks report; that is the system's, not ours.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            ::setenv("ASAN_OPTIONS", (std::string(asan) + ":strict_string_checks=0").c_str(), 1);
        ::execl("/proc/self/exe", "controls_tests", "--gtest_also_run_disabled_tests",
                "--gtest_filter=XclipPaste.DISABLED_ChildOnX", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the paste checks on the X server failed (see their output above)";
}
