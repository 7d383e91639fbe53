/*
 * Reads the run-mode network settings of the connected module over the serial port and shows them
 * in a modal dialog. RunGetRunModeIp opens the port, checks the machine type, reads the network
 * block and hands it to SetFrom, which must run before DoModal because the controls are filled
 * from the members. Every exit after the port has been opened closes it itself, so a new early
 * return has to do the same.
 */
#include "comm/dialogs/configipdlg.h"

#include "comm/deviceops.h"
#include "platform/ui/ddx.h"
#include "resources/link_ids.h"

IMPLEMENT_DYNAMIC(CConfigIpDlg, CDialog)

CConfigIpDlg::CConfigIpDlg(CWnd* pParentWnd) : CDialog(IDD_LINK_CONFIG_IP, pParentWnd) {}

void CConfigIpDlg::SetFrom(const RunModeNetwork& net)
{
    auto address = [](const BYTE* o) { return DWORD(o[0]) << 24 | DWORD(o[1]) << 16 | DWORD(o[2]) << 8 | o[3]; };
    m_nModel = net.model;
    m_nIpDeviceId = net.deviceId;
    m_nProtocol = net.protocol;
    m_nAddressMode = net.addressMode;
    m_dwIp = address(net.ip);
    m_dwMask = address(net.mask);
    m_dwGateway = address(net.gateway);
    m_nPort = net.port;
}

BOOL CConfigIpDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The exchange below does not cover the address controls, so they are set here, once the base
    // call has run.
    const struct {
        UINT id;
        DWORD value;
    } addresses[] = {{IDC_LINK_IP, m_dwIp}, {IDC_LINK_MASK, m_dwMask}, {IDC_LINK_GATEWAY, m_dwGateway}};
    for (const auto& a : addresses)
        if (auto* ctl = dynamic_cast<CIPAddressCtrl*>(GetDlgItem(static_cast<int>(a.id))))
            ctl->SetAddress(a.value);
    return TRUE;
}

void CConfigIpDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RUNIP_DEVICE_ID, m_nIpDeviceId);
    // A range check follows the exchange of its own control, because a failed check returns the
    // focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nIpDeviceId, 0, 255);
    DDX_CBIndex(pDX, IDC_RUNIP_MODEL, m_nModel);
    DDX_Radio(pDX, IDC_RUNIP_DHCP, m_nAddressMode);
    DDX_Text(pDX, IDC_RUNIP_PORT, m_nPort);
    DDV_MinMaxInt(pDX, m_nPort, 1, 65535);
    DDX_CBIndex(pDX, IDC_RUNIP_PROTOCOL, m_nProtocol);
}

void RunGetRunModeIp(CDeviceSession& session, CWnd* pParentWnd)
{
    IDeviceHost& host = session.Host();
    session.ReleaseLinkHolder();
    session.m_nDeviceOperation = kOpGetRunModeIp;
    DeviceLinkSettings s = host.GetLinkSettings();
    // The configuration dialog opens only when the chosen link lacks its port or address. The
    // settings are read again afterwards, since the user may have changed the link or cancelled.
    if ((s.comPort <= 0 && s.linkMode == 0) || (s.linkMode != 0 && s.moduleIp == 0)) {
        host.ConfigureLink(FALSE);
        s = host.GetLinkSettings();
    }
    if (s.linkMode != 0) {
        host.MessageBox(u"Please select a Comport([Communication Configuration]) and get the Run Mode IP address "
                        u"from machine.",
                        MB_OK);
        return;
    }
    if (s.comPort <= 0)
        return;
    if (!session.OpenDevicePort()) {
        session.CheckCableBox();
        return;
    }
    BYTE reply[300];
    int error = 0;
    if (!session.Link().ReadMachineType(session.ModBus().m_nStation, reply, &error)) {
        if (error > CModuleLink::kTimeOut)
            host.Log(CModBus::GetResultText(error - CModuleLink::kTimeOut) + u"\n");
        session.CloseDevicePort();
        session.CheckCableBox();
        return;
    }
    // 0x53 is the high byte of Vaneo's machine type 0x5388, so 0x52 is refused and 0x61 passes.
    // The test must precede the next read, which reuses the buffer.
    if (reply[3] < 0x53) {
        host.Log(CModBus::GetResultText(7) + u"\n");
        session.CloseDevicePort();
        host.MessageBox(u"Machine type must be Vaneo or newer.", MB_OK);
        return;
    }
    if (!session.Link().ReadRunModeIp(reply, &error)) {
        if (error > CModuleLink::kTimeOut && error != CModuleLink::kException)
            host.Log(CModBus::GetResultText(error - CModuleLink::kTimeOut) + u"\n");
        session.CloseDevicePort();
        session.CheckCableBox();
        return;
    }
    CConfigIpDlg dlg(pParentWnd);
    dlg.SetFrom(RunModeNetwork::FromReply(reply));
    dlg.DoModal();
    session.CloseDevicePort();
}
