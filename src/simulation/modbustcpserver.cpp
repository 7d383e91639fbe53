#include "simulation/modbustcpserver.h"

#include "comm/modbus.h"
#include "document/simtables.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

BOOL CSimTablesSlaveData::ReadBit(UINT n, BOOL* bit) const { return m_pTables->ReadBit(n, bit); }
BOOL CSimTablesSlaveData::ReadRegister(UINT n, WORD* value) const { return m_pTables->ReadRegister(n, value); }
BOOL CSimTablesSlaveData::WriteCoil(UINT n, BOOL bit) { return m_pTables->WriteCoil(n, bit); }
BOOL CSimTablesSlaveData::WriteRegister(UINT n, WORD value) { return m_pTables->WriteRegister(n, value); }

namespace {

constexpr int kFrame = modbus_slave::kTcpFrameMax;
// A pipelining client gets a few answers per wake-up; then the others' turn.
constexpr int kAnswersPerTurn = 16;
constexpr int kAcceptsPerTurn = 64;
constexpr int kSweepEveryMs = 1000;

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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

struct CModbusTcpServer::Conn {
    // Held by the thread that has the connection's event. EPOLLONESHOT
    // already gives it to one thread at a time; the lock makes the hand-over
    // visible to the thread sanitizer and costs nothing uncontended.
    std::mutex lock;
    int fd = -1;
    int inLen = 0;
    int outLen = 0;
    int outSent = 0;
    // The last time the peer sent or was answered: the longest-idle
    // connection makes room when the server is full.
    std::atomic<long long> lastActiveMs{0};
    // Shut down to make room; counted in m_nEvicting until it is closed.
    // Guarded by m_connLock.
    bool evicted = false;
    // Since when the first or current request has been incomplete; 0 when
    // no part of a request is waiting.
    std::atomic<long long> incompleteSinceMs{0};
    BYTE in[4 * kFrame];
    BYTE out[8 * kFrame];
};

CModbusTcpServer::~CModbusTcpServer()
{
    Stop();
    for (Conn* c : m_free)
        delete c;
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
    m_nLastSweepMs = NowMs();
    CreateListener(port, bindAddress);
    const int n = ThreadsForThisProcess();
    for (int k = 0; k < n; ++k) {
        try {
            m_threads.emplace_back([this] { ThreadProc(); });
        } catch (const std::system_error& e) {
            Log("CreatThread failed: %d\n", e.code().value());
            break;
        }
    }
    if (m_threads.empty()) {
        Stop();
        return -1;
    }
    return 0;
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
    const char* failed = nullptr;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, kBacklog) != 0) {
        const int error = errno;
        if (m_log)
            m_log(ListenerFailureText(port, error));
        close(m_listen);
        m_listen = -1;
        return FALSE;
    }
    {
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLONESHOT;
        ev.data.ptr = nullptr; // the listener
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev) != 0)
            failed = "epoll_ctl failed: %d\n";
    }
    if (failed) {
        Log(failed, errno);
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
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        for (Conn* c : m_conns) {
            // Reset, not a graceful close: nobody is left to finish the talk.
            linger lg{1, 0};
            setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            close(c->fd);
            c->fd = -1;
            m_free.push_back(c);
        }
        m_conns.clear();
        m_nEvicting = 0;
    }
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

void CModbusTcpServer::ThreadProc()
{
    // A thread is born with its creator's priority. The simulation raises the
    // user-interface thread's, which would starve the rest of the desktop and
    // gains the server nothing. Lowering its own priority needs no rights.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), m_nThreadNice);
    epoll_event events[16];
    for (;;) {
        const int n = epoll_wait(m_epoll, events, 16, kSweepEveryMs);
        if (n < 0 && errno != EINTR) {
            Log("epoll_wait failed: %d\n", errno);
            return;
        }
        for (int k = 0; k < n; ++k) {
            void* p = events[k].data.ptr;
            if (p == m_pStop)
                return;
            if (p == nullptr)
                OnListener();
            else
                OnConnection(static_cast<Conn*>(p), events[k].events);
        }
        if (NowMs() - m_nLastSweepMs >= kSweepEveryMs)
            Sweep();
    }
}

CModbusTcpServer::Conn* CModbusTcpServer::TakeConn(int fd)
{
    Conn* c = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        // Full: the longest-idle connection is shut down to let this one in,
        // so idle peers cannot lock new clients out. Its own thread closes it.
        if (static_cast<int>(m_conns.size()) - m_nEvicting >= m_nMaxConnections) {
            Conn* idlest = nullptr;
            for (Conn* o : m_conns)
                if (!o->evicted && (!idlest || o->lastActiveMs < idlest->lastActiveMs))
                    idlest = o;
            if (!idlest)
                return nullptr;
            idlest->evicted = true;
            ++m_nEvicting;
            shutdown(idlest->fd, SHUT_RDWR);
        }
        if (!m_free.empty()) {
            c = m_free.back();
            m_free.pop_back();
        }
    }
    if (!c)
        c = new Conn;
    {
        // Not yet known to any other thread.
        std::lock_guard<std::mutex> own(c->lock);
        c->fd = fd;
        c->inLen = c->outLen = c->outSent = 0;
        c->incompleteSinceMs = NowMs();
        c->lastActiveMs = NowMs();
    }
    std::lock_guard<std::mutex> lock(m_connLock);
    c->evicted = false;
    m_conns.insert(c);
    return c;
}

void CModbusTcpServer::OnListener()
{
    for (int k = 0; k < kAcceptsPerTurn; ++k) {
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Log("accept failed: %d\n", errno);
            break;
        }
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Conn* c = TakeConn(fd);
        if (!c) { // too many connections: this one is refused
            close(fd);
            continue;
        }
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        ev.data.ptr = c;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            Log("epoll_ctl failed: %d\n", errno);
            CloseConn(c, TRUE);
        }
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.ptr = nullptr;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, m_listen, &ev);
}

BOOL CModbusTcpServer::AnswerRequests(Conn* c, int* answered)
{
    int used = 0, written = 0, count = 0;
    const BOOL framed =
        modbus_slave::AnswerTcpStream(c->in, c->inLen, &used, c->out + c->outLen, int(sizeof c->out) - c->outLen,
                                      &written, kAnswersPerTurn - *answered, &count, m_pData);
    c->outLen += written;
    *answered += count;
    if (used > 0) {
        std::memmove(c->in, c->in + used, size_t(c->inLen - used));
        c->inLen -= used;
        c->incompleteSinceMs = c->inLen > 0 ? NowMs() : 0;
    }
    return framed;
}

BOOL CModbusTcpServer::Flush(Conn* c)
{
    while (c->outSent < c->outLen) {
        const ssize_t n = send(c->fd, c->out + c->outSent, size_t(c->outLen - c->outSent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        c->outSent += static_cast<int>(n);
    }
    c->outLen = c->outSent = 0;
    return TRUE;
}

void CModbusTcpServer::Rearm(Conn* c, uint32_t events)
{
    epoll_event ev{};
    ev.events = events | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.ptr = c;
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, c->fd, &ev) != 0)
        CloseConn(c, TRUE);
}

void CModbusTcpServer::OnConnection(Conn* c, uint32_t events)
{
    std::unique_lock<std::mutex> owner(c->lock);
    if (events & EPOLLERR) {
        CloseConn(c, TRUE);
        return;
    }
    int answered = 0;
    BOOL peerClosed = FALSE;
    for (;;) {
        if (!Flush(c)) {
            CloseConn(c, TRUE);
            return;
        }
        if (c->outLen > 0) { // the peer reads slowly: read nothing more until it has
            Rearm(c, EPOLLOUT);
            return;
        }
        if (answered >= kAnswersPerTurn)
            break;
        if (!AnswerRequests(c, &answered)) {
            Flush(c);
            CloseConn(c, TRUE);
            return;
        }
        if (c->outLen > 0)
            continue;
        if (peerClosed || c->inLen == static_cast<int>(sizeof c->in))
            break;
        const ssize_t n = recv(c->fd, c->in + c->inLen, sizeof c->in - size_t(c->inLen), 0);
        if (n > 0) {
            c->lastActiveMs = NowMs();
            if (c->inLen == 0)
                c->incompleteSinceMs = NowMs();
            c->inLen += static_cast<int>(n);
            continue;
        }
        if (n == 0) {
            peerClosed = TRUE; // answer what came complete, then close
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            CloseConn(c, TRUE);
            return;
        }
        break;
    }
    if (peerClosed) {
        CloseConn(c, FALSE);
        return;
    }
    // Out of turn with requests still waiting: ask for the socket's
    // writability, which is there at once, so the connection comes round
    // again after the others without the client sending more.
    Rearm(c, answered >= kAnswersPerTurn && c->inLen > 0 ? EPOLLIN | EPOLLOUT : EPOLLIN);
}

void CModbusTcpServer::CloseConn(Conn* c, BOOL reset)
{
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        m_conns.erase(c);
        if (c->evicted)
            --m_nEvicting;
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->fd, nullptr);
        if (reset) {
            linger lg{1, 0};
            setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        }
        close(c->fd);
        c->fd = -1;
        m_free.push_back(c);
    }
}

void CModbusTcpServer::Sweep()
{
    std::unique_lock<std::mutex> sweep(m_sweepLock, std::try_to_lock);
    if (!sweep.owns_lock())
        return;
    const long long now = NowMs();
    m_nLastSweepMs = now;
    std::lock_guard<std::mutex> lock(m_connLock);
    for (Conn* c : m_conns) {
        const long long since = c->incompleteSinceMs;
        // Its thread sees the shutdown as the end of the stream and closes it.
        if (since != 0 && now - since > m_nIncompleteLimitMs)
            shutdown(c->fd, SHUT_RDWR);
    }
}
