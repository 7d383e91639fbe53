/*
 * Draws a push button from up to four pictures, choosing one on each paint from the item state.
 * LoadBitmaps fills the pictures, and a width of zero marks one as absent for SizeToContent and
 * DrawItem. Load before sizing: without a normal picture SizeToContent leaves the window alone.
 */
#include "platform/ui/bitmapbutton.h"

#include "platform/ui/qtdc.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::CBitmapButton() = default;

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled)
{
    // Clears the old picture first, so a reload with id 0 leaves that slot empty and DrawItem
    // falls back.
    const auto load = [](CBitmap& b, UINT id) {
        b = CBitmap();
        return id && AfxLoadBitmap(&b, id);
    };
    load(m_bitmapSel, nIDBitmapResourceSel);
    load(m_bitmapFocus, nIDBitmapResourceFocus);
    load(m_bitmapDisabled, nIDBitmapResourceDisabled);
    return load(m_bitmap, nIDBitmapResource);
}

void CBitmapButton::SizeToContent()
{
    if (m_bitmap.Width() > 0)
        SetWindowPos(nullptr, 0, 0, m_bitmap.Width(), m_bitmap.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* dc = lpDIS->hDC;
    const CRect rc(lpDIS->rcItem);
    const BOOL disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    const BOOL pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    const CBitmap* face = &m_bitmap;
    // Pressed wins over focused, and focused over disabled; a state without its picture passes to
    // the next test.
    if (pressed && m_bitmapSel.Width() > 0)
        face = &m_bitmapSel;
    else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.Width() > 0)
        face = &m_bitmapFocus;
    else if (disabled && m_bitmapDisabled.Width() > 0)
        face = &m_bitmapDisabled;
    if (face->Width() <= 0)
        return;
    CBitmap shown = *face;
    if (disabled && face == &m_bitmap) {
        // Greyed: every picture pixel to a light grey of its brightness.
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                const COLORREF c = shown.GetPixel(x, y);
                // Maps brightness to 128..255: black gives 128, white gives 128 + 765 / 6 = 255.
                const int v = 128 + (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 6;
                shown.SetPixel(x, y, RGB(v, v, v));
            }
    }
    CQtDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&shown);
    const int offset = pressed ? 1 : 0;
    dc->BitBlt(rc.left + (rc.Width() - shown.Width()) / 2 + offset, rc.top + (rc.Height() - shown.Height()) / 2 + offset,
               shown.Width(), shown.Height(), &mem, 0, 0, SRCCOPY);
    // Deselects the local bitmap before it and the memory DC are destroyed.
    mem.SelectObject(old);
}
