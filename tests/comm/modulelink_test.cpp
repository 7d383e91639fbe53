// The serial module link against the module emulator on a pseudo-terminal:
// identity and run-mode queries at stations 0 and 1, the replies it admits,
// and what it reports for silence, exceptions, damaged replies and a dead port;
// a late reply passed over ahead of the next; over Modbus TCP the same
// queries, a peer that keeps sending other answers and one of another unit.
#include "comm/modulelink.h"
#include "moduleemulator.h"
#include "ptypair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct RecordingSink : IModuleLinkSink {
    CString log;
    std::vector<int> progress;
    void Log(const CString& text) override { log += text; }
    void ReportProgress(int percent) override { progress.push_back(percent); }
};

CString Path(const ModuleEmulator& e) { return CString(e.Path().c_str()); }

// Reads n bytes from fd within 20 s; fewer when they do not come.
std::vector<BYTE> ReadBytes(int fd, size_t n)
{
    std::vector<BYTE> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        BYTE buf[256];
        const ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
        if (r <= 0)
            break;
        got.insert(got.end(), buf, buf + r);
    }
    return got;
}

// The machine type read at unit from a loopback peer of our own on an
// ephemeral port, which answers the request as answer says.
BOOL ReadMachineTypeFromPeer(RecordingSink& sink, BYTE unit, const std::function<void(int, const BYTE*)>& answer,
                             BYTE* reply, int* error)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(listener);
        return FALSE;
    }
    std::thread peer([&] {
        const int fd = accept(listener, nullptr, nullptr);
        BYTE request[12];
        if (fd >= 0 && recv(fd, request, sizeof request, MSG_WAITALL) == sizeof request)
            answer(fd, request);
        if (fd >= 0)
            close(fd);
    });
    CModuleLink link(&sink);
    CTcpClientSocket client;
    BOOL ok = FALSE;
    if (client.Connect(0x7F000001, ntohs(a.sin_port), 1000))
        ok = link.ReadMachineTypeTcp(client, unit, reply, error);
    else
        shutdown(listener, SHUT_RDWR); // the peer waits for no one
    client.Close();
    peer.join();
    close(listener);
    return ok;
}

TEST(ModuleLinkTest, QueriesTheEmulatorAtStationsZeroAndOne)
{
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    RecordingSink sink;
    CModuleLink link(&sink);
    ASSERT_TRUE(link.OpenSerialPort(Path(emulator), 7, 115200, 8, 0, 0));
    BYTE reply[64];
    int error = -1;
    for (BYTE station : {0, 1}) {
        ASSERT_TRUE(link.ReadMachineType(station, reply, &error)) << error;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(reply[3], 0x53);
        EXPECT_EQ(reply[4], 0x88);
    }
    ASSERT_TRUE(link.ReadInitialMode(reply, &error));
    EXPECT_EQ(reply[3] << 8 | reply[4], 0);
    ASSERT_TRUE(link.ReadRunModeIp(reply, &error));
    const RunModeNetwork net = RunModeNetwork::FromReply(reply);
    EXPECT_EQ(std::vector<BYTE>(net.ip, net.ip + 4), (std::vector<BYTE>{192, 0, 2, 10}));
    EXPECT_EQ(std::vector<BYTE>(net.mask, net.mask + 4), (std::vector<BYTE>{255, 255, 255, 0}));
    EXPECT_EQ(std::vector<BYTE>(net.gateway, net.gateway + 4), (std::vector<BYTE>{192, 0, 2, 1}));
    EXPECT_EQ(net.port, 502);
    EXPECT_TRUE(sink.log.IsEmpty());
    link.CloseSerialPort();
    EXPECT_FALSE(link.IsOpen());
    link.CloseSerialPort(); // closing twice changes nothing
}

TEST(ModuleLinkTest, StartRepliesOfSeventeenBytes)
{
    struct Case {
        const char* state;
        BYTE function;
        bool admitted;
    } cases[] = {
        {R"({"faults": {"memory_card": "old"}})", 100, true},
        {R"({"faults": {"memory_card": "old"}})", 102, true},
        {R"({"series": 33})", 102, true},                              // 0x21: an older module
        {R"({"series": 34, "faults": {"short_start": true}})", 102, false}, // 0x22 owes 19
        {R"({"series": 34, "faults": {"short_start": true}})", 100, false},
    };
    for (const Case& c : cases) {
        ModuleEmulator emulator(c.state);
        ASSERT_TRUE(emulator.Running());
        RecordingSink sink;
        CModuleLink link(&sink);
        ASSERT_TRUE(link.OpenSerialPort(Path(emulator), 1, 115200, 8, 0, 0));
        BYTE frame[16], reply[32];
        const int length = c.function == 100 ? link.GetModBus().BuildStartDownload(frame)
                                             : link.GetModBus().BuildStartUpload(frame);
        int expected = 19, error = 0;
        const BOOL ok = link.Transact(frame, length, reply, &expected, &error, 600);
        EXPECT_EQ(bool(ok), c.admitted) << c.state << " " << int(c.function);
        EXPECT_EQ(c.admitted ? expected : error, c.admitted ? 17 : CModuleLink::kTimeOut) << c.state;
        if (c.admitted && c.function == 102) {
            BOOL password = TRUE;
            // The emulator holds no program: the check refuses it for that.
            EXPECT_EQ(link.GetModBus().CheckStartUploadReply(reply, expected, &password), 9);
        }
    }
}

TEST(ModuleLinkTest, SilenceExceptionsAndDamagedReplies)
{
    struct Case {
        const char* state;
        int error;
        const char16_t* logged;
    } cases[] = {
        {R"({"faults": {"drop_every": 1}})", CModuleLink::kTimeOut,
         u"Time Out! Can't Read Data in 1 Seconds, Please check!\n"},
        {R"({"faults": {"exception": {"code": 3, "exception": 2, "address": 223}}})", CModuleLink::kException, u""},
        {R"({"faults": {"older_module": true}})", CModuleLink::kException, u""},
        {R"({"faults": {"busy": 1}})", CModuleLink::kException, u""},
        {R"({"faults": {"bad_crc_every": 1}})", 6, u"Check Sum Error!\n"},
    };
    for (const Case& c : cases) {
        ModuleEmulator emulator(c.state);
        ASSERT_TRUE(emulator.Running());
        RecordingSink sink;
        CModuleLink link(&sink);
        ASSERT_TRUE(link.OpenSerialPort(Path(emulator), 1, 115200, 8, 0, 0));
        BYTE reply[16];
        int error = 0;
        EXPECT_FALSE(link.ReadRegisters(223, 1, 0, reply, &error, 1500)) << c.state;
        EXPECT_EQ(error, c.error) << c.state;
        EXPECT_EQ(sink.log, CString(c.logged)) << c.state;
        EXPECT_TRUE(sink.progress.empty());
    }
}

// An exception answer is told as soon as it is in, by its flag, length and
// CRC, before the link's clock moves, and named for the step as over TCP.
// The answer lies on the line before the read starts; should the link wait
// on its clock, the clock moves on after a while, so the test fails rather
// than hangs.
TEST(ModuleLinkTest, AnExceptionAnswerIsToldAsItArrives)
{
    ModuleEmulator emulator(R"({"faults": {"exception": {"code": 16, "exception": 4}}})");
    ASSERT_TRUE(emulator.Running());
    // A second look at the link's end: it sees the answer come without taking it.
    const int watch = open(emulator.Path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watch, 0);
    RecordingSink sink;
    CModuleLink link(&sink);
    ASSERT_TRUE(link.OpenSerialPort(Path(emulator), 1, 115200, 8, 0, 0));
    const ULONGLONG start = 5000000;
    ULONGLONG now = start;
    int readsAfterAnswer = -1; // -1 until the answer is in
    link.m_clock = [&] {
        if (readsAfterAnswer >= 0 && ++readsAfterAnswer > 20)
            now += 1000;
        return now;
    };
    BYTE data[128] = {};
    BYTE frame[CModBus::kRtuFrameMax], reply[16];
    const int length = CModBus::BuildWriteMultiple(35840, 64, data, frame, 16, 0);
    int error = 0;
    ASSERT_TRUE(link.SerialWrite(frame, length, &error));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int waiting = 0;
    while (waiting < 5 && std::chrono::steady_clock::now() < end) {
        pollfd p{watch, POLLIN, 0};
        poll(&p, 1, 1000);
        ioctl(watch, FIONREAD, &waiting);
    }
    ASSERT_EQ(waiting, 5);
    readsAfterAnswer = 0;
    int expected = 8;
    EXPECT_FALSE(link.SerialReadReply(reply, &expected, &error, 3000, 16, u"Download Writing"));
    EXPECT_EQ(error, CModuleLink::kException);
    EXPECT_EQ(now, start) << "the link waited for its clock";
    EXPECT_EQ(sink.log.ToUtf8(), "Download Writing->Exception Error : No=4->SLAVE DEVICE FAILURE\n");
    link.CloseSerialPort();
    close(watch);
}

// A reply that comes after its request timed out arrives ahead of the next
// request's: it is passed over by its own length, shorter or longer than the
// reply awaited now, and the next reply is read whole.
TEST(ModuleLinkTest, ALateReplyIsPassedOverByItsOwnLength)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready());
    const int module = open(pty.b.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(module, 0);
    // A write of 40 registers answered in 8 bytes; a read of 40 answered in 85.
    BYTE data[80];
    for (int i = 0; i < 80; ++i)
        data[i] = BYTE(i + 1);
    BYTE writeFrame[CModBus::kRtuFrameMax], writeReply[8], readFrame[8], readReply[85];
    const int writeLength = CModBus::BuildWriteMultiple(40960, 40, data, writeFrame, 16, 0);
    CModBus::BuildRequest(40960, 40, writeReply, 16, 0);
    CModBus::BuildRequest(40960, 40, readFrame, 3, 0);
    readReply[0] = 0;
    readReply[1] = 3;
    readReply[2] = 80;
    std::copy(data, data + 80, readReply + 3);
    CModBus::AppendCrc16(readReply, 83);
    struct Exchange {
        const BYTE* request;
        int length;
        const BYTE* reply;
        int replyLength;
    };
    const Exchange writing{writeFrame, writeLength, writeReply, 8}, reading{readFrame, 8, readReply, 85};
    const struct {
        const char* name;
        Exchange late, now;
    } cases[] = {{"late reply shorter", writing, reading}, {"late reply longer", reading, writing}};
    RecordingSink sink;
    CModuleLink link(&sink);
    ASSERT_TRUE(link.OpenSerialPort(CString(pty.a.c_str()), 1, 115200, 8, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE reply[CModBus::kRtuFrameMax];
        int error = 0;
        int expected = c.late.replyLength;
        ASSERT_TRUE(link.SerialWrite(c.late.request, c.late.length, &error));
        ASSERT_EQ(ReadBytes(module, size_t(c.late.length)).size(), size_t(c.late.length));
        EXPECT_FALSE(link.SerialReadReply(reply, &expected, &error, 150, c.late.request[1]));
        EXPECT_EQ(error, CModuleLink::kTimeOut);
        ASSERT_TRUE(link.SerialWrite(c.now.request, c.now.length, &error));
        ASSERT_EQ(ReadBytes(module, size_t(c.now.length)).size(), size_t(c.now.length));
        std::vector<BYTE> line(c.late.reply, c.late.reply + c.late.replyLength);
        line.insert(line.end(), c.now.reply, c.now.reply + c.now.replyLength);
        ASSERT_EQ(::write(module, line.data(), line.size()), ssize_t(line.size()));
        expected = c.now.replyLength;
        EXPECT_TRUE(link.SerialReadReply(reply, &expected, &error, 20000, c.now.request[1])) << error;
        EXPECT_EQ(std::vector<BYTE>(reply, reply + expected),
                  std::vector<BYTE>(c.now.reply, c.now.reply + c.now.replyLength));
    }
    link.CloseSerialPort();
    close(module);
}

// The external I/O module's frames: their length is not known before, the
// line's silence of t3.5 ends them.
TEST(ModuleLinkTest, FramesOfUnknownLengthEndAtTheLinesSilence)
{
    ModuleEmulator emulator(R"({"faults": {"delay_nth": {"n": 4, "ms": 400}}})");
    ASSERT_TRUE(emulator.Running());
    RecordingSink sink;
    CModuleLink link(&sink);
    ASSERT_TRUE(link.OpenSerialPort(Path(emulator), 1, 9600, 8, 0, 0));
    EXPECT_EQ(link.GetT35(), 5u); // 35000 / 9600 rounded up is 4, raised to 5
    struct Case {
        WORD count;
        int capacity;
        int bytes;
        int error;
    } cases[] = {
        {3, 256, 11, 0},
        {40, 256, 85, 0},
        {40, 10, 0, EMSGSIZE + CModuleLink::kSerialErrorBase}, // read to its end, dropped
        {3, 256, 0, 0},                                        // the fourth answer comes after 200 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        BYTE frame[16], reply[256];
        const int length = CModBus::BuildRequest(210, c.count, frame, 3, 0);
        int error = -1;
        ASSERT_TRUE(link.SerialWrite(frame, length, &error));
        EXPECT_EQ(link.SerialReadUntilIdle(reply, c.capacity, &error), c.bytes);
        EXPECT_EQ(error, c.error);
        if (c.bytes > 0) {
            EXPECT_EQ(CModBus::CheckReadReply(reply, c.bytes, 3, 2 * c.count), 0);
        }
    }
    EXPECT_TRUE(sink.log.IsEmpty());
}

TEST(ModuleLinkTest, DeadAndMissingPorts)
{
    RecordingSink sink;
    CModuleLink link(&sink);
    EXPECT_FALSE(link.OpenSerialPort(u"/nonexistent/tty", 7, 115200, 8, 0, 0));
    EXPECT_EQ(sink.log, CString(u"COM7 is not ready!\n"));
    BYTE reply[16];
    int error = 0;
    EXPECT_FALSE(link.ReadMachineType(0, reply, &error));
    EXPECT_GT(error, CModuleLink::kSerialErrorBase);
    EXPECT_LT(error, CModuleLink::kTimeOut);

    // The emulator stops while the port is open: the read fails at once or
    // times out, never succeeds.
    ModuleEmulator emulator;
    ASSERT_TRUE(emulator.Running());
    // A pseudo-terminal keeps no parity: the device refuses the settings.
    sink.log.Empty();
    EXPECT_FALSE(link.OpenSerialPort(Path(emulator), 7, 115200, 8, 2, 0));
    EXPECT_EQ(sink.log, CString(u"Communication Port Connection Error, Pease Check!\n"));
    ASSERT_TRUE(link.OpenSerialPort(Path(emulator), 7, 115200, 8, 0, 0));
    emulator.Stop();
    EXPECT_FALSE(link.ReadMachineType(0, reply, &error));
    EXPECT_NE(error, 0);
    link.CloseSerialPort();
}

TEST(ModuleLinkTest, QueriesOverModbusTcp)
{
    struct Case {
        const char* state;
        BYTE unit;
        int error;
        const char16_t* logged;
    } cases[] = {
        {"{}", 0, 0, u""},
        {"{}", 1, 0, u""},
        {"{}", 255, 0, u""},
        {R"({"faults": {"older_module": true}})", 0, CModuleLink::kException,
         u"Get Initial Mode->Exception Error : No=1->ILLEGAL FUNCTION\n"},
        {R"({"faults": {"busy": 1}})", 0, CModuleLink::kException,
         u"Get Machine type1/version1->Exception Error : No=6->SLAVE DEVICE BUSY\n"},
    };
    for (const Case& c : cases) {
        ModuleEmulator emulator(c.state);
        ASSERT_TRUE(emulator.Running());
        RecordingSink sink;
        CModuleLink link(&sink);
        CTcpClientSocket socket;
        ASSERT_TRUE(socket.Connect(0x7F000001, WORD(emulator.TcpPort()), 1000));
        BYTE reply[CModBus::kTcpFrameMax];
        int error = -1;
        const bool mode = CString(c.logged).Find(u"Initial") >= 0;
        const BOOL ok = mode ? link.ReadInitialModeTcp(socket, reply, &error)
                             : link.ReadMachineTypeTcp(socket, c.unit, reply, &error);
        EXPECT_EQ(bool(ok), c.error == 0) << c.state;
        EXPECT_EQ(error, c.error) << c.state;
        EXPECT_EQ(sink.log, CString(c.logged)) << c.state;
        if (ok) {
            EXPECT_EQ(reply[6], c.unit);
            EXPECT_EQ(reply[9], 0x53);
        }
    }

    // A silent module: the receive fails with the socket's error, logged.
    ModuleEmulator silent(R"({"faults": {"drop_every": 1}})");
    RecordingSink sink;
    CModuleLink link(&sink);
    CTcpClientSocket socket;
    ASSERT_TRUE(socket.Connect(0x7F000001, WORD(silent.TcpPort()), 1000));
    BYTE reply[CModBus::kTcpFrameMax];
    int error = 0;
    EXPECT_FALSE(link.ReadMachineTypeTcp(socket, 0, reply, &error));
    EXPECT_EQ(error, ETIMEDOUT + CModuleLink::kSocketErrorBase);
    EXPECT_EQ(sink.log.Find(u"Get Machine type1/version1->Connection Error(Receive) : "), 0) << sink.log.ToUtf8();
}

TEST(ModuleLinkTest, OtherAnswersOverTcpShareTheOneTimeOut)
{
    // A loopback peer answers the request with another transaction id every
    // 700 ms and with its own id only after 4200 ms: the exchange has ended
    // at its time-out and never takes that answer.
    RecordingSink sink;
    BYTE reply[CModBus::kTcpFrameMax];
    int error = 0;
    EXPECT_FALSE(ReadMachineTypeFromPeer(
        sink, 0,
        [](int fd, const BYTE* request) {
            // Register 210..212 of a series 0x53 module.
            BYTE answer[15] = {request[0], request[1], 0, 0, 0, 9, request[6], 3, 6, 0, 0x53, 0, 0, 0, 0};
            for (int i = 0; i <= 6; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                answer[1] = BYTE(request[1] + (i < 6 ? 1 : 0));
                if (send(fd, answer, sizeof answer, MSG_NOSIGNAL) != sizeof answer)
                    break;
            }
        },
        reply, &error));
    EXPECT_EQ(error, ETIMEDOUT + CModuleLink::kSocketErrorBase);
    EXPECT_EQ(sink.log.Find(u"Get Machine type1/version1->Connection Error(Receive) : "), 0) << sink.log.ToUtf8();
}

// An answer with the request's transaction id but from another unit is not
// the module's: it is passed over and the unit's own answer taken.
TEST(ModuleLinkTest, AnAnswerFromAnotherUnitIsPassedOver)
{
    RecordingSink sink;
    BYTE reply[CModBus::kTcpFrameMax];
    int error = -1;
    EXPECT_TRUE(ReadMachineTypeFromPeer(
        sink, 1,
        [](int fd, const BYTE* request) {
            // Registers 210..212: a series 0x21 module at the next unit, then the asked unit's 0x53.
            const BYTE other[15] = {request[0], request[1], 0, 0, 0, 9, BYTE(request[6] + 1), 3, 6, 0x21, 0x88};
            const BYTE own[15] = {request[0], request[1], 0, 0, 0, 9, request[6], 3, 6, 0x53, 0x88};
            send(fd, other, sizeof other, MSG_NOSIGNAL);
            send(fd, own, sizeof own, MSG_NOSIGNAL);
            BYTE end;
            recv(fd, &end, 1, 0); // until the client closes
        },
        reply, &error))
        << sink.log.ToUtf8();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(reply[6], 1);
    EXPECT_EQ(reply[9], 0x53);
}

TEST(ModuleLinkTest, BaudTable)
{
    const auto table = CModuleLink::BuildBaudTable();
    ASSERT_EQ(table.size(), 13u);
    EXPECT_EQ(table.at(0), 1200);
    EXPECT_EQ(table.at(4), 14400);
    EXPECT_EQ(table.at(9), 115200);
    EXPECT_EQ(table.at(12), 921600);
}

} // namespace
