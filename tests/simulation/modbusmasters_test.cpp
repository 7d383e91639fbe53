// The program's Modbus master blocks during simulation against independent
// peers: libmodbus's RTU server on a pseudo-terminal pair, libmodbus's TCP
// server and a misbehaving TCP server of ours on 127.0.0.1.
#include "blocks/connectors.h"
#include "blocks/kinds/comm.h"
#include "comm/modbus.h"
#include "comm/ptypair.h"
#include "simulation/commmessages.h"
#include "simulation/modbusmasters.h"
#include "simulation/simcore_fixture.h"
#include "simulation/simlinks.h"
#include "support/loopback_port.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr DWORD kLoopback = 0x7F000001;
// The reply time-out of links whose peers answer: a loaded machine may hold
// an answer up for a second or more, and a wait for an answer that comes
// costs nothing.
constexpr int kAnswerMs = 20000;

// A libmodbus server answering on its own thread until it is stopped.
class LibmodbusServer {
public:
    // RTU on a pseudo-terminal end, station 1.
    explicit LibmodbusServer(const std::string& path) : m_ctx(modbus_new_rtu(path.c_str(), 9600, 'N', 8, 1))
    {
        modbus_set_slave(m_ctx, 1);
        EXPECT_EQ(modbus_connect(m_ctx), 0);
        Start();
    }
    // TCP on a free port of 127.0.0.1.
    LibmodbusServer() : m_ctx(modbus_new_tcp("127.0.0.1", 0))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kLoopback);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 5);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        Start();
    }
    ~LibmodbusServer()
    {
        Stop();
        modbus_mapping_free(map);
        modbus_free(m_ctx);
        if (m_listen >= 0)
            close(m_listen);
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        modbus_close(m_ctx);
    }

    modbus_mapping_t* map = modbus_mapping_new(100, 100, 100, 100);
    std::atomic<int> requests{0};
    std::atomic<int> hangups{0}; // TCP clients that went
    WORD port = 0;

    bool WaitForHangup(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_hungUp.wait_for(lock, limit, [this] { return hangups > 0; });
    }

private:
    void Start()
    {
        modbus_set_indication_timeout(m_ctx, 0, 50000);
        m_thread = std::thread([this] { Loop(); });
    }
    void Loop()
    {
        uint8_t q[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!m_stop) {
            if (m_listen >= 0 && modbus_get_socket(m_ctx) < 0) {
                pollfd p{m_listen, POLLIN, 0};
                if (poll(&p, 1, 50) > 0)
                    modbus_set_socket(m_ctx, accept(m_listen, nullptr, nullptr));
                continue;
            }
            const int n = modbus_receive(m_ctx, q);
            if (n > 0) {
                ++requests;
                modbus_reply(m_ctx, q, n, map);
            } else if (n < 0 && errno != ETIMEDOUT && m_listen >= 0) {
                close(modbus_get_socket(m_ctx)); // the client went: wait for the next
                modbus_set_socket(m_ctx, -1);
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    ++hangups;
                }
                m_hungUp.notify_all();
            }
        }
    }

    modbus_t* m_ctx;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_hungUp;
    std::thread m_thread;
};

// A view that reaches the run's links as the diagram view does.
class RunView : public TestView {
public:
    using TestView::TestView;
    IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index) override
    {
        return run ? run->GetMasterLink(kind, index) : nullptr;
    }
    CSimulationRun* run = nullptr;
};

class MasterBlocksTest : public SimCoreTest {
protected:
    void SetUp() override
    {
        SimCoreTest::SetUp();
        SetSimRunLinksFactory(&CSimModbusLinks::Create);
        ClearCommMessage();
    }
    void TearDown() override
    {
        SetSimRunLinksFactory(nullptr);
        SimCoreTest::TearDown();
    }

    // COM slot 0 as master at 9600 8N1 on port, no poll delay.
    std::unique_ptr<CZorelDoc> SerialDoc(const std::string& port, int lowHigh = 0, int replyMs = kAnswerMs)
    {
        auto doc = NewDoc();
        CommPortRecord& slot = doc->m_ComPorts[0];
        slot.nValues[0] = 1;
        slot.nValues[3] = 3;
        slot.nValues[8] = replyMs;
        slot.nValues[9] = 0;
        slot.nValues[10] = lowHigh;
        slot.strPort = CString(port.c_str());
        return doc;
    }
    // A module that is Modbus TCP master with peer 0 at 127.0.0.1:port.
    std::unique_ptr<CZorelDoc> TcpDoc(WORD port, int responseMs = kAnswerMs)
    {
        auto doc = NewDoc();
        EthernetRecord& net = doc->m_Settings.Ethernet;
        net.nLead[1] = 0;
        net.nRemoteIp[0] = static_cast<int>(kLoopback);
        net.wRemotePort[0] = port;
        net.nTimes[0] = 500;
        net.nTimes[1] = responseMs;
        net.nTimes[2] = 0;
        return doc;
    }
    template <class T>
    T* Master(CZorelDoc* doc, int type, int number, BYTE fc, WORD reg, WORD count, int area, WORD offset,
              int cycle = 1)
    {
        auto* b = Place(doc, new T(type), number, 300, 20 + 40 * (number - 9000));
        b->m_nFunction = fc;
        b->m_wRegister = reg;
        b->m_wCount = count;
        b->m_nLocalArea = area;
        b->m_wLocalOffset = offset;
        b->m_nPort = 0;
        b->m_bInvert[0] = 1; // enabled
        b->Par1Base() = cycle;
        return b;
    }
    CBlockMR* Manual(CBlockMR* b, const char16_t* c1, const char16_t* c2)
    {
        b->m_nWriteMode = 1;
        b->m_strConstant1 = c1;
        b->m_strConstant2 = c2;
        return b;
    }
    template <class Pred>
    bool ScanUntil(CSimulationRun& run, Pred done, int ms = 60000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            run.Scan();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool MessageHas(const char16_t* text) { return PeekCommMessage().Find(text) >= 0; }
};

// Every function in Auto and Manual mode, in both register byte orders,
// against libmodbus's RTU server: what the server holds after the writes
// and what the local blocks hold after the reads.
TEST_F(MasterBlocksTest, RtuRequestsOfEveryFunctionAgainstLibmodbus)
{
    for (int lowHigh : {0, 1}) {
        SCOPED_TRACE(lowHigh);
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        LibmodbusServer server(pair.b);
        auto swap = [lowHigh](WORD w) { return lowHigh ? WORD((w >> 8) | (w << 8)) : w; };
        server.map->tab_registers[10] = swap(0x1234);
        server.map->tab_registers[11] = swap(0xFFFE);
        server.map->tab_input_registers[5] = swap(0x0042);
        server.map->tab_bits[3] = 1;
        server.map->tab_bits[5] = 1;
        server.map->tab_input_bits[0] = 1;

        auto doc = SerialDoc(pair.a, lowHigh);
        CZorelDoc* d = doc.get();
        std::vector<CBlockMR*> blocks = {
            Master<CBlockMR>(d, 813, 9000, 3, 10, 2, 0, 0),                        // AM0, AM1
            Master<CBlockMR>(d, 813, 9001, 4, 5, 1, 1, 0),                         // AQ0
            Master<CBlockMR>(d, 813, 9002, 1, 3, 3, 0, 0),                         // M0..M2
            Master<CBlockMR>(d, 813, 9003, 2, 0, 1, 0, 4),                         // M4
            Master<CBlockMR>(d, 814, 9004, 5, 20, 1, 0, 8),                        // from M8
            Manual(Master<CBlockMR>(d, 814, 9005, 5, 21, 1, 0, 0), u"0", u"1"),   // on
            Manual(Master<CBlockMR>(d, 814, 9006, 5, 22, 1, 0, 0), u"0", u"0"),   // off
            Master<CBlockMR>(d, 814, 9007, 6, 30, 1, 0, 2),                        // from AM2
            Manual(Master<CBlockMR>(d, 814, 9008, 6, 31, 1, 0, 0), u"12AB", u"0"),
            Manual(Master<CBlockMR>(d, 814, 9009, 15, 40, 20, 0, 0), u"00A5", u"000F"),
            Master<CBlockMR>(d, 814, 9010, 15, 60, 3, 0, 8),                       // from M8..M10
            Manual(Master<CBlockMR>(d, 814, 9011, 16, 50, 4, 0, 0), u"12AB", u"7"),
            Master<CBlockMR>(d, 814, 9012, 16, 60, 2, 0, 2),                       // from AM2, AM3
        };
        server.map->tab_bits[22] = 1; // written off
        std::vector<CBlockObj*> am, m;
        for (int k = 0; k < 4; ++k)
            am.push_back(Place(d, new CBlockAnalogFlag(610), 4288 + k, 20, 20 + 40 * k));
        for (int k = 0; k < 11; ++k)
            m.push_back(Place(d, new CBlockFlag(607), 1316 + k, 60, 20 + 40 * k));
        auto* aq = Place(d, new CBlockAnalogOut(609), 4230, 100, 20);

        RunView view(d);
        CSimulationRun run(&view, &window);
        view.run = &run;
        ASSERT_TRUE(run.Start());
        am[2]->m_nAnalogValue = -2;
        am[3]->m_nAnalogValue = 0x0102;
        m[8]->Q() = 1;
        m[10]->Q() = 1;
        ASSERT_TRUE(ScanUntil(run, [&] {
            for (CBlockMR* b : blocks)
                if (b->GetRequestCount() < 1)
                    return false;
            return true;
        })) << PeekCommMessage().ToUtf8();
        for (CBlockMR* b : blocks)
            EXPECT_EQ(b->Q(), 1) << b->m_nNumber;
        const int flags[5] = {m[0]->Q(), m[1]->Q(), m[2]->Q(), m[3]->Q(), m[4]->Q()};
        run.Stop();
        server.Stop();

        for (CBlockMR* b : blocks)
            EXPECT_EQ(b->GetRequestCount(), 1) << b->m_nNumber;
        EXPECT_EQ(am[0]->m_nAnalogValue, 0x1234);
        EXPECT_EQ(am[1]->m_nAnalogValue, -2);
        EXPECT_EQ(aq->m_nAnalogValue, 0x42);
        EXPECT_EQ(flags[0], 1);
        EXPECT_EQ(flags[1], 0);
        EXPECT_EQ(flags[2], 1);
        EXPECT_EQ(flags[3], 0);
        EXPECT_EQ(flags[4], 1);
        const uint16_t* r = server.map->tab_registers;
        const uint8_t* bits = server.map->tab_bits;
        EXPECT_EQ(bits[20], 1);
        EXPECT_EQ(bits[21], 1);
        EXPECT_EQ(bits[22], 0);
        EXPECT_EQ(r[30], swap(0xFFFE));
        EXPECT_EQ(r[31], swap(0x12AB));
        // 00A5 then 000F, low bit first.
        const int coils[20] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(bits[40 + k], coils[k]) << k;
        EXPECT_EQ(bits[60], 1);
        EXPECT_EQ(bits[61], 0);
        EXPECT_EQ(bits[62], 1);
        EXPECT_EQ(r[50], swap(0x12AB));
        for (int k = 51; k < 54; ++k)
            EXPECT_EQ(r[k], swap(7));
        EXPECT_EQ(r[60], swap(0xFFFE));
        EXPECT_EQ(r[61], swap(0x0102));
        for (CBlockMR* b : blocks)
            EXPECT_EQ(b->Q(), 0) << "the stop clears Q";
    }
}

// An exception answer makes Q 0 with its message; a block with cycle 3 makes
// three requests and lets the others have the line.
TEST_F(MasterBlocksTest, RtuExceptionsAndCycles)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    LibmodbusServer server(pair.b);
    auto doc = SerialDoc(pair.a);
    auto* beyond = Master<CBlockMR>(doc.get(), 813, 9000, 3, 200, 1, 0, 0, 0);
    auto* three = Master<CBlockMR>(doc.get(), 813, 9001, 3, 0, 1, 0, 1, 3);
    RunView view(doc.get());
    CSimulationRun run(&view, &window);
    view.run = &run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(ScanUntil(run, [&] { return MessageHas(u"Exception Code : No=2->ILLIGAL DATA ADDRESS"); }));
    ASSERT_TRUE(ScanUntil(run, [&] { return three->GetRequestCount() == 3 && beyond->GetRequestCount() >= 6; }));
    EXPECT_EQ(beyond->Q(), 0);
    EXPECT_EQ(three->Q(), 1);
    EXPECT_EQ(PeekCommMessage().Left(int(pair.a.size())), CString(pair.a.c_str()));
    run.Stop();
    server.Stop();
}

// An answer with a wrong CRC fails the block with the bytes that came, and
// the port is opened again for the next request.
TEST_F(MasterBlocksTest, RtuDamagedAnswer)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::thread slave([&] {
        const int fd = open(pair.b.c_str(), O_RDWR | O_NOCTTY);
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            BYTE q[64];
            if (read(fd, q, sizeof q) <= 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            BYTE a[7] = {1, 3, 2, 0, 5};
            CModBus::AppendCrc16(a, 5);
            a[6] ^= 0xFF;
            (void)!write(fd, a, sizeof a);
            ++answered;
        }
        close(fd);
    });
    auto doc = SerialDoc(pair.a);
    auto* read = Master<CBlockMR>(doc.get(), 813, 9002, 3, 0, 1, 0, 0, 0);
    auto* am = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 20, 20);
    RunView view(doc.get());
    CSimulationRun run(&view, &window);
    view.run = &run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(ScanUntil(run, [&] { return answered >= 2 && read->GetRequestCount() >= 2; }));
    EXPECT_EQ(read->Q(), 0);
    EXPECT_EQ(am->m_nAnalogValue, 0);
    EXPECT_GE(PeekCommMessage().Find(u"(B0002) Modbus Read - Read 7 bytes totally : Check Sum Error!  01 03 02 00 05 "),
              0)
        << PeekCommMessage().ToUtf8();
    run.Stop();
    stop = true;
    slave.join();
}

// Nobody answers: Q 0, "Reading error!", and the port is opened again for
// the next turn, so requests keep going out.
TEST_F(MasterBlocksTest, RtuSlaveThatNeverAnswers)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    auto doc = SerialDoc(pair.a, 0, 300); // nothing comes: a short time-out keeps it quick
    auto* read = Master<CBlockMR>(doc.get(), 813, 9005, 3, 0, 1, 0, 0, 0);
    RunView view(doc.get());
    CSimulationRun run(&view, &window);
    view.run = &run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(ScanUntil(run, [&] { return read->GetRequestCount() >= 2; }));
    EXPECT_EQ(read->Q(), 0);
    const CString expected = CString(pair.a.c_str()) + u"(B0005) Modbus Read - Reading error!\n" + CableHintText();
    EXPECT_EQ(PeekCommMessage().Find(expected), 0) << PeekCommMessage().ToUtf8();
    run.Stop();

    // A stop while a request waits for its answer does not wait the time-out out.
    doc->m_ComPorts[0].nValues[8] = 60000;
    const int peer = open(pair.b.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(ScanUntil(run, [&] {
        pollfd p{peer, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }));
    const auto t0 = Clock::now();
    run.Stop();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(), 10000);
    close(peer);
}

// A port that will not open is tried again at most once per Delay Between
// Polls; with no delay, at every turn. The block's Q stays 0.
TEST_F(MasterBlocksTest, AClosedPortIsReopenedAtMostOncePerPollDelay)
{
    for (int delay : {60000, 0}) {
        SCOPED_TRACE(delay);
        ClearCommMessage();
        auto doc = SerialDoc("/nonexistent/tty");
        doc->m_ComPorts[0].nValues[9] = delay;
        auto* read = Master<CBlockMR>(doc.get(), 813, 9000, 3, 0, 1, 0, 0, 0);
        RunView view(doc.get());
        CSimulationRun run(&view, &window);
        view.run = &run;
        ASSERT_TRUE(run.Start());
        EXPECT_TRUE(MessageHas(u"/nonexistent/tty is not ready or is opened already!\n"));
        const CString failed = u"/nonexistent/tty fail to open, " + CableHintText() + u"\n";
        ASSERT_TRUE(ScanUntil(run, [&] { return PeekCommMessage() == failed; }));
        ClearCommMessage();
        for (int i = 0; i < 30; ++i) {
            run.Scan();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (delay == 0)
            EXPECT_TRUE(ScanUntil(run, [&] { return PeekCommMessage() == failed; }));
        else
            EXPECT_TRUE(PeekCommMessage().IsEmpty()) << PeekCommMessage().ToUtf8();
        EXPECT_EQ(read->Q(), 0);
        run.Stop();
    }
}

// A Modbus TCP server that misbehaves in one way, like libmodbus's unit-test
// server; it answers FC3 with registers 0x0100 + k.
class OddTcpServer {
public:
    enum Mode { Good, Busy, WrongTransaction, WrongCount, LateFirst, Dribble };

    explicit OddTcpServer(Mode mode) : m_mode(mode)
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kLoopback);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 5);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Loop(); });
    }
    ~OddTcpServer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    WORD port = 0;
    std::atomic<int> connections{0}, requests{0};

private:
    bool ReadSome(int fd, BYTE* into, int n)
    {
        int got = 0;
        while (got < n && !m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t r = recv(fd, into + got, size_t(n - got), 0);
            if (r <= 0)
                return false;
            got += int(r);
        }
        return got == n;
    }
    // Until the master gives up on the connection and closes it (a minute at most).
    void AwaitClose(int fd)
    {
        for (int k = 0; k < 1200 && !m_stop; ++k) {
            pollfd p{fd, POLLIN, 0};
            BYTE b;
            if (poll(&p, 1, 50) > 0 && recv(fd, &b, 1, MSG_PEEK) <= 0)
                return;
        }
    }
    void Serve(int fd)
    {
        BYTE q[260];
        while (!m_stop && ReadSome(fd, q, 7) && ReadSome(fd, q + 7, ((q[4] << 8) | q[5]) - 1)) {
            const int index = requests++;
            const int count = (q[10] << 8) | q[11];
            std::vector<BYTE> a(q, q + 8);
            if (m_mode == Busy) {
                a[7] |= 0x80;
                a.push_back(6);
            } else {
                const int bytes = m_mode == WrongCount ? 2 * count - 2 : 2 * count;
                a.push_back(BYTE(bytes));
                for (int k = 0; k < bytes / 2; ++k) {
                    a.push_back(1);
                    a.push_back(BYTE(k));
                }
            }
            a[4] = 0;
            a[5] = BYTE(a.size() - 6);
            if (m_mode == WrongTransaction)
                a[1] ^= 0x40;
            if (m_mode == LateFirst && index == 0)
                AwaitClose(fd);
            if (m_mode == Dribble) {
                for (BYTE b : a) {
                    send(fd, &b, 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
            } else {
                send(fd, a.data(), a.size(), MSG_NOSIGNAL);
            }
        }
        close(fd);
    }
    void Loop()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            ++connections;
            Serve(fd);
        }
    }

    Mode m_mode;
    int m_listen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Each way of misbehaving costs the block its Q and leaves the local blocks
// alone; a dribbled answer is whole; after a late answer the block recovers
// on a new connection without taking the late answer for its own.
TEST_F(MasterBlocksTest, TcpClientBlocksAgainstMisbehavingServers)
{
    const struct {
        OddTcpServer::Mode mode;
        const char16_t* message; // awaited; null: wait for the values
        int q;
        int connections; // exactly; 0 = at least 2
    } cases[] = {
        {OddTcpServer::Good, nullptr, 1, 1},
        {OddTcpServer::Dribble, nullptr, 1, 1},
        {OddTcpServer::Busy, u" Modbus TCP Read Block B0003, Function Code : 3 - Exception Error(Receive) : "
                             u"No=6->SLAVE DEVICE BUSY\n",
         0, 1},
        {OddTcpServer::WrongCount, u"Modbus TCP Read Block B0003, Function Code : 3 - Receive 11 bytes totally : "
                                   u"Receive Length Error!",
         0, 1},
        {OddTcpServer::WrongTransaction, u"Receive 13 bytes totally : ", 0, 0},
        {OddTcpServer::LateFirst, nullptr, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ClearCommMessage();
        OddTcpServer server(c.mode);
        // The late answer waits for the master's time-out: a short one keeps the case quick.
        auto doc = TcpDoc(server.port, c.mode == OddTcpServer::LateFirst ? 300 : kAnswerMs);
        auto* block = Master<CBlockTCPMR>(doc.get(), 828, 9003, 3, 0, 2, 0, 0, 0);
        auto* am0 = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 20, 20);
        auto* am1 = Place(doc.get(), new CBlockAnalogFlag(610), 4289, 20, 60);
        RunView view(doc.get());
        CSimulationRun run(&view, &window);
        view.run = &run;
        ASSERT_TRUE(run.Start());
        if (c.message) {
            ASSERT_TRUE(ScanUntil(run, [&] { return MessageHas(c.message) && server.requests >= 2; }))
                << PeekCommMessage().ToUtf8();
            EXPECT_EQ(am0->m_nAnalogValue, 0);
            EXPECT_EQ(am1->m_nAnalogValue, 0);
        } else {
            ASSERT_TRUE(ScanUntil(run, [&] { return am1->m_nAnalogValue == 0x0101 && block->Q() == 1; }))
                << PeekCommMessage().ToUtf8();
            EXPECT_EQ(am0->m_nAnalogValue, 0x0100);
        }
        EXPECT_EQ(block->Q(), c.q);
        if (c.connections)
            EXPECT_EQ(server.connections, c.connections);
        else
            EXPECT_GE(server.connections, 2);
        run.Stop();
    }
}

// Writes to libmodbus's TCP server; a peer that refuses the connection is
// reported at the start and its blocks keep Q 0.
TEST_F(MasterBlocksTest, TcpWritesReachLibmodbusAndARefusedPeerIsReported)
{
    LibmodbusServer server;
    auto doc = TcpDoc(server.port);
    auto* write = Master<CBlockTCPMW>(doc.get(), 829, 9001, 16, 7, 3, 0, 0, 0);
    write->m_nWriteMode = 1;
    write->m_strConstant1 = u"ABCD";
    write->m_strConstant2 = u"1";
    auto* coil = Master<CBlockTCPMW>(doc.get(), 829, 9002, 5, 9, 1, 0, 0, 0);
    auto* m0 = Place(doc.get(), new CBlockFlag(607), 1316, 20, 20);
    RunView view(doc.get());
    CSimulationRun run(&view, &window);
    view.run = &run;
    ASSERT_TRUE(run.Start());
    m0->Q() = 1;
    ASSERT_TRUE(ScanUntil(run, [&] { return write->Q() == 1 && coil->Q() == 1; })) << PeekCommMessage().ToUtf8();
    run.Stop();
    server.Stop();
    EXPECT_EQ(server.map->tab_registers[7], 0xABCD);
    EXPECT_EQ(server.map->tab_registers[8], 1);
    EXPECT_EQ(server.map->tab_registers[9], 1);
    EXPECT_EQ(server.map->tab_bits[9], 1);

    // A port nothing listens on.
    const WORD closed = static_cast<WORD>(FreeLoopbackPort());
    auto refused = TcpDoc(closed);
    auto* read = Master<CBlockTCPMR>(refused.get(), 828, 9000, 3, 0, 1, 0, 0, 0);
    RunView view2(refused.get());
    CSimulationRun run2(&view2, &window);
    view2.run = &run2;
    editorShell.m_strInfo.Empty();
    ASSERT_TRUE(run2.Start());
    const CString expected = CString::Formatted(u"Connection Error : destination IP : 127.0.0.1, Port : %d, ErrorCode = %d",
                                                int(closed), ECONNREFUSED);
    ASSERT_TRUE(ScanUntil(run2, [&] { return editorShell.m_strInfo.Find(expected) >= 0; }))
        << editorShell.m_strInfo.ToUtf8();
    ASSERT_TRUE(ScanUntil(run2, [&] { return MessageHas(u"Connection Error"); }));
    EXPECT_EQ(read->Q(), 0);
    run2.Stop();
}

// Blocks that name no ring take no part: a WiFi connection, a peer without an
// address, a module with a Device ID, a slot that is not a master.
TEST_F(MasterBlocksTest, BlocksWithoutARingKeepQZero)
{
    LibmodbusServer server;
    auto doc = TcpDoc(server.port);
    auto* wifi = Master<CBlockTCPMR>(doc.get(), 828, 9000, 3, 0, 1, 0, 0, 0);
    wifi->m_nPort = 1;
    auto* unset = Master<CBlockTCPMR>(doc.get(), 828, 9001, 3, 0, 1, 0, 0, 0);
    unset->m_nRemote = 3;
    auto* badPeer = Master<CBlockTCPMR>(doc.get(), 828, 9002, 3, 0, 1, 0, 0, 0);
    badPeer->m_nRemote = 7;
    auto* noSlot = Master<CBlockMR>(doc.get(), 813, 9003, 3, 0, 1, 0, 0, 0);
    noSlot->m_nPort = 5;
    auto* slave = Master<CBlockMR>(doc.get(), 813, 9004, 3, 0, 1, 0, 0, 0);
    slave->m_nPort = 1; // slot 1 is a slave without a port
    doc->m_ComPorts[1].nValues[0] = 0;
    auto* good = Master<CBlockTCPMR>(doc.get(), 828, 9005, 3, 0, 1, 0, 0, 0);
    RunView view(doc.get());
    CSimulationRun run(&view, &window);
    view.run = &run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(ScanUntil(run, [&] { return good->Q() == 1; }));
    for (int i = 0; i < 10; ++i)
        run.Scan();
    for (CBlockObj* b : std::initializer_list<CBlockObj*>{wifi, unset, badPeer, noSlot, slave})
        EXPECT_EQ(b->Q(), 0) << b->m_nNumber;
    EXPECT_EQ(view.GetMasterLink(MasterLinkKind::Tcp, 3), nullptr);
    EXPECT_EQ(view.GetMasterLink(MasterLinkKind::Serial, 1), nullptr);
    run.Stop();

    // With a Device ID the same program serves and does not poll. The server
    // counts from when it has heard the first run hang up, so that a request
    // still on its way from that run is counted before.
    ASSERT_TRUE(server.WaitForHangup(std::chrono::seconds(60)));
    doc->m_Settings.Ethernet.nLead[1] = 1;
    doc->m_Settings.Ethernet.nLead[7] = 0;
    const int before = server.requests;
    ASSERT_TRUE(run.Start());
    for (int i = 0; i < 20; ++i) {
        run.Scan();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(good->Q(), 0);
    EXPECT_EQ(server.requests, before);
    run.Stop();
}

TEST(MasterConstants, HexIsReadFromTheLastCharacterBackwards)
{
    const struct {
        const char16_t* text;
        WORD value;
    } cases[] = {{u"12AB", 0x12AB}, {u"1f", 0x0010}, {u"0", 0}, {u"", 0}, {u"FFFF", 0xFFFF}, {u"x7", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexConstant(c.text), c.value) << CString(c.text).ToUtf8();
}

} // namespace
