/*
 * Lets the Modbus master blocks of a ring take turns on one connection, serial or TCP, whose slow
 * I/O runs on a worker thread. Trigger copies the current block's request and local values into a
 * job and wakes the worker. The worker opens the link or serves the job, then leaves an outcome,
 * which ApplyDelivered writes back to the blocks before it passes the turn. The job and outcome
 * slots are the hand-over points under m_lock, and m_bBusy keeps a second job from starting until
 * the outcome is collected. The worker must be joined before its port or socket is closed.
 */
#include "simulation/modbusmasters.h"

#include "blocks/connectors.h"
#include "comm/modbus.h"
#include "document/zoreldoc.h"
#include "simulation/commmessages.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The steady clock does not jump when the system time is set, so poll delays stay right. Only
// differences between two values mean anything.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CString SystemText(int code)
{
    char buf[256];
    // The returned pointer is used, not buf: the GNU strerror_r may return a static text and leave
    // buf untouched.
    return CString(strerror_r(code, buf, sizeof buf));
}

CString HexBytes(const BYTE* bytes, int count)
{
    CString text;
    for (int i = 0; i < count; ++i)
        text.AppendFormat(u"%02x ", unsigned(bytes[i]));
    return text;
}

BOOL IsWriteFunction(BYTE fc) { return fc == 5 || fc == 6 || fc == 15 || fc == 16; }
BOOL IsBitFunction(BYTE fc) { return fc == 1 || fc == 2 || fc == 5 || fc == 15; }

// The first block number of a request's local range.
int LocalFirst(BYTE fc, int area)
{
    // The area index has a different meaning for reads and writes: writes have four areas, reads
    // three, without the ranges from 100 and 4000. So 23000 is area 3 when written from but area 2
    // when read into. Function 3 with area 1 gives 4230, and an index outside the table gives -1.
    static const int kWriteBits[4] = {1316, 600, 100, 23000};
    static const int kWriteWords[4] = {4288, 4230, 4000, 24000};
    static const int kReadBits[3] = {1316, 600, 23000};
    static const int kReadWords[3] = {4288, 4230, 24000};
    if (IsWriteFunction(fc)) {
        if (area < 0 || area > 3)
            return -1;
        return IsBitFunction(fc) ? kWriteBits[area] : kWriteWords[area];
    }
    if (area < 0 || area > 2)
        return -1;
    return IsBitFunction(fc) ? kReadBits[area] : kReadWords[area];
}

// Any character but '0' counts, so the text need not be a valid number; an empty text gives FALSE.
BOOL AnyNonZero(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != u'0')
            return TRUE;
    return FALSE;
}

// Null for a block that does not implement the master interface.
IModbusMasterBlock* MasterOf(CBlockObj* block) { return dynamic_cast<IModbusMasterBlock*>(block); }

} // namespace

// ------------------------------------------------------------------ local blocks

void CLocalBlocks::Refresh()
{
    const int count = static_cast<int>(m_pDoc->m_blockList.GetCount());
    // Runs for every job and every read result, so the map is rebuilt only when the document's
    // block count differs from the last one seen.
    if (count == m_nCount)
        return;
    m_map.clear();
    for (CObject* o : m_pDoc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // emplace keeps the first block if a number occurs twice. The map holds plain pointers;
        // the blocks stay the document's.
        m_map.emplace(b->m_nNumber, b);
    }
    m_nCount = count;
}

CBlockObj* CLocalBlocks::Find(int number) const
{
    const auto it = m_map.find(number);
    return it == m_map.end() ? nullptr : it->second;
}

WORD ParseHexConstant(const CString& text)
{
    uint32_t value = 0;
    const int n = text.GetLength();
    for (int i = 0; i < n && i < 8; ++i) {
        // Digits are taken from the right, at most eight, which keeps the shift within 28 bits. A
        // character other than 0-9 or A-F holds its place but adds nothing, so "1G2" gives 0x102.
        // The result keeps the low 16 bits: "1A2B3" gives 0xA2B3.
        const char16_t c = text[n - 1 - i];
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit > 0)
            value += uint32_t(digit) << (4 * i);
    }
    return static_cast<WORD>(value);
}

// ------------------------------------------------------------------ the ring and its worker

CModbusMasterLink::CModbusMasterLink(CLocalBlocks* locals, BOOL lowByteFirst)
    : m_thread(this), m_pLocals(locals), m_bLowByteFirst(lowByteFirst)
{
}

// The derived destructors have already stopped the worker by now. They have to, because the worker
// calls their overrides and uses their port or socket, which are gone when this one runs.
CModbusMasterLink::~CModbusMasterLink() { m_thread.StopAndJoin(); }

void CModbusMasterLink::StartWorker()
{
    // An empty ring needs no worker. If creating or resuming the thread fails, m_bStarted stays
    // FALSE and a later call may try again.
    if (m_bStarted || m_ring.empty())
        return;
    m_bStarted = m_thread.CreateThread(TRUE) && m_thread.ResumeThread();
}

void CModbusMasterLink::StopWorker() { m_thread.StopAndJoin(); }

// A worker that has ended by itself no longer counts, so Trigger does not leave a job that nobody
// would take.
BOOL CModbusMasterLink::HasWorker() const { return m_bStarted && !m_thread.HasEnded(); }

CBlockObj* CModbusMasterLink::GetCurrentEntry() const { return m_ring.empty() ? nullptr : m_ring[m_nCurrent]; }

void CModbusMasterLink::PassTurn()
{
    if (!m_ring.empty())
        m_nCurrent = (m_nCurrent + 1) % m_ring.size();
}

// With the low byte first 0x1234 is stored as 34 12, otherwise as 12 34. GetRegister mirrors this,
// so both must change together.
void CModbusMasterLink::PutRegister(BYTE* p, WORD value) const
{
    p[m_bLowByteFirst ? 1 : 0] = static_cast<BYTE>(value >> 8);
    p[m_bLowByteFirst ? 0 : 1] = static_cast<BYTE>(value);
}

WORD CModbusMasterLink::GetRegister(const BYTE* p) const
{
    return m_bLowByteFirst ? WORD(p[0] | (p[1] << 8)) : WORD((p[0] << 8) | p[1]);
}

// Takes a snapshot on the caller's thread, so that the worker needs no access to the block's
// parameters or the local blocks. Returns FALSE for an unknown function or a refused count, but
// the fields set up to then stay, as the failure message needs them. The block must implement the
// master interface, which Trigger checks beforehand.
BOOL CModbusMasterLink::PrepareJob(CBlockObj* block, MasterJob* job)
{
    ModbusMasterRequest request;
    MasterOf(block)->GetMasterRequest(&request);
    const ModbusMasterRequest* r = &request;
    job->pBlock = block;
    // Messages show the number without its base: block 9005 appears as B0005.
    job->nBlock = block->m_nNumber - 9000;
    job->bWriteKind = r->bWriteKind;
    job->nSlave = r->nSlaveAddress;
    job->nFunction = r->nFunction;
    job->wRegister = r->wRegister;
    job->wCount = r->wCount;
    const BYTE fc = r->nFunction;
    const int local = LocalFirst(fc, r->nLocalArea);
    // With -1 the local lookups find no block, so a write sends zeros and ApplyRead stores
    // nothing.
    job->nLocalFirst = local < 0 ? -1 : local + r->wLocalOffset;
    // In manual mode the written values come from the two hex constants instead of the local
    // blocks.
    const BOOL manual = r->nWriteMode != 0;
    auto localBlock = [&](int k) { return job->nLocalFirst < 0 ? nullptr : m_pLocals->Find(job->nLocalFirst + k); };
    auto localBit = [&](int k) {
        const CBlockObj* b = localBlock(k);
        return b && b->Q() != 0;
    };
    auto localWord = [&](int k) -> WORD {
        const CBlockObj* b = localBlock(k);
        if (!b)
            return 0;
        // An analog input block supplies its simulated value, other blocks their analog value. A
        // missing block counts as 0, and so does a missing bit.
        return static_cast<WORD>(b->IsKindOf(RUNTIME_CLASS(CBlockAnalogIn)) ? b->m_nSimValue : b->m_nAnalogValue);
    };
    m_pLocals->Refresh();
    job->data.clear();
    switch (fc) {
    case 1: case 2: case 3: case 4:
        // Reads carry no data; the job is valid if the count is accepted for the function.
        return CModBus::DataBytesForCount(fc, r->wCount) > 0;
    case 5: {
        BOOL on;
        if (manual)
            on = AnyNonZero(r->strConstant1) || AnyNonZero(r->strConstant2);
        else
            on = localBit(0);
        // Modbus writes a single coil as FF 00 for on and 00 00 for off.
        job->data = {BYTE(on ? 0xFF : 0), 0};
        return TRUE;
    }
    case 6:
        job->data.resize(2);
        PutRegister(job->data.data(), manual ? ParseHexConstant(r->strConstant1) : localWord(0));
        return TRUE;
    case 15: {
        const int bytes = CModBus::DataBytesForCount(fc, r->wCount);
        if (bytes < 0)
            return FALSE;
        job->data.assign(size_t(bytes), 0);
        const WORD c1 = ParseHexConstant(r->strConstant1), c2 = ParseHexConstant(r->strConstant2);
        for (int k = 0; k < r->wCount; ++k) {
            BOOL bit;
            // The first constant covers bits 0-15 and the second 16-31; further coils are written
            // as 0. Coil 18 is therefore bit 2 of the second constant.
            if (manual)
                bit = k < 16 ? (c1 >> k) & 1 : k < 32 ? (c2 >> (k - 16)) & 1 : 0;
            else
                bit = localBit(k);
            // Coils are packed from the lowest bit up: coil 10 sets bit 2 of byte 1.
            if (bit)
                job->data[size_t(k / 8)] |= BYTE(1u << (k % 8));
        }
        return TRUE;
    }
    case 16: {
        const int bytes = CModBus::DataBytesForCount(fc, r->wCount);
        if (bytes < 0)
            return FALSE;
        job->data.assign(size_t(bytes), 0);
        const WORD c1 = ParseHexConstant(r->strConstant1), c2 = ParseHexConstant(r->strConstant2);
        // In manual mode the first register gets the first constant and every later one the
        // second.
        for (int k = 0; k < r->wCount; ++k)
            PutRegister(job->data.data() + 2 * k, manual ? (k == 0 ? c1 : c2) : localWord(k));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CModbusMasterLink::Trigger()
{
    CBlockObj* block = GetCurrentEntry();
    // While m_bBusy is set the previous outcome has not been applied, so m_lastJob must not be
    // overwritten yet.
    if (!HasWorker() || m_bBusy || !block)
        return;
    const int cycle = block->Par1Base();
    const IModbusMasterBlock* master = MasterOf(block);
    // With the link open, a block that has made its number of requests gets no further job; a
    // cycle of 0 sets no limit. With the link closed the job goes out regardless, since it is what
    // makes the worker reopen the link.
    if (!master || (IsLinkOpen() && cycle != 0 && master->GetMasterRequestCount() >= cycle))
        return; // the block's own step passes its turn on
    MasterJob job;
    // An invalid job is sent all the same: the worker reports it and returns an outcome, so the
    // turn moves on.
    job.bValid = PrepareJob(block, &job);
    // Kept because the worker consumes its copy, while ApplyRead later needs the function, count
    // and local range. It must be copied before the move below empties the job.
    m_lastJob = job;
    m_bBusy = TRUE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_job = std::move(job);
    }
    // Set only after the job is in its slot and the lock released, so the woken worker finds it.
    m_thread.m_hTrigger.Set();
}

void CModbusMasterLink::ApplyDelivered(IBlockView* view)
{
    std::optional<MasterOutcome> outcome;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The swap empties the slot, so an outcome is applied once. The lock is held for that
        // alone, and the blocks are updated outside it.
        outcome.swap(m_outcome);
    }
    if (!outcome)
        return;
    m_bBusy = FALSE;
    // Not done means the poll delay had not run out. The block keeps its turn, and the next
    // Trigger builds a new job with fresh local values.
    if (!outcome->bDone)
        return;
    CBlockObj* block = outcome->pBlock;
    // The values read are stored before the block learns of its success, so they are in place when
    // it reacts.
    if (outcome->bSuccess && !outcome->readData.empty())
        ApplyRead(m_lastJob, *outcome);
    if (IModbusMasterBlock* master = MasterOf(block))
        master->ApplyRequestResult(view, outcome->bSuccess, outcome->bRequestMade);
    // The turn is passed only if this block still holds it; if it has moved on meanwhile, a second
    // step would skip a block.
    if (GetCurrentEntry() == block)
        PassTurn();
}

void CModbusMasterLink::ApplyRead(const MasterJob& job, const MasterOutcome& outcome)
{
    if (job.nLocalFirst < 0)
        return;
    m_pLocals->Refresh();
    const std::vector<BYTE>& data = outcome.readData;
    if (IsBitFunction(job.nFunction)) {
        // Bounded by both the requested count and the bytes received, as is the register loop
        // below. Numbers without a block are skipped.
        for (int k = 0; k < job.wCount && k / 8 < int(data.size()); ++k) {
            CBlockObj* b = m_pLocals->Find(job.nLocalFirst + k);
            if (!b)
                continue;
            const int bit = (data[size_t(k / 8)] >> (k % 8)) & 1;
            // The change flags compare with the old values, so they must be set before the pin and
            // the output are overwritten.
            b->m_bPinChanged[0] = b->m_nPinValue[0] != bit;
            b->m_nPinValue[0] = bit;
            b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = b->Q() != bit;
            b->Q() = bit;
        }
        return;
    }
    for (int k = 0; k < job.wCount && 2 * k + 1 < int(data.size()); ++k) {
        // Registers are taken as signed, so FFFF becomes -1.
        if (CBlockObj* b = m_pLocals->Find(job.nLocalFirst + k))
            b->m_nAnalogValue = static_cast<int16_t>(GetRegister(data.data() + 2 * k));
    }
}

UINT CModbusMasterLink::ThreadProc(CMyThread* thread) { return static_cast<Thread*>(thread)->pOwner->Loop(); }

UINT CModbusMasterLink::Loop()
{
    OnWorkerStart();
    for (;;) {
        // Sleeps until there is a job or a stop; whatever is not a trigger ends the thread.
        const int wake = m_thread.WaitWork();
        if (wake != WORK_TRIGGER)
            return 0;
        // Reset comes before the job is taken. The other way round, a trigger set in between would
        // be wiped out and its job left lying.
        m_thread.m_hTrigger.Reset();
        std::optional<MasterJob> job;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            job.swap(m_job);
        }
        if (!job)
            continue;
        MasterOutcome outcome;
        outcome.pBlock = job->pBlock;
        // A job that finds the link closed is not sent. It counts as done but not as a request
        // made, so the turn passes to the next block.
        if (!IsLinkOpen()) {
            // The block's turn goes to opening the link; its Q is 0.
            OpenLink();
            outcome.bDone = TRUE;
        } else if (!job->bValid) {
            // It fails here, without going out.
            SetCommMessage(InvalidRequestText(*job));
            outcome.bDone = TRUE;
            outcome.bRequestMade = TRUE;
        } else {
            Serve(*job, &outcome);
        }
        // During a stop the outcome is dropped, so nothing from an interrupted request is offered
        // to the blocks.
        if (m_thread.IsStopping())
            return 0;
        std::lock_guard<std::mutex> lock(m_lock);
        m_outcome = std::move(outcome);
    }
}

// ------------------------------------------------------------------ serial

CRtuMasterLink::CRtuMasterLink(const SerialSlotSettings& settings, CLocalBlocks* locals)
    : CModbusMasterLink(locals, settings.bLowByteFirst), m_settings(settings), m_port(settings.strPort)
{
}

// The qualified call stops the worker while m_port and this class's overrides still exist.
CRtuMasterLink::~CRtuMasterLink() { CRtuMasterLink::StopWorker(); }

// A failure here only leaves a message: the link stays closed, and the worker tries again through
// OpenLink when a block has its turn.
void CRtuMasterLink::OpenAtStart()
{
    if (m_port.Open(m_settings.nBaud, m_settings.nDataBits, m_settings.nParity, m_settings.nStopBits))
        SetOpen(TRUE);
    else
        SetCommMessage(m_settings.strPort + u" is not ready or is opened already!\n");
}

void CRtuMasterLink::StopWorker()
{
    // The join comes first, because the worker may still be reading from or writing to the port.
    CModbusMasterLink::StopWorker();
    m_port.Close();
    SetOpen(FALSE);
}

void CRtuMasterLink::OpenLink()
{
    const long long now = NowMs();
    // Attempts to open share the poll delay with the requests, and a negative time means that
    // neither has happened yet. With a delay of 500 ms, a port opened now gets its first request
    // half a second later at the earliest.
    if (m_nLastPollMs >= 0 && now - m_nLastPollMs < m_settings.nPollDelayMs)
        return;
    m_nLastPollMs = now;
    if (m_port.Open(m_settings.nBaud, m_settings.nDataBits, m_settings.nParity, m_settings.nStopBits))
        SetOpen(TRUE);
    else
        SetCommMessage(m_settings.strPort + u" fail to open, " + CableHintText() + u"\n");
}

// The wording is passed separately from the job, because Serve reports a missing answer as a read
// even when the request was a write.
CString CRtuMasterLink::Prefix(const MasterJob& job, BOOL writeText) const
{
    return CString::Formatted(writeText ? u"%s(B%04d) Modbus Write - " : u"%s(B%04d) Modbus Read - ",
                              m_settings.strPort, job.nBlock);
}

CString CRtuMasterLink::InvalidRequestText(const MasterJob& job) const
{
    return Prefix(job, job.bWriteKind) + CModBus::GetResultText(5) + u"\n";
}

// Closing the port makes the next job go through OpenLink, so a failed exchange is followed by a
// fresh start on the line.
void CRtuMasterLink::Fail(const CString& text)
{
    SetCommMessage(text);
    m_port.Close();
    SetOpen(FALSE);
}

void CRtuMasterLink::Serve(const MasterJob& job, MasterOutcome* outcome)
{
    const long long now = NowMs();
    if (m_nLastPollMs >= 0 && now - m_nLastPollMs < m_settings.nPollDelayMs)
        return; // nothing sent; the block keeps its turn
    m_nLastPollMs = now;
    // Set before any I/O, so each failure below still counts as a request made and passes the
    // turn.
    outcome->bDone = TRUE;
    outcome->bRequestMade = TRUE;

    BYTE frame[CModBus::kRtuFrameMax];
    int length;
    const BYTE fc = job.nFunction;
    // A valid job with function 5 or 6 holds exactly two data bytes, so both indexes are in range.
    if (fc == 5 || fc == 6)
        length = CModBus::BuildWriteSingle(job.wRegister, job.data[0], job.data[1], frame, fc, job.nSlave);
    else if (fc == 15 || fc == 16)
        length = CModBus::BuildWriteMultiple(job.wRegister, job.wCount, job.data.data(), frame, fc, job.nSlave);
    else
        length = CModBus::BuildRequest(job.wRegister, job.wCount, frame, fc, job.nSlave);
    const int stopFd = StopFd();
    int error = 0;
    // A request that could not be built takes the error path with error still 0. ECANCELED comes
    // from the stop descriptor and is passed over quietly, since StopWorker closes the port
    // itself.
    if (length < 0 || !m_port.Write(frame, length, &error, 1000, stopFd)) {
        if (error != ECANCELED)
            Fail(Prefix(job, job.bWriteKind) + u"Writing error!\n" + CableHintText() + u"\n");
        return;
    }
    BYTE reply[CModBus::kRtuFrameMax];
    const int got = m_port.Read(reply, sizeof reply, &error, m_settings.nTimeoutMs, stopFd);
    if (got == 0) {
        if (error != ECANCELED)
            Fail(Prefix(job, FALSE) + u"Reading error!\n" + CableHintText() + u"\n");
        return;
    }
    // An exception answer is an answer, but the request failed: Q stays 0.
    CString exception;
    // An exception answer is 5 bytes: address, function with its high bit set, code and CRC. With
    // function 3 the second byte is 83. The line works, so the port stays open.
    if (got == 5 && reply[1] == (fc | 0x80) && CModBus::CrcMatches(reply, got) &&
        CModBus::GetExceptionText(reply, &exception) != 0) {
        SetCommMessage(Prefix(job, FALSE) + u"Exception Code : " + exception + u",Please Check!\n");
        return;
    }
    // One check serves the four write functions, because the answers to 15 and 16 are as long as
    // those to 5 and 6 and also repeat the register address.
    const int check = IsWriteFunction(fc)
                          ? CModBus::CheckWriteSingleReply(reply, got, job.wRegister, fc)
                          : CModBus::CheckReadReply(reply, got, fc, CModBus::DataBytesForCount(fc, job.wCount));
    if (check != 0) {
        Fail(CString::Formatted(u"%s(B%04d) Modbus Read - Read %d bytes totally : ", m_settings.strPort, job.nBlock,
                                got) +
             CModBus::GetResultText(check) + u"  " + HexBytes(reply, got) + u"\n");
        return;
    }
    // Address, function and byte count come before the data: three registers give reply[2] = 6 and
    // bytes 3 to 8.
    if (!IsWriteFunction(fc))
        outcome->readData.assign(reply + 3, reply + 3 + reply[2]);
    outcome->bSuccess = TRUE;
}

// ------------------------------------------------------------------ Modbus TCP

CTcpMasterLink::CTcpMasterLink(const Peer& peer, CLocalBlocks* locals, LogSink log)
    : CModbusMasterLink(locals, FALSE), m_peer(peer), m_log(std::move(log))
{
    // The poll delay counts from construction, so a reconnection soon after a failed first
    // connection waits for it.
    m_nLastPollMs = NowMs();
    m_thread.SetThreadPriority(THREAD_PRIORITY_HIGHEST);
}

CTcpMasterLink::~CTcpMasterLink() { CTcpMasterLink::StopWorker(); }

void CTcpMasterLink::StopWorker()
{
    // The worker is joined before the socket it uses is closed.
    CModbusMasterLink::StopWorker();
    m_socket.Close();
    SetOpen(FALSE);
}

CString CTcpMasterLink::ConnectionErrorText() const
{
    const int code = m_socket.GetLastErrorCode();
    return CString::Formatted(u"Connection Error : destination IP : %s, Port : %d, ErrorCode = %d, %s\n",
                              CTcpClientSocket::FormatAddress(m_peer.dwAddress), int(m_peer.wPort), code,
                              SystemText(code));
}

BOOL CTcpMasterLink::ConnectNow()
{
    // The stop descriptor lets StopWorker break off a connection attempt instead of waiting for
    // its time-out. The open flag follows the result either way.
    const BOOL connected = m_socket.Connect(m_peer.dwAddress, m_peer.wPort, m_peer.nConnectTimeoutMs, StopFd());
    SetOpen(connected);
    return connected;
}

// The start connects once, on the worker, so that a peer that does not
// answer holds up neither the start nor the scan.
void CTcpMasterLink::OnWorkerStart()
{
    // The sink is called on the worker thread and may be empty. A connection broken off by a stop
    // is not reported.
    if (!ConnectNow() && m_socket.GetLastErrorCode() != ECANCELED && m_log)
        m_log(ConnectionErrorText().ToUtf8());
}

void CTcpMasterLink::OpenLink()
{
    const long long now = NowMs();
    // Returning early still costs the block its turn, because Loop marks the job done after
    // OpenLink whether or not it tried to connect.
    if (now - m_nLastPollMs < m_peer.nPollDelayMs)
        return;
    m_nLastPollMs = now;
    if (!ConnectNow() && m_socket.GetLastErrorCode() != ECANCELED)
        SetCommMessage(ConnectionErrorText());
}

CString CTcpMasterLink::Prefix(const MasterJob& job) const
{
    return CString::Formatted(job.bWriteKind ? u" Modbus TCP Write Block B%04d, Function Code : %d - "
                                             : u" Modbus TCP Read Block B%04d, Function Code : %d - ",
                              job.nBlock, int(job.nFunction));
}

CString CTcpMasterLink::InvalidRequestText(const MasterJob& job) const
{
    return Prefix(job) + CModBus::GetResultText(5) + u"\n";
}

void CTcpMasterLink::Serve(const MasterJob& job, MasterOutcome* outcome)
{
    const long long now = NowMs();
    // m_bPollNow lets one request go out without the delay and is then used up.
    if (m_bPollNow)
        m_bPollNow = FALSE;
    else if (now - m_nLastPollMs < m_peer.nPollDelayMs)
        return;
    m_nLastPollMs = now;
    outcome->bDone = TRUE;
    outcome->bRequestMade = TRUE;

    // A new transaction id each time: an answer that comes too late for
    // its request is never taken for the next one.
    const WORD transaction = ++m_wTransaction;
    BYTE frame[CModBus::kTcpFrameMax];
    int length;
    const BYTE fc = job.nFunction;
    if (fc == 5 || fc == 6)
        length = CModBus::BuildTcpWriteSingle(job.wRegister, job.data[0], job.data[1], frame, transaction, fc,
                                              job.nSlave);
    else if (fc == 15 || fc == 16)
        length = CModBus::BuildTcpWriteMultiple(job.wRegister, job.wCount, job.data.data(), frame, transaction, fc,
                                                job.nSlave);
    else
        length = CModBus::BuildTcpReadRequest(job.wRegister, job.wCount, frame, transaction, fc, job.nSlave);
    const int stopFd = StopFd();
    // For errors after which the stream cannot be used further: closing it sends the next job
    // through OpenLink.
    auto broken = [this](const CString& text) {
        SetCommMessage(text);
        m_socket.Close();
        SetOpen(FALSE);
    };
    int sent = 0;
    if (length < 0 || m_socket.Send(frame, length, &sent, m_peer.nResponseTimeoutMs, stopFd) != 0) {
        const int code = m_socket.GetLastErrorCode();
        if (code != ECANCELED)
            broken(Prefix(job) + CString::Formatted(u"Writing Error : wanna send %d bytes, but send %d bytes, "
                                                    u"ErrorCode = %d, %s\n",
                                                    length, sent, code, SystemText(code)));
        return;
    }
    // Used only in the error text. A write answer has 12 bytes, the 7-byte header and 5 more; a
    // read of three registers has 9 + 6 = 15.
    const int expected = IsWriteFunction(fc) ? 12 : CModBus::DataBytesForCount(fc, job.wCount) + 9;
    BYTE reply[CModBus::kTcpFrameMax];
    int got = 0;
    if (m_socket.ReceiveMbapFrame(reply, sizeof reply, &got, m_peer.nResponseTimeoutMs, stopFd) != 0) {
        const int code = m_socket.GetLastErrorCode();
        if (code != ECANCELED)
            broken(Prefix(job) + CString::Formatted(u"Receive Error : wanna receive %d bytes, but receive %d bytes, "
                                                    u"ErrorCode = %d, %s\n",
                                                    expected, got, code, SystemText(code)));
        return;
    }
    // Another transaction, unit or function: the stream is out of step
    // with the requests; a new connection starts it afresh.
    if (!CModBus::TcpReplyMatches(frame, reply)) {
        // Picks the text by what differs, the unit first and then the function, leaving 1 for the
        // rest. The mask removes the exception bit, so an exception to the right function is not
        // reported as a wrong one.
        const int check = reply[6] != frame[6] ? 2 : (reply[7] & 0x7F) != fc ? 3 : 1;
        // Mid(1) drops the prefix's leading space.
        broken(Prefix(job).Mid(1) + CString::Formatted(u"Receive %d bytes totally : ", got) +
               CModBus::GetResultText(check) + u"  " + HexBytes(reply, got) + u"\n");
        return;
    }
    CString exception;
    // An exception is the 7-byte header, function and code. From byte 6 on it has the serial
    // layout of unit, function and code, so the same text lookup fits. The connection stays open.
    if (got == 9 && CModBus::GetExceptionText(reply + 6, &exception) != 0) {
        SetCommMessage(Prefix(job) + u"Exception Error(Receive) : " + exception + u"\n");
        return;
    }
    const int check = IsWriteFunction(fc)
                          ? CModBus::CheckTcpWriteSingleReply(reply, got, job.wRegister, fc)
                          : CModBus::CheckTcpReadReply(reply, got, fc, CModBus::DataBytesForCount(fc, job.wCount));
    // Unlike the serial link, a bad reply does not close the connection here: the frame matched
    // its request, so the stream is still in step.
    if (check != 0) {
        SetCommMessage(Prefix(job).Mid(1) + CString::Formatted(u"Receive %d bytes totally : ", got) +
                       CModBus::GetResultText(check) + u"  " + HexBytes(reply, got) + u"\n");
        return;
    }
    // The byte count is at 8 and the data from 9. A write leaves readData empty, and
    // ApplyDelivered then skips ApplyRead.
    if (!IsWriteFunction(fc))
        outcome->readData.assign(reply + 9, reply + 9 + reply[8]);
    outcome->bSuccess = TRUE;
}
