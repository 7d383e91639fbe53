// The diagram view's state and drawing without the window: edit mode,
// colours, the current and selected objects, the connect gesture's line, the
// block label table, and the painting of page and diagram into any CDC.
// CZorelView puts this on a scrolling window.
#pragma once

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "editor/diagramframe.h"
#include "editor/labeltable.h"
#include "editor/paintindex.h"

#include <unordered_set>
#include <map>
#include <memory>
#include <unordered_map>
#include <tuple>
#include <vector>

class CZorelDoc;
struct ClipSource;
struct IoParamRecord;

// Edit modes of the diagram view.
constexpr int EDIT_MODE_INSERT = 1;
constexpr int EDIT_MODE_CONNECT = 2;
constexpr int EDIT_MODE_DRAG_BLOCKS = 3;
constexpr int EDIT_MODE_LINE_HELD = 4;
constexpr int EDIT_MODE_RUBBER_BAND = 6;
constexpr int EDIT_MODE_INSERT_COMMENT = 8;
constexpr int EDIT_MODE_DRAG_COMMENTS = 9;
constexpr int EDIT_MODE_CUT_JOIN = 13;

// Cursors the view shows besides its program cursors.
constexpr UINT EDIT_CURSOR_ARROW = 0;   // the application's standard arrow
constexpr UINT EDIT_CURSOR_INSERT = 864;
constexpr UINT EDIT_CURSOR_CONNECT = 191;
constexpr UINT EDIT_CURSOR_ON_PIN = 192;
constexpr UINT EDIT_CURSOR_CUT_JOIN = 167;
constexpr UINT EDIT_CURSOR_COMMENT = 232;

// The right-most and bottom-most point the objects reach: blocks and comments
// by position plus size, lines by their route points; (0, 0) for none.
CPoint ObjectsReach(const CObList& blocks, const CObList& lines, const CObList& comments);

// The program's code budget in bytes and its function-block limit.
constexpr int kCodeBudgetBytes = 0x6000;
constexpr int kMaxFunctionBlocks = 1024;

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
    // The run-time bars of the view's frame.
    void RefreshInputBar(CBlockObj* block) override;
    void RefreshOutputBar(CBlockObj* block) override;
    BOOL GetSimControlState(SimControlState* out) const override;

    // ---- painting
    // The window's picture: the clip box grey, then page and diagram.
    void PaintDiagram(CDC* dc);
    void DrawPage(CDC* dc);
    void DrawPageFrame(CDC* dc, const CRect& diagram);
    // The ladder power rail along the diagram's left edge (ladder documents only).
    void DrawPowerRail(CDC* dc);
    // The ladder program's rail, made when it has none and sized to the
    // diagram; null in a function block diagram.
    CBlockObj* EnsurePowerRail();
    void DrawDiagram(CDC* dc, BOOL screen);
    void DrawRubberConnection(CDC* dc);
    // The parts of the window a paint covers (diagram units); empty: its clip box.
    std::vector<CRect> m_paintAreas;
    // Where the blocks' pictures lie, for painting only what a clip meets.
    DiagramPaintIndex& PaintIndex() { return m_paintIndex; }

    // ---- first update, without the window's parts
    // Page counts and whole-page diagram size, label table, message-text slots,
    // ladder loop report.
    void PrepareForDocument();
    void LoadBlockLabelTable();
    void MarkMessageTextSlots();
    void ReportLadderRecursion();
    // ---- feedback loops (recursion.cpp)
    // Does the line, which is in the document's line list, close a loop in a
    // ladder program? Leaves every block's marks as it found them.
    virtual BOOL CheckRecursion(CConnectLineObj* line);
    // 0 when joining the line's fixed end to the target pin closes no loop or
    // an allowed one, else the decision table's value (1 or 2).
    int CheckFbdRecursion(CConnectLineObj* line, CBlockObj* target, int targetPin);
    static int FbdLoopDecision(int fixedType, int targetType);
    // Lines at the block's inputs, one per source block (connectors resolved).
    int GetInputLines(CLineList& out, CBlockObj* block);
    // Is the destination's input reached upstream from the source through its output?
    BOOL TraceFbdPath(CBlockObj* source, int sourcePin, CBlockObj* dest, int destPin);

    // Label table row of a block, or -1.
    int GetLabelRow(const CBlockObj* block) const;
    // Stores the zoom, limited to 0.25 .. 4.0, in the document.
    void ClampZoom(float zoom);

    // ---- what the window adds (a view without one does nothing here)
    // Repaints the whole client area; outside the gestures that only move
    // things, every block's picture is measured again first (an edit may
    // have changed its texts).
    void InvalidateDiagram();
    virtual void InvalidateWindow() {}
    // Repaints the part of the window showing the rectangle (diagram units).
    virtual void InvalidateDiagramRect(const CRect& rect) { (void)rect; }
    // A surface with the window's fonts at its zoom, for measuring texts; null: estimates.
    virtual CDC* GetMetricsDC() { return nullptr; }
    // Does a modeless sheet show the block's live value?
    virtual BOOL HasOpenParamSheet(const CBlockObj* block) const { (void)block; return FALSE; }
    // A simulation tick: the visible blocks and lines whose pictures changed
    // are repainted, not the window.
    void RefreshLiveValues();
    // Measures the blocks a paint left unmeasured, far from what it showed,
    // and repaints where one reaches further than was thought.
    void MeasureRestOfDiagram();
    // Asks for the work a paint put off (MeasureRestOfDiagram among it) to
    // run once the paint is over; a view without a window measures the rest
    // at a later Sync without an area.
    virtual void PostAfterPaint() {}
    // The visible part of the diagram in diagram units.
    CRect GetVisibleDiagramRect() const;
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
    // Frees the cursor from any clipping rectangle.
    virtual void ReleaseCursorClip() {}
    // The cursor of a mode: EDIT_CURSOR_* or a program cursor id.
    virtual void ShowEditCursor(UINT cursor) { (void)cursor; }
    // The exclamation sound.
    virtual void BeepExclamation() {}
    // The visible part of the diagram in scroll units (client size at the scroll position).
    virtual CRect GetVisibleScrollRect() const { return CRect(0, 0, m_sizeScroll.cx, m_sizeScroll.cy); }
    // Scrolls by the step and moves the screen cursor back by the same step.
    virtual void ScrollAndFollow(CSize step) { (void)step; }
    // Centres the window on a point in device units (clamped to the scroll limits).
    virtual void CenterOnDevicePoint(CPoint pt) { (void)pt; }
    // Scrolls the window's top-left to a point in device units (clamped to the scroll limits).
    virtual void ScrollToDevicePoint(CPoint pt) { (void)pt; }
    // Ends a running simulation as the Simulation command does.
    virtual void EndSimulation() {}
    // Ends an online test as the Online Test command does.
    virtual void EndOnlineTestMode() {}
    // Closes the analog slider and the value entry popups of a simulation.
    virtual void CloseSimulationPopups() {}
    // A text's priority or contents changed: the open message-texts sheet is built again.
    virtual void ReopenMessageTextsSheet() {}
    // Opens the slider or the value entry popup beside a block at the pressed
    // point; 1 when the view has them.
    virtual int OpenAnalogSlider(CBlockObj* block, int x, int y)
    {
        (void)block, (void)x, (void)y;
        return 0;
    }
    virtual int OpenValueEntry(CBlockObj* block, int x, int y)
    {
        (void)block, (void)x, (void)y;
        return 0;
    }
    // Block Properties on the current block or comment (a double click).
    virtual void RunBlockProperties() {}
    // Size of a comment's text on the screen with a 12-point font; FALSE when unmeasured.
    virtual BOOL MeasureCommentText(CBlockComment* comment) { (void)comment; return FALSE; }
    // The scroll bars take the diagram's size after it grew.
    virtual void ApplyScrollSize() {}

    // ---- block factory and insertion (blockinsert.cpp)
    // A new block of the type code's class, or a plain 4-input block for an
    // unlisted code; null when the code's class is not built in.
    static CBlockObj* CreateBlockByType(UINT type);
    // A new block of a palette kind placed at the point after the program's
    // limits were checked (each refusal shows its message); null when refused.
    CBlockObj* InsertBlockAt(int type, CPoint point);
    CBlockComment* CreateCommentAt(int x, int y);
    int GetSelectedCodeLength();
    int CountSelectedNamedBlocks();
    int CountSelectedFunctionBlocks();
    struct TypeCount {
        int type;
        int count;
    };
    void CountSelectedOfType(TypeCount* record);
    void FitSelectedCodeLengths();

    // ---- selection (selection.cpp)
    static int HitTestPin(CBlockObj* block, int x, int y);
    CBlockObj* SelectedBlockAt(int x, int y);
    CBlockObj* SelectedBlockWithPinsAt(int x, int y);
    CConnectLineObj* SelectedLineAt(int x, int y);
    CBlockComment* SelectedCommentAt(int x, int y);
    // Block with pin margins at the point (selected ones first), or the ladder rail (pin 10).
    CBlockObj* PinBlockAt(int x, int y, int* pin);
    int SelectOrDragAt(int x, int y, UINT keyFlags);
    void SelectInRect();
    BOOL IsBlockSelected(CBlockObj* block, BOOL byNumber = FALSE);
    BOOL IsLineSelected(CConnectLineObj* line);
    BOOL IsCommentSelected(CBlockComment* comment);
    void SelectLinesOfSelectedBlock(CBlockObj* block);
    // 0 everything, 1 lines, 2 blocks, 3 comments.
    void ClearSelection(int which);
    void ClearAllSelections() { ClearSelection(0); }
    void ClearCurrentObjects() { m_pCurBlock = nullptr, m_pCurLine = nullptr, m_pCurComment = nullptr; }
    void SelectBlock(CBlockObj* block);
    void SelectLine(CConnectLineObj* line);
    void SelectComment(CBlockComment* comment);
    void SelectAll();
    int GetLinesOfBlock(CLineList& out, CBlockObj* block);
    CBlockObj* FindBlock(int number);

    // The popup of the context menu for the last right press (0 to 5), or -1
    // for none; clears what the chosen popup does not act on.
    int ChooseContextPopup();

    // ---- connecting pins (connect.cpp)
    // One step of the connect gesture: starts a line or finishes it. A given
    // block and pin replace the hit tests; force skips the refusals.
    void DragConnection(int x, int y, CBlockObj* block = nullptr, int pin = -1, BOOL force = FALSE);
    // Sets the connection state for the point and shows the pin's tip; returns the tip's text.
    CString CheckConnectTarget(int x, int y, int clientX, int clientY);
    // May the output block feed the input block's pin?
    BOOL CanConnectPins(CBlockObj* out, CBlockObj* in, int pin);
    CConnectLineObj* CreateConnection(int x1, int y1, CBlockObj* b1, int pin1, int x2, int y2, CBlockObj* b2, int pin2);
    void StoreLinkNumbers(CConnectLineObj* line);
    void UpdateLinkNumbers(CConnectLineObj* line) { StoreLinkNumbers(line); }
    void UpdatePartnerNumbers(int oldNumber);
    static CPoint ElbowPoint(int x1, int y1, int x2, int y2);
    static BOOL IsPinTakenByOtherLine(CZorelDoc* doc, CBlockObj* block, CConnectLineObj* line, int pin);
    // The first line whose second end is the connector's partner, or null.
    CConnectLineObj* PartnerLine(const CBlockObj* connector);
    static bool IsMaleConnector(const CBlockObj* b);
    static bool IsFemaleConnector(const CBlockObj* b);
    static bool IsJumpConnector(const CBlockObj* b);
    static bool IsPowerRail(const CBlockObj* b);
    // Does an input already take a line (a parameter input counts its lines)?
    BOOL IsInputTaken(CBlockObj* block, int pin);
    // Is the point on the ladder rail or within its margins?
    BOOL InRailArea(int x, int y);
    // The point a line takes at a pin; the rail's left edge at railY for the rail.
    CPoint PinPoint(CBlockObj* block, int pin, int railY);
    // The 4-point route between the line's two ends.
    static void SetElbowRoute(CConnectLineObj* line);
    static void ResetJunctionMarks(CConnectLineObj* line);
    // Makes the line of the rubber line: re-routed, numbers stored, junctions marked.
    void FinishConnection(BOOL force, bool toRail);
    // The ladder loop test with the line in the list for its duration and,
    // with a block, its moving end on that block and pin.
    BOOL LadderLoopWith(CConnectLineObj* line, CBlockObj* block, int pin);
    // Shows the pin tip at a point in scroll units (empty: none).
    virtual void ShowConnectTip(const CString& text, CPoint scrolled) { (void)text, (void)scrolled; }

    // Clears every reference and data-log item of the other blocks that points at the block.
    void ClearReferencesTo(CBlockObj* deleted);
    // Message-text fields of the other message-text blocks: the fields that
    // show the block are deleted, or made to show another block; after a
    // renumbering every field takes its block's number again.
    void RemoveMsgTextRefs(CBlockObj* block);
    void ReplaceMsgTextRefs(CBlockObj* oldBlock, CBlockObj* newBlock);
    void RefreshMsgTextRefNumbers();
    // The connectors whose fields go with their number: I, Q, M, F, S, AI, AM, RM, RAM.
    static BOOL IsMsgTextConnector(const CBlockObj* block);
    // A connector took another number: on the newer series the fields of an
    // I/O connector are deleted, any others take the new number.
    void DropRenumberedConnectorFields(CBlockObj* block);
    // The fields of a block (a ladder element, or a block going) that left
    // the operand: on an input, shift bit, function key or analog input they
    // move to another block on that operand, if any, else they are deleted;
    // on an output, flag, analog flag or retentive flag they are deleted.
    void RemoveOrMoveOperandFields(CBlockObj* block, int operand);

    // ---- line editing (lineedit.cpp)
    void TidyRoute(CConnectLineObj* line);
    // Puts the moving end of the current line on the pin; returns the connection state.
    int DropLineEnd(int x, int y, CBlockObj* block, int pin);
    void UpdateJunctionsAtPin(CConnectLineObj* line, CBlockObj* block, BOOL refresh, int pin);
    void RefreshJunctionMarks(CLineList& lines);
    // As one call a list would, in turn: the lists' marks change no route.
    void RefreshJunctionMarks(const std::vector<CLineList*>& lists);
    int FindJunction(CConnectLineObj* line1, CConnectLineObj* line2, CBlockObj* block, int pin);
    // FindJunction of each of others, in turn, with each of lines but itself.
    void FindJunctions(const std::vector<CConnectLineObj*>& others, const std::vector<CConnectLineObj*>& lines,
                       CBlockObj* block, int pin);
    // As each of lines (moved at the pin), in turn, has its marks reset and
    // is read against moved by FindJunctions, and then stayed against lines.
    void FindJunctionsOfMoved(const std::vector<CConnectLineObj*>& lines, const std::vector<CConnectLineObj*>& moved,
                              const std::vector<CConnectLineObj*>& stayed, CBlockObj* block, int pin);
    int MarkJunctionsWith(CConnectLineObj* line, CLineList& lines, CBlockObj* block, int pin);
    // The marks a journal lists as they stood before (see m_pJunctionJournal).
    struct JunctionChange;
    static void PutBackJunctionMarks(const std::vector<JunctionChange>& changed);

    // ---- moving (movement.cpp)
    void MoveSelection(int dx, int dy, const UINT* key);
    void MoveLineSegment(int dx, int dy, CConnectLineObj* line, const UINT* key);
    BOOL IsSegmentTooClose(int x, CConnectLineObj* line);
    static void OffsetLine(CConnectLineObj* line, int dx, int dy, BOOL innerOnly);
    // 1 the moved flags of the lines.
    void ClearMarks(int which);
    BOOL CheckPlacement(CPoint* point, CBlockComment* comment);
    BOOL CheckDropInsideBase();
    void RestoreDragOrigin(CBlockObj* block, CZorelDoc* doc, CBlockComment* comment);
    void RerouteAllLines();
    // TRUE when the selection was moved back. An arrow key passes its key so
    // that the move back takes the same segments.
    BOOL RevertMoveIfOutside(int x, int y, const UINT* key = nullptr);
    // The scroll step for a dragging point in scroll units (no step: 0, 0).
    CSize AutoScrollStep(int x, int y) const;
    void AutoScroll(BOOL dragging, int x, int y);
    void AlignSelection(int axis);
    void DistributeSelection(int axis);
    static void InsertSortedByPosition(CBlockObj* block, CObList& list, int axis);
    void SelectBlockAndScroll(int number);
    void OnGoToPartner();
    BOOL SaveUndoSnapshot();
    void UndoEdit();
    void RedoEdit();

    // ---- deletion (deletion.cpp)
    // Removes the selection with jump-connector partners, the contacts of a
    // deleted ladder element and the lines that lose an end, then repairs pin
    // sources, references and the function-block numbering.
    void DeleteSelection();
    // Function blocks numbered 9000 upwards in list order, lines and data-log
    // items following.
    void RenumberFunctionBlocks();
    // Two function blocks swap their numbers; lines, data-log items and
    // message-text widgets follow (numexchange.cpp). FALSE when nothing changed.
    BOOL ExchangeBlockNumbers(CBlockObj* source, CBlockObj* target);
    // Line end numbers and the pin sources they feed, from the end blocks.
    void RefreshLinkNumbers();

    // ---- clipboard (paste.cpp, pasteconvert.cpp)
    // Copy: completes or trims the jump-connector pairs of the selection and
    // puts it on the clipboard with the record of this program. FALSE, after
    // a message, when the clipboard could not be written.
    BOOL CopySelection();
    // Does the clipboard hold a diagram?
    BOOL CanPaste();
    // Paste of the clipboard's diagram; TRUE when anything was pasted. A
    // damaged clip or a refusal changes nothing and restores the selection.
    BOOL PasteFromClipboard();
    // The paste of the objects read into the selection lists; the objects of
    // the document that keep their selected flag are the previous selection.
    BOOL PasteSelection(const ClipSource& source);
    // May the read clip go into this diagram? FALSE with the refusal text;
    // *takeLines becomes FALSE when the blocks go without their lines.
    BOOL PasteConvert(const ClipSource& source, CString* text, BOOL* takeLines);
    CBlockObj* FindPastedBlock(int number);

    // ---- Convert to FBD (ladderconvert.cpp)
    // Fills this new, empty function block diagram with the equivalent of the
    // ladder program, laid out on a grid; one undo step.
    void ConvertLadderProgram(CZorelDoc* ladder);
    void LayoutConvertedDiagram();
    void CreateLinesFromPinSources();

    // ---- jump-connector cuts (jumpcut.cpp)
    // Are both blocks that the connector's pair joins selected?
    BOOL IsConnectorPairCovered(CBlockObj* connector);
    // Cuts the current (selected) line into a female connector left of its
    // input and a male one right of its output. Both connectors are checked
    // against their limits first: a refused cut changes nothing.
    BOOL CutConnection();
    // A new connector beside the current line, with the end it belongs to.
    CBlockObj* CreateJumpConnector(int type, CPoint* pinPoint, CBlockObj** pinBlock, int* pin);
    void PlaceConnectorFree(CBlockObj* connector);
    // The first free place of the steps given from the first (offsets within
    // reach grid steps), looked at place by place or, in the first shells,
    // all at once; returns its step, or -1 when none is free.
    long PlaceConnectorWithin(CBlockObj* connector, const std::vector<CPoint>& steps, int reach, size_t first = 0);
    static CPoint GetSearchOffset(const CBlockObj* connector, int step);
    BOOL IsPlaceOccupied(const CBlockObj* connector, CPoint offset);
    // Cuts every line whose route crosses a block (the upload's layout).
    int CutLinesCrossingBlocks();
    // Does the route segment from a to b cross the block, as that pass sees it?
    static bool SegmentCrossesBlock(CPoint a, CPoint b, const CBlockObj* block);
    // ---- the upload's diagram (uploadlayout.cpp)
    // Every block on the 75 x 55 grid, the roots (output side, ascending
    // numbers) rightmost and each source a column left of what it feeds,
    // moved down where its parameter texts would run into a neighbour; an
    // open connector beside the block whose output it closes; blocks no root
    // reaches that feed nothing as roots of their own rows, and blocks with
    // neither sources nor consumers in the leftmost column. roots becomes
    // the order the lines are drawn in. Then the page counts and scroll size.
    void AutoLayoutBlocks(std::vector<CBlockObj*>& roots);
    // AutoLayoutBlocks and RebuildConnectionLines on pages of one fixed
    // size, so that an image gives one picture on every screen; then the
    // diagram takes the screen's whole pages that hold it, and the window
    // opens on the program.
    void LayOutUploadedProgram(std::vector<CBlockObj*>& roots);
    // The diagram ends where its picture ends (blocks with their texts,
    // lines with their dots, comments), in as many of the document's pages
    // as that takes: each page printed holds some of it. The scroll size
    // follows.
    void FitDiagramToPicture();
    // Scrolls the window to the top of the diagram's blocks, at the leftmost
    // that shows whole there: a chain laid out right to left may stand far
    // from the diagram's top-left corner.
    void ShowDrawnProgram();
    // Draws every wired input from the roots through the connect gesture,
    // cuts lines that cross blocks and moves lines of different sources
    // apart; returns the lines made.
    int RebuildConnectionLines(const std::vector<CBlockObj*>& roots);
    // Its three steps: the lines alone, the cuts with nothing selected, and
    // the moves (uploadshift.cpp): each line that runs along or meets a line
    // of another source has its turns moved where it meets none; returns the
    // lines moved.
    int DrawConnectionLines(const std::vector<CBlockObj*>& roots);
    int CutUploadedCrossings();
    int SeparateUploadedLines();
    // The last step (uploadsettle.cpp): each connection whose lines still
    // read as other wiring (through a block, along, in line with, beside or
    // dotted onto another source's line, a connector on another or by
    // another source's dot, its label running into a text) is
    // drawn again as a jump-connector pair set where nothing stands,
    // widening a gap where no place is near; returns the pairs drawn. A
    // widening moves the columns right by room.cx, texts that meet move the
    // rows down by room.cy. A second pass keeps lines off labels and labels
    // off blocks too (where that cannot settle, the first pass's picture
    // stays). Without a room, an upload's.
    int SettleUploadedLines();
    int SettleUploadedLines(CSize room);
    // Replaces the pair of the current line or block by one line; a join that
    // cannot be made changes nothing.
    BOOL JoinConnection();
    // The Cut/Join mode's click, and the context menu's Seperate at the last click.
    void CutOrJoinAt(CPoint pt);

    // ---- mouse and keys in diagram units (mouseedit.cpp)
    void LeftPress(UINT flags, CPoint pt);
    void LeftRelease(UINT flags, CPoint pt);
    // scrolled: the client point plus the scroll position.
    void MouseMoveTo(UINT flags, CPoint pt, CPoint scrolled);
    void LeftDoubleClick(UINT flags, CPoint pt);
    void RightPress(UINT flags, CPoint pt);
    void RightRelease(UINT flags, CPoint pt);
    // Esc and the arrows; TRUE when the key was one of them.
    BOOL EditKey(UINT key);
    // The release of a connect gesture: finishes it on a pin, cancels it elsewhere.
    void FinishConnectRelease(CPoint pt);
    // Straightens the routes of the lines a drag moved or that are selected.
    void TidyDraggedLines();
    // Ends a connect gesture: no points, no end blocks, capture released.
    void CancelDrag();
    // Leaves modes 2, 100 and 103 as the mode commands do.
    void LeaveSpecialModes();
    // What a press in simulation does to the block under the point.
    // NONE closes the popups; IGNORE does nothing.
    enum SimPress {
        SIM_PRESS_NONE,
        SIM_PRESS_IGNORE,
        SIM_PRESS_SWITCH,
        SIM_PRESS_SLIDER,
        SIM_PRESS_VALUE_ENTRY,
        SIM_PRESS_COIL
    };
    SimPress ClassifySimulationPress(CBlockObj* block);
    // Is the simulation running and not paused?
    BOOL IsSimulationRunning() const;
    void SimulationPress(CPoint pt);
    void SimulationRelease(CPoint pt);
    // Toggles a coil's or contact's closed state and every block that shares it.
    void ToggleContactGroup(CBlockObj* block, int referenced, int matchType);

    // ---- analog input ranges and input simulation settings (analogrange.cpp)
    // Appends the analog function blocks that read the block's signal to
    // m_arrAnalogReaders (count follows); walkOn also walks through readers.
    void CollectAnalogReaders(CBlockObj* block, int* count, BOOL walkOn);
    // The value range the readers of an analog input or analog contact give;
    // the bounds stay as preset when it has none.
    void GetAnalogInputRange(CBlockObj* block, int* upper, int* lower);
    // Brings an input's simulation settings in line with its readers and, in
    // simulation, computes an analog input's raw value (returned).
    int SyncInputSimSettings(CBlockObj* block);
    // Carries an analog block's new measuring range back to the analog inputs feeding it.
    void PropagateAnalogRange(CBlockObj* block);
    std::vector<CBlockObj*> m_arrAnalogReaders;

    // ---- parameter records of the modeless sheets (paramapply.cpp)
    // What an apply reports back to its sheet.
    enum ApplyResult {
        APPLY_DONE = 0,
        APPLY_NUMBER_TAKEN = 1,   // another block has the connector number asked for
        APPLY_NUMBER_INVALID = 2, // the number text names no number of the kind
    };
    // Writes a parameter record (WM_BLOCKPARAMS) into the block it names.
    int OnApplyBlockParams(int type, const void* record);
    int ApplyIoRecord(CBlockObj* block, const IoParamRecord& record);
    // Does the open ladder sheet of the element carry the Simulation page?
    virtual BOOL LadderSheetHasSimPage(const CBlockObj* element) const
    {
        (void)element;
        return FALSE;
    }
    // Gives an open modeless sheet of the old number the new one; FALSE when none.
    virtual BOOL RenumberParamSheet(int oldNumber, int newNumber)
    {
        (void)oldNumber, (void)newNumber;
        return FALSE;
    }

    // ---- members
    int m_bUndoOnConnect = 1;
    // While not empty, the route a connection made by program takes in place
    // of the gesture's own (the upload gives each source lanes of its own).
    std::vector<CPoint> m_laneRoute;
    // The settle passes that could not settle and put back the picture they
    // began with: every such picture misreads.
    int m_nSettlesPutBack = 0;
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
    // Did the drag in progress move anything?
    BOOL m_bDragMoved = FALSE;
    // A connect gesture started from insert mode; the connect state.
    int m_bConnectFromInsert = 0, m_nConnectState = 0;
    // While many cuts run in a row, the junction dots of the lines they touch
    // are recomputed once at the end (a pin may hold hundreds of lines): each
    // line listed once, where it first came.
    struct DeferredJunctions {
        std::vector<CConnectLineObj*> lines;
        std::unordered_set<const CConnectLineObj*> listed;
        void List(CConnectLineObj* line)
        {
            if (listed.insert(line).second)
                lines.push_back(line);
        }
    };
    DeferredJunctions* m_pDeferredJunctionLines = nullptr;
    // While a caller holds one, every junction mark FindJunction sets, with
    // what stood there before: a line tried and taken back puts back only
    // the marks it changed at a pin of hundreds of lines.
    struct JunctionChange {
        CConnectLineObj* line;
        INT_PTR index;
        CPoint was;
        INT_PTR size; // of the marks before
    };
    std::vector<JunctionChange>* m_pJunctionJournal = nullptr;
    // While a caller holds one, FindJunctions reading one line against the
    // others at the pin lists where the others stand marked once read (the
    // route points of their dots): a caller that looks for dots near the new
    // ones need not walk hundreds of lines again.
    struct JunctionDots {
        const CBlockObj* block;
        int pin;
        bool read = false;
        std::vector<CPoint> dots;
    };
    JunctionDots* m_pJunctionDots = nullptr;
    // While a caller holds one (one that moves no line while it does, and
    // deletes none), FindJunctions keeps each pin's lines read from the
    // pin, their routes and marks side by side: a new line at a pin of
    // hundreds is read against the copies, not against lines scattered in
    // memory. A mark it sets goes to the copy too; marks put back must too.
    struct JunctionReads {
        struct Line {
            CConnectLineObj* line;
            int first, step, size, marks; // marks: how many the line holds
            unsigned pointsAt, marksAt;   // in the copies
            unsigned dotsAt;              // in the pin's dots, once listed
            unsigned membersAt;           // its first part's, one a step
        };
        // The kept lines that run from a point at a step to the next point,
        // chained in their order; the parts from one point at one step are
        // chained too.
        struct Part {
            INT_PTR step;
            CPoint at, next;
            unsigned first, last; // of members
            unsigned sibling;     // the next part from the point, or kNone
        };
        struct Member {
            unsigned line, next; // the next member of the part, or kNone
            bool here, onward;   // the line's marks at the step's point and the next stand
        };
        static constexpr unsigned kNone = ~0u;
        struct Pin {
            std::vector<Line> lines;
            std::vector<CPoint> points, marks; // a line's marks with room for its route's
            std::vector<Part> parts;
            std::vector<Member> members;
            // Open tables of parts: by step, point and next point, and the
            // first part from a point at a step.
            std::vector<unsigned> partOf, partsAt;
            // The dots of the first dotLines lines, in their order, as their
            // marks stand: a reading lists again only lines marked since.
            std::vector<CPoint> dots;
            size_t dotLines = 0;
            void Unlist(size_t line)
            {
                if (line < dotLines) {
                    dots.resize(lines[line].dotsAt);
                    dotLines = line;
                }
            }
        };
        // A line is kept at one of its pins: a mark set at the other would
        // leave the copy behind.
        using Key = std::pair<const CBlockObj*, int>;
        std::map<Key, Pin> pins;
    };
    JunctionReads* m_pJunctionReads = nullptr;
    // Reads line against the kept lines at the pin (JunctionReads); false
    // where it cannot, with nothing marked.
    bool FindJunctionsKept(const std::vector<CConnectLineObj*>& others, CConnectLineObj* line, CBlockObj* block,
                           int pin);
    // Marks set or cleared other than through the copies leave them behind.
    void ForgetKeptJunctions();
    // The copies of the lines PutBackJunctionMarks put back, as they now stand.
    void PutBackKeptJunctions(const std::vector<JunctionChange>& changed);
    // While the cuts run with the document's line index: the blocks and line
    // segments by place, so that a cut looks only at its neighbourhood.
    struct CutPassAreas;
    CutPassAreas* m_pCutAreas = nullptr;
    // The settling step's picture and its steps.
    class SettlePicture;
    struct SettleState;
    // One pass of SettleUploadedLines, with the label rules or without.
    int SettlePass(CSize room, bool labels);
    // sender: one kept where it stands, to pair with the receiver placed
    // now in place of `receiver`, which holds their number till then.
    bool DrawSettledPair(SettleState& state, CBlockObj* consumer, int pin, CBlockObj* source, int sourcePin,
                         CBlockObj* sender, CBlockObj* receiver);
    // Moves everything from the pin's side of x on by a gap's room; returns
    // where the room begins.
    int WidenGapBeside(int x, int side, int room);
    // Moves everything from y down by room (from above the blocks standing across it).
    void LowerRowsFrom(int y, int room);
    // Pages enough for every block and line.
    void GrowDiagramToHold();
    // Pages enough to reach right and bottom.
    void GrowDiagramTo(long long right, long long bottom);
    // While the cuts run: where the search of the wider shells from a place
    // (left, top, female) last found room. Places only fill up as the
    // cuts go on, so the next connector there searches on from that step.
    std::map<std::tuple<int, int, bool>, size_t>* m_pWideSearchFrom = nullptr;

private:
    struct BlockDrawState;
    static void DrawOneBlock(void* context, CBlockObj* block, CDC* dc);
    // What a block's picture in a run is drawn from: its run-time values,
    // the values its kind keeps and those of the blocks it refers to.
    static std::uint64_t LiveValues(void* context, const CBlockObj* block);
    // Is the block drawn on every tick, whatever its values: a picture that
    // follows the simulated clock, or a drawing that feeds an open sheet?
    bool DrawnEveryTick(const CBlockObj* block) const;
    // The simulation bar's state (the clock follows it) and what the blocks' pictures depend on.
    BlockDrawState ReadDrawState(BOOL screen);
    COLORREF LineColor(const CConnectLineObj* line, const BlockDrawState& state) const;
    static CRect LineCover(const CConnectLineObj* line);
    // A drag step repaints what it changed, not the window: what the
    // selection covers is noted before the step, compared after it.
    void NoteMoveStart();
    void InvalidateMoveStep();
    // Appends the pictures of the moving blocks and comments; FALSE when one is not known.
    bool AddSelectionPictures(std::vector<CRect>* out);
    // Notes what a move asked for by NoteMoveStart covers, once it knows what it touches.
    void NoteMoving(CZorelDoc* doc);

    // The blocks and comments whose selected flags are set, in list order:
    // listed again only when one of the two lists or any selected flag
    // changed, so that a drag step looks at what moves, not at every block.
    struct FlaggedSelection {
        CListWalkStamp blocksWalk, commentsWalk;
        unsigned long long flagChanges = 0;
        std::vector<CBlockObj*> blocks;
        std::vector<CBlockComment*> comments;
    };
    const FlaggedSelection& FlaggedNow(CZorelDoc* doc);
    FlaggedSelection m_flagged;
    // The lines the move in progress touches, in list order.
    std::vector<CConnectLineObj*> m_touchedLines;

    DiagramPaintIndex m_paintIndex;
    struct MovingLine {
        CConnectLineObj* line;
        std::vector<CPoint> route, dots;
    };
    std::vector<MovingLine> m_movingLines;
    size_t m_nMovingLines = 0; // how many of them the move in progress noted
    std::vector<CBlockObj*> m_movingBlocks;
    std::vector<CBlockComment*> m_movingComments;
    std::vector<CRect> m_movingRects;
    bool m_bMoveWhole = false;
    bool m_bMoveNoted = false; // between the two: the step's repaint is left to them
    bool m_bNoteWanted = false; // the next move notes what it covers
    int m_nPictureKey = -1;
    std::vector<int> m_shownBlocks, m_queried;
    std::vector<char> m_liveMark;
    // The colour each line was last drawn in.
    struct LineShown {
        CConnectLineObj* line;
        COLORREF color;
    };
    std::vector<LineShown> m_lineColors;
    // The line list m_lineColors was last filled from.
    CListWalkStamp m_shownLinesWalk;
    std::vector<LineSegment> m_lineSegments; // the paint's batch of line segments
};
