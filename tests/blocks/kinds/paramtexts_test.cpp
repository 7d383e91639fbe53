// Parameter texts beside the analog kinds and the weekly timer, read from the
// kinds' own settings.
#include "kindrig.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/latekinds.h"
#include "blocks/kinds/timers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Block position and pin pitch shared by the helper and the expected positions; changing one moves
// both sides of the comparison.
constexpr int kLeft = 300, kTop = 100, kPitch = 10;

// What one drawing left behind: the x of the last text drawn, the texts keyed by line number, and
// the full dump, which is printed when a comparison fails.
struct Drawn {
    int x = 0;
    std::map<int, CString> lines;
    std::string dump;
};

// Draws the parameter texts with characters 6 wide and 12 high, and turns each text's y back into
// a line number, so the tests can compare lines instead of coordinates.
Drawn DrawTexts(CBlockObj* b, BYTE series, int pin = 3)
{
    FakeDoc doc(DOC_MODE_FBD, series);
    CRecordingDC dc;
    b->m_ptPos = CPoint(kLeft, kTop);
    b->DrawParamTexts(&doc, &dc, pin, kPitch, 6, 12);
    Drawn d;
    d.dump = dc.Dump();
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
        d.x = r.pts[0].x;
        d.lines[(r.pts[0].y - (kTop + (pin + 1) * kPitch - 3)) / 12] = r.text;
    }
    return d;
}

// Measures with the same kind of recording surface that the texts are drawn on, so expected and
// drawn positions rest on the same font metrics.
int Width(const CString& text) { return CRecordingDC().GetTextExtent(text).cx; }

// Builds an analog kind with known scaling and the two set values a and b. Protection and
// retentivity are switched off explicitly, so a row that wants "-" or "Rem=on" sets them itself.
// The caller owns the returned block.
template <class T>
T* Analog(int type, double gain, int offset, int decimals, int a, int b)
{
    auto* k = new T(type);
    k->m_dGain = gain;
    k->m_nOffset = offset;
    k->m_nDecimals = decimals;
    k->m_nThreshold1 = a;
    k->m_nThreshold2 = b;
    k->m_bProtect = 0;
    k->m_bRetentive = 0;
    return k;
}

struct Row {
    const char* name;
    std::function<CBlockObj*()> make;
    BYTE series;
    std::map<int, const char16_t*> lines;
    const char16_t* measured; // x = left - width(measured) - 20
};

TEST(KindParamTexts, AnalogKindsShowScalingAndSetValues)
{
    // Static, so that the lambdas below can name them without a capture and the pointers stay
    // valid while the rows are drawn. Numbers 9007 and 9008 appear in the texts as B7 and B8.
    static CBlockObj ref7, ref8;
    ref7.m_nNumber = 9007;
    ref8.m_nNumber = 9008;
    // The gain is printed with two decimals in a field of five characters, so 1.5 gives " 1.50"
    // and 12.345 gives "12.35". The sign behind a text follows the protection setting: "+" for 0
    // and "-" for 1.
    const std::vector<Row> rows = {
        {"comparator", [] { return Analog<CBlockACOMP>(803, 1.5, -3, 2, 10, 20); }, 0x53,
         {{0, u"On=10"}, {1, u"Off=20"}, {2, u"Gain= 1.50+"}, {3, u"Offset=-3"}, {4, u"Point=2"}}, u"Gain= 1.50"},
        {"threshold trigger with both set values referenced",
         [] {
             auto* k = Analog<CBlockATHTRG>(804, 12.345, 0, 0, 1, 2);
             // With both references set, the texts show B7 and B8 and the set values 1 and 2 do
             // not appear.
             k->m_pRefBlock[0] = &ref7;
             k->m_pRefBlock[1] = &ref8;
             k->m_bProtect = 1;
             return k;
         },
         0x53, {{1, u"Gain=12.35-"}, {2, u"Offset=0"}, {3, u"On=B7"}, {4, u"Off=B8"}, {5, u"Point=0"}}, u"Gain=12.35"},
        {"amplifier", [] { return Analog<CBlockAAMP>(805, 0.25, 4, 1, 0, 0); }, 0x11,
         {{1, u"Gain= 0.25+"}, {2, u"Offset=4"}, {3, u"Point=1"}}, u"Gain= 0.25"},
        {"watchdog 0x53", [] { return Analog<CBlockAWDOG>(806, 1, 0, 0, 30, 40); }, 0x53,
         {{1, u"Threshold 1=30+"}, {2, u"Threshold 2=40"}, {3, u"Gain= 1.00"}, {4, u"Offset=0"}, {5, u"Point=0"}},
         u"Threshold 2=40"},
        {"watchdog 0x11 shows B twice", [] { return Analog<CBlockAWDOG>(806, 1, 0, 0, 30, 40); }, 0x11,
         {{1, u"Threshold 1=40+"}, {2, u"Threshold 2=40"}, {3, u"Gain= 1.00"}, {4, u"Offset=0"}, {5, u"Point=0"}},
         u"Threshold 2=40"},
        {"watchdog referenced",
         [] {
             auto* k = Analog<CBlockAWDOG>(806, 1, 0, 0, 30, 40);
             // Only the first threshold is referenced, so the row shows B7 next to the plain 40;
             // each reference replaces just its own value.
             k->m_pRefBlock[0] = &ref7;
             return k;
         },
         0x53,
         {{1, u"Threshold 1=B7+"}, {2, u"Threshold 2=40"}, {3, u"Gain= 1.00"}, {4, u"Offset=0"}, {5, u"Point=0"}},
         u"Threshold 2=40"},
        {"differential trigger", [] { return Analog<CBlockADTRG>(807, 2, 1, 0, 5, 6); }, 0x53,
         {{1, u"Gain= 2.00"}, {2, u"Offset=1"}, {3, u"On=5"}, {4, u"Delta=6"}}, u"Gain= 2.00"},
        {"multiplexer", [] {
             auto* k = Analog<CBlockAMUX>(816, 1, 0, 3, 0, 0);
             // The four values come from parameters 7, 16, 21 and 23, in that order. The 4 in the
             // last one stays hidden, because the reference in slot 3 puts B8 in its place.
             k->m_nPar[7] = 1, k->m_nPar[16] = 2, k->m_nPar[21] = 3, k->m_nPar[23] = 4;
             k->m_pRefBlock[3] = &ref8;
             return k;
         },
         0x53, {{1, u"V1=1+"}, {2, u"V2=2"}, {3, u"V3=3"}, {4, u"V4=B8"}, {5, u"Point=3"}}, u"V1=1"},
        {"ramp", [] {
             auto* k = Analog<CBlockARAMP>(817, 1, 0, 0, 100, 200);
             k->m_nPar[7] = 5, k->m_nPar[16] = 900, k->m_nPar[21] = 7;
             k->m_pRefBlock[1] = &ref8;
             return k;
         },
         0x53,
         {{0, u"Gain= 1.00+"}, {1, u"Offset=0"}, {2, u"Point=0"}, {3, u"Rate=5+"}, {4, u"maxL=900"}, {5, u"StSp=7"},
          {6, u"L1=100"}, {7, u"L2=B8"}},
         u"Gain= 1.00"},
        {"PI controller", [] {
             auto* k = Analog<CBlockPI>(818, 1, 0, 1, 50, 60);
             // The integral time is printed without leading zeros, so 2 minutes and 5 seconds give
             // "2:5m". Direction 1 is drawn as "-".
             k->m_dKc = 1.25, k->m_nTiMinutes = 2, k->m_nTiSeconds = 5, k->m_nDirection = 1;
             k->m_bRetentive = 1;
             return k;
         },
         0x53,
         {{0, u"Rem=on"}, {1, u"Gain= 1.00+"}, {2, u"Offset=0"}, {3, u"SP=50"}, {4, u"Mq=60"}, {5, u"KC= 1.25"},
          {6, u"TI=2:5m"}, {7, u"Dir=-"}, {8, u"Point=1"}},
         u"Gain= 1.00"},
    };
    // The trace names the row in every failure, since all rows share the same two checks.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBlockObj> b(row.make());
        const Drawn d = DrawTexts(b.get(), row.series);
        std::map<int, CString> want;
        for (const auto& [n, t] : row.lines)
            want[n] = CString(t);
        // Comparing whole maps catches extra and misplaced lines as well as wrong texts.
        EXPECT_EQ(d.lines, want) << d.dump;
        // The column is placed by the width of one chosen text plus a gap of 20. The sign is not
        // part of the measured text: the comparator draws "Gain= 1.50+" but is measured by "Gain=
        // 1.50".
        EXPECT_EQ(d.x, kLeft - Width(row.measured) - 20);
    }
}

TEST(KindParamTexts, MathematicInstructionLabelsItsFourthReferenceV4AndShowsItsFormula)
{
    CBlockObj ref;
    ref.m_nNumber = 9002;
    std::unique_ptr<CBlockAMATH> k(Analog<CBlockAMATH>(815, 1, 0, 0, 0, 0));
    k->m_pRefBlock[3] = &ref;
    Drawn d = DrawTexts(k.get(), 0x53);
    EXPECT_EQ(d.lines[4], CString(u"V4=B2"));
    CString formula;
    CStringArray tokens;
    k->GetFormulaTokens(&formula, tokens);
    // Must come before the comparison: indexing the map at a line that was not drawn creates an
    // empty string, which would equal an empty formula and let the test pass without any drawing.
    ASSERT_FALSE(formula.IsEmpty());
    EXPECT_EQ(d.lines[6], formula);
}

TEST(KindParamTexts, PwmShowsItsRangeOutputAndPeriod)
{
    const struct {
        // Output 4 means that the constructor's setting is left alone, and such a block is
        // expected to show "Disable"; 0 and 3 are written to the block and shown as Q0 and Q3.
        int output, protect;
        const char16_t *out, *period;
    } rows[] = {{4, 0, u"Out=Disable+", u"00:50s+"}, {0, 0, u"Out=Q0+", u"00:50s+"}, {3, 1, u"Out=Q3-", u"00:50s-"}};
    for (const auto& r : rows) {
        // The two set values are the range limits, lower first: 5 becomes RangeMin and 500
        // RangeMax, although the maximum is drawn on the upper line.
        std::unique_ptr<CBlockPWM> k(Analog<CBlockPWM>(819, 1, 0, 0, 5, 500));
        if (r.output != 4)
            k->m_nDirection = r.output;
        k->m_bProtect = r.protect;
        // Parameters 7 and 6 supply the two halves of the period, so 0 and 50 are drawn as 00:50.
        k->m_nPar[7] = 0, k->m_nPar[6] = 50, k->m_nPar[8] = 2;
        const Drawn d = DrawTexts(k.get(), 0x53);
        const std::map<int, CString> want{{0, u"RangeMax=500"}, {1, u"RangeMin=5"}, {2, r.out}, {3, r.period}};
        EXPECT_EQ(d.lines, want) << d.dump;
        // This kind is placed by a fixed count of 15 characters, not by a measured text: 300 - 15
        // * 6 = 210.
        EXPECT_EQ(d.x, kLeft - 15 * 6);
    }
}

// Expected drawing of a kind whose column depends on a fixed character count. With k = 14 and
// characters 6 wide, x is 300 - 84 = 216.
struct KindRow {
    const char* name;
    std::function<CBlockObj*()> make;
    int k; // x = left - k * character width
    std::map<int, const char16_t*> lines;
};

// Slave address and area are narrowed to a byte, so rows must keep them within 0 to 255. The port
// stays an int, which lets rows pass -1 or 7 as ports that do not exist.
template <class T>
T* Modbus(int type, int slave, int area, int port)
{
    auto* k = new T(type);
    k->m_nSlaveAddress = static_cast<BYTE>(slave);
    k->m_nArea = static_cast<BYTE>(area);
    k->m_nPort = port;
    return k;
}

// Source chooses between station, VM and diagnostic texts; the meaning of the other three
// arguments depends on it, as the rows show.
template <class T>
T* Wifi(int type, int source, int id, int blockType, int number)
{
    auto* k = new T(type);
    k->m_nWifiSource = source;
    k->m_nWifiId = id;
    k->m_nBlockType = blockType;
    k->m_nBlockNumber = number;
    return k;
}

// Draws each row's block once for series 0x53 and once for 0x11 and expects the same lines, so
// these texts must not depend on the series.
void RunKindRows(const std::vector<KindRow>& rows)
{
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBlockObj> b(row.make());
        std::map<int, CString> want;
        for (const auto& [n, t] : row.lines)
            want[n] = CString(t);
        for (BYTE series : {BYTE(0x53), BYTE(0x11)}) {
            const Drawn d = DrawTexts(b.get(), series);
            EXPECT_EQ(d.lines, want) << d.dump;
            // Without any text the recorded x keeps its initial 0, so the position is checked only
            // for rows that expect lines.
            if (!want.empty()) {
                EXPECT_EQ(d.x, kLeft - row.k * 6);
            }
        }
    }
}

TEST(KindParamTexts, ModbusMastersShowSlavePortAndFunction)
{
    RunKindRows({
        {"read on COM0", [] { return Modbus<CBlockMR>(813, 1, 0, 0); }, 14,
         {{0, u"Slave Addr=  1"}, {1, u"COM0(RS232)"}, {2, u"01 Read Coils(0x)"}}},
        {"read on COM1", [] { return Modbus<CBlockMR>(813, 17, 1, 1); }, 14,
         {{0, u"Slave Addr= 17"}, {1, u"COM1(RS485)"}, {2, u"02 Read Discrete Input(1x)"}}},
        {"read registers on COM2", [] { return Modbus<CBlockMR>(813, 255, 2, 2); }, 14,
         {{0, u"Slave Addr=255"}, {1, u"COM2(RS485)"}, {2, u"03 Read Holding Registers(4x)"}}},
        {"read input registers", [] { return Modbus<CBlockMR>(813, 2, 3, 0); }, 14,
         {{0, u"Slave Addr=  2"}, {1, u"COM0(RS232)"}, {2, u"04 Read Input Registers(3x)"}}},
        {"no port: both lines say so", [] { return Modbus<CBlockMR>(813, 1, 2, -1); }, 14,
         {{0, u"Slave Addr=  1"}, {1, u"No Setting"}, {2, u"No Setting"}}},
        {"a damaged port is no port", [] { return Modbus<CBlockMW>(814, 1, 0, 7); }, 14,
         {{0, u"Slave Addr=  1"}, {1, u"No Setting"}, {2, u"No Setting"}}},
        {"write single coil", [] { return Modbus<CBlockMW>(814, 3, 0, 1); }, 14,
         {{0, u"Slave Addr=  3"}, {1, u"COM1(RS485)"}, {2, u"05 Write Single Coil"}}},
        {"write single register", [] { return Modbus<CBlockMW>(814, 3, 1, 1); }, 14,
         {{0, u"Slave Addr=  3"}, {1, u"COM1(RS485)"}, {2, u"06 Write Single Register"}}},
        {"write multiple coils", [] { return Modbus<CBlockMW>(814, 3, 2, 1); }, 14,
         {{0, u"Slave Addr=  3"}, {1, u"COM1(RS485)"}, {2, u"15 Write Multiple Coils"}}},
        {"write multiple registers", [] { return Modbus<CBlockMW>(814, 3, 3, 2); }, 14,
         {{0, u"Slave Addr=  3"}, {1, u"COM2(RS485)"}, {2, u"16 Write Multiple Registers"}}},
        {"function outside the four leaves its line empty", [] { return Modbus<CBlockMW>(814, 3, 4, 0); }, 14,
         {{0, u"Slave Addr=  3"}, {1, u"COM0(RS232)"}}},
        {"TCP read on Ethernet", [] { return Modbus<CBlockTCPMR>(828, 9, 2, 0); }, 14,
         {{0, u"Slave ID=  9"}, {1, u"Ethernet 0"}, {2, u"03 Read Holding Registers(4x)"}}},
        {"TCP write on WiFi", [] { return Modbus<CBlockTCPMW>(829, 100, 1, 1); }, 14,
         {{0, u"Slave ID=100"}, {1, u"WiFi 1"}, {2, u"06 Write Single Register"}}},
    });
}

TEST(KindParamTexts, WifiBlocksShowStationAndBlockByTheirSource)
{
    // Station ids are stored from zero and shown from one, so id 6 reads ID7, while VM reads show
    // the id unchanged. The diagnostic row takes its station from the block type instead: 2 gives
    // ID3. The largest int must come out as 2147483648, so the increment has to be done in a wider
    // type than int.
    RunKindRows({
        {"digital read, station inputs", [] { return Wifi<CBlockWIFIIn>(824, 0, 0, 0, 5); }, 16,
         {{1, u"Station : WiFi ID1"}, {2, u"Block : I5"}}},
        {"digital read, station outputs", [] { return Wifi<CBlockWIFIIn>(824, 0, 6, 1, 3); }, 16,
         {{1, u"Station : WiFi ID7"}, {2, u"Block : Q3"}}},
        {"digital read, VM", [] { return Wifi<CBlockWIFIIn>(824, 1, 4, 0, 31); }, 16,
         {{1, u"WiFi ID4"}, {2, u"Block : VM31"}}},
        {"digital read, diagnostic", [] { return Wifi<CBlockWIFIIn>(824, 2, 0, 2, 0); }, 16,
         {{1, u"Diagnostic"}, {2, u"WiFi ID3 communication status"}}},
        {"digital write, station", [] { return Wifi<CBlockWIFIOut>(825, 0, 1, 0, 2); }, 16,
         {{1, u"Station : WiFi ID2"}, {2, u"Block : Q2"}}},
        {"digital write, VM has no station line", [] { return Wifi<CBlockWIFIOut>(825, 1, 1, 0, 7); }, 16,
         {{2, u"Block : VM7"}}},
        {"digital write, diagnostic shows nothing", [] { return Wifi<CBlockWIFIOut>(825, 2, 1, 0, 7); }, 16, {}},
        {"analog read, station inputs", [] { return Wifi<CBlockWIFIAI>(826, 0, 2, 0, 1); }, 16,
         {{1, u"Station : WiFi ID3"}, {2, u"Block : AI1"}}},
        {"analog read, station outputs", [] { return Wifi<CBlockWIFIAI>(826, 0, 2, 1, 1); }, 16,
         {{1, u"Station : WiFi ID3"}, {2, u"Block : AQ1"}}},
        {"analog read, VM", [] { return Wifi<CBlockWIFIAI>(826, 1, 0, 0, 9); }, 16,
         {{1, u"WiFi ID0"}, {2, u"Block : VAM9"}}},
        {"analog write, station", [] { return Wifi<CBlockWIFIAOut>(827, 0, 3, 0, 4); }, 16,
         {{1, u"Station : WiFi ID4"}, {2, u"Block : AQ4"}}},
        {"analog write, VM", [] { return Wifi<CBlockWIFIAOut>(827, 1, 3, 0, 4); }, 16, {{2, u"Block : VAM4"}}},
        {"damaged id stays defined", [] { return Wifi<CBlockWIFIIn>(824, 0, 2147483647, 0, -1); }, 16,
         {{1, u"Station : WiFi ID2147483648"}, {2, u"Block : I-1"}}},
    });
}

TEST(KindParamTexts, PulseOutputMovPowerMeterAndConstant)
{
    // The rows with untouched blocks also pin the constructor defaults, such as RAM0/RAM1 for the
    // power meter. The last row gives a plain block the power meter's type number 889 and expects
    // no text, so the number alone must not be enough to treat a block as that kind.
    RunKindRows({
        {"AB-phase output defaults", [] { return new CBlockABPO(887); }, 19,
         {{0, u"OutPin sel=Q0+Q1"}, {1, u"Mode=A/B Phase"}}},
        {"AB-phase output Q2+Q3 CW/CCW",
         [] {
             auto* k = new CBlockABPO(887);
             // Output pin setting 1 selects the pair Q2+Q3 and mode 1 selects CW/CCW; with both at
             // their defaults the block shows Q0+Q1 and A/B Phase.
             k->m_nOutputPin = 1, k->m_nMode = 1;
             return k;
         },
         19, {{0, u"OutPin sel=Q2+Q3"}, {1, u"Mode=CW/CCW"}}},
        {"AB-phase output pulse/direction",
         [] {
             auto* k = new CBlockABPO(887);
             k->m_nMode = 2;
             return k;
         },
         19, {{0, u"OutPin sel=Q0+Q1"}, {1, u"Mode=Pulse/Direction"}}},
        {"MOV to an analog flag",
         [] {
             auto* k = new CBlockMOV(888);
             k->m_nDestOffset = 12;
             return k;
         },
         17, {{0, u"Move to : AM12"}}},
        {"MOV to a retentive analog flag",
         [] {
             auto* k = new CBlockMOV(888);
             // Area 1 is the retentive range, shown as RAM; the row before leaves the area at its
             // default and gets AM.
             k->m_nDestArea = 1, k->m_nDestOffset = 3;
             return k;
         },
         17, {{0, u"Move to : RAM3"}}},
        {"power meter defaults", [] { return new CBlockPowerMeter(889); }, 19,
         {{2, u"Primary Current=30"}, {3, u"Voltage=220"}, {4, u"Amplfier=1.000"}, {5, u"Interval=5(min)"},
          {6, u"Move to : RAM0/RAM1"}}},
        {"power meter into analog flags",
         [] {
             auto* k = new CBlockPowerMeter(889);
             // The meter names two neighbouring targets, so offset 10 reads AM10/AM11. The
             // amplifier is printed with three decimals, 2.5 as 2.500.
             k->m_nDataArea = 0, k->m_nDataOffset = 10, k->m_fAmplifier = 2.5f, k->m_nInterval = 15;
             return k;
         },
         19,
         {{2, u"Primary Current=30"}, {3, u"Voltage=220"}, {4, u"Amplfier=2.500"}, {5, u"Interval=15(min)"},
          {6, u"Move to : AM10/AM11"}}},
        {"constant",
         [] {
             auto* k = new CBlockConst(890);
             // The lowest 16-bit value checks that the sign and all five digits are shown.
             k->m_nConstant = -32768;
             return k;
         },
         19, {{2, u"Constant number=-32768"}}},
        {"plain block of a late kind's code has no settings to show", [] { return new CBlockObj(889, 4); }, 19, {}},
    });
}

TEST(KindParamTexts, WeeklyTimerShowsEachCam)
{
    CBlockWT wt(410);
    wt.m_bProtect = 0;
    // Cam 1: Monday to Friday 07:30 to 17:05; cam 2 off time only; cam 3 no day.
    for (int d = 1; d <= 5; ++d)
        wt.m_bWeekDay[0][d] = 1;
    wt.m_nOnTime[0][0] = 7, wt.m_nOnTime[0][1] = 30, wt.m_bOnUnset[0] = 0;
    wt.m_nOffTime[0][0] = 17, wt.m_nOffTime[0][1] = 5, wt.m_bOffUnset[0] = 0;
    // Day 0 is Sunday and day 6 Saturday, so this cam reads "S-----S". Its on time is never set
    // and stays "--:--".
    wt.m_bWeekDay[1][0] = 1, wt.m_bWeekDay[1][6] = 1;
    wt.m_nOffTime[1][0] = 9, wt.m_bOffUnset[1] = 0;
    // The on time is set, but a cam without any day shows "--:--" for both times all the same.
    wt.m_nOnTime[2][0] = 8, wt.m_bOnUnset[2] = 0;
    const Drawn d = DrawTexts(&wt, 0x53, 2);
    const std::map<int, CString> want{{0, u"+"},       {1, u"-MTWTF-"}, {2, u"07:30h"}, {3, u"17:05h"},
                                      {4, u"S-----S"}, {5, u"--:--"},   {6, u"09:00h"}, {7, u"-------"},
                                      {8, u"--:--"},   {9, u"--:--"}};
    EXPECT_EQ(d.lines, want) << d.dump;
    EXPECT_EQ(d.x, kLeft - 8 * 6);
    // The same timer draws nothing when asked for pin 1; its texts belong to pin 2 here.
    EXPECT_TRUE(DrawTexts(&wt, 0x53, 1).lines.empty());
}

} // namespace
