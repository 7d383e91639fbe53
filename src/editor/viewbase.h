// The diagram view's state and drawing without the window: edit mode,
// colours, the current and selected objects, the connect gesture's line, the
// block label table, and the painting of page and diagram into any CDC.
// CZorelView puts this on a scrolling window.
#pragma once

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "editor/diagramframe.h"
#include "editor/labeltable.h"

class CZorelDoc;

// Edit modes of the diagram view.
constexpr int EDIT_MODE_INSERT = 1;
constexpr int EDIT_MODE_CONNECT = 2;
constexpr int EDIT_MODE_DRAG_BLOCKS = 3;
constexpr int EDIT_MODE_LINE_HELD = 4;
constexpr int EDIT_MODE_RUBBER_BAND = 6;
constexpr int EDIT_MODE_INSERT_COMMENT = 8;
constexpr int EDIT_MODE_DRAG_COMMENTS = 9;
constexpr int EDIT_MODE_CUT_JOIN = 13;

// Colours of the page.
constexpr COLORREF kOutsideDiagramColor = RGB(128, 128, 128);
constexpr COLORREF kDefaultBackground = RGB(180, 180, 180);
constexpr COLORREF kPageSeparatorColor = RGB(0, 196, 98);
constexpr COLORREF kRubberBandColor = RGB(128, 0, 0);

// The eight module names of the property sheets, refilled by every view.
extern CStringArray g_ModuleNames;

class CDiagramViewBase : public IBlockView {
public:
    CDiagramViewBase();
    ~CDiagramViewBase() override;
    CDiagramViewBase(const CDiagramViewBase&) = delete;
    CDiagramViewBase& operator=(const CDiagramViewBase&) = delete;

    // The document shown, and the frame holding the view (null: none).
    virtual CZorelDoc* GetZorelDoc() const = 0;
    virtual IDiagramFrame* GetDiagramFrame() const { return nullptr; }

    // ---- IBlockView
    IBlockDocument* GetBlockDocument() override;
    int GetEditMode() const override { return m_nEditMode; }
    int GetLinesAtPin(CLineList& out, CBlockObj* block, int pin) override;
    int CountLinesAtPin(CBlockObj* block, int pin) override;
    BOOL FormatSimDateTime(CString* out, int style, BOOL shortForm) override;
    BOOL GetSimTime(SYSTEMTIME* st) override;
    BOOL IsLineEndHeld() const override;
    BOOL IsMonitoring() const override;

    // ---- painting
    // The window's picture: the clip box grey, then page and diagram.
    void PaintDiagram(CDC* dc);
    void DrawPage(CDC* dc);
    void DrawPageFrame(CDC* dc, const CRect& diagram);
    void DrawDiagram(CDC* dc, BOOL screen);
    void DrawRubberConnection(CDC* dc);

    // ---- first update, without the window's parts
    // Page counts and whole-page diagram size, label table, message-text slots,
    // ladder loop report.
    void PrepareForDocument();
    void LoadBlockLabelTable();
    void MarkMessageTextSlots();
    void ReportLadderRecursion();
    // Does the line close a feedback loop through ladder contacts? Not done
    // yet: the loop walk comes with the feedback-loop detection, and until
    // then this answers FALSE for every line, so no loop is ever reported.
    virtual BOOL CheckRecursion(CConnectLineObj* line);

    // Label table row of a block, or -1.
    int GetLabelRow(const CBlockObj* block) const;
    // Stores the zoom, limited to 0.25 .. 4.0, in the document.
    void ClampZoom(float zoom);

    // ---- members
    int m_bUndoOnConnect = 1;
    int m_bMsgTextSlotUsed[16] = {};
    int m_bReady = 0;
    CBlockObj* m_pPopupBlock = nullptr;
    int m_nSpacing = 10;
    int m_nSpacingDefault = 10;
    int m_nEditMode = EDIT_MODE_SELECT;
    int m_nConnectPoints = 0;
    int m_nInsertType = 0;
    CPoint m_ptConnectStart;
    int m_bContextBlock = 1, m_bContextLine = 1, m_bContextComment = 1;
    CConnectLineObj m_rubberLine;
    int m_nRubberLineStyle = 1;
    CRect m_rectRubberBand;
    CBlockObj* m_pCurBlock = nullptr;
    CConnectLineObj* m_pCurLine = nullptr;
    CBlockComment* m_pCurComment = nullptr;
    int m_bBlockHit = 0;
    CPoint m_ptLastMouse;
    CSize m_sizeScroll;
    int m_nPrintOriginX = 0, m_nPrintOriginY = 0;
    COLORREF m_crBackground = kDefaultBackground;
    COLORREF m_crWire = RGB(0, 0, 0);
    // Never changed by the view; the rubber connection is drawn black.
    COLORREF m_crRubber = RGB(0, 0, 0);
    int m_nSegment = 0, m_nSegmentOrientation = 0;
    CObList m_selBlocks;
    CObList m_selLines;
    CObList m_selComments;
    BlockLabelTable m_strLabels;
    CPoint m_ptLastClick;
    int m_nPasteState = 0, m_nPasteCount = 0;
    // A connect gesture started from insert mode; the connect state.
    int m_bConnectFromInsert = 0, m_nConnectState = 0;
};
