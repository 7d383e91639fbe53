// An owner-drawn push button with an icon (a second one for the other state)
// and its caption: flat until the mouse is over it, optionally a toggle, with
// a tool-tip and its own face and text colours. It takes over template
// buttons by subclassing, whatever style they had.
#pragma once

#include "platform/ui/controls.h"

class CImageButton : public CButton {
    DECLARE_DYNAMIC(CImageButton)
public:
    CImageButton();
    ~CImageButton() override;

    enum Alignment : BYTE { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2, ST_ALIGN_TOPLEFT = 3 };
    enum ColorIndex : BYTE { BTNST_COLOR_BK_IN = 0, BTNST_COLOR_FG_IN, BTNST_COLOR_BK_OUT, BTNST_COLOR_FG_OUT,
                             BTNST_COLOR_BK_FOCUS, BTNST_COLOR_FG_FOCUS, BTNST_MAX_COLORS };
    // Results of the setters.
    enum : DWORD { BTNST_OK = 0, BTNST_INVALIDRESOURCE = 1, BTNST_FAILEDMASK = 2, BTNST_INVALIDINDEX = 3,
                   BTNST_INVALIDALIGN = 4, BTNST_BADPARAM = 5 };

    // Icons from the resources (second 0: none), at their real size.
    DWORD SetIcons(UINT nIconIn, UINT nIconOut = 0);
    DWORD SetFlatLook(BOOL bFlat = TRUE, BOOL bRepaint = TRUE);
    DWORD SetAlignment(BYTE byAlign, BOOL bRepaint = TRUE);
    DWORD SetChecked(BOOL bChecked, BOOL bRepaint = TRUE);
    BOOL GetChecked() const { return m_bChecked; }
    // Adds the same amount to red, green and blue, cut so that none leaves 0..255.
    DWORD OffsetColor(BYTE byColorIndex, short shOffset, BOOL bRepaint = TRUE);
    COLORREF GetColor(BYTE byColorIndex) const { return byColorIndex < BTNST_MAX_COLORS ? m_crColors[byColorIndex] : 0; }
    void SetTipText(const CString& text, BOOL bActivate = TRUE);
    void SetIconId(int nId) { m_nIconId = nId; }
    int GetIconId() const { return m_nIconId; }
    BOOL IsCheckBoxMode() const { return m_bIsCheckBox; }
    BOOL IsDefaultButton() const { return m_bIsDefault; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    virtual void PaintFace(CDC* pDC, CRect* pRect);
    virtual void PaintFrame(CDC* pDC, CRect* pRect);
    virtual void PaintIcon(CDC* pDC, BOOL bHasCaption, RECT* rpItem, CRect* rpCaption, BOOL bPressed, BOOL bDisabled);
    virtual void PaintCaption(CDC* pDC, const CString& caption, RECT* rpCaption, BOOL bPressed, BOOL bDisabled);

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ResetColors(BOOL bRepaint);
    void PlaceImage(BOOL bHasCaption, const RECT* rpItem, CRect* rpCaption, BOOL bPressed, int w, int h, CRect* rpImage);
    void CancelHover();
    void FreeIcons();

    CPoint m_ptImageMargin{3, 3};
    CPoint m_ptPressedOffset{1, 1};
    BOOL m_bIsFlat = TRUE;
    BOOL m_bMouseOnButton = FALSE;
    BOOL m_bIsPressed = FALSE;
    BOOL m_bIsFocused = FALSE;
    BOOL m_bIsDisabled = FALSE;
    BOOL m_bIsDefault = FALSE;
    BOOL m_bIsCheckBox = FALSE;
    BYTE m_byAlign = ST_ALIGN_HORIZ;
    BOOL m_bDrawBorder = TRUE;
    BOOL m_bDrawFlatFocus = FALSE;
    COLORREF m_crColors[BTNST_MAX_COLORS] = {};
    int m_nIconId = 0;
    BOOL m_bAlwaysTrack = TRUE;
    BOOL m_bChecked = FALSE;
    UINT m_nTypeStyle = 0x1F;
    HICON m_hIcon[2] = {nullptr, nullptr};
    SIZE m_szIcon[2] = {{0, 0}, {0, 0}};
};
