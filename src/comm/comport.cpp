// termios2 (asm/termbits.h) cannot share a translation unit with glibc's
// <termios.h>: every terminal call here is an ioctl.
#include "comm/comport.h"

#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The steady clock keeps the deadlines of WaitPort and Write right when the system time is set
// during a wait.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A driver may round a custom rate to what its clock divides to.
bool SpeedTaken(speed_t asked, speed_t got) { return std::llabs((long long)asked - (long long)got) * 50 <= (long long)asked; }

} // namespace

CComPort::CComPort(const CString& name) : m_strName(name) {}

CComPort::~CComPort() { Close(); }

CString CComPort::DevicePath(const CString& name)
{
    if (name.GetLength() > 3 && name.Left(3).CompareNoCase(u"COM") == 0) {
        const CString digits = name.Mid(3);
        // SpanIncluding gives the leading run of digits, so it equals the whole only when nothing
        // else follows. Four digits at most keep the number well inside an int. "COM3" gives
        // /dev/ttyS2, while "COM0", "COM" and "COM12345" are returned unchanged and taken as
        // paths.
        if (digits.SpanIncluding(u"0123456789") == digits && digits.GetLength() <= 4) {
            const int n = Utf16ToInt(digits);
            if (n >= 1)
                return CString::Formatted(u"/dev/ttyS%d", n - 1);
        }
    }
    return name;
}

UINT CComPort::GapForBaud(int baud)
{
    if (baud <= 0)
        return 5;
    // Adding baud - 1 rounds the division up: 2400 baud gives 37399 / 2400 = 15 ms, 9600 gives 4,
    // which the next line raises to 5.
    const UINT gap = static_cast<UINT>((35000 + baud - 1) / baud);
    return gap < 5 ? 5 : gap;
}

BOOL CComPort::Open(int baud, int dataBits, int parity, int stopBits)
{
    Close();
    m_bSettingsRefused = FALSE;
    const std::string path = DevicePath(m_strName).ToUtf8();
    // O_NONBLOCK keeps open from waiting for a carrier and makes a full output buffer answer
    // EAGAIN, which Write turns into a timed wait. O_NOCTTY keeps the port from becoming the
    // controlling terminal. O_CLOEXEC keeps a started program from inheriting the descriptor and,
    // with it, the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_nLastError = errno;
        return FALSE;
    }
    // Exclusive as a Windows port is: a port another program holds is refused.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it. A lock held elsewhere shows as
        // EWOULDBLOCK and is reported as EBUSY.
        m_nLastError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return FALSE;
    }
    // The lock binds only programs that ask for it; TIOCEXCL makes a plain open by another
    // unprivileged program fail as well.
    ioctl(fd, TIOCEXCL);
    // The descriptor is stored before Configure runs, since Configure works on m_fd and closes it
    // through Close when a setting is refused.
    m_fd = fd;
    return Configure(baud, dataBits, parity, stopBits);
}

BOOL CComPort::Configure(int baud, int dataBits, int parity, int stopBits)
{
    if (m_fd < 0) {
        m_nLastError = EBADF;
        return FALSE;
    }
    // The error comes in as an argument, so errno is captured before the calls in Close can change
    // it.
    auto refuse = [this](int error) {
        m_nLastError = error;
        Close();
        return FALSE;
    };
    if (baud <= 0 || (dataBits != 7 && dataBits != 8))
        return refuse(EINVAL);
    // Bytes received under the earlier settings would be misread as part of the next frame.
    ioctl(m_fd, TCFLSH, TCIOFLUSH);
    termios2 t{};
    if (ioctl(m_fd, TCGETS2, &t) != 0)
        return refuse(errno);
    // Raw bytes: no echo, no line editing, no translation, no flow control.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // BOTHER tells the driver to take the rate as a plain number from c_ospeed instead of a coded
    // constant. CLOCAL ignores the carrier line and CREAD turns the receiver on.
    t.c_cflag |= CLOCAL | CREAD | BOTHER | (dataBits == 7 ? CS7 : CS8);
    if (parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (parity != 0)
        t.c_cflag |= PARENB;
    if (stopBits != 0)
        t.c_cflag |= CSTOPB;
    t.c_cflag &= ~(CBAUD << IBSHIFT); // the input rate follows the output rate
    t.c_ispeed = t.c_ospeed = static_cast<speed_t>(baud);
    // With both at 0 a read on an idle line returns 0 at once. Read therefore calls it only after
    // poll has reported input, where 0 can be taken as a lost device.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (ioctl(m_fd, TCSETS2, &t) != 0) {
        m_bSettingsRefused = TRUE;
        return refuse(errno);
    }
    // What the device took must be what was asked (a pseudo-terminal, for
    // one, keeps neither parity nor 7 data bits).
    termios2 back{};
    if (ioctl(m_fd, TCGETS2, &back) != 0)
        return refuse(errno);
    const tcflag_t framing = CSIZE | PARENB | PARODD | CSTOPB;
    // The drivers may accept the request and still leave parts of it out, hence the comparison.
    // The rate has a tolerance of one fiftieth: for 115200 a difference of up to 2304 passes.
    // SettingsRefused lets a caller tell this case from a port that did not open.
    if ((back.c_cflag & framing) != (t.c_cflag & framing) || !SpeedTaken(t.c_ospeed, back.c_ospeed)) {
        m_bSettingsRefused = TRUE;
        return refuse(EINVAL);
    }
    // DTR and RTS up; a pseudo-terminal has no modem lines (ENOTTY).
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(m_fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY)
        return refuse(errno);
    // Drops what arrived while the settings and the modem lines were changing, so that the first
    // Read does not start with it.
    ioctl(m_fd, TCFLSH, TCIOFLUSH);
    // Read ends a frame by this gap, so it has to follow each change of the baud rate.
    m_nGap = GapForBaud(baud);
    m_nLastError = 0;
    return TRUE;
}

void CComPort::Close()
{
    if (m_fd < 0)
        return;
    int lines = TIOCM_DTR;
    ioctl(m_fd, TIOCMBIC, &lines);
    // Output still queued is thrown away; otherwise close could wait for it to drain.
    ioctl(m_fd, TCFLSH, TCIOFLUSH);
    ::close(m_fd); // releases the lock too
    m_fd = -1;
}

int CComPort::WaitPort(short events, int timeoutMs, int stopFd, int* error)
{
    pollfd p[2] = {{m_fd, events, 0}, {stopFd, POLLIN, 0}};
    const int count = stopFd >= 0 ? 2 : 1;
    // A fixed end time, not a duration: a poll interrupted by a signal resumes with the time left
    // instead of starting over. A negative time-out waits without end and leaves this value
    // unused.
    const long long end = timeoutMs < 0 ? 0 : NowMs() + timeoutMs;
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const long long left = end - NowMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        const int n = poll(p, count, wait);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return -1;
        }
        if (n == 0)
            return 0;
        // The stop descriptor is tested first, so a stop wins over data that arrived in the same
        // poll. It is not read here and stays readable for its owner.
        if (count == 2 && (p[1].revents & POLLIN)) {
            *error = ECANCELED;
            return -1;
        }
        if (p[0].revents & (POLLERR | POLLNVAL)) {
            *error = EIO;
            return -1;
        }
        // Input is tested before POLLHUP, so bytes that were buffered when the line hung up are
        // still delivered.
        if (p[0].revents & events)
            return 1;
        if (p[0].revents & POLLHUP) {
            *error = EIO;
            return -1;
        }
    }
}

int CComPort::Read(BYTE* buf, int capacity, int* error, int firstByteTimeoutMs, int stopFd)
{
    *error = 0;
    if (m_fd < 0) {
        *error = EBADF;
        return 0;
    }
    int total = 0;
    BOOL dropped = FALSE;
    int wait = firstByteTimeoutMs;
    for (;;) {
        // The first pass waits for the start of a frame, the later ones only for the gap. A
        // time-out ends the loop in both cases: total is 0 when nothing came and the frame's
        // length otherwise.
        const int ready = WaitPort(POLLIN, wait, stopFd, error);
        if (ready < 0)
            return 0;
        if (ready == 0)
            break; // no first byte in time, or the gap after the last
        BYTE scratch[256];
        // Once buf is full the rest of the frame goes into scratch, so the next Read does not
        // begin with its tail. With capacity 8 a frame of 10 bytes stores 8, drops 2 and ends in
        // EMSGSIZE; one of exactly 8 is returned whole.
        BYTE* into = total < capacity ? buf + total : scratch;
        const size_t room = total < capacity ? size_t(capacity - total) : sizeof scratch;
        const ssize_t n = ::read(m_fd, into, room);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            *error = errno;
            // Bytes already taken are given up: an error never returns part of a frame.
            return 0;
        }
        if (n == 0) { // the device has gone
            *error = EIO;
            return 0;
        }
        if (total < capacity)
            total += static_cast<int>(n);
        else
            dropped = TRUE;
        wait = static_cast<int>(m_nGap);
    }
    if (dropped) {
        *error = EMSGSIZE;
        return 0;
    }
    return total;
}

BOOL CComPort::Write(const BYTE* frame, int length, int* error, int timeoutMs, int stopFd)
{
    *error = 0;
    if (m_fd < 0) {
        *error = EBADF;
        return FALSE;
    }
    // A late answer to an earlier request must not pass for this one's.
    ioctl(m_fd, TCFLSH, TCIOFLUSH);
    // One deadline covers the whole frame, however many partial writes it takes.
    const long long end = NowMs() + timeoutMs;
    int sent = 0;
    while (sent < length) {
        const ssize_t n = ::write(m_fd, frame + sent, size_t(length - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        // EAGAIN means that the output buffer is full; it falls through to the wait below, as an
        // interrupted call does.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            *error = errno;
            return FALSE;
        }
        const long long left = end - NowMs();
        if (left <= 0) {
            *error = ETIMEDOUT;
            return FALSE;
        }
        const int ready = WaitPort(POLLOUT, static_cast<int>(left), stopFd, error);
        if (ready < 0)
            return FALSE;
        if (ready == 0) {
            *error = ETIMEDOUT;
            return FALSE;
        }
    }
    // All bytes have been handed to the driver, which may still be sending them. A length of 0
    // arrives here after the flush alone.
    return TRUE;
}
