// The diagram view: one program document drawn on a scrolling window through
// a back buffer, with zoom, the palette's insert command and the teardown of
// what a simulation left with it.
#pragma once

#include "app/diagramhooks.h"
#include "editor/viewbase.h"
#include "editor/viewruntime.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/view.h"

#include <memory>


class CZorelView : public CScrollView, public CDiagramViewBase, public IDiagramViewState {
    DECLARE_DYNCREATE(CZorelView)
public:
    CZorelView();
    ~CZorelView() override;

    CZorelDoc* GetDocument() const;

    // ---- CDiagramViewBase / IBlockView
    CZorelDoc* GetZorelDoc() const override { return GetDocument(); }
    IDiagramFrame* GetDiagramFrame() const override;
    BOOL GetCursorClientPos(CPoint* pt) const override;
    int GetEditMode() const override { return m_nEditMode; }

    // ---- IDiagramViewState
    CZorelDoc* GetDiagramDocument() const override { return GetDocument(); }
    void CloseAnalogSlider() override;
    void CloseValueEntry() override;
    BOOL IsAnalogSlider(const CWnd* wnd) const override { return wnd && wnd == m_pAnalogSlider; }
    BOOL IsValueEntry(const CWnd* wnd) const override { return wnd && wnd == m_pValueEntry; }

    // ---- window
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;

    // ---- zoom and scrolling
    int PrepareZoomDC(CDC* pDC);
    void UpdateScrollSizes();
    void SetZoom(float zoom);
    // Is this the active view of the main window's active child frame?
    BOOL IsActiveDiagramView() const;

    // ---- commands
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnPaletteInsert();
    void OnUpdateFileSave(CCmdUI* pCmdUI);

    // ---- members of the window side
    CQtDC* m_pMemDC = nullptr;
    CBitmap* m_pBackBuffer = nullptr;
    BOOL m_bMemDCReady = FALSE;
    // Modeless parameter sheets opened during simulation (windows, not owned here).
    CObList m_modelessSheets;
    CObList m_modelessLadSheets;
    CWnd* m_pMsgTextsSheet = nullptr;
    CWnd* m_pTrendSheet = nullptr;
    // Value popups of the simulation.
    CWnd* m_pAnalogSlider = nullptr;
    CWnd* m_pValueEntry = nullptr;
    CByteArray m_workBuffer;
    // What a simulation started from this view left with it; null before.
    std::unique_ptr<IViewRunTime> m_pRunTime;
    CFont* m_pTipFont = nullptr;
    HCURSOR m_hCursors[10] = {};
    HCURSOR m_hNoClickCursor = nullptr;
    HICON m_hTipIcon = nullptr;

    DECLARE_MESSAGE_MAP()
};
