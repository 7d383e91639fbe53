// The sheet's tables by type code: help pages, growth in simulation, the
// controls that take Chinese texts, and the connector label of a caption.
#include "properties/allpropsheet.h"
#include "blocks/blockobj.h"
#include "properties/pages/pagetable.h"

#include <initializer_list>

namespace {

// One run of consecutive type codes whose help pages share a folder. The place in the list is the
// type code minus first, so a kind without a page still needs its nullptr, or the pages after it
// would move to the wrong codes.
struct HelpFolderRange {
    int first;
    const char16_t* folder;
    std::initializer_list<const char16_t*> pages; // type-code order from first; nullptr: no page
};

// The runs do not overlap: the first "Misc" row has 28 entries and ends at 827, just before the
// row that starts at 828. Since HelpPageOf takes the first run that covers a code, a 29th entry
// there would hide the page of 828.
const HelpFolderRange kHelpPages[] = {
    {300, u"BSC",
     {u"AND", u"AND with edge evaluation", u"NAND", u"NAND with edge evaluation", u"OR", u"NOR", u"XOR", u"NOT"}},
    {400, u"TMR",
     {u"On_Delay", u"Off-Delay", u"On-Off-Delay", u"Retentive On-Delay", u"Wiping relay", u"Edge triggered wiping relay",
      u"Asynchronous Pulse Generator", u"Random Generator", u"Stairway Lighting Switch", u"Multiple Function Switch",
      u"Weekly timer", u"Yearly timer", u"Astronomical clock", u"Stopwatch"}},
    {602, u"IO",
     {u"Shift register bits", u"Permanent logical levels", u"Permanent logical levels", u"Outputs", u"Open connectors",
      u"Flags", u"Analog inputs", u"Analog outputs", u"Flags", u"Function Keys", u"Retentive Flags", u"Retentive Flags"}},
    {800, u"Misc",
     {u"Up_Down Counter", u"Hours counter", u"Threshold trigger", u"Analog comparator", u"Analog threshold trigger",
      u"Analog amplifier", u"Analog watchdog", u"Analog differential trigger", u"Latching relay", u"Pulse relay",
      u"Message text", nullptr, u"Shift register", u"Modbus Read", u"Modbus Write", u"Mathematical instruction",
      u"Analog MUX", u"Analog Ramp", u"PI controller", u"PWM", u"Analog filter", u"Max_Min", u"Average Value",
      u"MathDetection", u"Wifi Digital Read", u"Wifi Digital Write", u"Wifi Analog Read", u"Wifi Analog Write"}},
    {828, u"Misc2", {u"Modbus TCP Read", u"Modbus TCP Write"}},
    {887, u"Misc2", {u"AB-Phase", u"MOV", u"Power Meter", u"Const"}},
    {830, u"Aux_",
     {u"Boolean function", u"TDT", u"BCD", u"BIN", u"ROL", u"ROR", u"SHL", u"SHR", u"AND_MASK", u"OR_MASK", u"NOT_MASK",
      u"NAND_MASK", u"NOR_MASK", u"XOR_MASK", u"ARRMX_MI_AV", u"ACMX_MI_AV", u"RAND", u"MEM", u"ENCODER",
      u"Stepping Motor Control", u"Stepping Motor Control _ Edge", u"PTO", u"PTOE", u"SEG", u"Word to Bit", u"UDC",
      u"CRC16"}},
    {860, u"Math",
     {u"ODD", u"EVEN", u"MOD", u"REM", u"LOG", u"SQRT", u"ABS", u"GCD", u"LCM", u"POW2", u"EXP", u"FIX", u"ROUND", u"SIN",
      u"COS", u"TAN", u"COT", u"SEC", u"CSC", u"Quadratic equation"}},
    {911, u"DataLog", {u"Data Log"}},
};

// A list of controls shared by several kinds. A kind belongs in one row only, because
// ChineseControlsOf returns the first row that names it.
struct ChineseRow {
    std::initializer_list<int> types;
    std::initializer_list<ChineseControlText> controls; // key 0: the control's own id
};

// Each pair is a control and the key of its text. {1371, 0} gives control 1371 the text of key
// 1371, while {1007, 1579} gives control 1007 the text of key 1579. That is how 400 and 401
// differ: they have the same controls, but 1007 takes another text. The message text kind and the
// analog family are answered in code before this table is searched.
const ChineseRow kChineseControls[] = {
    {{300, 301, 302, 303, 304, 305, 306, 307}, {{1371, 0}}},
    {{400, 403}, {{1371, 0}, {1024, 0}, {1025, 0}, {1546, 0}, {1007, 1579}}},
    {{401}, {{1371, 0}, {1024, 0}, {1025, 0}, {1546, 0}, {1007, 1580}}},
    {{404}, {{1371, 0}, {1024, 0}, {1025, 0}, {1546, 0}, {1007, 137}}},
    {{402, 405, 406, 407}, {{1371, 0}, {1024, 0}, {1025, 0}, {1546, 0}, {1547, 0}, {1200, 0}}},
    {{408},
     {{1371, 0}, {1024, 0}, {1025, 0}, {1015, 1580}, {1026, 141}, {1013, 142}, {1031, 143}, {1547, 1547}, {1553, 1547},
      {1554, 1547}}},
    // 409's group 1007 holds the off-delay T and 1015 the permanent light TL: each takes its own text.
    {{409},
     {{1371, 0}, {1024, 0}, {1025, 0}, {1007, 145}, {1015, 144}, {1026, 141}, {1013, 142}, {1031, 143}, {1546, 1546},
      {1547, 1546}, {1553, 1546}, {1554, 1546}}},
    {{410}, {{1371, 0}, {1025, 0}, {1076, 0}}},
    {{411},
     {{1371, 0}, {1025, 0}, {1076, 0}, {1057, 150}, {1061, 151}, {1342, 152}, {1343, 152}, {1239, 186}, {1062, 187},
      {1240, 1240}, {1241, 1240}, {1066, 153}, {1077, 185}}},
    {{800, 848}, {{1371, 0}, {1024, 0}, {1025, 0}, {1080, 0}, {1014, 0}, {1344, 0}, {1345, 0}, {1239, 0}, {1238, 0}}},
    {{801}, {{1371, 0}, {1024, 0}, {1025, 0}, {1546, 0}, {1346, 0}, {1245, 0}, {1347, 0}, {1348, 1245}, {1026, 184}}},
    // The threshold trigger's "On" and "Off" take the texts of on and off; its
    // unit label is set by the page, which knows whether the time is referenced.
    {{802}, {{1371, 0}, {1025, 0}, {1546, 0}, {1349, 0}, {1342, 1344}, {1343, 1345}, {1350, 0}}},
    {{808, 809, 812, 831, 832, 833, 853, 860, 861, 866, 867, 868},
     {{1371, 0}, {1024, 0}, {1110, 0}, {1111, 0}, {1113, 0}}},
    {{813, 814, 828, 829},
     {{1371, 0}, {1326, 0}, {1327, 0}, {1355, 0}, {1356, 0}, {1357, 0}, {1358, 0}, {1359, 0}, {1360, 0}, {1180, 0},
      {1361, 0}, {1181, 0}, {1183, 0}, {1330, 0}}},
};

// The analog family shares its list and differs in the last labels.
const std::initializer_list<UINT> kAnalogControls = {1371, 1024, 1025, 1295, 1083, 1104, 1105, 1084, 1106, 1107,
                                                     1085, 1087, 1088, 1086, 1091, 1108, 1080, 1014, 1351};

} // namespace

// Subtracts the start of each run from the type code. 813 - 800 = 13 gives "Misc\Modbus Read". 857
// - 830 = 27 is just past the 27 entries of "Aux_", and no other run covers it, so it ends at the
// default page.
CString HelpPageOf(int type)
{
    for (const HelpFolderRange& r : kHelpPages) {
        const int index = type - r.first;
        if (index >= 0 && index < static_cast<int>(r.pages.size())) {
            // A nullptr entry does not end the search. For 811 no later run matches either, so it
            // too gets the default page.
            const char16_t* page = r.pages.begin()[index];
            if (page)
                return CString(r.folder) + u"\\" + page;
        }
    }
    return u"IO\\Inputs";
}

// How much the sheet grows to make room for the value box. The usual 30 equals the margin with
// which CParamPage::OnInitDialog creates the box, which reaches that far below the page. A kind
// that gains a value box needs a growth here as well, or the box has no room.
int SheetGrowthOf(int type)
{
    // These two kinds come before the ranges, so that no range can answer 30 for them.
    if (type == kStairwayLightingType || type == kMultipleFunctionSwitchType)
        return 50;
    if (InRange(type, kTimeTypeFirst, kTimeTypeLast) || InRange(type, kCounterTypeFirst, kAnalogTypeLast) ||
        InRange(type, kAnalogDerivedTypeFirst, kMathErrorType) || InRange(type, kShiftTypeFirst, kWordTypeLast) ||
        type == kEncoderType || type == kCrc16Type || InRange(type, kMathWordTypeFirst, kSquareRootType) ||
        InRange(type, kPowerTypeFirst, kMathTypeLast))
        return 30;
    // The relay page's kinds with a live value: their box needs the band too.
    if (InRange(type, kTriggerDateTimeType, kBinaryType) || type == kSegmentDisplayType ||
        InRange(type, kAbsoluteType, kLcmType))
        return 30;
    return 0;
}

// Lists the controls of a kind's page with the key of the text each one takes. Three sources are
// tried in order: a fixed list for the message text, the shared analog list, then the table by
// type code. A kind found in none of them gets an empty list.
std::vector<ChineseControlText> ChineseControlsOf(int type, BYTE series)
{
    std::vector<ChineseControlText> out;
    // Replaces key 0 by the control's own id, so callers never see the shorthand of the table:
    // {1371, 0} comes out as {1371, 1371} and {1007, 1579} stays as it is.
    auto own = [](std::initializer_list<ChineseControlText> list) {
        std::vector<ChineseControlText> v;
        for (ChineseControlText c : list)
            v.push_back({c.control, c.key ? c.key : c.control});
        return v;
    };
    if (type == kMessageTextType) {
        for (UINT id : {1371u, 1025u, 1353u, 1068u, 1354u, 1352u, 1121u})
            out.push_back({id, id});
        // The last control depends on the device series: 0x50 still gets 1084, 0x51 and above get
        // 1423.
        out.push_back(series < 0x51 ? ChineseControlText{1084, 1084} : ChineseControlText{1423, 1423});
        return out;
    }
    if (InRange(type, kAnalogTypeFirst, kAnalogTypeLast)) {
        for (UINT id : kAnalogControls)
            out.push_back({id, id});
        // The analog kinds share 19 controls under their own ids, and 1109 is added as the
        // twentieth. The watchdog changes the text of two labels, 1108 to key 139 and 1109 to key
        // 140; the differential trigger changes only 1109, to key 138.
        if (type == kAnalogWatchdogType) {
            for (ChineseControlText& c : out)
                if (c.control == 1108)
                    c.key = 139;
            out.push_back({1109, 140});
        } else {
            out.push_back({1109, type == kAnalogDifferentialTriggerType ? 138u : 1109u});
        }
        return out;
    }
    for (const ChineseRow& row : kChineseControls) {
        for (int t : row.types)
            if (t == type)
                return own(row.controls);
    }
    return out;
}

BOOL HasBlockSheet(int type) { return FindPageRow(type) != nullptr; }

// Puts the module's position between the connector's letter and its number, which is padded to two
// digits. "I1" on "Ext.2" becomes "I201", and "Q12" on "Main" becomes "Q012". An unknown module or
// an empty number gives an empty label.
CString ConnectorCaptionLabel(const CString& number, const CString& module)
{
    static const char16_t* const kModules[] = {u"Main",  u"Ext.1", u"Ext.2", u"Ext.3",
                                               u"Ext.4", u"Ext.5", u"Ext.6", u"Ext.7"};
    int position = -1;
    for (int i = 0; i < 8; ++i) {
        if (module == kModules[i])
            position = i;
    }
    if (position < 0 || number.IsEmpty())
        return CString();
    // Built by hand: the padding of a text field is not portable.
    CString rest = number.Mid(1);
    // Pads only short numbers; one that already has two or more digits stays whole.
    while (rest.GetLength() < 2)
        rest = CString(u"0") + rest;
    CString label;
    label.Format(u"%s%d%s", number.Left(1).GetString(), position, rest.GetString());
    return label;
}

namespace {

const CString kSeparator(u" / ");

// A run-time value the kind keeps; 0 when it keeps none.
long KindNumber(const CBlockObj* block, KindValue which)
{
    // The cast cuts the fraction off toward zero: 12.9 becomes 12 and -12.9 becomes -12.
    double v = 0;
    return block->GetKindValue(which, &v) ? static_cast<long>(v) : 0;
}

CString LiveText(const CBlockObj* block, int which)
{
    // The result of GetLiveText is not passed on: if the kind writes no text, the caller gets an
    // empty one.
    CString text;
    block->GetLiveText(which, &text);
    return text;
}

CString HoursMinutes(const char16_t* format, long long minutes)
{
    // 135 minutes give 2 and 15. The format must hold two %ld fields, hours first, to match the
    // two arguments.
    return CString::Formatted(format, static_cast<long>(minutes / 60), static_cast<long>(minutes % 60));
}

// The live texts built of several of the kind's values. FALSE: nothing to paint.
BOOL FormatCompoundValue(CBlockObj* block, CString* text)
{
    // The paths that return FALSE leave before *text is written, so the caller's string stays
    // unchanged on them.
    const CString& value = block->m_strValueText;
    switch (block->m_nType) {
    case kStopwatchType:
        // Without its main value the stopwatch paints nothing, where joining the parts would leave
        // bare separators.
        if (value.IsEmpty())
            return FALSE;
        *text = value + kSeparator + LiveText(block, 2) + kSeparator + LiveText(block, 3);
        return TRUE;
    case kHoursCounterType: {
        double mn = 0, ot = 0;
        // Asks GetKindValue directly, because KindNumber would turn a missing counter into a 0
        // that looks like a real reading.
        if (!block->GetKindValue(KindValue::H1, &mn) || !block->GetKindValue(KindValue::H2, &ot))
            return FALSE;
        *text = CString::Formatted(u"MI=%4ldh%2ldm", static_cast<long>(block->Par1Major()),
                                   static_cast<long>(block->Par1Minor())) +
                u"/" + HoursMinutes(u"MN=%5ldh%2ldm", static_cast<long long>(mn)) + u"/" +
                HoursMinutes(u"OT=%5ldh%2ldm", static_cast<long long>(ot));
        return TRUE;
    }
    // With m_llRun at 12340, t is 1234 and the time reads "12:34s". From 100 seconds on the first
    // field simply grows wider.
    case kThresholdTriggerType: {
        // Elapsed gate time in hundredths of a second.
        const long long t = static_cast<long long>(static_cast<double>(block->m_llRun) * 0.1);
        *text = CString::Formatted(u"%6ld", KindNumber(block, KindValue::T)) + u"/" +
                CString::Formatted(u"%02d:%02d%s", static_cast<int>(t / 100), static_cast<int>(t % 100), u"s");
        return TRUE;
    }
    case kAnalogWatchdogType:
        text->Format(u"%6ld/%6ld", KindNumber(block, KindValue::R0), KindNumber(block, KindValue::R1));
        return TRUE;
    case kAnalogDifferentialTriggerType:
        // The second number is the sum of two set values: 100 and 25 show as 125.
        text->Format(u"%6ld/%d", KindNumber(block, KindValue::R0),
                     static_cast<int>(KindNumber(block, KindValue::SetA) + KindNumber(block, KindValue::SetB)));
        return TRUE;
    case kAnalogRampType:
    case kAnalogFilterType:
    case kMaxMinType:
        if (value.IsEmpty())
            return FALSE;
        *text = value + kSeparator + LiveText(block, 1);
        return TRUE;
    case kPiControllerType:
        text->Format(u"%6ld", KindNumber(block, KindValue::R0));
        return TRUE;
    case kPwmType:
        // The block's own value text stands second here, between live texts 1 and 2, unlike the
        // other kinds, where it leads.
        if (value.IsEmpty())
            return FALSE;
        *text = LiveText(block, 1) + kSeparator + value + kSeparator + LiveText(block, 2) + kSeparator +
                LiveText(block, 3);
        return TRUE;
    case kAverageValueType:
        // R1 stands before R0, the reverse of the watchdog's order.
        text->Format(u"%6ld/%6ld", KindNumber(block, KindValue::R1), KindNumber(block, KindValue::R0));
        return TRUE;
    case kMathErrorType:
        if (value.IsEmpty())
            return FALSE;
        *text = value;
        // The second text is optional, so its separator is added only together with it.
        if (const CString second = LiveText(block, 2); !second.IsEmpty())
            *text += kSeparator + second;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Builds the text for the page's value box, choosing the format by type code. FALSE means there is
// nothing to show, and *out then keeps its old content. The first branch that matches wins; kinds
// with no simple format fall through to FormatCompoundValue.
BOOL FormatSheetValue(CBlockObj* block, IBlockView* view, CString* out)
{
    const int type = block->m_nType;
    const int run = static_cast<int>(block->m_llRun);
    const CString& value = block->m_strValueText;
    CString text;
    if (InRange(type, kTimeTypeFirst, kTimerTypeLast) || type == kYearlyTimerType || type == kUpDownCounterType ||
        type == kEncoderType || InRange(type, kAnalogTypeFirst, kAnalogAmplifierType) || type == kMathInstructionType ||
        type == kAnalogMuxType || type == kTriggerDateTimeType) {
        // An empty value text still counts as a result here: the function returns TRUE and *out
        // becomes empty.
        text = value;
    } else if (type == kWeeklyTimerType || type == kAstronomicalClockType) {
        block->GetTimeValueText(view, &text);
        if (text.IsEmpty())
            return FALSE;
    } else if (type == kBcdType || type == kCrc16Type) {
        // The mask keeps the low 16 bits, so -1 shows as 0xFFFF instead of eight digits.
        text.Format(u"0x%04X", run & 0xFFFF);
    } else if (type == kBinaryType) {
        text.Format(u"%4d", run);
    } else if (type == kSegmentDisplayType) {
        text.Format(u"0x%02X", run & 0xFF);
    } else if (InRange(type, kAbsoluteType, kLcmType)) {
        // Right-aligned in six places, whereas the next branch aligns left: 42 becomes "    42"
        // here and "42    " there.
        text.Format(u"%6d", run);
    } else if (InRange(type, kShiftTypeFirst, kMaskTypeLast) || type == kRandType || type == kModuloType ||
               type == kRemainderType) {
        text.Format(u"%-6d", run);
    } else if (type == kArrayMaxMinAvgType || type == kDataMaxMinAvgType || type == kLogarithmType ||
               type == kSquareRootType || InRange(type, kPowerTypeFirst, kMathTypeLast)) {
        text.Format(u"%d", run);
    } else if (!FormatCompoundValue(block, &text)) {
        return FALSE;
    }
    *out = text;
    return TRUE;
}
