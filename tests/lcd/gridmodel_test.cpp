// The LCD grid's cell store without a window: counts and fixed headers, the
// state word with its double-width bits, focus and selection, invalid cells,
// the widget lists the grid owns, cell classes, sorting and the row order.
#include "lcd/gridmodel.h"
#include "lcd/widget.h"

#include <gtest/gtest.h>

namespace {

// A grid laid out as an owner lays out a newer-series message text.
struct LcdGrid : ::testing::Test {
    // Each fixture test gets a fresh grid with one header row and one header column, so the
    // character cells are rows 1 to 4 and columns 1 to 24. Row 5 and column 25 are the first ones
    // outside, which the tests below use as invalid positions.
    CGridModel grid;
    void SetUp() override
    {
        // These checks are fatal: when one fails in SetUp, gtest skips the test body, so no test
        // runs on a half-built grid.
        ASSERT_TRUE(grid.SetRowCount(5));
        ASSERT_TRUE(grid.SetColumnCount(25));
        ASSERT_TRUE(grid.SetFixedRowCount(1));
        ASSERT_TRUE(grid.SetFixedColumnCount(1));
    }
};

TEST(GridModel, NewGridIsEmptyAndGrowsWithDefaultSizes)
{
    CGridModel grid;
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_FALSE(grid.IsValid(0, 0));
    ASSERT_TRUE(grid.SetRowCount(5));
    ASSERT_TRUE(grid.SetColumnCount(25));
    int cells = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 25; ++c) {
            ASSERT_NE(grid.GetCell(r, c), nullptr);
            // A fresh cell's word is exactly 0, so growing the grid sets no CELL_MODIFIED on its
            // cells, although GetModified() below already reports the grid as changed.
            EXPECT_EQ(grid.GetItemState(r, c), 0u);
            ++cells;
        }
    EXPECT_EQ(cells, 125);
    EXPECT_EQ(grid.GetRowHeight(4), 10);
    EXPECT_EQ(grid.GetColumnWidth(24), 30);
    EXPECT_TRUE(grid.GetModified());
}

TEST_F(LcdGrid, FixedHeadersCarryTheirBitsAndDefaultCells)
{
    struct Case {
        const char* name;
        int row, col;
        UINT bits;
        int defaultCell;
    } cases[] = {
        {"corner", 0, 0, CELL_FIXED | CELL_FIXEDROW | CELL_FIXEDCOL, CGridModel::DEFAULT_FIXED_BOTH},
        {"header row", 0, 7, CELL_FIXED | CELL_FIXEDROW, CGridModel::DEFAULT_FIXED_ROW},
        {"header column", 3, 0, CELL_FIXED | CELL_FIXEDCOL, CGridModel::DEFAULT_FIXED_COL},
        {"character cell", 1, 1, 0, CGridModel::DEFAULT_NORMAL},
        {"last cell", 4, 24, 0, CGridModel::DEFAULT_NORMAL},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The whole word is compared, so a stray bit fails a case just as a missing one does. The
        // corner lies in both headers: it carries all three bits and has a default cell of its
        // own.
        EXPECT_EQ(grid.GetItemState(k.row, k.col), k.bits);
        EXPECT_EQ(grid.GetDefaultCellFor(k.row, k.col), grid.GetDefaultCell(k.defaultCell));
    }
    // Cells made after the headers are set take the header bits too.
    ASSERT_TRUE(grid.SetColumnCount(26));
    // With 26 columns the new one has index 25, and its cell in row 0 is fixed by the row only.
    // Row 5, added next, has its first cell fixed by the column only.
    EXPECT_EQ(grid.GetItemState(0, 25), CELL_FIXED | CELL_FIXEDROW);
    ASSERT_TRUE(grid.SetRowCount(6));
    EXPECT_EQ(grid.GetItemState(5, 0), CELL_FIXED | CELL_FIXEDCOL);
}

TEST_F(LcdGrid, CellsLeavingTheHeaderLoseFixedBitsAndColours)
{
    // Row 1 is made a header for a while so that colours can be set on header cells. Going back to
    // one fixed row must clear them, even on (1, 0), which stays fixed through its column.
    ASSERT_TRUE(grid.SetFixedRowCount(2));
    grid.SetItemFgColour(1, 0, RGB(1, 2, 3));
    grid.SetItemBkColour(1, 5, RGB(4, 5, 6));
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    EXPECT_EQ(grid.GetItemState(1, 0), CELL_FIXED | CELL_FIXEDCOL); // still in the fixed column
    EXPECT_EQ(grid.GetItemState(1, 5), 0u);
    EXPECT_EQ(grid.GetCell(1, 0)->m_crText, CLR_DEFAULT);
    EXPECT_EQ(grid.GetCell(1, 5)->m_crBack, CLR_DEFAULT);
    // More fixed rows than rows adds rows.
    ASSERT_TRUE(grid.SetFixedRowCount(7));
    EXPECT_EQ(grid.GetRowCount(), 7);
}

TEST_F(LcdGrid, InvalidCellsAnswerNothingAndChangeNothing)
{
    // One position before the first row, one before the first column, one just past each end, and
    // one past both: with 5 rows and 25 columns the last valid cell is (4, 24).
    const CCellID outside[] = {{-1, 1}, {1, -1}, {5, 1}, {1, 25}, {5, 25}};
    for (const CCellID& id : outside) {
        SCOPED_TRACE(testing::Message() << id.row << "," << id.col);
        EXPECT_FALSE(grid.SetItemText(id.row, id.col, CString(u"A")));
        EXPECT_FALSE(grid.SetItemState(id.row, id.col, CELL_WIDE_FIRST));
        // State 0 for a cell outside means that a test of any bit there is false. A caller may
        // therefore look at the right neighbour of the last column without a range check, as the
        // end of this test does.
        EXPECT_EQ(grid.GetItemState(id.row, id.col), 0u);
        EXPECT_TRUE(grid.GetItemText(id.row, id.col).IsEmpty());
        EXPECT_FALSE(grid.SetItemFgColour(id.row, id.col, 0));
        EXPECT_FALSE(grid.SetItemFont(id.row, id.col, nullptr));
    }
    EXPECT_EQ(grid.GetRowHeight(5), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
    EXPECT_FALSE(grid.SetRowHeight(5, 10));
    // Column 1 exists, so it is the negative width that is refused. The old width of 30 must
    // survive the refused call.
    EXPECT_FALSE(grid.SetColumnWidth(1, -1));
    EXPECT_EQ(grid.GetColumnWidth(1), 30);
    // A pair ending in the last column: the cell past it tests false.
    ASSERT_TRUE(grid.SetItemState(1, 24, CELL_WIDE_FIRST));
    EXPECT_FALSE(grid.GetItemState(1, 25) & CELL_WIDE_SECOND);
}

TEST_F(LcdGrid, FocusCellSkipsHeadersAndMovesItsBit)
{
    struct Case {
        const char* name;
        CCellID asked, got;
    } cases[] = {
        {"corner raised to first character", {0, 0}, {1, 1}},
        {"header row raised", {0, 9}, {1, 9}},
        {"header column raised", {3, 0}, {3, 1}},
        {"inside", {4, 24}, {4, 24}},
        {"none stays none", {-1, -1}, {-1, -1}},
        {"past the grid is none", {5, 3}, {-1, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case starts with the focus on (2, 2), because SetFocusCell returns the cell that
        // had the focus before and the next line compares it.
        grid.SetFocusCell(2, 2);
        EXPECT_EQ(grid.SetFocusCell(k.asked), CCellID(2, 2));
        EXPECT_EQ(grid.GetFocusCell(), k.got);
        // No case ends on (2, 2), so the old cell must have lost its bit each time, also when the
        // new focus is no cell at all.
        EXPECT_EQ(bool(grid.GetItemState(2, 2) & CELL_FOCUSED), k.got == CCellID(2, 2));
        if (grid.IsValid(k.got)) {
            EXPECT_TRUE(grid.GetItemState(k.got.row, k.got.col) & CELL_FOCUSED);
        }
    }
}

TEST_F(LcdGrid, SelectionFollowsTheStateWord)
{
    // With nothing selected the range comes back inverted: it starts at the row and column counts,
    // 5 and 25, and ends at -1. Code that uses the range has to ask IsValid() first.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(5, 25, -1, -1));
    EXPECT_FALSE(grid.GetSelectedCellRange().IsValid());

    // Headers are never selected.
    grid.SetSelectedRange(0, 0, 2, 3);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 3));
    // The asked range from (0, 0) to (2, 3) is cut to rows 1 to 2 and columns 1 to 3, so 2 * 3 = 6
    // cells are selected.
    EXPECT_EQ(grid.GetSelectedCount(), 6);
    EXPECT_FALSE(grid.GetItemState(0, 1) & CELL_SELECTED);

    // A new range replaces the old one exactly.
    grid.SetSelectedRange(2, 3, 3, 4);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 3, 3, 4));
    EXPECT_FALSE(grid.GetItemState(1, 1) & CELL_SELECTED);
    EXPECT_TRUE(grid.GetItemState(3, 4) & CELL_SELECTED);

    // Storing the double-width bit alone replaces the whole word.
    ASSERT_TRUE(grid.SetItemState(2, 3, CELL_WIDE_FIRST));
    EXPECT_EQ(grid.GetItemState(2, 3), CELL_WIDE_FIRST);
    EXPECT_FALSE(grid.IsCellSelected(2, 3));
    // The range (2, 3) to (3, 4) held four cells. Writing the word without CELL_SELECTED took one
    // out, since the selection is read from the state words.
    EXPECT_EQ(grid.GetSelectedCount(), 3);
    // ... and setting CELL_SELECTED adds the cell back.
    ASSERT_TRUE(grid.SetItemState(2, 3, CELL_WIDE_FIRST | CELL_SELECTED));
    EXPECT_TRUE(grid.IsCellSelected(2, 3));

    grid.SetFocusCell(2, 3);
    // Drops the focus along with the selection, but only those bits: the double-width mark of the
    // cell must remain, or the character would lose its pairing.
    grid.ResetSelectedRange();
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
    EXPECT_EQ(grid.GetItemState(2, 3), CELL_WIDE_FIRST);
}

TEST_F(LcdGrid, ShrinkingDropsFocusSelectionAndFixedCount)
{
    // The selection covers all 4 * 24 character cells and the focus is on the last one, so each
    // cut below removes some selected cells and the first also removes the focus cell.
    grid.SetSelectedRange(1, 1, 4, 24);
    grid.SetFocusCell(4, 24);
    ASSERT_TRUE(grid.SetColumnCount(13));
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 4, 12));
    ASSERT_TRUE(grid.SetRowCount(2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 1, 12));
    // No row is left to be fixed, so the fixed row count falls to 0 with the rows. The fixed
    // column count stays, which is why the new cell (1, 0) below is a header cell again.
    ASSERT_TRUE(grid.SetRowCount(0));
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    // Growing again gives fresh cells.
    ASSERT_TRUE(grid.SetRowCount(2));
    EXPECT_TRUE(grid.GetItemText(1, 1).IsEmpty());
    EXPECT_EQ(grid.GetItemState(1, 0), CELL_FIXED | CELL_FIXEDCOL);
}

TEST_F(LcdGrid, SetItemSetsOnlyWhatTheMaskNames)
{
    // Clears the modified marks first, so that GetModified() further down can only be true because
    // of SetItem. The header bits must survive this, as the next line checks.
    grid.SetModified(FALSE);
    EXPECT_EQ(grid.GetItemState(1, 0), CELL_FIXED | CELL_FIXEDCOL);
    GridItem item;
    item.row = 1;
    item.col = 2;
    // Neither the background colour nor the user data is named here. The values put into crBkClr
    // and lParam below must therefore be ignored, and the cell keeps CLR_DEFAULT and 0.
    item.mask = GVIF_TEXT | GVIF_STATE | GVIF_FGCLR;
    item.strText = CString(u"字");
    item.nState = CELL_WIDE_FIRST | CELL_SELECTED;
    item.crFgClr = RGB(9, 9, 9);
    item.crBkClr = RGB(7, 7, 7);
    item.lParam = 42;
    ASSERT_TRUE(grid.SetItem(&item));
    const CGridCell* cell = grid.GetCell(1, 2);
    EXPECT_EQ(grid.GetItemText(1, 2), CString(u"字"));
    // The state word replaces the modified mark set just before it.
    EXPECT_EQ(cell->m_nCellState, CELL_WIDE_FIRST | CELL_SELECTED);
    EXPECT_TRUE(grid.IsCellSelected(1, 2));
    EXPECT_EQ(cell->m_crText, RGB(9, 9, 9));
    EXPECT_EQ(cell->m_crBack, CLR_DEFAULT);
    EXPECT_EQ(cell->m_nUserData, 0);
    EXPECT_TRUE(grid.GetModified());

    item.col = 25;
    EXPECT_FALSE(grid.SetItem(&item));
    EXPECT_FALSE(grid.SetItem(nullptr));

    // Storing an empty text in an empty cell still counts as a change: the cell is marked although
    // its content is the same. SetModified(FALSE) then clears the mark in the cell itself.
    ASSERT_TRUE(grid.SetItemText(1, 3, CString()));
    EXPECT_TRUE(grid.GetItemState(1, 3) & CELL_MODIFIED);
    grid.SetModified(FALSE);
    EXPECT_FALSE(grid.GetItemState(1, 3) & CELL_MODIFIED);
}

TEST(GridCell, CopyOwnsItsFontAndResetKeepsState)
{
    LOGFONT lf{};
    lf.lfHeight = 24;
    CGridCell a;
    a.m_strContent = CString(u"A");
    a.m_nCellState = CELL_WIDE_SECOND;
    a.SetFont(&lf);
    CGridCell b(a);
    ASSERT_NE(b.GetFont(), nullptr);
    // The two cells must hold separate fonts with equal values. With a shared pointer, the Reset()
    // of one cell would take the font from the other.
    EXPECT_NE(b.GetFont(), a.GetFont());
    EXPECT_EQ(b.GetFont()->lfHeight, 24);
    a.Reset();
    EXPECT_EQ(a.GetFont(), nullptr);
    EXPECT_TRUE(a.m_strContent.IsEmpty());
    EXPECT_EQ(a.m_nImageIndex, -1);
    // Reset clears text, font and image but leaves the state word, so a cell that is half of a
    // double-width pair remains so.
    EXPECT_EQ(a.m_nCellState, CELL_WIDE_SECOND);
    EXPECT_EQ(b.m_strContent, CString(u"A"));
}

struct CountedWidget : CWidget {
    // Counts destructor calls over all objects of the type, so a test has to set it to 0 before it
    // creates any.
    static inline int deleted = 0;
    ~CountedWidget() override { ++deleted; }
};

TEST(GridModel, DestructionDeletesEveryOwnedWidgetAndVirtualModeOffEmpties)
{
    CountedWidget::deleted = 0;
    {
        CGridModel grid(5, 13, 1, 1);
        grid.m_LineWidgets[0].AddTail(new CountedWidget);
        grid.m_LineWidgets[3].AddTail(new CountedWidget);
        grid.m_CharSetWidgets[1][2].AddTail(new CountedWidget);
        // A null entry may stand in a list. Destroying the grid has to pass over it, so the three
        // real widgets give a count of 3.
        grid.m_LineWidgets[2].AddTail(static_cast<CWidget*>(nullptr));
        // Empties the cells, the fixed rows and the focus but not the widget lists: nothing is
        // deleted until the grid itself goes at the closing brace.
        grid.SetVirtualMode(FALSE);
        EXPECT_EQ(grid.GetRowCount(), 0);
        EXPECT_EQ(grid.GetColumnCount(), 0);
        EXPECT_EQ(grid.GetFixedRowCount(), 0);
        EXPECT_EQ(grid.GetFocusCell(), CCellID());
        EXPECT_TRUE(grid.m_bEditable);
        EXPECT_EQ(CountedWidget::deleted, 0);
    }
    EXPECT_EQ(CountedWidget::deleted, 3);
}

// A cell class of an owner's own, as a grid could be given.
class CMarkedCell : public CGridCell {
    // Gives the class a runtime class that can create objects, which is how a cell can be made
    // from the CRuntimeClass pointer handed to the grid. It needs a constructor without arguments.
    DECLARE_DYNCREATE(CMarkedCell)
};
IMPLEMENT_DYNCREATE(CMarkedCell, CGridCell)

TEST_F(LcdGrid, SetCellTypeKeepsTheContentsInTheNewClass)
{
    LOGFONT lf{};
    lf.lfHeight = 17;
    grid.SetItemText(2, 3, u"K");
    // Set after the text, because SetItemText adds CELL_MODIFIED and this call replaces the whole
    // word. The loop compares the word exactly.
    grid.SetItemState(2, 3, CELL_WIDE_FIRST | CELL_SELECTED);
    grid.SetItemFont(2, 3, &lf);
    const struct {
        const char* name;
        int row, col;
        const CRuntimeClass* cls;
        BOOL ok;
    } rows[] = {
        {"cell class", 2, 3, RUNTIME_CLASS(CMarkedCell), TRUE},
        {"back to the plain cell", 2, 3, RUNTIME_CLASS(CGridCell), TRUE},
        {"a base cell holds no contents", 2, 3, RUNTIME_CLASS(CGridCellBase), FALSE},
        {"not a cell", 2, 3, RUNTIME_CLASS(CObject), FALSE},
        {"no class", 2, 3, nullptr, FALSE},
        {"outside the grid", 5, 3, RUNTIME_CLASS(CMarkedCell), FALSE},
    };
    // The cases share one cell and run in order: the second turns the CMarkedCell made by the
    // first back into a plain cell. A refused call must leave the very same object in place, so
    // the pointers are compared.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CGridCell* before = grid.GetCell(2, 3);
        EXPECT_EQ(grid.SetCellType(row.row, row.col, row.cls), row.ok);
        const CGridCell* cell = grid.GetCell(2, 3);
        ASSERT_NE(cell, nullptr);
        if (row.ok)
            EXPECT_EQ(cell->GetRuntimeClass(), row.cls);
        else
            EXPECT_EQ(cell, before);
        EXPECT_EQ(cell->m_strContent, CString(u"K"));
        EXPECT_EQ(cell->m_nCellState, CELL_WIDE_FIRST | CELL_SELECTED);
        ASSERT_NE(cell->GetFont(), nullptr);
        EXPECT_EQ(cell->GetFont()->lfHeight, 17);
    }
    EXPECT_TRUE(grid.IsCellSelected(2, 3));
    // New cells are made of the grid's cell class.
    grid.SetDefaultCellType(RUNTIME_CLASS(CMarkedCell));
    ASSERT_TRUE(grid.SetRowCount(6));
    EXPECT_EQ(grid.GetCell(5, 4)->GetRuntimeClass(), RUNTIME_CLASS(CMarkedCell));
    EXPECT_EQ(grid.GetCell(4, 4)->GetRuntimeClass(), RUNTIME_CLASS(CGridCell));
    // Virtual mode has no cells to replace.
    grid.SetVirtualMode(TRUE);
    // The counts put (1, 1) inside the grid, so the refusal comes from virtual mode and not from
    // the position.
    grid.SetRowCount(3);
    grid.SetColumnCount(3);
    EXPECT_FALSE(grid.SetCellType(1, 1, RUNTIME_CLASS(CMarkedCell)));
    grid.SetVirtualMode(FALSE);
}

// Rows of a column, top to bottom (header row included).
CString Column(const CGridModel& grid, int col)
{
    // Each text is followed by a blank, also the last, which is why the expected strings in the
    // sorting test end with one.
    CString all;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        all += grid.GetItemText(r, col) + u" ";
    return all;
}

// The first two arguments are cell pointers passed as numbers. A negative result puts a first, and
// 0 leaves two rows in the order they had.
int ByLength(LPARAM a, LPARAM b, LPARAM)
{
    return reinterpret_cast<const CGridCell*>(a)->m_strContent.GetLength() -
           reinterpret_cast<const CGridCell*>(b)->m_strContent.GetLength();
}

TEST_F(LcdGrid, SortingMovesWholeNonFixedRowsByTheColumnsCells)
{
    const char16_t* texts[] = {u"10", u"9", u"100", u"9"};
    for (int r = 1; r <= 4; ++r) {
        grid.SetItemText(r, 1, texts[r - 1]);
        // Column 2 tags the rows a to d, so the table can show that whole rows move and which of
        // the two rows with 9 comes first.
        grid.SetItemText(r, 2, CString::Formatted(u"%c", u'a' + r - 1));
    }
    grid.SetItemText(0, 1, u"h");
    grid.SetFocusCell(2, 2);
    grid.SetSelectedRange(1, 1, 2, 2);
    // As texts, 10 comes before 100 and 100 before 9, which gives a c b d; as numbers 9, 9, 10,
    // 100 gives b d a c. Sorting down is not the reverse of sorting up, since b stays before d in
    // both directions.
    const struct {
        const char* name;
        PFNLVCOMPARE compare; // set as the grid's callback; null: texts
        BOOL ascending;
        const char16_t* col1;
        const char16_t* col2;
    } rows[] = {
        {"texts", nullptr, TRUE, u"h 10 100 9 9 ", u" a c b d "},
        {"texts down, equal rows keep their order", nullptr, FALSE, u"h 9 9 100 10 ", u" b d c a "},
        {"numbers", &CGridModel::pfnCellNumericCompare, TRUE, u"h 9 9 10 100 ", u" b d a c "},
        {"numbers down", &CGridModel::pfnCellNumericCompare, FALSE, u"h 100 10 9 9 ", u" c a b d "},
        {"the owner's own", &ByLength, TRUE, u"h 9 9 10 100 ", u" b d a c "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each case starts from the same order: rows sorted by column 2.
        grid.SortItems(&CGridModel::pfnCellTextCompare, 2, TRUE);
        grid.SetCompareFunction(row.compare);
        EXPECT_TRUE(grid.SortItems(1, row.ascending));
        EXPECT_EQ(Column(grid, 1), CString(row.col1));
        EXPECT_EQ(Column(grid, 2), CString(row.col2));
        EXPECT_EQ(grid.m_nSortColumn, 1);
        EXPECT_EQ(grid.m_bAscending, row.ascending);
    }
    grid.SetCompareFunction(nullptr);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
    // A column outside the grid is refused before anything is recorded, so m_nSortColumn still
    // names the last column sorted.
    EXPECT_FALSE(grid.SortItems(25, TRUE));
    EXPECT_EQ(grid.m_nSortColumn, 1);
}

TEST_F(LcdGrid, ReorderMovesAnEntryBehindAnotherAndResetRestoresTheOrder)
{
    const struct {
        int from, to;
        std::vector<int> order;
    } rows[] = {
        {0, 2, {1, 2, 0, 3, 4}}, {3, 0, {0, 3, 1, 2, 4}}, {4, 3, {0, 1, 2, 3, 4}},
        {1, 1, {0, 1, 2, 3, 4}}, {0, 5, {0, 1, 2, 3, 4}}, {-1, 2, {0, 1, 2, 3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " behind " << row.to);
        // Reorder changes the current order, so each case must start from 0 to 4. Moving 0 behind
        // 2 gives 1 2 0 3 4; an entry moved behind itself or a position outside the rows changes
        // nothing.
        grid.ResetVirtualOrder();
        grid.Reorder(row.from, row.to);
        EXPECT_EQ(grid.GetRowOrder(), row.order);
    }
    // The order follows the row count.
    grid.Reorder(0, 4);
    // The order was 1 2 3 4 0. Shrinking to three rows drops the entries 3 and 4 and keeps the
    // rest in sequence, and growing appends the new row 3 at the end.
    ASSERT_TRUE(grid.SetRowCount(3));
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{1, 2, 0}));
    ASSERT_TRUE(grid.SetRowCount(4));
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{1, 2, 0, 3}));
    grid.ResetVirtualOrder();
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{0, 1, 2, 3}));
}

// Says whether row a goes before row b. It sees only row numbers, so an ascending sort puts the
// highest row first.
bool Greater(int a, int b) { return a > b; }

TEST(GridModel, VirtualModeSortsTheRowOrderBelowTheFixedRows)
{
    CGridModel grid;
    grid.SetVirtualMode(TRUE);
    ASSERT_TRUE(grid.SetRowCount(5));
    ASSERT_TRUE(grid.SetColumnCount(2));
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    grid.m_pfnVirtualCompare = &Greater;
    EXPECT_TRUE(grid.SortItems(1, TRUE));
    // Only the entries 1 to 4 are sorted, and the fixed row 0 keeps its place. There are no cells
    // to move, so the sort shows in the row order alone.
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{0, 4, 3, 2, 1}));
    EXPECT_TRUE(grid.SortItems(1, FALSE));
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
}

} // namespace
