// Control bars: toolbars (QToolBar), the status bar with panes (QStatusBar)
// and resizable docking bars holding child windows (QDockWidget).
#pragma once

#include "platform/ui/frame.h"

class QAction;
class QObject;
class QDockWidget;
class QLabel;
class QStatusBar;
class QToolBar;

// Toolbar control and button styles.
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_DROPDOWN = 0x0008;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_PRESSED = 0x0200;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_INDETERMINATE = 0x0800;
constexpr UINT TBSTYLE_DROPDOWN = TBBS_DROPDOWN;
constexpr UINT BTNS_DROPDOWN = TBBS_DROPDOWN;
// Notifications of toolbars and tool tips.
constexpr UINT TBN_DROPDOWN = 0u - 710u;
constexpr UINT TTN_NEEDTEXTA = 0u - 520u;
constexpr UINT TTN_NEEDTEXTW = 0u - 530u;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr LRESULT TBDDRET_DEFAULT = 0;

// TBN_DROPDOWN: which button's arrow was pressed.
struct NMTOOLBAR {
    NMHDR hdr;
    int iItem; // the button's command id
    RECT rcButton;
};
// TTN_NEEDTEXT: the frame fills szText or lpszText with the tip.
struct NMTTDISPINFO {
    NMHDR hdr;
    const char16_t* lpszText;
    char16_t szText[80];
    UINT uFlags;
};
using TOOLTIPTEXT = NMTTDISPINFO;
using TOOLTIPTEXTW = NMTTDISPINFO;

// How CalcDynamicLayout is asked: along the frame's width, docked in a row.
constexpr DWORD LM_HORZ = 0x02;
constexpr DWORD LM_HORZDOCK = 0x08;

// Status bar pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockingStyle() const { return m_dwDockStyle; }
    virtual BOOL IsVisible() const;
    BOOL IsFloating() const;
    // The size the bar asks for where it is docked.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The size the bar takes in nLength pixels of width (LM_HORZ): a bar that
    // can lay its controls out in further lines is then no wider than that
    // where its controls allow; the others take their fixed size.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    // Idle: the bar's items ask pTarget for their state.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    // Closing a bar hides it.
    void OnClose() override;
    // Commands and notifications its controls send go on to the frame when the bar does not take them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    BOOL m_bAutoDelete = FALSE;

protected:
    friend class CFrameWnd;
    // Makes the bar's window as a child of pParentWnd and registers it with its frame;
    // the bar shows when dwStyle has WS_VISIBLE.
    BOOL CreateBar(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, UINT nID);
    // Where the bar's controls send their commands: the frame, else the owner.
    CWnd* GetCommandTarget() const;
    CFrameWnd* m_pDockSite = nullptr;
    DWORD m_dwBarStyle = 0;
    DWORD m_dwDockStyle = 0;
};

class CToolBar;

// The button-level interface of a toolbar.
class CToolBarCtrl {
public:
    explicit CToolBarCtrl(CToolBar* bar) : m_pBar(bar) {}
    BOOL HideButton(UINT nID, BOOL bHide = TRUE);
    BOOL IsButtonHidden(UINT nID) const;
    BOOL EnableButton(UINT nID, BOOL bEnable = TRUE);
    BOOL IsButtonEnabled(UINT nID) const;
    BOOL CheckButton(UINT nID, BOOL bCheck = TRUE);
    BOOL IsButtonChecked(UINT nID) const;
    BOOL GetRect(UINT nID, LPRECT lpRect) const;
    int GetButtonCount() const;
    DWORD SetExtendedStyle(DWORD dwExStyle);
    DWORD GetExtendedStyle() const;

private:
    QAction* ActionOf(UINT nID) const;
    CToolBar* m_pBar;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // Buttons and images of the toolbar registered under this id.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    QToolBar* GetQToolBar() const;
    QAction* GetAction(int nIndex) const;

private:
    friend class CToolBarCtrl;
    struct Button {
        UINT id;
        UINT style;
        QAction* action;
    };
    void RebuildButtons();
    void SendDropDown(int nIndex);
    void OnButton(UINT id);
    std::vector<Button> m_buttons;
    DWORD m_dwCtrlExStyle = 0; // TBSTYLE_EX_*
    UINT m_nIDResource = 0;
    CToolBarCtrl m_ctrl{this};
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; ID_SEPARATOR makes the stretching message pane; a
    // pane's first text is its id's string, and its width fits that text.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QLabel* GetPaneLabel(int nIndex) const;

protected:
    // A pane moved or changed its size (the bar's layout placed it).
    virtual void OnPaneLayoutChanged() {}

private:
    struct Pane {
        UINT id;
        UINT style;
        int cx;
        CString text;
        QLabel* label;
    };
    void ApplyPane(int nIndex);
    std::vector<Pane> m_panes;
    QObject* m_pPaneWatcher = nullptr; // owned by the bar's widget
};

// A resizable docking bar: a caption and a client area for child windows,
// which the bar sizes in OnSize.
class CSizingControlBar : public CControlBar {
    DECLARE_DYNAMIC(CSizingControlBar)
public:
    CSizingControlBar();
    ~CSizingControlBar() override;
    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    QDockWidget* GetDockWidget() const;
    // The width its caption takes with the float and close buttons beside it.
    int GetCaptionWidth() const;
    // Its default size, no narrower than its caption.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // While the guard answers TRUE, the close buttons of all docking bars do nothing.
    static void SetCloseGuard(BOOL (*guard)());
    void OnClose() override;
    CSize m_szDefault{200, 100};
};
using CSizingControlBarG = CSizingControlBar;
using CSizingControlBarCF = CSizingControlBar;

class CView;
class QTabBar;

// A docking bar of tabs, one view per tab made from its runtime class; the
// tab strip runs along the bottom and the chosen tab's view fills the rest.
// Choosing a tab makes its view the only visible, enabled one and tells the
// frame with WM_NOTIFY TCN_SELCHANGE (idFrom: the bar's id).
class CCJTabCtrlBar : public CSizingControlBar {
    DECLARE_DYNAMIC(CCJTabCtrlBar)
public:
    CCJTabCtrlBar();
    ~CCJTabCtrlBar() override;

    // Makes a view of pViewClass as a child of the bar (window id: the bar's
    // first free id from AFX_IDW_PANE_FIRST) and adds its tab; nImage picks
    // the tab's picture from the tab images (-1: none). NULL on failure.
    CView* AddView(LPCTSTR lpszLabel, const CRuntimeClass* pViewClass, CCreateContext* pContext = nullptr,
                   int nImage = -1);
    // The images of the tabs: a strip of square pictures of the given width.
    void SetTabImages(UINT nIDBitmap, int cx, COLORREF crMask);
    int GetViewCount() const { return static_cast<int>(m_views.size()); }
    CView* GetView(int nIndex) const;
    CView* GetActiveView() const { return GetView(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Shows the view of tab nIndex (the tab is selected too); no notification.
    void SetActiveView(int nIndex);
    CString GetTabLabel(int nIndex) const;
    // The tab strip's rectangle of tab nIndex in the bar's client coordinates.
    CRect GetTabRect(int nIndex) const;
    QTabBar* GetTabBar() const { return m_pTabBar; }

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    // The user chose tab nIndex: its view is shown, the frame told, the bar repainted.
    virtual void OnTabSelChange(int nIndex);
    void LayoutViews();

private:
    std::vector<CView*> m_views;
    QTabBar* m_pTabBar = nullptr;
    int m_nActive = -1;
    UINT m_nTabImages = 0;
    int m_cxTabImage = 0;
    COLORREF m_crTabMask = 0;
};
