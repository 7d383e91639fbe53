// The LCD grid in a real X window on a private Xvfb: text typed by xdotool
// through the keyboard path (Chinese over two cells, a Big5 set refusing
// what Big5 lacks), a Ctrl+C handled after its keys are up read back by
// xclip in another process, text put on the clipboard by xclip pasted by the
// typing rules or refused whole, and a widget dragged by the mouse through
// the desktop's drag loop, moved, or left in place with Ctrl. Skipped when
// Xvfb, xclip or xdotool is missing.
#include "lcd/gridctrl.h"

#include "grid_fixture.h"
#include "lcd/widget.h"
#include "platform/msgsink.h"
#include "platform/ui/controls_defs.h"
#include "support/private_x.h"
#include "support/x_peers.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT IDC_GRID = 1125;

class COwner : public CWnd, public IGridOwner {
public:
    int GetGridOwnerKind() const override { return kMessageTextsNew; }
    int GetShownSet() const override { return 0; }
};

class GridOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window with a caption: one the keyboard can go to.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, u"grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 200),
                                   nullptr, 0));
        grid = std::make_unique<CTestGrid>();
        ASSERT_TRUE(CreateTestGrid(grid.get(), &owner, IDC_GRID));
        clipWatch = QObject::connect(QApplication::clipboard(), &QClipboard::changed, [this](QClipboard::Mode m) {
            if (m == QClipboard::Clipboard)
                ++clipChanges;
        });
        // The keyboard goes to the grid: its window active, the grid focused.
        QWidget* top = owner.GetWidget();
        ASSERT_TRUE(WaitFor([top] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
        top->activateWindow();
        grid->SetFocus();
        ASSERT_TRUE(WaitFor([this] { return Client()->hasFocus(); })) << "the grid never got the keyboard focus";
    }
    void TearDown() override
    {
        QObject::disconnect(clipWatch);
        grid.reset();
        owner.DestroyWindow();
    }
    QWidget* Client() { return grid->GetClientWidget(); }
    void SetKind(int setKind) { grid->doc.m_MsgTextSettings[MTS_CHARSET_1] = setKind; }
    std::u16string Line(int r) const { return GridLine(*grid, r); }
    static std::u16string Pad(std::u16string s) { return PadLine(std::move(s)); }
    // The inverse of Line for one-character cells.
    void SetLine(int r, const std::u16string& cells)
    {
        for (int c = 1; c < 25; ++c) {
            grid->SetItemText(r, c, CString());
            grid->SetItemState(r, c, 0);
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const int c = static_cast<int>(i) + 1;
            if (cells[i] == u'>') {
                grid->SetItemState(r, c - 1, CELL_WIDE_FIRST);
                grid->SetItemState(r, c, CELL_WIDE_SECOND);
            } else if (cells[i] != u'.') {
                grid->SetItemText(r, c, CString(cells[i]));
            }
        }
    }
    // The screen position of a cell's centre, moved right by dx, as xdotool's arguments.
    std::vector<std::string> ScreenAt(int row, int col, int dx = 0)
    {
        const QPoint p = Client()->mapToGlobal(
            QPoint(kGridFixedWidth + (col - 1) * kGridColWidth + kGridColWidth / 2 + dx,
                   row * kGridRowHeight + kGridRowHeight / 2));
        return {std::to_string(p.x()), std::to_string(p.y())};
    }
    // xclip owns the clipboard with these bytes once this process has seen it take it.
    void OfferByXclip(const std::string& bytes)
    {
        const int before = clipChanges;
        ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-i"}, bytes), 0);
        ASSERT_TRUE(WaitFor([&] { return clipChanges > before; })) << "xclip's clipboard never arrived";
    }

    CRecordingMessageSink sink;
    CScopedMessageSink sinkScope{&sink};
    COwner owner;
    std::unique_ptr<CTestGrid> grid;
    int clipChanges = 0;
    QMetaObject::Connection clipWatch;
};

// ---- run on the private X server

TEST_F(GridOnX, DISABLED_TypedTextTakesTwoCellsPerChineseCharacter)
{
    // Unicode keysyms: 0x01000000 and the code point.
    ASSERT_TRUE(BindKeysyms({0x1006E29, 0x1005EA6, 0x1008FD9, 0x1009019}));
    SetKind(0);
    ASSERT_EQ(RunProgram({"xdotool", "type", "温度 A"}), 0);
    EXPECT_TRUE(WaitFor([&] { return grid->GetFocusCell() == CCellID(1, 7); }));
    EXPECT_EQ(Line(1), Pad(u"\u6E29>\u5EA6> A"));
    EXPECT_TRUE(sink.Boxes().empty());

    // A Big5 set refuses 这 with the message and takes 這.
    SetKind(1);
    grid->SetFocusCell(2, 1);
    ASSERT_EQ(RunProgram({"xdotool", "type", "这這"}), 0);
    EXPECT_TRUE(WaitFor([&] { return grid->GetFocusCell() == CCellID(2, 3); }));
    EXPECT_EQ(Line(2), Pad(u"\u9019>"));
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(sink.Boxes()[0].text, CString(u"The character \u8FD9 (U+8FD9) is not in the character set Big5."));
}

TEST_F(GridOnX, DISABLED_CtrlCGivesXclipTheCellsAsTabbedText)
{
    SetLine(1, u"AB\u5B57>");
    grid->SetSelectedRange(1, 1, 1, 4);
    // The whole stroke is over before this process handles any of it, as
    // when the program is busy: Ctrl counts as it was when C went down.
    const int null = ::open("/dev/null", O_RDWR);
    const pid_t xdotool = Spawn({"xdotool", "key", "ctrl+c"}, null, null);
    ::close(null);
    int status = -1;
    ASSERT_EQ(::waitpid(xdotool, &status, 0), xdotool);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); })) << "Ctrl+C copied nothing";
    std::string out;
    ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-o"}, {}, &out), 0);
    EXPECT_EQ(out, "A\tB\t\xE5\xAD\x97\t");
}

TEST_F(GridOnX, DISABLED_XclipsTextIsPastedByTheTypingRulesOrRefused)
{
    const std::string mib(1 << 20, 'z');
    const struct Case {
        const char* name;
        std::string clip;
        int setKind;
        WORD machine;
        std::u16string before;
        int col;
        std::u16string after;
        int selFirst, selLast; // selected columns of row 1 afterwards, 0 none
    } cases[] = {
        {"copied cells", "A\tB\t\xE5\xAD\x97\t", 0, 0x5188, u"", 1, u"AB\u5B57>", 1, 4},
        {"letters past the end", "ABC", 0, 0x5188, u"", 23, u"......................AB", 23, 24},
        {"two Chinese characters", "\xE5\x9C\x8B\xE5\xAD\x97", 1, 0x5188, u"", 1, u"\u570B>\u5B57>", 1, 4},
        {"Chinese before a pair", "\xE5\xAD\x97", 0, 0x5188, u"..\u570B>", 2, u"..\u570B>", 0, 0},
        {"letter on a first half", "x", 0, 0x5188, u"\u570B>", 1, u"\u570B>", 1, 1},
        {"degree sign, older series", "\xC2\xB0", 0, 0x2188, u"", 1, u"\u00B0", 1, 1},
        {"e acute, older series", "\xC3\xA9", 0, 0x2188, u"", 1, u"", 0, 0},
        {"comma after the first field", "a,b\tc,d", 0, 0x5188, u"", 5, u"....a,bcd" + std::u16string(17, u'.'), 5, 7},
        {"65,536 characters", mib.substr(0, GRID_MAX_PASTE_CHARS), 0, 0x5188, u"", 1, std::u16string(24, u'z'), 1, 24},
        {"1 MiB", mib, 0, 0x5188, u"q", 1, u"q", 1, 1},
        {"bell", "\aAB", 0, 0x5188, u"q", 1, u"q", 0, 0},
        {"escape", "\x1B[0m", 0, 0x5188, u"q", 1, u"q", 0, 0},
        {"delete", "\x7F", 0, 0x5188, u"q", 1, u"q", 0, 0},
        {"control in a field", "\x01\tA", 0, 0x5188, u"q", 1, u"q", 0, 0},
        {"invalid UTF-8", "\xC3\x28xy", 0, 0x5188, u"q", 1, u"q", 0, 0},
        {"a surrogate's bytes", "\xED\xA0\x80", 0, 0x5188, u"q", 1, u"q", 0, 0},
        {"ends at the first zero", std::string("AB\0CD", 5), 0, 0x5188, u"", 1, u"AB", 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetKind(k.setKind);
        grid->doc.m_Machine.MachineType = k.machine;
        SetLine(1, k.before);
        grid->SetFocusCell(1, k.col);
        grid->SetSelectedRange(1, k.col, 1, k.col);
        OfferByXclip(k.clip);
        grid->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
        EXPECT_EQ(Line(1), Pad(k.after));
        for (int c = 1; c < 25; ++c)
            EXPECT_EQ(grid->IsCellSelected(1, c) != 0, c >= k.selFirst && c <= k.selLast && k.selFirst > 0) << c;
    }
    EXPECT_TRUE(sink.Boxes().empty());
}

TEST_F(GridOnX, DISABLED_AWidgetDraggedByTheMouseMovesAndWithCtrlStays)
{
    auto* widget = new CWidget;
    widget->m_nRow = 1;
    widget->m_nCol = 2;
    widget->m_nWidth = 5;
    widget->m_nKind = 7;
    const CCellRange cells(1, 2, 1, 6);
    grid->GetCellRangeRect(&cells, &widget->m_rect);
    grid->m_LineWidgets[0].AddTail(widget);
    grid->SetItemText(3, 10, CString(u"x"));

    // Press on the widget's third cell, move a little (the drag starts), then
    // move to the cell and release; Ctrl, when asked, is held from the start
    // of the drag to the drop.
    const auto drag = [&](int row, int col, bool ctrl) {
        // A press on a selected cell of the current widget prepares the drag.
        grid->SetSelectedRange(1, 2, 1, 6);
        std::vector<std::string> press{"xdotool", "mousemove"};
        for (const std::string& a : ScreenAt(1, 4))
            press.push_back(a);
        press.insert(press.end(), {"mousedown", "1", "mousemove"});
        for (const std::string& a : ScreenAt(1, 4, 3))
            press.push_back(a);
        std::vector<std::string> drop{"xdotool"};
        if (ctrl)
            drop.insert(drop.end(), {"keydown", "ctrl"});
        for (int dx : {0, 1}) {
            drop.push_back("mousemove");
            for (const std::string& a : ScreenAt(row, col, dx))
                drop.push_back(a);
        }
        drop.insert(drop.end(), {"mouseup", "1"});
        if (ctrl)
            drop.insert(drop.end(), {"keyup", "ctrl"});
        // The drop goes out once the drag loop runs; a drag that never ends is cancelled.
        pid_t dropper = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!grid->m_bWidgetDrag)
                return;
            if (dropper < 0) {
                const int null = ::open("/dev/null", O_RDWR);
                dropper = Spawn(drop, null, null);
                ::close(null);
            } else if (clock.elapsed() > 10000) {
                QDrag::cancel();
            }
        });
        poll.start(10);
        EXPECT_EQ(RunProgram(press), 0);
        EXPECT_TRUE(WaitFor([&] { return dropper > 0 && !grid->m_bWidgetDrag; })) << "no drag loop ran";
        if (dropper > 0)
            ::waitpid(dropper, nullptr, 0);
    };

    drag(3, 9, true);
    ASSERT_EQ(grid->m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(grid->m_LineWidgets[0].GetHead(), widget);
    EXPECT_EQ(widget->m_nCol, 2);
    EXPECT_EQ(grid->m_LineWidgets[2].GetCount(), 0);
    EXPECT_EQ(grid->GetItemText(3, 10), CString(u"x"));

    drag(3, 9, false);
    EXPECT_EQ(grid->m_LineWidgets[0].GetCount(), 0);
    ASSERT_EQ(grid->m_LineWidgets[2].GetCount(), 1);
    CWidget* moved = grid->m_LineWidgets[2].GetHead();
    EXPECT_EQ(moved->m_nCol, 9);
    EXPECT_EQ(grid->m_pCurWidget, moved);
    EXPECT_EQ(grid->GetItemText(3, 10), CString());
    EXPECT_TRUE(sink.Boxes().empty());
}

// ---- the parent

TEST(GridOnXServer, TypingClipboardAndDragThroughAPrivateXServer)
{
    if (::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "xdotool is not installed";
    const PrivateXRun run = RunTestsOnPrivateX("lcd_grid_tests", "GridOnX.DISABLED_*", {{"QF_GRID_ON_X", "1"}});
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << "the grid checks on the X server failed (see their output above)";
}

} // namespace
