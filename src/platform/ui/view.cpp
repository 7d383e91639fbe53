/*
 * Implements document views on Qt: their life with document and frame, printing, print preview,
 * scrolling, and the template that makes frames for documents. CMultiDocTemplate passes the
 * document down in a CCreateContext, and CView::OnCreate joins it; destroying the window ends in
 * the view deleting itself. Screen, printer and preview share one drawing path: OnPrepareDC sets
 * up the DC, then OnDraw or OnPrint draws. A print job runs OnPreparePrinting, OnBeginPrinting,
 * the pages and OnEndPrinting, with one CPrintInfo carrying the state between them. CScrollView
 * adds map mode and scroll offset in OnPrepareDC.
 */
#include "platform/ui/view.h"

#include "platform/file.h"
#include "platform/ui/app.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/qtglue_p.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>

// ---------------------------------------------------------------- CPrintInfo

CPrintInfo::CPrintInfo() = default;
// Defined here, where QPrinter is a complete type, because the printer held in m_pPrinter is
// destroyed with the info.
CPrintInfo::~CPrintInfo() = default;

// ---------------------------------------------------------------- CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    // The last view going closes its document.
    if (CDocument* doc = m_pDocument) {
        // Cleared before RemoveView, so that code reached from there finds no document on a view
        // that is half destroyed.
        m_pDocument = nullptr;
        doc->RemoveView(this);
    }
}

QWidget* CView::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    auto* w = new QfWidget(parent);
    w->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports mouse moves only while a button is down.
    w->setMouseTracking(true);
    // Qt no longer clears the background before a paint, so OnDraw has to cover the whole area
    // being painted.
    w->setAttribute(Qt::WA_OpaquePaintEvent, true);
    return w;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The creation parameter is cast unchecked: whoever creates a view must pass a CCreateContext
    // or null. The context is read here and not kept; a view made without one has no document.
    auto* ctx = static_cast<CCreateContext*>(lpCreateStruct ? lpCreateStruct->lpCreateParams : nullptr);
    if (ctx && ctx->m_pCurrentDoc) {
        m_pDocument = ctx->m_pCurrentDoc;
        m_pDocument->AddView(this);
    }
    return 0;
}

void CView::OnDestroy()
{
    // The frame must forget the view before it goes, or its active-view pointer would outlive the
    // object.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this)
        f->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

// The view deletes itself once its window is gone. It must therefore come from new, and no caller
// may use it after DestroyWindow.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    // OnPrepareDC runs before OnDraw here as in printing, so drawing code can use the same logical
    // coordinates for both.
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnAfterPaint()
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    // Qt allows a painter on a widget only during its paint event, so this has to be called from
    // within one.
    QPainter painter(c);
    // The region is the whole client area, not just the part being repainted.
    const QRegion region(0, 0, c->width(), c->height());
    CQtDC dc(&painter, c, &region);
    OnPrepareDC(&dc);
    OnDrawOverlay(&dc);
}

void CView::OnDrawOverlay(CDC*) {}

// The overlay has no surface of its own, so a change to it repaints the view beneath as well.
void CView::UpdateOverlay() { Invalidate(FALSE); }

// With a CPrintInfo the base decides whether the page exists. A maximum of 0xFFFF means the length
// is unknown: page 1 goes on, page 2 stops the job. With a known maximum it sets TRUE, so an
// override that ends the job itself must do so after calling the base.
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    (void)pDC;
    // Without a known length, print one page.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// A null sender and no hint mean that everything may have changed.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // Taking the focus comes back through OnSetFocus, where the check for the active view avoids
    // activating it a second time. A hidden view does not take the focus.
    if (bActivate && pActivateView == this && m_pWidget && m_pWidget->isVisible())
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

void CView::OnSetFocus(CWnd* pOldWnd)
{
    // The focus makes this the active view of its frame.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() != this)
        f->SetActiveView(this);
    CWnd::OnSetFocus(pOldWnd);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The base answers first, and its refusal to activate is kept: neither frame nor view changes
    // then.
    const int r = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT)
        return r;
    if (CFrameWnd* f = GetParentFrame()) {
        // In an MDI window the child frame is brought forward before its view is made active. Both
        // steps are skipped when already done, so clicks in the active view cause no new
        // activation.
        if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, f)) {
            if (CMDIFrameWnd* mdi = child->GetMDIFrame(); mdi && mdi->MDIGetActive() != child)
                mdi->MDIActivate(child);
        }
        if (f->GetActiveView() != this)
            f->SetActiveView(this);
    }
    return r;
}

void CView::DestroyViewFrame()
{
    if (CFrameWnd* f = GetParentFrame()) {
        // The document hears of the closing while the frame still exists. The view goes with its
        // frame, so nothing here may touch it after DestroyWindow.
        if (m_pDocument)
            m_pDocument->PreCloseFrame(f);
        f->DestroyWindow();
    } else
        DestroyWindow();
}

void CView::ActivateViewFrame()
{
    if (CFrameWnd* f = GetParentFrame()) {
        // The frame comes first, so the view is made active in a frame that is already in front.
        f->ActivateFrame();
        f->SetActiveView(this);
    }
}

void CView::OnDocumentTitleChanged()
{
    if (CFrameWnd* f = GetParentFrame())
        f->OnUpdateFrameTitle(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's own handlers have the first chance; a command they leave goes to the document.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- printing

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    // A printer set beforehand is kept with its settings. A new one starts from the application's
    // printer defaults, if it has some, and takes the document's title as the job name.
    if (!pInfo->m_pPrinter) {
        pInfo->m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        DEVMODE dm;
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&dm))
            AfxSeedPrinter(*pInfo->m_pPrinter, dm);
        if (m_pDocument)
            pInfo->m_pPrinter->setDocName(ToQString(m_pDocument->GetTitle()));
    }
    // Preview and direct printing ask nothing and leave the page range in the info as it is.
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return TRUE;
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_NOSELECTION, this);
    dlg.SetPrinter(pInfo->m_pPrinter.get());
    // The dialog's fields are WORDs, so larger page numbers are held at 0xFFFF instead of
    // wrapping: 65537 would turn into 1.
    dlg.m_pd.nMinPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMinPage(), 0xFFFF));
    dlg.m_pd.nMaxPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
    dlg.m_pd.nFromPage = dlg.m_pd.nMinPage;
    dlg.m_pd.nToPage = dlg.m_pd.nMaxPage;
    // FALSE stops the command before OnBeginPrinting, so a cancelled dialog needs no
    // OnEndPrinting.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (dlg.PrintRange()) {
        pInfo->m_nFromPage = static_cast<UINT>(dlg.GetFromPage());
        pInfo->m_nToPage = static_cast<UINT>(dlg.GetToPage());
    }
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
// The default draws the same picture on each page; a view with several pages overrides this and
// looks at the current page in the info.
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

namespace {
constexpr const char16_t* kPrintJobFailed = u"The print job could not be started.";

// The "Printing" window of a print job: the page being sent, and Cancel,
// which ends the job after that page.
class QfPrintingDialog : public QDialog {
public:
    QfPrintingDialog(const QString& document, const QString& printer, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("printing"));
        setWindowTitle(QStringLiteral("Printing"));
        // The window is modal but opened with show(), so the print loop keeps running and has to
        // let events through itself for Cancel to work.
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(document, this), 0, Qt::AlignHCenter);
        if (!printer.isEmpty())
            layout->addWidget(new QLabel(QStringLiteral("on ") + printer, this), 0, Qt::AlignHCenter);
        m_page = new QLabel(this);
        m_page->setObjectName(QStringLiteral("printingPage"));
        layout->addWidget(m_page, 0, Qt::AlignHCenter);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("printingCancel"));
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        // A click only sets the flag; RunPrintLoop reads it before the next page.
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { m_bCancelled = true; });
    }
    void ShowPage(UINT page, UINT last)
    {
        m_page->setText(QStringLiteral("Page %1 of %2").arg(page).arg(last));
    }
    bool Cancelled() const { return m_bCancelled; }
    // Escape and the close box cancel as the button does; the loop closes the window.
    void reject() override { m_bCancelled = true; }

private:
    QLabel* m_page = nullptr;
    bool m_bCancelled = false;
};

// Runs the pages of a print job on a printer, one at a time, with the
// "Printing" window between them.
BOOL RunPrintLoop(CView* view, CPrintInfo& info, QPrinter* printer)
{
    QPainter painter;
    // Fails when the printer or its output file cannot be opened. OnBeginPrinting has not run by
    // then, so there is nothing to end.
    if (!painter.begin(printer))
        return FALSE;
    // The printable area in printer pixels, margins left out: 8 by 10 inches at 600 dpi gives 4800
    // by 6000. These become the DC's size and each page's m_rectDraw.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    CQtDC dc(&painter, printer);
    dc.SetDeviceMetrics(page.width(), page.height(), printer->resolution(), printer->resolution());
    // CScrollView::OnPrepareDC reads this flag to leave the scroll offset out of printed pages.
    dc.SetPrinting(TRUE);
    view->OnBeginPrinting(&dc, &info);
    // Worked out after OnBeginPrinting, where a view may still set its page count. Asking for
    // pages 2 to 10 of a document with 1 to 5 prints 2 to 5; if nothing overlaps, the loop does
    // not run.
    const UINT from = std::max(info.m_nFromPage, info.GetMinPage());
    const UINT to = std::min(info.m_nToPage, info.GetMaxPage());
    // The view can be destroyed while events are processed, so its handle is kept and looked up
    // again; a pointer alone could not tell. A view without a window counts as alive.
    const HWND h = view->m_hWnd;
    const auto viewAlive = [h, view] { return !h || CWnd::FromHandle(h) == view; };
    std::unique_ptr<QfPrintingDialog> progress;
    if (!info.m_bPreview) {
        progress = std::make_unique<QfPrintingDialog>(printer->docName(), printer->printerName(),
                                                      view->GetWidget() ? view->GetWidget()->window() : nullptr);
        progress->show();
    }
    bool cancelled = false;
    bool first = true;
    for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
        if (progress) {
            // With an unknown length, to is 0xFFFF, and the first page is shown as the last
            // instead.
            progress->ShowPage(info.m_nCurPage, to == 0xFFFF ? from : to);
            QCoreApplication::processEvents();
            // Must follow processEvents and come before the next use of view, as those events may
            // have pressed Cancel or destroyed the view.
            if ((cancelled = progress->Cancelled() || !viewAlive()))
                break;
        }
        // Set anew for each page, since OnPrepareDC may clear it to end the job.
        info.m_bContinuePrinting = TRUE;
        view->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        // begin() has already opened the first page. Later ones are opened only after OnPrepareDC
        // agreed to them, so a job that stops there leaves no blank sheet behind.
        if (!first)
            printer->newPage();
        first = false;
        info.m_rectDraw = CRect(0, 0, page.width(), page.height());
        // What OnPrint selects or changes in the DC is undone before the next page, which shares
        // the same DC.
        const int saved = dc.SaveDC();
        view->OnPrint(&dc, &info);
        dc.RestoreDC(saved);
    }
    progress.reset(); // a Cancel during the last page comes too late: every page was sent
    if (viewAlive())
        view->OnEndPrinting(&dc, &info);
    // Comes before painter.end(), which would otherwise finish the job and send it.
    if (cancelled)
        printer->abort();
    if (painter.isActive())
        painter.end();
    // A cancelled job also returns TRUE, so callers report only a job that could not start.
    return TRUE;
}

// The preview's pages side by side on the dark ground, each with a black edge.
class QfPreviewCanvas : public QWidget {
public:
    // The canvas keeps a reference to the dialog's list, so it paints whatever the list holds at
    // that moment and needs update() after a change.
    QfPreviewCanvas(const std::vector<QImage>& pages, int gap) : m_pages(pages), m_gap(gap) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        painter.setPen(Qt::black);
        int x = m_gap;
        for (const QImage& image : m_pages) {
            painter.drawImage(x, m_gap, image);
            // The outline falls just outside the image. One 100 wide at x 16 covers 16 to 115;
            // drawRect from 15 with width 101 draws its sides at 15 and 116.
            painter.drawRect(x - 1, m_gap - 1, image.width() + 1, image.height() + 1);
            x += image.width() + m_gap;
        }
    }

private:
    const std::vector<QImage>& m_pages;
    int m_gap;
};

// The print preview: the page or the two pages asked for, each drawn when
// it comes into view at the size it is shown; no other page is kept.
class QfPrintPreview : public QDialog {
public:
    // Differs from QDialog's Rejected (0) and Accepted (1), so the caller can tell Print from a
    // plain close.
    enum { PrintAsked = 2 };
    static constexpr int kGap = 16;

    QfPrintPreview(CView* view, CPrintInfo& info, QPrinter* printer, QWidget* parent)
        : QDialog(parent), m_hView(view->m_hWnd), m_info(info), m_printer(printer)
    {
        setObjectName(QStringLiteral("printPreview"));
        setWindowTitle(QStringLiteral("Print Preview"));
        resize(900, 700);
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QHBoxLayout;
        // Also adds the button to the bar, so the order of these calls is the order on screen.
        const auto button = [&](const char* name, const QString& text) {
            auto* b = new QPushButton(text, this);
            b->setObjectName(QString::fromLatin1(name));
            // In a dialog Enter presses an auto-default button; this keeps it from starting a
            // print by accident.
            b->setAutoDefault(false);
            bar->addWidget(b);
            return b;
        };
        QObject::connect(button("previewPrint", QStringLiteral("&Print...")), &QPushButton::clicked, this,
                         [this] { done(PrintAsked); });
        m_next = button("previewNext", QStringLiteral("&Next Page"));
        m_prev = button("previewPrev", QStringLiteral("Pr&ev Page"));
        m_two = button("previewTwo", QStringLiteral("&Two Page"));
        m_zoomIn = button("previewZoomIn", QStringLiteral("Zoom &In"));
        m_zoomOut = button("previewZoomOut", QStringLiteral("Zoom &Out"));
        QObject::connect(button("previewClose", QStringLiteral("&Close")), &QPushButton::clicked, this, &QDialog::reject);
        bar->addStretch(1);
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("previewPage"));
        bar->addWidget(m_status);
        layout->addLayout(bar);
        m_area = new QScrollArea(this);
        m_area->setAlignment(Qt::AlignCenter);
        m_area->setBackgroundRole(QPalette::Dark);
        m_canvas = new QfPreviewCanvas(m_pages, kGap);
        m_area->setWidget(m_canvas);
        m_area->setWidgetResizable(false);
        layout->addWidget(m_area, 1);
        // A step is as many pages as are shown, so two-page view turns two at a time.
        QObject::connect(m_next, &QPushButton::clicked, this, [this] { Move(static_cast<int>(PagesShown())); });
        QObject::connect(m_prev, &QPushButton::clicked, this, [this] { Move(-static_cast<int>(PagesShown())); });
        QObject::connect(m_two, &QPushButton::clicked, this, [this] {
            m_info.m_nNumPreviewPages = m_info.m_nNumPreviewPages == 1 ? 2 : 1;
            Show();
        });
        QObject::connect(m_zoomIn, &QPushButton::clicked, this, [this] { Zoom(+1); });
        QObject::connect(m_zoomOut, &QPushButton::clicked, this, [this] { Zoom(-1); });
        // The keys click the buttons, so a disabled button disables its key as well.
        auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
        QObject::connect(pageDown, &QShortcut::activated, m_next, &QPushButton::click);
        auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
        QObject::connect(pageUp, &QShortcut::activated, m_prev, &QPushButton::click);
        // Restarting a single-shot timer merges a burst of resize events into one drawing of the
        // pages.
        m_resized.setSingleShot(true);
        QObject::connect(&m_resized, &QTimer::timeout, this, [this] { Show(); });
    }

    // Begins the job on the view; its first page is drawn once the window has its size.
    bool Begin()
    {
        CView* view = View();
        if (!view)
            return false;
        const int res = m_printer->resolution();
        const QRect paint = m_printer->pageLayout().paintRectPixels(res);
        // This DC has no painter: it gives the view the page size and resolution to count its
        // pages with, and is gone when Begin returns. Pages are drawn on DCs of their own, so
        // nothing selected here carries over to them.
        CQtDC metrics(nullptr, nullptr);
        metrics.SetDeviceMetrics(paint.width(), paint.height(), res, res);
        metrics.SetPrinting(TRUE);
        view->OnBeginPrinting(&metrics, &m_info);
        // From here on, showing or resizing the window draws pages, and End owes the view an
        // OnEndPrinting.
        m_bBegun = true;
        // With an unknown length, the first page is also the last.
        m_nLast = m_info.GetMaxPage() == 0xFFFF ? m_info.GetMinPage() : m_info.GetMaxPage();
        m_info.m_nCurPage = m_info.GetMinPage();
        return true;
    }

    void End()
    {
        m_pages.clear();
        m_canvas->update();
        // Without a successful Begin, or with the view gone, OnEndPrinting is left out, so End can
        // be called in either case.
        if (CView* view = m_bBegun ? View() : nullptr) {
            CQtDC metrics(nullptr, nullptr);
            metrics.SetPrinting(TRUE);
            view->OnEndPrinting(&metrics, &m_info);
        }
        m_bBegun = false;
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        if (m_bBegun)
            m_resized.start(0);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QDialog::resizeEvent(e);
        if (m_bBegun)
            m_resized.start(0); // drawn again once the layout has settled
    }

private:
    // Looks the view up by handle at each use, as it may be destroyed while the dialog is open;
    // null then.
    CView* View() const { return DYNAMIC_DOWNCAST(CView, CWnd::FromHandle(m_hView)); }

    void Move(int by)
    {
        // Signed and wider than UINT, so stepping back from page 1 by 2 gives -1 and is refused,
        // where unsigned arithmetic would wrap to a huge page number.
        const long long page = static_cast<long long>(m_info.m_nCurPage) + by;
        if (page < static_cast<long long>(m_info.GetMinPage()) || page > static_cast<long long>(m_nLast))
            return;
        m_info.m_nCurPage = static_cast<UINT>(page);
        Show();
    }

    // Zoomed in, one page fills the window; the page count chosen returns when zoomed out.
    UINT PagesShown() const { return m_nZoom > 0 ? 1 : m_info.m_nNumPreviewPages; }

    void Zoom(int by)
    {
        // Steps 0, 1 and 2 show the pages at one, two and four times the fitted size.
        m_nZoom = std::clamp(m_nZoom + by, 0, 2);
        Show();
    }

    // Draws the pages now asked for at the size they are shown, and drops the ones shown before.
    void Show()
    {
        CView* view = View();
        if (!view)
            return;
        const int res = m_printer->resolution();
        const QRect paper = m_printer->pageLayout().fullRectPixels(res);
        const QRect paint = m_printer->pageLayout().paintRectPixels(res);
        const UINT first = m_info.m_nCurPage;
        // The last page may stand alone: at page 5 of 5 in two-page view this gives 1. It relies
        // on first not being above m_nLast, or the subtraction would wrap.
        const UINT count = std::min<UINT>(PagesShown(), m_nLast - first + 1);
        // The pages side by side fill the window at zoom 0; each zoom step doubles them.
        const QSize room = m_area->viewport()->size() - QSize(2 * kGap, 2 * kGap);
        // In a viewport 900 wide, room is 868 after the outer gaps. Two pages share it with one
        // gap between them: (868 - 16) / 2 = 426 each, so paper 4260 pixels wide gets a scale of
        // 0.1.
        const double fitW = (room.width() - kGap * (static_cast<int>(count) - 1)) / static_cast<double>(count) / paper.width();
        const double fitH = static_cast<double>(room.height()) / paper.height();
        // The smaller fit shows the page whole. The floor of 0.02 keeps the scale positive when
        // the window leaves no room.
        const double scale = std::max(0.02, std::min(fitW, fitH)) * (1 << m_nZoom);
        const QSize shown(std::max(1, static_cast<int>(paper.width() * scale)), std::max(1, static_cast<int>(paper.height() * scale)));

        // The old images go before the new ones are made, so both sets are not in memory together.
        m_pages.clear();
        for (UINT page = first; page < first + count; ++page) {
            QImage image(shown, QImage::Format_RGB32);
            // No memory for an image this large: the pages drawn so far are shown.
            if (image.isNull())
                break;
            image.fill(Qt::white);
            // The view learns from the shared info which page to draw, so the current page moves
            // along here and is put back after the loop.
            m_info.m_nCurPage = page;
            m_info.m_bContinuePrinting = TRUE;
            {
                // The inner block ends the painter before the image is moved into the list; an
                // image must not be moved while being painted.
                QPainter painter(&image);
                // Scaling first lets the translation be given in printer pixels: a margin of 100
                // at a scale of 0.1 starts 10 pixels into the image. The view then draws in the
                // units it would use on the printer.
                painter.scale(scale, scale);
                painter.translate(paint.topLeft());
                CQtDC dc(&painter, nullptr);
                dc.SetDeviceMetrics(paint.width(), paint.height(), res, res);
                dc.SetPrinting(TRUE);
                view->OnPrepareDC(&dc, &m_info);
                m_info.m_rectDraw = CRect(0, 0, paint.width(), paint.height());
                // A page the view declines is still shown, as blank paper.
                if (m_info.m_bContinuePrinting) {
                    const int saved = dc.SaveDC();
                    view->OnPrint(&dc, &m_info);
                    dc.RestoreDC(saved);
                }
            }
            m_pages.push_back(std::move(image));
            // The view's own code has just run, so it is looked up again before the next page.
            if (!(view = View()))
                return;
        }
        m_info.m_nCurPage = first;

        // The scroll area does not resize its widget, so the canvas gets its size here: two pages
        // 400 wide need 16 + 2 * 416 = 848.
        m_canvas->resize(kGap + static_cast<int>(m_pages.size()) * (shown.width() + kGap), shown.height() + 2 * kGap);
        m_canvas->update();
        m_status->setText(count > 1 ? QStringLiteral("Pages %1-%2").arg(first).arg(first + count - 1)
                                    : QStringLiteral("Page %1").arg(first));
        m_prev->setEnabled(first > m_info.GetMinPage());
        m_next->setEnabled(first + count <= m_nLast);
        m_two->setText(m_info.m_nNumPreviewPages == 1 ? QStringLiteral("&Two Page") : QStringLiteral("&One Page"));
        // Offered only where it has an effect: zoomed in, one page is shown whatever was chosen,
        // and a single page has no partner.
        m_two->setEnabled(m_nZoom == 0 && m_nLast > m_info.GetMinPage());
        m_zoomIn->setEnabled(m_nZoom < 2);
        m_zoomOut->setEnabled(m_nZoom > 0);
    }

public:
    // The pages drawn for the window at this moment.
    const std::vector<QImage>& Pages() const { return m_pages; }

private:
    HWND m_hView;
    // The caller's info, shared with the view's print callbacks; it must outlive the dialog.
    CPrintInfo& m_info;
    QPrinter* m_printer;
    UINT m_nLast = 1;
    int m_nZoom = 0;
    bool m_bBegun = false;
    // Images of the pages on show, already at display size; Show replaces them as a whole.
    std::vector<QImage> m_pages;
    QPushButton* m_next = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_two = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QLabel* m_status = nullptr;
    QScrollArea* m_area = nullptr;
    QfPreviewCanvas* m_canvas = nullptr;
    QTimer m_resized;
};

// Previews open at this moment, for the count of the pages they hold.
std::vector<QfPrintPreview*> g_openPreviews;
} // namespace

int AfxPrintPreviewPagesHeld()
{
    size_t n = 0;
    for (const QfPrintPreview* p : g_openPreviews)
        n += p->Pages().size();
    return static_cast<int>(n);
}

BOOL CView::PrintTo(QPrinter* printer, BOOL bPreview)
{
    CPrintInfo info;
    info.m_bPreview = bPreview;
    // Set so that no print dialog appears. The default OnPreparePrinting still makes a printer of
    // its own in the info, but the pages go to the one passed in.
    info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return FALSE;
    return RunPrintLoop(this, info, printer);
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    // An override may agree without setting up a printer; the command then ends quietly.
    if (!OnPreparePrinting(&info) || !info.m_pPrinter)
        return;
    if (!RunPrintLoop(this, info, info.m_pPrinter.get()))
        AfxMessageBox(kPrintJobFailed, MB_ICONSTOP);
}

void CView::OnFilePrintDirect()
{
    CPrintInfo info;
    info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info) || !info.m_pPrinter)
        return;
    // Printing without a dialog into the PDF output: the file goes beside the document.
    QPrinter* printer = info.m_pPrinter.get();
    // Qt's PDF output needs a file name. For a document saved as notes.txt the result is notes.pdf
    // in the same folder; an unsaved one prints to print.pdf in the current folder.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        CString path = m_pDocument ? m_pDocument->GetPathName() : CString();
        path = path.IsEmpty() ? PathJoin(GetCurrentFolder(), u"print.pdf") : PathRenameExtension(path, u".pdf");
        printer->setOutputFileName(ToQString(path));
    }
    if (!RunPrintLoop(this, info, printer))
        AfxMessageBox(kPrintJobFailed, MB_ICONSTOP);
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info) || !info.m_pPrinter)
        return;
    int result = QDialog::Rejected;
    {
        // The dialog lives in its own block, so it and its page images are gone before the heap is
        // trimmed and before a print job starts.
        QfPrintPreview dlg(this, info, info.m_pPrinter.get(), m_pWidget);
        // Registered for AfxPrintPreviewPagesHeld, and taken out before the dialog is destroyed,
        // so the list holds no dead pointer.
        g_openPreviews.push_back(&dlg);
        if (dlg.Begin())
            result = dlg.exec();
        dlg.End();
        g_openPreviews.erase(std::find(g_openPreviews.begin(), g_openPreviews.end(), &dlg));
    }
    // The pages' memory goes back to the system, not only to the heap's free lists.
    ::malloc_trim(0);
    // Print in the preview closes it and prints as the Print command does.
    if (result == QfPrintPreview::PrintAsked && ::IsWindow(m_hWnd))
        SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

// ---------------------------------------------------------------- CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() = default;

QWidget* CScrollView::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    auto* area = new QfScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::StrongFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area is the view's widget and its viewport the client area. The viewport hands
    // the focus to the area, so a click in the drawing gives the view the keyboard.
    QWidget* vp = area->viewport();
    vp->setMouseTracking(true);
    vp->setAttribute(Qt::WA_OpaquePaintEvent, true);
    vp->setFocusProxy(area);
    BindWidget(area, vp, TRUE);
    return area;
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Logical to device: only MM_TEXT scrolls in pixels; other modes use a DC's mapping.
    CSize total = sizeTotal, page = sizePage, line = sizeLine;
    if (nMapMode != MM_TEXT) {
        CClientDC dc(this);
        dc.SetMapMode(nMapMode);
        dc.LPtoDP(&total);
        dc.LPtoDP(&page);
        dc.LPtoDP(&line);
        // Modes whose y axis points up turn a height into a negative number of pixels; as sizes
        // only the amounts count.
        total = CSize(std::abs(total.cx), std::abs(total.cy));
        page = CSize(std::abs(page.cx), std::abs(page.cy));
        line = CSize(std::abs(line.cx), std::abs(line.cy));
    }
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    // Missing steps are filled in per axis, the page before the line that may depend on it: a
    // total of 2000 gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    UpdateBars();
}

void CScrollView::UpdateBars()
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
    if (!area)
        return;
    // Bars take room only when needed, and then change the client size.
    for (int pass = 0; pass < 2; ++pass) {
        // Measured again in each pass. With a total of 500 by 1000 in a viewport of 500 by 400,
        // the first pass needs only a vertical bar; if that takes 15 pixels, the second finds 485
        // and gives the horizontal bar a range of 15.
        const QSize client = area->viewport()->size();
        QScrollBar* h = area->horizontalScrollBar();
        QScrollBar* v = area->verticalScrollBar();
        // The end of the range puts the far edge of the content at the edge of the window; content
        // that fits gets a range of 0 and no bar.
        h->setRange(0, std::max(0, static_cast<int>(m_totalDev.cx) - client.width()));
        v->setRange(0, std::max(0, static_cast<int>(m_totalDev.cy) - client.height()));
        // Small totals can divide down to a step of 0, which would leave the arrows without
        // effect.
        h->setPageStep(std::max(1, static_cast<int>(m_pageDev.cx)));
        v->setPageStep(std::max(1, static_cast<int>(m_pageDev.cy)));
        h->setSingleStep(std::max(1, static_cast<int>(m_lineDev.cx)));
        v->setSingleStep(std::max(1, static_cast<int>(m_lineDev.cy)));
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
    if (!area)
        return CPoint();
    return CPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint p = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        // This DC gets the map mode but no scroll offset, so the result is measured from the start
        // of the content. The cast is needed because the DC takes a non-const window.
        CClientDC dc(const_cast<CScrollView*>(this));
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP(&p);
    }
    return p;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
    if (!area)
        return;
    CPoint p(pt);
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CClientDC dc(this);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&p);
    }
    // A scroll bar holds its value within its range, so a position beyond the content stops at the
    // edge.
    area->horizontalScrollBar()->setValue(p.x);
    area->verticalScrollBar()->setValue(p.y);
    GetClientWidget()->update();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::CenterOnPoint(CPoint ptCenter)
{
    CRect client;
    GetClientRect(&client);
    // In MM_TEXT, a point at x 50 in a window 400 wide asks for -150, which the bar holds at 0:
    // points near the edge are shown without being centred.
    ScrollToPosition(CPoint(ptCenter.x - client.Width() / 2, ptCenter.y - client.Height() / 2));
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    // On screen the origin moves back by the scrolled distance in device pixels, whatever the map
    // mode. A printed page starts at its own corner, so the window's scroll position must not
    // shift it.
    if (!pDC->IsPrinting()) {
        const CPoint p = GetDeviceScrollPosition();
        pDC->SetViewportOrg(-p.x, -p.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The ranges depend on the viewport's size, so they are worked out again after each resize.
    UpdateBars();
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
    if (!area)
        return FALSE;
    // When the content fits in height, the wheel scrolls sideways.
    QScrollBar* bar = area->verticalScrollBar()->maximum() > 0 ? area->verticalScrollBar() : area->horizontalScrollBar();
    // A full notch of 120 away from the user gives -3 lines. Multiplying before dividing keeps a
    // third of a notch: 40 * 3 / 120 is one line.
    const int lines = -zDelta * 3 / static_cast<int>(WHEEL_DELTA);
    bar->setValue(bar->value() + lines * bar->singleStep());
    return TRUE;
}

void CScrollView::OnScroll(int which, UINT code)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
    if (!area)
        return;
    QScrollBar* bar = which == SB_HORZ ? area->horizontalScrollBar() : area->verticalScrollBar();
    // Steps past either end stop there, because the bar limits its own value. Codes not listed
    // leave the position alone.
    switch (code) {
    case SB_LINEUP: bar->setValue(bar->value() - bar->singleStep()); break;
    case SB_LINEDOWN: bar->setValue(bar->value() + bar->singleStep()); break;
    case SB_PAGEUP: bar->setValue(bar->value() - bar->pageStep()); break;
    case SB_PAGEDOWN: bar->setValue(bar->value() + bar->pageStep()); break;
    case SB_TOP: bar->setValue(bar->minimum()); break;
    case SB_BOTTOM: bar->setValue(bar->maximum()); break;
    default: break;
    }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT, CScrollBar*) { OnScroll(SB_HORZ, nSBCode); }
void CScrollView::OnVScroll(UINT nSBCode, UINT, CScrollBar*) { OnScroll(SB_VERT, nSBCode); }

// ---------------------------------------------------------------- CMultiDocTemplate

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // The template owns the menu and its frames share the handle, so the menu has to last as long
    // as they do.
    if (m_menu.LoadMenu(nIDResource))
        m_hMenuShared = m_menu.m_hMenu;
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents (and their frames) go before the shared menu.
    CloseAllDocuments(TRUE);
}

CFrameWnd* CMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // Lives only for this call: windows created inside LoadFrame, the view among them, must take
    // what they need from it before it returns.
    CCreateContext ctx;
    ctx.m_pCurrentFrame = pOther;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, obj);
    // The class made something that is not a frame, or nothing at all; deleting a null pointer is
    // harmless.
    if (!frame) {
        delete obj;
        return nullptr;
    }
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx))
        return nullptr; // the frame deleted itself
    return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CMultiDocTemplate::DestroyFrame(CFrameWnd* pFrame)
{
    // A frame whose window has already gone is left alone.
    if (pFrame && IsWindow(pFrame->m_hWnd))
        pFrame->DestroyWindow();
}
