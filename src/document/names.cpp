/*
 * Builds the name tables for block kinds and parameters, composes the short operand name of a
 * block, such as I101 or B0005, and fills pick lists with blocks of the document. The kind table
 * is a global map written by BuildKindNameTable and read by GetBlockKindName, so the build has to
 * run before a lookup finds anything. Operand names use no table: GetOperandName derives them from
 * a block's type, number and reference number, and in ladder programs it follows a reference to a
 * coil or ladder analog output one step further. The list fillers walk m_blockList in order and
 * attach each block's number as item data, so a selection can be traced back to its block without
 * parsing the text.
 */
#include "document/names.h"

#include "blocks/connectors.h"
#include "document/docshell.h"
#include "document/zoreldoc.h"

std::map<int, CString> g_BlockKindNames;
CStringArray g_ParameterNames;

namespace {
struct KindName {
    int type;
    const char16_t* name;
};

// These names serve all kinds when the language is not Chinese, and in Chinese they fill in the
// kinds that kChineseNames lacks. The brackets are part of the stored text.
const KindName kEnglishNames[] = {
    {300, u"[AND]"}, {301, u"[AND(Edge)]"}, {302, u"[NAND]"}, {303, u"[NAND(Edge)]"}, {304, u"[OR]"},
    {305, u"[NOR]"}, {306, u"[XOR]"}, {307, u"[NOT]"},
    {400, u"[On-Delay]"}, {401, u"[Off-Delay]"}, {402, u"[On-/Off-Delay]"}, {403, u"[Retentive On-Delay]"},
    {404, u"[Wiping relay(pulse output)]"}, {405, u"[Edge trigger wiping relay]"},
    {406, u"[Asynchronous Pulse Generator]"}, {407, u"[Random Generator]"}, {408, u"[Stairway lighting switch]"},
    {409, u"[Multiple function switch]"}, {410, u"[Weekly Timer]"}, {411, u"[Yearly Timer]"},
    {412, u"[Astronomical clock]"}, {413, u"[Stopwatch]"},
    {600, u"[Input]"}, {601, u"[Cursor Key]"}, {602, u"[Shift register bit]"}, {603, u"[Status 0 (low)]"},
    {604, u"[Status 1 (high)]"}, {605, u"[Output]"}, {606, u"[Open connector]"}, {607, u"[Flag]"},
    {608, u"[Analog input]"}, {609, u"[Analog output]"}, {610, u"[Analog flag]"}, {611, u"[TD Function key]"},
    {612, u"[Retentive Flag]"}, {613, u"[Retentive Analog Flag]"},
    {700, u"[Make contact]"}, {701, u"[Break contact]"}, {702, u"[Analog contact]"}, {703, u"[Relay coil]"},
    {704, u"[Inverted output]"}, {705, u"[Analog output]"},
    {800, u"[Up/Down Counter]"}, {801, u"[Hours Counter]"}, {802, u"[Threshold Trigger]"},
    {803, u"[Analog Comparator]"}, {804, u"[Analog threshold trigger]"}, {805, u"[Analog Amplifier]"},
    {806, u"[Analog watchdog]"}, {807, u"[Analog differential trigger]"}, {808, u"[Latching Relay]"},
    {809, u"[Pulse Relay]"}, {810, u"[Message texts]"}, {811, u"[SoftKey]"}, {812, u"[Shift Register]"},
    {813, u"[Modbus Read]"}, {814, u"[Modbus Write]"}, {815, u"[Mathematic instruction]"},
    {816, u"[Analog Multiplexer]"}, {817, u"[Analog Ramp]"}, {818, u"[PI controller]"}, {819, u"[PWM]"},
    {820, u"[Analog filter]"}, {821, u"[Max/Min]"}, {822, u"[Average value]"},
    {823, u"[Mathematical instruction error detection]"}, {824, u"[WiFi Digital Read]"},
    {825, u"[WiFi Digital Write]"}, {826, u"[WiFi Analog Read]"}, {827, u"[WiFi Analog Write]"},
    {828, u"[Modbus TCP Read]"}, {829, u"[Modbus TCP Write]"}, {830, u"[Boolean function]"},
    {831, u"[Trigger date time]"}, {832, u"[Binary-Coded Decimal]"}, {833, u"[Binary Code]"},
    {834, u"[Left Rotation]"}, {835, u"[Right Rotation]"}, {836, u"[Left Shift]"}, {837, u"[Right Shift]"},
    {838, u"[AND MASK]"}, {839, u"[OR MASK]"}, {840, u"[NOT MASK]"}, {841, u"[NAND MASK]"}, {842, u"[NOR MASK]"},
    {843, u"[XOR MASK]"}, {844, u"[Data array Max/Min/Avg]"}, {845, u"[Data Max/Min/Avg]"}, {846, u"[RAND]"},
    {847, u"[MEM]"}, {848, u"[Encoder]"}, {849, u"[Stepping Motor Control]"},
    {850, u"[Stepping Motor Control(Edge)]"}, {851, u"[Pulse Train Output]"}, {852, u"[Pulse Train Output(Edge)]"},
    {853, u"[Segment Display]"}, {854, u"[Word to Bit]"}, {855, u"[UDC Communication]"}, {856, u"[CRC16]"},
    {860, u"[Odd Number]"}, {861, u"[Even Number]"}, {862, u"[Modulo]"}, {863, u"[Remainder]"},
    {864, u"[Logarithm]"}, {865, u"[Square root]"}, {866, u"[Absolute value]"}, {867, u"[GCD]"}, {868, u"[LCM]"},
    {869, u"[2's n power]"}, {870, u"[e's n power]"}, {871, u"[Fixed-point arithmetic]"}, {872, u"[Round-off]"},
    {873, u"[Sine function]"}, {874, u"[Cosine function]"}, {875, u"[Tangent function]"},
    {876, u"[Cotangent function]"}, {877, u"[Secant function]"}, {878, u"[Cosecant function]"},
    {879, u"[Quadratic equation]"},
    {885, u"[MQTT Publish]"}, {886, u"[MQTT Subscribe]"}, {887, u"[AB-Phase Output]"}, {888, u"[MOV]"},
    {889, u"[Power Meter]"}, {890, u"[Const]"}, {911, u"[Data Log]"},
};

// Kinds whose Chinese name comes from the string table.
struct ChineseName {
    // The type code is the key of g_BlockKindNames, the same code as in KindName, so the two
    // tables can be matched by it.
    int type;
    UINT id;
    const char16_t* text; // the table's text, used when the table lacks the id
};
// The ids do not follow from the type codes: 611 has id 1594, and 803 has 1614 although 802 has
// 1612. Each row therefore spells out its id, and a new kind needs its own pair.
const ChineseName kChineseNames[] = {
    {300, 1571, u"AND (与)"}, {301, 1572, u"AND (沿触发与)"}, {302, 1573, u"NAND (与非)"},
    {303, 1574, u"(沿触发与非)"}, {304, 1575, u"OR (或)"}, {305, 1576, u"NOR (或非)"}, {306, 1577, u"XOR (异或)"},
    {307, 1578, u"NOT (非)"}, {400, 1579, u"接通延时定时器"}, {401, 1580, u"关断延时定时器"},
    {402, 1581, u"接通/关断延时定时器"}, {403, 1582, u"保持接通延时定时器"}, {404, 1583, u"脉宽继电器(脉冲输出)"},
    {405, 1584, u"沿触发脉宽继电器(脉冲输出)"}, {406, 1585, u"异步脉冲发生器"}, {407, 1586, u"随机通/断定时器"},
    {408, 1587, u"楼梯照明开关"}, {409, 1588, u"多功能开关"}, {410, 1589, u"周定时器"}, {411, 1590, u"年定时器"},
    {412, 1591, u"天文时钟"}, {413, 1592, u"秒表"}, {600, 1593, u"数字量输入"}, {602, 1595, u"移位寄存器位"},
    {603, 1596, u"状态0 (低电平)"}, {604, 1597, u"状态 1 (高电平)"}, {605, 1598, u"输出"}, {606, 1599, u"开路连接器"},
    {607, 1600, u"标志位"}, {608, 1601, u"模拟量输入"}, {609, 1602, u"模拟量输出"}, {610, 1603, u"模拟量标志(寄存器)"},
    {611, 1594, u"功能键"}, {800, 1610, u"加/减计数器"}, {801, 1611, u"运行小时计数器"}, {802, 1612, u"频率阈值触发器"},
    {803, 1614, u"模拟量比较器"}, {804, 1615, u"模拟量阈值触发器"}, {805, 1616, u"模拟量放大器"},
    {806, 1617, u"模拟量监视器"}, {807, 1618, u"模拟量偏差值触发器"}, {808, 1626, u"锁存继电器"},
    {809, 1627, u"脉冲继电器"}, {810, 1628, u"信息文本显示器"}, {812, 1629, u"移位寄存器"}, {813, 1631, u"Modbus 读"},
    {814, 1632, u"Modbus 写"},
};

// The position in the array is the parameter's id, so entries must not be sorted, merged or
// dropped. Equal texts such as "Current Time" at 0 and 34 are separate parameters, and the empty
// strings hold places so that the names behind them keep their index.
const char16_t* const kParameterNames[155] = {
    u"Current Time", u"Current Date", u"Message Enable Time", u"Message Enable Date", u"On-Delay", u"Off-Delay",
    u"On Time(TH)", u"Off Time(TL)", u"Interpulse Width", u"Pulse Width", u"Max. On Delay(TH)",
    u"Max. Off Delay(TL)", u"Pre-Warning time(T!)", u"Pre-Warning period(T!L)", u"Permanent Light(TL)",
    u"Weekday1", u"Counter", u"On Threshold", u"Off Threshold", u"Maintenance Interval(MI)", u"Time-to-go(MN)",
    u"Total Time(OT)", u"Frequency", u"Gate Time", u"On", u"Off", u"Gain", u"Offset", u"Ax,Amplified",
    u"Ay,Amplified", u"Ax(Amplified) - Ay(Amplified)", u"Differential", u"Aen(Comparison Value)", u"Status",
    u"Current Time", u"On Time", u"Off Time", u"On Threshold", u"Off Threshold", u"Interpulse Width(TL)",
    u"Pulse Width(TH)", u"Off Delay Time(T)", u"On Time1", u"Off Time1", u"Weekday2", u"On Time2", u"Off Time2",
    u"Weekday3", u"On Time3", u"Off Time3", u"Remaining Time", u"On Time (TH) Remaining",
    u"Off Time (TL) Remaining", u"Pulse width(TH) Remaining", u"Interpulse width Remaining", u"Pulse Remaining",
    u"Interpulse Remaining", u"Max. On Delay Remaining", u"Max. Off Delay Remaining", u"Off Delay(TL) Remaining",
    u"Pre-warning time Remaining", u"Pre-warn period Remaining", u"Off Delay Time Remaining",
    u"Permanent Light Remaining", u"Start Value", u"MI-hour:miniute", u"MN-hour:miniute", u"OT-hour:miniute",
    u"Threshold 1(+)", u"Threshold 2(-)", u"Aq amplified", u"V1", u"V2", u"V3", u"V4", u"Longitude", u"Latitude",
    u"Time Zone(E+;W-)", u"Sunrise Time", u"Sunset Time", u"Time Base", u"Current time", u"Lap Time",
    u"Output Time", u"V1(S1=0;S2=0)", u"V2(S1=0;S2=1)", u"V3(S1=1;S2=0)", u"V4(S1=1;S2=1)", u"Number of samples",
    u"Ax", u"Ay", u"Sampling time", u"Number of samples", u"Ax", u"Aq", u"Mode", u"Minimum value",
    u"Maximum value", u"Aq", u"Referenced mathematic instruction block", u"Overflow", u"Zero division",
    u"Current level", u"Level1(L1)", u"Level2(L2)", u"Largest output value", u"Start/Stop offset",
    u"Speed of change", u"Smallest process value", u"Largest process value", u"Set value(SP)",
    u"Controller amplification(KC)", u"Intergration time(TI)", u"Manual output(Mq)", u"Aq", u"PV,amplified",
    u"Periodic time", u"Ax,amplified(current period)", u"NbR", u"NbS", u"MASK", u"Number", u"Base",
    u"Amplified", u"Nb,Bit Position", u"Current Value", u"Speed", u"Steps", u"Cycle", u"CRC", u"Source",
    u"", u"", u"", u"", u"", u"", u"", u"Pulse Width", u"Number", u"Start Value", u"On Threshold",
    u"Off Threshold", u"Number", u"Counter", u"Output Pin", u"Mode", u"Cycle", u"Data", u"Primary Current",
    u"Voltage", u"Amplifier", u"Internal", u"KWH", u"Const",
};
} // namespace

void BuildKindNameTable() { BuildKindNameTable(GetDocumentShell().GetLanguage()); }

// Language 1 selects Chinese and every other value selects English. The map is not cleared first,
// so a kind that this run does not write keeps the name an earlier run gave it.
void BuildKindNameTable(int language)
{
    if (language != 1) {
        for (const KindName& k : kEnglishNames)
            g_BlockKindNames[k.type] = k.name;
        return;
    }
    // The Chinese build takes three steps: names with a string table id, then the four fixed WiFi
    // names, then English for the kinds still uncovered. The last step has to skip what the first
    // two wrote, or English would replace it.
    for (const ChineseName& c : kChineseNames) {
        // The lookup asks for the Chinese table explicitly instead of relying on a current
        // language. A null result means that the table has no such id, and the text built into the
        // row takes its place.
        const char16_t* text = AfxLookupString(c.id, LANG_CHINESE_SIMPLIFIED);
        // These names start with a space before the bracket, while the English ones do not: type
        // 307 becomes " [NOT (非)]" here and "[NOT]" there. Code that compares or trims names has
        // to allow for both forms.
        g_BlockKindNames[c.type] = CString(u" [") + (text ? text : c.text) + u"]";
    }
    // The WiFi kinds have no string table id, and their wording here differs from kEnglishNames:
    // 824 reads "[WIFI Input]" instead of "[WiFi Digital Read]".
    g_BlockKindNames[824] = u"[WIFI Input]";
    g_BlockKindNames[825] = u"[WIFI Output]";
    g_BlockKindNames[826] = u"[WIFI Analog Input]";
    g_BlockKindNames[827] = u"[WIFI Analog Output]";
    for (const KindName& k : kEnglishNames) {
        // The WiFi range is skipped to keep the names set just above. The cursor key and the soft
        // key are skipped too and have no row in kChineseNames, so this build writes no name for
        // them.
        if (k.type == kCursorKeyType || k.type == kSoftkeyType || InRange(k.type, kWifiTypeFirst, kWifiTypeLast))
            continue;
        // A kind with a Chinese row was named in the first loop. The linear search per kind is
        // affordable because both tables are short and the build runs over them once per call.
        const bool fromTable = std::any_of(std::begin(kChineseNames), std::end(kChineseNames),
                                           [&](const ChineseName& c) { return c.type == k.type; });
        if (!fromTable)
            g_BlockKindNames[k.type] = k.name;
    }
}

// Returns the bare text, without the space and brackets that BuildKindNameTable puts around it.
// The id must belong to a row of kChineseNames; other ids give an empty string even if the string
// table holds a text for them.
CString GetChineseKindText(UINT id)
{
    for (const ChineseName& c : kChineseNames) {
        if (c.id == id) {
            const char16_t* text = AfxLookupString(c.id, LANG_CHINESE_SIMPLIFIED);
            return text ? text : c.text;
        }
    }
    return CString();
}

void BuildParameterNames()
{
    // The size is set first because SetAt writes into existing elements and does not grow the
    // array. The 155 here, the loop bound and the size of kParameterNames have to change together.
    g_ParameterNames.SetSize(155);
    for (int i = 0; i < 155; ++i)
        g_ParameterNames.SetAt(i, kParameterNames[i]);
}

CString GetBlockKindName(int typeCode)
{
    // The search uses find because operator[] would insert an empty entry for an unknown code and
    // let the global map grow through mere queries.
    auto it = g_BlockKindNames.find(typeCode);
    return it == g_BlockKindNames.end() ? CString() : it->second;
}

// ------------------------------------------------------------------ operand names

namespace {
// Gives the letters that stand in front of the operand's number. For the two status types the text
// is already the whole name, and for the contact and coil types it is only a starting value, which
// GetOperandName replaces once it knows what the element refers to.
const char16_t* OperandPrefix(int type)
{
    switch (type) {
    case kInputType: return u"I";
    case kCursorKeyType: return u"C";
    case kShiftBitType: return u"S";
    case kStatusLowType: return u"Low";
    case kStatusHighType: return u"High";
    case kOutputType: return u"Q";
    case kOpenConnectorType: return u"X";
    case kFlagType: return u"M";
    case kAnalogInputType: return u"AI";
    case kAnalogOutputType: return u"AQ";
    case kAnalogFlagType: return u"AM";
    case kFunctionKeyType: return u"F";
    case kRetentiveFlagType: return u"RM";
    case kRetentiveAnalogFlagType: return u"RAM";
    case kMakeContactType:
    case kBreakContactType: return u"I";
    case kAnalogContactType: return u"AI";
    case kRelayCoilType:
    case kInvertedOutputType: return u"Q";
    case kDataLogType: return u"L";
    // Types without a letter of their own, among them the function blocks, get B.
    default: return u"B";
    }
}

} // namespace

// Tries the cases in a fixed order: function-block numbers, the two constants, ladder elements,
// then plain connectors. A ladder element's m_nRefNumber is a full operand number from which a
// base is subtracted, whereas a plain connector's is used as a zero-based index. A null block
// gives an empty name.
CString CZorelDoc::GetOperandName(CBlockObj* block)
{
    if (!block)
        return CString();
    const int type = block->m_nType;
    const int number = block->m_nNumber;
    CString prefix = OperandPrefix(type);
    CString name;
    // The number decides here and not the type, so a block in the function-block range is finished
    // before the ladder and connector rules apply. The number is shown relative to the start of
    // the range with four digits: the sixth block, five past the first, is B0005.
    if (InRange(number, kFunctionBlockFirst, kFunctionBlockLast)) {
        name.Format(u"%s%04d", prefix.GetString(), number - kFunctionBlockFirst);
        return name;
    }
    if (type == kStatusLowType || type == kStatusHighType)
        return prefix;
    if (InRange(type, kLadderTypeFirst, kLadderTypeLast)) {
        // The base starts as the default for the element's own type. It stays in force when none
        // of the bands below lists that type, so a reference the element does not support is still
        // turned into some name.
        int base = 0;
        switch (type) {
        case kMakeContactType:
        case kBreakContactType: base = 100; break;
        case kAnalogContactType: base = 4000; break;
        case kRelayCoilType:
        case kInvertedOutputType: base = 600; break;
        default: prefix = u"AQ"; base = 4230; break;
        }
        int divisor = 0;
        int m = block->m_nRefNumber;
        // Applies a band's prefix, base and divisor only if the element's type is in the list;
        // otherwise the defaults stay. A negative base means keep the current one, used for High
        // and Low, which show no number. A divisor of 0 leaves the number as one plain figure.
        auto set = [&](std::initializer_list<int> types, const char16_t* p, int b, int d = 0) {
            for (int t : types)
                if (t == type) {
                    prefix = p;
                    if (b >= 0)
                        base = b;
                    if (d)
                        divisor = d;
                    return;
                }
        };
        // Each band runs from its first number up to the band above it.
        if (m >= kRetentiveAnalogFlagFirst) {
            set({702, 705}, u"RAM", kRetentiveAnalogFlagFirst);
        } else if (m >= kRetentiveFlagFirst) {
            set({700, 701, 703, 704}, u"RM", kRetentiveFlagFirst);
        } else if (m >= kLadderAnalogOutputFirst) {
            // The operand is a ladder analog output: name what that output drives.
            CBlockObj* target = GetBlockByNumber(m);
            // Without a target the defaults for the element's type remain and m is still the
            // number of the missing block.
            if (target) {
                // From here on m is what the target drives, no longer the target's own number. The
                // subtraction and the status test after the bands both read m, so replacing it is
                // what makes the result name the final operand.
                m = target->m_nRefNumber;
                if (InRange(m, kAnalogFlagFirst, kAnalogFlagLast))
                    set({702}, u"AM", kAnalogFlagFirst);
                else if (InRange(m, kAnalogOutputFirst, kAnalogOutputLast))
                    set({702}, u"AQ", kAnalogOutputFirst, 4);
                else if (InRange(m, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast))
                    set({702, 705}, u"RAM", kRetentiveAnalogFlagFirst);
            }
        } else if (m >= kCoilFirst) {
            // The operand is a coil: name what the coil drives.
            CBlockObj* target = GetBlockByNumber(m);
            // A contact that reads a coil shows the coil's operand: if the coil drives the flag
            // three past kFlagFirst, the contact is named M3. As above, a missing coil leaves the
            // defaults.
            if (target) {
                m = target->m_nRefNumber;
                if (InRange(m, kFlagFirst, kFlagLast))
                    set({700, 701}, u"M", kFlagFirst);
                else if (InRange(m, kOutputFirst, kOutputLast))
                    set({700, 701}, u"Q", kOutputFirst, 16);
                else if (InRange(m, kRetentiveFlagFirst, kRetentiveFlagLast))
                    set({700, 701, 703, 704}, u"RM", kRetentiveFlagFirst);
            }
        } else if (m >= kFunctionBlockFirst) {
            set({700, 701, 702}, u"B", kFunctionBlockFirst);
        } else if (m >= kOpenConnectorFirst) {
            set({703, 704}, u"X", kOpenConnectorFirst);
        } else if (m >= kAnalogFlagFirst) {
            set({702, 705}, u"AM", kAnalogFlagFirst);
        } else if (m >= kAnalogOutputFirst) {
            set({702, 705}, u"AQ", kAnalogOutputFirst, 4);
        } else if (m >= kAnalogInputFirst) {
            set({702}, u"AI", kAnalogInputFirst, 8);
        } else if (m >= kStatusHighFirst) {
            set({700, 701}, u"High", -1);
        } else if (m >= kStatusLowFirst) {
            set({700, 701}, u"Low", -1);
        } else if (m >= kFlagFirst) {
            set({700, 701, 703, 704}, u"M", kFlagFirst);
        } else if (m >= kFunctionKeyFirst) {
            set({700, 701}, u"F", kFunctionKeyFirst);
        } else if (m >= kShiftBitFirst) {
            set({700, 701}, u"S", kShiftBitFirst);
        } else if (m >= kOutputFirst) {
            set({700, 701, 703, 704}, u"Q", kOutputFirst, 16);
        } else if (m >= kInputFirst) {
            set({700, 701}, u"I", kInputFirst, 32);
        }
        // With a divisor the offset splits into a group and a two-digit position. An input contact
        // whose operand lies 33 past kInputFirst gives 33 / 32 = 1 and 33 % 32 = 1, hence I101.
        // High and Low are printed without the offset.
        const int k = m - base;
        if (divisor)
            name.Format(u"%s%d%02d", prefix.GetString(), k / divisor, k % divisor);
        else if (InRange(m, kStatusLowFirst, kStatusHighLast))
            name = prefix;
        else
            name.Format(u"%s%d", prefix.GetString(), k);
        return name;
    }
    // Outside the ladder band the reference number already is the index within the type, as
    // NumberBlock stores it, so nothing is subtracted.
    const int n = block->m_nRefNumber;
    int d = 0;
    // The divisors match those in the ladder bands, so an input and a contact that reads it show
    // the same name. Types left at 0 print a single running number.
    switch (type) {
    case kInputType: d = 32; break;
    case kOutputType: d = 16; break;
    case kAnalogInputType: d = 8; break;
    case kAnalogOutputType: d = 4; break;
    default: break;
    }
    // An output with index 17 gives 17 / 16 = 1 and 17 % 16 = 1, so Q101. Shift register bits are
    // split by 16 with a dot from series 0x51 on, where index 17 reads S1.1; older series print
    // S17.
    if (d)
        name.Format(u"%s%d%02d", prefix.GetString(), n / d, n % d);
    else if (type == kShiftBitType && GetSeriesByte() >= 0x51)
        name.Format(u"%s%d.%d", prefix.GetString(), n / 16, n % 16);
    else
        name.Format(u"%s%d", prefix.GetString(), n);
    return name;
}

// ------------------------------------------------------------------ block lists

void CZorelDoc::FillBlockNumberCombo(IListFiller* combo, int excludeNumber)
{
    if (!combo)
        return;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // Class 2 of ClassifyTypeCode is the function blocks. The excluded number is normally
        // skipped so that a block does not offer itself; a number that no block holds excludes
        // nothing.
        if (ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) != 2 || b->m_nNumber == excludeNumber)
            continue;
        // The text shows the number without its 9000 offset, but the item data keeps the full
        // number, which is what GetBlockByNumber expects.
        combo->AddString(CString::Formatted(u"B%04d", b->m_nNumber - 9000), static_cast<DWORD_PTR>(b->m_nNumber));
    }
}

namespace {
// Both titled lists take their text from here, so an entry reads the same in each: the short
// number followed directly by the block title, with no separator added.
CString TitledEntry(const CBlockObj* b)
{
    return CString::Formatted(u"B%04d%s", b->m_nNumber - 9000,
                              GetDocumentShell().GetBlockTitle(b->m_nType).GetString());
}
} // namespace

// Uses the same test as CountReferenceBlocks, so for the same excluded number the list gets
// exactly as many entries as that method counts.
void CZorelDoc::FillReferenceBlockCombo(int excludeNumber, IListFiller* combo)
{
    if (!combo)
        return;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nNumber != excludeNumber && OffersAsReference(b))
            combo->AddString(TitledEntry(b), static_cast<DWORD_PTR>(b->m_nNumber));
    }
}

void CZorelDoc::FillValueBlockCombo(int excludeNumber, IListFiller* combo)
{
    if (!combo)
        return;
    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // An entry has to pass four tests: not the excluded block, a function block by type, not a
        // logic gate, and flagged BLOCKCAP_TEXT_LOG in its capabilities.
        if (b->m_nNumber == excludeNumber || ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) != 2 ||
            b->IsKindOf(RUNTIME_CLASS(CBlockLogic)) || !(b->m_byFlags & BLOCKCAP_TEXT_LOG))
            continue;
        combo->AddString(TitledEntry(b), static_cast<DWORD_PTR>(b->m_nNumber));
    }
}

// A list box and a combo box are the same to this code, since both are reached through
// IListFiller.
void CZorelDoc::FillValueBlockList(int excludeNumber, IListFiller* list) { FillValueBlockCombo(excludeNumber, list); }
