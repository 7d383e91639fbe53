// Inserting into the newer series' message text: value and parameter items
// of blocks, analog connector values, and the elements bar graph, scale
// time, scope, pointer and graph, each at the grid's cursor after the
// placement check.
#include "lcd/pages/msgtextpages.h"

#include "app/aifilterdlg.h"
#include "blocks/connectors.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timers.h"
#include "blocks/msgtextitems.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "lcd/iosndlg.h"
#include "lcd/widget.h"
#include "properties/graphdlg.h"
#include "properties/widgetdlgs.h"

namespace {

// A COLORREF is 0x00BBGGRR, so 0xFF8080 is a light blue and 0xC0C080 a pale blue-green, not the
// red and yellow tones an RGB reading suggests.
constexpr COLORREF kValueColour = 0x808080;
constexpr COLORREF kElementColour = 0xFF8080;
constexpr COLORREF kScaleTimeColour = 0xC0C080;

// An item outside the table has width 0, which CheckPlacement refuses, so the insert methods need
// no test of their own for a missing item.
int WidthOf(int item) { return item >= 0 && item < MSG_TEXT_ITEM_IDS ? MsgTextItemWidths[item] : 0; }

// The first item of a kind's list, -1 without a row.
int FirstItemOf(const CBlockObj* block)
{
    const int* row = block ? FindMsgTextItemRow(block->m_nType) : nullptr;
    return row ? row[MTI_ITEMS] : -1;
}

// The graph value at a position of a kind's graph-value list, -1 for none.
int GraphItemOf(const CBlockObj* block, int index)
{
    const int* row = block ? FindMsgTextItemRow(block->m_nType) : nullptr;
    // The index must be below both 5 and the count stored in the row: a count of 2 allows only 0
    // and 1.
    if (!row || index < 0 || index >= 5 || index >= row[MTI_GRAPH_COUNT])
        return -1;
    return row[MTI_GRAPH_ITEMS + index];
}

} // namespace

// Returns the items in table order; the result is empty for a null block or a kind without a row.
std::vector<int> CMessageTexts_New::OfferedItems(const CBlockObj* block) const
{
    std::vector<int> items;
    const int* row = block ? FindMsgTextItemRow(block->m_nType) : nullptr;
    if (!row)
        return items;
    // The watchdog's Differential is offered on the older series only.
    const int first = block->m_nType == kAnalogWatchdogType ? 1 : 0;
    // Skipping the first entry moves the window and does not shorten it: with first = 1 and a
    // count of 3, entries 1, 2 and 3 are returned. The 12 keeps the index within the item list.
    for (int i = 0; i < row[MTI_COUNT_NEWER] && first + i < 12; ++i)
        items.push_back(row[MTI_ITEMS + first + i]);
    return items;
}

// Blocks qualify by class, derived classes included, or by type code, with kMemType and kUdcType
// cut out of the word-to-math range. b must not be null.
BOOL CMessageTexts_New::OffersBlock(const CBlockObj* b) const
{
    const int t = b->m_nType;
    return b->IsKindOf(RUNTIME_CLASS(CBlockTime)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalog)) ||
           InRange(t, kCounterTypeFirst, kCounterTypeLast) || t == kMathErrorType ||
           (InRange(t, kWordTypeFirst, kMathTypeLast) && t != kMemType && t != kUdcType) ||
           InRange(t, kLateTypeFirst, kLateTypeLast);
}

// Counts over the lists of all lines. The insert methods compare the result with their limit
// before they open a dialog.
int CMessageTexts_New::CountWidgets(int kind) const
{
    int n = 0;
    for (const auto& line : m_Grid.m_LineWidgets)
        for (const CWidget* w : line)
            n += w->m_nKind == kind;
    return n;
}

// Tests whether an area of lines by width cells, with its top left at cell, can take a widget of
// this kind, and fills *rect for PlaceWidget. Later tests run only while ok holds, as they rely on
// a valid cell and rect. On failure RefusePlacement has already been called, so callers just
// return FALSE and must not use *rect.
BOOL CMessageTexts_New::CheckPlacement(int kind, int lines, int width, CCellID cell, CRect* rect)
{
    const int r = cell.row, c = cell.col;
    const CCellRange range(r, c, r + lines - 1, c + width - 1);
    // The last cell used, c + width - 1, must lie below MT_COLUMNS. The bounds come first so that
    // GetCellRangeRect is not asked about a start cell outside the text.
    BOOL ok = r >= 1 && r <= 4 && c >= 1 && width > 0 && c + width <= MT_COLUMNS &&
              m_Grid.GetCellRangeRect(&range, rect);
    if (ok) {
        // A small overlap between neighbouring rectangles is tolerated; only one at least half a
        // row high counts as a collision. With a row height of 20, 9 pixels pass and 10 refuse.
        const int half = m_Grid.GetRowHeight(1) / 2;
        for (const auto& line : m_Grid.m_LineWidgets)
            for (const CWidget* w : line) {
                CRect overlap;
                if (overlap.IntersectRect(*rect, w->m_rect) && overlap.Height() >= half)
                    ok = FALSE;
            }
    }
    // Scopes and pointers are three lines high, so in four rows they can start only at row 1 or 2;
    // a graph needs all four and must start at row 1.
    if (ok && (kind == WK_SCOPE || kind == WK_POINTER) && r > 2)
        ok = FALSE;
    if (ok && kind == WK_GRAPH && r > 1)
        ok = FALSE;
    // A double-width character fills a pair of cells. The area may not end on a first half or
    // begin on a second half, or the widget would cover half a character.
    const int checkedLines = (kind == WK_SCOPE || kind == WK_POINTER) ? 3 : 1;
    for (int line = r; ok && line < r + checkedLines; ++line)
        if ((m_Grid.GetItemState(line, c + width - 1) & CELL_WIDE_FIRST) ||
            (m_Grid.GetItemState(line, c) & CELL_WIDE_SECOND))
            ok = FALSE;
    if (!ok)
        RefusePlacement();
    return ok;
}

// Creates the widget, adds it to the list of its top line and makes it the current one.
// CheckPlacement must have succeeded before, since cell.row - 1 serves as a list index and rect is
// taken as it is. The caller then sets block, item, face and kind through the returned pointer,
// which the line list also holds.
CWidget* CMessageTexts_New::PlaceWidget(const CRect& rect, COLORREF color, CCellID cell, int width)
{
    auto* w = new CWidget(rect.left, rect.top, rect.Width(), rect.Height(), color);
    w->m_rect = rect;
    w->m_nRow = cell.row;
    w->m_nCol = cell.col;
    w->m_nWidth = width;
    w->m_bSelected = 1;
    m_Grid.m_LineWidgets[cell.row - 1].AddTail(w);
    m_Grid.m_pCurWidget = w;
    // The widget replaces the text in its starting row. The wide flags must go too, as one left
    // behind could make a later CheckPlacement refuse these cells.
    for (int c = cell.col; c < cell.col + width; ++c) {
        m_Grid.SetItemText(cell.row, c, CString());
        m_Grid.SetItemState(cell.row, c, m_Grid.GetItemState(cell.row, c) & ~(CELL_WIDE_FIRST | CELL_WIDE_SECOND));
    }
    m_Grid.Refresh();
    SetModified(TRUE);
    return w;
}

BOOL CMessageTexts_New::InsertObjectAtCursor()
{
    CBlockObj* block = nullptr;
    int item = -1, position = -1;
    // Nothing chosen in either list: nothing to insert.
    if (!ChosenItem(&block, &item, &position))
        return FALSE;
    const int width = WidthOf(item);
    const CCellID cell = GetCursorCell();
    CRect rect;
    // The position from ChosenItem doubles as the widget kind, here and in m_nKind below.
    if (!CheckPlacement(position, 1, width, cell, &rect))
        return FALSE;
    CWidget* w = PlaceWidget(rect, kValueColour, cell, width);
    w->m_pBlock = block;
    // An item can be chosen without a block; the number then comes from m_nMsgBlock.
    w->m_nBlockNumber = block ? block->m_nNumber : m_nMsgBlock;
    w->m_nItem = item;
    w->m_strFace = CMsgTextPageBase::FaceOf(item);
    w->m_nKind = position;
    return TRUE;
}

// mode selects a row of kModes, so only 0, 1 and 3 insert anything. The dialog opens only if the
// program already uses a matching analog value; otherwise the row's message is shown.
BOOL CMessageTexts_New::InsertAnalogItem(int mode)
{
    if (!m_pDoc)
        return FALSE;
    static const struct {
        int mode;
        const CRuntimeClass* cls;
        int first, last;
        const char16_t* missing;
    } kModes[] = {
        {0, RUNTIME_CLASS(CBlockAnalogIn), kAnalogInputFirst, kAnalogInputLast, u"No AI in the circuit program"},
        {1, RUNTIME_CLASS(CBlockAnalogFlag), kAnalogFlagFirst, kAnalogFlagLast, u"No AM in the circuit program"},
        {3, RUNTIME_CLASS(CBlockRAM), kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast,
         u"No RAM in the circuit program"},
    };
    const auto* m = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& k) { return k.mode == mode; });
    if (m == std::end(kModes))
        return FALSE;
    BOOL present = FALSE;
    // Both lists are searched, and a match by class or by reference number is enough, so an
    // element that merely refers to such a connector counts as well.
    for (CObList* list : {&m_pDoc->m_blockList, &m_pDoc->m_ladderList})
        for (CObject* o : *list) {
            auto* b = static_cast<CBlockObj*>(o);
            present = present || b->IsKindOf(m->cls) || InRange(b->m_nRefNumber, m->first, m->last);
        }
    if (!present) {
        AfxMessageBox(m->missing, MB_ICONSTOP);
        return FALSE;
    }
    CAIFilterDlg dlg(mode, this);
    dlg.m_pDoc = m_pDoc;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CBlockObj* block = m_pDoc->GetBlockByNumber(dlg.m_nNumber);
    int item = 0, width = 0;
    if (m_pDoc->m_nMode == DOC_MODE_LAD) {
        const int ref = block ? block->m_nRefNumber : 0;
        // The ranges are tested from the highest down, so the first test that holds decides: 7
        // cells for either kind of flag, 4 for an input. A lower number gives 0, which
        // CheckPlacement refuses.
        width = ref >= kRetentiveAnalogFlagFirst ? 7 : ref >= kAnalogFlagFirst ? 7 : ref >= kAnalogInputFirst ? 4 : 0;
    } else {
        // A null block gives item -1 and so width 0, which also ends in a refusal.
        item = FirstItemOf(block);
        width = WidthOf(item);
    }
    const CCellID cell = GetCursorCell();
    CRect rect;
    if (!CheckPlacement(0, 1, width, cell, &rect))
        return FALSE;
    CWidget* w = PlaceWidget(rect, kValueColour, cell, width);
    w->m_pBlock = block;
    w->m_nBlockNumber = block ? block->m_nNumber : dlg.m_nNumber;
    w->m_nItem = item;
    w->m_strFace = CMsgTextPageBase::FaceOf(item);
    w->m_nKind = 0;
    return TRUE;
}

// Opens the dialog with default names and builds the widget from its answer. The dialog's
// m_pWidget is left null, so the choice is read from m_nResultNumber and m_strNames.
BOOL CMessageTexts_New::InsertIoStatusName()
{
    if (!m_pDoc)
        return FALSE;
    CIOSN dlg(this, m_pDoc);
    // Headers "W"; the names " OFF" (state 0) and " ON" (state 1), a character a cell.
    const CString names[2] = {u" OFF    ", u" ON     "};
    // Cell (1, 2) takes names[0][1], the "O" of " OFF". Both names are padded to eight characters
    // because columns 1 to 8 each read one.
    for (int r = 0; r < WIDGET_CELL_ROWS; ++r)
        for (int c = 0; c < WIDGET_CELL_COLUMNS; ++c)
            dlg.m_strNames[r * WIDGET_CELL_COLUMNS + c] =
                (r == 0 || c == 0) ? CString(u"W") : CString(names[r - 1][c - 1]);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CBlockObj* block = m_pDoc->GetBlockByNumber(dlg.m_nResultNumber);
    // These defaults hold for a ladder program or a missing block: eight cells, one for each name
    // character.
    int item = 0, width = 8;
    if (m_pDoc->m_nMode != DOC_MODE_LAD && block) {
        item = FirstItemOf(block);
        // Class 2, the class the dialog lists as function blocks, keeps the eight cells. Other
        // blocks take the width of their first item, or eight if they have none.
        if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(block->m_nType)) != 2) {
            width = WidthOf(item);
            if (item < 0 || width == 0)
                width = 8;
        }
        if (item < 0)
            item = 0;
    }
    const CCellID cell = GetCursorCell();
    CRect rect;
    if (!CheckPlacement(WK_IOSTATUS, 1, width, cell, &rect))
        return FALSE;
    CWidget* w = PlaceWidget(rect, 0xC0C0C0, cell, width);
    w->m_pBlock = block;
    w->m_nBlockNumber = block ? block->m_nNumber : dlg.m_nResultNumber;
    w->m_nItem = item;
    // Without a block or a listed kind name, m_strFace keeps its value from construction.
    if (auto it = block ? g_BlockKindNames.find(block->m_nType) : g_BlockKindNames.end(); it != g_BlockKindNames.end())
        w->m_strFace = it->second;
    w->m_nKind = WK_IOSTATUS;
    // Only the name cells are copied, row 1 for state 0 and row 2 for state 1; the "W" headers are
    // left behind.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 8; ++c)
            w->CellText(r, c) = dlg.m_strNames[r * WIDGET_CELL_COLUMNS + c];
    return TRUE;
}

// Bar graphs, scopes and pointers share this path. The limit, 8 bar graphs or 2 of either other
// kind, is checked before the dialog opens, but the placement only afterwards, because a bar
// graph's width is chosen there.
BOOL CMessageTexts_New::InsertGraphicItem(int kind)
{
    if (!RequireValueBlock())
        return FALSE;
    const int limit = kind == WK_BARGRAPH ? 8 : 2;
    if (CountWidgets(kind) >= limit) {
        const char16_t* what = kind == WK_BARGRAPH ? u"bar graphs" : kind == WK_SCOPE ? u"scopes" : u"pointers";
        AfxMessageBox(CString::Formatted(u"Maximun %d %s can be used in one message text.", limit, what),
                      MB_ICONINFORMATION);
        return FALSE;
    }
    CBarGraphDlg dlg(this, m_pDoc);
    dlg.m_nKind = kind;
    if (kind == WK_SCOPE)
        dlg.m_nWidth = 5;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const int lines = kind == WK_BARGRAPH ? 1 : 3;
    // A scope or pointer always covers 3 lines of 12 cells. The width from its dialog does not
    // change that area but is still stored in m_nFormat.
    const int width = kind == WK_BARGRAPH ? dlg.m_nWidth : 12;
    const CCellID cell = GetCursorCell();
    CRect rect;
    if (!CheckPlacement(kind, lines, width, cell, &rect))
        return FALSE;
    CWidget* w = PlaceWidget(rect, kElementColour, cell, width);
    w->m_pBlock = dlg.m_pBlock;
    w->m_nBlockNumber = dlg.m_nBlockNumber;
    // This becomes -1 if no block was chosen or its kind has no graph value at that index.
    w->m_nItem = GraphItemOf(dlg.m_pBlock, dlg.m_nValueIndex);
    w->m_strFace = CMsgTextPageBase::FaceOf(w->m_nItem);
    w->m_nKind = kind;
    w->m_nValueIndex = dlg.m_nValueIndex;
    w->m_nMin = dlg.m_nMin;
    w->m_nMax = dlg.m_nMax;
    w->m_nFormat = dlg.m_nWidth;
    return TRUE;
}

// Follows the same steps as InsertGraphicItem, but with a fixed size of one line and 11 cells.
BOOL CMessageTexts_New::InsertScaleTime()
{
    if (!RequireValueBlock())
        return FALSE;
    if (CountWidgets(WK_SCALETIME) >= 8) {
        AfxMessageBox(u"Maximun 8 scale times can be used in one message text.", MB_ICONINFORMATION);
        return FALSE;
    }
    CScaleTimeDlg dlg(this, m_pDoc);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const CCellID cell = GetCursorCell();
    CRect rect;
    if (!CheckPlacement(WK_SCALETIME, 1, 11, cell, &rect))
        return FALSE;
    CWidget* w = PlaceWidget(rect, kScaleTimeColour, cell, 11);
    w->m_pBlock = dlg.m_pBlock;
    w->m_nBlockNumber = dlg.m_nBlockNumber;
    w->m_nItem = GraphItemOf(dlg.m_pBlock, dlg.m_nValueIndex);
    w->m_strFace = CMsgTextPageBase::FaceOf(w->m_nItem);
    w->m_nKind = WK_SCALETIME;
    // The meaning of m_nFormat depends on the kind: the time base here, the dialog's width for bar
    // graphs, scopes and pointers, and the symbol for a graph picture.
    w->m_nFormat = dlg.m_nTimeBase;
    w->m_nValueIndex = dlg.m_nValueIndex;
    return TRUE;
}

// A picture shows no block value, so unlike the other elements it does not call RequireValueBlock.
// It covers 4 lines of 12 cells.
BOOL CMessageTexts_New::InsertGraphPicture()
{
    if (CountWidgets(WK_GRAPH) >= 2) {
        AfxMessageBox(CString::Formatted(u"Maximun %d graphs can be used in one message text.", 2), MB_ICONINFORMATION);
        return FALSE;
    }
    CGraphDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const CCellID cell = GetCursorCell();
    CRect rect;
    if (!CheckPlacement(WK_GRAPH, 4, 12, cell, &rect))
        return FALSE;
    CWidget* w = PlaceWidget(rect, kElementColour, cell, 12);
    w->m_pBlock = nullptr;
    // Both numbers are -1 to mark that nothing is attached; 0 would not do for the item, as
    // InsertIoStatusName stores 0 there for widgets that have a block.
    w->m_nBlockNumber = -1;
    w->m_nItem = -1;
    w->m_strFace.Empty();
    w->m_nKind = WK_GRAPH;
    w->m_nFormat = dlg.m_nSymbol;
    m_pItemBlock = nullptr;
    return TRUE;
}
