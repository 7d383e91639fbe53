// The hint window of a dialog's controls: when the mouse rests half a second
// on a registered control (disabled ones too) a small popup in the tool-tip
// colours shows its hint 20 pixels below the cursor, for five seconds at
// most; the owner feeds it its messages and answers the texts it is asked for.
#pragma once

#include "platform/ui/bars.h"
#include "platform/ui/wnd.h"

#include <vector>

// AddTool's text argument that makes the window ask its owner each time.
inline const LPCTSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPCTSTR>(static_cast<intptr_t>(-1));

class CCtrlTipItem : public CObject {
public:
    HWND m_hCtrl = nullptr;
    UINT m_nToolId = 0;
    CRect m_rect; // in the owner's client coordinates
    int m_nAskOwner = 0; // -1: the owner is asked for the text
    CString m_strText;
    int m_nWidth = 0;
    COLORREF m_crText = 0xFF000000;
    COLORREF m_crBack = 0xFF000000;
    int m_nReserved = 0;
};

class CCtrlTipWnd : public CWnd {
public:
    CCtrlTipWnd();
    ~CCtrlTipWnd() override;

    BOOL Create(CWnd* pOwner);
    // pRect in the control's client coordinates (nullptr: the whole control); kept
    // in the owner's, so later moves of the control are not followed.
    BOOL AddTool(CWnd* pCtrl, LPCTSTR lpszText, const RECT* pRect = nullptr, UINT nToolId = 0);
    void RemoveTool(CWnd* pCtrl, UINT nToolId = 0);
    // Every message the owner pre-translates, before its own handling.
    void RelayEvent(const MSG* pMsg);

    CCtrlTipItem* GetCurrentTool() const { return m_pCurrent; }
    BOOL IsShowing() const { return GetSafeHwnd() && IsWindowVisible(); }
    // The text on show (two-part texts with their two spaces).
    CString GetShownText() const { return m_strShown; }
    BOOL IsSecondPart() const { return m_bSecondPart; }
    // The tool at a point of the owner's client area, or nullptr.
    CCtrlTipItem* ToolFromPoint(CPoint pt) const;

    virtual CPoint CalcWindowPos(CPoint pos, const CCtrlTipItem* pTool, CSize size);
    virtual CSize CalcWindowSize(const CString& text, int width);

    CRect m_rcMargins{2, 2, 3, 3};
    int m_nDefaultWidth = 0;
    CPoint m_ptCursorOffset{0, 20};
    UINT m_nTextFormat = DT_WORDBREAK | DT_EXPANDTABS | 0x200 /* DT_EXTERNALLEADING */ | DT_NOPREFIX;
    int m_nCheckInterval = 500;
    int m_nShowTime = 5000;
    int m_nShowDelay = 500;
    BOOL m_bActive = TRUE;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDestroy() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

private:
    CWnd* WindowAtCursor(CPoint ptOwner) const;
    BOOL IsCursorOverTool(const CCtrlTipItem* pTool) const;
    BOOL IsCursorOnTip() const;
    CPoint CursorInOwner() const;
    CString GetToolText();
    void ShowTip(CPoint pos, BOOL bSecondPart);
    void HideTip();

    CWnd* m_pOwner = nullptr;
    CFont* m_pFont = nullptr;
    CCtrlTipItem* m_pCurrent = nullptr;
    int m_nTimeShown = 0;
    BOOL m_bHidden = FALSE;
    BOOL m_bTwoPart = FALSE;
    BOOL m_bSecondPart = FALSE;
    COLORREF m_crDefaultBack = 0xFF000000;
    COLORREF m_crDefaultText = 0xFF000000;
    HWND m_hFocusWnd = nullptr;
    std::vector<CCtrlTipItem*> m_tools;
    CString m_strShown;
};
