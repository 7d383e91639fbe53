// The simulated clock of a diagram window: a thread that ticks every 50 ms
// against absolute deadlines of the monotonic clock, advancing the process
// simulation clock and the simulated local date and time, and telling the
// run that a tick happened. Everything else a tick causes (the scan, the
// redraw, the stepping count) runs on the user-interface thread.
#pragma once

#include "platform/afx.h"
#include "platform/timeutil.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Told of every tick, on the tick thread. It must only note the tick and post.
class ISimTickSink {
public:
    virtual ~ISimTickSink() = default;
    virtual void OnSimTick() = 0;
};

class CSimTicker {
public:
    static constexpr int kTickMs = 50;

    CSimTicker();
    ~CSimTicker();
    CSimTicker(const CSimTicker&) = delete;
    CSimTicker& operator=(const CSimTicker&) = delete;

    // ---- user-interface thread
    // Takes the PC's local time as the simulated time and starts ticking.
    // Ticks change nothing until SetAdvancing(TRUE). FALSE when the thread
    // could not be started.
    BOOL Start(ISimTickSink* sink);
    // Stops ticking and waits for the thread to end; nothing when stopped.
    void Stop();
    BOOL IsRunning() const { return m_thread.joinable(); }
    // While not advancing (the view is not simulating) a tick neither moves
    // the clocks nor tells the sink.
    void SetAdvancing(BOOL advancing) { m_bAdvancing.store(advancing != FALSE, std::memory_order_release); }
    BOOL IsAdvancing() const { return m_bAdvancing.load(std::memory_order_acquire); }

    // ---- any thread: the simulated date and time, always whole
    void GetSimTime(SYSTEMTIME* st) const;
    SYSTEMTIME GetPrevSimTime() const;
    SYSTEMTIME GetSavedSimTime() const;
    // The previous time becomes the current one, the current one st.
    void SetSimTime(const SYSTEMTIME& st);
    void SaveSimTime();

    // One tick as the thread makes it (tests drive it directly).
    void Tick();

private:
    void Run();

    mutable std::mutex m_timeLock;
    SYSTEMTIME m_stSimTime{};
    SYSTEMTIME m_stPrevSimTime{};
    SYSTEMTIME m_stSavedSimTime{};

    std::atomic<bool> m_bAdvancing{false};
    std::atomic<ISimTickSink*> m_pSink{nullptr};

    std::thread m_thread;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_bStopRequested = false;
};

// Best effort: raises or restores the scheduling priority of the calling
// thread (Linux lets an unprivileged user only lower it; failures are ignored).
void RaiseCurrentThreadPriority();
void RestoreCurrentThreadPriority();
