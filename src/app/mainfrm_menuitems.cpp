// The Cut, Copy, Paste and Delete entries of the diagram's pop-up menus: the
// view marks them owner-drawn and the main frame paints a bitmap and a fixed
// caption, grey while the active diagram simulates or tests online.
#include "app/diagramhooks.h"
#include "app/mainfrm.h"

#include "blocks/blockiface.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"
#include "resources/app_ids.h"

namespace {

struct OwnerDrawnEntry {
    UINT id;
    UINT bitmap;
    const char16_t* caption; // blank-padded so the shortcuts line up
};

const OwnerDrawnEntry kEntries[] = {
    {ID_EDIT_CUT, IDB_MENU_CUT, u"Cut             Ctrl+X"},
    {ID_EDIT_COPY, IDB_MENU_COPY, u"Copy          Ctrl+C"},
    {ID_EDIT_PASTE, IDB_MENU_PASTE, u"Paste          Ctrl+V"},
    {ID_EDIT_CLEAR, IDB_MENU_DELETE, u"Delete         Delete"},
};

} // namespace

void CMainFrame::OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* dis)
{
    // Other owner-drawn controls, and a call without a structure or device context, go to the base
    // class.
    if (!dis || dis->CtlType != ODT_MENU || !dis->hDC) {
        CMDIFrameWnd::OnDrawItem(nIDCtl, dis);
        return;
    }
    CDC* pDC = dis->hDC;
    const CRect rc(dis->rcItem);

    // An id missing from the table leaves entry null and the bitmap empty, so the row gets its
    // background but neither picture nor caption.
    const OwnerDrawnEntry* entry = nullptr;
    for (const OwnerDrawnEntry& e : kEntries)
        if (e.id == dis->itemID)
            entry = &e;
    CBitmap bitmap;
    if (entry)
        AfxLoadBitmap(&bitmap, entry->bitmap);
    const int bmWidth = bitmap.Width(), bmHeight = bitmap.Height();

    const int mode = GetActiveViewState() ? GetActiveViewState()->GetEditMode() : 0;
    const bool disabled = mode == EDIT_MODE_SIMULATION || mode == EDIT_MODE_ONLINE_TEST;
    // A disabled entry is not highlighted, even with the cursor on it.
    const bool selected = !disabled && (dis->itemState & ODS_SELECTED);

    pDC->FillSolidRect(&rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (bmWidth > 0 && bmHeight > 0) {
        CQtDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap* old = mem.SelectObject(&bitmap);
        // Centred vertically: a bitmap 16 high in a row of 22 starts 3 pixels down.
        pDC->BitBlt(rc.left + 4, rc.top + (rc.Height() - bmHeight) / 2, bmWidth, bmHeight, &mem, 0, 0, SRCCOPY);
        // The bitmap must leave the memory context before both are destroyed at the end of their
        // scopes.
        mem.SelectObject(old);
    }

    // The bitmap starts 4 pixels in, so 8 leaves a gap of 4 after it: with a width of 16 it ends
    // at 20 and the caption starts at 24.
    const int textLeft = rc.left + (bmWidth > 0 ? bmWidth : 0) + 8;
    COLORREF back, text;
    if (disabled) {
        back = GetSysColor(COLOR_WINDOW);
        text = GetSysColor(COLOR_GRAYTEXT);
    } else if (selected) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        back = GetSysColor(COLOR_WINDOW);
        text = GetSysColor(COLOR_WINDOWTEXT);
    }
    const COLORREF oldBack = pDC->SetBkColor(back);
    const COLORREF oldText = pDC->SetTextColor(text);
    if (entry)
        pDC->TextOut(textLeft, rc.top + (rc.Height() - bmHeight) / 2 + 2, entry->caption);
    // The device context belongs to the caller, so it gets its colours back.
    pDC->SetBkColor(oldBack);
    pDC->SetTextColor(oldText);
}
