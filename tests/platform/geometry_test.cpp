/*
 * Checks rectangle arithmetic, colour packing, the stored bytes of a font description and the
 * mapping of logical to device coordinates. Tables of cases cover the edges, while the normalising
 * test feeds one rectangle from step to step, so the order of its calls matters. The last test
 * draws through a device context that keeps records, then reads back the device points with the
 * pen, brush and text colour in force at the time of drawing.
 */
#include "platform/afx.h"
#include "platform/recording_dc.h"
#include "platform/test_print.h"

#include <gtest/gtest.h>

namespace {

TEST(Rect, PointsOnTheRightAndBottomEdgeAreOutside)
{
    // Holds x from 10 to 29 and y from 20 to 39, so (29, 39) is the last point inside.
    const CRect r(10, 20, 30, 40);
    struct Case {
        CPoint p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true}, {{29, 39}, true}, {{30, 20}, false}, {{10, 40}, false}, {{9, 25}, false}, {{15, 19}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(r.PtInRect(c.p)), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));
    EXPECT_FALSE(CRect(5, 5, 5, 9).PtInRect(CPoint(5, 5))); // no width, no points
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 9, 8, 2).IsRectEmpty()); // inverted
}

TEST(Rect, NormalizeInflateOffset)
{
    CRect r(30, 40, 10, 20);
    // Left is 30 and right is 10, so no x can lie between them until the sides are swapped.
    EXPECT_FALSE(r.PtInRect(CPoint(15, 25)));
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    // Both sides of an axis move outwards: x becomes 10-2 and 30+2, y becomes 20-3 and 40+3.
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(8, 17, 32, 43));
    // The four-argument form moves left, top, right and bottom inwards separately: 8+1, 17+2,
    // 32-3, 43-4.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(9, 19, 29, 39));
    r.OffsetRect(-9, 1);
    EXPECT_EQ(r, CRect(0, 20, 20, 40));
    r.MoveToXY(5, 5);
    EXPECT_EQ(r, CRect(5, 5, 25, 25));
    EXPECT_EQ(r + CPoint(1, 1), CRect(6, 6, 26, 26));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(Rect, IntersectNeedsPositiveAreaUnionSkipsEmpty)
{
    struct Case {
        CRect a, b;
        BOOL overlaps;
        CRect result;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {}},  // touching edges
        {{0, 0, 10, 10}, {2, 2, 2, 8}, FALSE, {}},     // empty operand
        {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {}},
        {{0, 0, 10, 10}, {-5, 3, 50, 4}, TRUE, {0, 3, 10, 4}},
    };
    for (const Case& c : cases) {
        // Starts away from zero, so the cases without overlap prove that the call itself clears
        // the result.
        CRect r(1, 1, 1, 1);
        EXPECT_EQ(r.IntersectRect(c.a, c.b), c.overlaps);
        EXPECT_EQ(r, c.result);
    }
    CRect u;
    // The second operand has no width; if it counted, the union would stretch to (10, 20).
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 5, 5), CRect(10, 10, 10, 20)));
    EXPECT_EQ(u, CRect(0, 0, 5, 5));
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 5, 5), CRect(3, -1, 8, 2)));
    EXPECT_EQ(u, CRect(0, -1, 8, 5));
    // With two empty operands the union fails and also wipes the rectangle left by the previous
    // call.
    EXPECT_FALSE(u.UnionRect(CRect(), CRect(4, 4, 4, 4)));
    EXPECT_TRUE(u.IsRectNull());
    // In place, as callers write r.IntersectRect(r, other).
    CRect self(0, 0, 10, 10);
    // The destination is an operand too, so storing a side must not spoil a value still to be
    // read.
    self.IntersectRect(self, CRect(4, 4, 20, 20));
    EXPECT_EQ(self, CRect(4, 4, 10, 10));
}

TEST(Color, ColorRefIsBlueGreenRed)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(RGB(255, 222, 140), 0x008CDEFFu);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(GetGValue(0x00563412u), 0x34);
    EXPECT_EQ(GetBValue(0x00563412u), 0x56);
    // The 32-bit form keeps red in the high byte, the reverse of COLORREF, so crossing over swaps
    // red and blue.
    EXPECT_EQ(ColorRefToRgb32(RGB(1, 2, 3)), 0x010203u);
    EXPECT_EQ(Rgb32ToColorRef(0x010203u), RGB(1, 2, 3));
}

TEST(LogFont, StoredFormIs92Bytes)
{
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWidth = 6;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lf.SetFaceName(u"\u5B8B\u4F53");
    BYTE b[LOGFONT::kStoredSize];
    lf.ToBytes(b);
    // Numbers are little-endian: -12 is F4 FF FF FF and weight 700 is BC 02. The name follows at
    // offset 28 as UTF-16, low byte first.
    const BYTE head[] = {0xF4, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 0x02, 0, 0,
                         1,    0,    0,    134,  0, 0, 0, 0x31, 0x8B, 0x5B, 0x53, 0x4F, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), b));
    EXPECT_TRUE(std::all_of(b + 34, b + 92, [](BYTE x) { return x == 0; }));

    LOGFONT back{};
    back.FromBytes(b);
    EXPECT_EQ(back.FaceName(), CString(u"\u5B8B\u4F53"));
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(back.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);

    // A face name filling the field is cut so that it always ends inside it.
    lf.SetFaceName(CString(u'N', 40));
    EXPECT_EQ(lf.FaceName().GetLength(), LF_FACESIZE - 1);
}

TEST(RecordingDC, RecordsMappedGeometryAndTheStateInEffect)
{
    CRecordingDC dc;
    // Must come before the extents, which MM_TEXT would ignore.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(150, 150); // zoom 1.5
    // Device x is x * 150 / 100 - 10, so 10 becomes 5 and 30 becomes 35; y is only scaled, 20 to
    // 30.
    dc.SetViewportOrg(-10, 0);

    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    // Saved with the red pen already selected, so RestoreDC takes back the brush alone and the pen
    // needs its own SelectObject.
    const int saved = dc.SaveDC();
    CBrush body(RGB(255, 222, 140));
    dc.SelectObject(&body);
    // MoveTo adds no record of its own; with LineTo it makes one polyline, hence three records in
    // all.
    dc.MoveTo(10, 20);
    dc.LineTo(30, 20);
    dc.Rectangle(0, 0, 10, 10);
    dc.RestoreDC(saved);
    dc.SelectObject(old);
    dc.SetTextColor(RGB(64, 128, 64));
    dc.TextOut(4, 4, u"I1");

    const auto& recs = dc.Records();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].op, CRecordingDC::OpPolyline);
    EXPECT_EQ(recs[0].devPts, (std::vector<CPoint>{CPoint(5, 30), CPoint(35, 30)}));
    EXPECT_EQ(recs[0].pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(recs[1].brush.lbColor, RGB(255, 222, 140));
    EXPECT_EQ(recs[2].pen.lopnColor, RGB(0, 0, 0)); // restored to the stock pen
    EXPECT_EQ(recs[2].brush.lbColor, RGB(255, 255, 255));
    EXPECT_EQ(recs[2].textColor, RGB(64, 128, 64));
    EXPECT_EQ(dc.Texts(), (std::vector<CString>{CString(u"I1")}));

    CPoint p(35, 30);
    // Runs the mapping backwards: (35 + 10) * 100 / 150 is 30.
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(30, 20));
    // Setters give back what was in effect.
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.OffsetViewportOrg(4, 2), CPoint(-10, 0));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-6, 2));
    // MM_TEXT ignores extents.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.SetViewportExt(300, 300), CSize(1, 1));
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
}

} // namespace
