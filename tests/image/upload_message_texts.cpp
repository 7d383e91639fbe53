// Message texts for the upload's round trip: cells and widgets that the
// image carries exactly (on the older series the text after a line's widget
// is not carried, so it stays empty here).
#include "blocks/blockobj.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/msgtextitems.h"
#include "blocks/blockiface.h"
#include "image/imagecodes.h"
#include "image/msgtextcodec.h"
#include "lcd/widget.h"
#include "upload_kinds.h"

namespace upload_kinds {

namespace {

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// The function blocks whose item list position k the upload reads back as
// the widget's item.
struct ValueChoice {
    // Null when no block offered a fitting item; callers test this before using the other two
    // fields.
    CBlockObj* block = nullptr;
    int kind = 0;
    int item = -1;
};

// Holds when the type's function number in the image leads back to the same type. Where several
// types share a number, only the one the lookup returns qualifies, with 890 let through as well on
// the newer series.
bool Identifiable(int type, bool newer)
{
    if (!image::HasCodeWord(type))
        return false;
    const int back = image::TypeOfFunctionNumber(static_cast<BYTE>(image::CodeWordTableValue(type) >> 8));
    return back == type || (type == 890 && newer);
}

// Gathers each usable item of each block, then draws one, so a block with many usable items is
// picked more often than one with few. Items narrower than minWidth or wider than 9 cells are
// passed over.
ValueChoice PickValue(const std::vector<CBlockObj*>& functions, bool newer, int minWidth, std::mt19937& rng)
{
    std::vector<ValueChoice> choices;
    for (CBlockObj* b : functions) {
        const int* row = FindMsgTextItemRow(b->m_nType);
        if (!row || b->m_nType == 810 || !Identifiable(b->m_nType, newer))
            continue;
        const int count = row[newer ? MTI_COUNT_NEWER : MTI_COUNT_OLDER];
        for (int k = 0; k < count && k < 11; ++k) {
            // For 806 on the newer series the item list starts at column 4 of the row instead of
            // MTI_ITEMS. k stays the position within the list, and it is what later becomes the
            // widget's kind.
            const int item = row[(b->m_nType == 806 && newer ? 4 : MTI_ITEMS) + k];
            if (item < 0 || item >= MSG_TEXT_ITEM_IDS || MsgTextItemWidths[item] < minWidth ||
                MsgTextItemWidths[item] > 9)
                continue;
            if (item == 1 || item == 2 || item == 3 || item == 34)
                continue;
            choices.push_back({b, k, item});
        }
    }
    if (choices.empty())
        return {};
    return choices[static_cast<size_t>(Pick(rng, 0, static_cast<int>(choices.size()) - 1))];
}

// A row holds up to three values, at columns 1, 3 and 5; a negative entry means there is none.
// valueIndex is written only when a block is returned, so callers must test the result first.
CBlockObj* PickGraph(const std::vector<CBlockObj*>& functions, std::mt19937& rng, int* valueIndex)
{
    std::vector<std::pair<CBlockObj*, int>> choices;
    for (CBlockObj* b : functions)
        if (const int* row = image::FindGraphValueRow(b->m_nType))
            for (int p = 0; p < 3; ++p)
                if (row[1 + 2 * p] >= 0)
                    choices.emplace_back(b, p);
    if (choices.empty())
        return nullptr;
    const auto& c = choices[static_cast<size_t>(Pick(rng, 0, static_cast<int>(choices.size()) - 1))];
    *valueIndex = c.second;
    return c.first;
}

CWidget* Place(CBlockMSGTEXT* t, int set, int line, int col, int kind, CBlockObj* b, int width, int lines)
{
    auto* w = new CWidget((col - 1) * 20, (line - 1) * 37, width * 20, lines * 37, 0xFF8080);
    w->m_nRow = line, w->m_nCol = col, w->m_nKind = kind, w->m_nWidth = width;
    w->m_pBlock = b;
    w->m_nBlockNumber = b ? b->m_nNumber : 0;
    t->GetWidgetVector(set * 4 + line - 1).Add(w);
    return w;
}

void Clear(CBlockMSGTEXT* t, int set, int line, int from, int to)
{
    for (int c = from; c <= to; ++c)
        t->Cell(set, line, c).Empty();
}

void NewerCells(CBlockMSGTEXT* t, std::mt19937& rng)
{
    static const char16_t* pool[] = {u"", u" ", u"A", u"z", u"7", u"\u2103", u"\u00B1", u"\u4E2D", u"\u570B"};
    for (int s = 0; s < 2; ++s)
        for (int line = 1; line <= 4; ++line)
            for (int c = 1; c <= 24; ++c) {
                const char16_t* ch = pool[Pick(rng, 0, 8)];
                // A character from U+4E00 up takes two cells, so in column 24 it would have no
                // room for its second half.
                if (ch[0] >= 0x4E00 && c == 24)
                    ch = u"B";
                t->Cell(s, line, c) = ch;
                // Empties the second cell and steps past it: for a character in column 5, cell 6
                // is cleared and the next character goes into column 7.
                if (ch[0] >= 0x4E00)
                    t->Cell(s, line, ++c).Empty();
            }
    for (int i = MSGSET_SET1_ENABLED; i <= MSGSET_LINE4_TICKER_SET2; ++i)
        t->m_nSettings[i] = Pick(rng, 0, 1);
}

} // namespace

// Does nothing for a block that is not a message text or stands in no document. The older series
// fill one set of 12 columns, the newer ones two sets of 24. With no usable function block, the
// widgets that need one are left out.
void RandomMessageText(CBlockObj* text, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
{
    auto* t = dynamic_cast<CBlockMSGTEXT*>(text);
    IBlockDocument* doc = text ? text->GetDocument() : nullptr;
    if (!t || !doc)
        return;
    t->Par2Count() = Pick(rng, 0, 15);
    const bool newer = doc->GetSeriesByte() >= 0x51;
    if (!newer) {
        for (int line = 1; line <= 4; ++line) {
            for (int c = 1; c <= 12; ++c) {
                // 0 to 25 become letters, 26 to 35 digits, 36 and 37 an empty cell; 27 gives the
                // digit 1.
                const int r = Pick(rng, 0, 37);
                t->Cell(0, line, c) = r < 26 ? CString(static_cast<char16_t>(u'A' + r))
                                    : r < 36 ? CString(static_cast<char16_t>(u'0' + r - 26))
                                             : CString();
            }
            if (Pick(rng, 0, 2) == 0)
                continue; // a text line
            const ValueChoice v = PickValue(functions, false, 1, rng);
            if (!v.block)
                continue;
            const int w = MsgTextItemWidths[v.item];
            // Keeps the widget inside the 12 columns: a width of 5 allows 0 to 7 cells of text
            // before it.
            const int n = Pick(rng, 0, 12 - w); // the text before the widget comes back whole
            CWidget* widget = Place(t, 0, line, n + 1, v.kind, v.block, w, 1);
            widget->m_nItem = v.item;
            Clear(t, 0, line, n + 1, 12);
        }
        return;
    }
    NewerCells(t, rng);
    // Set 1: a value, a bar graph, an I/O status name and a scale time, one a line.
    const ValueChoice v = PickValue(functions, true, 4, rng);
    if (v.block) {
        const int w = MsgTextItemWidths[v.item];
        Clear(t, 0, 1, 1, w);
        Place(t, 0, 1, 1, v.kind, v.block, w, 1)->m_nItem = v.item;
    }
    int p = 0;
    if (CBlockObj* b = PickGraph(functions, rng, &p)) {
        const int width = Pick(rng, 2, 8);
        Clear(t, 0, 2, 5, 4 + width);
        CWidget* bar = Place(t, 0, 2, 5, WK_BARGRAPH, b, width, 1);
        bar->m_nValueIndex = p, bar->m_nMax = Pick(rng, -1000, 30000), bar->m_nMin = Pick(rng, -30000, 1000);
    }
    if (CBlockObj* in = doc->GetBlockByNumber(100 + Pick(rng, 0, 7))) {
        Clear(t, 0, 3, 3, 10);
        CWidget* io = Place(t, 0, 3, 3, WK_IOSTATUS, in, 8, 1);
        for (int k = 1; k <= 8; ++k) {
            io->CellText(1, k) = CString(static_cast<char16_t>(u'a' + Pick(rng, 0, 25)));
            io->CellText(2, k) = Pick(rng, 0, 3) ? CString(static_cast<char16_t>(u'A' + Pick(rng, 0, 25))) : CString();
        }
    }
    if (CBlockObj* b = PickGraph(functions, rng, &p)) {
        Clear(t, 0, 4, 2, 12);
        CWidget* scale = Place(t, 0, 4, 2, WK_SCALETIME, b, 11, 1);
        scale->m_nValueIndex = p, scale->m_nFormat = Pick(rng, 0, 5);
    }
    // Set 2: a graph on the left, a scope or pointer on the right, and an
    // item of the text itself below them.
    for (int line = 1; line <= 4; ++line)
        Clear(t, 1, line, 1, 12);
    Place(t, 1, 1, 1, WK_GRAPH, nullptr, 12, 4)->m_nFormat = Pick(rng, 0, 29);
    if (CBlockObj* b = PickGraph(functions, rng, &p)) {
        for (int line = 1; line <= 3; ++line)
            Clear(t, 1, line, 13, 24);
        CWidget* scope = Place(t, 1, 1, 13, Pick(rng, 0, 1) ? WK_SCOPE : WK_POINTER, b, 12, 3);
        scope->m_nValueIndex = p, scope->m_nMax = Pick(rng, -100, 30000), scope->m_nMin = Pick(rng, -30000, 100);
    }
    const int position = Pick(rng, 0, 3);
    const int own = FindMsgTextItemRow(810) ? FindMsgTextItemRow(810)[MTI_ITEMS + position] : -1;
    // The limit of 12 is the room in columns 13 to 24. An own of -1, set when 810 has no row,
    // fails the first test and places nothing.
    if (own >= 0 && own < MSG_TEXT_ITEM_IDS && MsgTextItemWidths[own] <= 12) {
        Clear(t, 1, 4, 13, 12 + MsgTextItemWidths[own]);
        Place(t, 1, 4, 13, position, t, MsgTextItemWidths[own], 1)->m_nItem = own;
    }
}

} // namespace upload_kinds
