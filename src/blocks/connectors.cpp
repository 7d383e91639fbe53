/*
 * Runs the scan step of the blocks that bring values into a diagram, hold them as flags or take
 * them out, and of the basic logic gates. Simulate reads the source wired to an input, copies its
 * value to the block's own pin or analog word, and has the input or output bar redrawn when the
 * shown value changes. Shared helpers do this for block classes that behave alike. Changed marks
 * carry a change from one step to the next, so whoever uses a mark also clears it.
 */
#include "blocks/connectors.h"

#include "blocks/drawhelpers.h"
#include "blocks/ladder.h"
#include "blocks/parwords.h"

#include <algorithm>

IMPLEMENT_SERIAL(CBlockIn, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockFKey, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockShift, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockLow, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockHigh, CBlockLow, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockOut, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockOpenX, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockFlag, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockRM, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAnalogIn, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAnalogOut, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAnalogFlag, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockRAM, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockLogic, CBlockObj, VERSIONABLE_SCHEMA | 2)

WORD g_ShiftRegisterWords[8] = {};

namespace {
// The view may be null here and in RefreshOutputs; values are still stepped, only the bar is not
// redrawn.
void RefreshInputs(IBlockView* view, CBlockObj* block)
{
    if (view)
        view->RefreshInputBar(block);
}

void RefreshOutputs(IBlockView* view, CBlockObj* block)
{
    if (view)
        view->RefreshOutputBar(block);
}

// Inputs and function keys: keep the Inputs bar in step with the simulated value.
BOOL StepInputBar(CBlockObj* block, int& barValue, IBlockView* view)
{
    // With behaviour 3 the value last shown is compared with the simulated one, so the changed
    // mark is neither read nor cleared. Other behaviours rely on the mark having been set before
    // this step.
    if (block->m_nPar[kParSimBehaviour] == 3) {
        if (block->m_nSimValue != barValue) {
            barValue = block->m_nSimValue;
            RefreshInputs(view, block);
        }
    } else if (block->m_bPinChanged[BLOCK_FIRST_OUTPUT]) {
        RefreshInputs(view, block);
        block->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
    }
    return TRUE;
}

// The value box below an analog block: one or two lines of numbers.
void DrawValueLines(CBlockObj* b, CDC* dc, const int* values, int lines)
{
    CString texts[2];
    for (int i = 0; i < lines && i < 2; ++i)
        texts[i] = CString::Formatted(u"%-6d", values[i]);
    // The band is one and a half times the block's width, so 32 becomes 48. The line count is
    // capped at 2 to match the texts array.
    DrawValueBand(b, dc, texts, std::min(lines, 2), (3 * b->m_size.cx) / 2);
}

// Flags and retentive flags.
BOOL StepFlag(CBlockObj* block, IBlockView* view)
{
    if (CBlockObj* src = block->GetSourceBlock(0, block->GetDocument(view))) {
        block->m_nPinValue[0] = src->Q();
        if (block->Q() != block->m_nPinValue[0])
            block->Q() = block->m_nPinValue[0];
    } else if (block->m_nPinValue[0] != block->Q()) {
        // A flag set from elsewhere keeps its state and mirrors it.
        block->m_nPinValue[0] = block->Q();
    }
    return TRUE;
}

// The word at input 0 into m_nAnalogValue; with refreshBar the Outputs bar
// shows a change and the changed mark is cleared again.
BOOL StepAnalogWord(CBlockObj* block, IBlockView* view, BOOL refreshBar)
{
    // Without a source the last word stays as it is, rather than falling to 0.
    if (!block->GetSourceBlock(0, block->GetDocument(view)))
        return TRUE;
    const int v = block->ReadAnalogInput(nullptr, 0);
    if (v != block->m_nAnalogValue) {
        block->m_nAnalogValue = v;
        // With refreshBar the mark is up only while the bar redraws; without it, as for analog
        // flags, the mark stays up after this step.
        block->m_bPinChanged[0] = 1;
        if (refreshBar) {
            RefreshOutputs(view, block);
            block->m_bPinChanged[0] = 0;
        }
    }
    return TRUE;
}

// Analog flags (flagKind 0) and retentive analog flags (1): the wired word,
// else the value of the MOV block that writes them.
BOOL StepAnalogFlag(CBlockObj* block, IBlockView* view, int flagKind)
{
    IBlockDocument* doc = block->GetDocument(view);
    if (block->GetSourceBlock(0, doc))
        return StepAnalogWord(block, view, FALSE);
    block->TakeMovValue(flagKind, doc);
    return TRUE;
}

} // namespace

// Makes the output form of StepAnalogWord, with bar refresh, callable from outside this unnamed
// namespace.
BOOL StepAnalogOutput(CBlockObj* block, IBlockView* view) { return StepAnalogWord(block, view, TRUE); }

// ------------------------------------------------------------------ inputs, keys, constants

CBlockIn::CBlockIn() = default;
CBlockIn::CBlockIn(int type) : CBlockObj(type, 0) {}

void CBlockIn::Serialize(CArchive& ar)
{
    // The base record comes first both ways, and the flag follows it as one 32-bit integer;
    // changing this order would make stored diagrams unreadable.
    CBlockObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << int32_t(m_bHighSpeed);
    } else {
        int32_t v;
        ar >> v;
        m_bHighSpeed = v;
    }
}

BOOL CBlockIn::Simulate(IBlockView* view) { return StepInputBar(this, m_nBarValue, view); }

CBlockFKey::CBlockFKey() = default;
CBlockFKey::CBlockFKey(int type) : CBlockObj(type, 0) {}
BOOL CBlockFKey::Simulate(IBlockView* view) { return StepInputBar(this, m_nBarValue, view); }

CBlockShift::CBlockShift() = default;
CBlockShift::CBlockShift(int type) : CBlockObj(type, 0) {}

BOOL CBlockShift::Simulate(IBlockView*)
{
    // Numbers 1000 to 1127 address the 128 bits of the eight register words. Number 1037 gives i =
    // 37, which is bit 5 of word 2. Any other number leaves the output alone.
    const int i = m_nNumber - 1000;
    if (i < 0 || i >= 16 * 8)
        return TRUE;
    const int q = (g_ShiftRegisterWords[i / 16] >> (i % 16)) & 1;
    if (Q() != q)
        Q() = q;
    return TRUE;
}

CBlockLow::CBlockLow() = default;
CBlockLow::CBlockLow(int type) : CBlockObj(type, 0) {}

CBlockHigh::CBlockHigh() { Q() = 1; }
CBlockHigh::CBlockHigh(int type) : CBlockLow(type) { Q() = 1; }

// ------------------------------------------------------------------ outputs and flags

CBlockOut::CBlockOut() = default;
CBlockOut::CBlockOut(int type) : CBlockObj(type, 1) { m_nRefNumber = 0; }

BOOL CBlockOut::Simulate(IBlockView* view)
{
    CBlockObj* src = GetSourceBlock(0, GetDocument(view));
    // An unwired output keeps its last value.
    if (!src)
        return TRUE;
    m_nPinValue[0] = src->Q();
    if (m_nPinValue[0] != Q()) {
        Q() = m_nPinValue[0];
        // The mark is raised on the input pin just for the redraw of the bar, and cleared right
        // after it.
        m_bPinChanged[0] = 1;
        RefreshOutputs(view, this);
        m_bPinChanged[0] = 0;
    }
    return TRUE;
}

CBlockOpenX::CBlockOpenX() = default;
CBlockOpenX::CBlockOpenX(int type) : CBlockObj(type, 1)
{
    // The base constructor is given one input only; the output pin is switched off here, so
    // nothing can be wired from this block.
    m_nOutputs = 0;
    m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
    m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_NONE;
}

BOOL CBlockOpenX::Simulate(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    // There is no output to compute: the inputs just mirror their sources, and an unwired one
    // keeps its value.
    for (int i = 0; i < m_nInputs; ++i)
        if (CBlockObj* src = GetSourceBlock(i, doc))
            if (m_nPinValue[i] != src->Q())
                m_nPinValue[i] = src->Q();
    return TRUE;
}

CBlockFlag::CBlockFlag() = default;
CBlockFlag::CBlockFlag(int type) : CBlockObj(type, 1) {}
BOOL CBlockFlag::Simulate(IBlockView* view) { return StepFlag(this, view); }

CBlockRM::CBlockRM() = default;
CBlockRM::CBlockRM(int type) : CBlockObj(type, 1) {}
BOOL CBlockRM::Simulate(IBlockView* view) { return StepFlag(this, view); }

// ------------------------------------------------------------------ analog connectors

CAnalogConnector::CAnalogConnector() { m_byFlags = BLOCKCAP_ANALOG_DEFAULT; }
CAnalogConnector::CAnalogConnector(int type, int inputs) : CBlockObj(type, inputs)
{
    m_byFlags = BLOCKCAP_ANALOG_DEFAULT;
}

void CAnalogConnector::DrawSimState(IBlockView* view, CDC* dc, BOOL paused)
{
    // The block is drawn first so that the value box lies on top of it.
    CBlockObj::DrawSimState(view, dc, paused);
    DrawValueBox(dc, view);
}

// Online display looks the same as a simulation that is not paused.
void CAnalogConnector::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CAnalogConnector::DrawValueBox(CDC* dc, IBlockView*) { DrawValueLines(this, dc, &m_nAnalogValue, 1); }

CBlockAnalogIn::CBlockAnalogIn() = default;
CBlockAnalogIn::CBlockAnalogIn(int type) : CAnalogConnector(type, 0) { m_nSimMax = 1000; }

BOOL CBlockAnalogIn::Simulate(IBlockView* view)
{
    // m_nBarValue holds the value last shown, so the bar is redrawn once for each new value and
    // not on every scan.
    if (m_nSimValue != m_nBarValue) {
        m_nBarValue = m_nSimValue;
        m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
        RefreshInputs(view, this);
        m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
    }
    return TRUE;
}

void CBlockAnalogIn::DrawValueBox(CDC* dc, IBlockView*)
{
    const int values[2] = {m_nSimValue, m_nAnalogValue};
    // A negative m_nAnalogValue hides the second line: 250 with -1 shows just 250, while 250 with
    // 0 shows both numbers.
    DrawValueLines(this, dc, values, m_nAnalogValue >= 0 ? 2 : 1);
}

CBlockAnalogOut::CBlockAnalogOut() = default;
CBlockAnalogOut::CBlockAnalogOut(int type) : CAnalogConnector(type, 1) {}
BOOL CBlockAnalogOut::Simulate(IBlockView* view) { return StepAnalogOutput(this, view); }

CBlockAnalogFlag::CBlockAnalogFlag() = default;
CBlockAnalogFlag::CBlockAnalogFlag(int type) : CAnalogConnector(type, 1) {}
BOOL CBlockAnalogFlag::Simulate(IBlockView* view) { return StepAnalogFlag(this, view, 0); }

CBlockRAM::CBlockRAM() = default;
CBlockRAM::CBlockRAM(int type) : CAnalogConnector(type, 1) {}
BOOL CBlockRAM::Simulate(IBlockView* view) { return StepAnalogFlag(this, view, 1); }

// ------------------------------------------------------------------ logic gates

namespace {
// XOR takes two inputs and NOT one; any other type gets four.
int GateInputs(int type) { return type == kXorType ? 2 : type == kNotType ? 1 : 4; }
} // namespace

CBlockLogic::CBlockLogic() { m_byFlags = 0; }

CBlockLogic::CBlockLogic(int type) : CBlockObj(type, GateInputs(type))
{
    m_byFlags = 0;
    m_nKindWord = 0;
    m_wDeviceSize = type == kXorType ? 8 : type == kNotType ? 4 : 12;
    // Closes the list of sources in the slot after the last input: slot 4 for a four-input gate,
    // slot 2 for XOR. NOT gets no end mark.
    if (type != kNotType)
        m_nSource[m_nInputs] = SRC_END;
    // Simulate makes the same CombineInputs call for NAND as for AND, and for NOR as for OR; this
    // mark on the output pin is set for the inverting types only.
    m_bInvert[BLOCK_FIRST_OUTPUT] =
        (type == kNandType || type == kNandEdgeType || type == kNorType || type == kNotType) ? 1 : 0;
}

void CBlockLogic::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << int32_t(m_nLogicWord);
    } else {
        int32_t v;
        ar >> v;
        m_nLogicWord = v;
    }
}

BOOL CBlockLogic::Simulate(IBlockView* view)
{
    // Must come first: the edge gates below work on the pin values and changed marks as they stand
    // after this call.
    ReadInputs(view);
    const int oldQ = Q();
    int acc = 0;
    switch (m_nType) {
    case kAndType:
    case kNandType:
    case kNotType:
        // The accumulator starts at the value that does not affect the result: 1 for AND, 0 for OR
        // and XOR.
        acc = 1;
        Q() = CombineInputs(&acc, 1);
        break;
    case kOrType:
    case kNorType:
        acc = 0;
        Q() = CombineInputs(&acc, 2);
        break;
    case kXorType:
        acc = 0;
        Q() = CombineInputs(&acc, 4);
        break;
    case kAndEdgeType: {
        int edge = 0;
        for (int i = 0; i < m_nInputs; ++i) {
            // With all inputs at 1, a changed one must have just risen, so a mark on any input is
            // enough. If three inputs are 1 and the fourth goes from 0 to 1, the output is 1 for
            // this scan; the marks are cleared, so the next scan without a change gives 0.
            edge |= m_bPinChanged[i];
            m_bPinChanged[i] = 0;
        }
        acc = 1;
        Q() = (CombineInputs(&acc, 1) && edge) ? 1 : 0;
        break;
    }
    case kNandEdgeType: {
        acc = 1;
        CombineInputs(&acc, 1);
        // The plain AND is needed here, so it is taken from the accumulator and the return value
        // is ignored.
        const int all = acc;
        int before = 1; // every input was 1 in the previous scan
        for (int i = 0; i < m_nInputs; ++i) {
            // Rebuilds the previous scan: a changed pin held the opposite value, an unchanged one
            // the same. Going from 1,1,1,1 to 1,0,1,1 gives before = 1 and all = 0, so the output
            // is 1. In the next scan the second pin counts as 0 before as well, and the output
            // drops. The values must be 0 or 1 for the bitwise AND.
            const int v = m_bPinChanged[i] ? (m_nPinValue[i] ? 0 : 1) : m_nPinValue[i];
            before &= v;
            m_bPinChanged[i] = 0;
        }
        Q() = (!all && before) ? 1 : 0;
        break;
    }
    default:
        break;
    }
    // Edge gates raise the output mark themselves, and only in a ladder document, so that the
    // linked contacts below follow the pulse both when it starts and when it ends.
    if ((m_nType == kAndEdgeType || m_nType == kNandEdgeType) && Q() != oldQ) {
        IBlockDocument* doc = GetDocument(view);
        if (doc && doc->GetMode() == DOC_MODE_LAD)
            m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
    }
    // The mark may also have been set before this step, for any gate type. Clearing it afterwards
    // limits the update to once per change.
    if (m_bPinChanged[BLOCK_FIRST_OUTPUT]) {
        UpdateLinkedContacts();
        m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
    }
    return TRUE;
}
