// Printing a diagram into PDF files with Qt's PDF output, checked with
// poppler (page count, size, the rendered pages) and ImageMagick (ink per
// page, the capture file); the Print Setup and Page Layout dialogs driven by
// control id.
#include "blocks/blockfactory.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "editor/blocktypes.h"
#include "editor/capbitmap.h"
#include "editor/print_ids.h"
#include "editor/printdlgs.h"
#include "editor/zoom.h"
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
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QPrinter>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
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

// The print preview while it is open, or null.
QWidget* OpenPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "printPreview" && w->isVisible())
            return w;
    return nullptr;
}

// Runs a script on the print preview once it holds its first page, looked
// for each time the event loop has handled what was waiting, so no clock
// paces it. A preview that does not come within the deadline is closed with
// whatever modal window stands in front, and the test fails instead of
// hanging.
class OnPreview : public QObject {
public:
    explicit OnPreview(std::function<void(QWidget*)> script) : m_script(std::move(script))
    {
        m_look = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                                  [this] { Look(); });
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, this, [this] {
            if (!m_expired) {
                m_expired = true;
                QObject::disconnect(m_look);
                ADD_FAILURE() << "the print preview did not show a page within " << kDeadlineMs << " ms";
                m_deadline.setSingleShot(false);
                m_deadline.start(100);
            }
            // Until the command returns, whatever modal window comes is closed.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_deadline.start(kDeadlineMs);
    }
    // Stops looking (the command did not open the preview).
    void Stop()
    {
        QObject::disconnect(m_look);
        m_deadline.stop();
    }
    bool Ran() const { return m_ran; }

private:
    void Look()
    {
        QWidget* preview = m_ran ? nullptr : OpenPreview();
        if (!preview || AfxPrintPreviewPagesHeld() == 0)
            return;
        m_ran = true;
        Stop();
        // Out of the dispatcher's signal, as a user's click would come.
        QMetaObject::invokeMethod(
            this, [this, shown = QPointer<QWidget>(preview)] {
                if (shown)
                    m_script(shown);
            },
            Qt::QueuedConnection);
    }

    static constexpr int kDeadlineMs = 60000;
    std::function<void(QWidget*)> m_script;
    QMetaObject::Connection m_look;
    QTimer m_deadline;
    bool m_ran = false;
    bool m_expired = false;
};

void ClickIn(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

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

    // A new empty diagram of across x down pages of the size given.
    CZorelView* NewLayout(int across, int down, CSize page)
    {
        CDocument* d = m_pTemplate->OpenDocumentFile(nullptr, TRUE);
        POSITION pos = d ? d->GetFirstViewPosition() : nullptr;
        auto* view = pos ? DYNAMIC_DOWNCAST(CZorelView, d->GetNextView(pos)) : nullptr;
        if (!view)
            return nullptr;
        CZorelDoc* doc = view->GetDocument();
        doc->m_nPageLayout[0] = across;
        doc->m_nPageLayout[1] = down;
        doc->m_rectDiagram = CRect(0, 0, page.cx * across, page.cy * down);
        return view;
    }

    // A new diagram of across x down pages of 400 x 300 with one input block in each page.
    CZorelView* NewDiagram(int across, int down)
    {
        CZorelView* view = NewLayout(across, down, CSize(400, 300));
        if (!view)
            return nullptr;
        CZorelDoc* doc = view->GetDocument();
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
    // Runs Print Preview, its Print Setup answered with OK, and the script on
    // the preview once it shows its first page; the script closes it.
    void Preview(CZorelView* view, const std::function<void(QWidget*)>& script)
    {
        CScopedModalHook modal([&](CWnd* dlg) {
            if (dynamic_cast<CPrintSetupDlg*>(dlg))
                dlg->SendMessage(WM_COMMAND, IDOK);
        });
        OnPreview driver(script);
        Command(view, ID_FILE_PRINT_PREVIEW);
        EXPECT_TRUE(driver.Ran()) << "no print preview";
    }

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
        ASSERT_TRUE(view->PreparePrintPicture());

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


// ---- pages drawn on demand

// What the view drew for the printer or the preview, page by page.
struct DrawnPages {
    std::vector<UINT> pages;
    std::map<UINT, CBitmap> kept; // copies of the pages asked for
    std::vector<UINT> keep;
    void Watch(CZorelView* view)
    {
        view->m_onPrintPageDrawn = [this](UINT page, const CBitmap& tile) {
            pages.push_back(page);
            if (std::find(keep.begin(), keep.end(), page) != keep.end())
                kept[page] = tile;
        };
    }
};

// The whole picture drawn at once at the view's zoom, as printing drew it
// before the pages were drawn one by one.
void DrawWholePicture(CZorelView* view, CBitmap* out)
{
    const CSize extent(view->m_capBitmap.m_nCapWidth, view->m_capBitmap.m_nCapHeight);
    CClientDC screen(view);
    CQtDC mem;
    mem.CreateCompatibleDC(&screen);
    ASSERT_TRUE(out->CreateBitmap(extent.cx, extent.cy));
    CBitmap* old = mem.SelectObject(out);
    mem.FillSolidRect(0, 0, extent.cx, extent.cy, RGB(255, 255, 255));
    const int oldMode = ::PrepareZoomDC(&mem, view->GetDocument()->m_fZoom);
    view->DrawPowerRail(&mem);
    view->DrawDiagram(&mem, FALSE);
    mem.SetMapMode(oldMode);
    mem.SelectObject(old);
}

// Pixels of the page that differ from its tile of the whole picture; -1 for a size that differs.
int DifferingPixels(const CBitmap& page, const CBitmap& whole, const CRect& tile)
{
    if (page.Width() != tile.Width() || page.Height() != tile.Height())
        return -1;
    int differing = 0;
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x)
            differing += page.GetPixel(x, y) != whole.GetPixel(tile.left + x, tile.top + y);
    return differing;
}

int InkOf(const CBitmap& page)
{
    int ink = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            ink += page.GetPixel(x, y) != RGB(255, 255, 255);
    return ink;
}

// A straight stretch of a line, in the pixels of the whole picture.
struct Stretch {
    const char* name;
    CPoint a, b;
};

CBlockObj* Put(CZorelDoc* doc, int type, CPoint at, CSize size)
{
    CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
    b->m_ptPos = at;
    b->m_size = size;
    EXPECT_TRUE(doc->AddBlock(b));
    return b;
}

// A line from an output of `from` to input `pin` of `to` through the corners of route.
void Wire(CZorelDoc* doc, const char* name, CBlockObj* from, CBlockObj* to, int pin, const std::vector<CPoint>& route,
          std::vector<Stretch>* stretches)
{
    auto* line = new CConnectLineObj;
    line->m_nBlock1 = from->m_nNumber;
    line->m_nPin1 = 10;
    line->m_nBlock2 = to->m_nNumber;
    line->m_nPin2 = pin;
    line->m_ptStart = route.front();
    line->m_ptEnd = route.back();
    for (const CPoint p : route)
        line->m_route.Add(p);
    doc->AddLine(line);
    for (size_t i = 1; i < route.size(); ++i)
        stretches->push_back({name, route[i - 1], route[i]});
}

// Across the page edges: a block on the corner of four pages and a line from
// page 1 to a gate on page 2.
void AddCrossingParts(CZorelDoc* doc)
{
    CBlockObj* corner = Put(doc, 600, CPoint(385, 285), CSize(25, 36));
    CBlockObj* gate = Put(doc, 300, CPoint(560, 120), CSize(40, 40));
    std::vector<Stretch> stretches;
    Wire(doc, "corner to gate", corner, gate, 0, {{410, 300}, {480, 300}, {480, 128}, {560, 128}}, &stretches);
}

// Each page drawn on its own has the pixels of its tile of the whole picture,
// at the preview's zoom and at another.
TEST_F(PrintTest, APageDrawnAloneIsItsTileOfTheWholePicture)
{
    CZorelView* view = NewDiagram(3, 2);
    ASSERT_NE(view, nullptr);
    AddCrossingParts(view->GetDocument());
    for (const float zoom : {1.0f, 1.5f}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom);
        ASSERT_TRUE(view->PreparePrintPicture());
        CBitmap whole;
        DrawWholePicture(view, &whole);
        for (UINT page = 1; page <= 6; ++page) {
            SCOPED_TRACE(page);
            CBitmap drawn;
            ASSERT_TRUE(view->DrawPrintPage(page, &drawn));
            EXPECT_GT(InkOf(drawn), 0);
            EXPECT_EQ(DifferingPixels(drawn, whole, view->m_capBitmap.TileRect(page)), 0);
        }
    }
    view->SetZoom(1.0f);
}

// A preview of 100 pages draws the page shown and no other; moving on draws
// the next one, two pages draw two; closing it leaves no page drawn behind.
TEST_F(PrintTest, PreviewDrawsOnlyThePagesItShows)
{
    CZorelView* view = NewDiagram(10, 10);
    ASSERT_NE(view, nullptr);
    DrawnPages drawn;
    drawn.keep = {3};
    drawn.Watch(view);
    struct Step {
        std::vector<UINT> drawn;
        int held;
        CString status;
    };
    std::vector<Step> steps;
    Preview(view, [&](QWidget* preview) {
        auto* status = preview->findChild<QLabel*>("previewPage");
        const auto note = [&] { steps.push_back({drawn.pages, AfxPrintPreviewPagesHeld(), FromQString(status->text())}); };
        note();
        ClickIn(preview, "previewNext");
        ClickIn(preview, "previewNext");
        note();
        ClickIn(preview, "previewTwo");
        note();
        ClickIn(preview, "previewClose");
    });
    view->m_onPrintPageDrawn = nullptr;

    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].drawn, (std::vector<UINT>{1}));
    EXPECT_EQ(steps[0].held, 1);
    EXPECT_EQ(steps[0].status, CString(u"Page 1"));
    EXPECT_EQ(steps[1].drawn, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(steps[1].held, 1);
    EXPECT_EQ(steps[1].status, CString(u"Page 3"));
    EXPECT_EQ(steps[2].drawn, (std::vector<UINT>{1, 2, 3, 3, 4}));
    EXPECT_EQ(steps[2].held, 2);
    EXPECT_EQ(steps[2].status, CString(u"Pages 3-4"));
    EXPECT_EQ(AfxPrintPreviewPagesHeld(), 0);
    EXPECT_EQ(OpenPreview(), nullptr);

    // Page 3 as the preview drew it is page 3 of the whole picture.
    ASSERT_EQ(drawn.kept.count(3), 1u);
    CBitmap whole;
    DrawWholePicture(view, &whole);
    EXPECT_GT(InkOf(drawn.kept[3]), 0);
    EXPECT_EQ(DifferingPixels(drawn.kept[3], whole, view->m_capBitmap.TileRect(3)), 0);
}

// Zoomed in, the preview shows one page and Two Page waits; Next moves by
// that page; zoomed out again, the two pages come back.
TEST_F(PrintTest, ZoomedInThePreviewShowsOnePage)
{
    CZorelView* view = NewDiagram(2, 2);
    ASSERT_NE(view, nullptr);
    struct Step {
        int held;
        CString status;
        bool twoEnabled;
        CString twoText;
    };
    std::vector<Step> steps;
    Preview(view, [&](QWidget* preview) {
        auto* status = preview->findChild<QLabel*>("previewPage");
        auto* two = preview->findChild<QPushButton*>("previewTwo");
        const auto note = [&] {
            steps.push_back({AfxPrintPreviewPagesHeld(), FromQString(status->text()), two->isEnabled(),
                             FromQString(two->text())});
        };
        ClickIn(preview, "previewTwo");
        note();
        ClickIn(preview, "previewZoomIn");
        note();
        ClickIn(preview, "previewNext");
        note();
        ClickIn(preview, "previewZoomOut");
        note();
        ClickIn(preview, "previewClose");
    });
    const std::vector<Step> expected = {
        {2, u"Pages 1-2", true, u"&One Page"},
        {1, u"Page 1", false, u"&One Page"},
        {1, u"Page 2", false, u"&One Page"},
        {2, u"Pages 2-3", true, u"&One Page"},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].held, expected[i].held);
        EXPECT_EQ(steps[i].status, expected[i].status);
        EXPECT_EQ(steps[i].twoEnabled, expected[i].twoEnabled);
        EXPECT_EQ(steps[i].twoText, expected[i].twoText);
    }
}

// ---- every line at every size

bool IsInk(QRgb c) { return qGray(c) < 160; }

QImage ImageOf(const CBitmap& bitmap)
{
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

QRect InkBox(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int left = rgb.width(), right = -1, top = rgb.height(), bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (IsInk(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The stretches (of those that cross the tile) that a page showing the tile
// misses somewhere along their length. The page is laid onto the tile by the
// boxes of their ink; a stretch shows where every pixel along it has ink
// within two pixels across.
std::string MissedStretches(const QImage& page, const CBitmap& tileBitmap, const CRect& tile,
                            const std::vector<Stretch>& stretches)
{
    const QImage source = ImageOf(tileBitmap);
    const QRect from = InkBox(source), to = InkBox(page);
    if (from.isEmpty() || to.isEmpty())
        return "no ink";
    const double sx = static_cast<double>(to.width()) / from.width();
    const double sy = static_cast<double>(to.height()) / from.height();
    std::string missed;
    for (const Stretch& s : stretches) {
        // The part inside the tile, in the tile's pixels.
        const double ax = std::clamp<double>(std::min(s.a.x, s.b.x), tile.left, tile.right - 1) - tile.left;
        const double bx = std::clamp<double>(std::max(s.a.x, s.b.x), tile.left, tile.right - 1) - tile.left;
        const double ay = std::clamp<double>(std::min(s.a.y, s.b.y), tile.top, tile.bottom - 1) - tile.top;
        const double by = std::clamp<double>(std::max(s.a.y, s.b.y), tile.top, tile.bottom - 1) - tile.top;
        const bool across = s.a.y == s.b.y;
        const bool outside = across ? s.a.y < tile.top || s.a.y >= tile.bottom : s.a.x < tile.left || s.a.x >= tile.right;
        if (outside)
            continue;
        const QPointF a(to.left() + (ax - from.left()) * sx, to.top() + (ay - from.top()) * sy);
        const QPointF b(to.left() + (bx - from.left()) * sx, to.top() + (by - from.top()) * sy);
        const int length = static_cast<int>(across ? b.x() - a.x() : b.y() - a.y());
        int gaps = 0;
        for (int t = 2; t <= length - 2; ++t) {
            const QPoint p = (across ? QPointF(a.x() + t, a.y()) : QPointF(a.x(), a.y() + t)).toPoint();
            bool ink = false;
            for (int d = -2; d <= 2 && !ink; ++d) {
                const QPoint q = across ? QPoint(p.x(), p.y() + d) : QPoint(p.x() + d, p.y());
                ink = page.rect().contains(q) && IsInk(page.pixel(q));
            }
            gaps += !ink;
        }
        if (gaps)
            missed += std::string(s.name) + " (" + std::to_string(gaps) + " of " + std::to_string(length - 3) +
                      " pixels) ";
    }
    return missed;
}

// The pages the preview shows, cut from its window.
std::vector<QImage> ShownPages(QWidget* preview)
{
    QWidget* canvas = preview->findChild<QScrollArea*>()->widget();
    const QImage all = canvas->grab().toImage();
    const int n = AfxPrintPreviewPagesHeld(), gap = 16;
    const int w = (canvas->width() - gap) / std::max(n, 1) - gap;
    std::vector<QImage> pages;
    for (int i = 0; i < n; ++i)
        pages.push_back(all.copy(gap + i * (w + gap), gap, w, canvas->height() - 2 * gap));
    return pages;
}

// Scaled down to fit the preview, zoomed in and printed, every line of the
// diagram shows along its whole length: of a five-block program the lines
// into and out of the AND and the timer, of a chain across eight pages every
// link and the lines to Q1 to Q3.
TEST_F(PrintTest, EveryLineShowsAtEveryPreviewZoomAndInThePdf)
{
    struct Program {
        const char* name;
        int across;
        std::function<void(CZorelDoc*, std::vector<Stretch>*)> make;
    };
    const Program programs[] = {
        {"five blocks", 1,
         [](CZorelDoc* doc, std::vector<Stretch>* lines) {
             CBlockObj* i1 = Put(doc, 600, CPoint(60, 100), CSize(25, 36));
             CBlockObj* i2 = Put(doc, 600, CPoint(60, 260), CSize(25, 36));
             CBlockObj* gate = Put(doc, 300, CPoint(250, 150), CSize(40, 60));
             CBlockObj* timer = Put(doc, 400, CPoint(500, 150), CSize(60, 60));
             CBlockObj* q1 = Put(doc, 605, CPoint(800, 160), CSize(25, 36));
             Wire(doc, "I1 to AND", i1, gate, 0, {{85, 115}, {150, 115}, {150, 165}, {250, 165}}, lines);
             Wire(doc, "I2 to AND", i2, gate, 1, {{85, 275}, {171, 275}, {171, 187}, {250, 187}}, lines);
             Wire(doc, "AND to timer", gate, timer, 0, {{290, 178}, {500, 178}}, lines);
             Wire(doc, "timer to Q1", timer, q1, 0, {{560, 175}, {800, 175}}, lines);
         }},
        {"8x1 chain", 8,
         [](CZorelDoc* doc, std::vector<Stretch>* lines) {
             constexpr int kPage = 1024;
             CBlockObj* in = Put(doc, 600, CPoint(60, 298), CSize(25, 36));
             std::vector<CBlockObj*> gates;
             for (int k = 0; k < 8; ++k)
                 gates.push_back(Put(doc, 300, CPoint(kPage * k + 400, 300), CSize(40, 40)));
             Wire(doc, "I1 to B1", in, gates[0], 0, {{85, 313}, {400, 313}}, lines);
             static const char* const links[] = {"B1 to B2", "B2 to B3", "B3 to B4", "B4 to B5",
                                                 "B5 to B6", "B6 to B7", "B7 to B8"};
             for (int k = 0; k < 7; ++k)
                 Wire(doc, links[k], gates[k], gates[k + 1], 0,
                      {{kPage * k + 440, 317 + k}, {kPage * (k + 1) + 400, 317 + k}}, lines);
             const int last = kPage * 7 + 440;
             static const char* const outs[] = {"B8 to Q1", "B8 to Q2", "B8 to Q3"};
             for (int q = 0; q < 3; ++q) {
                 const int y = 201 + 157 * q, x = last + 121 + 47 * q;
                 CBlockObj* out = Put(doc, 605, CPoint(kPage * 7 + 850, y - 15), CSize(25, 36));
                 Wire(doc, outs[q], gates[7], out, 0, {{last, 320}, {x, 320}, {x, y}, {kPage * 7 + 850, y}}, lines);
             }
         }},
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        // Pages of a screen's size, with a mark at two corners of each.
        const CSize page(1024, 768);
        CZorelView* view = NewLayout(program.across, 1, page);
        ASSERT_NE(view, nullptr);
        for (int k = 0; k < program.across; ++k) {
            Put(view->GetDocument(), 600, CPoint(page.cx * k + 20, 30), CSize(25, 36));
            Put(view->GetDocument(), 600, CPoint(page.cx * (k + 1) - 60, page.cy - 60), CSize(25, 36));
        }
        std::vector<Stretch> lines;
        program.make(view->GetDocument(), &lines);
        view->UpdateScrollSizes();

        // The preview at fit-to-page, one page and two, then zoomed in twice.
        std::vector<std::string> faults;
        const auto check = [&](const char* how, UINT first) {
            const std::vector<QImage> pages = ShownPages(OpenPreview());
            for (size_t i = 0; i < pages.size(); ++i) {
                const UINT page = first + static_cast<UINT>(i);
                CBitmap tile;
                ASSERT_TRUE(view->DrawPrintPage(page, &tile));
                const std::string missed = MissedStretches(pages[i], tile, view->m_capBitmap.TileRect(page), lines);
                if (!missed.empty())
                    faults.push_back(std::string(how) + ", page " + std::to_string(page) + ": " + missed);
            }
        };
        const UINT last = static_cast<UINT>(program.across);
        Preview(view, [&](QWidget* preview) {
            for (UINT page = 1; page <= last; ++page) {
                check("fit to page", page);
                ClickIn(preview, "previewNext");
            }
            if (last > 1) {
                ClickIn(preview, "previewPrev");
                ClickIn(preview, "previewTwo"); // pages 7 and 8
                check("two pages", last - 1);
            }
            ClickIn(preview, "previewZoomIn"); // one page, the first of the two
            if (last > 1)
                ClickIn(preview, "previewNext");
            check("zoomed in", last);
            ClickIn(preview, "previewZoomIn");
            check("zoomed in twice", last);
            ClickIn(preview, "previewClose");
        });
        for (const std::string& f : faults)
            ADD_FAILURE() << f;

        // The PDF as poppler shows it.
        if (HaveTools()) {
            const CString pdf = Pdf(u"lines.pdf");
            CScopedCommonDialogHook hook([&](CCommonDialog* d) {
                auto* pd = dynamic_cast<CPrintDialog*>(d);
                if (!pd || !pd->GetPrinter())
                    return static_cast<INT_PTR>(IDCANCEL);
                QPrinter* printer = pd->GetPrinter();
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(ToQString(pdf));
                printer->setPageSize(QPageSize(QPageSize::A4));
                printer->setPageOrientation(QPageLayout::Landscape);
                return static_cast<INT_PTR>(IDOK);
            });
            ASSERT_TRUE(view->PreparePrintPicture());
            view->CScrollView::OnFilePrint();
            const CString pages = PathJoin(folder.Path(), u"lines");
            ASSERT_TRUE(CreateDirectories(pages));
            const std::vector<CString> rendered = RenderPages(pdf, pages, 100);
            ASSERT_EQ(rendered.size(), last);
            for (UINT page = 1; page <= last; ++page) {
                CBitmap tile;
                ASSERT_TRUE(view->DrawPrintPage(page, &tile));
                EXPECT_EQ(MissedStretches(QImage(ToQString(rendered[page - 1])), tile,
                                          view->m_capBitmap.TileRect(page), lines),
                          "")
                    << "PDF page " << page;
            }
            for (const CString& f : ListFiles(pages))
                ::unlink(PathJoin(pages, f).ToUtf8().c_str());
            ::rmdir(pages.ToUtf8().c_str());
            ::unlink(pdf.ToUtf8().c_str());
        }
        m_pTemplate->CloseAllDocuments(TRUE);
    }
}

// Cancel in the "Printing" window ends the job after the page in hand: the
// later pages are neither drawn nor sent.
TEST_F(PrintTest, CancellingAPrintStopsAfterThePageInHand)
{
    CZorelView* view = NewDiagram(2, 2);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->PreparePrintPicture());
    const CString pdf = Pdf(u"cancelled.pdf");
    CScopedCommonDialogHook hook([&](CCommonDialog* d) {
        auto* pd = dynamic_cast<CPrintDialog*>(d);
        if (!pd || !pd->GetPrinter())
            return static_cast<INT_PTR>(IDCANCEL);
        pd->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        pd->GetPrinter()->setOutputFileName(ToQString(pdf));
        return static_cast<INT_PTR>(IDOK);
    });
    DrawnPages drawn;
    drawn.Watch(view);
    std::vector<CString> shown;
    view->m_onPrintPageDrawn = [&, watch = view->m_onPrintPageDrawn](UINT page, const CBitmap& tile) {
        watch(page, tile);
        QWidget* printing = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "printing" && w->isVisible())
                printing = w;
        ASSERT_NE(printing, nullptr);
        shown.push_back(FromQString(printing->findChild<QLabel*>("printingPage")->text()));
        if (page == 2)
            ClickIn(printing, "printingCancel");
    };
    view->CScrollView::OnFilePrint();
    view->m_onPrintPageDrawn = nullptr;
    EXPECT_EQ(drawn.pages, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(shown, (std::vector<CString>{u"Page 1 of 4", u"Page 2 of 4"}));
    EXPECT_TRUE(boxes.Boxes().empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "printing" && w->isVisible());
    // What reached the output is at most the pages before the cancel.
    if (HaveTools() && PathFileExists(pdf))
        EXPECT_LE(ReadPdfInfo(pdf).pages, 2);
    ::unlink(pdf.ToUtf8().c_str());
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
                  CString(u"The diagram is too large to be printed at this zoom. Choose a smaller zoom."));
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
    CString previewStatus;
    bool escapeClosed = false;
    const auto closeIt = [&](QWidget* preview) {
        ClickIn(preview, "previewTwo");
        previewStatus = FromQString(preview->findChild<QLabel*>("previewPage")->text());
        // The preview's keys are its own: the frame's Ctrl+P does not print from behind it.
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(preview, Qt::Key_Escape);
        escapeClosed = !preview->isVisible();
        if (!escapeClosed)
            ClickIn(preview, "previewClose");
    };
    {
        OnPreview closer(closeIt);
        Command(view, ID_FILE_PRINT_PREVIEW);
    }
    EXPECT_EQ(previewStatus, CString(u"Pages 1-2"));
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
    previewStatus.Empty();
    {
        OnPreview closer(closeIt);
        Command(view, ID_FILE_PRINT_PREVIEW);
        EXPECT_FALSE(closer.Ran());
        closer.Stop();
    }
    EXPECT_TRUE(previewStatus.IsEmpty());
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
