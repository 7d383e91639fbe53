#include "simulation/modbustcpserver.h"

#include "comm/modbus.h"
#include "document/simtables.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

BOOL CSimTablesSlaveData::ReadBit(UINT n, BOOL* bit) const { return m_pTables->ReadBit(n, bit); }
BOOL CSimTablesSlaveData::ReadRegister(UINT n, WORD* value) const { return m_pTables->ReadRegister(n, value); }
BOOL CSimTablesSlaveData::WriteCoil(UINT n, BOOL bit) { return m_pTables->WriteCoil(n, bit); }
BOOL CSimTablesSlaveData::WriteRegister(UINT n, WORD value) { return m_pTables->WriteRegister(n, value); }

namespace {

constexpr int kFrame = modbus_slave::kTcpFrameMax;
constexpr int kSweepEveryMs = 1000;
constexpr int kAcceptsPerTurn = 64;
// Connections a thread takes from epoll at a time: few, so that one thread
// held up by the scheduler holds up few peers while the others serve the rest.
constexpr int kEventsPerTurn = 8;
// Rounds a busy connection gets before the ready others have their turn.
constexpr int kRoundsPerTurn = 4;

// Who may serve a connection: a thread claims it from idle; an event for a
// claimed one marks it again, which its holder sees when letting it go.
constexpr int kIdle = 0;
constexpr int kBusy = 1;
constexpr int kAgain = 2;
constexpr int kClosed = 3;

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Out of descriptors or of the memory a socket needs: the client waits in
// the backlog until one comes free.
bool NoDescriptorLeft(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// One thread per processor the process may run on: more only take turns.
int ThreadsForThisProcess()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    if (n <= 0)
        n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, CModbusTcpServer::kMaxThreads);
}

} // namespace

std::string CModbusTcpServer::ListenerFailureText(int port, int error)
{
    char text[320];
    const char* head = "The simulated module's Modbus TCP server cannot listen on port";
    if (error == EADDRINUSE)
        std::snprintf(text, sizeof text,
                      "%s %d: another program uses that port. Close that program, or choose another port on "
                      "the Ethernet page of the program's Properties.\n",
                      head, port);
    else if (error == EACCES && port < 1024)
        std::snprintf(text, sizeof text,
                      "%s %d: ports below 1024 need administrator rights. Choose a port of 1024 or above on "
                      "the Ethernet page of the program's Properties.\n",
                      head, port);
    else if (error == EINVAL && (port < 1 || port > 65535))
        std::snprintf(text, sizeof text,
                      "%s %d: a port is a number from 1 to 65535. Set the port on the Ethernet page of the "
                      "program's Properties.\n",
                      head, port);
    else
        std::snprintf(text, sizeof text,
                      "%s %d: %s. Check the port on the Ethernet page of the program's Properties.\n", head,
                      port, std::strerror(error));
    return text;
}

struct CModbusTcpServer::Worker {
    std::unique_ptr<CTcpIoBatch> io;
    std::thread thread;
    // Held connections with work left from the last turn.
    std::vector<Conn*> carry;
    // A turn's lists, kept to spare allocations.
    std::vector<Conn*> moving, next;
    // The one connection of the last two turns, when its peer asked again
    // at once: the watcher looks for its next request and reads it directly.
    Conn* lone = nullptr;
    Conn* single = nullptr; // of the last turn
    // The last wait ended within the look.
    bool quick = false;
    // Bytes came this turn; a request came within the look after its peer's
    // last answer.
    bool asked = false;
    bool askedQuickly = false;
};

// Everything but the marked fields belongs to the thread that holds the
// connection's claim.
struct CModbusTcpServer::Conn {
    std::atomic<int> state{kClosed};
    int fd = -1; // written under m_connLock, which lets other threads read it
    int inLen = 0;
    // Answers not yet sent, from out[0].
    int outLen = 0;
    bool reading = true;   // more requests may come
    bool answering = true; // the stream is still framed
    bool sending = true;   // the answers still have somewhere to go
    bool reset = false;    // the close resets the connection
    bool drained = false;  // the last receive took all there was
    bool blocked = false;  // the socket took less than it was offered
    bool primed = false;   // just read directly: drained tells the truth
    // The peer's close or a reset was reported: a short receive may have
    // left the end of the stream behind, so receives go on until the end.
    // Set by any thread that sees the event.
    std::atomic<bool> peerEnded{false};
    // When the last answer went out, in microseconds (the look's clock).
    long long answeredUs = 0;
    // When the peer last sent, as a place in the order of all connections'
    // activity (ties of a clock cannot happen): of the connections waited
    // for as long by the clock, the longest idle makes room first. Read by
    // any thread.
    std::atomic<unsigned long long> lastActive{0};
    // When the peer was last heard from (its connect or its last bytes), by
    // the server's clock: within the grace it may still be sending its
    // request. Read by any thread.
    std::atomic<long long> heardMs{0};
    // Shut down to make room; counted in m_nEvicting until it is closed.
    // Guarded by m_connLock.
    bool evicted = false;
    // Since when the first or current request has been incomplete; 0 when
    // no part of a request is waiting. Read by any thread.
    std::atomic<long long> incompleteSinceMs{0};
    BYTE in[4 * kFrame];
    BYTE out[8 * kFrame];
};

namespace {

// A new event for c finds it idle (the caller now holds it), or marks it.
// Marking one already marked writes the mark again, so that the holder's
// failing release still sees what the caller wrote before (its peer's end).
template <class C>
bool Claim(C* c)
{
    int s = c->state.load(std::memory_order_acquire);
    for (;;) {
        if (s == kClosed)
            return false;
        if (c->state.compare_exchange_weak(s, s == kIdle ? kBusy : kAgain, std::memory_order_acq_rel))
            return s == kIdle;
    }
}

// FALSE when an event came while c was held: the holder goes on.
template <class C>
bool Release(C* c)
{
    int s = kBusy;
    if (c->state.compare_exchange_strong(s, kIdle, std::memory_order_acq_rel))
        return true;
    c->state.store(kBusy, std::memory_order_relaxed);
    return false;
}

template <class C>
bool RequestWaiting(const C* c)
{
    return c->inLen >= 7 && c->inLen >= ((c->in[4] << 8) | c->in[5]) + 6;
}

} // namespace

CModbusTcpServer::CModbusTcpServer() : m_clock(NowMs) {}

CModbusTcpServer::~CModbusTcpServer()
{
    Stop();
    for (Conn* c : m_free)
        delete c;
}

CTcpIoBatch::Kind CModbusTcpServer::GetIoKind() const
{
    return m_workers.empty() ? CTcpIoBatch::Calls : m_workers.front()->io->GetKind();
}

void CModbusTcpServer::Log(const char* format, int code)
{
    if (!m_log)
        return;
    char text[128];
    std::snprintf(text, sizeof text, format, code);
    m_log(text);
}

int CModbusTcpServer::Start(IModbusSlaveData* data, WORD port, DWORD bindAddress)
{
    if (IsRunning())
        return 0;
    m_pData = data;
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) {
        Log("epoll_create failed: %d\n", errno);
        return -1;
    }
    m_pStop = new CManualEvent;
    epoll_event ev{};
    ev.events = EPOLLIN; // level-triggered: wakes every thread once set
    ev.data.ptr = m_pStop;
    if (m_pStop->GetFd() < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_pStop->GetFd(), &ev) != 0) {
        Log("CreateEvent failed: %d\n", errno);
        delete m_pStop;
        m_pStop = nullptr;
        close(m_epoll);
        m_epoll = -1;
        return -1;
    }
    m_nLastSweepMs = m_clock();
    m_bStopping = false;
    m_bWatching = false;
    m_bToldOutOfDescriptors = false;
    CreateListener(port, bindAddress);
    const int n = ThreadsForThisProcess();
    m_bMayLook = n > 1 && m_nLookUs > 0;
    // Every descriptor of the server's own is open before the limit is taken.
    std::vector<std::unique_ptr<Worker>> workers;
    for (int k = 0; k < n; ++k) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->io = CTcpIoBatch::Create();
    }
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        m_nMaxConnections = ConnectionsTheDescriptorsAllow();
        m_bListenerResting = false;
    }
    for (std::unique_ptr<Worker>& w : workers) {
        Worker* raw = w.get();
        try {
            raw->thread = std::thread([this, raw] { ThreadProc(raw); });
        } catch (const std::system_error& e) {
            Log("CreatThread failed: %d\n", e.code().value());
            break;
        }
        m_workers.push_back(std::move(w));
    }
    if (m_workers.empty()) {
        Stop();
        return -1;
    }
    return 0;
}

int CModbusTcpServer::ConnectionsTheDescriptorsAllow()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxConnections;
    const long long most = static_cast<long long>(limit.rlim_cur);
    // Only numbers below the limit can be given out again.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return 0; // not even a descriptor to look with
    long long open = -1; // the listing's own
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.' && std::atoll(e->d_name) < most)
            ++open;
    closedir(dir);
    // One more than the limit is held while a stopped one makes room.
    const long long room = most - open - kDescriptorReserve - 1;
    return static_cast<int>(std::clamp<long long>(room, 0, kMaxConnections));
}

BOOL CModbusTcpServer::CreateListener(WORD port, DWORD bindAddress)
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        Log("socket failed: %d\n", errno);
        return FALSE;
    }
    int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(bindAddress);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, kBacklog) != 0) {
        const int error = errno;
        if (m_log)
            m_log(ListenerFailureText(port, error));
        close(m_listen);
        m_listen = -1;
        return FALSE;
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.ptr = nullptr; // the listener
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev) != 0) {
        Log("epoll_ctl failed: %d\n", errno);
        close(m_listen);
        m_listen = -1;
        return FALSE;
    }
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
    return TRUE;
}

void CModbusTcpServer::Stop()
{
    if (m_pStop)
        m_pStop->Set();
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_bStopping = true;
    }
    m_called.notify_all();
    for (auto& w : m_workers)
        w->thread.join();
    m_workers.clear();
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        // Reset, not a graceful close: nobody is left to finish the talk.
        for (Conn* c : m_conns)
            FreeConn(c, TRUE);
        m_conns.clear();
        m_nOpen = 0;
        m_nEvicting = 0;
        m_bRoomPending = false;
        m_bListenerResting = false;
    }
    m_connsChanged.notify_all();
    if (m_listen >= 0)
        close(m_listen);
    m_listen = -1;
    m_nPort = 0;
    if (m_epoll >= 0)
        close(m_epoll);
    m_epoll = -1;
    delete m_pStop;
    m_pStop = nullptr;
    m_pData = nullptr;
}

int CModbusTcpServer::GetConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_connLock);
    return static_cast<int>(m_conns.size());
}

CModbusTcpServer::Counts CModbusTcpServer::GetCounts() const
{
    Counts counts;
    counts.connections = m_nOpen.load();
    counts.looksStarted = m_nLooksStarted.load();
    counts.looksSkipped = m_nLooksSkipped.load();
    counts.threadsCalled = m_nThreadsCalled.load();
    counts.acceptsFailed = m_nAcceptsFailed.load();
    return counts;
}

bool CModbusTcpServer::WaitForCounts(const std::function<bool(const Counts&)>& done, int ms) const
{
    std::unique_lock<std::mutex> lock(m_connLock);
    return m_connsChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(GetCounts()); });
}

void CModbusTcpServer::ThreadProc(Worker* w)
{
    // A thread is born with its creator's priority. The simulation raises the
    // user-interface thread's, which would starve the rest of the desktop and
    // gains the server nothing. Lowering its own priority needs no rights.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), m_nThreadNice);
    epoll_event events[kEventsPerTurn];
    std::vector<Conn*> work;
    for (;;) {
        // With work carried over, only a look at who else is ready.
        w->quick = false;
        w->asked = w->askedQuickly = false;
        int n;
        if (w->carry.empty()) {
            n = WaitForEvents(w, events);
        } else {
            Collecting();
            n = epoll_wait(m_epoll, events, kEventsPerTurn, 0);
        }
        if (n < 0 && errno != EINTR) {
            Log("epoll_wait failed: %d\n", errno);
            return;
        }
        work.swap(w->carry);
        w->carry.clear();
        for (int k = 0; k < n; ++k) {
            void* p = events[k].data.ptr;
            if (p == m_pStop)
                return;
            if (p == nullptr) {
                OnListener(&work);
                continue;
            }
            Conn* c = static_cast<Conn*>(p);
            // Seen before the claim, so that a holder letting go sees it too.
            if (events[k].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))
                c->peerEnded.store(true, std::memory_order_relaxed);
            if (Claim(c))
                work.push_back(c);
        }
        const long long now = m_clock();
        // Events only for connections others hold: they serve them, this
        // thread goes back to watch as it was.
        if (!work.empty()) {
            // Beside other connections the threads work as with the look
            // off: a thread kept from sleeping, or one woken to watch, takes
            // a processor their peers or their answers may need.
            const bool alone = m_nOpen.load(std::memory_order_relaxed) <= 1;
            if (!alone)
                w->quick = false;
            Conn* const only = work.size() == 1 ? work.front() : nullptr;
            // With peers that keep asking, someone watches while this thread
            // works, unless it serves a lone one that asked again at once:
            // it is back before that one's next request.
            if (!(only && only == w->single) && (work.size() > 1 || w->quick))
                CallAWaitingThread();
            Serve(w, &work, now);
            // A turn that found nothing new (an event its look had read
            // ahead) leaves the lone one lone.
            if (!(only && only == w->single && !w->asked))
                w->single = only && w->askedQuickly ? only : nullptr;
            if (w->single && !alone) {
                ++m_nLooksSkipped;
                w->single = nullptr;
            }
            w->lone = w->single;
        }
        // The connection that could have made room may be one this thread
        // has just let go: the one it evicts waits in its carry.
        if (m_bRoomPending.load(std::memory_order_relaxed))
            RetryRoom(now, &w->carry);
        // A rest ends on time, not at the sweep's next round.
        const bool restOver = m_bListenerResting.load(std::memory_order_relaxed) &&
                              now - m_nRestingSinceMs.load(std::memory_order_relaxed) >= kAcceptBackOffMs;
        if (now - m_nLastSweepMs >= kSweepEveryMs || restOver)
            Sweep(now);
    }
}

int CModbusTcpServer::WaitForEvents(Worker* w, epoll_event* events)
{
    for (bool idle = false; !m_bWatching.compare_exchange_strong(idle, true); idle = false) {
        std::unique_lock<std::mutex> lock(m_waitLock);
        // The watcher may have just gone to work without calling anyone: it
        // comes back to watch, so this thread is not the last one awake.
        if (!m_bWatching.load() && !m_bStopping)
            continue;
        const unsigned calls = m_nCalls;
        ++m_nWaiting;
        m_called.wait(lock, [&] { return m_bStopping || m_nCalls != calls; });
        --m_nWaiting;
        if (m_bStopping) {
            events[0].data.ptr = m_pStop;
            return 1;
        }
    }
    Collecting();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto look = std::chrono::microseconds(m_nLookUs);
    int n = 0;
    // A lone peer that asked again at once will likely do so now: looking
    // for its request spares it the wait for this thread to wake. Every few
    // tries the look goes to epoll, for new connections. Not once another
    // has come meanwhile.
    const bool looking = m_bMayLook && w->lone && m_nOpen.load(std::memory_order_relaxed) <= 1;
    if (looking)
        ++m_nLooksStarted;
    if (looking)
        for (int k = 0; n == 0 && Clock::now() - start < look; ++k) {
            if (k % 4 == 0) {
                n = epoll_wait(m_epoll, events, kEventsPerTurn, 0);
            } else if (ReadDirectly(w, w->lone)) {
                w->carry.push_back(w->lone);
                w->quick = true;
                m_bWatching.store(false);
                return 0;
            }
        }
    if (n == 0)
        n = epoll_wait(m_epoll, events, kEventsPerTurn, kSweepEveryMs);
    w->quick = n > 0 && Clock::now() - start < look;
    m_bWatching.store(false);
    return n;
}

BOOL CModbusTcpServer::ReadDirectly(Worker* w, Conn* c)
{
    // Only an idle connection: one another thread holds is its to serve.
    int s = kIdle;
    if (!c->state.compare_exchange_strong(s, kBusy, std::memory_order_acq_rel))
        return FALSE;
    if (c->reading && c->answering && c->inLen < int(sizeof c->in) && c->outLen <= int(sizeof c->out) - kFrame) {
        w->io->Recv(c->fd, c->in + c->inLen, int(sizeof c->in) - c->inLen);
        const int result = w->io->Run().front();
        if (result != -EAGAIN && result != -EWOULDBLOCK) {
            c->blocked = false;
            OnReceived(w, c, result, m_clock(), NowUs());
            c->primed = true;
            return TRUE;
        }
    }
    // An event came meanwhile: it is this thread's to serve.
    return !Release(c);
}

void CModbusTcpServer::CallAWaitingThread()
{
    if (m_nWaiting.load() == 0)
        return;
    std::lock_guard<std::mutex> lock(m_waitLock);
    ++m_nCalls;
    ++m_nThreadsCalled;
    m_called.notify_one();
}

void CModbusTcpServer::OnListener(std::vector<Conn*>* work)
{
    const long long now = m_clock();
    for (int k = 0; k < kAcceptsPerTurn; ++k) {
        if (!RoomForOneMore(now, work))
            return; // the next close wakes the listener
        const long long closes = m_nCloses.load();
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            // Refused before the backlog is looked at: only a client that
            // waits needs room.
            pollfd waiting{m_listen, POLLIN, 0};
            if (NoDescriptorLeft(error) && poll(&waiting, 1, 0) == 1) {
                OnOutOfDescriptors(error, now, closes, work);
                return;
            }
            if (NoDescriptorLeft(error))
                break;
            if (error != EAGAIN && error != EWOULDBLOCK)
                Log("accept failed: %d\n", error);
            break;
        }
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Conn* c = TakeConn(fd, now);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        ev.data.ptr = c;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            Log("epoll_ctl failed: %d\n", errno);
            c->reset = true;
            CloseConn(c);
        } else {
            // Its first bytes may be there already.
            work->push_back(c);
        }
    }
    WakeListener();
}

bool CModbusTcpServer::RoomForOneMore(long long now, std::vector<Conn*>* work)
{
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        if (static_cast<int>(m_conns.size()) <= m_nMaxConnections)
            return true;
        // Beyond the limit: one that waits for its peer makes room, so that
        // idle peers cannot lock new clients out, and nobody else comes in
        // before a connection has closed.
        EvictIdlest(now, work);
        RestListener(now);
    }
    m_connsChanged.notify_all();
    return false;
}

void CModbusTcpServer::OnOutOfDescriptors(int error, long long now, long long closesBefore, std::vector<Conn*>* work)
{
    ++m_nAcceptsFailed;
    // Once: the clients that keep coming would fill the window.
    if (!m_bToldOutOfDescriptors.exchange(true))
        Log("accept failed: %d\n", error);
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        if (m_nCloses.load() != closesBefore) {
            WakeListener(); // a descriptor came free meanwhile
        } else {
            EvictIdlest(now, work);
            RestListener(now);
        }
    }
    m_connsChanged.notify_all();
}

void CModbusTcpServer::EvictIdlest(long long now, std::vector<Conn*>* work)
{
    // One at a time: the listener waits for it to close.
    if (m_nEvicting > 0)
        return;
    // Only a connection that waits for its peer may go: all it was asked is
    // answered and sent, nothing new has come, and its peer has stopped. It
    // has been silent for the grace, so a client between its connect and its
    // request stays; or its request, begun at its first byte (or the
    // connect), has taken longer to arrive than a client's does, so a peer
    // that dribbles cannot hold its place. The candidates are claimed, the
    // one waited for longest first (since its request began, or since its
    // last bytes when none is under way), to look at what they hold; one that
    // has work after all is this thread's to serve.
    const auto stopped = [&](const Conn* o) {
        const long long begun = o->incompleteSinceMs.load(std::memory_order_relaxed);
        return now - o->heardMs.load(std::memory_order_relaxed) >= kIdleGraceMs ||
               (begun != 0 && now - begun >= kRequestArrivalMs);
    };
    struct Waiting {
        long long sinceMs;
        unsigned long long active;
        Conn* c;
    };
    std::vector<Waiting> waiting;
    for (Conn* o : m_conns)
        if (!o->evicted && stopped(o)) {
            const long long begun = o->incompleteSinceMs.load(std::memory_order_relaxed);
            waiting.push_back({begun != 0 ? begun : o->heardMs.load(std::memory_order_relaxed),
                               o->lastActive.load(std::memory_order_relaxed), o});
        }
    std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
        return a.sinceMs != b.sinceMs ? a.sinceMs < b.sinceMs : a.active < b.active;
    });
    bool held = false;
    for (const Waiting& w : waiting) {
        Conn* const c = w.c;
        int s = kIdle;
        if (!c->state.compare_exchange_strong(s, kBusy, std::memory_order_acq_rel)) {
            held = true;
            continue;
        }
        work->push_back(c);
        int unread = 0;
        if (!stopped(c) || RequestWaiting(c) || c->outLen > 0 || ioctl(c->fd, FIONREAD, &unread) != 0 || unread > 0)
            continue;
        // Serving it next, this thread sees the end of its stream and closes it.
        c->evicted = true;
        ++m_nEvicting;
        m_bRoomPending = false;
        shutdown(c->fd, SHUT_RDWR);
        return;
    }
    // A stopped one held by a thread (its event came with the listener's, or
    // it is being served) may be idle once let go, and no later event would
    // ask for room again: its holder does, at the end of its turn.
    if (held)
        m_bRoomPending = true;
}

void CModbusTcpServer::RetryRoom(long long now, std::vector<Conn*>* work)
{
    std::lock_guard<std::mutex> lock(m_connLock);
    if (!m_bRoomPending.exchange(false))
        return;
    if (m_bListenerResting || static_cast<int>(m_conns.size()) > m_nMaxConnections)
        EvictIdlest(now, work);
}

void CModbusTcpServer::RestListener(long long now)
{
    m_nRestingSinceMs = now;
    m_bListenerResting = true;
}

void CModbusTcpServer::WakeListener()
{
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.ptr = nullptr;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, m_listen, &ev);
}

CModbusTcpServer::Conn* CModbusTcpServer::TakeConn(int fd, long long now)
{
    Conn* c = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        if (!m_free.empty()) {
            c = m_free.back();
            m_free.pop_back();
        }
    }
    if (!c)
        c = new Conn;
    // An event left from the object's last connection finds it held.
    c->state.store(kBusy, std::memory_order_relaxed);
    c->inLen = c->outLen = 0;
    c->reading = c->answering = c->sending = true;
    c->reset = c->drained = c->blocked = c->primed = false;
    c->peerEnded.store(false, std::memory_order_relaxed);
    c->answeredUs = 0;
    c->incompleteSinceMs = now;
    c->heardMs = now;
    c->lastActive = ++m_nActivity;
    std::lock_guard<std::mutex> lock(m_connLock);
    c->fd = fd;
    c->evicted = false;
    m_conns.insert(c);
    m_nOpen = static_cast<int>(m_conns.size());
    m_connsChanged.notify_all();
    return c;
}

void CModbusTcpServer::Serve(Worker* w, std::vector<Conn*>* work, long long now)
{
    std::vector<Conn*>& held = *work;
    // Whatever the event was, the socket may have changed.
    for (Conn* c : held) {
        if (!c->primed)
            c->drained = c->blocked = false;
        c->primed = false;
    }
    std::vector<Conn*>& moving = w->moving;
    std::vector<Conn*>& next = w->next;
    for (int round = 0; !held.empty(); ++round) {
        if (round == kRoundsPerTurn) {
            w->carry.swap(held);
            return;
        }
        // Receive where the request and its answer have room.
        moving.clear();
        for (Conn* c : held)
            if (c->reading && !c->drained && c->inLen < int(sizeof c->in) && c->outLen <= int(sizeof c->out) - kFrame) {
                w->io->Recv(c->fd, c->in + c->inLen, int(sizeof c->in) - c->inLen);
                moving.push_back(c);
            }
        if (!moving.empty()) {
            const std::vector<int>& results = w->io->Run();
            const long long nowUs = m_bMayLook ? NowUs() : 0;
            for (size_t k = 0; k < moving.size(); ++k)
                OnReceived(w, moving[k], results[k], now, nowUs);
        }
        // Answer what came complete and send.
        moving.clear();
        for (Conn* c : held) {
            if (c->answering && c->inLen > 0 && !AnswerRequests(c, now)) {
                c->reading = c->answering = false; // what was answered still goes out
                c->reset = true;
            }
            if (c->sending && c->outLen > 0 && !c->blocked) {
                w->io->Send(c->fd, c->out, c->outLen);
                moving.push_back(c);
            }
        }
        if (!moving.empty()) {
            // Taken before the answers leave: no peer can ask again earlier.
            const long long sentUs = m_bMayLook ? NowUs() : 0;
            const std::vector<int>& results = w->io->Run();
            for (size_t k = 0; k < moving.size(); ++k)
                OnSent(moving[k], results[k], sentUs);
        }
        // Close what has ended, keep what has more to do, let go of the rest.
        next.clear();
        for (Conn* c : held) {
            const bool answers = c->answering && RequestWaiting(c);
            const bool output = c->sending && c->outLen > 0;
            if (!c->reading && !answers && !output) {
                CloseConn(c);
                continue;
            }
            const bool more = (answers && c->outLen <= int(sizeof c->out) - kFrame) || (output && !c->blocked) ||
                              (c->reading && !c->drained && c->inLen < int(sizeof c->in) &&
                               c->outLen <= int(sizeof c->out) - kFrame);
            if (more) {
                next.push_back(c);
            } else if (!Release(c)) {
                c->drained = c->blocked = false;
                next.push_back(c);
            }
        }
        held.swap(next);
    }
}

void CModbusTcpServer::OnReceived(Worker* w, Conn* c, int result, long long now, long long nowUs)
{
    const int room = int(sizeof c->in) - c->inLen;
    if (result > 0) {
        c->lastActive = ++m_nActivity;
        c->heardMs = now;
        if (c->inLen == 0)
            c->incompleteSinceMs = now;
        c->inLen += result;
        // Less than there was room for: the socket is empty, and the next
        // bytes raise a new event. Not so once the peer's end was reported:
        // it may have come with these bytes, in the one event they raised.
        c->drained = result < room && !c->peerEnded.load(std::memory_order_relaxed);
        w->asked = true;
        if (m_bMayLook && c->answeredUs != 0 && nowUs - c->answeredUs < m_nLookUs)
            w->askedQuickly = true;
    } else if (result == 0) {
        c->reading = false; // the peer is done: answer what came complete, then close
    } else if (result == -EAGAIN || result == -EWOULDBLOCK) {
        c->drained = true;
    } else {
        c->reading = c->answering = c->sending = false;
        c->reset = true;
    }
}

void CModbusTcpServer::OnSent(Conn* c, int result, long long sentUs)
{
    if (result == -EAGAIN || result == -EWOULDBLOCK) {
        c->blocked = true; // until the peer reads
    } else if (result < 0) {
        c->reading = c->answering = c->sending = false;
        c->reset = true;
    } else {
        c->blocked = result < c->outLen;
        std::memmove(c->out, c->out + result, size_t(c->outLen - result));
        c->outLen -= result;
        if (c->outLen == 0)
            c->answeredUs = sentUs;
    }
}

BOOL CModbusTcpServer::AnswerRequests(Conn* c, long long now)
{
    int used = 0, written = 0, count = 0;
    const BOOL framed = modbus_slave::AnswerTcpStream(c->in, c->inLen, &used, c->out + c->outLen,
                                                      int(sizeof c->out) - c->outLen, &written, INT_MAX, &count,
                                                      m_pData);
    c->outLen += written;
    if (used > 0) {
        std::memmove(c->in, c->in + used, size_t(c->inLen - used));
        c->inLen -= used;
        c->incompleteSinceMs = c->inLen > 0 ? now : 0;
    }
    return framed;
}

void CModbusTcpServer::CloseConn(Conn* c)
{
    // Closing may not end the watch: a child forked meanwhile holds the socket.
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->fd, nullptr);
    std::lock_guard<std::mutex> lock(m_connLock);
    m_conns.erase(c);
    m_nOpen = static_cast<int>(m_conns.size());
    if (c->evicted)
        --m_nEvicting;
    FreeConn(c, c->reset);
    ++m_nCloses;
    // Its descriptor is free: a waiting client may have it.
    if (m_bListenerResting) {
        m_bListenerResting = false;
        WakeListener();
    }
    m_connsChanged.notify_all();
}

void CModbusTcpServer::FreeConn(Conn* c, BOOL reset)
{
    if (reset) {
        linger lg{1, 0};
        setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }
    close(c->fd);
    c->fd = -1;
    // Events still on their way to other threads find it closed.
    c->state.store(kClosed, std::memory_order_release);
    m_free.push_back(c);
}

void CModbusTcpServer::Sweep(long long now)
{
    std::unique_lock<std::mutex> sweep(m_sweepLock, std::try_to_lock);
    if (!sweep.owns_lock())
        return;
    m_nLastSweepMs = now;
    std::lock_guard<std::mutex> lock(m_connLock);
    // No close came to wake the listener: it tries again.
    if (m_bListenerResting && now - m_nRestingSinceMs >= kAcceptBackOffMs) {
        m_bListenerResting = false;
        WakeListener();
    }
    for (Conn* c : m_conns) {
        const long long since = c->incompleteSinceMs;
        // Whoever serves it next sees the end of its stream and closes it.
        if (since != 0 && now - since > m_nIncompleteLimitMs)
            shutdown(c->fd, SHUT_RDWR);
    }
}

