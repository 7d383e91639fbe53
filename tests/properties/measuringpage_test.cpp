// The measuring-range group of the analog pages and the analog comparator
// page on a real view: the roundings of the scaling, sensor changes, the
// PT100 presets, the threshold rows by kind and series, references, and OK
// and Apply giving the same block.
#include "kindpage_harness.h"

#include "blocks/connectline.h"
#include "blocks/kinds/analog.h"
#include "properties/pages/comparatorpage.h"
#include "resources/property_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using namespace measuring;

// The two signs are rounded differently, so a change has to be checked on both: a positive value
// goes to the nearer ten with 5 going up, while the negative rows lose their last digit toward
// zero.
TEST(MeasuringArithmetic, Roundings)
{
    // 1234 drops to 1230 and 1235 climbs to 1240, but -1236 gives -1230 although -1240 is nearer,
    // and -5 gives 0.
    const struct {
        int t, tens;
    } tens[] = {{1234, 1230}, {1235, 1240}, {1239, 1240}, {0, 0}, {-1234, -1230}, {-1236, -1230}, {-5, 0}};
    for (const auto& c : tens)
        EXPECT_EQ(TensRound(c.t), c.tens) << c.t;
    EXPECT_EQ(IntegerRound(2.45), 2);
    // A half goes toward the larger number: 2.5 gives 3 and -1.5 gives -1, where std::lround would
    // give -2.
    EXPECT_EQ(IntegerRound(2.5), 3);
    EXPECT_EQ(IntegerRound(-1.5), -1);
    int remainder = 0;
    // The rounding also reports the thousandths digit it took away: 1.234 becomes 1.23 with a
    // remainder of 4. At 1.235 that digit is 5 and the gain goes up to 1.24.
    EXPECT_DOUBLE_EQ(GainToHundredths(1.234, &remainder), 1.23);
    EXPECT_EQ(remainder, 4);
    EXPECT_DOUBLE_EQ(GainToHundredths(1.235, &remainder), 1.24);
    EXPECT_EQ(DecimalsExample(4), CString());
}

// The decimals examples against a table python3 makes with C-style formatting.
TEST(MeasuringArithmetic, DecimalsExamplesMatchTheFormattedTable)
{
    const std::string cmd = std::string("/usr/bin/python3 ") + QF_TEST_DATA + "/properties/make_decimals_examples.py";
    std::string out;
    // When the pipe cannot be opened, out stays empty and the comparison at the end fails, because
    // expected holds four lines.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    std::string expected;
    // One line for each of 0 to 3 decimals, in the order and with the newline the script must
    // print, since the whole text is compared at once.
    for (int d = 0; d < 4; ++d)
        expected += DecimalsExample(d).ToUtf8() + "\n";
    EXPECT_EQ(out, expected);
}

// The presets are the sensor's range, -50 to 200 degrees Celsius, in the
// chosen unit (F = 1.8 C + 32) and resolution (x 0.1 counts tenths).
TEST(MeasuringArithmetic, Pt100PresetsFollowTheSensorsRange)
{
    for (int unit : {0, 1}) {
        for (int resolution : {0, 1}) {
            // -50 degrees Celsius becomes -58 in Fahrenheit and -580 in tenths of a degree; 200
            // becomes 392 and 3920. The factor 10 has to come last, or the added 32 would count as
            // 3.2 degrees.
            auto degrees = [&](double c) { return (unit ? 1.8 * c + 32 : c) * (resolution ? 10 : 1); };
            const Pt100Preset p = Pt100PresetOf(unit, resolution);
            EXPECT_EQ(p.minimum, std::lround(degrees(-50))) << unit << resolution;
            EXPECT_EQ(p.maximum, std::lround(degrees(200))) << unit << resolution;
            EXPECT_EQ(p.offset, p.minimum);
            // The gain spreads the range over 1000 steps: Celsius in whole degrees gives (200 +
            // 50) / 1000 = 0.25, or 25 hundredths, and Fahrenheit in tenths (3920 + 580) / 1000 =
            // 4.5, or 450 hundredths.
            EXPECT_NEAR(p.gain, (p.maximum - p.minimum) / 1000.0, 1e-9);
            EXPECT_EQ(p.hundredths, std::lround(p.gain * 100));
        }
    }
    // A stored unit or resolution outside the radios takes the first row.
    EXPECT_EQ(Pt100PresetOf(7, 1).minimum, -50);
    // One value outside the radios discards the other as well: unit 1 in whole degrees would give
    // 392, yet the maximum is the 200 of the Celsius row.
    EXPECT_EQ(Pt100PresetOf(1, -1).maximum, 200);
}

// The tests seed a block's fields directly, open its property sheet, edit the controls and read
// the block back. Expectations inside a sheet callback see the page before it closes; those after
// it see what was stored.
class ComparatorPageTest : public KindPageHarness {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        // Types 803 to 807 are the kinds whose pages are opened, and 608 is the input that one
        // test wires to the comparator. Blocks are looked up by type, so each type stands here
        // once.
        return {{803, 100, 100}, {804, 100, 250}, {805, 300, 100}, {806, 300, 250},
                {807, 500, 100}, {300, 500, 250}, {608, 20, 100}};
    }
    CBlockAnalog* Analog(int type) { return dynamic_cast<CBlockAnalog*>(FirstOfType(type)); }
    // The four faces of the range as the page shows them.
    struct Faces {
        // Initialised by position as minimum, maximum, offset, gain. SetRange takes the gain
        // before the offset, so the last two change places between them.
        int min, max, offset;
        double gain;
    };
    static Faces FacesOf(CWnd* page)
    {
        // An empty field counts as 0. strtod reads the gain and the whole numbers alike, and the
        // three integer faces are then cut to int.
        auto number = [&](UINT id) {
            CString t = Text(page, id);
            return t.IsEmpty() ? 0.0 : std::strtod(t.ToUtf8().c_str(), nullptr);
        };
        return {static_cast<int>(number(IDC_ANALOG_MIN)), static_cast<int>(number(IDC_ANALOG_MAX)),
                static_cast<int>(number(IDC_ANALOG_OFFSET)), number(IDC_ANALOG_GAIN)};
    }
    // Gives the field the focus before changing its text, as a user's typing would; it is used
    // where the effect of one range field on the others is tested.
    static void Type(CWnd* page, UINT id, const CString& text)
    {
        Item(page, id)->SetFocus();
        SetText(page, id, text);
    }
    // The sensor constant doubles as the position in the list, so the constants and the entries
    // must keep the same order.
    static void ChooseSensor(CWnd* page, int sensor) { Choose(page, IDC_ANALOG_SENSOR, sensor); }
    // Writes the fields as given, with no rounding or limit, so the numbers should already fit the
    // sensor's map. For 4 ... 20 mA with maximum 800 and gain 1.0 that means offset 800 - 1000 =
    // -200 and minimum 800 - 800 = 0.
    void SetRange(CBlockAnalog* a, int sensor, int min, int max, double gain, int offset)
    {
        a->m_nSensor = sensor;
        a->m_nRangeMin = min;
        a->m_nRangeMax = max;
        a->m_dGain = gain;
        a->m_nOffset = offset;
    }
    // A typed sequence on the comparator's page, then OK; the block's range.
    CBlockAnalog* RunModal(const std::function<void(CParamPage*)>& edit)
    {
        // The number serves as the key across the sheet: the block is looked up with it again
        // after OK instead of through an older pointer.
        const int number = Analog(803)->m_nNumber;
        OpenModal(Block(number), [&](CPropertySheet& sheet) {
            // The edits and OK share one callback, so whatever edit checks is the page's state
            // before the values are stored.
            edit(Page(sheet));
            sheet.PressButton(PSBTN_OK);
        });
        return dynamic_cast<CBlockAnalog*>(Block(number));
    }
};

// The Part's own examples of the scaling, by modal OK.
TEST_F(ComparatorPageTest, ScalingExamples)
{
    // A maximum that is no whole number of hundredths of gain snaps to the rounded gain.
    for (auto [typed, gain, settled] : {std::tuple{u"1234", 1.23, 1230}, std::tuple{u"1235", 1.24, 1240}}) {
        SetRange(Analog(803), kVolt10, 0, 1000, 1.0, 0);
        // typed and gain are structured bindings, which a C++17 lambda cannot capture by name; the
        // init captures make copies of them.
        CBlockAnalog* a = RunModal([&, typed = typed, gain = gain](CParamPage* page) {
            Type(page, IDC_ANALOG_MAX, typed);
            EXPECT_DOUBLE_EQ(FacesOf(page).gain, gain);
        });
        EXPECT_DOUBLE_EQ(a->m_dGain, gain);
        // A typed 1234 asks for a gain of 1.234, which is rounded to 1.23 and stored with the
        // maximum 0 + 1000 * 1.23 = 1230; 1235 gives 1.24 and 1240.
        EXPECT_EQ(a->m_nRangeMax, settled);
        EXPECT_EQ(a->m_nRangeMin, 0);
        EXPECT_EQ(a->m_nOffset, 0);
    }

    // 4 ... 20 mA: the range 0 to 1000 is gain 1.25 and offset -250.
    SetRange(Analog(803), kMilliAmp4To20, 0, 800, 1.0, -200);
    CBlockAnalog* a = RunModal([](CParamPage* page) {
        Type(page, IDC_ANALOG_MIN, u"0");
        Type(page, IDC_ANALOG_MAX, u"1000");
    });
    // The range covers 800 of the 1000 steps: (1000 - 0) / 800 = 1.25, and the offset is 1000 -
    // 1000 * 1.25 = -250, the value the line would have at 0 mA.
    EXPECT_DOUBLE_EQ(a->m_dGain, 1.25);
    EXPECT_EQ(a->m_nOffset, -250);
    EXPECT_EQ(a->m_nRangeMax, 1000);

    // A gain that pushes the range past its limit is pulled back to what the held range allows.
    SetRange(Analog(803), kVolt10, -10000, -9000, 1.0, -10000);
    a = RunModal([](CParamPage* page) {
        Type(page, IDC_ANALOG_GAIN, u"-1");
        // From the offset -10000 a gain of -1 would put the maximum at -11000, so the page shows
        // the limit instead.
        EXPECT_EQ(FacesOf(page).max, -10000);
    });
    // The gain follows from the range held at the limit: (-10000 + 10000) / 1000 = 0.
    EXPECT_DOUBLE_EQ(a->m_dGain, 0.0);
    EXPECT_EQ(a->m_nRangeMax, -10000);
}

TEST_F(ComparatorPageTest, SensorChanges)
{
    // The first five values seed the block, the sensors are chosen one after another in a single
    // sheet, and expected is what the page and then the block must show.
    struct Case {
        int sensor, min, max, offset;
        double gain;
        std::vector<int> sensors;
        Faces expected;
    };
    // A change to 4 ... 20 mA divides the range by 800. Third row: 9000 / 800 = 11.25 exceeds the
    // gain limit 10; the offset 9000 - 11250 = -2250 stays and gives maximum -2250 + 10000 = 7750
    // and minimum 7750 - 8000 = -250. Fourth row: 250 / 800 rounds to 0.31 and the offset 200 -
    // 312.5 to -112, so the maximum is -112 + 310 = 198 and the minimum 198 - 248 = -50.
    const Case cases[] = {
        {kVolt10, 0, 1000, 0, 1.0, {kMilliAmp4To20}, {0, 1000, -250, 1.25}},
        {kVolt10, 0, 1000, 0, 1.0, {kMilliAmp4To20, kVolt10}, {0, 1000, 0, 1.0}},
        {kVolt10, 0, 9000, 0, 9.0, {kMilliAmp4To20}, {-250, 7750, -2250, 10.0}},
        {kVolt10, 0, 1000, 0, 1.0, {kPt100, kMilliAmp4To20}, {-50, 198, -112, 0.31}},
        {kVolt10, 0, 1000, 0, 1.0, {kNoSensor, kMilliAmp20}, {0, 1000, 0, 1.0}},
    };
    for (const Case& c : cases) {
        SetRange(Analog(803), c.sensor, c.min, c.max, c.gain, c.offset);
        // Both settings go back to 0, so that a PT100 choice starts from Celsius and whole
        // degrees, the -50 to 200 the fourth row is worked from.
        Analog(803)->m_nScaleSetting1 = 0;
        Analog(803)->m_nScaleSetting2 = 0;
        CBlockAnalog* a = RunModal([&](CParamPage* page) {
            // Each choice starts from the numbers the one before it left, so the order in sensors
            // matters.
            for (int s : c.sensors)
                ChooseSensor(page, s);
            const Faces f = FacesOf(page);
            EXPECT_EQ(f.min, c.expected.min) << c.sensors.back();
            EXPECT_EQ(f.max, c.expected.max) << c.sensors.back();
            EXPECT_EQ(f.offset, c.expected.offset) << c.sensors.back();
            EXPECT_DOUBLE_EQ(f.gain, c.expected.gain) << c.sensors.back();
        });
        EXPECT_EQ(a->m_nSensor, c.sensors.back());
        EXPECT_EQ(a->m_nRangeMin, c.expected.min);
        EXPECT_EQ(a->m_nRangeMax, c.expected.max);
        EXPECT_EQ(a->m_nOffset, c.expected.offset);
        EXPECT_DOUBLE_EQ(a->m_dGain, c.expected.gain);
    }

    // PT100 in Fahrenheit and tenths: the preset, all four fields disabled.
    SetRange(Analog(803), kVolt10, 0, 1000, 1.0, 0);
    CBlockAnalog* a = RunModal([](CParamPage* page) {
        ChooseSensor(page, kPt100);
        EXPECT_TRUE(Shown(page, IDC_ANALOG_UNIT_GROUP));
        Click(page, IDC_ANALOG_FAHRENHEIT);
        Click(page, IDC_ANALOG_RES_01);
        const Faces f = FacesOf(page);
        EXPECT_EQ(f.min, -580);
        EXPECT_EQ(f.max, 3920);
        EXPECT_EQ(f.offset, -580);
        EXPECT_DOUBLE_EQ(f.gain, 4.5);
        for (UINT id : {IDC_ANALOG_MIN, IDC_ANALOG_MAX, IDC_ANALOG_GAIN, IDC_ANALOG_OFFSET})
            EXPECT_FALSE(Item(page, id)->IsWindowEnabled()) << id;
    });
    EXPECT_EQ(a->m_nScaleSetting1, 1);
    EXPECT_EQ(a->m_nScaleSetting2, 1);
    EXPECT_EQ(a->m_nRangeMax, 3920);

    // "No sensor": gain and offset alone, in the range row's place.
    RunModal([](CParamPage* page) {
        CRect rangeRow;
        // The place of the minimum field is taken before the sensor changes, since afterwards that
        // field is hidden and the gain field stands there.
        Item(page, IDC_ANALOG_MIN)->GetWindowRect(&rangeRow);
        ChooseSensor(page, kNoSensor);
        EXPECT_FALSE(Shown(page, IDC_ANALOG_MIN));
        EXPECT_FALSE(Shown(page, IDC_ANALOG_RANGE_GROUP));
        EXPECT_TRUE(Shown(page, IDC_ANALOG_GAIN));
        CRect gain;
        Item(page, IDC_ANALOG_GAIN)->GetWindowRect(&gain);
        EXPECT_EQ(gain.TopLeft(), rangeRow.TopLeft());
    });
}

// Typed sequences and sensor changes end, after OK and after every Apply of
// one open sheet, on the sensor's map: 0 ... 10 V and 0 ... 20 mA Minimum =
// Offset, Maximum = Offset + 1000 Gain; 4 ... 20 mA Offset = Maximum - 1000
// Gain, Minimum = Maximum - 800 Gain.
TEST_F(ComparatorPageTest, EveryOkAndApplyLeavesTheSensorsMap)
{
    // A fixed seed lets a failing round come back on the next run; the trace in expectMap then
    // names the round and its numbers.
    std::mt19937 random(2412);
    const UINT fields[] = {IDC_ANALOG_MIN, IDC_ANALOG_MAX, IDC_ANALOG_GAIN, IDC_ANALOG_OFFSET};
    // random is captured by reference, so the std::function copies made for RunModal go on drawing
    // from one generator instead of repeating the same edits.
    auto edits = [&](CParamPage* page) {
        const int steps = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < steps; ++s) {
            const int what = static_cast<int>(random() % 5);
            if (what == 4) {
                ChooseSensor(page, static_cast<int>(random() % 3));
                continue;
            }
            CString text;
            // Gains run from 0.00 to 9.99 and the other fields from -1000 to 4999. A change to 4
            // ... 20 mA can still ask for a gain above 10, as 9990 / 800 is more than 12; the last
            // check in expectMap covers that.
            if (fields[what] == IDC_ANALOG_GAIN)
                text.Format(u"%d.%02d", static_cast<int>(random() % 10), static_cast<int>(random() % 100));
            else
                text.Format(u"%d", static_cast<int>(random() % 6000) - 1000);
            Type(page, fields[what], text);
        }
    };
    auto expectMap = [](const CBlockAnalog* a, const char* way, int round) {
        const double g = a->m_dGain;
        SCOPED_TRACE(testing::Message() << way << " round " << round << " sensor " << a->m_nSensor << " min "
                                        << a->m_nRangeMin << " max " << a->m_nRangeMax << " offset " << a->m_nOffset
                                        << " gain " << g);
        if (a->m_nSensor == kMilliAmp4To20) {
            // One unit of slack, since offset and range are whole numbers while the product with
            // the gain is a double.
            EXPECT_LE(std::fabs(a->m_nOffset - (a->m_nRangeMax - 1000 * g)), 1.0);
            EXPECT_LE(std::fabs(a->m_nRangeMin - (a->m_nRangeMax - 800 * g)), 1.0);
        } else {
            // Minimum and offset are the same number on this map, so no slack is given.
            EXPECT_EQ(a->m_nRangeMin, a->m_nOffset);
            EXPECT_LE(std::fabs(a->m_nRangeMax - (a->m_nOffset + 1000 * g)), 1.0);
        }
        EXPECT_LE(std::fabs(g), 10.0);
    };
    // Nothing is reset between rounds: each one builds on the range and sensor the former one
    // stored.
    for (int round = 0; round < 30; ++round)
        expectMap(RunModal(edits), "OK", round);

    const int number = Analog(803)->m_nNumber;
    CAllPropertySheet* sheet = OpenModeless(Block(number));
    ASSERT_NE(sheet, nullptr);
    // One sheet stays open for all 30 rounds, so after each Apply the page has to go on correctly
    // from the settled numbers.
    for (int round = 0; round < 30; ++round) {
        edits(sheet->m_pMainPage);
        sheet->PressButton(PSBTN_APPLYNOW);
        expectMap(dynamic_cast<CBlockAnalog*>(Block(number)), "Apply", round);
    }
    sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(ComparatorPageTest, ThresholdRowsByKindAndSeries)
{
    struct Case {
        int type;
        WORD machine;
        BOOL on, off, buttons;
        // Null where the Off row is hidden and there is no text to compare.
        const char16_t* offLabel;
    };
    // On 0x2188 the reference buttons are hidden for both kinds tried, and 806 keeps a single row
    // named as a difference; on 0x5388 it has two rows with buttons. 805 has no threshold row, and
    // 807 has both rows without buttons.
    const Case cases[] = {
        {803, 0x5388, TRUE, TRUE, TRUE, u"Off"},
        {805, 0x5388, FALSE, FALSE, FALSE, nullptr},
        {806, 0x2188, FALSE, TRUE, FALSE, u"Threshold(difference)"},
        {806, 0x5388, TRUE, TRUE, TRUE, u"Threshold 2(lower: -)"},
        {807, 0x5388, TRUE, TRUE, FALSE, u"Differential"},
        {803, 0x2188, TRUE, TRUE, FALSE, u"Off"},
    };
    for (const Case& c : cases) {
        // Set before the sheet opens, so that the page is built for the series of this row.
        m_pDoc->m_Machine.MachineType = c.machine;
        OpenModal(FirstOfType(c.type), [&](CPropertySheet& sheet) {
            CParamPage* page = Page(sheet);
            ASSERT_NE(dynamic_cast<CAnalogComparator*>(page), nullptr);
            EXPECT_EQ(Shown(page, IDC_ANALOG_ON), c.on) << c.type;
            EXPECT_EQ(Shown(page, IDC_ANALOG_OFF), c.off) << c.type;
            EXPECT_EQ(Shown(page, IDC_ANALOG_ON_REFERENCE), c.buttons) << c.type;
            EXPECT_EQ(Shown(page, IDC_ANALOG_OFF_REFERENCE), c.buttons) << c.type;
            if (c.offLabel) {
                EXPECT_EQ(Text(page, IDC_ANALOG_OFF_LABEL), CString(c.offLabel)) << c.type;
            }
            EXPECT_EQ(Shown(page, IDC_PAGE_RETENTIVITY), c.type == 806 && c.machine >= 0x5100) << c.type;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    m_pDoc->m_Machine.MachineType = 0x2188;
    // The watchdog's threshold holds 0 to 20000, the others -20000 to 20000.
    OpenModal(FirstOfType(806), [&](CPropertySheet& sheet) {
        SetText(Page(sheet), IDC_ANALOG_OFF, u"-5");
        EXPECT_EQ(Text(Page(sheet), IDC_ANALOG_OFF), CString(u"0"));
        sheet.PressButton(PSBTN_CANCEL);
    });
    OpenModal(FirstOfType(803), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        SetText(page, IDC_ANALOG_ON, u"-25000");
        EXPECT_EQ(Text(page, IDC_ANALOG_ON), CString(u"-20000"));
        SetText(page, IDC_ANALOG_MAX, u"25000");
        EXPECT_EQ(Text(page, IDC_ANALOG_MAX), CString(u"20000"));
        SetText(page, IDC_ANALOG_DECIMALS, u"2");
        EXPECT_EQ(Text(page, IDC_ANALOG_DECIMALS_EXAMPLE), CString(u"+123.45"));
        // Three decimals is the highest setting, in step with DecimalsExample, which has no text
        // for 4.
        SetText(page, IDC_ANALOG_DECIMALS, u"7");
        EXPECT_EQ(Text(page, IDC_ANALOG_DECIMALS), CString(u"3"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// A referenced threshold keeps its block and stores 0; the other row drops
// its block and its list returns to the first entry. The button that was
// clicked counts, wherever the focus is.
TEST_F(ComparatorPageTest, ReferencedThresholds)
{
    CBlockAnalog* a = Analog(803);
    a->m_nThreshold1 = 300;
    a->m_nThreshold2 = 200;
    const int number = a->m_nNumber;
    OpenModal(a, [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        ASSERT_TRUE(Item(page, IDC_ANALOG_ON_REFERENCE)->IsWindowEnabled());
        // The focus goes to another control on purpose: a handler that asked for the focused
        // control would not find the button.
        Item(page, IDC_PAGE_BLOCK_NAME)->SetFocus();
        Click(page, IDC_ANALOG_ON_REFERENCE);
        EXPECT_TRUE(Shown(page, IDC_ANALOG_ON_REF_BLOCK));
        EXPECT_FALSE(Shown(page, IDC_ANALOG_ON));
        EXPECT_FALSE(Shown(page, IDC_ANALOG_OFF_REF_BLOCK));
        // The second entry is taken because the first is where an unused list rests.
        Choose(page, IDC_ANALOG_ON_REF_BLOCK, 1);
        sheet.PressButton(PSBTN_OK);
    });
    a = dynamic_cast<CBlockAnalog*>(Block(number));
    ASSERT_NE(a->m_pRefBlock[0], nullptr);
    EXPECT_NE(a->m_pRefBlock[0], a);
    EXPECT_EQ(a->RefInUse(0), 1);
    // The typed 300 is gone once a block supplies the value; the off row was not touched and keeps
    // its 200.
    EXPECT_EQ(a->m_nThreshold1, 0);
    EXPECT_EQ(a->m_pRefBlock[1], nullptr);
    EXPECT_EQ(a->m_nThreshold2, 200);
    // Kept for the check after the round trip: the reference must point at the very same object,
    // not at an equal block.
    CBlockObj* referenced = a->m_pRefBlock[0];

    // Opened again: the list shows the block; Apply in simulation stores the same.
    ExpectRoundTrip(number);
    EXPECT_EQ(dynamic_cast<CBlockAnalog*>(Block(number))->m_pRefBlock[0], referenced);

    // Switched off again, the typed value comes back and no block stays.
    OpenModal(Block(number), [&](CPropertySheet& sheet) {
        CParamPage* page = Page(sheet);
        EXPECT_TRUE(Shown(page, IDC_ANALOG_ON_REF_BLOCK));
        Click(page, IDC_ANALOG_ON_REFERENCE);
        SetText(page, IDC_ANALOG_ON, u"450");
        sheet.PressButton(PSBTN_OK);
    });
    a = dynamic_cast<CBlockAnalog*>(Block(number));
    EXPECT_EQ(a->m_pRefBlock[0], nullptr);
    EXPECT_EQ(a->RefInUse(0), 0);
    EXPECT_EQ(a->m_nThreshold1, 450);
}

// OK and Apply carry the new range to the analog input that feeds the block.
TEST_F(ComparatorPageTest, TheFeedingInputTakesTheNewRange)
{
    CBlockObj* ai = FirstOfType(608);
    CBlockAnalog* cmp = Analog(803);
    ai->m_bAutoRange = 1;
    // The connection is built by hand: pin 0 of the comparator meets the first output of the input
    // block. The pointer goes into the document's line list and is not deleted here.
    auto* line = new CConnectLineObj;
    line->m_pBlock1 = cmp;
    line->m_nPin1 = 0;
    line->m_pBlock2 = ai;
    line->m_nPin2 = BLOCK_FIRST_OUTPUT;
    line->m_ptStart = CPoint(100, 110);
    line->m_ptEnd = CPoint(60, 110);
    line->m_route.Add(line->m_ptEnd);
    line->m_route.Add(line->m_ptStart);
    m_pDoc->m_lineList.AddTail(line);
    // The source number states the same connection a second time, so it has to agree with
    // m_pBlock2 above.
    cmp->m_nSource[0] = ai->m_nNumber;
    const int number = cmp->m_nNumber, input = ai->m_nNumber;
    RunModal([](CParamPage* page) { Type(page, IDC_ANALOG_MAX, u"500"); });
    EXPECT_EQ(Block(input)->m_nSimMax, 500);

    CAllPropertySheet* sheet = OpenModeless(Block(number));
    ASSERT_NE(sheet, nullptr);
    Type(sheet->m_pMainPage, IDC_ANALOG_MAX, u"300");
    sheet->PressButton(PSBTN_APPLYNOW);
    // Checked while the sheet is still open, so it is Apply that carried the 300 over and not the
    // closing.
    EXPECT_EQ(Block(input)->m_nSimMax, 300);
    sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(ComparatorPageTest, RoundTripAndBothWays)
{
    for (int type : {803, 804, 805, 806, 807})
        ExpectRoundTrip(FirstOfType(type)->m_nNumber);
    // A page the page wrote itself comes back the same too.
    CBlockAnalog* a = Analog(806);
    // These numbers already satisfy the 4 ... 20 mA map, 7750 - 10000 = -2250 and 7750 - 8000 =
    // -250, so the page has nothing to settle.
    SetRange(a, kMilliAmp4To20, -250, 7750, 10.0, -2250);
    a->m_nThreshold1 = 40;
    a->m_nDecimals = 2;
    ExpectRoundTrip(a->m_nNumber);

    const int number = Analog(803)->m_nNumber;
    auto [modal, applied] = BothWays(number, [](CParamPage* page) {
        ChooseSensor(page, kMilliAmp4To20);
        Type(page, IDC_ANALOG_MAX, u"1234");
        SetText(page, IDC_ANALOG_OFF, u"-77");
        SetText(page, IDC_ANALOG_DECIMALS, u"1");
        SetText(page, IDC_PAGE_BLOCK_NAME, u"Level");
        Click(page, IDC_PAGE_PROTECTION);
    });
    // Equal results could also mean that neither way stored anything; the field checks below rule
    // that out.
    EXPECT_EQ(applied, modal);
    a = dynamic_cast<CBlockAnalog*>(Block(number));
    EXPECT_EQ(a->m_nSensor, kMilliAmp4To20);
    EXPECT_EQ(a->m_nThreshold2, -77);
    EXPECT_EQ(a->m_nDecimals, 1);
    EXPECT_EQ(a->m_bProtect, 1);
}

// Every kind's page, with and without PT100 and on both series, in both languages.
TEST_F(ComparatorPageTest, TextsFitInEnglishAndChinese)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (WORD machine : {0x5388, 0x2188}) {
            m_pDoc->m_Machine.MachineType = machine;
            for (int type : {803, 804, 805, 806, 807}) {
                for (int sensor : {kVolt10, kPt100, kNoSensor}) {
                    OpenModal(FirstOfType(type), [&](CPropertySheet& sheet) {
                        Choose(Page(sheet), IDC_ANALOG_SENSOR, sensor);
                        // Type, series, sensor and language together give each combination its own
                        // name. The series prints in decimal, so 0x5388 gives 83 and 0x2188 gives
                        // 33.
                        ExpectTextsFit(sheet, "analog_" + std::to_string(type) + "_" + std::to_string(machine >> 8) +
                                                  "_s" + std::to_string(sensor) + (language ? "_zh" : "_en"));
                        sheet.PressButton(PSBTN_CANCEL);
                    });
                }
            }
        }
    }
}

} // namespace
