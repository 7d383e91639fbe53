// How a Modbus master block's simulation step reaches the link its request
// goes over: one of the three COM slots of the serial masters or one of the
// seven remote Modbus TCP peers. The simulation implements it; a block sees
// no ring, worker, port or socket, and never waits on one.
#pragma once

#include "platform/afx.h"

class CBlockObj;
class IBlockView;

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

// The request of a Modbus master block, as the block stores it.
struct ModbusMasterRequest {
    BOOL bWriteKind = FALSE; // a Modbus Write block (814, 829)
    BYTE nSlaveAddress = 1;
    BYTE nFunction = 1;
    BYTE nWriteMode = 0; // 0 Auto: local blocks; 1 Manual: the two constants
    WORD wRegister = 0;
    WORD wCount = 1;
    WORD wLocalOffset = 0;
    int nLocalArea = 0;
    CString strConstant1;
    CString strConstant2;
};

// A Modbus master block as the simulation's links see it: which slot or
// peer's ring it joins, its request, and the result a finished request
// gives it. User-interface thread only.
class IModbusMasterBlock {
public:
    virtual ~IModbusMasterBlock() = default;
    virtual MasterLinkKind GetMasterLinkKind() const = 0;
    // The COM slot or remote peer; -1 when the block names none (no ring).
    virtual int GetMasterLinkIndex() const = 0;
    virtual void GetMasterRequest(ModbusMasterRequest* request) const = 0;
    // Requests made since the block was last enabled.
    virtual int GetMasterRequestCount() const = 0;
    // Q takes the result; a request that went out counts.
    virtual void ApplyRequestResult(IBlockView* view, BOOL success, BOOL requestMade) = 0;
};
