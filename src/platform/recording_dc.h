// A drawing surface that records every operation with the state in effect,
// for tests of geometry and colours without a display.
#pragma once

#include "dc.h"

#include <string>
#include <vector>

class CRecordingDC : public CDC {
    DECLARE_DYNAMIC(CRecordingDC)
public:
    enum Op { OpPolyline, OpPolygon, OpRectangle, OpRoundRect, OpEllipse, OpArc, OpPie, OpChord, OpFillSolidRect, OpFillRect, OpFrameRect, OpSetPixel, OpTextOut, OpDrawText, OpBitBlt, OpStretchBlt };
    struct Record {
        Op op;
        std::vector<CPoint> pts; // logical points (rectangles as two corners, arcs as four points)
        std::vector<CPoint> devPts; // the same mapped to device pixels
        CString text;
        UINT format = 0;
        COLORREF color = 0; // fill colour of FillSolidRect and SetPixel
        LOGPEN pen;
        LOGBRUSH brush;
        LOGFONT font;
        COLORREF textColor;
        COLORREF bkColor;
        int bkMode;
        int rop2;
        int polyFill;
        std::vector<uint32_t> bits; // DrawBitmap: the pixels, row by row
    };

    // Text is measured as avgWidth per character and the font's height:
    // avgWidth is lfWidth when set, else half the height (at least 1).
    CRecordingDC(int width = 1024, int height = 768, int dpi = 96);

    BOOL Polyline(const POINT* pts, int count) override;
    BOOL Polygon(const POINT* pts, int count) override;
    BOOL Rectangle(int l, int t, int r, int b) override;
    BOOL RoundRect(int l, int t, int r, int b, int ew, int eh) override;
    BOOL Ellipse(int l, int t, int r, int b) override;
    BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override;
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) override;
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
    int SelectClipRect(const RECT* r) override;
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) override;
    // Recorded as a BitBlt of the bitmap's size with SRCCOPY; the pixels are kept.
    BOOL DrawBitmap(int x, int y, const CBitmap& bitmap) override;
    int GetDeviceCaps(int index) const override;
    BOOL IsPrinting() const override { return m_bPrinting; }

    void SetPrinting(BOOL printing) { m_bPrinting = printing; }
    const std::vector<Record>& Records() const { return m_records; }
    std::vector<Record> RecordsOf(Op op) const;
    std::vector<CString> Texts() const;
    void Clear() { m_records.clear(); }
    // Readable dump, one operation per line, for failure messages.
    std::string Dump() const;

private:
    Record Make(Op op, std::vector<CPoint> pts) const;
    int TextHeight() const;
    int AvgCharWidth() const;

    std::vector<Record> m_records;
    int m_width, m_height, m_dpi;
    CRect m_clip; // device units; empty = none
    bool m_clipped = false;
    BOOL m_bPrinting = FALSE;
};
