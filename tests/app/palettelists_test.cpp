/*
 * Pins down which block kinds each palette tab offers, their captions and where their boxes lie.
 * The lists must be built before anything is asked of them; a tab, a mode (1 for FBD, 2 for LAD)
 * and a series then pick the kinds. The hit test must agree with those lists, as it turns a point
 * back into a kind. Kinds are written as plain numbers, so renumbering or reordering a list has to
 * be matched here.
 */
#include "app/palettelists.h"

#include <gtest/gtest.h>

namespace {

class PaletteListsTest : public ::testing::Test {
protected:
    // Runs before each test, so one process may build the lists several times; the counts and box
    // positions below hold only if that leaves no duplicates.
    void SetUp() override { BuildToolboxLists(); }
};

TEST_F(PaletteListsTest, TabsListTheKindsOfTheModeAndSeries)
{
    // Count and end kinds together reveal gaps: 600 to 610 spans eleven numbers, yet series 0x11
    // lists ten, without 601. In rows with count 0 the two kinds are filler and are not compared.
    const struct {
        const char* name;
        int tab, mode, series;
        size_t count;
        int first, last;
    } rows[] = {
        {"BSC FBD", kPaletteTabBSC, 1, 0x53, 8, 300, 307},
        {"BSC LAD", kPaletteTabBSC, 2, 0x53, 2, 301, 303},
        {"TMR old series", kPaletteTabTMR, 1, 0x11, 12, 400, 411},
        {"TMR 0x51", kPaletteTabTMR, 2, 0x51, 14, 400, 413},
        {"I/O LAD", kPaletteTabIO, 2, 0x11, 6, 700, 705},
        {"I/O 0x11", kPaletteTabIO, 1, 0x11, 10, 600, 610},
        {"I/O 0x21", kPaletteTabIO, 1, 0x21, 10, 600, 610},
        {"I/O 0x51", kPaletteTabIO, 1, 0x51, 11, 600, 610},
        {"I/O 0x52", kPaletteTabIO, 1, 0x52, 11, 600, 610},
        {"I/O 0x53", kPaletteTabIO, 1, 0x53, 13, 600, 613},
        {"I/O 0x61", kPaletteTabIO, 1, 0x61, 13, 600, 613},
        {"I/O unknown series", kPaletteTabIO, 1, 0x10, 0, 0, 0},
        {"Misc 0x11", kPaletteTabMisc, 1, 0x11, 14, 800, 814},
        {"Misc 0x51", kPaletteTabMisc, 1, 0x51, 23, 800, 814},
        {"Misc 0x52", kPaletteTabMisc, 2, 0x52, 27, 800, 827},
        {"Misc 0x53", kPaletteTabMisc, 1, 0x53, 29, 800, 890},
        {"Misc unknown series", kPaletteTabMisc, 1, 0x05, 0, 0, 0},
        {"Aux 0x51", kPaletteTabAux, 1, 0x51, 27, 830, 856},
        {"Aux 0x21", kPaletteTabAux, 1, 0x21, 0, 0, 0},
        {"Math 0x53", kPaletteTabMath, 2, 0x53, 20, 860, 879},
        {"Profile 0x53", kPaletteTabProfile, 1, 0x53, 1, 911, 911},
        {"Profile 0x50", kPaletteTabProfile, 1, 0x50, 0, 0, 0},
        {"no such tab", 7, 1, 0x53, 0, 0, 0},
    };
    for (const auto& r : rows) {
        const std::vector<int> items = PaletteItemsFor(r.tab, r.mode, r.series);
        ASSERT_EQ(items.size(), r.count) << r.name;
        // Calling front() or back() on an empty vector is undefined, so empty rows end with the
        // size check.
        if (r.count) {
            EXPECT_EQ(items.front(), r.first) << r.name;
            EXPECT_EQ(items.back(), r.last) << r.name;
        }
    }
    // Base I/O has no function key: item 1 is the shift register bit.
    EXPECT_EQ(PaletteItemsFor(kPaletteTabIO, 1, 0x11)[1], 602);
    // At series 0x51 kind 611 takes second place, so the list grows to eleven while its last kind
    // stays 610.
    EXPECT_EQ(PaletteItemsFor(kPaletteTabIO, 1, 0x51)[1], 611);
    // Every listed kind has a caption in both languages; the unlisted ones none.
    for (int tab = 0; tab < kPaletteTabCount; ++tab)
        for (int mode : {1, 2})
            for (int t : PaletteItemsFor(tab, mode, 0x53))
                EXPECT_FALSE(PaletteCaption(t, 0).IsEmpty() || PaletteCaption(t, 1).IsEmpty()) << t;
    for (int t : {601, 811, 885, 886, 900, 901})
        EXPECT_TRUE(PaletteCaption(t, 0).IsEmpty()) << t;
}

TEST_F(PaletteListsTest, CaptionsInBothLanguages)
{
    const struct {
        int type;
        const char16_t* english;
        const char16_t* chinese;
    } rows[] = {
        {400, u"On-Delay", u"接通延时定时器"},
        {303, u"NAND(Edge)", u"(沿触发与非)"},
        {612, u"Retentive Flag", u"Retentive Flag"},
        {828, u"Modbus TCP Read", u"Modbus 读"},
        {850, u"Stepping Motor Control(Edge)", u"Stepping Motor Control (Edge)   步进电机控制 (沿)"},
        {911, u"Data Log", u"数据记录"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(PaletteCaption(r.type, 0), CString(r.english));
        EXPECT_EQ(PaletteCaption(r.type, 1), CString(r.chinese));
    }
}

TEST_F(PaletteListsTest, HitTestFindsTheBoxUnderThePoint)
{
    // The third value is a whole machine type with the series in its high byte: 0x5388 means 0x53.
    const PaletteContext fbd53{TRUE, 1, 0x5388};
    const PaletteContext lad53{TRUE, 2, 0x5388};
    const PaletteContext old11{TRUE, 1, 0x1188};
    const PaletteContext none{FALSE, 1, 0x1188}; // no document: the application's type
    // Boxes are 25 wide and 36 high, start at (10, 15) and repeat every 46 down. A point at y 130
    // lies 115 = 2 * 46 + 23 below the first top, hence in the third box, 302. Right and bottom
    // edges are outside: x 35 misses, y 234 still hits the fifth box.
    const struct {
        const char* name;
        PaletteContext ctx;
        int tab, x, y;
        BOOL hit;
        int kind;
        int flag;
    } rows[] = {
        {"first box top left", fbd53, kPaletteTabBSC, 10, 15, TRUE, 300, 1},
        {"right edge is outside", fbd53, kPaletteTabBSC, 35, 20, FALSE, 0, 1},
        {"the caption is no hit", fbd53, kPaletteTabBSC, 60, 20, FALSE, 0, 1},
        {"between boxes", fbd53, kPaletteTabBSC, 20, 51, FALSE, 0, 1},
        {"second box from y 61", fbd53, kPaletteTabBSC, 20, 61, TRUE, 301, 1},
        {"OR box", fbd53, kPaletteTabBSC, 34, 235 - 1, TRUE, 304, 1},
        {"LAD second box", lad53, kPaletteTabBSC, 20, 61, TRUE, 303, 1},
        {"LAD third box is gone", lad53, kPaletteTabBSC, 20, 107, FALSE, 0, 1},
        {"scrolled by 100", fbd53, kPaletteTabBSC, 20, 30 + 100, TRUE, 302, 1},
        {"On-Delay", fbd53, kPaletteTabTMR, 20, 20, TRUE, 400, 1},
        {"old series on Aux", old11, kPaletteTabAux, 20, 20, FALSE, 0, 0},
        {"old series: Misc ends at Modbus Write", old11, kPaletteTabMisc, 20, 15 + 46 * 13, TRUE, 814, 1},
        {"old series: no 15th Misc box", old11, kPaletteTabMisc, 20, 15 + 46 * 14, FALSE, 0, 1},
        {"no document, old current type, Aux", none, kPaletteTabAux, 20, 20, FALSE, 0, 1},
        {"Profile", fbd53, kPaletteTabProfile, 10, 15, TRUE, 911, 1},
    };
    for (const auto& r : rows) {
        // The start values tell written results from untouched ones: a miss must leave kind at -1,
        // yet still set flag to 1 where the tab suits the context.
        int flag = 0, kind = -1;
        EXPECT_EQ(HitTestPalette(r.ctx, r.tab, r.x, r.y, &flag, &kind), r.hit) << r.name;
        EXPECT_EQ(flag, r.flag) << r.name;
        EXPECT_EQ(kind, r.hit ? r.kind : -1) << r.name;
    }
    EXPECT_EQ(PaletteItemRect(4), CRect(10, 199, 35, 235));
}

} // namespace
