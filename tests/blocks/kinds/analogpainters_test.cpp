// The value boxes of the analog and extended kinds on a recording surface:
// the band's width per kind, the lines 12 apart under the block, the outline.
#include "kindrig.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/extended.h"
#include "blocks/kinds/latekinds.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The parameter texts beside the block are not part of the value box.
constexpr COLORREF kParamTextColor = RGB(64, 128, 64);

// One kind's expected value box. Each entry builds its own block through make, and lines holds the
// texts from top to bottom. They are compared as whole strings, so the padding blanks count: 803
// expects "12" followed by four blanks.
struct BoxCase {
    const char* name;
    std::function<CBlockObj*()> make;
    std::vector<const char16_t*> lines;
    int bandWidth; // for a block 40 wide
};

// Puts a different number into each of these five fields, so a painted text points back to the
// field it came from: 12 is the output, 22 the aux value. The 11 expected for 807 is stored
// nowhere; it equals 33 - 22.
CBlockAnalog* Analog(CBlockAnalog* a)
{
    a->m_nOutput = 12;
    a->m_nAux = 22;
    a->m_nIn1 = 33;
    a->m_nThreshold1 = 5;
    a->m_nThreshold2 = 6;
    return a;
}

std::vector<BoxCase> Cases()
{
    return {
        {"803", [] { return Analog(new CBlockACOMP(803)); }, {u"12    "}, 60},
        {"805", [] { return Analog(new CBlockAAMP(805)); }, {u"12    "}, 60},
        {"806", [] { return Analog(new CBlockAWDOG(806)); }, {u"12    ", u"22    "}, 60},
        {"807", [] { return Analog(new CBlockADTRG(807)); }, {u"12    ", u"11    "}, 60},
        {"815", [] { return Analog(new CBlockAMATH(815)); }, {u"12    "}, 60},
        {"817", [] { return Analog(new CBlockARAMP(817)); }, {u"Current level =     22", u"AQ =     12"}, 240},
        {"818", [] { return Analog(new CBlockPI(818)); }, {u"12    "}, 40},
        {"819",
         [] {
             // Major 2 and minor 30 appear as 02:30 in the period line, while the two range lines
             // show the thresholds 5 and 6 set by Analog.
             auto* p = new CBlockPWM(819);
             Analog(p);
             p->Par1Base() = 1;
             p->Par1Major() = 2;
             p->Par1Minor() = 30;
             return p;
         },
         {u"AX_T=12    ", u"Period_T=02:30m", u"RangeMin_T=5     ", u"RangeMax_T=6     "},
         160},
        {"820",
         [] {
             auto* f = Analog(new CBlockAFILTER(820));
             f->m_llRun = 100;
             return f;
         },
         {u"     4", u"    12"},
         80},
        {"821",
         [] {
             auto* m = new CBlockMAXMIN(821);
             // The minimum is expected on the first line and the maximum on the second. The
             // negative value also checks that the sign takes one of the six places.
             m->m_nRunMin = -3;
             m->m_nRunMax = 90;
             return m;
         },
         {u"-3    ", u"90    "},
         80},
        {"822", [] { return Analog(new CBlockAVGVAL(822)); }, {u"22    ", u"12    "}, 60},
        {"847",
         [] {
             auto* b = new CBlockMEM(847);
             b->m_llRun = -45;
             return b;
         },
         {u"-45   "},
         60},
        {"848",
         [] {
             auto* b = new CBlockENCODER(848);
             b->m_llRun = 123;
             return b;
         },
         {u"123    "},
         80},
        {"853",
         [] {
             auto* b = new CBlockSEG(853);
             // Expected in hexadecimal form, not as decimal 109.
             b->m_llRun = 0x6D;
             return b;
         },
         {u"0x6D"},
         100},
        {"888",
         [] {
             auto* b = new CBlockMOV(888);
             b->m_llRun = 7;
             return b;
         },
         {u"7     "},
         60},
        {"889",
         [] {
             auto* b = new CBlockPowerMeter(889);
             // The fraction is cut off, not rounded: 1234.9 must show as 1234, where rounding
             // would give 1235.
             b->m_dEnergy = 1234.9;
             return b;
         },
         {u"1234"},
         25},
    };
}

} // namespace

// Paints each case on a rig and recorder of its own, so no record of an earlier kind can slip in.
// The block's top is 50 and its height 30, so it ends at 80 and the box starts 2 below, at 82.
TEST(AnalogPainters, ValueBoxesShowTheKindsLinesInTheirBand)
{
    for (const BoxCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        AnalogRig rig;
        CBlockObj* b = rig.doc.Add(c.make(), 9001);
        b->m_ptPos = CPoint(100, 50);
        b->m_size = CSize(40, 30);
        CRecordingDC dc;
        b->DrawSimState(&rig.view, &dc, FALSE);
        std::vector<CRecordingDC::Record> box;
        // Texts above 82 belong to the block itself. Those further down are told apart from the
        // parameter texts by colour alone.
        for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut))
            if (r.pts[0].y >= 82 && r.textColor != kParamTextColor)
                box.push_back(r);
        // Must stop the test on a mismatch, because the loop below indexes c.lines by the number
        // of texts found.
        ASSERT_EQ(box.size(), c.lines.size());
        for (size_t i = 0; i < box.size(); ++i) {
            EXPECT_EQ(box[i].text, CString(c.lines[i])) << i;
            // The four lines of 819 therefore sit at 82, 94, 106 and 118, and its band is 48 high.
            EXPECT_EQ(box[i].pts[0], CPoint(100, 82 + 12 * static_cast<int>(i)));
            EXPECT_EQ(box[i].font.lfHeight, 12);
            EXPECT_EQ(box[i].font.lfWidth, 6);
        }
        const auto fills = dc.RecordsOf(CRecordingDC::OpFillRect);
        ASSERT_FALSE(fills.empty());
        // The band is taken to be the last rectangle filled during the paint. A fill added after
        // it in the painter would be checked here instead.
        const auto& band = fills.back();
        EXPECT_EQ(band.brush.lbColor, RGB(255, 255, 204));
        EXPECT_EQ(band.pts[0], CPoint(100, 82));
        EXPECT_EQ(band.pts[1].x - band.pts[0].x, c.bandWidth);
        EXPECT_EQ(band.pts[1].y - band.pts[0].y, 12 * static_cast<int>(c.lines.size()));
    }
}

TEST(AnalogPainters, OutlineByQAndSheetsRefreshed)
{
    // With Q at 1 the kinds 804 and 848 turn red, while 805 and 888 stay black. With Q at 0, 804
    // is blue. The last column tells whether one paint asks the view for a sheet refresh; of these
    // rows, 888 alone does not.
    const struct {
        std::function<CBlockObj*()> make;
        int q;
        COLORREF outline;
        bool sheets;
    } rows[] = {
        {[] { return new CBlockATHTRG(804); }, 1, RGB(255, 0, 0), true},
        {[] { return new CBlockATHTRG(804); }, 0, RGB(0, 0, 255), true},
        {[] { return new CBlockAAMP(805); }, 1, RGB(0, 0, 0), true},
        {[] { return new CBlockENCODER(848); }, 1, RGB(255, 0, 0), true},
        {[] { return new CBlockMOV(888); }, 1, RGB(0, 0, 0), false},
    };
    for (const auto& r : rows) {
        AnalogRig rig;
        CBlockObj* b = rig.doc.Add(r.make(), 9001);
        SCOPED_TRACE(b->m_nType);
        b->m_size = CSize(40, 30);
        // Q has to be set before the paint, since the outline colour is checked on what that
        // single call recorded.
        b->Q() = r.q;
        CRecordingDC dc;
        b->DrawSimState(&rig.view, &dc, FALSE);
        // The body's outline.
        const auto bodies = dc.RecordsOf(CRecordingDC::OpPolygon);
        ASSERT_FALSE(bodies.empty());
        // The first polygon recorded is taken as the body, so the order of drawing matters here.
        EXPECT_EQ(bodies[0].pen.lopnColor, r.outline);
        EXPECT_EQ(rig.view.m_sheetRefreshes.size(), r.sheets ? 1u : 0u);
    }
}

TEST(AnalogPainters, OnlineTestShowsTheOutputAndMaxMinItsOutputOnly)
{
    AnalogRig rig;
    auto* mm = rig.doc.Add(new CBlockMAXMIN(821), 9001);
    mm->m_size = CSize(40, 30);
    mm->m_nOutput = 44;
    // A run minimum that must not turn up in the online box, although the simulation box of the
    // same kind shows it.
    mm->m_nRunMin = 1;
    CRecordingDC dc;
    mm->DrawOnlineState(&rig.view, &dc);
    std::vector<CString> texts;
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut))
        if (r.pts[0].y >= 32 && r.textColor != kParamTextColor)
            texts.push_back(r.text);
    // The second line is still painted, as an empty text, so two records are expected and not one.
    // The limit of 32 above is the height 30 plus the gap of 2, as the position is left unset.
    EXPECT_EQ(texts, (std::vector<CString>{u"44    ", u""}));

    // The Mathematic instruction rebuilds its text at every paint.
    auto* math = rig.doc.Add(new CBlockAMATH(815), 9002);
    math->m_size = CSize(40, 30);
    math->m_nOutput = 5;
    CRecordingDC first;
    math->DrawSimState(&rig.view, &first, FALSE);
    // Changed between two paints of the same block: a text kept from the first paint would still
    // show 5.
    math->m_nOutput = 6;
    CRecordingDC second;
    math->DrawSimState(&rig.view, &second, FALSE);
    EXPECT_EQ(second.RecordsOf(CRecordingDC::OpTextOut).back().text, CString(u"6     "));
}
