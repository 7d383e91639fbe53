#include "document/logobitmap.h"

#include "platform/file.h"
#include "platform/msgsink.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;  // the smallest header that carries a compression field
constexpr size_t kRowBytes = 16;    // 108 bits padded to whole 32-bit words
constexpr int kLcdColumns = 120;    // 108 picture columns and 12 from each row's padding
constexpr ULONGLONG kLargestFile = 1 << 20; // a logo is about 1 KB; anything this big is not one

uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

int DecodeLogoBitmap(const BYTE* data, size_t size, BYTE* out)
{
    if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M')
        return LOGO_NOT_VALID;
    const uint32_t offset = Le32(data + 10);
    const uint32_t infoSize = Le32(data + 14);
    const auto width = static_cast<int32_t>(Le32(data + 18));
    const auto height = static_cast<int32_t>(Le32(data + 22)); // negative: top-down rows, refused
    if (infoSize < kInfoHeader || width != LOGO_WIDTH || height != LOGO_HEIGHT)
        return LOGO_NOT_VALID;
    if (Le16(data + 26) != 1 || Le16(data + 28) != 1 || Le32(data + 30) != 0) // planes, bits, compression
        return LOGO_NOT_VALID;
    // Palette entry 0 sits right behind the info header; the pixels start at
    // the header's offset, which must lie past it. 64-bit sums: a stored size
    // near 4 GB must not wrap.
    const uint64_t palette = kFileHeader + uint64_t{infoSize};
    if (uint64_t{offset} < palette + 4 || size < palette + 4 || size < uint64_t{offset} + kRowBytes * LOGO_HEIGHT)
        return LOGO_NOT_VALID;
    if (!out)
        return LOGO_OK;

    std::memset(out, 0, LOGO_LCD_BYTES);
    for (int row = 0; row < LOGO_HEIGHT; ++row) {
        const BYTE* bits = data + offset + (LOGO_HEIGHT - 1 - row) * kRowBytes; // the bottom row is stored first
        BYTE* page = out + (row / 8) * kLcdColumns;
        const BYTE mask = static_cast<BYTE>(1 << (row % 8));
        for (int column = 0; column < kLcdColumns; ++column)
            if (bits[column / 8] & (0x80 >> (column % 8)))
                page[column] |= mask;
    }
    // Bits name palette entries; the LCD sets a bit for a dark pixel, so a
    // palette that starts with black is inverted.
    if (Le32(data + palette) == 0)
        for (int i = 0; i < LOGO_LCD_BYTES; ++i)
            out[i] = static_cast<BYTE>(~out[i]);
    return LOGO_OK;
}

int ReadLogoBitmap(const CString& path, BYTE* out)
{
    CFile f;
    if (!f.OpenRegularFile(path))
        return LOGO_CANNOT_OPEN;
    std::vector<BYTE> data;
    try {
        const ULONGLONG length = f.GetLength();
        if (length > kLargestFile)
            return LOGO_NOT_VALID;
        data.resize(static_cast<size_t>(length));
        size_t got = 0;
        while (got < data.size()) {
            const UINT n = f.Read(data.data() + got, static_cast<UINT>(data.size() - got));
            if (n == 0)
                break;
            got += n;
        }
        data.resize(got);
    } catch (const CFileException&) {
        return LOGO_CANNOT_OPEN;
    }
    return DecodeLogoBitmap(data.data(), data.size(), out);
}

int LoadLogoBitmap(const CString& path, BOOL convert, BYTE* out)
{
    const int result = ReadLogoBitmap(path, convert ? out : nullptr);
    if (result == LOGO_NOT_VALID) {
        const char16_t* format =
            out ? u"%s is not a 108(Width) x 64(Height) pixels and Monochrone Bitmap File Format,Please Check "
                  u"Options->Properties->General's [Company logo] Field!"
                : u"%s is not a 108(Width) x 64(Height) pixels and Monochrone Bitmap File Format!";
        AfxMessageBox(CString::Formatted(format, path.GetString()), MB_ICONEXCLAMATION);
    }
    return result;
}
