/*
 * Shows a scrolling palette of items and reports the chosen one to the main window. Painting and
 * hit testing both fetch a fresh context from the active diagram, so they follow a change of
 * document without being told. The tab index and the chosen kind are the view's own state: a tab
 * change clears the choice and sends WM_PALETTE_ITEM with 0, a click on an item stores its kind
 * and sends 1 with it.
 */
#include "app/workspaceview.h"

#include "app/appglobals.h"
#include "app/diagramhooks.h"
#include "app/mainfrm.h"
#include "app/palettedraw.h"
#include "app/zorelapp.h"

#include "document/zoreldoc.h"
#include "platform/ui/qtdc.h"
#include "resources/app_ids.h"

IMPLEMENT_DYNCREATE(CWorkspaceView, CScrollView)

BEGIN_MESSAGE_MAP(CWorkspaceView, CScrollView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

PaletteContext GetActivePaletteContext()
{
    PaletteContext ctx;
    // The global machine type holds only until a document is found; the document's own type then
    // replaces it.
    ctx.wMachineType = g_wCurrentMachineType;
    CMainFrame* frame = AfxGetMainFrame();
    IDiagramViewState* view = frame ? frame->GetActiveViewState() : nullptr;
    if (CZorelDoc* doc = view ? view->GetDiagramDocument() : nullptr) {
        ctx.bHasDocument = TRUE;
        ctx.nMode = doc->m_nMode;
        ctx.wMachineType = doc->m_Machine.MachineType;
    }
    return ctx;
}

CWorkspaceView::CWorkspaceView() = default;

BOOL CWorkspaceView::DestroyWindow() { return CWnd::DestroyWindow(); }

BOOL CWorkspaceView::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CWorkspaceView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(30, 1500));
}

BOOL CWorkspaceView::HitTestPaletteItem(int* pbFlag, int* pKind, int x, int y) const
{
    // Expects content coordinates, so the mouse handlers add the scroll position: a click at y =
    // 20 in a view scrolled by 300 tests y = 320.
    return HitTestPalette(GetActivePaletteContext(), m_nTabIndex, x, y, pbFlag, pKind);
}

void CWorkspaceView::OnTabSelected(int nTabIndex)
{
    m_nTabIndex = nTabIndex;
    // Cleared first, because SendMessage returns only after the main window has handled the
    // message.
    m_nChosenKind = 0;
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_PALETTE_ITEM, 0, 0);
}

void CWorkspaceView::OnDraw(CDC* pDC)
{
    // The client rectangle in content coordinates: once scrolled, a fill at
    // the window's own coordinates would leave the bottom unpainted.
    CRect client;
    GetClientRect(&client);
    pDC->DPtoLP(&client);
    CMainFrame* frame = AfxGetMainFrame();
    // Filled before the early return below, so a tab that shows nothing still gets its background.
    pDC->FillSolidRect(&client, frame ? frame->m_crFrameBg : RGB(255, 255, 255));
    const PaletteContext ctx = GetActivePaletteContext();
    // Tabs from Aux on show nothing for a program of an older module.
    if (ctx.bHasDocument && ctx.wMachineType < 0x5188 && m_nTabIndex >= kPaletteTabAux)
        return;
    DrawPaletteItems(pDC, m_nTabIndex, ctx.nMode, ctx.Series(), m_nChosenKind, g_nLanguage);
}

// TRUE reports the background as erased; OnDraw fills the whole client area itself, which avoids a
// flicker between the two.
BOOL CWorkspaceView::OnEraseBkgnd(CDC*) { return TRUE; }

void CWorkspaceView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonDown(nFlags, point);
    const CPoint pos = GetScrollPosition();
    int flag = 0, kind = 0;
    if (!HitTestPaletteItem(&flag, &kind, point.x + pos.x, point.y + pos.y))
        return;
    // The handler runs inside SendMessage and may destroy this window, so the handle is kept in a
    // local and checked before the repaint.
    const HWND h = m_hWnd;
    m_nChosenKind = kind;
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_PALETTE_ITEM, 1, kind);
    if (IsWindow(h))
        Invalidate(FALSE);
}

void CWorkspaceView::OnLButtonUp(UINT nFlags, CPoint point) { CScrollView::OnLButtonUp(nFlags, point); }

void CWorkspaceView::OnMouseMove(UINT nFlags, CPoint point)
{
    const CPoint pos = GetScrollPosition();
    int flag = 0, kind = 0;
    const BOOL over = HitTestPaletteItem(&flag, &kind, point.x + pos.x, point.y + pos.y);
    if (CZorelApp* app = AfxGetZorelApp()) {
        const HCURSOR want = over ? app->m_hcurNoPin : app->m_hcurArrow;
        // A null cursor leaves the present one, and SetCursor is called only on a change.
        if (want && GetCursor() != want)
            SetCursor(want);
    }
    Invalidate(FALSE);
    CScrollView::OnMouseMove(nFlags, point);
}

void CWorkspaceView::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    // Resets the values only for a diagram in simulation mode whose power button is down; the base
    // class gets the message in either case.
    if (CMainFrame* frame = AfxGetMainFrame())
        if (IDiagramViewState* view = frame->GetActiveViewState())
            if (view->GetEditMode() == EDIT_MODE_SIMULATION && view->IsPowerButtonDown())
                view->ResetSimValues();
    CScrollView::OnNcLButtonUp(nHitTest, point);
}

int CWorkspaceView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CWorkspaceView::OnSetFocus(CWnd* pOldWnd) { CWnd::OnSetFocus(pOldWnd); }
