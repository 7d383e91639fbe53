// The older series' message-text page: 12 characters a line in one set and
// at most one value item a line.
#include "lcd/pages/msgtextpages.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timers.h"
#include "blocks/msgtextitems.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "lcd/widget.h"
#include "resources/msgtext_ids.h"

// Edits one set of four LCD lines on a grid whose row 0 and column 0 are hidden headers.
// OnInitDialog loads the cell texts and copies of the block's widgets into the grid,
// InsertObjectAtCursor adds a value widget over empty cells, and OnOK replaces the block's widgets
// with copies of the grid's. Texts take another path: they are read from the grid into
// m_strLcdText, and PackRecord hands them on by putting the page itself in the record. Grid and
// block each own their widgets, so they never share one.
IMPLEMENT_DYNCREATE(CMessageTexts, CMsgTextPageBase)

namespace {

// Header column 0 plus the 12 characters, so the last usable column is 12.
constexpr int kOlderColumns = 13;
constexpr COLORREF kCellBackground = RGB(85, 157, 85);

void DeleteWidgets(CObList& list)
{
    for (CObject* o : list)
        delete o;
    list.RemoveAll();
}

} // namespace

CMessageTexts::CMessageTexts() : CMsgTextPageBase(IDD_MSGTEXT_PAGE, kOlderColumns) {}

void CMessageTexts::GetTextWindow(int* firstRow, int* endRow, int* firstColumn, int* endColumn) const
{
    *firstRow = 0;
    *endRow = MT_ROWS;
    *firstColumn = 0;
    *endColumn = kOlderColumns;
}

const CObList& CMessageTexts::GetPageWidgets(int, int line) const { return m_Grid.m_LineWidgets[line < 0 || line > 3 ? 0 : line]; }

void CMessageTexts::FillFromBlock(CBlockObj* block)
{
    CMsgTextPageBase::FillFromBlock(block);
    // The older series keeps the first half of each line of set 1.
    for (int r = 0; r < MT_ROWS; ++r)
        for (int c = kOlderColumns; c < MT_COLUMNS; ++c)
            m_strLcdText[0][r][c].Empty();
}

void CMessageTexts::PackRecord(ParamRecordSet& records)
{
    // Before the page has a window the grid holds no texts, and those from FillFromBlock must
    // stay.
    if (GetSafeHwnd())
        for (int r = 0; r < MT_ROWS; ++r)
            for (int c = 0; c < kOlderColumns; ++c)
                m_strLcdText[0][r][c] = m_Grid.GetItemText(r, c);
    CMsgTextPageBase::PackRecord(records);
    // The record holds a pointer to the page, not its texts, so it may be used only while the page
    // exists.
    records.messageText.m_pPage = this;
}

BOOL CMessageTexts::OffersBlock(const CBlockObj* b) const
{
    const int t = b->m_nType;
    return b->IsKindOf(RUNTIME_CLASS(CBlockTime)) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalog)) ||
           InRange(t, kCounterTypeFirst, kCounterTypeLast) || t == kMathErrorType ||
           InRange(t, kWordTypeFirst, kWordTypeLast) || InRange(t, kEncoderType, kMathTypeLast);
}

std::vector<int> CMessageTexts::OfferedItems(const CBlockObj* block) const
{
    std::vector<int> items;
    const int* row = block ? FindMsgTextItemRow(block->m_nType) : nullptr;
    // A kind without a row gives an empty list. The limit of 12 keeps the index within the row's
    // item places.
    for (int i = 0; row && i < row[MTI_COUNT_OLDER] && i < 12; ++i)
        items.push_back(row[MTI_ITEMS + i]);
    return items;
}

BOOL CMessageTexts::OnInitDialog()
{
    CMsgTextPageBase::OnInitDialog();
    m_Grid.m_bAllowDragAndDrop = TRUE;
    m_Grid.GetDefaultCell(CGridModel::DEFAULT_NORMAL)->m_crBack = 0xE0FFFF;
    m_Grid.SetRowCount(MT_ROWS);
    m_Grid.SetColumnCount(kOlderColumns);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(1);
    for (int r = 0; r < MT_ROWS; ++r)
        for (int c = 0; c < kOlderColumns; ++c) {
            GridItem item;
            item.row = r;
            item.col = c;
            item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_BKCLR;
            item.strText = m_strLcdText[0][r][c];
            item.crFgClr = RGB(0, 0, 0);
            item.crBkClr = kCellBackground;
            m_Grid.SetItem(&item);
        }
    m_Grid.AutoSize();
    m_Grid.SetFocusCell(1, 1);
    // The header column and row are collapsed after AutoSize has set the sizes. The widgets are
    // fitted further down, once the cells have their final measures.
    m_Grid.SetColumnWidth(0, 0);
    m_Grid.SetRowHeight(0, 0);
    m_Grid.ExpandToFit(TRUE);
    FillLists();
    // Only widgets that show a block belong to an older text.
    if (CBlockMSGTEXT* block = GetMessageBlock()) {
        for (int line = 0; line < 4; ++line) {
            DeleteWidgets(m_Grid.m_CharSetWidgets[0][line]);
            DeleteWidgets(m_Grid.m_LineWidgets[line]);
            for (CObject* o : block->GetWidgetVector(line)) {
                auto* w = dynamic_cast<CWidget*>(o);
                if (!w || !w->m_pBlock)
                    continue;
                // The copies are fitted to this grid; the block's own widget stays as stored.
                const CCellRange range(w->m_nRow, w->m_nCol, w->m_nRow, w->m_nCol + w->m_nWidth - 1);
                CRect rect;
                const BOOL fitted = m_Grid.GetCellRangeRect(&range, &rect);
                // Each list gets its own copy, because DeleteWidgets frees the objects of both
                // lists separately.
                for (CObList* to : {static_cast<CObList*>(&m_Grid.m_CharSetWidgets[0][line]),
                                    static_cast<CObList*>(&m_Grid.m_LineWidgets[line])}) {
                    auto* copy = new CWidget;
                    w->CopyTo(copy);
                    copy->m_bSelected = 0;
                    if (fitted)
                        copy->m_rect = rect;
                    to->AddTail(copy);
                }
            }
        }
        m_Grid.Refresh();
    }
    EnableNameEdit();
    m_Grid.m_bDisplayMode = FALSE;
    AddHints({IDC_MT_PRIORITY, IDC_MT_ACKNOWLEDGE, IDC_MT_ITEMS, IDC_MT_OWN_ITEMS, IDC_MT_INSERT});
    return TRUE;
}

BOOL CMessageTexts::InsertObjectAtCursor()
{
    CBlockObj* block = nullptr;
    int item = -1, position = -1;
    if (!ChosenItem(&block, &item, &position))
        return FALSE;
    const int width = item >= 0 && item < MSG_TEXT_ITEM_IDS ? MsgTextItemWidths[item] : 0;
    const CCellID cell = GetCursorCell();
    const int r = cell.row, c = cell.col;
    CRect rect;
    // Width 5 at column 8 covers columns 8 to 12, and 8 + 5 = 13 passes; at column 9 the sum is 14
    // and the placement is refused. The row test has to come before m_LineWidgets is indexed with
    // r - 1, as grid rows 1 to 4 map to lists 0 to 3.
    const CCellRange range(r, c, r, c + width - 1);
    // One item a line, inside the 12 characters.
    if (r < 1 || r > 4 || c < 1 || !m_Grid.m_LineWidgets[r - 1].IsEmpty() || c + width > kOlderColumns ||
        !m_Grid.GetCellRangeRect(&range, &rect)) {
        RefusePlacement();
        return FALSE;
    }
    auto* w = new CWidget(rect.left, rect.top, rect.Width(), rect.Height(), 0x808080);
    w->m_rect = rect;
    w->m_nRow = r;
    w->m_nCol = c;
    w->m_nWidth = width;
    w->m_pBlock = block;
    w->m_nBlockNumber = block ? block->m_nNumber : m_nMsgBlock;
    w->m_nItem = item;
    w->m_strFace = FaceOf(item);
    // For a value widget the kind is its position in the list it was chosen from.
    w->m_nKind = position;
    w->m_bSelected = 1;
    // From here the line's list owns the widget; m_pCurWidget only points to it.
    m_Grid.m_LineWidgets[r - 1].AddTail(w);
    m_Grid.m_pCurWidget = w;
    // The cells under the widget lose their characters, so the texts read from the grid later are
    // blank there.
    for (int col = c; col < c + width; ++col)
        m_Grid.SetItemText(r, col, CString());
    m_Grid.Refresh();
    SetModified(TRUE);
    return TRUE;
}

void CMessageTexts::OnOK()
{
    DropUnplacedWidgets();
    for (int r = 0; r < MT_ROWS; ++r)
        for (int c = 0; c < kOlderColumns; ++c)
            m_strLcdText[0][r][c] = m_Grid.GetItemText(r, c);
    if (CBlockMSGTEXT* block = GetMessageBlock()) {
        for (int line = 0; line < 4; ++line) {
            CObArray& vector = block->GetWidgetVector(line);
            // The array holds bare pointers, so the old widgets are deleted before it is emptied.
            // The block then gets copies, as the grid keeps its own; widgets without a block are
            // left out, just as when loading.
            for (CObject* o : vector)
                delete o;
            vector.RemoveAll();
            for (CWidget* w : m_Grid.m_LineWidgets[line]) {
                if (!w->m_pBlock)
                    continue;
                auto* copy = new CWidget;
                w->CopyTo(copy);
                copy->m_bSelected = 0;
                vector.Add(copy);
            }
        }
    }
    CMsgTextPageBase::OnOK();
}
