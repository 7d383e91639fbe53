// Operand names, kind and parameter names, and the block-list fillers.
#include "doc_test_util.h"

namespace {
// Checks the names a document gives its blocks and the lists it fills from them, against literal
// expected texts. CRecordingList takes the place of a list control: AddString keeps text and data
// in call order and returns the new row's index, so a test can read back what a filler offered,
// while selection is ignored. Block makes bare blocks with a set type, number and reference, so
// the tests pick the numbers themselves.
class CRecordingList : public IListFiller {
public:
    int AddString(const CString& text, DWORD_PTR data) override
    {
        items.emplace_back(text, data);
        return static_cast<int>(items.size()) - 1;
    }
    void SetCurSel(int) override {}
    std::vector<std::pair<CString, DWORD_PTR>> items;
};

CBlockObj* Block(int type, int number, int ref)
{
    auto* b = new CBlockObj(type, 1);
    b->m_nNumber = number;
    b->m_nRefNumber = ref;
    return b;
}
} // namespace

TEST_F(DocTest, OperandNames)
{
    auto doc = NewDoc(2, 0x5188);
    // Ladder elements that name what a coil or analog output drives.
    for (auto* b : {Block(703, 21004, 617), Block(705, 22001, 4290)})
        doc->m_blockList.AddTail(b);
    struct Case {
        int type, number, ref;
        const char16_t* name;
    };
    // A reference splits into group and position: 32 on an input gives I100 (1 * 32 + 0), 35 on a
    // shift bit gives S2.3 (2 * 16 + 3). A contact shows its operand instead of itself: 12002
    // refers to coil 21004 listed above, whose own reference is 617, so the name is Q101.
    const Case cases[] = {
        {807, 9000, 0, u"B0000"},     {300, 10999, 0, u"B1999"},   {600, 115, 15, u"I015"},
        {600, 132, 32, u"I100"},      {605, 616, 16, u"Q100"},      {609, 4235, 5, u"AQ101"},
        {608, 4009, 9, u"AI101"},     {602, 1035, 35, u"S2.3"},     {603, 1870, 0, u"Low"},
        {612, 23003, 3, u"RM3"},      {911, 8950, 0, u"L0"},        {601, 1280, 0, u"C0"},
        {700, 12000, 23007, u"RM7"},  {700, 12001, 131, u"I031"},   {701, 15000, 2905, u"High"},
        {700, 12002, 21004, u"Q101"}, {702, 18000, 22001, u"AM2"},  {700, 12003, 9005, u"B5"},
        {702, 18001, 4009, u"AI101"}, {703, 21010, 4805, u"X5"},    {705, 22010, 24003, u"RAM3"},
    };
    for (const Case& c : cases) {
        // These blocks never join the document's list, so the test must free them itself.
        std::unique_ptr<CBlockObj> b(Block(c.type, c.number, c.ref));
        EXPECT_EQ(doc->GetOperandName(b.get()), c.name) << c.type << " " << c.number << " " << c.ref;
    }
    doc->m_Machine.MachineType = 0x1188;
    std::unique_ptr<CBlockObj> bit(Block(602, 1035, 35));
    EXPECT_EQ(doc->GetOperandName(bit.get()), u"S35");
}

TEST_F(DocTest, KindAndParameterNames)
{
    // The table is global; it is emptied so that the size below counts one build alone.
    g_BlockKindNames.clear();
    BuildKindNameTable(0);
    EXPECT_EQ(g_BlockKindNames.size(), 126u);
    EXPECT_EQ(GetBlockKindName(400), u"[On-Delay]");
    EXPECT_EQ(GetBlockKindName(900), u"");

    g_BlockKindNames.clear();
    BuildKindNameTable(1);
    EXPECT_EQ(g_BlockKindNames.size(), 124u);
    EXPECT_EQ(GetBlockKindName(607), u" [标志位]");
    EXPECT_EQ(GetBlockKindName(824), u"[WIFI Input]");
    EXPECT_EQ(GetBlockKindName(700), u"[Make contact]");
    EXPECT_EQ(GetBlockKindName(601), u"");
    EXPECT_EQ(GetBlockKindName(811), u"");
    BuildKindNameTable(0);

    BuildParameterNames();
    // Called twice on purpose: a total of 155 after both calls shows that a repeat does not append
    // the names again.
    BuildParameterNames();
    ASSERT_EQ(g_ParameterNames.GetSize(), 155);
    EXPECT_EQ(g_ParameterNames[0], u"Current Time");
    EXPECT_EQ(g_ParameterNames[34], u"Current Time");
    EXPECT_EQ(g_ParameterNames[131], u"");
    EXPECT_EQ(g_ParameterNames[138], u"Pulse Width");
    EXPECT_EQ(g_ParameterNames[154], u"Const");
}

TEST_F(DocTest, BlockListFillers)
{
    auto doc = NewDoc(1, 0x5388);
    auto* counter = Block(800, 9002, 0);
    counter->m_byFlags = 0x09;
    auto* gate = new CBlockLogic(300);
    gate->m_nNumber = 9003;
    gate->m_byFlags = 0x0F;
    auto* valueOnly = Block(815, 9005, 0);
    valueOnly->m_byFlags = 0x08;
    auto* input = Block(600, 100, 0);
    // The cast gives the braced list a single element type, without which it could not be deduced.
    // The fillers are expected to follow this order.
    for (CBlockObj* b : {input, counter, static_cast<CBlockObj*>(gate), valueOnly})
        doc->m_blockList.AddTail(b);

    CRecordingList numbers, refs, values;
    // The number passed is the block to leave out, so 9005 is missing here and 9002 is missing
    // from the values.
    doc->FillBlockNumberCombo(&numbers, 9005);
    doc->FillReferenceBlockCombo(0, &refs);
    doc->FillValueBlockList(9002, &values);
    doc->FillValueBlockCombo(0, nullptr);
    ASSERT_EQ(numbers.items.size(), 2u);
    EXPECT_EQ(numbers.items[0].first, u"B0002");
    EXPECT_EQ(numbers.items[1].first, u"B0003");
    ASSERT_EQ(refs.items.size(), 1u);
    EXPECT_EQ(refs.items[0].first, u"B0002[Up/Down Counter]");
    EXPECT_EQ(refs.items[0].second, 9002u);
    ASSERT_EQ(values.items.size(), 1u);
    EXPECT_EQ(values.items[0].first, u"B0005");
    EXPECT_EQ(doc->CountReferenceBlocks(0), 1);
    EXPECT_EQ(doc->CountReferenceBlocks(9002), 0);

    // The older series offers counters and the analog comparator, trigger and amplifier by kind.
    doc->m_Machine.MachineType = 0x2188;
    CRecordingList older;
    doc->FillReferenceBlockCombo(0, &older);
    ASSERT_EQ(older.items.size(), 1u);
    EXPECT_EQ(older.items[0].first, u"B0002[Up/Down Counter]");
    EXPECT_EQ(doc->CountReferenceBlocks(0), 1) << "the count agrees with the list";
}
