// The LCD grid window's input, headless: characters from key events and an
// input method's commit into the focus cell (pairs over two cells, the shown
// set's rules, the refusal message), the keys moving over pairs, Delete,
// cell edits refused over widgets or vetoed by the owner, Cut/Copy/Paste
// through the clipboard, and widget and text drags driven through the drag loop.
#include "lcd/gridctrl.h"

#include "grid_fixture.h"
#include "lcd/widget.h"
#include "platform/clipboard.h"
#include "platform/msgsink.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/oledrag.h"
#include "platform/ui/qtclipboard.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a real grid window through Qt events and window messages and checks cells, focus,
// widgets, clipboard and messages afterwards. The fixture puts the grid in an owner whose answers
// a test can change, and swaps the message box and the clipboard for in-process ones. Tests set up
// cells and widgets directly, act through typing, keys, commands or a simulated drag, then compare
// whole rows in GridLine's notation. Drags need a drag loop installed first, which hands the
// source's data to DropOn and so back to the same grid.
constexpr UINT IDC_GRID = 1124;
constexpr int kFixedWidth = kGridFixedWidth;
constexpr int kColWidth = kGridColWidth;
constexpr int kRowHeight = kGridRowHeight;

class CInputOwner : public CWnd, public IGridOwner {
public:
    // Tests change these three between steps to steer the grid: the kind and the shown set feed
    // its character rules, and endAnswer is the reply to the end of a cell edit.
    int kind = kMessageTextsNew;
    int shownSet = 0;
    LRESULT endAnswer = 0;
    int GetGridOwnerKind() const override { return kind; }
    int GetShownSet() const override { return shownSet; }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        // Just the end of an edit gets endAnswer; other notifications get 0, so a veto set by a
        // test cannot disturb them. Returning TRUE marks the notification as handled, with the
        // answer in pResult.
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        *pResult = nm->hdr.code == LVN_ENDLABELEDITW ? endAnswer : 0;
        return TRUE;
    }
};

class CSink : public IMessageSink {
public:
    // Text and type of each message in the order shown. Nothing waits for a user, so a test can
    // count the messages and tell a silent refusal from a reported one.
    std::vector<std::pair<CString, UINT>> shown;
    int MessageBox(const CString& text, const CString&, UINT type) override
    {
        shown.emplace_back(text, type);
        return IDOK;
    }
};

class GridInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink and clipboard are in place before a window exists, and the owner is created
        // before the grid because it is the grid's parent.
        AfxSetMessageSink(&sink);
        AfxSetClipboard(&clipboard);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 300), nullptr, 0));
        grid = std::make_unique<CTestGrid>();
        ASSERT_TRUE(CreateTestGrid(grid.get(), &owner, IDC_GRID));
    }
    void TearDown() override
    {
        // The drag loops installed by tests capture their locals by reference, so the loop is
        // dropped here. The grid goes before its owner, and the global pointers to the sink and
        // clipboard are cleared before those members die with the fixture.
        AfxSetDragLoop({});
        grid.reset();
        AfxSetClipboard(nullptr);
        AfxSetMessageSink(nullptr);
    }
    void SetKind(int setKind) { grid->doc.m_MsgTextSettings[MTS_CHARSET_1] = setKind; }
    std::u16string Line(int r) const { return GridLine(*grid, r); }
    static std::u16string Pad(std::u16string s) { return PadLine(std::move(s)); }
    void Pair(int row, int col, const char16_t* ch)
    {
        // The text sits in the first cell alone; the second carries just its flag, which GridLine
        // prints as '>'. The column must be 23 or less to leave room for the second half.
        grid->SetItemText(row, col, ch);
        grid->SetItemState(row, col, CELL_WIDE_FIRST);
        grid->SetItemState(row, col + 1, CELL_WIDE_SECOND);
    }
    QWidget* Client() { return grid->GetClientWidget(); }
    void TypeText(const QString& text)
    {
        for (const QChar ch : text) {
            // The key code is 0 and the character travels as the event's text. One event is sent
            // per UTF-16 unit, so a character outside the basic plane would arrive as two halves.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Client(), &key);
        }
    }
    void Key(UINT vk) { grid->SendMessage(WM_KEYDOWN, vk, 0); }
    CWidget* AddWidget(int row, int col, int width, int kind)
    {
        auto* w = new CWidget;
        w->m_nRow = row;
        w->m_nCol = col;
        w->m_nWidth = width;
        w->m_nKind = kind;
        CRect rect;
        // The widget covers columns col to col + width - 1 of its first line: column 3 and width 2
        // give columns 3 and 4. Its rectangle is set by hand because the drag tests take their
        // grab point from it.
        const CCellRange range(row, col, row, col + width - 1);
        grid->GetCellRangeRect(&range, &rect);
        w->m_rect = rect;
        // Grid rows count from 1 past the header, the lists from 0, so a widget on row 1 goes into
        // list 0. A taller widget is filed under its first row alone.
        grid->m_LineWidgets[row - 1].AddTail(w);
        return w;
    }
    CPoint CellCentre(int row, int col) const
    {
        // Client coordinates for columns from 1 up. Cell (2, 9) gives x = 30 + 8 * 20 + 10 = 200
        // and y = 2 * 24 + 12 = 60; row 0 gives a point on the header.
        return CPoint(kFixedWidth + (col - 1) * kColWidth + kColWidth / 2, row * kRowHeight + kRowHeight / 2);
    }
    std::vector<BYTE> ClipText()
    {
        std::vector<BYTE> out;
        clipboard.GetItem(CF_UNICODETEXT, 1 << 20, &out);
        return out;
    }
    static std::vector<BYTE> Units(const std::u16string& s)
    {
        std::vector<BYTE> b;
        for (char16_t c : s) {
            // Low byte first, so U+5B57 becomes 57 5B. No terminator is added; callers that need
            // one put it in the string.
            b.push_back(static_cast<BYTE>(c & 0xFF));
            b.push_back(static_cast<BYTE>(c >> 8));
        }
        return b;
    }

    CSink sink;
    CProcessClipboard clipboard;
    CInputOwner owner;
    std::unique_ptr<CTestGrid> grid;
};

TEST_F(GridInputTest, KeyTextAndInputMethodCommitTypeIntoCells)
{
    SetKind(0);
    TypeText(QString::fromUtf8("\u6E29\u5EA6 A"));
    EXPECT_EQ(Line(1), Pad(u"\u6E29>\u5EA6> A"));
    // Two pairs fill columns 1 to 4, the space column 5 and the letter column 6, which leaves the
    // focus on 7. The typed space is text, so it shows as a blank and not as the '.' of an empty
    // cell.
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 7));
    EXPECT_TRUE(grid->GetItemState(1, 1) & CELL_MODIFIED);

    // An input method's commit, character by character; its preedit never reaches a cell.
    grid->SetFocusCell(2, 1);
    QInputMethodEvent preedit(QStringLiteral("wendu"), {});
    QApplication::sendEvent(Client(), &preedit);
    EXPECT_EQ(Line(2), Pad(u""));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u5B57B"));
    QApplication::sendEvent(Client(), &commit);
    EXPECT_EQ(Line(2), Pad(u"\u5B57>B"));
    // The input method's window goes to the focus cell.
    QInputMethodQueryEvent q(Qt::ImCursorRectangle);
    QApplication::sendEvent(Client(), &q);
    // The pair took columns 1 and 2 and the B column 3, so the focus is on column 4: x = 30 + 3 *
    // 20 = 90, y = 2 * 24 = 48.
    EXPECT_EQ(q.value(Qt::ImCursorRectangle).toRect(), QRect(kFixedWidth + 3 * kColWidth, 2 * kRowHeight, kColWidth, kRowHeight));
}

TEST_F(GridInputTest, ABig5SetRefusesWhatBig5LacksWithAMessage)
{
    SetKind(1);
    TypeText(QString::fromUtf8("\u8FD9\u9019"));
    // The refused first character does not move the focus, so the accepted one lands in column 1.
    EXPECT_EQ(Line(1), Pad(u"\u9019>"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].first, CString(u"The character \u8FD9 (U+8FD9) is not in the character set Big5."));
    EXPECT_EQ(sink.shown[0].second & MB_ICONMASK, MB_ICONEXCLAMATION);

    // The second set, an older program and the I/O status name dialog: silently refused.
    struct Row {
        // An empty "after" means the character was refused. The I/O status name row with U+5B57
        // uses the set and machine under which the first test accepts that character, so the owner
        // kind alone makes the difference.
        const char* name;
        int kind;
        WORD machine;
        int setKind;
        char16_t ch;
        std::u16string after;
    } rows[] = {
        {"second set, Chinese", IGridOwner::kMessageTextsNew, 0x5188, 2, 0x5B57, u""},
        {"second set, e acute", IGridOwner::kMessageTextsNew, 0x5188, 2, 0xE9, u"\u00E9"},
        {"older series", IGridOwner::kMessageTextsNew, 0x2188, 0, 0xE9, u""},
        {"I/O status name dialog", IGridOwner::kIOStatusName, 0x5188, 0, 0x5B57, u""},
        {"I/O status name dialog, degree sign", IGridOwner::kIOStatusName, 0x5188, 0, 0xB0, u""},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.name);
        owner.kind = k.kind;
        grid->doc.m_Machine.MachineType = k.machine;
        SetKind(k.setKind);
        // An accepted character from the row before would otherwise still be there and spoil the
        // comparison.
        grid->SetItemText(3, 1, CString());
        grid->SetFocusCell(3, 1);
        TypeText(QString(QChar(k.ch)));
        EXPECT_EQ(Line(3), Pad(k.after));
    }
    // Still the one message from the Big5 refusal above; none of the five rows added another.
    EXPECT_EQ(sink.shown.size(), 1u);
}

TEST_F(GridInputTest, KeysMoveOverPairsAsOneCharacter)
{
    Pair(1, 5, u"\u5B57");
    Pair(2, 5, u"\u6E29");
    Pair(1, 23, u"\u5EA6");
    // Right from column 5 skips the second half and reaches 7; Down from the second half at (1, 6)
    // settles on the first half at (2, 5); End stops at 23, as 24 is a second half. Left and Up at
    // the edge do not enter the header, and Tab wraps from column 24 to the next row.
    struct Step {
        UINT key;
        CCellID from, to;
    } steps[] = {
        {VK_RIGHT, {1, 4}, {1, 5}},  {VK_RIGHT, {1, 5}, {1, 7}}, {VK_LEFT, {1, 7}, {1, 5}},
        {VK_DOWN, {1, 6}, {2, 5}},   {VK_END, {1, 3}, {1, 23}},  {VK_HOME, {1, 9}, {1, 1}},
        {VK_LEFT, {1, 1}, {1, 1}},   {VK_UP, {1, 3}, {1, 3}},    {VK_TAB, {1, 24}, {2, 1}},
    };
    for (const Step& s : steps) {
        // Each step sets its own start, so one wrong move does not carry over into the next.
        grid->SetFocusCell(s.from);
        Key(s.key);
        EXPECT_EQ(grid->GetFocusCell(), s.to) << s.key << " from " << s.from.col;
    }
    // Landing on a first half selects both halves.
    grid->SetFocusCell(1, 4);
    Key(VK_RIGHT);
    EXPECT_TRUE(grid->IsCellSelected(1, 5));
    EXPECT_TRUE(grid->IsCellSelected(1, 6));

    // Backspace after a pair steps onto it and leaves it; Delete removes both halves.
    grid->SetFocusCell(1, 7);
    // A real Backspace arrives as a key message and a character message, so both are sent. Ending
    // on column 5 with the text intact shows that the pair was stepped over once and character 8
    // was not typed into it.
    grid->SendMessage(WM_KEYDOWN, VK_BACK, 0);
    grid->SendMessage(WM_CHAR, 8, 0);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 5));
    EXPECT_EQ(grid->GetItemText(1, 5), CString(u"\u5B57"));
    Key(VK_DELETE);
    // The string counts from 0, so offset 4 and length 2 are columns 5 and 6, both halves of the
    // pair.
    EXPECT_EQ(Line(1).substr(4, 2), u"..");
    EXPECT_EQ(grid->GetItemState(1, 6) & CELL_WIDE_SECOND, 0u);

    // A letter typed on a first half steps past the pair.
    grid->SetFocusCell(2, 5);
    TypeText(QStringLiteral("B"));
    // The B is not stored anywhere: the row holds the pair and nothing else.
    EXPECT_EQ(Line(2), Pad(u"....\u6E29>"));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 7));
}

TEST_F(GridInputTest, DeleteRemovesSelectedWidgetsExceptOnDisplayPages)
{
    CWidget* a = AddWidget(1, 3, 2, 7);
    CWidget* b = AddWidget(1, 5, 2, 7);
    AddWidget(2, 3, 2, 7);
    a->m_bSelected = b->m_bSelected = 1;
    grid->m_pCurWidget = b;
    grid->SetItemText(3, 1, CString(u"x"));
    grid->SetFocusCell(3, 1);
    grid->SetSelectedRange(3, 1, 3, 1);

    // The refusal is tried first because it must change nothing, so the same widgets and text then
    // serve for the Delete that works.
    owner.kind = IGridOwner::kMsgTxtDisplayNew;
    Key(VK_DELETE);
    EXPECT_EQ(grid->m_LineWidgets[0].GetCount(), 2);
    EXPECT_EQ(grid->GetItemText(3, 1), CString(u"x"));

    owner.kind = IGridOwner::kMessageTextsNew;
    Key(VK_DELETE);
    EXPECT_EQ(grid->m_LineWidgets[0].GetCount(), 0);
    EXPECT_EQ(grid->m_LineWidgets[1].GetCount(), 1);
    // The current widget was one of the two removed, so the pointer has to be cleared or it would
    // name a widget that is in no list.
    EXPECT_EQ(grid->m_pCurWidget, nullptr);
    EXPECT_EQ(grid->GetItemText(3, 1), CString());
}

TEST_F(GridInputTest, EditsStopAtWidgetsAndOwnerVetoes)
{
    SetKind(0);
    AddWidget(1, 5, 3, WK_GRAPH); // rows 1-4
    AddWidget(4, 12, 3, WK_SCOPE); // row 4 only on the grid
    // The graph covers columns 5 to 7 on all four rows, so (3, 7) is refused although the widget
    // is filed under row 1. A letter fits at (2, 4), but a wide character at (3, 4) would also
    // need column 5. Cell (3, 12) lies just above the scope and is free.
    struct Row {
        int row, col;
        char16_t ch;
        bool takes;
    } rows[] = {{1, 5, 'a', false}, {3, 7, 'a', false}, {2, 4, 'a', true},  {3, 4, 0x5B57, false},
                {3, 12, 'a', true},  {4, 13, 'a', false}, {3, 1, 0x5B57, true}};
    for (const Row& k : rows) {
        grid->SetFocusCell(k.row, k.col);
        TypeText(QString(QChar(k.ch)));
        EXPECT_EQ(grid->GetItemText(k.row, k.col).IsEmpty(), !k.takes) << k.row << "," << k.col;
    }
    // The owner refuses the end of an edit: the old text stays, nothing is marked.
    grid->SetItemText(2, 10, CString(u"o"));
    // The state is cleared so that a modified flag found afterwards could come from the refused
    // edit alone.
    grid->SetItemState(2, 10, 0);
    owner.endAnswer = -1;
    grid->SetFocusCell(2, 10);
    TypeText(QStringLiteral("n"));
    EXPECT_EQ(grid->GetItemText(2, 10), CString(u"o"));
    EXPECT_EQ(grid->GetItemState(2, 10) & CELL_MODIFIED, 0u);
}

TEST_F(GridInputTest, CopyAndPasteCarryCellsAsTabbedUnicodeText)
{
    SetKind(0);
    grid->SetItemText(1, 1, CString(u"A"));
    grid->SetItemText(1, 2, CString(u"B"));
    Pair(1, 3, u"\u5B57");
    grid->SetSelectedRange(1, 1, 1, 4);
    grid->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    // Each of the four cells is a field, and the pair's second half is an empty one after the last
    // tab. The length of 7 is spelled out so that the closing null is kept, which a plain literal
    // would drop.
    EXPECT_EQ(ClipText(), Units(std::u16string(u"A\tB\t\u5B57\t\0", 7)));

    grid->SetFocusCell(2, 1);
    grid->SetSelectedRange(2, 1, 2, 1);
    grid->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    // One selected cell is enough as the target: the paste spreads over four cells. Equal rows
    // also mean that the pair's second-half flag was rebuilt, since the clipboard carries text
    // alone.
    EXPECT_EQ(Line(2), Line(1));
    EXPECT_TRUE(grid->IsCellSelected(2, 4)); // the pasted cells are selected

    // Cut empties the cells, pairs whole.
    grid->SetSelectedRange(2, 3, 2, 4);
    grid->SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
    EXPECT_EQ(Line(2), Pad(u"AB"));

    // Copy over a widget while one is current is refused with the message.
    grid->m_pCurWidget = AddWidget(1, 2, 2, 7);
    // Emptied first, so that finding no text afterwards proves the refused copy wrote nothing.
    clipboard.SetItems({});
    grid->SetSelectedRange(1, 1, 1, 4);
    grid->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_TRUE(ClipText().empty());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].first, CString(u"Copy/paste of parameters is not supported."));

    // Outside text beyond 65,536 characters is no text.
    grid->m_pCurWidget = nullptr;
    // One character over the limit, with the terminator added after it.
    std::u16string huge(GRID_MAX_PASTE_CHARS + 1, u'z');
    huge.push_back(0);
    clipboard.SetItems({{CF_UNICODETEXT, Units(huge)}});
    grid->SetFocusCell(3, 1);
    grid->SetSelectedRange(3, 1, 3, 1);
    grid->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_EQ(Line(3), Pad(u""));
}

TEST_F(GridInputTest, PastedSymbolsGoInForEveryOwnerButTheIOStatusNameDialog)
{
    SetKind(0);
    // The same symbols go in on both editing pages, one cell each. In the dialog the refused
    // symbol is left out on its own: "A", tab, U+2103 still leaves the A.
    struct Row {
        const char* name;
        int kind;
        std::u16string text;
        std::u16string after;
    } rows[] = {
        {"editing page", IGridOwner::kMessageTextsNew, u"\u00B0\t\u2103\t\u00B1", u"\u00B0\u2103\u00B1"},
        {"older editing page", IGridOwner::kMessageTexts, u"\u00B0\t\u2103\t\u00B1", u"\u00B0\u2103\u00B1"},
        {"I/O status name dialog, symbols", IGridOwner::kIOStatusName, u"A\t\u2103", u"A"},
        {"I/O status name dialog, degree sign", IGridOwner::kIOStatusName, u"\u00B0", u""},
        {"I/O status name dialog, letters", IGridOwner::kIOStatusName, u"Ab", u"Ab"},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.name);
        owner.kind = k.kind;
        // The whole row is emptied, as the longer texts leave symbols in columns 2 and 3 as well.
        for (int c = 1; c < 25; ++c)
            grid->SetItemText(3, c, CString());
        clipboard.SetItems({{CF_UNICODETEXT, Units(k.text + u'\0')}});
        grid->SetFocusCell(3, 1);
        grid->SetSelectedRange(3, 1, 3, 1);
        grid->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
        EXPECT_EQ(Line(3), Pad(k.after));
    }
}

// The drag loop as a desktop would run it: the source's data over the grid,
// enter, over (twice at the drop point), drop.
DROPEFFECT DropOn(CWnd* target, COleDataSource& source, CPoint at, Qt::KeyboardModifiers mods)
{
    // The events hold a bare pointer to this data, so it has to outlive all three of them.
    std::unique_ptr<QMimeData> data(AfxMimeDataFromItems(source.GetItems()));
    QWidget* w = target->GetClientWidget();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(at.x, at.y), actions, data.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(QPoint(at.x, at.y) + QPoint(1, 0), actions, data.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(w, &move);
    // A target that does not accept the move gets no drop, as in a real drag, and the source is
    // told that nothing happened.
    if (!move.isAccepted())
        return DROPEFFECT_NONE;
    QDropEvent drop(QPoint(at.x, at.y) + QPoint(1, 0), actions, data.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(w, &drop);
    if (!drop.isAccepted())
        return DROPEFFECT_NONE;
    return drop.dropAction() == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

TEST_F(GridInputTest, AWidgetDragMovesItWhereItFitsAndACopyChangesNothing)
{
    CWidget* w = AddWidget(1, 2, 5, 7);
    w->m_bSelected = 1;
    grid->m_pCurWidget = w;
    grid->SetItemText(2, 10, CString(u"x"));
    Pair(3, 12, u"\u5B57");
    CPoint dropAt;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    // The drop point and the modifiers are captured by reference, so the loop sees what a later
    // step puts into them.
    AfxSetDragLoop([&](COleDataSource& s, CWnd*, DROPEFFECT) { return DropOn(grid.get(), s, dropAt, mods); });
    auto drag = [&](int row, int col) {
        dropAt = CellCentre(row, col);
        CRect r;
        grid->m_pCurWidget->GetRect(&r);
        // Grabbing two pixels inside the top left corner holds the widget by its first cell, so
        // the cell under the drop point becomes its new first column.
        grid->OnBeginDrag(CPoint(r.left + 2, r.top + 2));
    };

    // Moved: the old widget leaves, the new one is current and its cells are empty.
    drag(2, 9);
    ASSERT_EQ(grid->m_LineWidgets[0].GetCount(), 0);
    ASSERT_EQ(grid->m_LineWidgets[1].GetCount(), 1);
    CWidget* moved = grid->m_LineWidgets[1].GetHead();
    EXPECT_EQ(grid->m_pCurWidget, moved);
    EXPECT_EQ(moved->m_nCol, 9);
    // Five cells from column 9 cover 9 to 13, so the "x" in column 10 lay under the widget.
    EXPECT_EQ(grid->GetItemText(2, 10), CString());
    EXPECT_EQ(grid->m_pDroppedWidget, nullptr);
    EXPECT_FALSE(grid->m_bWidgetDrag);

    // The widget is five cells wide: from column 22 it would need 26, but the grid ends at 24. At
    // (3, 13) it would start on the second half of the pair in 12 and 13.
    struct Refused {
        const char* name;
        int row, col;
    } refused[] = {{"cuts a pair's second half", 3, 13}, {"past the last column", 2, 22}, {"on the header", 0, 3}};
    for (const Refused& k : refused) {
        SCOPED_TRACE(k.name);
        sink.shown.clear();
        drag(k.row, k.col);
        EXPECT_EQ(grid->m_LineWidgets[1].GetCount(), 1);
        EXPECT_EQ(grid->m_pCurWidget->m_nCol, 9);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].first, CString(u"Can't insert the selected Object at this position"));
    }
    EXPECT_EQ(Line(3).substr(11, 2), u"\u5B57>");

    // With Ctrl: nothing moves, nothing is emptied, no second widget.
    mods = Qt::ControlModifier;
    // This cell lies under columns 2 to 6, where a copy would have landed, so its text shows
    // whether the drop emptied anything.
    grid->SetItemText(4, 3, CString(u"k"));
    drag(4, 2);
    EXPECT_EQ(grid->GetItemText(4, 3), CString(u"k"));
    EXPECT_EQ(grid->m_LineWidgets[3].GetCount(), 0);
    EXPECT_EQ(grid->m_LineWidgets[1].GetCount(), 1);
    EXPECT_EQ(grid->m_pCurWidget->m_nCol, 9);
}

TEST_F(GridInputTest, AMultiLineWidgetDropsOnlyWhereItsLinesFitAndMeetNoOtherWidget)
{
    struct Other {
        int row, col, width, kind;
    };
    struct Row {
        const char* name;
        int kind, width;
        CCellID from;
        std::vector<Other> others;
        CCellID to;
        bool placed;
    } rows[] = {
        {"a graph on line 1", WK_GRAPH, 5, {1, 2}, {}, {1, 8}, true},
        {"a graph on line 2", WK_GRAPH, 5, {1, 2}, {}, {2, 8}, false},
        {"a scope on line 2", WK_SCOPE, 2, {1, 2}, {}, {2, 8}, true},
        {"a scope on line 3", WK_SCOPE, 2, {1, 2}, {}, {3, 8}, false},
        {"a pointer on line 3", WK_POINTER, 2, {1, 2}, {}, {3, 8}, false},
        {"a scope whose third line meets a value", WK_SCOPE, 2, {1, 2}, {{4, 9, 3, 7}}, {2, 10}, false},
        {"a scope beside that value", WK_SCOPE, 2, {1, 2}, {{4, 9, 3, 7}}, {2, 12}, true},
        {"a value under a scope's last line", 7, 3, {4, 2}, {{1, 9, 2, WK_SCOPE}}, {4, 9}, true},
        {"a value on a scope's second line", 7, 3, {4, 2}, {{1, 9, 2, WK_SCOPE}}, {2, 8}, false},
        {"a value on a graph's last line", 7, 3, {1, 20}, {{1, 2, 5, WK_GRAPH}}, {4, 6}, false},
        {"a graph where it already is", WK_GRAPH, 5, {1, 2}, {}, {1, 2}, true},
        {"a scope one line down over its old place", WK_SCOPE, 2, {1, 2}, {}, {2, 2}, true},
    };
    CPoint dropAt;
    AfxSetDragLoop([&](COleDataSource& s, CWnd*, DROPEFFECT) { return DropOn(grid.get(), s, dropAt, Qt::NoModifier); });
    // Collects the widgets of all lines, so that a copy left behind in another list would show up
    // in the count.
    auto widgets = [&] {
        std::vector<const CWidget*> all;
        for (auto& list : grid->m_LineWidgets)
            for (POSITION pos = list.GetHeadPosition(); pos;)
                all.push_back(list.GetNext(pos));
        return all;
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.name);
        for (auto& list : grid->m_LineWidgets) {
            // GetNext moves the position on before the widget is deleted. RemoveAll then drops the
            // list entries, which still hold the old pointers.
            for (POSITION pos = list.GetHeadPosition(); pos;)
                delete list.GetNext(pos);
            list.RemoveAll();
        }
        for (const Other& o : k.others)
            AddWidget(o.row, o.col, o.width, o.kind);
        CWidget* w = AddWidget(k.from.row, k.from.col, k.width, k.kind);
        w->m_bSelected = 1;
        grid->m_pCurWidget = w;
        sink.shown.clear();

        dropAt = CellCentre(k.to.row, k.to.col);
        CRect r;
        w->GetRect(&r);
        grid->OnBeginDrag(CPoint(r.left + 2, r.top + 2));

        // A refused drop must leave the widget at its start and show one message; an accepted one
        // shows none.
        const CCellID at = k.placed ? k.to : k.from;
        ASSERT_EQ(widgets().size(), k.others.size() + 1) << "one widget moved, none made";
        CWidget* current = grid->m_pCurWidget;
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(CCellID(current->m_nRow, current->m_nCol), at);
        EXPECT_EQ(current->m_nKind, k.kind);
        EXPECT_TRUE(grid->m_LineWidgets[at.row - 1].Find(current)) << "filed in its first line's list";
        EXPECT_EQ(sink.shown.size(), k.placed ? 0u : 1u);
    }
}

TEST_F(GridInputTest, DroppedTextIsPastedByTheTypingRules)
{
    SetKind(1);
    COleDataSource text;
    text.CacheData(CF_UNICODETEXT, Units(std::u16string(u"x\u9019\0", 3)));
    EXPECT_EQ(DropOn(grid.get(), text, CellCentre(2, 3), Qt::NoModifier), DROPEFFECT_MOVE);
    // Dropped on column 3, the letter takes that cell and the wide character columns 4 and 5.
    EXPECT_EQ(Line(2), Pad(u"..x\u9019>"));
    EXPECT_EQ(grid->GetItemState(2, 3) & CELL_DROPHILITED, 0u);

    COleDataSource big5;
    big5.CacheData(CF_UNICODETEXT, Units(std::u16string(u"\u8FD9\0", 2)));
    // The one character offered is not in Big5, so the drop as a whole is reported as refused,
    // with the single message counted below.
    EXPECT_EQ(DropOn(grid.get(), big5, CellCentre(3, 1), Qt::NoModifier), DROPEFFECT_NONE);
    EXPECT_EQ(Line(3), Pad(u""));
    EXPECT_EQ(sink.shown.size(), 1u);

    // A "Widget" record of another size is no widget drag; without text it is refused.
    COleDataSource odd;
    odd.CacheData(RegisterClipboardFormat(u"Widget"), std::vector<BYTE>(19, 0));
    grid->m_pCurWidget = AddWidget(4, 2, 2, 7);
    grid->m_bWidgetDrag = TRUE;
    EXPECT_EQ(DropOn(grid.get(), odd, CellCentre(2, 9), Qt::NoModifier), DROPEFFECT_NONE);
    grid->m_bWidgetDrag = FALSE;
    EXPECT_EQ(grid->m_LineWidgets[1].GetCount(), 0);

    // Without drag and drop the grid takes no drop.
    grid->m_bAllowDragAndDrop = FALSE;
    // The same text was accepted at the start of this test, so the refusal comes from the switch.
    EXPECT_EQ(DropOn(grid.get(), text, CellCentre(4, 9), Qt::NoModifier), DROPEFFECT_NONE);
}

} // namespace
