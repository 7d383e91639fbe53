// A Print Preview of the largest program laid out on 100 pages (10 x 10, the
// most the Page Layout allows) of a full-HD screen each: the time until the
// preview's first page is drawn, and a walk over all 100 pages as a print job
// sends them, each with the resident memory it added at its peak. Beside them,
// the size of the whole picture that printing once drew before any page.
#include "bench_gui.h"
#include "editor/capbitmap.h"
#include "largest_program.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/view.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kAcross = 10, kDown = 10;

// The largest program on 10 x 10 pages; its own layout comes back afterwards.
class HundredPages {
public:
    HundredPages() : m_doc(Program()), m_diagram(m_doc.m_rectDiagram)
    {
        m_layout[0] = m_doc.m_nPageLayout[0];
        m_layout[1] = m_doc.m_nPageLayout[1];
        m_doc.m_nPageLayout[0] = kAcross;
        m_doc.m_nPageLayout[1] = kDown;
        m_doc.m_rectDiagram = CRect(0, 0, kScreenW * kAcross, kScreenH * kDown);
        m_doc.m_rectMargins = CRect(10000, 10000, 10000, 10000);
    }
    ~HundredPages()
    {
        m_doc.m_nPageLayout[0] = m_layout[0];
        m_doc.m_nPageLayout[1] = m_layout[1];
        m_doc.m_rectDiagram = m_diagram;
    }
    // The picture as Print Preview takes it, at 100 %.
    CCapBitmap Picture() const
    {
        CCapBitmap picture;
        picture.m_nCapWidth = m_doc.m_rectDiagram.Width();
        picture.m_nCapHeight = m_doc.m_rectDiagram.Height();
        picture.m_nPagesAcross = kAcross;
        picture.m_nPagesDown = kDown;
        return picture;
    }
    double WholePictureMB() const
    {
        return static_cast<double>(m_doc.m_rectDiagram.Width()) * m_doc.m_rectDiagram.Height() * 4 / (1 << 20);
    }
    CZorelDoc& m_doc;

private:
    int m_layout[2] = {1, 1};
    CRect m_diagram;
};

long ReadStatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// The resident memory a piece of work adds at its peak: the kernel's
// high-water mark starts again from the present size at the mark.
class PeakMemory {
public:
    PeakMemory()
    {
        ::malloc_trim(0); // freed memory leaves the process, so using it again counts
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = ReadStatusKb("VmRSS");
    }
    double AddedMB() const { return static_cast<double>(ReadStatusKb("VmHWM") - m_base) / 1024.0; }

private:
    long m_base = 0;
};

// Page n as the preview shows it: its tile drawn and stretched onto an A4
// landscape page of a 1200 dpi printer, shown 1000 pixels wide.
void PreviewPage(WindowlessView& view, const CCapBitmap& picture, UINT n, QImage* shown)
{
    constexpr int kPaperW = 14031, kPaperH = 9921, kDpi = 1200;
    CBitmap tile;
    if (!picture.DrawTile(view, nullptr, n, &tile))
        return;
    shown->fill(Qt::white);
    QPainter painter(shown);
    painter.scale(static_cast<double>(shown->width()) / kPaperW, static_cast<double>(shown->height()) / kPaperH);
    CQtDC dc(&painter, nullptr);
    dc.SetDeviceMetrics(kPaperW, kPaperH, kDpi, kDpi);
    dc.SetPrinting(TRUE);
    CPrintInfo info;
    info.m_nCurPage = n;
    picture.PrintPage(&dc, tile, &info, &view.m_pDoc->m_rectMargins);
}

// Pages 1 to `last` shown one after the other; the time of one walk and the
// memory the walks added at their peak. The view has painted before, as the
// window has when the command comes.
struct Walk {
    double seconds = 0;
    double peakMB = 0;
};

Walk ShowPages(benchmark::State& state, HundredPages& pages, UINT last)
{
    WindowlessView view(&pages.m_doc);
    QImage shown(1000, 707, QImage::Format_RGB32);
    PreviewPage(view, pages.Picture(), 1, &shown);
    Walk walk;
    const PeakMemory peak;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const CCapBitmap picture = pages.Picture();
        for (UINT n = 1; n <= last; ++n)
            PreviewPage(view, picture, n, &shown);
        walk.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    walk.seconds /= static_cast<double>(state.iterations());
    walk.peakMB = peak.AddedMB();
    state.counters["peak_added_MB"] = walk.peakMB;
    state.counters["whole_picture_MB"] = pages.WholePictureMB();
    return walk;
}

// The preview's first page: the picture taken and page 1 drawn and shown.
void BM_PrintPreviewFirstPageOfLargestProgram(benchmark::State& state)
{
    EnsureGuiApplication();
    HundredPages pages;
    const Walk walk = ShowPages(state, pages, 1);
    state.counters["first_page_s"] = walk.seconds;
    state.counters["first_page_x_1s_goal"] = walk.seconds / 1.0;
    state.counters["blocks"] = static_cast<double>(pages.m_doc.m_blockList.GetCount());
}
BENCHMARK(BM_PrintPreviewFirstPageOfLargestProgram)->Unit(benchmark::kMillisecond);

// All 100 pages one after the other, as a print job sends them.
void BM_PrintAllPagesOfLargestProgram(benchmark::State& state)
{
    EnsureGuiApplication();
    HundredPages pages;
    const Walk walk = ShowPages(state, pages, kAcross * kDown);
    state.counters["all_pages_s"] = walk.seconds;
    state.counters["per_page_ms"] = walk.seconds * 1000 / (kAcross * kDown);
}
BENCHMARK(BM_PrintAllPagesOfLargestProgram)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
