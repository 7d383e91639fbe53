/*
 * Shows hints for registered controls, driven by relayed messages and two timers. A move onto a
 * tool makes it current and starts the delay; if the cursor is still there when it ends, the text
 * is fetched, measured, placed and shown, and a repeating check decides how long it stays.
 * m_pCurrent and m_bHidden carry the state between these steps: hiding leaves the tool current, so
 * the hint does not come back until the cursor has been elsewhere. Create has to come before
 * AddTool, which needs the owner, and the window owns the tools it makes.
 */
#include "app/controls/ctrltipwnd.h"

#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

#include <algorithm>

namespace {
constexpr UINT_PTR kDelayTimer = 1;
constexpr UINT_PTR kCheckTimer = 2;
// The top byte is unused in an RGB colour, so this mark cannot be mistaken for a real one.
constexpr COLORREF kSystemColour = 0xFF000000;

// The window itself counts as inside, and so does a child of a compound control, such as the edit
// field of a combo box. A null window gives false.
bool IsInside(const CWnd* w, HWND ancestor)
{
    for (const CWnd* p = w; p; p = p->GetParent()) {
        if (p->GetSafeHwnd() == ancestor)
            return true;
    }
    return false;
}

// The whole screen the point lies on, from the desktop's geometry.
CRect ScreenAround(CPoint pt)
{
    RECT r{0, 0, 0, 0};
    AfxGetScreenRect(pt, &r);
    return CRect(r);
}
} // namespace

CCtrlTipWnd::CCtrlTipWnd() = default;

CCtrlTipWnd::~CCtrlTipWnd()
{
    for (CCtrlTipItem* t : m_tools)
        delete t;
    m_tools.clear();
    // Cleared before the window is destroyed, so that a message handled on the way finds no
    // deleted tool.
    m_pCurrent = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CCtrlTipWnd::Create(CWnd* pOwner)
{
    m_pOwner = pOwner;
    if (!CreateEx(WS_EX_TOPMOST, u"CtrlTipWnd", u"", WS_POPUP, 0, 0, 10, 10, pOwner ? pOwner->GetSafeHwnd() : nullptr,
                  nullptr))
        return FALSE;
    m_pFont = CDC::StockFontObject(DEFAULT_GUI_FONT);
    return TRUE;
}

BOOL CCtrlTipWnd::AddTool(CWnd* pCtrl, LPCTSTR lpszText, const RECT* pRect, UINT nToolId)
{
    if (!pCtrl || !pCtrl->GetSafeHwnd() || !m_pOwner)
        return FALSE;
    auto* t = new CCtrlTipItem;
    t->m_hCtrl = pCtrl->GetSafeHwnd();
    t->m_nToolId = nToolId;
    // The mark is no readable address, so it has to be recognised before the text is copied.
    if (lpszText == LPSTR_TEXTCALLBACK)
        t->m_nAskOwner = -1;
    else if (lpszText)
        t->m_strText = lpszText;
    CRect r;
    if (pRect) {
        r = *pRect;
        pCtrl->ClientToScreen(&r);
    } else {
        pCtrl->GetWindowRect(&r);
    }
    // Hit tests use the owner's client coordinates. A control at (300, 200) on the screen, in an
    // owner whose client area begins at (250, 120), is kept at (50, 80).
    m_pOwner->ScreenToClient(&r);
    t->m_rect = r;
    t->m_nWidth = m_nDefaultWidth;
    t->m_crText = m_crDefaultText;
    t->m_crBack = m_crDefaultBack;
    m_tools.push_back(t);
    return TRUE;
}

void CCtrlTipWnd::RemoveTool(CWnd* pCtrl, UINT nToolId)
{
    const HWND h = pCtrl ? pCtrl->GetSafeHwnd() : nullptr;
    // The first match alone goes; a control added twice with the same id needs two calls.
    auto it = std::find_if(m_tools.begin(), m_tools.end(),
                           [&](const CCtrlTipItem* t) { return t->m_hCtrl == h && t->m_nToolId == nToolId; });
    if (it == m_tools.end())
        return;
    // Painting and the timers read through m_pCurrent, so it is let go before the tool is deleted.
    if (*it == m_pCurrent) {
        HideTip();
        m_pCurrent = nullptr;
    }
    delete *it;
    m_tools.erase(it);
}

CPoint CCtrlTipWnd::CursorInOwner() const
{
    POINT p{0, 0};
    GetCursorPos(&p);
    if (m_pOwner)
        m_pOwner->ScreenToClient(&p);
    return CPoint(p);
}

CWnd* CCtrlTipWnd::WindowAtCursor(CPoint ptOwner) const
{
    if (!m_pOwner)
        return nullptr;
    CPoint screen = ptOwner;
    m_pOwner->ClientToScreen(&screen);
    CWnd* w = WindowFromPoint(screen);
    // On the owner itself a disabled or hidden child may lie there.
    if (w == m_pOwner)
        w = ChildWindowFromPointEx(m_pOwner, ptOwner, CWP_ALL);
    // The owner's bare surface and windows outside it carry no tools.
    if (!w || w == m_pOwner || !IsInside(w, m_pOwner->GetSafeHwnd()))
        return nullptr;
    return w;
}

CCtrlTipItem* CCtrlTipWnd::ToolFromPoint(CPoint pt) const
{
    CWnd* w = WindowAtCursor(pt);
    if (!w)
        return nullptr;
    for (CCtrlTipItem* t : m_tools) {
        CWnd* ctrl = CWnd::FromHandle(t->m_hCtrl);
        if (ctrl && IsInside(w, t->m_hCtrl))
            return t->m_rect.PtInRect(pt) ? t : nullptr; // the first tool of the control alone decides
    }
    return nullptr;
}

// Tests the rectangle of the control's first tool, not necessarily pTool's own, so that it agrees
// with ToolFromPoint when a control has several.
BOOL CCtrlTipWnd::IsCursorOverTool(const CCtrlTipItem* pTool) const
{
    if (!pTool)
        return FALSE;
    const CPoint pt = CursorInOwner();
    CWnd* w = WindowAtCursor(pt);
    if (!w || !IsInside(w, pTool->m_hCtrl))
        return FALSE;
    for (const CCtrlTipItem* t : m_tools) {
        if (t->m_hCtrl == pTool->m_hCtrl)
            return t->m_rect.PtInRect(pt);
    }
    return FALSE;
}

BOOL CCtrlTipWnd::IsCursorOnTip() const
{
    if (!IsShowing())
        return FALSE;
    POINT p{0, 0};
    GetCursorPos(&p);
    CRect r;
    GetWindowRect(&r);
    return r.PtInRect(p);
}

void CCtrlTipWnd::HideTip()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    // Set even without a window. It makes the next timer message stop its timer, and lets a move
    // off the tools forget the current one.
    m_bHidden = TRUE;
}

void CCtrlTipWnd::RelayEvent(const MSG* pMsg)
{
    if (!pMsg || !GetSafeHwnd() || !m_pOwner)
        return;
    const UINT m = pMsg->message;
    if (m == WM_MOUSEMOVE) {
        CCtrlTipItem* tool = ToolFromPoint(CursorInOwner());
        if (!tool) {
            // While a delay runs or a hint is up, leaving the tools changes nothing here; the
            // timers find that out. Once hidden, the tool is forgotten, so that returning to it
            // can show the hint again.
            if (m_bHidden)
                m_pCurrent = nullptr;
            return;
        }
        // Further moves on the same tool do not restart the delay, which therefore counts from the
        // first move onto it. With the cursor on the hint, a tool lying beneath is not taken up.
        if (tool == m_pCurrent || IsCursorOnTip())
            return;
        KillTimer(kDelayTimer);
        KillTimer(kCheckTimer);
        HideTip();
        // Has to follow HideTip, which sets the flag; left set, it would make OnTimer drop the new
        // delay.
        m_bHidden = FALSE;
        m_pCurrent = tool;
        SetTimer(kDelayTimer, static_cast<UINT>(m_nShowDelay));
        return;
    }
    if (m == WM_LBUTTONDOWN) {
        // A click on the hint is left to OnLButtonDown, which turns to the other part of a
        // two-part text.
        if (!IsCursorOnTip())
            HideTip();
        return;
    }
    // The range takes in key releases and characters as well as key presses.
    const bool key = m >= WM_KEYDOWN && m <= 0x0108;
    const bool button = m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDOWN ||
                        m == 0x0209 /* WM_MBUTTONDBLCLK */;
    const bool ncButton = m == WM_NCLBUTTONDOWN || m == 0x00A3 || m == 0x00A4 || m == 0x00A6 || m == 0x00A7 ||
                          m == 0x00A9;
    if (key || button || ncButton)
        HideTip();
}

void CCtrlTipWnd::OnTimer(UINT_PTR nIDEvent)
{
    // Hiding does not stop the timers itself. Whichever fires next ends here, as it does after the
    // current tool was removed.
    if (!m_pCurrent || m_bHidden) {
        KillTimer(nIDEvent);
        HideTip();
        return;
    }
    if (nIDEvent == kDelayTimer) {
        KillTimer(kDelayTimer);
        if (!IsCursorOverTool(m_pCurrent)) {
            // Forgotten, so coming back onto the control starts the delay again.
            m_pCurrent = nullptr;
            return;
        }
        POINT p{0, 0};
        GetCursorPos(&p);
        ShowTip(CPoint(p) + m_ptCursorOffset, FALSE);
        m_nTimeShown = 0;
        SetTimer(kCheckTimer, static_cast<UINT>(m_nCheckInterval));
    } else if (nIDEvent == kCheckTimer) {
        // Time is counted in whole check intervals: with 500 and 5000 the tenth check reaches the
        // limit.
        m_nTimeShown += m_nCheckInterval;
        CCtrlTipItem* under = ToolFromPoint(CursorInOwner());
        const bool otherTool = under && under != m_pCurrent;
        // Another tool under the cursor ends the hint whatever else holds. Otherwise the cursor
        // resting on the hint keeps it up beyond the time limit.
        const bool stay = !otherTool && ((IsCursorOverTool(m_pCurrent) && m_nTimeShown < m_nShowTime) || IsCursorOnTip());
        if (!stay) {
            KillTimer(kCheckTimer);
            HideTip();
        }
    }
}

// Reads m_pCurrent without a test, so the caller must have made sure of it, as ShowTip does. Also
// sets m_bTwoPart, on which painting and clicks depend.
CString CCtrlTipWnd::GetToolText()
{
    CString text;
    if (m_pCurrent->m_nAskOwner == -1 && m_pOwner) {
        NMTTDISPINFO info{};
        info.hdr.hwndFrom = this;
        CWnd* ctrl = CWnd::FromHandle(m_pCurrent->m_hCtrl);
        info.hdr.idFrom = ctrl ? static_cast<UINT_PTR>(ctrl->GetDlgCtrlID()) : 0;
        info.hdr.code = TTN_NEEDTEXTW;
        m_pOwner->SendMessage(WM_NOTIFY, m_pCurrent->m_nToolId, reinterpret_cast<LPARAM>(&info));
        // The owner may answer with a string id, which fits in 16 bits, with a pointer to the
        // text, or by filling the buffer; the structure starts zeroed, so a null pointer means the
        // buffer.
        const auto raw = reinterpret_cast<uintptr_t>(info.lpszText);
        if (info.lpszText && raw <= 0xFFFF) {
            text.LoadString(static_cast<UINT>(raw)); // a string-table id; missing gives empty
            if (text.GetLength() > 511)
                text = text.Left(511);
        } else if (info.lpszText) {
            text = info.lpszText;
        } else {
            // The owner's copy into the buffer: taken only up to its end.
            int n = 0;
            // The buffer may lack a terminator, so the search stops at its 80 characters.
            while (n < 80 && info.szText[n])
                ++n;
            text = CString(info.szText, std::min(n, 79));
        }
    } else {
        text = m_pCurrent->m_strText;
    }
    m_bTwoPart = text.Find(u'\r') >= 0;
    if (m_bTwoPart) {
        const int cr = text.Find(u'\r');
        const CString first = text.Left(cr);
        CString second = text.Mid(cr + 1);
        const int cr2 = second.Find(u'\r');
        if (cr2 >= 0)
            second = second.Left(cr2);
        // A carriage return splits the text: "Open\rOpens a file" shows "Open" with two spaces
        // behind it, then "Opens a file" with two in front. The spaces make room for the arrow
        // that OnPaint draws.
        text = m_bSecondPart ? u"  " + second : first + u"  ";
    }
    return text;
}

CSize CCtrlTipWnd::CalcWindowSize(const CString& text, int width)
{
    CClientDC dc(this);
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    // A width of 0 stands for the longest line plus two spaces. For "ab\ncd" start takes the
    // values 0 and 3 and the loop ends at 6; the <= lets an empty text be measured once too.
    if (width == 0) {
        int start = 0;
        while (start <= text.GetLength()) {
            int end = text.Find(u'\n', start);
            if (end < 0)
                end = text.GetLength();
            width = std::max(width, static_cast<int>(dc.GetTextExtent(text.Mid(start, end - start) + u"  ").cx));
            start = end + 1;
        }
    }
    CRect r(0, 0, width, 0);
    dc.DrawText(text, &r, m_nTextFormat | DT_CALCRECT);
    if (old)
        dc.SelectObject(old);
    // With the default margins, text of 100 by 16 gives a window of 105 by 21.
    return CSize(width + m_rcMargins.left + m_rcMargins.right, r.Height() + m_rcMargins.top + m_rcMargins.bottom);
}

CPoint CCtrlTipWnd::CalcWindowPos(CPoint pos, const CCtrlTipItem* pTool, CSize size)
{
    const CRect screen = ScreenAround(pos);
    CRect r(pos, size);
    if (r.right > screen.right)
        r.OffsetRect(screen.right - r.right, 0);
    // Checked after the right edge, so a hint wider than the screen keeps its beginning in view.
    if (r.left < screen.left)
        r.OffsetRect(screen.left - r.left, 0);
    if (r.bottom > screen.bottom) {
        CRect ctrl;
        if (CWnd* c = pTool ? CWnd::FromHandle(pTool->m_hCtrl) : nullptr)
            c->GetWindowRect(&ctrl);
        // Moved above the control and not merely up to the screen's edge, so that it does not
        // cover it. With the control's top at 1000, a hint 21 high goes to 979.
        r.OffsetRect(0, ctrl.top - r.bottom);
    }
    return r.TopLeft();
}

void CCtrlTipWnd::ShowTip(CPoint pos, BOOL bSecondPart)
{
    if (!m_bActive || !m_pCurrent)
        return;
    // Has to be set before GetToolText, which picks the part by it.
    m_bSecondPart = bSecondPart;
    const CString text = GetToolText();
    if (text.IsEmpty())
        return;
    // Kept for painting, so that a repaint does not ask the owner again.
    m_strShown = text;
    const CSize size = CalcWindowSize(text, m_pCurrent->m_nWidth);
    const CPoint at = CalcWindowPos(pos, m_pCurrent, size);
    ShowWindow(SW_HIDE);
    SetWindowPos(nullptr, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    m_bHidden = FALSE;
    Invalidate();
}

void CCtrlTipWnd::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pCurrent || m_strShown.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // The mark is resolved at each paint, so a tool without its own colour follows the system's.
    const COLORREF back = m_pCurrent->m_crBack == kSystemColour ? GetSysColor(COLOR_INFOBK) : m_pCurrent->m_crBack;
    const COLORREF fore = m_pCurrent->m_crText == kSystemColour ? GetSysColor(COLOR_INFOTEXT) : m_pCurrent->m_crText;
    dc.FillSolidRect(&client, back);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&client, &black);
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(fore);
    CRect text(client.left + m_rcMargins.left, client.top + m_rcMargins.top, client.right - m_rcMargins.right,
               client.bottom - m_rcMargins.bottom);
    dc.DrawText(m_strShown, &text, m_nTextFormat);
    if (m_bTwoPart) {
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        CSize s = dc.GetTextExtent(u"  ");
        // An even height puts the arrow's point midway between its corners: 17 becomes 16, and
        // with d = 3 the corners lie at 3 and 13 and the point at 8.
        s.cy &= ~1;
        const int a = tm.tmAveCharWidth / 2;
        const int d = std::max(static_cast<int>(tm.tmInternalLeading + tm.tmExternalLeading), static_cast<int>(tm.tmDescent));
        POINT tri[3];
        // The arrow points right on the first part and left on the second, each time within the
        // two spaces.
        if (!m_bSecondPart) {
            tri[0] = {text.right - s.cx + a, text.top + d};
            tri[1] = {text.right, text.top + s.cy / 2};
            tri[2] = {text.right - s.cx + a, text.top + s.cy - d};
        } else {
            tri[0] = {text.left + s.cx - a, text.top + d};
            tri[1] = {text.left, text.top + s.cy / 2};
            tri[2] = {text.left + s.cx - a, text.top + s.cy - d};
        }
        CBrush* oldBrush = dc.SelectObject(&black);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        dc.Polygon(tri, 3);
        // The old pen and brush go back before the selected ones are destroyed at the end of their
        // scopes.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    if (old)
        dc.SelectObject(old);
}

void CCtrlTipWnd::OnLButtonDown(UINT, CPoint)
{
    if (m_pCurrent && !m_bHidden && m_bTwoPart) {
        CRect r;
        GetWindowRect(&r);
        // The other part starts from the same corner, though its own size may make CalcWindowPos
        // shift it.
        ShowTip(r.TopLeft(), !m_bSecondPart);
    }
    // Gives the focus back to the window that lost it to this one, so typing goes on there.
    if (CWnd* w = m_hFocusWnd ? CWnd::FromHandle(m_hFocusWnd) : nullptr)
        w->SetFocus();
}

void CCtrlTipWnd::OnSetFocus(CWnd* pOldWnd) { m_hFocusWnd = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr; }

void CCtrlTipWnd::OnDestroy()
{
    KillTimer(kDelayTimer);
    KillTimer(kCheckTimer);
    CWnd::OnDestroy();
}

// The click still arrives here, but the dialog stays the active window.
int CCtrlTipWnd::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }
