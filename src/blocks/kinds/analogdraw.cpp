// How the analog kinds show themselves in simulation and online test: the
// outline by Q and the value box with the kind's lines under the block.
#include "blocks/drawhelpers.h"
#include "blocks/kinds/analog.h"

#include <algorithm>

namespace {

// Red when Q is 1, else blue; the amplifier, which has no Q, in black.
COLORREF Outline(const CBlockObj& b)
{
    if (b.m_nType == kAnalogAmplifierType)
        return RGB(0, 0, 0);
    return OutlineByQ(&b);
}

// The kinds whose first line is the output value, rebuilt on demand.
BOOL ShowsOutputLine(int type)
{
    return InRange(type, kAnalogTypeFirst, kAnalogTypeLast) || type == kMathInstructionType || type == kAnalogMuxType ||
           type == kAverageValueType;
}

} // namespace

void CBlockAnalog::RefreshSheets(IBlockView* view)
{
    if (view)
        view->RefreshParamSheets(this);
}

// Online the text is formatted on each call. In simulation a kind with an output line keeps its
// text until the text is empty or m_nDisplayState lies outside -1..3; the state then returns to
// -1, so later calls leave the text alone. A math instruction is formatted each time regardless. A
// kind that neither test below covers keeps the text it has.
void CBlockAnalog::BuildValueText(IBlockView*, BOOL online)
{
    const int t = m_nType;
    if (ShowsOutputLine(t)) {
        if (online) {
            m_strValueText.Format(u"%-6ld", static_cast<long>(m_nOutput));
        } else if (m_strValueText.IsEmpty() || m_nDisplayState < -1 || m_nDisplayState > 3 ||
                   t == kMathInstructionType) {
            m_strValueText.Format(u"%-6ld", static_cast<long>(m_nOutput));
            m_nDisplayState = -1;
        }
        return;
    }
    if (t == kPiControllerType)
        m_strValueText.Format(u"%-6ld", static_cast<long>(m_nOutput));
}

// Fills lines from the strings already built and returns how many are in use. The array holds
// four, so an override must not write past index 3.
int CBlockAnalog::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    return 1;
}

// The order matters: BuildValueText fills the strings that ValueLines hands to DrawValueBox, so
// painting the box first would show the previous values.
void CBlockAnalog::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, Outline(*this), FALSE);
    BuildValueText(view, FALSE);
    DrawValueBox(dc, view);
    RefreshSheets(view);
}

void CBlockAnalog::DrawOnlineState(IBlockView* view, CDC* dc)
{
    Draw(view, dc, 1, Outline(*this), FALSE);
    BuildValueText(view, TRUE);
    DrawValueBox(dc, view);
    RefreshSheets(view);
}

void CBlockAnalog::DrawValueBox(CDC* dc, IBlockView*)
{
    CString lines[4];
    const int n = ValueLines(lines);
    // The factor counts half block widths and is multiplied in before the halving, so an odd
    // factor keeps its half: cx 40 with factor 3 gives 60.
    DrawValueBand(this, dc, lines, n, m_size.cx * BoxHalfWidths() / 2);
}

int CBlockAWDOG::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    lines[1].Format(u"%-6ld", static_cast<long>(m_nAux));
    return 2;
}

int CBlockADTRG::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    // The sum is formed in 64 bits because two large int thresholds could overflow an int, which
    // is undefined behaviour.
    lines[1].Format(u"%-6d", static_cast<int>(static_cast<long long>(m_nThreshold1) + m_nThreshold2));
    return 2;
}

int CBlockAVGVAL::ValueLines(CString lines[4]) const
{
    lines[0].Format(u"%-6ld", static_cast<long>(m_nAux));
    lines[1] = m_strValueText;
    return 2;
}

void CBlockARAMP::BuildValueText(IBlockView*, BOOL)
{
    m_strValueText.Format(u"Current level = %6d", m_nAux);
    m_strAq.Format(u"AQ = %6ld", static_cast<long>(m_nOutput));
}

int CBlockARAMP::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    lines[1] = m_strAq;
    return 2;
}

void CBlockPWM::BuildValueText(IBlockView* view, BOOL online)
{
    m_strValueText.Format(u"AX_T=%-6ld", static_cast<long>(online ? ReadScaled(1) : m_nOutput));
    if (online) {
        GetPeriodText(view, &m_strPeriod);
    } else {
        int major = 0, minor = 0;
        // row may be null for an unknown time base; the period then has no unit, and a referenced
        // one stays at 00:00.
        const TimeBaseInfo* row = TimeBaseRow(m_pRefBlock[0] ? Ref1Base() : Par1Base());
        if (m_pRefBlock[0]) {
            double v = 0;
            GetReferencedValue(m_pRefBlock[0], &v);
            // A referenced value is capped at the row's maximum before it is scaled and split.
            // Zero or a negative value leaves 00:00.
            if (row && v > 0)
                SplitTimeUnits(std::min(v, static_cast<double>(row->maxReferenced)) / row->displayDivisor,
                               Ref1Base(), &major, &minor);
        } else {
            major = Par1Major();
            minor = Par1Minor();
        }
        m_strPeriod.Format(u"Period_T=%02d:%02d%s", major, minor, row ? row->unit : u"");
    }
    m_strRangeMin.Format(u"RangeMin_T=%-6d", m_nThreshold1);
    m_strRangeMax.Format(u"RangeMax_T=%-6d", m_nThreshold2);
}

int CBlockPWM::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    lines[1] = m_strPeriod;
    lines[2] = m_strRangeMin;
    lines[3] = m_strRangeMax;
    return 4;
}

void CBlockAFILTER::BuildValueText(IBlockView*, BOOL)
{
    // Integer division drops the remainder, so a run value of 260 shows as 10.
    m_strValueText.Format(u"%6d", static_cast<int>(m_llRun / 25));
    m_strOut.Format(u"%6ld", static_cast<long>(m_nOutput));
}

int CBlockAFILTER::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    lines[1] = m_strOut;
    return 2;
}

void CBlockMAXMIN::BuildValueText(IBlockView*, BOOL online)
{
    // Online there is one value to show. ValueLines still reports two lines, so the maximum is
    // emptied or the one left from simulation would stay in the box.
    if (online) {
        m_strValueText.Format(u"%-6d", m_nOutput);
        m_strMax.Empty();
        return;
    }
    m_strValueText.Format(u"%-6d", m_nRunMin);
    m_strMax.Format(u"%-6d", m_nRunMax);
    m_nDisplayState = -1;
}

int CBlockMAXMIN::ValueLines(CString lines[4]) const
{
    lines[0] = m_strValueText;
    lines[1] = m_strMax;
    return 2;
}
