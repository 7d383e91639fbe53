// The simulated module as a Modbus TCP server: listens from the simulation's
// start to its stop and answers every request from the operand tables. One
// epoll instance tells one thread per processor the process may use which
// connections are ready; any thread serves any of them, and moves a turn's
// requests and answers in one batch. One thread at a time watches the epoll
// while the others wait to be called, so an event wakes one thread at most;
// after a peer that asks again at once, the watcher looks for a short while
// before it sleeps, while that peer is the only one connected. A peer that
// sends garbage, dribbles, floods or vanishes costs only its own connection;
// connections never take the descriptors the rest of the program needs.
#pragma once

#include "comm/modbusslave.h"
#include "platform/types.h"
#include "simulation/mythread.h"
#include "simulation/tcpiobatch.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

class CSimOperandTables;

// The operand tables as what the slave answers read and write.
class CSimTablesSlaveData : public IModbusSlaveData {
public:
    explicit CSimTablesSlaveData(CSimOperandTables* tables) : m_pTables(tables) {}
    BOOL ReadBit(UINT n, BOOL* bit) const override;
    BOOL ReadRegister(UINT n, WORD* value) const override;
    BOOL WriteCoil(UINT n, BOOL bit) override;
    BOOL WriteRegister(UINT n, WORD value) override;

private:
    CSimOperandTables* m_pTables;
};

class CModbusTcpServer {
public:
    static constexpr int kBacklog = 200;
    static constexpr int kMaxThreads = 32;
    // The most connections held at once, for the memory a flood may take;
    // fewer when the descriptor limit leaves no room for that many.
    static constexpr int kMaxConnections = 1000;
    // Descriptors the connections leave for the rest of the program (its
    // windows, files and saves).
    static constexpr int kDescriptorReserve = 64;
    // How long the listener rests when the process has no descriptor left
    // for a connection and none of them closes meanwhile.
    static constexpr int kAcceptBackOffMs = 1000;
    static constexpr int kIncompleteLimitMs = 300 * 1000;
    // How long a peer must have sent nothing before its connection may be
    // closed to make room: a client's request follows its connect within
    // milliseconds, a port scanner or a crashed client never sends.
    static constexpr int kIdleGraceMs = 1000;
    // How long a request may take to arrive from its first byte before its
    // peer counts as stopped, however it dribbles, and may be closed to make
    // room as a silent one may: a request is at most 260 bytes, which a
    // client sends at once.
    static constexpr int kRequestArrivalMs = 3000;
    // How long a watcher looks before it sleeps: longer than a peer on
    // this machine takes from an answer to its next request.
    static constexpr int kLookBeforeSleepUs = 50;

    using LogSink = std::function<void(const std::string&)>;

    // What the server decided so far, for tests and measurements.
    struct Counts {
        int connections = 0;
        long long looksStarted = 0;  // a watcher looked for a lone peer's next request
        long long looksSkipped = 0;  // a lone peer asked again at once, but others were connected
        long long threadsCalled = 0; // a waiting thread was called to watch
        long long acceptsFailed = 0; // no descriptor was left for a waiting client
    };

    CModbusTcpServer();
    ~CModbusTcpServer();
    CModbusTcpServer(const CModbusTcpServer&) = delete;
    CModbusTcpServer& operator=(const CModbusTcpServer&) = delete;

    // What the user reads when the listener cannot be set up on port: the
    // reason in words and what to change.
    static std::string ListenerFailureText(int port, int error);

    // Log lines (a port that cannot be listened on ...) go here, from any thread; the sink
    // must not wait for the user-interface thread.
    void SetLogSink(LogSink sink) { m_log = std::move(sink); }
    // Milliseconds of the monotonic clock the grace, the sweep and the
    // listener's rest run on; tests turn it by hand. Before Start.
    void SetClock(std::function<long long()> ms) { m_clock = std::move(ms); }
    // How long a connection's first or current request may stay incomplete.
    void SetIncompleteLimitMs(int ms) { m_nIncompleteLimitMs = ms; }
    // The connections held at once: set by Start from the descriptor limit
    // (at most kMaxConnections); a test may lower it after Start. One more
    // is held while an idle one makes room for it.
    void SetMaxConnections(int n)
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        m_nMaxConnections = n;
    }
    int GetMaxConnections() const
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        return m_nMaxConnections;
    }
    // The nice value the threads run at, whatever their starter's: 0, the
    // normal priority, unless a test sets a lower priority. Before Start.
    void SetThreadNice(int nice) { m_nThreadNice = nice; }
    // How long the watcher looks before it sleeps (kLookBeforeSleepUs; 0:
    // never); tests on a slow machine widen it. Before Start.
    void SetLookBeforeSleepUs(int us) { m_nLookUs = us; }
    // Runs on a server thread just before it collects ready events: tests
    // hold the threads there to let several things reach a socket at once.
    // Before Start.
    void SetBeforeCollecting(std::function<void()> hook) { m_beforeCollecting = std::move(hook); }

    // Starts the threads and the listener on port (0: any free port) of the
    // IPv4 address bindAddress (host order; INADDR_ANY = every address).
    // 0 when the threads run, also when the listener failed (logged); -1
    // when nothing could be started. data must outlive Stop.
    int Start(IModbusSlaveData* data, WORD port, DWORD bindAddress = 0);
    // Ends the threads, resets every connection and closes the listener, so
    // the port can be bound again at once. Idempotent.
    void Stop();
    BOOL IsRunning() const { return !m_workers.empty(); }
    // The threads serving, one per processor the starting thread may run
    // on, at most kMaxThreads; and how they move their batches.
    int GetThreadCount() const { return static_cast<int>(m_workers.size()); }
    CTcpIoBatch::Kind GetIoKind() const;
    // The port listened on; 0 without a listener.
    WORD GetPort() const { return m_nPort; }
    int GetConnectionCount() const;
    Counts GetCounts() const;
    // Waits until done holds for the counts, at most ms; whether it held.
    // The wait ends on changes of the connections and of failed accepts.
    bool WaitForCounts(const std::function<bool(const Counts&)>& done, int ms) const;
    bool WaitForConnections(const std::function<bool(int)>& done, int ms) const
    {
        return WaitForCounts([&](const Counts& counts) { return done(counts.connections); }, ms);
    }

private:
    struct Conn;
    struct Worker;

    void Log(const char* format, int code);
    BOOL CreateListener(WORD port, DWORD bindAddress);
    // The connections the descriptor limit leaves room for beside the
    // descriptors open now and the reserve.
    static int ConnectionsTheDescriptorsAllow();
    void Collecting() const
    {
        if (m_beforeCollecting)
            m_beforeCollecting();
    }
    void ThreadProc(Worker* w);
    // The ready events for a thread without work: it becomes the watcher,
    // or waits until called or stopped (the stop event is then the one).
    int WaitForEvents(Worker* w, struct epoll_event* events);
    // Takes an idle connection and reads what came: TRUE when the thread now
    // holds it with something to do.
    BOOL ReadDirectly(Worker* w, Conn* c);
    // Calls one waiting thread to watch, as the watcher goes to work.
    void CallAWaitingThread();
    // Takes the connections waiting to be accepted; they join work.
    void OnListener(std::vector<Conn*>* work);
    // Whether the limit leaves room for one more connection. If not, a
    // connection whose peer has stopped, if any, is shut down and the
    // listener rests until a connection closes or the back-off ends.
    bool RoomForOneMore(long long now, std::vector<Conn*>* work);
    // A connection object for an accepted socket, held by the calling thread.
    Conn* TakeConn(int fd, long long now);
    // No descriptor for the next client: said once, a connection whose peer
    // has stopped, if any, makes room, and the listener rests until a
    // connection closes or the back-off ends.
    void OnOutOfDescriptors(int error, long long now, long long closesBefore, std::vector<Conn*>* work);
    // Shuts down the connection waited for longest of those that wait for
    // a peer that has stopped (silent for the grace, or its request overdue),
    // if any; the connections it claims on the way join work. Under
    // m_connLock.
    void EvictIdlest(long long now, std::vector<Conn*>* work);
    // Room was wanted while a connection that could make it was held: once
    // its holder has let it go, room is looked for again.
    void RetryRoom(long long now, std::vector<Conn*>* work);
    void RestListener(long long now);
    void WakeListener();
    // Serves the connections the thread holds, in rounds of one batch of
    // receives and one of sends, and lets each go once nothing is left to
    // do; what is still busy after a few rounds waits in the thread's carry.
    void Serve(Worker* w, std::vector<Conn*>* work, long long now);
    void OnReceived(Worker* w, Conn* c, int result, long long now, long long nowUs);
    void OnSent(Conn* c, int result, long long sentUs);
    // Answers the complete requests waiting in the connection's input that
    // fit beside the answers not yet sent; FALSE when the stream is broken.
    BOOL AnswerRequests(Conn* c, long long now);
    void CloseConn(Conn* c);
    // Closes the socket and keeps the object for the next connection; under
    // m_connLock.
    void FreeConn(Conn* c, BOOL reset);
    void Sweep(long long now);

    IModbusSlaveData* m_pData = nullptr;
    LogSink m_log;
    std::function<long long()> m_clock;
    int m_nIncompleteLimitMs = kIncompleteLimitMs;
    int m_nThreadNice = 0;
    int m_epoll = -1;
    int m_listen = -1;
    WORD m_nPort = 0;
    CManualEvent* m_pStop = nullptr;
    std::vector<std::unique_ptr<Worker>> m_workers;

    mutable std::mutex m_connLock;    // m_conns, m_free, the limit and the listener's rest
    mutable std::condition_variable m_connsChanged;
    std::unordered_set<Conn*> m_conns;
    std::atomic<int> m_nOpen{0}; // m_conns.size(), for a look without the lock
    std::vector<Conn*> m_free;
    int m_nEvicting = 0;
    // Set under m_connLock; read without it at the end of every turn.
    std::atomic<bool> m_bRoomPending{false};
    int m_nMaxConnections = kMaxConnections;
    // The listener waits for a close (or the back-off's end) to accept again.
    // Written under m_connLock; read without it for a rest due to end.
    std::atomic<bool> m_bListenerResting{false};
    std::atomic<long long> m_nRestingSinceMs{0};
    std::atomic<long long> m_nCloses{0}; // written under m_connLock
    std::atomic<bool> m_bToldOutOfDescriptors{false};
    std::function<void()> m_beforeCollecting;
    std::mutex m_sweepLock;
    std::atomic<long long> m_nLastSweepMs{0};
    std::atomic<unsigned long long> m_nActivity{0}; // counts receives, for the order of idleness

    int m_nLookUs = kLookBeforeSleepUs;
    // More than one processor: the peer can run while the watcher looks.
    bool m_bMayLook = false;
    std::atomic<bool> m_bWatching{false};
    std::mutex m_waitLock;
    std::condition_variable m_called;
    std::atomic<int> m_nWaiting{0};
    unsigned m_nCalls = 0; // under m_waitLock
    bool m_bStopping = false; // under m_waitLock

    std::atomic<long long> m_nLooksStarted{0};
    std::atomic<long long> m_nLooksSkipped{0};
    std::atomic<long long> m_nThreadsCalled{0};
    std::atomic<long long> m_nAcceptsFailed{0};
};
