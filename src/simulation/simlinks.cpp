/*
 * Connects a simulated diagram to Modbus partners over serial ports and TCP. StartLinks groups the
 * master blocks into one ring per serial slot or TCP peer, starts the workers, and starts slaves
 * or the TCP server where the settings ask for them. ApplyDelivered passes the view to each master
 * link. Log lines from the TCP side collect in m_log under a lock until ShowLog moves them to the
 * information window.
 */
#include "simulation/simlinks.h"

#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/viewbase.h"
#include "simulation/runorder.h"

#include <atomic>
#include <cerrno>

namespace {
// Read when StartLinks starts the server, so a change takes effect at the next start.
std::atomic<DWORD> g_serverAddress{0}; // INADDR_ANY
} // namespace

void CSimModbusLinks::SetServerAddress(DWORD address) { g_serverAddress = address; }

CSimModbusLinks::~CSimModbusLinks()
{
    // The workers use m_pLocals, the served data and this object's log, so they stop before the
    // members are destroyed.
    StopSerialWorkers();
    StopTcpWorkers();
    m_TcpServer.Stop();
}

std::unique_ptr<ISimRunLinks> CSimModbusLinks::Create() { return std::make_unique<CSimModbusLinks>(); }

IModbusSlaveData* CSimModbusLinks::ServedData(CZorelDoc* doc)
{
    if (m_pServed)
        return m_pServed.get();
    CEditorShell& shell = GetEditorShell();
    // The first document to need served tables registers itself with the shell. Later ones find it
    // there and serve the same tables, not their own.
    if (!shell.GetServedTablesDocument()) {
        shell.SetServedTablesDocument(doc);
        if (!doc->GetSimTables().IsBuilt())
            doc->BuildSimTables();
    }
    CZorelDoc* served = shell.GetServedTablesDocument();
    m_pServed = std::make_unique<CSimTablesSlaveData>(&served->GetSimTables());
    return m_pServed.get();
}

void CSimModbusLinks::BuildRings(CZorelDoc* doc)
{
    const EthernetRecord& net = doc->m_Settings.Ethernet;
    // nLead[1] at 0 makes the module a TCP master, while StartLinks takes 1 to 255 as the server's
    // id. One document is therefore never both.
    const BOOL tcpMaster = doc->GetSeriesByte() >= 0x53 && net.nLead[1] == 0;
    std::vector<CBlockObj*> order;
    // Blocks join their rings in run order.
    SortBlocksForRun(doc->m_blockList, &order);
    for (CBlockObj* b : order) {
        auto* master = dynamic_cast<IModbusMasterBlock*>(b);
        if (!master)
            continue;
        if (master->GetMasterLinkKind() == MasterLinkKind::Serial) {
            const int slot = master->GetMasterLinkIndex();
            if (slot < 0 || slot >= MASTER_SERIAL_SLOTS)
                continue;
            const SerialSlotSettings s = SerialSlotSettings::FromRecord(doc->m_ComPorts[slot]);
            // Model 1 is the master setting; StartLinks opens a slave only for model 0, so a slot
            // cannot be both.
            if (s.nModel != 1 || s.strPort.IsEmpty())
                continue;
            // The first block of a slot creates the link and the later ones share it. TCP peers
            // work the same way.
            if (!m_pRtuMasters[slot])
                m_pRtuMasters[slot] = std::make_unique<CRtuMasterLink>(s, m_pLocals.get());
            m_pRtuMasters[slot]->AddToRing(b);
        } else {
            const int peer = master->GetMasterLinkIndex();
            if (!tcpMaster || peer < 0 || peer >= MASTER_TCP_PEERS || net.nRemoteIp[peer] == 0)
                continue;
            if (!m_pTcpMasters[peer]) {
                CTcpMasterLink::Peer p;
                p.dwAddress = static_cast<DWORD>(net.nRemoteIp[peer]);
                p.wPort = net.wRemotePort[peer];
                p.nConnectTimeoutMs = net.nTimes[0];
                p.nResponseTimeoutMs = net.nTimes[1];
                p.nPollDelayMs = net.nTimes[2];
                m_pTcpMasters[peer] = std::make_unique<CTcpMasterLink>(
                    p, m_pLocals.get(), [this](const std::string& line) { QueueLog(line); });
            }
            m_pTcpMasters[peer]->AddToRing(b);
        }
    }
}

void CSimModbusLinks::StartLinks(CDiagramViewBase*, CZorelDoc* doc)
{
    // Made before the rings, because each link gets a plain pointer to it. The rings in turn are
    // complete before a worker starts.
    m_pLocals = std::make_unique<CLocalBlocks>(doc);
    BuildRings(doc);
    for (int k = 0; k < MASTER_SERIAL_SLOTS; ++k) {
        const SerialSlotSettings slot = SerialSlotSettings::FromRecord(doc->m_ComPorts[k]);
        if (m_pRtuMasters[k]) {
            m_pRtuMasters[k]->OpenAtStart();
            m_pRtuMasters[k]->StartWorker();
        } else if (slot.nModel == 0 && !slot.strPort.IsEmpty()) {
            m_pRtuSlaves[k] = std::make_unique<CRtuSlaveWorker>(slot, ServedData(doc));
            m_pRtuSlaves[k]->Start();
        }
    }
    for (auto& peer : m_pTcpMasters)
        if (peer)
            peer->StartWorker();
    if (doc->GetSeriesByte() < 0x53)
        return;
    const EthernetRecord& net = doc->m_Settings.Ethernet;
    const int deviceId = net.nLead[1];
    if (deviceId < 1 || deviceId > 255)
        return;
    IModbusSlaveData* served = ServedData(doc);
    // Set before Start, so that lines logged during the start are kept for the ShowLog call below.
    m_TcpServer.SetLogSink([this](const std::string& line) { QueueLog(line); });
    // The Ethernet page's local port; a port outside 1-65535 leaves the
    // module unreachable, as a taken port does.
    const int port = net.nLead[7];
    // Checked before the cast to WORD, which would turn 65537 into port 1.
    if (port < 1 || port > 65535) {
        QueueLog(CModbusTcpServer::ListenerFailureText(port, EINVAL));
        ShowLog();
        return;
    }
    m_TcpServer.Start(served, static_cast<WORD>(port), g_serverAddress);
    ShowLog();
}

void CSimModbusLinks::StopSerialWorkers()
{
    // The links stay allocated after the stop, so GetMasterLink still finds them.
    for (auto& master : m_pRtuMasters)
        if (master)
            master->StopWorker();
    for (auto& slave : m_pRtuSlaves)
        if (slave)
            slave->Stop();
}

void CSimModbusLinks::StopTcpWorkers()
{
    for (auto& peer : m_pTcpMasters)
        if (peer)
            peer->StopWorker();
}

IModbusMasterLink* CSimModbusLinks::GetMasterLink(MasterLinkKind kind, int index)
{
    // An index out of range or a slot without a master gives null.
    if (kind == MasterLinkKind::Serial)
        return index >= 0 && index < MASTER_SERIAL_SLOTS ? m_pRtuMasters[index].get() : nullptr;
    return index >= 0 && index < MASTER_TCP_PEERS ? m_pTcpMasters[index].get() : nullptr;
}

void CSimModbusLinks::ApplyDelivered(CDiagramViewBase* view)
{
    ShowLog();
    for (auto& master : m_pRtuMasters)
        if (master)
            master->ApplyDelivered(view);
    for (auto& peer : m_pTcpMasters)
        if (peer)
            peer->ApplyDelivered(view);
}

void CSimModbusLinks::StopTcpServer(CZorelDoc*)
{
    m_TcpServer.Stop();
    ShowLog();
}

void CSimModbusLinks::QueueLog(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    // The size is tested before the line is added, so the text can pass the limit by one line.
    // Further lines are dropped until ShowLog empties it.
    if (m_log.size() < 16384) // a peer cannot flood the information window
        m_log += line;
}

void CSimModbusLinks::ShowLog()
{
    std::string text;
    {
        // The text is swapped out under the lock and shown after it is released, so a thread that
        // logs does not wait for the window.
        std::lock_guard<std::mutex> lock(m_logLock);
        text.swap(m_log);
    }
    if (!text.empty())
        GetEditorShell().InfoWindowAppend(CString(text.c_str()));
}
