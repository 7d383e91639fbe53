// "I/O Status Overview": polls a connected module on its own link, without a
// diagram, and shows its inputs, outputs, analog values, flags or analog
// flags in a grid beside the module's clock. Tools > I/O Status... (device
// operation 13) runs it modally.
#pragma once

#include "comm/deviceops.h"
#include "lcd/gridctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "simulation/iostatus.h"

#include <memory>

class CIOStatus : public CDialog, public IGridOwner {
    DECLARE_DYNAMIC(CIOStatus)
public:
    CIOStatus(CWnd* parent, CDeviceSession& session);
    ~CIOStatus() override;

    int GetGridOwnerKind() const override { return kIOStatusOverview; }

    // ---- settings (filled before DoModal)
    int m_nLinkMode = 0; // 0 serial, 1 Ethernet
    int m_nComPort = 0;
    int m_nDeviceAddress = 1;
    int m_nBaudRate = 115200;
    int m_nParity = 0;
    int m_nDataBits = 8;
    int m_nStopBits = 1;
    CString m_strLineFormat = u"None,8,1";
    DWORD m_dwIp = 0, m_dwMask = 0, m_dwGateway = 0;
    int m_nPollDelay = 10;   // ms, 10-65535
    int m_nRefreshTime = 3;  // s, 1-30
    int m_nView = kIoViewIq;
    // The series byte: above 0x50 the baud list goes to 921600.
    int m_nSeries = 0;

    // ---- the handlers
    void OnConnect();
    void OnTransport();
    void OnLineFormat();
    void OnShow();
    void OnAddressKillFocus();
    void OnDelayKillFocus();
    void OnCloseButton();
    void OnTimer(UINT_PTR nIDEvent) override;
    // One tick of the poll timer.
    void OnPollTick();

    BOOL IsConnected() const { return m_bConnected; }
    UINT GetTimerPeriod() const { return m_nTimerPeriod; }
    CGridCtrl& Grid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    void OnDestroy() override;

private:
    void SetChineseTexts();
    void BuildGrid();
    void EnableTransport(BOOL enable);
    void CloseLink();
    void Wait(int ms);
    // kPollDone, kPollFailed, or kPollStopped when the user ended it meanwhile.
    int Poll();
    int ReadClock(CString* text);

    CDeviceSession& m_session;
    CComboBox m_port, m_baud, m_format;
    CIPAddressCtrl m_ip, m_mask, m_gateway;
    CSpinButtonCtrl m_spin;
    CGridCtrl m_grid;
    std::unique_ptr<CTcpClientSocket> m_pSocket;
    WORD m_wTransaction = 0;
    BOOL m_bConnected = FALSE;
    BOOL m_bPolling = FALSE;
    UINT m_nTimerPeriod = 0;

    DECLARE_MESSAGE_MAP()
};
