// The Qt drawing surface against what the recording surface says: pixels land
// on the device points the mapping gives.
#include "platform/recording_dc.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/resource.h"
#include "platform/ui/wnd.h"

#include <QWidget>

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

QImage Canvas(int w = 120, int h = 120)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

COLORREF At(const QImage& img, int x, int y) { return FromQColor(QColor::fromRgb(img.pixel(x, y))); }

// The bounding box of pixels that are not white.
QRect Inked(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor::fromRgb(img.pixel(x, y)) != Qt::white)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Text in Arial of a character height over a transparent background.
void UseArial(CDC& dc, CFont& font, int height)
{
    font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
}

// The same drawing on both surfaces.
template <class F>
void Both(QImage& img, CRecordingDC& rec, F draw)
{
    CQtDC dc(&img);
    draw(dc);
    draw(rec);
}

TEST(QtDC, LinesLeaveOutTheirEndAndAZeroLengthWidePenIsADot)
{
    QImage img = Canvas();
    CRecordingDC rec;
    CPen thin(PS_SOLID, 1, RGB(255, 0, 0)), wide(PS_SOLID, 5, RGB(0, 0, 255));
    Both(img, rec, [&](CDC& dc) {
        dc.SelectObject(&thin);
        dc.MoveTo(10, 10);
        dc.LineTo(20, 10);
        dc.MoveTo(30, 30); // one pixel, zero length: nothing
        dc.LineTo(30, 30);
        dc.SelectObject(&wide);
        dc.MoveTo(60, 60);
        dc.LineTo(60, 60);
    });
    const auto lines = rec.RecordsOf(CRecordingDC::OpPolyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].devPts, (std::vector<CPoint>{CPoint(10, 10), CPoint(20, 10)}));
    EXPECT_EQ(At(img, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 19, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 20, 10), kWhite);
    EXPECT_EQ(At(img, 30, 30), kWhite);
    // The dot: round, about the pen's width across, centred on the point.
    EXPECT_EQ(At(img, 60, 60), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 62, 60), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 58, 60), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 60, 64), kWhite);
    EXPECT_EQ(At(img, 63, 63), kWhite) << "round, not square";
}

// Segments of a diagram's lines: level and upright runs on a few rows and
// columns that overlap, come again and cross, slanted and very short ones,
// dots, pen widths 0 to 3 and 8, three colours; some reach out of the image.
std::vector<LineSegment> RandomSegments(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
    const int widths[] = {0, 1, 1, 1, 2, 2, 3, 8};
    std::vector<LineSegment> out;
    for (int i = 0; i < count; ++i) {
        LineSegment s{};
        s.color = colors[pick(0, 2)];
        s.width = widths[pick(0, 7)];
        const int kind = pick(0, 9);
        if (kind < 4) { // level, on one of six rows
            const int y = 10 + 17 * pick(0, 5);
            s.a = {pick(-20, 150), y};
            s.b = {pick(-20, 150), y};
        } else if (kind < 8) { // upright, on one of six columns
            const int x = 12 + 23 * pick(0, 5);
            s.a = {x, pick(-20, 130)};
            s.b = {x, pick(-20, 130)};
        } else if (kind == 8) { // slanted or short
            s.a = {pick(0, 140), pick(0, 110)};
            s.b = {s.a.x + pick(-3, 3), s.a.y + pick(-30, 30)};
        } else { // a dot
            s.width = pick(0, 1) ? 8 : 2;
            s.a = s.b = {12 + 23 * pick(0, 5), 10 + 17 * pick(0, 5)};
        }
        out.push_back(s);
        if (pick(0, 7) == 0) // the same again, maybe in another colour
            out.push_back({s.a, s.b, s.width, colors[pick(0, 2)]});
    }
    return out;
}

// Zoomed as the diagram view zooms: a window extent of 100 over a viewport of percent.
void Zoom(CDC& dc, int percent)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(percent, percent);
}

// Kept drawing off for a scope: the painter draws everything as it comes.
struct PlainDrawing {
    PlainDrawing() { CQtDC::SetKeptDrawing(false); }
    ~PlainDrawing() { CQtDC::SetKeptDrawing(true); }
};

// A batch of line segments leaves the pixels of its segments drawn one by
// one with their pens, at every zoom and under every clip, and keeps the
// selected pen and leaves the position at the last segment's end.
TEST(QtDC, ABatchOfLinesLeavesThePixelsOfItsSegmentsDrawnOneByOne)
{
    struct Case {
        const char* name;
        int zoom; // viewport extent over a window extent of 100
        CPoint origin;
        std::vector<CRect> clip; // logical; none: the whole image
        int bkMode;                // shapes the dots
    } cases[] = {
        {"whole image", 100, {0, 0}, {}, OPAQUE},
        {"transparent background", 100, {0, 0}, {}, TRANSPARENT},
        {"moved origin", 100, {-7, 5}, {}, TRANSPARENT},
        {"clipped", 100, {0, 0}, {CRect(20, 15, 97, 81)}, OPAQUE},
        {"clip's edges on the lines", 100, {0, 0}, {CRect(12, 10, 105, 96)}, OPAQUE},
        {"clip of parts", 100, {3, 0}, {CRect(5, 5, 40, 33), CRect(61, 40, 130, 47), CRect(33, 90, 35, 140)}, OPAQUE},
        {"zoom 150 %", 150, {0, 0}, {}, TRANSPARENT},
        {"zoom 50 %, clipped", 50, {0, 0}, {CRect(10, 30, 170, 200)}, OPAQUE},
        {"zoom 200 %", 200, {-20, -10}, {}, OPAQUE},
        {"zoom 25 %", 25, {0, 0}, {}, TRANSPARENT},
    };
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::vector<LineSegment> segments = RandomSegments(seed, 400);
        for (const Case& c : cases) {
            QImage batch = Canvas(160, 120), single = Canvas(160, 120);
            CPen held(PS_DOT, 1, RGB(0, 128, 0));
            CPoint ends[2];
            for (int k = 0; k < 2; ++k) {
                std::optional<PlainDrawing> plain;
                if (k == 1)
                    plain.emplace();
                CQtDC dc(k == 0 ? &batch : &single);
                Zoom(dc, c.zoom);
                dc.SetViewportOrg(c.origin);
                if (!c.clip.empty())
                    dc.SelectClipRects(c.clip);
                dc.SelectObject(&held);
                dc.SetBkMode(c.bkMode);
                dc.DrawLineSegments(segments.data(), segments.size());
                EXPECT_EQ(dc.GetCurrentPen(), &held) << c.name;
                ends[k] = dc.GetCurrentPosition();
            }
            EXPECT_EQ(ends[0], ends[1]) << c.name;
            EXPECT_TRUE(batch == single) << c.name << ", seed " << seed;
        }
    }
}

// Polygons drawn again come from the pictures kept of their shapes, and
// level and upright lines are filled as their rows of pixels, to the pixels
// the painter's own drawing leaves: block bodies, connector outlines and
// slanted shapes in solid and null pens and brushes, both fill modes and
// background modes, at the zooms, under a clip and at the image's edge.
TEST(QtDC, KeptShapesAndFilledLinesLeaveThePaintersPixels)
{
    std::mt19937 rng(7);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    struct Shape {
        std::vector<CPoint> points; // from the top-left
    };
    const Shape shapes[] = {{{{0, 0}, {25, 0}, {25, 36}, {0, 36}}},
                            {{{0, 0}, {0, 36}, {17, 36}, {25, 18}, {17, 0}}},
                            {{{0, 0}, {8, 18}, {0, 36}, {25, 36}, {25, 0}}},
                            {{{0, 5}, {13, 0}, {30, 22}, {4, 31}}}};
    const COLORREF colors[] = {RGB(255, 222, 140), RGB(64, 192, 64), RGB(0, 0, 255), RGB(0, 0, 0)};
    for (const int zoom : {100, 150, 50})
        for (const int bkMode : {TRANSPARENT, OPAQUE}) {
            QImage kept = Canvas(200, 160), plain = Canvas(200, 160);
            for (int k = 0; k < 2; ++k) {
                std::optional<PlainDrawing> off;
                if (k == 1)
                    off.emplace();
                CQtDC dc(k == 0 ? &kept : &plain);
                Zoom(dc, zoom);
                dc.SetBkMode(bkMode);
                if (zoom == 150)
                    dc.IntersectClipRect(10, 7, 100, 90);
                std::mt19937 same(11);
                rng = same;
                for (int i = 0; i < 120; ++i) {
                    const Shape& shape = shapes[pick(0, 3)];
                    const CPoint at(pick(-20, 190), pick(-20, 150));
                    std::vector<POINT> points;
                    for (const CPoint& p : shape.points)
                        points.push_back({p.x + at.x, p.y + at.y});
                    CPen pen(pick(0, 3) ? PS_SOLID : PS_NULL, pick(0, 1), colors[pick(0, 3)]);
                    CBrush brush(colors[pick(0, 3)]);
                    CBrush* nullBrush = CDC::StockBrushObject(NULL_BRUSH);
                    dc.SelectObject(&pen);
                    dc.SelectObject(pick(0, 4) ? &brush : nullBrush);
                    dc.SetPolyFillMode(pick(0, 1) ? WINDING : ALTERNATE);
                    dc.Polygon(points.data(), static_cast<int>(points.size()));
                    // A pin stub, a separator, a wide analog stub.
                    CPen line(PS_SOLID, pick(0, 3), colors[pick(0, 3)]);
                    dc.SelectObject(&line);
                    const int length = pick(-40, 40);
                    dc.MoveTo(at);
                    if (pick(0, 1))
                        dc.LineTo(at.x + length, at.y);
                    else
                        dc.LineTo(at.x, at.y + length);
                }
            }
            EXPECT_TRUE(kept == plain) << "zoom " << zoom << " background mode " << bkMode;
        }
}

TEST(QtDC, AnisotropicZoomMapsShapesWhereTheRecordingSaysAndExcludesRightAndBottom)
{
    struct Case {
        int vpExt;
        CPoint vpOrg;
    } cases[] = {{200, {10, 10}}, {100, {0, 0}}, {50, {-5, 20}}};
    for (const Case& c : cases) {
        QImage img = Canvas();
        CRecordingDC rec;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush brush(RGB(0, 200, 0));
        Both(img, rec, [&](CDC& dc) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(100, 100);
            dc.SetViewportExt(c.vpExt, c.vpExt);
            dc.SetViewportOrg(c.vpOrg);
            dc.SelectObject(&pen);
            dc.SelectObject(&brush);
            dc.Rectangle(10, 10, 40, 40);
        });
        const auto r = rec.RecordsOf(CRecordingDC::OpRectangle);
        ASSERT_EQ(r.size(), 1u);
        const CPoint tl = r[0].devPts[0], br = r[0].devPts[1];
        EXPECT_EQ(At(img, tl.x, tl.y), RGB(0, 0, 0)) << c.vpExt;
        EXPECT_EQ(At(img, br.x - 1, br.y - 1), RGB(0, 0, 0)) << c.vpExt;
        EXPECT_EQ(At(img, (tl.x + br.x) / 2, (tl.y + br.y) / 2), RGB(0, 200, 0)) << c.vpExt;
        EXPECT_EQ(Inked(img), QRect(QPoint(tl.x, tl.y), QPoint(br.x - 1, br.y - 1))) << c.vpExt;
    }
}

TEST(QtDC, TextStartsAtItsTopLeftAndMeasuresAsDrawn)
{
    QImage img = Canvas(200, 80);
    CQtDC dc(&img);
    CFont font;
    UseArial(dc, font, 20);
    dc.TextOut(20, 30, CString(u"HH"));
    const QRect ink = Inked(img);
    const CSize ext = dc.GetTextExtent(CString(u"HH"));
    ASSERT_FALSE(ink.isEmpty());
    // "H" has no descender: its ink starts near the top-left and ends above the extent's bottom.
    EXPECT_GE(ink.left(), 20);
    EXPECT_LE(ink.left(), 23);
    EXPECT_GE(ink.top(), 30);
    EXPECT_LE(ink.top(), 30 + ext.cy / 3);
    EXPECT_LE(ink.right(), 20 + ext.cx);
    EXPECT_GE(ink.right(), 20 + ext.cx - 4);
    EXPECT_LT(ink.bottom(), 30 + ext.cy);
    // Zoomed text is measured in logical units.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 200);
    const CSize zoomed = dc.GetTextExtent(CString(u"HH"));
    EXPECT_NEAR(zoomed.cx, ext.cx, 2);
    EXPECT_NEAR(zoomed.cy, ext.cy, 2);
}

// Whoever draws on the painter after a text (the system's own drawing
// does) finds its pen, brush and modes as they were before: for a text drawn
// as it comes and kept, over a clear and an opaque background, and turned.
TEST(QtDC, ATextLeavesThePaintersPenBrushAndModesAsItFoundThem)
{
    QImage img = Canvas(200, 80);
    CQtDC dc(&img);
    CFont font;
    UseArial(dc, font, 14);
    QPainter* painter = dc.GetPainter();
    const QPen pen(QColor(1, 2, 3), 3, Qt::DashLine);
    const QBrush brush(QColor(4, 5, 6), Qt::Dense4Pattern);
    const struct {
        int bkMode, escapement;
    } cases[] = {{TRANSPARENT, 0}, {OPAQUE, 0}, {TRANSPARENT, 900}};
    for (const auto& c : cases)
        for (int round = 0; round < 3; ++round) { // as it comes, laid out, kept
            dc.SetBkMode(c.bkMode);
            LOGFONT lf = font.Log();
            lf.lfEscapement = c.escapement;
            CFont turned;
            turned.CreateFontIndirect(&lf);
            dc.SelectObject(&turned);
            painter->setPen(pen);
            painter->setBrush(brush);
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter->setBackgroundMode(Qt::OpaqueMode);
            dc.TextOut(20, 40, CString(u"B0012"));
            EXPECT_EQ(painter->pen(), pen) << c.bkMode << " " << c.escapement << " " << round;
            EXPECT_EQ(painter->brush(), brush);
            EXPECT_EQ(painter->compositionMode(), QPainter::RasterOp_SourceXorDestination);
            EXPECT_EQ(painter->backgroundMode(), Qt::OpaqueMode);
            dc.SelectObject(&font);
        }
}

// Texts drawn again come from what was kept of them, to the same pixels and
// widths as the painter's own drawText and measure give in the font of the
// state: in the diagram's fonts, centred and right-aligned, over an opaque
// background, zoomed, in Chinese and with the symbols of the blocks.
TEST(QtDC, KeptTextsDrawAndMeasureAsThePainterDoes)
{
    struct Font {
        int height, width;
        BYTE pitch;
        const char16_t* face;
        int weight;
    } fonts[] = {{12, 6, FIXED_PITCH, u"Arial", 400}, {14, 8, DEFAULT_PITCH, u"Arial", 400},
                 {11, 4, DEFAULT_PITCH, u"Arial", 900}, {-16, 0, DEFAULT_PITCH, u"宋体", 400},
                 {10, 5, FIXED_PITCH, u"", 400}};
    const char16_t* texts[] = {u"B0012 NAME", u"I000", u"AQ13", u">=1", u"&", u"T=00:05s+", u"接通延时", u"-12.5°C", u"x/10"};
    struct Case {
        int zoom;
        UINT align;
        int bkMode;
    } cases[] = {{100, TA_LEFT | TA_TOP, TRANSPARENT}, {100, TA_CENTER | TA_TOP, OPAQUE},
                 {150, TA_RIGHT | TA_BASELINE, TRANSPARENT}, {50, TA_LEFT | TA_BOTTOM, TRANSPARENT}};
    for (const Case& c : cases)
        for (const Font& f : fonts) {
            QImage kept = Canvas(240, 60), plain = Canvas(240, 60);
            CQtDC dc(&kept);
            Zoom(dc, c.zoom);
            CFont font;
            font.CreateFont(f.height, f.width, 0, 0, f.weight, 0, 0, 0, DEFAULT_CHARSET, 4, 0, 0, f.pitch, f.face);
            dc.SelectObject(&font);
            dc.SetTextAlign(c.align);
            dc.SetBkMode(c.bkMode);
            dc.SetBkColor(RGB(200, 230, 200));
            dc.SetTextColor(RGB(0, 0, 255));
            const QFont qfont = CQtDC::MakeFont(font.Log(), dc.ScaleX(), dc.ScaleY());
            const QFontMetrics fm(qfont);
            for (const char16_t* t : texts)
                for (int round = 0; round < 2; ++round) { // measured and laid out, then kept
                    const QString text = QString::fromUtf16(t);
                    kept.fill(Qt::white);
                    plain.fill(Qt::white);
                    dc.TextOut(60, 30, CString(t));
                    const int w = fm.horizontalAdvance(text);
                    EXPECT_EQ(dc.GetTextExtent(CString(t)).cx, std::lround(w * 100.0 / c.zoom));
                    // The same text as TextOut places it, drawn by the painter.
                    POINT at{60, 30};
                    dc.LPtoDP(&at);
                    int x = at.x;
                    if ((c.align & TA_CENTER) == TA_CENTER)
                        x -= w / 2;
                    else if (c.align & TA_RIGHT)
                        x -= w;
                    const int baseline = (c.align & TA_BASELINE) == TA_BASELINE ? at.y
                                         : (c.align & TA_BOTTOM)               ? at.y - fm.descent()
                                                                               : at.y + fm.ascent();
                    QPainter painter(&plain);
                    if (c.bkMode == OPAQUE)
                        painter.fillRect(QRect(x, baseline - fm.ascent(), w, fm.height()), QColor(200, 230, 200));
                    painter.setFont(qfont);
                    painter.setPen(QColor(0, 0, 255));
                    painter.drawText(QPoint(x, baseline), text);
                    painter.end();
                    EXPECT_TRUE(kept == plain) << QString::fromUtf16(f.face).toStdString() << " " << f.height << ": "
                                               << text.toStdString() << " zoom " << c.zoom << " round " << round;
                }
        }
}

// An opaque background fills exactly the text's extent, wherever the
// alignment puts the text, when it is drawn first and when it is kept.
TEST(QtDC, AnOpaqueTextFillsItsExtentInEveryAlignment)
{
    const struct {
        UINT align;
        int dx; // the box starts this many half widths left of the point
        const char* name;
    } cases[] = {{TA_LEFT | TA_TOP, 0, "left top"},       {TA_CENTER | TA_TOP, 1, "centre top"},
                 {TA_RIGHT | TA_TOP, 2, "right top"},     {TA_LEFT | TA_BASELINE, 0, "left baseline"},
                 {TA_LEFT | TA_BOTTOM, 0, "left bottom"}, {TA_RIGHT | TA_BOTTOM, 2, "right bottom"}};
    const CString text(u"B0012 NAME");
    for (const auto& c : cases) {
        QImage img = Canvas(240, 80);
        CQtDC dc(&img);
        CFont font;
        UseArial(dc, font, 14);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(200, 230, 200));
        dc.SetTextColor(RGB(0, 0, 255));
        dc.SetTextAlign(c.align);
        const CSize ext = dc.GetTextExtent(text);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        const int left = 120 - (c.dx == 2 ? ext.cx : c.dx * (ext.cx / 2));
        const int top = (c.align & TA_BASELINE) == TA_BASELINE ? 40 - tm.tmAscent
                        : (c.align & TA_BOTTOM)               ? 40 - ext.cy
                                                              : 40;
        ASSERT_GT(ext.cx, 20);
        for (int round = 0; round < 2; ++round) { // drawn as it comes, then kept
            img.fill(Qt::white);
            dc.TextOut(120, 40, text);
            EXPECT_EQ(Inked(img), QRect(left, top, ext.cx, ext.cy)) << c.name << " round " << round;
            EXPECT_EQ(At(img, left, top), RGB(200, 230, 200)) << c.name;
            EXPECT_EQ(At(img, left + ext.cx - 1, top + ext.cy - 1), RGB(200, 230, 200)) << c.name;
        }
    }
}

TEST(QtDC, FacesAreSubstitutedAndTheAverageWidthStretchesTheFont)
{
    struct Face {
        const char16_t* face;
        BYTE pitch;
        const char* family;
    } faces[] = {
        {u"Arial", DEFAULT_PITCH, "Liberation Sans"},
        {u"", FIXED_PITCH, "Liberation Mono"},
        // A fixed pitch outweighs a proportional face, as the original font mapper decides.
        {u"Arial", FIXED_PITCH, "Liberation Mono"},
        {u"宋体", DEFAULT_PITCH, "WenQuanYi Micro Hei"},
        {u"宋体", FIXED_PITCH, "WenQuanYi Micro Hei Mono"},
    };
    for (const Face& f : faces) {
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfPitchAndFamily = f.pitch;
        lf.SetFaceName(f.face);
        EXPECT_EQ(QFontInfo(CQtDC::MakeFont(lf, 1, 1)).family(), QString::fromUtf8(f.family)) << f.family;
    }

    // The value box font: 12 high, 6 wide, fixed pitch.
    QImage img = Canvas();
    CQtDC dc(&img);
    struct Case {
        int width;
    } cases[] = {{6}, {10}};
    for (const Case& c : cases) {
        CFont f;
        f.CreateFont(12, c.width, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, u"");
        dc.SelectObject(&f);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        EXPECT_NEAR(tm.tmAveCharWidth, c.width, 1) << c.width;
        EXPECT_NEAR(tm.tmHeight, 12, 1) << c.width;
        EXPECT_NEAR(dc.GetTextExtent(CString(u"0123456789")).cx, 10 * c.width, 10) << c.width;
    }
    // Chinese text is drawn (a CJK face is there).
    CFont cjk;
    cjk.CreateFont(-16, 0, 0, 0, 0, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"宋体");
    dc.SelectObject(&cjk);
    img.fill(Qt::white);
    dc.TextOut(5, 5, CString(u"接通延时"));
    EXPECT_GT(Inked(img).width(), 40);
}

// The special characters an LCD text can hold are drawn in the faces of the
// grid and the dialogs; the CJK face alone has empty glyphs for some of them.
TEST(QtDC, SpecialCharactersAreInkedInEveryFace)
{
    QImage img = Canvas(60, 40);
    CQtDC dc(&img);
    struct Face {
        const char16_t* name;
        BYTE pitch;
    } faces[] = {{u"Arial", 0}, {u"Arial", FIXED_PITCH}, {u"MS Shell Dlg", 0}};
    for (const Face& f : faces)
        for (char16_t c : {u'\u2103', u'\u2109', u'\u25BA', u'\u25C4', u'\u25A0', u'\u2551'}) {
            CFont font;
            font.CreateFont(-20, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, f.pitch, f.name);
            dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            img.fill(Qt::white);
            dc.TextOut(5, 5, CString(c));
            EXPECT_GT(Inked(img).width(), 3) << int(c) << " in " << CString(f.name).ToUtf8();
        }
}

TEST(QtDC, ClippingIntersectsSelectsAndIsRestoredWithTheState)
{
    QImage img = Canvas();
    CRecordingDC rec;
    CQtDC dc(&img);
    dc.IntersectClipRect(0, 0, 50, 50);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 50, 50));
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(20, 20, 100, 100);
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 0, 0));
    EXPECT_EQ(At(img, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 49, 49), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 19, 19), kWhite);
    EXPECT_EQ(At(img, 50, 50), kWhite);
    dc.RestoreDC(saved);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 255));
    EXPECT_EQ(At(img, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 60, 60), kWhite);
    dc.SelectClipRect(nullptr);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 255));
    EXPECT_EQ(At(img, 99, 99), RGB(0, 0, 255));
    // Clip rectangles are logical: under a zoom they scale.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(50, 50);
    const CRect clip(0, 0, 100, 100);
    dc.SelectClipRect(&clip);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 100, 100));
    img.fill(Qt::white);
    dc.FillSolidRect(0, 0, 200, 200, RGB(0, 0, 0));
    EXPECT_EQ(Inked(img), QRect(0, 0, 50, 50));
}

TEST(QtDC, MemoryDCDrawsIntoTheBitmapAndBitBltCopiesIt)
{
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(40, 30));
    CQtDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    EXPECT_EQ(old, nullptr);
    mem.FillSolidRect(0, 0, 40, 30, RGB(10, 20, 30));
    mem.SetPixel(5, 6, RGB(200, 100, 50));
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(bmp.GetPixel(5, 6), RGB(200, 100, 50));
    EXPECT_EQ(mem.GetPixel(5, 6), RGB(200, 100, 50));

    QImage img = Canvas();
    CQtDC dc(&img);
    EXPECT_TRUE(dc.BitBlt(50, 60, 40, 30, &mem, 0, 0, SRCCOPY));
    EXPECT_EQ(At(img, 55, 66), RGB(200, 100, 50));
    EXPECT_EQ(At(img, 50, 60), RGB(10, 20, 30));
    EXPECT_EQ(At(img, 89, 89), RGB(10, 20, 30));
    EXPECT_EQ(At(img, 90, 90), kWhite);
    // Twice the size.
    EXPECT_TRUE(dc.StretchBlt(0, 0, 80, 60, &mem, 0, 0, 40, 30, SRCCOPY));
    EXPECT_EQ(At(img, 11, 13), RGB(200, 100, 50));
    mem.SelectObject(old);
}

// Every pixel of its own colour, so that a shifted or smeared copy shows.
void FillPattern(QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 2, y * 2, (x * 7 + y * 13) & 0xff));
}

TEST(QtDC, BitBltCopiesPixelForPixelWithinOneSurfaceAndFromAnother)
{
    // Overlapping blits within one surface, both ways, read the pixels as
    // they were before the blit.
    for (const QPoint shift : {QPoint(9, 7), QPoint(-9, -7)}) {
        QImage img = Canvas();
        FillPattern(img);
        const QImage before = img.copy();
        CQtDC dc(&img);
        const QRect src(30, 30, 50, 40);
        EXPECT_TRUE(dc.BitBlt(src.left() + shift.x(), src.top() + shift.y(), src.width(), src.height(), &dc, src.left(),
                              src.top(), SRCCOPY));
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                ASSERT_EQ(img.pixel(src.left() + shift.x() + x, src.top() + shift.y() + y),
                          before.pixel(src.left() + x, src.top() + y))
                    << x << "," << y;
    }
    // A back buffer (a memory DC on a bitmap) to a window-sized surface:
    // the same pixels, and black where the blit reaches past the buffer.
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(60, 50));
    CQtDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            mem.SetPixel(x, y, RGB(x * 4, y * 5, 77));
    QImage img = Canvas();
    CQtDC dc(&img);
    EXPECT_TRUE(dc.BitBlt(10, 20, 70, 50, &mem, -5, 5, SRCCOPY));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) {
            const int sx = x - 5, sy = y + 5;
            const COLORREF want = sx >= 0 && sx < 60 && sy < 50 ? bmp.GetPixel(sx, sy) : RGB(0, 0, 0);
            ASSERT_EQ(At(img, 10 + x, 20 + y), want) << x << "," << y;
        }
    EXPECT_EQ(At(img, 9, 20), kWhite);
    EXPECT_EQ(At(img, 80, 70), kWhite);
    mem.SelectObject(old);
}

TEST(QtDC, DrawTextPlacesAndMeasuresByItsFlags)
{
    QImage img = Canvas(200, 100);
    CQtDC dc(&img);
    CFont font;
    UseArial(dc, font, 14);
    CRect calc(0, 0, 0, 0);
    const int h = dc.DrawText(CString(u"Zoom:100%"), &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.Height(), h);
    EXPECT_NEAR(calc.Width(), dc.GetTextExtent(CString(u"Zoom:100%")).cx, 1);
    CRect box(20, 20, 180, 80);
    dc.DrawText(CString(u"Zoom:100%"), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const QRect ink = Inked(img);
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 50, 4);
    // The mnemonic '&' is not drawn (DT_NOPREFIX would draw it).
    img.fill(Qt::white);
    CRect left(0, 0, 200, 30);
    dc.DrawText(CString(u"&&&File"), &left, DT_SINGLELINE);
    const int withPrefix = Inked(img).width();
    img.fill(Qt::white);
    dc.DrawText(CString(u"&&&File"), &left, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(Inked(img).width(), withPrefix);
}

TEST(QtDC, RegisteredBitmapsLoadIntoBitmaps)
{
    QImage src(3, 2, QImage::Format_RGB32);
    src.fill(QColor(1, 2, 3));
    src.setPixel(2, 1, qRgb(200, 100, 50));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    src.save(&buf, "PNG");
    static std::vector<BYTE> bytes(png.begin(), png.end());
    AfxRegisterImage(kImageBitmap, 4242, bytes.data(), bytes.size());
    CBitmap bmp;
    ASSERT_TRUE(AfxLoadBitmap(&bmp, 4242));
    EXPECT_EQ(bmp.GetSize(), CSize(3, 2));
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(bmp.GetPixel(2, 1), RGB(200, 100, 50));
    EXPECT_FALSE(AfxLoadBitmap(&bmp, 4243));
}

TEST(QtDC, NullPenHatchedBrushAndDeviceCaps)
{
    QImage img = Canvas();
    CQtDC dc(&img);
    CBrush hatch(HS_HORIZONTAL, RGB(0, 0, 255));
    dc.SelectStockObject(NULL_PEN);
    dc.SelectObject(&hatch);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 0));
    dc.Rectangle(0, 0, 40, 40);
    // Hatch lines and the background colour between them; no border colour.
    bool blue = false, yellow = false;
    for (int y = 0; y < 39; ++y) {
        blue = blue || At(img, 10, y) == RGB(0, 0, 255);
        yellow = yellow || At(img, 10, y) == RGB(255, 255, 0);
    }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(yellow);
    EXPECT_EQ(At(img, 45, 45), kWhite);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 120);
}

// A window that inverts an outline in its paint, as drag feedback does: the
// inversion reaches the window's pixels, and a second outline takes it away.
class CInvertWnd : public CWnd {
public:
    int outlines = 1;
    void OnPaint() override
    {
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 100, 60, RGB(255, 255, 0));
        dc.SetROP2(R2_NOT);
        dc.SelectStockObject(HOLLOW_BRUSH);
        const POINT corners[4] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}};
        for (int i = 0; i < outlines; ++i)
            dc.Polygon(corners, 4);
    }
};

TEST(QtDC, InvertingPenReachesAWindowInItsPaint)
{
    CInvertWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"invert", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 60), nullptr, 0));
    QImage img = w.GetClientWidget()->grab().toImage();
    EXPECT_EQ(At(img, 30, 10), RGB(0, 0, 255)); // yellow inverted
    EXPECT_EQ(At(img, 10, 25), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 30, 25), RGB(255, 255, 0)); // hollow inside
    w.outlines = 2;
    img = w.GetClientWidget()->grab().toImage();
    EXPECT_EQ(At(img, 30, 10), RGB(255, 255, 0));
    EXPECT_EQ(At(img, 10, 25), RGB(255, 255, 0));
}

} // namespace
