// Views of documents, the scrolling view, printing and the MDI document
// template that makes document, child frame and view.
#pragma once

#include "platform/ui/frame.h"

#include <memory>

class QPrinter;
class CQtDC;

// What the print loop knows about a print job.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw; // the printable area of the page, device units
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1;
    UINT m_nToPage = 0xFFFF;
    std::unique_ptr<QPrinter> m_pPrinter;
};

// The pages that open print previews hold drawn at this moment: a preview
// keeps only the page or two it shows, and nothing once it is closed.
int AfxPrintPreviewPagesHeld();

class CView : public CWnd, public IDocumentView {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // After the frame is made: OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed: repaint.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    // Drawn over the window after every paint, for outlines that follow the
    // mouse (the original inverted them on the screen). Call UpdateOverlay
    // when they change.
    virtual void OnDrawOverlay(CDC* pDC);
    void UpdateOverlay();

    // ---- printing
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Asks for a printer (the print dialog); FALSE when cancelled or none exists.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnFilePrint();
    void OnFilePrintDirect();
    // The preview draws the page or two it shows when they come into view;
    // its Print closes it and sends the Print command to the view.
    void OnFilePrintPreview();
    // Runs the print loop on a printer already chosen (tests print to a file).
    BOOL PrintTo(QPrinter* printer, BOOL bPreview = FALSE);

    // ---- document link
    CView* GetView() override { return this; }
    CFrameWnd* GetParentFrameOfView() const override { return GetParentFrame(); }
    void DestroyViewFrame() override;
    void ActivateViewFrame() override;
    void OnDocumentTitleChanged() override;
    void OnDocumentDeleted() override { m_pDocument = nullptr; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    // A click makes the view (and its child frame) active.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;

protected:
    void OnAfterPaint() override;
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    static const SIZE sizeDefault;

    // Sizes in logical units of the mapping mode (MM_TEXT: pixels);
    // sizeDefault: a tenth of the total (page) and of the page (line).
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    void CenterOnPoint(CPoint ptCenter);
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;

protected:
    void UpdateBars();
    void OnScroll(int bar, UINT code);
    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
};

// The document template of a multiple-document program: a document class,
// its child frame class and its view class, the menu and accelerators
// registered under the resource id.
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                      const CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
    void DestroyFrame(CFrameWnd* pFrame) override;
    HMENU m_hMenuShared = nullptr;

private:
    CMenu m_menu;
};
