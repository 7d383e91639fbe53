#include "comm/tcpclient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CTcpClientSocket::~CTcpClientSocket() { Close(); }

CString CTcpClientSocket::FormatAddress(DWORD address)
{
    return CString::Formatted(u"%d.%d.%d.%d", int((address >> 24) & 0xFF), int((address >> 16) & 0xFF),
                              int((address >> 8) & 0xFF), int(address & 0xFF));
}

void CTcpClientSocket::Close()
{
    if (m_socket >= 0) {
        shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
    }
    m_socket = -1;
    m_bConnected = FALSE;
}

int CTcpClientSocket::Wait(short events, long long deadlineMs, int stopFd)
{
    pollfd p[2] = {{m_socket, events, 0}, {stopFd, POLLIN, 0}};
    const int count = stopFd >= 0 ? 2 : 1;
    for (;;) {
        const long long left = deadlineMs - NowMs();
        const int n = poll(p, count, left > 0 ? static_cast<int>(left) : 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_nLastError = errno;
            return -1;
        }
        if (n == 0) {
            m_nLastError = ETIMEDOUT;
            return 0;
        }
        if (count == 2 && (p[1].revents & POLLIN)) {
            m_nLastError = ECANCELED;
            return -1;
        }
        return 1; // errors and hang-ups show in the call that follows
    }
}

BOOL CTcpClientSocket::Connect(DWORD address, WORD port, int timeoutMs, int stopFd)
{
    Close();
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        m_nLastError = errno;
        return FALSE;
    }
    int on = 1;
    if (setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
        m_nLastError = errno;
        Close();
        return FALSE;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            m_nLastError = errno;
            Close();
            return FALSE;
        }
        if (Wait(POLLOUT, NowMs() + timeoutMs, stopFd) <= 0) {
            Close();
            return FALSE;
        }
        int error = 0;
        socklen_t len = sizeof error;
        getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error != 0) {
            m_nLastError = error;
            Close();
            return FALSE;
        }
    }
    m_nLastError = 0;
    m_bConnected = TRUE;
    return TRUE;
}

int CTcpClientSocket::Send(const BYTE* data, int length, int* sent, int timeoutMs, int stopFd)
{
    *sent = 0;
    if (m_socket < 0) {
        m_nLastError = ENOTCONN;
        return 4;
    }
    const long long deadline = NowMs() + timeoutMs;
    while (*sent < length) {
        const ssize_t n = send(m_socket, data + *sent, size_t(length - *sent), MSG_NOSIGNAL);
        if (n > 0) {
            *sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_nLastError = errno;
            return 4;
        }
        if (Wait(POLLOUT, deadline, stopFd) <= 0)
            return 4;
    }
    return 0;
}

int CTcpClientSocket::Receive(BYTE* buffer, int length, int* received, int timeoutMs, int stopFd)
{
    *received = 0;
    if (m_socket < 0) {
        m_nLastError = ENOTCONN;
        return 4;
    }
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        const ssize_t n = recv(m_socket, buffer, size_t(length), 0);
        if (n > 0) {
            *received = static_cast<int>(n);
            return 0;
        }
        if (n == 0) {
            m_nLastError = ECONNRESET;
            return 4;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_nLastError = errno;
            return 4;
        }
        if (Wait(POLLIN, deadline, stopFd) <= 0)
            return 4;
    }
}

int CTcpClientSocket::ReceiveExact(BYTE* buffer, int length, int* received, long long deadlineMs, int stopFd)
{
    while (*received < length) {
        int got = 0;
        const long long left = deadlineMs - NowMs();
        if (left <= 0) {
            m_nLastError = ETIMEDOUT;
            return 4;
        }
        if (Receive(buffer + *received, length - *received, &got, static_cast<int>(left), stopFd) != 0)
            return 4;
        *received += got;
    }
    return 0;
}

int CTcpClientSocket::ReceiveMbapFrame(BYTE* frame, int capacity, int* received, int timeoutMs, int stopFd)
{
    *received = 0;
    const long long deadline = NowMs() + timeoutMs;
    if (capacity < 8 || ReceiveExact(frame, 7, received, deadline, stopFd) != 0)
        return 4;
    const int length = (frame[4] << 8) | frame[5];
    if (frame[2] != 0 || frame[3] != 0 || length < 2 || length + 6 > capacity) {
        m_nLastError = EPROTO;
        return 4;
    }
    return ReceiveExact(frame, length + 6, received, deadline, stopFd);
}
