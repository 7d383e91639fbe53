/*
 * A text given with a screen point starts a delay timer. When it fires, the window is measured,
 * cut to a rounded body with a tail, placed and shown without activation, and a second timer then
 * hides it once the cursor has left the point, as relayed mouse messages also do. The size is
 * worked out afresh for placing and for painting, so shape and drawing agree only while text, font
 * and icon stay the same between the two.
 */
#include "app/controls/balloontip.h"

#include "platform/ui/qtdc.h"

namespace {
// Margins of the text inside the body, the gap after the icon, the tail.
constexpr int kMarginX = 12;
constexpr int kMarginY = 10;
constexpr int kIconGap = 5;
constexpr int kTail = 25;
} // namespace

CBalloonTip::CBalloonTip() = default;

CBalloonTip::~CBalloonTip()
{
    // Done here because in the base destructor virtual calls no longer reach this class, so
    // OnDestroy would not stop the timer.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CBalloonTip::Create(CWnd* pOwner)
{
    if (!CreateEx(0, u"BalloonTip", u"", WS_POPUP, 0, 0, 0, 0, pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    m_pFont = CDC::StockFontObject(DEFAULT_GUI_FONT);
    return TRUE;
}

void CBalloonTip::SetIcon(HICON hIcon)
{
    m_hIcon = hIcon;
    SIZE s{0, 0};
    // The icon's real size: our icons carry no hot spot to derive it from.
    if (hIcon)
        GetIconSize(hIcon, &s);
    m_cxIcon = s.cx;
    m_cyIcon = s.cy;
    if (hIcon && GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CBalloonTip::SetTextFont(CFont* pFont)
{
    m_pFont = pFont;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CBalloonTip::ShowText(const CString& text, const POINT* pPoint)
{
    if (pPoint) {
        m_ptTip = *pPoint;
    } else {
        POINT p{0, 0};
        GetCursorPos(&p);
        m_ptTip = p;
    }
    m_strText = text;
    // Point and text are kept even without a window; the timer alone needs one.
    if (!GetSafeHwnd())
        return;
    if (!text.IsEmpty()) {
        // Setting the same id again restarts the delay, so of several texts in quick succession
        // the last one is shown.
        m_nTimer = SetTimer(kShowTimer, static_cast<UINT>(m_nDelay));
    } else if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
}

void CBalloonTip::RelayEvent(const MSG* pMsg)
{
    if (!pMsg || !GetSafeHwnd())
        return;
    switch (pMsg->message) {
    case WM_MOUSEMOVE: {
        POINT p{0, 0};
        GetCursorPos(&p);
        // Mouse-move messages can arrive without any movement, so the position decides.
        if (CPoint(p) != m_ptTip)
            Hide();
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Hide(); break;
    default: break;
    }
}

void CBalloonTip::Hide()
{
    // A delay still running is not stopped: the balloon may yet appear.
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
}

CSize CBalloonTip::CalcBodySize()
{
    CClientDC dc(this);
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    CRect r(0, 0, 0, 0);
    dc.DrawText(m_strText, &r, DT_CALCRECT | DT_LEFT | DT_TOP | DT_NOPREFIX);
    if (old)
        dc.SelectObject(old);
    // Text of 80 by 16 with a 32 by 32 icon gives 80 + 24 + 32 + 5 = 141 wide and max(36, 52) = 52
    // high.
    int w = r.Width() + 2 * kMarginX;
    int h = r.Height() + 2 * kMarginY;
    if (m_hIcon && m_cxIcon > 0) {
        w += m_cxIcon + kIconGap;
        // The icon sits inside the margins, so the body holds it whole.
        h = std::max(h, m_cyIcon + 2 * kMarginY);
    }
    return CSize(w, h);
}

void CBalloonTip::MakeShape(CRgn& rgn, int w, int h)
{
    CRgn body;
    body.CreateRoundRectRgn(0, 0, w, h, 12, 10);
    // The tail's base is sunk 10 into the body so that the union has no gap. A body of 100 by 40
    // gets the points (88, 30), (88, 55) and (63, 30).
    const POINT tail[3] = {{w - 12, h - 10}, {w - 12, h + 15}, {w - 37, h - 10}};
    CRgn triangle;
    triangle.CreatePolygonRgn(tail, 3, ALTERNATE);
    rgn.CombineRgn(&body, &triangle, RGN_OR);
}

void CBalloonTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kShowTimer) {
        // A timer repeats until killed, and the delay has to fire once.
        KillTimer(kShowTimer);
        m_nTimer = 0;
        const CSize body = CalcBodySize();
        CRgn rgn;
        MakeShape(rgn, body.cx, body.cy);
        SetWindowRgn(this, &rgn, FALSE);
        // Puts the tail's tip exactly on the point: for a body of 100 by 40 and the point (300,
        // 200) the window goes to (212, 145), where the tip at (88, 55) meets it.
        SetWindowPos(&wndTopMost, m_ptTip.x - body.cx + 12, m_ptTip.y - (body.cy + kTail) + 10, body.cx,
                     body.cy + kTail, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Invalidate();
        m_nTimer = SetTimer(kCheckTimer, 500);
    } else if (nIDEvent == kCheckTimer) {
        POINT p{0, 0};
        GetCursorPos(&p);
        if (CPoint(p) != m_ptTip) {
            KillTimer(kCheckTimer);
            m_nTimer = 0;
            Hide();
        }
    }
}

void CBalloonTip::OnPaint()
{
    CPaintDC dc(this);
    const CSize body = CalcBodySize();
    CRgn rgn;
    MakeShape(rgn, body.cx, body.cy);
    CBrush face(GetSysColor(COLOR_WINDOW));
    CBrush frame(GetSysColor(COLOR_SCROLLBAR));
    CBrush line(GetSysColor(COLOR_WINDOWTEXT));
    FillRgn(&dc, &rgn, &face);
    // The one-pixel line is drawn over the three-pixel frame, leaving two pixels of the lighter
    // colour inside it.
    FrameRgn(&dc, &rgn, &frame, 3, 3);
    FrameRgn(&dc, &rgn, &line, 1, 1);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    const int left = kMarginX + (m_hIcon && m_cxIcon > 0 ? m_cxIcon + kIconGap : 0);
    CRect r(left, kMarginY, body.cx, body.cy);
    dc.DrawText(m_strText, &r, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_NOCLIP);
    if (old)
        dc.SelectObject(old);
    if (m_hIcon && m_cxIcon > 0)
        DrawIconEx(&dc, kMarginX, kMarginY, m_hIcon, m_cxIcon, m_cyIcon);
}

void CBalloonTip::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CWnd::OnDestroy();
}

int CBalloonTip::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }
