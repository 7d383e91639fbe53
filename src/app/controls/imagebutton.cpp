/*
 * A button that paints itself, with icons, a caption, a flat look and a hover effect. Subclassing
 * reads the button's type and then replaces it by owner-draw, so the default and check-box roles
 * live on in members, and WindowProc handles the messages that concern them. Changes of state set
 * members and invalidate; DrawItem later takes pressed, focused and disabled from the draw request
 * and paints face, frame, icon, caption and focus in that order. Hover is tracked in the flat look
 * only.
 */
#include "app/controls/imagebutton.h"

#include "platform/ui/app.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CImageButton, CButton)

namespace {
constexpr UINT kWmCancelMode = 0x001F;
constexpr UINT kWmSysColorChange = 0x0015;

void PolyLine3(CDC* dc, COLORREF c, POINT a, POINT b, POINT d)
{
    CPen pen(PS_SOLID, 1, c);
    CPen* old = dc->SelectObject(&pen);
    const POINT pts[3] = {a, b, d};
    dc->Polyline(pts, 3);
    // The old pen has to go back before the local one is destroyed.
    dc->SelectObject(old);
}
} // namespace

CImageButton::CImageButton() { ResetColors(FALSE); }

CImageButton::~CImageButton() { FreeIcons(); }

void CImageButton::FreeIcons()
{
    // The handles are only dropped; no icon is destroyed.
    m_hIcon[0] = m_hIcon[1] = nullptr;
    m_szIcon[0] = m_szIcon[1] = SIZE{0, 0};
}

void CImageButton::ResetColors(BOOL bRepaint)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // Colours lie in pairs, the background at the even index and its text colour right after it;
    // PaintCaption relies on this.
    for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
        m_crColors[i] = face;
        m_crColors[i + 1] = text;
    }
    if (bRepaint && GetSafeHwnd())
        Invalidate();
}

// The first icon serves the pressed and hovered button, the second the button at rest; an id of 0
// leaves its place empty. With the first empty, DrawItem paints no icon at all.
DWORD CImageButton::SetIcons(UINT nIconIn, UINT nIconOut)
{
    FreeIcons();
    CWinApp* app = AfxGetApp();
    const UINT ids[2] = {nIconIn, nIconOut};
    for (int i = 0; i < 2; ++i) {
        if (!ids[i])
            continue;
        m_hIcon[i] = app ? app->LoadIcon(ids[i]) : nullptr;
        // The real size: our icons carry no hot spot to take it from.
        if (!GetIconSize(m_hIcon[i], &m_szIcon[i]) || m_szIcon[i].cx <= 0 || m_szIcon[i].cy <= 0) {
            // One icon that fails to load or has no size drops both, so a failed call leaves the
            // button without icons.
            FreeIcons();
            return BTNST_INVALIDRESOURCE;
        }
    }
    if (GetSafeHwnd())
        Invalidate();
    return BTNST_OK;
}

DWORD CImageButton::SetFlatLook(BOOL bFlat, BOOL bRepaint)
{
    m_bIsFlat = bFlat;
    if (bRepaint && GetSafeHwnd())
        Invalidate();
    return BTNST_OK;
}

DWORD CImageButton::SetAlignment(BYTE byAlign, BOOL bRepaint)
{
    if (byAlign > ST_ALIGN_TOPLEFT)
        return BTNST_INVALIDALIGN;
    m_byAlign = byAlign;
    if (bRepaint && GetSafeHwnd())
        Invalidate();
    return BTNST_OK;
}

DWORD CImageButton::SetChecked(BOOL bChecked, BOOL bRepaint)
{
    // On a button that is no check box the call changes nothing, yet still reports success.
    if (m_bIsCheckBox) {
        m_bChecked = bChecked != 0;
        if (bRepaint && GetSafeHwnd())
            Invalidate();
    }
    return BTNST_OK;
}

DWORD CImageButton::OffsetColor(BYTE byColorIndex, short shOffset, BOOL bRepaint)
{
    if (byColorIndex >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    if (shOffset < -255 || shOffset > 255)
        return BTNST_BADPARAM;
    const COLORREF c = m_crColors[byColorIndex];
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // The offset is cut until all three channels fit, so the differences between them stay. For
    // (200, 100, 50), +80 becomes +55 and gives (255, 155, 105); -80 becomes -50 and gives (150,
    // 50, 0).
    int off = shOffset;
    if (off > 0)
        off = std::min(off, 255 - std::max({r, g, b}));
    else
        off = std::max(off, -std::min({r, g, b}));
    m_crColors[byColorIndex] = RGB(r + off, g + off, b + off);
    if (bRepaint && GetSafeHwnd())
        Invalidate();
    return BTNST_OK;
}

void CImageButton::SetTipText(const CString& text, BOOL bActivate)
{
    // An empty text leaves the present tip alone; bActivate as FALSE is what clears it.
    if (text.IsEmpty())
        return;
    SetWindowToolTip(this, bActivate ? text : CString());
}

void CImageButton::PreSubclassWindow()
{
    // Has to be read before ModifyStyle below overwrites the type.
    UINT type = GetStyle() & BS_TYPEMASK;
    m_nTypeStyle = type;
    // Check boxes (2) and automatic check boxes (3) have this bit; plain (0) and default (1) push
    // buttons do not.
    if (type & 0x2)
        m_bIsCheckBox = TRUE;
    // Default and owner-draw share one style field and cannot both be set, so the role moves to a
    // member.
    if (type == BS_DEFPUSHBUTTON) {
        m_bIsDefault = TRUE;
        m_nTypeStyle = BS_PUSHBUTTON;
    }
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CImageButton::PreTranslateMessage(MSG* pMsg)
{
    // Fast clicks count one by one.
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}

BOOL CImageButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        SetFocus();
        // An owner-drawn button keeps no check state of its own, so the click toggles it here.
        if (m_bIsCheckBox) {
            m_bChecked = !m_bChecked;
            Invalidate();
        }
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CImageButton::CancelHover()
{
    // Repaints only when a hover really ends, so the many callers cost nothing otherwise.
    if (m_bIsFlat && m_bMouseOnButton) {
        m_bMouseOnButton = FALSE;
        Invalidate();
    }
}

LRESULT CImageButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_SETSTYLE: {
        const UINT type = static_cast<UINT>(wParam) & BS_TYPEMASK;
        // Dialogs move the default role between buttons with this message. The role is noted and
        // the base still gets owner-draw, without which the button would stop painting itself.
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            m_bIsDefault = type == BS_DEFPUSHBUTTON;
        return CButton::WindowProc(message, (wParam & ~static_cast<WPARAM>(0x14)) | BS_OWNERDRAW, lParam);
    }
    case WM_GETDLGCODE: {
        LRESULT code = CButton::WindowProc(message, wParam, lParam);
        // The base's answer about the default role is replaced by exactly one of the two flags,
        // taken from the member, so that the dialog finds the right button for Enter.
        code &= ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
        return code | (m_bIsDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case BM_SETCHECK:
        // Checked and indeterminate both count as checked. The type is not asked here; DrawItem
        // ignores the state on anything but a check box.
        m_bChecked = wParam == 1 || wParam == 2;
        Invalidate();
        return 0;
    case BM_GETCHECK: return m_bChecked;
    case WM_MOUSEMOVE: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // A move with the left button held that did not start on a hovered button is a drag from
        // elsewhere and lights nothing.
        if (!m_bIsFlat || ((wParam & MK_LBUTTON) && !m_bMouseOnButton))
            return r;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&p);
        // While the mouse is captured, moves arrive here even from outside the button, so the
        // window really under the cursor is looked up, which needs screen coordinates.
        CWnd* under = WindowFromPoint(p);
        CWnd* active = CWnd::GetActiveWindow();
        if (under == this && (active || m_bAlwaysTrack)) {
            if (!m_bMouseOnButton) {
                m_bMouseOnButton = TRUE;
                Invalidate();
                // A leave request is good for one message, so it is made anew on each entry.
                TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
                TrackMouseEvent(&tme);
            }
        } else {
            CancelHover();
        }
        return r;
    }
    case WM_MOUSELEAVE: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        CancelHover();
        return r;
    }
    case WM_KILLFOCUS:
    case kWmCancelMode:
    case WM_ACTIVATE: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // Gaining activation keeps the hover. The message is tested first because wParam means
        // something else in the other two.
        if (message != WM_ACTIVATE || LOWORD(wParam) == WA_INACTIVE)
            CancelHover();
        return r;
    }
    case WM_ENABLE: {
        // Asked before the base runs, so that its handling cannot change the answer.
        const bool hadFocus = CWnd::GetFocus() == this;
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        if (!wParam) {
            // Only the button that had the focus passes it on: the bars disable
            // buttons while the user types in their fields.
            if (hadFocus) {
                CWnd* parent = GetParent();
                CWnd* next = nullptr;
                if (parent) {
                    const std::vector<CWnd*> kids = parent->GetChildWindows();
                    const auto self = std::find(kids.begin(), kids.end(), this);
                    // The search goes once round the siblings, beginning after this button: at
                    // index 3 of 5 it tries 4, 0, 1 and 2. If none can take the focus, the parent
                    // gets it.
                    const size_t start = self == kids.end() ? 0 : static_cast<size_t>(self - kids.begin());
                    for (size_t i = 1; i <= kids.size() && !next; ++i) {
                        CWnd* c = kids[(start + i) % kids.size()];
                        if (c != this && (c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled())
                            next = c;
                    }
                    (next ? next : parent)->SetFocus();
                }
            }
            CancelHover();
        }
        return r;
    }
    case kWmSysColorChange: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // This also discards colours shifted by OffsetColor.
        ResetColors(TRUE);
        return r;
    }
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = lpDIS->hDC;
    // A checked box is painted as a button held down.
    m_bIsPressed = (lpDIS->itemState & ODS_SELECTED) != 0 || (m_bIsCheckBox && m_bChecked);
    m_bIsFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
    m_bIsDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    CRect item(lpDIS->rcItem);
    pDC->SetBkMode(TRANSPARENT);
    // PaintFace may shrink this copy by the black border, and the frame then goes inside it. Icon
    // and caption are laid out in the full rectangle.
    CRect face = item;
    PaintFace(pDC, &face);
    PaintFrame(pDC, &face);
    CString caption;
    GetWindowText(caption);
    // PaintIcon takes the icon's room out of this rectangle, so it has to run before PaintCaption.
    CRect captionRect = item;
    if (m_hIcon[0])
        PaintIcon(pDC, !caption.IsEmpty(), &item, &captionRect, m_bIsPressed, m_bIsDisabled);
    if (!caption.IsEmpty())
        PaintCaption(pDC, caption, &captionRect, m_bIsPressed, m_bIsDisabled);
    if ((!m_bIsFlat || m_bDrawFlatFocus) && m_bIsFocused) {
        CRect focus = item;
        focus.DeflateRect(3, 3);
        CBrush dots(GetSysColor(COLOR_BTNTEXT));
        pDC->FrameRect(&focus, &dots);
    }
}

void CImageButton::PaintFace(CDC* pDC, CRect* pRect)
{
    if (!m_bIsFlat && (m_bIsFocused || m_bIsDefault)) {
        CBrush black(RGB(0, 0, 0));
        pDC->FrameRect(pRect, &black);
        pRect->DeflateRect(1, 1);
    }
    // Hovered or pressed wins over focused, and focused over the resting colour; PaintCaption
    // picks its pair in the same order.
    COLORREF bk = m_crColors[BTNST_COLOR_BK_OUT];
    if (m_bMouseOnButton || m_bIsPressed)
        bk = m_crColors[BTNST_COLOR_BK_IN];
    else if (m_bIsFocused)
        bk = m_crColors[BTNST_COLOR_BK_FOCUS];
    pDC->FillSolidRect(pRect, bk);
}

void CImageButton::PaintFrame(CDC* pDC, CRect* pRect)
{
    const CRect& r = *pRect;
    if (m_bIsPressed) {
        if (!m_bIsFlat) {
            CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
            pDC->FrameRect(pRect, &shadow);
        } else if (m_bDrawBorder) {
            Draw3dRect(pDC, pRect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        return;
    }
    if (!m_bIsFlat) {
        // Two nested edges, light at the left and top, dark at the right and bottom. A rectangle's
        // right and bottom lie just outside it, hence the offsets of 1 and 2.
        const LONG L = r.left, T = r.top, R = r.right, B = r.bottom;
        PolyLine3(pDC, GetSysColor(COLOR_BTNHIGHLIGHT), {L, B - 1}, {L, T}, {R, T});
        PolyLine3(pDC, GetSysColor(COLOR_3DLIGHT), {L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1});
        PolyLine3(pDC, GetSysColor(COLOR_3DDKSHADOW), {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1});
        PolyLine3(pDC, GetSysColor(COLOR_BTNSHADOW), {L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T});
    } else if (m_bMouseOnButton && m_bDrawBorder) {
        Draw3dRect(pDC, pRect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
}

// Finds the image's place for the alignment and, where there is a caption, cuts the room it needs
// out of the caption's rectangle.
void CImageButton::PlaceImage(BOOL bHasCaption, const RECT* rpItem, CRect* rpCaption, BOOL bPressed, int w, int h,
                              CRect* rpImage)
{
    const CRect item(*rpItem);
    CRect img(item.left, item.top, item.left + w, item.top + h);
    switch (m_byAlign) {
    case ST_ALIGN_HORIZ:
        if (bHasCaption) {
            // In an item of 100 by 30 at the origin, a 16 by 16 icon with a margin of 4 lands at
            // (4, 7), and the caption starts at 20.
            img.MoveToXY(item.left + m_ptImageMargin.x, img.top);
            rpCaption->left += w + m_ptImageMargin.x;
        } else {
            img.MoveToXY(item.left + (item.Width() - w) / 2, img.top);
        }
        img.MoveToXY(img.left, item.top + (item.Height() - h) / 2);
        break;
    case ST_ALIGN_VERT:
        img.MoveToXY(item.left + (item.Width() - w) / 2, img.top);
        if (bHasCaption) {
            img.MoveToXY(img.left, m_ptImageMargin.y);
            rpCaption->top += h;
        } else {
            img.MoveToXY(img.left, item.top + (item.Height() - h) / 2);
        }
        break;
    case ST_ALIGN_HORIZ_RIGHT: {
        CRect client;
        GetClientRect(&client);
        if (bHasCaption) {
            // The right edge is worked out from the old left one, so this line has to come first.
            // For a caption from 0 to 100, a margin of 4 and an icon 16 wide, it ends at 80, where
            // the icon begins.
            rpCaption->right -= rpCaption->left + m_ptImageMargin.x + w;
            rpCaption->left = m_ptImageMargin.x;
            img.MoveToXY(client.Width() - m_ptImageMargin.x - w, img.top);
            img.MoveToXY(img.left, item.top + (item.Height() - h) / 2);
        } else {
            img.MoveToXY(item.left + (item.Width() - w) / 2, img.top);
        }
        break;
    }
    default: break; // top-left corner
    }
    // A check box stays put, since its pressed look lasts as long as it is checked.
    if (bPressed && !m_bIsCheckBox)
        img.OffsetRect(m_ptPressedOffset.x, m_ptPressedOffset.y);
    *rpImage = img;
}

void CImageButton::PaintIcon(CDC* pDC, BOOL bHasCaption, RECT* rpItem, CRect* rpCaption, BOOL bPressed, BOOL bDisabled)
{
    int which = 0;
    // The second icon shows at rest only. On a check box hovering does not switch icons, but being
    // checked does.
    if (m_hIcon[1] && !bPressed && !(m_bMouseOnButton && !m_bIsCheckBox))
        which = 1;
    CRect img;
    PlaceImage(bHasCaption, rpItem, rpCaption, bPressed, m_szIcon[which].cx, m_szIcon[which].cy, &img);
    DrawState(pDC, img.left, img.top, img.Width(), img.Height(), m_hIcon[which],
              DST_ICON | (bDisabled ? DSS_DISABLED : DSS_NORMAL));
}

void CImageButton::PaintCaption(CDC* pDC, const CString& caption, RECT* rpCaption, BOOL bPressed, BOOL bDisabled)
{
    CRect box(*rpCaption);
    if (bPressed && !m_bIsCheckBox)
        box.OffsetRect(m_ptPressedOffset.x, m_ptPressedOffset.y);
    CRect text = box;
    // Wrapped text cannot be centred vertically by a DrawText flag, so it is measured first and
    // then moved: text of 60 by 16 in a box of 100 by 30 shifts by (20, 7).
    pDC->DrawText(caption, &text, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    text.OffsetRect((box.Width() - text.Width()) / 2, (box.Height() - text.Height()) / 2);
    text.right = std::max(text.right, text.left + 1);
    // The engraved look: a light copy one pixel right and down, then the dark one over it. In the
    // reverse order the light copy would cover the dark.
    if (bDisabled) {
        text.OffsetRect(1, 1);
        pDC->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        pDC->DrawText(caption, &text, DT_WORDBREAK | DT_CENTER);
        text.OffsetRect(-1, -1);
        pDC->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        pDC->DrawText(caption, &text, DT_WORDBREAK | DT_CENTER);
        return;
    }
    int pair = BTNST_COLOR_BK_OUT;
    if (m_bMouseOnButton || bPressed)
        pair = BTNST_COLOR_BK_IN;
    else if (m_bIsFocused)
        pair = BTNST_COLOR_BK_FOCUS;
    // The text colour follows its background in the array, so the two always come from the same
    // pair.
    pDC->SetTextColor(m_crColors[pair + 1]);
    pDC->SetBkColor(m_crColors[pair]);
    pDC->DrawText(caption, &text, DT_WORDBREAK | DT_CENTER);
}
