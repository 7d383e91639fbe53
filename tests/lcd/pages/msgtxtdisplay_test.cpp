// The message-text display pages beside a running program: the texts and
// widgets of each page, the live redraw, the look, the two character sets,
// and the in-place parameter editor opened by a double click on a value.
#include "properties/sheet_harness.h"

#include "editcommands.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timebase.h"
#include "lcd/gridctrl_param.h"
#include "lcd/pages/msgtxtdisplay.h"
#include "lcd/pages/msgtxtparamdlg.h"
#include "lcd/paramedit.h"
#include "lcd/widget.h"
#include "platform/ui/qtdc.h"
#include "blocks/simclock.h"
#include "resources/msgtextdisplay_ids.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

// Fixture for a simulated program of one message-text block and one delay. SetUp fills the cells
// and widgets, starts the run and lets the view open its sheet, so the tests work on a page built
// from finished data. They reach it through m_page, Grid() and Editor(). Handlers are called
// directly or sent messages, and the results are read back from the grid, the blocks and the saved
// bytes.
class DisplayPageTest : public SheetHarness {
protected:
    std::vector<HarnessBlock> Program() const override { return {{810, 300, 100}, {400, 100, 100}}; }
    void SetUp() override
    {
        // The base set-up has to come first: the loop below searches the document's block list,
        // which is built from Program().
        SheetHarness::SetUp();
        // A global flag, set afresh so that a value left by an earlier test does not carry over.
        g_bFirstMsgTextsSheet = TRUE;
        // With several blocks of type 400 the last one in the list becomes m_delay.
        // EditorValuesTest adds a second such block, and its Block(400) returns the first one, so
        // the two can differ there.
        for (CObject* o : m_pDoc->m_blockList) {
            if (auto* t = dynamic_cast<CBlockMSGTEXT*>(o))
                m_text = t;
            else if (static_cast<CBlockObj*>(o)->m_nType == 400)
                m_delay = static_cast<CBlockObj*>(o);
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // pointers unchecked.
        ASSERT_TRUE(m_text && m_delay);
        m_text->Par2Count() = 4;
        m_text->Cell(0, 1, 1) = u"T";
        m_text->Cell(0, 2, 3) = u"温";
        m_text->Cell(1, 1, 1) = u"S";
        // The delay's time on line 1 of set 1, a copy of it on line 1 of set 2.
        for (int set = 0; set < 2; ++set) {
            auto* w = new CWidget;
            // Column 5 with width 8 ends at 5 + 8 - 1 = 12, so the widget also fits the older
            // page's twelve columns.
            w->m_nRow = 1, w->m_nCol = 5, w->m_nWidth = 8, w->m_nItem = 4, w->m_nKind = 1;
            w->m_pBlock = m_delay, w->m_nBlockNumber = m_delay->m_nNumber;
            m_text->GetWidgetVector(set * 4).Add(w);
        }
        // A time is spread over three parameters: 7 holds the part before the separator, 6 the
        // part after it, and 8 the base (0 is h, 1 is m, 2 is s). This one is 3:00 m, and the
        // tests look for the 3 again after a discarded edit.
        m_delay->m_nPar[7] = 3, m_delay->m_nPar[6] = 0, m_delay->m_nPar[8] = 1;
        // Cleared once the set-up has written to the blocks, so that a later modified flag comes
        // from the run or the page.
        m_pDoc->SetModifiedFlag(FALSE);
        Simulate(TRUE);
        // Input, output and change flag are set by hand, so the refresh below finds them in this
        // state without a simulated cycle having to produce it.
        m_text->m_nPinValue[0] = 1;
        m_text->Q() = 1;
        m_text->m_bEnableChanged = 1;
        // Taken after the last change to the blocks and before the first refresh, so a later
        // comparison shows whether displaying the page altered the program.
        m_stored = SavedBytes();
        // Events are processed after each refresh so that posted work and paints are done before
        // the next one, and before TakePage looks for the sheet.
        for (int paint = 0; paint < 3; ++paint) {
            m_pView->RefreshMessageTextsSheet();
            QApplication::processEvents();
        }
        TakePage();
    }
    // The page the sheet shows now.
    void TakePage()
    {
        auto* sheet = Sheet();
        ASSERT_NE(sheet, nullptr);
        // The program has one message text, so one page is expected. The count is checked before
        // element 0 is read.
        ASSERT_EQ(sheet->m_displayPages.size(), 1U);
        m_page = dynamic_cast<CMsgTxtDisplay*>(sheet->m_displayPages[0]);
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_page->m_Grid.GetSafeHwnd(), nullptr);
    }
    // Gives null when no sheet is open, so callers check the result before using it.
    CAllDisplayMsgTxts* Sheet() { return dynamic_cast<CAllDisplayMsgTxts*>(m_pView->m_pMsgTextsSheet); }
    // The sheet closed and shown afresh, its page first shown now.
    void Reshow()
    {
        // Reopening replaces the sheet, so m_page and any widget pointer taken from the old grid
        // must not be used afterwards. TakePage fetches the new page.
        m_pView->ReopenMessageTextsSheet();
        QApplication::processEvents();
        TakePage();
    }
    CGridCtrl& Grid() { return m_page->m_Grid; }
    // The result is null both when no editor is open and when the open one is of another class.
    // Tests that expect a closed editor therefore look at m_pParamEditor itself.
    CMsgTxtParamDlg* Editor() { return dynamic_cast<CMsgTxtParamDlg*>(Grid().m_pParamEditor); }
    // A double click on the first widget of line 1.
    void DoubleClickValue()
    {
        // A failed assertion here leaves only this helper, not the calling test, which is why
        // callers check Editor() before they use it.
        ASSERT_FALSE(Grid().m_LineWidgets[0].IsEmpty());
        // No mouse message is sent, so the current widget and the display mode that the handler
        // relies on are set here first.
        Grid().m_pCurWidget = Grid().m_LineWidgets[0].GetHead();
        Grid().m_bDisplayMode = TRUE;
        m_page->OnDisplayModeDblClk(&Grid());
    }
    void Key(CWnd* wnd, UINT key)
    {
        // The key goes through the pre-translate step, as in a message loop, so the dialog can
        // take Enter or Escape before the edit control does. The key may close the editor, so wnd
        // must not be used after this call.
        MSG msg{};
        msg.hwnd = wnd->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        AfxPreTranslateMessage(&msg);
    }
    void Click(UINT id) { m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    QImage Picture()
    {
        // A fixed pixel format makes two pictures comparable, since images of different formats
        // compare as unequal.
        QWidget* w = Grid().GetWidget();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The blocks belong to the document and the page to the sheet; the fixture only borrows them.
    CBlockMSGTEXT* m_text = nullptr;
    CBlockObj* m_delay = nullptr;
    CMsgTxtDisplay* m_page = nullptr;
    std::vector<BYTE> m_stored; // the program before the sheet showed
};

TEST_F(DisplayPageTest, ThePageShowsTheTextsWidgetsAndLiveValues)
{
    // Column 0 is the header, so 25 columns give 24 text cells a line.
    EXPECT_EQ(Grid().GetColumnCount(), 25);
    EXPECT_EQ(Grid().GetItemText(1, 1), CString(u"T"));
    // The wide character takes two cells, and each is marked as its half: column 3 the first,
    // column 4 the second.
    EXPECT_TRUE(Grid().GetItemState(2, 3) & CELL_WIDE_FIRST);
    EXPECT_TRUE(Grid().GetItemState(2, 4) & CELL_WIDE_SECOND);
    EXPECT_TRUE(Grid().m_bDisplayMode);
    EXPECT_EQ(Grid().GetGridOwner(), static_cast<IGridOwner*>(m_page));
    EXPECT_EQ(m_page->GetGridView(), static_cast<IBlockView*>(m_pView));
    EXPECT_EQ(g_nMsgTextDisplayLook, 0);
    // The set on show sits in m_LineWidgets by line, while m_CharSetWidgets is indexed by set and
    // then line. Both sets are loaded at once, so the copy for set 2 is there before anyone
    // switches to it.
    ASSERT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(Grid().m_CharSetWidgets[1][0].GetCount(), 1);
    // The copies are the page's own, fitted to their cells: the block keeps its widgets and bytes.
    EXPECT_NE(static_cast<CObject*>(Grid().m_LineWidgets[0].GetHead()), m_text->GetWidgetVector(0)[0]);
    // The cells of the widget placed at column 5 with width 8, from which the expected rectangle
    // is worked out.
    CCellRange cells(1, 5, 1, 12);
    CRect fitted;
    ASSERT_TRUE(Grid().GetCellRangeRect(&cells, &fitted));
    EXPECT_EQ(Grid().m_LineWidgets[0].GetHead()->m_rect, fitted);
    EXPECT_EQ(Grid().m_CharSetWidgets[1][0].GetHead()->m_rect, fitted);
    // The block's own widget still has an empty rectangle: fitting touched the page's copy, not
    // the original.
    EXPECT_EQ(static_cast<CWidget*>(m_text->GetWidgetVector(0)[0])->m_rect, CRect());
    EXPECT_EQ(SavedBytes(), m_stored);
    EXPECT_FALSE(m_pDoc->IsModified());

    // The timer redraws what the running block holds now.
    const QImage before = Picture();
    // The block is changed directly, as a running program would change it. The display state of -2
    // is also what the editor leaves behind after storing a new time.
    m_delay->m_nPar[7] = 45;
    m_delay->m_nDisplayState = -2;
    // Calling the handler avoids waiting for the real timer.
    m_page->OnTimer(MSGTXT_DISPLAY_TIMER);
    QApplication::processEvents();
    EXPECT_NE(Picture(), before);
}

// A refresh repaints the parts of the widgets whose look changed, over the
// cells a full paint left: the result is the full paint's, also where a
// scope's trace runs on past its rectangle.
TEST_F(DisplayPageTest, TheRefreshRepaintsWhatChangedAsAFullPaintWould)
{
    CGridCtrl& grid = Grid();
    const auto add = [&](int kind, CBlockObj* block, int line, int col, int width, int lines) {
        auto* w = new CWidget;
        w->m_nKind = kind, w->m_pBlock = block, w->m_nBlockNumber = block->m_nNumber, w->m_nItem = 4;
        w->m_nRow = line, w->m_nCol = col, w->m_nWidth = width, w->m_nMin = 0, w->m_nMax = 100;
        CCellRange range(line, col, line + lines - 1, col + width - 1);
        grid.GetCellRangeRect(&range, &w->m_rect);
        grid.m_LineWidgets[line - 1].AddTail(w);
        return w;
    };
    const CWidget* value = grid.m_LineWidgets[0].GetHead();
    const CWidget* bar = add(WK_BARGRAPH, m_text, 1, 15, 6, 1);
    CWidget* scope = add(WK_SCOPE, m_delay, 2, 1, 6, 3);
    // A full buffer of the range's top value, so the trace is already complete before the next
    // sample arrives.
    scope->m_Samples.assign(WIDGET_SCOPE_SAMPLES, 100.0);
    scope->m_nSamplePos = 90; // the next sample lands right of the scope's cells
    const CWidget* pointer = add(WK_POINTER, m_text, 2, 14, 8, 3);
    // Checks the premise of the test. The trace starts a third of the width in and moves two
    // pixels a sample, so sample 91 lies 182 pixels further on. That is past the right edge as
    // long as the scope is narrower than 273 pixels.
    ASSERT_GT(scope->m_rect.left + 2 * scope->m_rect.Width() / 6 + 2 * 91, scope->m_rect.right);
    // With this setting no sample is due right after the clock is reset, but one is after the
    // advance by 100 below.
    m_pDoc->m_MsgTextSettings[MTS_SCOPE_TIME] = 10;

    CRect client;
    grid.GetClientRect(&client);
    // The image is taken by value, so the caller's picture stays as it was and can serve as the
    // base of another paint. An empty list of parts means no clipping, that is, a full paint.
    const auto paint = [&](QImage image, const std::vector<CRect>& parts) {
        CQtDC dc(&image);
        if (!parts.empty())
            dc.SelectClipRects(parts);
        grid.OnDraw(&dc);
        return image;
    };
    const QImage blank(client.Width(), client.Height(), QImage::Format_RGB32);
    // The clock is shared by the whole process. It is reset here for a known start, and again at
    // the end so that the advance does not reach other tests.
    ProcessSimClock().Reset();
    std::vector<CRect> parts;
    // The call replaces the list and remembers what it reported, so the next call returns just
    // what has changed since. The bar and the pointer were added a moment ago and have to be in
    // this first list.
    grid.TakeChangedWidgetRects(&parts);
    for (const CWidget* w : {bar, pointer})
        EXPECT_NE(std::find(parts.begin(), parts.end(), w->GetPaintRect()), parts.end()) << "a widget not seen before";
    const QImage before = paint(blank, {});
    grid.TakeChangedWidgetRects(&parts);
    EXPECT_TRUE(parts.empty()) << "nothing changed, and the scope has no sample due";

    m_delay->m_nPar[7] = 45;
    m_delay->m_nDisplayState = -2;
    ProcessSimClock().Advance(100);
    grid.TakeChangedWidgetRects(&parts);
    EXPECT_EQ(parts, (std::vector<CRect>{value->GetPaintRect(), scope->GetPaintRect()}));
    // The refresh is clipped to the changed parts and drawn over the old picture, the full paint
    // over the blank one. Anything of the trace left outside the scope's part would make the two
    // differ.
    const QImage refreshed = paint(before, parts);
    const QImage full = paint(blank, {});
    // Without this check, the comparison below would also pass if neither paint showed the change.
    EXPECT_NE(refreshed, before);
    EXPECT_EQ(refreshed, full);
    ProcessSimClock().Reset();
}

// Opening a second program makes its view the active one. A page built at that moment has to take
// its view and widgets from its own program, not from whichever is active.
TEST_F(DisplayPageTest, APageFirstShownWhileAnotherProgramIsActiveShowsItsOwn)
{
    CZorelDoc other;
    other.OnNewDocument();
    other.m_Machine.MachineType = 0x5388;
    CZorelView* otherView = SaveAndOpen(other, m_folder.FilePath(u"other.qfb"));
    ASSERT_NE(otherView, nullptr);
    Reshow();
    // Confirms the premise: the other view is still active after the sheet was reopened.
    ASSERT_EQ(GetActiveBlockView(), static_cast<IBlockView*>(otherView));
    EXPECT_EQ(m_page->GetGridView(), static_cast<IBlockView*>(m_pView));
    EXPECT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(Grid().m_CharSetWidgets[1][0].GetCount(), 1);
}

TEST_F(DisplayPageTest, TheOlderPageShowsTwelveColumnsOfOneSetWithoutPairs)
{
    // The machine type is changed before the reshow because the kind of page is settled when the
    // sheet is built. The "E" goes into column 12, the last one this page has.
    m_pDoc->m_Machine.MachineType = 0x4188;
    m_text->Cell(0, 1, 12) = u"E";
    Reshow();
    EXPECT_EQ(dynamic_cast<CMsgTxtDisplay_New*>(m_page), nullptr);
    EXPECT_EQ(Grid().GetColumnCount(), 13);
    EXPECT_EQ(Grid().GetItemText(1, 12), CString(u"E"));
    EXPECT_EQ(Grid().GetItemText(2, 3), CString(u"温"));
    // Here the wide character stays in its single cell, so neither column 3 nor column 4 is marked
    // as half of a pair.
    EXPECT_FALSE(Grid().GetItemState(2, 3) & CELL_WIDE_FIRST);
    EXPECT_FALSE(Grid().GetItemState(2, 4) & CELL_WIDE_SECOND);
    EXPECT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    // The block still holds a widget for set 2, but this page shows one set and does not load it.
    EXPECT_TRUE(Grid().m_CharSetWidgets[1][0].IsEmpty());
}

TEST_F(DisplayPageTest, TheEditorFollowsTheSheetAndANotificationClosesIt)
{
    CAllDisplayMsgTxts* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    // Compared in screen coordinates, because the widget's rectangle inside the grid stays the
    // same when the sheet moves.
    auto widgetAt = [&] {
        CRect r = Grid().m_LineWidgets[0].GetHead()->m_rect;
        Grid().ClientToScreen(&r);
        return r.TopLeft();
    };
    auto editorAt = [&] {
        CRect r;
        Editor()->GetWindowRect(&r);
        return r.TopLeft();
    };
    const CPoint before = widgetAt();
    EXPECT_EQ(editorAt(), before);
    CRect frame;
    sheet->GetWindowRect(&frame);
    sheet->SetWindowPos(nullptr, frame.left + 40, frame.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    QApplication::processEvents();
    // Makes sure the sheet really moved by the full offset; otherwise an editor that stayed put
    // would pass the next check.
    ASSERT_EQ(widgetAt(), before + CPoint(40, 30));
    EXPECT_EQ(editorAt(), widgetAt());

    // Any notification to the sheet closes the editor without writing.
    Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"9");
    // The code is the one a tab control sends before it changes pages. The 9 typed above must not
    // reach the delay, which keeps its 3.
    NMHDR hdr{};
    hdr.code = TCN_SELCHANGING;
    sheet->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 3);
}

TEST_F(DisplayPageTest, EnterStoresTheTimeEscapeAndAReferenceDoNot)
{
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    CWnd* edit = Editor()->GetDlgItem(PED_EDIT_A);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(u"7");
    // Escape comes first, while the delay still has its initial time, so the 7 must vanish without
    // a trace in the block or the modified flag.
    Key(edit, VK_ESCAPE);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 3);
    EXPECT_FALSE(m_pDoc->IsModified());

    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"5");
    static_cast<CComboBox*>(Editor()->GetDlgItem(PED_COMBO))->SetCurSel(2); // "s"
    Key(Editor()->GetDlgItem(PED_EDIT_A), VK_RETURN);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 5);
    EXPECT_EQ(m_delay->m_nPar[8], 2);
    // Storing a changed time sets the display state too, whereas Enter on an unchanged value
    // leaves it alone.
    EXPECT_EQ(m_delay->m_nDisplayState, -2);
    // Closing after the run asks to save what the editor wrote.
    EXPECT_TRUE(m_pDoc->IsModified());

    // A refused entry says why and keeps the value.
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    // The second field ends at 59, so 60 is refused. The base is switched from s to m in the same
    // entry and would be valid by itself; parameter 8 staying at 2 shows that a refused entry is
    // not stored in part.
    Editor()->GetDlgItem(PED_EDIT_B)->SetWindowText(u"60");
    static_cast<CComboBox*>(Editor()->GetDlgItem(PED_COMBO))->SetCurSel(1);
    Key(Editor()->GetDlgItem(PED_EDIT_A), VK_RETURN);
    ASSERT_FALSE(m_boxes.Boxes().empty());
    EXPECT_EQ(m_boxes.Boxes().back().text, CString(u"Please enter an integer between 0 and 59"));
    EXPECT_EQ(m_delay->m_nPar[8], 2);

    // A time taken from another block opens nothing.
    m_delay->RefInUse(0) = 1;
    DoubleClickValue();
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
}

TEST_F(DisplayPageTest, DetailsAndTheSetSwitchCloseTheEditorFirst)
{
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    // While the editor is open, the first click just closes it and the look stays 0. The second
    // click changes the look to 1.
    Click(IDC_MTD_DETAILS);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(g_nMsgTextDisplayLook, 0);
    Click(IDC_MTD_DETAILS);
    EXPECT_EQ(g_nMsgTextDisplayLook, 1);

    // The switch deletes the shown widgets: the editor goes first, writing nothing.
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"9");
    // These two samples mark this very widget: finding them after the switch there and back shows
    // that it was kept and not copied anew from the block.
    Grid().m_LineWidgets[0].GetHead()->m_Samples = {1.0, 2.0};
    m_page->ShowCharSet(1);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 3);
    EXPECT_EQ(Grid().GetItemText(1, 1), CString(u"S"));
    // Set 2 has no wide character at this place, so the mark left by set 1 has to be gone.
    EXPECT_FALSE(Grid().GetItemState(2, 3) & CELL_WIDE_FIRST);
    // Back again: the set-1 widget keeps what it had drawn.
    m_page->ShowCharSet(0);
    ASSERT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(Grid().m_LineWidgets[0].GetHead()->m_Samples.size(), 2U);
    EXPECT_EQ(Grid().GetItemText(1, 1), CString(u"T"));
}

TEST_F(DisplayPageTest, CopyCutAndPasteGoToTheGrid) { CheckEditCommandsReachTheGrid(m_page, Grid()); }

// Each spin takes its own cell beside its edit, so the value stays in sight.
TEST_F(DisplayPageTest, TheEditorsEditsAndSpinsSitSideBySide)
{
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    for (auto [edit, spin] : {std::pair{PED_EDIT_A, PED_SPIN_A}, std::pair{PED_EDIT_B, PED_SPIN_B}}) {
        CRect e, s;
        Editor()->GetDlgItem(edit)->GetWindowRect(&e);
        Editor()->GetDlgItem(spin)->GetWindowRect(&s);
        // A lower bound on the edit's width, so that a spin cannot squeeze it out; the next check
        // rules out an overlap.
        EXPECT_GT(e.Width(), s.Width() / 2) << edit;
        EXPECT_LE(e.right, s.left) << edit;
    }
    // The time base takes the free cells after the last spin, so "h", "m" or "s" shows.
    CRect spin, base, widget;
    Editor()->GetDlgItem(PED_SPIN_B)->GetWindowRect(&spin);
    Editor()->GetDlgItem(PED_COMBO)->GetWindowRect(&base);
    Editor()->GetWindowRect(&widget);
    // The base starts after the last spin, is at least three spins wide and ends less than or
    // exactly one spin short of the widget's edge. With a spin 8 pixels wide, that means 24 pixels
    // or more and a gap of at most 8.
    EXPECT_GE(base.left, spin.right);
    EXPECT_GE(base.Width(), 3 * spin.Width());
    EXPECT_GE(base.right, widget.right - spin.Width());
}

} // namespace

namespace {

// A program with one block of each kind the editor edits, beside the message text.
class EditorValuesTest : public DisplayPageTest {
protected:
    // Kept as a function-local static, because Program() needs the list while the base set-up is
    // still building the document.
    static const std::vector<int>& Kinds()
    {
        static const std::vector<int> kinds = {
            400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 800, 801, 802, 803, 804, 806, 807,
            815, 816, 817, 818, 819, 820, 821, 822, 834, 835, 836, 837, 838, 839, 841, 842, 843, 844, 845, 846, 848,
            849, 850, 851, 852, 854, 862, 863, 864, 865, 869, 870, 871, 872, 873, 874, 875, 876, 877, 878, 879};
        return kinds;
    }
    std::vector<HarnessBlock> Program() const override
    {
        // The base program stays in front, so the inherited set-up still finds its message text
        // and delay.
        std::vector<HarnessBlock> blocks = DisplayPageTest::Program();
        int n = 0;
        for (int type : Kinds()) {
            // Eight blocks to a row, 60 apart: the ninth, n = 8, lands at (100, 260). The rows
            // start at 200, below the two blocks of the base program at 100.
            blocks.push_back({type, 100 + (n % 8) * 60, 200 + (n / 8) * 60});
            ++n;
        }
        return blocks;
    }
    // Returns the first block of the type in list order, or null if there is none.
    CBlockObj* Block(int type)
    {
        for (CObject* o : m_pDoc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nType == type)
                return static_cast<CBlockObj*>(o);
        return nullptr;
    }
    // The shown widget of line 1 now shows item of the block (listPosition: the
    // item's place in the kind's item list); a double click opens the editor.
    CMsgTxtParamDlg* Open(CBlockObj* block, int item, int listPosition = 0)
    {
        CWidget* w = Grid().m_LineWidgets[0].GetHead();
        w->m_pBlock = block, w->m_nBlockNumber = block->m_nNumber, w->m_nItem = item, w->m_nKind = listPosition;
        DoubleClickValue();
        return Editor();
    }
    // What a control of the open editor shows: an edit's text, a combo box's
    // chosen entry, "1" or "0" for a check box.
    CString Shown(int id)
    {
        // A missing control reads "(none)", which keeps it apart from an empty one. A combo box
        // without a choice gives empty text.
        CWnd* wnd = Editor()->GetDlgItem(id);
        if (!wnd)
            return u"(none)";
        CString text;
        if (auto* combo = dynamic_cast<CComboBox*>(wnd)) {
            if (combo->GetCurSel() >= 0)
                combo->GetLBText(combo->GetCurSel(), text);
        } else if (auto* check = dynamic_cast<CButton*>(wnd)) {
            text = check->GetCheck() == BST_CHECKED ? u"1" : u"0";
        } else {
            wnd->GetWindowText(text);
        }
        return text;
    }
    // Some items, such as the time zone, have a combo box and no first edit field. The key then
    // goes to the editor window itself.
    void Enter() { Key(Editor()->GetDlgItem(PED_EDIT_A) ? Editor()->GetDlgItem(PED_EDIT_A) : Editor(), VK_RETURN); }
};

// The cast is unchecked, so it may be used only on blocks that really are CBlockAnalog. The table
// below calls it for kinds 803, 804, 806, 807 and 818.
CBlockAnalog& Analog(CBlockObj& b) { return static_cast<CBlockAnalog&>(b); }

// Each field opens with the running block's own value, and Enter on it
// unchanged writes nothing and leaves the program unmodified.
TEST_F(EditorValuesTest, EveryFieldOpensWithTheBlocksValueAndEnterKeepsIt)
{
    using Setup = std::function<void(CBlockObj&)>;
    // Each row is run for all its kinds: setup writes the value into the block, and shown lists
    // what the controls must then display. The item alone does not fix the source. Item 5 reads
    // parameters 7, 6 and 8 for kind 401 but 16, 15 and 17 for 408, and item 118 is decimal for
    // 834, hexadecimal for 838 and a real number for 865.
    const struct {
        const char* name;
        std::vector<int> kinds;
        int item;
        Setup setup;
        std::vector<std::pair<int, const char16_t*>> shown;
    } rows[] = {
        {"first time", {400, 403}, 4, [](CBlockObj& b) { b.m_nPar[7] = 12, b.m_nPar[6] = 34, b.m_nPar[8] = 1; },
         {{PED_EDIT_A, u"12"}, {PED_EDIT_B, u"34"}, {PED_COMBO, u"m"}}},
        {"off-delay time", {401}, 5, [](CBlockObj& b) { b.m_nPar[7] = 12, b.m_nPar[6] = 34, b.m_nPar[8] = 1; },
         {{PED_EDIT_A, u"12"}, {PED_EDIT_B, u"34"}, {PED_COMBO, u"m"}}},
        {"one time", {404}, 7, [](CBlockObj& b) { b.m_nPar[7] = 8, b.m_nPar[6] = 5, b.m_nPar[8] = 2; },
         {{PED_EDIT_A, u"8"}, {PED_EDIT_B, u"5"}, {PED_COMBO, u"s"}}},
        {"PWM period", {819}, 116, [](CBlockObj& b) { b.m_nPar[7] = 8, b.m_nPar[6] = 5, b.m_nPar[8] = 2; },
         {{PED_EDIT_A, u"8"}, {PED_EDIT_B, u"5"}, {PED_COMBO, u"s"}}},
        {"TL", {402}, 7, [](CBlockObj& b) { b.m_nPar[16] = 17, b.m_nPar[15] = 25, b.m_nPar[17] = 0; },
         {{PED_EDIT_A, u"17"}, {PED_EDIT_B, u"25"}, {PED_COMBO, u"h"}}},
        {"interpulse", {405, 406}, 39, [](CBlockObj& b) { b.m_nPar[16] = 3, b.m_nPar[15] = 50, b.m_nPar[17] = 2; },
         {{PED_EDIT_A, u"3"}, {PED_EDIT_B, u"50"}, {PED_COMBO, u"s"}}},
        {"max on delay", {407}, 10, [](CBlockObj& b) { b.m_nPar[7] = 40, b.m_nPar[6] = 1, b.m_nPar[8] = 1; },
         {{PED_EDIT_A, u"40"}, {PED_EDIT_B, u"1"}, {PED_COMBO, u"m"}}},
        {"second time", {408}, 5, [](CBlockObj& b) { b.m_nPar[16] = 2, b.m_nPar[15] = 30, b.m_nPar[17] = 2; },
         {{PED_EDIT_A, u"2"}, {PED_EDIT_B, u"30"}, {PED_COMBO, u"s"}}},
        {"permanent light", {409}, 14, [](CBlockObj& b) { b.m_nPar[7] = 15, b.m_nPar[6] = 0, b.m_nPar[8] = 1; },
         {{PED_EDIT_A, u"15"}, {PED_EDIT_B, u"0"}, {PED_COMBO, u"m"}}},
        {"yearly off", {411}, 36, [](CBlockObj& b) { b.m_nPar[16] = 11, b.m_nPar[15] = 30; },
         {{PED_MONTH, u"11"}, {PED_DAY, u"30"}}},
        {"longitude", {412}, 75, [](CBlockObj& b) { b.m_nPar[7] = 1, b.m_nPar[16] = 123, b.m_nPar[21] = 45, b.m_nPar[23] = 6; },
         {{PED_COMBO, u"W"}, {PED_EDIT_A, u"123"}, {PED_EDIT_B, u"45"}, {PED_EDIT_C, u"6"}}},
        {"latitude", {412}, 76, [](CBlockObj& b) { b.m_nPar[6] = 1, b.m_nPar[15] = 48, b.m_nPar[20] = 8, b.m_nPar[22] = 59; },
         {{PED_COMBO, u"S"}, {PED_EDIT_A, u"48"}, {PED_EDIT_B, u"8"}, {PED_EDIT_C, u"59"}}},
        {"time zone", {412}, 77, [](CBlockObj& b) { b.m_nPar[17] = 14; }, {{PED_COMBO, u"GMT(-2)"}}},
        {"stopwatch base", {413}, 80, [](CBlockObj& b) { b.m_nPar[8] = 3; }, {{PED_COMBO, u"10 milliseconds"}}},
        {"counter", {800}, 16, [](CBlockObj& b) { b.m_llRun = 1234; }, {{PED_EDIT_A, u"1234"}}},
        {"off threshold", {800}, 18, [](CBlockObj& b) { b.m_nPar[16] = 777; }, {{PED_EDIT_A, u"777"}}},
        {"maintenance interval", {801}, 65, [](CBlockObj& b) { b.m_nPar[7] = 1200, b.m_nPar[6] = 30; },
         {{PED_EDIT_A, u"1200"}, {PED_EDIT_B, u"30"}, {PED_COMBO, u"h"}}},
        {"frequency on", {802}, 37, [](CBlockObj& b) { b.m_nPar[7] = 150; }, {{PED_EDIT_A, u"150"}}},
        {"analog on", {803, 804, 806}, 24, [](CBlockObj& b) { Analog(b).m_nThreshold1 = -1500; }, {{PED_EDIT_A, u"-1500"}}},
        {"differential", {807}, 31, [](CBlockObj& b) { Analog(b).m_nThreshold2 = 250; }, {{PED_EDIT_A, u"250"}}},
        {"comparator V3", {815, 816}, 73, [](CBlockObj& b) { b.m_nPar[21] = -300; }, {{PED_EDIT_A, u"-300"}}},
        {"ramp largest", {817}, 105, [](CBlockObj& b) { b.m_nPar[16] = 5000; }, {{PED_EDIT_A, u"5000"}}},
        {"ramp speed", {817}, 107, [](CBlockObj& b) { b.m_nPar[7] = 250; }, {{PED_EDIT_A, u"250"}}},
        {"PI SP", {818}, 110, [](CBlockObj& b) { Analog(b).m_nThreshold1 = 3000; }, {{PED_EDIT_A, u"3000"}}},
        {"PI Mq", {818}, 113, [](CBlockObj& b) { Analog(b).m_nThreshold2 = 4000; }, {{PED_EDIT_A, u"4000"}}},
        {"PI TI", {818}, 112,
         [](CBlockObj& b) { Analog(b).m_nPiSetting = 6, Analog(b).m_nTiMinutes = 5, Analog(b).m_nTiSeconds = 30; },
         {{PED_EDIT_A, u"5"}, {PED_EDIT_B, u"30"}}},
        {"PI KC", {818}, 111, [](CBlockObj& b) { Analog(b).m_nPiSetting = 6, Analog(b).m_dKc = 2.5; }, {{PED_EDIT_A, u"2.5"}}},
        {"filter samples", {820}, 88, [](CBlockObj& b) { b.m_nPar[8] = 3; }, {{PED_COMBO, u"64"}}},
        {"max/min mode", {821}, 95, [](CBlockObj& b) { b.m_nPar[7] = 2; }, {{PED_EDIT_A, u"2"}}},
        {"sampling time", {822}, 91, [](CBlockObj& b) { b.m_nPar[7] = 12, b.m_nPar[8] = 1; },
         {{PED_EDIT_A, u"12"}, {PED_COMBO, u"Hours"}}},
        {"samples", {822}, 92, [](CBlockObj& b) { b.m_nPar[7] = 12, b.m_nPar[8] = 1, b.m_nPar[6] = 500; }, {{PED_EDIT_A, u"500"}}},
        {"shift", {834, 835, 836, 837, 854}, 118, [](CBlockObj& b) { b.m_nPar[7] = 9; }, {{PED_EDIT_A, u"9"}}},
        {"random", {846}, 118, [](CBlockObj& b) { b.m_nPar[7] = 1234; }, {{PED_EDIT_A, u"1234"}}},
        {"mask", {838, 839, 841, 842, 843}, 118, [](CBlockObj& b) { b.m_nPar[7] = 0x1A2B; }, {{PED_EDIT_A, u"1A2B"}}},
        {"data mode", {844, 845}, 95, [](CBlockObj& b) { b.m_nPar[7] = 2; }, {{PED_COMBO, u"Average"}}},
        {"data number", {844}, 121, [](CBlockObj& b) { b.m_nPar[16] = 17; }, {{PED_EDIT_A, u"17"}}},
        {"encoder source", {848}, 130, [](CBlockObj& b) { b.m_nPar[21] = 1; }, {{PED_COMBO, u"I2&I3"}}},
        {"encoder on", {848}, 141, [](CBlockObj& b) { b.m_nPar[7] = -4321; }, {{PED_EDIT_A, u"-4321"}}},
        {"encoder counter", {848}, 144, [](CBlockObj& b) { b.m_llRun = 98765; }, {{PED_EDIT_A, u"98765"}}},
        {"steps", {849, 850}, 127, [](CBlockObj& b) { b.m_nPar[21] = 5000; }, {{PED_EDIT_A, u"5000"}}},
        {"pulse width", {851, 852}, 138, [](CBlockObj& b) { b.m_nPar[16] = 70; }, {{PED_EDIT_A, u"70"}}},
        {"modulo", {862, 863}, 118, [](CBlockObj& b) { b.m_nPar[7] = -25; }, {{PED_EDIT_A, u"-25"}}},
        {"logarithm base", {864}, 122, [](CBlockObj& b) { b.m_nPar[8] = 2; }, {{PED_COMBO, u"10"}}},
        {"logarithm amplified", {864}, 123, [](CBlockObj& b) { b.m_dPar = -12.5; }, {{PED_EDIT_A, u"-12.5"}}},
        {"real", {865, 869, 870, 873, 874, 875, 876, 877, 878, 879}, 118, [](CBlockObj& b) { b.m_dPar = 3.25; },
         {{PED_EDIT_A, u"3.25"}}},
        {"fixed point", {871, 872}, 118, [](CBlockObj& b) { b.m_nPar[8] = 4; }, {{PED_COMBO, u"4"}}},
    };
    for (const auto& row : rows) {
        for (int type : row.kinds) {
            SCOPED_TRACE(testing::Message() << row.name << " " << type);
            CBlockObj* block = Block(type);
            ASSERT_NE(block, nullptr);
            row.setup(*block);
            // The snapshot follows setup, so a difference afterwards comes from the editor. The
            // fields read next are compared on their own, so the check does not depend on their
            // being part of the saved bytes.
            const std::vector<BYTE> before = SavedBytes();
            const LONGLONG run = block->m_llRun;
            const double real = block->m_dPar;
            const int state = block->m_nDisplayState;
            const size_t boxes = m_boxes.Boxes().size();
            m_pDoc->SetModifiedFlag(FALSE);
            // Shown() and Enter() use the editor without checking it, so a failure to open has to
            // end the test here.
            ASSERT_NE(Open(block, row.item), nullptr);
            for (const auto& [id, text] : row.shown)
                EXPECT_EQ(Shown(id), CString(text)) << id;
            Enter();
            EXPECT_EQ(Grid().m_pParamEditor, nullptr);
            // No new message box means the block's own value was accepted as a valid entry.
            EXPECT_EQ(m_boxes.Boxes().size(), boxes);
            EXPECT_TRUE(SavedBytes() == before);
            EXPECT_EQ(block->m_llRun, run);
            // An exact comparison is intended: an unchanged entry must not write back a number
            // that was turned into text and read again.
            EXPECT_EQ(block->m_dPar, real);
            EXPECT_EQ(block->m_nDisplayState, state);
            EXPECT_FALSE(m_pDoc->IsModified());
        }
    }
}

// The cam an edit changes is the item's place in the weekly timer's item list
// (three to a cam), wherever the widget sits in its line.
TEST_F(EditorValuesTest, AWeeklyTimeChangesItsOwnCamOnly)
{
    auto* timer = static_cast<CBlockTime*>(Block(410));
    ASSERT_NE(timer, nullptr);
    // Hour and minute for each cam. The off times below come to 21:00, 22:10 and 23:20, so no two
    // times are alike and an edit of the wrong cam shows up.
    const int on[3][2] = {{8, 5}, {17, 30}, {20, 0}};
    for (int cam = 0; cam < 3; ++cam) {
        timer->m_nOnTime[cam][0] = on[cam][0], timer->m_nOnTime[cam][1] = on[cam][1], timer->m_bOnUnset[cam] = 0;
        timer->m_nOffTime[cam][0] = 21 + cam, timer->m_nOffTime[cam][1] = 10 * cam, timer->m_bOffUnset[cam] = 0;
    }
    // Line 2 holds On Time2, Off Time3, Weekday1, On Time1: not in item order.
    const struct {
        // The position divided by three gives the cam, and the remainder the weekday, on or off
        // entry. Position 4 is cam 1 with remainder 1, the on time of the second cam; position 8
        // is cam 2 with remainder 2, the off time of the third.
        int item, listPosition;
    } shown[] = {{45, 4}, {49, 8}, {15, 0}, {42, 1}};
    int column = 1;
    for (const auto& s : shown) {
        auto* w = new CWidget;
        w->m_nRow = 2, w->m_nCol = column, w->m_nWidth = 6, w->m_nItem = s.item, w->m_nKind = s.listPosition;
        w->m_pBlock = timer, w->m_nBlockNumber = timer->m_nNumber;
        m_text->GetWidgetVector(1).Add(w);
        // Six columns each put the widgets at 1, 7, 13 and 19, and the last one ends on column 24,
        // the end of the line.
        column += 6;
    }
    // The widgets were added to the block, while the page shows copies made when it was built, so
    // it has to be built again.
    Reshow();
    ASSERT_EQ(Grid().m_LineWidgets[1].GetCount(), 4);
    auto openAt = [&](int index) {
        int i = 0;
        for (CWidget* w : Grid().m_LineWidgets[1])
            if (i++ == index)
                Grid().m_pCurWidget = w;
        Grid().m_bDisplayMode = TRUE;
        m_page->OnDisplayModeDblClk(&Grid());
        return Editor();
    };
    // Flattens the times to four numbers a cam: on hour, on minute, off hour, off minute. One
    // comparison then covers all three cams.
    auto onTimes = [&] {
        std::vector<int> out;
        for (int cam = 0; cam < 3; ++cam)
            out.insert(out.end(), {timer->m_nOnTime[cam][0], timer->m_nOnTime[cam][1], timer->m_nOffTime[cam][0],
                                   timer->m_nOffTime[cam][1]});
        return out;
    };
    const struct {
        const char* name;
        int index;
        const char16_t *hour, *minute; // shown on opening
        int cam;
        bool onTime;
    } rows[] = {
        {"On Time2", 0, u"17", u"30", 1, true},
        {"Off Time3", 1, u"23", u"20", 2, false},
        {"On Time1", 3, u"8", u"5", 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(openAt(row.index), nullptr);
        EXPECT_EQ(Shown(PED_EDIT_A), CString(row.hour));
        EXPECT_EQ(Shown(PED_EDIT_B), CString(row.minute));
        // Read again for each row, so the changes made by earlier rows are part of what is
        // expected.
        std::vector<int> expected = onTimes();
        // Off Time3 is cam 2, so its hour is at 2 * 4 + 2 = 10 and its minute at 11. On Time2 uses
        // 4 and 5.
        expected[static_cast<size_t>(row.cam * 4 + (row.onTime ? 0 : 2))] = 18;
        expected[static_cast<size_t>(row.cam * 4 + (row.onTime ? 1 : 3))] = 0;
        Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"18");
        Editor()->GetDlgItem(PED_EDIT_B)->SetWindowText(u"0");
        Enter();
        EXPECT_EQ(onTimes(), expected);
    }
    // Weekday1 shows and changes cam 1's days.
    timer->m_bWeekDay[0][1] = 1; // Monday
    // Index 2 is the third widget of the line, Weekday1. The first check box stands for day index
    // 1 and the next one for day index 2.
    ASSERT_NE(openAt(2), nullptr);
    EXPECT_EQ(Shown(PED_CHECK_FIRST), CString(u"1"));
    EXPECT_EQ(Shown(PED_CHECK_FIRST + 1), CString(u"0"));
    static_cast<CButton*>(Editor()->GetDlgItem(PED_CHECK_FIRST + 1))->SetCheck(BST_CHECKED);
    Enter();
    EXPECT_EQ(timer->m_bWeekDay[0][2], 1);
    // The same day of the other two cams must still be off.
    EXPECT_EQ(timer->m_bWeekDay[1][2] + timer->m_bWeekDay[2][2], 0);
}

} // namespace
