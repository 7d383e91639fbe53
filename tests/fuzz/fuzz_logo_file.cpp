// Checks arbitrary bytes as the logo bitmap that travels with a program, and
// saves a program that names them as its logo. Whatever the bytes, the check
// answers without reading past them; a bitmap it accepts has the header of a
// bottom-up 108 x 64, 1 bit per pixel, uncompressed Windows BMP with its first
// palette entry and its pixel rows in the file, and converts to the LCD's bytes; and only such a bitmap is copied beside the saved program; any
// other file is dropped from the program with a warning.
//
// With QF_WRITE_SEEDS=<folder> in the environment the binary writes its seed
// bitmaps there and exits.
//
// fuzz-link: qf_document qf_blocks

#include "document/logobitmap.h"
#include "document/zoreldoc.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
class CQuietSink : public IMessageSink {
public:
    int MessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

CPrivateTempFolder* g_pFolder = nullptr;

void WriteRaw(const std::string& path, const std::vector<BYTE>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

std::vector<BYTE> Bitmap(int width, int height, int bits, uint32_t compression)
{
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + 8;
    std::vector<BYTE> b(offset + rowBytes * static_cast<uint32_t>(height < 0 ? -height : height), 0x5A);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(6, 0);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1, b[27] = 0;
    b[28] = static_cast<BYTE>(bits), b[29] = 0;
    put32(30, compression);
    for (size_t i = 34; i < offset; ++i)
        b[i] = 0;
    return b;
}

void WriteSeeds(const std::string& folder)
{
    WriteRaw(folder + "/logo", Bitmap(108, 64, 1, 0));
    WriteRaw(folder + "/top-down", Bitmap(108, -64, 1, 0));
    WriteRaw(folder + "/four-bits", Bitmap(108, 64, 4, 0));
    WriteRaw(folder + "/compressed", Bitmap(108, 64, 1, 1));
    std::vector<BYTE> cut = Bitmap(108, 64, 1, 0);
    cut.resize(cut.size() - 1);
    WriteRaw(folder + "/cut", cut);
}

// The accepted form, read from the bytes themselves.
bool IsLogoHeader(const std::vector<BYTE>& b)
{
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    const uint64_t offset = Le32(&b[10]);
    const uint64_t palette = 14 + uint64_t{Le32(&b[14])};
    return Le32(&b[14]) >= 40 && Le32(&b[18]) == 108 && Le32(&b[22]) == 64 && b[26] == 1 && b[27] == 0 &&
           b[28] == 1 && b[29] == 0 && Le32(&b[30]) == 0 && offset >= palette + 4 && b.size() >= palette + 4 &&
           b.size() >= offset + 16 * 64;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    if (const char* seeds = std::getenv("QF_WRITE_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    static CPrivateTempFolder folder("fuzzlogo");
    g_pFolder = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<BYTE> input(data, data + size);
    const CString logo = g_pFolder->FilePath(u"logo.bin");
    WriteRaw(logo.ToUtf8(), input);
    const bool valid = IsValidLogoBitmap(logo);
    if (valid != IsLogoHeader(input))
        __builtin_trap();
    BYTE lcd[LOGO_LCD_BYTES + 1];
    lcd[LOGO_LCD_BYTES] = 0xA5;
    if (DecodeLogoBitmap(input.data(), input.size(), lcd) != (valid ? LOGO_OK : LOGO_NOT_VALID) ||
        lcd[LOGO_LCD_BYTES] != 0xA5)
        __builtin_trap();

    // Save As of a program that names the file as its logo.
    const CString program = g_pFolder->FilePath(u"prog.qfb");
    const CString beside = g_pFolder->FilePath(u"prog.bmp");
    g_pFolder->RemoveFile(u"prog.bmp");
    CZorelDoc doc;
    doc.OnNewDocument();
    doc.m_Settings.LogoFile() = logo;
    if (!doc.DoSave(program))
        __builtin_trap();
    if (valid) {
        if (doc.m_Settings.LogoFile() != logo || ReadFileBytes(beside) != input)
            __builtin_trap();
    } else if (!doc.m_Settings.LogoFile().IsEmpty() || PathFileExists(beside)) {
        __builtin_trap();
    }
    return 0;
}
