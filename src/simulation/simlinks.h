// The simulated module's links to real Modbus devices for one run: the RTU
// masters and slaves on the COM slots, the Modbus TCP masters to the remote
// peers, and the Modbus TCP server; slaves and server answer from the
// operand tables. Built by the run at its start (through the factory
// installed with SetSimRunLinksFactory).
#pragma once

#include "simulation/modbusmasters.h"
#include "simulation/modbustcpserver.h"
#include "simulation/rtuslave.h"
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
    void StopSerialWorkers() override;
    void StopTcpWorkers() override;
    void StopTcpServer(CZorelDoc* doc) override;
    IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index) override;

    CModbusTcpServer& GetTcpServer() { return m_TcpServer; }

private:
    // Log lines of the server's threads wait here for the user-interface
    // thread, which shows them at its next scan; no thread waits for it.
    void QueueLog(const std::string& line);
    void ShowLog();
    // The master blocks join the rings of their slots and peers, in run order.
    void BuildRings(CZorelDoc* doc);
    // The operand tables the slaves answer from, built on first need.
    IModbusSlaveData* ServedData(CZorelDoc* doc);

    CModbusTcpServer m_TcpServer;
    std::unique_ptr<CSimTablesSlaveData> m_pServed;
    std::unique_ptr<CRtuSlaveWorker> m_pRtuSlaves[3];
    std::unique_ptr<CLocalBlocks> m_pLocals;
    std::unique_ptr<CRtuMasterLink> m_pRtuMasters[MASTER_SERIAL_SLOTS];
    std::unique_ptr<CTcpMasterLink> m_pTcpMasters[MASTER_TCP_PEERS];
    std::mutex m_logLock;
    std::string m_log;
};
