/*
 * Simulates the communication blocks, keeps their settings in the project file and shows some of
 * their values. The Modbus masters share one flow: Simulate reads the pins, finds the link for the
 * block's port or peer, and StepEnabled or StepDisabled triggers that link or passes the turn on.
 * Blocks on one link take turns, and the link's current entry tells whose turn it is. The outcome
 * returns through ApplyRequestResult, which sets Q and counts requests towards the cycle limit.
 * The CRC block computes its checksum from the document's analog flags and RAM blocks, while the
 * WiFi kinds here do no more than hold and store their addressing.
 */
#include "blocks/kinds/comm.h"

#include "blocks/blockfactory.h"
#include "blocks/connectors.h"
#include "blocks/drawhelpers.h"
#include "comm/modbus.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CBlockUDC, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockUDC);
IMPLEMENT_SERIAL(CBlockCRC16, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockCRC16);
IMPLEMENT_SERIAL(CBlockMR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMR);
// The write kinds derive from the read kinds, so a test for the read class matches both. Code that
// needs the difference must ask for the write class, as Serialize and GetMasterRequest do.
IMPLEMENT_SERIAL(CBlockMW, CBlockMR, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMW);
IMPLEMENT_SERIAL(CBlockTCPMR, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockTCPMR);
IMPLEMENT_SERIAL(CBlockTCPMW, CBlockTCPMR, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockTCPMW);
// Common base of the four WiFi kinds; it has no registered creator of its own.
IMPLEMENT_SERIAL(CBlockWIFI, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockWIFIIn, CBlockWIFI, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockWIFIIn);
IMPLEMENT_SERIAL(CBlockWIFIOut, CBlockWIFI, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockWIFIOut);
IMPLEMENT_SERIAL(CBlockWIFIAI, CBlockWIFI, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockWIFIAI);
IMPLEMENT_SERIAL(CBlockWIFIAOut, CBlockWIFI, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockWIFIAOut);

namespace {
constexpr int PIN_ENABLE = 0;
constexpr int PIN_RESET = 1;

// Does nothing outside ladder mode or without a document. The Modbus Simulate methods call it last
// because the step methods write Q directly.
void UpdateContactsInLadder(CBlockObj* b, IBlockView* view)
{
    IBlockDocument* doc = b->GetDocument(view);
    if (doc && doc->GetMode() == DOC_MODE_LAD)
        b->UpdateLinkedContactsIn(doc);
}
} // namespace

// ------------------------------------------------------------------ UDC

CBlockUDC::CBlockUDC() { m_byFlags = 0x08; }

CBlockUDC::CBlockUDC(int type) : CBlockObj(type, 2)
{
    SetSourceMarkers(1, {55, 57, 82, 83, 84, 85, 58, 86, 59});
    SetSourceMarkers(11, {64, 60, 61, 62, 63});
    m_wDeviceSize = 24;
    m_nKindWord = 15;
    m_byFlags = 0x08;
    Par1Base() = 1;
    Par4Major() = 1;
    Par4Minor() = 1;
    Par2Base() = 0;
    ParOption() = 0;
    // The words the timers preset hold the transmit start flag and the two data addresses here.
    ParYearly() = 0;
    ParOffYear() = 0;
    ParOnYear() = 0;
}

BOOL CBlockUDC::Simulate(IBlockView* view)
{
    ReadInputs(view);
    // Q follows the enable pin on a change alone, and the flag is then cleared so that the same
    // edge is not handled twice.
    if (m_bPinChanged[PIN_ENABLE])
        SwitchQ(m_nPinValue[PIN_ENABLE], view);
    m_bPinChanged[PIN_ENABLE] = 0;
    return TRUE;
}

BOOL CBlockUDC::GetSimSlotValue(int slot, int32_t* value) const
{
    if (slot != 1)
        return FALSE;
    *value = m_nPar[8] & 0xFFFF; // the cycle
    return TRUE;
}

// ------------------------------------------------------------------ CRC16

CBlockCRC16::CBlockCRC16() { m_byFlags = 0x2E; }

CBlockCRC16::CBlockCRC16(int type) : CBlockObj(type, 2)
{
    SetSourceMarkers(1, {55, 85, 83, 53});
    m_wDeviceSize = 12;
    m_nKindWord = 5;
    m_byFlags = 0x2E;
    Par2Major() = 1;
}

// Computes the checksum over a run of words from analog flags or RAM blocks. Par2Minor is the
// offset of the first word and Par2Major the number of words. While enable is 0 the result is 0.
BOOL CBlockCRC16::Simulate(IBlockView* view)
{
    ReadInputs(view);
    if (m_nPinValue[PIN_ENABLE] == 0) {
        m_llRun = 0;
        return TRUE;
    }
    const BOOL retentive = Par1Minor() == 1;
    // The two memory ranges differ in first block number and length, so base and limit must be
    // chosen together.
    const int base = retentive ? 24000 : 4288;
    const int limit = retentive ? 256 : 512;
    const int offset = Par2Minor();
    int count = 0;
    // The count is cut at the end of the range: retentive, offset 250 and count 10 leave 6 words,
    // numbers 24250 to 24255. An offset outside the range leaves none, and a negative count
    // becomes 0.
    if (offset >= 0 && offset < limit)
        count = std::clamp(Par2Major(), 0, limit - offset);
    const int first = base + offset, last = first + count - 1;

    // The words in block-list order; a missing block leaves no gap.
    std::vector<BYTE> bytes(static_cast<size_t>(count) * 2, 0);
    size_t filled = 0;
    if (IBlockDocument* doc = GetDocument(view)) {
        std::vector<CBlockObj*> range;
        doc->GetBlocksNumbered(first, last, &range);
        for (CBlockObj* b : range) {
            if (filled >= static_cast<size_t>(count))
                break;
            // Other kinds whose numbers fall in the range are passed over and use up no word.
            if (!b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) && !b->IsKindOf(RUNTIME_CLASS(CBlockRAM)))
                continue;
            const WORD w = static_cast<WORD>(b->m_nAnalogValue & 0xFFFF);
            // The low byte goes first: 0x1234 is stored as 0x34, 0x12.
            bytes[2 * filled] = static_cast<BYTE>(w & 0xFF);
            bytes[2 * filled + 1] = static_cast<BYTE>(w >> 8);
            ++filled;
        }
    }
    // CalcCrc16 gives the bytes in line order; the block shows the register.
    const WORD line = CModBus::CalcCrc16(bytes.data(), static_cast<int>(bytes.size()));
    // Swaps the two bytes, 0x3412 becoming 0x1234. The cast drops the bits that the left shift
    // moves above 16.
    m_llRun = static_cast<WORD>((line >> 8) | (line << 8));
    return TRUE;
}

BOOL CBlockCRC16::GetSimSlotValue(int slot, int32_t* value) const
{
    if (slot != 0)
        return FALSE;
    *value = static_cast<int32_t>(m_llRun & 0xFFFF);
    return TRUE;
}

// ------------------------------------------------------------------ Modbus request

void CModbusRequest::SerializeRequest(CArchive& ar, BOOL writeKind)
{
    if (ar.IsStoring()) {
        ar << m_nSlaveAddress << m_nArea << m_nFunction << m_wRegister << m_wCount << m_wDeviceAddress
           << m_wConstant2 << int32_t(m_nPort) << m_nWriteMode << int32_t(m_nLocalArea) << m_wLocalOffset
           << m_strConstant1 << m_strConstant2;
        return;
    }
    int32_t port = 0, localArea = 0;
    ar >> m_nSlaveAddress >> m_nArea >> m_nFunction >> m_wRegister >> m_wCount >> m_wDeviceAddress >>
        m_wConstant2 >> port >> m_nWriteMode >> localArea >> m_wLocalOffset >> m_strConstant1 >> m_strConstant2;
    m_nPort = port;
    m_nLocalArea = localArea;
    // Older files left the function code 0: it follows from the index.
    if (m_nFunction == 0 && m_nArea <= 3) {
        static const BYTE kReads[4] = {1, 2, 3, 4};
        static const BYTE kWrites[4] = {5, 6, 15, 16};
        m_nFunction = writeKind ? kWrites[m_nArea] : kReads[m_nArea];
    }
}

// Copies the settings and leaves out m_nRequestCount, which belongs to the running simulation. A
// new setting must be added here as well as in SerializeRequest.
void CModbusRequest::CopyRequestTo(CModbusRequest& dst) const
{
    dst.m_nSlaveAddress = m_nSlaveAddress;
    dst.m_nArea = m_nArea;
    dst.m_nFunction = m_nFunction;
    dst.m_nWriteMode = m_nWriteMode;
    dst.m_nPort = m_nPort;
    dst.m_wRegister = m_wRegister;
    dst.m_wCount = m_wCount;
    dst.m_wDeviceAddress = m_wDeviceAddress;
    dst.m_wConstant2 = m_wConstant2;
    dst.m_wLocalOffset = m_wLocalOffset;
    dst.m_nLocalArea = m_nLocalArea;
    dst.m_strConstant1 = m_strConstant1;
    dst.m_strConstant2 = m_strConstant2;
}

// Hands over what the transfer needs. The port, the area index, the device address and
// m_wConstant2 are not part of it.
void CModbusRequest::FillMasterRequest(ModbusMasterRequest* request, BOOL writeKind) const
{
    request->bWriteKind = writeKind;
    request->nSlaveAddress = m_nSlaveAddress;
    request->nFunction = m_nFunction;
    request->nWriteMode = m_nWriteMode;
    request->wRegister = m_wRegister;
    request->wCount = m_wCount;
    request->wLocalOffset = m_wLocalOffset;
    request->nLocalArea = m_nLocalArea;
    request->strConstant1 = m_strConstant1;
    request->strConstant2 = m_strConstant2;
}

void CBlockMR::GetMasterRequest(ModbusMasterRequest* request) const
{
    FillMasterRequest(request, IsKindOf(RUNTIME_CLASS(CBlockMW)));
}

void CBlockTCPMR::GetMasterRequest(ModbusMasterRequest* request) const
{
    FillMasterRequest(request, IsKindOf(RUNTIME_CLASS(CBlockTCPMW)));
}

// One simulation step with enable at 1. A cycle of 0 sets no limit; with cycle 3 the block passes
// its turn once three requests are counted. On an open link a block whose turn it is not just
// waits. Serial and TCP differ on a closed link: any enabled serial block may trigger the opening,
// whereas for TCP the current one alone does so and Q is 0 meanwhile.
void CModbusRequest::StepEnabled(CBlockObj* self, IModbusMasterLink* link, BOOL tcp)
{
    const int cycle = self->Par1Base();
    const BOOL current = link && link->GetCurrentEntry() == self;
    const BOOL cycleDone = cycle != 0 && m_nRequestCount >= cycle;
    if (!tcp) {
        // Without a link or worker a serial block keeps its Q and waits.
        if (!link || !link->HasWorker())
            return;
        if (!link->IsLinkOpen())
            link->Trigger(); // the worker opens the port
        else if (current && cycleDone)
            link->PassTurn();
        else if (current)
            link->Trigger();
        return;
    }
    if (link && link->IsLinkOpen()) {
        if (!current)
            return;
        if (cycleDone) {
            // Having made its requests, a TCP block drops Q as it gives up the turn; the serial
            // branch above leaves Q at the last result.
            self->Q() = 0;
            link->PassTurn();
        } else if (link->HasWorker()) {
            link->Trigger();
        }
        return;
    }
    self->Q() = 0;
    if (current && link->HasWorker())
        link->Trigger(); // the worker connects
}

// Hands the turn on if this block holds it. The count returns to 0, so the next enable starts a
// full cycle.
void CModbusRequest::StepDisabled(CBlockObj* self, IModbusMasterLink* link)
{
    self->Q() = 0;
    if (link && link->GetCurrentEntry() == self)
        link->PassTurn();
    m_nRequestCount = 0;
}

// ------------------------------------------------------------------ Modbus RTU masters

CBlockMR::CBlockMR() { m_byFlags = 0; }

CBlockMR::CBlockMR(int type) : CBlockObj(type, 3)
{
    SetSourceMarkers(2, {55, 82, 83, 84, 85, 86, 57, 53});
    m_wDeviceSize = 18;
    m_nKindWord = 8;
    m_byFlags = 0;
    Par1Base() = 0;
}

// The base part must come first, both in storing and in loading, since the archive is read
// strictly in sequence.
void CBlockMR::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    SerializeRequest(ar, IsKindOf(RUNTIME_CLASS(CBlockMW)));
}

void CBlockMR::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    if (auto* to = dynamic_cast<CBlockMR*>(dst))
        CopyRequestTo(*to);
}

// Gives -1 for a port outside the serial slots. A port number from a file is not range-checked on
// loading, so it must pass through here before it is used as a slot.
int CBlockMR::GetSerialSlot() const { return m_nPort >= 0 && m_nPort < MASTER_SERIAL_SLOTS ? m_nPort : -1; }

BOOL CBlockMR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    if (m_nPinValue[PIN_RESET] == 1) {
        SwitchQ(0, view); // nothing else happens while reset is 1
        return TRUE;
    }
    const int slot = GetSerialSlot();
    // link stays null without a valid slot or a view; both step methods accept that.
    IModbusMasterLink* link = (slot >= 0 && view) ? view->GetMasterLink(MasterLinkKind::Serial, slot) : nullptr;
    if (slot < 0)
        Q() = 0;
    if (m_nPinValue[PIN_ENABLE] == 1)
        StepEnabled(this, link, FALSE);
    else
        StepDisabled(this, link);
    UpdateContactsInLadder(this, view);
    return TRUE;
}

void CBlockMR::ResetAtSimStart(IBlockView*)
{
    m_nRequestCount = 0;
}

// A request counts once it has been made, even if it failed, so failures use up the cycle too. Q
// shows the result of the latest attempt.
void CBlockMR::ApplyRequestResult(IBlockView* view, BOOL success, BOOL requestMade)
{
    if (requestMade)
        ++m_nRequestCount;
    SwitchQ(success ? 1 : 0, view);
}

BOOL CBlockMR::GetSimSlotValue(int slot, int32_t* value) const
{
    // The request words: requests made, the cycle and, for a write, the function.
    switch (slot) {
    case 1: *value = m_nRequestCount & 0xFFFF; return TRUE;
    case 2: *value = m_nPar[8] & 0xFFFF; return TRUE;
    case 3:
        // The function word exists for the write kind alone; a read reports no value for this
        // slot.
        if (!IsKindOf(RUNTIME_CLASS(CBlockMW)))
            return FALSE;
        *value = m_nFunction;
        return TRUE;
    default: return FALSE;
    }
}

// Derives the device address and the area index from the function code and the local area. A write
// with function 5, area 1 and offset 3 gives 256 + 3 = 259 and index 0; a read with function 3,
// area 0 and offset 4 gives 596 + 4 = 600 and index 2. A write mode other than 0 leaves both as
// they are.
void CBlockMR::GetRegisterBase()
{
    if (m_nWriteMode != 0)
        return;
    static const int kWriteBits[4] = {384, 256, 0, 7000};
    static const int kWriteWords[4] = {596, 564, 500, 7000};
    static const int kReadBits[3] = {384, 256, 7000};
    static const int kReadWords[3] = {596, 564, 7000};
    const int a = m_nLocalArea;
    const BOOL bits =
        m_nType == kModbusWriteType ? (m_nFunction == 5 || m_nFunction == 15) : (m_nFunction == 1 || m_nFunction == 2);
    // Stays 0 for a local area outside the table, so the address is then the bare offset.
    int base = 0;
    if (m_nType == kModbusWriteType && a >= 0 && a < 4)
        base = bits ? kWriteBits[a] : kWriteWords[a];
    else if (m_nType != kModbusWriteType && a >= 0 && a < 3)
        base = bits ? kReadBits[a] : kReadWords[a];
    m_wDeviceAddress = static_cast<WORD>(base + m_wLocalOffset);
    // The reverse of the tables in SerializeRequest, which turn an index back into a function
    // code; the two must agree. An unknown function keeps the old index.
    switch (m_nFunction) {
    case 1:
    case 5: m_nArea = 0; break;
    case 2:
    case 6: m_nArea = 1; break;
    case 3:
    case 15: m_nArea = 2; break;
    case 4:
    case 16: m_nArea = 3; break;
    default: break;
    }
}

CBlockMW::CBlockMW() = default;

// A new write block starts with function 5, the first entry of the write table.
CBlockMW::CBlockMW(int type) : CBlockMR(type) { m_nFunction = 5; }

// ------------------------------------------------------------------ Modbus TCP masters

CBlockTCPMR::CBlockTCPMR() { m_byFlags = 0; }

CBlockTCPMR::CBlockTCPMR(int type) : CBlockObj(type, 3)
{
    if (type == kModbusTcpWriteType)
        SetSourceMarkers(2, {55, 82, 83, 84, 85, 86, 57, 41});
    else
        SetSourceMarkers(2, {55, 82, 83, 84, 57, 86, 53, 41});
    SetSourceMarkers(11, {42, 43});
    m_wDeviceSize = 28;
    m_nKindWord = 13;
    m_byFlags = 0;
    Par1Base() = 0;
}

void CBlockTCPMR::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    SerializeRequest(ar, IsKindOf(RUNTIME_CLASS(CBlockTCPMW)));
    if (ar.IsStoring()) {
        // The remote index follows the request fields and must be read back at the same place.
        ar << int32_t(m_nRemote);
    } else {
        int32_t remote = 0;
        ar >> remote;
        m_nRemote = remote;
    }
}

void CBlockTCPMR::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    if (auto* to = dynamic_cast<CBlockTCPMR*>(dst)) {
        CopyRequestTo(*to);
        to->m_nRemote = m_nRemote;
    }
}

// Gives the index of the remote peer, or -1 when the port is not 0 or the index lies outside the
// peer table.
int CBlockTCPMR::GetRemotePeer() const
{
    return m_nPort == 0 && m_nRemote >= 0 && m_nRemote < MASTER_TCP_PEERS ? m_nRemote : -1;
}

BOOL CBlockTCPMR::Simulate(IBlockView* view)
{
    ReadInputs(view);
    if (m_nPinValue[PIN_RESET] == 1) {
        SwitchQ(0, view); // nothing else happens while reset is 1
        return TRUE;
    }
    if (m_nPort == 1)
        return TRUE; // the module's WiFi connection is not simulated
    const int peer = GetRemotePeer();
    // Without this exit a negative peer would be passed to GetMasterLink. Disabling still clears
    // the count, as StepDisabled would.
    if (peer < 0) {
        // No peer to go to: the block keeps Q 0.
        Q() = 0;
        if (m_nPinValue[PIN_ENABLE] == 0)
            m_nRequestCount = 0;
        UpdateContactsInLadder(this, view);
        return TRUE;
    }
    IModbusMasterLink* link = view ? view->GetMasterLink(MasterLinkKind::Tcp, peer) : nullptr;
    if (m_nPinValue[PIN_ENABLE] == 1)
        StepEnabled(this, link, TRUE);
    else
        StepDisabled(this, link);
    UpdateContactsInLadder(this, view);
    return TRUE;
}

void CBlockTCPMR::ResetAtSimStart(IBlockView*)
{
    m_nRequestCount = 0;
}

void CBlockTCPMR::ApplyRequestResult(IBlockView* view, BOOL success, BOOL requestMade)
{
    // Unlike the serial kind, it counts only when a cycle is set. With cycle 0 the count is not
    // needed, as StepEnabled then knows no limit.
    if (requestMade && Par1Base() != 0)
        ++m_nRequestCount;
    SwitchQ(success ? 1 : 0, view);
}

CBlockTCPMW::CBlockTCPMW() = default;

CBlockTCPMW::CBlockTCPMW(int type) : CBlockTCPMR(type) { m_nFunction = 5; }

// ------------------------------------------------------------------ WiFi

CBlockWIFI::CBlockWIFI() = default;

CBlockWIFI::CBlockWIFI(int type, int inputs) : CBlockObj(type, inputs) { m_wDeviceSize = 12; }

// Four int32_t values in a fixed order; loading reads them into an array and assigns them by
// position, so the indices must match the order written.
void CBlockWIFI::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << int32_t(m_nWifiSource) << int32_t(m_nWifiId) << int32_t(m_nBlockType) << int32_t(m_nBlockNumber);
        return;
    }
    int32_t v[4];
    for (int32_t& x : v)
        ar >> x;
    m_nWifiSource = v[0];
    m_nWifiId = v[1];
    m_nBlockType = v[2];
    m_nBlockNumber = v[3];
}

void CBlockWIFI::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    // A copy carries the addressing too, or it would name another peer's block.
    if (auto* to = dynamic_cast<CBlockWIFI*>(dst)) {
        to->m_nWifiSource = m_nWifiSource;
        to->m_nWifiId = m_nWifiId;
        to->m_nBlockType = m_nBlockType;
        to->m_nBlockNumber = m_nBlockNumber;
    }
}

CBlockWIFIIn::CBlockWIFIIn() = default;

CBlockWIFIIn::CBlockWIFIIn(int type) : CBlockWIFI(type, 2)
{
    SetSourceMarkers(1, {55, 98, 99, 100, 101, 58, 53});
    m_nKindWord = 8;
}

CBlockWIFIOut::CBlockWIFIOut() = default;

CBlockWIFIOut::CBlockWIFIOut(int type) : CBlockWIFI(type, 3)
{
    // This kind has no output pin. The count, the source and the pin kind are cleared together, so
    // that no trace of an output remains in the pin tables.
    m_nOutputs = 0;
    m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
    m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_NONE;
    SetSourceMarkers(2, {55, 98, 99, 100, 53});
    m_nKindWord = 7;
}

CBlockWIFIAI::CBlockWIFIAI() = default;

CBlockWIFIAI::CBlockWIFIAI(int type) : CBlockWIFI(type, 2)
{
    SetSourceMarkers(1, {55, 98, 99, 100, 53, 53});
    m_nKindWord = 7;
}

CBlockWIFIAOut::CBlockWIFIAOut() = default;

CBlockWIFIAOut::CBlockWIFIAOut(int type) : CBlockWIFI(type, 3)
{
    // As for CBlockWIFIOut, the output pin is removed in all three places.
    m_nOutputs = 0;
    m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
    m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_NONE;
    SetSourceMarkers(2, {55, 98, 99, 100, 53});
    m_nKindWord = 7;
}

// ------------------------------------------------------------------ CRC16 painting

void CBlockCRC16::DrawSimState(IBlockView* view, CDC* dc, BOOL) { DrawByQWithValueBox(this, view, dc); }

void CBlockCRC16::DrawValueBox(CDC* dc, IBlockView*)
{
    // Four hex digits with leading zeros, so a result of 0x2A shows as 0x002A.
    DrawValueBand(this, dc, CString::Formatted(u"0x%04X", static_cast<unsigned>(m_llRun & 0xFFFF)), m_size.cx * 3 / 2);
}

// ------------------------------------------------------------------ settings shown beside the blocks

BOOL CModbusRequest::GetRequestValue(KindValue which, double* out) const
{
    switch (which) {
    case KindValue::SlaveAddress: *out = m_nSlaveAddress; return TRUE;
    case KindValue::FunctionIndex: *out = m_nArea; return TRUE;
    case KindValue::Port: *out = m_nPort; return TRUE;
    default: return FALSE;
    }
}

BOOL CBlockMR::GetKindValue(KindValue which, double* out) const { return GetRequestValue(which, out); }

BOOL CBlockTCPMR::GetKindValue(KindValue which, double* out) const { return GetRequestValue(which, out); }

// Reports the stored addressing as it is, with no range check; other values give FALSE.
BOOL CBlockWIFI::GetKindValue(KindValue which, double* out) const
{
    switch (which) {
    case KindValue::WifiSource: *out = m_nWifiSource; return TRUE;
    case KindValue::WifiId: *out = m_nWifiId; return TRUE;
    case KindValue::WifiBlockType: *out = m_nBlockType; return TRUE;
    case KindValue::WifiBlockNumber: *out = m_nBlockNumber; return TRUE;
    default: return FALSE;
    }
}
