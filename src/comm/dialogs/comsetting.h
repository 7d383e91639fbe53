// A serial port page of the program Properties sheet ("COM0" to "COM2"): the
// module's settings on that port, and the PC port that stands for it during
// simulation.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "comm/dialogs/progproppage.h"
#include "platform/ui/propsheet.h"

#include <functional>
#include <map>
#include <vector>

class CZorelDoc;

class CComSetting : public CPropertyPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CComSetting)
public:
    // port: the module's serial port 0-2, also the page's title "COMn".
    // Not explicit: the sheet builds its three pages from their numbers.
    CComSetting(int port = 0);

    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    int m_nModel = 0; // 0 slave, 1 master, 2 ATP
    int m_nProtocol = 0; // 0 RTU, 1 ASC, 2 UDC
    int m_nDeviceId = 1;
    int m_nBaudIndex = 3;
    int m_nFraming = 0;
    int m_nTimeout = 200;
    int m_nPollDelay = 0;
    int m_nRegisterOrder = 0;
    CString m_strPcPort;
    int m_nParity = 0; // 0 none, 1 odd, 2 even
    int m_bEightDataBits = 1;
    int m_bTwoStopBits = 0;
    CString m_strFraming = u"None,8,1";
    CCtrlTipWnd m_TipWnd;

    int m_nPort;
    // The series byte of the program's machine type.
    int m_nSeries;
    // The active view's edit mode; -1 asks the view when the page opens.
    int m_nEditMode = -1;

    // The PC's serial ports to offer ("COM1", ...); replaceable for tests.
    static std::function<std::vector<CString>()> s_listPcPorts;
    // The per-user COM bindings of the settings file ("COMn=<device path>").
    static std::map<int, CString> LoadComPortBindings();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnModelChange();
    void OnProtocolChange();
    void OnFramingCloseUp();
    void OnDelayUpdate();
    void OnAddressUpdate();
    void OnPcPortCloseUp();

    void ApplyModelRule();
    void ApplyProtocolRule();
    void FillFraming(int protocol);
    void TakeFraming();
    void TakePcPort();
    void ApplyRunModeRule();
    CComboBox* Combo(UINT id);

    DECLARE_MESSAGE_MAP()
};
