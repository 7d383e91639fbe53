// The main frame's device operations: WM_DEVICE_OPERATION goes to the
// dispatcher, the Tools commands post their operations, and the frame's
// link settings and windows serve the operations.
#include "app/framedevicehost.h"
#include "app/mainfrm.h"

#include "app/appglobals.h"
#include "app/diagramhooks.h"
#include "app/seriesname.h"
#include "app/settingsfile.h"
#include "comm/dialogs/commconfigdlg.h"
#include "comm/dialogs/configipdlg.h"
#include "document/zoreldoc.h"
#include "editor/devicecommands.h"
#include "editor/viewbase.h"
#include "image/uploadconvert.h"
#include "platform/ui/view.h"
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"
#include "resources/link_ids.h"
#include "simulation/commmessages.h"

#include <array>

// ---------------------------------------------------------------- host

CFrameDeviceHost::CFrameDeviceHost(CMainFrame* frame) : CWindowDeviceHost(frame), m_pMain(frame) {}

void CFrameDeviceHost::Log(const CString& text) { m_pMain->AppendInfoText(text); }

// The copy is built afresh on every call from the frame's members and the module globals, so a
// copy already handed out does not follow a later change. The two framing flags come from
// m_nDataBits and m_nStopBits, which hold flags rather than counts: OnCommunicationConfig fills
// them from the dialog's m_bEightDataBits and m_bTwoStopBits.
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
    s.moduleMask = g_dwModuleMask;
    s.moduleGateway = g_dwModuleGateway;
    s.tcpPort = m_pMain->m_nModuleTcpPort;
    s.bindings = m_pMain->m_comBindings;
    s.deviceId = m_pMain->m_nDeviceId;
    return s;
}

void CFrameDeviceHost::SetDeviceId(int id) { m_pMain->m_nDeviceId = id; }

WORD CFrameDeviceHost::GetMachineType() { return g_wCurrentMachineType; }

// The restriction travels through the frame's m_bComOnly, because OnCommunicationConfig takes no
// argument and copies that member into the dialog. It is cleared once the modal dialog has ended;
// left set, it would also restrict the dialog the next time it opens from the menu.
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
    // Null when no diagram view is active; callers have to test the result.
    IDiagramViewState* view = m_pMain->GetActiveViewState();
    return view ? view->GetDiagramDocument() : nullptr;
}

// Creates an empty program through the File New command and fills it from the uploaded image. The
// global sheet flag, the status panes, the machine type and the series label are touched on the
// way, so the order of the steps matters. FALSE comes back with a text in error when no view
// appears; when the rebuild fails, the text is left to RebuildFromImage.
BOOL CFrameDeviceHost::OpenUploadedProgram(CZorelCoreRule& rule, CString* error)
{
    // The new program opens without the Properties sheet.
    const int showSheet = g_bShowPropertiesAtNewFile;
    // The flag is global, so it is put back straight after the New command, ahead of the early
    // returns further down.
    g_bShowPropertiesAtNewFile = 0;
    // AddStatusPaneControl takes no arguments: the index and kind members are its input and must
    // be set before each call. The step is skipped once the series label exists.
    if (!m_pMain->m_pSeriesLabel) {
        m_pMain->m_nStatusPaneIndex = 1;
        m_pMain->m_nStatusPaneKind = 4;
        m_pMain->AddStatusPaneControl();
        m_pMain->m_nStatusPaneIndex = 2;
        m_pMain->m_nStatusPaneKind = 6;
        m_pMain->AddStatusPaneControl();
    }
    m_pMain->SendFileNewCommand();
    g_bShowPropertiesAtNewFile = showSheet;
    // A view of another class, or no view at all, makes the cast give null and ends in the error
    // below.
    auto* view = dynamic_cast<CDiagramViewBase*>(m_pMain->GetActiveDiagramView());
    CZorelDoc* doc = view ? view->GetZorelDoc() : nullptr;
    if (!doc) {
        *error = u"No window could be opened for the uploaded program.";
        return FALSE;
    }
    if (!image::RebuildFromImage(*view, rule, error)) {
        // Nothing of a refused image stays open.
        doc->SetModifiedFlag(FALSE);
        // With the modified flag already cleared, closing has no changes to ask about. The command
        // is sent, not posted, so it has been handled before the caller gets FALSE.
        m_pMain->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
        return FALSE;
    }
    // The snapshot is taken after the rebuild, so it holds the uploaded program and not the empty
    // one from File New.
    doc->m_UndoManager.SaveSnapshot(doc);
    // GetMachineType and OnUpdateGetRunModeIp read this global, so it has to follow the program
    // that was just opened.
    g_wCurrentMachineType = doc->m_Machine.MachineType;
    CString name;
    WORD version = 0;
    GetSeriesNameOf(doc->m_Machine.MachineType, &name, &version);
    if (m_pMain->m_pSeriesLabel) {
        m_pMain->m_pSeriesLabel->SetWindowText(name);
        m_pMain->m_pSeriesLabel->Invalidate(FALSE);
    }
    // A null sender means that no view is left out of the update, the one used for the rebuild
    // included.
    doc->UpdateAllViews(nullptr, HINT_PROGRAM_RESTORED);
    return TRUE;
}

// The menu command returns no document, so success is read from what is active afterwards: a
// document must be there, differ from the one active before, and have m_nMode 1. Otherwise the
// result is null. The command has to be sent, since a posted one would not have run by the time of
// the second look.
CZorelDoc* CFrameDeviceHost::ConvertLadderToFbd()
{
    CZorelDoc* ladder = GetActiveDocument();
    m_pMain->SendMessage(WM_COMMAND, ID_FILE_CONVERT_TO_FBD);
    CZorelDoc* converted = GetActiveDocument();
    return converted && converted != ladder && converted->m_nMode == 1 ? converted : nullptr;
}

void CFrameDeviceHost::CloseTemporaryProgram(CZorelDoc* doc)
{
    // ID_FILE_CLOSE acts on the active window, so the command is sent only while doc is the active
    // document; otherwise the user's own program would be closed in its place.
    if (!doc || GetActiveDocument() != doc)
        return;
    doc->SetModifiedFlag(FALSE);
    m_pMain->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
}

// ---------------------------------------------------------------- frame

CFrameDeviceHost& CMainFrame::DeviceHost()
{
    // Created on first use and owned by the frame. The reference stays good as long as
    // m_pDeviceHost keeps the object.
    if (!m_pDeviceHost)
        m_pDeviceHost = std::make_unique<CFrameDeviceHost>(this);
    return *m_pDeviceHost;
}

CDeviceSession& CMainFrame::Device()
{
    // The stored bindings and TCP port are loaded before the session is built, so its first
    // request for the link settings finds them. Later calls skip the loading; the two dialog
    // commands below reload on their own.
    if (!m_pDevice) {
        LoadModuleLinkSettings();
        m_pDevice = std::make_unique<CDeviceSession>(&DeviceHost());
    }
    return *m_pDevice;
}

LRESULT CMainFrame::OnDeviceOperation(WPARAM wParam, LPARAM lParam)
{
    // The message result is 0 whatever the operation did, so a sender learns nothing about success
    // from it.
    Device().OnDeviceOperation(static_cast<int>(wParam), lParam);
    return 0;
}

BOOL CMainFrame::OpenDevicePort() { return Device().OpenDevicePort(); }

void CMainFrame::CloseDevicePort()
{
    // Tests the member and does not call Device(), which would create a session just to close its
    // port. Closing before any device operation therefore does nothing.
    if (m_pDevice)
        m_pDevice->CloseDevicePort();
}

BOOL CMainFrame::ProbeComPort(int* error, BYTE flag, int port) { return Device().ProbeComPort(error, flag, port); }

void CMainFrame::ReportProgress(int kind, int value) { Device().ReportProgress(kind, value); }

int CMainFrame::ShowDeviceDialog(int kind, BYTE* password) { return DeviceHost().ShowDeviceDialog(kind, password); }

BOOL CMainFrame::OnToolsDeviceCommand(UINT id)
{
    // Code 0 marks an id that is no device command; FALSE then tells the caller that the command
    // was not handled here.
    const int code = DeviceOperationOfCommand(id);
    if (!code)
        return FALSE;
    // Posted, so the menu command returns first and the operation starts from the message loop
    // through OnDeviceOperation.
    PostMessage(WM_DEVICE_OPERATION, static_cast<WPARAM>(code), 0);
    return TRUE;
}

void CMainFrame::OnUpdateToolsDeviceCommand(CCmdUI* pCmdUI)
{
    const IDiagramViewState* view = GetActiveViewState();
    // Without a view the mode counts as 0. Online test disables whatever command is being updated,
    // while simulation disables the I/O status command alone.
    const int mode = view ? view->GetEditMode() : 0;
    BOOL enable = mode != EDIT_MODE_ONLINE_TEST;
    if (pCmdUI->m_nID == ID_TOOLS_IO_STATUS && mode == EDIT_MODE_SIMULATION)
        enable = FALSE;
    pCmdUI->Enable(enable);
}

void CMainFrame::DestroyDeviceWindows()
{
    // The port is closed before the host's windows go. Neither step creates a session or host that
    // did not exist yet.
    CloseDevicePort();
    if (m_pDeviceHost)
        m_pDeviceHost->DestroyWindows();
}

void CMainFrame::LoadModuleLinkSettings()
{
    // Just the COM bindings and the TCP port come from the settings file here; the module's
    // address, mask and gateway live in globals and are left as they are.
    const ModuleLinkSetting setting = ReadModuleLinkSetting(GetSettingsFilePath());
    m_comBindings = setting.comBindings;
    m_nModuleTcpPort = setting.tcpPort;
}

namespace {

// The module's address, mask and gateway offered when none is set.
constexpr DWORD kDefaultModuleIp = 0xC0A8010A; // 192.168.1.10
constexpr DWORD kDefaultModuleMask = 0xFFFFFF00;
constexpr DWORD kDefaultModuleGateway = 0xC0A80101;

// The thirteen link settings of a program: link mode, address, mask,
// gateway, two carried values, COM port, baud index, baud rate, framing,
// eight data bits, two stop bits, parity.
enum LinkField { kMode, kIp, kMask, kGateway, kCarried1, kCarried2, kPort, kBaudIndex, kBaud, kFraming, kEightBits,
                 kTwoStops, kParity, kLinkFields };
// The enumerators are indexes into the document's array, so their order is the storage order. A
// field added on one side alone stops the build here.
static_assert(sizeof(CZorelDoc::m_LinkSettings) / sizeof(int) == kLinkFields);

// The dialog's values as a program stores them; the second carried value is
// not the dialog's.
std::array<int, kLinkFields> LinkFieldsOf(const CommLinkValues& v)
{
    // The braces zero the whole array, so kCarried2, which is not assigned below, is 0 on both
    // sides when two results are compared.
    std::array<int, kLinkFields> f{};
    f[kMode] = v.m_nLinkMode;
    // The cast keeps the 32 bits: an address such as 0xC0A8010A becomes a negative int, and the
    // cast back to DWORD in OnCommunicationConfig restores it.
    f[kIp] = static_cast<int>(v.m_dwIpAddress);
    f[kMask] = static_cast<int>(v.m_dwSubnetMask);
    f[kGateway] = static_cast<int>(v.m_dwGateway);
    f[kCarried1] = v.m_nDeviceId;
    f[kPort] = v.m_nComPort;
    f[kBaudIndex] = v.m_nBaudIndex;
    f[kBaud] = v.m_nBaudRate;
    f[kFraming] = v.m_nFraming;
    f[kEightBits] = v.m_bEightDataBits;
    f[kTwoStops] = v.m_bTwoStopBits;
    f[kParity] = v.m_nParity;
    return f;
}

} // namespace

// Shows the link dialog with either the program's own link or the frame's, then stores an accepted
// choice in the frame and the globals and, if a field was changed, in the program. It serves the
// menu command as well as ConfigureLink. A cancelled dialog stores nothing, though the bindings
// and TCP port have already been reloaded.
void CMainFrame::OnCommunicationConfig()
{
    LoadModuleLinkSettings();
    CCommConfigDlg dlg(this);
    IDiagramViewState* view = GetActiveViewState();
    CZorelDoc* doc = view ? view->GetDiagramDocument() : nullptr;
    // Link mode 0 together with port 0 means that the program carries no link of its own. Mode 0
    // with port 3 shows the program's values; both 0 shows the frame's.
    if (doc && (doc->m_LinkSettings[kMode] != 0 || doc->m_LinkSettings[kPort] != 0)) {
        const int* f = doc->m_LinkSettings;
        dlg.m_nLinkMode = f[kMode];
        dlg.m_dwIpAddress = static_cast<DWORD>(f[kIp]);
        dlg.m_dwSubnetMask = static_cast<DWORD>(f[kMask]);
        dlg.m_dwGateway = static_cast<DWORD>(f[kGateway]);
        dlg.m_nDeviceId = f[kCarried1];
        // A negative stored port is shown as 0.
        dlg.m_nComPort = std::max(0, f[kPort]);
        dlg.m_nBaudIndex = f[kBaudIndex];
        dlg.m_nBaudRate = f[kBaud];
        dlg.m_nFraming = f[kFraming];
        dlg.m_bEightDataBits = f[kEightBits];
        dlg.m_bTwoStopBits = f[kTwoStops];
        dlg.m_nParity = f[kParity];
    } else {
        dlg.m_nComPort = std::max(0, m_nComPort);
        dlg.m_nLinkMode = m_bUseTcpLink;
        // This default is needed in this branch alone, while a zero mask or gateway can come from
        // either branch and is replaced after both.
        dlg.m_dwIpAddress = g_dwModuleAddress ? g_dwModuleAddress : kDefaultModuleIp;
        dlg.m_dwSubnetMask = g_dwModuleMask;
        dlg.m_dwGateway = g_dwModuleGateway;
        dlg.m_nDeviceId = m_nDeviceId;
        dlg.m_nBaudIndex = m_nBaudIndex;
        dlg.m_nBaudRate = m_nBaud;
        dlg.m_nFraming = m_nFraming;
        dlg.m_nParity = m_nParity;
        dlg.m_bEightDataBits = m_nDataBits;
        dlg.m_bTwoStopBits = m_nStopBits;
    }
    // A mask or gateway never set would refuse every choice, the COM port's too.
    if (!dlg.m_dwSubnetMask)
        dlg.m_dwSubnetMask = kDefaultModuleMask;
    if (!dlg.m_dwGateway)
        dlg.m_dwGateway = kDefaultModuleGateway;
    dlg.m_bComOnly = m_bComOnly;
    dlg.m_comBindings = m_comBindings;
    // The dialog gets just the result of the probe; the error code ends with the call. Capturing
    // this is enough, as dlg lives within this method.
    dlg.m_probe = [this](int port) {
        int error = 0;
        return ProbeComPort(&error, 0, port);
    };
    // Taken before the dialog runs, because NoteSettingsEdit needs the program as it was before
    // the fields below are written.
    const std::vector<BYTE> before = doc ? doc->StoreProgramForEdit() : std::vector<BYTE>();
    if (dlg.DoModal() != IDOK)
        return;
    // The frame takes the whole link on every OK, even when the program is left unchanged.
    // Accepting a program's link thus makes it the application's link too.
    m_nComPort = dlg.m_nComPort;
    m_bUseTcpLink = dlg.m_nLinkMode;
    g_dwModuleAddress = dlg.m_dwIpAddress;
    g_dwModuleMask = dlg.m_dwSubnetMask;
    g_dwModuleGateway = dlg.m_dwGateway;
    m_nDeviceId = dlg.m_nDeviceId;
    m_nBaudIndex = dlg.m_nBaudIndex;
    m_nBaud = dlg.m_nBaudRate;
    m_nFraming = dlg.m_nFraming;
    m_nParity = dlg.m_nParity;
    m_nDataBits = dlg.m_bEightDataBits;
    m_nStopBits = dlg.m_bTwoStopBits;
    if (doc) {
        // An unchanged OK leaves the program as it is; once the user changed
        // a field, the program stores the link as the dialog showed it (it
        // may have shown the application's link), the carried values aside.
        const std::array<int, kLinkFields> chosen = LinkFieldsOf(dlg);
        // One changed field stores eleven of the thirteen. If the user alters just the baud rate
        // while the frame's link is shown, the port, address and framing shown with it go into the
        // program as well.
        if (chosen != LinkFieldsOf(dlg.m_opened))
            for (size_t i = 0; i < chosen.size(); ++i)
                if (i != kCarried1 && i != kCarried2)
                    doc->m_LinkSettings[i] = chosen[i];
        // A changed link is an edit of the program: closing offers to save it.
        doc->NoteSettingsEdit(before);
    }
}

void CMainFrame::OnGetRunModeIp()
{
    if (auto* view = dynamic_cast<CDiagramViewBase*>(GetActiveDiagramView()))
        view->LeaveSpecialModes();
    // Device() loads these settings only when it creates the session, so they are read again here
    // to pick up a change in the file since then.
    LoadModuleLinkSettings();
    RunGetRunModeIp(Device(), this);
}

// The series is compared by the high byte of the machine type: 0x5300 gives 0x53 and enables the
// command, 0x52FF gives 0x52 and does not.
void CMainFrame::OnUpdateGetRunModeIp(CCmdUI* pCmdUI) { pCmdUI->Enable((g_wCurrentMachineType >> 8) >= 0x53); }
