/*
 * Shows one program document in a scrolling window and covers its creation, painting, zoom,
 * printing, page layout and teardown, while the message map routes the menu, palette, device and
 * simulation commands. OnCreate loads cursors and the tip, OnInitialUpdate makes the memory DC and
 * back buffer, and OnPaint draws into that buffer and copies it to the window. The zoom and the
 * diagram rectangle live in the document; m_sizeScroll is derived from them and serves both as
 * scroll range and as printed picture size, so UpdateScrollSizes must follow a change to either.
 * OnDestroy stops what a run left working while the window still exists, and PostNcDestroy does
 * the last steps before the view itself goes.
 */
#include "editor/zorelview.h"
#include "simulation/onlinetest.h"

#include "document/docshell.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/paramrecords.h"
#include "editor/printdlgs.h"
#include "editor/zoom.h"
#include "platform/file.h"
#include "platform/ui/app.h"
#include "resources/app_ids.h"

// Several commands share a handler: the device commands go through ON_COMMAND_EX, which passes the
// command id so that OnDeviceCommand can tell them apart, and Cut is enabled by the same test as
// Copy.
IMPLEMENT_DYNCREATE(CZorelView, CScrollView)

BEGIN_MESSAGE_MAP(CZorelView, CScrollView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_NCLBUTTONUP()
    ON_WM_TIMER()
    ON_COMMAND(ID_PALETTE_INSERT_BLOCK, &CZorelView::OnPaletteInsert)
    ON_COMMAND(ID_TOOLS_SIMULATION, &CZorelView::OnSimulation)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_SIMULATION, &CZorelView::OnUpdateSimulation)
    ON_COMMAND(ID_TOOLS_ONLINE_TEST, &CZorelView::OnOnlineTest)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_ONLINE_TEST, &CZorelView::OnUpdateOnlineTest)
    ON_REGISTERED_MESSAGE(UWM_WORKTHREAD, &CZorelView::OnWorkThreadMsg)
    ON_REGISTERED_MESSAGE(UWM_SIMULATION_REDRAW, &CZorelView::OnSimulationRedraw)
    ON_COMMAND(ID_VIEW_ZOOM_IN, &CZorelView::OnZoomIn)
    ON_COMMAND(ID_VIEW_ZOOM_OUT, &CZorelView::OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN, &CZorelView::OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT, &CZorelView::OnUpdateZoomOut)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CZorelView::OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CZorelView::OnUpdateFileSave)
    ON_COMMAND(ID_EDIT_SELECTION, &CZorelView::OnSelectionMode)
    ON_COMMAND(ID_EDIT_SELECTION_MENU, &CZorelView::OnSelectionMenu)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECTION, &CZorelView::OnUpdateSelectionMode)
    ON_COMMAND(ID_EDIT_CONNECT, &CZorelView::OnConnectMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CONNECT, &CZorelView::OnUpdateConnectMode)
    ON_COMMAND(ID_EDIT_CUT_JOIN, &CZorelView::OnCutJoinMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT_JOIN, &CZorelView::OnUpdateCutJoinMode)
    ON_COMMAND(ID_EDIT_INSERT_COMMENT, &CZorelView::OnInsertCommentMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_INSERT_COMMENT, &CZorelView::OnUpdateInsertCommentMode)
    ON_COMMAND(ID_EDIT_UNDO, &CZorelView::OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, &CZorelView::OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CZorelView::OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CZorelView::OnUpdateEditRedo)
    ON_COMMAND(ID_EDIT_ALIGN_VERT, &CZorelView::OnAlignVertical)
    ON_COMMAND(ID_EDIT_ALIGN_HORZ, &CZorelView::OnAlignHorizontal)
    ON_COMMAND(ID_EDIT_DISTRIBUTE_HORZ, &CZorelView::OnDistributeHorizontal)
    ON_COMMAND(ID_EDIT_DISTRIBUTE_VERT, &CZorelView::OnDistributeVertical)
    ON_UPDATE_COMMAND_UI(ID_EDIT_ALIGN_VERT, &CZorelView::OnUpdateAlign)
    ON_UPDATE_COMMAND_UI(ID_EDIT_ALIGN_HORZ, &CZorelView::OnUpdateAlign)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DISTRIBUTE_HORZ, &CZorelView::OnUpdateAlign)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DISTRIBUTE_VERT, &CZorelView::OnUpdateAlign)
    ON_COMMAND(ID_EDIT_GOTO_BLOCK, &CZorelView::OnGoToBlock)
    ON_UPDATE_COMMAND_UI(ID_EDIT_GOTO_BLOCK, &CZorelView::OnUpdateGoToBlock)
    ON_COMMAND(ID_EDIT_BLOCK_NUMBER_EXCHANGE, &CZorelView::OnBlockNumberExchange)
    ON_UPDATE_COMMAND_UI(ID_EDIT_BLOCK_NUMBER_EXCHANGE, &CZorelView::OnUpdateBlockNumberExchange)
    ON_COMMAND(ID_EDIT_GO_TO_PARTNER, &CZorelView::OnGoToPartnerCommand)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CZorelView::OnSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CZorelView::OnUpdateSelectAll)
    ON_COMMAND(ID_EDIT_CLEAR, &CZorelView::OnEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CZorelView::OnUpdateEditClear)
    ON_COMMAND(ID_EDIT_COPY, &CZorelView::OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, &CZorelView::OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, &CZorelView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CZorelView::OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CZorelView::OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CZorelView::OnUpdateEditPaste)
    ON_COMMAND(ID_EDIT_SEPARATE, &CZorelView::OnSeparate)
    ON_COMMAND(ID_EDIT_JOIN, &CZorelView::OnJoin)
    ON_COMMAND(ID_FILE_SAVE_ALL, &CZorelView::OnSaveAllFiles)
    ON_COMMAND(ID_OPTIONS_WIRE_COLOR, &CZorelView::OnSetWireColor)
    ON_COMMAND(ID_OPTIONS_BACKGROUND_COLOR, &CZorelView::OnSetBackgroundColor)
    ON_COMMAND_EX(ID_TOOLS_DOWNLOAD, &CZorelView::OnDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_UPLOAD, &CZorelView::OnDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_RUN_STOP, &CZorelView::OnDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_CLOCK, &CZorelView::OnDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_SUMMER_TIME, &CZorelView::OnDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_WIFI, &CZorelView::OnDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_REMOTE_WIFI, &CZorelView::OnDeviceCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_DOWNLOAD, &CZorelView::OnUpdateTransfer)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_UPLOAD, &CZorelView::OnUpdateTransfer)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_RUN_STOP, &CZorelView::OnUpdateNotMonitoring)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_CLOCK, &CZorelView::OnUpdateNotOnline)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_SUMMER_TIME, &CZorelView::OnUpdateNotOnline)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_WIFI, &CZorelView::OnUpdateNotOnline)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_REMOTE_WIFI, &CZorelView::OnUpdateNotOnline)
    ON_COMMAND(ID_FILE_PRINT, &CZorelView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CZorelView::OnFilePrintPreview)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CZorelView::OnFilePrintDirect)
    ON_COMMAND(ID_VIEW_PAGE_LAYOUT, &CZorelView::OnPageLayout)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PAGE_LAYOUT, &CZorelView::OnUpdatePageLayout)
    ON_COMMAND(ID_EDIT_BLOCK_PROPERTIES, &CZorelView::OnBlockProperties)
    ON_UPDATE_COMMAND_UI(ID_EDIT_BLOCK_PROPERTIES, &CZorelView::OnUpdateBlockProperties)
    ON_MESSAGE(WM_BLOCKPARAMS, &CZorelView::OnBlockParams)
    ON_MESSAGE(WM_RUNSHEETS_AFTER_PAINT, &CZorelView::OnRunSheetsAfterPaint)
    ON_MESSAGE(WM_AFTER_PAINT, &CZorelView::OnAfterPaint)
    ON_COMMAND(ID_TOOLS_MONIT, &CZorelView::OnNoAction)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_MONIT, &CZorelView::OnUpdateMonit)
    ON_COMMAND(ID_VIEW_ADD_SYSTEM_TIME_PAGE, &CZorelView::OnNoAction)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ADD_SYSTEM_TIME_PAGE, &CZorelView::OnUpdateAddSystemTimePage)
    ON_COMMAND(ID_VIEW_UNNAMED, &CZorelView::OnNoAction)
    ON_UPDATE_COMMAND_UI(ID_VIEW_UNNAMED, &CZorelView::OnUpdateUnnamed)
END_MESSAGE_MAP()

namespace {

// Program cursors: on a pin in connect mode, connect mode, cut/join mode,
// insert comment and the others of the mouse editing.
constexpr UINT kProgramCursors[8] = {143, 192, 191, 186, 141, 135, 167, 232};
constexpr UINT kTipIcon = 133;

// Closes a control floating over the view (its window may be gone already),
// forgets the block it served and gives the mouse back.
void CloseFloatingControl(CWnd*& control, CBlockObj*& block)
{
    // Both references are cleared before DestroyWindow, so a call that comes back here during the
    // destruction finds null and does nothing. With no control open the mouse capture is left
    // alone, as it may belong to another operation.
    if (control) {
        CWnd* window = control;
        control = nullptr;
        block = nullptr;
        if (IsWindow(window->GetSafeHwnd()))
            window->DestroyWindow();
        ReleaseCapture();
    }
}

} // namespace

// Only the C++ objects are made here. The DC and the bitmap get their GDI side in OnInitialUpdate,
// which needs the window, and m_bMemDCReady stays FALSE until then.
CZorelView::CZorelView() : m_pMemDC(new CQtDC), m_pBackBuffer(new CBitmap) {}

CZorelView::~CZorelView()
{
    delete m_pTipFont;
    delete m_pMemDC;
    delete m_pBackBuffer;
    CloseAnalogSlider();
    CloseValueEntry();
}

// The cast is unchecked, so the view must be attached to a CZorelDoc. Without a document the
// result is null, which callers have to test.
CZorelDoc* CZorelView::GetDocument() const { return static_cast<CZorelDoc*>(m_pDocument); }

// A cross cast from the parent frame to an interface: null when there is no parent frame or it
// does not implement IDiagramFrame.
IDiagramFrame* CZorelView::GetDiagramFrame() const { return dynamic_cast<IDiagramFrame*>(GetParentFrame()); }

BOOL CZorelView::GetCursorClientPos(CPoint* pt) const
{
    // On FALSE the caller's point is left untouched; on TRUE it holds client coordinates, not yet
    // scrolled or zoomed.
    POINT p;
    if (!GetSafeHwnd() || !::GetCursorPos(&p))
        return FALSE;
    ScreenToClient(&p);
    *pt = p;
    return TRUE;
}

// Slider and value entry share m_pPopupBlock, so at most one of them may be open. Closing one that
// is not open leaves the block of the other in place.
void CZorelView::CloseAnalogSlider() { CloseFloatingControl(m_pAnalogSlider, m_pPopupBlock); }

void CZorelView::CloseValueEntry() { CloseFloatingControl(m_pValueEntry, m_pPopupBlock); }

int CZorelView::OpenAnalogSlider(CBlockObj* block, int, int)
{
    // A repeated request for the same block keeps the slider that is already open. If the block
    // has the value entry open instead, m_pAnalogSlider is null and the popups are exchanged.
    if (block && block == m_pPopupBlock && m_pAnalogSlider)
        return 1;
    CloseAnalogSlider();
    CloseValueEntry();
    // The block is stored after the two closings, because closing a popup clears it. It is
    // withdrawn again when the frame gives no popup, so no block stays registered without one; the
    // result is 1 either way.
    m_pPopupBlock = block;
    IDiagramFrame* frame = GetDiagramFrame();
    m_pAnalogSlider = frame ? frame->CreateValuePopup(0) : nullptr;
    if (!m_pAnalogSlider)
        m_pPopupBlock = nullptr;
    return 1;
}

int CZorelView::OpenValueEntry(CBlockObj* block, int, int)
{
    // The same scheme as OpenAnalogSlider, with popup kind 1 in place of 0.
    if (block && block == m_pPopupBlock && m_pValueEntry)
        return 1;
    CloseValueEntry();
    CloseAnalogSlider();
    m_pPopupBlock = block;
    IDiagramFrame* frame = GetDiagramFrame();
    m_pValueEntry = frame ? frame->CreateValuePopup(1) : nullptr;
    if (!m_pValueEntry)
        m_pPopupBlock = nullptr;
    return 1;
}

BOOL CZorelView::IsPowerButtonDown() const
{
    // Without a diagram frame the button counts as not pressed.
    IDiagramFrame* frame = GetDiagramFrame();
    return frame && frame->IsPowerButtonDown();
}

void CZorelView::ResetSimValues()
{
    if (IDiagramFrame* frame = GetDiagramFrame())
        frame->ResetSimValues();
}

// ------------------------------------------------------------------ creation

BOOL CZorelView::PreCreateWindow(CREATESTRUCT& cs) { return CScrollView::PreCreateWindow(cs); }

int CZorelView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the creation of the window fail.
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CWinApp* app = AfxGetApp();
    if (app) {
        m_hCursors[0] = app->LoadStandardCursor(IDC_SIZEWE);
        m_hCursors[1] = app->LoadStandardCursor(IDC_SIZENS);
        // Slots 0 and 1 hold the system's sizing cursors, so program cursor i goes to slot 2 + i:
        // the last one, i = 7, fills slot 9 of the ten.
        for (int i = 0; i < 8; ++i)
            m_hCursors[2 + i] = app->LoadCursor(kProgramCursors[i]);
        m_hTipIcon = app->LoadIcon(kTipIcon);
    }
    m_tip.Create(this);
    m_tip.SetIcon(m_hTipIcon);
    // The handle is null when the file cannot be loaded, which is why OnDestroy tests it before
    // destroying the cursor.
    m_hNoClickCursor = LoadCursorFromFile(PathJoin(GetProgramFolder(), u"noclick.ani"));
    m_pTipFont = new CFont;
    m_pTipFont->CreateFont(12, 6, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 4, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           FIXED_PITCH, u"");
    m_tip.SetTextFont(m_pTipFont);
    return 0;
}

void CZorelView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    PrepareForDocument();
    UpdateScrollSizes();
    // Guards against a second initial update: the memory DC is created once for the life of the
    // view.
    if (!m_bMemDCReady) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        m_pMemDC->CreateCompatibleDC(&dc);
        m_bMemDCReady = TRUE;
        CRect client;
        GetClientRect(&client);
        delete m_pBackBuffer;
        m_pBackBuffer = new CBitmap;
        // A window without client area, such as a minimised one, still gets a bitmap of 1 x 1,
        // since a bitmap of size 0 is no use as a buffer.
        m_pBackBuffer->CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()));
        m_bBufferStale = TRUE;
        // UpdateScrollSizes ran above before the memory DC was created, so a document that opens
        // at another zoom has it applied here.
        if (doc->m_fZoom != 1.0f)
            ::PrepareZoomDC(m_pMemDC, doc->m_fZoom);
    }
}

void CZorelView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (lHint == HINT_PROGRAM_RESTORED && m_bReady) {
        // Undo and Redo bring back the diagram size and the message-text slots of their snapshot.
        UpdateScrollSizes();
        MarkMessageTextSlots();
    }
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

void CZorelView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // Deactivation registers nothing: the view remains the active block view until another one is
    // activated or OnDestroy withdraws it.
    if (bActivate) {
        SetActiveBlockView(this);
        if (CZorelDoc* doc = GetDocument())
            GetDocumentShell().ShowSeriesName(doc->m_Machine.strSeriesName);
        // The palette's choice is the activated window's, not the one left.
        GetEditorShell().ShowPaletteChoice(m_nEditMode == EDIT_MODE_INSERT ? m_nInsertType : 0);
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

BOOL CZorelView::PreTranslateMessage(MSG* pMsg)
{
    // The tip must see the message before the base class, which may consume it.
    m_tip.RelayEvent(pMsg);
    return CScrollView::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------------ painting

BOOL CZorelView::IsActiveDiagramView() const
{
    // With a main frame window the question goes to its active child frame; without one, the
    // view's own parent frame is asked.
    CWnd* main = AfxGetMainWnd();
    auto* mainFrame = main ? DYNAMIC_DOWNCAST(CFrameWnd, main) : nullptr;
    CFrameWnd* frame = mainFrame ? mainFrame->GetActiveFrame() : GetParentFrame();
    return frame && frame->GetActiveView() == this;
}

void CZorelView::OnDraw(CDC* pDC)
{
    // An inactive view draws nothing and keeps showing its buffer. Printer output does not come
    // this way either: OnPrint draws it page by page as tiles.
    if (!IsActiveDiagramView() || pDC->IsPrinting())
        return;
    PaintDiagram(pDC);
}

// TRUE reports the background as erased. OnPaint copies finished pixels over the area to be
// repainted, so erasing first would only flicker.
BOOL CZorelView::OnEraseBkgnd(CDC*) { return TRUE; }

void CZorelView::OnPaint()
{
    // A simulation spaces its refreshes by what painting costs.
    const CSimDrawCostScope cost(m_nEditMode == EDIT_MODE_SIMULATION ? SimRun() : nullptr);
    // The paint DC is made before any early return, because it validates the update region;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    // The order matters: OnPrepareDC sets the mapping mode and scroll origin of the scroll view,
    // and the zoom mapping is then laid over it.
    OnPrepareDC(&dc);
    PrepareZoomDC(&dc);
    if (!m_bMemDCReady)
        return;
    // With the same origin and zoom in both DCs, one logical rectangle names the same pixels in
    // the buffer and in the window. The BitBlt below relies on this when it uses r for source and
    // target.
    m_pMemDC->SetViewportOrg(dc.GetViewportOrg());
    CRect clip;
    if (dc.GetClipBox(&clip) == ERROR_REGION)
        return;
    // A tick's changed blocks come as scattered rectangles: only they are drawn.
    std::vector<CRect> parts;
    dc.GetClipRects(&parts);
    // Logical units round at other zooms: a pixel more each way, which the window's clip cuts.
    for (CRect& r : parts)
        r.InflateRect(1, 1);
    CBitmap* old = m_pMemDC->SelectObject(m_pBackBuffer);
    if (m_bBufferStale) {
        // A new buffer takes the whole diagram, whether the view is active or not.
        m_bBufferStale = FALSE;
        // Removes the clip left by an earlier partial paint; otherwise parts of the new bitmap
        // would stay undrawn.
        m_pMemDC->SelectClipRect(nullptr);
        PaintDiagram(m_pMemDC);
    } else {
        m_pMemDC->SelectClipRects(parts);
        // The list is filled only while this partial draw runs, so that a draw of the whole buffer
        // finds it empty.
        m_paintAreas = parts;
        OnDraw(m_pMemDC);
        m_paintAreas.clear();
    }
    // This copy also runs for an inactive view, whose OnDraw changed nothing: it restores the
    // window from the last picture in the buffer.
    for (const CRect& r : parts)
        dc.BitBlt(r.left, r.top, r.Width(), r.Height(), m_pMemDC, r.left, r.top, SRCCOPY);
    // The buffer must not stay selected, because OnSize deletes and replaces it between paints.
    m_pMemDC->SelectObject(old);
    // A program opened at start-up writes its first undo level once it shows.
    if (CZorelDoc* doc = GetDocument(); doc && doc->m_UndoManager.HasDeferredSnapshot())
        PostAfterPaint();
}

void CZorelView::PostAfterPaint()
{
    // The flag folds many requests into one posted message. Without a window it stays clear, so a
    // later request can still post.
    if (m_bAfterPaintPosted || !GetSafeHwnd())
        return;
    m_bAfterPaintPosted = TRUE;
    ::PostMessage(m_hWnd, WM_AFTER_PAINT, 0, 0);
}

LRESULT CZorelView::OnAfterPaint(WPARAM, LPARAM)
{
    // Cleared before the work, so that a request made during it posts a new message instead of
    // being lost.
    m_bAfterPaintPosted = FALSE;
    if (CZorelDoc* doc = GetDocument())
        doc->m_UndoManager.TakeDeferredSnapshot();
    MeasureRestOfDiagram();
    return 0;
}

void CZorelView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // Size messages arrive while the window is being created, before OnInitialUpdate has made the
    // memory DC; the first buffer is made there.
    if (!m_bReady || !m_bMemDCReady)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    PrepareZoomDC(&dc);
    delete m_pBackBuffer;
    m_pBackBuffer = new CBitmap;
    m_pBackBuffer->CreateCompatibleBitmap(&dc, std::max(1, cx), std::max(1, cy));
    // Only the active view draws when painted; the others show their buffer,
    // so a new buffer starts with the diagram (Tile, Cascade, resizing). It
    // is drawn at the next paint: resizes come in bursts (a start maximised,
    // a drag of the frame's edge) and only the last one is seen.
    m_bBufferStale = TRUE;
    if (m_nEditMode == EDIT_MODE_SIMULATION)
        if (IDiagramFrame* frame = GetDiagramFrame())
            frame->ClearBarsPainted();
}

void CZorelView::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    // The Power button's return on the Simulation Control bar comes with the simulation.
    CScrollView::OnNcLButtonUp(nHitTest, point);
}

// ------------------------------------------------------------------ zoom

int CZorelView::PrepareZoomDC(CDC* pDC)
{
    // Without a document the DC is set up for zoom 1.0.
    CZorelDoc* doc = GetDocument();
    return ::PrepareZoomDC(pDC, doc ? doc->m_fZoom : 1.0f);
}

void CZorelView::UpdateScrollSizes()
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    // The scroll range is in device pixels with the zoom already worked in, hence MM_TEXT; the
    // diagram is still drawn in logical units. The window's DC takes the zoom at each paint, but
    // the memory DC keeps its mapping and has to be brought up to date here.
    m_sizeScroll = ZoomedDiagramSize(doc->m_rectDiagram, doc->m_fZoom);
    SetScrollSizes(MM_TEXT, m_sizeScroll);
    PrepareZoomDC(m_pMemDC);
}

void CZorelView::SetZoom(float zoom)
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    // The old zoom and position are read first, since the next calls change both. From 1.0 to 1.5
    // a position of (200, 100) becomes (300, 150), unless the position after the resize has a 0
    // coordinate: then the view goes to the origin.
    const float oldZoom = doc->m_fZoom;
    const CPoint oldPos = GetScrollPosition();
    ClampZoom(zoom);
    UpdateScrollSizes();
    ScrollToPosition(ScrollPositionAfterZoom(oldPos, GetScrollPosition(), oldZoom, doc->m_fZoom));
    Invalidate(FALSE);
}

void CZorelView::OnZoomIn()
{
    // In steps of a half from 1.0 and a quarter below it: 1.0 becomes 1.5 and 0.5 becomes 0.75.
    // Limiting the value is left to SetZoom.
    if (CZorelDoc* doc = GetDocument())
        SetZoom(ZoomInStep(doc->m_fZoom));
}

void CZorelView::OnZoomOut()
{
    if (CZorelDoc* doc = GetDocument())
        SetZoom(ZoomOutStep(doc->m_fZoom));
}

void CZorelView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    CZorelDoc* doc = GetDocument();
    // Disabled at the upper limit, and without a document.
    pCmdUI->Enable(doc && CanZoomIn(doc->m_fZoom));
}

void CZorelView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    CZorelDoc* doc = GetDocument();
    pCmdUI->Enable(doc && CanZoomOut(doc->m_fZoom));
}

// ------------------------------------------------------------------ commands

void CZorelView::OnPaletteInsert()
{
    // A running simulation or online test ends first.
    EndSimulation();
    EndOnlineTestMode();
    CEditorShell& shell = GetEditorShell();
    // The palette's mode is stored after both runs have been ended, so that nothing their end does
    // to m_nEditMode can replace it. Modes other than insert leave the stored block type as it
    // was.
    m_nEditMode = shell.GetPaletteMode();
    if (m_nEditMode == EDIT_MODE_INSERT) {
        m_nInsertType = shell.GetPaletteKind();
        m_nConnectPoints = 0;
        Invalidate(FALSE);
    }
}

void CZorelView::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    // Saving is off in the two running modes, simulation and online test; Save As shares this
    // test.
    pCmdUI->Enable(m_nEditMode != EDIT_MODE_SIMULATION && m_nEditMode != EDIT_MODE_ONLINE_TEST);
}

// ------------------------------------------------------------------ teardown

void CZorelView::OnDestroy()
{
    // The clock stops (and its thread is joined) before anything it drives goes.
    if (m_nEditMode == EDIT_MODE_SIMULATION)
        if (IDiagramFrame* frame = GetDiagramFrame())
            if (CSimTicker* ticker = frame->GetSimTicker())
                ticker->Stop();
    // The global must not keep pointing to a view that is going. m_bMonitoring is reset with it,
    // as it would otherwise keep commands such as Page Layout disabled in the document.
    if (g_pOnlineTestView == this) {
        g_pOnlineTestView = nullptr;
        if (CZorelDoc* doc = GetDocument())
            doc->m_bMonitoring = 0;
    }
    // Reset only now, because the ticker test above needs the mode the view was in.
    m_nEditMode = EDIT_MODE_SELECT;
    // The balloon goes first: it draws with the icon and the font released below.
    m_tip.ShowText(CString());
    if (m_tip.GetSafeHwnd())
        m_tip.DestroyWindow();
    if (m_hTipIcon)
        DestroyIcon(m_hTipIcon);
    m_hTipIcon = nullptr;
    if (m_hNoClickCursor)
        DestroyCursor(m_hNoClickCursor);
    m_hNoClickCursor = nullptr;
    // This frees the GDI font only; the CFont object is deleted by the destructor.
    if (m_pTipFont)
        m_pTipFont->DeleteObject();

    CZorelDoc* doc = GetDocument();
    CEditorShell& shell = GetEditorShell();
    // m_pRunTime is null in a view that never ran a simulation. The serial and TCP workers stop
    // here, before the simulation tables are cleared and the device port is closed below.
    if (m_pRunTime) {
        m_pRunTime->StopSerialWorkers();
        m_pRunTime->StopTcpWorkers();
        m_pRunTime->StopTcpServer(doc);
    }
    if (shell.GetServedTablesDocument()) {
        if (doc && doc->GetSimTables().IsBuilt())
            doc->ClearSimTables();
        shell.SetServedTablesDocument(nullptr);
    }
    if (m_pRunTime)
        m_pRunTime->StopSyncThread();
    shell.CloseDevicePort();
    // Only a view that ran something clears the log: closing another window,
    // such as the converted copy a ladder download sent, keeps what it says.
    if (m_pRunTime) {
        m_pRunTime->ClearPendingText();
        shell.InfoWindowClear();
        m_pRunTime->RestoreThreadPriority();
    }

    // The modeless sheets have this view as their host, so they are closed while its window still
    // exists.
    CloseParamSheets();

    // The registration is withdrawn only if it is this view's own: another view may have been
    // activated meanwhile. The cast gives the interface pointer that was registered.
    if (GetActiveBlockView() == static_cast<IBlockView*>(this))
        SetActiveBlockView(nullptr);
    CScrollView::OnDestroy();
}

void CZorelView::PostNcDestroy()
{
    // The edit lock belongs to the document, so it is released here rather than left set after the
    // view that held it.
    if (CZorelDoc* doc = GetDocument(); doc && doc->m_bEditLock) {
        doc->m_bEditLock = 0;
        m_nEditMode = EDIT_MODE_SELECT;
    }
    // The workers were joined in OnDestroy: nothing of the run is left running.
    if (m_pRunTime)
        m_pRunTime->OnViewClosed(this);
    // The base class deletes the view in this call, so it has to stay last and no member may be
    // touched after it.
    CScrollView::PostNcDestroy();
}

// ------------------------------------------------------------------ printing

namespace {

constexpr const char16_t* kPictureTooLarge = u"The diagram is too large to be printed at this zoom. Choose a smaller zoom.";

} // namespace

BOOL CZorelView::RunPrintSetup()
{
    CPrintSetupDlg dlg(this);
    // Cancel leaves every earlier print setting in force. On OK the choices go to m_capBitmap,
    // which later draws and prints the tiles.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    m_capBitmap.m_nPrintOption1 = dlg.m_nPaperCode;
    m_capBitmap.m_dPrintScale = dlg.m_dScale;
    m_capBitmap.m_nPrintOption2 = dlg.m_nOrientation;
    m_capBitmap.m_nPrintOption3 = dlg.m_nScaleMode;
    m_nPrintParameters = dlg.m_bPrintParameters;
    return TRUE;
}

BOOL CZorelView::PreparePrintPicture()
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // The picture has the size of the scroll area at the current zoom, so a larger zoom needs
    // larger tiles. A page count of 0 is taken as 1.
    m_capBitmap.m_nCapWidth = m_sizeScroll.cx;
    m_capBitmap.m_nCapHeight = m_sizeScroll.cy;
    m_capBitmap.m_nPagesAcross = std::max(1, doc->m_nPageLayout[0]);
    m_capBitmap.m_nPagesDown = std::max(1, doc->m_nPageLayout[1]);
    // Every tile has the size of the first: when it can be made, all can.
    const CRect first = m_capBitmap.TileRect(1);
    CBitmap probe;
    BOOL fits = FALSE;
    try {
        // The probe is only a trial and is freed on return; the real tiles are made one at a time
        // in DrawPrintPage. Running out of memory counts as a tile that does not fit and gives the
        // same message.
        fits = !first.IsRectEmpty() && probe.CreateBitmap(first.Width(), first.Height());
    } catch (const std::bad_alloc&) {
        fits = FALSE;
    }
    if (!fits)
        AfxMessageBox(kPictureTooLarge, MB_ICONSTOP);
    return fits;
}

BOOL CZorelView::DrawPrintPage(UINT nPage, CBitmap* pTile)
{
    BOOL drawn = FALSE;
    // A client DC needs a window; without one the tile is drawn with no screen DC. The callback
    // hears only of pages that were really drawn.
    if (GetSafeHwnd()) {
        CClientDC screen(this);
        drawn = m_capBitmap.DrawTile(*this, &screen, nPage, pTile);
    } else {
        drawn = m_capBitmap.DrawTile(*this, nullptr, nPage, pTile);
    }
    if (drawn && m_onPrintPageDrawn)
        m_onPrintPageDrawn(nPage, *pTile);
    return drawn;
}

void CZorelView::OnFilePrint()
{
    if (!GetEditorShell().HasDefaultPrinter()) {
        AfxMessageBox(IDS_NO_PRINTER, MB_ICONINFORMATION);
        return;
    }
    ClearAllSelections(); // no selection marks on paper
    Invalidate(FALSE);
    // Right after a preview the setup chosen there is used for one print without asking; the flag
    // is then set again, so the next Print asks.
    if (m_bAskPrintSetup) {
        m_nPrintOriginX = m_sizeScroll.cx;
        m_nPrintOriginY = m_sizeScroll.cy;
        if (!RunPrintSetup())
            return;
    } else {
        m_bAskPrintSetup = TRUE;
    }
    if (PreparePrintPicture())
        CScrollView::OnFilePrint();
}

void CZorelView::OnFilePrintPreview()
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    ClearAllSelections();
    // The zoom goes back to 1.0 before m_sizeScroll is read, because SetZoom recomputes it; the
    // preview is measured at full size. The view stays at 1.0 afterwards.
    if (doc->m_fZoom != 1.0f)
        SetZoom(1.0f);
    Invalidate(FALSE);
    m_nPrintOriginX = m_sizeScroll.cx;
    m_nPrintOriginY = m_sizeScroll.cy;
    if (!RunPrintSetup())
        return;
    // Set only after the setup was confirmed, so a cancelled one leaves the next Print asking as
    // usual.
    m_bAskPrintSetup = FALSE;
    if (PreparePrintPicture())
        CScrollView::OnFilePrintPreview();
}

void CZorelView::OnFilePrintDirect()
{
    // Prints with the settings already in m_capBitmap and shows no setup. The printer is looked
    // for in OnPreparePrinting.
    ClearAllSelections(); // no selection marks on paper
    if (PreparePrintPicture())
        CScrollView::OnFilePrintDirect();
}

BOOL CZorelView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // FALSE ends the print job before it starts. The check stands here too because preview and
    // direct printing do not make it themselves.
    if (!GetEditorShell().HasDefaultPrinter()) {
        AfxMessageBox(IDS_NO_PRINTER, MB_ICONINFORMATION);
        return FALSE;
    }
    // The print dialog offers the pages of the layout.
    if (CZorelDoc* doc = GetDocument())
        pInfo->SetMaxPage(static_cast<UINT>(doc->m_nPageLayout[0] * doc->m_nPageLayout[1]));
    return DoPreparePrinting(pInfo);
}

void CZorelView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    // Runs after the print dialog and before the first page. A layout of 3 across and 2 down gives
    // pages 1 to 6, and the tile grid is set to the same counts so that page numbers and tiles
    // agree.
    const int across = std::max(1, doc->m_nPageLayout[0]);
    const int down = std::max(1, doc->m_nPageLayout[1]);
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<UINT>(across * down));
    m_capBitmap.m_nPagesAcross = across;
    m_capBitmap.m_nPagesDown = down;
}

void CZorelView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // Only the page in hand is drawn, and it goes with the page.
    CBitmap tile;
    // When the tile cannot be drawn, nothing is put on this page.
    if (!pInfo || !DrawPrintPage(pInfo->m_nCurPage, &tile))
        return;
    CZorelDoc* doc = GetDocument();
    m_capBitmap.PrintPage(pDC, tile, pInfo, doc ? &doc->m_rectMargins : nullptr);
}

// Nothing to release: each tile is a local of OnPrint and is gone with its page.
void CZorelView::OnEndPrinting(CDC*, CPrintInfo*) {}

// ------------------------------------------------------------------ page layout

void CZorelView::OnPageLayout()
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    CPageLayoutDlg dlg(this);
    dlg.m_pDocument = doc;
    dlg.m_nHorizontal = doc->m_nPageLayout[0];
    dlg.m_nVertical = doc->m_nPageLayout[1];
    if (dlg.DoModal() != IDOK)
        return;
    // The diagram is always whole pages: with a page of 800 x 600 units, 2 across and 3 down give
    // a right edge of 1600 and a bottom of 1800. Rectangle and page counts must change together,
    // as scrolling follows the one and printing the other.
    doc->m_rectDiagram.right = doc->m_sizeScreen.cx * dlg.m_nHorizontal;
    doc->m_rectDiagram.bottom = doc->m_sizeScreen.cy * dlg.m_nVertical;
    doc->m_nPageLayout[0] = dlg.m_nHorizontal;
    doc->m_nPageLayout[1] = dlg.m_nVertical;
    doc->SetModifiedFlag(TRUE);
    // Comes after the new rectangle is stored, because the scroll size is computed from it.
    UpdateScrollSizes();
    Invalidate(FALSE);
}

void CZorelView::OnUpdatePageLayout(CCmdUI* pCmdUI)
{
    CZorelDoc* doc = GetDocument();
    // The layout cannot be changed while the document is being monitored.
    pCmdUI->Enable(doc && !doc->m_bMonitoring);
}
