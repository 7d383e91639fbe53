// The online test's link to the running module, without windows: the check
// at its start that the module answers and runs, and the link the Monitor
// bar holds while it polls, one poll at a time.
#pragma once

#include "comm/deviceops.h"
#include "simulation/onlinepoll.h"

#include <memory>
#include <vector>

class CDiagramViewBase;

// The view in online test, null when none: one at a time.
extern CDiagramViewBase* g_pOnlineTestView;

// Over the chosen link (the configuration dialog first when it lacks its
// port or address): TRUE when the module answers and its mode register's
// low byte says it runs. Every failure has logged its text and shown its box.
BOOL CheckModuleForOnlineTest(CDeviceSession& session);

class COnlineMonitor {
public:
    explicit COnlineMonitor(CDeviceSession& session);
    ~COnlineMonitor();
    COnlineMonitor(const COnlineMonitor&) = delete;
    COnlineMonitor& operator=(const COnlineMonitor&) = delete;

    // Opens the chosen link and checks that the module runs (a stopped one
    // is asked for once over the serial link); TRUE when the link is held.
    BOOL Start();
    // Closes the port or the socket.
    void Release();
    BOOL IsHolding() const { return m_bHolding; }
    BOOL IsPolling() const { return m_bPolling; }

    // Result of a tick that found the previous poll still running (its box
    // open): ticks are skipped, never queued.
    static constexpr int kSkipped = -100;
    // One poll over the held link into the run list; 0, kSkipped, or the
    // failed read's code. A serial send or receive failure shows the cable
    // box; a failed Modbus TCP poll connects anew before the next one.
    int Poll(const std::vector<CBlockObj*>& runList, IPollBars* bars, IBlockView* view);

private:
    BOOL StartSerial();
    BOOL StartTcp();
    BOOL Connect();

    CDeviceSession& m_session;
    PollLink m_link = PollLink::Serial;
    std::unique_ptr<CTcpClientSocket> m_pSocket;
    WORD m_wTransaction = 0;
    BOOL m_bHolding = FALSE;
    BOOL m_bPolling = FALSE;
    BOOL m_bReconnect = FALSE;
};
