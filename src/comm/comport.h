// A serial port for Modbus RTU through termios: opened exclusively,
// configured with any of the baud table's rates (custom rates through
// termios2), read one frame at a time where a silence of 3.5 characters ends
// the frame. Every wait can be ended early by a stop descriptor (an eventfd
// or pipe that turns readable). Used by one thread at a time.
#pragma once

#include "platform/afx.h"

class CComPort {
public:
    // name: a device path ("/dev/ttyUSB0"), opened as it stands, or "COMn",
    // which stands for /dev/ttyS<n-1> (see DevicePath).
    explicit CComPort(const CString& name);
    ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // The device a port name opens: "COMn" (n >= 1, any case) maps to
    // /dev/ttyS<n-1>, the name of the n-th serial port under Linux; any
    // other name is taken as the path.
    static CString DevicePath(const CString& name);
    // t3.5 in ms for a baud rate: 35000 / baud rounded up, at least 5.
    static UINT GapForBaud(int baud);

    // Closes the port if open, then opens and configures it. dataBits 7 or
    // 8; parity 0 none, 1 odd, 2 even; stopBits 0 one, 2 two. FALSE with
    // GetLastError() set when the device cannot be opened (EBUSY when another
    // program holds it) or a setting was not taken; the port is then closed.
    BOOL Open(int baud, int dataBits, int parity, int stopBits);
    // Applies the settings to the open port and reads them back; a setting
    // the device does not take is refused (EINVAL) and closes the port.
    BOOL Configure(int baud, int dataBits, int parity, int stopBits);
    void Close();

    // Reads one frame into buf: waits up to firstByteTimeoutMs (-1 without
    // end) for its first byte, then takes bytes until the line stays idle for
    // the gap. The number of bytes, or 0 with *error: 0 nothing came in
    // time, ECANCELED the stop descriptor turned readable, EMSGSIZE the frame
    // did not fit (it was read until the line went idle and dropped), else
    // the system's error (EIO when the device went away).
    int Read(BYTE* buf, int capacity, int* error, int firstByteTimeoutMs, int stopFd = -1);
    // Discards whatever waits in both directions, then writes the frame
    // within timeoutMs. FALSE with *error (ETIMEDOUT, ECANCELED or the
    // system's error).
    BOOL Write(const BYTE* frame, int length, int* error, int timeoutMs = 1000, int stopFd = -1);

    BOOL IsOpen() const { return m_fd >= 0; }
    int GetFd() const { return m_fd; }
    UINT GetGap() const { return m_nGap; }
    int GetLastError() const { return m_nLastError; }
    // The last Open failed because the device refused the line settings.
    BOOL SettingsRefused() const { return m_bSettingsRefused; }

private:
    // Waits for events on the port or the stop descriptor: 1 port ready,
    // 0 time-out, -1 error or stop (errno / m_nLastError set).
    int WaitPort(short events, int timeoutMs, int stopFd, int* error);

    UINT m_nGap = 5;
    int m_fd = -1;
    int m_nLastError = 0;
    BOOL m_bSettingsRefused = FALSE;
    CString m_strName;
};
