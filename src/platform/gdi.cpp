/*
 * Pens, brushes and fonts are kept as plain descriptions: a create call fills m_log and sets
 * m_bCreated, and no system handle is made. The stock functions turn an index into such a
 * description, which CreateStockObject stores while also setting m_bStock. CBitmap instead holds
 * its own pixel array, sized by CreateBitmap and indexed by GetPixel and SetPixel. LOGFONT also
 * converts itself to and from a fixed little-endian byte layout.
 */
#include "gdi.h"

#include "dc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

void LOGFONT::ToBytes(BYTE out[kStoredSize]) const
{
    // Writes the low byte first whatever the host's byte order. Going through uint32_t keeps
    // negative values intact: -11 becomes F5 FF FF FF.
    auto put32 = [&](size_t at, LONG v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<BYTE>(u >> (8 * i));
    };
    put32(0, lfHeight);
    put32(4, lfWidth);
    put32(8, lfEscapement);
    put32(12, lfOrientation);
    put32(16, lfWeight);
    // The order of these eight bytes is part of the stored layout and must match offsets 20 to 27
    // in FromBytes.
    const BYTE b[8] = {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily};
    std::copy(b, b + 8, out + 20);
    for (int i = 0; i < LF_FACESIZE; ++i) {
        out[28 + 2 * i] = static_cast<BYTE>(lfFaceName[i] & 0xFF);
        out[29 + 2 * i] = static_cast<BYTE>(lfFaceName[i] >> 8);
    }
}

void LOGFONT::FromBytes(const BYTE in[kStoredSize])
{
    // Inverse of put32 in ToBytes; the final cast brings the sign back, so F5 FF FF FF reads as
    // -11.
    auto get32 = [&](size_t at) {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
        return static_cast<LONG>(u);
    };
    lfHeight = get32(0);
    lfWidth = get32(4);
    lfEscapement = get32(8);
    lfOrientation = get32(12);
    lfWeight = get32(16);
    lfItalic = in[20];
    lfUnderline = in[21];
    lfStrikeOut = in[22];
    lfCharSet = in[23];
    lfOutPrecision = in[24];
    lfClipPrecision = in[25];
    lfQuality = in[26];
    lfPitchAndFamily = in[27];
    for (int i = 0; i < LF_FACESIZE; ++i)
        lfFaceName[i] = static_cast<char16_t>(in[28 + 2 * i] | (in[29 + 2 * i] << 8));
    lfFaceName[LF_FACESIZE - 1] = 0; // a stored name always ends inside the field
}

void LOGFONT::SetFaceName(const CString& face)
{
    // Clearing the whole field first removes the tail of a longer earlier name, which ToBytes
    // would otherwise store. It also supplies the terminator, since at most LF_FACESIZE - 1 units
    // are copied and longer names are cut.
    std::fill(std::begin(lfFaceName), std::end(lfFaceName), u'\0');
    const int n = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::copy_n(face.GetString(), n, lfFaceName);
}

CString LOGFONT::FaceName() const
{
    int n = 0;
    // The bound comes first, so a field filled to its last unit without a zero is not read past
    // its end.
    while (n < LF_FACESIZE && lfFaceName[n])
        ++n;
    return CString(lfFaceName, n);
}

LOGPEN StockPen(int index)
{
    switch (index) {
    case WHITE_PEN:
        return {PS_SOLID, {1, 0}, RGB(255, 255, 255)};
    case NULL_PEN:
        return {PS_NULL, {1, 0}, 0};
    // BLACK_PEN and any unlisted index end here.
    default:
        return {PS_SOLID, {1, 0}, RGB(0, 0, 0)};
    }
}

LOGBRUSH StockBrush(int index)
{
    switch (index) {
    case LTGRAY_BRUSH:
        return {BS_SOLID, RGB(192, 192, 192), 0};
    case GRAY_BRUSH:
        return {BS_SOLID, RGB(128, 128, 128), 0};
    case DKGRAY_BRUSH:
        return {BS_SOLID, RGB(64, 64, 64), 0};
    case BLACK_BRUSH:
        return {BS_SOLID, RGB(0, 0, 0), 0};
    case NULL_BRUSH:
        return {BS_NULL, 0, 0};
    // WHITE_BRUSH and any unlisted index give solid white.
    default:
        return {BS_SOLID, RGB(255, 255, 255), 0};
    }
}

LOGFONT StockFont(int index)
{
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = (index == SYSTEM_FONT) ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lf.SetFaceName(u"Courier New");
        break;
    case DEFAULT_GUI_FONT:
        // A negative height asks for the character height, a positive one such as the 16 above for
        // the cell height, which includes internal leading.
        lf.lfHeight = -11;
        lf.SetFaceName(u"MS Shell Dlg");
        break;
    default:
        lf.SetFaceName(u"System");
        break;
    }
    return lf;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    m_log = {static_cast<UINT>(style), {width, 0}, color};
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp)
{
    m_log = *lp;
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CPen::CreateStockObject(int index)
{
    m_log = StockPen(index);
    m_bCreated = TRUE;
    m_bStock = TRUE;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_log = {BS_SOLID, color, 0};
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    m_log = {BS_HATCHED, color, hatch};
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    m_log = *lb;
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CBrush::CreateStockObject(int index)
{
    m_log = StockBrush(index);
    m_bCreated = TRUE;
    m_bStock = TRUE;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    m_log = *lf;
    // The caller's structure may have no terminator, so the copy gets one; a name filling the
    // field loses its last unit. CreateFont and CreatePointFont also pass through here.
    m_log.lfFaceName[LF_FACESIZE - 1] = 0;
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char16_t* faceName)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.SetFaceName(CString(faceName));
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize10, const char16_t* faceName, CDC* dc)
{
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    LOGFONT lf{};
    // pointSize10 is in tenths of a point and an inch has 72 points, hence 720. At 96 dpi, 90 (9
    // points) gives 90 * 96 / 720 = 12, stored as -12 to mean character height.
    lf.lfHeight = -MulDiv(pointSize10, dpi, 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(CString(faceName));
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateStockObject(int index)
{
    m_log = StockFont(index);
    m_bCreated = TRUE;
    m_bStock = TRUE;
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height)
{
    // The product is taken in 64 bits so that large sides cannot overflow int before the test.
    // 16384 x 16384 is exactly the limit and passes. A zero side is accepted and gives an empty
    // array. On refusal the existing bitmap stays unchanged.
    if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1LL << 28))
        return FALSE;
    m_width = width;
    m_height = height;
    m_bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFu);
    m_bCreated = TRUE;
    return TRUE;
}

// The device context is ignored, because every bitmap here has the same pixel format.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) { return CreateBitmap(width, height); }

COLORREF CBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFFu; // CLR_INVALID
    // Rows lie one after another without padding: in a bitmap 10 wide, pixel (3, 2) is element 23.
    return Rgb32ToColorRef(m_bits[static_cast<size_t>(y) * m_width + x]);
}

void CBitmap::SetPixel(int x, int y, COLORREF c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // The top byte is set to 0xFF here, whereas CreateBitmap fills it with 0, so code comparing
    // raw elements should mask it out.
    m_bits[static_cast<size_t>(y) * m_width + x] = ColorRefToRgb32(c) | 0xFF000000u;
}
