// The simulated module's Modbus TCP server against libmodbus's own server
// (modbus_tcp_listen, select, modbus_receive / modbus_reply) on 127.0.0.1, in
// one run: read-holding-registers requests per second and the 99th
// percentile of the answer time with 1, 32 and 200 libmodbus clients, each
// waiting for its answer before the next request. Both servers meet the
// same client code, in the same process, on the same cores (pin the run with
// taskset); ours is started as the simulation starts it. And the answer
// time of a client asking every 10 ms beside one asking as fast as its
// answers come, with the look for a lone quick client on and off.
#include "../tests/support/loopback_port.h"
#include "document/simtables.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "simulation/modbustcpserver.h"
#include "simulation/simlinks.h"
#include "simulation/simticker.h"

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kLoopback = 0x7F000001;
constexpr auto kMeasure = std::chrono::milliseconds(1000);
constexpr int kFirst = 596; // the first analog flag
constexpr int kCount = 10;

struct Load {
    double perSecond = 0;
    double p99Us = 0;
    long long failures = 0; // unconnected clients and unanswered requests
};

// Clients that each read as fast as their answers come.
Load DriveClients(WORD port, int clients)
{
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> ready{0};
    std::vector<std::vector<float>> times(static_cast<size_t>(clients));
    std::vector<long long> failed(static_cast<size_t>(clients), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            std::vector<float>& mine = times[size_t(i)];
            mine.reserve(4096);
            modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
            modbus_set_response_timeout(ctx, 5, 0);
            const bool connected = modbus_connect(ctx) == 0;
            ++ready;
            while (!go)
                std::this_thread::yield();
            uint16_t regs[kCount];
            if (!connected)
                failed[size_t(i)] = 1;
            while (connected && !stop) {
                const Clock::time_point t0 = Clock::now();
                const bool answered = modbus_read_registers(ctx, kFirst, kCount, regs) == kCount;
                if (stop) // answered after the measured time
                    break;
                if (answered)
                    mine.push_back(std::chrono::duration<float, std::micro>(Clock::now() - t0).count());
                else
                    ++failed[size_t(i)];
            }
            modbus_close(ctx);
            modbus_free(ctx);
        });
    }
    while (ready < clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Clock::time_point start = Clock::now();
    go = true;
    std::this_thread::sleep_for(kMeasure);
    stop = true;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread& t : threads)
        t.join();
    Load load;
    std::vector<float> all;
    for (size_t i = 0; i < times.size(); ++i) {
        all.insert(all.end(), times[i].begin(), times[i].end());
        load.failures += failed[i];
    }
    load.perSecond = double(all.size()) / seconds;
    if (!all.empty()) {
        const auto at = all.begin() + std::ptrdiff_t(all.size() * 99 / 100);
        std::nth_element(all.begin(), at, all.end());
        load.p99Us = *at;
    }
    return load;
}

// Our server as a simulation starts it: the run's links over a program with
// a Device ID, from a thread the run has raised, answering from the
// program's operand tables.
Load RunOurs(int clients)
{
    CZorelDoc doc;
    doc.OnNewDocument();
    doc.m_Settings.Ethernet.nLead[1] = 1;
    doc.m_Settings.Ethernet.nLead[7] = FreeLoopbackPort();
    CSimModbusLinks::SetServerAddress(kLoopback);
    std::unique_ptr<ISimRunLinks> links = CSimModbusLinks::Create();
    RaiseCurrentThreadPriority();
    links->StartLinks(nullptr, &doc);
    RestoreCurrentThreadPriority();
    const WORD port = static_cast<CSimModbusLinks*>(links.get())->GetTcpServer().GetPort();
    Load load;
    if (port != 0)
        load = DriveClients(port, clients);
    links->StopTcpServer(&doc);
    links.reset();
    GetEditorShell().SetServedTablesDocument(nullptr);
    doc.ClearSimTables();
    return load;
}

// libmodbus's many-clients server, as its own examples build it.
Load RunLibmodbus(int clients)
{
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", 0);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, kFirst + kCount, 0);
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
    const Load load = DriveClients(port, clients);
    stop = true;
    serve.join();
    close(listener);
    modbus_mapping_free(map);
    modbus_free(ctx);
    return load;
}

// Each server twice, in the order theirs, ours, ours, theirs, so a load
// that drifts during the run weighs on both alike.
void BM_ModbusTcpServerFc3(benchmark::State& state)
{
    const int clients = int(state.range(0));
    Load ours[2], theirs[2];
    for (auto _ : state) {
        theirs[0] = RunLibmodbus(clients);
        ours[0] = RunOurs(clients);
        ours[1] = RunOurs(clients);
        theirs[1] = RunLibmodbus(clients);
    }
    const double oursRate = (ours[0].perSecond + ours[1].perSecond) / 2;
    const double theirRate = (theirs[0].perSecond + theirs[1].perSecond) / 2;
    const double oursP99 = (ours[0].p99Us + ours[1].p99Us) / 2;
    const double theirP99 = (theirs[0].p99Us + theirs[1].p99Us) / 2;
    state.counters["ours_req_per_s"] = oursRate;
    state.counters["libmodbus_req_per_s"] = theirRate;
    state.counters["ratio"] = theirRate > 0 ? oursRate / theirRate : 0;
    state.counters["ours_p99_us"] = oursP99;
    state.counters["libmodbus_p99_us"] = theirP99;
    state.counters["p99_ratio"] = theirP99 > 0 ? oursP99 / theirP99 : 0;
    state.counters["failures"] = double(ours[0].failures + ours[1].failures + theirs[0].failures + theirs[1].failures);
}
BENCHMARK(BM_ModbusTcpServerFc3)->Arg(1)->Arg(32)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 99th percentile of the answer time, in us, of a client asking every
// 10 ms while another asks as fast as its answers come, on a server whose
// watcher looks for lookUs (0: never); *looks counts the looks it started.
double SlowBesideFastP99(int lookUs, long long* looks)
{
    constexpr int kSlowRequests = 300;
    CSimOperandTables tables;
    CObList none;
    tables.Build(none);
    CSimTablesSlaveData data(&tables);
    CModbusTcpServer server;
    server.SetLookBeforeSleepUs(lookUs);
    if (server.Start(&data, 0, kLoopback) != 0 || server.GetPort() == 0)
        return 0;
    std::atomic<bool> stop{false};
    std::thread fast([&] {
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", server.GetPort());
        modbus_set_response_timeout(ctx, 5, 0);
        uint16_t regs[kCount];
        if (modbus_connect(ctx) == 0)
            while (!stop)
                modbus_read_registers(ctx, kFirst, kCount, regs);
        modbus_close(ctx);
        modbus_free(ctx);
    });
    std::vector<float> times;
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", server.GetPort());
    modbus_set_response_timeout(ctx, 5, 0);
    if (modbus_connect(ctx) == 0) {
        uint16_t regs[kCount];
        for (int k = 0; k < kSlowRequests; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const Clock::time_point t0 = Clock::now();
            if (modbus_read_registers(ctx, kFirst, kCount, regs) == kCount)
                times.push_back(std::chrono::duration<float, std::micro>(Clock::now() - t0).count());
        }
    }
    modbus_close(ctx);
    modbus_free(ctx);
    stop = true;
    fast.join();
    *looks = server.GetCounts().looksStarted;
    server.Stop();
    if (times.empty())
        return 0;
    const auto at = times.begin() + std::ptrdiff_t(times.size() * 99 / 100);
    std::nth_element(times.begin(), at, times.end());
    return *at;
}

// On, off, off, on, so a load that drifts during the run weighs on both alike.
void BM_ModbusTcpSlowClientBesideAFastOne(benchmark::State& state)
{
    double on = 0, off = 0;
    long long looks = 0, unused = 0;
    for (auto _ : state) {
        long long l[2] = {0, 0};
        on = SlowBesideFastP99(CModbusTcpServer::kLookBeforeSleepUs, &l[0]);
        off = SlowBesideFastP99(0, &unused);
        off += SlowBesideFastP99(0, &unused);
        on += SlowBesideFastP99(CModbusTcpServer::kLookBeforeSleepUs, &l[1]);
        on /= 2;
        off /= 2;
        looks = l[0] + l[1];
    }
    state.counters["slow_p99_look_on_us"] = on;
    state.counters["slow_p99_look_off_us"] = off;
    state.counters["p99_ratio_on_off"] = off > 0 ? on / off : 0;
    state.counters["looks_started"] = double(looks);
}
BENCHMARK(BM_ModbusTcpSlowClientBesideAFastOne)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
