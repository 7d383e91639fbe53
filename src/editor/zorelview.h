// The diagram view: one program document drawn on a scrolling window through
// a back buffer, with zoom, the palette's insert command and the teardown of
// what a simulation left with it.
#pragma once

#include "app/controls/balloontip.h"
#include "app/diagramhooks.h"
#include "editor/capbitmap.h"
#include "editor/viewbase.h"
#include "editor/viewruntime.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/view.h"
#include "properties/sheethost.h"
#include "simulation/simrun.h"

#include <functional>
#include <memory>
#include <vector>

class CAllPropertySheet;
class CBlockMSGTEXT;
class CPropShLadIO;

class CZorelView : public CScrollView,
                   public CDiagramViewBase,
                   public IDiagramViewState,
                   public IParamSheetHost,
                   public ISimRunWindow {
    DECLARE_DYNCREATE(CZorelView)
public:
    CZorelView();
    ~CZorelView() override;

    CZorelDoc* GetDocument() const;

    // ---- CDiagramViewBase / IBlockView
    CZorelDoc* GetZorelDoc() const override { return GetDocument(); }
    IDiagramFrame* GetDiagramFrame() const override;
    BOOL GetCursorClientPos(CPoint* pt) const override;
    int GetEditMode() const override { return m_nEditMode; }

    IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index) override;

    // ---- simulation (zorelview_sim.cpp)
    // Command 32802: starts the simulation, or ends it in edit mode 100.
    void OnSimulation();
    void OnUpdateSimulation(CCmdUI* pCmdUI);
    void EndSimulation() override;
    // Command 32857: starts the online test when the module runs, or ends it in edit mode 103.
    void OnOnlineTest();
    void OnUpdateOnlineTest(CCmdUI* pCmdUI);
    void EndOnlineTestMode() override;
    LRESULT OnWorkThreadMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnSimulationRedraw(WPARAM wParam, LPARAM lParam);
    // ---- ISimRunWindow
    void PostSimMessage(Message message) override;
    void FocusView() override;
    void EndOnlineTest() override;
    void DestroyRunSheets() override;
    void OpenRunSheets() override;

    // ---- IDiagramViewState
    CZorelDoc* GetDiagramDocument() const override { return GetDocument(); }
    void CopyDocumentFrom(CZorelDoc* ladder) override
    {
        ConvertLadderProgram(ladder);
        ShowDrawnProgram();
    }
    void CloseAnalogSlider() override;
    void CloseValueEntry() override;
    BOOL IsAnalogSlider(const CWnd* wnd) const override { return wnd && wnd == m_pAnalogSlider; }
    BOOL IsValueEntry(const CWnd* wnd) const override { return wnd && wnd == m_pValueEntry; }
    BOOL IsPowerButtonDown() const override;
    void ResetSimValues() override;

    // ---- IParamSheetHost
    CWnd* GetSheetOwnerWnd() override { return this; }
    int GetSheetEditMode() const override { return m_nEditMode; }
    CZorelDoc* GetSheetDocument() const override { return GetDocument(); }
    void CloseSheetPopups() override;
    BOOL IsSheetPopup(const CWnd* wnd) const override;
    BOOL SaveSheetSnapshot() override;
    void OnParamSheetDestroyed(CWnd* sheet) override;

    // ---- Block Properties (zorelview_props.cpp)
    void OnBlockProperties();
    void OnUpdateBlockProperties(CCmdUI* pCmdUI);
    void RunBlockProperties() override { OnBlockProperties(); }
    // The operand name of the selected block, a blank and its kind's name.
    CString GetSheetCaption();
    void RunCommentSheet(CBlockComment* comment);
    // Whole pages to the right and down until the comment fits; never fewer.
    void GrowPagesFor(CBlockComment* comment);
    BOOL IsParamSheetOpen();
    BOOL NewParamSheet(const CString& caption);
    void ShowParamSheet();
    BOOL RenumberParamSheet(int oldNumber, int newNumber) override;
    void RefreshParamSheets(CBlockObj* block) override;
    // ---- the ladder contacts' and coils' sheets
    BOOL IsLadSheetOpen();
    BOOL NewLadSheet(const CString& caption);
    void ShowLadSheet();
    BOOL LadderSheetHasSimPage(const CBlockObj* element) const override;
    // Block Properties on a ladder contact or coil (modal, or modeless in simulation).
    void RunLadderSheet(CBlockObj* element);
    // Destroys every modeless sheet of the view (simulation stop, teardown).
    void CloseParamSheets();
    // ---- the two single sheets of a simulation (zorelview_runsheets.cpp)
    // Builds the sheet object when the view has none; TRUE when it did.
    BOOL OpenMessageTextsSheet(const CString& caption);
    void CreateMessageTextsSheetWindow();
    BOOL OpenTrendSheet(const CString& caption);
    void CreateTrendSheetWindow();
    // Follows the message texts that came on or went off. Runs inside the
    // diagram's paint: the flags are handled at once, the windows after it.
    void RefreshMessageTextsSheet() override;
    void ReopenMessageTextsSheet() override;
    LRESULT OnRunSheetsAfterPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnAfterPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnBlockParams(WPARAM wParam, LPARAM lParam);
    // Block Number Exchange (32862): two function blocks swap their numbers, one undo level.
    void OnBlockNumberExchange();
    void OnUpdateBlockNumberExchange(CCmdUI* pCmdUI);
    // Function blocks numbered 9000 to 10999 of a function block diagram.
    int CountExchangeableBlocks() const;

    // ---- window
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;

    // ---- zoom and scrolling
    int PrepareZoomDC(CDC* pDC);
    void UpdateScrollSizes();
    void SetZoom(float zoom);
    // Is this the active view of the main window's active child frame?
    BOOL IsActiveDiagramView() const;

    // ---- commands
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnPaletteInsert();
    void OnUpdateFileSave(CCmdUI* pCmdUI);

    // ---- editing by mouse and keys (zorelview_edit.cpp)
    // A client point in diagram units: (client + scroll position) / zoom, truncated.
    CPoint ClientToDiagram(CPoint client) const;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void InvalidateWindow() override;
    void InvalidateDiagramRect(const CRect& rect) override;
    CDC* GetMetricsDC() override { return m_bMemDCReady ? m_pMemDC : nullptr; }
    void PostAfterPaint() override;
    BOOL HasOpenParamSheet(const CBlockObj* block) const override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void ShowEditCursor(UINT cursor) override;
    void BeepExclamation() override;
    void ShowConnectTip(const CString& text, CPoint scrolled) override;
    CRect GetVisibleScrollRect() const override;
    void ScrollAndFollow(CSize step) override;
    void CenterOnDevicePoint(CPoint pt) override;
    void ScrollToDevicePoint(CPoint pt) override { ScrollToPosition(pt); }
    void CloseSimulationPopups() override;
    int OpenAnalogSlider(CBlockObj* block, int x, int y) override;
    int OpenValueEntry(CBlockObj* block, int x, int y) override;
    BOOL MeasureCommentText(CBlockComment* comment) override;

    // ---- editing commands
    BOOL IsEditable() const;
    void OnSelectionMode();
    void OnSelectionMenu();
    void OnUpdateSelectionMode(CCmdUI* pCmdUI);
    void OnConnectMode();
    void OnUpdateConnectMode(CCmdUI* pCmdUI);
    void OnCutJoinMode();
    void OnUpdateCutJoinMode(CCmdUI* pCmdUI);
    void OnInsertCommentMode();
    void OnUpdateInsertCommentMode(CCmdUI* pCmdUI);
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnAlignVertical();
    void OnAlignHorizontal();
    void OnDistributeHorizontal();
    void OnDistributeVertical();
    void OnUpdateAlign(CCmdUI* pCmdUI);
    void OnGoToBlock();
    void OnUpdateGoToBlock(CCmdUI* pCmdUI);
    void OnGoToPartnerCommand();
    void OnSelectAll();
    void OnUpdateSelectAll(CCmdUI* pCmdUI);
    // ---- delete and clipboard (zorelview_clip.cpp)
    void OnEditClear();
    void OnUpdateEditClear(CCmdUI* pCmdUI);
    void OnEditCopy();
    void OnEditCut();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void ApplyScrollSize() override;
    void OnSeparate();
    void OnJoin();
    void OnSaveAllFiles();
    void OnSetWireColor();
    void OnSetBackgroundColor();
    // Posts a module operation to the main window, which runs it.
    void PostDeviceOperation(int code);
    // The Tools commands that post a device operation (deviceopcodes.h).
    BOOL OnDeviceCommand(UINT id);
    void OnUpdateTransfer(CCmdUI* pCmdUI);
    void OnUpdateNotOnline(CCmdUI* pCmdUI);
    void OnUpdateNotMonitoring(CCmdUI* pCmdUI);
    void OnNoAction() {}
    void OnUpdateMonit(CCmdUI* pCmdUI);
    void OnUpdateAddSystemTimePage(CCmdUI* pCmdUI);
    void OnUpdateUnnamed(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

    // ---- printing and page layout
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintDirect();
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPageLayout();
    void OnUpdatePageLayout(CCmdUI* pCmdUI);
    // Print Setup; on OK its choices become the print settings. FALSE when cancelled.
    BOOL RunPrintSetup();
    // Takes the size of the whole diagram at the current zoom as the printed
    // picture; FALSE, after a message, when a page of it cannot be drawn.
    BOOL PreparePrintPicture();
    // Draws the tile of page n of the picture; FALSE when it cannot be made.
    BOOL DrawPrintPage(UINT nPage, CBitmap* pTile);
    // Told of every page drawn for the printer or the preview.
    std::function<void(UINT nPage, const CBitmap& tile)> m_onPrintPageDrawn;

    // ---- members of the window side
    CQtDC* m_pMemDC = nullptr;
    CBitmap* m_pBackBuffer = nullptr;
    BOOL m_bMemDCReady = FALSE;
    BOOL m_bBufferStale = FALSE; // resized: the next paint draws the whole buffer
    BOOL m_bAfterPaintPosted = FALSE;
    // Modeless parameter sheets opened during simulation (windows, not owned here).
    CObList m_modelessSheets;
    CObList m_modelessLadSheets;
    // The sheet being built for the current modeless open.
    CAllPropertySheet* m_pNewParamSheet = nullptr;
    // The ladder sheet being built for the current modeless open; cleared when its window goes.
    CPropShLadIO* m_pNewLadSheet = nullptr;
    // The two single sheets: a CAllDisplayMsgTxts and a CPropSheetPITrendView.
    CWnd* m_pMsgTextsSheet = nullptr;
    CWnd* m_pTrendSheet = nullptr;
    // Window work on the message-texts sheet waiting for the paint to end.
    std::vector<std::function<void()>> m_runSheetWork;
    // The message texts of the block list in its order, for the sheet's look
    // at every text a paint draws; gathered again once the list changed.
    const std::vector<CBlockMSGTEXT*>& MessageTexts(CZorelDoc* doc);
    std::vector<CBlockMSGTEXT*> m_msgTexts;
    const CObList* m_pMsgTextsList = nullptr;
    unsigned long long m_nMsgTextsListChanges = 0;
    // Value popups of the simulation.
    CWnd* m_pAnalogSlider = nullptr;
    CWnd* m_pValueEntry = nullptr;
    CByteArray m_workBuffer;
    // What a simulation started from this view left with it; null before.
    std::unique_ptr<IViewRunTime> m_pRunTime;
    // The run of m_pRunTime, null before the first simulation.
    CSimulationRun* SimRun() const { return dynamic_cast<CSimulationRun*>(m_pRunTime.get()); }
    CFont* m_pTipFont = nullptr;
    HCURSOR m_hCursors[10] = {};
    HCURSOR m_hNoClickCursor = nullptr;
    HICON m_hTipIcon = nullptr;
    // The cursor last set by the editing, 0 the standard arrow.
    UINT m_nShownCursor = EDIT_CURSOR_ARROW;
    // Pin hints and refused connections, at the cursor.
    CBalloonTip m_tip;

    // The printed picture's size and page grid with the print settings of the last Print Setup.
    CCapBitmap m_capBitmap;
    int m_nPrintParameters = 0;
    // Print asks for the print setup, except right after a preview.
    int m_bAskPrintSetup = 1;

    DECLARE_MESSAGE_MAP()
};
