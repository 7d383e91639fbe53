// The simulated module as a Modbus RTU slave on one of its COM slots: a
// worker thread that answers the requests arriving on the PC port the slot
// names, from the operand tables, and stays silent towards frames that are
// not its own.
#pragma once

#include "comm/comport.h"
#include "simulation/mythread.h"

#include <memory>

struct CommPortRecord;
class IModbusSlaveData;

// A COM slot's settings as the simulation uses them.
struct SerialSlotSettings {
    int nModel = 0; // 0 Slave, 1 Master, 2 ATP
    int nStation = 1;
    int nBaud = -1; // -1: the index is not in the baud table
    int nDataBits = 8;
    int nParity = 0; // 0 none, 1 odd, 2 even
    int nStopBits = 0; // 0 one, 2 two
    int nTimeoutMs = 200;
    int nPollDelayMs = 30;
    BOOL bLowByteFirst = FALSE;
    CString strPort;

    static SerialSlotSettings FromRecord(const CommPortRecord& record);
};

// The baud table: index 0 to 12 give 1200 ... 921600; -1 for other indexes.
int BaudRateFromIndex(int index);

// "Please check if cable connects ...": the hint behind the serial links' messages.
CString CableHintText();

class CRtuSlaveWorker {
public:
    CRtuSlaveWorker(const SerialSlotSettings& settings, IModbusSlaveData* data);
    ~CRtuSlaveWorker();
    CRtuSlaveWorker(const CRtuSlaveWorker&) = delete;
    CRtuSlaveWorker& operator=(const CRtuSlaveWorker&) = delete;

    // Opens the port (a failure leaves the message and lets the worker try
    // again) and starts the worker.
    void Start();
    // Stops and joins the worker, then closes the port.
    void Stop();
    BOOL HasEnded() const { return m_thread.HasEnded(); }

    // How long the worker waits before it tries a port again that would
    // not open.
    static constexpr int kReopenEveryMs = 1000;

private:
    static UINT ThreadProc(CMyThread* thread);
    UINT Loop();
    BOOL OpenPort(BOOL reopen);

    struct Thread : CMyThread {
        explicit Thread(CRtuSlaveWorker* owner) : CMyThread(&CRtuSlaveWorker::ThreadProc), pOwner(owner) {}
        CRtuSlaveWorker* pOwner;
    };

    SerialSlotSettings m_settings;
    IModbusSlaveData* m_pData;
    CComPort m_port;
    Thread m_thread;
    BOOL m_bStarted = FALSE;
};
