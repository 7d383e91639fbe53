// The compiler's side of the message texts.
#include "blocks/blockobj.h"
#include "blocks/kinds/msgtext.h"
#include "document/zoreldoc.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagelayout.h"
#include "image/msgtextcodec.h"
#include "lcd/widget.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace image {

// For example, type 801 offers value 0 as code 8 in 16 bits and value 1 as code 2 in 32 bits.
// Unused places come last in a row; ValuePosition in the decoder gives an unknown code the first
// of them.
const int GraphValueCodeTable[GRAPH_VALUE_ROWS][7] = {
    {413, 8, 0, 14, 0, 10, 0}, {800, 10, 1, -1, -1, -1, -1}, {801, 8, 0, 2, 1, -1, -1},
    {802, 10, 1, -1, -1, -1, -1}, {815, 6, 0, -1, -1, -1, -1}, {803, 14, 0, 16, 0, 10, 0},
    {804, 10, 0, -1, -1, -1, -1}, {805, 10, 0, -1, -1, -1, -1}, {806, 8, 0, 10, 0, -1, -1},
    {807, 10, 0, 16, 0, -1, -1}, {816, 6, 0, -1, -1, -1, -1}, {817, 8, 0, -1, -1, -1, -1},
    {818, 6, 0, 8, 0, -1, -1}, {819, 4, 1, -1, -1, -1, -1}, {820, 8, 0, 6, 0, -1, -1},
    {821, 8, 0, 16, 0, 18, 0}, {822, 14, 0, 6, 0, -1, -1}, {823, 16, 0, 14, 0, -1, -1},
    {888, 6, 0, -1, -1, -1, -1}, {889, 14, 0, 10, 1, -1, -1}, {890, 6, 0, -1, -1, -1, -1},
    {832, 6, 0, -1, -1, -1, -1}, {833, 6, 0, -1, -1, -1, -1}, {834, 6, 0, -1, -1, -1, -1},
    {835, 6, 0, -1, -1, -1, -1}, {836, 6, 0, -1, -1, -1, -1}, {837, 6, 0, -1, -1, -1, -1},
    {838, 6, 0, -1, -1, -1, -1}, {839, 6, 0, -1, -1, -1, -1}, {840, 6, 0, -1, -1, -1, -1},
    {841, 6, 0, -1, -1, -1, -1}, {842, 6, 0, -1, -1, -1, -1}, {843, 6, 0, -1, -1, -1, -1},
    {844, 6, 0, -1, -1, -1, -1}, {845, 6, 0, -1, -1, -1, -1}, {846, 6, 0, -1, -1, -1, -1},
    {853, 6, 0, -1, -1, -1, -1}, {862, 6, 0, -1, -1, -1, -1}, {863, 6, 0, -1, -1, -1, -1},
    {864, 6, 0, -1, -1, -1, -1}, {865, 6, 0, -1, -1, -1, -1}, {866, 6, 0, -1, -1, -1, -1},
    {867, 6, 0, -1, -1, -1, -1}, {868, 6, 0, -1, -1, -1, -1}, {869, 6, 0, -1, -1, -1, -1},
    {870, 6, 0, -1, -1, -1, -1}, {871, 6, 0, -1, -1, -1, -1}, {872, 6, 0, -1, -1, -1, -1},
    {873, 6, 0, -1, -1, -1, -1}, {874, 6, 0, -1, -1, -1, -1}, {875, 6, 0, -1, -1, -1, -1},
    {876, 6, 0, -1, -1, -1, -1}, {877, 6, 0, -1, -1, -1, -1}, {878, 6, 0, -1, -1, -1, -1},
    {879, 6, 0, -1, -1, -1, -1},
};

// Searches row by row, as the types are not sorted. Null means the type offers no graph values:
// the encoder then refuses a graph widget for it, and the decoder falls back to position 0.
const int* FindGraphValueRow(int type)
{
    for (const auto& row : GraphValueCodeTable)
        if (row[0] == type)
            return row;
    return nullptr;
}

namespace {

struct Glyph {
    char16_t ch;
    int code;
};
// The LCD's own codes for characters outside its plain set. GlyphChar in the decoder holds the
// same pairs and must be kept in step.
constexpr Glyph kGlyphs[] = {
    {0x20AC, 14}, {0x2109, 15}, {0x2103, 21}, {0x25BA, 16}, {0x25C4, 17},
    {0x25BC, 18}, {0x25B2, 19}, {0x00B1, 20}, {0x2551, 22}, {0x25A0, 23},
};

// Gives -1 when the character has no glyph, which callers test with >= 0.
int GlyphCode(char16_t ch)
{
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch)
            return g.code;
    return -1;
}

// The set byte of a document character-set choice.
BYTE SetByte(int choice) { return choice == 0 ? 0x61 : choice == 1 ? 0x51 : 0x01; }

// A cell string's character; an empty cell is a space.
char16_t CellChar(const CString& s) { return s.IsEmpty() ? u' ' : s[0]; }

// A space counts as nothing, so a double-width character may cover a cell that holds one.
bool HoldsCharacter(const CString& s) { return !s.IsEmpty() && s[0] != u' '; }

// Stores the low 16 bits, low byte first. Negative values go out in two's complement: -100 becomes
// 9C FF, which the decoder's S16 reads back.
void Put16(BYTE* p, int v)
{
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

// Item codes of a message text's own items.
int OwnItemCode(int item)
{
    // The codes double as columns in the item row of type 810, where the decoder looks them up. 0
    // says the item is not one of the text's own.
    switch (item) {
    case 34: return 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    default: return 0;
    }
}

// Writes one message text straight into the caller's buffer. Bytes it does not set keep their
// earlier content, so the buffer has to be initialised first, and after a failure it may be partly
// written. In the newer form Cells must run before Elements, because the records overwrite
// attribute bytes that Cells has set.
struct Encoder {
    CZorelCoreRule& rule;
    CBlockMSGTEXT* text;
    BYTE* out;
    CString* error;

    bool Fail(const CString& why)
    {
        if (error)
            *error = why;
        return false;
    }
    // The set comes in 0-based and is shown 1-based; line and cell are already 1-based.
    bool FailAt(int set, int line, int cell, const char16_t* what)
    {
        CString why;
        why.Format(u"set %d, line %d, cell %d: %s", set + 1, line, cell, what);
        return Fail(why);
    }

    // Falls back to the number for a widget whose pointer was never linked; null if the document
    // has no such block either.
    CBlockObj* BlockOf(CWidget* w)
    {
        if (w->m_pBlock)
            return w->m_pBlock;
        return rule.m_pDoc ? rule.m_pDoc->GetBlockByNumber(w->m_nBlockNumber) : nullptr;
    }

    // Writes the characters and line settings of one set. setByte is the attribute for double-byte
    // characters, 0x61 for GBK and 0x51 for Big5, while 0x01 stands for a single-byte set.
    bool Cells(int s, BYTE setByte)
    {
        for (int line = 1; line <= 4; ++line) {
            BYTE* a = out + s * 128 + (line - 1) * 32;
            BYTE* c = out + 256 + s * 192 + (line - 1) * 48;
            const int* st = text->m_nSettings;
            if (line == 1)
                a[27] = static_cast<BYTE>(st[MSGSET_TICKER_MODE_SET1 + s]);
            a[28] = static_cast<BYTE>(st[MSGSET_LINE1_TICKER_SET1 + 2 * (line - 1) + s]);
            if (line == 1 && s == 0) {
                a[29] = static_cast<BYTE>(st[MSGSET_SET1_ENABLED]);
                a[30] = static_cast<BYTE>(st[MSGSET_SET2_ENABLED]);
            }
            for (int j = 0; j < 24; ++j) {
                const char16_t ch = CellChar(text->Cell(s, line, j + 1));
                const int glyph = GlyphCode(ch);
                // A glyph is stored as a single cell even under a double-byte set. The plus-minus
                // sign U+00B1, for example, goes out as code 20 instead of a GBK or Big5 pair.
                if (setByte == 0x01 || ch < 0x80 || glyph >= 0) {
                    a[j] = 1;
                    Put16(c + 2 * j, glyph >= 0 ? glyph : ch);
                    continue;
                }
                // A double-byte character fills two cells, so it needs a next cell, and that cell
                // must be empty or a space; otherwise its text would be lost without notice.
                if (j == 23)
                    return FailAt(s, line, j + 1, u"a double-width character in the line's last cell");
                if (HoldsCharacter(text->Cell(s, line, j + 2)))
                    return FailAt(s, line, j + 2, u"the cell is covered by the double-width character before it");
                BOOL lost = FALSE;
                const std::string bytes = rule.m_TextCodes.Encode(setByte == 0x51 ? 950 : 936, CString(ch), &lost);
                // Also refuses a result that is not exactly two bytes, since the cell has room for
                // one pair.
                if (lost || bytes.size() != 2)
                    return FailAt(s, line, j + 1,
                                  setByte == 0x51 ? u"a character without a Big5 code"
                                                  : u"a character without a GBK code");
                a[j] = setByte;
                // Trail byte first: GBK D6 D0 is stored as D0 D6, and the decoder swaps the pair
                // back.
                c[2 * j] = static_cast<BYTE>(bytes[1]);
                c[2 * j + 1] = static_cast<BYTE>(bytes[0]);
                // The covered cell gets a space as its code; its attribute byte is not written.
                c[2 * j + 2] = 0x20;
                c[2 * j + 3] = 0x00;
                ++j; // the character's second cell
            }
        }
        return true;
    }

    // Lays the widgets' records over the attribute bytes of one set. The counters start at zero
    // for each set and number its bars, names, scopes and pointers across the four lines.
    bool Elements(int s)
    {
        int bars = 0, names = 0, scopes = 0, pointers = 0;
        // One time base for the whole document, copied into every scope record.
        const int scopeTime = rule.m_pDoc ? rule.m_pDoc->m_MsgTextSettings[MTS_SCOPE_TIME] : 0;
        for (int line = 1; line <= 4; ++line) {
            CObArray& list = text->GetWidgetVector(s * 4 + line - 1);
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                auto* w = dynamic_cast<CWidget*>(list[i]);
                if (!w)
                    continue;
                if (!Element(s, line, w, scopeTime, bars, names, scopes, pointers))
                    return false;
            }
        }
        return true;
    }

    // Room check: `bytes` bytes from the widget's column inside cells 0-23,
    // on `rows` lines from its line.
    bool Fits(int s, int line, const CWidget* w, int bytes, int rows)
    {
        // Column 21 with 4 bytes ends exactly at cell 24 and fits; column 22 does not. Keeping to
        // 24 protects the line settings in bytes 27-30 of the row.
        if (w->m_nCol < 1 || w->m_nCol - 1 + bytes > 24)
            return FailAt(s, line, w->m_nCol, u"a widget's record runs past the line's last cell");
        if (line + rows - 1 > 4)
            return FailAt(s, line, w->m_nCol, u"a widget's lines run past the screen's fourth line");
        return true;
    }

    bool Element(int s, int line, CWidget* w, int scopeTime, int& bars, int& names, int& scopes, int& pointers)
    {
        BYTE* row = out + s * 128 + (line - 1) * 32;
        // Keeps the pointer inside the row for a column below 1, until Fits refuses that column.
        BYTE* p = row + std::max(w->m_nCol - 1, 0);
        // Handled before the block lookup, because a graph shows no block and would fail there.
        if (w->m_nKind == WK_GRAPH) {
            if (line != 1)
                return FailAt(s, line, w->m_nCol, u"a graph that does not start on line 1");
            if (!Fits(s, line, w, 3, 4))
                return false;
            for (int k = 0; k < 4; ++k) {
                // Each of the four lines gets the record with its own line index; the decoder
                // makes the widget from index 0 and skips the others.
                BYTE* q = out + s * 128 + (line - 1 + k) * 32 + w->m_nCol - 1;
                q[0] = 0xDD, q[1] = static_cast<BYTE>(k), q[2] = static_cast<BYTE>(w->m_nFormat);
            }
            return true;
        }
        CBlockObj* b = BlockOf(w);
        if (!b && w->m_nKind == WK_IOSTATUS)
            b = text; // the name needs the number only: unused inputs keep no block after an upload
        if (!b) {
            CString why;
            why.Format(u"set %d, line %d, cell %d: a widget shows block %d, which the program has not", s + 1, line,
                       w->m_nCol, w->m_nBlockNumber);
            return Fail(why);
        }
        const int index = b->m_nNumber - FIRST_FUNCTION_NUMBER;
        const int* gv = FindGraphValueRow(b->m_nType);
        const int vi = w->m_nValueIndex;
        const bool graphKind =
            w->m_nKind == WK_BARGRAPH || w->m_nKind == WK_SCALETIME || w->m_nKind == WK_SCOPE || w->m_nKind == WK_POINTER;
        // Codes lie at positions 1, 3 and 5 of the row, and -1 marks a value the type does not
        // offer. Checked here once, so the cases below can use va and vb directly.
        if (graphKind && (!gv || vi < 0 || vi > 2 || gv[1 + 2 * vi] < 0))
            return FailAt(s, line, w->m_nCol, u"a widget shows a value its block has not");
        const BYTE va = graphKind ? static_cast<BYTE>(gv[1 + 2 * vi]) : 0;
        const BYTE vb = graphKind ? static_cast<BYTE>(gv[2 + 2 * vi]) : 0;
        // Turns the block's number into an operand code by its position within the range of its
        // kind; false if the type has no operand kind or the number is out of range.
        auto operand = [b](WORD* code) {
            const OperandKind* k = OperandKindOfType(b->m_nType);
            const int i = k ? b->m_nNumber - k->first : -1;
            if (!k || i < 0 || i >= k->size)
                return false;
            *code = MakeOperand(k->kind, i, false);
            return true;
        };

        // An own item of a message text needs one byte and no number. Status names are left out
        // because `b` may be the text itself only as a substitute for an absent block.
        if (w->m_nKind != WK_IOSTATUS && b->m_nType == kMessageTextType) {
            if (!Fits(s, line, w, 1, 1))
                return false;
            p[0] = static_cast<BYTE>(OwnItemCode(w->m_nItem));
            return true;
        }
        switch (w->m_nKind) {
        case WK_BARGRAPH: {
            if (!Fits(s, line, w, 2, 1))
                return false;
            if (bars >= 8)
                return FailAt(s, line, w->m_nCol, u"more than 8 bar graphs in one set");
            // The row holds just a marker and the offset of the details in the set's bar area: the
            // third bar gets 32. Block, value, limits and width go into that 16-byte record.
            p[0] = 0xA9, p[1] = static_cast<BYTE>(bars * 16);
            BYTE* r = out + 1024 + s * 128 + bars * 16;
            Put16(r, index);
            r[2] = va, r[3] = vb;
            Put16(r + 4, w->m_nMax);
            Put16(r + 6, w->m_nMin);
            // The width goes out less one; the decoder adds it back.
            r[8] = 0, r[9] = static_cast<BYTE>(w->m_nWidth - 1);
            ++bars;
            return true;
        }
        case WK_SCALETIME:
            if (!Fits(s, line, w, 7, 1))
                return false;
            p[0] = 0x0A;
            Put16(p + 2, index);
            p[4] = va, p[5] = vb, p[6] = static_cast<BYTE>(w->m_nFormat);
            return true;
        case WK_IOSTATUS: {
            if (!Fits(s, line, w, 4, 1))
                return false;
            // Twelve names of 16 bytes fill the set's 192-byte name area exactly.
            if (names >= 12)
                return FailAt(s, line, w->m_nCol, u"more than 12 I/O status names in one set");
            const OperandKind* k = nullptr;
            // The kind is found from the number alone, by the range it falls in, so a name works
            // for an input that has no block object.
            for (int kind = 0; kind < 16 && !k; ++kind)
                if (const OperandKind* c = OperandKindByCode(kind))
                    if (w->m_nBlockNumber >= c->first && w->m_nBlockNumber < c->first + c->size)
                        k = c;
            if (!k)
                return FailAt(s, line, w->m_nCol, u"an I/O status name of a block the module cannot read");
            const WORD code = MakeOperand(k->kind, w->m_nBlockNumber - k->first, false);
            p[0] = 8, p[1] = static_cast<BYTE>(names);
            Put16(p + 2, code);
            BYTE* n = out + 640 + s * 192 + names * 16;
            // Eight characters for each of the two states, one byte each; an empty cell is stored
            // as 0.
            for (int state = 0; state < 2; ++state)
                for (int col = 1; col <= 8; ++col) {
                    const CString& t = w->CellText(1 + state, col);
                    const char16_t ch = t.IsEmpty() ? 0 : t[0];
                    if (ch > 0xFF)
                        return FailAt(s, line, w->m_nCol, u"an I/O status name holds a character the LCD has not");
                    n[state * 8 + col - 1] = static_cast<BYTE>(ch);
                }
            ++names;
            return true;
        }
        case WK_SCOPE:
        case WK_POINTER: {
            const bool scope = w->m_nKind == WK_SCOPE;
            if (line > 2)
                return FailAt(s, line, w->m_nCol,
                              scope ? u"a scope below line 2" : u"a pointer below line 2");
            if (!Fits(s, line, w, scope ? 12 : 10, 3))
                return false;
            int& counter = scope ? scopes : pointers;
            for (int k = 0; k < 3; ++k) {
                BYTE* q = out + s * 128 + (line - 1 + k) * 32 + w->m_nCol - 1;
                // The line index goes into the high four bits: a scope's lines start with 0x0B,
                // 0x1B and 0x2B, a pointer's with 0x0C, 0x1C and 0x2C. Those are the decoder's
                // codes 11, 27, 43 and 12, 28, 44.
                q[0] = static_cast<BYTE>((k * 16) | (scope ? 0x0B : 0x0C));
                q[1] = static_cast<BYTE>(counter);
                // The whole record is repeated on each of the three lines, though the decoder
                // takes the values from the first.
                Put16(q + 2, index);
                q[4] = va, q[5] = vb;
                Put16(q + 6, w->m_nMax);
                Put16(q + 8, w->m_nMin);
                if (scope)
                    Put16(q + 10, scopeTime);
            }
            ++counter;
            return true;
        }
        default: break;
        }
        // Analog connectors are named by operand code instead of function index. The input's
        // record holds it at bytes 2-3 of four, the flags' records at bytes 1-2 of three.
        if (b->m_nType == kAnalogInputType || b->m_nType == kAnalogFlagType || b->m_nType == kRetentiveAnalogFlagType) {
            WORD code = 0;
            if (!operand(&code))
                return FailAt(s, line, w->m_nCol, u"a widget shows an analog connector the module cannot read");
            if (b->m_nType == kAnalogInputType) {
                if (!Fits(s, line, w, 4, 1))
                    return false;
                p[0] = 7;
                Put16(p + 2, code);
            } else {
                if (!Fits(s, line, w, 3, 1))
                    return false;
                p[0] = b->m_nType == kAnalogFlagType ? 14 : 15;
                Put16(p + 1, code);
            }
            return true;
        }
        if (!Fits(s, line, w, 4, 1))
            return false;
        // Index and kind share one 16-bit word, 12 bits and 4 bits, so a larger value of either
        // would spill into the other.
        if (!HasCodeWord(b->m_nType) || index < 0 || index > 0x0FFF || w->m_nKind < 0 || w->m_nKind > 15)
            return FailAt(s, line, w->m_nCol, u"a widget shows a block the module cannot show");
        p[0] = 2;
        // The high byte of the type's code word is the key from which the decoder's TypeOfKey
        // finds the type again.
        p[1] = static_cast<BYTE>(CodeWordTableValue(b->m_nType) >> 8);
        // Index 5 with kind 1 gives 0x1005, stored as 05 10.
        Put16(p + 2, index | (w->m_nKind << 12));
        return true;
    }

    // Region C, set 1 only.
    bool Legacy()
    {
        for (int line = 1; line <= 4; ++line) {
            BYTE* l = out + 16 * (line - 1);
            BYTE textBytes[12] = {};
            bool ended = false;
            for (int j = 0; j < 12; ++j) {
                const CString& cell = text->Cell(0, line, j + 1);
                // Spaces and empty cells become 0x5B. A character for which LcdCharCode gives 0
                // ends the text: that byte and the rest of the line are written as 0.
                const BYTE v = cell.IsEmpty() || cell[0] == u' ' ? 0x5B : CZorelCoreRule::LcdCharCode(cell[0]);
                ended = ended || v == 0;
                textBytes[j] = ended ? 0 : v;
            }
            CObArray& list = text->GetWidgetVector(line - 1);
            // A line of the older form has room for one widget, so the first in the list is the
            // one written.
            CWidget* w = list.GetSize() > 0 ? dynamic_cast<CWidget*>(list[0]) : nullptr;
            if (!w) {
                l[0] = 1;
                std::memcpy(l + 2, textBytes, 12);
                continue;
            }
            // Keeps 12 - width between 0 and 12, so the copies below stay inside textBytes.
            const int width = std::clamp(w->m_nWidth, 0, 12);
            const int item = w->m_nItem;
            // 1 is a line without an item, 3-6 one of the text's own items, and 2 the value of
            // another block.
            const int code = item == -1 ? 1 : OwnItemCode(item) ? OwnItemCode(item) : 2;
            if (w->m_nCol < 1 || w->m_nCol > 12)
                return FailAt(0, line, w->m_nCol, u"a widget outside the line's 12 cells");
            l[0] = static_cast<BYTE>(code);
            l[1] = static_cast<BYTE>(w->m_nCol - 1);
            if (code == 2) {
                CBlockObj* b = BlockOf(w);
                if (!b || !HasCodeWord(b->m_nType)) {
                    CString why;
                    why.Format(u"set 1, line %d, cell %d: a widget shows block %d, which the module cannot show",
                               line, w->m_nCol, w->m_nBlockNumber);
                    return Fail(why);
                }
                Put16(l + 2, b->m_nNumber - FIRST_FUNCTION_NUMBER);
                l[4] = static_cast<BYTE>(CodeWordTableValue(b->m_nType) >> 8);
                // The random generator's kinds are stored one higher; the decoder takes the one
                // off again.
                l[5] = static_cast<BYTE>(w->m_nKind + (b->m_nType == kRandomGeneratorType ? 1 : 0));
                // The line's 16 bytes hold 9 characters after the record.
                std::memcpy(l + 7, textBytes, std::min(12 - width, 9));
            } else if (code == 3 || code == 4) {
                // Here the text starts right at byte 2, and the widget's width shortens it at the
                // end.
                std::memcpy(l + 2, textBytes, 12 - width);
            } else if (code == 5 || code == 6) {
                // For these two items the text starts `width` bytes later; it still ends before
                // byte 14, since 2 + width + 12 - width = 14.
                std::memcpy(l + 2 + width, textBytes, 12 - width);
            }
        }
        return true;
    }
};

} // namespace

// A block that is no message text, or a missing buffer, counts as success and writes nothing.
bool EncodeMessageText(CZorelCoreRule& rule, CBlockObj* block, BYTE* out, bool newer, CString* error)
{
    auto* text = dynamic_cast<CBlockMSGTEXT*>(block);
    if (!text || !out)
        return true;
    Encoder e{rule, text, out, error};
    if (!newer)
        return e.Legacy();
    const int* mt = rule.m_pDoc ? rule.m_pDoc->m_MsgTextSettings : nullptr;
    // Both sets' cells are written before any record, as a record must replace the attribute bytes
    // beneath it. Without a document the choice is 0, which gives GBK.
    for (int s = 0; s < 2; ++s)
        if (!e.Cells(s, SetByte(mt ? mt[MTS_CHARSET_1 + s] : 0)))
            return false;
    return e.Elements(0) && e.Elements(1);
}

} // namespace image
