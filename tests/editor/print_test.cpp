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

#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
    void PageSetup() override { ++m_nPageSetups; }
    int m_nPageSetups = 0;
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

    TestDocShell docShell;
    CScopedDocumentShell docShellScope{&docShell};
    PrintShell shell;
    CPrivateTempFolder folder{"printtest"};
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

} // namespace
