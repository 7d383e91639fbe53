// The view the editor opens a program on, and the two limit programs as the
// editor shows them: the largest program read back from its bytes, with the
// lines into every function-block input, and the largest program the image
// holds as an upload brings it in, laid out with its lines. The window is
// 1600 x 1000 pixels at the document's own zoom, scrolled where the editor
// opens the program (OpeningWindow) or where a benchmark puts it, and paints
// as the diagram window does (zoomed, into its buffer).
#pragma once

#include "bench_gui.h"
#include "largest_image_program.h"
#include "largest_program.h"

#include "editor/zoom.h"
#include "image/uploadconvert.h"
#include "platform/ui/qtdc.h"

#include <QImage>
#include <QRegion>

#include <cmath>

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kWindowWidth = 1600, kWindowHeight = 1000;

// A window of the diagram view, keeping what a tick repaints.
class WindowView : public WindowlessView {
public:
    // Scrolled to origin (device pixels); the opening view by default.
    explicit WindowView(CZorelDoc* doc, CPoint origin = CPoint(0, 0))
        : WindowlessView(doc), m_window(origin, CSize(kWindowWidth, kWindowHeight))
    {
    }
    CRect GetVisibleScrollRect() const override { return m_window; }
    void ScrollToDevicePoint(CPoint pt) override { m_window = CRect(pt, m_window.Size()); }
    void InvalidateDiagramRect(const CRect& rect) override { m_dirty.push_back(rect); }
    void InvalidateWindow() override { m_bWhole = true; }
    // Texts measured with the window's fonts at its zoom, as the window does.
    CDC* GetMetricsDC() override
    {
        if (!m_metrics) {
            m_metrics = std::make_unique<CQtDC>(&m_metricsImage);
            ::PrepareZoomDC(m_metrics.get(), m_pDoc->m_fZoom);
        }
        return m_metrics.get();
    }

    // What the window does with what it was asked to repaint: the update
    // region in device pixels, its parts painted into the back buffer (a
    // unit wider) and blitted to the window. Returns the share of the window
    // repainted, and forgets what was asked.
    double RepaintAsked(QImage* buffer, QImage* window)
    {
        const double zoom = m_pDoc->m_fZoom > 0 ? m_pDoc->m_fZoom : 1.0;
        QRegion region;
        const QRect client(0, 0, m_window.Width(), m_window.Height());
        if (m_bWhole)
            region = client;
        else
            for (const CRect& r : m_dirty)
                region += QRect(QPoint(static_cast<int>(std::floor(r.left * zoom)) - m_window.left - 1,
                                       static_cast<int>(std::floor(r.top * zoom)) - m_window.top - 1),
                                QPoint(static_cast<int>(std::ceil(r.right * zoom)) - m_window.left + 1,
                                       static_cast<int>(std::ceil(r.bottom * zoom)) - m_window.top + 1));
        region &= client;
        m_dirty.clear();
        m_bWhole = false;
        if (region.isEmpty())
            return 0;
        CQtDC back(buffer);
        back.SetViewportOrg(-m_window.left, -m_window.top);
        ::PrepareZoomDC(&back, m_pDoc->m_fZoom);
        std::vector<CRect> parts;
        double area = 0;
        for (const QRect& r : region) {
            area += static_cast<double>(r.width()) * r.height();
            CRect part(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            back.DPtoLP(&part);
            part.InflateRect(1, 1);
            parts.push_back(part);
        }
        back.SelectClipRects(parts);
        m_paintAreas = parts;
        PaintDiagram(&back);
        m_paintAreas.clear();
        CQtDC shown(window);
        shown.SetViewportOrg(-m_window.left, -m_window.top);
        ::PrepareZoomDC(&shown, m_pDoc->m_fZoom);
        for (const CRect& r : parts)
            shown.BitBlt(r.left, r.top, r.Width(), r.Height(), &back, r.left, r.top, SRCCOPY);
        return area / (static_cast<double>(client.width()) * client.height());
    }

    // Paints the parts (all of the window when none) into the window's back
    // buffer, as the window's paint does.
    void PaintWindow(QImage* image, const std::vector<CRect>& parts)
    {
        CQtDC dc(image);
        dc.SetViewportOrg(-m_window.left, -m_window.top);
        ::PrepareZoomDC(&dc, m_pDoc->m_fZoom);
        if (!parts.empty())
            dc.SelectClipRects(parts);
        m_paintAreas = parts;
        PaintDiagram(&dc);
        m_paintAreas.clear();
    }

    CRect m_window;
    std::vector<CRect> m_dirty;
    bool m_bWhole = false;
    QImage m_metricsImage{8, 8, QImage::Format_RGB32};
    std::unique_ptr<CQtDC> m_metrics;
};

// The largest program saved and opened again, as a user opens its file.
inline CZorelDoc& OpenedLargestProgram()
{
    static std::unique_ptr<CZorelDoc> doc = [] {
        static CQuietSink sink;
        AfxSetMessageSink(&sink);
        const std::vector<BYTE> bytes = LargestProgram()->StoreProgram();
        auto d = std::make_unique<CZorelDoc>();
        d->LoadProgram(bytes.data(), bytes.size(), u"largest");
        WindowlessView(d.get()).PrepareForDocument();
        return d;
    }();
    return *doc;
}

// The largest program the image holds, compiled as a download sends it.
inline BOOL CompileLargestImage(CZorelDoc* doc, CZorelCoreRule* image)
{
    const BYTE id[16] = {};
    image->m_pDoc = doc;
    int texts = 0;
    for (CObject* o : doc->m_blockList)
        texts += static_cast<CBlockObj*>(o)->m_nType == 810;
    image->AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
    if (!image->Compile(id))
        return FALSE;
    image::PlaceMessageTextSum(image->m_Settings.data(), image->m_MsgText.data(), image->m_nMsgTexts);
    image::PlaceChecksum(image->m_Settings.data(), image->m_Code.data(), image->m_nCodeSize);
    return TRUE;
}

// The same program uploaded from the module into a new window: decoded,
// laid out and wired with lines.
inline CZorelDoc& UploadedLargestImageProgram()
{
    static std::unique_ptr<CZorelDoc> doc = [] {
        static CQuietSink sink;
        AfxSetMessageSink(&sink);
        auto source = LargestImageProgram();
        CZorelCoreRule image;
        auto d = std::make_unique<CZorelDoc>();
        d->OnNewDocument();
        WindowlessView view(d.get());
        CString error;
        if (!CompileLargestImage(source.get(), &image) || !image::RebuildFromImage(view, image, &error))
            std::abort();
        view.PrepareForDocument();
        return d;
    }();
    return *doc;
}

// The block of the window with the most lines at its pins (the first of
// those, in list order), wholly inside the window (diagram units).
inline CBlockObj* MostWiredBlockInView(CZorelDoc& doc, const CRect& view)
{
    std::unordered_map<CBlockObj*, int> lines;
    for (CObject* o : doc.m_lineList) {
        const auto* line = static_cast<CConnectLineObj*>(o);
        ++lines[line->m_pBlock1];
        ++lines[line->m_pBlock2];
    }
    CBlockObj* best = nullptr;
    for (CObject* o : doc.m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        CRect meet, rc(b->m_ptPos, b->m_size);
        if (meet.IntersectRect(rc, view) && meet == rc && (!best || lines[b] > lines[best]))
            best = b;
    }
    return best;
}

// The limit program a benchmark's argument names: 0 the largest program, 1 the image's.
inline CZorelDoc& LimitProgram(int which) { return which == 0 ? OpenedLargestProgram() : UploadedLargestImageProgram(); }
inline const char* LimitProgramName(int which) { return which == 0 ? "largest" : "largest_image_uploaded"; }

// Where the editor's window opens on a limit program (device pixels): an
// opened file at the diagram's top left, an upload where it shows the blocks
// drawn (the top rows' leftmost block), which the top left may not reach.
inline CPoint OpeningOrigin(int which)
{
    if (which == 0)
        return CPoint(0, 0);
    WindowView view(&LimitProgram(which));
    view.ShowDrawnProgram();
    return view.m_window.TopLeft();
}

// The window the editor opens on a limit program.
inline WindowView OpeningWindow(int which) { return WindowView(&LimitProgram(which), OpeningOrigin(which)); }

} // namespace
