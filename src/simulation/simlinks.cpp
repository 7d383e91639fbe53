#include "simulation/simlinks.h"

#include "document/zoreldoc.h"
#include "editor/editorshell.h"

#include <atomic>
#include <cerrno>

namespace {
std::atomic<DWORD> g_serverAddress{0}; // INADDR_ANY
} // namespace

void CSimModbusLinks::SetServerAddress(DWORD address) { g_serverAddress = address; }

CSimModbusLinks::~CSimModbusLinks()
{
    StopSerialWorkers();
    m_TcpServer.Stop();
}

std::unique_ptr<ISimRunLinks> CSimModbusLinks::Create() { return std::make_unique<CSimModbusLinks>(); }

IModbusSlaveData* CSimModbusLinks::ServedData(CZorelDoc* doc)
{
    if (m_pServed)
        return m_pServed.get();
    CEditorShell& shell = GetEditorShell();
    if (!shell.GetServedTablesDocument()) {
        shell.SetServedTablesDocument(doc);
        if (!doc->GetSimTables().IsBuilt())
            doc->BuildSimTables();
    }
    CZorelDoc* served = shell.GetServedTablesDocument();
    m_pServed = std::make_unique<CSimTablesSlaveData>(&served->GetSimTables());
    return m_pServed.get();
}

void CSimModbusLinks::StartLinks(CDiagramViewBase*, CZorelDoc* doc)
{
    for (int k = 0; k < 3; ++k) {
        const SerialSlotSettings slot = SerialSlotSettings::FromRecord(doc->m_ComPorts[k]);
        if (slot.nModel == 0 && !slot.strPort.IsEmpty()) {
            m_pRtuSlaves[k] = std::make_unique<CRtuSlaveWorker>(slot, ServedData(doc));
            m_pRtuSlaves[k]->Start();
        }
    }
    if (doc->GetSeriesByte() < 0x53)
        return;
    const EthernetRecord& net = doc->m_Settings.Ethernet;
    const int deviceId = net.nLead[1];
    if (deviceId < 1 || deviceId > 255)
        return;
    IModbusSlaveData* served = ServedData(doc);
    m_TcpServer.SetLogSink([this](const std::string& line) { QueueLog(line); });
    // The Ethernet page's local port; a port outside 1-65535 leaves the
    // module unreachable, as a taken port does.
    const int port = net.nLead[7];
    if (port < 1 || port > 65535) {
        QueueLog("bind failed: " + std::to_string(EINVAL) + "\n");
        ShowLog();
        return;
    }
    m_TcpServer.Start(served, static_cast<WORD>(port), g_serverAddress);
    ShowLog();
}

void CSimModbusLinks::StopSerialWorkers()
{
    for (auto& slave : m_pRtuSlaves)
        if (slave)
            slave->Stop();
}

void CSimModbusLinks::ApplyDelivered(CDiagramViewBase*) { ShowLog(); }

void CSimModbusLinks::StopTcpServer(CZorelDoc*)
{
    m_TcpServer.Stop();
    ShowLog();
}

void CSimModbusLinks::QueueLog(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    if (m_log.size() < 16384) // a peer cannot flood the information window
        m_log += line;
}

void CSimModbusLinks::ShowLog()
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_logLock);
        text.swap(m_log);
    }
    if (!text.empty())
        GetEditorShell().InfoWindowAppend(CString(text.c_str()));
}
