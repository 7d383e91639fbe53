// The older series' message-text page: 12 cells a line, one item a line,
// only widgets that show a block, every cell (headers too) back after OK.
#include "msgtextpage_fixture.h"

#include "blocks/msgtextitems.h"

#include <gtest/gtest.h>

namespace {

class OlderPageTest : public MsgTextPageTest {
protected:
    void SetUp() override
    {
        MsgTextPageTest::SetUp();
        m_pDoc->m_Machine.MachineType = 0x4188;
        m_shell.SetCurrentMachineType(0x4188);
    }
};

} // namespace

TEST_F(OlderPageTest, OneItemALineWithinTwelveCellsAndOnlyWidgetsThatShowABlock)
{
    text->m_strCells[0][1][1] = u"A";
    text->m_strCells[0][0][5] = u"H";
    text->m_strCells[0][1][14] = u"r"; // beyond the older line
    AddStored(3, WK_GRAPH, 4, 1, 12, nullptr);
    AddStored(2, 0, 3, 2, 4, delay);
    const int item = FindMsgTextItemRow(400)[MTI_ITEMS + 1];
    const int w = MsgTextItemWidths[item];
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        ASSERT_NE(dynamic_cast<CMessageTexts*>(&page), nullptr);
        EXPECT_EQ(page.m_Grid.GetColumnCount(), 13);
        EXPECT_EQ(page.m_Grid.GetItemText(1, 1), u"A");
        EXPECT_TRUE(Line(page, 4).empty());
        EXPECT_EQ(Line(page, 3).size(), 1u);
        InsertItem(page, delay, 1, 1, 14 - w); // past column 12
        InsertItem(page, delay, 1, 1, 13 - w); // ends on column 12
        InsertItem(page, delay, 1, 3, 10);     // the line has its item
        EXPECT_EQ(Line(page, 1).size(), 1u);
        EXPECT_EQ(Line(page, 3).size(), 1u);
        EXPECT_EQ(Entries(&page, IDC_MT_ITEMS).size(), size_t(FindMsgTextItemRow(400)[MTI_COUNT_OLDER]));
        EXPECT_TRUE(ClippedTexts(&sheet).empty());
        Ok(sheet);
    });
    EXPECT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(text->m_strCells[0][0][5], u"H");
    EXPECT_EQ(text->m_strCells[0][1][1], u"A");
    EXPECT_EQ(text->m_strCells[0][1][14], u"r");
    EXPECT_TRUE(Stored(3).empty());
    ASSERT_EQ(Stored(0).size(), 1u);
    EXPECT_EQ(Stored(0)[0]->m_nCol, 13 - w);
    EXPECT_EQ(Stored(2).size(), 1u);
}

namespace {

// A threshold trigger beside the usual program.
class OlderFacesTest : public OlderPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        std::vector<HarnessBlock> blocks = OlderPageTest::Program();
        blocks.push_back({802, 100, 360});
        return blocks;
    }
};

} // namespace

// Items with a long name show a short face, as on the newer page.
TEST_F(OlderFacesTest, InsertedItemsShowTheirShortFace)
{
    CBlockObj* trigger = FirstOfType(802);
    ASSERT_NE(trigger, nullptr);
    const int* row = FindMsgTextItemRow(802);
    ASSERT_EQ(row[MTI_ITEMS + 1], 37);
    ASSERT_EQ(row[MTI_ITEMS + 2], 38);
    Open([&](CPropertySheet& sheet, CMsgTextPageBase& page) {
        InsertItem(page, trigger, 1, 1, 1);
        InsertItem(page, trigger, 2, 2, 1);
        InsertItem(page, delay, 1, 3, 1);
        ASSERT_EQ(Line(page, 1).size(), 1u);
        ASSERT_EQ(Line(page, 2).size(), 1u);
        ASSERT_EQ(Line(page, 3).size(), 1u);
        EXPECT_EQ(Line(page, 1)[0]->m_strFace, u"On...");
        EXPECT_EQ(Line(page, 2)[0]->m_strFace, u"Off...");
        EXPECT_EQ(Line(page, 3)[0]->m_strFace, g_ParameterNames[FindMsgTextItemRow(400)[MTI_ITEMS + 1]]);
        Cancel(sheet);
    });
}
