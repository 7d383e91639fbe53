/*
 * Holds the byte map of the program image and the small jobs that need it: finding a region by
 * name, filling fresh buffers, writing header fields and turning bytes into registers and back.
 * The functions work on buffers the caller owns and keep no state. Order matters around the
 * checksum: it covers the settings from byte 1024 on and the code, so everything there must be
 * final before PlaceChecksum runs, while the LC header fields may be written before or after it.
 */
#include "image/imagelayout.h"

#include <cstdlib>
#include <cstring>

namespace image {

// Rows are not in offset order: NC, RM and RAM near the end fill the gap between C, which ends at
// 4096, and E at 5632. J alone lies in segment 1, so its offset 0 does not clash with LC.
const ImageRegion g_ImageRegions[REGION_COUNT] = {
    {0, 0, u"LC", 0, 1024},      {0, 0, u"A", 1024, 512},    {0, 0, u"B", 1536, 2048},
    {0, 0, u"C", 3584, 512},     {0, 0, u"E", 5632, 256},    {0, 0, u"F", 5888, 1024},
    {0, 0, u"G1", 6912, 64},     {0, 0, u"G2", 6976, 1024},  {0, 0, u"H", 8000, 256},
    {0, 0, u"PW", 8256, 256},    {0, 0, u"PS", 8512, 2},     {0, 0, u"K", 8514, 16},
    {0, 0, u"M1", 8530, 2},      {0, 0, u"M2", 8532, 2},     {0, 0, u"V1", 8534, 2},
    {0, 0, u"V2", 8536, 2},      {0, 0, u"PR", 8538, 2},     {0, 0, u"L", 8540, 16},
    {0, 0, u"RD", 8556, 6},      {0, 0, u"CM", 8562, 176},   {0, 0, u"ID", 8738, 16},
    {0, 0, u"HT", 8754, 2},      {0, 0, u"LT", 8756, 2},     {0, 0, u"KV", 8758, 2},
    {0, 0, u"QT", 8760, 32},     {0, 0, u"FV", 8792, 64},    {0, 0, u"RV", 8856, 616},
    {0, 0, u"DL", 9472, 768},    {1, 0, u"J", 0, 24576},     {0, 0, u"NC", 4096, 512},
    {0, 0, u"RM", 4608, 512},    {0, 0, u"RAM", 5120, 512},
};

const ImageRegion* FindImageRegion(const char* name)
{
    const size_t len = std::strlen(name);
    if (len == 0 || len > 4)
        return nullptr;
    for (const ImageRegion& r : g_ImageRegions) {
        bool same = true;
        for (size_t i = 0; i < 4 && same; ++i) {
            // Past the end of the name the row must hold 0, so "L" does not match "LC".
            const char16_t want = i < len ? static_cast<char16_t>(static_cast<unsigned char>(name[i])) : 0;
            same = r.name[i] == want;
        }
        if (same)
            return &r;
    }
    return nullptr;
}

int RegionOffset(const char* name)
{
    const ImageRegion* r = FindImageRegion(name);
    if (!r)
        std::abort();
    return r->offset;
}

int RegionSize(const char* name)
{
    const ImageRegion* r = FindImageRegion(name);
    if (!r)
        std::abort();
    return r->size;
}

int CodeRegionSize(int totalCodeLength)
{
    if (totalCodeLength <= 0)
        return CODE_STEP_BYTES;
    // An exact multiple still gains a step: 127 gives 128, 128 gives 256, 300 gives 384.
    const int size = totalCodeLength / CODE_STEP_BYTES * CODE_STEP_BYTES + CODE_STEP_BYTES;
    return size > CODE_MAX_BYTES ? CODE_MAX_BYTES : size;
}

WORD ProgramSizeWords(int codeSize) { return static_cast<WORD>((SETTINGS_BYTES + codeSize) / 2); }

void InitSettingsSegment(BYTE* s)
{
    std::memset(s, 0xFF, SETTINGS_BYTES);
    std::memset(s + RegionOffset("LC"), 0, RegionSize("LC"));
    std::memset(s + RegionOffset("PW"), 0, RegionSize("PW"));
    BYTE* c = s + RegionOffset("C");
    std::memset(c, 0, RegionSize("C"));
    // Marks the first byte of every 16-byte text line; 0xFF is none of the line codes 1-6, so the
    // older decoder skips such a line.
    for (int i = 0; i < RegionSize("C"); i += 16)
        c[i] = 0xFF;
}

void InitMessageTextBlock(BYTE* b)
{
    std::memset(b, 0xFF, MSG_TEXT_BLOCK_BYTES);
    for (int row = 0; row < 8; ++row)
        b[row * 32 + 28] = 0;
    // Two sets of 192 bytes, each cell a 16-bit space with its low byte first.
    for (int i = 256; i < 640; i += 2) {
        b[i] = 0x20;
        b[i + 1] = 0;
    }
}

void PlaceLogo(BYTE* s, const BYTE* logo)
{
    if (logo)
        std::memcpy(s + lc::LOGO, logo, LOGO_BYTES);
    else
        std::memset(s + lc::LOGO, 0, LOGO_BYTES);
    s[lc::LOGO_FLAG] = logo ? 1 : 0;
}

void PlaceMessageTextSum(BYTE* s, const BYTE* texts, int count)
{
    DWORD sum = 0;
    const size_t bytes = count > 0 ? static_cast<size_t>(count) * MSG_TEXT_BLOCK_BYTES : 0;
    // The sum wraps at 32 bits. With count 0 the texts are never read.
    for (size_t i = 0; i < bytes; i += 4)
        sum += GetDword(texts + i);
    PutWord(s + lc::MSG_TEXT_WORDS, static_cast<unsigned>(bytes / 2));
    PutDword(s + lc::MSG_TEXT_SUM, sum);
}

DWORD ImageChecksum(const BYTE* s, const BYTE* code, int codeSize)
{
    DWORD sum = 0;
    for (int i = 1024; i < SETTINGS_BYTES; i += 4)
        sum += GetDword(s + i);
    for (int i = 0; i + 4 <= codeSize; i += 4)
        sum += GetDword(code + i);
    // Each absent word adds 0xFFFFFFFF, which is minus one modulo 2^32: a code size of 128 lowers
    // the sum by 6112.
    for (int i = codeSize; i < CODE_MAX_BYTES; i += 4)
        sum += 0xFFFFFFFFu;
    return sum;
}

void PlaceChecksum(BYTE* s, const BYTE* code, int codeSize)
{
    PutDword(s + lc::CHECKSUM, ImageChecksum(s, code, codeSize));
}

std::vector<WORD> ToRegisters(const BYTE* bytes, size_t count)
{
    // Rounds up: 3 bytes make 2 registers, and FromRegisters then returns 4 bytes, the last one 0.
    std::vector<WORD> regs((count + 1) / 2);
    for (size_t k = 0; k < regs.size(); ++k) {
        const unsigned lo = 2 * k + 1 < count ? bytes[2 * k + 1] : 0;
        regs[k] = static_cast<WORD>((bytes[2 * k] << 8) | lo);
    }
    return regs;
}

std::vector<BYTE> FromRegisters(const WORD* registers, size_t count)
{
    std::vector<BYTE> bytes(count * 2);
    for (size_t k = 0; k < count; ++k) {
        bytes[2 * k] = static_cast<BYTE>(registers[k] >> 8);
        bytes[2 * k + 1] = static_cast<BYTE>(registers[k]);
    }
    return bytes;
}

std::vector<BYTE> MakeClearImage() { return std::vector<BYTE>(CLEAR_IMAGE_BYTES, 0xFF); }

}  // namespace image
