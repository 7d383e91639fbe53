// A page of the block palette in the WorkBox bar: one view per tab, made by
// the bar from its runtime class. It shows the kinds of its tab for the
// active diagram (read afresh at every paint and click) and tells the main
// frame which kind the user chose.
#pragma once

#include "app/palettelists.h"

#include "platform/ui/view.h"

class CWorkspaceView : public CScrollView {
    DECLARE_DYNCREATE(CWorkspaceView)
public:
    CWorkspaceView();

    int m_nTabIndex = 0;    // set when its tab is chosen
    int m_nChosenKind = 0;  // the kind clicked last; 0 none

    CRect GetItemRect(int i) const { return PaletteItemRect(i); }
    // x, y in content coordinates.
    BOOL HitTestPaletteItem(int* pbFlag, int* pKind, int x, int y) const;
    // Its tab was chosen: it forgets its choice and the diagram goes back to selection.
    void OnTabSelected(int nTabIndex);

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
    // The palette never becomes the frame's active view: the diagram keeps its place.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    DECLARE_MESSAGE_MAP()
};

// The active diagram as the palette sees it: its mode and machine type, or
// FBD and the application's current machine type without one.
PaletteContext GetActivePaletteContext();
