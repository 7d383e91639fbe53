// Message-text fields follow the blocks they show: Delete drops or moves the
// fields of a deleted block and renumbers the rest, a connector or ladder
// element that takes another number or operand drops or moves its fields,
// Convert to FBD binds them to the blocks of the new program, and Paste leaves
// no field on the program it came from. After each the program saves and
// reads back with every field on the same block.
#include "blocks/kinds/counters.h"
#include "blocks/kinds/msgtext.h"
#include "editor/clipdata.h"
#include "editor/paramrecords.h"
#include "editor_fixture.h"
#include "invariants.h"
#include "lcd/widget.h"
#include "platform/clipboard.h"

#include <tuple>

namespace {

// A value field on line `row` (1 to 4) showing the block, or the number when no block is given.
CWidget* Field(int row, int col, CBlockObj* block, int number = -1, int kind = 0)
{
    auto* w = new CWidget(25 * col, 36 * row, 50, 36, 0x808080);
    w->m_nRow = row;
    w->m_nCol = col;
    w->m_nKind = kind;
    w->m_nItem = kind == WK_GRAPH ? -1 : 0;
    w->m_nWidth = 2;
    w->m_nValueIndex = -1;
    w->ShowBlock(block);
    if (!block)
        w->m_nBlockNumber = number;
    return w;
}

// Adds a field to a list (0 to 3 the lines of the first character set, 4 to 7 of the second).
CWidget* Put(CBlockMSGTEXT* text, int list, CWidget* w)
{
    w->m_nRow = list % 4 + 1;
    text->GetWidgetVector(list).Add(w);
    return w;
}

// Every field as (list, number, type of the block shown or -1).
using Shown = std::tuple<int, int, int>;
std::vector<Shown> Fields(CZorelDoc* doc)
{
    std::vector<Shown> out;
    for (CObject* o : doc->m_blockList)
        if (auto* text = dynamic_cast<CBlockMSGTEXT*>(o))
            for (int list = 0; list < 8; ++list)
                for (CObject* w : text->GetWidgetVector(list)) {
                    auto* f = static_cast<CWidget*>(w);
                    out.emplace_back(list, f->m_nBlockNumber, f->m_pBlock ? f->m_pBlock->m_nType : -1);
                }
    return out;
}

class MsgTextRefsTest : public EditorTest {
protected:
    void ExpectSound(CZorelDoc* doc)
    {
        TestView view(doc);
        for (const std::string& v : CheckDocumentInvariants(doc, &view))
            ADD_FAILURE() << v;
    }
    // Saves and reads the program back: the same bytes, every field on the same block.
    void ExpectReloads(CZorelDoc* doc)
    {
        ExpectSound(doc);
        const std::vector<BYTE> bytes = doc->StoreProgram();
        CZorelDoc again;
        try {
            again.LoadProgram(bytes, u"again");
        } catch (const CException&) {
            FAIL() << "the saved program does not load";
        }
        EXPECT_EQ(again.StoreProgram(), bytes);
        EXPECT_EQ(Fields(&again), Fields(doc));
    }
    void Select(TestView& view, CBlockObj* b)
    {
        b->m_bSelected = 1;
        view.m_selBlocks.AddTail(b);
    }
    CBlockMSGTEXT* Text(CZorelDoc* doc, int number, int index)
    {
        auto* text = Place(doc, new CBlockMSGTEXT(810), number, 400, 300);
        text->m_nPar[18] = index;
        return text;
    }
};

TEST_F(MsgTextRefsTest, TheThreeFieldOperationsChangeOnlyTheFieldsThatShowTheBlock)
{
    auto doc = NewDoc();
    auto* x = Place(doc.get(), new CBlockCOUNTER(800), 9000, 100);
    auto* y = Place(doc.get(), new CBlockCOUNTER(800), 9001, 200);
    auto* z = Place(doc.get(), new CBlockCOUNTER(800), 9002, 300);
    auto* a = Text(doc.get(), 9003, 0);
    auto* b = Text(doc.get(), 9004, 1);
    Put(a, 0, Field(1, 1, x));
    Put(a, 5, Field(2, 4, x));
    Put(a, 0, Field(1, 8, nullptr, 9000)); // no pointer, but it would take x when read again
    Put(a, 4, Field(1, 1, y));
    Put(b, 1, Field(2, 1, y));
    Put(b, 2, Field(3, 1, a));
    TestView view(doc.get());

    view.RemoveMsgTextRefs(x);
    EXPECT_EQ(Fields(doc.get()), (std::vector<Shown>{{4, 9001, 800}, {1, 9001, 800}, {2, 9003, 810}}));
    EXPECT_EQ(a->m_bModified, 1);
    EXPECT_EQ(b->m_bModified, 0);
    view.RemoveMsgTextRefs(a);
    EXPECT_EQ(Fields(doc.get()), (std::vector<Shown>{{4, 9001, 800}, {1, 9001, 800}}));

    a->m_bModified = b->m_bModified = 0;
    view.ReplaceMsgTextRefs(y, z);
    EXPECT_EQ(Fields(doc.get()), (std::vector<Shown>{{4, 9002, 800}, {1, 9002, 800}}));
    EXPECT_EQ(a->m_bModified + b->m_bModified, 2);

    a->m_bModified = b->m_bModified = 0;
    z->m_nNumber = 9000;
    view.RefreshMsgTextRefNumbers();
    EXPECT_EQ(Fields(doc.get()), (std::vector<Shown>{{4, 9000, 800}, {1, 9000, 800}}));
    EXPECT_EQ(a->m_bModified + b->m_bModified, 2);
    EXPECT_EQ(static_cast<CWidget*>(a->GetWidgetVector(4).GetAt(0))->m_pBlock, z);
}

// Delete, per kind of deleted block: the fields that showed it, and those of
// the function blocks after it, afterwards.
TEST_F(MsgTextRefsTest, DeleteDropsOrMovesTheFieldsOfWhatGoesAndRenumbersTheRest)
{
    struct Case {
        const char* what;
        int mode;
        WORD machine;
        // Builds the program; returns the block to delete and the blocks further fields show.
        std::function<std::pair<CBlockObj*, std::vector<CBlockObj*>>(CZorelDoc*)> build;
        // Every field afterwards as (list, number, type shown); the field on the deleted block is on list 0.
        std::vector<Shown> after;
        int modified;
    };
    const auto fb = [this](CZorelDoc* d, int n, int x) -> CBlockObj* { return Place(d, new CBlockCOUNTER(800), n, x); };
    const auto contact = [this](CZorelDoc* d, CBlockObj* c, int n, int ref) -> CBlockObj* {
        Place(d, c, n, 60 + n % 100 * 40);
        c->m_nRefNumber = ref;
        return c;
    };
    const Case cases[] = {
        {"a function block: its fields go, those after it follow the new numbers", DOC_MODE_FBD, 0x5388,
         [&](CZorelDoc* d) {
             CBlockObj* gone = fb(d, 9000, 100);
             return std::make_pair(gone, std::vector<CBlockObj*>{fb(d, 9001, 200)});
         },
         {{1, 9000, 800}, {4, 9002, 800}}, 1},
        {"an input: its fields go", DOC_MODE_FBD, 0x5388,
         [&](CZorelDoc* d) { return std::make_pair(Place(d, new CBlockIn(600), 100, 40), std::vector<CBlockObj*>{}); },
         {{4, 9001, 800}}, 1},
        {"a contact on I1 beside another: its fields move to the other", DOC_MODE_LAD, 0x5388,
         [&](CZorelDoc* d) {
             CBlockObj* gone = contact(d, new CBlockMake(700), 12000, 100);
             contact(d, new CBlockBreak(701), 15000, 100);
             return std::make_pair(gone, std::vector<CBlockObj*>{});
         },
         {{0, 15000, 701}, {4, 9001, 800}}, 1},
        {"the last contact on I1: its fields go", DOC_MODE_LAD, 0x5388,
         [&](CZorelDoc* d) {
             CBlockObj* gone = contact(d, new CBlockMake(700), 12000, 100);
             return std::make_pair(gone, std::vector<CBlockObj*>{contact(d, new CBlockMake(700), 12001, 101)});
         },
         {{1, 12001, 700}, {4, 9001, 800}}, 1},
        {"a coil on Q1: its fields go", DOC_MODE_LAD, 0x5388,
         [&](CZorelDoc* d) {
             return std::make_pair(contact(d, new CBlockRelayCoil(703), 21000, 600), std::vector<CBlockObj*>{});
         },
         {{4, 9001, 800}}, 1},
        {"a contact on a coil: its field keeps the number, not the freed block", DOC_MODE_LAD, 0x5388,
         [&](CZorelDoc* d) {
             return std::make_pair(contact(d, new CBlockMake(700), 12000, 21000), std::vector<CBlockObj*>{});
         },
         {{0, 12000, -1}, {4, 9001, 800}}, 0},
        {"an input of the older series: its field keeps the number, not the freed block", DOC_MODE_FBD, 0x2188,
         [&](CZorelDoc* d) { return std::make_pair(Place(d, new CBlockIn(600), 100, 40), std::vector<CBlockObj*>{}); },
         {{0, 100, -1}, {4, 9001, 800}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc(c.mode, c.machine);
        auto [gone, shown] = c.build(doc.get());
        auto* text = Text(doc.get(), 9500, 0);
        CBlockObj* bystander = fb(doc.get(), 9501, 300);
        TestView view(doc.get());
        view.RenumberFunctionBlocks(); // the message text and the bystander follow the others
        Put(text, 0, Field(1, 1, gone));
        for (CBlockObj* b : shown)
            Put(text, 1, Field(2, 1, b));
        Put(text, 4, Field(1, 1, bystander));
        text->m_bModified = 0;
        Select(view, gone);
        view.DeleteSelection();

        EXPECT_EQ(Fields(doc.get()), c.after);
        EXPECT_EQ(text->m_bModified, c.modified);
        ExpectReloads(doc.get());
    }
}

TEST_F(MsgTextRefsTest, ConvertToFbdBindsEveryFieldToTheNewProgramOrDropsIt)
{
    auto ladder = NewDoc(DOC_MODE_LAD);
    ladder->m_rectDiagram = CRect(0, 0, 2000, 2000);
    auto* rail = new CPowerBusObj(951);
    rail->m_ptPos = CPoint(20, 4);
    rail->m_size = CSize(4, 1990);
    ladder->m_ladderList.AddTail(rail);
    auto* counter = Place(ladder.get(), new CBlockCOUNTER(800), 9000, 300, 200);
    auto* make = Place(ladder.get(), new CBlockMake(700), 12000, 60);
    make->m_nRefNumber = 100;
    auto* onCounter = Place(ladder.get(), new CBlockMake(700), 12001, 60, 300);
    onCounter->m_nRefNumber = 9000;
    auto* coil = Place(ladder.get(), new CBlockRelayCoil(703), 21000, 200);
    coil->m_nRefNumber = 600;
    {
        TestView wiring(ladder.get());
        const auto pin = [&](CBlockObj* b, int p) {
            CRect r;
            ladder->GetPinPoint(&r, b, p);
            return r.CenterPoint();
        };
        CPoint in = pin(make, 0);
        wiring.CreateConnection(in.x, in.y, make, 0, rail->m_ptPos.x, in.y, rail, BLOCK_FIRST_OUTPUT);
        in = pin(coil, 0);
        const CPoint out = pin(make, BLOCK_FIRST_OUTPUT);
        wiring.CreateConnection(in.x, in.y, coil, 0, out.x, out.y, make, BLOCK_FIRST_OUTPUT);
    }
    auto* text = Text(ladder.get(), 9001, 0);
    Put(text, 0, Field(1, 1, counter));
    Put(text, 0, Field(1, 4, nullptr, 600));           // Q1, which the coil writes
    Put(text, 1, Field(2, 1, coil));                   // the coil itself: Q1 as well
    Put(text, 5, Field(2, 1, make));                   // the contact on I1
    Put(text, 2, Field(3, 1, nullptr, -1, WK_GRAPH));  // a picture needs no block
    Put(text, 3, Field(4, 1, nullptr, 101));           // I2, which nothing reads
    Put(text, 6, Field(3, 1, onCounter));              // a contact on a function block
    Put(text, 4, Field(1, 1, onCounter, -1, WK_GRAPH)); // a picture that had a block

    auto fbd = NewDoc(DOC_MODE_FBD);
    fbd->m_rectDiagram = CRect(0, 0, 800, 600);
    TestView view(fbd.get());
    view.ConvertLadderProgram(ladder.get());
    EXPECT_EQ(Fields(fbd.get()), (std::vector<Shown>{{0, 9000, 800}, {0, 600, 605}, {1, 600, 605}, {2, -1, -1},
                                                      {5, 100, 600}}));
    ladder.reset(); // nothing of the new program may point into the old one
    ExpectReloads(fbd.get());
}

TEST_F(MsgTextRefsTest, APasteLeavesNoFieldOnTheProgramItCameFrom)
{
    CProcessClipboard clipboard;
    AfxSetClipboard(&clipboard);
    CRecordingMessageSink boxes;
    CScopedMessageSink boxScope(&boxes);
    const auto program = [this](CZorelDoc* doc) {
        auto* counter = Place(doc, new CBlockCOUNTER(800), 9000, 100);
        auto* in = Place(doc, new CBlockIn(600), 100, 40);
        auto* text = Text(doc, 9001, 0);
        Put(text, 0, Field(1, 1, counter));
        Put(text, 4, Field(1, 1, in));
    };
    auto target = NewDoc();
    program(target.get());
    const std::vector<Shown> own = Fields(target.get());
    {
        auto source = NewDoc();
        program(source.get());
        TestView from(source.get());
        from.ClearSelection(0);
        from.SelectAll();
        ASSERT_TRUE(from.CopySelection());
    }
    TestView view(target.get());
    view.MarkMessageTextSlots();
    ASSERT_TRUE(view.PasteFromClipboard());
    AfxSetClipboard(nullptr);
    // The clip holds the blocks' records only: the pasted message text comes without fields.
    EXPECT_EQ(Fields(target.get()), own);
    EXPECT_EQ(target->GetBlockByNumber(9003)->m_nPar[18], 1);
    ExpectReloads(target.get());
}

// A connector given another number, or a ladder element another operand,
// through its sheet: the fields on it as the old number go or move.
TEST_F(MsgTextRefsTest, ANewNumberOrOperandDropsOrMovesTheFieldsOfTheOldOne)
{
    struct Case {
        const char* what;
        int mode;
        WORD machine;
        int type, number, operand; // the block changed; operand only for ladder elements
        const char16_t* newNumber;  // connectors: the number text
        int newOperand;             // ladder elements
        int otherOperand;           // a second element on this operand, or 0
        std::vector<Shown> after;   // the field that was on the block
    };
    const Case cases[] = {
        {"an input renumbered", DOC_MODE_FBD, 0x5388, 600, 100, 0, u"I3", 0, 0, {}},
        {"an input renumbered on the older series", DOC_MODE_FBD, 0x2188, 600, 100, 0, u"I3", 0, 0, {{0, 103, 600}}},
        {"an analog output renumbered: its fields stay", DOC_MODE_FBD, 0x5388, 609, 4230, 0, u"AQ2", 0, 0,
         {{0, 4232, 609}}},
        {"a contact leaving I1 alone", DOC_MODE_LAD, 0x5388, 700, 12000, 100, nullptr, 101, 0, {}},
        {"a contact leaving I1 to another", DOC_MODE_LAD, 0x5388, 700, 12000, 100, nullptr, 101, 100,
         {{0, 12001, 701}}},
        {"a coil leaving Q1", DOC_MODE_LAD, 0x5388, 703, 21000, 600, nullptr, 601, 0, {}},
        {"a contact leaving a function block", DOC_MODE_LAD, 0x5388, 700, 12000, 9001, nullptr, 100, 0,
         {{0, 12000, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc(c.mode, c.machine);
        CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(c.type));
        Place(doc.get(), block, c.number, 60);
        if (c.mode == DOC_MODE_LAD)
            block->m_nRefNumber = c.operand;
        if (c.otherOperand)
            Place(doc.get(), new CBlockBreak(701), 12001, 120)->m_nRefNumber = c.otherOperand;
        auto* text = Text(doc.get(), 9000, 0);
        Put(text, 0, Field(1, 1, block));
        TestView view(doc.get());
        IoParamRecord r;
        r.m_nBlockNumber = block->m_nNumber;
        r.m_strModule = u"Main";
        if (c.newNumber)
            r.m_strNumber = c.newNumber;
        r.m_nOperand = c.newOperand;
        view.OnApplyBlockParams(c.type, &r);
        EXPECT_EQ(Fields(doc.get()), c.after);
        ExpectReloads(doc.get());
    }
}

} // namespace
