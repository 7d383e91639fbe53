/*
 * Runs the main window: it builds the bars, carries out the menu commands on the active diagram,
 * and gives the document and editor code access to the frame through two shell classes. Diagram
 * commands start from GetActiveViewState, which is null when no diagram view is active. Several
 * requests travel through fields of the frame: the caller stores a pane index, start page, palette
 * kind or new-document kind and then runs the command that reads it, so the storing must come
 * first. The shell classes look the frame up at each call, because they can be used while there is
 * none.
 */
#include "app/mainfrm.h"

#include "app/aifilterdlg.h"
#include "app/appglobals.h"
#include "app/astrocities.h"
#include "app/blocktitles.h"
#include "app/diagramhooks.h"
#include "app/framedevicehost.h"
#include "app/hcolordialog.h"
#include "app/msgtxtsettingdlg.h"
#include "app/helpfile.h"
#include "app/palettelists.h"
#include "app/programsettings.h"
#include "app/seriesname.h"
#include "app/settingsfile.h"
#include "app/workspaceview.h"
#include "app/zorelapp.h"

#include "document/zoreldoc.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/menu.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/view.h"
#include "resources/app_ids.h"
#include "resources/link_ids.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

namespace {
// Text for the information window from another thread; lParam owns a CString.
constexpr UINT WM_QUEUED_INFO_TEXT = WM_APP + 0x101;
} // namespace

// ON_COMMAND_EX passes the command id to its handler, which lets OnToolsDeviceCommand serve many
// Tools entries. The two status pane controls share OnStatusPaneClick because both lead to the
// same Properties page.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_FILE_NEW_FBD, &CMainFrame::OnFileNewFbd)
    ON_COMMAND(ID_FILE_NEW_LAD, &CMainFrame::OnFileNewLad)
    ON_COMMAND(ID_FILE_PROPERTIES, &CMainFrame::OnProperties)
    ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTIES, &CMainFrame::OnUpdateProperties)
    ON_COMMAND(ID_FILE_MESSAGE_TEXT_SETTINGS, &CMainFrame::OnMessageTextSettings)
    ON_UPDATE_COMMAND_UI(ID_FILE_MESSAGE_TEXT_SETTINGS, &CMainFrame::OnUpdateMessageTextSettings)
    ON_COMMAND(ID_OPTIONS_COMM_CONFIG, &CMainFrame::OnCommunicationConfig)
    ON_UPDATE_COMMAND_UI(ID_OPTIONS_COMM_CONFIG, &CMainFrame::OnUpdateCommunicationConfig)
    ON_COMMAND(ID_OPTIONS_LANGUAGE, &CMainFrame::OnLanguage)
    ON_COMMAND(ID_FILE_CONVERT_TO_FBD, &CMainFrame::OnConvertToFbd)
    ON_UPDATE_COMMAND_UI(ID_FILE_CONVERT_TO_FBD, &CMainFrame::OnUpdateConvertToFbd)
    ON_COMMAND(ID_OPTIONS_FRAME_BGCOLOR, &CMainFrame::OnSetFrameBgColor)
    ON_COMMAND(ID_VIEW_INFO_WINDOW, &CMainFrame::OnViewInfoWindow)
    ON_UPDATE_COMMAND_UI(ID_VIEW_INFO_WINDOW, &CMainFrame::OnUpdateViewInfoWindow)
    ON_COMMAND(ID_VIEW_SIMULATION_BAR, &CMainFrame::OnViewSimulationBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SIMULATION_BAR, &CMainFrame::OnUpdateViewSimulationBar)
    ON_COMMAND(ID_VIEW_MONITOR_BAR, &CMainFrame::OnViewMonitorBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MONITOR_BAR, &CMainFrame::OnUpdateViewMonitorBar)
    ON_COMMAND(ID_VIEW_OUTPUTS_BAR, &CMainFrame::OnViewOutputsBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUTS_BAR, &CMainFrame::OnUpdateViewOutputsBar)
    ON_COMMAND(ID_VIEW_INPUTS_BAR, &CMainFrame::OnViewInputsBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_INPUTS_BAR, &CMainFrame::OnUpdateViewInputsBar)
    ON_COMMAND(ID_HELP_FINDER, &CMainFrame::OnHelpContents)
    ON_COMMAND(ID_STATUS_PANE_BUTTON, &CMainFrame::OnStatusPaneClick)
    ON_COMMAND(ID_STATUS_PANE_LABEL, &CMainFrame::OnStatusPaneClick)
    ON_MESSAGE(WM_PALETTE_ITEM, &CMainFrame::OnPaletteItem)
    ON_MESSAGE(WM_QUEUED_INFO_TEXT, &CMainFrame::OnQueuedInfoText)
    ON_MESSAGE(WM_DEVICE_OPERATION, &CMainFrame::OnDeviceOperation)
    ON_COMMAND_EX(ID_TOOLS_UPLOAD, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_RUN_STOP, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_CLOCK, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_SUMMER_TIME, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_CLEAR_PROGRAM, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_IO_STATUS, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_WIFI, &CMainFrame::OnToolsDeviceCommand)
    ON_COMMAND_EX(ID_TOOLS_REMOTE_WIFI, &CMainFrame::OnToolsDeviceCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_CLEAR_PROGRAM, &CMainFrame::OnUpdateToolsDeviceCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_IO_STATUS, &CMainFrame::OnUpdateToolsDeviceCommand)
    ON_COMMAND(ID_TOOLS_RUN_MODE_IP, &CMainFrame::OnGetRunModeIp)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_RUN_MODE_IP, &CMainFrame::OnUpdateGetRunModeIp)
END_MESSAGE_MAP()

namespace {

// The array order is the pane order. OnToolTipText writes to pane 0 by index, so the separator has
// to stay first.
const UINT kIndicators[] = {
    ID_SEPARATOR, ID_INDICATOR_ZOOM, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

// The high bit of GetKeyState says the key is held; the low bit is only the toggle state and is
// masked out.
BOOL KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

} // namespace

// Null while there is no main window or when it is of another class, so callers test the result.
CMainFrame* AfxGetMainFrame() { return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()); }

// The profile section of the bars' places.
constexpr const char16_t* kBarStateSection = u"Bars";

CMainFrame::CMainFrame()
{
    BuildBlockTitleMap();
    m_nPropertiesStartPage = 0;
    BuildToolboxLists();
    LoadAstroCities();
    // Holds the language chosen for the next start, while g_nLanguage stays that of this run.
    m_nLanguage = g_nLanguage;
}

CMainFrame::~CMainFrame()
{
    SaveAstroCities();
    // Controls whose window was never made are not freed by their window.
    for (CWnd* c : {m_pStatusPaneButton, m_pSeriesLabel})
        if (c && !c->GetSafeHwnd())
            delete c;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base class has run, so these styles replace its choice. FWS_ADDTOTITLE makes
    // the frame add the document's name to its title.
    cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | FWS_ADDTOTITLE;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    // The status bar is the one bar the frame insists on: returning -1 makes the creation of the
    // window fail.
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;

    // A toolbar or information window that cannot be made leaves the frame without it.
    if (m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                              WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                  CBRS_SIZE_DYNAMIC) &&
        m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        // The arrow is drawn as a part of its own. With TBSTYLE_DROPDOWN below, a click on the
        // arrow sends TBN_DROPDOWN, which OnNotify answers with the menu, while a click on the
        // button still sends ID_FILE_NEW_FBD.
        m_wndToolBar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
        const int newIndex = m_wndToolBar.CommandToIndex(ID_FILE_NEW_FBD);
        if (newIndex >= 0)
            m_wndToolBar.SetButtonStyle(newIndex, m_wndToolBar.GetButtonStyle(newIndex) | TBSTYLE_DROPDOWN);
        // Hidden rather than deleted, so the button keeps its place and can be shown again by its
        // command id.
        m_wndToolBar.GetToolBarCtrl().HideButton(ID_TOOLS_RUN_STOP, TRUE);
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    }
    if (m_wndInfoBar.Create(u"Infomation Window", this, IDW_INFO_WINDOW, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM)) {
        m_wndInfoBar.SetBarStyle(m_wndInfoBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
        m_wndInfoBar.EnableDocking(CBRS_ALIGN_ANY);
    }
    // The frame's own EnableDocking creates the dock bars that DockControlBar puts the bars into,
    // so it has to come before the docking calls.
    EnableDocking(CBRS_ALIGN_ANY);
    if (m_wndToolBar.GetSafeHwnd())
        DockControlBar(&m_wndToolBar);
    if (m_wndInfoBar.GetSafeHwnd())
        DockControlBar(&m_wndInfoBar, AFX_IDW_DOCKBAR_BOTTOM);
    // Made before the saved places are loaded, because LoadBarState can place only bars that
    // already exist.
    CreateWorkBox();
    // Where the user left the bars last time; the information window still starts hidden.
    LoadBarState(kBarStateSection);
    if (m_wndInfoBar.GetSafeHwnd())
        ShowControlBar(&m_wndInfoBar, FALSE, FALSE);
    // The bars' close buttons are ignored while Power is held, so releasing it restores the supply first.
    CSizingControlBar::SetCloseGuard([] {
        // The guard captures nothing and looks the frame up at each call, so it holds no pointer
        // that could outlive the frame. OnDestroy takes it off again.
        CMainFrame* frame = AfxGetMainFrame();
        return frame && frame->GetPowerHeldView() ? TRUE : FALSE;
    });
    return 0;
}

void CMainFrame::CreateWorkBox()
{
    // On failure m_pWorkBox is not set. The palette methods test that pointer before they touch
    // the box.
    if (!m_wndWorkBox.Create(u"WorkBox", this, CSize(160, 200), TRUE, IDW_WORKBOX, WS_CHILD | WS_VISIBLE | CBRS_LEFT))
        return;
    m_wndWorkBox.SetTabImages(IDB_WORKBOX_TABS, 16, RGB(0, 255, 0));
    // The high byte of the machine type decides: 0x5188 gives 0x51 and gets all the tabs, while
    // 0x50FF gives 0x50 and gets only those before kPaletteTabAux. The type that counts is the one
    // current when the box is made.
    const int tabs = (g_wCurrentMachineType >> 8) >= 0x51 ? kPaletteTabCount : kPaletteTabAux;
    for (int tab = 0; tab < tabs; ++tab)
        m_wndWorkBox.AddView(PaletteTabTitle(tab), RUNTIME_CLASS(CWorkspaceView), nullptr, tab);
    m_wndWorkBox.SetBarStyle(m_wndWorkBox.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_wndWorkBox.EnableDocking(CBRS_ALIGN_ANY);
    m_pWorkBox = &m_wndWorkBox;
    DockControlBar(&m_wndWorkBox, AFX_IDW_DOCKBAR_LEFT);
    // Views hosted in a bar are not reached by the initial update a document template sends to its
    // own frames, so it is sent here by hand, after all pages have been added.
    m_wndWorkBox.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
}

void CMainFrame::InvalidatePalette(BOOL bAllPages)
{
    if (!m_pWorkBox || !m_wndWorkBox.GetSafeHwnd())
        return;
    // Without bAllPages only tabs 0 and 2 repaint. Invalidate just marks the pages; the painting
    // happens later, when messages are processed again.
    for (int i = 0; i < m_wndWorkBox.GetViewCount(); ++i)
        if (CView* v = m_wndWorkBox.GetView(i); v && (bAllPages || i == 0 || i == 2))
            v->Invalidate(FALSE);
}

void CMainFrame::OnDestroy()
{
    CSizingControlBar::SetCloseGuard(nullptr);
    // The places are saved before the base class takes the frame down, while the bars still have
    // their windows and positions.
    SaveBarState(kBarStateSection);
    CMDIFrameWnd::OnDestroy();
    DestroyDeviceWindows();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The pages of tabs 0 and 2 depend on the active document.
    const UINT id = LOWORD(wParam);
    // Ids from AFX_IDM_FIRST_MDICHILD up are the window list's entries, which switch to another
    // document. The pages are marked before the command runs, but they normally paint after it and
    // so show the new active document.
    if (id == ID_FILE_NEW_FBD || id == ID_FILE_NEW_LAD || id == ID_FILE_CLOSE || id == SC_CLOSE ||
        id >= AFX_IDM_FIRST_MDICHILD)
        InvalidatePalette();
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- information window

void CMainFrame::AppendInfoText(const CString& text)
{
    // The edit control belongs to the user-interface thread, so only that thread appends directly.
    // Text from another thread waits in the message queue, and a direct append made meanwhile can
    // get ahead of it.
    if (std::this_thread::get_id() == m_uiThread) {
        m_wndInfoBar.Append(text);
        return;
    }
    auto* queued = new CString(text);
    // A posted text belongs to the message and is freed by OnQueuedInfoText. When posting fails no
    // one will receive it, so it is freed here.
    if (!PostMessage(WM_QUEUED_INFO_TEXT, 0, reinterpret_cast<LPARAM>(queued)))
        delete queued;
}

LRESULT CMainFrame::OnQueuedInfoText(WPARAM, LPARAM lParam)
{
    // Takes ownership first, so the text is freed even when Append does nothing because the edit
    // control doesn't exist.
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
    m_wndInfoBar.Append(*text);
    return 0;
}

void CMainFrame::OnViewInfoWindow()
{
    if (m_wndInfoBar.GetSafeHwnd())
        ShowControlBar(&m_wndInfoBar, !m_wndInfoBar.IsVisible(), FALSE);
}

void CMainFrame::OnUpdateViewInfoWindow(CCmdUI* pCmdUI)
{
    // Greys the menu entry out without a diagram. CAppDocumentShell::ToggleInfoWindow calls the
    // handler directly and doesn't depend on this state.
    const BOOL active = GetActiveDiagramView() != nullptr;
    pCmdUI->Enable(active);
    pCmdUI->SetCheck(active && m_wndInfoBar.GetSafeHwnd() && m_wndInfoBar.IsVisible() ? 1 : 0);
}

// ---------------------------------------------------------------- the active diagram

CView* CMainFrame::GetActiveDiagramView()
{
    // Null without a child window, and also when the child's active view is of another class.
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    return IsDiagramView(view) ? view : nullptr;
}

IDiagramViewState* CMainFrame::GetActiveViewState()
{
    // The interface is not a base of CView, so only a dynamic_cast can cross from one to the
    // other. A null view gives a null result.
    return dynamic_cast<IDiagramViewState*>(GetActiveDiagramView());
}

// Returns the view only in simulation with Power held down. The close guard uses it to refuse
// closing, and the mouse-release handlers use it to end the power cut wherever in the frame the
// button is let go.
IDiagramViewState* CMainFrame::GetPowerHeldView()
{
    IDiagramViewState* state = GetActiveViewState();
    return state && state->GetEditMode() == EDIT_MODE_SIMULATION && state->IsPowerButtonDown() ? state : nullptr;
}

IDiagramFrameBars* CMainFrame::GetActiveFrameBars()
{
    // The bars belong to the child frame, not to the view. A diagram view was found through
    // MDIGetActive, so that call returns a window here.
    return GetActiveDiagramView() ? dynamic_cast<IDiagramFrameBars*>(MDIGetActive()) : nullptr;
}

namespace {

int EditModeOf(IDiagramViewState* view) { return view ? view->GetEditMode() : 0; }

// Any diagram view of the run simulates.
BOOL AnyViewSimulates()
{
    // Walks the documents of m_pFbdTemplate and each of their views, stopping at the first one
    // that simulates. Without that template the answer is FALSE.
    CZorelApp* app = AfxGetZorelApp();
    if (!app || !app->m_pFbdTemplate)
        return FALSE;
    for (POSITION pos = app->m_pFbdTemplate->GetFirstDocPosition(); pos;) {
        CDocument* doc = app->m_pFbdTemplate->GetNextDoc(pos);
        for (POSITION vp = doc->GetFirstViewPosition(); vp;)
            if (auto* v = dynamic_cast<IDiagramViewState*>(doc->GetNextView(vp)))
                if (v->GetEditMode() == EDIT_MODE_SIMULATION)
                    return TRUE;
    }
    return FALSE;
}

} // namespace

// ---------------------------------------------------------------- commands

void CMainFrame::OnFileNewFbd()
{
    if (CZorelApp* app = AfxGetZorelApp())
        app->OnFileNewFbd();
}

void CMainFrame::OnFileNewLad()
{
    if (CZorelApp* app = AfxGetZorelApp())
        app->OnFileNewLad();
}

namespace {
// These ids name the panes; the windows placed on them have control ids of their own,
// ID_STATUS_PANE_LABEL and ID_STATUS_PANE_BUTTON.
constexpr UINT kSeriesPane = 115;
constexpr UINT kModulePane = 59581;
constexpr const char16_t* kPaneAddError = u"Pane index out of range\nor pane with same ID already exists in the status bar";
} // namespace

// Takes its request from m_nStatusPaneIndex and m_nStatusPaneKind, which must be set beforehand.
// Kind 6 makes the series label and kind 4 the module picture button. Another kind, or one whose
// slot is already filled, changes nothing, so asking twice doesn't add a second control.
void CMainFrame::AddStatusPaneControl()
{
    if (m_nStatusPaneIndex < 0 || m_nStatusPaneIndex > 20 || !m_wndStatusBar.GetSafeHwnd())
        return;
    UINT pane = 0;
    CWnd* control = nullptr;
    int width = 0;
    if (m_nStatusPaneKind == 6 && !m_pSeriesLabel) {
        CString name;
        WORD version = 0;
        GetSeriesName(g_wCurrentMachineType, &name, &version);
        auto* label = new CStatusPaneLabel(&m_pSeriesLabel);
        // The slot is filled before Create, as the control clears it through the same address when
        // its window goes.
        m_pSeriesLabel = label;
        if (!label->Create(name, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY, CRect(0, 0, 0, 0), &m_wndStatusBar,
                           ID_STATUS_PANE_LABEL))
            return;
        pane = kSeriesPane;
        control = label;
        // At least 120 pixels, and wide enough for the longest series name in the label's font.
        width = std::max(120, CLabelStatic::MeasureText(label, u"Vaneo Series C1.XX") + 8);
    } else if (m_nStatusPaneKind == 4 && !m_pStatusPaneButton) {
        auto* button = new CStatusPaneButton(&m_pStatusPaneButton);
        m_pStatusPaneButton = button;
        // A bitmap button draws itself through owner drawing, hence BS_OWNERDRAW. The empty
        // rectangle is enough for now because the status bar moves hosted controls onto their
        // panes.
        if (!button->Create(u"Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT | BS_OWNERDRAW, CRect(0, 0, 0, 0),
                            &m_wndStatusBar, ID_STATUS_PANE_BUTTON) ||
            !button->LoadBitmaps(IDB_STATUS_MODULE))
            return;
        pane = kModulePane;
        control = button;
        width = 16; // the 16-pixel picture
    } else {
        return;
    }
    if (!m_wndStatusBar.AddPane(pane, m_nStatusPaneIndex)) {
        AfxMessageBox(kPaneAddError, MB_ICONERROR);
        return;
    }
    const int index = m_wndStatusBar.CommandToIndex(pane);
    CtrlStatusPane info;
    // SetPaneInfoEx takes the complete description, so the present one is read first and only the
    // width is changed.
    m_wndStatusBar.GetPaneInfoEx(index, &info);
    info.cxText = width;
    m_wndStatusBar.SetPaneInfoEx(index, &info);
    // The control is registered last, when its pane exists and has its final width.
    m_wndStatusBar.AddPaneControl(control->GetSafeHwnd(), pane, TRUE);
}

void CMainFrame::RemoveStatusPane(int which)
{
    // The pane index also picks the control: 1 is the picture button and 2 the series label. Other
    // indexes remove a pane without touching either slot.
    CWnd** slot = which == 1 ? &m_pStatusPaneButton : which == 2 ? &m_pSeriesLabel : nullptr;
    if (slot && *slot) {
        CWnd* control = *slot;
        *slot = nullptr;
        delete control; // its window goes with it; the bar then only drops the record
    }
    // RemovePane works by id, so the index is checked against the pane count and translated first.
    // RemovePane refuses the last pane, which also ends in this message.
    if (!m_wndStatusBar.GetSafeHwnd() || which < 0 || which >= m_wndStatusBar.GetCount() ||
        !m_wndStatusBar.RemovePane(m_wndStatusBar.GetItemID(which)))
        AfxMessageBox(CString::Formatted(u"Pane %d was not found in the status bar \nor must be at least one of them.", which),
                      MB_ICONERROR);
}

// Sent rather than posted, so the command has been handled when this returns.
void CMainFrame::SendFileNewCommand() { SendMessage(WM_COMMAND, ID_FILE_NEW_FBD); }

int CMainFrame::GetSeriesName(WORD machineType, CString* name, WORD* version) const
{
    return GetSeriesNameOf(machineType, name, version);
}

void CMainFrame::OnProperties()
{
    // The start page is used once.
    const int start = m_nPropertiesStartPage;
    // Reset before anything can return early, so a request is used up even without a document.
    // After a click on a status pane the sheet opens at page 1, and the next time from the menu at
    // page 0.
    m_nPropertiesStartPage = 0;
    IDiagramViewState* view = GetActiveViewState();
    CZorelDoc* doc = view ? view->GetDiagramDocument() : nullptr;
    // The sheet is reached through a function pointer, and while none is set the command does
    // nothing.
    if (doc && g_pfnProgramProperties)
        g_pfnProgramProperties(*doc, this, start);
}

void CMainFrame::OnUpdateProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveDiagramView() != nullptr); }

void CMainFrame::OnMessageTextSettings()
{
    // Enabled without a diagram view too; then there is nothing to set.
    IDiagramViewState* state = GetActiveViewState();
    CZorelDoc* doc = state ? state->GetDiagramDocument() : nullptr;
    if (!doc)
        return;
    CMsgTxtSettingDlg dlg(doc, this);
    // The dialog works on its own copy of the settings; they go back into the document only on OK,
    // so Cancel leaves the program as it was.
    dlg.TakeFrom(*doc);
    if (dlg.DoModal() == IDOK)
        dlg.Apply(doc);
}

void CMainFrame::OnUpdateMessageTextSettings(CCmdUI* pCmdUI)
{
    if (!GetActiveDiagramView()) {
        pCmdUI->Enable(TRUE);
        return;
    }
    const int mode = EditModeOf(GetActiveViewState());
    // Needs a type of at least 0x5188, so 0x5187 greys the command out, and a diagram that is
    // being edited, not simulated or tested online.
    pCmdUI->Enable(g_wCurrentMachineType >= 0x5188 && mode != EDIT_MODE_SIMULATION && mode != EDIT_MODE_ONLINE_TEST);
}

void CMainFrame::OnUpdateCommunicationConfig(CCmdUI* pCmdUI)
{
    if (!GetActiveDiagramView()) {
        pCmdUI->Enable(TRUE);
        return;
    }
    // Same lower limit as for the message text settings, but here simulation doesn't disable the
    // command; only the online test does.
    pCmdUI->Enable(g_wCurrentMachineType >= 0x5188 && EditModeOf(GetActiveViewState()) != EDIT_MODE_ONLINE_TEST);
}

void CMainFrame::OnLanguage()
{
    CAIFilterDlg dlg(CAIFilterDlg::kLanguageMode, this);
    dlg.m_nSelection = m_nLanguage;
    // Choosing the present language again ends here, without writing the settings file.
    if (dlg.DoModal() != IDOK || dlg.m_nSelection == m_nLanguage)
        return;
    try {
        // The file is written before m_nLanguage changes. If writing throws, the old value stays,
        // so the same choice can be tried again instead of being taken for no change.
        WriteLanguageSetting(GetSettingsFilePath(), dlg.m_nSelection);
        m_nLanguage = dlg.m_nSelection;
    } catch (const CException& e) {
        e.ReportError();
    }
}

void CMainFrame::OnConvertToFbd()
{
    IDiagramViewState* view = GetActiveViewState();
    CZorelDoc* ladder = view ? view->GetDiagramDocument() : nullptr;
    CZorelApp* app = AfxGetZorelApp();
    // Only a document of mode 2, a ladder program, can be converted, and the new one needs the
    // function block template.
    if (!ladder || ladder->m_nMode != 2 || !app || !app->m_pFbdTemplate)
        return;
    // The machine type is global, so it is set to the ladder program's before the New command
    // runs.
    g_wCurrentMachineType = ladder->m_Machine.MachineType;
    // The new program never opens the Properties sheet; afterwards the flag
    // is the ladder program's own.
    g_bShowPropertiesAtNewFile = 0;
    m_nNewDocMode = 1;
    // SendMessage returns only after the command has been handled. The lines below need that, as
    // they put the flag back and look for the new document.
    SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
    g_bShowPropertiesAtNewFile = ladder->m_Settings.bShowAtNewFile;

    CZorelDoc* fbd = nullptr;
    // The loop ends on the last document in the template's list, which is where MFC adds a new
    // one.
    for (POSITION pos = app->m_pFbdTemplate->GetFirstDocPosition(); pos;)
        fbd = dynamic_cast<CZorelDoc*>(app->m_pFbdTemplate->GetNextDoc(pos));
    if (!fbd || fbd == ladder)
        return;
    CopyProgramSettings(*fbd, *ladder);
    // The diagram is copied only when the active view really shows that document. It comes after
    // the settings, so the view rebuilds with those already in place.
    if (IDiagramViewState* target = GetActiveViewState(); target && target->GetDiagramDocument() == fbd)
        target->CopyDocumentFrom(ladder);
}

void CMainFrame::OnUpdateConvertToFbd(CCmdUI* pCmdUI)
{
    IDiagramViewState* view = GetActiveViewState();
    CZorelDoc* doc = view ? view->GetDiagramDocument() : nullptr;
    // The same mode test as in OnConvertToFbd, so the entry is greyed out for a program that is
    // not a ladder.
    pCmdUI->Enable(doc && doc->m_nMode == 2);
}

void CMainFrame::OnSetFrameBgColor()
{
    CString caption;
    caption.LoadString(IDS_FRAME_BGCOLOR);
    CHColorDialog dlg(caption, m_crFrameBg, 0, this);
    // Cancel keeps the old colour, which is also the one the dialog opens with.
    if (dlg.DoModal() == IDOK)
        m_crFrameBg = dlg.GetColor();
}

// The two languages number their pages apart, yet 44 in English and 45 in Chinese both name the
// Inputs page of the IO folder.
void CMainFrame::OnHelpContents()
{
    // By this run's language: the Language command changes m_nLanguage only for the next start.
    OpenHelpFile(g_nLanguage != 0 ? 45 : 44);
}

void CMainFrame::OnStatusPaneClick()
{
    if (!GetActiveDiagramView() || EditModeOf(GetActiveViewState()) == EDIT_MODE_SIMULATION)
        return;
    // OnProperties reads and clears this, so it must be set before the command is sent. The sheet
    // then opens at page 1.
    m_nPropertiesStartPage = 1;
    SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);
}

LRESULT CMainFrame::OnPaletteItem(WPARAM wParam, LPARAM lParam)
{
    // Both values are stored before the command goes out, because the editor reads them back
    // through GetPaletteKind and GetPaletteMode while it handles the insertion.
    m_nPaletteKind = static_cast<int>(lParam);
    m_bPaletteHit = static_cast<int>(wParam);
    SendMessage(WM_COMMAND, ID_PALETTE_INSERT_BLOCK);
    return 0;
}

// ---------------------------------------------------------------- run-time bars

void CMainFrame::ToggleRunTimeBar(int bar)
{
    IDiagramFrameBars* bars = GetActiveFrameBars();
    CControlBar* wnd = bars ? bars->GetRunTimeBar(static_cast<IDiagramFrameBars::Bar>(bar)) : nullptr;
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    // ShowControlBar has to run on the frame the bar is docked in, which can be the diagram's
    // child frame; the main frame stands in only when the bar has none.
    CFrameWnd* frame = wnd->GetDockingFrame() ? wnd->GetDockingFrame() : this;
    const BOOL show = !wnd->IsVisible();
    frame->ShowControlBar(wnd, show, FALSE);
    if (show) {
        // Showing one bar repaints all the run-time bars that have a window. UpdateWindow paints
        // them at once instead of waiting for the next paint message.
        for (auto b : {IDiagramFrameBars::SimulationControl, IDiagramFrameBars::OnlineTest, IDiagramFrameBars::Outputs,
                       IDiagramFrameBars::Inputs})
            if (CControlBar* other = bars->GetRunTimeBar(b); other && other->GetSafeHwnd()) {
                other->Invalidate();
                other->UpdateWindow();
            }
    } else {
        bars->SetBarsPainted(FALSE);
    }
}

void CMainFrame::UpdateRunTimeBar(CCmdUI* pCmdUI, int bar)
{
    IDiagramFrameBars* bars = GetActiveFrameBars();
    const int mode = EditModeOf(GetActiveViewState());
    // Gives a bar only when it has a window, so a null result covers a missing frame, a missing
    // bar and a bar not yet created.
    auto has = [bars](IDiagramFrameBars::Bar b) {
        CControlBar* w = bars ? bars->GetRunTimeBar(b) : nullptr;
        return w && w->GetSafeHwnd() ? w : nullptr;
    };
    CControlBar* wnd = has(static_cast<IDiagramFrameBars::Bar>(bar));
    BOOL enable = FALSE;
    switch (bar) {
    case IDiagramFrameBars::SimulationControl:
        enable = mode == EDIT_MODE_SIMULATION && wnd;
        break;
    case IDiagramFrameBars::OnlineTest:
        enable = mode == EDIT_MODE_ONLINE_TEST && wnd;
        break;
    default:
        // The inputs and outputs bars serve both modes. In the online test they also need the
        // online test bar: without it they stay disabled even if their own windows exist.
        enable = wnd && (mode == EDIT_MODE_SIMULATION ||
                         (mode == EDIT_MODE_ONLINE_TEST && has(IDiagramFrameBars::OnlineTest)));
        break;
    }
    pCmdUI->Enable(enable);
    // enable is true only with a window, so wnd is not used when it is null.
    pCmdUI->SetCheck(enable && wnd->IsVisible() ? 1 : 0);
}

void CMainFrame::OnViewSimulationBar() { ToggleRunTimeBar(IDiagramFrameBars::SimulationControl); }
void CMainFrame::OnUpdateViewSimulationBar(CCmdUI* p) { UpdateRunTimeBar(p, IDiagramFrameBars::SimulationControl); }
void CMainFrame::OnViewMonitorBar() { ToggleRunTimeBar(IDiagramFrameBars::OnlineTest); }
void CMainFrame::OnUpdateViewMonitorBar(CCmdUI* p) { UpdateRunTimeBar(p, IDiagramFrameBars::OnlineTest); }
void CMainFrame::OnViewOutputsBar() { ToggleRunTimeBar(IDiagramFrameBars::Outputs); }
void CMainFrame::OnUpdateViewOutputsBar(CCmdUI* p) { UpdateRunTimeBar(p, IDiagramFrameBars::Outputs); }
void CMainFrame::OnViewInputsBar() { ToggleRunTimeBar(IDiagramFrameBars::Inputs); }
void CMainFrame::OnUpdateViewInputsBar(CCmdUI* p) { UpdateRunTimeBar(p, IDiagramFrameBars::Inputs); }

// ---------------------------------------------------------------- messages

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (CView* view = GetActiveDiagramView()) {
        const UINT msg = pMsg->message;
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
            // These keys go straight to the diagram view, whichever control has the focus, and
            // returning TRUE keeps accelerators and other windows from seeing them. F4 counts only
            // with Ctrl; alone it takes the normal path.
            if (key == VK_ESCAPE || key == VK_F3 || key == VK_F5 || key == VK_F9 || key == VK_F11 ||
                (key == VK_F4 && KeyDown(VK_CONTROL))) {
                view->SendMessage(msg, pMsg->wParam, pMsg->lParam);
                return TRUE;
            }
        }
        // With Ctrl held a letter arrives as its place in the alphabet: 4 is Ctrl+D, 14 Ctrl+N, 15
        // Ctrl+O and 21 Ctrl+U.
        if (msg == WM_CHAR && KeyDown(VK_CONTROL) && (key == 4 || key == 14 || key == 15 || key == 21)) {
            view->SendMessage(msg, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        // Plain F1 is swallowed while a diagram is active. With Shift, Ctrl or Alt it goes on to
        // the base class.
        if (msg == WM_KEYDOWN && key == VK_F1 && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU))
            return TRUE;
        // Catches the release over any window whose messages pass through here. It doesn't return,
        // so the window under the mouse still gets its button-up.
        if (msg == WM_LBUTTONUP)
            if (IDiagramViewState* state = GetPowerHeldView())
                state->ResetSimValues();
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The sender is compared with the palette box, as other tab controls can send the same code.
    if (hdr && hdr->code == TCN_SELCHANGE && m_pWorkBox && hdr->hwndFrom == m_wndWorkBox.GetSafeHwnd()) {
        if (auto* page = DYNAMIC_DOWNCAST(CWorkspaceView, m_wndWorkBox.GetActiveView()))
            page->OnTabSelected(m_wndWorkBox.GetActiveIndex());
        *pResult = 0;
        return TRUE;
    }
    if (hdr && hdr->code == TBN_DROPDOWN && m_wndToolBar.GetSafeHwnd() && hdr->hwndFrom == m_wndToolBar.GetSafeHwnd()) {
        auto* tb = reinterpret_cast<NMTOOLBAR*>(lParam);
        CRect rc;
        // The button's rectangle is in toolbar coordinates and is turned into screen coordinates,
        // so the menu opens at the button's lower left corner.
        m_wndToolBar.GetItemRect(m_wndToolBar.CommandToIndex(static_cast<UINT>(tb->iItem)), &rc);
        m_wndToolBar.ClientToScreen(&rc);
        CMenu menu;
        menu.CreatePopupMenu();
        // The first entry reuses the id of the clicked button, so choosing it does the same as
        // pressing the button itself.
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(tb->iItem),
                        ChineseTextOr(ID_FILE_NEW_FBD, u"Function block diagram(FBD)"));
        menu.AppendMenu(MF_STRING, ID_FILE_NEW_LAD, ChineseTextOr(ID_FILE_NEW_LAD, u"Ladder diagram(LAD)"));
        // TPM_RETURNCMD hands the chosen id back instead of sending it. It is 0 when the menu is
        // dismissed, and then no command is sent.
        const UINT cmd = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, rc.left, rc.bottom, this));
        if (cmd)
            SendMessage(WM_COMMAND, cmd);
    }
    return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Tooltip requests come through here as a notification code. When OnToolTipText has no text
    // for the id, the request goes on to the base class.
    if (nCode == AfxNotifyCode(TTN_NEEDTEXTW) && pExtra) {
        auto* n = static_cast<AFX_NOTIFY*>(pExtra);
        if (OnToolTipText(nID, n->pNMHDR, n->pResult))
            return TRUE;
    }
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
    UINT id = static_cast<UINT>(pNMHDR->idFrom);
    // With this flag idFrom is a window handle, not an id, so the control's own id is looked up.
    if (info->uFlags & TTF_IDISHWND)
        if (CWnd* w = CWnd::FromHandle(reinterpret_cast<HWND>(pNMHDR->idFrom)))
            id = static_cast<UINT>(w->GetDlgCtrlID());
    CString tip;
    // Id 0 has no string to load; the tip stays empty and the request still counts as answered.
    if (id != 0) {
        CString text;
        if (!text.LoadString(id))
            return FALSE;
        text = text.Left(256);
        // These two show their whole string as the tip and repeat it in the first status pane.
        if (id == ID_TOOLS_DOWNLOAD || id == ID_TOOLS_UPLOAD) {
            tip = text;
            if (m_wndStatusBar.GetSafeHwnd())
                m_wndStatusBar.SetPaneText(0, tip);
        } else if (id == ID_TOOLS_SIMULATION && m_wndToolBar.GetSafeHwnd() &&
                   !m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(id) && AnyViewSimulates()) {
            // The Simulation button is greyed out while another diagram simulates, so the tip
            // gives that reason instead of the button's usual text.
            tip.LoadString(IDS_TWO_SIMULATIONS);
        } else {
            // Command strings hold the status text, a newline and the short tip: "Open a
            // file\nOpen" gives "Open". A string without a newline gives an empty tip.
            const int nl = text.Find(u'\n');
            tip = nl >= 0 ? text.Mid(nl + 1) : CString();
        }
    }
    // szText has room for 80 characters, so at most 79 are kept and the copy below adds the
    // terminator.
    tip = tip.Left(79);
    std::copy_n(tip.GetString(), tip.GetLength() + 1, info->szText);
    info->lpszText = nullptr;
    *pResult = 0;
    return TRUE;
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    IDiagramViewState* state = GetActiveViewState();
    if (!state || state->GetEditMode() != EDIT_MODE_SIMULATION)
        return;
    // Coming back from one of the view's own popups closes that popup. Any other change, including
    // the loss of activation, is passed to the view as an ordinary WM_ACTIVATE.
    if (nState != WA_INACTIVE && state->IsAnalogSlider(pWndOther))
        state->CloseAnalogSlider();
    else if (nState != WA_INACTIVE && state->IsValueEntry(pWndOther))
        state->CloseValueEntry();
    else
        GetActiveDiagramView()->SendMessage(WM_ACTIVATE, MAKEWPARAM(nState, bMinimized),
                                            reinterpret_cast<LPARAM>(pWndOther ? pWndOther->GetSafeHwnd() : nullptr));
}

void CMainFrame::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    // A release over the title bar or border arrives here and not as WM_LBUTTONUP, so the held
    // Power button needs the same handling in both places.
    if (IDiagramViewState* state = GetPowerHeldView())
        state->ResetSimValues();
    CMDIFrameWnd::OnNcLButtonUp(nHitTest, point);
}

// ---------------------------------------------------------------- document shell

namespace {
CMainFrame* Frame() { return AfxGetMainFrame(); }
} // namespace

BOOL CAppDocumentShell::HasMainWindow() const { return Frame() != nullptr; }
WORD CAppDocumentShell::GetCurrentMachineType() const { return g_wCurrentMachineType; }
void CAppDocumentShell::SetCurrentMachineType(WORD type) { g_wCurrentMachineType = type; }
int CAppDocumentShell::GetShowAtNewFile() const { return g_bShowPropertiesAtNewFile; }
int CAppDocumentShell::GetLanguage() const { return g_nLanguage; }
int CAppDocumentShell::GetUseTcpLink() const { return Frame() ? Frame()->m_bUseTcpLink : 0; }

CSize CAppDocumentShell::GetScreenSize() const { return AfxGetScreenSize(); }

// Without a frame the next document is of kind 1, the same value OnConvertToFbd sets for a
// function block program.
int CAppDocumentShell::GetNextDocKind() const { return Frame() ? Frame()->m_nNewDocMode : 1; }

void CAppDocumentShell::SetNextDocKind(int kind)
{
    if (CMainFrame* f = Frame())
        f->m_nNewDocMode = kind;
}

int CAppDocumentShell::GetOpenDocumentCount() const
{
    // Without a frame the count is kept by the base class. The setter below makes the same choice,
    // so both use one store as long as the frame neither appears nor goes.
    return Frame() ? Frame()->m_nOpenDocuments : CDocumentShell::GetOpenDocumentCount();
}

void CAppDocumentShell::SetOpenDocumentCount(int count)
{
    if (CMainFrame* f = Frame())
        f->m_nOpenDocuments = count;
    else
        CDocumentShell::SetOpenDocumentCount(count);
}

void CAppDocumentShell::ToggleInfoWindow()
{
    // Goes straight to the command handler, so it also works when the menu entry is greyed out.
    if (CMainFrame* f = Frame())
        f->OnViewInfoWindow();
}

BOOL CAppDocumentShell::IsInfoWindowVisible() const
{
    CMainFrame* f = Frame();
    return f && f->m_wndInfoBar.GetSafeHwnd() && f->m_wndInfoBar.IsVisible();
}

BOOL CAppDocumentShell::HasSeriesLabel() const { return Frame() && Frame()->m_pSeriesLabel; }

void CAppDocumentShell::AddStatusPaneControl(int index, int kind)
{
    if (CMainFrame* f = Frame()) {
        // The frame's method reads its request from these two fields, so they are filled just
        // before the call.
        f->m_nStatusPaneIndex = index;
        f->m_nStatusPaneKind = kind;
        f->AddStatusPaneControl();
    }
}

void CAppDocumentShell::RemoveStatusPane(int index)
{
    if (CMainFrame* f = Frame())
        f->RemoveStatusPane(index);
}

void CAppDocumentShell::ShowSeriesName(const CString& name)
{
    // Does nothing while no series label exists. HasSeriesLabel tells callers beforehand.
    if (CMainFrame* f = Frame(); f && f->m_pSeriesLabel) {
        f->m_pSeriesLabel->SetWindowText(name);
        f->m_pSeriesLabel->Invalidate(FALSE);
    }
}

CString CAppDocumentShell::GetBlockTitle(int typeCode) const { return GetBlockTitleOf(typeCode); }

int CAppDocumentShell::GetSeriesName(WORD machineType, CString* name, WORD* version) const
{
    return GetSeriesNameOf(machineType, name, version);
}

BOOL CAppDocumentShell::DefersOpeningSnapshot() const
{
    const CZorelApp* app = AfxGetZorelApp();
    return app && app->m_bOpeningAtStart;
}

void CAppDocumentShell::TranslateDocumentMenusOnce()
{
    CZorelApp* app = AfxGetZorelApp();
    // The flag makes the translation happen once per run, at the first call made in Chinese.
    if (app && g_nLanguage == 1 && !app->m_bDocMenuTranslated) {
        app->TranslateMenus(TRUE, 0);
        app->m_bDocMenuTranslated = TRUE;
    }
}

void CAppEditorShell::InfoWindowAppend(const CString& text)
{
    if (CMainFrame* f = Frame())
        f->AppendInfoText(text);
}

int CAppEditorShell::InfoWindowLineCount() const
{
    CMainFrame* f = Frame();
    // Returns 0 both without a frame and before the edit control exists.
    return f && f->m_wndInfoBar.m_wndEdit.GetSafeHwnd() ? f->m_wndInfoBar.m_wndEdit.GetLineCount() : 0;
}

void CAppEditorShell::InfoWindowClear()
{
    if (CMainFrame* f = Frame(); f && f->m_wndInfoBar.m_wndEdit.GetSafeHwnd()) {
        CEdit& edit = f->m_wndInfoBar.m_wndEdit;
        edit.SetSel(0, -1);
        edit.Clear();
        edit.SetWindowText(u"");
        // Emptied last, since clearing the text can itself be undone; otherwise Undo could bring
        // the old log back.
        edit.EmptyUndoBuffer();
    }
}

void CAppEditorShell::RefreshPalettePage()
{
    CMainFrame* f = Frame();
    if (f && f->m_pWorkBox)
        if (CView* page = f->m_wndWorkBox.GetActiveView())
            page->Invalidate(FALSE);
}

void CAppEditorShell::ShowPaletteChoice(int kind)
{
    CMainFrame* f = Frame();
    // The active page may be null or of another class; the cast then gives null and the choice is
    // dropped.
    if (auto* page = f && f->m_pWorkBox ? DYNAMIC_DOWNCAST(CWorkspaceView, f->m_wndWorkBox.GetActiveView()) : nullptr) {
        page->m_nChosenKind = kind;
        page->Invalidate(FALSE);
    }
}

int CAppEditorShell::GetPaletteMode() const { return Frame() ? Frame()->m_bPaletteHit : 0; }

int CAppEditorShell::GetPaletteKind() const { return Frame() ? Frame()->m_nPaletteKind : 0; }

CString CAppEditorShell::LocalText(WORD id, const CString& english) const { return ChineseTextOr(id, english); }

void CAppEditorShell::OpenHelpTopic(WORD topic, const CString& page)
{
    (void)page;
    // The number alone finds the page through the help map, so the page name is not used.
    OpenHelpFile(topic);
}

BOOL CAppEditorShell::IsDevicePortOpen() const { return Frame() && Frame()->m_bPortOpen; }

CDeviceSession* CAppEditorShell::GetDeviceSession()
{
    if (!Frame())
        return nullptr;
    // The link settings are loaded again at each request, before the session is handed out.
    Frame()->LoadModuleLinkSettings();
    return &Frame()->Device();
}

BOOL CAppEditorShell::ChooseColor(const CString& caption, COLORREF* color)
{
    // The colour passed in is the dialog's first selection. It is overwritten only on OK, so after
    // FALSE the caller still has its old value.
    CHColorDialog dlg(caption, *color, 0, nullptr);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    *color = dlg.GetColor();
    return TRUE;
}

BOOL CAppEditorShell::HasDefaultPrinter() const
{
    CZorelApp* app = AfxGetZorelApp();
    // Without an application object there is no printer to ask; the printer queries then give
    // FALSE or an empty name.
    return app && app->HasDefaultPrinter();
}

BOOL CAppEditorShell::IsPrinterLandscape()
{
    CZorelApp* app = AfxGetZorelApp();
    return app && app->IsPrinterLandscape();
}

void CAppEditorShell::SetPrinterOrientation(BOOL landscape)
{
    if (CZorelApp* app = AfxGetZorelApp())
        app->SetPrinterOrientation(landscape);
}

CString CAppEditorShell::GetDefaultPrinterName()
{
    CZorelApp* app = AfxGetZorelApp();
    return app ? app->GetDefaultPrinterName() : CString();
}

CString CAppEditorShell::GetDefaultFormName()
{
    CZorelApp* app = AfxGetZorelApp();
    return app ? app->GetDefaultFormName() : CString();
}

void CAppEditorShell::PageSetup()
{
    if (CZorelApp* app = AfxGetZorelApp())
        app->PageSetup();
}
