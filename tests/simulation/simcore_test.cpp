/*
 * Drives the simulation core by hand and checks what a run leaves behind: calendar steps, the 50
 * ms clock, block order, scans, redraws, the message log and the worker thread. A tick moves the
 * ticker and the process clock, the run posts a scan or redraw message to its window, and the test
 * plays the window by calling the handlers. The process clock, the simulating view, the editor
 * shell and the comm message slot with its counter are globals, so tests reset them, restore them
 * or compare against a value read beforehand. Tests that count ticks exactly stop the clock thread
 * first.
 */
#include "simcore_fixture.h"

#include "blocks/kinds/timebase.h"
#include "simulation/commmessages.h"
#include "simulation/mythread.h"
#include "simulation/runorder.h"
#include "simulation/simtime.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The weekday is taken as given and not derived from the date, so a test can pass one that does
// not belong to it.
SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s, int ms, int dow = 0)
{
    SYSTEMTIME st{};
    st.wYear = WORD(y), st.wMonth = WORD(mo), st.wDay = WORD(d), st.wHour = WORD(h), st.wMinute = WORD(mi);
    st.wSecond = WORD(s), st.wMilliseconds = WORD(ms), st.wDayOfWeek = WORD(dow);
    return st;
}

// A block that counts the scans that step it.
struct ScanCounter : CBlockObj {
    ScanCounter() : CBlockObj(601, 0) {}
    BOOL Simulate(IBlockView* view) override
    {
        // Counts before handing on to the base class, whose result is returned unchanged.
        ++scans;
        return CBlockObj::Simulate(view);
    }
    int scans = 0;
};

// Writes out all eight fields without padding, so equal texts mean equal times and a failure reads
// easily: 13:02:05.123 on Friday, May 17, 2024 gives "2024-5-17 13:2:5.123 dow 5".
std::string Text(const SYSTEMTIME& t)
{
    std::ostringstream o;
    o << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":" << t.wMinute << ":" << t.wSecond << "."
      << t.wMilliseconds << " dow " << t.wDayOfWeek;
    return o.str();
}

} // namespace

// ------------------------------------------------------------------ calendar

TEST(SimCalendar, TicksMatchPythonsDatetimeWithTheFirstSecondTruncated)
{
    std::ifstream in(QF_TEST_DATA "/simulation/calendar.txt");
    ASSERT_TRUE(in) << "calendar.txt";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        // A row holds eight start fields, the number of 50 ms steps, then the eight expected
        // fields, both times in the argument order of Time with the weekday last.
        int s[8], n, e[8];
        for (int& v : s)
            f >> v;
        f >> n;
        for (int& v : e)
            f >> v;
        SYSTEMTIME t = Time(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
        for (int i = 0; i < n; ++i)
            AdvanceSimTime(&t, 50);
        EXPECT_EQ(Text(t), Text(Time(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]))) << line;
        ++rows;
    }
    // Without this a file that held nothing but comments would pass, because the loop would
    // compare nothing.
    EXPECT_GT(rows, 400);
}

TEST(SimCalendar, DaysBefore1970KeepTheirDayOfWeek)
{
    // December 30, 1969 was a Tuesday, yet 6 goes in. The step crosses midnight and 6 must come
    // out: a weekday worked out from the date would be 3, and one counted forward would be 0.
    SYSTEMTIME t = Time(1969, 12, 30, 23, 59, 59, 950, 6);
    AdvanceSimTime(&t, 50);
    EXPECT_EQ(Text(t), Text(Time(1969, 12, 31, 0, 0, 0, 0, 6)));
}

TEST(SimCalendar, FormatsTheFourStyles)
{
    // Style 2 pads minutes and seconds but writes midnight as hour 0, while style 0 pads nothing.
    // Style 3 pads each field to two digits and keeps two digits of the year. Style 4 stands for a
    // style outside the four and yields empty text.
    const struct {
        SYSTEMTIME t;
        int style;
        BOOL shortMonth;
        const char16_t* text;
    } rows[] = {
        {Time(2024, 5, 17, 0, 5, 9, 0, 5), 2, FALSE, u"0:05:09 AM"},
        {Time(2024, 5, 17, 12, 5, 9, 0, 5), 2, FALSE, u"12:05:09 PM"},
        {Time(2024, 5, 17, 13, 5, 9, 0, 5), 2, FALSE, u"1:05:09 PM"},
        {Time(2024, 5, 17, 13, 5, 9, 0, 5), 1, TRUE, u"May 17, 2024"},
        {Time(2024, 9, 3, 13, 5, 9, 0, 2), 1, TRUE, u"Sep 3, 2024"},
        {Time(2024, 9, 3, 13, 5, 9, 0, 2), 1, FALSE, u"September 3, 2024"},
        {Time(2024, 5, 17, 13, 2, 5, 0, 5), 0, FALSE, u"Friday, May 17, 2024 1:2:5 PM"},
        {Time(2024, 5, 17, 0, 0, 0, 0, 5), 0, TRUE, u"Friday, May 17, 2024 0:0:0 AM"},
        {Time(2024, 5, 17, 13, 2, 5, 0, 5), 3, FALSE, u"240517130205"},
        {Time(2024, 5, 17, 13, 2, 5, 0, 5), 4, FALSE, u""},
        // Fields out of range (a damaged time) read the first name, never past the table.
        {Time(2024, 13, 17, 13, 2, 5, 0, 9), 0, FALSE, u"Sunday, January 17, 2024 1:2:5 PM"},
    };
    for (const auto& r : rows) {
        // Starts with old text so that the style 4 row proves the output is cleared and not just
        // left alone.
        CString out = u"old";
        FormatSimDateTimeText(r.t, &out, r.shortMonth, r.style);
        EXPECT_EQ(out, CString(r.text)) << Text(r.t) << " style " << r.style;
    }
}

// ------------------------------------------------------------------ clock

TEST_F(SimCoreTest, TicksChangeNothingUntilTheClockAdvances)
{
    CSimTicker& ticker = frame.ticker;
    ticker.SetSimTime(Time(2024, 5, 17, 13, 2, 5, 123, 5));
    ticker.Tick();
    // The ticker is not advancing yet, so the tick leaves the process clock at the zero that SetUp
    // gave it.
    EXPECT_EQ(ProcessSimClock().GetClockMs(), 0);
    ticker.SetAdvancing(TRUE);
    for (int i = 0; i < 18; ++i)
        ticker.Tick();
    EXPECT_EQ(ProcessSimClock().GetClockMs(), 900);
    SYSTEMTIME now;
    ticker.GetSimTime(&now);
    // 5.123 s plus 18 ticks of 50 ms would be 6.023 s, but the odd 23 ms are dropped and the
    // second starts at 0.
    EXPECT_EQ(Text(now), Text(Time(2024, 5, 17, 13, 2, 6, 0, 5)));

    const SYSTEMTIME set = Time(2030, 1, 1, 8, 0, 0, 0, 2);
    ticker.SetSimTime(set);
    // Setting a time keeps the one it replaces as the previous time; the saved time is a separate
    // copy, taken by SaveSimTime.
    EXPECT_EQ(Text(ticker.GetPrevSimTime()), Text(now));
    ticker.SaveSimTime();
    EXPECT_EQ(Text(ticker.GetSavedSimTime()), Text(set));
}

TEST_F(SimCoreTest, TheClockThreadTicksUntilStopJoinsIt)
{
    // The count is atomic because the clock thread raises it while the test reads it. The sink is
    // local and the ticker belongs to the fixture, so the thread has to be stopped before the sink
    // goes out of scope.
    struct Sink : ISimTickSink {
        void OnSimTick() override { ticks.fetch_add(1); }
        std::atomic<int> ticks{0};
    } sink;
    CSimTicker& ticker = frame.ticker;
    ASSERT_TRUE(ticker.Start(&sink));
    ticker.SetAdvancing(TRUE);
    // Leaves as soon as three ticks are in; the limit of 3000 sleeps of 10 ms only keeps a dead
    // clock from hanging the test.
    for (int i = 0; i < 3000 && sink.ticks.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ticker.Stop();
    EXPECT_FALSE(ticker.IsRunning());
    EXPECT_FALSE(ticker.IsAdvancing());
    // Read after Stop has joined the thread, so the count and the clock compared below belong to
    // the same moment.
    const int ticks = sink.ticks.load();
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(ProcessSimClock().GetClockMs(), 50LL * ticks);
    // Longer than two tick periods, so a thread that was still alive would show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(sink.ticks.load(), ticks) << "no tick after Stop";
    ticker.Stop(); // twice is harmless
}

// ------------------------------------------------------------------ run order

TEST_F(SimCoreTest, TheRunListGroupsByKindAndNumberAndTheStoredListKeepsItsOrder)
{
    auto doc = NewDoc();
    auto* b3 = Place(doc.get(), new CBlockLogic(300), 9003);
    auto* q = Place(doc.get(), new CBlockOut(605), 200);
    auto* b1 = Place(doc.get(), new CBlockLogic(301), 9001);
    auto* m = Place(doc.get(), new CBlockFlag(607), 400);
    auto* i1 = Place(doc.get(), new CBlockIn(600), 101);
    auto* b2 = Place(doc.get(), new CBlockLogic(302), 9002);
    auto* i0 = Place(doc.get(), new CBlockIn(600), 100);
    auto* cursor = Place(doc.get(), new CBlockObj(601, 0), 300);
    auto* rm = Place(doc.get(), new CBlockRM(612), 500);
    auto* open = Place(doc.get(), new CBlockOpenX(606), 600);
    // The order before sorting, kept to show that the sort fills its own list and leaves the
    // document's alone.
    std::vector<CBlockObj*> stored;
    for (CObject* o : doc->m_blockList)
        stored.push_back(static_cast<CBlockObj*>(o));

    std::vector<CBlockObj*> run;
    SortBlocksForRun(doc->m_blockList, &run);
    // Kind comes before number: logic block 9001 runs ahead of output 200, and the plain block 300
    // runs last, after 600. Within the logic blocks the number decides, not the constructor
    // argument, so 301, 302, 300 is the resulting order.
    EXPECT_EQ(run, (std::vector<CBlockObj*>{i0, i1, b1, b2, b3, q, m, rm, open, cursor}));
    std::vector<CBlockObj*> after;
    for (CObject* o : doc->m_blockList)
        after.push_back(static_cast<CBlockObj*>(o));
    EXPECT_EQ(after, stored);
}

// ------------------------------------------------------------------ a run

TEST_F(SimCoreTest, ARunWithNoEntryLeavesTheSavedProgramAsItWas)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    view.m_pFrame = &frame;
    auto* i0 = Place(doc.get(), new CBlockIn(600), 100, 40, 40);
    auto* i1 = Place(doc.get(), new CBlockIn(600), 101, 40, 100);
    auto* timer = Place(doc.get(), CDiagramViewBase::CreateBlockByType(400), 9002, 200, 40);
    auto* gate = Place(doc.get(), new CBlockLogic(300), 9001, 120, 40);
    auto* q0 = Place(doc.get(), new CBlockOut(605), 200, 300, 40);
    auto* high = Place(doc.get(), new CBlockHigh(604), 800, 40, 200);
    // Sources refer to blocks by number, not by pointer. The chain runs from both inputs through
    // the gate and the timer to the output.
    gate->m_nSource[0] = i0->m_nNumber;
    gate->m_nSource[1] = i1->m_nNumber;
    timer->m_nSource[0] = gate->m_nNumber;
    q0->m_nSource[0] = timer->m_nNumber;
    (void)high;
    Wire(doc.get(), gate, i0, CPoint(120, 48), CPoint(65, 48));
    // Taken before Start, so whatever the run changes and fails to put back shows up as a byte
    // difference after Stop.
    const std::vector<BYTE> before = doc->StoreProgram();

    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(view.m_nEditMode, EDIT_MODE_SIMULATION);
    EXPECT_EQ(doc->m_bEditLock, 1);
    EXPECT_EQ(g_pSimulatingView, &view);
    EXPECT_TRUE(frame.ticker.IsRunning());
    EXPECT_EQ(frame.opened, 1);
    EXPECT_EQ(editorShell.m_strInfo, CString(u"Simulation Start...\n"));
    i0->Q() = 1; // the inputs as a scan sees them, not what is saved
    i1->Q() = 1;
    // 200 steps of 50 ms make 10 s of simulated time. The clock moves before the scan so that the
    // scan works with the new time.
    for (int i = 0; i < 200; ++i) {
        ProcessSimClock().Advance(50);
        run.Scan();
    }
    EXPECT_EQ(gate->Q(), 1);
    EXPECT_EQ(high->Q(), 1);
    run.Stop();
    EXPECT_EQ(view.m_nEditMode, EDIT_MODE_SELECT);
    EXPECT_EQ(doc->m_bEditLock, 0);
    EXPECT_EQ(g_pSimulatingView, nullptr);
    EXPECT_FALSE(frame.ticker.IsRunning());
    EXPECT_EQ(frame.closed, 1);
    EXPECT_EQ(window.sheetsClosed, 1);
    EXPECT_EQ(gate->Q(), 0);
    EXPECT_EQ(editorShell.m_strInfo, CString(u"Simulation Start...\nSimulation End.\n"));
    EXPECT_EQ(doc->StoreProgram(), before);
    EXPECT_EQ(editorShell.m_calls, (std::vector<std::string>{"CloseDevicePort"}));
}

TEST_F(SimCoreTest, OnlyOneViewSimulatesAtATime)
{
    auto doc = NewDoc();
    TestView first(doc.get()), second(doc.get());
    Place(doc.get(), new CBlockIn(600), 100);
    CSimulationRun a(&first, &window), b(&second, &window);
    ASSERT_TRUE(a.Start());
    // The refused start must leave the second view in select mode and claim nothing, since the
    // same run has to start once the first has stopped.
    EXPECT_FALSE(b.Start());
    EXPECT_EQ(second.m_nEditMode, EDIT_MODE_SELECT);
    a.Stop();
    EXPECT_TRUE(b.Start());
    b.Stop();
}

TEST_F(SimCoreTest, TicksLeaveAtMostOneScanAndOneRedrawPendingAndCountEveryTick)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    view.m_pFrame = &frame;
    auto* counter = new ScanCounter;
    Place(doc.get(), counter, 300);
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    // Stop also switches advancing off, so SetAdvancing has to come after it. With the thread left
    // running, its own ticks would add to the five below.
    frame.ticker.Stop(); // the test ticks by hand
    frame.ticker.SetAdvancing(TRUE);
    for (int i = 0; i < 5; ++i)
        run.OnSimTick();
    // While a message is still waiting, further ticks add to the pending count instead of posting
    // again.
    EXPECT_EQ(window.scans.load(), 1);
    EXPECT_EQ(window.redraws.load(), 1);
    run.ScanPendingTicks();
    EXPECT_EQ(frame.tickWork, 5) << "the stepping count hears every tick";
    EXPECT_EQ(counter->scans, 5) << "every tick gets its scan";
    run.ScanPendingTicks(); // a message that found its ticks taken
    EXPECT_EQ(counter->scans, 5);
    run.Redraw();
    // Handling the scan and the redraw has freed both messages, so this sixth tick posts one of
    // each again.
    run.OnSimTick();
    EXPECT_EQ(window.scans.load(), 2);
    EXPECT_EQ(window.redraws.load(), 2);
    run.Stop();
    // Messages already on their way find the view editing.
    run.ScanPendingTicks();
    // The sixth tick was still waiting when the run stopped. The late message drops it, so the
    // count stays at 5.
    EXPECT_EQ(frame.tickWork, 5);
}

// The clock's messages as the window's queue delivers them, on a clock of
// its own: a tick every 50 ms, and a paint keeps the thread busy for what it
// costs while the ticks go on.
TEST_F(SimCoreTest, EveryTickGetsItsScanWhilePaintsAreSpacedByTheirCost)
{
    // Notes that a repaint was asked for instead of painting, which lets the loop below tell a
    // Redraw that draws from one that holds back.
    struct PaintingView : TestView {
        using TestView::TestView;
        void InvalidateWindow() override { asked = true; }
        void InvalidateDiagramRect(const CRect&) override { asked = true; }
        bool asked = false;
    };
    struct QueueWindow : ISimRunWindow {
        void PostSimMessage(Message m) override { queue.push_back(m); }
        std::deque<Message> queue;
    };
    struct Row {
        const char* name;
        LONGLONG paintUs;
        int minPaints, maxPaints; // over 200 ticks
    };
    // 200 ticks last 10 s, and a quarter of that is 2.5 s. An 80 ms paint every eighth tick comes
    // to at most 25 paints or 2 s; a second 2 s paint would already make 4 s.
    const Row rows[] = {
        {"a cheap paint, every tick", 2000, 200, 200},
        {"an 80 ms paint, every eighth tick", 80000, 22, 25},
        {"a 2 s paint, once in 10 s", 2000000, 1, 1},
    };
    constexpr int kTicks = 200;
    constexpr LONGLONG kTickUs = CSimTicker::kTickMs * 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = NewDoc();
        PaintingView view(doc.get());
        view.m_pFrame = &frame;
        view.m_rectVisible = CRect(0, 0, 2000, 2000);
        auto* in = Place(doc.get(), new CBlockIn(600), 100, 40, 40);
        auto* counter = new ScanCounter;
        Place(doc.get(), counter, 300, 200, 40);
        QueueWindow queue;
        CSimulationRun run(&view, &queue);
        ASSERT_TRUE(run.Start());
        frame.ticker.Stop();
        frame.ticker.SetAdvancing(TRUE);

        LONGLONG now = 0, nextTick = kTickUs;
        int ticks = 0, paints = 0;
        // Plays the window's thread with now in microseconds. Ticks that are due go in first, then
        // one message is handled, and only a paint uses up time. With the queue empty, time jumps
        // to the next tick.
        for (;;) {
            // Catches up on ticks that fell due during a paint: one of 2 s begun at 50 ms ends at
            // 2050 ms and lets 40 ticks in at once, which a single scan message then has to cover.
            for (; nextTick <= now && ticks < kTicks; nextTick += kTickUs, ++ticks) {
                in->Q() = !in->Q(); // what a tick shows changes
                frame.ticker.Tick();
                run.OnSimTick();
            }
            if (queue.queue.empty()) {
                // Ends only when the queue is empty too, so the scans of the last ticks are done
                // before they are counted.
                if (ticks == kTicks)
                    break;
                now = nextTick;
                continue;
            }
            const ISimRunWindow::Message m = queue.queue.front();
            queue.queue.pop_front();
            if (m == ISimRunWindow::Scan) {
                run.ScanPendingTicks();
                continue;
            }
            view.asked = false;
            run.Redraw();
            if (view.asked) {
                ++paints;
                // The run learns the cost from here and spaces its next paints by it; now moves by
                // the same amount so that ticks pile up as they would behind a real paint.
                run.AddDrawCost(row.paintUs);
                now += row.paintUs;
            }
        }
        EXPECT_EQ(counter->scans, kTicks);
        EXPECT_GE(paints, row.minPaints);
        EXPECT_LE(paints, row.maxPaints);
        EXPECT_LE(static_cast<double>(paints) * static_cast<double>(row.paintUs), 0.25 * kTicks * kTickUs)
            << "drawing under a quarter of the thread";
        // Only one view can simulate at a time, so the next row's Start would be refused without
        // this.
        run.Stop();
    }
}

TEST_F(SimCoreTest, TheRedrawFlushesThePendingMessageEvery21stTimeAndKeepsTheLogShort)
{
    struct LinesShell : TestEditorShell {
        int InfoWindowLineCount() const override { return lines; }
        int lines = 0;
    } shell;
    // Installed before Start so that the start message lands in this shell. It is a local object,
    // so the fixture's shell has to be put back before the test returns.
    SetEditorShell(&shell);
    auto doc = NewDoc();
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    SetCommMessage(u"first\n");
    SetCommMessage(u"second\n"); // a slot: the newer replaces the older
    // The counter is global and other tests move it, so the checks are relative to its value here.
    const int count = g_nCommFlushCount;
    for (int i = 0; i < 20; ++i)
        run.Redraw();
    EXPECT_EQ(shell.m_strInfo, CString(u"Simulation Start...\n"));
    run.Redraw();
    EXPECT_EQ(shell.m_strInfo.Find(CString::Formatted(u"Simulation Start...\n***%d. ", count)), 0);
    // The time in the prefix is that of the flush and cannot be foretold, so only the text on
    // either side of it is checked.
    EXPECT_NE(shell.m_strInfo.Find(u"ms*** second\n"), -1);
    EXPECT_EQ(g_nCommFlushCount, count + 1);
    EXPECT_TRUE(PeekCommMessage().IsEmpty());

    const int clears = shell.m_nClears;
    // The limit is 20 lines: at 20 the log stays, at 21 the next redraw clears it.
    shell.lines = 20;
    run.Redraw();
    EXPECT_EQ(shell.m_nClears, clears);
    shell.lines = 21;
    run.Redraw();
    EXPECT_EQ(shell.m_nClears, clears + 1);
    run.Stop();
    SetEditorShell(&editorShell);
}

TEST(CommMessages, TheFlushPrefixCarriesTheCountAndTheLocalTime)
{
    g_nCommFlushCount = 7;
    SetCommMessage(u"Timeout\n");
    const CString text = TakeCommMessageForLog(Time(2024, 5, 17, 13, 2, 5, 120));
    EXPECT_EQ(text, CString(u"***7. 2024:5:17:13h:2m:5s:120ms*** Timeout\n"));
    EXPECT_EQ(g_nCommFlushCount, 8);
    // Taking the message emptied the slot. A second take gives empty text and must not use up a
    // number.
    EXPECT_TRUE(TakeCommMessageForLog(Time(2024, 5, 17, 13, 2, 6, 0)).IsEmpty());
    EXPECT_EQ(g_nCommFlushCount, 8);
}

// ------------------------------------------------------------------ worker thread

namespace {

// Runs until a wait ends in something other than a trigger, then returns 100 plus that result, so
// the exit code tells a stop from a timeout.
UINT WaitLoop(CMyThread* t)
{
    for (;;) {
        const int r = t->WaitWork();
        if (r != WORK_TRIGGER)
            return static_cast<UINT>(100 + r);
        // The event stays set until it is reset by hand; without this the next wait would return
        // at once and the loop would spin.
        t->m_hTrigger.Reset();
        t->m_nReserved[0] = t->m_nReserved[0] + 1;
    }
}

} // namespace

TEST(MyThread, StopWinsOverTriggerAndStopJoinsAWaitingWorker)
{
    CMyThread t(&WaitLoop);
    EXPECT_EQ(t.m_nReserved[1], -1);
    t.m_hTrigger.Set();
    t.m_hStop.Set();
    // Called on the test's own thread, before a worker exists. Both events are set and stop must
    // win; a wait of 0 only looks at their state.
    EXPECT_EQ(t.WaitWork(0), WORK_STOP);
    t.m_hStop.Reset();
    EXPECT_EQ(t.WaitWork(0), WORK_TRIGGER);
    EXPECT_TRUE(t.m_hTrigger.IsSet()) << "waiting does not reset a manual event";
    t.m_hTrigger.Reset();
    EXPECT_EQ(t.WaitWork(10), WORK_TIMEOUT);

    ASSERT_TRUE(t.CreateThread(TRUE));
    EXPECT_FALSE(t.HasEnded());
    ASSERT_TRUE(t.ResumeThread());
    // Gives the worker time to reach its wait, so that StopAndJoin has to wake it. Both events
    // were reset above; a stop left set would end the worker before it ever waited.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    t.StopAndJoin();
    EXPECT_TRUE(t.HasEnded());
    EXPECT_EQ(t.GetExitCode(), 100u + WORK_STOP);
}

TEST(MyThread, WaitsOnADescriptorBesideItsStopEvent)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    CMyThread t(&WaitLoop);
    EXPECT_EQ(t.WaitStopOr(fds[0], POLLIN, 10), WORK_TIMEOUT);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // The byte is never read, so the descriptor stays ready and the last wait has to choose
    // between it and the stop event.
    EXPECT_EQ(t.WaitStopOr(fds[0], POLLIN, 10), WORK_FD_READY);
    t.m_hStop.Set();
    EXPECT_EQ(t.WaitStopOr(fds[0], POLLIN, 10), WORK_STOP);
    close(fds[0]);
    close(fds[1]);
}
