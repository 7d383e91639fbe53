// A balloon-shaped popup with a short message and an optional icon, its tail
// pointing at a screen point. It appears after the cursor rested there for
// half a second and goes at the next mouse move or button press.
#pragma once

#include "platform/ui/sysdraw.h"
#include "platform/ui/wnd.h"

class CBalloonTip : public CWnd {
public:
    CBalloonTip();
    ~CBalloonTip() override;

    // The popup, owned by pOwner; the system's GUI font until the owner sets one.
    BOOL Create(CWnd* pOwner);
    // The icon left of the text (nullptr: none); drawn at its real size.
    void SetIcon(HICON hIcon);
    // The font of the text; the window is redrawn at once when it exists.
    void SetTextFont(CFont* pFont);
    // Shows the text at the point (nullptr: the cursor) after the delay; an
    // empty text cancels a pending balloon.
    void ShowText(const CString& text, const POINT* pPoint = nullptr);
    // Fed every message the owner pre-translates: moves and clicks hide it.
    void RelayEvent(const MSG* pMsg);

    const CString& GetText() const { return m_strText; }
    CPoint GetPoint() const { return m_ptTip; }
    // The body's width and height for the current text, font and icon.
    CSize CalcBodySize();
    // The window's shape for a body of w by h: rounded body and tail.
    static void MakeShape(CRgn& rgn, int w, int h);

    static constexpr UINT_PTR kShowTimer = 100;
    static constexpr UINT_PTR kCheckTimer = 101;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

private:
    void Hide();

    int m_nDelay = 500;
    CPoint m_ptTip;
    CString m_strText;
    UINT_PTR m_nTimer = 0;
    HICON m_hIcon = nullptr;
    int m_cxIcon = 0;
    int m_cyIcon = 0;
    CFont* m_pFont = nullptr;
};
