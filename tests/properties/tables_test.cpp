// The sheet's tables by type code, read back against the documented rows:
// which kinds have a sheet and which page, the record of each code, the help
// page, the growth in simulation, the Chinese controls, the live-value
// formats and the connector label of a caption.
#include "sheet_harness.h"

#include "properties/pages/lightswitchpage.h"
#include "properties/pages/logicpage.h"
#include "properties/pages/pagetable.h"
#include "properties/pages/stopwatchpage.h"
#include "properties/pages/timepage.h"
#include "properties/pages/twotimepage.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/counters.h"
#include "blocks/kinds/timers.h"
#include "blocks/kinds/words.h"

namespace {

// Checks the lookups that turn a block's type code into its sheet: page class, record kind, help
// page, growth, Chinese texts and live value. Most checks run a table of codes and expected
// results through one function and stream the code into the failure message. The live-value tests
// go further and build a block, fill its run-time fields and compare the text that
// FormatSheetValue returns. No fixture or view is used, so each test stands by itself. A new kind
// needs its rows in several of these tables, because the lookups do not follow from one another.
TEST(SheetTables, FactoryByTypeCode)
{
    for (int type = 300; type <= 307; ++type) {
        ASSERT_TRUE(HasBlockSheet(type)) << type;
        std::unique_ptr<CParamPage> page(CreateMainPage(type));
        EXPECT_NE(dynamic_cast<CBasicFunPar*>(page.get()), nullptr) << type;
        // The basic logic page is not told its kind.
        EXPECT_EQ(page->m_nKind, 0);
    }
    // The timers with one time share a page that is told its kind.
    for (int type : {400, 401, 403, 404}) {
        ASSERT_TRUE(HasBlockSheet(type)) << type;
        std::unique_ptr<CParamPage> page(CreateMainPage(type));
        EXPECT_NE(dynamic_cast<CSpecialFunPar*>(page.get()), nullptr) << type;
        EXPECT_EQ(page->m_nKind, type);
    }
    // The other timers and the kinds of the stopwatch page: one class each, told its kind.
    auto isTwoTimes = [](CParamPage* p) { return dynamic_cast<CSpecialFunPar2*>(p) != nullptr; };
    // A dynamic_cast accepts derived classes too, so CSpecialPar4 is ruled out by name. Without
    // that, 408 could be given the page of 409 and still pass.
    auto isStairway = [](CParamPage* p) { return dynamic_cast<CSpecialPar3*>(p) && !dynamic_cast<CSpecialPar4*>(p); };
    auto isMulti = [](CParamPage* p) { return dynamic_cast<CSpecialPar4*>(p) != nullptr; };
    auto isStopWatch = [](CParamPage* p) { return dynamic_cast<CStopWatch*>(p) != nullptr; };
    const struct {
        std::initializer_list<int> types;
        // A plain function pointer is enough because the four lambdas capture nothing.
        bool (*is)(CParamPage*);
    } timerRows[] = {
        {{402, 405, 406, 407}, isTwoTimes},
        {{408}, isStairway},
        {{409}, isMulti},
        {{413, 820, 864, 865, 869, 870, 871, 872, 873, 874, 875, 876, 877, 878}, isStopWatch},
    };
    for (const auto& row : timerRows) {
        for (int type : row.types) {
            std::unique_ptr<CParamPage> page(CreateMainPage(type));
            // Fatal because the predicate and m_nKind below need a page. The unique_ptr owns what
            // CreateMainPage returns and deletes it after each pass.
            ASSERT_NE(page, nullptr) << type;
            EXPECT_TRUE(row.is(page.get())) << type;
            EXPECT_EQ(page->m_nKind, type);
        }
    }
    // Having a sheet does not imply having a main page: these two answer TRUE to HasBlockSheet and
    // still get nullptr, so a caller must test the pointer as well.
    for (int type : {603, 604}) {
        EXPECT_TRUE(HasBlockSheet(type)) << type;
        EXPECT_EQ(CreateMainPage(type), nullptr) << type;
    }
    // Kinds whose pages are not built get no sheet (a Comment-only stand-in would send an empty record).
    // The message text's pages come with their own library (checked where it is linked).
    for (int type : {299, 308, 885, 886, 900})
        EXPECT_FALSE(HasBlockSheet(type)) << type;
    // The communication kinds: the TCP masters' page is the RTU page's twin, not the RTU page.
    const struct {
        std::initializer_list<int> types;
        const char* className;
    } commRows[] = {
        {{813, 814}, "CModbusPropPage"}, {{828, 829}, "CModbusTCPPropPage"}, {{824, 825, 826, 827}, "CWIFI"},
        {{855}, "CUDC"},                 {{889}, "CPropPagePowerMeter"},      {{911}, "CDataLog"},
    };
    for (const auto& row : commRows) {
        for (int type : row.types) {
            std::unique_ptr<CParamPage> page(CreateMainPage(type));
            ASSERT_NE(page, nullptr) << type;
            // Compares the name of the exact run-time class, so the RTU page handed out for 828
            // would fail here even if the two classes were related. It also spares the test the
            // headers of these pages.
            EXPECT_STREQ(page->GetRuntimeClass()->m_lpszClassName, row.className) << type;
            EXPECT_EQ(page->m_nKind, type);
        }
    }
}

// Pins the borders between the record kinds, where a wrong comparison would show first. Single
// codes cut into wider ranges: 410 is WeeklyTimer between 409 and 411, which are Function, and 810
// is MessageText between 809 and 811, which are Misc.
TEST(SheetTables, RecordKindByTypeCode)
{
    using K = ParamRecordKind;
    // 885 - 1 is 884, the Io code right below the Comm code 885. In the same way 911 is Function
    // between the Io codes 910 and 912. The 0 shows that a code outside the listed ranges also
    // comes out as Io.
    const struct {
        std::initializer_list<int> types;
        K kind;
    } rows[] = {
        {{300, 307, 600, 603, 604, 613, 699, 700, 705, 885 - 1, 900, 901, 912, 0}, K::Io},
        {{400, 409, 411, 412, 413, 800, 801, 802, 820, 821, 822, 823, 834, 852, 854, 855, 856, 862, 865, 869, 879, 911},
         K::Function},
        {{410}, K::WeeklyTimer},
        {{803, 807, 815, 819}, K::Analog},
        {{808, 809, 811, 812, 824, 827, 830, 833, 853, 860, 861, 866, 868, 890}, K::Misc},
        {{810}, K::MessageText},
        {{813, 814, 828, 829, 885, 889}, K::Comm},
    };
    for (const auto& row : rows)
        for (int type : row.types)
            EXPECT_EQ(RecordKindOf(type), row.kind) << type;
    // Gaps between the listed ranges travel as Io.
    for (int type : {857, 858, 859, 880, 884, 891, 910})
        EXPECT_EQ(RecordKindOf(type), K::Io) << type;
}

TEST(SheetTables, HelpPageByTypeCode)
{
    // The help page cannot be derived from the record kind: 600, 811 and 885 share one page,
    // although RecordKindOf sorts them as Io, Misc and Comm. The doubled backslash is a single one
    // in the string.
    const struct {
        int type;
        const char16_t* page;
    } rows[] = {
        {300, u"BSC\\AND"},           {301, u"BSC\\AND with edge evaluation"},
        {307, u"BSC\\NOT"},           {400, u"TMR\\On_Delay"},
        {413, u"TMR\\Stopwatch"},     {600, u"IO\\Inputs"},
        {601, u"IO\\Inputs"},         {602, u"IO\\Shift register bits"},
        {603, u"IO\\Permanent logical levels"}, {610, u"IO\\Flags"},
        {613, u"IO\\Retentive Flags"}, {800, u"Misc\\Up_Down Counter"},
        {810, u"Misc\\Message text"}, {811, u"IO\\Inputs"},
        {812, u"Misc\\Shift register"}, {827, u"Misc\\Wifi Analog Write"},
        {828, u"Misc2\\Modbus TCP Read"}, {887, u"Misc2\\AB-Phase"},
        {890, u"Misc2\\Const"},       {830, u"Aux_\\Boolean function"},
        {856, u"Aux_\\CRC16"},        {860, u"Math\\ODD"},
        {879, u"Math\\Quadratic equation"}, {885, u"IO\\Inputs"},
        {911, u"DataLog\\Data Log"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(HelpPageOf(r.type), CString(r.page)) << r.type;
}

TEST(SheetTables, GrowthAndChineseControls)
{
    // The rows with 0 include 300, 603 and 887, for which LiveValueFormats expects nothing
    // painted. Kinds with a live value such as 400, 834 or 879 need the extra height, and 408 and
    // 409 need more than the usual 30.
    const struct {
        int type, grow;
    } growth[] = {{300, 0}, {400, 30}, {408, 50}, {409, 50}, {413, 30}, {603, 0}, {800, 30}, {808, 0},
                  {810, 0}, {813, 0}, {815, 30}, {824, 0}, {834, 30}, {847, 0}, {848, 30}, {856, 30},
                  {864, 30}, {866, 30}, {879, 30}, {887, 0}};
    // 866: the relay page's kinds with a live value grow so that their box shows.
    for (const auto& g : growth)
        EXPECT_EQ(SheetGrowthOf(g.type), g.grow) << g.type;

    // Returns the text key of the first entry for the control, or -1 if the kind has none. The int
    // result keeps -1 apart from the keys.
    auto keyOf = [](int type, UINT control, BYTE series = 0x53) -> int {
        for (const ChineseControlText& c : ChineseControlsOf(type, series))
            if (c.control == control)
                return static_cast<int>(c.key);
        return -1;
    };
    // The key may equal the control's number, as here, or differ from it, as with 1007 and 137
    // below.
    EXPECT_EQ(keyOf(300, 1371), 1371);
    EXPECT_EQ(ChineseControlsOf(305, 0x53).size(), 1u);
    EXPECT_EQ(keyOf(404, 1007), 137);
    EXPECT_EQ(keyOf(408, 1554), 1547);
    EXPECT_EQ(keyOf(806, 1108), 139);
    // The key depends on the kind as well as on the control: 1109 gives 140 for 806, 138 for 807
    // and its own number for 803.
    EXPECT_EQ(keyOf(806, 1109), 140);
    EXPECT_EQ(keyOf(807, 1109), 138);
    EXPECT_EQ(keyOf(803, 1109), 1109);
    EXPECT_EQ(keyOf(810, 1084, 0x50), 1084);
    // The list also depends on the series: control 1084 of kind 810 is there with 0x50 and gone
    // with 0x51.
    EXPECT_EQ(keyOf(810, 1084, 0x51), -1);
    EXPECT_EQ(keyOf(810, 1423, 0x51), 1423);
    EXPECT_TRUE(ChineseControlsOf(603, 0x53).empty());
    EXPECT_TRUE(ChineseControlsOf(911, 0x53).empty());
}

TEST(SheetTables, LiveValueFormats)
{
    struct Row {
        int type;
        // The hexadecimal kinds print only the low bits: 832 turns 0x1234ABCD into 0xABCD, 856
        // turns 0x10002 into 0x0002, and 853 keeps one byte, so 0x1FF gives 0xFF.
        LONGLONG run;
        // Kinds such as 400 and 831 paint this text as it stands. An empty one still counts as
        // painted for 800, which is not the same as the nullptr rows, where FormatSheetValue
        // returns FALSE.
        const char16_t* valueText;
        // The blanks belong to the result. 833 pads on the left to four places and 866 to six, 834
        // and 843 pad on the right to six, and 844 and 879 do not pad at all.
        const char16_t* expected; // nullptr: nothing painted
    } rows[] = {
        {400, 0, u"01:30s", u"01:30s"},
        {800, 0, u"", u""},
        {831, 0, u"12:00", u"12:00"},
        {832, 0x1234ABCD, u"", u"0xABCD"},
        {856, 0x10002, u"", u"0x0002"},
        {833, 42, u"", u"  42"},
        {853, 0x1FF, u"", u"0xFF"},
        {866, -5, u"", u"    -5"},
        {834, 7, u"", u"7     "},
        {843, -1, u"", u"-1    "},
        {844, 123, u"", u"123"},
        {879, -3, u"", u"-3"},
        {300, 0, u"x", nullptr},
        {603, 0, u"x", nullptr},
        {887, 5, u"x", nullptr},
    };
    for (const Row& r : rows) {
        // The base class is enough here, as these formats read nothing but the run value and the
        // value text.
        CBlockObj block(r.type, 2);
        block.m_llRun = r.run;
        block.m_strValueText = r.valueText;
        CString text;
        const BOOL painted = FormatSheetValue(&block, nullptr, &text);
        EXPECT_EQ(painted, r.expected != nullptr) << r.type;
        // The text is compared only when something was painted. After FALSE its content is left
        // open.
        if (r.expected) {
            EXPECT_EQ(text, CString(r.expected)) << r.type;
        }
    }
}

// The live texts built of several run-time values of the kind itself.
TEST(SheetTables, LiveValueFormatsOfCompoundKinds)
{
    struct Row {
        int type;
        const char16_t* valueText;
        // Fills the fields that exist only in the derived class. DYNAMIC_DOWNCAST gives nullptr
        // for another class, so the type of the row and the class in its setter must match.
        std::function<void(CBlockObj*)> set;
        // An empty value text suppresses the whole line for 413, 817 and 823, while 818 still
        // paints because its text comes from m_nOutput.
        const char16_t* expected; // nullptr: nothing painted
    } rows[] = {
        {413, u"12:00:01",
         [](CBlockObj* b) {
             auto* sw = DYNAMIC_DOWNCAST(CBlockSW, b);
             sw->m_strLapText = u"LapT=     5";
             sw->m_strOutText = u"OutT=     7";
         },
         u"12:00:01 / LapT=     5 / OutT=     7"},
        {413, u"", [](CBlockObj*) {}, nullptr},
        {801, u"",
         [](CBlockObj* b) {
             auto* h = DYNAMIC_DOWNCAST(CBlockHCOUNTER, b);
             h->Par1Major() = 100;
             h->Par1Minor() = 5;
             // 61 minutes split into 1 hour and 1 minute, shown as "    1h 1m" with the hours
             // padded to five places and the minutes to two.
             h->m_nRemainingMinutes = 61;
             // 740759 minutes in all, which split back into 12345h59m and fill the five places of
             // the hours.
             h->m_nOperatingMinutes = 12345 * 60 + 59;
         },
         u"MI= 100h 5m/MN=    1h 1m/OT=12345h59m"},
        {802, u"",
         [](CBlockObj* b) {
             DYNAMIC_DOWNCAST(CBlockTHTRG, b)->m_nFrequency = 42;
             // The last digit is dropped and not rounded: 12345 / 10 gives 1234, shown as 12:34.
             b->m_llRun = 12345; // 1234 hundredths
         },
         u"    42/12:34s"},
        {806, u"",
         [](CBlockObj* b) {
             auto* a = DYNAMIC_DOWNCAST(CBlockAnalog, b);
             a->m_nOutput = -12;
             a->m_nAux = 300;
         },
         u"   -12/   300"},
        {807, u"",
         [](CBlockObj* b) {
             auto* a = DYNAMIC_DOWNCAST(CBlockAnalog, b);
             a->m_nOutput = 5;
             // The second number is the sum of both thresholds, 100 + (-30) = 70, and is not
             // padded, unlike the output before it. A difference would show 130.
             a->m_nThreshold1 = 100;
             a->m_nThreshold2 = -30;
         },
         u"     5/70"},
        {817, u"Current level =      3", [](CBlockObj* b) { DYNAMIC_DOWNCAST(CBlockARAMP, b)->m_strAq = u"AQ =      9"; },
         u"Current level =      3 / AQ =      9"},
        {817, u"", [](CBlockObj*) {}, nullptr},
        {818, u"", [](CBlockObj* b) { DYNAMIC_DOWNCAST(CBlockAnalog, b)->m_nOutput = 1000; }, u"  1000"},
        {819, u"AX_T=50    ",
         [](CBlockObj* b) {
             // The value text goes second, between the period and the two range texts. Its
             // trailing blanks are kept, so a wider gap stands before the next slash.
             auto* p = DYNAMIC_DOWNCAST(CBlockPWM, b);
             p->m_strPeriod = u"PT=01:00s";
             p->m_strRangeMin = u"Min=0";
             p->m_strRangeMax = u"Max=1000";
         },
         u"PT=01:00s / AX_T=50     / Min=0 / Max=1000"},
        {820, u"     4", [](CBlockObj* b) { DYNAMIC_DOWNCAST(CBlockAFILTER, b)->m_strOut = u"    17"; },
         u"     4 /     17"},
        {821, u"-3    ", [](CBlockObj* b) { DYNAMIC_DOWNCAST(CBlockMAXMIN, b)->m_strMax = u"8     "; },
         u"-3     / 8     "},
        {822, u"",
         [](CBlockObj* b) {
             auto* a = DYNAMIC_DOWNCAST(CBlockAnalog, b);
             // The unequal values 1 and 2 reveal the order: 822 paints m_nAux first and the output
             // second, the reverse of 806.
             a->m_nOutput = 1;
             a->m_nAux = 2;
         },
         u"     2/     1"},
        {823, u"Err 1", [](CBlockObj*) {}, u"Err 1"},
        {823, u"Err 1", [](CBlockObj* b) { DYNAMIC_DOWNCAST(CBlockMATHERR, b)->m_strValue2 = u"Err 3"; },
         u"Err 1 / Err 3"},
        {823, u"", [](CBlockObj*) {}, nullptr},
    };
    for (const Row& r : rows) {
        // Built by the view's own factory, because the setters need the real class of the kind and
        // a plain CBlockObj would fail their casts.
        std::unique_ptr<CBlockObj> block(CDiagramViewBase::CreateBlockByType(static_cast<UINT>(r.type)));
        ASSERT_NE(block, nullptr) << r.type;
        block->m_strValueText = r.valueText;
        r.set(block.get());
        CString text;
        const BOOL painted = FormatSheetValue(block.get(), nullptr, &text);
        EXPECT_EQ(painted, r.expected != nullptr) << r.type;
        if (r.expected) {
            EXPECT_EQ(text, CString(r.expected)) << r.type;
        }
    }
}

TEST(SheetTables, ConnectorLabelOfTheCaption)
{
    // The label is the letter, the extension's digit and the number in two places: I5 on Ext.1
    // gives I, 1, 05. The main unit counts as 0, so Q12 there gives Q012.
    EXPECT_EQ(ConnectorCaptionLabel(u"I5", u"Ext.1"), CString(u"I105"));
    EXPECT_EQ(ConnectorCaptionLabel(u"Q12", u"Main"), CString(u"Q012"));
    EXPECT_EQ(ConnectorCaptionLabel(u"I5", u"Ext.7"), CString(u"I705"));
    // Ext.7 still gets a label and Ext.8 does not; an unknown unit yields an empty string.
    EXPECT_EQ(ConnectorCaptionLabel(u"I5", u"Ext.8"), CString());
    // The unit's name is matched with its case: "Main" is known, "main" is not.
    EXPECT_EQ(ConnectorCaptionLabel(u"I5", u"main"), CString());
}

} // namespace
