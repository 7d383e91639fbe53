// Widget drawing on the recording surface: the device look's cells, bar,
// dial, scope ring and status names, and the editing look's labels and cuts.
#include "document/doc_test_util.h"

#include "blocks/kinds/counters.h"
#include "lcd/widget.h"
#include "platform/recording_dc.h"
#include "resources/lcdpictures.h"

namespace {

// Each test starts with a new program that holds one counter and a SimView on it. The tests set
// the counter's fields by hand, call Draw on a recording surface and examine the records; no
// simulation step runs in between.
class WidgetDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        doc = NewDoc(1, 0x5388);
        counter = MakeBlock<CBlockCOUNTER>(800);
        ASSERT_TRUE(doc->AddBlock(counter));
        view = std::make_unique<SimView>(doc.get());
    }
    // A widget on line 1 from column 2, cells 10 x 18 pixels.
    std::unique_ptr<CWidget> Widget(int kind, int width, CBlockObj* block)
    {
        // The size passed is one pixel less than the cells cover: 6 cells give 59 x 17 pixels. A
        // scope or a pointer is three lines high, 3 * 18 - 1 = 53.
        auto w = std::make_unique<CWidget>(20, 36, 10 * width - 1, 18 * (kind == WK_SCOPE || kind == WK_POINTER ? 3 : 1) - 1, 0x808080);
        w->m_nRow = 1;
        w->m_nCol = 2;
        w->m_nKind = kind;
        w->m_nWidth = width;
        w->m_pBlock = block;
        // Number 0 stands for no block. Tests that want a label from a bare number overwrite this
        // field after the call.
        w->m_nBlockNumber = block ? block->m_nNumber : 0;
        // With item 16 and value index 0 the widget shows the counter's m_llRun, which is why the
        // tests set that field to choose the value.
        w->m_nItem = 16;
        w->m_nValueIndex = 0;
        return w;
    }
    // The texts drawn, in order, and their x positions.
    static CString Drawn(const CRecordingDC& dc, std::vector<int>* xs = nullptr)
    {
        // The texts are joined without a separator, so blank cells must appear as spaces in the
        // expected strings. Positions are appended to xs, which is not cleared first, so callers
        // pass an empty vector.
        CString all;
        for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
            all += r.text;
            if (xs)
                xs->push_back(r.pts[0].x);
        }
        return all;
    }
    // Declared before view on purpose: members are destroyed in reverse order, so the view built
    // on this document goes first.
    std::unique_ptr<CZorelDoc> doc;
    CBlockCOUNTER* counter = nullptr;
    std::unique_ptr<SimView> view;
};

} // namespace

TEST_F(WidgetDrawTest, ScaleTimeFormatsFillElevenCells)
{
    // Format 1 shows 125 as 2 minutes 5 seconds, and format 2 splits 3661 into 3600 + 60 + 1.
    // Format 3 counts hundredths, so 6100 is 61.00 seconds, padded with zeros instead of blanks. A
    // negative time fills the eleven cells with #, and format 4 gives no text.
    const struct {
        int format;
        LONGLONG value;
        const char16_t* text;
    } cases[] = {
        {0, 42, u"         42"},       {1, 125, u"       2:05"},       {2, 3661, u"    1:01:01"},
        {3, 6100, u"00:01:01.00"},     {2, -1, u"###########"},      {4, 10, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        counter->m_llRun = c.value;
        auto w = Widget(WK_SCALETIME, 11, counter);
        w->m_nFormat = c.format;
        CRecordingDC dc;
        std::vector<int> xs;
        w->Draw(view.get(), &dc, 0);
        EXPECT_EQ(Drawn(dc, &xs), c.text);
        // One character a cell, centred on the width of "O" (the cell font is 3 narrower).
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_EQ(xs[i], 20 + 1 + 10 * static_cast<int>(i));
        // The font is the 10 x 18 cell less 3 in both directions. That leaves 10 - 7 = 3 spare
        // pixels a cell, of which 3 / 2 = 1 lies to the left. The empty text of format 4 leaves
        // both loops with nothing to check.
        for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
            EXPECT_EQ(r.font.lfHeight, 15);
            EXPECT_EQ(r.font.lfWidth, 7);
            EXPECT_EQ(r.bkMode, TRANSPARENT);
        }
    }
}

TEST_F(WidgetDrawTest, ValueTextsAlignByTheirFirstCharacter)
{
    // The counter's start value (item 64) reads as digits: right aligned.
    counter->m_nPar[5] = 37;
    auto w = Widget(0, 6, counter);
    w->m_nItem = 64;
    w->m_nKind = 3;
    CRecordingDC dc;
    std::vector<int> xs;
    w->Draw(view.get(), &dc, 0);
    EXPECT_EQ(Drawn(dc, &xs), u"    37");
    // Each character centred on its own width (the cell font is 3 narrower than the cell).
    EXPECT_EQ(xs.front(), 21);
    // The padding blanks are drawn as well: the first one stands in cell 0 at 20 + 1, and the 7
    // stands in cell 5 at 20 + 5 * 10 + 1.
    EXPECT_EQ(xs.back(), 71);

    // A referenced on threshold (item 17) reads as the block: left aligned.
    CBlockObj other(800, 3);
    // Block numbers start above 9000, so 9012 reads as B0012. The five characters leave one blank
    // at the end of the six cells.
    other.m_nNumber = 9012;
    counter->m_pRefBlock[0] = &other;
    auto named = Widget(0, 6, counter);
    named->m_nItem = 17;
    named->m_nKind = 1;
    CRecordingDC dc2;
    named->Draw(view.get(), &dc2, 0);
    EXPECT_EQ(Drawn(dc2), u"B0012 ");
    // other is a local of this test body and dies before the document that holds the counter, so
    // the pointer to it must not stay behind.
    counter->m_pRefBlock[0] = nullptr;

    // Without a block the device look shows nothing.
    auto orphan = Widget(0, 6, nullptr);
    // The records as a whole are checked, not just the texts: without a block there is no
    // background fill or line either.
    CRecordingDC dc3;
    orphan->Draw(view.get(), &dc3, 0);
    EXPECT_TRUE(dc3.Records().empty());
}

TEST_F(WidgetDrawTest, PointerChoosesTheDialAndBarFillsItsFraction)
{
    // The 31 dial pictures are numbered 0 to 30 and the fraction is cut, not rounded: 99 of 100
    // gives 99 * 30 / 100 = 29. Values outside the range stick to its ends, so -5 counts as 0 and
    // 250 as 100.
    const struct {
        LONGLONG value;
        int dial;
        int bar; // of 100 pixels
    } cases[] = {{50, 15, 50}, {-5, 0, 0}, {0, 0, 0}, {100, 30, 100}, {250, 30, 100}, {99, 29, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        counter->m_llRun = c.value;
        auto pointer = Widget(WK_POINTER, 21, counter);
        pointer->m_rect = CRect(0, 0, 210, 120);
        pointer->m_nMin = 0;
        pointer->m_nMax = 100;
        CRecordingDC dc;
        pointer->Draw(view.get(), &dc, 0);
        const auto blts = dc.RecordsOf(CRecordingDC::OpBitBlt);
        ASSERT_EQ(blts.size(), 1u);
        CBitmap dial;
        ASSERT_TRUE(LoadDialPicture(c.dial, &dial));
        // The copied pixels are compared with the whole picture of 202 x 108, so a neighbouring
        // needle position would be noticed.
        EXPECT_EQ(blts[0].bits, std::vector<uint32_t>(dial.Bits(), dial.Bits() + 202 * 108));
        EXPECT_EQ(blts[0].pts[0], CPoint(4, 6)) << "centred";
        // The minimum comes first and then the maximum, each right aligned in six characters.
        EXPECT_EQ(Drawn(dc), u"     0   100");

        auto bar = Widget(WK_BARGRAPH, 10, counter);
        bar->m_rect = CRect(0, 0, 100, 18);
        bar->m_nMin = 0;
        bar->m_nMax = 100;
        CRecordingDC bdc;
        bar->Draw(view.get(), &bdc, 0);
        const auto fills = bdc.RecordsOf(CRecordingDC::OpFillSolidRect);
        // An empty bar must leave out the fill altogether; a fill of width zero would also fail
        // here.
        if (c.bar == 0) {
            EXPECT_TRUE(fills.empty());
        } else {
            ASSERT_EQ(fills.size(), 1u);
            // A fill record keeps its upper left corner in pts[0] and its lower right one in
            // pts[1], so the difference in x is the length of the bar.
            EXPECT_EQ(fills[0].pts[1].x - fills[0].pts[0].x, c.bar);
            EXPECT_EQ(fills[0].color, 0u);
        }
    }
    // The extremes of the int range do not overflow.
    counter->m_llRun = 2000000000;
    auto wide = Widget(WK_POINTER, 21, counter);
    // The value lies 4,000,000,000 above the minimum and the range spans 4,100,000,000, both too
    // large for 32 bits. 30 * 4.0 / 4.1 is 29.27, so picture 29 is due.
    wide->m_nMin = -2000000000;
    wide->m_nMax = 2100000000;
    CRecordingDC dc;
    wide->Draw(view.get(), &dc, 0);
    CBitmap dial;
    ASSERT_TRUE(LoadDialPicture(29, &dial));
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpBitBlt).at(0).bits[0], dial.Bits()[0]);
}

TEST_F(WidgetDrawTest, DialsMoveTheNeedleFromLeftThroughUprightToRight)
{
    CBitmap left, up, right;
    ASSERT_TRUE(LoadDialPicture(0, &left));
    ASSERT_TRUE(LoadDialPicture(15, &up));
    ASSERT_TRUE(LoadDialPicture(30, &right));
    // A refused number must also leave the bitmap as it was: right still has to hold picture 30
    // when its needle is examined below.
    EXPECT_FALSE(LoadDialPicture(31, &right));
    EXPECT_EQ(left.GetSize(), CSize(202, 108));
    auto dark = [](const CBitmap& b, int x, int y) { return (b.GetPixel(x, y) & 0xFF) < 0x40; };
    // Halfway along the needle of each picture.
    EXPECT_TRUE(dark(left, 60, 98));
    EXPECT_FALSE(dark(up, 60, 98));
    EXPECT_TRUE(dark(up, 101, 60));
    EXPECT_FALSE(dark(left, 101, 60));
    // The needle positions at 60 and 142 lie 41 pixels to either side of the middle at 101, so the
    // first and last pictures mirror each other.
    EXPECT_TRUE(dark(right, 142, 98));
    // The graph pictures end at 29, while the dials above go on to 30.
    CBitmap graph;
    EXPECT_TRUE(LoadGraphPicture(0, &graph));
    EXPECT_TRUE(LoadGraphPicture(29, &graph));
    EXPECT_FALSE(LoadGraphPicture(30, &graph));
}

TEST_F(WidgetDrawTest, ScopeKeepsTheLast100SamplesInARing)
{
    ScopedSimClock clock;
    doc->m_MsgTextSettings[MTS_SCOPE_TIME] = 5; // 50 ms
    doc->m_nFlag6Value = 0x00FF00;
    auto w = Widget(WK_SCOPE, 24, counter);
    w->m_nMin = 0;
    w->m_nMax = 1000;
    for (int i = 1; i <= 150; ++i) {
        counter->m_llRun = i;
        // The clock moves on by exactly one scope time a pass, so a gap of just 50 ms must already
        // be enough for a new sample.
        clock.clock.SetClockMs(50LL * i);
        CRecordingDC dc;
        w->Draw(view.get(), &dc, 0);
        // A second drawing within the scope time takes no sample.
        w->Draw(view.get(), &dc, 0);
    }
    // Samples 1 to 100 fill places 0 to 99, then 101 to 150 overwrite places 0 to 49. Place 50
    // therefore still holds 51, the oldest sample, and is the next one to be written.
    ASSERT_EQ(w->m_Samples.size(), 100u);
    EXPECT_EQ(w->m_Samples[0], 101.0) << "the 101st sample overwrote the first";
    EXPECT_EQ(w->m_Samples[49], 150.0);
    EXPECT_EQ(w->m_Samples[50], 51.0);
    EXPECT_EQ(w->m_nSamplePos, 50);

    // The clock still stands at the last sample, so this drawing adds nothing and shows the ring
    // just examined.
    CRecordingDC dc;
    w->Draw(view.get(), &dc, 0);
    int dots = 0;
    // A sample is recognised by its pen of width 4. The axes are polylines too, but with width 1.
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpPolyline))
        if (r.pen.lopnWidth.x == 4) {
            ++dots;
            EXPECT_EQ(r.pen.lopnColor, 0x00FF00u);
        }
    EXPECT_EQ(dots, 100);
    // The scale is drawn as middle, maximum, minimum, each padded to six characters.
    EXPECT_EQ(Drawn(dc), u"   500  1000     0");

    // A range of nothing draws axes and scale, no trace.
    w->m_nMax = 0;
    // With minimum and maximum both 0 there is no span to scale a sample by. The scale still
    // appears as three records, one for each whole number and not one for each character.
    CRecordingDC flat;
    w->Draw(view.get(), &flat, 0);
    for (const auto& r : flat.RecordsOf(CRecordingDC::OpPolyline))
        EXPECT_EQ(r.pen.lopnWidth.x, 1);
    EXPECT_EQ(flat.RecordsOf(CRecordingDC::OpTextOut).size(), 3u);
}

TEST_F(WidgetDrawTest, StatusNameShowsTheRowOfTheOutputState)
{
    auto w = Widget(WK_IOSTATUS, 8, counter);
    // Cell rows and columns count from 1. Row 1 holds the name shown while the output is 0 and row
    // 2 the one for 1.
    for (int c = 1; c <= 8; ++c) {
        w->CellText(1, c) = CString(char16_t(u'a' + c - 1));
        w->CellText(2, c) = CString(char16_t(u'A' + c - 1));
    }
    for (int q : {0, 1}) {
        counter->Q() = q;
        CRecordingDC dc;
        w->Draw(view.get(), &dc, 0);
        EXPECT_EQ(Drawn(dc), q ? u"ABCDEFGH" : u"abcdefgh");
        EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpTextOut)[0].bkColor, 0x559D55u);
    }
    // Only the column changes while the rectangle stays, so the background colour follows m_nCol
    // and not the pixel position.
    w->m_nCol = 13;
    CRecordingDC right;
    w->Draw(view.get(), &right, 0);
    EXPECT_EQ(right.RecordsOf(CRecordingDC::OpTextOut)[0].bkColor, 0xADAA74u);
    // The block number is left in place: the missing pointer alone is enough to suppress the text.
    w->m_pBlock = nullptr;
    CRecordingDC none;
    w->Draw(view.get(), &none, 0);
    EXPECT_TRUE(none.RecordsOf(CRecordingDC::OpTextOut).empty());
}

TEST_F(WidgetDrawTest, EditingLabelsNameTheBlockOrTheNumber)
{
    // Without a block the label comes from the number alone: 24001 is RAM1 and 23002 is RM2. A
    // number that belongs to no kind, such as 99, gives an empty label.
    const struct {
        int number;
        const char16_t* label;
    } byNumber[] = {{24001, u"RAM1"}, {23002, u"RM2"}, {4290, u"AM2"}, {4009, u"AI101"}, {1317, u"M1"},
                    {1301, u"F1"},    {1017, u"S1.1"}, {617, u"Q101"},  {133, u"I101"},  {99, u""}};
    for (const auto& c : byNumber) {
        SCOPED_TRACE(c.number);
        auto w = Widget(0, 12, nullptr);
        w->m_rect = CRect(0, 0, 300, 36);
        w->m_nBlockNumber = c.number;
        CRecordingDC dc;
        w->Draw(view.get(), &dc, 1);
        const auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
        // The label is found by its origin (25, 2), just right of the symbol box. If nothing is
        // drawn there the string stays empty, which is what number 99 expects.
        CString label;
        for (const auto& r : texts)
            if (r.pts[0] == CPoint(25, 2))
                label = r.text;
        EXPECT_EQ(label, c.label);
    }
    // A function block: its number and the face text.
    auto w = Widget(0, 12, counter);
    w->m_rect = CRect(0, 0, 300, 36);
    w->m_strFace = u"Counter";
    CRecordingDC dc;
    w->Draw(view.get(), &dc, 1);
    CString label, pictogram;
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut)) {
        // A text that starts left of x = 25 lies in the symbol box, so it is the pictogram.
        if (r.pts[0] == CPoint(25, 2))
            label = r.text;
        else if (r.pts[0].x < 25)
            pictogram = r.text;
    }
    // The editing look writes the number without leading zeros, unlike the B0012 of the device
    // look.
    EXPECT_EQ(label, CString::Formatted(u"B%d - Counter", counter->m_nNumber - 9000));
    EXPECT_EQ(pictogram, u"U/D");
    // The tile, the symbol box and the pen and brush put back.
    const auto polys = dc.RecordsOf(CRecordingDC::OpPolygon);
    // The tile is the one polygon, filled with the colour that was handed to the widget's
    // constructor.
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].brush.lbColor, 0x808080u);
    const auto boxes = dc.RecordsOf(CRecordingDC::OpFillSolidRect);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].pts[0], CPoint(1, 1));
    EXPECT_EQ(boxes[0].pts[1], CPoint(24, 35));
    EXPECT_EQ(boxes[0].color, 0x81D9F5u);
}

TEST_F(WidgetDrawTest, LabelsAreCutToTheTileAndEmptyOnesDrawNothing)
{
    auto w = Widget(0, 12, counter);
    w->m_strFace = u"A rather long face text";
    // Label font 4 wide: (width - 25) / 4 characters fit.
    for (int width : {25, 26, 29, 33, 65}) {
        SCOPED_TRACE(width);
        // The division cuts: widths 25 and 26 leave room for no character, 29 for one, 33 for two
        // and 65 for ten. The face text alone has more than ten, so the tile is the limit in all
        // five cases.
        w->m_rect = CRect(0, 0, width, 36);
        CRecordingDC dc;
        w->Draw(view.get(), &dc, 1);
        int labelLength = 0;
        for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut))
            if (r.pts[0] == CPoint(25, 2))
                labelLength = r.text.GetLength();
        EXPECT_EQ(labelLength, (width - 25) / 4);
    }
    // A narrow tile, an empty label and an empty face: nothing divides by
    // zero, and no text is drawn where none is left. An I/O status name
    // without a name (number 5) shows only its two state lines of blank cells.
    auto empty = Widget(WK_IOSTATUS, 8, nullptr);
    empty->m_nBlockNumber = 5;
    // With a width of 0 the room right of the box is 0 - 25, a negative number that must not be
    // used as a text length.
    empty->m_rect = CRect(0, 0, 0, 0);
    CRecordingDC dc;
    empty->Draw(view.get(), &dc, 1);
    std::vector<std::string> texts;
    for (const CString& t : dc.Texts())
        texts.push_back(t.ToUtf8());
    EXPECT_EQ(texts, (std::vector<std::string>{"0:        ", "1:        "}));
    // A scale time 10 wide: the name "I005" and the sample are cut to nothing.
    auto scale = Widget(WK_SCALETIME, 1, nullptr);
    scale->m_nBlockNumber = 105;
    scale->m_rect = CRect(0, 0, 10, 10);
    // The surface still holds the state lines of the previous widget; they must go before its
    // texts can be expected to be empty.
    dc.Clear();
    scale->Draw(view.get(), &dc, 1);
    EXPECT_TRUE(dc.Texts().empty()) << dc.Dump();
    // In the device look an I/O status name without a block draws nothing at all.
    dc.Clear();
    empty->Draw(view.get(), &dc, 0);
    EXPECT_TRUE(dc.Records().empty()) << dc.Dump();
}

// The value line is cut two characters short of what fits, never short of
// its own length: a one-character "0" still shows.
TEST_F(WidgetDrawTest, TheValueLineKeepsShortValuesWhole)
{
    // The value font is 12 high, so 6 wide on the recording surface.
    const struct {
        const char16_t* value;
        int width; // of the tile
        const char16_t* shown;
    } rows[] = {
        {u"0", 300, u"0"},
        {u"12", 300, u"12"},
        {u"123", 300, u"123"},
        {u"123456", 25 + 6 * 6, u"1234"},    // as many characters as fit
        {u"123456789", 25 + 6 * 6, u"1234"}, // more than fit
    };
    // A tile of 300 has room for 275 / 6 = 45 characters, so the short values appear whole. A tile
    // of 61 leaves 36 pixels, six characters; two less makes four, whether the value has exactly
    // six characters or more.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << CString(row.value).ToUtf8() << " in " << row.width);
        auto w = Widget(0, 12, counter);
        w->m_rect = CRect(0, 0, row.width, 36);
        counter->m_strValueText = row.value;
        CRecordingDC dc;
        w->Draw(view.get(), &dc, 1);
        // The value line starts at (25, 18), below the label at (25, 2), and is picked out by that
        // origin.
        CString shown;
        for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut))
            if (r.pts[0] == CPoint(25, 18))
                shown = r.text;
        EXPECT_EQ(shown.ToUtf8(), CString(row.shown).ToUtf8());
    }
}

TEST_F(WidgetDrawTest, TheSymbolBoxNamesEachWordAndMathKind)
{
    const struct {
        int type;
        const char16_t* name;
    } rows[] = {{832, u"BCD"}, {837, u"SHR"}, {846, u"Rand"}, {848, u"ENC"},  {849, u"SMC"}, {852, u"PTOE"},
                {853, u"SEG"}, {854, u"WTB"}, {855, u"UDC"},  {856, u"CRC"},  {860, u"ODD"}, {879, u"QUAD"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        auto* block = new CBlockObj(row.type, 1);
        // The last two digits of the types differ from row to row, so the blocks gathering in the
        // document get different numbers: 832 becomes 9132 and 879 becomes 9179.
        block->m_nNumber = 9100 + row.type % 100;
        doc->m_blockList.AddTail(block);
        auto w = Widget(0, 12, block);
        w->m_rect = CRect(0, 0, 300, 36);
        CRecordingDC dc;
        w->Draw(view.get(), &dc, 1);
        CString pictogram;
        for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut))
            if (r.pts[0].x < 25)
                pictogram = r.text;
        EXPECT_EQ(pictogram.ToUtf8(), CString(row.name).ToUtf8());
    }
}

TEST_F(WidgetDrawTest, AnalogOutputOnAmShowsAmInItsBoxAndSelectionIsRed)
{
    auto* aout = new CBlockObj(705, 1);
    aout->m_nNumber = 22001;
    // 4290 reads as AM2 in the label test, and 4300 lies ten further on. This reference is what
    // puts AM in the box.
    aout->m_nRefNumber = 4300;
    doc->m_blockList.AddTail(aout);
    auto w = Widget(0, 12, aout);
    w->m_rect = CRect(0, 0, 300, 36);
    w->m_bSelected = 1;
    CRecordingDC dc;
    w->Draw(view.get(), &dc, 1);
    bool am = false;
    // The text alone would not be enough; the font of 14 x 8 tells the box's AM from the same
    // letters elsewhere on the tile.
    for (const auto& r : dc.RecordsOf(CRecordingDC::OpTextOut))
        am |= r.text == u"AM" && r.font.lfHeight == 14 && r.font.lfWidth == 8;
    EXPECT_TRUE(am);
    const auto lines = dc.RecordsOf(CRecordingDC::OpPolyline);
    ASSERT_FALSE(lines.empty());
    // The selection must be the last polyline, so that no other line is drawn over it.
    const auto& sel = lines.back();
    EXPECT_EQ(sel.pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(sel.pen.lopnWidth.x, 2);
    // The frame is a closed path, so the first point comes again at the end. Its far corner is
    // (299, 35), the last pixel inside a tile of 300 x 36.
    EXPECT_EQ(sel.pts, (std::vector<CPoint>{{0, 0}, {0, 35}, {299, 35}, {299, 0}, {0, 0}}));
    EXPECT_EQ(dc.CurrentPen().lopnColor, 0u) << "the pen is put back";
}

TEST_F(WidgetDrawTest, GraphPictureIsCentredOnWhiteInBothLooks)
{
    auto w = Widget(WK_GRAPH, 4, nullptr);
    w->m_rect = CRect(0, 0, 100, 72);
    // For a graph the format is the number of the picture. The widget has no block, and the
    // picture must appear in the device look all the same.
    w->m_nFormat = 7;
    CBitmap pic;
    ASSERT_TRUE(LoadGraphPicture(7, &pic));
    for (int editing : {0, 1}) {
        CRecordingDC dc;
        w->Draw(view.get(), &dc, editing);
        const auto blts = dc.RecordsOf(CRecordingDC::OpBitBlt);
        ASSERT_EQ(blts.size(), 1u);
        EXPECT_EQ(blts[0].pts[0], CPoint((100 - pic.Width()) / 2, (72 - pic.Height()) / 2));
        // Even the editing look writes no label or value on a graph.
        EXPECT_TRUE(dc.RecordsOf(CRecordingDC::OpTextOut).empty());
    }
}
