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
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>

// ---------------------------------------------------------------- CPrintInfo

CPrintInfo::CPrintInfo() = default;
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
        m_pDocument = nullptr;
        doc->RemoveView(this);
    }
}

QWidget* CView::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    auto* w = new QfWidget(parent);
    w->setFocusPolicy(Qt::StrongFocus);
    w->setMouseTracking(true);
    w->setAttribute(Qt::WA_OpaquePaintEvent, true);
    return w;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* ctx = static_cast<CCreateContext*>(lpCreateStruct ? lpCreateStruct->lpCreateParams : nullptr);
    if (ctx && ctx->m_pCurrentDoc) {
        m_pDocument = ctx->m_pCurrentDoc;
        m_pDocument->AddView(this);
    }
    return 0;
}

void CView::OnDestroy()
{
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this)
        f->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnAfterPaint()
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    QPainter painter(c);
    const QRegion region(0, 0, c->width(), c->height());
    CQtDC dc(&painter, c, &region);
    OnPrepareDC(&dc);
    OnDrawOverlay(&dc);
}

void CView::OnDrawOverlay(CDC*) {}

void CView::UpdateOverlay() { Invalidate(FALSE); }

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

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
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
    const int r = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT)
        return r;
    if (CFrameWnd* f = GetParentFrame()) {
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
        if (m_pDocument)
            m_pDocument->PreCloseFrame(f);
        f->DestroyWindow();
    } else
        DestroyWindow();
}

void CView::ActivateViewFrame()
{
    if (CFrameWnd* f = GetParentFrame()) {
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
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- printing

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo->m_pPrinter) {
        pInfo->m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        DEVMODE dm;
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&dm))
            AfxSeedPrinter(*pInfo->m_pPrinter, dm);
        if (m_pDocument)
            pInfo->m_pPrinter->setDocName(ToQString(m_pDocument->GetTitle()));
    }
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return TRUE;
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_NOSELECTION, this);
    dlg.SetPrinter(pInfo->m_pPrinter.get());
    dlg.m_pd.nMinPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMinPage(), 0xFFFF));
    dlg.m_pd.nMaxPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
    dlg.m_pd.nFromPage = dlg.m_pd.nMinPage;
    dlg.m_pd.nToPage = dlg.m_pd.nMaxPage;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (dlg.PrintRange()) {
        pInfo->m_nFromPage = static_cast<UINT>(dlg.GetFromPage());
        pInfo->m_nToPage = static_cast<UINT>(dlg.GetToPage());
    }
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

namespace {
constexpr const char16_t* kPrintJobFailed = u"The print job could not be started.";

// Runs the pages of a print job on a printer.
BOOL RunPrintLoop(CView* view, CPrintInfo& info, QPrinter* printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return FALSE;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    CQtDC dc(&painter, printer);
    dc.SetDeviceMetrics(page.width(), page.height(), printer->resolution(), printer->resolution());
    dc.SetPrinting(TRUE);
    view->OnBeginPrinting(&dc, &info);
    const UINT from = std::max(info.m_nFromPage, info.GetMinPage());
    const UINT to = std::min(info.m_nToPage, info.GetMaxPage());
    bool first = true;
    for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
        info.m_bContinuePrinting = TRUE;
        view->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (!first)
            printer->newPage();
        first = false;
        info.m_rectDraw = CRect(0, 0, page.width(), page.height());
        const int saved = dc.SaveDC();
        view->OnPrint(&dc, &info);
        dc.RestoreDC(saved);
    }
    view->OnEndPrinting(&dc, &info);
    painter.end();
    return TRUE;
}
} // namespace

BOOL CView::PrintTo(QPrinter* printer, BOOL bPreview)
{
    CPrintInfo info;
    info.m_bPreview = bPreview;
    info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return FALSE;
    return RunPrintLoop(this, info, printer);
}

void CView::OnFilePrint()
{
    CPrintInfo info;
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
    QPrintPreviewDialog dlg(info.m_pPrinter.get(), m_pWidget);
    const HWND h = m_hWnd;
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [h](QPrinter* printer) {
        auto* view = DYNAMIC_DOWNCAST(CView, CWnd::FromHandle(h));
        if (!view)
            return;
        CPrintInfo pi;
        pi.m_bPreview = TRUE;
        if (view->OnPreparePrinting(&pi))
            RunPrintLoop(view, pi, printer);
    });
    dlg.exec();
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
        total = CSize(std::abs(total.cx), std::abs(total.cy));
        page = CSize(std::abs(page.cx), std::abs(page.cy));
        line = CSize(std::abs(line.cx), std::abs(line.cy));
    }
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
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
        const QSize client = area->viewport()->size();
        QScrollBar* h = area->horizontalScrollBar();
        QScrollBar* v = area->verticalScrollBar();
        h->setRange(0, std::max(0, static_cast<int>(m_totalDev.cx) - client.width()));
        v->setRange(0, std::max(0, static_cast<int>(m_totalDev.cy) - client.height()));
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
    ScrollToPosition(CPoint(ptCenter.x - client.Width() / 2, ptCenter.y - client.Height() / 2));
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    if (!pDC->IsPrinting()) {
        const CPoint p = GetDeviceScrollPosition();
        pDC->SetViewportOrg(-p.x, -p.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
    if (!area)
        return FALSE;
    QScrollBar* bar = area->verticalScrollBar()->maximum() > 0 ? area->verticalScrollBar() : area->horizontalScrollBar();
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
    CCreateContext ctx;
    ctx.m_pCurrentFrame = pOther;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, obj);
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
    if (pFrame && IsWindow(pFrame->m_hWnd))
        pFrame->DestroyWindow();
}
