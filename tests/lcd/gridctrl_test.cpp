// The LCD grid window, headless: font and cell geometry, drawing rendered to
// an image (cell positions, the double-width character over two cells, the
// focus frame), mouse selection around double-width characters,
// notifications, scroll bars and sizing, widgets by owner, the parameter
// editor's closing.
#include "lcd/gridctrl.h"

#include "lcd/widget.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT IDC_GRID = 1123;
constexpr int kFixedWidth = 30;
constexpr int kColWidth = 20;
constexpr int kRowHeight = 24;

// A window that owns a grid: answers the owner interface (or not) and keeps
// the notifications it gets.
class COwnerWnd : public CWnd, public IGridOwner {
public:
    int kind = kMessageTextsNew;
    int look = 1;
    int GetGridOwnerKind() const override { return kind; }
    int GetDisplayLook() const override { return look; }
    struct Note {
        UINT code;
        UINT_PTR id;
        int row;
        int col;
    };
    std::vector<Note> notes;
    std::vector<WPARAM> commands;
    // With a grid to watch: whether the notified cell was in its edit.
    CGridCtrl* watched = nullptr;
    std::vector<BOOL> editing;

    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        notes.push_back({nm->hdr.code, nm->hdr.idFrom, nm->iRow, nm->iColumn});
        if (watched)
            editing.push_back(watched->IsItemEditing(nm->iRow, nm->iColumn));
        *pResult = 0;
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(wParam);
        return TRUE;
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> c;
        for (const Note& n : notes)
            c.push_back(n.code);
        return c;
    }
};

// A plain window: "any other owner".
class CPlainWnd : public CWnd {};

class GridCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { Make(&owner, 25); }
    void Make(CWnd* parent, int cols, int width = 560)
    {
        ASSERT_TRUE(parent->CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, width + 40, 300), nullptr, 0));
        auto* g = new CGridCtrl;
        ASSERT_TRUE(g->Create(CRect(10, 10, 10 + width, 10 + 5 * kRowHeight + 4), parent, IDC_GRID));
        grid.reset(g);
        grid->SetVirtualMode(FALSE);
        grid->SetRowCount(5);
        grid->SetColumnCount(cols);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        grid->SetColumnWidth(0, kFixedWidth);
        for (int c = 1; c < cols; ++c)
            grid->SetColumnWidth(c, kColWidth);
        for (int r = 0; r < 5; ++r)
            grid->SetRowHeight(r, kRowHeight);
    }
    CGridCtrl* Grid() { return static_cast<CGridCtrl*>(owner.GetDlgItem(IDC_GRID)); }
    void Pair(int row, int col, const char16_t* ch)
    {
        grid->SetItemText(row, col, ch);
        grid->SetItemState(row, col, CELL_WIDE_FIRST);
        grid->SetItemState(row, col + 1, CELL_WIDE_SECOND);
    }
    QImage Render()
    {
        QWidget* w = grid->GetClientWidget();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Cell (row, col) of a grid without scrolling: its left and top pixel.
    static int X(int col) { return kFixedWidth + (col - 1) * kColWidth; }
    static int Y(int row) { return row * kRowHeight; }
    static int Dark(const QImage& img, const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) < 110;
        return n;
    }
    void Press(int x, int y, UINT flags = MK_LBUTTON)
    {
        Grid()->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y));
    }
    void Release(int x, int y) { Grid()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    COwnerWnd owner;
    std::unique_ptr<CGridCtrl> grid;
};

TEST_F(GridCtrlTest, AnyFontGivesArial24x8CellsMeasuredFromTheirText)
{
    CFont courier;
    courier.CreatePointFont(120, u"Courier New");
    Grid()->SetFont(&courier);
    for (int which = 0; which < 4; ++which) {
        const CGridDefaultCell* d = Grid()->GetDefaultCell(which);
        ASSERT_NE(d->GetFont(), nullptr);
        EXPECT_EQ(d->GetFont()->lfHeight, 24);
        EXPECT_EQ(d->GetFont()->lfWidth, 8);
        EXPECT_EQ(d->GetFont()->FaceName(), u"Arial");
        EXPECT_EQ(d->m_nCellMargin, 2u);
        // " XXXXXXXXXXXX " at 8 pixels a character is about 100 pixels wide.
        EXPECT_GT(d->m_sizeDefault.cx, 80);
        EXPECT_LT(d->m_sizeDefault.cx, 160);
        EXPECT_GE(d->m_sizeDefault.cy, 24 * 3 / 2 - 2);
    }
    const CFont* f = reinterpret_cast<CFont*>(Grid()->SendMessage(WM_GETFONT));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Log().FaceName(), u"Arial");
    EXPECT_EQ(Grid()->GetDlgCtrlID(), static_cast<int>(IDC_GRID));
    EXPECT_TRUE(Grid()->GetExStyle() & WS_EX_CLIENTEDGE);
}

TEST_F(GridCtrlTest, CellRectanglesAndHitTestFollowTheSizes)
{
    CRect r;
    ASSERT_TRUE(grid->GetCellRect(1, 1, &r));
    EXPECT_EQ(r, CRect(30, 24, 49, 47)) << "right and bottom inclusive";
    ASSERT_TRUE(grid->GetCellRect(0, 0, &r));
    EXPECT_EQ(r, CRect(0, 0, 29, 23));
    EXPECT_FALSE(grid->GetCellRect(5, 1, &r));
    const CCellRange range(2, 3, 3, 5);
    ASSERT_TRUE(grid->GetCellRangeRect(&range, &r));
    EXPECT_EQ(r, CRect(X(3), Y(2), X(5) + kColWidth - 1, Y(3) + kRowHeight - 1));

    struct Case {
        CPoint pt;
        BOOL allowFixed;
        CCellID cell;
    } cases[] = {
        {{X(1), Y(1)}, TRUE, {1, 1}},
        {{X(2) - 1, Y(2) - 1}, TRUE, {1, 1}},
        {{X(2), Y(2)}, TRUE, {2, 2}},
        {{5, 5}, TRUE, {0, 0}},
        {{5, 5}, FALSE, {-1, -1}},
        {{-1, Y(1)}, TRUE, {1, -1}},
        {{X(25), Y(1)}, TRUE, {1, -1}},
        {{X(3), Y(5)}, TRUE, {-1, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->GetCellFromPt(c.pt, c.allowFixed), c.cell) << c.pt.x << "," << c.pt.y;
}

TEST_F(GridCtrlTest, PairIsDrawnLargeOverBothCellsInsideOneFocusFrame)
{
    grid->SetItemText(2, 1, u"A");
    Pair(1, 5, u"温");
    grid->SetFocusCell(1, 5);
    const QImage img = Render();
    const QColor red(255, 0, 0), line(0xC0, 0xC0, 0xC0);
    const int top = Y(1), bottom = Y(1) + kRowHeight - 2;
    // The frame: left edge of column 5, right edge one pixel inside column 6's grid line.
    EXPECT_EQ(QColor(img.pixel(X(5), top + 10)), red);
    EXPECT_EQ(QColor(img.pixel(X(7) - 2, top + 10)), red) << "the frame encloses the second half";
    EXPECT_EQ(QColor(img.pixel(X(6), top)), red) << "the top edge runs across";
    EXPECT_EQ(QColor(img.pixel(X(6), bottom)), red);
    // No line between the halves; the line after the pair stays.
    EXPECT_NE(QColor(img.pixel(X(6) - 1, top + 3)), line);
    EXPECT_EQ(QColor(img.pixel(X(7) - 1, top + 3)), line);
    EXPECT_EQ(QColor(img.pixel(X(5) - 1, top + 3)), line);
    // The character's ink reaches into both halves.
    EXPECT_GT(Dark(img, QRect(X(5) + 1, top + 2, kColWidth - 2, kRowHeight - 4)), 8);
    EXPECT_GT(Dark(img, QRect(X(6), top + 2, kColWidth - 3, kRowHeight - 4)), 8);
    // A plain character stays inside its cell.
    EXPECT_GT(Dark(img, QRect(X(1), Y(2), kColWidth - 1, kRowHeight - 1)), 5);
    EXPECT_EQ(Dark(img, QRect(X(2), Y(2), kColWidth - 1, kRowHeight - 1)), 0);
    // Header cells in the 3-D face colour; the corner too.
    EXPECT_EQ(img.pixel(X(3) + 5, 5), QColor(GetSysColor(COLOR_3DFACE) & 0xFF, (GetSysColor(COLOR_3DFACE) >> 8) & 0xFF,
                                             (GetSysColor(COLOR_3DFACE) >> 16) & 0xFF)
                                          .rgb());
}

TEST_F(GridCtrlTest, APairsGlyphIsNotTheMissingGlyphBox)
{
    // The same pair cells holding a character no font has: whatever the
    // fonts draw for a missing glyph.
    auto pairImage = [&](const char16_t* ch) {
        Pair(1, 5, ch);
        return Render().copy(QRect(X(5), Y(1), 2 * kColWidth - 1, kRowHeight - 1));
    };
    const QImage missing = pairImage(u"\U0010FFFD");
    const QImage zi = pairImage(u"字");
    int differing = 0;
    for (int y = 0; y < zi.height(); ++y)
        for (int x = 0; x < zi.width(); ++x)
            differing += std::abs(qGray(zi.pixel(x, y)) - qGray(missing.pixel(x, y))) > 60;
    EXPECT_GT(differing, 30) << "字 drawn as the missing-glyph box";
    EXPECT_GT(Dark(zi, zi.rect()), 30);
}

TEST_F(GridCtrlTest, SelectedPairIsHighlightedWholeWithItsCharacterOnTop)
{
    Pair(1, 5, u"温");
    grid->SetSelectedRange(1, 5, 1, 6);
    const QImage img = Render();
    const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    const QColor highlight(GetRValue(hl), GetGValue(hl), GetBValue(hl));
    EXPECT_EQ(QColor(img.pixel(X(5) + 1, Y(1) + 1)), highlight);
    EXPECT_EQ(QColor(img.pixel(X(7) - 2, Y(1) + 1)), highlight);
    int ink = 0;
    for (int x = X(5); x < X(7) - 1; ++x)
        for (int y = Y(1); y < Y(2) - 1; ++y)
            ink += QColor(img.pixel(x, y)) != highlight;
    EXPECT_GT(ink, 20) << "the character is drawn over the highlight";

    // The focus cell inside a selection is drawn highlighted too, in its red frame.
    grid->SetSelectedRange(2, 2, 2, 4);
    grid->SetFocusCell(2, 3);
    const QImage again = Render();
    EXPECT_EQ(QColor(again.pixel(X(3) + 4, Y(2) + 4)), highlight);
    EXPECT_EQ(QColor(again.pixel(X(3), Y(2) + 4)), QColor(255, 0, 0));
}

TEST_F(GridCtrlTest, GridLineSettings)
{
    struct Case {
        int lines;
        bool vertical;
        bool horizontal;
    } cases[] = {{GVL_BOTH, true, true}, {GVL_HORZ, false, true}, {GVL_VERT, true, false}, {GVL_NONE, false, false}};
    const QColor line(0xC0, 0xC0, 0xC0);
    for (const Case& c : cases) {
        grid->SetGridLines(c.lines);
        const QImage img = Render();
        EXPECT_EQ(QColor(img.pixel(X(3) - 1, Y(2) + 5)) == line, c.vertical) << c.lines;
        EXPECT_EQ(QColor(img.pixel(X(3) + 5, Y(3) - 1)) == line, c.horizontal) << c.lines;
    }
    // Without lines the focus frame takes the cell's whole rectangle.
    grid->SetFocusCell(2, 3);
    const QImage img = Render();
    EXPECT_EQ(QColor(img.pixel(X(4) - 1, Y(2) + 5)), QColor(255, 0, 0));
}

TEST_F(GridCtrlTest, RedrawCellOfAPairInTheLastColumnDrawsNoLines)
{
    Pair(1, 23, u"温");
    QImage img(600, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    CQtDC dc(&img);
    EXPECT_TRUE(grid->RedrawCell(1, 23, &dc));
    grid->SetItemState(1, 24, CELL_WIDE_FIRST);
    EXPECT_FALSE(grid->RedrawCell(1, 24, &dc)) << "a first half with no partner column";
}

TEST_F(GridCtrlTest, PressSelectsBothHalvesAndFocusesTheFirst)
{
    Pair(2, 4, u"温");
    struct Case {
        int col;
        const char* what;
    } cases[] = {{5, "second half"}, {4, "first half"}};
    for (const Case& c : cases) {
        grid->ResetSelectedRange();
        Press(X(c.col) + 3, Y(2) + 3);
        Release(X(c.col) + 3, Y(2) + 3);
        EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 4)) << c.what;
        EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 4, 2, 5)) << c.what;
    }
}

TEST_F(GridCtrlTest, ShiftPressKeepsTheSelectionEdgesOffHalves)
{
    Pair(2, 4, u"温");
    // The selection starts on a second half; Shift+press to its right moves the start to the first half.
    grid->SetSelectionStart(CCellID(2, 5));
    grid->SetFocusCell(2, 4);
    Press(X(8) + 3, Y(2) + 3, MK_LBUTTON | MK_SHIFT);
    Release(X(8) + 3, Y(2) + 3);
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 4, 2, 8));
    // Shift+press on a first half left of the start: the pair is taken whole.
    grid->SetSelectionStart(CCellID(2, 9));
    Press(X(4) + 3, Y(2) + 3, MK_LBUTTON | MK_SHIFT);
    Release(X(4) + 3, Y(2) + 3);
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 4, 2, 9));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 4));
    // With selection off nothing counts as selected.
    grid->m_bEnableSelection = FALSE;
    EXPECT_FALSE(grid->IsCellSelected(2, 5));
}

TEST_F(GridCtrlTest, ModifiedMarksByCellAndGrid)
{
    grid->m_nSortColumn = 3;
    grid->SetModified(TRUE, 2, 3);
    EXPECT_TRUE(grid->GetItemState(2, 3) & CELL_MODIFIED);
    EXPECT_TRUE(grid->GetModified());
    EXPECT_EQ(grid->m_nSortColumn, -1) << "a change in the sort column ends the sorting";
    grid->SetModified(TRUE, 2, 4);
    grid->SetModified(FALSE, 2, 3);
    EXPECT_FALSE(grid->GetItemState(2, 3) & CELL_MODIFIED);
    EXPECT_TRUE(grid->GetItemState(2, 4) & CELL_MODIFIED);
    grid->SetModified(FALSE);
    EXPECT_FALSE(grid->GetModified());
    EXPECT_FALSE(grid->GetItemState(2, 4) & CELL_MODIFIED);

    grid->SetFocusCell(2, 2);
    ASSERT_TRUE(grid->DeleteAllItems());
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetColumnCount(), 0);
    EXPECT_EQ(grid->GetFixedRowCount(), 0);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(-1, -1));
    EXPECT_TRUE(grid->GetModified());
    EXPECT_EQ(grid->GetCellFromPt(CPoint(5, 5)), CCellID(-1, -1));
}

TEST_F(GridCtrlTest, DragSelectionWidensUntilNoRowCutsAPair)
{
    Pair(2, 6, u"温");
    Press(X(2) + 3, Y(1) + 3);
    // Onto column 6 in row 3: row 2 has a first half there, so the selection takes column 7 too.
    Grid()->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X(6) + 3, Y(3) + 3));
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 2, 3, 7));
    EXPECT_EQ(grid->GetSelectionStart(), CCellID(1, 2)) << "the anchor stays";
    Release(X(6) + 3, Y(3) + 3);
}

TEST_F(GridCtrlTest, FocusEndsOnTheFirstHalfAfterADragOrShiftPressOntoAPair)
{
    Pair(2, 6, u"温");
    // Dragging right onto either half: the selection takes the pair, the focus its first half.
    for (int col : {6, 7}) {
        grid->ResetSelectedRange();
        Press(X(2) + 3, Y(2) + 3);
        Grid()->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X(col) + 3, Y(2) + 3));
        EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(2, 2, 2, 7)) << col;
        EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 6)) << col;
        Release(X(col) + 3, Y(2) + 3);
        EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 6)) << col;
    }
    // Shift+press on the first half inside the selection: the edge moves to the second half, the focus does not.
    grid->SetSelectionStart(CCellID(2, 2));
    grid->SetSelectedRange(2, 2, 2, 9);
    grid->SetFocusCell(2, 2);
    Press(X(6) + 3, Y(2) + 3, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 6));
    Release(X(6) + 3, Y(2) + 3);
}

TEST_F(GridCtrlTest, DragScrollTimerExtendsTheSelectionToTheEdgeUnderThePointer)
{
    // Rows taller than the window: the bottom edge lies in row 3.
    for (int r = 0; r < 5; ++r)
        grid->SetRowHeight(r, 40);
    Press(X(2) + 3, 40 + 3);
    CRect client;
    Grid()->GetClientRect(&client);
    ASSERT_EQ(grid->GetCellFromPt(CPoint(X(5) + 3, client.bottom - 1)).row, 3);
    CPoint below(X(5) + 3, client.bottom + 30);
    Grid()->ClientToScreen(&below);
    SetCursorPos(below.x, below.y);
    CPoint check;
    GetCursorPos(&check);
    if (check != below)
        GTEST_SKIP() << "this platform does not move the pointer";
    Grid()->SendMessage(WM_TIMER, GRID_DRAG_SCROLL_TIMER);
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange(1, 2, 3, 5));
    Release(X(5) + 3, client.bottom + 30);
}

TEST_F(GridCtrlTest, KeepSelectionOffHalfCharsTable)
{
    Pair(1, 4, u"温");
    Pair(2, 8, u"度");
    struct Case {
        CCellID start, cell;
        CCellID wantStart, wantCell;
    } cases[] = {
        {{1, 2}, {1, 4}, {1, 2}, {1, 5}},  // right edge on a first half: one more column
        {{1, 7}, {1, 5}, {1, 7}, {1, 4}},  // left edge on a second half: one column back
        {{1, 2}, {2, 8}, {1, 2}, {2, 9}},  // the cell's own row
        {{2, 2}, {1, 8}, {2, 2}, {1, 9}},  // another row's pair at the edge
        {{1, 9}, {1, 5}, {1, 9}, {1, 4}},  // start right of the cell, cell on a second half
        {{2, 9}, {1, 2}, {2, 9}, {1, 2}},  // nothing cut
        {{1, 5}, {1, 7}, {1, 4}, {1, 7}},  // start on a second half as left edge
    };
    for (const Case& c : cases) {
        grid->SetSelectionStart(c.start);
        CCellID cell = c.cell;
        grid->KeepSelectionOffHalfChars(cell);
        EXPECT_EQ(cell, c.wantCell) << c.start.col << "->" << c.cell.col;
        EXPECT_EQ(grid->GetSelectionStart(), c.wantStart) << c.start.col << "->" << c.cell.col;
    }
}

TEST_F(GridCtrlTest, NotificationsCarryTheControlIdAndTheCell)
{
    Press(X(3) + 2, Y(2) + 2);
    Release(X(3) + 2, Y(2) + 2);
    AfxPumpPendingMessages();
    const std::vector<UINT> want = {LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK};
    EXPECT_EQ(owner.Codes(), want);
    for (const auto& n : owner.notes) {
        EXPECT_EQ(n.id, IDC_GRID);
        EXPECT_EQ(n.row, 2);
        EXPECT_EQ(n.col, 3);
    }
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], MAKEWPARAM(IDC_GRID, BN_CLICKED));

    // A press on a selected cell and a release without moving clears selection and focus.
    grid->m_bAllowDragAndDrop = TRUE;
    owner.notes.clear();
    Press(X(3) + 2, Y(2) + 2);
    Release(X(3) + 2, Y(2) + 2);
    EXPECT_EQ(grid->GetSelectedCount(), 0);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(-1, -1));
    const std::vector<UINT> cleared = {NM_CLICK, LVN_ITEMCHANGING, LVN_ITEMCHANGED};
    EXPECT_EQ(owner.Codes(), cleared);
}

// A typed character edits its cell: the cell is in its edit while the owner
// hears the end of it, and out of it before and after.
TEST_F(GridCtrlTest, ACellIsInItsEditOnlyWhileATypedCharacterGoesIn)
{
    owner.watched = grid.get();
    grid->SetFocusCell(2, 3);
    EXPECT_FALSE(grid->IsItemEditing(2, 3));
    grid->SendMessage(WM_CHAR, 'A', 0);
    EXPECT_EQ(grid->GetItemText(2, 3), CString(u"A"));
    std::vector<BOOL> atEnd;
    for (size_t i = 0; i < owner.notes.size(); ++i)
        if (owner.notes[i].code == LVN_ENDLABELEDITW)
            atEnd.push_back(owner.editing[i]);
    EXPECT_EQ(atEnd, std::vector<BOOL>{TRUE});
    EXPECT_FALSE(grid->IsItemEditing(2, 3));
    EXPECT_FALSE(grid->IsItemEditing(9, 3)) << "no such cell";
}

TEST_F(GridCtrlTest, HeaderPressesSelectRowsColumnsOrAll)
{
    struct Case {
        CPoint pt;
        CCellRange want;
    } cases[] = {
        {{5, 5}, {1, 1, 4, 24}},
        {{X(3) + 5, 5}, {1, 3, 4, 3}},
        {{5, Y(2) + 5}, {2, 1, 2, 24}},
    };
    for (const Case& c : cases) {
        grid->ResetSelectedRange();
        Press(c.pt.x, c.pt.y);
        Release(c.pt.x, c.pt.y);
        EXPECT_EQ(grid->GetSelectedCellRange(), c.want) << c.pt.x << "," << c.pt.y;
    }
    grid->ResetSelectedRange();
    Grid()->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    EXPECT_EQ(grid->GetSelectedCount(), 4 * 24);
}

TEST_F(GridCtrlTest, ColumnDividerDragResizesTheColumn)
{
    const int divider = X(4) - 1; // right edge of column 3, in the header row
    Grid()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(divider, 5));
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
    Press(divider, 5);
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_SIZING_COL);
    Grid()->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(divider + 15, 5));
    Release(divider + 15, 5);
    EXPECT_EQ(grid->GetColumnWidth(3), divider + 15 - X(3));
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_NOTHING);
}

// While a column is resized the pointer stays right of the column's left edge
// and within the client width less the fixed column.
TEST_F(GridCtrlTest, ColumnResizeKeepsThePointerInItsBand)
{
    CRect client;
    grid->GetClientRect(&client);
    const int divider = X(4) - 1;
    Grid()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(divider, 5));
    Press(divider, 5);
    CRect band(X(3) + 1, client.top, X(3) + 1 + client.Width() - kFixedWidth, client.bottom);
    grid->ClientToScreen(&band);
    EXPECT_EQ(grid->GetCursorConfinement(), band);
    // Released far right: the column ends where the band does.
    Release(client.right + 300, 5);
    EXPECT_EQ(grid->GetColumnWidth(3), client.Width() - kFixedWidth);
    EXPECT_TRUE(grid->GetCursorConfinement().IsRectEmpty());
    // Free again: a move outside the client is left alone.
    EXPECT_EQ(grid->KeepInConfinement(CPoint(-40, 500)), CPoint(-40, 500));
}

// With sorting on a header click, the first click sorts a column up, the
// next on the same column down; the header row stays on top.
TEST_F(GridCtrlTest, HeaderClickSortsTheRowsWhenAsked)
{
    grid->m_bSortOnClick = TRUE;
    const char16_t* texts[] = {u"C", u"A", u"D", u"B"};
    for (int r = 1; r <= 4; ++r) {
        grid->SetItemText(r, 2, texts[r - 1]);
        grid->SetItemText(r, 3, CString::Formatted(u"%d", r));
    }
    grid->SetItemText(0, 2, u"H");
    auto column = [&](int col) {
        CString all;
        for (int r = 0; r <= 4; ++r)
            all += grid->GetItemText(r, col);
        return all;
    };
    Press(X(2) + 5, 5);
    Release(X(2) + 5, 5);
    EXPECT_EQ(column(2), CString(u"HABCD"));
    EXPECT_EQ(column(3), CString(u"2413")) << "whole rows move";
    EXPECT_EQ(grid->m_nSortColumn, 2);
    Press(X(2) + 5, 5);
    Release(X(2) + 5, 5);
    EXPECT_EQ(column(2), CString(u"HDCBA"));
    EXPECT_FALSE(grid->m_bAscending);
    // Another column starts ascending again.
    Press(X(3) + 5, 5);
    Release(X(3) + 5, 5);
    EXPECT_EQ(column(3), CString(u"1234"));
    EXPECT_TRUE(grid->m_bAscending);
    // Off, as the LCD owners leave it: a header click only selects.
    grid->m_bSortOnClick = FALSE;
    Press(X(2) + 5, 5);
    Release(X(2) + 5, 5);
    EXPECT_EQ(column(3), CString(u"1234"));
}

// The sorted column's header shows a triangle at its right end, its point up
// for an ascending order and down for a descending one; no other header does,
// and none once no column is sorted.
TEST_F(GridCtrlTest, TheSortedColumnsHeaderShowsItsOrder)
{
    constexpr int kWide = 60;
    for (int c = 1; c <= 3; ++c)
        grid->SetColumnWidth(c, kWide);
    // The ink's width in each pixel row of a header cell, inside its raised edges.
    const auto rows = [&](const QImage& img, int col) {
        std::vector<int> widths;
        const int left = kFixedWidth + (col - 1) * kWide;
        for (int y = 2; y < kRowHeight - 3; ++y) {
            const int n = Dark(img, QRect(left + 2, y, kWide - 5, 1));
            if (n > 0)
                widths.push_back(n);
        }
        return widths;
    };
    const auto inRightHalf = [&](const QImage& img, int col) {
        const int left = kFixedWidth + (col - 1) * kWide;
        return Dark(img, QRect(left + kWide / 2, 2, kWide / 2 - 3, kRowHeight - 5)) ==
               Dark(img, QRect(left + 2, 2, kWide - 5, kRowHeight - 5));
    };
    const struct {
        BOOL ascending;
        bool pointUp;
    } cases[] = {{TRUE, true}, {FALSE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ascending);
        ASSERT_TRUE(grid->SortItems(2, c.ascending));
        const QImage img = Render();
        const std::vector<int> mark = rows(img, 2);
        ASSERT_GE(mark.size(), 2u);
        EXPECT_TRUE(inRightHalf(img, 2));
        EXPECT_EQ(mark.front() < mark.back(), c.pointUp);
        EXPECT_EQ(mark.front() > mark.back(), !c.pointUp);
        EXPECT_TRUE(rows(img, 1).empty());
        EXPECT_TRUE(rows(img, 3).empty());
    }
    // A header's text too long for the cell ends before the mark.
    const int right = kFixedWidth + 2 * kWide - 3;
    const QRect markArea(right - kRowHeight / 2 - 3, 2, kRowHeight / 2 + 3, kRowHeight - 5);
    const QImage bare = Render().copy(markArea);
    grid->SetItemText(0, 2, u"WWWWWWWWWWWW");
    const QImage withText = Render();
    grid->SetItemText(0, 2, u"");
    EXPECT_GT(Dark(withText, QRect(kFixedWidth + kWide + 2, 2, kWide / 2, kRowHeight - 5)), 10);
    EXPECT_EQ(withText.copy(markArea), bare);
    grid->SetSortColumn(-1);
    EXPECT_TRUE(rows(Render(), 2).empty());
}

TEST_F(GridCtrlTest, ScrollBarsOnlyWhenTheCellsDoNotFit)
{
    EXPECT_EQ(grid->GetShownScrollBars() & 1, 0);
    EXPECT_EQ(grid->GetScrollMax(SB_HORZ), 0);
    // Wider columns: a horizontal bar, and a line right moves by the first visible column.
    for (int c = 1; c < 25; ++c)
        grid->SetColumnWidth(c, 40);
    EXPECT_TRUE(grid->GetShownScrollBars() & 1);
    EXPECT_EQ(grid->GetScrollMax(SB_HORZ), kFixedWidth + 24 * 40 - 1 - kFixedWidth);
    grid->SetColumnWidth(1, 55);
    Grid()->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(grid->GetScrollPos32(SB_HORZ), 55);
    EXPECT_EQ(grid->GetTopleftNonFixedCell(), CCellID(1, 2));
    EXPECT_EQ(grid->GetCellFromPt(CPoint(kFixedWidth + 3, Y(1) + 3)), CCellID(1, 2));
    CRect r;
    EXPECT_FALSE(grid->GetCellRect(1, 1, &r)) << "scrolled out to the left";
    Grid()->SendMessage(WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(grid->GetScrollPos32(SB_HORZ), 0);
    grid->EnsureVisible(1, 24);
    EXPECT_TRUE(grid->IsCellVisible(1, 24));
    CRect client;
    Grid()->GetClientRect(&client);
    ASSERT_TRUE(grid->GetCellRect(1, 24, &r));
    EXPECT_LE(r.right, client.right);
    // Taller rows: the vertical bar steps the same way by rows.
    for (int row = 1; row < 5; ++row)
        grid->SetRowHeight(row, 60);
    grid->SetRowHeight(1, 70);
    ASSERT_GT(grid->GetScrollMax(SB_VERT), 0);
    Grid()->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 70);
    EXPECT_EQ(grid->GetTopleftNonFixedCell().row, 2);
    // The fixed column shows the rows the scrolled cells show.
    CRect fixedRect, movingRect;
    const CCellRange fixed = grid->GetVisibleFixedCellRange(&fixedRect);
    const CCellRange moving = grid->GetVisibleNonFixedCellRange(&movingRect);
    EXPECT_EQ(fixed, CCellRange(2, 0, moving.maxRow, 0));
    EXPECT_EQ(fixedRect, CRect(0, 0, kFixedWidth, movingRect.bottom));
    Grid()->SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 0);
}

TEST_F(GridCtrlTest, WheelScrollsLinesOfRows)
{
    for (int r = 1; r < 5; ++r)
        grid->SetRowHeight(r, 60);
    ASSERT_TRUE(grid->GetShownScrollBars() & 2);
    grid->m_nRowsPerWheelNotch = 1;
    Grid()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(50, 50));
    AfxPumpPendingMessages();
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 60);
    EXPECT_EQ(grid->GetTopleftNonFixedCell(), CCellID(2, 1));
    Grid()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(50, 50));
    AfxPumpPendingMessages();
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 0);
}

TEST_F(GridCtrlTest, ExpandColumnsToFitSharesTheRemainderFromTheLeft)
{
    CPlainWnd plain;
    grid.reset();
    Make(&plain, 3, 67);
    for (int c = 0; c < 3; ++c)
        grid->SetColumnWidth(c, 20);
    CRect client;
    grid->GetClientRect(&client);
    ASSERT_EQ(client.Width(), 67) << "three columns of 20 and 7 pixels to spare";
    grid->ExpandColumnsToFit(TRUE);
    EXPECT_EQ(grid->GetColumnWidth(0), 23);
    EXPECT_EQ(grid->GetColumnWidth(1), 22);
    EXPECT_EQ(grid->GetColumnWidth(2), 22);
    // A hidden column takes no share of the remainder: the shown ones fill the client.
    grid->SetColumnWidth(0, 0);
    grid->SetColumnWidth(1, 20);
    grid->SetColumnWidth(2, 20);
    grid->ExpandColumnsToFit(TRUE);
    EXPECT_EQ(grid->GetColumnWidth(0), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), 34);
    EXPECT_EQ(grid->GetColumnWidth(2), 33);
    // All columns hidden: nothing to share, nothing divided by zero.
    for (int c = 0; c < 3; ++c)
        grid->SetColumnWidth(c, 0);
    grid->ExpandColumnsToFit(TRUE);
    EXPECT_EQ(grid->GetVirtualWidth(), 0);
    for (int r = 0; r < 5; ++r)
        grid->SetRowHeight(r, 0);
    grid->ExpandRowsToFit(TRUE);
    EXPECT_EQ(grid->GetVirtualHeight(), 0);
    grid.reset();
}

TEST_F(GridCtrlTest, WidgetsAreDrawnByOwnerKind)
{
    auto* w = new CWidget(X(3), Y(2), 4 * kColWidth, kRowHeight, RGB(128, 128, 128));
    w->m_nRow = 2;
    w->m_nCol = 3;
    w->m_nWidth = 4;
    w->m_nKind = WK_BARGRAPH;
    grid->m_LineWidgets[1].AddTail(w);
    const QColor tile(128, 128, 128);
    // The grey tile is the editing look; display pages follow their look flag.
    struct Case {
        int kind;
        int look;
        bool tile;
    } cases[] = {{IGridOwner::kIOStatusOverview, 1, false}, {IGridOwner::kMessageTextsNew, 0, true},
                 {IGridOwner::kIOStatusName, 0, true},     {IGridOwner::kMsgTxtDisplayNew, 1, true},
                 {IGridOwner::kMsgTxtDisplayNew, 0, false}};
    for (const Case& c : cases) {
        owner.kind = c.kind;
        owner.look = c.look;
        const QImage img = Render();
        EXPECT_EQ(QColor(img.pixel(X(6) + 10, Y(2) + 12)) == tile, c.tile) << c.kind << " look " << c.look;
    }
    // A press on the widget makes it the current one and selects it.
    Press(X(4), Y(2) + 5);
    Release(X(4), Y(2) + 5);
    EXPECT_EQ(grid->m_pCurWidget, w);
    EXPECT_EQ(w->m_bSelected, 1);
    Press(X(10), Y(4) + 5);
    Release(X(10), Y(4) + 5);
    EXPECT_EQ(grid->m_pCurWidget, nullptr);
    EXPECT_EQ(w->m_bSelected, 0);
}

class CFakeEditor : public IGridParamEditor {
public:
    std::vector<int>* log;
    explicit CFakeEditor(std::vector<int>* l) : log(l) {}
    void ApplyParamEditor(BOOL bApply) override { log->push_back(bApply ? 1 : 0); }
    void DestroyParamEditor() override
    {
        log->push_back(9);
        delete this;
    }
};

TEST_F(GridCtrlTest, ClosingTheParameterEditorAppliesOnceAndForgetsIt)
{
    std::vector<int> log;
    grid->CloseParamEditor(TRUE);
    EXPECT_TRUE(log.empty()) << "nothing open";
    grid->m_pParamEditor = new CFakeEditor(&log);
    grid->CloseParamEditor(FALSE);
    EXPECT_EQ(log, (std::vector<int>{0, 9}));
    EXPECT_EQ(grid->m_pParamEditor, nullptr);

    // A press on another widget (here: on none, after one was current) applies the typed value.
    auto* w = new CWidget(X(3), Y(2), 2 * kColWidth, kRowHeight, 0);
    w->m_nRow = 2;
    w->m_nCol = 3;
    w->m_nWidth = 2;
    grid->m_LineWidgets[1].AddTail(w);
    Press(X(3) + 2, Y(2) + 2);
    Release(X(3) + 2, Y(2) + 2);
    log.clear();
    grid->m_pParamEditor = new CFakeEditor(&log);
    Press(X(3) + 4, Y(2) + 2);
    Release(X(3) + 4, Y(2) + 2);
    EXPECT_TRUE(log.empty()) << "the same widget keeps its editor";
    Press(X(12), Y(4) + 2);
    Release(X(12), Y(4) + 2);
    EXPECT_EQ(log, (std::vector<int>{1, 9}));
    EXPECT_EQ(grid->m_pParamEditor, nullptr);
}

} // namespace
