// How the block palette paints a tab: a column of sand-coloured icon boxes
// with the kind's symbol drawn in lines and short texts, its caption to the
// right, and a red frame around the chosen kind. On any DC, so images and
// the recording DC can check it.
#pragma once

#include "app/palettelists.h"

#include "platform/dc.h"

constexpr COLORREF kPaletteBoxColor = RGB(245, 217, 129);
constexpr COLORREF kPaletteFrameColor = RGB(200, 0, 0);

// The box fill: from (left + 1, top + 1) to the right and bottom edges.
void DrawPaletteItemBox(CDC* pDC, const CRect& rc);
// Paints the items of a tab (content coordinates) for a document mode and
// series; language 1 shows the Chinese captions.
void DrawPaletteItems(CDC* pDC, int tab, int mode, int series, int chosenKind, int language);
