// Stored records byte by byte, against the field tables of the formats.
#include "fakes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Fills every stored member with a value of its own so that any field out of
// order shows.
void FillDistinct(CBlockObj& b)
{
    b.m_ptPos = CPoint(10, 20);
    b.m_ptSaved = CPoint(11, 21);
    b.m_size = CSize(25, 40);
    b.m_nNumber = 9001;
    b.m_bShowComment = 1;
    // Index 19 gets source 219, inversion 1 and pin kind 3, the values the reading test looks for
    // at the last pin. A loop that stopped one pin early would show there.
    for (int i = 0; i < 20; ++i) {
        b.m_nSource[i] = 200 + i;
        b.m_bInvert[i] = i % 2;
        b.m_nPinKind[i] = i % 4;
    }
    b.m_strModule = u"Main";
    b.m_nRefNumber = 77;
    b.m_strName = u"Pump";
    b.m_wDeviceSize = 12;
    b.m_strComment = u"c";
    b.m_nContactState = 1;
    b.m_nReservedA = 5;
    b.m_nReservedB = 6;
    // All thirty settings are filled, although the record holds only the first twenty-nine.
    // Setting 29 is 1029 here and still comes back as its default 1 after loading, which proves
    // that it is not stored.
    for (int i = 0; i < 30; ++i)
        b.m_nPar[i] = 1000 + i;
    b.m_bRetentive = 1;
    b.m_bProtect = 1;
    b.m_nRefBlock[0] = 3333; // stale: no resolved block, written as -1
    b.m_nKindWord = 8;
    b.m_bAutoRange = 0;
    b.m_nSimValue = 3;
    b.m_nSimMin = -5;
    b.m_nSimMax = 500;
    b.m_strPar = u"p";
    b.m_dPar = 2.5;
    b.m_bModified = 1;
}

// One row per class whose record is the common block record followed by the bytes in extra. The
// comparisons join the two, so a class that stores more than its base must list those bytes here
// in stored order.
struct ClassCase {
    const char* name;
    // Makes a new heap object at each call. The caller takes ownership, and the tests put it into
    // a unique_ptr at once.
    std::function<CBlockObj*()> make;
    std::vector<BYTE> extra; // the class's own additions
};

std::vector<ClassCase> Classes()
{
    return {
        {"CBlockObj", [] { return new CBlockObj(601, 4); }, {}},
        {"CBlockLogic", [] { return new CBlockLogic(300); }, Bytes().i32(1).v},
        {"CBlockIn", [] {
             // The flag is set so that the class's own word is 1. With zero there, a word that was
             // skipped or taken from elsewhere could go unnoticed.
             auto* b = new CBlockIn(600);
             b->m_bHighSpeed = 1;
             return b;
         },
         Bytes().i32(1).v},
        {"CBlockMake", [] { return new CBlockMake(700); }, {}},
    };
}

// Storing takes a reference number from the resolved block where a pointer is set, and -1 where it
// is null. The results are also written back into m_nRefBlock, so the object itself changes when
// it is stored.
TEST(BlockRecord, StoresTheSchema2LayoutWithResolvedReferences)
{
    for (const ClassCase& c : Classes()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBlockObj> b(c.make());
        FillDistinct(*b);
        CBlockObj target(300, 4);
        target.m_nNumber = 9005;
        b->m_pRefBlock[1] = &target;
        // This number disagrees with the target on purpose. The record must hold 9005, taken from
        // the block behind the pointer, and not 7777.
        b->m_nRefBlock[1] = 7777;
        const int refs[4] = {-1, 9005, -1, -1};
        // The expected bytes are built before StoreObject runs, because storing rewrites
        // m_nRefBlock. The refs array replaces the object's own reference numbers: 3333 becomes -1
        // and 7777 becomes 9005.
        const std::vector<BYTE> expected = Bytes().newClass(2, c.name).raw(BlockRecord(*b, 2, refs)).raw(c.extra).v;
        EXPECT_EQ(StoreObject(b.get()), expected);
        EXPECT_EQ(b->m_nRefBlock[0], -1);
        EXPECT_EQ(b->m_nRefBlock[1], 9005);
    }
}

TEST(BlockRecord, SavingToFileWritesTheModifiedMarkAsZero)
{
    CBlockLogic b(300);
    b.m_bModified = 1;
    // The switch is global and outlasts this test. Left at TRUE, it would make later stores write
    // a zero mark, and the comparisons that expect the mark as set would fail.
    g_bSavingToFile = TRUE;
    const std::vector<BYTE> bytes = StoreObject(&b);
    g_bSavingToFile = FALSE;
    // The mark is cleared in the object as well, not only in the bytes.
    EXPECT_EQ(b.m_bModified, 0);
    // The mark is the last int before the gate's own word.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 8, bytes.end() - 4), Bytes().i32(0).v);
}

// Builds the bytes of each schema by hand, loads them, and then stores the result. This shows both
// that old layouts can still be read and that whatever is loaded is written back as schema 2.
TEST(BlockRecord, ReadsEverySchemaAndKeepsDefaultsForWhatOlderOnesLack)
{
    for (const ClassCase& c : Classes()) {
        for (int schema = 0; schema <= 2; ++schema) {
            SCOPED_TRACE(std::string(c.name) + " schema " + std::to_string(schema));
            std::unique_ptr<CBlockObj> src(c.make());
            FillDistinct(*src);
            src->m_nRefBlock[0] = 9002; // unresolved numbers are kept as read
            const std::vector<BYTE> bytes =
                Bytes().newClass(schema, c.name).raw(BlockRecord(*src, schema)).raw(c.extra).v;
            // No document is passed, so there is nothing to look reference numbers up in. That is
            // why 9002 survives loading as a plain number with no block behind it.
            std::unique_ptr<CObject> obj(LoadObject(bytes));
            auto* b = dynamic_cast<CBlockObj*>(obj.get());
            // This check has to be the fatal kind, since the lines after it dereference the
            // pointer.
            ASSERT_NE(b, nullptr);
            EXPECT_STREQ(b->GetRuntimeClass()->m_lpszClassName, c.name);
            EXPECT_EQ(b->m_nLoadedSchema, schema);
            EXPECT_EQ(b->m_nNumber, 9001);
            EXPECT_EQ(b->m_nSource[19], 219);
            EXPECT_EQ(b->m_nPinKind[19], 3);
            EXPECT_EQ(b->m_bInvert[19], 1);
            EXPECT_EQ(b->m_nRefBlock[0], 9002);
            EXPECT_EQ(b->m_strName, CString(u"Pump"));
            EXPECT_EQ(b->m_nPar[28], 1028);
            EXPECT_EQ(b->m_nPar[29], 1) << "never stored";
            // Schema 0 has no place for these settings, so the constructor's values must remain:
            // 1, 2099 and 0 for settings 2, 3 and 25, then an empty text and 0.0. From schema 1
            // on, the filled values come back, for example 1002.
            EXPECT_EQ(b->m_nPar[2], schema >= 1 ? 1002 : 1);
            EXPECT_EQ(b->m_nPar[3], schema >= 1 ? 1003 : 2099);
            EXPECT_EQ(b->m_nPar[25], schema >= 1 ? 1025 : 0);
            EXPECT_EQ(b->m_strPar, CString(schema >= 1 ? u"p" : u""));
            EXPECT_EQ(b->m_dPar, schema >= 1 ? 2.5 : 0.0);
            // The mark exists only from schema 2 on. Records of schema 0 and 1 load as not
            // modified, although the source object had it set.
            EXPECT_EQ(b->m_bModified, schema >= 2 ? 1 : 0);
            // Stored again, the record is the current layout.
            const int refs[4] = {-1, -1, -1, -1};
            // Loading left the reference pointers null, so storing turns the 9002 that was kept as
            // a number into -1. The expected record therefore uses four times -1.
            const std::vector<BYTE> again = StoreObject(b);
            EXPECT_EQ(again, Bytes().newClass(2, c.name).raw(BlockRecord(*b, 2, refs)).raw(c.extra).v);
        }
    }
}

TEST(BlockRecord, PlainBlockClassIsVersionableAtSchema2)
{
    // The flag is what lets MFC pass a record with another schema number on to the class. Without
    // it, records of schema 0 and 1 would be refused before any of their fields were read.
    EXPECT_EQ(RUNTIME_CLASS(CBlockObj)->m_wSchema, VERSIONABLE_SCHEMA | 2);
    for (const CRuntimeClass* cls : {RUNTIME_CLASS(CBlockLogic), RUNTIME_CLASS(CBlockIn), RUNTIME_CLASS(CBlockRAM),
                                     RUNTIME_CLASS(CBlockMake), RUNTIME_CLASS(CBlockFemale),
                                     RUNTIME_CLASS(CPowerBusObj)}) {
        EXPECT_EQ(cls->m_wSchema, VERSIONABLE_SCHEMA | 2) << cls->m_lpszClassName;
        // Loading finds a class by the name in the record, so the lookup must lead back to the
        // same runtime class.
        EXPECT_EQ(CRuntimeClass::FromName(cls->m_lpszClassName), cls);
    }
    EXPECT_EQ(RUNTIME_CLASS(CBlockComment)->m_wSchema, VERSIONABLE_SCHEMA | 1);
    // Lines have one layout only, so they carry schema 0 without the versionable flag.
    EXPECT_EQ(RUNTIME_CLASS(CConnectLineObj)->m_wSchema, 0u);
}

// ------------------------------------------------------------------ lines

std::vector<BYTE> LineBytes(int pin2)
{
    Bytes b;
    b.newClass(0, "CConnectLineObj");
    // The order is start point, end point, both block numbers, then both pins, followed by four
    // more words. Here the line runs from pin 10 of block 9001 to pin2 of block 9002.
    for (int v : {1, 2, 30, 2, 9001, 9002, 10, pin2, 1, 0, 0, 0})
        b.i32(v);
    // A stored point array is a 16-bit count followed by x and y of each point. Two route points
    // come first, then six junctions, which a new line already holds at (-9999, -9999).
    b.u16(2).i32(1).i32(2).i32(30).i32(2);
    b.u16(6);
    for (int i = 0; i < 6; ++i)
        b.i32(-9999).i32(-9999);
    return b.v;
}

TEST(LineRecord, StoresItsSingleLayoutAndResolvesItsEndsOnLoading)
{
    CConnectLineObj line;
    line.m_ptStart = CPoint(1, 2);
    line.m_ptEnd = CPoint(30, 2);
    line.m_nBlock1 = 9001;
    line.m_nBlock2 = 9002;
    line.m_nPin1 = 10;
    line.m_nPin2 = 3;
    line.m_route.Add(CPoint(1, 2));
    line.m_route.Add(CPoint(30, 2));
    EXPECT_EQ(StoreObject(&line), LineBytes(3));

    FakeDoc doc;
    auto* a = doc.Add(new CBlockLogic(300), 9001);
    auto* b = doc.Add(new CBlockLogic(300), 9002);
    // Passing the document is what turns the stored numbers 9001 and 9002 into block pointers.
    // Both blocks must be in it before the load.
    std::unique_ptr<CObject> obj(LoadObject(LineBytes(3), &doc));
    auto* loaded = static_cast<CConnectLineObj*>(obj.get());
    EXPECT_EQ(loaded->m_pDoc, &doc);
    EXPECT_EQ(loaded->m_pBlock1, a);
    EXPECT_EQ(loaded->m_pBlock2, b);
    EXPECT_EQ(loaded->m_junctions.GetSize(), 6);
}

// In a ladder document an end without a block goes to the rail. The first half has -1 at the left
// end, the second half has a number that no block carries at the right end, so both ends and both
// reasons are covered.
TEST(LineRecord, LadderEndsThatDoNotResolveGetThePowerRail)
{
    FakeDoc doc(DOC_MODE_LAD);
    doc.m_pRail = new CPowerBusObj(951);
    auto* contact = doc.Add(new CBlockMake(700), 12000);
    CConnectLineObj line;
    line.m_nBlock1 = -1;
    line.m_nBlock2 = 12000;
    line.m_route.Add(CPoint(0, 0));
    std::unique_ptr<CObject> obj(LoadObject(StoreObject(&line), &doc));
    auto* loaded = static_cast<CConnectLineObj*>(obj.get());
    EXPECT_EQ(loaded->m_pBlock1, doc.m_pRail);
    EXPECT_EQ(loaded->m_pBlock2, contact);

    line.m_nBlock1 = 12000;
    line.m_nBlock2 = 4242; // gone
    std::unique_ptr<CObject> obj2(LoadObject(StoreObject(&line), &doc));
    EXPECT_EQ(static_cast<CConnectLineObj*>(obj2.get())->m_pBlock2, doc.m_pRail);
}

// ------------------------------------------------------------------ comments

std::vector<BYTE> CommentBytes(int schema, int lines, const std::vector<BYTE>& face)
{
    Bytes b;
    b.newClass(schema, "CBlockComment");
    // Position, saved position and size come first, then the text, its line count and the colour.
    // The colour keeps red in its lowest byte, so 0x0000FF equals RGB(255, 0, 0).
    b.i32(40).i32(50).i32(41).i32(51).i32(120).i32(60).text(u"a\r\nb").i32(lines).i32(0x0000FF);
    // The font follows in the order of LOGFONT: five 32-bit values from height to weight, then
    // eight single bytes of which the first is the italic flag. The face name ends the record, as
    // 64 bytes in schema 1 and 32 in schema 0.
    b.i32(-16).i32(0).i32(0).i32(0).i32(700);
    for (int v : {1, 0, 0, 0, 0, 0, 0, 0})
        b.u8(v);
    b.raw(face);
    return b.v;
}

std::vector<BYTE> Face16(const char16_t* name)
{
    Bytes b;
    // The field has a fixed width of 32 UTF-16 units, so the rest after the name is filled with
    // zeros.
    for (int i = 0; i < 32; ++i)
        b.u16(i < static_cast<int>(std::char_traits<char16_t>::length(name)) ? name[i] : 0);
    return b.v;
}

TEST(CommentRecord, StoresSchema1AndReadsTheOlderFaceNameThroughTheAnsiPage)
{
    CBlockComment c;
    c.m_ptPos = CPoint(40, 50);
    c.m_ptSaved = CPoint(41, 51);
    c.m_size = CSize(120, 60);
    c.m_strText = u"a\r\nb";
    c.m_nLines = 2;
    c.m_crText = RGB(255, 0, 0);
    c.m_logFont.lfHeight = -16;
    c.m_logFont.lfWeight = 700;
    c.m_logFont.lfItalic = 1;
    c.m_logFont.SetFaceName(u"Ari\u00e9l");
    EXPECT_EQ(StoreObject(&c), CommentBytes(1, 2, Face16(u"Ari\u00e9l")));

    std::vector<BYTE> face8(32, 0);
    const char name[] = "Ari\xe9l";
    // Five single bytes are copied, and the zeros already in the vector end the name. Byte 0xE9
    // must come back as U+00E9, which needs a code page conversion and not a plain widening of a
    // signed char.
    std::copy(name, name + 5, face8.begin());
    std::unique_ptr<CObject> obj(LoadObject(CommentBytes(0, 2, face8)));
    auto* loaded = static_cast<CBlockComment*>(obj.get());
    EXPECT_EQ(loaded->m_logFont.FaceName(), CString(u"Ari\u00e9l"));
    EXPECT_EQ(loaded->m_logFont.lfWeight, 700);
    EXPECT_EQ(loaded->m_nLines, 2);
    EXPECT_EQ(StoreObject(loaded), CommentBytes(1, 2, Face16(u"Ari\u00e9l")));
}

// ------------------------------------------------------------------ damaged records

std::vector<BYTE> GateWith(const std::function<void(CBlockObj&)>& damage, int schema = 2)
{
    CBlockLogic b(300);
    damage(b);
    return Bytes().newClass(schema, "CBlockLogic").raw(BlockRecord(b, schema)).i32(1).v;
}

TEST(DamagedRecords, AreRefusedBeforeTheirValuesIndexAnything)
{
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int cause;
    };
    std::vector<BYTE> truncated = GateWith([](CBlockObj&) {});
    // Ten bytes take away the gate's own word and six bytes of the common record.
    truncated.resize(truncated.size() - 10);
    std::vector<BYTE> shortLine = LineBytes(3);
    // The class header takes 21 bytes, 2+2+2 and a name of 15. The remaining 19 hold four whole
    // ints and three bytes of the fifth, so reading stops inside the first block number.
    shortLine.resize(40);
    // The pin arrays have indexes 0 to 19, so 20 and -1 are the nearest values outside them. The
    // cause is compared as well, because a bad value, an unknown schema and a short record must
    // stay distinguishable.
    const Case cases[] = {
        {"11 inputs", GateWith([](CBlockObj& b) { b.m_nInputs = 11; }), CArchiveException::badIndex},
        {"negative outputs", GateWith([](CBlockObj& b) { b.m_nOutputs = -1; }), CArchiveException::badIndex},
        {"x beyond any diagram", GateWith([](CBlockObj& b) { b.m_ptPos.x = 0x7FFFFFFF; }), CArchiveException::badIndex},
        {"number 0x80000000", GateWith([](CBlockObj& b) { b.m_nNumber = INT_MIN; }), CArchiveException::badIndex},
        {"block schema 3", GateWith([](CBlockObj&) {}, 3), CArchiveException::badSchema},
        {"truncated block", truncated, CArchiveException::endOfFile},
        {"line pin 20", LineBytes(20), CArchiveException::badIndex},
        {"line pin -1", LineBytes(-1), CArchiveException::badIndex},
        {"truncated line", shortLine, CArchiveException::endOfFile},
        {"comment lines -1", CommentBytes(1, -1, Face16(u"Arial")), CArchiveException::badIndex},
        {"comment lines 10^6", CommentBytes(1, 1000000, Face16(u"Arial")), CArchiveException::badIndex},
        {"comment schema 2", CommentBytes(2, 1, Face16(u"Arial")), CArchiveException::badSchema},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The delete frees the object should a damaged record load after all. The failure is
            // then recorded without leaving the loop, so the other cases still run.
            delete LoadObject(c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
    try {
        delete LoadObject(GateWith([](CBlockObj& b) { b.m_nInputs = 99; }));
        ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
        EXPECT_NE(e.GetErrorMessage().Find(u"has a bad format"), -1);
    }
    // A pin kind indexes nothing: a pin not in use keeps what older files hold there.
    std::unique_ptr<CObject> kept(LoadObject(GateWith([](CBlockObj& b) { b.m_nPinKind[15] = 9; })));
    EXPECT_EQ(static_cast<CBlockObj*>(kept.get())->m_nPinKind[15], 9);
}

TEST(DamagedRecords, AnOversizedCommentBoxIsRefused)
{
    std::vector<BYTE> bytes = CommentBytes(1, 1, Face16(u"Arial"));
    // Width field: after the class record (2+2+2+13 bytes) and four ints.
    const size_t at = 19 + 16;
    const std::vector<BYTE> huge = Bytes().i32(5000000).v;
    // Only the width changes, from 120 to 5000000. The record keeps its length and schema, so the
    // size check alone can refuse it.
    std::copy(huge.begin(), huge.end(), bytes.begin() + at);
    EXPECT_THROW(delete LoadObject(bytes), CArchiveException);
}

} // namespace
