// "Config IP Address": the network settings a module of the Ethernet series
// uses in run mode, as read from it. It only shows them: nothing typed in
// it goes back to the module.
#pragma once

#include "platform/ui/dialog.h"

struct RunModeNetwork;
class CDeviceSession;

class CConfigIpDlg : public CDialog {
    DECLARE_DYNAMIC(CConfigIpDlg)
public:
    explicit CConfigIpDlg(CWnd* pParentWnd = nullptr);

    int m_nModel = 0;       // 0 slave, 1 master
    int m_nIpDeviceId = 0;  // 0-255
    int m_nProtocol = 0;    // 0 Modbus TCP
    int m_nAddressMode = 0; // 0 DHCP, 1 fixed address
    DWORD m_dwIp = 0, m_dwMask = 0, m_dwGateway = 0;
    int m_nPort = 502; // 1-65535

    // Takes the run-mode network block as the module sent it.
    void SetFrom(const RunModeNetwork& net);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Tools > Get Run Mode IP over the COM port: reads the module's identity
// (the Ethernet series only) and its run-mode network block and shows them.
// Boxes and lines as the operation reports them; the port is closed at the end.
// Monitoring lets go of the port first, as for a dispatched operation.
void RunGetRunModeIp(CDeviceSession& session, CWnd* pParentWnd);
