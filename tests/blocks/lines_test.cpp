// Connection lines, the power rail and diagram comments: drawing and hit tests.
#include "fakes.h"

#include <gtest/gtest.h>

namespace {

// Builds lines, a power rail and comments directly, draws them into a recording device and
// compares the recorded points, pens and colours with worked-out values. Routes come from a helper
// that returns a raw pointer, which a test puts in a unique_ptr or hands to a document's line
// list. Hit tests run on single lines first and then through the document-wide lookups, which use
// different tolerances. Blocks at the line ends are set by hand where the drawing or the output
// value depends on them.
CConnectLineObj* MakeLine(std::vector<CPoint> route)
{
    auto* line = new CConnectLineObj;
    // The route must hold at least one point, since front() and back() are undefined on an empty
    // vector.
    line->m_ptStart = route.front();
    line->m_ptEnd = route.back();
    for (const CPoint& p : route)
        line->m_route.Add(p);
    return line;
}

TEST(LineDrawing, PenByTheLargerPinKindAndDotsOnlyAtMarkedRoutePoints)
{
    CBlockObj digital(300, 4), analog(609, 1);
    std::unique_ptr<CConnectLineObj> line(MakeLine({{0, 0}, {50, 0}, {50, 40}}));
    struct Case {
        CBlockObj* a;
        CBlockObj* b;
        int width;
        COLORREF color;
    };
    // One analog end is enough: the mixed line gets the same black pen of width 2 as the purely
    // analog one, and the red passed to Draw is ignored.
    const Case cases[] = {
        {&digital, &digital, 1, RGB(255, 0, 0)},
        {&digital, &analog, 2, RGB(0, 0, 0)},
        {&analog, &analog, 2, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        line->m_pBlock1 = c.a;
        line->m_pBlock2 = c.b;
        line->m_nPin1 = 10;
        line->m_nPin2 = 0;
        CRecordingDC dc;
        line->Draw(&dc, RGB(255, 0, 0));
        const auto segs = dc.RecordsOf(CRecordingDC::OpPolyline);
        // Three route points give two segments, each recorded as a polyline of its own.
        ASSERT_EQ(segs.size(), 2u);
        EXPECT_EQ(segs[0].pts, (std::vector<CPoint>{{0, 0}, {50, 0}}));
        EXPECT_EQ(segs[1].pts, (std::vector<CPoint>{{50, 0}, {50, 40}}));
        EXPECT_EQ(segs[0].pen.lopnWidth.x, c.width);
        EXPECT_EQ(segs[0].pen.lopnColor, c.color);
    }
    // The index selects the route point and the stored coordinates only mark it as set: the dot
    // appears at (50, 0), not at (7, 7).
    line->m_junctions[1] = CPoint(7, 7);
    line->m_junctions[5] = CPoint(1, 1); // beyond the route: no dot
    CRecordingDC dc;
    line->Draw(&dc, 0);
    const auto all = dc.RecordsOf(CRecordingDC::OpPolyline);
    ASSERT_EQ(all.size(), 3u);
    // The dot is a segment of zero length that becomes visible through its pen width of 8.
    EXPECT_EQ(all[2].pts, (std::vector<CPoint>{{50, 0}, {50, 0}})) << "at route point 1, not at the mark";
    EXPECT_EQ(all[2].pen.lopnWidth.x, 8);
}

TEST(LineDrawing, SelectedLinesShowGrips)
{
    CBlockObj a(300, 4);
    std::unique_ptr<CConnectLineObj> line(MakeLine({{0, 0}, {50, 0}, {50, 40}}));
    line->m_pBlock1 = line->m_pBlock2 = &a;
    CRecordingDC dc;
    line->DrawSelected(&dc, RGB(0, 0, 255));
    const auto grips = dc.RecordsOf(CRecordingDC::OpPolygon);
    ASSERT_EQ(grips.size(), 3u);
    EXPECT_EQ(grips[0].brush.lbColor, RGB(0, 0, 255));
    // The two end grips take the colour passed in, while the one at the bend is red.
    EXPECT_EQ(grips[1].brush.lbColor, RGB(255, 0, 0));
    EXPECT_EQ(grips[2].brush.lbColor, RGB(0, 0, 255));
    // The grip starts 4 left of and 4 above its route point (50, 0).
    EXPECT_EQ(grips[1].pts.front(), CPoint(46, -4));
    EXPECT_EQ(grips[1].pen.lopnColor, RGB(0, 0, 0));
    const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
    ASSERT_EQ(fills.size(), 3u);
    // Around the last point (50, 40) the filled square reaches 3 to the left and up, and 5 to the
    // right and down.
    EXPECT_EQ(fills[2].pts, (std::vector<CPoint>{{47, 37}, {55, 45}}));
}

TEST(LineHitTests, BandsAroundTheSegments)
{
    std::unique_ptr<CConnectLineObj> two(MakeLine({{10, 10}, {60, 10}}));
    std::unique_ptr<CConnectLineObj> bent(MakeLine({{10, 10}, {40, 10}, {40, 80}, {90, 80}}));
    struct Case {
        CConnectLineObj* line;
        int x, y;
        bool hit;
        int segment, orientation;
    };
    // The bands are not symmetric: x 6 lies 4 before the start at 10 and x 63 lies 3 past the end
    // at 60, and both hit, while 65 misses. Segments count from 1; orientation is -1 for
    // horizontal and 0 for vertical ones.
    const Case cases[] = {
        {two.get(), 6, 10, true, 1, -1},   {two.get(), 63, 13, true, 1, -1},  {two.get(), 65, 10, false, 0, 0},
        {two.get(), 30, 15, false, 0, 0},  {bent.get(), 36, 40, true, 2, 0},  {bent.get(), 43, 40, true, 2, 0},
        {bent.get(), 45, 40, false, 0, 0}, {bent.get(), 92, 80, true, 3, -1}, {bent.get(), 40, 90, false, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a hit that failed to write the orientation would show up.
        int segment = 0, orientation = 99;
        EXPECT_EQ(c.line->HitTest(c.x, c.y, &segment, &orientation, nullptr), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(segment, c.segment) << c.x << "," << c.y;
            EXPECT_EQ(orientation, c.orientation) << c.x << "," << c.y;
        }
    }
    // With the middle preferred on a six-point route only segment 3 ends the search.
    std::unique_ptr<CConnectLineObj> six(MakeLine({{0, 0}, {20, 0}, {20, 30}, {60, 30}, {60, 60}, {80, 60}}));
    const int prefer[2] = {0, 1};
    int segment = 0, orientation = 0;
    // The point lies on vertical segment 2. The call returns false but still writes the segment,
    // so a caller can't take a changed segment as proof of a hit.
    EXPECT_FALSE(six->HitTest(20, 15, &segment, &orientation, prefer));
    EXPECT_EQ(segment, 2) << "noted on the way";
    EXPECT_TRUE(six->HitTest(40, 30, &segment, &orientation, prefer));
    EXPECT_EQ(segment, 3);
    // The middle segment's band reaches past its ends: just right of it the
    // middle wins over the vertical segment that follows.
    EXPECT_TRUE(six->HitTest(62, 30, &segment, &orientation, nullptr));
    EXPECT_EQ(segment, 3);
}

TEST(LineQueries, DocumentLookupsAndCopying)
{
    FakeDoc doc;
    doc.m_lines.AddTail(MakeLine({{0, 50}, {100, 50}}));
    doc.m_lines.AddTail(MakeLine({{50, 0}, {50, 100}}));
    EXPECT_EQ(CountLinesAt(&doc, 50, 50), 2) << "a crossing";
    // The point is on the vertical line but 2 away from the horizontal one, which is already too
    // far for counting.
    EXPECT_EQ(CountLinesAt(&doc, 50, 48), 1);
    EXPECT_EQ(CountLinesAt(&doc, 52, 48), 0) << "tolerance 1";
    // This lookup reaches further than the count: the point is 3 below the horizontal line. It
    // also lies on the vertical line, so the earlier line in the list wins.
    EXPECT_EQ(FindLineAt(&doc, 50, 53), doc.m_lines.GetHead());
    EXPECT_EQ(FindLineAt(&doc, 53, 20), doc.m_lines.GetTail());
    EXPECT_EQ(FindLineAt(&doc, 70, 70), nullptr);

    auto* src = static_cast<CConnectLineObj*>(doc.m_lines.GetHead());
    src->m_nLineWordA = 5;
    src->m_nLineWordB = 6;
    src->m_junctions[0] = CPoint(1, 1);
    src->m_nPin1 = 10;
    CConnectLineObj copy;
    copy.CopyFrom(src);
    EXPECT_EQ(copy.m_route.GetSize(), 2);
    EXPECT_EQ(copy.m_route[1], CPoint(100, 50));
    EXPECT_EQ(copy.m_nPin1, 10);
    EXPECT_EQ(copy.m_nLineWordA, 5);
    // The source holds 6 here and a mark at route point 0. Neither is carried over, unlike the
    // route, the pins and the first word.
    EXPECT_EQ(copy.m_nLineWordB, 0);
    EXPECT_EQ(copy.m_junctions[0], CPoint(JUNCTION_UNSET, JUNCTION_UNSET));
    // A null source has to be tolerated.
    copy.CopyFrom(nullptr);

    CBlockObj out(300, 4), in(300, 4);
    copy.m_pBlock1 = &in;
    copy.m_pBlock2 = &out;
    // The output sits at the second end, so the value must be chosen by pin number and not by
    // which end comes first.
    copy.m_nPin1 = 2;
    copy.m_nPin2 = 10;
    out.Q() = 1;
    EXPECT_EQ(copy.GetOutputValue(), 1) << "the end at pin 10 or more is the output";
}

TEST(PowerRail, DrawsAWideLineDownToItsHeight)
{
    CPowerBusObj rail(951);
    rail.m_size = CSize(4, 500);
    CRecordingDC dc;
    rail.Draw(nullptr, &dc, 1, RGB(0, 0, 0), FALSE);
    const auto lines = dc.RecordsOf(CRecordingDC::OpPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // The height is the y at which the line ends, not its length: from 20 to 500 it covers 480.
    // The width of 4 becomes the pen width.
    EXPECT_EQ(lines[0].pts, (std::vector<CPoint>{{24, 20}, {24, 500}}));
    EXPECT_EQ(lines[0].pen.lopnWidth.x, 4);
}

// ------------------------------------------------------------------ comments

TEST(Comments, DefaultsAndLineSpacing)
{
    CBlockComment fresh;
    EXPECT_EQ(fresh.m_strText, CString(u"Comment"));
    EXPECT_EQ(fresh.m_crText, 0u);
    EXPECT_EQ(fresh.m_logFont.lfHeight, 12);
    EXPECT_EQ(fresh.m_logFont.lfWeight, 0);
    EXPECT_EQ(fresh.m_logFont.FaceName(), CString(u"Arial"));
    EXPECT_EQ(fresh.m_nLines, 1);

    struct Case {
        const char16_t* text;
        int lines;
        std::vector<int> ys;
    };
    // The spacing is the box height divided by m_nLines, 60 / 3 = 20 or 60 / 2 = 30. The stored
    // count is used as it stands: three lines of text with a count of 2 run on to y 160. A line
    // break at the end adds no further text, and a count of 0 draws nothing.
    const Case cases[] = {
        {u"a\r\nb\r\nc", 3, {100, 120, 140}},
        {u"a\r\nb\r\n", 2, {100, 130}},
        {u"a\r\nb\r\nc", 2, {100, 130, 160}},
        {u"one", 1, {100}},
        {u"one", 0, {}},
    };
    for (const Case& c : cases) {
        CBlockComment cm;
        cm.m_ptPos = CPoint(10, 100);
        cm.m_size = CSize(80, 60);
        cm.m_strText = c.text;
        cm.m_nLines = c.lines;
        cm.m_crText = RGB(0, 128, 0);
        CRecordingDC dc;
        // A colour that is neither black nor the comment's green, so the check at the end can tell
        // resetting to black from restoring the old colour.
        dc.SetTextColor(RGB(9, 9, 9));
        cm.Draw(&dc);
        const auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
        std::vector<int> ys;
        for (const auto& t : texts) {
            ys.push_back(t.pts[0].y);
            EXPECT_EQ(t.textColor, RGB(0, 128, 0));
            EXPECT_EQ(t.font.FaceName(), CString(u"Arial"));
        }
        EXPECT_EQ(ys, c.ys) << ::testing::PrintToString(CString(c.text)) << " lines " << c.lines;
        EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0)) << "black afterwards whatever it was";
    }
}

TEST(Comments, SelectedCommentsShowHandles)
{
    CBlockComment cm;
    cm.m_ptPos = CPoint(10, 20);
    cm.m_size = CSize(100, 30);
    cm.m_bSelected = 1;
    CRecordingDC dc;
    cm.Draw(&dc);
    const auto polys = dc.RecordsOf(CRecordingDC::OpPolygon);
    ASSERT_EQ(polys.size(), 4u);
    // The third handle surrounds the bottom right corner, (10 + 100, 20 + 30) = (110, 50), by 4 on
    // each side.
    EXPECT_EQ(polys[2].pts, (std::vector<CPoint>{{106, 46}, {106, 54}, {114, 54}, {114, 46}}));
    EXPECT_EQ(polys[2].brush.lbColor, RGB(255, 0, 0));
}

} // namespace
