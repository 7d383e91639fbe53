// The WorkBox pages as stored images, one sheet per series with every tab in
// both modes, and checked against the documented palette: which kinds a tab
// lists for a mode and series, in which order, and which symbol each box
// carries. Fonts antialias differently from build to build, so a few pixels
// may differ from the stored image; a missing box or a wrong symbol does not
// pass. QF_REGENERATE_GOLDEN=1 writes the images instead of comparing them.
#include "app/palettedraw.h"

#include "platform/recording_dc.h"
#include "platform/ui/qtdc.h"

#include "app_test_util.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include "support/golden_image.h"

#include <cstdlib>
#include <map>

namespace {

// The lists of the documented table, by tab, mode and series.
std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int t = first; t <= last; ++t)
        v.push_back(t);
    return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<int> kMiscBase = {800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 812, 813, 814};
const std::vector<int> kMiscExt = {800, 801, 802, 815, 803, 804, 805, 806, 807, 816, 817, 818,
                                   819, 820, 821, 822, 808, 809, 810, 812, 823, 813, 814};

std::vector<int> Expected(int tab, int mode, int series)
{
    const bool extended = series > 0x50;
    switch (tab) {
    case kPaletteTabBSC: return mode == 2 ? std::vector<int>{301, 303} : Range(300, 307);
    case kPaletteTabTMR: return series < 0x51 ? Range(400, 411) : Range(400, 413);
    case kPaletteTabIO:
        if (mode == 2)
            return Range(700, 705);
        if (series > 0x52)
            return {600, 611, 602, 603, 604, 605, 606, 607, 608, 609, 610, 612, 613};
        if (extended)
            return {600, 611, 602, 603, 604, 605, 606, 607, 608, 609, 610};
        return {600, 602, 603, 604, 605, 606, 607, 608, 609, 610};
    case kPaletteTabMisc:
        if (series > 0x52)
            return Join(kMiscExt, {828, 829, 887, 888, 889, 890});
        if (series == 0x52)
            return Join(kMiscExt, {824, 825, 826, 827});
        if (series == 0x51)
            return kMiscExt;
        return kMiscBase;
    case kPaletteTabAux: return extended ? Range(830, 856) : std::vector<int>{};
    case kPaletteTabMath: return extended ? Range(860, 879) : std::vector<int>{};
    case kPaletteTabProfile: return extended ? std::vector<int>{911} : std::vector<int>{};
    default: return {};
    }
}

// The texts of each box, joined in drawing order: exactly these on the tabs
// whose symbols are texts; on "Misc" (sketches with texts) the text must be
// part of them.
const std::map<int, CString>& Symbols()
{
    static const std::map<int, CString> m = {
        {300, u"&"}, {301, u"\u2191&"}, {302, u"&"}, {303, u"\u2193&"}, {304, u"\u22671"}, {305, u"\u22671"},
        {306, u"=1"}, {307, u"1"},
        {400, u"ON-D"}, {401, u"OFF-D"}, {402, u"ON/OFF"}, {403, u"R-ON-D"}, {404, u"W-R"}, {405, u"ETWR"},
        {406, u"A-P-G"}, {407, u"R-G"}, {408, u"S-L-S"}, {409, u"M-F-S"}, {410, u"W-T"}, {411, u"Y-T"},
        {412, u"*AC"}, {413, u"SW"},
        {600, u"I"}, {611, u"F"}, {602, u"S"}, {603, u"lo"}, {604, u"hi"}, {605, u"Q"}, {606, u"X"}, {607, u"M"},
        {608, u"AI"}, {609, u"AQ"}, {610, u"AM"}, {612, u"RM"}, {613, u"RAM"},
        {700, u""}, {701, u""}, {702, u""}, {703, u"()"}, {704, u"()"}, {705, u"()"},
        {800, u"U/D"}, {801, u"H-C"}, {802, u""}, {803, u"A"}, {804, u"A"}, {805, u"A\u2192"}, {806, u""},
        {807, u""}, {808, u"L-R"}, {809, u"P-R"}, {810, u"Text"}, {812, u">>"}, {813, u"MR"}, {814, u"MW"},
        {815, u"+="}, {816, u"A"}, {817, u"A"}, {818, u"A"}, {819, u"~"}, {820, u"Ax"}, {821, u"Ax"}, {822, u"Ax"},
        {823, u"E"}, {824, u"I"}, {825, u"Q"}, {826, u"AI"}, {827, u"AQ"}, {828, u"(tcp)"}, {829, u"(tcp)"},
        {887, u"AB-Ph."}, {888, u"Mov"}, {889, u"Power"}, {890, u"Const"},
        {830, u"BOOL"}, {831, u"TDT"}, {832, u"BCD"}, {833, u"BIN"}, {834, u"ROL"}, {835, u"ROR"}, {836, u"SHL"},
        {837, u"SHR"}, {838, u"&MASK"}, {839, u"\u22671MASK"}, {840, u"1MASK"}, {841, u"&MASK"},
        {842, u"\u22671MASK"}, {843, u"=1MASK"}, {844, u"AXIV"}, {845, u"DXIV"}, {846, u"Rand"}, {847, u"MEM"},
        {848, u"ENC"}, {849, u"SMC"}, {850, u"SMCE"}, {851, u"PTO"}, {852, u"PTOE"}, {853, u"SEG"}, {854, u"WTB"},
        {855, u"UDC"}, {856, u"CRC"},
        {860, u"ODD"}, {861, u"EVEN"}, {862, u"MOD"}, {863, u"REM"}, {864, u"LOG"}, {865, u"SQRT"}, {866, u"ABS"},
        {867, u"GCD"}, {868, u"LCM"}, {869, u"POW2"}, {870, u"EXP"}, {871, u"FIX"}, {872, u"round"}, {873, u"SIN"},
        {874, u"COS"}, {875, u"TAN"}, {876, u"COT"}, {877, u"SEC"}, {878, u"CSC"}, {879, u"QUAD"},
        {911, u"L"},
    };
    return m;
}

struct Page {
    int tab, mode;
};

// Every tab in FBD, and the two tabs that change in LAD.
std::vector<Page> Pages()
{
    std::vector<Page> pages;
    for (int tab = 0; tab < kPaletteTabCount; ++tab)
        pages.push_back({tab, 1});
    pages.push_back({kPaletteTabBSC, 2});
    pages.push_back({kPaletteTabIO, 2});
    return pages;
}

constexpr int kPageWidth = 300;
constexpr COLORREF kBox = RGB(245, 217, 129);

int Top(int i) { return 15 + 46 * i; }

QImage DrawPage(const Page& p, int series)
{
    QImage image(kPageWidth, Top(29) + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    CQtDC dc(&image);
    DrawPaletteItems(&dc, p.tab, p.mode, series, 0, 0);
    return image;
}

void Compare(const QImage& actual, const QString& name) { CompareWithGolden(actual, "app", name); }

TEST(WorkBoxGolden, PagesListTheDocumentedKindsInOrderWithTheirSymbols)
{
    BuildToolboxLists();
    for (int series : {0x11, 0x21, 0x51, 0x52, 0x53, 0x61})
        for (const Page& p : Pages()) {
            const std::vector<int> expected = Expected(p.tab, p.mode, series);
            const std::string where = "tab " + std::to_string(p.tab) + " mode " + std::to_string(p.mode) +
                                      " series " + std::to_string(series);
            ASSERT_EQ(PaletteItemsFor(p.tab, p.mode, series), expected) << where;

            // By recording DC: the texts in box i are the symbol of kind i, the caption beside it.
            CRecordingDC dc;
            DrawPaletteItems(&dc, p.tab, p.mode, series, 0, 0);
            std::vector<CString> inBox(expected.size()), captions(expected.size());
            for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
                const int i = (r.pts[0].y - 15 + 8) / 46;
                ASSERT_TRUE(i >= 0 && i < static_cast<int>(expected.size())) << where << " text " << r.text.ToUtf8();
                (r.pts[0].x >= 40 ? captions : inBox)[static_cast<size_t>(i)] += r.text;
            }
            for (size_t i = 0; i < expected.size(); ++i) {
                const int t = expected[i];
                const CString& symbol = Symbols().at(t);
                if (p.tab == kPaletteTabMisc)
                    EXPECT_NE(inBox[i].Find(symbol), -1) << where << " item " << i << " " << inBox[i].ToUtf8();
                else
                    EXPECT_EQ(inBox[i], symbol) << where << " item " << i;
                EXPECT_EQ(captions[i], PaletteCaption(t, 0)) << where << " item " << i;
            }

            // In pixels: a sand box at every position of the list and none after it.
            const QImage image = DrawPage(p, series);
            for (size_t i = 0; i <= expected.size(); ++i) {
                const QColor corner = image.pixelColor(11, Top(static_cast<int>(i)) + 1);
                const bool box = corner == QColor(GetRValue(kBox), GetGValue(kBox), GetBValue(kBox));
                EXPECT_EQ(box, i < expected.size()) << where << " position " << i;
            }
        }
}

TEST(WorkBoxGolden, PagesAsStoredImages)
{
    BuildToolboxLists();
    for (int series : {0x11, 0x51, 0x52, 0x53}) {
        const std::vector<Page> pages = Pages();
        QImage sheet(kPageWidth * static_cast<int>(pages.size()), Top(29) + 10, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter painter(&sheet);
            for (size_t i = 0; i < pages.size(); ++i)
                painter.drawImage(kPageWidth * static_cast<int>(i), 0, DrawPage(pages[i], series));
        }
        Compare(sheet, QStringLiteral("workbox_%1").arg(series, 2, 16));
    }
}

} // namespace
