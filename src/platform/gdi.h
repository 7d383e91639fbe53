// Drawing objects and their logical records: pens, brushes, fonts, bitmaps.
#pragma once

#include "cstring.h"
#include "geometry.h"
#include "object.h"

#include <cstring>
#include <memory>
#include <vector>

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Brush styles and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
// Shares its value with BS_NULL, so a switch cannot have a case label for both names. HOLLOW_BRUSH
// and NULL_BRUSH are paired in the same way.
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
// Font weights, character sets, pitch.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
// Families occupy the high four bits and pitches the low ones, so the two combine with a bitwise
// or into lfPitchAndFamily: FF_MODERN | FIXED_PITCH is 0x31.
constexpr BYTE FF_DONTCARE = 0;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr int LF_FACESIZE = 32;

// The width is a POINT, but a pen has just one thickness and it sits in x; the default pen in CPen
// leaves y at 0.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    LONG lbHatch;
};

// A font description; its stored form is 92 bytes: five 32-bit ints, eight
// bytes, and the face name as 32 UTF-16 units.
struct LOGFONT {
    // On Windows a negative height asks for a character height and a positive one for a cell
    // height. CRecordingDC drops the sign when it measures text, and takes 0 to mean its own
    // default.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char16_t lfFaceName[LF_FACESIZE];

    // 5 * 4 bytes of LONG, 8 single bytes and 32 * 2 bytes of face name make 20 + 8 + 64 = 92.
    static constexpr size_t kStoredSize = 92;
    // The array bound in the parameter is documentation only, since C++ passes a plain pointer
    // here. The caller must supply kStoredSize bytes, and the same goes for FromBytes.
    void ToBytes(BYTE out[kStoredSize]) const;
    void FromBytes(const BYTE in[kStoredSize]);
    void SetFaceName(const CString& face);
    CString FaceName() const;
};
// Adding a field, reordering so that padding appears, or widening LONG to 64 bits changes the size
// and stops the build here.
static_assert(sizeof(LOGFONT) == LOGFONT::kStoredSize, "LOGFONT keeps its stored size");

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};

// Base of the drawing objects. No system handle is involved: a derived class keeps its logical
// record or pixels by value, and this class adds just the two state flags.
class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    // Returns whether the object was created and clears that flag, so a second call in a row gives
    // FALSE. The derived class's record or pixel buffer stays as it was; Log() still returns the
    // old values afterwards.
    BOOL DeleteObject()
    {
        const BOOL had = m_bCreated;
        m_bCreated = FALSE;
        return had;
    }
    BOOL IsCreated() const { return m_bCreated; }
    // Stock objects are never deleted and never change.
    BOOL IsStock() const { return m_bStock; }

protected:
    BOOL m_bCreated = FALSE;
    BOOL m_bStock = FALSE;
    // Lets CDC reach the two flags directly; they have no public setters.
    friend class CDC;
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The result of CreatePen is dropped, because a constructor cannot return it.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    BOOL CreateStockObject(int index);
    // Writes through lp without a null check and returns 1 in every case. On a pen that was never
    // created it delivers the default record below.
    int GetLogPen(LOGPEN* lp) const
    {
        *lp = m_log;
        return 1;
    }
    const LOGPEN& Log() const { return m_log; }

private:
    // A default pen is solid, one unit wide and black.
    LOGPEN m_log{PS_SOLID, {1, 0}, 0};
};

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, so that a bare colour number passed where a CBrush is expected does not quietly
    // become a temporary brush.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    // The hatch comes first and the colour second. Both are integers, so swapped arguments still
    // compile.
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateStockObject(int index);
    int GetLogBrush(LOGBRUSH* lb) const
    {
        *lb = m_log;
        return 1;
    }
    const LOGBRUSH& Log() const { return m_log; }

private:
    // A default brush is solid white, in contrast to the pen, whose default colour is 0, black.
    LOGBRUSH m_log{BS_SOLID, 0xFFFFFF, 0};
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char16_t* faceName);
    // Size in tenths of a point; the height follows the device's vertical resolution.
    BOOL CreatePointFont(int pointSize10, const char16_t* faceName, class CDC* dc = nullptr);
    BOOL CreateStockObject(int index);
    int GetLogFont(LOGFONT* lf) const
    {
        *lf = m_log;
        return 1;
    }
    const LOGFONT& Log() const { return m_log; }

private:
    // Value-initialised, so a font that was never created has height 0, weight FW_DONTCARE and an
    // empty face name.
    LOGFONT m_log{};
};

// A device-independent pixel buffer, 32 bits per pixel as 0x00RRGGBB (the
// layout the Qt layer paints into directly).
class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    BOOL CreateBitmap(int width, int height);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    CSize GetSize() const { return CSize(m_width, m_height); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Points into m_bits, so it dangles as soon as the vector is given a new size or the bitmap is
    // destroyed. CRecordingDC::DrawBitmap reads Width() * Height() consecutive pixels from it,
    // which means rows follow each other without padding.
    uint32_t* Bits() { return m_bits.data(); }
    const uint32_t* Bits() const { return m_bits.data(); }
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF c);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_bits;
};

// Pixel value (0x00RRGGBB) from a COLORREF (0x00BBGGRR) and back.
constexpr uint32_t ColorRefToRgb32(COLORREF c)
{
    // Red and blue trade places while green stays: 0x00332211 (red 0x11, green 0x22, blue 0x33)
    // becomes 0x00112233. The top byte of the input is dropped.
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
// The inverse swap: 0x00112233 gives 0x00332211. Masking each part discards the top byte, so
// 0xFF112233 gives the same colour.
constexpr COLORREF Rgb32ToColorRef(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// The logical records of the stock objects.
LOGPEN StockPen(int index);
LOGBRUSH StockBrush(int index);
LOGFONT StockFont(int index);
