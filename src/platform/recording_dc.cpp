/*
 * A device context that draws nothing and instead appends a record for each drawing call, which
 * can then be listed, filtered or dumped as text. Make takes a snapshot of the points and drawing
 * state, and the drawing methods add what is special to them before storing it. Text is measured
 * by simple arithmetic on the selected font, so results do not depend on installed fonts. Clipping
 * is tracked in device units but does not filter what is recorded.
 */
#include "recording_dc.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

IMPLEMENT_DYNAMIC(CRecordingDC, CDC)

CRecordingDC::CRecordingDC(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}

// Builds a record from the current state, copied by value, so later changes of pen, brush or font
// do not alter what was recorded. It does not store the record; the caller does that once its own
// fields are set.
CRecordingDC::Record CRecordingDC::Make(Op op, std::vector<CPoint> pts) const
{
    Record r;
    r.op = op;
    // devPts gets a copy that is then mapped in place, while pts keeps the logical values. The
    // copy has to come before the move below, which empties the parameter.
    r.devPts = pts;
    if (!r.devPts.empty())
        LPtoDP(r.devPts.data(), static_cast<int>(r.devPts.size()));
    r.pts = std::move(pts);
    r.pen = m_state.pen;
    r.brush = m_state.brush;
    r.font = m_state.font;
    r.textColor = m_state.textColor;
    r.bkColor = m_state.bkColor;
    r.bkMode = m_state.bkMode;
    r.rop2 = m_state.rop2;
    r.polyFill = m_state.polyFill;
    return r;
}

BOOL CRecordingDC::Polyline(const POINT* pts, int count)
{
    m_records.push_back(Make(OpPolyline, std::vector<CPoint>(pts, pts + count)));
    // A polyline leaves the current position at its last point. With no points there is nothing to
    // move to, and the position stays; Polygon never changes it.
    if (count > 0)
        m_curPos = pts[count - 1];
    return TRUE;
}

BOOL CRecordingDC::Polygon(const POINT* pts, int count)
{
    m_records.push_back(Make(OpPolygon, std::vector<CPoint>(pts, pts + count)));
    return TRUE;
}

BOOL CRecordingDC::Rectangle(int l, int t, int r, int b)
{
    m_records.push_back(Make(OpRectangle, {CPoint(l, t), CPoint(r, b)}));
    return TRUE;
}

BOOL CRecordingDC::RoundRect(int l, int t, int r, int b, int ew, int eh)
{
    // The third point is not a position: it carries the width and height of the corner ellipse.
    m_records.push_back(Make(OpRoundRect, {CPoint(l, t), CPoint(r, b), CPoint(ew, eh)}));
    return TRUE;
}

BOOL CRecordingDC::Ellipse(int l, int t, int r, int b)
{
    m_records.push_back(Make(OpEllipse, {CPoint(l, t), CPoint(r, b)}));
    return TRUE;
}

BOOL CRecordingDC::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    // Points three and four are the ends of the radials that mark where the arc starts and stops,
    // as in Windows; they need not lie on the ellipse. Pie and Chord use the same layout.
    m_records.push_back(Make(OpArc, {CPoint(l, t), CPoint(r, b), CPoint(x3, y3), CPoint(x4, y4)}));
    return TRUE;
}

BOOL CRecordingDC::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    m_records.push_back(Make(OpPie, {CPoint(l, t), CPoint(r, b), CPoint(x3, y3), CPoint(x4, y4)}));
    return TRUE;
}

BOOL CRecordingDC::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    m_records.push_back(Make(OpChord, {CPoint(l, t), CPoint(r, b), CPoint(x3, y3), CPoint(x4, y4)}));
    return TRUE;
}

void CRecordingDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    // Turns the size into a corner, so the records of all three rectangle fills and frames share
    // one layout: (10, 20) with size 30 by 40 is stored as (10, 20) and (40, 60).
    Record r = Make(OpFillSolidRect, {CPoint(x, y), CPoint(x + cx, y + cy)});
    r.color = c;
    m_records.push_back(std::move(r));
}

void CRecordingDC::FillRect(const RECT* rc, CBrush* brush)
{
    Record r = Make(OpFillRect, {CPoint(rc->left, rc->top), CPoint(rc->right, rc->bottom)});
    // Without a brush argument the record keeps the selected brush that Make copied. The colour is
    // taken afterwards, so it matches whichever brush won.
    if (brush)
        r.brush = brush->Log();
    r.color = r.brush.lbColor;
    m_records.push_back(std::move(r));
}

void CRecordingDC::FrameRect(const RECT* rc, CBrush* brush)
{
    Record r = Make(OpFrameRect, {CPoint(rc->left, rc->top), CPoint(rc->right, rc->bottom)});
    if (brush)
        r.brush = brush->Log();
    r.color = r.brush.lbColor;
    m_records.push_back(std::move(r));
}

COLORREF CRecordingDC::SetPixel(int x, int y, COLORREF c)
{
    Record r = Make(OpSetPixel, {CPoint(x, y)});
    r.color = c;
    m_records.push_back(std::move(r));
    return c;
}

// No pixels exist to read back, so the answer is the value Windows uses for an invalid colour,
// whatever SetPixel recorded before.
COLORREF CRecordingDC::GetPixel(int, int) const { return 0xFFFFFFFFu; }

int CRecordingDC::TextHeight() const
{
    // The sign of lfHeight is ignored, so -12 and 12 both measure 12; an unset height of 0 counts
    // as 16.
    const int h = std::abs(static_cast<int>(m_state.font.lfHeight));
    return h ? h : 16;
}

int CRecordingDC::AvgCharWidth() const
{
    if (m_state.font.lfWidth)
        return std::abs(static_cast<int>(m_state.font.lfWidth));
    // Half the height stands in for an unset width. The lower limit of 1 matters for a height of
    // 1, where the division gives 0 and all text would have no width.
    return std::max(1, TextHeight() / 2);
}

BOOL CRecordingDC::TextOut(int x, int y, const CString& text)
{
    Record r = Make(OpTextOut, {CPoint(x, y)});
    r.text = text;
    m_records.push_back(std::move(r));
    return TRUE;
}

int CRecordingDC::DrawText(const CString& text, RECT* rect, UINT format)
{
    const CSize ext = GetTextExtent(text);
    // With DT_CALCRECT the call only measures: it moves the right and bottom edges of the caller's
    // rectangle and leaves no record.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + ext.cx;
        rect->bottom = rect->top + ext.cy;
        return ext.cy;
    }
    Record r = Make(OpDrawText, {CPoint(rect->left, rect->top), CPoint(rect->right, rect->bottom)});
    r.text = text;
    r.format = format;
    m_records.push_back(std::move(r));
    return ext.cy;
}

// Every character counts as one average width, apart from line breaks. With height 16 and no set
// width, "ab\r\nabcd" has two lines and a longest line of 4, giving 4 * 8 = 32 by 2 * 16 = 32. An
// empty text is 0 wide but still one line high.
CSize CRecordingDC::GetTextExtent(const CString& text) const
{
    int lines = 1, longest = 0, cur = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == u'\n') {
            ++lines;
            longest = std::max(longest, cur);
            cur = 0;
        } else if (text[i] != u'\r')
            ++cur;
    }
    // The last line has no line feed after it, so it has to be compared here.
    longest = std::max(longest, cur);
    // TextOut measures one line; only DrawText breaks lines, but both agree on one-line texts.
    return CSize(longest * AvgCharWidth(), TextHeight() * (lines > 1 ? lines : 1));
}

BOOL CRecordingDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    // The descent is taken as the remainder, so ascent and descent add up to the height despite
    // rounding: 16 splits into 12 and 4.
    const int h = TextHeight();
    *tm = TEXTMETRIC{h, h * 4 / 5, h - h * 4 / 5, 0, 0, AvgCharWidth(), AvgCharWidth() * 2, m_state.font.lfWeight};
    return TRUE;
}

int CRecordingDC::GetClipBox(RECT* r) const
{
    CRect dev = m_clipped ? m_clip : CRect(0, 0, m_width, m_height);
    DPtoLP(&dev);
    // A mapping with a flipped axis swaps the edges, and without this step the box would look
    // empty.
    dev.NormalizeRect();
    *r = dev;
    return dev.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CRecordingDC::IntersectClipRect(int l, int t, int r, int b)
{
    CRect dev(l, t, r, b);
    LPtoDP(&dev);
    dev.NormalizeRect();
    // An unset clip means the whole device surface, so the first intersection also cuts the
    // rectangle to that surface.
    CRect cur = m_clipped ? m_clip : CRect(0, 0, m_width, m_height);
    CRect out;
    out.IntersectRect(cur, dev);
    m_clip = out;
    // Set even when the overlap is empty: the clip then admits nothing, whereas false would mean
    // the full surface.
    m_clipped = true;
    return out.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

// Replaces the clip instead of narrowing it, and unlike IntersectClipRect does not cut it to the
// device surface. A null pointer removes the clip.
int CRecordingDC::SelectClipRect(const RECT* r)
{
    if (!r) {
        m_clipped = false;
        return SIMPLEREGION;
    }
    CRect dev(*r);
    LPtoDP(&dev);
    dev.NormalizeRect();
    m_clip = dev;
    m_clipped = true;
    return dev.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CRecordingDC::BitBlt(int x, int y, int w, int h, CDC*, int xSrc, int ySrc, DWORD rop)
{
    // The source device context is not recorded, just the source corner as the third point. The
    // raster operation travels in format, a field that DrawText uses for its flags.
    Record r = Make(OpBitBlt, {CPoint(x, y), CPoint(x + w, y + h), CPoint(xSrc, ySrc)});
    r.format = rop;
    m_records.push_back(std::move(r));
    return TRUE;
}

BOOL CRecordingDC::DrawBitmap(int x, int y, const CBitmap& bitmap)
{
    Record r = Make(OpBitBlt, {CPoint(x, y), CPoint(x + bitmap.Width(), y + bitmap.Height()), CPoint(0, 0)});
    r.format = SRCCOPY;
    const uint32_t* p = bitmap.Bits();
    // Copies the pixels, so the record stays valid when the bitmap is changed or destroyed later.
    r.bits.assign(p, p + static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height()));
    m_records.push_back(std::move(r));
    return TRUE;
}

BOOL CRecordingDC::StretchBlt(int x, int y, int w, int h, CDC*, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    Record r = Make(OpStretchBlt, {CPoint(x, y), CPoint(x + w, y + h), CPoint(xSrc, ySrc), CPoint(xSrc + wSrc, ySrc + hSrc)});
    r.format = rop;
    m_records.push_back(std::move(r));
    return TRUE;
}

int CRecordingDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES:
        return m_width;
    case VERTRES:
        return m_height;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_dpi;
    case BITSPIXEL:
        return 32;
    case HORZSIZE:
        // Converts pixels to whole millimetres at 25.4 per inch, kept in integers by scaling both
        // sides by ten: 960 pixels at 96 dpi give 960 * 254 / 960 = 254. The dpi must not be 0.
        return m_width * 254 / (m_dpi * 10);
    case VERTSIZE:
        return m_height * 254 / (m_dpi * 10);
    default:
        return 0;
    }
}

// Returns copies in drawing order, so the result survives later drawing on this context.
std::vector<CRecordingDC::Record> CRecordingDC::RecordsOf(Op op) const
{
    std::vector<Record> out;
    for (const Record& r : m_records)
        if (r.op == op)
            out.push_back(r);
    return out;
}

std::vector<CString> CRecordingDC::Texts() const
{
    std::vector<CString> out;
    for (const Record& r : m_records)
        if (r.op == OpTextOut || r.op == OpDrawText)
            out.push_back(r.text);
    return out;
}

std::string CRecordingDC::Dump() const
{
    // Indexed directly by the record's op, so the names must stay in the order of the Op values,
    // and a new Op needs its name added here.
    static const char* const names[] = {"Polyline", "Polygon", "Rectangle", "RoundRect", "Ellipse", "Arc", "Pie", "Chord", "FillSolidRect", "FillRect", "FrameRect", "SetPixel", "TextOut", "DrawText", "BitBlt", "StretchBlt"};
    std::ostringstream os;
    for (const Record& r : m_records) {
        os << names[r.op];
        // Prints the logical points; the device points are left out, so a change of mapping alone
        // does not show in the dump.
        for (const CPoint& p : r.pts)
            os << " (" << p.x << "," << p.y << ")";
        if (!r.text.IsEmpty())
            os << " \"" << r.text.ToUtf8() << "\"";
        // Colours are in hexadecimal. The stream keeps its number base, so each std::hex is
        // followed by std::dec to keep the coordinates of the next record decimal.
        os << " pen=" << r.pen.lopnStyle << "/" << r.pen.lopnWidth.x << "/" << std::hex << r.pen.lopnColor << std::dec
           << " brush=" << r.brush.lbStyle << "/" << std::hex << r.brush.lbColor << std::dec << "\n";
    }
    return os.str();
}
