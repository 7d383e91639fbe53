// Drawing pieces shared by blocks and comments.
#pragma once

#include "platform/afx.h"

class CBlockObj;
class IBlockView;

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

// Fill colour of the value boxes under blocks in simulation and online test.
constexpr COLORREF kValueBoxFill = RGB(255, 255, 204);

// The value box under a block: a band from the block's left edge, 2 units
// below its bottom, with the lines in the fixed 12 x 6 font 12 units apart.
// With a band width the text starts at the band's top-left and the band is
// bandHeight high (0: 12 per line); with bandWidth 0 the band fits the text
// (its extent plus 4 each way) and the text is inset by 2. The previous font
// and brush come back.
void DrawValueBand(const CBlockObj* block, CDC* dc, const CString* lines, int count, int bandWidth,
                   int bandHeight = 0);
inline void DrawValueBand(const CBlockObj* block, CDC* dc, const CString& line, int bandWidth)
{
    DrawValueBand(block, dc, &line, 1, bandWidth);
}

// Outline of a block in simulation and online test: red when Q is 1, blue
// otherwise.
COLORREF OutlineByQ(const CBlockObj* block);

// A block outlined by Q with its value box; the open parameter sheets follow.
void DrawByQWithValueBox(CBlockObj* block, IBlockView* view, CDC* dc);
