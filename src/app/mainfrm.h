// The main window: a multiple-document frame with the toolbar, the status
// bar and the information window, the frame's own commands and the values
// the device operations keep between commands.
#pragma once

#include "app/appglobals.h"
#include "app/ctrlstatusbar.h"
#include "app/infowindowbar.h"

#include "comm/deviceops.h"
#include "document/docshell.h"
#include "editor/editorshell.h"
#include "platform/ui/bars.h"

#include <thread>

class CView;
class CFrameDeviceHost;
class IDiagramViewState;
class IDiagramFrameBars;

// Sent (not posted) by the block palette: wParam 1 and the block kind when an
// item was clicked, 0 and 0 when its tab changed.
constexpr UINT WM_PALETTE_ITEM = WM_USER + 55;

class CMainFrame : public CMDIFrameWnd, public IPropertiesStartPage {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    void SetPropertiesStartPage(int page) override { m_nPropertiesStartPage = page; }

    CCtrlStatusBar m_wndStatusBar;
    int m_nPropertiesStartPage = 0; // 0 first page, 1 Hardware, 2 Parameter
    int m_nStatusPaneIndex = 0;
    int m_nStatusPaneKind = 0;
    CWnd* m_pStatusPaneButton = nullptr;
    CWnd* m_pSeriesLabel = nullptr;
    CInfoWindowBar m_wndInfoBar;
    int m_nNewDocMode = 1; // mode of the next new document: 1 FBD, 2 LAD
    int m_nLanguage = 0;   // this run's language; the Language command changes it for the next start
    int m_nOpenDocuments = 0;
    COLORREF m_crFrameBg = RGB(255, 255, 255);
    int m_nPaletteKind = 0;
    int m_bPaletteHit = 0;

    // Communication settings of the device operations.
    int m_nComPort = 0; // none chosen
    int m_nBaud2 = 9600;
    int m_bPortOpen = 0;
    int m_bPortOpen2 = 0;
    int m_nBaudIndex = 8;
    int m_nBaud = 115200;
    int m_nReplyTimeout = 200;
    int m_bUseTcpLink = 0; // 0 serial, 1 Modbus TCP
    int m_bComOnly = 0;    // the dialog offers no Modbus TCP
    int m_nFraming = 0;
    int m_nParity = 0;     // 0 none, 1 odd, 2 even
    int m_nDataBits = 1;
    int m_nStopBits = 0;
    int m_nDeviceId = 0;

    CCJTabCtrlBar* m_pWorkBox = nullptr;
    CCJTabCtrlBar m_wndWorkBox; // the block palette, a view per tab

    CToolBar m_wndToolBar;

    // ---- device operations (mainfrm_device.cpp): the dispatcher of
    // WM_DEVICE_OPERATION with the module link and its state.
    CDeviceSession& Device();
    CFrameDeviceHost& DeviceHost();
    LRESULT OnDeviceOperation(WPARAM wParam, LPARAM lParam);
    BOOL OpenDevicePort();
    void CloseDevicePort();
    BOOL ProbeComPort(int* error, BYTE flag, int port);
    void ReportProgress(int kind, int value);
    // 2 the password prompt (1 OK, 2 Cancel; the typed bytes into password),
    // 4-8 the module dialogs and the progress window; see CWindowDeviceHost.
    int ShowDeviceDialog(int kind, BYTE* password = nullptr);
    // Tools commands the frame handles without a diagram view: each posts its operation.
    BOOL OnToolsDeviceCommand(UINT id);
    void OnUpdateToolsDeviceCommand(CCmdUI* pCmdUI);
    // Tools > Get Run Mode IP: the module's run-mode network settings over the COM port.
    void OnGetRunModeIp();
    void OnUpdateGetRunModeIp(CCmdUI* pCmdUI);
    // Reads the COM bindings and the module's TCP port from the per-user settings.
    void LoadModuleLinkSettings();
    // COM numbers bound to device paths and the module's TCP port, from the per-user settings.
    std::map<int, CString> m_comBindings;
    int m_nModuleTcpPort = 502;

    // Appends formatted text to the information window ("\n" breaks the
    // line) and scrolls so that the last four lines show. Meant for the
    // user-interface thread; text from another thread is queued to it.
    template <class... A>
    int InfoWindowPrintf(const char16_t* format, const A&... args)
    {
        AppendInfoText(CString::Formatted(format, args...));
        return 0;
    }
    void AppendInfoText(const CString& text);

    void SendFileNewCommand();
    // The status-bar control of kind m_nStatusPaneKind (4 the module button,
    // 6 the series label) at pane index m_nStatusPaneIndex.
    void AddStatusPaneControl();
    // Removes the control and the pane at index which (1 the button, 2 the label).
    void RemoveStatusPane(int which);
    int GetSeriesName(WORD machineType, CString* name, WORD* version) const;

    // The active diagram view and what it tells; null without one.
    CView* GetActiveDiagramView();
    IDiagramViewState* GetActiveViewState();
    IDiagramFrameBars* GetActiveFrameBars();
    // The active view while it simulates with its Power button held down, else null.
    IDiagramViewState* GetPowerHeldView();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Repaints the WorkBox pages that follow the active document (tabs 0 and 2), or all.
    void InvalidatePalette(BOOL bAllPages = FALSE);

    // Commands.
    void OnFileNewFbd();
    void OnFileNewLad();
    void OnProperties();
    void OnUpdateProperties(CCmdUI* pCmdUI);
    void OnMessageTextSettings();
    void OnUpdateMessageTextSettings(CCmdUI* pCmdUI);
    void OnCommunicationConfig();
    void OnUpdateCommunicationConfig(CCmdUI* pCmdUI);
    void OnLanguage();
    void OnConvertToFbd();
    void OnUpdateConvertToFbd(CCmdUI* pCmdUI);
    void OnSetFrameBgColor();
    void OnViewInfoWindow();
    void OnUpdateViewInfoWindow(CCmdUI* pCmdUI);
    void OnViewSimulationBar();
    void OnUpdateViewSimulationBar(CCmdUI* pCmdUI);
    void OnViewMonitorBar();
    void OnUpdateViewMonitorBar(CCmdUI* pCmdUI);
    void OnViewOutputsBar();
    void OnUpdateViewOutputsBar(CCmdUI* pCmdUI);
    void OnViewInputsBar();
    void OnUpdateViewInputsBar(CCmdUI* pCmdUI);
    void OnHelpContents();
    void OnStatusPaneClick();
    LRESULT OnPaletteItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueuedInfoText(WPARAM wParam, LPARAM lParam);
    BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
    void OnDestroy() override;
    // Closes the module port and the module dialogs' windows.
    void DestroyDeviceWindows();
    // The owner-drawn Cut, Copy, Paste and Delete entries of the diagram's pop-up menus.
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct) override;
    // Makes the WorkBox bar with its palette pages.
    void CreateWorkBox();

    // The bar switches of the active diagram child frame.
    void ToggleRunTimeBar(int bar);
    void UpdateRunTimeBar(CCmdUI* pCmdUI, int bar);

    std::unique_ptr<CFrameDeviceHost> m_pDeviceHost;
    std::unique_ptr<CDeviceSession> m_pDevice;

    std::thread::id m_uiThread = std::this_thread::get_id();

    DECLARE_MESSAGE_MAP()
};

CMainFrame* AfxGetMainFrame();

// What the document needs of the main frame and the application.
class CAppDocumentShell : public CDocumentShell {
public:
    BOOL HasMainWindow() const override;
    WORD GetCurrentMachineType() const override;
    void SetCurrentMachineType(WORD type) override;
    int GetShowAtNewFile() const override;
    int GetLanguage() const override;
    int GetUseTcpLink() const override;
    CSize GetScreenSize() const override;
    int GetNextDocKind() const override;
    void SetNextDocKind(int kind) override;
    int GetOpenDocumentCount() const override;
    void SetOpenDocumentCount(int count) override;
    void ToggleInfoWindow() override;
    BOOL IsInfoWindowVisible() const override;
    BOOL HasSeriesLabel() const override;
    void AddStatusPaneControl(int index, int kind) override;
    void RemoveStatusPane(int index) override;
    void ShowSeriesName(const CString& name) override;
    int GetSeriesName(WORD machineType, CString* name, WORD* version) const override;
    CString GetBlockTitle(int typeCode) const override;
    void TranslateDocumentMenusOnce() override;
    BOOL DefersOpeningSnapshot() const override;
};

// What the diagram view needs of the main frame.
class CAppEditorShell : public CEditorShell {
public:
    void InfoWindowAppend(const CString& text) override;
    void InfoWindowClear() override;
    int InfoWindowLineCount() const override;
    void RefreshPalettePage() override;
    void ShowPaletteChoice(int kind) override;
    int GetPaletteMode() const override;
    int GetPaletteKind() const override;
    CString LocalText(WORD id, const CString& english) const override;
    BOOL IsDevicePortOpen() const override;
    CDeviceSession* GetDeviceSession() override;
    BOOL ChooseColor(const CString& caption, COLORREF* color) override;
    void OpenHelpTopic(WORD topic, const CString& page) override;
    BOOL HasDefaultPrinter() const override;
    BOOL IsPrinterLandscape() override;
    void SetPrinterOrientation(BOOL landscape) override;
    CString GetDefaultPrinterName() override;
    CString GetDefaultFormName() override;
    void PageSetup() override;
};
