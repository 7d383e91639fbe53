// A push button that shows bitmaps instead of a caption: one for the normal
// face and optional ones for pressed, focused and disabled (a missing one
// falls back to the normal picture, greyed when disabled).
#pragma once

#include "platform/gdi.h"
#include "platform/ui/controls.h"

class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton();
    // Bitmaps registered under these ids (0: none). FALSE when the first is missing.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    // Makes the button as large as its normal picture.
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

protected:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
