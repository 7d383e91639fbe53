/*
 * Runs a procedure on a worker thread that sleeps in poll until its owner signals it. The owner
 * calls CreateThread, then ResumeThread if it was made suspended, and StopAndJoin at the end; the
 * worker waits in WaitWork or WaitStopOr. The events are eventfd counters, readable while above
 * zero, which lets poll watch them beside other descriptors.
 */
#include "simulation/mythread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// ------------------------------------------------------------------ events

CManualEvent::CManualEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CManualEvent::~CManualEvent()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CManualEvent::Set()
{
    if (m_fd < 0)
        return;
    const uint64_t one = 1;
    // A full counter (never in practice) is set anyway.
    while (write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void CManualEvent::Reset()
{
    if (m_fd < 0)
        return;
    uint64_t value = 0;
    // One read takes the whole counter back to zero, however often Set ran; on an unset event the
    // non-blocking read just fails.
    while (read(m_fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

BOOL CManualEvent::IsSet() const
{
    if (m_fd < 0)
        return FALSE;
    pollfd p{m_fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// ------------------------------------------------------------------ thread

namespace {

// Polls the descriptors; the index of the first ready one (list order), or
// WORK_TIMEOUT / WORK_FAILED.
int PollFirst(pollfd* fds, int count, int timeoutMs)
{
    // poll skips negative descriptors, so a missing event would otherwise be waited for in vain.
    for (int i = 0; i < count; ++i)
        if (fds[i].fd < 0)
            return WORK_FAILED;
    for (;;) {
        const int n = poll(fds, static_cast<nfds_t>(count), timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return WORK_FAILED;
        if (n == 0)
            return WORK_TIMEOUT;
        for (int i = 0; i < count; ++i)
            if (fds[i].revents)
                return i;
        return WORK_FAILED;
    }
}

} // namespace

CMyThread::CMyThread(MyThreadProc proc) : m_pProc(proc) {}

CMyThread::~CMyThread()
{
    if (m_thread.joinable())
        StopAndJoin();
}

BOOL CMyThread::CreateThread(BOOL suspended)
{
    if (m_bCreated || !m_pProc || m_hStop.GetFd() < 0 || m_hTrigger.GetFd() < 0)
        return FALSE;
    m_bCreated = TRUE;
    return suspended ? TRUE : ResumeThread();
}

BOOL CMyThread::ResumeThread()
{
    // One run per object: m_bEnded still blocks a restart after the join.
    if (!m_bCreated || m_thread.joinable() || m_bEnded.load())
        return FALSE;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}

void CMyThread::Run()
{
    if (m_nPriority > 0) {
        // Linux keeps the nice value per thread, so the thread id is passed; priority 2 gives -10.
        const auto tid = static_cast<id_t>(syscall(SYS_gettid));
        (void)setpriority(PRIO_PROCESS, tid, -5 * m_nPriority);
    }
    // The code is stored before m_bEnded, so an owner that sees HasEnded true reads the final
    // code.
    m_nExitCode.store(m_pProc(this), std::memory_order_release);
    m_bEnded.store(true, std::memory_order_release);
}

int CMyThread::WaitWork(int timeoutMs)
{
    pollfd fds[2] = {{m_hStop.GetFd(), POLLIN, 0}, {m_hTrigger.GetFd(), POLLIN, 0}};
    const int r = PollFirst(fds, 2, timeoutMs);
    return r == 0 ? WORK_STOP : r == 1 ? WORK_TRIGGER : r;
}

int CMyThread::WaitStopOr(int fd, short events, int timeoutMs)
{
    pollfd fds[2] = {{m_hStop.GetFd(), POLLIN, 0}, {fd, events, 0}};
    const int r = PollFirst(fds, 2, timeoutMs);
    return r == 0 ? WORK_STOP : r == 1 ? WORK_FD_READY : r;
}

void CMyThread::StopAndJoin()
{
    m_hStop.Set();
    // A thread can't join itself, so a call from the worker just sets the stop event.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
