// The serial port on pseudo-terminal pairs: names, settings read back,
// exclusive opening, frames ended by the 3.5-character gap, and waits a stop
// descriptor ends.
#include "comm/comport.h"
#include "comm/ptypair.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

bool ProbeTermios2(int fd, unsigned* speed, unsigned* cflag);

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The other end of the cable, raw.
struct Peer {
    explicit Peer(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Peer() { close(fd); }
    void Send(const std::vector<BYTE>& bytes) { ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int fd;
};

TEST(ComPortTest, NamesAndGaps)
{
    const struct {
        const char16_t* name;
        const char16_t* path;
    } names[] = {{u"COM1", u"/dev/ttyS0"},     {u"com12", u"/dev/ttyS11"}, {u"COM0", u"COM0"},
                 {u"COM3x", u"COM3x"},         {u"/dev/ttyUSB0", u"/dev/ttyUSB0"}};
    for (const auto& n : names)
        EXPECT_EQ(CComPort::DevicePath(n.name), CString(n.path)) << CString(n.name).ToUtf8();
    const int gaps[][2] = {{1200, 30}, {2400, 15}, {9600, 5}, {115200, 5}, {921600, 5}};
    for (const auto& g : gaps)
        EXPECT_EQ(CComPort::GapForBaud(g[0]), UINT(g[1])) << g[0];
}

TEST(ComPortTest, EveryTableRateIsTakenAndWhatADeviceRefusesClosesThePort)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    CComPort port(CString(pair.a.c_str()));
    for (int baud : {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400, 460800, 921600}) {
        ASSERT_TRUE(port.Open(baud, 8, 0, 0)) << baud << " " << port.GetLastError();
        unsigned speed = 0, cflag = 0;
        ASSERT_TRUE(ProbeTermios2(port.GetFd(), &speed, &cflag));
        EXPECT_EQ(speed, unsigned(baud));
        EXPECT_EQ(port.GetGap(), CComPort::GapForBaud(baud));
    }
    ASSERT_TRUE(port.Open(9600, 8, 0, 2));
    // A pseudo-terminal keeps neither parity nor 7 data bits.
    EXPECT_FALSE(port.Open(9600, 8, 2, 0));
    EXPECT_EQ(port.GetLastError(), EINVAL);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Open(9600, 7, 0, 0));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Open(-1, 8, 0, 0));
    CComPort missing(u"/nonexistent/tty");
    EXPECT_FALSE(missing.Open(9600, 8, 0, 0));
    EXPECT_EQ(missing.GetLastError(), ENOENT);
}

TEST(ComPortTest, APortHeldByAnotherIsRefusedUntilItCloses)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    CComPort first(CString(pair.a.c_str())), second(CString(pair.a.c_str()));
    ASSERT_TRUE(first.Open(9600, 8, 0, 0));
    EXPECT_FALSE(second.Open(9600, 8, 0, 0));
    EXPECT_EQ(second.GetLastError(), EBUSY);
    first.Close();
    EXPECT_TRUE(second.Open(9600, 8, 0, 0));
}

TEST(ComPortTest, FramesEndAtTheGapAndOversizedOnesAreDropped)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    CComPort port(CString(pair.a.c_str()));
    // 150 baud: a gap of 234 ms, so a sender thread held up on a busy
    // machine still keeps its two pieces within one frame.
    ASSERT_TRUE(port.Open(150, 8, 0, 0));
    ASSERT_EQ(port.GetGap(), 234u);
    Peer peer(pair.b);
    BYTE buf[256];
    int error = -1;

    // Nothing comes: 0 after the first-byte time-out, no error.
    auto t0 = Clock::now();
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 100), 0);
    EXPECT_EQ(error, 0);
    EXPECT_GE(MsSince(t0), 90);

    // A frame in two pieces closer than the gap is one frame; a pause longer
    // than the gap starts the next.
    std::thread sender([&peer] {
        peer.Send({1, 3, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        peer.Send({0, 0, 1, 0x84, 0x0A});
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        peer.Send({9, 9});
    });
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 20000), 8);
    EXPECT_EQ(buf[7], 0x0A);
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 20000), 2);
    sender.join();

    // 300 bytes do not fit 256: read to the end, dropped; the next frame is whole.
    peer.Send(std::vector<BYTE>(300, 0x55));
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 20000), 0);
    EXPECT_EQ(error, EMSGSIZE);
    peer.Send({7, 7, 7});
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 20000), 3);

    // A write first throws away what waits unread (a late answer).
    peer.Send({0xEE, 0xEE});
    // Until both wait at the port, however slowly the relay runs.
    int waiting = 0;
    pollfd ready{port.GetFd(), POLLIN, 0};
    for (int k = 0; k < 100 && waiting < 2 && poll(&ready, 1, 20000) == 1; ++k)
        ASSERT_EQ(ioctl(port.GetFd(), FIONREAD, &waiting), 0);
    ASSERT_EQ(waiting, 2);
    const BYTE request[] = {1, 2, 3};
    ASSERT_TRUE(port.Write(request, 3, &error));
    BYTE got[3] = {};
    ASSERT_EQ(read(peer.fd, got, 3), 3);
    EXPECT_EQ(got[2], 3);
    peer.Send({4, 5});
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 20000), 2);
    EXPECT_EQ(buf[0], 4);
}

TEST(ComPortTest, TheStopDescriptorEndsAWait)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    CComPort port(CString(pair.a.c_str()));
    ASSERT_TRUE(port.Open(9600, 8, 0, 0));
    const int stop = eventfd(0, EFD_CLOEXEC);
    std::thread setter([stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const uint64_t one = 1;
        (void)!write(stop, &one, sizeof one);
    });
    BYTE buf[16];
    int error = 0;
    const auto t0 = Clock::now();
    EXPECT_EQ(port.Read(buf, sizeof buf, &error, 10000, stop), 0);
    EXPECT_EQ(error, ECANCELED);
    EXPECT_LT(MsSince(t0), 5000);
    setter.join();
    close(stop);
}

} // namespace
