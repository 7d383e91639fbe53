// The data log page: the numbers its texts name (every entry it offers
// parsed back, damaged texts without overflow), adding and removing items,
// the 32-item limit, the series rule, the rebuilt item list against a double
// and both ways back.
#include "blocks/kinds/datalog.h"
#include "commpage_fixture.h"
#include "document/kindseams.h"
#include "properties/pages/datalogpage.h"
#include "resources/property_ids.h"

namespace {

// Checks how the data log's entry texts turn into item numbers, and how the page turns chosen
// entries into items stored in the block. The first tests call the text functions directly, and
// RebuildLoggedItems runs against DataLogDouble. The page tests open a sheet on a small program,
// work the list boxes and buttons by messages, and read the block back once the sheet has closed.
// Numbers are a base per connector kind plus an offset, with blocks from 9000 up, so a change of
// numbering has to be repeated in the expectations here.
TEST(DataLogTexts, NameTheNumbersOfTheirConnectorsAndBlocks)
{
    struct Case {
        const char16_t* text;
        int number;
    };
    // A group's text stands for its first connector: I108-I115 is module 1 from input 8, so 100 +
    // 1 * 32 + 8 = 140. AI103 is 4000 + 1 * 8 + 3 = 4011. An unknown prefix or an empty text gives
    // 0, while a known prefix without digits gives its base, as AM does.
    const Case cases[] = {
        {u"AI103[Analog input]", 4011},  {u"AM17[Analog flag]", 4305},     {u"AQ202[Analog output]", 4240},
        {u"RAM12[Retentive]", 24012},    {u"RM16-RM23", 23016},            {u"I108-I115", 140},
        {u"M8-M15", 1324},               {u"Q108-Q115", 624},              {u"Q008-Q015", 608},
        {u"I008-I015", 108},             {u"B0002[Up/Down Counter]", 9002}, {u"X12", 0},
        {u"", 0},                        {u"AM", 4288},
        // A damaged file's digit run saturates instead of overflowing.
        {u"AM99999999999999999999999", 4288 + 99999999}, {u"B99999999999999", 9000 + 99999999},
        {u"AI99999999999999", 4000 + 999999 * 8 + 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataLogItemNumber(c.text), c.number) << CString(c.text).ToUtf8();
}

// Every connector entry, parsed back, names the connector the module numbering gives it.
TEST(DataLogTexts, EveryOfferedEntryParsesBackToItsConnector)
{
    // The loops below build the list in the order the entries must be offered, because the
    // comparison goes index by index. A kind moved to another place in the list fails even when
    // every number is right.
    std::vector<int> expected;
    for (int m = 0; m < 8; ++m)
        for (int n = 0; n < 8; ++n)
            expected.push_back(4000 + m * 8 + n);
    for (int n = 0; n < 512; ++n)
        expected.push_back(4288 + n);
    // Outputs take four numbers per module, not eight as the analog inputs do: AQ202 is 4230 + 2 *
    // 4 + 2 = 4240.
    for (int m = 0; m < 8; ++m)
        for (int n = 0; n < 4; ++n)
            expected.push_back(4230 + m * 4 + n);
    for (int n = 0; n < 256; ++n)
        expected.push_back(24000 + n);
    // Inputs take 32 numbers per module and are offered in groups of eight, so a module gives four
    // entries, and the last group of module 7 is 100 + 224 + 24 = 348.
    for (int m = 0; m < 8; ++m)
        for (int first = 0; first < 32; first += 8)
            expected.push_back(100 + m * 32 + first);
    for (int first = 0; first < 512; first += 8)
        expected.push_back(1316 + first);
    // Here a module has 16 numbers and gives two groups: Q108-Q115 is 600 + 16 + 8 = 624.
    for (int m = 0; m < 8; ++m)
        for (int first = 0; first < 16; first += 8)
            expected.push_back(600 + m * 16 + first);
    for (int first = 0; first < 256; first += 8)
        expected.push_back(23000 + first);

    const std::vector<CString> entries = DataLogConnectorEntries(0x53);
    // Stops the test on a different count, since the loop below indexes expected by the size of
    // entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(DataLogItemNumber(entries[i]), expected[i]) << entries[i].ToUtf8();
    // Below series 0x53 no retentive entries.
    const std::vector<CString> older = DataLogConnectorEntries(0x52);
    // 256 single retentive entries and 32 groups of eight drop out, which leaves 720 of the 1008.
    EXPECT_EQ(older.size(), entries.size() - 256 - 32);
    for (const CString& e : older)
        EXPECT_NE(e.Left(1), CString(u"R")) << e.ToUtf8();
}

// The item list a page rebuilds, seen through the seam.
class DataLogDouble : public IDataLogItems {
public:
    struct Item {
        CString text, parameter;
        int number, index;
        // Not owned: the double stores the pointer and deletes nothing.
        CBlockObj* block;
    };
    void SizeItemsToStoredCount() override {}
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    CString GetItemText(int i) const override { return m_items[static_cast<size_t>(i)].text; }
    int GetItemNumber(int i) const override { return m_items[static_cast<size_t>(i)].number; }
    void SetItemBlock(int i, CBlockObj* b) override { m_items[static_cast<size_t>(i)].block = b; }
    CBlockObj* GetItemBlock(int i) const override { return m_items[static_cast<size_t>(i)].block; }
    // Renaming and removing do nothing here, so the double only serves code that clears, appends
    // and reads.
    void RenameItem(int, int, const CString&) override {}
    void RemoveItem(int) override {}
    CString GetItemParameter(int i) const override { return m_items[static_cast<size_t>(i)].parameter; }
    void ClearItems() override
    {
        m_items.clear();
        ++m_nCleared;
    }
    void AppendItem(const CString& text, const CString& parameter, int number, int index, CBlockObj* block) override
    {
        m_items.push_back({text, parameter, number, index, block});
    }
    // Starts with one stale item, so a rebuild that appended without clearing first would end with
    // five items instead of four.
    std::vector<Item> m_items{{u"old", u"", 1, 0, nullptr}};
    int m_nCleared = 0;
};

TEST(DataLogTexts, RebuildingSetsNumbersBlocksAndParameterPositions)
{
    // The block belongs to no document, so the test owns it and deletes it after the last
    // comparison with its pointer.
    CBlockObj* encoder = CDiagramViewBase::CreateBlockByType(848);
    ASSERT_NE(encoder, nullptr);
    encoder->m_nNumber = 9007;
    DataLogDouble log;
    struct Finder {
        CBlockObj* block;
        // Has the plain function and void pointer form that RebuildLoggedItems takes for its
        // lookup, so the state travels through self. Null means that no block has the number.
        static CBlockObj* Find(void* self, int number)
        {
            auto* f = static_cast<Finder*>(self);
            return f->block->m_nNumber == number ? f->block : nullptr;
        }
    } finder{encoder};
    RebuildLoggedItems(log,
                       {{u"Q008-Q015", u""},
                        {u"B0007[Encoder]", u"Off Threshold"},
                        {u"B0007[Encoder]", u"No such value"},
                        {u"B0003[Up/Down Counter]", u"Counter"}},
                       &Finder::Find, &finder);
    EXPECT_EQ(log.m_nCleared, 1);
    ASSERT_EQ(log.GetItemCount(), 4);
    EXPECT_EQ(log.m_items[0].number, 608);
    EXPECT_EQ(log.m_items[0].block, nullptr);
    EXPECT_EQ(log.m_items[1].number, 9007);
    EXPECT_EQ(log.m_items[1].block, encoder);
    // The position counts from 0 in the value list of type 848: Start Value, On Threshold, Off
    // Threshold, so 2.
    EXPECT_EQ(log.m_items[1].index, 2);
    EXPECT_EQ(log.m_items[1].parameter, CString(u"Off Threshold"));
    // A value the block does not have falls back to position 0, the same as its first value, and
    // the item is still kept.
    EXPECT_EQ(log.m_items[2].index, 0);
    // A block that is gone: its number, no block.
    EXPECT_EQ(log.m_items[3].number, 9003);
    EXPECT_EQ(log.m_items[3].block, nullptr);
    delete encoder;
}

TEST(DataLogTexts, KindsListTheirReadableValues)
{
    BuildParameterNames();
    struct Case {
        int type;
        std::vector<CString> names;
    };
    const Case cases[] = {
        {800, {u"Counter"}},
        {412, {u"Sunrise Time", u"Sunset Time"}},
        {848, {u"Start Value", u"On Threshold", u"Off Threshold", u"Current Value"}},
        {889, {u"Ax", u"KWH"}},
        {855, {u"Cycle"}},
        {300, {}},
        {410, {}},
    };
    // The comparison covers order too, since an item's index is a position in this list. Types
    // without readable values must give an empty list.
    for (const Case& c : cases)
        EXPECT_EQ(LoggableParameters(c.type), c.names) << c.type;
}

class DataLogPageTest : public CommPageTest {
protected:
    std::vector<HarnessBlock> Program() const override
    {
        return {{911, 100, 100}, {800, 200, 100}, {848, 300, 100}, {300, 100, 250}};
    }
    CBlockDataLog* Log() { return dynamic_cast<CBlockDataLog*>(FirstOfType(911)); }
    static CListCtrl* Items(CWnd* page) { return dynamic_cast<CListCtrl*>(Item(page, IDC_DATALOG_ITEMS)); }
    static CListBox* Box(CWnd* page, UINT id) { return dynamic_cast<CListBox*>(Item(page, id)); }
    // Selects the first entry that begins with the given text. SetCurSel sends no notification, so
    // LBN_SELCHANGE is sent by hand; without it the page would not learn of the choice. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    static void Choose(CWnd* page, UINT id, const CString& start)
    {
        CListBox* box = Box(page, id);
        const int i = box->FindString(-1, start);
        ASSERT_GE(i, 0) << start.ToUtf8();
        box->SetCurSel(i);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
    }
    static CString Row(CWnd* page, int r, int column) { return Items(page)->GetItemText(r, column); }
    // Takes the number from the block instead of fixing it: 9002 becomes B0002. The bracketed name
    // is left out because Choose matches by prefix.
    CString CounterEntry() { return CString::Formatted(u"B%04d", FirstOfType(800)->m_nNumber - 9000); }
};

TEST_F(DataLogPageTest, AddingAndRemovingItems)
{
    OpenModal(Log(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_NE(dynamic_cast<CDataLog*>(page), nullptr);
        EXPECT_EQ(Items(page)->GetItemCount(), 0);
        EXPECT_FALSE(Enabled(page, IDC_DATALOG_ADD));
        // A group: added once, with an empty parameter.
        Choose(page, IDC_DATALOG_BLOCKS, u"I000-I007");
        EXPECT_TRUE(Enabled(page, IDC_DATALOG_ADD));
        Click(page, IDC_DATALOG_ADD);
        EXPECT_EQ(Row(page, 0, 0), CString(u"I000-I007"));
        EXPECT_EQ(Row(page, 0, 1), CString());
        EXPECT_FALSE(Enabled(page, IDC_DATALOG_ADD));
        Choose(page, IDC_DATALOG_BLOCKS, u"I000-I007");
        EXPECT_FALSE(Enabled(page, IDC_DATALOG_ADD));
        // A block: its values, each added once.
        Choose(page, IDC_DATALOG_BLOCKS, CounterEntry());
        // Unlike a group, a block is not enough by itself: Add stays disabled until one of its
        // values is chosen as well.
        EXPECT_FALSE(Enabled(page, IDC_DATALOG_ADD));
        ASSERT_EQ(Box(page, IDC_DATALOG_PARAMETERS)->GetCount(), 1);
        Choose(page, IDC_DATALOG_PARAMETERS, u"Counter");
        EXPECT_TRUE(Enabled(page, IDC_DATALOG_ADD));
        // A double click on the value adds it just as the Add button would, and the value then
        // leaves the box so it cannot be added twice.
        Notify(page, IDC_DATALOG_PARAMETERS, LBN_DBLCLK);
        EXPECT_EQ(Row(page, 1, 1), CString(u"Counter"));
        EXPECT_EQ(Box(page, IDC_DATALOG_PARAMETERS)->GetCount(), 0);
        Choose(page, IDC_DATALOG_BLOCKS, u"Q008-Q015");
        Click(page, IDC_DATALOG_ADD);
        // Removing the counter's row brings "Counter" back.
        Choose(page, IDC_DATALOG_BLOCKS, CounterEntry());
        // Row 1 is the counter. Once it is removed, Q008-Q015 moves up from row 2 to row 1.
        Items(page)->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        Click(page, IDC_DATALOG_REMOVE);
        EXPECT_EQ(Items(page)->GetItemCount(), 2);
        EXPECT_EQ(Box(page, IDC_DATALOG_PARAMETERS)->GetCount(), 1);
        EXPECT_EQ(Row(page, 1, 0), CString(u"Q008-Q015"));
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(Log()->GetItemCount(), 2);
    EXPECT_EQ(Log()->GetItemNumber(0), 100);
    EXPECT_EQ(Log()->GetItemNumber(1), 608);
    // The block keeps its item count in this field too, so it must follow the list.
    EXPECT_EQ(Log()->Par1Major(), 2);

    // The block's items come back as rows; several selected rows go at once.
    OpenModal(Log(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        ASSERT_EQ(Items(page)->GetItemCount(), 2);
        EXPECT_EQ(Row(page, 1, 0), CString(u"Q008-Q015"));
        Items(page)->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Items(page)->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        Click(page, IDC_DATALOG_REMOVE);
        EXPECT_EQ(Items(page)->GetItemCount(), 0);
        // Cancel drops the removal made on the page, so the block still has both items afterwards.
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(Log()->GetItemCount(), 2);
}

TEST_F(DataLogPageTest, ThirtyTwoItemsAtMostAndTheSeriesRule)
{
    OpenModal(Log(), [&](CPropertySheet& sheet) {
        CWnd* page = Page(sheet);
        for (int n = 0; n < 32; ++n) {
            // The bracket ends the number in the prefix; without it AM4 could also match AM40 to
            // AM49.
            Choose(page, IDC_DATALOG_BLOCKS, CString::Formatted(u"AM%d[", n));
            Click(page, IDC_DATALOG_ADD);
        }
        EXPECT_EQ(Items(page)->GetItemCount(), 32);
        // Forgets earlier boxes, so the count below covers only the attempt to add a 33rd item.
        m_boxes.Clear();
        Choose(page, IDC_DATALOG_BLOCKS, u"AM40[");
        Click(page, IDC_DATALOG_ADD);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  CString(u"The maximun number of items to be logged has reached. To add more items, you must remove "
                          u"some other items from this list."));
        EXPECT_EQ(Items(page)->GetItemCount(), 32);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Log()->GetItemCount(), 32);
    EXPECT_EQ(Log()->GetItemNumber(31), 4288 + 31);

    // The high byte, 0x51, is below the 0x53 from which retentive entries are offered.
    m_pDoc->m_Machine.MachineType = 0x5188;
    OpenModal(Log(), [&](CPropertySheet& sheet) {
        CListBox* blocks = Box(Page(sheet), IDC_DATALOG_BLOCKS);
        for (int i = 0; i < blocks->GetCount(); ++i) {
            CString text;
            blocks->GetText(i, text);
            EXPECT_NE(text.Left(1), CString(u"R")) << text.ToUtf8();
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(DataLogPageTest, ModalAndModelessAgree)
{
    ExpectBothWaysAgree(911, [this](CWnd* page) {
        Choose(page, IDC_DATALOG_BLOCKS, u"Q008-Q015");
        Click(page, IDC_DATALOG_ADD);
        Choose(page, IDC_DATALOG_BLOCKS, u"I008-I015");
        Click(page, IDC_DATALOG_ADD);
        Choose(page, IDC_DATALOG_BLOCKS, CounterEntry());
        Choose(page, IDC_DATALOG_PARAMETERS, u"Counter");
        Click(page, IDC_DATALOG_ADD);
        Click(page, IDC_PAGE_PROTECTION);
    });
    CBlockDataLog* log = Log();
    ASSERT_EQ(log->GetItemCount(), 3);
    EXPECT_EQ(log->GetItemNumber(0), 608);
    EXPECT_EQ(log->GetItemNumber(1), 108);
    EXPECT_EQ(log->GetItemNumber(2), FirstOfType(800)->m_nNumber);
    // The item holds the counter itself as well as its number; the two groups before it are found
    // by number alone.
    EXPECT_EQ(log->GetItemBlock(2), FirstOfType(800));
    EXPECT_EQ(log->Par1Major(), 3);
    EXPECT_EQ(log->m_bProtect, 1);
}

TEST_F(DataLogPageTest, NoTextIsClipped)
{
    // Language 1 is Chinese, whose texts differ in width from those of language 0, so both have to
    // fit.
    for (int language : {0, 1}) {
        SetLanguage(language);
        OpenModal(Log(), [&](CPropertySheet& sheet) {
            EXPECT_TRUE(ClippedTexts(&sheet).empty()) << language;
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

} // namespace
