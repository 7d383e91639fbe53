// Block painting checked on a recording DC: pin stubs, connection frames,
// inversion dots, body, labels, names, handles and the symbol painters.
#include "editor/zoom.h"
#include "editor_fixture.h"

namespace {

// Draws single blocks onto a device context that records the calls, then searches the record for
// segments, polygons, ellipses and texts at exact places. Draw paints the whole block, from pin
// stubs to label and handles, while DrawSymbol is also called alone so that its texts are not
// mixed with the label. The view supplies the edit mode and cursor, the document its kind, series
// and monitoring flag, so a test sets these before it draws. A block is 25 wide, and 36 high
// unless a test asks for 40; the expected coordinates follow from that.
constexpr COLORREF kRed = RGB(255, 0, 0);
// As live colours, red stands for a value of 1 and blue for 0. Red is also the colour of selection
// handles and of the label of a modified block.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(64, 128, 64);

// Holds only the document. The tests build their own views, because the edit mode and cursor they
// set there would otherwise leak from one drawing into the next.
class BlockDrawTest : public EditorTest {
protected:
    void SetUp() override { doc = NewDoc(); }
    // A block with three inputs (digital, analog, parameter) and a digital output.
    CBlockObj* ThreeInputBlock()
    {
        // With its corner at (100, 100) and a height of 40 the block spans x 100 to 125 and y 100
        // to 140.
        auto* b = Place(doc.get(), new CBlockObj(800, 3), 9001, 100, 100, 40);
        const int kinds[3] = {PIN_DIGITAL, PIN_ANALOG, PIN_PARAMETER};
        for (int i = 0; i < 3; ++i)
            b->m_nPinKind[i] = kinds[i];
        // Index 10 is the output pin in the kind, value, inversion and source arrays alike; the
        // inputs count up from 0.
        b->m_nPinKind[10] = PIN_DIGITAL;
        return b;
    }
    std::unique_ptr<CZorelDoc> doc;
};

TEST_F(BlockDrawTest, StubsSitAtThePinPitchWithPensByKind)
{
    CBlockObj* b = ThreeInputBlock();
    TestView view(doc.get());
    CRecordingDC dc;
    b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);

    // Height 40, three inputs: pitch 10; one output: pitch 20.
    const struct {
        // The outer end comes first for inputs and outputs alike, so an output stub runs from 130
        // back to 125. The pitch is the height divided by the number of pins plus one: 40 / 4 = 10
        // puts the inputs at y 110, 120 and 130, and 40 / 2 = 20 puts the output at 120.
        CPoint a, z;
        int width;
        COLORREF color;
    } stubs[] = {
        {{95, 110}, {100, 110}, 1, RGB(0, 0, 0)},
        {{95, 120}, {100, 120}, 2, RGB(0, 0, 0)},
        {{95, 130}, {100, 130}, 0, kGreen},
        {{130, 120}, {125, 120}, 1, RGB(0, 0, 0)},
    };
    for (const auto& s : stubs) {
        const Rec* r = FindSegment(dc, s.a, s.z);
        // A missing stub ends the test here with the whole recording printed, before the pointer
        // is used.
        ASSERT_NE(r, nullptr) << dc.Dump();
        EXPECT_EQ(r->pen.lopnWidth.x, s.width);
        EXPECT_EQ(r->pen.lopnColor, s.color);
    }
}

TEST_F(BlockDrawTest, DigitalStubsTakeLiveColoursOnlyInSimulationWithoutTheFlag)
{
    CBlockObj* b = ThreeInputBlock();
    // The input is 1 and the output 0, so a single drawing shows both live colours.
    b->m_nPinValue[0] = 1;
    b->m_nPinValue[10] = 0;
    TestView view(doc.get());
    view.m_nEditMode = EDIT_MODE_SIMULATION;
    {
        CRecordingDC dc;
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        EXPECT_EQ(FindSegment(dc, {95, 110}, {100, 110})->pen.lopnColor, kRed);
        EXPECT_EQ(FindSegment(dc, {130, 120}, {125, 120})->pen.lopnColor, kBlue);
    }
    {
        CRecordingDC dc;
        // The last argument set to TRUE turns the live colours off: the stub takes the given black
        // although the view is still in simulation and the pin is 1.
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), TRUE);
        EXPECT_EQ(FindSegment(dc, {95, 110}, {100, 110})->pen.lopnColor, RGB(0, 0, 0));
    }
    // Monitoring the module colours them too.
    view.m_nEditMode = EDIT_MODE_SELECT;
    // The view is back in select mode, so the red stub can only come from the document's
    // monitoring flag.
    doc->m_bMonitoring = 1;
    CRecordingDC dc;
    b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
    EXPECT_EQ(FindSegment(dc, {95, 110}, {100, 110})->pen.lopnColor, kRed);
}

TEST_F(BlockDrawTest, PinsOfKindNoneAndBlocksWithoutInputs)
{
    CBlockObj* b = ThreeInputBlock();
    b->m_nPinKind[1] = PIN_NONE;
    // The inversion is set on purpose: a pin of kind none must show neither its stub nor a dot.
    b->m_bInvert[1] = 1;
    auto* in = Place(doc.get(), new CBlockIn(600), 100, 200, 100);
    TestView view(doc.get());
    CRecordingDC dc;
    b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
    EXPECT_EQ(FindSegment(dc, {95, 120}, {100, 120}), nullptr);
    EXPECT_TRUE(Dots(dc).empty());

    CRecordingDC dc2;
    in->Draw(&view, &dc2, TRUE, RGB(0, 0, 0), FALSE);
    int stubs = 0;
    for (const Rec& r : dc2.RecordsOf(CRecordingDC::OpPolyline))
        if (r.pts.size() == 2 && r.pts[0].y == r.pts[1].y && std::abs(r.pts[0].x - r.pts[1].x) == 5)
            ++stubs;
    EXPECT_EQ(stubs, 1);
    EXPECT_NE(FindSegment(dc2, {230, 118}, {225, 118}), nullptr);
}

TEST_F(BlockDrawTest, InversionDotsAtBothZoomsAndTheirColours)
{
    CBlockObj* b = ThreeInputBlock();
    b->m_bInvert[0] = 1;
    b->m_bInvert[10] = 1;
    b->m_nPinValue[0] = 1;
    TestView view(doc.get());
    // The logical points must be the same at both zooms and only the device points scale. At zoom
    // 2 the input's dot at (98, 110) lands on (196, 220) and the output's at (127, 120) on (254,
    // 240).
    for (float zoom : {1.0f, 2.0f}) {
        CRecordingDC dc;
        PrepareZoomDC(&dc, zoom);
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        const auto dots = Dots(dc);
        ASSERT_EQ(dots.size(), 2u);
        // The input's dot comes first. Dots sit 2 outside the body, at 100 - 2 and 125 + 2, on the
        // height of their pin.
        EXPECT_EQ(dots[0].pts[0], CPoint(98, 110));
        EXPECT_EQ(dots[1].pts[0], CPoint(127, 120));
        EXPECT_EQ(dots[0].devPts[0], CPoint(RoundToInt(98 * zoom), RoundToInt(110 * zoom)));
        EXPECT_EQ(dots[1].devPts[0], CPoint(RoundToInt(127 * zoom), RoundToInt(120 * zoom)));
        for (const Rec& d : dots) {
            EXPECT_EQ(d.pen.lopnWidth.x, 5);
            EXPECT_EQ(d.pen.lopnColor, RGB(0, 0, 0)); // editing: black whatever the value
        }
    }
    // Any other colour: the dot follows the pin's value.
    CRecordingDC dc;
    // The view is still not in simulation here. It is the colour argument that decides: black
    // gives black dots, while blue lets pin 0 with its value 1 turn red.
    b->Draw(&view, &dc, TRUE, kBlue, FALSE);
    const auto dots = Dots(dc);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0].pen.lopnColor, kRed);
    EXPECT_EQ(dots[1].pen.lopnColor, kBlue);
}

// The connection frame around the pin under the cursor, by document kind and block.
TEST_F(BlockDrawTest, ConnectionFramesFollowTheDocumentsRules)
{
    struct Case {
        int mode;
        int type;
        int pin;
        bool wired;
        bool expected;
    } cases[] = {
        {DOC_MODE_FBD, 800, 0, false, true},  // unwired input
        {DOC_MODE_FBD, 800, 0, true, false},  // wired input in FBD
        {DOC_MODE_FBD, 800, 10, false, true}, // output
        {DOC_MODE_LAD, 700, 0, true, true},   // wired input of a contact in LAD
        {DOC_MODE_LAD, 803, 0, true, false},  // analog comparator
        {DOC_MODE_LAD, 806, 1, true, false},  // analog watchdog, input 1
        {DOC_MODE_LAD, 806, 0, true, true},   // analog watchdog, input 0
    };
    for (const Case& c : cases) {
        auto d = NewDoc(c.mode);
        // A plain CBlockObj carries each type number, so the outcome hangs on the type, the pin
        // and the document's kind and not on a derived class.
        auto* b = Place(d.get(), new CBlockObj(c.type, 2), 9000, 100, 100);
        b->m_nPinKind[0] = b->m_nPinKind[1] = b->m_nPinKind[10] = PIN_DIGITAL;
        // The number only marks the pin as wired; no block 100 is placed in the document.
        if (c.wired)
            b->m_nSource[c.pin] = 100;
        CRect pinRect;
        ASSERT_TRUE(b->GetPinRect(&pinRect, c.pin, 5));
        TestView view(d.get());
        view.m_nEditMode = EDIT_MODE_CONNECT;
        view.m_bHasCursor = TRUE;
        // No zoom is set on the recording DC, so the logical centre of the pin's rectangle serves
        // as the cursor position in device pixels.
        view.m_ptCursor = pinRect.CenterPoint();
        CRecordingDC dc;
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        EXPECT_EQ(HasFrame(dc, pinRect), c.expected) << "type " << c.type << " pin " << c.pin;

        // Out of connect mode, or with the cursor elsewhere, never.
        view.m_nEditMode = EDIT_MODE_SELECT;
        // The cursor still rests on the pin, so only the change of mode can take the frame away.
        CRecordingDC idle;
        b->Draw(&view, &idle, TRUE, RGB(0, 0, 0), FALSE);
        EXPECT_FALSE(HasFrame(idle, pinRect));
    }
}

TEST_F(BlockDrawTest, FrameAtTwoZoomsFollowsTheCursorInDevicePixels)
{
    auto* b = Place(doc.get(), new CBlockObj(800, 1), 9000, 100, 100);
    b->m_nPinKind[0] = b->m_nPinKind[10] = PIN_DIGITAL;
    CRect pinRect;
    b->GetPinRect(&pinRect, 0, 5);
    // One input on a height of 36 puts the pin at y 118. The rectangle reaches from 91 to 102, so
    // it takes in the stub from 95 to 100 and a little of the body.
    EXPECT_EQ(pinRect, CRect(91, 114, 102, 122));
    TestView view(doc.get());
    // Insert mode shows connection frames just as connect mode does.
    view.m_nEditMode = EDIT_MODE_INSERT;
    view.m_bHasCursor = TRUE;
    // At zoom 2 the pin's device rectangle is twice the logical one.
    view.m_ptCursor = CPoint(2 * 95, 2 * 118);
    CRecordingDC zoomed;
    PrepareZoomDC(&zoomed, 2.0f);
    b->Draw(&view, &zoomed, TRUE, RGB(0, 0, 0), FALSE);
    EXPECT_TRUE(HasFrame(zoomed, pinRect));
    CRecordingDC plain;
    b->Draw(&view, &plain, TRUE, RGB(0, 0, 0), FALSE);
    EXPECT_FALSE(HasFrame(plain, pinRect));
}

TEST_F(BlockDrawTest, LabelsOfConnectorsAndFunctionBlocks)
{
    // Numbers are counted from the base of their kind and then split into groups. Output 617 is 17
    // past 600 and shows as Q101, one past a first group of 16; analog input 4009 is 9 past 4000
    // and shows as AI101, one past a group of 8. A function block shows its number less 9000 in
    // four digits, followed by its name if it has one.
    struct Case {
        int type;
        int number;
        const char16_t* name;
        const char16_t* label;
    } cases[] = {
        {600, 100, u"", u"I000"},       {600, 133, u"", u"I101"},      {605, 617, u"", u"Q101"},
        {602, 1017, u"", u"S1.1"},      {607, 1320, u"", u"M4"},       {608, 4009, u"", u"AI101"},
        {609, 4235, u"", u"AQ101"},     {601, 1281, u"", u"C1"},       {603, 1870, u"", u"lo0"},
        {604, 2900, u"", u"hi0"},       {606, 4801, u"", u"X1"},       {610, 4290, u"", u"AM2"},
        {611, 1302, u"", u"F2"},        {612, 23003, u"", u"RM3"},     {613, 24001, u"", u"RAM1"},
        {300, 9012, u"", u"B0012"},     {800, 9003, u"Pump", u"B0003 Pump"},
        {911, 8951, u"", u"L1"},        {911, 8952, u"Log", u"L2 Log"}, {900, 5000, u"", u""},
        {885, 9010, u"", u"B0010"},     {1000, 9000, u"", u""},
    };
    TestView view(doc.get());
    for (const Case& c : cases) {
        auto* b = Place(doc.get(), new CBlockObj(c.type, 0), c.number, 100, 100);
        b->m_strName = c.name;
        CRecordingDC dc;
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        const CString label = c.label;
        const Rec* r = FindText(dc, label);
        // An empty label has to be found as well: types 900 and 1000 still make a text call, with
        // nothing in it.
        ASSERT_NE(r, nullptr) << "type " << c.type << "\n" << dc.Dump();
        // Characters are 6 wide and the text is centred on the body's 25. The four of I000 take
        // 24, and (25 - 24) / 2 = 0 starts them at x 100. Longer labels give a negative offset,
        // which integer division rounds towards zero.
        EXPECT_EQ(r->pts[0], CPoint(100 + (25 - 6 * label.GetLength()) / 2, 100 - 16));
        EXPECT_EQ(r->font.lfHeight, 12);
        EXPECT_EQ(r->font.lfWidth, 6);
    }
}

TEST_F(BlockDrawTest, ASevenCharacterLabelStartsLeftOfTheBlockAndAModifiedOneIsRed)
{
    auto* b = Place(doc.get(), new CBlockObj(800, 0), 9003, 100, 100);
    // Together with the number this makes seven characters, 42 wide: (25 - 42) / 2 is -8, which
    // gives the 92 below.
    b->m_strName = u"X";
    b->m_bModified = 1;
    TestView view(doc.get());
    CRecordingDC dc;
    // An unusual colour is set first, so that the last check can tell a restored text colour from
    // a default one.
    dc.SetTextColor(RGB(1, 2, 3));
    b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
    const Rec* r = FindText(dc, u"B0003 X");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pts[0].x, 92);
    EXPECT_EQ(r->textColor, kRed);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
}

TEST_F(BlockDrawTest, LadderLabelsFollowTheReferencedNumber)
{
    auto lad = NewDoc(DOC_MODE_LAD);
    // A ladder analog output referring to AQ001 and a coil on flag M4.
    Place(lad.get(), new CBlockAOutLAD(705), 22000, 300, 100)->m_nRefNumber = 4231;
    Place(lad.get(), new CBlockAOutLAD(705), 22001, 300, 200)->m_nRefNumber = 4290;
    Place(lad.get(), new CBlockRelayCoil(703), 21000, 300, 300)->m_nRefNumber = 1320;
    Place(lad.get(), new CBlockRelayCoil(703), 21001, 300, 400)->m_nRefNumber = 605;
    // Shift bits go in groups of 16: 1063 is 63 past 1000, which is 3 * 16 + 15 and shows as
    // S3.15, while 1064 is past the fourth group and becomes S400. A number that fits no other
    // range is taken as an input: 50 - 100 gives I-50. Function blocks lose their leading zeros
    // here, B5 instead of B0005.
    struct Case {
        int type;
        int ref;
        const char16_t* label;
    } cases[] = {
        {700, 101, u"I001"},   {700, 1317, u"M1"},    {701, 2900, u"High"},  {701, 1870, u"Low"},
        {703, 600, u"Q000"},   {704, 617, u"Q101"},   {700, 1063, u"S3.15"}, {700, 1064, u"S400"},
        {700, 1301, u"F1"},    {704, 23005, u"RM5"},  {703, 4802, u"X2"},    {705, 4290, u"AM2"},
        {705, 4233, u"AQ003"}, {702, 4009, u"AI101"}, {702, 9005, u"B5"},    {702, 24002, u"RAM2"},
        {702, 22000, u"AQ001"}, {702, 22001, u"AM2"}, {700, 21000, u"M4"},   {701, 21001, u"Q005"},
        {702, 22050, u""},     {700, 21050, u""},     {700, 50, u"I-50"},
    };
    TestView view(lad.get());
    for (const Case& c : cases) {
        CBlockObj* b = nullptr;
        switch (c.type) {
        case 700: b = new CBlockMake(700); break;
        case 701: b = new CBlockBreak(701); break;
        case 702: b = new CBlockAContact(702); break;
        case 703: b = new CBlockRelayCoil(703); break;
        case 704: b = new CBlockInvOut(704); break;
        default: b = new CBlockAOutLAD(705); break;
        }
        Place(lad.get(), b, 20000, 100, 100);
        b->m_nRefNumber = c.ref;
        // Comments are turned off so that no comment text can be taken for the label.
        b->m_bShowComment = 0;
        CRecordingDC dc;
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        // Symbols write texts too, so only those on the label's row, 16 above the block, are
        // gathered. Exactly one must be there, even when it is empty.
        std::vector<CString> labels;
        for (const Rec& r : dc.RecordsOf(CRecordingDC::OpTextOut))
            if (r.pts[0].y == 100 - 16)
                labels.push_back(r.text);
        ASSERT_EQ(labels.size(), 1u) << "type " << c.type << " ref " << c.ref;
        EXPECT_EQ(labels[0], CString(c.label)) << "type " << c.type << " ref " << c.ref;
    }
}

TEST_F(BlockDrawTest, BodyOutlineColours)
{
    TestView view(doc.get());
    // The body is told from other polygons, such as handles, by its fill colour. When none is
    // found the failure is recorded and an empty pen returned, so that the remaining checks still
    // run.
    auto bodyPen = [&](CBlockObj* b, COLORREF color, BOOL flag) {
        CRecordingDC dc;
        b->Draw(&view, &dc, TRUE, color, flag);
        for (const Rec& r : dc.RecordsOf(CRecordingDC::OpPolygon))
            if (r.brush.lbColor == RGB(255, 222, 140))
                return r.pen;
        ADD_FAILURE() << dc.Dump();
        return LOGPEN{};
    };
    // Connectors of analog values and open connectors are outlined black.
    auto* ai = Place(doc.get(), new CBlockAnalogIn(608), 4000);
    // Red is passed in and black comes out, which shows that the given colour is ignored for
    // analog values; the output connector below keeps the red.
    EXPECT_EQ(bodyPen(ai, kRed, FALSE).lopnColor, RGB(0, 0, 0));
    auto* q = Place(doc.get(), new CBlockOut(605), 600);
    EXPECT_EQ(bodyPen(q, kRed, FALSE).lopnColor, kRed);
    // Any block whose output is analog is outlined black, whatever its type.
    auto* analogOut = Place(doc.get(), new CBlockObj(413, 4), 9001);
    EXPECT_EQ(bodyPen(analogOut, kRed, FALSE).lopnColor, RGB(0, 0, 0));
    auto* digitalOut = Place(doc.get(), new CBlockObj(800, 4), 9002);
    EXPECT_EQ(bodyPen(digitalOut, kRed, FALSE).lopnColor, kRed);

    // Ladder elements: no outline while editing, the live colour of their state in simulation.
    auto lad = NewDoc(DOC_MODE_LAD);
    TestView ladView(lad.get());
    auto* make = Place(lad.get(), new CBlockMake(700), 20000);
    make->m_nRefNumber = 100;
    auto ladderPen = [&](CBlockObj* b) {
        CRecordingDC dc;
        b->Draw(&ladView, &dc, TRUE, RGB(0, 0, 0), FALSE);
        // Takes the first polygon recorded as the body; at() throws if nothing was drawn.
        return dc.RecordsOf(CRecordingDC::OpPolygon).at(0).pen;
    };
    // Simulation is switched on only after this check, because a null pen is expected just while
    // editing.
    EXPECT_EQ(ladderPen(make).lopnStyle, static_cast<UINT>(PS_NULL));
    ladView.m_nEditMode = EDIT_MODE_SIMULATION;
    make->m_nContactState = 1;
    EXPECT_EQ(ladderPen(make).lopnColor, kRed);
    make->m_nContactState = 0;
    EXPECT_EQ(ladderPen(make).lopnColor, kBlue);
    // A coil on a flag with an unwired input shows its state; on an output it keeps the given colour.
    auto* coil = Place(lad.get(), new CBlockRelayCoil(703), 21000);
    coil->m_nRefNumber = 1316;
    coil->m_nContactState = 1;
    EXPECT_EQ(ladderPen(coil).lopnColor, kRed);
    // The contact state is still 1, so the black outline shows that a coil on an output does not
    // follow it.
    coil->m_nRefNumber = 600;
    EXPECT_EQ(ladderPen(coil).lopnColor, RGB(0, 0, 0));
}

TEST_F(BlockDrawTest, NamesHandlesAndTheContextComeBackAsTheyWere)
{
    auto* in = Place(doc.get(), new CBlockIn(600), 100, 100, 100);
    in->m_strComment = u"Start";
    in->m_bSelected = 1;
    TestView view(doc.get());
    CRecordingDC dc;
    // The pointers themselves are compared later. Draw has to select back the very objects it
    // found, not others that look the same.
    CPen* pen = dc.GetCurrentPen();
    CFont* font = dc.GetCurrentFont();
    CBrush* brush = dc.GetCurrentBrush();
    in->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetCurrentFont(), font);
    EXPECT_EQ(dc.GetCurrentBrush(), brush);

    // Handles: four 8 x 8 red squares with a black outline, last.
    const auto polys = dc.RecordsOf(CRecordingDC::OpPolygon);
    // The body and four handles make at least five polygons; fewer would make the index below run
    // before the start of the list.
    ASSERT_GE(polys.size(), 5u);
    // The corners go round from the top left down and along the bottom to the top right. Points 0
    // and 2 of a handle are opposite corners, so checking them 4 away on either side fixes both
    // its size and its centre.
    const CPoint corners[4] = {{100, 100}, {100, 136}, {125, 136}, {125, 100}};
    for (int i = 0; i < 4; ++i) {
        const Rec& h = polys[polys.size() - 4 + i];
        EXPECT_EQ(h.brush.lbColor, kRed);
        EXPECT_EQ(h.pen.lopnColor, RGB(0, 0, 0));
        EXPECT_EQ(h.pts[0], corners[i] - CPoint(4, 4));
        EXPECT_EQ(h.pts[2], corners[i] + CPoint(4, 4));
    }
    EXPECT_NE(FindText(dc, u"Start"), nullptr) << dc.Dump();
}

// ------------------------------------------------------------------ symbols

std::vector<CString> SymbolTexts(CBlockObj* b)
{
    // A fresh DC on which only the symbol is drawn, so the block's label and comment cannot get
    // into the list.
    CRecordingDC dc;
    b->DrawSymbol(&dc);
    return dc.Texts();
}

TEST_F(BlockDrawTest, SymbolTextsByPainter)
{
    // Texts are compared in drawing order and in number. An empty list means that the symbol
    // writes nothing, though it may still draw lines.
    struct Case {
        int type;
        std::vector<CString> texts;
    } cases[] = {
        {600, {u"I"}},           {612, {u"RM"}},           {613, {u"RAM"}},
        {400, {u"ON-D"}},        {402, {u"ON/OFF"}},       {410, {u"W-T"}},
        {412, {u"AC", u"*"}},    {800, {u"\u2191", u"U/D"}}, {805, {u"A\u2192"}},
        {815, {u"+=", u"A\u2192"}}, {821, {u"Ax", u"_", u"_"}}, {826, {u"AI"}},
        {887, {u"AB-Ph.", u"Out"}}, {890, {u"Const"}},      {830, {u"BOOL"}},
        {838, {u"&", u"MASK"}},  {850, {u"SMCE"}},         {856, {u"CRC"}},
        {872, {u"round"}},       {911, {u"L"}},            {811, {}},
        {885, {}},               {886, {}},
    };
    for (const Case& c : cases) {
        auto* b = Place(doc.get(), new CBlockObj(c.type, 1), 9000);
        EXPECT_EQ(SymbolTexts(b), c.texts) << "type " << c.type;
    }
    auto* gate = Place(doc.get(), new CBlockLogic(305), 9001);
    EXPECT_EQ(SymbolTexts(gate), std::vector<CString>{u"\u22671"});
}

TEST_F(BlockDrawTest, OlderSeriesShowNoExtendedMathOrDataLogSymbols)
{
    // The second argument gives the document another series. In the default one, types 838 and 911
    // do write symbol texts, as the table in the test above shows.
    auto old = NewDoc(DOC_MODE_FBD, 0x2188);
    for (int type : {838, 866, 911}) {
        auto* b = Place(old.get(), new CBlockObj(type, 1), 9000);
        EXPECT_TRUE(SymbolTexts(b).empty()) << type;
        TestView view(old.get());
        CRecordingDC dc;
        b->Draw(&view, &dc, TRUE, RGB(0, 0, 0), FALSE);
        EXPECT_FALSE(dc.RecordsOf(CRecordingDC::OpPolygon).empty()); // body
        EXPECT_FALSE(dc.Texts().empty());                              // label
    }
}

TEST_F(BlockDrawTest, LogicSymbolsCentreInTheTopAreaOfAFourInputBlock)
{
    auto* gate = Place(doc.get(), new CBlockLogic(302), 9000, 100, 100, 40);
    CRecordingDC dc;
    gate->DrawSymbol(&dc);
    // 14 x 8 font: "&" measures 8 x 14 on the recording DC.
    const Rec* text = FindText(dc, u"&");
    ASSERT_NE(text, nullptr);
    // The block is 40 high, but the symbol is centred in its top 36: 100 + 17 / 2 = 108 across and
    // 100 + 22 / 2 = 111 down. The bar lies one above the text, at y 110, and is as wide as the
    // character, from 108 to 116.
    const int x0 = 100 + (25 - 8) / 2, y0 = 100 + (36 - 14) / 2;
    EXPECT_EQ(text->pts[0], CPoint(x0, y0));
    EXPECT_NE(FindSegment(dc, {x0, y0 - 1}, {x0 + 8, y0 - 1}), nullptr); // overbar
}

TEST_F(BlockDrawTest, LadderStrokes)
{
    auto lad = NewDoc(DOC_MODE_LAD);
    auto* brk = Place(lad.get(), new CBlockBreak(701), 20000, 100, 100);
    CRecordingDC dc;
    brk->DrawSymbol(&dc);
    // In order: the two leads at mid-height, the two full-height bars at x 108 and 116, and the
    // slash between them. The right lead ends at 126, one past the body's edge at 125.
    for (auto [a, z] : std::vector<std::pair<CPoint, CPoint>>{{{100, 118}, {108, 118}},
                                                              {{116, 118}, {126, 118}},
                                                              {{108, 100}, {108, 136}},
                                                              {{116, 100}, {116, 136}},
                                                              {{114, 100}, {110, 136}}})
        EXPECT_NE(FindSegment(dc, a, z), nullptr) << a.x << "," << a.y;

    auto* aout = Place(lad.get(), new CBlockAOutLAD(705), 22000, 100, 100);
    CRecordingDC dc2;
    aout->DrawSymbol(&dc2);
    // The stroke starts at 99, one left of the body, and is 2 wide, like the stub of an analog
    // pin.
    const Rec* stroke = FindSegment(dc2, {99, 118}, {106, 118});
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->pen.lopnWidth.x, 2);
    const auto ellipses = dc2.RecordsOf(CRecordingDC::OpEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The two points are the corners of the ellipse's bounding box. It is filled with the body's
    // colour, so it looks hollow on the block.
    EXPECT_EQ(ellipses[0].pts[0], CPoint(118, 102));
    EXPECT_EQ(ellipses[0].pts[1], CPoint(125, 108));
    EXPECT_EQ(ellipses[0].brush.lbColor, RGB(255, 222, 140));
    EXPECT_EQ(dc2.Texts(), (std::vector<CString>{u"(", u")"}));
}

} // namespace
