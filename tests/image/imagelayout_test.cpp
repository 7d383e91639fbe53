// The program image's layout and header fields, checked against the
// documented offsets and by hand-computed sums.
#include "image/imagecodes.h"
#include "image/imagelayout.h"
#include "image/imagereader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

using namespace image;

// Each name must map to one fixed segment, offset and size. The expected rows follow the order of
// the production table itself, not the order of offsets: NC, RM and RAM come last although their
// offsets 4096 to 5631 fill the hole between C and E.
TEST(ImageLayout, RegionTableRows)
{
    struct Row {
        const char* name;
        int segment, offset, size;
    } rows[] = {
        {"LC", 0, 0, 1024},     {"A", 0, 1024, 512},    {"B", 0, 1536, 2048},  {"C", 0, 3584, 512},
        {"E", 0, 5632, 256},    {"F", 0, 5888, 1024},   {"G1", 0, 6912, 64},   {"G2", 0, 6976, 1024},
        {"H", 0, 8000, 256},    {"PW", 0, 8256, 256},   {"PS", 0, 8512, 2},    {"K", 0, 8514, 16},
        {"M1", 0, 8530, 2},     {"M2", 0, 8532, 2},     {"V1", 0, 8534, 2},    {"V2", 0, 8536, 2},
        {"PR", 0, 8538, 2},     {"L", 0, 8540, 16},     {"RD", 0, 8556, 6},    {"CM", 0, 8562, 176},
        {"ID", 0, 8738, 16},    {"HT", 0, 8754, 2},     {"LT", 0, 8756, 2},    {"KV", 0, 8758, 2},
        {"QT", 0, 8760, 32},    {"FV", 0, 8792, 64},    {"RV", 0, 8856, 616},  {"DL", 0, 9472, 768},
        {"J", 1, 0, 24576},     {"NC", 0, 4096, 512},   {"RM", 0, 4608, 512},  {"RAM", 0, 5120, 512},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // ASSERT rather than EXPECT, because the lines below dereference the pointer.
        const ImageRegion* r = FindImageRegion(rows[i].name);
        ASSERT_NE(r, nullptr);
        // Comparing addresses proves both that the lookup returns an entry of the global table,
        // not a copy, and that entry i stands at index i.
        EXPECT_EQ(r, &g_ImageRegions[i]); // table order
        EXPECT_EQ(r->segment, rows[i].segment);
        EXPECT_EQ(r->offset, rows[i].offset);
        EXPECT_EQ(r->size, rows[i].size);
    }
    EXPECT_EQ(FindImageRegion("R"), nullptr);   // a prefix of RM is no region
    EXPECT_EQ(FindImageRegion("RAMX"), nullptr);
    EXPECT_EQ(FindImageRegion(""), nullptr);

    // Segment 0 is covered without gaps or overlaps.
    std::vector<const ImageRegion*> seg0;
    for (const ImageRegion& r : g_ImageRegions)
        if (r.segment == 0)
            seg0.push_back(&r);
    // Sorting is needed because the table is not in offset order; the walk below compares
    // neighbours.
    std::sort(seg0.begin(), seg0.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    int at = 0;
    for (const ImageRegion* r : seg0) {
        EXPECT_EQ(r->offset, at);
        // The end of one region must be the start of the next. For example C ends at 3584 + 512 =
        // 4096, where NC begins. A gap or an overlap fails at the region after it.
        at = r->offset + r->size;
    }
    EXPECT_EQ(at, SETTINGS_BYTES);
}

TEST(ImageLayout, CodeRegionSizeAndSizeWord)
{
    // Sizes are multiples of 128 and leave at least one spare byte until the cap: 127 still fits
    // in 128, but 128 itself moves up to 256. From 24448 on the result stays at 24576, the size of
    // region J, even for a total of 40000.
    struct Row {
        int total, size;
    } rows[] = {{0, 128}, {1, 128}, {127, 128}, {128, 256}, {300, 384}, {24447, 24448},
                {24448, 24576}, {24575, 24576}, {24576, 24576}, {40000, 24576}};
    for (auto r : rows)
        EXPECT_EQ(CodeRegionSize(r.total), r.size) << r.total;
    // The count covers the settings as well as the code, in 16-bit words: (10240 + 128) / 2 =
    // 5184, and (10240 + 24576) / 2 = 17408.
    EXPECT_EQ(ProgramSizeWords(128), 5184);
    EXPECT_EQ(ProgramSizeWords(24576), 17408);
}

TEST(ImageLayout, FreshBuffers)
{
    // A vector of this kind starts as zeros, so the 0xFF bytes below can come from the init call
    // alone.
    std::vector<BYTE> s(SETTINGS_BYTES);
    InitSettingsSegment(s.data());
    for (int i = 0; i < SETTINGS_BYTES; ++i) {
        BYTE want = 0xFF;
        // These two ranges are the regions LC and PW; unlike the rest they start as zeros.
        if (i < 1024 || (i >= 8256 && i < 8512))
            want = 0;
        else if (i >= 3584 && i < 4096)
            want = (i - 3584) % 16 == 0 ? 0xFF : 0;
        // ASSERT stops at the first wrong byte, so one shifted range does not print thousands of
        // failures.
        ASSERT_EQ(s[i], want) << i;
    }
    std::vector<BYTE> t(MSG_TEXT_BLOCK_BYTES);
    InitMessageTextBlock(t.data());
    for (int i = 0; i < MSG_TEXT_BLOCK_BYTES; ++i) {
        BYTE want = 0xFF;
        // Eight 32-byte steps, each 0xFF but for a zero at byte 28. After them, up to byte 640,
        // come pairs of 0x20 and 0, which read as little-endian words are 0x0020.
        if (i < 256 && i % 32 == 28)
            want = 0;
        else if (i >= 256 && i < 640)
            want = i % 2 == 0 ? 0x20 : 0;
        ASSERT_EQ(t[i], want) << i;
    }
    EXPECT_EQ(MakeClearImage(), std::vector<BYTE>(8576, 0xFF));
}

// Settings of zeros but for two known words, code of zeros: every sum is by hand.
TEST(ImageLayout, ChecksumRows)
{
    std::vector<BYTE> s(SETTINGS_BYTES, 0);
    // Offset 1024 is the first summed dword and 10236 the last of the segment, so a sum that
    // starts late or stops early loses one of them. Together they give 0x11020304.
    PutDword(&s[1024], 0x01020304);
    PutDword(&s[10236], 0x10000000);
    s[500] = 0x77; // LC is not summed
    // Code shorter than 24576 bytes is summed as if filled up with 0xFF. Each absent dword adds
    // 0xFFFFFFFF, which is -1 modulo 2^32, so 6112 of them add 0xFFFFE820.
    struct Row {
        int codeSize;
        DWORD sum;
    } rows[] = {
        {128, 0x11020304u + 0xFFFFE820u},   // (24576 - 128) / 4 = 6112 terms of -1
        {24448, 0x11020304u - 32u},          // 32 terms
        {24576, 0x11020304u},                // full size: none
    };
    for (auto r : rows) {
        std::vector<BYTE> code(r.codeSize, 0);
        EXPECT_EQ(ImageChecksum(s.data(), code.data(), r.codeSize), r.sum) << r.codeSize;
    }
    // A code word counts once, little-endian.
    std::vector<BYTE> code(128, 0);
    code[4] = 0x01;
    code[7] = 0x80;
    EXPECT_EQ(ImageChecksum(s.data(), code.data(), 128), 0x11020304u + 0xFFFFE820u + 0x80000001u);
}

TEST(ImageLayout, HeaderFieldsPassTheReader)
{
    reader::Image im;
    im.settings.resize(SETTINGS_BYTES);
    InitSettingsSegment(im.settings.data());
    // M1 and PS lie above offset 1024 and so are part of the checksum; they must be written before
    // PlaceChecksum.
    PutWord(&im.settings[RegionOffset("M1")], 0x5201);
    im.code.assign(256, 0xFF);
    PutWord(&im.settings[lc::SIZE_WORD], ProgramSizeWords(256));
    PutWord(&im.settings[RegionOffset("PS")], ProgramSizeWords(256));
    im.texts.resize(2 * MSG_TEXT_BLOCK_BYTES);
    InitMessageTextBlock(im.texts.data());
    InitMessageTextBlock(im.texts.data() + MSG_TEXT_BLOCK_BYTES);
    // One byte of the first block differs, so the two blocks do not have equal sums.
    im.texts[5] = 0x12;

    std::vector<BYTE> logo(LOGO_BYTES);
    // The values wrap at 256 when stored as bytes. A varying pattern makes a shifted or cut copy
    // visible, which a constant fill would hide.
    std::iota(logo.begin(), logo.end(), 0);
    PlaceLogo(im.settings.data(), logo.data());
    PlaceMessageTextSum(im.settings.data(), im.texts.data(), 2);
    // Taken before the checksum is stored, to compare with the sum after the logo is removed.
    const DWORD withLogo = ImageChecksum(im.settings.data(), im.code.data(), 256);
    PlaceChecksum(im.settings.data(), im.code.data(), 256);
    EXPECT_EQ(reader::Check(im, 0x52), "");
    EXPECT_EQ(im.settings[1022], 1);
    EXPECT_TRUE(std::equal(logo.begin(), logo.end(), im.settings.begin() + 2));
    EXPECT_EQ(GetWord(&im.settings[1010]), 1280);

    // The texts' sum by hand: both blocks are alike but for byte 5.
    DWORD one = 0;
    // Sums the second block, which was left as initialised.
    for (int i = 0; i < MSG_TEXT_BLOCK_BYTES; i += 4)
        one += GetDword(&im.texts[MSG_TEXT_BLOCK_BYTES + i]);
    // Byte 5 is the second byte of its little-endian dword, so it weighs 2^8. The first block's
    // sum is therefore that of the second with 0xFF << 8 exchanged for 0x12 << 8, in wrapping
    // 32-bit arithmetic.
    EXPECT_EQ(GetDword(&im.settings[1012]), 2 * one + (0x12u << 8) - (0xFFu << 8));

    // Without the logo: zeros and no flag; the checksum does not change.
    PlaceLogo(im.settings.data(), nullptr);
    EXPECT_EQ(ImageChecksum(im.settings.data(), im.code.data(), 256), withLogo);
    EXPECT_TRUE(std::all_of(im.settings.begin() + 2, im.settings.begin() + 962, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(im.settings[1022], 0);
    // The checksum stored earlier is still valid, since the logo bytes and the flag at 1022 lie in
    // the unsummed first 1024 bytes.
    EXPECT_EQ(reader::Check(im, 0x52), "");

    // A damaged byte anywhere summed is caught.
    im.settings[9000] ^= 1;
    EXPECT_EQ(reader::Check(im, 0x52), "checksum");
}

TEST(ImageLayout, OlderSeriesHasNoTextSum)
{
    std::vector<BYTE> s(SETTINGS_BYTES);
    InitSettingsSegment(s.data());
    // With a count of 0 there are no texts to pass, and the six bytes from 1010, a word and the
    // sum dword at 1012, must be zero.
    PlaceMessageTextSum(s.data(), nullptr, 0);
    EXPECT_TRUE(std::all_of(s.begin() + 1010, s.begin() + 1016, [](BYTE b) { return b == 0; }));
}

TEST(ImageLayout, RegisterFormAndBack)
{
    const BYTE bytes[] = {0x34, 0x12, 0x78, 0x56, 0xAB};
    // The first byte of a pair goes into the high half of the register. An odd last byte is padded
    // with a zero low byte: 0xAB becomes 0xAB00.
    const std::vector<WORD> regs = ToRegisters(bytes, 5);
    EXPECT_EQ(regs, (std::vector<WORD>{0x3412, 0x7856, 0xAB00}));
    // The length here counts registers, not bytes, so 2 gives 4 bytes back.
    const std::vector<BYTE> back = FromRegisters(regs.data(), 2);
    EXPECT_EQ(back, (std::vector<BYTE>{0x34, 0x12, 0x78, 0x56}));
    const std::vector<BYTE> image = {0x01, 0x02, 0x03, 0x04};
    const std::vector<WORD> r = ToRegisters(image.data(), image.size());
    EXPECT_EQ(FromRegisters(r.data(), r.size()), image);
}

TEST(ImageCodes, CodeWordsAndTheirInverse)
{
    const bool none[4] = {};
    const bool all[4] = {true, true, true, true};
    // The high byte is the function number and the low byte holds flags. Bit 7 is set for protect
    // and bit 6 when the block is not retentive; references follow from bit 5 down. So 801 with
    // protect, no retentivity and all four references gives 0x80 + 0x40 + 0x3C = 0xFC.
    struct Row {
        int type;
        bool protect, retentive;
        const bool* refs;
        WORD word;
    } rows[] = {
        {300, true, false, all, 0x0100},  // unchanged: the table's word
        {801, false, true, none, 0x2900}, // full: flags only
        {801, true, false, all, 0x29FC},
        {847, true, false, all, 0x5AE0},  // MEM: reference 1 in bit 5
        {850, false, true, all, 0x5E30},  // pulse kinds: reference 2 in bit 5, 1 in bit 4
        {887, true, false, all, 0x00C0},
        {890, true, false, all, 0x6440},  // retentivity only
        {813, true, false, all, 0x3B00},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MakeCodeWord(r.type, r.protect, r.retentive, r.refs), r.word) << r.type;
    for (int type : {811, 885, 886, 857, 600, 911})
        EXPECT_FALSE(HasCodeWord(type)) << type;

    // The upload finds a kind by its function number: unique but for the
    // WiFi digital read and the constant, which share 0x64.
    for (int type = 300; type < 900; ++type) {
        // 890 is left out because its number leads back to 824, which the loop does check.
        if (!HasCodeWord(type) || type == 890)
            continue;
        EXPECT_EQ(TypeOfFunctionNumber(static_cast<BYTE>(CodeWordTableValue(type) >> 8)), type) << type;
    }
    EXPECT_EQ(CodeWordTableValue(890) >> 8, CodeWordTableValue(824) >> 8);
}

TEST(ImageCodes, OperandAndConnectorCodes)
{
    // The operand holds an index from the start of its range, not the block number: 1326 - 1316 =
    // 10, the 0x00A in 0x600A.
    EXPECT_EQ(MakeOperand(OperandKindOfType(607)->kind, 1326 - 1316, false), 0x600A);
    EXPECT_EQ(MakeOperand(OperandKindOfType(400)->kind, 3, true), 0x7403);
    EXPECT_EQ(OperandKindOfType(606), nullptr); // open connectors have no operand kind
    EXPECT_EQ(OperandKindOfType(901), nullptr);
    // The low 8 bits of the index go into the high byte and the rest into the lowest digit. 300 is
    // 0x12C, so 0x2C comes first and the 1 last, with the kind digit A between them.
    EXPECT_EQ(MakeConnectorCode(610, 300), 0x2CA1);
    EXPECT_EQ(MakeConnectorCode(607, 5), 0x0560);
    EXPECT_EQ(MakeConnectorCode(613, 2), 0x02D0);
    // Type 606 has no operand kind, and its connector code is 0xFFFF whatever the index 2 says.
    EXPECT_EQ(MakeConnectorCode(606, 2), 0xFFFF);
}
