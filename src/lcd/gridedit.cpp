/*
 * Decides what typed text, pasted text and dropped widgets may do to the grid's cells. Text is
 * first classified as refused, outside the character set, narrow or wide; a narrow one fills one
 * cell, a wide one two cells marked as first and second half, with the text in the first. Writing
 * goes through the caller's setter, and a pair is given up when that setter leaves text in its
 * second cell. Widgets sit in per-line lists of the same grid model, and both typing and pasting
 * turn away from the cells they cover. Dragged widgets travel as a small byte record.
 */
#include "lcd/gridedit.h"

#include "app/textmaps.h"
#include "lcd/widget.h"
#include "platform/codepage.h"

#include <algorithm>

namespace {

// The LCD's glyph symbols and the degree sign: the picker writes them, so
// copying and pasting such a cell must work in every set.
constexpr char16_t kPasteSymbols[] = {0x20AC, 0x2109, 0x2103, 0x25BA, 0x25C4, 0x25BC,
                                      0x25B2, 0x00B1, 0x2551, 0x25A0, 0x00B0};

// A character above U+FFFF arrives as two of these units, which is why neither is accepted.
bool IsSurrogate(UINT ch) { return ch >= 0xD800 && ch <= 0xDFFF; }
bool IsControl(UINT ch) { return ch < 0x20 || ch == 0x7F; }

// Control characters (tab, CR and LF only separate fields) and surrogates in
// a field make it refused.
bool HasRefusedUnit(const CString& t)
{
    for (int i = 0; i < t.GetLength(); ++i)
        if (IsControl(t[i]) || IsSurrogate(t[i]))
            return true;
    return false;
}

GridCharKind ClassifyFromClass(const CGridCharRules& rules, UINT ch)
{
    // The size test comes before the cast below, which would cut a larger value down to 16 bits
    // and look up another character.
    if (!rules.bNewerSeries || rules.nSetClass == 0 || ch > 0xFFFF)
        return GCK_REFUSED;
    const int cls = GetCharSetClass(static_cast<char16_t>(ch));
    if (cls == 0 || cls != rules.nSetClass)
        return GCK_REFUSED;
    // Class 2 characters take one cell and never reach the code page test.
    if (cls == 2)
        return GCK_NARROW;
    // The class fits but the code page lacks the character. This has its own result so that the
    // caller can name the character to the user.
    if (rules.nCodePage && !CanCodePageEncode(rules.nCodePage, ch))
        return GCK_NOT_IN_SET;
    return GCK_WIDE;
}

UINT State(const CGridModel& g, int r, int c) { return g.GetItemState(r, c); }

void AddState(CGridModel& g, int r, int c, UINT bits) { g.SetItemState(r, c, g.GetItemState(r, c) | bits); }
void RemoveState(CGridModel& g, int r, int c, UINT bits) { g.SetItemState(r, c, g.GetItemState(r, c) & ~bits); }

// Makes (r, c) and (r, c + 1) a pair holding ch; FALSE, with nothing changed
// but the right cell's text, when that cell keeps a text (an owner's veto).
bool PlacePair(CGridModel& g, int r, int c, const CString& text, const GridTextSetter& setText)
{
    // The marks go on before the setter runs and the right cell is emptied before the left is
    // written, so a veto shows up while the left text is still untouched. The caller must have
    // checked that column c + 1 exists.
    const UINT oldFirst = State(g, r, c), oldSecond = State(g, r, c + 1);
    AddState(g, r, c, CELL_WIDE_FIRST);
    AddState(g, r, c + 1, CELL_WIDE_SECOND);
    setText(r, c + 1, CString());
    if (!g.GetItemText(r, c + 1).IsEmpty()) {
        // Only the one mark is put back from the old state; other bits keep what the setter may
        // have done to them.
        g.SetItemState(r, c, (State(g, r, c) & ~CELL_WIDE_FIRST) | (oldFirst & CELL_WIDE_FIRST));
        g.SetItemState(r, c + 1, (State(g, r, c + 1) & ~CELL_WIDE_SECOND) | (oldSecond & CELL_WIDE_SECOND));
        return false;
    }
    setText(r, c, text);
    return true;
}

int WidgetRows(const CWidget* w) { return GridWidgetRows(*w); }
} // namespace

int GridWidgetRows(const CWidget& w)
{
    // Heights run down from the widget's m_nRow. Both the hit test and the placement test use
    // them, so a change here alters both.
    if (w.m_nKind == WK_GRAPH)
        return 4;
    if (w.m_nKind == WK_SCOPE || w.m_nKind == WK_POINTER)
        return 3;
    return 1;
}

CGridCharRules CGridCharRules::ForSetKind(BOOL bNewerSeries, int nSetKind)
{
    CGridCharRules r;
    r.bNewerSeries = bNewerSeries;
    // Kinds 0 and 1 take the wide class with code page 936 or 950; every other kind takes the
    // one-cell class.
    if (nSetKind == 0 || nSetKind == 1) {
        r.nSetClass = 1;
        r.nCodePage = nSetKind == 0 ? 936 : 950;
    } else
        r.nSetClass = 2;
    return r;
}

BOOL IsGridPasteSymbol(UINT ch) { return std::find(std::begin(kPasteSymbols), std::end(kPasteSymbols), ch) != std::end(kPasteSymbols); }

GridCharKind ClassifyTypedChar(const CGridCharRules& rules, UINT ch)
{
    // Refused before the ASCII test, which would otherwise let control characters through as
    // narrow. Unlike in pasting, the listed symbols get no exemption here and must fit the class.
    if (IsControl(ch) || IsSurrogate(ch))
        return GCK_REFUSED;
    return ch < 0x80 ? GCK_NARROW : ClassifyFromClass(rules, ch);
}

GridCharKind ClassifyPastedText(const CGridCharRules& rules, const CString& text)
{
    // Empty counts as narrow so that an empty pasted field can clear a cell.
    if (text.IsEmpty())
        return GCK_NARROW;
    if (HasRefusedUnit(text))
        return GCK_REFUSED;
    // Comes before the symbol test, so one-byte cells refuse the listed symbols too.
    if (rules.bOneByteCells)
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] >= 0x80)
                return GCK_REFUSED;
    // The first character decides for the whole field: "12" is narrow and goes into one cell.
    const UINT ch = text[0];
    if (ch < 0x80 || IsGridPasteSymbol(ch))
        return GCK_NARROW;
    return ClassifyFromClass(rules, ch);
}

CString GridNotInSetMessage(UINT ch, const CGridCharRules& rules)
{
    const char16_t* set = rules.nCodePage == 950 ? u"Big5" : u"GBK";
    CString msg;
    msg.Format(u"The character %s (U+%04X) is not in the character set %s.", CString(static_cast<char16_t>(ch)).GetString(),
               ch, set);
    return msg;
}

const CWidget* GridWidgetAt(const CGridModel& grid, int row, int col)
{
    for (int line = 0; line < GRID_LCD_LINES; ++line) {
        const CGridModel::CWidgetList& list = grid.m_LineWidgets[line];
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            const CWidget* w = list.GetNext(pos);
            // The right and lower bounds are exclusive: column 4 with width 3 covers 4, 5 and 6.
            // Rows are compared with m_nRow, not with the list index, because a tall widget
            // reaches below its first row.
            if (w && col >= w->m_nCol && col < w->m_nCol + w->m_nWidth && row >= w->m_nRow &&
                row < w->m_nRow + WidgetRows(w))
                return w;
        }
    }
    return nullptr;
}

BOOL GridTextFromUnicode(const std::vector<BYTE>& bytes, CString* out)
{
    std::u16string s;
    // The low byte comes first: 2D 4E gives U+4E2D. An odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (u == 0)
            break;
        // Tested before adding, so exactly GRID_MAX_PASTE_CHARS units are accepted and one more
        // fails with an empty result.
        if (s.size() == GRID_MAX_PASTE_CHARS) {
            *out = CString();
            return FALSE;
        }
        s += u;
    }
    *out = CString(std::move(s));
    return TRUE;
}

CGridTypeResult TypeCharIntoCell(CGridModel& grid, const CGridCharRules& rules, int row, int col, UINT ch,
                                 const GridTextSetter& setText)
{
    CGridTypeResult res;
    const UINT state = State(grid, row, col);
    // Only character cells take text; the cursor never rests on a second half.
    if (!grid.IsValid(row, col) || row < grid.GetFixedRowCount() || col < grid.GetFixedColumnCount() ||
        (state & CELL_WIDE_SECOND))
        return res;
    // Widget cells keep their text; a character from 0x80 also needs the next cell free.
    if (GridWidgetAt(grid, row, col) || (ch >= 0x80 && GridWidgetAt(grid, row, col + 1)))
        return res;
    // Handled before the classification, which would refuse 8 as a control character.
    if (ch == 8) {
        // Backspace empties a basic cell and leaves a pair.
        if (!(state & CELL_WIDE_FIRST)) {
            setText(row, col, CString());
            res.bChanged = TRUE;
        }
        return res;
    }
    const GridCharKind kind = ClassifyTypedChar(rules, ch);
    switch (kind) {
    case GCK_REFUSED:
        return res;
    case GCK_NOT_IN_SET:
        res.bNotInSet = TRUE;
        return res;
    case GCK_NARROW:
        // A one-cell character never overwrites a pair: it steps past it.
        if (!(state & CELL_WIDE_FIRST)) {
            setText(row, col, CString(static_cast<char16_t>(ch)));
            res.bChanged = TRUE;
        }
        // The step to the right is taken even when a pair was left as it was.
        res.bMoveRight = TRUE;
        return res;
    case GCK_WIDE:
        // Taking another pair's first half as the second cell would orphan its other half. With
        // pairs at 4-5 and 6-7, a wide character at 4 replaces the first pair, but one at 3 is
        // turned down.
        if (!grid.IsValid(row, col + 1) || (State(grid, row, col + 1) & CELL_WIDE_FIRST))
            return res;
        if (PlacePair(grid, row, col, CString(static_cast<char16_t>(ch)), setText)) {
            res.bChanged = TRUE;
            res.bMoveRight = TRUE;
        }
        return res;
    }
    return res;
}

CGridPasteResult PasteTextToCells(CGridModel& grid, const CGridCharRules& rules, CCellID target, const CString& text,
                                  const GridTextSetter& setText)
{
    CGridPasteResult res;
    if (!grid.IsValid(target) || target.row < grid.GetFixedRowCount() || target.col < grid.GetFixedColumnCount())
        return res;
    // A tab, or a single character, means one field per cell; other text is spread one character
    // per cell. So "AB" fills two cells, while "AB", tab, "C" puts AB into the first.
    const bool fieldMode = text.Find(u'\t') >= 0 || text.GetLength() == 1;
    int maxRow = -1, maxCol = -1;
    // Ends the paste and asks for the selection to be reset. Cells written so far are not
    // restored.
    auto abort = [&](UINT notInSet) {
        res.bResetSelection = TRUE;
        res.nNotInSet = notInSet;
        return res;
    };

    int r = target.row;
    int lineStart = 0;
    // The <= lets an empty last line through once; after it lineStart is one past the length and
    // the loop ends.
    while (lineStart <= text.GetLength()) {
        int lf = text.Find(u'\n', lineStart);
        if (lf < 0)
            lf = text.GetLength();
        CString line = text.Mid(lineStart, lf - lineStart);
        lineStart = lf + 1;
        // In field mode a CR stays at the end of the last field, where Trim removes it.
        if (!fieldMode) {
            const int cr = line.Find(u'\r');
            if (cr >= 0)
                line = line.Left(cr);
        }
        // Hidden rows take no text, so the line goes to the next visible one. Lines past the last
        // row are dropped without an error.
        while (r < grid.GetRowCount() && grid.GetRowHeight(r) == 0)
            ++r;
        if (r >= grid.GetRowCount())
            break;
        if (line.IsEmpty()) {
            ++r;
            continue;
        }
        // The fields of the line.
        std::vector<CString> fields;
        if (fieldMode) {
            int start = 0;
            bool first = true;
            for (int i = 0; i <= line.GetLength(); ++i) {
                // Commas separate only after the first tab: "a,b", tab, "c,d" gives the fields
                // "a,b", "c" and "d".
                const bool end = i == line.GetLength() || line[i] == u'\t' || (!first && line[i] == u',');
                if (end) {
                    fields.push_back(line.Mid(start, i - start));
                    start = i + 1;
                    first = false;
                }
            }
        } else {
            for (int i = 0; i < line.GetLength(); ++i)
                fields.emplace_back(line[i]);
        }
        int c = target.col;
        for (const CString& field : fields) {
            while (c < grid.GetColumnCount() && grid.GetColumnWidth(c) == 0)
                ++c;
            if (c >= grid.GetColumnCount())
                break;
            CString t = field;
            // A pasted blank becomes empty here and therefore clears its cell.
            t.Trim();
            const GridCharKind kind = ClassifyPastedText(rules, t);
            if (GridWidgetAt(grid, r, c) || (kind == GCK_WIDE && GridWidgetAt(grid, r, c + 1)))
                return abort(0);
            const UINT state = State(grid, r, c);
            if (kind == GCK_REFUSED)
                return abort(0);
            if (kind == GCK_NOT_IN_SET)
                return abort(t[0]);
            if (kind == GCK_WIDE) {
                // A pair needs its second cell on this row, free of another pair's start.
                if (!grid.IsValid(r, c + 1) || (state & CELL_WIDE_SECOND) ||
                    (State(grid, r, c + 1) & CELL_WIDE_FIRST))
                    return abort(0);
                if (!PlacePair(grid, r, c, t, setText))
                    return abort(0);
                RemoveState(grid, r, c, CELL_SELECTED);
                maxRow = std::max(maxRow, r);
                maxCol = std::max(maxCol, c + 1);
                // In field mode a copied pair brings an empty field for its second half, so the
                // step is 1 and that field is passed over below. Without fields the step is 2,
                // past both halves.
                c += fieldMode ? 1 : 2;
                continue;
            }
            if (state & CELL_WIDE_SECOND) {
                // An empty field leaves a second half as it is (a copied pair
                // brings one); text there would split the pair.
                if (t.IsEmpty()) {
                    ++c;
                    continue;
                }
                // Ends without bOk and without a selection reset, keeping the cells already
                // pasted.
                return res;
            }
            if (state & CELL_WIDE_FIRST)
                return res; // stops, keeping what was pasted and the selection
            setText(r, c, t);
            RemoveState(grid, r, c, CELL_SELECTED);
            maxRow = std::max(maxRow, r);
            maxCol = std::max(maxCol, c);
            ++c;
        }
        ++r;
    }
    res.bOk = TRUE;
    // Runs from the target to the furthest cell written; it is not set when nothing was written.
    if (maxRow >= 0)
        res.range = CCellRange(target.row, target.col, maxRow, maxCol);
    return res;
}

BOOL ParseWidgetDragRecord(const std::vector<BYTE>& bytes, CPoint* grabOffset, COLORREF* colour)
{
    if (bytes.size() != GRID_WIDGET_RECORD_SIZE)
        return FALSE;
    // Puts four bytes together, lowest first, whatever the machine's byte order. Going through
    // unsigned values keeps the shifts defined, and FF FF FF FF comes back as -1.
    auto i32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
                                    (static_cast<uint32_t>(bytes[at + 2]) << 16) |
                                    (static_cast<uint32_t>(bytes[at + 3]) << 24));
    };
    if (grabOffset)
        *grabOffset = CPoint(i32(8), i32(12));
    if (colour)
        *colour = static_cast<COLORREF>(i32(16));
    return TRUE;
}

std::vector<BYTE> MakeWidgetDragRecord(CPoint grabOffset, COLORREF colour)
{
    // The counterpart of ParseWidgetDragRecord and bound to the same offsets; bytes not written
    // below stay zero.
    std::vector<BYTE> b(GRID_WIDGET_RECORD_SIZE, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<BYTE>(v >> (8 * k));
    };
    put(8, static_cast<uint32_t>(grabOffset.x));
    put(12, static_cast<uint32_t>(grabOffset.y));
    put(16, colour);
    return b;
}

BOOL CanPlaceWidget(const CGridModel& grid, const CWidget& w, int row, int col, const CWidget* ignore)
{
    const int rows = GridWidgetRows(w);
    // Both ends are inclusive: column 3 with width 4 ends at 6.
    const int lastRow = row + rows - 1, lastCol = col + w.m_nWidth - 1;
    if (w.m_nWidth <= 0 || row < grid.GetFixedRowCount() || col < grid.GetFixedColumnCount() ||
        lastRow >= grid.GetRowCount() || lastCol >= grid.GetColumnCount())
        return FALSE;
    for (int line = 0; line < GRID_LCD_LINES; ++line) {
        const CGridModel::CWidgetList& list = grid.m_LineWidgets[line];
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            const CWidget* o = list.GetNext(pos);
            // A widget being moved is passed as ignore, so its old place does not block the new
            // one.
            if (!o || o == ignore)
                continue;
            // Ranges meet when each starts no later than the other ends: rows 5-7 meet row 7 but
            // not row 8.
            const bool rowsMeet = o->m_nRow <= lastRow && row <= o->m_nRow + GridWidgetRows(*o) - 1;
            const bool colsMeet = o->m_nCol <= lastCol && col <= o->m_nCol + o->m_nWidth - 1;
            if (rowsMeet && colsMeet)
                return FALSE;
        }
    }
    // Only pairs cut by an edge are in the way. For columns 4 to 7, pairs at 3-4 or 7-8 refuse the
    // place, while one at 5-6 lies wholly inside.
    for (int r = row; r <= lastRow; ++r)
        if ((grid.GetItemState(r, lastCol) & CELL_WIDE_FIRST) || (grid.GetItemState(r, col) & CELL_WIDE_SECOND))
            return FALSE;
    return TRUE;
}

void ClearCellsUnderWidget(CGridModel& grid, int row, int col, int width)
{
    // Clears one row, so a taller widget needs a call for each row. Marks outside the width are
    // not touched, which relies on no pair crossing an edge, as CanPlaceWidget demands.
    for (int c = col; c < col + width && grid.IsValid(row, c); ++c) {
        grid.SetItemText(row, c, CString());
        const UINT state = grid.GetItemState(row, c);
        if (state & CELL_WIDE_FIRST)
            grid.SetItemState(row, c, state & ~CELL_WIDE_FIRST);
        else if (state & CELL_WIDE_SECOND)
            grid.SetItemState(row, c, state & ~CELL_WIDE_SECOND);
    }
}
