// What the connectors, logic gates and ladder elements reset when a
// simulation starts and stops. Each override replaces the block object's
// default start reset, as the first matching row of the start's table does.
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/parwords.h"

namespace {

// Simulation behaviours of the inputs (m_nPar[kParSimBehaviour]).
constexpr int kBehaviourBreak = 2;
constexpr int kBehaviourFrequency = 3;

void SwitchOnAtStart(CBlockObj* b)
{
    b->Q() = 1;
    b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
}

// Inputs and function keys: a break push-button starts pressed (closed), a
// frequency input starts at its minimum.
void ResetDigitalInput(CBlockObj* b, int& barValue)
{
    if (b->m_nPar[kParSimBehaviour] == kBehaviourBreak) {
        SwitchOnAtStart(b);
    } else if (b->m_nPar[kParSimBehaviour] == kBehaviourFrequency) {
        b->m_nSimValue = b->m_nSimMin;
        barValue = b->m_nSimMin;
    }
}

// An unwired analog flag starts at 0 with the full range for its value entry.
void ResetAnalogFlag(CBlockObj* b, bool freeRange)
{
    b->m_nAnalogValue = 0;
    if (freeRange) {
        b->m_nSimMin = -32767;
        b->m_nSimMax = 32767;
    }
}

SimInputRecord* RecordOf(CBlockObj* b, IBlockView* view)
{
    IBlockDocument* doc = b->GetDocument(view);
    return doc ? doc->GetRecordMap().Find(static_cast<UINT>(b->m_nRefNumber)) : nullptr;
}

} // namespace

void CBlockIn::ResetAtSimStart(IBlockView*) { ResetDigitalInput(this, m_nBarValue); }

void CBlockFKey::ResetAtSimStart(IBlockView*) { ResetDigitalInput(this, m_nBarValue); }

void CBlockHigh::ResetAtSimStart(IBlockView*) { SwitchOnAtStart(this); }

void CBlockAnalogIn::ResetAtSimStart(IBlockView*)
{
    m_nSimValue = m_nSimMin;
    m_nBarValue = m_nSimMin;
    m_nAnalogValue = 0;
}

void CBlockAnalogIn::ResetAtSimStop(IBlockView* view)
{
    CBlockObj::ResetAtSimStop(view);
    m_nAnalogValue = 0;
    m_nSimValue = m_nSimMin;
}

void CBlockAnalogOut::ResetAtSimStart(IBlockView*) { m_nAnalogValue = 0; }

void CBlockAnalogFlag::ResetAtSimStart(IBlockView*) { ResetAnalogFlag(this, m_nSource[0] == SRC_UNWIRED); }

void CBlockRAM::ResetAtSimStart(IBlockView*) { ResetAnalogFlag(this, m_nSource[0] == SRC_UNWIRED); }

void CBlockAOutLAD::ResetAtSimStart(IBlockView*)
{
    ResetAnalogFlag(this, m_nSource[0] == SRC_UNWIRED && InRange(m_nRefNumber, kAnalogFlagFirst, kAnalogFlagLast));
}

void CBlockLogic::ResetAtSimStart(IBlockView*)
{
    m_llRun = 0;
    m_llStamp = 0;
    m_llStart = 0;
}

void CBlockMake::ResetAtSimStart(IBlockView* view)
{
    const bool statusOne = InRange(m_nRefNumber, kStatusHighFirst, kStatusHighLast);
    if ((m_nType == kMakeContactType && statusOne) || (m_nType == kBreakContactType && !statusOne))
        m_nContactState = 1;
    if (SimInputRecord* rec = RecordOf(this, view); rec && rec->nBehaviour == kBehaviourFrequency)
        rec->nValue = rec->nMin;
}

void CBlockAContact::ResetAtSimStart(IBlockView* view)
{
    if (m_nSource[0] == SRC_UNWIRED)
        m_nPinValue[0] = 1;
    if (SimInputRecord* rec = RecordOf(this, view)) {
        m_nBarValue = rec->nMin;
        rec->nValue = rec->nMin;
    }
    m_nAnalogValue = 0;
}

void CBlockAContact::ResetAtSimStop(IBlockView* view)
{
    CBlockObj::ResetAtSimStop(view);
    if (InRange(m_nRefNumber, kAnalogInputFirst, kAnalogInputLast)) {
        m_nAnalogValue = 0;
        m_nSimValue = m_nSimMin;
    }
}

void CBlockInvOut::ResetAtSimStart(IBlockView*)
{
    if (InRange(m_nRefNumber, kOpenConnectorFirst, kOpenConnectorLast))
        return;
    m_nDisplayState = -2;
    m_nContactState = 1;
    Q() = 1;
}
