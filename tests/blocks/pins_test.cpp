// Pin kinds, construction rules, pin geometry and hit tests.
#include "fakes.h"

#include <gtest/gtest.h>

namespace {

// The pin-kind rows by type code: inputs, a slash, outputs.
struct Row {
    // D is a digital pin, A an analog one and P a parameter. "DDP/D" therefore means two digital
    // inputs, a parameter input and one digital output.
    const char* kinds;
    std::vector<int> codes;
};

const std::vector<Row>& Rows()
{
    // Built on the first call and kept, so callers may hold the returned reference.
    static const std::vector<Row> rows = {
        {"DDDD/D", {300, 301, 302, 303, 304, 305, 830}},
        {"DD/D", {306, 811, 831}},
        {"D/D", {307, 605, 607, 612, 700, 701}},
        {"DP/D", {400, 402, 404, 407, 408, 802, 824, 848, 851, 855}},
        {"DDP/D", {401, 403, 405, 406, 409, 808, 813, 814, 823, 828, 829, 849, 852}},
        {"PPP/D", {410}},
        {"P/D", {411, 412}},
        {"DDDP/A", {413, 816, 817}},
        {"/D", {600, 601, 602, 603, 604, 611, 885, 901}},
        {"D/", {606, 703, 704, 900, 884}},
        {"/A", {608}},
        {"A/A", {609, 610, 613, 832, 833, 840, 866}},
        {"D/A", {702}},
        {"A/", {705}},
        {"DDDP/D", {800, 801, 809, 812, 850, 887}},
        {"AAP/D", {803}},
        {"AP/D", {804, 807, 854}},
        {"AP/A", {805, 820, 834, 835, 836, 837, 838, 839, 841, 842, 843, 862, 863, 864, 865, 869, 870, 871, 872, 873,
                  874, 875, 876, 877, 878}},
        {"DAP/D", {806, 819}},
        {"DPP/D", {810}},
        {"DP/A", {815, 826, 847, 856, 890}},
        {"DDAP/A", {818, 821, 822}},
        {"DDP/", {825}},
        {"DAP/", {827}},
        {"P/A", {844, 846}},
        {"AAP/A", {845}},
        {"DA/A", {853}},
        {"A/D", {860, 861}},
        {"AA/A", {867, 868}},
        {"DAP/A", {879, 888}},
        {"DP/", {886, 911}},
        {"DDAP/D", {889}},
        {"/", {951}},
    };
    return rows;
}

// Rebuilds the row notation from PinKindOf, so that the table can be compared as plain text.
std::string KindsOf(int type)
{
    auto letters = [type](int from, int to) {
        std::string s;
        for (int pin = from; pin < to; ++pin) {
            // A kind of 0 means no pin and adds no letter; the others index the string below, so 1
            // gives D, 2 gives A and 3 gives P. A gap between two pins would not show in the
            // result.
            const int k = CBlockObj::PinKindOf(type, pin);
            if (k)
                s += " DAP"[k];
        }
        return s;
    };
    // Pins 0 to 9 are inputs and 10 to 19 outputs, whether or not the type uses them.
    return letters(0, 10) + "/" + letters(10, 20);
}

TEST(PinKinds, EveryTypeCodeGetsItsRow)
{
    // Codes from several number ranges share a row, so the failing code is added to the message;
    // the row text alone would not identify it.
    for (const Row& row : Rows())
        for (int code : row.codes)
            EXPECT_EQ(KindsOf(code), row.kinds) << "type " << code;
}

TEST(PinKinds, ConstructionLaysOutSourcesAndTheLadderRule)
{
    {
        CBlockObj b(600, 0);
        EXPECT_EQ(b.m_nSource[0], 0) << "no input pins: nothing";
        EXPECT_EQ(b.HitTest(CPoint(-100, -100)), -1);
        EXPECT_TRUE(b.IsPinInUse(10));
        EXPECT_FALSE(b.IsPinInUse(0));
    }
    {
        CBlockLogic and4(300), xor2(306), not1(307);
        // Each unwired input starts with 52, and 53 follows the last one. With four inputs, slot 4
        // holds the 53; the single-input block checked below gets no such end marker.
        EXPECT_EQ(std::vector<int>(and4.m_nSource, and4.m_nSource + 5), (std::vector<int>{52, 52, 52, 52, 53}));
        EXPECT_EQ(std::vector<int>(xor2.m_nSource, xor2.m_nSource + 3), (std::vector<int>{52, 52, 53}));
        EXPECT_EQ(not1.m_nSource[1], 0);
        EXPECT_EQ(and4.m_wDeviceSize, 12);
        EXPECT_EQ(xor2.m_wDeviceSize, 8);
        EXPECT_EQ(not1.m_wDeviceSize, 4);
        EXPECT_EQ(and4.m_byFlags, 0);
        // Types 304 and 305 have the same pins and differ here in the inversion flag of the
        // output, pin 10.
        EXPECT_EQ(CBlockLogic(305).m_bInvert[10], 1);
        EXPECT_EQ(CBlockLogic(304).m_bInvert[10], 0);
    }
    FakeDoc lad(DOC_MODE_LAD);
    FakeView view(&lad);
    {
        // The constructors below take no document, so the active view must be in place before them
        // for the ladder rule to apply.
        ScopedActiveView active(&view);
        CBlockLogic gate(300);
        CBlockMake contact(700);
        // In a ladder document the gate loses its output pin while the contact keeps it. The
        // stored m_nPinKind is affected, but GetPinKind still answers from the table.
        EXPECT_EQ(gate.m_nPinKind[10], PIN_NONE);
        EXPECT_EQ(contact.m_nPinKind[10], PIN_DIGITAL);
        EXPECT_EQ(gate.GetPinKind(10), PIN_DIGITAL) << "the table's entry regardless of the document";
        // Refilled for an FBD document, the output comes back.
        FakeDoc fbd;
        // The document is passed explicitly here, so the ladder view that is still active must not
        // influence the result.
        gate.ResetPinKinds(&fbd);
        EXPECT_EQ(gate.m_nPinKind[10], PIN_DIGITAL);
        gate.ResetPinKinds(&lad);
        EXPECT_EQ(gate.m_nPinKind[10], PIN_NONE);
    }
    CBlockAOutLAD aout(705);
    EXPECT_EQ(aout.GetPinKind(0), PIN_ANALOG);
    // The table gives type 705 no output, yet this class reports an analog one.
    EXPECT_EQ(aout.GetPinKind(10), PIN_ANALOG);
    EXPECT_EQ(aout.m_byFlags, 0x2F);
    EXPECT_EQ(CBlockAnalogIn(608).m_nSimMax, 1000);
}

TEST(PinSources, OnlyPinsInUseThatAreNotParametersNameBlocks)
{
    // A kind with digital, analog, parameter inputs and operand markers beyond them.
    CBlockObj b(806, 3);
    b.m_nSource[0] = 100; // input I0
    b.m_nSource[1] = 101; // input I1
    b.m_nSource[2] = 101; // a kind's operand marker on its parameter pin
    b.m_nSource[3] = 100; // a marker beyond the inputs
    b.m_nSource[10] = 9003;
    b.m_nSource[11] = 9004; // beyond the outputs
    EXPECT_TRUE(b.IsWiredSource(0));
    EXPECT_TRUE(b.IsWiredSource(1));
    EXPECT_FALSE(b.IsWiredSource(2));
    EXPECT_FALSE(b.IsWiredSource(3));
    EXPECT_TRUE(b.IsWiredSource(10));
    EXPECT_FALSE(b.IsWiredSource(11));
    // These values all lie below 100 and name no block, even on a digital input in use. Values
    // such as 100, 101, 4000 and 9003 do.
    for (int marker : {52, 53, 55, 60, 75, 0, 41, 99}) {
        b.m_nSource[0] = marker;
        EXPECT_FALSE(b.IsWiredSource(0)) << marker;
    }
    b.m_nSource[0] = -1;
    EXPECT_TRUE(b.IsWiredSource(0)) << "the power rail";
    b.m_nSource[0] = 52;
    b.m_nSource[1] = 52;
    // With both ordinary inputs at 52, the parameter pin still holds 101. The search must pass
    // over it and report -1, not pin 2.
    EXPECT_EQ(b.FindFirstWiredInput(), -1);
    b.m_nSource[1] = 4000;
    EXPECT_EQ(b.FindFirstWiredInput(), 1);

    // A kind's constructor places its markers; the parameter pin then never names a block.
    CBlockObj analog(803, 3);
    // The markers are written from slot 2 onwards, so the two analog inputs before it keep their
    // 52.
    analog.SetSourceMarkers(2, {55, 71, 72, 73, 74, 53});
    EXPECT_EQ(std::vector<int>(analog.m_nSource, analog.m_nSource + 8), (std::vector<int>{52, 52, 55, 71, 72, 73, 74, 53}));
    // Starting at 18, the second marker lands in slot 19, the last output pin, and the third has
    // no pin left.
    analog.SetSourceMarkers(18, {1, 2, 3});
    EXPECT_EQ(analog.m_nSource[19], 2);

    // Walkers share the rule: the parameter pin's marker 101 is never input I1.
    FakeDoc doc;
    auto* i1 = doc.Add(new CBlockIn(600), 101);
    i1->Q() = 1;
    auto* gate = doc.Add(new CBlockObj(401, 3), 9001); // DDP
    gate->m_nSource[2] = 101;
    // The number 101 exists in the document, so a null result can come only from the pin being a
    // parameter. The same number on digital pin 1 finds the block.
    EXPECT_EQ(gate->GetSourceBlock(2, &doc), nullptr);
    gate->m_nSource[1] = 101;
    EXPECT_EQ(gate->GetSourceBlock(1, &doc), i1);
}

// ------------------------------------------------------------------ geometry

TEST(Geometry, PinRectanglesAtLineWidths1And5)
{
    CBlockObj b(300, 4);
    b.m_ptPos = CPoint(100, 200);
    b.m_size = CSize(25, 40);
    // Pin 0 is centred at y = 200 + 8 = 208 and pin 3 at 232. At width 1 the rectangle reaches 1
    // above and below the centre and 2 to either side of the left edge, giving 98, 207, 102, 209.
    // At width 5 it grows outwards to x = 91 and to 4 above and below. The output, centred at y =
    // 220, reaches 2 into the body from the right edge at 125 and extends outwards to 132 at width
    // 5.
    struct Case {
        int pin, width;
        CRect expected;
    };
    // Pitch 40 / 5 = 8; the output pitch 40 / 2 = 20.
    const Case cases[] = {
        {0, 1, CRect(98, 207, 102, 209)},   {3, 1, CRect(98, 231, 102, 233)},
        {0, 5, CRect(91, 204, 102, 212)},   {10, 5, CRect(123, 216, 132, 224)},
        {10, 1, CRect(123, 219, 125, 221)}, {0, 2, CRect(95, 205, 102, 211)},
    };
    for (const Case& c : cases) {
        CRect r;
        EXPECT_TRUE(b.GetPinRect(&r, c.pin, c.width));
        EXPECT_TRUE(r.EqualRect(c.expected)) << "pin " << c.pin << " width " << c.width << ": " << r.left << ","
                                             << r.top << "," << r.right << "," << r.bottom;
    }
    // Starting with a rectangle that is not null proves that a failed call clears it.
    CRect r(1, 1, 1, 1);
    // Covers unused inputs, unused outputs and numbers outside 0 to 19.
    for (int pin : {4, 9, 11, 19, -1, 20}) {
        EXPECT_FALSE(b.GetPinRect(&r, pin, 5));
        EXPECT_TRUE(r.IsRectNull());
    }
}

TEST(Geometry, HitTestPrefersTheBodyAndSkipsPinsWithoutKind)
{
    CBlockObj b(300, 4);
    b.m_ptPos = CPoint(100, 200);
    b.m_size = CSize(25, 40);
    EXPECT_EQ(b.HitTest(CPoint(100, 208)), BLOCK_HIT_BODY) << "pin 0 overlaps the left edge";
    // One unit left of the body, pin 0 can be hit. Hit testing uses the wide rectangle, as the hit
    // at x = 91 on pin 3 confirms.
    EXPECT_EQ(b.HitTest(CPoint(99, 208)), 0);
    EXPECT_EQ(b.HitTest(CPoint(91, 232)), 3);
    EXPECT_EQ(b.HitTest(CPoint(131, 220)), 10);
    // Right and bottom edges are exclusive: the output's rectangle ends at 132, so 131 hits and
    // 132 misses. The corner at 125, 240 misses the body for the same reason.
    EXPECT_EQ(b.HitTest(CPoint(132, 220)), -1);
    EXPECT_EQ(b.HitTest(CPoint(125, 240)), -1);
    b.m_nPinKind[10] = PIN_NONE; // a gate in a ladder document
    EXPECT_EQ(b.HitTest(CPoint(131, 220)), -1);

    CPowerBusObj rail(951);
    rail.m_size = CSize(4, 300);
    // The rail's number equals the source value -1 that the pin source test accepts as the power
    // rail.
    EXPECT_EQ(rail.m_nNumber, -1);
    EXPECT_EQ(rail.m_ptPos, CPoint(24, 20));
    EXPECT_EQ(rail.Q(), 1);
    // The rail is 4 wide from x = 24, and its hit area is widened by 5 on both sides. It therefore
    // runs from 19 up to, but not including, 33.
    EXPECT_EQ(rail.HitTest(CPoint(19, 100)), BLOCK_HIT_BODY);
    EXPECT_EQ(rail.HitTest(CPoint(32, 100)), BLOCK_HIT_BODY);
    EXPECT_EQ(rail.HitTest(CPoint(33, 100)), -1);
}

TEST(Geometry, SelectionHandlesAreRedSquaresOnTheCorners)
{
    CBlockObj b(300, 4);
    b.m_ptPos = CPoint(10, 20);
    b.m_size = CSize(25, 40);
    CRecordingDC dc;
    const LOGPEN before = dc.CurrentPen();
    b.DrawSelectionHandles(&dc);
    const auto polys = dc.RecordsOf(CRecordingDC::OpPolygon);
    // The loop indexes four polygons, so a wrong count must end the test here.
    ASSERT_EQ(polys.size(), 4u);
    // The corners in drawing order: top left, bottom left, bottom right, top right. The block
    // spans 10 to 35 across and 20 to 60 down.
    const CPoint centres[4] = {{10, 20}, {10, 60}, {35, 60}, {35, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(polys[i].pts.front(), centres[i] - CPoint(4, 4));
        EXPECT_EQ(polys[i].pts[2], centres[i] + CPoint(4, 4));
        EXPECT_EQ(polys[i].brush.lbColor, RGB(255, 0, 0));
        EXPECT_EQ(polys[i].pen.lopnColor, RGB(0, 0, 0));
        EXPECT_EQ(polys[i].polyFill, ALTERNATE);
    }
    EXPECT_EQ(dc.CurrentPen().lopnColor, before.lopnColor);
}

// ------------------------------------------------------------------ copying

TEST(CopyTo, CopiesTheSharedMembersAndByTheSeriesTheKindsOwn)
{
    struct Case {
        const char* cls;
        // Tells whether the members that this class adds to the shared copy have arrived in the
        // target.
        std::function<bool(const CBlockObj&)> copiedOwn;
    };
    const Case cases[] = {
        {"CBlockAMUX", [](const CBlockObj& d) { return d.m_nPar[13] == 1013 && d.m_nPar[14] == 1014; }},
        {"CBlockWT", [](const CBlockObj& d) { return d.m_nPar[1] == 1001; }},
        {"CBlockUDC", [](const CBlockObj& d) { return d.m_nPar[1] == 1001 && d.m_nPar[4] == 1004; }},
        {"CBlockENCODER", [](const CBlockObj& d) { return d.m_nPar[5] == 1005; }},
        {"CBlockBoolean", [](const CBlockObj& d) { return d.m_nPar[25] == 1025; }},
        {"CBlockXORM", [](const CBlockObj& d) { return d.m_strPar == u"mask"; }},
        {"CBlockQUAD", [](const CBlockObj& d) { return d.m_dPar == 1.5; }},
    };
    // One series on either side of the 0x51 boundary. The older one must leave the class's own
    // members uncopied.
    for (BYTE series : {BYTE(0x21), BYTE(0x51)}) {
        FakeDoc doc(DOC_MODE_FBD, series);
        FakeView view(&doc);
        // CopyTo receives no document, so the series has to reach it through the active view.
        ScopedActiveView active(&view);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.cls) + (series >= 0x51 ? " newer" : " older"));
            FakeKind src(c.cls, 800, 3), dst(c.cls, 800, 3);
            // A different value in each word shows that a word arrived at its own index and was
            // not left at its default.
            for (int i = 0; i < 30; ++i)
                src.m_nPar[i] = 1000 + i;
            src.m_strPar = u"mask";
            src.m_dPar = 1.5;
            src.m_nNumber = 9004;
            src.m_strName = u"n";
            src.m_nKindWord = 9;
            src.m_nSimMax = 7;
            src.m_wDeviceSize = 30;
            src.m_nSource[0] = 100;
            src.m_nSource[3] = 57; // not a pin in use
            src.m_ptPos = CPoint(5, 6);
            src.CopyTo(&dst, FALSE);
            EXPECT_EQ(dst.m_nNumber, 9004);
            EXPECT_EQ(dst.m_strName, CString(u"n"));
            EXPECT_EQ(dst.m_nPar[29], 1029);
            EXPECT_EQ(dst.m_nPar[12], 1012);
            EXPECT_EQ(dst.m_nKindWord, 0) << "not copied";
            EXPECT_EQ(dst.m_nSimMax, 9999) << "not copied";
            EXPECT_EQ(dst.m_wDeviceSize, 0) << "not copied";
            EXPECT_EQ(dst.m_ptPos, CPoint(0, 0));
            // Without the second argument, position and wiring stay behind, so the target keeps
            // the 52 from its construction.
            EXPECT_EQ(dst.m_nSource[0], 52);
            // Both directions are checked: the members must be present for the newer series and
            // absent for the older one.
            EXPECT_EQ(c.copiedOwn(dst), series >= 0x51);
            src.CopyTo(&dst, TRUE);
            EXPECT_EQ(dst.m_ptPos, CPoint(5, 6));
            EXPECT_EQ(dst.m_nSource[0], 100);
            EXPECT_EQ(dst.m_nSource[3], 0) << "pins not in use are not copied";
        }
    }
    CBlockObj b(300, 4);
    // There is nothing to compare; the test is that a null target returns without a crash.
    b.CopyTo(nullptr, TRUE);
}

} // namespace
