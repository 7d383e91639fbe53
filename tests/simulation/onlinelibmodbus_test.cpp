// The online poll and the I/O Status Overview over Modbus TCP against an
// independent peer: a libmodbus server holding the same patterns as the
// module emulator (codes 1-4; it cannot answer the serial memory reads).
#include "blocks/blockfactory.h"
#include "simulation/iostatus.h"
#include "simulation/onlinepoll.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

namespace {

// Reads a libmodbus server on loopback through the program's own TCP link and checks the decoded
// blocks and overview cells, so both are held against a second implementation of the protocol. A
// test fills the server's tables first and then calls Start, because the server thread reads them
// without a lock. The client then connects, and the poll or overview reader sends its requests
// over that socket.
struct Sink : IModuleLinkSink {
    CString log;
    void Log(const CString& text) override { log += text; }
};

// libmodbus answering one client at a time on its own thread.
class Server {
public:
    Server()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is still zero, so the system picks a free port; getsockname below reads back
        // which one.
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Listening starts in the constructor, so a client can connect before the thread reaches
        // accept.
        listen(m_listen, 2);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_ctx = modbus_new_tcp("127.0.0.1", m_port);
        // The limit is 50 ms, in microseconds; it lets the thread look at m_stop while a client is
        // silent.
        modbus_set_indication_timeout(m_ctx, 0, 50000);
    }
    void Start()
    {
        m_thread = std::thread([this] {
            uint8_t q[MODBUS_TCP_MAX_ADU_LENGTH];
            while (!m_stop) {
                // No client yet: wait at most 50 ms for one, then check m_stop again.
                if (modbus_get_socket(m_ctx) < 0) {
                    pollfd p{m_listen, POLLIN, 0};
                    if (poll(&p, 1, 50) > 0)
                        modbus_set_socket(m_ctx, accept(m_listen, nullptr, nullptr));
                    continue;
                }
                const int n = modbus_receive(m_ctx, q);
                if (n > 0) {
                    // The answer is built from map, so the tables alone decide what the client
                    // sees.
                    modbus_reply(m_ctx, q, n, map);
                } else if (n < 0 && errno != ETIMEDOUT) {
                    // An error other than a timeout means the client is gone; -1 sends the loop
                    // back to waiting for the next one.
                    close(modbus_get_socket(m_ctx));
                    modbus_set_socket(m_ctx, -1);
                }
            }
        });
    }
    ~Server()
    {
        m_stop = true;
        // The thread uses the context and the map, so it has to end before they are freed. It is
        // not joinable if Start was never called.
        if (m_thread.joinable())
            m_thread.join();
        modbus_close(m_ctx);
        modbus_mapping_free(map);
        modbus_free(m_ctx);
        close(m_listen);
    }
    int Port() const { return m_port; }

    // Coils and holding registers as the online poll and the overview read them.
    modbus_mapping_t* map = modbus_mapping_new(8192, 256, 8192, 600);

private:
    modbus_t* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(OnlineLibmodbus, ThePollDecodesAnotherServersCoilsAndRegisters)
{
    Server server;
    server.map->tab_bits[5] = 1;       // I5
    server.map->tab_bits[384 + 3] = 1; // M3
    server.map->tab_registers[500] = 1234;
    const uint16_t record[4] = {1, 0, 7, 1}; // the counter: Q, R1, R2, R3
    for (int i = 0; i < 4; ++i)
        server.map->tab_registers[2000 + i] = record[i];
    server.Start();

    std::vector<std::unique_ptr<CBlockObj>> owned;
    // owned keeps each block alive for the whole test; the returned pointer is only borrowed.
    auto add = [&](const char* cls, int type, int number) {
        owned.emplace_back(CreateBlockOfClass(cls, type));
        owned.back()->m_nNumber = number;
        return owned.back().get();
    };
    CBlockObj* i5 = add("CBlockIn", 600, 105);
    CBlockObj* m3 = add("CBlockFlag", 607, 1319);
    CBlockObj* ai0 = add("CBlockAnalogIn", 608, 4000);
    CBlockObj* counter = add("CBlockCOUNTER", 800, 1);
    const std::vector<CBlockObj*> blocks{i5, m3, ai0, counter};
    Sink sink;
    CModuleLink link(&sink);
    CTcpClientSocket socket;
    ASSERT_TRUE(socket.Connect(0x7F000001, static_cast<WORD>(server.Port()), 1000));
    WORD transaction = 0;
    ASSERT_EQ(RunPoll(blocks, PollLink::Tcp, TcpPollReader(link, socket, sink, &transaction), nullptr, nullptr), 0)
        << sink.log.ToUtf8();
    EXPECT_EQ(i5->Q(), 1);
    EXPECT_EQ(m3->Q(), 1);
    EXPECT_EQ(ai0->m_nAnalogValue, 1234);
    EXPECT_EQ(counter->Q(), 1);
    // R2 is the low word and R3 the high word: 7 + 1 * 65536 = 65543.
    EXPECT_EQ(counter->m_llRun, 7 + 65536);
}

TEST(OnlineLibmodbus, TheOverviewReadsCodesOneToFour)
{
    Server server;
    // Set only among the discrete inputs, not the coils, so the cell shows 1 only if code 2 was
    // used. AI0 below likewise sits only in the input registers.
    server.map->tab_input_bits[5] = 1;        // I5, code 2
    server.map->tab_bits[256 + 3] = 1;        // Q3, code 1
    server.map->tab_input_registers[500] = 1234; // AI0, code 4
    server.map->tab_registers[564 + 1] = 0xFFFF; // AQ1, code 3
    server.map->tab_bits[384 + 250] = 1;      // M250
    // Read as signed: 0xFFFB is 65531, and 65531 - 65536 = -5.
    server.map->tab_registers[596 + 7] = 0xFFFB; // AM7
    server.Start();
    Sink sink;
    CModuleLink link(&sink);
    CTcpClientSocket socket;
    ASSERT_TRUE(socket.Connect(0x7F000001, static_cast<WORD>(server.Port()), 1000));
    WORD transaction = 0;
    const IoReader reader = TcpIoReader(link, socket, sink, 1, &transaction);
    // In the flag views a row holds 100 flags and column 1 is the first: M250 is row 3, column 51,
    // since 2 * 100 + 50 = 250, and AM7 is row 1, column 8.
    struct Case {
        int view, row, col;
        const char16_t* text;
    } const cases[] = {
        {kIoViewIq, 1, 6, u"1"},        {kIoViewIq, 1, 36, u"1"},   {kIoViewIq, 1, 49, u"1234"},
        {kIoViewIq, 1, 58, u"-1"},      {kIoViewFlags, 3, 51, u"1"}, {kIoViewAnalogFlags, 1, 8, u"-5"},
    };
    for (int view : {kIoViewIq, kIoViewFlags, kIoViewAnalogFlags}) {
        IoStatusData data;
        ASSERT_EQ(ReadIoStatus(view, TRUE, reader, nullptr, sink, &data), 0) << sink.log.ToUtf8();
        // Looking up a cell that was not produced gives an empty string, so a missing cell fails
        // the comparison with its position in the message.
        std::map<std::pair<int, int>, CString> cells;
        for (const IoCell& c : IoStatusCells(view, data))
            cells[{c.row, c.col}] = c.text;
        for (const Case& c : cases)
            if (c.view == view) {
                EXPECT_EQ(cells[std::make_pair(c.row, c.col)], CString(c.text)) << view << " " << c.row << "," << c.col;
            }
    }
}

} // namespace
