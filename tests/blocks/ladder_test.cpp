// Ladder contacts and coils over successive scans, the name map of deleted
// elements, and jump connectors.
#include "fakes.h"

#include <gtest/gtest.h>

namespace {

// Builds small ladder and logic diagrams in a fake document, simulates their blocks by hand and
// checks pins, contact states and refresh requests. Blocks find each other in two ways: through
// lines made with Connect, and through m_nRefNumber, which holds the number of another block or
// operand. Since a test calls Simulate itself, the order of those calls decides what a block can
// see within one scan. Later tests delete elements to see which names leave the document's name
// map, and draw connectors and names into a recording device whose records are compared with exact
// points, colours and texts.
class Ladder : public ::testing::Test {
protected:
    // The rail has to exist before Powered runs, because Powered hands doc.m_pRail to Connect as
    // the feeding block.
    void SetUp() override { doc.m_pRail = new CPowerBusObj(951); }
    // A contact powered from the rail.
    template <class T>
    T* Powered(T* element, int number)
    {
        doc.Add(element, number);
        // Runs from output pin 10 of the rail to input pin 0 of the element.
        doc.Connect(doc.m_pRail, 10, element, 0);
        return element;
    }
    void Scan(std::initializer_list<CBlockObj*> order)
    {
        // Blocks run strictly in list order, so a block placed early can't have read what a later
        // one computes in the same scan.
        for (CBlockObj* b : order)
            b->Simulate(&view);
    }
    // Declared before the view, which keeps its address; members are destroyed in reverse, so the
    // document outlives the view.
    FakeDoc doc{DOC_MODE_LAD};
    FakeView view{&doc};
};

TEST_F(Ladder, ContactsFollowTheirCoilInTheSameScan)
{
    auto* make = Powered(new CBlockMake(700), 12000);
    auto* brk = Powered(new CBlockBreak(701), 15000);
    auto* sw = Powered(new CBlockMake(700), 12001); // the switch driving the coil
    auto* coil = doc.Add(new CBlockRelayCoil(703), 21000);
    doc.Connect(sw, 10, coil, 0);
    // Both contacts follow the coil by its number 21000; no line joins them to it. The switch gets
    // no reference, and its state is set by hand.
    make->m_nRefNumber = brk->m_nRefNumber = 21000;
    sw->m_nContactState = 1;

    // The coil runs last, after both contacts have been simulated. The outputs expected below can
    // therefore only come from the coil pushing its new value into the contacts that refer to it.
    Scan({make, brk, sw, coil});
    EXPECT_EQ(coil->Q(), 1);
    EXPECT_EQ(make->m_nContactState, 1);
    EXPECT_EQ(make->Q(), 1) << "powered: closes in the scan the coil rises";
    EXPECT_EQ(brk->Q(), 0);
    // One request, for the coil alone: the contacts it switched don't appear in this list.
    EXPECT_EQ(view.m_outputRefreshes, std::vector<CBlockObj*>{coil});

    // The user opens the switch: the view writes 4 to ask for a refresh.
    sw->m_nContactState = 0;
    sw->m_nDisplayState = 4;
    Scan({make, brk, sw, coil});
    // The scan uses up the request: 4 has become -1, and the switch output has followed the state
    // set by hand.
    EXPECT_EQ(sw->m_nDisplayState, -1);
    EXPECT_EQ(sw->Q(), 0);
    EXPECT_EQ(coil->Q(), 0);
    EXPECT_EQ(brk->m_nContactState, 1);
    EXPECT_EQ(brk->Q(), 1) << "powered break contact with its coil at 0";
    EXPECT_EQ(make->Q(), 0);

    // A quiet scan changes nothing.
    view.m_outputRefreshes.clear();
    // Nothing was touched since the last scan, so the coil keeps its value and must not ask for
    // another refresh. The list was cleared first so that earlier requests don't count.
    Scan({make, brk, sw, coil});
    EXPECT_EQ(brk->Q(), 1);
    EXPECT_TRUE(view.m_outputRefreshes.empty());
}

TEST_F(Ladder, InvertedOutputsAndOpenConnectorCoils)
{
    auto* sw = Powered(new CBlockMake(700), 12000);
    sw->m_nContactState = 1;
    auto* inv = doc.Add(new CBlockInvOut(704), 21000);
    auto* open = doc.Add(new CBlockRelayCoil(703), 21001);
    // The reference 4800 is what makes this coil one on an open connector.
    open->m_nRefNumber = 4800;
    doc.Connect(sw, 10, inv, 0);
    // Both coils hang on the same contact pin, so their different results can't come from
    // different inputs.
    doc.Connect(sw, 10, open, 0);
    Scan({sw, inv, open});
    EXPECT_EQ(inv->Q(), 0);
    EXPECT_EQ(open->Q(), 0) << "a coil on an open connector never changes";
    // The switch output is 1 in this scan, so a coil that read its input would hold 1 here.
    EXPECT_EQ(open->m_nPinValue[0], 0) << "and does not even read its input";
    sw->m_nContactState = 0;
    sw->m_nDisplayState = 4;
    Scan({sw, inv, open});
    EXPECT_EQ(inv->Q(), 1);
}

TEST_F(Ladder, ContactsOnFrequencyInputsPassTheSimulatedValueToTheBar)
{
    auto* contact = Powered(new CBlockMake(700), 12000);
    contact->m_nRefNumber = 100;
    auto* analog = doc.Add(new CBlockAContact(702), 18000);
    analog->m_nRefNumber = 4000;
    // Without this first call the next one would see the rail's power arrive, and its result would
    // say nothing about the missing record.
    contact->Simulate(&view); // settles the power at its input
    view.m_inputRefreshes.clear();
    EXPECT_FALSE(contact->Simulate(&view)) << "no simulation record";
    EXPECT_FALSE(analog->Simulate(&view));

    // The second value of the record is the simulated one: 250 here and -7 below turn up unchanged
    // as bar values.
    doc.m_records[100] = SimInputRecord{1, 250, 0, 1000, 3};
    doc.m_records[4000] = SimInputRecord{1, -7, 0, 1000, 0};
    // Simulate returns TRUE when the bar value has changed, so the same record gives FALSE on the
    // repeated call further down.
    EXPECT_TRUE(contact->Simulate(&view));
    EXPECT_EQ(contact->m_nBarValue, 250);
    EXPECT_TRUE(analog->Simulate(&view));
    EXPECT_EQ(analog->m_nBarValue, -7);
    EXPECT_EQ(view.m_inputRefreshes, (std::vector<CBlockObj*>{contact, analog}));
    EXPECT_FALSE(contact->Simulate(&view)) << "unchanged value";
    // The value changes together with the behaviour. With 250 left in place, FALSE could just mean
    // that nothing had changed.
    doc.m_records[100].nBehaviour = 0;
    doc.m_records[100].nValue = 5;
    EXPECT_FALSE(contact->Simulate(&view)) << "a switch has no frequency";
}

TEST_F(Ladder, EdgeGatesUpdateTheirContacts)
{
    auto* in = doc.Add(new CBlockObj(603, 0), 1870);
    auto* gate = doc.Add(new CBlockLogic(301), 9000);
    doc.Connect(in, 10, gate, 0);
    auto* contact = doc.Add(new CBlockMake(700), 12000);
    // The contact refers to the gate and is never simulated or powered here, so its state can only
    // be written by the gate's own Simulate.
    contact->m_nRefNumber = 9000;
    in->Q() = 1;
    // The input has gone from 0 to 1 since the gate was created, and this scan gives the pulse.
    gate->Simulate(&view);
    EXPECT_EQ(gate->Q(), 1);
    EXPECT_EQ(contact->m_nContactState, 1);
    // The input is still 1 but there is no new edge, so the gate falls back and takes the contact
    // with it.
    gate->Simulate(&view);
    EXPECT_EQ(contact->m_nContactState, 0);
}

TEST_F(Ladder, DeletingAnElementTidiesTheNameMapOfItsOwnDocument)
{
    struct Case {
        int type;
        int ref;
        // Whether the name goes away together with the last element that refers to it.
        bool tidied;
    };
    // The outcome depends on the operand as well as the type: a 700 contact gives up the name of
    // 100 but leaves that of 1300, and a 705 output gives up 4288 but leaves 4262.
    const Case cases[] = {
        {700, 100, true},   {701, 2900, true},  {700, 1300, false}, {702, 4000, true},
        {703, 1316, true},  {704, 23000, true}, {705, 4288, true},  {705, 4262, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " on " << c.ref);
        // Two documents hold a name under the same key, and the active view shows the one that is
        // not edited. Tidying by way of the active view would remove the name from the wrong map.
        FakeDoc own(DOC_MODE_LAD), active(DOC_MODE_LAD);
        FakeView activeView(&active);
        ScopedActiveView scope(&activeView);
        own.m_names[c.ref] = u"Pump";
        active.m_names[c.ref] = u"Other";
        // Creates the class that belongs to the type under test, always in the document called
        // own. The default branch serves 705, the one type in the table without its own case.
        auto make = [&](int number) -> CBlockObj* {
            switch (c.type) {
            case 700:
                return own.Add(new CBlockMake(700), number);
            case 701:
                return own.Add(new CBlockBreak(701), number);
            case 702:
                return own.Add(new CBlockAContact(702), number);
            case 703:
                return own.Add(new CBlockRelayCoil(703), number);
            case 704:
                return own.Add(new CBlockInvOut(704), number);
            default:
                return own.Add(new CBlockAOutLAD(705), number);
            }
        };
        CBlockObj* first = make(30000);
        CBlockObj* second = make(30001);
        first->m_nRefNumber = second->m_nRefNumber = c.ref;
        // The second element still has the same reference, so the name must survive this first
        // deletion even in the rows marked as tidied.
        own.Delete(first);
        EXPECT_EQ(own.m_names.GetCount(), 1) << "another element still refers to it";
        own.Delete(second);
        // Nothing refers to the name any more. It is gone for a row such as 700 on 100, while 700
        // on 1300 keeps its one entry.
        EXPECT_EQ(own.m_names.GetCount(), c.tidied ? 0 : 1);
        EXPECT_EQ(active.m_names.GetCount(), 1) << "the active document is not the owner";
    }
}

TEST_F(Ladder, TearingDownLeavesTheNameMapAlone)
{
    auto* contact = doc.Add(new CBlockMake(700), 12000);
    contact->m_nRefNumber = 100;
    doc.m_names[100] = u"Start";
    // Deleting a single 700 contact on 100 would remove this name. Clearing the whole document
    // must not, although the contact goes away here too.
    doc.Clear();
    EXPECT_EQ(doc.m_names.GetCount(), 1);
    // A block that never entered a document tidies nothing.
    auto* loose = new CBlockMake(700);
    loose->m_nRefNumber = 100;
    delete loose;
    EXPECT_EQ(doc.m_names.GetCount(), 1);
}

// ------------------------------------------------------------------ jump connectors

TEST(JumpConnectors, TheReceiverFollowsTheBlockFeedingItsSender)
{
    FakeDoc doc;
    FakeView view(&doc);
    auto* src = doc.Add(new CBlockObj(603, 0), 1870);
    auto* male = doc.Add(new CBlockMale(900), 5000);
    auto* female = doc.Add(new CBlockFemale(901), 7000);
    auto* gate = doc.Add(new CBlockLogic(307), 9000);
    // The sender gets a line from the source, but no line ever joins sender and receiver; the
    // receiver has to find its partner itself.
    doc.Connect(src, 10, male, 0);
    src->Q() = 1;
    male->Simulate(&view);
    female->Simulate(&view);
    EXPECT_EQ(male->m_nPinValue[0], 1);
    EXPECT_EQ(female->Q(), 0) << "its output is not wired";
    doc.Connect(gate, 0, female, 10); // the receiver's line holds it at its second end
    female->Simulate(&view);
    EXPECT_EQ(female->Q(), 1);
    src->Q() = 0;
    // The sender is not simulated again after the source drops, so its stored input is still 1.
    // The receiver gives 0 because it reads the block feeding the sender, not the sender's own
    // pin.
    female->Simulate(&view);
    EXPECT_EQ(female->Q(), 0);
    male->m_nSource[0] = 52;
    src->Q() = 1;
    // With 52 in the source slot the input reads 0 although the source block is at 1. It must not
    // be turned into a 1 either.
    male->Simulate(&view);
    EXPECT_EQ(male->m_nPinValue[0], 0) << "unwired, no inversion";
}

TEST(JumpConnectors, ShapesStubsAndLabels)
{
    FakeDoc doc;
    FakeView view(&doc);
    auto* src = doc.Add(new CBlockObj(603, 0), 1870);
    src->m_strName = u"Lamp";
    auto* male = doc.Add(new CBlockMale(900), 5000);
    auto* female = doc.Add(new CBlockFemale(901), 7000);
    auto* gate = doc.Add(new CBlockLogic(300), 9000);
    // The casts give the list one element type; the two classes differ, so it could not be deduced
    // otherwise.
    for (CBlockObj* c : {static_cast<CBlockObj*>(male), static_cast<CBlockObj*>(female)}) {
        // The box spans x 100 to 130 and y 50 to 70, with its middle at y 60. The points expected
        // below follow from these numbers.
        c->m_ptPos = CPoint(100, 50);
        c->m_size = CSize(30, 20);
    }
    // Without lines there are no labels.
    CRecordingDC dc;
    male->Draw(&view, &dc, 1, RGB(255, 0, 0), FALSE);
    female->Draw(&view, &dc, 1, 0, FALSE);
    EXPECT_TRUE(dc.Texts().empty());

    doc.Connect(src, 10, male, 0);
    doc.Connect(gate, 2, female, 10);
    male->m_bSelected = 1;
    dc.Clear();
    male->Draw(&view, &dc, 1, RGB(255, 0, 0), FALSE);
    // The shape is recorded before the selection handles, so polys[0] is the arrow.
    const auto polys = dc.RecordsOf(CRecordingDC::OpPolygon);
    ASSERT_EQ(polys.size(), 5u) << "the arrow and four handles";
    // The tip sits at the middle of the right edge, (130, 60), and the shoulders lie 10 before it,
    // at x 120.
    EXPECT_EQ(polys[0].pts, (std::vector<CPoint>{{100, 50}, {100, 70}, {120, 70}, {130, 60}, {120, 50}}));
    EXPECT_EQ(polys[0].brush.lbColor, RGB(64, 192, 64));
    EXPECT_EQ(polys[0].pen.lopnColor, RGB(0, 0, 0));
    const auto lines = dc.RecordsOf(CRecordingDC::OpPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // The sender's stub leaves the middle of the left edge and runs 5 to the left, in the colour
    // passed to Draw.
    EXPECT_EQ(lines[0].pts, (std::vector<CPoint>{{100, 60}, {95, 60}}));
    EXPECT_EQ(lines[0].pen.lopnColor, RGB(255, 0, 0));
    const auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, CString(u"N9000/2")) << "the block the receiver feeds, and its pin";
    // The text starts at the left edge of the box, 10 above its top at y 50.
    EXPECT_EQ(texts[0].pts[0], CPoint(100, 40));
    EXPECT_EQ(texts[0].font.lfHeight, 10);
    EXPECT_EQ(texts[0].font.lfWidth, 5);
    EXPECT_EQ(texts[0].font.lfPitchAndFamily, FIXED_PITCH);

    dc.Clear();
    female->Draw(&view, &dc, 1, RGB(255, 0, 0), FALSE);
    const auto fpoly = dc.RecordsOf(CRecordingDC::OpPolygon);
    // Not selected, so there are no handles after the shape.
    ASSERT_EQ(fpoly.size(), 1u);
    // The mirror image of the sender's tip: a notch 10 deep in the left edge, at (110, 60), and a
    // flat right edge.
    EXPECT_EQ(fpoly[0].pts, (std::vector<CPoint>{{100, 50}, {110, 60}, {100, 70}, {130, 70}, {130, 50}}));
    const auto stub = dc.RecordsOf(CRecordingDC::OpPolyline);
    ASSERT_EQ(stub.size(), 1u);
    EXPECT_EQ(stub[0].pts, (std::vector<CPoint>{{130, 60}, {135, 60}}));
    // Red was passed in, yet the receiver's stub is black, unlike the sender's.
    EXPECT_EQ(stub[0].pen.lopnColor, RGB(0, 0, 0));
    // The receiver's label names the block that feeds its sender, by number and name.
    EXPECT_EQ(dc.Texts(), std::vector<CString>{CString(u"N1870 Lamp")});

    // In simulation the sender is coloured by its input.
    male->m_nPinValue[0] = 1;
    dc.Clear();
    male->DrawSimState(&view, &dc, FALSE);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpPolyline)[0].pen.lopnColor, RGB(255, 0, 0));
    male->m_nPinValue[0] = 0;
    dc.Clear();
    male->DrawSimState(&view, &dc, FALSE);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpPolyline)[0].pen.lopnColor, RGB(0, 0, 255));
}

// ------------------------------------------------------------------ names above elements

TEST(ConnectorNames, ComeFromTheNameMapOrTheReferencedBlock)
{
    FakeDoc doc(DOC_MODE_LAD);
    doc.m_names[100] = u"Start";
    doc.m_names[600] = u"Motor";
    doc.m_names[4001] = u"Level";
    auto* coil = doc.Add(new CBlockRelayCoil(703), 21000);
    // A contact on 21000 reaches its name in two steps: block 21000 is this coil, and the coil's
    // reference 600 is named Motor.
    coil->m_nRefNumber = 600;
    auto* fb = doc.Add(new CBlockLogic(300), 9000);
    fb->m_strComment = u"Gate";
    auto* aout = doc.Add(new CBlockAOutLAD(705), 22000);
    aout->m_nRefNumber = 4001;
    struct Case {
        CBlockObj* block;
        int ref;
        const char16_t* text; // empty: nothing drawn
    };
    auto* make = doc.Add(new CBlockMake(700), 12000);
    auto* acontact = doc.Add(new CBlockAContact(702), 18000);
    auto* out = doc.Add(new CBlockOut(605), 600);
    // The map also has a name for this block's number 600. The block must show its own comment,
    // not Motor.
    out->m_strComment = u"own";
    // Analog and digital contacts look at different operands: 100 is named Start, yet the analog
    // contact draws nothing for it.
    const Case cases[] = {
        {make, 100, u"Start"},   {make, 21000, u"Motor"}, {make, 9000, u"Gate"}, {make, 4000, u""},
        {acontact, 4001, u"Level"}, {acontact, 22000, u"Level"}, {acontact, 100, u""},
        {coil, 600, u"Motor"},   {out, 0, u"own"},
    };
    for (const Case& c : cases) {
        c.block->m_nRefNumber = c.ref;
        c.block->m_ptPos = CPoint(10, 100);
        CRecordingDC dc;
        int lh = 12;
        c.block->DrawConnectorName(&dc, &lh);
        const auto texts = dc.Texts();
        if (*c.text == 0) {
            EXPECT_TRUE(texts.empty()) << c.ref;
        } else {
            ASSERT_EQ(texts.size(), 1u) << c.ref;
            EXPECT_EQ(texts[0], CString(c.text));
            // With a line height of 12 a single line starts at 100 - 2 * 12 = 76.
            EXPECT_EQ(dc.Records()[0].pts[0], CPoint(10, 76)) << "two line heights above";
        }
    }
    fb->m_strComment = u"a\r\nb\r\nc";
    fb->m_ptPos = CPoint(0, 100);
    CRecordingDC dc;
    int lh = 10;
    fb->DrawConnectorName(&dc, &lh);
    const auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
    ASSERT_EQ(texts.size(), 3u);
    // Three lines start four line heights above the block, 100 - 4 * 10 = 60, and go down by 10
    // each to 80. The last one thus keeps the same distance of two line heights as a single line.
    EXPECT_EQ(texts[0].pts[0].y, 60);
    EXPECT_EQ(texts[2].pts[0].y, 80);
    EXPECT_EQ(texts[2].text, CString(u"c"));
    // The comment text is still there; the flag alone suppresses the drawing.
    fb->m_bShowComment = 0;
    dc.Clear();
    fb->DrawConnectorName(&dc, &lh);
    EXPECT_TRUE(dc.Records().empty());
}

// Each operand range a contact's name depends on, at its first and last
// number and just outside. Every number tried has a name and a block, so only
// the ranges decide what is drawn.
TEST(ConnectorNames, FollowTheOperandRangesToTheirEdges)
{
    enum Shown { None, OwnName, ReferencedName, BlockComment };
    struct Row {
        bool analog;
        int ref;
        Shown shown;
    };
    // Each range takes four rows: the number before it, its first, its last and the number after
    // it.
    const Row rows[] = {
        {false, 99, None},    {false, 100, OwnName},          {false, 355, OwnName},          {false, 356, None},
        {false, 999, None},   {false, 1000, OwnName},         {false, 1063, OwnName},         {false, 1064, None},
        {false, 1299, None},  {false, 1300, OwnName},         {false, 1304, OwnName},         {false, 1305, None},
        {false, 1869, None},  {false, 1870, OwnName},         {false, 2869, OwnName},         {false, 2870, None},
        {false, 2899, None},  {false, 2900, OwnName},         {false, 3899, OwnName},         {false, 3900, None},
        {false, 8999, None},  {false, 9000, BlockComment},    {false, 10999, BlockComment},   {false, 11000, None},
        {false, 20999, None}, {false, 21000, ReferencedName}, {false, 21959, ReferencedName}, {false, 21960, None},
        {true, 3999, None},   {true, 4000, OwnName},          {true, 4127, OwnName},          {true, 4128, None},
        {true, 8999, None},   {true, 9000, BlockComment},     {true, 10999, BlockComment},    {true, 11000, None},
        {true, 21999, None},  {true, 22000, ReferencedName},  {true, 22799, ReferencedName},  {true, 22800, None},
    };
    FakeDoc doc(DOC_MODE_LAD);
    // Not one of the numbers in the rows, so the text "theirs" can only be reached through a
    // block's reference.
    constexpr int kTheirOperand = 7;
    doc.m_names[kTheirOperand] = u"theirs";
    for (const Row& r : rows) {
        doc.m_names[static_cast<UINT>(r.ref)] = CString::Formatted(u"own%d", r.ref);
        // 8999, 9000, 10999 and 11000 stand in both the digital and the analog rows; the check
        // keeps a number from being given a second block.
        if (doc.GetBlockByNumber(r.ref))
            continue;
        auto* b = doc.Add(new CBlockLogic(300), r.ref);
        b->m_nRefNumber = kTheirOperand;
        b->m_strComment = CString::Formatted(u"comment%d", r.ref);
    }
    auto* make = doc.Add(new CBlockMake(700), 12000);
    auto* acontact = doc.Add(new CBlockAContact(702), 18000);
    for (const Row& r : rows) {
        CBlockObj* contact = r.analog ? static_cast<CBlockObj*>(acontact) : make;
        contact->m_nRefNumber = r.ref;
        CRecordingDC dc;
        int lh = 12;
        contact->DrawConnectorName(&dc, &lh);
        // For None the expected text is empty, which matches the empty string used below when
        // nothing was drawn. Number 356, for example, has the name own356 and a block with a
        // comment, and still must show neither.
        const CString expected = r.shown == OwnName          ? CString::Formatted(u"own%d", r.ref)
                                 : r.shown == ReferencedName ? CString(u"theirs")
                                 : r.shown == BlockComment   ? CString::Formatted(u"comment%d", r.ref)
                                                             : CString();
        const auto texts = dc.Texts();
        EXPECT_EQ(texts.empty() ? CString() : texts[0], expected) << (r.analog ? "analog " : "") << r.ref;
    }
}

} // namespace
