// The application's printer as printing sees it: Page Setup's margins reach
// every function-block document in thousandths of a millimetre, whatever unit
// the dialog used, and Print Setup names the system's default printer queue,
// or Qt's PDF output when there is none.
#include "app_fixture.h"
#include "document/zoreldoc.h"
#include "editor/print_ids.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/dialog.h"
#include "resources/app_ids.h"

#include <QPrinterInfo>

#include <cstdio>
#include <optional>
#include <regex>

namespace {

// Sends the menu command with a hook answering for the user, then reads the margins back. Two
// documents are open so that a change reaching just one of them fails.
TEST_F(AppTest, PageSetupStoresItsMarginsInThousandthsOfAMillimetre)
{
    ASSERT_TRUE(Start());
    if (!m_app->HasDefaultPrinter())
        GTEST_SKIP() << "neither a printer queue nor the PDF output";
    CDocument* first = NewWindowlessDoc(u"first", FALSE);
    CDocument* second = NewWindowlessDoc(u"second", FALSE);
    struct Case {
        const char* name;
        DWORD unit; // the dialog's unit, as the locale picks it
        RECT chosen;
        CRect stored;
    };
    // A thousandth of an inch is 25.4 thousandths of a millimetre, rounded to nearest: 7 gives
    // 177.8, stored as 178 where cutting off would give 177, and 1 gives 25.4, stored as 25.
    const Case cases[] = {
        {"hundredths of a millimetre", PSD_INHUNDREDTHSOFMILLIMETERS, {1000, 2000, 1500, 500}, CRect(10000, 20000, 15000, 5000)},
        {"thousandths of an inch", PSD_INTHOUSANDTHSOFINCHES, {1000, 500, 250, 0}, CRect(25400, 12700, 6350, 0)},
        {"an odd thousandth of an inch", PSD_INTHOUSANDTHSOFINCHES, {1, 3, 7, 393}, CRect(25, 76, 178, 9982)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedCommonDialogHook hook([&](CCommonDialog* d) -> INT_PTR {
            auto* setup = dynamic_cast<CPageSetupDialog*>(d);
            if (!setup)
                return IDCANCEL;
            // Both unit bits are cleared first, so that the case's unit is the only one set
            // whatever the dialog started with.
            setup->m_psd.Flags = (setup->m_psd.Flags & ~(PSD_INHUNDREDTHSOFMILLIMETERS | PSD_INTHOUSANDTHSOFINCHES)) | c.unit;
            setup->m_psd.rtMargin = c.chosen;
            return IDOK;
        });
        Frame()->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP);
        for (CDocument* d : {first, second})
            EXPECT_EQ(dynamic_cast<CZorelDoc*>(d)->m_rectMargins, c.stored);
    }
    // Cancel keeps them.
    CScopedCommonDialogHook cancel([](CCommonDialog*) -> INT_PTR { return IDCANCEL; });
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP);
    // Each round overwrote the one before, so the last case's margins are the ones to survive.
    EXPECT_EQ(dynamic_cast<CZorelDoc*>(first)->m_rectMargins, cases[2].stored);
    EXPECT_TRUE(m_sink.Boxes().empty());
}

// What CUPS calls the default destination, "" when it names none; nullopt without lpstat.
std::optional<std::string> CupsDefaultDestination()
{
    // The C locale keeps lpstat's wording in English, which the pattern below relies on.
    FILE* p = ::popen("LC_ALL=C lpstat -d 2>&1", "r");
    if (!p)
        return std::nullopt;
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    // The result is a wait status, not an exit code; the shell that popen starts exits with 127
    // when it cannot find the command.
    const int status = ::pclose(p);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return std::nullopt; // no lpstat
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(system default destination:\s*(\S+))")))
        return m[1].str();
    return std::string();
}

TEST_F(AppTest, PrintSetupNamesTheDefaultQueueOrThePdfOutput)
{
    if (!DiagramViewClass() || !DiagramFrameClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    const std::optional<std::string> cups = CupsDefaultDestination();
    // A default named by CUPS wins; with no queue at all the PDF output is expected. Queues
    // without a known default leave nothing definite to compare, so the test is skipped.
    CString expected;
    if (cups && !cups->empty())
        expected = CString::FromUtf8(cups->c_str());
    else if (QPrinterInfo::availablePrinters().isEmpty())
        expected = AfxPdfPrinterName(); // no queue at all
    else
        GTEST_SKIP() << "printer queues without lpstat naming a default";
    ASSERT_TRUE(Start());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    ASSERT_NE(Frame()->GetActiveDiagramView(), nullptr);
    CString printer, paper;
    int shown = 0;
    // Has to be in place before the print command is sent, as that call returns only after the
    // modal dialog has closed. The printer name field identifies the dialog; its texts are copied
    // while the controls exist, and Cancel then ends it without printing.
    CScopedModalHook hook([&](CWnd* w) {
        auto* dlg = dynamic_cast<CDialog*>(w);
        if (!dlg || !dlg->GetTemplate() || dlg->GetDlgItem(IDC_PRINTER_NAME) == nullptr)
            return;
        ++shown;
        dlg->GetDlgItemText(IDC_PRINTER_NAME, printer);
        dlg->GetDlgItemText(IDC_PAPER_NAME, paper);
        dlg->SendMessage(WM_COMMAND, IDCANCEL);
    });
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(printer, expected);
    EXPECT_EQ(paper, m_app->GetDefaultFormName());
    EXPECT_FALSE(paper.IsEmpty());
    EXPECT_TRUE(m_sink.Boxes().empty());
}

} // namespace
