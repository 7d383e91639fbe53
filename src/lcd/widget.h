// A widget of a message text: a placed element on an LCD line that stands for
// a live value (a block's item) or is one of the six special elements. The
// message-text block owns its widgets in eight line lists; pages and grids
// work on copies made with CopyTo. The record below is part of the program
// file format.
#pragma once

#include "document/kindseams.h"
#include "platform/afx.h"

#include <cstdint>
#include <vector>

class CBlockObj;
class CDC;
class IBlockView;

// Special kinds (m_nKind below 0); kind 0 and more is a value or parameter
// widget, the item's position in its block kind's item list.
constexpr int WK_BARGRAPH = -99;
constexpr int WK_SCALETIME = -100;
constexpr int WK_IOSTATUS = -101;
constexpr int WK_SCOPE = -102;
constexpr int WK_POINTER = -103;
constexpr int WK_GRAPH = -104;

constexpr int WIDGET_CELL_ROWS = 3;
constexpr int WIDGET_CELL_COLUMNS = 9;
// The scope keeps its last samples in a ring of this size.
constexpr int WIDGET_SCOPE_SAMPLES = 100;
// Number of pictures: pointer dials and graph pictures.
constexpr int WIDGET_DIAL_PICTURES = 31;
constexpr int WIDGET_GRAPH_PICTURES = 30;

class CWidget : public CObject, public IBlockWidget, public IMessageTextWidget {
    DECLARE_SERIAL(CWidget)
public:
    CWidget();
    CWidget(int x, int y, int cx, int cy, COLORREF color);
    ~CWidget() override;
    CWidget(const CWidget&) = delete;
    CWidget& operator=(const CWidget&) = delete;

    void Serialize(CArchive& ar) override;
    // Copies every field into pDst (when given); a widget without a block in
    // a ladder document first finds the ladder element of its I/O number.
    void CopyTo(CWidget* pDst);
    RECT* GetRect(RECT* out) const;
    COLORREF GetColor() const { return m_crColor; }
    // Left and top inclusive, right and bottom exclusive.
    BOOL HitTest(POINT pt) const;
    // Drag feedback: an inverted outline of the widget's size at pt; drawing
    // it twice removes it.
    void DrawMarker(CDC* dc, const POINT* pt) const;

    // Drawing (widgetdraw.cpp): the editing look (editing != 0) or the device look.
    void Draw(IBlockView* view, CDC* dc, int editing);
    void DrawSelection(CDC* dc) const;
    // All that drawing the widget may touch, in either look.
    CRect GetPaintRect() const;
    // A scope in the device look takes a sample when next drawn.
    BOOL IsScopeSampleDue(IBlockView* view) const;
    // The integer value of the block's graph value m_nValueIndex; *value is
    // left as it is for a kind or index that has none.
    void GetBarValue(int* value) const;
    // Lines the widget covers.
    int GetLineCount() const;
    // On the display, of a known kind and item: what a program file may hold
    // (the fields after m_strCellText only when withExtension).
    BOOL IsSound(BOOL withExtension) const;

    // IBlockWidget
    int GetShownBlockNumber() const override { return m_nBlockNumber; }
    CBlockObj* GetShownBlock() const override { return m_pBlock; }
    void ShowBlock(CBlockObj* block) override;
    BOOL NeedsBlock() const override { return m_nKind != WK_GRAPH; }
    // IMessageTextWidget
    CObject* CloneWidget() override;
    void RestartScope(int64_t clockMs) override;
    int GetFirstRow() const override { return m_nRow; }
    BOOL KeptByRunningApply() const override { return m_pBlock != nullptr || m_nKind == WK_GRAPH; }

    CString m_strCellText[WIDGET_CELL_ROWS * WIDGET_CELL_COLUMNS];
    CRect m_rect;
    COLORREF m_crColor = 0;
    int m_nRow = -1;
    int m_nCol = -1;
    CBlockObj* m_pBlock = nullptr; // resolved, never stored
    int m_nBlockNumber = 0;
    int m_nItem = 0;
    CString m_strFace;
    int m_nKind = 0;
    int m_nWidth = 0;
    int m_bSelected = 0; // not stored
    int m_nValueIndex = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nFormat = 0;
    // Scope state while a display page draws the widget; not stored.
    int64_t m_nLastSample = 0;
    std::vector<double> m_Samples;
    int m_nSamplePos = 0;

    CString& CellText(int row, int column) { return m_strCellText[row * WIDGET_CELL_COLUMNS + column]; }
    const CString& CellText(int row, int column) const { return m_strCellText[row * WIDGET_CELL_COLUMNS + column]; }

private:
    void SetCellDefaults();
    // Refuses a record whose fields index lists, tables or cells outside their range.
    void CheckLoaded(CArchive& ar, BOOL withExtension) const;
    // The scope's sampling step of the device look.
    void TakeScopeSample(IBlockView* view);
    void DrawEditing(IBlockView* view, CDC* dc);
    void DrawDevice(IBlockView* view, CDC* dc);
};
