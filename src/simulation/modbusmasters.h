// The program's Modbus master blocks during simulation: one link per COM slot
// set to Master and per remote Modbus TCP peer, each with the ring of its
// blocks and a worker thread that performs one block's request at a time.
// The worker touches no block: a trigger hands it a copy of the request (the
// data of an Auto write read on the user-interface thread), and what it
// brings back (Q, the counter, read values) waits for the next scan, which
// applies it and moves the ring on.
#pragma once

#include "blocks/masterlink.h"
#include "comm/comport.h"
#include "comm/tcpclient.h"
#include "simulation/mythread.h"
#include "simulation/rtuslave.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CBlockObj;
class CZorelDoc;
class IBlockView;

// The document's blocks by number, for the local blocks of the requests.
class CLocalBlocks {
public:
    explicit CLocalBlocks(CZorelDoc* doc) : m_pDoc(doc) {}
    // Rebuilds the map when the block list has changed.
    void Refresh();
    CBlockObj* Find(int number) const;

private:
    CZorelDoc* m_pDoc;
    std::unordered_map<int, CBlockObj*> m_map;
    int m_nCount = -1;
};

// The request of one master block, copied on the user-interface thread.
struct MasterJob {
    CBlockObj* pBlock = nullptr; // names the block; the worker never uses it
    int nBlock = 0;              // block number - 9000, for the messages
    BOOL bWriteKind = FALSE;     // a Modbus Write block (the messages say so)
    BYTE nSlave = 1;
    BYTE nFunction = 1;
    WORD wRegister = 0;
    WORD wCount = 1;
    int nLocalFirst = -1; // number of the first local block; -1 none
    BOOL bValid = FALSE;  // FALSE: no frame can carry it (its count)
    std::vector<BYTE> data; // what a write sends, in line order
};

// What the worker brings back.
struct MasterOutcome {
    CBlockObj* pBlock = nullptr;
    BOOL bDone = FALSE; // FALSE: nothing went out (poll delay); the turn stays
    BOOL bSuccess = FALSE;
    BOOL bRequestMade = FALSE;
    std::vector<BYTE> readData; // the data bytes of a valid read answer
};

// "0" ... "9" and "A" ... "F" from the last character backwards; any other
// character adds nothing (its place still counts).
WORD ParseHexConstant(const CString& text);

class CModbusMasterLink : public IModbusMasterLink {
public:
    CModbusMasterLink(CLocalBlocks* locals, BOOL lowByteFirst);
    ~CModbusMasterLink() override;
    CModbusMasterLink(const CModbusMasterLink&) = delete;
    CModbusMasterLink& operator=(const CModbusMasterLink&) = delete;

    // ---- user-interface thread
    void AddToRing(CBlockObj* block) { m_ring.push_back(block); }
    void StartWorker();
    // Stops and joins the worker; the derived link then closes its port or socket.
    virtual void StopWorker();
    // At the start of a scan: the outcome of the last request goes into its
    // block and the ring moves on.
    void ApplyDelivered(IBlockView* view);

    BOOL HasWorker() const override;
    BOOL IsLinkOpen() const override { return m_bOpen.load(std::memory_order_acquire); }
    CBlockObj* GetCurrentEntry() const override;
    void PassTurn() override;
    void Trigger() override;

protected:
    // ---- worker thread
    virtual void OnWorkerStart() {}
    // The link is closed: try to open or connect it (at most once per poll delay).
    virtual void OpenLink() = 0;
    // The link is open: one request.
    virtual void Serve(const MasterJob& job, MasterOutcome* outcome) = 0;
    // The message for a request no frame can carry.
    virtual CString InvalidRequestText(const MasterJob& job) const = 0;

    void SetOpen(BOOL open) { m_bOpen.store(open != FALSE, std::memory_order_release); }
    int StopFd() const { return m_thread.m_hStop.GetFd(); }
    void PutRegister(BYTE* p, WORD value) const;
    WORD GetRegister(const BYTE* p) const;

    struct Thread : CMyThread {
        explicit Thread(CModbusMasterLink* owner) : CMyThread(&CModbusMasterLink::ThreadProc), pOwner(owner) {}
        CModbusMasterLink* pOwner;
    };
    Thread m_thread;

private:
    static UINT ThreadProc(CMyThread* thread);
    UINT Loop();
    // FALSE when the request cannot be sent (a count beyond what a frame carries).
    BOOL PrepareJob(CBlockObj* block, MasterJob* job);
    void ApplyRead(const MasterJob& job, const MasterOutcome& outcome);

    CLocalBlocks* m_pLocals;
    BOOL m_bLowByteFirst;
    std::vector<CBlockObj*> m_ring;
    size_t m_nCurrent = 0;
    BOOL m_bStarted = FALSE;
    BOOL m_bBusy = FALSE; // a request is out and its outcome not yet applied
    MasterJob m_lastJob;  // the request that is out

    std::mutex m_lock; // m_job and m_outcome
    std::optional<MasterJob> m_job;
    std::optional<MasterOutcome> m_outcome;
    std::atomic<bool> m_bOpen{false};
};

// A COM slot set to Master.
class CRtuMasterLink : public CModbusMasterLink {
public:
    CRtuMasterLink(const SerialSlotSettings& settings, CLocalBlocks* locals);
    ~CRtuMasterLink() override;
    // Opens the port before the worker starts; a failure leaves its message.
    void OpenAtStart();
    void StopWorker() override;

protected:
    void OpenLink() override;
    void Serve(const MasterJob& job, MasterOutcome* outcome) override;
    CString InvalidRequestText(const MasterJob& job) const override;

private:
    CString Prefix(const MasterJob& job, BOOL writeText) const;
    void Fail(const CString& text);

    SerialSlotSettings m_settings;
    CComPort m_port;
    long long m_nLastPollMs = -1;
};

// A remote Modbus TCP peer of a module that is master (Device ID 0).
class CTcpMasterLink : public CModbusMasterLink {
public:
    struct Peer {
        DWORD dwAddress = 0;
        WORD wPort = 502;
        int nConnectTimeoutMs = 2000;
        int nResponseTimeoutMs = 2000;
        int nPollDelayMs = 0;
    };
    using LogSink = std::function<void(const std::string&)>;

    // log takes the start's connection error for the information window.
    CTcpMasterLink(const Peer& peer, CLocalBlocks* locals, LogSink log);
    ~CTcpMasterLink() override;
    void StopWorker() override;

protected:
    void OnWorkerStart() override;
    void OpenLink() override;
    void Serve(const MasterJob& job, MasterOutcome* outcome) override;
    CString InvalidRequestText(const MasterJob& job) const override;

private:
    CString Prefix(const MasterJob& job) const;
    CString ConnectionErrorText() const;
    BOOL ConnectNow();

    Peer m_peer;
    LogSink m_log;
    CTcpClientSocket m_socket;
    long long m_nLastPollMs = 0;
    BOOL m_bPollNow = TRUE;
    WORD m_wTransaction = 0;
};
