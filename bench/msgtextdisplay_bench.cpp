// A newer-series message-text display page in the module's look: 12
// double-width pairs and 12 value fields, 8 bar graphs, 2 scopes and 2
// pointers over the green cells, drawn into an offscreen image: a whole
// repaint, and the refresh its 20 ms timer makes (finding the widgets whose
// look changed, and drawing their parts over the cells drawn before). Each
// reported as a share of the timer.
#include "blocks/kinds/msgtext.h"
#include "bench_gui.h"
#include "editor/viewbase.h"
#include "largest_program.h"
#include "lcd/gridctrl.h"
#include "lcd/widget.h"
#include "platform/ui/qtdc.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Times how long a grid takes to draw a fixed page of cells and widgets. The owner answers the
// grid's questions about its kind, view and look, so the grid can run without a real display
// window. The shared function builds the document, blocks, view, owner and grid in that order,
// fills the cells, hangs the widgets on their lines, and then draws repeatedly into an image. The
// two benchmarks at the end differ only in the flag that limits each draw to the changed parts.
class DisplayOwner : public CWnd, public IGridOwner {
public:
    int GetGridOwnerKind() const override { return kMsgTxtDisplayNew; }
    IBlockView* GetGridView() const override { return m_pView; }
    int GetDisplayLook() const override { return 0; }
    IBlockView* m_pView = nullptr;
};

// refresh: only the parts the timer's refresh repaints.
void DisplayPaint(benchmark::State& state, bool refresh)
{
    EnsureGuiApplication();
    // Static, so the address handed over stays valid after this function returns and for the next
    // benchmark.
    static CQuietSink sink;
    AfxSetMessageSink(&sink);
    auto doc = std::make_unique<CZorelDoc>();
    doc->OnNewDocument();
    doc->m_Machine.MachineType = 0x5388;
    CBlockObj* delay = CDiagramViewBase::CreateBlockByType(400);
    CBlockObj* counter = CDiagramViewBase::CreateBlockByType(800);
    CBlockObj* analog = CDiagramViewBase::CreateBlockByType(803);
    // Has to come before the widgets are made, as each copies its block's number.
    for (CBlockObj* b : {delay, counter, analog})
        doc->AddBlock(b);
    SimulatingView view(doc.get());

    DisplayOwner owner;
    owner.m_pView = &view;
    owner.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 200), nullptr, 0);
    auto grid = std::make_unique<CGridCtrl>();
    grid->Create(CRect(0, 0, 600, 130), &owner, 1123);
    grid->SetVirtualMode(FALSE);
    grid->SetRowCount(5);
    grid->SetColumnCount(25);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    // The fixed row and column take no space, so cells 1 to 4 by 1 to 24 are the page itself: 576
    // by 120 pixels.
    grid->SetRowHeight(0, 0);
    grid->SetColumnWidth(0, 0);
    for (int r = 1; r < 5; ++r)
        grid->SetRowHeight(r, 30);
    for (int c = 1; c < 25; ++c) {
        grid->SetColumnWidth(c, 24);
        for (int r = 1; r < 5; ++r) {
            grid->SetItemText(r, c, CString(static_cast<char16_t>(u'A' + (r * 25 + c) % 26)));
            grid->SetItemBkColour(r, c, c < 13 ? 0x559D55 : 0xADAA74);
            grid->SetItemFgColour(r, c, 0);
        }
    }
    // Twelve Chinese characters, each over two cells.
    for (int i = 0; i < 12; ++i) {
        // Rows 1 and 2 take their pairs in the right half, rows 3 and 4 in the left: i = 5 gives
        // row 2, columns 15 and 16.
        const int r = 1 + i % 4, c = 1 + 2 * (i / 4) + (i % 4 < 2 ? 12 : 0);
        grid->SetItemText(r, c, CString(u'温'));
        grid->SetItemText(r, c + 1, CString());
        // The first cell holds the character and the second stays empty; the marks are or-ed in to
        // keep the state bits already set.
        grid->SetItemState(r, c, grid->GetItemState(r, c) | CELL_WIDE_FIRST);
        grid->SetItemState(r, c + 1, grid->GetItemState(r, c + 1) | CELL_WIDE_SECOND);
    }
    grid->m_bDisplayMode = TRUE;
    // The rectangle is computed from the cell range, so row heights and column widths must be set
    // before this is called.
    const auto add = [&](int kind, CBlockObj* block, int item, int row, int col, int width, int lines) {
        auto* w = new CWidget;
        w->m_nKind = kind, w->m_pBlock = block, w->m_nBlockNumber = block->m_nNumber, w->m_nItem = item;
        w->m_nRow = row, w->m_nCol = col, w->m_nWidth = width, w->m_nMin = 0, w->m_nMax = 100;
        CCellRange range(row, col, row + lines - 1, col + width - 1);
        CRect rect;
        grid->GetCellRangeRect(&range, &rect);
        w->m_rect = rect;
        grid->m_LineWidgets[row - 1].AddTail(w);
    };
    // Columns 1, 9 and 17 at width 8, so the twelve fields cover all four rows.
    for (int i = 0; i < 12; ++i)
        add(1, i % 2 ? counter : delay, i % 2 ? 16 : 4, 1 + i % 4, 1 + (i / 4) * 8, 8, 1);
    for (int i = 0; i < 8; ++i)
        add(WK_BARGRAPH, analog, 24, 1 + i % 4, 1 + (i / 4) * 12, 6, 1);
    // Rows 1 to 3 and 2 to 4, so the two overlap each other and the fields beneath.
    for (int i = 0; i < 2; ++i)
        add(WK_SCOPE, analog, 24, 1 + i, 1, 12, 3);
    for (int i = 0; i < 2; ++i)
        add(WK_POINTER, analog, 24, 1 + i, 13, 12, 3);

    QImage image(600, 130, QImage::Format_RGB32);
    CQtDC dc(&image);
    // Drawn once untimed, so a refresh has a whole picture to paint over.
    grid->OnDraw(&dc);
    std::vector<CRect> parts;
    grid->TakeChangedWidgetRects(&parts);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (refresh) {
            // The values stand still: what changes is the scopes, which sample.
            grid->TakeChangedWidgetRects(&parts);
            dc.SelectClipRects(parts);
        }
        grid->OnDraw(&dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    // In a refresh the time covers finding the parts as well as drawing them; 2 ms a pass gives
    // 0.1 of the timer.
    const double perPaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["x_20ms_timer"] = perPaint / 0.020;
    // The grid goes before the owner window it was created in.
    grid->DestroyWindow();
    owner.DestroyWindow();
}
void BM_MessageTextDisplayRepaint(benchmark::State& state) { DisplayPaint(state, false); }
BENCHMARK(BM_MessageTextDisplayRepaint)->Unit(benchmark::kMillisecond);
void BM_MessageTextDisplayRefresh(benchmark::State& state) { DisplayPaint(state, true); }
BENCHMARK(BM_MessageTextDisplayRefresh)->Unit(benchmark::kMillisecond);

} // namespace
