// Frames: the main window on QMainWindow (menu bar, bars, docking), the MDI
// main frame on a QMdiArea, and MDI child frames in its sub-windows.
// Commands go to the active view, then the child frame, then the main frame,
// then the application.
#pragma once

#include "platform/ui/menu.h"
#include "platform/ui/wnd.h"

class QMainWindow;
class QObject;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class CView;
class CControlBar;
class CStatusBar;
class CMDIChildWnd;

// What a new frame needs to make its view.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Docking sides (bar styles) and dock bar ids.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_NOALIGN = 0;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;
    static const CRect rectDefault;

    // The title (string nIDResource up to its first "\n"), the menu and the
    // accelerators registered under nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(UINT nIDResource);

    // ---- views and documents
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The MDI main frame answers its active child; other frames themselves.
    virtual CFrameWnd* GetActiveFrame();
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);

    // ---- bars
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    // Docks the bar in the neighbour's dock row, directly after it.
    void DockControlBarBeside(CControlBar* pBar, CControlBar* pNeighbour);
    // Keeps a row of docked bars across the frame's width, now and whenever
    // the frame is resized, a bar of the row is shown or hidden, or
    // RecalcLayout is called: each bar whole, as wide as it asks
    // (CalcFixedLayout) and as its caption, in the given order; bars that do
    // not fit beside the ones before them wrap onto further rows, and what a
    // row has left goes to pSpare, or to the row's last bar. The frame keeps
    // the width of its widest bar and the height of its rows. A bar the user
    // floated or closed stays where the user put it.
    void FitControlBarRows(const std::vector<CControlBar*>& bars, CControlBar* pSpare);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // Fits the row of FitControlBarRows again (a bar asks for another width).
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    CControlBar* GetControlBar(UINT nID);
    // The docking bars' sides, sizes and floating state in the profile section
    // of that name, and back (bars missing from it keep their place).
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    // The message pane of the status bar (the first pane, or the bar's text).
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    CStatusBar* GetStatusBar() const;

    // ---- menu bar: shows a menu; menus change and the bar follows
    BOOL SetMenu(CMenu* pMenu) override;
    void DrawMenuBar() override;
    HMENU m_hMenuDefault = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;

    // ---- routing and the loop
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A key message matching an accelerator sends its command to this frame,
    // or to the given one.
    BOOL TranslateAccelerator(MSG* pMsg, CWnd* pTarget = nullptr);
    // Idle: bars and the visible menu items update their state.
    virtual void OnIdleUpdateCmdUI();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnDropFiles(const std::vector<CString>& files) override;

    // ---- handlers
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnNcDestroy() override;
    void PostNcDestroy() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT nID);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    // ---- Qt
    QMainWindow* GetMainWindow() const;
    QWidget* GetChildContainer() const override;
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    // Puts a bar's widget into this frame's window (bars call it when created).
    virtual void AddBarWidget(CControlBar* pBar);
    QMenuBar* GetQMenuBar() const;

protected:
    friend class CView;
    friend class CControlBar;
    virtual void SetCentralView(CWnd* pView);
    void RebuildMenuBar();
    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    std::vector<ACCEL> m_accel;
    unsigned m_menuVersion = ~0u;
    std::vector<std::pair<CString, HMENU>> m_menuBarShape; // what the bar shows at the top level
    HMENU m_hMenuShown = nullptr;
    QMainWindow* m_pMain = nullptr;
    std::vector<CControlBar*> m_bars;

private:
    friend class CBarRowWatcher;
    // The bars of FitControlBarRows; a bar of them that goes ends it.
    struct BarRow {
        std::vector<CControlBar*> bars;
        size_t spare = 0;
    };
    void FitBarRow();
    void ForgetBarRow(CControlBar* pBar);
    // The least size of the frame's window, also of the window it lies in.
    void SetLeastSize(CSize size);
    BarRow m_barRow;
    QObject* m_pBarRowWatcher = nullptr;
    BOOL m_bFittingBarRow = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDICascade();
    void MDITile(int nType = 0);
    void MDINext();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    // Child frames in creation order.
    std::vector<CMDIChildWnd*> GetChildFrames() const;
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }

    CFrameWnd* GetActiveFrame() override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnIdleUpdateCmdUI() override;
    // The menu bar shows the active child's document menu, or this frame's own.
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void OnWindowCascade() { MDICascade(); }
    void OnWindowTile() { MDITile(); }

protected:
    friend class CMDIChildWnd;
    void OnChildActivated(QMdiSubWindow* sub, bool bRefresh = false);
    QMdiArea* m_pMdiArea = nullptr;
    CMDIChildWnd* m_pActiveChild = nullptr;
    // The active child went while maximised: the one activated next is maximised too.
    BOOL m_bMaximizeNext = FALSE;

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    // The menu the main frame shows while this child is active.
    HMENU m_hMenuShared = nullptr;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    // The child's accelerators send their commands to the main frame, which
    // routes them to the view, the document, itself and the application.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    void OnDestroy() override;
    void OnNcDestroy() override;
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    QMdiSubWindow* GetSubWindow() const;
    // A number shown after the title when a document has several frames (0: none).
    int m_nWindow = 0;

private:
    // The first time the window shows restored it takes the system's default
    // place and size in the MDI area.
    void PlaceByDefault();
    BOOL m_bPlaced = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
};
