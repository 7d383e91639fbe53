// The upload's side of the message texts: cells, line settings and widgets
// back from the module's bytes. The bytes come from outside: every record is
// read within its line, and counts and columns are checked before use.
#include "blocks/blockobj.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/msgtextitems.h"
#include "document/docshell.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "image/corerule.h"
#include "image/imagecodes.h"
#include "image/imagelayout.h"
#include "image/msgtextcodec.h"
#include "lcd/widget.h"
#include "platform/codepage.h"

#include <array>

namespace image {

namespace {

constexpr COLORREF kValueColor = 0x808080;
// COLORREF keeps blue in the high byte, so this is a light blue.
constexpr COLORREF kGraphColor = 0xFF8080;
constexpr COLORREF kNameColor = 0xC0C0C0;

// The inverse of kGlyphs in the encoder; the two lists must change together. 0 means the code is
// no glyph, and the caller then takes it as a plain character.
char16_t GlyphChar(int code)
{
    static const struct {
        int code;
        char16_t ch;
    } glyphs[] = {{14, 0x20AC}, {15, 0x2109}, {21, 0x2103}, {16, 0x25BA}, {17, 0x25C4},
                  {18, 0x25BC}, {19, 0x25B2}, {20, 0x00B1}, {22, 0x2551}, {23, 0x25A0}};
    for (const auto& g : glyphs)
        if (g.code == code)
            return g.ch;
    return 0;
}

// The older series' LCD codes back to characters (0: none).
char16_t LegacyChar(BYTE code)
{
    // Built once, on first use, by running the encoder's own LcdCharCode over 0x20-0x7E, so both
    // directions agree. Where two characters share a code, the lower one wins.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
            const BYTE c = CZorelCoreRule::LcdCharCode(ch);
            if (c && !t[c])
                t[c] = ch;
        }
        return t;
    }();
    // 0x5B is what the encoder writes for a space or an empty cell; it comes back as an empty
    // cell.
    return code == 0x5B ? 0 : table[code];
}

// The caption a widget shows for an item. A few items have fixed captions that go before the
// parameter names; an item outside the table, such as -1, gives an empty string.
CString ItemFace(int item)
{
    switch (item) {
    case 12: return u"Pre-warning time";
    case 13: return u"Pre-warning period";
    case 19: return u"Maintenance...";
    case 30: return u"Ax(Amplified) - Ay...";
    case 33: return u"...";
    case 37: return u"On...";
    case 38: return u"Off...";
    default: break;
    }
    // The name table is filled on first need, so the decoder does not depend on someone having
    // built it earlier.
    if (g_ParameterNames.GetSize() == 0)
        BuildParameterNames();
    if (item < 0 || item >= g_ParameterNames.GetSize())
        return CString();
    return g_ParameterNames[item];
}

// An unknown item counts as one cell, so the scan in Elements still moves forward past its record.
int ItemWidth(int item) { return item >= 0 && item < MSG_TEXT_ITEM_IDS ? MsgTextItemWidths[item] : 1; }

// The item in column `column` of a type's row; -1 outside the row or without one.
int ItemAt(int type, int column)
{
    const int* row = FindMsgTextItemRow(type);
    if (!row || column < 0 || column >= MSG_TEXT_ITEM_COLUMNS)
        return -1;
    return row[column];
}

// Position of a stored value code among a type's graph values; -1 when the
// row holds neither the code nor an end.
int ValuePosition(int type, int code)
{
    const int* row = FindGraphValueRow(type);
    if (!row)
        return 0;
    // Codes sit at row positions 1, 3 and 5, with their width flags between them.
    for (int p = 0; p < 3; ++p)
        if (row[1 + 2 * p] == code)
            return p;
    // An unknown code takes the first unused position. Type 800 has the one code 10, so code 6
    // gives position 1; type 413 uses all three positions, so an unknown code there gives -1.
    for (int p = 0; p < 3; ++p)
        if (row[1 + 2 * p] == -1)
            return p;
    return -1;
}

// Value index, item and face of a graph widget from its block and stored code.
void PlaceValue(CWidget* w, CBlockObj* b, int code)
{
    // The block may come later in the upload. Until then m_nItem holds the raw value code, which
    // RelinkMessageTextWidgets passes back into this function once the block exists.
    if (!b) {
        w->m_nItem = code;
        w->m_strFace.Empty();
        return;
    }
    const int p = ValuePosition(b->m_nType, code);
    // The block has no place for this code, so the widget loses its block and its item instead of
    // showing a wrong value.
    if (p < 0) {
        w->m_pBlock = nullptr;
        w->m_nValueIndex = 0;
        w->m_nItem = -1;
        w->m_strFace.Empty();
        return;
    }
    w->m_nValueIndex = p;
    w->m_nItem = ItemAt(b->m_nType, MTI_GRAPH_ITEMS + p);
    w->m_strFace = ItemFace(w->m_nItem);
}

// Joins two bytes, low first, and restores the sign: 0x9C, 0xFF gives -100.
int S16(int lo, int hi) { return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))); }

// Works on one message text. For the newer form Elements must run before Cells, because it fills
// `covered`, which Cells reads to tell record bytes from attributes. The pointers are borrowed
// from the caller; the widgets made here go into the text's own lists.
struct Decoder {
    CZorelCoreRule& rule;
    CBlockMSGTEXT* text;
    const BYTE* in;
    CString* error;
    bool newer;
    // Lasts through both sets of a text, so a key without a type can take the type of a record in
    // an earlier line.
    int previousType = 0;
    // Attribute bytes that belong to an element record: their cells keep
    // their codes as single characters.
    bool covered[2][4][24] = {};

    // Takes a 1-based line and a 0-based cell. A record may reach into bytes 24-31 of its row,
    // which have no cell, so the marking stops at 24.
    void Cover(int s, int line, int j, int bytes)
    {
        for (int i = j; i < j + bytes && i < 24; ++i)
            covered[s][line - 1][i] = true;
    }

    // Returns false so that callers can return its result directly; the reason is dropped when the
    // caller passed no string.
    bool Fail(const CString& why)
    {
        if (error)
            *error = why;
        return false;
    }
    CBlockObj* Find(int number) { return rule.m_pDoc ? rule.m_pDoc->GetBlockByNumber(number) : nullptr; }

    CWidget* Add(int set, int line, int col, int cells, int lines, COLORREF color, int number)
    {
        const int h = newer ? 37 : 36;
        auto* w = new CWidget((col - 1) * 20, (line - 1) * h, cells * 20, lines * h, color);
        w->m_nRow = line, w->m_nCol = col, w->m_nWidth = cells, w->m_nBlockNumber = number;
        w->m_pBlock = number >= 0 ? Find(number) : nullptr;
        text->GetWidgetVector(set * 4 + line - 1).Add(w);
        return w;
    }

    int TypeOfKey(BYTE key)
    {
        int type = TypeOfFunctionNumber(key);
        // Key 0x64 stands for a different type from the network series on, so the document's
        // series byte decides.
        if (key == 0x64 && rule.m_pDoc && rule.m_pDoc->GetSeriesByte() >= NETWORK_SERIES)
            type = 890;
        if (!type)
            type = previousType;
        previousType = type;
        return type;
    }

    void Cells(int s, const int* charset)
    {
        const BYTE* codes = in + 256 + s * 192;
        int* st = text->m_nSettings;
        for (int line = 1; line <= 4; ++line) {
            const BYTE* a = in + s * 128 + (line - 1) * 32;
            const BYTE* c = codes + (line - 1) * 48;
            for (int j = 0; j < 32; ++j) {
                if (j >= 24) {
                    if (j == 27 && line == 1)
                        st[MSGSET_TICKER_MODE_SET1 + s] = a[j];
                    else if (j == 28)
                        st[MSGSET_LINE1_TICKER_SET1 + 2 * (line - 1) + s] = a[j];
                    else if ((j == 29 || j == 30) && line == 1 && s == 0)
                        st[j == 29 ? MSGSET_SET1_ENABLED : MSGSET_SET2_ENABLED] = a[j];
                    continue;
                }
                CString& cell = text->Cell(s, line, j + 1);
                const int value = c[2 * j] | (c[2 * j + 1] << 8);
                // Under a record the attribute byte is record data and says nothing about the
                // character, so the code is taken as it stands.
                if (a[j] == 0xFF || covered[s][line - 1][j]) {
                    cell = CString(static_cast<char16_t>(value));
                } else if (a[j] < 0x51) {
                    // A single cell: codes 14-23 are the LCD's own glyphs, other codes are the
                    // character itself.
                    const char16_t g = GlyphChar(value);
                    cell = CString(g ? g : static_cast<char16_t>(value));
                } else {
                    const int choice = charset ? charset[s] : 0;
                    // The code is stored trail byte first, while the code page conversion wants
                    // the lead byte first.
                    const char pair[2] = {static_cast<char>(c[2 * j + 1]), static_cast<char>(c[2 * j])};
                    if (choice == 0 || choice == 1) {
                        const CString t = MultiByteToUnicode(choice == 1 ? 950 : 936, pair, 2);
                        cell = t.IsEmpty() ? CString() : CString(t[0]);
                    } else {
                        cell.Empty(); // a single-byte set has no page for a pair
                    }
                    // A double-width character also takes the next cell. The space stored there is
                    // only filler, so the cell is emptied and skipped.
                    if (j < 23) {
                        ++j;
                        text->Cell(s, line, j + 1).Empty();
                    }
                }
            }
        }
    }

    // Walks the four lines of a set and makes widgets from the records found. The bar and name
    // counters run on across the lines, because those records keep their details in per-set areas,
    // in order of appearance.
    bool Elements(int s)
    {
        int bars = 0, names = 0;
        for (int line = 1; line <= 4; ++line) {
            for (int j = 0; j < 24;) {
                // A plain cell returns 1, a record the width of its widget, so the scan does not
                // take the bytes under a widget for new records.
                const int cells = Element(s, line, j, bars, names);
                if (cells < 0)
                    return false;
                if (cells == 0)
                    break; // a record that does not fit ends its row
                j += cells;
            }
        }
        return true;
    }

    // The record at cell j of a row: the cells it takes, 0 when it does not
    // fit the row, -1 when the text is damaged.
    int Element(int s, int line, int j, int& bars, int& names)
    {
        const BYTE* b = in + s * 128 + (line - 1) * 32 + j;
        const int room = 32 - j; // record bytes inside the row
        const int col = j + 1;
        // How many row bytes each record takes, keyed by its first byte. 27 and 43 are the second
        // and third lines of a scope (11), 28 and 44 those of a pointer (12); 169 is a bar graph
        // and 221 a graph line.
        static const struct {
            int code, bytes;
        } extents[] = {{2, 4}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 4}, {14, 3}, {15, 3}, {8, 4}, {10, 7},
                       {11, 12}, {12, 10}, {27, 12}, {43, 12}, {28, 10}, {44, 10}, {169, 2}, {221, 3}};
        for (const auto& x : extents)
            if (x.code == b[0]) {
                if (x.bytes > room)
                    return 0;
                // Done before the record is interpreted, so its bytes are not read as attributes
                // even if no widget comes of it.
                Cover(s, line, j, x.bytes);
            }
        switch (b[0]) {
        case 2: {
            const int type = TypeOfKey(b[1]);
            // The last byte pair packs a 4-bit kind over a 12-bit block index: bytes 05 10 give
            // kind 1 and block 9005.
            const int kind = b[3] >> 4;
            const int position = (type == kAnalogWatchdogType ? 1 : 0) + kind; // the watchdog's list starts one later
            const int item = position < 12 ? ItemAt(type, MTI_ITEMS + position) : -1;
            const int cells = ItemWidth(item);
            auto* w = Add(s, line, col, cells, 1, kValueColor, 9000 + (b[3] & 0x0F) * 256 + b[2]);
            w->m_nKind = kind, w->m_nItem = item, w->m_strFace = ItemFace(item);
            return cells;
        }
        case 3: case 4: case 5: case 6: {
            // For the text's own items the record byte is itself the column in the row of type
            // 810.
            const int item = ItemAt(810, b[0]);
            const int cells = ItemWidth(item);
            auto* w = Add(s, line, col, cells, 1, kValueColor, text->m_nNumber);
            w->m_pBlock = text;
            // The item's position in the text's own list, as the page gives it.
            w->m_nKind = b[0] - MTI_ITEMS, w->m_nItem = item, w->m_strFace = ItemFace(item);
            return cells;
        }
        case 7: case 14: case 15: {
            const int type = b[0] == 7 ? 608 : b[0] == 14 ? 610 : 613;
            // Takes a fixed base off the stored operand word to get the block number. Record 7
            // keeps the word in bytes 2-3, records 14 and 15 in bytes 1-2.
            const int number = b[0] == 7 ? (b[3] * 256 + b[2]) - 0x7060
                                         : (b[2] * 256 + b[1]) - (b[0] == 14 ? 0x8F40 : 0x7240);
            const int item = ItemAt(type, MTI_ITEMS);
            const int cells = ItemWidth(item);
            auto* w = Add(s, line, col, cells, 1, kValueColor, number);
            w->m_nKind = 0, w->m_nItem = item, w->m_strFace = ItemFace(item);
            return cells;
        }
        case 8: {
            // A name takes 8 of a row's 24 cells: a set cannot hold more than 12.
            static const int offsets[16] = {100, 0, -7192, 0, 0, -19880, -23260, -19672,
                                            0,   0, 0,     21780, 0, 0, 0, 0};
            const int code = b[3] * 256 + b[2];
            // The top four bits of the operand choose the offset to the block number, and the mask
            // wraps the result: 0x7005 is 28677 - 19672 = 9005, and 0xB002 is 45058 + 21780 =
            // 66838, which wraps to 1302.
            const int number = (code + offsets[code >> 12]) & 0xFFFF;
            auto* w = Add(s, line, col, 8, 1, kNameColor, number);
            w->m_nKind = WK_IOSTATUS;
            if (w->m_pBlock) {
                w->m_nItem = ItemAt(w->m_pBlock->m_nType, MTI_ITEMS);
                w->m_strFace = GetDocumentShell().GetBlockTitle(w->m_pBlock->m_nType);
            } else {
                // Item and caption depend on the block's type; RelinkMessageTextWidgets sets them
                // once the block is there.
                w->m_nItem = 0;
            }
            // The slot follows from the order of the names, not from the index in the record. It
            // holds eight characters for each of two states.
            const BYTE* n = in + 640 + s * 192 + names * 16;
            for (int k = 0; k < 8; ++k) {
                w->m_strCellText[10 + k] = n[k] ? CString(static_cast<char16_t>(n[k])) : CString();
                w->m_strCellText[19 + k] = n[8 + k] ? CString(static_cast<char16_t>(n[8 + k])) : CString();
            }
            // The cell texts form three rows of nine; column 0 of each row holds this letter, and
            // rows 1 and 2 hold the two states.
            for (int k : {0, 9, 18})
                w->m_strCellText[k] = CString(u"W");
            ++names;
            return 8;
        }
        case 10: {
            auto* w = Add(s, line, col, 11, 1, kGraphColor, 9000 + b[3] * 256 + b[2]);
            w->m_nKind = WK_SCALETIME, w->m_nFormat = b[6];
            PlaceValue(w, w->m_pBlock, b[4]);
            return 11;
        }
        case 11: case 12: {
            auto* w = Add(s, line, col, 12, 3, kGraphColor, 9000 + b[3] * 256 + b[2]);
            w->m_nKind = b[0] == 11 ? WK_SCOPE : WK_POINTER;
            w->m_nMax = S16(b[6], b[7]), w->m_nMin = S16(b[8], b[9]);
            if (b[0] == 11) {
                w->m_nFormat = b[11] * 256 + b[10];
                // The scope time is one setting for the whole document, so the last scope read
                // decides it.
                if (rule.m_pDoc)
                    rule.m_pDoc->m_MsgTextSettings[MTS_SCOPE_TIME] = w->m_nFormat;
            }
            PlaceValue(w, w->m_pBlock, b[4]);
            return 12;
        }
        // The widget was made from the first line's record and spans three lines; these lines only
        // skip its 12 cells.
        case 27: case 28: case 43: case 44: return 12;
        case 169: {
            // The set's bar area is 128 bytes, eight records of 16; the check comes before the
            // ninth could be read.
            if (bars >= 8) {
                Fail(u"more than 8 bar graphs in one set");
                return -1;
            }
            const BYTE* r = in + 1024 + s * 128 + bars * 16;
            ++bars;
            // The width is stored less one. A damaged byte such as 255 gives 256 cells and ends
            // the row.
            const int cells = r[9] + 1;
            if (j + cells > 24)
                return 0;
            auto* w = Add(s, line, col, cells, 1, kGraphColor, 9000 + r[1] * 256 + r[0]);
            w->m_nKind = WK_BARGRAPH;
            w->m_nMax = S16(r[4], r[5]), w->m_nMin = S16(r[6], r[7]);
            PlaceValue(w, w->m_pBlock, r[2]);
            return cells;
        }
        case 221:
            if (b[1] == 0) {
                auto* w = Add(s, line, col, 12, 4, kGraphColor, -1);
                w->m_nBlockNumber = 0;
                w->m_nKind = WK_GRAPH, w->m_nItem = -1, w->m_nFormat = b[2];
            }
            return 12;
        default: return 1;
        }
    }

    // What the records made must be a widget the program file can hold: one
    // running past the display or naming no item comes of damaged bytes.
    bool Sound()
    {
        for (int i = 0; i < 8; ++i)
            for (CObject* o : text->GetWidgetVector(i))
                if (!static_cast<CWidget*>(o)->IsSound(TRUE))
                    return Fail(u"a widget lies outside the display or names no item");
        return true;
    }

    // Reads the older form: four lines of 16 bytes whose first byte tells what follows. 1 is plain
    // text, 2 a block's value, 3-6 an own item of the text; a line with another code is left as it
    // is.
    bool Legacy()
    {
        for (int line = 1; line <= 4; ++line) {
            const BYTE* l = in + 16 * (line - 1);
            auto cell = [this, line](int k) -> CString& { return text->Cell(0, line, k); };
            auto charOf = [](BYTE v) {
                const char16_t ch = LegacyChar(v);
                return ch ? CString(ch) : CString();
            };
            if (l[0] == 1) {
                for (int k = 0; k < 12; ++k)
                    cell(k + 1) = charOf(l[2 + k]);
                continue;
            }
            if (l[0] < 2 || l[0] > 6)
                continue;
            // The widget's 0-based column, which is also the number of text cells before it.
            const int n = l[1];
            int type = 810, item = -1, kind = 0, number = text->m_nNumber;
            if (l[0] == 2) {
                const int key = l[4];
                type = TypeOfKey(static_cast<BYTE>(key));
                // The random generator stores its kind plus one, so column and kind both step
                // back: its byte 1 and another type's byte 0 both mean column 3, kind 0.
                const int column = (type == kRandomGeneratorType ? 2 : 3) + l[5];
                if (column < MTI_ITEMS || column > MTI_ITEMS + 11)
                    return Fail(u"a line's item lies outside the item table");
                item = ItemAt(type, column);
                kind = l[5] - (type == kRandomGeneratorType ? 1 : 0);
                number = 9000 + (l[2] | (l[3] << 8));
            } else {
                item = ItemAt(810, l[0]);
                kind = l[0] - MTI_ITEMS;
            }
            const int w = item >= 0 ? ItemWidth(item) : 0;
            // Both values come from the image, so this must hold before cells up to n + w are
            // written.
            if (n + w > 12)
                return Fail(u"a line's widget lies outside its 12 cells");
            // The text before the widget, as the compiler wrote it: a value
            // line's 12 - w bytes from byte 7 on as far as the line goes, an
            // own item's within bytes 2-13.
            const int from = l[0] == 2 ? 7 : 2;
            // With w = 4 this reads bytes 7-14, eight characters; with w = 2 the line's end stops
            // it after nine.
            const int to = l[0] == 2 ? std::min(7 + 12 - w, 16) : 14;
            int k = 0;
            // A zero byte uses up no cell, so zeros in front of an own item's text are stepped
            // over. A stored space is 0x5B, not zero, and does take its cell.
            for (int i = from; i < to && k < n; ++i)
                if (l[i])
                    cell(++k) = charOf(l[i]);
            for (int i = n + 1; i <= n + w; ++i)
                cell(i).Empty();
            // An item the type does not have takes no cells: no widget stands for it.
            if (w == 0)
                continue;
            auto* widget = Add(0, line, n + 1, w, 1, kValueColor, number);
            if (l[0] != 2)
                widget->m_pBlock = text;
            widget->m_nKind = kind, widget->m_nItem = item, widget->m_strFace = ItemFace(item);
        }
        return true;
    }
};

} // namespace

// A block that is no message text, or a missing buffer, counts as success with nothing done. On
// failure the cells and widgets read so far stay in the text, so the caller must not take it as
// complete.
bool DecodeMessageText(CZorelCoreRule& rule, CBlockObj* block, const BYTE* in, bool newer, CString* error)
{
    auto* text = dynamic_cast<CBlockMSGTEXT*>(block);
    if (!text || !in)
        return true;
    Decoder d{rule, text, in, error, newer};
    if (!newer)
        return d.Legacy() && d.Sound();
    // Points at two neighbouring entries, one character-set choice per set; without a document
    // Cells falls back to choice 0.
    const int* charset = rule.m_pDoc ? rule.m_pDoc->m_MsgTextSettings + MTS_CHARSET_1 : nullptr;
    // The records first: they tell which attribute bytes are no cells'.
    if (!d.Elements(0) || !d.Elements(1))
        return false;
    d.Cells(0, charset);
    d.Cells(1, charset);
    return d.Sound();
}

// Call it when all blocks of the upload are in the document. It completes only widgets that still
// lack a block, so a second call leaves linked ones alone.
void RelinkMessageTextWidgets(CZorelDoc& doc)
{
    for (CObject* o : doc.m_blockList) {
        auto* text = dynamic_cast<CBlockMSGTEXT*>(o);
        if (!text)
            continue;
        for (int v = 0; v < 8; ++v) {
            CObArray& list = text->GetWidgetVector(v);
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                auto* w = dynamic_cast<CWidget*>(list[i]);
                // A graph shows no block, so a null pointer is its normal state.
                if (!w || w->m_pBlock || w->m_nKind == WK_GRAPH)
                    continue;
                CBlockObj* b = doc.GetBlockByNumber(w->m_nBlockNumber);
                if (!b)
                    continue; // names no block of the program: stays without one
                w->m_pBlock = b;
                switch (w->m_nKind) {
                case WK_BARGRAPH: case WK_SCALETIME: case WK_SCOPE: case WK_POINTER:
                    // While the widget had no block, m_nItem held the value code; PlaceValue now
                    // replaces it with the real item.
                    PlaceValue(w, b, w->m_nItem);
                    break;
                case WK_IOSTATUS: {
                    w->m_nItem = ItemAt(b->m_nType, MTI_ITEMS);
                    const CString face = GetDocumentShell().GetBlockTitle(b->m_nType);
                    // A type without a title keeps the caption the widget already has.
                    if (!face.IsEmpty())
                        w->m_strFace = face;
                    break;
                }
                default: break;
                }
            }
        }
    }
}

} // namespace image
