// The connect gesture: starting a line on a pin, the target test that runs on
// every mouse move, finishing the line with its first route and writing each
// end's block number into the other block's pin table.
#include "editor/viewbase.h"

#include "blocks/ladder.h"
#include "document/zoreldoc.h"

#include <algorithm>

namespace {

// Widens the rail sideways only, in InRailArea.
constexpr int kRailMargin = 7;

bool IsInput(int pin) { return pin >= 0 && pin < BLOCK_FIRST_OUTPUT; }
bool IsOutput(int pin) { return pin >= BLOCK_FIRST_OUTPUT && pin < BLOCK_PIN_COUNT; }
// Any pin that is not an input gives 1, even a negative one, so callers pass a pin they have
// already checked.
int SideOf(int pin) { return IsInput(pin) ? 2 : 1; }

// Gives the row of kCompatible for a block's output. The switch is tried before the ranges, so a
// type named in it keeps that class even if its code also lies within a range. A type found in
// neither gets 4.
int OutputClass(int type)
{
    switch (type) {
    case kAnalogInputType:
    case kAnalogOutputType:
    case kAnalogFlagType:
    case kRetentiveAnalogFlagType:
    case kAnalogContactType: return 0;
    case kStopwatchType:
    case kAnalogAmplifierType:
    case kMathInstructionType:
    case kAnalogMuxType:
    case kAnalogRampType:
    case kPiControllerType:
    case kAnalogFilterType:
    case kMaxMinType:
    case kAverageValueType:
    case kWifiAnalogReadType:
    case kSegmentDisplayType:
    case kCrc16Type: case kMovType: case kConstType: return 1;
    case kAnalogComparatorType:
    case kAnalogThresholdTriggerType:
    case kAnalogWatchdogType:
    case kAnalogDifferentialTriggerType:
    case kPwmType:
    case kWordToBitType:
    case kOddType:
    case kEvenType:
    case kPowerMeterType: return 2;
    case kMaleJumpType: case kFemaleJumpType: return 3;
    default: break;
    }
    if (InRange(type, kWordTypeFirst, kMemType) || InRange(type, kMathWordTypeFirst, kMathTypeLast))
        return 1;
    return 4;
}

// Gives the column of kCompatible for one input pin. Some types mix classes: on kPwmType pin 0
// gives 1, pin 1 gives 2 and later pins give 0, while on kMaxMinType pins 0 and 1 share class 1
// and pin 2 gives 2. As in OutputClass, the switch wins over the ranges.
int InputClass(int type, int pin)
{
    switch (type) {
    case kAnalogInputType:
    case kAnalogOutputType:
    case kAnalogFlagType:
    case kRetentiveAnalogFlagType:
    case kLadderAnalogOutputType: return 0;
    case kAnalogWatchdogType:
    case kPwmType:
    case kWifiAnalogWriteType:
    case kSegmentDisplayType:
    case kQuadraticType:
    case kMovType: return pin == 0 ? 1 : pin == 1 ? 2 : 0;
    case kPiControllerType: case kMaxMinType: case kAverageValueType: return pin <= 1 ? 1 : pin == 2 ? 2 : 0;
    case kStopwatchType:
    case kMathInstructionType:
    case kAnalogMuxType:
    case kAnalogRampType:
    case kMemType:
    case kConstType: return 1;
    case kPowerMeterType: return pin <= 1 ? 1 : pin == 2 ? 2 : 0;
    case kAnalogComparatorType:
    case kAnalogThresholdTriggerType:
    case kAnalogAmplifierType:
    case kAnalogDifferentialTriggerType:
    case kAnalogFilterType:
    case kDataMaxMinAvgType:
    case kRandType:
    case kWordToBitType: return 2;
    case kMaleJumpType: case kFemaleJumpType: return 3;
    default: break;
    }
    if (InRange(type, kWordTypeFirst, kMaskTypeLast) || InRange(type, kMathTypeFirst, kTrigTypeLast))
        return 2;
    return 4;
}

// Indexed by output class, then input class. An output of kAnalogInputType (0) may feed an input
// of kAnalogComparatorType (2), as [0][2] is 1, but not an input of class 4, as [0][4] is 0. Row 3
// and column 3 are all ones, so a jump connector that stands for itself fits everything.
constexpr int kCompatible[5][5] = {
    {1, 0, 1, 1, 0}, {1, 0, 1, 1, 0}, {0, 1, 0, 1, 1}, {1, 1, 1, 1, 1}, {0, 1, 0, 1, 1},
};

// Kinds whose signal through a connector pair keeps the pin it leaves by.
bool KeepsPinThroughConnector(const CBlockObj* b)
{
    return b->m_nType == kAnalogWatchdogType || b->m_nType == kPiControllerType || b->m_nType == kMaxMinType ||
           b->m_nType == kAverageValueType;
}

} // namespace

bool CDiagramViewBase::IsMaleConnector(const CBlockObj* b) { return b && b->IsKindOf(RUNTIME_CLASS(CBlockMale)); }
bool CDiagramViewBase::IsFemaleConnector(const CBlockObj* b)
{
    return b && b->IsKindOf(RUNTIME_CLASS(CBlockFemale));
}
bool CDiagramViewBase::IsJumpConnector(const CBlockObj* b) { return IsMaleConnector(b) || IsFemaleConnector(b); }
bool CDiagramViewBase::IsPowerRail(const CBlockObj* b) { return b && b->IsKindOf(RUNTIME_CLASS(CPowerBusObj)); }

// Finds the line at the other half of a connector pair. The halves are tied only by their numbers,
// 2000 apart: a male 105 looks for 2105, and a female 2105 for 105. The result is null when the
// other half or its line is missing, and callers must expect that.
CConnectLineObj* CDiagramViewBase::PartnerLine(const CBlockObj* connector)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !IsJumpConnector(connector))
        return nullptr;
    const int partner = connector->m_nNumber + (IsMaleConnector(connector) ? 2000 : -2000);
    CBlockObj* other = doc->GetBlockByNumber(partner);
    return other ? doc->FindLineForConnector(other) : nullptr;
}

BOOL CDiagramViewBase::IsInputTaken(CBlockObj* block, int pin)
{
    // An output is never taken, since it may feed several lines.
    if (!block || !IsInput(pin))
        return FALSE;
    if (block->IsWiredSource(pin))
        return TRUE;
    // A parameter input names no source the walks may follow, but a line on it still takes it.
    return block->m_nPinKind[pin] == PIN_PARAMETER && CountLinesAtPin(block, pin) > 0;
}

BOOL CDiagramViewBase::InRailArea(int x, int y)
{
    CZorelDoc* doc = GetZorelDoc();
    CBlockObj* rail = doc ? doc->GetPowerRail() : nullptr;
    if (!rail)
        return FALSE;
    CRect r;
    rail->GetRect(&r);
    // With edges at 20 and 24 the area runs from x = 13 to x = 30, because PtInRect leaves out the
    // right edge. The height stays that of the rail.
    r.InflateRect(kRailMargin, 0);
    return r.PtInRect(CPoint(x, y));
}

// Tests kinds only. Direction, occupied inputs and loops are left to the callers, which must pass
// the output's block first and the input's block second, with the input's pin.
BOOL CDiagramViewBase::CanConnectPins(CBlockObj* out, CBlockObj* in, int pin)
{
    if (!out || !in)
        return FALSE;
    // Looks through a jump connector to the block at end 1 of its partner's line. Without such a
    // line the connector stays in place, and its class 3 matches everything.
    const auto resolve = [this](CBlockObj*& b, int* p) {
        if (!IsJumpConnector(b))
            return;
        CConnectLineObj* line = PartnerLine(b);
        if (!line || !line->m_pBlock1)
            return;
        // Noted before b is replaced, because the pin rule below needs the connector's sex but the
        // kind of the block behind it.
        const bool male = IsMaleConnector(b);
        b = line->m_pBlock1;
        if (male && p && KeepsPinThroughConnector(b))
            *p = line->m_nPin1;
    };
    resolve(out, &pin);
    resolve(in, &pin);
    return kCompatible[OutputClass(out->m_nType)][InputClass(in->m_nType, pin)];
}

// The rail has no pins at fixed heights, so it takes the caller's railY on its left edge; for
// other blocks railY is ignored. A pin that cannot be located gives (0, 0).
CPoint CDiagramViewBase::PinPoint(CBlockObj* block, int pin, int railY)
{
    if (IsPowerRail(block)) {
        CRect r;
        block->GetRect(&r);
        return CPoint(r.left, railY);
    }
    CRect r;
    if (CZorelDoc* doc = GetZorelDoc(); doc && doc->GetPinPoint(&r, block, pin))
        return r.CenterPoint();
    return CPoint(0, 0);
}

// Runs once for each end of a new line. m_nConnectPoints tells which: at 0 the call stores the
// start in m_rubberLine, after that it checks the second end and finishes the line. A given block
// replaces the search under the pointer, except for the start in ladder mode, and force skips most
// refusals.
void CDiagramViewBase::DragConnection(int x, int y, CBlockObj* given, int givenPin, BOOL force)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    // A non-zero state means the last target test refused the spot, so a click there drops the
    // gesture. A call that names its block is not bound by what the pointer last hovered over.
    if (!given && m_nConnectState != 0) {
        CancelDrag();
        return;
    }
    const bool lad = doc->m_nMode == DOC_MODE_LAD;
    CBlockObj* rail = doc->GetPowerRail();
    CConnectLineObj& rl = m_rubberLine;

    if (m_nConnectPoints == 0) {
        CBlockObj* block = nullptr;
        int pin = -1;
        CPoint at;
        // Four points make room for an elbow; a line from the rail is straight and needs two.
        int points = 4;
        if (lad && rail && InRailArea(x, y)) {
            block = rail;
            pin = BLOCK_FIRST_OUTPUT;
            at = PinPoint(rail, pin, y);
            points = 2;
        } else {
            block = (given && !lad) ? given : doc->BlockFromPointWithPins(x, y);
            pin = (given && !lad && givenPin >= 0) ? givenPin : HitTestPin(block, x, y);
            if (!block || pin < 0) {
                CancelDrag();
                return;
            }
            // In ladder mode several lines may meet at an ordinary input, so only an occupied
            // parameter input refuses. In FBD mode an input takes one line, unless force is set.
            const bool refuse = lad ? (block->m_nPinKind[pin] == PIN_PARAMETER && IsInputTaken(block, pin))
                                    : (!force && IsInputTaken(block, pin));
            if (refuse) {
                CancelDrag();
                return;
            }
            at = PinPoint(block, pin, y);
        }
        rl.m_bEndDrag = 0;
        rl.m_nDragEnd = 0;
        // All points start at the same place, so the rubber line has no length until the pointer
        // moves.
        rl.m_route.SetSize(points);
        for (int i = 0; i < points; ++i)
            rl.m_route[i] = at;
        rl.m_ptStart = rl.m_ptEnd = at;
        rl.m_pBlock1 = block;
        rl.m_nBlock1 = block->m_nNumber;
        rl.m_nPin1 = pin;
        rl.m_pBlock2 = nullptr;
        rl.m_nBlock2 = 0;
        rl.m_nPin2 = 0;
        rl.m_junctions.RemoveAll();
        m_ptConnectStart = at;
        m_nConnectPoints = 1;
        InvalidateDiagram();
        return;
    }

    CBlockObj* a = rl.m_pBlock1;
    const int aPin = rl.m_nPin1;
    const auto cancelForGone = [&] {
        CancelDrag();
        if (doc->m_blockList.IsEmpty()) {
            m_nEditMode = EDIT_MODE_SELECT;
            ShowEditCursor(EDIT_CURSOR_ARROW);
            ReleaseMouse();
        }
    };
    // The start block may have been deleted since the first click, so the pointer is looked up in
    // the document before anything reads through it. The rail is accepted by its own comparison.
    const bool aPresent = a && (doc->ListsBlock(a) || (lad && a == rail));
    bool refused = false;
    bool toRail = false;
    CBlockObj* target = nullptr;
    int tPin = -1;

    // Near the rail a block under the pointer wins; the rail is the target only when the margin is
    // otherwise empty there.
    if (lad && rail && (given ? given == rail : (InRailArea(x, y) && !doc->BlockFromPointWithPins(x, y)))) {
        if (!aPresent || a == rail) {
            CancelDrag();
            return;
        }
        // The rail acts as the output side, so the line must have started on an input, and that
        // pin is the one tested.
        refused = IsOutput(aPin) || IsMaleConnector(a) || !CanConnectPins(rail, a, aPin);
        if (refused && !force) {
            m_nConnectState = 1;
            CancelDrag();
            return;
        }
        toRail = true;
        target = rail;
        tPin = BLOCK_FIRST_OUTPUT;
    } else {
        target = given ? given : doc->BlockFromPointWithPins(x, y);
        if (!target || !aPresent) {
            cancelForGone();
            return;
        }
        tPin = (given && givenPin >= 0) ? givenPin : HitTestPin(target, x, y);
        if (tPin < 0) {
            CancelDrag();
            return;
        }
        refused = (IsFemaleConnector(a) && IsMaleConnector(target)) || (IsMaleConnector(a) && IsFemaleConnector(target)) ||
                  (IsInput(aPin) && IsInput(tPin)) || (IsOutput(aPin) && IsOutput(tPin));
        if (lad) {
            refused = refused || target == a ||
                      (IsInput(tPin) && target->m_nPinKind[tPin] == PIN_PARAMETER && IsInputTaken(target, tPin));
            // Inputs may be shared in ladder mode, so a second line between the same two pins must
            // be caught here. Both directions are compared, since the older line may have been
            // drawn from the other end.
            if (!refused) {
                CLineList lines;
                GetLinesOfBlock(lines, target);
                for (CConnectLineObj* l : lines)
                    if ((l->m_pBlock1 == a && l->m_nPin1 == aPin && l->m_pBlock2 == target && l->m_nPin2 == tPin) ||
                        (l->m_pBlock2 == a && l->m_nPin2 == aPin && l->m_pBlock1 == target && l->m_nPin1 == tPin))
                        refused = true;
            }
        } else {
            refused = refused || IsInputTaken(target, tPin);
        }
        const bool test = lad || !IsJumpConnector(target);
        // Whichever pin is the input decides the argument order. Dragging from an output to input
        // 0 tests (a, target, 0); dragging from input 0 to an output tests (target, a, 0).
        if (test && !refused)
            refused = IsInput(tPin) ? !CanConnectPins(a, target, tPin) : !CanConnectPins(target, a, aPin);
        if (refused && !force) {
            m_nConnectState = 1;
            CancelDrag();
            return;
        }
        // The FBD test takes the target as arguments and can run before end B is stored. The
        // ladder test reads the line's own ends, so it waits until they are set below.
        if (!lad && !force && !IsJumpConnector(target) && CheckFbdRecursion(&rl, target, tPin)) {
            CancelDrag();
            return;
        }
    }

    // End B and the first route.
    const CPoint b = toRail ? PinPoint(rail, tPin, rl.m_ptStart.y) : PinPoint(target, tPin, rl.m_ptStart.y);
    rl.m_ptEnd = b;
    rl.m_pBlock2 = target;
    rl.m_nBlock2 = target->m_nNumber;
    rl.m_nPin2 = tPin;
    // The start on the rail slides to the height of the target pin to keep the line level: begun
    // at y = 80 and dropped on a pin at y = 120, it starts at y = 120.
    if (lad && a == rail) {
        rl.m_ptStart.y = b.y;
        rl.m_route.SetSize(2);
        rl.m_route[0] = rl.m_ptStart;
        rl.m_route[1] = b;
    } else if (toRail) {
        rl.m_route.SetSize(2);
        rl.m_route[0] = rl.m_ptStart;
        rl.m_route[1] = b;
    } else if (!m_laneRoute.empty()) {
        rl.m_route.Vector() = m_laneRoute;
    } else {
        SetElbowRoute(&rl);
    }

    // A null block tells the test to use the ends as they stand.
    if (lad && !force && LadderLoopWith(&rl, nullptr, 0)) {
        CancelDrag();
        return;
    }
    FinishConnection(force, toRail);
}

// Goes half way across, then up or down, then on to the end. From (10, 20) to (50, 80) the middle
// is x = 30, giving (10, 20), (30, 20), (30, 80), (50, 80).
void CDiagramViewBase::SetElbowRoute(CConnectLineObj* line)
{
    const CPoint a = line->m_ptStart, b = line->m_ptEnd;
    const int xm = (a.x + b.x) / 2;
    line->m_route.SetSize(4);
    line->m_route[0] = a;
    line->m_route[1] = CPoint(xm, a.y);
    line->m_route[2] = CPoint(xm, b.y);
    line->m_route[3] = b;
}

BOOL CDiagramViewBase::LadderLoopWith(CConnectLineObj* line, CBlockObj* block, int pin)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    // The candidate end is set for the test only, and the line joins the list
    // only for it: hovering must not mark the program modified.
    const bool moveEnd = block != nullptr;
    // A drag end of -1 means end A is moving; any other value, including the rubber line's 0,
    // means end B.
    const bool endB = line->m_nDragEnd != -1;
    CBlockObj* savedBlock = endB ? line->m_pBlock2 : line->m_pBlock1;
    const int savedPin = endB ? line->m_nPin2 : line->m_nPin1;
    if (moveEnd) {
        (endB ? line->m_pBlock2 : line->m_pBlock1) = block;
        (endB ? line->m_nPin2 : line->m_nPin1) = pin;
        // The document is told after the swap and again after the restore, so that nothing it
        // derives from line ends outlives the test.
        doc->LineEndsChanged();
    }
    POSITION present = doc->m_lineList.Find(line);
    if (!present)
        doc->m_lineList.AddTail(line);
    const BOOL loop = CheckRecursion(line);
    // Only a line added above is taken out again; one that was already in the list keeps its
    // place.
    if (!present)
        if (POSITION pos = doc->m_lineList.Find(line))
            doc->m_lineList.RemoveAt(pos);
    if (moveEnd) {
        (endB ? line->m_pBlock2 : line->m_pBlock1) = savedBlock;
        (endB ? line->m_nPin2 : line->m_nPin1) = savedPin;
        doc->LineEndsChanged();
    }
    return loop;
}

// Expects m_rubberLine to have both ends and a route, as DragConnection leaves it. The order
// matters: the line joins the document first, then its ends, pin tables and junctions are brought
// up to date, because the line counts at a pin include it.
void CDiagramViewBase::FinishConnection(BOOL force, bool toRail)
{
    CZorelDoc* doc = GetZorelDoc();
    const bool lad = doc->m_nMode == DOC_MODE_LAD;
    auto* line = new CConnectLineObj;
    // The document gets its own copy, so the rubber line can serve the next gesture.
    line->CopyFrom(&m_rubberLine);
    doc->AddLine(line);
    m_nConnectPoints = 0;
    m_bConnectFromInsert = 0;
    const bool railEnd = lad && (IsPowerRail(line->m_pBlock1) || IsPowerRail(line->m_pBlock2));
    // A line to the rail keeps the straight two-point route it was given.
    if (!railEnd) {
        doc->MoveLineEnd(line, line->m_ptStart.x, line->m_ptStart.y, TRUE, SideOf(line->m_nPin1));
        doc->MoveLineEnd(line, line->m_ptEnd.x, line->m_ptEnd.y, FALSE, SideOf(line->m_nPin2));
    }
    StoreLinkNumbers(line);
    // Comes after the ends are moved, because the marks take their number from the final route.
    ResetJunctionMarks(line);
    const auto update = [&](CBlockObj* b, int pin) {
        // The new line is already counted, so more than one means it shares the pin with another.
        if (!IsPowerRail(b) && CountLinesAtPin(b, pin) > 1)
            UpdateJunctionsAtPin(line, b, FALSE, pin);
    };
    if (lad) {
        update(line->m_pBlock1, line->m_nPin1);
        update(line->m_pBlock2, line->m_nPin2);
    } else if (CountLinesAtPin(line->m_pBlock1, line->m_nPin1) > 1) {
        update(line->m_pBlock1, line->m_nPin1);
    } else {
        update(line->m_pBlock2, line->m_nPin2);
    }
    // Taken last, so the snapshot sees the finished line with its pin numbers and junctions.
    if (m_bUndoOnConnect)
        SaveUndoSnapshot();
    if (force && !toRail)
        m_nConnectState = 0;
    InvalidateDiagram();
}

void CDiagramViewBase::ResetJunctionMarks(CConnectLineObj* line)
{
    line->m_junctions.SetSize(line->m_route.GetSize());
    for (INT_PTR i = 0; i < line->m_junctions.GetSize(); ++i)
        line->m_junctions[i] = CPoint(JUNCTION_UNSET, JUNCTION_UNSET);
}

// Builds a line without any pointer gesture. It tests neither kinds, occupied inputs nor loops and
// takes no undo snapshot, so those are up to the caller. The line returned already belongs to the
// document's list and must not be deleted by the caller.
CConnectLineObj* CDiagramViewBase::CreateConnection(int x1, int y1, CBlockObj* b1, int pin1, int x2, int y2, CBlockObj* b2,
                                                    int pin2)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !b1 || !b2)
        return nullptr;
    auto* line = new CConnectLineObj;
    line->m_ptStart = CPoint(x1, y1);
    line->m_pBlock1 = b1;
    line->m_nBlock1 = b1->m_nNumber;
    line->m_nPin1 = pin1;
    line->m_ptEnd = CPoint(x2, y2);
    line->m_pBlock2 = b2;
    line->m_nBlock2 = b2->m_nNumber;
    line->m_nPin2 = pin2;
    if (!m_laneRoute.empty())
        line->m_route.Vector() = m_laneRoute;
    else
        SetElbowRoute(line);
    doc->AddLine(line);
    doc->MoveLineEnd(line, x1, y1, TRUE, SideOf(pin1));
    doc->MoveLineEnd(line, x2, y2, FALSE, SideOf(pin2));
    StoreLinkNumbers(line);
    ResetJunctionMarks(line);
    if (CountLinesAtPin(b1, pin1) > 1)
        UpdateJunctionsAtPin(line, b1, FALSE, pin1);
    else if (CountLinesAtPin(b2, pin2) > 1)
        UpdateJunctionsAtPin(line, b2, FALSE, pin2);
    return line;
}

// Each block stores the number of the block at the far end. For a line from block 101 to input 0
// of block 102, the output's entry in 101 becomes 102 and entry 0 in 102 becomes 101. Where
// several lines share a pin, the entry holds the number stored last.
void CDiagramViewBase::StoreLinkNumbers(CConnectLineObj* line)
{
    if (!line || !line->m_pBlock1 || !line->m_pBlock2)
        return;
    if (line->m_nPin1 >= 0 && line->m_nPin1 < BLOCK_PIN_COUNT)
        line->m_pBlock1->m_nSource[line->m_nPin1] = line->m_pBlock2->m_nNumber;
    if (line->m_nPin2 >= 0 && line->m_nPin2 < BLOCK_PIN_COUNT)
        line->m_pBlock2->m_nSource[line->m_nPin2] = line->m_pBlock1->m_nNumber;
}

// Call it after a block has its new number, passing the old one. Lines still carrying the old
// number read the new one through their block pointer: when 105 becomes 110, the line's end and
// the far block's pin entry both become 110.
void CDiagramViewBase::UpdatePartnerNumbers(int oldNumber)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    for (CObject* o : doc->m_lineList) {
        auto* l = static_cast<CConnectLineObj*>(o);
        if (l->m_nBlock1 == oldNumber && l->m_pBlock1) {
            l->m_nBlock1 = l->m_pBlock1->m_nNumber;
            if (l->m_pBlock2 && l->m_nPin2 >= 0 && l->m_nPin2 < BLOCK_PIN_COUNT)
                l->m_pBlock2->m_nSource[l->m_nPin2] = l->m_nBlock1;
        }
        // Tested separately from end 1, so a line with both ends on the renumbered block is
        // corrected at both.
        if (l->m_nBlock2 == oldNumber && l->m_pBlock2) {
            l->m_nBlock2 = l->m_pBlock2->m_nNumber;
            if (l->m_pBlock1 && l->m_nPin1 >= 0 && l->m_nPin1 < BLOCK_PIN_COUNT)
                l->m_pBlock1->m_nSource[l->m_nPin1] = l->m_nBlock2;
        }
    }
}

// The corner lies along the longer distance first: (0, 0) to (30, 10) turns at (30, 0). Equal
// distances take the vertical way, so (0, 0) to (10, 10) turns at (0, 10).
CPoint CDiagramViewBase::ElbowPoint(int x1, int y1, int x2, int y2)
{
    return std::abs(x2 - x1) > std::abs(y2 - y1) ? CPoint(x2, y1) : CPoint(x1, y2);
}

BOOL CDiagramViewBase::IsPinTakenByOtherLine(CZorelDoc* doc, CBlockObj* block, CConnectLineObj* line, int pin)
{
    return doc && doc->IsPinTakenByOtherLine(block, line, pin);
}

// Tests the pin under the pointer against the end that stays fixed and shows the outcome as a tip.
// It leaves 1 in m_nConnectState for pins that do not fit and 2 for a loop, which DragConnection
// reads at the click.
CString CDiagramViewBase::CheckConnectTarget(int x, int y, int clientX, int clientY)
{
    CString text;
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return text;
    const bool lad = doc->m_nMode == DOC_MODE_LAD;
    CBlockObj* rail = doc->GetPowerRail();
    CBlockObj* block = doc->BlockFromPointWithPins(x, y);
    if (!block && lad && rail && InRailArea(x, y))
        block = rail;
    const int row = GetLabelRow(block);
    if (!block || row < 0 || row >= BLOCK_LABEL_ROWS) {
        ShowConnectTip(text, CPoint(clientX, clientY));
        return text;
    }
    int p = block->HitTest(CPoint(x, y));
    // The rail's margin reaches beyond its own hit area, so a miss there still counts as its body.
    if (block == rail && p < 0)
        p = BLOCK_HIT_BODY;
    if (p < 0) {
        ShowConnectTip(text, CPoint(clientX, clientY));
        return text;
    }
    const int pin = block == rail ? BLOCK_FIRST_OUTPUT : p;
    m_nConnectState = 0;

    // The fixed end and the kind of gesture.
    CConnectLineObj* line = nullptr;
    CBlockObj* fixed = nullptr;
    int s = -1;
    bool gesture = false, endDrag = false;
    if ((m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert) && m_nConnectPoints == 1) {
        gesture = true;
        line = &m_rubberLine;
        fixed = line->m_pBlock1;
        s = line->m_nPin1;
    } else if (m_nEditMode == EDIT_MODE_LINE_HELD && m_pCurLine && m_pCurLine->m_bEndDrag &&
               (m_pCurLine->m_nDragEnd == 1 || m_pCurLine->m_nDragEnd == -1)) {
        endDrag = true;
        line = m_pCurLine;
        // The end being dragged is the one to be replaced, so the opposite end is what the target
        // must fit.
        fixed = line->m_nDragEnd == 1 ? line->m_pBlock1 : line->m_pBlock2;
        s = line->m_nDragEnd == 1 ? line->m_nPin1 : line->m_nPin2;
    }
    // Over the body of an ordinary block there is no pin to test, so the state stays 0.
    if ((gesture || endDrag) && !(p == BLOCK_HIT_BODY && block != rail) && fixed &&
        (doc->ListsBlock(fixed) || fixed == rail)) {
        bool refused = (IsInput(s) && IsInput(pin)) || (IsOutput(s) && IsOutput(pin));
        const bool wired = IsInput(pin) && (lad ? block->m_nPinKind[pin] == PIN_PARAMETER && IsInputTaken(block, pin)
                                                : IsInputTaken(block, pin));
        if (wired)
            refused = true;
        else if (gesture && IsMaleConnector(fixed))
            refused = true;
        if (!refused)
            refused = IsInput(pin) ? !CanConnectPins(fixed, block, pin) : !CanConnectPins(block, fixed, s);
        if (refused)
            m_nConnectState = 1;
        if (!lad) {
            // Runs even for a refused pin, so a loop replaces the state 1 set above and its
            // message is the one shown.
            if (CheckFbdRecursion(line, block, pin))
                m_nConnectState = 2;
        } else {
            if (gesture) {
                // End B follows the pointer's pin for the test only.
                CBlockObj* b2 = line->m_pBlock2;
                const int p2 = line->m_nPin2;
                line->m_pBlock2 = block;
                line->m_nPin2 = pin;
                doc->LineEndsChanged();
                const BOOL loop = LadderLoopWith(line, nullptr, 0);
                line->m_pBlock2 = b2;
                line->m_nPin2 = p2;
                doc->LineEndsChanged();
                if (loop)
                    m_nConnectState = 2;
            } else if (LadderLoopWith(line, block, pin)) {
                m_nConnectState = 2;
            }
        }
    }

    if (m_nConnectState == 1) {
        // No message while the pointer is still on the block the gesture began on, or on the pin
        // the dragged end already holds. Only the text is withheld; the state stays 1.
        const bool ownBlock = gesture && block == fixed;
        const bool ownPin = endDrag && (line->m_nDragEnd == 1 ? line->m_nPin2 : line->m_nPin1) == p;
        if (!ownBlock && !ownPin)
            text = u"Incompatible connectors!";
    } else if (m_nConnectState == 2) {
        text = u"Recursions only allowed via outputs and flags!";
    } else if (p >= 0 && p < BLOCK_LABEL_COLUMNS) {
        text = m_strLabels[row][p];
    }
    ShowConnectTip(text, CPoint(clientX, clientY));
    return text;
}
