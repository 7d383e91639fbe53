// Message texts in the image: cells, line settings and widget records as
// the module reads them, checked against hand-written rows and iconv, the
// screens the compiler refuses because a byte would be lost or land in
// another field, and the widgets an upload reads back from each record.
#include "blocks/connectors.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/msgtext.h"
#include "document/doc_test_util.h"
#include "document/names.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagelayout.h"
#include "image/msgtextcodec.h"
#include "lcd/widget.h"

#include <cstdio>
#include <string>

using namespace image;

namespace {

// Gives two upper-case digits per byte, with one space between bytes and none at the ends, so a
// result compares directly with a literal such as "D6 D0". The buffer fits the longest piece: a
// space, two digits and the terminating zero.
std::string Hex(const BYTE* p, int n)
{
    std::string s;
    char buf[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
        s += buf;
    }
    return s;
}

// The bytes iconv's command gives for a UTF-8 text in a code page.
std::string IconvHex(const char* utf8, const char* page)
{
    // The text stands between single quotes in the shell command, so it must not contain a single
    // quote itself. Passing it as the argument of %s keeps printf from reading a percent sign or a
    // backslash in it as formatting.
    std::string cmd = std::string("printf '%s' '") + utf8 + "' | iconv -f UTF-8 -t " + page + " | od -An -tx1";
    // If popen fails, nothing is read and the result is an empty string, so the caller's
    // comparison fails instead of the helper crashing.
    FILE* f = popen(cmd.c_str(), "r");
    std::string out;
    char buf[64];
    while (f && fgets(buf, sizeof buf, f))
        out += buf;
    if (f)
        pclose(f);
    // od adds its own spaces and line breaks and writes lower-case digits. Keeping the hex digits
    // alone and pairing them again gives the form Hex writes: " d6 d0" becomes "D6D0" and then "D6
    // D0".
    std::string hex;
    for (char c : out)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string spaced;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        spaced += (i ? " " : "") + hex.substr(i, 2);
    return spaced;
}

// Tests call New first, then add blocks and widgets, then compile or decode. New puts message text
// 9000 into a fresh document, Compile builds that document's image in rule, and T and C show parts
// of the image as hex.
class MsgTextEncodeTest : public DocTest {
public:
    std::unique_ptr<CZorelDoc> doc;
    // The rule outlives the documents when a test calls New more than once, so its m_pDoc must be
    // pointed at the current document again. Compile does that; tests that decode without
    // compiling set it themselves.
    CZorelCoreRule rule;
    CBlockMSGTEXT* text = nullptr;

    void New(WORD machine)
    {
        doc = NewDoc(1, machine);
        // The text takes number 9000 and goes in first, so function blocks added later can
        // continue from 9001 without a gap.
        text = Add<CBlockMSGTEXT>(810, 9000);
        text->Par2Count() = 0;
    }
    template <class T>
    T* Add(int type, int number)
    {
        // The block goes straight into the list under the number the test chose, so keeping
        // numbers unique and in sequence is up to the caller.
        T* b = MakeBlock<T>(type);
        b->m_nNumber = number;
        doc->m_blockList.AddTail(b);
        return b;
    }
    // set counts from 0, line and col from 1. The returned widget is already in its list, so a
    // test can still change its item, range or format before compiling.
    CWidget* Widget(int set, int line, int col, int kind, int block, int width = 1)
    {
        auto* w = new CWidget(0, 0, 20, 37, 0);
        w->m_nRow = line, w->m_nCol = col, w->m_nKind = kind, w->m_nBlockNumber = block, w->m_nWidth = width;
        // The lookup happens now, so a block must be in the document before a widget that shows it
        // is made.
        w->m_pBlock = doc->GetBlockByNumber(block);
        text->GetWidgetVector(set * 4 + line - 1).Add(w);
        return w;
    }
    BOOL Compile()
    {
        // From series 0x51 on, each block of type 810 has a text of its own outside the settings,
        // and their number must be known before the image is allocated. For an older series the
        // count stays 0, because its lines go into region C.
        int texts = 0;
        if (doc->GetSeriesByte() >= 0x51)
            for (CObject* o : doc->m_blockList)
                texts += static_cast<CBlockObj*>(o)->m_nType == 810;
        rule.m_pDoc = doc.get();
        rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
        return rule.Compile();
    }
    // Counters 9001 to 9005: function blocks are numbered without gaps.
    void Counters()
    {
        // With the text at 9000 these fill 9001 to 9005, which is why a test that needs one more
        // function block gives it 9006.
        for (int n = 9001; n <= 9005; ++n)
            Add<CBlockCOUNTER>(800, n);
    }
    // Offsets count from the start of the first text. Attributes and line settings start at 0 with
    // 32 bytes a line, set 2 at 128; cells start at 256 with 48 bytes a line, set 2 at 448;
    // bar-graph records start at 1024. Neither T nor C checks that the range lies inside its
    // buffer.
    std::string T(int offset, int n) { return Hex(rule.m_MsgText.data() + offset, n); }
    std::string C(int offset, int n) { return Hex(rule.m_Settings.data() + RegionOffset("C") + offset, n); }
};

std::string Repeat(const char* unit, int n)
{
    // Units are joined by a space as Hex joins bytes, so a unit may hold several bytes: "20 00"
    // twice gives "20 00 20 00".
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? " " : "") + std::string(unit);
    return s;
}

// A decoded widget on one line: set/line/column, cells, kind, block number,
// item and whether it found its block; graph kinds add their value index,
// range and format; then the rectangle.
std::string Describe(const CWidget& w, int set)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, "%d/%d/%d w%d kind%d #%d item%d%s", set + 1, w.m_nRow, w.m_nCol, w.m_nWidth,
                  w.m_nKind, w.m_nBlockNumber, w.m_nItem, w.m_pBlock ? " block" : "");
    std::string s = buf;
    // The graph kinds run from -99, the bar graph, down to -104, the graph, so one comparison
    // separates them from value widgets, whose kinds start at -1. The I/O status name lies inside
    // that span but shows no range, hence the exception.
    if (w.m_nKind <= WK_BARGRAPH && w.m_nKind != WK_IOSTATUS) {
        // The maximum is printed before the minimum: a range from -5 to 300 reads "300..-5".
        std::snprintf(buf, sizeof buf, " vi%d %d..%d fmt%d", w.m_nValueIndex, w.m_nMax, w.m_nMin, w.m_nFormat);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d", w.m_rect.left, w.m_rect.top, w.m_rect.Width(), w.m_rect.Height());
    return s + buf;
}

std::vector<std::string> Widgets(CBlockMSGTEXT& t)
{
    std::vector<std::string> out;
    // Lists 0 to 3 belong to set 1 and 4 to 7 to set 2, so v / 4 gives the set. Within a list the
    // widgets keep their stored order, and expected results therefore depend on the order in which
    // the decoder adds them.
    for (int v = 0; v < 8; ++v) {
        CObArray& list = t.GetWidgetVector(v);
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            out.push_back(Describe(*static_cast<CWidget*>(list[i]), v / 4));
    }
    return out;
}

// Set 1's cells 1-12 of a line, '.' for an empty cell.
std::string Cells(CBlockMSGTEXT& t, int line)
{
    std::string s;
    for (int c = 1; c <= 12; ++c) {
        // Only the first character of a cell is kept and narrowed to a char, so the helper suits
        // ASCII texts. An empty cell and a cell holding '.' look the same in the result.
        const CString& cell = t.Cell(0, line, c);
        s += cell.IsEmpty() ? '.' : static_cast<char>(cell[0]);
    }
    return s;
}

} // namespace

TEST_F(MsgTextEncodeTest, CellsAndLineSettingsOfBothSets)
{
    New(0x5388);
    doc->m_MsgTextSettings[MTS_CHARSET_1] = 0; // GBK
    doc->m_MsgTextSettings[MTS_CHARSET_2] = 1; // Big5
    text->Cell(0, 1, 1) = u"A";
    text->Cell(0, 1, 2) = u"B";
    text->Cell(0, 2, 1) = u"\u2103";
    text->Cell(0, 2, 2) = u"\u00B0"; // a GBK pair: the empty cell after it is covered
    text->Cell(0, 3, 4) = u"\u4E2D"; // 中 in cell 4 (cell index 3)
    text->Cell(1, 1, 1) = u"\u570B"; // 國 in set 2
    text->m_nSettings[MSGSET_SET1_ENABLED] = 1;
    text->m_nSettings[MSGSET_SET2_ENABLED] = 0;
    text->m_nSettings[MSGSET_TICKER_MODE_SET2] = 1;
    text->m_nSettings[MSGSET_LINE3_TICKER_SET1] = 1;
    // An assertion that ends the test is needed here, because the byte checks below mean nothing
    // when the compile was refused.
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();
    // The compile's converters: one per page, not one per character.
    EXPECT_EQ(rule.m_TextCodes.OpenConverters(), 2u);

    // These two lines confirm the expected pairs with an independent converter before the image is
    // compared. The arguments are the UTF-8 bytes of the two characters, and the image holds each
    // pair the other way round, D6 D0 as D0 D6.
    ASSERT_EQ(IconvHex("\xE4\xB8\xAD", "CP936"), "D6 D0");
    ASSERT_EQ(IconvHex("\xE5\x9C\x8B", "CP950"), "B0 EA");
    // Line 1 of set 1: "AB", then spaces; the line settings after cell 23.
    EXPECT_EQ(T(0, 24), Repeat("01", 24));
    EXPECT_EQ(T(24, 8), "FF FF FF 00 00 01 00 FF");
    EXPECT_EQ(T(256, 8), "41 00 42 00 20 00 20 00");
    EXPECT_EQ(T(256 + 46, 2), "20 00");
    // Glyph code of the degree Celsius sign; the degree sign as its GBK pair.
    EXPECT_EQ(T(32, 3), "01 61 FF");
    EXPECT_EQ(T(256 + 48, 8), "15 00 E3 A1 20 00 20 00");
    // 中: attribute 0x61, the next attribute left alone, second byte first.
    EXPECT_EQ(T(64, 6), "01 01 01 61 FF 01");
    EXPECT_EQ(T(64 + 28, 1), "01");
    EXPECT_EQ(T(256 + 96 + 6, 6), "D0 D6 20 00 20 00");
    // Set 2 is disabled and still written: 國 as Big5, then spaces.
    EXPECT_EQ(T(128, 3), "51 FF 01");
    // Byte 27 in the first line of set 2 is that set's ticker mode, which the test set to 1.
    EXPECT_EQ(T(128 + 27, 3), "01 00 FF");
    // The attribute of a pair also depends on the character set: 0x51 for this Big5 pair, 0x61 for
    // the GBK pairs in set 1. The covered cell after it has attribute FF but still holds a space,
    // 20 00.
    EXPECT_EQ(T(448, 6), "EA B0 20 00 20 00");
    EXPECT_EQ(T(128 + 96, 24), Repeat("01", 24));
    EXPECT_EQ(T(448 + 144, 48), Repeat("20 00", 24));
}

TEST_F(MsgTextEncodeTest, OneRecordPerWidgetKind)
{
    New(0x5388);
    Counters();
    Add<CBlockAnalogIn>(608, 4000);
    Add<CBlockAnalogFlag>(610, 4289);
    Add<CBlockRAM>(613, 24002);
    Add<CBlockIn>(600, 102);
    doc->m_MsgTextSettings[MTS_SCOPE_TIME] = 0x123;

    Widget(0, 1, 1, -1, 9000)->m_nItem = 34;      // the text's own current time
    Widget(0, 1, 3, 1, 9005);                     // the counter's second item
    Widget(0, 1, 8, -1, 4000);                    // AI1
    Widget(0, 1, 12, -1, 4289);                   // AM2
    Widget(0, 1, 15, -1, 24002);                  // RAM3
    auto* bar = Widget(0, 1, 18, WK_BARGRAPH, 9005, 4);
    // A negative limit shows that limits are stored as signed 16-bit words, low byte first: 300
    // becomes 2C 01 and -5 becomes FB FF.
    bar->m_nMax = 300, bar->m_nMin = -5;
    auto* scope = Widget(0, 2, 1, WK_SCOPE, 9005, 12);
    scope->m_nMax = 100, scope->m_nMin = 0;
    Widget(0, 2, 13, WK_SCALETIME, 9005, 11)->m_nFormat = 2;
    Widget(1, 1, 1, WK_GRAPH, 0, 12)->m_nFormat = 7;
    auto* io = Widget(1, 1, 13, WK_IOSTATUS, 102, 8);
    io->CellText(1, 1) = u"O", io->CellText(1, 2) = u"N";
    io->CellText(2, 1) = u"O", io->CellText(2, 2) = u"F", io->CellText(2, 3) = u"F";
    auto* pointer = Widget(1, 2, 14, WK_POINTER, 9005, 10);
    pointer->m_nMax = -1, pointer->m_nMin = 2;
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();

    EXPECT_EQ(T(0, 1), "03");
    // The record is 02, the counter's key 2B, the block number counted from 9000, and the widget
    // kind in the upper half of the last byte. Block 9005 with kind 1 gives 05 and 10.
    EXPECT_EQ(T(2, 4), "02 2B 05 10");
    EXPECT_EQ(T(7, 4), "07 01 00 80");
    EXPECT_EQ(T(11, 3), "0E 01 A0");
    EXPECT_EQ(T(14, 3), "0F 02 D0");
    // A bar graph keeps just two bytes in its line: the marker A9 and the index of its record in
    // the table at 1024.
    EXPECT_EQ(T(17, 2), "A9 00");
    // The record holds block 5, the value code, the limits 300 and -5 and, in byte 9, the width
    // less one: 4 cells give 03. The rest of its 16 bytes stays FF.
    EXPECT_EQ(T(1024, 16), "05 00 0A 01 2C 01 FB FF 00 03 FF FF FF FF FF FF");
    // A scope covers three lines and repeats its record on each, with the part number in the upper
    // half of the first byte: 0B, 1B, 2B. The last two bytes are the document's scope time 0x123,
    // low byte first.
    for (int k = 0; k < 3; ++k) {
        char head[3];
        // %X writes 0x0B as a single "B", so the check adds the leading zero for the first part
        // only.
        std::snprintf(head, sizeof head, "%X", k * 16 + 0x0B);
        EXPECT_EQ(T(32 * (1 + k), 12), std::string(k ? "" : "0") + head + " 00 05 00 0A 01 64 00 00 00 23 01");
    }
    EXPECT_EQ(T(32 + 12, 7), "0A 01 05 00 0A 01 02");
    // A graph covers the four lines of its set. Each line repeats DD, the line's index from 0 and
    // the format, here 7.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(T(128 + 32 * k, 3), "DD 0" + std::to_string(k) + " 07");
    EXPECT_EQ(T(128 + 12, 4), "08 00 02 00");
    // The two state names take 8 bytes each, padded with spaces. Offset 832 is the first name of
    // set 2: 256 bytes of attributes, 384 of cells, then room for set 1's twelve names of 16
    // bytes.
    EXPECT_EQ(T(832, 16), "4F 4E 20 20 20 20 20 20 4F 46 46 20 20 20 20 20");
    // Like the scope, the pointer numbers its parts in the upper half of the first byte: 0C on its
    // first line and 2C two lines further down. Its limits -1 and 2 follow as FF FF and 02 00.
    EXPECT_EQ(T(128 + 32 + 13, 10), "0C 00 05 00 0A 01 FF FF 02 00");
    EXPECT_EQ(T(128 + 96 + 13, 10), "2C 00 05 00 0A 01 FF FF 02 00");
}

TEST_F(MsgTextEncodeTest, RefusesScreensWhoseBytesWouldBeLostOrMisplaced)
{
    struct Row {
        const char* name;
        std::function<void(MsgTextEncodeTest&)> make;
        // Only a part of the compiler's message, found by search, so a row can leave out the
        // wording after the place and the cause.
        const char16_t* reason;
    };
    const Row rows[] = {
        {"这 has no Big5 code",
         [](MsgTextEncodeTest& t) {
             t.doc->m_MsgTextSettings[MTS_CHARSET_2] = 1;
             t.text->Cell(1, 2, 5) = u"\u8FD9";
         },
         u"set 2, line 2, cell 5: a character without a Big5 code"},
        {"a double-width character in the last cell",
         [](MsgTextEncodeTest& t) { t.text->Cell(0, 4, 24) = u"\u4E2D"; },
         u"set 1, line 4, cell 24: a double-width"},
        {"a pair covering a character",
         [](MsgTextEncodeTest& t) {
             // The degree sign needs a pair in the set's character set and so covers cell 2 as
             // well, where the "C" would be lost.
             t.text->Cell(0, 1, 1) = u"\u00B0";
             t.text->Cell(0, 1, 2) = u"C";
         },
         u"set 1, line 1, cell 2: the cell is covered"},
        {"a scale time in column 19",
         [](MsgTextEncodeTest& t) { t.Widget(0, 1, 19, WK_SCALETIME, 9005); },
         u"set 1, line 1, cell 19: a widget's record runs past"},
        {"a graph on line 2", [](MsgTextEncodeTest& t) { t.Widget(1, 2, 1, WK_GRAPH, 0); },
         u"set 2, line 2, cell 1: a graph that does not start on line 1"},
        {"a scope on line 3", [](MsgTextEncodeTest& t) { t.Widget(0, 3, 1, WK_SCOPE, 9005); },
         u"a scope below line 2"},
        {"a pointer on line 3", [](MsgTextEncodeTest& t) { t.Widget(1, 3, 1, WK_POINTER, 9005); },
         u"a pointer below line 2"},
        {"nine bar graphs",
         [](MsgTextEncodeTest& t) {
             for (int i = 0; i < 9; ++i)
                 t.Widget(0, 1 + i / 4, 1 + 3 * (i % 4), WK_BARGRAPH, 9005);
         },
         u"set 1, line 3, cell 1: more than 8 bar graphs"},
        {"thirteen I/O status names",
         [](MsgTextEncodeTest& t) {
             for (int i = 0; i < 13; ++i)
                 t.Widget(1, 1 + i / 4, 1 + 5 * (i % 4), WK_IOSTATUS, 102);
         },
         u"set 2, line 4, cell 1: more than 12 I/O status names"},
        {"a value the block has not",
         [](MsgTextEncodeTest& t) { t.Widget(0, 1, 1, WK_BARGRAPH, 9005)->m_nValueIndex = 1; },
         u"a widget shows a value its block has not"},
        {"a widget of a deleted block", [](MsgTextEncodeTest& t) { t.Widget(0, 1, 1, 0, 9077); },
         u"a widget shows block 9077, which the program has not"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh document per row keeps one row's screen out of the next. The row's function must
        // run after New, since New replaces both doc and text.
        New(0x5388);
        Counters();
        Add<CBlockIn>(600, 102);
        row.make(*this);
        EXPECT_FALSE(Compile());
        EXPECT_NE(rule.m_strError.Find(row.reason), -1) << rule.m_strError.ToUtf8();
        // The error points at the message text, even in the row where the missing block is 9077.
        EXPECT_EQ(rule.m_nErrorBlock, 9000);
    }
}

// On this series a line takes 16 bytes of region C: a form byte, the widget's position or 0, and
// then the fields of that form. The checks cover the forms for plain text, a block value and a
// date.
TEST_F(MsgTextEncodeTest, OlderSeriesLinesInRegionC)
{
    New(0x2188);
    Counters();
    const char16_t* hello = u"HELLO";
    for (int i = 0; i < 5; ++i)
        text->Cell(0, 1, i + 1) = CString(hello[i]);
    const char16_t* kept = u"a:@z(";
    for (int i = 0; i < 5; ++i)
        text->Cell(0, 2, i + 1) = CString(kept[i]);
    text->Cell(0, 2, 7) = u"\u00E9"; // not on the LCD: the text ends there
    text->Cell(0, 2, 8) = u"X";
    text->Cell(0, 3, 1) = u"T";
    text->Cell(0, 3, 2) = u"1";
    text->Cell(1, 3, 1) = u"Q"; // set 2 is not on the older series
    Widget(0, 3, 3, 0, 9005, 5)->m_nItem = 40;
    Widget(0, 3, 9, 1, 9005, 3); // a line shows its first widget only
    auto* date = Widget(0, 4, 4, -1, 9000, 8);
    date->m_nItem = 1;
    text->Cell(0, 4, 1) = u"D";
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();

    // An empty cell is written as 5B, so HELLO is followed by seven of them to fill the 12 cells.
    EXPECT_EQ(C(0, 16), "01 00 48 45 4C 4C 4F 5B 5B 5B 5B 5B 5B 5B 00 00");
    // The opening parenthesis has a code of its own, 5F. The empty cell 6 still counts as 5B, but
    // from cell 7 on the bytes stay 0, so the X in cell 8 is not written.
    EXPECT_EQ(C(16, 16), "01 00 61 3A 40 7A 5F 5B 00 00 00 00 00 00 00 00");
    // Two cells precede the widget, which shows block 5 with key 2B. The text holds just the cells
    // beside the widget, 12 - 5 = 7: "T1" and five empty ones.
    EXPECT_EQ(C(32, 16), "02 02 05 00 2B 00 00 54 31 5B 5B 5B 5B 5B 00 00");
    EXPECT_EQ(C(48, 16), "04 03 44 5B 5B 5B 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(C(64, 16), "FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"); // the next text's place
}

TEST_F(MsgTextEncodeTest, EveryWidgetKindComesBackFromItsRecord)
{
    New(0x5388);
    Counters();
    Add<CBlockACOMP>(803, 9006);
    Add<CBlockAnalogIn>(608, 4000);
    Add<CBlockAnalogFlag>(610, 4289);
    Add<CBlockRAM>(613, 24002);
    doc->m_MsgTextSettings[MTS_SCOPE_TIME] = 0x123;

    Widget(0, 1, 1, -1, 9000)->m_nItem = 34;
    Widget(0, 1, 9, 1, 9005);
    Widget(0, 1, 15, -1, 4000);
    auto* bar = Widget(0, 1, 19, WK_BARGRAPH, 9005, 4);
    bar->m_nMax = 300, bar->m_nMin = -5;
    auto* scope = Widget(0, 2, 1, WK_SCOPE, 9006, 12);
    scope->m_nValueIndex = 1, scope->m_nMax = 100, scope->m_nMin = -20;
    Widget(0, 2, 13, -1, 4289);
    Widget(0, 3, 13, -1, 24002);
    auto* io = Widget(0, 4, 13, WK_IOSTATUS, 9005, 8);
    io->CellText(1, 1) = u"O", io->CellText(1, 2) = u"N";
    io->CellText(2, 1) = u"O", io->CellText(2, 2) = u"F", io->CellText(2, 3) = u"F";
    Widget(1, 1, 1, WK_GRAPH, 0, 12)->m_nFormat = 7;
    auto* pointer = Widget(1, 1, 13, WK_POINTER, 9005, 12);
    pointer->m_nMax = -1, pointer->m_nMin = 2;
    auto* scale = Widget(1, 4, 13, WK_SCALETIME, 9006, 11);
    scale->m_nValueIndex = 2, scale->m_nFormat = 2;
    ASSERT_TRUE(Compile()) << rule.m_strError.ToUtf8();

    doc->m_MsgTextSettings[MTS_SCOPE_TIME] = 0; // the scope's record sets it again
    // The text is decoded into a block outside the document. It needs number 9000, because the
    // widget for the text's own time takes its number and block from it.
    std::unique_ptr<CBlockMSGTEXT> back(MakeBlock<CBlockMSGTEXT>(810));
    back->m_nNumber = 9000;
    BuildKindNameTable(1); // Chinese kind names: a name's face is still the English title
    CString error;
    const bool ok = DecodeMessageText(rule, back.get(), rule.m_MsgText.data(), true, &error);
    // The name table is global, so it is switched back before the assertion, which could otherwise
    // leave the test with the Chinese names still in place for later tests.
    BuildKindNameTable(0);
    ASSERT_TRUE(ok) << error.ToUtf8();

    // Rectangles follow from cells of 20 by 37: a bar graph in column 19 with 4 cells starts at 18
    // * 20 = 360 and is 80 wide. The scope covers three lines, 111 high, and its format 291 is the
    // scope time 0x123.
    const std::vector<std::string> expected = {
        "1/1/1 w8 kind0 #9000 item34 block 0,0 160x37",                          // the text's current time
        "1/1/9 w6 kind1 #9005 item17 block 160,0 120x37",                         // a block's value
        "1/1/15 w4 kind0 #4000 item131 block 280,0 80x37",                       // AI
        "1/1/19 w4 kind-99 #9005 item16 block vi0 300..-5 fmt0 360,0 80x37",      // bar graph
        "1/2/1 w12 kind-102 #9006 item29 block vi1 100..-20 fmt291 0,37 240x111", // scope
        "1/2/13 w7 kind0 #4289 item137 block 240,37 140x37",                     // AM
        "1/3/13 w7 kind0 #24002 item137 block 240,74 140x37",                    // RAM
        "1/4/13 w8 kind-101 #9005 item16 block 240,111 160x37",                   // I/O status name
        "2/1/1 w12 kind-104 #0 item-1 vi0 0..0 fmt7 0,0 240x148",                 // graph
        "2/1/13 w12 kind-103 #9005 item16 block vi0 -1..2 fmt0 240,0 240x111",    // pointer
        "2/4/13 w11 kind-100 #9006 item30 block vi2 0..0 fmt2 240,111 220x37",    // scale time
    };
    EXPECT_EQ(Widgets(*back), expected);
    EXPECT_EQ(doc->m_MsgTextSettings[MTS_SCOPE_TIME], 0x123);
    auto widget = [&back](int list, int i) { return static_cast<CWidget*>(back->GetWidgetVector(list)[i]); };
    EXPECT_EQ(widget(0, 1)->m_strFace.ToUtf8(), g_ParameterNames[17].ToUtf8());
    EXPECT_EQ(widget(0, 0)->m_pBlock, back.get());
    CWidget* name = widget(3, 0);
    EXPECT_EQ(name->m_strFace.ToUtf8(), "[Up/Down Counter]");
    // Each state has 8 characters in the record. Column 0 comes back as a W that the record does
    // not hold, and the padding returns as real spaces, not as empty cells.
    std::string states;
    for (int row = 1; row <= 2; ++row)
        for (int col = 0; col <= 8; ++col)
            states += name->CellText(row, col).IsEmpty() ? '.' : static_cast<char>(name->CellText(row, col)[0]);
    EXPECT_EQ(states, "WON      WOFF     ");
}

// Widgets read before their blocks get them, their items and faces when the
// upload has rebuilt every block.
TEST_F(MsgTextEncodeTest, WidgetsOfLaterBlocksGetThemFromTheRelink)
{
    New(0x5388);
    rule.m_pDoc = doc.get();
    // Only the text itself is in the document yet, so both records name blocks that do not exist.
    // Decoding must still succeed and keep the numbers, 9005 and 9006, for the relink to look up.
    std::vector<BYTE> in(MSG_TEXT_BLOCK_BYTES, 0);
    const BYTE name[] = {8, 0, 5, 0x70}, scale[] = {0x0A, 0, 6, 0, 16, 0, 2};
    std::copy(std::begin(name), std::end(name), in.begin());
    std::copy(std::begin(scale), std::end(scale), in.begin() + 32);
    CString error;
    ASSERT_TRUE(DecodeMessageText(rule, text, in.data(), true, &error)) << error.ToUtf8();
    EXPECT_EQ(Widgets(*text), (std::vector<std::string>{"1/1/1 w8 kind-101 #9005 item0 0,0 160x37",
                                                        "1/2/1 w11 kind-100 #9006 item16 vi0 0..0 fmt2 0,37 220x37"}));

    Counters();
    Add<CBlockACOMP>(803, 9006);
    BuildKindNameTable(1); // Chinese kind names: a name's face is still the English title
    RelinkMessageTextWidgets(*doc);
    BuildKindNameTable(0);
    // With the blocks present, the scale time's item 16 becomes item 29 and value index 1 of block
    // 9006. Position, size and format stay as they were decoded.
    EXPECT_EQ(Widgets(*text),
              (std::vector<std::string>{"1/1/1 w8 kind-101 #9005 item16 block 0,0 160x37",
                                        "1/2/1 w11 kind-100 #9006 item29 block vi1 0..0 fmt2 0,37 220x37"}));
    EXPECT_EQ(static_cast<CWidget*>(text->GetWidgetVector(0)[0])->m_strFace.ToUtf8(), "[Up/Down Counter]");
    EXPECT_EQ(static_cast<CWidget*>(text->GetWidgetVector(1)[0])->m_strFace.ToUtf8(), g_ParameterNames[29].ToUtf8());
}

// Records that name no type, no value or no room: each widget still gets
// defined fields, and a record that does not fit ends its row only.
TEST_F(MsgTextEncodeTest, DamagedOrUndefinedRecordsGetDefinedWidgets)
{
    struct Row {
        const char* name;
        std::vector<std::pair<int, std::vector<BYTE>>> bytes; // offset, bytes of the text
        std::vector<std::string> widgets;
    };
    const Row rows[] = {
        {"a first value of an unknown key has an unset type", {{0, {2, 0xFE, 1, 0}}},
         {"1/1/1 w1 kind0 #9001 item-1 block 0,0 20x37"}},
        {"an unknown key takes the previous value's type",
         {{0, {2, 0x2B, 1, 0x00}}, {6, {2, 0xFE, 2, 0x20}}},
         {"1/1/1 w6 kind0 #9001 item16 block 0,0 120x37", "1/1/7 w6 kind2 #9002 item18 block 120,0 120x37"}},
        {"a value code its full row lacks", {{128, {0x0A, 0, 6, 0, 99, 0, 2}}},
         {"2/1/1 w11 kind-100 #9006 item-1 vi0 0..0 fmt2 0,0 220x37"}},
        {"a scope record past the row's end",
         {{0, {2, 0x2B, 1, 0x00}}, {21, {0x0B, 0, 5, 0, 0x0A, 1}}, {32, {2, 0x2B, 2, 0x00}}},
         {"1/1/1 w6 kind0 #9001 item16 block 0,0 120x37", "1/2/1 w6 kind0 #9002 item16 block 0,37 120x37"}},
        {"a bar graph wider than the row",
         {{20, {0xA9, 0}}, {1024, {5, 0, 0x0A, 1, 0, 0, 0, 0, 0, 7}}, {32, {2, 0x2B, 2, 0x00}}},
         {"1/2/1 w6 kind0 #9002 item16 block 0,37 120x37"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        New(0x5388);
        Counters();
        Add<CBlockACOMP>(803, 9006);
        rule.m_pDoc = doc.get();
        std::vector<BYTE> in(MSG_TEXT_BLOCK_BYTES, 0);
        for (const auto& [at, bytes] : row.bytes)
            std::copy(bytes.begin(), bytes.end(), in.begin() + at);
        std::unique_ptr<CBlockMSGTEXT> back(MakeBlock<CBlockMSGTEXT>(810));
        CString error;
        // Decoding has to succeed for these records: the damage shows in the widgets alone.
        ASSERT_TRUE(DecodeMessageText(rule, back.get(), in.data(), true, &error)) << error.ToUtf8();
        EXPECT_EQ(Widgets(*back), row.widgets);
    }
}

// Older-series lines from the bytes the compiler writes: set 1's cells 1-12
// (all 'Z' before, so that a cell the line leaves alone shows) and the line's
// widget.
TEST_F(MsgTextEncodeTest, OlderSeriesLineFormsComeBack)
{
    // The hour counter's key is taken from the code-word table, whose high byte is the one a line
    // stores.
    const BYTE hours = static_cast<BYTE>(CodeWordTableValue(801) >> 8);
    struct Row {
        const char* name;
        std::vector<std::vector<BYTE>> lines; // from byte 0 of line 1
        std::string cells;                    // the last line's
        std::vector<std::string> widgets;
    };
    // Where the text starts depends on the form in byte 0: byte 2 for forms 1 and 3, byte 7 for
    // form 2, byte 10 for form 5, byte 12 for form 6. In the date row the widget takes cells 2 to
    // 11, so Y is cell 1 and cell 12 keeps its Z.
    const Row rows[] = {
        {"a text line", {{1, 0, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x5B, 0x31, 0x5F, 0x7B, 0x28, 0x5B, 0x61}},
         "HELLO.1(+..a", {}},
        {"a widget without an item keeps no widget and no text", {{1, 4}}, "............", {}},
        {"a value with more text before it than its width",
         {{2, 7, 6, 0, hours, 0, 0, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}},
         "ABCDEFG.....", {"1/1/8 w5 kind0 #9006 item19 block 140,0 100x36"}},
        {"the current time after its text", {{3, 2, 0x41, 0x42}}, "AB........ZZ",
         {"1/1/3 w8 kind0 #9000 item34 block 40,0 160x36"}},
        {"the message enable time at the line's end",
         {{5, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0x42, 0x43, 0x44}}, "ABCD........",
         {"1/1/5 w8 kind2 #9000 item2 block 80,0 160x36"}},
        {"the message enable date", {{6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x59}}, "Y..........Z",
         {"1/1/2 w10 kind3 #9000 item3 block 20,0 200x36"}},
        {"an unknown key takes the previous line's type",
         {{2, 0, 1, 0, 0x2B, 0}, {2, 0, 2, 0, 0xFE, 1}}, "......ZZZZZZ",
         {"1/1/1 w6 kind0 #9001 item16 block 0,0 120x36", "1/2/1 w6 kind1 #9002 item17 block 0,36 120x36"}},
        {"an unknown key on the first line has no item and keeps no widget", {{2, 0, 1, 0, 0xFE, 0}},
         "ZZZZZZZZZZZZ", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        New(0x2188);
        Counters();
        Add<CBlockHCOUNTER>(801, 9006);
        rule.m_pDoc = doc.get();
        std::vector<BYTE> in(OLDER_TEXT_BYTES, 0);
        // Lines are 16 bytes apart, and those a row does not give stay zero.
        for (size_t l = 0; l < row.lines.size(); ++l)
            std::copy(row.lines[l].begin(), row.lines[l].end(), in.begin() + 16 * l);
        std::unique_ptr<CBlockMSGTEXT> back(MakeBlock<CBlockMSGTEXT>(810));
        back->m_nNumber = 9000;
        for (int line = 1; line <= 4; ++line)
            for (int c = 1; c <= 12; ++c)
                back->Cell(0, line, c) = u"Z";
        CString error;
        ASSERT_TRUE(DecodeMessageText(rule, back.get(), in.data(), false, &error)) << error.ToUtf8();
        // The number of lines given is also the number of the last one, the line whose cells the
        // row describes.
        EXPECT_EQ(Cells(*back, static_cast<int>(row.lines.size())), row.cells);
        EXPECT_EQ(Widgets(*back), row.widgets);
    }
}
