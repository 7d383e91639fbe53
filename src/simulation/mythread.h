// The worker thread of a simulation link (serial master or slave, Modbus TCP
// master): a thread object with a manual-reset stop event and trigger event,
// and the few values its loop reads. The events are file descriptors, so a
// worker can wait on them together with a port or socket.
#pragma once

#include "platform/afx.h"

#include <atomic>
#include <thread>

class CWnd;
class IBlockView;

// A manual-reset event: stays set until reset; waiting does not reset it.
class CManualEvent {
public:
    CManualEvent();
    ~CManualEvent();
    CManualEvent(const CManualEvent&) = delete;
    CManualEvent& operator=(const CManualEvent&) = delete;

    void Set();
    void Reset();
    BOOL IsSet() const;
    // Readable while set; -1 when the event could not be made.
    int GetFd() const { return m_fd; }

private:
    int m_fd = -1;
};

class CMyThread;
using MyThreadProc = UINT (*)(CMyThread* thread);

// What WaitWork and WaitStopOr answer.
constexpr int WORK_STOP = 0;
constexpr int WORK_TRIGGER = 1;
constexpr int WORK_TIMEOUT = 2;
constexpr int WORK_FAILED = 3;
constexpr int WORK_FD_READY = 4;

class CMyThread {
public:
    explicit CMyThread(MyThreadProc proc);
    // Stops and joins a thread still running (an owner normally has done it).
    ~CMyThread();
    CMyThread(const CMyThread&) = delete;
    CMyThread& operator=(const CMyThread&) = delete;

    // Prepares the thread; with suspended it starts at ResumeThread, else at
    // once. The members are filled before it starts, so its loop reads them
    // without a lock. FALSE when already created or the events are missing.
    BOOL CreateThread(BOOL suspended = TRUE);
    // Starts a suspended thread; FALSE when it could not be started.
    BOOL ResumeThread();
    // THREAD_PRIORITY_HIGHEST and the like, taken when the thread starts;
    // best effort (an ordinary user may not raise a priority).
    void SetThreadPriority(int priority) { m_nPriority = priority; }

    // ---- the worker's side
    // Waits without time-out (or timeoutMs, -1 none) for the stop or the
    // trigger event; WORK_STOP wins when both are set.
    int WaitWork(int timeoutMs = -1);
    // Waits for the stop event or the descriptor's events (poll events);
    // WORK_STOP wins.
    int WaitStopOr(int fd, short events, int timeoutMs = -1);
    BOOL IsStopping() const { return m_hStop.IsSet(); }

    // ---- the owner's side (user-interface thread)
    // Signals the stop event and waits without time-out for the thread to end.
    void StopAndJoin();
    // Has the procedure returned?
    BOOL HasEnded() const { return m_bEnded.load(std::memory_order_acquire); }
    UINT GetExitCode() const { return m_nExitCode.load(std::memory_order_acquire); }

    IBlockView* m_pView = nullptr;
    CManualEvent m_hStop;
    CManualEvent m_hTrigger;
    int m_nSlot = 0;
    int m_nIndex = 0;
    CWnd* m_pFrame = nullptr;
    int m_nReserved[2] = {-1, -1};

private:
    void Run();

    MyThreadProc m_pProc = nullptr;
    BOOL m_bCreated = FALSE;
    int m_nPriority = 0;
    std::thread m_thread;
    std::atomic<bool> m_bEnded{false};
    std::atomic<UINT> m_nExitCode{0};
};

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
