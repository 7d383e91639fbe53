// The LCD character grid window: the cells of CGridModel shown as a table
// with header row and column, drawn like the module's LCD (double-width
// characters over two cells, widgets on top), with mouse selection, scroll
// bars and notifications to its owner. Typing, the clipboard and drag and
// drop are member functions in gridctrl_keys.cpp, gridctrl_clip.cpp and
// gridctrl_dnd.cpp.
#pragma once

#include "lcd/gridedit.h"
#include "lcd/gridmodel.h"
#include "platform/ui/oledrag.h"
#include "platform/ui/wnd.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CDC;
class CFont;
class CWidget;
class CZorelDoc;
class IBlockView;
class CGridCtrl;
class CZorelDoc;
class CCmdUI;

// The window class name of the grid.
inline constexpr const char16_t* GRIDCTRL_CLASSNAME = u"MFCGridCtrl";

// What a window that owns a grid tells it. The owner is the window set with
// SetOwner, else the parent; it is asked at the moment of use, and a window
// that does not answer this interface is "any other owner".
class IGridOwner {
public:
    enum Kind {
        kMessageTexts,        // editing page, older series
        kMessageTextsNew,     // editing page, newer series (two character sets)
        kMsgTxtDisplay,       // display page, older series
        kMsgTxtDisplayNew,    // display page, newer series
        kIOStatusName,        // the I/O status name dialog
        kIOStatusOverview,    // the I/O Status Overview dialog
    };
    virtual ~IGridOwner() = default;
    virtual int GetGridOwnerKind() const = 0;
    // The character set shown in the grid: 0 set 1, 1 set 2 (newer editing page).
    virtual int GetShownSet() const { return 0; }
    // The diagram view the widgets are drawn with (pages), or null.
    virtual IBlockView* GetGridView() const { return nullptr; }
    // Display pages: the program-wide look flag (0 device look, 1 editing look).
    virtual int GetDisplayLook() const { return 1; }
    // Editing pages: the message-text block's number, for placement messages.
    virtual int GetMessageTextNumber() const { return 0; }
    // The document whose program the grid shows: its monitoring flag and the
    // block lists of the widget dialogs.
    virtual CZorelDoc* GetGridDocument() const { return nullptr; }
    // Display pages: a double click in display mode (the parameter editor's table).
    virtual void OnDisplayModeDblClk(CGridCtrl* /*grid*/) {}

    BOOL IsDisplayPage() const
    {
        const int k = GetGridOwnerKind();
        return k == kMsgTxtDisplay || k == kMsgTxtDisplayNew;
    }
    BOOL IsEditingPage() const
    {
        const int k = GetGridOwnerKind();
        return k == kMessageTexts || k == kMessageTextsNew;
    }
};

// The grid's modeless parameter editor as the grid sees it. The editor is
// made by OpenParamEditor (with the parameter editor) and deletes itself
// once its window is gone.
class IGridParamEditor {
public:
    virtual ~IGridParamEditor() = default;
    // TRUE: check the typed value and write it into the block; FALSE: nothing.
    virtual void ApplyParamEditor(BOOL bApply) = 0;
    // Destroys the editor's window when it still exists.
    virtual void DestroyParamEditor() = 0;
};

// The record of the grid's WM_NOTIFY notifications.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

// Mouse modes.
enum GridMouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_SCROLLING_CELLS = 5,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
};

// Auto-size styles.
constexpr int GVS_HEADER = 1;
constexpr int GVS_DATA = 2;
constexpr int GVS_BOTH = 3;

// Grid-line settings.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// The timer that scrolls while a selection is dragged past an edge.
constexpr UINT_PTR GRID_DRAG_SCROLL_TIMER = 513;
constexpr UINT GRID_DRAG_SCROLL_INTERVAL = 25;

class CGridCtrl : public CWnd, public CGridModel {
    DECLARE_DYNCREATE(CGridCtrl)
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    // A child window with its control id; the grid takes Arial 24 x 8 and a sunken edge.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    void PreSubclassWindow() override;

    // The owner's answers, or null for any other owner.
    IGridOwner* GetGridOwner() const;
    // -1 for any other owner.
    int GetOwnerKind() const;

    // ---- geometry
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetVirtualWidth() const;
    int GetVirtualHeight() const;
    CCellID GetTopleftNonFixedCell(BOOL bForceRecalc = FALSE);
    CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr, BOOL bForceRecalc = FALSE);
    CCellRange GetVisibleFixedCellRange(LPRECT pRect = nullptr, BOOL bForceRecalc = FALSE);
    int LastShown(bool rows, int first, int* end) const;
    BOOL GetCellOrigin(int nRow, int nCol, LPPOINT p);
    BOOL GetCellOrigin(const CCellID& cell, LPPOINT p) { return GetCellOrigin(cell.row, cell.col, p); }
    // Right and bottom inclusive.
    BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
    BOOL GetCellRect(const CCellID& cell, LPRECT pRect) { return GetCellRect(cell.row, cell.col, pRect); }
    BOOL GetCellRangeRect(const CCellRange* pRange, LPRECT pRect);
    CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE);
    BOOL IsCellVisible(int nRow, int nCol);
    BOOL IsCellVisible(const CCellID& cell) { return IsCellVisible(cell.row, cell.col); }
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
    BOOL IsCellFixed(int nRow, int nCol) const { return nRow < GetFixedRowCount() || nCol < GetFixedColumnCount(); }
    // FALSE while selection is off.
    BOOL IsCellSelected(int nRow, int nCol) const { return m_bEnableSelection && CGridModel::IsCellSelected(nRow, nCol); }
    BOOL IsItemEditing(int nRow, int nCol) const;
    // One cell (TRUE marks it and the grid, FALSE clears its mark) or, with -1, the whole grid;
    // with the grid's mark clear, no cell keeps CELL_MODIFIED.
    void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
    // No cells, rows, columns, sizes, selection or focus; the grid counts as modified.
    BOOL DeleteAllItems();
    BOOL InvalidateCellRect(int row, int col);
    BOOL InvalidateCellRect(const CCellID& cell) { return InvalidateCellRect(cell.row, cell.col); }

    // ---- scrolling
    int GetScrollPos32(int nBar, BOOL bGetTrackPos = FALSE) const;
    BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);
    void EnableScrollBars(int nBar, BOOL bEnable = TRUE);
    void ResetScrollBars();
    void EnsureVisible(int nRow, int nCol);
    void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
    int GetScrollMax(int nBar) const { return nBar == SB_HORZ ? m_nHScrollMax : m_nVScrollMax; }
    // Shown bars: 1 horizontal, 2 vertical.
    int GetShownScrollBars() const { return m_nBarState; }

    // ---- sizing
    BOOL AutoSizeColumn(int nCol, int nAutoSizeStyle = GVS_BOTH, BOOL bResetScroll = TRUE);
    void AutoSizeColumns(int nAutoSizeStyle = GVS_BOTH);
    void AutoSize(int nAutoSizeStyle = GVS_BOTH);
    void ExpandColumnsToFit(BOOL bExpandFixed = TRUE);
    void ExpandRowsToFit(BOOL bExpandFixed = TRUE);
    void ExpandToFitAlong(int nBar, BOOL bExpandFixed);
    void ExpandToFit(BOOL bExpandFixed = TRUE);
    // A text's size in a cell's font with the cell's margins; a cell's size.
    CSize GetTextExtent(int nRow, int nCol, const CString& str);
    CSize GetCellExtent(int nRow, int nCol);

    // ---- drawing
    virtual void OnDraw(CDC* pDC);
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
    BOOL RedrawCell(const CCellID& cell, CDC* pDC = nullptr) { return RedrawCell(cell.row, cell.col, pDC); }
    void Refresh();
    // A display page's refresh: the parts of the shown widgets whose look
    // changed since the last time (all of them the first time; a scope
    // always, as it samples while it draws). Only they are repainted.
    void TakeChangedWidgetRects(std::vector<CRect>* rects);
    void InvalidateWidgets();
    void EraseBkgnd(CDC* pDC);
    // One cell; FALSE when nothing was drawn.
    BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = FALSE);

    // ---- selection and mouse
    void OnSelecting(const CCellID& currentCell);
    void KeepSelectionOffHalfChars(CCellID& cell);
    CCellID GetSelectionStart() const { return m_SelectionStartCell; }
    void SetSelectionStart(const CCellID& cell) { m_SelectionStartCell = cell; }
    int GetMouseMode() const { return m_MouseMode; }
    // The pointer band of a resize; null frees the pointer.
    void ConfineCursor(const CRect* band);
    CRect GetCursorConfinement() const { return m_rcCursorClip; }
    // The client point moved into the band (and the pointer with it).
    CPoint KeepInConfinement(CPoint point);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnFixedColumnClick(CCellID& cell);
    virtual void OnEditSelectAll();
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    void SelectAllCells();

    // ---- widgets edited by a double click
    // FALSE, after the message, when widget W would not fit from its first
    // column to column nLastCol of its row.
    BOOL CheckWidgetPlacement(const CWidget* w, int nLastCol);
    // Empties the cells under the widget's first row and drops their double-width marks.
    void ClearWidgetCells(const CWidget* w);

    // ---- editing around typed characters
    virtual void EndEditing();

    // ---- notifications to the owner: the record's answer
    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);

    // ---- the parameter editor
    // Opens the editor for m_pCurWidget unless one is open (with the editor).
    BOOL OpenParamEditor();
    // Closes the open editor, if any, applying its value first when asked.
    void CloseParamEditor(BOOL bApply);
    IGridParamEditor* m_pParamEditor = nullptr;

    // ---- handlers
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void ScrollBy(int nBar, UINT nSBCode);
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_SETFONT: whatever font comes, the cells take Arial 24 x 8.
    LRESULT OnSetFont(CFont* pFont, BOOL bRedraw);
    void OnSysColorChange();
    void OnCaptureChanged(CWnd* pWnd);

    // Wheel lines per notch (the system's setting, 3 by default).
    int m_nRowsPerWheelNotch = 3;
    // Pixels within which the pointer is over a row or column divider.
    int m_nResizeCaptureRange = 3;
    BOOL m_bHiddenColUnhide = TRUE;
    BOOL m_bHiddenRowUnhide = TRUE;

    // Mouse state, read by the key and drag code.
    BOOL m_bLMouseButtonDown = FALSE;
    CPoint m_LeftClickDownPoint;
    CPoint m_LastMousePoint;
    CCellID m_LeftClickDownCell;
    CCellID m_SelectionStartCell;
    CCellID m_LastDragOverCell;
    int m_nTimerID = 0;
    int m_CurCol = -1;
    int m_CurRow = -1;

    // ---- typing and keys (gridctrl_keys.cpp)
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // WM_IME_CHAR: as a typed character, without the Tab test.
    LRESULT OnImeChar(WPARAM wCharCode, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Empties the selected cells (read-only cells and vetoes keep their text), whole pairs.
    virtual void ClearSelectedCells();
    // Deletes the widgets whose m_bSelected is set.
    void DeleteSelectedWidgets();
    // A typed character for a cell: refused over widgets, read-only cells and owner vetoes.
    virtual void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar);
    // Stores a cell's new text unless validation or the owner refuses it; ends the cell's edit.
    virtual void OnEndEditCell(int nRow, int nCol, CString str);
    virtual BOOL ValidateEdit(int nRow, int nCol, const CString& str);
    // The cell's typing step (no edit box): places the character and moves the cursor.
    BOOL EditCell(int nRow, int nCol, const CRect& rect, CPoint point, UINT nID, UINT nChar);
    // What the shown set takes: by the owner and the active document.
    virtual CGridCharRules GetCharRules() const;
    static CGridCharRules CharRulesFor(int nOwnerKind, int nShownSet, const CZorelDoc* pDoc);
    // Input methods place their window at the focus cell.
    CRect GetImeCursorRect() override;

    // ---- clipboard (gridctrl_clip.cpp)
    // Sets a text as an edit would (owner notified, may veto).
    void ChangeCellText(int nRow, int nCol, const CString& str);
    // The selected cells as Unicode text, or null (no selection, or a widget in the way).
    virtual std::unique_ptr<COleDataSource> CopyTextFromGrid();
    virtual BOOL PasteTextToGrid(CCellID cell, COleDataObject* pDataObject, BOOL bSelectPastedCells = TRUE);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // Copy, Cut and Paste that reach a window holding this grid: the update
    // enables Copy and Cut while cells are selected and Paste while the
    // clipboard holds Unicode text; the command goes to the grid. FALSE for
    // any other command.
    BOOL RouteEditCommand(UINT nID, int nCode, void* pExtra);
    // Unselects every cell; the focus cell stays.
    void ClearSelection();

    // ---- drag and drop (gridctrl_dnd.cpp)
    // Registers the grid as a drop target (once; when it is first sized).
    void RegisterDropTarget();
    // Moving the pointer with the button down on the current widget or on selected text.
    virtual void OnBeginDrag(CPoint point);
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

protected:
    void OnAfterPaint() override;
    // The grid's own widget drag: its record read from the data, FALSE for any other drag.
    BOOL ReadWidgetDrag(COleDataObject* pDataObject, CPoint* grab, COLORREF* colour) const;
    DROPEFFECT TextDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    void SetDropHighlight(CCellID cell);
    CPoint WidgetDropPoint(CCellID cell, const CRect& cellRect) const;
    std::unique_ptr<COleDropTarget> m_pGridDropTarget;

    void OnCellChanged(int row, int col) override;
    void OnLayoutChanged() override;

    // Font for the four default cells: Arial with the cell size measured.
    void SetDefaultFonts(const LOGFONT& lf);
    void ApplySystemColours();
    // The widgets that reach a part of the clip.
    void DrawWidgets(CDC* pDC, const std::vector<CRect>& parts);
    // The sorted column's mark in its header cell; the right end left for the text.
    int DrawSortMark(CDC* pDC, const CRect& rect, COLORREF colour) const;
    // The inverted line shown while a row or column is resized.
    void DrawResizeLine(CDC* pDC);

    CFont m_fontDefault[4];
    CFont m_fontGrid;
    // What each shown widget looked like at the last refresh, drawn alone.
    struct WidgetLook {
        CRect rect;
        std::vector<uint32_t> pixels;
    };
    std::unordered_map<const CWidget*, WidgetLook> m_shownLooks;
    COLORREF m_crWindowText = 0;
    COLORREF m_crWindowColour = 0;
    COLORREF m_cr3DFace = 0;
    COLORREF m_crShadow = 0;
    int m_nHScrollMax = 0;
    int m_nVScrollMax = 0;
    int m_nHScrollPos = 0;
    int m_nVScrollPos = 0;
    int m_nBarState = 0;
    CCellID m_idTopLeftCell;
    int m_MouseMode = MOUSE_NOTHING;
    int m_nResizeLine = -1; // client x (column) or y (row) of the resize line, -1 none
    // While a column or row is resized the pointer stays in this band (screen
    // coordinates); empty when it is free.
    CRect m_rcCursorClip;
    BOOL m_bInSizing = FALSE;
    BOOL m_bInAttach = FALSE;
    BOOL m_bDestroying = FALSE;

    DECLARE_MESSAGE_MAP()
};
