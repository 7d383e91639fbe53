// "Communication Configuration": how the program reaches the module, a COM
// port with its baud rate and framing or Modbus TCP with the module's
// address, mask and gateway. It only edits its members; the caller fills
// them and takes them after OK. m_nIoBaudIndex -1 is the module link form
// (DevID, TimeOut and the second baud list hidden), else the external I/O
// module form.
#pragma once

#include "platform/ui/dialog.h"

#include <functional>
#include <map>

// The module link's values that the dialog edits.
struct CommLinkValues {
    int m_nComPort = 0;
    DWORD m_dwIpAddress = 0, m_dwSubnetMask = 0, m_dwGateway = 0;
    int m_nDeviceId = 0; // carried through unchanged
    int m_nBaudIndex = 2;
    int m_nFraming = 0;
    int m_nLinkMode = 0; // 0 COM port, 1 Modbus TCP
    int m_nBaudRate = 9600;
    int m_nParity = 0; // 0 none, 1 odd, 2 even
    int m_bEightDataBits = 1;
    int m_bTwoStopBits = 0;
};

class CCommConfigDlg : public CDialog, public CommLinkValues {
    DECLARE_DYNAMIC(CCommConfigDlg)
public:
    explicit CCommConfigDlg(CWnd* pParentWnd = nullptr);

    int m_nIoBaudIndex = -1;
    int m_nIoDeviceId = 0;
    int m_nIoReplyTimeout = 200;
    int m_bComOnly = 0;
    // The values as OK would have taken them the moment the dialog opened:
    // what differs from them after OK is what the user changed.
    CommLinkValues m_opened;

    // Which COM numbers to list: the per-user bindings (listed while their
    // device exists) and the serial ports the system has. Listing opens no port.
    std::map<int, CString> m_comBindings;
    CString m_strSysRoot = u"/sys/class/tty";
    // Automatic Detection: TRUE when a module answers on the COM port.
    std::function<BOOL(int comPort)> m_probe;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnComPortRadio();
    void OnEthernetRadio();
    void OnSelectPort();
    void OnSelectIoBaud();
    void OnSelectBaud();
    void OnSelectFraming();
    void OnChangeDeviceId();
    void OnChangeTimeout();
    void OnAutomaticDetection();
    void OnCancelButton();

protected:
    // The number of the selected port entry, 0 without one.
    int SelectedPort() const;
    // v as OK takes it from the controls: the link mode, in COM-port mode the
    // port and the baud rate, and the three addresses.
    void TakeControls(CommLinkValues* v) const;
    void EnableForMode(BOOL ethernet);
    DECLARE_MESSAGE_MAP()
};
