// The diagram view's mouse buttons and editing keys in diagram units: what a
// press, release, move or double click does in each edit mode, and the
// clicks that operate inputs while a program is simulated.
#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "blocks/simclock.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"

#include <cstdlib>

namespace {

// Only pin 0 is looked at. ClassifySimulationPress uses this for flags, analog flags and ladder
// outputs: a block fed by a wire gets its value from the program, so a click must not operate it.
bool IsUnwired(const CBlockObj* b) { return !b->IsWiredSource(0); }

// A make contact can name other operands too, but only one whose number lies in the input or
// function key range reacts to a click. SimulationPress leaves the others alone.
bool IsSwitchedMakeContact(const CBlockObj* b)
{
    return InRange(b->m_nRefNumber, kInputFirst, kInputLast) ||
           InRange(b->m_nRefNumber, kFunctionKeyFirst, kFunctionKeyLast);
}

// The output follows a contact's closed state: its input value when closed, else 0.
void FollowContactState(CBlockObj* b) { b->Q() = b->m_nContactState == 1 ? b->m_nPinValue[0] : 0; }

} // namespace

// ------------------------------------------------------------------ left button

void CDiagramViewBase::LeftPress(UINT flags, CPoint pt)
{
    CZorelDoc* doc = GetZorelDoc();
    // While monitoring, a press changes neither the mode nor the stored mouse points.
    if (!doc || doc->m_bMonitoring)
        return;
    m_ptLastClick = pt;
    switch (m_nEditMode) {
    // The returned mode decides how the gesture goes on: MouseMoveTo and LeftRelease act on
    // whatever mode the press left behind, and both drag handling and the line and rubber band
    // cases depend on it.
    case EDIT_MODE_SELECT: m_nEditMode = SelectOrDragAt(pt.x, pt.y, flags); break;
    case EDIT_MODE_INSERT: {
        CPoint at = pt;
        // CheckPlacement gets the address of a copy, so the insertion below uses the point as the
        // check left it, while the hit tests keep using the real click point. Types of 100 and
        // below skip the check. A refused place ends insert mode.
        if (m_nInsertType > 100 && !CheckPlacement(&at, nullptr)) {
            m_nEditMode = EDIT_MODE_SELECT;
            ReleaseMouse();
            break;
        }
        if (CBlockObj* pinBlock = doc->BlockFromPointWithPins(pt.x, pt.y)) {
            const int pin = HitTestPin(pinBlock, pt.x, pt.y);
            // A free pin starts a connection instead of an insertion.
            if (pin >= 0 && (doc->m_nMode == DOC_MODE_LAD || !IsInputTaken(pinBlock, pin))) {
                // The mode stays EDIT_MODE_INSERT during this connection. The flag is what makes
                // MouseMoveTo, LeftRelease and RightRelease treat the gesture as a connection;
                // CancelDrag clears it.
                m_bConnectFromInsert = 1;
                CaptureMouse();
                DragConnection(pt.x, pt.y);
                break;
            }
        }
        // An occupied spot takes no block, but insert mode stays on, so the next click can try
        // another place.
        if (doc->BlockFromPoint(pt.x, pt.y) || doc->LineFromPoint(pt.x, pt.y))
            break;
        CBlockObj* block = InsertBlockAt(m_nInsertType, at);
        if (!block)
            break;
        ClearSelection(0);
        // When the document refuses the block it has not taken ownership, so the block is deleted
        // here. The undo snapshot comes only after a successful add, so a refusal leaves no undo
        // step.
        if (!doc->AddBlock(block)) {
            delete block;
            ShowKindLimitText(m_nInsertType);
            break;
        }
        SaveUndoSnapshot();
        ClearCurrentObjects();
        InvalidateDiagram();
        // A new ladder contact asks for its operand at once (break contacts are make contacts too).
        if (block->IsKindOf(RUNTIME_CLASS(CBlockMake)) || block->IsKindOf(RUNTIME_CLASS(CBlockAContact))) {
            // The current block must be set after ClearCurrentObjects above, because the
            // properties are run for m_pCurBlock. The mouse is released first so that the view
            // does not hold the capture while they are open.
            ClearSelection(0);
            m_pCurBlock = block;
            ReleaseMouse();
            RunBlockProperties();
        }
        break;
    }
    case EDIT_MODE_CONNECT:
        CaptureMouse();
        DragConnection(pt.x, pt.y);
        break;
    case EDIT_MODE_INSERT_COMMENT: {
        if (doc->BlockFromPointWithPins(pt.x, pt.y))
            break;
        if (CBlockComment* comment = CreateCommentAt(pt.x, pt.y)) {
            ClearSelection(0);
            doc->AddComment(comment);
            SaveUndoSnapshot();
            ClearCurrentObjects();
            InvalidateDiagram();
        }
        break;
    }
    case EDIT_MODE_CUT_JOIN: CutOrJoinAt(pt); break;
    case EDIT_MODE_SIMULATION: SimulationPress(pt); break;
    default: break;
    }
    // This point is the base for the next move's deltas. After a press at (100, 50), a move to
    // (103, 50) gives dx = 3 and dy = 0.
    m_ptLastMouse = pt;
}

namespace {

// Puts a held line end back on its pin.
void ResetHeldEnd(CConnectLineObj* line)
{
    // A drag alters only the route's first or last point, while m_ptStart and m_ptEnd keep the pin
    // positions, so the end can be restored from them. m_nDragEnd is -1 for the start and 1 for
    // the end; with 0 nothing changes. An empty route has no front or back to write to.
    auto& r = line->m_route.Vector();
    if (r.empty())
        return;
    if (line->m_nDragEnd == -1)
        r.front() = line->m_ptStart;
    else if (line->m_nDragEnd == 1)
        r.back() = line->m_ptEnd;
}

} // namespace

// Ends a connection for both the connect tool and one begun in insert mode. It acts only if
// exactly one point has been set. Over a pin or over empty space DragConnection handles the second
// point; HitTestPin returning a negative number means that the body was hit but no pin.
void CDiagramViewBase::FinishConnectRelease(CPoint pt)
{
    CZorelDoc* doc = GetZorelDoc();
    ReleaseMouse();
    if (m_nConnectPoints != 1)
        return;
    // Released over a block's body: no line.
    CBlockObj* body = doc->BlockFromPoint(pt.x, pt.y);
    if (body && HitTestPin(body, pt.x, pt.y) < 0)
        CancelDrag();
    else
        DragConnection(pt.x, pt.y);
}

// Works in two passes over the lines that moved or are selected. All their routes are tidied
// first, so that when junctions are updated at a pin shared by several of them, none of these
// lines still has its untidied route.
void CDiagramViewBase::TidyDraggedLines()
{
    CZorelDoc* doc = GetZorelDoc();
    CLineList tidied;
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if (line->m_bMoved || line->m_bSelected) {
            TidyRoute(line);
            tidied.AddTail(line);
        }
    }
    for (CConnectLineObj* line : tidied) {
        // A pin with a single line needs no junction. Each end is checked by itself, and an end
        // without a block is skipped.
        if (line->m_pBlock1 && CountLinesAtPin(line->m_pBlock1, line->m_nPin1) > 1)
            UpdateJunctionsAtPin(line, line->m_pBlock1, TRUE, line->m_nPin1);
        if (line->m_pBlock2 && CountLinesAtPin(line->m_pBlock2, line->m_nPin2) > 1)
            UpdateJunctionsAtPin(line, line->m_pBlock2, TRUE, line->m_nPin2);
    }
}

// Finishes the gesture according to the mode its press set. If a right press has already ended a
// drag, the mode is EDIT_MODE_SELECT and the release does no more than clear m_bDragMoved.
void CDiagramViewBase::LeftRelease(UINT flags, CPoint pt)
{
    (void)flags;
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    switch (m_nEditMode) {
    case EDIT_MODE_INSERT:
        if (m_bConnectFromInsert) {
            FinishConnectRelease(pt);
            break;
        }
        ReleaseCursorClip();
        if (m_pCurBlock)
            m_pCurBlock->m_bSelected = 0;
        m_pCurBlock = nullptr;
        ClearSelection(0);
        ReleaseMouse();
        break;
    case EDIT_MODE_CONNECT: FinishConnectRelease(pt); break;
    case EDIT_MODE_DRAG_BLOCKS:
    case EDIT_MODE_DRAG_COMMENTS: {
        m_nEditMode = EDIT_MODE_SELECT;
        TidyDraggedLines();
        ClearMarks(1);
        // This check runs before the positions are compared below, and its result suppresses the
        // undo snapshot: a drop that was put back is no new state worth a step.
        const BOOL putBack = CheckDropInsideBase();
        ReleaseMouse();
        bool far = false, moved = false;
        // Any difference from the saved position marks the document as modified, but an undo step
        // needs at least 10 units on one axis. From (100, 100), a drop at (106, 100) only sets the
        // modified flag, while one at (110, 100) also saves a snapshot. The axes are tested
        // separately, so (109, 109) still counts as near.
        for (CObject* o : m_selBlocks) {
            auto* b = static_cast<CBlockObj*>(o);
            moved = moved || b->m_ptPos != b->m_ptSaved;
            far = far || std::abs(b->m_ptPos.x - b->m_ptSaved.x) >= 10 || std::abs(b->m_ptPos.y - b->m_ptSaved.y) >= 10;
        }
        for (CObject* o : m_selComments) {
            auto* c = static_cast<CBlockComment*>(o);
            moved = moved || c->m_ptPos != c->m_ptSaved;
            far = far || std::abs(c->m_ptPos.x - c->m_ptSaved.x) >= 10 || std::abs(c->m_ptPos.y - c->m_ptSaved.y) >= 10;
        }
        if (moved)
            doc->SetModifiedFlag();
        if (!putBack && far)
            SaveUndoSnapshot();
        InvalidateDiagram();
        break;
    }
    case EDIT_MODE_LINE_HELD:
        m_nEditMode = EDIT_MODE_SELECT;
        ReleaseMouse();
        if (!m_selLines.IsEmpty() && m_pCurLine) {
            if (m_pCurLine->m_bEndDrag) {
                CConnectLineObj* line = m_pCurLine;
                int pin = -1;
                CBlockObj* block = PinBlockAt(pt.x, pt.y, &pin);
                // m_nDragEnd picks which end is held: 1 is the end at m_pBlock2 and m_nPin2,
                // otherwise the one at m_pBlock1 and m_nPin1. Letting go over that same pin counts
                // as no drop, and the end simply snaps back.
                const bool endB = line->m_nDragEnd == 1;
                CBlockObj* moving = endB ? line->m_pBlock2 : line->m_pBlock1;
                const int movingPin = endB ? line->m_nPin2 : line->m_nPin1;
                const bool own = block == moving && pin == movingPin;
                bool dropped = false;
                // A click is no drag: let go where it was pressed, the end
                // stays on its pin though the line runs over another pin there.
                if (m_bDragMoved && block && pin >= 0 && !own && !IsJumpConnector(moving))
                    dropped = DropLineEnd(pt.x, pt.y, block, pin) == 0;
                // ResetHeldEnd reads m_nDragEnd to know which point to restore, so it has to run
                // before the field is cleared. DropLineEnd returns 0 on success, and in that case
                // the line is not touched here again.
                if (!dropped) {
                    ResetHeldEnd(line);
                    line->m_bEndDrag = 0;
                    line->m_nDragEnd = 0;
                }
            } else if (m_bDragMoved) {
                // A moved segment is tidied before the snapshot, so the undo step holds the final
                // route. A plain click on a line leaves m_bDragMoved false and creates no step.
                TidyDraggedLines();
                doc->SetModifiedFlag();
                SaveUndoSnapshot();
            }
            ClearMarks(1);
        }
        InvalidateDiagram();
        break;
    case EDIT_MODE_RUBBER_BAND:
        m_nEditMode = EDIT_MODE_SELECT;
        ReleaseMouse();
        InvalidateDiagram();
        break;
    case EDIT_MODE_SIMULATION: SimulationRelease(pt); break;
    default: break;
    }
    // Cleared for every mode, so that a click after a drag is not taken for another drag.
    m_bDragMoved = FALSE;
}

void CDiagramViewBase::MouseMoveTo(UINT flags, CPoint pt, CPoint scrolled)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || m_nEditMode == EDIT_MODE_SIMULATION)
        return;
    // A connection counts as a drag only once its first point is set. Before that, the mouse moves
    // freely and AutoScroll is told that nothing is being dragged.
    const bool connecting =
        (m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert) && m_nConnectPoints != 0;
    const int mode = m_nEditMode;
    const bool dragging = connecting || mode == EDIT_MODE_DRAG_BLOCKS || mode == EDIT_MODE_LINE_HELD ||
                          mode == EDIT_MODE_DRAG_COMMENTS;
    AutoScroll(dragging, scrolled.x, scrolled.y);
    doc->SetMousePosition(pt.x, pt.y);
    CheckConnectTarget(pt.x, pt.y, scrolled.x, scrolled.y);
    // Deltas are measured from the previous event, not from the press, because m_ptLastMouse is
    // renewed at the end of each handled move. From (40, 20) to (43, 18) the step is dx = 3, dy =
    // -2. Skipping that renewal would apply the same distance twice.
    const int dx = pt.x - m_ptLastMouse.x, dy = pt.y - m_ptLastMouse.y;
    const bool button = (flags & MK_LBUTTON) != 0;
    // Keeps the last route point and m_ptEnd of the rubber line together under the mouse. With no
    // connection started, it does nothing.
    const auto followRubber = [&] {
        if (m_nConnectPoints == 0)
            return;
        auto& r = m_rubberLine.m_route.Vector();
        if (!r.empty())
            r.back() = pt;
        m_rubberLine.m_ptEnd = pt;
        InvalidateDiagram();
    };

    switch (mode) {
    case EDIT_MODE_INSERT:
        if (m_bConnectFromInsert && m_nConnectPoints != 0) {
            followRubber();
        } else if (doc->BlockFromPoint(pt.x, pt.y)) {
            ShowEditCursor(EDIT_CURSOR_ARROW);
            if (button && (dx || dy)) {
                MoveSelection(dx, dy, nullptr);
                InvalidateDiagram();
            }
        } else {
            ShowEditCursor(EDIT_CURSOR_INSERT);
        }
        break;
    case EDIT_MODE_CONNECT: {
        int pin = -1;
        if (CBlockObj* b = doc->BlockFromPointWithPins(pt.x, pt.y))
            pin = HitTestPin(b, pt.x, pt.y);
        ShowEditCursor(pin >= 0 ? EDIT_CURSOR_ON_PIN : EDIT_CURSOR_CONNECT);
        followRubber();
        break;
    }
    case EDIT_MODE_DRAG_BLOCKS:
    case EDIT_MODE_DRAG_COMMENTS:
        if (button && (dx || dy)) {
            // The order matters: the start is noted before anything moves, and the bounds check
            // comes after the step because it may have to take that step back.
            NoteMoveStart();
            MoveSelection(dx, dy, nullptr);
            RevertMoveIfOutside(pt.x, pt.y);
            InvalidateMoveStep();
        }
        break;
    case EDIT_MODE_LINE_HELD:
        if (button && !m_selLines.IsEmpty() && m_pCurLine) {
            CConnectLineObj* line = m_pCurLine;
            if (line->m_bEndDrag) {
                // Only the held end of the route follows the mouse. The line's own m_ptStart and
                // m_ptEnd stay as they were, which is what lets ResetHeldEnd undo an unsuccessful
                // drag.
                auto& r = line->m_route.Vector();
                if (!r.empty() && line->m_nDragEnd == -1)
                    r.front() = pt;
                else if (!r.empty() && line->m_nDragEnd == 1)
                    r.back() = pt;
                // Once set, this stays set until release, even if the mouse returns to where it
                // started. LeftRelease uses it to tell a drag from a click.
                m_bDragMoved = m_bDragMoved || dx || dy;
                InvalidateDiagram();
            } else if (line->m_bSelected && (dx || dy)) {
                // The step is handed to HitTest as a preference for choosing among segments.
                // Orientation 0 or 1 moves just that segment; any other value moves the whole
                // selection. If the mouse is no longer over the line, this event moves nothing.
                const int prefer[2] = {dx, dy};
                int segment = 0, orientation = 0;
                if (line->HitTest(pt.x, pt.y, &segment, &orientation, prefer)) {
                    m_nSegment = segment;
                    m_nSegmentOrientation = orientation;
                    if (orientation == 0 || orientation == 1)
                        MoveLineSegment(dx, dy, line, nullptr);
                    else
                        MoveSelection(dx, dy, nullptr);
                    m_bDragMoved = TRUE;
                    RevertMoveIfOutside(pt.x, pt.y);
                    InvalidateDiagram();
                }
            }
        }
        break;
    case EDIT_MODE_RUBBER_BAND:
        if (button) {
            // Only right and bottom follow the mouse, so a drag up or left leaves them smaller
            // than left and top: from (50, 50) to (20, 30), right is 20 and left still 50.
            m_rectRubberBand.right = pt.x;
            m_rectRubberBand.bottom = pt.y;
            SelectInRect();
            InvalidateDiagram();
        }
        break;
    case EDIT_MODE_INSERT_COMMENT: ShowEditCursor(EDIT_CURSOR_COMMENT); break;
    case EDIT_MODE_CUT_JOIN: ShowEditCursor(EDIT_CURSOR_CUT_JOIN); break;
    default: break;
    }
    m_ptLastMouse = pt;
}

// Tries the block body under the mouse, then the current comment, and last, in a function block
// diagram, a pin outside the body. The first two open the properties; the pin case toggles an
// inversion. During an online test double clicks are ignored.
void CDiagramViewBase::LeftDoubleClick(UINT flags, CPoint pt)
{
    (void)flags;
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || m_nEditMode == EDIT_MODE_ONLINE_TEST)
        return;
    m_pCurBlock = doc->BlockFromPoint(pt.x, pt.y);
    if (m_nEditMode == EDIT_MODE_SIMULATION && m_pCurBlock) {
        // Blocks that a single click already operates must not open their properties as well,
        // since a double click also delivers presses. For them m_pCurBlock is cleared, which skips
        // the properties branch below. Other blocks are selected and opened.
        const SimPress press = ClassifySimulationPress(m_pCurBlock);
        const bool operated = press == SIM_PRESS_SWITCH || press == SIM_PRESS_SLIDER ||
                              press == SIM_PRESS_VALUE_ENTRY || press == SIM_PRESS_COIL ||
                              m_pCurBlock->IsKindOf(RUNTIME_CLASS(CBlockAContact));
        if (operated) {
            m_pCurBlock = nullptr;
        } else {
            ClearSelection(0);
            m_pCurBlock->m_bSelected = 1;
        }
    }
    if (m_pCurBlock) {
        ReleaseMouse();
        if (m_nEditMode != EDIT_MODE_SIMULATION && m_nEditMode != EDIT_MODE_INSERT)
            m_nEditMode = EDIT_MODE_SELECT;
        RunBlockProperties();
    } else if (m_pCurComment) {
        if (m_nEditMode != EDIT_MODE_SIMULATION && m_nEditMode != EDIT_MODE_INSERT_COMMENT)
            m_nEditMode = EDIT_MODE_SELECT;
        RunBlockProperties();
    } else if (doc->m_nMode == DOC_MODE_FBD) {
        CBlockObj* b = doc->BlockFromPointWithPins(pt.x, pt.y);
        if (b && InRange(b->m_nNumber, kFunctionBlockFirst, kFunctionBlockLast)) {
            if (m_nEditMode == EDIT_MODE_INSERT || m_nEditMode == EDIT_MODE_CONNECT) {
                // The first click of the pair may have begun a connection at this pin, so it is
                // dropped.
                CancelDrag();
            } else if (m_nEditMode == EDIT_MODE_SELECT) {
                const int pin = HitTestPin(b, pt.x, pt.y);
                // Only digital input pins can be inverted; numbers from BLOCK_FIRST_OUTPUT upward
                // are outputs.
                if (pin >= 0 && pin < BLOCK_FIRST_OUTPUT && b->m_nPinKind[pin] == PIN_DIGITAL) {
                    // The inversion is part of the program: it is saved and undone like any edit.
                    b->m_bInvert[pin] = !b->m_bInvert[pin];
                    doc->SetModifiedFlag();
                    SaveUndoSnapshot();
                }
            }
        }
    }
    InvalidateDiagram();
}

// ------------------------------------------------------------------ right button

void CDiagramViewBase::RightPress(UINT flags, CPoint pt)
{
    (void)flags;
    ReleaseCursorClip();
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || doc->m_bMonitoring)
        return;
    m_ptLastClick = pt;
    switch (m_nEditMode) {
    case EDIT_MODE_INSERT:
    case EDIT_MODE_CONNECT:
    case EDIT_MODE_INSERT_COMMENT:
    case EDIT_MODE_CUT_JOIN: {
        // In the tool modes at most one context flag is set, tested in the order block, line,
        // comment, and the tool stays active. An object that is already selected keeps the whole
        // selection, so a context command can still apply to the group.
        m_bContextBlock = m_bContextLine = m_bContextComment = 0;
        if (CBlockObj* b = doc->BlockFromPoint(pt.x, pt.y)) {
            m_bContextBlock = 1;
            if (!b->m_bSelected) {
                ClearSelection(0);
                SelectBlock(b);
                m_pCurBlock = b;
            }
        } else if (CConnectLineObj* line = doc->LineFromPoint(pt.x, pt.y)) {
            m_bContextLine = 1;
            if (!line->m_bSelected) {
                ClearSelection(0);
                SelectLine(line);
                m_pCurLine = line;
            }
        } else if (CBlockComment* c = doc->CommentFromPoint(pt.x, pt.y)) {
            m_bContextComment = 1;
            if (!c->m_bSelected) {
                ClearSelection(0);
                SelectComment(c);
                m_pCurComment = c;
            }
        } else {
            ClearSelection(0);
        }
        break;
    }
    case EDIT_MODE_DRAG_BLOCKS:
    case EDIT_MODE_LINE_HELD:
        // The drag ends here; the left release then finds mode 0.
        m_nEditMode = EDIT_MODE_SELECT;
        // A held line end keeps its m_bEndDrag flag here. RightRelease finds it in select mode and
        // puts the end back.
        m_bContextBlock = m_bContextLine = m_bContextComment = 0;
        ReleaseMouse();
        break;
    default: {
        if (m_nEditMode == EDIT_MODE_SIMULATION)
            CloseSimulationPopups();
        // Unlike in the tool modes, the three hits are handled independently, so more than one
        // context flag can be set, for example where a line crosses a block. Clicking a member of
        // a selection keeps that selection; clicking something unselected replaces it.
        CConnectLineObj* line = doc->LineFromPoint(pt.x, pt.y);
        CBlockObj* body = doc->BlockFromPoint(pt.x, pt.y);
        CBlockComment* comment = doc->CommentFromPoint(pt.x, pt.y);
        if (line) {
            m_pCurLine = line;
            if (m_selLines.IsEmpty() || !IsLineSelected(line)) {
                ClearSelection(0);
                SelectLine(line);
            }
            m_bContextLine = 1;
        } else {
            m_bContextLine = 0;
            if (!body)
                ClearSelection(1);
        }
        if (body) {
            m_pCurBlock = body;
            if (m_selBlocks.IsEmpty() || !IsBlockSelected(body)) {
                ClearSelection(0);
                SelectBlock(body);
            }
            m_bContextBlock = 1;
        } else {
            m_bContextBlock = 0;
            if (!line)
                ClearSelection(2);
        }
        if (comment) {
            m_pCurComment = comment;
            if (m_selComments.IsEmpty() || !IsCommentSelected(comment)) {
                ClearSelection(0);
                SelectComment(comment);
            }
            m_bContextComment = 1;
        } else {
            m_bContextComment = 0;
            if (!line)
                ClearSelection(3);
        }
        break;
    }
    }
    InvalidateDiagram();
}

void CDiagramViewBase::RightRelease(UINT flags, CPoint pt)
{
    (void)flags, (void)pt;
    if (m_nEditMode == EDIT_MODE_SELECT) {
        if (m_pCurLine && m_pCurLine->m_bEndDrag) {
            // Finishes what RightPress began when it broke off an end drag. The point is restored
            // before m_nDragEnd is cleared, as in LeftRelease.
            ResetHeldEnd(m_pCurLine);
            m_pCurLine->m_bEndDrag = 0;
            m_pCurLine->m_nDragEnd = 0;
            m_bContextLine = 1;
        } else if (m_selBlocks.GetCount() == 1 && m_pCurBlock) {
            m_bContextBlock = 1;
        }
        InvalidateDiagram();
    } else if ((m_nEditMode == EDIT_MODE_INSERT && m_bConnectFromInsert) || m_nEditMode == EDIT_MODE_CONNECT) {
        CancelDrag();
    }
}

// ------------------------------------------------------------------ keys and modes

void CDiagramViewBase::CancelDrag()
{
    // Forgets the connection but leaves m_nEditMode alone, so the connect or insert tool is ready
    // for another try. Zero connect points stop the rubber line from following the mouse, and the
    // cleared block pointers keep it from referring to blocks that may be deleted later.
    m_bConnectFromInsert = 0;
    m_nConnectPoints = 0;
    m_rubberLine.m_pBlock1 = nullptr;
    m_rubberLine.m_pBlock2 = nullptr;
    m_nConnectState = 0;
    ReleaseMouse();
    InvalidateDiagram();
}

// Chooses the cleanup by the current mode, so it must be called before the mode is changed. It
// does not switch to select mode by itself; EditKey does that right afterwards.
void CDiagramViewBase::LeaveSpecialModes()
{
    if (m_nEditMode == EDIT_MODE_SIMULATION)
        EndSimulation();
    else if (m_nEditMode == EDIT_MODE_ONLINE_TEST)
        EndOnlineTestMode();
    else if (m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert)
        CancelDrag();
}

// Returns TRUE for a key it has handled and FALSE for one the caller may use otherwise. Arrow keys
// move the selection by one unit per press, and each effective press is its own undo step.
BOOL CDiagramViewBase::EditKey(UINT key)
{
    if (key == VK_ESCAPE) {
        LeaveSpecialModes();
        m_nEditMode = EDIT_MODE_SELECT;
        ShowEditCursor(EDIT_CURSOR_ARROW);
        ReleaseMouse();
        InvalidateDiagram();
        return TRUE;
    }
    CSize step;
    switch (key) {
    case VK_LEFT: step = CSize(-1, 0); break;
    case VK_RIGHT: step = CSize(1, 0); break;
    case VK_UP: step = CSize(0, -1); break;
    case VK_DOWN: step = CSize(0, 1); break;
    default: return FALSE;
    }
    m_nSegmentOrientation = step.cx != 0 ? 0 : 1;
    const bool anything = !m_selBlocks.IsEmpty() || !m_selLines.IsEmpty() || !m_selComments.IsEmpty();
    // The stored mouse point moves along with the selection: from (200, 80), the left key gives
    // (199, 80). Mouse drags pass a null key to MoveSelection, while this path passes the key's
    // address.
    const CPoint next = m_ptLastMouse + step;
    MoveSelection(step.cx, step.cy, &key);
    const BOOL reverted = RevertMoveIfOutside(next.x, next.y, &key);
    InvalidateDiagram();
    m_ptLastMouse = next;
    // Nothing selected, or a step taken back at the edge, leaves the document unmodified and adds
    // no undo step.
    if (anything && !reverted) {
        if (CZorelDoc* doc = GetZorelDoc())
            doc->SetModifiedFlag();
        SaveUndoSnapshot();
    }
    return TRUE;
}

// ------------------------------------------------------------------ simulation clicks

BOOL CDiagramViewBase::IsSimulationRunning() const
{
    // Simulation mode can be active while the clock stands still, so both are needed before a
    // switch may change a value.
    return m_nEditMode == EDIT_MODE_SIMULATION && ProcessSimClock().IsRunning();
}

// The first matching test wins. SIM_PRESS_NONE and SIM_PRESS_IGNORE differ in SimulationPress: the
// former closes open popups, the latter leaves them as they are.
CDiagramViewBase::SimPress CDiagramViewBase::ClassifySimulationPress(CBlockObj* b)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!b || !doc)
        return SIM_PRESS_NONE;
    if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockFKey)) ||
        b->IsKindOf(RUNTIME_CLASS(CBlockMake)))
        return SIM_PRESS_SWITCH;
    if ((b->IsKindOf(RUNTIME_CLASS(CBlockFlag)) || b->IsKindOf(RUNTIME_CLASS(CBlockRM))) && IsUnwired(b))
        return SIM_PRESS_SWITCH;
    if (b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)))
        return SIM_PRESS_SLIDER;
    if ((b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) || b->IsKindOf(RUNTIME_CLASS(CBlockRAM))) && IsUnwired(b))
        return SIM_PRESS_VALUE_ENTRY;
    // If the referenced block exists in the document, the click is ignored, as the value belongs
    // to that block. Only a reference without a block gets a slider, and the ladder analog output
    // below follows the same rule with a value entry.
    if (b->IsKindOf(RUNTIME_CLASS(CBlockAContact)))
        return doc->GetBlockByNumber(b->m_nRefNumber) ? SIM_PRESS_IGNORE : SIM_PRESS_SLIDER;
    if (b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD)) && IsUnwired(b) &&
        (InRange(b->m_nRefNumber, kAnalogFlagFirst, kAnalogFlagLast) ||
         InRange(b->m_nRefNumber, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast)))
        return doc->GetBlockByNumber(b->m_nRefNumber) ? SIM_PRESS_IGNORE : SIM_PRESS_VALUE_ENTRY;
    if (b->IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)) && IsUnwired(b) &&
        (InRange(b->m_nRefNumber, kFlagFirst, kFlagLast) ||
         InRange(b->m_nRefNumber, kRetentiveFlagFirst, kRetentiveFlagLast)))
        return SIM_PRESS_COIL;
    return SIM_PRESS_NONE;
}

// Flips the given block, then brings every other block that refers to the same number into line:
// those of matchType take its state, the rest the opposite. If a contact goes from 0 to 1,
// contacts of its type become 1 and those of another type 0. Without a document only the block
// itself changes.
void CDiagramViewBase::ToggleContactGroup(CBlockObj* block, int referenced, int matchType)
{
    CZorelDoc* doc = GetZorelDoc();
    block->m_nContactState = block->m_nContactState == 1 ? 0 : 1;
    FollowContactState(block);
    if (!doc)
        return;
    for (CObject* o : doc->m_blockList) {
        auto* other = static_cast<CBlockObj*>(o);
        if (other == block || other->m_nRefNumber != referenced)
            continue;
        other->m_nContactState = other->m_nType == matchType ? block->m_nContactState : !block->m_nContactState;
        FollowContactState(other);
    }
}

namespace {

// The simulation mode of an input: a make contact's from the document's
// settings for its input (0, a switch, when it has none), else the block's own.
int SimulationModeOf(CZorelDoc* doc, CBlockObj* b)
{
    if (!b->IsKindOf(RUNTIME_CLASS(CBlockMake)))
        return b->m_nPar[kParSimBehaviour];
    SimInputRecord record;
    // The document is dereferenced without a test, so callers must have one. Both get their block
    // from the document, so a block in hand means the document exists.
    return doc->m_RecordMap.Lookup(static_cast<UINT>(b->m_nRefNumber), record) ? record.nBehaviour : 0;
}

} // namespace

void CDiagramViewBase::SimulationPress(CPoint pt)
{
    CZorelDoc* doc = GetZorelDoc();
    CBlockObj* b = doc ? doc->BlockFromPoint(pt.x, pt.y) : nullptr;
    if (!b) {
        CloseSimulationPopups();
        return;
    }
    switch (ClassifySimulationPress(b)) {
    case SIM_PRESS_SWITCH: {
        const bool contact = b->IsKindOf(RUNTIME_CLASS(CBlockMake));
        if (contact) {
            // Contacts on other operands end here, before their display state or any value is
            // touched.
            if (!IsSwitchedMakeContact(b))
                break;
            b->m_nDisplayState = 4;
        }
        // In mode 3 a press changes no value, and neither does one made while the clock stands
        // still.
        if (SimulationModeOf(doc, b) == 3 || !IsSimulationRunning())
            break;
        if (contact) {
            ToggleContactGroup(b, b->m_nRefNumber, b->m_nType);
        } else {
            const bool input = b->IsKindOf(RUNTIME_CLASS(CBlockIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockFKey));
            // Inputs flip their output, flags their pin value. Either way the result is 0 or 1 and
            // goes to both the output and pin 0, so the two agree, and the first output is marked
            // as changed. An input at 0 thus becomes 1 in both places.
            const int value = input ? !b->Q() : !b->m_nPinValue[0];
            b->Q() = value;
            b->m_nPinValue[0] = value;
            b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
        }
        break;
    }
    // The coil passes its own number, since contacts refer to it by that. Contacts of type 700
    // take the coil's new state, others the opposite.
    case SIM_PRESS_COIL: ToggleContactGroup(b, b->m_nNumber, 700); break;
    case SIM_PRESS_SLIDER: OpenAnalogSlider(b, pt.x, pt.y); break;
    case SIM_PRESS_VALUE_ENTRY: OpenValueEntry(b, pt.x, pt.y); break;
    case SIM_PRESS_NONE: CloseSimulationPopups(); break;
    default: break;
    }
    InvalidateDiagram();
}

// Only modes 1 and 2 react to the release, which makes them momentary; in other modes the state
// set by the press stays.
void CDiagramViewBase::SimulationRelease(CPoint pt)
{
    CZorelDoc* doc = GetZorelDoc();
    CBlockObj* b = doc ? doc->BlockFromPoint(pt.x, pt.y) : nullptr;
    if (!b)
        return;
    const int mode = SimulationModeOf(doc, b);
    if (b->IsKindOf(RUNTIME_CLASS(CBlockMake))) {
        if (mode != 1 && mode != 2)
            return;
        b->m_nDisplayState = 4;
        // Each block with this number, the pressed one included, flips its own state, so blocks
        // that were opposite stay opposite. A contact at 0 goes to 1 on the press and back to 0
        // here.
        for (CObject* o : doc->m_blockList) {
            auto* other = static_cast<CBlockObj*>(o);
            if (other->m_nRefNumber != b->m_nRefNumber)
                continue;
            other->m_nContactState = other->m_nContactState == 1 ? 0 : 1;
            FollowContactState(other);
        }
    } else if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)) || b->IsKindOf(RUNTIME_CLASS(CBlockFKey))) {
        if (mode != 1 && mode != 2)
            return;
        // The release sets a fixed level instead of toggling: 0 in mode 1, 1 in mode 2. An input
        // resting at 1 in mode 2 drops to 0 on the press and returns to 1 here.
        b->Q() = mode == 1 ? 0 : 1;
        b->m_nPinValue[0] = b->Q();
        b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
    } else {
        return;
    }
    InvalidateDiagram();
}
