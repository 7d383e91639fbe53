/*
 * Maps a tab, a document mode and a module series to the ordered kinds the palette offers, and
 * gives a kind its caption and a position its box. The lists are shared globals that
 * BuildToolboxLists has to fill first. A hit test runs the whole path: HitTestPalette gets the
 * list from PaletteItemsFor, and PaletteItemAt then tries the point against the PaletteItemRect of
 * one position after another. The place of a code in its list therefore decides where its box
 * lies. Captions are found separately, by kind code, in a constant table.
 */
#include "app/palettelists.h"

std::vector<int> g_arrToolboxBSC;
std::vector<int> g_arrToolboxTMR;
std::vector<int> g_arrToolboxLadIO;
std::vector<int> g_arrToolboxIOBase;
std::vector<int> g_arrToolboxIOExt;
std::vector<int> g_arrToolboxIOFull;
std::vector<int> g_arrToolboxMiscBase;
std::vector<int> g_arrToolboxMiscExt;
std::vector<int> g_arrToolboxMiscWiFi;
std::vector<int> g_arrToolboxMiscFull;
std::vector<int> g_arrToolboxAux;
std::vector<int> g_arrToolboxMath;
std::vector<int> g_arrToolboxProfile;

namespace {

// Both ends are included, so Range(300, 307) gives eight codes; a first above last gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int t = first; t <= last; ++t)
        v.push_back(t);
    return v;
}

// The first list comes in by value, so the global handed over keeps its contents and only the copy
// grows.
std::vector<int> Join(std::vector<int> a, std::initializer_list<int> b)
{
    a.insert(a.end(), b);
    return a;
}

// Holds bare pointers, which is enough because the rows point at string literals that live as long
// as the program.
struct Caption {
    int type;
    const char16_t* english;
    const char16_t* chinese;
};

// PaletteCaption searches by code, so the row order is free: 611 follows 600, and 815 stands
// between 802 and 803. A kind added to a list needs a row here too, or its caption comes out
// empty.
const Caption kCaptions[] = {
    {300, u"AND", u"AND (与)"},
    {301, u"AND(Edge)", u"AND (沿触发与)"},
    {302, u"NAND", u"NAND (与非)"},
    {303, u"NAND(Edge)", u"(沿触发与非)"},
    {304, u"OR", u"OR (或)"},
    {305, u"NOR", u"NOR (或非)"},
    {306, u"XOR", u"XOR (异或)"},
    {307, u"NOT", u"NOT (非)"},
    {400, u"On-Delay", u"接通延时定时器"},
    {401, u"Off-Delay", u"关断延时定时器"},
    {402, u"On-/Off-Delay", u"接通/关断延时定时器"},
    {403, u"Retentive On-Delay", u"保持接通延时定时器"},
    {404, u"Wiping Relay(pulse output)", u"脉宽继电器(脉冲输出)"},
    {405, u"Edge Triggered Wiping Relay", u"沿触发脉宽继电器(脉冲输出)"},
    {406, u"Asynchronous Pulse Generator", u"异步脉冲发生器"},
    {407, u"Random Generator", u"随机通/断定时器"},
    {408, u"Stairway Lighting Switch", u"楼梯照明开关"},
    {409, u"Multiple Function Switch", u"多功能开关"},
    {410, u"Weekly Timer", u"周定时器"},
    {411, u"Yearly Timer", u"年定时器"},
    {412, u"Astronomical clock", u"天文时钟"},
    {413, u"Stopwatch", u"秒表"},
    {600, u"Input", u"数字量输入"},
    {611, u"Function Key", u"功能键"},
    {602, u"Shift Register Bit", u"移位寄存器位"},
    {603, u"Status 0 (low)", u"状态0 (低电平)"},
    {604, u"Status 1 (high)", u"状态 1 (高电平)"},
    {605, u"Output", u"输出"},
    {606, u"Open Connector", u"开路连接器"},
    {607, u"Flag", u"标志位"},
    {608, u"Analog Input", u"模拟量输入"},
    {609, u"Analog Output", u"模拟量输出"},
    {610, u"Analog Flag", u"模拟量标志(寄存器)"},
    {612, u"Retentive Flag", u"Retentive Flag"},
    {613, u"Retentive Analog Flag", u"Retentive Analog Flag"},
    {700, u"Make Contact", u"常开触点"},
    {701, u"Break contact", u"常闭触点"},
    {702, u"Analog contact", u"模拟量触点"},
    {703, u"Relay coil", u"继电器线圈"},
    {704, u"Inverted output", u"反相输出线圈"},
    {705, u"Analog output", u"模拟量输出"},
    {800, u"Up/Down Counter", u"加/减计数器"},
    {801, u"Hours Counter", u"运行小时计数器"},
    {802, u"Threshold Trigger", u"频率阈值触发器"},
    {815, u"Mathematical instruction", u"算术指令"},
    {803, u"Analog Comparator", u"模拟量比较器"},
    {804, u"Analog Threshold Trigger", u"模拟量阈值触发器"},
    {805, u"Analog Amplifier", u"模拟量放大器"},
    {806, u"Analog Watchdog", u"模拟量监视器"},
    {807, u"Analog Differential Trigger", u"模拟量偏差值触发器"},
    {816, u"Analog MUX", u"模拟MUX"},
    {817, u"Analog Ramp", u"模拟量斜坡函数发生器"},
    {818, u"PI controller", u"PI控制器"},
    {819, u"PWM", u"PWM 脉宽调制器"},
    {820, u"Analog filter", u"模拟量滤波器"},
    {821, u"Max/Min", u"最大值/最小值"},
    {822, u"Average value", u"平均值"},
    {808, u"Latching Relay", u"锁存继电器"},
    {809, u"Pulse Relay", u"脉冲继电器"},
    {810, u"Message Texts", u"信息文本显示器"},
    {812, u"Shift Register", u"移位寄存器"},
    {823, u"Mathematical instruction error detection", u"算术指令错误检测"},
    {813, u"Modbus Read", u"Modbus 读"},
    {814, u"Modbus Write", u"Modbus 写"},
    {824, u"WiFi Digital Read", u"WiFi Digital Read"},
    {825, u"WiFi Digital Write", u"WiFi Digital Write"},
    {826, u"WiFi Analog Read", u"WiFi Analog Read"},
    {827, u"WiFi Analog Write", u"WiFi Analog Write"},
    {828, u"Modbus TCP Read", u"Modbus 读"},
    {829, u"Modbus TCP Write", u"Modbus 写"},
    {887, u"AB-Phase Output", u"AB-Phase Output"},
    {888, u"MOV", u"MOV"},
    {889, u"Power Meter", u"Power Meter"},
    {890, u"Const", u"Const"},
    {830, u"Boolean function", u"布尔函数"},
    {831, u"Trigger date time", u"TDT触发日期时间"},
    {832, u"Binary-Coded Decimal", u"BCD二-十进制编码"},
    {833, u"Binary Code", u"BIN  二进制码"},
    {834, u"Left Rotation", u"ROL  左旋转"},
    {835, u"Right Rotation", u"ROR  右旋转"},
    {836, u"Left Shift", u"SHL  左移位"},
    {837, u"Right Shift", u"SHR  右移位"},
    {838, u"AND Mask", u"AND_MASK (与屏蔽)"},
    {839, u"OR Mask", u"OR_MASK (或屏蔽)"},
    {840, u"NOT Mask", u"NOT_MASK  (非屏蔽)"},
    {841, u"NAND Mask", u"NAND_MASK  (与非屏蔽)"},
    {842, u"NOR Mask", u"NOR_MASK  (或非屏蔽)"},
    {843, u"XOR Mask", u"XOR_MASK  (异或屏蔽)"},
    {844, u"Data array Max/Min/Avg", u"数据阵列 最大/最小/平均值"},
    {845, u"Data Max/Min/Avg", u"ACMX_MI_AV 数据 最大/最小/平均值"},
    {846, u"RAND", u"RAND  随机数发生器"},
    {847, u"MEM", u"MEM   參考值輸出"},
    {848, u"Encoder", u"ENCODER  编码器"},
    {849, u"Stepping Motor Control", u"Stepping Motor Control  步进电机控制"},
    {850, u"Stepping Motor Control(Edge)", u"Stepping Motor Control (Edge)   步进电机控制 (沿)"},
    {851, u"Pulse train output", u"PTO (Pulse train output)  脉冲串输出"},
    {852, u"Pulse train output(Edge)", u"PTOE (Pulse train output)  脉冲串输出 (沿)"},
    {853, u"Segment Display", u"SEG  七段显示器"},
    {854, u"Word to Bit", u"Word to Bit  字转位"},
    {855, u"UDC Communication", u"UDC  通信"},
    {856, u"CRC16", u"CRC16  循环冗余校验"},
    {860, u"Odd Number", u"ODD  奇数"},
    {861, u"Even Number", u"EVEN  偶数"},
    {862, u"Modulo", u"MOD  模除"},
    {863, u"Remainder", u"REM  余数"},
    {864, u"Logarithm", u"LOG  对数"},
    {865, u"Square root", u"SQRT  平方根"},
    {866, u"Absolute value", u"ABS  绝对值"},
    {867, u"GCD", u"GCD  最大公因子"},
    {868, u"LCM", u"LCM  最小公倍数"},
    {869, u"2's nth power", u"POW2  2的次方"},
    {870, u"e's nth power", u"EXP  自然指数"},
    {871, u"Fixed-point arithmetic", u"FIX  定点运算"},
    {872, u"Round-off", u"ROUND  四舍五入"},
    {873, u"Sine function", u"SIN  正弦函数"},
    {874, u"Cosine function", u"COS  余弦函数"},
    {875, u"Tangent function", u"TAN  正切函数"},
    {876, u"Cotangent function", u"COT  余切函数"},
    {877, u"Secant function", u"SEC  正割函数"},
    {878, u"Cosecant function", u"CSC  余割函数"},
    {879, u"Quadratic equation", u"Quadratic equation  二次方程式"},
    {911, u"Data Log", u"数据记录"},
};

} // namespace

// Each list is assigned rather than appended to, so a second call gives the same contents again.
// The order matters where Join is used: it copies its source at that moment, so the Ext lists must
// be filled before those built from them.
void BuildToolboxLists()
{
    g_arrToolboxBSC = Range(300, 307);
    g_arrToolboxTMR = Range(400, 413);
    g_arrToolboxLadIO = Range(700, 705);
    g_arrToolboxIOBase = {600, 602, 603, 604, 605, 606, 607, 608, 609, 610};
    g_arrToolboxIOExt = {600, 611, 602, 603, 604, 605, 606, 607, 608, 609, 610};
    // The eleven Ext kinds plus two make thirteen; the added ones land at the end and leave the
    // earlier boxes where they were.
    g_arrToolboxIOFull = Join(g_arrToolboxIOExt, {612, 613});
    g_arrToolboxMiscBase = {800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 812, 813, 814};
    // Display order, not numeric order: 815 comes fourth, right after 802, and so gets the fourth
    // box.
    g_arrToolboxMiscExt = {800, 801, 802, 815, 803, 804, 805, 806, 807, 816, 817, 818,
                           819, 820, 821, 822, 808, 809, 810, 812, 823, 813, 814};
    g_arrToolboxMiscWiFi = Join(g_arrToolboxMiscExt, {824, 825, 826, 827});
    // Starts from the Ext list, not the WiFi one, so 824 to 827 are not in it.
    g_arrToolboxMiscFull = Join(g_arrToolboxMiscExt, {828, 829, 887, 888, 889, 890});
    g_arrToolboxAux = Range(830, 856);
    g_arrToolboxMath = Range(860, 879);
    g_arrToolboxProfile = {911};
}

const char16_t* PaletteTabTitle(int tab)
{
    // The enum's count sizes the array. A tab added there without a title here would leave a null
    // pointer that the range check below lets through.
    static const char16_t* const kTitles[kPaletteTabCount] = {u"BSC", u"TMR", u"I/O", u"Misc",
                                                              u"Aux", u"Math", u"Profile"};
    return tab >= 0 && tab < kPaletteTabCount ? kTitles[tab] : u"";
}

// Returns a copy, so a caller may change the result without touching the globals. The mode matters
// only to the BSC and I/O tabs; the others go by series or, for BSC outside mode 2, by nothing but
// the tab.
std::vector<int> PaletteItemsFor(int tab, int mode, int series)
{
    switch (tab) {
    case kPaletteTabBSC:
        // In mode 2 only positions 1 and 3 remain, which are 301 and 303, the two edge kinds. at()
        // throws if the lists have not been built yet.
        if (mode == 2)
            return {g_arrToolboxBSC.at(1), g_arrToolboxBSC.at(3)};
        return g_arrToolboxBSC;
    case kPaletteTabTMR: {
        std::vector<int> v = g_arrToolboxTMR;
        // Below series 0x51 the fourteen timers are cut to twelve, which drops 412 and 413. The
        // size test keeps resize from padding a shorter list with zeros, which would then count as
        // kinds.
        if (series < 0x51 && v.size() > 12)
            v.resize(12);
        return v;
    }
    case kPaletteTabIO:
        // Tested before the series, so mode 2 gets its six kinds whatever the module.
        if (mode == 2)
            return g_arrToolboxLadIO;
        // The tests run from the newest series down, and each relies on the ones above having
        // failed: 0x53 gets the full list, 0x51 and 0x52 the Ext list, 0x11 to 0x50 the base list,
        // and 0x10 or less nothing.
        if (series > 0x52)
            return g_arrToolboxIOFull;
        if (series >= 0x51)
            return g_arrToolboxIOExt;
        if (series > 0x10)
            return g_arrToolboxIOBase;
        return {};
    case kPaletteTabMisc:
        if (series > 0x52)
            return g_arrToolboxMiscFull;
        // Unlike the I/O tab, 0x52 has a list of its own here, so 0x51 and 0x52 are tested one by
        // one.
        if (series == 0x52)
            return g_arrToolboxMiscWiFi;
        if (series == 0x51)
            return g_arrToolboxMiscExt;
        if (series > 0x10)
            return g_arrToolboxMiscBase;
        return {};
    case kPaletteTabAux:
        return series > 0x50 ? g_arrToolboxAux : std::vector<int>();
    case kPaletteTabMath:
        return series > 0x50 ? g_arrToolboxMath : std::vector<int>();
    case kPaletteTabProfile:
        return series > 0x50 ? g_arrToolboxProfile : std::vector<int>();
    default:
        return {};
    }
}

// Any language other than 1 gives English, and a code without a row gives an empty string.
CString PaletteCaption(int typeCode, int language)
{
    for (const Caption& c : kCaptions)
        if (c.type == typeCode)
            return language == 1 ? c.chinese : c.english;
    return CString();
}

// Item 0 spans y 15 to 51 and item 1 spans 61 to 97, which leaves a gap of 10 between boxes.
// Painting and hit testing must both use these numbers, or clicks miss the drawn boxes.
CRect PaletteItemRect(int i) { return CRect(10, 15 + 46 * i, 35, 51 + 46 * i); }

// The index in the list is also the box position. For example, (20, 70) misses item 0, falls in
// item 1 and returns items[1], while (20, 55) lies in the gap and returns 0. That is why 0 cannot
// serve as a kind.
int PaletteItemAt(const std::vector<int>& items, CPoint pt)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (PaletteItemRect(static_cast<int>(i)).PtInRect(pt))
            return items[i];
    return 0;
}

// On a miss *pKind keeps its old value, so callers must look at the result first. *pbFlag is only
// ever set here, never cleared; a caller that reads it has to reset it beforehand.
BOOL HitTestPalette(const PaletteContext& ctx, int tab, int x, int y, int* pbFlag, int* pKind)
{
    // Compares the whole machine type, not just the series: 0x5100 has series 0x51 but is still
    // turned away from Aux onwards. Without a document this check is skipped and the series alone
    // decides what is listed.
    if (ctx.bHasDocument && ctx.wMachineType < 0x5188 && tab >= kPaletteTabAux)
        return FALSE;
    *pbFlag = 1;
    const int kind = PaletteItemAt(PaletteItemsFor(tab, ctx.nMode, ctx.Series()), CPoint(x, y));
    // By now the flag is already 1, so it tells that the tab was allowed, not that a box was hit.
    if (!kind)
        return FALSE;
    *pKind = kind;
    return TRUE;
}
