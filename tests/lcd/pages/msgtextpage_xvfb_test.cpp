// The newer series' message-text page in its real sheet on a private Xvfb:
// English and Chinese typed by xdotool into the focused grid go through the
// keyboard path into the cells that OK stores, Copy sent to the page gives
// xclip in another process the cells' text, and text xclip put on the
// clipboard is pasted into the cells. Skipped when Xvfb, xclip or xdotool is
// missing.
#include "msgtextpage_fixture.h"
#include "support/private_x.h"
#include "support/x_peers.h"

#include "platform/clipboard.h"
#include "platform/ui/qtclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class PageOnX : public MsgTextPageTest {
protected:
    // The X keyboard goes to the sheet, the sheet's to the grid: the pointer
    // rests on the cell (no window manager: focus follows the pointer) and
    // the sheet's window takes the X focus.
    static void FocusGrid(CMsgTextPageBase& page, int row, int col)
    {
        QWidget* client = page.m_Grid.GetClientWidget();
        QWidget* top = client->window();
        ASSERT_TRUE(WaitFor([top] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
        page.m_Grid.SetFocusCell(row, col);
        CRect cell;
        ASSERT_TRUE(page.m_Grid.GetCellRect(row, col, &cell));
        const QPoint at = client->mapToGlobal(QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "windowfocus",
                              "--sync", std::to_string(top->winId())}),
                  0);
        top->activateWindow();
        page.m_Grid.SetFocus();
        ASSERT_TRUE(WaitFor([client] { return client->hasFocus(); })) << "the grid never got the keyboard focus";
    }
    // Cells 1-24 of a row: '.' empty, '>' a second half, else the text.
    static std::u16string Cells(CGridCtrl& grid, int row)
    {
        std::u16string s;
        for (int c = 1; c < 25; ++c) {
            const CString t = grid.GetItemText(row, c);
            if (grid.GetItemState(row, c) & CELL_WIDE_SECOND)
                s += t.IsEmpty() ? u">" : u"!";
            else
                s += t.IsEmpty() ? u"." : t.str();
        }
        return s;
    }
    static std::u16string Pad(std::u16string s) { return s.append(24 - s.size(), u'.'); }
    // The block's stored row of set 1, as Cells shows a row.
    std::u16string StoredCells(int row) const
    {
        std::u16string s;
        for (int c = 1; c < 25; ++c)
            s += text->m_strCells[0][row][c].IsEmpty() ? u"." : text->m_strCells[0][row][c].str();
        return s;
    }
};

// ---- run on the private X server

TEST_F(PageOnX, DISABLED_TypedEnglishAndChineseFillTheCellsThatOkStores)
{
    // Unicode keysyms: 0x01000000 and the code point.
    ASSERT_TRUE(BindKeysyms({0x1006E29, 0x1005EA6}));
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        FocusGrid(page, 1, 1);
        ASSERT_EQ(RunProgram({"xdotool", "type", "Temp \xE6\xB8\xA9\xE5\xBA\xA6"}), 0);
        EXPECT_TRUE(WaitFor([&] { return page.m_Grid.GetFocusCell() == CCellID(1, 10); }));
        EXPECT_EQ(Cells(page.m_Grid, 1), Pad(u"Temp \u6E29>\u5EA6>"));
        EXPECT_TRUE(page.m_Grid.GetItemState(1, 6) & CELL_WIDE_FIRST);
        EXPECT_TRUE(page.m_Grid.GetItemState(1, 8) & CELL_WIDE_FIRST);
        Ok(sheet);
    });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(StoredCells(1), Pad(u"Temp \u6E29.\u5EA6."));
}

TEST_F(PageOnX, DISABLED_CopyGivesXclipTheCellsAndXclipsTextIsPasted)
{
    ASSERT_EQ(AfxGetClipboard(), &QtClipboard());
    int clipChanges = 0;
    const QMetaObject::Connection watch =
        QObject::connect(QApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode m) {
            if (m == QClipboard::Clipboard)
                ++clipChanges;
        });
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        CGridCtrl& grid = page.m_Grid;
        grid.SetItemText(1, 1, u"A");
        grid.SetItemText(1, 2, u"B");
        grid.SetItemText(1, 3, u"字");
        grid.SetItemState(1, 3, CELL_WIDE_FIRST);
        grid.SetItemState(1, 4, CELL_WIDE_SECOND);
        grid.SetSelectedRange(1, 1, 1, 4);
        page.SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
        ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); })) << "Copy copied nothing";
        std::string out;
        ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-o"}, {}, &out), 0);
        EXPECT_EQ(out, "A\tB\t\xE5\xAD\x97\t");

        // xclip owns the clipboard once this process has seen it take it.
        const int before = clipChanges;
        ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-i"}, "x\ty\t\xE6\xB8\xA9"), 0);
        ASSERT_TRUE(WaitFor([&] { return clipChanges > before; })) << "xclip's clipboard never arrived";
        grid.SetSelectedRange(2, 3, 2, 3);
        grid.SetFocusCell(2, 3);
        page.SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
        EXPECT_EQ(Cells(grid, 2), Pad(u"..xy\u6E29>"));
        Ok(sheet);
    });
    QObject::disconnect(watch);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(StoredCells(2), Pad(u"..xy\u6E29."));
}

} // namespace

// ---- the parent

TEST(MsgTextPageOnXServer, TypingCopyAndPasteThroughAPrivateXServer)
{
    if (::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "xdotool is not installed";
    const PrivateXRun run = RunTestsOnPrivateX("msgtextpage_tests", "PageOnX.DISABLED_*", {{"QF_PAGES_ON_X", "1"}});
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << "the page checks on the X server failed (see their output above)";
}
