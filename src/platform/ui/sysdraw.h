// What self-painting controls ask of the system: its colours (from the Qt
// palette), window regions, 3-D edges, icons drawn plain or greyed with their
// real size, and which window lies under a screen point.
#pragma once

#include "platform/dc.h"
#include "platform/ui/wnd.h"

#include <memory>

class QRegion;

// System colour indices.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
// The colour of an index, from the application's palette; black for an unknown index.
DWORD GetSysColor(int nIndex);

// A region of pixels. Combined with RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
class CRgn {
public:
    CRgn();
    ~CRgn();
    CRgn(const CRgn&) = delete;
    CRgn& operator=(const CRgn&) = delete;

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    // Corner ellipses w wide and h high, as the system rounds them.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
    BOOL CreatePolygonRgn(const POINT* pts, int count, int mode);
    // This region becomes a combination of two others; the kind of the result.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int OffsetRgn(int x, int y);
    BOOL PtInRegion(int x, int y) const;
    int GetRgnBox(RECT* r) const;
    BOOL IsEmpty() const;
    const QRegion& Region() const { return *m_region; }

private:
    std::unique_ptr<QRegion> m_region;
};
// Fills the region, or frames its inside with a border w pixels wide and h high.
BOOL FillRgn(CDC* pDC, const CRgn* pRgn, CBrush* pBrush);
BOOL FrameRgn(CDC* pDC, const CRgn* pRgn, CBrush* pBrush, int w, int h);

// 3-D edges.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_ADJUST = 0x2000;
// Draws the edge inside the rectangle in the system's 3-D colours; BF_ADJUST
// shrinks the rectangle by what was drawn.
BOOL DrawEdge(CDC* pDC, RECT* pRect, UINT edge, UINT flags);
// Top and left lines in one colour, bottom and right in the other, one pixel wide.
void Draw3dRect(CDC* pDC, const RECT* pRect, COLORREF clrTopLeft, COLORREF clrBottomRight);

// Icons: drawn at their size or stretched; greyed (DSS_DISABLED) as the system does.
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_DISABLED = 0x0020;
BOOL DrawIcon(CDC* pDC, int x, int y, HICON hIcon);
BOOL DrawIconEx(CDC* pDC, int x, int y, HICON hIcon, int cx, int cy);
// DST_ICON with DSS_NORMAL or DSS_DISABLED; cx, cy 0 take the icon's size.
BOOL DrawState(CDC* pDC, int x, int y, int cx, int cy, HICON hIcon, UINT flags);
// The icon's real size in pixels; FALSE for no icon. An icon without art is 0 by 0.
BOOL GetIconSize(HICON hIcon, SIZE* pSize);

// The window under a screen point (the innermost), or nullptr.
CWnd* WindowFromPoint(POINT pt);
// The child of pParent at a point of its client area: CWP_ALL includes hidden
// and disabled children; nullptr outside the parent, pParent when no child is there.
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
CWnd* ChildWindowFromPointEx(CWnd* pParent, POINT pt, UINT flags);
// The screen that holds a point (the nearest one when none does), in desktop coordinates.
void AfxGetScreenRect(POINT pt, RECT* pRect);
// The window's tool-tip, shown by the desktop while the mouse rests on it; empty: none.
void SetWindowToolTip(CWnd* pWnd, const CString& text);
// The width and height of a text in the font a control draws it with (a
// dialog's controls draw in the dialog's font); empty without a window.
CSize GetControlTextExtent(const CWnd* pWnd, const CString& text);
// Gives a window the shape of a region (nullptr: rectangular again); the window keeps a copy.
int SetWindowRgn(CWnd* pWnd, const CRgn* pRgn, BOOL bRedraw);
