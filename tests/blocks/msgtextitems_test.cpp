// The message-text item table: its shape (counts agree with the filled slots,
// widths within 3..11, one row per kind) and rows written out from the
// documented item lists.
#include "blocks/msgtextitems.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
// Checks a constant table whose rows hold a type, item counts and three lists of item ids padded
// with -1. One test walks all rows and checks that counts, lists and ids fit together; the other
// compares chosen rows and widths with values written out by hand. Both rely on the helpers here,
// which read a list from a row by its first column and a length.
std::vector<int> Slots(const int* row, int first, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(row[first + i]);
    return v;
}

int Filled(const int* row, int first, int count)
{
    int n = 0;
    // Stops at the first -1 and then demands that the rest is -1 as well, so {5, 7, -1, 9} would
    // count 2 and report a gap.
    while (n < count && row[first + n] != -1)
        ++n;
    for (int i = n; i < count; ++i)
        EXPECT_EQ(row[first + i], -1) << "gap in row " << row[0];
    return n;
}
} // namespace

TEST(MsgTextItems, ShapeIsConsistent)
{
    std::set<int> types;
    for (const auto& row : MsgTextItemTable) {
        EXPECT_TRUE(types.insert(row[MTI_TYPE]).second) << "duplicate row " << row[MTI_TYPE];
        const int items = Filled(row, MTI_ITEMS, 12);
        // The analog watchdog's newer list starts one column later.
        const int extra = row[MTI_TYPE] == 806 ? 1 : 0;
        // Both counts describe the same slots, so the older one can't go beyond those filled.
        EXPECT_LE(row[MTI_COUNT_OLDER], items) << row[MTI_TYPE];
        EXPECT_EQ(row[MTI_COUNT_NEWER] + extra, items) << row[MTI_TYPE];
        const int refs = Filled(row, MTI_REF_ITEMS, 8);
        // An empty list is stored with the count -1, not 0.
        EXPECT_EQ(row[MTI_REF_COUNT], refs == 0 ? -1 : refs) << row[MTI_TYPE];
        const int graphs = Filled(row, MTI_GRAPH_ITEMS, 5);
        EXPECT_EQ(row[MTI_GRAPH_COUNT], graphs == 0 ? -1 : graphs) << row[MTI_TYPE];
        for (int c = MTI_ITEMS; c < MSG_TEXT_ITEM_COLUMNS; ++c) {
            // The count columns lie between the lists and hold no item ids.
            if (c == MTI_REF_COUNT || c == MTI_GRAPH_COUNT)
                continue;
            EXPECT_GE(row[c], -1);
            // Ids also index MsgTextItemWidths, so one past the limit would read beyond that
            // array.
            EXPECT_LT(row[c], MSG_TEXT_ITEM_IDS);
        }
    }
    EXPECT_EQ(types.size(), 89u);
    for (int id = 0; id < MSG_TEXT_ITEM_IDS; ++id) {
        EXPECT_GE(MsgTextItemWidths[id], 3) << id;
        EXPECT_LE(MsgTextItemWidths[id], 11) << id;
    }
}

TEST(MsgTextItems, RowsAsDocumented)
{
    struct Row {
        int type, older, newer;
        std::vector<int> items, refs, graphs;
    };
    const Row rows[] = {
        {400, 2, 3, {0, 4, 50}, {0}, {}},
        {407, 2, 3, {10, 11, 50}, {}, {}},
        {806, 5, 6, {31, 26, 27, 32, 28, 68, 69}, {32, 28}, {32, 28}},
        {818, 10, 10, {26, 27, 108, 109, 110, 111, 112, 113, 114, 115}, {114, 115}, {114, 115}},
        {848, 0, 5, {144, 140, 130, 141, 142}, {140, 141, 142, 125}, {}},
        {887, 0, 4, {145, 146, 138, 147}, {}, {}},
        {889, 0, 7, {149, 150, 151, 152, 148, 93, 153}, {93, 153}, {93, 153}},
        {890, 0, 2, {154, 94}, {94}, {94}},
        {613, 0, 1, {137}, {}, {}},
    };
    for (const Row& r : rows) {
        const int* row = FindMsgTextItemRow(r.type);
        // Stops the test here when a row is missing, because the lines below read through the
        // pointer.
        ASSERT_NE(row, nullptr) << r.type;
        EXPECT_EQ(row[MTI_COUNT_OLDER], r.older) << r.type;
        EXPECT_EQ(row[MTI_COUNT_NEWER], r.newer) << r.type;
        // Compares as many slots as the expected list has; an extra entry behind it goes unnoticed
        // here.
        EXPECT_EQ(Slots(row, MTI_ITEMS, static_cast<int>(r.items.size())), r.items) << r.type;
        EXPECT_EQ(Slots(row, MTI_REF_ITEMS, static_cast<int>(r.refs.size())), r.refs) << r.type;
        EXPECT_EQ(Slots(row, MTI_GRAPH_ITEMS, static_cast<int>(r.graphs.size())), r.graphs) << r.type;
    }
    // Kinds without a row offer nothing.
    for (int type : {0, 812, 813, 830})
        EXPECT_EQ(FindMsgTextItemRow(type), nullptr) << type;
    // A few widths: Longitude, Status, KWH, Const.
    EXPECT_EQ(MsgTextItemWidths[75], 11);
    EXPECT_EQ(MsgTextItemWidths[33], 3);
    EXPECT_EQ(MsgTextItemWidths[153], 10);
    EXPECT_EQ(MsgTextItemWidths[154], 6);
}
