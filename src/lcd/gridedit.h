// The cell rules of typing, pasting and dropping text on the LCD grid, on the
// model alone: which characters the shown text set takes, double-width pairs
// made and removed only whole, widget cells left alone. The grid window calls
// these with its notifying text setter; tests and the fuzz target call them
// with a plain one.
#pragma once

#include "lcd/gridmodel.h"

#include <functional>
#include <vector>

// What the owner and the document allow beyond the basic characters.
struct CGridCharRules {
    BOOL bNewerSeries = TRUE;
    // The class (1 Chinese, 2 second set) of characters from 0x80 that the
    // shown text set takes; 0: the owner has no set and takes none.
    int nSetClass = 0;
    // A Chinese set's code page (936 GBK, 950 Big5): its characters must have a code there.
    UINT nCodePage = 0;
    // The owner keeps one byte per cell (the I/O status name dialog): nothing
    // from 0x80 goes in, the paste symbols neither.
    BOOL bOneByteCells = FALSE;

    // A text set's character-set kind as the document keeps it: 0 GBK, 1 Big5, else the second set.
    static CGridCharRules ForSetKind(BOOL bNewerSeries, int nSetKind);
};

// How a character goes into the grid.
enum GridCharKind {
    GCK_REFUSED = 0,  // silently refused
    GCK_NARROW,       // one cell
    GCK_WIDE,         // two cells of one row
    GCK_NOT_IN_SET,   // a Chinese character the set's code page lacks: refused with a message
};

// Typed: below 0x80 narrow; from 0x80 by the set's class. Control characters
// (below 0x20, 0x7F) and lone surrogates are refused.
GridCharKind ClassifyTypedChar(const CGridCharRules& rules, UINT ch);
// Pasted or dropped field text (trimmed, not empty), judged by its first
// character as typing is, except that the paste symbols (the LCD's glyph
// symbols and the degree sign) go in as narrow characters in every set; an
// owner of one-byte cells refuses a field holding any unit from 0x80.
GridCharKind ClassifyPastedText(const CGridCharRules& rules, const CString& text);
BOOL IsGridPasteSymbol(UINT ch);
// The refusal message of GCK_NOT_IN_SET, naming the character and the set.
CString GridNotInSetMessage(UINT ch, const CGridCharRules& rules);

// The widget of the LCD lines covering a cell (a graph four rows, a scope or
// pointer three, others one), or null.
const CWidget* GridWidgetAt(const CGridModel& grid, int row, int col);

// Clipboard or drop text (UTF-16 units, low byte first): it ends at the first
// zero unit; FALSE (no text) beyond 65,536 characters.
BOOL GridTextFromUnicode(const std::vector<BYTE>& bytes, CString* out);
constexpr int GRID_MAX_PASTE_CHARS = 65536;

// Sets a cell's text as an edit would (the window notifies its owner, which may veto).
using GridTextSetter = std::function<void(int row, int col, const CString& text)>;

// Typing one character into a cell.
struct CGridTypeResult {
    BOOL bChanged = FALSE;   // some cell was set
    BOOL bMoveRight = FALSE; // the cursor steps one character right
    BOOL bNotInSet = FALSE;  // refused with the message
};
CGridTypeResult TypeCharIntoCell(CGridModel& grid, const CGridCharRules& rules, int row, int col, UINT ch,
                                 const GridTextSetter& setText);

// Pasting text at a target cell: tab-separated fields (a comma separates
// fields after the first), or one character per cell when there is no tab.
struct CGridPasteResult {
    BOOL bOk = FALSE;          // the whole text was placed
    BOOL bResetSelection = FALSE; // refused: the window clears the selection and redraws
    CCellRange range;          // the cells that received text (invalid when none)
    UINT nNotInSet = 0;        // a character refused with the message, 0 none
};
CGridPasteResult PasteTextToCells(CGridModel& grid, const CGridCharRules& rules, CCellID target, const CString& text,
                                  const GridTextSetter& setText);

// The "Widget" drag record: 8 reserved bytes, the grab offset x and y and the
// widget's colour, little-endian. FALSE for any other size.
constexpr size_t GRID_WIDGET_RECORD_SIZE = 20;
BOOL ParseWidgetDragRecord(const std::vector<BYTE>& bytes, CPoint* grabOffset, COLORREF* colour);
std::vector<BYTE> MakeWidgetDragRecord(CPoint grabOffset, COLORREF colour);

// Whether a widget of w's width and kind fits with its first cell at (row, col):
// on the character cells, within the grid's columns and lines, over no other
// widget (ignore excepted) and cutting no pair at either end on any of its rows.
BOOL CanPlaceWidget(const CGridModel& grid, const CWidget& w, int row, int col, const CWidget* ignore);
// Empties the cells of a placed widget's first row, removing whole pairs.
void ClearCellsUnderWidget(CGridModel& grid, int row, int col, int width);
// Lines a widget of that kind covers.
int GridWidgetRows(const CWidget& w);
