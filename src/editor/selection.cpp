// What a click, Ctrl+click or rubber band selects, the hit tests behind them
// and the selection lists of the diagram view.
#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "document/zoreldoc.h"

namespace {

// Half-open test: the left and top edges count, the right and bottom ones do not. The margin
// widens the block to the left and right only, never up or down. With m_ptPos.x = 100, a width of
// 40 and a margin of 9, x hits from 91 to 148.
bool InBlock(const CBlockObj* b, int x, int y, int margin)
{
    return x >= b->m_ptPos.x - margin && x < b->m_ptPos.x + b->m_size.cx + margin && y >= b->m_ptPos.y &&
           y < b->m_ptPos.y + b->m_size.cy;
}

bool InComment(const CBlockComment* c, int x, int y)
{
    return x >= c->m_ptPos.x && x < c->m_ptPos.x + c->m_size.cx && y >= c->m_ptPos.y &&
           y < c->m_ptPos.y + c->m_size.cy;
}

CRect RectOf(CPoint pos, CSize size) { return CRect(pos.x, pos.y, pos.x + size.cx, pos.y + size.cy); }

// The band must already be normalized, since only a copy of the first rectangle is put in order
// here. IntersectRect gives zero for an empty intersection, so rectangles that merely share an
// edge do not overlap, and a band without width or height takes nothing.
bool Overlaps(const CRect& a, const CRect& band)
{
    CRect n = a, out;
    n.NormalizeRect();
    return out.IntersectRect(n, band) != 0;
}

// Removes the first entry that matches and does nothing when the item is not listed. One removal
// is enough because the code that adds to the selection lists keeps each object in them once. The
// object itself is not deleted.
template <class T>
void RemoveFromList(CObList& list, T* item)
{
    if (POSITION pos = list.Find(item))
        list.RemoveAt(pos);
}

} // namespace

// Returns the pin index under the point, or -1 for a null block or a miss. Inputs count up from 0
// and outputs from BLOCK_FIRST_OUTPUT; both loops also stop at the end of their index range,
// whatever count the block reports. Inputs are tried first, so they win where two pin areas
// overlap.
int CDiagramViewBase::HitTestPin(CBlockObj* block, int x, int y)
{
    if (!block)
        return -1;
    const auto hit = [&](int pin) {
        if (block->m_nPinKind[pin] == PIN_NONE)
            return false;
        CRect r;
        if (!block->GetPinRect(&r, pin, 5))
            return false;
        // InflateRect takes left, top, right, bottom: an input gains one unit more on its left
        // side, an output one more on its right.
        if (pin < BLOCK_FIRST_OUTPUT)
            r.InflateRect(2, 1, 1, 1);
        else
            r.InflateRect(1, 1, 2, 1);
        return r.PtInRect(CPoint(x, y)) != 0;
    };
    for (int pin = 0; pin < block->m_nInputs && pin < BLOCK_FIRST_OUTPUT; ++pin)
        if (hit(pin))
            return pin;
    for (int pin = BLOCK_FIRST_OUTPUT; pin < BLOCK_FIRST_OUTPUT + block->m_nOutputs && pin < BLOCK_PIN_COUNT; ++pin)
        if (hit(pin))
            return pin;
    return -1;
}

CBlockObj* CDiagramViewBase::SelectedBlockAt(int x, int y)
{
    for (CObject* o : m_selBlocks)
        if (InBlock(static_cast<CBlockObj*>(o), x, y, 0))
            return static_cast<CBlockObj*>(o);
    return nullptr;
}

// The margin of 9 on the left and right lets a point beside the body still find the block. A hit
// therefore does not mean that a pin was met; HitTestPin decides that.
CBlockObj* CDiagramViewBase::SelectedBlockWithPinsAt(int x, int y)
{
    for (CObject* o : m_selBlocks)
        if (InBlock(static_cast<CBlockObj*>(o), x, y, 9))
            return static_cast<CBlockObj*>(o);
    return nullptr;
}

// On a hit this also stores the segment and its orientation in the view, so a call is more than a
// query. A miss leaves both members as they were.
CConnectLineObj* CDiagramViewBase::SelectedLineAt(int x, int y)
{
    for (CObject* o : m_selLines) {
        auto* line = static_cast<CConnectLineObj*>(o);
        int segment = 0, orientation = 0;
        if (line->HitTest(x, y, &segment, &orientation, nullptr)) {
            m_nSegment = segment;
            m_nSegmentOrientation = orientation;
            return line;
        }
    }
    return nullptr;
}

CBlockComment* CDiagramViewBase::SelectedCommentAt(int x, int y)
{
    for (CObject* o : m_selComments)
        if (InComment(static_cast<CBlockComment*>(o), x, y))
            return static_cast<CBlockComment*>(o);
    return nullptr;
}

// Looks among the selected blocks first, then in the whole document, and last at the first ladder
// object. A block can come back with *pin = -1 when the point is in its widened area but on no
// pin, so callers that need a pin must test both results.
CBlockObj* CDiagramViewBase::PinBlockAt(int x, int y, int* pin)
{
    CZorelDoc* doc = GetZorelDoc();
    *pin = -1;
    CBlockObj* block = SelectedBlockWithPinsAt(x, y);
    if (!block && doc)
        block = doc->BlockFromPointWithPins(x, y);
    if (block) {
        *pin = HitTestPin(block, x, y);
        return block;
    }
    // In LAD mode the head of m_ladderList answers for its whole area, 7 units wider on each side,
    // and reports its first output without a pin test.
    if (doc && doc->m_nMode == DOC_MODE_LAD && !doc->m_ladderList.IsEmpty()) {
        auto* rail = static_cast<CBlockObj*>(doc->m_ladderList.GetHead());
        if (InBlock(rail, x, y, 7)) {
            *pin = BLOCK_FIRST_OUTPUT;
            return rail;
        }
    }
    return nullptr;
}

namespace {

// A press on a pin of a selected line's end block holds that end; the other stays.
void HoldLineEnd(CConnectLineObj* line, CBlockObj* block, int pin)
{
    if (!block || pin < 0)
        return;
    // m_nDragEnd becomes 1 for the m_pBlock2 end, -1 for the m_pBlock1 end and 0 for neither. The
    // second end is tested together with its pin, which matters when a line joins a block to
    // itself: a press on m_nPin2 gives 1, and another pin of that block gives -1.
    line->m_bEndDrag = 1;
    if (block == line->m_pBlock2 && pin == line->m_nPin2)
        line->m_nDragEnd = 1;
    else if (block == line->m_pBlock1)
        line->m_nDragEnd = -1;
    else
        line->m_nDragEnd = 0;
}

} // namespace

// Handles a press and returns the edit mode that follows from it. Selected objects are tested
// before the document's, so a press where objects overlap keeps hold of the selection instead of
// picking the object that covers it. Within each group the order is block, line, comment. A press
// that meets nothing starts a rubber band.
int CDiagramViewBase::SelectOrDragAt(int x, int y, UINT keyFlags)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return EDIT_MODE_SELECT;
    const bool ctrl = (keyFlags & MK_CONTROL) != 0;
    int result = EDIT_MODE_SELECT;

    if (CBlockObj* block = SelectedBlockAt(x, y)) {
        // Ctrl takes this block out, but the mode is still a block drag: the blocks left in the
        // list get their m_ptSaved below and can be moved.
        if (ctrl) {
            block->m_bSelected = 0;
            RemoveFromList(m_selBlocks, block);
            m_pCurBlock = nullptr;
        }
        result = EDIT_MODE_DRAG_BLOCKS;
    } else if (CConnectLineObj* line = SelectedLineAt(x, y)) {
        m_pCurLine = line;
        if (ctrl) {
            line->m_bSelected = 0;
            RemoveFromList(m_selLines, line);
            m_pCurLine = nullptr;
        } else {
            int pin = -1;
            CBlockObj* pinBlock = PinBlockAt(x, y, &pin);
            HoldLineEnd(line, pinBlock, pin);
        }
        result = EDIT_MODE_LINE_HELD;
    } else if (CBlockComment* comment = SelectedCommentAt(x, y)) {
        if (ctrl) {
            comment->m_bSelected = 0;
            RemoveFromList(m_selComments, comment);
        }
        result = EDIT_MODE_DRAG_COMMENTS;
    } else if (CBlockObj* body = doc->BlockFromPoint(x, y)) {
        if (!ctrl) {
            // A block that already belongs to the selection leaves it untouched, so a whole group
            // can be dragged by one member. Otherwise the pressed block replaces the selection.
            if (!body->m_bSelected || m_selBlocks.IsEmpty()) {
                ClearSelection(0);
                SelectBlock(body);
            }
            m_pCurBlock = body;
            result = EDIT_MODE_DRAG_BLOCKS;
        } else {
            // Ctrl toggles the block and the mode stays EDIT_MODE_SELECT, so no drag starts and
            // the mouse is not captured.
            if (body->m_bSelected) {
                body->m_bSelected = 0;
                RemoveFromList(m_selBlocks, body);
                m_pCurBlock = nullptr;
            } else {
                SelectBlock(body);
                m_pCurBlock = body;
            }
        }
        m_pCurLine = nullptr;
        m_pCurComment = nullptr;
    } else if (CConnectLineObj* hit = doc->LineFromPoint(x, y)) {
        m_pCurLine = hit;
        if (!ctrl) {
            if (!hit->m_bSelected || m_selLines.IsEmpty()) {
                ClearSelection(0);
                SelectLine(hit);
                m_pCurBlock = nullptr;
            } else {
                // The line was already selected, so this press may take hold of one of its ends.
                // The first press on an unselected line only selects it.
                int pin = -1;
                CBlockObj* pinBlock = PinBlockAt(x, y, &pin);
                HoldLineEnd(hit, pinBlock, pin);
            }
            result = EDIT_MODE_LINE_HELD;
        } else {
            int pin = -1;
            // Ctrl leaves the line as it is when the point also falls in the widened area of a
            // block, even if no pin is hit there.
            if (!PinBlockAt(x, y, &pin)) {
                if (hit->m_bSelected) {
                    hit->m_bSelected = 0;
                    RemoveFromList(m_selLines, hit);
                } else {
                    SelectLine(hit);
                }
            }
        }
    } else if (CBlockComment* c = doc->CommentFromPoint(x, y)) {
        m_pCurComment = c;
        if (!ctrl) {
            if (!c->m_bSelected || m_selComments.IsEmpty()) {
                ClearSelection(0);
                SelectComment(c);
            }
            result = EDIT_MODE_DRAG_COMMENTS;
        } else if (c->m_bSelected) {
            c->m_bSelected = 0;
            RemoveFromList(m_selComments, c);
        } else {
            SelectComment(c);
        }
        m_pCurLine = nullptr;
        m_pCurBlock = nullptr;
    } else {
        // Ctrl makes no difference here: the old selection goes in either case. The band starts
        // with no size at the press point, and that corner stays its anchor.
        ClearCurrentObjects();
        ClearSelection(0);
        m_rectRubberBand.SetRect(x, y, x, y);
        result = EDIT_MODE_RUBBER_BAND;
    }

    // Every drag starts from where the selection is now, also one that
    // starts on an object that was selected before.
    if (result == EDIT_MODE_DRAG_BLOCKS)
        for (CObject* o : m_selBlocks)
            static_cast<CBlockObj*>(o)->m_ptSaved = static_cast<CBlockObj*>(o)->m_ptPos;
    // A block drag saves the comments' positions too, so selected comments have a starting point
    // when blocks and comments are selected together.
    if (result == EDIT_MODE_DRAG_BLOCKS || result == EDIT_MODE_DRAG_COMMENTS)
        for (CObject* o : m_selComments)
            static_cast<CBlockComment*>(o)->m_ptSaved = static_cast<CBlockComment*>(o)->m_ptPos;
    m_bDragMoved = FALSE;
    if (result != EDIT_MODE_SELECT)
        CaptureMouse();
    InvalidateDiagram();
    return result;
}

// Replaces the selection with what the band touches; partial overlap is enough for blocks and
// comments. Block and comment flags are overwritten in the loops, so only their lists are emptied
// first, while the lines need ClearSelection(1) because their loop only ever sets the flag.
void CDiagramViewBase::SelectInRect()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // A band drawn up and to the left has its corners reversed: from (200, 150) to (120, 90) it
    // becomes (120, 90, 200, 150). The member keeps its own order.
    CRect band = m_rectRubberBand;
    band.NormalizeRect();
    ClearSelection(1);
    m_selBlocks.RemoveAll();
    m_selComments.RemoveAll();
    // Blocks first, then the lines: a line is taken when both its blocks are.
    // Each object is visited once, so the emptied lists need no look-ups.
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        b->m_bSelected = Overlaps(RectOf(b->m_ptPos, b->m_size), band) ? 1 : 0;
        if (b->m_bSelected)
            m_selBlocks.AddTail(b);
    }
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        // Reads the flags the block loop has just written, so this loop must stay after it. A line
        // with a missing end is not taken.
        if (line->m_pBlock1 && line->m_pBlock2 && line->m_pBlock1->m_bSelected && line->m_pBlock2->m_bSelected) {
            line->m_bSelected = 1;
            m_selLines.AddTail(line);
        }
    }
    for (CObject* o : doc->m_commentList) {
        auto* c = static_cast<CBlockComment*>(o);
        c->m_bSelected = Overlaps(RectOf(c->m_ptPos, c->m_size), band) ? 1 : 0;
        if (c->m_bSelected)
            m_selComments.AddTail(c);
    }
}

// Goes by the selection list, not by m_bSelected. With byNumber a different object carrying the
// same m_nNumber also counts as selected.
BOOL CDiagramViewBase::IsBlockSelected(CBlockObj* block, BOOL byNumber)
{
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b == block || (byNumber && block && b->m_nNumber == block->m_nNumber))
            return TRUE;
    }
    return FALSE;
}

BOOL CDiagramViewBase::IsLineSelected(CConnectLineObj* line) { return m_selLines.Find(line) != nullptr; }

BOOL CDiagramViewBase::IsCommentSelected(CBlockComment* comment) { return m_selComments.Find(comment) != nullptr; }

// Brings the block's lines into step with its selection: a line is selected when the block at its
// other end is selected too. Does nothing unless the block itself is selected, so set its flag
// first.
void CDiagramViewBase::SelectLinesOfSelectedBlock(CBlockObj* block)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !block || !block->m_bSelected)
        return;
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if (line->m_pBlock1 != block && line->m_pBlock2 != block)
            continue;
        CBlockObj* other = line->OtherEnd(block);
        if (other && other->m_bSelected) {
            line->m_bSelected = 1;
            if (!IsLineSelected(line))
                m_selLines.AddTail(line);
        } else {
            line->m_bSelected = 0;
        }
    }
}

// which = 0 clears everything, 1 the lines, 2 the blocks, 3 the comments. The m_pCur... members
// are not touched; callers reset those themselves.
void CDiagramViewBase::ClearSelection(int which)
{
    CZorelDoc* doc = GetZorelDoc();
    if (which == 0 || which == 1) {
        if (doc)
            for (CObject* o : doc->m_lineList)
                static_cast<CConnectLineObj*>(o)->m_bSelected = 0;
        // Flags are also cleared through the selection list, which covers a view without a
        // document and objects the document no longer lists. The entries are dereferenced here, so
        // an object must leave the list before it is deleted.
        for (CObject* o : m_selLines)
            static_cast<CConnectLineObj*>(o)->m_bSelected = 0;
        m_selLines.RemoveAll();
    }
    if (which == 0 || which == 2) {
        if (doc)
            for (CObject* o : doc->m_blockList)
                static_cast<CBlockObj*>(o)->m_bSelected = 0;
        for (CObject* o : m_selBlocks)
            static_cast<CBlockObj*>(o)->m_bSelected = 0;
        m_selBlocks.RemoveAll();
    }
    if (which == 0 || which == 3) {
        if (doc)
            for (CObject* o : doc->m_commentList)
                static_cast<CBlockComment*>(o)->m_bSelected = 0;
        for (CObject* o : m_selComments)
            static_cast<CBlockComment*>(o)->m_bSelected = 0;
        m_selComments.RemoveAll();
    }
}

// Adds to the selection without clearing it; for a single selection call ClearSelection first.
void CDiagramViewBase::SelectBlock(CBlockObj* block)
{
    if (!block)
        return;
    block->m_bSelected = 1;
    // The list is asked, not the flag, which was set just above. This keeps a block from being
    // entered twice.
    if (!IsBlockSelected(block))
        m_selBlocks.AddTail(block);
}

void CDiagramViewBase::SelectLine(CConnectLineObj* line)
{
    if (!line)
        return;
    line->m_bSelected = 1;
    if (!IsLineSelected(line))
        m_selLines.AddTail(line);
}

void CDiagramViewBase::SelectComment(CBlockComment* comment)
{
    if (!comment)
        return;
    comment->m_bSelected = 1;
    if (!IsCommentSelected(comment))
        m_selComments.AddTail(comment);
}

void CDiagramViewBase::SelectAll()
{
    CZorelDoc* doc = GetZorelDoc();
    ClearCurrentObjects();
    ClearSelection(0);
    if (!doc)
        return;
    // The lists are empty: every object goes in once, in document order.
    for (CObject* o : doc->m_blockList) {
        static_cast<CBlockObj*>(o)->m_bSelected = 1;
        m_selBlocks.AddTail(o);
    }
    for (CObject* o : doc->m_lineList) {
        static_cast<CConnectLineObj*>(o)->m_bSelected = 1;
        m_selLines.AddTail(o);
    }
    for (CObject* o : doc->m_commentList) {
        static_cast<CBlockComment*>(o)->m_bSelected = 1;
        m_selComments.AddTail(o);
    }
    InvalidateDiagram();
}

// Refills out on each call and returns the count. A line with both ends on the block is entered
// once. A null block would match lines that have a null end.
int CDiagramViewBase::GetLinesOfBlock(CLineList& out, CBlockObj* block)
{
    out.RemoveAll();
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return 0;
    for (CObject* o : doc->m_lineList) {
        auto* line = static_cast<CConnectLineObj*>(o);
        if (line->m_pBlock1 == block || line->m_pBlock2 == block)
            out.AddTail(line);
    }
    return static_cast<int>(out.GetCount());
}

CBlockObj* CDiagramViewBase::FindBlock(int number)
{
    CZorelDoc* doc = GetZorelDoc();
    return doc ? doc->GetListedBlock(number) : nullptr;
}

// Returns a number for the popup, or -1 when the object the context flag calls for is not set. The
// order of tests matters: no context flag gives 2, then two or more selected objects give 1
// whatever was hit, for example one block plus one line. Only then does the kind of the single
// object decide.
int CDiagramViewBase::ChooseContextPopup()
{
    const auto isConnector = [](const CBlockObj* b) {
        return b && (b->IsKindOf(RUNTIME_CLASS(CBlockMale)) || b->IsKindOf(RUNTIME_CLASS(CBlockFemale)));
    };
    if (!m_bContextBlock && !m_bContextLine && !m_bContextComment)
        return 2;
    if (m_selBlocks.GetCount() + m_selLines.GetCount() + m_selComments.GetCount() >= 2)
        return 1;
    if (m_bContextBlock) {
        if (!m_pCurBlock)
            return -1;
        if (!isConnector(m_pCurBlock))
            return 0;
        // A connector block gives 5 and drops any line selection, so the block is the only current
        // object of the two.
        ClearSelection(1);
        m_pCurLine = nullptr;
        return 5;
    }
    if (m_bContextComment)
        return m_pCurComment ? 0 : -1;
    if (!m_pCurLine)
        return -1;
    // Only the block at the m_pBlock2 end decides between 3 and 4. For 4 the block selection is
    // dropped and the line stays current, the reverse of case 5.
    if (!isConnector(m_pCurLine->m_pBlock2))
        return 3;
    ClearSelection(2);
    m_pCurBlock = nullptr;
    return 4;
}
