// The transfer progress window as the operations drive it, and the program
// password prompt: letters turned to upper case as typed, other characters
// as typed, at most eight, Enter is OK.
#include "comm/dialogs/devicehost.h"
#include "comm/dialogs/transferdlgs.h"
#include "resources/link_ids.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

struct Host : CWindowDeviceHost {
    Host() : CWindowDeviceHost(nullptr) {}
    void Log(const CString&) override {}
    DeviceLinkSettings GetLinkSettings() override { return {}; }
    WORD GetMachineType() override { return 0x5388; }
    void ConfigureLink(BOOL) override {}
    void SetPendingCommText(const CString&) override {}
};

CString ItemText(CWnd* dlg, UINT id)
{
    CString text;
    dlg->GetDlgItem(static_cast<int>(id))->GetWindowText(text);
    return text;
}

TEST(TransferProgress, CaptionTextAndBarByOperation)
{
    struct Case {
        int operation;
        const char16_t* caption;
        const char16_t* text;
    } cases[] = {
        {5, u"PC->Device", u"DownLoading Program - 37%"},
        {12, u"PC->Device", u"DownLoading Program - 37%"},
        {6, u"Device->PC", u"UpLoading Program - 37%"},
        {23, u"PC->Device", u"It's writing or Factory Resetting - 37%"},
    };
    for (const Case& c : cases) {
        Host host;
        CDeviceSession session(&host);
        session.m_nDeviceOperation = c.operation;
        session.ReportProgress(2, 37);
        CTransferProgressDlg* dlg = host.GetProgressDlg();
        ASSERT_NE(dlg->GetSafeHwnd(), nullptr) << c.operation;
        CString caption;
        dlg->GetWindowText(caption);
        EXPECT_EQ(caption, CString(c.caption)) << c.operation;
        EXPECT_EQ(ItemText(dlg, IDC_LINK_PROGRESS_TEXT), CString(c.text)) << c.operation;
        EXPECT_EQ(dlg->m_progress.GetPos(), 37);
        int lower = -1, upper = -1;
        dlg->m_progress.GetRange(lower, upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, 100);
        EXPECT_EQ(dlg->m_nKind, c.operation == 6 ? 6 : (c.operation == 23 ? 2 : 7));
        session.ReportProgress(2, 100);
        EXPECT_EQ(dlg->GetSafeHwnd(), nullptr) << c.operation;
    }
}

TEST(TransferProgress, OpensWithItsFirstTextAndIgnoresUnknownKinds)
{
    Host host;
    host.ShowDeviceDialog(6, nullptr);
    CTransferProgressDlg* dlg = host.GetProgressDlg();
    ASSERT_NE(dlg->GetSafeHwnd(), nullptr);
    EXPECT_EQ(ItemText(dlg, IDC_LINK_PROGRESS_TEXT), CString(u"Writing Program - 0%"));
    EXPECT_EQ(ItemText(dlg, IDC_LINK_PROGRESS_STATUS), CString(u"Data is transferring..."));
    dlg->SendMessage(WM_TRANSFER_PROGRESS, 55, 9);
    EXPECT_EQ(dlg->m_nKind, 9);
    EXPECT_EQ(dlg->m_progress.GetPos(), 0);
    CString caption;
    dlg->GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"PC-->PLC"));
    // A failure report closes it; the object stays for the next transfer.
    CDeviceSession session(&host);
    session.ReportProgress(-1, 0);
    EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);
    EXPECT_EQ(host.GetProgressDlg(), dlg);
}

struct PromptRun {
    int result;
    BYTE bytes[8];
    CString shown; // the edit's text when the script ended
};

PromptRun RunPrompt(const std::function<void(CDialog&, QWidget*)>& script)
{
    PromptRun run{};
    std::fill(run.bytes, run.bytes + 8, 0xFF);
    CScopedModalHook hook([&](CWnd* wnd) {
        auto* dlg = dynamic_cast<CDialog*>(wnd);
        ASSERT_NE(dlg, nullptr);
        CWnd* edit = dlg->GetDlgItem(IDC_LINK_PASSWORD);
        ASSERT_NE(edit, nullptr);
        script(*dlg, edit->GetClientWidget());
        if (dlg->GetSafeHwnd() && !dlg->IsDialogEnded())
            edit->GetWindowText(run.shown);
    });
    run.result = RunProgramPasswordPrompt(nullptr, run.bytes);
    return run;
}

TEST(ProgramPassword, TypingAndEnter)
{
    CRecordingMessageSink boxes;
    CScopedMessageSink sinkScope(&boxes);
    // Letters turn to upper case as they are typed, so "abc" opens a module
    // whose password is "ABC"; any other character the program file can hold
    // stays as typed; the ninth is not taken; Enter is OK.
    PromptRun run = RunPrompt([](CDialog& dlg, QWidget* edit) {
        QTest::keyClicks(edit, "abc");
        CString text;
        dlg.GetDlgItemText(IDC_LINK_PASSWORD, text);
        EXPECT_EQ(text.ToUtf8(), "ABC");
        QTest::keyClicks(edit, "1 e-hX");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(std::vector<BYTE>(run.bytes, run.bytes + 8),
              (std::vector<BYTE>{'A', 'B', 'C', '1', ' ', 'E', '-', 'H'}));
    EXPECT_TRUE(boxes.Boxes().empty());

    // The caller's bytes stay after Cancel.
    run = RunPrompt([](CDialog& dlg, QWidget* edit) {
        QTest::keyClicks(edit, "AB1");
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.bytes[0], 0xFF);

    // A short password fills only its own bytes.
    run = RunPrompt([](CDialog& dlg, QWidget* edit) {
        QTest::keyClicks(edit, "QZ");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(std::vector<BYTE>(run.bytes, run.bytes + 3), (std::vector<BYTE>{'Q', 'Z', 0xFF}));
}

TEST(ProgramPassword, InputIsMasked)
{
    CScopedModalHook hook([](CWnd* wnd) {
        auto* edit = dynamic_cast<CEdit*>(dynamic_cast<CDialog*>(wnd)->GetDlgItem(IDC_LINK_PASSWORD));
        ASSERT_NE(edit, nullptr);
        EXPECT_NE(edit->GetPasswordChar(), 0);
    });
    BYTE bytes[8];
    RunProgramPasswordPrompt(nullptr, bytes);
}

} // namespace
