// Windows with their own scroll bars, as the system gives them to a window
// with WS_HSCROLL / WS_VSCROLL: the window keeps range, page and position;
// the bars only report what the user did, as WM_HSCROLL / WM_VSCROLL with a
// scroll code (SB_LINEDOWN, SB_THUMBTRACK and its position, ...), and move
// when the window sets their position.
#pragma once

#include "platform/ui/wnd.h"

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Makes the widget of such a window under parent: an outer widget holding
// the client area and both bars (hidden until shown). *client gets the client
// widget; bind both with CWnd::BindWidget from the window's CreateWidget.
QWidget* AfxCreateScrollBarWidget(QWidget* parent, QWidget** client);
// The same in place of another window's widget (a dialog's placeholder
// control): same parent, geometry, visibility and tab position.
QWidget* AfxCreateScrollBarWidgetInPlaceOf(QWidget* old, QWidget** client);
BOOL AfxHasScrollBars(const CWnd* pWnd);
// Places client area and bars for the widget's current size now, also while
// the window is not shown yet (its client rectangle follows at once).
void AfxLayoutScrollBars(CWnd* pWnd);
// Lines a wheel notch scrolls (the desktop's setting).
int AfxGetWheelScrollLines();

// The bar SB_HORZ or SB_VERT of a window made that way; FALSE for other windows.
BOOL AfxSetScrollInfo(CWnd* pWnd, int nBar, const SCROLLINFO* info, BOOL bRedraw = TRUE);
BOOL AfxGetScrollInfo(const CWnd* pWnd, int nBar, SCROLLINFO* info);
// SB_HORZ, SB_VERT or SB_BOTH; a shown bar takes room from the client area.
BOOL AfxShowScrollBar(CWnd* pWnd, int nBar, BOOL bShow);
BOOL AfxIsScrollBarShown(const CWnd* pWnd, int nBar);
// The width of a vertical bar and the height of a horizontal one.
int AfxGetScrollBarExtent();
