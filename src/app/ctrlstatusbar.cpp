/*
 * Lays child windows over the panes of a status bar and keeps them there as the bar is resized or
 * its panes change. Each control is tied to a pane by command ID rather than index, so inserting
 * or removing other panes doesn't break the link; positions are worked out afresh by
 * RepositionControls. A pane must exist before a control can be attached to it. The label keeps
 * its own text, which its painting reads back through the window messages, and the pane label and
 * button delete themselves once their windows are gone.
 */
#include "app/ctrlstatusbar.h"

#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

// ---------------------------------------------------------------- CCtrlStatusBar

IMPLEMENT_DYNAMIC(CCtrlStatusBar, CStatusBar)

CCtrlStatusBar::CCtrlStatusBar() = default;

// The bar owns the records, but a window only when bAutoDestroy is set; other windows are merely
// hidden. Handles whose windows are already gone are skipped.
CCtrlStatusBar::~CCtrlStatusBar()
{
    for (CtrlPaneControl* c : m_controls) {
        if (IsWindow(c->hWnd))
            if (CWnd* w = CWnd::FromHandle(c->hWnd)) {
                w->ShowWindow(SW_HIDE);
                // The wrapper may delete itself during this call, as the pane label and button do
                // in PostNcDestroy, so w must not be used afterwards.
                if (c->bAutoDestroy)
                    w->DestroyWindow();
            }
        delete c;
    }
}

int CCtrlStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CStatusBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

LRESULT CCtrlStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base handles the message first, so that after WM_SIZE the pane rectangles read by
    // RepositionControls belong to the new size.
    const LRESULT result = CStatusBar::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        RepositionControls();
    return result;
}

BOOL CCtrlStatusBar::GetPaneInfoEx(int nIndex, CtrlStatusPane* pPane) const
{
    if (nIndex < 0 || nIndex >= GetCount() || !pPane)
        return FALSE;
    GetPaneInfo(nIndex, pPane->nID, pPane->nStyle, pPane->cxText);
    pPane->strText = GetPaneText(nIndex);
    return TRUE;
}

BOOL CCtrlStatusBar::SetPaneInfoEx(int nIndex, const CtrlStatusPane* pPane)
{
    if (nIndex < 0 || nIndex >= GetCount() || !pPane)
        return FALSE;
    SetPaneInfo(nIndex, pPane->nID, pPane->nStyle, pPane->cxText);
    // Windows attached to this pane follow its SBPS_DISABLED state. The match uses the ID just
    // written to the pane.
    for (CtrlPaneControl* c : m_controls)
        if (c->nID == pPane->nID && IsWindow(c->hWnd))
            CWnd::FromHandle(c->hWnd)->EnableWindow((pPane->nStyle & SBPS_DISABLED) == 0);
    SetPaneText(nIndex, pPane->strText);
    return TRUE;
}

// An index equal to the pane count appends. An ID already in use is refused, since controls find
// their pane by ID.
BOOL CCtrlStatusBar::AddPane(UINT nID, int nIndex)
{
    const int count = GetCount();
    if (nIndex < 0 || nIndex > count || CommandToIndex(nID) >= 0)
        return FALSE;
    std::vector<CtrlStatusPane> panes(static_cast<size_t>(count) + 1);
    std::vector<UINT> ids;
    // j walks the old panes while i walks the new ones. With 3 panes and nIndex 1, new 0, 2 and 3
    // take old 0, 1 and 2.
    for (int i = 0, j = 0; i <= count; ++i) {
        if (i == nIndex)
            panes[static_cast<size_t>(i)].nID = nID;
        else
            GetPaneInfoEx(j++, &panes[static_cast<size_t>(i)]);
        ids.push_back(panes[static_cast<size_t>(i)].nID);
    }
    SetIndicators(ids.data(), static_cast<int>(ids.size()));
    // SetIndicators sets the panes up anew from IDs alone, so the saved style, width and text are
    // put back; the added pane keeps its defaults.
    for (int i = 0; i <= count; ++i)
        if (i != nIndex)
            SetPaneInfoEx(i, &panes[static_cast<size_t>(i)]);
    RepositionControls();
    return TRUE;
}

// Fails for an unknown ID and for the last remaining pane.
BOOL CCtrlStatusBar::RemovePane(UINT nID)
{
    const int index = CommandToIndex(nID);
    if (index < 0 || GetCount() <= 1)
        return FALSE;
    std::vector<CtrlStatusPane> panes;
    std::vector<UINT> ids;
    for (int i = 0; i < GetCount(); ++i) {
        if (i == index)
            continue;
        CtrlStatusPane p;
        GetPaneInfoEx(i, &p);
        panes.push_back(p);
        ids.push_back(p.nID);
    }
    SetIndicators(ids.data(), static_cast<int>(ids.size()));
    for (size_t i = 0; i < panes.size(); ++i)
        SetPaneInfoEx(static_cast<int>(i), &panes[i]);
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
        CtrlPaneControl* c = *it;
        if (c->nID != nID)
            continue;
        if (IsWindow(c->hWnd))
            if (CWnd* w = CWnd::FromHandle(c->hWnd)) {
                w->ShowWindow(SW_HIDE);
                if (c->bAutoDestroy)
                    w->DestroyWindow();
            }
        delete c;
        m_controls.erase(it);
        // erase has invalidated the iterator, so the loop must not go on.
        break;
    }
    RepositionControls();
    return TRUE;
}

// On failure nothing is recorded and the window remains wholly the caller's.
BOOL CCtrlStatusBar::AddPaneControl(HWND hWnd, UINT nID, BOOL bAutoDestroy)
{
    if (CommandToIndex(nID) < 0)
        return FALSE;
    m_controls.push_back(new CtrlPaneControl{hWnd, nID, bAutoDestroy});
    RepositionControls();
    return TRUE;
}

void CCtrlStatusBar::RepositionControls()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int edge = 2; // the system's edge width
    for (CtrlPaneControl* c : m_controls) {
        const int index = CommandToIndex(c->nID);
        CWnd* w = IsWindow(c->hWnd) ? CWnd::FromHandle(c->hWnd) : nullptr;
        if (index < 0 || !w)
            continue;
        CRect rc;
        GetItemRect(index, &rc);
        UINT id, style;
        int cx;
        GetPaneInfo(index, id, style, cx);
        // The last pane's right edge is computed here instead. Without stretch, left 50 and cx 100
        // give right 156, and the deflation below leaves the control 52 to 154.
        if (index == GetCount() - 1) {
            if (style & SBPS_STRETCH)
                rc.right = client.right - 16 - edge; // short of the size grip
            else
                rc.right = rc.left + cx + 3 * edge;
        }
        if (style & SBPS_NOBORDERS)
            rc.DeflateRect(edge, 1);
        else
            rc.DeflateRect(edge, edge);
        // SWP_SHOWWINDOW makes each placed control visible again, even one that was hidden before
        // the call.
        w->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
}

// ---------------------------------------------------------------- CLabelStatic


IMPLEMENT_DYNAMIC(CLabelStatic, CStatic)

CLabelStatic::CLabelStatic() { m_bQtPaints = FALSE; }

QWidget* CLabelStatic::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    if (cs.lpszName)
        m_strText = cs.lpszName;
    return CWnd::CreateWidget(cs, parent);
}

LRESULT CLabelStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        m_strText = reinterpret_cast<const char16_t*>(lParam);
        Invalidate(TRUE);
        return TRUE;
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<char16_t*>(lParam);
        const int max = static_cast<int>(wParam);
        if (!buf || max <= 0)
            return 0;
        // wParam counts the terminator: a buffer of 5 receives "Read" from "Ready!" and 4 is
        // returned.
        const int n = std::min(m_strText.GetLength(), max - 1);
        std::copy_n(m_strText.GetString(), n, buf);
        buf[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        return m_strText.GetLength();
    default:
        return CStatic::DefWindowProc(message, wParam, lParam);
    }
}

namespace {
void CreateLabelFont(CFont& font)
{
    font.CreateFont(16, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 2 /* proof quality */, 0, u"Arial");
}
} // namespace

// Uses the same font as OnPaint, so the width fits what is drawn.
int CLabelStatic::MeasureText(CWnd* pWnd, const CString& text)
{
    CClientDC dc(pWnd);
    CFont font;
    CreateLabelFont(font);
    CFont* old = dc.SelectObject(&font);
    const int cx = dc.GetTextExtent(text).cx;
    // The font is destroyed before the dc, being declared later, so it must be deselected first.
    dc.SelectObject(old);
    return cx;
}

void CLabelStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.IntersectClipRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));

    CString text;
    GetWindowText(text);
    const DWORD style = GetStyle();
    UINT format;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT; break;
    default: format = DT_LEFT | DT_WORDBREAK; break;
    }
    if (text.Find(u'\t') >= 0)
        format |= DT_EXPANDTABS;
    // This replaces the alignment chosen above. Text without a line break becomes a single line,
    // which DT_VCENTER needs to take effect.
    if (style & SS_CENTERIMAGE)
        format = text.Find(u"\r\n") < 0 ? DT_CENTER | DT_SINGLELINE | DT_VCENTER : DT_CENTER;
    format |= DT_VCENTER | DT_END_ELLIPSIS;

    CFont font;
    CreateLabelFont(font);
    CFont* oldFont = dc.SelectObject(&font);
    // Three shifted copies overlap to give a raised look; an opaque background would wipe out the
    // copies beneath.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect r = rc;
    r.top -= 3;
    dc.DrawText(text, &r, format);
    dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    // Each copy is offset from rc, not from the previous copy, so the shifts don't add up.
    r = rc;
    r.OffsetRect(2, -1);
    dc.DrawText(text, &r, format);
    dc.SetTextColor(RGB(0, 0, 255));
    r = rc;
    r.OffsetRect(1, -2);
    dc.DrawText(text, &r, format);
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
}

// ---------------------------------------------------------------- pane controls

void CStatusPaneLabel::PostNcDestroy()
{
    // The owner's pointer is cleared only if it still refers to this object, so a replacement
    // already stored there survives.
    if (m_pSlot && *m_pSlot == this)
        *m_pSlot = nullptr;
    delete this;
}

void CStatusPaneButton::PostNcDestroy()
{
    if (m_pSlot && *m_pSlot == this)
        *m_pSlot = nullptr;
    // The object must have been created with new, and nothing may touch it after its window is
    // destroyed.
    delete this;
}
