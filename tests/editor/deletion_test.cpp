// Delete: what goes with the selection and what is repaired afterwards.
#include "blocks/kinds/datalog.h"
#include "editor_fixture.h"
#include "invariants.h"

namespace {

// Builds small diagrams by hand, deletes a selection through the view, and checks what is left:
// blocks, lines, source numbers, references, data-log items and the view's own state. The tests
// place blocks in a document, wire them through Link where lines matter, put a TestView over it,
// mark what is to go and call DeleteSelection. Link stores a connection both in the line and in
// the source numbers of its two blocks, so deletion has both to repair. Where ExpectSound closes a
// test, it adds the general invariant check on document and view together.
class DeletionTest : public EditorTest {
protected:
    // A line from output pin `outPin` of source to input `inPin` of sink, numbers and sources stored.
    CConnectLineObj* Link(CZorelDoc* doc, CBlockObj* sink, int inPin, CBlockObj* source, int outPin = BLOCK_FIRST_OUTPUT)
    {
        auto* line = new CConnectLineObj;
        line->m_pBlock1 = sink;
        line->m_nPin1 = inPin;
        line->m_pBlock2 = source;
        line->m_nPin2 = outPin;
        line->m_nBlock1 = sink->m_nNumber;
        line->m_nBlock2 = source->m_nNumber;
        CRect pin;
        doc->GetPinPoint(&pin, sink, inPin);
        line->m_ptStart = pin.CenterPoint();
        doc->GetPinPoint(&pin, source, outPin);
        line->m_ptEnd = pin.CenterPoint();
        // Routed only once both ends are set, since the line is all the router is given.
        CDiagramViewBase::SetElbowRoute(line);
        doc->m_lineList.AddTail(line);
        sink->m_nSource[inPin] = source->m_nNumber;
        // An output slot holds one number however many lines leave it, so a second Link from the
        // same output overwrites the first sink.
        source->m_nSource[outPin] = sink->m_nNumber;
        return line;
    }
    void Select(CDiagramViewBase& view, CBlockObj* b)
    {
        // A selection is kept twice, as a flag on the block and as an entry in the view's list;
        // both are set here so that they agree.
        b->m_bSelected = 1;
        view.m_selBlocks.AddTail(b);
    }
    void ExpectSound(CZorelDoc* doc, CDiagramViewBase& view)
    {
        // ADD_FAILURE does not stop the test, so one run reports every broken invariant.
        for (const std::string& v : CheckDocumentInvariants(doc, &view))
            ADD_FAILURE() << v;
    }
};

// Removing 9000 closes the gap: 9001 becomes 9000 and 9002 becomes 9001, and whatever stores those
// numbers must follow.
TEST_F(DeletionTest, DeletingAFunctionBlockRenumbersTheRestWithLinesReferencesAndDataLogTexts)
{
    auto doc = NewDoc();
    auto* in = Place(doc.get(), new CBlockIn(600), 100, 20);
    auto* g0 = Place(doc.get(), new CBlockLogic(300), 9000, 100);
    auto* g1 = Place(doc.get(), new CBlockLogic(301), 9001, 200);
    auto* g2 = Place(doc.get(), new CBlockLogic(302), 9002, 300);
    auto* log = Place(doc.get(), new CBlockDataLog(911), 9500, 400);
    Link(doc.get(), g0, 0, in);
    Link(doc.get(), g1, 0, g0);
    CConnectLineObj* kept = Link(doc.get(), g2, 1, g1);
    // g2 reads g1 and g0 through reference slots.
    g2->m_nRefBlock[0] = 9001, g2->m_pRefBlock[0] = g1, g2->m_nPar[11] = 1;
    g2->m_nRefBlock[1] = 9000, g2->m_pRefBlock[1] = g0, g2->m_nPar[12] = 1;
    // The doomed item stands between the two survivors, and the items are not in number order, so
    // a re-sorted list would show.
    CDataLogItem item, goneItem, lastItem;
    item.strName = "B0002", item.nNumber = 9002, item.pBlock = g2;
    goneItem.strName = "B0000", goneItem.nNumber = 9000, goneItem.pBlock = g0;
    lastItem.strName = "B0001", lastItem.nNumber = 9001, lastItem.pBlock = g1;
    log->SetItems({item, goneItem, lastItem});

    TestView view(doc.get());
    Select(view, g0);
    view.DeleteSelection();

    EXPECT_EQ(g1->m_nNumber, 9000);
    EXPECT_EQ(g2->m_nNumber, 9001);
    EXPECT_TRUE(g1->m_bModified && g2->m_bModified);
    ASSERT_EQ(doc->m_lineList.GetCount(), 1);
    EXPECT_EQ(doc->m_lineList.GetHead(), kept);
    // End 1 is the sink g2 (9002 to 9001) and end 2 the source g1 (9001 to 9000).
    EXPECT_EQ(kept->m_nBlock1, 9001);
    EXPECT_EQ(kept->m_nBlock2, 9000);
    EXPECT_EQ(g2->m_nSource[1], 9000);
    EXPECT_EQ(g1->m_nSource[BLOCK_FIRST_OUTPUT], 9001);
    // Both ends of the deleted lines are free again.
    EXPECT_EQ(g1->m_nSource[0], SRC_UNWIRED);
    // A free output reads 0, whereas a free input reads SRC_UNWIRED.
    EXPECT_EQ(in->m_nSource[BLOCK_FIRST_OUTPUT], 0);
    // The slot on the renumbered block stays; the one on the deleted block is cleared.
    EXPECT_EQ(g2->m_pRefBlock[0], g1);
    EXPECT_EQ(g2->m_pRefBlock[1], nullptr);
    EXPECT_EQ(g2->m_nPar[12], 0);
    // The deleted block's data-log item goes; the others keep their order.
    ASSERT_EQ(log->GetItemCount(), 2);
    EXPECT_EQ(log->GetItemBlock(0), g2);
    EXPECT_EQ(log->GetItemNumber(0), 9001);
    // The text is rebuilt from the new number, 9001 giving B0001, followed by the title of block
    // type 302.
    EXPECT_EQ(log->GetItemText(0), CString::Formatted(u"B%04d%s", 1, GetDocumentShell().GetBlockTitle(302).GetString()));
    EXPECT_EQ(log->GetItemBlock(1), g1);
    EXPECT_EQ(log->GetItemNumber(1), 9000);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(view.m_selBlocks.IsEmpty());
    ExpectSound(doc.get(), view);
}

TEST_F(DeletionTest, ALineLeavesItsPinsUnwiredUnlessAnotherLineStillUsesThem)
{
    auto doc = NewDoc();
    auto* in = Place(doc.get(), new CBlockIn(600), 100, 20);
    auto* a = Place(doc.get(), new CBlockLogic(300), 9000, 100);
    auto* b = Place(doc.get(), new CBlockLogic(300), 9001, 200);
    CConnectLineObj* toA = Link(doc.get(), a, 0, in);
    Link(doc.get(), b, 0, in);
    // The output now names b, the last line drawn.
    TestView view(doc.get());
    // Only the line is selected, so all three blocks must survive.
    toA->m_bSelected = 1;
    view.m_selLines.AddTail(toA);
    view.DeleteSelection();

    EXPECT_EQ(a->m_nSource[0], SRC_UNWIRED);
    EXPECT_EQ(b->m_nSource[0], 100);
    // The output keeps 9001 because the line to b still leaves it; clearing it with the first line
    // would lose a live connection.
    EXPECT_EQ(in->m_nSource[BLOCK_FIRST_OUTPUT], 9001);
    EXPECT_EQ(doc->m_lineList.GetCount(), 1);
    EXPECT_EQ(doc->m_blockList.GetCount(), 3);
    ExpectSound(doc.get(), view);
}

TEST_F(DeletionTest, AJumpConnectorTakesItsPartnerAndBothLines)
{
    auto doc = NewDoc();
    auto* in = Place(doc.get(), new CBlockIn(600), 100, 20);
    auto* g = Place(doc.get(), new CBlockLogic(300), 9000, 300);
    auto* male = Place(doc.get(), new CBlockMale(900), 5000, 100);
    auto* female = Place(doc.get(), new CBlockFemale(901), 7000, 200);
    // The arguments are turned round here: end 1 of this line is the output of the input block,
    // and end 2 is pin 0 of the connector.
    Link(doc.get(), in, BLOCK_FIRST_OUTPUT, male, 0);
    Link(doc.get(), g, 0, female);
    TestView view(doc.get());
    // No line runs between the two connectors, and only one is selected, yet both must go.
    Select(view, female);
    view.DeleteSelection();

    EXPECT_EQ(doc->m_blockList.GetCount(), 2);
    EXPECT_TRUE(doc->m_lineList.IsEmpty());
    EXPECT_EQ(g->m_nSource[0], SRC_UNWIRED);
    ExpectSound(doc.get(), view);
}

TEST_F(DeletionTest, LadderCoilTakesItsContactsAndContactsFollowRenumberedBlocks)
{
    auto doc = NewDoc(DOC_MODE_LAD);
    auto* coil = Place(doc.get(), new CBlockRelayCoil(703), 21000, 300);
    auto* reader = Place(doc.get(), new CBlockMake(700), 21500, 100);
    // Contacts name the block they read by number, so deleting 21000 takes both this one and the
    // breaker.
    reader->m_nRefNumber = 21000;
    auto* breaker = Place(doc.get(), new CBlockBreak(701), 21501, 150);
    breaker->m_nRefNumber = 21000;
    auto* fb0 = Place(doc.get(), new CBlockLogic(800), 9000, 400);
    auto* fb1 = Place(doc.get(), new CBlockLogic(800), 9001, 450);
    auto* fbContact = Place(doc.get(), new CBlockMake(700), 21502, 500);
    fbContact->m_nRefNumber = 9001;
    auto* other = Place(doc.get(), new CBlockMake(700), 21503, 550);
    // Refers to neither a deleted nor a renumbered block, so it must stay as it is.
    other->m_nRefNumber = 100;

    TestView view(doc.get());
    Select(view, coil);
    Select(view, fb0);
    view.DeleteSelection();

    std::vector<CObject*> left;
    for (CObject* o : doc->m_blockList)
        left.push_back(o);
    // Comparing pointers in list order shows which blocks survive and that their order is kept.
    EXPECT_EQ(left, (std::vector<CObject*>{fb1, fbContact, other}));
    EXPECT_EQ(fb1->m_nNumber, 9000);
    EXPECT_EQ(fbContact->m_nRefNumber, 9000);
    EXPECT_EQ(other->m_nRefNumber, 100);
}

TEST_F(DeletionTest, DeletingAMessageTextBlockFreesItsSlotAndCommentsGo)
{
    auto doc = NewDoc();
    auto* msg = Place(doc.get(), CDiagramViewBase::CreateBlockByType(810), 9000);
    // Parameter 18 holds the block's message slot, which must match the index marked as used in
    // the view below.
    msg->m_nPar[18] = 5;
    auto* comment = new CBlockComment;
    doc->m_commentList.AddTail(comment);
    TestView view(doc.get());
    view.m_bMsgTextSlotUsed[5] = 1;
    Select(view, msg);
    view.m_selComments.AddTail(comment);
    view.m_pCurComment = comment;
    view.DeleteSelection();

    EXPECT_EQ(view.m_bMsgTextSlotUsed[5], 0);
    EXPECT_TRUE(doc->m_blockList.IsEmpty());
    EXPECT_TRUE(doc->m_commentList.IsEmpty());
    // The current comment was the deleted one, so the view must drop its pointer as well as the
    // list entry.
    EXPECT_EQ(view.m_pCurComment, nullptr);
}

} // namespace
