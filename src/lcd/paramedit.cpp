#include "lcd/paramedit.h"

#include "blocks/blockobj.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/timebase.h"
#include "blocks/parwords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Items of the form's tables: the ramp's levels and rate, and the word
// kinds' bit counts, masks and positions.
constexpr int kRampItemFirst = 105, kRampItemLast = 107;
constexpr int kWordItemFirst = 118, kWordItemLast = 124;
// The four values V1 to V4 of the mathematic instruction and the multiplexer,
// and the multiplexer's switched ones from V1(S1=0;S2=0).
constexpr int kValueItemFirst = 71, kValueItemLast = 74, kSwitchedValueItemFirst = 84;
// The bounds the form's checks and messages name.
constexpr int kFirstMonth = 1, kLastMonth = 12, kFirstDay = 1, kLastDay = 31;
constexpr int kFirstTimeZone = 0, kLastTimeZone = 23, kMinTiMinutes = 0, kMaxTiMinutes = 99;
constexpr int kFirstSecond = 0, kLastSecond = 59;
constexpr int kLeastCount = 1;
constexpr int kCounterLimit = 999999, kDivisorLimit = 32767;

// Parameter words of the kinds (their m_nPar indexes).
constexpr int kFirstWhole = 7, kFirstFraction = 6, kFirstBase = 8;
constexpr int kSecondWhole = 16, kSecondFraction = 15, kSecondBase = 17;

const char16_t* const kTimeMessage = u"Please enter an integer between 0 and 59";

BOOL RefFree(const CBlockObj* b, int k) { return b->RefInUse(k - 1) == 0; }

CString Between(int lo, int hi) { return CString::Formatted(u"Please enter an integer between %d and %d", lo, hi); }

CString Number(long long v) { return CString::Formatted(u"%lld", v); }

// The edits' integer value: an optional sign and the digits that follow; 0 for none.
long long ReadInteger(const CString& text)
{
    int i = 0;
    const int n = text.GetLength();
    while (i < n && text[i] == u' ')
        ++i;
    bool minus = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        minus = text[i++] == u'-';
    long long v = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min<long long>(v * 10 + (text[i] - u'0'), 1LL << 40);
    return minus ? -v : v;
}

CString TrimmedReal(double v)
{
    CString s = CString::Formatted(u"%.2f", v);
    while (s.GetLength() > 0 && s[s.GetLength() - 1] == u'0')
        s = s.Left(s.GetLength() - 1);
    if (s.GetLength() > 0 && s[s.GetLength() - 1] == u'.')
        s = s.Left(s.GetLength() - 1);
    return s;
}

int TimeFieldFor(int type, int item)
{
    // 1: the first time, 2: the second, 0: none of the kind's times.
    switch (type) {
    case kOnDelayType: case kOffDelayType: case kRetentiveOnDelayType: case kWipingRelayType: case kPwmType: return 1;
    case kOnOffDelayType: return item == 6 ? 1 : item == 7 ? 2 : 0;
    case kEdgeWipingRelayType: case kAsyncPulseGeneratorType: return item == 40 ? 1 : item == 39 ? 2 : 0;
    case kRandomGeneratorType: return item == 10 ? 1 : item == 11 ? 2 : 0;
    case kStairwayLightingType: return 2;
    case kMultipleFunctionSwitchType: return item == 41 ? 2 : item == 14 ? 1 : 0;
    default: return 0;
    }
}

bool IsWeeklyTime(int item) { return item == 42 || item == 43 || item == 45 || item == 46 || item == 48 || item == 49; }
bool IsWeeklyDays(int item) { return item == 15 || item == 44 || item == 47; }

bool IsRealKind(int type)
{
    return type == kLogarithmType || type == kSquareRootType || type == kPowerOf2Type || type == kPowerOfEType ||
           InRange(type, kTrigTypeFirst, kMathTypeLast);
}

// The editor's own parameter words of the word kinds.
int WordField(int type, int item)
{
    switch (type) {
    case kArrayMaxMinAvgType: case kDataMaxMinAvgType: return item == 95 ? 7 : item == 121 ? 16 : -1;
    case kEncoderType: return item == 130 ? 21 : item == 140 ? 5 : item == 141 ? 7 : item == 142 ? 16 : -1;
    case kSteppingMotorType: case kSteppingMotorEdgeType: case kPulseTrainType: case kPulseTrainEdgeType:
        return item == 126 || item == 138 ? 16 : item == 127 || item == 143 ? 21 : -1;
    default: return 7;
    }
}

} // namespace

BOOL ParamEditorOpensFor(const CBlockObj* b, int item, BYTE series, BOOL diagramActive)
{
    if (!b)
        return FALSE;
    const int t = b->m_nType;
    switch (t) {
    case kOnDelayType: case kRetentiveOnDelayType: return item == 4 && RefFree(b, 1);
    case kOffDelayType: return item == 5 && RefFree(b, 1);
    case kOnOffDelayType: return (item == 6 && RefFree(b, 1)) || (item == 7 && RefFree(b, 2));
    case kWipingRelayType: return item == 7 && RefFree(b, 1);
    case kEdgeWipingRelayType:
    case kAsyncPulseGeneratorType: return (item == 40 && RefFree(b, 1)) || (item == 39 && RefFree(b, 2));
    case kRandomGeneratorType: return (item == 10 && RefFree(b, 1)) || (item == 11 && RefFree(b, 2));
    case kStairwayLightingType: return item == 5 && RefFree(b, 2);
    case kMultipleFunctionSwitchType: return (item == 41 && RefFree(b, 2)) || (item == 14 && RefFree(b, 1));
    case kWeeklyTimerType: case kYearlyTimerType: return TRUE;
    case kAstronomicalClockType: return item == 75 || item == 76 || item == 77;
    case kStopwatchType: return item == 80;
    case kUpDownCounterType: return !(item == 17 && !RefFree(b, 1)) && !(item == 18 && !RefFree(b, 2));
    case kHoursCounterType:
        if (!diagramActive)
            return FALSE;
        return series >= 0x51 ? item == 65 && RefFree(b, 1) : item == 19;
    case kThresholdTriggerType: return item == 37 || item == 38;
    case kAnalogComparatorType: case kAnalogThresholdTriggerType: case kAnalogWatchdogType:
        return ((item == 24 || item == 68) && RefFree(b, 1)) || ((item == 25 || item == 69) && RefFree(b, 2)) ||
               item == 31;
    case kAnalogDifferentialTriggerType: return item == 24 || item == 31;
    case kSoftkeyType: return item == 33;
    case kMathInstructionType: case kAnalogMuxType:
        for (int k = 0; k < 4; ++k)
            if (item == kValueItemFirst + k || item == kSwitchedValueItemFirst + k)
                return RefFree(b, k + 1);
        return FALSE;
    case kAnalogRampType:
        return (item == 103 && RefFree(b, 1)) || (item == 104 && RefFree(b, 2)) ||
               InRange(item, kRampItemFirst, kRampItemLast);
    case kPiControllerType: {
        auto* pi = dynamic_cast<const CBlockAnalog*>(b);
        const bool userSet = pi && pi->m_nPiSetting == 6;
        return (item == 110 && RefFree(b, 1)) || ((item == 111 || item == 112) && userSet) ||
               (item == 113 && RefFree(b, 2));
    }
    case kPwmType: return item == 116 && RefFree(b, 1);
    case kAnalogFilterType: return item == 88;
    case kMaxMinType: return item == 95 && RefFree(b, 1);
    case kAverageValueType: return item == 91 || item == 92;
    case kArrayMaxMinAvgType:
    case kDataMaxMinAvgType: return (item == 95 && RefFree(b, 1)) || (item == 121 && RefFree(b, 2));
    case kEncoderType: return !(item == 141 && !RefFree(b, 1)) && !(item == 142 && !RefFree(b, 2));
    case kSteppingMotorType:
    case kSteppingMotorEdgeType: return (item == 127 && RefFree(b, 1)) || (item == 126 && RefFree(b, 2));
    case kPulseTrainType:
    case kPulseTrainEdgeType: return (item == 143 && RefFree(b, 1)) || (item == 138 && RefFree(b, 2));
    case kLogarithmType: return item == 123 || (item == 122 && RefFree(b, 1));
    default:
        if ((InRange(t, kShiftTypeFirst, kMaskTypeLast) && t != kNotMaskType) || t == kRandType ||
            t == kWordToBitType || t == kModuloType || t == kRemainderType || t == kSquareRootType ||
            InRange(t, kPowerTypeFirst, kMathTypeLast))
            return InRange(item, kWordItemFirst, kWordItemLast) && RefFree(b, 1);
        return FALSE;
    }
}

CParamEditorForm::CParamEditorForm(CBlockObj* block, int item, int listPosition, BYTE series)
    : m_pBlock(block), m_nItem(item), m_nCam(std::clamp(listPosition / 3, 0, 2)), m_bySeries(series)
{
    if (m_pBlock)
        Build();
}

int CParamEditorForm::Lower() const { return m_pBlock ? m_pBlock->m_nSimMin : 0; }
int CParamEditorForm::Upper() const { return m_pBlock ? m_pBlock->m_nSimMax : 0; }

ParamEditorControl* CParamEditorForm::Find(int id)
{
    for (auto& c : m_controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

const ParamEditorControl* CParamEditorForm::Find(int id) const
{
    return const_cast<CParamEditorForm*>(this)->Find(id);
}

int CParamEditorForm::CellCount() const { return m_nCells; }

ParamEditorControl& CParamEditorForm::Add(int id, ParamCtl type, int cell, int cells)
{
    ParamEditorControl c;
    c.id = id;
    c.type = type;
    c.cell = cell;
    c.cells = cells;
    m_controls.push_back(c);
    m_nCells = std::max(m_nCells, cell + cells);
    return m_controls.back();
}

void CParamEditorForm::AddEdit(int id, int cell, int cells, const CString& text, int limit, ParamEditKind kind)
{
    ParamEditorControl& c = Add(id, ParamCtl::Edit, cell, cells);
    c.text = text;
    c.textLimit = limit;
    c.editKind = kind;
}

void CParamEditorForm::AddSpin(int id, int buddy, int cell, int lower, int upper)
{
    ParamEditorControl& c = Add(id, ParamCtl::Spin, cell);
    c.buddy = buddy;
    c.lower = lower;
    c.upper = upper;
}

void CParamEditorForm::AddCombo(int cell, std::initializer_list<const char16_t*> entries, int selection)
{
    ParamEditorControl& c = Add(PED_COMBO, ParamCtl::Combo, cell);
    for (const char16_t* e : entries)
        c.entries.emplace_back(e);
    c.selection = selection >= 0 && selection < static_cast<int>(c.entries.size()) ? selection : -1;
}

void CParamEditorForm::AddLabel(int cell, const CString& text)
{
    Add(PED_LABEL, ParamCtl::Label, cell).text = text;
}

void CParamEditorForm::AddTime(int whole, int fraction, int base)
{
    const int limit = Number(Upper()).GetLength();
    AddEdit(PED_EDIT_A, 0, 1, Number(whole), limit);
    AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 0, 99);
    AddEdit(PED_EDIT_B, 2, 1, Number(fraction), limit);
    AddSpin(PED_SPIN_B, PED_EDIT_B, 3, 0, 99);
    AddCombo(4, {u"h", u"m", u"s"}, base);
}

void CParamEditorForm::AddInteger(int value, int lower, int upper, int limit, int cells)
{
    AddEdit(PED_EDIT_A, 0, std::max(cells, 1), Number(value), limit, ParamEditKind::Integer);
    AddSpin(PED_SPIN_A, PED_EDIT_A, std::max(cells, 1), lower, upper);
}

void CParamEditorForm::AddReal(double value, BOOL negative)
{
    AddEdit(PED_EDIT_A, 0, 1, TrimmedReal(value), 0, ParamEditKind::Real);
    Find(PED_EDIT_A)->negative = negative;
    AddSpin(PED_REAL_SPIN, PED_EDIT_A, 1, 0, 0);
}

void CParamEditorForm::Build()
{
    CBlockObj* b = m_pBlock;
    const int t = b->m_nType;
    const int item = m_nItem;
    const int upperLength = Number(Upper()).GetLength();
    const int lowerLength = Number(Lower()).GetLength();
    auto* analog = dynamic_cast<CBlockAnalog*>(b);

    if (const int time = TimeFieldFor(t, item)) {
        if (time == 1)
            AddTime(b->m_nPar[kFirstWhole], b->m_nPar[kFirstFraction], b->m_nPar[kFirstBase]);
        else
            AddTime(b->m_nPar[kSecondWhole], b->m_nPar[kSecondFraction], b->m_nPar[kSecondBase]);
        return;
    }
    if (t == kOnOffDelayType || InRange(t, kEdgeWipingRelayType, kRandomGeneratorType) ||
        t == kMultipleFunctionSwitchType) {
        AddTime(0, 0, 0); // an item that is none of the kind's times
        return;
    }
    switch (t) {
    case kWeeklyTimerType: {
        auto* timer = dynamic_cast<CBlockTime*>(b);
        if (!timer)
            return;
        if (IsWeeklyDays(item)) {
            static const char16_t* const kDays[] = {u"M", u"T", u"W", u"T", u"F", u"S", u"S"};
            for (int d = 0; d < 7; ++d) {
                AddLabel(d, kDays[d]);
                // The block keeps Sunday first.
                Add(PED_CHECK_FIRST + d, ParamCtl::Check, d).checked = timer->m_bWeekDay[m_nCam][(d + 1) % 7] != 0;
            }
        } else if (IsWeeklyTime(item)) {
            const bool on = item == 42 || item == 45 || item == 48;
            const int* hm = on ? timer->m_nOnTime[m_nCam] : timer->m_nOffTime[m_nCam];
            const int disabled = on ? timer->m_bOnUnset[m_nCam] : timer->m_bOffUnset[m_nCam];
            Add(PED_CHECK_FIRST, ParamCtl::Check, 0).checked = disabled != 0;
            AddEdit(PED_EDIT_A, 1, 1, Number(hm[0]), upperLength);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 2, 0, 99);
            AddEdit(PED_EDIT_B, 3, 1, Number(hm[1]), upperLength);
            AddSpin(PED_SPIN_B, PED_EDIT_B, 4, 0, 99);
            for (auto& c : m_controls)
                if (c.id != PED_CHECK_FIRST)
                    c.enabled = !disabled;
        }
        return;
    }
    case kYearlyTimerType:
        if (item == 35 || item == 36) {
            const bool on = item == 35;
            AddEdit(PED_MONTH, 0, 1, Number(b->m_nPar[on ? 7 : 16]), upperLength);
            AddSpin(PED_MONTH_SPIN, PED_MONTH, 1, 1, 12);
            AddEdit(PED_DAY, 2, 1, Number(b->m_nPar[on ? 6 : 15]), upperLength);
            AddSpin(PED_DAY_SPIN, PED_DAY, 3, 1, 31);
        }
        return;
    case kAstronomicalClockType:
        if (item == 75 || item == 76) {
            const bool lon = item == 75;
            AddLabel(0, lon ? u"LO:" : u"LA:");
            if (lon)
                AddCombo(1, {u"E", u"W"}, b->m_nPar[kParLongitudeWest]);
            else
                AddCombo(1, {u"N", u"S"}, b->m_nPar[kParLatitudeSouth]);
            AddEdit(PED_EDIT_A, 2, 1, Number(b->m_nPar[(lon ? kParLongitude : kParLatitude)[0]]), 3);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 3, 0, 99);
            AddLabel(4, u"\u00B0");
            AddEdit(PED_EDIT_B, 5, 1, Number(b->m_nPar[(lon ? kParLongitude : kParLatitude)[1]]), 2);
            AddSpin(PED_SPIN_B, PED_EDIT_B, 6, 0, 99);
            AddLabel(7, u"'");
            AddEdit(PED_EDIT_C, 8, 1, Number(b->m_nPar[(lon ? kParLongitude : kParLatitude)[2]]), 2);
            AddSpin(PED_SPIN_C, PED_EDIT_C, 9, 0, 99);
            AddLabel(10, u"\"");
        } else if (item == 77) {
            ParamEditorControl& c = Add(PED_COMBO, ParamCtl::Combo, 0);
            for (int z = 0; z <= 12; ++z)
                c.entries.push_back(CString::Formatted(u"GMT(+%d)", z));
            for (int z = 1; z <= 11; ++z)
                c.entries.push_back(CString::Formatted(u"GMT(-%d)", z));
            c.selection =
                InRange(b->m_nPar[kParTimeZone], kFirstTimeZone, kLastTimeZone) ? b->m_nPar[kParTimeZone] : -1;
        }
        return;
    case kStopwatchType:
        AddCombo(0, {u"Hours", u"Minutes", u"Seconds", u"10 milliseconds"}, b->m_nPar[kParTimeBase]);
        return;
    case kUpDownCounterType: {
        const long long v = item == 16 ? b->m_llRun : item == 17 ? b->m_nPar[7] : item == 18 ? b->m_nPar[16]
                                                     : item == 64 ? b->m_nPar[5] : 0;
        if (item != 16 && item != 17 && item != 18 && item != 64)
            return;
        // The edit spans every cell but the last, which takes its spin.
        AddEdit(PED_EDIT_A, 0, 3, Number(v), upperLength);
        AddSpin(PED_SPIN_A, PED_EDIT_A, 3, 0, 99);
        return;
    }
    case kHoursCounterType:
        b->m_nSimMax = 9999;
        if (m_bySeries < 0x51) {
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[7]), 4);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 0, 9999);
        } else {
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[7]), 4);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 0, 9999);
            AddEdit(PED_EDIT_B, 2, 1, Number(b->m_nPar[6]), 2);
            AddSpin(PED_SPIN_B, PED_EDIT_B, 3, 0, 59);
            AddCombo(4, {u"h"}, 0);
        }
        return;
    case kThresholdTriggerType:
        if (item == 37 || item == 38) {
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[item == 37 ? 7 : 6]), lowerLength);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 0, Upper());
        }
        return;
    default: break;
    }
    if (analog && InRange(t, kAnalogTypeFirst, kAnalogTypeLast)) {
        int value = 0;
        if (item == 24 || item == 68)
            value = analog->m_nThreshold1;
        else if (item == 25 || item == 69 || item == 31)
            value = analog->m_nThreshold2;
        else
            return;
        AddInteger(value, Lower(), Upper(), upperLength);
        return;
    }
    if (t == kMathInstructionType || t == kAnalogMuxType) {
        static const int kOwn[] = {7, 16, 21, 23};
        for (int k = 0; k < 4; ++k) {
            if (item != kValueItemFirst + k && item != kSwitchedValueItemFirst + k)
                continue;
            int shown = b->m_nPar[kOwn[k]];
            if (!RefFree(b, k + 1) && b->m_pRefBlock[k]) {
                CBlockObj* ref = b->m_pRefBlock[k];
                if (auto* a = dynamic_cast<CBlockAnalog*>(ref))
                    shown = a->m_nOutput;
                else
                    shown = static_cast<int>(ref->m_llRun);
            }
            AddInteger(shown, Lower(), Upper(), lowerLength);
        }
        return;
    }
    if (analog && t == kAnalogRampType) {
        switch (item) {
        case 103: AddInteger(analog->m_nThreshold1, -10000, 20000, upperLength); break;
        case 104: AddInteger(analog->m_nThreshold2, -10000, 20000, upperLength); break;
        case 105: AddInteger(b->m_nPar[16], -10000, 20000, upperLength); break;
        case 106: AddInteger(b->m_nPar[21], 0, 20000, upperLength); break;
        case 107: AddInteger(b->m_nPar[7], 1, 10000, upperLength); break;
        default: break;
        }
        return;
    }
    if (analog && t == kPiControllerType) {
        switch (item) {
        case 110: AddInteger(analog->m_nThreshold1, -10000, 20000, upperLength); break;
        case 111: AddReal(analog->m_dKc, FALSE); break;
        case 112:
            AddEdit(PED_EDIT_A, 0, 1, Number(analog->m_nTiMinutes), 2);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 0, 99);
            AddEdit(PED_EDIT_B, 2, 1, Number(analog->m_nTiSeconds), upperLength);
            AddSpin(PED_SPIN_B, PED_EDIT_B, 3, 0, 99);
            AddCombo(4, {u"m"}, 0);
            break;
        case 113: AddInteger(analog->m_nThreshold2, 0, 10000, upperLength); break;
        default: break;
        }
        return;
    }
    switch (t) {
    case kAnalogFilterType: AddCombo(0, {u"8", u"16", u"32", u"64", u"128", u"256"}, b->m_nPar[8]); return;
    case kMaxMinType: AddInteger(b->m_nPar[7], 1, 3, upperLength); return;
    case kAverageValueType:
        if (item == 91) {
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[7]), upperLength);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 1, 365);
            AddCombo(2, {u"Days", u"Hours", u"Minutes", u"Seconds"}, b->m_nPar[8]);
        } else if (item == 92) {
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[6]), upperLength);
            AddSpin(PED_SPIN_A, PED_EDIT_A, 1, 1, 32767);
        }
        return;
    case kRotateLeftType:
    case kRotateRightType:
    case kShiftLeftType:
    case kShiftRightType:
    case kWordToBitType:
    case kRandType:
        AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[7]), upperLength);
        AddSpin(PED_SPIN_A, PED_EDIT_A, 1, Lower(), Upper());
        return;
    case kAndMaskType: case kOrMaskType: case kNandMaskType: case kNorMaskType: case kXorMaskType: {
        AddEdit(PED_EDIT_A, 0, 1, CString::Formatted(u"%X", b->m_nPar[7] & 0xFFFF),
                CString::Formatted(u"%X", Upper() & 0xFFFF).GetLength());
        Find(PED_EDIT_A)->capitals = TRUE;
        return;
    }
    case kArrayMaxMinAvgType: case kDataMaxMinAvgType:
        if (item == 95)
            AddCombo(0, {u"Maximum", u"Minimum", u"Average"}, b->m_nPar[7]);
        else if (item == 121 && t == kArrayMaxMinAvgType)
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[16]), upperLength);
        return;
    case kEncoderType:
        if (item == 130) {
            AddCombo(0, {u"I0&I1", u"I2&I3"}, b->m_nPar[21]);
        } else if (item == 140 || item == 141 || item == 142 || item == 144) {
            const long long v = item == 144 ? b->m_llRun : b->m_nPar[WordField(t, item)];
            AddInteger(static_cast<int>(v), Lower(), Upper(), lowerLength);
        }
        return;
    case kSteppingMotorType: case kSteppingMotorEdgeType: case kPulseTrainType: case kPulseTrainEdgeType:
        if (item == 126 || item == 138 || item == 127 || item == 143)
            AddEdit(PED_EDIT_A, 0, 1, Number(b->m_nPar[WordField(t, item)]), upperLength);
        return;
    case kModuloType: case kRemainderType: AddInteger(b->m_nPar[7], Lower(), Upper(), lowerLength); return;
    case kFixedPointType: case kRoundOffType: AddCombo(0, {u"0", u"1", u"2", u"3", u"4", u"5"}, b->m_nPar[8]); return;
    default: break;
    }
    if (t == kLogarithmType && item == 122) {
        AddCombo(0, {u"e", u"2", u"10"}, b->m_nPar[8]);
        return;
    }
    if (IsRealKind(t) && (t != kLogarithmType || item == 123))
        AddReal(b->m_dPar, TRUE);
}

int CParamEditorForm::Int(int id) const
{
    const ParamEditorControl* c = Find(id);
    return c ? static_cast<int>(std::clamp<long long>(ReadInteger(c->text), INT32_MIN, INT32_MAX)) : 0;
}

int CParamEditorForm::Selection() const
{
    const ParamEditorControl* c = Find(PED_COMBO);
    return c ? c->selection : -1;
}

double CParamEditorForm::Real() const
{
    const ParamEditorControl* c = Find(PED_EDIT_A);
    if (!c)
        return 0;
    const std::string s = c->text.ToUtf8();
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() || std::isnan(v) ? 0 : v;
}

BOOL CParamEditorForm::Store(int& field, int value)
{
    if (field == value)
        return FALSE;
    field = value;
    return TRUE;
}

BOOL CParamEditorForm::StoreChecked(int& field, int lower, int upper, int id, const CString& message,
                                    std::vector<CString>& out)
{
    const int v = Int(id);
    if (v < lower || v > upper) {
        out.push_back(message);
        return FALSE;
    }
    return Store(field, v);
}

BOOL CParamEditorForm::StoreTime(int whole, int fraction, int base, std::vector<CString>& messages)
{
    const int sel = Selection();
    const int f = Int(PED_EDIT_B);
    // Hours:minutes and minutes:seconds count 60 to the next unit.
    if ((sel == 0 || sel == 1) && f > 59) {
        messages.emplace_back(kTimeMessage);
        return FALSE;
    }
    int* p = m_pBlock->m_nPar;
    BOOL changed = Store(p[whole], Int(PED_EDIT_A));
    changed |= Store(p[fraction], f);
    if (sel >= 0)
        changed |= Store(p[base], sel);
    return changed;
}

BOOL CParamEditorForm::Apply(std::vector<CString>& messages)
{
    CBlockObj* b = m_pBlock;
    if (!b || m_controls.empty())
        return FALSE;
    const int t = b->m_nType;
    const int item = m_nItem;
    int* p = b->m_nPar;
    BOOL changed = FALSE;
    BOOL marks = FALSE; // the run-time display state follows a changed value
    auto* analog = dynamic_cast<CBlockAnalog*>(b);

    if (const int time = TimeFieldFor(t, item)) {
        changed = time == 1 ? StoreTime(kFirstWhole, kFirstFraction, kFirstBase, messages)
                            : StoreTime(kSecondWhole, kSecondFraction, kSecondBase, messages);
        marks = changed;
    } else if (t == kWeeklyTimerType) {
        auto* timer = dynamic_cast<CBlockTime*>(b);
        if (!timer)
            return FALSE;
        if (IsWeeklyDays(item)) {
            for (int d = 0; d < 7; ++d)
                if (const ParamEditorControl* c = Find(PED_CHECK_FIRST + d))
                    changed |= Store(timer->m_bWeekDay[m_nCam][(d + 1) % 7], c->checked ? 1 : 0);
        } else if (IsWeeklyTime(item)) {
            const bool on = item == 42 || item == 45 || item == 48;
            int* hm = on ? timer->m_nOnTime[m_nCam] : timer->m_nOffTime[m_nCam];
            int& unset = on ? timer->m_bOnUnset[m_nCam] : timer->m_bOffUnset[m_nCam];
            const BOOL disabled = Find(PED_CHECK_FIRST) && Find(PED_CHECK_FIRST)->checked;
            if (!disabled) {
                const int h = Int(PED_EDIT_A), m = Int(PED_EDIT_B);
                if (h > 23 || h < 0) {
                    messages.emplace_back(u"Please enter an integer between 0 and 23");
                    return FALSE;
                }
                if (m < 0 || m > 59) {
                    messages.emplace_back(kTimeMessage);
                    return FALSE;
                }
                changed |= Store(hm[0], h);
                changed |= Store(hm[1], m);
            }
            changed |= Store(unset, disabled ? 1 : 0);
        }
    } else if (t == kYearlyTimerType) {
        const int month = Int(PED_MONTH), day = Int(PED_DAY);
        const auto message = [](int lo, int hi) {
            return CString::Formatted(u"Enter an Integer between %d and %d.", lo, hi);
        };
        if (!InRange(month, kFirstMonth, kLastMonth))
            messages.push_back(message(kFirstMonth, kLastMonth));
        else if (!InRange(day, kFirstDay, kLastDay))
            messages.push_back(message(kFirstDay, kLastDay));
        else if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
            messages.push_back(message(1, 30));
        else if (month == 2 && day >= 30)
            messages.push_back(message(1, 29));
        else {
            const bool on = item == 35;
            changed |= Store(p[on ? 7 : 16], month);
            changed |= Store(p[on ? 6 : 15], day);
        }
    } else if (t == kAstronomicalClockType) {
        if (item == 77) {
            if (Selection() >= 0)
                changed = Store(p[17], Selection());
        } else {
            const bool lon = item == 75;
            if (Selection() >= 0)
                changed |= Store(p[lon ? 7 : 6], Selection());
            // Each valid field is stored on its own.
            changed |= StoreChecked(p[lon ? 16 : 15], 0, 180, PED_EDIT_A, Between(0, 180), messages);
            changed |= StoreChecked(p[lon ? 21 : 20], 0, 59, PED_EDIT_B, kTimeMessage, messages);
            changed |= StoreChecked(p[lon ? 23 : 22], 0, 59, PED_EDIT_C, kTimeMessage, messages);
        }
        marks = changed;
    } else if (t == kStopwatchType) {
        if (Selection() >= 0)
            marks = changed = Store(p[8], Selection());
    } else if (t == kUpDownCounterType) {
        const long long v = ReadInteger(Find(PED_EDIT_A)->text);
        if (item == 16) {
            // The counter is 64 bits wide; the edit gives a signed 32-bit value.
            const long long wide = static_cast<int32_t>(v);
            changed = b->m_llRun != wide;
            b->m_llRun = wide;
        } else {
            changed = Store(p[item == 17 ? 7 : item == 18 ? 16 : 5], static_cast<int32_t>(v));
        }
        marks = changed;
    } else if (t == kHoursCounterType) {
        if (m_bySeries < 0x51) {
            changed = Store(p[7], Int(PED_EDIT_A));
        } else if (Int(PED_EDIT_B) > 59) {
            messages.emplace_back(kTimeMessage);
        } else {
            changed = Store(p[7], Int(PED_EDIT_A));
            changed |= Store(p[6], Int(PED_EDIT_B));
        }
    } else if (t == kThresholdTriggerType) {
        changed = Store(p[item == 37 ? 7 : 6], Int(PED_EDIT_A));
    } else if (analog && InRange(t, kAnalogTypeFirst, kAnalogTypeLast)) {
        int& field = item == 24 || item == 68 ? analog->m_nThreshold1 : analog->m_nThreshold2;
        marks = changed = StoreChecked(field, -20000, 20000, PED_EDIT_A, Between(-20000, 20000), messages);
    } else if (t == kMathInstructionType || t == kAnalogMuxType) {
        static const int kOwn[] = {7, 16, 21, 23};
        const int k =
            InRange(item, kValueItemFirst, kValueItemLast) ? item - kValueItemFirst : item - kSwitchedValueItemFirst;
        if (k >= 0 && k < static_cast<int>(std::size(kOwn)))
            changed = StoreChecked(p[kOwn[k]], -32768, 32767, PED_EDIT_A, Between(-32768, 32767), messages);
    } else if (analog && t == kAnalogRampType) {
        struct Row {
            int item;
            int* field;
            int lo, hi;
        } const rows[] = {{103, &analog->m_nThreshold1, -10000, 20000}, {104, &analog->m_nThreshold2, -10000, 20000},
                          {105, &p[16], -10000, 20000},                 {106, &p[21], 0, 20000},
                          {107, &p[7], 1, 10000}};
        for (const Row& r : rows)
            if (r.item == item)
                marks = changed = StoreChecked(*r.field, r.lo, r.hi, PED_EDIT_A, Between(r.lo, r.hi), messages);
    } else if (analog && t == kPiControllerType) {
        if (item == 110) {
            changed = StoreChecked(analog->m_nThreshold1, -10000, 20000, PED_EDIT_A, Between(-10000, 20000), messages);
        } else if (item == 113) {
            changed = StoreChecked(analog->m_nThreshold2, 0, 10000, PED_EDIT_A, Between(0, 10000), messages);
        } else if (item == 111) {
            const double kc = Real();
            if (kc < 0 || kc > 99.99) {
                messages.emplace_back(u"Please enter an number between 0.00 and 99.99");
            } else if (analog->m_dKc != kc) {
                analog->m_dKc = kc;
                changed = TRUE;
            }
        } else if (item == 112) {
            const int m = Int(PED_EDIT_A), s = Int(PED_EDIT_B);
            if (!InRange(m, kMinTiMinutes, kMaxTiMinutes)) {
                messages.push_back(Between(kMinTiMinutes, kMaxTiMinutes));
            } else if (!InRange(s, kFirstSecond, kLastSecond)) {
                messages.push_back(Between(kFirstSecond, kLastSecond));
            } else {
                changed = Store(analog->m_nTiMinutes, m);
                changed |= Store(analog->m_nTiSeconds, s);
            }
        }
        marks = changed;
    } else if (t == kAnalogFilterType) {
        if (Selection() >= 0)
            marks = changed = Store(p[8], Selection());
    } else if (t == kMaxMinType) {
        marks = changed = StoreChecked(p[7], 1, 3, PED_EDIT_A, Between(1, 3), messages);
    } else if (t == kAverageValueType) {
        static const int kUnitLimit[] = {365, 23, 59, 59};
        if (item == 91) {
            const int unit = std::clamp(Selection(), 0, 3);
            const int v = Int(PED_EDIT_A);
            if (!InRange(v, kLeastCount, kUnitLimit[unit])) {
                messages.push_back(CString(u"Please enter an integer between 1 and ") + Number(kUnitLimit[unit]));
            } else {
                changed = Store(p[7], v);
                changed |= Store(p[8], unit);
            }
        } else {
            const int time = p[7], unit = p[8];
            int bound = 32767;
            if (unit == 2 && time <= 5)
                bound = time * 6000;
            else if (unit == 3)
                bound = time * 100;
            const int v = Int(PED_EDIT_A);
            if (!InRange(v, kLeastCount, bound))
                messages.push_back(CString(u"Please enter an integer between 1 and ") + Number(bound));
            else
                changed = Store(p[6], v);
        }
        marks = changed;
    } else if (InRange(t, kShiftTypeFirst, kShiftTypeLast)) {
        changed = StoreChecked(p[7], 1, 15, PED_EDIT_A, CString(u"Please enter an integer between 1 and 15"), messages);
    } else if (t == kWordToBitType) {
        changed = StoreChecked(p[7], 0, 15, PED_EDIT_A, CString(u"Please enter an integer between 0 and 15"), messages);
    } else if (t == kRandType) {
        changed = StoreChecked(p[7], 1, 32767, PED_EDIT_A, Between(1, 32767), messages);
    } else if (InRange(t, kMaskTypeFirst, kMaskTypeLast) && t != kNotMaskType) {
        const CString text = Find(PED_EDIT_A)->text;
        unsigned value = 0;
        bool valid = true;
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t c = text[i];
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            if (digit < 0) {
                valid = false;
                break;
            }
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        if (!valid)
            messages.emplace_back(u"Please enter an Hexadecimal number  between 0x0000 and 0xFFFF");
        else
            changed = Store(p[7], static_cast<int>(value & 0xFFFF));
    } else if (t == kArrayMaxMinAvgType || t == kDataMaxMinAvgType) {
        if (item == 95 && Selection() >= 0)
            changed = Store(p[7], Selection());
        else if (item == 121)
            changed = StoreChecked(p[16], 1, 32, PED_EDIT_A, Between(1, 32), messages);
    } else if (t == kEncoderType) {
        if (item == 130) {
            if (Selection() >= 0)
                changed = Store(p[21], Selection());
        } else {
            const int v = Int(PED_EDIT_A);
            if (!InRange(v, -kCounterLimit, kCounterLimit)) {
                messages.push_back(Between(-kCounterLimit, kCounterLimit));
            } else if (item == 144) {
                changed = b->m_llRun != v;
                b->m_llRun = v;
            } else {
                changed = Store(p[WordField(t, item)], v);
            }
        }
    } else if (InRange(t, kPulseTypeFirst, kPulseTypeLast)) {
        const long long v = ReadInteger(Find(PED_EDIT_A)->text);
        if (v < 0 || v > 99999999)
            messages.push_back(Between(0, 99999999));
        else
            changed = Store(p[WordField(t, item)], static_cast<int>(v));
    } else if (t == kModuloType || t == kRemainderType) {
        const int v = Int(PED_EDIT_A);
        if (!InRange(v, -kDivisorLimit, kDivisorLimit) || v == 0)
            messages.emplace_back(u"Please enter an integer between -32767 and 32767 and <> 0");
        else
            changed = Store(p[7], v);
    } else if (t == kFixedPointType || t == kRoundOffType || (t == kLogarithmType && item == 122)) {
        if (Selection() >= 0)
            changed = Store(p[8], Selection());
    } else if (IsRealKind(t)) {
        const double v = Real();
        if (v < -10000 || v > 10000) {
            messages.emplace_back(u"Please enter an number between -10000 and 10000");
        } else if (b->m_dPar != v) {
            b->m_dPar = v;
            changed = TRUE;
        }
    }
    if (marks && changed)
        b->m_nDisplayState = -2;
    return changed;
}

BOOL CParamEditorForm::ToggleDisable()
{
    if (!m_pBlock || m_pBlock->m_nType != kWeeklyTimerType || !IsWeeklyTime(m_nItem))
        return FALSE;
    ParamEditorControl* check = Find(PED_CHECK_FIRST);
    if (!check)
        return FALSE;
    check->checked = !check->checked;
    for (auto& c : m_controls)
        if (c.id == PED_EDIT_A || c.id == PED_SPIN_A || c.id == PED_EDIT_B || c.id == PED_SPIN_B)
            c.enabled = !check->checked;
    return TRUE;
}

BOOL CParamEditorForm::StepReal(int delta)
{
    ParamEditorControl* edit = Find(PED_EDIT_A);
    if (!edit || edit->editKind != ParamEditKind::Real || !Find(PED_REAL_SPIN))
        return FALSE;
    const double v = std::round((Real() + delta * 0.01) * 100) / 100;
    if (v < Lower() || v > Upper())
        return FALSE;
    edit->text = TrimmedReal(v);
    return TRUE;
}
