// The simulated module as a Modbus TCP server: listens from the simulation's
// start to its stop and answers every request from the operand tables. One
// epoll instance serves all connections on a small pool of threads; a peer
// that sends garbage, dribbles, floods or vanishes costs only its own
// connection.
#pragma once

#include "comm/modbusslave.h"
#include "platform/types.h"
#include "simulation/mythread.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
    static constexpr int kMaxConnections = 1000;
    static constexpr int kIncompleteLimitMs = 300 * 1000;

    using LogSink = std::function<void(const std::string&)>;

    CModbusTcpServer() = default;
    ~CModbusTcpServer();
    CModbusTcpServer(const CModbusTcpServer&) = delete;
    CModbusTcpServer& operator=(const CModbusTcpServer&) = delete;

    // What the user reads when the listener cannot be set up on port: the
    // reason in words and what to change.
    static std::string ListenerFailureText(int port, int error);

    // Log lines (a port that cannot be listened on ...) go here, from any thread; the sink
    // must not wait for the user-interface thread.
    void SetLogSink(LogSink sink) { m_log = std::move(sink); }
    // How long a connection's first or current request may stay incomplete.
    void SetIncompleteLimitMs(int ms) { m_nIncompleteLimitMs = ms; }
    // The connections held at once (kMaxConnections unless a test lowers it).
    void SetMaxConnections(int n)
    {
        std::lock_guard<std::mutex> lock(m_connLock);
        m_nMaxConnections = n;
    }
    // The nice value the threads run at, whatever their starter's: 0, the
    // normal priority, unless a test sets a lower priority. Before Start.
    void SetThreadNice(int nice) { m_nThreadNice = nice; }

    // Starts the threads and the listener on port (0: any free port) of the
    // IPv4 address bindAddress (host order; INADDR_ANY = every address).
    // 0 when the threads run, also when the listener failed (logged); -1
    // when nothing could be started. data must outlive Stop.
    int Start(IModbusSlaveData* data, WORD port, DWORD bindAddress = 0);
    // Ends the threads, resets every connection and closes the listener, so
    // the port can be bound again at once. Idempotent.
    void Stop();
    BOOL IsRunning() const { return !m_threads.empty(); }
    // The threads serving: one per processor the starting thread may run
    // on, at most kMaxThreads.
    int GetThreadCount() const { return static_cast<int>(m_threads.size()); }
    // The port listened on; 0 without a listener.
    WORD GetPort() const { return m_nPort; }
    int GetConnectionCount() const;

private:
    struct Conn;

    void Log(const char* format, int code);
    BOOL CreateListener(WORD port, DWORD bindAddress);
    void ThreadProc();
    void OnListener();
    void OnConnection(Conn* c, uint32_t events);
    // Answers the complete requests waiting in the connection's input; FALSE
    // when the stream is broken and the connection must close.
    BOOL AnswerRequests(Conn* c, int* answered);
    // Sends what is waiting; FALSE on a failed send.
    BOOL Flush(Conn* c);
    void Rearm(Conn* c, uint32_t events);
    void CloseConn(Conn* c, BOOL reset);
    // A connection object for an accepted socket; null at the limit.
    Conn* TakeConn(int fd);
    void Sweep();

    IModbusSlaveData* m_pData = nullptr;
    LogSink m_log;
    int m_nIncompleteLimitMs = kIncompleteLimitMs;
    int m_nThreadNice = 0;
    int m_epoll = -1;
    int m_listen = -1;
    WORD m_nPort = 0;
    CManualEvent* m_pStop = nullptr;
    std::vector<std::thread> m_threads;

    mutable std::mutex m_connLock;    // m_conns, m_free and the limit
    std::unordered_set<Conn*> m_conns;
    std::vector<Conn*> m_free;
    int m_nEvicting = 0;
    int m_nMaxConnections = kMaxConnections;
    std::mutex m_sweepLock;
    std::atomic<long long> m_nLastSweepMs{0};
};
