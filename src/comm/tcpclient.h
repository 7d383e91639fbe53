// A Modbus TCP client connection over POSIX sockets. Every call has a
// time-out, and every wait also ends when the stop descriptor (an eventfd or
// pipe the caller owns) turns readable, so a silent or slow peer can neither
// hang a caller nor keep a stopping thread waiting. Used by one thread at a time.
#pragma once

#include "platform/afx.h"

class CTcpClientSocket {
public:
    CTcpClientSocket() = default;
    ~CTcpClientSocket();
    CTcpClientSocket(const CTcpClientSocket&) = delete;
    CTcpClientSocket& operator=(const CTcpClientSocket&) = delete;

    // Connects to the IPv4 address (host order: 192 of 192.x.x.x in the top
    // byte) within timeoutMs; the Nagle delay is off. Closes an earlier
    // connection first. FALSE with GetLastErrorCode() (ECONNREFUSED,
    // ETIMEDOUT, ECANCELED for the stop ...).
    BOOL Connect(DWORD address, WORD port, int timeoutMs, int stopFd = -1);
    // Sends all length bytes within timeoutMs: 0, or 4 with the error kept
    // and *sent the bytes that went.
    int Send(const BYTE* data, int length, int* sent, int timeoutMs, int stopFd = -1);
    // Waits up to timeoutMs for bytes and takes what is there (one segment,
    // at most length): 0 with *received >= 1, or 4 (time-out ETIMEDOUT, the
    // peer closed ECONNRESET, or the system's error).
    int Receive(BYTE* buffer, int length, int* received, int timeoutMs, int stopFd = -1);
    // Receives one Modbus TCP frame, as its header says, within timeoutMs
    // for the whole frame: the 7 header bytes, then the length field's rest.
    // 0 with *received the frame's length; 4 on a time-out or a failed
    // receive (*received what came); EPROTO kept when the header is no
    // Modbus TCP (protocol id not 0, length below 2 or beyond capacity).
    int ReceiveMbapFrame(BYTE* frame, int capacity, int* received, int timeoutMs, int stopFd = -1);

    int GetLastErrorCode() const { return m_nLastError; }
    BOOL IsConnected() const { return m_bConnected; }
    // Shuts the connection down in both directions and closes it.
    void Close();

    // "a.b.c.d" of a host-order address.
    static CString FormatAddress(DWORD address);

private:
    // 1 ready, 0 time-out, -1 failure or stop (m_nLastError set).
    int Wait(short events, long long deadlineMs, int stopFd);
    int ReceiveExact(BYTE* buffer, int length, int* received, long long deadlineMs, int stopFd);

    int m_socket = -1;
    int m_nLastError = 0;
    BOOL m_bConnected = FALSE;
};
