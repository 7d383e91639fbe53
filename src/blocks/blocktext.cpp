// Texts beside blocks, the run-value texts of the time kinds and the field
// texts of message-text displays. The parameter and field texts belong to the
// layers that show them, which fill this file; until then they leave their
// outputs unchanged.
#include "blocks/blockobj.h"

namespace {
// "%02d:%02d" and the unit letter of a run value already in minor units.
CString TimeText(long long units, const TimeBaseInfo& row)
{
    return CString::Formatted(u"%02d:%02d%s", static_cast<int>(units / row.modulus),
                              static_cast<int>(units % row.modulus), row.unit);
}

// A base outside 0..2 (from a damaged file) reads as seconds.
const TimeBaseInfo& RowOrSeconds(int base)
{
    const TimeBaseInfo* row = TimeBaseRow(base);
    return row ? *row : g_TimeBases[2];
}
} // namespace

void CBlockObj::GetTimeValueText(IBlockView* view, CString* out)
{
    if (!out)
        return;
    const int first = m_pRefBlock[0] ? Ref1Base() : Par1Base();
    const int second = m_pRefBlock[1] ? Ref2Base() : Par2Base();
    int u = Par1Base();
    double v = 0;
    if (IsKindOfName("CBlockMPLR") || IsKindOfName("CBlockRPR") || IsKindOfName("CBlockAPG")) {
        u = GetKindValue(KindValue::Phase, &v) && v != 0 ? second : first;
    } else if (IsKindOfName("CBlockRG")) {
        u = 2;
    } else if (IsKindOfName("CBlockSLS")) {
        u = second;
    } else if (IsKindOfName("CBlockMFS") && GetKindValue(KindValue::MfsMode, &v)) {
        const int mode = static_cast<int>(v);
        if (mode == 0 || mode == 2 || mode == 4)
            u = second;
        else if (mode == 1 || mode == 3)
            u = first;
    }
    if (m_pRefBlock[0] && (m_nType == 400 || m_nType == 401 || m_nType == 403 || m_nType == 404))
        u = Ref1Base();

    if (IsKindOfName("CBlockYT")) {
        if (view)
            view->FormatSimDateTime(out, 1, TRUE);
        return;
    }
    if (IsKindOfName("CBlockWT")) {
        if (view)
            view->FormatSimDateTime(out, 0, FALSE);
        return;
    }
    const BOOL timeKind = IsKindOfName("CBlockTime") && m_nType >= 400 && m_nType <= 409;
    if (!timeKind && !IsKindOfName("CBlockHCOUNTER"))
        return;
    const TimeBaseInfo& row = RowOrSeconds(u);
    *out = TimeText(m_llRun / row.divisorMs, row);
}

void CBlockObj::GetPeriodText(IBlockView* view, CString* out)
{
    if (!out)
        return;
    if (IsKindOfName("CBlockYT")) {
        if (view)
            view->FormatSimDateTime(out, 1, TRUE);
        return;
    }
    if (IsKindOfName("CBlockRG")) {
        *out = TimeText(m_llRun, g_TimeBases[2]);
        return;
    }
    // The module reports the value already in units of its base.
    const TimeBaseInfo& row = RowOrSeconds(m_nPeriodBase);
    if (IsKindOfName("CBlockTime") && m_nType >= 400 && m_nType <= 413)
        *out = TimeText(m_llRun, row);
    else if (m_nType == 819)
        *out = u"Period_T=" + TimeText(m_llRun, row);
}

void CBlockObj::DrawParamTexts(IBlockDocument*, CDC*, int, int, int, int) {}

void CBlockObj::GetFieldText(IBlockView*, CString*, int, int) {}

void CBlockObj::GetFieldCellText(IBlockView*, CString*, int, int) {}
