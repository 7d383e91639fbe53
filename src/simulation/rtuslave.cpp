/*
 * Answers Modbus RTU requests on a serial port from a worker thread, with the data behind
 * IModbusSlaveData. Start tries the port and launches Loop, which waits for a frame, validates it,
 * builds the answer in the same buffer and writes it back. The thread's stop event is watched in
 * the waits, reads and writes, so Stop can join the worker before it closes the port. Problems are
 * reported through SetCommMessage.
 */
#include "simulation/rtuslave.h"

#include "comm/modbus.h"
#include "comm/modbusslave.h"
#include "document/zoreldoc.h"
#include "platform/stringtable.h"
#include "simulation/commmessages.h"

#include <cerrno>
#include <poll.h>

// Turns the record's list indexes into port values; entries 1 and 4 are not used. For example v[3]
// = 3 gives 9600 baud, v[6] = 0 gives 7 data bits, and any v[5] other than 0 or 1 means even
// parity.
SerialSlotSettings SerialSlotSettings::FromRecord(const CommPortRecord& record)
{
    const int* v = record.nValues;
    SerialSlotSettings s;
    s.nModel = v[0];
    s.nStation = v[2];
    s.nBaud = BaudRateFromIndex(v[3]);
    s.nParity = v[5] == 0 ? 0 : v[5] == 1 ? 1 : 2;
    s.nDataBits = v[6] == 0 ? 7 : 8;
    s.nStopBits = v[7] == 0 ? 0 : 2;
    s.nTimeoutMs = v[8];
    s.nPollDelayMs = v[9];
    s.bLowByteFirst = v[10] == 1;
    s.strPort = record.strPort;
    return s;
}

int BaudRateFromIndex(int index)
{
    static const int kRates[13] = {1200, 2400, 4800, 9600, 14400, 19200, 28800,
                                   38400, 57600, 115200, 230400, 460800, 921600};
    return index >= 0 && index < 13 ? kRates[index] : -1;
}

CString CableHintText()
{
    if (const char16_t* text = AfxLookupString(650))
        return text;
    return u"Please check if cable connects between Devices, ComPort is selected correctly, and Device address matches!";
}

CRtuSlaveWorker::CRtuSlaveWorker(const SerialSlotSettings& settings, IModbusSlaveData* data)
    : m_settings(settings), m_pData(data), m_port(settings.strPort), m_thread(this)
{
    // The thread's index carries the station number; Loop reads it back as a byte.
    m_thread.m_nIndex = settings.nStation;
}

CRtuSlaveWorker::~CRtuSlaveWorker() { Stop(); }

BOOL CRtuSlaveWorker::OpenPort(BOOL reopen)
{
    if (m_port.Open(m_settings.nBaud, m_settings.nDataBits, m_settings.nParity, m_settings.nStopBits))
        return TRUE;
    if (reopen)
        SetCommMessage(m_settings.strPort + u" fail to open, " + CableHintText() + u"\n");
    else
        SetCommMessage(m_settings.strPort + u" is not ready or is opened already!\n");
    return FALSE;
}

void CRtuSlaveWorker::Start()
{
    if (m_bStarted)
        return;
    // Never cleared, so an object starts its worker once at most, even after Stop.
    m_bStarted = TRUE;
    OpenPort(FALSE);
    if (m_thread.CreateThread(TRUE))
        m_thread.ResumeThread();
}

void CRtuSlaveWorker::Stop()
{
    // The join comes first because the worker uses m_port without a lock.
    m_thread.StopAndJoin();
    m_port.Close();
}

UINT CRtuSlaveWorker::ThreadProc(CMyThread* thread) { return static_cast<Thread*>(thread)->pOwner->Loop(); }

UINT CRtuSlaveWorker::Loop()
{
    const int stopFd = m_thread.m_hStop.GetFd();
    const BYTE station = static_cast<BYTE>(m_thread.m_nIndex);
    BYTE frame[CModBus::kRtuFrameMax];
    for (;;) {
        if (!m_port.IsOpen()) {
            SetCommMessage(CString::Formatted(u"Comport %s is not ready or is opened already\n", m_settings.strPort));
            // Waits on the stop event instead of sleeping, so Stop need not sit out the interval.
            if (m_thread.WaitWork(kReopenEveryMs) == WORK_STOP)
                return 0;
            OpenPort(TRUE);
            continue;
        }
        const int ready = m_thread.WaitStopOr(m_port.GetFd(), POLLIN);
        if (ready == WORK_STOP)
            return 0;
        int error = 0;
        // No bytes with no error is not a failure: the loop just waits again. ECANCELED means that
        // the stop event ended the read.
        const int length = m_port.Read(frame, sizeof frame, &error, 0, stopFd);
        if (length == 0) {
            if (error == ECANCELED)
                return 0;
            if (error == EMSGSIZE)
                continue; // longer than any request: dropped
            if (error != 0) {
                // The device has gone (unplugged, its other end closed).
                SetCommMessage(u"Serial Receive Failed\n");
                return 0;
            }
            continue;
        }
        // Negative means no reply at all, zero means a request to carry out, and a positive value
        // is the length of an answer already in frame.
        int answer = CModBus::ValidateSlaveRequest(frame, length, station);
        if (answer < 0)
            continue;
        if (answer == 0)
            answer = CModBus::BuildSlaveResponse(frame, m_pData);
        // A failed write other than a stop only leaves a message, and the worker goes on with the
        // next request.
        if (!m_port.Write(frame, answer, &error, 1000, stopFd)) {
            if (error == ECANCELED)
                return 0;
            if (error == ETIMEDOUT)
                SetCommMessage(u"I/O Pending and Sending Timeout\n");
            else
                SetCommMessage(CString::Formatted(u"Sending Error, ErrorCode = %d\n", error));
        }
    }
}
