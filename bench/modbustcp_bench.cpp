// The simulated module's Modbus TCP server against libmodbus's own server
// (modbus_tcp_listen, select, modbus_receive / modbus_reply) on 127.0.0.1, in
// one run: read-holding-registers requests per second with 1, 32 and 200
// libmodbus clients, each waiting for its answer before the next request,
// and the ratio ours / libmodbus.
#include "comm/modbusslave.h"
#include "simulation/modbustcpserver.h"
#include "simulation/simticker.h"

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr DWORD kLoopback = 0x7F000001;
constexpr auto kMeasure = std::chrono::milliseconds(600);
constexpr int kFirst = 596; // the first analog flag
constexpr int kCount = 10;

// Registers read back their number, like a table of flags.
class Registers : public IModbusSlaveData {
public:
    BOOL ReadBit(UINT, BOOL* bit) const override { return *bit = FALSE, TRUE; }
    BOOL ReadRegister(UINT n, WORD* value) const override { return *value = WORD(n), TRUE; }
    BOOL WriteCoil(UINT, BOOL) override { return TRUE; }
    BOOL WriteRegister(UINT, WORD) override { return TRUE; }
};

// Clients that each read as fast as their answers come; requests per second.
double DriveClients(WORD port, int clients)
{
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> ready{0};
    std::atomic<long long> done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
            modbus_set_response_timeout(ctx, 5, 0);
            const bool connected = modbus_connect(ctx) == 0;
            ++ready;
            while (!go)
                std::this_thread::yield();
            long long n = 0;
            uint16_t regs[kCount];
            while (connected && !stop)
                if (modbus_read_registers(ctx, kFirst, kCount, regs) == kCount)
                    ++n;
            done += n;
            modbus_close(ctx);
            modbus_free(ctx);
        });
    }
    while (ready < clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    go = true;
    std::this_thread::sleep_for(kMeasure);
    stop = true;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (std::thread& t : threads)
        t.join();
    return double(done.load()) / seconds;
}

double RunOurs(int clients)
{
    Registers data;
    CModbusTcpServer server;
    // Started as the simulation starts it: from a thread with raised priority.
    RaiseCurrentThreadPriority();
    const int started = server.Start(&data, 0, kLoopback);
    RestoreCurrentThreadPriority();
    if (started != 0 || server.GetPort() == 0)
        return 0;
    const double rate = DriveClients(server.GetPort(), clients);
    server.Stop();
    return rate;
}

// libmodbus's many-clients server, as its own examples build it.
double RunLibmodbus(int clients)
{
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", 0);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, kFirst + kCount, 0);
    for (int i = 0; i < kFirst + kCount; ++i)
        map->tab_registers[i] = uint16_t(40001 + i);
    // modbus_tcp_listen binds the context's port; 0 takes a free one.
    const int listener = modbus_tcp_listen(ctx, 250);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const WORD port = ntohs(a.sin_port);
    std::atomic<bool> stop{false};
    std::thread serve([&] {
        fd_set all;
        FD_ZERO(&all);
        FD_SET(listener, &all);
        int top = listener;
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!stop) {
            fd_set readable = all;
            timeval tv{0, 50000};
            if (select(top + 1, &readable, nullptr, nullptr, &tv) <= 0)
                continue;
            for (int fd = 0; fd <= top; ++fd) {
                if (!FD_ISSET(fd, &readable))
                    continue;
                if (fd == listener) {
                    const int c = accept(listener, nullptr, nullptr);
                    if (c >= 0) {
                        FD_SET(c, &all);
                        top = c > top ? c : top;
                    }
                    continue;
                }
                modbus_set_socket(ctx, fd);
                const int n = modbus_receive(ctx, query);
                if (n > 0) {
                    modbus_reply(ctx, query, n, map);
                } else if (n == -1) {
                    close(fd);
                    FD_CLR(fd, &all);
                }
            }
        }
        for (int fd = 0; fd <= top; ++fd)
            if (FD_ISSET(fd, &all) && fd != listener)
                close(fd);
    });
    const double rate = DriveClients(port, clients);
    stop = true;
    serve.join();
    close(listener);
    modbus_mapping_free(map);
    modbus_free(ctx);
    return rate;
}

void BM_ModbusTcpServerFc3(benchmark::State& state)
{
    const int clients = int(state.range(0));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        theirs = RunLibmodbus(clients);
        ours = RunOurs(clients);
    }
    state.counters["ours_req_per_s"] = ours;
    state.counters["libmodbus_req_per_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_ModbusTcpServerFc3)->Arg(1)->Arg(32)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
