// Printing a diagram into PDF files with Qt's PDF output, checked with
// poppler (page count, size, the rendered pages) and ImageMagick (ink per
// page, the capture file); the Print Setup and Page Layout dialogs driven by
// control id.
#include "blocks/connectors.h"
#include "editor/capbitmap.h"
#include "editor/print_ids.h"
#include "editor/printdlgs.h"
#include "editor/zorelview.h"
#include "diagram_window.h"
#include "editor_fixture.h"
#include "platform/file.h"
#include "platform/msgsink.h"
#include "platform/ui/app.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"
#include "simulation/childfrm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

// ---- the outside tools

std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool HaveTools()
{
    for (const char* tool : {"pdfinfo", "pdftoppm", "convert", "identify", "compare"})
        if (RunTool(std::string("command -v ") + tool).empty())
            return false;
    return true;
}

std::string Quote(const CString& path) { return "'" + path.ToUtf8() + "'"; }

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0; // points
};

PdfInfo ReadPdfInfo(const CString& pdf)
{
    PdfInfo info;
    const std::string out = RunTool("pdfinfo " + Quote(pdf));
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) {
        info.width = std::stod(m[1]);
        info.height = std::stod(m[2]);
    }
    return info;
}

// Bounding box of what is not white on a page, in the page's pixels.
struct Ink {
    bool any = false;
    QRect box;
};

Ink InkOf(const CString& png)
{
    Ink ink;
    const std::string out = RunTool("convert " + Quote(png) + " -fuzz 8% -format '%@' info:");
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"((\d+)x(\d+)\+(\d+)\+(\d+))")))
        return ink;
    ink.box = QRect(std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2]));
    // An empty page trims to nothing: ImageMagick then reports 1 x 1 at the corner.
    ink.any = ink.box.width() > 1 || ink.box.height() > 1;
    return ink;
}

// The pages of a PDF rendered by poppler at dpi.
std::vector<CString> RenderPages(const CString& pdf, const CString& folder, int dpi)
{
    const CString prefix = PathJoin(folder, u"page");
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -png " + Quote(pdf) + " " + Quote(prefix));
    std::vector<CString> pages;
    for (const CString& name : ListFiles(folder, u"page-"))
        pages.push_back(PathJoin(folder, name));
    std::sort(pages.begin(), pages.end());
    return pages;
}

class PrintShell : public CEditorShell {
public:
    BOOL IsPrinterLandscape() override { return m_bLandscape; }
    CString GetDefaultPrinterName() override { return u"/very/long/path/to/the/printer/queue/of/the/office/Laser-Printer"; }
    CString GetDefaultFormName() override { return u"A4"; }
    // The page set-up may turn the printer (-1: it does not).
    void PageSetup() override
    {
        ++m_nPageSetups;
        if (m_nSetupTurnsTo >= 0)
            SetPrinterOrientation(m_nSetupTurnsTo);
    }
    int m_nPageSetups = 0;
    int m_nSetupTurnsTo = -1;
};

// Marks of a layout: a block in every page cell, at an offset that says which cell.
CPoint MarkOffset(int page) { return CPoint(40 + 40 * (page - 1), 60); }

class PrintTest : public ::testing::Test, protected DiagramWindowHost {
protected:
    void SetUp() override
    {
        OpenHost(&shell);
        docShell.m_screen = CSize(400, 300);
    }
    void TearDown() override
    {
        CloseHost();
    }

    // A new diagram of across x down pages of 400 x 300 with one input block in each page.
    CZorelView* NewDiagram(int across, int down)
    {
        CDocument* d = m_pTemplate->OpenDocumentFile(nullptr, TRUE);
        POSITION pos = d ? d->GetFirstViewPosition() : nullptr;
        auto* view = pos ? DYNAMIC_DOWNCAST(CZorelView, d->GetNextView(pos)) : nullptr;
        if (!view)
            return nullptr;
        CZorelDoc* doc = view->GetDocument();
        doc->m_nPageLayout[0] = across;
        doc->m_nPageLayout[1] = down;
        doc->m_rectDiagram = CRect(0, 0, 400 * across, 300 * down);
        for (int page = 1; page <= across * down; ++page) {
            auto* in = new CBlockIn(600);
            in->m_ptPos = CPoint(400 * ((page - 1) % across), 300 * ((page - 1) / across)) + MarkOffset(page);
            in->m_size = CSize(25, 36);
            EXPECT_TRUE(doc->AddBlock(in));
        }
        view->UpdateScrollSizes();
        return view;
    }

    CString Pdf(const char16_t* name) { return folder.FilePath(name); }
    void Command(CZorelView* view, UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    TestDocShell docShell;
    CScopedDocumentShell docShellScope{&docShell};
    PrintShell shell;
    CPrivateTempFolder folder{"printtest"};
    CRecordingMessageSink boxes;
    CScopedMessageSink boxesScope{&boxes};
};

// Where the mark of `page` must land on a printed page of pagePx pixels, with
// the margins (thousandths of a millimetre) at dpi.
QRect ExpectedArea(QSize pagePx, const CRect& margins, int dpi)
{
    const auto px = [dpi](int v) { return static_cast<int>(static_cast<long long>(dpi) * v / 25400); };
    return QRect(QPoint(px(margins.left), px(margins.top)),
                 QPoint(pagePx.width() - px(margins.right) - 1, pagePx.height() - px(margins.bottom) - 1));
}

// The tiles of a layout: each page shows its own mark, and only it, inside the margins.
TEST_F(PrintTest, EachPageShowsItsTileInsideTheMargins)
{
    if (!HaveTools())
        GTEST_SKIP() << "poppler-utils or ImageMagick missing";
    struct Case {
        const char* name;
        int across, down;
        bool landscape;
        int from, to; // 0: all pages
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"3x2", 3, 2, false, 0, 0, {1, 2, 3, 4, 5, 6}},
        {"2x2 landscape", 2, 2, true, 0, 0, {1, 2, 3, 4}},
        {"2x2 pages 2 to 3", 2, 2, false, 2, 3, {2, 3}},
        {"1x1", 1, 1, false, 0, 0, {1}},
    };
    const CRect margins(10000, 20000, 15000, 5000); // thousandths of a millimetre
    constexpr int kDpi = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZorelView* view = NewDiagram(c.across, c.down);
        ASSERT_NE(view, nullptr);
        view->GetDocument()->m_rectMargins = margins;
        ASSERT_TRUE(view->RenderPrintPicture());

        const CString pdf = Pdf(u"tiles.pdf");
        int hooked = 0;
        CScopedCommonDialogHook hook([&](CCommonDialog* d) {
            auto* pd = dynamic_cast<CPrintDialog*>(d);
            if (!pd || !pd->GetPrinter())
                return static_cast<INT_PTR>(IDCANCEL);
            ++hooked;
            EXPECT_EQ(pd->m_pd.nMaxPage, c.across * c.down);
            QPrinter* printer = pd->GetPrinter();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(ToQString(pdf));
            printer->setFullPage(true);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setPageOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            if (c.from) {
                pd->m_pd.Flags |= PD_PAGENUMS;
                pd->m_pd.nFromPage = static_cast<WORD>(c.from);
                pd->m_pd.nToPage = static_cast<WORD>(c.to);
            }
            return static_cast<INT_PTR>(IDOK);
        });
        view->CScrollView::OnFilePrint();
        EXPECT_EQ(hooked, 1);

        const PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, static_cast<int>(c.pages.size()));
        EXPECT_NEAR(c.landscape ? info.height : info.width, 595.3, 1.0); // A4
        EXPECT_NEAR(c.landscape ? info.width : info.height, 841.9, 1.0);

        CString pages;
        pages.Format(u"%s/pages-%d-%d-%d", folder.Path().GetString(), c.across, c.down, c.from);
        ASSERT_TRUE(CreateDirectories(pages));
        const std::vector<CString> rendered = RenderPages(pdf, pages, kDpi);
        ASSERT_EQ(rendered.size(), c.pages.size());
        for (size_t i = 0; i < rendered.size(); ++i) {
            const int page = c.pages[i];
            SCOPED_TRACE(page);
            const QImage image(ToQString(rendered[i]));
            const QRect area = ExpectedArea(image.size(), margins, kDpi);
            const Ink ink = InkOf(rendered[i]);
            ASSERT_TRUE(ink.any);
            EXPECT_TRUE(area.contains(ink.box)) << ink.box.x() << "," << ink.box.y() << " " << ink.box.width() << "x"
                                                << ink.box.height();
            // The tile is scaled to fit the area with its proportions kept, from the area's corner.
            const double scale = std::min(area.width() / 400.0, area.height() / 300.0);
            const CPoint mark = MarkOffset(page);
            EXPECT_NEAR(ink.box.left(), area.left() + mark.x * scale, 3.0);
            EXPECT_NEAR(ink.box.bottom(), area.top() + (mark.y + 36) * scale, 3.0); // the label is above the block
            EXPECT_LT(ink.box.width(), 50 * scale); // one block with its pins, not two
        }
        for (const CString& f : ListFiles(pages))
            ::unlink(PathJoin(pages, f).ToUtf8().c_str());
        ::rmdir(pages.ToUtf8().c_str());
        ::unlink(pdf.ToUtf8().c_str());
        m_pTemplate->CloseAllDocuments(TRUE);
    }
}


// ---- the capture file

std::string RunToolWithErrors(const std::string& command)
{
    return RunTool("{ " + command + " 2>&1; }");
}

// The capture is written as "123.bmp": 24 bits, no colour table, rows padded
// to four bytes (widths 1 to 4 give the four paddings), in a 0700 folder of
// the run and never in the working folder.
TEST_F(PrintTest, CaptureWritesA24BitBmpIntoAPrivateFolder)
{
    if (!HaveTools())
        GTEST_SKIP() << "poppler-utils or ImageMagick missing";
    // The working folder is an empty one for the time of the test.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const CString work = PathJoin(folder.Path(), u"work");
    ASSERT_TRUE(CreateDirectories(work));
    ASSERT_EQ(::chdir(work.ToUtf8().c_str()), 0);
    constexpr int kHeight = 3;
    for (int width = 1; width <= 4; ++width) {
        SCOPED_TRACE(width);
        CBitmap source;
        ASSERT_TRUE(source.CreateBitmap(width, kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < width; ++x)
                source.SetPixel(x, y, RGB(10 + 60 * x, 20 + 90 * y, 250 - 50 * x - 20 * y));
        CQtDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&source);
        CCapBitmap cap;
        const CRect all(0, 0, width, kHeight);
        ASSERT_TRUE(cap.Capture(&dc, &all));
        dc.SelectObject(old);
        EXPECT_EQ(cap.m_nCapWidth, width);
        EXPECT_EQ(cap.m_nCapHeight, kHeight);

        const CString bmp = CCapBitmap::GetCaptureFilePath();
        ASSERT_FALSE(bmp.IsEmpty());
        EXPECT_EQ(PathFindFileName(bmp), CString(u"123.bmp"));
        struct stat st{};
        ASSERT_EQ(::stat(PathFolder(bmp).ToUtf8().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        // The headers, byte by byte.
        std::vector<BYTE> bytes = ReadFileBytes(bmp);
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + stride * kHeight);
        const auto le = [&](size_t at, int n) {
            uint32_t v = 0;
            for (int i = n - 1; i >= 0; --i)
                v = v << 8 | bytes[at + static_cast<size_t>(i)];
            return v;
        };
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(le(2, 4), bytes.size());
        EXPECT_EQ(le(10, 4), 54u); // no colour table
        EXPECT_EQ(le(14, 4), 40u);
        EXPECT_EQ(le(18, 4), static_cast<uint32_t>(width));
        EXPECT_EQ(le(22, 4), static_cast<uint32_t>(kHeight)); // bottom up
        EXPECT_EQ(le(26, 2), 1u);
        EXPECT_EQ(le(28, 2), 24u);
        EXPECT_EQ(le(30, 4), 0u); // no compression
        for (size_t row = 0; row < kHeight; ++row)
            for (size_t pad = static_cast<size_t>(width) * 3; pad < stride; ++pad)
                EXPECT_EQ(bytes[54 + row * stride + pad], 0) << "padding of row " << row;

        // ImageMagick reads the same picture as the capture holds.
        EXPECT_EQ(RunTool("identify -format '%m %wx%h %[channels]' " + Quote(bmp)),
                  "BMP3 " + std::to_string(width) + "x" + std::to_string(kHeight) + " srgb");
        QImage expected(width, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = source.GetPixel(x, y);
                expected.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        const CString png = PathJoin(folder.Path(), u"expected.png");
        ASSERT_TRUE(expected.save(ToQString(png)));
        EXPECT_EQ(RunToolWithErrors("compare -metric AE " + Quote(bmp) + " " + Quote(png) + " null:"), "0");
        ::unlink(png.ToUtf8().c_str());
    }
    EXPECT_TRUE(ListFiles(work).empty()) << "a file appeared in the working folder";
    ASSERT_EQ(::chdir(cwd), 0);
    ::rmdir(work.ToUtf8().c_str());
}

// ---- refusals and the order of the dialogs

// The dialogs a print command showed: Print Setup (answered by `setupAnswer`)
// and the print dialog (cancelled).
struct DialogCounts {
    int setup = 0;
    int print = 0;
};

TEST_F(PrintTest, APictureTooLargeToMakeIsRefusedWithAMessage)
{
    CZorelView* view = NewDiagram(1, 1);
    ASSERT_NE(view, nullptr);
    // 20000 x 15000 pixels: more than a picture may hold.
    view->GetDocument()->m_rectDiagram = CRect(0, 0, 20000, 15000);
    view->UpdateScrollSizes();
    DialogCounts seen;
    CScopedModalHook modal([&](CWnd* dlg) {
        if (dynamic_cast<CPrintSetupDlg*>(dlg)) {
            ++seen.setup;
            dlg->SendMessage(WM_COMMAND, IDOK);
        }
    });
    CScopedCommonDialogHook print([&](CCommonDialog*) {
        ++seen.print;
        return static_cast<INT_PTR>(IDCANCEL);
    });
    for (UINT command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(command);
        boxes.Clear();
        Command(view, command);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  CString(u"The diagram is too large to be printed at this zoom. Choose a smaller zoom or fewer pages."));
        EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
    }
    EXPECT_EQ(seen.setup, 2);
    EXPECT_EQ(seen.print, 0); // nothing reached the printer
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Print asks for the print setup, except right after a preview; a preview
// shows the pages of the layout.
TEST_F(PrintTest, PrintRightAfterPreviewDoesNotAskForThePrintSetup)
{
    CZorelView* view = NewDiagram(2, 2);
    ASSERT_NE(view, nullptr);
    DialogCounts seen;
    bool setupOk = true;
    CScopedModalHook modal([&](CWnd* dlg) {
        if (dynamic_cast<CPrintSetupDlg*>(dlg)) {
            ++seen.setup;
            dlg->SendMessage(WM_COMMAND, setupOk ? IDOK : IDCANCEL);
        }
    });
    CScopedCommonDialogHook print([&](CCommonDialog* d) {
        if (dynamic_cast<CPrintDialog*>(d))
            ++seen.print;
        return static_cast<INT_PTR>(IDCANCEL);
    });
    int previewPages = -1;
    bool escapeClosed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) {
                closer.stop();
                if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
                    previewPages = pages->pageCount();
                // The preview's keys are its own: the frame's Ctrl+P does not print from behind it.
                QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
                QTest::keyClick(preview, Qt::Key_Escape);
                escapeClosed = !preview->isVisible();
                preview->reject();
            }
    });
    closer.start(10);
    Command(view, ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(previewPages, 4);
    EXPECT_TRUE(escapeClosed);
    EXPECT_EQ(seen.setup, 1);
    EXPECT_EQ(seen.print, 0);

    Command(view, ID_FILE_PRINT); // straight to the print dialog
    EXPECT_EQ(seen.setup, 1);
    EXPECT_EQ(seen.print, 1);
    setupOk = false;
    Command(view, ID_FILE_PRINT); // asks again; cancelled, nothing printed
    EXPECT_EQ(seen.setup, 2);
    EXPECT_EQ(seen.print, 1);
    setupOk = true;
    Command(view, ID_FILE_PRINT);
    EXPECT_EQ(seen.setup, 3);
    EXPECT_EQ(seen.print, 2);
    // Cancelling the setup before a preview previews nothing.
    setupOk = false;
    previewPages = -1;
    closer.start(10);
    Command(view, ID_FILE_PRINT_PREVIEW);
    closer.stop();
    EXPECT_EQ(previewPages, -1);
    EXPECT_EQ(seen.setup, 4);
}

// ---- Print Setup

bool Checked(CWnd* dlg, UINT id) { return static_cast<CDialog*>(dlg)->IsDlgButtonChecked(static_cast<int>(id)) != 0; }
bool Enabled(CWnd* dlg, UINT id) { return dlg->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != 0; }

// One step of the user in Print Setup and the marks and enabled buttons after it.
struct SetupStep {
    const char* name;
    UINT click; // 0: the state as opened
    UINT scale, paper, orientation;
    bool paperEnabled[3]; // A4, A3, A2
    bool editEnabled;
};

TEST_F(PrintTest, PrintSetupMarksAndEnablesItsButtons)
{
    const SetupStep steps[] = {
        {"opened", 0, IDC_SCALE_TO_PAGE, IDC_PAPER_A4, IDC_HORIZONTAL, {true, false, false}, false},
        {"scale to page size", IDC_SCALE_TO_PAGE, IDC_SCALE_TO_PAGE, IDC_PAPER_A4, IDC_HORIZONTAL, {true, true, true}, false},
        {"A3", IDC_PAPER_A3, IDC_SCALE_TO_PAGE, IDC_PAPER_A3, IDC_HORIZONTAL, {true, true, true}, false},
        {"A2", IDC_PAPER_A2, IDC_SCALE_TO_PAGE, IDC_PAPER_A2, IDC_HORIZONTAL, {true, true, true}, false},
        {"vertical keeps A2", IDC_VERTICAL, IDC_SCALE_TO_PAGE, IDC_PAPER_A2, IDC_VERTICAL, {true, true, true}, false},
        {"scale to paper size", IDC_SCALE_TO_PAPER, IDC_SCALE_TO_PAPER, IDC_PAPER_A4, IDC_VERTICAL, {false, false, false}, false},
        {"scaling", IDC_SCALING, IDC_SCALING, IDC_PAPER_A4, IDC_VERTICAL, {false, false, false}, true},
        {"horizontal", IDC_HORIZONTAL, IDC_SCALING, IDC_PAPER_A4, IDC_HORIZONTAL, {false, false, false}, true},
    };
    CZorelView* view = NewDiagram(1, 1);
    ASSERT_NE(view, nullptr);
    shell.SetPrinterOrientation(TRUE);
    CString printer;
    CScopedModalHook modal([&](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CPrintSetupDlg*>(dlg), nullptr);
        static_cast<CDialog*>(dlg)->GetDlgItemText(IDC_PRINTER_NAME, printer);
        for (const SetupStep& s : steps) {
            SCOPED_TRACE(s.name);
            if (s.click) {
                // The two buttons no step enables take the click as a command.
                if (Enabled(dlg, s.click))
                    static_cast<QAbstractButton*>(dlg->GetDlgItem(static_cast<int>(s.click))->GetWidget())->click();
                else
                    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(s.click, BN_CLICKED), 0);
            }
            for (UINT id : {IDC_SCALE_TO_PAPER, IDC_SCALE_TO_PAGE, IDC_SCALING})
                EXPECT_EQ(Checked(dlg, id), id == s.scale) << id;
            for (UINT id : {IDC_PAPER_A4, IDC_PAPER_A3, IDC_PAPER_A2})
                EXPECT_EQ(Checked(dlg, id), id == s.paper) << id;
            for (UINT id : {IDC_HORIZONTAL, IDC_VERTICAL})
                EXPECT_EQ(Checked(dlg, id), id == s.orientation) << id;
            EXPECT_EQ(Enabled(dlg, IDC_PAPER_A4), s.paperEnabled[0]);
            EXPECT_EQ(Enabled(dlg, IDC_PAPER_A3), s.paperEnabled[1]);
            EXPECT_EQ(Enabled(dlg, IDC_PAPER_A2), s.paperEnabled[2]);
            EXPECT_EQ(Enabled(dlg, IDC_PRINT_SCALE), s.editEnabled);
            EXPECT_EQ(Enabled(dlg, IDC_SCALE_TO_PAGE), true);
            EXPECT_EQ(shell.IsPrinterLandscape(), s.orientation == IDC_HORIZONTAL);
        }
        static_cast<CDialog*>(dlg)->SetDlgItemText(IDC_PRINT_SCALE, u"1.5");
        dlg->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_TRUE(view->RunPrintSetup());
    EXPECT_EQ(printer, shell.GetDefaultPrinterName()); // shortened on screen only
    EXPECT_EQ(view->m_capBitmap.m_nPrintOption1, 4);
    EXPECT_EQ(view->m_capBitmap.m_nPrintOption2, 1);
    EXPECT_EQ(view->m_capBitmap.m_nPrintOption3, 3);
    EXPECT_DOUBLE_EQ(view->m_capBitmap.m_dPrintScale, 1.5);
}

// Print Setup's own rules: Vertical switches the printer at once, even when the
// dialog is then cancelled; Enter in the scale edit or on a radio button keeps
// the dialog open; a scale outside 0 to 2 is refused at OK; Setup... runs the
// page set-up and reads the orientation back.
TEST_F(PrintTest, PrintSetupVerticalAtOnceEnterKeepsItOpenScaleChecked)
{
    class ProbeDlg : public CPrintSetupDlg {
    public:
        void OnOK() override
        {
            ++oks;
            CPrintSetupDlg::OnOK();
        }
        int oks = 0;
    };
    shell.SetPrinterOrientation(TRUE);
    {
        ProbeDlg dlg;
        CScopedModalHook modal([&](CWnd*) {
            static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_VERTICAL)->GetWidget())->click();
            dlg.SendMessage(WM_COMMAND, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(shell.IsPrinterLandscape());
    }
    {
        ProbeDlg dlg;
        CScopedModalHook modal([&](CWnd*) {
            EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_VERTICAL)); // opened as the printer is now
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCALING, BN_CLICKED), 0);
            QWidget* edit = dlg.GetDlgItem(IDC_PRINT_SCALE)->GetClientWidget();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, "1.25");
            QTest::keyClick(edit, Qt::Key_Return);
            QWidget* radio = dlg.GetDlgItem(IDC_SCALE_TO_PAGE)->GetWidget();
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Return);
            EXPECT_EQ(dlg.oks, 0);
            EXPECT_FALSE(dlg.IsDialogEnded());
            // Out of range: refused with a message, the dialog stays.
            dlg.SetDlgItemText(IDC_PRINT_SCALE, u"2.5");
            dlg.SendMessage(WM_COMMAND, IDOK);
            EXPECT_EQ(dlg.oks, 1);
            EXPECT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_FALSE(dlg.IsDialogEnded());
            dlg.SetDlgItemText(IDC_PRINT_SCALE, u"1.25");
            // Setup... runs the page set-up, which may turn the printer.
            shell.m_nSetupTurnsTo = TRUE;
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRINT_SETUP_BUTTON, BN_CLICKED), 0);
            EXPECT_EQ(shell.m_nPageSetups, 1);
            EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_HORIZONTAL));
            dlg.SendMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_DOUBLE_EQ(dlg.m_dScale, 1.25);
        EXPECT_EQ(dlg.m_nOrientation, 1);
    }
}

// ---- Page Layout

void TypeInto(CWnd* dlg, UINT id, const char* text)
{
    QWidget* edit = dlg->GetDlgItem(static_cast<int>(id))->GetClientWidget();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

int EditValue(CWnd* dlg, UINT id) { return static_cast<int>(static_cast<CDialog*>(dlg)->GetDlgItemInt(static_cast<int>(id), nullptr, TRUE)); }

TEST_F(PrintTest, PageLayoutKeepsItsNumbersBetween1And100Pages)
{
    CZorelView* view = NewDiagram(1, 1);
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDocument();
    doc->SetModifiedFlag(FALSE);
    struct Case {
        const char* horizontal;
        const char* vertical;
        int shownH, shownV;
        bool accepted;
        const char16_t* message; // at OK
    };
    const Case cases[] = {
        {"0", "3", 1, 3, true, nullptr},
        {"250", "1", 100, 1, true, nullptr},
        {"20", "6", 20, 6, false, u"For the total number of pages(horizontal x vertical) only values between 1 and 100  are valid."},
        {"3", "0", 3, 1, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.horizontal) + " x " + c.vertical);
        boxes.Clear();
        const int before[2] = {doc->m_nPageLayout[0], doc->m_nPageLayout[1]};
        CScopedModalHook modal([&](CWnd* dlg) {
            ASSERT_NE(dynamic_cast<CPageLayoutDlg*>(dlg), nullptr);
            EXPECT_EQ(EditValue(dlg, IDC_PAGES_HORIZONTAL), before[0]);
            TypeInto(dlg, IDC_PAGES_HORIZONTAL, c.horizontal);
            TypeInto(dlg, IDC_PAGES_VERTICAL, c.vertical);
            EXPECT_EQ(EditValue(dlg, IDC_PAGES_HORIZONTAL), c.shownH);
            EXPECT_EQ(EditValue(dlg, IDC_PAGES_VERTICAL), c.shownV);
            dlg->SendMessage(WM_COMMAND, IDOK);
            // Refused: the dialog is still there for a correction.
            EXPECT_EQ(static_cast<CDialog*>(dlg)->IsDialogEnded() == 0, c.message != nullptr);
        });
        Command(view, ID_VIEW_PAGE_LAYOUT);
        if (c.message) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, CString(c.message));
            EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
        const int across = c.accepted ? c.shownH : before[0];
        const int down = c.accepted ? c.shownV : before[1];
        EXPECT_EQ(doc->m_nPageLayout[0], across);
        EXPECT_EQ(doc->m_nPageLayout[1], down);
        EXPECT_EQ(doc->m_rectDiagram, CRect(0, 0, 400 * across, 300 * down));
        EXPECT_EQ(doc->IsModified(), c.accepted);
        doc->SetModifiedFlag(FALSE);
    }
}

// A smaller layout must still hold every block; otherwise the dialog ends
// with the message and the layout stays.
TEST_F(PrintTest, PageLayoutRefusesToShrinkPastABlock)
{
    CZorelView* view = NewDiagram(2, 2); // a block in each page
    ASSERT_NE(view, nullptr);
    CZorelDoc* doc = view->GetDocument();
    doc->SetModifiedFlag(FALSE);
    const auto run = [&](const char* horizontal, const char* vertical) {
        boxes.Clear();
        CScopedModalHook modal([&](CWnd* dlg) {
            TypeInto(dlg, IDC_PAGES_HORIZONTAL, horizontal);
            TypeInto(dlg, IDC_PAGES_VERTICAL, vertical);
            dlg->SendMessage(WM_COMMAND, IDOK);
            EXPECT_TRUE(static_cast<CDialog*>(dlg)->IsDialogEnded());
        });
        Command(view, ID_VIEW_PAGE_LAYOUT);
    };
    for (const char* cut : {"2 1", "1 2"}) {
        SCOPED_TRACE(cut);
        run(cut[0] == '2' ? "2" : "1", cut[2] == '2' ? "2" : "1");
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, CString(u"There are not enough pages to contain all Block(s),so size update fail!!!"));
        EXPECT_EQ(boxes.Boxes()[0].caption, CString(u"Page Size"));
        EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(doc->m_nPageLayout[0], 2);
        EXPECT_EQ(doc->m_nPageLayout[1], 2);
        EXPECT_EQ(doc->m_rectDiagram, CRect(0, 0, 800, 600));
        EXPECT_FALSE(doc->IsModified());
    }
    // With the blocks of the bottom row moved up the shrink goes through.
    for (CObject* o : doc->m_blockList)
        if (auto* b = static_cast<CBlockObj*>(o); b->m_ptPos.y >= 300)
            b->m_ptPos.y -= 200;
    run("2", "1");
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(doc->m_nPageLayout[1], 1);
    EXPECT_EQ(doc->m_rectDiagram, CRect(0, 0, 800, 300));
    EXPECT_TRUE(doc->IsModified());
}

// The preview's 253 x 165 pixels fit their frame, the frame its group and the
// dialog, whatever the dialog font's size, and the buttons stay clear of it.
TEST_F(PrintTest, PageLayoutPreviewIsNotClipped)
{
    CZorelView* view = NewDiagram(1, 1);
    ASSERT_NE(view, nullptr);
    int shown = 0;
    CScopedModalHook modal([&](CWnd* dlg) {
        ++shown;
        const auto rectOf = [dlg](UINT id) {
            CRect r;
            dlg->GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
            dlg->ScreenToClient(&r);
            return r;
        };
        CRect client;
        dlg->GetClientRect(&client);
        const CRect frame = rectOf(IDC_LAYOUT_PREVIEW), group = rectOf(IDC_PREVIEW_GROUP);
        EXPECT_GE(frame.Width(), kLayoutPreviewWidth);
        EXPECT_GE(frame.Height(), kLayoutPreviewHeight);
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(frame, group) && inside == frame);
        EXPECT_TRUE(inside.IntersectRect(group, client) && inside == group);
        for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDHELP)}) {
            const CRect button = rectOf(id);
            EXPECT_FALSE(inside.IntersectRect(button, group)) << id;
            EXPECT_TRUE(inside.IntersectRect(button, client) && inside == button) << id;
        }
    });
    Command(view, ID_VIEW_PAGE_LAYOUT);
    EXPECT_EQ(shown, 1);
}

// The preview: grey, a black frame, and a white grid of 24 x 16 cells with a
// 2-pixel green outline centred in 253 x 165, the page numbers in the cells.
TEST_F(PrintTest, PageLayoutPreviewDrawsTheGridOfPages)
{
    struct Case {
        int across, down;
        const char* golden;
    };
    for (const Case& c : {Case{3, 2, "page_layout_3x2"}, Case{10, 10, "page_layout_10x10"}}) {
        SCOPED_TRACE(c.golden);
        QImage image(kLayoutPreviewWidth, kLayoutPreviewHeight, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            CQtDC dc(&image);
            DrawPageLayoutPreview(&dc, c.across, c.down);
        }
        const QRgb grey = qRgb(132, 130, 132), black = qRgb(0, 0, 0), green = qRgb(0, 196, 98), white = qRgb(255, 255, 255);
        EXPECT_EQ(image.pixel(0, 0), grey);
        EXPECT_EQ(image.pixel(252, 164), grey);
        for (const QPoint p : {QPoint(2, 2), QPoint(251, 2), QPoint(251, 162), QPoint(2, 163), QPoint(120, 2), QPoint(2, 80),
                               QPoint(5, 163), QPoint(251, 80)})
            EXPECT_EQ(image.pixel(p), black) << p.x() << "," << p.y();
        const int left = (253 - 24 * c.across) / 2 + 2, top = (165 - 16 * c.down) / 2 + 2;
        const int right = left + 24 * c.across, bottom = top + 16 * c.down;
        // Grey up to the grid, green on its outline and on the line of every column and row.
        EXPECT_EQ(image.pixel(left - 3, top + 5), grey);
        EXPECT_EQ(image.pixel(left + 5, top - 3), grey);
        EXPECT_EQ(image.pixel(right + 2, bottom - 5), grey);
        for (int col = 0; col < c.across; ++col)
            EXPECT_EQ(image.pixel(left + 24 * col, top + 3), green) << "column " << col;
        for (int row = 0; row < c.down; ++row)
            EXPECT_EQ(image.pixel(left + 3, top + 16 * row), green) << "row " << row;
        EXPECT_EQ(image.pixel(right - 1, top + 8), green);
        EXPECT_EQ(image.pixel(left + 8, bottom - 1), green);
        // Each cell is white with its number in the middle: ink only there.
        for (int row = 0; row < c.down; ++row)
            for (int col = 0; col < c.across; ++col) {
                const int n = row * c.across + col + 1;
                const int digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
                const int x0 = left + 24 * col, y0 = top + 16 * row;
                const QRect text(x0 + (24 - 6 * digits) / 2, y0 + 3, 6 * digits, 10);
                int ink = 0, stray = 0;
                for (int y = y0 + 2; y < y0 + 14; ++y)
                    for (int x = x0 + 2; x < x0 + 22; ++x) {
                        const bool dark = qGray(image.pixel(x, y)) < 160;
                        if (text.contains(x, y))
                            ink += dark;
                        else if (image.pixel(x, y) != white)
                            ++stray;
                    }
                EXPECT_GT(ink, 3) << "page " << n;
                EXPECT_EQ(stray, 0) << "page " << n;
            }
        // Against the stored picture, made once and checked as above.
        const QString path = QString::fromUtf8(QF_TEST_DATA) + "/editor/" + c.golden + ".png";
        if (std::getenv("QF_REGENERATE_GOLDEN")) {
            ASSERT_TRUE(image.save(path));
            continue;
        }
        const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(golden.size(), image.size()) << path.toStdString();
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += std::abs(qGray(image.pixel(x, y)) - qGray(golden.pixel(x, y))) > 64;
        EXPECT_LE(differing, 40); // the digits' antialiasing at most
    }
}

} // namespace
