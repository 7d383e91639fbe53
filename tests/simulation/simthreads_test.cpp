// The simulation's threads against the user-interface thread: the clock
// against readers and the Set Clock dialog, a worker's stop and trigger, and
// a simulated slave writing the operand tables while scans run. Built also
// under ThreadSanitizer, where any report fails the run.
#include "simcore_fixture.h"

#include "simulation/mythread.h"

#include <chrono>
#include <thread>

namespace {

bool Valid(const SYSTEMTIME& t)
{
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60 &&
           t.wSecond < 60 && t.wMilliseconds < 1000 && t.wDayOfWeek < 7;
}

LONGLONG Ms(const SYSTEMTIME& t)
{
    return ((((LONGLONG(t.wDay) * 24 + t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000) + t.wMilliseconds;
}

// Runs the ticker until it has ticked n more times (or a generous bound).
void WaitForTicks(int n)
{
    const LONGLONG target = ProcessSimClock().GetClockMs() + 50LL * n;
    for (int i = 0; i < 6000 && ProcessSimClock().GetClockMs() < target; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

TEST_F(SimCoreTest, ReadersSeeTheSimulatedTimeWholeWhileTheClockTicks)
{
    struct Sink : ISimTickSink {
        void OnSimTick() override {}
    } sink;
    SYSTEMTIME start{2024, 12, 2, 31, 23, 59, 58, 0};
    frame.ticker.SetSimTime(start);
    ASSERT_TRUE(frame.ticker.Start(&sink));
    frame.ticker.SetSimTime(start); // Start takes the PC's time
    frame.ticker.SetAdvancing(TRUE);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        LONGLONG last = -1, clock = 0;
        while (!done.load()) {
            SYSTEMTIME t;
            frame.ticker.GetSimTime(&t);
            const LONGLONG c = ProcessSimClock().GetClockMs();
            if (!Valid(t) || c < clock || (t.wYear == 2024 && Ms(t) < last))
                bad.fetch_add(1);
            clock = c;
            if (t.wYear == 2024)
                last = Ms(t);
        }
    });
    WaitForTicks(50); // across the new year
    done = true;
    reader.join();
    frame.ticker.Stop();
    EXPECT_EQ(bad.load(), 0);
    SYSTEMTIME end;
    frame.ticker.GetSimTime(&end);
    EXPECT_EQ(end.wYear, 2025);
}

TEST_F(SimCoreTest, SetClockAgainstTicksLosesNoTime)
{
    struct Sink : ISimTickSink {
        void OnSimTick() override {}
    } sink;
    ASSERT_TRUE(frame.ticker.Start(&sink));
    frame.ticker.SetAdvancing(TRUE);
    const SYSTEMTIME set{2030, 6, 1, 15, 8, 0, 0, 0};
    for (int i = 0; i < 200; ++i) {
        frame.ticker.SetSimTime(set);
        SYSTEMTIME now;
        frame.ticker.GetSimTime(&now);
        // Whole: either the time just set or a tick after it, never a mix.
        EXPECT_TRUE(Valid(now));
        EXPECT_EQ(now.wYear, 2030);
        EXPECT_LE(Ms(now) - Ms(set), 50 * 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    frame.ticker.Stop();
    EXPECT_EQ(frame.ticker.GetPrevSimTime().wYear, 2030);
}

namespace {

UINT CountTriggers(CMyThread* t)
{
    while (t->WaitWork() == WORK_TRIGGER) {
        t->m_hTrigger.Reset();
        t->m_nSlot = t->m_nSlot + 1; // only this thread writes it until the join
    }
    return 0;
}

} // namespace

TEST(MyThreadRace, TriggersMergeAndStopEndsAWorkerAtAnyMoment)
{
    for (int round = 0; round < 20; ++round) {
        CMyThread t(&CountTriggers);
        t.m_nSlot = 0;
        ASSERT_TRUE(t.CreateThread(TRUE));
        ASSERT_TRUE(t.ResumeThread());
        for (int i = 0; i < 50; ++i)
            t.m_hTrigger.Set();
        t.StopAndJoin();
        EXPECT_TRUE(t.HasEnded());
        EXPECT_LE(t.m_nSlot, 50);
    }
}

TEST_F(SimCoreTest, AThreadWritesTheOperandTablesWhileScansRun)
{
    auto doc = NewDoc();
    TestView view(doc.get());
    auto* in = Place(doc.get(), new CBlockIn(600), 100);
    auto* out = Place(doc.get(), new CBlockOut(605), 200);
    out->m_nSource[0] = in->m_nNumber;
    out->FindFirstWiredInput();
    doc->BuildSimTables();
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    std::atomic<bool> done{false};
    std::thread slave([&] {
        int32_t v = 0;
        for (int i = 0; !done.load(); ++i) {
            doc->GetSimTables().Write(SIM_TABLE_BITS, 0, i & 1);
            doc->GetSimTables().Read(SIM_TABLE_BITS, 256, &v);
        }
        doc->GetSimTables().Write(SIM_TABLE_BITS, 0, 1);
    });
    for (int i = 0; i < 2000; ++i)
        run.Scan();
    done = true;
    slave.join();
    run.Scan();
    EXPECT_EQ(in->Q(), 1) << "the last write reaches the block at the next scan";
    run.Stop();
    EXPECT_FALSE(doc->GetSimTables().IsBuilt() && editorShell.GetServedTablesDocument());
}
