// The pictures that message-text widgets draw: the 31 pointer dials (a
// half-circle scale with the needle from the far left through upright to the
// far right) and the 30 graph pictures (the "Graph" icons 386 to 415), as
// pixel buffers that any drawing surface can copy.
#pragma once

#include "platform/gdi.h"

constexpr int DIAL_PICTURE_COUNT = 31;
constexpr int DIAL_PICTURE_WIDTH = 202;
constexpr int DIAL_PICTURE_HEIGHT = 108;

// Dial 0 (needle far left) to 30 (far right); FALSE for another number.
BOOL LoadDialPicture(int position, CBitmap* out);
// Graph picture 0 to 29; FALSE for another number or a damaged picture.
BOOL LoadGraphPicture(int number, CBitmap* out);
// Decodes an XPM text of one character per pixel; "None" becomes white.
BOOL DecodeXpmPicture(const char* text, size_t size, CBitmap* out);
