// What a diagram view owns of a simulation or online test it started: the
// serial and Modbus TCP worker threads with their ports and sockets, the
// Modbus TCP server, the synchronisation thread with an external I/O module
// and the pending worker text. The simulation gives the view one object that
// holds them; the view stops and frees them, in this order, when it goes.
#pragma once

#include "platform/afx.h"

class CZorelDoc;
class CZorelView;

class IViewRunTime {
public:
    virtual ~IViewRunTime() = default;
    // Each worker thread is stopped and joined before its port or socket closes.
    virtual void StopSerialWorkers() = 0;
    virtual void StopTcpWorkers() = 0;
    // The Modbus TCP server, when the document's network role makes it run.
    virtual void StopTcpServer(CZorelDoc* doc) = 0;
    virtual void StopSyncThread() = 0;
    // Empties the pending worker text under its lock.
    virtual void ClearPendingText() = 0;
    // The user-interface thread back at normal priority.
    virtual void RestoreThreadPriority() = 0;
    // The view's window is gone: the simulation and online-test view
    // pointers forget it and a simulation it ran ends.
    virtual void OnViewClosed(CZorelView* view) = 0;
};
