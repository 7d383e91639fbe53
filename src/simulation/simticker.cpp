/*
 * Drives the simulated clock from a thread of its own. Run wakes at fixed deadlines and, while
 * advancing is on, Tick moves the process clock and the calendar time and then tells the sink.
 * m_stopLock guards the stop request and m_timeLock the calendar times, so a reader of the time
 * does not hold up a stop.
 */
#include "simulation/simticker.h"

#include "blocks/simclock.h"
#include "simulation/simtime.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace {

void SetThreadNice(int nice)
{
    // On Linux, setpriority with a thread id changes that thread alone. A refusal is ignored and
    // the thread runs on at its old priority.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, tid, nice);
}

} // namespace

void RaiseCurrentThreadPriority() { SetThreadNice(-10); }

void RestoreCurrentThreadPriority() { SetThreadNice(0); }

CSimTicker::CSimTicker()
{
    GetLocalTime(&m_stSimTime);
    m_stPrevSimTime = m_stSimTime;
}

CSimTicker::~CSimTicker() { Stop(); }

BOOL CSimTicker::Start(ISimTickSink* sink)
{
    // Assigning to a std::thread that is still joinable would terminate the program.
    Stop();
    {
        std::lock_guard<std::mutex> g(m_timeLock);
        GetLocalTime(&m_stSimTime);
        m_stPrevSimTime = m_stSimTime;
    }
    m_pSink.store(sink, std::memory_order_release);
    {
        std::lock_guard<std::mutex> g(m_stopLock);
        m_bStopRequested = false;
    }
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_pSink.store(nullptr, std::memory_order_release);
        return FALSE;
    }
    return TRUE;
}

void CSimTicker::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        // Setting the flag under the lock keeps the notification from slipping between the
        // waiter's check and its sleep.
        std::lock_guard<std::mutex> g(m_stopLock);
        m_bStopRequested = true;
    }
    m_stopSignal.notify_all();
    // After the join no sink call is running, so the sink may be freed. For the same reason Stop
    // must not be called from the sink's OnSimTick.
    m_thread.join();
    m_pSink.store(nullptr, std::memory_order_release);
    m_bAdvancing.store(false, std::memory_order_release);
}

void CSimTicker::Run()
{
    // The tick keeps time for the whole simulation: ask for a better place
    // in the scheduler, which an ordinary user may not get.
    SetThreadNice(-10);
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(kTickMs);
    auto deadline = Clock::now() + period;
    std::unique_lock<std::mutex> lock(m_stopLock);
    for (;;) {
        if (m_stopSignal.wait_until(lock, deadline, [this] { return m_bStopRequested; }))
            return;
        // Released during the tick so that Stop can lodge its request meanwhile.
        lock.unlock();
        Tick();
        lock.lock();
        deadline += period;
        // After a stall (a suspended machine, a debugger) the missed ticks
        // are dropped rather than fired in a burst.
        const auto now = Clock::now();
        // A deadline missed by 2.5 periods moves on by 3, which keeps the original rhythm and
        // lands half a period ahead.
        if (now >= deadline)
            deadline += ((now - deadline) / period + 1) * period;
    }
}

void CSimTicker::Tick()
{
    if (!m_bAdvancing.load(std::memory_order_acquire))
        return;
    ProcessSimClock().Advance(kTickMs);
    {
        std::lock_guard<std::mutex> g(m_timeLock);
        AdvanceSimTime(&m_stSimTime, kTickMs);
    }
    if (ISimTickSink* sink = m_pSink.load(std::memory_order_acquire))
        sink->OnSimTick();
}

void CSimTicker::GetSimTime(SYSTEMTIME* st) const
{
    std::lock_guard<std::mutex> g(m_timeLock);
    *st = m_stSimTime;
}

SYSTEMTIME CSimTicker::GetPrevSimTime() const
{
    std::lock_guard<std::mutex> g(m_timeLock);
    return m_stPrevSimTime;
}

SYSTEMTIME CSimTicker::GetSavedSimTime() const
{
    std::lock_guard<std::mutex> g(m_timeLock);
    return m_stSavedSimTime;
}

void CSimTicker::SetSimTime(const SYSTEMTIME& st)
{
    std::lock_guard<std::mutex> g(m_timeLock);
    // Keeps the time that was replaced; ordinary ticks leave m_stPrevSimTime alone.
    m_stPrevSimTime = m_stSimTime;
    m_stSimTime = st;
}

void CSimTicker::SaveSimTime()
{
    std::lock_guard<std::mutex> g(m_timeLock);
    m_stSavedSimTime = m_stSimTime;
}
