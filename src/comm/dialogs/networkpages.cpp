/*
 * Runs the two network property pages on members that stand between the document and the controls.
 * LoadFromDocument fills the members, DoDataExchange moves them to and from the controls with
 * range checks, and StoreToDocument writes them back. The shared base exchanges the common fields
 * and then calls ExchangeOwn for the fields of the page itself. The device ID decides which
 * protocols are offered and which model is set. Because writing a control also raises change
 * notifications, the handlers that enforce these rules stay idle while m_nQuiet is above zero.
 */
#include "comm/dialogs/networkpages.h"

#include "comm/dialogs/netpagecommon.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/netprops_ids.h"

IMPLEMENT_DYNAMIC(CNetworkPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CEthernet, CNetworkPage)
IMPLEMENT_DYNAMIC(CEthernet1, CNetworkPage)

BEGIN_MESSAGE_MAP(CNetworkPage, CPropertyPage)
    ON_EN_CHANGE(IDC_NET_DEVICE_ID, &CNetworkPage::OnDeviceIdChange)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEthernet1, CNetworkPage)
    ON_CBN_SELCHANGE(IDC_NET_DEVICE_MODE, &CEthernet1::OnDeviceModeChange)
    ON_EN_CHANGE(IDC_NET_SSID, &CEthernet1::OnSsidChange)
    ON_EN_CHANGE(IDC_NET_PASSWORD, &CEthernet1::OnPasswordChange)
END_MESSAGE_MAP()

namespace {

// Quiet while the page writes its own controls: the rules answer the user.
class CQuiet {
public:
    // A count rather than a flag lets the guards nest: OnInitDialog holds one while the base class
    // runs DoDataExchange, which takes another. The count goes 1, 2, 1, and the page is still
    // quiet when the inner guard ends.
    explicit CQuiet(int& count) : m_count(count) { ++m_count; }
    ~CQuiet() { --m_count; }
    CQuiet(const CQuiet&) = delete;
    CQuiet& operator=(const CQuiet&) = delete;

private:
    int& m_count;
};

constexpr int kMaxSsid = 30;
constexpr int kMaxPassword = 32;

} // namespace

// ---------------------------------------------------------------- shared

CNetworkPage::CNetworkPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) { m_psp.dwFlags |= PSP_USETITLE; }

void CNetworkPage::DoDataExchange(CDataExchange* pDX)
{
    CQuiet quiet(m_nQuiet);
    CPropertyPage::DoDataExchange(pDX);
    for (int i = kRemotes - 1; i >= 0; --i)
        DDX_IPAddress(pDX, static_cast<int>(IDC_NET_REMOTE_IP0 + i), m_dwRemoteIp[i]);
    DDX_IPAddress(pDX, IDC_NET_GATEWAY, m_dwGateway);
    DDX_IPAddress(pDX, IDC_NET_MASK, m_dwSubnetMask);
    DDX_IPAddress(pDX, IDC_NET_IP, m_dwIpAddress);
    DDX_CBIndex(pDX, IDC_NET_PROTOCOL, m_nProtocol);
    DDX_CBIndex(pDX, IDC_NET_MODEL, m_nModel);
    DDX_Text(pDX, IDC_NET_DEVICE_ID, m_nDeviceId);
    // Each DDV check follows the DDX of its own field, since a failed check sends the user back to
    // the control exchanged last.
    DDV_MinMaxInt(pDX, m_nDeviceId, 0, 255);
    DDX_Text(pDX, IDC_NET_RESPONSE_TIMEOUT, m_nResponseTimeout);
    DDV_MinMaxInt(pDX, m_nResponseTimeout, 1, 65535);
    DDX_Text(pDX, IDC_NET_CONNECT_TIMEOUT, m_nConnectTimeout);
    DDV_MinMaxInt(pDX, m_nConnectTimeout, 1, 65535);
    DDX_Text(pDX, IDC_NET_DELAY, m_nPollDelay);
    DDV_MinMaxInt(pDX, m_nPollDelay, 0, 65535);
    for (int i = 0; i < kRemotes; ++i) {
        DDX_Text(pDX, static_cast<int>(kNetAliasIds[i]), m_strAlias[i]);
        // The port is edited through an int so that the range check sees the typed number. Read
        // straight into a WORD, 65536 would wrap to 0 and pass.
        if (!pDX->m_bSaveAndValidate)
            m_nPortCheck[i] = m_wRemotePort[i];
        DDX_Text(pDX, static_cast<int>(kNetPortIds[i]), m_nPortCheck[i]);
        DDV_MinMaxInt(pDX, m_nPortCheck[i], 0, 65535);
    }
    // The ports are narrowed after all seven have passed their checks. A failed check leaves the
    // exchange by an exception, so m_wRemotePort then keeps its old values.
    if (pDX->m_bSaveAndValidate)
        for (int i = 0; i < kRemotes; ++i)
            m_wRemotePort[i] = static_cast<WORD>(m_nPortCheck[i]);
    // Runs last, so when a check in here fails the shared members have already taken their new
    // values.
    ExchangeOwn(pDX);
}

BOOL CNetworkPage::OnInitDialog()
{
    {
        CQuiet quiet(m_nQuiet);
        CPropertyPage::OnInitDialog();
        // A stored MQTT shows as chosen: the list offers it for device ID 0.
        auto* protocol = static_cast<CComboBox*>(GetDlgItem(IDC_NET_PROTOCOL));
        // The base class has already selected an entry by m_nProtocol, but refilling the list
        // drops that selection, so it is made again below.
        protocol->ResetContent();
        protocol->AddString(u"Modbus TCP");
        if (m_nDeviceId == 0)
            protocol->AddString(u"MQTT");
        // With device ID 5 and a stored protocol of 1 the list has one entry, 1 < 1 fails, and
        // entry 0 is shown.
        protocol->SetCurSel(m_nProtocol >= 0 && m_nProtocol < protocol->GetCount() ? m_nProtocol : 0);
    }
    ApplyRunModeRule();
    return TRUE;
}

void CNetworkPage::OnDeviceIdChange()
{
    // Edit controls report a change for text set by code too, hence the quiet test. FALSE puts the
    // protocol back to Modbus TCP whenever the user edits the ID.
    if (m_nQuiet == 0 && GetSafeHwnd())
        ApplyDeviceIdRule(FALSE);
}

void CNetworkPage::ApplyDeviceIdRule(BOOL keepProtocol)
{
    auto* protocol = static_cast<CComboBox*>(GetDlgItem(IDC_NET_PROTOCOL));
    // Must be read before ResetContent, which clears the selection.
    const int chosen = protocol->GetCurSel();
    {
        CQuiet quiet(m_nQuiet);
        protocol->ResetContent();
        protocol->AddString(u"Modbus TCP");
        // ID 0 makes the module the master and adds MQTT to the list; any other ID makes it a
        // slave with Modbus TCP alone.
        if (EditNumber(this, IDC_NET_DEVICE_ID) == 0) {
            protocol->AddString(u"MQTT");
            m_nModel = 1;
        } else {
            m_nModel = 0;
        }
        // With keepProtocol set and MQTT (1) chosen, ID 0 gives two entries and 1 stays; ID 5
        // gives one entry and the choice falls back to 0.
        protocol->SetCurSel(keepProtocol && chosen >= 0 && chosen < protocol->GetCount() ? chosen : 0);
        static_cast<CComboBox*>(GetDlgItem(IDC_NET_MODEL))->SetCurSel(m_nModel);
    }
    // Reads the controls back, so that the members agree with the lists just written.
    UpdateData(TRUE);
}

void CNetworkPage::ApplyRunModeRule()
{
    const int mode = m_nEditMode >= 0 ? m_nEditMode : ActiveViewEditMode();
    // Run mode locks the device ID and the alias, address and port of each remote station. The
    // module's own addresses and the times are not touched here.
    const BOOL enable = !IsRunMode(mode);
    EnableControls(this, {IDC_NET_DEVICE_ID}, enable);
    for (int i = 0; i < kRemotes; ++i)
        EnableControls(this, {kNetAliasIds[i], IDC_NET_REMOTE_IP0 + i, kNetPortIds[i]}, enable);
}

void CNetworkPage::OnOK()
{
    // Applies the rule once more before the page closes. TRUE matters: with FALSE a chosen MQTT
    // would turn into Modbus TCP on OK.
    ApplyDeviceIdRule(TRUE);
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------- Ethernet

CEthernet::CEthernet() : CNetworkPage(IDD_PROG_ETHERNET) { m_strCaption = u"Ethernet 0"; }

void CEthernet::LoadFromDocument(const CZorelDoc& doc)
{
    const EthernetRecord& e = doc.m_Settings.Ethernet;
    m_nModel = e.nLead[0];
    m_nDeviceId = e.nLead[1];
    m_nProtocol = e.nLead[2];
    // No control shows this word; it is carried from load to store so that the record keeps it.
    m_nReservedWord = e.nLead[3];
    m_dwIpAddress = static_cast<DWORD>(e.nLead[4]);
    m_dwSubnetMask = static_cast<DWORD>(e.nLead[5]);
    m_dwGateway = static_cast<DWORD>(e.nLead[6]);
    m_nLocalPort = e.nLead[7];
    for (int i = 0; i < kRemotes; ++i) {
        m_strAlias[i] = e.strAlias[i];
        m_dwRemoteIp[i] = static_cast<DWORD>(e.nRemoteIp[i]);
        m_wRemotePort[i] = e.wRemotePort[i];
    }
    m_nConnectTimeout = e.nTimes[0];
    m_nResponseTimeout = e.nTimes[1];
    m_nPollDelay = e.nTimes[2];
}

void CEthernet::StoreToDocument(CZorelDoc& doc)
{
    // The indexes must mirror LoadFromDocument. nTimes[3] is left out because it holds the WiFi
    // page's device mode.
    EthernetRecord& e = doc.m_Settings.Ethernet;
    e.nLead[0] = m_nModel;
    e.nLead[1] = m_nDeviceId;
    e.nLead[2] = m_nProtocol;
    e.nLead[3] = m_nReservedWord;
    e.nLead[4] = static_cast<int>(m_dwIpAddress);
    e.nLead[5] = static_cast<int>(m_dwSubnetMask);
    e.nLead[6] = static_cast<int>(m_dwGateway);
    e.nLead[7] = m_nLocalPort;
    for (int i = 0; i < kRemotes; ++i) {
        e.strAlias[i] = m_strAlias[i];
        e.nRemoteIp[i] = static_cast<int>(m_dwRemoteIp[i]);
        e.wRemotePort[i] = m_wRemotePort[i];
    }
    e.nTimes[0] = m_nConnectTimeout;
    e.nTimes[1] = m_nResponseTimeout;
    e.nTimes[2] = m_nPollDelay;
}

void CEthernet::ExchangeOwn(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NET_LOCAL_PORT, m_nLocalPort);
    // The module's own port may not be 0, whereas the remote ports accept 0.
    DDV_MinMaxInt(pDX, m_nLocalPort, 1, 65535);
}

BOOL CEthernet::OnInitDialog()
{
    CNetworkPage::OnInitDialog();
    CheckRadioButton(IDC_NET_USE_ADDRESS, IDC_NET_USE_ADDRESS, IDC_NET_USE_ADDRESS);
    return TRUE;
}

// ---------------------------------------------------------------- WiFi

CEthernet1::CEthernet1() : CNetworkPage(IDD_PROG_WIFI) { m_strCaption = u"WiFi 1"; }

void CEthernet1::LoadFromDocument(const CZorelDoc& doc)
{
    // The WiFi settings are spread over two records: mode, name, password and the module's own
    // settings lie in the Ethernet record, the remote stations and times in the WiFi record.
    const EthernetRecord& e = doc.m_Settings.Ethernet;
    const WifiRecord& w = doc.m_Settings.Wifi;
    m_nDeviceMode = e.nTimes[3];
    m_strSsid = e.strExtra[0];
    m_strPassword = e.strExtra[1];
    m_nModel = e.nTrail[0];
    m_nDeviceId = e.nTrail[1];
    m_nProtocol = e.nTrail[2];
    m_dwIpAddress = static_cast<DWORD>(e.nTrail[3]);
    m_dwSubnetMask = static_cast<DWORD>(e.nTrail[4]);
    m_dwGateway = static_cast<DWORD>(e.nTrail[5]);
    m_nLocalPort = e.nTrail[6];
    for (int i = 0; i < kRemotes; ++i) {
        m_strAlias[i] = w.strAlias[i];
        m_dwRemoteIp[i] = static_cast<DWORD>(w.nRemoteIp[i]);
        m_wRemotePort[i] = w.wRemotePort[i];
    }
    m_nConnectTimeout = w.nTimes[0];
    m_nResponseTimeout = w.nTimes[1];
    m_nPollDelay = w.nTimes[2];
}

void CEthernet1::StoreToDocument(CZorelDoc& doc)
{
    // Both pages write into the Ethernet record but to different elements, so neither overwrites
    // the other, whichever is stored first.
    EthernetRecord& e = doc.m_Settings.Ethernet;
    WifiRecord& w = doc.m_Settings.Wifi;
    e.nTimes[3] = m_nDeviceMode;
    e.strExtra[0] = m_strSsid;
    e.strExtra[1] = m_strPassword;
    e.nTrail[0] = m_nModel;
    e.nTrail[1] = m_nDeviceId;
    e.nTrail[2] = m_nProtocol;
    e.nTrail[3] = static_cast<int>(m_dwIpAddress);
    e.nTrail[4] = static_cast<int>(m_dwSubnetMask);
    e.nTrail[5] = static_cast<int>(m_dwGateway);
    e.nTrail[6] = m_nLocalPort;
    for (int i = 0; i < kRemotes; ++i) {
        w.strAlias[i] = m_strAlias[i];
        w.nRemoteIp[i] = static_cast<int>(m_dwRemoteIp[i]);
        w.wRemotePort[i] = m_wRemotePort[i];
    }
    w.nTimes[0] = m_nConnectTimeout;
    w.nTimes[1] = m_nResponseTimeout;
    w.nTimes[2] = m_nPollDelay;
}

void CEthernet1::ExchangeOwn(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_NET_DEVICE_MODE, m_nDeviceMode);
    DDX_Text(pDX, IDC_NET_SSID, m_strSsid);
    DDV_MaxChars(pDX, m_strSsid, kMaxSsid);
    DDX_Text(pDX, IDC_NET_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kMaxPassword);
    DDX_Text(pDX, IDC_NET_LOCAL_PORT, m_nLocalPort);
    DDV_MinMaxInt(pDX, m_nLocalPort, 1, 65535);
}

void CEthernet1::OnSsidChange() { FilterCharacters(IDC_NET_SSID); }
void CEthernet1::OnPasswordChange() { FilterCharacters(IDC_NET_PASSWORD); }

void CEthernet1::FilterCharacters(UINT id)
{
    // The quiet test comes first, so a stored text is not cut while the page itself fills the
    // control. The message appears only when something was cut from what the user entered.
    if (m_nQuiet != 0 || !CutEditText(this, id, IsPlainCharacter))
        return;
    AfxMessageBox(u"Every character must be A - Z, a - z, and 0 - 9", MB_ICONINFORMATION);
    GetDlgItem(static_cast<int>(id))->SetFocus();
}
