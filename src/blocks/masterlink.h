// How a Modbus master block's simulation step reaches the link its request
// goes over: one of the three COM slots of the serial masters or one of the
// seven remote Modbus TCP peers. The simulation implements it; a block sees
// no ring, worker, port or socket, and never waits on one.
#pragma once

#include "platform/types.h"

class CBlockObj;

enum class MasterLinkKind {
    Serial, // COM slots 0 to 2
    Tcp,    // remote peers 0 to 6
};

constexpr int MASTER_SERIAL_SLOTS = 3;
constexpr int MASTER_TCP_PEERS = 7;

// One slot or peer with its ring of master blocks. All calls come from the
// user-interface thread, which alone moves the ring's current entry.
class IModbusMasterLink {
public:
    virtual ~IModbusMasterLink() = default;
    // A worker thread serves this slot or peer.
    virtual BOOL HasWorker() const = 0;
    // Serial: the slot's port exists and is open. TCP: the socket exists and is connected.
    virtual BOOL IsLinkOpen() const = 0;
    // The block whose turn it is; null for an empty ring.
    virtual CBlockObj* GetCurrentEntry() const = 0;
    // The current entry gives up its turn: the next block of the ring has it.
    virtual void PassTurn() = 0;
    // Signals the worker's trigger event; nothing without a worker.
    virtual void Trigger() = 0;
};
