// The simulation clock as the block timing primitives read it: simulated
// milliseconds since the start, the pause stamp and the run flag. The clock is
// advanced on the simulation timer's own thread and read on the user-interface
// thread, so every value is atomic.
#pragma once

#include "platform/types.h"

#include <atomic>

class ISimClock {
public:
    virtual ~ISimClock() = default;
    // Simulated milliseconds since the simulation started.
    virtual LONGLONG GetClockMs() const = 0;
    // 0 while running; the clock value at which the simulation was paused.
    virtual LONGLONG GetPauseStamp() const = 0;
    // Non-zero while the clock runs.
    virtual BOOL IsRunning() const = 0;
};

// The process-wide clock: ticks add to it, starting a simulation zeroes it.
class CSimClock : public ISimClock {
public:
    LONGLONG GetClockMs() const override { return m_llClockMs.load(std::memory_order_acquire); }
    LONGLONG GetPauseStamp() const override { return m_llPauseStamp.load(std::memory_order_acquire); }
    BOOL IsRunning() const override { return m_bRunning.load(std::memory_order_acquire); }

    // Timer thread: one tick.
    void Advance(LONGLONG ms) { m_llClockMs.fetch_add(ms, std::memory_order_acq_rel); }
    void SetClockMs(LONGLONG ms) { m_llClockMs.store(ms, std::memory_order_release); }
    void SetPauseStamp(LONGLONG stamp) { m_llPauseStamp.store(stamp, std::memory_order_release); }
    void SetRunning(BOOL running) { m_bRunning.store(running ? 1 : 0, std::memory_order_release); }
    // Simulation start: clock and pause stamp 0.
    void Reset()
    {
        SetClockMs(0);
        SetPauseStamp(0);
    }

private:
    std::atomic<LONGLONG> m_llClockMs{0};
    std::atomic<LONGLONG> m_llPauseStamp{0};
    std::atomic<int> m_bRunning{0};
};

// The clock the primitives read: the installed one, else the process-wide CSimClock.
ISimClock& GetSimClock();
// Installs another clock (null restores the process-wide one).
void SetSimClock(ISimClock* clock);
// The process-wide clock (g_SimClockMs with its pause stamp and run flag).
CSimClock& ProcessSimClock();
