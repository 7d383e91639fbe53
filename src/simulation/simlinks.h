// The simulated module's links to real Modbus devices for one run: the Modbus
// TCP server that answers from the operand tables. Built by the run at its
// start (through the factory installed with SetSimRunLinksFactory).
#pragma once

#include "simulation/modbustcpserver.h"
#include "simulation/simrun.h"

#include <memory>
#include <mutex>
#include <string>

class CSimModbusLinks : public ISimRunLinks {
public:
    CSimModbusLinks() = default;
    ~CSimModbusLinks() override;

    static std::unique_ptr<ISimRunLinks> Create();
    // The IPv4 address the server listens on (host order); every local
    // address unless set.
    static void SetServerAddress(DWORD address);

    void StartLinks(CDiagramViewBase* view, CZorelDoc* doc) override;
    void ApplyDelivered(CDiagramViewBase* view) override;
    void StopSerialWorkers() override {}
    void StopTcpWorkers() override {}
    void StopTcpServer(CZorelDoc* doc) override;
    IModbusMasterLink* GetMasterLink(MasterLinkKind, int) override { return nullptr; }

    CModbusTcpServer& GetTcpServer() { return m_TcpServer; }

private:
    // Log lines of the server's threads wait here for the user-interface
    // thread, which shows them at its next scan; no thread waits for it.
    void QueueLog(const std::string& line);
    void ShowLog();

    CModbusTcpServer m_TcpServer;
    std::unique_ptr<CSimTablesSlaveData> m_pServed;
    std::mutex m_logLock;
    std::string m_log;
};
