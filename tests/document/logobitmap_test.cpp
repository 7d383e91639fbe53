// The start-up logo: which files pass, and the 960 LCD bytes they become.

#include "document/logobitmap.h"
#include "document/zoreldoc.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lcd = std::array<BYTE, LOGO_LCD_BYTES>;

std::string Fixture(const std::string& name) { return std::string(QF_TEST_DATA) + "/logo/" + name; }

std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bottom-up 108 x 64 one-bit BMP with a 40-byte header whose dark pixels
// are given as (row, column); the padding bits stay zero.
std::vector<BYTE> MakeBmp(const std::set<std::pair<int, int>>& dark, bool blackFirst)
{
    std::vector<BYTE> b(62 + 16 * 64, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 62);
    put32(14, 40);
    put32(18, 108);
    put32(22, 64);
    b[26] = 1, b[28] = 1;
    const uint32_t black = 0, white = 0x00FFFFFF;
    put32(54, blackFirst ? black : white);
    put32(58, blackFirst ? white : black);
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 108; ++col)
            if (dark.count({row, col}) != blackFirst) // a set bit names palette entry 1
                b[62 + (63 - row) * 16 + col / 8] |= static_cast<BYTE>(0x80 >> (col % 8));
    return b;
}

} // namespace

TEST(LogoBitmap, FilesConvertToTheBytesTheirPicturesGive)
{
    // Both of ImageMagick's header forms, PIL's palette with black first, the
    // same picture with white first, and a palette longer than two entries.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"im_bmp3.bmp", "im.lcd"},
        {"im_bmp.bmp", "im.lcd"},
        {"pil.bmp", "pil.lcd"},
        {"pil_white_first.bmp", "pil_white_first.lcd"},
        {"pil_long_palette.bmp", "pil.lcd"},
    };
    CRecordingMessageSink sink;
    CScopedMessageSink scope{&sink};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CString path = CString(Fixture(c.file).c_str());
        Lcd lcd{};
        ASSERT_EQ(LoadLogoBitmap(path, TRUE, lcd.data()), LOGO_OK);
        const std::vector<BYTE> expected = FileBytes(Fixture(c.expected));
        ASSERT_EQ(expected.size(), size_t{LOGO_LCD_BYTES});
        EXPECT_TRUE(std::equal(lcd.begin(), lcd.end(), expected.begin()));
        EXPECT_EQ(LoadLogoBitmap(path, FALSE, nullptr), LOGO_OK);
        EXPECT_TRUE(IsValidLogoBitmap(path));
    }
    EXPECT_TRUE(sink.Boxes().empty());
}

TEST(LogoBitmap, PixelsLandByPageColumnAndBit)
{
    // Row 9, column 5 is bit 1 of byte 125; the top-left pixel bit 0 of byte
    // 0; the bottom-right one bit 7 of byte 7 * 120 + 107. Padding columns
    // 108-119 take the colour of palette entry 0: black gives 0xFF.
    for (const bool blackFirst : {false, true}) {
        SCOPED_TRACE(blackFirst ? "black first" : "white first");
        const std::vector<BYTE> bmp = MakeBmp({{9, 5}, {0, 0}, {63, 107}}, blackFirst);
        Lcd lcd{};
        ASSERT_EQ(DecodeLogoBitmap(bmp.data(), bmp.size(), lcd.data()), LOGO_OK);
        Lcd expected{};
        expected[125] = 0x02;
        expected[0] = 0x01;
        expected[7 * 120 + 107] = 0x80;
        for (int page = 0; page < 8; ++page)
            for (int col = 108; col < 120; ++col)
                expected[page * 120 + col] = blackFirst ? 0xFF : 0x00;
        EXPECT_EQ(lcd, expected);
    }
}

TEST(LogoBitmap, RefusedFilesSayWhichMessageFits)
{
    CRecordingMessageSink sink;
    CScopedMessageSink scope{&sink};
    const std::string refused[] = {"refused_364x320.bmp", "refused_top_down.bmp", "refused_truncated.bmp",
                                   "refused_compressed.bmp"};
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        const CString path = CString(Fixture(name).c_str());
        EXPECT_FALSE(IsValidLogoBitmap(path));
        sink.Clear();
        EXPECT_EQ(LoadLogoBitmap(path, FALSE, nullptr), LOGO_NOT_VALID);
        ASSERT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(sink.Boxes()[0].text,
                  path + u" is not a 108(Width) x 64(Height) pixels and Monochrone Bitmap File Format!");
        sink.Clear();
        Lcd lcd{};
        EXPECT_EQ(LoadLogoBitmap(path, TRUE, lcd.data()), LOGO_NOT_VALID);
        ASSERT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(sink.Boxes()[0].text, path + u" is not a 108(Width) x 64(Height) pixels and Monochrone Bitmap "
                                               u"File Format,Please Check Options->Properties->General's "
                                               u"[Company logo] Field!");
    }
    // A file that cannot be opened is no logo, without a message.
    sink.Clear();
    for (const std::string& path : {Fixture("missing.bmp"), Fixture("")}) {
        Lcd lcd{};
        EXPECT_EQ(LoadLogoBitmap(CString(path.c_str()), TRUE, lcd.data()), LOGO_CANNOT_OPEN);
    }
    EXPECT_TRUE(sink.Boxes().empty());
}

TEST(LogoBitmap, HeaderFieldsOutsideTheLogoFormAreRefused)
{
    const std::vector<BYTE> good = MakeBmp({}, true);
    ASSERT_EQ(DecodeLogoBitmap(good.data(), good.size(), nullptr), LOGO_OK);
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"width 364 with its low byte 108", 18, 364},
        {"height 320 with its low byte 64", 22, 320},
        {"core header of 12 bytes", 14, 12},
        {"two planes", 26, 0x00010002},
        {"pixels inside the palette entry", 10, 56},
        {"pixels past the end", 10, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> b = good;
        for (int i = 0; i < 4; ++i)
            b[c.at + i] = static_cast<BYTE>(c.value >> (8 * i));
        EXPECT_EQ(DecodeLogoBitmap(b.data(), b.size(), nullptr), LOGO_NOT_VALID);
    }
    // Cut short anywhere, even inside the headers, without reading past the end.
    for (const size_t size : {size_t{0}, size_t{2}, size_t{53}, size_t{57}, good.size() - 1})
        EXPECT_EQ(DecodeLogoBitmap(good.data(), size, nullptr), LOGO_NOT_VALID) << size;
}
