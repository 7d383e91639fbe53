/*
 * Runs GetSeriesNameOf over a table of type words, checking the returned index together with the
 * name and version it writes through its pointers.
 */
#include "app/seriesname.h"

#include <gtest/gtest.h>

TEST(SeriesName, KnownSeriesAndRejects)
{
    const struct {
        WORD type;
        int index;
        const char16_t* name;
        WORD version;
    } cases[] = {
        {0x1188, 1, u"Tovak Series B1.XX", 0xB100}, {0x2188, 3, u"Brisa Series B1.XX", 0xB100},
        {0x5188, 5, u"Kelda Series C1.XX", 0xC100}, {0x5288, 7, u"Sorin Series C1.XX", 0xC100},
        {0x5388, 9, u"Vaneo Series C1.XX", 0xC100}, {0x61FF, 11, u"Ulmar Series C1.XX", 0xC100},
        {0x3188, -1, u"old", 0x1234}, {0x0588, -1, u"old", 0x1234}, {0x6200, -1, u"old", 0x1234},
        {0xFFFF, -1, u"old", 0x1234},
    };
    for (const auto& c : cases) {
        // Both outputs are seeded afresh for each case, so a rejected type, which returns -1, must
        // leave "old" and 0x1234 untouched.
        CString name(u"old");
        WORD version = 0x1234;
        EXPECT_EQ(GetSeriesNameOf(c.type, &name, &version), c.index) << std::hex << c.type;
        EXPECT_EQ(name, CString(c.name)) << std::hex << c.type;
        EXPECT_EQ(version, c.version) << std::hex << c.type;
    }
}
