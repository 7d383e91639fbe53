// Windows on Qt widgets: numeric ids, messages, handlers, timers, painting.
// A CWnd owns (or is bound to) a QWidget; messages are numbers delivered to
// WindowProc, from Qt events, from SendMessage at once, or from PostMessage
// through the event queue (safe from any thread).
#pragma once

#include "platform/afx.h"
#include "platform/docbase.h"

#include <map>

class QWidget;
class QEvent;
class QTimer;
class QPaintEvent;
class CMenu;
class CFrameWnd;
class CScrollBar;
class CDataExchange;
class COleDropTarget;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

// A window handle: unique for the run, never reused; 0 is no window.
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
using HCURSOR = const struct CCursorHandle*;
using HICON = const struct CIconHandle*;
using HINSTANCE = void*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu; // a child's id, or a menu
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCTSTR lpszName;
    LPCTSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;
using LPCRECT = const RECT*;
using LPRECT = RECT*;
using LPPOINT = POINT*;

// ---- window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- ShowWindow, SetWindowPos, RedrawWindow, GetWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
// Scroll bar codes and bars.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr UINT WHEEL_DELTA = 120;
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;

// Packing of coordinates in message parameters.
constexpr LPARAM MAKELPARAM(int lo, int hi)
{
    return static_cast<LPARAM>(static_cast<int32_t>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l))); }
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
constexpr UINT HTCLIENT = 1;
constexpr UINT HTCAPTION = 2;
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_RESTORE = 0xF120;
// Notifications a control handles itself before its parent sees them.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Reflected notifications: the control's own map handles what it sent.
template <class T, class U>
AFX_MSGMAP_ENTRY AfxReflectEntry(UINT message, int code, void (U::*pfn)())
{
    return {WM_REFLECT_BASE + message, code, 0, 0xFFFF, nullptr, [pfn](CCmdTarget* t, AfxMsgCall&) {
                (static_cast<T*>(t)->*pfn)();
                return TRUE;
            }};
}
template <class T, class U>
AFX_MSGMAP_ENTRY AfxReflectNotifyEntry(UINT code, void (U::*pfn)(NMHDR*, LRESULT*))
{
    return {WM_REFLECT_BASE + WM_NOTIFY, static_cast<int>(code), 0, 0xFFFF, nullptr, [pfn](CCmdTarget* t, AfxMsgCall& c) {
                auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
                (static_cast<T*>(t)->*pfn)(n->pNMHDR, n->pResult);
                return TRUE;
            }};
}
#define ON_CONTROL_REFLECT(code, memberFxn) AfxReflectEntry<ThisClass>(WM_COMMAND, (code), memberFxn),
#define ON_NOTIFY_REFLECT(code, memberFxn) AfxReflectNotifyEntry<ThisClass>((code), memberFxn),

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window of a handle (nullptr when it does not exist any more).
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    // The window bound to a widget, or nullptr.
    static CWnd* FromWidget(const QWidget* widget);
    // The nearest window at or above a widget.
    static CWnd* FromWidgetOrAncestor(const QWidget* widget);

    // ---- the Qt side
    // The outer widget (position, visibility) and the client widget (painting,
    // mouse coordinates, client rectangle).
    QWidget* GetWidget() const { return m_pWidget; }
    QWidget* GetClientWidget() const { return m_pClient ? m_pClient : m_pWidget; }
    // Where child windows are put.
    virtual QWidget* GetChildContainer() const { return GetClientWidget(); }
    // Binds an existing widget (a control made elsewhere); bOwn: deleted with the window.
    BOOL AttachWidget(QWidget* widget, BOOL bOwn = TRUE, QWidget* client = nullptr);
    // Unbinds the widget and leaves it alive.
    QWidget* DetachWidget();
    // Takes over the widget of another window (that window is left without one).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- creation and destruction
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, void* lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // The widget is bound (SubclassWindow, or CreateEx before WM_CREATE).
    virtual void PreSubclassWindow() {}
    // Makes the widget of a new window; the default is a plain painted widget.
    virtual QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent);
    // WM_DESTROY to this window, then its children, then PostNcDestroy.
    virtual BOOL DestroyWindow();
    virtual void PostNcDestroy() {}

    // ---- identity and relations
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    int SetDlgCtrlID(int nID);
    // The nearest descendant with that id (breadth first), or nullptr.
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr; }
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* GetWindow(UINT nCmd) const;
    // Child windows, in creation order.
    std::vector<CWnd*> GetChildWindows() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // ---- state
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;

    // ---- geometry (a child's position is in its parent's client coordinates)
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    // Puts this window on another window's rectangle (typically a placeholder control).
    void MoveToWindowRect(const CWnd* pOther, BOOL bRepaint = TRUE);
    // pWndInsertAfter: &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost, or a
    // sibling that this window then follows (stacking and tab order).
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    void GetWindowRect(LPRECT lpRect) const; // screen coordinates
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(const CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(const CWnd* pwndTo, LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // ---- text and font
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const { return m_pFont; }

    // ---- painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT) {}
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // A DC for measuring and for making compatible memory DCs; drawing on it
    // does not reach the screen (paint in OnPaint/OnDraw or an overlay).
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // ---- timers: WM_TIMER (OnTimer) every nElapse ms until killed
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- mouse capture, focus, activation
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    void DragAcceptFiles(BOOL bAccept = TRUE);
    // The drop target registered on this window (COleDropTarget::Register), or null.
    COleDropTarget* m_pDropTarget = nullptr;
    // Input methods: off by default; on, their commits arrive as WM_IME_CHAR,
    // one per character, and the input method places its window at
    // GetImeCursorRect (client coordinates).
    void EnableImeInput(BOOL bEnable = TRUE);
    virtual CRect GetImeCursorRect();

    // ---- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    // The message being handled (on the user-interface thread).
    static const MSG* GetCurrentMessage();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // PreTranslateMessage of the message's window and its parents up to hWndStop.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // WM_COMMAND: reflects control notifications, checks that menu and
    // accelerator commands are enabled, then routes through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A control's chance to handle a notification it sent to its parent.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // ---- data exchange with the controls (defined with the dialogs)
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // ---- menu of a top-level window
    CMenu* GetMenu() const { return m_pMenu; }
    virtual BOOL SetMenu(CMenu* pMenu);
    virtual void DrawMenuBar();

    // ---- handlers of the standard messages (the defaults do the default processing)
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonUp(UINT nHitTest, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // WM_DRAWITEM and WM_MEASUREITEM: owner-drawn items of this window's menus
    // (nIDCtl 0, CtlType ODT_MENU).
    virtual void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct);
    virtual void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct);
    // A button press on a window: MA_ACTIVATE, or ..ANDEAT to drop the click.
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnEnable(BOOL bEnable);
    // After TrackMouseEvent(TME_LEAVE): the mouse left the client area (once).
    virtual void OnMouseLeave();
    // Files dropped on a window that accepts them.
    virtual void OnDropFiles(const std::vector<CString>& files);

    // Used by the Qt glue: true when the event was consumed.
    bool HandleQtEvent(QWidget* widget, QEvent* event, bool ownWidget);
    // The region being painted while WM_PAINT is handled (client coordinates), or empty.
    CRect GetPaintRect() const { return m_rcPaint; }
    BOOL m_bNeedErase = TRUE;
    bool m_bImeInput = false;

protected:
    // After WM_PAINT, still inside the paint event (views draw overlays here).
    virtual void OnAfterPaint();
    // Binds a new widget made by CreateWidget.
    void BindWidget(QWidget* widget, QWidget* client, BOOL bOwn);
    void UnbindWidget(BOOL bDelete);
    void KillAllTimers();
    LRESULT DispatchQtMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* passToQt);

    QWidget* m_pWidget = nullptr;
    QWidget* m_pClient = nullptr;
    BOOL m_bOwnWidget = TRUE;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    HWND m_hWndOwner = nullptr;
    CFont* m_pFont = nullptr;
    CMenu* m_pMenu = nullptr;
    std::map<UINT_PTR, QTimer*> m_timers;
    CRect m_rcPaint;
    BOOL m_bQtPaints = FALSE; // the widget paints itself (controls, frames)
    BOOL m_bTrackLeave = FALSE;
    friend BOOL TrackMouseEvent(struct TRACKMOUSEEVENT* lpEventTrack);

    friend class CPaintDC;
    friend struct AfxWndGlue;
};

// Asks for WM_MOUSELEAVE when the mouse leaves a window.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack);

// Handles and the global calls of the window system.
BOOL IsWindow(HWND hWnd);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message for the user-interface thread; safe from any thread.
// FALSE when the window does not exist.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int nExitCode);
BOOL ReleaseCapture();
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int nVirtKey);
BOOL GetCursorPos(LPPOINT lpPoint);
// Moves the pointer to a screen point.
BOOL SetCursorPos(int x, int y);
DWORD GetMessageTime();
// Sounds the alert for a message-box icon type (MB_OK, MB_ICONEXCLAMATION, ...,
// or 0xFFFFFFFF for the simple beep); one desktop bell on this platform.
BOOL MessageBeep(UINT uType);
// Tests hear the beeps: while set, the hook gets each type instead of the bell.
void AfxSetBeepHook(void (*hook)(UINT uType));
// Runs a message as the loop does: PreTranslateMessage first, then the window.
void AfxDispatchMessage(MSG* pMsg);
// Runs the pre-translation of the loop (the window's tree, then the application).
BOOL AfxPreTranslateMessage(MSG* pMsg);
// Processes pending events (posted messages, timers, repaints) once.
void AfxPumpPendingMessages();
// For a long wait on the user-interface thread: windows repaint, while the
// user's input stays queued and no window timer runs.
void AfxPumpPaintMessages();

// Window timers on a clock a test moves: while it is in use, SetTimer starts
// no real timer, and AfxAdvanceTimerClock sends each WM_TIMER that falls due
// within the step, in the order of their times, as the loop would. Leaving it
// puts the timers still set back on the real clock.
void AfxUseTestTimerClock(BOOL bUse);
void AfxAdvanceTimerClock(UINT ms);

class CScopedTestTimerClock {
public:
    CScopedTestTimerClock() { AfxUseTestTimerClock(TRUE); }
    ~CScopedTestTimerClock() { AfxUseTestTimerClock(FALSE); }
    CScopedTestTimerClock(const CScopedTestTimerClock&) = delete;
    CScopedTestTimerClock& operator=(const CScopedTestTimerClock&) = delete;
    void Advance(UINT ms) { AfxAdvanceTimerClock(ms); }
};
