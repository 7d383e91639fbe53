/*
 * Splits byte buffers that mix UTF-16LE and UTF-8 with LineSplitter and compares the offsets and
 * encoding of each line with a table. A case spells its expected lines as raw bytes, not as
 * numbers; the loop lays them end to end behind the byte-order mark and takes the expected offsets
 * from the growing length. That joined buffer must equal the input before the splitter runs, so a
 * slip in the table shows up as such.
 */
#include "app/settingslines.h"

#include "app_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Copies the bytes unchanged, so a case may hold bytes that are not valid UTF-8. Where hex escapes
// stand before "colour=red", two strings are joined, because in a single literal the escape \x91
// would take the c as a further hex digit.
std::vector<BYTE> U8(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// The left operand is taken by value and extended, so chains of parts leave the named vectors such
// as mark16 and zero unchanged for later cases.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A line as the file holds it: its text's bytes, its line end's bytes, its encoding.
struct Piece {
    // Bytes rather than characters, since a line's text need not be whole characters: with a stray
    // zero behind it, "language=en_US" in UTF-16 is 28 + 1 = 29 bytes, and the next line starts at
    // the odd offset 29. An empty end means the line has no line end.
    std::vector<BYTE> text, end;
    bool utf16;
};
Piece L16(std::u16string_view text, std::u16string_view end = u"") { return {Utf16(text), Utf16(end), true}; }
Piece L8(const std::string& text, const std::string& end = "") { return {U8(text), U8(end), false}; }

// Each line of mixed UTF-16LE and UTF-8 text where it lies, in its own
// encoding: LF, CR LF and CR line ends; LF or CR as the low byte of U+4E0A or
// U+4E0D; UTF-8 behind a UTF-16 line without a line end, found by the last
// zero byte or, behind characters from U+0100 up, by the name of a setting
// the readers take; UTF-16 again behind UTF-8.
TEST(LineSplitterTest, EachLineInItsEncodingWhereverItStarts)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        // Length of the byte-order mark: 2 for FF FE, 3 for EF BB BF, otherwise 0. The mark
        // belongs to no line, yet offsets count from the start of the file: behind a UTF-16 mark,
        // "language=zh_CN" begins at 2, ends at 30 and the next line would start at 32.
        size_t markBytes;
        std::vector<Piece> lines;
    };
    const std::vector<BYTE> mark16 = {0xFF, 0xFE}, mark8 = {0xEF, 0xBB, 0xBF}, zero = {0};
    // A mark does not settle the encoding of the lines behind it, as the UTF-8 line after mark16
    // shows. In the case of a UTF-8 LF before a zero byte, the LF lies at offset 14 and U+4E00 is
    // stored as 00 4E, so 0A 00 at 14 and 15 passes for a UTF-16 line end. The rest then starts
    // one byte late, at 16, and its last zero byte cuts it at 21, just before the real 0A 00.
    const Case cases[] = {
        {"empty", {}, 0, {}},
        {"UTF-16, LF, CR LF, CR, none", Utf16(u"a=1\nb=2\r\nc=3\rd"), 0,
         {L16(u"a=1", u"\n"), L16(u"b=2", u"\r\n"), L16(u"c=3", u"\r"), L16(u"d")}},
        {"UTF-8, LF, CR LF, CR, none", U8("a=1\nb=2\r\nc=3\rd"), 0,
         {L8("a=1", "\n"), L8("b=2", "\r\n"), L8("c=3", "\r"), L8("d")}},
        {"UTF-16 byte-order mark", mark16 + Utf16(u"language=zh_CN\n"), 2, {L16(u"language=zh_CN", u"\n")}},
        {"UTF-8 byte-order mark", mark8 + U8("COM2=/dev/pts/4\r\n"), 3, {L8("COM2=/dev/pts/4", "\r\n")}},
        {"UTF-16 byte-order mark before UTF-8", mark16 + U8("ModuleTcpPort=1502\n"), 2,
         {L8("ModuleTcpPort=1502", "\n")}},
        {"an empty UTF-16 line", Utf16(u"\nx=1\n"), 0, {L16(u"", u"\n"), L16(u"x=1", u"\n")}},
        {"U+4E0A begins a UTF-16 line", Utf16(u"上海\nx=1\n"), 0, {L16(u"上海", u"\n"), L16(u"x=1", u"\n")}},
        {"U+4E0A and U+4E0D inside UTF-16", Utf16(u"COM7=/tmp/上不\r\nx=1"), 0,
         {L16(u"COM7=/tmp/上不", u"\r\n"), L16(u"x=1")}},
        {"a stray last byte behind UTF-16", Utf16(u"language=zh_CN\n") + U8("z"), 0,
         {L16(u"language=zh_CN", u"\n"), L8("z")}},
        {"echo >> behind UTF-16 without line end", Utf16(u"language=en_US") + U8("ModuleTcpPort=1502\n"), 0,
         {L16(u"language=en_US"), L8("ModuleTcpPort=1502", "\n")}},
        {"the same, its line end at an odd offset", Utf16(u"language=en_US") + U8("ModuleTcpPort=1502 \n"), 0,
         {L16(u"language=en_US"), L8("ModuleTcpPort=1502 ", "\n")}},
        {"the same, CR LF", Utf16(u"language=en_US") + U8("ModuleTcpPort=1502\r\n"), 0,
         {L16(u"language=en_US"), L8("ModuleTcpPort=1502", "\r\n")}},
        {"the same behind a non-ASCII character", Utf16(u"COM7=/tmp/Prü") + U8("ModuleTcpPort=1502\n"), 0,
         {L16(u"COM7=/tmp/Prü"), L8("ModuleTcpPort=1502", "\n")}},
        {"UTF-8 at an odd offset behind a stray zero byte", Utf16(u"language=en_US") + zero + U8("X=1\n"), 0,
         {{Utf16(u"language=en_US") + zero, {}, true}, L8("X=1", "\n")}},
        {"UTF-16 again behind appended UTF-8", Utf16(u"a=1") + U8("X=12\nYY=1\n") + Utf16(u"COM7=/dev/x\n"), 0,
         {L16(u"a=1"), L8("X=12", "\n"), L8("YY=1", "\n"), L16(u"COM7=/dev/x", u"\n")}},
        {"UTF-16 behind a UTF-8 line of odd length", U8("ab=1\n") + Utf16(u"ModuleTcpPort=1502\n"), 0,
         {L8("ab=1", "\n"), L16(u"ModuleTcpPort=1502", u"\n")}},
        {"UTF-16 behind a UTF-8 line of even length", U8("a=1\n") + Utf16(u"x=2\n"), 0,
         {L8("a=1", "\n"), L16(u"x=2", u"\n")}},
        {"a UTF-8 LF before U+4E00 reads as U+4E0A", U8("a\n") + Utf16(u"一=1\nx=2\n"), 0,
         {L8("a", "\n"), L16(u"一=1", u"\n"), L16(u"x=2", u"\n")}},
        // Why Language ends a UTF-8 line in CR LF when a zero byte follows it.
        {"a UTF-8 LF at an even offset before a zero byte", U8("language=zh_CN\n") + Utf16(u"一=1\n"), 0,
         {{U8("language=zh_CN"), {'\n', 0}, true}, {{0x4E, '=', 0, '1', 0}, {}, true}, L16(u"", u"\n")}},
        {"U+4E0A without a zero byte behind it is UTF-8", Utf16(u"x=1\n上海"), 0,
         {L16(u"x=1", u"\n"), L8("", "\n"), L8("Nwm")}},
        {"echo >> behind U+4E0A U+6D77", Utf16(u"x=1\n上海") + U8("COM7=/dev/ttyUSB0\n"), 0,
         {L16(u"x=1", u"\n"), L16(u"上海"), L8("COM7=/dev/ttyUSB0", "\n")}},
        {"echo >> behind U+6D77, which reads \"wm\"", Utf16(u"x=1\n海") + U8("COM7=/dev/x\n"), 0,
         {L16(u"x=1", u"\n"), L16(u"海"), L8("COM7=/dev/x", "\n")}},
        {"echo >> behind U+4E0A U+6D77 right behind a UTF-16 byte-order mark", mark16 + Utf16(u"上海") + U8("COM7=/dev/x\n"), 2,
         {L16(u"上海"), L8("COM7=/dev/x", "\n")}},
        {"a UTF-8 line behind that UTF-8 is taken as it is",
         Utf16(u"x=1\n上海") + U8("COM7=/dev/x\nwmCOM8=/dev/y\n"), 0,
         {L16(u"x=1", u"\n"), L16(u"上海"), L8("COM7=/dev/x", "\n"), L8("wmCOM8=/dev/y", "\n")}},
        {"the same with a blank before the name", Utf16(u"x=1\n海") + U8(" Language = en_US\n"), 0,
         {L16(u"x=1", u"\n"), L8("wm Language = en_US", "\n")}},
        {"echo >> behind bytes from 0x80 up, CR LF", Utf16(u"x=1\n中文注释") + U8("KeyPassword=12\r\n"), 0,
         {L16(u"x=1", u"\n"), L16(u"中文注释"), L8("KeyPassword=12", "\r\n")}},
        {"no setting's name behind them", Utf16(u"x=1\n中文注释") + U8("colour=red\n"), 0,
         {L16(u"x=1", u"\n"), L8(std::string("\x2D\x4E\x87\x65\xE8\x6C\xCA\x91") + "colour=red", "\n")}},
        {"no setting's name of four digits behind them", Utf16(u"x=1\n海") + U8("COM0007=/dev/x\n"), 0,
         {L16(u"x=1", u"\n"), L8("wmCOM0007=/dev/x", "\n")}},
        {"a setting put out of use", Utf16(u"x=1\n") + U8("# COM7=/dev/ttyUSB0\n"), 0,
         {L16(u"x=1", u"\n"), L8("# COM7=/dev/ttyUSB0", "\n")}},
        {"UTF-8 behind a stray zero after the last UTF-16 line",
         Utf16(u"language=en_US") + zero + U8("\nmCOM7=/dev/x\n"), 0,
         {{Utf16(u"language=en_US") + zero, {}, true}, L8("", "\n"), L8("mCOM7=/dev/x", "\n")}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> whole(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.markBytes));
        std::vector<StoredLine> expected;
        for (const Piece& p : c.lines) {
            // Taken before the piece is appended. For "ab=1" and its LF followed by UTF-16
            // "ModuleTcpPort=1502", the lines become 0, 4, 5 and 5, 41, 43: UTF-16 pairs count
            // from the start of their line, not of the file.
            const size_t begin = whole.size();
            whole = whole + p.text + p.end;
            expected.push_back({begin, begin + p.text.size(), whole.size(), p.utf16});
        }
        // A mismatch here is a mistake in the table, and ASSERT leaves the whole test, so later
        // cases do not run.
        ASSERT_EQ(whole, c.bytes) << c.name << ": the lines are not the file";
        LineSplitter splitter(c.bytes);
        EXPECT_EQ(splitter.MarkBytes(), c.markBytes) << c.name;
        std::vector<StoredLine> got;
        // Next returns false once no line is left, at the first call for empty input.
        for (StoredLine l; splitter.Next(&l);)
            got.push_back(l);
        EXPECT_EQ(got.size(), expected.size()) << c.name;
        // The counts were only expected to match, so the shorter list bounds the index, and the
        // first differing line is still reported when one is missing or extra.
        for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
            EXPECT_TRUE(got[i] == expected[i])
                << c.name << ", line " << i << ": [" << got[i].begin << ", " << got[i].end << ", " << got[i].next
                << ") utf16 " << got[i].utf16 << ", expected [" << expected[i].begin << ", " << expected[i].end << ", "
                << expected[i].next << ") utf16 " << expected[i].utf16;
    }
}

} // namespace
