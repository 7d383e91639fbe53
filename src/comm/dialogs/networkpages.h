// The network pages of the program Properties sheet, from series 0x53 on:
// "Ethernet 0" (CEthernet) and "WiFi 1" (CEthernet1). Both edit the
// module's local settings on that network, seven remote stations and three
// times; the WiFi page adds the network's name, password and device mode.
#pragma once

#include "comm/dialogs/progproppage.h"
#include "platform/ui/propsheet.h"

class CZorelDoc;

class CNetworkPage : public CPropertyPage {
    DECLARE_DYNAMIC(CNetworkPage)
public:
    static constexpr int kRemotes = 7;

    int m_nProtocol = 0; // 0 Modbus TCP, 1 MQTT (device ID 0 only)
    int m_nModel = 1;    // 0 slave, 1 master: follows the device ID
    int m_nDeviceId = 0;
    int m_nLocalPort = 502;
    int m_nResponseTimeout = 200;
    int m_nConnectTimeout = 1000;
    int m_nPollDelay = 0;
    int m_nPortCheck[kRemotes] = {};
    DWORD m_dwIpAddress = 0;
    DWORD m_dwSubnetMask = 0;
    DWORD m_dwGateway = 0;
    CString m_strAlias[kRemotes];
    DWORD m_dwRemoteIp[kRemotes] = {};
    WORD m_wRemotePort[kRemotes] = {502, 502, 502, 502, 502, 502, 502};
    // The active view's edit mode; -1 asks the view when the page opens.
    int m_nEditMode = -1;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    explicit CNetworkPage(UINT nIDTemplate);
    void DoDataExchange(CDataExchange* pDX) override;
    // The page's own fields, exchanged after the shared ones.
    virtual void ExchangeOwn(CDataExchange* pDX) = 0;
    void OnDeviceIdChange();
    // Refills the protocol list for the device ID and sets the model from it;
    // keepProtocol keeps the chosen protocol while the list still offers it.
    void ApplyDeviceIdRule(BOOL keepProtocol);
    void ApplyRunModeRule();

    int m_nQuiet = 0; // the page itself is writing its controls

    DECLARE_MESSAGE_MAP()
};

class CEthernet : public CNetworkPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CEthernet)
public:
    CEthernet();
    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    int m_nReservedWord = 1;

    BOOL OnInitDialog() override;

protected:
    void ExchangeOwn(CDataExchange* pDX) override;
};

class CEthernet1 : public CNetworkPage, public IProgramPropertiesPage {
    DECLARE_DYNAMIC(CEthernet1)
public:
    CEthernet1();
    void LoadFromDocument(const CZorelDoc& doc) override;
    void StoreToDocument(CZorelDoc& doc) override;

    int m_nDeviceMode = 0; // 0 station, 1 access point
    CString m_strSsid;
    CString m_strPassword;

protected:
    void ExchangeOwn(CDataExchange* pDX) override;
    void OnDeviceModeChange() {}
    void OnSsidChange();
    void OnPasswordChange();
    void FilterCharacters(UINT id);

    DECLARE_MESSAGE_MAP()
};
