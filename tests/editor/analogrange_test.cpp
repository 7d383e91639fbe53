// Analog input ranges from their readers, input simulation settings and the
// raw value of an analog input, on a view without a window.
#include "editor_fixture.h"

#include "blocks/kinds/analog.h"

#include <array>

namespace {

// Checks how the view settles the simulated range and value of an input from the blocks that read
// it. A test places an input and its readers in a fresh document, joins them with lines, then
// calls the view and compares the fields it changed on the input. The same limits are reached from
// both ends: from the input towards its readers, and from a reader back to the input that feeds
// it. In ladder documents the result is read from the document's record map instead of the block.
// The document must exist before its view, which is built on it.
class AnalogRangeTest : public EditorTest {
protected:
    // The table test calls this again for each row, so that the numbers 4000 and 9000 are free and
    // no reader of the previous row is left.
    void SetUp() override
    {
        doc = NewDoc();
        view = std::make_unique<TestView>(doc.get());
    }

    CBlockAnalogIn* Input(int number = 4000)
    {
        auto* ai = Place(doc.get(), new CBlockAnalogIn(608), number, 20, 20);
        ai->m_bAutoRange = 1;
        ai->m_nSimMin = 0;
        ai->m_nSimMax = 1000;
        return ai;
    }
    // The type must be one whose class derives from CBlockAnalog, because the cast is not checked.
    // The number also sets the height on the page: 9000 lies at y 20 and 9001 at 80, which keeps
    // the readers apart.
    CBlockAnalog* Reader(int type, int lo, int hi, int sensor = 0, int number = 9000)
    {
        auto* r = static_cast<CBlockAnalog*>(CDiagramViewBase::CreateBlockByType(type));
        Place(doc.get(), r, number, 200, 20 + 60 * (number - 9000));
        r->m_nRangeMin = lo;
        r->m_nRangeMax = hi;
        r->m_nSensor = sensor;
        return r;
    }
    // A line from the source's output to the sink's input pin, with the pin source set.
    void Connect(CBlockObj* source, CBlockObj* sink, int pin)
    {
        // The sink is passed before the source, and m_nPin1 is the pin at the sink's end. The link
        // is kept twice, on the line and in the sink's source entry, and both must agree.
        CConnectLineObj* line = Wire(doc.get(), sink, source, CPoint(150, 30 + pin * 10), CPoint(60, 30));
        line->m_nPin1 = pin;
        sink->m_nSource[pin] = source->m_nNumber;
    }

    std::unique_ptr<CZorelDoc> doc;
    std::unique_ptr<TestView> view;
};

struct SyncCase {
    const char* name;
    int autoRange, ownMin, ownMax, value;
    std::vector<std::array<int, 3>> readers; // min, max, sensor
    int wantMin, wantMax, wantRaw;
};

TEST_F(AnalogRangeTest, SyncTakesTheRangeOfItsReadersAndComputesTheRawValue)
{
    // The raw value runs from 0 to 1000 for sensor 0. Own bounds of 100 to 500 cut by a reader's 0
    // to 200 give 100 to 200, yet 150 becomes 750: it is scaled over the reader's range (150 / 200
    // * 1000), not over the cut one, which would give 500. With sensor 2 the scale starts at 200,
    // so 50 of 200 gives 200 + 800 / 4 = 400. A value outside the limits is cut first: 400 becomes
    // 200 and reads 1000.
    const SyncCase cases[] = {
        {"one reader, automatic", 1, 0, 1000, 50, {{0, 200, 0}}, 0, 200, 250},
        {"sensor 2 scales to 200..1000", 1, 0, 1000, 50, {{0, 200, 2}}, 0, 200, 400},
        {"differing readers keep the own range", 1, 0, 1000, 300, {{0, 200, 0}, {0, 500, 0}}, 0, 1000, 300},
        {"own range cut to the reader's", 0, 100, 500, 150, {{0, 200, 0}}, 100, 200, 750},
        {"ranges apart: the reader's", 0, 300, 500, 400, {{0, 200, 0}}, 0, 200, 1000},
        {"ranges touch: one value", 0, 200, 500, 400, {{0, 200, 0}}, 200, 200, 1000},
        {"equal readers act as one", 1, 0, 1000, 100, {{0, 400, 0}, {0, 400, 0}}, 0, 400, 250},
        {"no reader, half rounds away from zero", 0, 0, 2000, 25, {}, 0, 2000, 13},
        {"no reader, below half truncates", 0, 0, 10000, 124, {}, 0, 10000, 12},
        {"no reader, minimum above maximum is ordered", 0, 500, 100, 300, {}, 100, 500, 500},
        {"zero-width range gives its lower end", 0, 7, 7, 7, {}, 7, 7, 0},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        view->m_nEditMode = EDIT_MODE_SIMULATION;
        CBlockAnalogIn* ai = Input();
        ai->m_bAutoRange = c.autoRange;
        ai->m_nSimMin = c.ownMin;
        ai->m_nSimMax = c.ownMax;
        ai->m_nSimValue = c.value;
        int n = 9000;
        // Counting up from 9000 gives a second reader its own number and place.
        for (const auto& r : c.readers)
            Connect(ai, Reader(803, r[0], r[1], r[2], n++), 0);
        EXPECT_EQ(view->SyncInputSimSettings(ai), c.wantRaw);
        EXPECT_EQ(ai->m_nSimMin, c.wantMin);
        EXPECT_EQ(ai->m_nSimMax, c.wantMax);
        EXPECT_EQ(ai->m_nAnalogValue, c.wantRaw);
    }
}

TEST_F(AnalogRangeTest, OutsideSimulationTheRawValueIsLeftAlone)
{
    CBlockAnalogIn* ai = Input();
    ai->m_nSimValue = 5000;
    ai->m_nAnalogValue = 77;
    Connect(ai, Reader(803, 0, 200), 0);
    EXPECT_EQ(view->SyncInputSimSettings(ai), 0);
    EXPECT_EQ(ai->m_nSimValue, 200); // limited all the same
    EXPECT_EQ(ai->m_nAnalogValue, 77);
}

TEST_F(AnalogRangeTest, ReadersAreFoundThroughConnectorsAndWiredInputsOnly)
{
    CBlockAnalogIn* ai = Input();
    auto* flag = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 100, 20);
    Connect(ai, flag, 0);
    CBlockAnalog* cmp = Reader(803, 10, 90);
    Connect(flag, cmp, 0);
    // A watchdog whose second input is unwired is no reader.
    CBlockAnalog* dog = Reader(806, 0, 5, 0, 9001);
    // Only pin 0 gets a source. Were the watchdog counted, its 0 to 5 would differ from the
    // comparator's range and the query below could not give 10 and 90.
    Connect(ai, dog, 0);
    int count = 0;
    view->CollectAnalogReaders(ai, &count, FALSE);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(view->m_arrAnalogReaders[0], cmp);

    int upper = 32767, lower = -32767;
    view->GetAnalogInputRange(ai, &upper, &lower);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 90);
}

TEST_F(AnalogRangeTest, RangeQueryLeavesPresetBoundsWithoutReadersAndOpensForDifferingOnes)
{
    CBlockAnalogIn* ai = Input();
    int upper = 32767, lower = -32767;
    view->GetAnalogInputRange(ai, &upper, &lower);
    EXPECT_EQ(lower, -32767);
    EXPECT_EQ(upper, 32767);
    Connect(ai, Reader(803, 0, 200), 0);
    Connect(ai, Reader(804, 0, 300, 0, 9001), 0);
    // Both are reset so that the open bounds expected next must have been written by the call. In
    // the first query the same numbers only show that the presets were left alone.
    upper = lower = 0;
    view->GetAnalogInputRange(ai, &upper, &lower);
    EXPECT_EQ(lower, -32767);
    EXPECT_EQ(upper, 32767);
    // Not an analog input: untouched.
    upper = lower = 5;
    view->GetAnalogInputRange(Reader(803, 0, 1, 0, 9002), &upper, &lower);
    EXPECT_EQ(lower, 5);
}

TEST_F(AnalogRangeTest, AWalkAroundALoopOfLinesEnds)
{
    CBlockAnalogIn* ai = Input();
    auto* a = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 100, 20);
    auto* b = Place(doc.get(), new CBlockAnalogFlag(610), 4289, 100, 80);
    Connect(ai, a, 0);
    Connect(a, b, 0);
    // This closes the loop and replaces the source entry on pin 0 of flag 4288, which now holds
    // 4289 instead of 4000, while the line from the input stays. A walk that did not notice where
    // it had been would circle between the two flags for ever.
    Connect(b, a, 0);
    int count = 0;
    view->CollectAnalogReaders(ai, &count, FALSE);
    EXPECT_EQ(count, 0);
}

TEST_F(AnalogRangeTest, DigitalInputsKeepTheirValueWithinTheRange)
{
    auto* in = Place(doc.get(), new CBlockIn(600), 100);
    in->m_bAutoRange = 1;
    in->m_nSimValue = 12000;
    EXPECT_EQ(view->SyncInputSimSettings(in), 0);
    EXPECT_EQ(in->m_nSimMin, 0);
    EXPECT_EQ(in->m_nSimMax, 9999);
    // The automatic range of a digital input is 0 to 9999, so 12000 is cut to 9999. The second
    // call starts from that 9999, puts the bounds 50 and 10 in order and ends at 50.
    EXPECT_EQ(in->m_nSimValue, 9999);
    in->m_bAutoRange = 0;
    in->m_nSimMin = 50;
    in->m_nSimMax = 10;
    view->SyncInputSimSettings(in);
    EXPECT_EQ(in->m_nSimMin, 10);
    EXPECT_EQ(in->m_nSimMax, 50);
    EXPECT_EQ(in->m_nSimValue, 50);
    EXPECT_EQ(view->SyncInputSimSettings(Place(doc.get(), new CBlockOut(605), 600)), 0);
    EXPECT_EQ(view->SyncInputSimSettings(nullptr), 0);
}

TEST_F(AnalogRangeTest, LadderContactsReadAndWriteTheRecordOfTheirInput)
{
    doc = NewDoc(DOC_MODE_LAD);
    view = std::make_unique<TestView>(doc.get());
    auto* make = Place(doc.get(), new CBlockMake(700), 12000);
    make->m_nRefNumber = 101;
    // The bounds go in as 60 and 20, the wrong way round, with a value of 70. They come out as 20
    // to 60, the value is cut to 60 and the behaviour 3 is carried over.
    SimInputRecord rec{0, 70, 60, 20, 3};
    doc->m_RecordMap.SetAt(101, rec);
    view->SyncInputSimSettings(make);
    SimInputRecord stored;
    ASSERT_TRUE(doc->m_RecordMap.Lookup(101, stored));
    EXPECT_EQ(stored.nMin, 20);
    EXPECT_EQ(stored.nMax, 60);
    EXPECT_EQ(stored.nValue, 60);
    EXPECT_EQ(stored.nBehaviour, 3);

    // An analog contact without a record gets one.
    auto* contact = Place(doc.get(), new CBlockAContact(702), 12001);
    // The record is keyed by the referenced number, not by the contact's own 12001, and its value
    // comes from the contact.
    contact->m_nRefNumber = 4003;
    contact->m_bAutoRange = 1;
    contact->m_nSimValue = 400;
    view->SyncInputSimSettings(contact);
    ASSERT_TRUE(doc->m_RecordMap.Lookup(4003, stored));
    EXPECT_EQ(stored.nMin, 0);
    EXPECT_EQ(stored.nMax, 1000);
    EXPECT_EQ(stored.nValue, 400);
}

TEST_F(AnalogRangeTest, PropagationFindsTheFeedingInputButNotThroughAnAmplifier)
{
    CBlockAnalogIn* ai = Input();
    ai->m_nSimValue = 900;
    CBlockAnalog* cmp = Reader(803, 0, 100);
    Connect(ai, cmp, 0);
    // Wiring the same input to both pins must not upset the walk back: the input still ends with
    // the comparator's maximum of 100.
    Connect(ai, cmp, 1);
    view->PropagateAnalogRange(cmp);
    EXPECT_EQ(ai->m_nSimMax, 100);
    EXPECT_EQ(ai->m_nSimValue, 100);

    CBlockAnalogIn* far = Input(4001);
    far->m_nSimMax = 1000;
    // The amplifier's own range is 0 to 1000, so only the comparator's 0 to 50 could lower the far
    // input's maximum. That it stays at 1000 shows the walk back stops at the amplifier.
    CBlockAnalog* amp = Reader(805, 0, 1000, 0, 9001);
    CBlockAnalog* cmp2 = Reader(803, 0, 50, 0, 9002);
    Connect(far, amp, 0);
    Connect(amp, cmp2, 0);
    view->PropagateAnalogRange(cmp2);
    EXPECT_EQ(far->m_nSimMax, 1000);
}

} // namespace
