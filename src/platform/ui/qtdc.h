// The drawing surface on QPainter: windows (in their paint event), memory
// DCs drawing into a CBitmap, images and printers. Coordinates are mapped to
// device pixels with the Windows rounding, then drawn with an identity
// transform, so pixels land where the recording DC says they do.
#pragma once

#include "platform/dc.h"

#include <QFont>
#include <QBrush>
#include <QPen>
#include <QImage>
#include <QRegion>

#include <vector>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPainter;
class QPaintDevice;
class QPrinter;
class QWidget;
class CWnd;
struct HWND__;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

class CQtDC : public CDC {
    DECLARE_DYNAMIC(CQtDC)
public:
    // A memory DC: draws into the bitmap selected into it.
    CQtDC();
    // A DC over a painter that is already active (not owned); baseClip in device pixels.
    CQtDC(QPainter* painter, QPaintDevice* device, const QRegion* baseClip = nullptr);
    // A DC drawing into an image.
    explicit CQtDC(QImage* image);
    ~CQtDC() override;

    // Makes this a memory DC with the resolution of pDC (the screen when null).
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    CBitmap* SelectObject(CBitmap* bitmap) override;
    using CDC::SelectObject;

    int SaveDC() override;
    BOOL RestoreDC(int saved) override;

    BOOL Polyline(const POINT* pts, int count) override;
    // Leaves out what the clip cuts away and what later segments cover, and
    // draws the rest in one call per pen and layer (qtlines.cpp).
    void DrawLineSegments(const LineSegment* segments, size_t count) override;
    BOOL Polygon(const POINT* pts, int count) override;
    BOOL Rectangle(int l, int t, int r, int b) override;
    using CDC::Rectangle;
    BOOL RoundRect(int l, int t, int r, int b, int ew, int eh) override;
    BOOL Ellipse(int l, int t, int r, int b) override;
    using CDC::Ellipse;
    BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) override;
    using CDC::FillSolidRect;
    void FillRect(const RECT* r, CBrush* brush) override;
    void FrameRect(const RECT* r, CBrush* brush) override;
    COLORREF SetPixel(int x, int y, COLORREF c) override;
    COLORREF GetPixel(int x, int y) const override;
    BOOL TextOut(int x, int y, const CString& text) override;
    int DrawText(const CString& text, RECT* rect, UINT format) override;
    CSize GetTextExtent(const CString& text) const override;
    BOOL GetTextMetrics(TEXTMETRIC* tm) const override;
    int GetClipBox(RECT* r) const override;
    int IntersectClipRect(int l, int t, int r, int b) override;
    using CDC::IntersectClipRect;
    int SelectClipRect(const RECT* r) override;
    // The rectangles of the clipping region in logical units (a paint's
    // update region keeps its parts), and a clip made of such rectangles.
    int GetClipRects(std::vector<CRect>* out) const;
    int SelectClipRects(const std::vector<CRect>& rects);
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) override;
    BOOL DrawBitmap(int x, int y, const CBitmap& bitmap) override;
    int GetDeviceCaps(int index) const override;
    BOOL IsPrinting() const override { return m_bPrinting; }

    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }
    void SetPrinting(BOOL printing) { m_bPrinting = printing; }
    // The resolution and size GetDeviceCaps reports.
    void SetDeviceMetrics(int width, int height, int dpiX, int dpiY);

    QPainter* GetPainter() const { return m_painter; }
    // The pixels a BitBlt from this DC reads (memory and image DCs), or nullptr.
    const QImage* GetSourceImage() const;
    // A window whose client area a BitBlt from this DC reads.
    void SetSourceWidget(QWidget* w) { m_pSourceWidget = w; }

    // The Qt font of a logical font under a mapping scale (faces substituted,
    // average width through the stretch).
    static QFont MakeFont(const LOGFONT& lf, double scaleX, double scaleY);
    // What tells one logical font under a mapping scale from another.
    static std::string FontKeyOf(const LOGFONT& lf, double scaleX, double scaleY);
    // Off: every line, shape and text goes to the painter as it comes, one
    // by one, for comparing with what the kept drawing leaves. On by default.
    static void SetKeptDrawing(bool on);
    // The solid pen of a device width, and the dot a zero-length line of it
    // leaves (drawn with the painter's brush and no pen).
    static QPen SolidPen(const QColor& color, int deviceWidth);
    static void FillDot(QPainter* painter, QPoint centre, int deviceWidth);
    const QFont& CurrentQFont() const;
    // FontKeyOf the current font and scale.
    const std::string& CurrentFontKey() const;

protected:
    bool Ready();
    void ApplyPen();
    void ApplyPen(const LOGPEN& lp);
    void ApplyBrush();
    void ApplyText();
    void ApplyClip();
    // A text's advance in the current font, and its drawing with the baseline
    // from the point (false: the painter's own drawText must draw it), from
    // what was kept when the same text was last measured or drawn (qttext.cpp).
    int KeptTextWidth(const QFont& font, const QString& text) const;
    bool DrawKeptText(QPoint baseline, const QString& text);
    // A raster painter without a transform, with kept drawing on: the fills
    // and kept pictures below leave the pixels the painter's own drawing would.
    bool KeepsDrawing() const;
    // A level or upright line of the selected solid pen filled as the rows of
    // pixels it leaves (qtlines.cpp); false when it is no such line.
    bool FillStraightLine(QPoint a, QPoint b);
    // A polygon of the selected solid one-pixel or null pen and solid or null
    // brush drawn from the picture kept of its shape (qtshapes.cpp); false
    // when it is to be drawn by the painter.
    bool DrawKeptPolygon(const QPoint* pts, int count, bool outlined);
    // A line's round dot (FillDot) of a colour drawn from the picture kept of
    // it (qtshapes.cpp); false when it is to be drawn by the painter.
    bool DrawKeptDot(QPoint centre, int deviceWidth, const QColor& color);
    QPoint Dev(int x, int y) const;
    QRect DevRect(int l, int t, int r, int b) const;
    int DevPenWidth() const;
    int DevPenWidth(int logicalWidth) const;
    QRegion DeviceBounds() const;
    QRegion EffectiveClip() const;
    void BeginOnImage(QImage* image);
    void EndPainter();
    void ArcAngles(const QRect& box, int x3, int y3, int x4, int y4, int* start, int* span) const;
    // Pen and brush applied and *box set to the pixels of a filled shape of l,t,r,b;
    // false when nothing is to be drawn.
    bool BeginFilledShape(int l, int t, int r, int b, QRect* box);
    enum class ArcKind { Arc, Pie, Chord };
    BOOL ArcShape(ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    BOOL Blt(const QRect& dst, CDC* src, const QRect& srcRect, DWORD rop);
    // Does this DC paint on the image's pixels?
    bool SameSurface(const QImage& image) const;

    QPainter* m_painter = nullptr;
    bool m_bOwnPainter = false;
    QPaintDevice* m_pDevice = nullptr;
    std::unique_ptr<QImage> m_bitmapImage; // wraps the selected CBitmap's pixels
    QImage* m_pImage = nullptr;            // the image drawn into, if any
    QWidget* m_pSourceWidget = nullptr;
    std::optional<QRegion> m_baseClip; // device pixels
    std::optional<QRegion> m_appClip;  // device pixels
    std::vector<std::optional<QRegion>> m_savedClips;
    int m_width = 0;
    int m_height = 0;
    int m_dpiX = 96;
    int m_dpiY = 96;
    BOOL m_bPrinting = FALSE;
    int m_stretchMode = BLACKONWHITE;
    // The fonts last made: a diagram turns between a block's label font and
    // its value font on every block.
    struct FontMemo {
        bool valid = false;
        LOGFONT lf{};
        double sx = 0, sy = 0;
        QFont font;
        std::string key;
    };
    static constexpr int kFontMemos = 4;
    mutable FontMemo m_fontMemos[kFontMemos];
    mutable int m_nFontMemo = 0; // the current font's
    mutable int m_nFontMemoNext = 0;
    // The pens, and the brush and background brush, last made.
    struct PenMemo {
        bool valid = false;
        UINT style = 0;
        COLORREF color = 0;
        int width = 0;
        QPen pen;
    };
    static constexpr int kPenMemos = 4;
    PenMemo m_penMemos[kPenMemos];
    int m_nPenMemoNext = 0;
    PenMemo m_textPenMemo;
    struct BrushMemo {
        bool valid = false;
        LOGBRUSH log{};
        QBrush brush;
    };
    BrushMemo m_brushMemo, m_bkMemo;
};

struct PAINTSTRUCT {
    CDC* hdc;
    BOOL fErase;
    RECT rcPaint;
};

// The DC of WM_PAINT: draws on the window inside its paint event, clipped to
// the region being painted; erases the background first when asked.
class CPaintDC : public CQtDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;
    HWND__* m_hWnd;

private:
    std::unique_ptr<QPainter> m_ownedPainter;
};

// A DC of a window outside its paint event: measuring, mapping, device
// capabilities, a source for memory DCs and BitBlt. What is drawn on it does
// not reach the screen.
class CClientDC : public CQtDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    HWND__* m_hWnd;
};

class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};

// Paints the clip box of dc through an off-screen bitmap filled with dc's
// background colour, so the window never shows a half-drawn picture.
void AfxPaintBuffered(CDC& dc, const std::function<void(CDC*)>& draw);
// Tells CPaintDC which region of a widget its paint event covers (glue use).
void AfxSetPaintRegion(QWidget* widget, const QRegion* region);
// The bitmap registered under an id (resource.h, kImageBitmap) decoded into a CBitmap.
BOOL AfxLoadBitmap(CBitmap* pBitmap, UINT nIDResource);
// An image file (BMP, PNG, ...) decoded into a CBitmap; FALSE when it is no regular file or cannot be read.
BOOL AfxLoadBitmapFromFile(CBitmap* pBitmap, LPCTSTR path);
// An image into a CBitmap and back (32-bit pixels).
BOOL AfxBitmapFromImage(CBitmap* pBitmap, const QImage& image);
QImage AfxImageFromBitmap(const CBitmap& bitmap);
// The display's size in pixels and its resolution.
CSize AfxGetScreenSize();
int AfxGetScreenDpi();
