// The start-up logo: a 108 x 64 pixel, 1 bit per pixel Windows BMP file,
// checked and packed into the 960 bytes of the module's LCD (8 pages of
// 8 pixel rows, 120 columns each; byte = page * 120 + column, bit k = row
// page * 8 + k). No windows: the LCD page, the download and the document's
// save share it.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

#include <cstddef>

constexpr int LOGO_WIDTH = 108;
constexpr int LOGO_HEIGHT = 64;
constexpr int LOGO_LCD_BYTES = 960;

enum LogoResult : int {
    LOGO_OK = 0,
    LOGO_CANNOT_OPEN = 1, // missing, unreadable or not a regular file
    LOGO_NOT_VALID = 3,   // not a bottom-up 108 x 64, 1-bit, uncompressed BMP
};

// Checks the bytes of a BMP file and, when out is given, fills LOGO_LCD_BYTES
// bytes. Returns LOGO_OK or LOGO_NOT_VALID; shows nothing.
int DecodeLogoBitmap(const BYTE* data, size_t size, BYTE* out);

// The same on a file; LOGO_CANNOT_OPEN when it cannot be read. Shows nothing.
int ReadLogoBitmap(const CString& path, BYTE* out);

// The check as the LCD page and the download make it: a file that is not a
// logo shows the download's message when out is given, else the page's.
// With convert and out, fills LOGO_LCD_BYTES bytes.
int LoadLogoBitmap(const CString& path, BOOL convert, BYTE* out);
