// How the extended kinds, MOV and the power meter show themselves in
// simulation and online test: the outline and the value box under the block.
#include "blocks/drawhelpers.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/latekinds.h"

#include <algorithm>
#include <cmath>

namespace {

// Each DrawSimState draws the block's outline and then the value box through DrawValueBox, which
// formats the current value and passes it to DrawValueBand. The outline depends on Q for the
// memory, encoder and segment kinds, while MOV and the power meter come through this helper and
// are black whatever Q is. Where online drawing is defined here, it simply repeats the simulation
// drawing.
void DrawBlackWithValueBox(CBlockObj& b, IBlockView* view, CDC* dc)
{
    b.Draw(view, dc, 1, RGB(0, 0, 0), FALSE);
    b.DrawValueBox(dc, view);
}

} // namespace

// The memory block leaves the parameter sheets alone.
void CBlockMEM::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
    DrawValueBox(dc, view);
}
void CBlockMEM::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockMEM::DrawValueBox(CDC* dc, IBlockView*)
{
    const CString text = CString::Formatted(u"%-6d", static_cast<int>(m_llRun));
    DrawValueBand(this, dc, &text, 1, m_size.cx * 3 / 2);
}

void CBlockENCODER::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }
void CBlockENCODER::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockENCODER::DrawValueBox(CDC* dc, IBlockView*)
{
    m_strValueText.Format(u"%-7ld", static_cast<long>(m_llRun));
    DrawValueBand(this, dc, &m_strValueText, 1, m_size.cx * 2);
}

void CBlockSEG::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }
void CBlockSEG::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockSEG::DrawValueBox(CDC* dc, IBlockView*)
{
    // The segment code is shown in hexadecimal, with at least two digits, so a cleared display
    // reads 0x00.
    const CString text = CString::Formatted(u"0x%02X", static_cast<int>(m_llRun));
    DrawValueBand(this, dc, &text, 1, m_size.cx * 5 / 2);
}

void CBlockMOV::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawBlackWithValueBox(*this, view, dc); }

void CBlockMOV::DrawValueBox(CDC* dc, IBlockView*)
{
    const CString text = CString::Formatted(u"%-6d", static_cast<int>(m_llRun));
    DrawValueBand(this, dc, &text, 1, m_size.cx * 3 / 2);
}

void CBlockPowerMeter::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawBlackWithValueBox(*this, view, dc); }
void CBlockPowerMeter::DrawOnlineState(IBlockView* view, CDC* dc) { DrawSimState(view, dc, FALSE); }

void CBlockPowerMeter::DrawValueBox(CDC* dc, IBlockView*)
{
    // NaN is caught first because clamping would let it through and its conversion to an integer
    // is undefined. The bounds then keep the value within what the conversions below can take.
    const double e = std::isnan(m_dEnergy) ? 0 : std::clamp(std::trunc(m_dEnergy), -2147483648.0, 4294967295.0);
    // Going through long long makes a negative energy wrap in a defined way: -1 is shown as
    // 4294967295.
    const auto shown = static_cast<uint32_t>(static_cast<long long>(e));
    const CString text = CString::Formatted(u"%u", shown);
    // The band grows with the text: five digits give a width of 1 + 5 * 6 = 31.
    DrawValueBand(this, dc, &text, 1, 1 + text.GetLength() * 6);
}
