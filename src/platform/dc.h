// The drawing surface. Model code draws through this interface; the window
// layer implements it on QPainter, tests on a recording implementation.
// Coordinates are logical and go through the mapping mode to device pixels.
#pragma once

#include "gdi.h"

#include <vector>

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
// Background modes, fill modes, raster operations.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;
// BitBlt operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD DSTINVERT = 0x00550009;
// DrawText formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
// Text alignment.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
// Device capabilities.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
// Clip results.
constexpr int ERROR_REGION = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// One straight line of a batch, with a solid pen of its own.
struct LineSegment {
    POINT a;
    POINT b;
    int width;
    COLORREF color;
};

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;
    // A surface is never copied.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // ---- selection; the previous object is returned for restoring
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    virtual CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return m_state.pPen; }
    CBrush* GetCurrentBrush() const { return m_state.pBrush; }
    CFont* GetCurrentFont() const { return m_state.pFont; }
    CBitmap* GetCurrentBitmap() const { return m_pBitmap; }
    // The records in effect.
    const LOGPEN& CurrentPen() const { return m_state.pen; }
    const LOGBRUSH& CurrentBrush() const { return m_state.brush; }
    const LOGFONT& CurrentFont() const { return m_state.font; }

    virtual int SaveDC();
    virtual BOOL RestoreDC(int saved);

    // ---- attributes
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    int SetROP2(int rop);
    int GetROP2() const { return m_state.rop2; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFill; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }

    // ---- mapping
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { return m_state.winOrg; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const { return m_state.winExt; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.vpOrg; }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const { return m_state.vpExt; }
    void LPtoDP(POINT* pts, int count = 1) const;
    void LPtoDP(RECT* r) const;
    void LPtoDP(SIZE* s) const;
    void DPtoLP(POINT* pts, int count = 1) const;
    void DPtoLP(RECT* r) const;
    void DPtoLP(SIZE* s) const;
    // Logical to device for one coordinate; doubles for painters that scale.
    double ScaleX() const;
    double ScaleY() const;

    // ---- lines and shapes (current pen outlines, current brush fills)
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_curPos; }
    virtual BOOL Polyline(const POINT* pts, int count) = 0;
    // Draws the segments in order, each as MoveTo(a), LineTo(b) with a solid
    // pen of its width and colour; the selected pen stays. A surface that
    // knows its pixels may draw them otherwise to the same pixels.
    virtual void DrawLineSegments(const LineSegment* segments, size_t count);
    virtual BOOL Polygon(const POINT* pts, int count) = 0;
    virtual BOOL Rectangle(int l, int t, int r, int b) = 0;
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    virtual BOOL RoundRect(int l, int t, int r, int b, int ew, int eh) = 0;
    virtual BOOL Ellipse(int l, int t, int r, int b) = 0;
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // Counter-clockwise from the radial through (x3, y3) to the one through (x4, y4).
    virtual BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) = 0;
    virtual BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) = 0;
    virtual BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4) = 0;
    virtual void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) = 0;
    void FillSolidRect(const RECT* r, COLORREF c) { FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, c); }
    virtual void FillRect(const RECT* r, CBrush* brush) = 0;
    virtual void FrameRect(const RECT* r, CBrush* brush) = 0;
    virtual COLORREF SetPixel(int x, int y, COLORREF c) = 0;
    virtual COLORREF GetPixel(int x, int y) const = 0;

    // ---- text (current font, text colour, background mode)
    // Draws with the text's top-left at (x, y) (or as the text alignment says).
    virtual BOOL TextOut(int x, int y, const CString& text) = 0;
    virtual int DrawText(const CString& text, RECT* rect, UINT format) = 0;
    virtual CSize GetTextExtent(const CString& text) const = 0;
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    virtual BOOL GetTextMetrics(TEXTMETRIC* tm) const = 0;

    // ---- clipping (logical units)
    virtual int GetClipBox(RECT* r) const = 0;
    virtual int IntersectClipRect(int l, int t, int r, int b) = 0;
    int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    virtual int SelectClipRect(const RECT* r) = 0; // nullptr: no clipping

    // ---- bitmaps
    virtual BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) = 0;
    virtual BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) = 0;
    // Copies a pixel buffer with its top-left corner at (x, y), pixel for
    // pixel; model code draws its pictures this way. FALSE where unsupported.
    virtual BOOL DrawBitmap(int x, int y, const CBitmap& bitmap)
    {
        (void)x, (void)y, (void)bitmap;
        return FALSE;
    }

    virtual int GetDeviceCaps(int index) const = 0;
    virtual BOOL IsPrinting() const { return FALSE; }

    // Stock objects shared by every surface.
    static CPen* StockPenObject(int index);
    static CBrush* StockBrushObject(int index);
    static CFont* StockFontObject(int index);

protected:
    // Surfaces override to react to a change of the selected objects.
    virtual void OnStateChanged() {}

private:
    // Sets one attribute, tells the surface, and gives the previous value.
    template <class T>
    T Exchange(T& field, T value)
    {
        const T old = field;
        field = value;
        OnStateChanged();
        return old;
    }
    // Selects a drawing object and takes its record; null keeps the current one.
    template <class Obj, class Log>
    Obj* Select(Obj*& current, Log& log, Obj* obj)
    {
        Obj* old = current;
        if (!obj)
            return old;
        current = obj;
        log = obj->Log();
        OnStateChanged();
        return old;
    }

protected:

    struct State {
        LOGPEN pen;
        LOGBRUSH brush;
        LOGFONT font;
        CPen* pPen;
        CBrush* pBrush;
        CFont* pFont;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int polyFill = ALTERNATE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int mapMode = MM_TEXT;
        CPoint winOrg;
        CSize winExt{1, 1};
        CPoint vpOrg;
        CSize vpExt{1, 1};
    };
    State m_state;
    CBitmap* m_pBitmap = nullptr;
    CPoint m_curPos;
    std::vector<State> m_saved;
};
