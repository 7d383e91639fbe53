/*
 * Builds the block title map and checks its size and the titles looked up for a sample of type
 * numbers, with and without a title.
 */
#include "app/blocktitles.h"

#include <gtest/gtest.h>

TEST(BlockTitles, NinetyTitlesAndNoneForConnectorsAndGates)
{
    BuildBlockTitleMap();
    BuildBlockTitleMap(); // twice gives the same map
    EXPECT_EQ(g_BlockTitleMap.GetCount(), 90);
    // Types without a title, such as 300 or -1, expect an empty string.
    const struct {
        int type;
        const char16_t* title;
    } rows[] = {
        {400, u"[On Delay]"},   {823, u"[Mathematic instruction error detection]"},
        {819, u"[PWM]"},        {869, u"[2's nth power]"},
        {810, u"[Message texts]"}, {879, u"[Quadratic equation]"},
        {300, u""},             {605, u""},
        {703, u""},             {911, u""},
        {824, u""},             {-1, u""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GetBlockTitleOf(r.type), CString(r.title)) << r.type;
}
