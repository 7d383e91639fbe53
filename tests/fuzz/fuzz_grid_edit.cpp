// Arbitrary typing, pasted text and "Widget" drops on LCD grid fixtures (each
// kind of owner, pairs and widgets already placed). After every step every
// half has its partner, no second half stands in the first character column
// or holds text, the cells under widgets keep their text and the I/O status
// name dialog's cells take nothing from 0x80; never a crash or a sanitizer
// report.
//
// Input: byte 0 chooses the owner's rules, then steps of four bytes (kind,
// row, column, payload length) each followed by its payload.
//
// fuzz-link: qf_lcd

#include "lcd/gridedit.h"
#include "lcd/widget.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

CGridCharRules RulesOf(uint8_t b)
{
    switch (b % 6) {
    case 0: return CGridCharRules::ForSetKind(TRUE, 0);
    case 1: return CGridCharRules::ForSetKind(TRUE, 1);
    case 2: return CGridCharRules::ForSetKind(TRUE, 2);
    case 3: return CGridCharRules::ForSetKind(FALSE, 0);
    case 4: {
        CGridCharRules iosn; // the I/O status name dialog
        iosn.bOneByteCells = TRUE;
        return iosn;
    }
    default: return CGridCharRules{}; // other owners
    }
}

CWidget* AddWidget(CGridModel& g, int row, int col, int width, int kind)
{
    auto* w = new CWidget;
    w->m_nRow = row;
    w->m_nCol = col;
    w->m_nWidth = width;
    w->m_nKind = kind;
    g.m_LineWidgets[row - 1].AddTail(w);
    return w;
}

void Build(CGridModel& g, bool narrow)
{
    g.SetRowCount(5);
    g.SetColumnCount(narrow ? 13 : 25);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    const char16_t pair[] = u"\u6E29\u5EA6";
    for (int i = 0; i < 2; ++i) {
        g.SetItemText(1, 3 + 2 * i, CString(pair[i]));
        g.SetItemState(1, 3 + 2 * i, CELL_WIDE_FIRST);
        g.SetItemState(1, 4 + 2 * i, CELL_WIDE_SECOND);
    }
    g.SetItemText(2, 1, CString(u"A"));
    g.SetItemText(2, 8, CString(u"B"));
    g.m_pCurWidget = AddWidget(g, 2, 8, 4, 3);
    AddWidget(g, 1, 10, 2, WK_SCOPE);
}

std::map<std::pair<int, int>, CString> CellTexts(const CGridModel& g, bool widgetCellsOnly)
{
    std::map<std::pair<int, int>, CString> texts;
    for (int r = 0; r < g.GetRowCount(); ++r)
        for (int c = 0; c < g.GetColumnCount(); ++c)
            if (!widgetCellsOnly || GridWidgetAt(g, r, c))
                texts[{r, c}] = g.GetItemText(r, c);
    return texts;
}

bool HasUnitFrom0x80(const CString& t)
{
    for (int i = 0; i < t.GetLength(); ++i)
        if (t[i] >= 0x80)
            return true;
    return false;
}

void Check(const CGridModel& g)
{
    for (int r = 0; r < g.GetRowCount(); ++r)
        for (int c = 0; c < g.GetColumnCount(); ++c) {
            const UINT s = g.GetItemState(r, c);
            if ((s & CELL_WIDE_FIRST) && (s & CELL_WIDE_SECOND))
                std::abort();
            if ((s & CELL_WIDE_FIRST) && !(g.GetItemState(r, c + 1) & CELL_WIDE_SECOND))
                std::abort();
            if (s & CELL_WIDE_SECOND) {
                if (c <= g.GetFixedColumnCount() || !(g.GetItemState(r, c - 1) & CELL_WIDE_FIRST) ||
                    !g.GetItemText(r, c).IsEmpty())
                    std::abort();
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CGridModel grid;
    Build(grid, data[0] & 0x80);
    const CGridCharRules rules = RulesOf(data[0]);
    const GridTextSetter set = [&](int r, int c, const CString& t) { grid.SetItemText(r, c, t); };
    size_t at = 1;
    while (at + 4 <= size) {
        const uint8_t kind = data[at], row = data[at + 1] % 6, col = data[at + 2] % 26, len = data[at + 3];
        at += 4;
        const std::vector<BYTE> payload(data + at, data + std::min(size, at + len));
        at += payload.size();
        const auto before = CellTexts(grid, !rules.bOneByteCells);
        switch (kind % 3) {
        case 0:
            for (size_t i = 0; i + 1 < payload.size(); i += 2)
                TypeCharIntoCell(grid, rules, row, col, payload[i] | (payload[i + 1] << 8), set);
            break;
        case 1: {
            CString text;
            if (GridTextFromUnicode(payload, &text))
                PasteTextToCells(grid, rules, CCellID(row, col), text, set);
            break;
        }
        default: {
            CPoint grab;
            COLORREF colour = 0;
            CWidget* w = grid.m_pCurWidget;
            if (!ParseWidgetDragRecord(payload, &grab, &colour) || !w || !CanPlaceWidget(grid, *w, row, col, w))
                break;
            // A move: the widget leaves its line for the drop place.
            CGridModel::CWidgetList& from = grid.m_LineWidgets[w->m_nRow - 1];
            from.RemoveAt(from.Find(w));
            w->m_nRow = row;
            w->m_nCol = col;
            grid.m_LineWidgets[row - 1].AddTail(w);
            ClearCellsUnderWidget(grid, row, col, w->m_nWidth);
            Check(grid);
            continue;
        }
        }
        Check(grid);
        for (const auto& [cell, text] : before) {
            const CString now = grid.GetItemText(cell.first, cell.second);
            if (now == text)
                continue;
            // Widget cells keep their text; one-byte cells take nothing from 0x80.
            if (GridWidgetAt(grid, cell.first, cell.second) || HasUnitFrom0x80(now))
                std::abort();
        }
    }
    return 0;
}
