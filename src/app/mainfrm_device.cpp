// The main frame's device operations: WM_DEVICE_OPERATION goes to the
// dispatcher, the Tools commands post their operations, and the frame's
// link settings and windows serve the operations.
#include "app/framedevicehost.h"
#include "app/mainfrm.h"

#include "app/appglobals.h"
#include "app/diagramhooks.h"
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"
#include "simulation/commmessages.h"

// ---------------------------------------------------------------- host

CFrameDeviceHost::CFrameDeviceHost(CMainFrame* frame) : CWindowDeviceHost(frame), m_pMain(frame) {}

void CFrameDeviceHost::Log(const CString& text) { m_pMain->AppendInfoText(text); }

DeviceLinkSettings CFrameDeviceHost::GetLinkSettings()
{
    DeviceLinkSettings s;
    s.comPort = m_pMain->m_nComPort;
    s.baudRate = m_pMain->m_nBaud;
    s.parity = m_pMain->m_nParity;
    s.eightDataBits = m_pMain->m_nDataBits;
    s.twoStopBits = m_pMain->m_nStopBits;
    s.linkMode = m_pMain->m_bUseTcpLink;
    s.moduleIp = g_dwModuleAddress;
    s.tcpPort = m_pMain->m_nModuleTcpPort;
    s.bindings = m_pMain->m_comBindings;
    return s;
}

WORD CFrameDeviceHost::GetMachineType() { return g_wCurrentMachineType; }

void CFrameDeviceHost::ConfigureLink(BOOL comOnly)
{
    m_pMain->m_bComOnly = comOnly;
    m_pMain->OnCommunicationConfig();
    m_pMain->m_bComOnly = 0;
}

void CFrameDeviceHost::SetPendingCommText(const CString& text) { SetCommMessage(text); }

void CFrameDeviceHost::PortStateChanged(BOOL open) { m_pMain->m_bPortOpen = m_pMain->m_bPortOpen2 = open; }

CZorelDoc* CFrameDeviceHost::GetActiveDocument()
{
    IDiagramViewState* view = m_pMain->GetActiveViewState();
    return view ? view->GetDiagramDocument() : nullptr;
}

// ---------------------------------------------------------------- frame

CFrameDeviceHost& CMainFrame::DeviceHost()
{
    if (!m_pDeviceHost)
        m_pDeviceHost = std::make_unique<CFrameDeviceHost>(this);
    return *m_pDeviceHost;
}

CDeviceSession& CMainFrame::Device()
{
    if (!m_pDevice)
        m_pDevice = std::make_unique<CDeviceSession>(&DeviceHost());
    return *m_pDevice;
}

LRESULT CMainFrame::OnDeviceOperation(WPARAM wParam, LPARAM lParam)
{
    Device().OnDeviceOperation(static_cast<int>(wParam), lParam);
    return 0;
}

BOOL CMainFrame::OpenDevicePort() { return Device().OpenDevicePort(); }

void CMainFrame::CloseDevicePort()
{
    if (m_pDevice)
        m_pDevice->CloseDevicePort();
}

BOOL CMainFrame::ProbeComPort(int* error, BYTE flag, int port) { return Device().ProbeComPort(error, flag, port); }

void CMainFrame::ReportProgress(int kind, int value) { Device().ReportProgress(kind, value); }

int CMainFrame::ShowDeviceDialog(int kind, BYTE* password) { return DeviceHost().ShowDeviceDialog(kind, password); }

BOOL CMainFrame::OnToolsDeviceCommand(UINT id)
{
    int code = 0;
    switch (id) {
    case ID_TOOLS_UPLOAD: code = 6; break;
    case ID_TOOLS_CLOCK: code = 18; break;
    case ID_TOOLS_SUMMER_TIME: code = 19; break;
    case ID_TOOLS_WIFI: code = 14; break;
    case ID_TOOLS_REMOTE_WIFI: code = 26; break;
    case ID_TOOLS_CLEAR_PROGRAM: code = 12; break;
    case ID_TOOLS_IO_STATUS: code = 13; break;
    case ID_TOOLS_RUN_STOP: code = 3; break;
    default: return FALSE;
    }
    PostMessage(WM_DEVICE_OPERATION, static_cast<WPARAM>(code), 0);
    return TRUE;
}

void CMainFrame::OnUpdateToolsDeviceCommand(CCmdUI* pCmdUI)
{
    const IDiagramViewState* view = GetActiveViewState();
    const int mode = view ? view->GetEditMode() : 0;
    BOOL enable = mode != EDIT_MODE_ONLINE_TEST;
    if (pCmdUI->m_nID == ID_TOOLS_IO_STATUS && mode == EDIT_MODE_SIMULATION)
        enable = FALSE;
    pCmdUI->Enable(enable);
}

void CMainFrame::DestroyDeviceWindows()
{
    CloseDevicePort();
    if (m_pDeviceHost)
        m_pDeviceHost->DestroyWindows();
}
