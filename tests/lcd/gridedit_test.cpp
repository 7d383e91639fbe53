// The grid's cell rules without a window: a typed character per cell, pairs
// over two cells made and removed whole, the shown set's characters only (a
// Chinese set only what its code page encodes), pasted fields and characters,
// widget cells left alone, and the outside data read with its limits.
#include "app/textmaps.h"
#include "lcd/gridedit.h"
#include "lcd/widget.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

namespace {

// A newer-series message text: header row and column, 4 lines of 24 characters.
struct EditGrid : ::testing::Test {
    // Indices 0 of row and column are the headers, so the cells the tests type into run from (1,1)
    // to (4,24). Each test gets a fresh grid, but the rows of one table share it.
    CGridModel grid;
    // The typing and pasting functions take this callback as their last argument and put cell
    // texts through it, so the tests can run them on a bare model. It captures the fixture, which
    // outlives every call made inside a test.
    GridTextSetter set = [this](int r, int c, const CString& t) { grid.SetItemText(r, c, t); };
    void SetUp() override
    {
        grid.SetRowCount(5);
        grid.SetColumnCount(25);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
    }
    // Cells as text: '.' empty, '>' a second half, else the cell's text.
    std::u16string Line(int r) const
    {
        // A second half that still holds text shows as '!'. No expected line contains that mark,
        // so text left behind under a pair fails the comparison. A first half shows as its
        // character alone; its state is not part of the string.
        std::u16string s;
        for (int c = 1; c < grid.GetColumnCount(); ++c) {
            const CString t = grid.GetItemText(r, c);
            if (grid.GetItemState(r, c) & CELL_WIDE_SECOND)
                s += t.IsEmpty() ? u">" : u"!";
            else
                s += t.IsEmpty() ? u"." : t.str();
        }
        return s;
    }
    // Fills a line the same way (first halves are the characters of class 1).
    void Fill(int r, const std::u16string& cells)
    {
        // A '.' leaves its cell as it was, so the line must be cleared before it is filled again.
        // For 字 followed by '>', column 1 gets the text and the first-half state, and column 2
        // gets the second-half state with no text.
        for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
            const int c = i + 1;
            const char16_t ch = cells[static_cast<size_t>(i)];
            if (ch == u'>')
                grid.SetItemState(r, c, CELL_WIDE_SECOND);
            else if (ch != u'.') {
                grid.SetItemText(r, c, CString(ch));
                if (GetCharSetClass(ch) == 1)
                    grid.SetItemState(r, c, CELL_WIDE_FIRST);
            }
        }
    }
    void AddWidget(int row, int col, int width, int kind)
    {
        auto* w = new CWidget;
        // The widget lists count from zero while rows count from one: a widget on row 1 goes into
        // list 0, so the row given here must be at least 1.
        w->m_nRow = row;
        w->m_nCol = col;
        w->m_nWidth = width;
        w->m_nKind = kind;
        grid.m_LineWidgets[row - 1].AddTail(w);
    }
};

// Lets expected lines leave out their empty tail: "..A" gains 21 dots to match the 24 cells that
// Line reads. A string of 24 characters or more comes back unchanged, which the paste rows with a
// long field rely on.
std::u16string Pad(std::u16string s) { return s.size() >= 24 ? s : s.append(24 - s.size(), u'.'); }

// The second argument picks the set: 0 takes Chinese as GBK, 1 as Big5, and 2 takes the accented
// letters instead. With FALSE as the first argument, even set 0 refuses both Chinese and typed
// accented letters.
const CGridCharRules kGbk = CGridCharRules::ForSetKind(TRUE, 0);
const CGridCharRules kBig5 = CGridCharRules::ForSetKind(TRUE, 1);
const CGridCharRules kSecond = CGridCharRules::ForSetKind(TRUE, 2);
const CGridCharRules kOlder = CGridCharRules::ForSetKind(FALSE, 0);
const CGridCharRules kNoSet{}; // any other owner
// Built by a lambda so that the object can be const with one field changed; its other fields keep
// the defaults that kNoSet has.
const CGridCharRules kOneByte = [] { // the I/O status name dialog
    CGridCharRules r;
    r.bOneByteCells = TRUE;
    return r;
}();

TEST_F(EditGrid, TypingPlacesOneCharacterPerCellAndPairsWhole)
{
    struct Row {
        const char* name;
        std::u16string before;
        CGridCharRules rules;
        int col;
        UINT ch;
        std::u16string after;
        // moveRight is not the same as "the cell changed": a letter on a first half moves on
        // without writing, and a backspace clears without moving. notInSet is TRUE only for a
        // Chinese character that the chosen Chinese set lacks; other refusals leave both flags
        // FALSE.
        BOOL moveRight, notInSet;
    };
    // String index 22 is column 23. In the fourth row X and Y fill columns 23 and 24; the pair
    // typed at 23 replaces X and empties Y for its second half. At column 24 there is no room for
    // that half, so nothing is written.
    const Row rows[] = {
        {"letter", u"", kGbk, 3, 'A', u"..A", TRUE, FALSE},
        {"letter in the last column", u"", kGbk, 24, 'A', Pad(u"").replace(23, 1, u"A"), TRUE, FALSE},
        {"pair in the last column", u"", kGbk, 24, 0x5B57, u"", FALSE, FALSE},
        {"pair empties the basic character to its right", Pad(u"").replace(22, 2, u"XY"), kGbk, 23, 0x5B57,
         Pad(u"").replace(22, 2, u"\u5B57>"), TRUE, FALSE},
        {"pair on a pair replaces it", u"\u5B57>", kGbk, 1, 0x6E29, u"\u6E29>", TRUE, FALSE},
        {"pair before another pair", u"A\u5B57>", kGbk, 1, 0x6E29, u"A\u5B57>", FALSE, FALSE},
        {"letter on a first half steps past", u"\u5B57>", kGbk, 1, 'B', u"\u5B57>", TRUE, FALSE},
        {"second-set letter on a first half steps past", u"\u5B57>", kSecond, 1, 0xE9, u"\u5B57>", TRUE, FALSE},
        {"backspace on a first half", u"\u5B57>", kGbk, 1, 8, u"\u5B57>", FALSE, FALSE},
        {"backspace on a letter", u"AB", kGbk, 2, 8, u"A.", FALSE, FALSE},
        {"nothing on a second half", u"\u5B57>", kGbk, 2, 'C', u"\u5B57>", FALSE, FALSE},
        {"second set takes e acute", u"", kSecond, 1, 0xE9, u"\u00E9", TRUE, FALSE},
        {"second set refuses a Chinese character", u"", kSecond, 1, 0x5B57, u"", FALSE, FALSE},
        {"Chinese set refuses e acute", u"", kGbk, 1, 0xE9, u"", FALSE, FALSE},
        {"older series refuses e acute", u"", kOlder, 1, 0xE9, u"", FALSE, FALSE},
        {"older series refuses Chinese", u"", kOlder, 1, 0x5B57, u"", FALSE, FALSE},
        {"no set refuses Chinese", u"", kNoSet, 1, 0x5B57, u"", FALSE, FALSE},
        {"one-byte cells refuse e acute", u"", kOneByte, 1, 0xE9, u"", FALSE, FALSE},
        {"one-byte cells refuse the degree sign", u"", kOneByte, 1, 0xB0, u"", FALSE, FALSE},
        {"one-byte cells take a letter", u"", kOneByte, 1, 'A', u"A", TRUE, FALSE},
        {"Big5 lacks a simplified character", u"", kBig5, 1, 0x8FD9, u"", FALSE, TRUE},
        {"Big5 has the traditional one", u"", kBig5, 1, 0x9019, u"\u9019>", TRUE, FALSE},
        {"GBK has a parenthesised one", u"", kGbk, 1, 0x3220, u"\u3220>", TRUE, FALSE},
        {"Big5 lacks it", u"", kBig5, 1, 0x3220, u"", FALSE, TRUE},
        {"euro sign only by paste", u"", kGbk, 1, 0x20AC, u"", FALSE, FALSE},
        {"Ctrl+A", u"", kGbk, 1, 1, u"", FALSE, FALSE},
        {"Enter", u"", kGbk, 1, '\r', u"", FALSE, FALSE},
        {"lone surrogate", u"", kGbk, 1, 0xD800, u"", FALSE, FALSE},
        {"header column", u"", kGbk, 0, 0x5B57, u"", FALSE, FALSE},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.name);
        // Both text and state have to go, since Fill skips the '.' cells and a half left from the
        // previous row would change how the next character is treated.
        for (int c = 1; c < 25; ++c) {
            grid.SetItemText(2, c, CString());
            grid.SetItemState(2, c, 0);
        }
        Fill(2, k.before);
        const CGridTypeResult res = TypeCharIntoCell(grid, k.rules, 2, k.col, k.ch, set);
        EXPECT_EQ(Line(2), Pad(k.after));
        EXPECT_EQ(res.bMoveRight, k.moveRight);
        EXPECT_EQ(res.bNotInSet, k.notInSet);
    }
}

TEST_F(EditGrid, RefusalMessageNamesTheCharacterAndTheSet)
{
    EXPECT_EQ(GridNotInSetMessage(0x8FD9, kBig5), CString(u"The character \u8FD9 (U+8FD9) is not in the character set Big5."));
    // U+9FA5 does exist in GBK, so this shows that the message is built from the code and the
    // set's name without testing membership.
    EXPECT_EQ(GridNotInSetMessage(0x9FA5, kGbk), CString(u"The character \u9FA5 (U+9FA5) is not in the character set GBK."));
}

TEST_F(EditGrid, WidgetsCoverTheRowsOfTheirKind)
{
    AddWidget(1, 3, 5, WK_GRAPH);   // rows 1-4, columns 3-7
    AddWidget(1, 10, 2, WK_SCOPE);  // rows 1-3
    AddWidget(4, 14, 2, WK_SCOPE);  // row 4 only on the grid
    AddWidget(2, 20, 3, 7);         // a value: row 2 only
    struct Row {
        int row, col;
        bool covered;
    } rows[] = {{3, 3, true},   {4, 7, true},   {3, 8, false},  {3, 10, true}, {3, 11, true}, {4, 11, false},
                {3, 14, false}, {4, 15, true},  {2, 22, true},  {3, 22, false}, {2, 19, false}};
    // The positions sit on the edges of the covered areas. The graph spans columns 3 to 3 + 5 - 1
    // = 7, so (4,7) is its last cell and (3,8) is free. (3,14) lies just above the scope on row 4,
    // and (3,22) just below the one-row value.
    for (const Row& k : rows)
        EXPECT_EQ(GridWidgetAt(grid, k.row, k.col) != nullptr, k.covered) << k.row << "," << k.col;
}

TEST_F(EditGrid, PastingPlacesFieldsOrCharactersByTheSetsRules)
{
    struct Row {
        const char* name;
        std::u16string before;
        CGridCharRules rules;
        int col;
        std::u16string text;
        std::u16string after;
        // A paste ends in one of three ways: ok with a range, a quiet stop at half of a pair (both
        // FALSE), or an abort that asks for the selection to be reset.
        BOOL ok, reset;
        CCellRange range;
        // Unlike the typing flag, this holds the code of the refused character itself, such as
        // 0x8FD9, and 0 when nothing was missing from the set.
        UINT notInSet;
    };
    const CCellRange none;
    const Row rows[] = {
        {"copied cells round trip", u"", kGbk, 1, u"A\tB\t\u5B57\t", u"AB\u5B57>", TRUE, FALSE, {2, 1, 2, 4}, 0},
        {"characters past the last column are dropped", u"", kGbk, 23, u"ABC", Pad(u"").replace(22, 2, u"AB"), TRUE,
         FALSE, {2, 23, 2, 24}, 0},
        {"Chinese characters one pair each", u"", kGbk, 1, u"\u6E29\u5EA6 A", u"\u6E29>\u5EA6>.A", TRUE, FALSE,
         {2, 1, 2, 6}, 0},
        {"a pair before another pair aborts", u"A.\u5B57>", kGbk, 2, u"\u6E29", u"A.\u5B57>", FALSE, TRUE, none, 0},
        {"a letter on a first half stops", u"\u5B57>", kGbk, 1, u"x", u"\u5B57>", FALSE, FALSE, none, 0},
        {"a letter on a second half stops", u"\u5B57>", kGbk, 2, u"x", u"\u5B57>", FALSE, FALSE, none, 0},
        {"a pair alone in the last column aborts", u"", kGbk, 24, u"\u5B57", u"", FALSE, TRUE, none, 0},
        {"degree sign on the older series", u"", kOlder, 1, u"\u00B0", u"\u00B0", TRUE, FALSE, {2, 1, 2, 1}, 0},
        {"e acute on the older series", u"", kOlder, 1, u"\u00E9", u"", FALSE, TRUE, none, 0},
        {"glyph symbols in any set", u"", kNoSet, 1, u"\u2103\t\u2551\t\u25A0\t\u20AC", u"\u2103\u2551\u25A0\u20AC",
         TRUE, FALSE, {2, 1, 2, 4}, 0},
        {"one-byte cells refuse glyph symbols", u"", kOneByte, 1, u"A\t\u2103", u"A", FALSE, TRUE, none, 0},
        {"one-byte cells refuse the degree sign", u"", kOneByte, 1, u"\u00B0", u"", FALSE, TRUE, none, 0},
        {"one-byte cells refuse a field holding plus-minus", u"", kOneByte, 1, u"A\tB\u00B1", u"A", FALSE, TRUE, none,
         0},
        {"one-byte cells take letters", u"", kOneByte, 1, u"Ab", u"Ab", TRUE, FALSE, {2, 1, 2, 2}, 0},
        {"a comma separates fields after the first", u"", kGbk, 5, u"a,b\tc,d",
         u"....a,bcd" + std::u16string(17, u'.'), TRUE, FALSE, {2, 5, 2, 7}, 0},
        {"Big5 refuses a simplified character", u"", kBig5, 1, u"A\u8FD9", u"A", FALSE, TRUE, none, 0x8FD9},
        {"control characters are refused", u"", kGbk, 1, u"A\u0001", u"A", FALSE, TRUE, none, 0},
        {"delete character is refused", u"", kGbk, 1, u"\u007F", u"", FALSE, TRUE, none, 0},
        {"a lone surrogate is refused", u"", kGbk, 1, u"A\tB\xD800", u"A", FALSE, TRUE, none, 0},
        {"a single space empties", u"X", kGbk, 1, u" ", u"", TRUE, FALSE, {2, 1, 2, 1}, 0},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.name);
        for (int c = 1; c < 25; ++c) {
            grid.SetItemText(2, c, CString());
            grid.SetItemState(2, c, 0);
        }
        Fill(2, k.before);
        const CGridPasteResult res = PasteTextToCells(grid, k.rules, CCellID(2, k.col), CString(k.text), set);
        EXPECT_EQ(Line(2), Pad(k.after));
        EXPECT_EQ(res.bOk, k.ok);
        EXPECT_EQ(res.bResetSelection, k.reset);
        EXPECT_EQ(res.nNotInSet, k.notInSet);
        // A failed paste has no range to compare, so the default one in those rows is never looked
        // at.
        if (k.ok) {
            EXPECT_EQ(res.range.minRow, k.range.minRow);
            EXPECT_EQ(res.range.minCol, k.range.minCol);
            EXPECT_EQ(res.range.maxRow, k.range.maxRow);
            EXPECT_EQ(res.range.maxCol, k.range.maxCol);
        }
    }
}

TEST_F(EditGrid, PastedLinesGoDownAndSkipHiddenRowsAndColumnsAndWidgetCells)
{
    // A height or width of 0 is what hides a row or column. The text starts at (1,1): B passes
    // over column 2 into 3, and CD passes over row 2 into 3.
    grid.SetRowHeight(2, 0);
    grid.SetColumnWidth(2, 0);
    const CGridPasteResult res = PasteTextToCells(grid, kGbk, CCellID(1, 1), CString(u"AB\r\nCD\n\nEF"), set);
    EXPECT_TRUE(res.bOk);
    EXPECT_EQ(Line(1), Pad(u"A.B"));
    EXPECT_EQ(Line(3), Pad(u"C.D"));
    EXPECT_EQ(Line(4), Pad(u"")); // the empty line used row 4
    // The empty line wrote nothing and EF had no row left below 4, so the range ends at row 3, and
    // the paste still counts as a success.
    EXPECT_EQ(res.range.maxRow, 3);

    AddWidget(1, 6, 3, WK_GRAPH);
    EXPECT_TRUE(PasteTextToCells(grid, kGbk, CCellID(3, 4), CString(u"xy"), set).bOk); // columns 4-5
    // The p replaces the y from the paste before and stays there after the abort: cells already
    // written are not rolled back.
    const CGridPasteResult onWidget = PasteTextToCells(grid, kGbk, CCellID(3, 5), CString(u"pq"), set);
    EXPECT_FALSE(onWidget.bOk); // q would land on the graph's column 6 in row 3
    EXPECT_TRUE(onWidget.bResetSelection);
    EXPECT_EQ(grid.GetItemText(3, 5), CString(u"p"));
    EXPECT_EQ(grid.GetItemText(3, 6), CString());
    // A pair whose second half would fall on a widget.
    EXPECT_FALSE(PasteTextToCells(grid, kGbk, CCellID(4, 5), CString(u"\u5B57"), set).bOk);
    // Neither half may be placed when the second has no free cell; a first-half state left here
    // would be half a pair.
    EXPECT_EQ(grid.GetItemState(4, 5), 0u);
}

TEST(GridOutsideData, TextEndsAtZeroAndTooLongIsNone)
{
    // Lays the characters out as UTF-16 with the low byte first, so 字 (U+5B57) becomes 57 5B.
    auto bytes = [](std::u16string s) {
        std::vector<BYTE> b;
        for (char16_t c : s) {
            b.push_back(static_cast<BYTE>(c & 0xFF));
            b.push_back(static_cast<BYTE>(c >> 8));
        }
        return b;
    };
    CString t;
    // The explicit length of 4 keeps the zero and the B in the string; without it the literal
    // would end at the zero and the cut would go untested.
    EXPECT_TRUE(GridTextFromUnicode(bytes(std::u16string(u"A\u5B57\0B", 4)), &t));
    EXPECT_EQ(t, CString(u"A\u5B57"));
    // Text of exactly the limit is accepted even with no closing zero; one character more is
    // refused.
    EXPECT_TRUE(GridTextFromUnicode(bytes(std::u16string(GRID_MAX_PASTE_CHARS, u'x')), &t));
    EXPECT_EQ(t.GetLength(), GRID_MAX_PASTE_CHARS);
    EXPECT_FALSE(GridTextFromUnicode(bytes(std::u16string(GRID_MAX_PASTE_CHARS + 1, u'x')), &t));
    // The variable still held the full-length text from the call before, so this proves that a
    // refusal empties the output.
    EXPECT_TRUE(t.IsEmpty());
    // A long clip with its zero in time is text.
    std::u16string longer(GRID_MAX_PASTE_CHARS + 5, u'y');
    // The limit counts only the characters before the zero: the buffer is five over, but the text
    // is the three at indices 0 to 2.
    longer[3] = 0;
    EXPECT_TRUE(GridTextFromUnicode(bytes(longer), &t));
    EXPECT_EQ(t, CString(u"yyy"));
}

TEST(GridOutsideData, WidgetRecordIsTwentyLittleEndianBytes)
{
    const std::vector<BYTE> rec = MakeWidgetDragRecord(CPoint(-3, 258), RGB(1, 2, 3));
    // Eight zero bytes come first, then x at offset 8 and y at 12 as signed 32-bit numbers, then
    // the colour at 16 as red, green, blue and zero. -3 becomes FD FF FF FF, and 258, which is
    // 0x102, becomes 02 01 00 00.
    const std::vector<BYTE> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 1, 2, 3, 0};
    EXPECT_EQ(rec, expected);
    CPoint grab;
    COLORREF colour = 0;
    EXPECT_TRUE(ParseWidgetDragRecord(rec, &grab, &colour));
    EXPECT_EQ(grab, CPoint(-3, 258));
    EXPECT_EQ(colour, RGB(1, 2, 3));
    // The length must be exactly 20: an empty record, one byte less or more, and twice the size
    // are all refused.
    for (size_t size : {0u, 19u, 21u, 40u})
        EXPECT_FALSE(ParseWidgetDragRecord(std::vector<BYTE>(size, 1), &grab, &colour)) << size;
}

// Every character of the Chinese class against iconv's own tables: typing and
// pasting take exactly what the set's page encodes; the second class only in
// the second set.
bool IconvEncodes(const char* page, char16_t ch)
{
    // iconv_open takes the target first, so this converts from UTF-16 to the code page. Naming the
    // byte order means no byte order mark is needed and the two bytes below are the whole input.
    iconv_t cd = iconv_open(page, "UTF-16LE");
    char in[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof(out);
    // iconv returns -1 for a character the target page cannot represent, and that is the answer
    // wanted here. Opening a descriptor on each call keeps any conversion state from passing
    // between characters.
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
    iconv_close(cd);
    return ok;
}

TEST(GridCodePoints, AcceptanceEqualsWhatTheSetsPageEncodes)
{
    int classOne = 0, gbk = 0, big5 = 0;
    // The counter is wider than 16 bits because a char16_t could never exceed 0xFFFF and the loop
    // would not end.
    for (UINT ch = 0x80; ch <= 0xFFFF; ++ch) {
        const int cls = GetCharSetClass(static_cast<char16_t>(ch));
        if (cls == 0)
            continue;
        const CString text(static_cast<char16_t>(ch));
        if (cls == 2) {
            // A class 2 character takes one cell in the second set. The Chinese sets refuse it
            // outright rather than report it as missing from the set, so typing it brings no
            // message. ASSERT stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(ClassifyTypedChar(kSecond, ch), GCK_NARROW) << ch;
            ASSERT_EQ(ClassifyTypedChar(kGbk, ch), GCK_REFUSED) << ch;
            ASSERT_EQ(ClassifyTypedChar(kBig5, ch), GCK_REFUSED) << ch;
            continue;
        }
        ++classOne;
        const bool in936 = IconvEncodes("CP936", static_cast<char16_t>(ch));
        const bool in950 = IconvEncodes("CP950", static_cast<char16_t>(ch));
        gbk += in936;
        big5 += in950;
        // A class 1 character takes two cells if the page has it and is otherwise reported as not
        // in the set; the second set refuses it plainly.
        ASSERT_EQ(ClassifyTypedChar(kGbk, ch), in936 ? GCK_WIDE : GCK_NOT_IN_SET) << ch;
        ASSERT_EQ(ClassifyTypedChar(kBig5, ch), in950 ? GCK_WIDE : GCK_NOT_IN_SET) << ch;
        ASSERT_EQ(ClassifyPastedText(kBig5, text), in950 ? GCK_WIDE : GCK_NOT_IN_SET) << ch;
        ASSERT_EQ(ClassifyTypedChar(kSecond, ch), GCK_REFUSED) << ch;
    }
    // The totals keep the loop from passing on nothing, as it would if the class table returned 0
    // throughout. Big5 encodes 20950 - 7844 = 13106 of these characters, and GBK all of them.
    EXPECT_EQ(classOne, 20950);
    EXPECT_EQ(classOne - big5, 7844); // what Big5 lacks
    EXPECT_EQ(gbk, classOne);
}

} // namespace
