// The module link against an independent Modbus implementation: libmodbus's
// TCP server knows none of the module's codes 100-121 and refuses them; its RTU
// server at station 1 answers the identity query.
#include "comm/modulelink.h"
#include "ptypair.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

struct RecordingSink : IModuleLinkSink {
    CString log;
    void Log(const CString& text) override { log += text; }
};

// libmodbus answering one client at a time on its own thread.
class Server {
public:
    explicit Server(modbus_t* ctx, int listenFd = -1) : m_ctx(ctx), m_listen(listenFd)
    {
        m_map->tab_registers[210] = 0x5388;
        m_map->tab_registers[211] = 0xC200;
        modbus_set_indication_timeout(m_ctx, 0, 50000);
        m_thread = std::thread([this] {
            uint8_t q[MODBUS_TCP_MAX_ADU_LENGTH];
            while (!m_stop) {
                if (m_listen >= 0 && modbus_get_socket(m_ctx) < 0) {
                    pollfd p{m_listen, POLLIN, 0};
                    if (poll(&p, 1, 50) > 0)
                        modbus_set_socket(m_ctx, accept(m_listen, nullptr, nullptr));
                    continue;
                }
                const int n = modbus_receive(m_ctx, q);
                if (n > 0)
                    modbus_reply(m_ctx, q, n, m_map);
                else if (n < 0 && errno != ETIMEDOUT && m_listen >= 0) {
                    close(modbus_get_socket(m_ctx));
                    modbus_set_socket(m_ctx, -1);
                }
            }
        });
    }
    ~Server()
    {
        m_stop = true;
        m_thread.join();
        modbus_close(m_ctx);
        modbus_mapping_free(m_map);
        modbus_free(m_ctx);
        if (m_listen >= 0)
            close(m_listen);
    }

private:
    modbus_t* m_ctx;
    int m_listen;
    modbus_mapping_t* m_map = modbus_mapping_new(0, 0, 300, 0);
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(ModuleLinkLibmodbusTest, TcpServerRefusesTheModuleCodes)
{
    const int listenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    listen(listenFd, 2);
    socklen_t len = sizeof a;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    Server server(modbus_new_tcp("127.0.0.1", 0), listenFd);

    RecordingSink sink;
    CModuleLink link(&sink);
    CTcpClientSocket socket;
    ASSERT_TRUE(socket.Connect(INADDR_LOOPBACK, ntohs(a.sin_port), 1000));
    BYTE frame[CModBus::kTcpFrameMax], reply[CModBus::kTcpFrameMax];
    const BYTE password[8] = {};
    const BYTE codes[] = {100, 103, 110, 121};
    for (BYTE code : codes) {
        int length = 0;
        switch (code) {
        case 100: length = link.GetModBus().BuildTcpStartTransfer(100, frame, 1); break;
        case 103: length = link.GetModBus().BuildTcpEndTransfer(103, 1, frame, 1); break;
        case 110: length = CModBus::BuildTcpWriteMultiple(0, 4, password, frame, 1, 110, 0); break;
        default: length = CModBus::BuildTcpReadRequest(0, 64, frame, 1, 121, 0); break;
        }
        sink.log.Empty();
        int received = 0, error = 0;
        EXPECT_FALSE(link.TcpTransact(socket, u"Step", frame, length, reply, sizeof reply, &received, &error));
        EXPECT_EQ(error, CModuleLink::kException) << int(code) << sink.log.ToUtf8();
        EXPECT_EQ(sink.log, CString(u"Step->Exception Error : No=1->ILLEGAL FUNCTION\n")) << int(code);
    }
    // The standard identity read is answered.
    int error = 0;
    ASSERT_TRUE(link.ReadMachineTypeTcp(socket, 0, reply, &error));
    EXPECT_EQ(reply[9], 0x53);
}

TEST(ModuleLinkLibmodbusTest, RtuServerAtStationOneAnswersTheIdentity)
{
    PtyPair pty;
    modbus_t* ctx = modbus_new_rtu(pty.b.c_str(), 115200, 'N', 8, 1);
    modbus_set_slave(ctx, 1);
    ASSERT_EQ(modbus_connect(ctx), 0);
    Server server(ctx);
    RecordingSink sink;
    CModuleLink link(&sink);
    ASSERT_TRUE(link.OpenSerialPort(CString(pty.a.c_str()), 3, 115200, 8, 0, 0));
    BYTE reply[16];
    int error = 0;
    ASSERT_TRUE(link.ReadMachineType(1, reply, &error)) << error;
    EXPECT_EQ(reply[3], 0x53);
    EXPECT_EQ(reply[5], 0xC2);
    // Another station is not answered: the read times out.
    EXPECT_FALSE(link.ReadRegisters(210, 3, 2, reply, &error, 300));
    EXPECT_EQ(error, CModuleLink::kTimeOut);
}

} // namespace
