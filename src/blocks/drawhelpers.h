// Drawing pieces shared by blocks and comments.
#pragma once

#include "platform/afx.h"

// The four 8 x 8 handle squares centred on the corners of a box, in the order
// top-left, bottom-left, bottom-right, top-right.
void GetCornerHandleRects(CPoint pos, CSize size, CRect out[4]);

// Four handle squares as polygons, red with a 1-pixel black outline, in
// alternate fill mode; the previous pen, brush and fill mode come back.
void DrawSelectionSquares(CDC* dc, const CRect rects[4]);

// TrueType output precision of a font request.
constexpr BYTE kOutTrueTypePrecision = 4;

// A fixed-pitch font of the given height and width, default weight and
// character set, TrueType precision and no face name.
void CreateFixedFont(CFont* font, int height, int width);
