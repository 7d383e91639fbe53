// The widget record byte by byte against its field table, the checks on
// loading, CopyTo with the ladder look-up, and what the message-text block
// does with its widgets.
#include "document/doc_test_util.h"

#include "blocks/kinds/msgtext.h"
#include "lcd/widget.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recording_dc.h"

#include <functional>

namespace {

// Expected stream bytes, field by field.
struct Rec {
    // Compared as a whole with what the archive wrote, so a missing, extra or swapped field shows
    // up as a difference.
    std::vector<BYTE> v;
    // Keeps the low eight bits only and returns the record, so that fields can be chained in
    // stream order.
    Rec& u8(int x)
    {
        v.push_back(static_cast<BYTE>(x));
        return *this;
    }
    // Low byte first: 0xFFFE becomes FE FF.
    Rec& u16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    // Low word first. The cast to unsigned keeps the shift from working on a negative number; -20
    // becomes EC FF FF FF.
    Rec& i32(int x) { return u16(x & 0xFFFF).u16((static_cast<unsigned>(x) >> 16) & 0xFFFF); }
    // The form MFC gives a short Unicode string: FF, FE FF, one length byte, then two bytes per
    // character. "Counter" takes 4 + 14 = 18 bytes. One length byte is enough only below 255
    // characters.
    Rec& text(const CString& s)
    {
        u8(0xFF).u16(0xFFFE).u8(s.GetLength());
        for (int i = 0; i < s.GetLength(); ++i)
            u16(s[i]);
        return *this;
    }
    // The tag of a class seen for the first time in an archive: FFFF, schema, name length 7, then
    // the name in single bytes without a terminator. It fits because Store opens a new archive for
    // each object; a second widget in the same archive would refer back to the class instead.
    Rec& cls(int schema)
    {
        u16(0xFFFF).u16(schema).u16(7);
        for (char c : std::string("CWidget"))
            u8(c);
        return *this;
    }
};

// Fields 1-9 of the record.
Rec Head(const CWidget& w, int schema)
{
    // The schema is a parameter so that the same fields can be put under 0, 1 or 2. Schema 0 ends
    // after these fields, schema 1 goes on with Tail.
    Rec r;
    r.cls(schema).i32(w.m_rect.left).i32(w.m_rect.top).i32(w.m_rect.right).i32(w.m_rect.bottom);
    r.i32(static_cast<int>(w.m_crColor)).i32(w.m_nRow).i32(w.m_nCol).i32(w.m_nBlockNumber).i32(w.m_nItem);
    r.text(w.m_strFace).i32(w.m_nKind).i32(w.m_nWidth);
    return r;
}

// Fields 10-14.
Rec& Tail(Rec& r, const CWidget& w)
{
    for (const CString& s : w.m_strCellText)
        r.text(s);
    return r.i32(w.m_nValueIndex).i32(w.m_nMin).i32(w.m_nMax).i32(w.m_nFormat);
}

// Close must come before Detach, because it flushes what the archive still buffers, and
// bNoFlushOnDelete keeps the destructor from doing so. The inner block also ends the archive's
// life before its file is emptied.
std::vector<BYTE> Store(const CObject* o)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.WriteObject(o);
        ar.Close();
    }
    return f.Detach();
}

// The caller owns the returned widget. Archive exceptions pass through to the test, which is how
// the refusal cases see them.
std::unique_ptr<CWidget> Load(const std::vector<BYTE>& bytes, CDocument* doc = nullptr)
{
    CMemFile f{std::vector<BYTE>(bytes)};
    CArchive ar(&f, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = doc;
    return std::unique_ptr<CWidget>(static_cast<CWidget*>(ar.ReadObject(RUNTIME_CLASS(CWidget))));
}

// A widget of a kind, placed on row 2 from column 3, every field distinct.
std::unique_ptr<CWidget> Make(int kind, int width = 6)
{
    // The arguments are left, top, width and height, so six characters give a width of 150 and a
    // right edge at 180.
    auto w = std::make_unique<CWidget>(30, 40, 25 * width, 36, 0x808080);
    w->m_nRow = 2;
    w->m_nCol = 3;
    w->m_nBlockNumber = 9001;
    w->m_nItem = kind >= 0 ? 17 : 16;
    w->m_strFace = u"Counter";
    w->m_nKind = kind;
    w->m_nWidth = width;
    w->m_nValueIndex = kind >= 0 ? -1 : 0;
    w->m_nMin = -20;
    w->m_nMax = 480;
    // A graph accepts 0 to 29 here, so 29 tests the upper edge; the refusal cases below try 30.
    w->m_nFormat = kind == WK_GRAPH ? 29 : kind == WK_SCALETIME ? 3 : 0;
    if (kind == WK_IOSTATUS)
        for (int c = 1; c <= 8; ++c) {
            w->CellText(1, c) = CString(char16_t(u'a' + c));
            w->CellText(2, c) = CString(char16_t(u'A' + c));
        }
    return w;
}

const int kKinds[] = {0, 11, WK_BARGRAPH, WK_SCALETIME, WK_IOSTATUS, WK_SCOPE, WK_POINTER, WK_GRAPH};

} // namespace

// The bytes are first checked against the hand-built record, then loaded and stored again. The
// second comparison covers every stored field without naming them; the block pointer and the
// selection are not in the record and must come back cleared.
TEST(WidgetRecord, StoresSchema1InFieldOrderAndReadsItBack)
{
    for (int kind : kKinds) {
        SCOPED_TRACE(kind);
        auto w = Make(kind);
        Rec expected = Head(*w, 1);
        Tail(expected, *w);
        const std::vector<BYTE> bytes = Store(w.get());
        ASSERT_EQ(bytes, expected.v);
        auto back = Load(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(Store(back.get()), bytes);
        EXPECT_EQ(back->m_pBlock, nullptr);
        EXPECT_EQ(back->m_bSelected, 0);
    }
}

TEST(WidgetRecord, Schema0LoadsWithDefaultsAndStoresAsSchema1)
{
    auto w = Make(0);
    const std::vector<BYTE> bytes = Head(*w, 0).v;
    auto back = Load(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nRow, 2);
    EXPECT_EQ(back->m_strFace, u"Counter");
    EXPECT_EQ(back->CellText(0, 4), u"W");
    EXPECT_EQ(back->CellText(2, 0), u"W");
    EXPECT_EQ(back->CellText(1, 8), u" ");
    EXPECT_EQ(back->m_nValueIndex, 0);
    EXPECT_EQ(back->m_nMin, 0);
    EXPECT_EQ(back->m_nMax, 0);
    EXPECT_EQ(back->m_nFormat, 0);
    CWidget defaults;
    defaults.m_rect = back->m_rect;
    // The head comes from the loaded widget and the tail from a default-constructed one, so the
    // stored bytes must be the old fields followed by the constructor's defaults, now under schema
    // 1.
    Rec again = Head(*back, 1);
    Tail(again, defaults);
    EXPECT_EQ(Store(back.get()), again.v);
}

TEST(WidgetRecord, RefusesFieldsOutOfRangeSchemaAndTruncation)
{
    struct Case {
        const char* name;
        std::function<void(CWidget&)> damage;
    };
    // Each case damages an otherwise valid bar graph. A line has 24 columns: column 20 with width
    // 6 would end at 20 + 6 - 1 = 25 and is refused, although both numbers are valid by
    // themselves.
    const Case cases[] = {
        {"row 0", [](CWidget& w) { w.m_nRow = 0; }},
        {"row 5", [](CWidget& w) { w.m_nRow = 5; }},
        {"column 0", [](CWidget& w) { w.m_nCol = 0; }},
        {"column 25", [](CWidget& w) { w.m_nCol = 25; w.m_nWidth = 1; }},
        {"width 0", [](CWidget& w) { w.m_nWidth = 0; }},
        {"past the line", [](CWidget& w) { w.m_nCol = 20; w.m_nWidth = 6; }},
        {"kind -105", [](CWidget& w) { w.m_nKind = -105; }},
        {"kind -98", [](CWidget& w) { w.m_nKind = -98; }},
        {"kind 12", [](CWidget& w) { w.m_nKind = 12; }},
        {"item -2", [](CWidget& w) { w.m_nItem = -2; }},
        {"item 155", [](CWidget& w) { w.m_nItem = 155; }},
        {"value index -2", [](CWidget& w) { w.m_nValueIndex = -2; }},
        {"value index 5", [](CWidget& w) { w.m_nValueIndex = 5; }},
        {"picture -1", [](CWidget& w) { w.m_nKind = WK_GRAPH; w.m_nFormat = -1; }},
        {"picture 30", [](CWidget& w) { w.m_nKind = WK_GRAPH; w.m_nFormat = 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Make(WK_BARGRAPH);
        c.damage(*w);
        Rec bytes = Head(*w, 1);
        Tail(bytes, *w);
        try {
            // Reaching the next line means the damaged record was accepted. An exception of
            // another type is not caught here and fails the test too.
            Load(bytes.v);
            ADD_FAILURE() << "loaded";
        } catch (CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
    }
    // The edges themselves load.
    auto edge = Make(0, 1);
    // The highest accepted values together: row 4, column 24 with width 1, which ends exactly at
    // 24, item 154 and value index 4.
    edge->m_nRow = 4;
    edge->m_nCol = 24;
    edge->m_nItem = 154;
    edge->m_nValueIndex = 4;
    EXPECT_TRUE(Load(Store(edge.get())));

    auto w = Make(WK_SCOPE);
    Rec schema2 = Head(*w, 2);
    Tail(schema2, *w);
    try {
        Load(schema2.v);
        ADD_FAILURE() << "schema 2 loaded";
    } catch (CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
    const std::vector<BYTE> whole = Store(w.get());
    // The class tag takes 13 bytes and the left edge 4, so 20 cuts through the top edge. The last
    // cut drops a single byte of the format field.
    for (size_t cut : {size_t(20), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Load(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(cut))),
                     CArchiveException);
    }
}

TEST(Widget, ConstructorsHitTestRectAndMarker)
{
    CWidget made(10, 20, 50, 36, 0x808080);
    EXPECT_EQ(made.m_nRow, -1);
    EXPECT_EQ(made.m_nBlockNumber, -1);
    EXPECT_EQ(made.m_nItem, -1);
    EXPECT_EQ(made.m_nKind, -1);
    EXPECT_EQ(made.GetColor(), 0x808080u);
    RECT r{};
    EXPECT_EQ(made.GetRect(&r), &r);
    EXPECT_EQ(CRect(r), CRect(10, 20, 60, 56));
    // Left and top belong to the widget, right and bottom do not: with a right edge of 60, x = 59
    // hits and x = 60 misses.
    const struct {
        POINT pt;
        BOOL hit;
    } hits[] = {{{10, 20}, TRUE}, {{59, 55}, TRUE}, {{60, 30}, FALSE}, {{30, 56}, FALSE}, {{9, 30}, FALSE}};
    for (const auto& h : hits)
        EXPECT_EQ(made.HitTest(h.pt), h.hit) << h.pt.x << "," << h.pt.y;

    CRecordingDC dc;
    const POINT at{100, 200};
    made.DrawMarker(&dc, &at);
    ASSERT_EQ(dc.Records().size(), 1u);
    const auto& rec = dc.Records()[0];
    EXPECT_EQ(rec.op, CRecordingDC::OpPolygon);
    // R2_NOT inverts what is on the screen, so drawing the marker a second time at the same place
    // removes it.
    EXPECT_EQ(rec.rop2, R2_NOT);
    EXPECT_EQ(rec.brush.lbStyle, static_cast<UINT>(BS_NULL));
    // The marker takes its size from the widget but its place from the point passed in: 100 + 50 =
    // 150 and 200 + 36 = 236, whatever m_rect's own corner is. The checks after this one require
    // the drawing mode and brush to be restored.
    EXPECT_EQ(rec.pts, (std::vector<CPoint>{{100, 200}, {150, 200}, {150, 236}, {100, 236}}));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_NE(dc.CurrentBrush().lbStyle, static_cast<UINT>(BS_NULL));
}

TEST(Widget, CopyToCopiesEveryFieldAndTheSamples)
{
    auto w = Make(WK_SCOPE);
    // Lives on the stack while both widgets point to it, so neither may delete its block.
    CBlockObj block(800, 3);
    w->m_pBlock = &block;
    w->m_bSelected = 1;
    w->m_nLastSample = 123456789012LL;
    w->m_Samples = {1.5, -2, 3};
    w->m_nSamplePos = 2;
    w->CellText(2, 5) = u"x";
    CWidget copy;
    // Longer than the source's three samples, so the copy has to replace the old ones; appending
    // or overwriting in place would leave extra values.
    copy.m_Samples = {9, 9, 9, 9, 9};
    w->CopyTo(&copy);
    // Comparing the stored bytes covers every field in the record. The lines below check the ones
    // that are not stored.
    EXPECT_EQ(Store(&copy), Store(w.get()));
    EXPECT_EQ(copy.m_pBlock, &block);
    EXPECT_EQ(copy.m_bSelected, 1);
    EXPECT_EQ(copy.m_nLastSample, 123456789012LL);
    EXPECT_EQ(copy.m_Samples, w->m_Samples);
    EXPECT_EQ(copy.m_nSamplePos, 2);
    w->CopyTo(nullptr); // nothing to copy into
}

namespace {
class WidgetDocTest : public DocTest {
protected:
    // Appends to the list directly, so the block keeps the number and reference the test chose.
    // The order of calls is the order in the list, which matters when two elements share a
    // reference.
    CBlockObj* Element(CZorelDoc& doc, int type, int number, int ref)
    {
        auto* b = new CBlockObj(type, 1);
        b->m_nNumber = number;
        b->m_nRefNumber = ref;
        doc.m_blockList.AddTail(b);
        return b;
    }
    // CopyTo gets no document, so the look-up needs an active view. Declare this after the
    // document: it is then destroyed first and clears the global pointer while the document still
    // exists.
    struct ActiveView {
        explicit ActiveView(CZorelDoc* doc) : view(doc) { SetActiveBlockView(&view); }
        ~ActiveView() { SetActiveBlockView(nullptr); }
        SimView view;
    };
};
} // namespace

// The reference is matched by element type as well as number. For 600 the list holds a 704 before
// a 703, and the 703 still wins; 1317 has only a 704, which is then taken.
TEST_F(WidgetDocTest, CopyToFindsTheLadderElementOfAnIoNumber)
{
    auto doc = NewDoc(2, 0x5388);
    Element(*doc, 704, 21001, 600); // the inverted output comes second
    CBlockObj* coil = Element(*doc, 703, 21002, 600);
    CBlockObj* inverted = Element(*doc, 704, 21003, 1317);
    CBlockObj* make = Element(*doc, 700, 20001, 1300);
    CBlockObj* brk = Element(*doc, 701, 20002, 1063);
    CBlockObj* acontact = Element(*doc, 702, 22001, 4127);
    CBlockObj* aout = Element(*doc, 705, 22002, 4300);
    Element(*doc, 703, 21010, 4000); // a coil never stands for an AI
    ActiveView active(doc.get());
    const struct {
        int number;
        CBlockObj* expected;
    } cases[] = {{600, coil}, {1317, inverted}, {1300, make}, {1063, brk}, {4127, acontact},
                 {4300, aout}, {601, nullptr},  {4000, nullptr}, {99, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // A new widget for each number, because a widget that has found its block keeps it and
        // would not look again.
        CWidget w(0, 0, 10, 10, 0);
        w.m_nBlockNumber = c.number;
        CWidget copy;
        w.CopyTo(&copy);
        EXPECT_EQ(w.m_pBlock, c.expected); // the source itself changes
        EXPECT_EQ(copy.m_pBlock, c.expected);
        // On a match the number changes from the reference to the element's own, so 600 becomes
        // 21002. Without a match, as for 601, it stays.
        EXPECT_EQ(copy.m_nBlockNumber, c.expected ? c.expected->m_nNumber : c.number);
    }
    // A widget that has its block keeps it.
    CBlockObj other(800, 3);
    CWidget shown(0, 0, 10, 10, 0);
    shown.m_pBlock = &other;
    // This number would match the coil above, so an unwanted look-up would show in both the
    // pointer and the number.
    shown.m_nBlockNumber = 600;
    shown.CopyTo(nullptr);
    EXPECT_EQ(shown.m_pBlock, &other);
    EXPECT_EQ(shown.m_nBlockNumber, 600);
}

TEST_F(WidgetDocTest, CopyToLeavesFunctionBlockDiagramsAlone)
{
    // Passes 1 where the ladder test passes 2. The same element and number that match there must
    // leave the widget unchanged here.
    auto doc = NewDoc(1, 0x5388);
    Element(*doc, 703, 21002, 600);
    ActiveView active(doc.get());
    CWidget w(0, 0, 10, 10, 0);
    w.m_nBlockNumber = 600;
    w.CopyTo(nullptr);
    EXPECT_EQ(w.m_pBlock, nullptr);
    EXPECT_EQ(w.m_nBlockNumber, 600);
}
