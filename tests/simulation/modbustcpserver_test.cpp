// The simulated module's Modbus TCP server against libmodbus and mbpoll as
// independent clients, and against hostile byte streams, on 127.0.0.1 only.
#include "comm/modbus.h"
#include "document/simtables.h"
#include "simulation/modbustcpserver.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/sockios.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr DWORD kLoopback = 0x7F000001;

std::vector<id_t> Tasks()
{
    std::vector<id_t> tids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        tids.push_back(static_cast<id_t>(std::stoi(e.path().filename().string())));
    return tids;
}

// The threads started since before was taken.
std::vector<id_t> TasksSince(const std::vector<id_t>& before)
{
    std::vector<id_t> tids;
    for (id_t tid : Tasks())
        if (std::find(before.begin(), before.end(), tid) == before.end())
            tids.push_back(tid);
    return tids;
}

// Until every one of threads sleeps (at most 20 s): a server's threads have
// served every event so far, one watching, the others waiting to be called.
void UntilAsleep(const std::vector<id_t>& threads)
{
    const auto asleep = [](id_t tid) {
        FILE* f = std::fopen(("/proc/self/task/" + std::to_string(tid) + "/stat").c_str(), "r");
        char state = 0;
        if (f) {
            (void)std::fscanf(f, "%*d (%*[^)]) %c", &state);
            std::fclose(f);
        }
        return state == 'S';
    };
    for (int k = 0; k < 20000 && !std::all_of(threads.begin(), threads.end(), asleep); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The descriptors open in this process.
std::vector<int> OpenDescriptors()
{
    std::vector<int> fds;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        fds.push_back(std::stoi(e.path().filename().string()));
    return fds; // the listing's own is closed again
}

// The process's descriptors used up, as when the rest of the program has
// taken them: the limit is lowered to just above the highest in use and the
// rest taken, so that the next one anybody asks for is refused until Free
// gives some back. Limit and descriptors come back at the end.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const std::vector<int> open = OpenDescriptors();
        rlimit low = m_saved;
        low.rlim_cur = rlim_t(*std::max_element(open.begin(), open.end()) + 8);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        EXPECT_GE(null, 0);
        m_taken.push_back(null);
        for (int fd; (fd = fcntl(null, F_DUPFD_CLOEXEC, 0)) >= 0;)
            m_taken.push_back(fd);
        EXPECT_EQ(errno, EMFILE);
    }
    ~DescriptorsUsedUp()
    {
        Free(int(m_taken.size()));
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    void Free(int n)
    {
        for (; n > 0 && !m_taken.empty(); --n) {
            close(m_taken.back());
            m_taken.pop_back();
        }
    }

private:
    rlimit m_saved{};
    std::vector<int> m_taken;
};

// The process's limit of descriptors lowered to those open now, the
// program's reserve and kRoomBesideTheServer more (for the server's own and a
// few connections, however many threads it runs); back at the end.
constexpr int kRoomBesideTheServer = 2 * CModbusTcpServer::kMaxThreads + 16;
class DescriptorLimitLowered {
public:
    DescriptorLimitLowered()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = rlim_t(OpenDescriptors().size() + CModbusTcpServer::kDescriptorReserve + kRoomBesideTheServer);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    }
    ~DescriptorLimitLowered() { setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

// The server's end of the connection fd, a descriptor of this process.
int ServerEnd(int fd)
{
    sockaddr_in mine{};
    socklen_t len = sizeof mine;
    getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &len);
    for (int other : OpenDescriptors()) {
        sockaddr_in peer{};
        len = sizeof peer;
        if (other != fd && getpeername(other, reinterpret_cast<sockaddr*>(&peer), &len) == 0 &&
            peer.sin_port == mine.sin_port && peer.sin_addr.s_addr == mine.sin_addr.s_addr)
            return other;
    }
    return -1;
}

// Waits until the server's side has taken the close of fd's sending side
// (acknowledged it): every byte sent before it has arrived there too.
bool CloseArrived(int fd)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        tcp_info info{};
        socklen_t len = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
            return false;
        if (info.tcpi_state == TCP_FIN_WAIT2)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The kernel acknowledges at once on loopback: a short look suffices.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Waits until every byte sent on fd has been acknowledged: the server's side
// holds it, and its readiness was told.
bool Acknowledged(int fd)
{
    int unacknowledged = 1;
    for (int k = 0; k < 20000 && ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return unacknowledged == 0;
}

// A clock the test turns by hand, for the server's grace, sweep and rest.
class HandClock {
public:
    std::function<long long()> Reader()
    {
        return [this] { return m_ms.load(); };
    }
    void Pass(long long ms) { m_ms += ms; }

private:
    std::atomic<long long> m_ms{1'000'000};
};

// In a child forked from this threaded process (only calls that are safe
// there): connects count clients to the port read from ctl, each sending a
// request, waits for the last one's answer, says 'a' on rep, and holds them
// until killed.
[[noreturn]] void HoldClients(int ctl, int rep, int count)
{
    static const BYTE q[] = {0, 1, 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 1};
    WORD port = 0;
    if (read(ctl, &port, sizeof port) != sizeof port)
        _exit(1);
    int last = -1;
    for (int k = 0; k < count; ++k) {
        last = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(kLoopback);
        if (connect(last, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            send(last, q, sizeof q, MSG_NOSIGNAL) != ssize_t(sizeof q))
            _exit(2);
    }
    BYTE answer[11];
    for (size_t got = 0; got < sizeof answer;) {
        const ssize_t n = read(last, answer + got, sizeof answer - got);
        if (n <= 0)
            _exit(3);
        got += size_t(n);
    }
    if (write(rep, "a", 1) != 1)
        _exit(4);
    for (;;)
        pause();
}

// In a child forked from this threaded process (only calls that are safe
// there): count clients (at most kMaxBurst) connect at once to the port read
// from ctl, each sends one request (register 7005) as soon as it is connected
// and hangs up on its answer, which must hold 4242; says on rep how many were
// answered so, and ends.
constexpr int kMaxBurst = 256;
[[noreturn]] void BurstOfClients(int ctl, int rep, int count)
{
    static int fds[kMaxBurst];
    static bool sent[kMaxBurst];
    static BYTE got[kMaxBurst][11];
    static int gotLen[kMaxBurst];
    static pollfd waits[kMaxBurst];
    static int waitFor[kMaxBurst];
    WORD port = 0;
    if (count > kMaxBurst || read(ctl, &port, sizeof port) != sizeof port)
        _exit(1);
    int open = 0, answered = 0;
    for (int k = 0; k < count; ++k) {
        fds[k] = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(kLoopback);
        if (fds[k] >= 0 && (connect(fds[k], reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || errno == EINPROGRESS))
            ++open;
        else
            fds[k] = -1;
    }
    while (open > 0) {
        int n = 0;
        for (int k = 0; k < count; ++k)
            if (fds[k] >= 0) {
                waits[n] = {fds[k], short(sent[k] ? POLLIN : POLLOUT), 0};
                waitFor[n++] = k;
            }
        if (poll(waits, nfds_t(n), 20000) <= 0)
            break;
        for (int j = 0; j < n; ++j) {
            if (waits[j].revents == 0)
                continue;
            const int k = waitFor[j];
            bool done = false;
            if (!sent[k]) {
                const BYTE q[] = {BYTE(k >> 8), BYTE(k), 0, 0, 0, 6, 1, 3, 0x1B, 0x5D, 0, 1};
                sent[k] = send(fds[k], q, sizeof q, MSG_NOSIGNAL) == ssize_t(sizeof q);
                done = !sent[k];
            } else {
                const ssize_t r = recv(fds[k], got[k] + gotLen[k], sizeof got[k] - size_t(gotLen[k]), 0);
                if (r > 0)
                    gotLen[k] += int(r);
                done = r <= 0 || gotLen[k] == int(sizeof got[k]);
                if (gotLen[k] == int(sizeof got[k])) {
                    const BYTE want[] = {BYTE(k >> 8), BYTE(k), 0, 0, 0, 5, 1, 3, 2, 0x10, 0x92};
                    bool same = true;
                    for (size_t b = 0; b < sizeof want; ++b)
                        same = same && got[k][b] == want[b];
                    answered += same;
                }
            }
            if (done) {
                close(fds[k]);
                fds[k] = -1;
                --open;
            }
        }
    }
    _exit(write(rep, &answered, sizeof answered) == sizeof answered ? 0 : 4);
}

// A child that runs BurstOfClients, forked before the test lowers its
// limit of descriptors or takes them; Run gives it the port and returns how
// many were answered (-1: no word within 20 s).
class ClientBurst {
public:
    explicit ClientBurst(int count)
    {
        EXPECT_EQ(pipe2(m_ctl, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(m_rep, O_CLOEXEC), 0);
        m_child = fork();
        if (m_child == 0)
            BurstOfClients(m_ctl[0], m_rep[1], count);
        EXPECT_GT(m_child, 0);
        close(m_ctl[0]);
        close(m_rep[1]);
    }
    ~ClientBurst()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        close(m_ctl[1]);
        close(m_rep[0]);
    }
    int Run(WORD port)
    {
        int answered = -1;
        pollfd p{m_rep[0], POLLIN, 0};
        if (write(m_ctl[1], &port, sizeof port) != sizeof port || poll(&p, 1, 20000) != 1 ||
            read(m_rep[0], &answered, sizeof answered) != sizeof answered)
            return -1;
        return answered;
    }

private:
    int m_ctl[2] = {-1, -1};
    int m_rep[2] = {-1, -1};
    pid_t m_child = -1;
};

// A read of holding register 7005 with transaction id tid, and its answer
// while the register holds 4242.
std::vector<BYTE> Ask7005(int tid) { return {BYTE(tid >> 8), BYTE(tid), 0, 0, 0, 6, 1, 3, 0x1B, 0x5D, 0, 1}; }
std::vector<BYTE> Answer4242(int tid) { return {BYTE(tid >> 8), BYTE(tid), 0, 0, 0, 5, 1, 3, 2, 0x10, 0x92}; }

// Holds the server's threads where they collect ready events (before a
// watcher chooses how to wait) while the condition last set holds for them,
// until the next Hold: tests let several things reach a socket at once, or
// a thread choose at a known moment. Hook() goes to SetBeforeCollecting; a
// LetGo made after the server lets the threads go before it stops.
class CollectGate {
public:
    void Hold(std::function<bool()> when)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_when = std::move(when);
            ++m_generation;
        }
        m_changed.notify_all();
    }
    // Until at least n threads are held, at most 20 s.
    bool WaitHeld(int n)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(20), [&] { return m_held >= n; });
    }
    std::function<void()> Hook()
    {
        return [this] {
            std::unique_lock<std::mutex> guard(m_lock);
            if (!m_when || !m_when())
                return;
            const unsigned generation = m_generation;
            ++m_held;
            m_changed.notify_all();
            m_changed.wait(guard, [&] { return m_generation != generation; });
            --m_held;
        };
    }
    struct LetGo {
        CollectGate* gate;
        ~LetGo() { gate->Hold(nullptr); }
    };

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<bool()> m_when;
    unsigned m_generation = 0;
    int m_held = 0;
};

// A server on a clock turned by hand, whose threads the gate holds as they
// come to collect events.
struct GatedServer {
    GatedServer()
    {
        server.SetClock(clock.Reader());
        server.SetBeforeCollecting(gate.Hook());
    }
    // Its threads are known once it has started; limit: the connections
    // it holds (0: as the descriptors allow).
    bool Start(IModbusSlaveData* data, int limit = 0)
    {
        const std::vector<id_t> before = Tasks();
        if (server.Start(data, 0, kLoopback) != 0)
            return false;
        threads = TasksSince(before);
        if (limit > 0)
            server.SetMaxConnections(limit);
        return true;
    }
    HandClock clock;
    CollectGate gate;
    CModbusTcpServer server;
    CollectGate::LetGo letGo{&gate};
    std::vector<id_t> threads;
};

// A look of ten seconds: longer than any client here pauses between an
// answer and its next request, however busy the machine.
constexpr int kLookOutlastingAnyPauseUs = 10'000'000;

// Every case both ways a thread moves its batch: on an io_uring ring where the
// kernel has one, and call by call as where it has not.
class TcpServerTest : public ::testing::TestWithParam<CTcpIoBatch::Kind> {
protected:
    void SetUp() override
    {
        CObList none;
        m_tables.Build(none);
        m_server.SetLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logLock);
            m_log += line;
        });
        CTcpIoBatch::SetRingsAllowed(GetParam() == CTcpIoBatch::Ring);
        ASSERT_EQ(m_server.Start(&m_data, 0, kLoopback), 0);
        ASSERT_NE(m_server.GetPort(), 0);
        if (m_server.GetIoKind() != GetParam())
            GTEST_SKIP() << "the kernel offers no io_uring here";
    }
    void TearDown() override
    {
        m_server.Stop();
        CTcpIoBatch::SetRingsAllowed(TRUE);
    }

    modbus_t* Client(WORD port = 0)
    {
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", port ? port : m_server.GetPort());
        EXPECT_NE(ctx, nullptr);
        modbus_set_response_timeout(ctx, 20, 0);
        EXPECT_EQ(modbus_connect(ctx), 0);
        return ctx;
    }
    // A new client reads holding register 7005, which holds 4242, and hangs up.
    // A new client that has read 4242, still connected.
    modbus_t* ClientRead4242(WORD port)
    {
        modbus_t* ctx = Client(port);
        uint16_t reg = 0;
        EXPECT_EQ(modbus_read_registers(ctx, 7005, 1, &reg), 1);
        EXPECT_EQ(reg, 4242);
        return ctx;
    }
    void NewClientReads4242(WORD port)
    {
        modbus_t* ctx = ClientRead4242(port);
        modbus_close(ctx);
        modbus_free(ctx);
    }
    // A server whose watcher looks for lookUs; FALSE where the process has
    // one processor, so that no thread looks.
    bool StartLooking(CModbusTcpServer* server, int lookUs)
    {
        server->SetLookBeforeSleepUs(lookUs);
        EXPECT_EQ(server->Start(&m_data, 0, kLoopback), 0);
        return server->GetThreadCount() > 1;
    }

    // A raw connection for byte streams no client library would send.
    int Raw(WORD port = 0)
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port ? port : m_server.GetPort());
        a.sin_addr.s_addr = htonl(kLoopback);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    }
    static void SendAll(int fd, const std::vector<BYTE>& bytes)
    {
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Reads until want bytes arrived, the peer closed, or ms passed.
    static std::vector<BYTE> Receive(int fd, size_t want, bool* closed = nullptr, int ms = 20000)
    {
        std::vector<BYTE> got;
        if (closed)
            *closed = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            BYTE buf[512];
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                if (closed)
                    *closed = true;
                break;
            }
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }
    void Scan() { m_tables.ApplyWrites(); m_tables.PublishValues(); }

    CSimOperandTables m_tables;
    CSimTablesSlaveData m_data{&m_tables};
    CModbusTcpServer m_server;
    std::mutex m_logLock;
    std::string m_log;
};

// The address windows through libmodbus: first, last and one past each.
TEST_P(TcpServerTest, LibmodbusClientReadsAndWritesTheWindows)
{
    modbus_t* ctx = Client();
    for (int unit : {0, 1, 255}) {
        modbus_set_slave(ctx, unit);
        uint16_t regs[125];
        uint8_t bits[2000];
        struct Case {
            int fc;
            int addr;
            int count;
            bool ok;
        };
        // Reads: {function, PDU address, count, accepted}
        const Case reads[] = {
            {1, 0, 10, true},     {1, 950, 10, true},   {1, 951, 10, false}, {1, 1792, 16, true},
            {1, 1791, 2, false},  {2, 7000, 256, true}, {2, 7255, 2, false}, {1, 960, 1, false},
            {3, 500, 125, true},  {4, 1107, 1, true},   {3, 1107, 2, false}, {3, 499, 1, false},
            {3, 2000, 125, true}, {4, 6095, 1, true},   {3, 6095, 2, false}, {3, 7000, 125, true},
            {3, 7255, 1, true},   {3, 7256, 1, false},  {3, 595, 1, true},
        };
        for (const Case& c : reads) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << " fc " << c.fc << " at " << c.addr);
            int rc;
            if (c.fc == 1)
                rc = modbus_read_bits(ctx, c.addr, c.count, bits);
            else if (c.fc == 2)
                rc = modbus_read_input_bits(ctx, c.addr, c.count, bits);
            else if (c.fc == 3)
                rc = modbus_read_registers(ctx, c.addr, c.count, regs);
            else
                rc = modbus_read_input_registers(ctx, c.addr, c.count, regs);
            if (c.ok) {
                EXPECT_EQ(rc, c.count);
            } else {
                EXPECT_EQ(rc, -1);
                EXPECT_EQ(errno, EMBXILADD);
            }
        }
        // Writes: coils from PDU 384, registers from PDU 596.
        EXPECT_EQ(modbus_write_bit(ctx, 383, 1), -1);
        EXPECT_EQ(errno, EMBXILADD);
        EXPECT_EQ(modbus_write_bit(ctx, 384, 1), 1);
        EXPECT_EQ(modbus_write_bit(ctx, 7255, 1), 1);
        EXPECT_EQ(modbus_write_register(ctx, 595, 1), -1);
        EXPECT_EQ(errno, EMBXILADD);
        EXPECT_EQ(modbus_write_register(ctx, 2000, 1), -1); // function slots are read-only
        EXPECT_EQ(modbus_write_register(ctx, 596, 0xFFFF), 1);
        EXPECT_EQ(modbus_write_register(ctx, 1107, 7), 1);
        const uint16_t ram[3] = {1, 2, 0x8000};
        EXPECT_EQ(modbus_write_registers(ctx, 7253, 3, ram), 3);
        EXPECT_EQ(modbus_write_registers(ctx, 7254, 3, ram), -1);
        const uint8_t flags[12] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1};
        EXPECT_EQ(modbus_write_bits(ctx, 884, 12, flags), 12);
        EXPECT_EQ(modbus_write_bits(ctx, 885, 12, flags), -1);
    }
    // The writes reach the program at the scan and come back from it.
    Scan();
    uint16_t regs[2];
    ASSERT_EQ(modbus_read_registers(ctx, 596, 1, regs), 1);
    EXPECT_EQ(regs[0], 0xFFFF);
    ASSERT_EQ(modbus_read_registers(ctx, 7253, 2, regs), 2);
    EXPECT_EQ(regs[0], 1);
    EXPECT_EQ(regs[1], 2);
    int32_t cell = 0;
    m_tables.Read(SIM_TABLE_ANALOG, 96, &cell);
    EXPECT_EQ(cell, -1); // analog values are signed 16-bit
    uint8_t bits[12];
    ASSERT_EQ(modbus_read_bits(ctx, 884, 12, bits), 12);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(bits[k] != 0, k == 0 || k == 2 || k == 3 || k == 8 || k == 11) << k;
    // Values the program sets are what a client reads.
    m_tables.Write(SIM_TABLE_ANALOG, 97, -2);
    Scan();
    ASSERT_EQ(modbus_read_input_registers(ctx, 597, 1, regs), 1);
    EXPECT_EQ(regs[0], 0xFFFE);
    modbus_close(ctx);
    modbus_free(ctx);
}

// Requests the address table cannot judge: function, value and count.
TEST_P(TcpServerTest, ExceptionsForBadFunctionsValuesAndCounts)
{
    struct Case {
        const char* what;
        std::vector<BYTE> pdu;
        BYTE exception;
    };
    const Case cases[] = {
        {"function 7", {7}, 1},
        {"function 0x2B", {0x2B, 0x0E, 1, 0}, 1},
        {"coil value 0x00FF", {5, 0x01, 0x80, 0x00, 0xFF}, 3},
        {"coil value 0x1200", {5, 0x01, 0x80, 0x12, 0x00}, 3},
        {"0 coils", {1, 0, 0, 0, 0}, 3},
        {"2001 coils", {1, 0, 0, 0x07, 0xD1}, 3},
        {"126 registers", {3, 0x1F, 0x40, 0, 126}, 3},
        {"0 registers", {4, 0x1F, 0x40, 0, 0}, 3},
        {"FC16 byte count off", {16, 0x1B, 0x58, 0, 2, 3, 0, 1, 0}, 3},
        {"FC16 124 registers", {16, 0x1B, 0x58, 0, 124, 248}, 9},
        {"FC15 byte count off", {15, 0x01, 0x80, 0, 9, 1, 0xFF}, 3},
        {"FC15 data short", {15, 0x01, 0x80, 0, 9, 2, 0xFF}, 9},
        {"FC3 with a tail", {3, 0x1F, 0x40, 0, 1, 0}, 9},
        {"FC3 short", {3, 0x1F, 0x40, 0}, 9},
    };
    const int fd = Raw();
    WORD tid = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> frame = {BYTE(tid >> 8), BYTE(tid), 0, 0, 0, BYTE(c.pdu.size() + 1), 9};
        frame.insert(frame.end(), c.pdu.begin(), c.pdu.end());
        SendAll(fd, frame);
        const std::vector<BYTE> want = {BYTE(tid >> 8), BYTE(tid), 0, 0, 0, 3, 9, BYTE(c.pdu[0] | 0x80), c.exception};
        EXPECT_EQ(Receive(fd, want.size()), want);
        ++tid;
    }
    close(fd);
}

// Streams cut and joined anywhere are framed by the header's length.
TEST_P(TcpServerTest, SplitAndJoinedRequestsAreAnsweredInOrder)
{
    m_tables.Write(SIM_TABLE_RAM, 0, 0x1234);
    m_tables.Write(SIM_TABLE_RAM, 1, 0x5678);
    Scan();
    const std::vector<BYTE> a = {0, 1, 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 1};
    const std::vector<BYTE> b = {0, 2, 0, 0, 0, 6, 1, 4, 0x1B, 0x59, 0, 1};
    const std::vector<BYTE> answers = {0, 1, 0, 0, 0, 5, 1, 3, 2, 0x12, 0x34, 0, 2, 0, 0, 0, 5, 1, 4, 2, 0x56, 0x78};
    const int fd = Raw();
    std::vector<BYTE> joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    SendAll(fd, joined);
    EXPECT_EQ(Receive(fd, answers.size()), answers);
    // Byte by byte: nothing before the last byte of a request.
    for (size_t k = 0; k < joined.size(); ++k) {
        SendAll(fd, {joined[k]});
        if (k == a.size() - 2) {
            EXPECT_TRUE(Receive(fd, 1, nullptr, 300).empty());
        }
    }
    EXPECT_EQ(Receive(fd, answers.size()), answers);
    close(fd);
}

// Streams that cannot be framed close their connection and nothing else.
TEST_P(TcpServerTest, UnframeableStreamsCloseOnlyTheirConnection)
{
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> huge = {0, 1, 0, 0, 0x01, 0x00, 1, 16};
    huge.resize(262, 0xAA);
    const Case cases[] = {
        {"protocol id 1", {0, 1, 0, 1, 0, 6, 1, 3, 0x1B, 0x58, 0, 1}},
        {"length 0", {0, 1, 0, 0, 0, 0, 1}},
        {"length 1", {0, 1, 0, 0, 0, 1, 1}},
        {"260-byte PDU", huge},
        {"garbage", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'}},
    };
    modbus_t* ctx = Client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = Raw();
        SendAll(fd, c.bytes);
        bool closed = false;
        EXPECT_TRUE(Receive(fd, 1000, &closed).empty());
        EXPECT_TRUE(closed);
        close(fd);
        uint16_t reg;
        EXPECT_EQ(modbus_read_registers(ctx, 7000, 1, &reg), 1);
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

// A truncated header or request that never completes is closed by the sweep.
TEST_P(TcpServerTest, IncompleteRequestsFallToTheSweep)
{
    m_server.SetIncompleteLimitMs(300);
    const int silent = Raw();
    const int truncated = Raw();
    SendAll(truncated, {0, 1, 0, 0, 0});
    const int idle = Raw(); // completes a request, then waits
    SendAll(idle, {0, 1, 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 1});
    EXPECT_EQ(Receive(idle, 11).size(), 11u);
    bool closed = false;
    Receive(silent, 1, &closed);
    EXPECT_TRUE(closed);
    Receive(truncated, 1, &closed);
    EXPECT_TRUE(closed);
    // One whose current request has come complete stays.
    SendAll(idle, {0, 2, 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 1});
    EXPECT_EQ(Receive(idle, 11).size(), 11u);
    close(silent);
    close(truncated);
    close(idle);
}

// Many clients at once, a flood of pipelined requests and a peer that never
// reads: everyone else is still answered, and Stop returns with all of them
// connected; the port binds again at once.
TEST_P(TcpServerTest, ManyClientsFloodsAndStopWhileConnected)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    // A peer that pipelines thousands of requests and reads nothing.
    const int hog = Raw();
    std::vector<BYTE> flood;
    for (int k = 0; k < 20000; ++k) {
        const std::vector<BYTE> r = {BYTE(k >> 8), BYTE(k), 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 125};
        flood.insert(flood.end(), r.begin(), r.end());
    }
    std::thread pump([&] {
        size_t off = 0;
        while (off < flood.size()) {
            pollfd p{hog, POLLOUT, 0};
            if (poll(&p, 1, 500) <= 0)
                break; // the server stopped reading it: that is the point
            const ssize_t n = send(hog, flood.data() + off, flood.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                break;
            off += size_t(n);
        }
    });
    std::vector<std::thread> clients;
    std::atomic<int> good{0};
    for (int k = 0; k < 200; ++k) {
        clients.emplace_back([&] {
            modbus_t* ctx = modbus_new_tcp("127.0.0.1", m_server.GetPort());
            modbus_set_response_timeout(ctx, 5, 0);
            if (modbus_connect(ctx) == 0) {
                uint16_t reg = 0;
                bool ok = true;
                for (int r = 0; r < 5; ++r)
                    ok = ok && modbus_read_registers(ctx, 7005, 1, &reg) == 1 && reg == 4242;
                if (ok)
                    ++good;
            }
            modbus_close(ctx);
            modbus_free(ctx);
        });
    }
    for (std::thread& t : clients)
        t.join();
    pump.join();
    EXPECT_EQ(good.load(), 200);

    std::vector<int> held;
    for (int k = 0; k < 200; ++k)
        held.push_back(Raw());
    EXPECT_TRUE(m_server.WaitForConnections([](int n) { return n == 201; }, 20000)) << m_server.GetConnectionCount();
    const WORD port = m_server.GetPort();
    m_server.Stop();
    EXPECT_EQ(m_server.GetConnectionCount(), 0);
    CModbusTcpServer again;
    ASSERT_EQ(again.Start(&m_data, port, kLoopback), 0);
    EXPECT_EQ(again.GetPort(), port);
    again.Stop();
    for (int fd : held)
        close(fd);
    close(hog);
}

// A taken port is logged and the server still runs, without a listener.
TEST_P(TcpServerTest, TakenPortIsLoggedAndTheRunGoesOn)
{
    CModbusTcpServer second;
    std::string log;
    second.SetLogSink([&](const std::string& line) { log += line; });
    ASSERT_EQ(second.Start(&m_data, m_server.GetPort(), kLoopback), 0);
    EXPECT_TRUE(second.IsRunning());
    EXPECT_EQ(second.GetPort(), 0);
    EXPECT_EQ(log, CModbusTcpServer::ListenerFailureText(m_server.GetPort(), EADDRINUSE));
    second.Stop();
}

INSTANTIATE_TEST_SUITE_P(Batches, TcpServerTest, ::testing::Values(CTcpIoBatch::Ring, CTcpIoBatch::Calls),
                         [](const ::testing::TestParamInfo<CTcpIoBatch::Kind>& info) {
                             return std::string(info.param == CTcpIoBatch::Ring ? "Ring" : "Calls");
                         });

TEST(TcpServerTextTest, AListenerFailureSaysWhyInWordsAndWhatToChange)
{
    struct Row {
        int port, error;
        const char* reason;
    } rows[] = {{502, EADDRINUSE, "port 502: another program uses that port"},
                {502, EACCES, "port 502: ports below 1024 need administrator rights"},
                {0, EINVAL, "port 0: a port is a number from 1 to 65535"},
                {1502, EADDRNOTAVAIL, "port 1502: Cannot assign requested address"}};
    for (const Row& row : rows) {
        const std::string text = CModbusTcpServer::ListenerFailureText(row.port, row.error);
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        EXPECT_NE(text.find("Ethernet page"), std::string::npos) << text;
        EXPECT_EQ(text.find(std::to_string(row.error) + "\n"), std::string::npos) << text;
    }
}

// 400 requests in one write, more than the server takes in at once, are all
// answered without the client sending again, although the server answers a
// few per turn.
TEST_P(TcpServerTest, PipelinedRequestsAreAllAnsweredWithoutMoreBytes)
{
    m_tables.Write(SIM_TABLE_RAM, 0, 0x0102);
    Scan();
    std::vector<BYTE> requests, answers;
    for (int k = 0; k < 400; ++k) {
        const std::vector<BYTE> q = {BYTE(k >> 8), BYTE(k), 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 1};
        const std::vector<BYTE> a = {BYTE(k >> 8), BYTE(k), 0, 0, 0, 5, 1, 3, 2, 0x01, 0x02};
        requests.insert(requests.end(), q.begin(), q.end());
        answers.insert(answers.end(), a.begin(), a.end());
    }
    const int fd = Raw();
    SendAll(fd, requests);
    EXPECT_EQ(Receive(fd, answers.size()), answers);
    close(fd);
}

// Idle peers beyond the limit (lowered here, so that few descriptors serve),
// each answered and waiting to ask again: the longest-idle make room, the
// last ones are still served, and a new client is answered.
TEST_P(TcpServerTest, IdleConnectionsBeyondTheLimitDoNotLockOutANewClient)
{
    constexpr int kLimit = 12;
    HandClock clock;
    CModbusTcpServer server;
    server.SetClock(clock.Reader());
    ASSERT_EQ(server.Start(&m_data, 0, kLoopback), 0);
    server.SetMaxConnections(kLimit);
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    std::vector<int> idle;
    for (int k = 0; k < 2 * kLimit; ++k) {
        idle.push_back(Raw(server.GetPort()));
        SendAll(idle.back(), Ask7005(k));
        EXPECT_EQ(Receive(idle.back(), 11), Answer4242(k)) << k;
        // The first ones have been silent for the grace when the rest come.
        if (k == kLimit - 1)
            clock.Pass(CModbusTcpServer::kIdleGraceMs);
    }
    for (int k = 0; k < kLimit; ++k) {
        bool closed = false;
        Receive(idle[k], 1, &closed);
        EXPECT_TRUE(closed) << k;
    }
    SendAll(idle.back(), Ask7005(99));
    EXPECT_EQ(Receive(idle.back(), 11), Answer4242(99));
    clock.Pass(CModbusTcpServer::kIdleGraceMs);
    NewClientReads4242(server.GetPort());
    // The one that made room for the client closes as soon as a thread serves it.
    EXPECT_TRUE(server.WaitForConnections([](int n) { return n <= kLimit; }, 20000)) << server.GetConnectionCount();
    server.Stop();
    for (int fd : idle)
        close(fd);
}

// Peers that hold nothing to answer or send make room for a new client once
// they have sent nothing for the grace, the longest silent first, whatever
// they sent before: nothing (a port scanner), a request since answered, or
// that and half the next one (a client that stopped mid-frame). Within the
// grace nobody is closed: a client's request may be on its way.
TEST_P(TcpServerTest, PeersSilentForTheGraceMakeRoomLongestSilentFirst)
{
    enum Kind { Silent, Answered, HalfRequest };
    const struct {
        Kind kind;
        const char* name;
    } rows[] = {{Silent, "silent"}, {Answered, "answered"}, {HalfRequest, "half a request"}};
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    constexpr int kLimit = 3;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HandClock clock;
        CModbusTcpServer server;
        server.SetClock(clock.Reader());
        ASSERT_EQ(server.Start(&m_data, 0, kLoopback), 0);
        server.SetMaxConnections(kLimit);
        std::vector<int> peers;
        for (int k = 0; k < kLimit; ++k) {
            peers.push_back(Raw(server.GetPort()));
            ASSERT_TRUE(server.WaitForConnections([&](int n) { return n == k + 1; }, 20000)) << k;
        }
        // One more than the limit, taken in while none has been silent for
        // the grace: none makes room, and the listener rests until this one
        // closes.
        const int door = Raw(server.GetPort());
        ASSERT_TRUE(server.WaitForConnections([&](int n) { return n == kLimit + 1; }, 20000));
        // The peers that talk do so last to first: the longest silent is the
        // last one connected.
        if (row.kind != Silent)
            for (int k = kLimit - 1; k >= 0; --k) {
                std::vector<BYTE> bytes = Ask7005(k);
                if (row.kind == HalfRequest)
                    bytes.insert(bytes.end(), {BYTE(0), BYTE(100 + k), 0, 0, 0, 6});
                SendAll(peers[k], bytes);
                EXPECT_EQ(Receive(peers[k], 11), Answer4242(k)) << k;
            }
        clock.Pass(CModbusTcpServer::kIdleGraceMs);
        close(door);
        ASSERT_TRUE(server.WaitForConnections([&](int n) { return n == kLimit; }, 20000));
        // The client stays: room is wanted until it leaves.
        modbus_t* client = ClientRead4242(server.GetPort());
        // Beside the client the server holds no more than the limit: the
        // longest silent made room, the others are still served.
        const int gone = row.kind == Silent ? 0 : kLimit - 1;
        for (int k = 0; k < kLimit; ++k) {
            bool closed = false;
            if (k == gone) {
                Receive(peers[k], 1, &closed);
                EXPECT_TRUE(closed) << k;
            } else if (row.kind == HalfRequest) {
                SendAll(peers[k], {1, 3, 0x1B, 0x5D, 0, 1});
                EXPECT_EQ(Receive(peers[k], 11, &closed), Answer4242(100 + k)) << k;
            } else {
                SendAll(peers[k], Ask7005(k));
                EXPECT_EQ(Receive(peers[k], 11, &closed), Answer4242(k)) << k;
            }
        }
        modbus_close(client);
        modbus_free(client);
        server.Stop();
        for (int fd : peers)
            close(fd);
    }
}

// A connection whose request has come but not been read yet is not closed
// for room, however long its peer was silent before: the newcomer and its
// request are taken in while the thread is held, then the old peer's
// request, so that the thread let go decides on the room before it reads.
TEST_P(TcpServerTest, AnUnreadRequestKeepsItsConnectionAtTheLimit)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    GatedServer gated;
    ASSERT_TRUE(gated.Start(&m_data, 2));
    CModbusTcpServer& server = gated.server;
    const int asker = Raw(server.GetPort());
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 1; }, 20000));
    const int silent = Raw(server.GetPort());
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 2; }, 20000));
    gated.clock.Pass(CModbusTcpServer::kIdleGraceMs);
    // No event of the two is left for the thread let go; the watcher comes
    // round at the end of its wait.
    UntilAsleep(gated.threads);
    gated.gate.Hold([] { return true; });
    ASSERT_TRUE(gated.gate.WaitHeld(1));
    const int newcomer = Raw(server.GetPort());
    SendAll(newcomer, Ask7005(1));
    ASSERT_TRUE(Acknowledged(newcomer));
    SendAll(asker, Ask7005(2));
    ASSERT_TRUE(Acknowledged(asker));
    gated.gate.Hold(nullptr);
    bool closed = false;
    EXPECT_EQ(Receive(asker, 11, &closed), Answer4242(2));
    EXPECT_EQ(Receive(newcomer, 11, &closed), Answer4242(1));
    Receive(silent, 1, &closed);
    EXPECT_TRUE(closed);
    server.Stop();
    for (int fd : {asker, silent, newcomer})
        close(fd);
}

// A silent peer whose event comes in one batch with a new client's is held
// by the thread that takes the client in when room is wanted: it makes room
// once that thread lets it go, with no wait for the listener's rest to end
// (the clock stands still here). The thread is held as it comes round from
// taking the peer in, before it has read the event the peer's socket raised
// on joining the watch.
TEST_P(TcpServerTest, ASilentPeerHeldWhenRoomIsWantedMakesItOnceLetGo)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    GatedServer gated;
    ASSERT_TRUE(gated.Start(&m_data));
    CModbusTcpServer& server = gated.server;
    // Every thread but the watcher waits to be called: none other reads the
    // peer's event before the gate.
    UntilAsleep(gated.threads);
    server.SetMaxConnections(1);
    gated.gate.Hold([&server] { return server.GetConnectionCount() == 1; });
    const int peer = Raw(server.GetPort());
    ASSERT_TRUE(gated.gate.WaitHeld(1));
    gated.clock.Pass(CModbusTcpServer::kIdleGraceMs);
    const int newcomer = Raw(server.GetPort());
    SendAll(newcomer, Ask7005(1));
    ASSERT_TRUE(Acknowledged(newcomer));
    gated.gate.Hold(nullptr);
    bool closed = false;
    EXPECT_EQ(Receive(newcomer, 11, &closed), Answer4242(1));
    Receive(peer, 1, &closed);
    EXPECT_TRUE(closed);
    server.Stop();
    for (int fd : {peer, newcomer})
        close(fd);
}

// A client connected long ago and answered a moment ago has not gone
// silent: when room is wanted for a newcomer (taken in as the one more the
// limit holds), it stays and is answered again.
TEST_P(TcpServerTest, AClientAnsweredAMomentAgoIsNotClosedForRoom)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    GatedServer gated;
    ASSERT_TRUE(gated.Start(&m_data, 1));
    CModbusTcpServer& server = gated.server;
    const int client = Raw(server.GetPort());
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 1; }, 20000));
    // The turn that took it in is over: its request is read at the clock's new time.
    UntilAsleep(gated.threads);
    gated.clock.Pass(CModbusTcpServer::kIdleGraceMs);
    SendAll(client, Ask7005(1));
    ASSERT_EQ(Receive(client, 11), Answer4242(1));
    // Its thread has let it go: room is looked for among idle connections.
    UntilAsleep(gated.threads);
    const int newcomer = Raw(server.GetPort());
    SendAll(newcomer, Ask7005(2));
    EXPECT_EQ(Receive(newcomer, 11), Answer4242(2));
    UntilAsleep(gated.threads);
    SendAll(client, Ask7005(3));
    bool closed = false;
    EXPECT_EQ(Receive(client, 11, &closed), Answer4242(3));
    EXPECT_FALSE(closed);
    server.Stop();
    for (int fd : {client, newcomer})
        close(fd);
}

// The header of a request that announces 254 bytes, as the peers below
// send it; the answer to the whole request is an exception.
std::vector<BYTE> LongRequestHead(int tid) { return {0, BYTE(tid), 0, 0, 0, 254, 1, 16}; }
constexpr size_t kLongRequestRest = 260 - 8;

// Peers that send a long request's header and then a byte every half
// second are never silent for the grace, but their requests take longer to
// come than any client's: once a request has taken 3,000 ms, its peer makes
// room for a new client, the one whose request began first first, whatever
// the order of their connects or of their last bytes. At 2,999 ms nobody
// makes room. The figures stand here as users meet them.
TEST_P(TcpServerTest, PeersDribblingARequestMakeRoomOnceItIsOverdueLongestFirst)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    constexpr int kLimit = 3;
    GatedServer gated;
    ASSERT_TRUE(gated.Start(&m_data, kLimit));
    CModbusTcpServer& server = gated.server;
    std::vector<int> peers;
    for (int k = 0; k < kLimit; ++k) {
        peers.push_back(Raw(server.GetPort()));
        ASSERT_TRUE(server.WaitForConnections([&](int n) { return n == k + 1; }, 20000)) << k;
    }
    // Each send is taken in at the clock's time: the threads sleep again
    // before it turns.
    const auto send = [&](int fd, const std::vector<BYTE>& bytes) {
        SendAll(fd, bytes);
        EXPECT_TRUE(Acknowledged(fd));
        UntilAsleep(gated.threads);
    };
    // The requests begin 100 ms apart in the order 1, 2, 0; five rounds of
    // a byte each follow, 500 ms apart, each going 0, 1, 2: the last at
    // 2,700 ms after peer 1's header.
    for (int k : {1, 2, 0}) {
        send(peers[k], LongRequestHead(k));
        if (k != 0)
            gated.clock.Pass(100);
    }
    constexpr size_t kRounds = 5;
    for (size_t round = 0; round < kRounds; ++round) {
        gated.clock.Pass(500);
        for (int fd : peers)
            send(fd, {0});
    }
    // Peer 1's request, the longest under way, has taken 2,999 ms: nobody
    // makes room. One shut down for the client would have seen its end
    // before the client's answer, which is sent after the room was looked for.
    gated.clock.Pass(299);
    NewClientReads4242(server.GetPort());
    for (int k = 0; k < kLimit; ++k) {
        pollfd ended{peers[k], POLLIN | POLLRDHUP, 0};
        EXPECT_EQ(poll(&ended, 1, 0), 0) << k;
    }
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == kLimit; }, 20000));
    // Peer 1's has taken 3,100 ms, peer 2's exactly 3,000 ms and peer 0's
    // 2,900 ms; each peer was heard from 400 ms ago, within the grace.
    gated.clock.Pass(101);
    std::vector<modbus_t*> clients;
    for (int gone : {1, 2}) {
        clients.push_back(ClientRead4242(server.GetPort()));
        bool closed = false;
        Receive(peers[gone], 1, &closed);
        EXPECT_TRUE(closed) << gone;
    }
    // Peer 0 is still served.
    SendAll(peers[0], std::vector<BYTE>(kLongRequestRest - kRounds, 0));
    bool closed = false;
    const std::vector<BYTE> answer = Receive(peers[0], 9, &closed);
    ASSERT_EQ(answer.size(), 9u);
    EXPECT_EQ(answer[7], 0x90);
    for (modbus_t* ctx : clients) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    server.Stop();
    for (int fd : peers)
        close(fd);
}

// However long its request has taken, a peer keeps its connection when
// room is wanted while the rest of its request has come but not been read
// yet, or while its answers wait for it to read (it pipelines and reads
// nothing): the peer that dribbles makes room. The three requests began at
// once; the dribbler's bytes came last, so that it is the last looked at.
// The threads are held while the newcomer and the rest of the slow request
// come.
TEST_P(TcpServerTest, ARequestComeOrAnswersUnsentKeepTheirConnectionWhenOverdue)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    GatedServer gated;
    ASSERT_TRUE(gated.Start(&m_data, 3));
    CModbusTcpServer& server = gated.server;
    // The hog: reads of 125 registers, until the server takes no more; the
    // last may be cut.
    const int hog = socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    setsockopt(hog, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(hog, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server.GetPort());
    a.sin_addr.s_addr = htonl(kLoopback);
    ASSERT_EQ(connect(hog, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    std::vector<BYTE> reads;
    for (int k = 0; k < 1000; ++k) {
        const std::vector<BYTE> q = {BYTE(k >> 8), BYTE(k), 0, 0, 0, 6, 1, 3, 0x1B, 0x58, 0, 125};
        reads.insert(reads.end(), q.begin(), q.end());
    }
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 1; }, 20000));
    const int serverEnd = ServerEnd(hog);
    ASSERT_GE(serverEnd, 0);
    // Until the server, its threads asleep, leaves the bytes that came
    // unread, and nothing moves between two looks: its answers wait.
    const auto held = [&] {
        int unread = 0, unsent = 0;
        UntilAsleep(gated.threads);
        ioctl(serverEnd, FIONREAD, &unread);
        ioctl(hog, SIOCOUTQ, &unsent);
        return std::make_pair(unread, unsent);
    };
    size_t flooded = 0;
    for (;;) {
        const size_t at = flooded % reads.size();
        const ssize_t n = send(hog, reads.data() + at, reads.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            flooded += size_t(n);
            continue;
        }
        ASSERT_EQ(errno, EAGAIN);
        const auto first = held();
        if (first.first > 0 && held() == first)
            break;
        pollfd p{hog, POLLOUT, 0};
        poll(&p, 1, 20000);
    }
    const int slow = Raw(server.GetPort());
    const std::vector<BYTE> ask = Ask7005(1);
    SendAll(slow, {ask.begin(), ask.begin() + 8});
    ASSERT_TRUE(Acknowledged(slow));
    const int dribbler = Raw(server.GetPort());
    SendAll(dribbler, LongRequestHead(2));
    ASSERT_TRUE(Acknowledged(dribbler));
    UntilAsleep(gated.threads);
    gated.clock.Pass(CModbusTcpServer::kRequestArrivalMs);
    gated.gate.Hold([] { return true; });
    ASSERT_TRUE(gated.gate.WaitHeld(1));
    const int newcomer = Raw(server.GetPort());
    SendAll(newcomer, Ask7005(3));
    ASSERT_TRUE(Acknowledged(newcomer));
    SendAll(slow, {ask.begin() + 8, ask.end()});
    ASSERT_TRUE(Acknowledged(slow));
    gated.gate.Hold(nullptr);
    bool closed = false;
    EXPECT_EQ(Receive(newcomer, 11, &closed), Answer4242(3));
    EXPECT_EQ(Receive(slow, 11, &closed), Answer4242(1));
    Receive(dribbler, 1, &closed);
    EXPECT_TRUE(closed);
    // The hog, reading at last, gets an answer to every whole read it sent.
    const size_t answers = flooded / 12 * 259;
    EXPECT_EQ(Receive(hog, answers, &closed).size(), answers) << flooded;
    EXPECT_FALSE(closed);
    server.Stop();
    for (int fd : {hog, slow, dribbler, newcomer})
        close(fd);
}

// Whatever limit of descriptors the process runs under, the connections
// leave the program its reserve: clients beyond what the limit allows (from
// another process, which has descriptors of its own) get in only as the
// longest-idle make room, and the program can still open the reserve.
TEST_P(TcpServerTest, ConnectionsLeaveTheProgramItsReserveOfDescriptors)
{
    constexpr int kClients = kRoomBesideTheServer + 40;
    int ctl[2], rep[2];
    ASSERT_EQ(pipe2(ctl, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(rep, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0)
        HoldClients(ctl[0], rep[1], kClients);
    ASSERT_GT(child, 0);
    close(ctl[0]);
    close(rep[1]);
    DescriptorLimitLowered low;
    CModbusTcpServer server;
    ASSERT_EQ(server.Start(&m_data, 0, kLoopback), 0);
    const int limit = server.GetMaxConnections();
    EXPECT_GT(limit, 0);
    EXPECT_LT(limit, kRoomBesideTheServer);
    const WORD port = server.GetPort();
    ASSERT_EQ(write(ctl[1], &port, sizeof port), ssize_t(sizeof port));
    // The last client is answered once every one before it was let in.
    pollfd p{rep[0], POLLIN, 0};
    char said = 0;
    EXPECT_EQ(poll(&p, 1, 20000), 1);
    EXPECT_EQ(read(rep[0], &said, 1), 1);
    EXPECT_EQ(said, 'a');
    EXPECT_TRUE(server.WaitForConnections([&](int n) { return n == limit; }, 20000)) << server.GetConnectionCount();
    std::vector<int> reserve;
    for (int k = 0; k < CModbusTcpServer::kDescriptorReserve; ++k) {
        const int fd = fcntl(rep[0], F_DUPFD_CLOEXEC, 0);
        EXPECT_GE(fd, 0) << k;
        if (fd < 0)
            break;
        reserve.push_back(fd);
    }
    for (int fd : reserve)
        close(fd);
    // A new client is let in as the longest-idle makes room.
    modbus_t* ctx = Client(port);
    uint16_t reg = 0;
    EXPECT_EQ(modbus_read_registers(ctx, 7000, 1, &reg), 1);
    modbus_close(ctx);
    modbus_free(ctx);
    server.Stop();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ctl[1]);
    close(rep[0]);
}

// With no descriptor left in the process (the rest of the program took
// them), a client waiting to be accepted is said once in the log and nobody
// spins: with no connection to close, the listener rests and tries again
// later; otherwise the longest-idle connection makes room for it.
TEST_P(TcpServerTest, WithoutDescriptorsTheListenerRestsAndTheIdlestMakesRoom)
{
    HandClock clock;
    CModbusTcpServer server;
    server.SetClock(clock.Reader());
    server.SetLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(m_logLock);
        m_log += line;
    });
    ASSERT_EQ(server.Start(&m_data, 0, kLoopback), 0);
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    // One answer while descriptors are left: the sanitizers' first check of
    // a call through an interface opens a pipe, and fails without one.
    NewClientReads4242(server.GetPort());
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 0; }, 20000));
    const std::vector<BYTE> q = {0, 9, 0, 0, 0, 6, 1, 3, 0x1B, 0x5D, 0, 1};
    const std::vector<BYTE> answer = {0, 9, 0, 0, 0, 5, 1, 3, 2, 0x10, 0x92};
    std::vector<int> peers;
    {
        DescriptorsUsedUp full;
        full.Free(1);
        peers.push_back(Raw(server.GetPort())); // takes the one given back
        SendAll(peers.back(), q);
        ASSERT_TRUE(server.WaitForCounts([](const CModbusTcpServer::Counts& c) { return c.acceptsFailed > 0; },
                                           20000));
        full.Free(1); // for the listener when its rest ends
        clock.Pass(CModbusTcpServer::kAcceptBackOffMs);
        EXPECT_EQ(Receive(peers.back(), answer.size()), answer);
    }
    for (int k = 0; k < 3; ++k) {
        peers.push_back(Raw(server.GetPort()));
        SendAll(peers.back(), q);
        EXPECT_EQ(Receive(peers.back(), answer.size()), answer);
    }
    clock.Pass(CModbusTcpServer::kIdleGraceMs);
    {
        DescriptorsUsedUp full;
        for (int k = 0; k < 2; ++k) {
            full.Free(1);
            const int fd = Raw(server.GetPort());
            SendAll(fd, q);
            EXPECT_EQ(Receive(fd, answer.size()), answer) << k;
            peers.push_back(fd);
        }
    }
    // Two of the four idle made room. Their end of stream may reach them
    // after the newcomers' answers: the kernel may carry the two on
    // different processors.
    std::vector<pollfd> open;
    for (size_t k = 0; k < 4; ++k)
        open.push_back({peers[k], POLLIN, 0});
    int closed = 0;
    while (closed < 2 && poll(open.data(), nfds_t(open.size()), 20000) > 0)
        for (auto it = open.begin(); it != open.end();)
            if (it->revents) {
                ++closed;
                it = open.erase(it);
            } else {
                ++it;
            }
    EXPECT_EQ(closed + poll(open.data(), nfds_t(open.size()), 0), 2);
    // One failed accept per client; the first one's second try comes only
    // after the rest.
    EXPECT_LE(server.GetCounts().acceptsFailed, 4);
    const std::string line = "accept failed: " + std::to_string(EMFILE) + "\n";
    std::lock_guard<std::mutex> lock(m_logLock);
    EXPECT_EQ(m_log.find(line), m_log.rfind(line)) << m_log;
    EXPECT_NE(m_log.find(line), std::string::npos) << m_log;
    for (int fd : peers)
        close(fd);
}

// A burst of clients far beyond the room the descriptors leave, each asking
// once and hanging up on its answer: those beyond the room wait to be
// accepted, and no connection is closed on a request it has not answered.
// The room runs out both ways: at the limit taken at the start, and when the
// rest of the program has taken the descriptors since.
TEST_P(TcpServerTest, ABurstBeyondTheRoomIsAnsweredInFull)
{
    constexpr int kBurst = 200; // within the room and the backlog together
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    {
        SCOPED_TRACE("the limit at the start");
        ClientBurst burst(kBurst);
        int limit = -1, answered = -1;
        {
            DescriptorLimitLowered low;
            CModbusTcpServer server;
            if (server.Start(&m_data, 0, kLoopback) == 0) {
                limit = server.GetMaxConnections();
                answered = burst.Run(server.GetPort());
            }
        }
        EXPECT_LT(limit, kRoomBesideTheServer);
        EXPECT_EQ(answered, kBurst);
    }
    {
        SCOPED_TRACE("descriptors taken since the start");
        ClientBurst burst(kBurst);
        int answered = -1;
        {
            DescriptorsUsedUp full;
            full.Free(48); // room for several turns of accepts
            answered = burst.Run(m_server.GetPort());
        }
        EXPECT_EQ(answered, kBurst);
        EXPECT_GT(m_server.GetCounts().acceptsFailed, 0);
    }
}

// A peer that closes its side right behind its requests: whole requests are
// answered and then the connection closed; half a request is closed at once.
// The threads are held while the bytes and the close arrive, so that one
// event tells of both, as when the threads are late.
TEST_P(TcpServerTest, AClosingPeerIsSeenWhenItsCloseComesWithItsBytes)
{
    CollectGate gate;
    CModbusTcpServer server;
    server.SetBeforeCollecting(gate.Hook());
    // However the test ends, the threads go on before the server stops.
    CollectGate::LetGo letGo{&gate};
    ASSERT_EQ(server.Start(&m_data, 0, kLoopback), 0);
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    const int whole = Raw(server.GetPort());
    const int part = Raw(server.GetPort());
    for (int fd : {whole, part}) {
        SendAll(fd, Ask7005(1));
        ASSERT_EQ(Receive(fd, 11), Answer4242(1));
    }
    // The next thread to collect is held there: the one waiting in epoll
    // once it has served this request, or one before it collects it.
    gate.Hold([] { return true; });
    SendAll(whole, Ask7005(2));
    ASSERT_TRUE(gate.WaitHeld(1));
    std::vector<BYTE> two = Ask7005(3), answers = Answer4242(2);
    for (BYTE b : Ask7005(4))
        two.push_back(b);
    for (BYTE tid : {3, 4})
        for (BYTE b : Answer4242(tid))
            answers.push_back(b);
    SendAll(whole, two);
    shutdown(whole, SHUT_WR);
    SendAll(part, {0, 5, 0, 0, 0, 6, 1, 3});
    shutdown(part, SHUT_WR);
    EXPECT_TRUE(CloseArrived(whole));
    EXPECT_TRUE(CloseArrived(part));
    gate.Hold(nullptr);
    bool closed = false;
    EXPECT_EQ(Receive(whole, answers.size() + 1, &closed), answers);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Receive(part, 1, &closed).empty());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(server.WaitForConnections([](int n) { return n == 0; }, 20000)) << server.GetConnectionCount();
    server.Stop();
    close(whole);
    close(part);
}

// The server's threads run at normal priority although the simulation raises
// the priority of the thread that starts it. Any user may lower priorities:
// here the server's normal lies below the caller's.
TEST_P(TcpServerTest, ServerThreadsRunAtNormalPriorityUnderARaisedCaller)
{
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, self);
    ASSERT_EQ(errno, 0);
    const int normal = std::min(own + 5, 19);
    ASSERT_GT(normal, own) << "the caller already runs at the lowest priority";
    const std::vector<id_t> before = Tasks();
    CModbusTcpServer server;
    server.SetThreadNice(normal);
    ASSERT_EQ(server.Start(&m_data, 0, kLoopback), 0);
    EXPECT_EQ(getpriority(PRIO_PROCESS, self), own);
    const std::vector<id_t> threads = TasksSince(before);
    EXPECT_FALSE(threads.empty());
    // Each thread sets its priority as it starts.
    const auto atNormal = [&] {
        return std::all_of(threads.begin(), threads.end(),
                           [&](id_t tid) { return getpriority(PRIO_PROCESS, tid) == normal; });
    };
    for (int k = 0; k < 10000 && !atNormal(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (id_t tid : threads)
        EXPECT_EQ(getpriority(PRIO_PROCESS, tid), normal) << "thread " << tid;
    server.Stop();
}

// A lone client asking as fast as its answers come: the watching thread
// looks for each next request and reads it itself, and calls no waiting
// thread for it. Whatever the look is doing, a second client, a request in
// two pieces and a hang-up are served. The look outlasts any pause of the
// client here, so that what the server decides does not hang on the
// scheduler.
TEST_P(TcpServerTest, ALoneClientAskingAtOnceWakesNoThread)
{
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    CModbusTcpServer server;
    if (!StartLooking(&server, kLookOutlastingAnyPauseUs))
        GTEST_SKIP() << "one processor: the client cannot ask while a thread looks";
    modbus_t* ctx = Client(server.GetPort());
    uint16_t reg = 0;
    for (int k = 0; k < 20; ++k)
        ASSERT_EQ(modbus_read_registers(ctx, 7005, 1, &reg), 1);
    const CModbusTcpServer::Counts before = server.GetCounts();
    int good = 0;
    for (int k = 0; k < 300; ++k)
        good += modbus_read_registers(ctx, 7005, 1, &reg) == 1 && reg == 4242;
    EXPECT_EQ(good, 300);
    const CModbusTcpServer::Counts after = server.GetCounts();
    // Its requests are looked for (how many of them, the scheduler decides:
    // a thread it held may have another take its place), and a thread calls
    // another only before it has served this peer once.
    const int threads = server.GetThreadCount();
    EXPECT_GT(after.looksStarted - before.looksStarted, 0);
    EXPECT_EQ(after.looksSkipped, before.looksSkipped);
    EXPECT_LE(after.threadsCalled - before.threadsCalled, threads);

    modbus_t* second = Client(server.GetPort());
    reg = 0;
    EXPECT_EQ(modbus_read_registers(second, 7005, 1, &reg), 1);
    EXPECT_EQ(reg, 4242);
    modbus_close(second);
    modbus_free(second);
    EXPECT_EQ(modbus_read_registers(ctx, 7005, 1, &reg), 1);
    modbus_close(ctx);
    modbus_free(ctx);

    // A raw peer in turns, then half a request, the rest, and a hang-up.
    const int fd = Raw(server.GetPort());
    const std::vector<BYTE> q = {0, 9, 0, 0, 0, 6, 1, 3, 0x1B, 0x5D, 0, 1};
    const std::vector<BYTE> answer = {0, 9, 0, 0, 0, 5, 1, 3, 2, 0x10, 0x92};
    for (int k = 0; k < 20; ++k) {
        SendAll(fd, q);
        ASSERT_EQ(Receive(fd, answer.size()), answer);
    }
    SendAll(fd, {q.begin(), q.begin() + 5});
    SendAll(fd, {q.begin() + 5, q.end()});
    EXPECT_EQ(Receive(fd, answer.size()), answer);
    shutdown(fd, SHUT_WR);
    bool closed = false;
    EXPECT_TRUE(Receive(fd, 1, &closed).empty());
    EXPECT_TRUE(closed);
    close(fd);
    EXPECT_TRUE(server.WaitForConnections([](int n) { return n == 0; }, 20000)) << server.GetConnectionCount();
    server.Stop();
}

// A client that asks now and then is not looked for: its requests come
// later after its answers than the look lasts.
TEST_P(TcpServerTest, AClientAskingNowAndThenIsNotLookedFor)
{
    CModbusTcpServer server;
    if (!StartLooking(&server, 5000))
        GTEST_SKIP() << "one processor: nobody looks";
    modbus_t* ctx = Client(server.GetPort());
    uint16_t reg = 0;
    for (int k = 0; k < 6; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(modbus_read_registers(ctx, 7005, 1, &reg), 1);
    }
    EXPECT_EQ(server.GetCounts().looksStarted, 0);
    modbus_close(ctx);
    modbus_free(ctx);
    server.Stop();
}

// Beside another connection, however quickly a client asks, no thread looks
// for it: the look's processor is one the other peer or its answer may
// need. Once the other has gone, the look is back.
TEST_P(TcpServerTest, NoLookWhileOthersAreConnected)
{
    CModbusTcpServer server;
    if (!StartLooking(&server, kLookOutlastingAnyPauseUs))
        GTEST_SKIP() << "one processor: nobody looks";
    const int other = Raw(server.GetPort());
    modbus_t* ctx = Client(server.GetPort());
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 2; }, 20000)) << server.GetConnectionCount();
    uint16_t reg = 0;
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(modbus_read_registers(ctx, 7005, 1, &reg), 1);
    CModbusTcpServer::Counts counts = server.GetCounts();
    EXPECT_EQ(counts.looksStarted, 0);
    EXPECT_GT(counts.looksSkipped, 0); // the look was due
    close(other);
    ASSERT_TRUE(server.WaitForConnections([](int n) { return n == 1; }, 20000)) << server.GetConnectionCount();
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(modbus_read_registers(ctx, 7005, 1, &reg), 1);
    EXPECT_GT(server.GetCounts().looksStarted, 0);
    modbus_close(ctx);
    modbus_free(ctx);
    server.Stop();
}

// A second client that comes while a thread that last served a lone one
// waits: called to watch beside two connections, it does not look for the
// lone one. Two threads, each held where it collects, before it chooses:
// first the one that takes the watch as the other serves the lone client's
// second request (when that is the one that served it, it looks once let go,
// and the case starts again); then, once the lone client has asked again and
// the second client has come with more requests than a thread answers in a
// turn, both: the one let go first takes both clients in and calls the other.
TEST_P(TcpServerTest, NoLookOnceASecondClientHasCome)
{
    cpu_set_t mine, two;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    CPU_ZERO(&two);
    for (int k = 0; k < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++k)
        if (CPU_ISSET(k, &mine))
            CPU_SET(k, &two);
    if (CPU_COUNT(&two) < 2)
        GTEST_SKIP() << "one processor: nobody looks";
    m_tables.Write(SIM_TABLE_RAM, 5, 4242);
    Scan();
    std::vector<BYTE> many, answers;
    for (int k = 0; k < 1000; ++k) {
        const std::vector<BYTE> one = Ask7005(k), answer = Answer4242(k);
        many.insert(many.end(), one.begin(), one.end());
        answers.insert(answers.end(), answer.begin(), answer.end());
    }
    // The looks started once the second client came; -1 when the threads
    // fell the other way.
    const auto attempt = [&](long long* looksBesideTwo) {
        *looksBesideTwo = -1;
        CollectGate gate;
        CModbusTcpServer server;
        server.SetBeforeCollecting(gate.Hook());
        CollectGate::LetGo letGo{&gate};
        // The server's threads run where the thread that starts them may.
        const std::vector<id_t> before = Tasks();
        ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
        const bool looking = StartLooking(&server, kLookOutlastingAnyPauseUs);
        sched_setaffinity(0, sizeof mine, &mine);
        ASSERT_TRUE(looking);
        ASSERT_EQ(server.GetThreadCount(), 2);
        // Until both sleep: one watching, one waiting to be called.
        const std::vector<id_t> threads = TasksSince(before);
        const auto settle = [&] { UntilAsleep(threads); };
        settle();
        const int lone = Raw(server.GetPort());
        SendAll(lone, Ask7005(0));
        ASSERT_EQ(Receive(lone, 11), Answer4242(0));
        settle();
        gate.Hold([] { return true; });
        SendAll(lone, Ask7005(1));
        ASSERT_EQ(Receive(lone, 11), Answer4242(1));
        ASSERT_TRUE(gate.WaitHeld(1));
        SendAll(lone, Ask7005(2));
        const int other = Raw(server.GetPort());
        SendAll(other, many);
        ASSERT_TRUE(Acknowledged(other));
        const long long alone = server.GetCounts().looksStarted;
        gate.Hold([&server] { return server.GetCounts().connections == 2; });
        ASSERT_TRUE(gate.WaitHeld(2));
        const long long looks = server.GetCounts().looksStarted;
        gate.Hold(nullptr);
        EXPECT_EQ(Receive(other, answers.size()), answers);
        // The next answer comes from the thread called, once it has chosen.
        SendAll(lone, Ask7005(3));
        std::vector<BYTE> last = Answer4242(2);
        for (BYTE b : Answer4242(3))
            last.push_back(b);
        EXPECT_EQ(Receive(lone, last.size()), last);
        if (looks == alone)
            *looksBesideTwo = server.GetCounts().looksStarted - looks;
        close(other);
        close(lone);
        server.Stop();
    };
    long long looks = -1;
    for (int k = 0; k < 30 && looks < 0 && !HasFailure(); ++k)
        attempt(&looks);
    ASSERT_GE(looks, 0) << "the threads never fell in the order the case needs";
    EXPECT_EQ(looks, 0);
}

// mbpoll, a second independent client: reads an analog flag written before.
TEST_P(TcpServerTest, MbpollAndPymodbusReadAnAnalogFlag)
{
    if (access("/usr/bin/mbpoll", X_OK) != 0)
        GTEST_SKIP() << "mbpoll is not installed";
    m_tables.Write(SIM_TABLE_ANALOG, 96, 1234);
    Scan();
    const std::string cmd = "/usr/bin/mbpoll -m tcp -p " + std::to_string(m_server.GetPort()) +
                            " -a 5 -0 -r 596 -t 4 -1 -o 10 127.0.0.1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("[596]: \t1234"), std::string::npos) << out;
    // pymodbus, with units 0, 1 and 255: the unit is not looked at.
    out.clear();
    p = popen(("/usr/bin/python3 " QF_TEST_DATA "/modbus/pymodbus_read.py tcp " +
               std::to_string(m_server.GetPort()) + " 596 0 1 255 2>&1")
                  .c_str(),
              "r");
    ASSERT_NE(p, nullptr);
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    EXPECT_EQ(out, "1234\n1234\n1234\n");
}

// One thread per processor the starting thread may run on, however many the
// machine has: started from a thread held to one processor, then to two.
TEST(TcpServerThreadsTest, OneThreadPerProcessorTheStarterMayRunOn)
{
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> cpus;
    for (int k = 0; k < CPU_SETSIZE; ++k)
        if (CPU_ISSET(k, &mine))
            cpus.push_back(k);
    CSimOperandTables tables;
    CObList none;
    tables.Build(none);
    CSimTablesSlaveData data(&tables);
    for (const int want : {1, std::min(2, static_cast<int>(cpus.size()))}) {
        int threads = -1, answered = -1;
        std::thread starter([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (int k = 0; k < want; ++k)
                CPU_SET(cpus[size_t(k)], &some);
            if (sched_setaffinity(0, sizeof some, &some) != 0)
                return;
            CModbusTcpServer server;
            if (server.Start(&data, 0, kLoopback) != 0)
                return;
            threads = server.GetThreadCount();
            modbus_t* ctx = modbus_new_tcp("127.0.0.1", server.GetPort());
            modbus_set_response_timeout(ctx, 20, 0);
            uint16_t reg = 0;
            answered = modbus_connect(ctx) == 0 ? modbus_read_registers(ctx, 7000, 1, &reg) : -1;
            modbus_close(ctx);
            modbus_free(ctx);
            server.Stop();
        });
        starter.join();
        EXPECT_EQ(threads, want);
        EXPECT_EQ(answered, 1) << want << " processors";
    }
}

} // namespace

// ---------------------------------------------------------------- the run

#include "blocks/connectors.h"
#include "simulation/simcore_fixture.h"
#include "simulation/simlinks.h"
#include "support/loopback_port.h"

namespace {

class SimServerRunTest : public SimCoreTest {
protected:
    void SetUp() override
    {
        SimCoreTest::SetUp();
        SetSimRunLinksFactory(&CSimModbusLinks::Create);
        CSimModbusLinks::SetServerAddress(kLoopback);
    }
    void TearDown() override
    {
        SetSimRunLinksFactory(nullptr);
        CSimModbusLinks::SetServerAddress(0);
        SimCoreTest::TearDown();
    }
};

// A module with a Device ID serves its analog flag on the Ethernet page's
// port from start to stop; what a client writes reaches the block at a scan.
TEST_F(SimServerRunTest, DeviceIdServesTheProgramOnTheLocalPort)
{
    auto doc = NewDoc();
    doc->m_Settings.Ethernet.nLead[1] = 5;
    const WORD port = static_cast<WORD>(FreeLoopbackPort());
    doc->m_Settings.Ethernet.nLead[7] = port;
    auto* flag = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 100, 20);
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());

    modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
    modbus_set_response_timeout(ctx, 20, 0);
    ASSERT_EQ(modbus_connect(ctx), 0);
    modbus_set_slave(ctx, 5);
    ASSERT_EQ(modbus_write_register(ctx, 596, 1234), 1);
    run.Scan();
    EXPECT_EQ(flag->m_nAnalogValue, 1234);
    flag->m_nAnalogValue = -7;
    run.Scan();
    uint16_t reg = 0;
    ASSERT_EQ(modbus_read_registers(ctx, 596, 1, &reg), 1);
    EXPECT_EQ(reg, 0xFFF9);

    run.Stop();
    EXPECT_FALSE(doc->GetSimTables().IsBuilt());
    EXPECT_EQ(modbus_read_registers(ctx, 596, 1, &reg), -1); // reset by the stop
    modbus_close(ctx);
    modbus_free(ctx);
    // The next run listens again at once.
    ASSERT_TRUE(run.Start());
    ctx = modbus_new_tcp("127.0.0.1", port);
    EXPECT_EQ(modbus_connect(ctx), 0);
    modbus_free(ctx);
    run.Stop();
}

// Device ID 0, an older series or a taken port: no server, the run goes on.
TEST_F(SimServerRunTest, NoServerWithoutADeviceIdAndATakenPortIsLogged)
{
    const WORD port = static_cast<WORD>(FreeLoopbackPort());
    for (int deviceId : {0, 256}) {
        auto doc = NewDoc();
        doc->m_Settings.Ethernet.nLead[1] = deviceId;
        doc->m_Settings.Ethernet.nLead[7] = port;
        TestView view(doc.get());
        CSimulationRun run(&view, &window);
        ASSERT_TRUE(run.Start());
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
        EXPECT_EQ(modbus_connect(ctx), -1) << deviceId;
        modbus_free(ctx);
        run.Stop();
    }
    auto doc = NewDoc();
    doc->m_Settings.Ethernet.nLead[1] = 1;
    doc->m_Settings.Ethernet.nLead[7] = port;
    CSimOperandTables other;
    CSimTablesSlaveData data(&other);
    CModbusTcpServer taken;
    ASSERT_EQ(taken.Start(&data, port, kLoopback), 0);
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    run.Scan();
    const std::string expected = CModbusTcpServer::ListenerFailureText(port, EADDRINUSE);
    EXPECT_GE(editorShell.m_strInfo.Find(CString(expected.c_str())), 0);
    run.Stop();
    taken.Stop();
}

} // namespace
