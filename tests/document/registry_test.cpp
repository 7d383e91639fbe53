// Block numbers by range and series, count limits, code lengths and lookups.
#include "doc_test_util.h"

#include <functional>
#include <set>

namespace {
// Checks how a document numbers, limits, measures and finds its blocks. AddMany fills a document
// through AddBlock, which picks each number, and returns the blocks in the order added so that
// tests can check them by index. Blocks placed, pasted, refused and removed are then compared with
// worked numbers. The last test runs a chain of edits on one document and, after each, compares
// its lookups by number with a plain walk of the list, which defines the right answer.
template <class T>
std::vector<T*> AddMany(CZorelDoc& doc, int type, int count)
{
    std::vector<T*> added;
    for (int i = 0; i < count; ++i) {
        auto* b = MakeBlock<T>(type);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(doc.AddBlock(b)) << type << " #" << i;
        added.push_back(b);
    }
    return added;
}
} // namespace

TEST_F(DocTest, ConnectorsTakeTheLowestFreeNumberOfTheirRange)
{
    auto doc = NewDoc();
    // Inputs come in 8 groups of 16, each group starting 32 above the one before: index 15 is 115,
    // index 16 is 100 + 32 = 132, and the last is 100 + 7 * 32 + 15 = 339.
    auto inputs = AddMany<CBlockIn>(*doc, 600, 128);
    EXPECT_EQ(inputs[0]->m_nNumber, 100);
    EXPECT_EQ(inputs[15]->m_nNumber, 115);
    EXPECT_EQ(inputs[16]->m_nNumber, 132);
    EXPECT_EQ(inputs[16]->m_nRefNumber, 32);
    EXPECT_EQ(inputs[127]->m_nNumber, 100 + 7 * 32 + 15);
    // Outputs come 8 to a group with a step of 16, so index 8 is 600 + 16 = 616.
    auto outputs = AddMany<CBlockOut>(*doc, 605, 9);
    EXPECT_EQ(outputs[0]->m_nNumber, 600);
    EXPECT_EQ(outputs[8]->m_nNumber, 616);

    // A full range: the block is refused, and the limit says so first.
    EXPECT_FALSE(doc->CanAddBlockOfType(600));
    // A refused block does not enter the list and still belongs to the caller, so it is deleted
    // below.
    auto* extra = MakeBlock<CBlockIn>(600);
    EXPECT_FALSE(doc->AddBlock(extra));
    EXPECT_EQ(doc->m_blockList.GetCount(), 128 + 9);
    delete extra;

    // A gap is refilled.
    doc->m_blockList.RemoveAt(doc->m_blockList.Find(inputs[3]));
    // RemoveAt only drops the pointer from the list; the block has to be freed separately. Its
    // number, 103, is now the lowest free one.
    delete inputs[3];
    auto* refill = MakeBlock<CBlockIn>(600);
    ASSERT_TRUE(doc->AddBlock(refill));
    EXPECT_EQ(refill->m_nNumber, 103);
}

TEST_F(DocTest, RangeSizesFollowTheSeries)
{
    struct Case {
        WORD machine;
        int type;
        int expectedFree;
    };
    for (const Case& c : {Case{0x1188, 602, 16}, Case{0x5188, 602, 64}, Case{0x5288, 705, 544}, Case{0x5388, 705, 800}}) {
        auto doc = NewDoc(2, c.machine);
        int placed = 0;
        // There is no upper bound here: the loop relies on AddBlock refusing once the range is
        // full. The refused block leaves by the break before the increment, so placed counts just
        // the accepted ones.
        for (;; ++placed) {
            CBlockObj* b = c.type == 602 ? static_cast<CBlockObj*>(MakeBlock<CBlockShift>(602))
                                         : static_cast<CBlockObj*>(MakeBlock<CBlockAOutLAD>(705));
            if (!doc->AddBlock(b)) {
                delete b;
                break;
            }
        }
        EXPECT_EQ(placed, c.expectedFree) << std::hex << c.machine << " " << std::dec << c.type;
    }
}

TEST_F(DocTest, LadderCoilsActOnQThenMThenXThenRM)
{
    auto doc = NewDoc(2, 0x5388);
    // One coil more than there are outputs: the first 128 span operands 600 to 727, and the last
    // must move on to 1316. The coils' own numbers run on regardless, from 21000 to 21128.
    auto coils = AddMany<CBlockRelayCoil>(*doc, 703, 129);
    EXPECT_EQ(coils[0]->m_nNumber, 21000);
    EXPECT_EQ(coils[0]->m_nRefNumber, 600);
    EXPECT_EQ(coils[127]->m_nRefNumber, 727);
    EXPECT_EQ(coils[128]->m_nRefNumber, 1316);
    // Inverted outputs share the range and the operands.
    auto* inv = MakeBlock<CBlockInvOut>(704);
    ASSERT_TRUE(doc->AddBlock(inv));
    EXPECT_EQ(inv->m_nNumber, 21129);
    EXPECT_EQ(inv->m_nRefNumber, 1317);
    // The counts are split by operand and not by kind: 128 blocks act on outputs, while the last
    // coil and the inverted output make the 2 of the second class.
    BlockAddRequest req;
    req.nToAdd = 1;
    EXPECT_TRUE(doc->CanAddBlockOfType(703, &req));
    EXPECT_EQ(req.nCounts[0], 128);
    EXPECT_EQ(req.nCounts[1], 2);

    auto* make = MakeBlock<CBlockMake>(700);
    auto* analog = MakeBlock<CBlockAContact>(702);
    auto* aout = MakeBlock<CBlockAOutLAD>(705);
    ASSERT_TRUE(doc->AddBlock(make) && doc->AddBlock(analog) && doc->AddBlock(aout));
    EXPECT_EQ(make->m_nRefNumber, 100);
    EXPECT_EQ(analog->m_nRefNumber, 4000);
    EXPECT_EQ(aout->m_nRefNumber, 4230);
}

TEST_F(DocTest, FunctionBlocksNeverReuseANumberInUse)
{
    auto doc = NewDoc();
    std::vector<CBlockObj*> fbs;
    for (int i = 0; i < 3; ++i) {
        fbs.push_back(new CBlockLogic(300));
        ASSERT_TRUE(doc->AddBlock(fbs.back()));
    }
    EXPECT_EQ(fbs[2]->m_nNumber, 9002);
    // After deleting 9000, the next one takes 9000, not 9000 + count (= 9002, still in use).
    doc->m_blockList.RemoveAt(doc->m_blockList.Find(fbs[0]));
    delete fbs[0];
    auto* next = new CBlockLogic(300);
    ASSERT_TRUE(doc->AddBlock(next));
    EXPECT_EQ(next->m_nNumber, 9000);
    EXPECT_TRUE(doc->FindDuplicateNumbers().empty());
    // Jump connectors and the data log have ranges of their own when placed, not when pasted.
    auto* male = MakeBlock<CBlockMale>(900);
    ASSERT_TRUE(doc->AddBlock(male));
    EXPECT_EQ(male->m_nNumber, 5000);
    auto* pastedMale = MakeBlock<CBlockMale>(900);
    pastedMale->m_nNumber = 5000;
    ASSERT_TRUE(doc->AddPastedBlock(pastedMale));
    EXPECT_EQ(pastedMale->m_nNumber, 9003);
    // Five blocks are listed. The four numbered from 9000 count as function blocks, the pasted
    // connector among them; leaving out both blocks of kind 900 gives 3.
    EXPECT_EQ(doc->CountFunctionBlocks(), 4);
    EXPECT_EQ(doc->CountBlocksExceptConnectors(), 3);
}

TEST_F(DocTest, PastedConnectorsKeepAFreeNumber)
{
    auto doc = NewDoc();
    AddMany<CBlockOut>(*doc, 605, 2);
    // 620 is free, so the pasted block keeps number and reference as they are, even though 602
    // would be the lowest free number.
    auto* free = MakeBlock<CBlockOut>(605);
    free->m_nNumber = 620;
    free->m_nRefNumber = 12;
    ASSERT_TRUE(doc->AddPastedBlock(free));
    EXPECT_EQ(free->m_nNumber, 620);
    EXPECT_EQ(free->m_nRefNumber, 12);
    auto* taken = MakeBlock<CBlockOut>(605);
    taken->m_nNumber = 600;
    ASSERT_TRUE(doc->AddPastedBlock(taken));
    // 600, 601 and 620 are in use, so the clash is settled with 602.
    EXPECT_EQ(taken->m_nNumber, 602);
    auto* in = MakeBlock<CBlockIn>(600);
    in->m_nNumber = 100;
    // The high-speed mark does not survive a paste, even where, as here, no other input holds the
    // number.
    in->m_bHighSpeed = 1;
    ASSERT_TRUE(doc->AddPastedBlock(in));
    EXPECT_EQ(in->m_bHighSpeed, 0);

    // A pasted ladder contact keeps the operand it reads.
    auto lad = NewDoc(2);
    auto* first = MakeBlock<CBlockMake>(700);
    ASSERT_TRUE(lad->AddBlock(first));
    // Only the contact's own number clashes and changes, to 12001. Its reference names what it
    // reads, which other contacts may read too, so it must not be renumbered.
    auto* contact = MakeBlock<CBlockMake>(700);
    contact->m_nNumber = first->m_nNumber;
    contact->m_nRefNumber = 1316;
    ASSERT_TRUE(lad->AddPastedBlock(contact));
    EXPECT_EQ(contact->m_nNumber, 12001);
    EXPECT_EQ(contact->m_nRefNumber, 1316);
}

TEST_F(DocTest, CountLimitsClassesAndCodeLengths)
{
    auto doc = NewDoc(1, 0x1188);
    AddMany<CBlockFlag>(*doc, 607, 3);
    AddMany<CBlockRM>(*doc, 612, 2);
    AddMany<CBlockAnalogOut>(*doc, 609, 31);
    AddMany<CBlockAnalogFlag>(*doc, 610, 1);
    BlockAddRequest req;
    req.nToAdd = 1;
    EXPECT_TRUE(doc->CanAddBlockOfType(609, &req)); // analog flags are not analog outputs
    // With 31 analog outputs present, one more makes 32 and passes; two more would make 33 and are
    // refused.
    req.nToAdd = 2;
    EXPECT_FALSE(doc->CanAddBlockOfType(609, &req));
    EXPECT_TRUE(doc->CanAddBlockOfType(607));
    EXPECT_FALSE(doc->CanAddBlockOfType(601));
    EXPECT_FALSE(doc->CanAddBlockOfType(885));

    // The codes sit on both sides of the range edges, such as 413 and 414 or 799 and 800, so a
    // range that is off by one shows up here.
    for (auto [code, cat] : std::initializer_list<std::pair<unsigned, int>>{
             {299, 0}, {300, 2}, {413, 2}, {414, 0}, {600, 1}, {799, 1}, {800, 2}, {899, 2}, {900, 3}, {902, 0}, {911, 4}})
        EXPECT_EQ(CZorelDoc::ClassifyTypeCode(code), cat) << code;

    auto* yearly = new CBlockObj(411, 1);
    auto* sreg = new CBlockObj(812, 4);
    ASSERT_TRUE(doc->AddBlock(yearly) && doc->AddBlock(sreg));
    doc->UpdateCodeLengths();
    EXPECT_EQ(yearly->m_wDeviceSize, 8);
    // The yearly block gives 8 and the other 12; the 37 connectors added above add nothing to the
    // total.
    EXPECT_EQ(doc->GetTotalCodeLength(), 8 + 12);
    doc->m_Machine.MachineType = 0x5188;
    // The length is stored in the block, so it must be computed again after the series changes.
    doc->UpdateCodeLengths();
    EXPECT_EQ(yearly->m_wDeviceSize, 14);
    EXPECT_EQ(sreg->m_wDeviceSize, 16);
}

TEST_F(DocTest, LookupsAndHitTests)
{
    auto doc = NewDoc(2);
    // The rail goes into the ladder list, not the block list, and is found under number -1.
    auto* rail = new CPowerBusObj(951);
    doc->m_ladderList.AddTail(rail);
    auto* coil = MakeBlock<CBlockRelayCoil>(703);
    ASSERT_TRUE(doc->AddBlock(coil));
    coil->m_ptPos = CPoint(100, 50);
    EXPECT_EQ(doc->GetBlockByNumber(-1), rail);
    EXPECT_EQ(doc->GetBlockByNumber(21000), coil);
    EXPECT_EQ(doc->GetBlockByNumber(21001), nullptr);
    // This lookup goes by the operand, 600, together with the kind: the same operand with kind 704
    // finds nothing.
    EXPECT_EQ(doc->FindBlockByConnectorNumber(600, 703), coil);
    EXPECT_EQ(doc->FindBlockByConnectorNumber(600, 704), nullptr);

    EXPECT_EQ(doc->BlockFromPoint(100, 50), coil);
    // The coil covers 40 x 40 from (100, 50), so (139, 89) is its last point.
    EXPECT_EQ(doc->BlockFromPoint(139, 89), coil);
    EXPECT_EQ(doc->BlockFromPoint(140, 60), nullptr); // right edge excluded
    EXPECT_EQ(doc->BlockFromPoint(95, 60), nullptr);
    // Pins widen the hit area by 9 on each side: 100 - 9 = 91 is the first column to hit, and 140
    // + 9 = 149 the first to miss.
    EXPECT_EQ(doc->BlockFromPointWithPins(91, 60), coil);
    EXPECT_EQ(doc->BlockFromPointWithPins(148, 60), coil);
    EXPECT_EQ(doc->BlockFromPointWithPins(149, 60), nullptr);

    CRect r;
    EXPECT_TRUE(doc->GetPinPoint(&r, coil, 0));
    // The pin lies around the middle of the left edge, y = 50 + 20, 4 up and 4 down, and reaches 2
    // into the block.
    EXPECT_EQ(r, CRect(100 - 9, 50 + 20 - 4, 102, 50 + 20 + 4));
    EXPECT_FALSE(doc->GetPinPoint(&r, coil, 10)); // a coil's output has no kind in a ladder program
    EXPECT_FALSE(doc->GetPinPoint(&r, coil, 20));

    auto* comment = new CBlockComment;
    comment->m_ptPos = CPoint(10, 10);
    comment->m_size = CSize(50, 20);
    doc->AddComment(comment);
    EXPECT_EQ(doc->CommentFromPoint(59, 29), comment);
    EXPECT_EQ(doc->CommentFromPoint(60, 29), nullptr);
}

namespace {
// What a walk of the block list answers: the first block of the number.
CBlockObj* WalkedBlock(CZorelDoc& doc, int number)
{
    for (CObject* o : doc.m_blockList)
        if (static_cast<CBlockObj*>(o)->m_nNumber == number)
            return static_cast<CBlockObj*>(o);
    return nullptr;
}

// Every number of the list and a few others, and every range around them,
// answer as the walk does; every listed block is listed, a gone one is not.
void ExpectWalkAnswers(CZorelDoc& doc, const std::vector<CBlockObj*>& gone, const char* after)
{
    // Three numbers that no block here holds, so that misses are compared as well.
    std::set<int> numbers = {-7, 0, 99999};
    for (CObject* o : doc.m_blockList)
        numbers.insert(static_cast<CBlockObj*>(o)->m_nNumber);
    // Numbers of removed blocks are asked for too: a stale entry would still answer for them.
    for (CBlockObj* b : gone)
        numbers.insert(b->m_nNumber);
    for (int n : numbers) {
        EXPECT_EQ(doc.GetBlockByNumber(n), WalkedBlock(doc, n)) << after << ": number " << n;
        for (int last : {n, n + 1, n + 40}) {
            std::vector<CBlockObj*> mapped, walked;
            doc.GetBlocksNumbered(n, last, &mapped);
            // The qualified name calls the base class version directly, past the document's
            // override, to get the list to compare with. Comparing vectors also checks the order,
            // which matters where blocks share a number.
            doc.IBlockDocument::GetBlocksNumbered(n, last, &walked);
            EXPECT_EQ(mapped, walked) << after << ": numbers " << n << " to " << last;
        }
    }
    for (CObject* o : doc.m_blockList)
        EXPECT_TRUE(doc.ListsBlock(static_cast<CBlockObj*>(o))) << after;
    for (CBlockObj* b : gone)
        EXPECT_FALSE(doc.ListsBlock(b)) << after;
}
} // namespace

// The document finds blocks by number in a map; whatever changed the list or
// a number, it answers as the walk of the list does, also where two blocks
// share a number (a loaded file may have them).
TEST_F(DocTest, TheNumberMapAnswersAsTheWalkAfterEveryEdit)
{
    auto doc = NewDoc();
    std::vector<CBlockObj*> gone;
    // Removed blocks are kept alive to the end, because their numbers are still read, and because
    // a freed address could be reused by a new block, which would make ListsBlock answer true for
    // a gone one.
    std::vector<std::unique_ptr<CBlockObj>> owned; // the blocks that left the list
    const auto take = [&](CBlockObj* b) {
        doc->RemoveBlockFromList(b);
        gone.push_back(b);
        owned.emplace_back(b);
    };
    // The index is a position in the list as it stands at the call, so it shifts with every
    // insertion and removal.
    const auto nth = [&](int i) { return Blocks(*doc)[static_cast<size_t>(i)]; };
    // Sets the number itself and appends, since AddBlock would pick a free number and two blocks
    // could never share one.
    const auto add = [&](CBlockObj* b, int number) {
        b->m_nNumber = number;
        doc->AppendBlock(b);
        return b;
    };
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(doc->AddBlock(MakeBlock<CBlockIn>(600)));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(doc->AddBlock(MakeBlock<CBlockLogic>(300)));
    // Lookups are made before the first edit, so that the edits meet a document that has already
    // answered some.
    ExpectWalkAnswers(*doc, gone, "the first lookup");
    CBlockObj* twin = nullptr;
    CBlockObj* late = nullptr;
    // The edits run in order and build on each other. The list starts as 100 to 105, then 9000 to
    // 9005; once the third has gone, nth(7) is 9002, which becomes 9100. The twin then shares 9001
    // from the tail and must answer once the first holder is removed. Moving or inserting an edit
    // changes what the later positions mean.
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"inserting", [&] { ASSERT_TRUE(doc->AddBlock(MakeBlock<CBlockOut>(605))); }},
        {"pasting onto a taken number",
         [&] {
             auto* b = MakeBlock<CBlockIn>(600);
             b->m_nNumber = 100;
             ASSERT_TRUE(doc->AddPastedBlock(b));
         }},
        {"deleting", [&] { take(nth(2)); }},
        {"renumbering", [&] { doc->RenumberBlock(nth(7), 9100); }},
        {"a second block of a number at the end", [&] { twin = add(MakeBlock<CBlockLogic>(301), 9001); }},
        {"deleting the first of a shared number", [&] { take(doc->GetBlockByNumber(9001)); }},
        {"sharing the number again", [&] { add(MakeBlock<CBlockLogic>(302), 9001); }},
        {"renumbering the first of a shared number away", [&] { doc->RenumberBlock(twin, 9200); }},
        {"renumbering onto the number of a later block", [&] { doc->RenumberBlock(nth(0), 9200); }},
        {"renumbering onto the number of an earlier block", [&] { doc->RenumberBlock(late = nth(9), 101); }},
        {"renumbering the later of a shared number away", [&] { doc->RenumberBlock(late, 9300); }},
        {"deleting the later of a shared number", [&] { take(twin); }},
        {"exchanging two numbers",
         [&] {
             const int a = nth(1)->m_nNumber;
             // For a moment both blocks hold the same number, 105; the next line gives the second
             // one 101 and completes the exchange.
             doc->RenumberBlock(nth(1), nth(4)->m_nNumber);
             doc->RenumberBlock(nth(4), a);
         }},
        {"a block put at the list's head in place",
         [&] {
             auto* b = MakeBlock<CBlockLogic>(300);
             b->m_nNumber = nth(3)->m_nNumber;
             // Adding straight to the list goes past the document's own methods, so the owner is
             // set by hand. The new head shares its number with a later block and must now be the
             // one found.
             b->SetOwnerDocument(doc.get());
             doc->m_blockList.AddHead(b);
         }},
        {"deleting the block put in place", [&] { take(nth(0)); }},
        {"deleting several at once, from the head, the middle and the tail",
         [&] {
             std::vector<CBlockObj*> kept = Blocks(*doc);
             // Given out of list order, so the removal cannot depend on the order of its argument.
             const std::vector<CBlockObj*> three = {kept[5], kept.back(), kept[0]};
             doc->RemoveBlocksFromList(three);
             for (CBlockObj* b : three) {
                 kept.erase(std::find(kept.begin(), kept.end(), b));
                 gone.push_back(b);
                 owned.emplace_back(b);
             }
             EXPECT_EQ(Blocks(*doc), kept); // the others keep their order
         }},
        {"undo",
         [&] {
             ASSERT_TRUE(doc->m_UndoManager.SaveSnapshot(doc.get()));
             // The block is added between two snapshots, which gives the undo a change to take
             // back.
             ASSERT_TRUE(doc->AddBlock(MakeBlock<CBlockLogic>(303)));
             ASSERT_TRUE(doc->m_UndoManager.SaveSnapshot(doc.get()));
             ASSERT_TRUE(doc->m_UndoManager.Undo());
         }},
        {"loading", [&] { doc->LoadProgram(doc->StoreProgram(), u"again"); }},
        {"clearing", [&] { doc->ClearProgram(); }},
    };
    for (const auto& e : edits) {
        // A failed ASSERT inside an edit leaves only that lambda; the comparison below still runs
        // and carries the edit's name.
        e.edit();
        ExpectWalkAnswers(*doc, gone, e.name);
    }
}
